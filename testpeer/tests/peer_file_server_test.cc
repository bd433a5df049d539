// The peer's file server is strict where a lenient one would let a client's
// "resumption" pass while whole files travel.
#include "testpeer/peer_file_server.h"

#include <gtest/gtest.h>

#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/test_clock.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_http.h"

namespace testpeer {
namespace {

// The server is installed with this key and signedQuery() signs with it, so the two digests agree.
constexpr const char* kServerKey = "k-0123456789abc";

std::string md5(const std::string& s) { return platform::hexString(platform::md5(platform::ByteView(s))); }

// The file server's routes are installed before HTTP starts, and its clock is pinned to 5000, the
// default time of signedQuery(). A signed query is therefore fresh unless a test passes another
// time.
class PeerFileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.install(http_, kServerKey);
    files_.setClock([] { return std::int64_t{5000}; });
    ASSERT_TRUE(http_.start().isOk());
  }
  // "&userid=7&t=T&guid=G&mdkey=…" signed with the key.
  static std::string signedQuery(std::int64_t t = 5000) {
    const std::string ts = std::to_string(t);
    // The digest covers user, time, guid and key run together without separators: by default the
    // MD5 of "7500099" followed by the key. Changing one of these values in the query without the
    // digest breaks the signature.
    return "&userid=7&t=" + ts + "&guid=99&mdkey=" + md5("7" + ts + "99" + kServerKey);
  }
  platform::HttpResponse get(const std::string& pathAndQuery, const std::string& range = "") {
    platform::HttpRequest r;
    r.url = http_.url(pathAndQuery);
    if (!range.empty()) r.headers.set("Range", range);
    return client_.send(r);
  }
  // Content-Offset tells where in the whole file these bytes begin, so a resumed upload sends the
  // rest with the number of bytes already held.
  platform::HttpResponse post(const std::string& token, std::int64_t offset, const std::string& bytes) {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = http_.url("FilesService/upload/?token=" + token + signedQuery() + "&type=2");
    r.headers.set("Content-Offset", std::to_string(offset));
    r.body = platform::HttpBody::bytes(platform::Data(bytes.begin(), bytes.end()));
    return client_.send(r);
  }
  // The token of a new file of these bytes.
  std::string token(const std::string& bytes) {
    auto resp = get("FilesService/token/?filemd5=" + md5(bytes) + "&filename=a.bin&filesize=" +
                    std::to_string(bytes.size()) + "&type=2" + signedQuery());
    auto answer = platform::parseJson(resp.bodyText());
    EXPECT_TRUE(answer.ok() && answer->isDictionary()) << resp.bodyText();
    // gtest's fatal assertions need a function returning void, so a bad answer is noted by the
    // EXPECT above and an empty token is returned.
    return answer.ok() && answer->isDictionary() ? answer->dictionary()["token"].stringValue() : "";
  }

  platform::ScopedManualClock clock_;
  PeerHttp http_;
  PeerFileServer files_;
  platform::HttpClient client_;
};

TEST_F(PeerFileServerTest, ResendingTheWholeFileOverHeldBytesIsAViolation) {
  const std::string bytes(1000, 'q');
  const std::string t = token(bytes);
  // The connection is cut after 400 of the 1000 bytes. The client sees status 0, while the server
  // keeps the 400 for the resumption.
  files_.dropNextUploadAfter(400);
  EXPECT_EQ(post(t, 0, bytes).status, 0);  // cut: no answer
  EXPECT_EQ(files_.held(t)->bytes.size(), 400u);
  // A lenient server would take the whole file again; this one refuses.
  EXPECT_EQ(post(t, 0, bytes).status, 400);
  ASSERT_EQ(files_.violations().size(), 1u);
  EXPECT_NE(files_.violations()[0].find("Content-Offset 0 while 400"), std::string::npos);
  // The refused resend left the held bytes as they were: the remaining 600, sent from offset 400,
  // complete the file.
  EXPECT_NE(post(t, 400, bytes.substr(400)).bodyText().find("success"), std::string::npos);
}

