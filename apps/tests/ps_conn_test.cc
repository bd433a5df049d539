// Service-account sync pages, their accounts and stamp, held messages and
// the local notification texts, on a real per-user database.
#include <gtest/gtest.h>

#include "apps/ps_conn.h"
#include "apps/ps_sync_res_xml_parser.h"
#include "apps/public_service_dao.h"
#include "apps/service_account_services.h"
#include "connection/conn.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/local_notifications.h"
#include "platform/runloop.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/ui/image.h"
#include "platform/user_defaults.h"
#include "store/service_account_hooks.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

std::string account(const std::string& inner) { return "<account>" + inner + "</account>"; }
// Whatever is passed as extra replaces the default stamp of 42, so a test that cares about the
// stamp has to give its own sequence element.
std::string page(const std::string& accounts, const std::string& extra = "<sequence>42</sequence>") {
  return "<sync><total>1</total>" + extra + "<accounts>" + accounts + "</accounts></sync>";
}

// The type is settled when showType is read, using the title seen so far. With "IT 通知" first,
// showType 1 leaves type 0. With showType first, the same title comes too late and the type is 1.
TEST(PSSyncResXmlParser, ReadsAccountsAsTheServerWritesThem) {
  struct Case {
    const char* name;
    std::string xml;
    std::string hotSpot;
    bool qemra;
    std::int32_t type, status;
  } cases[] = {
      {"showType sets the type", page(account("<gid>7</gid><title>HR</title><showType>1</showType>")), "", false, 1, 0},
      {"a notice title keeps type 0", page(account("<gid>7</gid><title>IT 通知</title><showType>1</showType>")), "",
       false, 0, 0},
      {"showType before the title counts", page(account("<gid>7</gid><showType>1</showType><title>IT 通知</title>")),
       "", false, 1, 0},
      {"a notice title in the QEMra build", page(account("<gid>7</gid><title>通知</title><showType>0</showType>")), "",
       true, 1, 0},
      {"the hot-spot title", page(account("<gid>7</gid><title>Wifi Hot</title><showType>0</showType>")), "Hot", false,
       1, 0},
      {"an empty hot-spot title matches nothing", page(account("<gid>7</gid><title>x</title><showType>0</showType>")),
       "", false, 0, 0},
      {"appstatus 0 leaves it out of lists", page(account("<gid>7</gid><appstatus>0</appstatus>")), "", false, 0, 1},
      {"appstatus 1", page(account("<gid>7</gid><appstatus>1</appstatus>")), "", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new parser for each case keeps the accounts of one page out of the next, so the size check
    // of 1 holds. The hot-spot title and the build kind are fixed at construction.
    PSSyncResXmlParser parser(c.hotSpot, c.qemra);
    ASSERT_TRUE(parser.parse(c.xml)) << parser.error();
    ASSERT_EQ(parser.accounts().size(), 1u);
    EXPECT_EQ(parser.accounts()[0].serviceId, 7);
    EXPECT_EQ(parser.accounts()[0].serviceType, c.type);
    // The status is the inverse of appstatus: 0 is stored as 1 and 1 as 0. An account without the
    // element gets 0, the same as an active one.
    EXPECT_EQ(parser.accounts()[0].serviceStatus, c.status);
    EXPECT_EQ(parser.sequence(), 42);
  }

  PSSyncResXmlParser full;
  ASSERT_TRUE(full.parse(page(account("<gid>9</gid><name>hr</name><title>人事 &amp; 薪资</title><img> http://h/l.png "
                                      "</img><desc>d</desc><attention>1</attention><present>0</present>"))));
  const ServiceModel& s = full.accounts().at(0);
  // Entities are decoded, but the spaces around the icon address stay in the model. Whoever uses
  // the address has to cope with them, as the logo download below does.
  EXPECT_EQ(std::tie(s.serviceCode, s.serviceName, s.serviceIcon, s.serviceDesc, s.followFlag, s.rcvMsgFlag),
            std::make_tuple(std::string("hr"), std::string("人事 & 薪资"), std::string(" http://h/l.png "),
                            std::string("d"), 1, 0));

  PSSyncResXmlParser none;
  ASSERT_TRUE(none.parse("<sync><total>0</total></sync>"));
  EXPECT_TRUE(none.accounts().empty());
  // A page without a sequence still parses and reports 0, so 0 cannot be told apart from a stamp
  // the server did not send.
  EXPECT_EQ(none.sequence(), 0);
  PSSyncResXmlParser broken;
  // The first 40 characters end inside the closing sequence tag, so the input is cut before the
  // account list has even begun.
  EXPECT_FALSE(broken.parse(page(account("<gid>7</gid>")).substr(0, 40)));
  EXPECT_FALSE(broken.error().empty());
}

TEST(PSSyncResXmlParser, ReadsNoExternalEntity) {
  const std::string secret = foundation::StringUtil::getHomeDir() + "/ps-entity-secret.txt";
  // The file must really exist with this text, or its absence from the titles would prove nothing.
  ASSERT_TRUE(platform::atomicWrite(secret, "SECRET").isOk());
  const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE sync [<!ENTITY x SYSTEM \"file://" + secret +
                          "\">]>" + page(account("<gid>7</gid><title>a&x;b</title>"));
  PSSyncResXmlParser parser;
  // The result is ignored on purpose: refusing the page and leaving the entity unresolved are both
  // fine. Only the file's text appearing in a title fails the test.
  parser.parse(xml);
  for (const ServiceModel& s : parser.accounts()) EXPECT_EQ(s.serviceName.find("SECRET"), std::string::npos);
}

// The held messages, the stored stamp, the connection's user and the hooks all outlive a single
// test. SetUp therefore clears or replaces each of them, and TearDown puts the user back, drops
// what is still held and removes the hooks before the base class tears down its store.
class PSConnTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    installServiceAccountServices();
    PSConn::dropHeldMessages();
    // The stamp is kept in the defaults under a key ending in the user id, so one left by an
    // earlier run would otherwise be read as this test's own.
    platform::UserDefaults::standard()->removeObjectForKey("ps_timestamp_key_1001");
    connUser_ = connection::conn::getConn().userId.get();
    connection::conn::getConn().userId.set("1001");
  }
  void TearDown() override {
    connection::conn::getConn().userId.set(connUser_);
    PSConn::dropHeldMessages();
    store::setServiceAccountHooks({});
    ConvStoreTest::TearDown();
  }
  static PublicServiceDAO& ps() { return *PublicServiceDAO::getDatabase(); }
  std::string connUser_;
};

