// The photo service's client against the peer's fake service over TLS:
// request bodies as the service reads them, resumed uploads, how every
// answer is read, and refusal of a certificate nobody vouches for.
#include "files/sorbi/sorbi_service.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "testpeer/peer_sorbi.h"

namespace files {
namespace {

using testpeer::PeerSorbi;

// A JPEG-looking file of `size` bytes.
std::string jpegBytes(std::size_t size) {
  // The fill is overwritten except when the loops leave nothing to do; `size` must be at least 3
  // for the marker bytes below.
  std::string bytes(size, '\x5a');
  bytes[0] = '\xFF';
  bytes[1] = '\xD8';
  bytes[2] = '\xFF';
  // The cast keeps the low eight bits, so the pattern repeats every 256 bytes: byte 40 is 280,
  // stored as 24. Being computed from the position, the same size gives the same bytes again,
  // which lets tests rebuild the expected content instead of keeping it.
  for (std::size_t i = 3; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

// A test talks to its own peer through the real client. The settings override is static and
// outlives a test, so SetUp and TearDown have to pair up. The helpers pass fixed values for
// arguments that the tests do not vary.
class SorbiServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer_.start().isOk());
    // The host is asked for after start(), once the peer is up, and the peer's own CA file is what
    // makes its certificate acceptable to the client.
    SorbiService::overrideSettings(SorbiSettings{peer_.host(), PeerSorbi::caFile(), "CA"});
  }
  void TearDown() override { SorbiService::overrideSettings(std::nullopt); }

  std::string writePhoto(const std::string& name, std::size_t size) {
    const std::string path = home_.base() + "/" + name;
    EXPECT_TRUE(platform::atomicWrite(path, jpegBytes(size)).isOk());
    return path;
  }
  // `index` goes into the name announced to the service and is independent of the local file name:
  // index 2 with this flight gives "E100_2.jpg".
  std::optional<std::string> token(const std::string& path, int index = 0) {
    return SorbiService::requestToken(flight_, path, index, 30, "test", "json1");
  }
  // A request that cannot be built marks the test as failed and yields a default response, so the
  // callers can go on without a check of their own.
  platform::HttpResponse upload(const sorbiImageObject& photo) {
    auto request = SorbiService::uploadRequest(photo, "1700", "test");
    EXPECT_TRUE(request.ok());
    return request.ok() ? SorbiService::client().send(*request) : platform::HttpResponse{};
  }
  // The answer comes through a callback, so virtual time is run until it is there. The optional
  // tells "no callback yet" from an answer that happens to hold default values.
  SorbiVerifyAnswer verify(std::size_t photos) {
    std::optional<SorbiVerifyAnswer> answer;
    SorbiService::verify(flight_, photos, [&](const SorbiVerifyAnswer& a) { answer = a; }, "test");
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return answer.has_value(); }, 60));
    return answer.value_or(SorbiVerifyAnswer{});
  }

  // Members are built in this order and destroyed in reverse, so the manual clock is in place
  // before the peer exists and goes only after it.
  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;
  PeerSorbi peer_;
  // The last value, "E100", is also the stem of the photo names sent to the service.
  SorbiFlight flight_{"2026-01-07", "CA0088", "BN007", "PEK", "E100"};
};

