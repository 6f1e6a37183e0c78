#include "app/settings_table.h"

namespace lecdl {

std::string ReadSetting(const IniFile& settings, const SettingKey& key) {
  std::string value = settings.Value(key.section, key.key).value_or(key.fallback);
  if (value.size() > kMaxSettingBytes) value.resize(kMaxSettingBytes);
  return value;
}

}  // namespace lecdl
