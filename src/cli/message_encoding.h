#pragma once

// The bytes messages are written in: the code set of the terminal's locale. Every text of the
// program is UTF-8 inside; messages on standard error and the --help page are converted to GBK
// (or GB18030) where the locale's code set is one of the Chinese national ones, and pass as they
// are otherwise. Records on standard output stay UTF-8 whatever the locale.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace lecdl {

enum class MessageCodeset { Utf8, Gbk, Gb18030 };

// The code set a locale's codeset name stands for: GBK, CP936, GB2312 and EUC-CN write GBK,
// GB18030 writes GB18030 (either letter case, with or without "-" or "_"); anything else UTF-8.
MessageCodeset CodesetNamed(std::string_view name);

// The codeset part of a locale name: "GBK" of "zh_CN.GBK@mod"; "" when it names none.
std::string_view LocaleNameCodeset(std::string_view locale);

// The code set of this run's messages: the installed locale's, else the one its name gives
// (LC_ALL, LC_CTYPE, LANG, the first set), else UTF-8. Chosen once.
MessageCodeset RunMessageCodeset();

// `utf8` in `codeset`; a character the code set lacks becomes "?".
std::string InCodeset(std::string_view utf8, MessageCodeset codeset);

// A stream that writes UTF-8 text into `target` in `codeset`, each character whole (a sequence
// split between two writes waits for its end). With UTF-8 the bytes pass untouched.
class MessageStream {
 public:
  MessageStream(std::ostream& target, MessageCodeset codeset);
  ~MessageStream();
  MessageStream(const MessageStream&) = delete;
  MessageStream& operator=(const MessageStream&) = delete;

  std::ostream& stream() { return codeset_ == MessageCodeset::Utf8 ? target_ : *converted_; }

 private:
  class Converter;
  std::ostream& target_;
  MessageCodeset codeset_;
  std::unique_ptr<Converter> converter_;
  std::unique_ptr<std::ostream> converted_;
};

}  // namespace lecdl
