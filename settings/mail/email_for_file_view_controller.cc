#include "settings/mail/email_for_file_view_controller.h"

#include <algorithm>

#include "apps/web/open_web_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_case.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/text_encoding.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "platform/utf8.h"
#include "settings/mail/web_mail_screens.h"

namespace settings {

namespace ui = platform::ui;

namespace {

constexpr char kAttachmentFolderName[] = "mail_attachments";

std::string generatedAttachmentName() {
  auto bytes = platform::randomBytes(6);
  return "attachment_" + (bytes.ok() ? platform::hexString(bytes.value()) : std::string("file"));
}

// The "fileName" member of the address's query, as written (still escaped).
std::optional<std::string> fileNameMemberOf(const std::string& url) {
  auto parsed = platform::parseUrl(url);
  if (!parsed.ok()) parsed = platform::parseUrl(platform::percentEscape(url, platform::PercentSet::LegacyUrlKeepEscapes));
  if (!parsed.ok() || !parsed.value().query) return std::nullopt;
  const std::string& query = *parsed.value().query;
  for (std::size_t from = 0; from <= query.size();) {
    std::size_t end = query.find('&', from);
    if (end == std::string::npos) end = query.size();
    const std::string_view member(query.data() + from, end - from);
    if (member.substr(0, 9) == "fileName=") return std::string(member.substr(9));
    from = end + 1;
  }
  return std::nullopt;
}

// Text as the platform reads a file of unknown encoding: UTF-16 with its
// byte-order mark, or UTF-8 (with or without one); none otherwise.
std::optional<std::string> detectedMailText(const std::string& bytes) {
  auto startsWith = [&bytes](std::string_view mark) { return bytes.compare(0, mark.size(), mark) == 0; };
  if (startsWith("\xEF\xBB\xBF") && platform::isValidUtf8(std::string_view(bytes).substr(3))) return bytes.substr(3);
  if ((startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) && bytes.size() % 2 == 0) {
    const bool little = startsWith("\xFF\xFE");
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto a = static_cast<unsigned char>(bytes[i]);
      const auto b = static_cast<unsigned char>(bytes[i + 1]);
      units.push_back(static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b)));
    }
    return platform::utf16ToUtf8(units);
  }
  if (platform::isValidUtf8(bytes)) return bytes;
  return std::nullopt;
}

// The attachment's text as a page that shows it and runs nothing: markup in
// a mail attachment stays text.
std::string mailTextPage(const std::string& text) {
  std::string body;
  body.reserve(text.size() + 64);
  for (char ch : text) {
    switch (ch) {
      case '&': body += "&amp;"; break;
      case '<': body += "&lt;"; break;
      case '>': body += "&gt;"; break;
      case '"': body += "&quot;"; break;
      case '\n': body += "<br>"; break;
      case '\r': break;
      default: body += ch;
    }
  }
  return "<html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

// By content, not by the name's scale marks or the screen scale's variants
// beside it: another attachment may sit there.
ui::Image loadMailPicture(const std::string& path) {
  auto bytes = platform::readWholeText(path);
  if (!bytes.ok()) return {};
  auto image = ui::Image::decode(bytes.value());
  return image.ok() ? image.value() : ui::Image();
}

}  // namespace

EmailForFileViewController::~EmailForFileViewController() {
  if (task_) task_->cancel();
  if (webView_) {
    webView_->setDelegate({});
    if (webView_->isLoading()) {
      webView_->stop();
      platform::Application::shared().setNetworkActivityIndicatorVisible(false);
    }
  }
}

platform::Status EmailForFileViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string url = arguments.stringForKey("urlstr");
  if (url.empty()) return platform::Status::invalidArgument("urlstr names the attachment");
  urlstr_ = url;
  return platform::Status::ok();
}

std::string EmailForFileViewController::attachmentFileName(const std::string& url) {
  const auto member = fileNameMemberOf(url);
  if (!member) return generatedAttachmentName();
  auto decoded = platform::percentDecode(*member);
  if (!decoded.ok()) return generatedAttachmentName();
  auto safe = platform::sanitizeOutsideName(decoded.value());
  return safe.ok() ? safe.value() : generatedAttachmentName();
}

