// IM_MenuView: the menu bar that takes the text input's place in a chat with
// a service account or with the chat robot. First-level entries sit side by
// side; tapping one either runs it or lets the list of its second-level
// entries rise above it (a drop-up list), from which a row is chosen. The
// bar knows only titles: its delegate supplies the lists and runs entries.
//
// The list opens in 0.3 s and closes in 0.2 s on the platform clock; its
// open and closed states are taken only when an animation really ends, so a
// close that interrupts an opening (or the reverse) leaves the later state.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
class TableView;
}  // namespace platform::ui

namespace chat {

// Runs the bar's entries and supplies its lists.
class MenuViewDelegate {
 public:
  virtual ~MenuViewDelegate() = default;
  virtual void clickOrKeyAction(int index) = 0;
  // The second-level titles of entry `index`; none (or empty) makes the
  // entry a plain command.
  virtual std::optional<std::vector<std::string>> upMenuItemsAtBottomIndex(int index) = 0;
  virtual void selectedUpMenuItemAtIndex(int index, int bottomIndex) = 0;
};

// What a delegate that fills the bar itself (the robot display) uses of it.
class MenuBarItems {
 public:
  virtual ~MenuBarItems() = default;
  virtual void setBottomItems(std::vector<std::string> titles) = 0;
  virtual void setMenuDelegate(std::weak_ptr<MenuViewDelegate> delegate) = 0;
};

// Entry i's button carries tag kMenuBarItemTagBase + i.
inline constexpr int kMenuBarItemTagBase = 5678;
// The list icon of an entry (removed again for entries without a list).
inline constexpr const char* kMenuBarListIcon = "Mode_textmenuicon.png";
// The pointer under the list.
inline constexpr const char* kMenuBarListPointer = "EmoRelateword";
inline constexpr double kMenuBarRowHeight = 40;
inline constexpr double kMenuBarOpenSeconds = 0.3;
inline constexpr double kMenuBarCloseSeconds = 0.2;

class IM_MenuView : public platform::ui::View, public MenuBarItems {
 public:
  IM_MenuView();
  explicit IM_MenuView(const platform::ui::Rect& frame);
  ~IM_MenuView() override;
  const char* className() const override { return "IM_MenuView"; }

  // ---- MenuBarItems ----
  // With the list icon kMenuBarListIcon.
  void setBottomItems(std::vector<std::string> titles) override;
  void setMenuDelegate(std::weak_ptr<MenuViewDelegate> delegate) override { delegate_ = std::move(delegate); }

  // Rebuilds the bar: n buttons (W - (n - 1) x 0.5) / n wide, 0.5 apart,
  // each over a one-point separator.
  void setBottomItems(std::vector<std::string> titles, const std::string& leftImageName);
  // One entry button (custom, dark-grey title, the image as list icon).
  std::shared_ptr<platform::ui::Button> btnWithTitle(const std::string& title, const std::string& leftImageName);
  // The entry buttons' action (entry = tag - kMenuBarItemTagBase).
  void btnHandler(platform::ui::Button& button);

  // The list rises above entry `index` (nothing without items).
  void showItemTableAtIndex(std::int64_t index);
  // The list slides down out of `displayView`; selectedBottomIndex -1 at once.
  void hiddenItemTable();
  // True closes the list, false opens it for selectedBottomIndex.
  void setItemTableViewHidden(bool hidden);
  void removeSubMenuViews();
  // Chooses row `row` of the open list, as a tap on it does.
  void selectRow(std::size_t row);

  // The view in which the list is placed (the chat screen's whole view).
  void setDisplayView(std::shared_ptr<platform::ui::View> view);
  platform::ui::View* displayView() const { return displayView_.lock().get(); }

  std::shared_ptr<MenuViewDelegate> delegate() const { return delegate_.lock(); }
  const std::vector<std::string>& bottomItems() const { return bottomItems_; }
  const std::vector<std::string>& upTableItems() const { return upTableItems_; }
  std::int64_t selectedBottomIndex() const { return selectedBottomIndex_; }
  // Whether the list is closed (as of the last animation that ended).
  bool itemTableViewHidden() const { return itemTableViewHidden_; }
  // Whether the list is open or rising.
  bool itemTableShown() const { return opening_ || !itemTableViewHidden_; }
  platform::ui::TableView* itemTableView() const;
  platform::ui::View* subItemBackGroundView() const { return subItemBackGroundView_.get(); }
  platform::ui::ImageView* backgroundImageView() const { return backgroundImageView_.get(); }
  // Entry i's button, or null.
  platform::ui::Button* itemButton(std::size_t index) const;

  // The view's layer drawn into a picture of its size.
  static platform::ui::Image convertViewToImage(const platform::ui::View& view);

 private:
  class ListSource;
  void ensureList();

  std::weak_ptr<MenuViewDelegate> delegate_;
  std::vector<std::string> bottomItems_;
  std::weak_ptr<platform::ui::View> displayView_;
  std::int64_t selectedBottomIndex_ = -1;
  std::vector<std::string> upTableItems_;
  bool itemTableViewHidden_ = true;
  bool opening_ = false;
  std::shared_ptr<ListSource> listSource_;
  std::shared_ptr<platform::ui::TableView> itemTableView_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::View> subItemBackGroundView_;
  // Bumped by every open or close: only the newest animation's end counts.
  std::uint64_t animationSerial_ = 0;
};

}  // namespace chat
