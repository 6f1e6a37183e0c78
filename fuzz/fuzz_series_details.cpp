// The details file over any series page: its fixed frame is always there, with the fields cut
// from the page in their places.

#include <string>

#include "check.h"
#include "site/series_details.h"
#include "text/encoding.h"

using namespace lecdl;
using lecdl::fuzz::Contains;
using lecdl::fuzz::StartsWith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  static const std::string kHead = Utf8ToGbk("原链接：http://site.test/serie_42.shtml\r\n标题：course-");
  static const std::string kLabels[] = {Utf8ToGbk("【完整全集免费下载】\r\n视频简介："),
                                        Utf8ToGbk("\r\n作者介绍：\r\n姓名："), Utf8ToGbk("\r\n院校："),
                                        Utf8ToGbk("\r\n介绍：")};

  const std::string text = SeriesDetailsText(page, "42", "course", "site.test");
  FUZZ_CHECK(StartsWith(text, kHead));
  size_t at = kHead.size();
  for (const std::string& label : kLabels) {
    at = text.find(label, at);
    FUZZ_CHECK(at != std::string::npos);
    at += label.size();
  }
  FUZZ_CHECK(!Contains(text, std::string_view("\0", 1)));
  // Tabs come only from the page, as they are or escaped.
  if (!Contains(page, "\t") && !Contains(page, "%09")) FUZZ_CHECK(!Contains(text, "\t"));
  return 0;
}
