// The organisation tree on a small company in the real store: one flat list
// with depths, one open department per depth with the scroll correction,
// closing nested subtrees, the debounced search on its own queue with stale
// answers dropped, the root on an empty text, the organisation events, and
// who opens what (own profile, refusal, card) from a row and from its logo.
#include "contacts/organizational_view_controller.h"

#include <gtest/gtest.h>

#include <mutex>

#include "connection/conn.h"
#include "contacts/contact_screens.h"
#include "contacts/dept_cell.h"
#include "contacts/emp_cell.h"
#include "contacts/person_info_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/uvarlo_config.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/ui/alert.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "settings/my_cell.h"
#include "settings/user_info_view_controller.h"
#include "store/tests/fixtures/org_test_support.h"

namespace contacts {
namespace {

namespace ui = platform::ui;
using store::testing::deptRecord;
using store::testing::linkRecord;

// The company, departments by sort order:
//   总部 (1)              周强 40
//     研发 (2)            吴一 41, 吴二 42
//       前端 (4)          郑三 43
//     市场 (3)            the user 1001, 孙四 44 (may not be messaged)
//     空部门 (6)           nobody
//   分部 (10)             钱五 45
class OrgTreeScreenTest : public store::testing::OrgStoreTest {
 protected:
  void SetUp() override {
    OrgStoreTest::SetUp();
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
    connection::conn::getConn().userId.set("1001");
    ASSERT_TRUE(syncDepts({deptRecord(1, 0, "总部", "", 1), deptRecord(10, 0, "分部", "", 2),
                           deptRecord(2, 1, "研发", "", 1), deptRecord(3, 1, "市场", "", 2),
                           deptRecord(6, 1, "空部门", "", 3), deptRecord(4, 2, "前端", "", 1)}));
    ASSERT_TRUE(syncLinks({linkRecord(40, 1, "e40", "周强"), linkRecord(41, 2, "e41", "吴一", 2),
                           linkRecord(42, 2, "e42", "吴二", 1), linkRecord(43, 4, "e43", "郑三"),
                           linkRecord(1001, 3, "ada", "Ada", 2), linkRecord(44, 3, "e44", "孙四", 1),
                           linkRecord(45, 10, "e45", "钱五")}));
    exec("UPDATE emp_dept SET is_special=1, permission=8 WHERE emp_id IN (44, 1001)");
    org->getEmployeeList();
    installContactScreens();

    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
    nav_->pushViewController(screen_, false);
    driver_.settle();
  }
  void TearDown() override {
    for (int i = 0; i < 5 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
    window_->setRootViewController(nullptr);
    driver_.settle();
    connection::conn::getConn().userId.set("");
    OrgStoreTest::TearDown();
  }

  // The rows as "name/depth", departments with "+" when open.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const auto& item : screen_->itemArray()) {
      if (item.dept) {
        out.push_back(item.dept->dept_name + (item.dept->isExtended ? "+" : "") + "/" +
                      std::to_string(item.dept->dept_level));
      } else {
        out.push_back(item.emp->storedEmpName() + "/" + std::to_string(item.emp->emp_level));
      }
    }
    return out;
  }
  std::size_t rowOf(const std::string& name) const {
    const auto& items = screen_->itemArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if ((items[i].dept && items[i].dept->dept_name == name) || (items[i].emp && items[i].emp->storedEmpName() == name))
        return i;
    }
    ADD_FAILURE() << name << " is not listed";
    return items.size();
  }
  void tap(const std::string& name) {
    screen_->tapRow(rowOf(name));
    driver_.settle();
    driver_.waitForAnimations();
  }
  void popToTree() {
    nav_->popToViewController(screen_.get(), false);
    driver_.settle();
    driver_.waitForAnimations();
  }
  double offsetY() const { return screen_->organizationalTable()->contentOffset().y; }
  // Types into the search bar as the keyboard would (each change reported).
  void typeSearch(const std::string& text) {
    screen_->searchBar()->setText(text);
    driver_.settle();
  }
  void postOrg(int cmdId) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::ORG_NOTIFICATION,
                                                                     foundation::uVarloNotification::make(cmdId));
    driver_.settle();
  }
  ui::ViewController* top() const { return nav_->topViewController(); }

  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<organizationalViewController> screen_ = std::make_shared<organizationalViewController>();
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

