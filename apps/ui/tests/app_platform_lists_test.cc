// An app's push screen and the app reminder screens over a real per-user
// store, on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/app_platform_dao.h"
#include "apps/app_push.h"
#include "apps/ui/app_msg_screens.h"
#include "apps/ui/app_push_detail_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "settings/mail/vesk_web_view_controller_arc.h"
#include "store/row_models.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

namespace ui = platform::ui;

constexpr char kLightAppPageName[] = "APPListDetailViewController";

// Counts its openings and drops the arguments. Tests never hold an instance, because the
// registry's factory makes it; the result is therefore read from the class.
class RecordingPushPage : public ui::ViewController, public ui::OpenArgumentsReceiver {
 public:
  // Shared by all instances and not cleared by itself, so SetUp sets it to 0 before each test.
  static inline int opened = 0;
  platform::Status setOpenArguments(const platform::Dictionary&) override {
    ++opened;
    return platform::Status::ok();
  }
};

// Keeps the text the module factory was called with, so a test can compare it with the reminder's
// Ext.
class ModuleScreen : public ui::ViewController {
 public:
  explicit ModuleScreen(std::string ext) : ext(std::move(ext)) {}
  std::string ext;
};

// Each test gets its own window with a navigation controller over an empty root screen. Screens
// are pushed on that controller as in the app, and time moves only when a test advances it.
class AppPlatformListsTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // The registry is shared by the whole process, so TearDown has to take this name out again.
    platform::ClassRegistry::shared().registerClass<ui::ViewController>(
        kLightAppPageName, [] { return std::make_shared<RecordingPushPage>(); });
    RecordingPushPage::opened = 0;
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    // The window lets go of its screens first, while the registry and the store they use still
    // exist; the store's own TearDown runs last.
    window_->setRootViewController(nullptr);
    platform::ClassRegistry::shared().unregisterClass(kLightAppPageName);
    // Gives the name a null factory, so the module registered by the mail test does not carry over
    // to a later test. It runs after every test, also after those that never registered one.
    registerAppModule("MeetingModule", nullptr);
    ConvStoreTest::TearDown();
  }

  static APPPlatformDOA& db() { return APPPlatformDOA::getDatabase(); }
  // An app has to be stored before its screens are opened. apppage1 names the app's module and
  // stays empty unless a test needs one. A failed ASSERT here leaves only this helper: the failure
  // is reported, but the calling test runs on.
  static void storeApp(std::int32_t id, const std::string& apppage1 = "") {
    APPListModel a;
    a.appid = id;
    a.appname = "app" + std::to_string(id);
    a.apptype = 1;
    a.updatetype = kAppAdded;
    a.apppage1 = apppage1;
    ASSERT_TRUE(db().addOneAPPInfo(a));
  }
  // Stores one push per time, in the order given. The time doubles as the push's identity in the
  // tests, so times within one app should differ. The pushes start unread.
  static void addPushes(const std::string& appid, const std::vector<std::int32_t>& times, const std::string& url = "") {
    for (std::int32_t t : times) {
      APPPushNotification p;
      p.appid = appid;
      p.title = "push " + std::to_string(t);
      p.notitime = t;
      p.pushurl = url;
      ASSERT_TRUE(db().saveAPPPushNotification(p));
    }
  }
  // msglen is the length in bytes, not in characters: a Chinese character in UTF-8 text counts
  // three.
  static void addReminder(const std::string& appid, int id, int time, const std::string& text = "plain text") {
    ASSERT_TRUE(dao().saveBroadcastToDB(platform::Dictionary{{"sender_id", appid},
                                                            {"recver_id", "1001"},
                                                            {"msg_id", std::to_string(id)},
                                                            {"sendtime", std::to_string(time)},
                                                            {"msglen", static_cast<int>(text.size())},
                                                            {"asz_titile", "title " + std::to_string(id)},
                                                            {"asz_message", text},
                                                            {"broadcast_type", kAppReminderBroadcastType}}));
  }
  // Pushes without animation and lays out at once, so rows and their rectangles can be used as
  // soon as it returns. The screen comes back with its own type, which spares the caller a cast.
  template <typename T>
  std::shared_ptr<T> show(std::shared_ptr<T> screen) {
    nav_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    return screen;
  }
  // The app's id goes in before the push, because the screen loads its list while it is being
  // shown.
  std::shared_ptr<APPPushDetailViewController> pushScreen(const std::string& appid) {
    auto screen = std::make_shared<APPPushDetailViewController>();
    EXPECT_TRUE(screen->setOpenArguments({{"conv_id", appid}}).isOk());
    return show(screen);
  }
  // Announces a reminder but does not store it. The model carries just the app's id and the
  // message's id, so addReminder has to run first.
  static void postRemind(const std::string& appid, const std::string& msgId) {
    store::RemindModel m;
    m.fromSystem = appid;
    m.remindMsgId = msgId;
    platform::NotificationCenter::defaultCenter().post(
        new_remind_notification, platform::Value(),
        platform::Dictionary{{kNewRemindKey, platform::Value::object(std::make_shared<store::RemindModel>(m))}});
  }

  // The controller's root is a plain screen that stays after popToRootViewController, so it counts
  // in the stack: root, list and one opened screen make three.
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

