// The light-app page over a real store and the peer's light-app pages: the
// permission bits, the bridge calls from the peer's test page, the origin
// rule for calls, chosen people and the user information, the page cache
// (cached copy first, 304, a 500 keeps the copy, charsets), the address rule
// and the opening record once a day on the manual clock.
#include <gtest/gtest.h>

#include "apps/app_platform_dao.h"
#include "apps/ui/app_list_detail_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/text_encoding.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_page.h"
#include "platform/ui/window.h"
#include "store/org_memory.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_light_apps.h"

namespace apps {
namespace {

namespace ui = platform::ui;
using testpeer::PeerLightApps;

// Each test stores its one app under this id and opens the page with the same id as text, which is
// how the page finds its permission and address.
constexpr int kAppId = 205;

// Stands in for a screen reached by name and keeps what it was given.
class LightAppStandIn : public ui::ViewController, public ui::OpenArgumentsReceiver, public ChooseMemberHost {
 public:
  // The name is kept as a member because className hands out a pointer into it, which is good only
  // as long as the screen lives.
  explicit LightAppStandIn(std::string name) : name_(std::move(name)) {}
  const char* className() const override { return name_.c_str(); }
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    arguments_ = arguments;
    return platform::Status::ok();
  }
  void setTypeTag(int typeTag) override { typeTag_ = typeTag; }
  // Ignored, since no test here looks at single selection.
  void setIsSingleSelect(bool) override {}
  void setChooseMemberDelegate(std::weak_ptr<ChooseMemberDelegate> delegate) override { delegate_ = delegate; }

