// The agent against the local peer, on the manual clock: a fresh home with
// the server key file, the peer serving the default fixture, and a handle
// logging into the home. Members go in reverse order: the handle (its
// threads joined) before the peer, the peer before the clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "agent/client_agent.h"
#include "agent/conn_cb.h"
#include "agent/wire.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "testpeer/im_server.h"

namespace agent::peertest {

// A host-order value of a record's body at `at`.
template <class T>
T hostAt(const HostRecord& r, std::size_t at) {
  return loadHost<T>(r.body().data() + at);
}

inline testpeer::PeerFixture defaultFixture() {
  auto f = testpeer::loadFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/default.json");
  EXPECT_TRUE(f.ok()) << f.status().message();
  return f.ok() ? std::move(f).value() : testpeer::PeerFixture{};
}

// A handle connected to the peer's primary access server and logged in as
// `account`; null when either step fails.
inline AgentHandle loginAs(testpeer::TestPeer& peer, const std::string& home, const std::string& account,
                           const std::string& password) {
  AgentHandle h = CLIENT_Init(0, home);
  if (CLIENT_ConnectAccess(h.get(), "127.0.0.1", peer.primary().port(), account, 0, "2.3.0", 2, 5, 5, "", 0) !=
          kAgentOk ||
      CLIENT_Login(h.get(), account, password, 2, "3.01.001", nullptr, "token-device") != kAgentOk ||
      !platform::VirtualTime::runUntil([&] { return h->loggedIn.load(); }, 5)) {
    CLIENT_UnInit(std::move(h));
    return nullptr;
  }
  return h;
}

// The next record of `command` on `h` (others skipped), waiting up to
// `seconds` of virtual time.
inline std::optional<HostRecord> nextRecordOf(_ConnCB* h, std::uint16_t command, double seconds = 5) {
  for (;;) {
    HostRecord r;
    AgentCode code = kAgentNothingQueued;
    platform::VirtualTime::runUntil(
        [&] {
          code = CLIENT_GetMessage(h, &r);
          return code != kAgentNothingQueued;
        },
        seconds);
    if (code != kAgentOk) return std::nullopt;
    if (r.command() == command) return r;
  }
}

class AgentPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_ = defaultFixture();
    keyPath_ = home_.base() + "/rsa_public.key";
    // The key file the client ships with, written by hand for the fixture's
    // numbers (modulus 3233, exponent 17).
    ASSERT_TRUE(platform::atomicWrite(keyPath_, "      3233        17").isOk());
    ASSERT_EQ(CLIENT_SetKeyFilePath(keyPath_), kAgentOk);
    peer_ = std::make_unique<testpeer::TestPeer>(fixture_);
    ASSERT_TRUE(peer_->ok());
    handle_ = CLIENT_Init(0, home_.base() + "/client");
  }

  void TearDown() override {
    if (handle_) CLIENT_UnInit(std::move(handle_));
    if (peer_) {
      EXPECT_EQ(peer_->violations(), std::vector<std::string>{});
    }
    peer_.reset();
  }

  _ConnCB* h() { return handle_.get(); }
  testpeer::ImServer& im() { return peer_->im(); }

  AgentCode connect(int timeout = 5) {
    return CLIENT_ConnectAccess(h(), "127.0.0.1", peer_->primary().port(), "alice", 0, "2.3.0", 2, timeout,
                                timeout, "", 0);
  }

  // Connects and logs in as alice; true when the login answer came back 0.
  bool connectAndLogin() { return connect() == kAgentOk && login(); }

  bool login() {
    if (CLIENT_Login(h(), "alice", "alice-pass-16byt", 2, "3.01.001", nullptr, "token-device") != kAgentOk) {
      return false;
    }
    return platform::VirtualTime::runUntil([&] { return h()->loggedIn.load(); }, 5);
  }

  // The next record, waiting up to `seconds` of virtual time for one.
  std::optional<HostRecord> next(double seconds = 5) {
    HostRecord r;
    AgentCode code = kAgentNothingQueued;
    platform::VirtualTime::runUntil(
        [&] {
          code = CLIENT_GetMessage(h(), &r);
          return code != kAgentNothingQueued;
        },
        seconds);
    if (code != kAgentOk) return std::nullopt;
    return r;
  }

  // The next record of `command`, skipping others.
  std::optional<HostRecord> nextOf(std::uint16_t command, double seconds = 5) {
    return nextRecordOf(h(), command, seconds);
  }

  std::string logText() {
    auto text = platform::readWholeText(h()->log.currentFileName());
    return text.ok() ? *text : std::string();
  }

  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;
  testpeer::PeerFixture fixture_;
  std::string keyPath_;
  std::unique_ptr<testpeer::TestPeer> peer_;
  AgentHandle handle_;
};

}  // namespace agent::peertest
