// ChatPictures: pictures, camera and video of the one chat screen. It opens
// the photo library (through the preview screen), the camera for a photo and
// for a video, stores each picture or video as an own record of the open
// chat and hands it to the chat's uploads (ChatTransfers); it sends the
// photo grid's batch one picture per 0.01 s tick, fetches missing
// thumbnails, answers taps on pictures, videos and hyperlinks, opens the
// recipients of a mass message and the read details of a receipt message,
// and is the photo source of the chat's gallery (every picture of the
// conversation as addresses of the file server, or of the service account).
//
// Files: a sent picture is JPEG 0.5 under "<stamp>.png" and a thumbnail
// "small<body>.png", both written through the encrypted file store; a video
// is exported next to them as "<stamp>.mp4" (uniqueMediaStamp names). A
// thumbnail is put in place only from a 200 answer that decodes as a
// picture. Photos and videos of private chats stay out of the album.
//
// Main thread, except the thumbnail fetch on its own serial queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/media/ui/image_picker.h"
#include "platform/ui/alert.h"
#include "platform/ui/index_path.h"
#include "platform/value.h"

namespace platform {
class Operation;
class OperationQueue;
class Timer;
}

namespace platform::ui {
class GestureRecognizer;
class TableViewCell;
class View;
}  // namespace platform::ui

namespace message {
class WoALAsset;
}

namespace store {
class ConvRecord;
}