  std::string name_;
  platform::Dictionary arguments_;
  // -1 means that no tag was set; the tests expect 3 from openContacts and 4 from inviteChat.
  int typeTag_ = -1;
  std::weak_ptr<ChooseMemberDelegate> delegate_;
};

const char* const kLightStandIns[] = {kChooseMemberScreenName, kPersonCardScreenName};

class LightAppPageTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // The application object is shared by the process; it is reset before and after each test, so
    // nothing passes from one to the next.
    platform::Application::shared().resetForTesting();
    for (const char* name : kLightStandIns) {
      // The factory runs long after the loop has moved on, so it holds its own copy of the name's
      // pointer.
      platform::ClassRegistry::shared().registerClass<ui::ViewController>(
          name, [name] { return std::make_shared<LightAppStandIn>(name); });
    }
    // Gives the three stored employees the codes the bridge calls use. Only Bob gets status 1,
    // which is the value the getUserStatus replies are checked for.
    for (auto [id, code] : {std::pair{1001, "ada"}, {2002, "bob"}, {3003, "cy"}}) {
      ASSERT_EQ(raw->exec("UPDATE employee SET emp_code='" + std::string(code) + "', emp_status=" +
                          std::to_string(id == 2002 ? 1 : 0) + " WHERE emp_id=" + std::to_string(id)),
                "");
    }
    // The signed-in user is ada with id 1001. The connection object is shared by the process, so
    // TearDown clears these fields and puts the former group limit back.
    auto& c = connection::conn::getConn();
    c.user_code.set("ada");
    c.userId.set("1001");
    c.userEmail.set("ada@vesk.test");
    previousMax_ = c.maxGroupMember.load();
    c.maxGroupMember = 80;
    // Both servers serve the same pages. Their addresses differ, so a page from other_ differs
    // from the app's own in origin but not in content.
    pages_.install(server_);
    pages_.install(other_);
    ASSERT_TRUE(server_.start().isOk());
    ASSERT_TRUE(other_.start().isOk());
    // The page class keeps a bare pointer to a member of this fixture. TearDown has to set it back
    // to null before the fixture is destroyed.
    APPListDetailViewController::setPageCache(&cache_);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    // The pages leave the window before the registry entries, the cache and the store they may
    // still use are taken away.
    window_->setRootViewController(nullptr);
    for (const char* name : kLightStandIns) platform::ClassRegistry::shared().unregisterClass(name);
    APPListDetailViewController::setPageCache(nullptr);
    // The in-memory directory is shared as well; without this, the two Bobs of the invite test
    // would be found by later tests.
    store::OrgMemory::shared().clearEmployees();
    auto& c = connection::conn::getConn();
    c.user_code.set("");
    c.userId.set("");
    c.userEmail.set("");
    c.maxGroupMember = previousMax_;
    ui::WebView::setDefaultBackend(ui::WebView::Backend::Headless);
    platform::Application::shared().resetForTesting();
    ConvStoreTest::TearDown();
  }

  // serverurl sets the origin whose pages may use the bridge, and permission sets which calls they
  // may make. Storing again under the same id makes the new values count for the next page opened.
  void storeApp(std::int32_t permission, const std::string& serverurl) {
    APPListModel a;
    a.appid = kAppId;
    a.appname = "轻应用";
    a.apptype = 1;
    a.updatetype = kAppAdded;
    a.serverurl = serverurl;
    a.permission = permission;
    ASSERT_TRUE(APPPlatformDOA::getDatabase().addOneAPPInfo(a));
  }
  std::shared_ptr<APPListDetailViewController> open(const std::string& url, bool needUserInfo = false) {
    auto page = std::make_shared<APPListDetailViewController>(std::to_string(kAppId));
    // Everything is set before the push, because pushing loads the view and starts the fetch.
    page->urlstr = url;
    page->customTitle = "轻应用";
    page->needUserInfo = needUserInfo;
    nav_->pushViewController(page, false);
    settle(*page);
    return page;
  }
  static void settle(APPListDetailViewController& page) {
    // Both the fetch and the web view's load have to end. The limit is 30 virtual seconds, and a
    // timeout is reported while the test goes on. The extra 0.1 seconds let work queued at the end
    // of the load run.
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] { return !page.isFetching() && !page.webview()->isLoading(); }, 30));
    platform::VirtualTime::advance(0.1);
  }
  // The page's log entries: kind, handler name, data as JSON text.
  static std::vector<std::string> pageLog(APPListDetailViewController& page) {
    std::vector<std::string> out;
    auto parsed = platform::parseJson(page.webview()->evaluateJavaScript("lightLogJson()"));
    // An answer that is not JSON gives an empty list, the same as a page that has logged nothing.
    if (!parsed.ok()) return out;
    for (const auto& e : parsed->array()) {
      auto data = platform::writeJson(e["data"], platform::JsonWriteOptions{platform::JsonStyle::Compact, true});
      // Data keeps its JSON form, so a number reads as 1 and a string keeps its quotes, as in:
      // reply share2vorpelt "share".
      out.push_back(e["kind"].stringValue() + " " + e["name"].stringValue() + " " + (data.ok() ? *data : ""));
    }
    return out;
  }
  void call(APPListDetailViewController& page, const std::string& script) {
    page.webview()->evaluateJavaScript(script);
    // The bridge answers, and screens are pushed, after the script has returned; half a virtual
    // second lets them finish before the test looks.
    platform::VirtualTime::advance(0.5);
  }
  // The alerts shown (one at a time, the next queued), each dismissed after
  // its message and button are checked.
  static std::vector<std::string> alertTitles() {
    std::vector<std::string> out;
    // Pressing the button brings up the next queued alert. The bound of 20 ends the loop even if a
    // dialog does not close.
    for (int i = 0; i < 20 && !ui::visibleDialogs().empty(); ++i) {
      auto* d = ui::visibleDialogs().front();
      out.push_back(d->dialogTitle());
      // These alerts carry their text in the title. The group limit alert has its text in the
      // message instead, so its test reads the dialog itself.
      EXPECT_EQ(d->dialogMessage(), "");
      EXPECT_EQ(d->dialogButtonTitles(), std::vector<std::string>{"确定"});
      d->pressButton(0);
      platform::VirtualTime::advance(0.5);
    }
    return out;
  }
  static void dismissAlerts() { (void)alertTitles(); }
  // The query is appended as it is and has to bring its own question mark.
  std::string pageUrl(const char* path, const std::string& query = "") { return server_.url(path) + query; }

  int previousMax_ = 80;
  platform::HttpTestServer server_;
  platform::HttpTestServer other_;  // the same pages on an origin no app names
  PeerLightApps pages_;
  // One cache serves every opening within a test, which is what lets a second opening find the
  // copy left by the first.
  platform::DownloadCache cache_{platform::AppHome::caches() + "/lightapp-test"};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST(LightAppPermissionModelTest, PermissionsAreBitsOfTheValue) {
  struct Case {
    std::int32_t value;
    bool contacts, invite, contact, status, share;
  };
  // 65537 is wider than 16 binary digits: its bit 0 still counts.
  const Case cases[] = {{0, false, false, false, false, false},
                        {1, true, false, false, false, false},
                        {16, false, false, false, false, true},
                        {31, true, true, true, true, true},
                        {65537, true, false, false, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    APPPermissionModel m;
    m.setPermission(k.value);
    EXPECT_EQ(m.canOpenContactList(), k.contacts);
    EXPECT_EQ(m.canInviteChat(), k.invite);
    EXPECT_EQ(m.canOpenContact(), k.contact);
    EXPECT_EQ(m.canGetUserStatus(), k.status);
    EXPECT_EQ(m.canShare2vorpelt(), k.share);
  }
  APPPermissionModel none;
  // A model that was never given a value refuses.
  EXPECT_FALSE(none.canOpenContactList());
  APPPermissionModel wide;
  wide.setPermission(65537);
  // 65537 = 65536 + 1, so the text has 17 binary digits with a 1 at each end; it is not cut to 16.
  EXPECT_EQ(wide.permissionStr(), "10000000000000001");
}

TEST_F(LightAppPageTest, EachRefusedCallShowsItsAlertAndGetsNoReply) {
  struct Case {
    std::int32_t permission;
    std::vector<std::string> refused;
  };
  // In the order the calls are made below, because the alerts queue up and are read in that order.
  const std::vector<std::string> all = {"无权限,不能打开通讯录", "无权限,不能发起会话", "无权限,不能查看用户资料",
                                        "无权限,不能查看用户状态", "无权限,不能分享"};
  const Case cases[] = {{0, all},
                        {1, {all[1], all[2], all[3], all[4]}},
                        {16, {all[0], all[1], all[2], all[3]}},
                        {31, {}},
                        {65537, {all[1], all[2], all[3], all[4]}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.permission);
    storeApp(k.permission, pageUrl(PeerLightApps::kBridgePath));
    auto page = open(pageUrl(PeerLightApps::kBridgePath));
    // Where it is allowed, this call covers the page with the picker. The picker is popped before
    // the next call so that each call starts from the page on top.
    call(*page, "call('openContacts', {});");
    while (nav_->topViewController() != page.get()) nav_->popViewController(false);
    platform::VirtualTime::advance(0.5);
    // An empty invitation, like the unknown code in the next call, opens nothing even when
    // allowed. With permission 31 neither may show an alert.
    call(*page, "call('inviteChat', {selectContact: false, usercodes: []});");
    call(*page, "call('openContact', {usercode: 'nobody'});");
    call(*page, "call('getUserStatus', {usercode: 'bob'});");
    call(*page, "call('share2vorpelt', {content: 'c'});");
    // Read once after all five calls; reading also dismisses the alerts, so the next case starts
    // without any.
    EXPECT_EQ(alertTitles(), k.refused);
    // Only allowed calls answer: the status and the share.
    std::vector<std::string> replies;
    for (const auto& line : pageLog(*page)) {
      // The log holds other kinds of entry too, such as "script", which say nothing about answers.
      if (line.starts_with("reply ")) replies.push_back(line);
    }
    const bool allowedAll = k.permission == 31;
    const bool shares = k.permission == 16 || allowedAll;
    std::vector<std::string> expected;
    if (allowedAll) expected.push_back("reply getUserStatus 1");
    if (shares) expected.push_back("reply share2vorpelt \"share\"");
    EXPECT_EQ(replies, expected);
    nav_->popToRootViewController(false);
    platform::VirtualTime::advance(0.5);
  }
}

TEST_F(LightAppPageTest, ThePeersTestPageGetsEachHandlersReply) {
  storeApp(31, pageUrl(PeerLightApps::kBridgePath));
  // The query makes the page run its calls by itself with Bob's code. The page is opened without
  // user information, hence the empty text in its userInfo entry.
  auto page = open(pageUrl(PeerLightApps::kBridgePath, "?run=all&code=bob"));
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return pageLog(*page).size() >= 3; }, 10));
  // The unknown code gets no status and opens nothing; the share answers.
  EXPECT_EQ(pageLog(*page), (std::vector<std::string>{"script userInfo \"\"", "reply getUserStatus 1",
                                                      "reply share2vorpelt \"share\""}));
  EXPECT_EQ(nav_->topViewController(), page.get());

  // Capitals still find bob: codes are matched without regard to case. The card gets the employee
  // id, not the code.
  call(*page, "call('openContact', {usercode: 'BOB'});");
  auto* card = dynamic_cast<LightAppStandIn*>(nav_->topViewController());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->name_, kPersonCardScreenName);
  EXPECT_EQ(card->arguments_.stringForKey("empId"), "2002");
}

