// The meeting screens against the peer's model on the test clock: the
// pager's three lists paging in with their footer, the answers and the leave
// form with its substitute, the in-progress cards and the held grid, the
// notice routing of the entry, and the address screen.
#include <memory>
#include <string>

#include "members/choose_member_forward.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/meeting_entry.h"
#include "subapps/business/meetings/meeting_lists.h"
#include "subapps/business/meetings/attendance_screen.h"
#include "subapps/business/meetings/meeting_notice.h"
#include "subapps/business/meetings/minutes_screen.h"
#include "subapps/business/meetings/tests/meetings_peer.h"
#include "subapps/business/meetings/widgets/leave_card.h"

namespace meetings {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;
using Mode = testpeer::PeerMeetingService::Mode;

// Fixture for the screen tests: one window per test, with the navigation controller and the pager
// held by strong references, so a test can inspect them after navigation and decides itself when
// they are released.
class MeetingScreensTest : public testing::MeetingPeerTest {
 protected:
  void SetUp() override {
    MeetingPeerTest::SetUp();
    window_->makeKeyAndVisible();
  }
  // The window lets go of its root and the fixture drops its screens before the clock moves, so
  // the timers that fire in those 20 seconds find no screen kept alive by the fixture. The base is
  // torn down last because the service and clock it set up are still in use until then.
  void TearDown() override {
    window_->setRootViewController(nullptr);
    nav_.reset();
    pager_.reset();
    platform::VirtualTime::advance(20);  // every request's watchdog has run
    MeetingPeerTest::TearDown();
  }
  // Wraps the root in a fresh navigation controller, which replaces the one held before. The
  // returned reference is good only until the next call or the teardown, as nav_ is the owner.
  ui::NavigationController& show(std::shared_ptr<ui::ViewController> root) {
    nav_ = std::make_shared<ui::NavigationController>(std::move(root));
    window_->setRootViewController(nav_);
    driver_.settle();
    return *nav_;
  }
  // The pager opened and its three first pages in.
  void openPager() {
    // Must return void because ASSERT_TRUE leaves its function with a plain return. The wait asks
    // for the rows as well as the three requests: a request that was sent says nothing yet about
    // its reply having reached the list.
    pager_ = std::make_shared<MyMeetingViewController>();
    show(pager_);
    ASSERT_TRUE(waitFor([&] { return sent("getMyConferences").size() == 3 && list(0).datas().size() == 10 &&
                                     list(1).datas().size() == 4 && list(2).datas().size() == 4; }));
  }
  // Tabs by position: 0 upcoming, 1 in progress, 2 held. The pager has to exist already, so this
  // comes after openPager.
  MeetingListViewController& list(std::size_t i) { return *pager_->controllerArray()[i]; }
  template <class T>
  T& tab(std::size_t i) {
    // The cast is to a reference, so a tab of another class throws std::bad_cast here rather than
    // handing the test a null to trip over later.
    return dynamic_cast<T&>(list(i));
  }
  void scrollToEnd(MeetingListViewController& l) {
    auto* table = l.tableView();
    // Content height less frame height is the offset at which the last row rests on the bottom
    // edge; one more point goes past it, which sets off the next page. Content 1000 high in a
    // table of 533 gives 468, where 467 would be the resting end.
    table->setContentOffset({0, table->contentSize().height - table->frame().height() + 1});
  }
  // The open arguments of the screen on top (a stand-in for another module's screen).
  std::string topName() const {
    auto* top = dynamic_cast<ui::NotBuiltViewController*>(nav_->topViewController());
    return top ? top->screenName() : nav_->topViewController()->className();
  }
  // The stand-in's arguments, or the inputs of the real screens.
  Dictionary topArguments() const {
    // Real screens keep their inputs in fields, so these are put back into a Dictionary that
    // compares directly with the expected one. The optional ones go in only when set: a test that
    // leaves out isFromMessage thereby checks that the screen was not opened from a notice.
    if (auto* detail = dynamic_cast<MeetingDetailViewController*>(nav_->topViewController())) {
      Dictionary d{{"meetingId", Value(detail->meetingId)}, {"from", Value(std::to_string(static_cast<int>(detail->from)))}};
      if (detail->personType) d.set("personType", Value(*detail->personType));
      if (detail->userRole) d.set("userRole", Value(*detail->userRole));
      if (detail->isFromMessage) d.set("isFromMessage", Value("1"));
      return d;
    }
    if (auto* attendance = dynamic_cast<KaoQinViewController*>(nav_->topViewController())) {
      return Dictionary{{"from", Value(std::to_string(attendance->from))},
                        {"confId", Value(attendance->confId)},
                        {"userRole", Value(attendance->userRole)}};
    }
    if (auto* minutes = dynamic_cast<JiYaoViewController*>(nav_->topViewController())) {
      return Dictionary{{"confId", Value(minutes->confId)}};
    }
    auto* top = dynamic_cast<ui::NotBuiltViewController*>(nav_->topViewController());
    return top ? top->openArguments() : Dictionary{};
  }
  // The row is scrolled into view and laid out first so that the table has a cell for it. The
  // pointer stays the table's property, and a later scroll may give the cell to another row, so
  // use it before asking for a distant one. Null means no cell of this class.
  MyMeetingTableCell* cellAt(MeetingListViewController& l, std::size_t row) {
    l.tableView()->scrollToRow({0, row}, ui::TableViewScrollPosition::Middle, false);
    l.tableView()->layoutIfNeeded();
    return dynamic_cast<MyMeetingTableCell*>(l.tableView()->cellForRow({0, row}));
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<MyMeetingViewController> pager_;
};

TEST_F(MeetingScreensTest, TheUpcomingTabPagesInTensUntilAllAreShown) {
  openPager();
  auto& upcoming = list(0);
  // Comes to 533 points.
  EXPECT_DOUBLE_EQ(upcoming.tableHeight(), 667 - 20 - 44 - 70);
  ASSERT_NE(upcoming.loadMoreView(), nullptr);
  EXPECT_EQ(upcoming.loadMoreView()->state(), LoadMoreView::kReady);
  EXPECT_EQ(list(1).loadMoreView(), nullptr) << "four rows fit the table";
  EXPECT_TRUE(upcoming.noDataLabel()->isHidden());
  scrollToEnd(upcoming);
  // The 25 meetings arrive as 10, 10 and 5. The second page is full, so the footer goes back to
  // ready; the third is short, which is what turns it to all shown.
  ASSERT_TRUE(waitFor([&] { return upcoming.datas().size() == 20; }));
  EXPECT_EQ(upcoming.loadMoreView()->state(), LoadMoreView::kReady);
  scrollToEnd(upcoming);
  ASSERT_TRUE(waitFor([&] { return upcoming.datas().size() == 25; }));
  EXPECT_EQ(upcoming.loadMoreView()->state(), LoadMoreView::kAllShown);
  EXPECT_EQ(upcoming.loadMoreView()->stateLabel().text(), "已显示全部");
  // Scrolling once more after the end must send nothing: the three first pages and two further
  // ones make the five requests counted below.
  scrollToEnd(upcoming);
  driver_.settle();
  const auto pages = sent("getMyConferences");
  ASSERT_EQ(pages.size(), 5u);
  // Entries 0 to 2 are the tabs' first pages, so the upcoming tab's further pages are 3 and 4.
  // Their cursors differ, which shows that the third page continues from the second instead of
  // repeating it.
  EXPECT_EQ(pages[3].stringForKey("lastCreateTime"), "2018-05-16 10:00:00");
  EXPECT_EQ(pages[4].stringForKey("lastCreateTime"), "2018-05-06 10:00:00");
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();
}

// Request 3 fails from the scroll and request 4 from the first tap; request 5, after the service
// recovers, succeeds. All three must carry the same cursor, since a failure adds no rows to move
// it on.
TEST_F(MeetingScreensTest, AFailedPageRetriesTheSameCursorOnEachTap) {
  openPager();
  auto& upcoming = list(0);
  service_.setError("500", "会议服务异常");
  service_.setMode(Mode::Error);
  scrollToEnd(upcoming);
  ASSERT_TRUE(waitFor([&] { return upcoming.loadMoreView()->state() == LoadMoreView::kFailed; }));
  EXPECT_EQ(upcoming.loadMoreView()->stateLabel().text(), "加载失败，点击重新加载");
  EXPECT_NE(driver_.findByText("会议服务异常"), nullptr);
  upcoming.loadMoreView()->onTap();
  ASSERT_TRUE(waitFor([&] { return sent("getMyConferences").size() == 5; }));
  service_.setMode(Mode::Normal);
  upcoming.loadMoreView()->onTap();
  // Twenty rows, not thirty: the page asked for three times is added once.
  ASSERT_TRUE(waitFor([&] { return upcoming.datas().size() == 20; }));
  const auto pages = sent("getMyConferences");
  ASSERT_EQ(pages.size(), 6u);
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(pages[i].stringForKey("lastCreateTime"), "2018-05-16 10:00:00");
}

TEST_F(MeetingScreensTest, ShortAndEmptyFirstPagesAndARefreshOvertakingANextPage) {
  openPager();
  auto& upcoming = list(0);
  // Both requests are in flight together, the next page sent first. Counting five requests proves
  // that neither call was swallowed; the clock then moves so that both replies can arrive.
  upcoming.loadMoreDatas();
  upcoming.refreshDatas();
  ASSERT_TRUE(waitFor([&] { return sent("getMyConferences").size() == 5; }));
  platform::VirtualTime::advance(1);
  driver_.settle();
  // Adding the overtaken page to the refreshed list would give 20 rows here.
  EXPECT_EQ(upcoming.datas().size(), 10u) << "the older list's next page is dropped";
  EXPECT_EQ(upcoming.datas()[0]["confId"].stringValue(), "C225");

  // Without the model's handler the service answers with the canned replies set below, which
  // allows lists the model would not produce.
  service_.setMethodHandler(nullptr);
  platform::Array three;
  for (const char* id : {"X1", "X2", "X3"}) three.push_back(Value(Dictionary{{"confId", Value(id)}, {"createTime", Value(id)}}));
  service_.setReply("getMyConferences", Dictionary{{"result", Value(three)}});
  upcoming.refreshDatas();
  ASSERT_TRUE(waitFor([&] { return upcoming.datas().size() == 3; }));
  // Three rows are less than a full page of ten, so the refresh also has to take away the footer
  // left by the longer list.
  EXPECT_EQ(upcoming.loadMoreView(), nullptr);
  EXPECT_TRUE(upcoming.noDataLabel()->isHidden());
  // The result is text here and not an array. The list must read that as no rows, drop the three
  // it had and show its empty label.
  service_.setReply("getMyConferences", Dictionary{{"result", Value("")}});
  upcoming.refreshDatas();
  ASSERT_TRUE(waitFor([&] { return upcoming.datas().empty(); }));
  EXPECT_FALSE(upcoming.noDataLabel()->isHidden());
  EXPECT_EQ(upcoming.noDataLabel()->text(), "暂无数据");
}

TEST_F(MeetingScreensTest, TheUpcomingButtonsFollowTheAnswer) {
  openPager();
  auto& upcoming = tab<MyMeetingItemViewController1>(0);
  // One cell outside the table goes through all the cases, so each case also proves that the look
  // of the one before is overwritten: the left fill set by code 1 must be gone again for code 2.
  MyMeetingTableCell cell;
  // Null and absent are different answers. An explicit null leaves both buttons plain like code 5,
  // while an absent value shows a filled 代参 like code 3. A filled left button is recognised by its
  // missing border, a filled right one by its white title.
  const struct {
    Value code;
    bool leftFilled;
    const char* right;
    bool rightFilled;
  } cases[] = {{Value(nullptr), false, "请假", false}, {Value("5"), false, "请假", false}, {Value("1"), true, "请假", false},
               {Value("2"), false, "请假", true},    {Value("3"), false, "代参", true},  {Value(), false, "代参", true}};
  for (const auto& c : cases) {
    Dictionary row;
    row.set("myAttendance", c.code);
    upcoming.dealWithCell(cell, row);
    EXPECT_EQ(cell.button1().currentTitle(), "参会");
    EXPECT_EQ(cell.button1().borderWidth() == 0, c.leftFilled) << c.code.description();
    EXPECT_EQ(cell.button2().currentTitle(), c.right) << c.code.description();
    EXPECT_EQ(cell.button2().currentTitleColor() == ui::Color::whiteColor(), c.rightFilled) << c.code.description();
  }
  // C224 already attends: nothing is sent. C225 has no answer yet.
  upcoming.onLeftBtnClick(1);
  driver_.settle();
  EXPECT_TRUE(sent("ansAttendance").empty());
  upcoming.onLeftBtnClick(0);
  // Waits for the row itself to change, as the answer is written into the list only after the
  // service has accepted it. The single request counted below also confirms that the click on row
  // 1 sent nothing.
  ASSERT_TRUE(waitFor([&] { return upcoming.datas()[0]["myAttendance"] == Value("1"); }));
  EXPECT_NE(driver_.findByText("应答成功"), nullptr);
  ASSERT_EQ(sent("ansAttendance").size(), 1u);
  EXPECT_EQ(sent("ansAttendance")[0].stringForKey("plan"), "1");
  EXPECT_EQ(model_.attendance("C225", "2001"), "1");
  // A row without buttons still opens its detail.
  auto* hidden = cellAt(upcoming, 5);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(upcoming.datas()[5]["confId"].stringValue(), "C220");
  EXPECT_TRUE(hidden->button1().isHidden());
  EXPECT_TRUE(hidden->button2().isHidden());
  upcoming.didSelectRow(*upcoming.tableView(), {0, 5});
  driver_.waitForAnimations();
  EXPECT_EQ(topName(), "MeetingDetailViewController");
  EXPECT_EQ(topArguments(), (Dictionary{{"meetingId", Value("C220")}, {"from", Value("1")}, {"personType", Value("1")},
                                        {"userRole", Value("2")}}));
}

TEST_F(MeetingScreensTest, TheLeaveFormMarksItsMeetingsRowAlsoAfterTheListMoved) {
  openPager();
  auto& upcoming = tab<MyMeetingItemViewController1>(0);
  // Takes one leave from the row's right button to the return to the list. The substitute is
  // posted only once the form is on top, because the form is what listens for the pick.
  auto submitFrom = [&](std::size_t row, bool substitute) {
    upcoming.onRightBtnClick(row);
    driver_.waitForAnimations();
    auto* form = dynamic_cast<QingJiaViewController*>(nav_->topViewController());
    EXPECT_NE(form, nullptr);
    if (!form) return;
    form->reasonTextView()->setText("门店盘点");
    if (substitute) {
      platform::NotificationCenter::defaultCenter().post(
          members::SEND_USER_TO_VESK_APP_NOTIFICATION, Value(),
          Dictionary{{"empId", Value("sunli")}, {"empName", Value("孙丽")}, {"deptName", Value("门店运营部")},
                     {"position", Value("门店运营专员")}});
    }
    form->submit();
    EXPECT_FALSE(form->submitItem()->isEnabled()) << "disabled in flight";
    EXPECT_TRUE(waitFor([&] { return driver_.findByText("提交成功") != nullptr; }));
    // The form stays up for about two seconds after the success toast, as the form's own test
    // below measures, so 2.5 is enough for it to have gone.
    platform::VirtualTime::advance(2.5);
    driver_.waitForAnimations();
    EXPECT_EQ(nav_->topViewController(), pager_.get());
  };
  submitFrom(0, false);
  // A leave without a substitute marks the row 2; with a substitute, as further down, it is marked
  // 4.
  EXPECT_EQ(upcoming.datas()[0]["myAttendance"], Value("2"));
  // The list refreshed under the form: the result goes to the meeting's row.
  upcoming.onRightBtnClick(4);
  driver_.waitForAnimations();
  auto* form = dynamic_cast<QingJiaViewController*>(nav_->topViewController());
  ASSERT_NE(form, nullptr);
  // The list remembers the meeting by id when the form opens. The row number would be of no use
  // later, since the refresh below moves C221 from row 4 to row 2.
  EXPECT_EQ(upcoming.currentSelectConfId(), "C221");
  platform::NotificationCenter::defaultCenter().post(
      members::SEND_USER_TO_VESK_APP_NOTIFICATION, Value(),
      Dictionary{{"empId", Value("sunli")}, {"empName", Value("孙丽")}, {"deptName", Value("门店运营部")}, {"position", Value("")}});
  // The canned list is needed for the refresh only. Attaching the model again afterwards lets it
  // answer the leave request, which has no canned reply.
  service_.setMethodHandler(nullptr);
  platform::Array moved;
  for (const char* id : {"C223", "C222", "C221"}) moved.push_back(Value(Dictionary{{"confId", Value(id)}}));
  service_.setReply("getMyConferences", Dictionary{{"result", Value(moved)}});
  upcoming.refreshDatas();
  ASSERT_TRUE(waitFor([&] { return upcoming.datas().size() == 3; }));
  model_.attach(service_);
  form->submit();
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("提交成功") != nullptr; }));
  // Row 2 is where C221 now stands. The old row number, 4, would lie past the end of a three-row
  // list. Row 0 came without an answer and must still have none.
  EXPECT_EQ(upcoming.datas()[2]["myAttendance"], Value("4"));
  EXPECT_TRUE(upcoming.datas()[0]["myAttendance"].isAbsent());
  const auto leaves = sent("leaveSubmit");
  ASSERT_EQ(leaves.size(), 2u);
  // The key itself is missing without a substitute, rather than present with a blank value.
  EXPECT_FALSE(leaves[0].contains("reParticipatorNo"));
  EXPECT_EQ(leaves[1].stringForKey("reParticipatorNo"), "sunli");
  // A late result for a meeting no longer listed changes nothing.
  service_.setMethodHandler(nullptr);
  service_.setReply("getMyConferences", Dictionary{{"result", Value(platform::Array{})}});
  upcoming.refreshDatas();
  ASSERT_TRUE(waitFor([&] { return upcoming.datas().empty(); }));
  upcoming.onQingJiaStateChange(2);
  EXPECT_TRUE(upcoming.datas().empty());
}

