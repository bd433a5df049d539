// APPIntroViewController: one app of the app store before the user first
// uses it: icon and name with a button to enter (web app, apptype 1) or
// download it (apptype 2), a strip of summary pictures and the description.
// Entering marks the app downloaded, so later taps open it directly; a web
// app opens as the light-app page ("APPListDetailViewController", by class
// name, with appid, customTitle and urlstr); a download address goes to the
// system's opener only when it is an http or https address.
//
// The record is read once, when the app id is given; the screen does not
// follow app-list changes. Each missing summary picture is fetched on a
// serial queue "download_app_logo" of its own; a stored one lays the strip
// out again on the main thread (a download keeps the screen alive until it
// ends). Registered as "APPIntroViewController", opened with appid=ID.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "apps/app_platform_dao.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ScrollView;
}  // namespace platform::ui

namespace apps {

class APPIntroViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "APPIntroViewController";
  static constexpr double kPictureStride = 170;
  static constexpr double kPictureWidth = 160;
  static constexpr double kStripHeight = 284;
  static constexpr int kEnterButtonTag = 103;

  APPIntroViewController() = default;
  explicit APPIntroViewController(std::int32_t appid) { initWithAppID(appid); }
  const char* className() const override { return kClassName; }

  // Keeps the id as text and reads the record (none stored: an empty record).
  void initWithAppID(std::int32_t appid);
  // {"appid": ID}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  const std::string& appid() const { return appid_; }
  const APPListModel& appModel() const { return appModel_; }
  platform::ui::ScrollView* memberScroll() const { return memberScroll_.get(); }
  platform::ui::Button* enterButton() const { return enterButton_.get(); }
  platform::ui::TableView* tableView() const { return tableView_.get(); }

  void viewDidLoad() override;

  void enterAppAction();
  // The description's height in the 14-point font within 288 points.
  double getSummaryHeigh() const;
  void showUIScrollView(platform::ui::ScrollView& strip);

  // The stored picture of an address, or none (its download started).
  std::optional<platform::ui::Image> getImageWithURLStr(const std::string& url, const std::string& appid);
  void downloadPicWithURLStr(const std::string& url, const std::string& appid);
  static std::string getAppSummaryPicWithURLStr(const std::string& url, const std::string& appid);
  static std::string keyForURL(const std::string& url);

  // Table: one section of two rows.
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<platform::ui::IndexPath> willSelectRow(platform::ui::TableView& table,
                                                       platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableViewCell> headerCell();
  std::shared_ptr<platform::ui::TableViewCell> summaryCell();

  std::string appid_;
  APPListModel appModel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::ScrollView> memberScroll_;
  std::shared_ptr<platform::ui::Button> enterButton_;
};

}  // namespace apps
