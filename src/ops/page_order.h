#pragma once

// The per-link fetches of a series page run ahead on a few threads while their results are used on
// the calling thread one by one, in page order: the caller sees what a plain loop over the links
// would show, only sooner. Only the calling thread touches the form.

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "net/fetch_pool.h"

namespace lecdl {

// How many fetches of one series run at the same time unless the caller asks otherwise.
inline constexpr int kDefaultFetchJobs = 8;

template <class Item, class Result>
struct LinkSteps {
  // Calling thread, once per position in order: what to fetch for that link; nullopt skips it.
  std::function<std::optional<Item>(int position)> choose;
  // A worker thread: the fetch for one chosen link, over the worker's session.
  std::function<Result(FetchSession& session, const Item& item)> fetch;
  // Calling thread, in page order: uses one fetched result; false ends the walk.
  std::function<bool(int position, const Item& item, Result& result)> use;
};

// Walks positions 1..count. Links are chosen at most `jobs` positions ahead of the one being
// used, so at most `jobs` fetches are in flight and whatever `choose` reads takes effect at most
// `jobs` links later; with 1 the walk is the plain loop. False when `use` ended it or `cancel` was
// set; fetches still running then end at once and their results are dropped.
template <class Item, class Result>
bool FetchInPageOrder(int count, int jobs, const LinkSteps<Item, Result>& steps, const CancelToken* cancel = nullptr) {
  struct Ahead {
    int position;
    std::optional<Item> item;
    std::future<Result> result;
  };
  const size_t width = static_cast<size_t>(std::max(1, jobs));
  FetchPool pool(static_cast<int>(width), cancel);
  std::deque<Ahead> ahead;
  int next = 1;
  for (;;) {
    while (next <= count && ahead.size() < width) {
      Ahead link{next, steps.choose(next), {}};
      if (link.item) {
        auto task = std::make_shared<std::packaged_task<Result(FetchSession&)>>(
            [&fetch = steps.fetch, item = *link.item](FetchSession& session) { return fetch(session, item); });
        link.result = task->get_future();
        pool.Post([task](FetchSession& session) { (*task)(session); });
      }
      ahead.push_back(std::move(link));
      ++next;
    }
    if (ahead.empty()) return true;
    Ahead link = std::move(ahead.front());
    ahead.pop_front();
    if (!link.item) continue;
    Result result = link.result.get();
    if (IsCancelled(cancel)) return false;  // the fetch was cut: its result is no answer
    if (!steps.use(link.position, *link.item, result)) return false;
  }
}

}  // namespace lecdl
