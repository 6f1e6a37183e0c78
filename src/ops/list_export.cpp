#include "ops/list_export.h"

#include <filesystem>

#include "os/file_io.h"
#include "os/path_text.h"
#include "app/hosts.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

RunOutcome ExportText(FormPort& form, std::string (*build)(FormPort&), ListFileForm shape) {
  SaveDialogRequest request;
  request.title = Utf8ToGbk("请输入保存的文件名");
  request.fileName = Utf8ToGbk("列表.txt");
  request.filter = Utf8ToGbk("TXT文档(*.txt)|*.txt");
  request.defaultExtension = "*.txt";
  request.initialDirectory = PathUtf8(DefaultSettingsPath().parent_path());
  RunOutcome outcome;
  const std::optional<std::string> file = form.AskSaveFile(request);
  if (!file) {
    outcome.end = RunEnd::Cancelled;
    return outcome;
  }
  const WriteResult written = WriteWholeFile(Utf8Path(*file), ShapeListText(build(form), shape));
  if (!written) {
    outcome.failure = Cause(CauseCode::CannotWrite, {}, SystemCause(written.cause));
    form.Events().Tell({NoticeKind::ExportFailed, {}, SystemCause(written.cause), 0});
    return outcome;
  }
  form.Events().Tell({NoticeKind::ExportFinished, {}, {}, 0});
  return outcome;
}

}  // namespace

std::string ShapeListText(std::string text, ListFileForm shape) {
  if (shape.utf8) text = GbkToUtf8(text);
  if (!shape.unixLines) return text;
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

std::string TitleListText(FormPort& form) {
  std::string text;
  const int count = form.RowCount(ListControl::Episodes);
  for (int row = 0; row < count; ++row) {
    text += form.Cell(ListControl::Episodes, row, kEpisodeTitle) + "----" + form.Cell(ListControl::Episodes, row, kEpisodeAddress) +
            "\r\n";
  }
  return text;
}

std::string AddressListText(FormPort& form) {
  std::string text;
  const int count = form.RowCount(ListControl::Episodes);
  for (int row = 0; row < count; ++row) text += form.Cell(ListControl::Episodes, row, kEpisodeAddress) + "\r\n";
  return text;
}

RunOutcome ExportList(FormPort& form, ListFileForm shape) {
  RunOutcome outcome = ExportText(form, TitleListText, shape);
  form.Events().Ended(outcome);
  return outcome;
}

RunOutcome ExportAddresses(FormPort& form, ListFileForm shape) {
  RunOutcome outcome = ExportText(form, AddressListText, shape);
  form.Events().Ended(outcome);
  return outcome;
}

void CopyAddress(FormPort& form) {
  const int row = form.CurrentRow(ListControl::Episodes);
  if (row < 0) return;  // no row selected: nothing to copy
  if (!form.SetClipboard(form.Cell(ListControl::Episodes, row, kEpisodeAddress))) return;
  form.Events().Tell({NoticeKind::AddressCopied, {}, {}, 0});
}

}  // namespace lecdl
