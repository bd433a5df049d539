/*
 * Offers the actions the first responder says it can perform, as a bar of buttons placed in a
 * window. setMenuVisible and update both collect entries with askChain, store them in shown_ and
 * have showView build a new bar from them. A tapped button comes back through performItem, which
 * searches shown_, hides the menu and then asks the first responder to act. visible_ records the
 * menu's state apart from view_, which stays null when no window is found.
 */
#include "platform/ui/edit_menu.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {

// This order is the order of the buttons; entries from menuItems_ follow.
constexpr const char* kEditMenuStandardActions[] = {kEditActionCut,    kEditActionCopy,      kEditActionPaste,
                                                    kEditActionSelect, kEditActionSelectAll, kEditActionDelete};

// The bar: dark, rounded, 36 points high, one button per item.
constexpr double kEditMenuHeight = 36;
constexpr double kEditMenuPadding = 12;
constexpr double kEditMenuGap = 6;

class EditMenuBarView : public View {
 public:
  using View::View;
  const char* className() const override { return "UICalloutBar"; }
};

void postEditMenuNotification(const char* name) { NotificationCenter::defaultCenter().post(name); }

}  // namespace

EditMenu& EditMenu::sharedMenuController() {
  // Never deleted, so the menu stays usable while other statics are destroyed at exit.
  static auto* menu = new EditMenu();
  return *menu;
}

std::string EditMenu::standardTitle(std::string_view action) {
  if (action == kEditActionCut) return "剪切";
  if (action == kEditActionCopy) return "拷贝";
  if (action == kEditActionPaste) return "粘贴";
  if (action == kEditActionSelect) return "选择";
  if (action == kEditActionSelectAll) return "全选";
  if (action == kEditActionDelete) return "删除";
  return "";
}

void EditMenu::setTargetRect(const Rect& rect, View* inView) {
  targetRect_ = rect;
  // Held weakly, so the menu does not keep the view alive; once it is gone, showView falls back to
  // the first responder.
  targetView_ = inView ? inView->weak_from_this() : std::weak_ptr<View>();
}

std::vector<MenuItem> EditMenu::askChain() const {
  std::vector<MenuItem> items;
  View* responder = View::firstResponder();
  if (!responder) return items;
  for (const char* action : kEditMenuStandardActions) {
    if (responder->canPerformAction(action)) items.push_back({standardTitle(action), action});
  }
  for (const auto& item : menuItems_) {
    if (responder->canPerformAction(item.action)) items.push_back(item);
  }
  return items;
}

void EditMenu::setMenuVisible(bool visible, bool) {
  if (!visible) {
    if (!visible_) return;
    postEditMenuNotification(UIMenuControllerWillHideMenuNotification);
    visible_ = false;
    shown_.clear();
    removeView();
    postEditMenuNotification(UIMenuControllerDidHideMenuNotification);
    return;
  }
  auto items = askChain();
  // Returns before any state changes, so a bar already up stays; update hides it in the same case.
  if (items.empty()) {
    debugLog(View::firstResponder() ? "edit menu: the first responder can perform none of the items"
                                    : "edit menu: no first responder");
    return;
  }
  // Read before visible_ is set: showing an already visible menu rebuilds the bar but posts no
  // notifications.
  const bool wasVisible = visible_;
  if (!wasVisible) postEditMenuNotification(UIMenuControllerWillShowMenuNotification);
  shown_ = std::move(items);
  visible_ = true;
  showView();
  if (!wasVisible) postEditMenuNotification(UIMenuControllerDidShowMenuNotification);
}

void EditMenu::update() {
  if (!visible_) return;
  auto items = askChain();
  if (items.empty()) {
    setMenuVisible(false);
    return;
  }
  shown_ = std::move(items);
  showView();
}

bool EditMenu::performItem(std::string_view actionOrTitle) {
  auto it = std::find_if(shown_.begin(), shown_.end(), [&](const MenuItem& item) {
    return item.action == actionOrTitle || item.title == actionOrTitle;
  });
  if (it == shown_.end()) return false;
  // Copied because hiding clears shown_, which would leave `it` dangling.
  const std::string action = it->action;
  // The menu goes first, as on the phone: the action may show another one.
  setMenuVisible(false);
  // Looked up only now, since observers of the hide notifications may have changed the first
  // responder. The result stays true even if nothing performs the action: it tells that the entry
  // was found.
  View* responder = View::firstResponder();
  if (!responder || !responder->canPerformAction(action) || !responder->performAction(action)) {
    debugLog("edit menu: nothing performed " + action);
  }
  return true;
}

void EditMenu::showView() {
  removeView();
  auto target = targetView_.lock();
  View* anchor = target ? target.get() : View::firstResponder();
  Window* window = anchor ? anchor->window() : Window::keyWindow();
  if (!window) return;
  const Rect rect = target ? target->convertRectToView(targetRect_, nullptr)
                           : (anchor ? anchor->convertRectToView(anchor->bounds(), nullptr) : Rect());
  auto bar = std::make_shared<EditMenuBarView>();
  bar->setBackgroundColor(Color::rgba(0.1, 0.1, 0.1, 0.9));
  bar->setCornerRadius(6);
  bar->setClipsToBounds(true);
  double x = 0;
  const Font font = Font::systemFont(14);
  for (const auto& item : shown_) {
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setTitle(item.title);
    button->setTitleColor(Color::whiteColor());
    button->titleLabel().setFont(font);
    button->sizeToFit();
    const double width = button->frame().width() + 2 * kEditMenuPadding;
    button->setFrame(Rect(x, 0, width, kEditMenuHeight));
    const std::string action = item.action;
    // The handler owns its copy of the action, so it does not depend on shown_ keeping the same
    // order or storage.
    button->addAction(kControlEventTouchUpInside, [action](Control&, ControlEvent) {
      EditMenu::sharedMenuController().performItem(action);
    });
    bar->addSubview(button);
    x += width;
  }
  const Rect bounds = window->bounds();
  // Centred on the target, then kept inside the window: with a window 320 wide and a bar of 150,
  // midX 300 gives 225, lowered to 170. A bar wider than the window starts at 0.
  double left = std::clamp(rect.midX() - x / 2, 0.0, std::max(0.0, bounds.width() - x));
  // Above the target when there is room, else below it.
  double top = rect.minY() - kEditMenuGap - kEditMenuHeight;
  // A target with minY 100 puts the bar at 100 - 6 - 36 = 58; with minY 30 the result is -12, so
  // it goes 6 points under maxY.
  if (top < 0) top = rect.maxY() + kEditMenuGap;
  bar->setFrame(Rect(left, top, x, kEditMenuHeight));
  window->addSubview(bar);
  view_ = std::move(bar);
}

void EditMenu::removeView() {
  if (view_) view_->removeFromSuperview();
  view_ = nullptr;
}

// The shared menu lives as long as the process, so its state is cleared by hand here, without
// posting the hide notifications.
void EditMenu::resetForTesting() {
  removeView();
  visible_ = false;
  shown_.clear();
  menuItems_.clear();
  targetRect_ = Rect();
  targetView_.reset();
}

}  // namespace platform::ui
