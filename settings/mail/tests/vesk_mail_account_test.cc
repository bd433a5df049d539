// The mail account's storage and the check address, on the shipped build's
// settings (resources/Info.plist and Secrets.plist): the credentials'
// cipher, their escaping in the address, the password kept only in the
// keychain and never logged, and the poll refusing to start without an
// accepted account.
#include <gtest/gtest.h>

#include "connection/conn.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/plist.h"
#include "platform/ui/label.h"
#include "platform/user_defaults.h"
#include "settings/mail/vesk_email_util_arc.h"
#include "settings/mail/vesk_mail_activation.h"

namespace settings {
namespace {

class VESKMailAccountTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    foundation::UserDefaults::setPassword("im-password", "alice");
    foundation::uVarloConfig::getConfig().setFileServerUrl("files.vesk.example");
    connection::conn::getConn().userId.set("1001");
    util().resetForTesting();
  }
  void TearDown() override {
    util().resetForTesting();
    connection::conn::getConn().userId.set("");
  }
  static VESKEmailUtilArc& util() { return VESKEmailUtilArc::getEmailUtil(); }
};

TEST_F(VESKMailAccountTest, CredentialsAreEncipheredWithTheMailKeyAndDecipherBack) {
  // AES-128-CBC, PKCS#7, the build's key and vector, one-line Base64
  // (reference values from another implementation of the cipher).
  const struct {
    const char* plain;
    const char* base64;
  } cases[] = {
      {"alice", "M0zhJzaiJZ9PueXA3OzcsQ=="},
      {"pw4", "+TeN8wcbjgsdZLp4k/EY6A=="},
      {"李明", "X87sXJ98ZWndMGQMJemT7A=="},
      {"zhang.wei", "OyGKXWtOwVCr3Vw+4adW7g=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(util().encryptEmailAccount(c.plain), c.base64) << c.plain;
    EXPECT_EQ(util().encryptEmailPassword(c.plain), c.base64) << c.plain;
    EXPECT_EQ(util().decryptEmailPassword(c.base64), std::optional<std::string>(c.plain));
  }
  EXPECT_EQ(util().decryptEmailAccount("not a cipher text"), std::nullopt);
}

TEST_F(VESKMailAccountTest, CheckAddressEscapesTheBase64AndCarriesTheUserId) {
  EXPECT_EQ(util().getCheckEmailAndPasswordUrlWithEmail("alice", "pw4"),
            "http://files.vesk.example:9110/EmailService/ExchangeService"
            "?username=M0zhJzaiJZ9PueXA3OzcsQ%3D%3D&password=%2BTeN8wcbjgsdZLp4k%2FEY6A%3D%3D&userid=1001");
  EXPECT_EQ(util().getNewMailCountUrlWithEmail("alice", "pw4"),
            util().getCheckEmailAndPasswordUrlWithEmail("alice", "pw4"));
  foundation::uVarloConfig::getConfig().setFileServerUrl(std::nullopt);
  EXPECT_EQ(util().getCheckEmailAndPasswordUrlWithEmail("alice", "pw4"), "");
}

TEST_F(VESKMailAccountTest, TheUserLayersMailPortAndSchemeWinOverTheBuilds) {
  // A deployment's (or a run's) layer names the service's own port, as a
  // run points the client at its peer's mail service.
  const std::string layer = foundation::uVarloConfig::userConfigPath();
  ASSERT_TRUE(platform::writePlistFile(layer,
                                       platform::Value(platform::Dictionary{{"MailServicePort", "41234"},
                                                                            {"MailServiceScheme", "https"}}),
                                       platform::PlistFormat::Xml)
                  .isOk());
  EXPECT_EQ(util().getCheckEmailAndPasswordUrlWithEmail("alice", "pw4").rfind(
                "https://files.vesk.example:41234/EmailService/ExchangeService?username=", 0),
            0u);
  ASSERT_TRUE(platform::removeItem(layer).isOk());
  EXPECT_EQ(util().getCheckEmailAndPasswordUrlWithEmail("alice", "pw4").rfind("http://files.vesk.example:9110/", 0),
            0u);
}

TEST_F(VESKMailAccountTest, AccountIsStoredWholeAndThePasswordOnlyInTheKeychainNeverLogged) {
  EXPECT_EQ(VESKUserDefaults::getVESKEmailAccount(), "");
  EXPECT_EQ(VESKUserDefaults::getVESKEmailPassword(), "");
  foundation::testing::LogCapture log;
  VESKUserDefaults::saveVESKEmailAccount("alice@vesk.example", "pw4");
  EXPECT_EQ(VESKUserDefaults::getVESKEmailAddress(), "alice@vesk.example");
  EXPECT_EQ(VESKUserDefaults::getVESKEmailAccount(), "alice");
  EXPECT_EQ(VESKUserDefaults::getVESKEmailPassword(), "pw4");
  util().getCheckEmailAndPasswordUrlWithEmail("alice", "pw4");

  auto store = platform::UserDefaults::standard();
  EXPECT_FALSE(store->objectForKey("veskEmailAccountKey_alice").stringValue().empty());
  EXPECT_TRUE(store->objectForKey("veskEmailPasswordKey_alice").isAbsent());
  EXPECT_EQ(foundation::UserDefaults::getSecureTextForKey("veskEmailPasswordKey_alice"),
            std::optional<std::string>("+TeN8wcbjgsdZLp4k/EY6A=="));
  for (const char* secret : {"pw4", "TeN8wcbjgsdZLp4k", "alice@vesk"}) {
    EXPECT_FALSE(log.contains(secret)) << secret;
  }
  // Another IM account has its own mail settings.
  foundation::UserDefaults::setPassword("im-password", "bob");
  EXPECT_EQ(VESKUserDefaults::getVESKEmailAddress(), "");
}

TEST_F(VESKMailAccountTest, PollStartsOnlyWithAnAcceptedAccount) {
  VESKUserDefaults::saveVESKEmailAccount("alice", "pw4");
  util().startEmailTimer();
  EXPECT_FALSE(util().isPolling());  // never checked
  VESKUserDefaults::saveVESKEmailStatus("error");
  util().startEmailTimer();
  EXPECT_FALSE(util().isPolling());
  EXPECT_TRUE(util().isEmailAndPasswordCorrect(platform::Value(platform::Dictionary{{"status", "success"}})));
  EXPECT_EQ(VESKUserDefaults::getVESKEmailStatus(), "success");
  for (const platform::Value& refused :
       {platform::Value(platform::Dictionary{{"status", "error"}}), platform::Value(platform::Dictionary{}),
        platform::Value("success")}) {
    EXPECT_FALSE(util().isEmailAndPasswordCorrect(refused));
  }
  // No file server: the first poll has nowhere to go and fetches nothing.
  foundation::uVarloConfig::getConfig().setFileServerUrl(std::nullopt);
  util().startEmailTimer();
  EXPECT_TRUE(util().isPolling());
  util().stopEmailTimer();
  EXPECT_FALSE(util().isPolling());
}

TEST_F(VESKMailAccountTest, WarningOverlayTightensOnScreensAtMost568High) {
  const struct {
    platform::DeviceProfile device;
    double font, line1Top, ignoreBottom, updateBottom;
  } cases[] = {
      {platform::DeviceProfile::iPhone5(), 15, 10, 5, 10},
      {platform::DeviceProfile::iPhone4s(), 15, 10, 5, 10},
      {platform::DeviceProfile::iPhone6(), 16, 20, 15, 20},
  };
  for (const auto& c : cases) {
    platform::ScopedDeviceProfile device(c.device);
    auto overlay = std::make_shared<VESKEmailWarningViewControllerArc>();
    overlay->view();
    EXPECT_EQ(overlay->warningLabel1().font().pointSize(), c.font) << c.device.name;
    EXPECT_EQ(overlay->warningLabel2().font().pointSize(), c.font) << c.device.name;
    EXPECT_EQ(overlay->warningLabel1TopConstraints(), c.line1Top) << c.device.name;
    EXPECT_EQ(overlay->ignoreBtnBottomConstraint(), c.ignoreBottom) << c.device.name;
    EXPECT_EQ(overlay->updateBtnBottomConstraint(), c.updateBottom) << c.device.name;
  }
}

}  // namespace
}  // namespace settings
