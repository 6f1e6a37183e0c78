#pragma once

// The marker of an incomplete download: a small file beside the target naming the address, the
// full size and how many leading bytes are known to be on disk. The origin of a complete file is
// kept in an extended attribute of the file itself.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lecdl {

// A stretch [from, to) of the resource, in bytes.
struct ByteSpan {
  std::int64_t from = 0;
  std::int64_t to = 0;
  bool operator==(const ByteSpan&) const = default;
};

struct PartRecord {
  std::string url;
  std::int64_t total = -1;  // -1: the server did not say
  std::int64_t done = 0;    // leading bytes on disk
  // A download over several connections: the stretches still missing, in order, each after
  // `done`. Empty for one connection (everything after `done` is missing). Readers that know
  // nothing of them still resume correctly from `done`.
  std::vector<ByteSpan> missing;
  // What told the resource's version apart when the bytes came (a strong ETag, else
  // Last-Modified): a resume asks for the rest only of that version. "" in records of earlier
  // releases, and where the server gave none; such a record resumes without the check.
  std::string validator{};
};

std::filesystem::path PartPathFor(const std::filesystem::path& target);

std::optional<PartRecord> ReadPartRecord(const std::filesystem::path& partPath);
// Written to a temporary name of its own, flushed and renamed, so a reader sees the old or the new
// record.
bool WritePartRecord(const std::filesystem::path& partPath, const PartRecord& record);
void RemovePartRecord(const std::filesystem::path& partPath);

// The address a complete file came from; empty when none is recorded or the file system keeps
// no such attributes.
std::string ReadOrigin(const std::filesystem::path& file);
bool WriteOrigin(const std::filesystem::path& file, const std::string& url);

}  // namespace lecdl
