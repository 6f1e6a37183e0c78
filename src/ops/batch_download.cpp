#include "ops/batch_download.h"

#include <deque>
#include <vector>

#include "os/file_io.h"
#include "os/path_text.h"
#include "ops/safe_name.h"
#include "ops/episode_lanes.h"
#include "ops/episode_save.h"
#include "ops/save_folder.h"
#include "ops/save_place.h"
#include "site/series_details.h"
#include "net/fetch.h"
#include "ops/page_episodes.h"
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

// Why an address page leads to no download, or none when it may.
Cause AddressPageProblem(const FetchedPage& page) {
  if (page.end == FetchEnd::Failed) return Cause(CauseCode::AddressPageUnread, {}, page.cause);
  if (page.text.size() <= kShortestAddressPage) return CauseCode::AddressPageNoVideo;
  return {};
}

// One ticked series of the run: its search list row and what its page said.
struct BatchSeries {
  int row = 0;
  int index = 0;  // n of N series
  int count = 0;
  std::string id;
  std::string courseTitle;  // GBK
};

// One episode's outcome while its lane works on it.
struct EpisodeSlot {
  ItemOutcome item;
  bool ended = false;
};

// Downloads the episodes of one series into `folder`; false when the user cancelled.
bool DownloadEpisodes(FormPort& form, DownloadEngine& engine, const Hosts& hosts, const DownloadSettings& settings,
                      const BatchSeries& batch, const std::string& page, const std::filesystem::path& folder,
                      RunOutcome& series) {
  const PageEpisodes pageEpisodes = EpisodesOfPage(page, batch.id);
  const std::vector<PageEpisode>& episodes = pageEpisodes.episodes;
  // The episodes' outcomes in page order, whichever lane ends first.
  std::deque<EpisodeSlot> slots;
  EpisodeLanes lanes(form, engine, LanesFor(settings));
  OperationEvents& events = lanes.Events();

  // Address pages are fetched a few episodes ahead while the downloads go on.
  LinkSteps<size_t, FetchedPage> steps;
  steps.choose = [](int n) { return std::optional<size_t>(n - 1); };
  steps.fetch = [&](FetchSession& session, const size_t& i) {
    return FetchPage(AddressPageOf(PlayIdOf(episodes[i].link), hosts.site), &session);
  };
  steps.use = [&](int, const size_t& i, FetchedPage& addressPage) {
    RowEvent event;
    event.seriesRow = batch.row;
    event.position = episodes[i].position;
    event.index = static_cast<int>(i) + 1;
    event.count = static_cast<int>(episodes.size());
    event.title = episodes[i].title;
    event.seriesId = batch.id;
    EpisodeSlot& slot = slots.emplace_back();
    slot.item = {event.position, episodes[i].title, ItemState::Done, {}, {}};
    if (Cause problem = AddressPageProblem(addressPage)) {
      slot.item.state = ItemState::Skipped;
      slot.item.cause = problem;
      slot.ended = true;
      event.phase = RowPhase::Skipped;
      event.cause = problem;
      events.Row(event);
      return true;
    }
    if (!lanes.WaitForLane()) return false;
    event.phase = RowPhase::Resolving;
    events.Row(event);
    if (!form.Wait(0)) return false;
    const std::string name = settings.numberFiles ? NumberedName(episodes[i].position, pageEpisodes.linkCount,
                                                                 episodes[i].fileName)
                                                  : episodes[i].fileName;
    const EpisodeSource source{batch.id, VideoAddressOf(addressPage.text, hosts.video), name,
                               PlayIdOf(episodes[i].link)};
    event.address = source.url;
    lanes.Add([&, event, source](DownloadEngine& laneEngine, RunWaits& waits) {
      const EpisodeSaved saved =
          SaveEpisodeAsRow(waits, laneEngine, settings, folder, source, event, events, slot.item);
      slot.ended = saved.result != EpisodeResult::Cancelled;
    });
    return form.Wait(0);
  };
  const bool walked = FetchInPageOrder(static_cast<int>(episodes.size()), kDefaultFetchJobs, steps, &form.RunCancel());
  lanes.Finish();
  // An episode cut off by a cancel, or never begun, has no outcome: the run ends there.
  bool whole = walked;
  for (EpisodeSlot& slot : slots) {
    if (slot.ended) {
      series.items.push_back(std::move(slot.item));
    } else {
      whole = false;
    }
  }
  return whole;
}

