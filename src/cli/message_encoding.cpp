#include "cli/message_encoding.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "os/console.h"
#include "os/program_place.h"
#include "text/char_step.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

bool IsSet(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

// Collects what is written and passes on each whole character converted.
class MessageStream::Converter : public std::streambuf {
 public:
  Converter(std::ostream& target, MessageCodeset codeset) : target_(target), codeset_(codeset) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<size_t>(count));
    Pass();
    return count;
  }
  int sync() override {
    target_.flush();
    return target_ ? 0 : -1;
  }

 private:
  void Pass() {
    const size_t whole = WholeUtf8Length(pending_);
    if (whole == 0) return;
    const std::string_view text(pending_.data(), whole);
    // Escape sequences and plain ASCII, most of a live line, are the same bytes in every code set.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      target_.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
      target_ << InCodeset(text, codeset_);
    }
    pending_.erase(0, whole);
  }

  std::ostream& target_;
  MessageCodeset codeset_;
  std::string pending_;
};

MessageCodeset CodesetNamed(std::string_view name) {
  std::string plain;
  for (const char c : name) {
    if (c != '-' && c != '_') plain += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (plain == "GBK" || plain == "CP936" || plain == "GB2312" || plain == "EUCCN") return MessageCodeset::Gbk;
  if (plain == "GB18030") return MessageCodeset::Gb18030;
  return MessageCodeset::Utf8;
}

std::string_view LocaleNameCodeset(std::string_view locale) {
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = locale.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

MessageCodeset RunMessageCodeset() {
  static std::once_flag once;
  static MessageCodeset codeset = MessageCodeset::Utf8;
  std::call_once(once, [] {
    if (const auto installed = InstalledLocaleCodeset()) {
      codeset = CodesetNamed(*installed);
      return;
    }
    // A locale that is not installed still says by its name what the terminal shows.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      if (const auto value = EnvironmentValue(variable); IsSet(value)) {
        codeset = CodesetNamed(LocaleNameCodeset(*value));
        return;
      }
    }
  });
  return codeset;
}

std::string InCodeset(std::string_view utf8, MessageCodeset codeset) {
  switch (codeset) {
    case MessageCodeset::Gbk: return WideToCodePage(CodePageToWide(utf8), CodePageGbk);
    case MessageCodeset::Gb18030: return WideToCodePage(CodePageToWide(utf8), CodePageGb18030);
    case MessageCodeset::Utf8: break;
  }
  return std::string(utf8);
}

MessageStream::MessageStream(std::ostream& target, MessageCodeset codeset) : target_(target), codeset_(codeset) {
  if (codeset_ == MessageCodeset::Utf8) return;
  converter_ = std::make_unique<Converter>(target, codeset);
  converted_ = std::make_unique<std::ostream>(converter_.get());
}

MessageStream::~MessageStream() {
  if (converted_) converted_->flush();
}

}  // namespace lecdl