// ---- pushes ----

TEST_F(AppPlatformListsTest, PushesShowTheNewestTenAndOnePullLoadsTheRestKeepingThePlace) {
  // offset is the number of older pushes not loaded yet: with 11 stored, the newest 10 show and 11
  // - 10 = 1 is left. With exactly 10 nothing is left, so a pull must not start a load.
  struct Case {
    int count;
    std::size_t shown;
    std::int32_t offset;
  } cases[] = {{0, 0, 0}, {10, 10, 0}, {11, 10, 1}};
  std::int32_t id = 300;
  for (const Case& c : cases) {
    // A new app id for each case keeps the pushes of the case before out of the counts.
    storeApp(++id);
    std::vector<std::int32_t> times;
    for (int i = 0; i < c.count; ++i) times.push_back(1000 + 1000 * i);
    addPushes(std::to_string(id), times);
    auto screen = pushScreen(std::to_string(id));
    EXPECT_EQ(screen->appPushArr().size(), c.shown) << c.count;
    EXPECT_EQ(screen->offset(), c.offset) << c.count;
    if (c.count > 0) {
      EXPECT_EQ(screen->appPushArr().back().notitime, times.back());
    }

    ui::TableView& table = *screen->tableView();
    // Taken before the pull, because the kept place is worked out from how much the content grows.
    const double before = table.contentSize().height;
    // Dragging 60 points past the top is the pull. Loading starts only while older pushes remain,
    // and they arrive after kLoadDelay, so isLoading is read before the clock moves.
    table.setContentOffset({0, -60});
    EXPECT_EQ(screen->isLoading(), c.offset != 0) << c.count;
    platform::VirtualTime::advance(APPPushDetailViewController::kLoadDelay);
    EXPECT_EQ(screen->appPushArr().size(), static_cast<std::size_t>(c.count)) << c.count;
    EXPECT_FALSE(screen->isLoading());
    if (c.offset != 0) {
      EXPECT_EQ(screen->appPushArr().front().notitime, times.front());
      // The list moves down by the height that was added on top, less 20 points. If the content
      // grew from 900 to 990, the offset would be 70 and the rows seen before would stay in view.
      EXPECT_DOUBLE_EQ(table.contentOffset().y, table.contentSize().height - before - 20);
    }
    // Everything is on screen: a second pull loads nothing.
    EXPECT_EQ(screen->offset(), 0) << c.count;
    table.setContentOffset({0, -60});
    EXPECT_FALSE(screen->isLoading()) << c.count;
    nav_->popToRootViewController(false);
  }
}

