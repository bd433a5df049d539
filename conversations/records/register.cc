#include "conversations/records/register.h"

#include "conversations/records/chat_history_search_view.h"
#include "conversations/records/chat_record_view_controller.h"
#include "conversations/records/talk_record_detail_media.h"
#include "conversations/records/talk_record_detail_view_controller.h"
#include "conversations/records/talk_record_view_controller.h"

namespace conversations {

void installChatRecordScreens() {
  // Each screen of this folder registers its class name here.
  installChatHistorySearchView();
  installChatRecordList();
  installTalkRecordDetail();
  installTalkRecordDetailMedia();
  installTalkRecordBrowser();
}

}  // namespace conversations
