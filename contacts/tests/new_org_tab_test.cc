// The contacts tab with alice logged in against the local peer: the roots of
// each build, the navigation strip over device profiles, entering and
// jumping back, presence requests on the test clock, what a tap opens, the
// frequent departments by swipe (the peer's answers, refusals, silence and
// late answers) and the search.
#include "contacts/new_org_view_controller.h"

#include <gtest/gtest.h>

#include <mutex>

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/new_emp_cell.h"
#include "contacts/org_dept_cell.h"
#include "contacts/org_size_util.h"
#include "contacts/person_info_view_controller.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "contacts/tests/held_org_search.h"
#include "foundation/emp_logo_files.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "message/lauch_chat_util.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/thread.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "settings/user_info_view_controller.h"
#include "store/conversation.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/tests/fixtures/org_test_support.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_protocol.h"

namespace contacts {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using store::testing::deptRecord;
using store::testing::linkRecord;

// ---- The strip's text and sizes: no session needed ----------------------------------

TEST(OrgNavStripText, FirstFourUnitsOnePerLineCutBackToAGraphemeStart) {
  // The limit counts UTF-16 units, not characters. The six-character name stops after its fourth
  // unit, while the emoji takes two units and leaves room for only two characters more. In the
  // fourth case "abc" fills three units and the emoji covers units 4 and 5, so the cut moves back
  // to 3.
  const std::pair<std::string, std::string> cases[] = {
      {"研", "研"},
      {"研发部市场部", "研\n发\n部\n市"},
      {"😀研发部", "😀\n研\n发"},
      {"abc😀", "a\nb\nc"},  // the emoji would be split at unit 4: cut before it
      {"", ""},
  };
  for (const auto& [name, text] : cases) EXPECT_EQ(orgNavButtonText(name), text) << name;
}

TEST(OrgNavStripSizes, FollowTheDeviceProfile) {
  struct Case {
    platform::DeviceProfile device;
    double w, h, font;
  };
  const Case cases[] = {{platform::DeviceProfile::iPhone5(), 32, 70, 14},
                        {platform::DeviceProfile::iPhone6(), 45, 98.4375, 17},
                        {platform::DeviceProfile::iPhone6Plus(), 50, 109.375, 17}};
  // Height is width times 2.1875 on the three devices: 32 gives 70, 45 gives 98.4375 and 50 gives
  // 109.375. These values are exact in binary, so EXPECT_EQ can compare the doubles. The profile
  // override is scoped to one pass of the loop.
  for (const auto& c : cases) {
    platform::ScopedDeviceProfile scoped(c.device);
    EXPECT_EQ(OrgSizeUtil::getLeftScrollViewWidth(), c.w) << c.device.name;
    EXPECT_EQ(OrgSizeUtil::getLeftScrollViewHeight(), c.h) << c.device.name;
    EXPECT_EQ(OrgSizeUtil::getFontSizeOfDeptNav(), c.font) << c.device.name;
  }
}

// ---- The tab against the peer -------------------------------------------------------

// Alice's company gains, before the peer's own departments (sort -1):
//   研发中心 (900): 丁四 9001, 戊五 9002 (may not be messaged)
//     平台部 (901): 丙三 9011
//       基础组 (902): 甲一 9021, alice
//         一组 (903) … 四组 (906), each below the previous, 己六 9061 in 906
constexpr std::int32_t kCentre = 900, kPlatform = 901, kBase = 902;

// A picker stand-in: records the level it is opened at.
class PathPickerStandIn : public ui::ViewController, public OrgPathReceiver {
 public:
  // Must match the name registered in SetUp, because the fixture supplies this object when that
  // class name is asked for.
  const char* className() const override { return "NewChooseMemberViewController"; }
  // The two lists run in parallel: offsets[i] is the table's scroll offset at level path[i], with
  // the root at index 0.
  void setDeptNavArray(OrgPath path, std::vector<double> offsets) override {
    path_ = std::move(path);
    offsets_ = std::move(offsets);
  }
  OrgPath path_;
  std::vector<double> offsets_;
};

// Logs in through the base fixture, adds a seven-level department chain and pushes the tab onto
// the navigation stack. Tests move with enter() and btnAction(), then compare what the screen
// lists with what the database and the peer hold. The helpers that use ASSERT or FAIL only leave
// themselves on failure; the calling test runs on.
class NewOrgTabTest : public testing::ContactsPeerTest {
 protected:
  void SetUp() override {
    ContactsPeerTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // lines below would run on a session that was never set up.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(db().addDept({deptRecord(kCentre, 0, "研发中心", "", -1), deptRecord(kPlatform, kCentre, "平台部"),
                              deptRecord(kBase, kPlatform, "基础组"), deptRecord(903, kBase, "一组"),
                              deptRecord(904, 903, "二组"), deptRecord(905, 904, "三组"),
                              deptRecord(906, 905, "四组")}));
    ASSERT_TRUE(db().saveDeptSubDept() && db().saveDeptParentDept());
    ASSERT_TRUE(db().saveEmpDepts({linkRecord(9001, kCentre, "d4", "丁四", 2), linkRecord(9002, kCentre, "w5", "戊五", 1),
                                   linkRecord(9011, kPlatform, "b3", "丙三"), linkRecord(9021, kBase, "j1", "甲一", 2),
                                   linkRecord(connection::testing::kAlice, kBase, "alice", "Alice", 1),
                                   linkRecord(9061, 906, "j6", "己六")}));
    ASSERT_TRUE(db().updateDeptEmpCount());
    // Marks 戊五 as the person who may not be messaged; the refused row tap and the logo tap in the
    // search depend on it. It is written before the employee list is read and before the screen
    // exists.
    db().querySql("UPDATE emp_dept SET is_special=1, permission=8 WHERE emp_id=?", {9002});
    db().getEmployeeList();
    // Tests compare the whole content of common_dept with exact lists, so they have to start from
    // an empty table.
    db().querySql("DELETE FROM common_dept");
    // picker_ stays null until the screen asks for the class by name, which is how a test sees
    // that a picker was made. The factory captures the fixture, so TearDown has to unregister it
    // before the fixture goes away.
    platform::ClassRegistry::shared().registerClass<ui::ViewController>(
        "NewChooseMemberViewController", [this] {
          picker_ = std::make_shared<PathPickerStandIn>();
          return picker_;
        });
    showRoot();
    screen_ = std::make_shared<NewOrgViewController>();
    nav_->pushViewController(screen_, false);
    settle();
  }
  void TearDown() override {
    platform::ClassRegistry::shared().unregisterClass("NewChooseMemberViewController");
    // nav_ can still be null here, since TearDown also runs after a SetUp that stopped early.
    if (nav_ && nav_->presentedViewController()) nav_->dismissViewController(false);
    screen_.reset();
    ContactsPeerTest::TearDown();
  }

  void settle() {
    driver_.settle();
    driver_.waitForAnimations();
  }
  // Taps the row of the current level (or root item) named `name`.
  void enter(const std::string& name) {
    // The root has several sections and its items are found through their department, even those
    // that stand for groups or lists; deeper levels have one section. The function returns right
    // after the tap because `sections` refers to the screen's own array, which the tap may change.
    if (screen_->displayRootOrg()) {
      const auto& sections = screen_->orgItemArray();
      for (std::size_t s = 0; s < sections.size(); ++s) {
        for (std::size_t r = 0; r < sections[s].size(); ++r) {
          if (NewOrgViewController::deptOfItem(sections[s][r])->dept_name == name) {
            screen_->tapRow({s, r});
            settle();
            return;
          }
        }
      }
      FAIL() << name << " is not at the root";
    }
    screen_->tapRow({0, rowOf(name)});
    settle();
  }
  std::size_t rowOf(const std::string& name) const {
    const auto& rows = screen_->itemArray();
    // The first match wins, whether it is a department, a person or a group chat. Groups are
    // matched by conv_title and not by their remark, so a test enters "IT Team" although the chat
    // is then titled by the remark.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if ((rows[i].dept && rows[i].dept->dept_name == name) || (rows[i].emp && rows[i].emp->storedEmpName() == name) ||
          (rows[i].conv && rows[i].conv->conv_title == name)) {
        return i;
      }
    }
    // FAIL cannot be used in a function that returns a value, so a miss is recorded as a failure
    // and the index one past the end is returned.
    ADD_FAILURE() << name << " is not listed";
    return rows.size();
  }
  std::string names(const std::vector<OrgLevelRow>& rows) const {
    // Keeps the order of the rows, so a comparison checks sorting as well as content. No rows give
    // "". A row is expected to carry a department, a person or a conversation, tried in that
    // order.
    std::string out;
    for (const auto& r : rows) {
      out += out.empty() ? "" : ",";
      out += r.dept ? r.dept->dept_name : r.emp ? r.emp->storedEmpName() : r.conv->conv_title;
    }
    return out;
  }
  // The types of each root section, "[5][1,2,4,3][6]".
  static std::string rootTypes(const OrgRootSections& sections) {
    std::string out;
    for (const auto& section : sections) {
      out += "[";
      for (std::size_t i = 0; i < section.size(); ++i) {
        out += (i ? "," : "") + std::to_string(NewOrgViewController::deptOfItem(section[i])->dept_type);
      }
      out += "]";
    }
    return out;
  }
  std::string topAlert() {
    // Reads the newest dialog as "title/message", or "" when none is shown. A dialog with a title
    // and no message therefore ends in a slash, as the test of the minimum search length expects.
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogTitle() + "/" + dialogs.back()->dialogMessage();
  }
  std::vector<std::uint32_t> deptStatusRequests(std::uint32_t deptId) {
    std::vector<std::uint32_t> out;
    for (const auto& p : im().received(testpeer::cmd::kGetUserStatus)) {
      // Byte 9 tells the kind of request and bytes 12 to 15 hold the id, highest byte first; the
      // size check covers index 15. Department 902 arrives as 0, 0, 3, 134, and 3 × 256 + 134 =
      // 902. Each byte is widened before the shift so that shifting by 24 stays within an unsigned
      // 32-bit value.
      if (p.body.size() >= 16 && p.body[9] == testpeer::status_request::kDepartment) {
        const std::uint32_t id = (std::uint32_t{p.body[12]} << 24) | (std::uint32_t{p.body[13]} << 16) |
                                 (std::uint32_t{p.body[14]} << 8) | p.body[15];
        if (id == deptId) out.push_back(id);
      }
    }
    return out;
  }
  void swipeButton(const std::string& deptName) {
    ui::IndexPath path{0, rowOf(deptName)};
    ui::TableView& table = *screen_->orgTable();
    // The row is brought into view first, because the table gives a cell only for a row it
    // currently shows. The helper returns once the tap is handled, not once the peer has answered;
    // callers wait for that with answered().
    driver_.scrollToRow(table, path);
    ui::TableViewCell* cell = table.cellForRow(path);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver_.swipe(*cell, ui::kSwipeLeft));
    ASSERT_EQ(cell->swipeActionButtons().size(), 1u);
    ASSERT_TRUE(driver_.tap(*cell->swipeActionButtons()[0]));
    driver_.settle();
  }
  // Swipes the row so its button shows, without tapping it.
  void swipeButtonShown(const std::string& deptName) {
    ui::IndexPath path{0, rowOf(deptName)};
    // Unlike swipeButton this does not scroll, so the row must already be visible. It waits for
    // the animation because the picture needs the button at rest.
    ui::TableViewCell* cell = screen_->orgTable()->cellForRow(path);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver_.swipe(*cell, ui::kSwipeLeft));
    driver_.waitForAnimations();
  }
  std::string swipeTitle(const std::string& deptName) {
    ui::IndexPath path{0, rowOf(deptName)};
    // Asks the screen to build the cell instead of taking the one in the table, so the title
    // follows the current state and not an earlier drawing. "?" means the row is not a department
    // cell.
    auto cell = std::dynamic_pointer_cast<OrgDeptCell>(screen_->cellForRow(*screen_->orgTable(), path));
    return cell ? cell->optionButtonTitle() : "?";
  }
  static std::vector<std::string> commonDepts() {
    return column("SELECT dept_id FROM common_dept ORDER BY dept_id");
  }
  void answer200(std::uint8_t op, std::uint32_t deptId) {
    // Sends the answer without a request from the client, so a test that has silenced the peer
    // decides when the answer arrives and how often.
    im().sendPacketTo(connection::testing::kAlice, testpeer::cmd::kRoamingDataModiRsp,
                      testpeer::buildRoamingModiAnswer(0, 1700009999, store::kCommonDepts, op,
                                                       testpeer::roamingIdBlock(store::kCommonDepts, {deptId}, nullptr)));
  }
  bool answered(platform::NotificationRecorder& rec, std::size_t n) {
    // The count runs from the recorder's creation, so a test creates it before the first request
    // and passes 1, 2, 3 for successive answers. Refusals are counted too. The comma expression
    // lets the screen settle only when the wait succeeded, then yields true.
    return waitFor([&] { return rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION) >= n; }) &&
           (driver_.settle(), true);
  }
  ui::ViewController* top() const { return nav_->topViewController(); }

  std::shared_ptr<NewOrgViewController> screen_;
  std::shared_ptr<PathPickerStandIn> picker_;
};

