// The store-task screens in a window against the peer's store-task model
// over loopback, on the test clock: the two menus (their layout at two
// widths, the refresh flag, one enter and one leave), the road of one
// report (form, receipts list, receipt, the clerk's answered tab), the
// lists' paging, the failures each screen shows, the form's checks, the
// replies' rows and footers, and the two day pop-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/alert.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/storetasks/clerk/feedback_form.h"
#include "subapps/business/storetasks/clerk/feedback_screens.h"
#include "subapps/business/storetasks/clerk/store_menu.h"
#include "subapps/business/storetasks/install.h"
#include "subapps/business/storetasks/manager/business_menu.h"
#include "subapps/business/storetasks/manager/receipt_screens.h"
#include "subapps/business/storetasks/popups/fx_date_picker.h"
#include "subapps/business/storetasks/store_task_screens.h"
#include "subapps/business/storetasks/tests/store_tasks_peer.h"
#include "testpeer/peer_net.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;
using Mode = testpeer::PeerStoreApi::Mode;

// Each test shows a screen on a fresh navigation stack, acts through driver_ or the screen's own
// handlers, and lets the test clock run until the peer's answers have changed what is shown.
class StoreTaskScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installStoreTasks();
    // The shared instance outlives a single test, so a flag raised by an earlier one would still
    // be set here.
    BusinessPortalDelegate::shareInstance().setRefresh(0);
  }
  void TearDown() override {
    // Taken down from the top: the presented stack, its last reference, then the window's root.
    // The final settle runs what this leaves pending while the peer still exists.
    if (root_->presentedViewController()) root_->dismissViewController(false);
    nav_.reset();
    window_->setRootViewController(nullptr);
    driver_.settle();
  }

  // The screen as the first of a stack presented over the window's root,
  // so an expired login's dismissal shows.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    // Each call replaces nav_, so a stack shown earlier has to be dismissed first; root_ presents
    // one controller at a time.
    nav_ = std::make_shared<ui::NavigationController>(screen);
    root_->presentViewController(nav_, false);
    driver_.waitForAnimations();
    return screen;
  }
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    // Goes onto the stack of the latest show(), which therefore has to come first.
    nav_->pushViewController(screen, false);
    driver_.waitForAnimations();
    return screen;
  }
  bool shows(const std::string& text) const { return driver_.findByText(text) != nullptr; }
  // Seconds here are test time, not real waiting. False means the time ran out, so callers assert
  // on it.
  bool until(const std::function<bool()>& done, double seconds = 30) {
    return platform::VirtualTime::runUntil(done, seconds);
  }
  std::size_t sentTo(const std::string& op) const { return peer_.sent(op).size(); }
  static Dictionary rowOf(const platform::Array& rows, std::size_t i) { return rows.at(i).dictionary(); }

  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  // Declared before window_, whose initializer reads the screen bounds that depend on this
  // profile.
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  testing::StoreTasksPeer peer_;
  ui::UIDriver driver_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  // Stays null until show() fills it.
  std::shared_ptr<ui::NavigationController> nav_;
};

// ---- Menus ----

TEST_F(StoreTaskScreensTest, MenusLayOutByTheScreenWidth) {
  for (double width : {375.0, 414.0}) {
    SCOPED_TRACE(width);
    platform::ScopedDeviceProfile profile(width == 375 ? platform::DeviceProfile::golden()
                                                       : platform::DeviceProfile::iPhone6Plus());
    // The fixture's window took its size from the earlier profile, so it is rebuilt once the new
    // one is in force.
    window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
    // Sizes are drawn for a width of 375 and scaled: at 414 the factor is 1.104, so a 55 point row
    // becomes 60.72 and the title's 49 becomes 54.096.
    const double k = width / 375;
    auto store = show(std::make_shared<KTWStoreMainViewController>());
    auto* cell = dynamic_cast<ModuleMenuCell*>(store->storeMainTableView().cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->frame().height(), 55 * k);
    EXPECT_DOUBLE_EQ(cell->headerImageView().frame().x(), 20 * k);
    EXPECT_DOUBLE_EQ(cell->headerImageView().frame().width(), 19 * k);
    EXPECT_DOUBLE_EQ(cell->headerImageView().frame().height(), 19 * k);
    EXPECT_DOUBLE_EQ(cell->titleLabel().frame().x(), 49 * k);
    // The cast drops the decimals; to_string on the double would put "375.000000" into the golden
    // file's name.
    const std::string size = std::to_string(static_cast<int>(width));
    auto golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*store->view()),
                                      "subapps/business/storetasks/tests/goldens/store-menu-" + size + ".txt");
    EXPECT_TRUE(golden.passed) << golden.message;
    // The root must be free again before the second menu can be presented on it.
    root_->dismissViewController(false);
    driver_.waitForAnimations();

    auto business = show(std::make_shared<KTWBusinessMainViewController>());
    golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*business->view()),
                                 "subapps/business/storetasks/tests/goldens/business-menu-" + size + ".txt");
    EXPECT_TRUE(golden.passed) << golden.message;
    root_->dismissViewController(false);
    driver_.waitForAnimations();
  }
}

