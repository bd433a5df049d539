#include "subapps/business/shell/net/json_reply.h"

#include "platform/ascii.h"
#include "platform/json.h"

namespace business {

JsonReply decodeJsonReply(const platform::HttpResponse& response, const std::set<std::string>& contentTypes) {
  JsonReply out;
  if (response.status < 200 || response.status > 299) {
    out.error = JsonReplyError{JsonReplyFault::BadStatus, "status " + std::to_string(response.status)};
    return out;
  }
  std::string type = response.headers.value("Content-Type");
  type = type.substr(0, type.find(';'));
  const auto first = type.find_first_not_of(' ');
  type = first == std::string::npos ? std::string() : type.substr(first);
  while (!type.empty() && type.back() == ' ') type.pop_back();
  type = platform::toLowerAscii(type);
  if (!contentTypes.count(type)) {
    out.error = JsonReplyError{JsonReplyFault::ContentType, "content type " + (type.empty() ? "(none)" : type)};
    return out;
  }
  auto parsed = platform::parseJson(response.bodyText(), {.allowFragments = true});
  if (!parsed.ok()) {
    out.error = JsonReplyError{JsonReplyFault::NotJson, "not JSON"};
    return out;
  }
  out.value = std::move(parsed).value();
  return out;
}

}  // namespace business
