// The chat-record screens, registered by class name at launch.
#pragma once

namespace conversations {

void installChatRecordScreens();

}  // namespace conversations
