#include "app/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/connections.h"
#include "app/hosts.h"
#include "os/path_text.h"
#include "app/settings_place.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

TEST(IniFile, ReadsValuesIgnoringNameCaseAndTheBlanksAroundThem) {
  // Spaces and tabs that a hand edit leaves around a value are no part of it.
  const IniFile ini("; comment\r\n[PZXM]\r\nLJ = D:\\\xCA\xD3\xC6\xB5 \t \r\nLJ1=\t/a b\t\n[other]\r\nLJ=x\r\n");
  EXPECT_EQ(ini.Value("pzxm", "lj"), "D:\\\xCA\xD3\xC6\xB5");
  EXPECT_EQ(ini.Value("PZXM", "LJ1"), "/a b");
  EXPECT_EQ(ini.Value("other", "LJ"), "x");
  EXPECT_EQ(ini.Value("PZXM", "LJ2"), std::nullopt);
  EXPECT_EQ(ini.Value("missing", "LJ"), std::nullopt);
  EXPECT_EQ(IniFile().Value("PZXM", "LJ"), std::nullopt);
}

TEST(IniFile, WritingOneKeyLeavesEveryOtherLineAsItWas) {
  struct Case {
    std::string before;
    std::string section, key, value;
    std::string after;
  };
  const Case cases[] = {
      // replace in place, CRLF and comments kept
      {"; c\r\n[PZXM]\r\nLJ=old\r\nLJ1=b\r\n\r\n[X]\r\nk=v\r\n", "PZXM", "LJ", "new",
       "; c\r\n[PZXM]\r\nLJ=new\r\nLJ1=b\r\n\r\n[X]\r\nk=v\r\n"},
      // a new key goes after the section's last entry, before its blank lines
      {"[PZXM]\r\nLJ=a\r\n\r\n[X]\r\n", "pzxm", "LJ1", "b", "[PZXM]\r\nLJ=a\r\nLJ1=b\r\n\r\n[X]\r\n"},
      // a new section is appended
      {"[X]\nk=v\n", "PZXM", "LJ", "a", "[X]\nk=v\n[PZXM]\nLJ=a\n"},
      {"[X]\nk=v", "PZXM", "LJ", "a", "[X]\nk=v\n[PZXM]\nLJ=a\n"},
      {"", "PZXM", "LJ", "a", "[PZXM]\r\nLJ=a\r\n"},
      // an empty section header gets its first key right below it
      {"[PZXM]\r\n[X]\r\n", "PZXM", "LJ", "", "[PZXM]\r\nLJ=\r\n[X]\r\n"},
  };
  for (const Case& c : cases) {
    IniFile ini(c.before);
    ASSERT_TRUE(ini.SetValue(c.section, c.key, c.value));
    EXPECT_EQ(ini.Content(), c.after) << c.before;
    EXPECT_EQ(ini.Value(c.section, c.key), c.value);
  }
}

TEST(IniFile, LineBreaksAreRefusedAndBlanksAreReadBackTrimmed) {
  const std::string before = "[PZXM]\r\nLJ=old\r\n[HOSTS]\r\nsite=a:1\r\n";
  const std::pair<const char*, const char*> refused[] = {
      {"LJ", "/d\n[HOSTS]\nsite=evil"}, {"LJ", "/d\r"}, {"LJ", "\n"}, {"L\nJ", "/d"},
  };
  for (const auto& [key, value] : refused) {
    IniFile ini(before);
    EXPECT_FALSE(ini.SetValue("PZXM", key, value)) << value;
    EXPECT_EQ(ini.Content(), before) << value;
  }
  IniFile ini(before);
  ASSERT_TRUE(ini.SetValue("PZXM", "LJ", "/d  "));
  EXPECT_EQ(ini.Content(), "[PZXM]\r\nLJ=/d  \r\n[HOSTS]\r\nsite=a:1\r\n");
  EXPECT_EQ(IniFile(ini.Content()).Value("PZXM", "LJ"), "/d");
}

