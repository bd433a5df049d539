// The client build's unread counters against the peer's client-firm SOAP
// services (the user's configuration layer pointing the bases at it): the
// work circle's count and dot, the guest and counted apps' named counts
// (short keys skipped, equal counts no reload), the mailbox over NTLM with
// its signed parameters, apps absent from the list stored as 0 without a
// call, and every kind of failure leaving the stored values as they were.
#include <gtest/gtest.h>

#include "apps/app_platform_dao.h"
#include "foundation/uvarlo_config.h"
#include "foundation/user_defaults.h"
#include "platform/plist.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "settings/ui/app_unread_counters.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_client_firm_soap.h"

namespace settings {
namespace {

namespace UD = foundation::UserDefaults;
namespace Counters = AppUnreadCounters;
using testpeer::PeerClientFirmSoap;

// Googletest makes a new fixture object for each test, so the peer's counts and recorded calls
// start afresh.
class AppUnreadCountersTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    UD::setPassword("demo1234", "demo");
    soap_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
    // Only "demo" has 7 messages, so reading 7 later also shows that the right account was sent.
    soap_.setMailboxSource([](const std::string& account) { return account == "demo" ? 7 : 0; });
    const std::string base = server_.url("/");
    // The test and mail bases lead to the local server. The production base leads elsewhere, so a
    // counter using it would miss the peer and fail its test.
    platform::Dictionary layer{{"DasKelSoapTestBase", base},
                               {"DasKelSoapProductionBase", "https://unused.example/"},
                               {"DasKelMailProviderBase", base}};
    ASSERT_TRUE(platform::writePlistFile(foundation::uVarloConfig::userConfigPath(), platform::Value(layer),
                                         platform::PlistFormat::Xml)
                    .isOk());
  }
  // The homepage matters only to tests of counted apps, which are picked by a marker in that
  // address. A failed ASSERT here leaves just this helper; the calling test runs on, marked as
  // failed.
  void addApp(std::int32_t id, const std::string& homepage = "") {
    apps::APPListModel app;
    app.appid = id;
    app.appname = "app" + std::to_string(id);
    app.updatetype = apps::kAppAdded;
    app.apphomepage = homepage;
    ASSERT_TRUE(apps::APPPlatformDOA::getDatabase().addOneAPPInfo(app));
  }
  // Each comparison adds 0 or 1. The total covers the calls recorded since the start of the test
  // or the last clear().
  std::size_t callsOf(const std::string& service) const {
    std::size_t n = 0;
    for (const auto& call : soap_.calls()) n += call.service == service;
    return n;
  }
  platform::HttpTestServer server_;
  PeerClientFirmSoap soap_;
};

TEST_F(AppUnreadCountersTest, WorkCircleStoresTheCountAndTheDotByItsRules) {
  struct Case {
    std::int32_t notice, flag;
    bool dotBefore;
    bool dotAfter;
    std::string badge;
  };
  // The three rows with a count of 0 start from the opposite dot, so a call that stored nothing
  // would fail them. The rows with a count of 4 start from the dot they must keep.
  const Case cases[] = {
      {0, 1, false, true, "Push"},  // no count, a new post: the dot
      {0, 0, true, false, ""},      // nothing new: the dot goes
      {4, 0, false, false, "4"},    // a count leaves the dot as it was
      {4, 1, true, true, "4"},
      {0, 2, false, true, ""},      // a flag other than 1 marks the app but shows no tab dot
  };
  for (const Case& c : cases) {
    // Names the failing row by count and flag, such as "0/2".
    SCOPED_TRACE(std::to_string(c.notice) + "/" + std::to_string(c.flag));
    // The old dot has to be stored before the request, because with a count above 0 the outcome
    // depends on it.
    UD::saveRedDotOfAppId(Counters::kWorkCircleAppId, c.dotBefore);
    soap_.setNotice("demo", c.notice, c.flag);
    const auto result = Counters::workWorldNow();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(UD::getAppUnreadWithAppId(Counters::kWorkCircleAppId), c.notice);
    EXPECT_EQ(UD::getRedDotOfAppId(Counters::kWorkCircleAppId), c.dotAfter);
    EXPECT_EQ(Counters::workWorldBadge(*result), c.badge);
  }
  EXPECT_EQ(soap_.calls().back().parameters.at("usercode"), "demo");
  EXPECT_TRUE(soap_.violations().empty());
}

