// The web apps' picture helper and the album scanner under the test clock,
// against the peer's file server on loopback: camera alerts and pictures,
// the upload size, album scans off the main thread, uploads, downloads by
// token, and the web-preview entries.
#include "chat/pictures/picture_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <variant>

#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_services.h"
#include "files/tests/peer_files_test_support.h"
#include "foundation/aes256.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/server_config.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "chat/pictures/kvr_share_thumb_controller.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/media/capture_devices.h"
#include "platform/media/ui/photo_views.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using platform::VirtualTime;

// One flat colour in every pixel. The width is widened before the multiplication, so the product
// is formed as size_t and not as int.
ui::Image pictureUtilTestPicture(int width, int height, std::uint32_t argb = 0xFF3366CCu) {
  return ui::Image::fromPixels(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
}

// What the helper reports, with the thread each report came on.
struct PictureUtilReports : PictureUtilDelegate {
  std::vector<std::vector<PictureItem>> selections;
  std::vector<std::vector<std::string>> uploads;
  // Once set it stays set, so a single report off the main thread among several is still seen at
  // the end of the test.
  bool offMain = false;
  void didSelectPicture(const std::vector<PictureItem>& imageArray) override {
    offMain = offMain || !platform::mainQueue().isCurrent();
    selections.push_back(imageArray);
  }
  void didUploadPictureFinish(const std::vector<std::string>& addresses) override {
    offMain = offMain || !platform::mainQueue().isCurrent();
    uploads.push_back(addresses);
  }
};

// Collects results and errors separately, so a test can tell a scan that failed from one that has
// not answered yet.
struct AlbumScanReports : photosLibraryManagerDelegate {
  std::vector<WoALAssetList> results;
  std::vector<media::MediaError> errors;
  bool offMain = false;
  void photosLibraryManagerPictureInfo(photosLibraryManager&, const WoALAssetList& items) override {
    offMain = offMain || !platform::mainQueue().isCurrent();
    results.push_back(items);
  }
  void photosLibraryManagerError(photosLibraryManager&, const media::MediaError& error) override {
    offMain = offMain || !platform::mainQueue().isCurrent();
    errors.push_back(error);
  }
};

// The helper, the media devices, the photo library script and the image picker's script are shared
// by the whole process. The fixture therefore resets them around each test, so that no choice,
// permission or scripted answer reaches the next one.
class PictureUtilTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    files::installFileServices();
    session_ = loginAs("1001");
    // The session takes the peer's time, so both sides of an upload or download work with the same
    // server time.
    session_->serverTime = files::testing::PeerFiles::kTime;
    peer_.start();
    window_->makeKeyAndVisible();
    window_->setRootViewController(root_);
    // Reset comes before the delegate is set, so that the reset cannot undo it.
    util().resetForTesting();
    util().delegate = reports_;
    album_ = home_.base() + "/album";
    ASSERT_TRUE(platform::createFolder(album_ + "/Trips").isOk());
  }
  void TearDown() override {
    // Work still queued is run while the peer, the window and the file store are all in place; the
    // steps below take them away one by one.
    VirtualTime::settle();
    util().resetForTesting();
    window_->setRootViewController(nullptr);
    // Each breach that the file server noted fails the test, even when all of the test's own
    // checks passed.
    for (const auto& v : peer_.files.violations()) ADD_FAILURE() << v;
    media::MediaDevices::shared().resetForTesting();
    media::PhotoLibraryScript::shared().resetForTesting();
    media::ImagePickerController::resetForTesting();
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }
  static PictureUtil& util() { return *PictureUtil::getUtil(); }
  static std::string folder() { return foundation::StringUtil::newRcvFilePath(); }

  void albumPhoto(const std::string& name, int width = 64, int height = 48) {
    ASSERT_TRUE(pictureUtilTestPicture(width, height).writePng(album_ + "/" + name).isOk());
  }
  // A camera roll of three photos and a video, and an album of its own.
  void fillAlbum() {
    // The sizes matter to the upload tests: 800 by 600 is wider than the 375 point screen and has
    // to be scaled down, while the other pictures fit as they are.
    albumPhoto("a.png", 800, 600);
    albumPhoto("b.png");
    albumPhoto("c.png", 300, 200);
    // The file holds plain text, which is enough for an entry that the photo scan has to leave
    // out.
    ASSERT_TRUE(platform::atomicWrite(album_ + "/clip.mp4", std::string("not a movie")).isOk());
    albumPhoto("Trips/t.png");
    media::PhotoLibraryScript::shared().setFolder(album_);
  }
  // Drives the clock until the scan has answered, and the local manager stays alive for that time.
  // If nothing comes within ten seconds the test fails and gets an empty list, so results[0] is
  // not touched.
  WoALAssetList scanAlbum() {
    auto scans = std::make_shared<AlbumScanReports>();
    auto manager = PictureManager::make();
    manager->obtainPicturesFrom(1, scans);
    EXPECT_TRUE(VirtualTime::runUntil([&] { return !scans->results.empty(); }, 10));
    return scans->results.empty() ? WoALAssetList{} : scans->results[0];
  }
  // Gives each visible dialog as title, message and bracketed buttons, parted by bars, for example
  // "title|message|[OK]". Comparing the whole list also proves that no second dialog is up.
  std::vector<std::string> dialogTexts() {
    std::vector<std::string> texts;
    for (auto* d : ui::visibleDialogs()) {
      std::string buttons;
      for (const auto& b : d->dialogButtonTitles()) buttons += "[" + b + "]";
      texts.push_back(d->dialogTitle() + "|" + d->dialogMessage() + "|" + buttons);
    }
    return texts;
  }
  // Presses the first button of the last dialog until none is left. The second in between lets a
  // closed dialog go away and one that was waiting come up.
  void closeDialogs() {
    while (!ui::visibleDialogs().empty()) {
      ui::visibleDialogs().back()->pressButton(0);
      VirtualTime::advance(1);
    }
  }

  files::testing::PeerFiles peer_;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> root_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<PictureUtilReports> reports_ = std::make_shared<PictureUtilReports>();
  std::string album_;
};

