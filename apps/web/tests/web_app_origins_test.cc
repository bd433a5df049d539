// Which documents may drive the client: a stored app's home page or server
// address, a trusted host of the build; nothing else (no other port, no other
// scheme, no file, no document at all).
#include <gtest/gtest.h>

#include "apps/app_platform_dao.h"
#include "apps/web/web_app_origins.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

class WebAppOriginsTest : public store::testing::ConvStoreTest {
 protected:
  void TearDown() override {
    setTrustedWebAppHosts({});
    ConvStoreTest::TearDown();
  }
  static void storeApp(std::int32_t id, const std::string& home, const std::string& server) {
    APPListModel m;
    m.appid = id;
    m.appname = "app" + std::to_string(id);
    m.updatetype = kAppAdded;
    m.apphomepage = home;
    m.serverurl = server;
    ASSERT_TRUE(APPPlatformDOA::getDatabase().addOneAPPInfo(m));
  }
};

TEST_F(WebAppOriginsTest, StoredAppsAndTrustedHostsOnly) {
  storeApp(5, "http://apps.example.test:8080/home/index.html?x=1", "");
  storeApp(6, "", "https://Server.Example.Test/path");
  storeApp(7, "file:///var/app/index.html", "not an address");
  setTrustedWebAppHosts({"trusted.example.test", "http://plain.example.test:81", "bad/host"});
  struct Case {
    const char* origin;
    bool allowed;
  };
  const Case cases[] = {
      {"http://apps.example.test:8080", true},
      {"http://apps.example.test", false},       // another port
      {"https://apps.example.test:8080", false},  // another scheme
      {"https://server.example.test", true},     // hosts compare in lower case
      {"https://trusted.example.test", true},    // a bare host: https, default port
      {"http://trusted.example.test", false},
      {"https://trusted.example.test:8443", false},
      {"http://plain.example.test:81", true},
      {"file://", false},
      {"null", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isAllowedWebAppOrigin(c.origin), c.allowed) << c.origin;
  }
  EXPECT_EQ(allowedWebAppOrigins().size(), 4u);

  // A deleted app no longer counts.
  APPListModel gone;
  gone.appid = 5;
  gone.updatetype = kAppDeleted;
  ASSERT_TRUE(APPPlatformDOA::getDatabase().saveAPPListInfo({gone}));
  EXPECT_FALSE(isAllowedWebAppOrigin("http://apps.example.test:8080"));
}

}  // namespace
}  // namespace apps
