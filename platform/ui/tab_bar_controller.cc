/*
 * Draws a row of tabs and switches between the controllers behind them. The controller owns both
 * tabs and bar, while the bar keeps raw pointers to the tabs' items, so a new tab list must be
 * handed to the bar before the old controllers go. A tap runs from an item view through the bar's
 * select action to selectTabAsUser, which asks the delegate and then calls setSelectedIndex. The
 * selected index is stored in both controller and bar and the two are set together. Switching runs
 * a transition while the controller is on screen; otherwise the new view is placed when the
 * controller next appears.
 */
#include "platform/ui/tab_bar_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runloop.h"
#include "platform/ui/drawing.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

constexpr double kImageSide = 25;
constexpr Color kBadgeColor = Color::rgb255(255, 59, 48);

// A touch counts as a tap when it lifts inside the view, wherever it wandered before.
bool isFinished(const Touch& t, const View& v) { return contains(v.bounds(), t.locationInView(&v)); }

}  // namespace

// One item: its picture over its title, and the badge.
class TabBar::ItemView : public View {
 public:
  // The bar pointer is not owning. The bar clears it on rebuild and on destruction, after which a
  // view still held elsewhere ignores touches and draws nothing.
  ItemView(TabBar* bar, std::size_t index) : bar_(bar), index_(index) {}
  void touchesBegan(const TouchList& /*touches*/) override {}
  void touchesMoved(const TouchList& /*touches*/) override {}
  void touchesCancelled(const TouchList& /*touches*/) override {}
  void touchesEnded(const TouchList& touches) override {
    if (bar_ && !touches.empty() && isFinished(*touches.front(), *this)) {
      auto select = bar_->onSelect_;  // the action may rebuild the bar
      if (select) select(index_);
    }
  }
  void drawRect(Context& c, const Rect& rect) const override {
    if (!bar_ || index_ >= bar_->items_.size()) return;
    const TabBarItem& item = *bar_->items_[index_];
    const bool selected = bar_->selected_ == index_;
    const Color color = selected ? tintColor() : bar_->unselectedTint_;
    const Rect imageRect(rect.midX() - kImageSide / 2, 4, kImageSide, kImageSide);
    // A selected item without a selected picture falls back to its ordinary one.
    const Image& img = selected && !item.selectedImage().isNull() ? item.selectedImage() : item.image();
    if (!img.isNull()) c.drawImage(img, rectForContentModeCenter(img.size(), imageRect));
    if (!item.title().empty()) {
      TextLayoutOptions o;
      o.alignment = TextAlignment::Center;
      o.numberOfLines = 1;
      o.lineBreakMode = LineBreakMode::TruncateTail;
      c.drawText(AttributedString(item.title()), Rect(rect.x(), rect.maxY() - 15, rect.width(), 13),
                 Font::systemFont(10), color, o);
    }
    if (const auto& badge = item.badgeValue()) {
      const Font f = Font::systemFont(13);
      // An empty badge is not the same as no badge: it draws a plain dot 10 points across, with no
      // text.
      const double textWidth = badge->empty() ? 0 : textMeasurer()->measure(*badge, f).width;
      const double h = badge->empty() ? 10 : 18;
      // The width never drops below the height, so the capsule is at least a circle. Text 6 points
      // wide gives max(18, 16) = 18, and text 20 wide gives 30.
      const double w = std::max(h, textWidth + 10);
      const Rect box(imageRect.midX() + 6, 2, w, h);
      Path capsule;
      capsule.addRoundedRect(box, h / 2);
      c.setFillColor(kBadgeColor);
      c.fillPath(capsule);
      if (!badge->empty()) {
        TextLayoutOptions o;
        o.alignment = TextAlignment::Center;
        const double lineH = f.lineHeight();
        c.drawText(AttributedString(*badge), Rect(box.x(), box.midY() - lineH / 2, box.width(), lineH), f,
                   Color::whiteColor(), o);
      }
    }
  }
  TabBar* bar_;
  std::size_t index_;

