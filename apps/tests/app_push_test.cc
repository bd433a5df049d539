// Push texts as the platform writes them, and app openings recorded locally.
#include "apps/app_push.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

// The store fixture is needed for the openings, which are written to the per-user database.
class AppPushTest : public store::testing::ConvStoreTest {};

TEST_F(AppPushTest, PushTimeIsReadInTheDevicesZoneAndOtherFormsReadZero) {
  // The text carries no zone, so the device's zone decides. Eight o'clock in Shanghai, at UTC+8,
  // is midnight UTC, 1451606400; the same text read in UTC is 8 * 3600 = 28800 seconds later,
  // 1451635200.
  struct Case {
    const char* zone;
    const char* json;
    std::int32_t notitime;
  } cases[] = {
      {"Asia/Shanghai", R"({"appid":"7","notitime":"2016-01-01 08:00:00"})", 1451606400},
      {"UTC", R"({"appid":"7","notitime":"2016-01-01 08:00:00"})", 1451635200},
      {"Asia/Shanghai", R"({"appid":"7","notitime":"2016/01/01 08:00"})", 0},
      {"Asia/Shanghai", R"({"appid":"7"})", 0},
  };
  for (const Case& c : cases) {
    platform::DeviceProfile p = platform::DeviceProfile::golden();
    p.timeZoneIdentifier = c.zone;
    // Has to be in place before the parse and lasts until the end of the round.
    platform::ScopedDeviceProfile device(p);
    auto push = AppPushJsonParser::parseAPPPushNotificationModel(c.json);
    ASSERT_TRUE(push) << c.json;
    EXPECT_EQ(push->notitime, c.notitime) << c.zone << " " << c.json;
    EXPECT_EQ(push->read_flag, 0);
  }
  // Without an app id there is no push.
  EXPECT_FALSE(AppPushJsonParser::parseAPPPushNotificationModel(R"({"appid":"","title":"t"})"));
  EXPECT_FALSE(AppPushJsonParser::parseAPPPushNotificationModel(R"({"title":"t"})"));
  // Valid JSON that is not an object gives no push either.
  EXPECT_FALSE(AppPushJsonParser::parseAPPPushNotificationModel("[1]"));
}

TEST_F(AppPushTest, OpeningsAreNumberedAndDatedLocally) {
  const APPStateRecord fresh = AppPushConn::getNewAPPStateRecordOfApp("7");
  EXPECT_EQ(fresh.optype, 1);
  // The fixed locale keeps the day in plain digits whatever the device is set to.
  EXPECT_EQ(fresh.optime, platform::DateFormatter("yyyyMMdd", "en_US_POSIX").format(platform::wallNow()));
  ASSERT_TRUE(AppPushConn::sendAPPStateRecordRequest(fresh));
  ASSERT_TRUE(AppPushConn::sendAPPStateRecordRequest(AppPushConn::getNewAPPStateRecordOfApp("7")));
  // Two openings of one app on one day stay two records, numbered 1 and 2.
  EXPECT_EQ(APPPlatformDOA::getDatabase().getMaxStateRecord(), 2);
  EXPECT_EQ(APPPlatformDOA::getDatabase().getLatestAPPStateRecordOfApp("7").optime, fresh.optime);
}

}  // namespace
}  // namespace apps
