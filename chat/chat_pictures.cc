/*
 * Takes pictures and movies from the library or camera into the open chat, and answers taps on its
 * picture, video, link and receipt views. One shared instance does the work; install wires it into
 * the chat's cell hooks, row work and alert router. Sending goes from a picker callback to a file
 * in the receive folder, then a stored record, a row and an upload. Thumbnails take the opposite
 * path: a worker fetches, then the main thread saves the file and reloads the row. The current
 * chat screen must exist for nearly all of this, as its fields are read directly.
 */
#include "chat/chat_pictures.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <utility>
#include <variant>

#include "apps/public_service_dao.h"
#include "broadcast/mass_dao.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_seams.h"
#include "chat/chat_transfers.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/show_pre_image_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "chat/pictures/display_video_view_controller.h"
#include "chat/pictures/kvr_share_thumb_controller.h"
#include "chat/pictures/wo_al_asset.h"
#include "chat/ra_zevu_util.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/media/movie_export.h"
#include "platform/media/ui/photo_library.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/url.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;
namespace media = platform::media;

namespace {

// The library and camera pickers' bar tint.
constexpr ui::Color kPickerTint = ui::Color::rgb255(46, 127, 255);
constexpr char kPicSheetTakePhoto[] = "拍照";
constexpr char kPicSheetChoosePhoto[] = "从手机相册选择";
constexpr char kPicSheetCancel[] = "取消";
constexpr char kVideoQuestionTitle[] = "提示";
constexpr char kVideoQuestionFormat[] = "视频压缩后文件大小为%dK,确定要发送吗?";
// A hyperlink body is a text, this separator and the address; onClickHyperlink cuts at the last
// occurrence.
constexpr char kHyperlinkSeparator[] = "-+-";
constexpr double kTapFadeSeconds = 0.3;
// A short return to the run loop, so that the loading view can be drawn before viewReply builds
// and pushes the next screen.
constexpr double kReplyDelay = 0.05;
constexpr char kReplyScreenName[] = "broadcastRecordMemberViewController";
constexpr char kReceiptDetailScreenName[] = "ReceiptMsgDetailViewController";
// The count line of a mass-message cell ("%d位接收者，%d位已回复").
constexpr int kMassReplyCountTag = 1002;

std::string picturesText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

void picturesLog(const std::string& line) { foundation::LogUtil::debug(line); }

// Allocated once and never destroyed, so a late call during process exit still finds a live mutex.
std::mutex& servicePicturesMutex() {
  static auto* mu = new std::mutex();
  return *mu;
}
// The bare slot: touch it only while holding servicePicturesMutex.
ChatPictures::ServiceAccountPictures& servicePictures() {
  static auto* slot = new ChatPictures::ServiceAccountPictures();
  return *slot;
}
// Hands out a copy made under the lock. Callers then run the functions in it with the lock
// released, so one of them may call setServiceAccountPictures without a deadlock.
ChatPictures::ServiceAccountPictures servicePicturesNow() {
  std::lock_guard<std::mutex> lock(servicePicturesMutex());
  return servicePictures();
}

// No delegate is given, so the one confirm button just closes the alert and nothing waits for the
// answer.
void showPicturesAlert(const std::string& title, const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(),
                                               picturesText("confirm"), std::vector<std::string>{});
  alert->show();
}

void showNoCameraAlert() {
  showPicturesAlert(picturesText("chats_talksession_message_camera_not_support_warning"),
                    picturesText("chats_talksession_message_camera_not_support"));
}

// Only a clear no counts. A permission the user has not decided on yet passes, leaving the system
// to ask when the picker opens.
bool refused(media::AuthorizationStatus status) {
  return status == media::AuthorizationStatus::Restricted || status == media::AuthorizationStatus::Denied;
}

std::string pathOfFileUrl(const std::string& url) {
  constexpr std::string_view kScheme = "file://";
  if (url.rfind(kScheme, 0) != 0) return url;
  auto decoded = platform::percentDecode(url.substr(kScheme.size()));
  return decoded.ok() ? *decoded : url.substr(kScheme.size());
}

// The body becomes one piece of a download address, so characters with a meaning in URLs must be
// escaped before it is joined on.
std::string escapedBody(const std::string& body) { return platform::percentEscape(body, platform::PercentSet::Component); }

// A chained hook: the one installed before, then ours.
ChatCellHooks::Attach chainedPictureHook(ChatCellHooks::Attach before, ChatCellHooks::Attach ours) {
  // Both hooks are moved into the closure, which therefore owns them after the ChatCellHooks field
  // they came from is overwritten.
  return [before = std::move(before), ours = std::move(ours)](ui::TableViewCell& cell) {
    ChatCellHooks::attach(before, cell);
    ChatCellHooks::attach(ours, cell);
  };
}

// A tap on the cell's view with `tag` runs `action` with the record under it.
void addPictureTap(ui::TableViewCell& cell, int tag,
                   std::function<void(ChatPictures&, ui::GestureRecognizer&, ui::View*)> action) {
  // Cells of other kinds have no view with this tag and simply get no tap. The record is not bound
  // here: rows are reused, so the action looks it up from the touch point when the tap comes.
  ui::View* target = cell.viewWithTag(tag);
  if (!target) return;
  target->setUserInteractionEnabled(true);
  // The view owns the recognizer and the recognizer owns this closure; a strong pointer back to
  // the view would keep all three alive for good. The action may get a null view if it is gone.
  std::weak_ptr<ui::View> weakTarget = target->weak_from_this();
  target->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([action = std::move(action), weakTarget](ui::GestureRecognizer& g) {
        if (g.state() != ui::kGestureRecognized) return;
        auto view = weakTarget.lock();
        action(*ChatPictures::shared(), g, view.get());
      }));
}

}  // namespace

// ---- the instance and its installation ----

std::shared_ptr<ChatPictures> ChatPictures::shared() {
  // Held by a shared_ptr because pickers, sheets and galleries take this object as a delegate
  // through shared_from_this, and async callbacks use weak_from_this. It is never destroyed, so
  // those weak pointers do not expire and the generation counter is what drops stale callbacks.
  static auto* pictures = new std::shared_ptr<ChatPictures>(new ChatPictures());
  return *pictures;
}

