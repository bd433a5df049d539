// The gallery viewer on the test clock against the peer's file server and
// its plain web pictures on loopback: what is requested (and with which
// headers), progress, failures, paging and taps, the memory cache, saving,
// sending and the chat-background mode.
#include "chat/pictures/f_gallery_view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_services.h"
#include "files/tests/peer_files_test_support.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "chat/forwarding_screen.h"
#include "chat/pictures/picture_util.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/media/ui/photo_library.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/touch.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "settings/chat_background_util.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_web_pictures.h"

namespace message {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;
using testpeer::PeerWebPictures;

// A photo source of fixed addresses (network) or files (local).
class GalleryListSource : public FGalleryViewControllerDelegate {
 public:
  GalleryListSource(std::vector<std::string> items, int type) : items_(std::move(items)), type_(type) {}
  int numberOfPhotosForPhotoGallery(FGalleryViewController&) override { return static_cast<int>(items_.size()); }
  // One type answers for the whole list, so a source is either all addresses or all file paths,
  // and the same items_ serve both of the lookups below.
  int photoGallerySourceTypeForPhotoAtIndex(FGalleryViewController&, std::size_t) override { return type_; }
  // Sizes other than the full one get an empty string, so a gallery on this source has no
  // thumbnail address to load. An index past the list throws from at() instead of reading beyond
  // the end.
  std::string photoGalleryUrlForPhotoSize(FGalleryViewController&, int size, std::size_t index) override {
    return size == FGalleryPhotoSizeFullsize ? items_.at(index) : std::string();
  }
  std::string photoGalleryFilePathForPhotoSize(FGalleryViewController&, int size, std::size_t index) override {
    return size == FGalleryPhotoSizeFullsize ? items_.at(index) : std::string();
  }
  // Only counts, and leaves the navigation stack alone. When a test then finds the gallery gone
  // from the stack, this delegate had no part in taking it off.
  void photoGalleryClickOnBackBtn(FGalleryViewController&) override { ++backs; }
  int backs = 0;

 private:
  std::vector<std::string> items_;
  int type_;
};

// Gives each test a logged-in session, a running peer with three pictures, an empty memory cache
// and a visible window. Time moves only through VirtualTime, so a test sees a loading state for as
// long as it likes and then runs the loop up to the state it wants.
class GalleryViewerTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    files::installFileServices();
    session_ = loginAs("1001");
    session_->serverTime = static_cast<std::int32_t>(files::testing::PeerFiles::kTime);
    web_.install(peer_.http);
    peer_.start();
    // The keys are galtok0 to galtok2. A test that needs other bytes puts the same key again
    // before it opens a gallery, as the progress tests do with big.png.
    for (std::uint32_t i = 0; i < 3; ++i) {
      files_.putFile(token(i), token(i) + ".png", PeerWebPictures::makePicture(120, 90, i + 1));
    }
    // The cache is shared by the whole process. An answer left by an earlier test would show a
    // picture without a request, and the download counts would come out too low.
    platform::HttpMemoryCache::shared().removeAllCachedResponses();
    ui::Screen::setStatusBarHidden(false);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    VirtualTime::settle();
  }
  void TearDown() override {
    // The screens go first and the loop settles, so that work they still have queued runs while
    // the peer and the session are there. The checks and resets below then see a quiet state.
    window_->setRootViewController(nullptr);
    VirtualTime::settle();
    platform::HttpMemoryCache::shared().removeAllCachedResponses();
    // Whatever the file server noted against a request becomes a failure here, so the tests of
    // this fixture check their file-server traffic without saying so.
    for (const auto& v : files_.violations()) ADD_FAILURE() << v;
    platform::media::PhotoLibraryScript::shared().resetForTesting();
    // The configuration outlives the test, and the forwarding test turns this switch on. Left on,
    // it would change the setting under which later tests run.
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    ui::Screen::setStatusBarHidden(false);  // the gallery hides it
    ConvStoreTest::TearDown();
  }

  static std::string token(std::uint32_t i) { return "galtok" + std::to_string(i); }
  // For galtok1 this is galtok1.png in the received folder. The extension says nothing about the
  // content: a downloaded picture is kept as a JPEG under the same .png name.
  static std::string storedPath(const std::string& key) { return foundation::StringUtil::newRcvFilePath() + "/" + key + ".png"; }
  std::shared_ptr<GalleryListSource> tokenSource() {
    std::vector<std::string> urls;
    for (std::uint32_t i = 0; i < 3; ++i) urls.push_back(PictureUtil::pictureDownloadAddress(token(i)));
    return std::make_shared<GalleryListSource>(urls, FGalleryPhotoSourceTypeNetwork);
  }
  // Pushes without animation, so the gallery is the top controller on return, but runs no loop
  // turn: a test can still look at it before any queued answer arrives. The index is passed on
  // unchecked, which lets tests start beyond the last picture.
  std::shared_ptr<FGalleryViewController> open(std::shared_ptr<FGalleryViewControllerDelegate> source,
                                               std::int64_t index = 0) {
    // Callers often pass a temporary. The fixture's reference keeps the source alive until the
    // next call, whatever hold the gallery itself has on it.
    source_ = source;
    auto gallery = std::make_shared<FGalleryViewController>(source, index);
    nav_->pushViewController(gallery, false);
    return gallery;
  }
  // False both while the page does not exist and while it has no picture of its own. A thumbnail
  // or the missing-picture mark sits in nailImageView and does not count, so this tells a finished
  // full-size picture from a placeholder.
  bool showsPicture(const FGalleryViewController& g, std::size_t i) const {
    return g.photoViewAt(i) && !g.photoViewAt(i)->imageView().image().isNull();
  }
  std::size_t downloadsOf(std::uint32_t i) const { return files_.getsOf(token(i)); }
  void storeChatPicture(const std::string& key) {
    auto png = PeerWebPictures::makePicture(30, 20, 9);
    // Goes through the encrypted file store, as the tests' reads of stored pictures do. A failed
    // ASSERT inside a helper returns from the helper only, so the calling test would carry on
    // without its stored picture.
    ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(storedPath(key), platform::Data(png.begin(), png.end())));
  }
  // A drag across the middle of the screen.
  static void dragBy(double dx) {
    // Starts 40 points in from the edge that the finger moves away from, to leave room for the
    // way. On a screen 375 points wide, dragBy(-250) runs from x = 335 to x = 85. A negative dx
    // pages forward, a positive one back.
    const ui::Rect screen = ui::Screen::bounds();
    const double y = screen.height() / 2;
    const double from = dx < 0 ? screen.width() - 40 : 40;
    ui::TouchSynthesizer::drag({from, y}, {from + dx, y});
    // The drag returns before paging has come to rest. Without these two seconds a test would read
    // currentIndex() in the middle of the movement.
    VirtualTime::advance(2);
    VirtualTime::settle();
  }
  // Comparing the result with a list of one text checks two things at once: that the text is right
  // and that no second dialog is up. An empty list means no dialog is showing.
  std::vector<std::string> dialogMessages() {
    std::vector<std::string> texts;
    for (auto* d : ui::visibleDialogs()) texts.push_back(d->dialogMessage());
    return texts;
  }

  files::testing::PeerFiles peer_;
  // These two refer into peer_, so peer_ has to stay declared above them: members are initialised
  // in the order of their declaration.
  testpeer::PeerHttp& http_ = peer_.http;
  testpeer::PeerFileServer& files_ = peer_.files;
  PeerWebPictures web_;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  // Held by pointer because the golden test replaces the window once it has set another device
  // profile.
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  // The empty controller at the root gives a pushed gallery something to be popped back to.
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<FGalleryViewControllerDelegate> source_;
};

