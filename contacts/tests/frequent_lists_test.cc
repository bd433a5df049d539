// The frequent lists: the contact sections, the department tree's open and
// close rules, and the four screens against the local peer with alice (1001)
// logged in the way the application logs in (real connection layer and its
// features). Removals of frequent contacts and departments go to the peer as
// user-data changes and are applied only on its success answer.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "agent/commands.h"
#include "chat/talk_session_view_controller.h"
#include "connection/features.h"
#include "connection/tests/notice_test_support.h"
#include "contacts/common_dept_view_controller.h"
#include "contacts/common_emp_view_controller.h"
#include "contacts/common_group_view_controller.h"
#include "contacts/contact_list_view_controller.h"
#include "contacts/contact_screens.h"
#include "contacts/dept_tree_rows.h"
#include "contacts/emp_cell.h"
#include "contacts/group_cell.h"
#include "contacts/system_group_view_controller.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "foundation/localized_strings.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/user_display_util.h"
#include "message/lauch_chat_util.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/org_records.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_protocol.h"

namespace contacts {
namespace {

namespace ui = platform::ui;
using EmpList = CommonEmpViewController::EmpList;
using foundation::StringUtil::getLocalizableString;

// Fills in just the id and the code. The section tests need no more, since sections are formed
// from the code alone.
std::shared_ptr<store::Emp> freqEmpWithCode(std::int32_t id, const std::string& code) {
  auto emp = std::make_shared<store::Emp>();
  emp->setEmpId(id);
  emp->empCode = code;
  return emp;
}

// Puts a comma before each part except the first, so an empty first part still shows: {"", "z"}
// gives ",z". An empty list and a list with one empty part both give "", which is why the section
// test compares the section sizes as well.
std::string freqJoined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
  return out;
}

// ---- Contact sections -----------------------------------------------------------

TEST(FrequentContactSections, RunsOfEqualFirstCharactersInStoreOrder) {
  struct Case {
    std::vector<std::string> codes;
    std::string titles;
    std::vector<std::size_t> sizes;
  };
  // The first case shows that sections are runs, not groups: a1 and a2 share a first character,
  // but b1 stands between them, so "a" appears twice. The Chinese codes show that a whole
  // character is compared, not its first byte.
  const Case cases[] = {
      {{"a1", "b1", "a2"}, "a,b,a", {1, 1, 1}},
      {{"ada", "amy", "bob"}, "a,b", {2, 1}},
      {{"Ann", "amy"}, "A,a", {1, 1}},  // exact, case-sensitive
      {{"", "", "zed"}, ",z", {2, 1}},  // an empty code still makes a section
      {{"张伟", "张三", "王芳"}, "张,王", {2, 1}},
      {{}, "", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(freqJoined(k.codes));
    EmpList emps;
    // Ids run from 1 in list order, so every contact in a case is a distinct record even where two
    // codes are equal, as in the case with two empty codes.
    for (std::size_t i = 0; i < k.codes.size(); ++i) emps.push_back(freqEmpWithCode(static_cast<int>(i + 1), k.codes[i]));
    EXPECT_EQ(freqJoined(CommonEmpViewController::IndexArray(emps)), k.titles);
    std::vector<std::size_t> sizes;
    // Index in the flat list where the current section has to begin. For ada, amy, bob it is 0 for
    // the "a" section, then 0 + 2 = 2, which is bob.
    std::size_t first = 0;
    for (const auto& section : CommonEmpViewController::LetterSortArray(emps)) {
      sizes.push_back(section.size());
      // Has to come before front(), which is undefined on an empty vector. A fatal failure here
      // ends the whole test, not just this case.
      ASSERT_FALSE(section.empty());
      // Compares shared pointers, so the section must hold the very record of the flat list, not
      // an equal copy.
      EXPECT_EQ(section.front(), emps[first]) << "sections keep the store's order";
      first += section.size();
    }
    EXPECT_EQ(sizes, k.sizes);
  }
}

// ---- The contact rows ------------------------------------------------------------

class FreqContactRowsTest : public foundation::testing::FoundationTest {
 protected:
  // The device profile is held by a member, so it is in place before a test body builds its first
  // cell and lasts until the fixture is destroyed.
  FreqContactRowsTest() : device_(platform::DeviceProfile::golden()) {}
  platform::ScopedDeviceProfile device_;
};

// One cell is configured three times in a row, as a reused table cell would be, so each step also
// checks that nothing of the previous configuration remains in the detail label.
TEST_F(FreqContactRowsTest, EmpCellKeepsTheIdUnderTag105AndShowsStateOrDepartment) {
  auto emp = freqEmpWithCode(4321, "zz");
  emp->setEmp_name("赵六");
  emp->signature = "在路上";
  emp->parent_dept_list = "总部/财务部";
  EmpCell cell("Cell");
  cell.configureCell(*emp);
  ASSERT_NE(cell.contentView().viewWithTag(EmpCell::kLogoTag), nullptr);
  auto* id = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(EmpCell::kEmpIdTag));
  ASSERT_NE(id, nullptr);
  // The id label carries data rather than something to read: it stays hidden, and code that holds
  // just the logo view gets the id back through empIdOfLogoView.
  EXPECT_TRUE(id->isHidden());
  EXPECT_EQ(id->text(), "4321");
  EXPECT_EQ(EmpCell::empIdOfLogoView(cell.logoView()), "4321");
  EXPECT_EQ(cell.nameLabel().text(), "赵六");
  EXPECT_EQ(cell.detailLabel().text(), "在路上");
  // The same person now shows the department path in place of the signature, in the same detail
  // label.
  cell.configureWithDeptCell(*emp);
  EXPECT_EQ(cell.detailLabel().text(), "总部/财务部");
  // With an empty department path the label is hidden. It does not fall back to the signature,
  // which is still set on this contact.
  emp->parent_dept_list = "";
  cell.configureWithDeptCell(*emp);
  EXPECT_TRUE(cell.detailLabel().isHidden());
}

TEST_F(FreqContactRowsTest, GroupCellTitleIsTheCellsWidthLess68) {
  store::Conversation conv;
  conv.conv_id = "g1";
  conv.conv_type = store::kConvTypeGroup;
  conv.conv_title = "周例会";
  // The two widths give title widths of 320 - 68 = 252 and 375 - 68 = 307, so a title with a fixed
  // width would fail one of them. The frame is set before configCell because the title is measured
  // against it.
  for (double width : {320.0, 375.0}) {
    GroupCell cell("Cell");
    cell.setFrame(ui::Rect(0, 0, width, 60));
    cell.configCell(conv);
    auto* title = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(GroupCell::kTitleTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "周例会");
    EXPECT_EQ(title->frame().width(), width - 68);
    ASSERT_NE(cell.contentView().viewWithTag(GroupCell::kLogoTag), nullptr);
    EXPECT_FALSE(cell.logoView().image().isNull()) << "the bundle's group picture";
  }
}

// ---- The department tree's rules ---------------------------------------------------

std::shared_ptr<store::Dept> freqDept(std::int32_t id, std::int32_t level) {
  auto d = std::make_shared<store::Dept>();
  d->dept_id = id;
  d->dept_level = level;
  return d;
}

// Departments 1 and 2 at the root; each department N has employees 10N+1 and
// 10N+2 and one sub-department 10N (for N < 100).
OrgTreeQueries freqFakeTree() {
  OrgTreeQueries q;
  // Ids are built by arithmetic, so a row's id tells its parent: department 1 has employees 11 and
  // 12, department 10 has 101 and 102.
  q.empsOfDept = [](std::int32_t id, std::int32_t level) {
    std::vector<std::shared_ptr<store::Emp>> out;
    for (int k = 1; k <= 2; ++k) {
      auto e = std::make_shared<store::Emp>();
      e->setEmpId(id * 10 + k);
      // A deliberately wrong depth. The expected shapes show e11@1, which can only come out if the
      // tree code overwrites this value.
      e->emp_level = level + 7;  // the tree sets the depth itself
      out.push_back(e);
    }
    return out;
  };
  // The parent id arrives as text and std::stoi throws if it does not start with a number, so this
  // fake must be given a plain numeric id.
  q.subDepts = [](const std::string& parent, std::int32_t level) {
    std::vector<std::shared_ptr<store::Dept>> out;
    const int id = std::stoi(parent);
    // Ends the tree: department 1 leads to 10 and 10 to 100, and 100 has no sub-department. In the
    // screen test further down, 11 leads to 110, which is again a leaf.
    if (id < 100) out.push_back(freqDept(id * 10, level));
    return out;
  };
  return q;
}

// Writes the visible rows as one line of text, "d" for a department and "e" for an employee, then
// the id and the depth: "d1@0 e11@1". Comparing this string checks kind, order and nesting
// together. An item that is not a department must have its employee set.
std::string freqShape(const std::vector<OrgTreeItem>& items) {
  std::string out;
  for (const auto& i : items) {
    out += (out.empty() ? "" : " ") + std::string(i.isDept() ? "d" : "e") +
           std::to_string(i.isDept() ? i.dept->dept_id : i.emp->emp_id) + "@" + std::to_string(i.level());
  }
  return out;
}

TEST(DeptTreeRows, OpeningInsertsPeopleThenSubDepartmentsAndClosesTheOpenSiblingWithItsSubtree) {
  // Each item holds either a department or an employee, with the other pointer null. Both roots
  // start closed at depth 0.
  std::vector<OrgTreeItem> items{{freqDept(1, 0), nullptr}, {freqDept(2, 0), nullptr}};
  const OrgTreeQueries q = freqFakeTree();
  // The two heights differ so that the offsets below reveal which kinds of row were counted: 45
  // for a department, 60 for an employee, hence 120 for the two employees of one department.
  const TreeRowHeight height = [](const OrgTreeItem& i) { return i.isDept() ? 45.0 : 60.0; };

  // The result is the vertical offset of the opened row after the change. Row 0 has nothing above
  // it, so it is 0.
  EXPECT_EQ(openDeptRows(items, 0, q, height), 0);
  EXPECT_EQ(freqShape(items), "d1@0 e11@1 e12@1 d10@1 d2@0");
  // Row 3 is department 10. Above it are department 1 (45) and its two employees (120), which
  // makes 165. Nothing above it was closed, so nothing is subtracted.
  EXPECT_EQ(openDeptRows(items, 3, q, height), 45 + 120) << "no sibling open at depth 1: y";
  EXPECT_EQ(freqShape(items), "d1@0 e11@1 e12@1 d10@1 e101@2 e102@2 d100@2 d2@0");

  // Department 2 (row 7, y 45+120+45+120+45) closes department 1 above it
  // with everything nested (6 rows: 45+120+45+120+45): y - H.
  const double y = 45 + 120 + 45 + 120 + 45;
  // The rows above department 2 add up to 375 and the six that vanish to 330, so the result is 45:
  // just the closed department 1 is left above it. Without the subtraction the offset would point
  // below the row.
  EXPECT_EQ(openDeptRows(items, 7, q, height), y - (120 + 45 + 120 + 45));
  EXPECT_EQ(freqShape(items), "d1@0 d2@0 e21@1 e22@1 d20@1");
  // The flag has to be cleared on the sibling that was closed indirectly, not just on a department
  // closed by its own tap. Otherwise its next tap would be taken for a close.
  EXPECT_FALSE(items[0].dept->isExtended);

  // Department 1 again: department 2 below it closes, the offset stays y.
  EXPECT_EQ(openDeptRows(items, 0, q, height), 0);
  // Department 10 was open when department 1 was closed, but it comes back closed: no e101 or e102
  // appears. Opening inserts one level and does not restore what was open below it.
  EXPECT_EQ(freqShape(items), "d1@0 e11@1 e12@1 d10@1 d2@0");

  closeDeptRows(items, 0);
  EXPECT_EQ(freqShape(items), "d1@0 d2@0");
  EXPECT_FALSE(items[0].dept->isExtended);
}

// ---- The screens against the peer -------------------------------------------------

constexpr std::int32_t kFreqAda = 2101;   // code "a1"
// This code sorts after both "a" codes but is stored between them, which is what splits the "a"
// contacts into two sections on the screen.
constexpr std::int32_t kFreqBen = 2102;   // code "b1"
constexpr std::int32_t kFreqAmy = 2103;   // code "a2"
constexpr std::int32_t kFreqMute = 2104;  // code "c1": may not be messaged (bit 8)

// Adds four colleagues to the logged-in state of the base fixture and clears the frequent lists.
// The helpers drive a screen through taps and swipes, while the tests compare three things: what
// the peer received, what the tables hold and what the screen shows.
class FrequentListsPeerTest : public testing::ContactsPeerTest {
 protected:
  void SetUp() override {
    ContactsPeerTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this check is needed
    // to keep the code below from using a login or database that was not set up.
    if (HasFatalFailure()) return;
    // Store order by sort weight: a1 (9), b1 (8), a2 (7), c1 (6).
    std::vector<store::EmpDeptDL> links;
    // Maps each id to its code and sort weight. Higher weights come first, so the store's order is
    // a1, b1, a2, c1; sorting by code would instead put a2 next to a1 and lose the split section.
    const std::map<std::int32_t, std::pair<std::string, int>> people{
        {kFreqAda, {"a1", 9}}, {kFreqBen, {"b1", 8}}, {kFreqAmy, {"a2", 7}}, {kFreqMute, {"c1", 6}}};
    for (const auto& [id, codeAndSort] : people) {
      store::EmpDeptDL link;
      link.empId = id;
      link.deptId = 11;
      link.empCode = codeAndSort.first;
      link.empName = "P" + codeAndSort.first;
      link.empSort = codeAndSort.second;
      links.push_back(link);
    }
    ASSERT_TRUE(db().saveEmpDepts(links));
    // Must follow the save, because it changes a row that the save writes. The value 8 sets the
    // one bit that refuses messages.
    db().querySql("UPDATE emp_dept SET permission=8 WHERE emp_id=?", {kFreqMute});
    // The lists the login's sync brought: each test starts from its own.
    db().querySql("DELETE FROM common_emp");
    // Cleared after the login, since its sync fills these tables. The row counts in the tests hold
    // only if both lists start empty.
    db().querySql("DELETE FROM common_dept");
  }