// Looked up on each use instead of being stored, so work that finishes later acts on the chat
// screen current at that moment.
talkSessionViewController& ChatPictures::screen() const { return *talkSessionViewController::getTalkSession(); }

// Swaps the whole set at once. Work that already took its copy through servicePicturesNow finishes
// with the old functions.
void ChatPictures::setServiceAccountPictures(ServiceAccountPictures pictures) {
  std::lock_guard<std::mutex> lock(servicePicturesMutex());
  servicePictures() = std::move(pictures);
}

// Runs its body once. The guard matters because the cell hooks are chained, not replaced: a second
// pass would add a second recognizer to the same view, and one tap would open two screens.
void ChatPictures::install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  updateChatScreenCellHooks([](ChatCellHooks& hooks) {
    // The old hook is moved out while the right-hand side is evaluated, before the assignment, so
    // what was installed earlier ends up inside the new chain and still runs first.
    hooks.addSingleTapToPicViewOfCell =
        chainedPictureHook(std::move(hooks.addSingleTapToPicViewOfCell),
                           [](ui::TableViewCell& cell) { ChatPictures::shared()->addSingleTapToPicViewOfCell(cell); });
    hooks.addSingleTapToVideoOfCell =
        chainedPictureHook(std::move(hooks.addSingleTapToVideoOfCell),
                           [](ui::TableViewCell& cell) { ChatPictures::shared()->addSingleTapToVideoOfCell(cell); });
    hooks.addSingleTapToHyperlink =
        chainedPictureHook(std::move(hooks.addSingleTapToHyperlink),
                           [](ui::TableViewCell& cell) { ChatPictures::shared()->addSingleTapToHyperlink(cell); });
  });
  // The receipt mark of every new cell opens the read details.
  updateChatScreenCellHooks([](ChatCellHooks& hooks) {
    hooks.addCommonGesture = chainedPictureHook(std::move(hooks.addCommonGesture), [](ui::TableViewCell& cell) {
      addPictureTap(cell, msgtag::kReceiptTip, [](ChatPictures& self, ui::GestureRecognizer& g, ui::View*) {
        if (auto record = self.recordUnder(g)) self.viewReadStat(record);
      });
    });
  });
  updateChatRowWork([](ChatRowWork& work) {
    // Unlike the cell hooks this slot is overwritten, so a handler set here before install no
    // longer runs. The same holds for videoQuestionAnswered below.
    work.autoDownloadSmallPic = [](ui::TableViewCell& cell, const RecordPtr& record) {
      ChatPictures::shared()->autoDownloadSmallPic(cell, record);
    };
  });
  updateChatAlertRouter([](ChatAlertRouter& router) {
    router.videoQuestionAnswered = [](bool send) {
      if (send) {
        ChatPictures::shared()->saveAndSendVideoMsg();
      } else {
        ChatPictures::shared()->cancelSendVideoMsg();
      }
    };
  });
  talkSessionViewController::setManyPicsUploader(
      [](const std::vector<std::shared_ptr<message::WoALAsset>>& assets) {
        ChatPictures::shared()->uploadManyPics(assets);
      });
}

// Returns the shared instance to its first state, since it cannot be destroyed and built again.
// Clearing upload brings back the ChatTransfers route in storeAndUpload.
void ChatPictures::resetForTesting() {
  if (manypicTimer_) manypicTimer_->invalidate();
  manypicTimer_.reset();
  manyPicArray_.clear();
  pic_index_ = 0;
  manyPicReceiptFlag_ = 0;
  choosePicMenu_.reset();
  pickerPic_.reset();
  pickerVideo_.reset();
  sendVideoDic_ = platform::Dictionary();
  maxVideoDuration_ = 0;
  networkImagesArr_.clear();
  networkThumbnailImagesArr_.clear();
  networkGallery_.reset();
  upload = nullptr;
  // Callbacks of a delayed camera picture or a running export hold the old counter weakly.
  // Replacing it expires their pointer, and they end without touching the new state; the number
  // inside is not read.
  generation_ = std::make_shared<int>(0);
  cancelThumbnailFetches();
}

// ---- sources ----

void ChatPictures::presentPicSheet() {
  // The order of the two titles fixes the indexes that clickedButtonAtIndex tests: 0 takes a
  // photo, 1 opens the library.
  choosePicMenu_ = std::make_shared<ui::ActionSheet>(
      " ", std::static_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()), std::string(kPicSheetCancel),
      std::nullopt, std::vector<std::string>{kPicSheetTakePhoto, kPicSheetChoosePhoto});
  choosePicMenu_->showInView(screen().view().get());
}

// Compared by address, so an answer from an older sheet is ignored. An index other than 0 or 1
// does nothing.
void ChatPictures::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (&sheet != choosePicMenu_.get()) return;
  if (index == 0) {
    getCameraPicture();
  } else if (index == 1) {
    selectExistingPicture();
  }
}

// shared_from_this gives a pointer to const in this const method, while the delegate slot needs a
// mutable one; hence the cast. The same delegate serves the photo and the movie picker, and the
// callbacks tell them apart by address.
std::shared_ptr<media::ImagePickerController> ChatPictures::makePicker(media::PickerSourceType source) const {
  auto picker = std::make_shared<media::ImagePickerController>();
  picker->setPickerDelegate(std::const_pointer_cast<ChatPictures>(shared_from_this()));
  picker->navigationBar().setTintColor(kPickerTint);
  picker->setSourceType(source);
  return picker;
}

// A private chat shows the picker from its own screen; other chats go through the adapter's shared
// way of presenting.
void ChatPictures::presentPicker(const std::shared_ptr<media::ImagePickerController>& picker) {
  auto& chat = screen();
  if (message::RaZevuUtilArc::isRaZevuConv(chat.convId)) {
    chat.presentViewController(picker, true, [] {});
  } else {
    foundation::UIAdapterUtil::presentVC(picker);
  }
}

void ChatPictures::selectExistingPicture() {
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::PhotoLibrary)) {
    showPicturesAlert(picturesText("photo_album_access_error"), picturesText("photo_album_not_support"));
    return;
  }
  // A refused album opens no picker.
  if (refused(media::MediaDevices::shared().photosAuthorization())) {
    showPicturesAlert("", picturesText("please_open_the_setting-privacy-photos_and_allow_the_program_open_the_photos"));
    return;
  }
  // pickerPic_ also holds the camera picker for photos, so the source type is checked before
  // reuse. A library picker left from last time is shown again; a camera one is replaced.
  if (!pickerPic_ || pickerPic_->sourceType() != media::PickerSourceType::PhotoLibrary) {
    pickerPic_ = makePicker(media::PickerSourceType::PhotoLibrary);
  }
  foundation::UIAdapterUtil::presentVC(pickerPic_);
}

