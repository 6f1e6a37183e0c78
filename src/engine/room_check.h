#pragma once

// Whether the volume of a target has room for what a server says the file holds, asked before
// the file is sized: a claim beyond the free space fails the download before a byte is written.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "text/cause.h"

namespace lecdl {

// The reason a file of `size` bytes cannot be held at `target` (which may hold part of it
// already); none when it can, or when the system cannot say how much room there is.
std::optional<Cause> NoRoomFor(const std::filesystem::path& target, std::int64_t size);

// "931 GB", "12.5 MB": bytes in units of 1024, for messages.
std::string SizeText(std::int64_t bytes);

// Why the control file beside `target` could not be written, in words.
Cause ControlFileFailure(const std::filesystem::path& target);

}  // namespace lecdl
