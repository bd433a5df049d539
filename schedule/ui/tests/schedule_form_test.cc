// The create and modify screens without a server: the user as the first
// participant, the save checks in their order, the date rules, the title
// limit, the grid's delete mode, new ids that never repeat a stored one,
// and the modify screen's stored values.
#include "schedule/ui/add_schedule_view_controller.h"

#include <gtest/gtest.h>

#include "platform/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "schedule/ui/schedule_ui_support.h"
#include "schedule/ui/tests/schedule_ui_test_support.h"

namespace schedule {
namespace {

using testing::kDay;
using testing::kNoon;

// Exercises the create and modify forms by calling their action methods and reading back dates,
// participants, grid cells and alerts. openCreate() pushes a form with preset dates or, given
// nullopt, lets the form pick its own. The clock starts at kNoon and the user is 1001, whose
// employee row the form looks up when it opens, so the store has to be prepared before the push.
// Picked dates arrive through the notification center, as they would from the date wheels, and are
// applied to the row whose picker is open.
class ScheduleFormTest : public testing::ScheduleScreenTest {
 protected:
  std::shared_ptr<addScheduleViewController> openCreate(std::optional<double> start = kNoon + kDay) {
    auto add = std::make_shared<addScheduleViewController>();
    if (start) {
      add->setStartDate(*start);
      add->setEndDate(*start + 7200);
    }
    return push(add);
  }
  static std::vector<int> ids(const std::vector<std::shared_ptr<store::Emp>>& people) {
    std::vector<int> out;
    for (const auto& p : people) out.push_back(p->emp_id);
    return out;
  }
};

TEST_F(ScheduleFormTest, OpensWithTheUserAloneNoReminderAndTheGivenOrNextHourDates) {
  auto add = openCreate();
  EXPECT_EQ(ids(add->dataArray()), std::vector<int>{1001});
  EXPECT_EQ(add->getRingtype(), 0);
  EXPECT_EQ(add->ringLabel()->text(), "不提醒");
  EXPECT_EQ(add->startDate(), kNoon + kDay);
  EXPECT_EQ(add->endDate(), kNoon + kDay + 7200);
  // Without dates: the next whole hour (13:00), for two hours.
  clock_.clock().setWallBase(kNoon + 1500 - clock_.clock().monotonicNow());
  // Taking the monotonic time off the base makes the wall clock read 12:25 (noon + 1500 seconds),
  // so the next whole hour is 13:00 and the end 15:00.
  auto bare = openCreate(std::nullopt);
  EXPECT_EQ(bare->startDate(), kNoon + 3600);
  EXPECT_EQ(bare->endDate(), kNoon + 3 * 3600);
  // Add cell and delete cell follow the user's logo.
  EXPECT_NE(bare->memberScroll()->viewWithTag(kGridAddTag), nullptr);
  EXPECT_NE(bare->memberScroll()->viewWithTag(kGridDeleteTag), nullptr);
}

TEST_F(ScheduleFormTest, SaveChecksInOrderEachLeavingTheFormAsItIs) {
  auto add = openCreate();
  add->saveAction();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"标题和参与人不能为空"});
  dismissDialogs();
  add->titleField()->setText("周会");
  // With a title and the user as participant the first check passes. Status 2 is then answered
  // with the network alert, while status 0 lets the save go on to the later checks.
  connection::conn::getConn().userStatus.store(2);
  add->saveAction();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"网络未连接，请检查网络"});
  dismissDialogs();
  connection::conn::getConn().userStatus.store(0);
  // No server time yet: refused rather than made with a "0" id.
  add->saveAction();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"日程创建失败"});
  dismissDialogs();
  EXPECT_EQ(top(), add.get());
  EXPECT_TRUE(dao().getHelperSchedule().empty());

  // A start a minute past: the same alert each time.
  add->setStartDate(kNoon - 60);
  // The server time is still missing, yet the alert is now about the start, so the date is checked
  // before an id is made.
  add->saveAction();
  ui::AlertView* first = add->tipAlert();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"开始时间不能早于当前时间"});
  dismissDialogs();
  add->saveAction();
  // Comparing pointers shows that the form keeps one alert and shows it again instead of building
  // another.
  EXPECT_EQ(add->tipAlert(), first);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"开始时间不能早于当前时间"});
}

