// Series whose episode list was changed while the site runs: episodes inserted, renamed, removed
// or moved, each keeping its play id, as the real site changes a series under its readers.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "catalog.h"

namespace demo {

class SeriesEdits {
 public:
  // The series as last edited; nullptr when it was not edited. The copy stays valid for as long
  // as the caller holds it, whatever edits follow.
  std::shared_ptr<const Series> Edited(std::string_view id) const;

  // Replaces the episode list of catalogue series `id` by `lines`, one episode a line in page
  // order: "NUMBER TITLE", NUMBER the play id's number. A number the series has keeps that
  // episode's video; a new one gets a small video of its own. "" or what is wrong.
  std::string Edit(std::string_view id, std::string_view lines);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Series>, std::less<>> edited_;
};

}  // namespace demo
