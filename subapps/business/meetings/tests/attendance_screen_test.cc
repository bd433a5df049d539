// The attendance screen against the peer's model: the rows with their
// circles and the statistics line, the leave card of a planned leave, the
// administrator's box (the same state refused, "代参" sent as "4", the line
// recomputed), nobody else changing a state, and the box going with the screen.
#include <memory>
#include <string>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/attendance_screen.h"
#include "subapps/business/meetings/tests/meetings_peer.h"
#include "subapps/business/meetings/widgets/leave_card.h"

namespace meetings {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

// Shows the attendance screen of a meeting from the peer's model and acts on it in different
// roles. open() passes the arguments, pushes the screen and waits for its rows; the tests then tap
// a row's circles or call the box's handlers. A change is checked in the request, in the model and
// in the statistics line. The box hangs on the window rather than on the screen, so its removal
// has a test of its own.
class AttendanceScreenTest : public testing::MeetingPeerTest {
 protected:
  void SetUp() override {
    MeetingPeerTest::SetUp();
    window_->makeKeyAndVisible();
  }
  // The screens leave the window before the clock runs on, so timers still pending end before the
  // base takes the peer down.
  void TearDown() override {
    window_->setRootViewController(nullptr);
    nav_.reset();
    platform::VirtualTime::advance(20);
    MeetingPeerTest::TearDown();
  }
  // Pushes the screen over a bare root, so that a test can pop it. A second call replaces the
  // stack of the first. The meeting needs at least one row, or the wait for data fails.
  KaoQinViewController& open(const char* confId, const char* from, const char* role) {
    screen_ = std::make_shared<KaoQinViewController>();
    EXPECT_TRUE(screen_->setOpenArguments({{"confId", Value(confId)}, {"from", Value(from)}, {"userRole", Value(role)}})
                    .isOk());
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    nav_->pushViewController(screen_, false);
    driver_.settle();
    EXPECT_TRUE(waitFor([&] { return !screen_->datas().empty(); }));
    return *screen_;
  }
  // Only for rows on screen, as the table has no cell for the others.
  KaoQinCell& cell(std::size_t row) {
    auto* c = dynamic_cast<KaoQinCell*>(screen_->tableView()->cellForRow({0, row}));
    EXPECT_NE(c, nullptr);
    return *c;
  }
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<KaoQinViewController> screen_;
};

TEST_F(AttendanceScreenTest, TheRowsShowBothCirclesAndTheStatistics) {
  auto& s = open("C303", "1", "1");
  ASSERT_EQ(s.datas().size(), 4u);
  // The four include one present and two on leave, of whom one sent a substitute. The fourth has
  // not answered and is counted in none of the groups.
  EXPECT_EQ(s.statisticsTexts(), (std::array<std::string, 4>{"共计4人", "参会1人", "请假2人(含代参1人)", "未到0人"}));
  EXPECT_EQ(cell(0).nameLabel().text(), "李明");
  EXPECT_EQ(cell(0).indexLabel().text(), "1");
  EXPECT_EQ(cell(2).actrueStateBtn().currentTitle(), "代参");
  EXPECT_EQ(cell(3).actrueStateBtn().currentTitle(), "未答");
  // Only an unanswered state is drawn with a border.
  EXPECT_DOUBLE_EQ(cell(3).actrueStateBtn().borderWidth(), 1);
  EXPECT_DOUBLE_EQ(cell(0).actrueStateBtn().borderWidth(), 0);
  EXPECT_EQ(cell(1).planStateBtn().currentTitle(), "请假");
}

TEST_F(AttendanceScreenTest, TheAdministratorRecordsAStateAndTheLineFollows) {
  auto& s = open("C303", "1", "1");
  driver_.tap(cell(0).actrueStateBtn());
  driver_.waitForAnimations();
  ASSERT_NE(s.moreSelectionView(), nullptr);
  EXPECT_EQ(s.moreSelectionView()->superview(), window_.get());
  EXPECT_FALSE(s.moreSelectionView()->isHidden());
  // The state the row has already: nothing is sent.
  s.onBoxButton(0);
  driver_.settle();
  EXPECT_NE(driver_.findByText(KaoQinViewController::kSameStateText), nullptr);
  EXPECT_TRUE(sent("ansAttendance").empty());
  // Lets the refusal's notice pass before the next choice.
  driver_.wait(2);
  s.onActualStateTap(0);
  s.onBoxButton(2);
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("修改成功") != nullptr; }));
  const auto calls = sent("ansAttendance");
  ASSERT_EQ(calls.size(), 1u);
  // The third button of the box stands for a substitute and is sent as "4", not as its index.
  EXPECT_EQ(calls[0].stringForKey("attenStatus"), "4");
  EXPECT_EQ(calls[0].stringForKey("plan"), "0");
  EXPECT_EQ(calls[0].stringForKey("confEmpId"), "2001");
  EXPECT_EQ(model_.attendance("C303", "2001"), "4");
  EXPECT_EQ(s.statisticsTexts()[1], "参会0人");
  // The row moves from present to leave with a substitute, so present falls from 1 to 0, leave
  // rises from 2 to 3 and substitutes from 1 to 2.
  EXPECT_EQ(s.statisticsTexts()[2], "请假3人(含代参2人)");
  EXPECT_EQ(cell(0).actrueStateBtn().currentTitle(), "代参");
}