TEST_F(NewOrgTabTest, RootsOfEachBuild) {
  // Default: [top-level departments] [1, 2] [4, 3]; the group tip heads the third.
  const OrgRootSections root = screen_->orgItemArray();
  ASSERT_EQ(root.size(), 3u);
  // The first section's length depends on how many top-level departments the peer brings, so it is
  // cut off at its closing bracket and only the fixed sections are compared.
  EXPECT_EQ(rootTypes(root).substr(rootTypes(root).find("]") + 1), "[1,2][4,3]");
  EXPECT_EQ(NewOrgViewController::deptOfItem(root[0][0])->dept_name, "研发中心");
  EXPECT_EQ(root[2][0].headerHight, 40);
  EXPECT_EQ(screen_->heightForHeader(*screen_->orgTable(), 1), 20);
  EXPECT_EQ(screen_->heightForHeader(*screen_->orgTable(), 2), 40);
  // The root builders are static, so the other builds' roots can be checked without creating a
  // screen for each.
  EXPECT_EQ(rootTypes(NewOrgViewController::getQemraRootOrgItems()), "[5][1,2,4,3][6]");

  // Only "我的电脑" at the top: the PADVIRNEL root keeps an empty first section.
  db().querySql("DELETE FROM department WHERE dept_parent=0");
  ASSERT_TRUE(db().addDept({deptRecord(950, 0, "我的电脑")}));
  EXPECT_EQ(rootTypes(NewOrgViewController::getPADVIRNELRootOrgItems()), "[][1,2,3][4][5]");
  // With no top-level department at all, the default root leaves the section out instead of
  // keeping it empty, so the later sections move up by one index.
  db().querySql("DELETE FROM department WHERE dept_parent=0");
  EXPECT_EQ(rootTypes(NewOrgViewController::getRootOrgItems()), "[1,2][4,3]") << "no top-level departments";
}

