#include "app/update_source.h"

#include "net/stats_fetch.h"
#include "text/text.h"

namespace lecdl {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "HTTP/1.1 204 ..." -> true for every 2xx status line.
bool IsSuccess(std::string_view rawHeaders) {
  const auto space = rawHeaders.find(' ');
  if (!rawHeaders.starts_with("HTTP/") || space == std::string_view::npos) return false;
  return rawHeaders.substr(space + 1, 1) == "2";
}

}  // namespace

bool IsWebPageAddress(std::string_view page) {
  for (const char c : page) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  const std::string lower = LowerAscii(page.substr(0, 8));
  size_t rest = 0;
  if (lower.starts_with("http://")) {
    rest = 7;
  } else if (lower.starts_with("https://")) {
    rest = 8;
  } else {
    return false;
  }
  // A host must follow: "http:///x" or "http://\\server" names none.
  return rest < page.size() && page[rest] != '/' && page[rest] != '\\';
}

UpdateInfo ParseUpdateInfo(std::string_view text) {
  UpdateInfo info;
  bool seenVersion = false, seenMandatory = false, seenPage = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    at = next;
    if (line.empty()) {
      info.notes = std::string(text.substr(at));
      break;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name = LowerAscii(TrimBlanks(line.substr(0, eq)));
    const std::string_view value = TrimBlanks(line.substr(eq + 1));
    auto take = [&](bool& seen, std::string& target) {
      if (!seen) target = std::string(value);
      seen = true;
    };
    if (name == "version") take(seenVersion, info.newestVersion);
    if (name == "mandatory") take(seenMandatory, info.mandatory);
    if (name == "page") take(seenPage, info.page);
  }
  return info;
}

UpdateInfo FetchUpdateInfo(const Hosts& hosts, const CancelToken* cancel) {
  StatsRequest request;
  request.address = "http://" + hosts.update + std::string(kUpdatePath);
  request.wantHeaders = true;
  request.cancel = cancel;
  const StatsResponse response = StatsFetch(request);
  // A cancelled request may have stopped mid-body: half an answer is no answer.
  if (IsCancelled(cancel) || !IsSuccess(response.rawHeaders)) return {};
  return ParseUpdateInfo(response.body);
}

}  // namespace lecdl
