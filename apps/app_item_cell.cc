#include "apps/app_item_cell.h"

#include <cstdlib>

#include "apps/app_util.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/device_profile.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace apps {

namespace ui = platform::ui;

namespace {

constexpr double kItemLogoX = 10;
constexpr double kItemLogoY = 13;
constexpr double kItemLogoHeight = 48;
constexpr double kItemBadgeRightInset = 10;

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

// ---- AppItemCell ----

AppItemCell::AppItemCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  const ui::Size defaultLogo = foundation::UserDisplayUtil::getDefaultUserLogoSize();
  const double logoWidth = defaultLogo.height > 0 ? kItemLogoHeight * defaultLogo.width / defaultLogo.height : 36;
  logo_ = std::make_shared<ui::ImageView>(ui::Rect(kItemLogoX, kItemLogoY, logoWidth, kItemLogoHeight));
  logo_->setTag(kLogoTag);
  contentView().addSubview(logo_);
  const double screenWidth = ui::Screen::bounds().size.width;
  const double nameX = kItemLogoX + logoWidth + 10;
  name_ = std::make_shared<ui::Label>(ui::Rect(nameX, 0, screenWidth - 20 - logoWidth - 40, kRowHeight));
  name_->setTag(kNameTag);
  name_->setFont(foundation::FontUtil::getTitleFontOfConvList());
  name_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(name_);
  badgeHolder_ = std::make_shared<ui::View>(ui::Rect());
  badgeHolder_->setTag(kBadgeHolderTag);
  foundation::NewMsgNumberUtil::addNewMsgNumberView(*badgeHolder_);
  contentView().addSubview(badgeHolder_);
}

void AppItemCell::configCell(const APPListModel& app) {
  logo_->setImage(CustomMyCell::getAppLogo(app));
  name_->setText(app.appname);
  foundation::NewMsgNumberUtil::displayNewMsgNumber(*badgeHolder_, app.unread);
  if (app.unread == 0) return;
  ui::View* badge = badgeHolder_->viewWithTag(foundation::NewMsgNumberUtil::kBadgeTag);
  if (!badge) return;
  const ui::Size size = badge->frame().size;
  const double right = ui::Screen::bounds().size.width - kItemBadgeRightInset;
  badgeHolder_->setFrame(ui::Rect(right - size.width, (kRowHeight - size.height) / 2, size.width, size.height));
  badge->setFrame(ui::Rect(0, 0, size.width, size.height));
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