TEST_F(LightAppPageTest, InviteChatOpensTheChatOrThePickerWithThePeopleMarked) {
  storeApp(31, pageUrl(PeerLightApps::kBridgePath));
  auto page = open(pageUrl(PeerLightApps::kBridgePath));
  call(*page, "call('inviteChat', {selectContact: false, usercodes: ['ada']});");
  EXPECT_EQ(nav_->topViewController(), page.get()) << "only the user: nothing";
  call(*page, "call('inviteChat', {selectContact: false, usercodes: ['ADA']});");
  EXPECT_EQ(nav_->topViewController(), page.get()) << "the user's code in capitals: no chat with oneself";
  // The user is taken out of the list, which leaves one person, so a single chat with Bob opens,
  // and its conversation id is his employee id.
  call(*page, "call('inviteChat', {selectContact: false, usercodes: ['ada', 'BOB']});");
  auto talk = chat::talkSessionViewController::getTalkSession();
  ASSERT_EQ(nav_->topViewController(), talk.get());
  EXPECT_EQ(talk->convId, "2002");
  EXPECT_EQ(talk->talkType, chat::kTalkTypeSingle);
  EXPECT_EQ(talk->fromType, 3);
  nav_->popViewController(false);
  platform::VirtualTime::advance(0.5);

  // The user counts as a member: Bob, Cy and the user make 3, more than 2, so the alert shows and
  // no chat opens. The page is opened anew with this limit in place.
  connection::conn::getConn().maxGroupMember = 2;
  nav_->popToRootViewController(false);
  page = open(pageUrl(PeerLightApps::kBridgePath));
  call(*page, "call('inviteChat', {selectContact: false, usercodes: ['bob', 'cy']});");
  EXPECT_EQ(nav_->topViewController(), page.get());
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogMessage(), "群组的成员个数最多为2个");
  ui::visibleDialogs()[0]->pressButton(0);
  platform::VirtualTime::advance(0.5);

  // The in-memory directory holds Bob twice (two departments).
  ASSERT_EQ(raw->exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(2002,1),(2002,2)"), "");
  auto table = std::make_shared<store::OrgMemory::Employees>();
  // Two records with the same employee id, one for each department, as the directory keeps a
  // person who belongs to both.
  for (int dept : {1, 2}) {
    auto bob = std::make_shared<store::Emp>();
    bob->emp_id = 2002;
    bob->emp_dept = dept;
    bob->empCode.set("bob");
    table->add(bob);
  }
  store::OrgMemory::shared().setEmployees(table);
  // Of the three codes only Bob is kept. Together with the user that makes 2, which is within the
  // limit still set from above, so the picker opens.
  call(*page, "call('inviteChat', {selectContact: true, usercodes: ['ada', 'bob', 'nobody']});");
  auto* picker = dynamic_cast<LightAppStandIn*>(nav_->topViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->name_, kChooseMemberScreenName);
  EXPECT_EQ(picker->typeTag_, 4);
  // Bob counts once although he has two records, but both records must be marked, so that he shows
  // as chosen in either department.
  ASSERT_EQ(page->dataArray().size(), 1u);
  for (const auto& record : table->list) EXPECT_TRUE(record->isSelected);
}

