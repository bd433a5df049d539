#include "apps/app_item_cell.h"

#include <cstdlib>

#include "apps/app_util.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"

namespace apps {

namespace ui = platform::ui;

namespace {

constexpr double kRowNameX = 54;
constexpr double kRowNameFontSize = 17;

// The cards stand 10 points in from system version 7 on.
double cardLeft() { return std::strtod(platform::deviceProfile().systemVersion.c_str(), nullptr) >= 7 ? 10 : 0; }

std::shared_ptr<ui::Label> cardLabel(const ui::Rect& frame, const ui::Font& font, ui::Color colour) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(colour);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

}  // namespace

ui::Image CustomMyCell::getAppLogo(const APPListModel& app) {
  using foundation::StringUtil::getImageByResName;
  if (app.appid == kMailboxAppId) return getImageByResName("email_icon.png");
  if (auto logo = APPUtil::getMyAPPLogo(app); logo && !logo->isNull()) return *logo;
  if (!app.appicon.empty()) {
    if (auto path = foundation::StringUtil::getImagePathByResName(app.appicon)) {
      if (auto icon = ui::Image::load(*path)) return *icon;
    }
  }
  return getImageByResName("app_default_icon_html5.png");
}

// ---- CustomMyCell ----

CustomMyCell::CustomMyCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  logo_ = std::make_shared<ui::ImageView>(ui::Rect(10, 10.5, 34, 34));
  logo_->setTag(kLogoTag);
  contentView().addSubview(logo_);
  name_ = std::make_shared<ui::Label>(ui::Rect(kRowNameX, 0, 0, kRowHeight));
  name_->setTag(kNameTag);
  name_->setFont(ui::Font::systemFont(kRowNameFontSize));
  name_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(name_);
  badgeHolder_ = std::make_shared<ui::View>(ui::Rect());
  badgeHolder_->setTag(kBadgeHolderTag);
  foundation::NewMsgNumberUtil::addNewMsgNumberView(*badgeHolder_);
  contentView().addSubview(badgeHolder_);
}

void CustomMyCell::configCellWithDataModel(const APPListModel& app) {
  logo_->setImage(getAppLogo(app));
  name_->setText(app.appname);
  const double nameWidth = ui::textMeasurer()->singleLineSize(app.appname, ui::Font::systemFont(kRowNameFontSize)).width;
  name_->setFrame(ui::Rect(kRowNameX, 0, nameWidth, kRowHeight));
  foundation::NewMsgNumberUtil::displayNewMsgNumber(*badgeHolder_, app.unread);
  if (app.unread == 0) return;
  ui::View* badge = badgeHolder_->viewWithTag(foundation::NewMsgNumberUtil::kBadgeTag);
  if (!badge) return;
  const ui::Size size = badge->frame().size;
  badgeHolder_->setFrame(ui::Rect(kRowNameX + nameWidth + 10, (kRowHeight - size.height) / 2, size.width, size.height));
  badge->setFrame(ui::Rect(0, 0, size.width, size.height));
}

// ---- AppListImageView ----

AppListImageView::AppListImageView(const ui::Rect& frame) : ui::ImageView(frame) {
  setUserInteractionEnabled(true);
  const double screenWidth = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  iconbutton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect((screenWidth / 3 - 50) / 2, 25, 50, 50));
  iconbutton_->setBackgroundColor(ui::Color::clearColor());
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 50, 50, 20));
  nameLabel_->setFont(ui::Font::systemFont(12));
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setBackgroundColor(ui::Color::clearColor());
  iconbutton_->addSubview(nameLabel_);
  deletebutton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(-7, -7, 26, 26));
  deletebutton_->setImage(foundation::StringUtil::getImageByResName("red_delete.png"));
  deletebutton_->setHidden(true);
  iconbutton_->addSubview(deletebutton_);
  addSubview(iconbutton_);
  iconbutton_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { iconbuttonAction(); });
  deletebutton_->addAction(ui::kControlEventTouchUpInside,
                           [this](ui::Control&, ui::ControlEvent) { deleteGroupMemberAction(); });
}

void AppListImageView::configureListImageView() {
  if (appBtnModel_.apptype == kPlatformAppType) {
    ui::Image icon;
    if (appBtnModel_.appModel) {
      if (auto logo = APPUtil::getAPPLogo(*appBtnModel_.appModel)) icon = *logo;
    }
    iconbutton_->setImage(icon);
    nameLabel_->setText(appBtnModel_.appname);
    deletebutton_->setHidden(!appBtnModel_.start_Delete);
    return;
  }
  iconbutton_->setImage(foundation::StringUtil::getImageByResName(appBtnModel_.appicon));
  nameLabel_->setText(appBtnModel_.appname);
}

void AppListImageView::hideAllBtn() {
  iconbutton_->setHidden(true);
  nameLabel_->setHidden(true);
  deletebutton_->setHidden(true);
}