TEST_F(StoreTaskScreensTest, BusinessRowsInOrderAndOnlyRowsSixAndEightRaiseTheRefreshFlag) {
  auto menu = show(std::make_shared<KTWBusinessMainViewController>());
  const char* titles[] = {"门店销售任务", "我的拆分记录", "我的缺货回执", "品类销售任务", "店长券管理", "价格变动通知",
                          "缺断货通知", "新品提报处理", "缺断货考核通知申诉", "缺断货考核通知审批", "集客数统计"};
  // Checked before the loop, which indexes both the titles and the menu's data by row.
  ASSERT_EQ(menu->businessMainDataArray().size(), 11u);
  for (std::size_t row = 0; row < 11; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(menu->businessMainDataArray()[row]["title"], Value(titles[row]));
    // Seven is a value of the test's own: a row that leaves the flag alone keeps 7, while one that
    // cleared it would show 0.
    BusinessPortalDelegate::shareInstance().setRefresh(7);
    menu->didSelectRow(menu->businessMainTableView(), {0, row});
    driver_.waitForAnimations();
    EXPECT_NE(nav_->topViewController(), menu.get());
    // Returns to the menu, so that the next row's check sees its own push and not the screen left
    // by this one.
    nav_->popViewController(false);
    driver_.waitForAnimations();
    // Rows count from 0, so the two that raise the flag are 缺断货通知 and 缺断货考核通知申诉.
    EXPECT_EQ(BusinessPortalDelegate::shareInstance().refresh(), row == 6 || row == 8 ? 1 : 7);
  }
  // The receipts screen can also be built from its name alone.
  EXPECT_TRUE(ui::makeScreen("VeskBusiness_FeedbackViewController"));
}

TEST_F(StoreTaskScreensTest, EachMenuRecordsOneEnterAndOneLeaveWhateverItOpens) {
  {
    auto store = show(std::make_shared<KTWStoreMainViewController>());
    // Each round covers the menu with another screen and uncovers it again. A menu that recorded
    // every appearance would report several enters.
    for (int i = 0; i < 5; ++i) {
      store->didSelectRow(store->storeMainTableView(), {0, static_cast<std::size_t>(i % 3)});
      driver_.waitForAnimations();
      nav_->popViewController(false);
      driver_.waitForAnimations();
    }
    root_->dismissViewController(false);
    driver_.waitForAnimations();
    // With the stack released and the block ending, the test holds no reference to the menu any
    // more.
    nav_.reset();
  }
  {
    auto business = show(std::make_shared<KTWBusinessMainViewController>());
    for (int i = 0; i < 5; ++i) {
      business->didSelectRow(business->businessMainTableView(), {0, 2});
      driver_.waitForAnimations();
      nav_->popViewController(false);
      driver_.waitForAnimations();
    }
    root_->dismissViewController(false);
    driver_.waitForAnimations();
    nav_.reset();
  }
  // Both menus' leaves are awaited as a sum, which two leaves from one module would also reach;
  // the loop below therefore checks each module separately.
  ASSERT_TRUE(until([&] { return peer_.tracked("118", "Leave") + peer_.tracked("119", "Leave") == 2; }));
  // Gives a surplus record two more seconds to reach the peer before counting.
  platform::VirtualTime::advance(2);
  for (const char* module : {"118", "119"}) {
    EXPECT_EQ(peer_.tracked(module, "Enter"), 1) << module;
    EXPECT_EQ(peer_.tracked(module, "Leave"), 1) << module;
  }
}

TEST_F(StoreTaskScreensTest, TheAddButtonOpensTheFormWithTheEmployeesName) {
  auto store = show(std::make_shared<KTWStoreMainViewController>());
  store->rightButtonClick();
  driver_.waitForAnimations();
  auto* form = dynamic_cast<VeskStore_AddStoreViewController*>(nav_->topViewController());
  ASSERT_NE(form, nullptr);
  // The name is already there when the form opens; nothing has been typed or looked up.
  EXPECT_EQ(form->userName(), "李明");
  EXPECT_TRUE(shows("李明"));
}

// ---- The road of one report ----

