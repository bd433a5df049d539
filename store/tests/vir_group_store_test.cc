// Contact-list virtual groups: members by status and code, frequent groups,
// removals, and a virtual-group chat's history without a conversation row.
#include "store/vir_group_store.h"

#include "store/tests/conv_test_support.h"

namespace store::testing {
namespace {

// Seeds both built-in groups: "-1" holds people and "-2" holds frequent groups, so virgroup_emp_id
// is an employee id in the one and a group id in the other.
class VirGroupStoreTest : public ConvStoreTest {
 protected:
  void SetUp() override {
    // Has to run first, as the inserts below work on what the base fixture sets up.
    ConvStoreTest::SetUp();
    // code, status: online b, away a, offline c, status 3 d, status 7 e.
    const struct {
      int id;
      const char* code;
      int status;
    } people[] = {{4001, "b", 0}, {4002, "a", 1}, {4003, "c", 2}, {4004, "d", 3}, {4005, "e", 7}, {4006, "0", 2}};
    for (const auto& p : people) {
      ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name,emp_code,emp_status) VALUES(" + std::to_string(p.id) +
                          ",'n" + p.code + "','" + p.code + "'," + std::to_string(p.status) + ")"),
                "");
      member("-1", std::to_string(p.id));
    }
    dao().initContactItem();
    member("-2", "g1", "Group one");
    member("-2", "g2", "Group two");
  }
  // The title stays empty for people, whose names are in employee; a frequent group carries its
  // title in this row.
  void member(const std::string& group, const std::string& id, const std::string& title = "") {
    ASSERT_EQ(raw->exec("INSERT INTO vir_group_emps(virgroup_id,virgroup_emp_id,conv_title) VALUES('" + group + "','" +
                        id + "','" + title + "')"),
              "");
  }
  static VirGroupDAO& vg() { return VirGroupDAO::getVirGroupDatabase(); }
};

// Online and away share one rank, so away "a" comes before online "b" by code; "0", "c" and "d"
// follow. Status 7 is left out of this list but counted by getEmpsFromVirGroupByVirgroupid, hence
// five people against six.
TEST_F(VirGroupStoreTest, MembersByStatusThenCode) {
  std::vector<std::string> codes;
  for (const auto& e : vg().getEmpFromVirGroup("-1", 2)) {
    codes.push_back(e->empCode.get());
    // The group id comes back in deptName and the level argument in emp_level, so these objects
    // describe rows of the contact list and not real departments.
    EXPECT_EQ(e->deptName.get(), "-1");
    EXPECT_EQ(e->emp_level, 2);
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"a", "b", "0", "c", "d"}));
  EXPECT_EQ(vg().getEmpsFromVirGroupByVirgroupid("-1").size(), 6u);

  vg().deleteContactPersonFromVirGroup(4002);
  EXPECT_EQ(vg().getEmpsFromVirGroupByVirgroupid("-1").size(), 5u);
}

TEST_F(VirGroupStoreTest, FrequentGroupsAndTheTwoBuiltInGroups) {
  const auto groups = vg().getOffenGroup("-2", 1);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].group_id, "g1");
  EXPECT_EQ(groups[0].group_title, "Group one");
  EXPECT_EQ(groups[0].group_level, 1);
  vg().deleteOffenGroupFromVirGroup("g1");
  EXPECT_EQ(vg().getOffenGroup("-2", 1).size(), 1u);
  std::vector<std::string> ids;
  for (const auto& g : vg().getVirGroups()) ids.push_back(g.virgroup_id.value_or("?"));
  // Sorted because the test does not depend on the order of getVirGroups.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"-1", "-2"}));
}

// Message ids run from 500 to 524 and times from 1000 to 1024. Pages count from 1 and page 0 is
// treated as page 1, so both start at time 1000, and page 2 holds the remaining 25 - 20 = 5.
TEST_F(VirGroupStoreTest, HistoryWithoutAConversationRowPagesByTwenty) {
  for (int i = 0; i < 25; ++i) {
    ASSERT_TRUE(dao().addConvRecord_temp(msg("vg9", 2002, std::to_string(500 + i), std::to_string(1000 + i))));
  }
  for (int page : {0, 1}) {
    const auto first = vg().getVirGroupConvRecordListBy("vg9", page);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[0]->msg_time, "1000");
    EXPECT_EQ(first[0]->conv_type, 1);
    EXPECT_EQ(first[0]->emp_name(), "Bob");
    EXPECT_EQ(first[0]->origin_msg_id, 500);
  }
  EXPECT_EQ(vg().getVirGroupConvRecordListBy("vg9", 2).size(), 5u);
  // With a limit of 2 and an offset of 23, the last two of the 25 records are left.
  EXPECT_EQ(vg().getConvRecordByVirGroup("vg9", 2, 23).size(), 2u);
}

}  // namespace
}  // namespace store::testing
