#pragma once

// Letter case as file systems that ignore it see names: NTFS and APFS fold far more than ASCII
// (Greek, Cyrillic, full-width and Latin letters with marks, Roman numerals), so two names that
// differ only there are one file on such a volume.

#include <string>
#include <string_view>

namespace lecdl {

// The UTF-8 text with every letter that has a lower-case form in it folded; two names with one
// folded form are one name to a file system that ignores case. For comparing only.
std::u16string FoldedCase(std::string_view utf8);

}  // namespace lecdl