TEST_F(StoreTaskScreensTest, AReportGoesFromTheFormToItsReceiptAndBackToTheClerk) {
  // The menu lies at the bottom of the stack so that the form has a screen to pop back to after it
  // is submitted.
  show(std::make_shared<KTWStoreMainViewController>());
  auto form = push(std::make_shared<VeskStore_AddStoreViewController>());
  ASSERT_TRUE(driver_.tap(form->codeCell().textField()));
  ASSERT_TRUE(driver_.type("100235"));
  ASSERT_TRUE(driver_.tap(form->codeCell().searchButton()));
  // The lookup is answered over the network, so the goods' name is the sign that the form's other
  // rows are filled too.
  ASSERT_TRUE(until([&] { return shows("海尔冰箱BCD-216"); }));
  for (const char* shown : {"冰箱", "海尔", "断货"}) EXPECT_TRUE(shows(shown)) << shown;

  ASSERT_TRUE(driver_.tap(form->entryCell(6).dateButton()));
  // The pop-up hangs in the window and not in the form's view, so it is found there by its tag.
  auto* popup = dynamic_cast<VeskStore_DatePickerView*>(window_->viewWithTag(VeskStore_AddStoreViewController::kDatePopupTag));
  ASSERT_NE(popup, nullptr);
  // Counts from the pop-up's own starting day, because days before today cannot be picked.
  const double day = popup->datePicker().date() + 3 * 86400;
  popup->datePicker().pickDate(day);
  ASSERT_TRUE(driver_.tap(*popup->viewWithTag(XDS_DatePickerView::kConfirmTag)));
  const std::string date = platform::DateFormatter("yyyy-MM-dd").format(day);
  EXPECT_EQ(form->anticipatedDatesSoldOut(), date);
  // The goods shown, the table goes up with the keyboard; the return key
  // and a tap outside the fields end editing and bring it back.
  const double keyboard = ui::Keyboard::shared().height();
  // The keyboard's height was read beforehand. With goods shown the table moves up by that height
  // less 50 points, so a height of 216 would put it at -166.
  ASSERT_TRUE(driver_.tap(form->entryCell(7).textField()));
  driver_.waitForAnimations();
  EXPECT_EQ(form->addStoreTableView().frame().y(), 50 - keyboard);
  ASSERT_TRUE(driver_.type("3"));
  ASSERT_TRUE(driver_.pressReturn());
  driver_.waitForAnimations();
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(form->addStoreTableView().frame().y(), 0);
  ASSERT_TRUE(driver_.tap(form->entryCell(8).textField()));
  ASSERT_TRUE(driver_.type("5"));
  driver_.waitForAnimations();
  // A row's title is outside the text fields, so tapping it must end editing just as the return
  // key did.
  ASSERT_TRUE(driver_.tapText("离售完天数"));
  driver_.waitForAnimations();
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(form->addStoreTableView().frame().y(), 0);
  // Editing the second field must not disturb what was typed into the first.
  EXPECT_EQ(form->entryCell(7).textField().text(), "3");
  form->submitClick();
  ASSERT_TRUE(until([&] { return shows("提交成功"); }));
  ASSERT_EQ(peer_.tasks().inserts().size(), 1u);
  const Dictionary inserted = peer_.tasks().inserts()[0];
  const struct {
    const char* key;
    const char* value;
  } fields[] = {{"goodsCode", "100235"}, {"lackCategory", "C01"}, {"firstCategory", "D01"}, {"secondCategory", ""},
                {"brandCode", "B01"},    {"saleOutDate", "3"},    {"quantity", "5"}};
  for (const auto& f : fields) EXPECT_EQ(inserted.stringForKey(f.key), f.value) << f.key;
  // Compared apart from the table of fixed values, because the day is worked out while the test
  // runs.
  EXPECT_EQ(inserted.stringForKey("anticipatedDatesSoldOut"), date);
  // The form stays on top while the success notice is up and pops about a second later, which the
  // 1.1 seconds below allow for.
  EXPECT_EQ(nav_->topViewController(), form.get());
  platform::VirtualTime::advance(1.1);
  driver_.waitForAnimations();
  EXPECT_NE(nav_->topViewController(), form.get());
  // The peer gives the report its id, and the rest of the test follows the report by it through
  // the manager's and the clerk's screens.
  const std::string id = peer_.tasks().reports().back().stringForKey("id");

  // The manager: the report under 未回执, its receipt.
  auto receipts = push(std::make_shared<VeskBusiness_FeedbackViewController>());
  ASSERT_TRUE(until([&] { return !receipts->dataArray().empty(); }));
  // The newest report comes first, ahead of the one the peer starts with.
  ASSERT_EQ(rowOf(receipts->dataArray(), 0).stringForKey("id"), id);
  receipts->didSelectRow(*receipts->tableView(), {0, 0});
  driver_.waitForAnimations();
  auto* detail = dynamic_cast<VeskBusiness_FeedbackDetailViewController*>(nav_->topViewController());
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail->entry(), nullptr);
  // The table goes up with the keyboard; the return key ends editing
  // without a line break, and so does a tap outside the entry.
  ASSERT_TRUE(driver_.tap(*detail->entry()));
  driver_.waitForAnimations();
  // Here the table moves up by the keyboard's full height, without the 50 points the form keeps.
  EXPECT_EQ(detail->detailTable().frame().y(), -keyboard);
  ASSERT_TRUE(driver_.type("已安排补货"));
  ASSERT_TRUE(driver_.pressReturn());
  driver_.waitForAnimations();
  // Equal text proves that the return key added no line break to the reply.
  EXPECT_EQ(detail->entry()->text(), "已安排补货");
  EXPECT_FALSE(detail->entry()->isFirstResponder());
  EXPECT_EQ(detail->detailTable().frame().y(), 0);
  ASSERT_TRUE(driver_.tap(*detail->entry()));
  driver_.waitForAnimations();
  ASSERT_TRUE(detail->entry()->isFirstResponder()) << "a tap on the entry keeps it editing";
  ASSERT_TRUE(driver_.tapText("回执结果"));
  driver_.waitForAnimations();
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(detail->detailTable().frame().y(), 0);
  detail->submitClick();
  driver_.waitForAnimations();
  // Submitting asks first. Cancelling must send nothing and keep the text, so that the same reply
  // can be submitted again below.
  ASSERT_TRUE(driver_.pressDialogButton("取消"));
  driver_.waitForAnimations();
  // A request sent in spite of the cancel would have a second to reach the peer before the count.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(sentTo("feedBackRecordApp/insert"), 0u);
  EXPECT_EQ(detail->entry()->text(), "已安排补货");
  detail->submitClick();
  driver_.waitForAnimations();
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  ASSERT_TRUE(until([&] { return shows("回执提交成功"); }));
  for (const Value& row : receipts->dataArray()) {
    EXPECT_NE(row["id"], Value(id)) << "the row goes before the detail pops";
  }
  platform::VirtualTime::advance(1.1);
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->topViewController(), receipts.get());

  // The clerk: 已答复 shows it with its badge and reply.
  auto mine = push(std::make_shared<VeskStore_FeedbackViewController>());
  mine->readbtnClick(101);
  // Two rows: the answered report the peer starts with and the one just given a receipt.
  ASSERT_TRUE(until([&] { return mine->hasReturnArray().size() == 2; }));
  EXPECT_EQ(rowOf(mine->hasReturnArray(), 0).stringForKey("id"), id);
  mine->didSelectRow(*mine->tableView(), {0, 0});
  driver_.waitForAnimations();
  VeskStore_FeedbackDetailViewController* answered = dynamic_cast<VeskStore_FeedbackDetailViewController*>(nav_->topViewController());
  ASSERT_NE(answered, nullptr);
  EXPECT_NE(answered->badge(), nullptr);
  ASSERT_TRUE(until([&] { return answered->dataArray().size() == 1; }));
  // The reply has arrived in the data; settling lets the table show it before the text checks.
  driver_.settle();
  EXPECT_TRUE(shows("已安排补货"));
  EXPECT_TRUE(shows("查看更多回复"));
  // Covers every call of the whole road, the clerk's and the manager's.
  EXPECT_TRUE(peer_.tasks().violations().empty());
}

