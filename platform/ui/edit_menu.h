// The shared edit menu: a bar of commands over a rectangle of a view (copy,
// paste, a screen's own items). Showing it asks the first responder's chain
// canPerformAction for each standard action and each custom item; only the
// items answered yes are shown, standard ones first. Tapping an item performs
// it on the first responder (Responder::performAction, which passes it up
// the chain to the responder that does it), then hides the menu.
// Showing and hiding post the UIMenuController will/did notifications
// (system_notifications.h). Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"

namespace platform::ui {

class View;

// Standard actions, asked for in this order.
inline constexpr char kEditActionCut[] = "cut";
inline constexpr char kEditActionCopy[] = "copy";
inline constexpr char kEditActionPaste[] = "paste";
inline constexpr char kEditActionSelect[] = "select";
inline constexpr char kEditActionSelectAll[] = "selectAll";
inline constexpr char kEditActionDelete[] = "delete";

struct MenuItem {
  std::string title;
  std::string action;
  bool operator==(const MenuItem&) const = default;
};

class EditMenu {
 public:
  static EditMenu& sharedMenuController();

  EditMenu(const EditMenu&) = delete;
  EditMenu& operator=(const EditMenu&) = delete;

  // The screen's own items, shown after the standard ones.
  const std::vector<MenuItem>& menuItems() const { return menuItems_; }
  void setMenuItems(std::vector<MenuItem> items) { menuItems_ = std::move(items); }

  // Where the menu points: a rectangle in `inView`'s coordinates. The view
  // is held weakly.
  void setTargetRect(const Rect& rect, View* inView);
  // The rectangle last set, in its view's coordinates.
  const Rect& targetRect() const { return targetRect_; }

  // Showing needs a first responder and at least one item it can perform;
  // otherwise the menu stays hidden (logged). Hiding a hidden menu does
  // nothing. `animated` is kept for callers; the change is immediate.
  void setMenuVisible(bool visible, bool animated = false);
  bool isMenuVisible() const { return visible_; }
  // Asks the chain again and redraws a visible menu (hides it when nothing
  // is left).
  void update();

  // The items shown now (empty while hidden).
  const std::vector<MenuItem>& shownItems() const { return shown_; }
  // The bar on screen while visible, else null.
  View* menuView() const { return view_.get(); }
  // Performs a shown item by action or title, as a tap would. False when no
  // shown item matches.
  bool performItem(std::string_view actionOrTitle);

  // The title of a standard action ("拷贝" for copy); "" for others.
  static std::string standardTitle(std::string_view action);

  // Hidden, no items, no target (tests).
  void resetForTesting();

 private:
  EditMenu() = default;
  std::vector<MenuItem> askChain() const;
  void showView();
  void removeView();

  std::vector<MenuItem> menuItems_;
  std::vector<MenuItem> shown_;
  Rect targetRect_;
  std::weak_ptr<View> targetView_;
  std::shared_ptr<View> view_;
  bool visible_ = false;
};

}  // namespace platform::ui
