/*
 * Converts between record indices and table positions, and decides which records show a time line.
 * The two index path conversions shift by one for the loading row and must stay inverses of each
 * other. The time line rule reads the flags of earlier records, so a list has to be worked through
 * oldest first.
 */
#include <algorithm>

#include "chat/chat_screen_state.h"
#include "platform/value.h"
#include "store/conv_record.h"

namespace chat {

namespace {

// A time line shows when a record is more than this after the last shown.
constexpr std::int64_t kTimeLineGapSeconds = 180;
// Record type of a group notice that never shows a time line.
constexpr std::int32_t kRecordTypeNoTime = 2;

bool recordPerSection(std::int32_t talkType) {
  return talkType == kTalkTypeMassChat || talkType == kTalkTypeServiceAccount;
}

std::int64_t seconds(const store::ConvRecord& record) { return platform::Value(record.msg_time).longLongValue(); }

// An index past the end is clamped to the last record; with no rows the start is -1 and the loop
// is skipped.
std::int32_t lastDisplayTimeIndexAmong(const std::vector<RecordPtr>& rows, std::int32_t index) {
  if (index < 0) return -1;
  for (std::int32_t i = std::min<std::int32_t>(index, static_cast<std::int32_t>(rows.size()) - 1); i >= 0; --i) {
    const auto& record = rows[static_cast<std::size_t>(i)];
    if (record && record->isTimeDisplay) return i;
  }
  return -1;
}

}  // namespace

std::int32_t ChatScreenState::getArrayIndexByMsgId(std::int32_t msgId) const {
  for (std::size_t i = convRecordArray.size(); i-- > 0;) {
    if (convRecordArray[i] && convRecordArray[i]->msgId == msgId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t ChatScreenState::getIndexByIndexPath(platform::ui::IndexPath indexPath) const {
  const std::size_t position = recordPerSection(talkType) ? indexPath.section : indexPath.row;
  return static_cast<std::int32_t>(position) - 1;
}

platform::ui::IndexPath ChatScreenState::getIndexPathByIndex(std::int32_t index) const {
  // Anything below 0 lands on position 0, the loading row; index 4 gives position 5.
  const auto position = static_cast<std::size_t>(std::max(index, -1) + 1);
  return recordPerSection(talkType) ? platform::ui::IndexPath::forRow(0, position)
                                    : platform::ui::IndexPath::forRow(position, 0);
}

void setTimeDisplayAmong(const std::vector<RecordPtr>& rows, store::ConvRecord& record, std::int32_t index) {
  // Tested before the index 0 case, so such a notice stays without a time line even as the first
  // record.
  if (record.recordType == kRecordTypeNoTime && record.msg_type == store::kMsgTypeGroupInfo) {
    record.isTimeDisplay = false;
    return;
  }
  if (index == 0) {
    record.isTimeDisplay = true;
    return;
  }
  const std::int32_t last = lastDisplayTimeIndexAmong(rows, index);
  // The test for last < 0 guards the subscript. The gap counts from the last shown time: at 0, 100
  // and 200 s the second record is hidden and the third shown, while a gap of exactly 180 stays
  // hidden.
  record.isTimeDisplay =
      last < 0 || seconds(record) - seconds(*rows[static_cast<std::size_t>(last)]) > kTimeLineGapSeconds;
}

std::int32_t ChatScreenState::getLastDisplayTimeMsg(std::int32_t index) const {
  return lastDisplayTimeIndexAmong(convRecordArray, index);
}

void ChatScreenState::setTimeDisplay(store::ConvRecord& record, std::int32_t index) const {
  setTimeDisplayAmong(convRecordArray, record, index);
}

std::string ChatScreenState::getTokenFromString(const std::string& token) {
  std::string out;
  for (char c : token) {
    if (c != '_') out.push_back(c);
  }
  return out;
}

}  // namespace chat
