// SorbiHistoryViewController: the child-travel photo module's entry screen
// and its upload engine. Section 0 lists the events not done (waiting,
// uploading, failed), oldest first; section 1 the done events, newest first,
// five at a time as the table is scrolled to its bottom. "上传" opens a new
// form; a failed row's title opens it in edit mode; a row's thumbnails open
// the preview; rows but the uploading one are deleted by a swipe.
//
// The engine uploads the photos of the one event in state 2 through a
// request queue with one request in flight, asks the service to verify the
// event once every photo is in, and on "000" promotes the oldest waiting
// event and starts again. Each failure (a token, an upload, the
// verification) marks the event failed once and ends the pass; waiting
// events wait until some event verifies. The queue cancels what is left of a
// pass after a failed request and after a token failure, so a later pass
// never finds it holding requests. Passes run whenever the screen is about
// to show (half a second later) and after each verified event; the screen is
// made once by the "me" tab and lives on, so a pass goes on behind other
// screens.
//
// Photos are known to the service by their own index, read from their file
// names, so a re-run after a partial success names them as the first run
// did.
//
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/sorbi/sorbi_records.h"
#include "platform/http.h"
#include "platform/http_queue.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class AnimatedImageView;
class AlertView;
class Label;
}  // namespace platform::ui

namespace files {

struct SorbiVerifyAnswer;

class SorbiHistoryViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "SorbiHistoryViewController";
  static constexpr double kRowHeight = 160;
  static constexpr std::int32_t kPageSize = 5;
  // Tags of a row's parts.
  static constexpr int kCardTag = 101;
  static constexpr int kStateIconTag = 102;
  static constexpr int kSummaryTag = 103;
  static constexpr int kStatusTag = 104;
  static constexpr int kThumbnailTag = 110;  // + index 0..4
  static constexpr int kPhotoButtonTag = 120;
  static constexpr int kEditButtonTag = 121;
  static constexpr double kPassDelay = 0.5;

  SorbiHistoryViewController();
  ~SorbiHistoryViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- state (tests and the shell read it) ----
  const std::vector<sorbiUploadEventObject>& readyArray() const { return readyArray_; }
  const std::vector<sorbiUploadEventObject>& dataArray() const { return dataArray_; }
  platform::ui::TableView& sorbiUploadTable() const { return *sorbiUploadTable_; }
  platform::ui::Label& tipLabel() const { return *tipLabel_; }
  platform::ui::Label& NoPhotoTipLabel() const { return *NoPhotoTipLabel_; }
  platform::ui::AnimatedImageView& webView() const { return *webView_; }
  // Whether the dots show (an event is uploading and its pass is alive).
  bool dotsShown() const;
  // The queue (null before the first pass that queued something).
  platform::HttpRequestQueue* networkQueueForImage() const { return networkQueueForImage_.get(); }
  const std::optional<sorbiUploadEventObject>& sorbiObjectForUploading() const { return sorbiObjectForUploading_; }

  // ---- actions ----
  void backButtonPressed();
  void uploadButtonPressed();
  void see_pic_buttonAction(const std::string& uploadId);
  void modifyAction(const std::string& uploadId);
  // Deletes the row (refused for the uploading event).
  void deleteRow(platform::ui::IndexPath indexPath);
  // The next page of done events; removes the footer when all are shown.
  void getHistoryRecord();

  // ---- the engine ----
  void getToken();
  void check_is_sucess();
  void singleuploadFinished(const platform::HttpResponse& response);
  void singleuploadFail(const platform::HttpResponse& response);
  void uploadFinish();
  void checkComplete(const SorbiVerifyAnswer& answer);

  // ---- table ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  std::string titleForDeleteConfirmationButton(platform::ui::TableView& table,
                                               platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  const sorbiUploadEventObject* eventAt(platform::ui::IndexPath indexPath) const;
  void getSorbiUploadNewest();
  void refreshLists();
  void updateEmptyLabel();
  void showDots(bool shown);
  // Ends the pass of `uploadId` as failed, once: hides the dots, marks the
  // event failed and reloads the pending list.
  void failPass(const std::string& uploadId);
  void reloadPending();
  platform::HttpRequestQueue& queue();

  std::vector<sorbiUploadEventObject> readyArray_;
  std::vector<sorbiUploadEventObject> dataArray_;
  std::shared_ptr<platform::ui::TableView> sorbiUploadTable_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::shared_ptr<platform::ui::Label> NoPhotoTipLabel_;
  std::shared_ptr<platform::ui::AnimatedImageView> webView_;
  std::unique_ptr<platform::HttpRequestQueue> networkQueueForImage_;
  std::optional<sorbiUploadEventObject> sorbiObjectForUploading_;
  std::shared_ptr<platform::HttpTask> verification_;
  std::shared_ptr<platform::ui::AlertView> alert_;
  std::int32_t limit_ = kPageSize;
  std::int32_t offset_ = 0;
  std::int32_t totalCount_ = 0;
  std::int32_t loadCount_ = 0;
};

}  // namespace files
