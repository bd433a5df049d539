// The mass-recipient picker's confirm and the frequent-contact picker's save
// with alice logged in against the peer: the mass chat opened with the
// pruned departments and the people outside them, stored once it shows, the
// HUD gone; more departments than one mass message may name refused; the
// frequent contacts sent by 177, stored on 200, kept on 201 and 202.
#include "members/add_contact_person_to_be_offen.h"
#include "members/mass_choose_member_view_controller.h"
#include "members/tests/mass_test_support.h"
#include "members/tests/special_picker_confirm_fixture.h"
#include "members/tests/special_picker_fixture.h"

namespace members {
namespace {

using namespace special_testing;  // NOLINT: the fixture and its company
using Mass = chooseForSepcialViewController;
using Frequent = addContactPersonToBeOffen;

class MassConfirmTest : public SpecialPickerConfirmTest {
 protected:
  void SetUp() override {
    SpecialPickerConfirmTest::SetUp();
    if (HasFatalFailure()) return;
    limit_.install(300);
  }
  void TearDown() override {
    limit_.remove();
    Mass::forgetKept();
    SpecialPickerConfirmTest::TearDown();
  }
  static std::size_t rowOf(const Picker& p, const std::string& name) { return orgRowOf(p, name); }
  static std::vector<std::string> stored(const std::string& convId) {
    return testing_mass::massMemberNames(broadcast::MassDAO::getDatabase().getConvMemberByConvId(convId));
  }
  testing_mass::MassLimitServices limit_;
};

TEST_F(MassConfirmTest, TheMassChatGetsThePrunedDepartmentsThenThePeopleAndIsStoredWhenItShows) {
  auto p = openAs<Mass>(0);
  p->tapTreeRow(1, rowOf(*p, "Head office"));
  driver_.settle();
  p->selectAction(rowOf(*p, "Finance"));
  p->tapTreeRow(1, rowOf(*p, "Dave Holm"));
  driver_.settle();
  ASSERT_EQ(idsOf(p->nowSelectedEmpArray()), (std::vector<int>{1002, 1003, 1004}));
  ASSERT_FALSE(p->isDeptTicked(1)) << "Stores is not ticked";

  p->addButtonPressed();
  EXPECT_TRUE(loadingShown());
  platform::VirtualTime::advance(Mass::kConfirmDelay);
  driver_.settle();
  driver_.waitForAnimations();
  ASSERT_EQ(nav_->topViewController(), talk().get());
  EXPECT_FALSE(loadingShown()) << "the HUD blocks touches: gone once the chat shows";
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeMassChat);
  EXPECT_EQ(talk()->massTotalEmpCount, 3);
  ASSERT_FALSE(talk()->convId.empty());
  EXPECT_EQ(stored(talk()->convId), (std::vector<std::string>{"d3", "e1004"}));
  EXPECT_EQ(broadcast::MassDAO::getDatabase().getTotalEmpCountByConvId(talk()->convId), 3);
  EXPECT_TRUE(talk()->massMembers.empty()) << "a later mass chat reads its own";
  nav_->popToRootViewController(false);
  driver_.settle();

  // Ticked again, with Stores too: Head office takes both, and the user,
  // in Stores, is not among the people.
  p = openAs<Mass>(0);
  p->tapTreeRow(1, rowOf(*p, "Head office"));
  driver_.settle();
  p->selectAction(rowOf(*p, "Head office"));
  const auto r = p->massRecipients();
  ASSERT_EQ(r.members.size(), 1u);
  EXPECT_EQ(std::get<std::shared_ptr<store::Dept>>(r.members[0])->dept_id, 1);
  EXPECT_EQ(r.total, 3) << "bob, carol, dave; not alice";
}

TEST_F(MassConfirmTest, MoreThanFourHundredDepartmentsAreRefusedAtConfirm) {
  std::vector<platform::Dictionary> depts;
  for (int i = 0; i < 401; ++i) depts.push_back(store::testing::deptRecord(500 + i, 0, "D" + std::to_string(i), "", 10 + i));
  ASSERT_TRUE(db().addDept(depts));
  ASSERT_TRUE(db().saveDeptSubDept() && db().saveDeptParentDept());
  db().getAllDeptId();
  auto p = openAs<Mass>(0);
  for (int i = 0; i < 401; ++i) p->selectByDept(500 + i, true);
  p->selectByEmployee(1004, true);
  p->gotoMassTalkSession();
  driver_.settle();
  EXPECT_EQ(alerts(), std::vector<std::string>{foundation::StringUtil::getAlertTitle() + "|" +
                                               platform::format(getLocalizableString("mass_max_depts"), {400})});
  EXPECT_TRUE(pickerShown(*p));
  EXPECT_FALSE(loadingShown());
}

TEST_F(MassConfirmTest, TheFrequentContactsGoBy177WithoutTheUserAndAreStoredOn200) {
  // Refused first: the alert, the choice kept; the second confirm resends
  // the same people and, accepted, stores them and pops.
  im().setRoamingModiResult(1);
  const std::size_t before = modis().size();
  auto p = openAs<Frequent>(0);
  EXPECT_FALSE(p->mayChoose(*person(1001))) << "the user";
  choose(*p, {1004, 1002});
  confirm(*p);
  ASSERT_TRUE(waitFor([&] { return modis().size() == before + 1; }));
  runFor(1);
  driver_.settle();
  EXPECT_EQ(modis().back(), "1/1:1004,1002");
  EXPECT_EQ(alerts(), std::vector<std::string>{foundation::StringUtil::getAlertTitle() + "|" +
                                               getLocalizableString("specialChoose_addCommonContacts_fail")});
  EXPECT_TRUE(pickerShown(*p));
  EXPECT_FALSE(userData().isCommonEmp("1004"));
  dismissDialogs();

  im().setRoamingModiResult(0);
  confirm(*p);
  ASSERT_TRUE(waitFor([&] { return modis().size() == before + 2; }));
  runFor(1);
  driver_.settle();
  driver_.waitForAnimations();
  EXPECT_EQ(modis().back(), "1/1:1004,1002");
  EXPECT_TRUE(alerts().empty());
  EXPECT_FALSE(pickerShown(*p));
  EXPECT_TRUE(userData().isCommonEmp("1004"));
  EXPECT_TRUE(userData().isCommonEmp("1002"));
}

}  // namespace
}  // namespace members
