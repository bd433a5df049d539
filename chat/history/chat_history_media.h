// ChatHistoryMedia: what the history view does with the rows it shows: the
// taps on pictures, videos, voice, files, receipt marks, failure marks and
// mass reply counts; voice playback; the gallery of the conversation's
// pictures; thumbnails; file opening and downloads; the re-upload and
// re-send of the user's own failed messages; the forward-target picker;
// presence. It is the view's ChatHistoryMediaPort, installed at launch.
//
// Transfers are the chat's: every download and re-upload runs in
// files::FileTransferService with the chat's signed addresses, plain or
// resumable by the server's send limit exactly as the chat chooses. What the
// history view does differently stays here:
// - a replayed voice sends no read notice; the listen-mode bar is shown and
//   hidden without a fade, 2.0 s after it showed;
// - a picture with neither picture file does nothing on a tap; thumbnails
//   and gallery addresses are the resumable service's, whatever the server
//   kind (thumbnails kept through the encrypted file store);
// - resumable downloads carry no "vovidezo" header; a file tapped on a
//   cellular network asks first (downloadByHand), a received failure mark
//   fetches the file again;
// - a re-uploaded file's row shows the answer followed by "_" while the
//   store and the re-sent message carry the answer alone; the message goes
//   out through the view's sendMessage (a mass record to the mass store's
//   recipients). An upload that fails is tried once more, then the record
//   is failed (send state 3, failure mark shown, files included);
// - the receipt mark opens the read state of the user's own receipt
//   messages only; heads are the view's.
//
// Main thread, except the thumbnail fetch (its own serial queue).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/history/chat_history_view.h"
#include "chat/forwarding_screen.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/media/ui/document_preview.h"

namespace platform {
class Timer;
}

namespace platform::ui {
class GestureRecognizer;
}

namespace message {
class AudioPlayForIOS6;
class amrToWavMothod;
}  // namespace message

namespace files {
struct TransferEvent;
}

