/*
 * Writes configuration layers to files, loads them with uVarloConfig and checks the merged
 * properties. The default, app and user layers are merged in that order, a later one winning, and
 * sections are flattened so that a property is found by its bare key. The name of the build bundle
 * decides between plain and enciphered files, and a layer that is absent or cannot be read is
 * logged and skipped while the others still count. The tests load into their own objects, not the
 * shared configuration.
 */
#include "foundation/uvarlo_config.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/plist.h"

namespace foundation {
namespace {

using platform::Dictionary;
using platform::Value;
using testing::FoundationTest;
using testing::LogCapture;
using testing::writePlist;
using testing::writeText;

// A plain-layer build ("PlainBundle") with the layers a test writes.
class ConfigLayersTest : public FoundationTest {
 protected:
  void SetUp() override { bundle_ = useOwnMainBundle("PlainBundle"); }

  void writeDefault(const Dictionary& d) { writePlist(bundle_ + "/DefaultConfig.plist", d); }
  void writeApp(const Dictionary& d) { writePlist(bundle_ + "/AppConfig.plist", d); }
  void writeUser(const Dictionary& d) { writePlist(uVarloConfig::userConfigPath(), d); }

  // Loads the same object again on each call, so a test can change a file and call it once more.
  // The references it returns all mean config_, and one taken earlier sees the new values too.
  uVarloConfig& loaded() {
    config_.loadConfig();
    return config_;
  }

