#pragma once

// The save folder a download run writes under, made when it is missing, as the command line does.

#include "ops/form.h"

namespace lecdl {

// True when the folder named in `box` exists or was made now (said in the status line). False,
// with the user told why, when none is chosen or it cannot be made: then no row starts.
bool ReadySaveFolder(FormPort& form, TextBox box);

}  // namespace lecdl