// The bodies are compared as text, so a changed key order fails here even where the JSON would
// mean the same.
TEST(SorbiBodies, GoldenJsonInTheServicesKeyOrder) {
  const SorbiFlight flight{"2026-01-07", "CA0088A", "BN007", "PEK", "E100"};
  // The length is written as a bare number, while the other values are quoted strings.
  EXPECT_EQ(*SorbiService::tokenBody(flight, 10000, "0123456789abcdef0123456789abcdef", "E100_2.jpg"),
            R"({"flightdate":"2026-01-07","flightno":"CA0088A","boardingno":"BN007","filelength":10000,)"
            R"("filemd5":"0123456789abcdef0123456789abcdef","filename":"E100_2.jpg"})");
  // The caller passes only a count; the names are derived from it and the code, so 3 gives the
  // indexes 0, 1 and 2.
  EXPECT_EQ(*SorbiService::verifyBody(flight, 3),
            R"({"flightdate":"2026-01-07","flightno":"CA0088A","boardingno":"BN007","depairport":"PEK",)"
            R"("opid":"E100","images":["E100_0.jpg","E100_1.jpg","E100_2.jpg"]})");
  EXPECT_EQ(*SorbiService::verifyBody(flight, 1),
            R"({"flightdate":"2026-01-07","flightno":"CA0088A","boardingno":"BN007","depairport":"PEK",)"
            R"("opid":"E100","images":["E100_0.jpg"]})");
  // A quote in a prefilled code stays inside its string.
  const SorbiFlight quoted{"2026-01-07", "CA0088", "BN007", "PEK", "E\"1\\"};
  EXPECT_EQ(*SorbiService::verifyBody(quoted, 1),
            R"({"flightdate":"2026-01-07","flightno":"CA0088","boardingno":"BN007","depairport":"PEK",)"
            R"("opid":"E\"1\\","images":["E\"1\\_0.jpg"]})");
}

// A host without a port gets 8443, and a given port is kept. The colons inside an IPv6 address in
// brackets are not taken for a port. A setting with a path, a query or a user part gives an empty
// address instead of one built from a piece of it.
TEST(SorbiBodies, AddressFromTheHostSetting) {
  const struct {
    const char* host;
    const char* base;
  } cases[] = {
      {"vosp.example", "https://vosp.example:8443/vosp"},
      {"127.0.0.1:9443", "https://127.0.0.1:9443/vosp"},
      {"[::1]", "https://[::1]:8443/vosp"},
      {"", ""},
      {"evil.example/x?", ""},
      {"user@evil.example", ""},
  };
  for (const auto& c : cases) {
    // The address is derived from the current settings, so the override has to be replaced for
    // each row.
    SorbiService::overrideSettings(SorbiSettings{c.host, "", "CA"});
    EXPECT_EQ(SorbiService::baseAddress(), c.base) << c.host;
  }
  // There is no fixture here to undo the override, and it would otherwise reach later tests.
  SorbiService::overrideSettings(std::nullopt);
}

// Offsets from 0 up to and including the file length are kept. At 100 of 100 nothing is left to
// send, which is still valid; 101 or a negative value cannot belong to this file and becomes 0.
TEST(SorbiBodies, OffsetBeyondTheFileStartsOver) {
  EXPECT_EQ(SorbiService::effectiveOffset(0, 100), 0);
  EXPECT_EQ(SorbiService::effectiveOffset(-5, 100), 0);
  EXPECT_EQ(SorbiService::effectiveOffset(40, 100), 40);
  EXPECT_EQ(SorbiService::effectiveOffset(100, 100), 100);
  EXPECT_EQ(SorbiService::effectiveOffset(101, 100), 0);
  // The result only tells whether there is a token, with none of its characters.
  EXPECT_EQ(SorbiService::redactedToken("VT0123"), "***");
  EXPECT_EQ(SorbiService::redactedToken(""), "(none)");
}

// The local file is called "1700_2.jpg", but the service must see "E100_2.jpg", built from the
// flight's code and the index.
TEST_F(SorbiServiceTest, TokenAnnouncesTheFilesLengthMd5AndServiceName) {
  const std::string path = writePhoto("1700_2.jpg", 3000);
  const auto granted = token(path, 2);
  ASSERT_TRUE(granted);
  const auto asked = peer_.tokens();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].token, *granted);
  EXPECT_EQ(asked[0].fileLength, 3000);
  // The digest covers the complete file and travels as hex text. It is worked out here from
  // freshly generated bytes, not from the file the client read.
  EXPECT_EQ(asked[0].fileMd5, platform::hexString(platform::md5(jpegBytes(3000))));
  EXPECT_EQ(asked[0].fileName, "E100_2.jpg");
  EXPECT_EQ(asked[0].flightNo, "CA0088");
  const auto request = peer_.requests().at(0);
  EXPECT_TRUE(request.tls);
  EXPECT_EQ(request.headers.value("Content-Type"), "application/json; encoding=utf-8");
  EXPECT_EQ(request.headers.value("Accept"), "application/json");
  EXPECT_TRUE(peer_.violations().empty());
}

