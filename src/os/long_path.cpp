#include "os/long_path.h"

#include <vector>

namespace lecdl {

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

size_t NextSeparator(std::u16string_view path, size_t from) {
  while (from < path.size() && !IsSeparator(path[from])) ++from;
  return from;
}

}  // namespace

std::u16string LongPathForm(std::u16string_view path) {
  const std::u16string unchanged(path);
  if (path.size() < kLongPathFrom) return unchanged;
  if (IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == u'?' || path[2] == u'.') && IsSeparator(path[3])) {
    return unchanged;
  }
  std::u16string form;
  size_t rest = 0;
  if (IsDriveLetter(path[0]) && path[1] == u':' && IsSeparator(path[2])) {
    form = u"\\\\?\\";
    form += path.substr(0, 2);
    rest = 3;
  } else if (IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2])) {
    const size_t serverEnd = NextSeparator(path, 2);
    const size_t shareEnd = NextSeparator(path, serverEnd + 1);
    if (serverEnd == path.size() || shareEnd == serverEnd + 1) return unchanged;  // no share
    form = u"\\\\?\\UNC\\";
    form += path.substr(2, serverEnd - 2);
    form += u'\\';
    form += path.substr(serverEnd + 1, shareEnd - serverEnd - 1);
    rest = shareEnd;
  } else {
    return unchanged;
  }
  std::vector<std::u16string_view> names;
  for (size_t at = rest; at < path.size();) {
    const size_t end = NextSeparator(path, at);
    std::u16string_view name = path.substr(at, end - at);
    at = end + 1;
    if (name.empty() || name == u".") continue;
    if (name == u"..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    if (name.size() >= 2 && name.back() == u'.' && name[name.size() - 2] != u'.') name.remove_suffix(1);
    names.push_back(name);
  }
  const bool endsInSeparator = IsSeparator(path.back());
  if (!endsInSeparator && !names.empty()) {
    std::u16string_view& last = names.back();
    while (!last.empty() && (last.back() == u'.' || last.back() == u' ')) last.remove_suffix(1);
    if (last.empty()) names.pop_back();
  }
  for (const std::u16string_view name : names) {
    form += u'\\';
    form += name;
  }
  // The root keeps its separator ("\\?\C:\"); a folder given with a trailing one keeps it too.
  if (names.empty() ? rest == 3 : endsInSeparator) form += u'\\';
  return form;
}

}  // namespace lecdl
