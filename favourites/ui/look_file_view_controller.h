// LookFileViewController: a local file (a favourite's spreadsheet) in a web
// view, with a share button offering the system's "open in" options. The
// page loads with scripts off and may load nothing but its own file; it
// stays hidden until the load finishes. A file the view cannot show (missing,
// unreadable, refused) leaves the title and size in its place:
// "<title>\nsize: <display size>".
//
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "files/ui/file_preview.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace platform::ui {
class Label;
}

namespace favourites {

namespace ui = platform::ui;

// The share menu's record: the file offered to other applications.
class DocumentInteractionController {
 public:
  explicit DocumentInteractionController(std::string url) : url_(std::move(url)) {}
  const std::string& url() const { return url_; }
  bool isShowing() const { return showing_; }
  void presentOptionsMenuFromRect(const ui::Rect& rect, ui::View& view, bool animated);

 private:
  std::string url_;
  bool showing_ = false;
};

class LookFileViewController : public ui::ViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kClassName = "LookFileViewController";
  static constexpr int kWebViewTag = 100;

  LookFileViewController() = default;
  ~LookFileViewController() override;
  const char* className() const override { return kClassName; }

  // Set before the screen loads.
  void setFileRecord(std::shared_ptr<files::FileRecord> record) { fileRecord_ = std::move(record); }
  const std::shared_ptr<files::FileRecord>& fileRecord() const { return fileRecord_; }

  ui::WebView* webView() const { return webView_.get(); }
  ui::Label* fallbackLabel() const { return label_.get(); }
  DocumentInteractionController* interactionController() const { return interaction_.get(); }
  // The file's location as the view loads it ("" when none could be made).
  const std::string& fileUrl() const { return url_; }

  void setNavTitle();
  void loadFileWebView();
  void shareAction();

  void viewDidLoad() override;

  // WebViewDelegate
  bool shouldStartRequest(ui::WebView& view, const ui::WebRequest& request, ui::WebNavigationType type) override;
  void didFinishLoad(ui::WebView& view) override;
  void didFailLoad(ui::WebView& view, const platform::Status& error) override;

 private:
  void showFallback();

  std::shared_ptr<files::FileRecord> fileRecord_;
  std::unique_ptr<DocumentInteractionController> interaction_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::Label> label_;
  std::string url_;
  std::string copy_;  // a plain copy this screen holds
};

}  // namespace favourites
