// The detail screen: the creator's controls only for the creator, the
// reminder chooser and the one pending reminder it keeps, the text's row
// heights, the group button and a delete that cannot be sent.
#include "schedule/ui/detail_schedule_view_controller.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_input.h"
#include "schedule/schedule_conn.h"
#include "schedule/ui/add_schedule_view_controller.h"
#include "schedule/ui/schedule_ui_support.h"
#include "schedule/ui/tests/schedule_ui_test_support.h"

namespace schedule {
namespace {

using testing::kDay;
using testing::kNoon;

// Drives the detail screen through its action methods and reads the outcome from the screen's
// labels and row heights, the stored schedule, and the shared list of scheduled local
// notifications. A test stores its schedules first, then open() pushes a screen for one id. The
// user is 1001, so a schedule created by 1002 stands for someone else's. After a push, a pop or a
// pressed dialog button, afterAnimations() has to run before the top screen or the dialogs are
// read.
class ScheduleDetailTest : public testing::ScheduleScreenTest {
 protected:
  std::shared_ptr<DetailScheduleViewController> open(const std::string& id) {
    auto detail = std::make_shared<DetailScheduleViewController>();
    detail->setHelper_id(id);
    return push(detail);
  }
  // The notification list is shared, so entries are matched on the id under kNoticeIdKey; a count
  // of 1 then means one pending reminder for this schedule, whatever else is waiting.
  static std::vector<platform::LocalNotification> reminders(const std::string& id) {
    std::vector<platform::LocalNotification> out;
    for (auto& n : platform::LocalNotifications::shared().scheduledList()) {
      if (n.userInfo[kNoticeIdKey].stringValue() == id) out.push_back(n);
    }
    return out;
  }
};

TEST_F(ScheduleDetailTest, OnlyTheCreatorModifiesAndDeletesAnyoneSetsTheReminder) {
  storeSchedule("own", "周会", kNoon + kDay, 0, {1001, 1002}, 1001);
  storeSchedule("theirs", "例会", kNoon + kDay, 0, {1001, 1002}, 1002);
  auto mine = open("own");
  ASSERT_NE(mine->creatorControl(), nullptr);
  EXPECT_EQ(mine->creatorControl()->numberOfSegments(), 2u);
  // Segment 0 opens the modify screen; segment 1, used in the delete test below, asks before
  // deleting.
  mine->doActionForAdimi(0);
  afterAnimations();
  auto* edit = dynamic_cast<editScheduleViewController*>(top());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->helper_id(), "own");
  nav_->popViewController(false);
  afterAnimations();

