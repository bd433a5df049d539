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
  EXPECT_TRUE(f->findAccount("carol")->disabled);
  EXPECT_EQ(f->findAccount("mallory"), nullptr);
  EXPECT_EQ(f->departments.size(), 2u);
}

TEST(PeerFixture, BadFixturesSayWhy) {
  const char* bad[] = {
      "[]",
      R"({"key": {"modulus": -1}})",
      R"({"servers": {"imPort": 70000}})",
      R"({"accounts": [{"password": "x"}]})",
      R"({"accounts": [{"account": "a", "disabled": "no"}]})",
      R"({"session": {"purview": [[1]]}})",
      "{",
  };
  for (const char* json : bad) {
    auto f = parseFixture(json);
    EXPECT_FALSE(f.ok()) << json;
    if (!f.ok()) {
      EXPECT_FALSE(f.status().message().empty());
    }
  }
  EXPECT_TRUE(parseFixture("{}").ok());
}

}  // namespace
}  // namespace testpeer
