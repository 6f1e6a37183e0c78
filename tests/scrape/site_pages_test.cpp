#include "site/site_pages.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/encoding.h"

namespace lecdl {
namespace {

std::string G(std::string_view utf8) { return Utf8ToGbk(utf8); }

TEST(SeriesIdOf, Table) {
  EXPECT_EQ(SeriesIdOf("http://h/serie_400050557.shtml"), "400050557");
  EXPECT_EQ(SeriesIdOf(" http://h/serie_12.shtml?x=serie_9.shtml "), "12");
  EXPECT_EQ(SeriesIdOf("http://h/serie_12"), "");
  EXPECT_EQ(SeriesIdOf("http://h/play_12.shtml"), "");
}

TEST(CourseTitleOf, Table) {
  EXPECT_EQ(CourseTitleOf("<title>数学-超星学术视频-名</title>"), G("数学"));  // an odd run before "</title>"
  EXPECT_EQ(CourseTitleOf("<html><title>" + std::string("\xE6\x95\xB0\xE5\xAD\xA6") + "-" +
                          "\xE8\xB6\x85\xE6\x98\x9F\xE5\xAD\xA6\xE6\x9C\xAF\xE8\xA7\x86\xE9\xA2\x91" +
                          "-x</title>"),
            G("数学"));
  EXPECT_EQ(CourseTitleOf("<title>%E6%95%B0%E5%AD%A6-%E8%B6%85%E6%98%9F%E5%AD%A6%E6%9C%AF%E8%A7%86%E9%A2%91</title>"),
            G("数学"));
  EXPECT_EQ(CourseTitleOf("<title>abc</title>"), "");  // no site suffix
  EXPECT_EQ(CourseTitleOf("no title at all"), "");
}

TEST(IsSeriesPage, TheCourseTitleOrTheEpisodeBlockMakesASeriesPage) {
  const std::string block = "<div class=\"smode clearfix\"></ul><div class=\"dmode clearfix\">";
  const std::pair<std::string, bool> cases[] = {
      {"<title>数学-超星学术视频-在线学习网</title><div class=\"empty\">本系列暂无视频。</div>", true},
      {"<title>-超星学术视频</title>", true},  // markers with an empty course title between them
      {"<title>%E6%95%B0-%E8%B6%85%E6%98%9F%E5%AD%A6%E6%9C%AF%E8%A7%86%E9%A2%91</title>", true},
      {"<title>数学_课程主页</title>" + block, true},  // an episode block without a course title
      {"选集：" + block, true},
      {"<title>统一身份认证-在线学习网</title><form class=\"login\">请先登录</form>", false},
      {"<title>404</title><p>页面不存在。</p>", false},
      {"-超星学术视频 outside the title " + block.substr(0, 28), false},  // a block that never closes
      {"<div class=\"dmode clearfix\"><div class=\"smode clearfix\">", false},  // markers out of order
      {"", false},
  };
  for (const auto& [page, series] : cases) EXPECT_EQ(IsSeriesPage(page), series) << page;
}

TEST(EpisodeLinksOf, CutsTheBlockAndMatchesLinkMarkersInAnyCase) {
  const std::string block = "<div class=\"smode clearfix\"><li><a title=\"a\" href=\"/play_1_1.shtml\" target=x>"
                            "<LI><A title=\"b\" href=\"/play_1_2.shtml\" TARGET=y><div class=\"dmode clearfix\">";
  const TextList links = EpisodeLinksOf("<li><a before target=" + block + "<li><a after target=");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0], "title=\"a\" href=\"/play_1_1.shtml\"");
  EXPECT_EQ(links[1], "title=\"b\" href=\"/play_1_2.shtml\"");
  EXPECT_TRUE(EpisodeLinksOf("<li><a x target=").empty());  // no episode block
  // The block markers themselves are case-sensitive.
  EXPECT_TRUE(EpisodeLinksOf("<DIV class=\"smode clearfix\"><li><a x target=<div class=\"dmode clearfix\">").empty());
}

