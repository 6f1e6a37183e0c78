#include "series_edits.h"

#include <charconv>
#include <set>
#include <vector>

#include "hash.h"

namespace demo {
namespace {

constexpr std::int64_t kNewFileMin = 256 * 1024;
constexpr std::int64_t kNewFileSpan = 256 * 1024;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::shared_ptr<const Series> SeriesEdits::Edited(std::string_view id) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  auto it = edited_.find(id);
  return it == edited_.end() ? nullptr : it->second;
}

std::string SeriesEdits::Edit(std::string_view id, std::string_view lines) {
  const Series* original = FindSeries(id);
  if (original == nullptr) return "no series " + std::string(id);
  // Numbers the series had keep their videos even after edits that removed them for a while.
  const std::shared_ptr<const Series> before = Edited(id);
  auto series = std::make_shared<Series>(*original);
  series->episodes.clear();
  std::set<int> numbers;
  for (const std::string_view line : Lines(lines)) {
    const size_t space = line.find(' ');
    const std::string_view digits = line.substr(0, space);
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size() || number < 1) {
      return "not \"NUMBER TITLE\": " + std::string(line);
    }
    if (space == std::string_view::npos || space + 1 == line.size()) return "no title: " + std::string(line);
    if (!numbers.insert(number).second) return "number " + std::to_string(number) + " twice";
    Episode episode;
    const std::string text = std::to_string(number);
    EpisodeRef kept = before ? EpisodeNumbered(*before, text) : EpisodeRef{};
    if (kept.series == nullptr) kept = EpisodeNumbered(*original, text);
    if (kept.series != nullptr) {
      episode = kept.Get();
    } else {
      episode.size = kNewFileMin + static_cast<std::int64_t>(Fnv1a(series->id + "_" + text) % kNewFileSpan);
    }
    episode.title = std::string(line.substr(space + 1));
    episode.number = number;
    series->episodes.push_back(std::move(episode));
  }
  const std::lock_guard<std::mutex> hold(mutex_);
  edited_[std::string(id)] = std::move(series);
  return "";
}

}  // namespace demo
