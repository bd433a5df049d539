// The sales-task screens in a window against the peer's sales-task model
// over loopback, on the test clock: the store tasks' list and its paging,
// a store task split to the end (and refused by the server past its
// remainder), a category task split among staff with "+" and a swipe, the
// split records' delete, the clerk's tasks, both pickers, and back to the
// task list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/storetasks/clerk/my_sales_tasks.h"
#include "subapps/business/storetasks/install.h"
#include "subapps/business/storetasks/manager/business_menu.h"
#include "subapps/business/storetasks/manager/sales_task_lists.h"
#include "subapps/business/storetasks/manager/sales_task_pickers.h"
#include "subapps/business/storetasks/manager/sales_task_splits.h"
#include "subapps/business/storetasks/tests/store_tasks_peer.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;
using Mode = testpeer::PeerStoreApi::Mode;

// Runs the real screens in a window against a local peer, with time moved by the test. Most tests
// push a screen, act on it through its own methods or typed text, and then check three things:
// what the window shows, which requests the peer received, and what the peer now holds.
class SalesTaskScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before any screen is created or shown.
    installStoreTasks();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    // [grid, menu, …] as the app grid opens the module.
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // Presented rather than set as the root, so the module can be dismissed as a whole. A plain
    // controller takes the grid's place at the bottom of the stack.
    root_->presentViewController(nav_, false);
    push(std::make_shared<KTWBusinessMainViewController>());
  }
  // The module is dismissed before the last references go, and settling at the end lets pending
  // work finish while the clock, the peer and the driver still exist.
  void TearDown() override {
    if (root_->presentedViewController()) root_->dismissViewController(false);
    nav_.reset();
    window_->setRootViewController(nullptr);
    driver_.settle();
  }

  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    nav_->pushViewController(screen, false);
    // The push itself is not animated; this lets whatever the screen starts on appearing come to
    // rest.
    driver_.waitForAnimations();
    return screen;
  }
  bool shows(const std::string& text) const { return driver_.findByText(text) != nullptr; }
  // A notice, shown on a later turn of the main loop.
  bool notice(const std::string& text) {
    // Waits at most half a second of test time, so a notice that comes late fails.
    return until([&] { return shows(text); }, 0.5);
  }
  // The limit counts seconds of the test clock, not real ones. The result tells whether the
  // condition was met in time.
  bool until(const std::function<bool()>& done, double seconds = 10) {
    return platform::VirtualTime::runUntil(done, seconds);
  }
  // The requests received for one operation, oldest first. Their count shows whether a step sent
  // anything at all.
  std::vector<Dictionary> sent(const std::string& op) const { return peer_.sent(op); }
  // The top screen, once the pushes and pops are done.
  template <class Screen>
  Screen* top() {
    driver_.waitForAnimations();
    // Gives nullptr when another kind of screen is on top. The pointer is not owning and is good
    // only while the screen lives.
    return dynamic_cast<Screen*>(nav_->topViewController());
  }
  // The store-task list and its first page.
  std::shared_ptr<VeskBusiness_StoretaskViewController> storeTasks() {
    auto list = push(std::make_shared<VeskBusiness_StoretaskViewController>());
    // The rows come with an answer, so a test must not touch the list before both are there.
    EXPECT_TRUE(until([&] { return list->dataArray().size() == 2; }));
    return list;
  }
  // Taps the staff row of that name in the picker on top.
  void pick(const std::string& name, std::size_t index = 0) {
    // The picker must already be on top. `index` chooses among rows with the same name, counted
    // from 0.
    auto* picker = top<FindStaffViewController>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(until([&] { return !picker->dataArray().empty(); }));
    std::size_t seen = 0;
    for (std::size_t row = 0; row < picker->shownRows().size(); ++row) {
      // `seen` grows only on rows whose name matches, since the left side of the || cuts off the
      // rest. With index 1, the first match compares 0 and is skipped, and the second compares 1
      // and is tapped.
      if (picker->shownRows()[row]["employeeName"].stringValue() != name || seen++ != index) continue;
      picker->didSelectRow(*picker->tableView(), {0, row});
      driver_.waitForAnimations();
      // Returns at once, because the tap may have closed the picker the loop is reading.
      return;
    }
    FAIL() << "no " << name;
  }
  static void typeInto(ui::TextField& field, const std::string& text) {
    // Cleared first, so that the pasted text replaces the old instead of joining it.
    field.setText("");
    field.paste(text);
  }

  // Members are built in this order and destroyed in reverse. The home, clock and device profile
  // come first because what follows depends on them; the window, for one, takes its size from the
  // profile's screen.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  testing::StoreTasksPeer peer_;
  ui::UIDriver driver_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav_;
};

