/*
 * Records the callbacks view controllers receive and checks their order through pushes, pops,
 * presentations, tab switches, root changes and child containment. Probe writes its callbacks to a
 * log in the fixture, so a test can clear the log, act, and compare the whole sequence. Time comes
 * from a manual clock, which lets a test stop in the middle of an animated transition. Other tests
 * look at the bars: their frames, titles and badges, and how they shift or inset the content.
 */
#include "platform/ui/view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using Log = std::vector<std::string>;

// Logs its callbacks as "name.event". The log is a plain pointer to the fixture's vector and is
// not owned here.
class Probe : public ViewController {
 public:
  Probe(std::string name, Log* log) : name_(std::move(name)), log_(log) { setTitle(name_); }
  void viewDidLoad() override { note("load"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }
  // Layout may run several times in a row, so a repeat directly after the same probe's layout is
  // not logged. Otherwise the expected sequences would depend on the number of layout passes.
  void viewDidLayoutSubviews() override {
    if (log_->empty() || log_->back() != name_ + ".layout") note("layout");
  }
  // A null parent means the controller has left its container.
  void didMoveToParentViewController(ViewController* p) override { note(p ? "moved in" : "moved out"); }

 private:
  void note(const std::string& s) { log_->push_back(name_ + "." + s); }
  std::string name_;
  Log* log_;
};

class ControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<Probe> probe(const std::string& name) { return std::make_shared<Probe>(name, &log_); }
  // Puts the root on screen, lets it settle and then clears the log, so the calls of the first
  // appearance do not show up in a test's expected sequence.
  void show(std::shared_ptr<ViewController> root) {
    window_->setRootViewController(std::move(root));
    window_->makeKeyAndVisible();
    driver_.settle();
    log_.clear();
  }

  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  UIDriver driver_;
  Log log_;
};

// The first view() call loads the view and the next returns the same object, so "load" is logged
// once. The view's next responder is its controller, which is how events can travel on from the
// view.
TEST_F(ControllerTest, ViewsLoadLazilyOnce) {
  auto a = probe("a");
  EXPECT_FALSE(a->isViewLoaded());
  const View* v = a->view().get();
  EXPECT_EQ(a->view().get(), v);
  EXPECT_EQ(log_, (Log{"a.load"}));
  EXPECT_EQ(v->viewController(), a.get());
  EXPECT_EQ(v->nextResponder(), a.get());
}

// The clock is not advanced: without animation the whole sequence has run when the call returns.
// The outgoing controller is told first in both the "will" and the "did" pair, and the change of
// parent comes last.
TEST_F(ControllerTest, UnanimatedPushAndPopCompleteAtOnceInOrder) {
  auto a = probe("a");
  auto nav = std::make_shared<NavigationController>(a);
  show(nav);
  auto b = probe("b");
  nav->pushViewController(b, false);
  EXPECT_EQ(log_, (Log{"b.load", "a.willDisappear", "b.willAppear", "b.layout", "a.didDisappear", "b.didAppear",
                       "b.moved in"}));
  EXPECT_EQ(nav->topViewController(), b.get());
  EXPECT_EQ(b->navigationController(), nav.get());
  log_.clear();
  auto popped = nav->popViewController(false);
  EXPECT_EQ(popped, b);
  EXPECT_EQ(log_, (Log{"b.willDisappear", "a.willAppear", "a.layout", "b.didDisappear", "a.didAppear", "b.moved out"}));
  EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
}

