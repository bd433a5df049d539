// FileListViewController: the file picker. Lists the file messages of every
// conversation, ten at a time, newest first, with a search over file names
// and conversation titles, and hands the picked records to the screen that
// opened it: the chat screen sends them into its conversation and posts
// "UploadFilesFinished" when all are queued (the picker then goes); the agent
// web screen takes one record ("agentListCtrl" mode: one pick at most, the
// icon does nothing, no mobile-data question) and builds its page call
// itself. The picker only hands over the records.
//
// A row's icon downloads, stops or previews its file. Transfers belong to the
// files layer's transfer service: the picker starts and stops them there and
// follows its events; leaving the screen leaves them running. Rows show
// their state through FileAssistantUtil's picker variant.
//
// Main thread (the store search runs on its own serial queue).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/file_transfer_service.h"
#include "platform/media/ui/document_preview.h"
#include "platform/queue.h"
#include "platform/ui/alert.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conv_record.h"

namespace platform::ui {
class Button;
class Label;
class LoadMoreFooter;
class SearchBar;
}  // namespace platform::ui

namespace files {

class FileListViewController;

class FileListViewControllerDelegate {
 public:
  virtual ~FileListViewControllerDelegate() = default;
  virtual void fileListViewControllerClickOnBackBtn(FileListViewController& screen,
                                                    const std::vector<std::shared_ptr<store::ConvRecord>>& files) = 0;
};

// The picker's row: FileAssistantListCell's views (by the same tags) in a
// background view, plus the state icon (tag 120) and an icon button (tag
// 116) over the icon carrying the row in its hidden label (tag 119).
class ChooseFileListCell : public platform::ui::TableViewCell {
 public:
  explicit ChooseFileListCell(std::string reuseIdentifier);
  const char* className() const override { return "ChooseFileListCell"; }

  // Icon, name, size, time and select picture (FileAssistantListCell's).
  static void configureCell(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  // The frames of the mode; the select button shows only in picking mode.
  static void configureCell(platform::ui::TableViewCell& cell, bool editState);
  void layoutSubviews() override;
};

class FileListViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::SearchBarDelegate,
                               public platform::ui::SearchDisplayDelegate,
                               public platform::ui::AlertViewDelegate,
                               public platform::media::PreviewControllerDataSource,
                               public platform::ui::OpenArgumentsReceiver {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  static constexpr const char* kClassName = "FileListViewController";
  static constexpr const char* kAgentMode = "agentListCtrl";
  static constexpr int kPageSize = 10;
  static constexpr double kRowHeight = 74;
  static constexpr double kBarHeight = 44;
  static constexpr int kSendAlertTag = 1;
  static constexpr int kDownloadAlertTag = 2;
  static constexpr int kSearchTipAlertTag = 3;

  FileListViewController();
  ~FileListViewController() override;
  const char* className() const override { return kClassName; }

  std::string fromCtrl;  // kAgentMode for the agent web screen
  void setLocaLFilesDelegate(std::weak_ptr<FileListViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  bool isAgentMode() const { return fromCtrl == kAgentMode; }
  // Opened by name: "fromCtrl" is the one argument.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // ---- state ----
  const std::vector<RecordPtr>& itemArray() const { return itemArray_; }
  const std::vector<RecordPtr>& searchResults() const { return searchResults_; }
  const std::vector<RecordPtr>& chooseResults() const { return chooseResults_; }
  const std::string& searchStr() const { return searchStr_; }
  int totalCount() const { return totalCount_; }
  std::int64_t allFileSize() const { return allFileSize_; }
  platform::ui::Button& sendButton() const { return *sendBtn_; }
  platform::ui::Label& selectLabel() const { return *selectLabel_; }
  platform::ui::TableView& tableView() const { return *table_; }
  platform::ui::SearchDisplayController& searchDisplay() const { return *search_; }

  // ---- actions ----
  // Loads the next page (or nothing when all are loaded).
  void getFileConvRecords();
  // The select button (and a tap) of a row of the shown list.
  void clickOnSelectButton(std::size_t row);
  void clickOnSendBtn();
  // The icon button of a row of the shown list.
  void clickOnIconButton(std::size_t row);
  void downloadResumeFile(const RecordPtr& record);
  void searchOrg();
  void uploadFilesFinished();
  void backButtonPressed();

  // TableViewDataSource / TableViewDelegate
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  // SearchBarDelegate / SearchDisplayDelegate
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchDisplayControllerDidEndSearch(platform::ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                      platform::ui::TableView& table) override;
  void didHideSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                     platform::ui::TableView& table) override;
  // AlertViewDelegate
  void didDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;
  // PreviewControllerDataSource
  int numberOfPreviewItems(platform::media::PreviewController& controller) override;
  platform::media::PreviewItem previewItemAtIndex(platform::media::PreviewController& controller,
                                                  int index) override;

 private:
  bool searching() const { return !searchResults_.empty(); }
  std::vector<RecordPtr>& shownList() { return searching() ? searchResults_ : itemArray_; }
  RecordPtr recordAt(std::size_t row);
  void prepare(RecordPtr& record);
  void refreshBottomBar();
  void handOver();
  void showSending();
  void transferEvent(const TransferEvent& event);
  void fileExpired(const RecordPtr& record);
  void reloadTables();
  void updateFooter();
  void layoutViews();

  std::weak_ptr<FileListViewControllerDelegate> delegate_;
  std::vector<RecordPtr> itemArray_;
  std::vector<RecordPtr> searchResults_;
  std::vector<RecordPtr> chooseResults_;
  std::string searchStr_;
  int totalCount_ = 0;
  int loadCount_ = 0;
  int previewFileIndex_ = -1;
  std::int64_t allFileSize_ = 0;
  std::int32_t pendingDownloadId_ = 0;
  platform::ui::Size laidOutSize_;
  bool resultsShortened_ = false;

  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SearchDisplayController> search_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::LoadMoreFooter> footer_;
  std::shared_ptr<platform::ui::View> bar_;
  std::shared_ptr<platform::ui::View> barLine_;
  std::shared_ptr<platform::ui::Label> selectLabel_;
  std::shared_ptr<platform::ui::Button> sendBtn_;
  std::shared_ptr<platform::ui::AlertView> alert_;
  std::shared_ptr<platform::DispatchQueue> searchQueue_;
  FileTransferService::ObserverId observer_ = 0;
};

}  // namespace files