TEST_F(PictureUtilTest, UploadSizeOnThe375PointScreen) {
  // The expected sizes below are worked out for this width, so on another screen the test stops
  // here with a clear reason.
  ASSERT_EQ(ui::Screen::bounds().width(), 375);
  struct Case {
    int width, height;
    double fittedWidth, fittedHeight;
  };
  const double screenHeight = ui::Screen::bounds().height();
  // Both sides shrink by one factor and nothing is enlarged. For 800 by 600 the factor is 375 /
  // 800 = 0.46875, and 600 * 0.46875 = 281.25. For 300 by 2000 the height decides and the width
  // follows it.
  const Case cases[] = {
      {800, 600, 375, 281.25},                                    // wide: the screen's width
      {300, 200, 300, 200},                                       // small: its own size
      {300, 2000, 300 * screenHeight / 2000, screenHeight},       // tall: the screen's height
      {375, 375, 375, 375},                                       // square at the width: unchanged
  };
  for (const auto& c : cases) {
    // Half a point of tolerance allows for sizes rounded to whole pixels.
    const ui::Size fitted = PictureUtil::fitForUpload(pictureUtilTestPicture(c.width, c.height)).size();
    EXPECT_NEAR(fitted.width, c.fittedWidth, 0.5) << c.width << "x" << c.height;
    EXPECT_NEAR(fitted.height, c.fittedHeight, 0.5) << c.width << "x" << c.height;
  }
}

