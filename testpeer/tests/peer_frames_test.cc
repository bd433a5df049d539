/*
 * Checks how the peer cuts a byte stream into frames and how strictly it reads the access and
 * login requests. Frames are built with makeFrame() and fed to a FrameCollector in pieces, while
 * request bodies are built field by field with Out and then damaged one byte at a time.
 */
#include "testpeer/peer_frames.h"

#include <gtest/gtest.h>

#include "testpeer/peer_bodies.h"

namespace testpeer {
namespace {

TEST(PeerFrames, CollectorHandsOutWholeFramesFromPieces) {
  const Bytes a = makeFrame(105, Bytes{1, 2, 3});
  const Bytes b = makeFrame(103, Bytes(17, 9));
  Bytes stream = a;
  stream.insert(stream.end(), b.begin(), b.end());
  FrameCollector c;
  // The frames take 8 and 22 bytes, the length field counting its own 5-byte header. In steps of
  // 4, the third piece ends inside the second frame's header and the last holds 2 bytes.
  for (std::size_t i = 0; i < stream.size(); i += 4) {
    c.add(std::span<const std::uint8_t>(stream).subspan(i, std::min<std::size_t>(4, stream.size() - i)));
  }
  auto f1 = c.next();
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->type, 105);
  EXPECT_EQ(f1->payload, (Bytes{1, 2, 3}));
  auto f2 = c.next();
  ASSERT_TRUE(f2);
  EXPECT_EQ(f2->payload.size(), 17u);
  EXPECT_FALSE(c.next());
  EXPECT_EQ(hexText(a), "6900000008010203");
}

TEST(PeerFrames, ImpossibleLengthsStopTheCollector) {
  // A length of 4 is less than the 5-byte header, and 65537 is over the limit of 65535.
  for (const Bytes& bad : {Bytes{105, 0, 0, 0, 4}, Bytes{105, 0, 1, 0, 1}}) {
    FrameCollector c(65535);
    c.add(bad);
    EXPECT_FALSE(c.next());
    EXPECT_FALSE(c.error().empty());
  }
}

TEST(PeerBodies, AccessRequestIsCheckedExactly) {
  // "req", header (length 8 + 31, command 9, sequence 0), body for "alice".
  Out ok;
  ok.text("req").u16(39).u16(9).u32(0).u8(0).field("2.3.0", 20).u8(2).lv("alice").lv("").u16(0);
  std::string error;
  const auto seen = readAccessRequest(ok.bytes(), error);
  ASSERT_TRUE(seen) << error;
  EXPECT_EQ(seen->account, "alice");
  EXPECT_EQ(seen->version, "2.3.0");
  EXPECT_EQ(accessRequestMissing(ok.bytes()), 0);

  Bytes shortLength = ok.bytes();
  shortLength[4] = 38;  // header one short of the body
  EXPECT_FALSE(readAccessRequest(shortLength, error));
  Bytes sequence = ok.bytes();
  // Byte 10 is the low byte of the sequence, which must be 0 here.
  sequence[10] = 1;
  EXPECT_FALSE(readAccessRequest(sequence, error));
  // The request is 3 + 39 = 42 bytes, so after 20 there are 22 to come.
  EXPECT_EQ(accessRequestMissing(std::span<const std::uint8_t>(ok.bytes()).first(20)), 22);
}

TEST(PeerBodies, LoginRequestLayout) {
  Out body;
  body.field("3.01.001", 20).lv("alice").u8(2).field("pw", 16).zeros(6).lv("tok");
  std::string error;
  const auto login = readLoginRequest(body.bytes(), error);
  ASSERT_TRUE(login) << error;
  EXPECT_EQ(login->appType, "3.01.001");
  EXPECT_EQ(login->password, "pw");
  EXPECT_EQ(login->token, "tok");
  Bytes extra = body.bytes();
  extra.push_back(0);
  EXPECT_FALSE(readLoginRequest(extra, error));
}

}  // namespace
}  // namespace testpeer
