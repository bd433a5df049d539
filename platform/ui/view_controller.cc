/*
 * Runs a view controller's life: its view is created on first request, appearance changes pass
 * down through child controllers, and one controller can be shown modally over another.
 * Containment and presentation are separate links: parents own children, a presenter owns what it
 * presents, and the links back are plain pointers cleared on removal, dismissal or destruction.
 * Presenting and dismissing both start from the outermost parent and hand their steps as callbacks
 * to transitionControllers, which fixes the order of placing, appearance calls, animation and
 * cleanup. Each beginAppearanceTransition needs a matching endAppearanceTransition, because the
 * did-hooks run only from the latter.
 */
#include "platform/ui/view_controller.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// For these styles the presenter's view stays in the window, so presenting and dismissing pass no
// controller for that side and it gets no appearance calls.
bool keepsPresenterOnScreen(ModalPresentationStyle s) {
  return s == ModalPresentationStyle::OverFullScreen || s == ModalPresentationStyle::OverCurrentContext ||
         s == ModalPresentationStyle::Custom;
}

// Looks at the root itself, then only at its backmost subview (index 0); a scroll view placed
// higher or nested deeper is not adjusted.
ScrollView* scrollViewToAdjust(View& root) {
  if (auto* s = dynamic_cast<ScrollView*>(&root)) return s;
  if (!root.subviews().empty()) return dynamic_cast<ScrollView*>(root.subviews().front().get());
  return nullptr;
}

}  // namespace

ViewController::ViewController() {
  checkMainThread("ViewController");
  // The observer captures a plain this, so the destructor has to remove it before the object goes.
  NotificationCenter::defaultCenter().addObserver(this, UIApplicationDidReceiveMemoryWarningNotification, Value(),
                                                  [this](const Notification&) { didReceiveMemoryWarning(); });
}

ViewController::~ViewController() {
  NotificationCenter::defaultCenter().removeObserver(this);
  // The view can outlive its controller, or may since have been given to another one, so the link
  // is cleared only if it still points here.
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  for (auto& c : children_) c->parent_ = nullptr;
  if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
}

// Loads on demand. viewDidLoad runs after view_ is set, so calls to view() inside it return at
// once; a loadView override must call setView before it calls view(), or it recurses. If the
// override sets nothing, a plain screen-sized view is used.
const std::shared_ptr<View>& ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) setView(std::make_shared<View>(Screen::bounds()));
    viewDidLoad();
  }
  return view_;
}

// Unlinks the old view before linking the new one. After setting null, the next view() call loads
// again and runs viewDidLoad again.
void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::bounds())); }

// Repeated calls in the same direction are ignored, so the will-hooks run once per change. The
// opposite direction is accepted halfway: Appearing can turn straight into Disappearing, and the
// end call then reports viewDidDisappear only.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing) {
    if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
    appearance_ = Appearance::Appearing;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
  }
  lastAnimated_ = animated;
  // Runs before the children are collected, so a child view it puts into the tree takes part in
  // this transition.
  prepareChildrenForAppearance(appearing);
  for (ViewController* c : childrenForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

// Completes whichever direction is under way, using the animated flag stored at the start. With
// none under way it returns without calling hooks or children, so an extra call does nothing.
void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(lastAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(lastAnimated_);
  } else {
    return;
  }
  for (ViewController* c : childrenForAppearance()) c->endAppearanceTransition();
}

// Reads view_ directly, so asking does not load a child's view. Children whose view is not loaded
// or not inside this view are left out.
std::vector<ViewController*> ViewController::childrenForAppearance() const {
  std::vector<ViewController*> out;
  if (!view_) return out;
  for (const auto& c : children_)
    if (c->view_ && c->view_->isDescendantOf(view_.get())) out.push_back(c.get());
  return out;
}

void ViewController::setTitle(std::string title) {
  title_ = std::move(title);
  navigationItem().setTitle(title_);
  tabBarItem().setTitle(title_);
}

NavigationItem& ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_unique<NavigationItem>();
  return *navigationItem_;
}

TabBarItem& ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = std::make_unique<TabBarItem>();
  return *tabBarItem_;
}

// Does nothing for null, itself or a child it already has; a child of another parent is removed
// there first. didMoveToParentViewController is left to the caller, as in UIKit.
void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this || child->parent_ == this) return;
  if (child->parent_) child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parent_;
  if (!parent) return;
  std::shared_ptr<ViewController> self = shared_from_this();  // the parent may hold the last reference
  std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