TEST_F(PictureUtilTest, CameraRefusedOrMissingAlerts) {
  auto& devices = media::MediaDevices::shared();
  const std::string refused = "提示|请在设备的\"设置-隐私-相机\"中允许访问相机。|[确定]";
  for (auto status : {media::AuthorizationStatus::Restricted, media::AuthorizationStatus::Denied}) {
    // Cameras are present in this part, so the alert can come only from the refused permission.
    // The second part turns it round: permission is given but there is no camera.
    devices.setCameraDevices(true, true);
    devices.setCameraAuthorization(status);
    util().getCameraPicture();
    VirtualTime::settle();
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{refused});
    closeDialogs();
  }
  devices.setCameraAuthorization(media::AuthorizationStatus::Authorized);
  devices.setCameraDevices(false, false);
  util().getCameraPicture();
  VirtualTime::settle();
  using foundation::StringUtil::getLocalizableString;
  EXPECT_EQ(dialogTexts(), std::vector<std::string>{getLocalizableString("chatBackground_warning") + "|" +
                                                    getLocalizableString("chatBackground_warning_message") + "|[" +
                                                    getLocalizableString("confirm") + "]"});
  // An unknown key comes back as the key itself. Without this check a missing text would satisfy
  // the comparison above, since both sides would hold the key.
  EXPECT_NE(getLocalizableString("chatBackground_warning_message"), "chatBackground_warning_message");
  closeDialogs();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(PictureUtilTest, CameraPictureIsFittedSavedAndWrittenAsJpegUnderItsMillisecondName) {
  auto& devices = media::MediaDevices::shared();
  devices.setCameraDevices(true, false);
  devices.setCameraAuthorization(media::AuthorizationStatus::Authorized);
  const ui::Image taken = pictureUtilTestPicture(800, 600);
  // The picker's answer is queued before the helper opens it, so the picture is returned without
  // anyone touching the picker.
  media::ImagePickerController::script().push(media::PickerAnswer::pickPicture(taken));
  // The times taken before and after enclose the moment at which the file was named. The bounds
  // below are one millisecond wider on each side to allow for rounding.
  const double before = platform::wallNow() * 1000;
  util().getCameraPicture();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !reports_->selections.empty(); }, 10));
  const double after = platform::wallNow() * 1000;
  EXPECT_EQ(root_->presentedViewController(), nullptr);  // told once the picker closed
  ASSERT_EQ(reports_->selections[0].size(), 1u);
  // A camera picture is reported as the path of its file, the string alternative of PictureItem;
  // std::get throws if it holds the other one.
  const std::string path = std::get<std::string>(reports_->selections[0][0]);
  const std::string name = path.substr(path.rfind('/') + 1);
  ASSERT_EQ(path, folder() + "/" + name);
  ASSERT_GT(name.size(), 4u);
  EXPECT_EQ(name.substr(name.size() - 4), ".png");
  // strtod reads the leading number and stops at the letters of the ending. Formatting it again
  // and getting the same name shows that the name is a whole number of milliseconds and nothing
  // else.
  const double stamp = std::strtod(name.c_str(), nullptr);
  EXPECT_EQ(platform::format("%.0f", {stamp}) + ".png", name);
  EXPECT_GE(stamp, before - 1);
  EXPECT_LE(stamp, after + 1);

  auto bytes = platform::readWholeFile(path);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(ui::Image::sniffFormat(*bytes), ui::ImageFormat::Jpeg);  // ".png" name, JPEG bytes
  auto decoded = ui::Image::decode(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
  ASSERT_TRUE(decoded.ok());
  const ui::Image fitted = PictureUtil::fitForUpload(taken);
  EXPECT_EQ(decoded->pixelWidth(), fitted.pixelWidth());
  EXPECT_EQ(decoded->pixelHeight(), fitted.pixelHeight());
  // Equal bytes prove that the picture was fitted first and then encoded once, with the upload
  // quality.
  EXPECT_EQ(*bytes, *fitted.encodeJpeg(kPictureUploadJpegQuality));
  const auto saved = media::PhotoLibraryScript::shared().saved();
  ASSERT_EQ(saved.size(), 1u);
  // The copy saved to the photo library is the fitted one, 375 wide, and not the 800 wide picture
  // that was taken.
  EXPECT_NEAR(saved[0].imageSize.width, 375, 0.5);
}

