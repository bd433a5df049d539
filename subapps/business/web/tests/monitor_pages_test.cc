// The monitoring, robot and portrait pages on real documents from a
// loopback server: what each loads, which links it takes as commands, and
// what a scan hands the portrait page.
#include "subapps/business/web/monitor_pages.h"

#include <gtest/gtest.h>

#include "apps/ui/scanner_view_controller.h"
#include "subapps/business/web/page_signatures.h"
#include "subapps/business/web/tests/screen_fixture.h"
#include "testpeer/peer_web_pages.h"

namespace business {
namespace {

namespace ui = platform::ui;

// Opens the monitoring, robot and portrait screens and steers them from inside their documents by
// setting `location.href`, the same way a page sends its commands. What a command did is read from
// the depth of the navigation stack, where the root counts as one and the screen under test as two
// or three. Signed addresses are judged by the test peer, and module tracking by the records left
// after the screens are gone. Where nothing should happen, the test lets a full virtual second
// pass before it looks.
class MonitorPagesTest : public testing::WebScreenTest {};

TEST_F(MonitorPagesTest, EachPageOpensAnAddressThePeerAcceptsAndTracksItsModule) {
  page("/montitorApp/index", "<title>A</title>自动化监控");
  page("/access/index", "<title>S</title>系统监控页");
  page("/Portrait/page/param", "<title>P</title>画像页");
  page("/HOWebApp/RobotMonitoringWeb/", "<title>R</title>机器人");
  const testpeer::WebPageKeys keys;
  {
    // The inner block ends the test's own hold on the four screens. Once the stack is popped too,
    // no local keeps one alive when the leave records are read.
    auto automation = push(std::make_shared<KTWAutomationMonitorViewController>());
    auto system = push(std::make_shared<KTWSystemsMonitoringMainViewController>());
    auto robot = push(std::make_shared<KTWEmpRobotViewController>());
    auto portrait = push(std::make_shared<KTWIntelligentPortraitViewController>());
    ASSERT_TRUE(shows(portrait->webView(), "画像页"));
    ASSERT_TRUE(shows(robot->webView(), "机器人"));
    // The robot page is left out of the signature check, and only its text and title are looked
    // at.
    for (KTWPlainWebPage* p : std::vector<KTWPlainWebPage*>{automation.get(), system.get(), portrait.get()}) {
      EXPECT_EQ(testpeer::checkSignedPageAddress(p->webView()->currentURL(), keys, platform::wallNow()), 200)
          << p->webView()->currentURL();
    }
    EXPECT_EQ(system->title(), "系统监控");
    EXPECT_EQ(robot->title(), "维斯克EMP卡机器人查询");
    EXPECT_EQ(portrait->title(), "智能画像");
    nav_->popToRootViewController(false);
  }
  platform::VirtualTime::settle();
  const auto t = tracked();
  // Each screen must leave one record on entering and one on leaving under its own number. They
  // are searched for singly, so their order does not matter.
  for (const char* id : {"133 enter", "122 enter", "127 enter", "134 enter", "133 leave", "122 leave", "127 leave",
                         "134 leave"}) {
    EXPECT_NE(std::find(t.begin(), t.end(), id), t.end()) << id;
  }
}

TEST_F(MonitorPagesTest, TheAutomationCommandPopsOneScreenWhateverItsCaseButNotWithMore) {
  page("/montitorApp/index", "<title>A</title>页");
  // A filler screen lies between the root and the page, making the stack three deep. Popping one
  // screen leaves two, whereas going back to the root would leave one, so the final check tells
  // them apart.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  auto automation = push(std::make_shared<KTWAutomationMonitorViewController>());
  ASSERT_TRUE(shows(automation->webView(), "页"));
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  // Near misses: a trailing slash or a query makes it a different address, and the stack must stay
  // at three.
  for (const char* near : {"veskim://turnback/", "veskim://turnback?x"}) {
    automation->webView()->evaluateJavaScript(std::string("location.href = '") + near + "'");
    platform::VirtualTime::runUntil([] { return false; }, 1);
    EXPECT_EQ(nav_->viewControllers().size(), 3u) << near;
  }
  automation->webView()->evaluateJavaScript("location.href = 'VESKIM://TURNBACK'");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->viewControllers().size() == 2; }, 5));
}

