#include "net/curl_cause.h"

#include <string>

#include <curl/curl.h>

namespace lecdl {

Cause CurlCause(int code) {
  switch (static_cast<CURLcode>(code)) {
    case CURLE_OK: return {};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return CauseCode::HostNotFound;
    case CURLE_COULDNT_CONNECT: return CauseCode::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return CauseCode::TimedOut;
    case CURLE_PARTIAL_FILE: return CauseCode::PartialFile;
    case CURLE_TOO_MANY_REDIRECTS: return CauseCode::TooManyRedirects;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE: return CauseCode::TlsFailed;
    case CURLE_RECV_ERROR: return CauseCode::ReceiveFailed;
    case CURLE_SEND_ERROR: return CauseCode::SendFailed;
    case CURLE_GOT_NOTHING: return CauseCode::NothingReturned;
    case CURLE_OUT_OF_MEMORY: return CauseCode::OutOfMemory;
    default: return {CauseCode::TransferError, {std::to_string(code)}};
  }
}

}  // namespace lecdl
