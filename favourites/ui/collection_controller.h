// CollectionController: "my favourites". A table of the user's favourites,
// newest first, in pages of 20 read from CollectionDAO on the main thread
// (pull-down refresh back to page 1, pull-up for the next page), with a
// search bar and a type filter whose queries run on an operation queue, a
// detail screen per item, swipe-to-delete and an editing mode that selects
// rows to delete or forward.
//
// Deletes go only to the server (CollectionDAO::deleteCollection, at most 100
// ids per request); the rows leave the screen at once. When the server
// refuses the delete, or it cannot be sent, the rows come back in their
// places and a failure tip shows. The selection empties when the server
// confirms ("CollectDeletedSuccessfully").
//
// The screen is CollectionConn's delegate while it exists: a pushed add
// reloads page 1, a pushed delete batch drops its rows.
//
// Forwarding opens the forward-target picker by name
// ("ForwardingRecentViewController") in a navigation controller with origin
// 102 and the records; the picker calls showTransferTips when sent.
//
// Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "favourites/collection_conn.h"
#include "favourites/ui/collection_cells.h"
#include "chat/forwarding_screen.h"
#include "platform/ui/alert.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class OperationQueue;
}

namespace platform::ui {
class Button;
class LoadMoreFooter;
class SearchBar;
}  // namespace platform::ui

namespace foundation {
class ZRRefreshHeader;
}