TEST_F(OrgTreeScreenTest, OpeningInsertsPeopleThenSubDepartmentsOneDeeper) {
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部/0", "分部/0"}));
  tap("总部");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部+/0", "周强/1", "研发/1", "市场/1", "空部门/1", "分部/0"}));
  tap("研发");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部+/0", "周强/1", "研发+/1", "吴一/2", "吴二/2", "前端/2", "市场/1",
                                              "空部门/1", "分部/0"}));
  // Rows: department 45, employee 60; the indentation is the depth.
  ui::TableView& table = *screen_->organizationalTable();
  EXPECT_EQ(screen_->heightForRow(table, {0, 0}), 45);
  EXPECT_EQ(screen_->heightForRow(table, {0, 1}), 60);
  EXPECT_EQ(screen_->indentationLevelForRow(table, {0, 5}), 2);
  auto cell = std::dynamic_pointer_cast<DeptCell>(screen_->cellForRow(table, {0, 2}));
  ASSERT_TRUE(cell) << "a department row of the tree is a DeptCell";
  EXPECT_TRUE(std::dynamic_pointer_cast<EmpCell>(screen_->cellForRow(table, {0, 3})));
}

TEST_F(OrgTreeScreenTest, OneOpenDepartmentPerDepthAndTheScrollOffset) {
  // The open sibling lies above: its rows go, the offset is Y − H.
  tap("总部");
  const double yOfBranch = screen_->rowY(rowOf("分部"));
  EXPECT_EQ(yOfBranch, 45 + 60 + 3 * 45);
  tap("分部");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部/0", "分部+/0", "钱五/1"}));
  EXPECT_EQ(offsetY(), yOfBranch - (60 + 3 * 45));

  // The open sibling lies below: the offset is the tapped row's own Y.
  tap("总部");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部+/0", "周强/1", "研发/1", "市场/1", "空部门/1", "分部/0"}));
  EXPECT_EQ(offsetY(), 0);
  tap("市场");
  EXPECT_EQ(offsetY(), 45 + 60 + 45);
  const double yOfDev = screen_->rowY(rowOf("研发"));
  tap("研发");  // 市场 (below) closes
  EXPECT_EQ(offsetY(), yOfDev);
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部+/0", "周强/1", "研发+/1", "吴一/2", "吴二/2", "前端/2", "市场/1",
                                              "空部门/1", "分部/0"}));

  // A department without children still opens and still closes its sibling.
  const double yOfEmpty = screen_->rowY(rowOf("空部门"));
  tap("空部门");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部+/0", "周强/1", "研发/1", "市场/1", "空部门+/1", "分部/0"}));
  EXPECT_EQ(offsetY(), yOfEmpty - (60 + 60 + 45));
}

TEST_F(OrgTreeScreenTest, ClosingRemovesNestedSubtrees) {
  tap("总部");
  tap("研发");
  tap("前端");
  EXPECT_EQ(rows().size(), 10u);
  const double offset = offsetY();
  tap("总部");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部/0", "分部/0"}));
  EXPECT_EQ(offsetY(), offset) << "closing leaves the scroll position";
  // Opened again, its children are all closed.
  tap("总部");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部+/0", "周强/1", "研发/1", "市场/1", "空部门/1", "分部/0"}));

  // A depth-1 subtree under 总部 goes with it when another root opens.
  tap("研发");
  tap("分部");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部/0", "分部+/0", "钱五/1"}));
}

TEST_F(OrgTreeScreenTest, ARowKeepsItsDepthWhenAnotherListOpensItsPeopleAtAnother) {
  tap("总部");
  tap("研发");
  // Another list (the frequent departments) opens 研发 at the top: the store
  // hands it the same in-memory people with depth 1.
  ASSERT_EQ(org->getEmpsByDeptID(2, 1).size(), 2u);
  EXPECT_EQ(screen_->indentationLevelForRow(*screen_->organizationalTable(), {0, rowOf("吴一")}), 2);
  tap("研发");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部+/0", "周强/1", "研发/1", "市场/1", "空部门/1", "分部/0"}));
}

