// WebFetch: one request with browser-like defaults; a failure of any kind is an empty body.

#include "net/fetch.h"

#include "net/address.h"
#include "net/request.h"
#include "net/response.h"
#include "net/transfer.h"

namespace lecdl {

namespace {

std::string Fetch(const FetchRequest& request, FetchResult& result) {
  std::optional<std::string> url = ConnectUrl(request.url);
  // An address that cannot become a request leaves the caller's texts as they were.
  if (!url) {
    result.end = FetchEnd::Failed;
    result.cause = {CauseCode::NotUsableAddress, {request.url}};
    return {};
  }

  TransferSpec plan;
  plan.url = std::move(*url);
  plan.post = request.method == HttpMethod::Post;
  plan.body = &RequestBody(request);
  plan.agent = RequestAgent(request.extraHeaders);
  plan.headerLines = RequestHeaderLines(RequestHeaderText(request));
  plan.sharedCookieStore = request.cookies == nullptr;
  plan.followRedirects = !request.noRedirect;
  plan.proxy = request.proxy;
  plan.limits = request.limits;
  plan.session = request.session;
  plan.cancel = request.cancel;

  std::optional<TransferOutcome> outcome = RunTransfer(plan);
  if (!outcome) {
    result.end = IsCancelled(request.cancel) ? FetchEnd::Cancelled : FetchEnd::Failed;
    result.cause = result.end == FetchEnd::Cancelled ? Cause(CauseCode::Cancelled)
                                                  : Cause(CauseCode::NotUsableAddress, {request.url});
    return {};
  }
  result.end = outcome->end;
  result.status = outcome->status;
  result.cause = std::move(outcome->cause);
  // A header block beyond the 5000-byte limit reads as no headers at all.
  FillFetchResult(outcome->headersTooLong ? std::string_view() : outcome->headers, request.cookies, result);
  return std::move(outcome->body);
}

}  // namespace

std::string WebFetch(const FetchRequest& request, FetchResult& result) {
  try {
    return Fetch(request, result);
  } catch (...) {  // only allocation can throw here; the contract is an empty body
    result.end = FetchEnd::Failed;
    result.cause = CauseCode::OutOfMemory;
    return {};
  }
}

std::string WebFetch(const FetchRequest& request) {
  FetchResult ignored;
  return WebFetch(request, ignored);
}

FetchedPage FetchPage(std::string_view address, FetchSession* session, const CancelToken* cancel) {
  FetchRequest request;
  request.url = std::string(address);
  request.session = session;
  request.cancel = cancel;
  FetchResult result;
  FetchedPage page;
  page.text = WebFetch(request, result);
  const size_t zero = page.text.find('\0');
  if (zero != std::string::npos) page.text.resize(zero);
  page.end = result.end;
  page.status = result.status;
  page.cause = std::move(result.cause);
  return page;
}

}  // namespace lecdl