TEST_F(GalleryViewerTest, OnlyTheCurrentPictureIsDownloadedAndAStoredNeighbourShowsAtOnce) {
  // Sets up three different pages: picture 0 must come from the peer, picture 1 is already on
  // disk, and picture 2 is neither stored nor current.
  storeChatPicture(token(1));
  auto gallery = open(tokenSource());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*gallery, 0); }, 10));
  EXPECT_TRUE(showsPicture(*gallery, 1)) << "a stored neighbour shows at once";
  EXPECT_FALSE(showsPicture(*gallery, 2));
  EXPECT_EQ(downloadsOf(0), 1u);
  EXPECT_EQ(downloadsOf(1), 0u);
  EXPECT_EQ(downloadsOf(2), 0u) << "neighbours are never downloaded ahead";
  EXPECT_EQ(gallery->title(), "1 / 3");
  // The download is kept, as a JPEG scaled to the chat's size, through the
  // encrypted file store.
  auto stored = files::EncryptFileManege::getDataWithPath(storedPath(token(0)));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(ui::Image::sniffFormat(*stored), ui::ImageFormat::Jpeg);

  dragBy(-250);
  ASSERT_EQ(gallery->currentIndex(), 1);
  EXPECT_EQ(downloadsOf(1), 0u) << "the stored picture needs no download";
  dragBy(-250);
  ASSERT_EQ(gallery->currentIndex(), 2);
  // Unlike the page before it, this one has no file, so its download starts when it becomes
  // current and the test has to wait for the bytes.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*gallery, 2); }, 10));
  EXPECT_EQ(downloadsOf(2), 1u);
  EXPECT_EQ(gallery->title(), "3 / 3");
  // Only the file server got the header.
  for (const auto& request : http_.requests()) EXPECT_EQ(request.headers.value("vovidezo"), "vovidezo");
}

