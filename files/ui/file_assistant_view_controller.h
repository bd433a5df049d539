// FileAssistantViewController: the file assistant. Lists the file messages
// of the local store newest first, in pages of 10, either all of them as one
// list (fileDisplayType 0) or one conversation's grouped under date labels
// that collapse (fileDisplayType 1, with convId). The user searches them by
// file and conversation name, opens, downloads and stops them, chooses rows
// in selection mode for a bulk download, forward or delete, and long-presses
// a row for its menu.
//
// Transfers belong to FileTransferService: the screen starts and stops them
// and observes their events by message id, so a download started here, on
// another screen or on an earlier instance of this one shows its state and
// progress, and one ending after the screen closed is completed (stored,
// encrypted) by the service all the same.
//
// Forwarding opens the forward-target picker by class name
// (kForwardPickerClassName) inside a navigation controller, handing it the
// records through OpenArgumentsReceiver: {"isComeFromFileAssistant": true,
// "forwardRecordsArray": array of ConvRecord objects}. Without a registered
// picker an alert says forwarding is not available.
//
// Main thread, except the search query (a serial queue per search).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_transfer_service.h"
#include "chat/forwarding_screen.h"
#include "platform/ui/alert.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conv_record.h"

namespace platform::ui {
class Button;
class LoadMoreFooter;
class LongPressGestureRecognizer;
class SearchBar;
}  // namespace platform::ui

namespace platform::media {
class PreviewControllerDataSource;
}