TEST_F(PictureUtilTest, CameraCancelClosesThePickerAndKeepsTheChoice) {
  auto& devices = media::MediaDevices::shared();
  devices.setCameraDevices(true, false);
  devices.setCameraAuthorization(media::AuthorizationStatus::Authorized);
  util().imageArray = {std::string("kept.png")};
  media::ImagePickerController::script().push(media::PickerAnswer::cancel());
  util().getCameraPicture();
  // Waits for the picker to come up before waiting for it to go. Without this step the second
  // condition would hold at once, before the picker had opened.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return root_->presentedViewController() != nullptr; }, 5));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return root_->presentedViewController() == nullptr; }, 10));
  EXPECT_TRUE(reports_->selections.empty());
  // Cancelling is not the same as choosing nothing: the earlier choice stays and no report is
  // made.
  EXPECT_EQ(util().imageArray.size(), 1u);
}

TEST_F(PictureUtilTest, AlbumScanListsOnlyCameraRollPhotosOffTheMainThread) {
  fillAlbum();
  auto scans = std::make_shared<AlbumScanReports>();
  auto manager = PictureManager::make();
  manager->obtainPicturesFrom(1, scans);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !scans->results.empty(); }, 10));
  EXPECT_FALSE(scans->offMain);
  const auto& items = scans->results[0];
  ASSERT_EQ(items.size(), 3u);  // no video, nothing of the other album
  std::vector<std::string> names;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The scan numbers the photos by their place in the result, without gaps for the video that
    // was left out.
    EXPECT_EQ(items[i]->index, static_cast<int>(i));
    // Cuts off the album folder and the slash behind it, hence the added 1.
    names.push_back(items[i]->asset->filePath().substr(album_.size() + 1));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(manager->items.size(), 3u);

  // Asked on main, the scan would wait for the main queue it blocks: refused.
  manager->obtainItemFromPhotoLibraryWithFilter(media::AssetsFilter::AllPhotos);
  VirtualTime::settle();
  // Still the one result from the first scan: the refused call reports no list, not even an empty
  // one.
  EXPECT_EQ(scans->results.size(), 1u);
}

TEST_F(PictureUtilTest, AlbumScanErrorsReachTheDelegateOnMain) {
  fillAlbum();
  auto& devices = media::MediaDevices::shared();
  devices.setPhotoLibraryAvailable(false);
  auto scans = std::make_shared<AlbumScanReports>();
  auto manager = PictureManager::make();
  manager->obtainPicturesFrom(1, scans);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return scans->errors.size() == 1; }, 10));
  EXPECT_EQ(scans->errors[0].domain, "输入源不可用");
  EXPECT_EQ(scans->errors[0].code, 12);

  devices.setPhotoLibraryAvailable(true);
  // Only the next enumeration fails. The same manager is used again, which also shows that an
  // earlier error does not keep it from scanning.
  media::PhotoLibraryScript::shared().failNextEnumeration({"ALAssetsLibraryErrorDomain", -3311, "denied"});
  manager->obtainPicturesFrom(1, scans);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return scans->errors.size() == 2; }, 10));
  EXPECT_EQ(scans->errors[1].code, -3311);
  EXPECT_FALSE(scans->offMain);
  EXPECT_TRUE(scans->results.empty());
}