  // Lets the taps' transitions finish.
  void settle() {
    driver_.settle();
    driver_.waitForAnimations();
  }

  // The screen at the root of a navigation stack in the window, shown.
  template <class T>
  std::shared_ptr<T> show(std::shared_ptr<T> screen) {
    // The stack has to be up before the push. The screen goes on top of the stack's root and does
    // not replace it, so a test can pop it to leave the screen and push the same object again to
    // come back.
    showRoot();
    nav_->pushViewController(screen, false);
    driver_.settle();
    return screen;
  }

  // Joins title and message of the last visible dialog with "/". The separator is there even if
  // both are empty, so "" means that no dialog is shown.
  std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogTitle() + "/" + dialogs.back()->dialogMessage();
  }

  // Swipes the row and taps its delete button.
  void swipeDelete(ui::TableView& table, ui::IndexPath path) {
    driver_.scrollToRow(table, path);
    ui::TableViewCell* cell = table.cellForRow(path);
    // The ASSERTs in this helper leave the helper alone, not the test that called it. The test
    // then goes on and normally stops at its own wait for the answer.
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver_.swipe(*cell, ui::kSwipeLeft));
    // Pins the row to a single swipe action, so that index 0 below is certain to be the delete
    // button.
    ASSERT_EQ(cell->swipeActionButtons().size(), 1u);
    ASSERT_TRUE(driver_.tap(*cell->swipeActionButtons()[0]));
  }

  // The count is cumulative from the moment the recorder was made, so a second removal with the
  // same recorder has to wait for n = 2. With 1 it would return at once on the first answer. The
  // comma expression settles the screen only after a successful wait and then yields true.
  bool answered(platform::NotificationRecorder& rec, std::size_t n = 1) {
    return waitFor([&] { return rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION) >= n; }) &&
           (driver_.settle(), true);
  }
  // Reads the table and not the screen, so a contact that merely vanished from the list would
  // still be found here.
  static std::vector<std::string> commonEmpIds() {
    return column("SELECT emp_id FROM common_emp ORDER BY emp_id");
  }
};