TEST_F(ControllerTest, AnimatedTransitionsEndAfterThreeHundredFiftyMillisecondsAndQueueWhatComesMeanwhile) {
  auto a = probe("a");
  auto nav = std::make_shared<NavigationController>(a);
  show(nav);
  auto b = probe("b");
  auto c = probe("c");
  nav->pushViewController(b, true);
  nav->pushViewController(c, true);  // waits for b's push
  // b's push has started and got as far as layout, while c has not even been loaded, or "c.load"
  // would be the last entry.
  EXPECT_EQ(log_.back(), "b.layout");
  // Stops a millisecond short of the end, so the next small step shows that the transition ends at
  // the full duration and not earlier.
  VirtualTime::advance(kTransitionDuration - 0.001);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "b.didAppear"), 0);
  VirtualTime::advance(0.001);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "b.didAppear"), 1);
  EXPECT_EQ(nav->viewControllers().size(), 3u);  // c's push started
  VirtualTime::advance(kTransitionDuration);
  EXPECT_EQ(log_.back(), "c.moved in");
  log_.clear();
  // The popped controllers come back from the bottom up, b and then c, and their "moved out" calls
  // follow the same order.
  auto popped = nav->popToRootViewController(true);
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped.back(), c);
  VirtualTime::advance(kTransitionDuration);
  // The controller in between gets no appearance calls.
  EXPECT_EQ(log_, (Log{"c.willDisappear", "a.willAppear", "a.layout", "c.didDisappear", "a.didAppear", "b.moved out",
                       "c.moved out"}));
}