TEST_F(PictureUtilTest, AlbumRefusedShowsTheChatScreensAlertElseTheGridOverTheRoot) {
  fillAlbum();
  auto& devices = media::MediaDevices::shared();
  devices.setPhotosAuthorization(media::AuthorizationStatus::Denied);
  util().selectExistingPicture();
  VirtualTime::settle();
  const auto texts = dialogTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_no_access")),
            std::string::npos);
  // Makes sure that the text searched for above is a real message and not the key returned for a
  // missing one.
  EXPECT_NE(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_no_access"),
            "chats_talksession_message_photo_no_access");
  closeDialogs();

  devices.setPhotosAuthorization(media::AuthorizationStatus::Authorized);
  util().selectExistingPicture();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return root_->presentedViewController() != nullptr; }, 10));
  auto* picker = dynamic_cast<media::AssetPickerController*>(root_->presentedViewController());
  ASSERT_NE(picker, nullptr);
  auto* grid = dynamic_cast<KVRShareThumbController*>(picker->topViewController());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->assets().size(), 3u);
  ASSERT_TRUE(grid->pre_delegete());
  // This answer is what makes the grid hand its choice to showSelectedPic instead of
  // uploadManyPics.
  EXPECT_TRUE(grid->pre_delegete()->isPictureUtil());

  // The grid's choice comes back through showSelectedPic.
  int finished = 0;
  // Only the address of this variable matters: it identifies the observer when it is added and
  // removed.
  const int owner = 0;
  platform::NotificationCenter::defaultCenter().addObserver(&owner, kUploadPicFinishedNotification, {},
                                                            [&](const platform::Notification&) { ++finished; });
  grid->pre_delegete()->showSelectedPic({grid->assets()[0], grid->assets()[2]});
  // Removed before the test ends, because the observer writes to a local variable. The count of 1
  // also shows that the notification had been delivered by the time showSelectedPic returned.
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
  EXPECT_EQ(finished, 1);
  ASSERT_EQ(reports_->selections.size(), 1u);
  EXPECT_EQ(reports_->selections[0].size(), 2u);
  EXPECT_EQ(util().imageArray.size(), 2u);
}

TEST_F(PictureUtilTest, NothingChosenOrUploadedAlerts) {
  // Three calls made in a row put up three alerts: one for an upload without a choice, and two for
  // downloads, once with no list and once with an empty one. No list means the tokens of the last
  // upload, and after the reset there are none.
  util().uploadImage();
  util().downloadImage(std::nullopt);
  util().downloadImage(std::vector<std::string>{});
  // Old-style alerts show one at a time.
  for (const char* message : {"请先选择图片", "请先上传图片", "请先上传图片"}) {
    VirtualTime::settle();
    const auto texts = dialogTexts();
    ASSERT_EQ(texts.size(), 1u) << message;
    // The bars on both sides make this a match of the whole message and not of a part of it.
    EXPECT_NE(texts[0].find(std::string("|") + message + "|"), std::string::npos) << texts[0];
    ui::visibleDialogs().back()->pressButton(0);
    VirtualTime::advance(1);
  }
  VirtualTime::settle();
  EXPECT_TRUE(dialogTexts().empty());
  // An upload without a choice must not reach the server at all.
  EXPECT_TRUE(peer_.files.posts().empty());
}

TEST_F(PictureUtilTest, AlbumChoiceUploadsUnderConsecutiveNamesAndDownloadsByToken) {
  fillAlbum();
  const WoALAssetList assets = scanAlbum();
  ASSERT_EQ(assets.size(), 3u);
  util().showSelectedPic(assets);
  // Read directly before the upload starts. The test clock does not move between the two lines, so
  // the file names can be foretold exactly.
  const std::int64_t start = foundation::StringUtil::currentMillionSecond();
  util().uploadImage();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !reports_->uploads.empty(); }, 60));
  EXPECT_FALSE(reports_->offMain);

  // Prepared under consecutive names from the millisecond the upload began,
  // each fitted and JPEG.
  for (int i = 0; i < 3; ++i) {
    // For three photos the names are start, start + 1 and start + 2. Counting up keeps pictures
    // prepared in the same millisecond from overwriting each other.
    const std::string path = folder() + "/" + std::to_string(start + i) + ".jpg";
    auto bytes = platform::readWholeFile(path);
    ASSERT_TRUE(bytes.ok()) << path;
    EXPECT_EQ(ui::Image::sniffFormat(*bytes), ui::ImageFormat::Jpeg);
  }
  auto wide = ui::Image::decode(*platform::readWholeText(folder() + "/" + std::to_string(start) + ".jpg"));
  ASSERT_TRUE(wide.ok());
  // The first photo is a.png, 800 by 600. Pixels divided by the screen scale give points, so its
  // width must come out at about 375.
  EXPECT_NEAR(wide->pixelWidth() / ui::Screen::scale(), 375, 1);

  const auto& addresses = reports_->uploads[0];
  ASSERT_EQ(addresses.size(), 3u);
  ASSERT_EQ(util().imageTokenArray.size(), 3u);
  EXPECT_EQ(peer_.files.posts().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& token = util().imageTokenArray[i];
    // rfind with position 0 can match only at the start, so this asks whether the address begins
    // with the given text. It also ties address i to token i: the two lists run in the same order.
    EXPECT_EQ(addresses[i].rfind(foundation::ServerConfig::shareServerConfig().getNewPicDownloadUrl() + token +
                                     "&userid=1001&t=",
                                 0),
              0u)
        << addresses[i];
    EXPECT_NE(addresses[i].find("&mdkey="), std::string::npos);
  }

  // No tokens given: the last upload is fetched, each to "<token>.jpg".
  std::vector<std::string> alerts;
  util().downloadImage(std::nullopt);
  ASSERT_TRUE(util().downloadFileUtil);
  // The callback can be set only after downloadImage() has created the download helper. It is
  // still in time, because the result arrives when runUntil() moves the clock.
  util().downloadFileUtil->tips.showAlert = [&](std::string_view text) { alerts.emplace_back(text); };
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !alerts.empty(); }, 60));
  EXPECT_EQ(alerts[0].rfind("下载3个,成功3个", 0), 0u) << alerts[0];
  EXPECT_TRUE(peer_.files.refusals().empty());
  for (const auto& token : util().imageTokenArray) {
    // Read back through the encrypted store and not as a plain file, as downloads are kept there.
    auto stored = files::EncryptFileManege::getDataWithPath(folder() + "/" + token + ".jpg");
    ASSERT_TRUE(stored) << token;
    EXPECT_EQ(ui::Image::sniffFormat(*stored), ui::ImageFormat::Jpeg);
  }
}