TEST_F(FrequentListsPeerTest, ContactsShowSectionsAndRemovingOneInTheSecondRunAsksThePeerFirst) {
  userData().addCommonEmp({std::to_string(kFreqAda), std::to_string(kFreqBen), std::to_string(kFreqAmy)}, false);
  auto screen = show(std::make_shared<CommonEmpViewController>());
  EXPECT_EQ(freqJoined(screen->indexArray()), "a,b,a");
  ASSERT_EQ(screen->tableView()->numberOfSections(), 3u);
  EXPECT_TRUE(screen->tiplabel()->isHidden());

  // Made before the swipe, so the notification that reports the answer cannot slip past it.
  platform::NotificationRecorder rec;
  // The row index is 0 within its section, although the contact is third in the flat list. A
  // removal that mixed up the two positions, or looked the section up by its letter "a", would hit
  // a1.
  swipeDelete(*screen->tableView(), ui::IndexPath{2, 0});  // a2, the third section
  ASSERT_TRUE(answered(rec));
  EXPECT_EQ(modis(), std::vector<std::string>{"1/2:" + std::to_string(kFreqAmy)});
  EXPECT_EQ(commonEmpIds(), (std::vector<std::string>{std::to_string(kFreqAda), std::to_string(kFreqBen)}));
  // Once a2 is gone its section goes too, and the index shrinks from three titles to two.
  EXPECT_EQ(freqJoined(screen->indexArray()), "a,b");
  // The pending position and the loading view must both be cleared when the answer is handled, as
  // they exist only while a removal waits.
  EXPECT_FALSE(screen->removeIndexPath());
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(topAlert(), "");
}

