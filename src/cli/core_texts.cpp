#include "cli/core_texts.h"

#include <string_view>
#include <vector>

#include "cli/message_pattern.h"
#include "cli/translate.h"
#include "text/cause_text.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

// What the "%s" parts of a pattern are.
enum class Parts {
  Plain,     // shown as they are (numbers, names, paths)
  LastCause  // the last one is a cause of its own, translated in turn
};

struct ChineseText {
  const char* chinese;  // as the core writes it, "%s" for its variable parts
  const char* english;  // the catalogue's key
  Parts parts = Parts::Plain;
  bool windowAdvice = false;  // tells of a window action: the catalogue's words are shown instead
};

// Exact texts before the patterns that would also take them.
const std::vector<ChineseText>& ChineseTexts() {
  static const std::vector<ChineseText> texts = {
      {"输入的链接地址不是目录地址！举例：%s",
       TrMark("The address is not a series address. For example: %s")},
      {"目录页面读取失败！", TrMark("The series page could not be read!")},
      {"目录页面读取失败！%s", TrMark("The series page could not be read! %s"), Parts::LastCause},
      {"视频地址获取完毕！共有%s个", TrMark("All video addresses are read: %s in all")},
      {"视频标题：%s  获取第%s个下载地址成功！", TrMark("Video title: %s  video address %s read")},
      {"视频标题：%s  视频数量：%s个", TrMark("Video title: %s  videos: %s")},
      {"请输入关键字！", TrMark("Enter a keyword!")},
      {"正在获取该 关键字 下第  %s  页的数据！", TrMark("Reading result page %s of the keyword")},
      {"搜索完成！共搜索到资源%s个资源！", TrMark("Search finished! %s series found")},
      {"共搜索到资源%s个资源！", TrMark("%s series found")},
      {"请先选择你要保存的目录", TrMark("Choose the folder to save into first")},
      {"导出完成！", TrMark("Export finished!")},
      {"导出失败：%s", TrMark("Export failed: %s"), Parts::LastCause},
      {"视频全部下载完毕！", TrMark("All videos are downloaded!")},
      {"视频全部下载完毕，如果有异常的请右键相应表项重新下载或者右键获取下载链接到其它工具下载！",
       TrMark("The downloads have ended. If any failed, run the same command again: "
              "it downloads what is missing."),
       Parts::Plain, true},
      {"  第%s个视频下载成功！", TrMark("  video %s downloaded")},
      {"  第%s个视频下载失败！", TrMark("  video %s failed")},
      {"正在加载", TrMark("Loading")},
      {"正在下载", TrMark("Downloading")},
      {"下载结束", TrMark("Downloaded")},
      {"下载失败", TrMark("Download failed")},
      {"等待处理", TrMark("Waiting")},
      {"等待操作", TrMark("Waiting")},
  };
  return texts;
}

struct EnglishCause {
  const char* english;  // the core's text and the catalogue's key
  Parts parts = Parts::Plain;
};

const std::vector<EnglishCause>& EnglishCauses() {
  static const std::vector<EnglishCause> causes = {
      // Notes on a numbered name.
      {TrMark("the folder %s holds another series; saving into %s")},
      {TrMark("the folder record of %s cannot be read; saving into %s")},
      {TrMark("%s is no folder of ours (a link or a file); saving into %s")},
      {TrMark("%s is not this series' details file; saving as %s")},
      {TrMark("%s.flv is not this episode's file; saving as %s")},
      // The settings file and the hosts.
      {TrMark("the settings file %s is %s, not UTF-8 or GBK; its settings are not read")},
      {TrMark("the setting %s of [%s] names no host; write host or host:port, as %s")},
      {TrMark("--config: no such file: %s")},
      {TrMark("--config: a folder, not a file: %s")},
      {TrMark("--config: an empty name names no file")},
      // The C library's words for the errors met most.
      {TrMark("not a plain file (a link, folder, pipe or device)")},
      {TrMark("Permission denied")},
      {TrMark("No such file or directory")},
      {TrMark("No space left on device")},
      {TrMark("Read-only file system")},
      {TrMark("Not a directory")},
      {TrMark("Is a directory")},
      {TrMark("File exists")},
      {TrMark("File name too long")},
      {TrMark("Disk quota exceeded")},
      {TrMark("Input/output error")},
  };
  return causes;
}

std::vector<std::string> Translated(std::vector<std::string> parts, Parts kind) {
  if (kind == Parts::LastCause && !parts.empty()) parts.back() = CauseText(parts.back());
  return parts;
}

}  // namespace

std::string CoreText(const std::string& utf8) {
  for (const ChineseText& text : ChineseTexts()) {
    const auto parts = MatchPattern(text.chinese, utf8);
    if (!parts) continue;
    const bool asItStands = ChineseMessages() && !text.windowAdvice;
    return FillPattern(asItStands ? text.chinese : Tr(text.english), Translated(*parts, text.parts));
  }
  return utf8;
}

std::string CauseText(const Cause& cause) {
  return CauseWords(cause, ChineseMessages() ? Language::Chinese : Language::English);
}

std::string CauseText(const std::string& utf8) {
  for (const EnglishCause& cause : EnglishCauses()) {
    const auto parts = MatchPattern(cause.english, utf8);
    if (parts) return TrFill(cause.english, Translated(*parts, cause.parts));
  }
  // "<what>: <error>", the error one the tables know (a path and the C library's word for it).
  const auto colon = utf8.rfind(": ");
  if (colon != std::string::npos) {
    const std::string error = utf8.substr(colon + 2);
    const std::string translated = CauseText(error);
    if (translated != error) return utf8.substr(0, colon + 2) + translated;
  }
  return utf8;
}

}  // namespace lecdl
