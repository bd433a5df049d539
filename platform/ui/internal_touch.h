// The bridge between the touch dispatcher (touch.cc) and the recogniser
// arbitration (gesture.cc). Not for callers outside platform/ui.
#pragma once

#include <memory>

#include "platform/ui/gesture.h"
#include "platform/ui/touch.h"

namespace platform::ui::internal {

// The recogniser starts tracking `touch` (a new gesture when it was idle).
void engageRecognizer(GestureRecognizer& recognizer, const std::shared_ptr<Touch>& touch);
// Recognisers whose gesture is over (a final state, no finger down) go back
// to possible. Deferred while a touch event is being dispatched.
void resetFinishedRecognizers();
// Marks the span of one touch event; resets wait until it ends.
void beginTouchEvent();
void endTouchEvent();

}  // namespace platform::ui::internal
