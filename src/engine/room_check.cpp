#include "engine/room_check.h"

#include <cstdio>

#include "os/disk_space.h"
#include "os/file_io.h"
#include "os/path_text.h"

namespace lecdl {

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

std::optional<Cause> NoRoomFor(const std::filesystem::path& target, std::int64_t size) {
  if (size <= 0) return std::nullopt;
  const std::int64_t held = FileSize(target);
  const std::int64_t more = size - (held < 0 ? 0 : held);
  if (more <= 0) return std::nullopt;
  const std::int64_t free = FreeBytesAt(FolderOf(target));
  if (free < 0 || more <= free) return std::nullopt;
  return Cause(CauseCode::NoRoom, {SizeText(size), SizeText(free)});
}

std::string SizeText(std::int64_t bytes) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
  auto value = static_cast<double>(bytes < 0 ? 0 : bytes);
  size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // Whole units once there are ten of them: "931 GB", "12 GB", but "1.5 GB".
  std::snprintf(text, sizeof text, unit == 0 || value >= 10 ? "%.0f %s" : "%.1f %s", value, kUnits[unit]);
  return text;
}

Cause ControlFileFailure(const std::filesystem::path& target) {
  if (!IsFolder(FolderOf(target))) {
    return Cause(CauseCode::ControlFolderMissing, {PathUtf8(FolderOf(target))});
  }
  return CauseCode::CannotWriteControl;
}

}  // namespace lecdl
