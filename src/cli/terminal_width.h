#pragma once

// The width of the terminal a stream writes to, in columns.

namespace lecdl {

// Columns of the terminal on `fd`, read with TIOCGWINSZ; 80 when it does not say. The first call
// installs a SIGWINCH handler that only marks the width stale; the next call reads it again.
int TerminalColumns(int fd);

}  // namespace lecdl