// ---- Paging ----

TEST_F(StoreTaskScreensTest, TheClerksPagesGoToTheTabTheyWereAskedForOneAtATime) {
  // With the unanswered report the peer already has this makes 26, so the pages hold 20 and 6.
  for (int i = 0; i < 25; ++i) peer_.tasks().addReport(Dictionary{{"goodsCode", Value("100871")}});
  auto list = show(std::make_shared<VeskStore_FeedbackViewController>());
  ASSERT_TRUE(until([&] { return list->dHasReturnArray().size() == 20; }));
  auto first = peer_.sent("feedBackApp/findFeedBacks").at(0);
  EXPECT_EQ(first.stringForKey("currentItemNo"), "0");
  EXPECT_EQ(first.stringForKey("loadCount"), "20");
  EXPECT_EQ(first.stringForKey("hasReturn"), "0");

  // Two pull-ups: one request; then a switch before its page came.
  list->repeatRequest();
  // While the first pull-up waits for its page the second must send nothing, or the same rows
  // would be fetched twice.
  list->repeatRequest();
  // The tab changes while a page of the other one is under way. That page must still land in the
  // tab it was asked for, giving 26 rows there and 1 here.
  list->readbtnClick(101);
  ASSERT_TRUE(until([&] { return list->dHasReturnArray().size() == 26 && list->hasReturnArray().size() == 1; }));
  auto sent = peer_.sent("feedBackApp/findFeedBacks");
  // The first page, one further page and the other tab's first page.
  ASSERT_EQ(sent.size(), 3u);
  // The two run side by side: the peer may read either first.
  if (sent[1].stringForKey("hasReturn") == "1") std::swap(sent[1], sent[2]);
  EXPECT_EQ(sent[1].stringForKey("hasReturn"), "0");
  EXPECT_EQ(sent[1].stringForKey("currentItemNo"), "20");
  EXPECT_EQ(sent[2].stringForKey("hasReturn"), "1");
  // Each tab counts its own rows: the new one starts from 0 although the other already holds 20.
  EXPECT_EQ(sent[2].stringForKey("currentItemNo"), "0");
  EXPECT_EQ(rowOf(list->hasReturnArray(), 0).stringForKey("hasReturn"), "1");
  EXPECT_EQ(list->tabButton(101).titleColorForState(ui::kControlStateNormal),
            VeskStore_Utilities::colorWithHexString("#028be6"));

  // A pull down reloads the tab from the start instead of adding to it.
  list->readbtnClick(100);
  ASSERT_TRUE(until([&] { return peer_.sent("feedBackApp/findFeedBacks").size() == 4; }));
  // The switch back sent the fourth request; its answer gets a second to arrive before the reload
  // is asked for.
  platform::VirtualTime::advance(1);
  list->findFeedBacksRequest();
  // One page of 20 is left, not that page on top of the rows held before.
  ASSERT_TRUE(until([&] { return list->dHasReturnArray().size() == 20; }));
  EXPECT_EQ(peer_.sent("feedBackApp/findFeedBacks").back().stringForKey("currentItemNo"), "0");
}

