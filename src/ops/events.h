#pragma once

// What an operation reports while it runs, in the core's own types. Each face turns these into
// what it shows: the window into its cells, bars, labels and boxes (window_texts.h), the command
// line into its live line, records and summary. Neither face reads the other's texts.

#include <cstdint>
#include <string>
#include <vector>

#include "ops/outcome.h"
#include "text/cause.h"

namespace lecdl {

// Where one row stands.
enum class RowPhase {
  Queued,           // listed, nothing done yet
  Resolving,        // being prepared: its folder and file claimed, its address read
  Downloading,      // bytes coming: `bytes` of `total` (total -1 when unknown)
  Done,             // fetched now
  AlreadyComplete,  // the file was complete before the run
  Failed,           // `cause` says why
  Skipped,          // left out although asked for; `cause` says why
};

// An episode's state. In the episode list `row` is its row; an episode of a batch's series has
// no row of its own (-1) and `seriesRow` names the search list's row of its series.
struct RowEvent {
  int row = -1;
  int seriesRow = -1;
  int position = 0;  // its place on the series page
  int index = 0;     // n of the "n of N" episodes this run (or this series of a batch) handles
  int count = 0;     // N
  std::string title;  // GBK
  std::string seriesId;
  std::string address;  // the video file's address, once known
  std::string path;     // UTF-8: the file it is saved as, once chosen
  RowPhase phase = RowPhase::Queued;
  std::int64_t bytes = 0;
  std::int64_t total = -1;
  double bytesPerSecond = 0;
  Cause cause;
};

// A series as a whole: the one a read lists (row -1), or one of a batch (its search list row).
struct SeriesEvent {
  int row = -1;
  int index = 0;  // a batch: n of N series
  int count = 0;
  std::string seriesId;
  std::string courseTitle;  // GBK; "" until the series page is read
  RowPhase phase = RowPhase::Queued;  // Resolving: its page is read; Downloading: its episodes are
  int episodes = 0;                   // Done of a read: the rows listed
  Cause cause;
};

// What an operation tells the user beside the rows; the values are filled per kind.
enum class NoticeKind {
  NoSaveFolder,         // no save folder chosen
  SaveFolderMade,       // `text`: the save folder (GBK path text), missing until now
  SaveFolderUnusable,   // `cause`: the save folder cannot be made
  NotASeriesAddress,    // `text`: the example address
  SeriesUnreadable,     // `cause`
  SearchNeedsKeyword,
  SearchPage,           // `number`: the result page being read
  SearchFinished,       // `number`: results listed
  ExportFinished,
  ExportFailed,         // `cause`
  AddressCopied,
  UsageTotal,           // `text`: the usage line (GBK)
  StatusText,           // `text`: the status host's line (GBK)
  DownloadsEnded,       // the episode list's downloads: `number` failed
  BatchEnded,           // `number` episodes or series failed
  ResultTitle,          // `text`: the clicked result's course name (GBK)
};

struct Notice {
  NoticeKind kind = NoticeKind::NoSaveFolder;
  std::string text;
  Cause cause;
  long long number = 0;
};

// The one interface operations report through. `Ended` comes once, last, with what happened.
class OperationEvents {
 public:
  virtual ~OperationEvents() = default;
  virtual void Series(const SeriesEvent& event) = 0;
  virtual void Row(const RowEvent& event) = 0;
  virtual void Tell(const Notice& notice) = 0;
  virtual void Ended(const RunOutcome& outcome) = 0;
};

}  // namespace lecdl
