#include "foundation/log_util.h"

#include <string>

#include "platform/log.h"

namespace foundation::LogUtil {

void debug(std::string_view message) { platform::debugLog(std::string(message)); }

}  // namespace foundation::LogUtil