TEST_F(StoreTaskScreensTest, LoadMoreNeedsTheEndPulled52PointsAwayFromTheTop) {
  // With 1000 points of content in a 500 point view the end is reached at offset 500, so 551 is 51
  // past it and 552 is the first offset that counts.
  ui::ScrollView scroll(ui::Rect(0, 0, 320, 500));
  scroll.setContentSize({320, 1000});
  const struct {
    double offset;
    bool more;
  } cases[] = {{551, false}, {552, true}, {0, false}};
  for (const auto& c : cases) {
    scroll.setContentOffset({0, c.offset});
    EXPECT_EQ(pulledPastEnd(scroll), c.more) << c.offset;
  }
  scroll.setContentSize({320, 100});  // shorter than the view less 52
  scroll.setContentOffset({0, 1});
  // For content this short the bound lies at 100 + 52 - 500 = -348, so a pull of a single point is
  // enough.
  EXPECT_TRUE(pulledPastEnd(scroll));
}

TEST_F(StoreTaskScreensTest, ReceiptsReplaceFromTheStartAndAppendOnLoadMoreAlsoForASearch) {
  for (int i = 0; i < 25; ++i) peer_.tasks().addReport(Dictionary{{"goodsCode", Value("100871")}});
  auto list = show(std::make_shared<VeskBusiness_FeedbackViewController>());
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 20; }));
  list->loadMore();
  // The second call comes while the first is still unanswered and must not send; the peer sees two
  // requests in all, counting the opening one.
  list->loadMore();
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 26; }));
  auto sent = peer_.sent("feedBackApp/findListByReciever");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].stringForKey("currentItemNo"), "20");

  list->readbtnClick(101);
  EXPECT_EQ(list->isReturn(), "已回执");
  // This screen keeps one array for both tabs, so the 26 rows must be replaced by the other tab's
  // single row, not added to.
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 1; }));
  EXPECT_EQ(peer_.sent("feedBackApp/findListByReciever").back().stringForKey("currentItemNo"), "0");
  EXPECT_EQ(peer_.sent("feedBackApp/findListByReciever").back().stringForKey("hasReturn"), "1");

  list->openSearch();
  ASSERT_NE(list->searchView(), nullptr);
  // Field 202 is the goods code, as the goodsCode of the request below shows; the other fields
  // stay as the search view opens.
  list->searchView()->field(202).setText("100871");
  list->searchView()->getData();
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 20; }));
  EXPECT_TRUE(list->isSearching());
  auto search = peer_.sent("feedBackApp/findListByReciever").back();
  // A search goes to the same operation as the plain list; this code is what tells them apart.
  EXPECT_EQ(search.stringForKey("jkId"), "storefeedback101");
  EXPECT_EQ(search.stringForKey("mkId"), "1001");
  EXPECT_EQ(search.stringForKey("goodsCode"), "100871");
  // The search asks for unanswered reports although the tab for answered ones was chosen just
  // before.
  EXPECT_EQ(search.stringForKey("hasReturn"), "0");
  EXPECT_EQ(search.stringForKey("startTime"), "");
  list->loadMore();
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 26; }));
  // The further page must repeat the search's request; with the plain list's code it would mix
  // other goods into the result.
  EXPECT_EQ(peer_.sent("feedBackApp/findListByReciever").back().stringForKey("jkId"), "storefeedback101");
  list->readbtnClick(100);
  // Choosing a tab ends the search, so later pages belong to the plain list again.
  EXPECT_FALSE(list->isSearching());
  EXPECT_TRUE(peer_.tasks().violations().empty());
}

// ---- Failures ----

