// The photo service's control line: it sets how the next request of one
// exchange is answered, and refuses what it does not know.
#include <gtest/gtest.h>

#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/test_clock.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_control.h"
#include "testpeer/peer_sorbi.h"

namespace testpeer {
namespace {

TEST(PeerSorbiControl, NextAnswerOfAnExchange) {
  platform::ScopedManualClock clock;
  ImServer server(PeerFixture{});
  PeerControl control(server);
  // Until setControlledSorbi names a service, even a well-formed line is answered with this
  // reason.
  EXPECT_EQ(control.run("vosp verify 005").answer, "vosp: there is no photo service");

  PeerSorbi sorbi;
  ASSERT_TRUE(sorbi.start().isOk());
  setControlledSorbi(&sorbi);
  // Which answers are allowed depends on the exchange: drop is accepted for upload but not for
  // verify. The refused verify lines must also leave the 005 set by the first line in place, since
  // the request below still gets it.
  const struct {
    const char* line;
    bool ok;
  } lines[] = {
      {"vosp verify 005", true}, {"vosp upload drop", true},   {"vosp token notobject", true},
      {"vosp resume stall", true}, {"vosp verify drop", false}, {"vosp verify maybe", false},
      {"vosp files 500", false},   {"vosp token", false},
  };
  for (const auto& l : lines) {
    EXPECT_EQ(control.run(l.line).answer.empty(), l.ok) << l.line;
  }

  // The service brings its own certificate authority, and the client has to be given that file to
  // accept the connection.
  platform::HttpClient client(platform::HttpClientOptions{.extraCaFile = PeerSorbi::caFile()});
  platform::HttpRequest verify;
  verify.method = "POST";
  verify.url = sorbi.base() + "/verifyimages";
  verify.headers.set("Content-Type", "application/json; encoding=utf-8");
  verify.headers.set("Accept", "application/json");
  verify.body = platform::HttpBody::text(
      R"({"flightdate":"2026-01-07","flightno":"CA0088","boardingno":"BN007","depairport":"PEK","opid":"E1","images":[]})",
      "application/json; encoding=utf-8");
  EXPECT_EQ(client.send(verify).bodyText(), R"({"result":"005"})");
  // One-shot: the next one follows the rules again (no image refused by none).
  EXPECT_EQ(client.send(verify).bodyText(), R"({"result":"000"})");
  EXPECT_EQ(sorbi.violations(), std::vector<std::string>{});
  // The control side was handed a pointer to a local object, so it is taken back before sorbi goes
  // out of scope.
  setControlledSorbi(nullptr);
}

// A client of the service speaking its exchanges plainly, for the rules.
class PeerSorbiRulesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test talks to a service that
  // did not start.
  void SetUp() override { ASSERT_TRUE(sorbi_.start().isOk()); }

  // Only the three opening bytes of a JPEG are real, the rest is filler. The size must be at least
  // 3, or the replacement would make the string longer than asked for.
  static std::string jpeg(std::size_t size) {
    std::string bytes(size, 'j');
    bytes.replace(0, 3, "\xFF\xD8\xFF");
    return bytes;
  }
  platform::HttpRequest json(const std::string& path, const std::string& body) {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = sorbi_.base() + path;
    r.headers.set("Content-Type", "application/json; encoding=utf-8");
    r.headers.set("Accept", "application/json");
    r.body = platform::HttpBody::text(body, "application/json; encoding=utf-8");
    return r;
  }
  // Gives the members without braces, so callers can append their own. Date and flight number stay
  // the same, which leaves the boarding number as the only thing that tells flights apart here.
  static std::string flightFields(const std::string& boarding) {
    return R"("flightdate":"2026-01-07","flightno":"CA0088","boardingno":")" + boarding + R"(")";
  }
  // Announces `bytes` as `name` of the flight; the token.
  std::string announce(const std::string& boarding, const std::string& name, const std::string& bytes) {
    // Length and MD5 are taken from the bytes passed in, not from what is uploaded later, so a
    // test can announce one thing and send less of it.
    const std::string body = "{" + flightFields(boarding) + R"(,"filelength":)" + std::to_string(bytes.size()) +
                             R"(,"filemd5":")" + platform::hexString(platform::md5(bytes)) + R"(","filename":")" +
                             name + R"("})";
    auto answer = platform::parseJson(client_.send(json("/token", body)).bodyText());
    // An answer that is not a JSON object gives an empty token instead of stopping the test.
    return answer.ok() && answer->isDictionary() ? answer->dictionary().stringForKey("result") : "";
  }
  // Sends everything in one request from offset 0. A 200 is expected even when the bytes fall
  // short of the announced length, because that only matters at verification.
  void upload(const std::string& token, const std::string& bytes) {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = sorbi_.base() + "/upload";
    r.headers.set("Content-Type", "application/octet-stream");
    r.headers.set("Upload-Token", token);
    r.headers.set("Content-Offset", "0");
    r.body = platform::HttpBody::bytes(platform::Data(bytes.begin(), bytes.end()), "application/octet-stream");
    EXPECT_EQ(client_.send(r).status, 200);
  }
  std::string verify(const std::string& boarding, const std::vector<std::string>& names) {
    std::string images;
    // The first name adds just an opening quote and later ones a comma as well, so a and b become
    // "a","b", and no names leave the array empty.
    for (const auto& n : names) images += (images.empty() ? "\"" : ",\"") + n + "\"";
    const std::string body =
        "{" + flightFields(boarding) + R"(,"depairport":"PEK","opid":"E1","images":[)" + images + "]}";
    auto answer = platform::parseJson(client_.send(json("/verifyimages", body)).bodyText());
    // The fallback text equals none of the result codes, so a failed exchange cannot pass for an
    // expected result.
    return answer.ok() && answer->isDictionary() ? answer->dictionary().stringForKey("result") : "(no answer)";
  }

  // Members are built in this order and destroyed in reverse: the clock is there before the
  // service starts, and the client goes before the service does.
  platform::ScopedManualClock clock_;
  PeerSorbi sorbi_;
  platform::HttpClient client_{platform::HttpClientOptions{.extraCaFile = PeerSorbi::caFile()}};
};

