// View controllers: a lazily loaded root view, the appearance calls in the
// phone's order, child controllers, and modal presentation.
//
// Appearance order for a controller B replacing A (push, pop, present,
// dismiss, tab switch, root replacement):
//   1. B loadView and viewDidLoad, if not loaded yet;
//   2. A viewWillDisappear;  3. B viewWillAppear;
//   4. B viewWillLayoutSubviews and viewDidLayoutSubviews;
//   5. A viewDidDisappear;   6. B viewDidAppear.
// A non-animated transition runs all of it at once; an animated one runs 5
// and 6 after kTransitionDuration on the platform clock. Containers forward
// the calls to the children whose views they show.
//
// Ownership: a parent owns its children, a presenter its presented
// controller, a controller its root view. The reverse links are plain
// pointers cleared when the owner lets go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/bar_item.h"
#include "platform/ui/view.h"

namespace platform::ui {

class NavigationController;
class TabBarController;

// Push, pop and modal transitions.
inline constexpr double kTransitionDuration = 0.35;

enum RectEdge : unsigned {
  kRectEdgeNone = 0,
  kRectEdgeTop = 1 << 0,
  kRectEdgeLeft = 1 << 1,
  kRectEdgeBottom = 1 << 2,
  kRectEdgeRight = 1 << 3,
  kRectEdgeAll = 15,
};

enum InterfaceOrientationMask : unsigned {
  kOrientationMaskPortrait = 1 << 1,
  kOrientationMaskLandscapeLeft = 1 << 4,
  kOrientationMaskLandscapeRight = 1 << 3,
  kOrientationMaskPortraitUpsideDown = 1 << 2,
  kOrientationMaskAll = 30,
};

// The phone's numbering; the "over" styles keep the presenter on screen (no
// disappearance calls for it).
enum class ModalPresentationStyle {
  FullScreen = 0,
  PageSheet = 1,
  FormSheet = 2,
  CurrentContext = 3,
  Custom = 4,
  OverFullScreen = 5,
  OverCurrentContext = 6,
};
enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };
enum class StatusBarStyle { Default = 0, LightContent = 1 };

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
 public:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  ViewController();
  ~ViewController() override;

  virtual const char* className() const { return "UIViewController"; }

  // ---- View --------------------------------------------------------------
  // Loads on first access: loadView, then viewDidLoad.
  const std::shared_ptr<View>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // Replaces the root view (null unloads it without calls).
  void setView(std::shared_ptr<View> view);
  // Makes the root view; the default makes a plain screen-sized view.
  virtual void loadView();
  virtual void viewDidLoad() {}

  // ---- Appearance --------------------------------------------------------
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}
  Appearance appearance() const { return appearance_; }
  // For containers: starts or ends this controller's appearance change and
  // forwards it to the children it shows. Repeated calls are ignored.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // ---- Identity and items --------------------------------------------------
  const std::string& title() const { return title_; }
  // Also the navigation item's title (when it has none of its own) and the
  // tab item's.
  void setTitle(std::string title);
  NavigationItem& navigationItem();
  TabBarItem& tabBarItem();

  // ---- Relations -----------------------------------------------------------
  ViewController* parentViewController() const { return parent_; }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // willMoveToParent(this) is sent here; the caller adds the child's view
  // and then calls child->didMoveToParentViewController(this).
  void addChildViewController(std::shared_ptr<ViewController> child);
  // The caller sends willMoveToParentViewController(null) first; this sends
  // didMoveToParentViewController(null).
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
  // The nearest ancestor (parent, grandparent …) of that kind, or null; a
  // container does not count as its own.
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;

  // ---- Modal presentation ------------------------------------------------
  // Presents over the outermost container of this controller. Refused and
  // logged when that container already presents, or is not in a window.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = nullptr);
  // Sent to a presenter: dismisses what it presents (and anything presented
  // above that). Sent to a presented controller: asks its presenter.
  void dismissViewController(bool animated, std::function<void()> completion = nullptr);
  ViewController* presentedViewController() const { return presented_.get(); }
  ViewController* presentingViewController() const { return presenting_; }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }

  // ---- Layout flags ------------------------------------------------------
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  unsigned edgesForExtendedLayout() const { return edges_; }
  void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
  bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool on) { includesOpaqueBars_ = on; }
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsInsets_ = on; }
  virtual unsigned supportedInterfaceOrientations() const { return kOrientationMaskPortrait; }
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }

  Responder* nextResponder() const override;

  // This controller as one of its other bases (a delegate protocol it
  // implements), for handing out weak references.
  template <class T>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(shared_from_this());
  }

  // Lays the controller's view out for the bars around it: `top` and
  // `bottom` are the heights of the bars covering those edges and whether
  // each is translucent. Containers call it; it sets the view's frame within
  // `container` and, when asked to, the scroll view's insets.
  void layoutUnderBars(const Rect& container, double top, bool topTranslucent, double bottom, bool bottomTranslucent);

 protected:
  // The children that receive this controller's appearance calls: by
  // default every child whose view is inside this controller's view.
  virtual std::vector<ViewController*> childrenForAppearance() const;
  // Called before the appearance calls are forwarded to the children, so a
  // container can load and place the child it is about to show.
  virtual void prepareChildrenForAppearance(bool /*appearing*/) {}

 private:
  ViewController* outermost();
  void finishDismissal(bool animated, std::function<void()> completion);

  std::shared_ptr<View> view_;
  std::string title_;
  std::unique_ptr<NavigationItem> navigationItem_;
  std::unique_ptr<TabBarItem> tabBarItem_;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  Appearance appearance_ = Appearance::Disappeared;
  bool lastAnimated_ = false;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  bool hidesBottomBarWhenPushed_ = false;
  unsigned edges_ = kRectEdgeAll;
  bool includesOpaqueBars_ = false;
  bool adjustsInsets_ = true;
  double appliedTopInset_ = 0;  // what layoutUnderBars added to a scroll view
  double appliedBottomInset_ = 0;
};

namespace internal {
// Runs the appearance order for `to` replacing `from` (either may be null).
// `place` puts to's view in place (after it loads), `animations` run inside
// the transition's animation, `cleanup` takes from's view away before the
// did-calls, `done` runs last. Animated: steps 5–6 after kTransitionDuration.
void transitionControllers(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated,
                           const std::function<void()>& place, const std::function<void()>& animations,
                           std::function<void()> cleanup, std::function<void()> done);
}  // namespace internal

}  // namespace platform::ui
