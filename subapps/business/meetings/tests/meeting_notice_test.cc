// The meeting notice: its bar over (from, role, message, person type), the
// seventeen entries of a detail reply, the section cells measured as they
// are laid out at three widths, and the screen against the peer's model on
// the test clock (answers, the substitute's answer, ending a meeting through
// the date sheet and the alert, copying the whiteboard link).
#include <memory>
#include <string>

#include "foundation/user_defaults.h"
#include "platform/ui/alert.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/meeting_entry.h"
#include "subapps/business/meetings/meeting_notice.h"
#include "subapps/business/meetings/meeting_notice_cells.h"
#include "subapps/business/meetings/tests/meetings_peer.h"
#include "subapps/business/shell/ui/date_helpers.h"

namespace meetings {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

// Keeps the buttons' order, so one vector comparison checks which buttons a bar has and where each
// stands.
std::vector<std::string> titles(const std::vector<NoticeBarButton>& buttons) {
  std::vector<std::string> out;
  for (const auto& b : buttons) out.push_back(b.title);
  return out;
}

// Each case names an opening context, a role and whether the screen came from a message, with the
// exact titles expected from left to right. Role "1" adds "考勤" to an upcoming meeting and "结束会议"
// to one in progress. The two held cases differ in both role and message flag, so they don't show
// which of the two drops "考勤". An empty vector means no buttons at all.
TEST(NoticeBarTest, TheButtonsFollowTheOpeningContextAndTheRole) {
  using V = std::vector<std::string>;
  struct Case {
    MeetingFrom from;
    const char* role;
    bool message;
    V expected;
  } cases[] = {
      {MeetingFrom::Upcoming, "1", false, V{"参会", "请假", "考勤"}},
      {MeetingFrom::Upcoming, "", false, V{"参会", "请假"}},
      {MeetingFrom::InProgress, "1", false, V{"考勤", "结束会议"}},
      {MeetingFrom::InProgress, "2", false, V{"考勤"}},
      {MeetingFrom::Held, "1", true, V{"纪要", "任务"}},
      {MeetingFrom::Held, "2", false, V{"考勤", "纪要", "任务"}},
      {MeetingFrom::StandIn, "", true, V{"确定代参", "拒绝"}},
      {MeetingFrom::Notice, "1", true, V{}},
      {MeetingFrom::None, "1", false, V{}},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the streamed
  // number tells which context failed.
  for (const auto& c : cases) {
    EXPECT_EQ(titles(noticeBarButtons(c.from, c.role, c.message)), c.expected) << static_cast<int>(c.from);
  }
  // The buttons share the width left after a gap of 10 on both sides and between neighbours: (375
  // - 3 * 10) / 2 = 172.5 for two, (375 - 4 * 10) / 3 for three and 320 - 2 * 10 = 300 for one.
  EXPECT_FLOAT_EQ(noticeBarButtonWidth(375, 2), 172.5f);
  EXPECT_FLOAT_EQ(noticeBarButtonWidth(375, 3), 335.0f / 3);
  EXPECT_FLOAT_EQ(noticeBarButtonWidth(320, 1), 300.0f);
  // Whether the bar shows is decided apart from which buttons it holds. With "2" as the first
  // argument an upcoming meeting has no bar, while a held one keeps it.
  EXPECT_TRUE(noticeBarShown("1", false, MeetingFrom::StandIn));
  EXPECT_FALSE(noticeBarShown("2", true, MeetingFrom::Upcoming));
  EXPECT_TRUE(noticeBarShown("2", true, MeetingFrom::Held));
}

// The positions in texts are a fixed contract between the reply and the rows of the screen, so
// moving an entry means changing the indexes here and in the screen tests that read the same
// array.
TEST(NoticeEntriesTest, MissingTextsReadNoneAndNamesJoinByFourSpaces) {
  // The reply mixes the awkward shapes on purpose: nulls, absent keys, an empty string, a list
  // beside a details text, and a string where a list is expected.
  Dictionary r{{"signerName", Value(nullptr)},
               {"confName", Value("周会")},
               {"startTime", Value("09:00")},
               {"endTime", Value("10:00")},
               {"joinEmps", Value(platform::Array{Value("李明"), Value("王芳")})},
               {"participantsDetail", Value(nullptr)},
               {"attendDetail", Value("")},
               {"attendEmps", Value(platform::Array{Value("孙丽")})},
               {"confSubject", Value("不是列表")},
               {"boardChaining", Value("http://b/1")}};
  const NoticeEntries e = noticeEntries(r);
  EXPECT_EQ(e.texts[0], "无");
  EXPECT_EQ(e.texts[1], "无");
  EXPECT_EQ(e.texts[2], "周会");
  // Both times share one entry, with an empty line between them.
  EXPECT_EQ(e.texts[5], "开始时间：09:00\n\n结束时间：10:00");
  // A null details text falls back to the list of names. Four spaces follow every name, the last
  // one too, so the entry ends in blanks.
  EXPECT_EQ(e.texts[7], "李明    王芳    ");
  EXPECT_EQ(e.texts[8], "") << "a details text, even empty, is taken over the list";
  // confSubject holds a string here, and a value that isn't a list counts as no topics.
  EXPECT_TRUE(e.topics.empty());
  EXPECT_EQ(e.texts[13], "无");
  EXPECT_EQ(e.texts[16], "http://b/1");
  // Joining a null gives an empty string, so "无" is not something joinedNames itself supplies for
  // null.
  EXPECT_EQ(joinedNames(Value(nullptr)), "");
}

// Each section's calculated height is the bottom of its laid-out content,
// and no value is cut, at three widths and for texts around a line break.
class NoticeCellsTest : public ::testing::TestWithParam<const char*> {
 protected:
  platform::ScopedManualClock clock_;
  // The predicted heights and the check in the test both depend on text measuring, so one real
  // measurer has to be installed for the whole test.
  platform::ui::ScopedTextMeasurer measurer_{std::make_shared<platform::ui::PangoTextMeasurer>()};
};

// Runs once per device name. Each cell type predicts its height in a static method before any cell
// is laid out, and the test compares that prediction with a real layout made from the same
// arguments. A change to a cell's layout therefore needs the same change in its height method.
TEST_P(NoticeCellsTest, EveryRowIsAsHighAsItsContent) {
  // The profile must be in place before the screen's bounds are read, since the width under test
  // comes from them.
  platform::ScopedDeviceProfile profile(*platform::DeviceProfile::named(GetParam()));
  const double w = ui::Screen::bounds().width();
  // An empty value and a single character cover the shortest rows.
  std::vector<std::string> texts{"", "短"};
  // Texts growing a character at a time across the first and second line breaks.
  std::string grow;
  // Every seventh character is a space, which gives the line breaker places to wrap. Texts are
  // kept from i = 15 on, so they run from 16 to 50 characters, and some of them, such as the one
  // ending at i = 20, finish in a space.
  for (int i = 0; i < 50; ++i) {
    grow += i % 7 == 6 ? " " : "门";
    if (i > 14) texts.push_back(grow);
  }
  // The same text fills several fields of a cell at once, so wrapping in one row has to push down
  // the rows below it.
  for (const std::string& t : texts) {
    MeetingNotificationSecOneCell one;
    one.setDataWithIssuer(t, "2018-05-24", t, "门店运营部", t);
    MeetingNotificationSecTwoCell two;
    two.setDataWithMeetingTime("开始时间：a\n\n结束时间：b", t, t, t);
    MeetingNotificationSecFourCell four;
    four.setDataWithdispatchUnit(t, "孙丽", t, t);
    MeetingNotificationSecFiveCell five;
    five.setDataWithcontacts(t, t);
    MeetingNotificationSecSixCell six;
    six.setDataWithlinks(t);
    // The row refers to its cell through the base class, which lets one loop check all five types.
    // The cells are declared in the same pass of the loop and outlive the array.
    struct Row {
      MeetingNotificationSectionCell& cell;
      double height;
    } rows[] = {{one, MeetingNotificationSecOneCell::heightWithIssuer(t, "2018-05-24", t, "门店运营部", t)},
                {two, MeetingNotificationSecTwoCell::heightWithMeetingTime("开始时间：a\n\n结束时间：b", t, t, t)},
                {four, MeetingNotificationSecFourCell::heightWithdispatchUnit(t, "孙丽", t, t)},
                {five, MeetingNotificationSecFiveCell::heightWithcontacts(t, t)},
                {six, MeetingNotificationSecSixCell::heightWithlinks(t)}};
    for (auto& row : rows) {
      // The cell gets exactly the predicted height, as a table would give it, and only then lays
      // out its rows.
      row.cell.setFrame(ui::Rect(0, 0, w, row.height));
      row.cell.layoutSubviews();
      const std::size_t last = row.cell.rowCount() - 1;
      // Below the last value stay 13.5 + 15 = 28.5 points. A value that ends at 100 thus needs a
      // predicted height of 128.5.
      EXPECT_DOUBLE_EQ(row.cell.valueLabel(last).frame().maxY() + 13.5 + 15, row.height) << t;
      for (std::size_t i = 0; i < row.cell.rowCount(); ++i) {
        ui::Label& value = row.cell.valueLabel(i);
        // The text is measured again with the label's own width, font and line break mode, so a
        // label that is too low for its wrapped text fails even when the total height agrees.
        ui::TextLayoutOptions options;
        options.maxWidth = value.frame().width();
        options.lineBreakMode = value.lineBreakMode();
        const double needed = ui::textMeasurer()->measure(value.text(), value.font(), options).height;
        EXPECT_LE(needed, value.frame().height() + 0.01) << row.cell.className() << " row " << i << ": " << t;
        // Every value ends 14 points before the right edge, for instance at 361 when the screen is
        // 375 wide.
        EXPECT_NEAR(value.frame().maxX(), w - 14, 0.01);
      }
    }
  }
  EXPECT_DOUBLE_EQ(MeetingNotificationSecThreeCell::heightWithDiscuss({}), 44.51);
  // The list holds a full topic with the 50-character name, an entry that is not a record, and a
  // topic with only a name. The second is skipped, while the third still gets its three columns.
  const platform::Array topics{Value(Dictionary{{"discussionName", Value(grow)}, {"discussionTime", Value("09:30")},
                                                {"discussionEmp", Value("王芳")}}),
                               Value("不是记录"),
                               Value(Dictionary{{"discussionName", Value("复盘")}})};
  MeetingNotificationSecThreeCell three;
  three.setDataWithDiscuss(topics);
  // The frames are read straight after the data is set, with no layout call between, so setting
  // the data must place the labels itself. The lowest edge is searched for because any column may
  // be the tallest.
  double bottom = 0;
  for (const auto& sub : three.contentView().subviews()) bottom = std::max(bottom, sub->frame().maxY());
  EXPECT_DOUBLE_EQ(MeetingNotificationSecThreeCell::heightWithDiscuss(topics), bottom + 13.5);
  EXPECT_EQ(three.contentView().subviews().size(), 1u + 2 * 3) << "the caption and two topics of three columns";
}

// Each name has to be known to DeviceProfile::named, as the test dereferences its result.
INSTANTIATE_TEST_SUITE_P(Widths, NoticeCellsTest, ::testing::Values("iPhone5", "iPhone6", "iPhone6Plus"));

// Shows the real screen in a window and talks to the peer's model. The signed-in employee is
// "2001", the number under which the model files the answers checked below.
class NoticeScreenTest : public testing::MeetingPeerTest {
 protected:
  // The base set-up comes first because it provides the home directory that the saved employee id
  // goes to, and the running peer.
  void SetUp() override {
    MeetingPeerTest::SetUp();
    foundation::UserDefaults::saveVESKEmpId("2001");
    window_->makeKeyAndVisible();
    installMeetings();
  }
  // The edit menu is shared by the whole process, so a menu left open would reach the next test.
  // The screen is released before the clock moves on 20 seconds, which lets delayed work run out
  // while the peer and the clock still exist. The base class is taken down last.
  void TearDown() override {
    ui::EditMenu::sharedMenuController().resetForTesting();
    window_->setRootViewController(nullptr);
    nav_.reset();
    platform::VirtualTime::advance(20);
    MeetingPeerTest::TearDown();
  }
  // Returns once the detail has been read and the "leave" call has gone out, so a test can count
  // calls from a settled state. The navigation controller owns the screen, and the reference holds
  // only until nav_ is replaced or reset.
  MeetingDetailViewController& open(const Dictionary& arguments) {
    auto screen = std::make_shared<MeetingDetailViewController>();
    EXPECT_TRUE(screen->setOpenArguments(arguments).isOk());
    nav_ = std::make_shared<ui::NavigationController>(screen);
    window_->setRootViewController(nav_);
    driver_.settle();
    EXPECT_TRUE(waitFor([&] { return screen->datas().has_value() && !sent("leave").empty(); }));
    return *screen;
  }
  // Finds a button by its visible title, so a test doesn't depend on its position. Without a match
  // it records a failure and hands back the first button, which requires a bar that isn't empty.
  ui::Button& button(MeetingDetailViewController& s, const std::string& title) {
    for (const auto& b : s.barButtons()) {
      if (b->currentTitle() == title) return *b;
    }
    ADD_FAILURE() << "no button " << title;
    return *s.barButtons().front();
  }

  // Base class members are built first, so profile_ has already fixed the screen size when this
  // initializer reads the bounds.
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(NoticeScreenTest, AnUpcomingNoticeFillsItsSectionsAndAnswers) {
  // The value "1" for from selects the upcoming context, and role "2" gets the bar without "考勤".
  auto& s = open({{"meetingId", Value("C224")}, {"from", Value("1")}, {"personType", Value("1")}, {"userRole", Value("2")}});
  ASSERT_EQ(sent("getConfDetailsById").size(), 1u);
  EXPECT_EQ(sent("getConfDetailsById")[0].stringForKey("employeeId"), "de");
  EXPECT_EQ(s.datas()->texts[4], "无") << "a null host";
  EXPECT_EQ(s.datas()->texts[7], "李明    王芳    张伟    ");
  EXPECT_EQ(s.datas()->topics.size(), 2u);
  // A row outside the visible part may have no cell yet, so the table is scrolled before the text
  // is looked up. The "1." is the topic's place in the list.
  driver_.scrollToRow(*s.tableView(), {0, 3});
  EXPECT_NE(driver_.findByText("1.季度销售目标分解"), nullptr);
  EXPECT_EQ(titles(noticeBarButtons(s.from, "2", false)), (std::vector<std::string>{"参会", "请假"}));
  ASSERT_EQ(s.barButtons().size(), 2u);
  // The second button starts after the left gap, one button and the gap between them, at 192.5.
  EXPECT_DOUBLE_EQ(s.barButtons()[1]->frame().x(), 10 + 172.5 + 10);
  driver_.tap(button(s, "参会"));
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("成功") != nullptr; }));
  const auto answer = sent("ansAttendance");
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].stringForKey("attenStatus"), "1");
  EXPECT_EQ(answer[0].stringForKey("plan"), "1");
  // The answer carries the same role the screen was opened with.
  EXPECT_EQ(answer[0].stringForKey("empRole"), "2");
  // Reading the model shows that the answer was stored under the signed-in employee and not merely
  // sent.
  EXPECT_EQ(model_.attendance("C224", "2001"), "1");
  EXPECT_EQ(sent("leave").size(), 1u) << "leave goes once";
  EXPECT_EQ(sent("getConfDetailsById").size(), 1u) << "an answer does not reload";
}

