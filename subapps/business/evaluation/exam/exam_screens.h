// KTWExamineMainViewController, the performance examination ("考 核"): a
// year button and a month button open their period lists; a year and a
// month (or half year) picked together ask the position's ranking for that
// period and then, with the ranking's position id, its score detail. The
// loading overlay stays until both have answered (failures too). A new
// period clears the header, the rows and the graph until its answers come.
// Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "subapps/business/evaluation/exam/exam_views.h"
#include "subapps/business/evaluation/records/evaluation_records.h"
#include "subapps/business/shell/ui/click_hide_views.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business {

// What the ranking request sends for a period.
struct ExaminePeriod {
  std::string time;         // "201609" for a month, "2016" for a half year
  std::string halfYear;     // "", "0" (上半年) or "1" (下半年)
  std::string examineType;  // "bymonth" or "byyear"
  friend bool operator==(const ExaminePeriod&, const ExaminePeriod&) = default;
};
// From the list texts: "2016 年" and "9 月", "上半年" or "下半年".
ExaminePeriod examinePeriod(const std::string& year, const std::string& month);

class KTWExamineMainTimeTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWExamineMainTime";
  KTWExamineMainTimeTableViewCell();
  const char* className() const override { return "KTWExamineMainTimeTableViewCell"; }
  platform::ui::Label& timeLabel() const { return *timeLabel_; }
  platform::ui::ImageView& checkMarkImage() const { return *checkMarkImage_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> timeLabel_;
  std::shared_ptr<platform::ui::ImageView> checkMarkImage_;
};

class KTWExamineMainViewController : public KTWRootViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public ClickHideViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWExamineMainViewController";
  static constexpr double kHeaderHeight = 172.5;
  static constexpr double kTimeListHeight = 305;
  static constexpr double kGraphHeight = 150;
  static constexpr const char* kRowTitles[3] = {"业绩", "重点事项", "红线管理"};

  static constexpr char kModuleId[] = "112";
  ~KTWExamineMainViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  // The bar's buttons: 0 the year, 1 the month.
  platform::ui::Button& periodButton(int tag) const { return *buttons_[tag]; }
  void showSelectTimeTableView(platform::ui::Button& button);
  // A period list's row picked (the list the last opened button shows).
  void pickTimeRow(std::size_t row);
  // Row 0 or 1 of the main table opens or closes; row 2 stays.
  void toggleRow(std::size_t row);

  const std::vector<KTWExamineTimeModel>& shownTimes() const;
  const std::vector<KTWExamineModel>& rankings() const { return ktwExamineMainTableTopArray_; }
  const std::vector<KTWExamineDetailModel>& details() const { return ktwExamineMainTableCellArray_; }
  const std::string& positionID() const { return positionID_; }
  KTWExamineLineGraph* graph() const { return graph_.get(); }
  platform::ui::TableView& mainTable() const { return *ktwExamineMainTableView_; }
  platform::ui::TableView& timeTable() const { return *ktwExamineMainTimeTableView_; }
  platform::ui::View& shade() const { return *ktwExamineTimeShadeView_; }
  const std::string& rowFlag(std::size_t row) const;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // A touch on the shade below the list closes it.
  void hideViewDidClick(platform::ui::View& view) override;

 private:
  void examineMainVCUIConfig();
  void createExamineTopView();
  void createExamineTableViewWithView(platform::ui::View& top);
  void createExamineTimeTableViewWithView(platform::ui::View& top);
  void prepareRequest();
  void requestForExamineWithTime(const ExaminePeriod& period);
  void drawLineGraphWithArray(const std::vector<std::string>& scores, const std::string& personalScore);
  void resetButtonStatus();
  void reloadMain();
  std::vector<KTWExamineTimeModel>& listFor(int tag);

  std::shared_ptr<platform::ui::View> ktwExamineTopView_;
  std::shared_ptr<platform::ui::Button> buttons_[2];
  std::shared_ptr<platform::ui::TableView> ktwExamineMainTableView_;
  std::shared_ptr<platform::ui::TableView> ktwExamineMainTimeTableView_;
  std::shared_ptr<VeskStaff_ClickHideView> ktwExamineTimeShadeView_;
  std::vector<KTWExamineTimeModel> ktwExamineMainYearArr_, ktwExamineMainMonthArr_;
  int btnTag_ = -1;  // none opened yet: no list shown
  std::string year_, month_;
  std::string positionID_;
  std::vector<KTWExamineModel> ktwExamineMainTableTopArray_;
  std::vector<KTWExamineDetailModel> ktwExamineMainTableCellArray_;
  std::map<std::size_t, std::string> ktwExamineMainStatusDic_{{0, "0"}, {1, "0"}};
  std::shared_ptr<KTWExamineLineGraph> graph_;
};

void installExamineScreens();

}  // namespace business
