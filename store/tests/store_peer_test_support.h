// Store code against the local peer: a real agent handle logged in as alice
// (user 1001, company 7) on the test's manual clock, so requests are checked
// on the peer's side and answers come back through the agent's receive
// thread as host records. Tear-down order: the handle (its threads joined)
// before the peer, the peer before the clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/client_agent.h"
#include "agent/conn_cb.h"
#include "store/tests/conv_test_support.h"
#include "store/uvarlo_user.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_bytes.h"

namespace store::testing {

class StorePeerTest : public ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    auto f = testpeer::loadFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/default.json");
    ASSERT_TRUE(f.ok()) << f.status().message();
    const std::string keyPath = platform::AppHome::documents() + "/rsa_public.key";
    // The fixture's key numbers (modulus 3233, exponent 17) as the key file.
    ASSERT_TRUE(platform::atomicWrite(keyPath, "      3233        17").isOk());
    ASSERT_EQ(agent::CLIENT_SetKeyFilePath(keyPath), agent::kAgentOk);
    peer_ = std::make_unique<testpeer::TestPeer>(std::move(f).value());
    ASSERT_TRUE(peer_->ok());
    handle_ = agent::CLIENT_Init(0, platform::AppHome::documents() + "/client");
    ASSERT_EQ(agent::CLIENT_ConnectAccess(h(), "127.0.0.1", peer_->primary().port(), "alice", 0, "2.3.0", 2, 5, 5,
                                          "", 0),
              agent::kAgentOk);
    ASSERT_EQ(agent::CLIENT_Login(h(), "alice", "alice-pass-16byt", 2, "3.01.001", nullptr, "token-device"),
              agent::kAgentOk);
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return h()->loggedIn.load(); }, 5));
  }
  void TearDown() override {
    if (handle_) agent::CLIENT_UnInit(std::move(handle_));
    if (peer_) {
      EXPECT_EQ(peer_->im().violations(), std::vector<std::string>{});
    }
    peer_.reset();
    uVarloUser::releaseDatabase();
    ConvStoreTest::TearDown();
  }

  agent::_ConnCB* h() { return handle_.get(); }
  testpeer::ImServer& im() { return peer_->im(); }

  // The bodies of `command` the peer has received so far (after settling).
  std::vector<testpeer::Bytes> seen(std::uint16_t command, std::size_t atLeast) {
    platform::VirtualTime::runUntil([&] { return im().received(command).size() >= atLeast; }, 5);
    std::vector<testpeer::Bytes> out;
    for (const auto& p : im().received(command)) out.push_back(p.body);
    return out;
  }
  // The next record of `command` the agent delivers, skipping others.
  std::optional<agent::HostRecord> nextOf(std::uint16_t command) {
    agent::HostRecord r;
    std::optional<agent::HostRecord> found;
    platform::VirtualTime::runUntil(
        [&] {
          while (agent::CLIENT_GetMessage(h(), &r) == agent::kAgentOk) {
            if (r.command() == command) {
              found = r;
              return true;
            }
          }
          return false;
        },
        5);
    return found;
  }

  std::unique_ptr<testpeer::TestPeer> peer_;
  agent::AgentHandle handle_;
};

}  // namespace store::testing
