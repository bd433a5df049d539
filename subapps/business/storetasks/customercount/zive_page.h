// ZiveMainViewController ("集客", the business menu's 集客数统计): the
// customer-count table of the device, one section per day (its header the
// day and "当日总数:N", the day's largest running count) and one row per
// hour slot with its scan count and an upload button. The scan button
// pushes the QR scanner; each code it reads counts once in the current
// hour's slot. "上传" sends the store API's upload for that row; its success
// marks that row's day and slot uploaded. Days and rows are read from the
// store at every appearance and drawing. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apps/web_app_pickers.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

inline constexpr char kZiveHint[] = "此统计数据每60分钟自动上传,请勿频繁上传数据";
inline constexpr char kZiveUpload[] = "上传";
inline constexpr char kZiveUploaded[] = "已上传";

// The upload of one slot (amount "0", as the server takes it).
StoreTaskCall uploadScanInfoCall();

class ZiveTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "Zhoumoyirenzhiban";
  ZiveTableViewCell();
  const char* className() const override { return "TableViewCell"; }
  // The row's slot and scan count; "已上传" on grey or "上传" on light blue.
  void fill(const platform::Dictionary& row, bool uploaded);

  std::shared_ptr<platform::ui::Label> timeLabel;
  std::shared_ptr<platform::ui::Label> countLabel;
  std::shared_ptr<platform::ui::Button> loadButton;
};

class ZiveMainViewController : public KTWRootViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public VeskBusinessRequestDelegate,
                               public apps::ScannerViewDelegate {
 public:
  static constexpr char kClassName[] = "ZiveMainViewController";
  const char* className() const override { return kClassName; }
  ~ZiveMainViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The scanner, pushed with this page as its delegate (processType 1).
  void scan();
  // A code read: one more in the current hour's slot.
  void barcodeFound(platform::ui::ViewController& scanner, const std::string& text) override;
  // "上传" of that day and slot; "已上传" does nothing.
  void upload(const std::string& date, const std::string& time);
  // The current hour's day ("yyyy-MM-dd") and slot ("HH:00").
  static std::string currentDay();
  static std::string currentSlot();

  const std::vector<std::string>& sectionArray() const { return sectionArray_; }
  platform::ui::TableView* ziveTableView() const { return ziveTableView_.get(); }
  platform::ui::Label* hintLabel() const { return hint_.get(); }

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 40; }
  std::optional<double> heightForHeader(platform::ui::TableView&, std::size_t) override { return 40; }
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  // The days, their rows and totals, read from the store once per change
  // (the table asks for them row by row).
  void reloadFromStore();
  std::vector<std::string> sectionArray_;
  std::vector<std::vector<platform::Dictionary>> dayRows_;
  std::vector<long long> dayTotals_;
  std::shared_ptr<platform::ui::TableView> ziveTableView_;
  std::shared_ptr<platform::ui::Label> hint_;
  // The upload on its way and the row it was sent for.
  std::shared_ptr<VeskBusinessRequest> uploading_;
  std::string uploadDate_;
  std::string uploadTime_;
};

}  // namespace business