// ---- Store tasks ----

TEST_F(SalesTaskScreensTest, TheStoreTasksReloadAtEveryAppearanceAndPageByTheRowsShown) {
  auto list = storeTasks();
  // Exactly one request for the first appearance; the later counts in this test build on it.
  ASSERT_EQ(sent("saleTaskApp/listPageSaleTask").size(), 1u);
  EXPECT_EQ(sent("saleTaskApp/listPageSaleTask")[0].stringForKey("currentItemNo"), "0");
  EXPECT_EQ(sent("saleTaskApp/listPageSaleTask")[0].stringForKey("loadCount"), "20");
  EXPECT_TRUE(shows("2026年1月新街口旗舰店销售任务"));
  // A load-more asks from the rows shown and appends (nothing more here).
  list->loadMore();
  // The flag marks a load-more on its way, whose rows will be appended instead of replacing the
  // list.
  EXPECT_TRUE(list->isScrollow());
  ASSERT_TRUE(until([&] { return !list->isScrollow(); }));
  // The start is the number of rows shown, 2, and not a page number.
  EXPECT_EQ(sent("saleTaskApp/listPageSaleTask").back().stringForKey("currentItemNo"), "2");
  EXPECT_EQ(list->dataArray().size(), 2u);
  // A failed load-more ends the flag: the next reload replaces.
  peer_.api().setMode(Mode::Close);
  list->loadMore();
  ASSERT_TRUE(until([&] { return shows(kLoadFailed); }));
  // Were the flag left set after the failure, the reload below would append and show every task
  // twice.
  EXPECT_FALSE(list->isScrollow());
  peer_.api().setMode(Mode::Normal);
  list->reload();
  // Four requests: the first page, the load-more, the one the peer closed and this reload. The
  // closed one counts, since it did reach the peer.
  ASSERT_TRUE(until([&] { return sent("saleTaskApp/listPageSaleTask").size() == 4 && !list->isScrollow(); }));
  driver_.settle();
  // Two rows and not four: the reload replaced them.
  EXPECT_EQ(list->dataArray().size(), 2u);
  // Offline, a pull sends nothing and the header comes back to rest.
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::NotReachable);
  list->pullRefreshHeaderDidTriggerRefresh(*list->refreshHeader());
  // Checked without waiting. Offline there is no request and so no answer to end the loading, and
  // the screen has to end it itself.
  EXPECT_FALSE(list->isLoading());
  EXPECT_TRUE(notice(kNetworkUnavailable));
  // The network must be back before the next steps, which send again.
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWiFi);
  // Back from the detail: from "0" again.
  list->didSelectRow(*list->tableView(), {0, 0});
  auto* detail = top<VeskBusiness_StoretaskDetailViewController>();
  ASSERT_NE(detail, nullptr);
  // Rows compare as pairs of title and value.
  EXPECT_EQ(detail->rows()[3], (ReportRow{"任务总额", "100000"}));
  detail->returnBack();
  EXPECT_EQ(top<VeskBusiness_StoretaskViewController>(), list.get());
  // The fifth request comes from the list appearing again; the offline pull added none.
  ASSERT_TRUE(until([&] { return sent("saleTaskApp/listPageSaleTask").size() == 5; }));
  EXPECT_EQ(sent("saleTaskApp/listPageSaleTask").back().stringForKey("currentItemNo"), "0");
}

