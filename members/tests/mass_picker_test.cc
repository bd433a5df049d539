// The mass-recipient and frequent-contact pickers on the special picker's
// company: the kept instance's fresh start and kept filter page, the mass
// limit table, department ticks derived from people, the recipients of a
// confirm, and the frequent-contact picker's limit and department tick.
#include "members/mass_choose_member_view_controller.h"

#include "members/add_contact_person_to_be_offen.h"
#include "members/tests/mass_test_support.h"
#include "members/tests/special_picker_fixture.h"

namespace members {
namespace {

using namespace special_testing;  // NOLINT: the fixture and its company
using Mass = chooseForSepcialViewController;
using Frequent = addContactPersonToBeOffen;

// The company of the special picker's tests, and 分部一组 (11) below 分部
// with 周六 (46).
class MassPickerTest : public SpecialPickerTest {
 protected:
  void SetUp() override {
    SpecialPickerTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(syncDepts({deptRecord(11, 10, "分部一组", "", 1)}));
    ASSERT_TRUE(syncLinks({linkRecord(46, 11, "e46", "周六")}));
    org->getEmployeeList();
    org->getAllDeptId();
    limit_.install(300);
  }
  void TearDown() override {
    limit_.remove();
    Mass::forgetKept();
    SpecialPickerTest::TearDown();
  }
  std::shared_ptr<Mass> openMass() { return openAs<Mass>(0); }
  std::string limitAlert(int n) { return "群组的成员个数最多为" + std::to_string(n) + "个"; }
  static std::vector<std::string> recipientsOf(const Mass::MassRecipients& r) {
    return testing_mass::massMemberNames(r.members);
  }

  testing_mass::MassLimitServices limit_;
};

TEST_F(MassPickerTest, TheKeptInstanceStartsAfreshFromTheTreeAndKeepsTheFilterPage) {
  auto p = openMass();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->title(), "选择联系人");
  EXPECT_NE(p->filterButton(), nullptr) << "the filter button needs no purview flag";
  EXPECT_EQ(p->numberOfSections(*p->organizationalTable()), 2u);
  tapOrg(*p, "总部");
  tapOrg(*p, "研发");
  tapOrg(*p, "吴一");
  p->selectAction(orgRow(*p, "小部门"));
  ASSERT_EQ(p->nowSelectedEmpArray().size(), 31u);
  ASSERT_TRUE(p->isDeptTicked(kSmall));

  // Cancel on page 1: the same instance comes back empty and closed.
  p->backButtonPressed();
  driver_.waitForAnimations();
  EXPECT_EQ(openMass(), p);
  EXPECT_TRUE(p->nowSelectedEmpArray().empty());
  EXPECT_EQ(p->tickedDeptCount(), 0u);
  EXPECT_EQ(p->itemArray().size(), 2u);
  EXPECT_TRUE(p->searchBar()->text().empty());

  // On the filter page with a result and a choice: Cancel, and it comes
  // back there with all of them.
  exec("UPDATE emp_dept SET rank_id=7 WHERE dept_id IN (2)");
  tapOrg(*p, "总部");
  tapOrg(*p, "研发");
  tapOrg(*p, "吴二");
  p->chooseButtonPressed();
  EXPECT_EQ(p->title(), "筛选");
  p->chooseRanks("七级", "7");
  p->tapFilterRow(0, 0);
  driver_.waitForAnimations();
  nav_->popViewController(false);
  driver_.waitForAnimations();
  const std::size_t results = p->chooseArray().size();
  ASSERT_GT(results, 0u);
  p->backButtonPressed();
  driver_.waitForAnimations();
  EXPECT_EQ(openMass(), p);
  platform::VirtualTime::advance(0.2);
  driver_.settle();
  EXPECT_TRUE(p->isAdvancedSearch());
  EXPECT_EQ(p->title(), "筛选");
  EXPECT_FALSE(p->leftButton()->isHidden());
  EXPECT_EQ(p->chooseArray().size(), results);
  EXPECT_EQ(p->rank_list_str, std::optional<std::string>("7"));
  EXPECT_EQ(chosen(*p), std::vector<int>{42});

