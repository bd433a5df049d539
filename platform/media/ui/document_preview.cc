/*
 * Shows a text summary of one file on a preview screen and simulates an "open in" menu, keeping a
 * process-wide record of both. The screen funnels appearance, reload and index changes into
 * load(), which asks the data source, fills the label and adds a record. Both parts judge files
 * with readableFile(), and callers get copies of the records.
 */
#include "platform/media/ui/document_preview.h"

#include <unistd.h>

#include <mutex>

#include "platform/files.h"
#include "platform/media/ui/movie_player.h"
#include "platform/ui/bar_item.h"

namespace platform::media {
namespace {

// Guards both lists below, which controllers share through static methods.
std::mutex gRecordsMu;
std::vector<PreviewRecord> gRecords;
std::vector<OpenInRecord> gOpenIn;

// Failing attributes count as unreadable. The answer holds only for the moment of the call, since
// the file can change afterwards.
bool readableFile(const std::string& path) {
  if (path.empty() || isFolder(path)) return false;
  auto attrs = itemAttributes(path);
  return attrs.ok() && attrs.value().type != FileAttributes::Type::Other && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

bool PreviewController::canPreviewItem(const PreviewItem& item) { return readableFile(filePathOfURL(item.url)); }

void PreviewController::setCurrentPreviewItemIndex(int index) {
  index_ = index;
  // load() writes to body_, which exists only after viewDidLoad(). Before that the index is just
  // stored, and viewWillAppear() picks it up.
  if (isViewLoaded()) load();
}

void PreviewController::reloadData() {
  if (isViewLoaded()) load();
}

void PreviewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::whiteColor());
  body_ = std::make_shared<ui::Label>(ui::insetBy(view()->bounds(), 20, 80));
  body_->setNumberOfLines(0);
  body_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(body_);
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action, nullptr));
}

// Runs on each appearance, so returning to the screen asks the source again and adds another
// record.
void PreviewController::viewWillAppear(bool /*animated*/) { load(); }

void PreviewController::load() {
  auto source = dataSource_.lock();
  const int count = source ? source->numberOfPreviewItems(*this) : 0;
  // A data source that is gone counts as having no items: the text is cleared and nothing is
  // recorded.
  if (count <= 0) {
    current_ = PreviewRecord{};
    body_->setText("");
    return;
  }
  // Valid indexes are 0 to count - 1. With three items, index 3 falls back to 0, and
  // currentPreviewItemIndex() then reports 0 as well.
  if (index_ < 0 || index_ >= count) index_ = 0;
  const PreviewItem item = source->previewItemAtIndex(*this, index_);
  current_ = PreviewRecord{item.title, filePathOfURL(item.url), canPreviewItem(item)};
  setTitle(item.title);
  if (current_.shown) {
    // The attributes are read again for the size; if that fails now, the text says 0 bytes.
    auto attrs = itemAttributes(current_.path);
    body_->setText(item.title + "\n" + std::to_string(attrs.ok() ? attrs.value().size : 0) + " bytes");
  } else {
    body_->setText("No preview");
  }
  // Locked only after the data source calls are done, so a data source may itself call records()
  // without a deadlock. Refused items are recorded too, with shown false.
  std::lock_guard<std::mutex> lock(gRecordsMu);
  gRecords.push_back(current_);
}

std::vector<PreviewRecord> PreviewController::records() {
  std::lock_guard<std::mutex> lock(gRecordsMu);
  return gRecords;
}

void PreviewController::resetForTesting() {
  std::lock_guard<std::mutex> lock(gRecordsMu);
  gRecords.clear();
}

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    std::string url) {
  auto controller = std::make_shared<DocumentInteractionController>();
  controller->url_ = std::move(url);
  return controller;
}

bool DocumentInteractionController::presentOpenInMenuFromRect(const ui::Rect& rect, ui::View& /*inView*/,
                                                              bool /*animated*/) {
  OpenInRecord record{filePathOfURL(url_), uti_, rect, false};
  // Refused offers are recorded as well, with offered false.
  record.offered = readableFile(record.path);
  std::lock_guard<std::mutex> lock(gRecordsMu);
  gOpenIn.push_back(record);
  return record.offered;
}

std::vector<OpenInRecord> DocumentInteractionController::openInRecords() {
  std::lock_guard<std::mutex> lock(gRecordsMu);
  return gOpenIn;
}

void DocumentInteractionController::resetForTesting() {
  std::lock_guard<std::mutex> lock(gRecordsMu);
  gOpenIn.clear();
}

}  // namespace platform::media
