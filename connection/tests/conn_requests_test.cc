// The request methods of conn against the peer: what goes out, what the
// offline check refuses, and which requests arm the timer.
#include <gtest/gtest.h>

#include <functional>

#include "agent/commands.h"
#include "connection/tests/conn_peer_env.h"
#include "store/emp.h"

namespace connection::testing {
namespace {

// The requests need a ready session, so every test logs in first and then compares what conn's
// methods return with what the peer received.
class ConnRequestsTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    loginReady();
  }
};

std::vector<std::shared_ptr<store::Emp>> people(std::initializer_list<std::int32_t> ids) {
  std::vector<std::shared_ptr<store::Emp>> out;
  for (auto id : ids) {
    out.push_back(std::make_shared<store::Emp>());
    out.back()->setEmpId(id);
  }
  return out;
}

// One row per request method: the call, the command the peer should see, whether the call is
// refused while offline, and the conn flag that is up while its answer is awaited.
struct RequestCase {
  const char* what;
  std::function<bool(conn&)> send;
  std::uint16_t command;
  bool offlineChecked;
  std::atomic<bool> conn::*flag;  // nullptr: none
};

TEST_F(ConnRequestsTest, RequestsGoOutAndOfflineOnesAreRefused) {
  const RequestCase cases[] = {
      {"company", [](conn& k) { return k.getCompInfo(); }, agent::CMD_GETCOMPINFO, false, nullptr},
      {"user info auto", [](conn& k) { return k.getUserInfoAuto(1002); }, agent::CMD_GETEMPLOYEEINFO, true, nullptr},
      {"user info", [](conn& k) { return k.getUserInfo(1002); }, agent::CMD_GETEMPLOYEEINFO, true,
       &conn::isGetUserInfoCmd},
      {"group info", [](conn& k) { return k.getGroupInfo("g-team-0001"); }, agent::CMD_GETGROUPINFO, false, nullptr},
      {"rename", [](conn& k) { return k.modifyGroupInfo("g-team-0001", "Team 2", 0); }, agent::CMD_MODIGROUP, true,
       nullptr},
      {"members", [](conn& k) { return k.modifyGroupMember("g-team-0001", people({1003}), 1); },
       agent::CMD_MODIMEMBER, true, nullptr},
      {"receive flag", [](conn& k) { return k.setRcvFlagOfConv("g-team-0001", 1); }, agent::CMD_SETRCVMSGFLAG, false,
       nullptr},
      {"unread", [](conn& k) { return k.putUnreadMsgCountToServer(); }, agent::CMD_SETUNREADMSGNUM, false, nullptr},
      {"profile", [](conn& k) { return k.modifyUserInfo(8, "a signature"); }, agent::CMD_MODIINFO, true, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Counts are relative because rows can share a command: both user info rows send the same one.
    // Taken ahead of the refused attempt, so a request that went out in spite of the refusal would
    // count too.
    const std::size_t before = im().received(k.command).size();
    if (k.offlineChecked) {
      c().userStatus = 2;
      EXPECT_FALSE(k.send(c()));
      // The status has to go back to 0 before the real send, or the next call would be refused as
      // well.
      c().userStatus = 0;
    }
    ASSERT_TRUE(k.send(c()));
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().received(k.command).size() == before + 1; }, 5));
    if (k.flag) {
      EXPECT_TRUE((c().*k.flag).load());
      // The session is shared by all rows, so the timer and the flag are cleared here; left alone,
      // they would carry over into the requests that follow.
      c().stopTimeoutTimer();
      (c().*k.flag) = false;
    }
  }
  // The loop leaves userStatus at 0, so neither refusal here comes from the offline check: one
  // call has an empty member list, the other asks for the status already held.
  EXPECT_FALSE(c().modifyGroupMember("g-team-0001", {}, 0)) << "no members: nothing to change";
  EXPECT_FALSE(c().changeUserStatus(0));
}

}  // namespace
}  // namespace connection::testing
