// Popovers: one at a time, placed beside the anchor, dismissed by a touch
// outside (asking the delegate) or from code.
#include "platform/ui/popover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

class PopoverLog : public PopoverControllerDelegate {
 public:
  std::vector<std::string> calls;
  bool allowDismiss = true;
  bool popoverControllerShouldDismissPopover(PopoverController&) override {
    calls.push_back("should");
    return allowDismiss;
  }
  void popoverControllerDidDismissPopover(PopoverController&) override { calls.push_back("did"); }
  void presentedNewPopover(PopoverController& incoming, PopoverController& visible) override {
    calls.push_back("replaced");
    PopoverControllerDelegate::presentedNewPopover(incoming, visible);
  }
};

class PopoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_shared<ViewController>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    anchor_->setFrame(Rect(10, 400, 30, 30));
    root_->view()->addSubview(anchor_);
  }
  void TearDown() override { window_->setRootViewController(nullptr); }
  std::shared_ptr<PopoverController> popover(Size size) {
    auto p = std::make_shared<PopoverController>(std::make_shared<ViewController>());
    p->setPopoverContentSize(size);
    p->setDelegate(log_);
    return p;
  }

  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  std::shared_ptr<ViewController> root_;
  std::shared_ptr<View> anchor_ = std::make_shared<View>();
  std::shared_ptr<PopoverLog> log_ = std::make_shared<PopoverLog>();
  UIDriver driver_;
};

TEST_F(PopoverTest, ShowsBesideTheAnchorAndATouchOutsideAsksBeforeDismissing) {
  auto p = popover(Size(300, 320));
  p->presentFromRect(anchor_->bounds(), *anchor_, kPopoverArrowDown, true);
  ASSERT_TRUE(p->isPopoverVisible());
  EXPECT_EQ(PopoverController::visiblePopover(), p.get());
  EXPECT_EQ(p->popoverArrowDirection(), kPopoverArrowDown);
  // No room below the anchor: the box goes above it.
  const Rect box = p->popoverView()->frame();
  const Rect anchor = anchor_->convertRectToView(anchor_->bounds(), nullptr);
  EXPECT_EQ(box.size, Size(300, 320));
  EXPECT_LE(box.maxY(), anchor.minY());
  EXPECT_EQ(p->contentViewController()->view()->superview(), p->popoverView());

  log_->allowDismiss = false;
  driver_.tapAt(Point(360, 640));
  EXPECT_TRUE(p->isPopoverVisible());
  log_->allowDismiss = true;
  driver_.tapAt(Point(360, 640));
  EXPECT_FALSE(p->isPopoverVisible());
  EXPECT_EQ(log_->calls, (std::vector<std::string>{"should", "should", "did"}));
  EXPECT_EQ(PopoverController::visiblePopover(), nullptr);
}

TEST_F(PopoverTest, AnotherPopoverReplacesTheVisibleOneThroughItsDelegate) {
  auto first = popover(Size(100, 100));
  first->presentFromRect(anchor_->bounds(), *anchor_, kPopoverArrowAny, true);
  auto second = popover(Size(100, 100));
  second->presentFromRect(anchor_->bounds(), *anchor_, kPopoverArrowAny, true);
  EXPECT_FALSE(first->isPopoverVisible());
  EXPECT_TRUE(second->isPopoverVisible());
  EXPECT_EQ(log_->calls, (std::vector<std::string>{"replaced"}));
  second->dismissPopoverAnimated(false);
  EXPECT_EQ(log_->calls.size(), 1u) << "a dismissal from code tells no one";
  EXPECT_EQ(PopoverController::visiblePopover(), nullptr);
}

TEST_F(PopoverTest, AnAnchorInNoWindowShowsNothing) {
  auto loose = std::make_shared<View>();
  auto p = popover(Size(100, 100));
  p->presentFromRect(Rect(0, 0, 10, 10), *loose, kPopoverArrowAny, false);
  EXPECT_FALSE(p->isPopoverVisible());
}

}  // namespace
}  // namespace platform::ui
