// The chat details member grid: its metrics per device, which cells each
// kind of conversation gets and how high the parts are, delete mode and its
// badges, the collapse toggle on the test clock, presence badges and
// removals that never reach the server (a group of three, a group only on
// this device).
#include <gtest/gtest.h>

#include "chat/chat_message_view_controller.h"
#include "chat/chat_screen_state.h"
#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/emp.h"
#include "store/user_data_sync_dao.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;

// Checks the member grid in two stages: first planMemberGrid as a plain calculation, then the
// details screen that draws such a plan from a group in the store. The screen tests create a group
// with makeGroup(), push its details with open(), tap the drawn cells, and read the result back
// from the tags and sizes of the subviews. A member cell's tag is its index in dataArray, which
// ties what is drawn to the data; negative tags mark the add and remove cells. Delayed redraws run
// on the virtual clock, so the tests step it to just before and just after they are due.
TEST(MemberGridPlanTest, CellsAndHeightsPerConversationKind) {
  struct Case {
    const char* name;
    std::size_t people;
    int perRow;
    MemberGridKind kind;
    bool creator, expanded;
    // Counts the add and remove cells along with the people, so a creator's ten members make 12.
    std::size_t cells;
    // add and remove are cells within the grid; strip and stripRemove are the controls below it
    // that take over when those cells no longer fit.
    bool add, remove, toggle, strip, stripRemove;
    // The grid's height is that of its rows alone; the container adds the strip and the toggle
    // beneath it.
    double grid, container;
  };
  using K = MemberGridKind;
  // Three rows are the limit for people plus control cells. At four a row, a creator's 10 + 2 = 12
  // just fit, while 11 + 2 = 13 move the controls to the strip. The toggle comes when the people
  // alone exceed three rows. A row is 95 points high, the strip adds 80 and the toggle 40, so 13
  // people expanded make 4 × 95 = 380 for the grid and 500 for the container. A fixed group has
  // the toggle but neither control cells nor strip.
  const Case cases[] = {
      {"single chat of two", 2, 4, K::SingleOfTwo, false, false, 3, true, false, false, false, false, 95, 95},
      {"creator, 10: inline", 10, 4, K::Other, true, false, 12, true, true, false, false, false, 285, 285},
      {"creator, 11: strip, no toggle", 11, 4, K::Other, true, false, 11, false, false, false, true, true, 285, 365},
      {"creator, 12: strip, no toggle", 12, 4, K::Other, true, false, 12, false, false, false, true, true, 285, 365},
      {"creator, 13: toggle, collapsed", 13, 4, K::Other, true, false, 12, false, false, true, true, true, 285, 405},
      {"creator, 13: expanded", 13, 4, K::Other, true, true, 13, false, false, true, true, true, 380, 500},
      {"member, 10: add only", 10, 4, K::Other, false, false, 11, true, false, false, false, false, 285, 285},
      {"member, 12: strip without remove", 12, 4, K::Other, false, false, 12, false, false, false, true, false, 285,
       365},
      {"member, 3", 3, 4, K::Other, false, false, 4, true, false, false, false, false, 95, 95},
      {"736 pt, creator, 13: inline", 13, 5, K::Other, true, false, 15, true, true, false, false, false, 285, 285},
      {"tablet, creator, 28: inline", 28, 10, K::Other, true, false, 30, true, true, false, false, false, 285, 285},
      {"tablet, creator, 29: strip", 29, 10, K::Other, true, false, 29, false, false, false, true, true, 285, 365},
      {"fixed group, 12", 12, 4, K::FixedGroup, true, false, 12, false, false, false, false, false, 285, 285},
      {"fixed group, 13: toggle", 13, 4, K::FixedGroup, true, false, 12, false, false, true, false, false, 285, 325},
      {"fixed group, 13: expanded", 13, 4, K::FixedGroup, false, true, 13, false, false, true, false, false, 380, 420},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MemberGridPlan plan = planMemberGrid(c.people, c.perRow, c.kind, c.creator, c.expanded);
    EXPECT_EQ(plan.cells, c.cells);
    EXPECT_EQ(plan.addCell, c.add);
    EXPECT_EQ(plan.removeCell, c.remove);
    EXPECT_EQ(plan.toggle, c.toggle);
    EXPECT_EQ(plan.strip, c.strip);
    EXPECT_EQ(plan.stripRemove, c.stripRemove);
    EXPECT_EQ(plan.gridHeight, c.grid);
    EXPECT_EQ(plan.containerHeight, c.container);
  }
}

