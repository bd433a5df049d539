// LogUtil: the hidden long presses that send a log file (log_sending.h). The
// chat screen gives the first five buttons of its function panel one each:
// a long-press recogniser of kLogButtonMinimumPressDuration whose action is
// processLongPress<n> with the recogniser's state.
#pragma once

#include <memory>

#include "platform/ui/gesture.h"
#include "platform/ui/view.h"

namespace foundation::LogUtil {

// Attaches the recogniser of log button `button` (1…5) to `view` and
// returns it; any other number attaches nothing and answers null.
std::shared_ptr<platform::ui::LongPressGestureRecognizer> addLongPressToButton(int button, platform::ui::View& view);
inline auto addLongPressToButton1(platform::ui::View& v) { return addLongPressToButton(1, v); }
inline auto addLongPressToButton2(platform::ui::View& v) { return addLongPressToButton(2, v); }
inline auto addLongPressToButton3(platform::ui::View& v) { return addLongPressToButton(3, v); }
inline auto addLongPressToButton4(platform::ui::View& v) { return addLongPressToButton(4, v); }
inline auto addLongPressToButton5(platform::ui::View& v) { return addLongPressToButton(5, v); }

}  // namespace foundation::LogUtil