TEST_F(NewOrgTabTest, ThreeLevelWalkTheStripAndAJumpBack) {
  ui::ScrollView& strip = *screen_->navStrip().scrollView();
  ASSERT_EQ(screen_->navStrip().buttonCount(), 1u);
  // Alone, the root does nothing when tapped.
  screen_->btnAction(0);
  EXPECT_TRUE(screen_->displayRootOrg());

  enter("研发中心");
  EXPECT_EQ(names(screen_->itemArray()), "丁四,戊五,平台部");
  enter("平台部");
  // Set before going deeper: the screen has to remember this offset for 平台部 while lower levels are
  // shown, and the jump back at the end expects the same 30.
  screen_->orgTable()->setContentOffset(ui::Point{0, 30});
  enter("基础组");
  // People come before sub-departments. Alice is listed as "Alice Varga" although her link record
  // above says "Alice", so tests must enter her by the longer name.
  EXPECT_EQ(names(screen_->itemArray()), "甲一,Alice Varga,一组");
  EXPECT_EQ(screen_->title(), "基础组");
  ASSERT_EQ(screen_->navStrip().buttonCount(), 4u);
  // The text sits in a label that is the button's last subview; another view added on top of it
  // would make this cast yield null.
  auto* label = dynamic_cast<ui::Label*>(screen_->navStrip().buttonAt(3)->subviews().back().get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "基\n础\n组");
  EXPECT_EQ(screen_->navStrip().buttonAt(3)->tag(), 14);

  // Deeper than the strip is high: scrolled to the bottom.
  enter("一组");
  enter("二组");
  enter("三组");
  enter("四组");
  const double contentHeight = strip.contentSize().height;
  // Without this the next check would prove nothing: the bottom offset, content height less
  // visible height, is positive only when the buttons overflow the strip.
  ASSERT_GT(contentHeight, strip.frame().height());
  EXPECT_EQ(strip.contentOffset().y, contentHeight - strip.frame().height());

  // Back to level 2 (平台部): levels below go, its offset comes back.
  ASSERT_TRUE(driver_.tap(*screen_->navStrip().buttonAt(2)));
  settle();
  // Eight path elements, the root and seven departments, shrink to three: the root, 研发中心 and 平台部.
  EXPECT_EQ(screen_->deptArray().size(), 3u);
  EXPECT_EQ(names(screen_->itemArray()), "丙三,基础组");
  EXPECT_EQ(screen_->orgTable()->contentOffset().y, 30);
}

