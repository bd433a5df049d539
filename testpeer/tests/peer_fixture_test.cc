/*
 * Checks that the fixture loader turns JSON into the peer's accounts, organisation and session,
 * and that it refuses malformed input with a message. The good case reads default.json from the
 * fixtures directory, so its expected values must change along with that file. The bad cases go
 * through parseFixture() as text and need no file.
 */
#include "testpeer/peer_fixture.h"

#include <gtest/gtest.h>

namespace testpeer {
namespace {

TEST(PeerFixture, DefaultFixtureLoads) {
  auto f = loadFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/default.json");
  ASSERT_TRUE(f.ok()) << f.status().message();
  EXPECT_EQ(f->key.modulus, 3233u);
  EXPECT_EQ(f->key.exponent, 17u);
  EXPECT_EQ(f->companyId, 7u);
  EXPECT_EQ(f->session.stamps.size(), 18u);
  const PeerAccount* alice = f->findAccount("alice");
  ASSERT_NE(alice, nullptr);
  EXPECT_EQ(alice->userId, 1001u);
  // A disabled account is still found; an unknown one gives a null pointer.
  EXPECT_TRUE(f->findAccount("carol")->disabled);
  EXPECT_EQ(f->findAccount("mallory"), nullptr);
  EXPECT_EQ(f->departments.size(), 3u);
  const PeerEmployee* bob = f->findEmployee(1002);
  ASSERT_NE(bob, nullptr);
  ASSERT_EQ(bob->departments.size(), 2u);
  EXPECT_EQ(bob->departments[1].deptId, 3u);
  EXPECT_EQ(bob->departments[1].profession, 2);
  ASSERT_NE(f->findGroup("g-team-0001"), nullptr);
  EXPECT_EQ(f->findGroup("g-team-0001")->members.size(), 3u);
  EXPECT_EQ(f->areas[1].name, "South");
  ASSERT_EQ(f->userData.size(), 2u);
  EXPECT_EQ(f->userData[0].ids, (std::vector<std::uint32_t>{1002, 1003}));
}

TEST(PeerFixture, BadFixturesSayWhy) {
  // Among these are a wrong top-level type, a negative number, a port above 65535, an account
  // without its name and JSON that ends too early.
  const char* bad[] = {
      "[]",
      R"({"key": {"modulus": -1}})",
      R"({"servers": {"imPort": 70000}})",
      R"({"accounts": [{"password": "x"}]})",
      R"({"accounts": [{"account": "a", "disabled": "no"}]})",
      R"({"session": {"purview": [[1]]}})",
      R"({"organisation": {"employees": [{"departments": [{"rank": 10}]}]}})",
      R"({"organisation": {"fixedGroups": [{"members": [[1, 2, 3]]}]}})",
      R"({"organisation": {"groups": [{"members": ["a"]}]}})",
      R"({"userData": [{"ids": [-1]}]})",
      "{",
  };
  for (const char* json : bad) {
    auto f = parseFixture(json);
    EXPECT_FALSE(f.ok()) << json;
    if (!f.ok()) {
      EXPECT_FALSE(f.status().message().empty());
    }
  }
  // An empty object is accepted, so no section is required.
  EXPECT_TRUE(parseFixture("{}").ok());
}

}  // namespace
}  // namespace testpeer