TEST_F(AppUnreadCountersTest, GuestCountsNamedAppsSkippingShortKeysAndReportsOnlyChanges) {
  // Not listed: stored as 0, nothing asked.
  UD::saveAppUnreadWithAppId(Counters::kGuestAppId, 9);
  // The result is false although the stored value drops from 9 to 0: clearing an unlisted app does
  // not ask for a reload.
  EXPECT_FALSE(Counters::guestNow());
  EXPECT_EQ(UD::getAppUnreadWithAppId(Counters::kGuestAppId), 0);
  EXPECT_EQ(callsOf("DKServerWebService"), 0u);

  addApp(Counters::kGuestAppId);
  // The digits after the five letters "appid" are the app's id, so this key stores 3 for app 110.
  soap_.setGuestCount("demo", "appid110", 3);
  soap_.setGuestCount("demo", "appid120", 2);
  soap_.setGuestCount("demo", "ab123", 5);  // five characters: skipped
  EXPECT_TRUE(Counters::guestNow());
  EXPECT_EQ(UD::getAppUnreadWithAppId(110), 3);
  // App 120 was never added to the app list. Its count is stored all the same, because the keys of
  // the answer decide which ids are written.
  EXPECT_EQ(UD::getAppUnreadWithAppId(120), 2);
  EXPECT_EQ(UD::getAppUnreadWithAppId(123), 0);
  // The same counts again: nothing to reload.
  EXPECT_FALSE(Counters::guestNow());
  // Two calls mean that the unchanged repeat did reach the service, and that its false came from
  // comparing the answer with the stored counts. ASSERT stops the test before back() could be used
  // on an empty list.
  ASSERT_EQ(callsOf("DKServerWebService"), 2u);
  EXPECT_EQ(soap_.calls().back().parameters.at("jsonInput"), R"({"usercode":"demo","appids":"110"})");
  EXPECT_TRUE(soap_.violations().empty());
}

TEST_F(AppUnreadCountersTest, CountedAppsAreAskedOnlyWithAShowCountApp) {
  addApp(101, "http://approval.example/home");
  // App 101 is listed, but its address lacks the show_count_num marker, so no id is returned.
  EXPECT_TRUE(Counters::countedAppIds(apps::APPPlatformDOA::getDatabase().getAPPList()).empty());
  // An empty id list ends the counter before a request is made.
  EXPECT_FALSE(Counters::allAppNow({}));
  EXPECT_EQ(callsOf("AppCountService"), 0u);

  addApp(130, "http://approval.example/list?show_count_num=1");
  const auto ids = Counters::countedAppIds(apps::APPPlatformDOA::getDatabase().getAPPList());
  EXPECT_EQ(ids, std::vector<std::int32_t>{130});
  soap_.setApprovalCount("demo", "appid130", 12);
  EXPECT_TRUE(Counters::allAppNow(ids));
  EXPECT_EQ(UD::getAppUnreadWithAppId(130), 12);
  ASSERT_EQ(callsOf("AppCountService"), 1u);
  // Comparing the whole map shows that the app ids are not sent: the service is asked by user
  // alone, and the count for 130 is taken from its answer.
  EXPECT_EQ(soap_.calls().back().parameters, (std::map<std::string, std::string>{{"USERCODE", "demo"}}));
}

