#include "app/ini_file.h"

#include "os/file_io.h"
#include "text/encoding.h"
#include "os/path_text.h"

#include <algorithm>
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

// A value is the text after "=" without the spaces and tabs around it, as a hand edit leaves them
// (the profile functions of Windows read values the same way).
std::string_view ValueText(std::string_view afterEquals) {
  const auto first = afterEquals.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return afterEquals.substr(first, afterEquals.find_last_not_of(" \t") - first + 1);
}

bool IsKeyLine(std::string_view line, std::string_view key, std::string_view* value) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos || SectionName(line)) return false;
  if (!SameName(Trim(line.substr(0, eq)), key)) return false;
  if (value != nullptr) *value = ValueText(line.substr(eq + 1));
  return true;
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Strict UTF-8 (no overlong forms, surrogates or code points above U+10FFFF), so that GBK text,
// whose Chinese characters pair bytes that UTF-8 never pairs, is seldom taken for it.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

IniEncoding EncodingOf(std::string_view content) {
  if (content.starts_with(kUtf8Mark)) return IniEncoding::Utf8;
  const bool ascii = std::all_of(content.begin(), content.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return !ascii && IsUtf8(content) ? IniEncoding::Utf8 : IniEncoding::Gbk;
}

// What the text is when it is neither GBK nor UTF-8, else "". Such files are UTF-16 or UTF-32
// (a Windows editor's "Unicode"), recognised by their mark or by the NUL bytes they hold.
std::string TextProblemOf(std::string_view content) {
  if (content.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || content.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    return "UTF-32 text";
  }
  if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) return "UTF-16 text";
  if (content.find('\0') != std::string_view::npos) return "text with NUL bytes";
  return {};
}

}  // namespace

IniFile::IniFile(std::string content)
    : content_(std::move(content)), encoding_(EncodingOf(content_)), textProblem_(TextProblemOf(content_)) {}

std::string UnreadableSettingsMessage(const std::filesystem::path& path, const IniFile& file) {
  if (file.TextProblem().empty()) return {};
  return "the settings file " + PathUtf8(path) + " is " + file.TextProblem() + ", not UTF-8 or GBK; its settings are not read";
}

namespace {

// Only a regular file has lines to keep; anything else there (a device, a pipe) reads as empty
// rather than blocking or never ending.
bool IsRegularOrMissing(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

}  // namespace

namespace {

// The file's bytes; "" for a missing file or anything but a regular file; nullopt (and the
// cause) for one that exists and cannot be read.
std::optional<std::string> ReadSettingsBytes(const std::filesystem::path& path, std::string& cause) {
  if (!IsRegularOrMissing(path)) return std::string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    std::error_code missing;
    if (!std::filesystem::exists(path, missing) && !missing) return std::string();
    cause = PathUtf8(path) + ": " + std::strerror(error != 0 ? error : EIO);
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) {
    cause = PathUtf8(path) + ": " + std::strerror(EIO);
    return std::nullopt;
  }
  return bytes.str();
}

}  // namespace

IniFile IniFile::Load(const std::filesystem::path& path) {
  std::string cause;
  std::optional<std::string> bytes = ReadSettingsBytes(path, cause);
  return bytes ? IniFile(std::move(*bytes)) : IniFile();
}

std::optional<IniFile> IniFile::LoadForUpdate(const std::filesystem::path& path, std::string& cause) {
  std::optional<std::string> bytes = ReadSettingsBytes(path, cause);
  if (!bytes) return std::nullopt;
  IniFile file(std::move(*bytes));
  if (!file.TextProblem().empty()) {
    cause = UnreadableSettingsMessage(path, file);
    return std::nullopt;
  }
  return file;
}

WriteResult IniFile::Save(const std::filesystem::path& path) const { return RewriteFileInPlace(path, content_); }

std::vector<IniFile::Line> IniFile::Lines() const {
  std::vector<Line> lines;
  // A byte-order mark is no part of the first line (it would hide a section header).
  size_t begin = content_.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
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
  if (!textProblem_.empty()) return std::nullopt;
  bool inSection = false;
  for (const Line& line : Lines()) {
    const std::string_view text(content_.data() + line.begin, line.end - line.begin);
    if (const auto name = SectionName(text)) {
      inSection = SameName(*name, section);
      continue;
    }
    std::string_view value;
    if (inSection && IsKeyLine(text, key, &value)) {
      if (encoding_ == IniEncoding::Gbk) return std::string(value);
      return WideToCodePage(CodePageToWide(value, CodePageUtf8), CodePageGb18030);
    }
  }
  return std::nullopt;
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would end the entry early and start lines of its own (even new sections).
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) return false;
  const std::string newline = LineEnd();
  const std::string entry =
      std::string(key) + "=" +
      (encoding_ == IniEncoding::Gbk ? std::string(value)
                                     : WideToCodePage(CodePageToWide(value, CodePageGb18030), CodePageUtf8));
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
