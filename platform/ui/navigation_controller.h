// Navigation: a stack of controllers under a 44-point bar (at the status
// bar's height) that shows the top controller's item, its bar buttons and a
// back button to the one below. Pushes and pops run the appearance calls in
// the platform's order (view_controller.h); animated ones end after
// kTransitionDuration on the platform clock. An operation asked for during a
// transition runs when it ends.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

class Button;
class Label;
class NavigationController;
class PanGestureRecognizer;

inline constexpr Color kDefaultBarColor = Color::rgb255(247, 247, 247);

// The bar. It shows a top item and, below it on the stack, the item whose
// title the back button takes.
class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  // The gap between the bar's edges and its outermost items.
  static constexpr double kItemMargin = 8;

  NavigationBar();
  ~NavigationBar() override;
  const char* className() const override { return "UINavigationBar"; }
  // The styling every bar made afterwards receives as it is made (the
  // phone's appearance proxy); nullptr: none. Main thread.
  static void setAppearance(std::function<void(NavigationBar&)> style);
  // The styling set now (null: none), for a caller adding to it.
  static std::function<void(NavigationBar&)> appearance();

  // Default YES: the bar is see-through and content may extend under it.
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool on) { translucent_ = on; }
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
  const Image& backgroundImage() const { return background_; }
  void setBackgroundImage(Image image) { background_ = std::move(image); }
  // Title text attributes.
  const Font& titleFont() const { return titleFont_; }
  void setTitleFont(const Font& f);
  Color titleColor() const { return titleColor_; }
  void setTitleColor(Color c);

  // The items shown (not owned; null clears). The back item is the one below
  // the top item on the stack.
  void setItems(NavigationItem* top, NavigationItem* back);
  NavigationItem* topItem() const { return top_; }
  NavigationItem* backItem() const { return back_; }
  // Runs when the back button is tapped.
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  // What the bar shows now (for the UI driver and tests): the title label
  // (null when a title view replaces it) and the back button (null when
  // hidden).
  Label* titleLabel() const;
  Button* backButton() const;

  void layoutSubviews() override;
  void drawRect(Context& context, const Rect& rect) const override;

 private:
  void itemsChanged();
  void rebuild();
  std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
  // The shown button items stop telling this bar of their changes.
  void releaseButtonItems();

  NavigationItem* top_ = nullptr;
  NavigationItem* back_ = nullptr;
  bool translucent_ = true;
  std::optional<Color> barTint_;
  Image background_;
  Font titleFont_ = Font::boldSystemFont(17);
  Color titleColor_ = Color::blackColor();
  std::function<void()> backAction_;
  bool dirty_ = true;
  std::shared_ptr<Label> title_;
  std::shared_ptr<Button> backButton_;
  std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> left_;
  std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> right_;
  std::shared_ptr<View> titleView_;
};

// A bar of items along the bottom (hidden by default).
class Toolbar : public View {
 public:
  static constexpr double kHeight = 44;
  Toolbar();
  const char* className() const override { return "UIToolbar"; }
  // As NavigationBar::setAppearance.
  static void setAppearance(std::function<void(Toolbar&)> style);
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  // Flexible spaces share the spare width; fixed spaces take their width.
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items);
  void layoutSubviews() override;
  void drawRect(Context& context, const Rect& rect) const override;

 private:
  std::vector<std::shared_ptr<BarButtonItem>> items_;
  std::vector<std::shared_ptr<View>> views_;
  std::optional<Color> barTint_;
};

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController& /*nav*/, ViewController& /*vc*/, bool /*animated*/) {}
  virtual void didShowViewController(NavigationController& /*nav*/, ViewController& /*vc*/, bool /*animated*/) {}
};

class NavigationController : public ViewController {
 public:
  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;
  const char* className() const override { return "UINavigationController"; }

  // A controller already on the stack (or null) is refused and logged. A
  // container dressing what it pushes overrides it and calls it.
  virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // The popped controller; null (nothing happens) with one controller left.
  std::shared_ptr<ViewController> popViewController(bool animated);
  // The popped controllers, lowest first; empty when `controller` is not on
  // the stack or already on top.
  std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  // Replaces the stack; when the top changes, the old top goes and the new
  // one comes with the appearance calls.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // What is on screen: a controller presented over the stack, else the top.
  ViewController* visibleViewController() const;
  bool isInTransition() const { return transitioning_; }

  NavigationBar& navigationBar() { return *bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated);
  Toolbar& toolbar() { return *toolbar_; }
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated);

  // A drag from the left edge to the right pops the top controller; its
  // delegate's gestureRecognizerShouldBegin gates it.
  PanGestureRecognizer& interactivePopGestureRecognizer();

  void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;

 protected:
  std::vector<ViewController*> childrenForAppearance() const override;
  void prepareChildrenForAppearance(bool appearing) override;

 private:
  class ContainerView;
  class EdgePan;
  friend class ContainerView;
  friend class EdgePan;

  bool onScreen() const;
  void runOrQueue(std::function<void()> op);
  void transitionEnded();
  void layoutContent();
  void placeChild(ViewController& vc);
  Rect contentBounds();
  void updateBar();
  void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated, bool forward,
                  std::vector<std::shared_ptr<ViewController>> leaving);

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<Toolbar> toolbar_;
  std::shared_ptr<PanGestureRecognizer> edgePan_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  bool barHidden_ = false;
  bool toolbarHidden_ = true;
  bool transitioning_ = false;
  std::vector<std::function<void()>> pending_;
};

}  // namespace platform::ui
