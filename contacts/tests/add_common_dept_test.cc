// The frequent-department picker against the local peer, alice (1001)
// logged in the way the application logs in: ticks kept as ids (also of a
// department the in-memory table lacks), the tree and the debounced search,
// one user-data change per confirm and its answers.
#include "contacts/add_common_dept_view_controller.h"

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "contacts/common_dept_view_controller.h"
#include "contacts/select_cells.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "platform/format.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_by_name.h"
#include "store/user_data_sync.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_protocol.h"

namespace contacts {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

// `sort` sets the order among departments with the same parent, which the row numbers used in the
// tests depend on.
platform::Dictionary addDeptRow(int id, int parent, const std::string& name, int sort) {
  return platform::Dictionary{{"dept_id", id}, {"dept_parent", parent}, {"dept_name", name}, {"dept_sort", sort}};
}

// Drives the real list, picker, database and peer together. Tests address rows by their current
// index, so an index means something else after a department opens or closes or a search runs.
class AddCommonDeptTest : public testing::ContactsPeerTest {
 protected:
  void SetUp() override {
    ContactsPeerTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
    // checked before going on.
    if (HasFatalFailure()) return;
    // 销售 (11) with 华北 (111) and 华南 (112), 财务 (12) with 会计 (121);
    // 法务 (13) is stored after the in-memory table was loaded.
    ASSERT_TRUE(db().addDept({addDeptRow(11, 0, "销售", 1), addDeptRow(12, 0, "财务", 2), addDeptRow(111, 11, "华北", 1),
                              addDeptRow(112, 11, "华南", 2), addDeptRow(121, 12, "会计", 1)}));
    // Has to stand between the two inserts: run after the second, it would load 13 into memory
    // too, and the test of a department absent from memory would lose its case.
    db().getAllDeptId();
    ASSERT_TRUE(db().addDept({addDeptRow(13, 0, "法务", 3)}));
    db().querySql("DELETE FROM common_dept");
  }

  // Opens the picker through the list's add button, so there is a screen to return to when it
  // closes. A function that returns a value cannot use ASSERT, so callers check the pointer
  // themselves.
  std::shared_ptr<AddCommonDeptViewController> showPicker() {
    auto list = std::make_shared<CommonDeptViewController>();
    showRoot();
    nav_->pushViewController(list, false);
    driver_.settle();
    list->addButtonPressed();
    settle();
    auto picker = std::dynamic_pointer_cast<AddCommonDeptViewController>(nav_->topViewController()->shared_from_this());
    EXPECT_NE(picker, nullptr) << "the add button pushes the picker";
    return picker;
  }
  void settle() {
    driver_.settle();
    driver_.waitForAnimations();
  }
  // Writes the visible rows as id@level, with "+" for an open department and "x" for a ticked one:
  // "11@0+ 111@1x" is an open 11 with its ticked child 111.
  static std::string shape(const AddCommonDeptViewController& p) {
    std::string out;
    for (const auto& r : p.itemArray().rows()) {
      out += (out.empty() ? "" : " ") + std::to_string(r.dept->dept_id) + "@" + std::to_string(r.level) +
             (r.dept->isExtended ? "+" : "") + (p.isTicked(r.dept->dept_id) ? "x" : "");
    }
    return out;
  }
  static std::string joined(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
  }
  ui::Button* boxOf(AddCommonDeptViewController& p, std::size_t row) {
    // The table may hold no cell for a row that is off screen, so the row is scrolled into view
    // before its cell is requested.
    driver_.scrollToRow(*p.tableView(), ui::IndexPath{0, row});
    auto* cell = dynamic_cast<DeptSelectCell*>(p.tableView()->cellForRow(ui::IndexPath{0, row}));
    return cell ? &cell->selectButton() : nullptr;
  }
  void search(AddCommonDeptViewController& p, const std::string& text) {
    p.searchBar()->setText(text);
    p.textDidChange(*p.searchBar(), text);
    runFor(AddCommonDeptViewController::kSearchDelay);
    // Both conditions are needed: in a second search the mode is already on, and only the pending
    // flag tells that the new text has been handled.
    ASSERT_TRUE(waitFor([&] { return p.isSearchMode() && !p.hasPendingSearch(); }));
    settle();
  }
  bool answered(platform::NotificationRecorder& rec, std::size_t n = 1) {
    // The comma lets settle run once the notification has arrived while the result stays true. `n`
    // counts from the recorder's creation, so a later wait in the same test needs a higher number.
    return waitFor([&] { return rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION) >= n; }) && (settle(), true);
  }
  static std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogTitle() + "/" + dialogs.back()->dialogMessage();
  }
  // Also false for a department that is not in memory, so it cannot show whether 13 is ticked.
  static bool memoryTicked(int id) {
    auto dept = connection::conn::getConn().getDeptInMemoryByDeptId(id);
    return dept && dept->isChecked;
  }
};

