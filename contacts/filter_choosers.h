// The rank, business and area choosers of a filter host (the advanced
// search, the member pickers' filter pages): each lists its rows from the
// store (AdvanceQueryDAO), lets the user tick, and on confirm writes the
// choice into the host (AdvSearchFilterHost) and pops.
//
// rank, business and city are multi-choice lists whose header row ticks or
// clears every row; country and province choose one row. The zone screen
// gathers a country, a province and its cities and appends one area entry
// per confirm to the host's zoneArray. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/adv_search_filters.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class AlertView;
class Label;
}  // namespace platform::ui

namespace contacts {

// One row of a chooser: the header (ticks all) or an item of the store.
struct ChooserRow {
  bool header = false;
  std::int32_t id = 0;
  std::string name;
  bool isChecked = false;
};

// What every chooser screen shares: the table, the two buttons, the alerts
// and closing on BACK_TO_CONV_LIST_NOTIFICATION.
class FilterChooserScreen : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kCellId = "Cell";
  static constexpr const char* kNothingTicked = "您还没有选择";
  static constexpr const char* kOk = "确定";
  static constexpr double kHeaderRowHeight = 45;
  static constexpr double kItemRowHeight = 58;

  ~FilterChooserScreen() override;

  const std::vector<ChooserRow>& chooseArray() const { return chooseArray_; }
  platform::ui::TableView* table() const { return table_.get(); }
  // A tap on row `row`, as the table delivers it.
  void tapRow(std::size_t row);

  // Confirm (right button) and cancel (left button: pops, changes nothing).
  virtual void highButtonPressed() = 0;
  void backButtonPressed();
  // Observer of BACK_TO_CONV_LIST_NOTIFICATION: dismisses the presentation
  // holding the chooser, without animation.
  void dismissSelf();
  // The one-button alert of the choosers.
  static std::shared_ptr<platform::ui::AlertView> showChooserAlert(const std::string& title);

  void viewDidLoad() override;
  unsigned supportedInterfaceOrientations() const override { return platform::ui::kOrientationMaskPortrait; }

  std::size_t numberOfSections(platform::ui::TableView&) override { return 1; }
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView&, std::size_t) override { return 0.0; }
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  // The screen's title and the table's height.
  virtual std::string screenTitle() const = 0;
  virtual double tableHeight() const;
  // The rows as the store has them now.
  virtual std::vector<ChooserRow> loadRows() = 0;
  // A tap on an item row.
  virtual void tapItem(std::size_t row) = 0;
  // Reads the rows again and reloads.
  void reloadRows();
  void popSelf();

  std::vector<ChooserRow> chooseArray_;
  std::shared_ptr<platform::ui::TableView> table_;
};

// Rank, business and city: any number of rows, a header row that ticks or
// clears them all; confirm hands the ticked rows' names and ids in list
// order, joined by ",".
class FilterMultiChooser : public FilterChooserScreen {
 public:
  void highButtonPressed() override;

 protected:
  void tapItem(std::size_t row) override;
  // Writes the confirmed choice.
  virtual void chosen(const std::string& names, const std::string& ids) = 0;
};

class rankChooseViewController : public FilterMultiChooser, public AdvSearchChooser {
 public:
  static constexpr const char* kClassName = "rankChooseViewController";
  const char* className() const override { return kClassName; }
  void setDelegete(std::weak_ptr<AdvSearchFilterHost> host) override { delegete_ = std::move(host); }

 protected:
  std::string screenTitle() const override { return "高级搜索"; }
  double tableHeight() const override;
  std::vector<ChooserRow> loadRows() override;
  void chosen(const std::string& names, const std::string& ids) override;
  void viewDidLoad() override;

 private:
  std::weak_ptr<AdvSearchFilterHost> delegete_;
};

class businessChooseViewController : public FilterMultiChooser, public AdvSearchChooser {
 public:
  static constexpr const char* kClassName = "businessChooseViewController";
  const char* className() const override { return kClassName; }
  void setDelegete(std::weak_ptr<AdvSearchFilterHost> host) override { delegete_ = std::move(host); }

 protected:
  std::string screenTitle() const override { return "高级搜索"; }
  std::vector<ChooserRow> loadRows() override;
  void chosen(const std::string& names, const std::string& ids) override;

 private:
  std::weak_ptr<AdvSearchFilterHost> delegete_;
};

class zoneChooseViewController;

class cityChooseViewController : public FilterMultiChooser {
 public:
  static constexpr const char* kClassName = "cityChooseViewController";
  const char* className() const override { return kClassName; }
  std::weak_ptr<zoneChooseViewController> delegete;
  std::int32_t province_id = -1;
  void updateShowData() { reloadRows(); }

