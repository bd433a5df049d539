// The app intro screen, the app row and push-notice cells, over a real
// per-user store.
#include <gtest/gtest.h>

#include "apps/app_intro_view_controller.h"
#include "apps/app_item_cell.h"
#include "apps/app_list_screens.h"
#include "apps/app_platform_dao.h"
#include "apps/app_util.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_measurer.h"
#include "platform/test_clock.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_net.h"

namespace apps {
namespace {

namespace ui = platform::ui;

// The name under which the page is registered and later removed; it has to match the one the
// screens look up, or they would not find the class.
constexpr char kLightAppPage[] = "APPListDetailViewController";

// Stands in for the light-app page and keeps what it was opened with.
class RecordingLightAppPage : public ui::ViewController, public ui::OpenArgumentsReceiver {
 public:
  // Static because the page is made by the registered factory and the tests hold no pointer to it.
  // It outlives the page, so SetUp empties it.
  static inline platform::Dictionary lastArguments;
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    lastArguments = arguments;
    return platform::Status::ok();
  }
};

// Puts a navigation controller in a key window over a real store and registers the recording page
// under the light-app page's name, so tests can tap through screens and see where they end up.
class AppScreensTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // The application object is shared and remembers the addresses it was asked to open, so it is
    // reset both before and after each test.
    platform::Application::shared().resetForTesting();
    platform::ClassRegistry::shared().registerClass<ui::ViewController>(
        kLightAppPage, [] { return std::make_shared<RecordingLightAppPage>(); });
    RecordingLightAppPage::lastArguments = {};
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    // Takes the screens off the window before the base fixture takes down the store they read
    // from.
    window_->setRootViewController(nullptr);
    platform::ClassRegistry::shared().unregisterClass(kLightAppPage);
    platform::Application::shared().resetForTesting();
    ConvStoreTest::TearDown();
  }

  // Stores an app and returns the record as it was passed in, not as read back. Fields that the
  // store sets itself on insert, such as the flag that hides a new app, are therefore not in the
  // returned copy.
  static APPListModel stored(std::int32_t id, std::int32_t apptype, const std::string& serverurl = "",
                             std::vector<std::string> pics = {}) {
    APPListModel a;
    a.appid = id;
    a.appname = "app" + std::to_string(id);
    a.apptype = apptype;
    a.updatetype = kAppAdded;
    a.serverurl = serverurl;
    a.appdesc = "巡店记录与整改跟踪";
    a.apppics = std::move(pics);
    EXPECT_TRUE(APPPlatformDOA::getDatabase().addOneAPPInfo(a));
    return a;
  }
  std::shared_ptr<APPIntroViewController> openIntro(std::int32_t id) {
    auto screen = std::make_shared<APPIntroViewController>(id);
    nav_->pushViewController(screen, false);
    // Both layouts are needed: the window's gives the table its size, and the table's own makes
    // the rows that hold the button and the picture strip.
    window_->layoutIfNeeded();
    screen->tableView()->layoutIfNeeded();
    return screen;
  }
  static std::int32_t downloadFlag(std::int32_t id) {
    return APPPlatformDOA::getDatabase().getAPPModelByAppid(id).downloadFlag;
  }
  // Lets pushes and pops finish their animations.
  static void settleScreens() { platform::VirtualTime::advance(1); }
  // A missing title and an empty one both read as "".
  std::string buttonTitle(APPIntroViewController& s) { return s.enterButton()->titleForState(ui::kControlStateNormal).value_or(""); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST_F(AppScreensTest, WebAppEntersTheLightAppPageWithItsIdTitleAndAddress) {
  // Kind 1 is opened inside the program, so its button says "enter" and not "download".
  stored(41, 1, "http://apps.example.com/patrol");
  auto screen = openIntro(41);
  EXPECT_EQ(buttonTitle(*screen), "进入应用");
  screen->enterAppAction();
  EXPECT_EQ(downloadFlag(41), 1);
  // Asserted before the arguments are read, since they would be empty if the page had not been
  // opened. The id is handed over as text.
  ASSERT_TRUE(dynamic_cast<RecordingLightAppPage*>(nav_->topViewController()));
  EXPECT_EQ(RecordingLightAppPage::lastArguments,
            (platform::Dictionary{{"appid", "41"}, {"customTitle", "app41"}, {"urlstr", "http://apps.example.com/patrol"}}));
}

TEST_F(AppScreensTest, DownloadAddressGoesToTheOpenerOnlyWhenItIsAWebAddress) {
  // The scheme is compared without regard to case, so "HTTP" passes. Other schemes and an empty
  // address are not handed to the opener.
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {{"https://apps.example.com/get", true}, {"HTTP://apps.example.com/get", true},
               {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"", false}};
  std::int32_t id = 50;
  for (const Case& c : cases) {
    platform::Application::shared().resetForTesting();
    // Each case uses a new id, 51 to 55, so its download flag starts from the stored default and
    // not from the case before.
    stored(++id, 2, c.url);
    auto screen = openIntro(id);
    EXPECT_EQ(buttonTitle(*screen), "下载应用");
    screen->enterAppAction();
    // The app is marked as downloaded even when its address is refused, so the mark does not tell
    // whether anything was opened.
    EXPECT_EQ(downloadFlag(id), 1) << c.url;
    EXPECT_EQ(platform::Application::shared().openedURLs().size(), c.opened ? 1u : 0u) << c.url;
  }
}

TEST_F(AppScreensTest, OtherKindHasNoButtonTitleAndIsOnlyMarkedDownloaded) {
  // The address is a valid web address on purpose: for this kind nothing is opened all the same,
  // so the kind decides and not the address.
  stored(60, 3, "http://apps.example.com/x");
  auto screen = openIntro(60);
  EXPECT_EQ(buttonTitle(*screen), "");
  screen->enterAppAction();
  EXPECT_EQ(downloadFlag(60), 1);
  EXPECT_EQ(nav_->topViewController(), screen.get());
  EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
}

TEST_F(AppScreensTest, StripPlacesEveryPictureAndSkipsShortAddresses) {
  // One picture already stored, one too short to fetch, one empty (the
  // stored one's address a port of this test's own where nothing listens).
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get()));
  const std::string kept = nowhere + "/pics/a.png";
  stored(70, 1, "", {kept, "abcd", ""});
  // The file name is derived from the picture's address and the app id. The picture has to be
  // written there before the screen opens, so that it is found on disk.
  const std::string path = APPUtil::getAppSummaryPicWithURLStr(kept, "70");
  ui::Context tile(ui::Size(8, 8), 1);
  tile.setFillColor(ui::Color::rgb255(51, 102, 153));
  tile.fillRect(ui::Rect(0, 0, 8, 8));
  ASSERT_TRUE(tile.makeImage().writePng(path).isOk());
  auto screen = openIntro(70);
  ui::ScrollView* strip = screen->memberScroll();
  ASSERT_TRUE(strip);
  // Each picture takes 160 points and a gap of 10, with another 10 in front: they start at 10, 180
  // and 350, the last ends at 510, and the strip is 520 wide.
  EXPECT_EQ(strip->contentSize(), ui::Size(3 * 170 + 10, 284));
  ASSERT_EQ(strip->subviews().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    auto* place = dynamic_cast<ui::ImageView*>(strip->subviews()[i].get());
    ASSERT_TRUE(place);
    EXPECT_EQ(place->frame(), ui::Rect(i * 170.0 + 10, 0, 160, 284));
    // Pictures without a file keep their place and stay empty, so the positions of the others do
    // not depend on what could be loaded.
    EXPECT_EQ(!place->image().isNull(), i == 0) << i;
  }
  // A slash at the end of an address makes no difference to its key.
  EXPECT_EQ(APPIntroViewController::keyForURL("http://a.example/x/"), APPIntroViewController::keyForURL("http://a.example/x"));
}