std::string EmailForFileViewController::attachmentFolder() {
  const std::string folder = platform::AppHome::tmp() + "/" + kAttachmentFolderName;
  if (auto st = platform::createFolder(folder, 0700); !st.isOk()) {
    foundation::LogUtil::debug("EmailForFileViewController: attachment folder not made: " + st.message());
  }
  (void)platform::setPermissions(folder, 0700);  // an older folder may have been made wider
  return folder;
}

void EmailForFileViewController::viewDidLoad() {
  if (auto* nav = navigationController()) {
    const auto& stack = nav->viewControllers();
    const auto self = std::find_if(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
    if (self != stack.end() && self != stack.begin()) {
      setTitle((*(self - 1))->title());
    } else if (self == stack.end() && !stack.empty()) {
      setTitle(stack.back()->title());
    }
  }
  isFirstLoad_ = true;
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = std::dynamic_pointer_cast<EmailForFileViewController>(weak.lock())) self->goBack();
  });
  webView_ = std::make_shared<ui::WebView>(view()->bounds());
  webView_->setScalesPageToFit(true);
  view()->addSubview(webView_);
  tipLabel_ = apps::openWebViewController::getTipsLabel();
  tipLabel_->setText("");
  view()->addSubview(tipLabel_);

  fileName_ = attachmentFileName(urlstr_);
  auto path = platform::safeChild(attachmentFolder(), fileName_);
  if (!path.ok()) {
    fileName_ = generatedAttachmentName();
    path = platform::safeChild(attachmentFolder(), fileName_);
  }
  filePath_ = path.ok() ? path.value() : std::string();
  startDownload();
}

void EmailForFileViewController::goBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void EmailForFileViewController::startDownload() {
  std::string address = urlstr_;
  if (!platform::parseUrl(address).ok()) {
    address = platform::percentEscape(urlstr_, platform::PercentSet::LegacyUrlKeepEscapes);
  }
  platform::HttpRequest request;
  request.url = address;
  request.download = platform::HttpDownload{filePath_, "", false};
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<EmailForFileViewController>(weak.lock()); };
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [self](const platform::HttpResponse& r) {
    if (auto s = self()) s->requestFinished(r);
  };
  callbacks.onFailure = [self](const platform::HttpResponse& r) {
    if (auto s = self()) s->requestFailed(r);
  };
  if (filePath_.empty()) {
    platform::HttpResponse failed;
    failed.error = platform::HttpError::FileError;
    failed.errorMessage = "no place for the attachment";
    requestFailed(failed);
    return;
  }
  task_ = ui::webHttpClient().start(std::move(request), std::move(callbacks));
}

void EmailForFileViewController::requestFinished(const platform::HttpResponse&) {
  task_.reset();
  foundation::LogUtil::debug("EmailForFileViewController::requestFinished");
  if (filePath_.empty() || !platform::pathExists(filePath_)) {
    platform::HttpResponse missing;
    missing.error = platform::HttpError::FileError;
    missing.errorMessage = "the attachment was not saved";
    requestFailed(missing);
    return;
  }
  const std::string ext = foundation::asciiLower(foundation::extensionOf(fileName_));
  auto has = [&ext](std::string_view part) { return ext.find(part) != std::string::npos; };
  if (has("txt")) {
    showTxtOption();
  } else if (has("jpg") || has("png") || has("bmp") || has("jpeg")) {
    initImageView();
  } else {
    webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
    webView_->loadRequest(platform::fileUrlOfPath(filePath_));
  }
}

void EmailForFileViewController::requestFailed(const platform::HttpResponse& response) {
  task_.reset();
  foundation::LogUtil::debug("EmailForFileViewController::requestFailed errcode is " +
                             std::to_string(static_cast<int>(response.error)) + " errMsg is " +
                             response.errorMessage);
  tipLabel_->setText(kOpenFailedTip);
  tipLabel_->setHidden(false);
}

