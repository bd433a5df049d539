// Virtual service groups in the store: saving a sync, the stamp, main
// accounts and the greeting of a main account's chat.
#include "store/virtual_group_store.h"

#include "store/tests/conv_test_support.h"

namespace store::testing {
namespace {

// The stamp goes to the group and to each of its members alike. Without members the group has just
// its main account.
VirtualGroupInfoModel group(const std::string& id, int mainUser, const std::string& stamp, const std::string& prompt,
                            std::vector<int> members = {}) {
  VirtualGroupInfoModel g;
  g.groupid = id;
  g.main_userid = mainUser;
  g.update_time = stamp;
  g.waiting_prompt = prompt;
  for (int m : members) {
    VirtualGroupMemberModel mm;
    mm.groupid = id;
    mm.userid = m;
    mm.update_time = stamp;
    g.virtualMemberArray.push_back(mm);
  }
  return g;
}

class VirtualGroupStoreTest : public ConvStoreTest {
 protected:
  static VirtualGroupDAO& vg() { return VirtualGroupDAO::getDatabase(); }
  // Gives one string per record in insertion order, so one comparison checks both the content and
  // the number of greetings.
  std::vector<std::string> greetings(const std::string& conv) {
    std::vector<std::string> out;
    for (const auto& r : dao().querySql(
             "SELECT msg_time || '|' || msg_body || '|' || msg_flag || '|' || emp_id AS r FROM conv_records "
             "WHERE conv_id=? ORDER BY id",
             {conv})) {
      out.push_back(r["r"].stringValue());
    }
    return out;
  }
};

// As text "999" would sort after "1000", so the newest stamp has to be found by number. The main
// account 500 is recognised, while 601, an ordinary member, is not.
TEST_F(VirtualGroupStoreTest, StampIsTheNewestAsANumberAndMainAccountsAreKnown) {
  EXPECT_EQ(vg().getUpdate_time(), std::nullopt);
  vg().saveSynVirtualGroupInfo({group("a", 500, "999", "wait"), group("b", 600, "1000", "", {601})});
  EXPECT_EQ(vg().getUpdate_time(), std::optional<std::string>("1000"));
  EXPECT_TRUE(vg().isVirtualGroupUser(500));
  EXPECT_FALSE(vg().isVirtualGroupUser(601));
  // A group saved again keeps only its new members.
  vg().saveSynVirtualGroupInfo({group("b", 600, "1001", "", {602, 603})});
  // The inner ORDER BY gives group_concat its rows by userid. The absence of 601 shows that the
  // earlier member rows were removed first.
  EXPECT_EQ(q("SELECT group_concat(userid) FROM (SELECT userid FROM virtual_groupmember WHERE groupid='b' ORDER BY userid)"),
            "602,603");
}

// The main account's id doubles as the conversation id. The first call creates the conversation
// and one record at time 1000; the second moves that record to 2000 instead of adding another, so
// opening the chat repeatedly does not pile up greetings.
TEST_F(VirtualGroupStoreTest, GreetingIsAddedOnceThenMovesForward) {
  vg().saveSynVirtualGroupInfo({group("a", 2002, "100", "Please wait"), group("e", 3003, "100", "")});
  // The greeting takes its time from this clock, which is set by hand to make the expected strings
  // exact.
  conn->now = 1000;
  vg().initGreetingsWithUserId(2002, "Bob desk");
  EXPECT_EQ(greetings("2002"), std::vector<std::string>{"1000|Please wait|1|2002"});
  EXPECT_EQ(q("SELECT conv_type FROM conversation WHERE conv_id='2002'"), "0");

  conn->now = 2000;
  vg().initGreetingsWithUserId(2002, "Bob desk");
  EXPECT_EQ(greetings("2002"), std::vector<std::string>{"2000|Please wait|1|2002"});

  // No prompt, or no group: no greeting.
  vg().initGreetingsWithUserId(3003, "Cy");
  vg().initGreetingsWithUserId(4004, "Nobody");
  EXPECT_TRUE(greetings("3003").empty());
  EXPECT_TRUE(greetings("4004").empty());
}

}  // namespace
}  // namespace store::testing
