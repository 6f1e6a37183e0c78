#include "ops/series_reader.h"

#include "ops/safe_name.h"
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

// The file name of every link of the series' own episodes, decided over the whole page, so that
// an episode keeps its file whichever range is read; "" for links of other series.
std::vector<std::string> FileNamesOfLinks(const TextList& links, const std::string& seriesId) {
  std::vector<std::string> titles;
  std::vector<size_t> ownLinks;
  for (size_t i = 0; i < links.size(); ++i) {
    const std::string decoded = UrlDecodeUtf8(links[i]);
    if (!IsEpisodeOf(decoded, seriesId)) continue;
    titles.push_back(EpisodeTitleOf(decoded));
    ownLinks.push_back(i);
  }
  const std::vector<std::string> names = DistinctSafeNames(titles);
  std::vector<std::string> byLink(links.size());
  for (size_t k = 0; k < ownLinks.size(); ++k) byLink[ownLinks[k]] = names[k];
  return byLink;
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

std::string NotASeriesAddressMessage(const Hosts& hosts) {
  return Utf8ToGbk("输入的链接地址不是目录地址！举例：") + "http://" + hosts.site + "/serie_400004700.shtml";
}

RunOutcome ReadSeries(FormPort& form, const Hosts& hosts, int jobs) {
  RunOutcome outcome;
  const std::string address = form.Text(TextBox::SeriesAddress);
  outcome.subject = GbkToUtf8(address);
  if (!IsSeriesAddress(address, hosts)) {
    form.ShowMessage(NotASeriesAddressMessage(hosts), Utf8ToGbk("提示"), MessageButtons::Ok);
    outcome.end = RunEnd::Refused;
    return outcome;
  }
  form.ClearRows(ListControl::Episodes);
  form.ClearEpisodeRows();
  int rows = 0;
  form.SetSeriesId(SeriesIdOf(address));
  const FetchedPage page = FetchPage(TrimSpaces(address), nullptr, &form.RunCancel());
  form.SetCourseTitle(page.end == FetchEnd::Failed ? std::string() : CourseTitleOf(page.text));
  if (page.end == FetchEnd::Cancelled || !form.Wait(0)) {
    outcome.end = RunEnd::Cancelled;
    return outcome;
  }
  // A portal, login or error page in place of the series is no empty series: nothing is listed.
  const bool unread = page.end == FetchEnd::Failed || !IsSeriesPage(page.text);
  if (unread) {
    const Cause cause = page.end == FetchEnd::Failed ? page.cause : Cause(CauseCode::NoSeriesPage);
    outcome.failure = Cause(CauseCode::SeriesPageUnread, {}, cause);
    form.SetLabel(Label::SeriesStatus, Utf8ToGbk("目录页面读取失败！"));
    form.ShowFailure(Utf8ToGbk("目录页面读取失败！"), cause, Utf8ToGbk("提示"));
    return outcome;
  }
  if (page.end == FetchEnd::CutShort) outcome.failure = Cause(CauseCode::SeriesPagePartial, {}, page.cause);

  const std::string titlePrefix = Utf8ToGbk("视频标题：") + form.CourseTitle();
  const TextList links = EpisodeLinksOf(page.text);
  form.SetSeriesLinkCount(static_cast<int>(links.size()));
  const std::vector<std::string> fileNames = FileNamesOfLinks(links, form.SeriesId());
  UseCounter counter(hosts, jobs);
  const auto showTotal = [&] {
    if (auto total = counter.TakeTotal()) form.SetLabel(Label::UsageLine, UsageLineText(*total));
  };
  LinkSteps<int, Resolved> steps;
  steps.choose = [&](int i) -> std::optional<int> {
    if (OutsideRange(form, i) || fileNames[static_cast<size_t>(i) - 1].empty()) return std::nullopt;
    return i;
  };
  steps.fetch = [&](FetchSession& session, const int& i) {
    Resolved resolved;
    resolved.addressPage = FetchPage(AddressPageOf(PlayIdOf(UrlDecodeUtf8(links[static_cast<size_t>(i) - 1])), hosts.site), &session);
    resolved.videoAddress = VideoAddressOf(resolved.addressPage.text, hosts.video);
    return resolved;
  };
  steps.use = [&](int, const int& i, Resolved& resolved) {
    const std::string title = EpisodeTitleOf(UrlDecodeUtf8(links[static_cast<size_t>(i) - 1]));
    const int row = form.AppendRow(ListControl::Episodes);
    form.SetCell(ListControl::Episodes, row, kEpisodeTitle, title);
    form.SetCell(ListControl::Episodes, row, kEpisodeAddress, resolved.videoAddress);
    form.SetCell(ListControl::Episodes, row, kEpisodeProgress, Utf8ToGbk("等待处理"));
    form.AddEpisodeRow(fileNames[static_cast<size_t>(i) - 1], i);
    Cause problem = ResolveProblem(resolved.addressPage, resolved.videoAddress, hosts);
    const ItemState state = problem ? ItemState::Failed : ItemState::Done;
    outcome.Add(i, title, state, std::move(problem));  // its place on the page
    counter.CountOne();
    showTotal();
    ++rows;
    form.SetLabel(Label::SeriesStatus,
                  titlePrefix + Utf8ToGbk("  获取第") + std::to_string(rows) + Utf8ToGbk("个下载地址成功！"));
    return form.Wait(0);
  };
  if (!FetchInPageOrder(static_cast<int>(links.size()), jobs, steps, &form.RunCancel())) {
    outcome.end = RunEnd::Cancelled;
    return outcome;
  }
  counter.Drain(kCounterDrain, &form.RunCancel());
  if (form.RunCancel().Cancelled()) {
    outcome.end = RunEnd::Cancelled;
    return outcome;
  }
  showTotal();
  form.SetLabel(Label::SeriesStatus, titlePrefix + Utf8ToGbk("  视频数量：") + std::to_string(rows) + Utf8ToGbk("个"));
  form.ShowMessage(Utf8ToGbk("视频地址获取完毕！共有") + std::to_string(rows) + Utf8ToGbk("个"), Utf8ToGbk("提示"),
                   MessageButtons::Ok);
  return outcome;
}

}  // namespace lecdl