// Follows one split from the list to the server and back: shares and amounts fill each other in,
// each row gets a person, one submit sends them together, and the list then shows what is left.
TEST_F(SalesTaskScreensTest, AStoreTaskSplitToTheEndLowersItsRemainderAndGivesTheClerkAShare) {
  auto list = storeTasks();
  list->didSelectRow(*list->tableView(), {0, 0});
  top<VeskBusiness_StoretaskDetailViewController>()->addClick();
  auto* split = top<VeskBusiness_AddSplittaskViewController>();
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->headerLabel().text(), "剩余金额:10.0000万元");
  EXPECT_EQ(split->totalHeaderLabel().text(), "门店任务金额:100000元");
  // The rows are built from the categories the server still has to split, so typing must wait for
  // that answer.
  ASSERT_TRUE(until([&] { return split->needClassNameArray().size() == 2; }));
  EXPECT_EQ(sent("saleTaskSplitApp/queryUnabsorbedCategorys")[0].stringForKey("saleTaskId"), "T2601");
  // There is something left to split, so the button exists; the test for an empty remainder checks
  // the opposite.
  ASSERT_NE(split->saveDataButton(), nullptr);
  typeInto(split->rowCell(0).presentTextField(), "60");
  // 60 % of 100000, in the one-decimal format of filled amounts.
  EXPECT_EQ(split->rowCell(0).moneyTextField().text(), "60000.0");
  EXPECT_EQ(split->headerLabel().text(), "剩余金额:4.0000万元");
  typeInto(split->rowCell(1).moneyTextField(), "40000");
  // The other direction: 40000 of 100000 fills the share, and the remainder drops to zero.
  EXPECT_EQ(split->rowCell(1).presentTextField().text(), "40");
  EXPECT_EQ(split->headerLabel().text(), "剩余金额:0.0000万元");
  // One cell per row: the typed texts stay through a reload.
  split->splitTableView().reloadData();
  // Compares addresses: the table returns the very cell the screen holds for this row, which is
  // why its texts survive.
  EXPECT_EQ(split->splitTableView().cellForRow({0, 0}), &split->rowCell(0));
  EXPECT_EQ(split->rowCell(0).moneyTextField().text(), "60000.0");
  split->submit();
  // The amounts are complete by now, so the missing person is what stops the submit, starting with
  // the first row.
  EXPECT_TRUE(notice("请选择彩电主管"));
  split->chooseStaff(0);
  ASSERT_TRUE(until([&] { return !sent("saleSplitRecordApp/getEmployees").empty(); }));
  EXPECT_EQ(sent("saleSplitRecordApp/getEmployees")[0].stringForKey("saleTaskId"), "T2601");
  pick("李明");
  split->chooseStaff(1);
  pick("王芳");
  split->chooseStaff(1);
  pick("张伟");  // a new pick of the row replaces the earlier
  // Each pick closes the picker and returns to this same screen, with its rows intact.
  ASSERT_EQ(top<VeskBusiness_AddSplittaskViewController>(), split);
  EXPECT_EQ(split->rowCell(0).nameButton().currentTitle(), "李明");
  EXPECT_EQ(split->rowCell(1).nameButton().currentTitle(), "张伟");
  split->submit();
  ASSERT_TRUE(until([&] { return shows(kSplitSubmitted); }));
  const auto batches = peer_.tasks().sales().batches();
  // Both rows went out in a single request, so the server can accept or refuse the split as a
  // whole.
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].size(), 2u);
  EXPECT_EQ(batches[0][0].dictionary().size(), 10u);
  EXPECT_EQ(batches[0][0]["categoryCode"].stringValue(), "0001");
  EXPECT_EQ(batches[0][0]["splitAmount"].stringValue(), "60000.0");
  // The replaced pick, 王芳, was not sent.
  EXPECT_EQ(batches[0][1]["taskOwnerEmployeeName"].stringValue(), "张伟");
  // 60000 and 40000 use up the task's 100000.
  EXPECT_EQ(peer_.tasks().sales().syje("T2601"), "0.0");
  // A second later: the list, reloaded with the lowered remainder.
  platform::VirtualTime::advance(1);
  // The success closes the split screen after a second and goes straight to the list, past the
  // detail.
  EXPECT_EQ(top<VeskBusiness_StoretaskViewController>(), list.get());
  // The list held two rows before as well, so only the new remainder proves that the reload has
  // arrived.
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 2 && list->dataArray()[0]["syje"] == Value("0.0"); }));
  // The demo user's share is among the clerk's own tasks.
  const auto mine = peer_.tasks().sales().personTasks();
  // One task was there from the start; the second is 李明's 60000.0 from this split.
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[1].stringForKey("taskTotalAmount"), "60000.0");
}

