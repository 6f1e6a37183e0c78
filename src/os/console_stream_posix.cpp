#include "os/console_stream.h"

namespace lecdl {

// A POSIX terminal takes the UTF-8 bytes as they are.
ConsoleStreams::ConsoleStreams() = default;
ConsoleStreams::~ConsoleStreams() = default;

}  // namespace lecdl
