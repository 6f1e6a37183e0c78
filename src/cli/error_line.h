#pragma once

// The error stream is written from the operation's thread (the live line, finished rows,
// messages) and, with -v, from the fetch threads (each request and its answer). Every write goes
// through here, under one lock, so that a line never lands after the live line's text: the live
// line is erased first, and drawn again by the next progress.

#include <functional>
#include <ostream>
#include <string>

namespace lecdl {

// How a live line is taken away: by escape sequences (erase to the end of the line, cursor up),
// or, on a console that does not read them, by spaces written over it after a carriage return.
enum class EraseBy { Escapes, Spaces };

// Draws `line` (`lineWidth` columns wide) as the live line of `err`, no line feed, in place of
// the one drawn before. `terminalColumns` tells the terminal's width whenever asked: where the
// terminal was made narrower than the live line since it was drawn, the line wrapped, and every
// row it took is erased, not only the last (with escapes; spaces reach only the row the cursor
// is on, and a console without escapes does not wrap its lines anew).
void DrawLiveLine(std::ostream& err, const std::string& line, int lineWidth, std::function<int()> terminalColumns,
                  EraseBy erase = EraseBy::Escapes);

// Erases the live line of `err`, if one is drawn.
void EraseLiveLine(std::ostream& err);

// Writes `text` to `err` after erasing its live line.
void WriteErrorText(std::ostream& err, const std::string& text);

}  // namespace lecdl
