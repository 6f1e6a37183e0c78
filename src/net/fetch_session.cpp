#include "net/fetch_session.h"

#include <curl/curl.h>

#include "net/curl_init.h"

namespace lecdl {

FetchSession::FetchSession() {
  InitCurlOnce();
  easy_ = curl_easy_init();
}

// Closes the connections the handle kept.
FetchSession::~FetchSession() {
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
}

}  // namespace lecdl