TEST_F(AppUnreadCountersTest, MailboxGoesOverNtlmWithItsSignedParameters) {
  // Without the mail app in the list the counter stops before contacting the provider.
  EXPECT_FALSE(Counters::emailNow());
  EXPECT_EQ(callsOf("xmapi"), 0u);

  addApp(Counters::kMailAppId);
  EXPECT_TRUE(Counters::emailNow());
  EXPECT_EQ(UD::getAppUnreadWithAppId(Counters::kMailAppId), 7);
  ASSERT_EQ(callsOf("xmapi"), 1u);
  // The list is kept in a local because `call` refers into it; a reference into a temporary would
  // dangle.
  const auto calls = soap_.calls();
  const auto& call = calls.back();
  EXPECT_TRUE(call.answered);  // the peer recomputed the sign
  EXPECT_EQ(call.ntlmUser, PeerClientFirmSoap::kNtlmUser);
  EXPECT_EQ(call.parameters.at("crypttype"), "11");
  EXPECT_EQ(call.parameters.at("passwd"), PeerClientFirmSoap::kMailPasswdPlaceholder);
  EXPECT_FALSE(Counters::emailNow());  // unchanged: no reload
  EXPECT_TRUE(soap_.violations().empty());
}

TEST_F(AppUnreadCountersTest, FailuresLeaveEveryStoredValueAsItWas) {
  addApp(Counters::kGuestAppId);
  addApp(130, "SHOW_COUNT_NUM");
  soap_.setNotice("demo", 5, 1);
  soap_.setGuestCount("demo", "appid110", 4);
  soap_.setApprovalCount("demo", "appid130", 6);
  // Both kinds of failure must give the same outcome: no result, no reload and no write.
  for (auto answer : {PeerClientFirmSoap::Answer::ErrorText, PeerClientFirmSoap::Answer::BadStatus}) {
    soap_.setAnswer(answer);
    // The stored values are set back to 1 in each round. The peer holds 5, 4 and 6 for these apps,
    // so a count that slipped through would show.
    UD::saveAppUnreadWithAppId(Counters::kWorkCircleAppId, 1);
    UD::saveAppUnreadWithAppId(110, 1);
    UD::saveAppUnreadWithAppId(130, 1);
    EXPECT_FALSE(Counters::workWorldNow().has_value());
    EXPECT_FALSE(Counters::guestNow());
    EXPECT_FALSE(Counters::allAppNow({130}));
    for (std::int32_t id : {Counters::kWorkCircleAppId, 110, 130}) EXPECT_EQ(UD::getAppUnreadWithAppId(id), 1) << id;
  }
  // A base that is plain http to another machine is never called.
  soap_.setAnswer(PeerClientFirmSoap::Answer::Normal);
  // Forgets the calls of the loop above, so that the final check for no calls covers only the part
  // below.
  soap_.clear();
  platform::Dictionary layer{{"DasKelSoapTestBase", "http://soap.daskel.example/"},
                             {"DasKelMailProviderBase", "http://xmapi.example/"}};
  // This replaces the file from SetUp in the middle of a test, so the checks below rely on the
  // bases being read anew.
  ASSERT_TRUE(platform::writePlistFile(foundation::uVarloConfig::userConfigPath(), platform::Value(layer),
                                       platform::PlistFormat::Xml)
                  .isOk());
  // The mail app must be listed here, or emailNow would return false for its absence and the
  // address rule would go untested.
  addApp(Counters::kMailAppId);
  EXPECT_FALSE(Counters::guestNow());
  EXPECT_FALSE(Counters::emailNow());
  EXPECT_EQ(UD::getAppUnreadWithAppId(110), 1);
  EXPECT_TRUE(soap_.calls().empty());
}

TEST_F(AppUnreadCountersTest, QueuedCounterReloadsOnMainOnlyWhenACountChanged) {
  addApp(Counters::kGuestAppId);
  soap_.setGuestCount("demo", "appid110", 2);
  int reloads = 0;
  // The callback holds a reference to a local, so the queued work has to finish before the test
  // returns.
  Counters::unReadForGuest([&reloads] { ++reloads; });
  // The stored count goes from 0 to 2, which brings the one expected reload; the wait gives up at
  // 30 on the virtual clock.
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return reloads == 1; }, 30));
  Counters::unReadForGuest([&reloads] { ++reloads; });
  // A missing reload gives nothing to wait for, so the test waits for the second request instead.
  // Settling then lets a wrongly queued reload run before the count is checked.
  platform::VirtualTime::runUntil([&] { return callsOf("DKServerWebService") == 2; }, 30);
  platform::VirtualTime::settle();
  EXPECT_EQ(reloads, 1);
}

}  // namespace
}  // namespace settings
