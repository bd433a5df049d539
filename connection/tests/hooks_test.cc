// The bridges to service accounts (98, 101), the app platform (171, 173,
// 174) and their stores, through the dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "connection/service_hooks.h"
#include "connection/tests/notice_test_support.h"
#include "platform/user_defaults.h"

namespace connection::testing {
namespace {

using platform::NotificationRecorder;

testpeer::Bytes textBody(const std::string& s) {
  testpeer::Out o;
  // The text is followed by one zero byte that ends it.
  o.text(s).zeros(1);
  return o.take();
}

// A service-account message (101) in network order.
testpeer::Bytes psMessage(std::uint64_t msgId, std::uint32_t netId, const std::string& text) {
  testpeer::Out o;
  // The fields are packed without gaps: the account lies at 12, the message id at 20 and the text
  // starts at 37.
  o.u16(0).u16(0).u32(0).u32(0).u32(netId).u32(0).u64(msgId).u32(0).u8(0).u16(0).u16(0).text(text).zeros(1);
  return o.take();
}

// What the installed layers were handed, in order.
struct Calls {
  // Hooks are called on the work queue as well as on the message thread, so the log is locked on
  // both sides. get() returns a copy, which the test can compare while calls still come in.
  std::mutex mu;
  std::vector<std::string> log;
  void add(std::string s) {
    std::lock_guard<std::mutex> lock(mu);
    log.push_back(std::move(s));
  }
  std::vector<std::string> get() {
    std::lock_guard<std::mutex> lock(mu);
    return log;
  }
};

class HooksTest : public NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    IncomingHooks h;
    // Logs the one character after "<page>", so the tests can only tell pages 1 to 9 apart.
    h.savePS = [this](const std::string& s) { calls.add("savePS " + s.substr(s.find("<page>") + 6, 1)); };
    h.savePSMenuList = [this](const std::string&) { calls.add("savePSMenuList"); };
    h.syncPSMenuList = [this] { calls.add("syncPSMenuList"); };
    h.savePSMsg = [this](const std::string& s) -> std::shared_ptr<const NewMsgNotice> {
      calls.add("savePSMsg " + s);
      // The same notice for every message, so the test can check that exactly this one is
      // announced.
      return std::make_shared<const NewMsgNotice>(NewMsgNotice::serviceAccount(4, 8));
    };
    h.saveAppList = [this](const std::string& s) { calls.add("saveAppList " + s); };
    h.saveAppToken = [this](const std::string& s) { calls.add("saveAppToken " + s); };
    h.saveAppMsg = [this](const std::string& s) {
      calls.add("saveAppMsg " + s);
      return std::make_shared<const NewMsgNotice>(NewMsgNotice::appPush("app-7", 12));
    };
    h.playReminder = [this](int flag) { calls.add("reminder " + std::to_string(flag)); };
    // Installed before the login, so that whatever arrives from then on already meets these hooks.
    setIncomingHooks(h);
    ASSERT_TRUE(loginAlice());
  }
  // Pages, menus and clicks all travel under this one command; what becomes of them depends on the
  // text alone.
  void sync(const std::string& s) { im().sendPacketTo(kAlice, agent::CMD_UVZR_SYNC_RSP, textBody(s)); }
  static std::string page(int n, std::optional<int> total) {
    // page(1, 3) gives "<sync><total>3</total><page>1</page></sync>"; without a total that element
    // is left out, as on the pages after the first.
    return "<sync>" + (total ? "<total>" + std::to_string(*total) + "</total>" : std::string()) + "<page>" +
           std::to_string(n) + "</page></sync>";
  }
  Calls calls;
};

