#pragma once

// The start-up version check with its window: asks the update source (the window keeps serving
// its events meanwhile) and, when an update is to be shown, waits for the user's answer.

#include <filesystem>
#include <memory>

#include "app/hosts.h"
#include "ui/desktop.h"

namespace lecdl {

// The longest the check may hold the splash. Past it the request is cancelled and start-up goes
// on as if there were no update.
inline constexpr int kUpdateCheckBoundMs = 5'000;

// True when start-up goes on: no update (or no answer in time), or an update the user skipped.
bool VersionCheck(const Hosts& hosts, const std::shared_ptr<Desktop>& desktop, const std::filesystem::path& workDir);

}  // namespace lecdl
