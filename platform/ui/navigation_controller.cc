/*
 * Keeps a stack of controllers and shows its top one between a navigation bar and a toolbar. A
 * push, pop or replacement goes through runOrQueue, changes stack_ first and then either settles
 * at once, when off screen, or hands the views to transition. The bar holds plain pointers to the
 * navigation items of the top two controllers, so updateBar has to follow each stack change while
 * the old controllers are still alive. Changes to items only mark the bar dirty, and its next
 * layout rebuilds the buttons. All geometry of the controllers' views comes from layoutContent.
 */
#include "platform/ui/navigation_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// Used by the toolbar as well, so the outermost items of both bars keep the same distance from the
// edges.
constexpr double kBarMargin = NavigationBar::kItemMargin;
constexpr double kItemSpacing = 8;
constexpr double kEdgeWidth = 20;

// The back button: a chevron drawn left of its title.
class BackButton : public NavigationButton {
 public:
  BackButton() {
    // The 18-point inset keeps the title clear of the chevron, whose 3-point round stroke reaches
    // from x = 12 to 13.5.
    setContentEdgeInsets({0, 18, 0, 0});
    titleLabel().setFont(Font::systemFont(17));
  }
  void drawRect(Context& c, const Rect& rect) const override {
    NavigationButton::drawRect(c, rect);
    const double midY = rect.midY();
    Path chevron;
    chevron.moveTo({12, midY - 10});
    chevron.lineTo({3, midY});
    chevron.lineTo({12, midY + 10});
    // Takes the title's current colour, so chevron and title change together.
    c.setStrokeColor(currentTitleColor());
    c.setLineWidth(3);
    c.setLineCap(LineCap::Round);
    c.setLineJoin(LineJoin::Round);
    c.strokePath(chevron);
  }
  // The chevron is 20 points high plus its stroke; the minimum of 30 keeps it inside the button
  // when the title is lower than that.
  Size sizeThatFits(Size size) const override {
    Size s = NavigationButton::sizeThatFits(size);
    return {s.width, std::max(s.height, 30.0)};
  }
};

void drawBarBackground(Context& c, const View& bar, const Rect& rect, const std::optional<Color>& tint,
                       const Image& image, bool translucent, bool hairlineAtBottom) {
  // The bar's look reaches up under the status bar when it sits below it.
  const double above = hairlineAtBottom ? std::max(0.0, bar.frame().y()) : 0;
  // For a navigation bar at y = 20 and 44 high, the fill starts at -20 and is 64 high. The toolbar
  // passes hairlineAtBottom as false and gets no extension.
  const Rect fill(rect.x(), rect.y() - above, rect.width(), rect.height() + above);
  if (!image.isNull()) {
    c.drawImage(image, fill);
  } else {
    // Tint and translucency count only without an image.
    c.setFillColor((tint ? *tint : kDefaultBarColor).withAlpha(translucent ? 0.97 : 1));
    c.fillRect(fill);
  }
  // Drawn last, so the half-point line lies over the image or colour.
  c.setFillColor(Color::grey(0, 0.3));
  c.fillRect(hairlineAtBottom ? Rect(rect.x(), rect.maxY() - 0.5, rect.width(), 0.5)
                              : Rect(rect.x(), rect.y(), rect.width(), 0.5));
}

}  // namespace

// ---- Navigation bar ----------------------------------------------------------------

namespace {
// One style slot for each bar type. The function object is allocated once and never destroyed, so
// a bar made while the program's statics are being torn down can still read it.
template <class Bar>
std::function<void(Bar&)>& appearanceOf() {
  static auto* style = new std::function<void(Bar&)>();
  return *style;
}
}  // namespace

NavigationBar::NavigationBar() : View(Rect(0, 0, 320, kHeight)) {
  setAutoresizingMask(kFlexibleWidth);
  // The style runs inside the constructor, before a shared_ptr owns the bar, so it cannot rely on
  // weak_from_this.
  if (appearanceOf<NavigationBar>()) appearanceOf<NavigationBar>()(*this);
}

