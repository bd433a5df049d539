/*
 * Shows alert views, action sheets and alert controllers over a real window, drives them as a user
 * would, and checks numbering, callbacks, drawing and text entry. The fixture makes a window key
 * under a manual clock, so the tests decide when time passes. Delegate callbacks are written as
 * strings to one shared log, which is compared with an exact sequence. Tests find what is on
 * screen through driver_.visibleDialogs() and read it again after each change.
 */
#include "platform/ui/alert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using Log = std::vector<std::string>;

// Serves as delegate for both dialog kinds. The overloads differ in their first parameter, and
// sheet entries carry a "sheet " prefix so the two kinds can't be confused in the log.
class AlertLog : public AlertViewDelegate, public ActionSheetDelegate {
 public:
  // Entries stay in call order, so comparing the whole vector also catches an extra callback.
  Log calls;
  void clickedButtonAtIndex(AlertView&, int i) override { calls.push_back("clicked " + std::to_string(i)); }
  void willPresentAlertView(AlertView& a) override { calls.push_back("willPresent " + a.title()); }
  void didPresentAlertView(AlertView& a) override { calls.push_back("didPresent " + a.title()); }
  void willDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("willDismiss " + std::to_string(i)); }
  void didDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("didDismiss " + std::to_string(i)); }
  void clickedButtonAtIndex(ActionSheet&, int i) override { calls.push_back("sheet clicked " + std::to_string(i)); }
  void didDismissWithButtonIndex(ActionSheet&, int i) override {
    calls.push_back("sheet didDismiss " + std::to_string(i));
  }
};

class AlertTest : public ::testing::Test {
 protected:
  // The root controller goes in first because tests present from it and read its view.
  void SetUp() override {
    root_ = std::make_shared<ViewController>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }
  // "Cancel" takes index 0, so the titles in `others` are numbered from 1.
  std::shared_ptr<AlertView> alert(const std::string& title, std::vector<std::string> others) {
    return std::make_shared<AlertView>(title, "message", log_, std::optional<std::string>("Cancel"), std::move(others));
  }

  // Members are built in this order and destroyed in reverse, so the window and driver live
  // entirely under the manual clock and the test measurer. Keep these two first.
  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  std::shared_ptr<ViewController> root_;
  // The fixture keeps this reference for the whole test, so the delegate stays alive whether or
  // not an alert holds one.
  std::shared_ptr<AlertLog> log_ = std::make_shared<AlertLog>();
  UIDriver driver_;
};

TEST_F(AlertTest, AlertViewsNumberCancelFirstAndReportAClickThenTheDismissal) {
  auto a = alert("Title", {"One", "Two"});
  EXPECT_EQ(a->cancelButtonIndex(), 0);
  EXPECT_EQ(a->firstOtherButtonIndex(), 1);
  // Cancel is 0, One is 1 and Two is 2, so a button added later gets 3 and the count becomes 4.
  EXPECT_EQ(a->addButtonWithTitle("Three"), 3);
  EXPECT_EQ(a->numberOfButtons(), 4);
  EXPECT_EQ(a->buttonTitleAtIndex(2), "Two");
  // An index past the end gives an empty title instead of failing.
  EXPECT_EQ(a->buttonTitleAtIndex(9), "");
  a->show();
  // Lets the presentation end, so didPresent is logged before the tap.
  driver_.wait(1);
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  EXPECT_EQ(driver_.visibleDialogs()[0]->dialogButtonTitles(),
            (std::vector<std::string>{"Cancel", "One", "Two", "Three"}));
  ASSERT_TRUE(driver_.tapText("Two"));  // a real tap on the button
  // The click and willDismiss are reported inside the tap, in that order; didDismiss has to wait
  // until time moves on.
  EXPECT_EQ(log_->calls, (Log{"willPresent Title", "didPresent Title", "clicked 2", "willDismiss 2"}));
  driver_.wait(1);
  EXPECT_EQ(log_->calls.back(), "didDismiss 2");
  EXPECT_TRUE(driver_.visibleDialogs().empty());
  EXPECT_FALSE(a->isVisible());
}