// The search starts at the parent, so a navigation controller does not answer itself, and the
// nearest one wins when they are nested.
NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* tab = dynamic_cast<TabBarController*>(p)) return tab;
  return nullptr;
}

// Continues the chain that goes from a root view to its controller: the next stop is that view's
// superview, or null while no view is loaded.
Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

// Follows parents only, not presenters, so the result is the top of the container tree that was
// presented or set as a root.
ViewController* ViewController::outermost() {
  ViewController* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

// ---- Modal presentation --------------------------------------------------------

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  checkMainThread("ViewController::presentViewController");
  if (!controller) return;
  // The whole container presents, so a child inside a navigation controller is covered together
  // with its bars.
  ViewController* host = outermost();
  if (host->presented_) {
    debugLog(std::string("presentViewController: refused, ") + host->className() + " is already presenting " +
             host->presented_->className());
    return;
  }
  if (controller->presenting_ || controller->parent_ || controller.get() == host) {
    debugLog("presentViewController: refused, the controller is already shown elsewhere");
    return;
  }
  Window* window = host->view_ ? host->view_->window() : nullptr;
  if (!window) {
    debugLog(std::string("presentViewController: refused, ") + host->className() + " is not in a window");
    return;
  }
  // weak_from_this gives null for a controller without a shared owner, where shared_from_this
  // would throw.
  std::shared_ptr<ViewController> hostShared = host->weak_from_this().lock();
  if (!hostShared) {
    debugLog("presentViewController: refused, the presenter is not owned by a shared_ptr");
    return;
  }
  // The links are set before the transition starts, so a second present during the animation is
  // refused.
  host->presented_ = controller;
  controller->presenting_ = host;
  controller->beingPresented_ = true;
  const bool over = keepsPresenterOnScreen(controller->presentationStyle_);
  const bool slides = animated && controller->transitionStyle_ == ModalTransitionStyle::CoverVertical;
  const Rect full = window->bounds();
  internal::transitionControllers(
      over ? nullptr : hostShared, controller, animated,
      [controller, window, full, slides] {
        const std::shared_ptr<View>& v = controller->view();
        // A sliding view starts one window height down: in a 320 by 480 window it is placed at y
        // 480 and animated to y 0.
        v->setFrame(slides ? offsetBy(full, 0, full.height()) : full);
        window->addSubview(v);
      },
      [controller, full] { controller->view()->setFrame(full); },
      over ? std::function<void()>() : [hostShared] { hostShared->view()->removeFromSuperview(); },
      [controller, completion = std::move(completion)] {
        controller->beingPresented_ = false;
        if (completion) completion();
      });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  checkMainThread("ViewController::dismissViewController");
  ViewController* host = outermost();
  // What the host presents is closed before the host itself. If A presents B and B presents C,
  // calling this on B or C closes C, while calling it on A closes both.
  if (host->presented_) {
    host->finishDismissal(animated, std::move(completion));
  } else if (host->presenting_) {
    host->presenting_->finishDismissal(animated, std::move(completion));
  } else {
    debugLog(std::string("dismissViewController: ") + className() + " presents nothing and is not presented");
  }
}

// Runs on the presenter. A call while the same dismissal is under way is dropped, together with
// its completion.
void ViewController::finishDismissal(bool animated, std::function<void()> completion) {
  std::shared_ptr<ViewController> presented = presented_;
  if (!presented || presented->beingDismissed_) return;
  // Anything presented above goes first, at once.
  if (presented->presented_) presented->finishDismissal(false, nullptr);
  presented->beingDismissed_ = true;
  // The callbacks hold both controllers, which keeps them alive until the animation has ended.
  std::shared_ptr<ViewController> self = shared_from_this();
  Window* window = presented->view_ ? presented->view_->window() : nullptr;
  const bool over = keepsPresenterOnScreen(presented->presentationStyle_);
  const bool slides = animated && presented->transitionStyle_ == ModalTransitionStyle::CoverVertical;
  internal::transitionControllers(
      presented, over ? nullptr : self, animated,
      [self, presented, window, over] {
        if (over || !window) return;
        const std::shared_ptr<View>& v = self->view();
        // The presenter's view was taken out of the window when it was covered, so it is sized to
        // the current window bounds and put below the view that is leaving.
        v->setFrame(window->bounds());
        window->insertSubviewBelow(v, presented->view().get());
      },
      [presented, slides] {
        if (slides)
          presented->view()->setFrame(offsetBy(presented->view()->frame(), 0, presented->view()->frame().height()));
      },
      [presented] { presented->view()->removeFromSuperview(); },
      [self, presented, completion = std::move(completion)] {
        // The links are cleared before the completion runs, so the completion can present another
        // controller at once.
        if (self->presented_ == presented) self->presented_ = nullptr;
        presented->presenting_ = nullptr;
        presented->beingDismissed_ = false;
        if (completion) completion();
      });
}