void ChatPictures::getCameraPicture() {
  if (refused(media::MediaDevices::shared().cameraAuthorization())) {
    showPicturesAlert("", picturesText("please_open_the_setting-privacy-camera_and_allow_the_program_open_the_camera"));
    return;
  }
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::Camera)) {
    showNoCameraAlert();
    return;
  }
  // Built anew each time, replacing a library picker that may be in the slot. The slot must be set
  // before the picker is shown, because didFinishPickingMedia drops results from a picker it does
  // not find there.
  pickerPic_ = makePicker(media::PickerSourceType::Camera);
  pickerPic_->setCameraCaptureMode(media::CaptureMode::Photo);
  presentPicker(pickerPic_);
}

// A refused photo library stops the recording before it starts: outside private chats the finished
// movie is first written to the album, and only the saved copy is exported.
void ChatPictures::getCameraVideo() {
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::Camera)) {
    showNoCameraAlert();
    return;
  }
  if (refused(media::MediaDevices::shared().photosAuthorization())) {
    showPicturesAlert("", picturesText("please_open_the_setting-privacy-photos_and_allow_the_program_open_the_photos"));
    return;
  }
  pickerVideo_ = makePicker(media::PickerSourceType::Camera);
  pickerVideo_->setCameraDevice(media::CameraDevice::Rear);
  pickerVideo_->setMediaTypes({media::kMediaTypeMovie});
  pickerVideo_->setVideoQuality(media::VideoQuality::Size1280x720);
  pickerVideo_->setCameraCaptureMode(media::CaptureMode::Video);
  pickerVideo_->setAllowsEditing(true);
  presentPicker(pickerVideo_);
}

// talkSessionUtil decides the target size. A size with no width or height means there is nothing
// sensible to scale to, and an equal size needs no redraw; in both cases the picture is returned
// as it came.
ui::Image ChatPictures::scaledForUpload(const ui::Image& picture) {
  const ui::Size size = talkSessionUtil::getImageSizeAfterCropForUpload(picture.size());
  if (size.width <= 0 || size.height <= 0) return picture;
  if (size.width == picture.size().width && size.height == picture.size().height) return picture;
  return foundation::ImageUtil::scaledImage(picture, size, 3);
}

// The preview goes on the picker's own navigation stack, so cancelling returns to the album. Once
// the user confirms, displayAndUploadPic dismisses the picker and the preview goes with it.
void ChatPictures::pushPreview(media::ImagePickerController& picker, const ui::Image& picture) {
  auto preview = std::make_shared<showPreImageViewController>();
  preview->imageData = picture;
  std::weak_ptr<ChatPictures> weak = weak_from_this();
  preview->delegete = [weak](const platform::Data& jpeg) {
    if (auto self = weak.lock()) self->displayAndUploadPic(jpeg);
  };
  picker.pushViewController(preview, true);
}

// Sorts the result by picker and source. A movie is measured, saved to the album unless the chat
// is private, and handed to videoWithUrl. A library picture goes to the preview, where the user
// decides. A camera photo is encoded and sent after a short delay with no further question.
// Anything from a picker that is no longer in its slot is dropped.
void ChatPictures::didFinishPickingMedia(media::ImagePickerController& picker, const media::PickedMedia& info) {
  if (&picker == pickerVideo_.get()) {
    if (info.mediaType != media::kMediaTypeMovie) return;
    const std::string path = pathOfFileUrl(info.mediaURL);
    if (!media::videoAtPathIsCompatibleWithSavedPhotosAlbum(path)) return;
    // Measured on the recorded movie, before the export writes a new file.
    maxVideoDuration_ = talkSessionUtil::getVideoDuration(path);
    auto indicator = foundation::KVRLoadingView::currentIndicator();
    indicator->setCenterMessage(picturesText("please_prepare"));
    indicator->show();
    // Private chats leave nothing in the album.
    if (message::RaZevuUtilArc::isRaZevuConv(screen().convId)) {
      videoWithUrl("file://" + path);
      return;
    }
    // Saving is asynchronous, and the export starts only from its callback, using the path the
    // album reports back. The loading view shown above stays up until videoExportEnded or
    // showVideoExportFailure hides it, so each way out of here must reach one of them.
    std::weak_ptr<ChatPictures> weak = weak_from_this();
    media::saveVideoAtPathToSavedPhotosAlbum(
        path, [weak](const std::string& saved, const std::optional<media::MediaError>& error) {
          auto self = weak.lock();
          if (!self) return;
          if (error) {
            picturesLog("video:didFinishSavingWithError: the album refused the video");
            self->showVideoExportFailure();
            return;
          }
          self->videoWithUrl("file://" + saved);
        });
    return;
  }
  if (&picker != pickerPic_.get() || info.mediaType != media::kMediaTypeImage || info.originalImage.isNull()) return;
  if (picker.sourceType() == media::PickerSourceType::PhotoLibrary) {
    pushPreview(picker, scaledForUpload(info.originalImage));
    return;
  }
  if (picker.sourceType() != media::PickerSourceType::Camera) return;
  const ui::Image picture = scaledForUpload(info.originalImage);
  const auto albumStatus = media::MediaDevices::shared().photosAuthorization();
  // The comparison is by number, so a status listed after Authorized also lets the photo into the
  // album. Without permission, or in a private chat, the photo is still sent but not saved.
  if (static_cast<int>(albumStatus) >= static_cast<int>(media::AuthorizationStatus::Authorized) &&
      !message::RaZevuUtilArc::isRaZevuConv(screen().convId)) {
    media::imageWriteToSavedPhotosAlbum(picture, nullptr);
  }
  auto encoded = picture.encodeJpeg(kChatPictureJpegQuality);
  if (!encoded.ok()) {
    picturesLog("imagePickerController: the photo could not be encoded");
    return;
  }
  platform::Data jpeg(encoded->begin(), encoded->end());
  std::weak_ptr<ChatPictures> weak = weak_from_this();
  // The shared object outlives a reset, so a live weak self proves little; the generation check is
  // what stops a photo from being sent after resetForTesting.
  std::weak_ptr<int> generation = generation_;
  platform::dispatchAfterMain(kCameraPictureSendDelay, [weak, generation, jpeg = std::move(jpeg)] {
    auto self = weak.lock();
    if (self && generation.lock()) self->displayAndUploadPic(jpeg);
  });
}

