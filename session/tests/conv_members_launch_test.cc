// The launch installs the store's member source: after the application's own
// start-up and login, a group conversation read from the store answers its
// members and logo grid, and a single chat its partner.
#include <algorithm>

#include <gtest/gtest.h>

#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

std::vector<std::int32_t> idsOf(const std::vector<std::shared_ptr<store::Emp>>& emps) {
  std::vector<std::int32_t> out;
  for (const auto& e : emps) out.push_back(e->emp_id);
  return out;
}

class ConvMembersLaunchTest : public SessionPeerTest {};

TEST_F(ConvMembersLaunchTest, TheLaunchedClientAnswersConversationMembers) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  auto& dao = store::uVarloDAO::getDatabase();

  dao.addConversation({platform::Dictionary{{"conv_id", "team"}, {"conv_type", 1}, {"conv_title", "Team"}},
                       platform::Dictionary{{"conv_id", "1002"}, {"conv_type", 0}, {"conv_title", "Bob"}}});
  ASSERT_TRUE(
      dao.operateSql("INSERT INTO emp_dept(emp_id,dept_id) VALUES(1002,10),(1003,10)", dao.getDbHandle(), nullptr));
  dao.addConvEmp({platform::Dictionary{{"conv_id", "team"}, {"emp_id", 1002}},
                  platform::Dictionary{{"conv_id", "team"}, {"emp_id", 1003}}});

  auto team = dao.getConversationByConvId("team");
  ASSERT_TRUE(team);
  auto members = team->getConvEmps();
  ASSERT_TRUE(members);
  auto ids = idsOf(*members);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1002, 1003}));
  team->getGroupLogoEmpArray();
  EXPECT_EQ(team->groupLogoEmpArray.size(), 2u);

  auto bob = dao.getConversationByConvId("1002");
  ASSERT_TRUE(bob);
  auto partner = bob->getConvEmps();
  ASSERT_TRUE(partner);
  EXPECT_EQ(idsOf(*partner), (std::vector<std::int32_t>{1002}));
}

}  // namespace
}  // namespace session::testing
