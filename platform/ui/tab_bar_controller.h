// Tabs: controllers chosen by a 49-point bar along the bottom. Each tab's
// item (title, pictures, badge) comes from its controller's tabBarItem.
// Switching tabs runs the appearance calls (old will disappear, new will
// appear, layout, old did disappear, new did appear) at once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/bar_item.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

class TabBarController;

class TabBar : public View {
 public:
  static constexpr double kHeight = 49;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  TabBar();
  ~TabBar() override;
  // As NavigationBar::setAppearance.
  static void setAppearance(std::function<void(TabBar&)> style);
  const char* className() const override { return "UITabBar"; }

  // The items shown (not owned; the controllers own them).
  void setItems(std::vector<TabBarItem*> items);
  const std::vector<TabBarItem*>& items() const { return items_; }
  std::size_t selectedIndex() const { return selected_; }
  void setSelectedIndex(std::size_t index);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool on) { translucent_ = on; }
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
  Color unselectedItemTintColor() const { return unselectedTint_; }
  void setUnselectedItemTintColor(Color c) { unselectedTint_ = c; }
  // Runs when a user taps an item.
  void setSelectAction(std::function<void(std::size_t)> action) { onSelect_ = std::move(action); }
  // The view of item `index` (the tap target), or null.
  View* itemView(std::size_t index) const;

  void layoutSubviews() override;
  void drawRect(Context& context, const Rect& rect) const override;

 private:
  class ItemView;
  void rebuild();

  std::vector<TabBarItem*> items_;
  std::vector<std::shared_ptr<ItemView>> views_;
  std::size_t selected_ = kNone;
  bool translucent_ = true;
  std::optional<Color> barTint_;
  Color unselectedTint_ = Color::grey(0.57);
  std::function<void(std::size_t)> onSelect_;
};

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController& /*tabs*/, ViewController& /*vc*/) { return true; }
  virtual void didSelectViewController(TabBarController& /*tabs*/, ViewController& /*vc*/) {}
};

class TabBarController : public ViewController {
 public:
  TabBarController();
  ~TabBarController() override;
  const char* className() const override { return "UITabBarController"; }

  // The first becomes selected when none was.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  std::size_t selectedIndex() const { return selected_; }
  // From code: no delegate calls. Out of range is ignored.
  void setSelectedIndex(std::size_t index);
  ViewController* selectedViewController() const;
  void setSelectedViewController(const ViewController* controller);
  // As a user tap: asks the delegate, selects, tells the delegate.
  void selectTabAsUser(std::size_t index);

  TabBar& tabBar() { return *bar_; }
  const TabBar& tabBar() const { return *bar_; }
  // The bar is up: not hidden, and the selected navigation stack does not
  // hide it (hidesBottomBarWhenPushed).
  bool isTabBarShown() const;

  void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;

 protected:
  std::vector<ViewController*> childrenForAppearance() const override;
  void prepareChildrenForAppearance(bool appearing) override;

 private:
  class ContainerView;
  void layoutContent();
  void placeSelected();
  void refreshBar();

  std::vector<std::shared_ptr<ViewController>> tabs_;
  std::size_t selected_ = TabBar::kNone;
  std::shared_ptr<TabBar> bar_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace platform::ui