void NavigationBar::setAppearance(std::function<void(NavigationBar&)> style) {
  appearanceOf<NavigationBar>() = std::move(style);
}

std::function<void(NavigationBar&)> NavigationBar::appearance() { return appearanceOf<NavigationBar>(); }

// The handlers given to the items capture this bar, and the items can outlive it. Clearing top and
// back does not rebuild the bar, so the button items still listed in left_ and right_ have to be
// released separately.
NavigationBar::~NavigationBar() {
  setItems(nullptr, nullptr);
  releaseButtonItems();
}

void NavigationBar::releaseButtonItems() {
  for (auto* side : {&left_, &right_})
    for (auto& [item, v] : *side)
      if (item) item->releaseChangeHandler(this);
}

void NavigationBar::setTitleFont(const Font& f) {
  titleFont_ = f;
  itemsChanged();
}

void NavigationBar::setTitleColor(Color c) {
  titleColor_ = c;
  itemsChanged();
}

void NavigationBar::setItems(NavigationItem* top, NavigationItem* back) {
  // The old items are released before the new ones are registered because one item is often in
  // both sets: after a push the former top item becomes the back item. In the other order, the
  // release would drop the handler just set.
  for (NavigationItem* item : {top_, back_})
    if (item) item->releaseChangeHandler(this);
  top_ = top;
  back_ = back;
  auto changed = [this] { itemsChanged(); };
  if (top_) top_->setChangeHandler(this, changed);
  if (back_) back_->setChangeHandler(this, changed);
  itemsChanged();
}

// Only marks the bar, so several changes before the next layout cost a single rebuild.
void NavigationBar::itemsChanged() {
  dirty_ = true;
  setNeedsLayout();
}

// Runs any pending layout first, so the answer matches the current items. title_ is kept for reuse
// after it leaves the bar, so the superview, not the pointer, tells whether it is showing.
Label* NavigationBar::titleLabel() const {
  const_cast<NavigationBar*>(this)->layoutIfNeeded();
  return title_ && title_->superview() == this ? title_.get() : nullptr;
}

Button* NavigationBar::backButton() const {
  const_cast<NavigationBar*>(this)->layoutIfNeeded();
  // rebuild takes the button out of the bar without resetting the pointer, hence the superview
  // test.
  return backButton_ && backButton_->superview() == this ? backButton_.get() : nullptr;
}

// Returns null for a space; the caller still records the item, and layoutSubviews advances by its
// width. The handler is registered before the early returns, so custom views and spaces also cause
// a rebuild when they change.
std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
  item->setChangeHandler(this, [this] { itemsChanged(); });
  if (item->customView()) return item->customView();
  if (item->systemItem() == BarButtonSystemItem::FixedSpace || item->systemItem() == BarButtonSystemItem::FlexibleSpace)
    return nullptr;
  auto button = std::make_shared<NavigationButton>();
  if (!item->title().empty()) button->setTitle(item->title());
  if (!item->image().isNull()) button->setImage(item->image());
  button->titleLabel().setFont(item->style() == BarButtonItemStyle::Done ? Font::boldSystemFont(17)
                                                                         : Font::systemFont(17));
  if (item->tintColor()) button->setTintColor(item->tintColor());
  button->setEnabled(item->isEnabled());
  // The button holds its item weakly: a button that outlives the item does nothing when tapped.
  std::weak_ptr<BarButtonItem> weak = item;
  button->addAction(kControlEventTouchUpInside, [weak](Control&, ControlEvent) {
    if (auto i = weak.lock()) i->trigger();
  });
  return button;
}