TEST_F(HooksTest, ServiceAccountPagesThenTheMenus) {
  sync(page(1, 3));
  sync(page(2, std::nullopt));
  sync(page(3, std::nullopt));
  ASSERT_TRUE(waitFor([&] { return calls.get().size() == 4; }));
  // Four calls are what is expected, three pages and one menu request. The extra second gives a
  // surplus call time to show up.
  runFor(1);
  // Pages are stored on the work queue in order; the menus are asked for
  // once, on the message thread, while the third page is handled.
  auto log = calls.get();
  EXPECT_EQ(std::count(log.begin(), log.end(), "syncPSMenuList"), 1);
  // The menu request comes from another thread, so its place among the pages is not fixed. It is
  // counted, then taken out before the order is compared.
  log.erase(std::remove(log.begin(), log.end(), "syncPSMenuList"), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"savePS 1", "savePS 2", "savePS 3"}));
  // Three pages handled leave the counter one past the last page.
  EXPECT_EQ(features().services().psSynCurrCount(), 4);
}

TEST_F(HooksTest, AnEmptyServiceAccountListAsksForTheMenusAtOnce) {
  // A total of 0 asks for the menus and stores no page, although the text names page 1. Of the
  // next three texts only the menu list with an entry is stored; the empty list and the unknown
  // text leave no call.
  sync(page(1, 0));
  sync(R"({"Menus":[]})");
  sync(R"({"Menus":[{"name":"m"}]})");
  sync("nothing we know");
  ASSERT_TRUE(waitFor([&] { return calls.get().size() == 2; }));
  runFor(1);
  EXPECT_EQ(calls.get(), (std::vector<std::string>{"syncPSMenuList", "savePSMenuList"}));
}

TEST_F(HooksTest, ServiceAccountMessagesAreAnnouncedAndAlwaysAcknowledged) {
  NotificationRecorder rec;
  sync(R"({"MsgType":"click"})");
  im().sendPacketTo(kAlice, agent::CMD_UVZR_PUSH_NOTICE, psMessage(0x5000, 31, "news"));
  // The same id again on purpose: the repeat is stored, reminded and acknowledged like the first,
  // so two acknowledgements are awaited.
  im().sendPacketTo(kAlice, agent::CMD_UVZR_PUSH_NOTICE, psMessage(0x5000, 31, "news"));
  ASSERT_TRUE(waitFor([&] { return acksOf(0x5000) == 2; }));
  EXPECT_EQ(calls.get(), (std::vector<std::string>{"savePSMsg {\"MsgType\":\"click\"}", "reminder 1", "savePSMsg news",
                                                   "reminder 1", "savePSMsg news", "reminder 1"}));
  EXPECT_EQ(cmdIds(rec, foundation::CONVERSATION_NOTIFICATION), (std::vector<int>{19, 19, 19}));
  // The store's notice is announced as it came: kind 1, the account and
  // message set, nothing else.
  for (const auto& r : rec.named(foundation::CONVERSATION_NOTIFICATION)) {
    auto n = r.userInfo["msg_notice"].object<NewMsgNotice>();
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, NewMsgNotice::serviceAccount(4, 8));
  }
  // 20480 is 0x5000 in decimal, the message this test has acknowledged twice.
  allowViolations("message 20480 ");
}

TEST_F(HooksTest, AppPlatformPushes) {
  platform::UserDefaults::standard()->set(kAppNewDefaultKey, platform::Value(true));
  NotificationRecorder rec;
  im().sendPacketTo(kAlice, agent::CMD_APPLISTNOTICE, textBody("[apps]"));
  im().sendPacketTo(kAlice, agent::CMD_APPTOKENNOTICE, textBody("tok"));
  im().sendPacketTo(kAlice, agent::CMD_APPPUSHNOTICE, textBody("{msg}"));
  // Three pushes make four calls, since the app message also plays the reminder. The post is
  // awaited as well because it is not part of the log.
  ASSERT_TRUE(waitFor([&] { return calls.get().size() == 4 && rec.count(foundation::APP_NEW_NOTIFICATION) == 1; }));
  // The app list is stored on the work queue, the others on the message
  // thread.
  auto log = calls.get();
  // Two threads write the log, so it is sorted and the expected list is alphabetical; the order of
  // the calls is not checked.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"reminder 1", "saveAppList [apps]", "saveAppMsg {msg}", "saveAppToken tok"}));
}

}  // namespace
}  // namespace connection::testing
