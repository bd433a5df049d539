// The photo grid and its preview before sending: the nine and counted limits
// on the send button, unticking the last photo in the grid and in an open
// preview, who takes the choice, "UploadPicFinished" with a preview on top;
// the preview's start index, each page's own chosen state, taps, zoom and
// the memory warning.
#include "chat/pictures/kvr_share_thumb_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/pictures/elc_image_preview_view_controller.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/gesture.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/touch.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace message {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;

// The remainder makes the four pictures repeat, so a grid may hold more photos than there are
// files: n = 0 to 3 names IMG_0001 to IMG_0004 and n = 4 names IMG_0001 again. n must not be
// negative, since -1 would name IMG_0000.
std::string gridRollPhoto(int n) {
  return foundation::testing::resourcesRoot() + "/VESKBundle.bundle/DemoMedia/CameraRoll/IMG_000" +
         std::to_string(1 + n % 4) + ".png";
}

// An opener that records what it was handed, as "show 0,3" or "upload 2".
class GridRecordingOpener : public KVRShareThumbDelegate {
 public:
  // The answer to isPictureUtil() is fixed here. With true the tests expect the choice in
  // showSelectedPic; with false, and the grid not in counted mode, in uploadManyPics.
  explicit GridRecordingOpener(bool pictureUtil = false) : pictureUtil_(pictureUtil) {}
  void showSelectedPic(const WoALAssetList& assets) override { calls.push_back("show " + indices(assets)); }
  void uploadManyPics(const WoALAssetList& assets) override { calls.push_back("upload " + indices(assets)); }
  bool isPictureUtil() const override { return pictureUtil_; }
  // Joins the photos' own zero-based indices in list order. An empty list gives an empty string,
  // so a call without photos is recorded as "upload " with its trailing blank.
  static std::string indices(const WoALAssetList& assets) {
    std::string out;
    for (const auto& a : assets) out += (out.empty() ? "" : ",") + std::to_string(a->index);
    return out;
  }
  std::vector<std::string> calls;

 private:
  bool pictureUtil_;
};

// Base for the grid and preview tests. Tests that loop over cases call TearDown() themselves after
// each case and gtest calls it once more at the end, so every step in it has to bear running
// twice.
class PhotoGridPickerTest : public foundation::testing::FoundationTest {
 protected:
  // The uploader slot is process-wide and the chat's pictures fill it once
  // per process: later tests of the program find it as it was.
  void SetUp() override { installedUploader_ = chat::talkSessionViewController::manyPicsUploader(); }
  // Pending work is run out first, so that nothing scheduled by the test shows a dialog or a
  // loading view after they have been cleared.
  void TearDown() override {
    platform::VirtualTime::settle();
    // The loading view is reached through a static accessor and may still block touches, as after
    // the chat screen case of TheChoiceGoesToTheOpenerThatTakesIt. Left up, it would stand in the
    // way of the next case's taps.
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    while (driver_.pressDialogButton(0)) driver_.wait(1);
    window_->setRootViewController(nullptr);
    // The status bar belongs to the screen and not to the window, so a preview left in full screen
    // would hand a hidden bar to the next test.
    ui::Screen::setStatusBarHidden(false);
    // Passed as a copy and not moved, because a second TearDown() in the same test has to put back
    // the same uploader.
    chat::talkSessionViewController::setManyPicsUploader(installedUploader_);
  }
  chat::talkSessionViewController::ManyPicsUploader installedUploader_;

  // Builds the list that the grid shows. missingAt is compared as decimal text: "4" gives photo 4
  // a path that does not exist, and the default empty string matches no index, so all the photos
  // keep their pictures.
  static WoALAssetList photos(int n, const std::string& missingAt = "") {
    WoALAssetList list;
    for (int i = 0; i < n; ++i) {
      const std::string path = std::to_string(i) == missingAt ? "/nonexistent/IMG.png" : gridRollPhoto(i);
      auto a = std::make_shared<WoALAsset>(std::make_shared<media::Asset>(path, media::AssetType::Photo, i + 1));
      // The index equals the position in the list. GridRecordingOpener reports this number, which
      // is how a test knows which photos were sent.
      a->index = i;
      list.push_back(a);
    }
    return list;
  }

