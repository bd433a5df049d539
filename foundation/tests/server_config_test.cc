#include "foundation/server_config.h"

#include <gtest/gtest.h>

#include "foundation/crc_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"

namespace foundation {
namespace {

using platform::Value;
using testing::FoundationTest;
using testing::LogCapture;

class ServerConfigTest : public FoundationTest {
 protected:
  void SetUp() override {
    uVarloConfig& c = uVarloConfig::getConfig();
    c.setPrimaryServerUrl("im.example.test");
    c.setPrimaryServerPort(Value("8010"));
    c.setSecondServerUrl("im2.example.test");
    c.setSecondServerPort(Value(8011));
    c.setOtherServerUrl("robot.example.test");
    c.setOtherServerPort(Value(8090));
    c.setFileServerUrl("files.example.test");
    c.setFileServerPort(Value(8089));
    c.setFileServerPath("/fs/");
    UserDefaults::setCompId(77);
    auto session = loginAs("1001");
    session->version = "3.3.0";
    session->current = CurrentUser{1001, "E1001", "Amy"};
  }
  ServerConfig& servers() { return ServerConfig::shareServerConfig(); }
};

TEST_F(ServerConfigTest, EveryBuilderFromAFixedConfiguration) {
  ServerConfig& s = servers();
  const std::pair<std::string, std::string> golden[] = {
      {s.getApplistRequestUrl("1001", "E1001"),
       "http://files.example.test:8089/FilesService/appuser?userid=1001&usercode=E1001&compid=77&logintype=2"},
      {s.getPicUploadUrl(), "http://files.example.test:8089/image/upload"},
      {s.getPicDownloadUrl(), "http://files.example.test:8089/image/download?type=0&key="},
      {s.getSmallPicDownloadUrl(), "http://files.example.test:8089/image/download?type=1&key="},
      {s.getNewPicDownloadUrl(), "http://files.example.test:8089/FilesService/download/?type=1&token="},
      {s.getNewSmallPicDownloadUrl(), "http://files.example.test:8089/FilesService/download/?type=2&token="},
      {s.getAudioFileUploadUrl(), "http://files.example.test:8089/fs/fileupload"},
      {s.getAudioFileDownloadUrl(), "http://files.example.test:8089/fs/filedown?key="},
      {s.getFileUploadTokenUrl(), "http://files.example.test:8089/fs/FilesService/"},
      {s.getFileUploadUrl(), "http://files.example.test:8089/fs/FilesService/upload/"},
      {s.getFileDownloadUrl(), "http://files.example.test:8089/fs/FilesService/download/"},
      {s.getLogoFileDownloadUrl(), "http://files.example.test:8089/fs/album?type=1&key="},
      {s.getBigLogoFileDownloadUrl(), "http://files.example.test:8089/fs/album?type=0&key="},
      {s.getLogoFileUploadUrl(), "http://files.example.test:8089/fs/fileupload"},
      {s.getLongMsgUploadUrl(), "http://files.example.test:8089/fs/fileupload"},
      {s.getLongMsgDownloadUrl(), "http://files.example.test:8089/fs/filedown?key="},
      {s.getUpdateInfoUrl(), "http://files.example.test:8089/fs/ios_3.3.0.txt"},
      {s.getUpdateUrl(), "http://files.example.test:8089/fs/"},
      // rc: CRC-8 of "10012002" is 0xaa (computed by hand from the polynomial).
      {s.getLogoUrlByEmpId("2002"),
       "http://files.example.test:8089/fs/FilesService/headdown?srcid=1001&type=1&rc=aa&dstid=2002"},
      {s.getBigLogoUrlByEmpId("2002"),
       "http://files.example.test:8089/fs/FilesService/headdown?srcid=1001&type=0&rc=aa&dstid=2002"},
      // rc: CRC-8 of "10011767225600" is 0xad.
      {s.getTulveLogoUploadUrlWithNewTimestamp(1767225600),
       "http://files.example.test:8089/fs/FilesService/headupload?userid=1001&t=1767225600&rc=ad"},
      {s.getOrgDbDownloadUrl(), "http://files.example.test:8089/fs/download/uVarlo_not_encrypt.zip"},
      {s.getOrgUserDbDownloadUrl(), "http://files.example.test:8089/fs/download/uvarlo_user.sqlite"},
      {s.getAudioToTxtURL(), "http://robot.example.test:8090/USCService/usc"},
      {s.getRobotMenuURL(), "http://robot.example.test:8090/USCService/robotmenu/?"},
      {s.getRobotTopicURL(), "http://robot.example.test:8090/USCService/topic/?"},
      {s.getLoginADInfoUrl(3), "http://files.example.test:8089/FilesService/getAdsInfo?type=3"},
      {s.getVeskAppBannerUrl(),
       "http://files.example.test:8089/FilesService/getAppInfo?userid=1001&usercode=E1001&compid=77&logintype=2"
       "&appid=0&action=playimg"},
      {s.getPDDeptShowConfigUrl(), "http://files.example.test:8090/rest/rule/findByTime"},
  };
  for (const auto& [built, expected] : golden) EXPECT_EQ(built, expected);
  EXPECT_EQ(s.primaryPort(), 8010) << "a port given as text reads as its integer";
  EXPECT_EQ(s.secondPort(), 8011);
}

TEST_F(ServerConfigTest, SwitchedFileServerComesFromTheUserDefaults) {
  uVarloConfig::getConfig().setNeedSwitchFileServer(true);
  UserDefaults::setCurrentServer("switched.example.test");
  EXPECT_EQ(servers().getPicUploadUrl(), "http://switched.example.test:8089/image/upload");
  EXPECT_EQ(servers().getFileDownloadUrl(), "http://switched.example.test:8089/fs/FilesService/download/");
  UserDefaults::setCurrentServer("");
  EXPECT_EQ(servers().getPicUploadUrl(), "http://im.example.test:8089/image/upload");
}

TEST_F(ServerConfigTest, TheQemraBuildUsesHttpsOnlyWhereTheFormatAsks) {
  useOwnMainBundle("QemraBundle");
  EXPECT_EQ(servers().getNewPicDownloadUrl(), "https://files.example.test:8089/FilesService/download/?type=1&token=");
  EXPECT_EQ(servers().getPicDownloadUrl(), "http://files.example.test:8089/image/download?type=0&key=");
}

TEST_F(ServerConfigTest, LogoUrlsNeedALoggedInUser) {
  setSessionFacts(nullptr);
  EXPECT_EQ(servers().getLogoUrlByEmpId("2002"), "");
  EXPECT_EQ(servers().getBigLogoUrlByEmpId("2002"), "");
  EXPECT_EQ(servers().getTulveLogoUploadUrlWithNewTimestamp(5), "");
}

TEST_F(ServerConfigTest, MissingValuesAreNotReplaced) {
  uVarloConfig::getConfig().parseConfig({});
  EXPECT_EQ(servers().primaryPort(), 0);
  EXPECT_EQ(servers().getAudioFileUploadUrl(), "http://(null):0(null)fileupload");
}

TEST_F(ServerConfigTest, ShareNameFollowsTheBundleIdentifier) {
  EXPECT_EQ(servers().getShareName(), "group.tremsil.KorTem");
  const std::string root = home_.base() + "/tremsil";
  testing::writePlist(root + "/Info.plist", {{"CFBundleIdentifier", "com.tremsil.kortem"},
                                             {"TremsilKorTemBundleIdentifier", "com.tremsil.kortem"}});
  platform::AppHome::setBundleRoot(root);
  EXPECT_EQ(servers().getShareName(), "group.tremSil");
}

TEST(CrcUtilTest, Crc8Vectors) {
  // CRC-8/SMBUS check value; single bytes from the polynomial table by hand.
  const std::pair<std::string, std::string> vectors[] = {
      {"123456789", "f4"},
      {std::string("\x01", 1), "7"},
      {"", ""},
      {"`'", ""},  // a text whose CRC is 0
      {"o", "a"},  // CRC 0x0A: one digit
      {"a", "20"},
      {std::string("a\0b", 3), "20"},  // stops at the first NUL byte
  };
  for (const auto& [text, expected] : vectors) EXPECT_EQ(CRCUtil::getCrc8(text), expected) << text;

  char out[3] = "zz";
  const std::uint8_t zero[] = {'`', '\''};
  EXPECT_EQ(crc8HexString(zero, 2, out), -1);
  EXPECT_STREQ(out, "");
  const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(crc8HexString(check, 9, out), 0);
  EXPECT_STREQ(out, "f4");
}

}  // namespace
}  // namespace foundation