TEST_F(AlertTest, OneAlertShowsAtATimeAndDismissalFromCodeSkipsTheClick) {
  auto first = alert("First", {});
  auto second = alert("Second", {"OK"});
  first->show();
  second->show();
  second->show();  // already queued: nothing more
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  EXPECT_EQ(driver_.visibleDialogs()[0]->dialogTitle(), "First");
  // Without animation the first alert leaves and the queued one takes its place within this call,
  // so no wait is needed before the next check.
  first->dismissWithClickedButtonIndex(0, false);
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  EXPECT_EQ(driver_.visibleDialogs()[0]->dialogTitle(), "Second");
  // Index 0 was passed to the dismissal, so a click reported for it would read "clicked 0".
  EXPECT_EQ(std::count(log_->calls.begin(), log_->calls.end(), "clicked 0"), 0);
  EXPECT_TRUE(driver_.pressDialogButton("OK"));
  EXPECT_FALSE(driver_.pressDialogButton("OK"));  // already going
  driver_.wait(1);
  EXPECT_TRUE(driver_.visibleDialogs().empty());
  EXPECT_FALSE(Window::keyWindow() == nullptr);
  EXPECT_TRUE(window_->isKeyWindow());  // the app's window is key again

  first->show();  // an alert can be shown again
  EXPECT_EQ(driver_.visibleDialogs().size(), 1u);
}

TEST_F(AlertTest, TheScreenShowsTheAlertDimmingTheAppBeneath) {
  root_->view()->setBackgroundColor(Color::whiteColor());
  Image before = Window::renderScreen();
  // The test keeps no reference to this alert, yet finds it on screen below: a visible alert must
  // not depend on its caller to stay alive.
  alert("Title", {"OK"})->show();
  // No time passes between showing and rendering, so the full dimming has to be there at once.
  Image after = Window::renderScreen();
  EXPECT_EQ(before.pixelAt(10, 10), Color::whiteColor());
  const Color dimmed = after.pixelAt(10, 10);
  EXPECT_NEAR(dimmed.red, 0.6, 0.01);  // 40 % black over white
  const Rect box = driver_.visibleDialogs()[0]->dialogView()->frameOnScreen();
  // Frames are in points and the image in pixels, two to a point. The sample is 4 pixels below the
  // box's top edge at mid-width: a box at y = 100 is read at row 204. It must be bright, unlike
  // the dimmed app.
  EXPECT_GT(after.pixelAt(static_cast<int>(box.midX() * 2), static_cast<int>(box.y() * 2 + 4)).red, 0.9);
}

TEST_F(AlertTest, AlertViewsFindTheirTaggedSubviewsAndTextFieldsByStyle) {
  auto a = alert("Login", {"OK"});
  auto hidden = std::make_shared<Label>();
  hidden->setTag(119);
  hidden->setHidden(true);
  hidden->setText("payload");
  // Added to the alert before it is shown; the same label must later be found by its tag from the
  // dialog's view, hidden or not.
  a->addSubview(hidden);
  a->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);
  // This style gives two fields, 0 for the login and 1 for the password, and a null pointer beyond
  // them.
  ASSERT_NE(a->textFieldAtIndex(1), nullptr);
  EXPECT_TRUE(a->textFieldAtIndex(1)->isSecureTextEntry());
  EXPECT_EQ(a->textFieldAtIndex(2), nullptr);
  a->show();
  Dialog* d = driver_.visibleDialogs().at(0);
  EXPECT_EQ(UIDriver::textOf(*d->dialogView()->viewWithTag(119)), "payload");
  // The tap gives the field focus, so the typed text goes there. Reading it back through the alert
  // shows that both sides use the same field.
  ASSERT_TRUE(driver_.tap(*d->dialogTextFields()[0]));
  driver_.type("zhang");
  EXPECT_EQ(a->textFieldAtIndex(0)->text(), "zhang");
}