TEST_F(NoticeScreenTest, ADetailReplyWithoutARoleGivesNoAdministrator) {
  // The handler has to be set before the screen opens, as the detail is requested on opening. It
  // lets the model answer every call and alters only the detail reply, so the later attendance
  // call still behaves as usual.
  service_.setMethodHandler([this](const testpeer::PeerMeetingService::Call& call) -> std::optional<Dictionary> {
    auto reply = model_.answer(call.params);
    if (reply && call.params.stringForKey("methodName") == "getConfDetailsById") {
      // The result is taken out as a copy, so it must be put back after the key is erased.
      Dictionary result = (*reply)["result"].dictionary();
      result.erase("userRole");
      reply->set("result", Value(result));
    }
    return reply;
  });
  // A notice sets no role; the reply gives none either.
  auto& s = open({{"meetingId", Value("C224")}, {"from", Value("1")}, {"isFromMessage", Value("1")}});
  // The role stays empty instead of falling back to "1", which would give an administrator's
  // buttons and send that role along with the answer.
  EXPECT_EQ(s.userRole, "");
  driver_.tap(button(s, "参会"));
  ASSERT_TRUE(waitFor([&] { return sent("ansAttendance").size() == 1; }));
  EXPECT_EQ(sent("ansAttendance")[0].stringForKey("empRole"), "");
}