TEST_F(GalleryViewerTest, ProgressFollowsTheBytesOfAStalledAnswer) {
  const std::string whole = PeerWebPictures::makePicture(200, 150, 5);
  files_.putFile(token(0), "big.png", whole);
  // Holds the answer after 20000 bytes, which freezes the page at a known point of its download.
  // The picture has to be longer than that, or there would be no unfinished state to look at.
  files_.stallNextDownloadAfter(20000);
  // The count belongs to the whole application, so the test compares with the value found here
  // instead of expecting 0 and 1.
  const int activityBefore = platform::Application::shared().networkActivityCount();
  auto gallery = open(tokenSource());
  // Null until the gallery has built the page, and owned by the gallery afterwards, so it must not
  // be used once the gallery is reset below.
  FGalleryPhotoView* page = nullptr;
  ASSERT_TRUE(VirtualTime::runUntil([&] {
    page = gallery->photoViewAt(0);
    return page && page->currentContentLength == 20000;
  }, 10));
  const auto total = static_cast<std::int64_t>(whole.size());
  EXPECT_EQ(page->progressLab().text(), "正在下载" + foundation::StringUtil::getDisplayFileSize(20000) + "/" +
                                            foundation::StringUtil::getDisplayFileSize(total));
  EXPECT_NEAR(page->progressView().progress(), 20000.0 / static_cast<double>(total), 1e-6);
  EXPECT_FALSE(page->progressView().isHidden());
  EXPECT_FALSE(page->nailImageView().isHidden());
  EXPECT_FALSE(showsPicture(*gallery, 0));
  EXPECT_EQ(platform::Application::shared().networkActivityCount(), activityBefore + 1) << "the indicator shows";
  // The answer is still stalled at this point, so the load cannot end by finishing. With the pop
  // and the reset the test gives up its hold on the gallery, and the activity count may fall back
  // only because closing ended the load.
  nav_->popViewController(false);
  gallery.reset();
  VirtualTime::settle();
  EXPECT_EQ(platform::Application::shared().networkActivityCount(), activityBefore) << "a closed gallery loads nothing";
}

TEST_F(GalleryViewerTest, TheDownloadingPageMatchesItsGolden) {
  // Text has to be drawn with the same fonts on each machine, or the golden would differ by its
  // glyphs alone.
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  platform::DeviceProfile small = platform::DeviceProfile::iPhone6();
  small.scale = 1;  // a small golden; the layout is in points
  // Stays in force to the end of the test, and has to come before the new window, whose frame is
  // taken from Screen::bounds(). The root is taken off the old window first, so that nav_ moves to
  // the new one cleanly.
  platform::ScopedDeviceProfile device(small);
  window_->setRootViewController(nullptr);
  window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  window_->setRootViewController(nav_);
  window_->makeKeyAndVisible();
  files_.putFile(token(0), "big.png", PeerWebPictures::makePicture(200, 150, 5));
  // Fixes the progress text and bar at 30000 bytes, so the image is the same in every run.
  files_.stallNextDownloadAfter(30000);
  auto gallery = open(tokenSource());
  ASSERT_TRUE(VirtualTime::runUntil([&] {
    return gallery->photoViewAt(0) && gallery->photoViewAt(0)->currentContentLength == 30000;
  }, 10));
  // A transition still under way would put a half-moved frame into the image.
  ASSERT_TRUE(ui::UIDriver().waitForAnimations());
  const ui::GoldenResult r =
      ui::checkGolden(window_->renderImage(), "chat/pictures/tests/goldens/gallery-downloading.png");
  EXPECT_TRUE(r.passed) << r.message;
}

TEST_F(GalleryViewerTest, AnswersThatAreNoPictureShowThePlaceholderAndStoreNothing) {
  web_.putNotAPicture("page.jpg");
  struct Case {
    const char* what;
    // A function, not a string, because the first two cases use the same address and differ only
    // in the answer forced on the server. Calling it inside the loop sets that answer just before
    // its own gallery opens.
    std::function<std::string()> address;  // after any switch is set
    std::string storedName;                // "" when no local name applies
  };
  const std::string page = PictureUtil::pictureDownloadAddress(token(0));
  const Case cases[] = {
      {"404", [&] { files_.force(testpeer::PeerFileServer::Route::Download, testpeer::PeerFileServer::Answer::Status404);
                    return page; }, token(0)},
      {"500", [&] { files_.force(testpeer::PeerFileServer::Route::Download, testpeer::PeerFileServer::Answer::Status500);
                    return page; }, token(0)},
      {"a page for a picture", [&] { return http_.server().localhostUrl(PeerWebPictures::pathOf("page.jpg")); }, ""},
      {"another scheme", [] { return std::string("file:///etc/hostname"); }, ""},
  };
  const ui::Image missing = foundation::StringUtil::getImageByResName("nonexistentPhoto.jpg");
  // Checked first, because the cases below recognise the placeholder by its width, and a resource
  // that did not load would make that comparison worthless.
  ASSERT_FALSE(missing.isNull());
  for (const Case& c : cases) {
    const std::string address = c.address();
    // Taken after the address is made and before the gallery opens, so any request counted beyond
    // it is the gallery's own.
    const std::size_t before = http_.requests().size();
    auto gallery = open(std::make_shared<GalleryListSource>(std::vector<std::string>{address}, FGalleryPhotoSourceTypeNetwork));
    FGalleryPhotoView* view = nullptr;
    ASSERT_TRUE(VirtualTime::runUntil([&] {
      // Waits for the placeholder, which goes up once the load has failed. Until then the page has
      // no image at all, and the checks below would come too early.
      view = gallery->photoViewAt(0);
      return view && !view->nailImageView().image().isNull();
    }, 10)) << c.what;
    EXPECT_EQ(view->nailImageView().image().size().width, missing.size().width) << c.what;
    EXPECT_FALSE(view->nailImageView().isHidden()) << c.what;
    EXPECT_TRUE(view->progressView().isHidden()) << c.what;
    EXPECT_FALSE(showsPicture(*gallery, 0)) << c.what;
    if (!c.storedName.empty()) {
      EXPECT_FALSE(platform::pathExists(storedPath(c.storedName))) << c.what;
    }
    // Looks at the whole folder, which also covers the two cases without a known local name. This
    // works because nothing in this test stores a picture beforehand.
    EXPECT_TRUE(platform::listFolder(foundation::StringUtil::newRcvFilePath()).value().empty()) << c.what;
    if (std::string(c.what) == "another scheme") {
      EXPECT_EQ(http_.requests().size(), before) << "nothing fetched";
    }
    nav_->popViewController(false);
    VirtualTime::settle();
    // Puts the download route back to normal, so that an answer forced for one case does not reach
    // the next.
    files_.force(testpeer::PeerFileServer::Route::Download, testpeer::PeerFileServer::Answer::Normal);
  }
}

