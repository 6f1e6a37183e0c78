#include "text/cause_name.h"

namespace lecdl {

const char* CauseCodeName(CauseCode code) {
  switch (code) {
    case CauseCode::None: return "";
    case CauseCode::Cancelled: return "cancelled";
    case CauseCode::Stopped: return "stopped";
    case CauseCode::HttpStatus: return "http_status";
    case CauseCode::TooSlow: return "too_slow";
    case CauseCode::NoData: return "no_data";
    case CauseCode::PageTooLarge: return "page_too_large";
    case CauseCode::TransferNotStarted: return "transfer_not_started";
    case CauseCode::CannotCreateTransfer: return "cannot_create_transfer";
    case CauseCode::CannotStartTransfer: return "cannot_start_transfer";
    case CauseCode::CutShort: return "cut_short";
    case CauseCode::OutOfMemory: return "out_of_memory";
    case CauseCode::NotUsableAddress: return "not_usable_address";
    case CauseCode::NotUsableVideoAddress: return "not_usable_video_address";
    case CauseCode::HostNotFound: return "host_not_found";
    case CauseCode::CannotConnect: return "cannot_connect";
    case CauseCode::TimedOut: return "timed_out";
    case CauseCode::PartialFile: return "partial_file";
    case CauseCode::TooManyRedirects: return "too_many_redirects";
    case CauseCode::TlsFailed: return "tls_failed";
    case CauseCode::ReceiveFailed: return "receive_failed";
    case CauseCode::SendFailed: return "send_failed";
    case CauseCode::NothingReturned: return "nothing_returned";
    case CauseCode::TransferError: return "transfer_error";
    case CauseCode::SearchPageUnread: return "search_page_unread";
    case CauseCode::ResultPagePartial: return "result_page_partial";
    case CauseCode::ResultPageUnread: return "result_page_unread";
    case CauseCode::SeriesPageUnread: return "series_page_unread";
    case CauseCode::SeriesPagePartial: return "series_page_partial";
    case CauseCode::NoSeriesPage: return "no_series_page";
    case CauseCode::AddressPageUnread: return "address_page_unread";
    case CauseCode::AddressPageNoVideo: return "address_page_no_video";
    case CauseCode::NoVideoAddress: return "no_video_address";
    case CauseCode::NoEpisodeAtPosition: return "no_episode_at_position";
    case CauseCode::DownloadFailed: return "download_failed";
    case CauseCode::ConnectionEndedEarly: return "connection_ended_early";
    case CauseCode::WebPageNotVideo: return "web_page_not_video";
    case CauseCode::DifferentRange: return "different_range";
    case CauseCode::TooMuchSent: return "too_much_sent";
    case CauseCode::NoVideoSent: return "no_video_sent";
    case CauseCode::VideoCompressed: return "video_compressed";
    case CauseCode::BadContentLength: return "bad_content_length";
    case CauseCode::NotHttp: return "not_http";
    case CauseCode::RedirectWithoutPlace: return "redirect_without_place";
    case CauseCode::HeaderTooSlow: return "header_too_slow";
    case CauseCode::HeaderTooLarge: return "header_too_large";
    case CauseCode::CannotWriteTarget: return "cannot_write_target";
    case CauseCode::CannotSizeTarget: return "cannot_size_target";
    case CauseCode::CannotFlushTarget: return "cannot_flush_target";
    case CauseCode::CannotWriteControl: return "cannot_write_control";
    case CauseCode::TargetRemoved: return "target_removed";
    case CauseCode::ControlFolderMissing: return "control_folder_missing";
    case CauseCode::NoRoom: return "no_room";
    case CauseCode::CannotWriteDetails: return "cannot_write_details";
    case CauseCode::CannotMakeFolder: return "cannot_make_folder";
    case CauseCode::CannotOpen: return "cannot_open";
    case CauseCode::NoFreeFolderName: return "no_free_folder_name";
    case CauseCode::NoFreeFileName: return "no_free_file_name";
    case CauseCode::RecordUnreadableKept: return "record_unreadable_kept";
    case CauseCode::RecordUnreadable: return "record_unreadable";
    case CauseCode::FileNotOurs: return "file_not_ours";
    case CauseCode::ControlFileUnreadable: return "control_file_unreadable";
    case CauseCode::FolderLocked: return "folder_locked";
    case CauseCode::CannotLockFolder: return "cannot_lock_folder";
    case CauseCode::CannotWrite: return "cannot_write";
    case CauseCode::CannotWriteRecord: return "cannot_write_record";
    case CauseCode::CannotRename: return "cannot_rename";
    case CauseCode::System: return "system";
    case CauseCode::Count: return "";
  }
  return "";
}

}  // namespace lecdl