// Three rounds through the same sheet: cancelled in the sheet, refused in the alert, and
// confirmed. Only the last may send finishConf.
TEST_F(NoticeScreenTest, EndingAMeetingGoesThroughTheSheetAndTheAlert) {
  auto& s = open({{"meetingId", Value("C303")}, {"from", Value("2")}, {"personType", Value("1")}, {"userRole", Value("1")}});
  ASSERT_EQ(s.barButtons().size(), 2u);
  // The sheet's own cancel sends nothing and shows no alert.
  s.onOperationBtnClick(1);
  // The sheet is added to the window as its topmost subview, so it is the last one. It is looked
  // up again after each opening, since the pointer belongs to one showing only.
  auto* sheet = dynamic_cast<DatePickerView*>(window_->subviews().back().get());
  ASSERT_NE(sheet, nullptr);
  // The first step's target (0.2 s), then back to 1.0 over another 0.2 s.
  EXPECT_NEAR(sheet->contentView()->alpha(), 0.95, 1e-9);
  EXPECT_DOUBLE_EQ(sheet->contentView()->transform().a, 1.2);
  // At 0.19 s the first step is still running and the scale is 1.2. Another 0.02 s makes 0.21 s,
  // past the step's end, so the second step has set 1.0.
  platform::VirtualTime::advance(0.19);
  EXPECT_DOUBLE_EQ(sheet->contentView()->transform().a, 1.2);
  platform::VirtualTime::advance(0.02);
  driver_.settle();
  EXPECT_DOUBLE_EQ(sheet->contentView()->transform().a, 1.0);
  EXPECT_EQ(sheet->datePicker()->mode(), ui::DatePickerMode::DateAndTime);
  EXPECT_EQ(sheet->datePicker()->localeIdentifier(), "zh_CN");
  driver_.tap(*sheet->cancelButton());
  driver_.settle();
  EXPECT_TRUE(ui::visibleDialogs().empty());
  // Confirmed, then "取消" in the alert: nothing.
  driver_.tap(button(s, "结束会议"));
  // Half a second covers both animation steps, 0.4 s together, before the sheet is used.
  driver_.wait(0.5);
  sheet = dynamic_cast<DatePickerView*>(window_->subviews().back().get());
  ASSERT_NE(sheet, nullptr);
  const double picked = 1525572000;  // 2018-05-06 10:00:00 in Shanghai
  sheet->datePicker()->pickDate(picked);
  // The sheet's confirmation only raises the alert. The request waits for the alert's own answer.
  driver_.tap(*sheet->okButton());
  driver_.settle();
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogMessage(), "确定结束该会议吗？");
  EXPECT_TRUE(driver_.pressDialogButton("取消"));
  driver_.wait(0.5);
  EXPECT_TRUE(sent("finishConf").empty());
  // And "确定".
  driver_.tap(button(s, "结束会议"));
  driver_.wait(0.5);
  sheet = dynamic_cast<DatePickerView*>(window_->subviews().back().get());
  ASSERT_NE(sheet, nullptr);
  sheet->datePicker()->pickDate(picked);
  driver_.tap(*sheet->okButton());
  driver_.settle();
  EXPECT_TRUE(driver_.pressDialogButton("确定"));
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("结束会议成功") != nullptr; }));
  const auto finish = sent("finishConf");
  ASSERT_EQ(finish.size(), 1u);
  // The instant is 02:00 UTC, which the screen formats as Shanghai time, eight hours ahead. The
  // screen keeps the same text in selectedTime.
  EXPECT_EQ(finish[0].stringForKey("endTime"), "2018-05-06 10:00:00");
  EXPECT_EQ(s.selectedTime(), "2018-05-06 10:00:00");
  EXPECT_EQ(finish[0].stringForKey("empRole"), "1");
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();
}

