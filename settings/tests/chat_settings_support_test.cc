// The chat's backgrounds and the link opener other screens use.
#include <gtest/gtest.h>

#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "settings/chat_background_util.h"
#include "settings/new_my_view_controller.h"

namespace settings {
namespace {

namespace ui = platform::ui;

class ChatSettingsSupportTest : public foundation::testing::FoundationTest {
 protected:
  ChatSettingsSupportTest() { loginAs("1001"); }
  ~ChatSettingsSupportTest() override { NewMyViewControllerOfCustomTableview::setTokenHosts({}); }
  static void writePicture(const std::string& path, int width) {
    ASSERT_TRUE(ui::Image::blank(width, 2).writePng(path).isOk());
  }
};

TEST_F(ChatSettingsSupportTest, AConversationsOwnPictureElseTheCommonOneElseTheBuilds) {
  const std::string folder = foundation::StringUtil::newChatBackgroudPath();
  EXPECT_EQ(ChatBackgroundUtil::getCustomBackgroundPathOfConv("2002"), folder + "/2002.jpg");
  EXPECT_EQ(ChatBackgroundUtil::getCommonBackgroundPath(), folder + "/ChatBackground.jpg");

  const ui::Image shipped = ChatBackgroundUtil::getBackgroundOfConv("2002");
  ASSERT_FALSE(shipped.isNull()) << "the build ships ChatBackground_0.png";
  writePicture(ChatBackgroundUtil::getCommonBackgroundPath(), 3);
  EXPECT_EQ(ChatBackgroundUtil::getBackgroundOfConv("2002").size().width, 3);
  writePicture(ChatBackgroundUtil::getCustomBackgroundPathOfConv("2002"), 5);
  EXPECT_EQ(ChatBackgroundUtil::getBackgroundOfConv("2002").size().width, 5);
  EXPECT_EQ(ChatBackgroundUtil::getBackgroundOfConv("g9").size().width, 3);
  EXPECT_EQ(ChatBackgroundUtil::getBackgroundOfConv("../2002").size().width, 3) << "no picture outside the folder";
  // Ids of letters, digits, "_" and "-" name their files as they are; any
  // other byte is encoded, so every id names a file of the folder.
  const std::pair<const char*, const char*> names[] = {
      {"123", "123.jpg"}, {"m_45", "m_45.jpg"}, {"g-9", "g-9.jpg"}, {"../x", "%2E%2E%2Fx.jpg"}, {"..", "%2E%2E.jpg"},
      {"a b%", "a%20b%25.jpg"}, {"组", "%E7%BB%84.jpg"}};
  for (const auto& [id, name] : names) {
    EXPECT_EQ(ChatBackgroundUtil::getCustomBackgroundNameOfConv(id), name) << id;
    EXPECT_EQ(ChatBackgroundUtil::getCustomBackgroundPathOfConv(id), folder + "/" + name) << id;
  }
  writePicture(ChatBackgroundUtil::getCustomBackgroundPathOfConv("../x"), 7);
  EXPECT_FALSE(platform::pathExists(folder + "/../x.jpg"));
  EXPECT_EQ(ChatBackgroundUtil::getBackgroundOfConv("../x").size().width, 7);
  // A file that is no picture counts as none.
  ASSERT_TRUE(platform::atomicWrite(ChatBackgroundUtil::getCustomBackgroundPathOfConv("g9"), "not a picture").isOk());
  EXPECT_EQ(ChatBackgroundUtil::getBackgroundOfConv("g9").size().width, 3);
}

TEST_F(ChatSettingsSupportTest, OnlyListedHostsGetTheTokenAndOnlyWebAddressesOpen) {
  foundation::UserDefaults::saveLoginToken("t k");
  NewMyViewControllerOfCustomTableview::setTokenHosts({"Apps.Example.Test"}, {"other.example.test"});
  struct Case {
    const char* address;
    const char* screen;  // nullptr: nothing opens
    const char* urlstr;
  };
  const Case cases[] = {
      {"https://apps.example.test/a", "AgentListViewController", "https://apps.example.test/a?token=t%20k"},
      {"https://APPS.example.test/a?x=1", "AgentListViewController", "https://APPS.example.test/a?x=1&token=t%20k"},
      // A listed host over plain http (a scanned code, say) never gets it.
      {"http://apps.example.test/a", "openWebViewController", "http://apps.example.test/a"},
      {"https://apps.example.test.evil.test/a", "openWebViewController", "https://apps.example.test.evil.test/a"},
      {"https://evil.test/?to=apps.example.test", "openWebViewController", "https://evil.test/?to=apps.example.test"},
      {"https://apps.example.test@evil.test/", "openWebViewController", "https://apps.example.test@evil.test/"},
      {"https://apps.example.test/juxian/p", "openWebViewController", "https://apps.example.test/juxian/p"},
      {"https://apps.example.test/r?u=other.example.test", "openWebViewController",
       "https://apps.example.test/r?u=other.example.test"},
      {"javascript:alert(1)", nullptr, ""},
      {"file:///etc/passwd", nullptr, ""},
      {"ftp://apps.example.test/x", nullptr, ""},
  };
  for (const Case& c : cases) {
    auto root = std::make_shared<ui::ViewController>();
    auto nav = std::make_shared<ui::NavigationController>(root);
    const bool opened = NewMyViewControllerOfCustomTableview::openDasKelHtml5(c.address, *root);
    EXPECT_EQ(opened, c.screen != nullptr) << c.address;
    if (!c.screen) {
      EXPECT_EQ(nav->viewControllers().size(), 1u) << c.address;
      continue;
    }
    ASSERT_EQ(nav->viewControllers().size(), 2u) << c.address;
    auto* page = dynamic_cast<ui::NotBuiltViewController*>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->screenName(), c.screen) << c.address;
    EXPECT_EQ(page->openArguments().stringForKey("urlstr"), c.urlstr);
  }
  // No allow-list (the default): nothing gets the token.
  NewMyViewControllerOfCustomTableview::setTokenHosts({});
  EXPECT_EQ(NewMyViewControllerOfCustomTableview::tokenAddressFor("https://apps.example.test/a"), "");
}

}  // namespace
}  // namespace settings
