#include "engine/target_claim.h"

#include "engine/control_file.h"
#include "os/file_io.h"

namespace lecdl {

TargetClaim ClaimOfTarget(const std::filesystem::path& target, const std::string& url) {
  const NameHolds atTarget = WhatIsAt(target);
  const std::filesystem::path partPath = PartPathFor(target);
  const NameHolds atPart = WhatIsAt(partPath);
  if (atTarget == NameHolds::Nothing && atPart == NameHolds::Nothing) return TargetClaim::Free;
  // A link is never followed and a folder, pipe or device is never written, whatever marks it.
  if (atTarget != NameHolds::Nothing && atTarget != NameHolds::PlainFile) return TargetClaim::NotOurs;
  if (atTarget == NameHolds::PlainFile && ReadOrigin(target) == url) return TargetClaim::Ours;
  if (atPart == NameHolds::Nothing) return TargetClaim::NotOurs;
  const auto part = ReadPartRecord(partPath);
  if (!part) return TargetClaim::ControlFileUnreadable;
  return part->url == url ? TargetClaim::Ours : TargetClaim::NotOurs;
}

}  // namespace lecdl
