#include "cli/config_command.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "app/connections.h"
#include "app/hosts.h"
#include "app/settings_store.h"
#include "app/settings_table.h"
#include "cli/core_texts.h"
#include "cli/message_pattern.h"
#include "cli/outcome_report.h"
#include "cli/records.h"
#include "cli/translate.h"
#include "os/path_text.h"

namespace lecdl {

namespace {

const SettingKey& KeyNamed(const std::string& key) {
  for (const SettingKey* setting : {&kEpisodeDirectoryKey, &kSeriesDirectoryKey, &kConnectionsKey, &kParallelKey,
                                    &kSiteHostKey, &kVideoHostKey, &kStatsHostKey, &kStatusHostKey, &kUpdateHostKey,
                                    &kFeedbackKey}) {
    if (key == setting->key) return *setting;
  }
  return kEpisodeDirectoryKey;
}

bool IsFolderKey(const std::string& key) { return key == kEpisodeDirectoryKey.key || key == kSeriesDirectoryKey.key; }

// The value this run uses for a key that is no folder: read from the settings file in use, its
// default where it says nothing usable.
std::string UsedValue(const CommandContext& context, const std::string& key) {
  const Hosts& hosts = context.hosts;
  if (key == kConnectionsKey.key) return std::to_string(context.download.task.connections);
  if (key == kParallelKey.key) return std::to_string(context.download.parallel);
  if (key == kSiteHostKey.key) return hosts.site;
  if (key == kVideoHostKey.key) return hosts.video;
  if (key == kStatsHostKey.key) return hosts.stats;
  if (key == kStatusHostKey.key) return hosts.status;
  if (key == kUpdateHostKey.key) return hosts.update;
  return hosts.feedback;
}

// A value for a key that is no folder, as it is stored; nullopt, with the form it takes on `err`,
// when it is not one.
std::optional<std::string> CheckedValue(const CommandContext& context, const std::string& key, const std::string& value) {
  std::optional<std::string> stored;
  const char* form = nullptr;
  if (key == kConnectionsKey.key) {
    if (ParseConnections(value)) stored = value;
    form = TrMark("a whole number from 1 to 16");
  } else if (key == kParallelKey.key) {
    if (ParseParallel(value)) stored = value;
    form = TrMark("a whole number from 1 to 8");
  } else if (key == kFeedbackKey.key) {
    const bool address = (value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0) &&
                         value.find_first_of(" \t\r\n") == std::string::npos;
    if (address) stored = value;
    form = TrMark("a whole address (http://host/page)");
  } else {
    stored = HostOfSetting(value);
    form = TrMark("host or host:port, without a scheme");
  }
  if (!stored) context.err << TrFill("lecdl: %s takes %s, not %s", {key, Tr(form), value}) << '\n';
  return stored;
}

// The value this run read (GBK), as the path it names.
std::string StoredFolder(const CommandContext& context, const std::string& key) {
  const std::string& text = key == kSeriesDirectoryKey.key ? context.seriesDirectory : context.episodeDirectory;
  return text.empty() ? std::string() : PathUtf8(TextPath(text));
}

std::string SourceText(const CommandContext& context) {
  std::error_code error;
  const bool exists = std::filesystem::exists(context.settings.path, error);
  switch (context.settings.source) {
    case SettingsSource::Named:
      return Tr("named by --config");
    case SettingsSource::Portable:
      return exists ? Tr("ini.ini beside the program, which comes before the user's settings file")
                    : TrFill("ini.ini beside the program: no user's settings file has a place here (no %s)",
                             {UserSettingsVariable()});
    case SettingsSource::User:
      return exists ? Tr("the user's settings file (no ini.ini beside the program)")
                    : Tr("the user's settings file, not made yet: config set makes it");
  }
  return {};
}

// Stores a value that is no folder.
int SetValue(const CommandContext& context, const std::string& key, const std::string& value) {
  const std::optional<std::string> stored = CheckedValue(context, key, value);
  if (!stored) return kExitBadInput;
  const WriteResult written = StoreSetting(context.settings.path, KeyNamed(key), *stored);
  if (!written) {
    context.err << TrFill("cannot store %s in %s: %s", {key, PathUtf8(context.settings.path), CauseText(written.cause)})
                << '\n';
    return kExitIncomplete;
  }
  if (!context.quiet) {
    context.err << TrFill("%s = %s, stored in %s", {key, *stored, PathUtf8(context.settings.path)}) << '\n';
  }
  return kExitOk;
}

int Set(const CommandContext& context, const std::string& key, const std::string& value) {
  if (!IsFolderKey(key)) return SetValue(context, key, value);
  if (value.find_first_of("\r\n") != std::string::npos) {
    context.err << Tr("a folder name with a line break cannot be stored") << '\n';
    return kExitBadInput;
  }
  std::error_code error;
  // Stored as a whole path: a relative one would mean another folder in every other place.
  std::filesystem::path folder = std::filesystem::absolute(Utf8Path(value), error).lexically_normal();
  // "dir/" names the folder "dir".
  if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
  if (error) {
    context.err << TrFill("cannot store %s: %s", {key, CauseText(error.message())}) << '\n';
    return kExitBadInput;
  }
  if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
    context.err << TrFill("cannot store %s: %s is not a folder", {key, PathUtf8(folder)}) << '\n';
    return kExitBadInput;
  }
  const WriteResult written = StoreSetting(context.settings.path, KeyNamed(key), PathText(PathUtf8(folder)));
  if (!written) {
    context.err << TrFill("cannot store %s in %s: %s", {key, PathUtf8(context.settings.path), CauseText(written.cause)})
                << '\n';
    return kExitIncomplete;
  }
  if (!context.quiet) {
    context.err << TrFill("%s = %s, stored in %s", {key, PathUtf8(folder), PathUtf8(context.settings.path)}) << '\n';
  }
  return kExitOk;
}

int Get(const CommandContext& context, const std::string& key) {
  if (!IsFolderKey(key)) {
    context.out << RecordLine({{"value", UsedValue(context, key)}}, false);
    return kExitOk;
  }
  const std::string folder = StoredFolder(context, key);
  if (folder.empty()) {
    context.err << TrFill("%s is not set; store a folder with: lecdl config set %s DIR", {key, key}) << '\n';
    return kExitIncomplete;
  }
  context.out << RecordLine({{"value", folder}}, false);
  return kExitOk;
}

}  // namespace

int ConfigCommand(const CommandContext& context, ConfigAction action, const std::string& key, const std::string& value) {
  switch (action) {
    case ConfigAction::Set:
      return Set(context, key, value);
    case ConfigAction::Get:
      return Get(context, key);
    case ConfigAction::List:
      for (const char* name : kConfigKeys) {
        const std::string value = IsFolderKey(name) ? StoredFolder(context, name) : UsedValue(context, name);
        context.out << RecordLine({{"key", name}, {"value", value}}, false);
      }
      return kExitOk;
    case ConfigAction::Path:
      context.out << RecordLine({{"path", PathUtf8(context.settings.path)}}, false);
      if (!context.quiet) context.err << SourceText(context) << '\n';
      return kExitOk;
  }
  return kExitBadInput;
}

}  // namespace lecdl
