#pragma once

// Every message the command line prints goes through Tr: the English text is the key, and the
// catalogue of the user's language gives the words shown.

#include <string>

namespace lecdl {

std::string Tr(const char* english);

}  // namespace lecdl