 private:
  // Centres the picture at its own size; a picture larger than the box spills over evenly instead
  // of being scaled.
  static Rect rectForContentModeCenter(Size s, const Rect& box) {
    return Rect(box.midX() - s.width / 2, box.midY() - s.height / 2, s.width, s.height);
  }
};

// ---- Tab bar ---------------------------------------------------------------------

namespace {
// Created on first use and never freed, so bars built or destroyed during program start and exit
// can still reach it.
std::function<void(TabBar&)>& tabBarAppearance() {
  static auto* style = new std::function<void(TabBar&)>();
  return *style;
}
}  // namespace

TabBar::TabBar() : View(Rect(0, 0, 320, kHeight)) {
  setAutoresizingMask(kFlexibleWidth | kFlexibleTopMargin);
  // The style is applied once, here, so bars that already exist do not change when a new style is
  // set.
  if (tabBarAppearance()) tabBarAppearance()(*this);
}

void TabBar::setAppearance(std::function<void(TabBar&)> style) { tabBarAppearance() = std::move(style); }

TabBar::~TabBar() {
  // The change handlers capture this bar, so they must be released before it goes. The items
  // themselves must still be alive at this point.
  for (TabBarItem* item : items_) item->releaseChangeHandler(this);
  for (auto& v : views_) v->bar_ = nullptr;
}

// Old handlers go before new ones are set, so an item present in both lists ends up with a
// handler. The selected index is left alone; the caller sets it afterwards.
void TabBar::setItems(std::vector<TabBarItem*> items) {
  for (TabBarItem* item : items_) item->releaseChangeHandler(this);
  items_ = std::move(items);
  for (TabBarItem* item : items_) item->setChangeHandler(this, [this] { setNeedsLayout(); });
  rebuild();
}

// Item views hold their index, so a new list gets new views instead of renumbered ones. The old
// ones are detached first because a caller may still hold one.
void TabBar::rebuild() {
  for (auto& v : views_) {
    v->bar_ = nullptr;
    v->removeFromSuperview();
  }
  views_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto v = std::make_shared<ItemView>(this, i);
    views_.push_back(v);
    addSubview(v);
  }
  setNeedsLayout();
}

// The range is checked against the current items, so items must be set before the index. An index
// out of range clears the selection.
void TabBar::setSelectedIndex(std::size_t index) { selected_ = index < items_.size() ? index : kNone; }

View* TabBar::itemView(std::size_t index) const { return index < views_.size() ? views_[index].get() : nullptr; }

void TabBar::layoutSubviews() {
  // Returning early also avoids dividing by zero below. With four tabs a 320-point bar gives each
  // 80.
  if (views_.empty()) return;
  const double w = bounds().width() / static_cast<double>(views_.size());
  for (std::size_t i = 0; i < views_.size(); ++i)
    views_[i]->setFrame(Rect(w * static_cast<double>(i), 0, w, bounds().height()));
}

void TabBar::drawRect(Context& c, const Rect& rect) const {
  c.setFillColor((barTint_ ? *barTint_ : kDefaultBarColor).withAlpha(translucent_ ? 0.97 : 1));
  c.fillRect(rect);
  c.setFillColor(Color::grey(0, 0.3));
  c.fillRect(Rect(rect.x(), rect.y(), rect.width(), 0.5));
}

// ---- Tab bar controller ------------------------------------------------------------

class TabBarController::ContainerView : public View {
 public:
  using View::View;
  // The container knows nothing of tabs; it passes its layout on to the controller that owns it,
  // so a size change moves bar and content together.
  void layoutSubviews() override {
    if (auto* tabs = dynamic_cast<TabBarController*>(viewController())) tabs->layoutContent();
  }
};

