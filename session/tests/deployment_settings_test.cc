// Deployment settings read from the main bundle at launch: the single-sign-on
// settings (https only, realm and agent name from the secrets file), the
// guide download's server base, the guide pages' token hosts, the hosts
// whose links get the login token and the pending-count service.
#include <gtest/gtest.h>

#include "conversations/app_unread.h"
#include "platform/files.h"
#include "session/deployment_settings.h"
#include "session/guide_download.h"
#include "session/splash.h"
#include "session/sso_identity.h"
#include "session/tests/session_test_env.h"
#include "settings/new_my_view_controller.h"

namespace session::testing {
namespace {

// Each test writes a main bundle with chosen Info.plist keys and secrets, calls
// installDeploymentSettings() and reads the result back through the classes that use it.
// useBundle() has to run before the install call, because the install reads whatever main bundle
// is current. The settings land in static or shared state that outlives a test, so TearDown() puts
// empty values back. The tests cover a bundle with the full set of keys, login addresses that make
// the install fail, and a bundle that names none of the keys.
class DeploymentSettingsTest : public SessionTest {
 protected:
  void TearDown() override {
    SsoSettings::install({});
    DownloadGuideImage::shareDownloadGuideImageSingle().setServerBase("");
    GuideImageViewController::setTokenHosts({});
    settings::NewMyViewControllerOfCustomTableview::setTokenHosts({});
    conversations::setAppUnreadSettings({});
    SessionTest::TearDown();
  }
  // A main bundle of its own whose Info.plist and secrets file hold `info`
  // and the two single-sign-on secrets.
  void useBundle(const std::string& name, platform::Dictionary info) {
    const std::string bundle = useOwnMainBundle(name);
    // Cutting at the last slash gives the folder that holds the path's final component; both
    // plists are written into that folder.
    const std::string root = bundle.substr(0, bundle.rfind('/'));
    info.set("AppBundleName", name);
    foundation::testing::writePlist(root + "/Info.plist", info);
    // The secrets are written for every bundle, even one without login addresses, so the last test
    // also shows that secrets alone do not produce a login address.
    foundation::testing::writePlist(root + "/Secrets.plist",
                                    platform::Dictionary{{kSsoRealmIdSecret, "01-realm"}, {kSsoAgentNameSecret, "agent"}});
  }
};

TEST_F(DeploymentSettingsTest, AirlineAndGuideSettingsComeFromTheBundle) {
  useBundle("QemraBundle", platform::Dictionary{
                               {kSsoFormsLoginUrlKey, "https://sso.example.test/login"},
                               {kSsoPortalLoginUrlKey, "https://portal.example.test/login.aspx"},
                               {kSsoPortalHostKey, "portal.example.test"},
                               {kGuideDownloadServerBaseKey, "http://10.0.0.5:8090/manager/download/"},
                               {kGuideTokenHostsKey, platform::Array{platform::Value("Pages.Example.Test")}},
                               {kPendingCountHostKey, "moa.example.test"},
                               {kPendingCountPublicKeyKey, "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ"},
                               {kWebTokenHostsKey, platform::Array{platform::Value("Apps.Example.Test")}},
                               {kWebTokenExceptPartsKey, platform::Array{platform::Value("/public/")}},
                           });
  // Fatal on failure, since everything checked below depends on this install.
  ASSERT_TRUE(installDeploymentSettings().isOk());
  const SsoSettings sso = SsoSettings::current();
  EXPECT_EQ(sso.formsLoginUrl, "https://sso.example.test/login");
  EXPECT_EQ(sso.portalLoginUrl, "https://portal.example.test/login.aspx");
  EXPECT_EQ(sso.portalHost, "portal.example.test");
  EXPECT_EQ(sso.realmId, "01-realm");
  EXPECT_EQ(sso.agentName, "agent");
  EXPECT_EQ(DownloadGuideImage::shareDownloadGuideImageSingle().serverBase(), "http://10.0.0.5:8090/manager/download/");
  // The bundle lists "Pages.Example.Test" and the link uses lower case, so this also checks that
  // hosts match regardless of case. A link to an unlisted host comes back unchanged.
  EXPECT_NE(GuideImageViewController::linkWithToken("https://pages.example.test/a").find("token="), std::string::npos);
  EXPECT_EQ(GuideImageViewController::linkWithToken("https://other.test/a"), "https://other.test/a");
  using settings::NewMyViewControllerOfCustomTableview;
  EXPECT_NE(NewMyViewControllerOfCustomTableview::tokenAddressFor("https://apps.example.test/a").find("?token="),
            std::string::npos);
  // The host is listed, but the path contains the excepted part "/public/", which wins over the
  // host. Here a refusal is an empty string, unlike linkWithToken(), which returns the link
  // itself.
  EXPECT_EQ(NewMyViewControllerOfCustomTableview::tokenAddressFor("https://apps.example.test/public/a"), "");
  // This host is only in the guide's list, so the two host lists must stay separate.
  EXPECT_EQ(NewMyViewControllerOfCustomTableview::tokenAddressFor("https://pages.example.test/a"), "");
  // The bundle supplies only the host; the https scheme and the path are added to it.
  EXPECT_EQ(conversations::defaultPendingCountUrl(), "https://moa.example.test/moad/backlog/getEmployeeBlackLog.do");
  EXPECT_EQ(conversations::appUnreadSettings().publicKey, "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQ");
}

TEST_F(DeploymentSettingsTest, PlainHttpLoginAddressesAreRefusedAndNothingIsInstalled) {
  // Known settings go in first, so that a refused install can be told apart from one that clears
  // or partly replaces them.
  SsoSettings::install({"https://kept.test/login", "r", "a", "https://kept.test/login.aspx", "kept.test"});
  int n = 0;
  // One bad address is enough to refuse the pair: plain http for the forms login, plain http for
  // the portal, then a portal address left empty.
  for (const auto& [forms, portal] : std::vector<std::pair<std::string, std::string>>{
           {"http://sso.example.test/login", "https://portal.example.test/login.aspx"},
           {"https://sso.example.test/login", "http://portal.example.test/login.aspx"},
           {"https://sso.example.test/login", ""}}) {
    // The counter gives each case a bundle of its own, QemraBundle1 to QemraBundle3.
    useBundle("QemraBundle" + std::to_string(++n),
              platform::Dictionary{{kSsoFormsLoginUrlKey, forms}, {kSsoPortalLoginUrlKey, portal}});
    EXPECT_FALSE(installDeploymentSettings().isOk()) << forms << " " << portal;
    EXPECT_EQ(SsoSettings::current().formsLoginUrl, "https://kept.test/login");
  }
}

TEST_F(DeploymentSettingsTest, ABundleWithoutTheKeysInstallsNothing) {
  useBundle("VESKBundle", {});
  // Absent keys count as success, whereas a login address given without its portal address is an
  // error.
  EXPECT_TRUE(installDeploymentSettings().isOk());
  EXPECT_EQ(SsoSettings::current().formsLoginUrl, "");
  EXPECT_EQ(DownloadGuideImage::shareDownloadGuideImageSingle().serverBase(), "");
  EXPECT_EQ(conversations::defaultPendingCountUrl(), "") << "the pending count idles";
}

}  // namespace
}  // namespace session::testing
