// Reply statistics of a sent mass message on a small organisation: ranks 0,
// 3 and 8, one person with 3 and 8, a department three levels down, the
// user in a member department, a stored subtree list with a part that is
// not an id; and a result tree of the advanced search built meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "broadcast/mass_dao.h"
#include "broadcast/mass_reply_stat.h"
#include "store/advanced_query.h"
#include "store/tests/conv_test_support.h"

namespace broadcast {
namespace {

using platform::Dictionary;

class MassReplyStatTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // 1 ─┬─ 2 ── 3 ── 4      (4's stored ancestors: "1,2,3")
    //    └─ 5
    // 9 (top level, no member)
    dept(1, 0, "Head", 1, "1,2,3,4,5", "");
    dept(2, 1, "Stores", 2, "2,3,x);DROP TABLE employee;--,4", "1");
    dept(3, 2, "North", 1, "3,4", "1,2");
    dept(4, 3, "Beijing", 1, "4", "1,2,3");
    dept(5, 1, "Finance", 3, "5", "1");
    dept(9, 0, "Other", 9, "9", "");
    person(1001, 3, 0, "ada", {{3, 8}});           // the user, in a member department
    person(4001, 3, 1, "b", {{3, 3}});             // senior
    person(4002, 4, 0, "c", {{4, 0}});             // rank 0: other
    person(4003, 4, 2, "d", {{4, 8}});             // other, offline
    person(4004, 5, 0, "e", {{2, 3}, {5, 8}});     // both groups, listed under 5
    person(4005, 9, 0, "f", {{9, 8}});             // in no member department
    person(4006, 3, 0, "g", {{3, 8}});             // others in 3, which is also 4's ancestor
    person(7007, 9, 0, "h", {{9, 0}});             // chosen by name
    mass().addConvMember(platform::Array{member(0, 2), member(0, 5), member(1, 7007)});
    sentId_ = sentRecord("m1");
    reply(4002, "r1", 1);
    reply(4002, "r2", 1);
    reply(4003, "r3", 0);  // read
    reply(4004, "r4", 1);
    reply(4005, "r5", 1);  // not a recipient
    reply(4006, "r6", 1);
  }

  static MassDAO& mass() { return MassDAO::getDatabase(); }

  void dept(int id, int parent, const std::string& name, int sort, const std::string& sub, const std::string& up) {
    ASSERT_EQ(raw->exec("INSERT INTO department(dept_id,dept_name,dept_parent,dept_sort,sub_dept,dept_parent_dept) "
                        "VALUES(" + std::to_string(id) + ",'" + name + "'," + std::to_string(parent) + "," +
                        std::to_string(sort) + ",'" + sub + "','" + up + "')"),
              "");
  }
  void person(int id, int home, int status, const std::string& pinyin, std::vector<std::pair<int, int>> posts) {
    ASSERT_EQ(raw->exec("INSERT OR REPLACE INTO employee(emp_id,emp_name,emp_dept_id,emp_status,emp_pinyin,emp_logo) "
                        "VALUES(" + std::to_string(id) + ",'P" + std::to_string(id) + "'," + std::to_string(home) +
                        "," + std::to_string(status) + ",'" + pinyin + "','logo" + std::to_string(id) + "')"),
              "");
    for (auto [deptId, rank] : posts) {
      ASSERT_EQ(raw->exec("INSERT INTO emp_dept(emp_id,dept_id,rank_id) VALUES(" + std::to_string(id) + "," +
                          std::to_string(deptId) + "," + std::to_string(rank) + ")"),
                "");
    }
  }
  static Dictionary member(int type, int id) {
    return Dictionary{{"conv_id", "m1"}, {"member_type", type}, {"member_id", id}};
  }
  static std::int64_t sentRecord(const std::string& conv) {
    auto stored = mass().addConvRecord(Dictionary{{"conv_id", conv}, {"emp_id", 1001}, {"msg_type", 0},
                                                  {"msg_body", "hi"}, {"msg_time", "100"}, {"read_flag", 0},
                                                  {"msg_flag", 0}, {"send_flag", 1}});
    EXPECT_TRUE(stored);
    return stored ? (*stored)["msg_id"].longLongValue() : 0;
  }
  void reply(int from, const std::string& origin, int unread) {
    ASSERT_TRUE(mass().addConvRecord(Dictionary{{"conv_id", "m1"}, {"emp_id", from}, {"msg_type", 0},
                                                {"msg_body", "ok"}, {"msg_time", "200"}, {"read_flag", unread},
                                                {"msg_flag", 1}, {"send_flag", 1}, {"origin_msg_id", origin},
                                                {"is_set_redstate", 1}, {"send_msg_id", sentId_}}));
  }

  // "id:unread" of each person, in order.
  static std::string listed(const std::vector<std::shared_ptr<store::Emp>>& people) {
    std::string s;
    for (const auto& e : people) s += (s.empty() ? "" : " ") + std::to_string(e->emp_id) + ":" + std::to_string(e->unread);
    return s;
  }
  // "id(sub_dept)=unread" of each department under a parent.
  static std::string depts(const MassReplyStat& stat, const std::string& parent) {
    std::string s;
    for (const auto& d : stat.getTempDeptInfoWithLevel(parent, 1, false)) {
      s += (s.empty() ? "" : " ") + std::to_string(d.dept_id) + "(" + d.subDeptsStr + ")=" + std::to_string(d.totalNum);
    }
    return s;
  }
  // The whole tree, depth first.
  static std::string tree(const MassReplyStat& stat, const std::string& parent = "0") {
    std::string s;
    for (const auto& d : stat.getTempDeptInfoWithLevel(parent, 0, false)) {
      s += "[" + std::to_string(d.dept_id) + "(" + d.subDeptsStr + ")=" + std::to_string(d.totalNum) +
           tree(stat, std::to_string(d.dept_id)) + "]";
    }
    return s;
  }