void AppListImageView::iconbuttonAction() {
  auto owner = parent_.lock();
  if (owner && owner->answersIconbuttonAction()) owner->iconbuttonAction(*this);
}

void AppListImageView::deleteGroupMemberAction() {
  auto owner = parent_.lock();
  if (owner && owner->answersDeleteGroupMemberAction()) owner->deleteGroupMemberAction(*this);
}

// ---- VESKAddAppCell ----

VESKAddAppCell::VESKAddAppCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setBackgroundColor(ui::Color::clearColor());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  whiteView_ = std::make_shared<ui::View>(ui::Rect(10, 5, width - 20, 70));
  whiteView_->setBackgroundColor(ui::Color::whiteColor());
  whiteView_->setCornerRadius(4);
  whiteView_->setClipsToBounds(true);
  contentView().addSubview(whiteView_);
  appIcon_ = std::make_shared<ui::ImageView>(ui::Rect(10, 12, 46, 46));
  appNameLabel_ = cardLabel(ui::Rect(66, 12, width - 180, 22), ui::Font::systemFont(16), ui::Color::blackColor());
  appDetailsLabel_ = cardLabel(ui::Rect(66, 36, width - 180, 20), ui::Font::systemFont(13), ui::Color::grey(144.0 / 255));
  addAppBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width - 20 - 80, 20, 70, 30));
  addAppBtn_->setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(2, 139, 230)), ui::kControlStateNormal);
  addAppBtn_->setBackgroundImage(ui::Image::imageWithColor(ui::Color::whiteColor()), ui::kControlStateSelected);
  addAppBtn_->setCornerRadius(3);
  addAppBtn_->setClipsToBounds(true);
  addAppBtn_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { addApp(); });
  for (const auto& v : {std::static_pointer_cast<ui::View>(appIcon_), std::static_pointer_cast<ui::View>(appNameLabel_),
                        std::static_pointer_cast<ui::View>(appDetailsLabel_), std::static_pointer_cast<ui::View>(addAppBtn_)}) {
    whiteView_->addSubview(v);
  }
}

void VESKAddAppCell::setModel(std::shared_ptr<APPListModel> model) {
  model_ = model;
  if (!model) return;
  appIcon_->setImage(CustomMyCell::getAppLogo(*model));
  appNameLabel_->setText(model->appname);
  addAppBtn_->setSelected(model->appShowFlag == kAppShown);
}

void VESKAddAppCell::addApp() {
  if (addAppBtn_->isSelected()) return;
  addAppBtn_->setSelected(true);
  auto model = model_.lock();
  if (!model) return;
  APPPlatformDOA::getDatabase().updateApp(*model, kAppShown);
  model->appShowFlag = kAppShown;
}

// ---- APPPushListTableViewCell ----

APPPushListTableViewCell::APPPushListTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clearColor());
  contentView().setBackgroundColor(ui::Color::clearColor());
  card_ = std::make_shared<ui::View>(ui::Rect(cardLeft(), 0, kCardWidth, kCardHeight));
  card_->setCornerRadius(4);
  card_->setClipsToBounds(true);
  card_->setBackgroundColor(ui::Color::whiteColor());
  card_->setBorderWidth(1);
  card_->setBorderColor(ui::Color::grey(193.0 / 255));
  contentView().addSubview(card_);

  const ui::Color grey83 = ui::Color::grey(83.0 / 255);
  lineBreak_ = std::make_shared<ui::View>(ui::Rect(-2, 0, 312, 4));
  title_ = cardLabel(ui::Rect(6, 4, 278, 30), ui::Font::boldSystemFont(16), ui::Color::blackColor());
  sender_ = cardLabel(ui::Rect(6, 28, 130, 30), ui::Font::systemFont(14), grey83);
  sender_->setTextAlignment(ui::TextAlignment::Left);
  notitime_ = cardLabel(ui::Rect(138, 28, 156, 30), ui::Font::systemFont(14), grey83);
  notitime_->setTextAlignment(ui::TextAlignment::Right);
  summary_ = cardLabel(ui::Rect(6, 54, 278, 40), ui::Font::systemFont(14), grey83);
  summary_->setNumberOfLines(2);
  summary_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  for (const auto& v : {lineBreak_, std::static_pointer_cast<ui::View>(title_), std::static_pointer_cast<ui::View>(sender_),
                        std::static_pointer_cast<ui::View>(notitime_), std::static_pointer_cast<ui::View>(summary_)}) {
    card_->addSubview(v);
  }
}

void APPPushListTableViewCell::configureCellWith(const APPPushNotification& push) {
  lineBreak_->setBackgroundColor(push.read_flag <= 0 ? ui::Color::redColor() : ui::Color::grey(39.0 / 255));
  title_->setText(push.title);
  sender_->setText(push.src);
  notitime_->setText(push.notiTimeDisplay);
  summary_->setText(push.summary);
}

}  // namespace apps