void NavigationBar::rebuild() {
  // Cleared first, so a change reported during the rebuild marks the bar again instead of being
  // lost.
  dirty_ = false;
  for (auto& [item, v] : left_)
    if (v) v->removeFromSuperview();
  for (auto& [item, v] : right_)
    if (v) v->removeFromSuperview();
  // Has to come before the lists are cleared, since it finds the items to release through them.
  releaseButtonItems();
  left_.clear();
  right_.clear();
  if (title_) title_->removeFromSuperview();
  if (titleView_) titleView_->removeFromSuperview();
  if (backButton_) backButton_->removeFromSuperview();
  titleView_.reset();
  if (!top_) return;
  // Left items take the back button's place unless the top item says they supplement it.
  const bool leftReplacesBack = !top_->leftBarButtonItems().empty() && !top_->leftItemsSupplementBackButton();
  if (back_ && !top_->hidesBackButton() && !leftReplacesBack) {
    // A back item of its own is shown as given (an empty title: the arrow
    // alone); the previous screen's title stands in only without one.
    std::string title = back_->backBarButtonItem() ? back_->backBarButtonItem()->title() : back_->title();
    // If the item below is titled "Inbox", the button reads "Inbox"; with no title and no back
    // item it reads "Back"; with a back item whose title is empty it shows only the chevron.
    if (title.empty() && !back_->backBarButtonItem()) title = "Back";
    backButton_ = std::make_shared<BackButton>();
    backButton_->setTitle(title);
    // Looks backAction_ up at the tap, so setBackAction takes effect without a rebuild. A back
    // item of its own supplies only the title, not the action.
    backButton_->addAction(kControlEventTouchUpInside, [this](Control&, ControlEvent) {
      if (backAction_) backAction_();
    });
    addSubview(backButton_);
  }
  for (const auto& item : top_->leftBarButtonItems()) {
    auto v = viewForItem(item);
    left_.emplace_back(item, v);
    if (v) addSubview(v);
  }
  for (const auto& item : top_->rightBarButtonItems()) {
    auto v = viewForItem(item);
    right_.emplace_back(item, v);
    if (v) addSubview(v);
  }
  if (top_->titleView()) {
    titleView_ = top_->titleView();
    addSubview(titleView_);
  } else {
    // The label is made once and reused; its text and style are set anew because the item or the
    // bar's title style may have changed.
    if (!title_) title_ = std::make_shared<Label>();
    title_->setText(top_->title());
    title_->setFont(titleFont_);
    title_->setTextColor(titleColor_);
    title_->setTextAlignment(TextAlignment::Center);
    addSubview(title_);
  }
}

// Works inward from both edges: x is the first free point after the left items, xr the last one
// before the right items, and the title gets what lies between. The first right item is the
// outermost: in a 320-point bar a 50-point button starts at 262, and xr becomes 254 for the next.
void NavigationBar::layoutSubviews() {
  if (dirty_) rebuild();
  const double w = bounds().width();
  const double h = bounds().height();
  auto place = [h](View& v, double x, Size s) { v.setFrame(Rect(x, (h - s.height) / 2, s.width, s.height)); };
  // The buttons the bar makes fit their titles; a custom view keeps the size
  // its maker gave it, as on the phone (a sized-to-fit background button
  // would shrink), unless it was given none.
  auto sizeOf = [](View& v, bool custom = false) {
    Size s = v.frame().size;
    if (dynamic_cast<Button*>(&v) && !(custom && s.width > 0 && s.height > 0)) s = v.sizeThatFits({0, 0});
    return s;
  };
  double x = kBarMargin;
  if (backButton_ && backButton_->superview() == this) {
    Size s = sizeOf(*backButton_);
    place(*backButton_, x, s);
    x += s.width + kItemSpacing;
  }
  for (auto& [item, v] : left_) {
    // A space takes exactly its own width; no kItemSpacing is added for it.
    if (!v) {
      x += item->width();
      continue;
    }
    Size s = sizeOf(*v, item->customView() != nullptr);
    place(*v, x, s);
    x += s.width + kItemSpacing;
  }
  double xr = w - kBarMargin;
  for (auto& [item, v] : right_) {
    if (!v) {
      xr -= item->width();
      continue;
    }
    Size s = sizeOf(*v, item->customView() != nullptr);
    xr -= s.width;
    place(*v, xr, s);
    xr -= kItemSpacing;
  }
  // A title view wins over the label, which counts only while it is in the bar.
  View* middle = titleView_ ? titleView_.get() : (title_ && title_->superview() == this ? title_.get() : nullptr);
  if (!middle) return;
  Size s = titleView_ ? titleView_->frame().size : title_->sizeThatFits({0, 0});
  // In a 320-point bar with x = 100 and xr = 254, a 160-point title is cut to 154. Centring puts
  // it at 83, the left check moves it to 100, and it then ends exactly at 254. When the items
  // leave no room the width becomes 0, not negative.
  s.width = std::min(s.width, std::max(0.0, xr - x));
  double tx = (w - s.width) / 2;
  // Centred on the bar unless the items push it aside.
  if (tx < x) tx = x;
  if (tx + s.width > xr) tx = xr - s.width;
  place(*middle, tx, s);
}