// Presenting sends the same appearance calls as a push but no "moved in", as m gets a presenter
// and not a parent. The completion callbacks have run once the transition time is over.
TEST_F(ControllerTest, PresentAndDismissFollowTheSameOrderAndRefuseASecondPresentation) {
  auto a = probe("a");
  show(a);
  auto m = probe("m");
  bool presented = false;
  a->presentViewController(m, true, [&] { presented = true; });
  EXPECT_EQ(a->presentedViewController(), m.get());
  EXPECT_EQ(m->presentingViewController(), a.get());
  EXPECT_TRUE(m->isBeingPresented());
  VirtualTime::advance(kTransitionDuration);
  EXPECT_TRUE(presented);
  EXPECT_EQ(log_, (Log{"m.load", "a.willDisappear", "m.willAppear", "m.layout", "a.didDisappear", "m.didAppear"}));
  EXPECT_EQ(m->view()->frame(), window_->bounds());

  a->presentViewController(probe("n"), false);  // already presenting: refused
  EXPECT_EQ(a->presentedViewController(), m.get());

  log_.clear();
  bool dismissed = false;
  m->dismissViewController(true, [&] { dismissed = true; });  // sent to the presented one
  VirtualTime::advance(kTransitionDuration);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(log_, (Log{"m.willDisappear", "a.willAppear", "a.layout", "m.didDisappear", "a.didAppear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(m->view()->superview(), nullptr);
}

// b is not loaded until its tab is first selected, so "b.load" opens the sequence. When the root
// is replaced, the disappearance calls go to b, the tab that was showing, and a hears nothing.
TEST_F(ControllerTest, TabSwitchesAndRootReplacementRunTheAppearanceCalls) {
  auto a = probe("a");
  auto b = probe("b");
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({a, b});
  show(tabs);
  EXPECT_EQ(tabs->selectedViewController(), a.get());
  ASSERT_TRUE(driver_.selectTab(*tabs, 1));
  EXPECT_EQ(log_, (Log{"b.load", "a.willDisappear", "b.willAppear", "b.layout", "a.didDisappear", "b.didAppear"}));
  EXPECT_EQ(tabs->selectedIndex(), 1u);

  log_.clear();
  auto c = probe("c");
  window_->setRootViewController(c);
  EXPECT_EQ(log_, (Log{"c.load", "b.willDisappear", "c.willAppear", "c.layout", "b.didDisappear", "c.didAppear"}));
  EXPECT_EQ(tabs->view()->superview(), nullptr);
}

// Answers whether a tab may be selected, and records both the question and the outcome.
class Gate : public TabBarControllerDelegate {
 public:
  bool allow = false;
  Log calls;
  bool shouldSelectViewController(TabBarController&, ViewController& vc) override {
    calls.push_back("should " + vc.title());
    return allow;
  }
  void didSelectViewController(TabBarController&, ViewController& vc) override { calls.push_back("did " + vc.title()); }
};

TEST_F(ControllerTest, TabBarItemsShowBadgesAndTheDelegateGatesUserSelection) {
  auto a = probe("a");
  auto b = probe("b");
  b->tabBarItem().setBadgeValue("99+");
  auto tabs = std::make_shared<TabBarController>();
  auto gate = std::make_shared<Gate>();
  tabs->setDelegate(gate);
  tabs->setViewControllers({a, b});
  show(tabs);
  EXPECT_EQ(tabs->tabBar().items().size(), 2u);
  EXPECT_EQ(tabs->tabBar().items()[1]->badgeValue(), "99+");
  EXPECT_EQ(tabs->tabBar().frame(), Rect(0, 667 - 49, 375, 49));
  // allow is still false, so the delegate is asked but the selection stays at 0.
  driver_.selectTab(*tabs, 1);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  gate->allow = true;
  driver_.selectTab(*tabs, 1);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  // The refused try logs a question alone; the allowed one logs a question and a "did".
  EXPECT_EQ(gate->calls, (Log{"should b", "should b", "did b"}));
  tabs->setSelectedIndex(0);  // from code: no delegate calls
  EXPECT_EQ(gate->calls.size(), 3u);
}

TEST_F(ControllerTest, PushedControllersCanHideTheTabBar) {
  auto root = probe("root");
  auto nav = std::make_shared<NavigationController>(root);
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({nav});
  show(tabs);
  EXPECT_TRUE(tabs->isTabBarShown());
  auto detail = probe("detail");
  detail->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(detail, false);
  driver_.settle();
  EXPECT_FALSE(tabs->isTabBarShown());
  // The hidden bar is moved down: its top is at 667, the bottom edge of the window, so it lies
  // just outside.
  EXPECT_EQ(tabs->tabBar().frame().y(), 667);
  nav->popViewController(false);
  driver_.settle();
  EXPECT_TRUE(tabs->isTabBarShown());
}

// The status area of 20 and the navigation bar of 44 take 64 points together. Under a translucent
// bar, with the top edge included, the view starts at 0 and gets an inset of 64. With an opaque
// bar, or without the top edge, it starts at 64 and needs no inset. Frame and inset add up to 64
// in all three cases, so the content begins below the bar.
TEST_F(ControllerTest, ViewsExtendUnderTranslucentBarsOnlyAndScrollInsetsFollow) {
  class ScrollScreen : public ViewController {
   public:
    // The root view itself has to be a ScrollView, because the cast in the loop below relies on
    // it.
    void loadView() override { setView(std::make_shared<ScrollView>(Screen::bounds())); }
  };
  struct Case {
    bool translucent;
    unsigned edges;
    double y;
    double inset;
  } cases[] = {
      {true, kRectEdgeAll, 0, 64},
      {false, kRectEdgeAll, 64, 0},
      {true, kRectEdgeLeft | kRectEdgeBottom | kRectEdgeRight, 64, 0},
  };
  for (const Case& c : cases) {
    auto screen = std::make_shared<ScrollScreen>();
    screen->setEdgesForExtendedLayout(c.edges);
    auto nav = std::make_shared<NavigationController>(screen);
    nav->navigationBar().setTranslucent(c.translucent);
    show(nav);
    EXPECT_EQ(screen->view()->frame().y(), c.y);
    EXPECT_EQ(static_cast<ScrollView&>(*screen->view()).contentInset().top, c.inset);
  }
}

// The back button is described by the item below the top one: its title comes from a's back item
// or, without one, from a's title. Whether it is hidden is set on b, the top item.
TEST_F(ControllerTest, TheBarShowsTheTopItemAndABackButtonTitledByTheItemBelow) {
  auto a = probe("Inbox");
  auto nav = std::make_shared<NavigationController>(a);
  show(nav);
  int taps = 0;
  auto b = probe("Chat");
  b->navigationItem().setRightBarButtonItem(
      BarButtonItem::withTitle("Edit", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++taps; }));
  nav->pushViewController(b, false);
  driver_.settle();
  NavigationBar& bar = nav->navigationBar();
  EXPECT_EQ(bar.frame(), Rect(0, 20, 375, 44));
  EXPECT_EQ(UIDriver::textOf(*bar.titleLabel()), "Chat");
  ASSERT_NE(bar.backButton(), nullptr);
  EXPECT_EQ(UIDriver::textOf(*bar.backButton()), "Inbox");
  ASSERT_TRUE(driver_.tapText("Edit"));
  EXPECT_EQ(taps, 1);

  a->navigationItem().setBackBarButtonItem(BarButtonItem::withTitle("Back", BarButtonItemStyle::Plain, nullptr));
  // Settling comes between a change to an item and the look at the bar, so that the bar has had
  // the chance to update.
  driver_.settle();
  EXPECT_EQ(UIDriver::textOf(*bar.backButton()), "Back");
  // An empty back item shows the arrow alone.
  a->navigationItem().setBackBarButtonItem(BarButtonItem::withTitle("", BarButtonItemStyle::Plain, nullptr));
  driver_.settle();
  ASSERT_NE(bar.backButton(), nullptr);
  EXPECT_EQ(UIDriver::textOf(*bar.backButton()), "");
  b->navigationItem().setHidesBackButton(true);
  driver_.settle();
  EXPECT_EQ(bar.backButton(), nullptr);
  b->setTitle("Renamed");
  driver_.settle();
  EXPECT_EQ(UIDriver::textOf(*bar.titleLabel()), "Renamed");
}

// One shared screen put into a new navigation stack while the old stack
// still lives (a push of it not yet over, say): the old stack going later
// must not cut the screen's items off the new bar.
TEST_F(ControllerTest, AScreenMovedToANewStackKeepsItsBarWhenTheOldStackGoes) {
  auto chat = probe("Chat");
  auto old = std::make_shared<NavigationController>(chat);
  show(old);
  old->pushViewController(probe("Other"), false);
  driver_.settle();
  auto fresh = std::make_shared<NavigationController>(chat);
  show(fresh);
  // The window already holds the new stack, so dropping this reference lets the old one go. The
  // button is set afterwards on purpose: it can appear only if the new bar still follows the
  // screen's item.
  old.reset();
  chat->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("Edit", BarButtonItemStyle::Plain, nullptr));
  driver_.settle();
  EXPECT_NE(driver_.findByText("Edit"), nullptr);
}

TEST_F(ControllerTest, AnEdgeDragPopsUnlessItsDelegateSaysNo) {
  class No : public GestureRecognizerDelegate {
   public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
  };
  auto nav = std::make_shared<NavigationController>(probe("a"));
  show(nav);
  nav->pushViewController(probe("b"), false);
  // setDelegate() takes a weak pointer, so this local is what keeps the delegate alive during the
  // drag.
  auto no = std::make_shared<No>();
  nav->interactivePopGestureRecognizer().setDelegate(no);
  driver_.drag({5, 300}, {250, 300});
  driver_.waitForAnimations();
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  // An empty weak pointer removes the delegate, and the same drag, from 5 points off the left edge
  // to 250 of 375, now pops b.
  nav->interactivePopGestureRecognizer().setDelegate(std::weak_ptr<GestureRecognizerDelegate>());
  driver_.drag({5, 300}, {250, 300});
  driver_.waitForAnimations();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// The parent passes its appearance calls on to the child and comes first in each pair. When the
// child is added, didMoveToParentViewController() is called by hand after its view is in place. On
// removal no such call is made here, because removeFromParentViewController() sends it.
TEST_F(ControllerTest, ChildControllersGetTheirParentsAppearanceCalls) {
  auto parent = probe("parent");
  auto child = probe("child");
  parent->addChildViewController(child);
  parent->view()->addSubview(child->view());
  child->didMoveToParentViewController(parent.get());
  log_.clear();
  show(parent);
  window_->setVisible(false);
  EXPECT_EQ(log_, (Log{"parent.willDisappear", "child.willDisappear", "parent.didDisappear", "child.didDisappear"}));
  log_.clear();
  // The window is already hidden, so taking the child out brings no further disappearance calls,
  // just "moved out".
  child->willMoveToParentViewController(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParentViewController();
  EXPECT_EQ(child->parentViewController(), nullptr);
  EXPECT_EQ(log_, (Log{"child.moved out"}));
}

}  // namespace
}  // namespace platform::ui
