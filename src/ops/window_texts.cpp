#include "ops/window_texts.h"

#include "ops/form.h"
#include "ops/progress_text.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

// A row shows its percentage once it holds more than this many bytes.
constexpr std::int64_t kStartedBytes = 1000;

void Box(FormPort& form, const char* utf8Text, const char* utf8Caption = "提示") {
  form.ShowMessage(Utf8ToGbk(utf8Text), Utf8ToGbk(utf8Caption), MessageButtons::Ok);
}

std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

// The percentage a row shows while it downloads; "" while there is none to show yet.
std::string PercentOf(const RowEvent& event) {
  return event.bytes > kStartedBytes ? ProgressText(event.bytes, event.total) : std::string();
}

std::optional<double> PartOf(const RowEvent& event) {
  if (event.total <= 0) return std::nullopt;
  return static_cast<double>(event.bytes) / static_cast<double>(event.total);
}

// Why a row failed, as its cell's tip.
std::string ChineseWords(const Cause& cause) { return cause ? Utf8ToGbk(CauseWords(cause, Language::Chinese)) : std::string(); }

}  // namespace

void WindowTexts::Series(const SeriesEvent& event) {
  if (event.row < 0) {  // a series read
    const std::string titled = G("视频标题：") + event.courseTitle;
    if (event.phase == RowPhase::Failed) form_.SetLabel(Label::SeriesStatus, G("目录页面读取失败！"));
    if (event.phase == RowPhase::Done) {
      form_.SetLabel(Label::SeriesStatus, titled + G("  视频数量：") + std::to_string(event.episodes) + G("个"));
      form_.ShowMessage(G("视频地址获取完毕！共有") + std::to_string(event.episodes) + G("个"), G("提示"),
                        MessageButtons::Ok);
    }
    return;
  }
  const auto cell = [&](const char* text, std::optional<double> part) {
    form_.SetProgressCell(ListControl::SearchResults, event.row, kSearchProgress, G(text), part);
  };
  if (event.phase == RowPhase::Done) cell("下载结束", 1.0);
  if (event.phase == RowPhase::Failed) {
    cell("下载失败", std::nullopt);
    form_.SetCellTip(ListControl::SearchResults, event.row, kSearchProgress, ChineseWords(event.cause));
  }
}

void WindowTexts::Row(const RowEvent& event) {
  if (event.row < 0) {  // an episode of a batch's series: the series row and the search label
    if (event.seriesRow < 0) return;
    switch (event.phase) {
      case RowPhase::Resolving:
        form_.SetProgressCell(ListControl::SearchResults, event.seriesRow, kSearchProgress, G("正在下载"),
                              std::nullopt);
        form_.SetCellTip(ListControl::SearchResults, event.seriesRow, kSearchProgress, {});
        break;
      case RowPhase::Downloading:
        if (const std::string percent = PercentOf(event); !percent.empty()) {
          form_.SetLabel(Label::SearchProgress, G("正在下载 ") + event.title + G("进度 ") + percent);
        }
        break;
      case RowPhase::Done:
      case RowPhase::AlreadyComplete:
      case RowPhase::Failed: {
        const char* said = event.phase == RowPhase::Failed ? "个视频下载失败！" : "个视频下载成功！";
        form_.SetLabel(Label::SearchProgress, G("  第") + std::to_string(event.position) + G(said));
        break;
      }
      case RowPhase::Queued:
      case RowPhase::Skipped:
        break;
    }
    return;
  }
  const auto cell = [&](const std::string& text, std::optional<double> part) {
    form_.SetProgressCell(ListControl::Episodes, event.row, kEpisodeProgress, text, part);
  };
  switch (event.phase) {
    case RowPhase::Queued:
      cell(G("等待处理"), std::nullopt);
      form_.SetLabel(Label::SeriesStatus, G("视频标题：") + form_.CourseTitle() + G("  获取第") +
                                              std::to_string(event.index) + G("个下载地址成功！"));
      break;
    case RowPhase::Resolving:
      cell(G("正在加载"), std::nullopt);
      form_.SetCellTip(ListControl::Episodes, event.row, kEpisodeProgress, {});
      break;
    case RowPhase::Downloading:
      if (const std::string percent = PercentOf(event); !percent.empty()) cell(percent, PartOf(event));
      break;
    case RowPhase::Done:
    case RowPhase::AlreadyComplete:
      cell(G("下载结束"), 1.0);
      break;
    case RowPhase::Failed:
    case RowPhase::Skipped:
      cell(G("下载失败"), std::nullopt);
      form_.SetCellTip(ListControl::Episodes, event.row, kEpisodeProgress, ChineseWords(event.cause));
      break;
  }
}

