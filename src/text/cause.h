#pragma once

// Why something failed, as a code and its details, so that each face says it in its own words
// and language. Details are what no table can know (an HTTP status, a path, a size, the system's
// own words for an error), UTF-8, in the order the texts of the code place them. A cause that
// wraps another (the series page could not be read: because the host was not found) keeps the
// inner one whole, so both translate.

#include <memory>
#include <string>
#include <vector>

namespace lecdl {

enum class CauseCode {
  None,  // no failure
  // Any request.
  Cancelled,
  Stopped,
  HttpStatus,            // status
  TooSlow,               // bytes, seconds
  NoData,                // milliseconds
  PageTooLarge,          // MiB
  TransferNotStarted,
  CannotCreateTransfer,
  CannotStartTransfer,
  CutShort,
  OutOfMemory,
  NotUsableAddress,       // address
  NotUsableVideoAddress,  // address
  // What the HTTP library reports.
  HostNotFound,
  CannotConnect,
  TimedOut,
  PartialFile,
  TooManyRedirects,
  TlsFailed,
  ReceiveFailed,
  SendFailed,
  NothingReturned,
  TransferError,  // the library's number, for a code met too rarely to have words of ours
  // Pages of the site.
  SearchPageUnread,     // inner
  ResultPagePartial,    // inner
  ResultPageUnread,     // inner
  SeriesPageUnread,     // inner
  SeriesPagePartial,    // inner
  NoSeriesPage,
  AddressPageUnread,    // inner
  AddressPageNoVideo,
  NoVideoAddress,
  NoEpisodeAtPosition,   // asked for by its place, which the series page has no episode at
  // A download.
  DownloadFailed,
  ConnectionEndedEarly,
  WebPageNotVideo,
  DifferentRange,
  TooMuchSent,
  NoVideoSent,
  VideoCompressed,       // the encoding
  BadContentLength,
  NotHttp,
  RedirectWithoutPlace,  // status
  HeaderTooSlow,         // milliseconds
  HeaderTooLarge,        // KiB
  CannotWriteTarget,
  CannotSizeTarget,
  CannotFlushTarget,
  CannotWriteControl,
  TargetRemoved,
  ControlFolderMissing,  // folder
  NoRoom,                // size needed, size free
  // Files and folders of a course.
  CannotWriteDetails,        // folder
  CannotMakeFolder,          // folder, inner
  CannotOpen,                // file, inner
  NoFreeFolderName,          // name, folder
  NoFreeFileName,            // name with extension, folder
  RecordUnreadableKept,      // record file
  RecordUnreadable,          // record file
  FileNotOurs,               // file: there, and no download of this address
  ControlFileUnreadable,     // control file
  FolderLocked,              // folder, seconds
  CannotLockFolder,          // folder, inner
  CannotWrite,               // inner (the system's words with the path)
  CannotWriteRecord,         // inner (the system's words with the path)
  CannotRename,              // old name, new name, inner
  System,                    // the system's own words for an error (path included when it gives one)
  Count  // not a cause: the number of codes
};

struct Cause {
  CauseCode code = CauseCode::None;
  std::vector<std::string> details;
  std::shared_ptr<const Cause> inner;

  Cause() = default;
  Cause(CauseCode c, std::vector<std::string> d = {}) : code(c), details(std::move(d)) {}  // NOLINT: a code is a cause
  Cause(CauseCode c, std::vector<std::string> d, Cause because)
      : code(c), details(std::move(d)), inner(std::make_shared<const Cause>(std::move(because))) {}

  bool Empty() const { return code == CauseCode::None; }
  explicit operator bool() const { return !Empty(); }
  // The innermost cause: what went wrong in the end.
  const Cause& Root() const { return inner ? inner->Root() : *this; }
};

bool operator==(const Cause& a, const Cause& b);

// The system's words for an error (an errno text, an OS message) as a cause; none for "".
Cause SystemCause(std::string words);

}  // namespace lecdl