TEST_F(LightAppPageTest, ChosenPeopleReachOnlyThePageThatOpenedThePicker) {
  storeApp(1, pageUrl(PeerLightApps::kBridgePath));
  auto page = open(pageUrl(PeerLightApps::kBridgePath));
  call(*page, "call('openContacts', {});");
  auto* picker = dynamic_cast<LightAppStandIn*>(nav_->topViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->typeTag_, 3);
  // Posts a choice as the picker would: the people as the notification's object and the page that
  // opened the picker in its info. With a null opener the info stays empty.
  auto post = [](const std::shared_ptr<ChooseMemberDelegate>& opener) {
    platform::Dictionary info;
    if (opener) info.set(kJsChooseOpenerKey, platform::Value::object(opener));
    platform::NotificationCenter::defaultCenter().post(
        kJsChooseNotification,
        platform::Value(platform::Array{platform::Value(platform::Dictionary{{"usercode", "bob"}, {"userid", 2002}})}),
        std::move(info));
    platform::VirtualTime::advance(0.5);
  };
  post(nullptr);
  // A page that did not open the picker, with another app's id; the choice must not reach the page
  // on screen.
  post(std::make_shared<APPListDetailViewController>("9"));
  EXPECT_TRUE(pageLog(*page).empty());
  post(picker->delegate_.lock());
  ASSERT_EQ(pageLog(*page).size(), 1u);
  EXPECT_NE(pageLog(*page)[0].find("openContactsHandler"), std::string::npos);
  EXPECT_NE(pageLog(*page)[0].find("bob"), std::string::npos);
}