TEST_F(GalleryViewerTest, AnAnswerPastThePictureCapIsRefusedUnread) {
  // One byte more than the cap, the smallest answer that must be refused for its size.
  web_.put("huge.png", std::string(static_cast<std::size_t>(FGalleryPhoto::kMaxPictureBytes) + 1, '\0'));
  auto gallery = open(std::make_shared<GalleryListSource>(
      std::vector<std::string>{http_.server().localhostUrl(PeerWebPictures::pathOf("huge.png"))},
      FGalleryPhotoSourceTypeNetwork));
  ASSERT_TRUE(VirtualTime::runUntil([&] {
    return gallery->photoViewAt(0) && !gallery->photoViewAt(0)->nailImageView().image().isNull();
  }, 10));
  // With kMaxPictureBytes + 1 bytes on offer, a loader that had taken in the whole answer would
  // report more than the cap here.
  EXPECT_LE(gallery->loaderAt(0)->currentContentLength(), FGalleryPhoto::kMaxPictureBytes);
  EXPECT_FALSE(gallery->loaderAt(0)->hasFullsizeLoaded());
  EXPECT_TRUE(platform::listFolder(foundation::StringUtil::newRcvFilePath()).value().empty());
}

// A thumbnail for the placeholder while the full size downloads.
class GalleryThumbSource : public GalleryListSource {
 public:
  GalleryThumbSource(std::string thumb, std::string full)
      : GalleryListSource({full}, FGalleryPhotoSourceTypeNetwork), thumb_(std::move(thumb)) {}
  // Answers the thumbnail itself and leaves the other sizes to the base class, whose list holds
  // just the full-size address. The gallery thus has two loads for one page, and the tests can let
  // one end while the other hangs.
  std::string photoGalleryUrlForPhotoSize(FGalleryViewController& g, int size, std::size_t index) override {
    return size == FGalleryPhotoSizeThumbnail ? thumb_ : GalleryListSource::photoGalleryUrlForPhotoSize(g, size, index);
  }

 private:
  std::string thumb_;
};

TEST_F(GalleryViewerTest, AThumbnailIsStoredOnlyWhenItIsAPicture) {
  web_.put("thumb.png", PeerWebPictures::makePicture(16, 12, 4));
  web_.putNotAPicture("thumb-page.png");
  for (const auto& [name, stored] : {std::pair<std::string, bool>{"thumb.png", true}, {"thumb-page.png", false}}) {
    // The key in the address decides the file name: ?key=thumbA is stored as smallthumbA.png. A
    // key for each pass keeps the second from finding the first one's file.
    const std::string key = name == "thumb.png" ? "thumbA" : "thumbB";
    // The stall meets the full-size download, since the thumbnail comes from the web pictures and
    // not from the file server. With the full size held at 10 bytes, the placeholder can be
    // examined undisturbed.
    files_.stallNextDownloadAfter(10);
    auto gallery = open(std::make_shared<GalleryThumbSource>(
        http_.server().localhostUrl(PeerWebPictures::pathOf(name) + "?key=" + key),
        PictureUtil::pictureDownloadAddress(token(0))));
    // hasThumbLoaded() also becomes true for the answer that is no picture, so it marks the end of
    // the thumbnail's load and not its success. What was kept is for the checks below to tell.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return gallery->loaderAt(0) && gallery->loaderAt(0)->hasThumbLoaded(); }, 10))
        << name;
    const std::string path = foundation::StringUtil::newRcvFilePath() + "/small" + key + ".png";
    EXPECT_EQ(platform::pathExists(path), stored) << name;
    EXPECT_EQ(!gallery->photoViewAt(0)->nailImageView().image().isNull(), stored) << name;
    nav_->popViewController(false);
    VirtualTime::settle();
  }
}

