#include "chat/chat_events.h"

#include "chat/talk_session_view_controller.h"

namespace chat {

ChatEvents::ChatEvents(talkSessionViewController& screen) : screen_(screen) {}

}  // namespace chat
