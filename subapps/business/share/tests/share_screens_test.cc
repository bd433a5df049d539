// The shared-service screens against the peer's expense system (the demo
// fixture's bills and to-dos for the demo clerk) in the sub-app's container
// on the manual clock: the home's four requests, counts, badge and slide
// line; the rows' defaults; the lists' footer, no-data label and failure
// toast; the flow pushed from a row; the bill search's checks, its date
// sheet and its result lists; and the goldens.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "connection/conn.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/widgets/date_picker_view.h"
#include "subapps/business/meetings/widgets/load_more_view.h"
#include "subapps/business/share/bill_search.h"
#include "subapps/business/share/progress_view.h"
#include "subapps/business/share/share_home.h"
#include "subapps/business/share/tests/expense_test_support.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business::share::testing {
namespace {

namespace ui = platform::ui;
using Mode = testpeer::PeerExpense::Mode;

constexpr char kGoldens[] = "subapps/business/share/tests/goldens/";

// Builds on the expense screen fixture and adds the demo data and a signed-in user. The request
// counts used by the helpers run from the start of each test.
class ShareScreensTest : public ExpenseScreenTest {
 protected:
  // The base set-up runs first because the lines after it use the peer. The fixture's data is
  // loaded before any screen opens, since opening a list sends its request at once.
  void SetUp() override {
    ExpenseScreenTest::SetUp();
    ASSERT_TRUE(testpeer::loadExpenseFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", peer_).isOk());
    peer_.setPrefix(kPrefix);
    // The screens send this user as UserCode "de", so tests that replace the user's bills or check
    // a sent request use "de", not "demo".
    connection::conn::getConn().user_code.set("demo");
  }
  // The screens are closed while the server and the clock of the base fixture still exist. The
  // user code lives in a shared connection object, so it is emptied for the tests that follow.
  void TearDown() override {
    close();
    connection::conn::getConn().user_code.set("");
    ExpenseScreenTest::TearDown();
  }
  // Until `done`, then the animations.
  void until(const std::function<bool()>& done) {
    // The limit is 60 s on the manual clock, not real time. Missing it records a failure but does
    // not stop the test, so callers check a screen for null before using it.
    EXPECT_TRUE(platform::VirtualTime::runUntil(done, 60));
    driver_.waitForAnimations(10);
    driver_.settle();
  }
  // n is the total since the test began, not the number of new requests. A request is counted when
  // the server has it, so another half second is given for the reply to reach the screen; delayed
  // replies need a further wait by the caller.
  void requestsAnswered(std::size_t n) {
    until([&] { return peer_.requests().size() >= n; });
    platform::VirtualTime::advance(0.5);
    driver_.settle();
  }
  // Without a navigation controller this is null, and a dynamic_cast of null is null again, so the
  // conditions that wait for a screen can run at any time.
  ui::ViewController* top() const { return nav_ ? nav_->topViewController() : nullptr; }
  bool shows(const std::string& text) const { return driver_.findByText(text) != nullptr; }
  // The clock moves on by 2 s here, so a toast has to be checked before a picture is taken, not
  // after.
  void golden(const std::string& name) {
    platform::VirtualTime::advance(2);  // toasts gone
    driver_.waitForAnimations(10);
    driver_.settle();
    const auto result = ui::checkGolden(ui::Window::renderScreen(), std::string(kGoldens) + name + ".png");
    EXPECT_TRUE(result.passed) << result.message;
  }
  // The four requests are three bill lists and one to-do list; a test that goes on from here
  // counts its own requests from five.
  std::shared_ptr<KTWShareMainViewController> openHome() {
    auto home = open(std::make_shared<KTWShareMainViewController>());
    requestsAnswered(4);
    return home;
  }
  std::vector<std::string> numbers(const ExpenseListViewController& list) const {
    std::vector<std::string> out;
    for (const auto& row : list.datas()) out.push_back(row.at("BillNumber"));
    return out;
  }
};

// ---- The home ----

TEST_F(ShareScreensTest, TheHomeSendsFourRequestsAndShowsTheCountsAndTheBadge) {
  // The delay is set before the screen opens, which leaves time to see the home with no badge and
  // with plain titles.
  peer_.setDelay(3);
  peer_.setMode(Mode::Delay);
  auto home = open(std::make_shared<KTWShareMainViewController>());
  EXPECT_TRUE(home->numberBackView().isHidden());  // before any reply
  EXPECT_EQ(home->statusButton(0).currentTitle(), "未完成");
  peer_.setMode(Mode::Normal);
  requestsAnswered(4);
  // The helper leaves half a second for replies, less than the 3 s delay, so held answers need
  // this extra time.
  platform::VirtualTime::advance(3);
  const auto seen = peer_.requests();
  ASSERT_EQ(seen.size(), 4u);
  // The order of the requests is left open, and a multiset still notices a status that was asked
  // for twice, which a set would hide.
  std::multiset<std::string> statuses;
  for (const auto& r : seen) {
    EXPECT_EQ(r.field("UserCode"), "de");
    EXPECT_EQ(r.field("Action"), "1");
    // The to-do request has no FormStatus and is left out, so three statuses remain: all,
    // unfinished and completed.
    if (r.root == kFormList) statuses.insert(r.field("FormStatus"));
  }
  EXPECT_EQ(statuses, (std::multiset<std::string>{"", "1", "2"}));
  EXPECT_TRUE(peer_.violations().empty());
  EXPECT_EQ(home->statusButton(0).currentTitle(), "未完成(3)");
  EXPECT_EQ(home->statusButton(1).currentTitle(), "已完成(12)");
  // The counts agree with each other: 3 unfinished + 12 completed = 15.
  EXPECT_EQ(home->statusButton(2).currentTitle(), "全部(15)");
  EXPECT_FALSE(home->numberBackView().isHidden());
  EXPECT_EQ(home->myTaskNumberLabel().text(), "7");
  EXPECT_GE(home->numberBackView().frame().width(), 20);
  golden("share-home-bills");

  // Switching shows the to-do list under the bills and asks nothing.
  home->segment().setSelectedSegmentIndex(1);
  // The event is sent by hand after the index is set, so that the home's own handler runs as it
  // would for a touch.
  home->segment().sendActionsForControlEvents(ui::kControlEventValueChanged);
  driver_.settle();
  EXPECT_TRUE(home->formContentView().isHidden());
  // The seven rows are already there from the opening request and match the 7 on the badge.
  EXPECT_EQ(home->taskViewController()->datas().size(), 7u);
  golden("share-home-todo");
  home->onSegmentSelected(0);
  // Still the opening four: going to the to-do list and back loaded nothing again.
  EXPECT_EQ(peer_.requests().size(), 4u);
}

TEST_F(ShareScreensTest, ASwipeMovesTheSlideLineAndAFailedLoadKeepsTheTitles) {
  auto home = openHome();
  ui::ScrollView& pager = home->scrollview();
  // An offset of one page width is page 1, the completed bills. The delegate method is then called
  // directly to stand for the end of a swipe.
  pager.setContentOffset({pager.frame().width(), 0});
  home->scrollViewDidEndDecelerating(pager);
  // The line slides over 0.3 s.
  platform::VirtualTime::advance(0.25);
  EXPECT_GT(ui::animationsInFlight(), 0u);
  // 0.25 + 0.1 = 0.35 s, just past the end of the slide, so the two checks bracket its length from
  // both sides.
  platform::VirtualTime::advance(0.1);
  driver_.settle();
  EXPECT_EQ(ui::animationsInFlight(), 0u);
  until([] { return true; });
  EXPECT_NEAR(home->slideLine().center().x, home->statusButton(1).center().x, 0.01);
  // The line is centred under the chosen button and takes two thirds of its width, so it has to be
  // resized as well as moved when the titles differ in length.
  EXPECT_NEAR(home->slideLine().frame().width(), home->statusButton(1).frame().width() * 2 / 3, 0.01);
  EXPECT_EQ(home->statusButton(1).currentTitleColor(), colorWithHexString("FBA792"));
  EXPECT_EQ(home->statusButton(0).currentTitleColor(), ui::Color::grey(0.5));

  // A to-do count of 0 shows "0"; a failed bill load leaves the titles.
  home->updateMyTaskRowCount(0);
  EXPECT_EQ(home->myTaskNumberLabel().text(), "0");
  // The badge stays 20 wide for a short number and grows with a long one.
  driver_.settle();
  EXPECT_DOUBLE_EQ(home->numberBackView().frame().width(), 20);
  home->updateMyTaskRowCount(12345);
  driver_.settle();
  // The badge is the label's width plus 6, but at least 20: "0" stays at the minimum, while five
  // digits go past it.
  EXPECT_NEAR(home->numberBackView().frame().width(), home->myTaskNumberLabel().frame().width() + 6, 0.5);
  EXPECT_GT(home->numberBackView().frame().width(), 20);
  peer_.setMode(Mode::ErrorOnly);
  // Controller 2 is the list of all bills, and its refresh is the fifth request. The reply carries
  // no usable counts, so the title has to keep the 15 from the first load.
  home->viewControlls()[2]->refreshDatas();
  requestsAnswered(5);
  EXPECT_EQ(home->statusButton(2).currentTitle(), "全部(15)");
}

TEST_F(ShareScreensTest, RowsShowTheirDefaultsAndABillsFlowIsPushedOverTheHome) {
  auto home = openHome();
  // Button tags count up from kFirstButtonTag, so adding 1 picks the completed bills, the same
  // index as in viewControlls().
  home->onButtonClick(KTWShareMainViewController::kFirstButtonTag + 1);
  until([] { return true; });
  auto& completed = *home->viewControlls()[1];
  // The table is laid out before a cell is asked for, since a row that has not been laid out may
  // have no cell yet; the null checks below catch that case.
  completed.tableview()->layoutIfNeeded();
  auto* first = dynamic_cast<FormCell*>(completed.tableview()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(first, nullptr);
  // The unfinished bills are BX20260001 to BX20260003, so the completed list begins with the
  // fourth.
  EXPECT_EQ(first->formCodeLabel().text(), "BX20260004");
  EXPECT_EQ(first->formPriceLabel().text(), " 元");  // no amount
  EXPECT_EQ(first->nextStepLabel().text(), "无");
  auto* second = dynamic_cast<FormCell*>(completed.tableview()->cellForRow(ui::IndexPath::forRow(1, 0)));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->formNameLabel().text(), " ");  // an empty name
  EXPECT_EQ(second->formPriceLabel().text(), "512.50元");
  // Self-sizing: a row is as high as its values need, the button inside.
  EXPECT_GT(first->frame().height(), 35 + 6 * 17);
  // The button's lower edge has to leave at least 15 to the cell's bottom; half a point is allowed
  // for rounding.
  EXPECT_LE(first->progressBtn().frame().maxY(), first->contentView().bounds().height() - 15 + 0.5);

  auto& tasks = *home->taskViewController();
  tasks.tableview()->layoutIfNeeded();
  auto* task = dynamic_cast<MyTaskCell*>(tasks.tableview()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(task, nullptr);
  EXPECT_FALSE(task->nextPersonLabel().text().empty());

  // The tap goes through the driver, so the button has to be reachable on screen, not merely wired
  // to its action.
  ASSERT_TRUE(driver_.tap(first->progressBtn()));
  until([&] { return dynamic_cast<ProgressViewController*>(top()) != nullptr; });
  auto* flow = dynamic_cast<ProgressViewController*>(top());
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->formCode(), "BX20260004");
  // The home and the flow: the flow goes on the home's own stack, although the button belongs to a
  // list inside it.
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
}

// The test keeps weak pointers only, so the screens live as long as the navigation holds them.
TEST_F(ShareScreensTest, RepliesToScreensThatHaveGoneFindNothing) {
  peer_.setDelay(3);
  peer_.setMode(Mode::Delay);
  std::weak_ptr<KTWShareMainViewController> home = open(std::make_shared<KTWShareMainViewController>());
  until([&] { return peer_.requests().size() == 4; });
  std::weak_ptr<ProgressViewController> flow = open(std::make_shared<ProgressViewController>("BX20260001"));
  until([&] { return peer_.requests().size() == 5; });
  close();
  // Both screens are gone while requests may still be open, so a pending request must not keep its
  // screen alive.
  EXPECT_TRUE(home.expired());
  EXPECT_TRUE(flow.expired());
  // 10 s is well past the 3 s delay. Answers to vanished screens must neither touch them nor cause
  // another request, hence the count of five below.
  platform::VirtualTime::advance(10);  // the five answers arrive
  driver_.settle();
  EXPECT_EQ(peer_.requests().size(), 5u);
}

// ---- The lists ----

TEST_F(ShareScreensTest, AShortFirstPageStillOffersTheNextAndPagesToTheEnd) {
  // The user has three unfinished bills, so pages of two give one full page and a second with a
  // single row.
  peer_.setPageSize(2);
  auto list = std::make_shared<MyFormsViewController>(1);
  open(list);
  requestsAnswered(1);
  EXPECT_EQ(numbers(*list), (std::vector<std::string>{"BX20260001", "BX20260002"}));
  ASSERT_NE(list->loadMoreView(), nullptr);
  EXPECT_EQ(list->loadMoreView()->state(), meetings::LoadMoreView::kReady);
  // A failed next page offers a retry that asks for the same page again.
  peer_.setMode(Mode::ErrorOnly);
  // Scrolling to the end is what asks for the next page; no button is pressed for it.
  list->tableview()->setContentOffset({0, list->tableview()->contentSize().height});
  requestsAnswered(2);
  EXPECT_EQ(list->loadMoreView()->state(), meetings::LoadMoreView::kFailed);
  EXPECT_TRUE(shows(meetings::LoadMoreView::kFailedText));
  // The rows of the first page stay in place when the second one fails.
  EXPECT_EQ(numbers(*list).size(), 2u);
  peer_.setMode(Mode::Normal);
  list->loadMoreView()->onTap();
  requestsAnswered(3);
  EXPECT_EQ(numbers(*list).size(), 3u);
  EXPECT_EQ(list->loadMoreView()->state(), meetings::LoadMoreView::kAllShown);
  EXPECT_TRUE(shows("已显示全部"));
  const auto seen = peer_.requests();
  EXPECT_EQ(seen[1].field("Action"), "3");
  // Page 1 is the last page received, and its number is what a request for page 2 carries. A
  // failure must not move it on, or the retry would skip a page.
  EXPECT_EQ(seen[1].field("PageCurrent"), "1");
  EXPECT_EQ(seen[1].field("FormStatus"), "1");
  // The retry sends the same fields (its own stamp and digest aside).
  EXPECT_EQ(std::vector(seen[2].fields.begin() + 2, seen[2].fields.end()),
            std::vector(seen[1].fields.begin() + 2, seen[1].fields.end()));
}

// A refresh replaces a next page that is still on its way, then fails itself. Neither reply ends
// the footer's loading state in the usual way, so without a reset it would stay there and no
// further page could be asked for.
TEST_F(ShareScreensTest, AFailedPullOverANextPageLeavesTheFooterReadyToAskAgain) {
  peer_.setPageSize(2);
  auto list = std::make_shared<MyFormsViewController>(1);
  open(list);
  requestsAnswered(1);
  peer_.setDelay(5);
  peer_.setMode(Mode::Delay);
  ui::TableView& table = *list->tableview();
  table.setContentOffset({0, table.contentSize().height});
  // The refresh waits until the server has the next-page request, so that the held reply and the
  // failing one belong to two different requests.
  until([&] { return peer_.requests().size() == 2; });
  ASSERT_EQ(list->loadMoreView()->state(), meetings::LoadMoreView::kLoading);
  peer_.setMode(Mode::ErrorOnly);
  list->refreshDatas();
  requestsAnswered(3);
  platform::VirtualTime::advance(10);  // the superseded next page, dropped
  driver_.settle();
  EXPECT_EQ(list->loadMoreView()->state(), meetings::LoadMoreView::kReady);
  peer_.setMode(Mode::Normal);
  // The table may still stand at its end, where setting the same offset would be no movement;
  // going to the top first makes the next line a real scroll.
  table.setContentOffset({0, 0});
  table.setContentOffset({0, table.contentSize().height});
  requestsAnswered(4);
  // Two rows and then one more: the dropped reply added nothing, so no bill appears twice.
  EXPECT_EQ(numbers(*list).size(), 3u);
  EXPECT_EQ(list->loadMoreView()->state(), meetings::LoadMoreView::kAllShown);
}

TEST_F(ShareScreensTest, NoRowsShowNoDataAndAFailedFirstPageFallsBack) {
  // This replaces the fixture's bills for the user with none, so the list succeeds without rows.
  peer_.setForms("de", {});
  auto list = std::make_shared<MyFormsViewController>(3);
  open(list);
  requestsAnswered(1);
  EXPECT_FALSE(list->noDataLabel()->isHidden());
  // With no rows there is no footer at all, not one that says everything has been shown.
  EXPECT_EQ(list->loadMoreView(), nullptr);
  // This mode's reply has no status and no message, so the list has to supply its own text for the
  // toast.
  peer_.setMode(Mode::NoStatus);
  list->refreshDatas();
  requestsAnswered(2);
  EXPECT_TRUE(shows(kFirstPageFallback));
}

// ---- The search ----

TEST_F(ShareScreensTest, TheConditionsAreChecked) {
  struct Case {
    SearchInfo info;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {{.billNumber = "BX1"}, std::nullopt},
      {{.beginDate = "2026-03-01", .billNumber = "BX1"}, SearchViewController::kNoEnd},
      {{.endDate = "2026-03-01"}, SearchViewController::kNoBegin},
      {{.beginDate = "2026-03-02", .endDate = "2026-03-01"}, SearchViewController::kBeginAfterEnd},
      {{.beginDate = "2026-03-01", .endDate = "2026-03-01"}, std::nullopt},
      {{.beginDate = "someday", .endDate = "2026-03-01"}, std::nullopt},
      {{}, SearchViewController::kNothing},
      {{.dimId = "02"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchViewController::checkConditions(c.info), c.message)
        << c.info.beginDate << "/" << c.info.endDate << "/" << c.info.billNumber;
  }
}

// The sheet is used as a user would, from the button to OK, and the chosen days are followed into
// the request and the result list.
TEST_F(ShareScreensTest, DatesFromTheSheetReachTheServerAndTheResultsOpen) {
  auto search = open(std::make_shared<SearchViewController>());
  golden("share-search");
  ASSERT_TRUE(driver_.tap(search->startButton()));
  driver_.waitForAnimations(10);
  auto* sheet = dynamic_cast<meetings::DatePickerView*>(driver_.findByClass("DatePickerView"));
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->datePicker(), nullptr);
  // The pinned day is 15 March; 5 × 86400 s earlier is 10 March at the same time of day.
  sheet->datePicker()->setDate(pinned_ - 5 * 86400);
  golden("share-search-date");
  sheet->onOkBtnClick();
  driver_.settle();
  EXPECT_EQ(search->startTime().text(), "2026-03-10");
  // One date alone is refused with its message; nothing is pushed.
  search->onSearchBtnClick();
  driver_.settle();
  EXPECT_TRUE(shows(SearchViewController::kNoEnd));
  EXPECT_EQ(top(), search.get());
  platform::VirtualTime::advance(2);
  ASSERT_TRUE(driver_.tap(search->endButton()));
  driver_.waitForAnimations(10);
  // The sheet is looked up again because the pointer from the first date belongs to a sheet that
  // has been confirmed and may be gone.
  sheet = dynamic_cast<meetings::DatePickerView*>(driver_.findByClass("DatePickerView"));
  ASSERT_NE(sheet, nullptr);
  sheet->datePicker()->setDate(pinned_);
  sheet->onOkBtnClick();
  driver_.settle();
  ASSERT_TRUE(driver_.tap(search->searchButton()));
  until([&] { return dynamic_cast<MyFormsViewController*>(top()) != nullptr; });
  // The search screen sends nothing itself, so the result list's request is the first one in this
  // test.
  requestsAnswered(1);
  auto* results = dynamic_cast<MyFormsViewController*>(top());
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->isSearch());
  EXPECT_EQ(numbers(*results).size(), 6u);  // created 10–15 March
  const auto sent = peer_.requests().at(0);
  EXPECT_EQ(sent.field("BeginDate"), "2026-03-10");
  EXPECT_EQ(sent.field("EndDate"), "2026-03-15");
  // A bill search sends an empty status, so it covers finished and unfinished bills alike.
  EXPECT_EQ(sent.field("FormStatus"), "");
  golden("share-search-results");