TEST_F(AppPlatformListsTest, TimeHeaderOnlyAfterMoreThan180Seconds) {
  storeApp(320);
  // 1300 is stored after 1361 on purpose of order: the screen must show the pushes by time, not by
  // insertion.
  addPushes("320", {1000, 1180, 1361, 1300});
  auto screen = pushScreen("320");
  // The gap counts from the last push that got a header, not from its neighbour. 1180 - 1000 = 180
  // is not more than 180; 1300 - 1000 = 300 is, though 1180 lies only 120 before it; 1361 - 1300 =
  // 61 is not.
  std::vector<bool> headers;
  for (const auto& p : screen->appPushArr()) headers.push_back(p.needDisplayTime);
  // Store order is by time: 1000, 1180, 1300, 1361.
  EXPECT_EQ(headers, (std::vector<bool>{true, false, true, false}));
  // Section 0 is the loading row, so the push at index i sits in section i + 1. Section 3 is the
  // push of 1300, which has a header; section 2 is that of 1180, whose header height is 0.
  EXPECT_EQ(screen->heightForHeader(*screen->tableView(), 3), APPPushDetailViewController::kHeaderHeight);
  EXPECT_EQ(screen->heightForHeader(*screen->tableView(), 2), 0);
  nav_->popToRootViewController(false);

  // One second over the gap is enough.
  storeApp(321);
  addPushes("321", {2000, 2181});
  auto next = pushScreen("321");
  ASSERT_EQ(next->appPushArr().size(), 2u);
  EXPECT_TRUE(next->appPushArr()[1].needDisplayTime);
}

TEST_F(AppPlatformListsTest, BackTitleCountsTheUnreadMessagesElsewhere) {
  storeApp(330);
  addPushes("330", {1, 2, 3, 4, 5});
  addConv("2002", 0);
  for (int i = 0; i < 5; ++i) dao().addConvRecord({msg("2002", 2002, "m" + std::to_string(i), "100")});
  // A missing button reads as "?", which a failure shows apart from a button with an empty title.
  auto title = [](APPPushDetailViewController& screen) {
    return screen.backButton() ? screen.backButton()->titleForState(ui::kControlStateNormal).value_or("") : "?";
  };
  const std::string back = foundation::StringUtil::getLocalizableString("back");
  // The app's own five unread pushes take nothing off the five messages.
  auto screen = pushScreen("330");
  EXPECT_EQ(title(*screen), back + "(5)");
  // The ids go on at m5 and m6, so these are two further messages and the total becomes 5 + 2 = 7.
  for (int i = 5; i < 7; ++i) dao().addConvRecord({msg("2002", 2002, "m" + std::to_string(i), "100")});
  // Works the title out again on the spot; the test does not wait for a notification to do it.
  screen->setLeftBtn();
  EXPECT_EQ(title(*screen), back + "(7)");
}

TEST_F(AppPlatformListsTest, PushWithoutAddressIsOnlyMarkedRead) {
  storeApp(340);
  addPushes("340", {100});
  addPushes("340", {200}, "http://apps.example.com/p");
  auto screen = pushScreen("340");
  // Section 1 is the push of time 100, stored without an address. The tap takes the unread count
  // from 2 to 1 and leaves this screen on top.
  screen->didSelectRow(*screen->tableView(), {1, 0});
  platform::VirtualTime::advance(1);
  EXPECT_EQ(nav_->topViewController(), screen.get());
  EXPECT_EQ(db().getAllNewPushNotiCountWithAppid("340"), 1);
  screen->didSelectRow(*screen->tableView(), {2, 0});
  platform::VirtualTime::advance(1);
  // Counts both taps together, so 1 also shows that the first tap opened no page.
  EXPECT_EQ(RecordingPushPage::opened, 1);
  EXPECT_EQ(db().getAllNewPushNotiCountWithAppid("340"), 0);
}