TEST_F(SalesTaskScreensTest, ABatchOverTheRemainderIsRefusedAndTheScreenStays) {
  // The screen is told 120000 is left while the server holds 100000. The local checks then pass
  // and the server's own refusal can be tested.
  Dictionary task{{"saleTaskId", Value("T2601")}, {"syje", Value("120000")}, {"taskBase", Value("100000")},
                  {"taskClass", Value("1")}};
  auto split = std::make_shared<VeskBusiness_AddSplittaskViewController>();
  split->setDetailInfo(task);
  push(split);
  ASSERT_TRUE(until([&] { return split->needClassNameArray().size() == 2; }));
  typeInto(split->rowCell(0).moneyTextField(), "120000");
  // "0" counts as a filled amount, where an empty text would be refused before sending.
  typeInto(split->rowCell(1).moneyTextField(), "0");
  // Hands the person over directly, without opening the picker. Both rows may have the same owner.
  for (std::size_t row : {0, 1}) split->staffPicked(row, Dictionary{{"employeeName", Value("李明")}, {"id", Value("E1001")}});
  split->submit();
  ASSERT_TRUE(until([&] { return shows("任务可切分剩余金额不足"); }));
  // Longer than the second after which a successful split would close the screen.
  platform::VirtualTime::advance(1.5);
  EXPECT_EQ(top<VeskBusiness_AddSplittaskViewController>(), split.get());
  // What was typed stays, so the amounts can be corrected and sent again.
  EXPECT_EQ(split->rowCell(0).moneyTextField().text(), "120000");
  // The refused batch took nothing from the task, not even the part that would have fitted.
  EXPECT_EQ(peer_.tasks().sales().syje("T2601"), "100000.0");
}

TEST_F(SalesTaskScreensTest, ATaskWithNothingLeftHasNoSubmitButton) {
  auto split = std::make_shared<VeskBusiness_AddSplittaskViewController>();
  split->setDetailInfo(Dictionary{{"saleTaskId", Value("T2602")}, {"syje", Value("0")}});
  push(split);
  // Gives late answers time to arrive, so a button added by one of them would be noticed too.
  driver_.settle();
  EXPECT_EQ(split->saveDataButton(), nullptr);
  EXPECT_FALSE(shows("提交"));
}

// Compares a text dump of each view tree with a stored one, so a changed frame or text shows up as
// a difference. Everything is filled in first and settled, because a dump taken halfway would
// differ from run to run.
TEST_F(SalesTaskScreensTest, TheSplitScreensLookAsDrawn) {
  auto store = std::make_shared<VeskBusiness_AddSplittaskViewController>();
  store->setDetailInfo(Dictionary{{"saleTaskId", Value("T2601")}, {"syje", Value("100000.0")},
                                  {"taskBase", Value("100000")}, {"taskClass", Value("1")}});
  push(store);
  // The dump needs both category rows, which come with the server's answer.
  ASSERT_TRUE(until([&] { return store->needClassNameArray().size() == 2; }));
  typeInto(store->rowCell(0).presentTextField(), "60");
  store->staffPicked(0, Dictionary{{"employeeName", Value("李明")}, {"id", Value("E1001")}});
  driver_.settle();
  auto golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*store->view()),
                                    "subapps/business/storetasks/tests/goldens/store-task-split-375.txt");
  EXPECT_TRUE(golden.passed) << golden.message;
  auto category = std::make_shared<VeskBusiness_ZGAddSplittaskViewController>();
  category->setDetailInfo(Dictionary{{"recordId", Value("C3001")}, {"syje", Value("1000.0")},
                                     {"originalTotalAmount", Value("100000")}});
  push(category);
  category->staffPicked(Dictionary{{"employeeName", Value("陈静")}, {"id", Value("E2001")}});
  // Same name, other id: a second row, since people are told apart by id.
  category->staffPicked(Dictionary{{"employeeName", Value("陈静")}, {"id", Value("E2002")}});
  auto* row = dynamic_cast<ZGAddSplittaskCell*>(category->splitTableView().cellForRow({0, 0}));
  ASSERT_NE(row, nullptr);
  // 25 % of the 1000.0 left, which also moves the remainder in the header.
  typeInto(row->presentTextField(), "25");
  driver_.settle();
  golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*category->view()),
                               "subapps/business/storetasks/tests/goldens/category-split-375.txt");
  EXPECT_TRUE(golden.passed) << golden.message;
}

// ---- Category tasks ----

