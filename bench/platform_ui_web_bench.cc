// The headless web page's two costs that screens feel:
//  - loading a 100 KB page (parse, its scripts, didFinish) against libxml2's
//    bare HTML parse of the same bytes: the page may cost at most 3x;
//  - a bridge round trip page -> native -> page against two bare evaluations
//    of the same two envelopes: at most 2x.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <memory>
#include <string>

#include "platform/json.h"
#include "platform/runloop.h"
#include "platform/ui/web_bridge.h"
#include "platform/ui/web_view.h"

namespace {

using platform::RunLoop;
using platform::ui::Rect;
using platform::ui::WebBridge;
using platform::ui::WebBridgeCall;
using platform::ui::WebView;

// About 100 KB: paragraphs, a table, a form and scripts that read and write
// the document as the app pages do.
std::string hundredKilobytePage() {
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Bench</title></head><body>";
  int i = 0;
  while (html.size() < 100 * 1024) {
    html += "<div class=\"item\" id=\"item" + std::to_string(i) + "\"><h3>Item " + std::to_string(i) +
            "</h3><p>Some text of the item with <a href=\"/detail?id=" + std::to_string(i) +
            "\">a link</a> and 中文内容 in it.</p><table><tr><td>a</td><td>b</td></tr></table></div>\n";
    ++i;
  }
  html += "<form id=\"f\"><input name=\"q\" value=\"x\"></form>";
  html += "<script>var n = document.getElementsByTagName('div').length;"
          "document.getElementById('item3').textContent = 'changed';"
          "document.getElementsByName('q')[0].value = 'y';"
          "document.title = 'Bench ' + n;</script></body></html>";
  return html;
}

void pumpWhile(const std::function<bool()>& busy) {
  while (busy()) RunLoop::main().runUntilIdle();
}

void BM_LibxmlHtmlParse100K(benchmark::State& state) {
  const std::string html = hundredKilobytePage();
  for (auto _ : state) {
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), "http://127.0.0.1/bench", "UTF-8",
                                   HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_LibxmlHtmlParse100K)->Unit(benchmark::kMicrosecond);

void BM_WebPageLoad100K(benchmark::State& state) {
  RunLoop::setMainThread();
  const std::string html = hundredKilobytePage();
  auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480), WebView::Backend::Headless);
  for (auto _ : state) {
    web->loadHTMLString(html, "http://127.0.0.1/bench");
    pumpWhile([&] { return web->isLoading(); });
  }
  if (web->pageTitle().rfind("Bench ", 0) != 0) state.SkipWithError("the page's script did not run");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_WebPageLoad100K)->Unit(benchmark::kMicrosecond);

const char* const kPage = R"(<script>
  var answered = 0;
  function ask() {
    WebViewJavascriptBridge.callHandler('native', {name: 'Zhang San', mail: 'zhang@example.com', ids: [1, 2, 3]},
                                        function (r) { answered++; });
  }
</script>)";

struct BridgePage {
  std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect(0, 0, 320, 480), WebView::Backend::Headless);
  std::shared_ptr<WebBridge> bridge;
  BridgePage() {
    RunLoop::setMainThread();
    bridge = WebBridge::attach(web);
    bridge->registerHandler("native", [](const WebBridgeCall& call, WebBridge::Reply reply) { reply(call.data); });
    web->loadHTMLString(kPage, "http://127.0.0.1/bridge");
    pumpWhile([&] { return web->isLoading(); });
  }
};

void BM_BridgeRoundTrip(benchmark::State& state) {
  BridgePage page;
  for (auto _ : state) {
    page.web->evaluateJavaScript("ask()");
    // Both hops are due at once: one pass of the loop carries the call to
    // native code and the reply back into the page's callback.
    RunLoop::main().runUntilIdle();
  }
  if (page.web->evaluateJavaScript("answered") != std::to_string(state.iterations())) {
    state.SkipWithError("a reply did not reach the page in its pass");
  }
}
BENCHMARK(BM_BridgeRoundTrip)->Unit(benchmark::kMicrosecond);

// The same two envelopes evaluated bare, with no native hop. The texts are the
// same on every pass, so JavaScriptCore's code cache serves them after the
// first: the cheapest an evaluation gets. (Texts that change with each call, as
// real envelopes do with their callback ids, are compiled afresh every time and
// cost an order of magnitude more.)
void BM_TwoBareEnvelopeEvaluations(benchmark::State& state) {
  BridgePage page;
  const std::string call =
      R"(({"handlerName":"native","data":{"name":"Zhang San","mail":"zhang@example.com","ids":[1,2,3]},"callbackId":"cb_1"}))";
  const std::string response =
      R"(({"responseId":"cb_1","responseData":{"name":"Zhang San","mail":"zhang@example.com","ids":[1,2,3]}}))";
  for (auto _ : state) {
    benchmark::DoNotOptimize(page.web->evaluateJavaScript(call));
    benchmark::DoNotOptimize(page.web->evaluateJavaScript(response));
  }
}
BENCHMARK(BM_TwoBareEnvelopeEvaluations)->Unit(benchmark::kMicrosecond);

}  // namespace
