#pragma once

// One place that hears of every HTTP request the program makes (page fetches, the counter, the
// download engine's transfers) and how it was answered, so a face can show them (`lecdl -v`)
// without the layers printing anything themselves. Process-wide; reports may come from any
// thread and reach the watcher one at a time.

#include <functional>
#include <string>

#include "text/cause.h"

namespace lecdl {

struct RequestEvent {
  enum class Kind { Sent, Answered };
  Kind kind = Kind::Sent;
  std::string method;  // "GET", "HEAD", "POST"
  std::string url;
  std::string range;  // "FROM-TO" of a range request, else ""
  long status = 0;    // Answered: the last response's status, 0 when none came
  Cause cause;  // Answered: why it did not complete, none when it did
};

using RequestWatcher = std::function<void(const RequestEvent&)>;

// Replaces the watcher; an empty one stops the reports. The watcher must not report itself.
void WatchRequests(RequestWatcher watcher);

// True while a watcher is set: a layer can skip building a report nobody hears.
bool RequestsWatched();

void ReportRequest(const RequestEvent& event);

}  // namespace lecdl
