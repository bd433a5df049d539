#include "platform/ui/web_view.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cctype>

#include "platform/application.h"
#include "platform/runloop.h"

namespace platform::ui {
namespace {

std::string schemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos) return "";
  return platform::toLowerAscii(url.substr(0, colon));
}

}  // namespace

WebView::WebView() : WebView(Rect()) {}

WebView::WebView(const Rect& frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

bool WebView::start(const std::string& url, WebNavigationType type, double timeout) {
  std::shared_ptr<View> keep = weak_from_this().lock();
  auto d = delegate_.lock();
  if (d && !d->shouldStartLoad(*this, url, type)) return false;
  const std::string scheme = schemeOf(url);
  if (scheme == "tel" || scheme == "sms" || scheme == "mailto") {
    // Never loaded in the page: the system dials, texts or mails.
    loads_.push_back(Load{url, type, timeout, true});
    Application::shared().openURL(url);
    return false;
  }
  loads_.push_back(Load{url, type, timeout, false});
  currentURL_ = url;
  loading_ = true;
  const std::uint64_t serial = ++loadSerial_;
  std::weak_ptr<View> weak = weak_from_this();
  dispatchAsyncMain([weak, serial] {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    if (!self || self->loadSerial_ != serial || !self->loading_) return;
    if (auto del = self->delegate_.lock()) del->didStartLoad(*self);
    if (!self->autoFinish_) return;
    dispatchAsyncMain([weak, serial] {
      auto s = std::static_pointer_cast<WebView>(weak.lock());
      if (s && s->loadSerial_ == serial && s->loading_) s->finishLoad();
    });
  });
  return true;
}

void WebView::loadRequest(const std::string& url, double timeout) {
  checkMainThread("WebView::loadRequest");
  start(url, WebNavigationType::Other, timeout);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  html_ = html;
  start(baseURL.empty() ? "about:blank" : baseURL, WebNavigationType::Other, 60);
}

void WebView::reload() {
  if (!currentURL_.empty()) start(currentURL_, WebNavigationType::Reload, 60);
}

void WebView::stop() {
  loading_ = false;
  ++loadSerial_;
}

void WebView::navigate(const std::string& url, WebNavigationType type) { start(url, type, 60); }

void WebView::finishLoad() {
  if (!loading_) return;
  loading_ = false;
  std::shared_ptr<View> keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->didFinishLoad(*this);
}

void WebView::failLoad(const Status& error) {
  if (!loading_) return;
  loading_ = false;
  std::shared_ptr<View> keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->didFailLoad(*this, error);
}

std::string WebView::evaluateJavaScript(const std::string& script) {
  scripts_.push_back(script);
  if (script == "document.title") return title_;
  auto it = answers_.find(script);
  return it == answers_.end() ? "" : it->second;
}

}  // namespace platform::ui