// The left button acts by the row's answer: 参会 does nothing, while a leave fetches its details and
// shows them on a card. Rows 2, 3 and 1 cover an attending person, a leave with no details and a
// leave with a substitute.
TEST_F(MeetingScreensTest, InProgressCirclesShowTheLeaveCardsAndTheAttendance) {
  openPager();
  auto& inProgress = tab<MyMeetingItemViewController2>(1);
  auto* cell = cellAt(inProgress, 0);
  ASSERT_NE(cell, nullptr);
  // This list shows the seconds of the start time; the held list cuts them off.
  EXPECT_EQ(cell->startTimeLabel().text(), "18/05/06 09:30:00");
  EXPECT_EQ(cell->button1().currentTitle(), "请假");
  EXPECT_EQ(cell->button2().currentTitle(), "考勤");
  EXPECT_EQ(cellAt(inProgress, 2)->button1().currentTitle(), "参会");
  inProgress.onLeftBtnClick(2);
  driver_.settle();
  EXPECT_TRUE(sent("leave").empty()) << "参会 asks nothing";
  inProgress.onLeftBtnClick(3);
  // A leave with neither reason nor substitute still gets its card, with 暂无 in both places, so
  // missing values never show as blanks.
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("请假原因:暂无") != nullptr; }));
  auto* card = dynamic_cast<VeskAFLRView*>(driver_.findByClass("VeskAFLRView"));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->personLabel()->text(), "代参人:暂无");
  EXPECT_DOUBLE_EQ(card->frame().height(), 125);
  EXPECT_FALSE(inProgress.view()->backgroundColor() == ui::Color::rgb255(255, 0, 0)) << "the tab keeps its colour";
  inProgress.onLeftBtnClick(1);
  // The substitute is written as department, position and name with single spaces between them.
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("代参人:华北区 店长 张伟") != nullptr; }));
  inProgress.onRightBtnClick(1);
  driver_.waitForAnimations();
  EXPECT_EQ(topName(), "KaoQinViewController");
  EXPECT_EQ(topArguments(), (Dictionary{{"from", Value("1")}, {"confId", Value("C302")}, {"userRole", Value("1")}}));
  // A null part is skipped together with its space, so the text does not begin with a blank when
  // the department is missing.
  EXPECT_EQ(MyMeetingItemViewController2::substituteText(
                Value(Dictionary{{"reParticipatorName", Value("孙丽")}, {"reParticipatorDept", Value(nullptr)},
                                 {"reParticipatorPosition", Value("专员")}})),
            "专员 孙丽");
}