TEST_F(GalleryViewerTest, AFailedThumbnailLeavesTheRunningDownloadShown) {
  files_.stallNextDownloadAfter(10);
  // A thumbnail address that is never fetched fails at once.
  auto gallery = open(std::make_shared<GalleryThumbSource>("file:///etc/hostname",
                                                           PictureUtil::pictureDownloadAddress(token(0))));
  ASSERT_TRUE(VirtualTime::runUntil([&] {
    auto loader = gallery->loaderAt(0);
    return loader && loader->currentContentLength() == 10;
  }, 10));
  // Runs what is still queued, so that the thumbnail's failure has been dealt with before the page
  // is examined.
  VirtualTime::settle();
  FGalleryPhotoView* page = gallery->photoViewAt(0);
  EXPECT_FALSE(page->progressView().isHidden()) << "the picture still downloads";
  EXPECT_FALSE(page->progressLab().isHidden());
  EXPECT_TRUE(page->nailImageView().image().isNull()) << "no missing-picture mark for a picture on its way";
}

TEST_F(GalleryViewerTest, WebPreviewPicturesOfTwoHostsKeepFilesOfTheirOwn) {
  web_.put("1.jpg", PeerWebPictures::makePicture(24, 18, 6));
  // The same server and path under two host names, each behind the marker that the chat puts
  // before a web preview address. Only the host differs, so a file name made from "1.jpg" alone
  // would be the same for both.
  const std::vector<std::string> entries{
      "PreviewH5ImageUrl|" + http_.server().url(PeerWebPictures::pathOf("1.jpg")),
      "PreviewH5ImageUrl|" + http_.server().localhostUrl(PeerWebPictures::pathOf("1.jpg"))};
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto gallery = open(std::make_shared<GalleryListSource>(entries, FGalleryPhotoSourceTypeNetwork),
                        static_cast<std::int64_t>(i));
    ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*gallery, i); }, 10)) << entries[i];
    paths.push_back(gallery->loaderAt(i)->fullPhotoPath());
    ASSERT_FALSE(paths.back().empty());
    EXPECT_TRUE(files::EncryptFileManege::getDataWithPath(paths.back()).has_value()) << paths.back();
    nav_->popViewController(false);
    VirtualTime::settle();
  }
  EXPECT_NE(paths[0], paths[1]) << "the same last component of two hosts";
  // One request for each entry. The second gallery did fetch its own picture instead of showing
  // the first one's file, and neither gallery fetched its neighbour.
  EXPECT_EQ(web_.requests().size(), 2u);
}

TEST_F(GalleryViewerTest, AKeyFromTheAddressNamesAFileInsideTheReceivedFolderOnly) {
  web_.put("x.png", PeerWebPictures::makePicture(20, 20, 8));
  // Of the key ../../escape only the last component is used, which gives escape.png directly in
  // the received folder. The last check names the path that the key would have led to if it had
  // been appended as it stands.
  auto gallery = open(std::make_shared<GalleryListSource>(
      std::vector<std::string>{http_.server().localhostUrl(PeerWebPictures::pathOf("x.png") + "?key=../../escape")},
      FGalleryPhotoSourceTypeNetwork));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*gallery, 0); }, 10));
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  EXPECT_EQ(gallery->loaderAt(0)->fullPhotoPath(), folder + "/escape.png");
  EXPECT_TRUE(platform::pathExists(folder + "/escape.png"));
  EXPECT_FALSE(platform::pathExists(folder + "/../../escape.png"));
}

TEST_F(GalleryViewerTest, TheFileServerHeaderGoesToTheFileServerOnly) {
  web_.put("shop.png", PeerWebPictures::makePicture(40, 30, 3));
  auto gallery = open(std::make_shared<GalleryListSource>(
      std::vector<std::string>{http_.server().localhostUrl(PeerWebPictures::pathOf("shop.png"))},
      FGalleryPhotoSourceTypeNetwork));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*gallery, 0); }, 10));
  // Taken from the web pictures' own list, because they share one HTTP server with the file
  // server. The size is asserted before the first entry is read.
  const auto requests = web_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].headers.contains("vovidezo")) << "another host gets no file-server header";
}

TEST_F(GalleryViewerTest, ACachedPictureNeverReachesThePeerAgainAndALateLoadIsDropped) {
  // The first gallery fills both the memory cache and the disk. Deleting the file afterwards
  // leaves the memory cache as the one place that can supply the picture without a request.
  auto first = open(tokenSource());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*first, 0); }, 10));
  nav_->popViewController(false);
  VirtualTime::settle();
  first.reset();
  ASSERT_TRUE(platform::removeItem(storedPath(token(0))).isOk());
  ASSERT_EQ(downloadsOf(0), 1u);

  // The cached answer comes a loop turn later; by then the user is on the
  // second picture, so it is dropped and only the second shows.
  auto gallery = open(tokenSource());
  // No loop turn may run between opening and moving on. The cached answer would arrive in it, and
  // there would be no late load left to drop.
  ASSERT_TRUE(gallery->loaderAt(0) && gallery->loaderAt(0)->isFullsizeLoading());
  gallery->gotoImageByIndex(1, false);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*gallery, 1); }, 10));
  VirtualTime::settle();
  EXPECT_EQ(downloadsOf(0), 1u) << "the memory cache answered";
  EXPECT_FALSE(showsPicture(*gallery, 0));
  // A dropped load leaves the loader as not loaded. That is what allows the return to picture 0
  // below to start it again, once more from the cache and without a second download.
  EXPECT_FALSE(gallery->loaderAt(0)->hasFullsizeLoaded());

  gallery->gotoImageByIndex(0, false);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*gallery, 0); }, 10));
  EXPECT_EQ(downloadsOf(0), 1u);
}