TEST_F(FrequentListsPeerTest, ARefusalOrSilenceAlertsAndKeepsTheContact) {
  userData().addCommonEmp({std::to_string(kFreqAda), std::to_string(kFreqBen)}, false);
  auto screen = show(std::make_shared<CommonEmpViewController>());
  platform::NotificationRecorder rec;

  // A non-zero result makes the peer refuse the change. The contact then has to stay both in the
  // table and on the screen.
  im().setRoamingModiResult(5);
  swipeDelete(*screen->tableView(), ui::IndexPath{0, 0});
  ASSERT_TRUE(answered(rec));
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" +
                            getLocalizableString("me_common_contacts_remove_failure"));
  // Closes the refusal's alert, so that the topAlert() check after the timeout cannot read the old
  // one.
  dismissDialogs();
  EXPECT_EQ(commonEmpIds().size(), 2u);

  // No answer: the connection layer's 15 s request timer (test clock).
  im().setRoamingModiResult(0);
  // Replaces the peer's handler with one that sends nothing back, so the request arrives and stays
  // open. The refusal is reset first, to keep the two causes of failure apart.
  im().setHandler(testpeer::cmd::kRoamingDataModi, testpeer::answerWith({}));
  swipeDelete(*screen->tableView(), ui::IndexPath{1, 0});
  // Two requests, because the refused one was received as well.
  ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kRoamingDataModi).size() == 2; }));
  // While the request is open the screen remembers which row it concerns and shows the loading
  // view. The row itself is not taken out early.
  EXPECT_EQ(screen->removeIndexPath(), (ui::IndexPath{1, 0}));
  EXPECT_TRUE(loadingShown());
  // Stops at 14 s, just short of the 15 s limit, where the count must still be the 1 of the
  // refusal. The 2 s that follow bring the clock to 16 s and past the limit.
  runFor(14);
  EXPECT_EQ(rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION), 1u);
  runFor(2);
  ASSERT_TRUE(answered(rec, 2));
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" +
                            getLocalizableString("me_common_contacts_remove_timeout"));
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(commonEmpIds().size(), 2u);
  EXPECT_EQ(screen->commonEmpArray().size(), 2u);
  // Removes the silent handler again. While it is set, the peer leaves every request of this kind
  // unanswered.
  im().setHandler(testpeer::cmd::kRoamingDataModi, nullptr);
}

TEST_F(FrequentListsPeerTest, AnAnswerAfterLeavingIsNotAppliedAndTheContactShowsAgain) {
  userData().addCommonEmp({std::to_string(kFreqAda), std::to_string(kFreqBen)}, false);
  auto screen = show(std::make_shared<CommonEmpViewController>());
  platform::NotificationRecorder rec;
  // The peer holds its answer until the user has left the screen.
  im().setHandler(testpeer::cmd::kRoamingDataModi, testpeer::answerWith({}));
  swipeDelete(*screen->tableView(), ui::IndexPath{0, 0});
  ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kRoamingDataModi).size() == 1; }));
  // Shows that the removal really was open before the screen is left; otherwise the isWaiting()
  // check after the pop would prove nothing.
  ASSERT_TRUE(screen->removal().isWaiting());
  // Leaving the screen is what ends the wait: the pending removal is dropped and the loading view
  // goes, though no answer has come.
  nav_->popViewController(false);
  settle();
  EXPECT_FALSE(screen->removal().isWaiting());
  EXPECT_FALSE(loadingShown());
  // The late answer is a proper success for the same contact, sent by hand. It has the form of an
  // answer the screen would have applied had it still been waiting.
  im().sendPacketTo(connection::testing::kAlice, testpeer::cmd::kRoamingDataModiRsp,
                    testpeer::buildRoamingModiAnswer(0, 1700009999, store::kCommonEmps, store::kUserDataDelete,
                                                     testpeer::roamingIdBlock(store::kCommonEmps, {kFreqAda}, nullptr)));
  ASSERT_TRUE(answered(rec));
  // The notification did arrive and reports a change, so the unchanged table below is due to the
  // screen ignoring it and not to a lost packet.
  EXPECT_EQ(connection::testing::cmdIds(rec, foundation::UPDATE_USER_DATA_NOTIFICATION),
            std::vector<int>{store::kUserDataChanged});
  EXPECT_EQ(commonEmpIds().size(), 2u) << "the server's success is not applied by a screen that left";
  im().setHandler(testpeer::cmd::kRoamingDataModi, nullptr);
  nav_->pushViewController(screen, false);
  settle();
  EXPECT_EQ(screen->commonEmpArray().size(), 2u);
}

