// A series edited while the site runs: its page lists the new episodes in order, each episode
// keeps its play id and its video wherever it moves, and a removed one is gone from every page.
#include <httplib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog.h"
#include "cuts.h"
#include "site_server.h"

namespace {

constexpr const char* kSeries = demo::ids::kExampleA;  // six episodes, 400050557_1 .. _6

demo::SiteOptions AnyPort() {
  demo::SiteOptions options;
  options.port = 0;
  return options;
}

class SeriesEditsTest : public ::testing::Test {
 protected:
  // A site of its own: edits last as long as the site, and other tests read the catalogue.
  demo::SiteServer server_{AnyPort()};

  httplib::Result Get(const std::string& target) {
    httplib::Client client("127.0.0.1", server_.Port());
    return client.Get(target.c_str());
  }

  httplib::Result Edit(const std::string& lines) {
    httplib::Client client("127.0.0.1", server_.Port());
    return client.Get("/admin/edit", httplib::Params{{"series", kSeries}, {"episodes", lines}}, {});
  }

  // Play ids and titles of the series page's links, in page order.
  std::vector<std::string> Listed() {
    const auto page = Get(std::string("/serie_") + kSeries + ".shtml");
    EXPECT_TRUE(page && page->status == 200);
    std::vector<std::string> listed;
    const std::string block = cuts::RawBetween(page->body, "<div class=\"smode clearfix\">", "</ul>");
    for (const std::string& raw : cuts::BetweenAll(block, "<li><a", "target=")) {
      const std::string link = cuts::PercentDecode(raw);
      listed.push_back(cuts::Between(link, "/play_", ".shtml") + " " + cuts::Between(link, "title=\"", "\" href="));
    }
    return listed;
  }

  std::string Video(const std::string& playId) {
    const auto video = Get("/v/" + playId + ".flv");
    return video && video->status == 200 ? video->body : "status " + std::to_string(video ? video->status : -1);
  }
};

TEST_F(SeriesEditsTest, InsertRenameRemoveKeepPlayIdsAndVideos) {
  const std::string second = Video("400050557_2");
  ASSERT_EQ(Edit("1 第1讲 绪论\n7 第1.5讲 插入的一讲\n2 第2讲 线性表（修订）\n3 第3讲 栈与队列\n5 第5讲 图\n6 第6讲 排序\n")->status,
            200);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"400050557_1 第1讲 绪论", "400050557_7 第1.5讲 插入的一讲",
                                                "400050557_2 第2讲 线性表（修订）", "400050557_3 第3讲 栈与队列",
                                                "400050557_5 第5讲 图", "400050557_6 第6讲 排序"}));
  // The renamed episode is the same video; the removed one is gone; the new one has its own.
  EXPECT_EQ(Video("400050557_2"), second);
  EXPECT_EQ(Get("/videourl_400050557_4.shtml")->status, 404);
  EXPECT_EQ(Video("400050557_4"), "status 404");
  const auto added = Get("/videourl_400050557_7.shtml");
  ASSERT_TRUE(added && added->status == 200);
  EXPECT_NE(added->body.find("/cn/v/400050557_7.flv"), std::string::npos);
  EXPECT_GT(Video("400050557_7").size(), 100000u);

  // A later edit can bring a removed number back with its old video.
  const std::string fourthBefore = [&] {
    demo::SiteServer fresh{AnyPort()};
    httplib::Client client("127.0.0.1", fresh.Port());
    return client.Get("/v/400050557_4.flv")->body;
  }();
  ASSERT_EQ(Edit("4 第4讲 树与二叉树\n")->status, 200);
  EXPECT_EQ(Listed(), std::vector<std::string>{"400050557_4 第4讲 树与二叉树"});
  EXPECT_EQ(Video("400050557_4"), fourthBefore);
}

TEST_F(SeriesEditsTest, BadEditsAreRefusedAndChangeNothing) {
  const std::vector<std::string> before = Listed();
  for (const char* lines : {"x 第1讲", "1\n", "1 a\n1 b\n", "0 zero", "-2 minus"}) {
    SCOPED_TRACE(lines);
    const auto answer = Edit(lines);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
  }
  httplib::Client client("127.0.0.1", server_.Port());
  EXPECT_EQ(client.Get("/admin/edit", httplib::Params{{"series", "499999999"}, {"episodes", "1 a"}}, {})->status, 400);
  EXPECT_EQ(Listed(), before);
}

}  // namespace
