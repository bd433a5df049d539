// The peer's reading of service-account requests (97) and its sync pages.
#include <gtest/gtest.h>

#include "platform/xml_sax.h"
#include "testpeer/peer_public_service.h"

namespace testpeer {
namespace {

// Copies the text unchanged, so each blank and the order of the keys in a test's literal reach
// readPSRequest exactly as written. The error string belongs to the caller and is printed when an
// expectation fails.
std::optional<PSRequestSeen> readText(const std::string& json, std::string& error) {
  const Bytes body(json.begin(), json.end());
  return readPSRequest(body, error);
}

TEST(PeerPublicService, RequestsMustHaveTheWritersForm) {
  std::string error;
  // Blanks inside a string value are fine, as in "a b" and "x y". The first refused document shows
  // that a blank between two members is not.
  const auto good = readText(R"j({"fromUser":"a b","toUser":7,"msgType":"upMessage","content":{"text":"x y","sequence":0}})j", error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->fromUser, "a b");
  EXPECT_EQ(good->toUser, 7);
  EXPECT_EQ(good->text, platform::Value("x y"));
  // Being valid JSON is not enough. In turn these have a blank after a comma, toUser ahead of
  // fromUser, sequence ahead of text, toUser as a string, an extra member, an array at the top,
  // and a text of 1000 characters.
  const std::string refused[] = {
      R"j({"fromUser":"a", "toUser":7,"msgType":"sync","content":{"text":"(null)","sequence":0}})j",
      R"j({"toUser":7,"fromUser":"a","msgType":"sync","content":{"text":"(null)","sequence":0}})j",
      R"j({"fromUser":"a","toUser":7,"msgType":"sync","content":{"sequence":0,"text":"(null)"}})j",
      R"j({"fromUser":"a","toUser":"7","msgType":"sync","content":{"text":"(null)","sequence":0}})j",
      R"j({"fromUser":"a","toUser":7,"msgType":"sync","content":{"text":"(null)","sequence":0},"x":1})j",
      R"(["fromUser"])",
      R"({"fromUser":"a","toUser":7,"msgType":"upMessage","content":{"text":")" + std::string(1000, 'x') +
          R"(","sequence":0}})",
  };
  for (const std::string& json : refused) EXPECT_FALSE(readText(json, error)) << json;
}

TEST(PeerPublicService, SyncPagesCarryTheirTotalOnceAndTheNewestStamp) {
  PublicServicePeer peer;
  for (std::int32_t gid : {1, 2, 3}) {
    PeerPSAccount a;
    a.gid = gid;
    a.title = "A&B";
    // The stamps come out as 101, 102 and 103, so the stamp given to syncPages decides how many
    // accounts are left to send.
    a.stamp = 100 + gid;
    peer.addAccount(a);
  }
  peer.setPageSize(2);
  const auto pages = peer.syncPages(101);
  // Only accounts stamped after 101 go out, which leaves 102 and 103, and the two fit one page.
  // The total of 1 therefore counts pages, not accounts, and the sequence is the newest stamp,
  // 103.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("<total>1</total><sequence>103</sequence>"), std::string::npos);
  EXPECT_NE(pages[0].find("<title>A&amp;B</title>"), std::string::npos);
  // From stamp 0 all three accounts go out, two on the first page and one on the second, and the
  // second page carries no total.
  EXPECT_EQ(peer.syncPages(0).size(), 2u);
  EXPECT_EQ(peer.syncPages(0)[1].find("<total>"), std::string::npos);
  // A client that is up to date still gets one document, with a total of 0, rather than an empty
  // list.
  EXPECT_EQ(peer.syncPages(103), std::vector<std::string>{"<sync><total>0</total></sync>"});
  platform::XmlSaxHandler plain;
  for (const std::string& page : peer.syncPages(0)) EXPECT_TRUE(platform::parseXml(page, plain).isOk());
}

TEST(PeerPublicService, MenuLinksToThePeersWebSideNameTheirPages) {
  PublicServicePeer peer;
  const auto view = [](const char* name, const char* url) {
    return platform::Value(platform::Dictionary{{"type", "view"}, {"name", name}, {"url", url}});
  };
  // The external link is left out, the entry inside sub_button is found as well, and the blanks
  // around its url do not end up in the page name.
  peer.addMenu(platform::Value(platform::Dictionary{
      {"appid", 1},
      {"button", platform::Array{view("甲", "{http}/web/a.html"), view("外", "https://example.com/x"),
                                 platform::Value(platform::Dictionary{
                                     {"name", "更多"},
                                     {"sub_button", platform::Array{view("乙", "  {http}/web/b.html  ")}}})}}}));
  const std::vector<std::pair<std::string, std::string>> expected = {{"a.html", "甲"}, {"b.html", "乙"}};
  EXPECT_EQ(peer.menuPages(), expected);
}

}  // namespace
}  // namespace testpeer