TEST_F(FrequentListsPeerTest, DefaultContactsCannotBeRemovedAndTheOwnRowOpensTheOwnProfile) {
  // The flag marks default contacts: Ada is added as one, while the two in the next call are
  // ordinary and may be removed.
  userData().addCommonEmp({std::to_string(kFreqAda)}, true);
  userData().addCommonEmp({"1001", std::to_string(kFreqMute)}, false);
  // Gives the own record the same refusing bit as the muted colleague, so the own row's different
  // behaviour later cannot come from its permissions.
  db().querySql("UPDATE emp_dept SET permission=8 WHERE emp_id=1001");
  auto screen = show(std::make_shared<CommonEmpViewController>());
  ASSERT_EQ(screen->commonEmpArray().size(), 3u);
  // Finds a contact by id, so the test does not depend on how the three are split into sections.
  // An unknown id gives {99, 99}, which is no row of this small list.
  auto rowOf = [&](std::int32_t id) {
    for (std::size_t s = 0; s < screen->letterSortCommonEmpArray().size(); ++s) {
      const auto& section = screen->letterSortCommonEmpArray()[s];
      for (std::size_t r = 0; r < section.size(); ++r) {
        if (section[r]->emp_id == id) return ui::IndexPath{s, r};
      }
    }
    return ui::IndexPath{99, 99};
  };
  ui::TableView& table = *screen->tableView();
  EXPECT_FALSE(screen->canEditRow(table, rowOf(kFreqAda)));
  EXPECT_TRUE(screen->canEditRow(table, rowOf(kFreqMute)));
  // Calls the removal directly, past the canEditRow check that guards the swipe. It has to refuse
  // a default contact by itself, without starting a wait or sending a request.
  screen->removeRow(rowOf(kFreqAda));
  EXPECT_FALSE(screen->removal().isWaiting());
  EXPECT_TRUE(modis().empty());

  // Bit 8 refuses the chat, with the gate's alert.
  platform::NotificationRecorder rec;
  screen->didSelectRow(table, rowOf(kFreqMute));
  settle();
  // Opening a chat posts this notification, so a count of 0 shows that the refusal came before the
  // chat was prepared.
  EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 0u);
  EXPECT_NE(topAlert(), "");
  dismissDialogs();
  // Bit 1 refuses the card from the logo; the list stays as it is.
  db().querySql("UPDATE emp_dept SET permission=9 WHERE emp_id=?", {kFreqMute});
  // The permission is now 9 = 8 + 1, both bits at once. A tap on the logo asks for the card, which
  // bit 1 governs, so the list must stay on top.
  screen->iconClick(std::to_string(kFreqMute));
  settle();
  EXPECT_EQ(nav_->topViewController(), screen.get());
  EXPECT_NE(topAlert(), "");
  EXPECT_TRUE(screen->needRefresh());
  dismissDialogs();

  // The own row opens the own profile, whatever its flags.
  screen->didSelectRow(table, rowOf(1001));
  settle();
  ASSERT_NE(nav_->topViewController(), nullptr);
  EXPECT_STREQ(nav_->topViewController()->className(), "userInfoViewController");
  // Still 0: the own row leads to a profile and starts no chat with oneself.
  EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 0u);

  // A colleague's row opens the chat with them through the conversation list.
  nav_->popToViewController(screen.get(), false);
  settle();
  screen->didSelectRow(table, rowOf(kFreqAda));
  EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 1u);
  // In a chat with one person the conversation id is that person's employee id as text.
  EXPECT_EQ(chat::talkSessionViewController::getTalkSession()->convId, std::to_string(kFreqAda));
}

TEST_F(FrequentListsPeerTest, AContactRowShowsThePersonsStoredPhoto) {
  // The odd size of 7 by 9 serves as a mark: the test recognises the stored photo by its
  // dimensions and does not compare pixels.
  auto photo = ui::Image::blank(7, 9).encodePng();
  ASSERT_TRUE(photo.ok());
  const std::string path = foundation::StringUtil::getLogoFilePathBy(std::to_string(kFreqAda), "0");
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(platform::atomicWrite(path, std::string_view(reinterpret_cast<const char*>(photo->data()), photo->size()))
                  .isOk());
  userData().addCommonEmp({std::to_string(kFreqAda), std::to_string(kFreqBen)}, false);
  auto screen = show(std::make_shared<CommonEmpViewController>());
  // Goes from the row's cell to the picture inside its logo view. If either is missing the size is
  // a default one, so the photo check fails instead of dereferencing null.
  auto logoOf = [&](ui::IndexPath path) {
    auto* cell = dynamic_cast<EmpCell*>(screen->tableView()->cellForRow(path));
    auto* picture = cell ? foundation::UserDisplayUtil::getSubLogoFromLogoView(cell->logoView()) : nullptr;
    return picture ? picture->image().size() : ui::Size{};
  };
  EXPECT_EQ(logoOf(ui::IndexPath{0, 0}), (ui::Size{7, 9})) << "the photo";
  EXPECT_NE(logoOf(ui::IndexPath{1, 0}), (ui::Size{7, 9})) << "no photo: the default picture";
}

TEST_F(FrequentListsPeerTest, ComingBackFromACardKeepsTheListTheAddPickerReloadsIt) {
  userData().addCommonEmp({std::to_string(kFreqAda)}, false);
  auto screen = show(std::make_shared<CommonEmpViewController>());
  auto* cell = dynamic_cast<EmpCell*>(screen->tableView()->cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->empIdText(), std::to_string(kFreqAda));
  // Stored while the list is on screen, so the list is out of date from here on. The array sizes
  // below tell whether a return to the screen reloaded it.
  userData().addCommonEmp({std::to_string(kFreqBen)}, false);
  ASSERT_TRUE(driver_.tap(cell->logoView()));
  settle();
  ASSERT_NE(nav_->topViewController(), screen.get()) << "the card";
  nav_->popViewController(false);
  settle();
  EXPECT_EQ(screen->commonEmpArray().size(), 1u) << "kept";
  // Coming back from the card skips one reload, and the flag is then set again. If it stayed off,
  // the return from the picker below would still show one contact.
  EXPECT_TRUE(screen->needRefresh());

  screen->addButtonPressed();
  settle();
  EXPECT_STREQ(nav_->topViewController()->className(), "NotBuiltViewController");
  nav_->popViewController(false);
  settle();
  EXPECT_EQ(screen->commonEmpArray().size(), 2u) << "reloaded";
}

