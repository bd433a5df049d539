// The fixture's chat of every kind: each entry becomes the message notice
// the client decodes (text after ten lead bytes; the file block; the long
// message's size, key and summary at their places), sent ones from the user
// and received ones to it, all held for the user, a minute apart.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "testpeer/peer_chat_kinds.h"

namespace testpeer {
namespace {

TEST(PeerChatKindsTest, EntriesBecomeTheNoticesOfTheirKind) {
  auto section = platform::parseJson(R"({"user": 2001, "peer": 2009, "messages": [
      {"sent": true, "type": 0, "text": "hi"},
      {"sent": false, "type": 4, "name": "a.pdf", "size": 300, "key": "k1"},
      {"sent": false, "type": 7, "size": 2400, "key": "k2", "summary": "first line"},
      {"sent": false, "type": 9, "text": "no such kind"}]})");
  ASSERT_TRUE(section.ok());
  const auto held = chatKindMessages(*section, 100000);
  ASSERT_EQ(held.size(), 3u);
  for (const auto& h : held) EXPECT_EQ(h.userId, 2001u);

  const MessageSpec& text = held[0].notice;
  EXPECT_EQ(text.sender, 2001u);
  EXPECT_EQ(text.receiver, 2009u);
  EXPECT_EQ(text.body, std::string(10, '\0') + "hi");

  const MessageSpec& file = held[1].notice;
  EXPECT_EQ(file.sender, 2009u);
  EXPECT_EQ(file.type, 4);
  EXPECT_EQ(file.body.substr(0, 4), std::string("\0\0\x01\x2c", 4));  // 300, big-endian
  EXPECT_EQ(file.body.substr(4, 5), "a.pdf");
  EXPECT_EQ(file.body.substr(305, 2), "k1");

  const std::string& longBody = held[2].notice.body;
  EXPECT_EQ(longBody.substr(10, 4), std::string("\0\0\x09\x60", 4));  // 2400 after the lead bytes
  EXPECT_EQ(longBody.substr(315, 2), "k2");
  EXPECT_EQ(longBody.substr(356), "first line");

  EXPECT_EQ(file.time - text.time, 60u);
  EXPECT_LT(held[2].notice.time, 100000u - 3600u);
  EXPECT_TRUE(chatKindMessages(platform::Value(), 100000).empty());
}

}  // namespace
}  // namespace testpeer
