#include "cli/records.h"

#include "cli/core_texts.h"
#include "text/cause_name.h"

#include <cstdio>

namespace lecdl {

namespace {

std::string Hex(unsigned char c, const char* form) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, form, c);
  return buffer;
}

}  // namespace

std::string TsvField(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c < 0x20 || c == 0x7F ? Hex(c, "\\x%02X") : std::string(1, ch);
    }
  }
  return out;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c < 0x20 || c == 0x7F ? Hex(c, "\\u%04x") : std::string(1, ch);
    }
  }
  return out + "\"";
}

std::string RecordLine(const std::vector<RecordField>& fields, bool json) {
  std::string line;
  bool first = true;  // an empty first field still needs the separator after it
  for (const RecordField& field : fields) {
    if (json) {
      line += (first ? "{" : ",") + JsonString(field.name) + ":" +
              (field.number ? field.value : JsonString(field.value));
    } else if (!field.jsonOnly) {
      line += (first ? "" : "\t") + TsvField(field.value);
    } else {
      continue;
    }
    first = false;
  }
  if (json) line += first ? "{}" : "}";
  return line + "\n";
}

std::string EpisodeRecord(const EpisodeRecordFields& end) {
  const auto literal = [](std::string name, std::string value) { return RecordField{std::move(name), std::move(value), true}; };
  const auto text = [](std::string name, std::string value) { return RecordField{std::move(name), std::move(value)}; };
  std::vector<RecordField> fields = {text("series", end.series),
                                     literal("index", std::to_string(end.index)),
                                     text("title", end.title),
                                     text("address", end.address),
                                     text("path", end.path),
                                     text("state", end.state),
                                     literal("bytes", std::to_string(end.bytes))};
  if (end.cause) {
    fields.push_back(text("cause", CauseCodeName(end.cause.code)));
    fields.push_back(text("root_cause", CauseCodeName(end.cause.Root().code)));
    fields.push_back(text("message", CauseText(end.cause)));
  } else {
    fields.push_back(literal("cause", "null"));
  }
  return RecordLine(fields, true);
}

}  // namespace lecdl
