#pragma once

// The save folder a download run writes under, made when it is missing, as the command line does.

#include "ops/form.h"

namespace lecdl {

// True when the folder named in `box` exists or was made now (said in the status line). False,
// with the user told why, when none is chosen or it cannot be made: then no row starts.
// `lookOnly` (a dry run): a missing folder is not made, and counts as ready.
bool ReadySaveFolder(FormPort& form, TextBox box, bool lookOnly = false);

}  // namespace lecdl
