// The two split screens:
// - VeskBusiness_AddSplittaskViewController ("门店销售任务"): a store task's
//   remainder ("syje") divided among the categories the server offers, per
//   row a percentage or an amount (each fills in the other) and a
//   supervisor from the staff picker; "提交" sends one record per category
//   as one array ("saveBatchSplitMD"). One cell per row, so typed values
//   stay with their row while the table scrolls.
// - VeskBusiness_ZGAddSplittaskViewController ("品类销售任务"): a category
//   task's remainder divided among staff added with "+" (the picker's
//   category-staff list) and swiped away with "删除"; rows and amounts are
//   keyed by the staff record's "id"; "提交" sends "saveBatchSplitZG".
// The remainder and the checks are the split arithmetic's (in fen); after
// "提交成功" the screen goes back to the task list a second later. Main
// thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/storetasks/manager/sales_task_records.h"

namespace business {

// What both split screens share: the task, the two header labels, the
// table below them, the save and its answer, back, and the keyboard.
class SalesSplitScreen : public platform::ui::ViewController,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate,
                         public VeskBusinessRequestDelegate {
 public:
  ~SalesSplitScreen() override;
  void setDetailInfo(platform::Dictionary info) { detailInfo_ = std::move(info); }
  const platform::Dictionary& detailInfo() const { return detailInfo_; }
  platform::ui::Label& headerLabel() { return *headerLabel_; }
  platform::ui::Label& totalHeaderLabel() { return *totalHeaderLabel_; }
  platform::ui::TableView& splitTableView() { return *table_; }
  // Back, also a second after a save: the task list.
  void returnBack();

  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;
  // A tap on a row ends editing in every row.
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override { return 34; }
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override { return 30; }

 protected:
  std::string syje() const { return valueText(detailInfo_["syje"]); }
  // The bar, the two header labels, the table at `tableFrame`, the keyboard.
  void setUpSplit(const std::string& title, const std::string& total, const std::string& remainder,
                  const platform::ui::Rect& tableFrame);
  // The column titles on the coloured band.
  std::shared_ptr<platform::ui::View> columnHeader(const std::vector<std::string>& titles,
                                                   platform::ui::Color colour) const;
  void sendCall(const StoreTaskCall& call);
  void sendBatch(const char* operation, std::int64_t tag, platform::Array records);
  // An answer other than the save's (the categories).
  virtual void otherAnswer(VeskBusinessRequest& /*request*/, const platform::Dictionary& /*answer*/) {}
  // The table's frame while no keyboard shows, and how much of the
  // keyboard's height the table gives up when it would cover it.
  virtual platform::ui::Rect restingTableFrame() = 0;
  virtual double keyboardAllowance() const { return 0; }

  std::shared_ptr<platform::ui::TableView> table_;

 private:
  void keyboard(const platform::Dictionary& info, bool showing);

  platform::Dictionary detailInfo_;
  std::shared_ptr<platform::ui::Label> headerLabel_, totalHeaderLabel_;
  std::vector<std::shared_ptr<VeskBusinessRequest>> requestArray_;
};

// A category's row: its name, the percentage, the amount and the person.
class AddSplittaskTextFieldTableViewCell : public platform::ui::TableViewCell, public platform::ui::TextFieldDelegate {
 public:
  explicit AddSplittaskTextFieldTableViewCell(const std::string& reuseIdentifier);
  const char* className() const override { return "AddSplittaskTextFieldTableViewCell"; }
  platform::ui::Label& classNameLabel() { return *classNameLabel_; }
  platform::ui::TextField& presentTextField() { return *presentTextField_; }
  platform::ui::TextField& moneyTextField() { return *moneyTextField_; }
  platform::ui::Button& nameButton() { return *nameButton_; }
  // The return key ends editing of both fields.
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

