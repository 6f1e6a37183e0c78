#include "site/site_pages.h"

#include "text/encoding.h"
#include "text/extract.h"

namespace lecdl {

std::string PageTextBetween(std::string_view page, std::string_view left, std::string_view right) {
  return TextBetween(page, left, right, 0, false, TextEncoding::Utf8);
}

std::string SeriesIdOf(std::string_view seriesAddress) { return TextBetween(seriesAddress, "serie_", ".shtml", 0); }

namespace {

constexpr std::string_view kBlockStart = "<div class=\"smode clearfix\">";
constexpr std::string_view kBlockEnd = "<div class=\"dmode clearfix\">";

const std::string& SiteName() {
  static const std::string name = Utf8ToGbk("-超星学术视频");
  return name;
}

std::string DecodedTitleOf(std::string_view seriesPage) {
  return UrlDecodeUtf8(PageTextBetween(seriesPage, "<titl", "</title>"));
}

// Whether `left` occurs in `text` with `right` after it (an empty piece between them counts).
bool HasMarkers(std::string_view text, std::string_view left, std::string_view right, TextEncoding encoding) {
  const int at = FindText(text, left, 1, false, encoding);
  return at != -1 && FindText(text, right, at + static_cast<int>(left.size()), false, encoding) != -1;
}

}  // namespace

std::string CourseTitleOf(std::string_view seriesPage) { return TextBetween(DecodedTitleOf(seriesPage), "e>", SiteName(), 0); }

bool IsSeriesPage(std::string_view page) {
  return HasMarkers(DecodedTitleOf(page), "e>", SiteName(), TextEncoding::Gbk) ||
         HasMarkers(page, kBlockStart, kBlockEnd, TextEncoding::Utf8);
}

TextList EpisodeLinksOf(std::string_view seriesPage) {
  const std::string block = PageTextBetween(seriesPage, kBlockStart, kBlockEnd);
  BetweenAllOptions options;  // link markers match in any letter case
  options.encoding = TextEncoding::Utf8;
  TextList links;
  TextBetweenAll(block, "<li><a", "target=", links, options);
  return links;
}

bool IsEpisodeOf(std::string_view decodedLink, std::string_view seriesId) {
  // The "_" after the id keeps series 3 from owning the episodes of series 31; with no id every
  // play link passes.
  const std::string playOf = seriesId.empty() ? "/play_" : "/play_" + std::string(seriesId) + "_";
  return FindText(decodedLink, playOf) != -1;
}

std::string PlayIdOf(std::string_view decodedLink) { return TextBetween(decodedLink, "/play_", ".shtml", 0); }

std::string EpisodeTitleOf(std::string_view decodedLink) {
  return TextBetween(decodedLink, "title=\"", "\" href=", 0);
}

std::string VideoAddressOf(std::string_view addressPage, std::string_view videoHost) {
  return "http://" + std::string(videoHost) + "/" + PageTextBetween(addressPage, "cn/", "\"");
}

std::string AddressPageOf(std::string_view playId, std::string_view siteHost) {
  return "http://" + std::string(siteHost) + "/videourl_" + std::string(playId) + ".shtml";
}

std::string SeriesAddressOf(std::string_view seriesId, std::string_view siteHost) {
  return "http://" + std::string(siteHost) + "/serie_" + std::string(seriesId) + ".shtml";
}

}  // namespace lecdl
