// How the peer answers what a client sends, for the client's failure paths:
// the result every send answer (62) carries, and whether a group creation
// (47) is made (the built-in answer), refused (48 with result 1) or left
// unanswered (the client's time-out). The control lines "sendresult" and
// "groupcreate" set them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "testpeer/im_server.h"

namespace testpeer {

enum class GroupCreateAnswer { Create, Refuse, Silent };

void setGroupCreateAnswer(ImServer& im, GroupCreateAnswer how);
// "create", "refuse" or "silent".
std::optional<GroupCreateAnswer> groupCreateAnswerNamed(std::string_view name);
// A send result as a control line gives it: a decimal, possibly negative,
// fitting 32 bits.
std::optional<std::int32_t> sendResultNamed(std::string_view text);

}  // namespace testpeer
