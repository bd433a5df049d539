// The photo service's control line: it sets how the next request of one
// exchange is answered, and refuses what it does not know.
#include <gtest/gtest.h>

#include "platform/http.h"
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
  EXPECT_EQ(control.run("vosp verify 005").answer, "vosp: there is no photo service");

  PeerSorbi sorbi;
  ASSERT_TRUE(sorbi.start().isOk());
  setControlledSorbi(&sorbi);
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
  setControlledSorbi(nullptr);
}

}  // namespace
}  // namespace testpeer
