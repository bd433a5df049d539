/*
 * Puts one loading path in front of two page backends. Loads, reloads, steps back and navigations
 * begun by the page pass through allow before any state changes; then the load is recorded, the
 * page being left goes on the back list, and currentURL_, shownHtml_ and loading_ are set. A
 * headless view then hands over to its WebPage, while a scripted one queues its start and finish
 * events on the main loop. loading_ gates the closing events, and loadSerial_ tells a queued turn
 * that its load has been replaced.
 */
#include "platform/ui/web_view.h"

#include <algorithm>
#include <optional>

#include "platform/application.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/runloop.h"
#include "platform/ui/drawing.h"
#include "platform/ui/font.h"
#include "platform/ui/web_page.h"

namespace platform::ui {
namespace {

// Held in a function so that it is initialized on first use. The constructor's default argument
// reads it at each construction, so a change reaches views made afterwards and leaves existing
// ones alone.
WebView::Backend& defaultBackendSetting() {
  static WebView::Backend backend = WebView::Backend::Headless;
  return backend;
}

}  // namespace

HttpClient& webHttpClient() {
  // Leaked like the shared client: transfers may outlive statics. No
  // redirects of its own: the page asks the policy for each.
  static HttpClient* client = [] {
    HttpClientOptions options;
    options.maxRedirects = 0;
    return new HttpClient(options);
  }();
  return *client;
}

void WebView::addNativeObject(std::string name, std::map<std::string, NativeMethod> methods,
                              std::vector<std::string> origins) {
  for (std::string& o : origins) o = webOrigin(o);
  nativeObjects_.push_back({std::move(name), std::move(methods), std::move(origins)});
}

void WebView::setDefaultBackend(Backend b) { defaultBackendSetting() = b; }
WebView::Backend WebView::defaultBackend() { return defaultBackendSetting(); }

WebView::WebView() : WebView(Rect()) {}

WebView::WebView(const Rect& frame, Backend backend) : View(frame), backend_(backend) {
  setBackgroundColor(Color::whiteColor());
}

WebView::~WebView() = default;

// The delegate is asked before the scheme is looked at, so a refused "tel:" address is neither
// recorded nor opened. False means the caller must leave its state as it is, whether the policy
// refused or the system took the address.
bool WebView::allow(const WebRequest& request, WebNavigationType type, double timeout) {
  // Holds a reference while the delegate runs, since the delegate may drop the last outside one.
  std::shared_ptr<View> keep = weak_from_this().lock();
  auto d = delegate_.lock();
  if (d && !d->shouldStartRequest(*this, request, type)) return false;
  const std::string scheme = webScheme(request.url);
  if (scheme == "tel" || scheme == "sms" || scheme == "mailto") {
    // Never loaded in the page: the system dials, texts or mails.
    loads_.push_back(Load{request.url, type, timeout, true});
    Application::shared().openURL(request.url);
    return false;
  }
  return true;
}

bool WebView::startHeadless(WebRequest request, WebNavigationType type, double timeout,
                            std::optional<std::string> html) {
  if (!allow(request, type, timeout)) return false;
  loads_.push_back(Load{request.url, type, timeout, false});
  // Must run before the next two assignments: it reads the old currentURL_ and shownHtml_.
  noteLeaving(request.url, type);
  currentURL_ = request.url;
  // Copied here and moved into the page below, because reload and goBack need the text again.
  shownHtml_ = html;
  loading_ = true;
  if (!page_) page_ = std::make_shared<WebPage>(*this);
  page_->load(request, timeout, std::move(html));
  return true;
}

void WebView::navigateFromPage(WebRequest request, WebNavigationType type) {
  startHeadless(std::move(request), type, 60, std::nullopt);
}

// Moves currentURL_ along without touching the back list. If a redirects to b, loads_ holds both,
// and the next load to another address puts b, not a, on the back list.
bool WebView::allowRedirect(const WebRequest& request) {
  if (!allow(request, WebNavigationType::Other, 60)) return false;
  loads_.push_back(Load{request.url, WebNavigationType::Other, 60, false});
  currentURL_ = request.url;
  return true;
}

bool WebView::start(const std::string& url, WebNavigationType type, double timeout, std::optional<std::string> html) {
  if (backend_ == Backend::Headless) return startHeadless(WebRequest{url}, type, timeout, std::move(html));
  if (!allow(WebRequest{url}, type, timeout)) return false;
  loads_.push_back(Load{url, type, timeout, false});
  noteLeaving(url, type);
  currentURL_ = url;
  shownHtml_ = std::move(html);
  loading_ = true;
  // Load A takes serial 1; if load B takes 2 before the loop turns, A's turn finds 2 instead of 1
  // and returns, so B alone reports.
  const std::uint64_t serial = ++loadSerial_;
  std::weak_ptr<View> weak = weak_from_this();
  dispatchAsyncMain([weak, serial] {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    // The serial catches a newer load or a stop; loading_ catches a load already ended by
    // finishLoad or failLoad, which leave the serial unchanged.
    if (!self || self->loadSerial_ != serial || !self->loading_) return;
    if (auto del = self->delegate_.lock()) del->didStartLoad(*self);
    if (!self->autoFinish_) return;
    dispatchAsyncMain([weak, serial] {
      auto s = std::static_pointer_cast<WebView>(weak.lock());
      // Checked again because didStartLoad, or anything else run between the two turns, may have
      // stopped or replaced the load.
      if (s && s->loadSerial_ == serial && s->loading_) s->finishLoad();
    });
  });
  return true;
}

void WebView::loadRequest(const std::string& url, double timeout) {
  checkMainThread("WebView::loadRequest");
  start(url, WebNavigationType::Other, timeout, std::nullopt);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  // Kept for loadedHTML even when the policy refuses the load; shownHtml_ follows the document
  // accepted last.
  html_ = html;
  start(baseURL.empty() ? "about:blank" : baseURL, WebNavigationType::Other, 60, html);
}

void WebView::reload() {
  if (!currentURL_.empty()) start(currentURL_, WebNavigationType::Reload, 60, shownHtml_);
}

void WebView::noteLeaving(const std::string& url, WebNavigationType type) {
  if (type == WebNavigationType::Reload || type == WebNavigationType::BackForward) return;
  if (currentURL_.empty() || currentURL_ == url) return;
  // A blank page is worth going back to only when it held a text.
  if (currentURL_ == "about:blank" && !shownHtml_) return;
  backList_.push_back(BackEntry{currentURL_, shownHtml_});
}

void WebView::goBack() {
  if (backList_.empty()) return;
  // Taken out before start, which receives the address by reference and may change backList_
  // through the delegate. A BackForward load adds no entry of its own, so repeated steps walk
  // further back.
  BackEntry entry = std::move(backList_.back());
  backList_.pop_back();
  start(entry.url, WebNavigationType::BackForward, 60, std::move(entry.html));
}

// Clearing loading_ turns a late finishLoad or failLoad into a no-op; raising the serial retires
// queued turns. The current address and back list stay.
void WebView::stop() {
  loading_ = false;
  ++loadSerial_;
  if (page_) page_->stop();
}

void WebView::navigate(const std::string& url, WebNavigationType type) { start(url, type, 60, std::nullopt); }

void WebView::finishLoad() {
  if (!loading_) return;
  // Cleared before the delegate is told, so that a load it starts from didFinishLoad keeps its own
  // loading_ = true.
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
  // A real page keeps no record: screens poll the title every 10 ms.
  if (backend_ == Backend::Headless) return page_ ? page_->evaluate(script) : "";
  // Recorded before the lookup, so scripts without an answer show up too. The title is matched by
  // exact text and wins over an answer stored for the same script.
  scripts_.push_back(script);
  if (script == "document.title") return title_;
  auto it = answers_.find(script);
  return it == answers_.end() ? "" : it->second;
}

std::string WebView::callFunction(const std::string& name, const Array& args) {
  if (backend_ == Backend::Headless) return page_ ? page_->callFunction(name, args) : "";
  // The scripted page records the call as the script it stands for.
  std::string script = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Name "f" with arguments 1 and "a" becomes f(1,"a"). An argument that cannot be written as
    // JSON turns into null, which keeps the later ones in position.
    auto json = writeJson(args[i], JsonWriteOptions{JsonStyle::Compact, true});
    script += (i ? "," : "") + (json.ok() ? *json : std::string("null"));
  }
  return evaluateJavaScript(script + ")");
}

