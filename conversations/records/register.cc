#include "conversations/records/register.h"

#include "conversations/records/talk_record_detail_view_controller.h"

namespace conversations {

void installChatRecordScreens() {
  // Each screen of this folder registers its class name here.
  installTalkRecordDetail();
}

}  // namespace conversations