TEST_F(AppScreensTest, MissingAppShowsAnEmptyRecord) {
  auto screen = openIntro(4040);
  // The record is the empty one with id 0, yet the screen still reports the id it was opened with.
  EXPECT_EQ(screen->appModel().appid, 0);
  EXPECT_EQ(screen->appid(), "4040");
  EXPECT_EQ(buttonTitle(*screen), "");
}

TEST_F(AppScreensTest, AppRowShowsNoBadgeAtZeroAndNinetyNinePlusRightOfTheName) {
  CustomMyCell cell("appCell");
  APPListModel a;
  a.appid = 80;
  a.appname = "考勤";
  a.unread = 0;
  cell.configCellWithDataModel(a);
  // The pointer is used again after the second configuring, so the cell has to reuse its badge
  // view; a cell that replaced it would leave this pointer dangling.
  ui::View* badge = cell.badgeHolder().viewWithTag(foundation::NewMsgNumberUtil::kBadgeTag);
  ASSERT_TRUE(badge);
  EXPECT_TRUE(badge->isHidden());
  EXPECT_EQ(cell.name().text(), "考勤");

  a.unread = 120;
  cell.configCellWithDataModel(a);
  EXPECT_FALSE(badge->isHidden());
  auto* label = dynamic_cast<ui::Label*>(badge->viewWithTag(foundation::NewMsgNumberUtil::kBadgeLabelTag));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "99+");
  const ui::Rect holder = cell.badgeHolder().frame();
  // The badge follows the width of the name, 10 points to its right, and is centred on the height
  // of the row.
  EXPECT_DOUBLE_EQ(holder.origin.x, cell.name().frame().maxX() + 10);
  EXPECT_DOUBLE_EQ(holder.origin.y + holder.size.height / 2, CustomMyCell::kRowHeight / 2);
}