TEST_F(OrgTreeScreenTest, OrganisationEventsReloadTheRootAndIgnoreTheManualRefresh) {
  auto loading = foundation::KVRLoadingView::currentIndicator();
  struct Case {
    int cmdId;
    bool reloads;
  };
  for (const Case c : {Case{28, true}, Case{29, true}, Case{30, false}}) {
    tap("总部");
    ASSERT_EQ(rows().size(), 6u);
    loading->show();
    postOrg(c.cmdId);
    EXPECT_EQ(rows().size(), c.reloads ? 2u : 6u) << c.cmdId;
    EXPECT_EQ(loading->isBlockingTouches(), !c.reloads) << c.cmdId << ": the loading view goes at once";
    loading->hiddenForcibly(true);
    if (!c.reloads) tap("总部");
  }
}

// Search answers the test hands out, optionally held inside the people search.
struct HeldOrgSearch {
  std::mutex mu;
  platform::CondVar cv;
  bool hold = false;
  std::vector<std::string> asked;

  void install(organizationalViewController& screen) {
    OrgTreeQueries q = OrgTreeQueries::fromStore();
    auto people = q.searchEmps;
    auto depts = q.searchDepts;
    q.searchEmps = [this, people](const std::string& text, std::int32_t kind) {
      std::unique_lock<std::mutex> lock(mu);
      asked.push_back("emps " + text);
      cv.wait(lock, [this] { return !hold; });
      lock.unlock();
      return people(text, kind);
    };
    q.searchDepts = [this, depts](const std::string& text, std::int32_t kind) {
      {
        std::lock_guard<std::mutex> lock(mu);
        asked.push_back("depts " + text);
      }
      return depts(text, kind);
    };
    screen.setQueries(std::move(q));
  }
  void release() {
    std::lock_guard<std::mutex> lock(mu);
    hold = false;
    cv.notifyAll();
  }
  std::vector<std::string> askedNow() {
    std::lock_guard<std::mutex> lock(mu);
    return asked;
  }
};

class OrgTreeSearchTest : public OrgTreeScreenTest {
 protected:
  void SetUp() override {
    OrgTreeScreenTest::SetUp();
    search_.install(*screen_);
  }
  void TearDown() override {
    search_.release();
    OrgTreeScreenTest::TearDown();
  }
  HeldOrgSearch search_;
};

TEST_F(OrgTreeSearchTest, DebouncedOnTheTestClockAndStaleAnswersDropped) {
  // A burst of keystrokes leads to one search, 0.3 s after the last.
  typeSearch("吴");
  platform::VirtualTime::advance(0.2);
  typeSearch("吴一");
  platform::VirtualTime::advance(0.2);
  EXPECT_TRUE(search_.askedNow().empty());
  EXPECT_TRUE(screen_->hasPendingSearch());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return screen_->searchDeptAndEmpTag() == 1; }, 1));
  EXPECT_EQ(search_.askedNow(), (std::vector<std::string>{"emps 吴一", "depts 吴一"}));
  EXPECT_EQ(rows(), std::vector<std::string>{"吴一/0"}) << "hits keep the depth the store gives";
  ui::TableView& table = *screen_->organizationalTable();
  EXPECT_EQ(screen_->heightForRow(table, {0, 0}), 60);

  // The text changes while the worker is inside the people search: its
  // answer is dropped and the departments are not searched.
  {
    std::lock_guard<std::mutex> lock(search_.mu);
    search_.hold = true;
  }
  typeSearch("研发");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return search_.askedNow().size() == 3; }, 1));
  typeSearch("研");
  search_.release();
  platform::VirtualTime::advance(0.1);
  EXPECT_EQ(rows(), std::vector<std::string>{"吴一/0"}) << "the stale answer is not shown";
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return rows() == std::vector<std::string>{"研发/0"}; }, 1));
  EXPECT_EQ(search_.askedNow(), (std::vector<std::string>{"emps 吴一", "depts 吴一", "emps 研发", "emps 研", "depts 研"}));
  auto phone = std::dynamic_pointer_cast<SearchDeptCell>(screen_->cellForRow(table, {0, 0}));
  ASSERT_TRUE(phone) << "a department hit is a SearchDeptCell";

  // A hit department opens in place with its children one deeper.
  tap("研发");
  EXPECT_EQ(rows(), (std::vector<std::string>{"研发+/0", "吴一/1", "吴二/1", "前端/1"}));
}