TEST_F(MeetingScreensTest, TheHeldGridOpensTheRowsAttendanceTasksAndMinutes) {
  openPager();
  auto& held = tab<MyMeetingItemViewController3>(2);
  auto* cell = cellAt(held, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->startTimeLabel().text(), "18/04/25 09:30");
  EXPECT_EQ(cell->button1().currentTitle(), "未到");
  // Row 3 has no answer to show, yet its right button stays, so the grid can be opened whatever
  // the person answered.
  EXPECT_TRUE(cellAt(held, 3)->button1().isHidden());
  EXPECT_FALSE(cellAt(held, 3)->button2().isHidden());
  // A reused row of an unknown code keeps nothing of the previous one.
  Dictionary unknown{{"myAttendance", Value("9")}};
  held.dealWithCell(*cell, unknown);
  EXPECT_EQ(cell->button1().currentTitle(), "");
  // An unknown code falls back to an empty title with the plain one-point border, overwriting the
  // 未到 look this cell had as row 1.
  EXPECT_DOUBLE_EQ(cell->button1().borderWidth(), 1);
  // The grid works in two steps: the right button fixes the row and the tag then picks the screen.
  // All three cases open the grid from row 1, so each must carry that row's C402.
  const struct {
    int tag;
    const char* screen;
    Dictionary arguments;
  } cases[] = {{0, "KaoQinViewController", {{"from", Value("1")}, {"confId", Value("C402")}, {"userRole", Value("2")}}},
               {1, "MyTaskViewController1", {{"confId", Value("C402")}, {"comefrom", Value("huiyi")}}},
               {2, "JiYaoViewController", {{"confId", Value("C402")}}}};
  for (const auto& c : cases) {
    held.onRightBtnClick(1);
    ASSERT_NE(held.moreSelectionView(), nullptr);
    EXPECT_FALSE(held.moreSelectionView()->isHidden());
    held.onSelectBtnClick(c.tag);
    // Checked before the loop settles: the grid hides within the click itself, not when the new
    // screen arrives.
    EXPECT_TRUE(held.moreSelectionView()->isHidden());
    driver_.settle();
    driver_.waitForAnimations();
    EXPECT_EQ(topName(), c.screen);
    EXPECT_EQ(topArguments(), c.arguments) << c.screen;
    // Back to the pager without animation, so the next case starts from the list.
    nav_->popViewController(false);
  }
  // Tag 3 opens no screen, which leaves the pager on top.
  held.onRightBtnClick(0);
  held.onSelectBtnClick(3);
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), pager_.get());
}

