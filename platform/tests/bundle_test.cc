/*
 * Checks string-table parsing first and bundle lookups second. The parser tests pass bytes
 * straight in and need no files, while the bundle tests read a small app tree that the fixture
 * writes into a temporary home. A lookup goes from Bundle::main() to the nested bundle and on to
 * the language folder that the device profile or the override selects. The bundle root, the
 * override and identity mode are process-wide, so TearDown() puts them back after each test.
 */
#include "platform/bundle.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/plist.h"
#include "platform/system_notifications.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/testsupport/scoped_home.h"

namespace platform {
namespace {

// Low byte first: 'k' (0x6B) becomes 6B 00. With `bom` the mark FF FE goes in front; otherwise the
// parser has to work out the byte order from the text.
std::string utf16le(const std::u16string& s, bool bom) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// High byte first and without a mark; a caller that wants one puts FE FF in front.
std::string utf16be(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

TEST(StringTableTest, ParsesTheTextForm) {
  const std::string text =
      "/* Block comment\n   over lines */\n"
      "\"plain\" = \"Plain\";\n"
      "// line comment\n"
      "\"escapes\" = \"tab\\tquote\\\"back\\\\slash\\nline\";\n"
      "\"unicode\" = \"\\U4E2D\\u6587 \\UD83D\\UDE00\";\n"
      "\"octal\" = \"\\101\\351\";\n"
      "bare_key.1 = bare/value;\n"
      "\"same\";\n"
      "\"plain\" = \"Last wins\";";
  auto t = parseStringTable(text);
  ASSERT_TRUE(t.ok()) << t.status().toString();
  EXPECT_EQ(t->stringForKey("plain"), "Last wins");
  EXPECT_EQ(t->stringForKey("escapes"), "tab\tquote\"back\\slash\nline");
  // The two escapes D83D and DE00 are a surrogate pair and must join into one character, U+1F600,
  // which takes four bytes in UTF-8. Converting each half alone would give invalid text.
  EXPECT_EQ(t->stringForKey("unicode"), "中文 \xF0\x9F\x98\x80");
  // Octal escapes stand for characters, not raw bytes: \101 is 64 + 1 = 65, 'A', and \351 is 3 *
  // 64 + 5 * 8 + 1 = 233, 'é', stored as two bytes in UTF-8.
  EXPECT_EQ(t->stringForKey("octal"), "Aé");
  EXPECT_EQ(t->stringForKey("bare_key.1"), "bare/value");
  // An entry without a value stands for itself.
  EXPECT_EQ(t->stringForKey("same"), "same");
  EXPECT_EQ(t->keys().front(), "plain");  // an overwritten key keeps its place
}

TEST(StringTableTest, ReadsUtf16AndUtf8Encodings) {
  const std::u16string body = u"\"k\" = \"值\"; /* 注释 */";
  // One entry in five encodings: UTF-16 in both byte orders with and without a mark, and UTF-8
  // with one. The unmarked pair differ just in their bytes, the opening quote being 22 00 in one
  // and 00 22 in the other.
  for (const std::string& bytes :
       {utf16le(body, true), utf16le(body, false), "\xFE\xFF" + utf16be(body), utf16be(body),
        std::string("\xEF\xBB\xBF\"k\" = \"值\";")}) {
    auto t = parseStringTable(bytes);
    ASSERT_TRUE(t.ok()) << t.status().toString();
    EXPECT_EQ(t->stringForKey("k"), "值");
  }
}

TEST(StringTableTest, ReadsPlistTables) {
  auto xml = serializePlist(Value(Dictionary{{"hello", "你好"}, {"count", 3}}), PlistFormat::Xml);
  ASSERT_TRUE(xml.ok());
  // The parser is not told that this is a property list, so it has to recognise the form from the
  // content. The number is dropped without failing the table.
  auto t = parseStringTable(*xml);
  ASSERT_TRUE(t.ok()) << t.status().toString();
  EXPECT_EQ(t->stringForKey("hello"), "你好");
  EXPECT_FALSE(t->contains("count"));  // only strings make a string table
}

TEST(StringTableTest, MalformedTablesFailWithTheLine) {
  struct Case {
    std::string text;
    // Text that the error message has to contain: a line number, or a word for faults of the
    // encoding.
    const char* where;
  };
  const Case cases[] = {
      {"\"a\" = \"b\"\n\"c\" = \"d\";", "line 2"},  // missing ';'
      {"\"a\" = \"b\";\n\n\"c\" = \"unterminated;", "line 3"},
      {"\"a\" = \"b\"; /* open", "line 1"},
      {"\"a\" : \"b\";", "line 1"},
      {"\"a\" = \"\\U12\";", "line 1"},
      {"\"a\" = \"\xC3\";", "UTF-8"},
      {utf16le(u"\"a\";", true) + "x", "odd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = parseStringTable(c.text);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.status().code(), Status::Code::InvalidArgument);
    EXPECT_NE(t.status().message().find(c.where), std::string::npos) << t.status().message();
  }
}

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before it is replaced, for TearDown() to restore.
    previousBundleRoot_ = AppHome::bundleRoot();
    root_ = home_.base() + "/App.app";
    ASSERT_TRUE(createFolder(root_).isOk());
    AppHome::setBundleRoot(root_);
    ASSERT_TRUE(writePlistFile(root_ + "/Info.plist",
                               Value(Dictionary{{"AppBundleName", "VESKBundle"},
                                                {"CFBundleShortVersionString", "5.2.1"},
                                                {"CFBundleIdentifier", "com.example.vesk"}}),
                               PlistFormat::Binary)
                    .isOk());
    veskPath_ = root_ + "/VESKBundle.bundle";
    // The tables differ in encoding on purpose: this one is UTF-16 with a mark, the others are
    // plain UTF-8, so lookups cover both.
    write("VESKBundle.bundle/zh-Hans.lproj/Localizable.strings",
          utf16le(u"/* 通用 */\n\"ok\" = \"确定\";\n\"cancel\" = \"取消\";\n", true));
    write("VESKBundle.bundle/zh-Hans.lproj/AppLocalized.strings", "\"title\" = \"优信\";");
    write("VESKBundle.bundle/en.lproj/Localizable.strings", "\"ok\" = \"OK\";");
    // Stops before the value, so the file exists but does not parse.
    write("VESKBundle.bundle/en.lproj/Broken.strings", "\"ok\" = ");
    write("VESKBundle.bundle/icon@2x.png", "png");
    write("VESKBundle.bundle/faces/smile.gif", "gif");
    write("VESKBundle.bundle/zh-Hans.lproj/guide.html", "<p>");
  }
  void TearDown() override {
    Bundle::setLanguageOverride("");
    Bundle::setIdentityStringTables(false);
    AppHome::setBundleRoot(previousBundleRoot_);
  }
  // Makes the folders in `rel` first. A failed ASSERT leaves only this helper, so the caller
  // carries on with its next line.
  void write(const std::string& rel, const std::string& bytes) {
    const std::string path = root_ + "/" + rel;
    ASSERT_TRUE(createFolder(path.substr(0, path.rfind('/'))).isOk());
    ASSERT_TRUE(atomicWrite(path, bytes).isOk());
  }
  // Gives null after recording the failure, which is why callers assert on the pointer before they
  // use it.
  std::shared_ptr<Bundle> vesk() {
    auto b = Bundle::main()->bundleNamed("VESKBundle");
    EXPECT_TRUE(b.ok()) << b.status().toString();
    return b.ok() ? *b : nullptr;
  }

  ScopedTestHome home_;
  ScopedDeviceProfile profile_{DeviceProfile::golden()};  // prefers zh-Hans-CN, then en
  std::string previousBundleRoot_, root_, veskPath_;
};

TEST_F(BundleTest, ReadsInfoValuesOfTheMainBundle) {
  auto main = Bundle::main();
  EXPECT_EQ(main->path(), root_);
  EXPECT_EQ(main->infoValue("AppBundleName").string(), "VESKBundle");
  EXPECT_EQ(main->infoValue("CFBundleShortVersionString").string(), "5.2.1");
  // A missing key is an ordinary absent value, while a missing bundle is an error with a status.
  EXPECT_TRUE(main->infoValue("UMSdkKey").isAbsent());
  EXPECT_EQ(Bundle::open(root_ + "/Missing.bundle").status().code(), Status::Code::NotFound);
}

TEST_F(BundleTest, InfoOverridesReplaceTheFilesValuesUntilCleared) {
  auto before = Bundle::main();
  Bundle::setInfoOverrides(Dictionary{{"AppBundleName", "DasKelBundle"}, {"GatewayHost", "gw.example.test"}});
  auto main = Bundle::main();
  // Cleared before the checks, so that they also show `main` keeping the values it was opened
  // with. Three objects are compared: one from before, one from during and one from after the
  // overrides.
  Bundle::setInfoOverrides({});
  EXPECT_NE(main, before) << "a new object, so caches keyed by the object see the change";
  EXPECT_EQ(main->infoValue("AppBundleName").string(), "DasKelBundle");
  EXPECT_EQ(main->infoValue("GatewayHost").string(), "gw.example.test");
  EXPECT_EQ(main->infoValue("CFBundleShortVersionString").string(), "5.2.1") << "other keys stay the file's";
  EXPECT_EQ(before->infoValue("AppBundleName").string(), "VESKBundle") << "a bundle handed out keeps its values";
  EXPECT_EQ(Bundle::main()->infoValue("AppBundleName").string(), "VESKBundle");
  EXPECT_TRUE(Bundle::main()->infoValue("GatewayHost").isAbsent());
}

TEST_F(BundleTest, LooksUpStringsInThePreferredLanguage) {
  auto b = vesk();
  ASSERT_TRUE(b);
  // Listed by name, although the fixture creates the zh-Hans folder first.
  EXPECT_EQ(b->localizations(), (std::vector<std::string>{"en", "zh-Hans"}));
  EXPECT_EQ(b->currentLocalization(), "zh-Hans");  // matched from zh-Hans-CN
  EXPECT_EQ(b->localizedString("ok"), "确定");
  EXPECT_EQ(b->localizedString("title", "default_value", "AppLocalized"), "优信");
  // Missing key: the default when given, else the key; a missing table too.
  EXPECT_EQ(b->localizedString("nope", "default_value", "AppLocalized"), "default_value");
  EXPECT_EQ(b->localizedString("nope"), "nope");
  EXPECT_EQ(b->localizedString("ok", "", "NoSuchTable"), "ok");

  DeviceProfile french = DeviceProfile::golden();
  french.preferredLanguages = {"fr-FR"};
  // The bundle is already open, so the new answer shows that the language is worked out at each
  // call and not fixed on opening.
  ScopedDeviceProfile switched(french);
  EXPECT_EQ(b->currentLocalization(), "en");  // falls back to the development language
}

TEST_F(BundleTest, LanguageOverrideSwitchesAtRunTimeAndAnnounces) {
  auto b = vesk();
  ASSERT_TRUE(b);
  NotificationRecorder recorder;
  Bundle::setLanguageOverride("en");
  Bundle::setLanguageOverride("en");  // unchanged: no second notice
  // The override replaces the language outright: "cancel" exists in the zh-Hans table, yet it is
  // not borrowed to fill the gap.
  EXPECT_EQ(b->localizedString("ok"), "OK");
  EXPECT_EQ(b->localizedString("cancel"), "cancel");  // not in the English table
  Bundle::setLanguageOverride("");
  EXPECT_EQ(b->localizedString("ok"), "确定");

  const auto notices = recorder.named(BundleLanguageDidChangeNotification);
  // Three calls but two changes, each notice carrying the new setting.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].userInfo.stringForKey("language"), "en");
  EXPECT_EQ(notices[1].userInfo.stringForKey("language"), "");
}

TEST_F(BundleTest, LanguageFolderOpenedAsABundleReadsItsOwnTables) {
  auto b = vesk();
  ASSERT_TRUE(b);
  auto lproj = b->pathForResource("zh-Hans", "lproj");
  ASSERT_TRUE(lproj);
  auto lang = Bundle::open(*lproj);
  ASSERT_TRUE(lang.ok());
  Bundle::setLanguageOverride("en");  // no language folders inside: the override is moot
  // The table lies directly in the opened folder and is read from there, so the Chinese text comes
  // back although English is set.
  EXPECT_EQ((*lang)->localizedString("cancel"), "取消");
}

TEST_F(BundleTest, BrokenTableAnswersKeysAndIdentityModeAnswersKeys) {
  auto b = vesk();
  ASSERT_TRUE(b);
  // The broken table exists in en.lproj alone, so without this switch the next check would meet a
  // missing file, not a damaged one.
  Bundle::setLanguageOverride("en");
  EXPECT_EQ(b->localizedString("ok", "", "Broken"), "ok");
  Bundle::setIdentityStringTables(true);
  EXPECT_EQ(b->localizedString("ok"), "ok");
  // Identity mode comes before the given default: the answer is the key, not "default_value".
  EXPECT_EQ(b->localizedString("title", "default_value", "AppLocalized"), "title");
}

TEST_F(BundleTest, FindsResourcesTopLevelThenLocalised) {
  auto b = vesk();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->pathForResource("icon@2x", "png"), veskPath_ + "/icon@2x.png");
  EXPECT_EQ(b->pathForResource("icon@2x.png", ""), veskPath_ + "/icon@2x.png");
  EXPECT_EQ(b->pathForResource("smile", "gif", "faces"), veskPath_ + "/faces/smile.gif");
  // The top level has no such file, so the search goes on to the folder of the current language.
  EXPECT_EQ(b->pathForResource("guide", "html"), veskPath_ + "/zh-Hans.lproj/guide.html");
  EXPECT_FALSE(b->pathForResource("icon", "png"));
  // That path would reach the Info.plist the fixture wrote one level up, so the refusal is due to
  // the ".." and not to a missing file.
  EXPECT_FALSE(b->pathForResource("../Info", "plist"));
  EXPECT_FALSE(b->pathForResource("Info", "plist", "/"));
  EXPECT_FALSE(b->pathForResource("", "png"));
}

}  // namespace
}  // namespace platform
