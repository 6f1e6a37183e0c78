#pragma once

// Every setting the programs read or write, in one table: its section, key and default. The
// settings file is GBK (as the original program's) or UTF-8, and is written back in the encoding
// it was read in (ini_file.h); a value is a text in the file's own encoding.

#include <string>

#include "app/ini_file.h"

namespace lecdl {

struct SettingKey {
  const char* section;
  const char* key;
  const char* fallback;  // the value when the file, section or key is missing
};

// The two remembered save folders: episode downloads (编辑框1) and series downloads (编辑框5).
inline constexpr SettingKey kEpisodeDirectoryKey{"PZXM", "LJ", ""};
inline constexpr SettingKey kSeriesDirectoryKey{"PZXM", "LJ1", ""};
// Connections per download (1 to kMaxConnections of connections.h).
inline constexpr SettingKey kConnectionsKey{"DOWNLOAD", "connections", "1"};
// Episodes downloaded at the same time by the command line (1 to kMaxParallel of connections.h);
// the window saves one after the other whatever it says.
inline constexpr SettingKey kParallelKey{"DOWNLOAD", "parallel", "1"};
// Where the programs find the video site and the maker's servers: "host" or "host:port", no
// scheme; the feedback page is a full address.
inline constexpr SettingKey kSiteHostKey{"HOSTS", "site", "127.0.0.1:8765"};
inline constexpr SettingKey kVideoHostKey{"HOSTS", "video", "127.0.0.1:8765"};
inline constexpr SettingKey kStatsHostKey{"HOSTS", "stats", "127.0.0.1:8765"};
inline constexpr SettingKey kStatusHostKey{"HOSTS", "status", "127.0.0.1:8765"};
inline constexpr SettingKey kUpdateHostKey{"HOSTS", "update", "127.0.0.1:8765"};
inline constexpr SettingKey kFeedbackKey{"HOSTS", "feedback", "http://127.0.0.1:8765/feedback"};

// The longest value read, in bytes; a longer one is cut (a 10,240-byte buffer with its zero).
inline constexpr size_t kMaxSettingBytes = 10'239;

// The value of `key`, cut to kMaxSettingBytes; its default when it is missing.
std::string ReadSetting(const IniFile& settings, const SettingKey& key);

}  // namespace lecdl
