// Internal helpers shared by the widget sources; not for callers outside
// platform/ui.
#pragma once

#include <functional>

#include "platform/clock.h"

namespace platform::ui::internal {

// Process-wide UI state (animations in flight, the keyboard, a scheduled
// layout pass) belongs to the clock it was started on: installing a clock
// drops every pending loop task, so the state must go with them. Returns
// true, once, when the installed clock differs from the one `seen` recorded.
// Installed clocks are never freed, so an address names one clock.
inline bool clockChanged(const Clock*& seen) {
  const Clock* now = &platform::clock();
  if (seen == now) return false;
  seen = now;
  return true;
}

// For state that must be gone before anything looks at the screen under a
// new clock (an alert left showing by the previous test): the hook runs once
// per clock change, from checkClockResets(), which window listing calls.
void addClockResetHook(std::function<void()> hook);
void checkClockResets();

}  // namespace platform::ui::internal