void EmailForFileViewController::showTxtOption() {
  auto bytes = platform::readWholeText(filePath_);
  std::string text;
  if (bytes.ok()) {
    if (auto detected = detectedMailText(bytes.value())) {
      text = std::move(*detected);
    } else if (auto gb = platform::gb18030ToUtf8(bytes.value()); gb.ok()) {
      text = std::move(gb).value();
    }
  }
  webView_->setScriptsEnabled(false);
  webView_->loadHTMLString(mailTextPage(text), "");
}

void EmailForFileViewController::initImageView() {
  webView_->removeFromSuperview();
  view()->setBackgroundColor(ui::Color::blackColor());
  const ui::Rect screen = view()->bounds();
  scrollview_ = std::make_shared<ui::ScrollView>(screen);
  scrollview_->setMinimumZoomScale(kMinimumZoom);
  scrollview_->setMaximumZoomScale(kMaximumZoom);
  scrollview_->setShowsHorizontalScrollIndicator(false);
  scrollview_->setShowsVerticalScrollIndicator(false);
  scrollview_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
  view()->addSubview(scrollview_);

  const double width = ui::Screen::bounds().size.width;
  const double height = ui::Screen::bounds().size.height - 64;
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, height));
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView_->setBackgroundColor(ui::Color::blackColor());
  imageView_->setImage(loadMailPicture(filePath_));
  scrollview_->setContentSize(imageView_->frame().size);
  scrollview_->addSubview(imageView_);
  zoomOut_In_ = true;
  centreImage();

  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = std::dynamic_pointer_cast<EmailForFileViewController>(weak.lock())) self->handleDoubleTap();
  });
  doubleTap->setNumberOfTapsRequired(2);
  scrollview_->addGestureRecognizer(doubleTap);
}

void EmailForFileViewController::handleDoubleTap() {
  if (!scrollview_) return;
  const bool zoomIn = zoomOut_In_;
  zoomOut_In_ = !zoomIn;
  ui::animate(kZoomAnimation, [this, zoomIn] {
    scrollview_->setZoomScale(zoomIn ? kMaximumZoom : 1);
    centreImage();
  });
}

void EmailForFileViewController::centreImage() {
  if (!scrollview_ || !imageView_) return;
  const ui::Size visible = scrollview_->bounds().size;
  ui::Rect frame = imageView_->frame();
  frame.origin.x = frame.size.width < visible.width ? (visible.width - frame.size.width) / 2 : 0;
  // A picture smaller than the visible area sits 44 points above its centre
  // (never above the top).
  frame.origin.y = frame.size.height < visible.height
                       ? std::max(0.0, (visible.height - frame.size.height) / 2 - 44)
                       : 0;
  imageView_->setFrame(frame);
}

void EmailForFileViewController::viewDidLayoutSubviews() {
  if (!webView_) return;
  const ui::Size screen = ui::Screen::bounds().size;
  if (webView_->frame().size.width == screen.width) return;
  const ui::Rect full(webView_->frame().origin, screen);
  webView_->setFrame(full);
  if (scrollview_ && imageView_) {
    scrollview_->setFrame(full);
    imageView_->setFrame(full);
  }
}

ui::View* EmailForFileViewController::viewForZoomingInScrollView(ui::ScrollView&) { return imageView_.get(); }

void EmailForFileViewController::scrollViewDidZoom(ui::ScrollView&) { centreImage(); }

bool EmailForFileViewController::shouldStartLoad(ui::WebView&, const std::string&, ui::WebNavigationType) {
  return true;
}

void EmailForFileViewController::didStartLoad(ui::WebView& view) {
  showMailLoadStartTip(view, *tipLabel_, isFirstLoad_, ui::WebNavigationType::LinkClicked, false);
}

void EmailForFileViewController::didFinishLoad(ui::WebView& view) {
  isFirstLoad_ = false;
  showMailLoadedPage(view, *tipLabel_);
}

void EmailForFileViewController::didFailLoad(ui::WebView&, const platform::Status&) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

}  // namespace settings