TEST_F(MeetingScreensTest, ClosingThePagerWithItsRequestsInFlightIsSafe) {
  // Stalled requests get no reply, so only their watchdogs can end them. The pager is pushed over
  // a plain root because a navigation controller does not pop its root.
  service_.setMode(Mode::Stall);
  pager_ = std::make_shared<MyMeetingViewController>();
  show(std::make_shared<ui::ViewController>());
  nav_->pushViewController(pager_, false);
  driver_.settle();
  ASSERT_TRUE(waitFor([&] { return service_.calls().size() == 3; }));
  // The weak pointer is taken while the pager is still held. The pop and the reset then drop the
  // references of the navigation controller and the fixture, and whatever the requests still hold
  // must be gone after 11 seconds.
  std::weak_ptr<MyMeetingViewController> weak = pager_;
  nav_->popViewController(false);
  pager_.reset();
  platform::VirtualTime::advance(11);
  driver_.settle();
  EXPECT_EQ(weak.lock(), nullptr) << "released once the watchdogs ran";
}

// Follows one form through two picks, a failed submit, clearing the substitute and a successful
// submit.
TEST_F(MeetingScreensTest, TheLeaveFormKeepsTheLastPickAndSendsNoSubstituteOnceCleared) {
  auto form = std::make_shared<QingJiaViewController>();
  form->confId = "C219";
  show(std::make_shared<ui::ViewController>());
  nav_->pushViewController(form, false);
  driver_.settle();
  // Both picks are posted to the same open form. The second has to replace the first in the text
  // and in the id alike, or the form would show one person and send another.
  for (const char* who : {"王芳", "孙丽"}) {
    platform::NotificationCenter::defaultCenter().post(
        members::SEND_USER_TO_VESK_APP_NOTIFICATION, Value(),
        Dictionary{{"empId", Value(who == std::string("王芳") ? "w" : "sunli")}, {"empName", Value(who)},
                   {"deptName", Value("门店运营部")}, {"position", Value("")}});
  }
  EXPECT_EQ(form->replacePersonTextView()->text(), "孙丽（门店运营部）");
  EXPECT_EQ((*form->datas())["reParticipatorNo"], Value("sunli"));
  service_.setError("500", "会议服务异常");
  service_.setMode(Mode::Error);
  form->submit();
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("会议服务异常") != nullptr; }));
  // After a failure the form stays on top with its button enabled again, so the same entries can
  // be sent once more.
  EXPECT_TRUE(form->submitItem()->isEnabled());
  EXPECT_EQ(nav_->topViewController(), form.get());
  service_.setMode(Mode::Normal);
  // The short toast lasts 0.2 s of fade and 1 s of hold, 1.2 in all. The driver's tap goes through
  // the window like a real touch and would land on the blocker before that.
  platform::VirtualTime::advance(1.3);  // the toast's touch blocker has gone
  ASSERT_TRUE(driver_.tap(*form->clearButton()));
  EXPECT_EQ(form->replacePersonTextView()->text(), "");
  form->submit();
  ASSERT_TRUE(waitFor([&] { return sent("leaveSubmit").size() == 2 && driver_.findByText("提交成功"); }));
  EXPECT_EQ(sent("leaveSubmit")[0].stringForKey("reParticipatorNo"), "sunli");
  // Clearing removes the id along with the visible text; blanking only the text would still send
  // sunli.
  EXPECT_FALSE(sent("leaveSubmit")[1].contains("reParticipatorNo"));
  // These two steps bracket the form's closing delay: still on top 1.9 s after the success
  // message, gone at 2.1 s.
  platform::VirtualTime::advance(1.9);
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->topViewController(), form.get());
  platform::VirtualTime::advance(0.2);
  driver_.waitForAnimations();
  EXPECT_NE(nav_->topViewController(), form.get());
}