TEST_F(AddCommonDeptTest, FrequentDepartmentsHaveNoBoxInTheTreeOrTheSearch) {
  // Stored before the picker opens, so 12 is already frequent when the rows are built.
  userData().addCommonDept({"12"});
  auto picker = showPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->title(), getLocalizableString("me_common_departments_select_title"));
  ASSERT_EQ(shape(*picker), "11@0 12@0 13@0");
  EXPECT_FALSE(picker->addButton()->isEnabled());
  ASSERT_NE(boxOf(*picker, 0), nullptr);
  EXPECT_FALSE(boxOf(*picker, 0)->isHidden());
  EXPECT_TRUE(boxOf(*picker, 1)->isHidden()) << "财务 is frequent already";
  // Calls the action directly, past the hidden box, to show that the action itself refuses the
  // tick.
  picker->selectAction(1);
  EXPECT_TRUE(picker->selectedDepts().empty()) << "and cannot be ticked";

  search(*picker, "财");
  ASSERT_EQ(shape(*picker), "12@0");
  EXPECT_TRUE(boxOf(*picker, 0)->isHidden());
  EXPECT_EQ(picker->heightForHeader(*picker->tableView(), 0), 0.0) << "no header while searching";
}

TEST_F(AddCommonDeptTest, OneOpenDepartmentPerLevelAndTheOpenedRowScrollsToTheTop) {
  auto picker = showPicker();
  ASSERT_TRUE(picker);
  picker->tapRow(0);
  EXPECT_EQ(shape(*picker), "11@0+ 111@1 112@1 12@0 13@0");
  // With 11 open, its two children take rows 1 and 2, so 12 is at row 3.
  picker->tapRow(3);
  EXPECT_EQ(shape(*picker), "11@0 12@0+ 121@1 13@0") << "opening 财务 closed 销售";
  // Closing 11 removed two rows above 12, which moves it from row 3 to row 1; the expected offset
  // is therefore one row height.
  EXPECT_EQ(picker->tableView()->contentOffset().y, 1 * AddCommonDeptViewController::kRowHeight);
  picker->tapRow(1);
  EXPECT_EQ(shape(*picker), "11@0 12@0 13@0");
}

TEST_F(AddCommonDeptTest, ATickSurvivesSearchingAndClearingAndUntickingAnywhereRemovesIt) {
  auto picker = showPicker();
  ASSERT_TRUE(picker);
  picker->tapRow(0);
  picker->selectAction(1);  // 华北
  EXPECT_EQ(joined(picker->selectedDepts()), "111");
  EXPECT_TRUE(memoryTicked(111));
  EXPECT_TRUE(picker->addButton()->isEnabled());

  search(*picker, "华");
  // Search results are flat: 111 is at level 0 here, although it is at level 1 in the tree.
  ASSERT_EQ(shape(*picker), "111@0x 112@0");
  picker->textDidChange(*picker->searchBar(), "");
  settle();
  EXPECT_FALSE(picker->isSearchMode());
  // Clearing the search brought the tree back closed, so 11 is opened again to reach its child.
  picker->tapRow(0);
  EXPECT_EQ(shape(*picker), "11@0+ 111@1x 112@1 12@0 13@0") << "the tree shows it ticked again";

  search(*picker, "华北");
  // The narrower text leaves 111 as the first row, so this unticks it from the results and not
  // from the tree.
  picker->selectAction(0);
  EXPECT_TRUE(picker->selectedDepts().empty());
  EXPECT_FALSE(memoryTicked(111));
  EXPECT_TRUE(picker->addButton()->isEnabled()) << "stays enabled";

  // Nothing ticked: the confirm says so and sends nothing.
  picker->addButtonPressed();
  settle();
  EXPECT_EQ(topAlert(), getLocalizableString("me_common_departments_no_selected") + "/");
  // An empty list of changes shows that the confirm stopped at the alert.
  EXPECT_TRUE(modis().empty());
}

TEST_F(AddCommonDeptTest, ConfirmSendsTheIdsInTickingOrderAndStoresThemOnTheServersYes) {
  auto picker = showPicker();
  ASSERT_TRUE(picker);
  // Guards the setup: if 13 were in memory, the rest would pass without testing the case it is
  // meant for.
  ASSERT_EQ(connection::conn::getConn().getDeptInMemoryByDeptId(13), nullptr);
  // 13 is ticked before 11, the reverse of both tree and id order, so a sorted list would not
  // match the "13,11" expected below.
  picker->selectAction(2);  // 法务, absent from memory
  picker->selectAction(0);  // 销售
  settle();
  EXPECT_EQ(shape(*picker), "11@0x 12@0 13@0x") << "a department absent from memory shows its tick";
  // Created before the confirm, so the answer's notification cannot arrive uncounted.
  platform::NotificationRecorder rec;
  picker->addButtonPressed();
  EXPECT_TRUE(loadingShown());
  ASSERT_TRUE(answered(rec));
  EXPECT_EQ(modis(), std::vector<std::string>{"2/1:13,11"});
  EXPECT_EQ(column("SELECT dept_id FROM common_dept ORDER BY dept_id"), (std::vector<std::string>{"11", "13"}));
  EXPECT_FALSE(loadingShown());
  EXPECT_NE(nav_->topViewController(), picker.get()) << "popped";
}

