// The font-size, chat-background and clear-data screens.
#include <gtest/gtest.h>

#include <unistd.h>

#include "chat/talk_session_view_controller.h"
#include "foundation/folder_layout.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/media/capture_devices.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/chat_background_util.h"
#include "settings/font_size_util.h"
#include "settings/tests/profile_test_support.h"
#include "settings/ui/chat_background_view_controller.h"
#include "settings/ui/clear_data_view_controller.h"
#include "settings/ui/font_size_setting_view_controller.h"
#include "settings/ui/usual_setting_view_controller.h"
#include "store/uvarlo_dao.h"

namespace settings {
namespace {

namespace media = platform::media;
namespace ui = platform::ui;

// Stands in the stack for a screen the grid looks for by name.
class NamedStandIn : public ui::ViewController {
 public:
  // The pointer is kept and not copied, so the text must outlive the controller. The tests pass
  // string literals, which last for the whole run.
  explicit NamedStandIn(const char* name) : name_(name) {}
  const char* className() const override { return name_; }

 private:
  const char* name_;
};

// Adds three things to the peer fixture: a reset of the shared media fakes, a way to build a stack
// of chosen screens, and short readers for checked rows and stored defaults.
class SettingsLooksTest : public testing::ProfilePeerTest {
 protected:
  // The picker script and the device list are reached through static calls, so they outlast a
  // test. Without the resets, an unused picker answer or a camera switched on here would carry
  // over into the next test.
  void TearDown() override {
    media::ImagePickerController::resetForTesting();
    media::MediaDevices::shared().resetForTesting();
    ProfilePeerTest::TearDown();
  }
  // `screen` above `below` (bottom first) on a fresh stack.
  template <class T>
  std::shared_ptr<T> stack(std::vector<std::shared_ptr<ui::ViewController>> below, std::shared_ptr<T> screen) {
    // The first entry of `below` becomes the root, so the list must hold at least one controller;
    // front() on an empty vector is undefined.
    nav_ = std::make_shared<ui::NavigationController>(below.front());
    window_->setRootViewController(nav_);
    driver_.settle();
    // Starts at 1 because entry 0 is already the root. Pushing without animation puts the screens
    // in place in order, with `screen` last and so on top.
    for (std::size_t i = 1; i < below.size(); ++i) nav_->pushViewController(below[i], false);
    nav_->pushViewController(screen, false);
    driver_.settle();
    ui::Window::layoutVisibleWindows();
    return screen;
  }
  // Joins the titles of all checked visible rows. Comparing with a single title therefore also
  // proves that no second row is checked, and an empty string means that none is.
  static std::string checkedSizeRows(FontSizeSettingViewController& screen) {
    std::string out;
    for (auto* cell : screen.tableView()->visibleCells()) {
      if (cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark) out += cell->textLabel().text();
    }
    return out;
  }
  static platform::Value defaultsValue(const std::string& key) {
    return foundation::UserDefaults::getStringValueForKey(key);
  }
};

// Goes from the default to a stored size without a row, then to a tapped size, then turns
// following on and off. Each step relies on the state left by the one before.
TEST_F(SettingsLooksTest, FontSizeChecksTheStoredSizeAndFollowingHidesTheSizes) {
  auto screen = push(std::make_shared<FontSizeSettingViewController>());
  ui::Window::layoutVisibleWindows();
  EXPECT_EQ(screen->numberOfSections(*screen->tableView()), 2u);
  EXPECT_EQ(checkedSizeRows(*screen), L("font_medium"));

  // 20 is written behind the screen's back and matches none of the offered sizes, so after the
  // reload no row carries the checkmark. The reload is needed because the table doesn't see the
  // write by itself.
  foundation::UserDefaults::setStringValueWithKey("custom_font_size", platform::Value(std::string("20")));
  screen->tableView()->reloadData();
  EXPECT_EQ(checkedSizeRows(*screen), "");
  ASSERT_TRUE(driver_.tapText(L("font_large")));
  EXPECT_EQ(FontSizeUtil::getFontSize(), 18);
  EXPECT_EQ(checkedSizeRows(*screen), L("font_large"));

  // The switch is found by its tag, not by text. It is looked up again after the first tap, since
  // the table has changed from two sections to one and the old pointer may belong to a replaced
  // cell.
  auto* follow = dynamic_cast<ui::Switch*>(screen->tableView()->viewWithTag(FontSizeSettingViewController::kFollowSystemSwitchTag));
  ASSERT_NE(follow, nullptr);
  ASSERT_TRUE(driver_.tap(*follow));
  EXPECT_TRUE(FontSizeUtil::referOsFontSize());
  EXPECT_EQ(screen->numberOfSections(*screen->tableView()), 1u);
  EXPECT_EQ(driver_.findByText(L("font_large")), nullptr);
  follow = dynamic_cast<ui::Switch*>(screen->tableView()->viewWithTag(FontSizeSettingViewController::kFollowSystemSwitchTag));
  ASSERT_TRUE(driver_.tap(*follow));
  // Following the system only hides the chosen size: 18 is still stored, so its row comes back
  // checked.
  EXPECT_EQ(checkedSizeRows(*screen), L("font_large"));
}

TEST_F(SettingsLooksTest, SevenTilesInThreeRowsOnANarrowScreen) {
  // Set before the grid is pushed, because the tile positions depend on the screen width. It stays
  // in force until the end of the test.
  platform::ScopedDeviceProfile narrow(platform::DeviceProfile::iPhone5());
  foundation::uVarloConfig::getConfig().setBackgroundPicNum(platform::Value(7));
  auto grid = push(std::make_shared<chooseChatBackGroudViewController>());
  std::vector<ui::Point> corners;
  // A tile is a button inside a holder view that sits directly in the scroll view. The check on
  // the grandparent drops other buttons on the screen, and the holder's origin is the tile's
  // corner.
  for (auto* button : driver_.findAllByClass("UIButton")) {
    if (button->superview() && button->superview()->superview() == grid->scrollView()) {
      corners.push_back(button->superview()->frame().origin);
    }
  }
  // Tile i lies at x = 5 + 105 * (i % 3) and y = 19 + 105 * (i / 3). The seventh, i = 6, starts a
  // third row at (5, 19 + 210) = (5, 229). The comparison also fixes the order in which the
  // buttons are found.
  const std::vector<ui::Point> expected = {{5, 19},   {110, 19},  {215, 19}, {5, 124},
                                           {110, 124}, {215, 124}, {5, 229}};
  EXPECT_EQ(corners, expected);
  // No settings or chat screen below: the first tile is checked.
  auto* mark = grid->scrollView()->viewWithTag(chooseChatBackGroudViewController::kCheckMarkTag);
  ASSERT_NE(mark, nullptr);
  // The mark ends at x = 61 + 44 = 105 and y = 75 + 44 = 119, five points before the next column
  // at 110 and the next row at 124, so it belongs to the first tile.
  EXPECT_EQ(mark->frame(), ui::Rect(61, 75, 44, 44));
}

TEST_F(SettingsLooksTest, ATileBecomesTheCommonBackgroundFromTheSettings) {
  // Starts from 1 so that the later 2 can only come from the click.
  foundation::UserDefaults::setBackgroundSelected(1);
  auto grid = std::make_shared<chooseChatBackGroudViewController>();
  // The grid decides what a click sets by the class names below it in the stack. With the settings
  // screen there, the choice goes to the common background.
  stack({std::make_shared<ui::ViewController>(), std::make_shared<NamedStandIn>("settingViewController")}, grid);
  EXPECT_EQ(grid->selctedtag(), 1);
  grid->clickAction(2);
  const std::string common = ChatBackgroundUtil::getCommonBackgroundPath();
  ASSERT_TRUE(platform::pathExists(common));
  EXPECT_TRUE(defaultsValue("is_chat_backgroud_change").boolValue());
  EXPECT_EQ(foundation::UserDefaults::getBackgroundSelected(), 2);
  EXPECT_EQ(top(), grid.get()) << "the grid stays for the common background";
}

TEST_F(SettingsLooksTest, ATileBecomesTheConversationsBackgroundFromItsChat) {
  // The last id would lead out of the backgrounds folder if it were used unchanged as a file name.
  // The loop shows that it still gets a picture inside the folder, like the ordinary ids.
  for (const char* id : {"123", "m_45", "../x"}) {
    SCOPED_TRACE(id);
    chat::talkSessionViewController::getTalkSession()->convId = id;
    auto chatScreen = std::make_shared<NamedStandIn>("talkSessionViewController");
    auto grid = std::make_shared<chooseChatBackGroudViewController>();
    ASSERT_TRUE(grid->setOpenArguments({{"convId", id}}).isOk());
    // The common choice is 3 and the click below picks 1, so the two stored values can be told
    // apart afterwards. Each id has its own key, so an earlier round does not affect the next.
    foundation::UserDefaults::setBackgroundSelected(3);
    stack({std::make_shared<ui::ViewController>(), chatScreen}, grid);
    EXPECT_EQ(grid->selctedtag(), 3) << "the common choice while the chat has none";
    grid->clickAction(1);
    const std::string own = ChatBackgroundUtil::getCustomBackgroundPathOfConv(id);
    EXPECT_TRUE(platform::pathExists(own));
    // rfind with position 0 tests for a prefix. A path with ".." after the folder would pass it
    // too, which is why the escaped location is checked separately after the loop.
    EXPECT_EQ(own.rfind(foundation::StringUtil::newChatBackgroudPath() + "/", 0), 0u);
    EXPECT_EQ(defaultsValue(std::string("background_selected_of_") + id).intValue(), 1);
    EXPECT_EQ(foundation::UserDefaults::getBackgroundSelected(), 3);
    // Unlike the common case, a choice for one chat closes the grid and returns to that chat. The
    // pop is not immediate, hence the wait.
    ASSERT_TRUE(waitFor([&] { return top() == chatScreen.get(); }));
  }
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::newChatBackgroudPath() + "/../x.jpg"));
  // An opener's name is one file name of the folder.
  auto refused = std::make_shared<chooseChatBackGroudViewController>();
  EXPECT_FALSE(refused->setOpenArguments({{"one_chat_imagename", "../x.jpg"}}).isOk());
}

