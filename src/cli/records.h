#pragma once

// How records are written on standard output: tab-separated fields, or JSON Lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/cause.h"

namespace lecdl {

// A field of a tab-separated record: backslash, tab, CR, LF and the other control characters
// written as \\, \t, \r, \n and \xHH, so that one record stays one line of fields.
std::string TsvField(std::string_view utf8);

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(std::string_view utf8);

// One record: fields joined by tabs, or a JSON object of the named fields, and a line end.
struct RecordField {
  std::string name;
  std::string value;  // UTF-8
  bool number = false;    // written as it stands: a JSON number, or null
  bool jsonOnly = false;  // left out of the tab-separated form
};
std::string RecordLine(const std::vector<RecordField>& fields, bool json);

// How one episode of `download`, `batch` or `get` ended, as `--json` gives it.
struct EpisodeRecordFields {
  std::string series;
  int index = 0;  // its position on the series page; 0 for `get`
  std::string title;    // UTF-8
  std::string address;  // the video file's address; "" when it could not be resolved
  std::string path;     // UTF-8; "" when no file was chosen
  std::string state;    // saved, complete, failed or skipped
  std::int64_t bytes = 0;
  Cause cause;
};
// One JSON line: {"series", "index", "title", "address", "path", "state", "bytes", "cause"}; the
// cause is its stable name (null when none), with "root_cause" (the innermost cause's name: what
// went wrong in the end) and "message" (its words in the run's language) beside it.
std::string EpisodeRecord(const EpisodeRecordFields& end);

}  // namespace lecdl