void NavigationBar::drawRect(Context& c, const Rect& rect) const {
  drawBarBackground(c, *this, rect, barTint_, background_, translucent_, true);
}

// ---- Toolbar -----------------------------------------------------------------------

Toolbar::Toolbar() : View(Rect(0, 0, 320, kHeight)) {
  setAutoresizingMask(kFlexibleWidth | kFlexibleTopMargin);
  if (appearanceOf<Toolbar>()) appearanceOf<Toolbar>()(*this);
}

void Toolbar::setAppearance(std::function<void(Toolbar&)> style) { appearanceOf<Toolbar>() = std::move(style); }

// views_ runs parallel to items_, with a null entry for each space that has no custom view,
// because layoutSubviews reads both by the same index.
void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  for (auto& v : views_)
    if (v) v->removeFromSuperview();
  views_.clear();
  items_ = std::move(items);
  for (const auto& item : items_) {
    std::shared_ptr<View> v = item->customView();
    const bool space = item->systemItem() == BarButtonSystemItem::FixedSpace ||
                       item->systemItem() == BarButtonSystemItem::FlexibleSpace;
    if (!v && !space) {
      auto b = std::make_shared<NavigationButton>();
      if (!item->title().empty()) b->setTitle(item->title());
      if (!item->image().isNull()) b->setImage(item->image());
      b->titleLabel().setFont(Font::systemFont(17));
      std::weak_ptr<BarButtonItem> weak = item;
      b->addAction(kControlEventTouchUpInside, [weak](Control&, ControlEvent) {
        if (auto i = weak.lock()) i->trigger();
      });
      v = b;
    }
    views_.push_back(v);
    if (v) addSubview(v);
  }
  setNeedsLayout();
}

// Two passes: the first measures the items and counts the flexible spaces, the second places them.
// With 320 points and a flexible space between two 50-point buttons, used is 116 and spare is 320
// - 16 - 116 = 188, so the second button starts at 8 + 58 + 188 = 254.
void Toolbar::layoutSubviews() {
  const double w = bounds().width();
  const double h = bounds().height();
  std::vector<Size> sizes(items_.size());
  double used = 0;
  int flexible = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) {
      ++flexible;
      continue;
    }
    if (!views_[i]) {
      used += items_[i]->width();
      continue;
    }
    sizes[i] = dynamic_cast<Button*>(views_[i].get()) ? views_[i]->sizeThatFits({0, 0}) : views_[i]->frame().size;
    used += sizes[i].width + kItemSpacing;
  }
  // Never negative: when the items need more than the bar's width, flexible spaces shrink to
  // nothing and the items keep their sizes.
  const double spare = std::max(0.0, w - 2 * kBarMargin - used);
  double x = kBarMargin;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) {
      // flexible is at least 1 here, since the first pass counted this same item.
      x += spare / flexible;
      continue;
    }
    if (!views_[i]) {
      x += items_[i]->width();
      continue;
    }
    views_[i]->setFrame(Rect(x, (h - sizes[i].height) / 2, sizes[i].width, sizes[i].height));
    x += sizes[i].width + kItemSpacing;
  }
}

