// Commission income ("我的提奖"): today's and this month's summary on two
// pages loaded together (the overlay stays until both have answered,
// whatever the outcome), a date bar that opens the detail of the page shown,
// and the detail (KTWAwardSelectViewController): the day picker at every
// appearance, then the goods lines of the chosen day or month. Amounts are
// printed with "." whatever the locale. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"
#include "subapps/business/pay/income/date_picker.h"
#include "subapps/business/pay/records/pay_records.h"
#include "subapps/business/shell/net/staff_api_client.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business {

// "%.2f" of a number or decimal text, with "." always.
std::string twoDecimals(double value);
std::string twoDecimals(const platform::Value& value);
// A goods line's promotion fee: "0" when empty, else two decimals.
std::string awardFee(const std::string& cxf);
// An error code the server sent, as a tip in the staff table's words (the
// request layer has already told time-outs and expired tokens).
void tipStaffFailure(const std::optional<StaffApiError>& error);
// "20170305" as "2017年03月05日" (by day) or "2017年03月" (by month).
std::string awardDayText(const std::string& date, bool byDay);

class KTWAwardMainTopTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWAwardMainTableView";
  KTWAwardMainTopTableViewCell();
  const char* className() const override { return "KTWAwardMainTopTableViewCell"; }
  // The page's summary (none: not loaded or failed) and the page index.
  void setCellWithDicitionary(const std::optional<platform::Dictionary>& entry, int tag);

  platform::ui::Label& awardTopLabel() const { return *awardTopLabel_; }
  platform::ui::Label& awardMoneyLabel() const { return *awardMoneyLabel_; }
  platform::ui::ImageView& awardNoMoney() const { return *awardNoMoney_; }
  platform::ui::Label& awardContentLabel() const { return *awardContentLabel_; }

 private:
  void awardMainTopCellUIConfig();
  void awardMainTopCellLayout();

  std::shared_ptr<platform::ui::Label> awardTitleLabel_;
  std::shared_ptr<platform::ui::View> lineView_;
  std::shared_ptr<platform::ui::Label> awardTopLabel_;
  std::shared_ptr<platform::ui::Label> awardMoneyLabel_;
  std::shared_ptr<platform::ui::ImageView> awardNoMoney_;
  std::shared_ptr<platform::ui::Label> awardContentLabel_;
  std::shared_ptr<platform::ui::View> lineViewBottom_;
};

class KTWAwardDetailTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWAwardDetailTableView";
  KTWAwardDetailTableViewCell();
  const char* className() const override { return "KTWAwardDetailTableViewCell"; }
  platform::ui::Label& awardNameLabel() const { return *awardNameLabel_; }
  platform::ui::Label& awardAmountLabel() const { return *awardAmountLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> awardNameLabel_;
  std::shared_ptr<platform::ui::Label> awardAmountLabel_;
  std::shared_ptr<platform::ui::View> line_;
};

class KTWAwardMainViewController : public KTWRootViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWAwardMainViewController";
  static constexpr const char* kPageTitles[2] = {"当天提奖", "当月提奖"};
  static constexpr const char* kSumTypes[2] = {"BYDAY", "BYMONTH"};
  static constexpr char kModuleId[] = "113";

  ~KTWAwardMainViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  void awardMainTopButtonClick(platform::ui::Button& button);
  void changeButtonSelectStatusWithTag(int tag);
  void turnToKTWSelectVC();

  platform::ui::Button& pageButton(int tag) const { return *buttons_[tag]; }
  platform::ui::Label& timeLabel() const { return *ktwAwardMainTopTimeLabel_; }
  platform::ui::View& dateBar() const { return *dateBar_; }
  platform::ui::ScrollView& pager() const { return *ktwAwardMainScrollView_; }
  platform::ui::TableView& table(int page) const { return *tables_[page]; }
  platform::ui::View& directionView() const { return *ktwAwardDirectionView_; }
  // None for a table that is not one of the two pages (yet: the factory's
  // table asks before it has its tag).
  const std::optional<platform::Dictionary>& entry(int page) const;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  void ktwAwardMainVCUIConfig();
  void createTimeTopView();
  void createTimeDisplayView();
  void createScrollwViewWithTimeView(platform::ui::View& timeView);
  void requestForAward();
  int pageOf(const platform::ui::TableView& table) const;

  std::shared_ptr<platform::ui::View> ktwAwardMainTopView_;
  std::shared_ptr<platform::ui::Button> buttons_[2];
  std::shared_ptr<platform::ui::View> ktwAwardDirectionView_;
  std::shared_ptr<platform::ui::View> dateBar_;
  std::shared_ptr<platform::ui::Label> ktwAwardMainTopTimeLabel_;
  std::shared_ptr<platform::ui::ScrollView> ktwAwardMainScrollView_;
  std::shared_ptr<platform::ui::TableView> tables_[2];
  // None: the page is not loaded (yet, or its request failed).
  std::optional<platform::Dictionary> ktwAwardMainDataArray_[2];
};

class KTWAwardSelectTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWAwardSelectTableView";
  KTWAwardSelectTableViewCell();
  const char* className() const override { return "KTWAwardSelectTableViewCell"; }
  // The screen title picks the columns: 5 by month, 4 by day.
  void setCellWithModel(const KTWAwardModel& model, const std::string& type);

  platform::ui::Label& awardDateLabel() const { return *labels_[0]; }
  platform::ui::Label& awardSelectContentLabel() const { return *labels_[1]; }
  platform::ui::Label& awardSelectAmountLabel() const { return *labels_[2]; }
  platform::ui::Label& awardSelectNumbertLabel() const { return *labels_[3]; }
  platform::ui::Label& awardSelectCostLabel() const { return *labels_[4]; }

 private:
  void ktwAwardSelectCellLayoutWithLabelNum(int columns);
  std::shared_ptr<platform::ui::Label> labels_[5];
};

class KTWAwardSelectViewController : public KTWRootViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWAwardSelectViewController";
  static constexpr char kByDay[] = "按天查询";
  static constexpr char kByMonth[] = "按月查询";

  const char* className() const override { return kClassName; }
  std::string naviTltle;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // Opens a new day picker over the whole window (an open one closes first).
  void awardSelectTimeClick();
  void requestForAwardSelectByTime(const std::string& time, const std::string& type);

  platform::ui::Label& topLabel() const { return *ktwAwardSelectTopLabel_; }
  platform::ui::View& dateBar() const { return *dateBar_; }
  platform::ui::TableView& tableView() const { return *ktwAwardSelectTableView_; }
  const std::vector<KTWAwardModel>& rows() const { return ktwAwardSelectDataArray_; }
  std::shared_ptr<KTWDatePickerView> openPicker() const { return picker_.lock(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;

 private:
  void chosen(const std::string& time, const std::string& date);

  std::shared_ptr<platform::ui::View> dateBar_;
  std::shared_ptr<platform::ui::Label> ktwAwardSelectTopLabel_;
  std::shared_ptr<platform::ui::TableView> ktwAwardSelectTableView_;
  std::vector<KTWAwardModel> ktwAwardSelectDataArray_;
  std::weak_ptr<KTWDatePickerView> picker_;
};

}  // namespace business
