// Group answers and notices applied to the store: rows, members, tips and
// posts, from host-order bodies as the agent delivers them.
#include "connection/group_notices.h"

#include "connection/group_features.h"
#include "connection/tests/conn_peer_env.h"
#include "connection/tests/group_test_support.h"
#include "testpeer/peer_bytes.h"
#include "foundation/uvarlo_config.h"

namespace connection::testing {
namespace {

using foundation::CONVERSATION_NOTIFICATION;

// 49: creator, id, name, time, members. 48 has the result in place of the creator.
HostBody creation(std::uint32_t head, const std::string& id, const std::string& name, std::uint32_t time,
                  const std::vector<std::uint32_t>& members) {
  // The id takes 20 bytes from 4 and the name 51 from 24, which puts the time at 75, the count at
  // 79 and the ids from 81. These offsets have to match the ones the notice code reads, since a
  // body carries no field names.
  HostBody b;
  b.u32(0, head).text(4, id).text(24, name).u32(75, time).ids(79, 81, members);
  return b;
}
// 56: result, creator, id, name, time, members.
HostBody info(const std::string& id, const std::string& name, std::uint32_t creator, std::uint32_t time,
              const std::vector<std::uint32_t>& members, std::int32_t result = 0) {
  // The creator takes bytes 4 to 7, so the id and the name start four bytes later than in a
  // creation body. A result other than zero makes this a failed answer; its signed value is
  // written as the same 32 bits.
  HostBody b;
  b.u32(0, static_cast<std::uint32_t>(result)).u32(4, creator).text(8, id).text(28, name).u32(130, time);
  b.ids(134, 136, members);
  return b;
}
// 59: changer, id, operation, time, members (58: result in place of the changer).
HostBody memberChange(std::uint32_t head, const std::string& id, std::uint8_t op, std::uint32_t time,
                      const std::vector<std::uint32_t>& members) {
  // The operation is a single byte right after the 20-byte id, so everything behind it lies at odd
  // offsets: time 25, count 29, ids from 31.
  HostBody b;
  b.u32(0, head).text(4, id).u8(24, op).u32(25, time).ids(29, 31, members);
  return b;
}
// 53: id, kind, value, changer, time.
HostBody change(const std::string& id, std::uint8_t kind, const std::string& value, std::uint32_t changer,
                std::uint32_t time) {
  // Here the id comes first and no result or changer stands before it. The tests use kind 0 for
  // the name and kind 1 for the remark; the value has the 51 bytes from 21 to 71.
  HostBody b;
  b.text(0, id).u8(20, kind).text(21, value).u32(72, changer).u32(76, time);
  return b;
}

class GroupNoticesTest : public GroupTest {
 protected:
  // One object, made at the first call and never deleted, serves every test of this fixture, while
  // the database is opened anew for each. Whatever a test sets on it, such as a receipt taker,
  // stays set for the next test unless it is taken back.
  GroupNotices& notices() {
    static GroupNotices* n = new GroupNotices(conn::getConn());
    return *n;
  }
};

// Creation notices and information answers: who created the group decides
// the tip text and whether the group shows; a placeholder gets its tip
// before its first message; a known group gets none.
TEST_F(GroupNoticesTest, StoringAGroupTable) {
  // The fields down to `earlyMessage` are the input; `title`, `displayFlag` and `tips` are what
  // the store must hold afterwards.
  struct Case {
    const char* what;
    std::string id;
    std::string name;
    std::uint32_t creator;
    std::vector<std::uint32_t> members;
    bool placeholder = false;       // an early message made the row
    const char* earlyMessage = "";  // time of a message stored before
    std::string title;
    std::string displayFlag;
    std::vector<std::string> tips;
  };
  // All notices carry time 5000, so another tip time comes from an early message: one at 4000 puts
  // the tip at 3999, one at 6000 leaves it at 5000. The creator is not listed among the invited:
  // c3 has only the user left and gets no tip, while c1 still has Cy. In c5 the user is missing
  // from the member list, yet the tip says "you".
  const std::vector<Case> cases = {
      {"someone else's group stays hidden", "c1", "Team", 2002, {2002, 1001, 3003}, false, "",
       "Team", "1", {"5000|Bob invited you and Cy to the group"}},
      {"the user's own group shows", "c2", "Mine", 1001, {1001, 2002, 3003}, false, "",
       "Mine", "0", {"5000|You invited Bob,Cy to join the group"}},
      {"only the user besides the creator: no tip", "c3", "Pair", 2002, {2002, 1001}, false, "",
       "Pair", "1", {}},
      {"crew group: no spaces, own name first", "g77", "Flight 7 Crew", 2002, {2002, 1001, 3003}, false, "",
       "Flight7Crew", "1", {"5000|Ada,Cy加入了Flight7Crew机组群"}},
      {"placeholder: tip before the earliest message", "c4", "Later", 2002, {2002, 1001, 3003}, true, "4000",
       "Later", "0", {"3999|Bob invited you and Cy to the group"}},
      {"placeholder with later messages: creation time", "c5", "Late", 2002, {2002, 3003}, true, "6000",
       "Late", "0", {"5000|Bob invited you and Cy to the group"}},
  };
  // The cases run one after the other in the same database, so each needs a group id of its own; a
  // repeated id would be a known group and get no tip.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.placeholder) addPlaceholder(c.id);
    if (*c.earlyMessage) addMessage(c.id, 2002, c.earlyMessage, "early hello");
    // Drops the posts of the case before and of this case's preparation, so that the list compared
    // below belongs to the one notice.
    rec_.clear();
    notices().processCreateGroupNotice(creation(c.creator, c.id, c.name, 5000, c.members));
    EXPECT_EQ(one("SELECT conv_title FROM conversation WHERE conv_id=?", {c.id}), c.title);
    EXPECT_EQ(one("SELECT display_flag FROM conversation WHERE conv_id=?", {c.id}), c.displayFlag);
    EXPECT_EQ(one("SELECT create_emp_id FROM conversation WHERE conv_id=?", {c.id}), std::to_string(c.creator));
    EXPECT_EQ(tips(c.id), c.tips);
    std::vector<std::string> ids;
    for (auto m : c.members) ids.push_back(std::to_string(m));
    // This sorts text, while members() leaves the order to the database. Both agree because all
    // ids here have four digits; an id of another length could break the comparison.
    std::sort(ids.begin(), ids.end());
    std::string joined;
    for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
    EXPECT_EQ(members(c.id), joined);
    // A placeholder is renamed (36); every store posts 35 and ends with 5.
    std::vector<int> expected;
    if (c.placeholder) expected.push_back(foundation::kGroupNameChanged);
    expected.push_back(foundation::kGroupMembersChanged);
    if (!c.tips.empty()) expected.push_back(foundation::kNewMessage);  // the tip, announced
    // The order of posts is checked as well as their number. c4 expects four (name, members, new
    // message, created), c3 only members and created.
    expected.push_back(foundation::kLocalGroupCreated);
    EXPECT_EQ(cmdIds(CONVERSATION_NOTIFICATION), expected);
  }
}

// The message road makes its placeholder on its own thread: here it lands
// between the answer's look-up and its insert (a trigger on that insert).
// The group's information is stored over it, and the group stays shown.
TEST_F(GroupNoticesTest, APlaceholderMadeWhileTheGroupIsStoredTakesItsInformation) {
  // The WHEN clause lets the trigger fire for the store's own insert, which has a creator, and not
  // for the placeholder it inserts itself with creator 0. As a TEMP trigger it lives in this
  // connection only and is gone once TearDown closes the handle.
  dao().querySql(
      "CREATE TEMP TRIGGER placeholder_meanwhile BEFORE INSERT ON conversation "
      "WHEN NEW.conv_id='race1' AND NEW.create_emp_id<>0 BEGIN "
      "INSERT INTO conversation(conv_id,conv_type,conv_title,recv_flag,create_emp_id,create_time) "
      "VALUES('race1',1,'first message',0,0,''); END");
  notices().processGetGroupInfo(info("race1", "Weekly", 2002, 5000, {2002, 1001, 3003}));
  // Joining the columns checks them on one row at once. The flag is 0 although 2002 made the
  // group: the same creator without a placeholder gives 1, as in case c1.
  EXPECT_EQ(one("SELECT conv_title || '|' || create_emp_id || '|' || create_time || '|' || display_flag "
                "FROM conversation WHERE conv_id='race1'"),
            "Weekly|2002|5000|0");
  EXPECT_EQ(tips("race1"), std::vector<std::string>{"5000|Bob invited you and Cy to the group"});
  EXPECT_EQ(members("race1"), "1001,2002,3003");
}

TEST_F(GroupNoticesTest, InformationForAKnownGroupReplacesMembersWithoutTip) {
  notices().processGetGroupInfo(info("k1", "Known", 2002, 5000, {2002, 1001, 3003}));
  ASSERT_EQ(tips("k1").size(), 1u);
  // The second answer leaves out 3003 and brings a new title. The member list is replaced, not
  // merged, so Cy must be gone, and the tip count must stay at one.
  notices().processGetGroupInfo(info("k1", "Known again", 2002, 5000, {2002, 1001}));
  EXPECT_EQ(tips("k1").size(), 1u);
  EXPECT_EQ(members("k1"), "1001,2002");
  EXPECT_EQ(one("SELECT conv_title FROM conversation WHERE conv_id='k1'"), "Known again");
  // A failed answer stores nothing.
  notices().processGetGroupInfo(info("k2", "Nope", 2002, 5000, {2002, 1001}, 5));
  EXPECT_EQ(one("SELECT count(*) FROM conversation WHERE conv_id='k2'"), "0");
}

TEST_F(GroupNoticesTest, InformationHandsHeldReceiptsOfTheGroupOver) {
  std::vector<std::string> asked;
  // The empty array means that no receipts were held; the test only checks that the taker is asked
  // once, with the id of the stored group.
  notices().setReceiptTaker([&](const std::string& id) {
    asked.push_back(id);
    return platform::Array{};
  });
  notices().processGetGroupInfo(info("r1", "Receipts", 2002, 5000, {2002, 1001}));
  // The taker refers to the local `asked`, and the notices object outlives this test. Left in
  // place, it would write to a dead vector at the next stored group.
  notices().setReceiptTaker(nullptr);
  EXPECT_EQ(asked, std::vector<std::string>{"r1"});
}

TEST_F(GroupNoticesTest, RenameNoticeTipsOnlyANewName) {
  notices().processCreateGroupNotice(creation(2002, "n1", "Old", 5000, {2002, 1001}));
  // Creating the group has posted events too; they must not count as events of the rename.
  rec_.clear();
  notices().processModifyGroupNotice(change("n1", 0, "New", 2002, 6000));
  EXPECT_EQ(one("SELECT conv_title FROM conversation WHERE conv_id='n1'"), "New");
  EXPECT_EQ(tips("n1"), (std::vector<std::string>{"6000|Bob renamed the group to New"}));
  // A rename moves create_time from 5000 to 6000. The remark further down, sent with time 7000,
  // must leave it there.
  EXPECT_EQ(one("SELECT create_time FROM conversation WHERE conv_id='n1'"), "6000");
  EXPECT_EQ(cmdIds(CONVERSATION_NOTIFICATION), (std::vector<int>{foundation::kGroupNameChanged, foundation::kNewMessage}));

  // A remark is stored quietly: no rename event, no tip, the list order kept.
  rec_.clear();
  notices().processModifyGroupNotice(change("n1", 1, "a remark", 1001, 7000));
  EXPECT_EQ(one("SELECT conv_remark FROM conversation WHERE conv_id='n1'"), "a remark");
  EXPECT_EQ(one("SELECT conv_title FROM conversation WHERE conv_id='n1'"), "New");
  EXPECT_EQ(tips("n1").size(), 1u);
  EXPECT_EQ(one("SELECT create_time FROM conversation WHERE conv_id='n1'"), "6000");
  EXPECT_EQ(cmdIds(CONVERSATION_NOTIFICATION), std::vector<int>{});

  // Unknown groups are ignored.
  notices().processModifyGroupNotice(change("nope", 0, "X", 2002, 8000));
  EXPECT_EQ(one("SELECT count(*) FROM conversation WHERE conv_id='nope'"), "0");
}

TEST_F(GroupNoticesTest, MemberNoticesAddRemoveAndTip) {
  // The group starts without the user, so that the next notice can add 1001 alone. This creation
  // writes the first of the three tips counted below.
  notices().processCreateGroupNotice(creation(2002, "m1", "Members", 5000, {2002, 3003}));
  // Only the user added: "you" plus "," is enough for a tip.
  notices().processModifyGroupMemberNotice(memberChange(2002, "m1", kGroupMemberAdd, 6000, {1001}));
  EXPECT_EQ(members("m1"), "1001,2002,3003");
  notices().processModifyGroupMemberNotice(memberChange(1001, "m1", kGroupMemberRemove, 6100, {3003}));
  EXPECT_EQ(members("m1"), "1001,2002");
  const auto t = tips("m1");
  // Stops the test here when a tip is missing, because the next lines index the vector without a
  // check.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1], "6000|Bob invited you to join the group");
  EXPECT_EQ(t[2], "6100|You removed Cy from the group");
  // Both member changes move the time on, so it ends at that of the later one, 6100.
  EXPECT_EQ(one("SELECT create_time FROM conversation WHERE conv_id='m1'"), "6100");

  // Removed with guide pages on: cmdId 37, no tip, no member event.
  foundation::uVarloConfig::getConfig().setSupportGuidePages(true);
  rec_.clear();
  notices().processModifyGroupMemberNotice(memberChange(2002, "m1", kGroupMemberRemove, 6200, {1001}));
  // The configuration is one object for the whole process, so the switch goes back before the
  // first check; later tests then run without guide pages whatever the checks say.
  foundation::uVarloConfig::getConfig().setSupportGuidePages(false);
  EXPECT_EQ(tips("m1").size(), 3u);
  EXPECT_EQ(cmdIds(CONVERSATION_NOTIFICATION), std::vector<int>{foundation::kRemovedFromGroup});
  // Only the tip and the member event are left out; the user's row is still taken off the list.
  EXPECT_EQ(members("m1"), "2002");

  // Unknown group: nothing.
  notices().processModifyGroupMemberNotice(memberChange(2002, "zz", kGroupMemberAdd, 6000, {1001}));
  EXPECT_EQ(members("zz"), "");
}

TEST_F(GroupNoticesTest, QuitNoticeRemovesTheMemberWithTip) {
  notices().processCreateGroupNotice(creation(2002, "q1", "Quit", 5000, {2002, 1001, 3003}));
  HostBody quit;
  // A quit body has the leaving member at 0, the time at 4 and the id from 8.
  quit.u32(0, 3003).u32(4, 7000).text(8, "q1");
  notices().processQuitGroupNotice(quit);
  EXPECT_EQ(members("q1"), "1001,2002");
  EXPECT_EQ(tips("q1").back(), "7000|Cy left the group");
  HostBody unknown;
  unknown.u32(0, 3003).u32(4, 7000).text(8, "q9");
  notices().processQuitGroupNotice(unknown);
  EXPECT_EQ(tips("q9").size(), 0u);
}

TEST_F(GroupNoticesTest, AnswersPostTheirOutcome) {
  addPlaceholder("a1", "Mine");
  // In an answer the first word is the result: 0 for a1 succeeds, 9 for a2 is refused.
  notices().processCreateGroup(creation(0, "a1", "Mine", 5500, {1001, 2002}));
  notices().processCreateGroup(creation(9, "a2", "Refused", 5500, {1001}));
  EXPECT_EQ(cmdIds(CONVERSATION_NOTIFICATION),
            (std::vector<int>{foundation::kGroupCreateSucceeded, foundation::kGroupCreateFailed}));
  const auto posted = rec_.named(CONVERSATION_NOTIFICATION);
  auto ok = posted[0].object.object<foundation::uVarloNotification>();
  // Ends the test before the pointers are followed when the post carries no notification object or
  // no info.
  ASSERT_TRUE(ok && ok->info());
  EXPECT_EQ((*ok->info())[foundation::kGroupCreateTimeKey].longLongValue(), 5500);
  EXPECT_TRUE(dao().isGroupCreate("a1"));
  EXPECT_EQ(one("SELECT create_time FROM conversation WHERE conv_id='a1'"), "5500");

  HostBody renamed;
  // The result at 0 is never written and stays zero from the body's zero fill, which means
  // success. The refused answer below differs by its result 1.
  renamed.text(4, "a1").text(25, "Renamed").u32(76, 5600);
  HostBody refused;
  refused.u32(0, 1).text(4, "a1").text(25, "Nope").u32(76, 5700);
  notices().processModifyGroup(renamed);
  notices().processModifyGroup(refused);
  EXPECT_EQ(cmdIds(foundation::MODIFYGROUPNAME_NOTIFICATION),
            (std::vector<int>{kGroupRenameSucceeded, kGroupRenameFailed}));
  // A single tip shows that neither the creation answer for a1 nor the refused rename wrote one.
  EXPECT_EQ(tips("a1"), (std::vector<std::string>{"5600|You renamed the group to Renamed"}));

  notices().processModifyGroupMember(memberChange(0, "a1", kGroupMemberAdd, 0, {3003}));
  notices().processModifyGroupMember(memberChange(4, "a1", kGroupMemberAdd, 0, {3003}));
  EXPECT_EQ(cmdIds(foundation::MODIFYMEBER_NOTIFICATION),
            (std::vector<int>{kGroupMembersChangeSucceeded, kGroupMembersChangeFailed}));
  EXPECT_EQ(members("a1"), "");  // the answer leaves the rows to the notice

  HostBody quitOk;
  // This answer has a result of two bytes, so the id starts at 2 and not at 4.
  quitOk.text(2, "a1");
  HostBody quitRefused;
  quitRefused.u16(0, 0xFFFF).text(2, "a1");
  notices().processQuitGroup(quitOk);
  notices().processQuitGroup(quitRefused);
  EXPECT_EQ(cmdIds(foundation::QUIT_GROUP_NOTIFICATION), (std::vector<int>{kQuitGroupSucceeded, kQuitGroupFailed}));
}

class GroupNoticesPeerTest : public ConnPeerTest {};

// A creation notice from the server takes the road through the agent and
// the dispatcher to the store.
TEST_F(GroupNoticesPeerTest, CreationNoticeThroughTheAgent) {
  installGroupFeatures(c());
  loginReady();
  testpeer::Out body;
  // Padding the id to 20 and the name to 51 bytes gives the layout of creation(): 4 + 20 + 51 + 4
  // + 2 = 81 bytes before the first id.
  body.u32(1002).field("wire1", 20).field("Wire group", 51).u32(1700000500).u16(3).u32(1002).u32(1001).u32(1003);
  im().sendPacketTo(1001, agent::CMD_CREATEGROUPNOTICE, body.bytes());
  auto& dao = store::uVarloDAO::getDatabase();
  // Storing happens some time after the send, so the test waits until all three members are there
  // before it looks at the title and the tip.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return dao.querySql("SELECT 1 FROM conv_emp WHERE conv_id='wire1' AND is_valid=0").size() == 3; }, 10));
  EXPECT_EQ(dao.getConvTitleByConvId("wire1"), "Wire group");
  EXPECT_EQ(dao.querySql("SELECT 1 FROM conv_records WHERE conv_id='wire1' AND msg_type=8").size(), 1u);
}

}  // namespace
}  // namespace connection::testing