TEST_F(PictureUtilTest, CameraPathIsUploadedAsItIsAndATokenWithoutAnswerIsLeftOut) {
  const std::string camera = folder() + "/cam.png";
  ASSERT_TRUE(platform::atomicWrite(camera, *pictureUtilTestPicture(20, 20).encodeJpeg(0.5)).isOk());
  // The second path has no file behind it. It yields no token, so both lists end with one entry,
  // and the upload is still reported as finished instead of waiting for it.
  util().imageArray = {camera, folder() + "/gone.png"};
  util().uploadImage();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !reports_->uploads.empty(); }, 60));
  EXPECT_EQ(reports_->uploads[0].size(), 1u);
  EXPECT_EQ(util().imageTokenArray.size(), 1u);
}

TEST_F(PictureUtilTest, TokensNameFilesThroughTheSanitiser) {
  const auto jpeg = *pictureUtilTestPicture(8, 8).encodeJpeg(0.5);
  peer_.files.putFile("tok1", "tok1.jpg", std::string(jpeg.begin(), jpeg.end()));
  std::vector<std::string> alerts;
  // "tok1" exists on the server. The token with the control character is refused before any
  // transfer. "../up" is tried but the server has no such file. That makes two downloads and one
  // success.
  util().downloadImage(std::vector<std::string>{"tok1", "bad\x01", "../up"});
  ASSERT_TRUE(util().downloadFileUtil);
  util().downloadFileUtil->tips.showAlert = [&](std::string_view text) { alerts.emplace_back(text); };
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !alerts.empty(); }, 60));
  // The refused token is not fetched at all; "../up" lands inside the folder.
  EXPECT_EQ(alerts[0].rfind("下载2个,成功1个", 0), 0u) << alerts[0];
  EXPECT_TRUE(files::EncryptFileManege::getDataWithPath(folder() + "/tok1.jpg"));
  EXPECT_FALSE(platform::pathExists(folder() + "/../up.jpg"));
  auto names = platform::listFolder(folder());
  ASSERT_TRUE(names.ok());
  for (const auto& name : *names) EXPECT_EQ(name.find('\x01'), std::string::npos);
  // The list given by the caller is kept whole, with the refused token in it.
  EXPECT_EQ(util().imageTokenArray.size(), 3u);
}

