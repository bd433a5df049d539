// The picture preview and the quick-reply editor, opened by name: the
// preview shows its one local picture in the gallery and alerts from the
// album's answer; the editor refuses an empty reply, keeps nothing on
// cancel, holds at most 20 characters and stores the confirmed reply for the
// user, where it reads back.
#include <gtest/gtest.h>

#include "chat/define_reply_view_controller.h"
#include "chat/talk_pre_image_view_controller.h"
#include "connection/conn.h"
#include "platform/media/ui/photo_library.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/store_test_env.h"
#include "store/uvarlo_user.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using platform::media::MediaError;
using platform::media::PhotoLibraryScript;

// Drives both screens through a real navigation stack: a test opens a screen by name, taps and
// types through the driver, then checks the alerts, the stack, the scripted photo library and the
// user database. The photo script, the connection's user id and the database are shared beyond one
// test, so SetUp brings them to a known state and TearDown resets or releases them.
class ChatPreviewScreensTest : public store::testing::StoreTest {
 protected:
  void SetUp() override {
    loginAs("1001");
    connection::conn::getConn().userId.set("1001");
    // A fatal failure here makes gtest skip the test body but still run TearDown, which therefore
    // does not touch nav_.
    ASSERT_TRUE(store::uVarloUser::getDatabase()->initDatabase());
    PhotoLibraryScript::shared().resetForTesting();
    installChatPreviewScreens();
    // One plain controller lies at the bottom, so a stack size of 1 later means the opened screen
    // has been popped.
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  void TearDown() override {
    // The preview test ends with its success alert still up, and a failed test may leave one too;
    // dialogs that are not alerts are passed over.
    for (auto* d : driver_.visibleDialogs()) {
      if (auto* alert = dynamic_cast<ui::AlertView*>(d)) alert->dismissWithClickedButtonIndex(0, false);
    }
    // The stack leaves the window while the database is still open; the release comes after.
    window_->setRootViewController(nullptr);
    driver_.settle();
    PhotoLibraryScript::shared().resetForTesting();
    store::uVarloUser::releaseDatabase();
    connection::conn::getConn().userId.set("");
  }
  // Gives null when the name makes no screen or one of another type, so callers assert on the
  // result. Arguments go in before the push, so the screen has them when first shown. A refusal is
  // reported with EXPECT because ASSERT needs a function returning void.
  template <typename T>
  std::shared_ptr<T> open(const char* name, const platform::Dictionary& arguments = {}) {
    auto screen = std::dynamic_pointer_cast<T>(ui::makeScreen(name));
    if (!screen) return nullptr;
    if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
      EXPECT_TRUE(receiver->setOpenArguments(arguments).isOk());
    }
    nav_->pushViewController(screen, false);
    driver_.settle();
    return screen;
  }
  // Comparing this whole list with a single title also proves that no second alert is up.
  std::vector<std::string> alertTitles() {
    std::vector<std::string> out;
    for (auto* d : driver_.visibleDialogs()) {
      if (auto* alert = dynamic_cast<ui::AlertView*>(d)) out.push_back(alert->title());
    }
    return out;
  }

