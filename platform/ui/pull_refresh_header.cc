#include "platform/ui/pull_refresh_header.h"

#include <algorithm>

#include "platform/dates.h"
#include "platform/ui/controls.h"
#include "platform/ui/drawing.h"
#include "platform/ui/scroll_view.h"

namespace platform::ui {

namespace {

constexpr Color kBackground = Color::rgb255(226, 231, 237);
constexpr Color kText = Color::rgb255(87, 108, 137);

}  // namespace

PullRefreshHeader::PullRefreshHeader(const Rect& frame) : View(frame) {
  setAutoresizingMask(kFlexibleWidth);
  setBackgroundColor(kBackground);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
  spinner_->setFrame(Rect(25, frame.height() - 38, 20, 20));
  addSubview(spinner_);
  setState(State::Normal);
}

PullRefreshHeader::~PullRefreshHeader() = default;

void PullRefreshHeader::refreshLastUpdatedDate() {
  auto d = delegate_.lock();
  const auto date = d ? d->pullRefreshHeaderLastUpdated(*this) : std::nullopt;
  updated_ = date ? "最后更新: " + DateFormatter("yyyy-MM-dd HH:mm").format(*date) : "";
  setNeedsDisplay();
}

bool PullRefreshHeader::delegateIsLoading() {
  auto d = delegate_.lock();
  return d && d->pullRefreshHeaderIsLoading(*this);
}

void PullRefreshHeader::setState(State state) {
  state_ = state;
  switch (state) {
    case State::Normal:
      status_ = texts_[0];
      spinner_->stopAnimating();
      refreshLastUpdatedDate();
      break;
    case State::Pulling:
      status_ = texts_[1];
      break;
    case State::Loading:
      status_ = texts_[2];
      spinner_->startAnimating();
      break;
  }
  setNeedsDisplay();
}

void PullRefreshHeader::setStatusTexts(std::string normal, std::string pulling, std::string loading) {
  texts_[0] = std::move(normal);
  texts_[1] = std::move(pulling);
  texts_[2] = std::move(loading);
  setState(state_);
}

double PullRefreshHeader::pullDistance(const ScrollView& s) const {
  return -(s.contentOffset().y + s.contentInset().top - addedInset_);
}

void PullRefreshHeader::setAddedInset(ScrollView& s, double added) {
  if (added == addedInset_) return;
  EdgeInsets insets = s.contentInset();
  insets.top += added - addedInset_;
  addedInset_ = added;
  s.setContentInset(insets);
}

void PullRefreshHeader::scrollViewDidScroll(ScrollView& s) {
  if (state_ == State::Loading) {
    setAddedInset(s, std::clamp(pullDistance(s), 0.0, kLoadingInset));
    return;
  }
  if (!s.isDragging()) return;
  const bool loading = delegateIsLoading();
  const double pulled = pullDistance(s);
  if (state_ == State::Pulling && pulled < kTriggerDistance && pulled > 0 && !loading) {
    setState(State::Normal);
  } else if (state_ == State::Normal && pulled > kTriggerDistance && !loading) {
    setState(State::Pulling);
  }
  setAddedInset(s, 0);
}

void PullRefreshHeader::scrollViewDidEndDragging(ScrollView& s) {
  if (pullDistance(s) < kTriggerDistance || delegateIsLoading()) return;
  if (auto d = delegate_.lock()) d->pullRefreshHeaderDidTriggerRefresh(*this);
  setState(State::Loading);
  setAddedInset(s, kLoadingInset);
}

void PullRefreshHeader::scrollViewDataSourceDidFinishedLoading(ScrollView& s) {
  setAddedInset(s, 0);
  if (s.contentOffset().y < -s.contentInset().top && !s.isDragging()) {
    s.setContentOffset({s.contentOffset().x, -s.contentInset().top});
  }
  setState(State::Normal);
}

void PullRefreshHeader::drawRect(Context& c, const Rect& rect) const {
  const double foot = bounds().height();
  TextLayoutOptions centred;
  centred.alignment = TextAlignment::Center;
  c.drawText(AttributedString(status_), Rect(0, foot - 48, bounds().width(), 20), Font::boldSystemFont(13), kText,
             centred);
  if (!updated_.empty()) {
    c.drawText(AttributedString(updated_), Rect(0, foot - 30, bounds().width(), 20), Font::systemFont(12), kText,
               centred);
  }
  if (state_ == State::Loading) return;
  // The arrow: down while pulling is not yet far enough, up once it is.
  const double x = 35, top = foot - 50, bottom = foot - 14;
  const bool up = state_ == State::Pulling;
  c.setStrokeColor(kText);
  c.setLineWidth(2);
  Path shaft;
  shaft.moveTo({x, top});
  shaft.lineTo({x, bottom});
  const double tip = up ? top : bottom;
  const double back = up ? tip + 8 : tip - 8;
  shaft.moveTo({x - 6, back});
  shaft.lineTo({x, tip});
  shaft.lineTo({x + 6, back});
  c.strokePath(shaft);
  (void)rect;
}

}  // namespace platform::ui