TEST_F(SettingsLooksTest, ALibraryPictureWaitsForThePreviewsSaveAndCancelWritesNothing) {
  const std::string common = ChatBackgroundUtil::getCommonBackgroundPath();
  const std::string temp = foundation::StringUtil::newChatBackgroudPath() + "/TempChatBackground.jpg";
  auto screen = push(std::make_shared<chatBackgroudViewController>());

  // The answer has to be queued before the tap, because the picker takes its result from the
  // script once it opens.
  media::ImagePickerController::script().push(media::PickerAnswer::cancel());
  ASSERT_TRUE(driver_.tapText(L("chatBackground_choose_photos")));
  // Waits until the picker is gone before looking for files, so a late write would not be missed.
  ASSERT_TRUE(waitFor([&] { return window_->rootViewController()->presentedViewController() == nullptr; }));
  EXPECT_FALSE(platform::pathExists(temp));
  EXPECT_FALSE(platform::pathExists(common));

  media::ImagePickerController::script().push(
      media::PickerAnswer::pickPicture(testing::flatPicture(ui::Size(800, 400), ui::Color::rgb255(200, 40, 40))));
  ASSERT_TRUE(driver_.tapText(L("chatBackground_choose_photos")));
  ASSERT_TRUE(waitFor([&] { return platform::pathExists(temp); }));
  EXPECT_EQ(screen->preImageFullPath, temp);
  EXPECT_FALSE(platform::pathExists(common)) << "nothing replaced before the save";
  auto written = ui::Image::load(temp);
  ASSERT_TRUE(written.ok());
  // The saved picture is measured in pixels, so the screen width in points is multiplied by the
  // device scale.
  EXPECT_EQ(written.value().size().width, ui::Screen::bounds().size.width * platform::deviceProfile().scale)
      << "a wide picture fits the width";

  driver_.waitForAnimations();
  // The preview is pushed inside the picker's own navigation controller, so the picker is still
  // the presented controller at this point and the preview is its top screen.
  auto* picker = dynamic_cast<ui::NavigationController*>(window_->rootViewController()->presentedViewController());
  ASSERT_NE(picker, nullptr);
  auto* preview = dynamic_cast<message::FGalleryViewController*>(picker->topViewController());
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->is_from_chatbackgroud);
  // A tile number is stored first so that the -1 at the end is a visible change: a picture of the
  // user's own matches no tile of the grid.
  foundation::UserDefaults::setBackgroundSelected(2);
  preview->useAsChatBackground();
  ASSERT_TRUE(waitFor([&] { return window_->rootViewController()->presentedViewController() == nullptr; }));
  EXPECT_TRUE(platform::pathExists(common));
  EXPECT_FALSE(platform::pathExists(temp));
  EXPECT_EQ(foundation::UserDefaults::getBackgroundSelected(), -1);
}

