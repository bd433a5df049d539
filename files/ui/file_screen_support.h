// What the file picker and the local files screen share: the send button's
// pictures, the texts by key and the mobile-data test. Main thread.
#pragma once

#include <string>

#include "connection/conn.h"
#include "foundation/localized_strings.h"

namespace files {

inline constexpr const char* kSendButtonImage = "Button_exit_ico.png";
inline constexpr const char* kSendButtonPressedImage = "Button_exit_click_ico.png";

inline std::string localizedText(const char* key) { return foundation::StringUtil::getLocalizableString(key); }

// The network is a mobile one (the application manager's network type 1).
inline bool onMobileData() { return connection::conn::getConn().hooks()->netType() == 1; }

}  // namespace files
