// The byte layouts the connection layer reads and writes itself: the login
// answer's host form, the file and long-message bodies it sends, and the
// guards of the notice decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "agent/wire.h"
#include "connection/login_answer.h"
#include "connection/msg_notice.h"
#include "connection/msg_sender.h"

namespace connection {
namespace {

template <class T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

TEST(WireLayoutsTest, LoginAnswerFieldsAreReadAtTheirOffsets) {
  using namespace login_answer;
  std::vector<std::uint8_t> b(kSize, 0);
  b[kResult] = 0;
  const char name[] = "Alice Varga";
  b[kName] = sizeof name - 1;
  std::memcpy(b.data() + kName + 1, name, sizeof name - 1);
  put<std::uint32_t>(b, kUserId, 1001);
  put<std::uint32_t>(b, kCompanyId, 7);
  for (std::uint32_t i = 0; i < kStampCount; ++i) put<std::uint32_t>(b, kStamps + 4 * i, 1700000000 + i);
  put<std::uint16_t>(b, kAliveInterval, 180);
  b[kPasswordState] = 1;
  b[kMsgSyncFlag] = 1;
  put<std::uint32_t>(b, kRobotStamp, 1700000018);
  put<std::uint32_t>(b, kPurview + 8, 2);
  put<std::uint32_t>(b, kPurview + 12, 104857600);

  const auto a = parseLoginAnswer(b);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "Alice Varga");
  EXPECT_EQ(a->userId, 1001u);
  EXPECT_EQ(a->companyId, 7u);
  EXPECT_EQ(a->stamp(kDeptStamp), 1700000001u);
  EXPECT_EQ(a->stamp(kServerTime), 1700000017u);
  EXPECT_EQ(a->aliveInterval, 180);
  EXPECT_EQ(a->passwordState, 1);
  EXPECT_EQ(a->msgSyncFlag, 1);
  EXPECT_EQ(a->robotStamp, 1700000018u);
  EXPECT_EQ(a->purview[1], (std::pair<std::uint32_t, std::uint32_t>{2, 104857600}));
  EXPECT_FALSE(parseLoginAnswer(std::span(b).first(kSize - 1))) << "a short answer is refused";
}

TEST(WireLayoutsTest, FileAndLongBodiesKeepTheirFields) {
  const auto file = MsgSender::fileBody(0x01020304, std::string(400, 'n'), std::string(60, 'u'));
  ASSERT_EQ(file.size(), kFileBodySize);
  EXPECT_EQ(agent::loadBe32(file.data()), 0x01020304u);
  EXPECT_EQ(std::string(file.begin() + 4, file.begin() + 305), std::string(301, 'n')) << "name cut at 301 bytes";
  EXPECT_EQ(std::string(file.begin() + 305, file.end()), std::string(41, 'u')) << "URL cut at 41 bytes";

  const auto longBody = MsgSender::longBody(99, "a summary longer than fifty bytes, which is cut here..", "key");
  ASSERT_EQ(longBody.size(), kLongBodySize);
  EXPECT_EQ(std::vector<std::uint8_t>(longBody.begin(), longBody.begin() + 10), std::vector<std::uint8_t>(10, 0));
  EXPECT_EQ(agent::loadBe32(longBody.data() + 10), 99u);
  EXPECT_STREQ(reinterpret_cast<const char*>(longBody.data() + 14), "key.txt");
  EXPECT_EQ(std::string(longBody.begin() + 356, longBody.end()), "a summary longer than fifty bytes, which is cut he");
}

TEST(WireLayoutsTest, NoticeDecoderGuards) {
  std::vector<std::uint8_t> b(msg_notice::kField + 20, 0);
  EXPECT_EQ(getMsgNoticeObject(b), nullptr) << "field length 0: dropped";
  put<std::uint16_t>(b, msg_notice::kFieldLength, 10);
  auto n = getMsgNoticeObject(b);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->msgBody, "") << "only the 10 lead bytes";
  // A length beyond the bytes received reads what is there, no further.
  put<std::uint16_t>(b, msg_notice::kFieldLength, 1800);
  std::memcpy(b.data() + msg_notice::kField + 10, "hi", 2);
  n = getMsgNoticeObject(b);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->msgBody, "hi");
  EXPECT_EQ(textOfPayload(std::span(b).subspan(msg_notice::kField), 12), "hi");
  EXPECT_EQ(textOfPayload(std::span(b).subspan(msg_notice::kField), 11), "h");
}

}  // namespace
}  // namespace connection