TEST_F(LightAppPageTest, AnotherOriginGetsNoUserInformationAndNoAnswers) {
  // An account with a quote and a closing script tag arrives as it is.
  connection::conn::getConn().userEmail.set("o'neil\"</script>");
  storeApp(31, pageUrl(PeerLightApps::kBridgePath));
  auto page = open(pageUrl(PeerLightApps::kBridgePath), true);
  // userInfo gives the account and the user's id joined by a colon. Getting the account back
  // unchanged shows that its quotes and tag did not end the script that carries it.
  EXPECT_EQ(page->webview()->evaluateJavaScript("userInfo()"), "o'neil\"</script>:1001");

  call(*page, "go('" + other_.url(PeerLightApps::kBridgePath) + "');");
  settle(*page);
  // Makes sure the page has really moved. Otherwise the empty results below would tell nothing
  // about the other origin.
  ASSERT_EQ(page->webview()->documentOrigin(), ui::webOrigin(other_.url("/")));
  EXPECT_EQ(page->webview()->evaluateJavaScript("userInfo()"), "");
  call(*page, "call('share2vorpelt', {content: 'c'});");
  call(*page, "call('getUserStatus', {usercode: 'bob'});");
  EXPECT_TRUE(pageLog(*page).empty());
  // The app holds all permissions, 31, so the refusals come from the origin alone. They use the
  // same alerts as a missing permission, in the order of the two calls.
  EXPECT_EQ(alertTitles(), (std::vector<std::string>{"无权限,不能分享", "无权限,不能查看用户状态"}));
}

TEST_F(LightAppPageTest, APageRedirectedToAnotherOriginIsThatOriginsDocument) {
  storeApp(31, pageUrl(PeerLightApps::kBridgePath));
  const std::string away = other_.url(PeerLightApps::kBridgePath);
  // The handler keeps its own copy of the target address, since it is called later, when the page
  // is fetched.
  server_.route("GET", "/lightapp/moved.html", [away](const platform::TestHttpRequest&) {
    platform::TestHttpResponse r;
    r.status = 302;
    r.headers.set("Location", away);
    return r;
  });
  // Fetched through the redirect, then again from the cached copy.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    auto page = open(pageUrl("/lightapp/moved.html"), true);
    // The text proves that the target's page did load, so the checks that follow are made on a
    // real document and not on an empty one.
    ASSERT_NE(page->webview()->visibleText().find("轻应用测试"), std::string::npos);
    // The document counts for the address the redirect ended at, not the one asked for. The cached
    // copy has to remember that address, or the second opening would pass as the app's own page.
    EXPECT_EQ(page->webview()->documentOrigin(), ui::webOrigin(away));
    EXPECT_EQ(page->webview()->evaluateJavaScript("userInfo()"), "");
    call(*page, "call('share2vorpelt', {content: 'c'});");
    EXPECT_TRUE(pageLog(*page).empty());
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"无权限,不能分享"});
    nav_->popToRootViewController(false);
    platform::VirtualTime::advance(0.5);
  }
}