TEST_F(NewOrgTabTest, PresenceIsAskedOncePerIntervalAndRedrawsOnlyBelowTheRoot) {
  enter("研发中心");
  enter("平台部");
  enter("基础组");
  ASSERT_TRUE(waitFor([&] { return deptStatusRequests(kBase).size() == 1; }));
  // Leaves the level and comes back with no time run on the clock in between, so a second request
  // here would mean the interval is ignored.
  screen_->btnAction(2);
  enter("基础组");
  driver_.settle();
  EXPECT_EQ(deptStatusRequests(kBase).size(), 1u) << "within the interval";

  // At the root nothing is asked; past the interval entering asks again.
  screen_->btnAction(0);
  runFor(foundation::UserDefaults::getStatusTimeInterval() + 1);
  EXPECT_EQ(deptStatusRequests(kBase).size(), 1u);
  enter("研发中心");
  enter("平台部");
  enter("基础组");
  ASSERT_TRUE(waitFor([&] { return deptStatusRequests(kBase).size() == 2; }));

  // A logo change redraws that one row; at the root nothing redraws.
  ui::TableView& table = *screen_->orgTable();
  // Cells are compared by address: a reload of the whole table would put another cell at row 1.
  // The change names 9021, who is 甲一 at row 0.
  auto* before = table.cellForRow({0, 1});
  foundation::StringUtil::sendUserlogoChangeNotification(platform::Dictionary{{"emp_id", "9021"}, {"emp_logo", "1"}});
  driver_.settle();
  EXPECT_NE(table.cellForRow({0, 0}), nullptr);
  EXPECT_EQ(table.cellForRow({0, 1}), before) << "other rows stay";
}

