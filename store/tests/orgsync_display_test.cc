// The department display configuration as the store applies it: the IM
// answer's default and levels, and the HTTP rule service of one build.
#include "store/orgsync_display.h"

#include <gtest/gtest.h>

#include "foundation/hash_util.h"
#include "foundation/secrets.h"
#include "platform/json.h"
#include "platform/testsupport/http_test_server.h"
#include "store/tests/fixtures/org_test_support.h"
#include "store/tests/orgsync_tree_support.h"

namespace store::testing {
namespace {

// Six departments on two branches of different depth let the tests tell a flag that spreads to
// descendants from one that spreads to ancestors. Ids run from 1 to 6 without gaps, which flags()
// relies on.
class OrgDisplayConfigTest : public OrgStoreTest {
 protected:
  void SetUp() override {
    OrgStoreTest::SetUp();
    // Head(1) > Stores(2) > North(4) > Shop(6); Head > Finance(3) > Audit(5).
    ASSERT_TRUE(saveTree(
        *org, {{1, 0, "Head"}, {2, 1, "Stores"}, {3, 1, "Finance"}, {4, 2, "North"}, {5, 3, "Audit"}, {6, 4, "Shop"}}));
  }
  // The inner query fixes the order, so the digit at position n belongs to department n. "220202",
  // for example, means that 3 and 5 are 0 and the other four are 2.
  std::string flags() { return q("SELECT group_concat(display_flag, '') FROM (SELECT display_flag FROM department ORDER BY dept_id)"); }
};

TEST_F(OrgDisplayConfigTest, DefaultThenLevels) {
  // The default 1 goes to all six first, then the levels overwrite single departments: 3 becomes 0
  // and 5 becomes 2, giving 110121. With the steps swapped the default would wipe the levels.
  ASSERT_TRUE(orgsync::applyDeptShowConfig(*org, 1, {{3, 0}, {5, 2}}));
  EXPECT_EQ(flags(), "110121");
  // A new default also replaces levels set by an earlier answer, so nothing of the 0 and 2 above
  // survives.
  ASSERT_TRUE(orgsync::applyDeptShowConfig(*org, 0, {}));
  EXPECT_EQ(flags(), "000000");
}

TEST_F(OrgDisplayConfigTest, RuleRequestIsSigned) {
  const std::string key = "k15-characters!";
  // The signed text is time, user id and key joined without separators, in that order.
  EXPECT_EQ(orgsync::pdShowConfigSignature(1700000000, "1001", key),
            foundation::StringUtil::getMD5Str("17000000001001" + key));
  // The body carries the signature it is given, here just "abc"; computing it is left to the
  // caller.
  auto body = platform::parseJson(orgsync::pdShowConfigBody(1700000000, 42, "1001", "abc"));
  ASSERT_TRUE(body.ok());
  const auto& d = body.value().dictionary();
  EXPECT_EQ(d.intForKey("t"), 1700000000);
  EXPECT_EQ(d.intForKey("updatetime"), 42);
  EXPECT_EQ(d.stringForKey("userid"), "1001");
  EXPECT_EQ(d.stringForKey("mdkey"), "abc");
  EXPECT_EQ(d.intForKey("terminal"), 2);
}

TEST_F(OrgDisplayConfigTest, RuleAnswers) {
  // Flags are set to 2 before each case, so a 2 in the expected string is a department the answer
  // did not change. The last case reaches 220202 by another route: with an old stamp of 0, listing
  // 4 keeps its ancestors 1 and 2 and its child 6, and hides the other branch.
  const struct {
    const char* what;
    std::int32_t oldStamp;
    const char* body;
    bool applied;
    const char* flags;
  } cases[] = {
      {"status not 0", 5, R"({"status":1,"result":[{"deptid":3,"updateType":3}]})", false, "222222"},
      {"not JSON", 5, "<html>", false, "222222"},
      {"an update hides with descendants", 5, R"({"status":0,"result":[{"deptid":3,"updateType":3}]})", true,
       "220202"},
      {"an empty update changes nothing", 5, R"({"status":0,"result":[]})", true, "222222"},
      {"a first sync shows the listed branch only", 0, R"({"status":0,"result":[{"deptid":4,"updateType":1}]})",
       true, "220202"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(org->updateAllDeptWithDisplayFlag(2));
    // The result tells whether the answer was accepted, not whether it changed a flag: an empty
    // list still returns a value.
    EXPECT_EQ(orgsync::applyPDShowConfigAnswer(*org, c.body, c.oldStamp).has_value(), c.applied);
    EXPECT_EQ(flags(), c.flags);
  }
}

TEST_F(OrgDisplayConfigTest, TheRuleServiceOverHttp) {
  platform::HttpTestServer server;
  std::string seen;
  server.route("POST", "/rest/rule/findByTime", [&seen](const platform::TestHttpRequest& r) {
    seen = r.body;
    return platform::TestHttpResponse::text(200, R"({"status":0,"result":[{"deptid":5,"updateType":3}]})",
                                            "application/json");
  });
  ASSERT_TRUE(server.start().isOk());
  // The port is known only after the server has started, so the configuration has to follow
  // start().
  foundation::uVarloConfig::getConfig().parseConfig(
      platform::Dictionary{{"FileServerUrl", "127.0.0.1"}, {"OtherServerPort", server.port()}});
  std::int32_t now = 1700000100;
  // The clock is read twice and moves on each time. The first reading, 1700000100, goes into the
  // signature checked below; the second, 1700000101, is the stamp returned.
  const auto stamp = orgsync::getPDDeptShowConfig(*org, 9, "1001", [&now] { return now++; });
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(*stamp, 1700000101);
  EXPECT_EQ(flags(), "220202");  // Finance keeps no shown child and goes too
  auto body = platform::parseJson(seen);
  ASSERT_TRUE(body.ok()) << seen;
  const std::string key = foundation::Secrets::get(foundation::secret::kDeptShowConfigSigningKey);
  EXPECT_EQ(body.value().dictionary().stringForKey("mdkey"),
            foundation::StringUtil::getMD5Str("17000001001001" + key));

  // A failed request gives no stamp, so the caller gets no new time to store in place of its old
  // one.
  server.route("POST", "/rest/rule/findByTime", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(500, "down");
  });
  EXPECT_FALSE(orgsync::getPDDeptShowConfig(*org, 9, "1001", [] { return 1; }).has_value());

  // An answer larger than any JSON document is refused and changes nothing.
  server.route("POST", "/rest/rule/findByTime", [](const platform::TestHttpRequest&) {
    platform::TestHttpResponse r;
    r.streamedBytes = platform::kMaxJsonBodyBytes + 1;
    return r;
  });
  // Capturing starts after the status 500 case, so the message can only come from the oversized
  // answer.
  foundation::testing::LogCapture log;
  EXPECT_FALSE(orgsync::getPDDeptShowConfig(*org, 9, "1001", [] { return 1; }).has_value());
  EXPECT_TRUE(log.contains("answer too large"));
  EXPECT_EQ(flags(), "220202");
}

}  // namespace
}  // namespace store::testing
