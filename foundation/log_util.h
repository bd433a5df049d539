// LogUtil: the program's debug log. Callers pass a finished message that
// begins with their own method's name; it is written as plain text, never
// read as a format. No password, key, token or archive password may be
// passed here.
//
// Until the app log is installed, lines go to the platform's diagnostic sink.
#pragma once

#include <string_view>

namespace foundation::LogUtil {

void debug(std::string_view message);

}  // namespace foundation::LogUtil