  // Back to the tree, Cancel: a fresh start again.
  p->toLeftPressed();
  EXPECT_EQ(p->title(), "选择联系人");
  p->backButtonPressed();
  driver_.waitForAnimations();
  openMass();
  EXPECT_TRUE(p->nowSelectedEmpArray().empty());
  EXPECT_FALSE(p->isAdvancedSearch());
}

TEST_F(MassPickerTest, TheMassLimitCountsTheChosenOnly) {
  struct Case {
    int limit;
    int before;        // people of 大部门 ticked first
    int deptPeople;    // then a department of that many: 小部门 (30) or 研发 (3)
    bool deptAccepted;
  } cases[] = {
      {0, 0, 30, false},   // every tick refused
      {35, 5, 30, true},   // n = limit − 30: accepted
      {35, 6, 30, false},  // one more: refused
      {8, 5, 3, true},
      {8, 6, 3, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.limit) + "/" + std::to_string(k.before));
    limit_.set(k.limit);
    auto p = openMass();
    ASSERT_EQ(p->maxGroupNum(), k.limit);
    tapOrg(*p, "总部");
    tapOrg(*p, "大部门");
    for (int i = 0; i < k.before; ++i) tapOrg(*p, "大" + std::to_string(i));
    ASSERT_EQ(p->nowSelectedEmpArray().size(), static_cast<std::size_t>(k.before));
    if (k.limit == 0) {
      tapOrg(*p, "大0");
      EXPECT_EQ(alerts(), std::vector<std::string>{limitAlert(0)});
      closeDialogs();
      p->selectTypeAction(1);  // the recent contacts
      EXPECT_EQ(alerts(), std::vector<std::string>{limitAlert(0)});
      closeDialogs();
    }
    p->selectAction(orgRow(*p, k.deptPeople == 30 ? "小部门" : "研发"));
    EXPECT_EQ(p->nowSelectedEmpArray().size(), static_cast<std::size_t>(k.before + (k.deptAccepted ? k.deptPeople : 0)));
    EXPECT_EQ(alerts(), k.deptAccepted ? std::vector<std::string>{} : std::vector<std::string>{limitAlert(k.limit)});
    closeDialogs();
    if (k.deptAccepted && k.before + k.deptPeople == k.limit) {
      // n = limit: one more person is refused.
      tapOrg(*p, "大" + std::to_string(k.before));
      EXPECT_EQ(alerts(), std::vector<std::string>{limitAlert(k.limit)});
      closeDialogs();
    }
    p->backButtonPressed();
    driver_.waitForAnimations();
  }

  // The confirm title: 80 in bold 12, 81 in bold 9.
  limit_.set(300);
  auto p = openMass();
  tapOrg(*p, "总部");
  tickBig(*p, 80);
  EXPECT_EQ(p->addButton()->currentTitle(), getLocalizableString("confirm") + "(80)");
  EXPECT_EQ(p->addButton()->titleLabel().font(), ui::Font::boldSystemFont(12));
  tapOrg(*p, "大80");
  EXPECT_EQ(p->addButton()->currentTitle(), getLocalizableString("confirm") + "(81)");
  EXPECT_EQ(p->addButton()->titleLabel().font(), ui::Font::boldSystemFont(9));
}

TEST_F(MassPickerTest, PeopleTickTheirDepartmentAndItsAncestorsAndUntickingUnticksThem) {
  auto p = openMass();
  tapOrg(*p, "分部");
  tapOrg(*p, "钱五");
  EXPECT_FALSE(p->isDeptTicked(10)) << "分部一组 is not ticked";
  tapOrg(*p, "分部一组");
  tapOrg(*p, "周六");
  EXPECT_TRUE(p->isDeptTicked(11));
  EXPECT_TRUE(p->isDeptTicked(10)) << "its own people chosen, its one sub-department ticked";
  EXPECT_TRUE(p->itemArray()[orgRow(*p, "分部")].dept->isChecked);
  // Unticking one unticks his department and every ancestor.
  tapOrg(*p, "周六");
  EXPECT_FALSE(p->isDeptTicked(11));
  EXPECT_FALSE(p->isDeptTicked(10));
  tapOrg(*p, "周六");
  ASSERT_TRUE(p->isDeptTicked(10));
  // With the rows closed, the strip's picture unticks them all the same: a
  // ticked 分部 would send to 钱五 too.
  tapOrg(*p, "分部");
  ASSERT_EQ(p->itemArray().size(), 2u);
  p->iconbuttonAction(0);  // 钱五
  EXPECT_TRUE(p->isDeptTicked(11));
  EXPECT_FALSE(p->isDeptTicked(10));

  // 研发's three people one by one tick it, but not 总部 (its other
  // departments are not ticked); the user and 孙四 hold 市场 back from ever
  // being ticked by people, 郑三 alone makes it.
  tapOrg(*p, "总部");
  tapOrg(*p, "研发");
  for (const char* name : {"吴一", "吴二", "郑三"}) tapOrg(*p, name);
  EXPECT_TRUE(p->isDeptTicked(2));
  EXPECT_TRUE(p->isDeptTicked(3)) << "郑三 is all of 市场 that may be chosen";
  EXPECT_FALSE(p->isDeptTicked(1));
  // A department's box ticks its subtree and, once every sibling is, the
  // parent.
  p->selectAction(orgRow(*p, "大部门"));
  p->selectAction(orgRow(*p, "小部门"));
  EXPECT_TRUE(p->isDeptTicked(1));
  p->selectAction(orgRow(*p, "小部门"));
  EXPECT_FALSE(p->isDeptTicked(1));
  EXPECT_FALSE(p->isDeptTicked(kSmall));
  EXPECT_TRUE(p->isDeptTicked(kBig));
}

