#include "cli/live_line.h"

#include <algorithm>
#include <vector>

#include "cli/display_width.h"
#include "cli/live_figures.h"
#include "cli/translate.h"

namespace lecdl {

namespace {

// Columns a cut title keeps before the figures start to go.
constexpr int kShortestTitle = 10;

struct Figure {
  int keep;  // figures with the lowest keep go first
  std::string text;
};

// The speed and the time left keep their width while a transfer runs ("--" before they are
// known), so the figures after them do not jump from one refresh to the next.
constexpr int kSpeedWidth = 10;     // "999.9 MB/s"
constexpr int kTimeLeftWidth = 7;   // "1:23:45", "--:--"

std::string PadLeft(const std::string& text, int width) {
  return std::string(static_cast<size_t>(std::max(width - DisplayWidth(text), 0)), ' ') + text;
}

// The figures in reading order: percentage, sizes, speed, time left. The speed goes first where
// the line is short of room, then the time left; the sizes stay while anything but the
// percentage does.
std::vector<Figure> Figures(const LiveStatus& status) {
  std::vector<Figure> figures;
  if (!status.transfer) return figures;
  if (std::string percent = PercentText(status.received, status.total); !percent.empty()) {
    figures.push_back({3, std::move(percent)});
  }
  if (status.sizes) figures.push_back({2, SizePairText(status.received, status.total)});
  figures.push_back({0, PadLeft(status.bytesPerSecond > 0 ? HumanBytes(status.bytesPerSecond) + "/s" : "--", kSpeedWidth)});
  figures.push_back({1, PadLeft(status.secondsLeft ? DurationText(*status.secondsLeft) : "--:--", kTimeLeftWidth) + " " + Tr("left")});
  return figures;
}

std::string Tail(const std::vector<Figure>& figures, int dropped) {
  std::string tail;
  for (const Figure& figure : figures) {
    if (figure.keep >= dropped) tail += "  " + figure.text;
  }
  return tail;
}

}  // namespace

std::string LiveLineText(const LiveStatus& status, int columns) {
  const std::string head =
      status.count > 0 ? "[" + std::to_string(status.position) + "/" + std::to_string(status.count) + "] " : "";
  const std::string title = OneLine(status.title);
  const int titleNeeds = std::min(DisplayWidth(title), kShortestTitle);
  const std::vector<Figure> figures = Figures(status);
  std::string tail;
  // The percentage stays to the last: below a few columns for the title, the title gives way.
  for (int dropped = 0; dropped <= 3; ++dropped) {
    tail = Tail(figures, dropped);
    if (DisplayWidth(head) + titleNeeds + DisplayWidth(tail) <= columns) break;
  }
  return FitBetween(head, title, tail, columns);
}

}  // namespace lecdl
