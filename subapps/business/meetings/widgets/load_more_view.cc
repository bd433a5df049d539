/*
 * Drives the footer as a small state machine. Offset changes of the watched table start a load in
 * the ready state, a tap starts one in the failed state, and setState() adjusts the label and the
 * spinner. The state begins as loading, so scrolling asks for nothing until the owner first sets
 * kReady.
 */
#include "subapps/business/meetings/widgets/load_more_view.h"

#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/text_measurer.h"

namespace meetings {

namespace ui = platform::ui;

LoadMoreView::LoadMoreView(const ui::Rect& frame) : ui::View(frame) {
  progressView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  addSubview(progressView_);
  stateLabel_ = std::make_shared<ui::Label>(bounds());
  stateLabel_->setTextColor(ui::Color::darkGrayColor());
  stateLabel_->setFont(ui::Font::systemFont(13));
  addSubview(stateLabel_);
  // A weak pointer to this view can't be had in a constructor, so the handler holds a plain
  // `this`.
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { onTap(); }));
}

LoadMoreView::~LoadMoreView() { stopWatching(); }

// A watch_ of 0 means that nothing is watched, so repeated calls do nothing more. If the table is
// already gone, just the number is cleared.
void LoadMoreView::stopWatching() {
  if (auto table = table_.lock(); table && watch_) table->removeContentOffsetObserver(watch_);
  watch_ = 0;
}

void LoadMoreView::setTableView(const std::shared_ptr<ui::ScrollView>& tableView) {
  // The old table is released first, or its scrolling would go on triggering loads here. Passing
  // null just detaches.
  stopWatching();
  table_ = tableView;
  if (!tableView) return;
  std::weak_ptr<LoadMoreView> weak = std::static_pointer_cast<LoadMoreView>(shared_from_this());
  watch_ = tableView->addContentOffsetObserver([weak](ui::ScrollView& table) {
    if (auto self = weak.lock()) self->contentOffsetChanged(table);
  });
}

void LoadMoreView::setState(std::int32_t state) {
  state_ = state;
  const ui::Rect area = bounds();
  switch (state) {
    case kLoading: {
      stateLabel_->setText(kLoadingText);
      stateLabel_->setTextAlignment(ui::TextAlignment::Left);
      ui::TextLayoutOptions options;
      options.maxWidth = 1000;
      options.lineBreakMode = ui::LineBreakMode::CharWrap;
      const double t = ui::textMeasurer()->measure(kLoadingText, stateLabel_->font(), options).width;
      const ui::Size indicator = progressView_->sizeThatFits({0, 0});
      // Centres spinner, a gap of 10 and text as one group. With a width of 320, a spinner of 20
      // and a text of 60, centreX is 10 + 115 = 125: the spinner spans 115 to 135 and the text 145
      // to 205, leaving 115 on both sides.
      const double centreX = indicator.width / 2 + (area.width() - indicator.width - t - 10) / 2;
      progressView_->setFrame(ui::Rect(centreX - indicator.width / 2, area.height() / 2 - indicator.height / 2,
                                       indicator.width, indicator.height));
      progressView_->setHidden(false);
      progressView_->startAnimating();
      stateLabel_->setFrame(ui::Rect(progressView_->frame().maxX() + 10, 0, t, area.height()));
      break;
    }
    // The label is left alone, so it keeps the text of the state before.
    case kReady:
      progressView_->stopAnimating();
      progressView_->setHidden(true);
      break;
    case kFailed:
    case kAllShown:
      progressView_->stopAnimating();
      progressView_->setHidden(true);
      stateLabel_->setText(state == kFailed ? kFailedText : kAllShownText);
      stateLabel_->setTextAlignment(ui::TextAlignment::Center);
      stateLabel_->setFrame(area);
      break;
    default:
      break;
  }
}

void LoadMoreView::onTap() {
  // The state isn't changed here: it stays failed until the owner calls setState().
  if (state_ == kFailed && loadMoreBlock_) loadMoreBlock_();
}

void LoadMoreView::contentOffsetChanged(ui::ScrollView& table) {
  const double y = table.contentOffset().y;
  const double c = table.contentSize().height;
  const double t = table.frame().height();
  const double h = frame().height();
  // With content of 1000, a table of 600 and a footer of 44, loading starts once y passes 356.
  // Content shorter than the table makes the limit lower still, so an offset of 0 may be enough.
  if (y > c - t - h && state_ == kReady) {
    // Set before the block runs: further offset changes then ask for nothing, and a result the
    // block sets at once isn't overwritten.
    setState(kLoading);
    if (loadMoreBlock_) loadMoreBlock_();
  }
}

}  // namespace meetings