TEST_F(NewOrgTabTest, TapsOpenTheOwnProfileTheGateOrTheGroupChat) {
  // The own row and the own id with a space: the own profile.
  enter("研发中心");
  enter("平台部");
  enter("基础组");
  enter("Alice Varga");
  EXPECT_TRUE(dynamic_cast<settings::userInfoViewController*>(top()));
  nav_->popToViewController(screen_.get(), false);
  settle();
  // The id is passed as text with a leading space and must still be recognised as the logged-in
  // user's own.
  NewOrgViewController::openUserInfoById(" " + std::to_string(connection::testing::kAlice), *screen_);
  settle();
  EXPECT_TRUE(dynamic_cast<settings::userInfoViewController*>(top()));
  nav_->popToViewController(screen_.get(), false);
  settle();

  // One not to be messaged: refused on a row tap.
  screen_->btnAction(1);
  enter("戊五");
  EXPECT_EQ(top(), screen_.get());
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" + getLocalizableString("can_not_send_msg"));
  dismissDialogs();

  // The card, told it came from the tab.
  enter("丁四");
  auto* card = dynamic_cast<personInfoViewController*>(top());
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->isComeFromContactView);
  nav_->popToViewController(screen_.get(), false);
  settle();

  // A fixed group with a remark: its chat, titled by the remark, goes to the
  // conversation list.
  ASSERT_TRUE(userData().addSystemGroup(
      platform::Dictionary{{"create_emp_id", "9001"}, {"conv_id", "g900"}, {"conv_title", "IT Team"}, {"create_time", "1"}},
      platform::Array{platform::Dictionary{{"emp_id", "9001"}, {"conv_id", "g900"}, {"is_admin", "0"}}}));
  // The group record carries only a title, so the remark is written straight into the table. The
  // row is still found by its title, while the chat opens under the remark.
  db().querySql("UPDATE conversation SET conv_remark='运维群' WHERE conv_id='g900'");
  platform::NotificationRecorder rec;
  screen_->btnAction(0);
  enter(foundation::StringUtil::getLocalStringRelatedWithAppNameByKey("me_uvarlo_groups"));
  enter("IT Team");
  ASSERT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 1u);
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(talk->titleStr, "运维群");
  EXPECT_EQ(talk->talkType, chat::kTalkTypeGroup);
}