TEST_F(SalesTaskScreensTest, ACategoryTaskSplitAmongStaffAddedWithPlusAndSwipedAway) {
  // Differs from the store split in that the rows are not given by the server: they are people
  // added one by one, and can be removed again.
  auto list = push(std::make_shared<VeskBusiness_ZGStoretaskViewController>());
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 2; }));
  // This list asks for 100 rows at a time, the store tasks for 20.
  EXPECT_EQ(sent("saleSplitRecordApp/listPageSaleSplitRecordZG")[0].stringForKey("loadCount"), "100");
  EXPECT_TRUE(shows("1000      彩电"));
  list->didSelectRow(*list->tableView(), {0, 0});
  auto* detail = top<VeskBusiness_ZGStoretaskDetailViewController>();
  ASSERT_NE(detail, nullptr);
  detail->addClick();
  auto* split = top<VeskBusiness_ZGAddSplittaskViewController>();
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->headerLabel().text(), "剩余金额:1000.0元");
  // Kept to measure how far the added rows push the button down.
  const double buttonY = split->saveDataButton().frame().y();
  split->submit();
  // With money left but no rows, the missing rows are what is reported.
  EXPECT_TRUE(notice("请至少添加一个拆分对象"));
  // Two staff of one name, two ids: both rows; the same id again: refused.
  split->addClick();
  pick("陈静", 0);
  ASSERT_EQ(sent("saleTaskSplitApp/queryUnabsorbedYyys").size(), 1u);
  // The staff for a category task are asked for without a task id.
  EXPECT_FALSE(sent("saleTaskSplitApp/queryUnabsorbedYyys")[0].contains("saleTaskId"));
  split->addClick();
  pick("陈静", 1);
  split->addClick();
  pick("陈静", 0);
  EXPECT_TRUE(notice("此人员已被拆分过"));
  // The refused third pick added no row.
  ASSERT_EQ(split->addSplittaskDataArray().size(), 2u);
  // Two rows move the button by 68; the refused pick moves nothing.
  EXPECT_EQ(split->saveDataButton().frame().y(), buttonY + 68);
  auto* row0 = dynamic_cast<ZGAddSplittaskCell*>(split->splitTableView().cellForRow({0, 0}));
  auto* row1 = dynamic_cast<ZGAddSplittaskCell*>(split->splitTableView().cellForRow({0, 1}));
  ASSERT_TRUE(row0 && row1);
  typeInto(row0->presentTextField(), "25");
  // 25 % of 1000.0. The second row goes the other way, 400 giving 40.
  EXPECT_EQ(row0->amountTextField().text(), "250.0");
  typeInto(row1->amountTextField(), "400");
  EXPECT_EQ(row1->presentTextField().text(), "40");
  // 1000 - 250 - 400.
  EXPECT_EQ(split->headerLabel().text(), "剩余金额:350.0元");
  split->submit();
  EXPECT_TRUE(notice("请将任务金额拆分完全"));
  // A redraw keeps the amounts (kept by id, not by the cell).
  split->splitTableView().reloadData();
  // Asked from the screen, which holds the amounts, and not from a cell that may have been reused.
  EXPECT_EQ(split->amountOf(1), "400");
  // The swipe's 删除 gives the row's amount back; the row below moves up.
  const auto actions = split->editActionsForRow(split->splitTableView(), {0, 0});
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].title, "删除");
  // Calls the action's handler as a finished swipe would.
  actions[0].handler(actions[0], {0, 0});
  // The removed 250 goes back on the 350 that was left.
  EXPECT_EQ(split->headerLabel().text(), "剩余金额:600.0元");
  EXPECT_EQ(split->addSplittaskDataArray().size(), 1u);
  // Fetched again because the row numbers have shifted: the person from row 1 is now in row 0.
  row0 = dynamic_cast<ZGAddSplittaskCell*>(split->splitTableView().cellForRow({0, 0}));
  // Replaces that person's 400 with the full 1000.
  typeInto(row0->amountTextField(), "1000");
  EXPECT_EQ(row0->presentTextField().text(), "100");
  split->submit();
  ASSERT_TRUE(until([&] { return shows(kSplitSubmitted); }));
  const auto batches = peer_.tasks().sales().batches();
  ASSERT_EQ(batches.size(), 1u);
  const Dictionary record = batches[0][0].dictionary();
  EXPECT_EQ(record.size(), 11u);
  EXPECT_EQ(record.stringForKey("parentRecordId"), "C3001");
  EXPECT_EQ(record.stringForKey("taskClass"), "1");
  // E2002 is the second 陈静. Had the wrong one of the two equal names been removed, E2001 would
  // stand here.
  EXPECT_EQ(record.stringForKey("taskOwnerId"), "E2002");
  EXPECT_EQ(record.stringForKey("splitTotalAmount"), "1000.0");
  // The whole remainder was given to one person, so nothing is left on the server either.
  EXPECT_EQ(peer_.tasks().sales().categoryTaskSyje("C3001"), "0.0");
  platform::VirtualTime::advance(1);
  EXPECT_EQ(top<VeskBusiness_ZGStoretaskViewController>(), list.get());
}

