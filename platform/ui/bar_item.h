// The models behind bars: bar button items, navigation items (title, bar
// buttons, back item) and tab bar items (title, pictures, badge). Bars show
// them and are told when they change.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace platform::ui {

class View;

// The phone's numbering.
enum class BarButtonSystemItem {
  Done = 0,
  Cancel = 1,
  Edit = 2,
  Save = 3,
  Add = 4,
  FlexibleSpace = 5,
  FixedSpace = 6,
  Compose = 7,
  Reply = 8,
  Action = 9,
  Organize = 10,
  Bookmarks = 11,
  Search = 12,
  Refresh = 13,
  Stop = 14,
  Camera = 15,
  Trash = 16,
  Play = 17,
  Pause = 18,
  Rewind = 19,
  FastForward = 20,
  Undo = 21,
  Redo = 22,
};
enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// Something a bar draws and is told about when it changes.
class BarItemBase {
 public:
  virtual ~BarItemBase() = default;
  // Installed by the bar showing the item (`owner`); the last bar to install
  // one is told. A bar lets go only of its own: an item a newer bar has
  // taken over (a screen moved to another navigation stack) keeps telling
  // that bar, whatever the older one does later.
  void setChangeHandler(const void* owner, std::function<void()> handler) {
    owner_ = owner;
    changed_ = std::move(handler);
  }
  void releaseChangeHandler(const void* owner) {
    if (owner_ != owner) return;
    owner_ = nullptr;
    changed_ = nullptr;
  }

 protected:
  void changed() {
    if (changed_) changed_();
  }

 private:
  const void* owner_ = nullptr;
  std::function<void()> changed_;
};

class BarButtonItem : public BarItemBase {
 public:
  using Action = std::function<void(BarButtonItem&)>;

  BarButtonItem() = default;
  static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style, Action action);
  static std::shared_ptr<BarButtonItem> withImage(Image image, BarButtonItemStyle style, Action action);
  // Done, Cancel, Edit, Save and the other titled items show their English
  // title; Add shows "+".
  static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action);
  static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
  // A fixed space; a negative width shifts the neighbouring items outwards.
  static std::shared_ptr<BarButtonItem> fixedSpace(double width);

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const Image& image() const { return image_; }
  void setImage(Image image);
  const std::shared_ptr<View>& customView() const { return customView_; }
  std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle style);
  double width() const { return width_; }
  void setWidth(double width);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  const std::optional<Color>& tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> tint);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  void setAction(Action action) { action_ = std::move(action); }
  // Runs the action (a tap on the item's button); nothing when disabled.
  void trigger();

 private:
  std::string title_;
  Image image_;
  std::shared_ptr<View> customView_;
  std::optional<BarButtonSystemItem> systemItem_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  double width_ = 0;
  bool enabled_ = true;
  std::optional<Color> tint_;
  int tag_ = 0;
  Action action_;
};

class NavigationItem : public BarItemBase {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // Replaces the title label in the bar's middle.
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);

  const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
  const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
  // The item the single setter placed (whatever the placement put beside
  // it), else the first item, or null.
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
  // Null clears (the placement may still leave its own items).
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);

  // How the single setters place their item on every navigation item of the
  // application: the list a side gets for `item` (null: none). Unset, the
  // item alone. Installed at launch; main thread.
  enum class Side { Left, Right };
  using SingleItemPlacement =
      std::function<std::vector<std::shared_ptr<BarButtonItem>>(Side side, std::shared_ptr<BarButtonItem> item)>;
  static void setSingleItemPlacement(SingleItemPlacement placement);
  // Left items run left to right; right items run right to left (the first
  // is outermost), as on the phone.
  void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
  void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);

  // What the next controller's back button shows (else this item's title).
  const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool hides);
  // Left items show beside the back button instead of replacing it.
  bool leftItemsSupplementBackButton() const { return supplement_; }
  void setLeftItemsSupplementBackButton(bool on);

 private:
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::vector<std::shared_ptr<BarButtonItem>> left_;
  std::vector<std::shared_ptr<BarButtonItem>> right_;
  // What the single setters were given (null included), while their lists
  // stand.
  std::optional<std::shared_ptr<BarButtonItem>> singleLeft_;
  std::optional<std::shared_ptr<BarButtonItem>> singleRight_;
  std::shared_ptr<BarButtonItem> back_;
  bool hidesBack_ = false;
  bool supplement_ = false;
};

class TabBarItem : public BarItemBase {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const Image& image() const { return image_; }
  void setImage(Image image);
  // Falls back to image() when null.
  const Image& selectedImage() const { return selectedImage_; }
  void setSelectedImage(Image image);
  // A string shown in the red badge; nullopt clears it.
  const std::optional<std::string>& badgeValue() const { return badge_; }
  void setBadgeValue(std::optional<std::string> badge);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

 private:
  std::string title_;
  Image image_;
  Image selectedImage_;
  std::optional<std::string> badge_;
  int tag_ = 0;
  bool enabled_ = true;
};

}  // namespace platform::ui
