#include "ops/page_episodes.h"

#include <algorithm>

#include "ops/safe_name.h"
#include "site/site_pages.h"
#include "text/encoding.h"

namespace lecdl {

const PageEpisode* PageEpisodes::At(int position) const {
  // In page order: the positions rise.
  const auto found = std::lower_bound(episodes.begin(), episodes.end(), position,
                                      [](const PageEpisode& episode, int p) { return episode.position < p; });
  return found == episodes.end() || found->position != position ? nullptr : &*found;
}

PageEpisodes EpisodesOfPage(const std::string& seriesPage, const std::string& seriesId) {
  PageEpisodes page;
  const TextList links = EpisodeLinksOf(seriesPage);
  page.linkCount = static_cast<int>(links.size());
  std::vector<std::string> titles;
  for (size_t i = 0; i < links.size(); ++i) {
    std::string decoded = UrlDecodeUtf8(links[i]);
    if (!IsEpisodeOf(decoded, seriesId)) continue;
    titles.push_back(EpisodeTitleOf(decoded));
    page.episodes.push_back({static_cast<int>(i) + 1, std::move(decoded), titles.back(), {}});
  }
  const std::vector<std::string> names = DistinctSafeNames(titles);
  for (size_t k = 0; k < names.size(); ++k) page.episodes[k].fileName = names[k];
  return page;
}

}  // namespace lecdl