TEST_F(SalesTaskScreensTest, NothingLeftOfACategoryTaskOpensNoPicker) {
  auto split = std::make_shared<VeskBusiness_ZGAddSplittaskViewController>();
  split->setDetailInfo(Dictionary{{"recordId", Value("C3002")}, {"syje", Value("0.0")}});
  push(split);
  // Adding and submitting are tried through one loop, as both must stop at the same notice.
  for (auto act : {&VeskBusiness_ZGAddSplittaskViewController::addClick,
                   &VeskBusiness_ZGAddSplittaskViewController::submit}) {
    ((*split).*act)();
    EXPECT_TRUE(notice(kNothingLeft));
    // Still the split screen: neither a picker opened nor did the screen close.
    EXPECT_EQ(top<VeskBusiness_ZGAddSplittaskViewController>(), split.get());
    // Lets the first notice go, or the second round could pass on the old text.
    platform::VirtualTime::advance(1.5);
  }
}

// 150 tasks make one full page of 100 and a second of 50, which shows both the start of the next
// page and the order after appending.
TEST_F(SalesTaskScreensTest, CategoryTasksComeAHundredAPageAndTheSecondIsAppended) {
  platform::Array tasks;
  for (int i = 0; i < 150; ++i) {
    // The id carries the index, so a row's place in the list can be checked by it.
    tasks.emplace_back(Dictionary{{"recordId", Value("C" + std::to_string(i))}, {"taskClass", Value("基本销售任务")},
                                  {"taskTotalAmount", Value(std::to_string(i))}, {"categoryName", Value("彩电")},
                                  {"taskOwnerId", Value("E1001")}});
  }
  // Puts these tasks in the peer before the list is pushed and asks for them.
  peer_.tasks().sales().load(Value(Dictionary{
      {"salesTasks", Value(Dictionary{{"me", Value(Dictionary{{"id", Value("E1001")}})}, {"categoryTasks", Value(tasks)}})}}));
  auto list = push(std::make_shared<VeskBusiness_ZGStoretaskViewController>());
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 100; }));
  list->loadMore();
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 150; }));
  const auto pages = sent("saleSplitRecordApp/listPageSaleSplitRecordZG");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].stringForKey("currentItemNo"), "100");
  // The first row of the second page follows the last of the first, with no gap or overlap.
  EXPECT_EQ(list->dataArray()[100]["recordId"], Value("C100"));
  // A pull down asks for the first page again and replaces.
  list->pullRefreshHeaderDidTriggerRefresh(*list->refreshHeader());
  // Both conditions are needed: the request is counted before its answer has replaced the rows.
  ASSERT_TRUE(until([&] { return sent("saleSplitRecordApp/listPageSaleSplitRecordZG").size() == 3 && !list->isLoading(); }));
  EXPECT_EQ(sent("saleSplitRecordApp/listPageSaleSplitRecordZG")[2].stringForKey("currentItemNo"), "0");
  // Back to one page; the 50 appended rows are gone until the next load-more.
  EXPECT_EQ(list->dataArray().size(), 100u);
}

// ---- Split records ----

