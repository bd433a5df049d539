// LocaLFilesViewController: picks files that already lie in the logged-in
// user's received-files folder and hands them to the chat screen that opened
// it (the chat history's function panel), which sends them one per second
// and posts "UploadFilesFinished" after the last; the screen then goes.
//
// Only stored names holding "_" are listed (a file name with its server
// token), newest creation date first. Everything is read through the
// encrypted file store: sizes are those of the plain bytes, a preview shows a
// plain copy, and a handed-over file whose at-rest form is encrypted is
// handed over as a plain copy in the user's plain-copies folder, removed
// when "UploadFilesFinished" arrives (or at logout and start-up). A file
// larger than the server's send limit ("file_send_max_size") cannot be
// selected; on a cellular network more than 1 MiB selected asks first.
//
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/ui/file_preview.h"
#include "platform/media/ui/document_preview.h"
#include "platform/ui/alert.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace platform::ui {
class Button;
}

namespace files {

class LocaLFilesViewController;

class LocaLFilesViewControllerDelegate {
 public:
  virtual ~LocaLFilesViewControllerDelegate() = default;
  // The selected files in list order: {"fileName", "fileFullPath" (plain),
  // "isSelected", "fileSize", "fileCreateDate"}.
  virtual void locaLFilesViewControllerClickOnBackBtn(LocaLFilesViewController& screen,
                                                      const std::vector<platform::Dictionary>& files) = 0;
};

// The preview item of one listed file.
struct LocalFileObject {
  std::string fileName;      // the name without "_" and the token
  std::string fileFullPath;  // the stored file
  std::string fileCreateDate;
  std::int64_t fileSize = 0;
  bool isFileSelect = false;
  std::string previewItemTitle() const { return fileName; }
};

class LocalFileListCell : public platform::ui::TableViewCell {
 public:
  explicit LocalFileListCell(std::string reuseIdentifier);
  const char* className() const override { return "LocalFileListCell"; }

  std::shared_ptr<platform::ui::ImageView> fileIconView;
  std::shared_ptr<platform::ui::Label> fileNameLabel;
  std::shared_ptr<platform::ui::Label> fileSizeLabel;
  std::shared_ptr<platform::ui::Label> fileCreateDateLabel;
  std::shared_ptr<platform::ui::ImageView> isSelectBtnView;
  std::shared_ptr<platform::ui::Button> isSelectBtn;
};

class LocaLFilesViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::AlertViewDelegate,
                                 public platform::media::PreviewControllerDataSource {
 public:
  static constexpr const char* kClassName = "LocaLFilesViewController";
  static constexpr double kMiB = 1048576;
  static constexpr int kCellularAlertTag = 2;
  static constexpr double kRowHeight = 44;
  static constexpr double kBarHeight = 42;

  // One listed file.
  struct Entry {
    std::string fileName;  // as stored
    std::string fileFullPath;
    bool isSelected = false;
    std::int64_t fileSize = 0;  // of the plain bytes
    std::string fileCreateDate;  // "yyyy-MM-dd HH:mm:ss"
    platform::Dictionary toDictionary() const;
  };

  LocaLFilesViewController();
  ~LocaLFilesViewController() override;
  const char* className() const override { return kClassName; }

  void setLocaLFilesDelegate(std::weak_ptr<LocaLFilesViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // ---- state (tests and the shell read it) ----
  const std::vector<Entry>& dirArray() const { return dirArray_; }
  const std::vector<Entry>& delectedArr() const { return delectedArr_; }
  std::int64_t allFileSize() const { return allFileSize_; }
  platform::ui::Button& sendButton() const { return *sendBtn_; }
  platform::ui::Label& totalLabel() const { return *totalLabel_; }
  platform::ui::TableView& tableView() const { return *table_; }

  // ---- actions ----
  // The select button of that row (refused with the limit alert when the
  // file is above the server's limit).
  void selectAction(std::size_t row);
  void reFreshSelectState();
  void clickOnSendBtn();
  void backButtonPressed();
  void uploadFilesFinished();

  // TableViewDataSource / TableViewDelegate
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // AlertViewDelegate
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  // PreviewControllerDataSource
  int numberOfPreviewItems(platform::media::PreviewController& controller) override;
  platform::media::PreviewItem previewItemAtIndex(platform::media::PreviewController& controller,
                                                  int index) override;

 private:
  void loadFiles();
  void layoutViews();
  void handOver();
  void setSelectImages(platform::ui::Button& button, bool selected);

  std::weak_ptr<LocaLFilesViewControllerDelegate> delegate_;
  std::vector<Entry> dirArray_;
  std::vector<Entry> delectedArr_;
  std::int64_t allFileSize_ = 0;
  platform::ui::Size laidOutSize_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::View> bar_;
  std::shared_ptr<platform::ui::Label> totalLabel_;
  std::shared_ptr<platform::ui::Button> sendBtn_;
  std::shared_ptr<platform::ui::AlertView> alert_;
};

}  // namespace files