TEST_F(AppScreensTest, PushCardStripeTurnsGreyOnceThePushIsRead) {
  // The app has to be stored first, because a push for an unknown app is refused.
  stored(90, 1);
  APPPushNotification push;
  push.appid = "90";
  push.title = "周报提醒";
  push.summary = "请在周五前提交";
  ASSERT_TRUE(APPPlatformDOA::getDatabase().saveAPPPushNotification(push));
  APPPushListTableViewCell cell("Cell");
  cell.configureCellWith(APPPlatformDOA::getDatabase().getAPPPushNotificationWithAppid("90").at(0));
  EXPECT_EQ(cell.lineBreak().backgroundColor(), std::optional<ui::Color>(ui::Color::redColor()));
  EXPECT_EQ(cell.title().text(), "周报提醒");
  EXPECT_EQ(cell.sender().text(), "");
  EXPECT_EQ(cell.card().frame().size, ui::Size(300, 120));

  APPPlatformDOA::getDatabase().updateReadFlagOfAPPNoti("90");
  // Read again from the store: the update changes the stored row, and the cell draws the flag of
  // the record it is given.
  cell.configureCellWith(APPPlatformDOA::getDatabase().getAPPPushNotificationWithAppid("90").at(0));
  EXPECT_EQ(cell.lineBreak().backgroundColor(), std::optional<ui::Color>(ui::Color::grey(39.0 / 255)));
}

TEST_F(AppScreensTest, AppListOpensTheIntroUntilTheAppWasEnteredThenItsPage) {
  stored(95, 1, "http://apps.example.com/95");
  auto list = std::make_shared<APPListViewController>();
  nav_->pushViewController(list, false);
  window_->layoutIfNeeded();
  // A new app of the list is hidden until the user shows it.
  ASSERT_EQ(list->appsAddList().size(), 1u);
  // Section 1 holds the hidden apps, and this one stays there after it was entered, so the same
  // index path serves for both taps.
  list->didSelectRow(*list->tableView(), {1, 0});
  // The push is animated, so the new screen is looked for after time has moved on.
  settleScreens();
  auto* intro = dynamic_cast<APPIntroViewController*>(nav_->topViewController());
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->appid(), "95");
  intro->enterAppAction();
  settleScreens();
  // This flag, set by entering, is what sends the second tap straight to the app's page.
  EXPECT_EQ(downloadFlag(95), 1);
  nav_->popToViewController(list.get(), false);
  settleScreens();
  list->didSelectRow(*list->tableView(), {1, 0});
  settleScreens();
  EXPECT_TRUE(dynamic_cast<RecordingLightAppPage*>(nav_->topViewController()));
}

}  // namespace
}  // namespace apps