namespace files {

namespace ui = platform::ui;

// Posted (no object) by the forward-target picker after forwarding records
// that came from the file assistant.
inline constexpr const char* FILE_ASSISTANT_REFRESH = "FILE_ASSISTANT_REFRESH";
using message::kForwardPickerClassName;
inline constexpr const char* kForwardArgFromFileAssistant = "isComeFromFileAssistant";
inline constexpr const char* kForwardArgRecords = "forwardRecordsArray";

// One date group of conversation mode.
struct FilesOfTime {
  std::string curTime;
  std::vector<std::shared_ptr<store::ConvRecord>> filesArray;
  bool isExtend = true;
};

class FileAssistantViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::SearchBarDelegate,
                                    public ui::SearchDisplayDelegate,
                                    public ui::AlertViewDelegate,
                                    public ui::ActionSheetDelegate,
                                    public ui::OpenArgumentsReceiver {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;

  static constexpr const char* kClassName = "FileAssistantViewController";
  static constexpr std::int32_t kPageSize = 10;
  static constexpr double kRowHeight = 74;
  static constexpr double kSearchBarHeight = 44;
  static constexpr double kBottomBarHeight = 46;
  static constexpr double kHeaderHeight = 30;
  static constexpr double kLongPressSeconds = 0.5;
  static constexpr double kMenuDelay = 0.05;
  // Alert tags.
  static constexpr int kSingleDownloadAlertTag = 102;
  static constexpr int kBulkDownloadAlertTag = 103;
  static constexpr int kDeleteAlertTag = 104;
  static constexpr int kAlertMsgIdLabelTag = 101;
  // Bottom bar buttons.
  static constexpr int kBottomDownloadTag = 117;
  static constexpr int kBottomForwardTag = 118;
  static constexpr int kBottomDeleteTag = 119;

  FileAssistantViewController();
  ~FileAssistantViewController() override;
  const char* className() const override { return kClassName; }

  // Before the push: conversation mode is fileDisplayType 1 with a convId.
  void setConvId(std::string convId) { convId_ = std::move(convId); }
  const std::string& convId() const { return convId_; }
  void setFileDisplayType(int type) { fileDisplayType_ = type; }
  int fileDisplayType() const { return fileDisplayType_; }
  // "convId" (conversation mode unless "fileDisplayType" says 0) and
  // "fileDisplayType" (0 or 1).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The date label of a record's time (seconds); TimeUtil::getMonthOfTime
  // unless replaced.
  void setMonthLabel(std::function<std::string(std::int64_t)> label) { monthLabel_ = std::move(label); }

  // ---- state, for the shell and tests ----
  const std::vector<RecordPtr>& itemArray() const { return itemArray_; }
  const std::vector<FilesOfTime>& itemArrayGroupByTime() const { return groups_; }
  const std::vector<RecordPtr>& searchResults() const { return searchResults_; }
  const std::vector<RecordPtr>& chooseResults() const { return chooseResults_; }
  bool isEditing() const { return editing_; }
  bool isSearching() const { return searching_; }
  // A page load is pending: the footer's.
  bool isLoading() const;
  std::int32_t totalCount() const { return totalCount_; }
  ui::TableView& mainTable() const { return *table_; }
  ui::LoadMoreFooter& footer() const { return *footer_; }
  ui::SearchDisplayController& searchDisplay() const { return *searchDisplay_; }
  ui::View& bottomBar() const { return *bottomBar_; }

  // ---- operations ----
  // One page: recount, fetch the next records, group them (conversation
  // mode), prepare every loaded record, reload.
  void getFileConvRecords();
  // The record of a row of `table` (the main table or the results table).
  RecordPtr getConvRecordByIndexPath(ui::TableView& table, ui::IndexPath indexPath);
  // The row of a message id in the current list (results while searching).
  std::optional<ui::IndexPath> getIndexPathByMsgId(std::int32_t msgId);
  // Selection mode on / off.
  void addButtonPressed();
  // Chooses or unchooses the row's record (selection mode).
  void clickOnSelectButton(ui::TableView& table, ui::IndexPath indexPath);
  // The row's download button, by the record's download state.
  void clickOnDownLoadButton(ui::TableView& table, ui::IndexPath indexPath);
  // The bottom bar (117 download, 118 forward, 119 delete).
  void clickOnBottomNavibarBtn(int tag);
  // Toggles a date group.
  void extendOrShrink(std::size_t section);
  // Starts the download of the listed record with that id.
  void downloadResumeFile(std::int32_t msgId);
  // The long press on a row: the record becomes the menu target and the
  // menu shows kMenuDelay later.
  void showMenuForRow(ui::TableView& table, ui::IndexPath indexPath);
  // The menu's items, offered for the current target ("delete", "forward",
  // "download" keys).
  std::vector<std::string> menuItems() const;
  void deleteFileAction();
  void forwardFileAction();
  void downloadFileAction();
  // FILE_ASSISTANT_REFRESH: leaves selection and search, empties the list.
  void refreshFileList();

  // ---- view controller ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // ---- tables ----
  std::size_t numberOfSections(ui::TableView& table) override;
  std::size_t numberOfRows(ui::TableView& table, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  bool canEditRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(ui::TableView& table, std::size_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::size_t section) override;
  void willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // ---- search ----
  void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
  void textDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(ui::SearchBar& bar) override;
  void searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) override;
  void searchDisplayControllerDidEndSearch(ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(ui::SearchDisplayController& controller, ui::TableView& table) override;

  // ---- alerts and the menu ----
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void didDismissWithButtonIndex(ui::ActionSheet& sheet, int index) override;

 private:
  bool isResultsTable(const ui::TableView& table) const;
  bool groupedMainTable() const { return fileDisplayType_ == 1; }
  // setPropertyOfConvRecord and the running transfers of the service.
  static void prepare(store::ConvRecord& record);
  void addToGroups(const RecordPtr& record);
  void reloadMainTable();
  void updateFooterTitle();
  void configureRow(const RecordPtr& record);
  void configureCellOf(ui::TableViewCell& cell, const store::ConvRecord& record, bool editState);
  void setRightButtonTitle();
  void setEditing(bool editing);
  void layoutViews();
  // Records of every list holding that message id.
  std::vector<RecordPtr> recordsWithMsgId(std::int32_t msgId) const;
  void transferEvent(const TransferEvent& event);
  void deleteRecord(const RecordPtr& record);
  void recount();
  void bulkDownload();
  void openForwardPage(std::vector<RecordPtr> records);
  void openFile(const RecordPtr& record);
  // The single download confirmation: the row button's wording or the
  // menu's.
  void askSingleDownload(const RecordPtr& record, bool fromMenu);
  void searchOrg();
  void clearMenuTarget();
  std::shared_ptr<ui::TableViewCell> makeCell(const std::string& reuseIdentifier);
  void rowButtonTapped(ui::View& button, bool selectButton);

  int fileDisplayType_ = 0;
  std::string convId_;
  std::vector<RecordPtr> itemArray_;
  std::vector<FilesOfTime> groups_;
  std::vector<RecordPtr> searchResults_;
  std::string searchStr_;
  std::vector<RecordPtr> chooseResults_;
  bool editing_ = false;
  bool searching_ = false;
  std::int32_t totalCount_ = 0;
  // The menu target.
  std::string editMsgId_;
  RecordPtr editRecord_;
  std::optional<ui::IndexPath> editRow_;
  ui::TableView* editTable_ = nullptr;
  RecordPtr forwardRecord_;
  std::function<std::string(std::int64_t)> monthLabel_;
  std::uint64_t searchNumber_ = 0;

  std::shared_ptr<ui::SearchBar> searchBar_;
  std::shared_ptr<ui::SearchDisplayController> searchDisplay_;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::LoadMoreFooter> footer_;
  std::shared_ptr<ui::Button> cover_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ui::View> bottomLine_;
  std::vector<std::shared_ptr<ui::Button>> bottomButtons_;
  std::shared_ptr<ui::ActionSheet> menu_;
  std::shared_ptr<platform::media::PreviewControllerDataSource> previewSource_;
  FileTransferService::ObserverId transferObserver_ = 0;
  ui::Size laidOutSize_;
};

}  // namespace files
