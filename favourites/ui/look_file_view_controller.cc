/*
 * Shows one local file in a web view, or a label with its title and size when there is no path or
 * the load fails. Loading sets the title and share button, turns the record into a path, swaps an
 * encrypted file for a plain copy and requests url_. The delegate callbacks settle the rest:
 * requests other than url_ are refused, a finished load reveals the view, a failed one replaces
 * it. The record must be set before the screen loads.
 */
#include "favourites/ui/look_file_view_controller.h"

#include "favourites/collection_dao.h"
#include "foundation/display_formats.h"
#include "foundation/log_util.h"
#include "platform/format.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/value.h"

namespace favourites {

void DocumentInteractionController::presentOptionsMenuFromRect(const ui::Rect& /*rect*/, ui::View& /*view*/,
                                                               bool /*animated*/) {
  // The system's "open in" menu; the stand-in records that it was offered.
  showing_ = true;
  foundation::LogUtil::debug("DocumentInteractionController::presentOptionsMenuFromRect " + url_);
}

LookFileViewController::~LookFileViewController() {
  if (webView_) webView_->setDelegate({});
  interaction_.reset();
  // copy_ is filled just when loadFileWebView acquired a copy, so a file stored plain is not
  // released here.
  if (!copy_.empty()) files::PlainCopies::release(copy_);
}

void LookFileViewController::viewDidLoad() {
  setNavTitle();
  loadFileWebView();
}

void LookFileViewController::setNavTitle() {
  if (fileRecord_) setTitle(fileRecord_->previewItemTitle());
  // The button belongs to this screen's own navigation item; a strong capture would make a cycle
  // and keep the screen alive.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  navigationItem().setRightBarButtonItem(
      ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action, [weak](ui::BarButtonItem&) {
        if (auto s = std::dynamic_pointer_cast<LookFileViewController>(weak.lock())) s->shareAction();
      }));
}

void LookFileViewController::loadFileWebView() {
  auto& root = *view();
  webView_ = std::make_shared<ui::WebView>(root.bounds());
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  webView_->setAutoresizesSubviews(true);
  webView_->setScalesPageToFit(true);
  webView_->setTag(kWebViewTag);
  webView_->setAutoresizingMask(ui::kFlexibleHeight);
  webView_->setHidden(true);
  // A document is shown, never run.
  webView_->setScriptsEnabled(false);
  root.addSubview(webView_);

  std::string path;
  if (fileRecord_ && fileRecord_->convRecord) {
    const auto& r = *fileRecord_->convRecord;
    path = CollectionUtil::getTheFilePath(r.msg_body, r.file_name);
  }
  // A non-empty path implies a record with a convRecord, hence the unchecked access below. If no
  // copy can be made the path is emptied, which leads to the fallback.
  if (!path.empty() && files::PlainCopies::isEncryptedAtRest(path)) {
    auto copy = files::PlainCopies::acquire(path, fileRecord_->convRecord->file_name);
    path = copy ? *copy : std::string();
    if (copy) copy_ = *copy;
  }
  if (path.empty()) {
    showFallback();
    return;
  }
  // url_ must be set before the request starts: shouldStartRequest compares against it and refuses
  // everything while it is empty.
  url_ = files::fileUrlOfPath(path);
  webView_->loadRequest(url_);
}

bool LookFileViewController::shouldStartRequest(ui::WebView& /*view*/, const ui::WebRequest& request,
                                                ui::WebNavigationType /*type*/) {
  // Its own file and nothing else: no frames, links or other files.
  return !request.subframe && !url_.empty() && request.url == url_;
}

void LookFileViewController::didFinishLoad(ui::WebView& view) { view.setHidden(false); }

void LookFileViewController::didFailLoad(ui::WebView& /*view*/, const platform::Status& error) {
  foundation::LogUtil::debug("LookFileViewController::didFailLoad " + error.message());
  showFallback();
}

void LookFileViewController::showFallback() {
  if (webView_) {
    // The delegate goes first, so that nothing stop() reports can lead back into this method.
    webView_->setDelegate({});
    webView_->stop();
    webView_->removeFromSuperview();
    webView_.reset();
  }
  if (label_) return;
  auto& root = *view();
  const auto b = root.bounds();
  // For bounds of 320 × 568 the label is 280 × 284 at (20, 142): the middle half of the height.
  label_ = std::make_shared<ui::Label>(ui::Rect(20, b.size.height / 4, b.size.width - 40, b.size.height / 2));
  label_->setNumberOfLines(0);
  label_->setTextAlignment(ui::TextAlignment::Center);
  std::string title;
  std::int64_t size = 0;
  if (fileRecord_) {
    title = fileRecord_->previewItemTitle();
    // Read as 64 bits, so sizes past 2 GiB stay whole; without a convRecord the size stays 0.
    if (fileRecord_->convRecord) size = platform::longLongValueOf(fileRecord_->convRecord->file_size);
  }
  label_->setText(title + "\nsize: " + foundation::StringUtil::getDisplayFileSize(size));
  root.addSubview(label_);
}

void LookFileViewController::shareAction() {
  if (!fileRecord_) return;
  interaction_ = std::make_unique<DocumentInteractionController>(url_);
  interaction_->presentOptionsMenuFromRect(ui::Rect(0, 0, 1500, 40), *view(), true);
}

}  // namespace favourites
