// The login password kept for the salary lock: a verifier, the exact
// password only, and an item of an earlier version upgraded on its match.
#include "store/login_password.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/keychain.h"
#include "platform/testsupport/scoped_home.h"
#include "store/password_verifier.h"

namespace store {
namespace {

class LoginPasswordTest : public ::testing::Test {
 protected:
  std::string item(const std::string& account) {
    auto kept = platform::Keychain::shared()->copyGenericPassword(kKTWPasswordService, account);
    return kept.ok() ? std::string(kept.value.begin(), kept.value.end()) : "";
  }
  platform::ScopedTestHome home_;
};

TEST_F(LoginPasswordTest, KeepsAVerifierThatTakesTheExactPasswordOnly) {
  EXPECT_FALSE(hasKeptLoginPassword("alice"));
  EXPECT_FALSE(matchesKeptLoginPassword("alice", "alice-pass"));
  keepLoginPassword("alice", "alice-pass");
  EXPECT_TRUE(hasKeptLoginPassword("alice"));
  EXPECT_TRUE(PasswordVerifier::isVerifier(item("alice")));
  EXPECT_EQ(item("alice").find("alice-pass"), std::string::npos);
  struct Case {
    const char* typed;
    bool matches;
  } cases[] = {{"alice-pass", true}, {"Alice-pass", false}, {"alice-pass ", false}, {"alice-pas", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(matchesKeptLoginPassword("alice", c.typed), c.matches) << c.typed;
  // Another account's item is its own; a new login replaces the verifier.
  EXPECT_FALSE(matchesKeptLoginPassword("bob", "alice-pass"));
  keepLoginPassword("alice", "second");
  EXPECT_FALSE(matchesKeptLoginPassword("alice", "alice-pass"));
  EXPECT_TRUE(matchesKeptLoginPassword("alice", "second"));
}

TEST_F(LoginPasswordTest, AnEarlierVersionsItemMatchesOnceAndBecomesAVerifier) {
  const std::string legacy = "alice-pass";
  platform::Keychain::shared()->addGenericPassword(
      kKTWPasswordService, "alice",
      platform::ByteView(reinterpret_cast<const std::uint8_t*>(legacy.data()), legacy.size()));
  EXPECT_FALSE(matchesKeptLoginPassword("alice", "Alice-pass"));
  EXPECT_EQ(item("alice"), legacy);  // a miss changes nothing
  EXPECT_TRUE(matchesKeptLoginPassword("alice", "alice-pass"));
  EXPECT_TRUE(PasswordVerifier::isVerifier(item("alice")));
  EXPECT_TRUE(matchesKeptLoginPassword("alice", "alice-pass"));
  EXPECT_FALSE(matchesKeptLoginPassword("alice", "Alice-pass"));
}

}  // namespace
}  // namespace store