// ---- Bars ----------------------------------------------------------------------

void ViewController::layoutUnderBars(const Rect& container, double top, bool topTranslucent, double bottom,
                                     bool bottomTranslucent) {
  // A view reaches under a bar only if that edge is allowed and the bar is translucent or opaque
  // bars are included. With a 480 high container, a translucent 64 top bar and an opaque 49 bottom
  // bar, all edges allowed and opaque bars not included, the frame is y 0, height 431, and the
  // wanted insets are 64 and 0.
  const bool extendTop = (edges_ & kRectEdgeTop) && (topTranslucent || includesOpaqueBars_);
  const bool extendBottom = (edges_ & kRectEdgeBottom) && (bottomTranslucent || includesOpaqueBars_);
  Rect f = container;
  if (!extendTop) {
    f.origin.y += top;
    f.size.height -= top;
  }
  if (!extendBottom) f.size.height -= bottom;
  f.size.height = std::max(0.0, f.size.height);
  const std::shared_ptr<View>& v = view();
  v->setFrame(f);
  if (!adjustsInsets_) return;
  ScrollView* scroll = scrollViewToAdjust(*v);
  if (!scroll) return;
  const double wantTop = extendTop ? top : 0;
  const double wantBottom = extendBottom ? bottom : 0;
  // The applied insets record what this controller has added so far; only the difference is
  // changed, so repeated layouts do not pile up and the caller's own inset survives. A caller's 10
  // becomes 74 under a 64 bar, then 42 when the bar shrinks to 32.
  if (wantTop == appliedTopInset_ && wantBottom == appliedBottomInset_) return;
  EdgeInsets insets = scroll->contentInset();
  // Has to be read before insets.top changes, since resting at the top means an offset of exactly
  // minus the old inset.
  const bool atTop = scroll->contentOffset().y == -insets.top;
  insets.top += wantTop - appliedTopInset_;
  insets.bottom += wantBottom - appliedBottomInset_;
  appliedTopInset_ = wantTop;
  appliedBottomInset_ = wantBottom;
  scroll->setContentInset(insets);
  // A list resting at its top stays at its (new) top.
  if (atTop) scroll->setContentOffset({scroll->contentOffset().x, -insets.top});
}

// ---- Transitions ---------------------------------------------------------------

namespace internal {

// Either controller may be null, and then gets no appearance calls. Without animation every step,
// done included, has run before this returns; with it, finish waits for the animation.
void transitionControllers(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated,
                           const std::function<void()>& place, const std::function<void()>& animations,
                           std::function<void()> cleanup, std::function<void()> done) {
  // Loads the view first, so viewDidLoad comes before placing and before viewWillAppear.
  if (to) to->view();
  if (place) place();
  if (from) from->beginAppearanceTransition(false, animated);
  if (to) {
    to->beginAppearanceTransition(true, animated);
    // Laying out now gives the subviews their places at the starting frame, before the animated
    // changes begin.
    to->view()->setNeedsLayout();
    to->view()->layoutIfNeeded();
  }
  // Cleanup takes the old view out of the tree before viewDidDisappear is reported, and done comes
  // last, when both controllers have settled.
  auto finish = [from, to, cleanup = std::move(cleanup), done = std::move(done)] {
    if (cleanup) cleanup();
    if (from) from->endAppearanceTransition();
    if (to) to->endAppearanceTransition();
    if (done) done();
  };
  if (!animated) {
    if (animations) animations();
    finish();
    return;
  }
  // The flag passed to the completion is ignored, so the appearance calls are closed whatever it
  // says.
  animate(kTransitionDuration, animations, [finish](bool) { finish(); });
}

}  // namespace internal
}  // namespace platform::ui