TEST_F(AttendanceScreenTest, TheBoxLooks) {
  auto& s = open("C303", "1", "1");
  s.onActualStateTap(3);
  driver_.waitForAnimations();
  const auto result =
      ui::checkGolden(ui::Window::renderScreen(), "subapps/business/meetings/tests/goldens/attendance-box.png");
  EXPECT_TRUE(result.passed) << result.message;
}

TEST_F(AttendanceScreenTest, NobodyElseChangesAState) {
  // Each pair changes one of the two arguments that let the administrator in above, so both are
  // needed.
  for (const auto& [from, role] : {std::pair{"2", "1"}, std::pair{"1", "2"}}) {
    auto& s = open("C303", from, role);
    driver_.tap(cell(0).actrueStateBtn());
    driver_.settle();
    // The tap must not even create the box.
    EXPECT_EQ(s.moreSelectionView(), nullptr) << from << role;
    EXPECT_EQ(s.currentSelectedIndex(), 0u);
  }
  EXPECT_TRUE(sent("ansAttendance").empty());
}

TEST_F(AttendanceScreenTest, APlannedLeaveShowsItsRecordAndOthersDoNothing) {
  open("C302", "1", "2");
  driver_.tap(cell(0).planStateBtn());
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("请假原因:外出参加区域培训") != nullptr; }));
  EXPECT_NE(driver_.findByText("代参人:华北区 店长 张伟"), nullptr);
  open("C303", "1", "1");
  // Counted first because the meeting opened above has already asked for a leave record.
  const std::size_t before = sent("leave").size();
  driver_.tap(cell(0).planStateBtn());  // 参会
  driver_.settle();
  EXPECT_EQ(sent("leave").size(), before);
  driver_.tap(cell(1).planStateBtn());  // 请假, no record kept
  ASSERT_TRUE(waitFor([&] { return driver_.findByText("数据为空") != nullptr; }));
}

TEST_F(AttendanceScreenTest, TheBoxGoesWithTheScreen) {
  auto& s = open("C303", "1", "1");
  s.onActualStateTap(1);
  ASSERT_NE(s.moreSelectionView(), nullptr);
  // A weak reference, so that the test does not keep the box alive itself.
  std::weak_ptr<ui::View> box = s.moreSelectionView()->shared_from_this();
  nav_->popViewController(false);
  driver_.settle();
  // The fixture holds the screen too; without this it would outlive the pop.
  screen_.reset();
  // Either outcome will do: the box is destroyed, or it still exists but is off the window.
  EXPECT_TRUE(box.expired() || box.lock()->superview() == nullptr);
}

}  // namespace
}  // namespace meetings
