// ChatScreenState: what an opener sets on the one chat screen before it
// pushes it, and what the private-chat tick reads back (the shown records and
// their table). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"

namespace platform::ui {
class TableView;
}  // namespace platform::ui

namespace store {
class Conversation;
class ConvRecord;
class Emp;
}  // namespace store

namespace chat {

// talkType values.
inline constexpr std::int32_t kTalkTypeSingle = 0;
inline constexpr std::int32_t kTalkTypeGroup = 1;
inline constexpr std::int32_t kTalkTypeMassChat = 7;
inline constexpr std::int32_t kTalkTypeMassMessage = 8;
inline constexpr std::int32_t kTalkTypeServiceAccount = 10;

// fromType: where the chat was opened from (0 anywhere else).
inline constexpr std::int32_t kFromConvSearchHit = 2;
inline constexpr std::int32_t kFromMsgSearchHit = 5;
inline constexpr std::int32_t kFromChatRecordList = 6;
inline constexpr std::int32_t kFromLaunchedChat = 11;

// last_msg_id of a group that does not exist on the server yet.
inline constexpr std::int32_t kGroupNotCreated = -1;

struct ChatScreenState {
  std::int32_t talkType = kTalkTypeSingle;
  std::string convId;  // empty before any conversation was opened
  std::string titleStr;
  std::vector<std::shared_ptr<store::Emp>> convEmps;
  // Reload the messages for the new conversation when shown.
  bool needUpdateTag = false;
  std::int32_t last_msg_id = 0;
  std::int32_t fromType = 0;
  // With fromType kFromMsgSearchHit: the conversation whose last_record is
  // the message to show.
  std::shared_ptr<store::Conversation> fromConv;
  // A chat with a virtual group's members.
  bool isVirGroup = false;

  // The shown records, oldest first; the private-chat tick may shorten it.
  std::vector<std::shared_ptr<store::ConvRecord>> convRecordArray;
  // The table showing them (null until the screen has a table).
  std::shared_ptr<platform::ui::TableView> chatTableView;

  // ---- rows (chat_screen_rows.cc) ----
  // Index of the shown record with that local id, searching from the
  // newest; -1 when none is shown.
  std::int32_t getArrayIndexByMsgId(std::int32_t msgId) const;
  // Row 0 (section 0 in mass and service-account chats) is the loading
  // row: record i is row i+1 of section 0, or section i+1 in those two.
  // -1 for the loading row.
  std::int32_t getIndexByIndexPath(platform::ui::IndexPath indexPath) const;
  platform::ui::IndexPath getIndexPathByIndex(std::int32_t index) const;
  // Whether the record at `index` shows its time line: never a group
  // notice of record type 2; always the first; otherwise when it is more
  // than 180 s after the nearest earlier record that shows its time.
  void setTimeDisplay(store::ConvRecord& record, std::int32_t index) const;
  // Nearest index at or before `index` whose record shows its time, or -1.
  std::int32_t getLastDisplayTimeMsg(std::int32_t index) const;
};

}  // namespace chat