TEST_F(AppPlatformListsTest, LongPressDeletesThePressedPushOnly) {
  storeApp(350);
  addPushes("350", {100, 5000});
  auto screen = pushScreen("350");
  ui::TableView& table = *screen->tableView();
  screen->prepareToShowCopyMenu({10, 5});  // the loading row: no menu
  // No push is pressed at this point, so the call must leave both stored pushes alone.
  screen->deletePush();
  EXPECT_EQ(db().getMsgCountByAppId("350"), 2);
  const ui::Rect second = table.rectForRow({2, 0});
  // The point is in the table's own coordinates; the middle of the row's rectangle hits the second
  // push wherever a time header moves it.
  screen->prepareToShowCopyMenu({20, second.midY()});
  platform::VirtualTime::advance(0.1);
  EXPECT_TRUE(screen->performAction("delete"));
  ASSERT_EQ(screen->appPushArr().size(), 1u);
  EXPECT_EQ(screen->appPushArr()[0].notitime, 100);
  EXPECT_EQ(db().getMsgCountByAppId("350"), 1);
}

TEST_F(AppPlatformListsTest, DeleteTakesThePressedPushEvenAfterTheListMoved) {
  storeApp(351);
  std::vector<std::int32_t> times;
  // Times 1000 to 12000. The newest ten, 3000 to 12000, are on screen, and the pressed push is
  // 12000 in section 10.
  for (int i = 0; i < 12; ++i) times.push_back(1000 + 1000 * i);
  addPushes("351", times);
  auto screen = pushScreen("351");
  ui::TableView& table = *screen->tableView();
  // The newest push, shown at the bottom.
  const std::size_t section = screen->appPushArr().size();
  const std::int32_t pressed = screen->appPushArr().back().notitime;
  screen->prepareToShowCopyMenu({20, table.rectForRow({section, 0}).midY()});
  platform::VirtualTime::advance(0.1);
  // A new push while the menu shows: the newest ten move by one.
  addPushes("351", {50000});
  // Reloads by hand. The screen now holds 4000 to 12000 and 50000, so section 10 has become the
  // push of 50000. A delete that went by position would take the wrong one.
  screen->getAppNotiList();
  ASSERT_NE(screen->appPushArr()[section - 1].notitime, pressed);
  EXPECT_TRUE(screen->performAction("delete"));
  std::vector<std::int32_t> left;
  // Asks for up to 20, more than the 13 stored, so the whole remainder is read: 13 - 1 = 12.
  for (const auto& p : db().getAPPPushNotificationWithAppid("351", 20, 0)) left.push_back(p.notitime);
  EXPECT_EQ(left.size(), 12u);
  EXPECT_EQ(std::count(left.begin(), left.end(), pressed), 0);
}

// ---- reminders ----

TEST_F(AppPlatformListsTest, RemindersPageByTenUntilAShortOrEmptyPage) {
  // A full page does not tell whether more follows. With 10 reminders the end is known only after
  // a pull that brings nothing; with 25 the third page has just 5, which ends it at once.
  struct Case {
    int count;
    std::vector<std::size_t> sizes;  // after the first page and each pull
  } cases[] = {{10, {10, 10}}, {25, {10, 20, 25}}};
  std::int32_t id = 400;
  for (const Case& c : cases) {
    storeApp(++id);
    // Message ids start at the app's id times 100, 40100 and 40200, so the two cases share none.
    for (int i = 0; i < c.count; ++i) addReminder(std::to_string(id), id * 100 + i, 1000 + i);
    APPListModel app = db().getAPPModelByAppid(id);
    auto screen = show(std::make_shared<VESKNotiDetailViewController>(app));
    // The newest reminder comes first: 1009 of 10 reminders, 1024 of 25.
    EXPECT_EQ(screen->broadcastArr().front().appMsgTime, 1000 + c.count - 1);
    for (std::size_t step = 0; step < c.sizes.size(); ++step) {
      // Step 0 checks the page loaded by opening the screen; each later step is one pull.
      if (step > 0) screen->loadMoreData();
      platform::VirtualTime::advance(0.1);
      EXPECT_EQ(screen->broadcastArr().size(), c.sizes[step]) << c.count << " step " << step;
      EXPECT_EQ(screen->noMoreData(), step + 1 == c.sizes.size() && step > 0) << c.count << " step " << step;
    }
    nav_->popToRootViewController(false);
  }
}

