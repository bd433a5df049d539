// NTLM credentials: the client opens the handshake with a Type 1 message on
// the request itself, answers the challenge on the same connection and sends
// the body only with the Type 3; a caller's Content-Length never overrides
// the one the client counts. A server that only says 401 ends in
// Authentication.
#include <gtest/gtest.h>

#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"

namespace platform {
namespace {

// A Type 2 with a fixed challenge, flags Unicode | NTLM | extended session
// security | target info, and an empty target information list.
std::string ntlmTestChallenge() {
  Data t2{'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 2, 0, 0, 0};
  for (int i = 0; i < 8; ++i) t2.push_back(i < 4 ? 0 : (i == 4 ? 48 : 0));  // empty target name at 48
  for (std::uint8_t b : {0x01, 0x02, 0x88, 0x00}) t2.push_back(b);           // flags
  for (int i = 0; i < 8; ++i) t2.push_back(static_cast<std::uint8_t>(0x11 * (i + 1)));
  for (int i = 0; i < 8; ++i) t2.push_back(0);
  for (std::uint8_t b : {4, 0, 4, 0, 48, 0, 0, 0}) t2.push_back(b);  // target info: 4 bytes at 48
  for (int i = 0; i < 4; ++i) t2.push_back(0);                       // MsvAvEOL
  return "NTLM " + base64Encode(t2);
}

TEST(HttpNtlmTest, HandshakeRunsOnOneRequestAndTheBodyGoesWithTheLastLeg) {
  ScopedManualClock clock;
  HttpTestServer server;
  std::vector<std::pair<std::string, std::string>> legs;  // Authorization, body
  server.route("POST", "/svc", [&](const TestHttpRequest& r) {
    const std::string auth = r.headers.value("Authorization");
    legs.emplace_back(auth, r.body);
    if (r.headers.value("Content-Length") != std::to_string(r.body.size())) return TestHttpResponse::text(400, "");
    auto message = base64Decode(auth.size() > 5 ? auth.substr(5) : "");
    const int type = message.ok() && message->size() > 8 ? (*message)[8] : 0;
    if (type == 3) return TestHttpResponse::text(200, "welcome");
    TestHttpResponse challenge = TestHttpResponse::text(401, "");
    challenge.headers.set("WWW-Authenticate", type == 1 ? ntlmTestChallenge() : "NTLM");
    return challenge;
  });
  ASSERT_TRUE(server.start().isOk());
  HttpClient client;
  HttpRequest request;
  request.method = "POST";
  request.url = server.url("/svc");
  request.body = HttpBody::text("<x>李</x>", "text/xml; charset=utf-8");
  request.headers.set("Content-Length", "999");
  request.username = "svc";
  request.password = "pw";
  request.auth = HttpRequest::Auth::Ntlm;
  const HttpResponse reply = client.send(request);
  ASSERT_TRUE(reply.ok()) << reply.errorMessage;
  EXPECT_EQ(reply.bodyText(), "welcome");
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_EQ(legs[0].first.rfind("NTLM TlRMTVNTUAAB", 0), 0u) << legs[0].first;
  EXPECT_EQ(legs[0].second, "");
  EXPECT_EQ(legs[1].first.rfind("NTLM TlRMTVNTUAAD", 0), 0u) << legs[1].first;
  EXPECT_EQ(legs[1].second, "<x>李</x>");

  // Refused credentials end the request as Authentication.
  server.route("POST", "/refuse", [](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(401, "");
    r.headers.set("WWW-Authenticate", "NTLM");
    return r;
  });
  request.url = server.url("/refuse");
  EXPECT_EQ(client.send(request).error, HttpError::Authentication);
}

}  // namespace
}  // namespace platform