TEST_F(PSConnTest, AFailedPageKeepsTheStampAndAGoodOneReplacesIt) {
  // One good page has three effects: the stamp is stored, the account is saved, and a folder named
  // after its id is made under the file folder.
  PSConn::parseAndSavePS(page(account("<gid>11</gid><title>HR</title>"), "<sequence>1234</sequence>"), "1001");
  EXPECT_EQ(PSConn::syncStamp("1001"), 1234);
  EXPECT_TRUE(ps().getServiceByServiceId(11));
  EXPECT_TRUE(platform::isFolder(foundation::StringUtil::getFileDir() + "/ps_11"));

  // This page breaks off after a complete sequence and a complete gid. Neither may be kept:
  // storing 99 would claim a page whose account 12 was not saved.
  PSConn::parseAndSavePS("<sync><sequence>99</sequence><accounts><account><gid>12</gid>", "1001");
  PSConn::parseAndSavePS("", "1001");
  EXPECT_EQ(PSConn::syncStamp("1001"), 1234);
  EXPECT_FALSE(ps().getServiceByServiceId(12));
}

TEST_F(PSConnTest, AMessageWaitsForThePageThatBringsItsAccount) {
  const std::string early = R"({"MsgType":"text","FromUserName":21,"CreateTime":1400000000,"content":"early"})";
  const std::string lost = R"({"MsgType":"text","FromUserName":22,"CreateTime":1400000001,"content":"lost"})";
  // False means not stored yet, rather than lost: no account 21 exists, so the text is held until
  // a page brings one.
  EXPECT_FALSE(PSConn::savePSMsg(early));
  EXPECT_FALSE(PSConn::savePSMsg(lost));
  EXPECT_EQ(PSConn::heldMessageCount(), 2u);

  // The page names account 21 only. Its message moves into the store and the held count falls from
  // 2 to 1, while the one for 22 goes on waiting.
  PSConn::parseAndSavePS(page(account("<gid>21</gid><title>HR</title>")), "1001");
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(21), 1);
  EXPECT_EQ(PSConn::heldMessageCount(), 1u);
  PSConn::dropHeldMessages();
  EXPECT_EQ(PSConn::heldMessageCount(), 0u);

  // The same text is held again on each call, so duplicates use up places too. Five calls beyond
  // the limit leave the count at the limit.
  for (std::size_t i = 0; i < kHeldPSMsgMax + 5; ++i) PSConn::savePSMsg(lost);
  EXPECT_EQ(PSConn::heldMessageCount(), kHeldPSMsgMax);
}