TEST_F(PictureUtilTest, MessagePicturesAreReadThroughTheFileStore) {
  const auto png = *pictureUtilTestPicture(12, 7).encodePng();
  // Kind 0 is the small picture and looks for the name "small" + body + ".png", so body "k2" has
  // to find this file.
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(folder() + "/smallk2.png", png));
  EXPECT_EQ(ViewPicUtil::getPicPathWithMsgBody("k2", 0), folder() + "/smallk2.png");
  const ui::Image small = ViewPicUtil::getPicWithMsgBody("k2", 0);
  ASSERT_FALSE(small.isNull());
  EXPECT_EQ(small.pixelWidth(), 12);
  EXPECT_TRUE(ViewPicUtil::getPicWithMsgBody("k2", 2).isNull());  // no full picture stored
  // A body that gives no usable file name ends in a null picture, the same as a picture that is
  // not stored.
  EXPECT_TRUE(ViewPicUtil::getPicWithMsgBody("k\x01", 0).isNull());
}

TEST_F(PictureUtilTest, PreviewEntriesAndTheStartIndex) {
  const std::vector<std::string> urls = {"http://h.example/a", "http://h.example/b%20c.jpg",
                                         "http://h.example/Third.JPG"};
  auto gallery = util().previewImages(urls, "HTTP://H.EXAMPLE/third.jpg");
  ASSERT_TRUE(gallery);
  // The start address differs from the third entry only in upper and lower case and must still
  // find it, so the gallery opens at index 2.
  EXPECT_EQ(gallery->currentIndex(), 2);
  EXPECT_FALSE(gallery->needDisplaySwitchButton);
  EXPECT_EQ(util().gallery, gallery);
  // Each entry is the marker, a bar and the address with its percent signs decoded: "b%20c.jpg"
  // becomes "b c.jpg". The spelling "Third.JPG" stays as it was given.
  EXPECT_EQ(util().previewImageArray,
            (std::vector<std::string>{"PreviewH5ImageUrl|http://h.example/a", "PreviewH5ImageUrl|http://h.example/b c.jpg",
                                      "PreviewH5ImageUrl|http://h.example/Third.JPG"}));
  // An empty start address, or one not in the list, opens the first picture. An empty list gives
  // no gallery at all.
  EXPECT_EQ(util().previewImages(urls, "")->currentIndex(), 0);
  EXPECT_EQ(util().previewImages(urls, "http://elsewhere/x.png")->currentIndex(), 0);
  EXPECT_EQ(util().previewImages({}, "x"), nullptr);

  // As the gallery's source: network pictures, the entry as the full size.
  util().previewImages(urls, "");
  ASSERT_TRUE(util().gallery->photoSource());
  auto& source = *util().gallery->photoSource();
  EXPECT_EQ(source.numberOfPhotosForPhotoGallery(*util().gallery), 3);
  EXPECT_EQ(source.photoGallerySourceTypeForPhotoAtIndex(*util().gallery, 1), FGalleryPhotoSourceTypeNetwork);
  // There is no thumbnail address for these pictures. The full size gives back the entry with its
  // marker, which getRealImageUrl() takes off.
  EXPECT_EQ(source.photoGalleryUrlForPhotoSize(*util().gallery, FGalleryPhotoSizeThumbnail, 1), "");
  EXPECT_EQ(source.photoGalleryUrlForPhotoSize(*util().gallery, FGalleryPhotoSizeFullsize, 1),
            "PreviewH5ImageUrl|http://h.example/b c.jpg");
  EXPECT_EQ(source.photoGallerySourceKind(), FGalleryViewControllerDelegate::Kind::WebPreview);
}