TEST_F(GalleryViewerTest, PullingTheFirstPictureRightClosesAndTheLastLeftDoesNot) {
  auto source = tokenSource();
  auto gallery = open(source, 2);
  VirtualTime::settle();
  ASSERT_EQ(gallery->currentIndex(), 2);
  // A pull to the left on the last picture has no page to go to, so both the index and the stack
  // must stay as they are.
  dragBy(-200);
  EXPECT_EQ(nav_->topViewController(), gallery.get()) << "the last picture pulled left stays";
  EXPECT_EQ(gallery->currentIndex(), 2);

  gallery->gotoImageByIndex(0, false);
  VirtualTime::settle();
  dragBy(200);
  EXPECT_NE(nav_->topViewController(), gallery.get());
  // One call in all: the pull to the right asked to go back once, and the earlier pull to the left
  // did not ask.
  EXPECT_EQ(static_cast<GalleryListSource&>(*source).backs, 1);
}

TEST_F(GalleryViewerTest, ASingleTapClosesAfterHalfASecondADoubleTapZooms) {
  // Stored beforehand, so the picture shows without a download and there is something to zoom.
  storeChatPicture(token(0));
  auto gallery = open(tokenSource());
  VirtualTime::advance(1);
  VirtualTime::settle();
  const ui::Point middle{ui::Screen::bounds().width() / 2, ui::Screen::bounds().height() / 2};

  ui::TouchSynthesizer::tap(middle, 2);
  // A whole second is well past the half second after which a single tap closes, so a close still
  // pending from the first of the two taps would have happened by now.
  VirtualTime::advance(1);
  VirtualTime::settle();
  EXPECT_EQ(nav_->topViewController(), gallery.get()) << "a double tap does not close";
  EXPECT_TRUE(gallery->photoViewAt(0)->isZoomed());
  EXPECT_GT(gallery->photoViewAt(0)->zoomScale(), 1);

  ui::TouchSynthesizer::tap(middle, 2);  // back to the smallest scale
  VirtualTime::advance(1);
  VirtualTime::settle();
  EXPECT_FALSE(gallery->photoViewAt(0)->isZoomed());

  ui::TouchSynthesizer::tap(middle);
  // The two steps bracket the delay: at 0.4 s the gallery must still be there, at 0.4 + 0.2 = 0.6
  // s it must be gone.
  VirtualTime::advance(0.4);
  VirtualTime::settle();
  EXPECT_EQ(nav_->topViewController(), gallery.get()) << "not before 0.5 s";
  VirtualTime::advance(0.2);
  VirtualTime::settle();
  EXPECT_NE(nav_->topViewController(), gallery.get());
}

