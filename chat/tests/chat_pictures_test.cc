// Pictures, camera and video of the chat screen: a library picture goes
// through the preview and reaches the chat as JPEG 0.5 half a second after
// "发送", scaled to the screen; the camera's refusals open nothing; a batch
// sends one picture per tick; the video question shows the compressed size,
// its "cancel" deletes the export and a failed export takes the loading view
// away; the gallery's addresses follow the server kind; taps while selecting.
#include <gtest/gtest.h>

#include <algorithm>

#include "chat/chat_pictures.h"
#include "chat/chat_seams.h"
#include "chat/show_pre_image_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "files/tests/peer_files_test_support.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/uvarlo_config.h"
#include "chat/pictures/kvr_share_thumb_controller.h"
#include "chat/pictures/wo_al_asset.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/media/capture_devices.h"
#include "platform/media/movie_export.h"
#include "platform/media/ui/image_picker.h"
#include "platform/media/ui/photo_library.h"
#include "platform/queue.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// The fixture drives the shared chat screen and the shared ChatPictures object with scripted
// devices: tests queue what the camera, the album or the exporter will answer, start an action,
// then move time on and look at the result. Records that would be uploaded are collected in
// `uploaded`, in the order they were handed over.
class ChatPicturesTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // Picker answers, device permissions, export outcomes and saved pictures live in shared
    // objects. An answer left in a queue by an earlier test would be taken before the one this
    // test pushes.
    media::ImagePickerController::resetForTesting();
    media::MediaDevices::shared().resetForTesting();
    media::AssetExportSession::resetForTesting();
    media::PhotoLibraryScript::shared().resetForTesting();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::newRcvFilePath()).isOk());
    ChatPictures::install();
    pictures()->resetForTesting();
    // Replacing the upload step ends the sending path at the fixture: tests see the finished
    // record and no transfer starts. The function captures the fixture, so it must not be called
    // after the fixture is gone.
    pictures()->upload = [this](const RecordPtr& r) { uploaded.push_back(r); };
    addConv("2002", kTalkTypeSingle);
    window_->makeKeyAndVisible();
    talk()->convId = "2002";
    talk()->titleStr = "Bob";
    talk()->needUpdateTag = true;
    window_->setRootViewController(std::make_shared<ui::NavigationController>(talk()));
    driver_.settle();
    platform::VirtualTime::advance(0.01);
    driver_.settle();
  }
  void TearDown() override {
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    // An alert left by a test is closed here so that it does not cover the next one. The loop
    // stops after five dialogs, so one that keeps coming back cannot hold up the teardown.
    for (int i = 0; i < 5 && !driver_.visibleDialogs().empty(); ++i) {
      driver_.pressDialogButton(0);
      driver_.wait(0.5);
    }
    window_->setRootViewController(nullptr);
    pictures()->resetForTesting();
    talk()->resetForTesting();
    ui::Screen::setStatusBarHidden(false);  // the gallery hides it
    ConvStoreTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  // Logged in with the file server at `stalled`, which never answers a
  // download.
  void useStalledFileServer(platform::HttpTestServer& stalled) {
    loginAs("1001")->serverTime = static_cast<std::int32_t>(files::testing::PeerFiles::kTime);
    // The server has to be running before the configuration is written, because its port is known
    // only then.
    ASSERT_TRUE(stalled.start().isOk());
    stalled.stall("GET", "/FilesService/download/");
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(stalled.port()));
    c.setFileServerPath("/");
    // This limit also decides which download service the chat uses. 100 selects the /FilesService/
    // addresses, the path stalled above, while the gallery test shows 20 selecting
    // /image/download.
    talk()->maxSendFileSize = 100;
  }
  // Ten picture rows whose thumbnails go to `stalled`: the bounded workers
  // hold the first ones, the rest wait for a worker.
  struct WaitingFetches {
    std::vector<std::shared_ptr<ui::TableViewCell>> cells;
    std::vector<RecordPtr> records;
  };
  // On return the workers are busy with stalled requests and the other fetches are queued behind
  // them, which is the state each leaving test starts from. The cells are returned too, so that
  // they outlive the fetches made for them.
  WaitingFetches startThumbnailFetches(platform::HttpTestServer& stalled, std::int32_t firstMsgId) {
    WaitingFetches f;
    for (int i = 0; i < 10; ++i) {
      auto record = std::make_shared<store::ConvRecord>();
      record->msgId = firstMsgId + i;
      record->msg_type = store::kMsgTypePic;
      record->msg_body = "leave" + std::to_string(firstMsgId + i);
      // The flag marks the record as being fetched. The tests later read a false value as the sign
      // that its fetch has ended or was dropped.
      record->isDownLoading = true;
      f.records.push_back(record);
      f.cells.push_back(std::make_shared<ui::TableViewCell>());
      pictures()->autoDownloadSmallPic(*f.cells.back(), record);
    }
    // Requests reach the server from worker threads, so the count is polled, for at most 100 steps
    // of 0.05 seconds.
    for (int i = 0; i < 100 && stalled.requestCount() < static_cast<std::size_t>(kPictureFetchWorkers); ++i) {
      driver_.wait(0.05);
    }
    // The operation count includes both running and waiting fetches, hence all ten.
    EXPECT_EQ(pictureFetchQueue().operationCount(), 10);
    return f;
  }
  // Left: every fetch dropped, none asked of the server after the workers'
  // first ones; the queue drains once the server stops.
  void expectFetchesDropped(const WaitingFetches& f, platform::HttpTestServer& stalled) {
    driver_.settle();
    int dropped = 0;
    // All ten records must be released, including those whose requests are already stuck at the
    // server. Counting only the queued ones would miss a record that stays marked as downloading.
    for (const auto& r : f.records) dropped += r->isDownLoading ? 0 : 1;
    EXPECT_EQ(dropped, 10);
    driver_.wait(0.5);
    // Half a second later the server has still seen one request per worker, so no queued fetch
    // took its turn after the chat was left.
    EXPECT_EQ(stalled.requestCount(), static_cast<std::size_t>(kPictureFetchWorkers));
    // Stopping the server ends the stalled requests and frees the workers. The queue is shared, so
    // it has to be empty before another test counts its operations.
    stalled.stop();
    for (int i = 0; i < 200 && pictureFetchQueue().operationCount() > 0; ++i) driver_.wait(0.05);
    EXPECT_EQ(pictureFetchQueue().operationCount(), 0);
  }
  static std::shared_ptr<ChatPictures> pictures() { return ChatPictures::shared(); }
  static std::string rcv(const std::string& name) { return foundation::StringUtil::newRcvFilePath() + "/" + name; }
  // The stored picture of a record, read back through the encrypted store.
  static ui::Image storedPicture(const store::ConvRecord& r) {
    auto data = files::EncryptFileManege::getDataWithPath(rcv(r.file_name));
    // A missing file and undecodable bytes both give a null image, so callers check isNull()
    // before they trust the size.
    if (!data) return {};
    auto image = ui::Image::decode(std::span<const std::uint8_t>(data->data(), data->size()));
    return image.ok() ? *image : ui::Image();
  }
  static bool loadingShown() { return foundation::KVRLoadingView::currentIndicator()->alpha() > 0; }
  // Looks at the last dialog in the list and answers null when there is none or when it is not an
  // alert view. The pointer is borrowed from the dialog and should not be used after the dialog is
  // dismissed.
  ui::AlertView* topAlert() const {
    auto dialogs = driver_.visibleDialogs();
    return dialogs.empty() ? nullptr : dynamic_cast<ui::AlertView*>(dialogs.back()->dialogView());
  }
  // A movie the album and the exporter take: a movie header of 2 s, padded.
  static std::string writeMovie(const std::string& path, std::size_t bytes) {
    // The explicit lengths, 28 here and 8 below, are needed because the literals contain zero
    // bytes. Built without a length, each string would end at its first byte.
    std::string mvhd("\0\0\0\x1cmvhd\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x03\xe8\0\0\x07\xd0", 28);
    std::string moov = std::string("\0\0\0\x24moov", 8) + mvhd;
    // Taking the larger of the two sizes means a small request cannot cut the header off. For
    // larger requests the file has exactly the asked number of bytes, which the video test relies
    // on when it reads the size back.
    moov.resize(std::max(bytes, moov.size()), 'v');
    EXPECT_TRUE(platform::atomicWrite(path, moov).isOk());
    return path;
  }
  // The device and the answer are in place before the camera opens, since the picker takes its
  // answer from the script. The wait covers the capture only. The export may still be running on
  // return, so callers poll for the alert.
  void recordVideo(const std::string& movie) {
    media::MediaDevices::shared().setCameraDevices(true, false);
    media::ImagePickerController::script().push(media::PickerAnswer::pickMovie(movie));
    pictures()->getCameraVideo();
    driver_.wait(0.6);
  }

  std::vector<RecordPtr> uploaded;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(ChatPicturesTest, PicturesAreFittedToTheScreenBeforeSending) {
  platform::ScopedDeviceProfile phone(platform::DeviceProfile::iPhone5());
  struct Case {
    int width, height;
    double sentWidth, sentHeight;
  };
  // The scale is the smallest of 320 / width, 568 / height and 1. For 4000 x 3000 the width
  // decides, with 0.08, giving 320 x 240. For 1000 x 2272 the height decides, with 0.25, giving
  // 250 x 568. A picture of 300 x 400 already fits and is not enlarged.
  for (const Case& c : {Case{4000, 3000, 320, 240}, Case{300, 400, 300, 400}, Case{1000, 2272, 250, 568}}) {
    const ui::Size sent = ChatPictures::scaledForUpload(ui::Image::blank(c.width, c.height)).size();
    EXPECT_EQ(sent.width, c.sentWidth) << c.width << "x" << c.height;
    EXPECT_EQ(sent.height, c.sentHeight) << c.width << "x" << c.height;
  }
}