  // Declared first, so it is built before the window and the driver and destroyed after them.
  platform::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

TEST_F(ChatPreviewScreensTest, ThePreviewShowsOnePictureAndAlertsFromTheAlbumsAnswer) {
  auto preview = open<talkPreImageViewController>(talkPreImageViewController::kClassName,
                                                  platform::Dictionary{{"image", "photo_Selection@2x.png"}});
  ASSERT_TRUE(preview);
  // Opened by name with a bundle picture only.
  for (const char* bad : {"../Info.plist", "no_such_picture.png"}) {
    // Tried on a temporary instance, so the opened preview keeps its own path for the checks
    // below.
    EXPECT_FALSE(talkPreImageViewController().setOpenArguments(platform::Dictionary{{"image", bad}}).isOk()) << bad;
  }
  auto gallery = preview->localGallery();
  ASSERT_TRUE(gallery);
  // The gallery, not the preview that was pushed by name, ends on top of the stack.
  EXPECT_EQ(nav_->viewControllers().back(), gallery);
  EXPECT_EQ(gallery->imagePath, preview->preImageFullPath);
  EXPECT_EQ(gallery->numberOfPhotos(), 1u);
  EXPECT_EQ(preview->photoGallerySourceTypeForPhotoAtIndex(*gallery, 0), message::FGalleryPhotoSourceTypeLocal);
  EXPECT_EQ(preview->photoGalleryFilePathForPhotoSize(*gallery, 1, 0), preview->preImageFullPath);
  EXPECT_EQ(preview->photoGalleryCaptionForPhotoAtIndex(*gallery, 0), " ");

  // The album refuses: no success is claimed.
  PhotoLibraryScript::shared().failNextSave(MediaError{"ALAssetsLibraryErrorDomain", -3310, "write busy"});
  // The scripted failure covers one save only: the second tap below succeeds without a reset of
  // the script.
  ASSERT_TRUE(driver_.tapText("保存"));
  driver_.settle();
  EXPECT_EQ(alertTitles(), std::vector<std::string>{talkPreImageViewController::kSaveFailedTitle});
  // A refused save is recorded as well, so the list counts attempts: entry 0 is this failure,
  // entry 1 the later success.
  ASSERT_EQ(PhotoLibraryScript::shared().saved().size(), 1u);
  EXPECT_FALSE(PhotoLibraryScript::shared().saved()[0].succeeded);
  // The failure alert has to be gone before the next tap, or its title would still be listed
  // beside the success title.
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  driver_.wait(1);

  // The album takes it: the success alert, with one button.
  ASSERT_TRUE(driver_.tapText("保存"));
  driver_.settle();
  EXPECT_EQ(alertTitles(), std::vector<std::string>{talkPreImageViewController::kSavedTitle});
  ASSERT_EQ(PhotoLibraryScript::shared().saved().size(), 2u);
  EXPECT_TRUE(PhotoLibraryScript::shared().saved()[1].succeeded);
  // Asserted, not just expected, because the next line indexes the first dialog.
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  EXPECT_EQ(driver_.visibleDialogs()[0]->dialogButtonTitles(), std::vector<std::string>{"确定"});
}

TEST_F(ChatPreviewScreensTest, TheQuickReplyIsRefusedEmptyKeptNothingOnCancelAndReadsBackOnceConfirmed) {
  auto& store = *store::uVarloUser::getDatabase();
  auto editor = open<defineReplyViewController>(defineReplyViewController::kClassName);
  ASSERT_TRUE(editor);
  EXPECT_EQ(ui::UIDriver::textOf(*editor->hintLabel()), "最多输入20个字");

  // Empty: refused, the screen stays.
  EXPECT_FALSE(editor->addButtonPressed());
  driver_.settle();
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"不能为空"});
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  driver_.wait(1);
  EXPECT_EQ(nav_->viewControllers().back(), editor);
  // The result tests false while nothing is stored, so this also shows that the refused reply was
  // not saved as an empty string.
  EXPECT_FALSE(store.getAutoMsg(1001));

  // Typed, then cancelled: nothing kept.
  ASSERT_TRUE(editor->inputField()->becomeFirstResponder());
  // The driver is given no target for its typing, which is why the field takes the focus first.
  ASSERT_TRUE(driver_.type("开会中"));
  ASSERT_TRUE(driver_.tap(*editor->cancelButton()));
  driver_.wait(1);
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  EXPECT_FALSE(store.getAutoMsg(1001));

  // At most 20 characters, then confirmed: stored for the user and read back.
  editor = open<defineReplyViewController>(defineReplyViewController::kClassName);
  ASSERT_TRUE(editor && editor->inputField());
  ASSERT_TRUE(editor->inputField()->becomeFirstResponder());
  // Types 22 characters: ten numerals twice, then two more that must be dropped. The limit counts
  // characters, not bytes, since the 20 that stay take 60 bytes in UTF-8.
  ASSERT_TRUE(driver_.type("一二三四五六七八九十一二三四五六七八九十多出"));
  EXPECT_EQ(editor->inputField()->text(), "一二三四五六七八九十一二三四五六七八九十");
  ASSERT_TRUE(driver_.tap(*editor->confirmButton()));
  driver_.wait(1);
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  EXPECT_EQ(store.getAutoMsg(1001), "一二三四五六七八九十一二三四五六七八九十");
}

}  // namespace
}  // namespace chat
