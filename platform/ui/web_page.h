// The headless page behind WebView's Headless backend: no layout engine, a
// real document and real scripts.
//
// - libxml2's HTML parser builds each document; text/html and text/plain load
//   (the charset from the Content-Type header, else the page's <meta>, else
//   UTF-8); any other type, a missing file or a transport failure ends the
//   load in didFail.
// - Each document gets its own JavaScriptCore context (GLib API) on the main
//   thread, with a small DOM (web_dom_script.cc). Inline scripts and
//   same-origin external ones run in document order, then
//   "DOMContentLoaded" and "load" fire. setTimeout runs on the platform clock.
// - Every navigation a page starts (a link's click, a form's submit,
//   location.href, a redirect, an iframe's src) is deferred to a later loop
//   turn and asks the view's policy like a load; iframes load as documents of
//   their own with the subframe flag and never send didStart or didFinish.
// - A file document reads no other file, and no document of another scheme
//   reads a file at all.
// Internal to the UI layer: screens use WebView.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/status.h"
#include "platform/ui/web_view.h"
#include "platform/value.h"

namespace platform {
class HttpClient;
class HttpTask;
}

namespace platform::ui {

class WebPage : public std::enable_shared_from_this<WebPage> {
 public:
  explicit WebPage(WebView& view);
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // A top-level load the policy allowed. With `html` the text is the document
  // (served as text/html from request.url) instead of a fetch.
  void load(const WebRequest& request, double timeout, std::optional<std::string> html);
  // Ends the load in progress without further events.
  void stop();

  std::string evaluate(const std::string& script);
  std::string callFunction(const std::string& name, const Array& args);
  std::string title() const;
  std::string origin() const;
  std::string visibleText() const;
  void postMessage(std::string json, std::uint64_t frame);

  struct Document;

 private:
  friend struct Document;
  HttpClient& client() const;
  Document* find(std::uint64_t token) const;
  // A message the page side of document `frame` sent.
  void received(std::string json, const std::string& origin, std::uint64_t frame);
  void fetch(const WebRequest& request, double timeout, int redirects, std::uint64_t serial);
  void loaded(const WebRequest& request, const std::string& contentType, std::string bytes, std::uint64_t serial);
  void finished(std::uint64_t serial);
  void failed(const Status& error, std::uint64_t serial);
  void endActivity();

  WebView& view_;
  std::uint64_t serial_ = 0;
  std::unique_ptr<Document> main_;
  std::shared_ptr<HttpTask> task_;
  bool activity_ = false;
};

// The scheme of an absolute URL, lower-cased; "" when it has none.
std::string webScheme(const std::string& url);
// Origin of an absolute URL: "scheme://host[:port]" (the port only when not the
// scheme's own), "file://" for files, "null" when it has none.
std::string webOrigin(const std::string& url);
// `reference` resolved against `base` (RFC 3986); "" when it cannot be.
std::string resolveWebUrl(const std::string& base, const std::string& reference);

}  // namespace platform::ui
