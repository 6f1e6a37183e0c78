#include "ops/series_reader.h"

#include <algorithm>

#include "ops/page_episodes.h"
#include "net/fetch.h"
#include "site/site_pages.h"
#include "text/encoding.h"
#include "text/extract.h"

namespace lecdl {

namespace {

// How long the end of a read waits for the counter's outstanding answers: with the stop of the
// request still out, a silent counter adds at most 2 s to the read.
constexpr std::chrono::milliseconds kCounterDrain{1800};

// Whether position `i` lies outside the range; the boxes are read afresh for every link, as it is
// chosen, so an edit made during the run takes effect at a link chosen after it.
bool OutsideRange(FormPort& form, int i) {
  if (!form.IsTicked(CheckBox::RangeOption)) return false;
  if (ToInteger(form.Text(TextBox::RangeFirst)) > i) return true;
  return i > ToInteger(form.Text(TextBox::RangeLast));
}

// Why an episode's video address is unknown, or none when it is known.
Cause ResolveProblem(const FetchedPage& addressPage, const std::string& videoAddress, const Hosts& hosts) {
  if (addressPage.end == FetchEnd::Failed) return Cause(CauseCode::AddressPageUnread, {}, addressPage.cause);
  if (videoAddress == "http://" + hosts.video + "/") return CauseCode::NoVideoAddress;
  return {};
}

struct Resolved {
  FetchedPage addressPage;
  std::string videoAddress;
};

}  // namespace

bool IsSeriesAddress(std::string_view text, const Hosts& hosts) {
  return FindText(text, hosts.site + "/serie") != -1;
}

std::string SeriesAddressExample(const Hosts& hosts) { return "http://" + hosts.site + "/serie_400004700.shtml"; }

namespace {

RunOutcome ReadSeriesRows(FormPort& form, const Hosts& hosts, int jobs, const std::vector<int>& only) {
  RunOutcome outcome;
  OperationEvents& events = form.Events();
  const std::string address = form.Text(TextBox::SeriesAddress);
  outcome.subject = GbkToUtf8(address);
  if (!IsSeriesAddress(address, hosts)) {
    events.Tell({NoticeKind::NotASeriesAddress, SeriesAddressExample(hosts), {}, 0});
    outcome.end = RunEnd::Refused;
    return outcome;
  }
  form.ClearRows(ListControl::Episodes);
  form.ClearEpisodeRows();
  int rows = 0;
  const std::string seriesId = SeriesIdOf(address);
  form.SetSeriesId(seriesId);
  const FetchedPage page = FetchPage(TrimSpaces(address), nullptr, &form.RunCancel());
  const std::string courseTitle = page.end == FetchEnd::Failed ? std::string() : CourseTitleOf(page.text);
  form.SetCourseTitle(courseTitle);
  if (page.end == FetchEnd::Cancelled || !form.Wait(0)) {
    outcome.end = RunEnd::Cancelled;
    return outcome;
  }
  // A portal, login or error page in place of the series is no empty series: nothing is listed.
  const bool unread = page.end == FetchEnd::Failed || !IsSeriesPage(page.text);
  if (unread) {
    const Cause cause = page.end == FetchEnd::Failed ? page.cause : Cause(CauseCode::NoSeriesPage);
    outcome.failure = Cause(CauseCode::SeriesPageUnread, {}, cause);
    events.Series({-1, 0, 0, seriesId, courseTitle, RowPhase::Failed, 0, cause});
    events.Tell({NoticeKind::SeriesUnreadable, {}, cause, 0});
    return outcome;
  }
  if (page.end == FetchEnd::CutShort) outcome.failure = Cause(CauseCode::SeriesPagePartial, {}, page.cause);

  const PageEpisodes episodes = EpisodesOfPage(page.text, seriesId);
  const int linkCount = episodes.linkCount;
  // Positions asked for by number are checked against the page before any address page is read.
  for (const int position : only) {
    if (episodes.At(position) == nullptr || OutsideRange(form, position)) {
      outcome.end = RunEnd::Refused;
      outcome.Add(position, {}, ItemState::Skipped, CauseCode::NoEpisodeAtPosition);
      return outcome;
    }
  }
  const auto asked = [&](int i) { return only.empty() || std::find(only.begin(), only.end(), i) != only.end(); };
  UseCounter counter(hosts, jobs);
  const auto showTotal = [&] {
    if (auto total = counter.TakeTotal()) events.Tell({NoticeKind::UsageTotal, UsageLineText(*total), {}, 0});
  };
  LinkSteps<int, Resolved> steps;
  steps.choose = [&](int i) -> std::optional<int> {
    if (!asked(i) || OutsideRange(form, i) || episodes.At(i) == nullptr) return std::nullopt;
    return i;
  };
  steps.fetch = [&](FetchSession& session, const int& i) {
    Resolved resolved;
    resolved.addressPage = FetchPage(AddressPageOf(PlayIdOf(episodes.At(i)->link), hosts.site), &session);
    resolved.videoAddress = VideoAddressOf(resolved.addressPage.text, hosts.video);
    return resolved;
  };
  steps.use = [&](int, const int& i, Resolved& resolved) {
    const PageEpisode& episode = *episodes.At(i);
    const std::string& title = episode.title;
    const int row = form.AppendRow(ListControl::Episodes);
    form.SetCell(ListControl::Episodes, row, kEpisodeTitle, title);
    form.SetCell(ListControl::Episodes, row, kEpisodeAddress, resolved.videoAddress);
    form.AddEpisodeRow({seriesId, courseTitle, episode.fileName, i, linkCount, PlayIdOf(episode.link)});
    Cause problem = ResolveProblem(resolved.addressPage, resolved.videoAddress, hosts);
    const ItemState state = problem ? ItemState::Failed : ItemState::Done;
    outcome.Add(i, title, state, problem);  // its place on the page
    counter.CountOne();
    showTotal();
    ++rows;
    RowEvent listed;
    listed.row = row;
    listed.position = i;
    listed.index = rows;
    listed.title = title;
    listed.phase = RowPhase::Queued;
    listed.cause = problem;
    events.Row(listed);
    return form.Wait(0);
  };
  if (!FetchInPageOrder(linkCount, jobs, steps, &form.RunCancel())) {
    outcome.end = RunEnd::Cancelled;
    return outcome;
  }
  counter.Drain(kCounterDrain, &form.RunCancel());
  if (form.RunCancel().Cancelled()) {
    outcome.end = RunEnd::Cancelled;
    return outcome;
  }
  showTotal();
  events.Series({-1, 0, 0, seriesId, courseTitle, RowPhase::Done, rows, {}});
  return outcome;
}

}  // namespace

RunOutcome ReadSeries(FormPort& form, const Hosts& hosts, int jobs, const std::vector<int>& only) {
  RunOutcome outcome = ReadSeriesRows(form, hosts, jobs, only);
  form.Events().Ended(outcome);
  return outcome;
}

}  // namespace lecdl
