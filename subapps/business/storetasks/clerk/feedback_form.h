// The clerk's shortage report form ("缺货反馈"), its rows and its date pop-up:
// - VeskStore_AddStoreViewController: the goods code looked up ("搜索"), the
//   goods' name, category, brand and shortage class, the expected sold-out
//   date (the pop-up), the days left and the quantity; "提交反馈" sends the
//   report and goes back a second after "提交成功". What the fields show is
//   what is sent; they start from what was typed last time (the user
//   defaults "addTask", "saleout", "quantity", written on every edit). A
//   changed code drops the looked-up goods: the report needs goods whose
//   code is the one typed. Only an expired login (6001) closes the form.
//   Once goods are shown, the table moves up with the keyboard; the return
//   key and a tap outside the fields end editing.
// - VeskStore_AddTaskCell: the code field and "搜索".
// - VeskStore_AddStoreTextFieldTableViewCell: a date button, or a field
//   (with the unit "天" on the days row).
// - VeskStore_DatePickerView: the day picker from today on, without an end.
// Main thread.
#pragma once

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
#include "subapps/business/shell/ui/click_hide_views.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

class VeskStore_DatePickerView : public XDS_DatePickerView {
 public:
  explicit VeskStore_DatePickerView(const platform::ui::Rect& frame);
  const char* className() const override { return "VeskStore_DatePickerView"; }
};

class VeskStore_AddTaskCell : public platform::ui::TableViewCell {
 public:
  VeskStore_AddTaskCell();
  const char* className() const override { return "VeskStore_AddTaskCell"; }
  platform::ui::TextField& textField() { return *textField_; }
  platform::ui::Button& searchButton() { return *searchButton_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::Button> searchButton_;
};

class VeskStore_AddStoreTextFieldTableViewCell : public platform::ui::TableViewCell {
 public:
  VeskStore_AddStoreTextFieldTableViewCell();
  const char* className() const override { return "VeskStore_AddStoreTextFieldTableViewCell"; }
  platform::ui::TextField& textField() { return *textField_; }
  platform::ui::Button& dateButton() { return *dateButton_; }
  platform::ui::Label& unitLabel() { return *unitLabel_; }
  // {"title", "description", "type"}: "1" the date button, "2" the field
  // with "天", any other the bare field.
  void cellWithText(const platform::Dictionary& record);

 private:
  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::Label> unitLabel_;
  std::shared_ptr<platform::ui::Button> dateButton_;
};

class VeskStore_AddStoreViewController : public platform::ui::ViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::TextFieldDelegate,
                                         public VeskStoreRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskStore_AddStoreViewController";
  static constexpr int kDatePopupTag = 100;
  static constexpr char kCodeDefault[] = "addTask";
  static constexpr char kDaysDefault[] = "saleout";
  static constexpr char kQuantityDefault[] = "quantity";
  ~VeskStore_AddStoreViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::string& userName() const { return userName_; }
  void setUserName(std::string name) { userName_ = std::move(name); }
  platform::ui::TableView& addStoreTableView() { return *addStoreTableView_; }
  const platform::Dictionary& goodDict() const { return goodDict_; }
  const std::string& anticipatedDatesSoldOut() const { return anticipatedDatesSoldOut_; }
  VeskStore_AddTaskCell& codeCell() { return *codeCell_; }
  VeskStore_AddStoreTextFieldTableViewCell& entryCell(int row) { return *entryCells_[row - 6]; }

  void searchButtonClick();
  void addStoreViewControllerButtonClick();
  void submitClick();
  void returnBack();

  void VeskStoreRequestFinished(VeskStoreRequest& request) override;
  void VeskStoreRequestFailed(VeskStoreRequest& request) override;
  void VeskStoreRequestTimeOut(VeskStoreRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  bool textFieldShouldReturn(platform::ui::TextField& field) override;

 private:
  void send(const StoreTaskCall& call);
  void fillPlainRows();
  void chooseDate(const std::string& milliseconds);
  // The table's top at 50 less the keyboard's height (0 when it hides),
  // once goods are shown.
  void followKeyboard(const platform::Dictionary& info, bool showing);
  std::string typed(int row) const;

  std::string userName_;
  std::shared_ptr<platform::ui::TableView> addStoreTableView_;
  std::shared_ptr<platform::ui::TableViewCell> plainCells_[6];
  std::shared_ptr<VeskStore_AddTaskCell> codeCell_;
  std::shared_ptr<VeskStore_AddStoreTextFieldTableViewCell> entryCells_[3];
  std::shared_ptr<platform::ui::Button> submitButton_;
  platform::Dictionary goodDict_;
  std::string anticipatedDatesSoldOut_;
  bool isShow_ = false;
  std::vector<std::shared_ptr<VeskStoreRequest>> requestArray_;
};

}  // namespace business
