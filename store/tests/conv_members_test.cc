/*
 * These tests drive the store's member table: who joins, who leaves, the orders in which members
 * are listed, and how groups and logos are found from them. People are written straight into the
 * employee and department tables over the fixture's raw connection, while memberships go in
 * through dao(), so a test can set up states the store itself would not write. Results come back
 * either as Emp lists, which idsOf() reduces to ordered ids, or as single values read by SQL
 * through q(). Two tests install an outside service, the logo services and the conversation member
 * source, and take it out again as their last step.
 */
#include <set>

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/logo_services.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::cmds;
using testing::ConvStoreTest;

class ConvMembersTest : public ConvStoreTest {
 protected:
  // A person with a department link (the member set needs one).
  void person(int id, const std::string& code, int status = 2, int login = 1, int sort = 0, int dept = 10) {
    // The logo name is "L" plus the id, so person 31 has logo "L31", the text the logo test
    // expects in its downloads. A failing ASSERT in this helper ends only the helper; the calling
    // test goes on.
    ASSERT_EQ(raw->exec("INSERT OR REPLACE INTO employee(emp_id,emp_name,emp_code,emp_status,emp_login_type,emp_logo,"
                        "emp_sex) VALUES(" +
                        std::to_string(id) + ",'n" + code + "','" + code + "'," + std::to_string(status) + "," +
                        std::to_string(login) + ",'L" + std::to_string(id) + "',1)"),
              "");
    // The department link carries the sort value, and the tests expect higher values first.
    // Passing dept 0 still writes a link, but one that does not bring the person into the member
    // set.
    ASSERT_EQ(raw->exec("INSERT INTO emp_dept(emp_id,dept_id,emp_sort) VALUES(" + std::to_string(id) + "," +
                        std::to_string(dept) + "," + std::to_string(sort) + ")"),
              "");
  }
  // Adding and removing take the same row shape, so one builder serves both addConvEmp and
  // deleteConvEmp.
  static platform::Array members(const std::string& conv, std::initializer_list<int> ids) {
    platform::Array out;
    for (int id : ids) out.push_back(Dictionary{{"conv_id", conv}, {"emp_id", id}});
    return out;
  }
  // The order is kept, so comparing the result checks the sorting as well as the membership.
  static std::vector<int> idsOf(const std::vector<std::shared_ptr<Emp>>& emps) {
    std::vector<int> out;
    for (const auto& e : emps) out.push_back(e->emp_id);
    return out;
  }
};

TEST_F(ConvMembersTest, AddReportsNewAndReadmittedMembersOnly) {
  dao().addConvEmp(members("g", {1001, 2002}));
  dao().deleteGroupMember("g", 2002);
  // 1001 is still a member and is not reported. 2002 was removed and comes back, and 3003 is new,
  // so these two make up the result.
  Dictionary added = dao().addConvEmp(members("g", {1001, 2002, 3003}));
  EXPECT_EQ(added, (Dictionary{{"2002", "1"}, {"3003", "1"}}));
  // In is_valid, 0 marks a current member and 1 a removed one. 2002 is back at 0 in a single row,
  // so readmission revives the old row instead of adding a second.
  EXPECT_EQ(q("SELECT group_concat(emp_id||':'||is_valid) FROM (SELECT * FROM conv_emp WHERE conv_id='g' ORDER BY "
              "emp_id)"),
            "1001:0,2002:0,3003:0");
  EXPECT_TRUE(dao().addConvEmp(members("g", {1001})).empty());
}

// Removal only flips is_valid. The existence checks must therefore look at that flag, not at
// whether a row is there.
TEST_F(ConvMembersTest, RemovedMembersKeepTheirRows) {
  dao().addConvEmp(members("g", {1001, 2002, 3003}));
  dao().deleteConvEmp(members("g", {2002}));
  EXPECT_FALSE(dao().isExistInConvWithEmpId(2002, "g"));
  // Still true, because 1001 and 3003 remain valid after 2002 is removed.
  EXPECT_TRUE(dao().userExistInConvEmp("g"));
  dao().deleteConvEmpBy("g");
  EXPECT_FALSE(dao().userExistInConvEmp("g"));
  // All three rows are still stored, now marked removed.
  EXPECT_EQ(q("SELECT count(*) FROM conv_emp WHERE conv_id='g' AND is_valid=1"), "3");
}

