// Which screen a tap on a person's logo in the chat opens: the user's own
// profile for the user, the person card for anyone else. Both are reached
// by name (they live above the chat library).
#pragma once

#include <string>

#include "platform/value.h"

namespace chat {

struct PersonScreen {
  std::string name;
  platform::Dictionary arguments;
};

PersonScreen personScreenFor(const std::string& empId);

}  // namespace chat