TEST_F(SettingsLooksTest, WithoutACameraTheAlertAndNothingElse) {
  push(std::make_shared<chatBackgroudViewController>());
  ASSERT_TRUE(driver_.tapText(L("chatBackground_take_photo")));
  // topAlert() gives title and message joined by a slash. An alert without a title therefore reads
  // as a slash followed by the message, as in the clearing tests below.
  EXPECT_EQ(topAlert(), L("chatBackground_warning") + "/" + L("chatBackground_warning_message"));
  dismissDialogs();
  EXPECT_EQ(window_->rootViewController()->presentedViewController(), nullptr);

  media::MediaDevices::shared().setCameraDevices(true, false);
  media::ImagePickerController::script().push(
      media::PickerAnswer::pickPicture(testing::flatPicture(ui::Size(100, 100), ui::Color::rgb255(20, 40, 200))));
  ASSERT_TRUE(driver_.tapText(L("chatBackground_take_photo")));
  // A camera picture reaches the common path with no preview step, in contrast to one from the
  // library, which stays temporary until it is saved.
  ASSERT_TRUE(waitFor([&] { return platform::pathExists(ChatBackgroundUtil::getCommonBackgroundPath()); }));
  EXPECT_EQ(foundation::UserDefaults::getBackgroundSelected(), -1);
  ASSERT_TRUE(waitFor([&] { return window_->rootViewController()->presentedViewController() == nullptr; }));
}