TEST_F(MassPickerTest, TheRecipientsAreThePrunedDepartmentsThenThePeopleOutsideThemNeverTheUser) {
  auto p = openMass();
  tapOrg(*p, "分部");
  tapOrg(*p, "钱五");
  tapOrg(*p, "总部");
  p->selectAction(orgRow(*p, "研发"));
  p->selectAction(orgRow(*p, "小部门"));
  // The recent contacts and the group g1 hold the user: he is not ticked.
  p->selectTypeAction(1);
  p->tapTreeRow(0, 0);  // recent groups open
  driver_.settle();
  p->selectTypeAction(1);  // g1
  auto r = p->massRecipients();
  EXPECT_EQ(recipientsOf(r), (std::vector<std::string>{"d2", "d21", "e45"}));
  EXPECT_EQ(r.total, 1 + 3 + 30);
  EXPECT_EQ(r.depts, 2u);

  // 总部 ticked: its ticked departments go as part of it.
  p->selectAction(orgRow(*p, "总部"));
  r = p->massRecipients();
  EXPECT_EQ(recipientsOf(r), (std::vector<std::string>{"d1", "e45"}));
  EXPECT_EQ(r.total, 1 + 3 + 100 + 30) << "钱五; 吴一, 吴二, 郑三 once, 大部门 and 小部门; not the user nor 孙四";
  for (const auto& emp : p->nowSelectedEmpArray()) EXPECT_NE(emp->emp_id, 1001);
}

TEST_F(MassPickerTest, ADepartmentTickJoinsTheChoiceInTheOrderOfChoosing) {
  auto p = openMass();
  tapOrg(*p, "总部");
  tapOrg(*p, "大部门");
  auto big = [](int from, int to, std::vector<int> out = {}) {
    for (int id = from; id <= to; ++id) out.push_back(id);
    return out;
  };
  auto expectChosen = [&](const std::vector<int>& ids) {
    EXPECT_EQ(chosen(*p), ids);
    EXPECT_EQ(p->chosenCount(), ids.size());
    EXPECT_EQ(p->addButton()->currentTitle(), getLocalizableString("confirm") + "(" + std::to_string(ids.size()) + ")");
  };
  // 大0 alone, then the whole department, then 钱五 (opening 分部 closes
  // 总部, and back).
  tapOrg(*p, "大0");
  p->selectAction(orgRow(*p, "大部门"));
  tapOrg(*p, "分部");
  tapOrg(*p, "钱五");
  tapOrg(*p, "总部");
  tapOrg(*p, "大部门");
  std::vector<int> all = big(100, 199);
  all.push_back(45);
  expectChosen(all);

  // 大5 leaves and comes back: the others keep their places, he goes last.
  tapOrg(*p, "大5");
  EXPECT_FALSE(p->itemArray()[orgRow(*p, "大5")].emp->isSelected);
  EXPECT_FALSE(p->isDeptTicked(kBig));
  std::vector<int> without5 = big(106, 199, big(100, 104));
  without5.push_back(45);
  expectChosen(without5);
  tapOrg(*p, "大5");
  without5.push_back(105);
  expectChosen(without5);
  EXPECT_TRUE(p->isDeptTicked(kBig)) << "all of it chosen again";

  // The department's box takes all of it off, 大5 too; ticked again, it
  // comes after 钱五 and goes as one recipient.
  p->selectAction(orgRow(*p, "大部门"));
  expectChosen({45});
  p->selectAction(orgRow(*p, "大部门"));
  expectChosen(big(100, 199, {45}));
  EXPECT_EQ(recipientsOf(p->massRecipients()), (std::vector<std::string>{"d20", "e45"}));

  // The strip's first picture is 钱五; the second, from inside the block,
  // leaves the same way as by a tap.
  p->iconbuttonAction(1);
  expectChosen(big(101, 199, {45}));
}