TEST_F(PeerFileServerTest, WrongDigestSignatureAndMultipartShapeAreCaught) {
  const std::string t = token("abc");
  // "abd" is as long as "abc", so the size agrees and the digest alone gives it away.
  EXPECT_NE(post(t, 0, "abd").bodyText().find("fail"), std::string::npos);  // MD5 differs
  EXPECT_EQ(files_.violations().size(), 1u);
  // The signature is right for t = 5301, but the server's clock stands at 5000. This counts as a
  // refusal, not as a violation.
  EXPECT_EQ(get("FilesService/token/?filemd5=x&filename=a&filesize=1&type=2" + signedQuery(5000 + 301)).status, 403);
  EXPECT_EQ(files_.refusals().size(), 1u);

  platform::HttpRequest r;
  r.method = "POST";
  // This route names the user uid instead of userid, yet the digest is made over the same values
  // in the same order.
  r.url = http_.url("fileupload?uid=7&t=5000&guid=99&mdkey=" + md5(std::string("7500099") + kServerKey));
  // The second part, "extra", is what breaks the expected shape.
  r.body = platform::HttpBody::multipart({{"body", "a.txt", "multipart/form-data", {'x'}},
                                          {"extra", std::nullopt, "", {'y'}}});
  EXPECT_EQ(client_.send(r).status, 400);
  EXPECT_EQ(files_.violations().size(), 2u);
}

TEST_F(PeerFileServerTest, RangesAre206OrWhole200ByKnob) {
  files_.putFile("t1", "x.bin", "0123456789");
  // "bytes=4-" runs from the fifth byte to the end, so ten bytes give the six of "456789".
  auto part = get("FilesService/download/?token=t1&" + signedQuery(), "bytes=4-");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.bodyText(), "456789");
  // With the knob on, the same request gets status 200 and the file from its start; a client that
  // appended this to its first four bytes would spoil the file.
  files_.setWholeOnRange(true);
  auto whole = get("FilesService/download/?token=t1&" + signedQuery(), "bytes=4-");
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.bodyText(), "0123456789");
  files_.expire("t1");
  EXPECT_EQ(get("FilesService/download/?token=t1&act=q" + signedQuery()).status, 404);
}

TEST_F(PeerFileServerTest, AStallForOneFileLetsOtherDownloadsPass) {
  files_.putFile("t1", "x.bin", "0123456789");
  // The stall waits for t2, so two downloads of t1 in a row must neither be held up nor use it up.
  files_.stallNext(PeerFileServer::Route::Download, "t2");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(get("FilesService/download/?token=t1&" + signedQuery()).bodyText(), "0123456789");
}

TEST(PeerFileServerFixture, DemoFilesAreHeldAndSentAsColleaguesFileMessages) {
  auto fixture = loadFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json");
  ASSERT_TRUE(fixture.ok());
  PeerFileServer files;
  const auto messages = files.configure(fixture->fileServer);
  ASSERT_EQ(messages.size(), 4u);
  for (const MessageSpec& m : messages) {
    EXPECT_EQ(m.type, 4);
    EXPECT_EQ(m.receiver, 2001u);
    ASSERT_EQ(m.body.size(), 4u + 301u + 41u);
  }
  // The body is a 4-byte number, a 301-byte name and a 41-byte token, so the token starts at 4 +
  // 301 = 305. Both texts are read up to their first zero byte.
  const std::string token(messages[0].body.data() + 305);
  auto held = files.held(token);
  ASSERT_TRUE(held);
  EXPECT_EQ(std::string(messages[0].body.data() + 4), held->name);
  EXPECT_EQ(held->bytes.size(), static_cast<std::size_t>(held->size));
  // An expired file is still held, marked as expired, rather than removed.
  EXPECT_TRUE(files.held("demo7f3a04")->expired);
  EXPECT_EQ(files.fixtureMessages().size(), 4u);  // what "files TO" sends again
}

}  // namespace
}  // namespace testpeer