TEST_F(AlertTest, ActionSheetsPutDestructiveFirstAndCancelLast) {
  // Used just for its numbering and never shown: Delete 0, Save 1, Share 2, Cancel 3.
  ActionSheet sheetProbe("t", log_, std::string("Cancel"), std::string("Delete"), {"Save", "Share"});
  EXPECT_EQ(sheetProbe.destructiveButtonIndex(), 0);
  EXPECT_EQ(sheetProbe.cancelButtonIndex(), 3);
  // With no destructive button the others start at 0, so index 1, pressed below, is "Library".
  auto sheet = std::make_shared<ActionSheet>("Photo", log_, std::string("Cancel"), std::nullopt,
                                             std::vector<std::string>{"Camera", "Library"});
  sheet->showInView(root_->view().get());
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  EXPECT_EQ(driver_.visibleDialogs()[0]->dialogKind(), Dialog::Kind::ActionSheet);
  EXPECT_EQ(sheet->frame().maxY(), Screen::bounds().height() - 10);
  driver_.pressDialogButton(1);
  driver_.wait(1);
  EXPECT_EQ(log_->calls, (Log{"sheet clicked 1", "sheet didDismiss 1"}));
}

TEST_F(AlertTest, AlertControllersRunTheHandlerAfterDismissingAndSkipDisabledActions) {
  Log order;
  auto ac = std::make_shared<AlertController>("Delete?", "It cannot be undone", AlertControllerStyle::Alert);
  ac->addAction({"Cancel", AlertActionStyle::Cancel, true, [&](const AlertAction&) { order.push_back("cancel"); }});
  // Starts disabled. The handler records whether the controller is still presented when it runs,
  // which tells a handler called too early from one called after dismissal.
  ac->addAction({"Delete", AlertActionStyle::Destructive, false, [&](const AlertAction& a) {
                   order.push_back(a.title + (root_->presentedViewController() ? " while shown" : " after"));
                 }});
  ac->addTextField([](TextField& f) { f.setPlaceholder("Reason"); });
  root_->presentViewController(ac, true);
  driver_.waitForAnimations();
  EXPECT_EQ(ac->textFields().size(), 1u);
  EXPECT_FALSE(driver_.pressDialogButton("Delete"));  // disabled
  // Actions are indexed in the order they were added, so 1 is "Delete".
  ac->setActionEnabled(1, true);
  EXPECT_TRUE(driver_.tapText("Delete"));
  // The tap has been accepted, but the handler waits for the dismissal to end.
  EXPECT_TRUE(order.empty());
  driver_.waitForAnimations();
  EXPECT_EQ(order, (Log{"Delete after"}));
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(AlertTest, SheetsStartTheirButtonsBelowTheirTextOrAtTheTopWithoutAny) {
  struct Case {
    std::string title, message;
    bool buttonsAtTop;
  } cases[] = {{"", "", true}, {"Share", "", false}, {"", "Pick a source", false}};
  for (const auto& c : cases) {
    auto sheet = std::make_shared<AlertController>(c.title, c.message, AlertControllerStyle::ActionSheet);
    sheet->addAction({"Camera", AlertActionStyle::Default, true, nullptr});
    sheet->addAction({"Cancel", AlertActionStyle::Cancel, true, nullptr});
    root_->presentViewController(sheet, false);
    driver_.waitForAnimations();
    View* box = sheet->dialogView();
    ASSERT_NE(box, nullptr);
    // Start value for the minimum. If no button were found it would stay at the box's height, and
    // the case expecting 0 would fail.
    double firstButtonTop = box->bounds().height();
    for (const auto& v : box->subviews())
      if (dynamic_cast<Button*>(v.get())) firstButtonTop = std::min(firstButtonTop, v->frame().minY());
    EXPECT_EQ(firstButtonTop == 0, c.buttonsAtTop) << "title \"" << c.title << "\" message \"" << c.message << "\"";
    // Leaves the root with nothing presented before the next case presents its own sheet.
    root_->dismissViewController(false);
    driver_.waitForAnimations();
  }
}

}  // namespace
}  // namespace platform::ui
