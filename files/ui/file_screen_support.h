// What the file screens share: the send button's pictures and the
// mobile-data test. Main thread.
#pragma once

#include "connection/conn.h"

namespace files {

inline constexpr const char* kSendButtonImage = "Button_exit_ico.png";
inline constexpr const char* kSendButtonPressedImage = "Button_exit_click_ico.png";

// The network is a mobile one (the application manager's network type 1).
inline bool onMobileData() { return connection::conn::getConn().hooks()->netType() == 1; }

}  // namespace files
