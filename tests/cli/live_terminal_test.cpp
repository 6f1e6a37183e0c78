// lecdl on a real pseudo-terminal 60 columns wide, against the demo site: what a user sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/display_width.h"
#include "site_server.h"
#include "support/hosts_ini.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"
#include "text/char_step.h"

namespace lecdl {
namespace {

using namespace std::chrono_literals;

constexpr int kColumns = 60;

// The screen a terminal shows after the output: printing moves right (a wide character takes two
// cells), "\r" goes back to the line's start, "\n" down a line, ESC [ K clears to the line's end.
// Anything printed past the last column is counted, not wrapped: a line must never reach it.
struct Screen {
  std::vector<std::vector<std::string>> lines{1};  // one cell a column; "" behind a wide character
  size_t column = 0;
  int overflows = 0;
  int unknownEscapes = 0;

  explicit Screen(const std::string& output) {
    for (size_t at = 0; at < output.size();) {
      if (output.compare(at, 3, "\033[K") == 0) {
        if (lines.back().size() > column) lines.back().resize(column);
        at += 3;
      } else if (output[at] == '\033') {
        ++unknownEscapes;
        ++at;
      } else if (output[at] == '\r') {
        column = 0;
        ++at;
      } else if (output[at] == '\n') {
        lines.emplace_back();
        ++at;
      } else {
        const size_t length = Utf8CharLength(output, at);
        Put(output.substr(at, length));
        at += length;
      }
    }
  }

  void Put(const std::string& character) {
    const int width = DisplayWidth(character);
    if (column + static_cast<size_t>(width) > kColumns) {
      ++overflows;
      return;
    }
    auto& line = lines.back();
    if (line.size() < column + static_cast<size_t>(width)) line.resize(column + static_cast<size_t>(width));
    line[column] = character;
    if (width == 2) line[column + 1] = "";
    column += static_cast<size_t>(width);
  }

