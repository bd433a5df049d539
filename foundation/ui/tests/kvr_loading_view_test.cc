#include "foundation/ui/kvr_loading_view.h"

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/reachability.h"
#include "platform/system_notifications.h"
#include "platform/ui/alert.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace foundation {
namespace {

using testing::WidgetTest;
namespace ui = platform::ui;

struct HideRecorder : KVRLoadingViewDelegate {
  int hides = 0;
  void hideComplete(KVRLoadingView&) override { ++hides; }
};

class IndicatorTest : public WidgetTest {
 protected:
  IndicatorTest() {
    window_->makeKeyAndVisible();
    indicator_->setDelegate(recorder_);
  }
  ~IndicatorTest() override {
    // The shared indicator outlives the test: leave it hidden and bare.
    indicator_->hiddenForcibly(true);
    indicator_->setCenterMessage(std::nullopt);
    indicator_->setSubMessage(std::nullopt);
    indicator_->setIgnoreKeyboardEvent(false);
    indicator_->setDelegate({});
    indicator_->setFrame(KVRLoadingView::centredFrame());
    indicator_->removeFromSuperview();
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    platform::ReachabilityWatch::setTestStatus(std::nullopt);
    UserTipsUtil::setUserStatusProvider(nullptr);
    platform::VirtualTime::settle();
  }

