#include "agent/message_id.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace agent {
namespace {

TEST(MessageId, FieldsSitInTheirBits) {
  struct Case {
    std::uint32_t counter, time, user, terminal;
    std::uint64_t id;
  } cases[] = {
      // time 0 still carries the offset 235512736 = 0x0E09A3A0 in bits 8..36
      {1, 0, 0, 0, 0xe09a3a001ULL},
      {249, 0, 0, 0, 0xe09a3a0f9ULL},
      {250, 0, 0, 0, 0xe09a3a000ULL},  // the counter is taken modulo 250
      {0, 0, 0, 2, 0x4000000e09a3a000ULL},
      // 2026-01-01 00:00 UTC, user 1001, this phone client
      {1, 1767225600, 1001, 2, 0x40007d375f5ca001ULL},
      // time + offset = 2^29 wraps the time field to 0
      {7, 301358176, 0, 0, 0x7ULL},
      // user id modulo 2^24, terminal modulo 8
      {1, 0, (1u << 24) + 5, 10, 0x400000ae09a3a001ULL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(composeMessageId(c.counter, c.time, c.user, c.terminal), c.id)
        << c.counter << " " << c.time << " " << c.user << " " << c.terminal;
  }
}

TEST(MessageId, CounterRunsOneTo249ThenZero) {
  std::vector<std::uint64_t> ids;
  for (int i = 0; i < 251; ++i) ids.push_back(CLIENT_GetNewMsgId(1001, 2, 1767225600));
  for (std::size_t i = 1; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i] & 0xff, ((ids[i - 1] & 0xff) + 1) % 250) << i;
    // Same second, same user: only the counter differs.
    EXPECT_EQ(ids[i] >> 8, ids[0] >> 8);
  }
  EXPECT_EQ(ids[250], ids[0]);
}

TEST(MessageId, IdsMadeOnSeveralThreadsAreDistinct) {
  std::vector<std::uint64_t> made[4];
  std::vector<std::thread> threads;
  for (auto& out : made) {
    threads.emplace_back([&out] {
      for (int i = 0; i < 60; ++i) out.push_back(CLIENT_GetNewMsgId(7, 2, 100));
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::uint64_t> all;
  for (const auto& out : made) all.insert(out.begin(), out.end());
  EXPECT_EQ(all.size(), 240u);
}

}  // namespace
}  // namespace agent