TabBarController::TabBarController() {
  bar_ = std::make_shared<TabBar>();
  // The action captures a plain this pointer, which is why the destructor has to clear it.
  bar_->setSelectAction([this](std::size_t index) { selectTabAsUser(index); });
}

TabBarController::~TabBarController() {
  // The bar may outlive this controller inside its view; the items it points
  // to die with the tabs.
  bar_->setSelectAction(nullptr);
  // The tabs are still alive while this body runs, so the bar can release its handlers on their
  // items.
  bar_->setItems({});
}

void TabBarController::loadView() {
  auto v = std::make_shared<ContainerView>(Screen::bounds());
  v->addSubview(bar_);
  setView(v);
}

ViewController* TabBarController::selectedViewController() const {
  // kNone is the largest index, so it fails this test and gives null without a check of its own.
  return selected_ < tabs_.size() ? tabs_[selected_].get() : nullptr;
}

// Tabs that are not selected are left out, so appearance calls to this controller are not meant
// for them.
std::vector<ViewController*> TabBarController::childrenForAppearance() const {
  if (ViewController* s = selectedViewController()) return {s};
  return {};
}

void TabBarController::prepareChildrenForAppearance(bool appearing) {
  // The selected view goes into the container before it is told that it appears.
  if (appearing) placeSelected();
}

bool TabBarController::isTabBarShown() const {
  if (bar_->isHidden()) return false;
  if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController())) {
    const auto& stack = nav->viewControllers();
    // The search starts at 1 because the root controller's flag does not count. One controller
    // that hides the bar keeps it hidden for those pushed above it as well.
    for (std::size_t i = 1; i < stack.size(); ++i)
      if (stack[i]->hidesBottomBarWhenPushed()) return false;
  }
  return true;
}

void TabBarController::placeSelected() {
  ViewController* s = selectedViewController();
  if (!s) return;
  const std::shared_ptr<View>& container = view();
  const std::shared_ptr<View>& v = s->view();
  // The view goes below the bar so the bar stays on top, and one already in place is not inserted
  // again.
  if (v->superview() != container.get()) container->insertSubviewBelow(v, bar_.get());
  layoutContent();
}

void TabBarController::layoutContent() {
  if (!isViewLoaded()) return;
  const Rect b = view()->bounds();
  const bool shown = isTabBarShown();
  // Pushed controllers that hide the bar move it off the bottom.
  bar_->setFrame(Rect(0, shown ? b.height() - TabBar::kHeight : b.height(), b.width(), TabBar::kHeight));
  // The view is checked to be in this container, since a newly selected tab may not have been
  // placed yet.
  if (ViewController* s = selectedViewController(); s && s->isViewLoaded() && s->view()->superview() == view().get()) {
    if (dynamic_cast<NavigationController*>(s)) {
      s->view()->setFrame(b);  // the stack lays its own controllers out round both bars
      s->view()->setNeedsLayout();
    } else {
      s->layoutUnderBars(b, Screen::statusBarHeight(), true, shown ? TabBar::kHeight : 0, bar_->isTranslucent());
    }
  }
}

