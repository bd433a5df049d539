// What the file screens share: the send button's pictures, the
// mobile-data test and the readying of a listed file record. Main thread.
#pragma once

#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "files/file_assistant_doa.h"
#include "files/file_transfer_service.h"

namespace files {

inline constexpr const char* kSendButtonImage = "Button_exit_ico.png";
inline constexpr const char* kSendButtonPressedImage = "Button_exit_click_ico.png";

// The network is a mobile one (the application manager's network type 1).
inline bool onMobileData() { return connection::conn::getConn().hooks()->netType() == 1; }

// The send state of a record whose upload is running.
inline constexpr std::int32_t kSendStateUploading = 2;

// Readies a stored file record for a row: the chat's derived properties,
// then the state of a download or upload the transfer service is running
// for it (the stored flags lag behind a running transfer).
inline void prepareFileRecord(store::ConvRecord& record) {
  chat::talkSessionUtil::setPropertyOfConvRecord(record);
  auto& service = FileTransferService::shared();
  if (service.isDownloading(record.msgId)) {
    record.isDownLoading = true;
    record.download_flag = kDownloadRunning;
  }
  if (service.isUploading(record.msgId)) record.send_flag = kSendStateUploading;
}

}  // namespace files