TEST_F(MonitorPagesTest, TheRobotBackButtonWalksThePageHistoryThenLeaves) {
  page("/HOWebApp/RobotMonitoringWeb/", "<title>R</title>首页 <a id='a' href='/robot/one'>一</a>");
  page("/robot/one", "<title>1</title>第一页");
  page("/robot/two", "<title>2</title>第二页");
  auto robot = push(std::make_shared<KTWEmpRobotViewController>());
  ASSERT_TRUE(shows(robot->webView(), "首页"));
  robot->webView()->evaluateJavaScript("location.href = '/robot/one'");
  ASSERT_TRUE(shows(robot->webView(), "第一页"));
  robot->webView()->evaluateJavaScript("location.href = '/robot/two'");
  ASSERT_TRUE(shows(robot->webView(), "第二页"));
  // Two pages were opened after the first, so two clicks only walk back through the web history
  // and the stack stays at two. The third click finds no history left and pops the screen.
  robot->leftNaviBtnClick();
  ASSERT_TRUE(shows(robot->webView(), "第一页"));
  robot->leftNaviBtnClick();
  ASSERT_TRUE(shows(robot->webView(), "首页"));
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
  robot->leftNaviBtnClick();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->viewControllers().size() == 1; }, 5));
}

TEST_F(MonitorPagesTest, AScanReachesTheNamedFunctionAsOneArgument) {
  // `app.take` records the argument count and the first argument, so "1:" proves that the text
  // arrived as a single argument. `alert` is replaced to leave a mark in the same list, which
  // would show up in the final join if the refused name had run.
  page("/Portrait/page/param", R"(<title>P</title><script>
var app = { got: [] };
app.take = function() { app.got.push(arguments.length + ':' + arguments[0]); };
window.alert = function() { app.got.push('alert'); };
</script>画像)");
  auto portrait = push(std::make_shared<KTWIntelligentPortraitViewController>());
  ASSERT_TRUE(shows(portrait->webView(), "画像"));
  // Refused: not a plain name.
  portrait->webView()->evaluateJavaScript("location.href = 'objc://scancode/alert(1)%2F%2F'");
  platform::VirtualTime::runUntil([] { return false; }, 1);
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
  // The name's escapes are undone.
  portrait->webView()->evaluateJavaScript("location.href = 'objc://scancode/app%2Etake'");
  // "%2E" is the escaped dot, so the name becomes `app.take`, passes the name check and opens the
  // scanner as the third screen.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->viewControllers().size() == 3; }, 5));
  auto* scanner = dynamic_cast<apps::ScannerViewController*>(nav_->topViewController());
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(scanner->processType, 1);
  // Quotes, a backslash, a newline and U+2028 could each end or break a script string if not
  // escaped. The literal is split before "e" because that letter is a hex digit and would
  // otherwise be read as part of the `\xA8` escape.
  const std::string hostile = "a\"b'\\c\nd\xE2\x80\xA8" "e";
  portrait->barcodeFound(*scanner, hostile);
  EXPECT_EQ(portrait->webView()->evaluateJavaScript("app.got.join('|')"), "1:" + hostile);
}

TEST(PortraitCallbackNames, OnlyDottedIdentifiersAreTaken) {
  for (const char* good : {"take", "app.take", "_a.$b1"}) {
    EXPECT_TRUE(KTWIntelligentPortraitViewController::isCallbackName(good)) << good;
  }
  // The refusals cover an empty name, empty parts around a dot, a leading digit, and characters
  // that would end the name and begin other code.
  for (const char* bad : {"", "alert(1)//", "a..b", ".a", "a.", "1a", "a b", "a;b"}) {
    EXPECT_FALSE(KTWIntelligentPortraitViewController::isCallbackName(bad)) << bad;
  }
}

}  // namespace
}  // namespace business
