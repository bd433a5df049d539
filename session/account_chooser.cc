#include "session/account_chooser.h"

#include <mutex>

#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/url.h"
#include "session/main_screen.h"
#include "session/sso_identity.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace session {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kBand = ui::Color::rgb255(32, 132, 209);
constexpr ui::Color kBackground = ui::Color::rgb255(235, 240, 244);
constexpr double kTop = 64;  // below the status and navigation bars

std::mutex& screensMutex() {
  static std::mutex mu;
  return mu;
}
userChooseViewController::Screens& screensValue() {
  static auto* screens = new userChooseViewController::Screens();  // lives for the process
  return *screens;
}
userChooseViewController::Screens screens() {
  std::lock_guard<std::mutex> lock(screensMutex());
  return screensValue();
}

std::shared_ptr<ui::ViewController> titled(const std::string& title) {
  auto vc = std::make_shared<ui::ViewController>();
  vc->setTitle(title);
  return vc;
}

std::shared_ptr<ui::Button> actionButton(const ui::Rect& frame, const std::string& title) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  b->setTitle(title);
  b->setTitleColor(ui::Color::whiteColor());
  b->setBackgroundColor(kBand);
  b->setCornerRadius(6);
  return b;
}

}  // namespace

void userChooseViewController::installScreens(Screens s) {
  std::lock_guard<std::mutex> lock(screensMutex());
  screensValue() = std::move(s);
}

userChooseViewController::userChooseViewController() = default;

userChooseViewController::~userChooseViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void userChooseViewController::viewDidLoad() {
  const double w = view()->bounds().width();
  view()->setBackgroundColor(kBackground);
  // No way back to the login screen.
  auto empty = std::make_shared<ui::View>(ui::Rect(0, 0, 50, 30));
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(empty));

  backgoundLabel_ = std::make_shared<ui::Label>(ui::Rect(0, kTop, w, 100));
  backgoundLabel_->setBackgroundColor(kBand);
  view()->addSubview(backgoundLabel_);
  iconImageView_ = std::make_shared<ui::ImageView>(ui::Rect(20, kTop + 30, kLogoSide, kLogoSide));
  iconImageView_->setCornerRadius(6);
  iconImageView_->setClipsToBounds(true);
  view()->addSubview(iconImageView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(72, kTop + 30, w - 92, kLogoSide));
  nameLabel_->setTextColor(ui::Color::whiteColor());
  nameLabel_->setFont(ui::Font::boldSystemFont(18));
  view()->addSubview(nameLabel_);

  struct Entry {
    const char* title;
    void (userChooseViewController::*action)();
  };
  const Entry entries[] = {{"即时消息", &userChooseViewController::part1Action},
                           {"门户", &userChooseViewController::part2Action},
                           {"个人信息", &userChooseViewController::infoAction},
                           {"关于", &userChooseViewController::helpAction},
                           {"退出登录", &userChooseViewController::exitAction}};
  double top = kTop + 130;
  // The 4-inch phone layout moves the info button 88 points down.
  const bool tall = platform::deviceProfile().pixelWidth() == 640 && platform::deviceProfile().pixelHeight() == 1136;
  for (const Entry& e : entries) {
    double y = top;
    if (e.action == &userChooseViewController::infoAction && tall) y += 88;
    auto b = actionButton({20, y, w - 40, 44}, e.title);
    auto action = e.action;
    b->addTarget(this, ui::kControlEventTouchUpInside, [this, action](ui::Control&, ui::ControlEvent) {
      (this->*action)();
    });
    if (e.action == &userChooseViewController::infoAction) infoButton_ = b;
    view()->addSubview(b);
    top += 56;
  }
  part1Action();
}

void userChooseViewController::viewWillAppear(bool) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, foundation::NO_CONNECT_NOTIFICATION);
  center.addObserver(this, foundation::NO_CONNECT_NOTIFICATION, platform::Value(), [](const platform::Notification&) {});
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  isExit_ = false;
  const std::string uid = connection::conn::getConn().userId.get();
  emp_ = store::uVarloDAO::getDatabase().getEmpInfo(uid);
  nameLabel_->setText(emp_ ? emp_->getEmpName().value_or("") : "");
  setDefaultLogo();
  if (emp_ && !emp_->emp_logo().empty()) {
    // The logo file, when one was fetched before; fetching belongs to the
    // avatar loader of the store.
    if (auto image = ui::Image::load(foundation::StringUtil::getLogoFilePathBy(uid, emp_->emp_logo()))) {
      iconImageView_->setImage(foundation::createRoundedRectImage(*image, {kLogoSide, kLogoSide}));
    }
  }
}

