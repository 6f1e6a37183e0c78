#pragma once

// Folder paths as the window's texts hold them. A picked folder may hold characters outside GBK;
// its text is GB18030, which spells every GBK character with the same bytes as GBK and every
// other character with four bytes of its own, so no picked folder is lost on its way through the
// edit box and the settings file.

#include <filesystem>
#include <string>
#include <string_view>

namespace lecdl {

// A native path (UTF-8 on Linux) as text. Bytes that are no UTF-8 are replaced.
std::string PathText(std::string_view nativePath);

// The native path of such a text (and of any GBK text: GBK spells alike in GB18030).
std::filesystem::path TextPath(std::string_view text);

// A path in UTF-8, for messages and for PathText: on Linux its own bytes; on Windows its UTF-16
// converted, never through the ANSI code page (which cannot hold most names).
std::string PathUtf8(const std::filesystem::path& path);

// The path of a UTF-8 name (a name given on the command line, a variable of the environment):
// on Linux its bytes as they are, on Windows through UTF-16.
std::filesystem::path Utf8Path(std::string_view utf8);

// Whether a UTF-8 name names a file inside a folder and nothing else: not empty, not "." or "..",
// no separator (Windows: no "\\" and no ":" either, which would name a drive or a stream).
bool IsPlainFileName(std::string_view utf8);

}  // namespace lecdl
