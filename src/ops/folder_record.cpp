#include "ops/folder_record.h"

#include <chrono>
#include <charconv>
#include <sstream>
#include <thread>
#include <utility>

#include "ops/safe_name.h"
#include "os/file_io.h"
#include "os/path_text.h"
#include "text/letter_case.h"
#include "text/text.h"

namespace lecdl {

namespace {

constexpr std::string_view kMagic = "lecdl-index 1";

// Far beyond any real folder's record; a longer one is not ours.
constexpr size_t kLongestRecord = 64 << 20;

// Fields are tab-separated; a tab, line end or backslash inside one is escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

RecordedFile* FolderRecord::FileNamed(const std::string& name) {
  const std::u16string wanted = FoldedCase(name);
  for (RecordedFile& file : files) {
    if (FoldedCase(file.name) == wanted) return &file;
  }
  return nullptr;
}

RecordedFile* FolderRecord::FileOf(const std::string& seriesId, const std::string& url) {
  for (RecordedFile& file : files) {
    if (file.series == seriesId && file.url == url) return &file;
  }
  return nullptr;
}

std::optional<FolderRecord> ReadFolderRecord(const std::filesystem::path& folder) {
  const ReadResult read = ReadPlainFile(folder / kFolderRecordName, kLongestRecord);
  if (read.end == ReadResult::End::Missing) return FolderRecord{};
  if (read.end != ReadResult::End::Read) return std::nullopt;
  std::istringstream in(read.bytes);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return std::nullopt;
  FolderRecord record;
  std::vector<std::pair<std::string, std::string>> playIds;  // file name, play id
  while (std::getline(in, line)) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields[0] == "series" && fields.size() == 2) {
      record.series = Unescaped(fields[1]);
    } else if (fields[0] == "file" && fields.size() == 5) {
      RecordedFile file;
      const auto [end, ec] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), file.size);
      if (ec != std::errc() || end != fields[1].data() + fields[1].size()) return std::nullopt;
      file.series = Unescaped(fields[2]);
      file.url = Unescaped(fields[3]);
      file.name = Unescaped(fields[4]);
      // A name that is not plain was not written by us and must not lead a download elsewhere. A
      // name some system cannot hold (a device such as NUL, a trailing dot) is not ours either,
      // wherever the folder is read: the record is portable, and on Windows such a name would
      // open a device or another file.
      if (!IsPlainFileName(file.name) || !IsNameEverySystemHolds(file.name)) return std::nullopt;
      // Nor is the folder's own bookkeeping, which a download would overwrite.
      const std::u16string folded = FoldedCase(file.name);
      if (folded == FoldedCase(kFolderRecordName) || folded == FoldedCase(kFolderLockName)) return std::nullopt;
      record.files.push_back(std::move(file));
    } else if (fields[0] == "numbered" && fields.size() == 1) {
      record.numbered = true;
    } else if (fields[0] == "renaming" && fields.size() == 3) {
      record.renaming = Rename{Unescaped(fields[1]), Unescaped(fields[2])};
      if (!IsPlainFileName(record.renaming->to) || !IsNameEverySystemHolds(record.renaming->to)) return std::nullopt;
    } else if (fields[0] == "play" && fields.size() == 3) {
      playIds.emplace_back(Unescaped(fields[1]), Unescaped(fields[2]));
    } else {
      record.laterLines.push_back(line);  // a later version's: not understood, but kept
    }
  }
  // A play id names its file by name, on a line of its own that earlier versions keep as it is
  // without losing the file; one whose file is no longer recorded is dropped.
  for (auto& [name, playId] : playIds) {
    if (RecordedFile* file = record.FileNamed(name)) file->playId = std::move(playId);
  }
  return record;
}

bool ResolveRenaming(const std::filesystem::path& folder, FolderRecord& record) {
  if (!record.renaming) return false;
  const Rename rename = *record.renaming;
  record.renaming.reset();
  const bool moved = WhatIsAt(folder / Utf8Path(rename.from)) == NameHolds::Nothing &&
                     WhatIsAt(folder / Utf8Path(rename.to)) == NameHolds::PlainFile;
  RecordedFile* file = record.FileNamed(rename.from);
  if (moved && file != nullptr) file->name = rename.to;
  return true;
}

