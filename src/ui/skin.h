#pragma once

// The skin: the style sheet in "Skin/1.she" of a working directory, applied to every window of
// the program (also those made later) when the skin library beside it is ours.

#include <filesystem>

namespace lecdl {

// Applies the skin of `workDir`. False, and nothing changed, when the library is missing or not
// ours, or the skin cannot be read; start-up goes on without a skin then.
bool AttachSkin(const std::filesystem::path& workDir);

// Back to the plain look.
void DetachSkin();

}  // namespace lecdl
