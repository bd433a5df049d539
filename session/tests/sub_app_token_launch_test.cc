// The business sub-app's user as the launched client's login leaves it: a
// demo account's token carries the sub-app's part after its ",", which the
// staff API then sends; a login whose token has none leaves no earlier
// user's token or id behind.
#include <gtest/gtest.h>

#include "session/tests/session_test_env.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_staff_api.h"

namespace session::testing {
namespace {

namespace UD = foundation::UserDefaults;
using business::UserinfoUtil;

class SubAppTokenLaunchTest : public SessionPeerTest {
 protected:
  // The peer serving the demo fixture, whose accounts hold sub-app tokens.
  void serveDemoAccounts() {
    auto demo = testpeer::loadFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json");
    ASSERT_TRUE(demo.ok()) << demo.status().message();
    peer_.reset();
    fixture_ = std::move(demo).value();
    peer_ = std::make_unique<testpeer::TestPeer>(fixture_);
    ASSERT_TRUE(peer_->ok());
    useServersOfPeer();
    configure({});
  }
};

TEST_F(SubAppTokenLaunchTest, ADemoLoginStoresTheSubAppTokenAndId) {
  ASSERT_NO_FATAL_FAILURE(serveDemoAccounts());
  // The test build's transport key, as the shipped secrets hold it.
  foundation::testing::writePlist(platform::AppHome::bundleRoot() + "/Secrets.plist",
                                  platform::Dictionary{{"businessTransportKey",
                                                        std::string(testpeer::PeerStaffApi::kTestKeyHex)}});
  useAccount("demo", "demo1234");
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  EXPECT_EQ(UserinfoUtil::getVESKToken(), "vesk7a21c9");
  EXPECT_EQ(UserinfoUtil::getEmpID(), "2001");
  EXPECT_EQ(UserinfoUtil::getEmpName(), "李明");
  EXPECT_EQ(UserinfoUtil::getUserAccount(), "demo");

  // The staff API as the launch left it: the token goes out, with the
  // device identifier of the shell's keychain item.
  testpeer::PeerStaffApi api;
  api.install(peer_->http());
  platform::Bundle::setInfoOverrides(platform::Dictionary{
      {business::kBusinessServerBaseUrlSetting, "http://127.0.0.1:" + std::to_string(peer_->http().port())}});
  bool answered = false;
  business::KTWNetManager::shareManager().request_Emolument_MainWithBlock([&](auto records, auto error) {
    answered = true;
    EXPECT_FALSE(error.has_value());
    EXPECT_TRUE(records.has_value());
  });
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return answered; }, 60));
  platform::Bundle::setInfoOverrides({});
  ASSERT_EQ(api.requests().size(), 1u);
  const platform::Dictionary params = api.requests()[0].params;
  EXPECT_EQ(params.stringForKey("accesstoken"), "vesk7a21c9");
  EXPECT_EQ(params.stringForKey("EmpNo"), "2001");
  // The shell lent the layer below it its identifier and its tip.
  ASSERT_TRUE(business::staffApiHooks().deviceId && business::staffApiHooks().tip);
  EXPECT_EQ(params.stringForKey("snid"), business::deviceUUID().value_or(""));
}

TEST_F(SubAppTokenLaunchTest, ALoginWithoutASubAppTokenClearsTheLastUsers) {
  // What an earlier user's login left.
  UD::saveVESKToken("vesk7a21c9");
  UD::saveVESKEmpId("2001");
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());  // alice: "token-alice-0001"
  EXPECT_EQ(UserinfoUtil::getVESKToken(), "");
  EXPECT_EQ(UserinfoUtil::getEmpID(), "");
  EXPECT_EQ(UserinfoUtil::getEmpName(), "Alice Varga");
}

}  // namespace
}  // namespace session::testing
