// The split screens' pickers: FindStaffViewController ("人员列表", the
// store task's employees or the category staff, searchable) and
// FindPinleiViewController ("品类列表", the goods categories; nothing opens
// it but its name). Every answer replaces the rows; a tap hands the row's
// record to the caller once and pops the picker. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/text_input.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/storetasks/manager/sales_task_records.h"

namespace business {

using PickedRecordBlock = std::function<void(const platform::Dictionary&)>;

class SalesPickerScreen : public RefreshTableViewController, public VeskBusinessRequestDelegate {
 public:
  void setPickBlock(PickedRecordBlock block) { pick_ = std::move(block); }
  // Asks for the whole list again.
  void requestList();
  // The records shown.
  virtual const platform::Array& shownRows() { return dataArray(); }

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  // The bar, the table at `frame` with the pull's reload; then the list.
  void setUpPicker(const std::string& title, const platform::ui::Rect& frame);
  virtual StoreTaskCall listCall() const = 0;
  virtual const char* rowKey() const = 0;
  virtual void answered() {}
  // Whether an answer carrying "error_code" redraws the rows.
  virtual bool redrawsAfterErrorCode() const { return true; }

 private:
  PickedRecordBlock pick_;
};

class FindStaffViewController : public SalesPickerScreen, public platform::ui::SearchBarDelegate {
 public:
  static constexpr char kClassName[] = "FindStaffViewController";
  const char* className() const override { return kClassName; }
  void setDetailInfo(platform::Dictionary info) { detailInfo_ = std::move(info); }
  void setIsZG(std::string isZG) { isZG_ = std::move(isZG); }
  void setSelectOneStaffBlock(PickedRecordBlock block) { setPickBlock(std::move(block)); }
  platform::ui::SearchBar& searchBar() { return *searchBar_; }
  bool isSearching() const { return searching_; }
  void viewDidLoad() override;
  const platform::Array& shownRows() override { return searching_ ? searchResultArray_ : dataArray(); }

  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  void cancelButtonClicked(platform::ui::SearchBar& bar) override;

 protected:
  StoreTaskCall listCall() const override { return staffListCall(isZG_, valueText(detailInfo_["saleTaskId"])); }
  const char* rowKey() const override { return "employeeName"; }
  void answered() override { searching_ = false; }

 private:
  platform::Dictionary detailInfo_;
  std::string isZG_ = "0";
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  platform::Array searchResultArray_;
  bool searching_ = false;
};

class FindPinleiViewController : public SalesPickerScreen {
 public:
  static constexpr char kClassName[] = "FindPinleiViewController";
  const char* className() const override { return kClassName; }
  void setSelectOnePinleiBlock(PickedRecordBlock block) { setPickBlock(std::move(block)); }
  void viewDidLoad() override;

 protected:
  StoreTaskCall listCall() const override { return getCategorysCall(); }
  const char* rowKey() const override { return "keyName"; }
  bool redrawsAfterErrorCode() const override { return false; }
};

}  // namespace business
