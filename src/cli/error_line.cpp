#include "cli/error_line.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace lecdl {

namespace {

struct LiveLineState {
  std::mutex mutex;
  const std::ostream* drawnOn = nullptr;  // the stream whose live line is drawn, if any
  int width = 0;                           // its display width
  std::function<int()> columns;            // the terminal's width, asked when it is erased
  EraseBy erase = EraseBy::Escapes;
};

LiveLineState& State() {
  static LiveLineState state;
  return state;
}

// With the lock held: takes the live line of `err` away, and every row it wrapped onto.
void Erase(LiveLineState& state, std::ostream& err) {
  if (state.drawnOn != &err) return;
  const int now = state.columns ? std::max(state.columns(), 1) : state.width;
  if (state.erase == EraseBy::Spaces) {
    // Short of the last column: a character written there moves the cursor to the next row.
    err << '\r' << std::string(static_cast<size_t>(std::max(std::min(state.width, now - 1), 0)), ' ') << '\r';
    state.drawnOn = nullptr;
    return;
  }
  // The line fitted the terminal when drawn; made narrower, the terminal reflows it onto more rows.
  const int rows = state.width > now ? (state.width + now - 1) / now : 1;
  err << '\r';
  if (rows > 1) err << "\033[" << rows - 1 << 'A';
  err << (rows > 1 ? "\033[J" : "\033[K");
  state.drawnOn = nullptr;
}

}  // namespace

void DrawLiveLine(std::ostream& err, const std::string& line, int lineWidth, std::function<int()> terminalColumns,
                  EraseBy erase) {
  LiveLineState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  if (erase == EraseBy::Spaces) {
    // The new line over the old one, and spaces over what the old one had beyond it: no blank
    // moment between the two.
    const int before = state.drawnOn == &err ? state.width : 0;
    const int room = terminalColumns ? terminalColumns() - 1 : before;  // short of the last column, as below
    err << '\r' << line << std::string(static_cast<size_t>(std::max(std::min(before, room) - lineWidth, 0)), ' ')
        << std::flush;
  } else {
    if (state.drawnOn == &err) {
      Erase(state, err);
    } else {
      err << '\r';
    }
    err << line << "\033[K" << std::flush;
  }
  state.drawnOn = &err;
  state.width = lineWidth;  // the spaces after it are blank already
  state.columns = std::move(terminalColumns);
  state.erase = erase;
}

void EraseLiveLine(std::ostream& err) {
  LiveLineState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  if (state.drawnOn != &err) return;
  Erase(state, err);
  err << std::flush;
}

void WriteErrorText(std::ostream& err, const std::string& text) {
  LiveLineState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  Erase(state, err);
  err << text << std::flush;
}

}  // namespace lecdl