void ChatPictures::didCancel(media::ImagePickerController& picker) {
  // Dismissed first, because the reset below may release the last owner of this picker. After that
  // only its address is compared.
  picker.dismissViewController(true);
  if (&picker == pickerPic_.get()) pickerPic_.reset();
  if (&picker == pickerVideo_.get()) pickerVideo_.reset();
}

// ---- video ----

void ChatPictures::showVideoExportFailure() {
  // The common end of a failed album save, an unsuitable movie, a failed export and an unreadable
  // result. The indicator must be hidden here, or it would keep covering the chat. Dropping the
  // picker also makes later callbacks from it be ignored.
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  showPicturesAlert("", picturesText("chats_talksession_message_video_not_prepared"));
  if (pickerVideo_) {
    pickerVideo_->dismissViewController(false);
    pickerVideo_.reset();
  }
}

// Exports the movie as an MP4 into the receive folder. The fresh stamp is both the file's base
// name and, later, the message body, so message and file can be matched without another field.
void ChatPictures::videoWithUrl(const std::string& fileUrl) {
  const std::string input = pathOfFileUrl(fileUrl);
  if (!media::AssetExportSession::isCompatible(input, media::ExportPreset::LowQuality)) {
    picturesLog("videoWithUrl: the movie cannot be exported");
    showVideoExportFailure();
    return;
  }
  const std::string stamp = uniqueMediaStamp();
  const std::string output = foundation::StringUtil::newRcvFilePath() + "/" + stamp + ".mp4";
  auto session = media::AssetExportSession::make(input, media::ExportPreset::MediumQuality);
  session->outputPath = output;
  session->outputFileType = media::kFileTypeMPEG4;
  session->shouldOptimizeForNetworkUse = true;
  std::weak_ptr<ChatPictures> weak = weak_from_this();
  std::weak_ptr<int> generation = generation_;
  // The session is captured so that it lives until the export ends and its status can be read.
  // That is done at once; only the resulting flag travels to the main thread, where the views and
  // members may be touched.
  session->exportAsynchronously([weak, generation, session, output, stamp] {
    const bool completed = session->status() == media::ExportStatus::Completed;
    platform::dispatchAsyncMain([weak, generation, completed, output, stamp] {
      auto self = weak.lock();
      if (self && generation.lock()) self->videoExportEnded(completed, output, stamp);
    });
  });
}

// Ends the export on the main thread. Nothing is sent yet: the finished file waits in
// sendVideoDic_ until the user answers the question.
void ChatPictures::videoExportEnded(bool completed, const std::string& path, const std::string& stamp) {
  if (!completed) {
    // A failed or cancelled export can leave part of a file behind, and no message would ever
    // refer to it.
    talkSessionUtil::delFileFromPath(path);
    picturesLog("videoWithUrl: the export failed or was cancelled");
    showVideoExportFailure();
    return;
  }
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  auto attributes = platform::itemAttributes(path);
  if (!attributes.ok()) {
    showVideoExportFailure();
    return;
  }
  const auto size = static_cast<std::int64_t>(attributes->size);
  // Kept for whichever answer comes: saveAndSendVideoMsg needs the stamp, size and name,
  // cancelSendVideoMsg the name alone.
  sendVideoDic_ = platform::Dictionary{
      {"message", stamp}, {"filesize", size}, {"filename", stamp + ".mp4"}};
  // The size is shown in whole K, rounded down: 3,500,000 bytes / 1024 shows as 3417K. The message
  // table is the alert's delegate, and the tag lets it recognise this question; the answer returns
  // through the videoQuestionAnswered route set in install.
  auto question = std::make_shared<ui::AlertView>(
      kVideoQuestionTitle, platform::format(kVideoQuestionFormat, {platform::Value(size / 1024)}),
      std::static_pointer_cast<ui::AlertViewDelegate>(screen().messageTable().shared_from_this()),
      picturesText("cancel"), std::vector<std::string>{picturesText("send")});
  question->setTag(kVideoQuestionTag);
  question->show();
}

// With no prepared movie the body is empty and nothing is stored, but the picker is closed all the
// same. The receipt flag is read now, so it is the one in force when the user answers, not when
// the movie was recorded.
void ChatPictures::saveAndSendVideoMsg() {
  const std::string body = sendVideoDic_.get("message").stringValue();
  if (!body.empty()) {
    storeAndUpload(store::kMsgTypeVideo, body, static_cast<std::int32_t>(sendVideoDic_.get("filesize").intValue()),
                   sendVideoDic_.get("filename").stringValue(), screen().receiptMsgFlag);
  }
  if (pickerVideo_) pickerVideo_->dismissViewController(false);
  pickerVideo_.reset();
}

void ChatPictures::cancelSendVideoMsg() {
  const std::string name = sendVideoDic_.get("filename").stringValue();
  // The name check matters: with an empty name the path would be the receive folder itself.
  if (!name.empty()) talkSessionUtil::delFileFromPath(foundation::StringUtil::newRcvFilePath() + "/" + name);
  if (pickerVideo_) pickerVideo_->dismissViewController(false);
  pickerVideo_.reset();
}

// ---- sending pictures ----

void ChatPictures::storeAndUpload(std::int32_t msgType, const std::string& body, std::int32_t size,
                                  const std::string& fileName, std::int32_t receiptMsgFlag) {
  // Stores the message, then reads it back by id so that the row and the upload share one record
  // object with the values the database gave it. If either step yields nothing, no row appears and
  // no upload starts.
  auto& chat = screen();
  const auto msgId = chat.addMediaRecord(msgType, body, size, fileName, receiptMsgFlag);
  if (!msgId) return;
  auto record = chat.messageTable().getConvRecordByMsgId(*msgId);
  if (!record) return;
  // Set before the record is shown or uploaded, so both see the kind of the open chat.
  record->conv_type = chat.talkType;
  chat.addOneRecord(record, true);
  // An installed upload function takes the place of the real transfer entirely; the row has been
  // added by then in either case.
  if (upload) {
    upload(record);
  } else {
    ChatTransfers::shared().uploadByServerKind(record);
  }
}

