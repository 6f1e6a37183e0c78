#include "ops/save_directories.h"
#include "app/settings_table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <iostream>
#include <set>

#include "app/ini_file.h"
#include "ops/memory_form.h"
#include "os/path_text.h"
#include "app/settings_place.h"
#include "support/devices.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace lecdl {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

TEST(Settings, ReadFillsBothBoxesAndAbsentGivesEmpty) {
  struct Case {
    std::optional<std::string> file;
    std::string episode, series;
  };
  const std::string video = "D:\\\xCA\xD3\xC6\xB5";  // D:\视频 in GBK
  const Case cases[] = {
      {std::nullopt, "", ""},
      {"[other]\r\nLJ=x\r\n", "", ""},
      {"[PZXM]\r\nLJ=" + video + "\r\n", video, ""},
      {"; c\n[pzxm]\nLJ1=C:\\\nlj=/srv/a b\n", "/srv/a b", "C:\\"},
      {"[PZXM]\r\nLJ=" + std::string(20'000, 'a') + "\r\n", std::string(kMaxSettingBytes, 'a'), ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto path = dir / "ini.ini";
    if (c.file) WriteAll(path, *c.file);
    MemoryForm form;
    form.SetText(TextBox::EpisodeDirectory, "stale");
    form.SetText(TextBox::SeriesDirectory, "stale");
    ReadSettings(form, path);
    EXPECT_EQ(form.Text(TextBox::EpisodeDirectory), c.episode) << c.file.value_or("(none)");
    EXPECT_EQ(form.Text(TextBox::SeriesDirectory), c.series) << c.file.value_or("(none)");
    EXPECT_EQ(std::filesystem::exists(path), c.file.has_value()) << "reading creates no file";
  }
}

struct Chooser {
  DirectoryChoice (*choose)(FormPort&, const std::filesystem::path&);
  TextBox box;
  const char* key;
  TextBox otherBox;
};
const Chooser kChoosers[] = {
    {&ChooseEpisodeDirectory, TextBox::EpisodeDirectory, "LJ", TextBox::SeriesDirectory},
    {&ChooseSeriesDirectory, TextBox::SeriesDirectory, "LJ1", TextBox::EpisodeDirectory},
};

TEST(Settings, ChosenFolderGoesToBoxAndKeyKeepingOtherLinesAndSurvivesReload) {
  for (const Chooser& chooser : kChoosers) {
    TempDir dir;
    const auto path = dir / "ini.ini";
    const std::string before = "; mine\r\n[PZXM]\r\nLJ=old\r\nLJ1=old1\r\n\r\n[HOSTS]\r\nsite=a:1\r\n";
    WriteAll(path, before);
    MemoryForm form;
    form.folderAnswer = "/home/u/\xE8\xA7\x86\xE9\xA2\x91";  // /home/u/视频, native UTF-8
    EXPECT_EQ(chooser.choose(form, path).kind, DirectoryChoice::Kind::Stored);

    const std::string gbk = "/home/u/\xCA\xD3\xC6\xB5";
    EXPECT_EQ(form.Text(chooser.box), gbk);
    ASSERT_EQ(form.folderPickerTitles.size(), 1u);
    EXPECT_EQ(form.folderPickerTitles[0], Utf8ToGbk("选择要保存到的文件夹"));
    IniFile expected(before);
    ASSERT_TRUE(expected.SetValue("PZXM", chooser.key, gbk));
    EXPECT_EQ(ReadAll(path), expected.Content()) << "only the one key changes";
    EXPECT_NE(ReadAll(path).find(std::string(chooser.key) + "=" + gbk + "\r\n"), std::string::npos);

    MemoryForm restarted;
    ReadSettings(restarted, path);
    EXPECT_EQ(restarted.Text(chooser.box), gbk);
    EXPECT_EQ(restarted.Text(chooser.otherBox), chooser.box == TextBox::EpisodeDirectory ? "old1" : "old");
  }
}

TEST(Settings, CancelledPickerKeepsBoxAndKey) {
  for (const Chooser& chooser : kChoosers) {
    for (const std::optional<std::string>& answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
      TempDir dir;
      const auto path = dir / "ini.ini";
      MemoryForm form;
      form.folderAnswer = "/data";
      chooser.choose(form, path);  // also creates file and section
      const std::string stored = ReadAll(path);

      form.folderAnswer = answer;
      EXPECT_EQ(chooser.choose(form, path).kind, DirectoryChoice::Kind::Cancelled);
      EXPECT_EQ(form.Text(chooser.box), "/data");
      EXPECT_EQ(ReadAll(path), stored);
      EXPECT_TRUE(form.messages.empty());
    }
  }
}

TEST(Settings, FolderOutsideGbkSurvivesBoxFileAndReload) {
  TempDir dir;
  const auto path = dir / "ini.ini";
  // "课程😀" and a Hangul syllable: the first is GBK, the others are not.
  const std::string native = (dir.Path() / "\xE8\xAF\xBE\xE7\xA8\x8B\xF0\x9F\x98\x80\xED\x95\x9C").string();
  MemoryForm form;
  form.folderAnswer = native;
  ChooseEpisodeDirectory(form, path);
  EXPECT_EQ(TextPath(form.Text(TextBox::EpisodeDirectory)), std::filesystem::path(native));
  EXPECT_EQ(form.Text(TextBox::EpisodeDirectory).find('?'), std::string::npos);

  MemoryForm restarted;
  ReadSettings(restarted, path);
  EXPECT_EQ(TextPath(restarted.Text(TextBox::EpisodeDirectory)), std::filesystem::path(native));
}

TEST(Settings, HandEditedUtf8FileFillsTheBoxAndStaysUtf8) {
  TempDir dir;
  const auto path = dir / "ini.ini";
  const std::string chinese = "/tmp/\xE4\xB8\xAD\xE6\x96\x87\xE7\x9B\xAE\xE5\xBD\x95";  // /tmp/中文目录
  const std::string before = "# \xE6\x88\x91\xE7\x9A\x84\n[PZXM]\nLJ=" + chinese + "\nLJ1=/srv/\xE8\xAF\xBE\n";
  WriteAll(path, before);
  MemoryForm form;
  ReadSettings(form, path);
  EXPECT_EQ(form.Text(TextBox::EpisodeDirectory), Utf8ToGbk(chinese)) << "held as GBK text, as a GBK file's";
  EXPECT_EQ(TextPath(form.Text(TextBox::SeriesDirectory)), std::filesystem::path("/srv/\xE8\xAF\xBE"));

  const std::string chosen = "/data/\xE6\x96\xB0\xF0\x9F\x98\x80";  // 新 and an emoji
  form.folderAnswer = chosen;
  ASSERT_EQ(ChooseEpisodeDirectory(form, path).kind, DirectoryChoice::Kind::Stored);
  std::string after = before;
  after.replace(after.find(chinese), chinese.size(), chosen);
  EXPECT_EQ(ReadAll(path), after) << "UTF-8 still, every other line as it was";
}

TEST(Settings, UserSettingsFileIsCreatedWithItsFolderOnFirstChoice) {
  TempDir dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  const auto path = UserSettingsPath();
  ASSERT_EQ(path, dir / "config" / "lecdl" / "ini.ini");

  MemoryForm form;
  ReadSettings(form, path);
  EXPECT_FALSE(std::filesystem::exists(dir / "config")) << "reading creates nothing";
  form.folderAnswer = "/data";
  EXPECT_EQ(ChooseSeriesDirectory(form, path).kind, DirectoryChoice::Kind::Stored);
  EXPECT_EQ(ReadAll(path), "[PZXM]\r\nLJ1=/data\r\n");
  EXPECT_TRUE(form.messages.empty());

  if (saved) {
    ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

// Runs `save` as an ordinary user: as root every permission check passes, and a folder that
// cannot be written would not show. The child's exit code is `save`'s answer.
int AsOrdinaryUser(const std::function<int()>& save) {
  if (::geteuid() != 0) return save();
  const pid_t child = ::fork();
  if (child == 0) {
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(dropped ? save() : 100);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST(Settings, SettingsFileIsWrittenSafely) {
  namespace fs = std::filesystem;
  using Kind = DirectoryChoice::Kind;
  const std::string before = "; mine\r\n[PZXM]\r\nLJ=old\r\nLJ1=keep  \r\n\r\n[HOSTS]\r\nsite=a:1\r\n";
  struct Case {
    const char* name;
    std::string folder;  // the picker's answer
    // Puts `before` in place; returns the file the content ends up in (a symlink's target).
    std::function<fs::path(const fs::path& dir, const std::string& before)> arrange;
    Kind kind;
    std::function<void(const fs::path& dir, const fs::path& file)> check = nullptr;
    bool ordinaryUser = false;  // run the choice without root's rights
    std::string settings = "ini.ini";  // the settings path, under the program's folder
  };
  const auto plain = [](const fs::path& dir, const std::string& content) {
    WriteAll(dir / "ini.ini", content);
    return dir / "ini.ini";
  };
  const Case cases[] = {
      {"LF starts lines of its own", "/data/a\n[HOSTS]\nsite=evil", plain, Kind::LineBreak},
      {"CR", "/data/a\rb", plain, Kind::LineBreak},
      {"trailing spaces written, read back trimmed", "/data/dir  ", plain, Kind::Stored},
      {"symlink stays a symlink", "/data",
       [](const fs::path& dir, const std::string& content) {
         fs::create_directory(dir / "real");
         WriteAll(dir / "real" / "target.ini", content);
         fs::create_symlink("real/target.ini", dir / "ini.ini");
         return dir / "real" / "target.ini";
       },
       Kind::Stored,
       [](const fs::path& dir, const fs::path&) {
         ASSERT_TRUE(fs::is_symlink(dir / "ini.ini"));
         EXPECT_EQ(fs::read_symlink(dir / "ini.ini"), fs::path("real/target.ini"));
       }},
      {"mode and owner kept", "/data",
       [](const fs::path& dir, const std::string& content) {
         WriteAll(dir / "ini.ini", content);
         ::chmod((dir / "ini.ini").c_str(), 0640);
         if (::geteuid() == 0) {
           EXPECT_EQ(::chown((dir / "ini.ini").c_str(), 65534, 65534), 0);
         }
         return dir / "ini.ini";
       },
       Kind::Stored,
       [](const fs::path&, const fs::path& file) {
         struct stat info {};
         ASSERT_EQ(::stat(file.c_str(), &info), 0);
         EXPECT_EQ(info.st_mode & 07777, 0640u);
         EXPECT_EQ(info.st_uid, ::geteuid() == 0 ? 65534u : ::geteuid());
       }},
      {"writable file in a folder that is not", "/data",
       [](const fs::path& dir, const std::string& content) {
         WriteAll(dir / "ini.ini", content);
         ::chmod((dir / "ini.ini").c_str(), 0666);
         ::chmod(dir.c_str(), 0555);
         return dir / "ini.ini";
       },
       Kind::Stored, nullptr, true},
      {"full disk reported", "/data",
       [](const fs::path& dir, const std::string&) {
         fs::create_symlink("/dev/full", dir / "ini.ini");
         return fs::path();
       },
       Kind::WriteFailed,
       [](const fs::path& dir, const fs::path&) { EXPECT_TRUE(fs::is_symlink(dir / "ini.ini")); }},
      {.name = "missing folder reported",
       .folder = "/data",
       .arrange = [](const fs::path& dir, const std::string&) { return dir / "gone" / "ini.ini"; },
       .kind = Kind::WriteFailed,
       .settings = "gone/ini.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the device, the link would dangle and the write would make a plain file in /dev.
    if (c.name == std::string("full disk reported") && !IsCharacterDevice("/dev/full")) {
      std::cout << "skip \"" << c.name << "\": /dev/full is no device here\n";
      continue;
    }
    TempDir scratch;
    const fs::path dir = scratch.Path() / "program";
    fs::create_directory(dir);
    const fs::path file = c.arrange(dir, before);
    const fs::path path = dir / c.settings;
    const auto listing = [&dir] {
      std::set<std::string> names;
      for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
      return names;
    };
    const std::set<std::string> namesBefore = listing();

    MemoryForm form;
    ReadSettings(form, path);
    form.folderAnswer = c.folder;
    DirectoryChoice choice;
    if (c.ordinaryUser) {
      const int kind = AsOrdinaryUser([&] { return static_cast<int>(ChooseEpisodeDirectory(form, path).kind); });
      ASSERT_EQ(kind, static_cast<int>(c.kind));
      ::chmod(dir.c_str(), 0755);
      choice.kind = c.kind;
    } else {
      choice = ChooseEpisodeDirectory(form, path);
      ASSERT_EQ(choice.kind, c.kind);
    }
    EXPECT_EQ(listing(), namesBefore) << "nothing is created beside the file";

    switch (c.kind) {
      case Kind::Stored: {
        IniFile expected(before);
        ASSERT_TRUE(expected.SetValue("PZXM", "LJ", c.folder));
        EXPECT_EQ(ReadAll(file), expected.Content()) << "other lines, comments, CRLF and spaces as they were";
        MemoryForm restarted;
        ReadSettings(restarted, path);
        EXPECT_EQ(restarted.Text(TextBox::EpisodeDirectory), c.folder.substr(0, c.folder.find_last_not_of(' ') + 1));
        EXPECT_EQ(restarted.Text(TextBox::SeriesDirectory), "keep");
        if (!c.ordinaryUser) {
          EXPECT_TRUE(form.messages.empty());
        }
        break;
      }
      case Kind::LineBreak:
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_EQ(form.Text(TextBox::EpisodeDirectory), "old");
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0].text, Utf8ToGbk("目录名含有换行符，无法保存！"));
        EXPECT_EQ(form.messages[0].caption, Utf8ToGbk("提示"));
        break;
      case Kind::WriteFailed:
        // The choice holds for this run; the user is told why it was not kept.
        EXPECT_EQ(form.Text(TextBox::EpisodeDirectory), c.folder);
        EXPECT_NE(choice.cause.find(path.string()), std::string::npos) << choice.cause;
        ASSERT_EQ(form.messages.size(), 1u);
        EXPECT_EQ(form.messages[0].text, SettingsNotSavedMessage(choice.cause));
        // "No space left on device", "No such file or directory": said in Chinese in the window.
        EXPECT_EQ(GbkToUtf8(form.messages[0].text).find("No "), std::string::npos) << GbkToUtf8(form.messages[0].text);
        break;
      case Kind::Cancelled:
        FAIL();
    }
    if (c.check) c.check(dir, file);
  }
}

}  // namespace
}  // namespace lecdl
