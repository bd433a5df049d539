// Web views with two backends behind one interface and delegate:
//  - Headless (the default, what screens get): a real page without layout,
//    see web_page.h. Content comes through the HTTP client or file URLs,
//    libxml2 builds the document and JavaScriptCore runs its scripts on the
//    main thread. The view draws the title and the visible text.
//  - Scripted (unit tests): nothing is fetched or run. Loads are recorded and
//    pass the navigation policy; tests script the page (its title, answers to
//    scripts, the end of a load, failures and navigations the page starts)
//    and read back what was loaded and evaluated.
// "tel:", "sms:" and "mailto:" never load: they go to the application's URL
// opener, which records a dial, a message or an external open.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/view.h"
#include "platform/value.h"

namespace platform {
class HttpClient;
}

namespace platform::ui {

class WebView;
class WebPage;

// The phone's numbering.
enum class WebNavigationType {
  LinkClicked = 0,
  FormSubmitted = 1,
  BackForward = 2,
  Reload = 3,
  FormResubmitted = 4,
  Other = 5
};

// One navigation as the policy sees it.
struct WebRequest {
  WebRequest() = default;
  explicit WebRequest(std::string u) : url(std::move(u)) {}

  std::string url;  // absolute
  std::string method = "GET";
  std::string body;         // a POST form's url-encoded fields
  std::string contentType;  // of the body
  bool subframe = false;    // an iframe's load, not the page's
  // The origin of the document that started the navigation (the frame a
  // link, script or form ran in, or the page giving an iframe its address);
  // empty when no page started it.
  std::string frameOrigin;
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Asked for every navigation; false stops it before it starts.
  virtual bool shouldStartLoad(WebView& /*view*/, const std::string& /*url*/, WebNavigationType /*type*/) {
    return true;
  }
  // The same question with the whole request (method, form body, subframe
  // flag); by default answered by shouldStartLoad.
  virtual bool shouldStartRequest(WebView& view, const WebRequest& request, WebNavigationType type) {
    return shouldStartLoad(view, request.url, type);
  }
  virtual void didStartLoad(WebView& /*view*/) {}
  virtual void didFinishLoad(WebView& /*view*/) {}
  virtual void didFailLoad(WebView& /*view*/, const Status& /*error*/) {}
};

class WebView : public View {
 public:
  struct Load {
    std::string url;
    WebNavigationType type = WebNavigationType::Other;
    double timeout = 60;
    bool handedToSystem = false;  // tel:, sms:, mailto:
  };

  enum class Backend { Headless, Scripted };
  // Views made without a backend take this one (Headless unless changed).
  static void setDefaultBackend(Backend b);
  static Backend defaultBackend();

  WebView();
  explicit WebView(const Rect& frame, Backend backend = defaultBackend());
  ~WebView() override;
  const char* className() const override { return "UIWebView"; }
  Backend backend() const { return backend_; }

  void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }

  // A top-level load: policy, then didStart on the next loop turn and, with
  // auto-finish on (the default), didFinish on the one after.
  void loadRequest(const std::string& url, double timeout = 60);
  void loadHTMLString(const std::string& html, const std::string& baseURL);
  void reload();
  // The pages this view showed before the current one, newest last: each
  // top-level load other than a reload or a step back adds the page it
  // leaves. goBack loads the newest (a BackForward navigation) and drops it;
  // a document made by loadHTMLString comes back as that text at its base
  // address, not as whatever the base address serves.
  bool canGoBack() const { return !backList_.empty(); }
  void goBack();
  // Ends a load in progress without further events.
  void stop();
  bool isLoading() const { return loading_; }
  const std::string& currentURL() const { return currentURL_; }

  // The script's result as text in the current document: a string as it is,
  // a number or boolean in JavaScript's text form, anything else "". A
  // script error answers "" (and logs one line); never a crash. Scripted:
  // the scripted answer.
  std::string evaluateJavaScript(const std::string& script);
  // Calls the global function `name` with `args`, each passed as a JSON value
  // (never spliced into script text); answers as evaluateJavaScript.
  std::string callFunction(const std::string& name, const Array& args);
  // The document's title (scripted: evaluateJavaScript("document.title")).
  std::string pageTitle();
  // "scheme://host[:port]" of the current document ("file://" for files,
  // "null" for none): what a screen compares before trusting a page.
  std::string documentOrigin() const;
  // The visible text in reading order (headless), as the view draws it.
  std::string visibleText() const;

  // ---- Page settings (headless) ----------------------------------------------
  // Off: no script of any kind runs in documents loaded afterwards, not even
  // evaluateJavaScript.
  void setScriptsEnabled(bool on) { scriptsEnabled_ = on; }
  bool scriptsEnabled() const { return scriptsEnabled_; }
  // Added to every new document, before its own scripts, when the document's
  // origin is one of `origins` ("scheme://host[:port]"). The source runs as a
  // function body with `values` bound to the parameter "values" as a JSON
  // value.
  void addStartScript(std::string source, std::vector<std::string> origins, Value values = Value());
  void removeAllStartScripts() { startScripts_.clear(); }
  // A global object of native methods, in documents made afterwards whose
  // origin is one of `origins` (no other document has the global at all).
  // A method is called synchronously with its arguments as text (undefined
  // and null as "", anything else as String(v)), however many there are;
  // its answer is the call's string value, nothing answers undefined.
  using NativeMethod = std::function<std::optional<std::string>(const std::vector<std::string>& args)>;
  void addNativeObject(std::string name, std::map<std::string, NativeMethod> methods,
                       std::vector<std::string> origins);
  void removeAllNativeObjects() { nativeObjects_.clear(); }
  // Told each script error of any document after it is logged: the
  // exception's text ("TypeError: …").
  using ExceptionHandler = std::function<void(const std::string& exception)>;
  void setExceptionHandler(ExceptionHandler handler) { exceptionHandler_ = std::move(handler); }
  // The client for http(s) loads; null: webHttpClient().
  void setHttpClient(HttpClient* client) { httpClient_ = client; }

