// The text that stands for a message where the message itself is not drawn:
// a quoted message, the conversation list's preview, a chat row the
// rendering does not draw yet. One table, read two ways.
#pragma once

#include <cstdint>
#include <string>

namespace store {
class ConvRecord;
}

namespace chat {

enum class KindTextUse {
  // A quoted message and an undrawn row: a file is "msg_type_file" and its
  // file name, a long message "msg_type_long_msg".
  Description,
  // The conversation list's last message, read from the conversation row:
  // a file is "msg_type_file" and the body (the row keeps the file name
  // there), a long message its body (the summary).
  ListPreview,
};

// `type` is the kind the record shows as (for a robot answer, the one
// broadcast::getIMMsgTypeOfRobotRecord maps it to). A text is the location
// text, "msg_type_file" and the cloud file's name, or its body; group
// information its body; an unknown kind the empty text.
std::string msgKindText(std::int32_t type, const store::ConvRecord& record, KindTextUse use);

}  // namespace chat