// The answers tried are a server error, unusable bodies and no answer in time; each must come back
// as an empty optional.
TEST_F(SorbiServiceTest, TokenFailures) {
  const std::string path = writePhoto("1700_0.jpg", 100);
  for (auto knob : {PeerSorbi::Knob::Status500, PeerSorbi::Knob::NoResult, PeerSorbi::Knob::NotObject,
                    PeerSorbi::Knob::Number, PeerSorbi::Knob::Stall}) {
    // The setting holds for one exchange only, so it is made again in each pass.
    peer_.setNext(PeerSorbi::Exchange::Token, knob);
    EXPECT_FALSE(token(path)) << static_cast<int>(knob);
  }
  // Without the file there is neither a length nor a digest to announce.
  EXPECT_FALSE(token(home_.base() + "/missing.jpg"));
  // The same photo gets its token once the peer answers normally, so the earlier failures leave
  // nothing behind that blocks a retry.
  EXPECT_TRUE(token(path));
}

TEST_F(SorbiServiceTest, ResumedUploadSendsTheRestFromTheServicesOffset) {
  const std::string path = writePhoto("1700_0.jpg", 10000);
  const auto granted = token(path);
  ASSERT_TRUE(granted);
  // The first 4096 bytes arrived earlier.
  sorbiImageObject photo{path, *granted, "1700_0.jpg", 0};
  {
    auto first = SorbiService::uploadRequest(photo, "1700", "test");
    ASSERT_TRUE(first.ok());
    // Only the body is cut; the token was granted for 10000 bytes. The peer therefore keeps 4096
    // bytes and reports the upload as incomplete.
    platform::Data head(first->body.data().begin(), first->body.data().begin() + 4096);
    first->body = platform::HttpBody::bytes(std::move(head));
    const auto answer = SorbiService::client().send(*first);
    EXPECT_FALSE(SorbiService::readUploadAnswer(answer, "test"));  // 10003: fewer than announced
  }
  // The offset comes from the service and not from what the client believes it sent, because only
  // the service knows which bytes arrived.
  const auto offset = SorbiService::resumeOffset(*granted, 30);
  ASSERT_EQ(offset, 4096);
  // uploadRequest() starts reading at this index, so the second body holds 10000 - 4096 = 5904
  // bytes.
  photo.upload_start_index = *offset;
  const auto answer = upload(photo);
  EXPECT_TRUE(SorbiService::readUploadAnswer(answer, "test"));
  // The answer carries the photo's name and the event's id from the request, so whoever receives
  // it can tell which photo it belongs to.
  EXPECT_EQ(answer.userInfo.dictionary().stringForKey("pic_name"), "1700_0.jpg");
  EXPECT_EQ(answer.userInfo.dictionary().stringForKey("upload_id"), "1700");
  const auto seen = peer_.uploads();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].offset, 4096);
  EXPECT_EQ(seen[1].bodyBytes, 5904);
  EXPECT_EQ(seen[1].contentLength, "5904");
  EXPECT_EQ(seen[1].result, 10000);
  // Both parts joined must equal the original file; a wrong start would leave a gap or repeat
  // bytes.
  EXPECT_EQ(peer_.held(*granted), jpegBytes(10000));
  EXPECT_EQ(peer_.resumes(), (std::vector<std::string>{*granted}));
  EXPECT_TRUE(peer_.violations().empty());
}

TEST_F(SorbiServiceTest, StoredOffsetBeyondTheFileUploadsTheWholeFile) {
  const std::string path = writePhoto("1700_0.jpg", 500);
  const auto granted = token(path);
  ASSERT_TRUE(granted);
  // The stored index 9999 lies beyond the 500 bytes of the file, so the upload falls back to
  // offset 0.
  auto request = SorbiService::uploadRequest(sorbiImageObject{path, *granted, "1700_0.jpg", 9999}, "1700", "test");
  ASSERT_TRUE(request.ok());
  // The header and the body must agree: offset 0 goes with all 500 bytes.
  EXPECT_EQ(request->headers.value("Content-Offset"), "0");
  EXPECT_EQ(request->body.data().size(), 500u);
  EXPECT_EQ(request->retriesOnTimeout, 3);
  EXPECT_TRUE(SorbiService::readUploadAnswer(SorbiService::client().send(*request), "test"));
}

