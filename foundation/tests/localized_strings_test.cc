/*
 * Exercises lookups whose result depends on the main bundle, the interface language or the device:
 * localized texts, app names, build settings, image candidates, file icons and secrets. The
 * fixture starts each test on the build's resources with the Chinese interface. A test that needs
 * other conditions sets the language, installs a main bundle of its own or scopes a device
 * profile, and does so before the lookup, because these settings are made through static calls and
 * not passed as arguments.
 */
#include "foundation/localized_strings.h"

#include <gtest/gtest.h>

#include "foundation/build_switches.h"
#include "foundation/lan_util.h"
#include "foundation/resource_images.h"
#include "foundation/secrets.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "platform/device_profile.h"
#include "platform/home.h"

namespace foundation {
namespace {

using testing::FoundationTest;
using testing::LogCapture;
using testing::writeText;
namespace SU = StringUtil;

TEST_F(FoundationTest, TextsFollowTheInterfaceLanguage) {
  EXPECT_EQ(SU::getLocalizableString("time_yesterday"), "昨天");
  EXPECT_EQ(SU::getAppLocalizableString("about_title"), "关于VESK") << "the build's override";
  EXPECT_EQ(SU::getAppLocalizableString("time_yesterday"), "昨天") << "no override: the general text";
  EXPECT_EQ(SU::getLocalizableString("no_such_key"), "no_such_key");
  EXPECT_EQ(SU::getAppName(), "优瓦络");
  EXPECT_EQ(SU::getLocalStringRelatedWithAppNameByKey("notification_notification_tip"),
            "如果你要关闭或开启优瓦络的新消息通知，请在手机的“设置”-“通知”中找到“优瓦络”后更改。");
  EXPECT_EQ(SU::getLocalStringRelatedWithAppNameByKey("usual_clear_data"), "清除优瓦络缓存数据");
  EXPECT_EQ(SU::getLocalStringRelatedWithAppNameByKey("me_uvarlo_groups"), "我的优瓦络群组");

  LanUtil::setUserlanguage("en");
  EXPECT_EQ(SU::getLocalizableString("time_yesterday"), "Yesterday");
  EXPECT_EQ(SU::getAppLocalizableString("about_title"), "About VESK");
  EXPECT_EQ(SU::getAppName(), "uVarlo");
  EXPECT_EQ(SU::getLocalStringRelatedWithAppNameByKey("usual_clear_data"), "Clear cached data");
}

TEST_F(FoundationTest, LanguageDecisions) {
  struct Case {
    std::vector<std::string> preferred;
    const char* stored;  // nullptr: fresh install
    const char* expected;
  };
  // A stored language wins over the device's list: zh-Hans-CN with en stored stays en. With
  // nothing stored, Simplified Chinese gives zh-Hans, while Traditional Chinese and French both
  // fall back to en.
  const Case cases[] = {
      {{"zh-Hans-CN", "en"}, nullptr, "zh-Hans"},
      {{"zh-Hant-TW"}, nullptr, "en"},
      {{"fr-FR"}, nullptr, "en"},
      {{"zh-Hans-CN"}, "en", "en"},
      {{"en-US"}, "zh-Hans", "zh-Hans"},
      {{"de"}, "", "en"},
  };
  for (const Case& c : cases) {
    auto store = UserDefaults::getUserDefaults();
    // Clear the key first so that a null row really begins as a fresh install, whatever an earlier
    // row or initUserLanguage left in the store.
    store->removeObjectForKey("userLanguage");
    if (c.stored) store->set("userLanguage", c.stored);
    platform::DeviceProfile profile;
    profile.preferredLanguages = c.preferred;
    // The profile has to be in force before initUserLanguage runs, since the device's preferred
    // languages decide the rows without a stored value.
    platform::ScopedDeviceProfile device(profile);
    LanUtil::initUserLanguage();
    EXPECT_EQ(LanUtil::userLanguage(), c.expected) << c.preferred.front();
    EXPECT_EQ(LanUtil::isChinese(), std::string(c.expected) == "zh-Hans");
    ASSERT_NE(LanUtil::bundle(), nullptr);
  }
  LanUtil::setIsChinese("en");
  EXPECT_FALSE(LanUtil::isChinese());
  LanUtil::setIsChinese("zh-Hans");
  EXPECT_TRUE(LanUtil::isChinese());
}

TEST_F(FoundationTest, AMissingLanguageFolderGivesKeysBack) {
  useOwnMainBundle("BareBundle");
  // The language is set again after the switch of bundle, so that its folder is sought under the
  // new root, which holds nothing but Info.plist and an empty build bundle.
  LanUtil::setUserlanguage("zh-Hans");
  EXPECT_EQ(LanUtil::bundle(), nullptr);
  EXPECT_EQ(SU::getLocalizableString("time_yesterday"), "time_yesterday");
}

TEST_F(FoundationTest, InfoValuesAndBuildSettings) {
  EXPECT_EQ(SU::getAppBundleName(), "VESKBundle");
  EXPECT_EQ(SU::getAppVersion(), "3.2.0");
  EXPECT_EQ(SU::getAppBundleId(), "com.vesk.uvarlo");
  EXPECT_EQ(SU::getAppReleaseDate(), "2026-01-15");
  EXPECT_FALSE(SU::isTestApp());
  EXPECT_EQ(SU::getUMSdkKey(), Secrets::get(secret::kShareKitDefaultKey));
  // The length rules out two empty strings agreeing in the comparison above, since Secrets::get
  // returns an empty string for a name it does not know.
  EXPECT_EQ(SU::getUMSdkKey().size(), 24u);
  EXPECT_EQ(SU::getBaiduMapKey(), Secrets::get(secret::kMapKeyDefault));
  EXPECT_EQ(SU::getBaiduMapKey().size(), 32u);
  EXPECT_TRUE(UIAdapterUtil::isVESKApp());
  EXPECT_FALSE(UIAdapterUtil::isQemraApp());
  EXPECT_TRUE(UIAdapterUtil::isCombineApp());
  // The bundle stays the same here; the stored app type alone turns isCombineApp from true to
  // false. The step comes last because the value remains in the store.
  UserDefaults::setAppType(platform::Value("3.01.001"));
  EXPECT_FALSE(UIAdapterUtil::isCombineApp());
}

TEST_F(FoundationTest, BuildSwitchesIgnoreCase) {
  useOwnMainBundle("vesKbundle");
  EXPECT_TRUE(UIAdapterUtil::isVESKApp());
  useOwnMainBundle("PLAHUBUNDLE");
  EXPECT_TRUE(UIAdapterUtil::isPLAHUApp());
  EXPECT_FALSE(UIAdapterUtil::isVESKApp());
  // A switch need not resemble the bundle name it answers to: isBelSarApp is true for
  // daskelbundle.
  useOwnMainBundle("daskelbundle");
  EXPECT_TRUE(UIAdapterUtil::isBelSarApp());
  useOwnMainBundle("VESKBundleX");
  EXPECT_FALSE(UIAdapterUtil::isVESKApp()) << "the whole value is compared";
}

TEST_F(FoundationTest, ImageCandidatesFollowTheDevice) {
  using Tries = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    platform::DeviceProfile device;
    Tries tries;
  };
  platform::DeviceProfile phone320 = platform::DeviceProfile::iPhone4s();
  platform::DeviceProfile padLow = platform::DeviceProfile::iPad();
  padLow.scale = 1;
  // The order of the tries is part of the result. The iPhone 4s and an iPad at scale 1 begin with
  // the plain file and keep @2x as a fallback, the iPhone 5 begins with @2x, and of these devices
  // just the 6 Plus tries @3x.
  const Case cases[] = {
      {platform::DeviceProfile::iPhone6Plus(), {{"icon@3x", "png"}, {"icon@2x", "png"}, {"icon", "png"}}},
      {platform::DeviceProfile::iPhone6(), {{"icon@2x", "png"}, {"icon", "png"}}},
      {platform::DeviceProfile::iPhone5(), {{"icon@2x", "png"}, {"icon", "png"}}},
      {phone320, {{"icon", "png"}, {"icon@2x", "png"}}},
      {platform::DeviceProfile::iPad(), {{"icon@2x", "png"}, {"icon", "png"}}},
      {padLow, {{"icon", "png"}, {"icon@2x", "png"}}},
  };
  for (const Case& c : cases) {
    platform::ScopedDeviceProfile device(c.device);
    EXPECT_EQ(SU::imageCandidates("icon"), c.tries) << c.device.name;
    // A name without an extension counts as png, so both spellings must give the same tries.
    EXPECT_EQ(SU::imageCandidates("icon.png"), c.tries) << c.device.name;
  }
  platform::ScopedDeviceProfile device(platform::DeviceProfile::iPhone4s());
  // The split is at the last dot and the scale suffix goes before it, hence archive.tar@2x with
  // gz. An empty stem or an empty extension gives no candidates at all.
  EXPECT_EQ(SU::imageCandidates("archive.tar.gz"), (Tries{{"archive.tar", "gz"}, {"archive.tar@2x", "gz"}}));
  EXPECT_TRUE(SU::imageCandidates("icon.").empty());
  EXPECT_TRUE(SU::imageCandidates(".png").empty());
  EXPECT_TRUE(SU::imageCandidates("").empty());
}

TEST_F(FoundationTest, ImagePathsComeFromTheBuildBundle) {
  const std::string bundle = useOwnMainBundle("PicBundle");
  writeText(bundle + "/pin@2x.png", "x");
  writeText(bundle + "/flag.png", "x");
  // This device tries @3x, @2x and then the plain name, so pin is found at the second try and flag
  // at the third.
  platform::ScopedDeviceProfile device(platform::DeviceProfile::iPhone6Plus());
  EXPECT_EQ(SU::getImagePathByResName("pin"), bundle + "/pin@2x.png") << "only the 2x variant exists";
  EXPECT_EQ(SU::getImagePathByResName("flag.png"), bundle + "/flag.png");
  LogCapture log;
  EXPECT_EQ(SU::getImagePathByResName("missing"), std::nullopt);
  EXPECT_TRUE(log.contains("customBundle resName is missing"));
}

TEST_F(FoundationTest, FileIcons) {
  // The extension is what follows the last dot, compared without regard to case, and a leading
  // folder is ignored. So a.b.c is judged by c, and a name without a dot gets the unknown icon.
  const std::pair<const char*, const char*> icons[] = {
      {"a.JPG", "chat_files_image"},   {"REPORT.PDF", "chat_files_pdf"},   {"x.xlsm", "chat_files_excel"},
      {"/docs/y.Doc", "chat_files_word"}, {"s.pptx", "chat_files_ppt"},  {"b.rar", "chat_files_zip"},
      {"n.rtf", "chat_files_txt"},     {"p.aspx", "chat_files_html"},    {"m.WAV", "chat_files_music"},
      {"clip.MOV", "chat_files_video"}, {"v.flv", "chat_files_video"},   {"README", "chat_files_unknow"},
      {"a.b.c", "chat_files_unknow"},  {"", "chat_files_unknow"},
  };
  for (const auto& [file, icon] : icons) EXPECT_EQ(SU::getFileDefaultImageName(file), icon) << file;
  // isVideoFile takes the bare extension, not a file name.
  EXPECT_TRUE(SU::isVideoFile("RMVB"));
  EXPECT_FALSE(SU::isVideoFile("mp3"));
  // A second pass over the same table requires a picture in the build's bundle for each icon, so
  // renaming or dropping one of those files fails here.
  for (const auto& [file, icon] : icons) {
    auto path = SU::getFileDefaultImagePath(file);
    ASSERT_TRUE(path.has_value()) << icon << " ships with the build";
    EXPECT_EQ(*path, testing::resourcesRoot() + "/VESKBundle.bundle/" + icon + ".png");
  }
}

TEST_F(FoundationTest, SecretsAreReadFromTheSettingsFile) {
  EXPECT_EQ(Secrets::get(secret::kConfigDesKey).size(), 24u);
  EXPECT_EQ(Secrets::get(secret::kConfigDesIv).size(), 8u);
  EXPECT_EQ(Secrets::get(secret::kOrgArchivePassword).size(), 12u);
  EXPECT_EQ(Secrets::get(secret::kRankListSigningKey).size(), 15u);
  EXPECT_EQ(Secrets::get(secret::kDatabaseKey).size(), 4u);
  EXPECT_EQ(Secrets::get(secret::kDatabaseKeyFillCharacter).size(), 1u);
  LogCapture log;
  EXPECT_EQ(Secrets::get("NoSuchSecret"), "");
  EXPECT_TRUE(log.contains("no value named NoSuchSecret"));
  // The key that was read above now comes back empty, so a value from the previous bundle must not
  // survive the change of root.
  useOwnMainBundle("NoSecrets");
  EXPECT_EQ(Secrets::get(secret::kConfigDesKey), "");
  EXPECT_TRUE(log.contains("cannot read Secrets.plist"));
}

}  // namespace
}  // namespace foundation