// Returns false for empty data, for a file that could not be written, and for a service account
// whose saver is unset or refuses. In other chats true means the file was written and passed to
// storeAndUpload. The file must exist before the message is stored, since the message refers to it
// by name.
bool ChatPictures::displayAndUploadPic(const platform::Data& jpeg, std::optional<std::int32_t> receiptMsgFlag) {
  auto& chat = screen();
  // A batch passes the flag it noted at its start; a single picture takes the screen's current
  // one.
  const std::int32_t flag = receiptMsgFlag.value_or(chat.receiptMsgFlag);
  bool stored = false;
  if (!jpeg.empty()) {
    const std::string stamp = uniqueMediaStamp();
    // The bytes are JPEG whatever the ending says, so readers must go by the content.
    const std::string name = stamp + ".png";
    const std::string path = foundation::StringUtil::newRcvFilePath() + "/" + name;
    if (!files::EncryptFileManege::saveFileWithPath(path, jpeg)) {
      picturesLog("displayAndUploadPic: the picture could not be written");
    } else if (chat.talkType == kTalkTypeServiceAccount) {
      // Service account messages are not put in the ordinary conversation store; the installed
      // saver takes over both storing and sending on.
      const auto service = servicePicturesNow();
      stored = service.saveMediaMsg &&
               service.saveMediaMsg(store::kMsgTypePic, stamp, static_cast<std::int32_t>(jpeg.size()), name);
    } else {
      storeAndUpload(store::kMsgTypePic, stamp, static_cast<std::int32_t>(jpeg.size()), name, flag);
      stored = true;
    }
  }
  // Reached on failure too, so the picker does not stay open over the chat.
  if (pickerPic_) pickerPic_->dismissViewController(true);
  pickerPic_.reset();
  return stored;
}

void ChatPictures::uploadManyPics(const std::vector<std::shared_ptr<message::WoALAsset>>& assets) {
  // A new batch replaces a running one, whose unsent pictures are dropped. Without stopping the
  // old timer, two timers would advance the same index.
  if (manypicTimer_) manypicTimer_->invalidate();
  manyPicArray_ = assets;
  // Noted once, so switching receipts on or off during the batch does not split it into two kinds
  // of message.
  manyPicReceiptFlag_ = screen().receiptMsgFlag;
  pic_index_ = 0;
  std::weak_ptr<ChatPictures> weak = weak_from_this();
  manypicTimer_ = platform::Timer::schedule(kManyPicsInterval, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->doUploadManyPicsAction();
  });
}

// Sends at most one picture per tick, which spreads the decoding and encoding out on the main
// thread. With three assets, ticks 1 to 3 handle indexes 0 to 2, and tick 4 finds index 3 equal to
// the size and closes the batch. An empty batch closes on its first tick.
void ChatPictures::doUploadManyPicsAction() {
  if (pic_index_ < manyPicArray_.size()) {
    const auto& item = manyPicArray_[pic_index_];
    // Advanced before anything can fail, so an asset with no image or one that cannot be encoded
    // costs one tick instead of being retried for ever.
    ++pic_index_;
    const ui::Image full = item && item->asset ? item->asset->fullScreenImage() : ui::Image();
    if (full.isNull()) return;
    auto encoded = scaledForUpload(full).encodeJpeg(kChatPictureJpegQuality);
    if (!encoded.ok()) return;
    displayAndUploadPic(platform::Data(encoded->begin(), encoded->end()), manyPicReceiptFlag_);
    return;
  }
  if (manypicTimer_) manypicTimer_->invalidate();
  manypicTimer_.reset();
  manyPicArray_.clear();
  // Posted last, when the timer and list are already cleared: an observer that starts another
  // batch from here does not have it wiped.
  platform::NotificationCenter::defaultCenter().post(message::kUploadPicFinishedNotification);
}

// ---- thumbnails ----

std::string chatPictureUrl(const std::string& body, bool plain, bool thumbnail) {
  // The two transfer kinds differ in both parts: the plain one uses the older base addresses and a
  // suffix computed from the body, the other the new addresses and a resume suffix that does not
  // depend on it. A base and a suffix from different kinds must not be mixed.
  const auto& config = foundation::ServerConfig::shareServerConfig();
  if (plain) {
    return (thumbnail ? config.getSmallPicDownloadUrl() : config.getPicDownloadUrl()) + escapedBody(body) +
           foundation::StringUtil::getDownloadAddStr(body);
  }
  return (thumbnail ? config.getNewSmallPicDownloadUrl() : config.getNewPicDownloadUrl()) + escapedBody(body) +
         foundation::StringUtil::getResumeDownloadAddStr();
}

// One queue for all thumbnail fetches, so a fast scroll through many pictures runs at most
// kPictureFetchWorkers requests at a time and the rest wait.
platform::OperationQueue& pictureFetchQueue() {
  static auto* queue = new platform::OperationQueue("download small pic", kPictureFetchWorkers);
  return *queue;
}

// Queues one thumbnail download and returns its operation so that the caller can cancel it. With
// no path to save to, nothing is queued: done(false) runs before this returns, and the result is
// null. A null record takes that branch as well, which is why the worker can use the record
// unchecked.
std::shared_ptr<platform::Operation> fetchSmallPicture(const std::shared_ptr<store::ConvRecord>& record,
                                                       const std::string& url, std::function<void(bool kept)> done) {
  const std::string path = record ? talkSessionUtil::getSmallPicPath(*record) : std::string();
  if (path.empty()) {
    if (record) record->isDownLoading = false;
    if (done) done(false);
    return nullptr;
  }
  // The worker does nothing but the blocking request. The record's flag, the file and the callback
  // are left to the main thread, so the record needs no lock.
  return pictureFetchQueue().add([record, url, path, done = std::move(done)] {
    platform::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 60;
    request.maxBodyBytes = platform::kMaxLogoBodyBytes;
    const platform::HttpResponse answer = platform::HttpClient::shared().send(request);
    platform::dispatchAsyncMain([record, path, answer, done] {
      record->isDownLoading = false;
      // Only a picture the server answered with is put in place; an error
      // page or a 404 body never becomes the thumbnail.
      bool kept = false;
      if (!answer.ok() || answer.status != 200) {
        picturesLog("autoDownloadSmallPic: status " + std::to_string(answer.status) + ", " +
                    std::to_string(answer.body.size()) + " bytes; not kept");
      } else if (ui::Image::decode(std::span<const std::uint8_t>(answer.body.data(), answer.body.size())).ok()) {
        // kept is the result of the save, so a failed write counts as a failure too. A body with
        // status 200 that is not a decodable image never gets here and leaves kept false.
        kept = files::EncryptFileManege::saveFileWithPath(path, answer.body);
      }
      if (done) done(kept);
    });
  });
}