namespace chat {

// The listen-mode bar's time on screen.
inline constexpr double kHistoryListenBarSeconds = 2.0;
// Above this many bytes a file download from the menu asks first on a
// cellular network.
inline constexpr std::int64_t kHistoryCellularAskAboveBytes = 1048576;
// Upload attempts of one re-send: the first and one more.
inline constexpr int kHistoryUploadAttempts = 2;

class ChatHistoryMedia : public ChatHistoryMediaPort,
                         public message::FGalleryViewControllerDelegate,
                         public message::ForwardingDelegate,
                         public platform::media::PreviewControllerDataSource,
                         public std::enable_shared_from_this<ChatHistoryMedia> {
 public:
  ChatHistoryMedia();
  ~ChatHistoryMedia() override;

  // ---- ChatHistoryMediaPort ----
  ChatCellHooks cellHooks() override;
  void autoDownloadSmallPic(platform::ui::TableViewCell& cell, const RecordPtr& record) override;
  void downloadFile(std::int32_t msgId, platform::ui::TableViewCell* cell) override;
  void downloadResumeFile(std::int32_t msgId, platform::ui::TableViewCell* cell) override;
  void attachDownloadProgress(const RecordPtr& record, platform::ui::View* bar) override;
  void attachUploadProgress(const RecordPtr& record, platform::ui::View* bar) override;
  void detachDownloadProgress(const RecordPtr& record) override;
  void enterLargePhotoesViewWithCurrentConvRecord(const RecordPtr& record) override;
  void openRecentContacts() override;
  bool stopPlayAudio() override;
  void playbackQueueStopped(const platform::Notification& n) override;
  void empStatusChange(const platform::Notification& n) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // ---- taps (the record under the tap) ----
  void onClickImage(const RecordPtr& record, platform::ui::View* tapped);
  void onClickVideoImage(const RecordPtr& record);
  void onClickFile(const RecordPtr& record);
  void startPlayAudio(const RecordPtr& record, platform::ui::View* tapped);
  void viewReadStat(const RecordPtr& record);
  void viewReplyDetail(const RecordPtr& record);
  void reUploadOrDownload(const RecordPtr& record);

  // ---- files ----
  // On a cellular network the question (tag 100, label 101 the id) when the
  // file is larger than `askAboveBytes`; else the download at once.
  void askOrDownloadFile(const store::ConvRecord& record, std::int64_t askAboveBytes);
  // A file tapped while absent: asks on a cellular network, else downloads.
  void downloadByHand(const store::ConvRecord& record);

  // ---- re-upload of a failed own message ----
  // The resend question for the record (label 119 the id).
  void showResendAlert(const store::ConvRecord& record);
  // The record's payload uploaded again; the message is re-sent after it.
  void uploadFile(const RecordPtr& record);
  // True while a re-send of this message started here is under way (its
  // send after the upload goes through the view).
  bool isResending(std::int32_t msgId) const { return attempts_.count(msgId) != 0; }
  // The message of `record` sent through the view (the transfer service's
  // send step for the re-sends started here).
  static void sendUploaded(const store::ConvRecord& record);
  // Where that send goes: the view's sendMessage unless replaced (tests).
  std::function<void(std::int32_t msgType, const std::string& answer, std::int32_t fileSize,
                     const std::string& fileName, const std::string& msgId)>
      resend;

  // ---- voice ----
  void playAudioAtIndex(std::int32_t index);
  void playAudio(const std::string& path);
  void sensorStateChange();
  void dismissListenModeLater();
  std::int32_t stopAudioPlayImage();
  void playNextAudio(std::int32_t index);

  // ---- gallery (photo source) ----
  int prepareGalleryData(const store::ConvRecord* record);
  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryUrlForPhotoSize(message::FGalleryViewController& gallery, int size,
                                          std::size_t index) override;
  void photoGalleryClickOnBackBtn(message::FGalleryViewController& gallery) override;
  const std::vector<std::string>& networkImagesArr() const { return networkImagesArr_; }
  const std::vector<std::string>& networkThumbnailImagesArr() const { return networkThumbnailImagesArr_; }
  std::shared_ptr<message::FGalleryViewController> networkGallery() const { return networkGallery_; }

  // ---- document preview of the file at previewFileIndex ----
  int numberOfPreviewItems(platform::media::PreviewController& controller) override;
  platform::media::PreviewItem previewItemAtIndex(platform::media::PreviewController& controller, int index) override;
  std::int32_t previewFileIndex = -1;

  // ---- forwarding ----
  void showTransferTips() override;

  // ---- state (tests) ----
  const std::shared_ptr<platform::ui::AlertView>& reSendAlert() const { return reSendAlert_; }
  platform::Timer* listenModeTimer() const { return listenModeTimer_.get(); }
  // A tapped voice is being decoded (off the main thread) before it plays.
  bool isDecoding() const;
  message::AudioPlayForIOS6* player() const { return audioplayios6_.get(); }
  void resetForTesting();

 private:
  friend void installChatHistoryMedia();
  ChatHistoryView& view() const;
  RecordPtr recordUnder(platform::ui::GestureRecognizer& gesture) const;
  RecordPtr shownRecord(std::int32_t msgId, std::int32_t* index = nullptr) const;
  platform::ui::TableViewCell* cellOf(std::int32_t index) const;
  void startDownload(std::int32_t msgId, platform::ui::TableViewCell* given);
  void onTransfer(const files::TransferEvent& e);
  void showListenBar(const std::string& key);
  // The playing (or decoding) voice ended: its row stops, the scratch file
  // goes.
  void endPlayback();

  std::uint64_t observer_ = 0;
  // Re-sends started here: the attempts made so far.
  std::map<std::int32_t, int> attempts_;
  std::shared_ptr<platform::ui::AlertView> reSendAlert_;
  std::unique_ptr<message::amrToWavMothod> amrtowav_;
  std::unique_ptr<message::AudioPlayForIOS6> audioplayios6_;
  std::shared_ptr<platform::Timer> listenModeTimer_;
  bool proximityObserved_ = false;
  std::vector<std::string> networkImagesArr_;
  std::vector<std::string> networkThumbnailImagesArr_;
  std::shared_ptr<message::FGalleryViewController> networkGallery_;
};

// Installs the media collaborator on the one history view and the transfer
// service's send step for its re-sends. Idempotent; the launch calls it
// after installChatHistoryView.
void installChatHistoryMedia();

}  // namespace chat
