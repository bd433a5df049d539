// The main screen after login: mainViewController holds the tab bar
// controller GXViewController, whose platform bar is hidden and replaced by
// a drawn bar of GXCustomButtons placed by the configuration's positions
// ("ConversationIndex", "OrgIndex", "MyIndex", "SettingIndex"). Each tab is
// a navigation stack whose root is made by class name through
// platform::ClassRegistry (tabRootName), so screens of later features plug
// in by registering their name; a name nobody registered shows the
// registry's not-built-yet stand-in.
//
// In the VESK build the main screen lays a watermark (four rotated labels)
// over the application window; backRoot and the main screen's destruction
// take it away, so a later login never shows the previous account.
//
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Label;
class Window;
}  // namespace platform::ui

namespace conversations {

namespace ui = platform::ui;

// A drawn button's tag is its position plus this.
inline constexpr int kTabButtonTagBase = 11;
// The watermark labels on the window.
inline constexpr int kMainWatermarkTag = 901;
// backRoot drops the tabs this long after the login screen shows.
inline constexpr double kRemoveTabsDelay = 0.2;
// The main bundle's Info value naming the company on the watermark; without
// it no watermark is made.
inline constexpr char kWaterMarkFirmKey[] = "WatermarkFirmName";

// ---- The tables ----

enum class TabKind { Chats, Contacts, Me, Works, Fourth };

// One button of the drawn bar, in creation order.
struct TabButtonSpec {
  TabKind kind;
  std::string normalImage;
  std::string selectedImage;
  std::string titleKey;
  // Looked up in the build's own strings first (else the common ones only).
  bool appStrings;
  std::size_t position;
};

// Positions of the bar: 5 in the PLAHU build, else 4.
std::size_t tabCountOfBuild();
// The tab's configured position ("ConversationIndex", "OrgIndex", "MyIndex",
// "SettingIndex"; the works tab is 3), a negative one read as 0.
std::size_t configuredPosition(TabKind kind);
// The buttons of the running build with the configured positions.
std::vector<TabButtonSpec> tabButtonSpecs();
// The class name of a tab's root screen in the running build; for the me
// tab by "MyViewModeType" 0 to 4 (nullopt for another value, which leaves
// a placeholder); nullopt for the works tab.
std::optional<std::string> tabRootName(TabKind kind);
std::optional<std::string> meScreenName(std::int64_t myViewModeType);

// ---- Widgets ----

// Image above the title: image in (0, 5.5, w, 0.6 h), title below it.
class GXCustomButton : public ui::Button {
 public:
  GXCustomButton();
  const char* className() const override { return "GXCustomButton"; }
  void layoutSubviews() override;
};

// A tab's stack: the edge-swipe pop begins only above the root and never
// during a push or pop.
class CBNavigationController : public ui::NavigationController,
                               public ui::NavigationControllerDelegate,
                               public ui::GestureRecognizerDelegate {
 public:
  explicit CBNavigationController(std::shared_ptr<ui::ViewController> root);
  const char* className() const override { return "CBNavigationController"; }

  void viewDidLoad() override;
  void didShowViewController(ui::NavigationController& nav, ui::ViewController& vc, bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
};

// ---- The tab bar controller ----

class GXViewController : public ui::TabBarController, public foundation::UIAdapterUtil::MainTabsAccess {
 public:
  GXViewController();
  ~GXViewController() override;
  const char* className() const override { return "GXViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  std::size_t tabCount() const { return tabCount_; }
  ui::ImageView* tabBarView() const { return tabBarView_.get(); }
  // The drawn button at that position, or null.
  ui::Button* buttonAt(std::size_t position) const;
  // The view a badge goes on: the button, or on a tablet its holder.
  ui::View* badgeCarrierAt(std::size_t position) const;

  void showChatPage() override;
  void showMyPage();
  bool isTabBarHiddenByRequest() const { return barHidden_; }
  void hideTabar() override;
  void showTabar() override;
  ui::ViewController* conversationListRoot() const override;
  // The main screen's watermark (mainViewController::current()).
  void hideWaterMark() override;
  void showWaterMark() override;
  void setTabarbadgeValue(const std::string& text, std::size_t position);
  void doubleTapConversationBtn();
  void changeViewController(ui::Button& button);
  void setTabBarItemTitle();
  void reCalculateFrame();
  // The root of the stack at that position, or null.
  ui::ViewController* rootAt(std::size_t position) const;
  ui::NavigationController* stackAt(std::size_t position) const;

 private:
  std::shared_ptr<ui::Button> creatButton(const TabButtonSpec& spec);
  void placeBar();
  void layoutButtons();

  std::shared_ptr<ui::ImageView> tabBarView_;
  ui::Button* previousBtn_ = nullptr;
  std::size_t tabCount_ = 4;
  bool barHidden_ = false;
};

// ---- The main screen ----

class mainViewController : public ui::ViewController, public ui::TabBarControllerDelegate {
 public:
  mainViewController();
  ~mainViewController() override;
  const char* className() const override { return "mainViewController"; }

  // The navigation controller for a tab stack or any screen with a stack of
  // its own.
  static std::shared_ptr<ui::NavigationController> getNavigationVCwithRootVC(
      std::shared_ptr<ui::ViewController> root);
  // The main screen now alive, or null.
  static std::shared_ptr<mainViewController> current();
  // The diagnostic walk: "level is %d ;%@" for levels up to 4, any depth.
  static void displaySubViewOfView(const ui::View& view, int level);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  GXViewController* tabBarController() const { return tabBarController_.get(); }
  ui::ViewController* contactController() const;

  // Login screen at once, the tabs 0.2 s later; the watermark goes at once.
  void backRoot();
  void removeSomeview();
  // removeSomeview after 0.2 s and a pop of the outer stack.
  void back();
  void displayUnreadMsgNumber();

  // VESK build only; once.
  void addWaterMark();
  void showWaterMark();
  void hideWaterMark();
  void removeWaterMark();
  const std::vector<std::shared_ptr<ui::Label>>& waterMarkLabels() const { return waterMark_; }
  // The watermark's three lines at the wall clock's now.
  static std::string waterMarkText(const std::string& firm, const std::string& account);

 private:
  void buildTabs();

  std::shared_ptr<GXViewController> tabBarController_;
  std::vector<std::shared_ptr<ui::Label>> waterMark_;
  std::weak_ptr<ui::Window> waterMarkWindow_;
};

}  // namespace conversations
