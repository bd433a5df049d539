#include "conversations/records/register.h"

namespace conversations {

void installChatRecordScreens() {
  // Each screen of this folder registers its class name here.
}

}  // namespace conversations
