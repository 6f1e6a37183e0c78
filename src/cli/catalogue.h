#pragma once

// The message catalogue behind Tr: the English text in, the catalogue's words out. With gettext
// where the C library has it; on Windows, where there is no libintl, our own reader of the same
// compiled .mo file.

#include <filesystem>

namespace lecdl {

// Opens the catalogue of `domain` for zh_CN under `localeFolder`
// (<localeFolder>/zh_CN/LC_MESSAGES/<domain>.mo). False when no catalogue can be used.
bool OpenChineseCatalogue(const std::filesystem::path& localeFolder, const char* domain);

// The catalogue's words for `english` (UTF-8), or `english` itself when it has none.
const char* CatalogueText(const char* english);

}  // namespace lecdl