TEST_F(FrequentListsPeerTest, DepartmentsOpenInPlaceAndOnlyFrequentOnesAreRemovedAfterTheServerAgrees) {
  ASSERT_TRUE(db().addDept({platform::Dictionary{{"dept_id", 11}, {"dept_parent", 0}, {"dept_name", "销售"}, {"dept_sort", 1}},
                            platform::Dictionary{{"dept_id", 12}, {"dept_parent", 0}, {"dept_name", "财务"}, {"dept_sort", 2}}}));
  userData().addCommonDept({"11", "12"});
  auto screen = std::make_shared<CommonDeptViewController>();
  // Set before the screen is shown, so that the tap gets its rows from the fake: department 11 has
  // employees 111 and 112 and sub-department 110. The frequent departments themselves come from
  // the database.
  screen->setQueries(freqFakeTree());
  show(screen);
  ASSERT_EQ(freqShape(screen->itemArray()), "d11@0 d12@0");
  screen->tapRow(0);
  ASSERT_EQ(freqShape(screen->itemArray()), "d11@0 e111@1 e112@1 d110@1 d12@0");
  ui::TableView& table = *screen->personTable();
  // Rows 0 and 4 are the frequent departments; rows 1 to 3 exist only because 11 is open and have
  // no entry in the frequent list that could be removed.
  EXPECT_FALSE(screen->canEditRow(table, ui::IndexPath{0, 1})) << "an employee under it";
  EXPECT_FALSE(screen->canEditRow(table, ui::IndexPath{0, 3})) << "a sub-department under it";
  EXPECT_EQ(screen->titleForDeleteConfirmationButton(table, ui::IndexPath{0, 0}),
            getLocalizableString("me_common_departments_delete"));

  platform::NotificationRecorder rec;
  // With 11 open, department 12 sits in row 4, although it is second among the frequent
  // departments. The request must carry id 12, so the row has to be resolved through the visible
  // items.
  swipeDelete(table, ui::IndexPath{0, 4});
  ASSERT_TRUE(answered(rec));
  EXPECT_EQ(modis(), std::vector<std::string>{"2/2:12"});
  EXPECT_EQ(column("SELECT dept_id FROM common_dept"), std::vector<std::string>{"11"});
  // The removal also folds the list: 11 was open before the swipe and is now a single closed row.
  EXPECT_EQ(freqShape(screen->itemArray()), "d11@0");

  // Removing the last one shows the tip alone.
  swipeDelete(table, ui::IndexPath{0, 0});
  // Waits for the second notification of the same recorder; the first belongs to department 12.
  ASSERT_TRUE(answered(rec, 2));
  EXPECT_TRUE(screen->itemArray().empty());
  EXPECT_TRUE(table.isHidden());
  EXPECT_FALSE(screen->tiplabel()->isHidden());
}

TEST_F(FrequentListsPeerTest, FrequentGroupsShowTheHintWhenEmptyAndOpenTheChosenGroup) {
  // g1 gets a last message id and g2 none. The 7 turns up again when g1 is opened, which shows
  // that the chat is started from the stored conversation.
  db().addConversation({platform::Dictionary{{"conv_id", "g1"}, {"conv_type", 1}, {"conv_title", "周会"}, {"last_msg_id", 7}},
                        platform::Dictionary{{"conv_id", "g2"}, {"conv_type", 1}, {"conv_title", "午餐"}}});
  auto screen = show(std::make_shared<CommonGroupViewController>());
  EXPECT_TRUE(screen->tableView()->isHidden());
  EXPECT_FALSE(screen->tipLabel()->isHidden());

  userData().addOneCommonGroup("g1");
  userData().addOneCommonGroup("g2");
  db().updateConvInfo("g1", 0, "周例会");  // renamed elsewhere
  // Popping and pushing the same object makes it appear anew, and that is when it reads the groups
  // and the changed title.
  nav_->popViewController(false);
  nav_->pushViewController(screen, false);
  settle();
  ASSERT_EQ(screen->commonGroupArray().size(), 2u);
  auto* cell = screen->tableView()->cellForRow(ui::IndexPath{0, 1});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(ui::UIDriver::textOf(*cell->contentView().viewWithTag(GroupCell::kTitleTag)), "周例会");
  EXPECT_EQ(cell->contentView().viewWithTag(GroupCell::kLogoTag)->frame().y(), 6);

  platform::NotificationRecorder rec;
  screen->tapRow(1);
  settle();
  ASSERT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 1u);
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(talk->convId, "g1");
  EXPECT_EQ(talk->talkType, chat::kTalkTypeGroup);
  EXPECT_EQ(talk->last_msg_id, 7);
  // Opening a chat also empties the stack down to its root, which is why the screen is pushed
  // again before the removals.
  EXPECT_EQ(nav_->topViewController(), root_.get()) << "the stack went back to its root";

  nav_->pushViewController(screen, false);
  settle();
  swipeDelete(*screen->tableView(), ui::IndexPath{0, 0});
  // The same path twice is intended: after the first removal the remaining group moves up to row
  // 0.
  swipeDelete(*screen->tableView(), ui::IndexPath{0, 0});
  EXPECT_TRUE(modis().empty()) << "this list stays on the device";
  // Both conversations are still in the table with group_type 0. Removing a frequent group clears
  // its mark and does not delete the conversation.
  EXPECT_EQ(one("SELECT group_concat(group_type) FROM conversation WHERE conv_id IN ('g1','g2')"), "0,0");
  EXPECT_TRUE(screen->tableView()->isHidden());
  EXPECT_FALSE(screen->tipLabel()->isHidden());
}

