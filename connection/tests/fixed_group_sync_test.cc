// The fixed-group step of the login chain against the local peer: 81, the
// count (82), member pages (188) and deletions (137) stored through the
// user-data service, the chain going on to the robots (190), and changes an
// administrator makes outside a sync.
#include "connection/fixed_group_sync.h"

#include "connection/group_features.h"
#include "connection/sync_chain.h"
#include "connection/tests/conn_peer_env.h"
#include "store/user_data_sync.h"
#include "testpeer/peer_answers.h"

namespace connection::testing {
namespace {

testpeer::PeerFixedGroup fixedGroup(const std::string& id, std::size_t members, std::uint32_t firstId) {
  testpeer::PeerFixedGroup g;
  g.id = id;
  g.name = "Fixed " + id;
  g.creator = 1002;
  g.time = 1700000005;
  g.members.push_back({1001, 0});
  for (std::size_t i = 1; i < members; ++i) g.members.push_back({firstId + static_cast<std::uint32_t>(i), i == 1 ? 1 : 0});
  return g;
}

class FixedGroupSyncTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    installGroupFeatures(c());
  }
  static std::string one(const std::string& sql, const std::vector<platform::Value>& values = {}) {
    auto rows = store::uVarloDAO::getDatabase().querySql(sql, values);
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0].begin()->second.stringValue();
  }
  // Monotonic time at which the peer saw the first `command`, -1 when never.
  double seen(std::uint16_t command) {
    auto r = im().received(command);
    return r.empty() ? -1 : r.front().at;
  }
  // Seconds from the fixed-group request to the robot request.
  double robotsAfterFixedGroups() {
    const double asked = seen(agent::CMD_SYNCREGULARGROUP);
    const double robots = seen(agent::CMD_ROBOTSYNC);
    EXPECT_GE(asked, 0);
    EXPECT_GE(robots, asked);
    return robots - asked;
  }
  // The server answers 81 with `announced`, the pages of `groups`, then a
  // deletion of each of `deleted`.
  void scriptSync(std::uint16_t announced, const std::vector<testpeer::PeerFixedGroup>& groups,
                  const std::vector<std::string>& deleted = {}) {
    std::vector<testpeer::Reply> replies{
        {agent::CMD_SYNCREGULARGROUPACK, testpeer::buildRegularGroupCount(1700000011, announced)}};
    for (const auto& g : groups) {
      for (auto& page : testpeer::buildRegularGroupPages(g)) {
        replies.push_back({agent::CMD_CREATEREGULARGROUPNOTICE2, std::move(page)});
      }
    }
    for (const auto& id : deleted) {
      replies.push_back({agent::CMD_DELETEREGULARGROUPNOTICE, testpeer::buildRegularGroupDelete(1700000011, id)});
    }
    im().setHandler(agent::CMD_SYNCREGULARGROUP, testpeer::answerWith(std::move(replies)));
  }
};

TEST_F(FixedGroupSyncTest, PagedGroupsAreStoredOnceAndTheChainGoesOnToRobots) {
  im().updateFixture([](testpeer::PeerFixture& f) {
    f.fixedGroups = {fixedGroup("fg250", 250, 6000), fixedGroup("fg3", 3, 7000)};
  });
  im().setFixedGroupPageSize(100);  // 250 members: 100, 100, 50
  loginReady();

  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='fg250' AND is_valid=0"), "250");
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='fg250' AND is_admin=1"), "1");
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='fg3'"), "3");
  EXPECT_EQ(one("SELECT conv_title FROM conversation WHERE conv_id='fg250'"), "Fixed fg250");
  EXPECT_EQ(store::UserDataConn::getConn().partialGroupCount(), 0u);
  // The last notice moved the chain on, not the step's time-out.
  EXPECT_LT(robotsAfterFixedGroups(), kChainStepTimeout / 2);
}

// The server announces two groups and sends one: the step's time-out passes
// it, the robots are asked, and the session gets ready.
TEST_F(FixedGroupSyncTest, FewerGroupsThanAnnouncedDoNotStallTheChain) {
  scriptSync(2, {fixedGroup("fgA", 3, 8000)});
  loginReady();
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='fgA'"), "3");
  EXPECT_GE(robotsAfterFixedGroups(), kChainStepTimeout);
  EXPECT_EQ(im().received(agent::CMD_ROBOTSYNC).size(), 1u);
}

// A deletion counts like a creation: one of each completes a sync of two.
TEST_F(FixedGroupSyncTest, ADeletionCompletesTheCount) {
  scriptSync(2, {fixedGroup("fgKeep", 3, 8100)}, {"fgGone"});
  loginReady();
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='fgKeep'"), "3");
  EXPECT_LT(robotsAfterFixedGroups(), kChainStepTimeout / 2);
}

TEST_F(FixedGroupSyncTest, AdministratorChangesOutsideASyncAreStoredWithoutMovingTheChain) {
  loginReady();
  const auto stepsBefore = c().chain().sentSteps();
  const auto robotsBefore = im().received(agent::CMD_ROBOTSYNC).size();

  im().sendFixedGroup(1001, fixedGroup("fgAdmin", 250, 9000), 100);
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return one("SELECT count(*) FROM conv_emp WHERE conv_id='fgAdmin'") == "250"; }, 10));
  im().sendFixedGroupDelete(1001, "fgAdmin", 1700000100);
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return one("SELECT count(*) FROM conversation WHERE conv_id='fgAdmin'") == "0"; }, 10));

  EXPECT_EQ(c().chain().sentSteps(), stepsBefore);
  EXPECT_EQ(im().received(agent::CMD_ROBOTSYNC).size(), robotsBefore);
}

}  // namespace
}  // namespace connection::testing