std::string WebView::pageTitle() {
  if (backend_ == Backend::Headless) return page_ ? page_->title() : "";
  return evaluateJavaScript("document.title");
}

std::string WebView::documentOrigin() const {
  if (backend_ == Backend::Headless) return page_ ? page_->origin() : "null";
  return currentURL_.empty() ? "null" : webOrigin(currentURL_);
}

std::string WebView::visibleText() const { return page_ ? page_->visibleText() : ""; }

std::optional<Point> WebView::accessibilityPointOfText(std::string_view text) const {
  if (text.empty() || visibleText().find(text) == std::string::npos) return std::nullopt;
  return bounds().center();
}

void WebView::addStartScript(std::string source, std::vector<std::string> origins, Value values) {
  // Compared as the page computes its own ("HTTPS://Host:443" is "https://host").
  for (std::string& o : origins) o = webOrigin(o);
  startScripts_.push_back(StartScript{std::move(source), std::move(origins), std::move(values)});
}

void WebView::setMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }

void WebView::postMessage(std::string json, std::uint64_t frame) {
  if (backend_ == Backend::Scripted) {
    posted_.push_back(std::move(json));
    return;
  }
  if (page_) page_->postMessage(std::move(json), frame);
}

void WebView::receiveMessage(const std::string& json, const std::string& origin) {
  std::shared_ptr<View> keep = weak_from_this().lock();
  // Frame 0 makes an answer address the current top document.
  if (messageHandler_) messageHandler_(json, origin, 0);
}

void WebView::drawRect(Context& context, const Rect& /*rect*/) const {
  if (!page_) return;
  // No layout engine: the title, then the visible text in reading order.
  constexpr double kMargin = 8;
  // Clamped at zero for frames narrower than the two margins, 16 points.
  const double width = std::max(0.0, frame().width() - 2 * kMargin);
  double y = kMargin;
  const std::string title = page_->title();
  TextLayoutOptions options;
  options.maxWidth = width;
  if (!title.empty()) {
    TextLayout t = context.drawText(AttributedString(title), Rect(kMargin, y, width, frame().height() - y),
                                    Font::boldSystemFont(17), Color::blackColor(), options);
    // With a title 20 high, the text starts at 8 + 20 + 8 = 36; without a title it starts at 8.
    y += t.size.height + kMargin;
  }
  const std::string text = page_->visibleText();
  if (!text.empty() && y < frame().height()) {
    context.drawText(AttributedString(text), Rect(kMargin, y, width, frame().height() - y), Font::systemFont(14),
                     Color::darkGrayColor(), options);
  }
}

}  // namespace platform::ui