TEST_F(AppPlatformListsTest, NonJsonCardIsItsTitleAbove170AndJsonGivesItsTextAndExt) {
  // The second message holds half of a surrogate pair, written as an escape that the raw string
  // passes on unchanged. The card must still be read as JSON, and its Ext object must come out as
  // compact JSON text.
  const auto cards = getAppModelWithArr(
      {platform::Dictionary{{"msg_id", "1"}, {"sendtime", "5"}, {"asz_titile", "周会"}, {"asz_message", "not json"}},
       platform::Dictionary{{"msg_id", "2"},
                            {"sendtime", "6"},
                            {"asz_titile", "周会"},
                            {"asz_message", R"({"MsgContent":"请 \ud83d 确认","Ext":{"meetingId":7}})"}}});
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_FALSE(cards[0].veskAppMsgModel);
  ASSERT_TRUE(cards[1].veskAppMsgModel);
  EXPECT_EQ(cards[1].veskAppMsgModel->extendMsg, R"({"meetingId":7})");
  const double plain = VESKNotiDetailViewController::cardHeight(cards[0]);
  EXPECT_GT(plain, VESKNotiDetailViewController::kCardBaseHeight);
  // The plain text is not measured: the card is 170 and its title's height
  // (system 21, kern 1, the screen width less 50).
  ui::TextAttributes kerned;
  kerned.kern = 1;
  ui::TextLayoutOptions within;
  within.maxWidth = ui::Screen::bounds().width() - 50;
  const double title = ui::textMeasurer()->measure(ui::AttributedString("周会", kerned), ui::Font::systemFont(21), within).height;
  EXPECT_GT(title, 0);
  EXPECT_DOUBLE_EQ(plain, VESKNotiDetailViewController::kCardBaseHeight + title);
  // With an empty title nothing is added, so the height is exactly the base.
  AppMsgModel noTitle = cards[0];
  noTitle.appMsgTitle.clear();
  EXPECT_EQ(VESKNotiDetailViewController::cardHeight(noTitle), VESKNotiDetailViewController::kCardBaseHeight);
  EXPECT_GT(VESKNotiDetailViewController::cardHeight(cards[1]), plain);

  VESKNotificationCell cell;
  cell.setAppMsgModel(cards[0]);
  EXPECT_EQ(cell.messageLabel().text(), "");
  EXPECT_EQ(cell.titleLabel().text(), "周会");
}

TEST_F(AppPlatformListsTest, CardMenuGreysTheCardAndDeletesItsRowByTag) {
  storeApp(504);
  addReminder("504", 20, 100);
  addReminder("504", 21, 200);
  auto detail = show(std::make_shared<VESKNotiDetailViewController>(db().getAPPModelByAppid(504)));
  detail->tableView()->layoutIfNeeded();
  // The newest reminder is on top, so row 1 is the older one, id 20. Deleting it must leave 21.
  // The layout above gives the row a cell to fetch.
  auto* cell = dynamic_cast<VESKNotificationCell*>(detail->tableView()->cellForRow({0, 1}));
  ASSERT_TRUE(cell);
  cell->longPress();
  EXPECT_TRUE(ui::EditMenu::sharedMenuController().isMenuVisible());
  ASSERT_TRUE(cell->grayView());
  EXPECT_EQ(cell->whiteView().backgroundColor(), std::optional<ui::Color>(ui::Color::grey(0.87)));
  cell->removeGrayView();
  EXPECT_FALSE(cell->grayView());
  EXPECT_EQ(cell->whiteView().backgroundColor(), std::optional<ui::Color>(ui::Color::whiteColor()));
  // Called on the cell directly, after the grey view is gone. The list is read again only after
  // kReloadDelay, so the clock moves before the check.
  cell->deleteAction();
  platform::VirtualTime::advance(VESKNotiDetailViewController::kReloadDelay);
  ASSERT_EQ(detail->broadcastArr().size(), 1u);
  EXPECT_EQ(detail->broadcastArr()[0].msgID, "21");
}