std::string ChatPictures::smallPicUrl(const std::string& body) const {
  return chatPictureUrl(body, screen().usesPlainTransfers(), true);
}

// Starts the row's spinner, drops the fetch of the message the cell showed before, and queues one
// for the present message. rowFetches_ remembers the running fetch by cell address, which is what
// makes the cancelling possible.
void ChatPictures::autoDownloadSmallPic(ui::TableViewCell& cell, const RecordPtr& record) {
  if (!record) return;
  if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell.viewWithTag(msgtag::kSpinner))) {
    spinner->startAnimating();
  }
  if (talkSessionUtil::getSmallPicPath(*record).empty()) {
    record->isDownLoading = false;
    return;
  }
  const std::string url = smallPicUrl(record->msg_body);
  // Only the redacted address is logged, as the full one carries the download suffix.
  picturesLog(platform::format("%s url is %@", {platform::Value("autoDownloadSmallPic"),
                                               platform::Value(files::FileAssistantConn::redacted(url))}));
  std::weak_ptr<ui::View> weakCell = cell.weak_from_this();
  std::weak_ptr<ChatPictures> weak = weak_from_this();
  // A reused row shows another record now: the fetch it waited for goes.
  if (auto it = rowFetches_.find(&cell); it != rowFetches_.end()) {
    const RowFetch& before = it->second;
    // Every reload reads the messages anew: the same message in a new record
    // object keeps its fetch.
    const bool sameMessage = before.record->msgId == record->msgId && before.record->msg_body == record->msg_body;
    // The map is keyed by address, and a new cell may be built where a destroyed one stood. The
    // weak pointer tells the two apart: if it no longer leads to this cell, the entry belongs to
    // the old one and its fetch is left alone.
    if (!sameMessage && before.cell.lock().get() == &cell && !before.fetch->isFinished()) {
      before.fetch->cancel();
      before.record->isDownLoading = false;
    }
    rowFetches_.erase(it);
  }
  // Sweeps out entries whose cell is gone or whose fetch has ended; otherwise the map would keep
  // their records alive and grow as cells come and go.
  for (auto it = rowFetches_.begin(); it != rowFetches_.end();) {
    it = it->second.cell.expired() || it->second.fetch->isFinished() ? rowFetches_.erase(it) : std::next(it);
  }
  auto fetch = fetchSmallPicture(record, url, [weak, weakCell, record](bool kept) {
    // The spinner stops whether or not the picture was kept, so a failed download does not leave
    // it turning.
    if (auto cellNow = weakCell.lock()) {
      if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cellNow->viewWithTag(msgtag::kSpinner))) {
        spinner->stopAnimating();
      }
    }
    if (!kept) return;
    talkSessionUtil::sendReadNotice(*record);
    auto self = weak.lock();
    if (!self) return;
    auto& chat = self->screen();
    // Looked up again by id because rows may have been added or removed, or another chat opened,
    // since the fetch began. A negative index means the message is not on screen; the file is
    // saved all the same.
    const std::int32_t index = chat.getArrayIndexByMsgId(record->msgId);
    // Messages count from 1 in the table, so the record at index 0 is reloaded as row 1; viewReply
    // makes the opposite step.
    if (index >= 0) chat.reloadRow(index + 1);
  });
  if (fetch) rowFetches_[&cell] = RowFetch{weakCell, record, fetch};
}

// A cancelled fetch may never reach the code that clears isDownLoading, so the flag is cleared
// here. Left set, it would make onClickImage treat the picture as still downloading.
void ChatPictures::cancelThumbnailFetches() {
  for (auto& [cell, row] : rowFetches_) {
    if (row.fetch->isFinished()) continue;
    row.fetch->cancel();
    row.record->isDownLoading = false;
  }
  rowFetches_.clear();
}

// ---- taps ----

ChatPictures::RecordPtr ChatPictures::recordUnder(ui::GestureRecognizer& gesture,
                                                  std::optional<ui::IndexPath>* indexPath) const {
  // Goes from the touch point to the table row, then to the index, then to the record in the list
  // of the open chat. Null means no table, no row under the finger, a row that is not a message,
  // or an index past the end of the list.
  auto& chat = screen();
  ui::TableView* table = chat.chatTableView.get();
  if (!table) return nullptr;
  const auto path = table->indexPathForRowAtPoint(gesture.locationInView(table));
  if (!path) return nullptr;
  // Written as soon as a row is found, so the caller may have a path even though the returned
  // record is null.
  if (indexPath) *indexPath = path;
  const std::int32_t index = chat.getIndexByIndexPath(*path);
  if (index < 0) return nullptr;
  const auto at = static_cast<std::size_t>(index);
  if (chat.talkType == kTalkTypeServiceAccount) {
    if (at >= chat.psMsgArray.size()) return nullptr;
    // The service account list can hold entries of other types besides a single message; those
    // have no picture or link of their own and give null.
    const auto* record = std::get_if<std::shared_ptr<store::ConvRecord>>(&chat.psMsgArray[at]);
    return record ? *record : nullptr;
  }
  if (at >= chat.convRecordArray.size()) return nullptr;
  return chat.convRecordArray[at];
}

void ChatPictures::addSingleTapToPicViewOfCell(ui::TableViewCell& cell) {
  addPictureTap(cell, msgtag::kPic, [](ChatPictures& self, ui::GestureRecognizer& g, ui::View* view) {
    std::optional<ui::IndexPath> path;
    auto record = self.recordUnder(g, &path);
    // The robot's own tap opens its pictures.
    if (record && !record->isRobotPicMsg()) self.onClickImage(record, path, view);
  });
}