TEST_F(ChatPicturesTest, ALibraryPictureIsSentAsJpegHalfASecondAfterTheSendKey) {
  platform::ScopedDeviceProfile phone(platform::DeviceProfile::iPhone5());
  media::ImagePickerController::script().push(media::PickerAnswer::pickPicture(ui::Image::blank(4000, 3000)));
  pictures()->selectExistingPicture();
  auto picker = pictures()->pickerPic();
  ASSERT_NE(picker, nullptr);
  // The preview appears some time after the pick, so the picker's top controller is polled for up
  // to two seconds. The cast stays null while another screen is on top.
  for (int i = 0; i < 40 && !dynamic_cast<showPreImageViewController*>(picker->topViewController()); ++i) {
    driver_.wait(0.05);
  }
  auto* preview = dynamic_cast<showPreImageViewController*>(picker->topViewController());
  ASSERT_NE(preview, nullptr) << "the pick is previewed first";
  // The picture is already fitted when the preview gets it: 4000 wide has become 320.
  EXPECT_EQ(preview->imageData.size().width, 320);
  // On a 4-inch screen the preview is 548 high and the send key sits at 421.
  EXPECT_EQ(preview->imageView->frame().height(), 548);
  EXPECT_EQ(preview->sendButton()->frame().y(), 421);
  EXPECT_FALSE(preview->shouldAutorotateToInterfaceOrientation(3));

  preview->sendButtonPressed();
  preview->sendButtonPressed();  // one hand-over whatever the taps
  // The two steps, 0.49 and then 0.02, put the checks just before and just after the half second.
  // The single record found afterwards also shows that the second press queued nothing.
  platform::VirtualTime::advance(0.49);
  driver_.settle();
  EXPECT_TRUE(uploaded.empty());
  platform::VirtualTime::advance(0.02);
  driver_.settle();
  ASSERT_EQ(uploaded.size(), 1u);
  const auto& sent = *uploaded[0];
  EXPECT_EQ(sent.msg_type, store::kMsgTypePic);
  EXPECT_EQ(sent.send_flag, 2);
  // The file name is the message body with ".png" added, although the bytes stored under it are
  // JPEG. The extension therefore says nothing about the format.
  EXPECT_EQ(sent.file_name, sent.msg_body + ".png");
  const ui::Image stored = storedPicture(sent);
  ASSERT_FALSE(stored.isNull()) << "JPEG through the encrypted store";
  // 320 × 240 points, drawn at the screen's scale.
  EXPECT_EQ(stored.pixelWidth(), 320 * ui::Screen::scale());
  // Sizes in points become pixels through the screen's scale: at scale 2, 320 x 240 points are
  // stored as 640 x 480 pixels.
  EXPECT_EQ(stored.pixelHeight(), 240 * ui::Screen::scale());
  EXPECT_FALSE(sent.file_size.empty());
  EXPECT_EQ(talk()->convRecordArray.back()->msgId, sent.msgId);
  EXPECT_EQ(pictures()->pickerPic(), nullptr) << "the picker closes after the send";
}