  // A bill's flow opens over the result itself.
  results->onProgressBtnClick(0);
  until([&] { return dynamic_cast<ProgressViewController*>(top()) != nullptr; });
  // The search, its results and the flow: the flow is added to the stack and does not replace the
  // results.
  EXPECT_EQ(nav_->viewControllers().size(), 3u);
}

// Clearing empties the conditions but leaves the chosen type, so a following search still goes to
// the to-do list.
TEST_F(ShareScreensTest, ClearingKeepsTheTypeAndATodoSearchGoesByBillNumber) {
  auto search = open(std::make_shared<SearchViewController>());
  ASSERT_TRUE(driver_.tap(search->searchTypeBtn2()));
  EXPECT_EQ(search->currentType(), 2);
  search->formCode().setText("DB2026");
  search->onClearBtnClick();
  EXPECT_EQ(search->currentType(), 2);
  EXPECT_EQ(search->formCode().text(), "");
  // With the number cleared nothing is left to search for; the chosen type alone does not count as
  // a condition.
  search->onSearchBtnClick();
  driver_.settle();
  EXPECT_TRUE(shows(SearchViewController::kNothing));
  platform::VirtualTime::advance(2);
  search->formCode().setText("DB20260003");
  search->onSearchBtnClick();
  // Type 2 opens the to-do screen, and its request is the task list with the bill number; the
  // dates were never set and are sent empty.
  until([&] { return dynamic_cast<MyTaskViewController*>(top()) != nullptr; });
  requestsAnswered(1);
  const auto sent = peer_.requests().at(0);
  EXPECT_EQ(sent.root, kTaskList);
  EXPECT_EQ(sent.field("BillNumber"), "DB20260003");
  EXPECT_EQ(sent.field("BeginDate"), "");
}

}  // namespace
}  // namespace business::share::testing
