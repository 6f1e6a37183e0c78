// The fetch client's address split: host, port and path as the connection needs them, and the
// address it finally connects to.

#include <string>

#include "check.h"
#include "net/address.h"
#include "net/fetch.h"
#include "text/text.h"

using namespace lecdl;
using lecdl::fuzz::EndsWith;
using lecdl::fuzz::StartsWith;

namespace {

bool HasUpperAscii(std::string_view text) {
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view address(reinterpret_cast<const char*>(data), size);

  const std::string host = UrlHost(address);
  const std::string hostAndPort = UrlHost(address, true);
  FUZZ_CHECK(!HasUpperAscii(host) && !HasUpperAscii(hostAndPort));
  // A trail byte may be ":" or "/"; only a character of its own counts.
  FUZZ_CHECK(FindText(host, ":") == -1 && FindText(hostAndPort, "/") == -1);
  FUZZ_CHECK(StartsWith(hostAndPort, host));

  const int port = UrlPort(address);
  if (FindText(hostAndPort, ":") == -1) FUZZ_CHECK(port == 80 || port == 443);

  const std::string path = UrlPath(address);
  FUZZ_CHECK(StartsWith(path, "/"));
  FUZZ_CHECK(path == "/" || EndsWith(address, path));

  const std::string escaped = EscapePath(path);
  for (const char c : escaped) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_CHECK(b > 0x20 && b < 0x7F);
  }

  // What goes to the connection: a scheme, a host, a port in range, an escaped path.
  if (const std::optional<std::string> url = ConnectUrl(address)) {
    const std::string scheme = IsHttpsAddress(address) ? "https://" : "http://";
    FUZZ_CHECK(StartsWith(*url, scheme + host + ":"));
    const std::string rest = url->substr(scheme.size() + host.size() + 1);
    const size_t slash = rest.find('/');
    FUZZ_CHECK(slash != std::string::npos && slash > 0 && slash <= 5);
    const long connectPort = std::stol(rest.substr(0, slash));
    FUZZ_CHECK(connectPort >= 1 && connectPort <= 65535);
    FUZZ_CHECK(rest.substr(slash) == escaped);
  }
  return 0;
}