TEST_F(StoreTaskScreensTest, EveryScreenShowsWhyNothingCame) {
  // The port stays reserved as long as this object lives, so connections to it are refused
  // throughout the loops.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  const std::string refused = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get()));
  const std::string served = "http://127.0.0.1:" + std::to_string(peer_.port());
  // Each case names its failure, how to bring it about, the notice expected and about how many
  // seconds it may take.
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* notice;
    double after;
  } cases[] = {
      {"offline", [] { platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::NotReachable); },
       kNetworkUnavailable, 0.5},
      {"refused", [&] { peer_.pointAt(refused); }, kLoadFailed, 1},
      {"403", [&] { peer_.api().setStatus(403), peer_.api().setMode(Mode::Status); }, "服务器拒绝访问", 1},
      {"404", [&] { peer_.api().setStatus(404), peer_.api().setMode(Mode::Status); }, "错误的请求", 1},
      {"500", [&] { peer_.api().setStatus(500), peer_.api().setMode(Mode::Status); }, "服务器内部异常", 1},
      {"401", [&] { peer_.api().setStatus(401), peer_.api().setMode(Mode::Status); }, "服务器异常", 1},
      {"6001", [&] { peer_.tasks().setToken("other"); }, kLoginExpired, 0.5},
      {"stall", [&] { peer_.api().setMode(Mode::Stall); }, kTimedOut, 20.5},
  };
  const Dictionary report = peer_.tasks().reports().front();
  // Held as factories because each of the 24 pairs of screen and failure needs a screen that has
  // not yet sent anything.
  const std::vector<std::pair<const char*, std::function<std::shared_ptr<ui::ViewController>()>>> screens{
      {"list", [] { return std::make_shared<VeskStore_FeedbackViewController>(); }},
      {"detail",
       [&] {
         auto d = std::make_shared<VeskStore_FeedbackDetailViewController>();
         // The detail gets its report before it is shown, as it does when a list row opens it.
         d->setDetailInfo(report);
         return d;
       }},
      {"form", [] { return std::make_shared<VeskStore_AddStoreViewController>(); }},
  };
  for (const auto& [name, make] : screens) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.what);
      // The failure must be in place before show(), since the list and the detail send their
      // requests on appearing.
      c.arrange();
      peer_.api().clearRequests();
      auto screen = show(make());
      // The form sends nothing by itself; its request comes from the search button.
      if (auto* form = dynamic_cast<VeskStore_AddStoreViewController*>(screen.get())) form->searchButtonClick();
      // Applies to the stalled case alone. At 19.5 seconds the notice must be absent, and the wait
      // below then runs to 21, so the limit is held from both sides.
      if (c.after > 20) {
        platform::VirtualTime::advance(19.5);
        driver_.settle();
        EXPECT_FALSE(shows(c.notice)) << "not before 20 s";
      }
      EXPECT_TRUE(until([&] { return shows(c.notice); }, c.after > 20 ? 1.5 : c.after + 1));
      // Without a network the screen must answer by itself, before any request leaves.
      if (std::string(c.what) == "offline") EXPECT_TRUE(peer_.api().requests().empty());
      // An expired login shows its notice while the screen is still up, then the stack is
      // dismissed without the test's help. After the other failures the test has to dismiss it.
      if (std::string(c.what) == "6001") {
        EXPECT_NE(root_->presentedViewController(), nullptr);
        platform::VirtualTime::advance(1);
        driver_.waitForAnimations();
        EXPECT_EQ(root_->presentedViewController(), nullptr) << "dismissed a second later";
      } else {
        root_->dismissViewController(false);
        driver_.waitForAnimations();
      }
      // Undoes every kind of failure, whichever was arranged, so the next case starts from a
      // working network and peer.
      platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWiFi);
      peer_.pointAt(served);
      peer_.api().setMode(Mode::Normal);
      peer_.tasks().setToken(peer_.tasks().token() == "other" ? "vesk7a21c9" : peer_.tasks().token());
      // Lets this case's notice disappear; otherwise the next case could pass on a notice left
      // over from this one.
      platform::VirtualTime::advance(2);
    }
  }
}

TEST_F(StoreTaskScreensTest, APushStopsTheListsRequestWithoutACallback) {
  // A stalled peer keeps the list's request open, so there is something to stop when another
  // screen covers it.
  peer_.api().setMode(Mode::Stall);
  auto list = show(std::make_shared<VeskStore_FeedbackViewController>());
  ASSERT_EQ(list->requestArray().size(), 1u);
  push(std::make_shared<ui::ViewController>());
  // Runs well past the 20 second limit, so a request still alive would have reported its timeout
  // by now.
  platform::VirtualTime::advance(30);
  driver_.settle();
  EXPECT_TRUE(list->requestArray().empty());
  EXPECT_FALSE(driver_.findByText(kTimedOut) || driver_.findAllByText(kTimedOut, true).size());
  // The tab's page may be asked for again.
  peer_.api().setMode(Mode::Normal);
  nav_->popViewController(false);
  driver_.waitForAnimations();
  // No callback came to say that the earlier request ended, so stopping it must also free the tab;
  // otherwise this call would be taken for a repeat and send nothing.
  list->repeatRequest();
  ASSERT_TRUE(until([&] { return list->dHasReturnArray().size() == 1; }));
}

// ---- The form ----