TEST_F(SalesTaskScreensTest, ASplitRecordGoesOnlyWhenTheServerDeletedIt) {
  // A row leaves the list only after the server confirms. The test deletes three times: refused by
  // the server, offline, and accepted.
  auto list = push(std::make_shared<VeskBusiness_SplittaskViewController>());
  ASSERT_TRUE(until([&] { return list->dataArray().size() == 2; }));
  EXPECT_EQ(sent("saleSplitRecordApp/listPageSaleSplitRecord")[0].stringForKey("loadCount"), "10");
  // Looks the action up anew each time, as row numbers change after a delete. A failed ASSERT in
  // here ends only this lambda, not the test.
  const auto removeRow = [&](std::size_t row) {
    const auto actions = list->editActionsForRow(*list->tableView(), {0, row});
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].title, "删除");
    actions[0].handler(actions[0], {0, row});
  };
  // Rows newest first: the locked record (张伟) is refused and kept.
  ASSERT_EQ(list->dataArray()[0]["employeeName"], Value("张伟"));
  removeRow(0);
  ASSERT_TRUE(until([&] { return shows("对不起,您没有权限处理提报信息"); }));
  EXPECT_EQ(list->dataArray().size(), 2u);
  // Lets the refusal's notice go before the next one is looked for.
  platform::VirtualTime::advance(1.5);
  // Offline: nothing sent, the row stays.
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::NotReachable);
  removeRow(1);
  EXPECT_TRUE(notice(kNetworkUnavailable));
  // Checked right after the notice: offline, the row must not be taken out ahead of an answer.
  EXPECT_EQ(list->dataArray().size(), 2u);
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWiFi);
  platform::VirtualTime::advance(1.5);
  removeRow(1);
  ASSERT_TRUE(until([&] { return shows(kRecordDeleted); }));
  ASSERT_EQ(list->dataArray().size(), 1u);
  // The record the server refused to delete is the one that stays.
  EXPECT_EQ(list->dataArray()[0]["employeeName"], Value("张伟"));
  // The last delete carried the accepted record's id; the peer's own list is checked next.
  EXPECT_EQ(sent("saleSplitRecordApp/delOneRecord").back().stringForKey("id"), "R9001");
  EXPECT_EQ(peer_.tasks().sales().records().size(), 1u);
}

// ---- The clerk's tasks ----

