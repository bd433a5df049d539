// Table cells that show app-platform data in other screens' lists:
// - AppItemCell, one app as a 74-point row (logo tag 101, name tag 102, the
//   unread badge's holder tag 108 holding the badge, tag 100);
// - APPPushListTableViewCell, one push of an app as a 300 × 120 card whose
//   top stripe is red while the push is unread and dark grey once read.
// CustomMyCell::getAppLogo is the one rule for an app's icon in rows and
// tiles. Main thread.
#pragma once

#include <memory>
#include <string>

#include "apps/app_platform_dao.h"
#include "platform/ui/image.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class ImageView;
class Label;
class View;
}  // namespace platform::ui

namespace apps {

class CustomMyCell {
 public:
  // The mailbox's "email_icon.png"; else the downloaded logo; else the
  // bundle picture named by appicon; else "app_default_icon_html5.png".
  static platform::ui::Image getAppLogo(const APPListModel& app);
};

class AppItemCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 74;
  static constexpr int kLogoTag = 101;
  static constexpr int kNameTag = 102;
  static constexpr int kBadgeHolderTag = 108;

  explicit AppItemCell(const std::string& reuseIdentifier);
  const char* className() const override { return "AppItemCell"; }

  // Logo, name and the unread badge ("99+" above 99, none at 0).
  void configCell(const APPListModel& app);

  platform::ui::ImageView& logo() const { return *logo_; }
  platform::ui::Label& name() const { return *name_; }
  platform::ui::View& badgeHolder() const { return *badgeHolder_; }

 private:
  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::View> badgeHolder_;
};

class APPPushListTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kCardWidth = 300;
  static constexpr double kCardHeight = 120;

  explicit APPPushListTableViewCell(const std::string& reuseIdentifier);
  const char* className() const override { return "APPPushListTableViewCell"; }

  void configureCellWith(const APPPushNotification& push);

  platform::ui::View& card() const { return *card_; }
  platform::ui::View& lineBreak() const { return *lineBreak_; }
  platform::ui::Label& title() const { return *title_; }
  platform::ui::Label& sender() const { return *sender_; }
  platform::ui::Label& notitime() const { return *notitime_; }
  platform::ui::Label& summary() const { return *summary_; }

 private:
  std::shared_ptr<platform::ui::View> card_;
  std::shared_ptr<platform::ui::View> lineBreak_;
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::Label> sender_;
  std::shared_ptr<platform::ui::Label> notitime_;
  std::shared_ptr<platform::ui::Label> summary_;
};

}  // namespace apps
