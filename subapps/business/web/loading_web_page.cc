/*
 * Ties the web view's load callbacks to the spinner and cuts the web view loose when the screen is
 * destroyed.
 */
#include "subapps/business/web/loading_web_page.h"

#include "subapps/business/web/web_share.h"

namespace business {

namespace ui = platform::ui;

LoadingWebPage::~LoadingWebPage() {
  if (!webView_) return;
  // Cleared before stop(), so that stopping cannot call back into a screen whose derived part is
  // already destroyed.
  webView_->setDelegate({});
  webView_->stop();
}

void LoadingWebPage::addWebView(const ui::Rect& frame) {
  webView_ = std::make_shared<ui::WebView>(frame);
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webView_);
}

void LoadingWebPage::addActivity(bool shown) {
  activity_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  activity_->setHidesWhenStopped(true);
  activity_->setCenter(view()->center());
  if (shown) view()->addSubview(activity_);
}

void LoadingWebPage::didStartLoad(ui::WebView&) {
  // Null until addActivity has run, which a subclass may do after it asks for a load.
  if (activity_) activity_->startAnimating();
}

void LoadingWebPage::didFinishLoad(ui::WebView&) {
  if (activity_) activity_->stopAnimating();
}

void LoadingWebPage::didFailLoad(ui::WebView&, const platform::Status&) {
  if (activity_) activity_->stopAnimating();
}

}  // namespace business
