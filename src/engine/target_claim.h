#pragma once

// Whose a file is, as a download of one address sees it: the one decision both the episode
// downloads and `get` take before they write a byte.

#include <filesystem>
#include <string>

namespace lecdl {

enum class TargetClaim {
  Free,                   // nothing at the name, nor a control file beside it
  Ours,                   // a download of this address left it: its origin mark, or its control file
  NotOurs,                // anything else: a file of someone's, a link, a folder, another address's download
  ControlFileUnreadable,  // a control file is there but says nothing: the file is kept
};

TargetClaim ClaimOfTarget(const std::filesystem::path& target, const std::string& url);

}  // namespace lecdl
