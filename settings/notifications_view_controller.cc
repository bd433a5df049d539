#include "settings/notifications_view_controller.h"

#include <cstdlib>

#include "connection/conn.h"
#include "connection/service_hooks.h"
#include "foundation/build_switches.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/local_notifications.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace settings {

namespace ui = platform::ui;

namespace {

constexpr double kNotificationRowHeight = 45;
constexpr double kFooterTextInset = 20;

bool systemVersionAtLeast8() { return std::strtod(platform::deviceProfile().systemVersion.c_str(), nullptr) >= 8; }

ui::Color rowTitleColour() {
  return foundation::UIAdapterUtil::isVESKApp() ? ui::Color::rgb255(102, 102, 102) : ui::Color::blackColor();
}

std::shared_ptr<ui::Label> footerLabelOf(const std::string& text) {
  const double width = ui::Screen::bounds().size.width - 36;
  auto label = std::make_shared<ui::Label>(ui::Rect(kFooterTextInset, 10, width, 0));
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(ui::Color::grey(0.6));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setNumberOfLines(0);
  label->setText(text);
  const ui::Size fits = label->sizeThatFits(ui::Size(width, 2000));
  label->setFrame(ui::Rect(kFooterTextInset, 10, width, fits.height));
  return label;
}

}  // namespace

notificationCell::notificationCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double width = ui::Screen::bounds().size.width;
  nameLable_ = std::make_shared<ui::Label>(ui::Rect(18, 0, 120, 40));
  nameLable_->setFont(ui::Font::systemFont(17));
  nameLable_->setTextColor(rowTitleColour());
  nameLable_->setTextAlignment(ui::TextAlignment::Left);
  nameLable_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(nameLable_);
  inOpenLable_ = std::make_shared<ui::Label>(ui::Rect(width - 80, 0, 80, 40));
  inOpenLable_->setFont(ui::Font::systemFont(16));
  inOpenLable_->setTextColor(ui::Color::grayColor());
  inOpenLable_->setTextAlignment(ui::TextAlignment::Center);
  inOpenLable_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(inOpenLable_);
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
}

bool NotificationsViewController::needAlertWhenRcvMsg() {
  // The stand-in keeps one set of allowed types for both readings.
  return platform::LocalNotifications::shared().allowedTypes() != platform::kNotificationTypeNone;
}

bool NotificationsViewController::isNotificationNeedSound() {
  const unsigned allowed = platform::LocalNotifications::shared().allowedTypes();
  if (systemVersionAtLeast8()) return (allowed & platform::kNotificationTypeSound) != 0;
  return allowed != platform::kNotificationTypeNone;
}

void NotificationsViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalizableString("notification_notification"));
  std::weak_ptr<NotificationsViewController> weak = sharedAs<NotificationsViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(
      navigationItem(), foundation::StringUtil::getLocalizableString("settings_settings"), [weak] {
        if (auto self = weak.lock(); self && self->navigationController()) {
          self->navigationController()->popViewController(true);
        }
      });
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  tableView_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(tableView_);
  readUserInfo();
}

void NotificationsViewController::viewWillAppear(bool) { tableView_->reloadData(); }

void NotificationsViewController::viewWillLayoutSubviews() {
  const ui::Rect screen = ui::Screen::bounds();
  if (!tableView_ || tableView_->frame().size.width == screen.size.width) return;
  tableView_->setFrame(
      ui::Rect(0, 0, screen.size.width, screen.size.height - foundation::StringUtil::getStatusBarHeight() - 44));
  readUserInfo();
  tableView_->reloadData();
}

void NotificationsViewController::readUserInfo() {
  userinfo_ = store::uVarloUser::getDatabase()->searchUserObjectByUserid(connection::conn::getConn().userId.get());
}

void NotificationsViewController::switchSoundAction(ui::Switch& sender) {
  const std::int32_t userId = platform::intValueOf(connection::conn::getConn().userId.get());
  store::uVarloUser::getDatabase()->updateVoiceRemindState(sender.isOn() ? 1 : 0, userId);
  if (userinfo_) userinfo_->voiceFlag = sender.isOn() ? 1 : 0;
}

