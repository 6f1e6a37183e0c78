#pragma once

// The sockets of the small servers tests start: a listener on 127.0.0.1 at a free port, and a
// send that writes all or reports the peer gone.

#include <cstddef>

namespace lecdl::test {

// A listening socket (close-on-exec) on 127.0.0.1 at a port the system picks, stored in `port`.
// Throws std::runtime_error naming `who` when none can be made.
int ListenOnLoopback(int backlog, int& port, const char* who);

// Sends every byte of `data`; false when the peer has gone (no SIGPIPE).
bool SendAll(int fd, const char* data, std::size_t size);

}  // namespace lecdl::test
