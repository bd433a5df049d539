// CountdownRing: a round progress ring started with a number of seconds. It
// draws a ring (over its background colour) and a filled disc, tells its
// time-up callback once the time has run out, and can be stopped. Its timer
// runs on the main run loop and does not keep the ring alive.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace session {

class CountdownRing : public platform::ui::View {
 public:
  using platform::ui::View::View;
  ~CountdownRing() override;

  void setRingColor(platform::ui::Color c) { ringColor_ = c; }
  void setRingBackgroundColor(platform::ui::Color c) { ringBackground_ = c; }
  void setFillColor(platform::ui::Color c) { fillColor_ = c; }
  void setRingWidth(double w) { ringWidth_ = w; }
  void setOnTimeUp(std::function<void()> f) { onTimeUp_ = std::move(f); }

  void startWithSeconds(double seconds);
  void stop();
  bool isRunning() const;
  // 0 at the start, 1 when the time is up.
  double progress() const;

  void drawRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;

 private:
  std::shared_ptr<platform::Timer> timer_;
  double start_ = 0;
  double seconds_ = 0;
  platform::ui::Color ringColor_ = platform::ui::Color::rgb255(255, 0, 0);
  platform::ui::Color ringBackground_ = platform::ui::Color::clearColor();
  platform::ui::Color fillColor_ = platform::ui::Color::grey(0, 0.5);
  double ringWidth_ = 2;
  std::function<void()> onTimeUp_;
};

}  // namespace session