void WindowTexts::Tell(const Notice& notice) {
  switch (notice.kind) {
    case NoticeKind::NoSaveFolder:
      Box(form_, "请先选择你要保存的目录", "信息：");
      break;
    case NoticeKind::SaveFolderMade:
      form_.SetLabel(Label::StatusBar, G("存放目录不存在，已新建：") + notice.text);
      break;
    case NoticeKind::SaveFolderUnusable:
      form_.ShowFailure(G("存放目录无法使用，没有开始下载："), notice.cause, G("信息："));
      break;
    case NoticeKind::NotASeriesAddress:
      form_.ShowMessage(G("输入的链接地址不是目录地址！举例：") + notice.text, G("提示"), MessageButtons::Ok);
      break;
    case NoticeKind::SeriesUnreadable:
      form_.ShowFailure(G("目录页面读取失败！"), notice.cause, G("提示"));
      break;
    case NoticeKind::SearchNeedsKeyword:
      Box(form_, "请输入关键字！");
      break;
    case NoticeKind::SearchPage:
      form_.SetLabel(Label::SearchProgress,
                     G("正在获取该 关键字 下第  ") + std::to_string(notice.number) + G("  页的数据！"));
      break;
    case NoticeKind::SearchFinished: {
      const std::string count = std::to_string(notice.number);
      form_.ShowMessage(G("搜索完成！共搜索到资源") + count + G("个资源！"), G("提示！"), MessageButtons::Ok);
      form_.SetLabel(Label::ResultCount, G("共搜索到资源") + count + G("个资源！"));
      break;
    }
    case NoticeKind::ExportFinished:
      Box(form_, "导出完成！");
      break;
    case NoticeKind::ExportFailed:
      form_.ShowFailure(G("导出失败："), notice.cause, G("提示"));
      break;
    case NoticeKind::AddressCopied:
      Box(form_, "下载地址已经复制到剪贴板 Ctrl+V 使用，请用下载工具下载，下载完成后修改拓展名为 flv");
      break;
    case NoticeKind::UsageTotal:
      form_.SetLabel(Label::UsageLine, notice.text);
      break;
    case NoticeKind::StatusText:
      form_.SetLabel(Label::StatusBar, notice.text);
      break;
    case NoticeKind::ResultTitle:
      form_.SetLabel(Label::ResultTitle, G("标题：") + notice.text + "\r\n");
      break;
    case NoticeKind::DownloadsEnded:
      if (notice.number == 0) {
        Box(form_, "视频全部下载完毕，如果有异常的请右键相应表项重新下载或者右键获取下载链接到其它工具下载！");
      } else {
        form_.ShowMessage(G("视频下载结束，其中") + std::to_string(notice.number) +
                              G("个下载失败，请右键相应表项重新下载或者右键获取下载链接到其它工具下载！"),
                          G("提示"), MessageButtons::Ok);
      }
      break;
    case NoticeKind::BatchEnded:
      if (notice.number == 0) {
        Box(form_, "视频全部下载完毕！");
      } else {
        form_.ShowMessage(G("视频下载结束，其中") + std::to_string(notice.number) + G("个下载失败！"), G("提示"),
                          MessageButtons::Ok);
      }
      break;
  }
}

}  // namespace lecdl
