// The series page cuts over any page text: links are trimmed (UTF-8) pieces of the page, ids and
// titles are pieces of their link, the video address always has its host in front.

#include <string>

#include "check.h"
#include "site/site_pages.h"
#include "text/encoding.h"
#include "text/text.h"

using namespace lecdl;
using lecdl::fuzz::Contains;
using lecdl::fuzz::StartsWith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);

  const std::string seriesId = SeriesIdOf(page);
  FUZZ_CHECK(Contains(page, seriesId));
  FUZZ_CHECK(!Contains(CourseTitleOf(page), std::string_view("\0", 1)));

  for (const std::string& link : EpisodeLinksOf(page)) {
    // The page is UTF-8 and its links are trimmed as UTF-8 (a GBK full-width space is no space there).
    FUZZ_CHECK(!link.empty() && TrimSpaces(link, TextEncoding::Utf8) == link && Contains(page, link));
    const std::string decoded = UrlDecodeUtf8(link);
    const bool episode = IsEpisodeOf(decoded, seriesId);
    if (episode) FUZZ_CHECK(IsEpisodeOf(decoded, ""));
    FUZZ_CHECK(Contains(decoded, PlayIdOf(decoded)));
    FUZZ_CHECK(Contains(decoded, EpisodeTitleOf(decoded)));
  }

  const std::string video = VideoAddressOf(page, "video.test");
  FUZZ_CHECK(StartsWith(video, "http://video.test/"));
  FUZZ_CHECK(FindText(video.substr(18), "\"") == -1);
  return 0;
}
