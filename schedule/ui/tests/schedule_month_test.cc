// The month screen over the store: what is in front at load, the new
// schedules' mode and how a day tap leaves it, the rows' dots, headers and
// group buttons, the group chat set up once, the view switch and the new
// schedule at the title's day.
#include "schedule/ui/month_helper_view_controller.h"

#include <gtest/gtest.h>

#include "chat/talk_session_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "schedule/ui/add_schedule_view_controller.h"
#include "schedule/ui/detail_schedule_view_controller.h"
#include "schedule/ui/schedule_ui_support.h"
#include "schedule/ui/tests/schedule_ui_test_support.h"

namespace schedule {
namespace {

using testing::kDay;
using testing::kNoon;
using Month = MonthHelperViewController;

class ScheduleMonthTest : public testing::ScheduleScreenTest {
 protected:
  std::shared_ptr<Month> open() { return push(std::make_shared<Month>()); }
  static std::shared_ptr<ui::TableViewCell> row(Month& m, std::size_t i) {
    return m.cellForRow(*m.tableView(), ui::IndexPath{0, i});
  }
  static std::string dotOf(Month& m, std::size_t i) {
    auto cell = row(m, i);
    auto* dot = dynamic_cast<ui::ImageView*>(cell->contentView().viewWithTag(Month::kDotTag));
    return dot ? dot->image().name() : "";
  }
  static bool hasGroupButton(Month& m, std::size_t i) {
    auto cell = row(m, i);
    for (const auto& v : cell->contentView().subviews()) {
      if (dynamic_cast<ui::Button*>(v.get())) return true;
    }
    return false;
  }
  static std::vector<std::string> titles(const Month& m) {
    std::vector<std::string> out;
    for (const auto& h : m.dataArray()) out.push_back(h.helper_name);
    return out;
  }
  static int readState(const std::string& id) {
    return static_cast<int>(dao().querySql("SELECT is_read FROM datehelper_new WHERE helper_id = ?", {id})[0]
                                .longLongForKey("is_read"));
  }
};

TEST_F(ScheduleMonthTest, AnEmptyStoreShowsTheCalendarWithItsSwitchIdle) {
  auto m = open();
  EXPECT_TRUE(m->dataArray().empty());
  EXPECT_TRUE(m->calendarInFront());
  EXPECT_EQ(m->monthbutton()->imageForState(ui::kControlStateNormal).name(), "icon_month_B1");
  EXPECT_FALSE(m->monthbutton()->isEnabled());
  EXPECT_EQ(m->yearMonthLabel()->text(), "2026年01月01日 星期四");
  ASSERT_NE(m->unitView(), nullptr);
}

TEST_F(ScheduleMonthTest, NewSchedulesFirstRedDotsNoGroupButtonsUntilADayWithSchedulesIsTapped) {
  storeSchedule("b", "晚会", kNoon + 2 * kDay, 2, {1001, 1002});
  storeSchedule("a", "周会", kNoon + kDay, 2, {1001, 1002});
  storeSchedule("seen", "例会", kNoon + 3 * kDay, 0, {1001});
  auto m = open();
  EXPECT_EQ(m->yearMonthLabel()->text(), "新日程");
  EXPECT_EQ(m->todaybutton()->tag(), 1);
  EXPECT_FALSE(m->calendarInFront());
  EXPECT_EQ(titles(*m), (std::vector<std::string>{"周会", "晚会"}));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(dotOf(*m, i), "schedule_redpoint") << i;
    EXPECT_NE(row(*m, i)->contentView().viewWithTag(Month::kDayHeaderTag), nullptr) << i;
    EXPECT_FALSE(hasGroupButton(*m, i)) << i;
  }
  // A day without schedules changes nothing, the title included.
  m->dayDoAction(kNoon + 5 * kDay);
  EXPECT_EQ(m->yearMonthLabel()->text(), "新日程");
  EXPECT_EQ(readState("a"), 2);
  // A day with schedules: the new ones become unread, the list that day on.
  m->dayDoAction(kNoon + 2 * kDay);
  EXPECT_EQ(m->todaybutton()->tag(), 0);
  EXPECT_EQ(m->yearMonthLabel()->text(), "2026年01月03日 星期六");
  EXPECT_EQ(readState("a"), 1);
  EXPECT_EQ(readState("b"), 1);
  EXPECT_EQ(titles(*m), (std::vector<std::string>{"晚会", "例会"}));
  EXPECT_EQ(dotOf(*m, 0), "schedule_redpoint");
  EXPECT_EQ(dotOf(*m, 1), "");
  EXPECT_TRUE(hasGroupButton(*m, 0));
  EXPECT_FALSE(hasGroupButton(*m, 1));
}

TEST_F(ScheduleMonthTest, ReadTodayIsBlueOneHeaderADayAndARowOpensTheDetailRead) {
  storeSchedule("t1", "早会", kNoon + 600, 0, {1001});
  storeSchedule("t2", "午会", kNoon + 1200, 1, {1001});
  storeSchedule("n1", "明会", kNoon + kDay, 0, {1001});
  auto m = open();
  EXPECT_EQ(titles(*m), (std::vector<std::string>{"早会", "午会", "明会"}));
  EXPECT_EQ(dotOf(*m, 0), "schedule_bluepoint");
  EXPECT_EQ(dotOf(*m, 1), "schedule_redpoint");
  EXPECT_EQ(dotOf(*m, 2), "");
  EXPECT_NE(row(*m, 0)->contentView().viewWithTag(Month::kDayHeaderTag), nullptr);
  EXPECT_EQ(row(*m, 1)->contentView().viewWithTag(Month::kDayHeaderTag), nullptr);
  EXPECT_NE(row(*m, 2)->contentView().viewWithTag(Month::kDayHeaderTag), nullptr);
  EXPECT_EQ(m->heightForRow(*m->tableView(), ui::IndexPath{0, 1}), 80);
  EXPECT_EQ(m->heightForRow(*m->tableView(), ui::IndexPath{0, 2}), 100);

  m->didSelectRow(*m->tableView(), ui::IndexPath{0, 1});
  afterAnimations();
  auto* detail = dynamic_cast<DetailScheduleViewController*>(top());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->helper_id(), "t2");
  EXPECT_EQ(readState("t2"), 0);
}

