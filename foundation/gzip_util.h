// GzipUtil: inflates zlib or gzip data (the header is recognised) into text.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace foundation::GzipUtil {

// The inflated bytes of `zipped` as UTF-8 text. Fails for empty input, a
// damaged or truncated stream (one that ends before its end marker), and
// output that is not UTF-8 text.
platform::Result<std::string> uncompressZippedData(std::string_view zipped);

}  // namespace foundation::GzipUtil
