// The news centre's root: the base of its full screens, the home screen with
// the three channel buttons, and the slide menu (a container sliding its
// main screen aside over the menu screen).
//
// Nothing in the messenger hosts the container: the grid pushes the home
// screen on its own stack. A container registers itself as the current one
// while it lives; the home screen and the menu reach it through that
// reference (none: no pan switch, closing does nothing) and push on the
// stack the container is on. The shell's "open LeftSlideViewController"
// builds one around a home screen.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace platform::ui {
class ImageView;
class NavigationController;
}  // namespace platform::ui

namespace news {

inline constexpr char kNewsCenterClassName[] = "VeskNewsCenterController";
inline constexpr char kVideoCenterClassName[] = "VeskVideoCenterController";

class VeskBasicViewController : public platform::ui::ViewController {
 public:
  ~VeskBasicViewController() override;
  const char* className() const override { return "VeskBasicViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Pops this screen (animated).
  void back();
  void pushNextController(std::shared_ptr<platform::ui::ViewController> controller, const std::string& title);
};

class LeftSlideViewController;

// The home screen's adaptable sizes.
struct MainLayout {
  double headViewHight = 44;
  double firstViewHight = 117;
  double firstWidth = 117;
  double activityTop = 12, activityLeft = 12, activityRight = 12, activityBottom = 12;
};
// By the screen's bounds: small screens (height ≤ 480 or width 320) 35,
// 106.6, 106.6 and margins 20; width 375 the layout's; any other 46, 138,
// 138 with the layout's margins.
MainLayout mainLayoutFor(double width, double height);

class VeskMainViewController : public VeskBasicViewController {
 public:
  static constexpr char kClassName[] = "VeskMainViewController";
  static constexpr int kActivityTag = 1345;
  static constexpr int kNewsTag = 1346;
  static constexpr int kVideosTag = 1347;

  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The entry buttons' action, by tag.
  void NewController(const platform::ui::Button& button);
  const MainLayout& layout() const { return layout_; }
  platform::ui::Button* activityBtn() const { return activityBtn_.get(); }
  platform::ui::Button* newsBtn() const { return newsBtn_.get(); }
  platform::ui::Button* videosBtn() const { return videosBtn_.get(); }

 private:
  void creatUI();
  std::shared_ptr<platform::ui::Button> entryButton(const std::string& title, int tag, const platform::ui::Rect& frame,
                                                    platform::ui::Color colour, bool action);
  MainLayout layout_;
  std::shared_ptr<platform::ui::View> headView_;
  std::shared_ptr<platform::ui::Button> activityBtn_, newsBtn_, videosBtn_, appsBtn_, playsBtn_, officesBtn_;
};

class LeftSlideViewController : public platform::ui::ViewController, public platform::ui::GestureRecognizerDelegate {
 public:
  static constexpr char kClassName[] = "LeftSlideViewController";
  static constexpr int kUntouchableTag = 987654;
  static constexpr double kMenuInset = 130;
  static constexpr double kAnimationDuration = 0.2;
  // How far a drag must go to open or close the menu.
  static constexpr double kPanDistance = 60;

  static std::shared_ptr<LeftSlideViewController> initWithLeftView(std::shared_ptr<platform::ui::ViewController> left,
                                                                   std::shared_ptr<platform::ui::ViewController> main);
  ~LeftSlideViewController() override;
  const char* className() const override { return kClassName; }
  // The live container, or null.
  static LeftSlideViewController* current();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void openLeftView();
  void closeLeftView();
  void setPanEnabled(bool enabled);
  bool isClosed() const { return closed_; }
  bool shouldReceiveTouch(platform::ui::GestureRecognizer& recognizer, const platform::ui::Touch& touch) override;

  platform::ui::ViewController* leftVC() const { return leftVC_.get(); }
  platform::ui::ViewController* mainVC() const { return mainVC_.get(); }
  platform::ui::TableView* leftTableview() const { return leftTableview_; }
  platform::ui::View* contentView() const { return contentView_.get(); }
  platform::ui::TapGestureRecognizer* sideslipTapGes() const { return sideslipTapGes_.get(); }
  platform::ui::PanGestureRecognizer* pan() const { return pan_.get(); }
  // The stack the container is on: where the menu pushes.
  platform::ui::NavigationController* mainNavigationController() const;

 private:
  LeftSlideViewController() = default;
  void applyState(double mainScale, platform::ui::Point mainCentre, double menuScale, platform::ui::Point menuCentre,
                  double overlayAlpha);
  void disableTapButton();
  void removeSingleTap();
  void handeTap(platform::ui::GestureRecognizer& recognizer);
  void handlePan(platform::ui::GestureRecognizer& recognizer);

  std::shared_ptr<platform::ui::ViewController> leftVC_, mainVC_;
  platform::ui::TableView* leftTableview_ = nullptr;
  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> sideslipTapGes_;
  std::shared_ptr<platform::ui::PanGestureRecognizer> pan_;
  bool closed_ = true;
};

class LeftSortsViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "LeftSortsViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // Pops the stack to each home screen in it.
  void backHomePage();
  platform::ui::TableView* tableview() const { return tableview_.get(); }

 private:
  std::shared_ptr<platform::ui::TableView> tableview_;
};

// The channel screens by name (the news and video centres are the not-built
// line until they are registered).
std::shared_ptr<platform::ui::ViewController> makeActivityCentre();
std::shared_ptr<platform::ui::ViewController> makeNewsCentre();
std::shared_ptr<platform::ui::ViewController> makeVideoCentre();

class KTWNews {
 public:
  std::shared_ptr<platform::ui::ViewController> news() const { return makeNewsCentre(); }
  std::shared_ptr<platform::ui::ViewController> activity() const { return makeActivityCentre(); }
  std::shared_ptr<platform::ui::ViewController> videos() const { return makeVideoCentre(); }
};

struct ModuleModel {
  std::string title;
  std::string icon;
  static ModuleModel productWithDict(const platform::Dictionary& dict) {
    return {dict.stringForKey("title"), dict.stringForKey("icon")};
  }
};

}  // namespace news