TEST_F(AddCommonDeptTest, ARefusalOrSilenceKeepsTheTicksAndASecondConfirmResendsThem) {
  auto picker = showPicker();
  ASSERT_TRUE(picker);
  picker->selectAction(1);
  picker->selectAction(0);
  platform::NotificationRecorder rec;
  // A result other than 0 makes the peer refuse the change; 0 is set again below.
  im().setRoamingModiResult(5);
  picker->addButtonPressed();
  ASSERT_TRUE(answered(rec));
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" +
                            getLocalizableString("me_common_departments_add_failure"));
  dismissDialogs();
  EXPECT_EQ(joined(picker->selectedDepts()), "12,11");

  // No answer: the request's 15 s (test clock).
  im().setRoamingModiResult(0);
  // The peer still receives the request but sends nothing back, which leaves the picker waiting
  // until its time runs out.
  im().setHandler(testpeer::cmd::kRoamingDataModi, testpeer::answerWith({}));
  picker->addButtonPressed();
  // The clock may move only after the request has arrived, or the 16 seconds could pass before it
  // is sent. The count is 2 because the refused request was received as well.
  ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kRoamingDataModi).size() == 2; }));
  runFor(16);
  settle();
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" +
                            getLocalizableString("me_common_departments_add_timeout"));
  dismissDialogs();
  EXPECT_EQ(nav_->topViewController(), picker.get());
  EXPECT_TRUE(column("SELECT dept_id FROM common_dept").empty());

  // Removing the handler lets the peer answer by itself again.
  im().setHandler(testpeer::cmd::kRoamingDataModi, nullptr);
  picker->addButtonPressed();
  // The recorder has run since the first confirm, so the refusal, the timeout and this success
  // make three.
  ASSERT_TRUE(answered(rec, 3));
  EXPECT_EQ(im().received(testpeer::cmd::kRoamingDataModi).size(), 3u);
  EXPECT_EQ(modis(), (std::vector<std::string>{"2/1:12,11", "2/1:12,11"})) << "the answered ones";
  EXPECT_EQ(column("SELECT dept_id FROM common_dept ORDER BY dept_id"), (std::vector<std::string>{"11", "12"}));
}

TEST_F(AddCommonDeptTest, MoreThanFourHundredTicksAreRefusedBeforeAnythingIsSent) {
  std::vector<platform::Dictionary> many;
  // One more than the limit of 400. Sort values from 10 up place these departments after the three
  // from SetUp, which have 1 to 3.
  for (int i = 0; i < 401; ++i) many.push_back(addDeptRow(1000 + i, 0, "部门" + std::to_string(i), 10 + i));
  ASSERT_TRUE(db().addDept(many));
  auto picker = showPicker();
  ASSERT_TRUE(picker);
  // Rows 0 to 2 are 11, 12 and 13; starting at 3 ticks exactly the 401 new ones.
  for (std::size_t row = 3; row < picker->itemArray().size(); ++row) picker->selectAction(row);
  ASSERT_EQ(picker->selectedDepts().size(), 401u);
  picker->addButtonPressed();
  settle();
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" +
                            platform::format(getLocalizableString("me_common_departments_max"), {400}));
  EXPECT_TRUE(im().received(testpeer::cmd::kRoamingDataModi).empty());
  // The refusal must not leave a request open, which would look like a confirm still in progress.
  EXPECT_FALSE(picker->request().waiting());
}

TEST_F(AddCommonDeptTest, CancelClearsTheTicksAndStoresNothing) {
  auto picker = showPicker();
  ASSERT_TRUE(picker);
  picker->selectAction(0);
  // Checked first, so that the false expected after the cancel proves a tick was cleared and not
  // that it was never set.
  ASSERT_TRUE(memoryTicked(11));
  picker->backButtonPressed();
  settle();
  EXPECT_NE(nav_->topViewController(), picker.get());
  EXPECT_FALSE(memoryTicked(11));
  EXPECT_TRUE(modis().empty());
  EXPECT_TRUE(column("SELECT dept_id FROM common_dept").empty());
}

}  // namespace
}  // namespace contacts
