#include "site/search_page.h"

#include "site/site_pages.h"
#include "text/encoding.h"
#include "text/extract.h"

namespace lecdl {

namespace {

// The title attribute of the link whose target starts with `hrefStart`. The cut runs from the
// piece's first link title; where other titled links come before the wanted one, its own title
// is the one after the last of them.
std::string LinkTitleOf(std::string_view piece, std::string_view hrefStart) {
  static constexpr std::string_view kTitle = "<a title=\"";
  const std::string cut = TextBetween(piece, kTitle, "\" href=\"" + std::string(hrefStart), 0);
  const int last = FindTextReverse(cut, kTitle);
  return last == -1 ? cut : MidText(cut, last + static_cast<int>(kTitle.size()), static_cast<int>(cut.size()));
}

}  // namespace

int PageCountOf(std::string_view firstPage) {
  const std::string pagination = UrlDecodeUtf8(PageTextBetween(firstPage, "pagination", "</form>"));
  const std::string pager = TextBetween(pagination, Utf8ToGbk("下一页"), Utf8ToGbk("确定"), 0);
  return ToInteger(TextBetween(pager, "rder=0&startPage=", Utf8ToGbk("\">末页"), 0));
}

std::vector<SearchResult> SearchResultsOf(std::string_view page) {
  static const std::string kSpeaker = Utf8ToGbk("主讲人");
  std::vector<SearchResult> results;
  // A page whose results fit on it may have no pager: its list then runs to the end of the page.
  const int listAt = FindText(page, "comVideoList", 1, false, TextEncoding::Utf8);
  if (listAt == -1) return results;
  std::string list = PageTextBetween(page, "comVideoList", "pagination");
  if (FindText(page, "pagination", listAt, false, TextEncoding::Utf8) == -1) {
    list = page.substr(static_cast<size_t>(listAt - 1) + std::string_view("comVideoList").size());
  }
  list = UrlDecodeUtf8(list);
  for (const std::string& piece : SplitText(list, "score")) {
    if (FindText(piece, kSpeaker) == -1) continue;
    results.push_back({LinkTitleOf(piece, "serie"), LinkTitleOf(piece, "/teacher"),
                       LinkTitleOf(piece, "/schooldetail"), TextBetween(piece, "href=\"serie_", ".shtml", 0)});
  }
  return results;
}

}  // namespace lecdl
