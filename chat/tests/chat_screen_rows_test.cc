// The chat screen's rows: which table position shows which record, finding a
// shown record by id, and which records show a time line.
#include <gtest/gtest.h>

#include "chat/chat_screen_state.h"
#include "store/conv_record.h"

namespace chat {
namespace {

using platform::ui::IndexPath;

std::shared_ptr<store::ConvRecord> at(const std::string& time, std::int32_t id = 0, std::int32_t type = 0,
                                      std::int32_t recordType = 0) {
  auto r = std::make_shared<store::ConvRecord>();
  r->msg_time = time;
  r->msgId = id;
  r->msg_type = type;
  r->recordType = recordType;
  return r;
}

TEST(ChatScreenRowsTest, RecordsSitBelowTheLoadingRow) {
  struct Case {
    std::int32_t talkType;
    IndexPath ofRecord2;
  };
  const Case cases[] = {{kTalkTypeSingle, IndexPath::forRow(3, 0)},
                        {kTalkTypeGroup, IndexPath::forRow(3, 0)},
                        {kTalkTypeMassChat, IndexPath::forRow(0, 3)},
                        {kTalkTypeServiceAccount, IndexPath::forRow(0, 3)}};
  for (const Case& c : cases) {
    ChatScreenState state;
    state.talkType = c.talkType;
    EXPECT_EQ(state.getIndexPathByIndex(2), c.ofRecord2) << c.talkType;
    EXPECT_EQ(state.getIndexByIndexPath(c.ofRecord2), 2) << c.talkType;
    EXPECT_EQ(state.getIndexByIndexPath(IndexPath::forRow(0, 0)), -1) << c.talkType;
  }
}

TEST(ChatScreenRowsTest, TheNewestShownRecordOfAnIdIsFound) {
  ChatScreenState state;
  state.convRecordArray = {at("1", 7), at("2", 8), at("3", 7)};
  EXPECT_EQ(state.getArrayIndexByMsgId(7), 2);
  EXPECT_EQ(state.getArrayIndexByMsgId(8), 1);
  EXPECT_EQ(state.getArrayIndexByMsgId(9), -1);
}

TEST(ChatScreenRowsTest, ATimeLineShowsMoreThan180SecondsAfterTheLastShown) {
  struct Case {
    std::string time;
    std::int32_t type;
    std::int32_t recordType;
    bool shown;
  };
  // Each record is set in turn after the ones above it.
  const Case cases[] = {
      {"1000", 0, 0, true},   // the first always
      {"1100", 0, 0, false},  // 100 s after: one stamp for both
      {"1180", 0, 0, false},  // exactly 180 s after 1000
      {"1181", 0, 0, true},
      {"1500", 8, 2, false},  // a group notice of record type 2 never
      {"1400", 0, 0, true},   // 219 s after 1181, the last shown
      {"1300", 8, 0, false},  // earlier than the last shown
  };
  ChatScreenState state;
  for (const Case& c : cases) {
    auto record = at(c.time, 0, c.type, c.recordType);
    state.convRecordArray.push_back(record);
    state.setTimeDisplay(*record, static_cast<std::int32_t>(state.convRecordArray.size() - 1));
    EXPECT_EQ(record->isTimeDisplay, c.shown) << c.time;
  }
}

TEST(ChatScreenRowsTest, AForwardedTokenLosesEveryUnderscore) {
  EXPECT_EQ(ChatScreenState::getTokenFromString("a_b_c"), "abc");
  EXPECT_EQ(ChatScreenState::getTokenFromString("abc"), "abc");
  EXPECT_EQ(ChatScreenState::getTokenFromString("_"), "");
}

}  // namespace
}  // namespace chat
