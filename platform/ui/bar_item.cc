/*
 * Builds bar buttons through factories and changes bar items through setters that store the value
 * and then call changed(). For each side, a navigation item keeps the list of buttons and, if one
 * was set singly, that button as well. A placement function shared by all navigation items may
 * turn the single button into a longer list; it is consulted when the button is set, not when it
 * is read.
 */
#include "platform/ui/bar_item.h"

#include <utility>

#include "platform/ui/view.h"

namespace platform::ui {
namespace {

// Titles are fixed English text. Kinds without a case, such as FixedSpace, get an empty title, and
// so will a new kind until it is given one.
const char* systemTitle(BarButtonSystemItem item) {
  switch (item) {
    case BarButtonSystemItem::Done:
      return "Done";
    case BarButtonSystemItem::Cancel:
      return "Cancel";
    case BarButtonSystemItem::Edit:
      return "Edit";
    case BarButtonSystemItem::Save:
      return "Save";
    case BarButtonSystemItem::Add:
      return "+";
    case BarButtonSystemItem::Undo:
      return "Undo";
    case BarButtonSystemItem::Redo:
      return "Redo";
    case BarButtonSystemItem::Search:
      return "Search";
    case BarButtonSystemItem::Refresh:
      return "Refresh";
    case BarButtonSystemItem::Reply:
      return "Reply";
    default:
      return "";
  }
}

}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  // Fields are written directly, without changed(), since nobody else holds the new item yet.
  item->title_ = std::move(title);
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(Image image, BarButtonItemStyle style, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->image_ = std::move(image);
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->systemItem_ = system;
  item->title_ = systemTitle(system);
  // The other kinds keep the style a new item starts with.
  if (system == BarButtonSystemItem::Done) item->style_ = BarButtonItemStyle::Done;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->customView_ = std::move(view);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
  auto item = std::make_shared<BarButtonItem>();
  item->systemItem_ = BarButtonSystemItem::FixedSpace;
  item->width_ = width;
  return item;
}

void BarButtonItem::setTitle(std::string title) {
  // Stored before changed(), so that code it runs reads the new value. There is no comparison with
  // the old one: setting an equal title calls changed() again. The other property setters work the
  // same way.
  title_ = std::move(title);
  changed();
}
void BarButtonItem::setImage(Image image) {
  image_ = std::move(image);
  changed();
}
void BarButtonItem::setStyle(BarButtonItemStyle style) {
  style_ = style;
  changed();
}
void BarButtonItem::setWidth(double width) {
  width_ = width;
  changed();
}
void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  changed();
}
void BarButtonItem::setTintColor(std::optional<Color> tint) {
  tint_ = tint;
  changed();
}

void BarButtonItem::trigger() {
  // A disabled item, or one without an action, ignores the trigger.
  if (!enabled_ || !action_) return;
  Action keep = action_;  // the action may replace itself
  // No member is read after this call; keep it last, as the action might release the item.
  keep(*this);
}

void NavigationItem::setTitle(std::string title) {
  title_ = std::move(title);
  changed();
}
void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}
namespace {

NavigationItem::SingleItemPlacement& singleItemPlacement() {
  // Created empty on first use, so it can be set during static initialisation whatever the order
  // of the source files.
  static NavigationItem::SingleItemPlacement placement;
  return placement;
}

// The placement's list is used as it comes, and it is also asked when `item` is null. Without a
// placement, an item gives a list of one and null an empty list, never a list holding null.
std::vector<std::shared_ptr<BarButtonItem>> placeSingle(NavigationItem::Side side, std::shared_ptr<BarButtonItem> item) {
  if (const auto& placement = singleItemPlacement()) return placement(side, std::move(item));
  std::vector<std::shared_ptr<BarButtonItem>> items;
  if (item) items.push_back(std::move(item));
  return items;
}

}  // namespace

void NavigationItem::setSingleItemPlacement(SingleItemPlacement placement) {
  // Affects later single-item calls only; lists already built stay as they are. An empty function
  // brings back the plain list of one.
  singleItemPlacement() = std::move(placement);
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
  // Tests whether a single item was set, not whether it is null: after
  // setLeftBarButtonItem(nullptr) the answer is null even if the placement put something in the
  // list.
  if (singleLeft_) return *singleLeft_;
  return left_.empty() ? nullptr : left_.front();
}
std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
  if (singleRight_) return *singleRight_;
  return right_.empty() ? nullptr : right_.front();
}
// A placement's spacer is no item of the screen's: the getters answer the
// item given, so a screen retitling "its" button never touches the spacer.
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  // Copied first, because the next line moves `item` away.
  singleLeft_ = item;
  left_ = placeSingle(Side::Left, std::move(item));
  changed();
}
void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  singleRight_ = item;
  right_ = placeSingle(Side::Right, std::move(item));
  changed();
}
void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  // Forgets the single item, or the getter would go on answering it instead of the first of the
  // new list. The list is taken as given, without the placement.
  singleLeft_.reset();
  left_ = std::move(items);
  changed();
}
void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
  singleRight_.reset();
  right_ = std::move(items);
  changed();
}
void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  back_ = std::move(item);
  changed();
}
void NavigationItem::setHidesBackButton(bool hides) {
  hidesBack_ = hides;
  changed();
}
void NavigationItem::setLeftItemsSupplementBackButton(bool on) {
  supplement_ = on;
  changed();
}

void TabBarItem::setTitle(std::string title) {
  title_ = std::move(title);
  changed();
}
void TabBarItem::setImage(Image image) {
  image_ = std::move(image);
  changed();
}
void TabBarItem::setSelectedImage(Image image) {
  selectedImage_ = std::move(image);
  changed();
}
void TabBarItem::setBadgeValue(std::optional<std::string> badge) {
  // No value and an empty string are stored as different states.
  badge_ = std::move(badge);
  changed();
}
void TabBarItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  changed();
}

}  // namespace platform::ui
