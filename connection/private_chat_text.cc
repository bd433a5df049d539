#include "connection/private_chat_text.h"

#include "platform/json.h"
#include "platform/value.h"

namespace connection::private_chat {

namespace {

std::string toJson(const platform::Dictionary& d) {
  auto text = platform::writeJson(platform::Value(d));
  return text.ok() ? *text : std::string();
}

}  // namespace

std::string getEmpIdWithRaZevuConvId(std::string_view convId) {
  const auto pos = convId.rfind('_');
  return std::string(pos == std::string_view::npos ? convId : convId.substr(pos + 1));
}

std::string getRaZevuConvIdWithEmpId(std::int32_t empId) { return std::string(kConvPrefix) + std::to_string(empId); }

std::string formatRaZevuMsg(std::string_view text) {
  return toJson(platform::Dictionary{{"type", kMarker}, {"contentType", 0}, {"data", std::string(text)}});
}

std::string formatRaZevuMsg(int msgType, std::string_view fileUrl, std::string_view fileName, std::int32_t fileSize) {
  return toJson(platform::Dictionary{{"type", kMarker},
                                     {"contentType", msgType},
                                     {"fileurl", std::string(fileUrl)},
                                     {"filename", std::string(fileName)},
                                     {"filesize", fileSize}});
}

}  // namespace connection::private_chat