  // The lines as shown, without trailing blanks and without the empty last line.
  std::vector<std::string> Text() const {
    std::vector<std::string> text;
    for (const auto& cells : lines) {
      std::string line;
      for (const std::string& cell : cells) line += cell.empty() ? std::string() : cell;
      text.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    while (!text.empty() && text.back().empty()) text.pop_back();
    return text;
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class LiveTerminal : public testing::Test {
 protected:
  void SetUp() override {
    site_.Site().SetFault("*", *demo::ParseFaultSpec("slow:262144", nullptr));
    test::WriteAll(dir_ / "ini.ini", test::HostsIni(site_.HostPort()));
  }

  test::PtyRun Lecdl(std::vector<std::string> args, const std::function<std::string(const std::string&)>& typed) {
    args.insert(args.begin(), {LECDL_BIN_DIR "/lecdl", "--config", (dir_ / "ini.ini").string()});
    return test::RunOnTerminal(args, kColumns, typed, 120s);
  }
  static std::string Nothing(const std::string&) { return {}; }

  static demo::SiteOptions AnyPort() {
    demo::SiteOptions options;
    options.port = 0;
    return options;
  }

  demo::SiteServer site_{AnyPort()};
  test::TempDir dir_;
};

// Series 400045678 holds a title of 244 characters, and one with control characters (a tab, a
// line feed) in it; their files arrive at 256 KB/s, slow enough for the live line to show.
TEST_F(LiveTerminal, LongTitlesStayWithinTheWidthAndLeaveOneLineEach) {
  const test::PtyRun run = Lecdl({"download", "400045678", "--only", "8,14", "-o", (dir_ / "save").string()}, Nothing);
  ASSERT_EQ(run.status, 0) << run.output;
  const Screen screen(run.output);
  EXPECT_EQ(screen.overflows, 0) << run.output;
  EXPECT_EQ(screen.unknownEscapes, 0);
  // The live line showed the long title's download, cut in the middle.
  EXPECT_NE(run.output.find("\r[2/2] 超长标题很长"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("…", run.output.find("\r[2/2] 超长标题很长")), std::string::npos);
  EXPECT_NE(run.output.find(" left"), std::string::npos);  // the transfer's figures
  const std::vector<std::string> shown = screen.Text();
  // Nothing of the live line is left: every line on the screen is one that was meant to stay.
  for (const std::string& line : shown) EXPECT_EQ(line.find('%'), std::string::npos) << Joined(shown);
  ASSERT_GE(shown.size(), 3u) << Joined(shown);
  EXPECT_NE(Joined(shown).find("[1/2] 控制 字符 与 制表 换行  done\n"), std::string::npos) << Joined(shown);
  const auto longRow = std::find_if(shown.begin(), shown.end(),
                                    [](const std::string& line) { return line.rfind("[2/2] 超长标题很长", 0) == 0; });
  ASSERT_NE(longRow, shown.end()) << Joined(shown);
  EXPECT_NE(longRow->find("…"), std::string::npos);
  EXPECT_TRUE(longRow->ends_with("很长  done")) << *longRow;
  EXPECT_NE(Joined(shown).find("2 saved; files in"), std::string::npos) << Joined(shown);
}

// --help wraps to the terminal it is shown on, in either language, by display width.
TEST_F(LiveTerminal, HelpFitsTheTerminal) {
  for (const char* lang : {"LANG=C.UTF-8", "LANG=zh_CN.UTF-8"}) {
    const test::PtyRun run = test::RunOnTerminal(
        {"/usr/bin/env", "-u", "COLUMNS", "-u", "LC_ALL", "-u", "LANGUAGE", lang, LECDL_BIN_DIR "/lecdl", "download", "--help"},
        kColumns, Nothing, 60s);
    ASSERT_EQ(run.status, 0) << run.output;
    const Screen screen(run.output);
    EXPECT_EQ(screen.overflows, 0) << lang << "\n" << run.output;
    EXPECT_NE(run.output.find("--limit-rate RATE"), std::string::npos) << run.output;
    // The terminal's width is used, not 80 (the text column would then sit further right).
    size_t widest = 0;
    for (const std::string& line : screen.Text()) widest = std::max(widest, static_cast<size_t>(DisplayWidth(line)));
    EXPECT_GT(widest, kColumns - 10) << run.output;
  }
}

TEST_F(LiveTerminal, CtrlCClosesTheLiveLineAndSaysHowToResume) {
  site_.Site().SetFault("*", *demo::ParseFaultSpec("slow:65536", nullptr));
  bool typed = false;
  const test::PtyRun run =
      Lecdl({"download", "400045678", "--only", "14", "-o", (dir_ / "save").string()}, [&](const std::string& seen) {
        // Ctrl-C once the live line shows the transfer's figures.
        if (typed || seen.find(" left") == std::string::npos) return std::string();
        typed = true;
        return std::string("\x03");
      });
  ASSERT_TRUE(typed) << run.output;
  EXPECT_EQ(run.status, 130) << run.output;
  ASSERT_FALSE(run.output.empty());
  EXPECT_EQ(run.output.back(), '\n') << run.output;
  const Screen screen(run.output);
  EXPECT_EQ(screen.overflows, 0) << run.output;
  const std::vector<std::string> shown = screen.Text();
  for (const std::string& line : shown) EXPECT_EQ(line.find('%'), std::string::npos) << Joined(shown);
  // The summary is the last thing said (wrapped at the width, as the terminal would show it).
  std::string said = Joined(shown);
  said.erase(std::remove(said.begin(), said.end(), '\n'), said.end());
  EXPECT_TRUE(said.ends_with("nothing saved; interrupted; run the same command again to resume")) << Joined(shown);
}

TEST_F(LiveTerminal, VerboseRequestLinesStartLinesOfTheirOwn) {
  // Several connections: requests and answers are written from the transfer's threads while the
  // live line shows.
  const test::PtyRun run = Lecdl({"-v", "download", "400045678", "--only", "8,14", "--connections", "4", "-o",
                                  (dir_ / "save").string()},
                                 Nothing);
  ASSERT_EQ(run.status, 0) << run.output;
  const Screen screen(run.output);
  EXPECT_EQ(screen.overflows, 0) << run.output;
  const std::vector<std::string> shown = screen.Text();
  int requests = 0;
  for (const std::string& line : shown) {
    EXPECT_EQ(line.find('%'), std::string::npos) << "a piece of the live line:\n" << Joined(shown);
    const size_t sent = line.find("> GET ");
    const size_t answered = line.find("< 200 GET ");
    if (sent != std::string::npos) EXPECT_EQ(sent, 0u) << line;
    if (answered != std::string::npos) EXPECT_EQ(answered, 0u) << line;
    requests += sent != std::string::npos ? 1 : 0;
  }
  EXPECT_GE(requests, 4) << Joined(shown);
}

TEST_F(LiveTerminal, QuietShowsOnlyTheSummary) {
  const test::PtyRun run =
      Lecdl({"-q", "download", "400045678", "--only", "1", "-o", (dir_ / "save").string()}, Nothing);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("\033"), std::string::npos) << run.output;  // no live line drawn
  const std::vector<std::string> shown = Screen(run.output).Text();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().rfind("1 saved; files in ", 0), 0u) << Joined(shown);
}

}  // namespace
}  // namespace lecdl