TEST_F(PSConnTest, AHeldMessageIsNotStoredForTheNextUser) {
  EXPECT_FALSE(PSConn::savePSMsg(R"({"MsgType":"text","FromUserName":21,"CreateTime":1400000000,"content":"a's"})"));
  ASSERT_EQ(PSConn::heldMessageCount(), 1u);
  // The message was held while 1001 was the user. The page for 2002 brings the very account it
  // waits for, yet it is not stored, and the count of 0 shows that it was discarded and not kept
  // for later.
  connection::conn::getConn().userId.set("2002");
  PSConn::parseAndSavePS(page(account("<gid>21</gid><title>HR</title>")), "2002");
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(21), 0);
  EXPECT_EQ(PSConn::heldMessageCount(), 0u);
}

TEST_F(PSConnTest, NotificationTextsByKind) {
  ServiceModel s;
  s.serviceId = 31;
  s.serviceName = "人事服务";
  ASSERT_TRUE(ps().addOneService(s));
  ServiceMessage text;
  text.serviceId = 31;
  text.msgType = kPSMsgText;
  text.msgBody = "hello";
  ServiceMessage picture = text;
  picture.msgType = kPSMsgPicture;
  picture.msgBody = "media-1";
  ServiceMessage news = text;
  news.msgType = kPSMsgNews;
  ServiceMessageDetail article;
  article.msgBody = "Headline";
  news.detail.push_back(article);
  // The copy still has the body "hello", but without an article the text is empty. For news the
  // headline is the only source, and the body is no fallback.
  ServiceMessage bareNews = news;
  bareNews.detail.clear();
  ServiceMessage unknownAccount = text;
  // No account 32 is stored, so there is no name to put before the text, and the result is empty
  // even though the body is not.
  unknownAccount.serviceId = 32;
  EXPECT_EQ(PSConn::localNotificationText(text), "人事服务:hello");
  EXPECT_EQ(PSConn::localNotificationText(picture),
            "人事服务:" + foundation::StringUtil::getLocalizableString("msg_type_pic"));
  EXPECT_EQ(PSConn::localNotificationText(news), "人事服务:Headline");
  EXPECT_EQ(PSConn::localNotificationText(bareNews), "");
  EXPECT_EQ(PSConn::localNotificationText(unknownAccount), "");
}

// The test keeps its own shared pointer, so it can flip the flag while the session holds the same
// object.
class PSInactiveHooks final : public connection::SessionHooks {
 public:
  bool isApplicationActive() override { return !inactive; }
  bool inactive = true;
};

TEST_F(PSConnTest, AStoredMessageAlertsOnlyWhileInactive) {
  ServiceModel s;
  s.serviceId = 41;
  s.serviceName = "IT";
  ASSERT_TRUE(ps().addOneService(s));
  auto hooks = std::make_shared<PSInactiveHooks>();
  connection::conn::getConn().setSessionHooks(hooks);
  platform::LocalNotifications::shared().clearShown();
  foundation::UserDefaults::setAppType(platform::Value("3.01.001"));  // this build: not a combined app
  // The badge is read beforehand because the alert carries the current number plus one, and other
  // tests may have left it above zero.
  const int badge = platform::Application::shared().applicationIconBadgeNumber();

  ASSERT_TRUE(PSConn::savePSMsg(R"({"MsgType":"text","FromUserName":41,"CreateTime":1400000000,"content":"hi"})"));
  // The alert does not appear within savePSMsg itself, so the test runs virtual time until one
  // shows up or the limit passes.
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !platform::LocalNotifications::shared().shown().empty(); }, 5));
  const auto shown = platform::LocalNotifications::shared().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].local->alertBody, "IT:hi");
  EXPECT_EQ(shown[0].local->soundName, platform::UILocalNotificationDefaultSoundName);
  EXPECT_EQ(shown[0].local->applicationIconBadgeNumber, badge + 1);

  hooks->inactive = false;
  platform::LocalNotifications::shared().clearShown();
  ASSERT_TRUE(PSConn::savePSMsg(R"({"MsgType":"text","FromUserName":41,"CreateTime":1400000001,"content":"hi"})"));
  // Pending work is run to its end first. Without this the empty list could just mean that the
  // alert had not arrived yet.
  platform::VirtualTime::settle();
  EXPECT_TRUE(platform::LocalNotifications::shared().shown().empty());
  // The connection outlives the test, so the hooks are taken off again.
  connection::conn::getConn().setSessionHooks(nullptr);
}

