#pragma once

// What the program knows about the video site's pages: how a series address names its series,
// where a series page keeps the course title and the episode links, how a link names its play
// page, and how an episode's address page leads to its video file. Texts are GBK, except the
// pages themselves, which are UTF-8 as the site sends them.

#include <string>
#include <string_view>

#include "text/text.h"

namespace lecdl {

// The site's pages are UTF-8 and are cut undecoded, stepping by UTF-8 sequences (TextBetween from
// the first byte, case-sensitive); only the pieces cut out are decoded to GBK.
std::string PageTextBetween(std::string_view page, std::string_view left, std::string_view right);

// The series id between "serie_" and ".shtml" of a series address, as typed.
std::string SeriesIdOf(std::string_view seriesAddress);

// The course name of a series page's title, "" when the title lacks its markers.
std::string CourseTitleOf(std::string_view seriesPage);

// Whether the page is a series page at all: it has the course title's markers in its title or the
// episode block (either may be missing alone). A portal, login or error page has neither.
bool IsSeriesPage(std::string_view page);

// The raw (still escaped) episode links of the page's episode block, in page order.
TextList EpisodeLinksOf(std::string_view seriesPage);

// The tests and cuts below work on a decoded link (UrlDecodeUtf8).
bool IsEpisodeOf(std::string_view decodedLink, std::string_view seriesId);
std::string PlayIdOf(std::string_view decodedLink);
std::string EpisodeTitleOf(std::string_view decodedLink);

// The address of an episode's address page on the site's host ("host" or "host:port").
std::string AddressPageOf(std::string_view playId, std::string_view siteHost);

// The video-file address named by an address page; the bare root of the video file host when
// the page names none.
std::string VideoAddressOf(std::string_view addressPage, std::string_view videoHost);

// The series address of a series id on the video site.
std::string SeriesAddressOf(std::string_view seriesId, std::string_view siteHost);

}  // namespace lecdl