bool WriteFolderRecord(const std::filesystem::path& folder, const FolderRecord& record, Cause& error) {
  std::ostringstream text;
  text << kMagic << "\nseries\t" << Escaped(record.series) << "\n";
  for (const RecordedFile& file : record.files) {
    text << "file\t" << file.size << "\t" << Escaped(file.series) << "\t" << Escaped(file.url) << "\t"
         << Escaped(file.name) << "\n";
    if (!file.playId.empty()) text << "play\t" << Escaped(file.name) << "\t" << Escaped(file.playId) << "\n";
  }
  if (record.numbered) text << "numbered\n";
  if (record.renaming) text << "renaming\t" << Escaped(record.renaming->from) << "\t" << Escaped(record.renaming->to) << "\n";
  for (const std::string& line : record.laterLines) text << line << "\n";
  // Hidden on Windows, as its leading dot hides it elsewhere: the folder shows the user's videos.
  const WriteResult written = WriteWholeFile(folder / kFolderRecordName, text.str(), FileShown::Hidden);
  if (!written) error = Cause(CauseCode::CannotWriteRecord, {}, SystemCause(written.cause));
  return written.Ok();
}

void RemoveLeftRecordTemporaries(const std::filesystem::path& folder) {
  RemoveLeftTemporaries(folder / kFolderRecordName);
}

FolderLock::FolderLock(const std::filesystem::path& folder, const CancelToken* cancel) {
  std::string why;
  if (!lock_.OpenFolder(folder, why)) {
    held_ = false;
    cause_ = Cause(CauseCode::CannotLockFolder, {PathUtf8(folder)}, SystemCause(std::move(why)));
    return;
  }
  // Others hold the lock only to rewrite the record; one that holds it longer is stuck (stopped
  // with Ctrl-Z, say), and waiting on it for ever would hang this run too.
  const auto giveUp = std::chrono::steady_clock::now() + kFolderLockWait;
  for (;;) {
    const ProcessLock::Try tried = lock_.TryLock();
    if (tried == ProcessLock::Try::Failed) {
      held_ = false;
      cause_ = Cause(CauseCode::CannotLockFolder, {PathUtf8(folder)}, SystemCause(lock_.FailureText()));
      return;
    }
    // Taken, or a file system without locks (POSIX): one process at a time works.
    if (tried != ProcessLock::Try::Busy) return;
    if (IsCancelled(cancel)) {
      held_ = false;
      cause_ = CauseCode::Cancelled;
      return;
    }
    if (std::chrono::steady_clock::now() >= giveUp) {
      held_ = false;
      cause_ = Cause(CauseCode::FolderLocked, {PathUtf8(folder), std::to_string(kFolderLockWait.count())});
      return;
    }
    std::this_thread::sleep_for(CancelToken::kPollInterval);
  }
}

FolderLock::~FolderLock() = default;

FileLock::~FileLock() { Release(); }

bool FileLock::Acquire(const std::filesystem::path& file, const CancelToken* cancel, Cause& error) {
  for (;;) {
    Release();
    std::string cause;
    if (!lock_.OpenFile(file, created_, cause)) {
      error = Cause(CauseCode::CannotOpen, {PathUtf8(file)}, SystemCause(std::move(cause)));
      return false;
    }
    while (lock_.TryLock() == ProcessLock::Try::Busy) {
      if (IsCancelled(cancel)) {
        error = CauseCode::Cancelled;
        Release();
        return false;
      }
      std::this_thread::sleep_for(CancelToken::kPollInterval);
    }
    // The holder may have removed the file before letting go (a download that came to nothing):
    // then the lock is on a file nobody can reach, and the name is tried again, after a pause and
    // never past a cancel.
    if (lock_.IsAt(file)) return true;
    if (IsCancelled(cancel)) {
      error = CauseCode::Cancelled;
      Release();
      return false;
    }
    std::this_thread::sleep_for(CancelToken::kPollInterval);
  }
}

void FileLock::Release() { lock_.Close(); }

}  // namespace lecdl
