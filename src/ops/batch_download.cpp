#include "ops/batch_download.h"

#include <vector>

#include "os/file_io.h"
#include "os/path_text.h"
#include "ops/safe_name.h"
#include "ops/episode_save.h"
#include "ops/save_place.h"
#include "site/series_details.h"
#include "net/fetch.h"
#include "ops/page_order.h"
#include "ops/search.h"
#include "ops/series_reader.h"
#include "site/site_pages.h"
#include "text/encoding.h"
#include "text/text.h"

namespace lecdl {

namespace {

// An address page this short names no video.
constexpr size_t kShortestAddressPage = 60;

struct EpisodeLink {
  int position;  // among all links of the page, skipped ones included
  std::string decoded;
};

// The links of the series' own episodes, in page order; `linkCount` is told how many links the
// page has in all.
std::vector<EpisodeLink> EpisodeLinksOfSeries(const std::string& page, const std::string& seriesId, int& linkCount) {
  std::vector<EpisodeLink> episodes;
  const TextList links = EpisodeLinksOf(page);
  linkCount = static_cast<int>(links.size());
  for (size_t i = 0; i < links.size(); ++i) {
    std::string decoded = UrlDecodeUtf8(links[i]);
    if (IsEpisodeOf(decoded, seriesId)) episodes.push_back({static_cast<int>(i) + 1, std::move(decoded)});
  }
  return episodes;
}

// Why an address page leads to no download, or none when it may.
Cause AddressPageProblem(const FetchedPage& page) {
  if (page.end == FetchEnd::Failed) return Cause(CauseCode::AddressPageUnread, {}, page.cause);
  if (page.text.size() <= kShortestAddressPage) return CauseCode::AddressPageNoVideo;
  return {};
}

// Downloads the episodes of one series into `folder`; false when the user cancelled.
bool DownloadEpisodes(FormPort& form, DownloadEngine& engine, const Hosts& hosts, const DownloadSettings& settings,
                      int row, const std::string& page, const std::filesystem::path& folder, RunOutcome& series) {
  int linkCount = 0;
  const std::vector<EpisodeLink> episodes = EpisodeLinksOfSeries(page, form.SeriesId(), linkCount);
  // File names are decided over the whole series, so two episodes with one title keep apart.
  std::vector<std::string> titles;
  for (const EpisodeLink& episode : episodes) titles.push_back(EpisodeTitleOf(episode.decoded));
  std::vector<std::string> names = DistinctSafeNames(titles);
  if (settings.numberFiles) {
    for (size_t i = 0; i < names.size(); ++i) names[i] = NumberedName(episodes[i].position, linkCount, names[i]);
  }

  // Address pages are fetched a few episodes ahead while the downloads go one by one.
  LinkSteps<size_t, FetchedPage> steps;
  steps.choose = [](int n) { return std::optional<size_t>(n - 1); };
  steps.fetch = [&](FetchSession& session, const size_t& i) {
    return FetchPage(AddressPageOf(PlayIdOf(episodes[i].decoded), hosts.site), &session);
  };
  steps.use = [&](int, const size_t& i, FetchedPage& addressPage) {
    const int position = episodes[i].position;
    if (Cause problem = AddressPageProblem(addressPage)) {
      series.Add(position, titles[i], ItemState::Skipped, problem);
      return true;
    }
    form.SetCell(ListControl::SearchResults, row, kSearchProgress, Utf8ToGbk("正在下载"));
    if (!form.Wait(0)) return false;
    const EpisodeSource source{form.SeriesId(), VideoAddressOf(addressPage.text, hosts.video), names[i]};
    const EpisodeSaved saved = SaveEpisode(form, engine, settings, folder, source, [&](const std::string& percent) {
      form.SetLabel(Label::SearchProgress, Utf8ToGbk("正在下载 ") + titles[i] + Utf8ToGbk("进度 ") + percent);
    });
    if (saved.result == EpisodeResult::Cancelled) return false;
    const bool failed = saved.result == EpisodeResult::Failed;
    ItemOutcome& item = series.Add(position, titles[i],
                                   failed ? ItemState::Failed
                                   : saved.result == EpisodeResult::AlreadyComplete ? ItemState::AlreadyComplete
                                                                                     : ItemState::Done,
                                   saved.cause);
    item.note = saved.note;
    const char* said = failed ? "个视频下载失败！" : "个视频下载成功！";
    form.SetLabel(Label::SearchProgress, Utf8ToGbk("  第") + std::to_string(position) + Utf8ToGbk(said));
    return form.Wait(0);
  };
  return FetchInPageOrder(static_cast<int>(episodes.size()), kDefaultFetchJobs, steps, &form.RunCancel());
}

// Downloads one ticked series; false when the user cancelled. The row ends with "下载结束" only
// when every episode is complete.
bool DownloadSeries(FormPort& form, DownloadEngine& engine, const Hosts& hosts, const DownloadSettings& settings,
                    const std::filesystem::path& saveFolder, int row, RunOutcome& series) {
  form.SetSeriesId(form.Cell(ListControl::SearchResults, row, kSeriesIdColumn));
  series.subject = GbkToUtf8(form.SeriesId());
  const FetchedPage page = FetchPage(TrimSpaces(SeriesAddressOf(form.SeriesId(), hosts.site)), nullptr, &form.RunCancel());
  if (page.end == FetchEnd::Cancelled || !form.Wait(0)) return false;
  const auto failed = [&](Cause why) {
    series.failure = std::move(why);
    form.SetCell(ListControl::SearchResults, row, kSearchProgress, Utf8ToGbk("下载失败"));
    return true;
  };
  if (page.end == FetchEnd::Failed) return failed(Cause(CauseCode::SeriesPageUnread, {}, page.cause));
  if (!IsSeriesPage(page.text)) return failed(Cause(CauseCode::SeriesPageUnread, {}, CauseCode::NoSeriesPage));
  form.SetCourseTitle(CourseTitleOf(page.text));
  Cause error;
  const CancelToken* cancel = &form.RunCancel();
  const auto choice = ClaimCourseFolder(saveFolder, form.CourseTitle(), form.SeriesId(), error, cancel);
  if (IsCancelled(cancel)) return false;
  if (!choice) return failed(error);
  if (!choice->note.empty()) series.notes.push_back(choice->note);
  // A row that names no course (one not found by a search) takes the course title of the page.
  const std::string courseName = form.Cell(ListControl::SearchResults, row, kCourseName);
  const std::string details =
      SeriesDetailsText(page.text, form.SeriesId(), courseName.empty() ? form.CourseTitle() : courseName, hosts.site);
  // Claimed as an episode's file is: a details file the record does not give to this series is
  // the user's, and stays.
  const auto detailsFile = ClaimDetailsFile(choice->folder, form.SeriesId(), error, cancel);
  if (IsCancelled(cancel)) return false;
  if (detailsFile && !detailsFile->note.empty()) series.notes.push_back(detailsFile->note);
  if (!detailsFile || !WriteWholeFile(detailsFile->path, details).Ok()) {
    series.Add(0, Utf8ToGbk("简介.txt"), ItemState::Failed,
               detailsFile ? Cause(CauseCode::CannotWriteDetails, {PathUtf8(choice->folder)}) : error);
  }
  if (page.end == FetchEnd::CutShort) series.failure = Cause(CauseCode::SeriesPagePartial, {}, page.cause);
  if (!form.Wait(0)) return false;

  if (!DownloadEpisodes(form, engine, hosts, settings, row, page.text, choice->folder, series)) return false;
  form.SetCell(ListControl::SearchResults, row, kSearchProgress,
               Utf8ToGbk(series.Succeeded() ? "下载结束" : "下载失败"));
  return true;
}

}  // namespace

RunOutcome BatchDownload(FormPort& form, DownloadEngine& engine, const Hosts& hosts, const DownloadSettings& settings) {
  RunOutcome outcome;
  const std::string saveDirectory = form.Text(TextBox::SeriesDirectory);  // read once, for the whole run
  if (saveDirectory.empty()) {
    form.ShowMessage(Utf8ToGbk("请先选择你要保存的目录"), Utf8ToGbk("信息："), MessageButtons::Ok);
    outcome.end = RunEnd::Refused;
    return outcome;
  }
  const int count = form.RowCount(ListControl::SearchResults);
  for (int row = 0; row < count; ++row) {
    if (!form.IsRowChecked(ListControl::SearchResults, row)) continue;
    outcome.parts.emplace_back();
    if (!DownloadSeries(form, engine, hosts, settings, TextPath(saveDirectory), row, outcome.parts.back())) {
      outcome.end = RunEnd::Cancelled;
      return outcome;
    }
  }
  form.ShowMessage(Utf8ToGbk("视频全部下载完毕！"), Utf8ToGbk("提示"), MessageButtons::Ok);
  return outcome;
}

}  // namespace lecdl
