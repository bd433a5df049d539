// Cells and tiles that show apps in other screens' lists:
// - CustomMyCell, one app as a row (logo tag 101, name tag 102, the unread
//   badge's holder tag 108 holding the badge, tag 100); its getAppLogo is
//   the one rule for an app's icon in rows and tiles;
// - AppListImageView, one tile of the me tab's app grid;
// - VESKAddAppCell, one row of the add-app screen;
// - APPPushListTableViewCell, one push of an app as a 300 × 120 card whose
//   top stripe is red while the push is unread and dark grey once read.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apps/app_platform_dao.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class Button;
class Label;
class View;
}  // namespace platform::ui

namespace apps {

// One app as a table row: its logo (34 × 34), its name (17) and its unread
// badge 10 points right of the name.
class CustomMyCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 55;
  static constexpr int kLogoTag = 101;
  static constexpr int kNameTag = 102;
  static constexpr int kBadgeHolderTag = 108;

  explicit CustomMyCell(const std::string& reuseIdentifier);
  const char* className() const override { return "CustomMyCell"; }

  void configCellWithDataModel(const APPListModel& app);
  // The one logo rule of an app: the mailbox's "email_icon.png"; else the
  // app's own logo file; else the bundle picture named by appicon; else
  // "app_default_icon_html5.png".
  static platform::ui::Image getAppLogo(const APPListModel& app);

  platform::ui::ImageView& logo() const { return *logo_; }
  platform::ui::Label& name() const { return *name_; }
  platform::ui::View& badgeHolder() const { return *badgeHolder_; }

 private:
  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::View> badgeHolder_;
};

class AppListImageView;

// What the grid's owner answers; either may be left out.
class AppListImageViewOwner {
 public:
  virtual ~AppListImageViewOwner() = default;
  virtual bool answersIconbuttonAction() const { return false; }
  virtual void iconbuttonAction(AppListImageView& /*cell*/) {}
  virtual bool answersDeleteGroupMemberAction() const { return false; }
  virtual void deleteGroupMemberAction(AppListImageView& /*cell*/) {}
};

// One cell of the me tab's three-column app grid: the icon button (50 × 50),
// the name under the icon and the delete button on its top-left corner.
class AppListImageView : public platform::ui::ImageView {
 public:
  static constexpr std::int32_t kPlatformAppType = 10;

  explicit AppListImageView(const platform::ui::Rect& frame);
  const char* className() const override { return "AppListImageView"; }

  void setAppBtnModel(AppListBtnModel model) { appBtnModel_ = std::move(model); }
  const AppListBtnModel& appBtnModel() const { return appBtnModel_; }
  void setParent(std::weak_ptr<AppListImageViewOwner> parent) { parent_ = std::move(parent); }

  void configureListImageView();
  void hideAllBtn();
  void iconbuttonAction();
  void deleteGroupMemberAction();

  platform::ui::Button& iconbutton() const { return *iconbutton_; }
  platform::ui::Label& nameLabel() const { return *nameLabel_; }
  platform::ui::Button& deletebutton() const { return *deletebutton_; }

 private:
  AppListBtnModel appBtnModel_;
  std::weak_ptr<AppListImageViewOwner> parent_;
  std::shared_ptr<platform::ui::Button> iconbutton_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Button> deletebutton_;
};

// A row of the add-app screen: an app with its icon and name and a button
// that puts the app back on the grid (selected while it is there).
class VESKAddAppCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "addCellIdentifier";

  explicit VESKAddAppCell(const std::string& reuseIdentifier = kReuseIdentifier);
  const char* className() const override { return "VESKAddAppCell"; }

  // Keeps the record (shared with the screen's list).
  void setModel(std::shared_ptr<APPListModel> model);
  // Not selected: selects, stores appShowFlag 0 (which announces the list)
  // and updates the record. Selected: nothing.
  void addApp();

  platform::ui::ImageView& appIcon() const { return *appIcon_; }
  platform::ui::Label& appNameLabel() const { return *appNameLabel_; }
  platform::ui::Label& appDetailsLabel() const { return *appDetailsLabel_; }
  platform::ui::Button& addAppBtn() const { return *addAppBtn_; }
  platform::ui::View& whiteView() const { return *whiteView_; }

 private:
  std::weak_ptr<APPListModel> model_;
  std::shared_ptr<platform::ui::View> whiteView_;
  std::shared_ptr<platform::ui::ImageView> appIcon_;
  std::shared_ptr<platform::ui::Label> appNameLabel_;
  std::shared_ptr<platform::ui::Label> appDetailsLabel_;
  std::shared_ptr<platform::ui::Button> addAppBtn_;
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
