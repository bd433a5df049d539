// The web modules' peer pages: a signed page answers only its own
// signature, the opinion service answers both forms of its success code,
// "web pages" puts the other modules' tiles on the app list once, the shop
// serves over TLS and the voucher page opens a second origin when asked.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/http.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_web_pages.h"

namespace testpeer {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Returns lowercase hex, two digits a byte, so the 16 bytes of an MD5 digest give 32 characters.
std::string md5(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string out;
  // Room for two hex digits and the terminating null that snprintf writes.
  char two[3];
  for (unsigned int i = 0; i < length; ++i) {
    // The zero padding matters: byte 10 must become "0a", since a bare "a" would shorten the
    // signature and shift what follows.
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    out += two;
  }
  return out;
}

class PeerWebPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(http_.start().isOk());
    pages_.install(http_);
  }
  // Takes the path with its query already built, and sends it through the process-wide client to
  // whatever port the server was given.
  platform::HttpResponse get(const std::string& pathAndQuery) {
    platform::HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(http_.port()) + pathAndQuery;
    r.timeoutSeconds = 10;
    return platform::HttpClient::shared().send(r);
  }

  PeerHttp http_;
  PeerWebPages pages_;
};

TEST_F(PeerWebPagesTest, ASignedPageAnswersItsOwnSignatureOnly) {
  const WebPageKeys keys;
  // The cast drops any fraction of a second. The same text goes into both the URL and the signed
  // string, as the two must agree to the character.
  const std::string t = std::to_string(static_cast<long long>(platform::wallNow()));
  // md5(key random t), as the client signs it.
  const std::string good = "/access/index?randomStr=" + keys.monitoringRandom + "&timestamp=" + t + "&sign=";
  // This has the right length and alphabet for an MD5 signature, so the refusal depends on its
  // value and not on its shape.
  auto refused = get(good + "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(refused.status, 403);
  EXPECT_NE(refused.bodyText().find("签名无效"), std::string::npos);
  // Key, random string and timestamp are joined in that order with no separators; the rest of the
  // URL is the same as in the refused request.
  const auto shown = get(good + md5(keys.monitoring + keys.monitoringRandom + t));
  EXPECT_EQ(shown.status, 200);
  EXPECT_NE(shown.bodyText().find("签名有效"), std::string::npos);
}

TEST_F(PeerWebPagesTest, TheOpinionServiceAnswersCodeZeroAsTextAndAsNumber) {
  // The bodies are compared whole because the quotes are the point: save answers "0" as text,
  // delete answers 0 as a number.
  for (const auto& [kind, answer] : {std::pair<std::string, std::string>{"save", R"({"code":"0"})"},
                                     std::pair<std::string, std::string>{"delete", R"({"code":0})"}}) {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = "http://127.0.0.1:" + std::to_string(http_.port()) + "/opinionSituation/opinions/" + kind;
    r.body = platform::HttpBody::json(R"({"id":1})");
    r.timeoutSeconds = 10;
    const auto reply = platform::HttpClient::shared().send(r);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.bodyText(), answer);
  }
  // Each post is kept as its kind, a space and the body as sent, in order of arrival.
  EXPECT_EQ(pages_.opinionPosts(), (std::vector<std::string>{R"(save {"id":1})", R"(delete {"id":1})"}));
}

TEST_F(PeerWebPagesTest, TheShopOverTlsLinksItsOwnSchemeAndTheSharePictureOnTheHttpSide) {
  platform::HttpTestServer shop(platform::HttpTestServer::Tls::Trusted);
  pages_.serveOn(shop, "https");
  ASSERT_TRUE(shop.start().isOk());
  // A client of its own keeps the extra CA away from the shared client that the other tests use.
  platform::HttpClient client;
  ASSERT_TRUE(client.setExtraCaFile(platform::HttpTestServer::trustedCaFile()).isOk());
  platform::HttpRequest r;
  r.url = "https://127.0.0.1:" + std::to_string(shop.port()) + "/shop/mobileSeller/index.html";
  r.timeoutSeconds = 10;
  const auto reply = client.send(r);
  ASSERT_EQ(reply.status, 200);
  const std::string page = reply.bodyText();
  EXPECT_NE(page.find("加密连接"), std::string::npos);
  // The two ports tell the origins apart: the outside link must carry the TLS server's port, while
  // the picture below must carry the port of the fixture's plain server.
  EXPECT_NE(page.find("https://127.0.0.1:" + std::to_string(shop.port()) + "/shop/outside"), std::string::npos);
  EXPECT_NE(page.find("http://127.0.0.1:" + std::to_string(http_.port()) + "/web/shop.png"), std::string::npos);
}

TEST_F(PeerWebPagesTest, TheVoucherPageOpensTheSecondOriginOnceAskedAndOnlyOnce) {
  platform::HttpTestServer elsewhere;
  ASSERT_TRUE(elsewhere.start().isOk());
  pages_.serveSecondOrigin(elsewhere);
  const std::string away = "http://127.0.0.1:" + std::to_string(elsewhere.port()) + "/elsewhere";
  // Having a second origin to serve is not enough; the page leaves its address out until the
  // control line asks.
  EXPECT_EQ(get("/nh-spide-h5/").bodyText().find(away), std::string::npos);
  setControlledWebPages(&pages_);
  EXPECT_EQ(webPagesControl("elsewhere"), "");
  setControlledWebPages(nullptr);
  // The first page fetched after the command carries the address and uses the request up, so the
  // next fetch is without it again.
  EXPECT_NE(get("/nh-spide-h5/").bodyText().find(away), std::string::npos);
  EXPECT_EQ(get("/nh-spide-h5/").bodyText().find(away), std::string::npos);
  // The second origin is fetched directly, since the client here only reads the voucher page and
  // does not run it.
  platform::HttpRequest r;
  r.url = away;
  r.timeoutSeconds = 10;
  const auto other = platform::HttpClient::shared().send(r);
  EXPECT_EQ(other.status, 200);
  EXPECT_NE(other.bodyText().find("无Report"), std::string::npos);
}

// No server is needed, as the list is read straight from the apps object. It starts with 101, and
// only 9121 from "pageApps" joins it; 126 under "apps" does not.
TEST(PeerWebPagesTiles, TheOtherModulesTilesJoinTheListOnce) {
  PeerWebPages pages;
  PeerAppsHttp apps;
  apps.setApps(Array{Value(Dictionary{{"appid", Value(101)}})});
  pages.load(Dictionary{{"apps", Value(Array{Value(Dictionary{{"appid", Value(126)}})})},
                        {"pageApps", Value(Array{Value(Dictionary{{"appid", Value(9121)}})})}});
  pages.setAppService(&apps);
  setControlledWebPages(&pages);
  EXPECT_EQ(webPagesControl("pages"), "");
  // Repeating the command succeeds but must not add 9121 again, which the size of 2 below
  // confirms.
  EXPECT_EQ(webPagesControl("pages"), "");
  // An unknown word yields no value at all, which differs from the empty string that reports
  // success.
  EXPECT_FALSE(webPagesControl("other").has_value());
  setControlledWebPages(nullptr);
  // An ASSERT, because the next line reads index 1 and must not run on a shorter list.
  ASSERT_EQ(apps.apps().size(), 2u);
  EXPECT_EQ(apps.apps()[1]["appid"].intValue(), 9121);
}

}  // namespace
}  // namespace testpeer
