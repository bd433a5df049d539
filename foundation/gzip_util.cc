/*
 * Inflates a compressed buffer in one call and hands the result on only once all of it has passed
 * the UTF-8 check, so binary output ends as a corrupt status.
 */
#include "foundation/gzip_util.h"

#include "platform/crypto.h"
#include "platform/utf8.h"

namespace foundation::GzipUtil {

platform::Result<std::string> uncompressZippedData(std::string_view zipped) {
  if (zipped.empty()) return platform::Status::invalidArgument("GzipUtil: nothing to inflate");
  auto plain = platform::zlibInflate(zipped);
  if (!plain) return plain.status();
  std::string text(plain->begin(), plain->end());
  if (!platform::isValidUtf8(text)) return platform::Status::corrupt("GzipUtil: the inflated bytes are not UTF-8 text");
  return text;
}

}  // namespace foundation::GzipUtil
