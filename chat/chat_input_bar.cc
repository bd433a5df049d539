#include "chat/chat_input_bar.h"

#include "chat/talk_session_view_controller.h"

namespace chat {

ChatInputBar::ChatInputBar(talkSessionViewController& screen) : screen_(screen) {}

}  // namespace chat
