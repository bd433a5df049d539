/*
 * Lays out a list's footer and turns its scroll reports into at most one load at a time. A report
 * past the trigger distance sets loading_, shows the spinner and queues the list's callback.
 * loading_ then stays set, even after the callback has run, until the list calls endLoading.
 */
#include "platform/ui/load_more_footer.h"

#include "platform/runloop.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace platform::ui {

LoadMoreFooter::LoadMoreFooter(double width) : View(Rect(0, 0, width, kHeight)) {
  setBackgroundColor(Color::clearColor());
  title_ = std::make_shared<Label>();
  title_->setFont(Font::systemFont(12));
  title_->setTextAlignment(TextAlignment::Center);
  title_->setBackgroundColor(Color::clearColor());
  addSubview(title_);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
  spinner_->setFrame(Rect(40, 5, 30, 30));
  spinner_->setHidesWhenStopped(true);
  spinner_->setHidden(true);
  addSubview(spinner_);
  setNeedsLayout();
}

void LoadMoreFooter::setTitle(std::string title) { title_->setText(std::move(title)); }

void LoadMoreFooter::layoutSubviews() {
  const Rect b = bounds();
  title_->setFrame(Rect((b.size.width - kTitleWidth) / 2, 0, kTitleWidth, b.size.height));
}

double LoadMoreFooter::pullDistance(const ScrollView& scrollView) {
  const double visibleBottom =
      scrollView.contentOffset().y + scrollView.bounds().size.height - scrollView.contentInset().bottom;
  // With content 1000 points high, a 500-point view and no inset, offset 540 gives 40, which does
  // not pass the default distance of 40; offset 541 does.
  return visibleBottom - scrollView.contentSize().height;
}

bool LoadMoreFooter::scrollViewDidScroll(const ScrollView& scrollView, bool hasMore, std::function<void()> load) {
  if (!hasMore || loading_ || pullDistance(scrollView) <= triggerDistance_) return false;
  // Set before the delay starts, so reports that keep coming during it are refused.
  loading_ = true;
  spinner_->setHidden(false);
  spinner_->startAnimating();
  std::weak_ptr<View> weak = weak_from_this();
  dispatchAfterMain(kLoadDelay, [weak, load = std::move(load)] {
    if (weak.lock() && load) load();
  });
  return true;
}

void LoadMoreFooter::endLoading() {
  loading_ = false;
  spinner_->stopAnimating();
  spinner_->setHidden(true);
}

}  // namespace platform::ui