TEST_F(OrgTreeSearchTest, BelowTheMinimumLengthTheListStays) {
  foundation::uVarloConfig::getConfig().setSearchTextMinLen(platform::Value(2));
  typeSearch("ab");
  typeSearch("吴一");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return screen_->searchDeptAndEmpTag() == 1; }, 1));
  typeSearch("吴");
  platform::VirtualTime::advance(1);
  EXPECT_EQ(rows(), std::vector<std::string>{"吴一/0"});
  EXPECT_EQ(search_.askedNow().size(), 2u) << "no search below the minimum";
}

TEST_F(OrgTreeSearchTest, SpacesOnlyGiveTheRootAndClearTheBar) {
  tap("总部");
  typeSearch("   ");
  EXPECT_EQ(rows(), (std::vector<std::string>{"总部/0", "分部/0"}));
  EXPECT_EQ(screen_->searchBar()->text(), "");
  EXPECT_FALSE(screen_->hasPendingSearch());

  // Emptying the text while a search waits cancels it.
  typeSearch("吴");
  typeSearch("");
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(search_.askedNow().empty());
  EXPECT_EQ(screen_->searchDeptAndEmpTag(), 0);
}

TEST_F(OrgTreeScreenTest, RowsAndLogosOpenThroughTheGate) {
  tap("总部");
  tap("市场");
  // The user's own row opens the own profile even with the no-message flag.
  tap("Ada");
  auto* own = dynamic_cast<settings::userInfoViewController*>(top());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->tagType(), settings::userInfoViewController::kOwnProfile);
  popToTree();

  // A colleague the user may not message: the alert, nothing opens; the
  // logo refuses the same way.
  tap("孙四");
  EXPECT_EQ(top(), screen_.get());
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs().back()->dialogMessage(), foundation::StringUtil::getLocalizableString("can_not_send_msg"));
  ui::visibleDialogs().back()->pressButton(0);
  driver_.waitForAnimations();
  auto sunCell = std::dynamic_pointer_cast<EmpCell>(
      screen_->cellForRow(*screen_->organizationalTable(), {0, rowOf("孙四")}));
  ASSERT_TRUE(sunCell);
  screen_->openPersonInfo(sunCell->logoView());
  driver_.settle();
  EXPECT_EQ(top(), screen_.get());
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  ui::visibleDialogs().back()->pressButton(0);
  driver_.waitForAnimations();

  // Anyone else: the card with the stored record, from the row and the logo.
  tap("周强");
  auto* card = dynamic_cast<personInfoViewController*>(top());
  ASSERT_TRUE(card);
  ASSERT_TRUE(card->emp);
  EXPECT_EQ(card->emp->emp_id, 40);
  popToTree();
  auto zhouCell = std::dynamic_pointer_cast<EmpCell>(
      screen_->cellForRow(*screen_->organizationalTable(), {0, rowOf("周强")}));
  ASSERT_TRUE(zhouCell);
  screen_->openPersonInfo(zhouCell->logoView());
  driver_.settle();
  driver_.waitForAnimations();
  ASSERT_TRUE(dynamic_cast<personInfoViewController*>(top()));
  popToTree();

  // By id (the other openers): a colleague hidden from the user is refused
  // with the alert; the own id gives the own profile.
  exec("UPDATE emp_dept SET is_special=1, permission=1 WHERE emp_id=45");
  organizationalViewController::openUserInfoById("45", *screen_);
  driver_.settle();
  driver_.waitForAnimations();
  EXPECT_EQ(top(), screen_.get());
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  ui::visibleDialogs().back()->pressButton(0);
  driver_.waitForAnimations();
  organizationalViewController::openUserInfoById("1001", *screen_);
  driver_.settle();
  driver_.waitForAnimations();
  EXPECT_TRUE(dynamic_cast<settings::userInfoViewController*>(top()));
}

TEST_F(OrgTreeScreenTest, OwnProfileShowsTheUsersName) {
  auto profile = std::dynamic_pointer_cast<settings::userInfoViewController>(ui::makeScreen("userInfoViewController"));
  ASSERT_TRUE(profile);
  profile->setTagType(settings::userInfoViewController::kOwnProfile);
  nav_->pushViewController(profile, false);
  driver_.settle();
  // The profile's own title; the user's name heads its header row.
  EXPECT_EQ(profile->title(), foundation::StringUtil::getLocalizableString("userInfo_userInfo"));
  ASSERT_TRUE(profile->headerCell());
  EXPECT_EQ(profile->headerCell()->nameLable().text(), "Ada");
}

}  // namespace
}  // namespace contacts
