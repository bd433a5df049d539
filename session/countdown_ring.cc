/*
 * Runs a one-shot timer and draws the share of time still left as an arc over a filled disc.
 * startWithSeconds() records the start time and the length, progress() works out the elapsed share
 * from them on demand, and drawRect() paints whatever progress() says at that moment. The timer's
 * validity is the running state, so stop() needs no separate flag.
 */
#include "session/countdown_ring.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/timer.h"
#include "platform/ui/drawing.h"

namespace session {

namespace ui = platform::ui;

CountdownRing::~CountdownRing() { stop(); }

void CountdownRing::startWithSeconds(double seconds) {
  stop();
  start_ = platform::monotonicNow();
  seconds_ = seconds;
  // The timer holds only a weak pointer, so a ring released early is not called back. The lock
  // gives a View, hence the cast.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = platform::Timer::schedule(seconds, false, [weak](platform::Timer&) {
    auto self = std::static_pointer_cast<CountdownRing>(weak.lock());
    if (!self) return;
    // Stopping comes before the callback, so the callback may start the ring again without that
    // new timer being cancelled here.
    self->stop();
    if (self->onTimeUp_) self->onTimeUp_();
  });
}

void CountdownRing::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool CountdownRing::isRunning() const { return timer_ && timer_->isValid(); }

double CountdownRing::progress() const {
  // This also keeps the division below away from zero.
  if (seconds_ <= 0) return 0;
  if (!isRunning()) return start_ > 0 ? 1 : 0;
  return std::clamp((platform::monotonicNow() - start_) / seconds_, 0.0, 1.0);
}

void CountdownRing::drawRect(ui::Context& c, const ui::Rect& rect) const {
  const ui::Point centre = rect.center();
  // A stroke is centred on its path: in a 40 by 40 rect with width 2 the radius is 19, so the ring
  // covers 18 to 20 and meets the disc's edge at 18.
  const double radius = std::min(rect.width(), rect.height()) / 2 - ringWidth_ / 2;
  ui::Path disc;
  disc.addEllipse(insetBy(rect, ringWidth_, ringWidth_));
  c.setFillColor(fillColor_);
  c.fillPath(disc);
  c.setLineWidth(ringWidth_);
  ui::Path back;
  back.addArc(centre, radius, 0, 2 * M_PI, false);
  c.setStrokeColor(ringBackground_);
  c.strokePath(back);
  // The ring shows the time left, from the top, clockwise.
  const double left = 1 - progress();
  if (left <= 0) return;
  ui::Path ring;
  ring.addArc(centre, radius, -M_PI / 2, -M_PI / 2 + 2 * M_PI * left, true);
  c.setStrokeColor(ringColor_);
  c.strokePath(ring);
}

}  // namespace session