// The look of the rows by their answers, and of the held grid over them.
TEST_F(MeetingScreensTest, TheListsLook) {
  openPager();
  // Compares the whole screen with a stored picture. Settling and finishing the animations first
  // keeps half-faded or sliding views out of it.
  auto golden = [&](const char* name) {
    driver_.settle();
    driver_.waitForAnimations();
    const auto result =
        ui::checkGolden(ui::Window::renderScreen(), std::string("subapps/business/meetings/tests/goldens/") + name);
    EXPECT_TRUE(result.passed) << result.message;
  };
  golden("upcoming.png");
  // The held tab must be the selected one before its grid opens, as the picture shows what is on
  // the screen.
  pager_->onBtnClick(2);
  tab<MyMeetingItemViewController3>(2).onRightBtnClick(0);
  golden("held-actions.png");
  // Closes the grid without opening a screen.
  tab<MyMeetingItemViewController3>(2).onSelectBtnClick(3);
}

// Needs no window or service: the routing is a plain function from the notice's text to a screen
// name and arguments.
TEST(MeetingRoutingTest, NoticesOpenTheirScreens) {
  // Types 1111, 1112, 1115 and 1116 open the meeting's detail with from set to 4, 5, 1 and 3;
  // 1113, 1117 and 1118 open a task. The type may be a string or a number. Another type, a missing
  // type or meeting id, and text that is not a JSON object give no route.
  const struct {
    const char* ext;
    std::optional<MeetingRoute> route;
  } cases[] = {
      {R"({"confType":"1111","confId":"C1"})",
       MeetingRoute{"MeetingDetailViewController", {{"meetingId", Value("C1")}, {"from", Value("4")}, {"isFromMessage", Value("1")}}}},
      {R"({"confType":"1112","confId":"C1","participatorNo":"zh"})",
       MeetingRoute{"MeetingDetailViewController",
                    {{"meetingId", Value("C1")}, {"from", Value("5")}, {"participatorNo", Value("zh")}, {"isFromMessage", Value("1")}}}},
      {R"({"confType":1115,"confId":"C1"})",
       MeetingRoute{"MeetingDetailViewController", {{"meetingId", Value("C1")}, {"from", Value("1")}, {"isFromMessage", Value("1")}}}},
      {R"({"confType":"1116","confId":"C1","personType":"2"})",
       MeetingRoute{"MeetingDetailViewController",
                    {{"meetingId", Value("C1")}, {"from", Value("3")}, {"personType", Value("2")}, {"isFromMessage", Value("1")}}}},
      {R"({"confType":"1113","confId":"C1","taskId":"T1"})",
       MeetingRoute{"TaskDetailsViewController", {{"confId", Value("C1")}, {"taskId", Value("T1")}}}},
      {R"({"confType":"1117","confId":"C1","taskId":"T2"})",
       MeetingRoute{"TaskDetailsViewController", {{"confId", Value("C1")}, {"taskId", Value("T2")}}}},
      {R"({"confType":"1118","confId":"C1","taskId":"T3"})",
       MeetingRoute{"TaskDetailsViewController", {{"confId", Value("C1")}, {"taskId", Value("T3")}}}},
      {R"({"confType":"1114","confId":"C1"})", std::nullopt},
      {R"({"confType":"1115"})", std::nullopt},
      {R"({"confId":"C1"})", std::nullopt},
      {R"(["1115"])", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto route = routeMessageExt(c.ext);
    // Once both sides agree on having a route, the expected one can be dereferenced below; the
    // cases without a route have nothing left to compare.
    ASSERT_EQ(route.has_value(), c.route.has_value()) << c.ext;
    if (!route) continue;
    EXPECT_EQ(route->screen, c.route->screen) << c.ext;
    EXPECT_EQ(route->arguments, c.route->arguments) << c.ext;
  }
}

TEST_F(MeetingScreensTest, TheEntryPushesItsNoticesScreenAndItsEntries) {
  installMeetings();
  auto entry = std::make_shared<KTWMeetingMainViewController>(R"({"confType":"1116","confId":"C401","personType":"2"})");
  show(std::make_shared<ui::ViewController>());
  nav_->pushViewController(entry, false);
  driver_.waitForAnimations();
  EXPECT_EQ(topName(), "MeetingDetailViewController");
  // Type 1116 gives from 3, the same result as in the routing table above.
  EXPECT_EQ(topArguments()["from"], Value("3"));
  nav_->popViewController(false);
  driver_.waitForAnimations();
  // Coming back makes the entry appear a second time. It must not push the notice's screen again,
  // or the user could never get back to the entry's buttons.
  EXPECT_EQ(nav_->topViewController(), entry.get()) << "a notice opens once";
  ASSERT_EQ(entry->buttons().size(), 3u);
  // The left edge works out at 275, so the button ends at 345, 30 points short of the 375-point
  // width.
  EXPECT_EQ(entry->buttons()[2]->frame(), ui::Rect(375 - 30 - 70, 20, 70, 70));
  ASSERT_TRUE(driver_.tap(*entry->buttons()[0]));
  driver_.waitForAnimations();
  EXPECT_NE(dynamic_cast<MyMeetingViewController*>(nav_->topViewController()), nullptr);
}

TEST_F(MeetingScreensTest, TheAddressScreenStoresOnlyABareHost) {
  auto address = std::make_shared<MeetingUrlResetViewController>();
  show(std::make_shared<ui::ViewController>());
  nav_->pushViewController(address, false);
  driver_.settle();
  // Kept as a copy so that the refused input can be compared with whatever was stored before, even
  // if that was nothing.
  const std::string before = platform::UserDefaults::standard()->stringForKey(business::kMeetUrlKey);
  // A path and a query after the host make the input unacceptable: the stored address stays as it
  // was and the screen remains open.
  address->urlTextF()->setText("evil.example/steal?x=");
  address->resetUrlBtnClick();
  driver_.waitForAnimations();
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey(business::kMeetUrlKey), before);
  EXPECT_EQ(nav_->topViewController(), address.get());
  // A port is allowed after the host. The text is stored exactly as typed and the screen closes.
  address->urlTextF()->setText("meet.example.com:8080");
  address->resetUrlBtnClick();
  driver_.waitForAnimations();
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey(business::kMeetUrlKey), "meet.example.com:8080");
  EXPECT_NE(nav_->topViewController(), address.get());
}

}  // namespace
}  // namespace meetings
