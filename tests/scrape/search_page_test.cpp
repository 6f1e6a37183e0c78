#include "site/search_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/encoding.h"

namespace lecdl {
namespace {

std::string G(std::string_view utf8) { return Utf8ToGbk(utf8); }

// A result page as the site writes it, in UTF-8, with `run` straight before every marker. The
// second result carries a titled badge link before its course link.
std::string ResultPage(const std::string& run) {
  return "<html>" + run + "<div class=\"comVideoList\"><ul>" + run +
         "<li><div class=\"score\"></div><a title=\"专题\" href=\"/topic_1.shtml\">" + run + "</a></li>" +
         "<li><div class=\"score\">8.1</div><a title=\"线性代数\" href=\"serie_11.shtml\">" + run + "</a>" +
         "<p>主讲人：<a title=\"王一\" href=\"/teacher_1.shtml\">" + run + "</a><a title=\"东湖大学\" " +
         "href=\"/schooldetail_2.shtml\">" + run + "</a></p></li>" +
         "<li><div class=\"score\">8.2</div><a title=\"精品\" href=\"/jingpin.shtml\">" + run + "</a>" +
         "<a title=\"%E9%AB%98%E6%95%B0\" href=\"serie_12.shtml\">" + run + "</a>" +
         "<p>主讲人：<a title=\"李二\" href=\"/teacher_2.shtml\">" + run + "</a><a title=\"北川大学\" " +
         "href=\"/schooldetail_3.shtml\">" + run + "</a></p></li></ul></div>" + run +
         "<div class=\"pagination\"><form action=\"/s\"><a href=\"/s?startPage=2\">下一页</a>" +
         "<a href=\"/s?sw=x&type=all&order=0&startPage=4\">末页</a><input type=\"submit\" value=\"确定\">" + run +
         "</form></div></html>";
}

using Row = std::vector<std::string>;

std::vector<Row> RowsOf(std::string_view page) {
  std::vector<Row> rows;
  for (const SearchResult& r : SearchResultsOf(page)) rows.push_back({r.courseName, r.teacher, r.school, r.seriesId});
  return rows;
}

TEST(SearchPage, OddAndEvenRunsOfChineseBeforeEveryMarkerGiveTheSameRows) {
  const std::vector<Row> expected = {{G("线性代数"), G("王一"), G("东湖大学"), "11"},
                                     {G("高数"), G("李二"), G("北川大学"), "12"}};  // not the badge's markup
  for (const std::string run : {"", "页", "两页", "共三页"}) {
    SCOPED_TRACE("run '" + run + "'");
    const std::string page = ResultPage(run);
    EXPECT_EQ(RowsOf(page), expected);
    EXPECT_EQ(PageCountOf(page), 4);
  }
}

TEST(SearchPage, APageWithoutAPagerListsItsRowsAndNamesNoPageCount) {
  const std::string piece = "<li><div class=\"score\">8</div><a title=\"线性代数\" href=\"serie_11.shtml\">x</a>"
                            "<p>主讲人：<a title=\"王一\" href=\"/teacher_1.shtml\">王一</a></p></li>";
  const std::string page = "<div class=\"search_top\">共找到1个结果</div><div class=\"comVideoList\"><ul>" + piece +
                           "</ul></div></body></html>";
  EXPECT_EQ(RowsOf(page), (std::vector<Row>{{G("线性代数"), G("王一"), "", "11"}}));
  EXPECT_EQ(PageCountOf(page), 0);
  // A "pagination" before the list is no pager of it; nor is a page without a list any rows.
  EXPECT_EQ(RowsOf("<a class=\"pagination\"></a><div class=\"comVideoList\">" + piece), (std::vector<Row>{{G("线性代数"), G("王一"), "", "11"}}));
  EXPECT_TRUE(RowsOf(piece).empty());
}

TEST(SearchPage, CourseNameIsTheCourseLinksOwnTitle) {
  const std::string piece = "<div class=\"score\">1</div><a title=\"A\" href=\"/x\">a</a><a title=\"B\" href=\"/y\">b</a>"
                            "<a title=\"C\" href=\"serie_5.shtml\">c</a>主讲人";
  EXPECT_EQ(RowsOf("comVideoList" + piece + "pagination"), (std::vector<Row>{{"C", "", "", "5"}}));
  // Without a course link the name stays empty, as before.
  EXPECT_EQ(RowsOf("comVideoList<a title=\"A\" href=\"/x\">主讲人pagination"), (std::vector<Row>{{"", "", "", ""}}));
}

}  // namespace
}  // namespace lecdl
