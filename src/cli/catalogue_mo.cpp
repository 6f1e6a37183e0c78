#include "cli/catalogue.h"

// A reader of compiled gettext catalogues (.mo): a header, then two tables of (length, offset)
// pairs, the original texts and their translations, in the byte order the file's magic number
// shows. Only plain entries are needed: our catalogue has no plural forms or contexts.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>

namespace lecdl {

namespace {

std::unordered_map<std::string, std::string>& Texts() {
  static std::unordered_map<std::string, std::string> texts;
  return texts;
}

class MoFile {
 public:
  explicit MoFile(std::string bytes) : bytes_(std::move(bytes)) {}

  bool Read(std::unordered_map<std::string, std::string>& texts) {
    const std::uint32_t magic = Word(0);
    if (magic == 0xDE120495) swapped_ = true;
    else if (magic != 0x950412DE) return false;
    const std::uint32_t count = Word(8), originals = Word(12), translations = Word(16);
    if (!ok_) return false;
    for (std::uint32_t i = 0; i < count && ok_; ++i) {
      std::string original = Text(originals + 8 * i);
      std::string translation = Text(translations + 8 * i);
      if (ok_ && !original.empty()) texts.emplace(std::move(original), std::move(translation));
    }
    return ok_;
  }

 private:
  std::uint32_t Word(std::uint64_t at) {
    if (at + 4 > bytes_.size()) {
      ok_ = false;
      return 0;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[at + (swapped_ ? i : 3 - i)]);
      value = value << 8 | byte;
    }
    return value;
  }

  // The text of the (length, offset) pair at `at`; a text with plural forms keeps its first.
  std::string Text(std::uint64_t at) {
    const std::uint64_t length = Word(at), offset = Word(at + 4);
    if (!ok_ || offset + length > bytes_.size()) {
      ok_ = false;
      return {};
    }
    const std::string text = bytes_.substr(offset, length);
    return text.substr(0, text.find('\0'));
  }

  std::string bytes_;
  bool swapped_ = false;
  bool ok_ = true;
};

}  // namespace

bool OpenChineseCatalogue(const std::filesystem::path& localeFolder, const char* domain) {
  std::ifstream in(localeFolder / "zh_CN" / "LC_MESSAGES" / (std::string(domain) + ".mo"), std::ios::binary);
  if (!in) return false;
  std::unordered_map<std::string, std::string> texts;
  if (!MoFile(std::string(std::istreambuf_iterator<char>(in), {})).Read(texts)) return false;
  Texts() = std::move(texts);
  return true;
}

const char* CatalogueText(const char* english) {
  const auto found = Texts().find(english);
  return found == Texts().end() || found->second.empty() ? english : found->second.c_str();
}

}  // namespace lecdl
