// aboutViewController: the application's logo, name and version, its
// publish date and whether a newer version exists. With one, row 1 and its
// "new" tag open the update link (conn::updateUrl, else the stored
// "new_version_url"): only http and https addresses go to the system's
// opener; anything else (an over-the-air "itms-services://" manifest) is
// logged and refused, and the application never sends itself to the
// background. Portrait only. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace settings {

class aboutViewController : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "aboutViewController";
  const char* className() const override { return kClassName; }
  static constexpr double kRowHeight = 50;
  static constexpr int kLeftLabelTag = 1;
  static constexpr int kRightLabelTag = 2;
  static constexpr int kNewTagTag = 3131;

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  void addTableView();
  // Opens the update link; false when there is none or it was refused.
  bool dolineAction();
  // The link dolineAction opens: updateUrl, else "new_version_url"; "" for none.
  static std::string updateLink();
  // Whether the system may be asked to open `link` (http or https with a host).
  static bool isOpenableLink(const std::string& link);

  platform::ui::TableView* infoTable() const { return infoTable_.get(); }
  platform::ui::Label* versionLabel() const { return versionLabel_.get(); }
  platform::ui::ImageView* logoView() const { return logoView_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> infoTable_;
  std::shared_ptr<platform::ui::ImageView> logoView_;
  std::shared_ptr<platform::ui::Label> versionLabel_;
  double logoWidth_ = 0;
};

}  // namespace settings