TEST_F(ScheduleMonthTest, TheGroupChatIsSetUpOnceWithTheNoticeAndTheTitleAsDraft) {
  storeSchedule("g1", "周会", kNoon + kDay, 0, {1001, 1002, 1003});
  auto countNotices = [] {
    return dao().querySql("SELECT COUNT(*) AS n FROM conv_records WHERE conv_id = 'g1'")[0].longLongForKey("n");
  };
  ASSERT_TRUE(openScheduleGroupChat("g1", nullptr));
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(talk->convId, "g1");
  EXPECT_EQ(talk->titleStr, "周会");
  EXPECT_EQ(talk->last_msg_id, chat::kGroupNotCreated);
  EXPECT_EQ(talk->convEmps.size(), 3u);
  const auto conv = dao().searchConversationBy("g1");
  ASSERT_TRUE(conv);
  EXPECT_EQ(conv->stringForKey("conv_type"), "1");
  EXPECT_EQ(conv->stringForKey("create_emp_id"), "1002");
  EXPECT_EQ(dao().getLastInputMsgByConvId("g1"), "周会");
  EXPECT_EQ(countNotices(), 1);
  const auto notice = dao().querySql("SELECT msg_body FROM conv_records WHERE conv_id = 'g1'");
  EXPECT_EQ(notice[0].stringForKey("msg_body"), "你邀请李四,赵六加入了群聊");
  // Again: the stored conversation, still unknown to the server, as it is.
  talk->last_msg_id = 0;
  ASSERT_TRUE(openScheduleGroupChat("g1", nullptr));
  EXPECT_EQ(countNotices(), 1);
  EXPECT_EQ(talk->last_msg_id, chat::kGroupNotCreated);
  // Without stored participants nothing opens.
  storeSchedule("empty", "空", kNoon + kDay, 0, {});
  EXPECT_FALSE(openScheduleGroupChat("empty", nullptr));
}

TEST_F(ScheduleMonthTest, TheSwitchSwapsViewsAndTheNewScheduleStartsAtTheTitlesDay) {
  storeSchedule("a", "周会", kNoon + kDay, 2, {1001});
  auto m = open();
  EXPECT_TRUE(m->monthbutton()->isEnabled());
  m->doHiddenMonthAction();
  EXPECT_TRUE(m->calendarInFront());
  EXPECT_EQ(m->monthbutton()->tag(), 0);
  EXPECT_EQ(m->monthbutton()->imageForState(ui::kControlStateNormal).name(), "icon_month_B1");
  m->doHiddenMonthAction();
  EXPECT_FALSE(m->calendarInFront());
  EXPECT_EQ(m->monthbutton()->imageForState(ui::kControlStateNormal).name(), "icon_month_A1");

  // In the new schedules' mode: now; on a day: that day's 00:00.
  m->addAction();
  afterAnimations();
  auto* add = dynamic_cast<addScheduleViewController*>(top());
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->startDate(), kNoon);
  EXPECT_EQ(add->title(), "新建日程");
  nav_->popViewController(false);
  afterAnimations();
  m->dayDoAction(kNoon + kDay);
  m->addAction();
  afterAnimations();
  add = dynamic_cast<addScheduleViewController*>(top());
  ASSERT_NE(add, nullptr);
  const double dayStart = kNoon + kDay - 12 * 3600;
  EXPECT_EQ(add->startDate(), dayStart);
  EXPECT_EQ(add->endDate(), dayStart + 7200);
}

}  // namespace
}  // namespace schedule