  // The grid of `n` photos presented in its picker over a plain root.
  void open(int n, std::shared_ptr<KVRShareThumbDelegate> opener, bool counted = false, int limit = 0) {
    // The fixture holds a reference of its own, so the opener lives until the next open() or the
    // end of the test, whatever the grid itself keeps. A further call replaces root, grid and
    // picker, and the helpers below then speak of the new ones.
    opener_ = std::move(opener);
    root_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    grid_ = std::make_shared<KVRShareThumbController>();
    // Opener, mode, limit and photos are all set before the picker is presented, so the first
    // layout already has the right send title and the full list.
    grid_->setPre_delegete(opener_);
    grid_->setIsForSorbiFly(counted);
    grid_->setSorbi_num(limit);
    grid_->setAssets(photos(n));
    picker_ = std::make_shared<media::AssetPickerController>(grid_);
    root_->presentViewController(picker_, false);
    driver_.settle();
  }
  // Toggles: a second call with the same index unticks the photo. The index is not checked against
  // the grid's size. A failed ASSERT leaves only this helper, and the test body goes on.
  void tick(int i) { ASSERT_TRUE(driver_.tap(grid_->items()[static_cast<std::size_t>(i)]->tickButton())) << i; }
  std::string sendTitle() { return grid_->sendbutton()->currentTitle(); }
  bool sendEnabled() { return grid_->sendbutton()->isEnabled(); }
  bool previewEnabled() { return grid_->previewbutton()->isEnabled(); }
  // Reads the last of the visible dialogs as title, " / " and the button titles run together, for
  // example "你最多只能选择3张照片 / 我知道了". The dialog's message is left out. An empty string means that no
  // dialog is up.
  std::string alertText() {
    auto dialogs = driver_.visibleDialogs();
    if (dialogs.empty()) return "";
    std::string text = dialogs.back()->dialogTitle() + " / ";
    for (const auto& b : dialogs.back()->dialogButtonTitles()) text += b;
    return text;
  }
  // Null when the top screen is not a preview, which is how a test notices a push that did not
  // happen. The pointer owns nothing and may be used only while the preview stays on the picker's
  // stack.
  ELCImagePreViewViewController* topPreview() {
    return dynamic_cast<ELCImagePreViewViewController*>(picker_->topViewController());
  }
  // The preview pushed by tapping photo `i`, after the push.
  ELCImagePreViewViewController* openDetail(int i) {
    // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value. The caller checks the result for null instead.
    EXPECT_TRUE(driver_.tap(grid_->items()[static_cast<std::size_t>(i)]->imageView()));
    driver_.wait(1);
    return topPreview();
  }
  // Taps the first left bar item that has a view of its own; items without one are passed over.
  // The result is false when there is no such item or the tap did not land.
  bool tapLeftItem(ui::ViewController& screen) {
    for (const auto& item : screen.navigationItem().leftBarButtonItems()) {
      if (item->customView()) return driver_.tap(*item->customView());
    }
    return false;
  }
  static std::string send() { return foundation::StringUtil::getLocalizableString("chats_talksession_message_send"); }

  // Declared ahead of the window and the screens, so it is built before them and destroyed after
  // them. Everything they lay out is thus measured with the fake text widths.
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
  std::shared_ptr<KVRShareThumbDelegate> opener_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<KVRShareThumbController> grid_;
  std::shared_ptr<media::AssetPickerController> picker_;
};

// ---- Grid ---------------------------------------------------------------------------

