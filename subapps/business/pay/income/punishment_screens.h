// Rewards and penalties ("奖  罚"): five pages by kind (全部, 奖分, 罚分, 奖金,
// 罚金) of one period's entries grouped by month, the filter that hands a
// period back (three ready ranges or two months from the day picker), and
// an entry's detail. A page asks for its entries when it comes into view
// (not on every scroll step), one request at a time; results are kept per
// period and page, so a new period never shows an older period's results.
// Main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"
#include "subapps/business/pay/income/date_picker.h"
#include "subapps/business/pay/records/pay_records.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business {

using PunishmentMonths = std::map<std::string, std::vector<KTWPunishmentModel>>;

// A month's heading: "本月", "03月" in this year, else "2017年12月".
std::string getPunishmentMonth(const std::string& month);
// "201805" as "2018/05".
std::string punishmentSlashMonth(const std::string& month);
// "执行" reads "已执行"; any other state as it is.
std::string punishmentStatus(const std::string& status);
// What a row of the page shows: the points on the points pages (1, 2), the
// money elsewhere; two decimals.
std::string punishmentValue(const KTWPunishmentModel& model, int page);
// Whether the row's value counts as a reward (greater than 0).
bool punishmentIsReward(const KTWPunishmentModel& model, int page);

class KTWPunishmentMainTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWPunishmentMainTableView";
  KTWPunishmentMainTableViewCell();
  const char* className() const override { return "KTWPunishmentMainTableViewCell"; }
  void fill(const KTWPunishmentModel& model, int page);
  void layoutSubviews() override;

  KTWPunishmentModel model;
  platform::ui::Label& punishmentTimeLabel() const { return *time_; }
  platform::ui::ImageView& punishmentDirecteView() const { return *icon_; }
  platform::ui::Label& punishmentScoreLabel() const { return *score_; }
  platform::ui::Label& punishmentSourceLabel() const { return *source_; }
  platform::ui::Label& punishmentStatusLabel() const { return *status_; }

 private:
  std::shared_ptr<platform::ui::Label> time_, score_, source_, status_;
  std::shared_ptr<platform::ui::ImageView> icon_;
};

class KTWPunishmentMainViewController : public KTWRootViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWPunishmentMainViewController";
  static constexpr int kPages = 5;
  static constexpr const char* kPageTitles[kPages] = {"全 部", "奖 分", "罚 分", "奖 金", "罚 金"};
  static constexpr int kNoDataTag = 100;
  static constexpr char kModuleId[] = "115";

  ~KTWPunishmentMainViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  void toSelectVC();
  // The period the filter hands back ("startdate", "enddate"): the page
  // shown loads for it.
  void setPeriod(const platform::Dictionary& period);
  void punishMainTopButtonClick(platform::ui::Button& button);
  void changeButtonSelectStatusWithTag(int page);

  int currentPage() const { return currentPage_; }
  const std::optional<platform::Dictionary>& period() const { return period_; }
  platform::ui::Button& pageButton(int page) const { return *buttons_[page]; }
  platform::ui::ScrollView& pager() const { return *pager_; }
  platform::ui::TableView& table(int page) const { return *tables_[page]; }
  platform::ui::View& noDataView() const { return *noData_; }
  // The shown period's result of a page (none: not asked or not answered).
  const PunishmentMonths* result(int page) const;
  // Newest first.
  std::vector<std::string> months(int page) const;

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  using Key = std::pair<std::string, int>;  // period, page
  void createTopView();
  void createScrollwView();
  void createNoDataView();
  void requestForPunishment(int page, bool must);
  void handle(const Key& key, PunishmentMonths result);
  int pageOf(const platform::ui::TableView& table) const { return table.tag() - 10; }
  std::string periodKey() const;

  int currentPage_ = 0;
  std::shared_ptr<platform::ui::Button> buttons_[kPages];
  std::shared_ptr<platform::ui::View> indicator_;
  std::shared_ptr<platform::ui::ScrollView> pager_;
  std::shared_ptr<platform::ui::TableView> tables_[kPages];
  std::shared_ptr<platform::ui::View> noData_;
  std::optional<platform::Dictionary> period_;
  std::map<Key, PunishmentMonths> cache_;
  std::set<Key> inFlight_;
};

class KTWPunishmentSelectViewController : public KTWRootViewController {
 public:
  static constexpr const char* kRangeTitles[3] = {"近一个月", "近三个月", "近半年"};
  const char* className() const override { return "KTWPunishmentSelectViewController"; }
  std::function<void(const platform::Dictionary&)> PunishSecletBlock;

  void viewDidLoad() override;
  void selectDateTypeBtnClick(platform::ui::Button& button);
  // Tag 0: the start month, 1: the end month.
  void showDatePickerWithButton(int tag);
  void fxDatePickerBtnClick(const std::string& time, const std::string& date);
  void clearBtnClick();
  void selectFinish();

  platform::ui::Button& rangeButton(int tag) const { return *ranges_[tag]; }
  platform::ui::Label& startLabel() const { return *start_; }
  platform::ui::Label& endLabel() const { return *end_; }
  bool isStart() const { return isStart_; }

 private:
  void createSelectTopView();
  void changeBtn(platform::ui::Button& button, bool selected);
  void setDateLabel(platform::ui::Label& label, const std::string& month);
  void clearDateLabelStatus();
  void clearTopButtonStatus();

  std::shared_ptr<platform::ui::Button> ranges_[3];
  std::shared_ptr<platform::ui::Label> start_, end_;
  bool isStart_ = true;
};

class KTWPunishmentDetailTableViewCell : public platform::ui::TableViewCell {
 public:
  KTWPunishmentDetailTableViewCell();
  const char* className() const override { return "KTWPunishmentDetailTableViewCell"; }
  platform::ui::Label& punishDetailTitleLabel() const { return *title_; }
  platform::ui::Label& punishDetailContentLabel() const { return *content_; }
  platform::ui::ImageView& punishmentDirectImage() const { return *icon_; }
  platform::ui::Label& punishDetailAmountLabel() const { return *amount_; }
  platform::ui::View& punishDetailAmountView() const { return *amountView_; }

 private:
  std::shared_ptr<platform::ui::Label> title_, content_, amount_;
  std::shared_ptr<platform::ui::View> amountView_;
  std::shared_ptr<platform::ui::ImageView> icon_;
};

class KTWPunishmentDetailViewController : public KTWRootViewController,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate {
 public:
  const char* className() const override { return "KTWPunishmentDetailViewController"; }
  KTWPunishmentModel model;
  // "奖金" for an amount above 0, else "罚金".
  std::string navTitle() const;

  void viewDidLoad() override;
  platform::ui::TableView& tableView() const { return *table_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override { return 6; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
};

}  // namespace business