TEST_F(NewOrgTabTest, TheAddButtonOpensThePickerAtTheSameLevel) {
  screen_->addButtonPressed();
  settle();
  ASSERT_TRUE(picker_);
  EXPECT_EQ(picker_->path_.size(), 1u);
  EXPECT_NE(nav_->presentedViewController(), nullptr);
  nav_->dismissViewController(false);
  settle();

  enter("研发中心");
  enter("平台部");
  enter("基础组");
  screen_->orgTable()->setContentOffset(ui::Point{0, 12});
  // Cleared so that the check after the second press proves a new picker was made and not the
  // earlier one kept.
  picker_.reset();
  screen_->addButtonPressed();
  settle();
  ASSERT_TRUE(picker_);
  ASSERT_EQ(picker_->path_.size(), 4u);
  EXPECT_EQ(orgPathElementName(picker_->path_.back()), "基础组");
  // The current level has not been left yet, so its offset has to be read from the table at the
  // moment of the press.
  EXPECT_EQ(picker_->offsets_[3], 12);
}

TEST_F(NewOrgTabTest, FrequentDepartmentsFollowThePeersAnswer) {
  platform::NotificationRecorder rec;
  enter("研发中心");
  // A top-level department's level: only its sub-departments swipe.
  EXPECT_FALSE(screen_->canLeftSlideByIndexPath({0, rowOf("丁四")}));
  EXPECT_EQ(swipeTitle("平台部"), getLocalizableString("add_common_dept"));
  swipeButton("平台部");
  ASSERT_TRUE(answered(rec, 1));
  // The number after the slash is the operation, 1 for adding and 2 for removing as seen further
  // down, and the id after the colon is the department.
  EXPECT_EQ(modis(), std::vector<std::string>{"2/1:901"});
  EXPECT_EQ(commonDepts(), std::vector<std::string>{"901"});
  EXPECT_EQ(swipeTitle("平台部"), getLocalizableString("delete_common_dept"));
  EXPECT_FALSE(loadingShown());

  // Refused: alert, nothing changes.
  im().setRoamingModiResult(5);
  // 901 is already a frequent department, so this same swipe now asks for its removal. That is why
  // the refusal shows the removal text.
  swipeButton("平台部");
  ASSERT_TRUE(answered(rec, 2));
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" +
                            getLocalizableString("me_common_departments_remove_failure"));
  dismissDialogs();
  EXPECT_EQ(commonDepts(), std::vector<std::string>{"901"});
  im().setRoamingModiResult(0);

  // Removed inside the frequent-departments list: the row goes.
  screen_->btnAction(0);
  enter(getLocalizableString("me_common_departments"));
  EXPECT_EQ(names(screen_->itemArray()), "平台部");
  swipeButton("平台部");
  ASSERT_TRUE(answered(rec, 3));
  EXPECT_EQ(modis().back(), "2/2:901");
  EXPECT_EQ(commonDepts(), std::vector<std::string>{});
  EXPECT_EQ(names(screen_->itemArray()), "");
}

TEST_F(NewOrgTabTest, ASilentServerEndsTheWaitAt15sEvenWhenTheRequestTimerIsRearmed) {
  platform::NotificationRecorder rec;
  // The peer still receives and records the request but sends nothing back, so the test can wait
  // for its arrival and then let the time run out.
  im().setHandler(testpeer::cmd::kRoamingDataModi, testpeer::answerWith({}));
  enter("研发中心");
  swipeButton("平台部");
  ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kRoamingDataModi).size() == 1; }));
  EXPECT_TRUE(loadingShown());
  runFor(10);
  // Another request takes over the connection's one timer.
  connection::conn::getConn().getUserInfo(9011);
  // 10 + 5.5 = 15.5 seconds since the swipe, but only 5.5 since the second request. A wait that
  // followed the rearmed timer would not have reached 15 seconds yet.
  runFor(5.5);
  driver_.settle();
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" +
                            getLocalizableString("me_common_departments_add_timeout"));
  EXPECT_FALSE(loadingShown());
  EXPECT_FALSE(screen_->pendingCommonDeptId());
  dismissDialogs();
  EXPECT_EQ(commonDepts(), std::vector<std::string>{});
  im().setHandler(testpeer::cmd::kRoamingDataModi, nullptr);
}

