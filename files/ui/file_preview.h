// Previewing a message file on the platform's document preview.
//
// An opener remembers the record, opens a CustomQLPreviewController with
// itself as data source and hands out one FileRecord for it. FileRecord names
// the title and a readable location: a robot music or video answer's file in
// the robot folder as it is (robot files are kept plain); any other file in
// the received-files folder, read directly unless it is kept encrypted (the
// store on and the file an envelope). Then the preview is given a plain copy
// made through the store in the user's plain-copies folder (0700, files
// 0600), never in the
// shared temporary folder: the preview that asked for a copy removes it when
// it closes, and the folder is emptied at start-up and at logout
// (installFilePreviewHousekeeping), so decrypted bytes do not stay behind.
//
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/ui/document_preview.h"
#include "platform/timer.h"
#include "store/conv_record.h"

namespace files {

// Posted (no object) by a chat screen once it queued the last file picked
// on the file picker or the local files screen.
inline constexpr const char* kUploadFilesFinished = "UploadFilesFinished";

// ---- plain copies of files kept encrypted at rest ----
class PlainCopies {
 public:
  PlainCopies() = delete;

  // True when the store is on and the file holds an envelope.
  static bool isEncryptedAtRest(const std::string& path);
  // The size of the file's plain bytes (an envelope's from its last block);
  // 0 for a missing file.
  static std::int64_t plainSize(const std::string& path);
  // The path a receiver reads plain bytes from: the stored file itself, or
  // for a file encrypted at rest a plain copy that is removed at the next
  // "UploadFilesFinished" (or the folder's emptying). "" when no copy could
  // be made.
  static std::string handOver(const std::string& stored, std::string_view name);

  // "<user folder>/plainCopies", created 0700 (and made 0700 when it was
  // not); "" when it cannot be made.
  static std::string folder();
  // A plain copy of the at-rest file `source` under `name` (an outside name,
  // sanitised) in the folder. A copy a shown preview still holds is reused;
  // otherwise it is written afresh. None when the name is refused, the
  // source unreadable or the write failed.
  static std::optional<std::string> acquire(const std::string& source, std::string_view name);
  // Gives up one hold on a copy made by acquire; the last hold removes it.
  static void release(const std::string& copy);
  // Removes every copy of every user (the launch) or of the logged-in user.
  static void emptyAllUsers();
  static void emptyCurrentUser();
};

// Empties the plain copies at once (start-up) and after each logout of the
// user, and lets go of handed-over copies at each "UploadFilesFinished".
// Idempotent; the launch calls it.
void installFilePreviewHousekeeping();
// The logout step itself (the connection's logout listener runs it).
void filePreviewLogout();

// "file://" and the path, each segment percent-escaped.
std::string fileUrlOfPath(const std::string& path);

// ---- the preview item of a message record ----
class FileRecord {
 public:
  explicit FileRecord(std::shared_ptr<store::ConvRecord> record) : convRecord(std::move(record)) {}

  std::shared_ptr<store::ConvRecord> convRecord;

  // A robot file's answer name, else the record's file name.
  std::string previewItemTitle() const;
  // The item for the preview: a robot file as it lies in the robot folder,
  // else the received file as storedFilePreviewItem gives it.
  platform::media::PreviewItem previewItem(platform::media::PreviewController& preview) const;
};

// ---- the client's preview screen ----
class CustomQLPreviewController : public platform::media::PreviewController {
 public:
  static constexpr double kHideInterval = 0.01;

  ~CustomQLPreviewController() override;
  const char* className() const override { return "CustomQLPreviewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didMoveToParentViewController(platform::ui::ViewController* parent) override;

  // The preview's own share button goes; the toolbar shows only when it
  // has buttons other than one share button.
  void hideRightButton();
  void backButtonPressed();

  // The preview keeps `copy` until it closes (PlainCopies::release then).
  void holdCopy(const std::string& copy);
  const std::vector<std::string>& heldCopies() const { return copies_; }
  // Called once the preview is closed (popped or dismissed).
  std::function<void()> onClosed;

 private:
  void closed();
  void releaseCopies();
  std::shared_ptr<platform::Timer> hideTimer_;
  std::vector<std::string> copies_;
};

// The item a preview shows for a stored file: `title` and the file itself,
// or for a file encrypted at rest a plain copy under `copyName`, held by
// `preview` when it is a CustomQLPreviewController (released when it
// closes), else left to the folder's emptying. No location when the file
// cannot be named or no copy could be made.
platform::media::PreviewItem storedFilePreviewItem(platform::media::PreviewController& preview, std::string title,
                                                   const std::string& stored, std::string_view copyName);

// Pushes a CustomQLPreviewController fed by `source` at `index` on the
// opener's navigation stack (presents it when the opener has none). Openers
// send the record's read notice first. Answers the preview.
std::shared_ptr<CustomQLPreviewController> openFilePreview(
    platform::ui::ViewController& opener, std::weak_ptr<platform::media::PreviewControllerDataSource> source,
    int index = 0);

// A data source of one record, for openers that show only that record.
class OneFilePreviewSource : public platform::media::PreviewControllerDataSource {
 public:
  explicit OneFilePreviewSource(std::shared_ptr<store::ConvRecord> record) : record_(std::move(record)) {}
  int numberOfPreviewItems(platform::media::PreviewController&) override { return record_ ? 1 : 0; }
  platform::media::PreviewItem previewItemAtIndex(platform::media::PreviewController& controller, int) override {
    return FileRecord(record_).previewItem(controller);
  }

 private:
  std::shared_ptr<store::ConvRecord> record_;
};

}  // namespace files
