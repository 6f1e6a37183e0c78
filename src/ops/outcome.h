#pragma once

// What an operation did, as data: per item (an episode row, a series) its state and the cause of
// a failure, per run how it ended. The window shows its own texts while an operation runs; the
// command line builds its exit status, its lines and its summary from this, never from the texts.

#include <string>
#include <vector>

#include "text/cause.h"

namespace lecdl {

enum class ItemState {
  Done,             // fetched, listed or written now
  AlreadyComplete,  // the file was complete before the run: nothing fetched
  Failed,           // could not be read, resolved or saved; `cause` says why
  Skipped,          // left out although asked for; `cause` says why
};

struct ItemOutcome {
  int position = 0;   // 1-based: the row, or the link's position on the series page
  std::string name;   // GBK: the episode title, or the series id of a batch's series
  ItemState state = ItemState::Done;
  Cause cause;        // why it failed or was skipped
  std::string note;   // UTF-8, for people: what else happened (saved under another name, ...)
};

enum class RunEnd {
  Finished,   // went through everything it was asked to do (items may still have failed)
  Cancelled,  // the user cancelled it
  Refused,    // bad input: the message was shown, nothing was done
};

struct RunOutcome {
  RunEnd end = RunEnd::Finished;
  std::string subject;   // what the run was about (a batch's series: its id), UTF-8
  Cause failure;         // why the run as a whole fell short (none when it did not)
  std::vector<std::string> notes;  // UTF-8: what else the user should know (a numbered folder, ...)
  std::vector<ItemOutcome> items;
  std::vector<RunOutcome> parts;  // a batch: one per series

  // A run that ended so before it did anything.
  static RunOutcome Ended(RunEnd end) {
    RunOutcome outcome;
    outcome.end = end;
    return outcome;
  }

  // Everything asked for was done: finished, no failure, no failed or skipped item, in every part.
  bool Succeeded() const;
  // Items in `state`, parts included.
  int Count(ItemState state) const;

  ItemOutcome& Add(int position, std::string name, ItemState state, Cause cause = {});
};

}  // namespace lecdl