// The details screen of a group drawn from the store, on a 375-point phone.
class MemberGridScreenTest : public store::testing::ConvStoreTest {
 protected:
  // Makes 1001 the current user and gives the store enough people for the tests' groups.
  void SetUp() override {
    ConvStoreTest::SetUp();
    connection::conn::getConn().userId.set("1001");
    // The configuration is shared by the whole process, so both settings are remembered here and
    // put back in TearDown.
    statusWas_ = foundation::uVarloConfig::getConfig().needDisplayUserStatus();
    entranceWas_ = foundation::uVarloConfig::getConfig().chatMessageDisplayPicMsgEntrance();
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(false);
    // Together with 1001, 2002 and 3003 this makes 20 people, the largest group makeGroup() can
    // fill with ids that have an employee row.
    for (int id = 2004; id <= 2020; ++id) addEmp(id, "P" + std::to_string(id));
    // Members count when they sit in a department.
    for (int id : {1001, 2002, 3003}) raw->exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(" + std::to_string(id) + ",1)");
    for (int id = 2004; id <= 2020; ++id) {
      raw->exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(" + std::to_string(id) + ",1)");
    }
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  void TearDown() override {
    // Closing one dialog may bring up another, so this repeats, but at most ten times, so that a
    // dialog that will not close cannot hang the run. The wait lets the dismissed one leave the
    // list first.
    for (int i = 0; i < 10 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
    // The indicator is shared too. A test that failed while it was showing would otherwise leave
    // touches blocked for the next one.
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    // The screen is taken down before the settings and the user id change, so it is no longer in
    // the window when they do.
    window_->setRootViewController(nullptr);
    foundation::uVarloConfig::getConfig().setNeedDisplayUserStatus(statusWas_);
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(entranceWas_);
    connection::conn::getConn().userId.set("");
    ConvStoreTest::TearDown();
  }

  // A group of the user (1001), 2002, 3003 and then 2004… up to `people`.
  void makeGroup(const std::string& conv, std::size_t people, int creator, int lastMsgId = 0) {
    dao().addConversation({platform::Dictionary{{"conv_id", conv},
                                                {"conv_type", kTalkTypeGroup},
                                                {"conv_title", "Team"},
                                                {"create_emp_id", creator},
                                                {"create_time", "100"},
                                                {"last_msg_id", lastMsgId}}});
    std::vector<int> ids = {1001, 2002, 3003};
    // Does nothing when three or fewer people are asked for; the resize below then cuts the list,
    // so the user is the last to be dropped.
    for (int id = 2004; ids.size() < people; ++id) ids.push_back(id);
    ids.resize(people);
    platform::Array rows;
    for (int id : ids) rows.push_back(platform::Dictionary{{"conv_id", conv}, {"emp_id", id}});
    dao().addConvEmp(rows);
  }
  // Fills in what the details screen expects from its caller, before the push makes it load its
  // view. Members and creator are read back from the store rather than passed in, so the order of
  // dataArray is the store's. The caller shares ownership, and the object stays usable after it is
  // popped.
  std::shared_ptr<chatMessageViewController> open(const std::string& conv, int lastMsgId = 0) {
    auto details = std::make_shared<chatMessageViewController>();
    details->talkType = kTalkTypeGroup;
    details->convId = conv;
    details->titleStr = "Team";
    details->last_msg_id = lastMsgId;
    details->dataArray = dao().getAllConvEmpBy(conv);
    details->create_emp_id = dao().getConvCreateEmpIdByConvId(conv);
    nav_->pushViewController(details, false);
    driver_.settle();
    return details;
  }
  // The logo buttons of the drawn cells, by tag, in order.
  static std::vector<int> cellTags(chatMessageViewController& details) {
    std::vector<int> tags;
    // Relies on the logo button being the first subview of a cell; a view inserted before it would
    // change the tags read here.
    for (const auto& cell : details.memberScroll->subviews()) tags.push_back(cell->subviews().front()->tag());
    return tags;
  }
  // Delete badges drawn: the tags of the buttons holding the red picture.
  static std::vector<int> badgeTags(chatMessageViewController& details) {
    std::vector<int> tags;
    for (const auto& cell : details.memberScroll->subviews()) {
      for (const auto& sub : cell->subviews()) {
        auto* button = dynamic_cast<ui::Button*>(sub.get());
        // The badge is recognised by its size of 30 by 30, so another button of that size in a
        // cell would be counted as one. Its tag is the index of the member it removes.
        if (button && button->frame().size == ui::Size(30, 30)) tags.push_back(button->tag());
      }
    }
    return tags;
  }
  // Returns null when no drawn cell has the tag, as for a member beyond the collapsed rows. A
  // redraw replaces the cells, so look the button up again afterwards instead of keeping the
  // pointer.
  ui::Button* cellButton(chatMessageViewController& details, int tag) {
    for (const auto& cell : details.memberScroll->subviews()) {
      auto* button = dynamic_cast<ui::Button*>(cell->subviews().front().get());
      if (button && button->tag() == tag) return button;
    }
    return nullptr;
  }
  // Takes the last dialog of the list as the topmost. The empty string means that none is showing,
  // so comparing with an expected message fails cleanly.
  static std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogMessage();
  }
  // Takes the blocking of touches as the sign that the indicator is up.
  static bool indicatorShows() { return foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }
  static std::string text(const char* key) { return foundation::StringUtil::getLocalizableString(key); }

  bool statusWas_ = false;
  bool entranceWas_ = false;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  // The empty controller at the bottom gives popToRootViewController somewhere to return to, so a
  // test can leave one details screen and open another.
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UIDriver driver_;
};

TEST_F(MemberGridScreenTest, MetricsFollowTheDevice) {
  struct Case {
    const char* name;
    platform::DeviceProfile profile;
    int perRow;
    double spaceX;
  };
  // Works on a copy, so the portrait profile passed in is not changed.
  auto landscape = [](platform::DeviceProfile p) {
    p.orientation = platform::InterfaceOrientation::LandscapeLeft;
    return p;
  };
  // The gap is the width less two margins of 25 and the cells of 60, shared among one gap fewer
  // than there are cells. At 320 points that is (320 − 50 − 4 × 60) / 3 = 10. The "736 pt" case is
  // named after its height; its width is 414.
  const Case cases[] = {
      {"320 pt", platform::DeviceProfile::iPhone5(), 4, (320.0 - 50 - 240) / 3},
      {"375 pt", platform::DeviceProfile::iPhone6(), 4, (375.0 - 50 - 240) / 3},
      {"736 pt", platform::DeviceProfile::iPhone6Plus(), 5, (414.0 - 50 - 300) / 4},
      {"tablet", platform::DeviceProfile::iPad(), 10, (768.0 - 50 - 600) / 9},
      {"tablet landscape", landscape(platform::DeviceProfile::iPad()), 13, (1024.0 - 50 - 780) / 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedDeviceProfile profile(c.profile);
    EXPECT_EQ(memberGridPerRowCount(), c.perRow);
    chatMessageViewController details;
    // The metrics are worked out without showing the screen, so a bare controller is enough. It is
    // created inside the scope of the case's profile.
    details.setMemberViewLayout();
    EXPECT_EQ(details.perRowCount, c.perRow);
    // Most of these gaps are not whole numbers, 85 / 3 for instance, so the comparison allows for
    // rounding in the last digits.
    EXPECT_DOUBLE_EQ(details.spaceX, c.spaceX);
  }
}

TEST_F(MemberGridScreenTest, TheCreatorGetsAddAndRemoveOthersOnlyAdd) {
  struct Case {
    const char* name;
    std::size_t people;
    int creator;
    // Indexes of people come first, then -1 for the add cell and -2 for the remove cell. With 13
    // people the list stops at 11, because the grid starts collapsed at three rows of four.
    std::vector<int> tags;  // the drawn cells' logo tags
    bool strip, stripRemove, toggle;
    std::string title;
  };
  const Case cases[] = {
      {"creator, 10", 10, 1001, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -2}, false, false, false, "(10)"},
      {"creator, 11", 11, 1001, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, true, false, "(11)"},
      {"creator, 13", 13, 1001, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true, true, true, "(13)"},
      {"member, 5", 5, 2002, {0, 1, 2, 3, 4, -1}, false, false, false, "(5)"},
      {"member, 12", 12, 2002, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true, false, false, "(12)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own conversation, since members added to a shared one would pile up from
    // case to case.
    const std::string conv = "g" + std::to_string(++n);
    makeGroup(conv, c.people, c.creator);
    auto details = open(conv);
    EXPECT_EQ(cellTags(*details), c.tags);
    EXPECT_EQ(!details->flagParentView->isHidden(), c.strip);
    EXPECT_EQ(!details->delMemberButton->isHidden(), c.stripRemove);
    EXPECT_EQ(!details->expandButton->isHidden(), c.toggle);
    EXPECT_EQ(details->title(), text("chatmessage_chat_messages") + c.title);
    EXPECT_EQ(details->actionTable->tableHeaderView(), details->memberParentView);
    // The creator's name is orange, the others' grey.
    const int creatorAt = c.creator == 1001 ? 0 : 1;
    // The name label is the last subview of its cell. The cast gives null if something else is
    // there, and the check below stops before it is used.
    auto* name = dynamic_cast<ui::Label*>(details->memberScroll->subviews()[creatorAt]->subviews().back().get());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textColor(), ui::Color::rgb255(255, 140, 0));
    // Leaves this group's screen, so that the next case is pushed onto the empty root again.
    nav_->popToRootViewController(false);
    driver_.settle();
  }
}

TEST_F(MemberGridScreenTest, CellsSitOnTheGridAndAFixedGroupHasNoControls) {
  makeGroup("g1", 6, 1001);
  auto details = open("g1");
  const double spaceX = (375.0 - 50 - 240) / 3;
  const auto& cells = details->memberScroll->subviews();
  ASSERT_EQ(cells.size(), 8u);
  // Index 5 at four a row is row 1, column 1, so x is 25 plus one step of cell and gap, about
  // 113.3, and y is one row height. Index 7 is in column 3 at x = 290 and ends at 350, which
  // leaves the same 25-point margin on the right.
  EXPECT_EQ(cells[5]->frame(), ui::Rect(25 + 1 * (60 + spaceX), 95, 60, 95));
  EXPECT_EQ(cells[7]->frame(), ui::Rect(25 + 3 * (60 + spaceX), 95, 60, 95));  // the remove cell
  EXPECT_EQ(cells[0]->subviews().front()->frame(),
            ui::Rect((60 - details->iconViewWidth) / 2, 15, details->iconViewWidth, 60));
  // Two rows of 95 and nothing below them: eight cells fit in three rows, so neither strip nor
  // toggle adds height.
  EXPECT_EQ(details->memberParentView->frame().size.height, 190);
  nav_->popToRootViewController(false);

  // The same people as a fixed group: no add or remove, even for its creator.
  ASSERT_TRUE(store::UserDataDAO::getDatabase().addSystemGroup(
      platform::Dictionary{{"create_emp_id", "1001"}, {"conv_id", "fixed-1"}, {"conv_title", "All"}, {"create_time", "1"}},
      platform::Array{platform::Value(platform::Dictionary{{"emp_id", 1001}, {"conv_id", "fixed-1"}, {"is_admin", 1}})}));
  // The system group is created with 1001 alone; the other two join through the ordinary member
  // table.
  dao().addConvEmp({platform::Dictionary{{"conv_id", "fixed-1"}, {"emp_id", 2002}},
                    platform::Dictionary{{"conv_id", "fixed-1"}, {"emp_id", 3003}}});
  details = open("fixed-1");
  EXPECT_TRUE(details->isSystemGroup);
  // The user created this group and is marked as its admin, and three people would leave plenty of
  // room, so the missing -1 and -2 come from the group being fixed.
  EXPECT_EQ(cellTags(*details), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(details->flagParentView->isHidden());
}

TEST_F(MemberGridScreenTest, DeleteModeBadgesEveryoneButTheUserAndABackgroundTapEndsIt) {
  makeGroup("g1", 5, 1001);
  auto details = open("g1");
  ui::Button* remove = cellButton(*details, chatMessageViewController::kGridRemoveTag);
  ASSERT_NE(remove, nullptr);
  ASSERT_TRUE(driver_.tap(*remove));
  EXPECT_TRUE(details->start_Delete);
  // The expected badges are derived from dataArray, because the user's position depends on the
  // store's order. The count below makes sure the list is not compared while empty.
  std::vector<int> others;
  for (std::size_t i = 0; i < details->dataArray.size(); ++i) {
    if (details->dataArray[i]->emp_id != 1001) others.push_back(static_cast<int>(i));
  }
  EXPECT_EQ(others.size(), 4u);
  EXPECT_EQ(badgeTags(*details), others);
  // Delete mode survives a redraw; the grid's background ends it.
  details->showMemberScrollow();
  EXPECT_EQ(badgeTags(*details), others);
  const ui::Rect area = ui::UIDriver::frameInWindow(*details->memberScroll);
  // Five people and two controls fill row 1 up to column 2. The point lies in column 3, which
  // spans 290 to 350 across and 95 to 190 down, so the tap hits the background and not a cell.
  driver_.tapAt(ui::Point(area.x() + 300, area.y() + 150));
  EXPECT_FALSE(details->start_Delete);
  EXPECT_TRUE(badgeTags(*details).empty());
}

TEST_F(MemberGridScreenTest, ExpandingShowsTheIndicatorForOneSecond) {
  makeGroup("g1", 14, 1001);
  auto details = open("g1");
  ASSERT_FALSE(details->expandButton->isHidden());
  // With 14 people the collapsed grid stops at three rows of four, and the creator's controls are
  // in the strip, so the 12 cells are people.
  EXPECT_EQ(details->memberScroll->subviews().size(), 12u);
  ASSERT_TRUE(driver_.tap(*details->expandButton));
  // The button changes at once, while the cells follow a second later; the steps to 0.99 s and
  // 1.00 s pin down that moment.
  EXPECT_EQ(details->expandButton->tag(), 1);
  EXPECT_EQ(details->expandButton->titleForState(ui::kControlStateNormal), text("chatmessage_pack_up"));
  EXPECT_TRUE(indicatorShows());
  VirtualTime::advance(0.99);
  EXPECT_TRUE(indicatorShows());
  EXPECT_EQ(details->memberScroll->subviews().size(), 12u);
  VirtualTime::advance(0.01);
  driver_.settle();
  EXPECT_FALSE(indicatorShows());
  EXPECT_EQ(details->memberScroll->subviews().size(), 14u);
  // 14 cells at four a row need a fourth, partly filled row, which counts at full height.
  EXPECT_EQ(details->memberScroll->frame().size.height, 4 * 95);
  // Collapsing redraws at once; the state survives an appearance.
  ASSERT_TRUE(driver_.tap(*details->expandButton));
  EXPECT_EQ(details->expandButton->tag(), 0);
  EXPECT_EQ(details->memberScroll->subviews().size(), 12u);
  EXPECT_EQ(details->memberScroll->frame().size.height, 285);
}

TEST_F(MemberGridScreenTest, PresenceBadgesFollowStatusChanges) {
  // Switched on before the screen opens, so that the first drawing already has badges; the check
  // after the search for Bob depends on it.
  foundation::uVarloConfig::getConfig().setNeedDisplayUserStatus(true);
  makeGroup("g1", 4, 1001);
  auto details = open("g1");
  // Finds the logo afresh on each call, because a status change redraws the cells. "?" means that
  // there is no such cell and an empty string a logo without a badge, so a failure tells the two
  // apart.
  auto badgeOf = [&](int index) -> std::string {
    ui::Button* logo = cellButton(*details, index);
    if (!logo) return "?";
    for (const auto& sub : logo->subviews()) {
      auto* image = dynamic_cast<ui::ImageView*>(sub.get());
      if (image && image->frame().size == ui::Size(15, 15)) return image->image().name();
    }
    return "";
  };
  int bob = -1;
  for (std::size_t i = 0; i < details->dataArray.size(); ++i) {
    if (details->dataArray[i]->emp_id == 2002) bob = static_cast<int>(i);
  }
  ASSERT_GE(bob, 0);
  EXPECT_NE(badgeOf(bob), "");
  struct Case {
    // The login type decides between phone and computer when the status is "0". Statuses "2" and
    // "1" win over it: the first case has the phone's login type and the third the computer's, yet
    // they give the offline and away pictures.
    std::string status, loginType, badge;
  } cases[] = {{"2", "1", "offline_icon"}, {"0", "1", "cell_phone"}, {"1", "3", "status_leave"}, {"0", "3", "pc_login"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.badge);
    platform::NotificationCenter::defaultCenter().post(
        foundation::EMP_STATUS_CHANGE_NOTIFICATION, platform::Value(),
        platform::Dictionary{{"status_change_array",
                              platform::Array{platform::Dictionary{
                                  {"emp_id", "2002"}, {"emp_status", c.status}, {"emp_login_type", c.loginType}}}}});
    EXPECT_EQ(badgeOf(bob), c.badge);
  }
  // Someone not in the grid: no redraw (the cells stay the same objects).
  const auto before = details->memberScroll->subviews();
  platform::NotificationCenter::defaultCenter().post(
      foundation::EMP_STATUS_CHANGE_NOTIFICATION, platform::Value(),
      platform::Dictionary{{"status_change_array", platform::Array{platform::Dictionary{
                                                       {"emp_id", "9999"}, {"emp_status", "0"}, {"emp_login_type", "1"}}}}});
  EXPECT_EQ(details->memberScroll->subviews(), before);
}

TEST_F(MemberGridScreenTest, AGroupOfThreeKeepsItsMembersBeforeAnyCheck) {
  makeGroup("g1", 3, 1001);
  auto details = open("g1");
  // Offline: a network check would say so first.
  connection::conn::getConn().userStatus = 2;
  // Turns on delete mode, so that the tap on Bob below asks for his removal.
  ASSERT_TRUE(driver_.tap(*cellButton(*details, chatMessageViewController::kGridRemoveTag)));
  int bob = -1;
  for (std::size_t i = 0; i < details->dataArray.size(); ++i) {
    if (details->dataArray[i]->emp_id == 2002) bob = static_cast<int>(i);
  }
  ASSERT_TRUE(driver_.tap(*cellButton(*details, bob)));
  // Removing Bob would leave two people. The refusal has to be what the user sees, although the
  // connection is down as well, which shows that the size is checked first.
  EXPECT_EQ(topAlert(), text("chatmessage_no_less_than_three"));
  EXPECT_FALSE(indicatorShows());
  EXPECT_EQ(dao().getAllConvEmpBy("g1").size(), 3u);
  // No removal may be waiting for an answer either. The store and this field together show that
  // the refused tap left nothing half done.
  EXPECT_EQ(details->pendingRemovalEmpId(), 0);
}

TEST_F(MemberGridScreenTest, AGroupOnlyOnThisDeviceLosesTheMemberLocallyWithItsNotice) {
  // The marker goes both into the stored conversation and onto the screen, as the last message id.
  // It makes this a group the server does not know, so the removal is carried out on the device.
  makeGroup("g1", 5, 1001, kGroupNotCreated);
  auto details = open("g1", kGroupNotCreated);
  ASSERT_TRUE(driver_.tap(*cellButton(*details, chatMessageViewController::kGridRemoveTag)));
  int bob = -1;
  for (std::size_t i = 0; i < details->dataArray.size(); ++i) {
    if (details->dataArray[i]->emp_id == 2002) bob = static_cast<int>(i);
  }
  ASSERT_GE(bob, 0);
  ASSERT_TRUE(driver_.tap(*cellButton(*details, bob)));
  EXPECT_TRUE(indicatorShows());
  // The member leaves the screen's array within the tap itself, while the indicator is still up;
  // the cells are checked after the short step of the clock below.
  EXPECT_EQ(details->dataArray.size(), 4u);
  EXPECT_TRUE(details->isFresh);
  VirtualTime::advance(0.05);
  driver_.settle();
  EXPECT_FALSE(indicatorShows());
  // Four people are left, renumbered from 0 without a gap, and both control cells follow them
  // because six cells fit easily.
  EXPECT_EQ(cellTags(*details), (std::vector<int>{0, 1, 2, 3, -1, -2}));
  EXPECT_EQ(dao().getAllConvEmpBy("g1").size(), 4u);
  // The removal leaves a notice in the conversation itself. It is compared with the localized
  // template filled with Bob's name, so the check holds in whichever language the strings are
  // loaded.
  EXPECT_EQ(q("SELECT msg_body FROM conv_records WHERE conv_id='g1' AND msg_type=8"),
            platform::format(text("group_notify_you_remove_x_from_group"), {"Bob"}));
}

}  // namespace
}  // namespace chat