TEST_F(MassPickerTest, AFreshStartLeavesNoMarkOnTheSharedRecords) {
  auto p = openMass();
  tapOrg(*p, "总部");
  p->selectAction(orgRow(*p, "大部门"));
  ASSERT_EQ(marked().size(), 100u);
  // Left from page 1 without Cancel, as the confirm's chat screen leaves it:
  // the next appearance starts afresh, and the records every list shows
  // lose the old choice with it.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  driver_.settle();
  nav_->popViewController(false);
  driver_.settle();
  EXPECT_EQ(p->chosenCount(), 0u);
  EXPECT_TRUE(marked().empty());
}

TEST_F(MassPickerTest, ADepartmentMemoryLacksIsTickedAndSent) {
  // This build keeps no sub_dept in memory: the stored one is walked.
  foundation::uVarloConfig::getConfig().setNeedGetDeptSubDeptToMemory(false);
  org->getAllDeptId();
  ASSERT_TRUE(store::uVarloDAO::getDatabase().getChildDepts("10").empty());
  auto p = openMass();
  p->selectAction(orgRow(*p, "分部"));
  EXPECT_EQ(chosen(*p), (std::vector<int>{45, 46}));
  EXPECT_TRUE(p->isDeptTicked(11));
  EXPECT_EQ(recipientsOf(p->massRecipients()), std::vector<std::string>{"d10"});
}

// ---- The frequent-contact picker ----

class FrequentPickerTest : public SpecialPickerTest {
 protected:
  std::shared_ptr<Frequent> openWith(std::vector<int> in) {
    auto caller = std::make_shared<SpecialCaller>();
    for (int id : in) caller->members.push_back(store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(id)));
    caller_ = caller;
    return openAs<Frequent>(1, [&](Frequent& f) { f.delegete = caller_; });
  }
  std::shared_ptr<SpecialCaller> caller_;
};

TEST_F(FrequentPickerTest, OneTreeTheGroupLimitLessThePeopleInAndNeverTheOld) {
  auto p = openWith({41, 42, 43});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->title(), "添加常用联系人");
  EXPECT_EQ(p->numberOfSections(*p->organizationalTable()), 1u) << "no recent section";
  tapOrg(*p, "总部");
  tickBig(*p, 77);
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 77u);
  tapOrg(*p, "大77");
  EXPECT_EQ(alerts(), std::vector<std::string>{"成员选择过多了"});
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 77u);
  closeDialogs();
  // 60 chosen: a department of 30 is refused; unticking is not.
  for (int i = 0; i < 17; ++i) p->iconbuttonAction(0);
  ASSERT_EQ(p->nowSelectedEmpArray().size(), 60u);
  p->selectAction(orgRow(*p, "小部门"));
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 60u);
  EXPECT_EQ(alerts().size(), 1u);
  closeDialogs();
  // A department tick chooses its subtree but the old and the user.
  for (int i = 0; i < 60; ++i) p->iconbuttonAction(0);
  p->backButtonPressed();
  driver_.waitForAnimations();
  p = openWith({41});
  tapOrg(*p, "总部");
  p->selectAction(orgRow(*p, "研发"));
  p->selectAction(orgRow(*p, "市场"));
  EXPECT_EQ(chosen(*p), (std::vector<int>{42, 43}));
}

TEST_F(FrequentPickerTest, NinetyInRefuseEveryAddition) {
  std::vector<int> in;
  for (int i = 0; i < 90; ++i) in.push_back(100 + i);
  auto p = openWith(in);
  tapOrg(*p, "分部");
  tapOrg(*p, "钱五");
  EXPECT_TRUE(p->nowSelectedEmpArray().empty());
  EXPECT_EQ(alerts(), std::vector<std::string>{"成员选择过多了"});
}

}  // namespace
}  // namespace members
