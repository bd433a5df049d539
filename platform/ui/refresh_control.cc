/*
 * Turns the scroll view's drag callbacks into a small state machine and adds 60 points of top
 * inset while refreshing. Scrolls under the finger switch between Idle and Pulling, the end of the
 * drag turns Pulling into Refreshing, and endRefreshing leads back to Idle. insetGrown_ remembers
 * whether the extra inset is in place, so it is never added or taken off twice.
 */
#include "platform/ui/refresh_control.h"

#include <cmath>
#include <numbers>

#include "platform/ui/drawing.h"
#include "platform/ui/scroll_view.h"

namespace platform::ui {

RefreshControl::RefreshControl() : Control(Rect(0, -kHeight, 320, kHeight)) { setAutoresizingMask(kFlexibleWidth); }

// Takes the control's own 60 points out of the inset first, so the distance counts from the
// owner's inset. With an owner inset of 20, an offset of -85 gives 65, enough to trigger.
double RefreshControl::pullDistance(const ScrollView& s) const {
  const double restingTop = s.contentInset().top - (insetGrown_ ? kHeight : 0);
  return -(s.contentOffset().y + restingTop);
}

void RefreshControl::setInsetGrown(ScrollView& s, bool grown) {
  if (grown == insetGrown_) return;
  insetGrown_ = grown;
  EdgeInsets insets = s.contentInset();
  // Adjusts the current inset instead of restoring a saved one, so changes the owner made
  // meanwhile survive.
  insets.top += grown ? kHeight : -kHeight;
  s.setContentInset(insets);
  // Content resting at -80 would hang there once the inset is back to 20, so it moves to -20.
  // During a drag the release settles it instead.
  if (!grown && s.contentOffset().y < -insets.top && !s.isDragging())
    s.setContentOffset({s.contentOffset().x, -insets.top});
}

void RefreshControl::scrollViewDidScroll(ScrollView& s) {
  // Movement without a finger, such as a deceleration, can't arm the control.
  if (state_ == State::Refreshing || !s.isDragging()) return;
  const State next = pullDistance(s) > kTriggerDistance ? State::Pulling : State::Idle;
  if (next != state_) {
    state_ = next;
    setNeedsDisplay();
  }
}

void RefreshControl::scrollViewDidEndDragging(ScrollView& s) {
  if (state_ != State::Pulling) return;
  state_ = State::Refreshing;
  setInsetGrown(s, true);
  // Sent last, so a handler that calls endRefreshing at once finds the state and the inset ready
  // to undo.
  sendActionsForControlEvents(kControlEventValueChanged);
}

void RefreshControl::placeInScrollView(ScrollView& s) { setFrame(Rect(0, -kHeight, s.bounds().width(), kHeight)); }

void RefreshControl::beginRefreshing() {
  if (state_ == State::Refreshing) return;
  state_ = State::Refreshing;
  // Outside a scroll view only the state changes, and endRefreshing then has no inset to remove.
  if (auto* s = dynamic_cast<ScrollView*>(superview())) setInsetGrown(*s, true);
}

void RefreshControl::endRefreshing() {
  if (state_ != State::Refreshing) return;
  state_ = State::Idle;
  if (auto* s = dynamic_cast<ScrollView*>(superview())) setInsetGrown(*s, false);
}

void RefreshControl::drawRect(Context& c, const Rect& rect) const {
  if (state_ == State::Idle) return;
  // The spinner: twelve spokes round the centre, the lead one darkest.
  const Point centre{rect.midX(), rect.midY() - (title_.empty() ? 0 : 8)};
  c.setLineWidth(2);
  c.setLineCap(LineCap::Round);
  for (int i = 0; i < 12; ++i) {
    const double angle = i * std::numbers::pi / 6;
    c.setStrokeColor(Color::grey(0.4, 0.25 + 0.75 * (12 - i) / 12.0));
    Path spoke;
    spoke.moveTo({centre.x + 5 * std::cos(angle), centre.y + 5 * std::sin(angle)});
    spoke.lineTo({centre.x + 9 * std::cos(angle), centre.y + 9 * std::sin(angle)});
    c.strokePath(spoke);
  }
  if (!title_.empty()) {
    TextLayoutOptions o;
    o.alignment = TextAlignment::Center;
    c.drawText(AttributedString(title_), Rect(rect.x(), centre.y + 12, rect.width(), 16), Font::systemFont(12),
               Color::grey(0.4), o);
  }
}

}  // namespace platform::ui
