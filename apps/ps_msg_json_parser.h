// PSMsgJsonParser: the one reader of service-account JSON, a pushed or
// answered message (101, or 98 after a menu click) and the menu list (98).
// Stateless; never throws. Key names match exactly, case included.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "apps/service_message.h"
#include "platform/value.h"

namespace apps {

class PSMsgJsonParser {
 public:
  // Always a message: received (msgFlag 1) and unread (readFlag 1); type -1
  // when the text is no JSON object or "MsgType" is none of "text", "image",
  // "news".
  ServiceMessage parsePsMsg(std::string_view text) const;
  // The menus in the order of "Menus"; none when the key is missing, empty
  // or the text does not decode.
  std::optional<std::vector<ServiceMenuModel>> parsePSMenuList(std::string_view text) const;
  ServiceMenuModel getPSmenuListModelFromDictionary(const platform::Value& menu) const;
};

}  // namespace apps