void userChooseViewController::viewWillDisappear(bool) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, "OFFLINE_NOTIFICATION");
  center.removeObserver(this, foundation::NO_CONNECT_NOTIFICATION);
  center.removeObserver(this, foundation::GETUSERINFO_NOTIFICATION);
  waitingForInfo_ = false;
}

void userChooseViewController::setDefaultLogo() {
  const bool male = !emp_ || emp_->emp_sex != 0;
  iconImageView_->setImage(foundation::StringUtil::getImageByResName(male ? "male.png" : "female.png"));
}

void userChooseViewController::part1Action() {
  auto make = screens().mainScreen;
  auto main = make ? make() : MainScreenHook::sharedUtil().makeMainScreen();
  if (auto* nav = navigationController()) nav->pushViewController(main, true);
}

std::string userChooseViewController::portalAddress() {
  const SsoSettings settings = SsoSettings::current();
  const auto user = SsoIdentity::load(SsoIdentity::kSmUser);
  const auto key = SsoIdentity::load(SsoIdentity::kSmKey);
  if (settings.portalHost.empty() || !user || !key) return "";
  // HTTPS: the key in the address is a credential. Values are escaped, as
  // they come from a server's headers.
  return "https://" + settings.portalHost + "/sso.aspx?smuser=" +
         platform::percentEscape(*user, platform::PercentSet::Component) +
         "&key=" + platform::percentEscape(*key, platform::PercentSet::Component) + "&target=ipad";
}

void userChooseViewController::part2Action() {
  const std::string address = portalAddress();
  if (address.empty()) {
    foundation::LogUtil::debug("userChooseViewController::part2Action no portal settings or identity");
    return;
  }
  platform::Application::shared().openURL(address);
}

void userChooseViewController::showUserInfo() {
  if (auto* nav = navigationController()) {
    nav->setNavigationBarHidden(false, false);
    nav->pushViewController(userInfo_, true);
  }
}

void userChooseViewController::infoAction() {
  if (!emp_) return;
  if (!userInfo_) {
    auto make = screens().userInfo;
    userInfo_ = make ? make(emp_) : titled("");
  }
  userInfo_->setTitle(emp_->getEmpName().value_or(""));
  if (emp_->info_flag) {
    showUserInfo();
    return;
  }
  auto indicator = foundation::KVRLoadingView::currentIndicator();
  indicator->setCenterMessage("请稍候...");
  indicator->show();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, foundation::GETUSERINFO_NOTIFICATION);
  center.addObserver(this, foundation::GETUSERINFO_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification&) {
                       // Success, failure or time-out: the screen shows what is known.
                       if (!waitingForInfo_) return;
                       waitingForInfo_ = false;
                       platform::NotificationCenter::defaultCenter().removeObserver(
                           this, foundation::GETUSERINFO_NOTIFICATION);
                       foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
                       showUserInfo();
                     });
  waitingForInfo_ = connection::conn::getConn().getUserInfo(emp_->emp_id);
  if (!waitingForInfo_) {
    center.removeObserver(this, foundation::GETUSERINFO_NOTIFICATION);
    indicator->hiddenForcibly(true);
    showUserInfo();
  }
}

void userChooseViewController::helpAction() {
  if (!aboutController_) {
    auto make = screens().about;
    aboutController_ = make ? make() : titled("");
  }
  aboutController_->setTitle("关于" + foundation::StringUtil::getAppName());
  if (auto* nav = navigationController()) {
    nav->setNavigationBarHidden(false, false);
    nav->pushViewController(aboutController_, true);
  }
}

void userChooseViewController::exitAction() {
  if (!tipAlert_) {
    tipAlert_ = std::make_shared<ui::AlertView>(
        foundation::StringUtil::getLocalizableString("settings_log_out?"), "",
        std::static_pointer_cast<userChooseViewController>(shared_from_this()),
        foundation::StringUtil::getLocalizableString("confirm"),
        std::vector<std::string>{foundation::StringUtil::getLocalizableString("cancel")});
  }
  tipAlert_->show();
}

void userChooseViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (&alert != tipAlert_.get() || index != 0) return;
  auto* nav = navigationController();
  auto& c = connection::conn::getConn();
  if (c.userStatus.load() != 0) {
    if (nav) nav->popViewController(true);
  } else {
    isExit_ = true;
    foundation::UserDefaults::saveUserIsExit(true);
    c.logout(1);
    if (nav) nav->popToRootViewController(true);
  }
  if (nav) nav->setNavigationBarHidden(false, false);
}

}  // namespace session