TEST_F(SettingsLooksTest, ClearDataSizesButtonsAndClearing) {
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  // Only p.png and q.jpg count as pictures. The rest belong to the second row, including the
  // upper-case extension and the name without one.
  for (const char* name : {"p.png", "q.jpg", "a.JPG", "v.amr", "doc.pdf", "noext"}) {
    ASSERT_TRUE(platform::atomicWrite(folder + "/" + name, "x").isOk());
  }
  // Reads one row as its size text plus the state of its clear button, so a single comparison
  // covers both. Row 0 is pictures, row 1 other files.
  auto rowTexts = [&](clearDataViewController& screen, std::size_t row) {
    auto* cell = dynamic_cast<dataCell*>(screen.tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
    return cell ? cell->sizeLable().text() + (cell->clearButton().isEnabled() ? " on" : " off") : std::string("none");
  };
  {
    auto screen = push(std::make_shared<clearDataViewController>());
    // The folder already holds six files, yet both rows show zero: the sizes come from the stored
    // counters and not from the disk.
    EXPECT_EQ(rowTexts(*screen, 0), "0B off");
    EXPECT_EQ(rowTexts(*screen, 1), "0B off");
  }
  // The factor is a 64-bit value because 3 * 1073741824 does not fit in a 32-bit int. Divided by
  // 1024 three times it gives 3.00G, while 2048 divided once gives 2.00K.
  foundation::UserDefaults::setPicStorage(platform::Value(std::int64_t{3} * 1073741824));
  foundation::UserDefaults::setFileStorage(platform::Value(std::int64_t{2048}));
  auto screen = push(std::make_shared<clearDataViewController>());
  EXPECT_EQ(rowTexts(*screen, 0), "3.00G on");
  EXPECT_EQ(rowTexts(*screen, 1), "2.00K on");

  ASSERT_TRUE(platform::atomicWrite(folder + "/later.png", "x").isOk());  // after the screen listed the folder
  // clear() only asks; nothing is deleted until button 1 of the alert is pressed.
  screen->clear(0);
  EXPECT_EQ(topAlert(), "/" + L("clearData_clear_pictures"));
  ASSERT_TRUE(driver_.pressDialogButton(1));
  driver_.waitForAnimations();
  EXPECT_TRUE(loadingShown());
  EXPECT_TRUE(platform::pathExists(folder + "/p.png")) << "cleared a second after the confirmation";
  // Runs just past the one-second delay, after which the loading sign is gone and the files are
  // deleted.
  runFor(1.1);
  EXPECT_FALSE(loadingShown());
  EXPECT_FALSE(platform::pathExists(folder + "/p.png"));
  EXPECT_FALSE(platform::pathExists(folder + "/q.jpg"));
  EXPECT_TRUE(platform::pathExists(folder + "/a.JPG")) << "the extension is compared with case";
  // The screen deletes the paths it listed when it was opened, so a picture that arrived
  // afterwards stays, even though the counter goes to zero.
  EXPECT_TRUE(platform::pathExists(folder + "/later.png"));
  EXPECT_EQ(foundation::UserDefaults::getPicStorage().longLongValue(), 0);
  EXPECT_EQ(rowTexts(*screen, 0), "0B off");
  // Below the warning size again: the general settings show no dot.
  auto general = push(std::make_shared<UsualSettingViewControlViewController>());
  ui::Window::layoutVisibleWindows();
  EXPECT_EQ(general->usualView()->viewWithTag(UsualSettingViewControlViewController::kClearDataDotTag), nullptr);
  push(screen);

  screen->clear(1);
  ASSERT_TRUE(driver_.pressDialogButton(1));
  driver_.waitForAnimations();
  runFor(1.1);
  for (const char* gone : {"a.JPG", "v.amr", "doc.pdf", "noext"}) EXPECT_FALSE(platform::pathExists(folder + "/" + gone));
  // Both counters have now been reset, one by each clearing, so the total is zero too.
  EXPECT_EQ(foundation::UserDefaults::getAllStorage(), 0);
}

// Where "receiveFile" cannot be made the folder getter answers the user's
// own folder; clearing must not reach the database and files kept there.
TEST_F(SettingsLooksTest, ClearingWithoutAReceivedFilesFolderDeletesNothing) {
  const std::string user = foundation::StringUtil::getFileDir();
  const std::string received = user + "/receiveFile";
  // The name must be free first, since symlink() fails when something already exists there.
  platform::removeItem(received);
  // A link to nowhere: the folder can be neither found nor made.
  ASSERT_EQ(::symlink((user + "/nowhere/receiveFile").c_str(), received.c_str()), 0);
  ASSERT_EQ(foundation::StringUtil::newRcvFilePath(), user);
  for (const char* name : {"kept.png", "kept.pdf"}) ASSERT_TRUE(platform::atomicWrite(user + "/" + name, "x").isOk());
  // Gives both rows something to clear by their counters, so the empty path lists are what keeps
  // the files.
  foundation::UserDefaults::setPicStorage(platform::Value(std::int64_t{2048}));
  foundation::UserDefaults::setFileStorage(platform::Value(std::int64_t{2048}));
  auto screen = push(std::make_shared<clearDataViewController>());
  EXPECT_TRUE(screen->picPathArry().empty());
  EXPECT_TRUE(screen->otherPathArry().empty());
  for (int tag : {0, 1}) {
    screen->clear(tag);
    ASSERT_TRUE(driver_.pressDialogButton(1));
    driver_.waitForAnimations();
    runFor(1.1);
  }
  for (const char* name : {"kept.png", "kept.pdf"}) EXPECT_TRUE(platform::pathExists(user + "/" + name)) << name;
  // Nor does a listed path outside the folder go.
  clearData::run(user, {user + "/x/../kept.pdf", user + "/.."});
  // An empty folder name is a prefix of every path, so it has to mean that nothing is deleted.
  clearData::run("", {user + "/kept.pdf"});
  EXPECT_TRUE(platform::pathExists(user + "/kept.pdf"));
  ::unlink(received.c_str());
}

TEST_F(SettingsLooksTest, DeletingEveryConversationAfterTheConfirmation) {
  auto& dao = store::uVarloDAO::getDatabase();
  dao.addConversation({platform::Dictionary{{"conv_id", "1002"}, {"conv_type", "0"}, {"conv_title", "Bob"}, {"recv_flag", "0"}}});
  // Queries the table anew on each call, so the counts show what is stored and not what a screen
  // remembers.
  auto countConvs = [&] { return dao.querySql("SELECT count(*) AS n FROM conversation")[0].intForKey("n"); };
  ASSERT_EQ(countConvs(), 1);
  auto confirmation = std::make_shared<deleteAllChatRecord>();
  confirmation->deleteAction();
  EXPECT_EQ(topAlert(), "/" + L("clear_all_message_history"));
  // Button 0 declines and leaves the conversation in place; button 1, pressed on the second alert,
  // deletes it.
  ASSERT_TRUE(driver_.pressDialogButton(0));
  driver_.waitForAnimations();
  EXPECT_EQ(countConvs(), 1);
  // The first alert is used up by its answer, so the action is started again to raise a new one.
  confirmation->deleteAction();
  driver_.waitForAnimations();
  ASSERT_TRUE(driver_.pressDialogButton(1));
  driver_.waitForAnimations();
  EXPECT_EQ(countConvs(), 0);
}

}  // namespace
}  // namespace settings