 protected:
  std::string screenTitle() const override { return "请选择市"; }
  std::vector<ChooserRow> loadRows() override;
  void chosen(const std::string& names, const std::string& ids) override;
};

// Country and province: one row at a time, no untick.
class FilterSingleChooser : public FilterChooserScreen {
 public:
  void highButtonPressed() override;
  const std::optional<ChooserRow>& selectedArea() const { return selectedArea_; }

 protected:
  void tapItem(std::size_t row) override;
  std::vector<ChooserRow> loadRows() override;
  // The parent whose areas are listed (0: the countries).
  virtual std::int32_t parentArea() const = 0;
  virtual void chosen(const ChooserRow& area) = 0;
  // Forgets the choice (a new parent).
  void forgetChoice();

  std::optional<ChooserRow> selectedArea_;
  std::optional<std::size_t> checkedRow_;
};

class countryChooseViewController : public FilterSingleChooser {
 public:
  static constexpr const char* kClassName = "countryChooseViewController";
  const char* className() const override { return kClassName; }
  std::weak_ptr<zoneChooseViewController> delegete;

 protected:
  std::string screenTitle() const override { return "请选择国家"; }
  std::int32_t parentArea() const override { return 0; }
  void chosen(const ChooserRow& area) override;
};

class provinceChooseViewController : public FilterSingleChooser {
 public:
  static constexpr const char* kClassName = "provinceChooseViewController";
  const char* className() const override { return kClassName; }
  std::weak_ptr<zoneChooseViewController> delegete;
  std::int32_t country_id = -1;
  // Rows of the current country, nothing chosen.
  void updateShowData();

 protected:
  std::string screenTitle() const override { return "请选择省/州"; }
  std::int32_t parentArea() const override { return country_id; }
  void chosen(const ChooserRow& area) override;
};

// The area screen: country, province and city rows, each opening its level
// chooser (made on the first tap and kept).
class zoneChooseViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public AdvSearchChooser {
 public:
  static constexpr const char* kClassName = "zoneChooseViewController";
  static constexpr const char* kCountryFirst = "请先选择国家";
  static constexpr const char* kProvinceFirst = "请先选择省/州";
  static constexpr double kRowHeight = 60;

  zoneChooseViewController();
  ~zoneChooseViewController() override;
  const char* className() const override { return kClassName; }
  void setDelegete(std::weak_ptr<AdvSearchFilterHost> host) override { delegete_ = std::move(host); }

  std::int32_t country_id = -1;
  std::int32_t province_id = -1;
  // The chosen cities' ids joined by ","; none until chosen.
  std::optional<std::string> area_id_strings;
  std::shared_ptr<platform::ui::Label> countryLabel, provinceLabel, cityLabel;

  // The level choosers (none until their row is first tapped).
  const std::shared_ptr<countryChooseViewController>& countryChooser() const { return country_; }
  const std::shared_ptr<provinceChooseViewController>& provinceChooser() const { return province_; }
  const std::shared_ptr<cityChooseViewController>& cityChooser() const { return city_; }
  platform::ui::TableView* table() const { return table_.get(); }

  // Confirm: appends one entry to the host's zoneArray and pops; an entry
  // without cities filters by nothing, so it alerts instead.
  void highButtonPressed();
  void backButtonPressed();
  void tapRow(std::size_t row);

  // What the level choosers' confirms write.
  void countryChosen(std::int32_t id, const std::string& name);
  void provinceChosen(std::int32_t id, const std::string& name);
  void citiesChosen(const std::string& names, const std::string& ids);

  void viewDidLoad() override;
  unsigned supportedInterfaceOrientations() const override { return platform::ui::kOrientationMaskPortrait; }

  std::size_t numberOfSections(platform::ui::TableView&) override { return 1; }
  std::size_t numberOfRows(platform::ui::TableView&, std::size_t) override { return 3; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  std::optional<double> heightForHeader(platform::ui::TableView&, std::size_t) override { return 0.0; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void push(const std::shared_ptr<platform::ui::ViewController>& chooser);

  std::weak_ptr<AdvSearchFilterHost> delegete_;
  std::shared_ptr<countryChooseViewController> country_;
  std::shared_ptr<provinceChooseViewController> province_;
  std::shared_ptr<cityChooseViewController> city_;
  std::shared_ptr<platform::ui::TableView> table_;
};

// Registers the three choosers a filter host pushes by name.
void registerFilterChooserScreens();

}  // namespace contacts