TEST_F(ChatPicturesTest, RefusedOrMissingCameraOpensNothing) {
  struct Case {
    bool camera;
    media::AuthorizationStatus status;
    const char* message;
  };
  for (const Case& c : {Case{true, media::AuthorizationStatus::Denied, "请在设备的\"设置-隐私-相机\"中允许访问相机。"},
                        Case{true, media::AuthorizationStatus::Restricted, "请在设备的\"设置-隐私-相机\"中允许访问相机。"},
                        Case{false, media::AuthorizationStatus::Authorized, ""}}) {
    // The first two rows have a camera but no permission, the third has permission but no camera.
    // Both ways must end in an alert, with no picker created and nothing presented.
    media::MediaDevices::shared().setCameraDevices(c.camera, false);
    media::MediaDevices::shared().setCameraAuthorization(c.status);
    pictures()->getCameraPicture();
    driver_.settle();
    EXPECT_EQ(pictures()->pickerPic(), nullptr);
    EXPECT_EQ(talk()->presentedViewController(), nullptr);
    auto* alert = topAlert();
    ASSERT_NE(alert, nullptr);
    // An empty message in the table means that an alert is required but its wording is not
    // checked.
    if (*c.message) {
      EXPECT_EQ(alert->message(), c.message);
    }
    // The alert is closed and given time to go before the next row, otherwise topAlert() could
    // find the old one and the next check would pass without a new alert.
    driver_.pressDialogButton(0);
    driver_.wait(0.5);
  }
}

TEST_F(ChatPicturesTest, ARefusedAlbumOpensNoPicker) {
  for (const auto status : {media::AuthorizationStatus::Denied, media::AuthorizationStatus::Restricted}) {
    // Denied and Restricted must lead to the same message and to no picker, so both run through
    // the same checks.
    media::MediaDevices::shared().setPhotosAuthorization(status);
    pictures()->selectExistingPicture();
    driver_.settle();
    EXPECT_EQ(pictures()->pickerPic(), nullptr);
    auto* alert = topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(),
              foundation::StringUtil::getLocalizableString(
                  "please_open_the_setting-privacy-photos_and_allow_the_program_open_the_photos"));
    driver_.pressDialogButton(0);
    driver_.wait(0.5);
  }
  media::MediaDevices::shared().setPhotosAuthorization(media::AuthorizationStatus::NotDetermined);
}

