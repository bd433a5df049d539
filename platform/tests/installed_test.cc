#include "platform/installed.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace platform {
namespace {

struct Hooks {
  std::vector<std::string> names;
  int left = 0;
  int right = 0;
};

// Never destroyed, so a static one outlives every destructor that reads it.
static_assert(std::is_trivially_destructible_v<Installed<Hooks>>);

// Statics, as the type is meant to be used: a local one would leak its value.
Installed<Hooks>& hooksSlot() {
  static Installed<Hooks> slot;
  return slot;
}

TEST(InstalledTest, GetCopiesOutAndLaterChangesDoNotReachTheCopy) {
  static Installed<std::vector<int>> slot({1, 2});
  std::vector<int> copy = slot.get();
  copy.push_back(3);
  EXPECT_EQ(slot.get(), (std::vector<int>{1, 2}));

  slot.set({7});
  slot.update([](std::vector<int>& v) { v.push_back(8); });
  EXPECT_EQ(copy, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(slot.get(), (std::vector<int>{7, 8}));
}

constexpr int kRounds = 2000;

TEST(InstalledTest, UpdatesFromTwoThreadsKeepEachOthersParts) {
  hooksSlot().set({});
  std::thread a([] {
    for (int i = 0; i < kRounds; ++i) hooksSlot().update([](Hooks& h) { ++h.left; });
  });
  std::thread b([] {
    for (int i = 0; i < kRounds; ++i) {
      hooksSlot().update([i](Hooks& h) {
        ++h.right;
        if (i % 100 == 0) h.names.push_back(std::to_string(i));
      });
      const Hooks seen = hooksSlot().get();
      ASSERT_LE(seen.left, kRounds);
    }
  });
  a.join();
  b.join();
  const Hooks done = hooksSlot().get();
  EXPECT_EQ(done.left, kRounds);
  EXPECT_EQ(done.right, kRounds);
  EXPECT_EQ(done.names.size(), static_cast<size_t>(kRounds / 100));
}

}  // namespace
}  // namespace platform