TEST(EpisodeCuts, Table) {
  const std::string link = "title=\"" + G("第1讲") + "\" href=\"http://h/play_400050557_1.shtml\"";
  EXPECT_TRUE(IsEpisodeOf(link, "400050557"));
  EXPECT_FALSE(IsEpisodeOf(link, "400004700"));
  EXPECT_FALSE(IsEpisodeOf(link, "40005055"));  // the id is matched whole, not as a prefix
  EXPECT_FALSE(IsEpisodeOf(link, "400050557_1"));
  EXPECT_TRUE(IsEpisodeOf("href=\"/play_3_1.shtml\"", "3"));
  EXPECT_FALSE(IsEpisodeOf("href=\"/play_31_1.shtml\"", "3"));
  EXPECT_FALSE(IsEpisodeOf("href=\"/play_3.shtml\"", "3"));
  EXPECT_TRUE(IsEpisodeOf(link, ""));  // an empty series id lets every play link pass
  EXPECT_FALSE(IsEpisodeOf("title=\"x\" href=\"/serie_1.shtml\"", ""));
  EXPECT_EQ(PlayIdOf(link), "400050557_1");
  EXPECT_EQ(EpisodeTitleOf(link), G("第1讲"));
  EXPECT_EQ(EpisodeTitleOf("href=\"/play_1.shtml\""), "");
}

// A series page and an address page as the site writes them, in UTF-8, with `run` straight
// before every marker that the cuts look for.
std::string SeriesPageWithRuns(const std::string& run) {
  std::string page = "<html><head>" + run + "<title>数学分析-超星学术视频-" + run + "</title></head>" + run +
                     "<div class=\"smode clearfix\">" + run + "<ul>";
  for (int n = 1; n <= 3; ++n) {
    const std::string id = "7_" + std::to_string(n);
    page += run + "<li><a title=\"第" + std::to_string(n) + "讲\" href=\"/play_" + id + ".shtml\" data-name=" + run +
            "target=\"_blank\">" + run + "</a></li>";
  }
  page += run + "<li><a title=\"别的\" href=\"/play_77_1.shtml\" " + run + "TARGET=_blank>" + run + "</ul>" + run +
          "<div class=\"dmode clearfix\">" + run + "</div></html>";
  return page;
}

struct EpisodeRow {
  bool own;
  std::string playId, title;
  bool operator==(const EpisodeRow&) const = default;
};

TEST(PageCuts, OddAndEvenRunsOfChineseBeforeEveryMarkerGiveTheSameRows) {
  const std::vector<EpisodeRow> expected = {
      {true, "7_1", G("第1讲")}, {true, "7_2", G("第2讲")}, {true, "7_3", G("第3讲")}, {false, "77_1", G("别的")}};
  for (const std::string run : {"", "名", "名字", "课程名", "四个汉字"}) {
    SCOPED_TRACE("run '" + run + "'");
    const std::string page = SeriesPageWithRuns(run);
    EXPECT_EQ(CourseTitleOf(page), G("数学分析"));
    std::vector<EpisodeRow> rows;
    for (const std::string& link : EpisodeLinksOf(page)) {
      const std::string decoded = UrlDecodeUtf8(link);
      rows.push_back({IsEpisodeOf(decoded, "7"), PlayIdOf(decoded), EpisodeTitleOf(decoded)});
    }
    EXPECT_EQ(rows, expected);
    const std::string addressPage = "<p>" + run + "cn/v/7_1.flv" + run + "\"</p>";
    EXPECT_EQ(VideoAddressOf(addressPage, "v"), "http://v/v/7_1.flv" + run);
  }
}

TEST(VideoAddressOf, Table) {
  const std::string video = "v.example:81";
  EXPECT_EQ(VideoAddressOf("file: \"http://x.cn/a/b.flv\", other: \"y\"", video), "http://v.example:81/a/b.flv");
  EXPECT_EQ(VideoAddressOf("", video), "http://v.example:81/");
  EXPECT_EQ(VideoAddressOf("no video named here", video), "http://v.example:81/");
  EXPECT_EQ(SeriesAddressOf("42", "127.0.0.1:8765"), "http://127.0.0.1:8765/serie_42.shtml");
}

}  // namespace
}  // namespace lecdl