namespace apps {
namespace {

TEST_F(AppScreensTest, LogoRuleTakesTheMailboxThenTheFileThenTheNamedPictureThenTheDefault) {
  const auto nameOf = [](const ui::Image& image) { return image.name(); };
  using foundation::StringUtil::getImageByResName;
  // The checks run from the weakest source to the strongest. Each step adds a better source and
  // leaves the earlier ones in place, so each result shows which one wins.
  APPListModel a = stored(120, 1);
  // A port of this test's own where nothing listens.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get()));
  // Nothing answers at this address and no file is stored for it yet, so the logo falls back to
  // the default.
  a.logopath = nowhere + "/logos/120.png";
  EXPECT_EQ(nameOf(CustomMyCell::getAppLogo(a)), nameOf(getImageByResName("app_default_icon_html5.png")));
  a.appicon = "red_delete.png";
  EXPECT_EQ(nameOf(CustomMyCell::getAppLogo(a)), nameOf(getImageByResName("red_delete.png")));
  ui::Context tile(ui::Size(7, 7), 1);
  tile.setFillColor(ui::Color::rgb255(51, 102, 153));
  tile.fillRect(ui::Rect(0, 0, 7, 7));
  // The path is built from the escaped address and the app id; a file saved under the unescaped
  // address could be missed by the lookup.
  ASSERT_TRUE(tile.makeImage().writePng(APPUtil::getAPPLogoPathWithURLStr(APPUtil::escapedURL(a.logopath), a.appid)).isOk());
  // The width of 7 pixels, chosen above, identifies the stored file.
  EXPECT_EQ(CustomMyCell::getAppLogo(a).pixelWidth(), 7);
  // The icon name is still set, yet the mailbox id decides before it is looked at.
  a.appid = kMailboxAppId;
  EXPECT_EQ(nameOf(CustomMyCell::getAppLogo(a)), nameOf(getImageByResName("email_icon.png")));
}

TEST_F(AppScreensTest, AppListSplitsByShowFlagAndItsButtonsMoveApps) {
  stored(130, 1);  // new apps come hidden
  APPListModel shown = stored(131, 1);
  // Changes the store before the list is made, so 131 goes to appsList and 130, still hidden, to
  // appsAddList.
  APPPlatformDOA::getDatabase().updateHasAddedOfAPPModel(131, kAppShown);
  auto list = std::make_shared<APPListViewController>();
  nav_->pushViewController(list, false);
  window_->layoutIfNeeded();
  ui::TableView& table = *list->tableView();
  ASSERT_EQ(list->appsList().size(), 1u);
  ASSERT_EQ(list->appsAddList().size(), 1u);
  // The header of section 1 takes up height as long as appsList has an app, and goes to 0 once
  // that list is empty, as checked below.
  EXPECT_EQ(list->heightForHeader(table, 1), 28);
  EXPECT_EQ(list->heightForHeader(table, 0), 0);

  // An index outside the list must change nothing.
  list->addAction(5);  // a row past the list
  EXPECT_EQ(list->appsList().size(), 1u);
  // Mind the direction: addAction moves an app from appsList to appsAddList, and deleteAction
  // moves one back.
  list->addAction(0);
  EXPECT_TRUE(list->appsList().empty());
  EXPECT_EQ(list->appsAddList().size(), 2u);
  EXPECT_EQ(list->heightForHeader(table, 1), 0);
  // 131 was put behind 130, so it is at index 1 here.
  list->deleteAction(1);
  ASSERT_EQ(list->appsList().size(), 1u);
  EXPECT_EQ(list->appsList()[0].appid, 131);
}

TEST_F(AppScreensTest, EnteredOutsideAppGoesToTheOpenerAndTheListStays) {
  stored(140, 2, "https://apps.example.com/get");
  stored(141, 2, "javascript:alert(1)");
  // Marks both apps as entered before; otherwise the taps would open their intro screens.
  for (std::int32_t id : {140, 141}) APPPlatformDOA::getDatabase().setAPPModelDownLoadFlag(id);
  auto list = std::make_shared<APPListViewController>();
  nav_->pushViewController(list, false);
  window_->layoutIfNeeded();
  ASSERT_EQ(list->appsAddList().size(), 2u);
  list->didSelectRow(*list->tableView(), {1, 0});
  list->didSelectRow(*list->tableView(), {1, 1});
  settleScreens();
  EXPECT_EQ(nav_->topViewController(), list.get());
  const auto opened = platform::Application::shared().openedURLs();
  // Both rows were tapped, but the second address has no web scheme and is dropped, so one opening
  // is left.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].url, "https://apps.example.com/get");
}

TEST_F(AppScreensTest, AddAppRowPutsTheAppOnTheGridOnce) {
  auto model = std::make_shared<APPListModel>(stored(150, 1));
  // The record from stored() does not carry the hidden flag that the insert gave the row, so it is
  // set here to match.
  model->appShowFlag = kAppHidden;
  VESKAddAppCell cell;
  cell.setModel(model);
  EXPECT_FALSE(cell.addAppBtn().isSelected());
  cell.addApp();
  EXPECT_TRUE(cell.addAppBtn().isSelected());
  // The cell shares the model with its caller, so the change shows through this pointer as well as
  // in the store.
  EXPECT_EQ(model->appShowFlag, kAppShown);
  EXPECT_EQ(APPPlatformDOA::getDatabase().getAPPModelByAppid(150).appShowFlag, kAppShown);
  // Already on the grid: the button takes nothing back.
  APPPlatformDOA::getDatabase().updateHasAddedOfAPPModel(150, kAppHidden);
  cell.addApp();
  EXPECT_EQ(APPPlatformDOA::getDatabase().getAPPModelByAppid(150).appShowFlag, kAppHidden);
}

}  // namespace
}  // namespace apps