  // ---- Message channel (the bridge's transport; see web_bridge.h) ------------
  // A message a page document sent: the JSON text and the sending document's
  // origin. `frame` names the document for an answer (postMessage).
  using MessageHandler = std::function<void(const std::string& json, const std::string& origin, std::uint64_t frame)>;
  // Set before loading: documents made afterwards get the page side.
  void setMessageHandler(MessageHandler handler);
  bool hasMessageHandler() const { return static_cast<bool>(messageHandler_); }
  // Delivers `json` to the page side of document `frame` (0: the current
  // top document) on a later loop turn; dropped when that document is gone.
  void postMessage(std::string json, std::uint64_t frame = 0);
  // Scripted: what postMessage delivered; receiveMessage plays a page message.
  const std::vector<std::string>& postedMessages() const { return posted_; }
  void receiveMessage(const std::string& json, const std::string& origin);

  void drawRect(Context& context, const Rect& rect) const override;
  // Reads as the text it draws; a piece of that text is found at the view's
  // centre (a headless page has no layout to place it more exactly).
  std::string accessibilityLabel() const override { return visibleText(); }
  std::optional<Point> accessibilityPointOfText(std::string_view text) const override;

  // Stored display settings.
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
  bool bounces() const { return bounces_; }
  void setBounces(bool on) { bounces_ = on; }
  unsigned dataDetectorTypes() const { return dataDetectors_; }
  void setDataDetectorTypes(unsigned types) { dataDetectors_ = types; }
  const std::string& loadedHTML() const { return html_; }

  // ---- Records -------------------------------------------------------------
  const std::vector<Load>& loads() const { return loads_; }
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }  // scripted only

  // ---- The scripted page ---------------------------------------------------
  // What "document.title" answers.
  void scriptTitle(std::string title) { title_ = std::move(title); }
  void scriptAnswer(const std::string& script, std::string answer) { answers_[script] = std::move(answer); }
  // Off: a load stays in progress until finishLoad or failLoad.
  void setAutoFinish(bool on) { autoFinish_ = on; }
  void finishLoad();
  void failLoad(const Status& error);
  // The page starts a navigation (a link, a form, a script setting
  // location.href); it passes the policy like any other.
  void navigate(const std::string& url, WebNavigationType type);

 private:
  friend class WebPage;
  struct StartScript {
    std::string source;
    std::vector<std::string> origins;
    Value values;
  };
  // `html`: the document's text (loadHTMLString), else fetched from `url`.
  bool start(const std::string& url, WebNavigationType type, double timeout, std::optional<std::string> html);
  void noteLeaving(const std::string& url, WebNavigationType type);
  // The policy and the system schemes; true when the request may load.
  bool allow(const WebRequest& request, WebNavigationType type, double timeout);
  bool startHeadless(WebRequest request, WebNavigationType type, double timeout, std::optional<std::string> html);
  // A navigation the page started (link, form, script).
  void navigateFromPage(WebRequest request, WebNavigationType type);
  // A redirect of the load in progress: asked as type Other.
  bool allowRedirect(const WebRequest& request);

  Backend backend_;
  std::shared_ptr<WebPage> page_;
  bool scriptsEnabled_ = true;
  std::vector<StartScript> startScripts_;
  struct NativeObject {
    std::string name;
    std::map<std::string, NativeMethod> methods;
    std::vector<std::string> origins;
  };
  std::vector<NativeObject> nativeObjects_;
  ExceptionHandler exceptionHandler_;
  HttpClient* httpClient_ = nullptr;
  MessageHandler messageHandler_;
  std::vector<std::string> posted_;
  std::weak_ptr<WebViewDelegate> delegate_;
  std::string currentURL_;
  struct BackEntry {
    std::string url;
    std::optional<std::string> html;  // a loadHTMLString document
  };
  std::vector<BackEntry> backList_;
  std::string html_;
  std::optional<std::string> shownHtml_;  // the current document's text, when loadHTMLString made it
  bool loading_ = false;
  std::uint64_t loadSerial_ = 0;
  bool autoFinish_ = true;
  bool scalesPageToFit_ = false;
  bool bounces_ = true;
  unsigned dataDetectors_ = 0;
  std::string title_;
  std::map<std::string, std::string> answers_;
  std::vector<Load> loads_;
  std::vector<std::string> scripts_;
};

// The client headless pages load through: its own, so that every redirect is
// seen (and asked) by the page; certificates are checked as everywhere. Tests
// trust the loopback server's CA on it. Its user agent (setUserAgent) is the
// one every page sends.
HttpClient& webHttpClient();

}  // namespace platform::ui
