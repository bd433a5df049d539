// The JSON replies of the sub-apps' servers: a status of 200-299, one of the
// accepted content types (parameters after ";" ignored, case-insensitive)
// and a body of JSON, a bare top-level value allowed. Stateless.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/http.h"
#include "platform/value.h"

namespace business {

enum class JsonReplyFault { BadStatus, ContentType, NotJson };

struct JsonReplyError {
  JsonReplyFault fault;
  // "status 404", "content type text/xml", "not JSON".
  std::string message;
};

struct JsonReply {
  platform::Value value;
  std::optional<JsonReplyError> error;
};

// `contentTypes` in lower case.
JsonReply decodeJsonReply(const platform::HttpResponse& response, const std::set<std::string>& contentTypes);

}  // namespace business