void Toolbar::drawRect(Context& c, const Rect& rect) const {
  drawBarBackground(c, *this, rect, barTint_, Image(), true, false);
}

// ---- Navigation controller -------------------------------------------------------------

class NavigationController::ContainerView : public View {
 public:
  using View::View;
  void layoutSubviews() override {
    if (auto* nav = dynamic_cast<NavigationController*>(viewController())) nav->layoutContent();
  }
};

// The edge swipe back: starts only at the left edge, moving right, with a
// controller to go back to.
class NavigationController::EdgePan : public PanGestureRecognizer {
 public:
  explicit EdgePan(NavigationController* nav) : nav_(nav) {}
  // Not owned; the controller's destructor sets it to null, and canBeginWithTranslation then
  // refuses each drag.
  NavigationController* nav_;

 protected:
  bool canBeginWithTranslation(Point t) override {
    if (!nav_ || nav_->stack_.size() < 2 || nav_->transitioning_) return false;
    // The drag is judged by where it began: the present location less the distance moved. A finger
    // at x = 32 after moving 14 began at 18 and passes the 20-point limit; one at 40 after the
    // same move began at 26 and does not. The movement must also be more sideways than vertical.
    const Point start{locationInView(nullptr).x - t.x, locationInView(nullptr).y - t.y};
    return start.x <= kEdgeWidth && t.x > std::fabs(t.y);
  }
};

NavigationController::NavigationController() : NavigationController(nullptr) {}

// The bars and the recognizer are made here, not in loadView, so they can be styled and configured
// before the view exists. A null root leaves the stack empty.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  bar_ = std::make_shared<NavigationBar>();
  bar_->setBackAction([this] { popViewController(true); });
  toolbar_ = std::make_shared<Toolbar>();
  toolbar_->setHidden(true);
  auto pan = std::make_shared<EdgePan>(this);
  pan->addAction([this](GestureRecognizer& g) {
    if (g.state() != GestureState::Ended) return;
    auto& p = static_cast<PanGestureRecognizer&>(g);
    const double width = isViewLoaded() ? view()->bounds().width() : Screen::bounds().width();
    // The pop is decided when the finger lifts; the view does not follow the drag. On a 320-point
    // view it takes more than about 107 points of travel, or a rightward speed above 300 whatever
    // the distance.
    if (p.translationInView(nullptr).x > width / 3 || p.velocityInView(nullptr).x > 300) popViewController(true);
  });
  edgePan_ = pan;
  if (root) {
    addChildViewController(root);
    stack_.push_back(root);
    root->didMoveToParentViewController(this);
    updateBar();
  }
}

// The container view shares ownership of the bar and the recognizer, so both can outlive this
// object's members. Everything in them that points to this controller or to the stack's items is
// cut here, while the stack still exists.
NavigationController::~NavigationController() {
  bar_->setItems(nullptr, nullptr);
  bar_->setBackAction(nullptr);
  static_cast<EdgePan*>(edgePan_.get())->nav_ = nullptr;
  edgePan_->removeAllActions();
}

void NavigationController::loadView() {
  auto v = std::make_shared<ContainerView>(Screen::bounds());
  // The toolbar goes in first because placeChild inserts the controllers' views just below it,
  // which keeps both bars on top.
  v->addSubview(toolbar_);
  v->addSubview(bar_);
  v->addGestureRecognizer(edgePan_);
  setView(v);
}

PanGestureRecognizer& NavigationController::interactivePopGestureRecognizer() { return *edgePan_; }

// Decides whether a stack change runs a transition or settles at once. A controller still
// appearing counts as on screen.
bool NavigationController::onScreen() const {
  return isViewLoaded() && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
}

