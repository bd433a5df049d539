#include "chat/chat_sender.h"

#include "chat/talk_session_view_controller.h"

namespace chat {

ChatSender::ChatSender(talkSessionViewController& screen) : screen_(screen) {}

}  // namespace chat
