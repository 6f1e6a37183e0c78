#include "ops/safe_name.h"

#include <set>

#include "os/path_text.h"
#include "text/encoding.h"
#include "text/letter_case.h"
#include "text/text.h"

namespace lecdl {

namespace {

bool IsForbidden(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
         c == '<' || c == '>' || c == '|';
}

// 2 for a lead and trail byte that can form a GBK character, else 1. Stricter than the text
// model's step on purpose: a stray lead byte must not carry a following "/" into the name.
size_t CharBytes(std::string_view text, size_t at) {
  if (at + 1 >= text.size()) return 1;
  const auto lead = static_cast<unsigned char>(text[at]);
  const auto trail = static_cast<unsigned char>(text[at + 1]);
  return (lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F) ? 2 : 1;
}

void DropTrailingDotsAndSpaces(std::string& name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
}

// Cuts to at most `limit` bytes of the name on disk, keeping whole characters. A safe name holds
// only characters that convert one to one, so the cut is made on the disk name and converted back;
// counting per GBK character would have to know which of them leave the BMP.
std::string CutToLimit(const std::string& name, size_t limit) {
  const std::string native = PathUtf8(TextPath(name));
  if (native.size() <= limit) return name;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(native[end]) & 0xC0) == 0x80) --end;  // UTF-8 continuation byte
  return PathText(native.substr(0, end));
}

}  // namespace

bool IsReservedDeviceName(std::string_view name) {
  const std::string base = LowerAscii(name.substr(0, name.find('.')));
  // Windows takes these for devices whatever follows the first dot; so too COM¹ to LPT³ (the
  // superscript digits, in UTF-8), which newer Windows counts among the ports.
  static const std::set<std::string> reserved = {
      "con",  "prn",  "aux",  "nul",  "conin$", "conout$", "com0", "com1", "com2", "com3", "com4", "com5",
      "com6", "com7", "com8", "com9", "lpt0",   "lpt1",    "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7",
      "lpt8", "lpt9", "com\xC2\xB9", "com\xC2\xB2", "com\xC2\xB3", "lpt\xC2\xB9", "lpt\xC2\xB2", "lpt\xC2\xB3"};
  return reserved.count(std::string(TrimSpaces(base))) > 0;
}

bool IsNameEverySystemHolds(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (IsForbidden(static_cast<unsigned char>(c))) return false;
  }
  return name.back() != '.' && name.back() != ' ' && !IsReservedDeviceName(name);
}

std::string SafeName(std::string_view title) {
  std::string name;
  for (size_t at = 0; at < title.size();) {
    const size_t step = CharBytes(title, at);
    const auto c = static_cast<unsigned char>(title[at]);
    if (step == 2) {
      name.append(title.substr(at, 2));  // a trail byte may look like "\" or "|"; it is not one
    } else if (c >= 0x80) {
      // A byte that starts no GBK character would reach the disk as U+FFFD: longer than counted,
      // and every such byte the same, so two names could become one file.
      name.push_back('_');
    } else if (c == '.' && at + 1 < title.size() && title[at + 1] == '.') {
      while (at + 1 < title.size() && title[at + 1] == '.') ++at;
      name.push_back('_');
    } else {
      name.push_back(IsForbidden(c) ? '_' : static_cast<char>(c));
    }
    at += step;
  }
  name = CutToLimit(name, kMaxNameBytes);
  DropTrailingDotsAndSpaces(name);
  if (IsReservedDeviceName(name)) {
    // The "_" in front must fit the bound too.
    name = "_" + CutToLimit(name, kMaxNameBytes - 1);
    DropTrailingDotsAndSpaces(name);
  }
  if (name.empty()) name = "_";
  return name;
}

std::vector<std::string> DistinctSafeNames(const std::vector<std::string>& titles) {
  std::vector<std::string> names;
  // Case folded, as a file system that ignores case compares: beyond ASCII too (Ω and ω, Ａ and ａ).
  std::set<std::u16string> taken;
  const auto folded = [](const std::string& name) { return FoldedCase(GbkToUtf8(name)); };
  for (const std::string& title : titles) {
    const std::string base = SafeName(title);
    std::string name = base;
    for (int n = 2; taken.count(folded(name)) > 0; ++n) {
      const std::string suffix = " (" + std::to_string(n) + ")";
      name = CutToLimit(base, kMaxNameBytes - suffix.size()) + suffix;
    }
    taken.insert(folded(name));
    names.push_back(name);
  }
  return names;
}

std::string CopyNumbered(const std::string& name, int n) {
  return n == 1 ? name : name + " (" + std::to_string(n) + ")";
}

std::string NumberedName(int position, int count, const std::string& safeName) {
  std::string number = std::to_string(position);
  const size_t width = std::to_string(count).size();
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  const std::string prefix = number + " ";
  return prefix + CutToLimit(safeName, kMaxNameBytes - prefix.size());
}

}  // namespace lecdl