TEST(PicturePreviewNames, RealAddressesAndLocalNames) {
  // An entry must consist of the marker and one address. A second bar makes it ambiguous and a
  // missing marker makes it something else, and both give no value.
  EXPECT_EQ(PictureUtil::getRealImageUrl("PreviewH5ImageUrl|http://h/a.jpg"), "http://h/a.jpg");
  EXPECT_EQ(PictureUtil::getRealImageUrl("PreviewH5ImageUrl|http://h/a|b.jpg"), std::nullopt);
  EXPECT_EQ(PictureUtil::getRealImageUrl("http://h/a.jpg"), std::nullopt);
  EXPECT_EQ(PictureUtil::getPreviewImageLocalName(""), std::nullopt);
  EXPECT_EQ(PictureUtil::getPreviewImageLocalName("PreviewH5ImageUrl|http://h/a|b"), std::nullopt);

  struct Case {
    const char* address;
    const char* extension;
  };
  // The ending is taken from the last path part, without the query: "a.gif?w=2&x=y.z" gives "gif"
  // and not "z". A dot in a folder name does not count, and an ending with other characters, as in
  // "a.p%2Fng", falls back to "png".
  const Case cases[] = {
      {"http://h.example/pics/a", "png"},          {"http://h.example/pics/a.jpg", "jpg"},
      {"http://h.example/a.gif?w=2&x=y.z", "gif"}, {"http://h.example/dir.d/a", "png"},
      {"http://h.example/a.j/../x", "png"},        {"http://h.example/a.p%2Fng", "png"},
  };
  for (const auto& c : cases) {
    const auto name = PictureUtil::getPreviewImageLocalName(std::string("PreviewH5ImageUrl|") + c.address);
    ASSERT_TRUE(name) << c.address;
    // The hash covers the whole address with its query, so addresses that differ only there get
    // files of their own.
    EXPECT_EQ(*name, foundation::AES256::md5Str(c.address) + "." + c.extension) << c.address;
    // The sanitiser has nothing to change in such a name, so a file is written and looked up under
    // the same name.
    EXPECT_EQ(platform::sanitizeOutsideName(*name).value(), *name);
  }
  // "1.jpg" of two hosts never shares a file.
  EXPECT_NE(PictureUtil::getPreviewImageLocalName("PreviewH5ImageUrl|http://one.example/1.jpg"),
            PictureUtil::getPreviewImageLocalName("PreviewH5ImageUrl|http://two.example/1.jpg"));
}

TEST(PictureMessageFiles, NamesAddressesAndRefusedBodies) {
  // The number picks the kind of picture: 0 has the prefix "small", 1 has "square_" and 2 is the
  // full picture without a prefix.
  EXPECT_EQ(ViewPicUtil::getPicNameWithMsgBody("k1", 0), "smallk1.png");
  EXPECT_EQ(ViewPicUtil::getPicNameWithMsgBody("k1", 1), "square_k1.png");
  EXPECT_EQ(ViewPicUtil::getPicNameWithMsgBody("k1", 2), "k1.png");
  EXPECT_EQ(ViewPicUtil::getPicNameWithMsgBody("k\x01", 2), std::nullopt);
  // Folder parts are dropped and only the last one names the file, so the name stays within the
  // picture folder.
  EXPECT_EQ(ViewPicUtil::getPicNameWithMsgBody("../../x", 2), "x.png");
  const std::string pictures = foundation::ServerConfig::shareServerConfig().getNewPicDownloadUrl();
  const std::string small = foundation::ServerConfig::shareServerConfig().getNewSmallPicDownloadUrl();
  // Kind 2 uses the address for full pictures and kind 0 the one for small ones. Only the start is
  // compared, because the user and what follows depend on the session.
  EXPECT_EQ(ViewPicUtil::getPicDownloadUrl("k1", 2).rfind(pictures + "k1&userid=", 0), 0u);
  EXPECT_EQ(ViewPicUtil::getPicDownloadUrl("k1", 0).rfind(small + "k1&userid=", 0), 0u);
  // A body cannot add query fields of its own.
  EXPECT_EQ(ViewPicUtil::getPicDownloadUrl("k&a=b", 2).rfind(pictures + "k%26a%3Db&userid=", 0), 0u);
  const auto jpeg = ViewPicUtil::convertImageToData(pictureUtilTestPicture(10, 10));
  EXPECT_EQ(ui::Image::sniffFormat(jpeg), ui::ImageFormat::Jpeg);
  // A null picture gives empty data, so a caller has to check for that before sending.
  EXPECT_TRUE(ViewPicUtil::convertImageToData(ui::Image()).empty());
}

}  // namespace
}  // namespace message