TEST_F(ChatPicturesTest, APrivateChatsCameraPhotoStaysOutOfTheAlbum) {
  addConv("m_2002", kTalkTypeSingle);
  media::MediaDevices::shared().setCameraDevices(true, false);
  media::MediaDevices::shared().setCameraAuthorization(media::AuthorizationStatus::Authorized);
  // Access to the album is granted, so the private chat's missing photo cannot be put down to a
  // refused permission.
  media::MediaDevices::shared().setPhotosAuthorization(media::AuthorizationStatus::Authorized);
  for (const std::string conv : {"2002", "m_2002"}) {
    talk()->convId = conv;
    media::ImagePickerController::script().push(media::PickerAnswer::pickPicture(ui::Image::blank(30, 40)));
    pictures()->getCameraPicture();
    driver_.wait(0.6);
    // At 0.6 seconds the photo is taken but not yet sent, and a further second brings it past the
    // delay. In the second round the list already holds the first chat's record, so the check
    // compares the conversation and not just the emptiness of the list.
    EXPECT_TRUE(uploaded.empty() || uploaded.back()->conv_id != conv) << "sent 1.0 s after the photo";
    driver_.wait(1.0);
    ASSERT_FALSE(uploaded.empty());
    EXPECT_EQ(uploaded.back()->conv_id, conv);
    driver_.wait(0.6);  // the camera closes
  }
  ASSERT_EQ(media::PhotoLibraryScript::shared().saved().size(), 1u) << "only the ordinary chat's photo";
}

TEST_F(ChatPicturesTest, FivePickedPicturesGoOutOnePerTickThenOneNotice) {
  std::vector<std::shared_ptr<message::WoALAsset>> assets;
  for (int i = 0; i < 5; ++i) {
    const std::string path = rcv("album" + std::to_string(i) + ".png");
    // The widths run from 60 to 64, so a stored picture can be told by its size. The fifth upload
    // being 64 wide shows that the last pick went out last as well as that it was not scaled.
    ASSERT_TRUE(ui::Image::blank(60 + i, 80).writePng(path).isOk());
    assets.push_back(std::make_shared<message::WoALAsset>(std::make_shared<media::Asset>(path, media::AssetType::Photo, i)));
  }
  platform::NotificationRecorder finished;
  // The mode is switched back right after the batch is handed over, before any picture has gone
  // out. All five records must still carry the mode that was set when the batch was started.
  talk()->receiptMsgFlag = kReceiptModeYhby;
  talk()->uploadManyPics(assets);
  talk()->receiptMsgFlag = kReceiptModeNormal;  // the batch keeps the mode of its choice
  for (std::size_t tick = 1; tick <= 5; ++tick) {
    platform::VirtualTime::advance(kManyPicsInterval);
    driver_.settle();
    EXPECT_EQ(uploaded.size(), tick);
  }
  EXPECT_EQ(finished.count(message::kUploadPicFinishedNotification), 0u);
  platform::VirtualTime::advance(kManyPicsInterval);
  driver_.settle();
  // One tick after the fifth picture the finished notice is due. Five further intervals then pass
  // so that a timer still running would show itself as a second notice.
  platform::VirtualTime::advance(kManyPicsInterval * 5);
  driver_.settle();
  EXPECT_EQ(finished.count(message::kUploadPicFinishedNotification), 1u);
  ASSERT_EQ(uploaded.size(), 5u);
  std::vector<std::string> names;
  for (const auto& r : uploaded) {
    EXPECT_EQ(r->receiptMsgFlag, kReceiptModeYhby);
    names.push_back(r->file_name);
  }
  // unique finds equal neighbours only, so the names have to be sorted for it to catch every
  // repeated file name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "five files, none overwritten";
  EXPECT_EQ(storedPicture(*uploaded[4]).pixelWidth(), 64) << "small pictures go unscaled";
}

TEST_F(ChatPicturesTest, TheVideoQuestionShowsWholeKilobytesAndCancelDeletesTheExport) {
  media::MediaDevices::shared().setPhotosAuthorization(media::AuthorizationStatus::Authorized);
  // The cancelling round comes first, so `uploaded` must still be empty after it, and the single
  // record after the second round can only be the one that was confirmed.
  for (bool send : {false, true}) {
    recordVideo(writeMovie(rcv("capture.mov"), 5000));
    // The export finishes on its own thread, then the question shows.
    for (int i = 0; i < 50 && !topAlert(); ++i) driver_.wait(0.05);
    auto* question = topAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->tag(), kVideoQuestionTag);
    // The size is cut down to whole kilobytes, not rounded: 5000 / 1024 is 4.88 and shows as 4K.
    // The record itself keeps the exact byte count, checked at the end as "5000".
    EXPECT_EQ(question->message(), "视频压缩后文件大小为4K,确定要发送吗?");
    EXPECT_FALSE(loadingShown());
    // The file name is read while the question is still open, because the answer decides what
    // becomes of the export: button 0 deletes it, button 1 sends it and leaves it in place.
    const std::string exported = rcv(pictures()->sendVideoDic().get("filename").stringValue());
    EXPECT_TRUE(platform::pathExists(exported));
    driver_.pressDialogButton(send ? 1 : 0);
    driver_.wait(0.5);
    EXPECT_EQ(platform::pathExists(exported), send);
    EXPECT_EQ(uploaded.size(), send ? 1u : 0u);
    EXPECT_EQ(pictures()->pickerVideo(), nullptr);
  }
  EXPECT_EQ(uploaded[0]->msg_type, store::kMsgTypeVideo);
  EXPECT_EQ(uploaded[0]->file_size, "5000");
}

