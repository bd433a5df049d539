// The business sub-app's shell screens:
// - KTWRootViewController: the base of the module home screens (light grey
//   view, a white title label, a right bar button of three kinds);
// - KTWMainViewController: the staff home, the firm's name + "企业应用" and
//   one button per staff module, each pushing that module's home by name;
// - KTWRootNavigationController: the sub-app's container: its first use
//   tints every bar made afterwards "#028be6" and opaque; every push but
//   the first gets a "返回" back button;
// - BaseViewController: a screen with an image back button;
// - installNavigationItemMargins: the application-wide placement of single
//   bar buttons behind a spacer (left −16, right −12 points).
// Sizes "× W / 375" scale with the screen width. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

// The spacers a single bar button is placed behind, in the phone's widths
// (barSpacer converts them to this bar).
inline constexpr double kLeftItemSpacer = -16;
inline constexpr double kRightItemSpacer = -12;
// Every navigation item's single setters place their item behind the
// spacer; a missing item leaves the spacer alone. Idempotent; the launch
// installs it.
void installNavigationItemMargins();

// The sub-app's title on the screen's bar: a white label of 100 × 20,
// system font 18 × W / 375, shrinking to fit.
void setNaviTitle(platform::ui::ViewController& screen, const std::string& title);

class KTWRootViewController : public platform::ui::ViewController {
 public:
  const char* className() const override { return "KTWRootViewController"; }
  void viewDidLoad() override;

  // A white label of 100 × 20, system font 18 × W / 375, as the title view.
  void setNaviTitle(const std::string& title);
  // A 100 × 21 right-aligned button: type 1 shows the sub-app image named
  // `text`, type 0 the title `text` in white, system font 18 × W / 375, any
  // other type nothing. The right items become a spacer of −6 × W / 375 and
  // the button's item. Returns the button.
  std::shared_ptr<platform::ui::Button> setRightBarItemWithType(int type, const std::string& text, TapAction action);
};

class KTWMainViewController : public KTWRootViewController {
 public:
  static constexpr char kClassName[] = "KTWMainViewController";
  // The settings key of the firm's display name in the title.
  static constexpr char kFirmNameSetting[] = "BusinessFirmDisplayName";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  // The module homes, pushed animated.
  void eva();       // KTWEvaluationMainViewController
  void btnClick();  // KTWPunishmentMainViewController
  void award();     // KTWAwardMainViewController
  void special();   // KTWSpecialMainViewController
  void exa();       // KTWExamineMainViewController
  void emu();       // KTWEmolumentMainViewController, given type "0"
  // Pops; as the only screen of its stack, dismisses the sub-app.
  void backAction();

 private:
  void pushModule(const char* className, const platform::Dictionary& arguments = {});
};

class KTWRootNavigationController : public platform::ui::NavigationController {
 public:
  // The class set-up runs before the first container (and its bar) is made.
  static std::shared_ptr<KTWRootNavigationController> create(std::shared_ptr<platform::ui::ViewController> root);
  const char* className() const override { return "KTWRootNavigationController"; }
  // The platform's edge drag pops whatever the back item is: no gesture
  // delegate needed.
  // Every push but the first gives the pushed screen the back button.
  void pushViewController(std::shared_ptr<platform::ui::ViewController> controller, bool animated) override;
  void back();

  explicit KTWRootNavigationController(std::shared_ptr<platform::ui::ViewController> root);

 private:
  static void classSetUp();
};

class BaseViewController : public platform::ui::ViewController {
 public:
  const char* className() const override { return "BaseViewController"; }
  void viewDidLoad() override;
  bool noBack() const { return noBack_; }
  void setNoBack(bool on) { noBack_ = on; }
  // The custom bar a subclass shows (null unless it sets one).
  const std::shared_ptr<platform::ui::ImageView>& navgitionView() const { return navgitionView_; }
  void setNavgitionView(std::shared_ptr<platform::ui::ImageView> view) { navgitionView_ = std::move(view); }

  void navTitle(const std::string& title);
  // Dismisses as the only screen of its stack, else pops.
  void backAction();

 private:
  bool noBack_ = false;
  std::shared_ptr<platform::ui::ImageView> navgitionView_;
};

// "返回" backs: the only screen of its stack dismisses, any other pops.
void backFrom(platform::ui::ViewController& screen);

}  // namespace business
