// userChooseViewController: the airline build's home screen after a
// single-sign-on login. It shows the user's name and logo and leads to the
// messenger's main screen, the airline portal (with the single-sign-on
// identity), the personal information screen, the about screen and logging
// out. It lands on the main screen at once (viewDidLoad pushes it); the user
// reaches the chooser by going back. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/alert.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui
namespace store {
class Emp;
}

namespace session {

class userChooseViewController : public platform::ui::ViewController,
                                  public platform::ui::AlertViewDelegate {
 public:
  // The screens the chooser leads to; the defaults are the main-screen
  // stand-in and plain titled screens until their owners install theirs.
  struct Screens {
    std::function<std::shared_ptr<platform::ui::ViewController>()> mainScreen;
    std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<store::Emp>)> userInfo;
    std::function<std::shared_ptr<platform::ui::ViewController>()> about;
  };
  static void installScreens(Screens screens);

  static constexpr double kLogoSide = 40;

  userChooseViewController();
  ~userChooseViewController() override;
  const char* className() const override { return "userChooseViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void part1Action();  // the messenger's main screen
  void part2Action();  // the airline portal in the browser
  void infoAction();
  void helpAction();
  void exitAction();
  void setDefaultLogo();
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // The portal page with the saved identity; "" when the settings or the
  // identity are missing.
  static std::string portalAddress();

  platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
  platform::ui::ImageView* iconImageView() const { return iconImageView_.get(); }
  bool isExit() const { return isExit_; }

 private:
  void showUserInfo();
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::ImageView> iconImageView_;
  std::shared_ptr<platform::ui::Label> backgoundLabel_;
  std::shared_ptr<platform::ui::Button> infoButton_;
  std::shared_ptr<store::Emp> emp_;
  std::shared_ptr<platform::ui::ViewController> userInfo_;
  std::shared_ptr<platform::ui::ViewController> aboutController_;
  std::shared_ptr<platform::ui::AlertView> tipAlert_;
  bool isExit_ = false;
  bool waitingForInfo_ = false;
};

}  // namespace session
