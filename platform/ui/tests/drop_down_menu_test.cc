/*
 * Shows a DropDownMenu in a host view and checks where its panel lies and how it closes. Choosing
 * an entry, tapping elsewhere, calling dismiss and showing another menu in the same host all end
 * it. Entry actions and onClose write into one list, chosen_, so a test can check their order as
 * well as how often they ran.
 */
#include "platform/ui/drop_down_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

class DropDownMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    // The host starts at y = 64, so its coordinates differ from the window's. The anchors passed
    // to show are in the host's.
    host_ = std::make_shared<View>(Rect(0, 64, 320, 416));
    window_->addSubview(host_);
  }

  std::vector<DropDownMenu::Item> items() {
    return {{"New chat", Image(), [this] { chosen_.push_back("new"); }},
            {"Robot", Image(), [this] { chosen_.push_back("robot"); }},
            {"Files", Image(), [this] { chosen_.push_back("files"); }}};
  }

  // The clock and measurer are declared before the window, so they are built first and outlive it.
  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<View> host_;
  std::vector<std::string> chosen_;
  UIDriver driver_;
};

TEST_F(DropDownMenuTest, HangsBelowTheAnchorInsideTheHost) {
  auto menu = DropDownMenu::show(*host_, {290, 0}, items());
  EXPECT_EQ(DropDownMenu::shownIn(*host_), menu);
  EXPECT_EQ(menu->frame(), host_->bounds());
  const Rect panel = menu->panel().frame();
  // With room to spare on the left, the panel's right edge lines up with the anchor.
  EXPECT_DOUBLE_EQ(panel.origin.x + panel.size.width, 290);
  EXPECT_DOUBLE_EQ(panel.origin.y, 0);
  EXPECT_DOUBLE_EQ(panel.size.height, DropDownMenu::kArrowHeight + 3 * DropDownMenu::kRowHeight);
  // An anchor near the left edge keeps the panel inside.
  auto left = DropDownMenu::show(*host_, {20, 0}, items());
  EXPECT_FALSE(menu->isShown()) << "one menu per host";
  // A right edge at x = 20 would push the panel out of the host, so it is moved to start at 0.
  EXPECT_DOUBLE_EQ(left->panel().frame().origin.x, 0);
}

TEST_F(DropDownMenuTest, AnEntryClosesTheMenuAndRunsItsActionOnce) {
  auto menu = DropDownMenu::show(*host_, {290, 0}, items());
  menu->onClose = [this] { chosen_.push_back("closed"); };
  ASSERT_TRUE(driver_.tap(menu->itemButton(1)));
  EXPECT_EQ(chosen_, (std::vector<std::string>{"closed", "robot"})) << "told closed before the action";
  EXPECT_FALSE(menu->isShown());
  EXPECT_EQ(DropDownMenu::shownIn(*host_), nullptr);
}

TEST_F(DropDownMenuTest, ATapOutsideTheEntriesClosesWithoutAction) {
  auto menu = DropDownMenu::show(*host_, {290, 0}, items());
  menu->onClose = [this] { chosen_.push_back("closed"); };
  driver_.tapAt({20, 400});
  EXPECT_FALSE(menu->isShown());
  EXPECT_EQ(chosen_, std::vector<std::string>{"closed"});
  // Dismissing twice is harmless, and tells nothing again.
  menu->dismiss();
  EXPECT_FALSE(menu->isShown());
  EXPECT_EQ(chosen_.size(), 1u);
}

}  // namespace
}  // namespace platform::ui