  void postKeyboard(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }
  int labelCount() {
    int n = 0;
    for (const auto& v : indicator_->subviews()) n += dynamic_cast<ui::Label*>(v.get()) != nullptr;
    return n;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<KVRLoadingView> indicator_ = KVRLoadingView::currentIndicator();
  std::shared_ptr<HideRecorder> recorder_ = std::make_shared<HideRecorder>();
};

TEST_F(IndicatorTest, SharedIndicatorLooksAsSpecified) {
  EXPECT_EQ(KVRLoadingView::currentIndicator(), indicator_);
  EXPECT_EQ(indicator_->frame(), ui::Rect(138, 284, 100, 100)) << "centred on a 375 × 667 screen";
  EXPECT_TRUE(indicator_->ignoreEvent());
  UserTipsUtil::showLoadingView("加载中");
  platform::VirtualTime::advance(0.4);
  EXPECT_EQ(indicator_->superview(), window_.get());
  EXPECT_EQ(indicator_->alpha(), 1);
  ASSERT_NE(indicator_->centerMsg(), nullptr);
  EXPECT_EQ(indicator_->centerMsg()->frame(), ui::Rect(5, 60, 90, 20));
  EXPECT_EQ(indicator_->spinner()->frame(), ui::Rect(31.5, (200.0 / 3 - 37) / 2, 37, 37));
  expectGolden(window_->renderImage(), "loading_indicator");

  UserTipsUtil::showForwardTips();
  EXPECT_TRUE(indicator_->tickView() && !indicator_->tickView()->isHidden());
  EXPECT_FALSE(indicator_->spinner()->isAnimating());
  EXPECT_EQ(labelCount(), 1);
  EXPECT_EQ(indicator_->centerMsg()->text(), StringUtil::getLocalizableString("sent"));
  expectGolden(indicator_->snapshot(2), "loading_indicator_tick");
}

TEST_F(IndicatorTest, TouchesComeBackAtEveryHideEvenAfterRepeatedShows) {
  auto& app = platform::Application::shared();
  indicator_->show();
  indicator_->show();
  EXPECT_TRUE(app.isIgnoringInteractionEvents());
  platform::VirtualTime::advance(0.4);
  indicator_->hiddenForcibly(false);
  EXPECT_FALSE(app.isIgnoringInteractionEvents()) << "one hide ends the block of two shows";
  EXPECT_EQ(indicator_->alpha(), 1) << "a soft hide leaves a visible indicator on screen";
  EXPECT_EQ(recorder_->hides, 0);
  indicator_->hiddenForcibly(true);
  EXPECT_EQ(indicator_->alpha(), 0);
  EXPECT_EQ(recorder_->hides, 1);
}

TEST_F(IndicatorTest, ShowDuringAFadeKeepsTheIndicatorAndItsTouchBlock) {
  auto& app = platform::Application::shared();
  indicator_->show();
  platform::VirtualTime::advance(0.4);
  indicator_->hideWithDuration(0.3);
  platform::VirtualTime::advance(0.1);
  indicator_->show();
  platform::VirtualTime::advance(1.0);
  EXPECT_TRUE(app.isIgnoringInteractionEvents()) << "the overtaken fade released the new show's block";
  EXPECT_EQ(indicator_->alpha(), 1);
  EXPECT_EQ(recorder_->hides, 0);
  indicator_->hideWithDuration(0.3);
  platform::VirtualTime::advance(0.3);
  EXPECT_FALSE(app.isIgnoringInteractionEvents()) << "a completed hide ends every block";
  EXPECT_EQ(recorder_->hides, 1);
}

TEST_F(IndicatorTest, CompletedTextHidesAfterTheDelayUnlessPersisted) {
  indicator_->displayCompleted("done");
  EXPECT_EQ(indicator_->subMsg()->text(), "done");
  platform::VirtualTime::advance(1.0);
  indicator_->persist();
  platform::VirtualTime::advance(2.0);
  EXPECT_EQ(recorder_->hides, 0) << "persist cancelled the delayed hide";
  indicator_->displayCompleted("again");
  platform::VirtualTime::advance(KVRLoadingView::kHideDelay);
  EXPECT_EQ(recorder_->hides, 1);
  EXPECT_EQ(indicator_->alpha(), 0);
  EXPECT_FALSE(platform::Application::shared().isIgnoringInteractionEvents());

  indicator_->displayActivity("working");
  EXPECT_EQ(indicator_->centerMsg(), nullptr);
  indicator_->hideWithDuration(0.3);
  platform::VirtualTime::advance(0.3);
  EXPECT_EQ(recorder_->hides, 2);
}

TEST_F(IndicatorTest, KeyboardMovesTheIndicatorUpAndBackToTheCentre) {
  UserTipsUtil::showLoadingView("x");
  const double x = indicator_->frame().x();  // centred on the key window
  postKeyboard(platform::UIKeyboardDidShowNotification);
  EXPECT_EQ(indicator_->frame(), ui::Rect(x, 120, 100, 100));
  indicator_->setFrame({0, 0, 100, 100});
  postKeyboard(platform::UIKeyboardDidHideNotification);
  EXPECT_EQ(indicator_->frame(), KVRLoadingView::centredFrame()) << "centred even after a move";

  indicator_->setIgnoreKeyboardEvent(true);
  postKeyboard(platform::UIKeyboardDidShowNotification);
  EXPECT_EQ(indicator_->frame(), KVRLoadingView::centredFrame());
}

TEST_F(IndicatorTest, NetworkAndUserStatusAlerts) {
  struct Case {
    platform::ReachabilityStatus network;
    int userStatus;
    bool ok;
    const char* key;
  } cases[] = {
      {platform::ReachabilityStatus::NotReachable, 2, false, "check_network"},
      {platform::ReachabilityStatus::NotReachable, 0, false, "check_network"},
      {platform::ReachabilityStatus::ReachableViaWiFi, 2, false, "user_is_offline"},
      {platform::ReachabilityStatus::ReachableViaWWAN, 0, true, ""},
  };
  for (const Case& c : cases) {
    platform::ReachabilityWatch::setTestStatus(c.network);
    UserTipsUtil::setUserStatusProvider([s = c.userStatus] { return s; });
    EXPECT_EQ(UserTipsUtil::checkNetworkAndUserstatus(), c.ok);
    platform::VirtualTime::settle();
    auto dialogs = ui::visibleDialogs();
    if (c.ok) {
      EXPECT_TRUE(dialogs.empty());
      continue;
    }
    ASSERT_EQ(dialogs.size(), 1u) << c.key << " " << c.userStatus;
    EXPECT_EQ(dialogs[0]->dialogMessage(), StringUtil::getLocalizableString(c.key));
    EXPECT_EQ(dialogs[0]->dialogButtonTitles(), std::vector<std::string>{StringUtil::getLocalizableString("confirm")});
    dialogs[0]->pressButton(0);
    platform::VirtualTime::advance(1);  // the dismissal's animation
  }

  auto alert = UserTipsUtil::showNoConnectAlert();
  platform::VirtualTime::settle();
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogMessage(), "未连接");
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogTitle(), StringUtil::getAlertTitle());
  UserTipsUtil::dimissAlertView(*alert);
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(ui::visibleDialogs().empty());
}

}  // namespace
}  // namespace foundation
