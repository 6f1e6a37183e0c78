#pragma once

// A settings file in INI form that is edited in place: writing one key leaves every other line,
// comment and line end as it was. Section and key names compare ignoring ASCII letter case;
// a value is the text after "=" with the spaces and tabs around it left out.
//
// The file may be GBK (as the original program writes it) or UTF-8 (as a Linux editor does). The
// program's texts are GBK (GB18030 for characters outside GBK), so a UTF-8 file's values are
// converted on the way in and out, and the file keeps the encoding it was read in. A file that is
// valid UTF-8 and holds a byte above 0x7F (or starts with a UTF-8 byte-order mark) is UTF-8;
// anything else, an empty or ASCII-only file included, is GBK, except a file with a UTF-16 or
// UTF-32 byte-order mark or NUL bytes, which is neither and is reported (TextProblem).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_io.h"

namespace lecdl {

enum class IniEncoding { Gbk, Utf8 };

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string content);

  // A missing or unreadable file reads as an empty one.
  static IniFile Load(const std::filesystem::path& path);
  // For a read before a write: a missing file reads as an empty one, but one that exists and
  // cannot be read gives nothing (and the cause), so that a write cannot wipe its other lines.
  static std::optional<IniFile> LoadForUpdate(const std::filesystem::path& path, std::string& cause);
  // Writes the content into the file itself (see RewriteFileInPlace): a symlink, the owner and
  // the mode stay; the cause of a failure comes back.
  WriteResult Save(const std::filesystem::path& path) const;

  // The value as GBK text, whatever the file's encoding.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // `value` is GBK text; it is written in the file's encoding. False, with nothing changed, when a
  // name or the value holds CR or LF.
  [[nodiscard]] bool SetValue(std::string_view section, std::string_view key, std::string_view value);

  // "" when the file is GBK or UTF-8 text; else what it is instead ("UTF-16 text"). Such a file
  // gives no values, and LoadForUpdate refuses it, so that no write mixes encodings in it.
  const std::string& TextProblem() const { return textProblem_; }

  // The file's bytes, in its own encoding.
  const std::string& Content() const { return content_; }
  IniEncoding Encoding() const { return encoding_; }

 private:
  struct Line {
    size_t begin;  // offset of the line in content_
    size_t end;    // offset of its line end (or of the end of the content)
  };
  std::vector<Line> Lines() const;
  std::string LineEnd() const;

  std::string content_;
  IniEncoding encoding_ = IniEncoding::Gbk;
  std::string textProblem_;
};

// "" when the settings file read from `path` is GBK or UTF-8; else a message (UTF-8) that names
// the file and says that its settings are not read.
std::string UnreadableSettingsMessage(const std::filesystem::path& path, const IniFile& file);

}  // namespace lecdl
