// The special and white lists from the server (131, 132): rules stored and
// applied, and the two-part stamp.
#include <gtest/gtest.h>

#include "agent/commands.h"
#include "connection/orgsync_blacklist.h"
#include "connection/tests/orgsync_test_support.h"
#include "testpeer/peer_bytes.h"

namespace connection::testing {
namespace {

struct Special {
  std::uint32_t id;
  std::uint8_t updateType, userType, hide;
};
struct White {
  std::uint32_t id, whiteId, time;
  std::uint8_t updateType, userType;
};

// The lists as they travel: 131 with a result first, 132 with a u64 first.
testpeer::Bytes lists(bool notice, std::uint32_t stamp, const std::vector<Special>& specials,
                      const std::vector<White>& whites) {
  testpeer::Out out;
  if (notice) {
    out.u64(0);
  } else {
    out.u32(0);
  }
  out.u32(stamp).u16(specials.size()).u16(whites.size());
  for (const auto& s : specials) out.u32(s.id).u8(s.updateType).u8(s.userType).u8(s.hide);
  for (const auto& w : whites) out.u32(w.id).u32(w.whiteId).u32(w.time).u8(w.updateType).u8(w.userType);
  out.u8(0);
  return out.bytes();
}

TEST(BlacklistStamp, WhitePart) {
  EXPECT_EQ(getWhiteTime("12|34"), std::optional<std::uint32_t>(34));
  EXPECT_EQ(getWhiteTime("12"), std::nullopt);
  EXPECT_EQ(getWhiteTime(""), std::nullopt);
  EXPECT_EQ(blacklistStamp(7, 9), "7|9");
}

class OrgSyncBlacklistTest : public OrgSyncPeerTest {
 protected:
  void send(std::uint16_t command, testpeer::Bytes body, const std::string& expectedStamp) {
    im().sendPacketTo(1001, command, std::move(body));
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return stamp("black_list_updatetime") == expectedStamp; }, 10))
        << stamp("black_list_updatetime");
  }
  // The white part the login answer gave (newer than the entries' times).
  std::string white() const { return serverStamp(16); }
  std::string permissionOf(int emp, int dept) {
    return one("SELECT permission FROM emp_dept WHERE emp_id=" + std::to_string(emp) +
               " AND dept_id=" + std::to_string(dept));
  }
};

TEST_F(OrgSyncBlacklistTest, ListsAndNoticesApplyRulesAndKeepTheStamp) {
  constexpr std::uint32_t kNewWhite = 1800000000;  // newer than the login answer's white stamp
  loginAndSync();
  // Carol (1003, Finance) hidden but the user is exempt; dave (1004) hidden;
  // Finance (3) may not be messaged.
  send(agent::CMD_GETSPECIALLISTACK,
       lists(false, 777, {{1003, 1, 0, 1}, {1004, 1, 0, 3}, {3, 1, 1, 8}}, {{1003, 1001, kNewWhite, 1, 0}}),
       "777|" + std::to_string(kNewWhite));
  EXPECT_EQ(one("SELECT isblack FROM black_list WHERE user_id=1003"), "0");
  EXPECT_EQ(permissionOf(1003, 3), "0");  // his own rule wins, and it does not apply to the user
  EXPECT_EQ(permissionOf(1004, 1), "1");
  EXPECT_EQ(one("SELECT hide_type FROM black_list WHERE user_id=1004"), "1");
  EXPECT_EQ(permissionOf(1002, 3), "8");
  EXPECT_EQ(permissionOf(1002, 2), "0");
  EXPECT_EQ(one("SELECT emp_count FROM department WHERE dept_id=1"), "4");  // dave no longer counted

  // A notice without white entries, or with older ones, keeps the white
  // part; removing the
  // user's exemption makes carol's rule apply.
  send(agent::CMD_MODISPECIALLISTNOTICE, lists(true, 778, {{3, 3, 1, 8}}, {}), "778|" + std::to_string(kNewWhite));
  EXPECT_EQ(permissionOf(1002, 3), "0");
  send(agent::CMD_MODISPECIALLISTNOTICE, lists(true, 779, {}, {{1003, 1001, 400, 3, 0}}), "779|" + std::to_string(kNewWhite));
  EXPECT_EQ(one("SELECT isblack FROM black_list WHERE user_id=1003"), "1");
  EXPECT_EQ(permissionOf(1003, 3), "1");
  EXPECT_EQ(one("SELECT emp_count FROM department WHERE dept_id=1"), "3");
}

TEST_F(OrgSyncBlacklistTest, ARefusedListChangesNothing) {
  loginAndSync();
  testpeer::Bytes body = lists(false, 900, {{1004, 1, 0, 1}}, {});
  body[3] = 1;  // result 1
  im().sendPacketTo(1001, agent::CMD_GETSPECIALLISTACK, body);
  send(agent::CMD_MODISPECIALLISTNOTICE, lists(true, 901, {}, {}), "901|" + white());
  EXPECT_EQ(one("SELECT count(*) FROM black_list"), "0");
}

}  // namespace
}  // namespace connection::testing