TEST_F(ChatPicturesTest, APrivateChatsVideoStaysOutOfTheAlbumAndIsStillAsked) {
  addConv("m_2002", kTalkTypeSingle);
  talk()->convId = "m_2002";
  // With album access granted, an empty list of saved items below means that the private chat held
  // the video back, not that saving was refused. The question must still come, since keeping the
  // video out of the album does not stop the sending.
  media::MediaDevices::shared().setPhotosAuthorization(media::AuthorizationStatus::Authorized);
  recordVideo(writeMovie(rcv("capture.mov"), 3000));
  for (int i = 0; i < 50 && !topAlert(); ++i) driver_.wait(0.05);
  auto* question = topAlert();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->tag(), kVideoQuestionTag);
  EXPECT_FALSE(loadingShown());
  EXPECT_TRUE(media::PhotoLibraryScript::shared().saved().empty());
  driver_.pressDialogButton(1);
  driver_.wait(0.5);
  ASSERT_EQ(uploaded.size(), 1u);
  EXPECT_EQ(uploaded[0]->conv_id, "m_2002");
  EXPECT_EQ(uploaded[0]->msg_type, store::kMsgTypeVideo);
}

TEST_F(ChatPicturesTest, WithTheStoreSealingFilesASentPictureIsSealedAndReadsBack) {
  // The shipped configuration seals files at rest; tests run with it off.
  struct Sealing {
    // The switch is set and cleared by an object's lifetime, so it goes off again even when a
    // failed ASSERT leaves the test early.
    Sealing() { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true); }
    ~Sealing() { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false); }
  } sealing;
  auto jpeg = ui::Image::blank(30, 40).encodeJpeg(kChatPictureJpegQuality);
  ASSERT_TRUE(jpeg.ok());
  const platform::Data data(jpeg->begin(), jpeg->end());
  // The bytes are handed over directly, past picker and preview, so there is no delay to wait for
  // and the record is there as soon as the call returns.
  ASSERT_TRUE(pictures()->displayAndUploadPic(data));
  ASSERT_EQ(uploaded.size(), 1u);
  const std::string path = rcv(uploaded[0]->file_name);
  EXPECT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(path));
  auto raw = platform::readWholeFile(path);
  ASSERT_TRUE(raw.ok());
  EXPECT_NE(*raw, data) << "nothing of the picture lies plain";
  // Reading through the store must give back exactly the bytes put in, while the plain read above
  // must differ from them. Either check alone would also pass for a store that kept the picture
  // plain or one that damaged it.
  EXPECT_EQ(files::EncryptFileManege::getDataWithPath(path), data);
}

TEST_F(ChatPicturesTest, AFailedOrImpossibleExportTakesTheLoadingViewAwayAndSaysSo) {
  media::MediaDevices::shared().setPhotosAuthorization(media::AuthorizationStatus::Authorized);
  // Outcomes are taken from the queue in order: round 0 fails and round 1 is cancelled. Round 2
  // finds the queue empty and has its preset refused instead, which covers the case where the
  // export cannot be made at all.
  media::AssetExportSession::script().push(media::ExportOutcome::Fail);
  media::AssetExportSession::script().push(media::ExportOutcome::Cancel);
  for (int round = 0; round < 3; ++round) {
    if (round == 2) media::AssetExportSession::setRefusedPresets({media::ExportPreset::LowQuality});
    recordVideo(writeMovie(rcv("capture.mov"), 3000));
    for (int i = 0; i < 50 && !topAlert(); ++i) driver_.wait(0.05);
    auto* alert = topAlert();
    ASSERT_NE(alert, nullptr) << round;
    // The tag tells the failure notice from the question about sending, so an alert of the wrong
    // kind does not satisfy the poll above.
    EXPECT_NE(alert->tag(), kVideoQuestionTag);
    EXPECT_EQ(alert->message(), "视频处理失败，未发送");
    EXPECT_FALSE(loadingShown()) << round;
    driver_.pressDialogButton(0);
    driver_.wait(0.5);
    driver_.wait(0.5);
  }
  EXPECT_TRUE(uploaded.empty());
}