TEST_F(StoreTaskScreensTest, TheFormAsksForWhatIsMissingAndSendsWhatItShows) {
  // Stored before the form is made, because the form reads it when it opens.
  VeskStore_Utilities::setUserDefaultWithValue(Value("200410"), VeskStore_AddStoreViewController::kCodeDefault);
  auto form = show(std::make_shared<VeskStore_AddStoreViewController>());
  EXPECT_EQ(form->codeCell().textField().text(), "200410") << "pre-filled from the last visit";
  // The order is that of the form's checks: each step fills in one more value and must meet the
  // next message.
  const char* messages[] = {"请选择数量", "请选择预计售完日期", "请选择离售完天数", "请先搜索商品"};
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    if (step == 1) form->entryCell(8).textField().setText("5");
    if (step == 2) {
      form->addStoreViewControllerButtonClick();
      auto* popup = window_->viewWithTag(VeskStore_AddStoreViewController::kDatePopupTag);
      ASSERT_NE(popup, nullptr);
      // Confirming without turning the wheels takes the day the pop-up opened on, which is enough
      // to fill the field.
      ASSERT_TRUE(driver_.tap(*popup->viewWithTag(XDS_DatePickerView::kConfirmTag)));
    }
    if (step == 3) form->entryCell(7).textField().setText("2");
    form->submitClick();
    driver_.settle();
    // At the last step everything is filled in, yet a pre-filled code alone is not enough: the
    // goods must have been looked up.
    EXPECT_TRUE(shows(messages[step]));
    // The message has to go before the next step, so that an old one is not mistaken for a new
    // one.
    platform::VirtualTime::advance(1.5);
  }
  // The table follows the keyboard only once goods are shown.
  const auto keyboard = [](const char* name) {
    // The frame's top at 451 and height of 216 reach 667, the bottom of a 375 by 667 screen.
    platform::NotificationCenter::defaultCenter().post(
        name, Value(), Dictionary{{platform::UIKeyboardFrameEndUserInfoKey, platform::frameValue(0, 451, 375, 216)}});
  };
  keyboard(platform::UIKeyboardWillShowNotification);
  EXPECT_EQ(form->addStoreTableView().frame().y(), 0);
  // Looked up, then the code edited: the goods are dropped.
  form->searchButtonClick();
  ASSERT_TRUE(until([&] { return !form->goodDict().empty(); }));
  keyboard(platform::UIKeyboardWillShowNotification);
  // The same notification that moved nothing before now lifts the table by 216 less 50, to -166.
  EXPECT_EQ(form->addStoreTableView().frame().y(), 50 - 216);
  keyboard(platform::UIKeyboardWillHideNotification);
  EXPECT_EQ(form->addStoreTableView().frame().y(), 0);
  EXPECT_EQ(peer_.sent("goodsApp/goodsInfo").back().stringForKey("goodsCode"), "200410");
  ASSERT_TRUE(driver_.tap(form->codeCell().textField()));
  // The digit goes to the end of the code, making 2004109. The goods on show belong to the old
  // code and must not be submitted with the new one.
  ASSERT_TRUE(driver_.type("9"));
  EXPECT_TRUE(form->goodDict().empty());
  // The edited code is stored as it is typed, without waiting for a lookup.
  EXPECT_EQ(VeskStore_Utilities::valueForKey(VeskStore_AddStoreViewController::kCodeDefault), Value("2004109"));
  EXPECT_FALSE(shows("小天鹅洗衣机TG100"));
  form->submitClick();
  driver_.settle();
  EXPECT_TRUE(shows("请先搜索商品"));
  EXPECT_TRUE(peer_.tasks().inserts().empty());

  // A lookup answer with both the goods and a code keeps the goods.
  peer_.api().setHandler("goodsApp/goodsInfo", [](const testpeer::PeerStoreApi::Request&) {
    // This answer carries both goods and an error code, so the form has to handle the two
    // independently: fill its rows and show the code's message.
    return Value(Dictionary{{"result", Value(Dictionary{{"goodsCode", Value("2004109")}, {"goodsName", Value("新款")}})},
                            {"error_code", Value(11011)}});
  });
  // The message from the refused submit gets time to disappear before the next lookup.
  platform::VirtualTime::advance(1.5);
  form->searchButtonClick();
  ASSERT_TRUE(until([&] { return !form->goodDict().empty(); }));
  driver_.settle();
  EXPECT_TRUE(shows("新款"));
  EXPECT_TRUE(shows("您查找的商品不存在"));
}

// ---- Replies ----

