// DropDownMenu: the one pop-up list of the program. A column of entries
// (picture and title) hangs below an anchor point of a view; a tap on an
// entry closes the menu and runs that entry's action, a tap anywhere else
// closes it and runs nothing. Screens that need a small menu of actions (the
// conversation list's "+" button and later ones) use it rather than a menu
// of their own.
//
// The menu is a clear backdrop over the whole host view holding the entry
// panel; it is shown until an entry or the backdrop is tapped or dismiss()
// is called. At most one menu is shown per host: showing another closes the
// first. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Button;

class DropDownMenu : public View {
 public:
  struct Item {
    std::string title;
    Image image;
    std::function<void()> action;
  };

  static constexpr double kRowHeight = 44;
  static constexpr double kWidth = 160;
  static constexpr double kArrowHeight = 8;

  // Adds a menu to `host` whose panel's top-right corner hangs at `anchor`
  // (host coordinates, kept inside the host). Answers the shown menu.
  static std::shared_ptr<DropDownMenu> show(View& host, Point anchor, std::vector<Item> items);
  // The menu shown in `host`, or null.
  static std::shared_ptr<DropDownMenu> shownIn(const View& host);

  const char* className() const override { return "DropDownMenu"; }
  // Closes without running an action; nothing when already closed.
  void dismiss();
  // Runs once when the menu closes, whichever way (before a chosen entry's
  // action).
  std::function<void()> onClose;
  bool isShown() const { return superview() != nullptr; }

  const std::vector<Item>& items() const { return items_; }
  // The entry's button (tapping it is the same as choosing the entry).
  Button& itemButton(std::size_t index) const { return *buttons_.at(index); }
  View& panel() const { return *panel_; }
  // Closes, then runs the entry's action.
  void choose(std::size_t index);

  View* hitTest(Point point) override;
  void touchesEnded(const TouchList& touches) override;

  struct Tag {};
  DropDownMenu(Tag, std::vector<Item> items);

 private:
  void build(const Rect& hostBounds, Point anchor);

  std::vector<Item> items_;
  std::shared_ptr<View> panel_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace platform::ui
