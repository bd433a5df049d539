#include "session/ui_shell.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"

namespace session {
namespace {

using namespace platform::ui;

class UIShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto title = std::make_shared<Label>(Rect(20, 40, 280, 30));
    title->setText("Welcome");
    window_->addSubview(title);
    field_ = std::make_shared<TextField>(Rect(20, 100, 280, 40));
    field_->setPlaceholder("Account");
    window_->addSubview(field_);
    auto panel = std::make_shared<View>(Rect(0, 200, 320, 100));
    panel->setTag(100);
    button_ = std::make_shared<Button>(ButtonType::System, Rect(110, 20, 100, 44));
    button_->setTitle("Log in");
    button_->setTag(7);
    button_->addAction(kControlEventTouchUpInside, [this](Control&, ControlEvent) { ++taps_; });
    panel->addSubview(button_);
    window_->addSubview(panel);
    window_->makeKeyAndVisible();
  }
  void TearDown() override { window_->setVisible(false); }

  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> button_;
  int taps_ = 0;
  UIShell shell_{home_.base() + "/shots"};
};

TEST_F(UIShellTest, ListsWhatIsShownWithTagsAndFrames) {
  const auto r = shell_.execute("list");
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.output.find("UILabel \"Welcome\" {20, 40, 280, 30}"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("UIButton #7 \"Log in\" {110, 220, 100, 44}"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("UITextField {20, 100, 280, 40}"), std::string::npos) << r.output;
}

TEST_F(UIShellTest, ListsTaggedPicturesAndViewsThatTakeTouches) {
  auto page = std::make_shared<ImageView>(Image::blank(10, 10).withName("4"));
  page->setFrame(Rect(0, 320, 320, 100));
  page->setTag(103);
  window_->addSubview(page);
  auto swipeArea = std::make_shared<View>(Rect(0, 420, 320, 60));
  swipeArea->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {}));
  window_->addSubview(swipeArea);
  auto untagged = std::make_shared<ImageView>(Image::blank(10, 10));
  untagged->setFrame(Rect(0, 0, 10, 10));
  window_->addSubview(untagged);

  const auto r = shell_.execute("list");
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.output.find("UIImageView #103 image:4 {0, 320, 320, 100}"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("UIView {0, 420, 320, 60} takes touches"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("{0, 0, 10, 10}"), std::string::npos) << r.output;
}

TEST_F(UIShellTest, TapsByTextTagPathAndPoint) {
  for (const char* line : {"tap Log in", "tap \"Log in\"", "tap #100/7", "tap @160,242"}) {
    const auto r = shell_.execute(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.output;
  }
  EXPECT_EQ(taps_, 4);
}

TEST_F(UIShellTest, BadLinesSayWhyAndTouchNothing) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"tap Sign up", "nothing on screen shows \"Sign up\""},
      {"tap #100/9", "no view tagged #100/9"},
      {"tap #a", "a tag path is written #101/5/3"},
      {"tap @12", "a point is written @x,y"},
      {"tap", "missing target (text, #tag/path or @x,y)"},
      {"swipe Welcome sideways", "swipe TARGET left|right|up|down"},
      {"type hello", "no text field has the focus (tap one first)"},
      {"wait soon", "wait SECONDS (0 to 3600)"},
      {"shot ../outside", "shot NAME: a plain file name"},
      {"fly", "unknown command \"fly\" (try help)"},
  };
  for (const auto& c : cases) {
    const auto r = shell_.execute(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_EQ(r.output, c.error) << c.line;
  }
  EXPECT_EQ(taps_, 0);
  EXPECT_FALSE(platform::pathExists(home_.base() + "/outside.png"));
}

TEST_F(UIShellTest, TypesIntoTheTappedField) {
  ASSERT_TRUE(shell_.execute("tap @160,120").ok);
  EXPECT_TRUE(shell_.execute("type ada@example").ok);
  EXPECT_TRUE(shell_.execute("delete").ok);
  EXPECT_EQ(field_->text(), "ada@exampl");
}

TEST_F(UIShellTest, WaitRunsTimersOnTheProgramClock) {
  int fired = 0;
  auto timer = platform::Timer::schedule(5, false, [&](platform::Timer&) { ++fired; });
  ASSERT_TRUE(shell_.execute("wait 4.9").ok);
  EXPECT_EQ(fired, 0);
  ASSERT_TRUE(shell_.execute("wait 0.2").ok);
  EXPECT_EQ(fired, 1);
}

TEST_F(UIShellTest, ShotWritesAPngOfTheScreen) {
  const auto r = shell_.execute("shot login");
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output, home_.base() + "/shots/login.png");
  auto bytes = platform::readWholeFile(r.output);
  ASSERT_TRUE(bytes.ok());
  ASSERT_GT(bytes.value().size(), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.value().data()) + 1, 3), "PNG");
}

TEST_F(UIShellTest, ScriptsStopAtQuitAndCountFailures) {
  std::istringstream script("# demo\n\ntap Log in\ntap Nowhere\nquit\ntap Log in\n");
  std::ostringstream out;
  EXPECT_EQ(shell_.run(script, out, true), 1);
  EXPECT_EQ(taps_, 1);
  EXPECT_EQ(out.str(),
            "> # demo\n> tap Log in\ntap Log in\n> tap Nowhere\nerror: nothing on screen shows \"Nowhere\"\n> quit\n");
}

}  // namespace
}  // namespace session