  std::int64_t sentId_ = 0;
};

TEST_F(MassReplyStatTest, SplitsByRankKeepsHoldersAndLeavesTheUserOut) {
  auto stat = mass().createTempDeptAndEmpByConvID("m1", sentId_);
  ASSERT_TRUE(stat);
  EXPECT_EQ(listed(stat->getEmpsEqAndAboveTreeRank()), "4004:1 4001:0") << "online first, the user not among them";
  EXPECT_EQ(listed(stat->getEmpsEqAndBelowTreeRank()), "4002:2 4004:1 4006:1 7007:0 4003:0");
  EXPECT_EQ(stat->getBelowThreeEmpNum(), 5);
  EXPECT_FALSE(stat->isInTheSameDept());
  EXPECT_EQ(stat->getUnReadNumByConvID(), 4) << "4005 is no recipient; 4003's reply is read";

  // 3 holds 4006 and is 4's ancestor: it keeps its own row ("0") and its
  // place under 2; 4 sits below it; every node is reachable from the top.
  EXPECT_EQ(tree(*stat), "[1(1)=4[2(1)=3[3(0)=3[4(0)=2]]][5(0)=1]][9(0)=0]");
  EXPECT_EQ(depts(*stat, "3"), "4(0)=2");
  EXPECT_EQ(stat->getTempDeptInfoWithLevel("3", 2, true).at(0).dept_level, 2);
  EXPECT_TRUE(stat->getTempDeptInfoWithLevel("3", 2, true).at(0).isChecked);

  struct Case {
    const char* dept;
    std::int32_t unread;
    const char* people;
  } cases[] = {
      {"1", 4, ""}, {"2", 3, ""}, {"3", 3, "4006:1"}, {"4", 2, "4002:2 4003:0"}, {"5", 1, "4004:1"}, {"9", 0, "7007:0"},
      {"77", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stat->getUnReadNumByDeptId(c.dept), c.unread) << c.dept;
    auto people = stat->getTempDeptEmpInfoWithLevel(c.dept, 3, true);
    EXPECT_EQ(listed(people), c.people) << c.dept;
    for (const auto& e : people) {
      EXPECT_EQ(e->emp_dept, std::atoi(c.dept));
      EXPECT_EQ(e->emp_level, 3);
      EXPECT_TRUE(e->isSelected);
    }
  }
  EXPECT_EQ(stat->logoIdOf(4002), "logo4002");
  EXPECT_EQ(q("SELECT count(*) FROM employee"), "10") << "the junk part of a subtree list never ran";
  EXPECT_EQ(mass().getUnReadNumByConvID("m1", sentId_), 4);
}

TEST_F(MassReplyStatTest, OthersOfOneDepartmentAndEmployeeOnlyConversations) {
  // Only 4 as member department: its two others share it.
  ASSERT_EQ(raw->exec("DELETE FROM mass_conv_member"), "");
  mass().addConvMember(platform::Array{member(0, 4)});
  auto stat = mass().createTempDeptAndEmpByConvID("m1", sentId_);
  EXPECT_TRUE(stat->isInTheSameDept());
  EXPECT_EQ(listed(stat->getEmpsEqAndAboveTreeRank()), "");
  EXPECT_EQ(listed(stat->getEmpsEqAndBelowTreeRank()), "4002:2 4003:0");

  // Employees only: their posts anywhere count, no member department.
  ASSERT_EQ(raw->exec("DELETE FROM mass_conv_member"), "");
  mass().addConvMember(platform::Array{member(1, 4004), member(1, 7007)});
  stat = mass().createTempDeptAndEmpByConvID("m1", sentId_);
  EXPECT_EQ(listed(stat->getEmpsEqAndAboveTreeRank()), "4004:1");
  EXPECT_EQ(listed(stat->getEmpsEqAndBelowTreeRank()), "4004:1 7007:0");
  EXPECT_EQ(tree(*stat), "[1(1)=1[5(0)=1]][9(0)=0]");
}

TEST_F(MassReplyStatTest, ResultTreesBuiltMeanwhileDoNotMix) {
  auto& advanced = store::AdvanceQueryDAO::getDataBase();
  auto stat = mass().createTempDeptAndEmpByConvID("m1", sentId_);
  const std::string before = tree(*stat);
  auto search = advanced.newTempTree();
  ASSERT_TRUE(search->createTempDepts("8", "", ""));
  EXPECT_EQ(tree(*stat), before);
  auto second = mass().createTempDeptAndEmpByConvID("m1", sentId_);
  EXPECT_EQ(tree(*second), before);
  second.reset();
  EXPECT_EQ(tree(*stat), before) << "a tree let go takes only its own rows";
  EXPECT_FALSE(search->getTempDeptInfoWithLevel("0", 0, false).empty());

  // Searches rebuilt on another thread while openings fill and read.
  std::atomic<bool> stop{false};
  std::thread searching([&] {
    auto other = advanced.newTempTree();
    while (!stop) other->createTempDepts("0,8", "", "");
  });
  for (int i = 0; i < 20; ++i) {
    auto again = mass().createTempDeptAndEmpByConvID("m1", sentId_);
    EXPECT_EQ(tree(*again), before);
    EXPECT_EQ(listed(again->getTempDeptEmpInfoWithLevel("4", 1, false)), "4002:2 4003:0");
  }
  stop = true;
  searching.join();
}

}  // namespace
}  // namespace broadcast
