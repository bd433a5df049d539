// The "new" tag the settings screens put beside a row's title while a newer
// application version is known: "app_new_push" stretched with 9-point caps,
// a clear background, "new" in bold 12-point. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/geometry.h"

namespace platform::ui {
class Button;
}

namespace settings {

// The tag at `frame`, tagged `viewTag`; a tap runs `action`.
std::shared_ptr<platform::ui::Button> makeNewVersionTag(const platform::ui::Rect& frame, int viewTag,
                                                        std::function<void()> action);

}  // namespace settings
