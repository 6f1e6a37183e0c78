#include "net/curl_handles.h"

#include <curl/curl.h>

namespace lecdl {

void EasyDeleter::operator()(CURL* easy) const { curl_easy_cleanup(easy); }
void MultiDeleter::operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
void HeaderListDeleter::operator()(curl_slist* list) const { curl_slist_free_all(list); }

}  // namespace lecdl
