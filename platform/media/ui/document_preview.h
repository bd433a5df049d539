// The document preview: a screen that shows one file of its data source
// with the item's title. It records every item it is asked to show and
// refuses (showing nothing of it) a file that is not a readable regular
// file, reached by a "file://" URL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"

namespace platform::media {

struct PreviewItem {
  std::string title;
  std::string url;  // "file://" and a percent-encoded path
};

class PreviewController;
class PreviewControllerDataSource {
 public:
  virtual ~PreviewControllerDataSource() = default;
  virtual int numberOfPreviewItems(PreviewController& controller) = 0;
  virtual PreviewItem previewItemAtIndex(PreviewController& controller, int index) = 0;
};

// One item the preview was given, as recorded.
struct PreviewRecord {
  std::string title;
  std::string path;  // decoded; "" when the URL is not a file URL
  bool shown = false;  // false: refused as unreadable
};

class PreviewController : public ui::ViewController {
 public:
  const char* className() const override { return "QLPreviewController"; }
  static bool canPreviewItem(const PreviewItem& item);

  void setDataSource(std::weak_ptr<PreviewControllerDataSource> d) { dataSource_ = std::move(d); }
  int currentPreviewItemIndex() const { return index_; }
  void setCurrentPreviewItemIndex(int index);
  // Asks the data source again.
  void reloadData();
  // The item on screen, with whether it was refused.
  const PreviewRecord& current() const { return current_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Every item shown by any preview, in order.
  static std::vector<PreviewRecord> records();
  static void resetForTesting();

 private:
  void load();
  std::weak_ptr<PreviewControllerDataSource> dataSource_;
  int index_ = 0;
  PreviewRecord current_;
  std::shared_ptr<ui::Label> body_;
};

// The menu that offers a file to other applications. No other application
// exists here: presenting it records the offer (the file, its type
// identifier, the anchor) and launches nothing; an unreadable file is not
// offered.
struct OpenInRecord {
  std::string path;
  std::string uti;
  ui::Rect anchor;
  bool offered = false;
};

class DocumentInteractionController {
 public:
  // `url` a "file://" URL, as a preview item's.
  static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::string url);

  const std::string& url() const { return url_; }
  const std::string& uti() const { return uti_; }
  void setUTI(std::string uti) { uti_ = std::move(uti); }
  // Records the offer; false when the file cannot be read.
  bool presentOpenInMenuFromRect(const ui::Rect& rect, ui::View& inView, bool animated);

  // Every offer made, in order.
  static std::vector<OpenInRecord> openInRecords();
  static void resetForTesting();

 private:
  std::string url_;
  std::string uti_;
};

}  // namespace platform::media
