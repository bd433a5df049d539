// The hidden log buttons driven by synthetic long presses on the test clock.
#include "foundation/ui/log_buttons.h"

#include <gtest/gtest.h>

#include "foundation/log_sending.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace foundation {
namespace {

namespace ui = platform::ui;

class AskingScreen : public LogSendTarget {
 public:
  std::vector<std::string> asked;
  void confirmSendLog(const std::string& fileName, std::function<void(bool)>) override { asked.push_back(fileName); }
  void displayAndUploadLocalFile(const platform::Data&, const platform::Dictionary&) override {}
};

class LogButtonsTest : public testing::WidgetTest {
 protected:
  LogButtonsTest() {
    LogUtil::setLogSendTarget(screen_);
    window_->makeKeyAndVisible();
    for (int i = 0; i < 6; ++i) {
      auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(10 + 60 * i, 100, 50, 50));
      window_->addSubview(button);
      buttons_.push_back(button);
    }
    EXPECT_TRUE(platform::atomicWrite(platform::AppHome::documents() + "/uVarlo.log", "app log\n").isOk());
  }
  ~LogButtonsTest() override {
    LogUtil::setLogSendTarget({});
    window_->setVisible(false);
  }

  std::shared_ptr<AskingScreen> screen_ = std::make_shared<AskingScreen>();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  ui::UIDriver driver_;
};

TEST_F(LogButtonsTest, OnlyTheFiveButtonsActAndOnlyAfterASecond) {
  for (int n = 1; n <= 6; ++n) {
    auto press = LogUtil::addLongPressToButton(n, *buttons_[n - 1]);
    EXPECT_EQ(press != nullptr, n <= 5) << n;
    if (press) {
      EXPECT_EQ(press->minimumPressDuration(), LogUtil::kLogButtonMinimumPressDuration);
    }
  }
  struct Case {
    int button;
    double held;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {4, 0.8, {}},
      {4, 1.2, {"uVarlo.txt"}},
      {6, 1.2, {}},
  };
  for (const Case& c : cases) {
    screen_->asked.clear();
    ASSERT_TRUE(driver_.longPress(*buttons_[c.button - 1], c.held));
    driver_.settle();
    EXPECT_EQ(screen_->asked, c.asked) << "button " << c.button << " held " << c.held << " s";
  }
}

}  // namespace
}  // namespace foundation