TEST_F(AppPlatformListsTest, NewReminderInsertsOrReplacesAndLastDeletionRemovesTheRow) {
  storeApp(501);
  storeApp(502);
  addReminder("501", 1, 100);
  auto list = show(std::make_shared<VESKAppMsgListViewController>());
  // 502 is stored too but has no reminder yet, so only 501 has a row.
  ASSERT_EQ(list->itemArray().size(), 1u);
  addReminder("502", 2, 200);
  postRemind("502", "2");
  ASSERT_EQ(list->itemArray().size(), 2u);
  EXPECT_EQ(list->itemArray()[0]->conv_id, "502");
  // Both unread; the newer reminder of 501 puts it first again.
  addReminder("501", 3, 300);
  postRemind("501", "3");
  ASSERT_EQ(list->itemArray().size(), 2u);
  EXPECT_EQ(list->itemArray()[0]->conv_id, "501");

  auto detail = show(std::make_shared<VESKNotiDetailViewController>(db().getAPPModelByAppid(502)));
  ASSERT_EQ(detail->broadcastArr().size(), 1u);
  // The list lies under the detail screen in the stack, yet has to drop the row of 502 once its
  // only reminder is gone.
  detail->deleteWithIndex(0);
  platform::VirtualTime::advance(VESKNotiDetailViewController::kReloadDelay);
  EXPECT_TRUE(detail->broadcastArr().empty());
  ASSERT_EQ(list->itemArray().size(), 1u);
  EXPECT_EQ(list->itemArray()[0]->conv_id, "501");
}

TEST_F(AppPlatformListsTest, MailRowOpensTheWebMailAndASecondTapDoesNothing) {
  addReminder(std::to_string(kMailboxAppId), 9, 100);
  storeApp(503, "MeetingModule");
  addReminder("503", 10, 50, R"({"MsgContent":"会议","Ext":"m-7"})");
  auto list = show(std::make_shared<VESKAppMsgListViewController>());
  ASSERT_EQ(list->itemArray().size(), 2u);
  // The mail row is found by its id, so the test does not depend on the order of the two rows.
  const std::size_t mail = list->itemArray()[0]->conv_id == "10000" ? 0 : 1;
  list->didSelectRow(*list->tableView(), {0, mail});
  // Comes before the clock moves, while the first opening is still under way. If it also opened
  // its screen, the stack would hold four instead of three.
  list->didSelectRow(*list->tableView(), {0, 1 - mail});
  platform::VirtualTime::advance(1);
  EXPECT_EQ(nav_->viewControllers().size(), 3u);
  EXPECT_TRUE(dynamic_cast<settings::VESKWebViewControllerArc*>(nav_->topViewController()));
  nav_->popViewController(false);

  // The module opens only once its name is registered; it gets the Ext.
  list->didSelectRow(*list->tableView(), {0, 1 - mail});
  platform::VirtualTime::advance(1);
  auto* detail = dynamic_cast<VESKNotiDetailViewController*>(nav_->topViewController());
  ASSERT_TRUE(detail);
  // A cell filled by hand takes the place of the one on screen; viewDetail gets what it needs from
  // the cell's model.
  VESKNotificationCell cell;
  cell.setAppMsgModel(detail->broadcastArr().at(0));
  detail->viewDetail(cell);
  EXPECT_EQ(nav_->topViewController(), detail);
  registerAppModule("MeetingModule", [](const std::string& ext) { return std::make_shared<ModuleScreen>(ext); });
  detail->viewDetail(cell);
  platform::VirtualTime::advance(1);
  auto* module = dynamic_cast<ModuleScreen*>(nav_->topViewController());
  ASSERT_TRUE(module);
  // Ext was a JSON string here, so it arrives without its quotes; an object arrives as JSON text.
  EXPECT_EQ(module->ext, "m-7");
}

}  // namespace
}  // namespace apps
