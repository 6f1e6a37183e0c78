#include "net/multi_drive.h"

#include <curl/curl.h>

#include <algorithm>

namespace lecdl {

namespace {

DriveResult Loop(CURLM* multi, CURL* easy, const DriveHooks& hooks) {
  for (;;) {
    if (hooks.cancelled && hooks.cancelled()) return {DriveEnd::Cancelled};
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return {DriveEnd::MultiError};
    int queued = 0;
    bool done = false;
    int code = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        done = true;
        code = static_cast<int>(msg->data.result);
      }
    }
    if (done) return {DriveEnd::Done, code};
    std::chrono::milliseconds wait = hooks.maxWait;
    if (hooks.turn && !hooks.turn(wait)) return {DriveEnd::CutByTurn};
    wait = std::clamp(wait, std::chrono::milliseconds(1), hooks.maxWait);
    if (curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr) != CURLM_OK) {
      return {DriveEnd::MultiError};
    }
  }
}

}  // namespace

DriveResult DriveTransfer(CURLM* multi, CURL* easy, const DriveHooks& hooks) {
  if (multi == nullptr || easy == nullptr || curl_multi_add_handle(multi, easy) != CURLM_OK) return {};
  const DriveResult result = Loop(multi, easy, hooks);
  curl_multi_remove_handle(multi, easy);
  return result;
}

}  // namespace lecdl
