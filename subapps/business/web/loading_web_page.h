// The screen every web-module page builds on: one page web view, this
// screen its delegate, and the grey spinner that turns while a load runs
// (started by the load, stopped when it finishes or fails). When the
// screen goes, its view hears nothing more and stops loading. Main thread.
#pragma once

#include <memory>

#include "platform/ui/controls.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace business {

class LoadingWebPage : public platform::ui::ViewController, public platform::ui::WebViewDelegate {
 public:
  ~LoadingWebPage() override;

  platform::ui::WebView* webView() const { return webView_.get(); }
  platform::ui::ActivityIndicatorView* activity() const { return activity_.get(); }

  void didStartLoad(platform::ui::WebView& view) override;
  void didFinishLoad(platform::ui::WebView& view) override;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

 protected:
  // The page web view at `frame`, this screen its delegate, added to the view.
  void addWebView(const platform::ui::Rect& frame);
  // The spinner centred on the view; `shown` false keeps it off the screen.
  void addActivity(bool shown = true);

  std::shared_ptr<platform::ui::WebView> webView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activity_;
};

}  // namespace business