TEST_F(PeerSorbiRulesTest, VerificationNamesTheFirstRuleBroken) {
  // Each flight (by boarding number) breaks one rule.
  const std::string photo = jpeg(200);
  upload(announce("BN001", "E1_0.jpg", photo), photo);
  EXPECT_EQ(verify("BN001", {"E1_0.jpg"}), "000");
  EXPECT_EQ(verify("BN001", {"E1_0.jpg"}), "001");  // verified before

  // None of the six names was announced, yet the result is 002 and not 003, so the number of
  // images is judged first.
  EXPECT_EQ(verify("BN002", {"a", "b", "c", "d", "e", "f"}), "002");
  upload(announce("BN003", "E1_0.jpg", photo), photo);
  EXPECT_EQ(verify("BN003", {"E1_0.jpg", "E1_1.jpg"}), "003");  // E1_1.jpg never announced
  EXPECT_EQ(verify("BN001x", {"E1_0.jpg"}), "003");             // announced for another flight

  announce("BN004", "E1_0.jpg", photo);  // announced, never sent
  EXPECT_EQ(verify("BN004", {"E1_0.jpg"}), "004");

  // One byte over the limit: 500 * 1024 is 512000, so 512001 bytes are refused, while the photo of
  // exactly 512000 below passes.
  const std::string large = jpeg(500 * 1024 + 1);
  upload(announce("BN005", "E1_0.jpg", large), large);
  EXPECT_EQ(verify("BN005", {"E1_0.jpg"}), "005");
  const std::string limit = jpeg(500 * 1024);
  upload(announce("BN015", "E1_0.jpg", limit), limit);
  EXPECT_EQ(verify("BN015", {"E1_0.jpg"}), "000");

  // The name still ends in .jpg, so it is the opening bytes that give this file away.
  const std::string png = "\x89PNG" + std::string(100, 'p');
  upload(announce("BN006", "E1_0.jpg", png), png);
  EXPECT_EQ(verify("BN006", {"E1_0.jpg"}), "006");
  // Breaking a verification rule is an ordinary result, not a violation of the protocol.
  EXPECT_TRUE(sorbi_.violations().empty());
}

// If the choice followed the order of the tokens' text, a single round would still pass about half
// the time. Eight rounds in a row would pass by luck only about once in 256 runs.
TEST_F(PeerSorbiRulesTest, ANameAnnouncedAgainCountsByItsNewestToken) {
  // Tokens are random text: the newest one must win whatever their order.
  for (int round = 0; round < 8; ++round) {
    // Gives BN100, BN110 and so on up to BN170. Each round needs a fresh flight, because one that
    // was verified before answers 001.
    const std::string boarding = "BN1" + std::to_string(round) + "0";
    const std::string first = jpeg(300), second = jpeg(400);
    // Only 100 of the 300 announced bytes arrive, so a verification that picked this token would
    // find an unfinished photo and could not answer 000.
    upload(announce(boarding, "E1_0.jpg", first), first.substr(0, 100));  // left incomplete
    upload(announce(boarding, "E1_0.jpg", second), second);
    EXPECT_EQ(verify(boarding, {"E1_0.jpg"}), "000") << round;
  }
}

}  // namespace
}  // namespace testpeer