// Adds direct access to the member table. In these tests "-1" holds frequent contacts by employee
// id and "-2" frequent groups by conversation id; other ids are ordinary contact groups.
class FreqContactListTest : public FrequentListsPeerTest {
 protected:
  // The title is needed for members of "-2", where it names a group that may have no stored
  // conversation. For people it stays empty.
  static void addMember(const std::string& group, const std::string& member, const std::string& title = "") {
    db().querySql("INSERT INTO vir_group_emps(virgroup_id, virgroup_emp_id, conv_title) VALUES(?,?,?)",
                  {group, member, title});
  }
  // Writes the visible rows as text: "g" for a contact group with "+" when open, "o" for a
  // frequent group, "e" for a person, each with its depth. "gv9+@0 e2101@1" is the open group v9
  // with one member. An item without group or offenGroup must have its person set.
  static std::string rows(const contactListViewController& s) {
    std::string out;
    for (const auto& i : s.itemArray()) {
      std::string r = i.group ? "g" + i.group->virgroup_id.value_or("") + (i.group->isExtended ? "+" : "")
                      : i.offenGroup ? "o" + i.offenGroup->group_id
                                     : "e" + std::to_string(i.emp->emp_id);
      out += (out.empty() ? "" : " ") + r + "@" + std::to_string(i.level());
    }
    return out;
  }
};

TEST_F(FreqContactListTest, OnlyTheEmptySpecialGroupsShowTheHint) {
  auto screen = show(std::make_shared<contactListViewController>());
  // With no members and no other group the two special groups are not listed at all, so the array
  // is empty and not a pair of empty headings.
  EXPECT_TRUE(screen->itemArray().empty());
  EXPECT_TRUE(screen->personTable()->isHidden());
  EXPECT_FALSE(screen->tiplabel()->isHidden());
}

TEST_F(FreqContactListTest, GroupsOpenAndCloseInPlaceAndAnEmptyContactGroupAlerts) {
  db().addVirGroup({{{"virgroup_id", "v9"}, {"virgroup_name", "项目组"}, {"virgroup_updatetime", "9"}}});
  addMember("v9", std::to_string(kFreqAda));
  addMember("-2", "g5", "群五");
  auto screen = show(std::make_shared<contactListViewController>());
  // Newest first; "-1" is the last group, so it opens by itself (empty here:
  // no alert for that).
  ASSERT_EQ(rows(*screen), "gv9@0 g-2@0 g-1+@0");
  EXPECT_EQ(topAlert(), "");
  const std::string ada = "e" + std::to_string(kFreqAda) + "@1";
  // Opening "-2" leaves "-1" open. Unlike the department tree, this list does not close a sibling,
  // so several groups can be open together.
  screen->tapRow(1);
  EXPECT_EQ(rows(*screen), "gv9@0 g-2+@0 og5@1 g-1+@0");
  screen->tapRow(0);
  EXPECT_EQ(rows(*screen), "gv9+@0 " + ada + " g-2+@0 og5@1 g-1+@0");
  // With v9 open its member takes row 1, so "-2" is now in row 2. Closing it must remove its own
  // row only and leave v9's member in place.
  screen->tapRow(2);
  EXPECT_EQ(rows(*screen), "gv9+@0 " + ada + " g-2@0 g-1+@0");
  screen->tapRow(0);
  EXPECT_EQ(rows(*screen), "gv9@0 g-2@0 g-1+@0");

  screen->tapRow(2);
  EXPECT_EQ(rows(*screen), "gv9@0 g-2@0 g-1@0");
  // The same empty group as at the start, but opened by a tap this time, and only the tap brings
  // up the alert.
  screen->tapRow(2);
  EXPECT_EQ(rows(*screen), "gv9@0 g-2@0 g-1+@0") << "marked open though empty";
  EXPECT_EQ(topAlert(), "提示/请在通讯录中选择添加常用联系人");
}

TEST_F(FreqContactListTest, AnUnstoredFrequentGroupIsStoredAndOpensWithLastIdMinusOne) {
  // Stores g77 as a member of "-2" without a conversation row, so its title can come from nowhere
  // but this member record.
  addMember("-2", "g77", "新群");
  auto screen = show(std::make_shared<contactListViewController>());
  // Returns the first matching row, or the number of rows when there is none; the ASSERT_LT below
  // relies on that.
  auto rowWhere = [&](const std::function<bool(const ContactListItem&)>& pred) {
    std::size_t row = 0;
    while (row < screen->itemArray().size() && !pred(screen->itemArray()[row])) ++row;
    return row;
  };
  screen->tapRow(rowWhere([](const ContactListItem& i) { return i.group && i.group->virgroup_id == "-2"; }));
  const std::size_t row = rowWhere([](const ContactListItem& i) { return i.offenGroup != nullptr; });
  ASSERT_LT(row, screen->itemArray().size()) << rows(*screen);
  platform::NotificationRecorder rec;
  screen->tapRow(row);
  settle();
  // Opening the group must first create its conversation: type 1, the title from the member
  // record, the logged-in user 1001 as creator, and recv_flag 0.
  EXPECT_EQ(one("SELECT conv_type||'/'||conv_title||'/'||create_emp_id||'/'||recv_flag FROM conversation "
                "WHERE conv_id='g77'"),
            "1/新群/1001/0");
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(talk->convId, "g77");
  EXPECT_EQ(talk->last_msg_id, -1);
  EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 1u);
}

