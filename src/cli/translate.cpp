#include "cli/translate.h"

namespace lecdl {

std::string Tr(const char* english) { return english; }

}  // namespace lecdl