void ChatPictures::addSingleTapToVideoOfCell(ui::TableViewCell& cell) {
  addPictureTap(cell, msgtag::kVideo, [](ChatPictures& self, ui::GestureRecognizer& g, ui::View*) {
    std::optional<ui::IndexPath> path;
    if (auto record = self.recordUnder(g, &path)) self.onClickVideoImage(record, path);
  });
}

void ChatPictures::addSingleTapToHyperlink(ui::TableViewCell& cell) {
  ui::View* target = cell.viewWithTag(msgtag::kBody);
  if (!target) return;
  target->setUserInteractionEnabled(true);
  target->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer& g) {
    if (g.state() != ui::kGestureRecognized) return;
    auto self = ChatPictures::shared();
    if (auto record = self->recordUnder(g)) self->onClickHyperlink(record);
  }));
}

namespace {

// While messages are being selected, a tap marks the row instead of opening it. Without a path the
// flag still changes, but the row is not redrawn until something else reloads it.
void toggleShownRecord(talkSessionViewController& chat, store::ConvRecord& record,
                       std::optional<ui::IndexPath> indexPath) {
  record.isSelect = !record.isSelect;
  if (chat.chatTableView && indexPath) chat.chatTableView->reloadRows({*indexPath}, ui::TableViewRowAnimation::None);
}

}  // namespace

// Chooses what a tap on a picture does: select in editing mode, the gallery at once in a service
// account, nothing for a robot's picture. Otherwise the picture dims briefly, and the gallery
// opens unless the full picture is already on its way.
void ChatPictures::onClickImage(const RecordPtr& record, std::optional<ui::IndexPath> indexPath, ui::View* tapped) {
  if (!record) return;
  auto& chat = screen();
  if (chat.isEditingConvRecord) {
    toggleShownRecord(chat, *record, indexPath);
    return;
  }
  if (chat.talkType == kTalkTypeServiceAccount) {
    enterLargePhotoesViewWithCurrentConvRecord(record);
    return;
  }
  if (record->isRobotPicMsg()) return;
  if (tapped) {
    tapped->setAlpha(0.5);
    // Held weakly, as the cell may be gone before the fade ends.
    std::weak_ptr<ui::View> weakView = tapped->weak_from_this();
    platform::dispatchAfterMain(kTapFadeSeconds, [weakView] {
      if (auto view = weakView.lock()) view->setAlpha(1.0);
    });
  }
  if (record->isBigPicExist) {
    talkSessionUtil::sendReadNotice(*record);
    // The thumbnail is there and a download is running, so the tap shows the progress bar in the
    // picture and does not open the gallery on top of it.
    enterLargePhotoesViewWithCurrentConvRecord(record);
  } else if (record->isSmallPicExist && record->isDownLoading) {
    if (ui::View* bar = tapped ? tapped->viewWithTag(msgtag::kPicProgress) : nullptr) {
      talkSessionUtil::displayProgressView(*bar);
    }
  } else {
    enterLargePhotoesViewWithCurrentConvRecord(record);
  }
}

void ChatPictures::onClickVideoImage(const RecordPtr& record, std::optional<ui::IndexPath> indexPath) {
  if (!record) return;
  auto& chat = screen();
  if (chat.isEditingConvRecord) {
    toggleShownRecord(chat, *record, indexPath);
    return;
  }
  auto* nav = chat.navigationController();
  if (!nav) return;
  auto player = std::make_shared<message::DisplayVideoViewController>();
  player->setMessage(talkSessionUtil::getVideoPath(*record));
  nav->pushViewController(player, true);
}

// Posts the part after the last separator: in "news-+-page1" it is found at 4, and skipping its 3
// characters leaves "page1". A body without the separator is posted whole. Opening the page is
// left to whoever observes the notification.
void ChatPictures::onClickHyperlink(const RecordPtr& record) {
  if (!record) return;
  const std::string& body = record->msg_body;
  const std::size_t cut = body.rfind(kHyperlinkSeparator);
  const std::string address = cut == std::string::npos ? body : body.substr(cut + std::string_view(kHyperlinkSeparator).size());
  platform::NotificationCenter::defaultCenter().post(OPEN_WEB_NOTIFICATION, platform::Value(address));
}

// ---- mass replies and receipt details ----

void ChatPictures::addSingleTapToReplyLabelOfCell(ui::TableViewCell& cell) {
  ui::View* line = cell.viewWithTag(kMassReplyCountTag);
  if (!line) return;
  line->setUserInteractionEnabled(true);
  line->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer& g) {
    if (g.state() != ui::kGestureRecognized) return;
    auto self = ChatPictures::shared();
    auto& chat = self->screen();
    // Stays empty without a table or a row under the finger. It is passed on even so, and
    // viewReply then just hides the indicator again.
    std::optional<ui::IndexPath> path;
    if (ui::TableView* table = chat.chatTableView.get()) path = table->indexPathForRowAtPoint(g.locationInView(table));
    self->viewReplyDetail(path);
  }));
}

void ChatPictures::viewReplyDetail(std::optional<ui::IndexPath> indexPath) {
  auto indicator = foundation::KVRLoadingView::currentIndicator();
  indicator->setCenterMessage(picturesText("loading"));
  indicator->showSpinner();
  indicator->show();
  std::weak_ptr<ChatPictures> weak = weak_from_this();
  platform::dispatchAfterMain(kReplyDelay, [weak, indexPath] {
    if (auto self = weak.lock()) self->viewReply(indexPath);
  });
}

void ChatPictures::viewReply(std::optional<ui::IndexPath> indexPath) {
  auto indicator = foundation::KVRLoadingView::currentIndicator();
  auto& chat = screen();
  auto* nav = chat.navigationController();
  // A section is a message's number counted from 1, and section 0 is not a message. With 12
  // records, sections 1 to 12 pass and lead to indexes 0 to 11, while 0 and 13 are turned away.
  // The check is made after the delay, against the list as it is by then.
  if (!indexPath || indexPath->section == 0 || indexPath->section > chat.convRecordArray.size() || !nav) {
    indicator->hiddenForcibly(true);
    return;
  }
  const RecordPtr record = chat.convRecordArray[indexPath->section - 1];
  // Created by name, so this code does not depend on the replies screen's type; the ids reach it
  // through the generic open arguments, if it takes them.
  auto replies = ui::makeScreen(kReplyScreenName);
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(replies.get())) {
    (void)receiver->setOpenArguments(
        platform::Dictionary{{"conv_id", record->conv_id}, {"msg_id", std::to_string(record->msgId)}});
  }
  nav->pushViewController(replies, true);
  // The replies screen hides the indicator as it loads; a screen that does
  // not must not leave it blocking the chat.
  if (std::string_view(replies->className()) != kReplyScreenName) indicator->hiddenForcibly(true);
}