TEST_F(GalleryViewerTest, EmptySingleAndBeyondTheLast) {
  auto none = open(std::make_shared<GalleryListSource>(std::vector<std::string>{}, FGalleryPhotoSourceTypeNetwork));
  VirtualTime::settle();
  // An empty gallery has no current picture, and says so with -1 and not with 0, which would name
  // a picture that does not exist.
  EXPECT_EQ(none->currentIndex(), -1);
  EXPECT_EQ(none->numberOfPhotos(), 0u);
  nav_->popViewController(false);

  storeChatPicture(token(0));
  // Starts at index 5 in a list of one, which is brought down to 0. A single picture has a plain
  // heading for its title where several have a count such as "1 / 3".
  auto one = open(std::make_shared<GalleryListSource>(
      std::vector<std::string>{PictureUtil::pictureDownloadAddress(token(0))}, FGalleryPhotoSourceTypeNetwork), 5);
  VirtualTime::settle();
  EXPECT_EQ(one->currentIndex(), 0) << "beyond the last shows the last";
  EXPECT_EQ(one->title(), foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_preview"));
  nav_->popViewController(false);

  auto last = open(tokenSource(), 7);
  VirtualTime::settle();
  EXPECT_EQ(last->currentIndex(), 2);
}

TEST_F(GalleryViewerTest, SavingNeedsAShownPicture) {
  // Keeps the page without a picture, the state in which saving has to be turned down.
  files_.stallNextDownloadAfter(10);
  auto gallery = open(tokenSource());
  VirtualTime::settle();
  gallery->savePhoto();
  VirtualTime::settle();
  EXPECT_EQ(dialogMessages(), std::vector<std::string>{"图片未下载,保存失败"});
  // Dialogs stay up until a button is pressed. This one would otherwise still be in the list when
  // the next attempt's message is checked.
  ui::visibleDialogs().back()->pressButton(0);
  nav_->popViewController(false);
  VirtualTime::advance(1);

  storeChatPicture(token(1));
  auto shown = open(tokenSource(), 1);
  VirtualTime::settle();
  ASSERT_TRUE(showsPicture(*shown, 1));

  // The album refuses: the alert says so, nothing claims the picture was kept.
  platform::media::PhotoLibraryScript::shared().failNextSave({"ALAssetsLibraryErrorDomain", -3310, "write busy"});
  shown->savePhoto();
  // Checked with no time passed since the call. An alert at this point could not rest on the
  // album's answer.
  EXPECT_TRUE(dialogMessages().empty()) << "nothing is announced before the album answers";
  VirtualTime::advance(1);
  EXPECT_EQ(dialogMessages(),
            std::vector<std::string>{foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_save_fail")});
  // The album's list has refused saves in it too, marked as not succeeded. A size of 1 therefore
  // also shows that the first attempt, without a picture, never got as far as the album.
  ASSERT_EQ(platform::media::PhotoLibraryScript::shared().saved().size(), 1u);
  EXPECT_FALSE(platform::media::PhotoLibraryScript::shared().saved()[0].succeeded);
  for (auto* d : ui::visibleDialogs()) d->pressButton(0);
  VirtualTime::advance(1);

  // The album takes it: the success alert.
  shown->savePhoto();
  VirtualTime::advance(1);
  EXPECT_EQ(dialogMessages(),
            std::vector<std::string>{foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_save_success")});
  ASSERT_EQ(platform::media::PhotoLibraryScript::shared().saved().size(), 2u);
  EXPECT_TRUE(platform::media::PhotoLibraryScript::shared().saved()[1].succeeded);
  for (auto* d : ui::visibleDialogs()) d->pressButton(0);
}

TEST_F(GalleryViewerTest, ALongPressOffersSavingAndSendingOnEitherMenu) {
  storeChatPicture(token(0));
  for (const char* version : {"9.0", "7.1"}) {
    // Copies the current profile and changes nothing but the system version. The scoped profile
    // ends with each pass, so the second starts from the same device as the first.
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.systemVersion = version;
    platform::ScopedDeviceProfile device(profile);
    auto gallery = open(tokenSource());
    VirtualTime::settle();
    ASSERT_TRUE(ui::UIDriver().longPress(*gallery->photoViewAt(0)));
    VirtualTime::advance(1);
    auto dialogs = ui::visibleDialogs();
    ASSERT_EQ(dialogs.size(), 1u) << version;
    EXPECT_EQ(dialogs[0]->dialogKind(), ui::Dialog::Kind::ActionSheet) << version;
    const auto titles = dialogs[0]->dialogButtonTitles();
    // Looks for each title instead of comparing the lists, so the order of the buttons and any
    // further ones are left open.
    for (const char* key : {"save_image", "send_to_someone", "cancel"}) {
      EXPECT_NE(std::find(titles.begin(), titles.end(), foundation::StringUtil::getLocalizableString(key)), titles.end())
          << version << " " << key;
    }
    ASSERT_TRUE(ui::UIDriver().pressDialogButton(foundation::StringUtil::getLocalizableString("save_image")));
    VirtualTime::advance(1);
    EXPECT_EQ(dialogMessages(), std::vector<std::string>{foundation::StringUtil::getLocalizableString(
                                    "chats_talksession_message_photo_save_success")})
        << version;
    for (auto* d : ui::visibleDialogs()) d->pressButton(0);
    nav_->popViewController(false);
    VirtualTime::advance(1);
  }
  // Two passes with one save each. The list is not cleared between them, so the total shows that
  // both menus reached the album once.
  EXPECT_EQ(platform::media::PhotoLibraryScript::shared().saved().size(), 2u);
}

// The forwarding screen, as the gallery reaches it by name.
class GalleryForwardScreen : public ui::ViewController, public ui::OpenArgumentsReceiver {
 public:
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    opened = arguments;
    return platform::Status::ok();
  }
  platform::Dictionary opened;
};

TEST_F(GalleryViewerTest, TheCopySentToSomeoneIsEnciphered) {
  auto forward = std::make_shared<GalleryForwardScreen>();
  // The factory returns the one instance made above instead of a new one, which is how the test
  // gets at the arguments the gallery passed.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(message::kForwardPickerClassName,
                                                                      [forward] { return forward; });
  // Turned on before the gallery opens, so the copy is written with the switch already set.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  storeChatPicture(token(0));
  auto gallery = open(tokenSource());
  VirtualTime::settle();
  gallery->sendToSomeone();
  VirtualTime::settle();
  ASSERT_TRUE(gallery->forwardRecord);
  EXPECT_EQ(gallery->forwardRecord->msg_type, store::kMsgTypePic);
  // The record's body is the key of the copy, from which the file's path follows just as for a
  // downloaded picture.
  const std::string path = storedPath(gallery->forwardRecord->msg_body);
  // Reads the same file twice. The raw bytes must begin with the store's version mark, and reading
  // through the store must give back a JPEG. Either check alone would miss a plain file or an
  // unreadable one.
  auto raw = platform::readWholeFile(path);
  ASSERT_TRUE(raw.ok()) << path;
  ASSERT_GE(raw->size(), 2u);
  EXPECT_EQ((*raw)[0], files::EncryptFileManege::kVersion) << "written through the encrypted file store";
  auto plain = files::EncryptFileManege::getDataWithPath(path);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(ui::Image::sniffFormat(*plain), ui::ImageFormat::Jpeg);

  // The forwarding screen got the record, the gallery's origin mark and the
  // gallery to tell when it has sent.
  EXPECT_EQ(forward->opened.get(kForwardArgConvRecord).object<store::ConvRecord>().get(), gallery->forwardRecord.get());
  EXPECT_EQ(forward->opened.get(kForwardArgFromType).intValue(), kForwardFromLocationOrGallery);
  auto ref = forward->opened.get(kForwardArgDelegate).object<ForwardingDelegateRef>();
  // The reference does not keep its target alive: lock() gives null once the delegate has gone,
  // which is why it is tested before the call.
  ASSERT_TRUE(ref && ref->delegate.lock());
  // Plays the forwarding screen's part after sending, and the gallery must answer by showing its
  // "sent" tip.
  ref->delegate.lock()->showTransferTips();
  VirtualTime::settle();
  EXPECT_FALSE(ui::UIDriver().findAllByText(foundation::StringUtil::getLocalizableString("sent")).empty());
  VirtualTime::advance(1.5);
  // The registry is shared by the process and its factory holds the screen of this test, so the
  // entry is removed before another test can open it.
  platform::ClassRegistry::shared().unregisterClass(message::kForwardPickerClassName);
}

TEST_F(GalleryViewerTest, UsingAPictureAsChatBackgroundMovesItAndClearsTheChoice) {
  // The choice for a single chat is kept under the conversation's id, so the session is given the
  // id that the second case and the settings below use.
  chat::talkSessionViewController::getTalkSession()->setConvId("2002");
  struct Case {
    std::string oneChatName;
    std::string target;
  };
  // An empty image name stands for the background common to all chats. A name such as 2002.jpg
  // selects that chat's file in the background folder.
  const Case cases[] = {
      {"", settings::ChatBackgroundUtil::getCommonBackgroundPath()},
      {"2002.jpg", foundation::StringUtil::newChatBackgroudPath() + "/2002.jpg"},
  };
  for (const Case& c : cases) {
    const std::string picked = foundation::StringUtil::newRcvFileTemPath() + "/picked.jpg";
    ASSERT_TRUE(ui::Image::blank(8, 8).writeJpeg(picked, 0.9).isOk());
    // Puts an older file in the way, since the move has to replace a background that is already
    // there. Its content is no image, so loading the target later cannot succeed by mistake.
    ASSERT_TRUE(platform::atomicWrite(c.target, std::string("old")).isOk());
    // Both choices start at 3, a value other than the -1 of a cleared choice, so each pass can
    // tell the one that was reset from the one left alone. The change flag starts as false for the
    // same reason.
    foundation::UserDefaults::setBackgroundSelected(3);
    foundation::UserDefaults::setConvBackgroundSelected("2002", 3);
    platform::UserDefaults::standard()->set("is_chat_backgroud_change", platform::Value(false));

    // Set by hand because open() pushes the gallery, while here it is presented in a navigation
    // controller of its own and needs its fields filled in first.
    source_ = std::make_shared<GalleryListSource>(std::vector<std::string>{picked}, FGalleryPhotoSourceTypeLocal);
    auto gallery = std::make_shared<FGalleryViewController>(source_);
    gallery->is_from_chatbackgroud = true;
    gallery->imagePath = picked;
    gallery->one_chat_imagename = c.oneChatName;
    int backs = 0;
    gallery->predelegeteBackToTalkSession = [&backs] { ++backs; };
    nav_->presentViewController(std::make_shared<ui::NavigationController>(gallery), false);
    // The picked file is read off the main thread and shown.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return showsPicture(*gallery, 0); }, 5));
    EXPECT_EQ(gallery->title(), "");
    ASSERT_TRUE(ui::UIDriver().tapText("使用"));
    VirtualTime::advance(1);
    VirtualTime::settle();

    // The picked file is gone and the 8-point-wide image loads from the target: the picture was
    // moved, not copied.
    EXPECT_FALSE(platform::pathExists(picked));
    auto moved = ui::Image::load(c.target);
    ASSERT_TRUE(moved.ok()) << c.target;
    EXPECT_EQ(moved->size().width, 8);
    EXPECT_TRUE(platform::UserDefaults::standard()->boolForKey("is_chat_backgroud_change"));
    // The common background clears the common choice, leaves the chat's own at 3 and makes no call
    // back to the chat. The background of one chat clears that chat's choice and calls back once.
    if (c.oneChatName.empty()) {
      EXPECT_EQ(foundation::UserDefaults::getBackgroundSelected(), -1);
      EXPECT_EQ(foundation::UserDefaults::getConvBackgroundSelected("2002"), 3);
      EXPECT_EQ(backs, 0);
    } else {
      EXPECT_EQ(foundation::UserDefaults::getConvBackgroundSelected("2002"), -1);
      EXPECT_EQ(backs, 1);
    }
    // Holds for both cases, so closing the gallery does not depend on the callback that only the
    // second one gets.
    EXPECT_EQ(nav_->presentedViewController(), nullptr);
  }
}

}  // namespace
}  // namespace message