 private:
  std::shared_ptr<platform::ui::Label> classNameLabel_;
  std::shared_ptr<platform::ui::TextField> presentTextField_, moneyTextField_;
  std::shared_ptr<platform::ui::Button> nameButton_;
};

// "+" and "-"; no screen places it.
class AddMinusTableViewCell : public platform::ui::TableViewCell {
 public:
  explicit AddMinusTableViewCell(const std::string& reuseIdentifier);
  const char* className() const override { return "AddMinusTableViewCell"; }
  platform::ui::Button& addButton() { return *addButton_; }
  platform::ui::Button& minusButton() { return *minusButton_; }

 private:
  std::shared_ptr<platform::ui::Button> addButton_, minusButton_;
};

class VeskBusiness_AddSplittaskViewController : public SalesSplitScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_AddSplittaskViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::vector<std::string>& needClassNameArray() const { return needClassNameArray_; }
  // The row's cell (made once per row).
  AddSplittaskTextFieldTableViewCell& rowCell(std::size_t row);
  // A field of the row changed (typed or pasted).
  void presentChanged(std::size_t row);
  void moneyChanged(std::size_t row);
  // The person button of the row: the staff picker.
  void chooseStaff(std::size_t row);
  void staffPicked(std::size_t row, const platform::Dictionary& staff);
  // "提交".
  void submit();
  platform::ui::Button* saveDataButton() const { return saveDataButton_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override { return 60; }
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;

 protected:
  void otherAnswer(VeskBusinessRequest& request, const platform::Dictionary& answer) override;
  platform::ui::Rect restingTableFrame() override;

 private:
  void showRemainder();

  std::vector<std::string> needClassNameArray_;
  std::map<std::string, std::string> addSplittaskDataDictionary_;  // category → amount text
  std::map<std::size_t, platform::Dictionary> addSplittaskDataArray_;  // row → picked person
  std::vector<std::shared_ptr<AddSplittaskTextFieldTableViewCell>> cells_;
  std::shared_ptr<platform::ui::Button> saveDataButton_;
};

// A staff row: the name, the share and the amount.
class ZGAddSplittaskCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ZGAddSplittaskCell";
  ZGAddSplittaskCell();
  const char* className() const override { return kReuseIdentifier; }
  platform::ui::Label& employeeNameLabel() { return *employeeNameLabel_; }
  platform::ui::TextField& presentTextField() { return *presentTextField_; }
  platform::ui::TextField& amountTextField() { return *amountTextField_; }

 private:
  std::shared_ptr<platform::ui::Label> employeeNameLabel_;
  std::shared_ptr<platform::ui::TextField> presentTextField_, amountTextField_;
};

class VeskBusiness_ZGAddSplittaskViewController : public SalesSplitScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_ZGAddSplittaskViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::vector<platform::Dictionary>& addSplittaskDataArray() const { return addSplittaskDataArray_; }
  // The amount text of a row's staff ("" without one).
  std::string amountOf(std::size_t row) const;
  // "+": the staff picker, unless nothing is left.
  void addClick();
  void staffPicked(const platform::Dictionary& staff);
  void presentChanged(ZGAddSplittaskCell& cell);
  void amountChanged(ZGAddSplittaskCell& cell);
  void deleteRow(std::size_t row);
  // "提交".
  void submit();
  platform::ui::Button& saveDataButton() { return *saveDataButton_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override { return 34; }
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override { return true; }
  std::vector<platform::ui::TableViewRowAction> editActionsForRow(platform::ui::TableView& table,
                                                                  platform::ui::IndexPath indexPath) override;

 protected:
  platform::ui::Rect restingTableFrame() override;
  double keyboardAllowance() const override { return 37; }

 private:
  void showRemainder();
  // The row a cell shows now (none for a cell off the table).
  std::optional<std::size_t> rowOf(ZGAddSplittaskCell& cell);
  void moveSaveButtonDown();
  void moveSaveButtonUp();

  std::vector<platform::Dictionary> addSplittaskDataArray_;
  std::map<std::string, std::string> addsplittaskDic_;  // staff "id" → amount text
  std::shared_ptr<platform::ui::Button> saveDataButton_;
};

}  // namespace business
