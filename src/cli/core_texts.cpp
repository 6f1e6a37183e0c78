#include "cli/core_texts.h"

#include <string_view>
#include <vector>

#include "cli/message_pattern.h"
#include "cli/translate.h"
#include "text/cause_text.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

// What the "%s" parts of a pattern are.
enum class Parts {
  Plain,     // shown as they are (numbers, names, paths)
  LastCause  // the last one is a cause of its own, translated in turn
};

struct EnglishCause {
  const char* english;  // the core's text and the catalogue's key
  Parts parts = Parts::Plain;
};

const std::vector<EnglishCause>& EnglishCauses() {
  static const std::vector<EnglishCause> causes = {
      // Notes on a numbered name.
      {TrMark("the folder %s holds another series; saving into %s")},
      {TrMark("the folder record of %s cannot be read; saving into %s")},
      {TrMark("%s is no folder of ours (a link or a file); saving into %s")},
      {TrMark("%s is not this series' details file; saving as %s")},
      {TrMark("%s.flv is not this episode's file; saving as %s")},
      // The settings file and the hosts.
      {TrMark("the settings file %s is %s, not UTF-8 or GBK; its settings are not read")},
      {TrMark("the setting %s of [%s] names no host; write host or host:port, as %s")},
      {TrMark("--config: no such file: %s")},
      {TrMark("--config: a folder, not a file: %s")},
      {TrMark("--config: an empty name names no file")},
      // The C library's words for the errors met most.
      {TrMark("not a plain file (a link, folder, pipe or device)")},
      {TrMark("Permission denied")},
      {TrMark("No such file or directory")},
      {TrMark("No space left on device")},
      {TrMark("Read-only file system")},
      {TrMark("Not a directory")},
      {TrMark("Is a directory")},
      {TrMark("File exists")},
      {TrMark("File name too long")},
      {TrMark("Disk quota exceeded")},
      {TrMark("Input/output error")},
  };
  return causes;
}

std::vector<std::string> Translated(std::vector<std::string> parts, Parts kind) {
  if (kind == Parts::LastCause && !parts.empty()) parts.back() = CauseText(parts.back());
  return parts;
}

}  // namespace

std::string CauseText(const Cause& cause) {
  return CauseWords(cause, ChineseMessages() ? Language::Chinese : Language::English);
}

std::string CauseText(const std::string& utf8) {
  for (const EnglishCause& cause : EnglishCauses()) {
    const auto parts = MatchPattern(cause.english, utf8);
    if (parts) return TrFill(cause.english, Translated(*parts, cause.parts));
  }
  // "<what>: <error>", the error one the tables know (a path and the C library's word for it).
  const auto colon = utf8.rfind(": ");
  if (colon != std::string::npos) {
    const std::string error = utf8.substr(colon + 2);
    const std::string translated = CauseText(error);
    if (translated != error) return utf8.substr(0, colon + 2) + translated;
  }
  return utf8;
}

}  // namespace lecdl
