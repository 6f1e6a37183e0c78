#include "engine/control_file.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include "os/file_attribute.h"
#include "os/file_io.h"

namespace lecdl {

namespace {

constexpr std::string_view kMagic = "lecdl-part 1";
// Far beyond any record: a few lines and one per stretch still missing.
constexpr size_t kLongestPartRecord = 4 << 20;
constexpr const char* kOriginAttribute = "user.xdg.origin.url";

std::optional<std::int64_t> ParseInt(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::filesystem::path PartPathFor(const std::filesystem::path& target) {
  std::filesystem::path part = target;
  part += ".lecdl-part";
  return part;
}

std::optional<PartRecord> ReadPartRecord(const std::filesystem::path& partPath) {
  // Never through a link, and never a pipe, whose open would wait for a writer forever.
  const ReadResult read = ReadPlainFile(partPath, kLongestPartRecord);
  if (read.end != ReadResult::End::Read) return std::nullopt;
  std::istringstream in(read.bytes);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return std::nullopt;
  PartRecord record;
  bool haveUrl = false, haveTotal = false, haveDone = false;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string_view key(line.data(), eq);
    const std::string_view value(line.data() + eq + 1, line.size() - eq - 1);
    if (key == "url") {
      record.url = value;
      haveUrl = true;
    } else if (key == "total") {
      const auto n = ParseInt(value);
      if (!n) return std::nullopt;
      record.total = *n;
      haveTotal = true;
    } else if (key == "missing") {
      const size_t dash = value.find('-');
      const auto from = ParseInt(value.substr(0, dash));
      const auto to = dash == std::string_view::npos ? std::nullopt : ParseInt(value.substr(dash + 1));
      if (!from || !to || *from < 0 || *to <= *from) return std::nullopt;
      if (!record.missing.empty() && *from < record.missing.back().to) return std::nullopt;
      record.missing.push_back({*from, *to});
    } else if (key == "validator") {
      record.validator = value;
    } else if (key == "done") {
      const auto n = ParseInt(value);
      if (!n || *n < 0) return std::nullopt;
      record.done = *n;
      haveDone = true;
    }
  }
  if (!haveUrl || !haveTotal || !haveDone) return std::nullopt;
  if (!record.missing.empty() &&
      (record.missing.front().from < record.done || record.total < 0 || record.missing.back().to > record.total)) {
    return std::nullopt;
  }
  return record;
}

bool WritePartRecord(const std::filesystem::path& partPath, const PartRecord& record) {
  std::ostringstream text;
  text << kMagic << "\nurl=" << record.url << "\ntotal=" << record.total << "\ndone=" << record.done << "\n";
  for (const ByteSpan& span : record.missing) text << "missing=" << span.from << "-" << span.to << "\n";
  // A key of its own, after the others: a reader of an earlier release skips keys it does not
  // know, and resumes as it always did.
  if (!record.validator.empty() && record.validator.find_first_of("\r\n") == std::string::npos) {
    text << "validator=" << record.validator << "\n";
  }
  // Two processes may checkpoint one file: each writes through a temporary of its own.
  return WriteWholeFile(partPath, text.str()).Ok();
}

void RemovePartRecord(const std::filesystem::path& partPath) { RemoveFile(partPath); }

std::string ReadOrigin(const std::filesystem::path& file) { return ReadFileAttribute(file, kOriginAttribute); }

bool WriteOrigin(const std::filesystem::path& file, const std::string& url) {
  return WriteFileAttribute(file, kOriginAttribute, url);
}

}  // namespace lecdl
