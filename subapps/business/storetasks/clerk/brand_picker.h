// VeskStore_ChooseClassifyViewController ("选择品牌"), the new-product
// report's brand picker: the store API's brands, 20 a page. Opening asks
// for the first page; a drag 52 points past the end, or a pull down, asks
// for the rows after those listed (with the search text) and appends them;
// the search button asks from row "0" and its answer replaces the rows;
// the search's cancel button empties the text and the rows and asks for
// the first page again. One page is asked at a time; a search or its cancel
// stops the page on its way. A tap hands the row's record to the opener's
// callback and pops the picker (nothing without a callback). Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/text_input.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"

namespace business {

class VeskStore_ChooseClassifyViewController : public VeskStore_RefreshTableViewController,
                                               public VeskStoreRequestDelegate,
                                               public platform::ui::SearchBarDelegate {
 public:
  static constexpr char kClassName[] = "VeskStore_ChooseClassifyViewController";
  static constexpr char kReuseIdentifier[] = "findStaffTableViewCell";
  using SelectBlock = std::function<void(const platform::Dictionary& brand)>;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  void setSelectBlock(SelectBlock block) { selectBlock_ = std::move(block); }
  platform::ui::SearchBar& searchBar() { return *searchBar_; }
  bool isSearching() const { return isSearching_; }
  // The page after the rows listed, or from "0" while searching.
  void requestBrands();
  void returnBack();

  void VeskStoreRequestFinished(VeskStoreRequest& request) override;
  void VeskStoreRequestFailed(VeskStoreRequest& request) override;
  void VeskStoreRequestTimeOut(VeskStoreRequest& request) override;

  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  void cancelButtonClicked(platform::ui::SearchBar& bar) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override { return 1; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  // Whether `request` is the page on its way; it is over then.
  bool concluded(const VeskRequest& request);
  void stopPage();

  SelectBlock selectBlock_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  bool isSearching_ = false;
  std::shared_ptr<VeskStoreRequest> page_;
};

}  // namespace business
