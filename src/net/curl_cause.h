#pragma once

// What the HTTP library's result code means, as a cause of ours.

#include "text/cause.h"

namespace lecdl {

// The cause for a transfer that ended with libcurl's `code` (a CURLcode); none for CURLE_OK.
Cause CurlCause(int code);

}  // namespace lecdl
