// The meeting-task screens against the peer's model on the test clock: the
// three ways a task list asks, paging with its footer, the cards' heights,
// the report from a card and from the detail, the detail's labels and
// history, the filter with its calendar, and the faults mended (stale empty
// text, older pages, percentages, double reports).
#include <memory>
#include <string>

#include "foundation/user_defaults.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/meeting_entry.h"
#include "subapps/business/meetings/tasks/task_cell.h"
#include "subapps/business/meetings/tasks/task_commit.h"
#include "subapps/business/meetings/tasks/task_detail.h"
#include "subapps/business/meetings/tasks/task_filter.h"
#include "subapps/business/meetings/tasks/task_install.h"
#include "subapps/business/meetings/tasks/task_lists.h"
#include "subapps/business/meetings/tests/meetings_peer.h"

namespace meetings {
namespace {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using Mode = testpeer::PeerMeetingService::Mode;

// Runs the task screens in a real window against the peer's model, on virtual time. A test puts a
// screen up with show(), reaches later screens through top() or loaded(), and acts by taps or by
// calling the controllers' own handlers. It then checks both ends: what the screen holds and what
// sent() recorded or the model keeps. Replies arrive only as the clock moves, so checks on loaded
// data come after waitFor. Some tests switch the service to errors or fixed replies to reach the
// failure paths.
class TaskScreensTest : public testing::MeetingPeerTest {
 protected:
  void SetUp() override {
    MeetingPeerTest::SetUp();
    // The report form compares the task's recipients with this saved name, so the tests that
    // report need it set first.
    foundation::UserDefaults::saveVESKEmpName("李明");
    installMeetingTasks();
    window_->makeKeyAndVisible();
  }
  // The order matters: the screens go first, then the clock runs on so that pending timers fire
  // while the peer still exists, and only then is the base torn down.
  void TearDown() override {
    window_->setRootViewController(nullptr);
    nav_.reset();
    platform::VirtualTime::advance(20);  // every request's watchdog has run
    MeetingPeerTest::TearDown();
  }
  void show(std::shared_ptr<ui::ViewController> root) {
    nav_ = std::make_shared<ui::NavigationController>(std::move(root));
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  // Waits for a running push or pop, since the top controller is only settled afterwards. The
  // result is null when another kind of screen is on top, so callers check it before use.
  template <class T>
  T* top() {
    driver_.waitForAnimations();
    return dynamic_cast<T*>(nav_->topViewController());
  }
  // The list on top with its first page in.
  template <class T>
  T& loaded(std::size_t rows) {
    T* list = top<T>();
    // EXPECT rather than ASSERT, because gtest's fatal checks work only in functions that return
    // void.
    EXPECT_NE(list, nullptr);
    EXPECT_TRUE(waitFor([&] { return list && list->datas().size() == rows; })) << rows;
    return *list;
  }
  // Goes one point past the end, which makes the list ask for its next page. With content 2000
  // high in a frame of 600, the offset becomes 1401, where 1400 would just show the last row.
  void scrollToEnd(TaskListViewController& l) {
    auto* table = l.tableView();
    table->setContentOffset({0, table->contentSize().height - table->frame().height() + 1});
  }
  // Leaves out the token and returns the rest as a set, so a comparison fails on an extra key as
  // well as on a missing one.
  static std::set<std::string> keys(const Dictionary& params) {
    std::set<std::string> out;
    for (const auto& [key, value] : params) {
      if (key != "accessToken") out.insert(key);
    }
    return out;
  }
  // A table keeps cells only for rows near the visible part, so the row is scrolled in without
  // animation and laid out before its cell is asked for.
  MyTaskCell1* cellAt(TaskListViewController& l, std::size_t row) {
    l.tableView()->scrollToRow({0, row}, ui::TableViewScrollPosition::Top, false);
    l.tableView()->layoutIfNeeded();
    return dynamic_cast<MyTaskCell1*>(l.tableView()->cellForRow({0, row}));
  }
  bool hasFilterButton(ui::ViewController& screen) {
    auto item = screen.navigationItem().rightBarButtonItem();
    return item && item->title() == "筛选";
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(TaskScreensTest, TheEntrysListPagesTheUsersTasksInTens) {
  show(std::make_shared<KTWMeetingMainViewController>());
  ASSERT_TRUE(driver_.tap(*dynamic_cast<KTWMeetingMainViewController*>(nav_->topViewController())->buttons()[1]));
  auto& mine = loaded<MyTaskViewController1>(10);
  const auto first = sent("getMyTasksByInfo");
  ASSERT_EQ(first.size(), 1u);
  // No cursor on the first page, and no confId because this list was not opened from a meeting.
  EXPECT_EQ(keys(first[0]), (std::set<std::string>{"methodName", "employeeId", "refreshLoad"}));
  EXPECT_EQ(first[0].stringForKey("employeeId"), "de");
  EXPECT_EQ(first[0].stringForKey("refreshLoad"), "0");
  EXPECT_TRUE(hasFilterButton(mine));
  EXPECT_TRUE(mine.noDataLabel()->isHidden());
  ASSERT_NE(mine.loadMoreView(), nullptr);
  scrollToEnd(mine);
  ASSERT_TRUE(waitFor([&] { return mine.datas().size() == 20; }));
  // A full page of ten means that more may follow, so the footer stays ready.
  EXPECT_EQ(mine.loadMoreView()->state(), LoadMoreView::kReady);
  scrollToEnd(mine);
  ASSERT_TRUE(waitFor([&] { return mine.datas().size() == 25; }));
  // The third page brings five rows, fewer than ten, which tells the list that it has reached the
  // end.
  EXPECT_EQ(mine.loadMoreView()->state(), LoadMoreView::kAllShown);
  const auto pages = sent("getMyTasksByInfo");
  ASSERT_EQ(pages.size(), 3u);
  // The creation time of the tenth row, the last one shown when the second page was asked for.
  EXPECT_EQ(pages[1].stringForKey("lastCreateTime"), "2018-05-16 09:00:00");
  EXPECT_EQ(keys(pages[2]), (std::set<std::string>{"methodName", "employeeId", "refreshLoad", "lastCreateTime"}));
  // front() is evaluated only when the check fails, so an empty list of violations does no harm
  // here.
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();
}

TEST_F(TaskScreensTest, AMeetingsListAsksForItsMeetingAndItsFilterResultForTheUsersTasksOfIt) {
  auto meeting = std::make_shared<MyTaskViewController1>();
  // The arguments have to be set before the screen is shown, because they decide which method the
  // first page asks with.
  ASSERT_TRUE(meeting->setOpenArguments(Dictionary{{"confId", Value("C401")}, {"comefrom", Value("huiyi")}}).isOk());
  show(meeting);
  ASSERT_TRUE(waitFor([&] { return meeting->datas().size() == 4; }));
  const auto asked = sent("getConfTasksByInfo");
  ASSERT_EQ(asked.size(), 1u);
  // No employeeId: the meeting's own list is not limited to the user.
  EXPECT_EQ(keys(asked[0]), (std::set<std::string>{"methodName", "confId", "refreshLoad"}));
  ASSERT_TRUE(hasFilterButton(*meeting));
  meeting->onBtmClick();
  auto* form = top<FilterViewController>();
  ASSERT_NE(form, nullptr);
  form->taskNameField()->setText("a&b 会");
  form->onRightBtmClick();
  auto& result = loaded<MyTaskViewController1>(0);
  // The result of a filter on this list cannot be filtered again, unlike the issued tasks below.
  EXPECT_FALSE(hasFilterButton(result));
  // The result switches to the user's method and adds the meeting's id, so it shows the user's
  // tasks of that meeting rather than all of its tasks.
  const auto filtered = sent("getMyTasksByInfo");
  ASSERT_EQ(filtered.size(), 1u);
  EXPECT_EQ(keys(filtered[0]), (std::set<std::string>{"methodName", "employeeId", "confId", "refreshLoad", "createTime1",
                                                      "createTime2", "completeTime", "taskGiverName", "taskName"}));
  EXPECT_EQ(filtered[0].stringForKey("confId"), "C401");
  // The text is percent-encoded as UTF-8: "&" becomes %26, the space %20 and the Chinese character
  // three bytes.
  EXPECT_EQ(filtered[0].stringForKey("taskName"), "a%26b%20%E4%BC%9A");
  // Fields left empty are still sent, as the peer refuses an incomplete set of filter keys.
  EXPECT_EQ(filtered[0].stringForKey("createTime1"), "");
  EXPECT_FALSE(result.noDataLabel()->isHidden());
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();
}

TEST_F(TaskScreensTest, IssuedTasksNeverNameAMeetingAndTheirFilterResultsStack) {
  auto issued = std::make_shared<TaskFromMeViewController>();
  // Loads the view before it is in a window, so the label can be checked before any reply can have
  // arrived.
  issued->view();
  EXPECT_FALSE(issued->noDataLabel()->isHidden()) << "shown while the first page loads";
  EXPECT_EQ(issued->noDataLabel()->text(), "暂无数据");
  show(issued);
  ASSERT_TRUE(waitFor([&] { return issued->datas().size() == 4; }));
  EXPECT_TRUE(issued->noDataLabel()->isHidden());
  EXPECT_EQ(keys(sent("getMyTransmitTasksByInfo")[0]), (std::set<std::string>{"methodName", "employeeId", "refreshLoad"}));
  // The screen height less the status bar and the navigation bar: 603 points.
  EXPECT_DOUBLE_EQ(issued->tableView()->frame().height(), 667 - 20 - 44);
  // The same card without its button, 35 lower.
  Dictionary row = issued->datas()[0];
  // `row` is a copy because height() may write to the row it measures, turning nulls into "".
  EXPECT_DOUBLE_EQ(issued->heightForRow(*issued->tableView(), {0, 0}), MyTaskCell1::height(row) - 35);
  auto* card = cellAt(*issued, 0);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->commitBtn().isHidden());
  // The table's row height and the card's own layout are worked out separately; if they differed,
  // the card would be cut off or leave a gap.
  EXPECT_DOUBLE_EQ(card->laidOutBottom(), MyTaskCell1::height(row) - 35);

  // The second pass starts from the first pass's result, so this also shows that a result can be
  // filtered again.
  for (const char* name : {"巡店", "培训"}) {
    ASSERT_TRUE(hasFilterButton(*nav_->topViewController()));
    dynamic_cast<TaskListViewController*>(nav_->topViewController())->onBtmClick();
    auto* form = top<FilterViewController>();
    ASSERT_NE(form, nullptr);
    form->taskNameField()->setText(name);
    form->onRightBtmClick();
    ASSERT_NE(top<TaskFromMeViewController>(), nullptr);
  }
  auto& stacked = loaded<TaskFromMeViewController>(1);
  // The list, then a form and a result for each of the two filters: 1 + 2 + 2.
  EXPECT_EQ(nav_->viewControllers().size(), 5u);
  const auto asked = sent("getMyTransmitTasksByInfo");
  ASSERT_EQ(asked.size(), 3u);
  // asked[0] is the unfiltered list and asked[1] the first filter, so this is the second filter's
  // own text.
  EXPECT_EQ(asked[2].stringForKey("taskName"), "%E5%9F%B9%E8%AE%AD");
  for (const auto& call : asked) EXPECT_FALSE(call.contains("confId"));
  stacked.didSelectRow(*stacked.tableView(), {0, 0});
  auto* detail = top<TaskDetailsViewController>();
  ASSERT_NE(detail, nullptr);
  // The type tells the detail where it was opened from; with 2 it offers no report button.
  EXPECT_EQ(detail->type, 2);
  EXPECT_EQ(detail->navigationItem().rightBarButtonItem(), nullptr);
  EXPECT_EQ(detail->taskId, std::string("T204"));
  EXPECT_EQ(detail->taskRecipientName, "") << "only the ids are handed over";
}

TEST_F(TaskScreensTest, ACardsHeightIsItsLaidOutHeightAtEveryWidth) {
  for (const auto& profile : {platform::DeviceProfile::iPhone5(), platform::DeviceProfile::iPhone6(),
                              platform::DeviceProfile::iPhone6Plus()}) {
    // Must be in force before anything is measured, since the wrapping of the text depends on the
    // screen width. It ends with each pass.
    platform::ScopedDeviceProfile device(profile);
    const double w = ui::Screen::bounds().width();
    Dictionary row{{"taskName", Value("第25项门店年中盘点与陈列整改（华北区重点门店）")},
                   {"taskDescription", Value(nullptr)},
                   {"process", Value("30%")}};
    const double n = MyTaskCell1::textHeight("第25项门店年中盘点与陈列整改（华北区重点门店）");
    // Only the name's height n changes with the width; the rest of this card adds up to 174 at all
    // three widths.
    EXPECT_DOUBLE_EQ(MyTaskCell1::height(row), n + 2 + 172) << w;
    EXPECT_EQ(row["taskDescription"], Value("")) << "the null measured as empty text";
    MyTaskCell1 card(MyTaskCell1::kWithReport);
    card.setFrame(ui::Rect(0, 0, w, MyTaskCell1::height(row)));
    card.setData(row);
    // Without this the labels would not have their final frames when the bottom is read.
    card.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(card.laidOutBottom(), MyTaskCell1::height(row)) << w;
    EXPECT_DOUBLE_EQ(card.taskNameLabel().frame().height(), n);
    EXPECT_EQ(card.taskDescribeLabel().text(), "");
    EXPECT_EQ(card.progressLabel().text(), "进度：30%");
    // Makes sure the long name takes more than one line; otherwise the widths would put nothing to
    // the test.
    EXPECT_GT(n, MyTaskCell1::textHeight("短")) << w << ": the long name wraps";
  }
}

TEST_F(TaskScreensTest, AReportFromACardShowsItsPercentageWithoutAReload) {
  show(std::make_shared<MyTaskViewController1>());
  // The reference stays valid while the form is open, because the list remains below it on the
  // navigation stack.
  auto& mine = loaded<MyTaskViewController1>(10);
  auto* card = cellAt(mine, 0);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(driver_.tap(card->commitBtn()));
  auto* form = top<CommitViewController>();
  ASSERT_NE(form, nullptr);
  form->discripeText()->setText("进度 50&a/b");
  for (const char* refused : {"", "150"}) {
    form->percentageField()->setText(refused);
    form->onBtmClick();
    driver_.settle();
    // For "" the first character is the terminating zero, so the text for an empty percentage is
    // expected; "150" gets the one for a bad value.
    EXPECT_NE(driver_.findByText(*refused ? "任务进度须为0到100的整数" : "任务进度不能为空"), nullptr) << refused;
    // Lets the first notice pass before the next try looks for its own.
    platform::VirtualTime::advance(2);
  }
  EXPECT_TRUE(sent("submitTask").empty());
  form->percentageField()->setText("80");
  form->onBtmClick();
  EXPECT_FALSE(form->submitItem()->isEnabled()) << "disabled while it is sent";
  // Calls the handler directly, which a disabled button does not prevent, so the handler itself
  // has to ignore a second report while the first is under way.
  form->onBtmClick();
  // The form pops itself on success, so `form` is not used after this point.
  ASSERT_TRUE(waitFor([&] { return nav_->topViewController() == &mine; }));
  driver_.waitForAnimations();
  const auto reports = sent("submitTask");
  ASSERT_EQ(reports.size(), 1u) << "one report for the two taps";
  EXPECT_EQ(reports[0].stringForKey("taskId"), "T125");
  EXPECT_EQ(reports[0].stringForKey("taskGiverNo"), "2002");
  EXPECT_EQ(model_.task("T125")["reportHis"].array().back()["progressdesc"].stringValue(), "进度 50&a/b");
  // The report sends "80"; the list writes "80%" into its own row, the way the service words its
  // progress.
  EXPECT_EQ(mine.datas()[0]["process"], Value("80%"));
  // Fetches the cell again instead of using `card`, as the table may have replaced it.
  EXPECT_EQ(cellAt(mine, 0)->progressLabel().text(), "进度：80%");
  EXPECT_EQ(sent("getMyTasksByInfo").size(), 1u) << "no reload";
}

TEST_F(TaskScreensTest, AFailedReportCanBeSentAgainAndANonRecipientIsStoppedOnTheDevice) {
  auto form = std::make_shared<CommitViewController>();
  form->confId = "C201";
  form->taskId = "T124";
  form->taskGiverNo = "2002";
  form->taskRecipientName = "孙丽";
  // "" is no list, so only the named recipient may report, and here that is someone else.
  form->taskRecipients = Value("");  // a null in the row
  show(form);
  form->percentageField()->setText("40");
  form->onBtmClick();
  driver_.settle();
  EXPECT_NE(driver_.findByText("您并不是当前任务的承接人"), nullptr);
  // The refusal came from the form itself; the service was never asked.
  EXPECT_TRUE(sent("submitTask").empty());
  platform::VirtualTime::advance(2);
  form->taskRecipientName = "李明";
  service_.setError("500", "服务繁忙");
  service_.setMode(Mode::Error);
  form->onBtmClick();
  // The button coming back marks the end of the failed request. The typed text is kept, so the
  // user can simply send again.
  ASSERT_TRUE(waitFor([&] { return form->submitItem()->isEnabled(); }));
  EXPECT_NE(driver_.findByText("服务繁忙"), nullptr);
  EXPECT_EQ(form->percentageField()->text(), "40");
  service_.setMode(Mode::Normal);
  form->onBtmClick();
  ASSERT_TRUE(waitFor([&] { return model_.task("T124")["process"] == Value("40%"); }));
}

TEST_F(TaskScreensTest, TheDetailReloadsAfterAReportAndShowsOneSetOfLabels) {
  show(std::make_shared<MyTaskViewController1>());
  auto& mine = loaded<MyTaskViewController1>(10);
  mine.didSelectRow(*mine.tableView(), {0, 0});
  auto* detail = top<TaskDetailsViewController>();
  ASSERT_NE(detail, nullptr);
  // Three cells to a row: the header and two reports make nine.
  ASSERT_TRUE(waitFor([&] { return detail->historyCells().size() == 9; }));
  auto labelCount = [&] {
    std::size_t n = 0;
    // Each comparison adds 1 for a label and 0 for any other subview.
    for (const auto& v : detail->scrollview()->subviews()) n += dynamic_cast<ui::Label*>(v.get()) != nullptr;
    return n;
  };
  const std::size_t labels = labelCount();
  // Nine captions and nine values, then the nine history cells, which are labels too.
  EXPECT_EQ(labels, 18u + 9u);
  EXPECT_NE(driver_.findByText("孙丽   张伟   "), nullptr);
  // Cells run row by row, so index 3 is the time of the first report and index 8 the description
  // of the second.
  EXPECT_EQ(detail->historyCells()[3]->text(), "2018-05-26\n09:30");
  EXPECT_DOUBLE_EQ(detail->historyCells()[0]->frame().height(), 30);
  EXPECT_DOUBLE_EQ(detail->historyCells()[3]->frame().height(), 40);
  EXPECT_EQ(detail->historyCells()[8]->text(), "") << "a null description";
  ASSERT_NE(detail->navigationItem().rightBarButtonItem(), nullptr);
  detail->onBtmClick();
  auto* form = top<CommitViewController>();
  ASSERT_NE(form, nullptr);
  const std::string longDesc(40, 'x');
  // Long enough to wrap, so that the new row must grow beyond the usual 40.
  form->discripeText()->setText("盘点完成大半，剩余门店本周内完成并提交差异清单与整改照片，周例会汇报" + longDesc);
  form->percentageField()->setText("60");
  form->onBtmClick();
  ASSERT_TRUE(waitFor([&] { return detail->historyCells().size() == 12; }));
  // One more row of three labels: 27 becomes 30. If the old labels stayed behind, there would be
  // 57.
  EXPECT_EQ(labelCount(), labels + 3) << "a reload rebuilds, it does not add";
  const double grown = detail->historyCells()[11]->frame().height();
  EXPECT_GT(grown, 40);
  // The time cell is as tall as the description, so the whole row keeps one height.
  EXPECT_DOUBLE_EQ(detail->historyCells()[9]->frame().height(), grown);
  EXPECT_EQ(detail->historyCells()[10]->text(), "60");
  // The list below is updated as well, although the report was opened from the detail.
  EXPECT_EQ(mine.datas()[0]["process"], Value("60%"));
  // One request on opening and one after the report.
  EXPECT_EQ(sent("getTaskById").size(), 2u);
}

TEST_F(TaskScreensTest, ANoticesDetailHasNoReportAndKeepsItsContentOnAReplyThatIsNoRecord) {
  // Given a notice's JSON, the entry screen leads straight to the task's detail.
  show(std::make_shared<KTWMeetingMainViewController>(R"({"confType":"1117","confId":"C201","taskId":"T124"})"));
  auto* detail = top<TaskDetailsViewController>();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(waitFor([&] { return detail->historyCells().size() == 3; })) << "the header row only";
  EXPECT_EQ(detail->type, 0);
  EXPECT_EQ(detail->navigationItem().rightBarButtonItem(), nullptr);
  EXPECT_NE(driver_.findByText("无"), nullptr) << "no description";
  // The model's handler is taken away so that the fixed reply below is the one that answers.
  service_.setMethodHandler(nullptr);
  service_.setReply("getTaskById", Dictionary{{"result", Value("")}});
  detail->refreshDatas();
  ASSERT_TRUE(waitFor([&] { return sent("getTaskById").size() == 2; }));
  // The wait above ends once the request is recorded; this gives its reply time to arrive, so the
  // unchanged content really is the result of handling it.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(detail->historyCells().size(), 3u);
  EXPECT_NE(driver_.findByText("RW2018024"), nullptr);
}

TEST_F(TaskScreensTest, TheFilterFillsItsDatesFromOneCalendar) {
  auto form = std::make_shared<FilterViewController>();
  show(form);
  form->onRightBtmClick();
  driver_.settle();
  EXPECT_EQ(nav_->viewControllers().size(), 1u) << "all five empty: nothing pushed";
  // The flags say which date field the calendar fills: above for the first button, first for the
  // second, neither for the third.
  const struct {
    bool above, first;
  } flags[] = {{true, false}, {false, true}, {false, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(driver_.tap(*form->dateButtons()[i]));
    EXPECT_EQ(form->isAbove(), flags[i].above) << i;
    EXPECT_EQ(form->isFirst(), flags[i].first) << i;
    ASSERT_NE(form->calendar(), nullptr);
    EXPECT_FALSE(form->calendar()->isHidden());
    // 1 January is at index 3 in a week that starts on Monday, so index 10 is 8 January.
    if (i == 0) form->calendar()->clickForIndex(10);  // 8 January 2026 (1 January is a Thursday)
    if (i == 1) EXPECT_TRUE(form->calendar()->isHighlighted(10)) << "the start day stays selected";
    // A second click on the selected day removes the selection, so Done leaves the third field
    // empty.
    if (i == 2) form->calendar()->clickForIndex(10);  // unselected again
    ASSERT_TRUE(driver_.tap(form->calendar()->done()));
    EXPECT_TRUE(form->calendar()->isHidden());
  }
  EXPECT_EQ(form->produceLbel()->text(), "2026-01-08");
  // Same date without a click: the one calendar kept its selection from the first field.
  EXPECT_EQ(form->produceHour()->text(), "2026-01-08");
  EXPECT_EQ(form->finishLbel()->text(), "");
  EXPECT_FALSE(form->produceLbel()->isEnabled()) << "dates are picked, not typed";
  form->calendar()->clickForIndex(11);
  form->clear();
  EXPECT_EQ(form->produceLbel()->text(), "");
  EXPECT_TRUE(form->calendar()->isHighlighted(11)) << "清空 leaves the calendar's selection";
  // With the dates cleared and no text typed, the form counts as empty again.
  form->onRightBtmClick();
  driver_.settle();
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(TaskScreensTest, ASuccessfulPageClearsAFailuresTextAndAnOlderPageIsDropped) {
  service_.setError("500", "会议服务异常");
  service_.setMode(Mode::Error);
  show(std::make_shared<MyTaskViewController1>());
  auto* mine = top<MyTaskViewController1>();
  ASSERT_TRUE(waitFor([&] { return mine->noDataLabel()->text() == "会议服务异常"; }));
  service_.setMode(Mode::Normal);
  mine->refreshDatas();
  ASSERT_TRUE(waitFor([&] { return mine->datas().size() == 10; }));
  // The failure's text must be replaced even while the label is hidden, or it would return with
  // the next empty list.
  EXPECT_EQ(mine->noDataLabel()->text(), "暂无数据");
  // Both requests are under way at once; the refresh starts a new list, so the page asked for
  // before it no longer fits.
  mine->loadMoreDatas();
  mine->refreshDatas();
  // The failed first page, the refresh, the next page and the second refresh.
  ASSERT_TRUE(waitFor([&] { return sent("getMyTasksByInfo").size() == 4; }));
  platform::VirtualTime::advance(1);
  driver_.settle();
  // Twenty rows here would mean that the late page had been added.
  EXPECT_EQ(mine->datas().size(), 10u) << "the older list's next page is dropped";
  service_.setMethodHandler(nullptr);
  service_.setReply("getMyTasksByInfo", Dictionary{{"result", Value(Array{})}});
  mine->refreshDatas();
  ASSERT_TRUE(waitFor([&] { return mine->datas().empty(); }));
  EXPECT_FALSE(mine->noDataLabel()->isHidden());
  EXPECT_EQ(mine->noDataLabel()->text(), "暂无数据");
}

// The look of the cards, the detail with its history and the calendar over
// the filter.
TEST_F(TaskScreensTest, TheTaskScreensLook) {
  // Waits for replies and animations first, so that no half-finished frame is compared.
  auto golden = [&](const char* name) {
    driver_.settle();
    driver_.waitForAnimations();
    const auto result = ui::checkGolden(ui::Window::renderScreen(),
                                        std::string("subapps/business/meetings/tasks/tests/goldens/") + name);
    EXPECT_TRUE(result.passed) << result.message;
  };
  show(std::make_shared<MyTaskViewController1>());
  auto& mine = loaded<MyTaskViewController1>(10);
  golden("task-cards.png");
  mine.didSelectRow(*mine.tableView(), {0, 0});
  auto* detail = top<TaskDetailsViewController>();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(waitFor([&] { return detail->historyCells().size() == 9; }));
  golden("task-detail.png");
  // Back to the list without animation, so the filter opens from it and not over the detail.
  nav_->popViewController(false);
  mine.onBtmClick();
  auto* form = top<FilterViewController>();
  ASSERT_NE(form, nullptr);
  // Opens the calendar with the same flags as the third date button.
  form->createDateViewIsAbve(false, false);
  form->calendar()->clickForIndex(10);
  golden("task-calendar.png");
}

}  // namespace
}  // namespace meetings
