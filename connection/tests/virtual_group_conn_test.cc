// Virtual service groups gathered from notices 203 and saved with the last
// notice of a sync.
#include "connection/virtual_group_conn.h"

#include "connection/group_features.h"
#include "connection/tests/conn_peer_env.h"
#include "connection/tests/group_test_support.h"
#include "testpeer/peer_bytes.h"

namespace connection::testing {
namespace {

// 203: changed count, index, main user, id, time, type, members, single
// service count, time-out, real code, prompts, member ids.
HostBody groupNotice(std::uint16_t changed, std::uint16_t index, std::uint32_t mainUser, const std::string& id,
                     std::uint32_t time, const std::vector<std::uint32_t>& members, const std::string& waiting) {
  // Builds the notice as the handler receives it, already decoded, with each field at a fixed
  // offset. The tests through the agent use wireNotice instead.
  HostBody b;
  b.u16(9, changed).u16(11, index).u32(13, mainUser).text(17, id).u32(37, time).u8(41, 2);
  b.ids(42, 814, members);
  // The numbers 4, 9 and 7 return as single_svc_num, timeout_minute and real_code in the rows
  // expected below. The three prompts take 255 bytes each, from 49, 304 and 559, which is why the
  // member ids start at 814.
  b.u16(44, 4).u16(46, 9).u8(48, 7).text(49, waiting).text(304, "bye").text(559, "on call");
  return b;
}

class VirtualGroupConnTest : public GroupTest {
 protected:
  VirtualGroupConn& vg() {
    // One object serves the whole process and is never deleted, so a count or gathered groups left
    // by one test would still be there in the next.
    static VirtualGroupConn* v = new VirtualGroupConn(conn::getConn());
    return *v;
  }
};

TEST_F(VirtualGroupConnTest, ASyncIsSavedWithItsLastNotice) {
  HostBody ack;
  ack.u16(13, 2);
  vg().processVirtualGroupInfoAck(ack);
  EXPECT_EQ(vg().synVirtualGroupCount(), 2);

  vg().processVirtualGroupInfoNotice(groupNotice(2, 1, 500, "vg1", 1700000100, {501, 502}, "Please wait"));
  // Notice 1 of 2 is only gathered. Notice 2 of 2, whose index equals the changed count, makes
  // both groups reach the store.
  EXPECT_EQ(one("SELECT count(*) FROM virtual_groupinfo"), "0");
  vg().processVirtualGroupInfoNotice(groupNotice(2, 2, 600, "vg2", 1700000200, {}, "One moment"));

  EXPECT_EQ(column("SELECT groupid || '|' || main_userid || '|' || member_num || '|' || single_svc_num || '|' || "
                   "timeout_minute || '|' || real_code || '|' || update_time || '|' || update_type || '|' || "
                   "waiting_prompt || '|' || hangup_prompt || '|' || oncall_prompt FROM virtual_groupinfo ORDER BY groupid"),
            (std::vector<std::string>{"vg1|500|2|4|9|7|1700000100|2|Please wait|bye|on call",
                                      "vg2|600|0|4|9|7|1700000200|2|One moment|bye|on call"}));
  // Member rows carry the time of their group's notice. vg2 has no members and so leaves no rows
  // here.
  EXPECT_EQ(column("SELECT groupid || '|' || userid || '|' || update_time FROM virtual_groupmember ORDER BY userid"),
            (std::vector<std::string>{"vg1|501|1700000100", "vg1|502|1700000100"}));
  // The gathered groups are dropped once saved, so the next sync starts empty.
  EXPECT_TRUE(vg().synVirtualGroupArray().empty());

  // A later sync replaces the group's members.
  vg().processVirtualGroupInfoNotice(groupNotice(1, 1, 500, "vg1", 1700000300, {503}, "Please wait"));
  // A notice numbered 1 of 1 is first and last at once and is saved straight away. Members 501 and
  // 502 are gone, not merged with 503.
  EXPECT_EQ(column("SELECT userid FROM virtual_groupmember WHERE groupid='vg1'"), std::vector<std::string>{"503"});
  EXPECT_EQ(store::VirtualGroupDAO::getDatabase().getUpdate_time(), std::optional<std::string>("1700000300"));
}

TEST_F(VirtualGroupConnTest, RequestNeedsAHandle) { EXPECT_FALSE(vg().syncVirtalGroupInfo()); }

// The wire forms the server sends (network order).
testpeer::Bytes wireAck(std::uint16_t groups) {
  testpeer::Out o;
  // One byte and three 32-bit values come first, which puts the group count at offset 13, where
  // the host form above has it too.
  o.u8(0).u32(0).u32(1700000300).u32(1).u16(groups);
  return o.bytes();
}
testpeer::Bytes wireNotice(std::uint16_t changed, std::uint16_t index, std::uint32_t mainUser, const std::string& id,
                           const std::vector<std::uint32_t>& members, const std::string& waiting) {
  testpeer::Out o;
  // Written back to back, the fields fall on the offsets used by groupNotice: 1 + 4 + 4 bytes put
  // the changed count at 9. A field added or resized here would shift everything after it.
  o.u8(0).u32(0).u32(0).u16(changed).u16(index).u32(mainUser).field(id, 20).u32(1700000300).u8(1);
  // The member count must match the ids appended after the prompts.
  o.u16(members.size()).u16(1).u16(3).u8(0).field(waiting, 255).field("", 255).field("", 255);
  for (auto m : members) o.u32(m);
  return o.bytes();
}

class VirtualGroupPeerTest : public ConnPeerTest {};

// 201 out, 202 and two 203 back through the agent: both groups stored.
TEST_F(VirtualGroupPeerTest, ASyncThroughTheAgent) {
  auto& features = installGroupFeatures(c());
  // A single request is answered with three messages, and their order matters: the notice numbered
  // 2 of 2 has to come last.
  im().setHandler(agent::CMD_SYNCVIRTUALGROUP,
                  testpeer::answerWith({{agent::CMD_SYNCVIRTUALGROUPACK, wireAck(2)},
                                        {agent::CMD_VIRTUALGROUPNOTICE, wireNotice(2, 1, 500, "vg1", {501, 502}, "Hello")},
                                        {agent::CMD_VIRTUALGROUPNOTICE, wireNotice(2, 2, 600, "vg2", {}, "Hi")}}));
  loginReady();
  ASSERT_TRUE(features.virtualGroups().sendVirtualGroupReq());
  // vg2 arrives with the last notice, the one that starts the save, so its row marks the end of
  // the sync.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return !store::uVarloDAO::getDatabase().querySql("SELECT 1 FROM virtual_groupinfo WHERE groupid='vg2'").empty(); },
      10));
  EXPECT_EQ(features.virtualGroups().synVirtualGroupCount(), 2);
  auto& dao = store::uVarloDAO::getDatabase();
  EXPECT_EQ(dao.querySql("SELECT userid FROM virtual_groupmember WHERE groupid='vg1'").size(), 2u);
  // 600 is the main user of vg2 and is in no member list, yet counts as a user of a virtual group.
  EXPECT_TRUE(store::VirtualGroupDAO::getDatabase().isVirtualGroupUser(600));
  EXPECT_EQ(im().received(agent::CMD_SYNCVIRTUALGROUP).size(), 1u);
}

}  // namespace
}  // namespace connection::testing