TEST_F(ScheduleFormTest, TheUserMissingFromTheDirectoryStartsWithoutParticipants) {
  dao().querySql("DELETE FROM employee WHERE emp_id = 1001");
  auto add = openCreate();
  EXPECT_TRUE(add->dataArray().empty());
  // With nobody to remove, the grid offers no delete cell.
  EXPECT_EQ(add->memberScroll()->viewWithTag(kGridDeleteTag), nullptr);
  add->titleField()->setText("周会");
  add->saveAction();
  // The title is filled in here, so the alert comes from the empty participant list alone.
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"标题和参与人不能为空"});
}

TEST_F(ScheduleFormTest, DatesFollowThePickedStartAndEnd) {
  auto add = openCreate();
  const double start = kNoon + kDay;
  struct Case {
    int row;
    double picked;
    double start, end;
  };
  // The cases run in sequence on one form, each from the dates the last one left. A start at or
  // past the end moves the end to two hours after it: start + 7200 meets the old end, which
  // becomes start + 14400. An earlier start, start + 3600, leaves that end alone. An end picked
  // before the start is raised to the start, and one after it is taken as picked.
  for (const Case& c : {Case{ScheduleFormViewController::kRowStart, start + 7200, start + 7200, start + 14400},
                        Case{ScheduleFormViewController::kRowStart, start + 3600, start + 3600, start + 14400},
                        Case{ScheduleFormViewController::kRowEnd, start, start + 3600, start + 3600},
                        Case{ScheduleFormViewController::kRowEnd, start + 5000, start + 3600, start + 5000}}) {
    // Selecting a row whose picker is already open would close it, and the notice would then be
    // ignored; so the row is selected only when another picker, or none, is showing.
    if (add->showdate() != c.row) add->didSelectRow(*add->tableView(), ui::IndexPath{0, static_cast<std::size_t>(c.row)});
    platform::NotificationCenter::defaultCenter().post(kChooseDateNotice, platform::Value(platform::Date{c.picked}));
    EXPECT_EQ(add->startDate(), c.start) << c.row << " " << c.picked;
    EXPECT_EQ(add->endDate(), c.end) << c.row << " " << c.picked;
  }
  // With no picker open a notice changes nothing.
  add->didSelectRow(*add->tableView(), ui::IndexPath{0, ScheduleFormViewController::kRowEnd});
  EXPECT_EQ(add->showdate(), ScheduleFormViewController::kShowNone);
  platform::NotificationCenter::defaultCenter().post(kChooseDateNotice, platform::Value(platform::Date{start}));
  EXPECT_EQ(add->endDate(), start + 5000);
  // With its picker closed the row is back to 48, the height of a plain row.
  EXPECT_EQ(add->tableView()->rectForRow(ui::IndexPath{0, ScheduleFormViewController::kRowEnd}).size.height, 48);
}

TEST_F(ScheduleFormTest, TitleTakesTwentyUnitsAndARefusedPasteWhole) {
  auto add = openCreate();
  ui::TextField& title = *add->titleField();
  title.setText("一二三四五六七八九十一二三四五六七八九");
  // The call only answers whether the edit may happen and leaves the text alone, which is why the
  // next text is set by hand. A range is location and length, and each of these characters counts
  // as one: 19 − 0 + 1 = 20 is allowed.
  EXPECT_TRUE(add->shouldChangeCharactersInRange(title, {19, 0}, "十"));
  title.setText("一二三四五六七八九十一二三四五六七八九十");
  EXPECT_FALSE(add->shouldChangeCharactersInRange(title, {20, 0}, "多"));
  // In a full title the length after the edit decides: 20 − 2 + 2 = 20 passes, while three letters
  // for two would make 21.
  EXPECT_TRUE(add->shouldChangeCharactersInRange(title, {0, 2}, "ab"));
  EXPECT_FALSE(add->shouldChangeCharactersInRange(title, {0, 2}, "abc"));
}

TEST_F(ScheduleFormTest, DeleteModeRemovesParticipantsTheUserIncluded) {
  auto add = openCreate();
  add->appendToDataArray({dao().getEmpInfo("1002"), dao().getEmpInfo("1003")});
  add->showMemberScrollow();
  // Three participants plus the add and delete cells make five, which needs a second line of four:
  // 115 + 80 × 1 = 195.
  EXPECT_EQ(add->memberScroll()->frame().size.height, 115 + 80) << "five cells: two lines";
  add->iconbuttonAction(kGridDeleteTag);
  EXPECT_TRUE(add->deleting());
  EXPECT_EQ(add->memberScroll()->viewWithTag(kGridDeleteTag), nullptr) << "no delete cell while deleting";
  EXPECT_NE(add->memberScroll()->viewWithTag(kGridAddTag), nullptr);
  // Index 0 is the user, who can be removed like anyone else. The mode stays on, so several
  // participants can be removed in a row.
  add->deleteGroupMemberAction(0);
  EXPECT_EQ(ids(add->dataArray()), (std::vector<int>{1002, 1003}));
  EXPECT_TRUE(add->deleting());
  add->onClickForDeleteStatus();
  EXPECT_FALSE(add->deleting());
  // Leaving the mode brings the delete cell back: two participants and two controls are four
  // cells, exactly one line.
  EXPECT_EQ(add->memberScroll()->frame().size.height, 115);
}

