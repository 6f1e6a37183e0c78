#include "site/series_details.h"

#include "site/site_pages.h"
#include "text/encoding.h"
#include "text/extract.h"

namespace lecdl {

namespace {

// Tabs and "</p>" in any letter case go; at most 100 of each, as the page cuts always did.
std::string Cleaned(std::string_view text) {
  return ReplaceMany(text, 100, 1, true, {{"\t", ""}, {"</p>", ""}});
}

std::string DecodedPiece(std::string_view text, std::string_view left, std::string_view right) {
  return TrimSpaces(UrlDecodeUtf8(PageTextBetween(text, left, right)));
}

}  // namespace

std::string SeriesDetailsText(std::string_view page, std::string_view seriesId, std::string_view courseName,
                              std::string_view siteHost) {
  const std::string block = PageTextBetween(page, "<ul class=\"teacher_bg\">", "<!-- <ul class=\"teacher_bg\">");
  const std::string teacher = TextBetween(DecodedPiece(block, "</a><dt><b><a", "</b></dt>"), ">", "<", 0);
  const std::string school = Cleaned(DecodedPiece(block, "<a title=\"", "\""));
  const std::string introduction = Cleaned(DecodedPiece(block, "</a></dd><dd>", "</dd>"));
  const std::string description =
      Cleaned(DecodedPiece(page, "<p id=\"show_xiangxi\">", "<!-- <p id=\"show_shouqi\" style="));

  const std::string crlf = "\r\n";
  return Utf8ToGbk("原链接：") + SeriesAddressOf(seriesId, siteHost) + crlf +                                  //
         Utf8ToGbk("标题：") + std::string(courseName) + "-" + school + "-" + teacher +                         //
         Utf8ToGbk("【完整全集免费下载】") + crlf +                                                            //
         Utf8ToGbk("视频简介：") + description + crlf +                                                        //
         Utf8ToGbk("作者介绍：") + crlf +                                                                      //
         Utf8ToGbk("姓名：") + teacher + crlf +                                                                //
         Utf8ToGbk("院校：") + school + crlf +                                                                 //
         Utf8ToGbk("介绍：") + introduction;
}

}  // namespace lecdl
