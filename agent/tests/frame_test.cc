#include "agent/frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "agent/tests/bytes.h"

namespace agent {
namespace {

using testing::B;
using testing::hexOf;

SessionKey asciiKey() {
  const char* s = "ABCDEFGHIJ012349";
  SessionKey k{};
  std::copy(s, s + 16, k.begin());
  return k;
}

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() {
    cipher_.setSessionKey(asciiKey());
    cipher_.setKeyNumbers({3233, 17});
  }
  std::vector<std::uint8_t> encode(std::uint8_t type, std::span<const std::uint8_t> packet) {
    std::vector<std::uint8_t> out(kMaxSendFrame);
    const SizeResult r = encodeFrame(cipher_, type, packet, out);
    EXPECT_TRUE(r.ok()) << std::hex << r.code;
    out.resize(r.size);
    return out;
  }
  AgentCipher cipher_;
  PacketArea packet_{};
};

const B kHeartbeat = B().hex("000c 001b 00000000 00000001");  // length 12, CMD_ALIVE, seq 0, own id 1

TEST_F(FrameTest, HeartbeatBecomesA22ByteType103Frame) {
  const auto frame = encode(CMD_ENCRYPT_SEND_DATA_REQ, kHeartbeat.span());
  EXPECT_EQ(hexOf(frame), "67" "00000016" "0c" "15ce4fa7d12b72c14d9f57870815bf87");
}

TEST_F(FrameTest, LoginFrameCarriesTheEncipheredKeyThenTheAesRun) {
  const auto packet = B().hex("000102030405060708090a0b0c0d0e0f");
  const auto frame = encode(CMD_RSA_ENCRYPT_SEND_DATA_REQ, packet.span());
  const auto expected = B().u8(101).be32(5 + 128 + 17)
                            .le64(2790).le64(524).le64(641).le64(1759).le64(28).le64(325).le64(669)
                            .le64(3000).le64(1486).le64(1877).le64(624).le64(2906).le64(538).le64(368)
                            .le64(529).le64(1175)
                            .u8(0).hex("b152083c4aee2c77182b851c4b0e04a7");
  EXPECT_EQ(hexOf(frame), hexOf(expected.span()));
}

TEST_F(FrameTest, FrameSizesPerType) {
  struct Case {
    std::uint8_t type;
    std::size_t packet, frame;
  } cases[] = {
      {101, 53, 134 + 16 * 4}, {101, 16, 134 + 16}, {103, 12, 22}, {103, 16, 22},
      {103, 0, 6},             {108, 17, 38},       {105, 13, 18}, {109, 40, 45},
      {103, 4096, 5 + 1 + 4096},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frameSizeFor(c.type, c.packet), c.frame) << int(c.type) << "/" << c.packet;
    std::vector<std::uint8_t> packet(c.packet, 0x5A);
    EXPECT_EQ(encode(c.type, packet).size(), c.frame);
  }
}

TEST_F(FrameTest, ClearTypesCarryThePacketAsItIs) {
  const auto packet = B().hex("000a 00b6 00000003 abcd");
  EXPECT_EQ(hexOf(encode(105, packet.span())), "69" "0000000f" "000a00b600000003abcd");
  EXPECT_EQ(hexOf(encode(109, packet.span())), "6d" "0000000f" "000a00b600000003abcd");
}

TEST_F(FrameTest, UnknownTypeOrOversizedPacketIsRefused) {
  std::vector<std::uint8_t> out(kMaxSendFrame + 100);
  const std::vector<std::uint8_t> packet(12);
  for (std::uint8_t type : {0, 99, 100, 102, 104, 107, 110, 255}) {
    EXPECT_EQ(encodeFrame(cipher_, type, packet, out).code, kAgentBadArgument) << int(type);
  }
  const std::vector<std::uint8_t> tooLong(kMaxSendPacket + 1);
  EXPECT_EQ(encodeFrame(cipher_, 103, tooLong, out).code, kAgentBadArgument);
  std::vector<std::uint8_t> small(21);
  EXPECT_EQ(encodeFrame(cipher_, 103, kHeartbeat.span(), small).code, kAgentBadArgument);
}

TEST_F(FrameTest, EncipheredFramesDecodeBackToThePacket) {
  for (std::uint8_t type : {kFrameEncryptedPacket, kFrameEncryptedPacketAlt}) {
    auto frame = encode(CMD_ENCRYPT_SEND_DATA_REQ, kHeartbeat.span());
    frame[0] = type;
    packet_.fill(0xEE);
    const SizeResult r = AgentDecodeFrame(cipher_, frame, packet_);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.size, 12u);
    EXPECT_EQ(hexOf(std::span(packet_).first(12)), hexOf(kHeartbeat.span()));
    EXPECT_EQ(packet_[12], 0);  // the area behind the packet is cleared
  }
}

