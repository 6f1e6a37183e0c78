#include "answer_faults.h"

#include <httplib.h>

#include <algorithm>
#include <string>

#include "encode.h"
#include "video.h"

namespace demo {
namespace {

constexpr const char* kType = "video/x-flv";
// What a claim beyond the file sends before it closes: enough to be seen arriving.
constexpr std::int64_t kClaimBytes = 64 * 1024;

}  // namespace

bool SetAnswerFault(httplib::Response& res, const FaultSpec& fault, std::uint64_t seed, std::int64_t size) {
  const std::int64_t arg = fault.arg;
  switch (fault.kind) {
    case FaultKind::kEmpty:
      res.status = arg == kDefaultArg ? 204 : static_cast<int>(arg);
      if (res.status == 200) res.set_header("Content-Type", kType);  // the library adds "Content-Length: 0"
      return true;
    case FaultKind::kNoLocation:
      res.status = arg == kDefaultArg ? 302 : static_cast<int>(arg);
      res.set_content("moved, but not saying where\n", "text/plain");
      return true;
    case FaultKind::kClaim: {
      const std::int64_t claim = arg == kDefaultArg ? 1'000'000'000'000 : arg;
      const std::int64_t sent = std::min({claim, size, kClaimBytes});
      // The library announces the claim; the provider then sends a little and drops the connection.
      res.set_content_provider(static_cast<std::size_t>(claim), kType,
                               [seed, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (static_cast<std::int64_t>(offset) >= sent) return false;
                                 const std::string bytes = VideoBytes(seed, 0, static_cast<std::size_t>(sent));
                                 return sink.write(bytes.data(), bytes.size());
                               });
      return true;
    }
    case FaultKind::kBadLength:
      // A body without a length of the library's own: it ends by closing the connection, and the
      // only Content-Length is this one.
      res.set_header("Content-Length", "99999999999999999999999");
      res.set_content_provider(kType, [seed](std::size_t offset, httplib::DataSink& sink) {
        if (offset > 0) {
          sink.done();
          return true;
        }
        const std::string bytes = VideoBytes(seed, 0, 3);
        return sink.write(bytes.data(), bytes.size());
      });
      return true;
    case FaultKind::kGzip: {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(Gzip(VideoBytes(seed, 0, static_cast<std::size_t>(size))), kType);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace demo