TEST_F(ChatPicturesTest, AThumbnailIsKeptOnlyFromAPictureAnswer) {
  loginAs("1001")->serverTime = static_cast<std::int32_t>(files::testing::PeerFiles::kTime);
  files::testing::PeerFiles peer;
  peer.start();
  auto png = ui::Image::blank(40, 30).encodePng();
  ASSERT_TRUE(png.ok());
  peer.files.putFile("thumb01", "thumb01.png", std::string(png->begin(), png->end()));
  // This answer is a successful download whose name ends in .png but whose content is text, so it
  // has to be turned down by its content. "gone01" is not put on the server and is answered with
  // 404.
  peer.files.putFile("notpic01", "notpic01.png", "<html>an error page</html>");
  talk()->maxSendFileSize = 100;
  foundation::testing::LogCapture log;
  for (const std::string body : {"thumb01", "gone01", "notpic01"}) {
    auto record = std::make_shared<store::ConvRecord>();
    record->msgId = 77;
    record->msg_type = store::kMsgTypePic;
    record->msg_body = body;
    record->isDownLoading = true;
    auto cell = std::make_shared<ui::TableViewCell>();
    pictures()->autoDownloadSmallPic(*cell, record);
    // The flag is cleared after failures too, which makes it a usable end mark for all three
    // bodies. Whether a file was kept is then a separate question.
    for (int i = 0; i < 100 && record->isDownLoading; ++i) driver_.wait(0.05);
    EXPECT_FALSE(record->isDownLoading) << body;
    const bool kept = platform::pathExists(rcv("small" + body + ".png"));
    EXPECT_EQ(kept, body == "thumb01") << body;
  }
  const auto gets = peer.files.gets();
  // Three bodies give three requests, so neither the missing file nor the unusable answer was
  // asked for again.
  ASSERT_EQ(gets.size(), 3u);
  EXPECT_EQ(gets[0].query.at("type"), "2") << "the thumbnail of the resumable service";
  EXPECT_EQ(gets[1].status, 404);
  // The file token and the signature are logged as ***.
  EXPECT_TRUE(log.contains("token=***")) << log.text();
  // The guid and mdkey are taken from the request the server received, so the log is searched for
  // the values really sent and not for made-up ones.
  for (const std::string& secret : {std::string("token=thumb01"), "guid=" + gets[0].query.at("guid"), "mdkey=" + gets[0].query.at("mdkey")})
    EXPECT_FALSE(log.contains(secret)) << secret;
}

// A stalled file server holds the bounded fetch workers only, never a thread
// per row; a row reused for another record drops the fetch it waited for.
TEST_F(ChatPicturesTest, FiftyRowsOnAStalledFileServerUseOnlyTheBoundedWorkers) {
  platform::HttpTestServer stalled;
  // A fatal assertion inside a helper ends just that helper. The macro makes the test stop as
  // well, so it does not go on with a server that failed to start.
  ASSERT_NO_FATAL_FAILURE(useStalledFileServer(stalled));
  auto row = [](const std::string& body) {
    auto record = std::make_shared<store::ConvRecord>();
    // All the rows carry the same msgId and differ in their body, so the later drop cannot be
    // explained by a change of message number. What changes is the record asked for on a given
    // cell.
    record->msgId = 500;
    record->msg_type = store::kMsgTypePic;
    record->msg_body = body;
    record->isDownLoading = true;
    return record;
  };
  std::vector<std::shared_ptr<ui::TableViewCell>> cells;
  std::vector<RecordPtr> first;
  for (int i = 0; i < 50; ++i) {
    cells.push_back(std::make_shared<ui::TableViewCell>());
    first.push_back(row("stall" + std::to_string(i)));
    pictures()->autoDownloadSmallPic(*cells.back(), first.back());
  }
  for (int i = 0; i < 100 && stalled.requestCount() < static_cast<std::size_t>(kPictureFetchWorkers); ++i) driver_.wait(0.05);
  driver_.wait(0.5);
  // The count is checked again half a second after the workers filled up, which gives an unbounded
  // implementation time to send more of the fifty requests.
  EXPECT_EQ(stalled.requestCount(), static_cast<std::size_t>(kPictureFetchWorkers));

  // The rows scroll on to other pictures: the fetches still waiting go.
  for (int i = 0; i < 50; ++i) pictures()->autoDownloadSmallPic(*cells[static_cast<std::size_t>(i)], row("next" + std::to_string(i)));
  int dropped = 0;
  // All fifty first records must be released once their cells are asked to show another picture,
  // including those whose requests are already stuck at the server.
  for (const auto& r : first) dropped += r->isDownLoading ? 0 : 1;
  EXPECT_EQ(dropped, 50) << "no row shows them any more";
  driver_.wait(0.5);
  EXPECT_EQ(stalled.requestCount(), static_cast<std::size_t>(kPictureFetchWorkers)) << "the dropped ones never ran";

  // Nothing left behind: the waiting fetches go, the stalled ones end.
  pictures()->cancelThumbnailFetches();
  stalled.stop();
  for (int i = 0; i < 200 && pictureFetchQueue().operationCount() > 0; ++i) driver_.wait(0.05);
  EXPECT_EQ(pictureFetchQueue().operationCount(), 0);
  driver_.wait(0.1);
}

// Leaving the chat by its back button drops the thumbnail fetches still
// waiting for a worker: no row shows them any more.
TEST_F(ChatPicturesTest, LeavingTheChatDropsTheThumbnailFetchesStillWaiting) {
  platform::HttpTestServer stalled;
  ASSERT_NO_FATAL_FAILURE(useStalledFileServer(stalled));
  const WaitingFetches fetches = startThumbnailFetches(stalled, 600);

  // The button is checked first because the tap dereferences it.
  ASSERT_TRUE(talk()->backButton);
  ASSERT_TRUE(driver_.tap(*talk()->backButton));
  expectFetchesDropped(fetches, stalled);
  driver_.wait(0.1);
}