TEST_F(FrameTest, BareBodiesBecomePackets) {
  const auto body = B().hex("0001 0000 0000 0000");  // 8 payload bytes
  struct Case {
    std::uint8_t type;
    std::uint16_t command;
  } cases[] = {{107, 25}, {110, 183}, {109, 200}};
  for (const auto& c : cases) {
    const auto frame = B().u8(c.type).be32(13).bytes(body.span());
    packet_.fill(0xEE);
    const SizeResult r = AgentDecodeFrame(cipher_, frame.span(), packet_);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.size, 16u);  // S + 3
    EXPECT_EQ(hexOf(std::span(packet_).first(16)), hexOf(B().be16(16).be16(c.command).be32(0).bytes(body.span()).span()));
    EXPECT_EQ(packet_[16], 0);
    EXPECT_EQ(packet_[kPacketArea - 1], 0);
  }
  // 108: the body travels in AES stream form; the packet length is clear + 8.
  const auto stream = B().u8(12).hex("15ce4fa7d12b72c14d9f57870815bf87");
  const auto frame = B().u8(108).be32(5 + 17).bytes(stream.span());
  const SizeResult r = AgentDecodeFrame(cipher_, frame.span(), packet_);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.size, 20u);
  EXPECT_EQ(hexOf(std::span(packet_).first(20)), "001400c800000000" "000c001b0000000000000001");
}

TEST_F(FrameTest, ClearPacketAndUnknownTypes) {
  const auto frame = B().u8(105).be32(15).hex("000a 0022 00000000 beef");
  ASSERT_EQ(AgentDecodeFrame(cipher_, frame.span(), packet_).size, 10u);
  EXPECT_EQ(hexOf(std::span(packet_).first(10)), "000a002200000000beef");

  const auto unknown = B().u8(50).be32(7).hex("0102");
  const SizeResult r = AgentDecodeFrame(cipher_, unknown.span(), packet_);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.size, 0u);
}

TEST_F(FrameTest, MalformedFramesAreRejectedBeforeAnyCopy) {
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"shorter than the header", B().u8(100).be16(0)},
      {"length field below the bytes", B().u8(105).be32(6).hex("0102")},
      {"length field above the bytes", B().u8(105).be32(9).hex("0102")},
      {"length field zero", B().u8(105).be32(0)},
      {"empty AES run", B().u8(100).be32(5)},
      {"AES run not 1 + 16N", B().u8(100).be32(5 + 18).zeros(18)},
      {"AES tail byte 16", B().u8(102).be32(5 + 17).u8(16).zeros(16)},
      {"AES tail without blocks", B().u8(108).be32(6).u8(3)},
      {"AES packet over 2508", B().u8(100).be32(5 + 1 + 16 * 157).zeros(1 + 16 * 157)},
      {"AES body over 2500", B().u8(108).be32(5 + 1 + 16 * 157).u8(5).zeros(16 * 157)},
      {"clear packet over 2508", B().u8(105).be32(5 + 2509).zeros(2509)},
      {"status body over 2500", B().u8(107).be32(5 + 2501).zeros(2501)},
      {"bitmap body over 2500", B().u8(110).be32(5 + 2501).zeros(2501)},
      {"protocol body over 2500", B().u8(109).be32(5 + 2501).zeros(2501)},
  };
  for (const auto& [name, frame] : cases) {
    SCOPED_TRACE(name);
    packet_.fill(0xEE);
    EXPECT_EQ(AgentDecodeFrame(cipher_, frame, packet_).code, kAgentBadFrame);
  }
  // The largest AES packet that fits the area is accepted.
  const auto fits = B().u8(100).be32(5 + 1 + 16 * 157).u8(12).zeros(16 * 157);  // clear 2508
  EXPECT_EQ(AgentDecodeFrame(cipher_, fits.span(), packet_).size, 2508u);
}

class KeyUpdateFrame : public FrameTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("agent_frame_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / kKeyFileName).string();
    std::ofstream(path_) << "      3233        17";
    ASSERT_EQ(cipher_.setKeyFilePath(path_), kAgentOk);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string onDisk() {
    std::ifstream f(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(KeyUpdateFrame, ValidUpdateReplacesFileAndNumbers) {
  const auto frame = B().u8(99).be32(5 + 24).text("      3337         5").text("tail");
  EXPECT_EQ(AgentDecodeFrame(cipher_, frame.span(), packet_).code, kAgentKeyReplaced);
  EXPECT_EQ(onDisk(), "      3337         5");
  EXPECT_EQ(cipher_.keyNumbers().modulus, 3337u);
  EXPECT_EQ(cipher_.keyNumbers().exponent, 5u);
}

TEST_F(KeyUpdateFrame, UnusableUpdateLeavesFileAndNumbers) {
  const char* bad[] = {"       255         3", "          ", "      3337          ",
                       "      3337         0", "      3337         "};
  for (const char* content : bad) {
    const std::string_view text(content);
    const auto frame = B().u8(99).be32(static_cast<std::uint32_t>(5 + text.size())).text(text);
    EXPECT_EQ(AgentDecodeFrame(cipher_, frame.span(), packet_).code, kAgentKeyNotWritten) << "[" << content << "]";
    EXPECT_EQ(onDisk(), "      3233        17");
    EXPECT_EQ(cipher_.keyNumbers().modulus, 3233u);
  }
}

TEST_F(KeyUpdateFrame, UnwritablePathIsReported) {
  ASSERT_EQ(cipher_.setKeyFilePath((dir_ / "gone" / kKeyFileName).string()), kAgentOk);
  const auto frame = B().u8(99).be32(25).text("      3337         5");
  EXPECT_EQ(AgentDecodeFrame(cipher_, frame.span(), packet_).code, kAgentKeyNotWritten);
  EXPECT_EQ(cipher_.keyNumbers().modulus, 3233u);
}

}  // namespace
}  // namespace agent
