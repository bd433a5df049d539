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

// Writes a value in the machine's own byte order, as the host form has it. It copies bytes because
// offsets such as 775 are not aligned. Nothing checks the bounds: at + sizeof v must lie within
// the vector.
template <class T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

TEST(WireLayoutsTest, LoginAnswerFieldsAreReadAtTheirOffsets) {
  // The offsets as the protocol gives them, written out here rather than
  // taken from the parser's constants, so a wrong constant cannot hide.
  std::vector<std::uint8_t> b(1178, 0);
  // Text starts one byte into its field, and the byte before it stays 0. No terminator is copied;
  // the zero-filled buffer ends the string.
  auto text = [&](std::size_t at, const char* t) { std::memcpy(b.data() + at + 1, t, std::strlen(t)); };
  b[0] = 0;
  text(1, "server says");
  text(257, "token-x");
  text(513, "Alice Varga");
  text(642, "Alice V");
  put<std::uint32_t>(b, 775, 7);
  put<std::uint32_t>(b, 779, 1001);
  b[783] = 2;
  // The last of the 18 stamps lands at 784 + 4 * 17 = 852 with the value 1700000017, which is the
  // server time checked below. The rights follow directly at 856.
  for (std::uint32_t i = 0; i < 18; ++i) put<std::uint32_t>(b, 784 + 4 * i, 1700000000 + i);
  put<std::uint16_t>(b, 856, 0x0103);
  // Purview entries are pairs of 32-bit values, 8 bytes apart from 858. This fills entry 1 and
  // leaves entry 0 at zero, so a wrong stride would show.
  put<std::uint32_t>(b, 858 + 8, 2);
  put<std::uint32_t>(b, 858 + 12, 104857600);
  put<std::uint32_t>(b, 938, 0x11);
  put<std::uint32_t>(b, 942, 0x22);
  b[946] = 3;
  b[951] = 4;
  b[954] = 5;
  put<std::uint16_t>(b, 957, 300);
  put<std::uint16_t>(b, 961, 180);
  b[967] = 24;
  put<std::uint16_t>(b, 968, 100);
  b[972] = 1;
  b[973] = 1;
  // The last field ends at 1174 + 4 = 1178, the full size of the answer. One byte less would cut
  // into it, hence the refusal of 1177 bytes below.
  put<std::uint32_t>(b, 1174, 1700000018);

  const auto a = parseLoginAnswer(b);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->serverMessage, "server says");
  EXPECT_EQ(a->token, "token-x");
  EXPECT_EQ(a->name, "Alice Varga");
  EXPECT_EQ(a->englishName, "Alice V");
  EXPECT_EQ(a->companyId, 7u);
  EXPECT_EQ(a->userId, 1001u);
  EXPECT_EQ(a->sex, 2);
  for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(a->stamps[i], 1700000000u + i) << "stamp " << i;
  EXPECT_EQ(a->stamp(login_answer::kServerTime), 1700000017u) << "the server time sits at 852";
  EXPECT_EQ(a->rights, 0x0103);
  EXPECT_EQ(a->purview[1], (std::pair<std::uint32_t, std::uint32_t>{2, 104857600}));
  EXPECT_EQ(a->displayFlags, 0x11u);
  EXPECT_EQ(a->editFlags, 0x22u);
  EXPECT_EQ(a->languageDisplay, 3);
  EXPECT_EQ(a->rank, 4);
  EXPECT_EQ(a->statusPollMinutes, 5);
  EXPECT_EQ(a->maxStatusUsers, 300);
  EXPECT_EQ(a->aliveInterval, 180);
  EXPECT_EQ(a->serverValidTime, 24);
  EXPECT_EQ(a->contactStatusUsers, 100);
  EXPECT_EQ(a->passwordState, 1);
  EXPECT_EQ(a->msgSyncFlag, 1);
  EXPECT_EQ(a->robotStamp, 1700000018u);
  EXPECT_FALSE(parseLoginAnswer(std::span(b).first(1177))) << "a short answer is refused";
}

TEST(WireLayoutsTest, FileAndLongBodiesKeepTheirFields) {
  // Both texts are longer than their fields. The parts add up to 4 + 301 + 41 = 346 bytes.
  const auto file = MsgSender::fileBody(0x01020304, std::string(400, 'n'), std::string(60, 'u'));
  ASSERT_EQ(file.size(), kFileBodySize);
  EXPECT_EQ(agent::loadBe32(file.data()), 0x01020304u);
  // A name that is cut fills its field to the last byte, with no terminating zero.
  EXPECT_EQ(std::string(file.begin() + 4, file.begin() + 305), std::string(301, 'n')) << "name cut at 301 bytes";
  EXPECT_EQ(std::string(file.begin() + 305, file.end()), std::string(41, 'u')) << "URL cut at 41 bytes";

  const auto longBody = MsgSender::longBody(99, "a summary longer than fifty bytes, which is cut here..", "key");
  ASSERT_EQ(longBody.size(), kLongBodySize);
  // Ten zero bytes lead the body. The size follows at 10 in network order, then the file name at
  // 14, made from the key plus .txt, and the summary at 356, cut to 50 bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(longBody.begin(), longBody.begin() + 10), std::vector<std::uint8_t>(10, 0));
  EXPECT_EQ(agent::loadBe32(longBody.data() + 10), 99u);
  EXPECT_STREQ(reinterpret_cast<const char*>(longBody.data() + 14), "key.txt");
  EXPECT_EQ(std::string(longBody.begin() + 356, longBody.end()), "a summary longer than fifty bytes, which is cut he");
}

TEST(WireLayoutsTest, NoticeDecoderGuards) {
  // Only 20 bytes follow the start of the field, 10 of them lead bytes, so a declared length of
  // 1800 reaches far past the end.
  std::vector<std::uint8_t> b(msg_notice::kField + 20, 0);
  EXPECT_EQ(getMsgNoticeObject(b), nullptr) << "field length 0: dropped";
  put<std::uint16_t>(b, msg_notice::kFieldLength, 10);
  auto n = getMsgNoticeObject(b);
  ASSERT_TRUE(n);
  // An empty text is still a notice: length 10 gives an object, while length 0 gives null.
  EXPECT_EQ(n->msgBody, "") << "only the 10 lead bytes";
  // A length beyond the bytes received reads what is there, no further.
  put<std::uint16_t>(b, msg_notice::kFieldLength, 1800);
  std::memcpy(b.data() + msg_notice::kField + 10, "hi", 2);
  n = getMsgNoticeObject(b);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->msgBody, "hi");
  // The length includes the 10 lead bytes, so 12 leaves two characters and 11 leaves one.
  EXPECT_EQ(textOfPayload(std::span(b).subspan(msg_notice::kField), 12), "hi");
  EXPECT_EQ(textOfPayload(std::span(b).subspan(msg_notice::kField), 11), "h");
}

}  // namespace
}  // namespace connection