TEST_F(StoreTaskScreensTest, RepliesMakeTheRowsAndTheFooter) {
  // The table holds the report's ten rows and then its replies: two make 12, while 25 add only
  // four and make 14.
  const struct {
    int replies;
    std::size_t rows;
    const char* footer;
  } cases[] = {{0, 10, "暂无回复"}, {2, 12, "查看更多回复"}, {25, 14, "查看更多回复"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replies);
    const std::string id = peer_.tasks().addReport(Dictionary{{"goodsCode", Value("100235")}});
    for (int i = 0; i < c.replies; ++i) peer_.tasks().addReceipt(id, "回复" + std::to_string(i + 1));
    Dictionary row;
    for (const auto& r : peer_.tasks().reports()) {
      if (r.stringForKey("id") == id) row = r;
    }
    // The row is passed on without its replies, so whatever the detail shows must have come from
    // its own request.
    row.erase("records");
    auto detail = std::make_shared<VeskStore_FeedbackDetailViewController>();
    detail->setDetailInfo(row);
    show(detail);
    // Waits for the request to reach the peer and for the view to be built; the second that
    // follows lets the answer arrive.
    ASSERT_TRUE(until([&] { return peer_.sent("feedBackRecordApp/findListByPK").size() >= 1 && !detail->view()->subviews().empty(); }));
    platform::VirtualTime::advance(1);
    if (c.replies > 20) {
      // A page holds 20 replies, so the last five of 25 need this further request.
      detail->repeatCountRequest();
      ASSERT_TRUE(until([&] { return detail->dataArray().size() == 25; }));
    }
    EXPECT_EQ(static_cast<int>(detail->dataArray().size()), c.replies);
    EXPECT_EQ(detail->numberOfRows(detail->feedbackDetailTableView(), 0), c.rows);
    EXPECT_EQ(detail->badge() != nullptr, c.replies > 0);
    auto footer = detail->viewForFooter(detail->feedbackDetailTableView(), 0);
    ASSERT_EQ(footer->subviews().size(), 1u);
    EXPECT_EQ(ui::UIDriver::textOf(*footer->subviews()[0]), c.footer);
    if (c.replies == 25) {
      detail->detailBtnClick();
      driver_.waitForAnimations();
      auto* all = dynamic_cast<VeskFeedbackXXXViewController*>(nav_->topViewController());
      ASSERT_NE(all, nullptr);
      // The full list opens with all the replies loaded so far, not just the four that the detail
      // shows.
      EXPECT_EQ(all->replies().size(), 25u);
    }
    root_->dismissViewController(false);
    driver_.waitForAnimations();
    // The next case waits for a request to the same operation, and one left over from this case
    // would end that wait too early.
    peer_.api().clearRequests();
  }
}

// ---- Day pop-ups ----

TEST_F(StoreTaskScreensTest, TheDayPopUpsHandBackTheirDayOrNothing) {
  window_->makeKeyAndVisible();
  // Read just before the pop-up is made. On the test clock no time passes in between, so it equals
  // the pop-up's earliest day exactly.
  const double built = platform::wallNow();
  std::vector<std::string> picked;
  auto store = std::make_shared<VeskStore_DatePickerView>(ui::Screen::bounds());
  store->XDSDatePickerViewButtonClick([&](ui::Button&, const std::string& ms) { picked.push_back(ms); });
  // A second handler must not replace or join the first: the list of picks below holds no
  // "second".
  store->XDSDatePickerViewButtonClick([&](ui::Button&, const std::string&) { picked.push_back("second"); });
  window_->addSubview(store);
  store->datePicker().pickDate(built - 86400);
  EXPECT_DOUBLE_EQ(store->datePicker().date(), built) << "yesterday is out of reach";
  // 6e8 seconds is about 19 years ahead, and the day is taken unchanged.
  store->datePicker().pickDate(built + 6e8);
  EXPECT_DOUBLE_EQ(store->datePicker().date(), built + 6e8) << "no end";
  store->datePicker().pickDate(built);
  ASSERT_TRUE(driver_.tap(*store->viewWithTag(XDS_DatePickerView::kConfirmTag)));
  // The day is handed back as milliseconds in text, with any fraction cut off by the cast.
  EXPECT_EQ(picked, (std::vector<std::string>{std::to_string(static_cast<long long>(built * 1000))}));
  EXPECT_TRUE(store->isHidden());

  std::vector<std::string> days;
  auto fx = std::make_shared<FXDatePickerView>(ui::Rect(0, 0, 320, 500));
  fx->FXDatePickerViewButtonClick([&](ui::Button&, const std::string&, const std::string& day) { days.push_back(day); });
  window_->addSubview(fx);
  // The time of day is there to be dropped: 10:30 on the 5th must come back as the bare day.
  fx->datePicker().pickDate(*platform::DateFormatter("yyyy-MM-dd HH:mm").parse("2030-03-05 10:30"));
  ASSERT_TRUE(driver_.tap(*fx->viewWithTag(XDS_DatePickerView::kConfirmTag)));
  EXPECT_EQ(days, (std::vector<std::string>{"2030年03月05日"}));
  fx->datePicker().pickDate(*platform::DateFormatter("yyyy-MM-dd").parse("2120-01-01"));
  // A day past the range is pulled back to its end, so 2120 becomes the first day of 2113.
  EXPECT_DOUBLE_EQ(fx->datePicker().date(), *platform::DateFormatter("yyyy-MM-dd").parse("2113-01-01"));

  // 取消 and the veil hand back nothing.
  for (bool veil : {false, true}) {
    // Confirming hid the pop-up, and so does each way of leaving it, so it is shown again for
    // every round.
    fx->setHidden(false);
    if (veil) {
      // The point near the corner lies on the veil, outside the panel with the wheels and buttons.
      driver_.tapAt({5, 5});
    } else {
      ASSERT_TRUE(driver_.tap(*fx->viewWithTag(XDS_DatePickerView::kCancelTag)));
    }
    EXPECT_TRUE(fx->isHidden());
  }
  // The one entry is from the confirm above, so neither way of leaving called the handler.
  EXPECT_EQ(days.size(), 1u);
}

}  // namespace
}  // namespace business
