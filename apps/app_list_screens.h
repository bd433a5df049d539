// The app list and its helpers:
// - APPListViewController: every stored app (not deleted) by sort, in two
//   sections: the apps on the user's grid (appShowFlag 0) and the hidden
//   ones (1), with unread-push badges and the "New" tag; a row's button
//   hides or shows its app; a row opens the app (its intro screen before
//   the first entry, then the light-app page of a web app or the app's
//   address through the platform's URL opener, web addresses only);
// - APPListTableViewCell: one app row (55 high);
// - APPBackButtonUtil: a back button titled with the unread total.
// The push list of one app (APPPushDetailViewController) lives in apps/ui.
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apps/app_platform_dao.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform::ui

namespace apps {

class NewAppTagView;

// Pushes the light-app page ("APPListDetailViewController" by class name)
// with {"appid", "customTitle", "urlstr"}. Nothing when no page is
// registered.
void openLightAppPage(platform::ui::ViewController& from, const std::string& appid, const std::string& title,
                      const std::string& url);
void openLightAppPage(platform::ui::ViewController& from, const APPListModel& app);

// Clears "APP_NEW_DEFAULT": the user has seen the apps (the app grid or the
// app list appeared), so the me tab's dot no longer counts it.
void clearAppNewDefault();

// Hands an outside app's address to the platform's URL opener when it is an
// http or https address (scheme in any case); anything else is refused.
bool openOutsideAppURL(const std::string& url);

namespace APPBackButtonUtil {
inline constexpr double kWidth = 50;
// A custom button at (5, 7.5, 50, 30) titled `title` ("back" when empty),
// bold 14, right-aligned, on the stretched return pictures.
std::shared_ptr<platform::ui::Button> initBackButton(std::string_view title = {});
// The title followed by "(n)" with the store's unread total n when it is not
// 0, the width growing by the extra text; 50 wide at 0. x, y and height kept.
void showNoReadNum(platform::ui::Button& button, std::string_view title = {});
}  // namespace APPBackButtonUtil

class APPListTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 55;
  static constexpr double kShownNameMaxWidth = 170;
  static constexpr double kHiddenNameMaxWidth = 200;
  static constexpr int kLogoTag = 201;
  static constexpr int kNameTag = 202;
  static constexpr int kDetailButtonTag = 203;

  explicit APPListTableViewCell(const std::string& reuseIdentifier = "Cell");
  const char* className() const override { return "APPListTableViewCell"; }

  // Logo, badge, name, "New" tag and the button's picture of `app`.
  void configureCellWith(const APPListModel& app);

  platform::ui::ImageView& logoView() const { return *logoView_; }
  platform::ui::Label& appName() const { return *appName_; }
  NewAppTagView& appNewTag() const { return *appNewTag_; }
  platform::ui::Button& detailButton() const { return *detailButton_; }

 private:
  std::shared_ptr<platform::ui::ImageView> logoView_;
  std::shared_ptr<platform::ui::Label> appName_;
  std::shared_ptr<NewAppTagView> appNewTag_;
  std::shared_ptr<platform::ui::Button> detailButton_;
};

class APPListViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "APPListViewController";
  static constexpr double kSectionGap = 28;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Refills both lists from the store and reloads.
  void getPsList();
  // Row buttons (the argument is the button's tag, its row): hide an app of
  // section 0, show again an app of section 1. A tag past the list: nothing.
  void addAction(std::size_t tag);
  void deleteAction(std::size_t tag);

  const std::vector<APPListModel>& appsList() const { return appsList_; }
  const std::vector<APPListModel>& appsAddList() const { return appsAddList_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  const std::vector<APPListModel>* listOf(std::size_t section) const;

  std::vector<APPListModel> appsList_;
  std::vector<APPListModel> appsAddList_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

// Registers the intro screen and the app list by class name. Idempotent;
// called at launch.
void installAppScreens();

}  // namespace apps
