#pragma once

// Where the newest version comes from: the update host's answer to
//
//   GET http://<update host>/update/newest.txt
//
// a GBK text of "name=value" lines, a blank line, then the release notes:
//
//   version=191
//   mandatory=0
//   page=http://127.0.0.1:8765/update/lecdl-191.html
//
//   <p>first paragraph</p><p>second&nbsp;paragraph</p>
//
// - version: decimal text of the newest version; mandatory: "1" when the update must not be
//   skipped, anything else when it may be; page: the download page, opened in the browser.
// - Names ignore letter case; blanks around names and values go; lines end with "\n" or "\r\n".
//   Lines without "=", unknown names and every repeat of a name are ignored.
// - The notes are every byte after the first blank line, as they are (HTML-like, see
//   CleanReleaseNotes); none when there is no blank line.
// - An answer that is not a 2xx status, or that cannot be had, gives four empty texts.

#include <string>
#include <string_view>

#include "app/hosts.h"
#include "net/cancel_token.h"

namespace lecdl {

struct UpdateInfo {
  std::string newestVersion;
  std::string mandatory;
  std::string page;
  std::string notes;
};

inline constexpr std::string_view kUpdatePath = "/update/newest.txt";

// Whether the download page may be handed to the desktop's opener: an address with the http: or
// https: scheme (in any letter case) and a host, with no blanks or control characters. Anything
// else (file:, a UNC or local path, another scheme, none) would have the desktop open a file or
// run a program, and is shown as text instead.
bool IsWebPageAddress(std::string_view page);

// Reads an answer in the format above.
UpdateInfo ParseUpdateInfo(std::string_view text);

// One request to the update host over the statistics fetch (18 s to connect, 36 s in all); an
// unreachable host fails at once, and a cancel ends the request at once with four empty texts.
UpdateInfo FetchUpdateInfo(const Hosts& hosts, const CancelToken* cancel = nullptr);

}  // namespace lecdl
