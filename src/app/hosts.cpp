#include "app/hosts.h"
#include "os/program_place.h"
#include "text/encoding.h"
#include "text/text.h"

#include <system_error>

namespace lecdl {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "" or a port from 1 to 65535.
bool UsablePort(std::string_view port) {
  if (!AllDigits(port) || port.size() > 5) return false;
  const int number = std::stoi(std::string(port));
  return number >= 1 && number <= 65535;
}

}  // namespace

std::optional<std::string> HostOfSetting(std::string_view value) {
  static constexpr std::string_view kScheme = "http://";
  if (value.size() >= kScheme.size() && LowerAscii(value.substr(0, kScheme.size())) == kScheme) {
    value.remove_prefix(kScheme.size());
  }
  while (!value.empty() && value.back() == '/') value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || std::string_view("/\\?#@").find(c) != std::string_view::npos) return std::nullopt;
  }
  // "[v6 address]:port" keeps the colons inside its brackets.
  const size_t close = value.rfind(']');
  const size_t colon = value.rfind(':');
  if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
    if (close == std::string_view::npos && value.find(':') != colon) return std::nullopt;
    if (!UsablePort(value.substr(colon + 1)) || colon == 0) return std::nullopt;
  }
  return std::string(value);
}

Hosts ReadHosts(const IniFile& settings, std::vector<std::string>* problems) {
  Hosts hosts;
  const std::pair<const SettingKey&, std::string*> keys[] = {
      {kSiteHostKey, &hosts.site},     {kVideoHostKey, &hosts.video},   {kStatsHostKey, &hosts.stats},
      {kStatusHostKey, &hosts.status}, {kUpdateHostKey, &hosts.update},
  };
  for (const auto& [key, target] : keys) {
    const std::string value = ReadSetting(settings, key);
    if (value.empty()) continue;
    if (const auto host = HostOfSetting(value)) {
      *target = *host;
    } else if (problems != nullptr) {
      problems->push_back("the setting " + std::string(key.key) + "=" + GbkToUtf8(value) + " of [" + key.section +
                          "] names no host; write host or host:port, as " + key.key + "=" + key.fallback);
    }
  }
  // The feedback page is a full address, used as written.
  if (std::string feedback = ReadSetting(settings, kFeedbackKey); !feedback.empty()) hosts.feedback = feedback;
  return hosts;
}

std::filesystem::path DefaultSettingsPath() {
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty()) return "ini.ini";
  return folder / "ini.ini";
}

}  // namespace lecdl
