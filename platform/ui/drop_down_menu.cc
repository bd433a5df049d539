/*
 * Covers the host with a backdrop, stacks one button per entry in a panel inside it, and splits
 * touches between the two. A button's handler leads to choose, while a touch that ends on the
 * backdrop leads to dismiss. Both close through dismiss, so onClose runs on either path. items_
 * and buttons_ share their indexes, so they must stay in step.
 */
#include "platform/ui/drop_down_menu.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace platform::ui {

DropDownMenu::DropDownMenu(Tag, std::vector<Item> items) : items_(std::move(items)) {}

std::shared_ptr<DropDownMenu> DropDownMenu::shownIn(const View& host) {
  for (const auto& sub : host.subviews()) {
    if (auto menu = std::dynamic_pointer_cast<DropDownMenu>(sub)) return menu;
  }
  return nullptr;
}

std::shared_ptr<DropDownMenu> DropDownMenu::show(View& host, Point anchor, std::vector<Item> items) {
  if (auto old = shownIn(host)) old->dismiss();
  auto menu = std::make_shared<DropDownMenu>(Tag{}, std::move(items));
  menu->build(host.bounds(), anchor);
  host.addSubview(menu);
  return menu;
}

void DropDownMenu::build(const Rect& hostBounds, Point anchor) {
  setFrame(hostBounds);
  setBackgroundColor(Color::clearColor());
  const double height = kArrowHeight + kRowHeight * static_cast<double>(items_.size());
  // The panel's right edge at the anchor, kept inside the host.
  const double x = std::clamp(anchor.x - kWidth, hostBounds.origin.x,
                              std::max(hostBounds.origin.x, hostBounds.origin.x + hostBounds.size.width - kWidth));
  // In a host 320 wide at origin 0, anchor.x 310 gives x = 150, and anchor.x 100 gives -60, raised
  // to 0. In a host narrower than kWidth the inner max keeps the upper limit from falling below
  // the lower one, which std::clamp requires.
  panel_ = std::make_shared<View>(Rect{x, anchor.y, kWidth, height});
  panel_->setBackgroundColor(Color::rgb255(52, 56, 67));
  panel_->setCornerRadius(4);
  addSubview(panel_);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = std::make_shared<Button>(
        ButtonType::Custom, Rect{0, kArrowHeight + kRowHeight * static_cast<double>(i), kWidth, kRowHeight});
    button->setTitle(items_[i].title);
    button->setTitleColor(Color::whiteColor());
    button->setImage(items_[i].image);
    button->titleLabel().setFont(Font::systemFont(15));
    button->setImageEdgeInsets({0, -8, 0, 8});
    // A plain `this`, because the menu owns its buttons: a shared pointer here would form a cycle.
    button->addAction(kControlEventTouchUpInside, [this, i](Control&, ControlEvent) { choose(i); });
    if (i > 0) {
      auto line = std::make_shared<View>(Rect{10, 0, kWidth - 20, 0.5});
      line->setBackgroundColor(Color::rgb255(80, 84, 95));
      button->addSubview(line);
    }
    panel_->addSubview(button);
    buttons_.push_back(std::move(button));
  }
}

void DropDownMenu::dismiss() {
  if (!isShown()) return;
  // Held: the host may be the menu's last owner.
  auto self = shared_from_this();
  removeFromSuperview();
  if (onClose) {
    // Moved out and cleared before the call, so a callback that sets a new onClose does not have
    // it wiped afterwards.
    auto closed = std::move(onClose);
    onClose = nullptr;
    closed();
  }
}

void DropDownMenu::choose(std::size_t index) {
  if (index >= items_.size()) return;
  // Keep the menu (and so the action) alive while the action runs.
  auto self = std::static_pointer_cast<DropDownMenu>(shared_from_this());
  // Closing first lets the action show another menu in the same host.
  dismiss();
  if (items_[index].action) items_[index].action();
}

View* DropDownMenu::hitTest(Point point) {
  if (isHidden() || !pointInside(point)) return nullptr;
  // Inside the panel the entries take the touch; anywhere else the backdrop.
  if (View* hit = View::hitTest(point); hit != nullptr && hit != this) return hit;
  return this;
}

void DropDownMenu::touchesEnded(const TouchList& /*touches*/) { dismiss(); }

}  // namespace platform::ui