namespace chat {

class talkSessionViewController;

// The picture batch's pace, and the camera photo's delay before it is sent.
inline constexpr double kManyPicsInterval = 0.01;
inline constexpr double kCameraPictureSendDelay = 1.0;
// Sent pictures are JPEG at this quality.
inline constexpr double kChatPictureJpegQuality = 0.5;
// The video question's tag (answered through ChatAlertRouter).
inline constexpr int kVideoQuestionTag = 200;

// A picture's address on the file server: the older service's, signed by
// the body, when `plain`; else the resumable service's, signed. The body is
// escaped as one query component.
std::string chatPictureUrl(const std::string& body, bool plain, bool thumbnail);
// Thumbnail fetches share one bounded queue: a stalled file server holds at
// most this many workers, never a thread per picture row.
inline constexpr int kPictureFetchWorkers = 3;
platform::OperationQueue& pictureFetchQueue();
// Fetches `url` on the picture fetch queue and keeps the answer as the
// record's thumbnail through the encrypted file store only when it is a 200
// that decodes as a picture. On the main queue the record stops
// downloading, then `done(kept)` runs. Answers the fetch's operation (none
// when nothing was queued): cancelled before it runs, the fetch is dropped
// and `done` never runs.
std::shared_ptr<platform::Operation> fetchSmallPicture(const std::shared_ptr<store::ConvRecord>& record,
                                                       const std::string& url, std::function<void(bool kept)> done);

class ChatPictures : public platform::media::ImagePickerDelegate,
                     public platform::ui::ActionSheetDelegate,
                     public message::FGalleryViewControllerDelegate,
                     public std::enable_shared_from_this<ChatPictures> {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;

  // The one chat screen's pictures, made on first use; lives for the process.
  static std::shared_ptr<ChatPictures> shared();
  // Fills the chat's cell taps, thumbnail work, video answer and the photo
  // grid's uploader. Idempotent; called at launch.
  static void install();

  // What the service-account layer (above the chat) answers for its chats.
  struct ServiceAccountPictures {
    // The gallery address of a received picture of an account.
    std::function<std::string(const store::ConvRecord& record)> imageUrl;
    // Stores a picture sent to an account; false when it cannot.
    std::function<bool(std::int32_t type, const std::string& message, std::int32_t fileSize,
                       const std::string& fileName)>
        saveMediaMsg;
  };
  static void setServiceAccountPictures(ServiceAccountPictures pictures);

  // ---- sources ----
  // The source sheet: "拍照" (0), "从手机相册选择" (1), "取消".
  void presentPicSheet();
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  // The library picker (a pick goes to the preview screen first), the camera
  // for a photo, the camera for a video. Refused permissions or a missing
  // camera give their alert and open nothing.
  void selectExistingPicture();
  void getCameraPicture();
  void getCameraVideo();
  // Picker answers.
  void didFinishPickingMedia(platform::media::ImagePickerController& picker,
                             const platform::media::PickedMedia& info) override;
  void didCancel(platform::media::ImagePickerController& picker) override;

  // ---- video ----
  // Exports the recorded movie (medium preset, MPEG-4) into the
  // received-files folder and asks whether to send it (tag 200). The
  // loading view goes away on every outcome; a failed or impossible export
  // says so.
  void videoWithUrl(const std::string& fileUrl);
  // The question's answers: the record stored, shown and uploaded; or the
  // export deleted. The video picker closes either way.
  void saveAndSendVideoMsg();
  void cancelSendVideoMsg();

  // ---- sending pictures ----
  // The photo grid's choice: one picture per 0.01 s tick, in the chat's
  // receipt mode at the time of the choice; "UploadPicFinished"
  // (message::kUploadPicFinishedNotification) after the last.
  void uploadManyPics(const std::vector<std::shared_ptr<message::WoALAsset>>& assets);
  void doUploadManyPicsAction();
  // JPEG data stored as a picture of the open chat (in `receiptMsgFlag`,
  // else the chat's mode), shown and uploaded. False when nothing was
  // stored. The library picker closes.
  bool displayAndUploadPic(const platform::Data& jpeg, std::optional<std::int32_t> receiptMsgFlag = std::nullopt);
  // A picture scaled to fit the screen for sending (aspect kept).
  static platform::ui::Image scaledForUpload(const platform::ui::Image& picture);

  // ---- thumbnails ----
  // The thumbnail of a picture row without one, fetched on the serial queue
  // "download small pic"; the row reloads when it is in place.
  void autoDownloadSmallPic(platform::ui::TableViewCell& cell, const RecordPtr& record);
  // The thumbnail address of a body by the server kind.
  std::string smallPicUrl(const std::string& body) const;

  // ---- taps ----
  void addSingleTapToPicViewOfCell(platform::ui::TableViewCell& cell);
  void addSingleTapToVideoOfCell(platform::ui::TableViewCell& cell);
  void addSingleTapToHyperlink(platform::ui::TableViewCell& cell);
  // The shown record under a gesture, and its row.
  RecordPtr recordUnder(platform::ui::GestureRecognizer& gesture,
                        std::optional<platform::ui::IndexPath>* indexPath = nullptr) const;
  void onClickImage(const RecordPtr& record, std::optional<platform::ui::IndexPath> indexPath,
                    platform::ui::View* tapped);
  void onClickVideoImage(const RecordPtr& record, std::optional<platform::ui::IndexPath> indexPath);
  void onClickHyperlink(const RecordPtr& record);

  // ---- mass replies and receipt details ----
  // The count line (tag 1002) of a mass cell opens its replies.
  void addSingleTapToReplyLabelOfCell(platform::ui::TableViewCell& cell);
  // The loading view, then viewReply 0.05 s later with the section.
  void viewReplyDetail(std::optional<platform::ui::IndexPath> indexPath);
  void viewReply(std::optional<platform::ui::IndexPath> indexPath);
  // A tap on the receipt mark (910) of a record.
  void viewReadStat(const RecordPtr& record);

  // ---- gallery ----
  // Rebuilds the conversation's picture addresses; the record's position
  // among them, -1 when it is not there (always for null).
  int prepareGalleryData(const store::ConvRecord* record);
  // The gallery at the record's picture (the first when it is not there).
  void enterLargePhotoesViewWithCurrentConvRecord(const RecordPtr& record);
  const std::vector<std::string>& networkImagesArr() const { return networkImagesArr_; }
  const std::vector<std::string>& networkThumbnailImagesArr() const { return networkThumbnailImagesArr_; }
  std::shared_ptr<message::FGalleryViewController> networkGallery() const { return networkGallery_; }
  // Photo source.
  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryUrlForPhotoSize(message::FGalleryViewController& gallery, int size,
                                          std::size_t index) override;
  void photoGalleryClickOnBackBtn(message::FGalleryViewController& gallery) override;
  Kind photoGallerySourceKind() const override { return Kind::ChatScreen; }

  // Where a stored picture or video goes to be uploaded: the chat's
  // transfers by the server kind unless replaced (tests).
  std::function<void(const RecordPtr& record)> upload;

  // ---- state (tests read it) ----
  const std::shared_ptr<platform::media::ImagePickerController>& pickerPic() const { return pickerPic_; }
  const std::shared_ptr<platform::media::ImagePickerController>& pickerVideo() const { return pickerVideo_; }
  const platform::Dictionary& sendVideoDic() const { return sendVideoDic_; }
  double maxVideoDuration() const { return maxVideoDuration_; }
  bool batchRunning() const { return manypicTimer_ != nullptr; }

  // Drops the thumbnail fetches of the chat's rows still waiting (the rows
  // went); their records are no longer downloading.
  void cancelThumbnailFetches();

  // Back to a fresh state (tests).
  void resetForTesting();

 private:
  ChatPictures() = default;
  talkSessionViewController& screen() const;
  std::shared_ptr<platform::media::ImagePickerController> makePicker(platform::media::PickerSourceType source) const;
  void presentPicker(const std::shared_ptr<platform::media::ImagePickerController>& picker);
  void pushPreview(platform::media::ImagePickerController& picker, const platform::ui::Image& picture);
  void storeAndUpload(std::int32_t msgType, const std::string& body, std::int32_t size, const std::string& fileName,
                      std::int32_t receiptMsgFlag);
  void videoExportEnded(bool completed, const std::string& path, const std::string& stamp);
  void showVideoExportFailure();

  std::shared_ptr<platform::ui::ActionSheet> choosePicMenu_;
  std::shared_ptr<platform::media::ImagePickerController> pickerPic_;
  std::shared_ptr<platform::media::ImagePickerController> pickerVideo_;
  // The running batch: its items, the next index and its receipt mode.
  std::vector<std::shared_ptr<message::WoALAsset>> manyPicArray_;
  std::int32_t manyPicReceiptFlag_ = 0;
  std::size_t pic_index_ = 0;
  std::shared_ptr<platform::Timer> manypicTimer_;
  platform::Dictionary sendVideoDic_;
  double maxVideoDuration_ = 0;
  std::vector<std::string> networkImagesArr_;
  std::vector<std::string> networkThumbnailImagesArr_;
  std::shared_ptr<message::FGalleryViewController> networkGallery_;
  // Guards delayed work against a reset.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
  // The thumbnail fetch each shown row waits for: a row reused for another
  // record drops the fetch of the record it showed.
  struct RowFetch {
    std::weak_ptr<platform::ui::View> cell;
    std::shared_ptr<store::ConvRecord> record;
    std::shared_ptr<platform::Operation> fetch;
  };
  std::map<const platform::ui::View*, RowFetch> rowFetches_;
};

}  // namespace chat