// A first answer fails at the service and a second one succeeds. The buttons are the guard against
// a double answer: off from the tap on, back on after a failure.
TEST_F(NoticeScreenTest, TheSubstitutesAnswerCannotGoTwiceAndWorksAgainAfterAFailure) {
  auto& s = open({{"meetingId", Value("C225")}, {"from", Value("4")}, {"participatorNo", Value("2002")},
                  {"personType", Value("1")}, {"isFromMessage", Value("1")}});
  ASSERT_EQ(s.barButtons().size(), 2u);
  // The error has to be set before the tap, or the normal answer could settle the matter at once.
  service_.setError("500", "应答失败");
  service_.setMode(testpeer::PeerMeetingService::Mode::Error);
  s.onOperationBtnClick(1);
  // Both buttons are off as soon as the handler returns, before any reply has come, so neither a
  // second tap nor the opposite answer can slip in.
  EXPECT_FALSE(s.barButtons()[0]->isEnabled());
  EXPECT_FALSE(s.barButtons()[1]->isEnabled());
  ASSERT_TRUE(waitFor([&] { return s.barButtons()[0]->isEnabled(); }));
  EXPECT_TRUE(s.barButtons()[1]->isEnabled());
  service_.setMode(testpeer::PeerMeetingService::Mode::Normal);
  driver_.wait(2);
  driver_.tap(button(s, "确定代参"));
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("应答成功") != nullptr; }));
  EXPECT_FALSE(s.barButtons()[0]->isEnabled()) << "disabled for good after a success";
  const auto answers = sent("answerReJoin");
  // The failed attempt reached the service too and is counted, so the successful answer is at
  // index 1.
  ASSERT_EQ(answers.size(), 2u);
  // The signed-in employee is the one standing in, while participatorNo comes from the opening
  // arguments and names the person replaced. The model files the answer under that second number.
  EXPECT_EQ(answers[1].stringForKey("reParticipatorNo"), "2001");
  EXPECT_EQ(answers[1].stringForKey("participatorNo"), "2002");
  EXPECT_EQ(answers[1].stringForKey("reJoinStatus"), "1");
  EXPECT_EQ(model_.reJoinAnswer("C225", "2002"), "1");
}

