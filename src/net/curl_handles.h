#pragma once

// The libcurl handle types as every header of ours names them, and owners that clean them up.
// Headers stay free of <curl/curl.h>; only the files that set options include it.

#include <memory>

// As <curl/curl.h> and <curl/multi.h> declare them; a repeated typedef of the same type is fine.
typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace lecdl {

struct EasyDeleter {
  void operator()(CURL* easy) const;
};
struct MultiDeleter {
  void operator()(CURLM* multi) const;
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const;
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

}  // namespace lecdl