TEST_F(ConvMembersTest, MemberIdsAreNumericallyOrderedAndExact) {
  // 900 tells the two orders apart: as numbers it comes before 1001, as text "1001" would come
  // before "900".
  ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name) VALUES(900,'Nine')"), "");
  EXPECT_EQ(dao().getConvEmpBy("g"), "");
  dao().addConvEmp(members("g", {1001, 900, 7777 /* no employee row */}));
  dao().addConvEmp(members("g1", {2002}));  // a conversation whose id begins the same
  // 7777 drops out for want of an employee row, and 2002 belongs to "g1" only, so a prefix match
  // on the conversation id would show up here.
  EXPECT_EQ(dao().getConvEmpBy("g"), "900,1001");
}

TEST_F(ConvMembersTest, MemberListComesInPresenceBlocksWithItsMarks) {
  person(11, "k", 2, 1, 5);  // offline
  person(12, "b", 0, 1, 5);  // phone
  person(13, "c", 1, 1, 5);  // away
  person(14, "a", 0, 3, 1);  // PC, lower sort
  person(15, "d", 0, 3, 9);  // PC, highest sort
  person(16, "e", 0, 3, 9, 0);  // only a department link of 0: not in the set
  dao().addConvEmp(members("g", {11, 12, 13, 14, 15, 16, 3003 /* no link */}));
  dao().setAdminFlagOfConv("g", 12, 1);
  dao().setRcvMsgFlagOfConv("g", 13, 1);
  auto list = dao().getAllConvEmpBy("g");
  // The presence block outranks the sort value: 14, on a PC with sort 1, still precedes 13, who is
  // away with sort 5. Within the PC block the higher sort wins, so 15 (9) comes before 14 (1).
  EXPECT_EQ(idsOf(list), (std::vector<int>{15, 14, 13, 12, 11}));
  // Position 3 holds person 12 and position 2 holds person 13, the two marked above; the marks
  // must land on the right person after sorting.
  EXPECT_TRUE(list[3]->isAdmin);
  EXPECT_TRUE(list[2]->isNotRcvMsg);
  EXPECT_FALSE(list[0]->isAdmin || list[0]->isNotRcvMsg);
  // The count applies the same filter as the list: seven were added, and 16 and 3003 are left out
  // of both.
  EXPECT_EQ(dao().getAllConvEmpNumByConvId("g"), 5);
  EXPECT_EQ(dao().getAdminFlagOfConv("g", 12), 1);
  // An unknown conversation reads as not admin.
  EXPECT_EQ(dao().getAdminFlagOfConv("none", 12), 0);
}

TEST_F(ConvMembersTest, MentionPickerStartsWithAllMembersThenPresentThenAbsentByCode) {
  // The entry for all members is made up by the store, not read from a row, so even a conversation
  // without members yields it.
  auto empty = dao().getChooseTipEmp("g");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0]->emp_id, -1);
  EXPECT_EQ(empty[0]->storedEmpName(), "全体成员");
  EXPECT_EQ(empty[0]->empNameEng, "ALL");
  EXPECT_TRUE(empty[0]->isRobot());

  person(21, "z", 0);
  person(22, "y", 2);
  person(23, "x", 3);
  person(24, "w", 1);
  person(25, "v", 4);  // no known presence: left out
  // The user gets a present status, so that his absence from the expected list is not due to his
  // status.
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_status=0 WHERE emp_id=1001"), "");
  dao().addConvEmp(members("g", {1001, 21, 22, 23, 24, 25}));
  // Statuses 0 and 1 form one block ordered by code, w (24) before z (21). Statuses 2 and 3 form
  // the next, x (23) before y (22). The status value itself does not order people within a block.
  EXPECT_EQ(idsOf(dao().getChooseTipEmp("g")), (std::vector<int>{-1, 24, 21, 23, 22}));
}