TEST_F(LightAppPageTest, TheCachedCopyShowsFirstAndStaysThroughA500) {
  storeApp(31, pageUrl(PeerLightApps::kBridgePath));
  const std::string url = pageUrl(PeerLightApps::kIndexPath);
  auto first = open(url);
  EXPECT_NE(first->webview()->visibleText().find("v1"), std::string::npos);
  EXPECT_EQ(pages_.requestsOf(PeerLightApps::kIndexPath), 1u);

  // Stale at once: the copy shows before the answer, which is a 304.
  pages_.setVersion(1);
  // Built by hand, because open waits for the load to end and the moment before the answer would
  // be gone.
  auto second = std::make_shared<APPListDetailViewController>(std::to_string(kAppId));
  second->urlstr = url;
  nav_->pushViewController(second, false);
  EXPECT_NE(second->webview()->loadedHTML().find("v1"), std::string::npos) << "before the answer";
  settle(*second);
  EXPECT_EQ(pages_.notModifiedOf(PeerLightApps::kIndexPath), 1u);
  EXPECT_NE(second->webview()->visibleText().find("v1"), std::string::npos);

  pages_.setServerError(true);
  auto third = open(url);
  // The request was made, the third in all, and answered with a server error; the page keeps v1
  // instead of showing the error.
  EXPECT_EQ(pages_.requestsOf(PeerLightApps::kIndexPath), 3u);
  EXPECT_NE(third->webview()->visibleText().find("v1"), std::string::npos);

  pages_.setServerError(false);
  pages_.setVersion(2);
  // The content has changed this time, so the answer replaces the copy that was shown first.
  auto fourth = open(url);
  EXPECT_NE(fourth->webview()->visibleText().find("v2"), std::string::npos);
}

TEST_F(LightAppPageTest, PagesReadAsUtf8ElseByCharsetElseAsGb18030) {
  storeApp(31, pageUrl(PeerLightApps::kBridgePath));
  for (const char* path : {PeerLightApps::kGbPath, PeerLightApps::kGbPlainPath}) {
    SCOPED_TRACE(path);
    auto page = open(pageUrl(path));
    EXPECT_NE(page->webview()->visibleText().find(PeerLightApps::kGbText), std::string::npos);
  }
  // These bytes are not valid UTF-8, so the two checks below must get past the first step: one
  // through the charset named in the header, the other, which names none, through the GB18030
  // fallback.
  const std::string gb = platform::utf8ToGb18030("中文").value();
  EXPECT_EQ(APPListDetailViewController::pageText(gb, "text/html; charset=gbk"), "中文");
  EXPECT_EQ(APPListDetailViewController::pageText(gb, "text/html"), "中文");
  // Valid UTF-8 wins over the header: these bytes are UTF-8 although the charset says otherwise.
  EXPECT_EQ(APPListDetailViewController::pageText("中文", "text/html; charset=GB18030"), "中文");
  // Seven-bit ISO-2022-JP is valid UTF-8 byte for byte: the charset decides.
  EXPECT_EQ(APPListDetailViewController::pageText("\x1b$B$3$s$K$A$O\x1b(B", "text/html; charset=ISO-2022-JP"),
            "こんにちは");
}

TEST(LightAppAddressTest, SchemeAddedOnlyWithoutOneAndEscapesKept) {
  EXPECT_EQ(APPListDetailViewController::pageAddress("apps.example.test/a"), "http://apps.example.test/a");
  EXPECT_EQ(APPListDetailViewController::pageAddress("https://apps.example.test/a"), "https://apps.example.test/a");
  // The bare space becomes %20 while the escape already there stays; escaping it again would give
  // %2520.
  EXPECT_EQ(APPListDetailViewController::pageAddress("http://x/a%20b c"), "http://x/a%20b%20c");
}

TEST_F(LightAppPageTest, AnOpeningIsRecordedOncePerDay) {
  storeApp(31, pageUrl(PeerLightApps::kBridgePath));
  auto& store = APPPlatformDOA::getDatabase();
  // Opening the page writes the day's record, so the first direct call below finds one and returns
  // false.
  open(pageUrl(PeerLightApps::kIndexPath));
  const APPStateRecord first = store.getLatestAPPStateRecordOfApp(std::to_string(kAppId));
  EXPECT_NE(first.recordid, 0);
  EXPECT_FALSE(APPListDetailViewController::sendOneAPPStateRecordOfApp(std::to_string(kAppId)));
  // 24 * 3600 = 86400 seconds, one full day, so the clock stands on the next date and a new record
  // with a later time is due.
  platform::VirtualTime::advance(24 * 3600);
  EXPECT_TRUE(APPListDetailViewController::sendOneAPPStateRecordOfApp(std::to_string(kAppId)));
  EXPECT_GT(store.getLatestAPPStateRecordOfApp(std::to_string(kAppId)).optime, first.optime);
}

}  // namespace
}  // namespace apps