// Items go first: the bar checks the index against them and would drop one that is past its old
// list.
void TabBarController::refreshBar() {
  std::vector<TabBarItem*> items;
  for (const auto& t : tabs_) items.push_back(&t->tabBarItem());
  bar_->setItems(std::move(items));
  bar_->setSelectedIndex(selected_);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool /*animated*/) {
  checkMainThread("TabBarController::setViewControllers");
  // Null entries are dropped at once, so indices refer to the filtered list and a null oldSelected
  // can never be found in it.
  std::erase(controllers, nullptr);
  // Holds the controller past its removal from tabs_, because the transition still needs its view.
  std::shared_ptr<ViewController> oldSelected = selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
  const bool visible =
      isViewLoaded() && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
  for (const auto& t : tabs_)
    if (std::find(controllers.begin(), controllers.end(), t) == controllers.end()) {
      t->willMoveToParentViewController(nullptr);
      // The old selected view is spared here; it stays up until the new one has been placed.
      if (t != oldSelected && t->isViewLoaded()) t->view()->removeFromSuperview();
    }
  // Keeps the dropped controllers alive until refreshBar has made the bar let go of their items.
  std::vector<std::shared_ptr<ViewController>> old = std::move(tabs_);
  tabs_ = std::move(controllers);
  for (const auto& t : tabs_)
    if (std::find(old.begin(), old.end(), t) == old.end()) {
      addChildViewController(t);
      t->didMoveToParentViewController(this);
    }
  std::vector<std::shared_ptr<ViewController>> leaving;
  for (const auto& t : old)
    if (std::find(tabs_.begin(), tabs_.end(), t) == tabs_.end()) leaving.push_back(t);
  // Keep the selected controller when it stays, else the first.
  auto it = std::find(tabs_.begin(), tabs_.end(), oldSelected);
  // With B selected in A, B, C, the new list C, B selects index 1, while C, D falls back to 0.
  selected_ = it != tabs_.end() ? static_cast<std::size_t>(it - tabs_.begin()) : (tabs_.empty() ? TabBar::kNone : 0);
  refreshBar();
  std::shared_ptr<ViewController> newSelected = selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
  // Captures its own copy of the list, so it does not depend on this function's locals when it is
  // called.
  auto finishLeaving = [leaving] {
    for (const auto& l : leaving) l->removeFromParentViewController();
  };
  // Nothing appears or disappears in this case, so views are tidied directly and no transition
  // runs.
  if (!visible || newSelected == oldSelected) {
    if (oldSelected != newSelected && oldSelected && oldSelected->isViewLoaded())
      oldSelected->view()->removeFromSuperview();
    if (isViewLoaded()) view()->setNeedsLayout();
    finishLeaving();
    return;
  }
  // placeSelected reads selected_, so the new index had to be stored before the transition starts.
  internal::transitionControllers(
      oldSelected, newSelected, false, [this] { placeSelected(); }, nullptr,
      [oldSelected] {
        if (oldSelected && oldSelected->isViewLoaded()) oldSelected->view()->removeFromSuperview();
      },
      finishLeaving);
}

void TabBarController::setSelectedIndex(std::size_t index) {
  checkMainThread("TabBarController::setSelectedIndex");
  // Choosing the current tab again does nothing here, yet selectTabAsUser still tells the delegate
  // about it.
  if (index >= tabs_.size() || index == selected_) return;
  std::shared_ptr<ViewController> from = selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
  std::shared_ptr<ViewController> to = tabs_[index];
  selected_ = index;
  bar_->setSelectedIndex(index);
  const bool visible =
      isViewLoaded() && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
  // Off screen, only the old view is taken out. The new one goes in through
  // prepareChildrenForAppearance.
  if (!visible) {
    if (from && from->isViewLoaded() && isViewLoaded() && from->view()->superview() == view().get())
      from->view()->removeFromSuperview();
    if (isViewLoaded()) view()->setNeedsLayout();
    return;
  }
  internal::transitionControllers(
      from, to, false, [this] { placeSelected(); }, nullptr,
      [from] {
        if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
      },
      nullptr);
}

void TabBarController::setSelectedViewController(const ViewController* controller) {
  for (std::size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].get() == controller) setSelectedIndex(i);
}

void TabBarController::selectTabAsUser(std::size_t index) {
  if (index >= tabs_.size()) return;
  // Holding the target and the locked delegate keeps both alive if the delegate changes the tabs
  // inside its own call. setSelectedIndex checks the index again afterwards.
  std::shared_ptr<ViewController> target = tabs_[index];
  auto d = delegate_.lock();
  if (d && !d->shouldSelectViewController(*this, *target)) return;
  setSelectedIndex(index);
  if (d) d->didSelectViewController(*this, *target);
}

}  // namespace platform::ui
