#pragma once

// Qt's own diagnostics (warnings about the screen's scale, fonts, styles) in a window program.

namespace lecdl {

// Qt's debug, info and warning messages go nowhere: a window program has no place a user reads
// them, and under some systems Qt's default puts them where one does. QT_FORCE_STDERR_LOGGING=1
// in the environment keeps Qt's own handling, which then writes them to standard error. Critical
// and fatal messages keep Qt's handling always.
void QuietQtMessages();

}  // namespace lecdl