TEST_F(NewOrgTabTest, ALateAnswerChangesTheSwipedDepartmentOnceWhateverLevelShows) {
  platform::NotificationRecorder rec;
  im().setHandler(testpeer::cmd::kRoamingDataModi, testpeer::answerWith({}));
  enter("研发中心");
  swipeButton("平台部");  // A
  ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kRoamingDataModi).size() == 1; }));
  EXPECT_EQ(screen_->pendingCommonDeptId(), kPlatform);
  enter("平台部");  // B: its rows are 丙三, 基础组
  answer200(store::kUserDataAdd, kPlatform);
  ASSERT_TRUE(answered(rec, 1));
  // The answer must be applied by department id. 平台部 was swiped at row 2, and the level now shown
  // has only rows 0 and 1.
  EXPECT_EQ(commonDepts(), std::vector<std::string>{"901"});
  EXPECT_FALSE(screen_->pendingCommonDeptId());
  answer200(store::kUserDataAdd, kPlatform);
  // The second answer also posts the notification, which gives a definite moment after which the
  // unchanged table can be checked.
  ASSERT_TRUE(answered(rec, 2));
  EXPECT_EQ(commonDepts(), std::vector<std::string>{"901"}) << "a second answer applies nothing";
  EXPECT_EQ(topAlert(), "");
  im().setHandler(testpeer::cmd::kRoamingDataModi, nullptr);
}

TEST_F(NewOrgTabTest, SearchNeedsTheMinimumLengthAndShowsOnlyTheNewestResults) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setSearchTextMinLen(platform::Value("2"));
  config.setNeedSearchDept(true);
  testing::HeldOrgSearch held;
  // The wrapped queries keep a pointer to `held`, so a search through them must not run once it is
  // out of scope.
  screen_->setQueries(held.wrap(OrgTreeQueries::fromStore()));
  // 甲一's shared record as the tree shows it, three levels down.
  enter("研发中心");
  enter("平台部");
  enter("基础组");
  const std::shared_ptr<store::Emp> shared = screen_->itemArray().front().emp;
  ASSERT_EQ(shared->storedEmpName(), "甲一");
  const std::int32_t sharedLevel = shared->emp_level;
  const std::string sharedPath = shared->parent_dept_list;
  ui::SearchBar& bar = *screen_->searchBar();
  auto search = [&](const std::string& text) {
    driver_.tap(bar);
    bar.setText(text);
    screen_->searchButtonClicked(bar);
    driver_.settle();
  };

  search("a");
  EXPECT_EQ(topAlert(), getLocalizableString("search_tip") + "/");
  dismissDialogs();
  // The length check comes before the store is asked: "a" is one character and the minimum is two.
  EXPECT_EQ(held.askedCount(), 0u);

  search("平台");
  ASSERT_TRUE(waitFor([&] { return !screen_->searchResults().empty(); }));
  EXPECT_EQ(names(screen_->searchResults()), "平台部");
  // A result department lists its people, then its sub-departments.
  screen_->tapSearchResult(0);
  EXPECT_EQ(names(screen_->searchResults()), "丙三,基础组");
  // Spaces clear the results.
  bar.setText("  ");
  driver_.settle();
  EXPECT_TRUE(screen_->searchResults().empty());

  // The first search is held back; the second's results stay.
  held.hold("丁四");
  search("丁四");
  // The count is 2 because "平台" was the first search asked. Waiting here makes sure the older
  // search is already blocked in its read before the newer one starts; otherwise the two might not
  // overlap.
  ASSERT_TRUE(waitFor([&] { return held.askedCount() == 2; }));
  search("甲一");
  ASSERT_TRUE(waitFor([&] { return names(screen_->searchResults()) == "甲一"; }));
  EXPECT_NE(screen_->searchResults().front().emp, shared);
  EXPECT_EQ(screen_->searchResults().front().emp->emp_level, 0);
  held.release();
  // Gives the released search time to deliver its answer; checking at once could pass before the
  // late result arrived.
  runFor(0.5);
  driver_.settle();
  EXPECT_EQ(names(screen_->searchResults()), "甲一") << "the older search's answer is dropped";
  EXPECT_FALSE(loadingShown());

  // One not to be messaged: the result's logo still opens the card.
  search("戊五");
  ASSERT_TRUE(waitFor([&] { return names(screen_->searchResults()) == "戊五"; }));
  driver_.settle();
  auto* row = dynamic_cast<NewEmpCell*>(screen_->searchDisplay()->searchResultsTableView().cellForRow({0, 0}));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(driver_.tap(row->logoView()));
  settle();
  EXPECT_TRUE(dynamic_cast<personInfoViewController*>(top()));
  dismissDialogs();  // the card's own details request: the peer does not know the person
  nav_->popToViewController(screen_.get(), false);
  settle();

  // The search's hits are copies: the shared record keeps its level and path.
  EXPECT_EQ(shared->emp_level, sharedLevel);
  EXPECT_EQ(shared->parent_dept_list.get(), sharedPath);
  // The configuration is one shared object, so both settings are put back for the tests that
  // follow.
  config.setNeedSearchDept(false);
  config.setSearchTextMinLen(platform::Value());
}