  std::string bundle_;
  uVarloConfig config_;
};

TEST_F(ConfigLayersTest, LaterLayersWinAndSectionsFlatten) {
  writeDefault({{"ServerConfig", Dictionary{{"PrimaryServerUrl", "default.host"},
                                            {"SecondServerUrl", "default.second"},
                                            {"OtherServerUrl", "default.other"}}},
                {"EngineConfig", Dictionary{{"Deeper", Dictionary{{"FacePrefix", "[d/"}}}}}});
  // The section is named differently from the one in the default layer and still overrides its
  // keys, because flattening drops section names. Two sections therefore cannot hold different
  // values for the same key.
  writeApp({{"AppSection", Dictionary{{"SecondServerUrl", "app.second"}, {"OtherServerUrl", "app.other"}}},
            {"TabBarConfig", Dictionary{{"Nested", Dictionary{{"Again", Dictionary{{"MyIndex", 3}}}}}}}});
  writeUser({{"ServerConfig", Dictionary{{"OtherServerUrl", "user.other"}}}});

  uVarloConfig& c = loaded();
  EXPECT_EQ(c.primaryServerUrl(), "default.host") << "only the default layer has it";
  EXPECT_EQ(c.secondServerUrl(), "app.second") << "the app layer beats the default layer";
  EXPECT_EQ(c.otherServerUrl(), "user.other") << "the user layer beats both";
  EXPECT_EQ(c.facePrefix(), "[d/") << "a key two sections deep is found by its bare name";
  EXPECT_EQ(c.myIndex(), 3);
}

TEST_F(ConfigLayersTest, ReadingsOfSwitchesIntegersAndNumbers) {
  struct Case {
    Value given;
    bool yes;
    std::int32_t integer;
  };
  // Each value is read as a switch and as an integer. Text gives an integer from its leading
  // digits, so YES and true are on but count as 0, while 007 is on and gives 7. Text 0 and NO are
  // off, and a number other than 0, such as 2, is on.
  const Case cases[] = {
      {Value("YES"), true, 0}, {Value("NO"), false, 0}, {Value("0"), false, 0},  {Value(2), true, 2},
      {Value("1"), true, 1},   {Value(true), true, 1},  {Value("007"), true, 7}, {Value("true"), true, 0},
  };
  for (const Case& c : cases) {
    writeDefault({{"NeedDownloadOrgDB", c.given}, {"ContactListRightBtnClickMode", c.given}, {"SearchTextMinLen", c.given}});
    uVarloConfig& config = loaded();
    SCOPED_TRACE(c.given.description());
    EXPECT_EQ(config.needDownloadOrgDB(), c.yes);
    EXPECT_EQ(config.contactListRightBtnClickMode(), c.integer);
    EXPECT_EQ(config.searchTextMinLen(), c.given) << "numbers are kept as the file gives them";
  }
}

TEST_F(ConfigLayersTest, NoLayerAtAllLeavesEverythingEmpty) {
  // Set before loading to show that a load also resets properties no layer mentions; without that,
  // a reload would keep values from files that are gone.
  config_.setNeedApplist(true);
  config_.setPrimaryServerUrl("stale");
  config_.setMyIndex(9);
  config_.setSearchTextMinLen(Value(4));

  uVarloConfig& c = loaded();
  EXPECT_FALSE(c.needApplist());
  EXPECT_FALSE(c.needFixSecurityGap());
  EXPECT_EQ(c.primaryServerUrl(), std::nullopt);
  EXPECT_TRUE(c.searchTextMinLen().isAbsent());
  EXPECT_EQ(c.myIndex(), 0);
  EXPECT_EQ(c.contactListRightBtnClickMode(), 0);
}

TEST_F(ConfigLayersTest, SaveUserConfigReplacesTheUserLayer) {
  writeDefault({{"ServerConfig", Dictionary{{"PrimaryServerUrl", "p"}, {"PrimaryServerIp", "10.0.0.1"},
                                            {"SecondServerUrl", "s"}, {"SecondServerPort", 2},
                                            {"OtherServerUrl", "o"}, {"FileServerUrl", "f"},
                                            {"FileServerPath", "/fs/"}, {"OtherServerIP", "10.0.0.3"}}},
                {"NeedApplist", true}});
  writeUser({{"ServerConfig", Dictionary{{"SecondServerUrl", "old.user"}}}, {"Extra", "kept before"}});
  uVarloConfig& c = loaded();
  ASSERT_EQ(c.secondServerUrl(), "old.user");

  // The keys are given flat and written inside a ServerConfig section. The file is replaced, not
  // merged, so the old SecondServerUrl and Extra both disappear from it.
  ASSERT_TRUE(c.saveUserConfig({{"PrimaryServerUrl", "new.primary"}, {"PrimaryServerPort", 9000}}).isOk());

  auto file = platform::readPlistFile(uVarloConfig::userConfigPath());
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(*file, Value(Dictionary{
                       {"ServerConfig", Dictionary{{"PrimaryServerUrl", "new.primary"}, {"PrimaryServerPort", 9000}}}}));
  struct stat st;
  ASSERT_EQ(::stat(uVarloConfig::userConfigPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(c.primaryServerUrl(), "new.primary");
  EXPECT_EQ(c.primaryServerPort(), Value(9000));
  // A server address left out of the saved keys becomes empty in memory at once, although the
  // default layer still has "s" for it. That value returns only with the next load, as the end of
  // this test shows.
  EXPECT_EQ(c.secondServerUrl(), std::nullopt);
  EXPECT_TRUE(c.secondServerPort().isAbsent());
  EXPECT_EQ(c.otherServerUrl(), std::nullopt);
  EXPECT_EQ(c.fileServerUrl(), std::nullopt);
  EXPECT_EQ(c.fileServerPath(), std::nullopt);
  EXPECT_EQ(c.primaryServerIp(), "10.0.0.1") << "addresses keep their loaded values";
  EXPECT_EQ(c.otherServerIp(), "10.0.0.3");
  EXPECT_TRUE(c.needApplist()) << "other properties stay";

  uVarloConfig& reloaded = loaded();
  EXPECT_EQ(reloaded.primaryServerUrl(), "new.primary") << "the saved layer survives a restart";
  EXPECT_EQ(reloaded.secondServerUrl(), "s") << "the old user value is gone";
}

TEST_F(ConfigLayersTest, CorruptOrMissingLayersAreLoggedAndSkipped) {
  // The XML breaks off before its closing tags, so this layer fails while parsing, unlike the
  // missing file tested further down, which has a log message of its own.
  writeText(bundle_ + "/DefaultConfig.plist", "<plist><dict><key>NeedApplist</key>");
  writeApp({{"SupportVideo", true}});
  writeText(uVarloConfig::userConfigPath(), "not a property list");

  LogCapture log;
  uVarloConfig& c = loaded();
  EXPECT_TRUE(c.supportVideo()) << "the readable layer still counts";
  EXPECT_FALSE(c.needApplist());
  EXPECT_TRUE(log.contains("loadDefaultConfig DefaultConfig.plist not used")) << log.text();
  EXPECT_TRUE(log.contains("loadUserConfig UserConfig.plist not used")) << log.text();
  EXPECT_TRUE(platform::pathExists(uVarloConfig::userConfigPath())) << "a damaged user layer is left for the user";

  platform::removeItem(bundle_ + "/AppConfig.plist");
  uVarloConfig& again = loaded();
  EXPECT_FALSE(again.supportVideo());
  EXPECT_TRUE(log.contains("loadAppConfig no AppConfig.plist in the build bundle")) << log.text();
}

TEST_F(ConfigLayersTest, ARootThatIsNotADictionaryMergesNothing) {
  const std::string path = bundle_ + "/DefaultConfig.plist";
  ASSERT_TRUE(platform::writePlistFile(path, Value(platform::Array{"a"}), platform::PlistFormat::Xml).isOk());
  Dictionary merged{{"Kept", 1}};
  // The dictionary is filled in place, so a rejected file must leave it as it was; otherwise a bad
  // layer would spoil what earlier ones merged.
  EXPECT_EQ(uVarloConfig::loadConfigWithPath(path, merged).code(), platform::Status::Code::InvalidArgument);
  EXPECT_EQ(merged, (Dictionary{{"Kept", 1}}));
}

// Made with: printf %s '<?xml ...plist text below...>' |
//   openssl enc -des-ede3-cbc -K <hex of the key text> -iv <hex of the IV text> -base64 -A
// with the key and IV of resources/Secrets.plist.
constexpr char kEncipheredLayer[] =
    "75gAPMRCfRYa6WxS3IPzSQfosO0CFYm6fg5Uty/mac2S5NnY93K84p2esZ6tJNZ5/DRQVLHa1Ir8MyGwXe+5rwtwz3wLC/gKAqDc9zRQb9IYDdXSXCT1m3n3"
    "Z/OOswg/fz6WGzbkh2vq904aGoRZ0Ri2UdW0o6XXPUulkCt5VDLXKIU9tBQ7C4SpgtvFwy4EF3hnsVuAGNon6XBlBO3LbX78sLFFaTHCL57dF0LWZqGegnLs"
    "uDZBlo7IqYOM6atfKTxNREYd5Mty1e0quPU4r1sin2xg77Uh4xYM63xiSP+pujSBe4N1VOLBfDUlb/XUbwHY6SlrxYDs8BVivJkHJQ==";
// The plain text: NeedApplist YES and SearchTextMinLen 3 in a section,
// PrimaryServerUrl "im.qemra.test".

class EncipheredLayersTest : public FoundationTest {
 protected:
  // The secrets file stays the build's: the bundle made here is only for the
  // configuration files, so the key and IV come from resources/.
  std::string makeBundle(const std::string& name) {
    // Info.plist names the bundle, which is how a test chooses the kind of build. The root is
    // switched last, once the files are in place.
    const std::string root = home_.base() + "/main-" + name;
    writePlist(root + "/Info.plist", Dictionary{{"AppBundleName", name}});
    EXPECT_TRUE(platform::copyItem(testing::resourcesRoot() + "/Secrets.plist", root + "/Secrets.plist").isOk());
    std::string bundle = root + "/" + name + ".bundle";
    writeText(bundle + "/JMDefaultConfig", kEncipheredLayer);
    // The plain file lies beside the enciphered one with a different PrimaryServerUrl, so the
    // address that comes out tells which of the two was read.
    writePlist(bundle + "/DefaultConfig.plist", Dictionary{{"PrimaryServerUrl", "plain.host"}});
    platform::AppHome::setBundleRoot(root);
    return bundle;
  }
};

TEST_F(EncipheredLayersTest, AQemraBuildReadsTheEncipheredFiles) {
  makeBundle("QEMRABundle");
  uVarloConfig c;
  c.loadConfig();
  EXPECT_EQ(c.primaryServerUrl(), "im.qemra.test");
  EXPECT_TRUE(c.needApplist());
  EXPECT_EQ(c.searchTextMinLen(), Value(3));
}

TEST_F(EncipheredLayersTest, OtherBuildsReadThePlainFilesEvenWhenEncipheredOnesExist) {
  makeBundle("VESKBundle");
  uVarloConfig c;
  c.loadConfig();
  EXPECT_EQ(c.primaryServerUrl(), "plain.host");
  EXPECT_FALSE(c.needApplist());
}

TEST_F(EncipheredLayersTest, AnUndecipherableLayerIsLoggedAndSkipped) {
  const std::string bundle = makeBundle("QemraBundle");
  // The two layers fail at different steps. This text is valid Base64, but its 20 characters with
  // one pad give 14 bytes, not a whole number of 8-byte cipher blocks; the app layer below is not
  // Base64 at all.
  writeText(bundle + "/JMDefaultConfig", "bm90IGVuY2lwaGVyZWQ=");
  writeText(bundle + "/JMAppConfig", "%%% not base64");
  LogCapture log;
  uVarloConfig c;
  c.loadConfig();
  // The plain default file is present too, so an empty address shows that a failed enciphered
  // layer does not fall back to it. It also shows that the mixed-case bundle name selects the
  // enciphered files.
  EXPECT_EQ(c.primaryServerUrl(), std::nullopt);
  EXPECT_TRUE(log.contains("JMDefaultConfig not used")) << log.text();
  EXPECT_TRUE(log.contains("JMAppConfig not used")) << log.text();
}

// No bundle is made here, so the values come from the build's own resource files; changing one of
// them there means changing it here as well.
TEST_F(FoundationTest, TheShippedBuildLoadsItsTwoLayers) {
  uVarloConfig c;
  c.loadConfig();
  EXPECT_EQ(c.primaryServerUrl(), "127.0.0.1");
  EXPECT_EQ(c.fileServerPath(), "/");
  EXPECT_TRUE(c.needFixSecurityGap()) << "AppConfig switches it on over DefaultConfig";
  EXPECT_EQ(c.myIndex(), 3);
  EXPECT_EQ(c.conversationIndex(), 0);
  EXPECT_EQ(c.myViewModeType(), Value(4));
}

}  // namespace
}  // namespace foundation