TEST_F(SorbiServiceTest, OnlyStatus200WithResult10000IsAStoredUpload) {
  const std::string path = writePhoto("1700_0.jpg", 100);
  const auto granted = token(path);
  ASSERT_TRUE(granted);
  // One token serves all the rows. The normal row stands last and shows that the refusals before
  // it did not spoil the token.
  const sorbiImageObject photo{path, *granted, "1700_0.jpg", 0};
  const struct {
    PeerSorbi::Knob knob;
    const char* value;
    bool stored;
  } cases[] = {
      {PeerSorbi::Knob::Result, "10001", false},  {PeerSorbi::Knob::Result, "10002", false},
      {PeerSorbi::Knob::Result, "10003", false},  {PeerSorbi::Knob::Status500, "", false},
      {PeerSorbi::Knob::NoResult, "", false},     {PeerSorbi::Knob::NotObject, "", false},
      {PeerSorbi::Knob::Normal, "", true},
  };
  for (const auto& c : cases) {
    // An HTTP status of 200 is not enough: the rows with "10001" to "10003" carry a result code
    // that still means the photo is not stored.
    peer_.setNext(PeerSorbi::Exchange::Upload, c.knob, c.value);
    EXPECT_EQ(SorbiService::readUploadAnswer(upload(photo), "test"), c.stored) << static_cast<int>(c.knob) << c.value;
  }
}

TEST_F(SorbiServiceTest, UploadDroppedMidBodyFailsAndResumeKnowsWhatCame) {
  const std::string path = writePhoto("1700_0.jpg", 8000);
  const auto granted = token(path);
  ASSERT_TRUE(granted);
  // The connection ends while the body is under way, so there is no usable answer although part of
  // the photo arrived.
  peer_.setNext(PeerSorbi::Exchange::Upload, PeerSorbi::Knob::Drop);
  const auto dropped = upload(sorbiImageObject{path, *granted, "1700_0.jpg", 0});
  EXPECT_FALSE(dropped.ok());
  EXPECT_FALSE(SorbiService::readUploadAnswer(dropped, "test"));
  const auto offset = SorbiService::resumeOffset(*granted, 30);
  ASSERT_TRUE(offset);
  // How much arrives before the break is not fixed, so only the bounds are checked: something
  // came, but not the whole file.
  EXPECT_GT(*offset, 0);
  EXPECT_LT(*offset, 8000);
  EXPECT_TRUE(SorbiService::readUploadAnswer(upload(sorbiImageObject{path, *granted, "1700_0.jpg", *offset}), "test"));
}

TEST_F(SorbiServiceTest, ResumeNeedsOnlyStatus200) {
  // A 200 without a result reads as offset 0, that is, start from the beginning. An error status
  // or no answer gives no value at all, so a caller can tell "nothing held" from "not known".
  peer_.setNext(PeerSorbi::Exchange::Resume, PeerSorbi::Knob::NoResult);
  EXPECT_EQ(SorbiService::resumeOffset("unknown", 30), 0);
  peer_.setNext(PeerSorbi::Exchange::Resume, PeerSorbi::Knob::Status500);
  EXPECT_FALSE(SorbiService::resumeOffset("unknown", 30));
  peer_.setNext(PeerSorbi::Exchange::Resume, PeerSorbi::Knob::Stall);
  EXPECT_FALSE(SorbiService::resumeOffset("unknown", 30));
  // A token with characters of a query travels as one value.
  EXPECT_EQ(SorbiService::resumeOffset("a&b=c d", 30), 0);
  // Sent unescaped, "&" and "=" would split the token into several query parameters; the peer must
  // get back the exact text.
  EXPECT_EQ(peer_.resumes().back(), "a&b=c d");
}