namespace favourites {

// What the detail screen tells the list that opened it.
class deleteDelegate {
 public:
  virtual ~deleteDelegate() = default;
  virtual void deleteCollection(const CollectionModelPtr& model) = 0;
};

// The forward-target picker's origin code for favourites.
inline constexpr int kForwardFromFavourites = 102;

class CollectionController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::SearchBarDelegate,
                             public ui::SearchDisplayDelegate,
                             public ui::AlertViewDelegate,
                             public deleteDelegate,
                             public CollectionConnDelegate,
                             public message::ForwardingDelegate {
 public:
  static constexpr const char* kClassName = "CollectionController";
  static constexpr double kSearchBarHeight = 44;
  static constexpr double kEditingBarHeight = 50;
  static constexpr double kFilterButtonHeight = 35;
  static constexpr int kFirstFilterTag = 200;
  static constexpr int kDeleteAlertTag = 1;
  // The display types of the five filter buttons (tags 200-204).
  static constexpr std::int32_t kFilterTypes[5] = {kRealText, kRealPicture, kRealVoice, kRealFile, kRealImageText};

  CollectionController();
  ~CollectionController() override;
  const char* className() const override { return kClassName; }

  // ---- state, for the shell and tests ----
  const std::vector<CollectionModelPtr>& myCollectionData() const { return myCollectionData_; }
  const std::vector<CollectionModelPtr>& searchResultArray() const { return searchResultArray_; }
  const std::vector<CollectionModelPtr>& editingArray() const { return editingArray_; }
  const std::set<std::string>& editingKeys() const { return editingKeys_; }
  bool isEditing() const { return isEditing_; }
  bool isSearching() const { return isSearching_; }
  ui::TableView& collectionTableView() const { return *table_; }
  ui::LoadMoreFooter& footer() const { return *footer_; }
  foundation::ZRRefreshHeader& refreshHeader() const { return *header_; }
  ui::SearchDisplayController& displayController() const { return *display_; }
  ui::SearchBar& searchBar() const { return *searchBar_; }
  ui::Button* typeButton() const { return typeButton_.get(); }
  ui::View& grayBackGround() const { return *grayBackGround_; }
  ui::Button& filterButton(int index) const { return *filterButtons_.at(static_cast<std::size_t>(index)); }
  ui::Button* selectAllBtn() const { return selectAllBtn_.get(); }
  ui::View* editingFooterView() const { return editingFooterView_.get(); }
  // The filter and search queries still running.
  bool isQuerying() const;

  // ---- operations ----
  void loadData();
  void updateData();
  void editing();
  void cancelEditing();
  void selectAllOrNotSelectAll();
  void removeTheSelectedItems();
  void forwardToSomebody();
  // The filter button with that tag (200-204).
  void chooseType(int tag);
  void showChooseTypeBtn();
  void tapBackGround();
  // The notification "CollectDeletedSuccessfully".
  void DeleteSuccess();

  // message::ForwardingDelegate
  void showTransferTips() override;
  // deleteDelegate
  void deleteCollection(const CollectionModelPtr& model) override;
  // CollectionConnDelegate
  void deleteCollectionByArray(const std::vector<std::string>& ids) override;
  void addCollection() override;
  void longMessageTextArrived(const std::string& key) override;
  void modifyRefused(int operation, const std::vector<std::string>& ids, std::uint32_t result) override;

  // ---- view controller ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- tables ----
  std::size_t numberOfRows(ui::TableView& table, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  bool canEditRow(ui::TableView& table, ui::IndexPath indexPath) override;
  std::string titleForDeleteConfirmationButton(ui::TableView& table, ui::IndexPath indexPath) override;
  void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;

  // ---- search ----
  bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
  void textDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(ui::SearchBar& bar) override;
  void searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) override;
  void searchDisplayControllerDidEndSearch(ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(ui::SearchDisplayController& controller, ui::TableView& table) override;

  // ---- alerts ----
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

 private:
  bool isResultsTable(const ui::TableView& table) const;
  std::vector<CollectionModelPtr>& listOf(const ui::TableView& table);
  static std::vector<CollectionModelPtr> wrap(std::vector<MyCollectionModel> models);
  void reloadMainTable();
  // Sends the delete of `models` and remembers where they were, so a refusal
  // can put them back (`resultRow`: the row one model held in the results).
  void requestDelete(const std::vector<CollectionModelPtr>& models,
                     std::optional<std::size_t> resultRow = std::nullopt);
  void restore(const std::vector<std::string>& ids);
  void removeFromList(std::vector<CollectionModelPtr>& list, const std::string& originId);
  void setRightButtonTitle();
  void showSelectAllButton(bool show);
  void runQuery(std::function<std::vector<MyCollectionModel>()> query);
  void setTypeButtonSelected(bool selected);
  static std::string selectionKey(ui::IndexPath indexPath);

  std::vector<CollectionModelPtr> myCollectionData_;
  bool loadedFirstPage_ = false;
  std::vector<CollectionModelPtr> searchResultArray_;
  std::vector<CollectionModelPtr> editingArray_;
  std::set<std::string> editingKeys_;  // "%d-%d" of the selected rows
  // Removed from the screen, awaiting the server's answer.
  struct PendingDelete {
    CollectionModelPtr model;
    // Its row in the results of query `query`, when it left them.
    std::optional<std::size_t> resultRow;
    std::uint64_t query = 0;
  };
  std::map<std::string, PendingDelete> pendingDeletes_;
  std::optional<ui::IndexPath> preIndexPath_;
  int preTypeTag_ = 0;  // the filter button chosen last (0: none)
  bool isEditing_ = false;
  bool isSearching_ = false;
  std::uint64_t queryNumber_ = 0;
  int runningQueries_ = 0;
  bool settingText_ = false;  // the screen itself sets the search text

  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::SearchBar> searchBar_;
  std::shared_ptr<ui::SearchDisplayController> display_;
  std::shared_ptr<foundation::ZRRefreshHeader> header_;
  std::shared_ptr<ui::LoadMoreFooter> footer_;
  std::shared_ptr<ui::Button> typeButton_;
  std::shared_ptr<ui::View> grayBackGround_;
  std::vector<std::shared_ptr<ui::Button>> filterButtons_;
  std::shared_ptr<ui::View> editingFooterView_;
  std::shared_ptr<ui::Button> selectAllBtn_;
  std::shared_ptr<ui::AlertView> alert_;
  std::shared_ptr<ui::AlertView> failTip_;
  std::shared_ptr<platform::OperationQueue> queue_;
};

}  // namespace favourites
