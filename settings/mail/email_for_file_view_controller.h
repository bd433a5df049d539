// EmailForFileViewController: one mail attachment. Its address ("urlstr")
// names the file in the "fileName" query member (wherever it stands); the
// file is downloaded into a private folder (0700) under the application's
// temporary folder and shown by its extension: text ("txt") as an escaped
// page, pictures ("jpg", "png", "bmp", "jpeg") in a viewer zooming from 0.5
// to 2.5 (a double tap zooms to 2.5, the next back to 1, centred), anything
// else in the web view. Main thread; the download runs on the HTTP client's
// thread and reports here.
#pragma once

#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/status.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace settings {

class EmailForFileViewController : public platform::ui::ViewController,
                                   public platform::ui::WebViewDelegate,
                                   public platform::ui::ScrollViewDelegate,
                                   public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "EmailForFileViewController";
  static constexpr double kMinimumZoom = 0.5;
  static constexpr double kMaximumZoom = 2.5;
  static constexpr double kZoomAnimation = 0.5;
  static constexpr char kOpenFailedTip[] = "文件打开失败";
  const char* className() const override { return kClassName; }
  ~EmailForFileViewController() override;

  // {"urlstr": the attachment's address}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  void setUrlstr(std::string url) { urlstr_ = std::move(url); }
  const std::string& urlstr() const { return urlstr_; }
  const std::string& fileName() const { return fileName_; }
  const std::string& filePath() const { return filePath_; }
  bool zoomOutIn() const { return zoomOut_In_; }

  // The local name of the attachment at `url`: the "fileName" query member,
  // percent-decoded, its last path component; a generated name for "", ".",
  // ".." and what cannot name a file.
  static std::string attachmentFileName(const std::string& url);
  // The private folder attachments are saved in (created 0700).
  static std::string attachmentFolder();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // The download's ends (main thread).
  void requestFinished(const platform::HttpResponse& response);
  void requestFailed(const platform::HttpResponse& response);
  // The picture viewer's double tap.
  void handleDoubleTap();

  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url,
                       platform::ui::WebNavigationType type) override;
  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

  platform::ui::View* viewForZoomingInScrollView(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidZoom(platform::ui::ScrollView& scrollView) override;

  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  platform::ui::ScrollView* scrollView() const { return scrollview_.get(); }
  platform::ui::ImageView* imageView() const { return imageView_.get(); }
  bool isDownloading() const { return task_ != nullptr; }

 private:
  void startDownload();
  void showTxtOption();
  void initImageView();
  void centreImage();
  void goBack();

  std::string urlstr_;
  std::string fileName_;
  std::string filePath_;
  bool isFirstLoad_ = true;
  bool zoomOut_In_ = true;
  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::shared_ptr<platform::ui::ScrollView> scrollview_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::HttpTask> task_;
};

}  // namespace settings
