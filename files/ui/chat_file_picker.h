// The chat's file key: the file picker pushed over the chat screen, the
// picked files handed to the chat's transfers, which send them into the open
// conversation. The picker sits above the chat, so it is installed into the
// chat's panels from here at launch.
#pragma once

namespace files {

void installChatFilePicker();

}  // namespace files