TEST_F(ScheduleFormTest, NewIdsSkipStoredOnesMovingTheDigitThenTheSecond) {
  addScheduleViewController::resetIdCounterForTesting();
  const std::string user = "00001001";
  // The id is the second, the user id padded with zeros to 8 digits, and the counter digit.
  EXPECT_EQ(addScheduleViewController::nextScheduleId("1767240000", "1001"), "1767240000" + user + "0");
  // Eleven in one second: the eleventh takes the next second instead of
  // replacing the first.
  for (int digit = 0; digit < 10; ++digit) {
    storeSchedule("1767240000" + user + std::to_string(digit), "s", kNoon + kDay, 0, {1001});
  }
  // Back to digit 0, so the search has to walk past all ten stored ids before it moves on to the
  // next second.
  addScheduleViewController::resetIdCounterForTesting();
  EXPECT_EQ(addScheduleViewController::nextScheduleId("1767240000", "1001"), "1767240001" + user + "0");
  // The counter carries on from the call before, hence digit 1, but the second starts again from
  // the one passed in. A user id of nine digits keeps its last eight.
  EXPECT_EQ(addScheduleViewController::nextScheduleId("1767240000", "123456789"), "1767240000" + std::string("23456789") + "1");
  // All thousand ids of that second and the next 99 stored: none rather
  // than a stored one.
  dao().querySql(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
      "INSERT OR REPLACE INTO datehelper_new (helper_id, group_id, helper_title) "
      "SELECT (? + i / 10) || ? || (i % 10), 'g', 's' FROM n",
      {1767240000, user});
  // Row i of the query stands for second i / 10 and digit i % 10: i = 37 gives 1767240003 with
  // digit 7, and i = 999 gives 1767240099 with digit 9. The search ends there and returns an empty
  // string.
  EXPECT_EQ(addScheduleViewController::nextScheduleId("1767240000", "1001"), "");
  addScheduleViewController::resetIdCounterForTesting();
  // This second is the first one past the filled range, so its digit 0 is free.
  EXPECT_EQ(addScheduleViewController::nextScheduleId("1767240100", "1001"), "1767240100" + user + "0");
}

TEST_F(ScheduleFormTest, ModifyShowsTheStoredScheduleAndKeepsAnUntouchedReminder) {
  storeSchedule("m1", "周会", kNoon + kDay, 0, {1001, 1002}, 1001, 2, "三楼");
  auto edit = std::make_shared<editScheduleViewController>();
  edit->setHelper_id("m1");
  push(edit);
  EXPECT_EQ(edit->title(), "修改日程");
  EXPECT_EQ(edit->titleField()->text(), "周会");
  EXPECT_EQ(edit->detailField()->text(), "三楼");
  EXPECT_EQ(edit->startDate(), kNoon + kDay);
  EXPECT_EQ(ids(edit->dataArray()), (std::vector<int>{1001, 1002}));
  EXPECT_EQ(edit->getRingtype(), 2);
  EXPECT_EQ(edit->ringLabel()->text(), "10分钟");
  int marked = 0;
  for (const auto& b : edit->selectLabel()->subviews()) {
    // The prefix matters, since "noselected.png" also contains "selected". Subviews without a mark
    // image give null and are skipped.
    auto* mark = dynamic_cast<ui::ImageView*>(b->viewWithTag(kRingMarkTag));
    if (mark && mark->image().name().starts_with("selected")) ++marked;
  }
  EXPECT_EQ(marked, 0) << "no mark until the user chooses";
  // A text of another language: no reminder, the text kept.
  edit->selectActionForSelect("Erinnerung");
  // ringTypeOfText() knows no type for this text, so the type falls back to 0 while the text
  // itself is kept.
  EXPECT_EQ(edit->getRingtype(), 0);
  EXPECT_EQ(edit->getRingStr(), "Erinnerung");
  edit->titleField()->setText("");
  // The modify screen applies the same check for an empty title as the create screen.
  edit->saveAction();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"标题和参与人不能为空"});
}

}  // namespace
}  // namespace schedule