TEST_F(NoticeScreenTest, OnlyTheWhiteboardRowCopiesItsLink) {
  auto& s = open({{"meetingId", Value("C401")}, {"from", Value("3")}, {"personType", Value("1")}, {"userRole", Value("1")}});
  // A known text on the pasteboard makes it visible when a row copies nothing.
  ui::Pasteboard::generalPasteboard().setString("before");
  auto* table = s.tableView();
  // The ordinary row has to go first, because the link row overwrites "before". Both rows show a
  // menu with one item, and performing it succeeds on both, so only the pasteboard tells them
  // apart.
  for (std::size_t row : {std::size_t{1}, MeetingDetailViewController::kLinkRow}) {
    driver_.scrollToRow(*table, {0, row});
    ASSERT_TRUE(driver_.longPress(*table->cellForRow({0, row})));
    auto& menu = ui::EditMenu::sharedMenuController();
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.shownItems().size(), 1u);
    EXPECT_TRUE(menu.performItem(ui::kEditActionCopy));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(),
              row == 1 ? "before" : "http://board.example.com/r/C401");
  }
}

TEST_F(NoticeScreenTest, ANoticeOfAStandInShowsWhoStandsIn) {
  auto& s = open({{"meetingId", Value("C302")}, {"from", Value("5")}, {"personType", Value("1")}, {"isFromMessage", Value("1")}});
  // The line may appear later than the loaded detail that open() waits for, so it needs a wait of
  // its own.
  ASSERT_TRUE(waitFor([&] { return s.planLine() != nullptr; }));
  EXPECT_EQ(s.planLine()->text(), "已由华北区 店长 张伟代参");
  EXPECT_DOUBLE_EQ(s.planLine()->frame().maxY(), 667 - 20 - 44);
  EXPECT_TRUE(s.barButtons().empty());
}

// The look of a notice with its sections, topics and bar.
TEST_F(NoticeScreenTest, TheNoticeLooks) {
  // Role "1" brings the third button into the picture, which the test with role "2" doesn't show.
  open({{"meetingId", Value("C224")}, {"from", Value("1")}, {"personType", Value("1")}, {"userRole", Value("1")}});
  // A picture taken in the middle of an animation would depend on timing.
  driver_.waitForAnimations();
  const auto result = ui::checkGolden(ui::Window::renderScreen(), "subapps/business/meetings/tests/goldens/notice.png");
  EXPECT_TRUE(result.passed) << result.message;
}

TEST_F(NoticeScreenTest, TheListsAndTheNoticeMessageOpenTheRealScreen) {
  auto screen = ui::makeScreen(MeetingDetailViewController::kClassName);
  EXPECT_NE(dynamic_cast<MeetingDetailViewController*>(screen.get()), nullptr);
  // The reference cast throws std::bad_cast if the screen cannot take arguments, so the test also
  // fails in that case.
  EXPECT_FALSE(dynamic_cast<ui::OpenArgumentsReceiver&>(*screen).setOpenArguments({}).isOk()) << "no meetingId";
}

}  // namespace
}  // namespace meetings