TEST_F(FreqContactListTest, AFrequentContactIsRemovedOnlyOnTheServersSuccess) {
  userData().addCommonEmp({std::to_string(kFreqAda), std::to_string(kFreqBen)}, false);
  // Each contact is held twice, in common_emp and as a member of "-1". A successful removal has to
  // delete both records, and both are checked at the end.
  addMember("-1", std::to_string(kFreqAda));
  addMember("-1", std::to_string(kFreqBen));
  db().querySql("UPDATE employee SET emp_status=0 WHERE emp_id IN (?,?)", {kFreqAda, kFreqBen});
  auto screen = show(std::make_shared<contactListViewController>());
  // "-1" is the last group (both special groups share the time): it opens by itself.
  std::size_t ada = screen->itemArray().size();
  // The start value, the number of rows, stands for "not found" and is ruled out by the assertion
  // after the loop.
  for (std::size_t i = 0; i < screen->itemArray().size(); ++i) {
    if (screen->itemArray()[i].emp && screen->itemArray()[i].emp->emp_id == kFreqAda) ada = i;
  }
  ASSERT_LT(ada, screen->itemArray().size()) << rows(*screen);

  platform::NotificationRecorder rec;
  im().setRoamingModiResult(5);
  swipeDelete(*screen->personTable(), ui::IndexPath{0, ada});
  ASSERT_TRUE(answered(rec));
  EXPECT_EQ(one("SELECT count(*) FROM vir_group_emps WHERE virgroup_id='-1'"), "2") << "refused: kept";
  dismissDialogs();

  im().setRoamingModiResult(0);
  // The same index can be used again, because the refusal left the rows as they were.
  swipeDelete(*screen->personTable(), ui::IndexPath{0, ada});
  ASSERT_TRUE(answered(rec, 2));
  EXPECT_EQ(modis().back(), "1/2:" + std::to_string(kFreqAda));
  EXPECT_EQ(column("SELECT virgroup_emp_id FROM vir_group_emps WHERE virgroup_id='-1'"),
            std::vector<std::string>{std::to_string(kFreqBen)});
  EXPECT_EQ(commonEmpIds(), std::vector<std::string>{std::to_string(kFreqBen)});
  for (const auto& i : screen->itemArray()) EXPECT_FALSE(i.emp && i.emp->emp_id == kFreqAda);
}

// ---- The fixed-group list ----------------------------------------------------------

TEST_F(FrequentListsPeerTest, FixedGroupsFromThePeerShowAtOnceInTitleOrderAndTheLastRemovedShowsTheHint) {
  // Drops the fixed groups that are already stored, so the screen starts empty and the two groups
  // sent below are the only ones.
  db().querySql("DELETE FROM conversation WHERE group_type=1");
  auto screen = show(std::make_shared<SystemGroupViewController>());
  EXPECT_TRUE(screen->tableView()->isHidden());
  EXPECT_FALSE(screen->tipLabel()->isHidden());
  EXPECT_EQ(screen->tipLabel()->text(), getLocalizableString("me_system_groups_tip"));
  // The list updates itself from notifications, but it observes them only while it is in view.
  EXPECT_TRUE(screen->isObserving());

  // Created by the organisation while the list shows.
  testpeer::PeerFixedGroup b{"fg-b", "B 组", 1001, 1700000000, {{1001, 1}, {kFreqAda, 0}}};
  testpeer::PeerFixedGroup a{"fg-a", "A 组", 1001, 1700000000, {{1001, 1}, {kFreqBen, 0}}};
  // Sent in the order B, A, so finding A in row 0 below proves sorting by title and rules out
  // arrival order.
  im().sendFixedGroup(connection::testing::kAlice, b);
  im().sendFixedGroup(connection::testing::kAlice, a);
  // Nothing reloads the screen by hand here. The condition is met only if the screen picks up both
  // groups on its own.
  ASSERT_TRUE(waitFor([&] { return screen->systemGroup().size() == 2; }));
  settle();
  EXPECT_EQ(screen->systemGroup()[0]->conv_id, "fg-a") << "title order";
  EXPECT_FALSE(screen->tableView()->isHidden());
  EXPECT_TRUE(screen->tipLabel()->isHidden());
  auto* cell = screen->tableView()->cellForRow(ui::IndexPath{0, 1});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(ui::UIDriver::textOf(*cell->contentView().viewWithTag(GroupCell::kTitleTag)), "B 组");
  EXPECT_EQ(cell->contentView().viewWithTag(GroupCell::kLogoTag)->frame().y(), 6);

  // A tap opens the group on the chats tab.
  platform::NotificationRecorder rec;
  screen->tapRow(1);
  settle();
  ASSERT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 1u);
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(talk->convId, "fg-b");
  EXPECT_EQ(talk->talkType, chat::kTalkTypeGroup);
  EXPECT_FALSE(screen->isObserving()) << "gone from view";

  // Brings the screen back into view so that it observes again; without that, the two deletions
  // would not reach its list.
  nav_->pushViewController(screen, false);
  settle();
  // Both deletions carry times later than the groups' own 1700000000, by 100 and 101 seconds.
  im().sendFixedGroupDelete(connection::testing::kAlice, "fg-a", 1700000100);
  im().sendFixedGroupDelete(connection::testing::kAlice, "fg-b", 1700000101);
  ASSERT_TRUE(waitFor([&] { return screen->systemGroup().empty(); }));
  settle();
  EXPECT_TRUE(screen->tableView()->isHidden());
  EXPECT_FALSE(screen->tipLabel()->isHidden());
}

}  // namespace
}  // namespace contacts