TEST_F(NewOrgTabTest, ASearchWithoutHitsClearsTheEarlierHits) {
  ui::SearchBar& bar = *screen_->searchBar();
  auto search = [&](const std::string& text) {
    driver_.tap(bar);
    bar.setText(text);
    screen_->searchButtonClicked(bar);
    driver_.settle();
  };
  search("甲一");
  ASSERT_TRUE(waitFor([&] { return names(screen_->searchResults()) == "甲一"; }));
  // Nobody matches: the earlier hits go and the list says so.
  search("无此人员");
  // The results still hold 甲一 from the first search, so this wait ends only when the empty answer
  // has replaced them.
  ASSERT_TRUE(waitFor([&] { return screen_->searchResults().empty(); }));
  driver_.settle();
  ASSERT_NE(screen_->searchDisplay()->noResultsLabel(), nullptr);
  EXPECT_EQ(screen_->searchDisplay()->noResultsLabel()->text(), getLocalizableString("no_search_result"));
}

TEST_F(NewOrgTabTest, ASearchDroppedWhileRunningGivesTheTouchesBack) {
  testing::HeldOrgSearch held;
  screen_->setQueries(held.wrap(OrgTreeQueries::fromStore()));
  held.hold("丁四");
  ui::SearchBar& bar = *screen_->searchBar();
  driver_.tap(bar);
  bar.setText("丁四");
  screen_->searchButtonClicked(bar);
  // The search has to be inside its store read before it is ended, or the test would cover a
  // search that had not begun.
  ASSERT_TRUE(waitFor([&] { return held.askedCount() == 1; }));
  EXPECT_TRUE(loadingShown());
  // The search display is ended from elsewhere while the search runs: its
  // answer is dropped, and its overlay does not stay holding the touches.
  platform::NotificationCenter::defaultCenter().post(BACK_TO_CONTACTVIEW_FROM_NEWORG);
  // The held read waits without a time limit, so it must be released even though nobody wants its
  // result. Releasing after the notification makes the answer reach a search that has already
  // ended.
  held.release();
  runFor(0.5);
  driver_.settle();
  EXPECT_TRUE(screen_->searchResults().empty());
  EXPECT_FALSE(loadingShown());
  EXPECT_FALSE(platform::Application::shared().isIgnoringInteractionEvents());
}

TEST_F(NewOrgTabTest, GoldenPicturesOfTheTab) {
  auto golden = [&](const std::string& name) {
    // The order matters: pending work first, then layout, then drawing, or the picture could show
    // a half-updated screen. A mismatch is recorded with EXPECT, so the remaining pictures are
    // still compared.
    driver_.settle();
    ui::Window::layoutVisibleWindows();
    ui::GoldenResult r = ui::checkGolden(ui::Window::renderScreen(), "contacts/tests/goldens/" + name + ".png");
    EXPECT_TRUE(r.passed) << name << ": " << r.message;
  };
  golden("contacts-root");
  enter("研发中心");
  enter("平台部");
  enter("基础组");
  golden("contacts-level3");
  // Index 1 on the strip is 研发中心, the level whose rows include 平台部.
  screen_->btnAction(1);
  settle();
  swipeButtonShown("平台部");
  golden("contacts-swipe");
  screen_->orgTable()->hideSwipeActions();
  foundation::uVarloConfig::getConfig().setSearchTextMinLen(platform::Value("1"));
  ui::SearchBar& bar = *screen_->searchBar();
  driver_.tap(bar);
  bar.setText("甲一");
  screen_->searchButtonClicked(bar);
  ASSERT_TRUE(waitFor([&] { return !screen_->searchResults().empty(); }));
  settle();
  golden("contacts-search");
  foundation::uVarloConfig::getConfig().setSearchTextMinLen(platform::Value());
}

}  // namespace
}  // namespace contacts