// However the chat goes, the thumbnail fetches its rows still wait for are
// dropped: another tab chosen, popped to the list, the shown screen given
// another conversation, a presentation holding it dismissed.
TEST_F(ChatPicturesTest, LeavingTheChatAnyWayDropsTheThumbnailFetchesStillWaiting) {
  addConv("2003", kTalkTypeSingle);
  // Each case both builds a place for the chat and answers the action that leaves it. Fetches can
  // then be started between the two, with the chat on screen, and the same checks serve every way
  // of leaving.
  struct Case {
    const char* way;
    // Shows the chat on `window`; answers how the user leaves it.
    std::function<std::function<void()>(ui::Window& window)> show;
  };
  auto stackOverList = [] {
    // A plain controller sits at the bottom of the stack, so the chat can be pushed on top and
    // popped again. As the root it could not be popped.
    return std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  };
  const Case cases[] = {
      {"another tab",
       [&](ui::Window& window) -> std::function<void()> {
         auto chats = stackOverList();
         auto tabs = std::make_shared<ui::TabBarController>();
         tabs->setViewControllers({chats, std::make_shared<ui::ViewController>()});
         window.setRootViewController(tabs);
         chats->pushViewController(talk(), false);
         return [tabs] { tabs->setSelectedIndex(1); };
       }},
      {"popped to the list",
       [&](ui::Window& window) -> std::function<void()> {
         auto nav = stackOverList();
         window.setRootViewController(nav);
         nav->pushViewController(talk(), false);
         return [nav] { nav->popToRootViewController(false); };
       }},
      {"another conversation",
       [&](ui::Window& window) -> std::function<void()> {
         auto nav = stackOverList();
         window.setRootViewController(nav);
         nav->pushViewController(talk(), false);
         // The screen stays where it is in this case and nothing is popped or dismissed. A new
         // conversation id together with needUpdateTag has to be enough to drop the old
         // conversation's fetches.
         return [nav] {
           talk()->setConvId("2003");
           talk()->needUpdateTag = true;
         };
       }},
      {"a dismissed presentation",
       [&](ui::Window& window) -> std::function<void()> {
         auto base = std::make_shared<ui::ViewController>();
         window.setRootViewController(base);
         // The chat is presented inside a navigation controller, so the dismissal reaches it
         // through its container and not directly.
         base->presentViewController(std::make_shared<ui::NavigationController>(talk()), false);
         return [base] { base->dismissViewController(false); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // The chat screen is one shared object, so it is taken out of the last case's container before
    // it goes into a new one. The conversation id is set back as well, because one case leaves it
    // at "2003".
    window_->setRootViewController(nullptr);
    talk()->setConvId("2002");
    // A new server for each case starts its request count at zero, so the worker limit can be
    // checked afresh each time.
    platform::HttpTestServer stalled;
    ASSERT_NO_FATAL_FAILURE(useStalledFileServer(stalled));
    const std::function<void()> leave = c.show(*window_);
    // The chat's appearance is finished before any fetch starts, so the leaving action works on a
    // screen that is really showing.
    driver_.settle();
    const WaitingFetches fetches = startThumbnailFetches(stalled, 700);
    leave();
    expectFetchesDropped(fetches, stalled);
  }
  window_->setRootViewController(nullptr);
  driver_.wait(0.1);
}

TEST_F(ChatPicturesTest, GalleryAddressesFollowTheServerKindAndAMissingPictureOpensTheFirst) {
  dao().addConvRecord_temp(msg("2002", 2002, "301", "3001", "k1", store::kMsgTypePic));
  dao().addConvRecord_temp(msg("2002", 1001, "302", "3002", "k2", store::kMsgTypePic));
  const auto pics = dao().getPicConvRecordBy("2002");
  ASSERT_EQ(pics.size(), 2u);

  talk()->maxSendFileSize = 100;
  // The answer is the given record's index among the conversation's pictures, 1 for the second of
  // two. Without a record it is -1, as the call with nullptr below shows.
  EXPECT_EQ(pictures()->prepareGalleryData(pics[1].get()), 1);
  // Both names refer to the object's own arrays, so the second prepareGalleryData call is seen
  // through them without fetching them again.
  const auto& full = pictures()->networkImagesArr();
  const auto& thumbs = pictures()->networkThumbnailImagesArr();
  ASSERT_EQ(full.size(), 2u);
  EXPECT_NE(full[0].find("/FilesService/download/?type=1&token=k1&userid="), std::string::npos) << full[0];
  EXPECT_NE(thumbs[0].find("/FilesService/download/?type=2&token=k1&userid="), std::string::npos) << thumbs[0];

  talk()->maxSendFileSize = 20;
  EXPECT_EQ(pictures()->prepareGalleryData(nullptr), -1);
  // The type numbers differ between the services. /FilesService/ uses 1 for the full picture and 2
  // for the thumbnail, while /image/download uses 0 and 1, so the number cannot be carried from
  // one address to the other.
  EXPECT_NE(full[1].find("/image/download?type=0&key=k2&uid="), std::string::npos) << full[1];
  EXPECT_NE(thumbs[1].find("/image/download?type=1&key=k2&uid="), std::string::npos) << thumbs[1];

  auto missing = std::make_shared<store::ConvRecord>();
  // No stored message has this number, so the record has no index in the gallery. The gallery must
  // then open at 0 and still hold both pictures.
  missing->msgId = 999;
  pictures()->enterLargePhotoesViewWithCurrentConvRecord(missing);
  driver_.settle();
  auto gallery = pictures()->networkGallery();
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->currentIndex(), 0);
  EXPECT_EQ(pictures()->numberOfPhotosForPhotoGallery(*gallery), 2);
  // The first number picks the size, 0 for the thumbnail and 1 for the full picture, and the
  // second is the picture's index.
  EXPECT_EQ(pictures()->photoGalleryUrlForPhotoSize(*gallery, 0, 1), thumbs[1]);
  EXPECT_EQ(pictures()->photoGalleryUrlForPhotoSize(*gallery, 1, 1), full[1]);
}

TEST_F(ChatPicturesTest, AServiceAccountsReceivedPictureUsesItsAddressWithoutThumbnail) {
  // The hook supplies the address for pictures received from a service account. The "ps|" mark
  // makes it visible in the result which addresses came through it.
  ChatPictures::setServiceAccountPictures(
      {[](const store::ConvRecord& r) { return "ps|" + r.msg_body; }, nullptr});
  talk()->talkType = kTalkTypeServiceAccount;
  talk()->serviceModel = apps::ServiceModel{};
  talk()->serviceModel->serviceId = 77;
  talk()->maxSendFileSize = 100;
  ASSERT_TRUE(apps::PublicServiceDAO::getDatabase()->savePublicService({*talk()->serviceModel}));
  for (int id : {1, 2}) {
    apps::ServiceMessage m;
    m.msgId = id;
    m.serviceId = 77;
    m.msgTime = 1000 + id;
    m.msgType = apps::kPSMsgPicture;
    // The flag decides the route: message 1 takes its address from the hook, message 2 goes to the
    // file server with its body as the token, as in an ordinary chat.
    m.msgFlag = id == 1 ? 1 : 0;  // one received, one the user sent
    m.msgBody = "p" + std::to_string(id);
    ASSERT_TRUE(apps::PublicServiceDAO::getDatabase()->saveServiceMessage(m));
  }
  EXPECT_EQ(pictures()->prepareGalleryData(nullptr), -1);
  const auto& full = pictures()->networkImagesArr();
  ASSERT_EQ(full.size(), 2u);
  EXPECT_EQ(full[0], "ps|p1");
  EXPECT_EQ(pictures()->networkThumbnailImagesArr()[0], "");
  EXPECT_NE(full[1].find("/FilesService/download/?type=1&token=p2&userid="), std::string::npos) << full[1];
  // The hook is static and would serve later tests too, so it is cleared here, along with the chat
  // kind and service model set on the shared screen.
  ChatPictures::setServiceAccountPictures({});
  talk()->talkType = kTalkTypeSingle;
  talk()->serviceModel.reset();
}

TEST_F(ChatPicturesTest, WhileSelectingTapsSelectInsteadOfOpening) {
  auto record = std::make_shared<store::ConvRecord>();
  record->msgId = 5;
  record->msg_flag = 0;
  record->msg_type = store::kMsgTypePic;
  record->isBigPicExist = true;
  record->receiptMsgFlag = store::kReceiptMsgFlag;
  talk()->isEditingConvRecord = true;
  // While selecting, this call must change nothing. The picture tap then selects the record and
  // the video tap unselects it, so the flag ends up false. Had viewReadStat toggled it too, three
  // changes would leave it true.
  pictures()->viewReadStat(record);
  pictures()->onClickImage(record, std::nullopt, nullptr);
  pictures()->onClickVideoImage(record, std::nullopt);
  EXPECT_EQ(talk()->navigationController()->viewControllers().size(), 1u);
  EXPECT_FALSE(record->isSelect) << "picture, then video: selected and unselected";
  // One more tap must leave the record selected, which shows that the false value above came from
  // two toggles and not from taps that did nothing.
  pictures()->onClickImage(record, std::nullopt, nullptr);
  EXPECT_TRUE(record->isSelect);
  EXPECT_EQ(pictures()->networkGallery(), nullptr);
  talk()->isEditingConvRecord = false;
  record->receiptMsgFlag = 0;  // an ordinary message has no details
  pictures()->viewReadStat(record);
  EXPECT_EQ(talk()->navigationController()->viewControllers().size(), 1u);
  record->receiptMsgFlag = store::kReceiptMsgFlag;
  // Selection mode is off and the record carries the receipt flag again. With both conditions met,
  // the details screen is pushed as the second controller.
  pictures()->viewReadStat(record);
  driver_.settle();
  EXPECT_EQ(talk()->navigationController()->viewControllers().size(), 2u);
}

}  // namespace
}  // namespace chat