TEST_F(PSConnTest, ALogoIsFetchedOnceAndAnEmptyReplyWritesNothing) {
  platform::HttpTestServer server;
  ASSERT_TRUE(server.start().isOk());
  const std::string png = foundation::StringUtil::getHomeDir() + "/ps-logo-source.png";
  ASSERT_TRUE(platform::ui::Image::blank(2, 2).writePng(png).isOk());
  auto bytes = platform::readWholeText(png);
  ASSERT_TRUE(bytes.ok());
  server.serveBytes("/logo.png", *bytes, "image/png");
  // Status 200 with no bytes is a success for HTTP but no picture, the case in which a careless
  // write would leave an empty logo file.
  server.route("GET", "/empty", [](const platform::TestHttpRequest&) { return platform::TestHttpResponse::text(200, ""); });

  ServiceModel s;
  s.serviceId = 51;
  // The blanks and the line break around the address must not stop the request, and the server's
  // count of 1 below proves that it arrived.
  s.serviceIcon = "  " + server.url("/empty") + " \n";
  const std::string path = PSUtil::getServiceLogoPath(s);
  PSUtil::downloadPSLogo(s);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return server.requestCount() == 1; }, 30));
  // The request count rises before the reply has been handled, so the absence of the file means
  // something only after settling.
  platform::VirtualTime::settle();
  EXPECT_FALSE(platform::pathExists(path));

  s.serviceIcon = server.url("/logo.png");
  PSUtil::downloadPSLogo(s);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return platform::pathExists(path); }, 30));
  // Stored once: a later call (even for another address) fetches nothing.
  s.serviceIcon = server.url("/empty");
  PSUtil::downloadPSLogo(s);
  platform::VirtualTime::settle();
  // One request went to the empty address and one to the picture. The third call finds the file at
  // the path, which does not change with the icon address, and adds none.
  EXPECT_EQ(server.requestCount(), 2u);
  EXPECT_FALSE(PSUtil::getServiceLogo(s).isNull());
}

}  // namespace
}  // namespace apps