// Does one of two things, by msg_flag: 0 opens the details of who has read the message, 1 can send
// the user's own read notice. Messages without a receipt mark, and taps made while selecting, do
// nothing.
void ChatPictures::viewReadStat(const RecordPtr& record) {
  auto& chat = screen();
  if (chat.isEditingConvRecord || !record) return;
  if (!record->isReceiptMsg() && !record->isDavediMsg()) return;
  if (record->msg_flag == 0) {
    auto* nav = chat.navigationController();
    if (!nav) return;
    auto details = ui::makeScreen(kReceiptDetailScreenName);
    if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(details.get())) {
      // A screen that refuses the message id is not shown, as it could not tell which message to
      // describe.
      if (!receiver->setOpenArguments(platform::Dictionary{{"msgId", std::to_string(record->msgId)}}).isOk()) return;
    }
    nav->pushViewController(details, true);
    return;
  }
  if (record->msg_flag != 1 || !record->isDavediMsg() || record->readNoticeFlag != 0) return;
  // A private message is left to the user whatever the automatic switch
  // says: its badge opens it as a tap on its bubble does (which then sends
  // the read notice).
  if (record->isRaZevuMsg()) {
    if (!record->isRaZevuMsgOpen) talkSessionUtil::sendReadNoticeByHand(*record);
    return;
  }
  // With the automatic switch on, the tap sends nothing by hand.
  if (!foundation::uVarloConfig::getConfig().autoSendMsgReadOfDavediMsg()) talkSessionUtil::sendReadNoticeByHand(*record);
}

// ---- gallery ----

int ChatPictures::prepareGalleryData(const store::ConvRecord* record) {
  // Fills the two address lists for all pictures of the open chat and returns the given record's
  // place in them, or -1 if the record is null or not found. The lists stay parallel: one picture
  // adds exactly one entry to each, so a single index serves both. Any gallery still reading them
  // sees the new content.
  networkImagesArr_.clear();
  networkThumbnailImagesArr_.clear();
  auto& chat = screen();
  std::vector<RecordPtr> pictures;
  if (chat.talkType == kTalkTypeMassChat) {
    pictures = broadcast::MassDAO::getDatabase().getPicConvRecordBy(chat.convId);
  } else if (chat.talkType == kTalkTypeServiceAccount) {
    if (chat.serviceModel) pictures = apps::PublicServiceDAO::getDatabase()->getPicConvRecordBy(chat.serviceModel->serviceId);
  } else {
    pictures = store::uVarloDAO::getDatabase().getPicConvRecordBy(chat.convId);
  }
  // Copied once before the loop, so all the addresses come from the same set of functions and the
  // lock is not taken for each picture.
  const auto service = servicePicturesNow();
  int position = -1;
  for (const auto& picture : pictures) {
    if (!picture) continue;
    const std::string& body = picture->msg_body;
    // Here the address comes from the installed function. The thumbnail entry is left empty but
    // still added, to keep the indexes of the two lists equal.
    if (chat.talkType == kTalkTypeServiceAccount && picture->msg_flag == 1) {
      networkImagesArr_.push_back(service.imageUrl ? service.imageUrl(*picture) : std::string());
      networkThumbnailImagesArr_.emplace_back();
    } else {
      networkImagesArr_.push_back(chatPictureUrl(body, chat.usesPlainTransfers(), false));
      networkThumbnailImagesArr_.push_back(chatPictureUrl(body, chat.usesPlainTransfers(), true));
    }
    // Taken from the list size after adding, not from the loop, because null entries are skipped.
    // With messages 7, 8 and 9 in the list, record 8 gives 2 - 1 = 1.
    if (record && picture->msgId == record->msgId) position = static_cast<int>(networkImagesArr_.size()) - 1;
  }
  return position;
}

void ChatPictures::enterLargePhotoesViewWithCurrentConvRecord(const RecordPtr& record) {
  auto& chat = screen();
  auto* nav = chat.navigationController();
  if (!nav) return;
  // A picture missing from the list opens the gallery at its first page.
  const int position = prepareGalleryData(record.get());
  // The lists are filled before this, because the gallery asks its delegate for the count and the
  // addresses. The member is set before the push for the same reason:
  // numberOfPhotosForPhotoGallery compares against it.
  networkGallery_ = std::make_shared<message::FGalleryViewController>(
      std::static_pointer_cast<message::FGalleryViewControllerDelegate>(shared_from_this()),
      std::max(0, position));
  networkGallery_->needDisplaySwitchButton = true;
  networkGallery_->convId = chat.convId;
  nav->pushViewController(networkGallery_, true);
}

// An earlier gallery gets 0, since the lists now belong to the newer one.
int ChatPictures::numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) {
  return &gallery == networkGallery_.get() ? static_cast<int>(networkImagesArr_.size()) : 0;
}

int ChatPictures::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController&, std::size_t) {
  return message::FGalleryPhotoSourceTypeNetwork;
}

// The size picks the list: thumbnail addresses for the thumbnail size, full ones for any other. An
// index past the end gives an empty address.
std::string ChatPictures::photoGalleryUrlForPhotoSize(message::FGalleryViewController&, int size,
                                                      std::size_t index) {
  const auto& list = size == message::FGalleryPhotoSizeThumbnail ? networkThumbnailImagesArr_ : networkImagesArr_;
  return index < list.size() ? list[index] : std::string();
}

// The rows are built anew on return, so they show whatever changed in the pictures' state while
// the gallery covered them.
void ChatPictures::photoGalleryClickOnBackBtn(message::FGalleryViewController&) {
  if (screen().chatTableView) screen().chatTableView->reloadData();
}

}  // namespace chat
