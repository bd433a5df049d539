#include "platform/ui/screen_by_name.h"

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/test_clock.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

class BuiltScreen : public ViewController {
 public:
  const char* className() const override { return "BuiltScreen"; }
};

class ScreenByNameTest : public ::testing::Test {
 protected:
  // The registry is shared, so a registration left behind would reach later tests. This runs even
  // when an ASSERT ends the test early.
  ~ScreenByNameTest() override {
    ClassRegistry::shared().unregisterClass("BuiltScreen");
    ClassRegistry::shared().setStandIn<ViewController>(nullptr);
  }
  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  UIDriver driver_;
};

TEST_F(ScreenByNameTest, RegisteredNamesMakeTheirScreenOthersTheNotBuiltLine) {
  ClassRegistry::shared().registerClass<ViewController>("BuiltScreen", [] { return std::make_shared<BuiltScreen>(); });
  EXPECT_STREQ(makeScreen("BuiltScreen")->className(), "BuiltScreen");

  auto later = makeScreen("NewOrgViewController");
  ASSERT_TRUE(later);
  auto* standIn = dynamic_cast<NotBuiltViewController*>(later.get());
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->screenName(), "NewOrgViewController");
  // Anyone asking the registry directly gets the same stand-in once installed.
  EXPECT_NE(dynamic_cast<NotBuiltViewController*>(
                ClassRegistry::shared().make<ViewController>("VESKSettingViewController").get()),
            nullptr);

  // Pushed, it shows its one line and the arguments it was opened with.
  auto window = std::make_shared<Window>();
  auto nav = std::make_shared<NavigationController>(std::make_shared<BuiltScreen>());
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  // The arguments are set before the push, so they are in place by the time the screen is shown.
  ASSERT_TRUE(standIn->setOpenArguments(Dictionary{{"convId", "2002"}, {"titleStr", "王芳"}}).isOk());
  nav->pushViewController(later, false);
  driver_.settle();
  EXPECT_NE(driver_.findByText("NewOrgViewController 尚未实现 (not built yet)"), nullptr);
  EXPECT_NE(driver_.findByText("convId=2002  titleStr=王芳"), nullptr);
  EXPECT_EQ(nav->topViewController(), later.get());
}

}  // namespace
}  // namespace platform::ui