TEST_F(PhotoGridPickerTest, TheSendTitleCountsAndALimitUndoesTheTickBeyondIt) {
  struct Case {
    const char* name;
    bool counted;
    int limit;
    int ticks;
    std::string before;    // the send title with nothing chosen
    std::string atLimit;   // after the ticks up to the limit
    std::string alert;     // the tick beyond the limit
  };
  const std::string maximum = foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_maximum");
  std::string nine = maximum;
  // The message must contain "%i": without it find() returns npos and replace() throws
  // std::out_of_range.
  nine.replace(nine.find("%i"), 2, "9");
  const Case cases[] = {
      {"nine", false, 0, 9, send(), send() + "(9)",
       nine + " / " + foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_maximum_confirm")},
      {"counted", true, 3, 2, "确定(0/3)", "确定(2/3)", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Eleven photos leave one to tick beyond either limit: index 9 is the tenth photo in the plain
    // case, index 3 the fourth in the counted case.
    open(11, std::make_shared<GridRecordingOpener>(), k.counted, k.limit);
    // The grid's own maximum stays 9 in counted mode too; there the smaller limit of 3 is what
    // stops the ticks.
    EXPECT_EQ(grid_->maxSelectedCount(), 9);
    EXPECT_EQ(sendTitle(), k.before);
    EXPECT_FALSE(sendEnabled());
    EXPECT_FALSE(previewEnabled());
    for (int i = 0; i < k.ticks; ++i) tick(i);
    EXPECT_EQ(sendTitle(), k.atLimit);
    EXPECT_TRUE(sendEnabled());
    EXPECT_TRUE(previewEnabled());
    if (k.counted) {
      EXPECT_EQ(grid_->sendbutton()->titleLabel().font().pointSize(), 12);
      // Two photos, 0 and 1, are ticked so far. Index 2 is the third and brings the title to 3/3
      // without an alert; index 3 is the fourth, is refused, and leaves the count at 3.
      tick(k.ticks);  // the limit itself is allowed
      EXPECT_EQ(sendTitle(), "确定(3/3)");
      tick(k.ticks + 1);
      EXPECT_EQ(alertText(), "你最多只能选择3张照片 / 我知道了");
      EXPECT_EQ(grid_->selectedCount(), 3);
    } else {
      // Nine ticks, indices 0 to 8, must pass in silence. Only then does the alert after the next
      // tap prove that it came from the tenth photo.
      EXPECT_EQ(alertText(), "");
      tick(9);
      EXPECT_EQ(alertText(), k.alert);
      EXPECT_EQ(grid_->selectedCount(), 9);
      // A refused tick has to be undone in both places that hold it, the grid item and the asset.
      // If one kept it, the picture shown and the choice sent would differ.
      EXPECT_FALSE(grid_->items()[9]->isSelected());
      EXPECT_FALSE(grid_->assets()[9]->isSelected);
      EXPECT_TRUE(grid_->assets()[8]->isSelected);
    }
    EXPECT_EQ(sendTitle(), k.counted ? "确定(3/3)" : k.atLimit);
    // Clears the alert and the presented picker, which would otherwise cover the next case's grid.
    TearDown();
  }
}

// Covers the way back to an empty choice twice: first with no preview ever opened, then after one
// was opened and closed, which must leave nothing behind that could be sent.
TEST_F(PhotoGridPickerTest, UntickingTheLastPhotoInTheGridDisablesBothButtons) {
  auto opener = std::make_shared<GridRecordingOpener>();
  open(4, opener);
  tick(1);
  tick(1);
  EXPECT_EQ(sendTitle(), send());
  EXPECT_FALSE(sendEnabled());
  EXPECT_FALSE(previewEnabled());
  // A preview seen before and closed again is forgotten once the grid is on
  // top: nothing is sent in its place.
  auto* seen = openDetail(2);
  ASSERT_NE(seen, nullptr);
  ASSERT_TRUE(tapLeftItem(*seen));
  driver_.wait(1);
  // The rest of the test only means something once the preview has really left the stack, so this
  // is an ASSERT.
  ASSERT_EQ(picker_->topViewController(), grid_.get());
  tick(0);
  tick(0);
  EXPECT_FALSE(sendEnabled());
  EXPECT_EQ(grid_->eLCImagePreCtr(), nullptr);
  // Called directly because the send button is disabled and a tap would not get through. The list
  // handed over is empty and is recorded as "upload "; photo 2, seen in the closed preview, must
  // not turn up in it.
  grid_->next();
  EXPECT_EQ(opener->calls, std::vector<std::string>{"upload "});
}

// With nothing ticked but a preview open, the page on screen counts as the choice. Both ways of
// opening the preview are tried, since they number the pages differently.
TEST_F(PhotoGridPickerTest, UntickingTheLastPhotoInAnOpenPreviewSendsThePhotoShown) {
  struct Case {
    const char* name;
    bool allPhotos;  // opened by tapping photo 2, else by the preview button
  };
  for (const Case k : {Case{"all photos", true}, Case{"chosen photos", false}}) {
    SCOPED_TRACE(k.name);
    auto opener = std::make_shared<GridRecordingOpener>(true);
    open(4, opener);
    tick(2);
    ELCImagePreViewViewController* preview = nullptr;
    if (k.allPhotos) {
      preview = openDetail(2);
    } else {
      ASSERT_TRUE(driver_.tap(*grid_->previewbutton()));
      driver_.wait(1);
      preview = topPreview();
    }
    ASSERT_NE(preview, nullptr);
    // Among all four photos, photo 2 is page 2. Opened by the preview button, the preview holds
    // only the ticked photo, which is then page 0.
    EXPECT_EQ(preview->currentIndex(), k.allPhotos ? 2 : 0);
    EXPECT_EQ(preview->selectImageName(), "photo_Selection_ok@2x.png");
    // The send button stays on the toolbar, 74 points from the right edge.
    EXPECT_FALSE(picker_->isToolbarHidden());
    EXPECT_EQ(grid_->sendbutton()->frame().origin.x, ui::Screen::bounds().width() - 74);
    // Unticks through the preview's own button. The grid's count falls to 0 with it, so preview
    // and grid work on the same chosen state, yet the send button stays enabled because a picture
    // is on screen.
    ASSERT_TRUE(driver_.tap(*preview->selectBtn()));
    EXPECT_EQ(preview->selectImageName(), "photo_Selection@2x.png");
    EXPECT_EQ(grid_->selectedCount(), 0);
    EXPECT_TRUE(sendEnabled());
    ASSERT_TRUE(driver_.tap(*grid_->sendbutton()));
    // The same result in both cases: what is sent is the photo with its index in the whole list,
    // and not the page number, which is 0 in the second case.
    EXPECT_EQ(opener->calls, std::vector<std::string>{"show 2"});
    TearDown();
  }
}

TEST_F(PhotoGridPickerTest, TheTicksWearThePreviewsChoosePictures) {
  open(2, std::make_shared<GridRecordingOpener>());
  tick(1);
  // Compares the pictures by name, so the test does not depend on how they are drawn.
  auto pictureOf = [](ui::Button& b) { return b.currentBackgroundImage().name(); };
  const std::string unticked = foundation::StringUtil::getImageByResName("photo_Selection.png").name();
  const std::string ticked = foundation::StringUtil::getImageByResName("photo_Selection_ok.png").name();
  // Two lookups that both failed could give equal empty names, and the comparisons below would
  // then pass without showing anything.
  ASSERT_FALSE(unticked.empty());
  ASSERT_FALSE(ticked.empty());
  EXPECT_EQ(pictureOf(grid_->items()[0]->tickButton()), unticked);
  EXPECT_EQ(pictureOf(grid_->items()[1]->tickButton()), ticked);
}

// Guards against remembering the photo that was unticked last: the photo to send has to be taken
// from the current page at the moment of sending.
TEST_F(PhotoGridPickerTest, SendingFromAPreviewAfterPagingOnSendsThePageShownNotTheOneUnticked) {
  auto opener = std::make_shared<GridRecordingOpener>(true);
  open(4, opener);
  tick(2);
  auto* preview = openDetail(2);
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(driver_.tap(*preview->selectBtn()));
  ASSERT_EQ(grid_->selectedCount(), 0);
  // A swipe to the left brings the next page, from 2 to 3. The two seconds that follow let the
  // scrolling come to rest before the index is read.
  ASSERT_TRUE(driver_.swipe(*preview->scroller(), ui::kSwipeLeft));
  driver_.wait(2);
  ASSERT_EQ(preview->currentIndex(), 3);
  EXPECT_FALSE(preview->isFullscreen()) << "a swipe is no tap";
  EXPECT_TRUE(sendEnabled());
  ASSERT_TRUE(driver_.tap(*grid_->sendbutton()));
  EXPECT_EQ(opener->calls, std::vector<std::string>{"show 3"});
}

TEST_F(PhotoGridPickerTest, TheChoiceGoesToTheOpenerThatTakesIt) {
  struct Case {
    const char* name;
    bool pictureUtil;
    bool counted;
    std::string call;
    bool loading;
  };
  // Either a picture helper or counted mode sends the choice to showSelectedPic. Only when neither
  // holds does it go to uploadManyPics, and only then does the loading view come up to block
  // touches.
  const Case cases[] = {
      {"PictureUtil", true, false, "show 0,3", false},
      {"counted mode", false, true, "show 0,3", false},
      {"a chat screen", false, false, "upload 0,3", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto opener = std::make_shared<GridRecordingOpener>(k.pictureUtil);
    open(5, opener, k.counted, 5);
    // Ticked in the order 3, 0 but expected as "0,3": the choice follows the order of the grid and
    // not that of the ticks.
    tick(3);
    tick(0);
    ASSERT_TRUE(driver_.tap(*grid_->sendbutton()));
    EXPECT_EQ(opener->calls, std::vector<std::string>{k.call});
    auto loading = foundation::KVRLoadingView::currentIndicator();
    EXPECT_EQ(loading->isBlockingTouches(), k.loading);
    // centerMsg() is looked at only in the case where the loading view is expected to be up.
    if (k.loading) {
      ASSERT_NE(loading->centerMsg(), nullptr);
      EXPECT_EQ(loading->centerMsg()->text(),
                foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_sending"));
    }
    TearDown();
  }
}

TEST_F(PhotoGridPickerTest, UploadPicFinishedClosesThePickerWithAPreviewOnTop) {
  // The chat screen's uploader: the transfer code posts "UploadPicFinished"
  // when the last picture is on its way.
  std::vector<std::string> uploaded;
  chat::talkSessionViewController::setManyPicsUploader([&uploaded](const WoALAssetList& assets) {
    uploaded.push_back(GridRecordingOpener::indices(assets));
    platform::NotificationCenter::defaultCenter().post(kUploadPicFinishedNotification);
  });
  open(4, std::make_shared<ChatScreenPicsOpener>());
  tick(1);
  // Photo 3 is shown while photo 1 is ticked. The upload of "1" shows that a ticked photo comes
  // before the page on screen, which counts only when nothing is ticked.
  ASSERT_NE(openDetail(3), nullptr);
  ASSERT_TRUE(driver_.tap(*grid_->sendbutton()));
  EXPECT_EQ(uploaded, std::vector<std::string>{"1"});
  EXPECT_FALSE(foundation::KVRLoadingView::currentIndicator()->isBlockingTouches());
  EXPECT_EQ(picker_->topViewController(), grid_.get());
  // The picker's own closing is checked after a second, to leave time for the dismissal to run.
  driver_.wait(1);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(PhotoGridPickerTest, AnEmptyUploaderSlotLogsAndSendsNothing) {
  // Empties the process-wide slot. TearDown puts back the uploader that SetUp found there.
  chat::talkSessionViewController::setManyPicsUploader(nullptr);
  foundation::testing::LogCapture log;
  open(2, std::make_shared<ChatScreenPicsOpener>());
  tick(0);
  ASSERT_TRUE(driver_.tap(*grid_->sendbutton()));
  EXPECT_TRUE(log.contains("uploadManyPics: no picture uploader installed; 1 photos not sent"));
  // The picker does not stay locked behind its loading view: the user is
  // told and the picker closes.
  EXPECT_FALSE(foundation::KVRLoadingView::currentIndicator()->isBlockingTouches());
  // Looks through all the visible dialogs instead of just the last one, so the order in which
  // dialogs were put up does not matter.
  bool told = false;
  for (ui::Dialog* d : driver_.visibleDialogs())
    told = told || d->dialogMessage() == foundation::StringUtil::getLocalizableString(
                                             "chats_talksession_message_photo_send_unavailable");
  EXPECT_TRUE(told);
  driver_.wait(1);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(PhotoGridPickerTest, BackClosesThePicker) {
  open(2, std::make_shared<GridRecordingOpener>());
  // Calls the grid's back action itself, without going through a bar button.
  grid_->back();
  driver_.wait(1);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

// ---- Preview ------------------------------------------------------------------------

// A photo source of a fixed list of grid items, any of which may be missing.
class PreviewListSource : public ELCImagePreViewViewControllerDelegate {
 public:
  // When false the source still reports its number of photos but says that it cannot hand out
  // entries, the case that ASourceWithoutEntriesHasNoChooseButtonAndNoPictures needs.
  bool answersEntries = true;
  std::vector<std::shared_ptr<media::AssetGridItem>> items;
  bool respondsToAssetAtIndex() const override { return answersEntries; }
  long numberOfPhotosForELCImagePreViewViewController(ELCImagePreViewViewController&) override {
    return static_cast<long>(items.size());
  }
  media::AssetGridItem* imagePreViewViewControllerELCAssetAtIndex(ELCImagePreViewViewController&,
                                                                 long index) override {
    // Lends out a pointer to an item that this source owns. The index is not checked and must lie
    // between 0 and the number of items less one.
    return items[static_cast<std::size_t>(index)].get();
  }
  // Returns the state after the toggle and not the one before it: true means that the photo has
  // just been chosen.
  bool imagePreViewViewControllerDidSelectAtIndex(ELCImagePreViewViewController&, long index) override {
    auto& item = *items[static_cast<std::size_t>(index)];
    item.setSelected(!item.isSelected());
    return item.isSelected();
  }
};

// Takes window, driver, photos() and TearDown from the grid fixture, but its tests do not call
// open(). grid_ and picker_ therefore stay null, and helpers that use them, such as tick() or
// sendTitle(), must not be called here.
class ELCImagePreviewTest : public PhotoGridPickerTest {
 protected:
  // The preview at `index` over `n` photos (photo `missing` unreadable),
  // pushed on a navigation of its own.
  ELCImagePreViewViewController& show(long index, int n, const std::string& missing = "") {
    source_ = std::make_shared<PreviewListSource>();
    owner_ = std::make_shared<media::AssetGridController>();
    for (const auto& a : photos(n, missing)) {
      // Each item gets a raw pointer to its owner, so the fixture keeps owner_ as a member instead
      // of leaving it local to this function.
      source_->items.push_back(std::make_shared<media::AssetGridItem>(a->asset, a->index, owner_.get()));
    }
    preview_ = std::make_shared<ELCImagePreViewViewController>(index);
    preview_->setPhotoSource(source_);
    // The plain screen at the bottom of the stack leaves the preview as a pushed screen, as it is
    // in the picker.
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    // The toolbar is shown on purpose, so that a single tap on a page has a visible bar to hide
    // and to bring back.
    nav_->setToolbarHidden(false, false);
    nav_->pushViewController(preview_, false);
    driver_.settle();
    return *preview_;
  }
  // One value for each page in page order, true where a picture is loaded. A page whose picture
  // could not be read counts as false, just like one not loaded yet.
  std::vector<bool> loadedPages() {
    std::vector<bool> out;
    for (const auto& p : preview_->photoViews()) out.push_back(p->hasImage());
    return out;
  }
  // The middle of the scroller in window coordinates. It is worked out anew for each tap, so it
  // follows the scroller if its frame changes when the bars come and go.
  ui::Point pageCentre() {
    const ui::Rect r = ui::UIDriver::frameInWindow(*preview_->scroller());
    return ui::Point{r.origin.x + r.width() / 2, r.origin.y + r.height() / 2};
  }
  std::shared_ptr<PreviewListSource> source_;
  std::shared_ptr<media::AssetGridController> owner_;
  std::shared_ptr<ELCImagePreViewViewController> preview_;
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(ELCImagePreviewTest, TheStartIndexIsLimitedToThePictures) {
  struct Case {
    long index;
    int photos;
    long shown;
    std::string title;
  };
  const std::string one = foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_preview");
  // Index 9 of 4 photos is pulled back to 3 and titled "4 / 4"; -1 is raised to 0. Without photos
  // the index is -1. With none or just one the title is the plain preview text, as there is
  // nothing to count.
  const Case cases[] = {
      {0, 0, -1, one}, {3, 0, -1, one}, {9, 4, 3, "4 / 4"}, {-1, 4, 0, "1 / 4"}, {1, 4, 1, "2 / 4"}, {0, 1, 0, one},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.index) + " of " + std::to_string(k.photos));
    auto& preview = show(k.index, k.photos);
    EXPECT_EQ(preview.currentIndex(), k.shown);
    EXPECT_EQ(preview.photoViews().size(), static_cast<std::size_t>(k.photos));
    EXPECT_EQ(preview.title(), k.title);
    const double w = preview.scroller()->bounds().width();
    EXPECT_EQ(preview.scroller()->contentSize().width, w * k.photos);
    // An index of -1 has no page, so there is no offset to compare with.
    if (k.shown >= 0) {
      EXPECT_EQ(preview.scroller()->contentOffset().x, w * static_cast<double>(k.shown));
    }
  }
}

TEST_F(ELCImagePreviewTest, EachPageShowsItsOwnChosenState) {
  auto& preview = show(0, 3);
  EXPECT_EQ(preview.selectImageName(), "photo_Selection@2x.png");
  ASSERT_TRUE(driver_.tap(*preview.selectBtn()));
  EXPECT_TRUE(source_->items[0]->isSelected());
  EXPECT_EQ(preview.selectImageName(), "photo_Selection_ok@2x.png");
  // Page 1 has not been chosen and must show the empty tick, although the button was filled a
  // moment ago on page 0. Swiping back then has to find page 0 still chosen.
  ASSERT_TRUE(driver_.swipe(*preview.scroller(), ui::kSwipeLeft));
  driver_.wait(2);
  EXPECT_EQ(preview.currentIndex(), 1);
  EXPECT_EQ(preview.title(), "2 / 3");
  EXPECT_EQ(preview.selectImageName(), "photo_Selection@2x.png");
  ASSERT_TRUE(driver_.swipe(*preview.scroller(), ui::kSwipeRight));
  driver_.wait(2);
  EXPECT_EQ(preview.currentIndex(), 0);
  EXPECT_EQ(preview.selectImageName(), "photo_Selection_ok@2x.png");
}

TEST_F(ELCImagePreviewTest, ASourceWithoutEntriesHasNoChooseButtonAndNoPictures) {
  auto& preview = show(0, 2);
  // The first preview was built while the source still gave entries and has its button. That makes
  // the missing button below an effect of the flag alone.
  EXPECT_NE(preview.selectBtn(), nullptr);
  source_->answersEntries = false;
  // A second preview is needed because the flag is changed after the first one has been built and
  // shown.
  auto bare = std::make_shared<ELCImagePreViewViewController>(0);
  bare->setPhotoSource(source_);
  nav_->pushViewController(bare, false);
  driver_.settle();
  EXPECT_EQ(bare->selectBtn(), nullptr);
  for (const auto& p : bare->photoViews()) EXPECT_FALSE(p->hasImage());
}

TEST_F(ELCImagePreviewTest, ASingleTapTogglesTheBarsAfterHalfASecondAndADoubleTapZooms) {
  auto& preview = show(1, 3);
  // The two waits stand on either side of half a second: after 0.4 seconds nothing may have
  // changed, after 0.6 in all the bars must be gone.
  ui::TouchSynthesizer::tap(pageCentre());
  driver_.wait(0.4);
  EXPECT_FALSE(preview.isFullscreen()) << "a second tap may still come";
  driver_.wait(0.2);
  EXPECT_TRUE(preview.isFullscreen());
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  EXPECT_TRUE(nav_->isToolbarHidden());
  EXPECT_TRUE(ui::Screen::isStatusBarHidden());
  ui::TouchSynthesizer::tap(pageCentre());
  driver_.wait(1);
  EXPECT_FALSE(preview.isFullscreen());
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_FALSE(nav_->isToolbarHidden());
  EXPECT_FALSE(ui::Screen::isStatusBarHidden());

  // The 2 asks for a double tap. The second tap has to cancel the pending single tap, so the
  // further second of waiting shows that the bars do not go away late.
  ui::TouchSynthesizer::tap(pageCentre(), 2);
  ASSERT_TRUE(driver_.waitForAnimations());
  driver_.wait(1);
  // The preview was opened at index 1, so this is the page that received the taps.
  auto& page = *preview.photoViews()[1];
  EXPECT_TRUE(page.isZoomed());
  EXPECT_NEAR(page.zoomScale(), 3, 1e-6);
  EXPECT_FALSE(preview.isFullscreen()) << "a double tap is no single tap";
  ui::TouchSynthesizer::tap(pageCentre(), 2);
  ASSERT_TRUE(driver_.waitForAnimations());
  driver_.wait(1);
  EXPECT_FALSE(page.isZoomed());
  EXPECT_FALSE(preview.isFullscreen());
}

TEST_F(ELCImagePreviewTest, NeighboursArePreloadedAndAMemoryWarningKeepsOnlyTheCurrentPicture) {
  // Around page 3 of 7 the pages 1 to 5 are wanted. Page 4 has no readable file and stays empty,
  // while pages 0 and 6 lie too far away.
  auto& preview = show(3, 7, /*missing=*/"4");
  // Two on each side; the picture the library cannot give stays an empty page.
  EXPECT_EQ(loadedPages(), (std::vector<bool>{false, true, true, true, false, true, false}));
  platform::Application::shared().simulateMemoryWarning();
  EXPECT_EQ(loadedPages(), (std::vector<bool>{false, false, false, true, false, false, false}));
  // From page 5 the wanted pages are 3 to 6, as there is no page 7. Page 3 is still loaded from
  // before the warning, 5 and 6 are loaded now, and 4 again gives nothing.
  preview.moveToPhotoAtIndex(5, false);
  EXPECT_EQ(loadedPages(), (std::vector<bool>{false, false, false, true, false, true, true}));
}

// ---- The grid as the user sees it -----------------------------------------------------

// Drawn with the real text layout on the golden device.
class PhotoGridGoldenTest : public foundation::testing::FoundationTest {
 protected:
  // Held as a member, so the device profile is in force before the test body creates its first
  // window and stays until the fixture is destroyed.
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
};

TEST_F(PhotoGridGoldenTest, TwoTickedPhotosCountOnTheSendButton) {
  auto window = std::make_shared<ui::Window>();
  auto root = std::make_shared<ui::ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto grid = std::make_shared<KVRShareThumbController>();
  WoALAssetList list;
  for (int i = 0; i < 4; ++i) {
    list.push_back(std::make_shared<WoALAsset>(std::make_shared<media::Asset>(gridRollPhoto(i), media::AssetType::Photo, i)));
  }
  grid->setAssets(list);
  auto picker = std::make_shared<media::AssetPickerController>(grid);
  // The bar as the launch styles every bar.
  foundation::UIAdapterUtil::customNavigationBar(picker->navigationBar());
  root->presentViewController(picker, false);
  ui::UIDriver driver;
  driver.settle();
  ASSERT_TRUE(driver.tap(grid->items()[0]->tickButton()));
  ASSERT_TRUE(driver.tap(grid->items()[1]->tickButton()));
  // Lets the change of the ticks and of the send title come to rest; a snapshot taken in the
  // middle of an animation would not compare equal from run to run.
  driver.wait(0.5);
  const ui::GoldenResult r =
      ui::checkGolden(picker->view()->snapshot(), "chat/pictures/tests/goldens/photo_grid_two_ticked.png");
  EXPECT_TRUE(r.passed) << r.message;
  // This fixture has no TearDown of its own, so the test takes the screens off the window and
  // hides it itself.
  window->setRootViewController(nullptr);
  window->setVisible(false);
}

}  // namespace
}  // namespace message