std::vector<ViewController*> NavigationController::childrenForAppearance() const {
  if (stack_.empty()) return {};
  return {stack_.back().get()};
}

// A push made off screen leaves the new view unplaced, so the top view is put into the container
// here, before it appears.
void NavigationController::prepareChildrenForAppearance(bool appearing) {
  if (appearing && !stack_.empty()) placeChild(*stack_.back());
}

ViewController* NavigationController::visibleViewController() const {
  if (ViewController* p = presentedViewController()) return p;
  return topViewController();
}

void NavigationController::placeChild(ViewController& vc) {
  const std::shared_ptr<View>& container = view();
  const std::shared_ptr<View>& v = vc.view();
  // A view already in the container keeps its place in the order; it is only laid out again.
  if (v->superview() != container.get()) container->insertSubviewBelow(v, toolbar_.get());
  layoutContent();
}

void NavigationController::updateBar() {
  if (stack_.empty()) {
    bar_->setItems(nullptr, nullptr);
    return;
  }
  // With a single controller the back item is null, and the bar then shows no back button.
  NavigationItem* back = stack_.size() > 1 ? &stack_[stack_.size() - 2]->navigationItem() : nullptr;
  bar_->setItems(&stack_.back()->navigationItem(), back);
}

// Works out how much of the container the bars cover and gives every view inside it the same
// figures. With a status bar of 20, top is 64, or 20 when the navigation bar is hidden. In a
// 568-point container without a tab bar the toolbar sits at 524 and, if shown, adds 44 to bottom;
// a tab bar's height moves it up.
void NavigationController::layoutContent() {
  if (!isViewLoaded()) return;
  const Rect b = view()->bounds();
  const double status = Screen::statusBarHeight();
  bar_->setFrame(Rect(0, status, b.width(), NavigationBar::kHeight));
  const double top = barHidden_ ? status : status + NavigationBar::kHeight;
  const bool topTranslucent = barHidden_ || bar_->isTranslucent();
  double bottom = 0;
  bool bottomTranslucent = true;
  if (TabBarController* tab = tabBarController(); tab && tab->isTabBarShown()) {
    bottom = TabBar::kHeight;
    bottomTranslucent = tab->tabBar().isTranslucent();
  }
  toolbar_->setHidden(toolbarHidden_);
  toolbar_->setFrame(Rect(0, b.height() - bottom - Toolbar::kHeight, b.width(), Toolbar::kHeight));
  if (!toolbarHidden_) bottom += Toolbar::kHeight;
  // During a transition two controllers' views can be in the container; views that are not loaded
  // or sit elsewhere are left alone.
  for (const auto& vc : stack_)
    if (vc->isViewLoaded() && vc->view()->superview() == view().get())
      vc->layoutUnderBars(b, top, topTranslucent, bottom, bottomTranslucent);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
  barHidden_ = hidden;
  // The bar's own hidden flag follows; hiding only the bar view (its
  // setHidden) keeps the bar's room, as on the phone.
  bar_->setHidden(hidden);
  // Laid out at once, so the new frames hold when the call returns. Before the view is loaded the
  // stored flag is enough, because layoutContent reads it later.
  if (isViewLoaded()) {
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
  }
}

void NavigationController::setToolbarHidden(bool hidden, bool /*animated*/) {
  toolbarHidden_ = hidden;
  if (isViewLoaded()) {
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
  }
}

// A queued operation runs against whatever stack the earlier ones have left, so it must read
// stack_ when it runs, not when it is asked for.
void NavigationController::runOrQueue(std::function<void()> op) {
  if (transitioning_)
    pending_.push_back(std::move(op));
  else
    op();
}

void NavigationController::transitionEnded() {
  transitioning_ = false;
  if (pending_.empty()) return;
  // Moved out and erased before the call, because the operation can start a transition of its own,
  // and further requests then append to pending_.
  std::function<void()> next = std::move(pending_.front());
  pending_.erase(pending_.begin());
  next();
}