// A refusal is still a proper answer: the code is passed on and transportFailed stays false. "008"
// has no text of its own, so its alert is empty while the event remains unverified.
TEST_F(SorbiServiceTest, VerificationCodesAndTheirAlerts) {
  const struct {
    const char* code;
    const char* alert;
  } refusals[] = {
      {"001", "单个服务点只能上传1次"}, {"002", "每次上传图片总数超出5张"}, {"003", "校验失败，图片路径无效"},
      {"004", "检验失败，图片数量不符"}, {"005", "图片大小不能超过500kb"},  {"006", "图片格式必须为jpg"},
      {"007", "校验失败，系统异常"},    {"008", ""},
  };
  for (const auto& r : refusals) {
    peer_.setNext(PeerSorbi::Exchange::Verify, PeerSorbi::Knob::Result, r.code);
    const auto answer = verify(1);
    EXPECT_FALSE(answer.verified) << r.code;
    EXPECT_FALSE(answer.transportFailed) << r.code;
    EXPECT_EQ(answer.code, r.code);
    EXPECT_EQ(answer.alert, r.alert) << r.code;
  }
  // The number 0, status 500 with "000", and no answer: failures without an alert.
  peer_.setNext(PeerSorbi::Exchange::Verify, PeerSorbi::Knob::Number);
  auto answer = verify(1);
  EXPECT_FALSE(answer.verified);
  EXPECT_EQ(answer.alert, "");
  peer_.setNext(PeerSorbi::Exchange::Verify, PeerSorbi::Knob::Status500);
  answer = verify(1);
  EXPECT_FALSE(answer.verified);
  // The status is kept in the answer, and it outweighs a body that on its own would count as
  // success.
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.alert, "");
  peer_.setNext(PeerSorbi::Exchange::Verify, PeerSorbi::Knob::Stall);
  answer = verify(1);
  // Only here is transportFailed set, which separates silence from a refusal by the service.
  EXPECT_TRUE(answer.transportFailed);
  EXPECT_FALSE(answer.verified);
}

TEST_F(SorbiServiceTest, AWholeEventVerifiesOnceOnly) {
  for (int i = 0; i < 2; ++i) {
    // The index is used both for the local name and for the token, so photo 0 and photo 1 are
    // announced as "E100_0.jpg" and "E100_1.jpg".
    const std::string path = writePhoto(sorbiImageName("1700", i), 2000 + i);
    const auto granted = token(path, i);
    ASSERT_TRUE(granted);
    ASSERT_TRUE(SorbiService::readUploadAnswer(upload(sorbiImageObject{path, *granted, sorbiImageName("1700", i), 0}),
                                               "test"));
  }
  // The order of these three calls matters. The refused attempt must not use up the event's single
  // verification, so the correct count still succeeds after it, and only the repeat gets "001".
  EXPECT_EQ(verify(3).code, "003");  // E100_2.jpg was never announced
  EXPECT_TRUE(verify(2).verified);
  EXPECT_EQ(verify(2).code, "001");
  EXPECT_TRUE(peer_.violations().empty());
}

TEST(SorbiTrust, AnUntrustedCertificateIsRefused) {
  platform::ScopedManualClock clock;
  platform::ScopedTestHome home;
  // This server's certificate does not come from the CA file configured below, though it offers a
  // route that would answer with a token.
  platform::HttpTestServer stranger(platform::HttpTestServer::Tls::Untrusted);
  stranger.route("POST", "/vosp/token", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, R"({"result":"stolen"})", "application/json");
  });
  ASSERT_TRUE(stranger.start().isOk());
  // The CA file is the one the other tests use with success; only the server behind the address
  // differs.
  SorbiService::overrideSettings(SorbiSettings{"127.0.0.1:" + std::to_string(stranger.port()), PeerSorbi::caFile(), "CA"});
  const std::string path = home.base() + "/p.jpg";
  ASSERT_TRUE(platform::atomicWrite(path, jpegBytes(10)).isOk());
  EXPECT_FALSE(SorbiService::requestToken(SorbiFlight{}, path, 0, 30, "test", "json1"));
  // The refusal has to come during the TLS handshake. A count of zero shows that no request, and
  // so no flight or file data, reached the server.
  EXPECT_EQ(stranger.requestCount(), 0u);
  SorbiService::overrideSettings(std::nullopt);
}

}  // namespace
}  // namespace files