TEST(IniFile, SaveAndLoadRoundTrip) {
  const auto dir = std::filesystem::temp_directory_path() / ("lecdl-ini-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "ini.ini";
  IniFile ini = IniFile::Load(path);  // missing: empty
  EXPECT_EQ(ini.Content(), "");
  ASSERT_TRUE(ini.SetValue("PZXM", "LJ", "\xD6\xD0"));
  ASSERT_TRUE(ini.Save(path));
  EXPECT_EQ(IniFile::Load(path).Value("PZXM", "LJ"), "\xD6\xD0");
  EXPECT_FALSE(std::filesystem::exists(dir / "ini.ini.tmp"));
  EXPECT_FALSE(ini.Save(dir / "no-such-folder" / "ini.ini"));
  std::filesystem::remove_all(dir);
}

TEST(IniFile, Utf8FileIsReadAsGbkTextAndWrittenBackAsUtf8) {
  const std::string chinese = "/tmp/\xE4\xB8\xAD\xE6\x96\x87\xE7\x9B\xAE\xE5\xBD\x95";  // /tmp/中文目录, UTF-8
  const std::string emoji = "/d/\xF0\x9F\x98\x80";                                    // outside GBK
  struct Case {
    const char* name;
    std::string content;
    IniEncoding encoding;
    std::string nativeValue;  // LJ as a path
  };
  const Case cases[] = {
      {"UTF-8 by hand", "# \xE6\x88\x91\n[PZXM]\nLJ=" + chinese + "\n", IniEncoding::Utf8, chinese},
      {"UTF-8 outside GBK", "[PZXM]\r\nLJ=" + emoji + "\r\n", IniEncoding::Utf8, emoji},
      {"byte-order mark before the section", "\xEF\xBB\xBF[PZXM]\nLJ=/a\n", IniEncoding::Utf8, "/a"},
      {"GBK as the original writes it", "[PZXM]\r\nLJ=" + Utf8ToGbk(chinese) + "\r\n", IniEncoding::Gbk, chinese},
      {"ASCII only", "[PZXM]\nLJ=/a\n", IniEncoding::Gbk, "/a"},
      // Not strict UTF-8: an overlong "/" and a surrogate; read as GBK, byte for byte.
      {"overlong form", "[PZXM]\nLJ=\xC0\xAF" "a\n", IniEncoding::Gbk, PathUtf8(TextPath("\xC0\xAF" "a"))},
      {"surrogate", "[PZXM]\nLJ=\xED\xA0\x80\n", IniEncoding::Gbk, PathUtf8(TextPath("\xED\xA0\x80"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile ini(c.content);
    EXPECT_EQ(ini.Encoding(), c.encoding);
    ASSERT_TRUE(ini.Value("PZXM", "LJ"));
    EXPECT_EQ(TextPath(*ini.Value("PZXM", "LJ")), Utf8Path(c.nativeValue));

    // A folder stored through the program's GBK text lands in the file's own encoding, and only
    // the LJ line changes.
    const std::string folder = "/srv/\xE8\xAF\xBE\xF0\x9F\x98\x80";  // 课 and an emoji
    ASSERT_TRUE(ini.SetValue("PZXM", "LJ", PathText(folder)));
    const std::string written =
        c.encoding == IniEncoding::Utf8 ? folder : WideToCodePage(CodePageToWide(folder), CodePageGb18030);
    std::string expected = c.content;
    const size_t at = expected.find("LJ=") + 3;
    expected.replace(at, expected.find_first_of("\r\n", at) - at, written);
    EXPECT_EQ(ini.Content(), expected);
    const IniFile reread(ini.Content());
    EXPECT_EQ(reread.Encoding(), c.encoding) << "the encoding it was read in";
    EXPECT_EQ(TextPath(*reread.Value("PZXM", "LJ")), Utf8Path(folder));
  }
}

// Sets environment variables for one scope and puts back what was there.
class Environment {
 public:
  void Set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
#if defined(_WIN32)
    _putenv_s(name, value ? value : "");  // an empty value removes the variable there
#else
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
#endif
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) Set(name.c_str(), value ? value->c_str() : nullptr);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

#if defined(_WIN32)
TEST(SettingsPlace, UserFileIsInAppData) {
  const struct {
    const char* appData;
    std::filesystem::path expected;
  } cases[] = {
      {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming\\lecdl\\ini.ini"},
      {"relative", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    Environment environment;
    environment.Set("APPDATA", c.appData);
    EXPECT_EQ(UserSettingsPath(), c.expected) << (c.appData ? c.appData : "(unset)");
  }
}
#else
TEST(SettingsPlace, UserFileFollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* configHome;
    const char* home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/lecdl/ini.ini"},
      {"relative/cfg", "/home/u", "/home/u/.config/lecdl/ini.ini"},  // a relative one is ignored
      {"", "/home/u", "/home/u/.config/lecdl/ini.ini"},
      {nullptr, "/home/u", "/home/u/.config/lecdl/ini.ini"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configHome ? c.configHome : "(unset)");
    Environment environment;
    environment.Set("XDG_CONFIG_HOME", c.configHome);
    environment.Set("HOME", c.home);
    EXPECT_EQ(UserSettingsPath(), c.expected);
  }
}

TEST(SettingsPlace, WindowDataFolderFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* dataHome;
    const char* home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/lecdl"},
      {"relative/data", "/home/u", "/home/u/.local/share/lecdl"},  // a relative one is ignored
      {nullptr, "/home/u", "/home/u/.local/share/lecdl"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
    Environment environment;
    environment.Set("XDG_DATA_HOME", c.dataHome);
    environment.Set("HOME", c.home);
    EXPECT_EQ(UserDataFolder(), c.expected);
  }
}
#endif

TEST(SettingsPlace, NamedFileThenPortableThenUser) {
  const auto dir = std::filesystem::temp_directory_path() / ("lecdl-place-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto portable = dir / "ini.ini";
  const auto user = dir / "user" / "ini.ini";

  EXPECT_EQ(PortableOrUserSettings(portable, user), user) << "no file beside the program";
  EXPECT_EQ(PortableOrUserSettings(portable, ""), portable) << "no user place: beside the program, as before";
#if !defined(_WIN32)  // Windows: making a symlink needs a privilege that a user lacks
  std::filesystem::create_symlink(dir / "elsewhere.ini", portable);
  EXPECT_EQ(PortableOrUserSettings(portable, user), portable) << "a dangling symlink is still a portable choice";
  std::filesystem::remove(portable);
#endif
  std::ofstream(portable) << "[PZXM]\n";
  EXPECT_EQ(PortableOrUserSettings(portable, user), portable);

  std::string error;
  EXPECT_EQ(ChooseSettingsPath(portable.string(), error), portable);
  EXPECT_EQ(ChooseSettingsPath((dir / "missing.ini").string(), error), std::nullopt);
  EXPECT_NE(error.find("missing.ini"), std::string::npos);
  error.clear();
  EXPECT_EQ(ChooseSettingsPath(std::string(), error), std::nullopt) << "an empty name names no file";
  error.clear();
  EXPECT_EQ(ChooseSettingsPath(dir.string(), error), std::nullopt) << "a folder is no settings file";
  EXPECT_NE(error.find("a folder"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// Without --config the program's folder is the place only when ini.ini is there, however
// writable that folder is (a copy unpacked on Windows too): else the user's file, not yet made.
TEST(SettingsPlace, BesideTheProgramOnlyWhenTheFileIsThere) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(DefaultSettingsPath(), error))) {
    GTEST_SKIP() << "an ini.ini stands beside the test program";
  }
  const auto user = std::filesystem::temp_directory_path() / ("lecdl-user-" + std::to_string(::getpid()));
  Environment environment;
#if defined(_WIN32)
  environment.Set("APPDATA", user.string().c_str());
#else
  environment.Set("XDG_CONFIG_HOME", user.c_str());
#endif
  std::string problem;
  const auto choice = ChooseSettings(std::nullopt, problem);
  ASSERT_TRUE(choice) << problem;
  EXPECT_EQ(choice->source, SettingsSource::User);
  EXPECT_EQ(choice->path, user / "lecdl" / "ini.ini");
  EXPECT_FALSE(std::filesystem::exists(user)) << "choosing makes nothing";
}

TEST(IniFile, AFileThatIsNeitherUtf8NorGbkIsReportedAndNeverWritten) {
  const std::string utf16 = std::string("\xFF\xFE[\0P\0Z\0X\0M\0]\0\r\0\n\0L\0J\0=\0/\0d\0", 28);
  struct Case {
    std::string content;
    std::string problem;
  };
  const Case cases[] = {
      {utf16, "UTF-16 text"},
      {"\xFE\xFF" + utf16.substr(2), "UTF-16 text"},
      {std::string("\xFF\xFE\0\0[\0\0\0", 8), "UTF-32 text"},
      {std::string("[PZXM]\nLJ=/d\0\n", 14), "text with NUL bytes"},
      {"[PZXM]\nLJ=/d\n", ""},
      {"\xEF\xBB\xBF[PZXM]\nLJ=/d\n", ""},
      {"", ""},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("lecdl-ini-text-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "ini.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem.empty() ? "readable" : c.problem);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    const IniFile ini = IniFile::Load(path);
    EXPECT_EQ(ini.TextProblem(), c.problem);
    const std::string message = UnreadableSettingsMessage(path, ini);
    std::string cause;
    const auto forUpdate = IniFile::LoadForUpdate(path, cause);
    if (c.problem.empty()) {
      EXPECT_EQ(message, "");
      EXPECT_TRUE(forUpdate.has_value());
      continue;
    }
    EXPECT_EQ(message, "the settings file " + PathUtf8(path) + " is " + c.problem +
                           ", not UTF-8 or GBK; its settings are not read");
    EXPECT_EQ(ini.Value("PZXM", "LJ"), std::nullopt);
    EXPECT_FALSE(forUpdate.has_value()) << "a write would mix encodings in the file";
    EXPECT_EQ(cause, message);
  }
  std::filesystem::remove_all(dir);
}

TEST(Hosts, ASchemeOrATrailingSlashIsReadAsTheHostAndAnythingElseRefused) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"127.0.0.1:8765", "127.0.0.1:8765"},
      {"http://127.0.0.1:8765", "127.0.0.1:8765"},
      {"HTTP://example.org/", "example.org"},
      {"example.org:80//", "example.org:80"},
      {"[::1]:8765", "[::1]:8765"},
      {"https://example.org", std::nullopt},  // the programs speak plain HTTP to these hosts
      {"ftp://example.org", std::nullopt},
      {"http://http://127.0.0.1", std::nullopt},
      {"example.org/serie", std::nullopt},
      {"example.org:http", std::nullopt},
      {"example.org:0", std::nullopt},
      {"example.org:65536", std::nullopt},
      {"a:1:2", std::nullopt},
      {":8765", std::nullopt},
      {"exa mple.org", std::nullopt},
      {"user@example.org", std::nullopt},
      {"example.org?x", std::nullopt},
      {"http://", std::nullopt},
  };
  for (const auto& [value, host] : cases) EXPECT_EQ(HostOfSetting(value), host) << value;

  std::vector<std::string> problems;
  const Hosts hosts = ReadHosts(
      IniFile("[HOSTS]\nsite=http://127.0.0.1:8765/\nvideo=https://v.example\nstats=s:81/\nupdate=\thttp://u:9\t\n"),
      &problems);
  EXPECT_EQ(hosts.site, "127.0.0.1:8765");
  EXPECT_EQ(hosts.video, "127.0.0.1:8765");  // refused: the default stands, and it is said
  EXPECT_EQ(hosts.stats, "s:81");
  EXPECT_EQ(hosts.update, "u:9");
  EXPECT_EQ(problems, std::vector<std::string>{"the setting video=https://v.example of [HOSTS] names no host; write "
                                               "host or host:port, as video=127.0.0.1:8765"});
}

TEST(Hosts, DefaultsAndOverrides) {
  const Hosts defaults = ReadHosts(IniFile());
  EXPECT_EQ(defaults.site, "127.0.0.1:8765");
  EXPECT_EQ(defaults.feedback, "http://127.0.0.1:8765/feedback");
  const Hosts hosts = ReadHosts(IniFile("[HOSTS]\nsite=example.org \nvideo=  \nstats=s:81\n"));
  EXPECT_EQ(hosts.site, "example.org");
  EXPECT_EQ(hosts.video, "127.0.0.1:8765");  // an empty value keeps the default
  EXPECT_EQ(hosts.stats, "s:81");
}

TEST(Connections, OneUnlessTheSettingNamesAUsableCount) {
  const std::pair<const char*, int> cases[] = {
      {"", 1},
      {"[DOWNLOAD]\nconnections=4\n", 4},
      {"[DOWNLOAD]\nconnections= 16 \n", 16},
      {"[DOWNLOAD]\nconnections=17\n", 1},
      {"[DOWNLOAD]\nconnections=0\n", 1},
      {"[DOWNLOAD]\nconnections=-2\n", 1},
      {"[DOWNLOAD]\nconnections=4x\n", 1},
      {"[DOWNLOAD]\nconnections=\n", 1},
      {"[OTHER]\nconnections=4\n", 1},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadConnections(IniFile(text)), expected) << text;
}

}  // namespace
}  // namespace lecdl
