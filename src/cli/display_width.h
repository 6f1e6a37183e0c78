#pragma once

// Terminal columns of UTF-8 text, and cutting text to a number of columns. East Asian wide and
// fullwidth characters (CJK, kana, hangul, fullwidth forms, most emoji) take two columns,
// combining marks and zero-width characters none, everything else one. Bytes that are no UTF-8
// count one column each, as the terminal shows a replacement for each.

#include <string>
#include <string_view>
#include <vector>

namespace lecdl {

int DisplayWidth(std::string_view utf8);

// The text on one terminal line: control characters (a tab, a line feed, a carriage return, an
// escape, ...) become spaces, so a title from a page can never move the cursor.
std::string OneLine(std::string_view utf8);

// The longest start of `utf8` that fits `columns`; a wide character that would straddle the end
// is left out.
std::string CutEnd(std::string_view utf8, int columns);

// `utf8` when it fits `columns`, else its start and its end around "…", together at most
// `columns` wide.
std::string CutMiddle(std::string_view utf8, int columns);

// head + title + tail within `columns`: the title gives way first (cut in the middle); when head
// and tail alone are too wide, the whole is cut at the end.
std::string FitBetween(std::string_view head, std::string_view title, std::string_view tail, int columns);

// Every line of `utf8` broken into lines of at most `columns` (at least one character each), as
// the terminal would wrap them; ends with a line feed when `utf8` does.
std::string Wrap(std::string_view utf8, int columns);

// `utf8` as running text in lines of at most `columns`, broken between words: at a space (which
// is dropped) or between two wide characters, since Chinese text has no spaces; never before a
// closing mark (，。）) nor after an opening one (（). A word wider than `columns` is cut; a line
// feed always breaks.
std::vector<std::string> WrapWords(std::string_view utf8, int columns);

}  // namespace lecdl