  auto other = open("theirs");
  EXPECT_EQ(other->creatorControl(), nullptr);
  EXPECT_EQ(other->ringLable()->text(), "10分钟");
  // Opening the chooser unhides its panel and makes row 2 100 high. A choice hides the panel
  // again, so both are read before choosing.
  other->ringAction();
  EXPECT_FALSE(other->selectLabel()->isHidden());
  EXPECT_EQ(other->tableView()->rectForRow(ui::IndexPath{0, 2}).size.height, 100);
  other->selectActionForSelect("30分钟");
  EXPECT_TRUE(other->selectLabel()->isHidden());
  EXPECT_EQ(other->ringLable()->text(), "30分钟");
  // The choice reaches the store as the type number, 3 for "30分钟", and the notification as a lead
  // of 30 × 60 = 1800 seconds before the start.
  EXPECT_EQ(dao().getTheDateScheduleByID("theirs")->ring_type, 3);
  ASSERT_EQ(reminders("theirs").size(), 1u);
  EXPECT_EQ(*reminders("theirs")[0].fireDate, kNoon + kDay - 1800);
}

TEST_F(ScheduleDetailTest, NoRemindLeavesNoneAndOneDayWithinADayIsScheduledPast) {
  storeSchedule("soon", "周会", kNoon + 3600, 0, {1001}, 1002);
  auto detail = open("soon");
  detail->selectActionForSelect("1天前");
  ASSERT_EQ(reminders("soon").size(), 1u);
  // The start is one hour ahead, so a lead of one day falls 23 hours before now; the reminder is
  // still scheduled, with that past date.
  EXPECT_EQ(*reminders("soon")[0].fireDate, kNoon + 3600 - kDay);
  // Choosing no reminder must also withdraw the notification left by the previous choice, not just
  // change the stored text.
  detail->selectActionForSelect("不提醒");
  EXPECT_TRUE(reminders("soon").empty());
  EXPECT_EQ(dao().getTheDateScheduleByID("soon")->ring_str, "不提醒");
}

TEST_F(ScheduleDetailTest, TextRowsFromTheirContentHeight) {
  struct Case {
    double content;
    bool expanded;
    double row;
    bool expander;
  };
  // The contents sit on both sides of the limits: 159 is still shown in full, while 160 brings the
  // expander and, collapsed, a row of 155, lower than the one for 159.
  for (const Case& c : {Case{40, false, 70, false}, Case{70, false, 70, false}, Case{159, false, 159, false},
                        Case{160, false, 155, true}, Case{160, true, 160, true}, Case{400, true, 400, true}}) {
    const DetailTextLayout layout = detailTextLayout(c.content, c.expanded);
    EXPECT_EQ(layout.rowHeight, c.row) << c.content;
    EXPECT_EQ(layout.expander, c.expander) << c.content;
  }
  // A long text on the screen starts collapsed and opens on the expander.
  storeSchedule("long", "周会", kNoon + kDay, 0, {1001}, 1002, 2, std::string(600, 'x'));
  auto detail = open("long");
  EXPECT_EQ(detail->tableView()->rectForRow(ui::IndexPath{0, 1}).size.height, 155);
  EXPECT_FALSE(detail->expandButton()->isHidden());
  detail->externDoAction();
  // More than 160 shows that the row now follows the measured text instead of the fixed 155.
  EXPECT_GT(detail->tableView()->rectForRow(ui::IndexPath{0, 1}).size.height, 160);
}

TEST_F(ScheduleDetailTest, OneParticipantHidesTheGroupButton) {
  storeSchedule("alone", "周会", kNoon + kDay, 0, {1001}, 1002);
  // Opened by name: a stored schedule only, no other argument.
  DetailScheduleViewController byName;
  EXPECT_TRUE(byName.setOpenArguments({{"helper_id", "alone"}}).isOk());
  EXPECT_EQ(byName.helper_id(), "alone");
  EXPECT_FALSE(byName.setOpenArguments({{"helper_id", "gone"}}).isOk());
  EXPECT_FALSE(byName.setOpenArguments({{"helper_id", "alone"}, {"title", "x"}}).isOk());
  storeSchedule("three", "例会", kNoon + kDay, 0, {1001, 1002, 1003}, 1002);
  // The creator 1002 is not a participant here, so the button goes by the one stored participant
  // and the creator does not count as a second.
  EXPECT_TRUE(open("alone")->groupButton()->isHidden());
  auto three = open("three");
  EXPECT_FALSE(three->groupButton()->isHidden());
  // Three cells fit the first line of four: 115 + 80 × 0.
  EXPECT_EQ(three->memberScroll()->frame().size.height, 115);
}

TEST_F(ScheduleDetailTest, ADeleteThatCannotBeSentAlertsAndKeepsTheSchedule) {
  storeSchedule("own", "周会", kNoon + kDay, 0, {1001, 1002}, 1001);
  auto detail = open("own");
  detail->doActionForAdimi(1);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"确定删除该日程？"});
  // Button 0 confirms the question; the failure alert then takes its place.
  ui::visibleDialogs().front()->pressButton(0);
  afterAnimations();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"日程删除失败"});
  EXPECT_EQ(top(), detail.get());
  // The stored row must outlive a failed send, or the schedule would vanish here while the server
  // still had it.
  EXPECT_TRUE(dao().getTheDateScheduleByID("own"));
}

}  // namespace
}  // namespace schedule
