#pragma once

// The HOSTS section of a settings file that sends the programs to one local server, the same text
// as hosts_ini of scripts/serve-local.sh writes for the end-to-end scripts.

#include <string>

namespace lecdl::test {

// Every host the programs reach (site, video, stats, status, update) at `host` ("127.0.0.1:PORT"),
// CRLF lines as a Windows editor leaves them.
inline std::string HostsIni(const std::string& host) {
  std::string text = "[HOSTS]\r\n";
  for (const char* key : {"site", "video", "stats", "status", "update"}) text += std::string(key) + "=" + host + "\r\n";
  return text;
}

}  // namespace lecdl::test
