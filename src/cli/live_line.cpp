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

// The figures in reading order: percentage, sizes, speed, time left.
std::vector<Figure> Figures(const LiveStatus& status) {
  std::vector<Figure> figures;
  if (!status.transfer) return figures;
  if (std::string percent = PercentText(status.received, status.total); !percent.empty()) {
    figures.push_back({3, std::move(percent)});
  }
  figures.push_back({0, SizePairText(status.received, status.total)});
  if (status.bytesPerSecond > 0) figures.push_back({1, HumanBytes(status.bytesPerSecond) + "/s"});
  if (status.secondsLeft) figures.push_back({2, DurationText(*status.secondsLeft) + " " + Tr("left")});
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
      status.position > 0 ? "[" + std::to_string(status.position) + "/" + std::to_string(status.count) + "] " : "";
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