TEST_F(SalesTaskScreensTest, TheClerksTasksPageByFiveAndAPullReloads) {
  auto mine = push(std::make_shared<VeskStore_SaletaskViewController>());
  ASSERT_TRUE(until([&] { return mine->dataArray().size() == 1; }));
  EXPECT_EQ(sent("saleSplitRecordApp/listPagePersonRecord")[0].stringForKey("currentItemNo"), "0");
  EXPECT_EQ(sent("saleSplitRecordApp/listPagePersonRecord")[0].stringForKey("loadCount"), "5");
  // 2600 of 8000 is 32.5 %, the rate shown in the last column.
  for (const char* text : {"任务类型", "任务总额", "实际金额", "达成率", "基本销售任务", "8000", "2600", "32.5%"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  // One page at a time: a second ask while one is on its way sends nothing.
  mine->listPageMySaleTaskRequest();
  mine->listPageMySaleTaskRequest();
  ASSERT_TRUE(until([&] { return sent("saleSplitRecordApp/listPagePersonRecord").size() == 2; }));
  // Lets a possible third request turn up before the count is checked again.
  driver_.settle();
  EXPECT_EQ(sent("saleSplitRecordApp/listPagePersonRecord").size(), 2u);
  // The accepted ask started after the one row shown.
  EXPECT_EQ(sent("saleSplitRecordApp/listPagePersonRecord")[1].stringForKey("currentItemNo"), "1");
  mine->pullRefreshHeaderDidTriggerRefresh(*mine->refreshHeader());
  ASSERT_TRUE(until([&] { return sent("saleSplitRecordApp/listPagePersonRecord").size() == 3; }));
  // A pull starts from the first row whatever is shown, and its answer replaces the rows.
  EXPECT_EQ(sent("saleSplitRecordApp/listPagePersonRecord")[2].stringForKey("currentItemNo"), "0");
  ASSERT_TRUE(until([&] { return !mine->isLoading(); }));
  EXPECT_EQ(mine->dataArray().size(), 1u);
  // A failure and a time-out say so.
  peer_.api().setMode(Mode::Close);
  mine->listPageMySaleTaskRequest();
  ASSERT_TRUE(until([&] { return shows(kLoadFailed); }));
  // The failure's notice has to go before the time-out's is awaited.
  platform::VirtualTime::advance(1.5);
  peer_.api().setMode(Mode::Stall);
  mine->listPageMySaleTaskRequest();
  // The peer accepts the call but does not answer. The wait is 25 seconds of test time instead of
  // the usual 10, to leave room for the request's own time limit.
  ASSERT_TRUE(until([&] { return shows(kTimedOut); }, 25));
  // Neither failure empties the list.
  EXPECT_EQ(mine->dataArray().size(), 1u);
}

// ---- Pickers ----

TEST_F(SalesTaskScreensTest, TheStaffPickerSearchesTheRowsShownAndCancelReloads) {
  auto picker = std::make_shared<FindStaffViewController>();
  // Set before the push, because it decides which staff list is requested when the screen loads.
  picker->setIsZG("1");
  push(picker);
  ASSERT_TRUE(until([&] { return picker->dataArray().size() == 4; }));
  picker->searchBar().setText("导购");
  picker->searchButtonClicked(picker->searchBar());
  // All four rows match "导购", so this first search drops none; the second then cuts them to two.
  EXPECT_EQ(picker->shownRows().size(), 4u);
  picker->searchBar().setText("彩电");
  picker->searchButtonClicked(picker->searchBar());
  ASSERT_EQ(picker->shownRows().size(), 2u);
  // The table counts the rows shown, not the full staff list.
  EXPECT_EQ(picker->numberOfRows(*picker->tableView(), 0), 2u);
  picker->cancelButtonClicked(picker->searchBar());
  EXPECT_EQ(picker->searchBar().text(), "");
  // Cancel asks the server again instead of only clearing the filter.
  ASSERT_TRUE(until([&] { return sent("saleTaskSplitApp/queryUnabsorbedYyys").size() == 2; }));
  EXPECT_EQ(picker->shownRows().size(), 4u);
}

TEST_F(SalesTaskScreensTest, TheCategoryPickerReplacesOnRefreshAndHandsOneCategoryBack) {
  auto picker = std::make_shared<FindPinleiViewController>();
  std::vector<std::string> picked;
  // Collects what is handed back, so that a second call would show up as a second entry.
  picker->setSelectOnePinleiBlock([&](const Dictionary& c) { picked.push_back(c.stringForKey("keyValue")); });
  push(picker);
  ASSERT_TRUE(until([&] { return picker->dataArray().size() == 3; }));
  picker->pullRefreshHeaderDidTriggerRefresh(*picker->refreshHeader());
  ASSERT_TRUE(until([&] { return sent("saleSplitRecordApp/getCategorys").size() == 2 && !picker->isLoading(); }));
  // Three and not six: a refresh replaces the categories.
  EXPECT_EQ(picker->dataArray().size(), 3u);
  picker->didSelectRow(*picker->tableView(), {0, 1});
  // A second tap, as can happen while the screen is on its way out, must not hand over another
  // category.
  picker->didSelectRow(*picker->tableView(), {0, 2});
  EXPECT_EQ(picked, std::vector<std::string>{"0004"});
  // The first tap also closed the picker, leaving the menu on top.
  EXPECT_EQ(top<KTWBusinessMainViewController>() != nullptr, true);
}

// ---- Back ----

TEST_F(SalesTaskScreensTest, BackGoesToTheTaskListFromTheMenuAndPopsOnceOtherwise) {
  // [grid, menu, list, detail, split] → the list.
  auto list = push(std::make_shared<VeskBusiness_ZGStoretaskViewController>());
  auto detail = push(std::make_shared<VeskBusiness_ZGStoretaskDetailViewController>());
  auto split = push(std::make_shared<VeskBusiness_ZGAddSplittaskViewController>());
  // With the menu in the stack, back goes to the task list and skips the detail.
  split->returnBack();
  EXPECT_EQ(top<VeskBusiness_ZGStoretaskViewController>(), list.get());
  // Without the menu: one plain pop.
  nav_->setViewControllers({std::make_shared<ui::ViewController>(), list, detail, split}, false);
  driver_.waitForAnimations();
  split->returnBack();
  // One step only, to the detail; the detail's own back then takes the next step to the list.
  EXPECT_EQ(top<VeskBusiness_ZGStoretaskDetailViewController>(), detail.get());
  detail->returnBack();
  EXPECT_EQ(top<VeskBusiness_ZGStoretaskViewController>(), list.get());
}

}  // namespace
}  // namespace business
