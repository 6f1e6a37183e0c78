#include "ops/search.h"

#include "net/fetch.h"
#include "site/search_page.h"
#include "text/encoding.h"
#include "text/text.h"

namespace lecdl {

namespace {

constexpr Radio kFields[] = {Radio::AllFields, Radio::Title, Radio::Teacher, Radio::School, Radio::Subtitles};

// The keyword box is read afresh each time an address is built.
std::string EncodedKeyword(FormPort& form) { return UrlEncodeUtf8(TrimSpaces(form.Text(TextBox::Keyword))); }

// Appends a row per result of the page; false when the user cancelled the run.
bool AddResultRows(FormPort& form, std::string_view page, int pageNumber) {
  for (const SearchResult& result : SearchResultsOf(page)) {
    form.Events().Tell({NoticeKind::SearchPage, {}, {}, pageNumber});
    const int row = form.AppendRow(ListControl::SearchResults);
    form.SetCell(ListControl::SearchResults, row, kCourseName, result.courseName);
    form.SetCell(ListControl::SearchResults, row, kTeacher, result.teacher);
    form.SetCell(ListControl::SearchResults, row, kSchool, result.school);
    form.SetCell(ListControl::SearchResults, row, kSeriesIdColumn, result.seriesId);
    form.SetCell(ListControl::SearchResults, row, kSearchProgress, Utf8ToGbk("等待操作"));
    if (!form.Wait(0)) return false;
  }
  return true;
}

}  // namespace

std::string SearchTypeOf(Radio field) {
  switch (field) {
    case Radio::AllFields: return "all";
    case Radio::Title: return "sw_title";
    case Radio::Teacher: return "sw_teacher";
    case Radio::School: return "sw_school";
    case Radio::Subtitles: return "sw_caption";
  }
  return {};
}

namespace {

RunOutcome SearchPages(FormPort& form, const Hosts& hosts) {
  RunOutcome outcome;
  if (form.Text(TextBox::Keyword).empty()) {
    form.Events().Tell({NoticeKind::SearchNeedsKeyword, {}, {}, 0});
    outcome.end = RunEnd::Refused;
    return outcome;
  }
  form.ClearRows(ListControl::SearchResults);
  std::string firstAddress;
  std::string type;
  for (const Radio field : kFields) {
    if (!form.IsSelected(field)) continue;
    type = SearchTypeOf(field);
    firstAddress = "http://" + hosts.site + "/s?order=0&sw=" + EncodedKeyword(form) + "&type=" + type;
  }
  const CancelToken* cancel = &form.RunCancel();
  // The first page is read once for the page count; page 1 is then fetched again like any other.
  // Results that fit on one page come without a last-page link, or without a pager at all: that
  // page is the only one.
  int pages = 0;
  if (!firstAddress.empty()) {
    const FetchedPage first = FetchPage(TrimSpaces(firstAddress), nullptr, cancel);
    if (first.end == FetchEnd::Cancelled) return RunOutcome::Ended(RunEnd::Cancelled);
    if (first.end == FetchEnd::Failed) outcome.failure = Cause(CauseCode::SearchPageUnread, {}, first.cause);
    pages = PageCountOf(first.text);
    if (pages < 1 && first.end != FetchEnd::Failed && !SearchResultsOf(first.text).empty()) pages = 1;
  }
  for (int p = 1; p <= pages; ++p) {
    const std::string address = "http://" + hosts.site + "/s?sw=" + EncodedKeyword(form) + "&type=" + type +
                                "&order=0&startPage=" + std::to_string(p);
    const FetchedPage page = FetchPage(TrimSpaces(address), nullptr, cancel);
    if (page.end == FetchEnd::Cancelled || !AddResultRows(form, page.text, p)) return RunOutcome::Ended(RunEnd::Cancelled);
    const std::string name = Utf8ToGbk("第") + std::to_string(p) + Utf8ToGbk("页");
    if (page.end == FetchEnd::Complete) {
      outcome.Add(p, name, ItemState::Done);
    } else {
      const CauseCode why = page.end == FetchEnd::CutShort ? CauseCode::ResultPagePartial : CauseCode::ResultPageUnread;
      outcome.Add(p, name, ItemState::Failed, Cause(why, {}, page.cause));
    }
  }
  form.Events().Tell({NoticeKind::SearchFinished, {}, {}, form.RowCount(ListControl::SearchResults)});
  return outcome;
}

}  // namespace

RunOutcome SearchSite(FormPort& form, const Hosts& hosts) {
  RunOutcome outcome = SearchPages(form, hosts);
  form.Events().Ended(outcome);
  return outcome;
}

void ShowResultTitle(FormPort& form) {
  const int row = form.CurrentRow(ListControl::SearchResults);
  form.Events().Tell({NoticeKind::ResultTitle, form.Cell(ListControl::SearchResults, row, kCourseName), {}, 0});
}

}  // namespace lecdl