namespace apps {
namespace {

TEST_F(AppScreensTest, BackButtonWidensOnlyForAnUnreadCount) {
  // Uses the 14-point bold font that the expected widths are based on.
  const auto width = [](const std::string& text) {
    return ui::textMeasurer()->singleLineSize(text, ui::Font::boldSystemFont(14)).width;
  };
  // An empty title falls back to the standard word for "back".
  auto button = APPBackButtonUtil::initBackButton("");
  EXPECT_EQ(button->titleForState(ui::kControlStateNormal).value_or(""), "返回");
  // A title longer than the button leaves the frame at its 50 points.
  APPBackButtonUtil::showNoReadNum(*button, "很长很长的返回标题");
  EXPECT_EQ(button->frame(), ui::Rect(5, 7.5, 50, 30));
  addConv("2002", 0);
  // Three messages with different texts in one conversation make the unread count 3.
  for (int i = 0; i < 3; ++i) dao().addConvRecord({msg("2002", 2002, "b" + std::to_string(i), "100")});
  APPBackButtonUtil::showNoReadNum(*button);
  EXPECT_EQ(button->titleForState(ui::kControlStateNormal).value_or(""), "返回(3)");
  // The button grows by exactly the width that the count adds to the plain title, and to the
  // right, since its origin stays where it was.
  EXPECT_DOUBLE_EQ(button->frame().width(), 50 + width("返回(3)") - width("返回"));
  EXPECT_EQ(button->frame().origin, ui::Point(5, 7.5));
}

}  // namespace
}  // namespace apps
