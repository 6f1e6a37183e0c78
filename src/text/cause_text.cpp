#include "text/cause_text.h"

#include <array>
#include <string_view>
#include <utility>

#include "text/fill_pattern.h"

namespace lecdl {

namespace {

// The English words of the HTTP library are kept for its codes: users and scripts know them.
const char* EnglishPattern(CauseCode code) {
  switch (code) {
    case CauseCode::None:
    case CauseCode::Count: return "";
    case CauseCode::Cancelled: return "cancelled";
    case CauseCode::Stopped: return "stopped";
    case CauseCode::HttpStatus: return "HTTP status %s";
    case CauseCode::TooSlow: return "fewer than %s bytes in %s s";
    case CauseCode::NoData: return "no data for %s ms";
    case CauseCode::PageTooLarge: return "the page is larger than %s MiB";
    case CauseCode::TransferNotStarted: return "the transfer could not start";
    case CauseCode::CannotCreateTransfer: return "cannot create a transfer";
    case CauseCode::CannotStartTransfer: return "cannot start a transfer";
    case CauseCode::CutShort: return "cut short";
    case CauseCode::OutOfMemory: return "out of memory";
    case CauseCode::NotUsableAddress: return "not a usable address: %s";
    case CauseCode::NotUsableVideoAddress: return "not a usable video address: %s";
    case CauseCode::HostNotFound: return "Couldn't resolve host name";
    case CauseCode::CannotConnect: return "Couldn't connect to server";
    case CauseCode::TimedOut: return "Timeout was reached";
    case CauseCode::PartialFile: return "Transferred a partial file";
    case CauseCode::TooManyRedirects: return "Number of redirects hit maximum amount";
    case CauseCode::TlsFailed: return "SSL connect error";
    case CauseCode::ReceiveFailed: return "Failure when receiving data from the peer";
    case CauseCode::SendFailed: return "Failed sending data to the peer";
    case CauseCode::NothingReturned: return "Server returned nothing (no headers, no data)";
    case CauseCode::TransferError: return "transfer error (curl %s)";
    case CauseCode::SearchPageUnread: return "the search page could not be read: %s";
    case CauseCode::ResultPagePartial: return "the result page could not be read whole: %s";
    case CauseCode::ResultPageUnread: return "the result page could not be read: %s";
    case CauseCode::SeriesPageUnread: return "the series page could not be read: %s";
    case CauseCode::SeriesPagePartial: return "the series page came only in part: %s";
    case CauseCode::NoSeriesPage: return "the page is no series page (no course title, no episode list)";
    case CauseCode::AddressPageUnread: return "the episode's address page could not be read: %s";
    case CauseCode::AddressPageNoVideo: return "the episode's address page names no video";
    case CauseCode::NoVideoAddress: return "no video address on the episode page";
    case CauseCode::NoEpisodeAtPosition: return "no episode at this position on the series page";
    case CauseCode::DownloadFailed: return "the download failed";
    case CauseCode::ConnectionEndedEarly: return "the connection ended early";
    case CauseCode::WebPageNotVideo: return "the server answered with a web page, not a video";
    case CauseCode::DifferentRange: return "the server sent a different range";
    case CauseCode::TooMuchSent: return "the server sent too much";
    case CauseCode::NoVideoSent: return "the server sent no video";
    case CauseCode::VideoCompressed: return "the server sent the video compressed (%s)";
    case CauseCode::BadContentLength: return "the server sent a Content-Length that is no size";
    case CauseCode::NotHttp: return "the server's answer is not HTTP";
    case CauseCode::RedirectWithoutPlace: return "a redirect (HTTP status %s) without a usable Location";
    case CauseCode::HeaderTooSlow: return "the header block took longer than %s ms";
    case CauseCode::HeaderTooLarge: return "the header block is larger than %s KiB";
    case CauseCode::CannotWriteTarget: return "cannot write the target file";
    case CauseCode::CannotSizeTarget: return "cannot size the target file";
    case CauseCode::CannotFlushTarget: return "cannot flush the target file";
    case CauseCode::CannotWriteControl: return "cannot write the control file";
    case CauseCode::TargetRemoved: return "the target file was removed while it was written";
    case CauseCode::ControlFolderMissing: return "cannot write the control file: the folder %s is missing";
    case CauseCode::NoRoom: return "the file needs %s, %s are free";
    case CauseCode::CannotWriteDetails: return "cannot write the details file into %s";
    case CauseCode::CannotMakeFolder: return "cannot make the folder %s: %s";
    case CauseCode::CannotOpen: return "cannot open %s: %s";
    case CauseCode::NoFreeFolderName: return "no free folder name for %s in %s";
    case CauseCode::NoFreeFileName: return "no free file name for %s in %s";
    case CauseCode::RecordUnreadableKept: return "the folder record %s cannot be read; nothing is replaced";
    case CauseCode::RecordUnreadable: return "the folder record %s cannot be read";
    case CauseCode::FileNotOurs: return "%s exists and is no download of this address; it is not replaced";
    case CauseCode::ControlFileUnreadable: return "the control file %s cannot be read; nothing is replaced";
    case CauseCode::FolderLocked: return "another program has held the folder %s locked for %s s; nothing is written";
    case CauseCode::CannotLockFolder: return "cannot lock the folder %s; nothing is written: %s";
    case CauseCode::CannotWrite: return "cannot write %s";
    case CauseCode::CannotWriteRecord: return "cannot write the folder record %s";
    case CauseCode::CannotRename: return "cannot rename %s to %s: %s";
    case CauseCode::System: return "%s";
  }
  return "";
}

const char* ChinesePattern(CauseCode code) {
  switch (code) {
    case CauseCode::None:
    case CauseCode::Count: return "";
    case CauseCode::Cancelled: return "已取消";
    case CauseCode::Stopped: return "已停止";
    case CauseCode::HttpStatus: return "HTTP 状态码 %s";
    case CauseCode::TooSlow: return "%2$s 秒内收到不足 %1$s 字节";
    case CauseCode::NoData: return "%s 毫秒内没有收到数据";
    case CauseCode::PageTooLarge: return "页面大于 %s MiB";
    case CauseCode::TransferNotStarted: return "传输无法开始";
    case CauseCode::CannotCreateTransfer: return "无法建立传输";
    case CauseCode::CannotStartTransfer: return "无法开始传输";
    case CauseCode::CutShort: return "传输中断";
    case CauseCode::OutOfMemory: return "内存不足";
    case CauseCode::NotUsableAddress: return "不是可用的地址：%s";
    case CauseCode::NotUsableVideoAddress: return "不是可用的视频地址：%s";
    case CauseCode::HostNotFound: return "无法解析主机名";
    case CauseCode::CannotConnect: return "无法连接服务器";
    case CauseCode::TimedOut: return "超时";
    case CauseCode::PartialFile: return "只传输了文件的一部分";
    case CauseCode::TooManyRedirects: return "重定向次数过多";
    case CauseCode::TlsFailed: return "SSL 连接错误";
    case CauseCode::ReceiveFailed: return "接收对方数据时出错";
    case CauseCode::SendFailed: return "向对方发送数据时出错";
    case CauseCode::NothingReturned: return "服务器没有返回任何内容";
    case CauseCode::TransferError: return "传输错误（curl %s）";
    case CauseCode::SearchPageUnread: return "搜索页面读取失败：%s";
    case CauseCode::ResultPagePartial: return "结果页面没有完整读取：%s";
    case CauseCode::ResultPageUnread: return "结果页面读取失败：%s";
    case CauseCode::SeriesPageUnread: return "目录页面读取失败：%s";
    case CauseCode::SeriesPagePartial: return "目录页面只读取到一部分：%s";
    case CauseCode::NoSeriesPage: return "该页面不是目录页面（没有课程标题，也没有视频列表）";
    case CauseCode::AddressPageUnread: return "视频的地址页面读取失败：%s";
    case CauseCode::AddressPageNoVideo: return "视频的地址页面上没有视频";
    case CauseCode::NoVideoAddress: return "视频页面上没有视频地址";
    case CauseCode::NoEpisodeAtPosition: return "目录页面上这个位置没有视频";
    case CauseCode::DownloadFailed: return "下载失败";
    case CauseCode::ConnectionEndedEarly: return "连接提前结束";
    case CauseCode::WebPageNotVideo: return "服务器返回的是网页而不是视频";
    case CauseCode::DifferentRange: return "服务器发来的数据区段不对";
    case CauseCode::TooMuchSent: return "服务器发来的数据超出文件长度";
    case CauseCode::NoVideoSent: return "服务器没有发送视频";
    case CauseCode::VideoCompressed: return "服务器发送的视频经过压缩（%s）";
    case CauseCode::BadContentLength: return "服务器发送的 Content-Length 不是有效的大小";
    case CauseCode::NotHttp: return "服务器的应答不是 HTTP";
    case CauseCode::RedirectWithoutPlace: return "重定向（HTTP 状态 %s）没有可用的 Location";
    case CauseCode::HeaderTooSlow: return "应答头超过 %s 毫秒仍未收完";
    case CauseCode::HeaderTooLarge: return "应答头大于 %s KiB";
    case CauseCode::CannotWriteTarget: return "无法写入目标文件";
    case CauseCode::CannotSizeTarget: return "无法设定目标文件的大小";
    case CauseCode::CannotFlushTarget: return "无法把目标文件写入磁盘";
    case CauseCode::CannotWriteControl: return "无法写入控制文件";
    case CauseCode::TargetRemoved: return "目标文件在写入时被删除了";
    case CauseCode::ControlFolderMissing: return "无法写入控制文件：文件夹 %s 不存在";
    case CauseCode::NoRoom: return "该文件需要 %s，可用空间只有 %s";
    case CauseCode::CannotWriteDetails: return "无法把简介文件写入 %s";
    case CauseCode::CannotMakeFolder: return "无法创建文件夹 %s：%s";
    case CauseCode::CannotOpen: return "无法打开 %s：%s";
    case CauseCode::NoFreeFolderName: return "%2$s 中没有可用的文件夹名给 %1$s";
    case CauseCode::NoFreeFileName: return "%2$s 中没有可用的文件名给 %1$s";
    case CauseCode::RecordUnreadableKept: return "无法读取文件夹记录 %s；不会覆盖任何文件";
    case CauseCode::RecordUnreadable: return "无法读取文件夹记录 %s";
    case CauseCode::FileNotOurs: return "%s 已存在，且不是这个地址的下载；不会覆盖它";
    case CauseCode::ControlFileUnreadable: return "无法读取控制文件 %s；不会覆盖任何文件";
    case CauseCode::FolderLocked: return "另一个程序锁住文件夹 %s 已有 %s 秒；什么都没有写入";
    case CauseCode::CannotLockFolder: return "无法锁定文件夹 %s，什么都没有写入：%s";
    case CauseCode::CannotWrite: return "无法写入 %s";
    case CauseCode::CannotWriteRecord: return "无法写入文件夹记录 %s";
    case CauseCode::CannotRename: return "无法把 %s 改名为 %s：%s";
    case CauseCode::System: return "%s";
  }
  return "";
}

// The system's words met most, in Chinese; others stay as the system gave them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kChineseSystemWords = {{
    {"Permission denied", "权限不够"},
    {"No such file or directory", "文件或文件夹不存在"},
    {"No space left on device", "磁盘空间不足"},
    {"Read-only file system", "文件系统只读"},
    {"Not a directory", "不是文件夹"},
    {"Is a directory", "是一个文件夹"},
    {"File exists", "文件已存在"},
    {"File name too long", "文件名太长"},
    {"Disk quota exceeded", "超出磁盘配额"},
    {"Input/output error", "输入/输出错误"},
    {"File too large", "文件太大"},
    {"not a plain file (a link, folder, pipe or device)", "不是普通文件（是链接、文件夹、管道或设备）"},
}};

// "PATH: WORDS" or "WORDS", the words put in Chinese when they are known.
std::string ChineseSystemWords(const std::string& words) {
  for (const auto& [english, chinese] : kChineseSystemWords) {
    if (words == english) return std::string(chinese);
    if (words.size() > english.size() + 2 && words.ends_with(english) &&
        std::string_view(words).substr(words.size() - english.size() - 2, 2) == ": ") {
      return words.substr(0, words.size() - english.size() - 2) + "：" + std::string(chinese);
    }
  }
  return words;
}

}  // namespace

const char* CausePattern(CauseCode code, Language language) {
  return language == Language::Chinese ? ChinesePattern(code) : EnglishPattern(code);
}

std::string CauseWords(const Cause& cause, Language language) {
  std::vector<std::string> parts = cause.details;
  if (cause.code == CauseCode::System && language == Language::Chinese && !parts.empty()) {
    parts.front() = ChineseSystemWords(parts.front());
  }
  if (cause.inner) parts.push_back(CauseWords(*cause.inner, language));
  return FillPattern(CausePattern(cause.code, language), parts);
}

std::ostream& operator<<(std::ostream& out, const Cause& cause) { return out << CauseWords(cause, Language::English); }

}  // namespace lecdl