TEST_F(ConvMembersTest, FindsOnlyTheUsersGroupWithExactlyTheseMembers) {
  // Only the id is set on each Emp, so the search has nothing else to match by.
  auto emps = [](std::initializer_list<int> ids) {
    std::vector<std::shared_ptr<Emp>> out;
    for (int id : ids) {
      out.push_back(std::make_shared<Emp>());
      out.back()->setEmpId(id);
    }
    return out;
  };
  addConv("mine", kConvGroup);
  dao().addConvEmp(members("mine", {1001, 2002, 3003}));
  // Created by 2002. Its members match the first search below exactly, so only the creator can
  // rule it out.
  dao().addConversation({Dictionary{{"conv_id", "theirs"}, {"conv_type", kConvGroup}, {"create_emp_id", 2002}}});
  dao().addConvEmp(members("theirs", {1001, 2002}));
  // Sets the flag to 1 so that the search's reset of it to 0 can be seen below.
  dao().updateDisplayFlag("mine", 1);

  EXPECT_EQ(dao().searchConvsationByConvEmps({}), nullptr);
  EXPECT_EQ(dao().searchConvsationByConvEmps(emps({2002, 1001})), nullptr);  // only in a group of another
  EXPECT_EQ(dao().searchConvsationByConvEmps(emps({3003, 1001})), nullptr);  // one fewer
  // 4004 gets an employee row, so the search fails because of the extra member and not because the
  // person is unknown.
  ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name) VALUES(4004,'Di')"), "");
  EXPECT_EQ(dao().searchConvsationByConvEmps(emps({3003, 1001, 2002, 4004})), nullptr);  // one more

  // Started only now, so that the set-up's own notifications are not recorded.
  platform::NotificationRecorder rec;
  // The ids are given in another order than they were added; the match is on the set.
  auto found = dao().searchConvsationByConvEmps(emps({3003, 1001, 2002}));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->conv_id, "mine");
  EXPECT_EQ(q("SELECT display_flag FROM conversation WHERE conv_id='mine'"), "0");
  auto posted = cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back().first, kNewConvFoundGroup);
  EXPECT_EQ(posted.back().second["conv_id"].stringValue(), "mine");
}

// Serves a logo for the ids in `local` and null for others, and logs each download as id/logo,
// with "/save" added when saving is asked for.
class FakeLogos final : public LogoServices {
 public:
  std::shared_ptr<platform::ui::Image> getEmpLogoWithoutDownload(const Emp& e) override {
    return local.count(e.emp_id) ? image : nullptr;
  }
  std::shared_ptr<platform::ui::Image> getDefaultLogo(const Emp&) override { return fallback; }
  void downloadUserLogo(const std::string& id, const std::string& logo, bool save) override {
    downloads.push_back(id + "/" + logo + (save ? "/save" : ""));
  }
  std::set<int> local;
  // Stand-ins: the list only hands them on.
  std::shared_ptr<platform::ui::Image> image{std::shared_ptr<platform::ui::Image>(), reinterpret_cast<platform::ui::Image*>(this)};
  // Both images use the shared_ptr constructor that takes an empty owner: the pointer is not null,
  // yet nothing is owned or deleted. They hold different addresses, so a test can tell them apart,
  // but they must never be dereferenced.
  std::shared_ptr<platform::ui::Image> fallback{std::shared_ptr<platform::ui::Image>(), reinterpret_cast<platform::ui::Image*>(&local)};
  std::vector<std::string> downloads;
};

TEST_F(ConvMembersTest, LogoGridPrefersLocalLogosThenDefaultsWithDownloads) {
  auto logos = std::make_shared<FakeLogos>();
  setLogoServices(logos);
  // The sort falls as the id rises, 69 for 31 down to 64 for 36, so the member list comes in id
  // order.
  for (int id = 31; id <= 36; ++id) person(id, "c" + std::to_string(id), 2, 1, 100 - id);
  dao().addConvEmp(members("six", {31, 32, 33, 34, 35, 36}));
  logos->local = {31, 32, 33, 34, 35, 36};
  auto six = dao().getGroupLogoEmpArrayBy("six");
  // The grid stops at four although six logos are at hand.
  EXPECT_EQ(idsOf(six), (std::vector<int>{31, 32, 33, 34}));
  EXPECT_TRUE(six[0]->isUserLogo);
  EXPECT_EQ(six[0]->logoImage, logos->image);
  EXPECT_TRUE(logos->downloads.empty());

  dao().addConvEmp(members("five", {31, 32, 33, 34, 35}));
  logos->local = {33, 35};
  auto five = dao().getGroupLogoEmpArrayBy("five");
  // The two local logos move to the front, then 31 and 32 fill the remaining places in member
  // order.
  EXPECT_EQ(idsOf(five), (std::vector<int>{33, 35, 31, 32}));
  EXPECT_FALSE(five[2]->isUserLogo);
  EXPECT_EQ(five[2]->logoImage, logos->fallback);
  // 34 is never asked for, since the grid was full before its turn. The missing "/save" shows that
  // saving was not requested.
  EXPECT_EQ(logos->downloads, (std::vector<std::string>{"31/L31", "32/L32"}));
  setLogoServices(nullptr);
}