// Called after stack_ has changed; it moves the views and finishes the parent calls. The callbacks
// hold self, so the controller stays alive until they are done, which is why it must be owned by a
// shared_ptr.
void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                      bool animated, bool forward,
                                      std::vector<std::shared_ptr<ViewController>> leaving) {
  auto self = std::static_pointer_cast<NavigationController>(weak_from_this().lock());
  if (!self) {
    debugLog("NavigationController: a stack on screen must be owned by a shared_ptr");
    return;
  }
  // Set before the hand-over, so operations asked for by the appearance calls are queued.
  transitioning_ = true;
  const double width = view()->bounds().width();
  internal::transitionControllers(
      from, to, animated,
      [self, from, to, forward] {
        self->placeChild(*to);
        // Going back, the revealed view sits under the leaving one.
        if (!forward && from && from->isViewLoaded() && from->view()->superview() == self->view().get())
          self->view()->insertSubviewBelow(to->view(), from->view().get());
        self->updateBar();
      },
      [from, to, forward, width] {
        // Only the end state exists; marking the frames lets a later
        // animation of them interrupt this one.
        to->view()->setFrame(to->view()->frame());
        // At a width of 320 a push moves the old view 96 points left, while going back moves it
        // 320 points right, fully out of view.
        if (from && from->isViewLoaded())
          from->view()->setFrame(offsetBy(from->view()->frame(), forward ? -width * 0.3 : width, 0));
      },
      [from] {
        if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
      },
      [self, to, forward, animated, leaving = std::move(leaving)] {
        // The callback has kept the leaving controllers alive until now, although the stack let go
        // of them before the transition.
        for (const auto& l : leaving) l->removeFromParentViewController();
        // Going back, the revealed controller was a child all along, so it gets no such call.
        if (forward) to->didMoveToParentViewController(self.get());
        if (auto d = self->delegate_.lock()) d->didShowViewController(*self, *to, animated);
        // Comes last because it can start the next queued operation, which must not overtake the
        // delegate's notice.
        self->transitionEnded();
      });
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  checkMainThread("NavigationController::pushViewController");
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    debugLog("pushViewController: refused a null controller or one already on the stack");
    return;
  }
  runOrQueue([this, controller, animated] {
    std::shared_ptr<ViewController> from = stack_.empty() ? nullptr : stack_.back();
    addChildViewController(controller);
    // The stack changes before the delegate is told, so the delegate already sees the new top.
    stack_.push_back(controller);
    SearchDisplayController::navigationWillShow(*this, *controller, animated);
    if (auto d = delegate_.lock()) d->willShowViewController(*this, *controller, animated);
    if (TabBarController* tab = tabBarController(); tab && tab->isViewLoaded()) tab->view()->setNeedsLayout();
    // Off screen there is nothing to animate: the old view is taken out, the parent call is made
    // directly, and the new view waits for prepareChildrenForAppearance.
    if (!onScreen()) {
      if (from && from->isViewLoaded() && isViewLoaded() && from->view()->superview() == view().get())
        from->view()->removeFromSuperview();
      controller->didMoveToParentViewController(this);
      updateBar();
      if (isViewLoaded()) view()->setNeedsLayout();
      return;
    }
    transition(from, controller, animated, true, {});
  });
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* controller,
                                                                                       bool animated) {
  checkMainThread("NavigationController::popToViewController");
  auto it = std::find_if(stack_.begin(), stack_.end(), [controller](const auto& c) { return c.get() == controller; });
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  const std::size_t index = static_cast<std::size_t>(it - stack_.begin());
  // Collected now because the pop itself may be queued. For a stack A, B, C, D popped to B, index
  // is 1 and the answer is C, D.
  std::vector<std::shared_ptr<ViewController>> popped(stack_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                                      stack_.end());
  runOrQueue([this, index, animated] {
    // An operation that ran in between may have shortened the stack, so that nothing is left above
    // index.
    if (index + 1 >= stack_.size()) return;
    std::shared_ptr<ViewController> from = stack_.back();
    std::shared_ptr<ViewController> to = stack_[index];
    std::vector<std::shared_ptr<ViewController>> leaving(stack_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                                         stack_.end());
    // The leaving controllers hear of it while still on the stack; removeFromParentViewController
    // follows once their views are gone.
    for (const auto& l : leaving) l->willMoveToParentViewController(nullptr);
    stack_.resize(index + 1);
    SearchDisplayController::navigationWillShow(*this, *to, animated);
    if (auto d = delegate_.lock()) d->willShowViewController(*this, *to, animated);
    if (TabBarController* tab = tabBarController(); tab && tab->isViewLoaded()) tab->view()->setNeedsLayout();
    if (!onScreen()) {
      for (const auto& l : leaving) {
        if (l->isViewLoaded()) l->view()->removeFromSuperview();
        l->removeFromParentViewController();
      }
      updateBar();
      if (isViewLoaded()) view()->setNeedsLayout();
      return;
    }
    transition(from, to, animated, false, std::move(leaving));
  });
  return popped;
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  if (stack_.size() < 2) return nullptr;
  // Popping to the controller below the top removes just one, so the last element is the former
  // top.
  std::vector<std::shared_ptr<ViewController>> popped = popToViewController(stack_[stack_.size() - 2].get(), animated);
  return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  checkMainThread("NavigationController::setViewControllers");
  // Nulls go first, so a list of nothing but nulls is refused as empty too.
  std::erase(controllers, nullptr);
  if (controllers.empty()) {
    debugLog("setViewControllers: refused an empty stack");
    return;
  }
  runOrQueue([this, controllers = std::move(controllers), animated] {
    // A copy, because the comparisons below still need the old stack after stack_ is replaced.
    std::vector<std::shared_ptr<ViewController>> old = stack_;
    std::shared_ptr<ViewController> oldTop = old.empty() ? nullptr : old.back();
    std::shared_ptr<ViewController> newTop = controllers.back();
    auto contains = [](const auto& list, const auto& c) {
      return std::find(list.begin(), list.end(), c) != list.end();
    };
    std::vector<std::shared_ptr<ViewController>> leaving;
    // Controllers in both stacks keep their parent and get no parent calls. Going from A, B, C to
    // A, D, the controllers B and C leave and D is added.
    for (const auto& c : old)
      if (!contains(controllers, c)) {
        c->willMoveToParentViewController(nullptr);
        leaving.push_back(c);
      }
    std::vector<std::shared_ptr<ViewController>> added;
    for (const auto& c : controllers)
      if (!contains(old, c)) {
        addChildViewController(c);
        added.push_back(c);
      }
    stack_ = controllers;
    if (TabBarController* tab = tabBarController(); tab && tab->isViewLoaded()) tab->view()->setNeedsLayout();
    // A top that was not on the old stack comes in like a push; one that was, such as B when A, B,
    // C becomes A, B, is revealed like a pop.
    const bool forward = !contains(old, newTop);
    for (const auto& c : added)
      if (c != newTop || !forward) c->didMoveToParentViewController(this);
    // With the same top the visible view stays, so even on screen there is no transition and the
    // delegate is not told; only the removals and the bar remain to be done.
    if (!onScreen() || oldTop == newTop) {
      for (const auto& l : leaving) {
        if (l->isViewLoaded()) l->view()->removeFromSuperview();
        l->removeFromParentViewController();
      }
      if (forward && newTop != oldTop) newTop->didMoveToParentViewController(this);
      updateBar();
      if (isViewLoaded()) view()->setNeedsLayout();
      return;
    }
    SearchDisplayController::navigationWillShow(*this, *newTop, animated);
    if (auto d = delegate_.lock()) d->willShowViewController(*this, *newTop, animated);
    transition(oldTop, newTop, animated, forward, std::move(leaving));
  });
}

}  // namespace platform::ui
