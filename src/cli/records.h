#pragma once

// How records are written on standard output: tab-separated fields, or JSON Lines.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  bool number = false;    // a JSON number, not a string
  bool jsonOnly = false;  // left out of the tab-separated form
};
std::string RecordLine(const std::vector<RecordField>& fields, bool json);

}  // namespace lecdl