TEST_F(ConvMembersTest, LogoCandidatesFromRecentConversationsCommonGroupsAndContacts) {
  // With no candidates the answer is an empty optional, not an empty dictionary.
  EXPECT_EQ(dao().selectContactNeedDownLoadLogo(), std::nullopt);
  // Eleven single chats: only the ten newest count.
  for (int i = 0; i < 11; ++i) {
    // Ids 500 to 510 get times 1000 to 1010, so 500 is the oldest and the one that falls outside
    // the ten.
    const std::string id = std::to_string(500 + i);
    addConv(id, kConvSingle);
    ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time='" + std::to_string(1000 + i) + "' WHERE conv_id='" +
                        id + "'"),
              "");
  }
  addConv("grp", kConvGroup);  // older than every single chat: not among the ten
  dao().addConvEmp(members("grp", {2002}));
  addConv("common", kConvGroup);
  dao().addConvEmp(members("common", {3003}));
  ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time='1' WHERE conv_id IN ('grp','common')"), "");
  // The '-2' row names a conversation, whose member 3003 becomes a candidate; the '-1' row names
  // the person 777 directly.
  ASSERT_EQ(raw->exec("INSERT INTO vir_group_emps(virgroup_id,virgroup_emp_id) VALUES('-2','common'),('-1','777')"),
            "");
  auto found = dao().selectContactNeedDownLoadLogo();
  ASSERT_TRUE(found);
  EXPECT_FALSE(found->contains("500"));
  // 2002 is only in "grp", which is neither among the ten newest nor listed as a common group.
  EXPECT_FALSE(found->contains("2002"));
  for (const char* id : {"501", "510", "3003", "777"}) EXPECT_EQ((*found)[id].stringValue(), "Y") << id;
}

TEST_F(ConvMembersTest, InstalledSourceAnswersRecordsFromTheStore) {
  installConvMemberSource();
  person(21, "a", 0, 3, 9);
  person(22, "b", 2, 1, 5);
  dao().addConvEmp(members("grp", {21, 22}));
  // Built by hand with no members of its own, so what it returns has come through the installed
  // source.
  Conversation group;
  group.conv_id = "grp";
  group.conv_type = kConvTypeGroup;
  EXPECT_EQ(idsOf(group.getConvEmps().value()), (std::vector<int>{21, 22}));
  group.getGroupLogoEmpArray();
  EXPECT_EQ(idsOf(group.groupLogoEmpArray), (std::vector<int>{21, 22}));
  // A single chat is its partner alone, whatever the member table holds.
  Conversation single;
  single.conv_id = "22";
  single.conv_type = kConvTypeSingle;
  single.emp = dao().getEmpInfo("22");
  ASSERT_TRUE(single.emp);
  EXPECT_EQ(idsOf(single.getConvEmps().value()), (std::vector<int>{22}));
  // Removes the source, so that records made by later tests do not ask this test's store.
  Conversation::setMemberSource(nullptr);
}

TEST_F(ConvMembersTest, ChatEmpsAreTheSendersOfReceivedRecords) {
  addConv("2002", kConvSingle);
  dao().addConvRecord({msg("2002", 2002, "1", "100")});
  dao().addConvRecord({msg("2002", 1001, "2", "101")});
  // The record sent by 1001, the user, adds no entry; only the received one names its sender.
  EXPECT_EQ(dao().getAllChatEmps(), (Dictionary{{"2002", "1"}}));
}

}  // namespace
}  // namespace store
