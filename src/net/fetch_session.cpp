#include "net/fetch_session.h"

#include <curl/curl.h>

#include "net/curl_init.h"

namespace lecdl {

FetchSession::FetchSession(const CancelToken* cancel) : cancel_(cancel) {
  InitCurlOnce();
  easy_.reset(curl_easy_init());
  multi_.reset(curl_multi_init());
}

void FetchSession::Stop() {
  stopped_.store(true);
  // Ends the running fetch's wait on its sockets now rather than at its next poll.
  if (multi_) curl_multi_wakeup(multi_.get());
}

// Closes the connections the handles kept.
FetchSession::~FetchSession() = default;

}  // namespace lecdl
