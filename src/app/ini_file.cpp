#include "app/ini_file.h"

#include "app/file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace lecdl {

namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "[name]" gives name; any other line gives nullopt.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// A value starts after the blanks that follow "="; its own trailing blanks are part of it (a
// folder name may end in a space).
std::string_view ValueText(std::string_view afterEquals) {
  const auto first = afterEquals.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : afterEquals.substr(first);
}

bool IsKeyLine(std::string_view line, std::string_view key, std::string_view* value) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos || SectionName(line)) return false;
  if (!SameName(Trim(line.substr(0, eq)), key)) return false;
  if (value != nullptr) *value = ValueText(line.substr(eq + 1));
  return true;
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

IniFile::IniFile(std::string content) : content_(std::move(content)) {}

namespace {

// Only a regular file has lines to keep; anything else there (a device, a pipe) reads as empty
// rather than blocking or never ending.
bool IsRegularOrMissing(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

}  // namespace

IniFile IniFile::Load(const std::filesystem::path& path) {
  std::string cause;
  return LoadForUpdate(path, cause).value_or(IniFile());
}

std::optional<IniFile> IniFile::LoadForUpdate(const std::filesystem::path& path, std::string& cause) {
  if (!IsRegularOrMissing(path)) return IniFile();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    std::error_code missing;
    if (!std::filesystem::exists(path, missing) && !missing) return IniFile();
    cause = path.string() + ": " + std::strerror(error != 0 ? error : EIO);
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) {
    cause = path.string() + ": " + std::strerror(EIO);
    return std::nullopt;
  }
  return IniFile(bytes.str());
}

WriteResult IniFile::Save(const std::filesystem::path& path) const { return RewriteFileInPlace(path, content_); }

std::vector<IniFile::Line> IniFile::Lines() const {
  std::vector<Line> lines;
  size_t begin = 0;
  while (begin < content_.size()) {
    size_t end = content_.find('\n', begin);
    if (end == std::string::npos) end = content_.size();
    const size_t textEnd = (end > begin && content_[end - 1] == '\r') ? end - 1 : end;
    lines.push_back({begin, textEnd});
    begin = end + 1;
  }
  return lines;
}

std::string IniFile::LineEnd() const {
  const auto lf = content_.find('\n');
  return (lf == std::string::npos || (lf > 0 && content_[lf - 1] == '\r')) ? "\r\n" : "\n";
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (const Line& line : Lines()) {
    const std::string_view text(content_.data() + line.begin, line.end - line.begin);
    if (const auto name = SectionName(text)) {
      inSection = SameName(*name, section);
      continue;
    }
    std::string_view value;
    if (inSection && IsKeyLine(text, key, &value)) return std::string(value);
  }
  return std::nullopt;
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would end the entry early and start lines of its own (even new sections).
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) return false;
  const std::string newline = LineEnd();
  const std::string entry = std::string(key) + "=" + std::string(value);
  bool inSection = false;
  std::optional<size_t> insertAt;  // after the last non-blank line of the section
  for (const Line& line : Lines()) {
    const std::string_view text(content_.data() + line.begin, line.end - line.begin);
    if (const auto name = SectionName(text)) {
      if (inSection) break;
      inSection = SameName(*name, section);
      if (inSection) insertAt = line.end;
      continue;
    }
    if (!inSection) continue;
    if (IsKeyLine(text, key, nullptr)) {
      content_.replace(line.begin, line.end - line.begin, entry);
      return true;
    }
    if (!Trim(text).empty()) insertAt = line.end;
  }
  if (insertAt) {
    content_.insert(*insertAt, newline + entry);
    return true;
  }
  if (!content_.empty() && content_.back() != '\n') content_ += newline;
  content_ += "[" + std::string(section) + "]" + newline + entry + newline;
  return true;
}

}  // namespace lecdl
