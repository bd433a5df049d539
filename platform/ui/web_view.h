// Web views, with the scripted backend unit tests use: nothing is fetched or
// run. Loads are recorded and pass the navigation policy; tests script the
// page (its title, answers to scripts, the end of a load, failures and
// navigations the page starts) and read back what was loaded and evaluated.
// "tel:", "sms:" and "mailto:" never load: they go to the application's URL
// opener, which records a dial, a message or an external open.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/view.h"

namespace platform::ui {

class WebView;

// The phone's numbering.
enum class WebNavigationType {
  LinkClicked = 0,
  FormSubmitted = 1,
  BackForward = 2,
  Reload = 3,
  FormResubmitted = 4,
  Other = 5
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Asked for every navigation; false stops it before it starts.
  virtual bool shouldStartLoad(WebView& /*view*/, const std::string& /*url*/, WebNavigationType /*type*/) {
    return true;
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

  WebView();
  explicit WebView(const Rect& frame);
  const char* className() const override { return "UIWebView"; }

  void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }

  // A top-level load: policy, then didStart on the next loop turn and, with
  // auto-finish on (the default), didFinish on the one after.
  void loadRequest(const std::string& url, double timeout = 60);
  void loadHTMLString(const std::string& html, const std::string& baseURL);
  void reload();
  // Ends a load in progress without further events.
  void stop();
  bool isLoading() const { return loading_; }
  const std::string& currentURL() const { return currentURL_; }

  // The scripted answer for `script` ("" when none; never an error).
  std::string evaluateJavaScript(const std::string& script);
  // The page's title: evaluateJavaScript("document.title").
  std::string pageTitle() { return evaluateJavaScript("document.title"); }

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
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }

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
  bool start(const std::string& url, WebNavigationType type, double timeout);

  std::weak_ptr<WebViewDelegate> delegate_;
  std::string currentURL_;
  std::string html_;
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

}  // namespace platform::ui