void NotificationsViewController::switchVirateAction(ui::Switch& sender) {
  const std::int32_t userId = platform::intValueOf(connection::conn::getConn().userId.get());
  store::uVarloUser::getDatabase()->updateVibrateRemindState(sender.isOn() ? 1 : 0, userId);
  if (userinfo_) userinfo_->vibrateFlag = sender.isOn() ? 1 : 0;
}

void NotificationsViewController::positionSwitch(ui::Switch& control, ui::TableViewCell& cell) {
  control.setFrame(ui::Rect(ui::Point(), control.sizeThatFits(ui::Size())));
  foundation::UIAdapterUtil::positionSwitch(control, cell);
  cell.contentView().addSubview(control.shared_from_this());
}

std::size_t NotificationsViewController::numberOfSections(ui::TableView&) { return 2; }

std::size_t NotificationsViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section == 0 ? 1 : 2;
}

std::shared_ptr<ui::TableViewCell> NotificationsViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  using foundation::StringUtil::getLocalizableString;
  if (indexPath.section == 0) {
    auto cell = std::make_shared<notificationCell>("notificationCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->nameLable().setText(getLocalizableString("notification_notification"));
    cell->inOpenLable().setText(
        getLocalizableString(needAlertWhenRcvMsg() ? "notification_enabled" : "notification_disabled"));
    return cell;
  }
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "switchCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setTextColor(rowTitleColour());
  const bool sound = indexPath.row == 0;
  cell->textLabel().setText(getLocalizableString(sound ? "notification_alert_sound" : "notification_alert_vibrate"));
  auto control = std::make_shared<ui::Switch>();
  control->setTag(sound ? kSoundSwitchTag : kVibrateSwitchTag);
  control->setOn(userinfo_ && (sound ? userinfo_->voiceFlag : userinfo_->vibrateFlag) == 1);
  std::weak_ptr<NotificationsViewController> weak = sharedAs<NotificationsViewController>();
  ui::Switch* raw = control.get();
  control->addAction(ui::kControlEventValueChanged, [weak, raw, sound](ui::Control&, ui::ControlEvent) {
    auto self = weak.lock();
    if (!self) return;
    if (sound) {
      self->switchSoundAction(*raw);
    } else {
      self->switchVirateAction(*raw);
    }
  });
  cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, kNotificationRowHeight));
  positionSwitch(*control, *cell);
  return cell;
}

double NotificationsViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kNotificationRowHeight; }

std::optional<double> NotificationsViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 0 ? 20.0 : 10.0;
}

std::string NotificationsViewController::footerText(std::size_t section) {
  return foundation::StringUtil::getLocalStringRelatedWithAppNameByKey(
      section == 0 ? "notification_notification_tip" : "notification_notification_tip_sound_and_vibrator");
}

double NotificationsViewController::footerTextHeight(std::size_t section) {
  return footerLabelOf(footerText(section))->frame().size.height;
}

std::optional<double> NotificationsViewController::heightForFooter(ui::TableView&, std::size_t section) {
  return footerTextHeight(section) + 15;
}

std::shared_ptr<ui::View> NotificationsViewController::viewForFooter(ui::TableView&, std::size_t section) {
  auto label = footerLabelOf(footerText(section));
  auto footer = std::make_shared<ui::View>(
      ui::Rect(0, 0, ui::Screen::bounds().size.width, label->frame().size.height + 15));
  footer->setBackgroundColor(ui::Color::clearColor());
  footer->addSubview(label);
  return footer;
}

std::optional<ui::IndexPath> NotificationsViewController::willSelectRow(ui::TableView&, ui::IndexPath) {
  return std::nullopt;
}

void installNotificationSettings() {
  connection::IncomingHooks hooks = connection::incomingHooks();
  hooks.needAlertWhenRcvMsg = [] { return NotificationsViewController::needAlertWhenRcvMsg(); };
  hooks.isNotificationNeedSound = [] { return NotificationsViewController::isNotificationNeedSound(); };
  connection::setIncomingHooks(std::move(hooks));
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      NotificationsViewController::kClassName, [] { return std::make_shared<NotificationsViewController>(); });
}

}  // namespace settings
