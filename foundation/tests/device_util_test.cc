/*
 * Checks layout numbers, device queries, the phone number rule, folder listing and a blocking JSON
 * fetch. Device facts come from a scoped profile that a test installs and that is undone at the
 * end of its block. The fetch test runs against a local HTTP server, so it needs no outside
 * network.
 */
#include "foundation/device_util.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "platform/device_profile.h"
#include "platform/format.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/user_defaults.h"

namespace foundation {
namespace {

class DeviceUtil : public testing::FoundationTest {};

TEST_F(DeviceUtil, MemberGridHeights) {
  struct Case {
    int items;
    bool more;
    double height568;  // 5 a row
    double height667;  // 6 a row
  };
  // The row length decides where the height steps up. Five items with the flag set need 252 where
  // a row holds 5, but 127 where it holds 6. Twelve with the flag reach 342 on both phones, while
  // eleven without it stay at 162.
  const std::vector<Case> cases = {
      {0, false, 127, 127},  {4, true, 127, 127},   {5, false, 162, 127},
      {5, true, 252, 127},   {6, true, 252, 252},   {12, true, 342, 342},
      {11, false, 162, 162},
  };
  for (const Case& c : cases) {
    {
      // The inner block ends this profile before the larger phone's is installed, so the two
      // overrides do not overlap.
      platform::ScopedDeviceProfile phone(platform::DeviceProfile::iPhone5());
      EXPECT_EQ(StringUtil::getHeightWithItemCount(c.items, c.more), c.height568) << c.items << c.more;
    }
    platform::ScopedDeviceProfile phone(platform::DeviceProfile::iPhone6());
    EXPECT_EQ(StringUtil::getHeightWithItemCount(c.items, c.more), c.height667) << c.items << c.more;
  }
}

TEST_F(DeviceUtil, DeviceQueries) {
  // Type 1 gets the long timeout of 60; the neighbours 0 and 2 both get 30.
  EXPECT_EQ(StringUtil::getRequestTimeout(1), 60);
  EXPECT_EQ(StringUtil::getRequestTimeout(0), 30);
  EXPECT_EQ(StringUtil::getRequestTimeout(2), 30);
  platform::DeviceProfile profile;
  profile.machineName = "iPhone9,1";
  profile.statusBarHeight = 40;
  platform::ScopedDeviceProfile scoped(profile);
  EXPECT_EQ(StringUtil::machineName(), "iPhone9,1");
  EXPECT_EQ(StringUtil::getStatusBarHeight(), 40);

  // The rank list of the (here absent) account: numbers or numeric texts.
  const std::string rankKey = platform::format("%@_%@", {platform::Value(), "RANK_ARRAY_KEY"});
  // The list mixes a number, a numeric text and a text that is no number, to show that 3 and "7"
  // both count as ranks.
  ASSERT_TRUE(UserDefaults::getUserDefaults()->set(rankKey, platform::Array{3, "7", "x"}).isOk());
  EXPECT_TRUE(StringUtil::canShowPhoneNumber(3));
  EXPECT_TRUE(StringUtil::canShowPhoneNumber(7));
  // Zero must not match: reading "x" as the number 0 would wrongly let this rank through.
  EXPECT_FALSE(StringUtil::canShowPhoneNumber(0));
  EXPECT_FALSE(StringUtil::canShowPhoneNumber(-1));

  testing::LogCapture log;
  const std::string root = home_.base() + "/listed";
  testing::writeText(root + "/a/b.txt", "x");
  // The tree holds a single file, so a count of 2 shows that folders are counted too.
  EXPECT_EQ(StringUtil::displayPathList(root), 2u);
  EXPECT_TRUE(log.contains("displayPathList path file is " + root + "/a/b.txt"));
  EXPECT_EQ(StringUtil::displayPathList(root + "/missing"), 0u);
}

TEST_F(DeviceUtil, JsonFetchedSynchronously) {
  platform::HttpTestServer server;
  server.route("GET", "/list", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, R"({"data":[1,"二"]})", "application/json");
  });
  server.route("GET", "/html", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, "<html></html>");
  });
  ASSERT_TRUE(server.start().isOk());
  auto json = StringUtil::getHtmlText(server.url("/list"));
  ASSERT_TRUE(json.ok()) << json.status().toString();
  EXPECT_EQ((*json)["data"], (platform::Value(platform::Array{1, "二"})));
  // The status is 200 here, so it is the body not being JSON that makes the fetch fail.
  EXPECT_FALSE(StringUtil::getHtmlText(server.url("/html")).ok());
  server.stop();
  // The same address worked before the server stopped, so a lost connection must come back as a
  // failed result and not as the earlier data.
  EXPECT_FALSE(StringUtil::getHtmlText(server.url("/list")).ok());
}

}  // namespace
}  // namespace foundation
