#pragma once

// The episodes of a series page as every operation names them: the links of the series' own
// episodes with their places among all links of the page, and the file name of each, decided over
// the whole page so that an episode keeps its file whichever range or command saves it.

#include <string>
#include <vector>

namespace lecdl {

struct PageEpisode {
  int position = 0;      // among all episode links of the page, links of other series included
  std::string link;      // the link, URL-decoded
  std::string title;     // GBK
  std::string fileName;  // GBK, safe, without extension; apart from every other episode's
};

struct PageEpisodes {
  int linkCount = 0;  // every episode link of the page: the width of a numbered name
  std::vector<PageEpisode> episodes;

  // The episode at `position`; null for a link of another series or a place the page lacks.
  const PageEpisode* At(int position) const;
};

PageEpisodes EpisodesOfPage(const std::string& seriesPage, const std::string& seriesId);

}  // namespace lecdl
