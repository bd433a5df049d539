#include "agent/access_ack.h"

#include <gtest/gtest.h>

#include "agent/tests/bytes.h"
#include "agent/wire.h"

namespace agent {
namespace {

using testing::B;
using testing::hexOf;

TEST(AccessRequest, PacksMagicHeaderAndCompactBody) {
  std::array<std::uint8_t, kAccessRequestMax> out{};
  const SizeResult r = AgentPackAccessRequest({0, "2.3.0", 2, "alice", "", 0}, out);
  ASSERT_TRUE(r.ok());
  const auto expected = B().text("req").hex("0027 0009 00000000")
                            .u8(0).field("2.3.0", 20).u8(2).u8(5).text("alice").u8(0).be16(0);
  EXPECT_EQ(hexOf(std::span(out).first(r.size)), hexOf(expected.span()));
}

TEST(AccessRequest, TextsOverTheirFieldsAreRefusedNotCut) {
  std::array<std::uint8_t, kAccessRequestMax> out{};
  const std::string a33(33, 'a'), s65(65, 's'), v21(21, '1');
  EXPECT_EQ(AgentPackAccessRequest({0, "1", 2, a33, "", 0}, out).code, kAgentBadArgument);
  EXPECT_EQ(AgentPackAccessRequest({0, "1", 2, "a", s65, 0}, out).code, kAgentBadArgument);
  EXPECT_EQ(AgentPackAccessRequest({0, v21, 2, "a", "", 0}, out).code, kAgentBadArgument);
  EXPECT_TRUE(AgentPackAccessRequest({0, std::string(20, '1'), 2, std::string(32, 'a'), std::string(64, 's'), 0}, out)
                  .ok());
}

B answerBody(std::string_view host) {
  return B().u8(2).u8(2).text("ok").be16(30).u8(static_cast<std::uint8_t>(host.size())).text(host).be16(8080)
      .u8(3).be16(0x0102).u8(9).field("2.4.1", 20).u8(8).text("http://u").u8(8).text("http://t");
}

std::vector<std::uint8_t> withHeader(const B& body) {
  return B().be16(static_cast<std::uint16_t>(8 + body.size())).hex("0009 00000000").bytes(body.span());
}

TEST(AccessAnswer, ExpandsToTheRecordOffsets) {
  AccessAckRecord rec;
  ASSERT_EQ(AgentUnpackAccessAck(withHeader(answerBody("127.0.0.1")), rec), kAgentOk);
  const auto& b = rec.bytes;
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(hexOf(std::span(b).subspan(1, 3)), "026f6b");
  EXPECT_EQ(loadHost<std::int16_t>(b.data() + 257), 30);
  EXPECT_EQ(b[259], 9);
  EXPECT_EQ(std::string(b.begin() + 260, b.begin() + 269), "127.0.0.1");
  EXPECT_EQ(loadHost<std::uint16_t>(b.data() + 324), 8080);
  EXPECT_EQ(b[326], 3);
  EXPECT_EQ(loadHost<std::uint16_t>(b.data() + 327), 0x0102);
  EXPECT_EQ(b[329], 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 330)), "2.4.1");
  EXPECT_EQ(b[350], 8);
  EXPECT_EQ(std::string(b.begin() + 351, b.begin() + 359), "http://u");
  EXPECT_EQ(b[606], 8);
  EXPECT_EQ(std::string(b.begin() + 607, b.begin() + 615), "http://t");
  EXPECT_EQ(rec.imHost(), "127.0.0.1");
  EXPECT_EQ(rec.updateTipUrl(), "http://t");
}

TEST(AccessAnswer, HostLongerThanItsFieldIsKeptToSixtyFourBytes) {
  const std::string host(100, 'h');
  AccessAckRecord rec;
  ASSERT_EQ(AgentUnpackAccessAck(withHeader(answerBody(host)), rec), kAgentOk);
  EXPECT_EQ(rec.bytes[259], 64);
  EXPECT_EQ(rec.imHost(), std::string(64, 'h'));
  EXPECT_EQ(rec.imPort(), 8080);  // the field after the host is not overwritten
  EXPECT_EQ(rec.newestVersion(), "2.4.1");
}

TEST(AccessAnswer, LengthsRunningPastTheAnswerAreRefused) {
  const auto whole = withHeader(answerBody("127.0.0.1"));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"shorter than a header", B().hex("0007 0009 000000").v()},
      {"result text announces 200 bytes", withHeader(B().u8(0).u8(200).text("short"))},
      {"last string cut", std::vector<std::uint8_t>(whole.begin(), whole.end() - 3)},
      {"header only", B().hex("0008 0009 00000000").v()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AccessAckRecord rec;
    rec.bytes.fill(0xEE);
    EXPECT_EQ(AgentUnpackAccessAck(c.bytes, rec), kAgentBadFrame);
    EXPECT_EQ(std::count(rec.bytes.begin(), rec.bytes.end(), 0), static_cast<long>(kAccessAckSize));
  }
}

TEST(AccessAnswer, ResultBytesMapToAgentCodes) {
  const std::pair<std::uint8_t, AgentCode> cases[] = {
      {0, 0},           {1, 0xE0030001},  {3, 0xE0030003},  {4, 0xE0030033},  {5, 0xE0030005},
      {17, 0xE0030011}, {18, 0x80004005}, {19, 0x80004005}, {20, 0xE0030012}, {41, 0xE0030027},
      {42, 0x80004005}, {59, 0x80004005}, {60, 0xE0030028}, {70, 0xE0030032}, {71, 0x80004005},
      {255, 0x80004005},
  };
  for (const auto& [result, code] : cases) {
    EXPECT_EQ(accessResultCode(result), code) << int(result);
    EXPECT_EQ(isAccessResultCode(code), result != 0) << int(result);
  }
  EXPECT_FALSE(isAccessResultCode(kAgentConnectFailed));
}

}  // namespace
}  // namespace agent
