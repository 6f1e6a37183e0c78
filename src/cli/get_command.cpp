// "get": one video-file address into a file named on the command line, into the current folder
// under the address's own file name, or onto standard output.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include "cli/cli.h"
#include "cli/core_texts.h"
#include "cli/download_commands.h"
#include "cli/live_figures.h"
#include "cli/message_pattern.h"
#include "cli/records.h"
#include "cli/terminal_form.h"
#include "cli/translate.h"
#include "engine/control_file.h"
#include "engine/download_engine.h"
#include "ops/get_file.h"
#include "os/file_io.h"
#include "os/path_text.h"

namespace lecdl {

namespace {

GetResult Fetch(const CommandContext& context, TerminalForm& form, const std::string& address,
                const std::filesystem::path& target) {
  DownloadEngine engine;
  TaskParam param = context.download.task;
  param.source = address;
  param.target = target;
  const std::string name = PathUtf8(target.filename());
  return GetFile(engine, param, context.cancel, [&](const EngineStat& stat) { form.ShowProgress(name, stat); });
}

std::string SizeText(const GetResult& got) {
  return got.size < 0 ? std::string() : " (" + HumanBytes(static_cast<double>(got.size)) + ")";
}

// What every kind of target says of a failed fetch.
int SayFailed(TerminalForm& form, const std::string& address, const GetResult& got) {
  form.Say((got.cause.Empty() ? TrFill("not downloaded: %s", {address})
                              : TrFill("not downloaded: %s (%s)", {address, CauseText(got.cause)})) +
           "\n");
  return kExitIncomplete;
}

// The --json line of a get into a file.
std::string GetRecord(const std::string& address, const std::filesystem::path& target, const GetResult& got) {
  EpisodeRecordFields fields;
  fields.address = address;
  fields.path = PathUtf8(target);
  fields.bytes = std::max<std::int64_t>(got.size, 0);
  fields.cause = got.cause;
  switch (got.end) {
    case GetEnd::Saved: fields.state = "saved"; break;
    case GetEnd::AlreadyComplete: fields.state = "complete"; break;
    case GetEnd::Cancelled: return {};  // the run did not end: no line, as for an episode
    case GetEnd::NotOurs: fields.cause = Cause(CauseCode::FileNotOurs, {fields.path}); break;
    case GetEnd::ControlFileUnreadable:
      fields.cause = Cause(CauseCode::ControlFileUnreadable, {PathUtf8(PartPathFor(target))});
      break;
    case GetEnd::BadAddress: fields.cause = Cause(CauseCode::NotUsableAddress, {address}); break;
    case GetEnd::Failed: break;
  }
  if (fields.state.empty()) fields.state = "failed";
  return EpisodeRecord(fields);
}

int GetToFile(const CommandContext& context, const std::string& address, const std::string& file, bool json) {
  const std::filesystem::path target = Utf8Path(file);
  TerminalForm form(context.err, DisplayOf(context), context.cancel);
  const GetResult got = Fetch(context, form, address, target);
  if (json) context.out << GetRecord(address, target, got);
  switch (got.end) {
    case GetEnd::Saved:
      form.Say(TrFill("saved %s", {file}) + SizeText(got) + "\n");
      return kExitOk;
    case GetEnd::AlreadyComplete:
      form.Say(TrFill("already complete: %s", {file}) + SizeText(got) + "\n");
      return kExitOk;
    case GetEnd::NotOurs:
      form.Say(TrFill("%s exists and is no download of %s; it is not replaced", {file, address}) + "\n");
      return kExitIncomplete;
    case GetEnd::ControlFileUnreadable:
      form.Say(TrFill("the control file %s cannot be read; %s is not replaced", {PathUtf8(PartPathFor(target)), file}) +
               "\n");
      return kExitIncomplete;
    case GetEnd::BadAddress:
      form.Say(TrFill("not a usable address: %s", {address}) + "\n");
      return kExitBadInput;
    case GetEnd::Cancelled:
      form.Say(ResumeHint() + "\n");
      return kExitInterrupted;
    case GetEnd::Failed:
      break;
  }
  return SayFailed(form, address, got);
}

// A folder of this run's own in the system's place for temporary files, removed with everything
// in it when this ends.
class PrivateFolder {
 public:
  // Empty path, with the cause, when none can be made.
  explicit PrivateFolder(std::string& cause) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
      cause = error.message();
      return;
    }
    // A name left behind by an earlier run that ended at once is passed over.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate = UniqueTemporaryBeside(base / "lecdl-get");
      if (std::filesystem::create_directory(candidate, error)) {
        std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
        path_ = candidate;
      } else if (error) {
        cause = PathUtf8(base) + ": " + error.message();
        return;
      }
    }
    if (path_.empty()) cause = PathUtf8(base) + ": " + std::make_error_code(std::errc::file_exists).message();
  }
  ~PrivateFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Copies the file onto `out`; false when it could not be read (a failed write of `out` shows in
// the stream, and the run's end names its cause).
bool CopyOut(const std::filesystem::path& file, std::ostream& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string block(1 << 20, '\0');
  while (in && out) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    out.write(block.data(), in.gcount());
  }
  out.flush();
  return in.eof();
}

// The engine writes a file, which may take several connections and resumes: the download goes
// into a private temporary folder, and onto standard output only once it is whole, so a
// failed or interrupted run writes nothing there.
int GetToOutput(const CommandContext& context, const std::string& address) {
  TerminalForm form(context.err, DisplayOf(context), context.cancel);
  std::string cause;
  const PrivateFolder folder(cause);
  if (folder.Path().empty()) {
    form.Say(TrFill("cannot make a temporary folder: %s", {CauseText(cause)}) + "\n");
    return kExitIncomplete;
  }
  const std::filesystem::path target = folder.Path() / TextPath(FileNameOfAddress(address));
  const GetResult got = Fetch(context, form, address, target);
  switch (got.end) {
    case GetEnd::Saved:
    case GetEnd::AlreadyComplete:
      break;
    case GetEnd::BadAddress:
      form.Say(TrFill("not a usable address: %s", {address}) + "\n");
      return kExitBadInput;
    case GetEnd::Cancelled:
      form.Say(Tr("interrupted; nothing was written to standard output") + "\n");
      return kExitInterrupted;
    default:
      return SayFailed(form, address, got);
  }
  form.CloseLine();
  if (!CopyOut(target, context.out)) {
    form.Say(TrFill("cannot read %s", {PathUtf8(target)}) + "\n");
    return kExitIncomplete;
  }
  // A short write is named by the run's end ("cannot write standard output").
  if (!context.out) return kExitIncomplete;
  form.Say(Tr("written to standard output") + SizeText(got) + "\n");
  return kExitOk;
}

}  // namespace

int GetCommand(const CommandContext& context, const std::string& address, const std::string& file, bool json) {
  if (file == "-") {
    if (json) {
      context.err << Tr("lecdl: get -o - writes the file itself on standard output: it takes no --json") << '\n';
      return kExitBadInput;
    }
    return GetToOutput(context, address);
  }
  // As "curl -O" and wget: the address's own file name, in the current folder.
  if (file.empty()) return GetToFile(context, address, PathUtf8(TextPath(FileNameOfAddress(address))), json);
  return GetToFile(context, address, file, json);
}

}  // namespace lecdl