// Downloads one ticked series; false when the user cancelled. The row ends with "下载结束" only
// when every episode is complete.
bool DownloadSeries(FormPort& form, DownloadEngine& engine, const Hosts& hosts, const DownloadSettings& settings,
                    const std::filesystem::path& saveFolder, BatchSeries batch, RunOutcome& series) {
  OperationEvents& events = form.Events();
  batch.id = form.Cell(ListControl::SearchResults, batch.row, kSeriesIdColumn);
  // The window names the series being downloaded; the downloads themselves use `batch`.
  form.SetSeriesId(batch.id);
  series.subject = GbkToUtf8(batch.id);
  const auto said = [&](RowPhase phase, Cause cause = {}) {
    events.Series({batch.row, batch.index, batch.count, batch.id, batch.courseTitle, phase, 0, std::move(cause)});
  };
  said(RowPhase::Resolving);
  const FetchedPage page = FetchPage(TrimSpaces(SeriesAddressOf(batch.id, hosts.site)), nullptr, &form.RunCancel());
  if (page.end == FetchEnd::Cancelled || !form.Wait(0)) return false;
  const auto failed = [&](Cause why) {
    series.failure = why;
    said(RowPhase::Failed, std::move(why));
    return true;
  };
  if (page.end == FetchEnd::Failed) return failed(Cause(CauseCode::SeriesPageUnread, {}, page.cause));
  if (!IsSeriesPage(page.text)) return failed(Cause(CauseCode::SeriesPageUnread, {}, CauseCode::NoSeriesPage));
  batch.courseTitle = CourseTitleOf(page.text);
  form.SetCourseTitle(batch.courseTitle);
  Cause error;
  const CancelToken* cancel = &form.RunCancel();
  const auto choice = settings.dryRun ? PlanCourseFolder(saveFolder, batch.courseTitle, batch.id, error)
                                      : ClaimCourseFolder(saveFolder, batch.courseTitle, batch.id, error, cancel, settings.numberFiles);
  if (IsCancelled(cancel)) return false;
  if (!choice) return failed(error);
  if (!choice->note.empty()) series.notes.push_back(choice->note);
  said(RowPhase::Downloading);
  // A row that names no course (one not found by a search) takes the course title of the page.
  const std::string courseName = form.Cell(ListControl::SearchResults, batch.row, kCourseName);
  const std::string details =
      SeriesDetailsText(page.text, batch.id, courseName.empty() ? batch.courseTitle : courseName, hosts.site);
  if (settings.dryRun) {
    // The details file is one of the files the run would write: said as a row of its own.
    const auto planned = PlanDetailsFile(choice->folder, batch.id, error);
    RowEvent event;
    event.seriesRow = batch.row;
    event.seriesId = batch.id;
    event.title = Utf8ToGbk("简介.txt");
    event.phase = planned ? RowPhase::Done : RowPhase::Failed;
    event.path = planned ? PathUtf8(planned->path) : std::string();
    event.cause = planned ? Cause() : error;
    events.Row(event);
    return DownloadEpisodes(form, engine, hosts, settings, batch, page.text, choice->folder, series);
  }
  // Claimed as an episode's file is: a details file the record does not give to this series is
  // the user's, and stays.
  const auto detailsFile = ClaimDetailsFile(choice->folder, batch.id, error, cancel);
  if (IsCancelled(cancel)) return false;
  if (detailsFile && !detailsFile->note.empty()) series.notes.push_back(detailsFile->note);
  if (!detailsFile || !WriteWholeFile(detailsFile->path, details).Ok()) {
    series.Add(0, Utf8ToGbk("简介.txt"), ItemState::Failed,
               detailsFile ? Cause(CauseCode::CannotWriteDetails, {PathUtf8(choice->folder)}) : error);
  }
  if (page.end == FetchEnd::CutShort) series.failure = Cause(CauseCode::SeriesPagePartial, {}, page.cause);
  if (!form.Wait(0)) return false;

  if (!DownloadEpisodes(form, engine, hosts, settings, batch, page.text, choice->folder, series)) return false;
  said(series.Succeeded() ? RowPhase::Done : RowPhase::Failed, series.failure);
  return true;
}

}  // namespace

RunOutcome BatchDownload(FormPort& form, DownloadEngine& engine, const Hosts& hosts, const DownloadSettings& settings) {
  RunOutcome outcome;
  const std::string saveDirectory = form.Text(TextBox::SeriesDirectory);  // read once, for the whole run
  if (!ReadySaveFolder(form, TextBox::SeriesDirectory, settings.dryRun)) {
    outcome.end = RunEnd::Refused;
    form.Events().Ended(outcome);
    return outcome;
  }
  const int rows = form.RowCount(ListControl::SearchResults);
  std::vector<int> ticked;
  for (int row = 0; row < rows; ++row) {
    if (form.IsRowChecked(ListControl::SearchResults, row)) ticked.push_back(row);
  }
  for (size_t n = 0; n < ticked.size(); ++n) {
    outcome.parts.emplace_back();
    const BatchSeries batch{ticked[n], static_cast<int>(n) + 1, static_cast<int>(ticked.size()), {}, {}};
    if (!DownloadSeries(form, engine, hosts, settings, TextPath(saveDirectory), batch, outcome.parts.back())) {
      outcome.end = RunEnd::Cancelled;
      form.Events().Ended(outcome);
      return outcome;
    }
  }
  // Every episode that failed or was left out, and every series that could not be read at all.
  int failed = outcome.Count(ItemState::Failed) + outcome.Count(ItemState::Skipped);
  for (const RunOutcome& part : outcome.parts) failed += part.failure ? 1 : 0;
  form.Events().Tell({NoticeKind::BatchEnded, {}, {}, failed});
  form.Events().Ended(outcome);
  return outcome;
}

}  // namespace lecdl
