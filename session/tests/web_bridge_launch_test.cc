// The web apps' bridge in the launched client against the peer: the peer's
// test page, the home page of a synced app, is opened in the web-app screen
// and calls the client's handlers itself (the test only tells the page what
// to call); results come back to the page's "…Handler" functions. The same
// page served from a second origin gets nothing. createConv and
// OpenCtxUtil run against the peer's group creation (47/48) and send (61).
#include <gtest/gtest.h>

#include "apps/app_conn.h"
#include "apps/app_platform_dao.h"
#include "apps/web/agent_list_view_controller.h"
#include "apps/web/current_location.h"
#include "apps/web/jssdk_object.h"
#include "apps/web/open_ctx_util.h"
#include "apps/web/web_app_origins.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/notification_util.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/user_defaults.h"
#include "chat/pictures/picture_util.h"
#include "message/voice/record_util.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/json.h"
#include "platform/media/audio_input.h"
#include "platform/media/location.h"
#include "platform/ui/screen_by_name.h"
#include "session/tests/session_test_env.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_requests.h"
#include "testpeer/peer_send_results.h"
#include "testpeer/peer_web_apps.h"

namespace session::testing {
namespace {

using platform::Value;
namespace media = platform::media;

// Texts that break script strings and HTML when spliced instead of passed.
const std::string kAwkwardText = "a'b\"c\\d\re\nf\u2028g\u2029h \xF0\x9F\x98\x80 </script>";

// The member picker and the scanner as the client reaches them by name,
// recording what they were given.
class PickerStandIn : public ui::ViewController, public apps::ChooseMemberHost {
 public:
  const char* className() const override { return apps::kChooseMemberScreenName; }
  void setTypeTag(int t) override { typeTag = t; }
  void setIsSingleSelect(bool s) override { single = s; }
  void setChooseMemberDelegate(std::weak_ptr<apps::ChooseMemberDelegate> d) override { delegate = std::move(d); }
  int typeTag = -1;
  bool single = false;
  std::weak_ptr<apps::ChooseMemberDelegate> delegate;
};
class ScannerStandIn : public ui::ViewController, public apps::ScannerHost {
 public:
  const char* className() const override { return apps::kScannerScreenName; }
  void setProcessType(int t) override { processType = t; }
  void setScannerDelegate(std::weak_ptr<apps::ScannerViewDelegate> d) override { delegate = std::move(d); }
  int processType = -1;
  std::weak_ptr<apps::ScannerViewDelegate> delegate;
};

class WebBridgeLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    media::LocationScript::shared().reset();
    apps_.install(peer_->http());
    ASSERT_TRUE(webApps_.install(peer_->http()).isOk());
    apps_.setApps({Value(platform::Dictionary{{"appid", testpeer::PeerWebApps::kBridgeTestAppId},
                                              {"updatetpe", 1},
                                              {"appname", "bridge"},
                                              {"apptype", 1},
                                              {"sort", 3},
                                              {"serverurl", webApps_.bridgePageUrl()},
                                              {"apphomepage", webApps_.bridgePageUrl()}})});
    useServersOfPeer(platform::Dictionary{{"NeedApplist", true}});
    registerStandIns();
  }
  // The picker and the scanner as stand-ins; again after the launch, which
  // registers the real screens.
  void registerStandIns() {
    auto& registry = platform::ClassRegistry::shared();
    registry.registerClass<ui::ViewController>(apps::kChooseMemberScreenName, [this] {
      picker_ = std::make_shared<PickerStandIn>();
      return picker_;
    });
    registry.registerClass<ui::ViewController>(apps::kScannerScreenName, [this] {
      scanner_ = std::make_shared<ScannerStandIn>();
      return scanner_;
    });
  }
  void TearDown() override {
    auto& registry = platform::ClassRegistry::shared();
    registry.unregisterClass(apps::kChooseMemberScreenName);
    registry.unregisterClass(apps::kScannerScreenName);
    apps::CurrentLocation::getUtil().resetForTesting();
    message::PictureUtil::getUtil()->resetForTesting();
    message::RecordUtil::resetForTesting();
    media::AudioInput::resetForTesting();
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    apps::setTrustedWebAppHosts({});
    media::LocationScript::shared().reset();
    foundation::UserDefaults::setStringValueWithKey("errorMessage", Value());
    SessionPeerTest::TearDown();
  }

  void logIn() {
    const auto before = apps::APPConn::finishedSyncs();
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    registerStandIns();
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return apps::APPConn::finishedSyncs() > before; }, 30));
    ASSERT_TRUE(waitIdle());
  }

  // The web-app screen showing `url`, loaded, with its bridge ready.
  std::shared_ptr<apps::AgentListViewController> open(const std::string& url) {
    auto screen = std::make_shared<apps::AgentListViewController>();
    nav_ = std::make_shared<ui::NavigationController>(screen);
    window_->setRootViewController(nav_);
    driver_.settle();
    screen->setUrlstr(url);
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] { return !screen->webview()->isLoading() && screen->webview()->pageTitle() == "Bridge test"; }, 30));
    settle();
    return screen;
  }
  void settle(double seconds = 0.2) {
    platform::VirtualTime::advance(seconds);
    driver_.settle();
  }
  // Runs script in the page (a page function calling the client).
  void page(const std::string& script) {
    screen_->webview()->evaluateJavaScript(script);
    settle();
  }
  // The page's log entries of `kind` ("handler", "reply", "script") for `name`.
  std::vector<Value> logged(const std::string& kind, const std::string& name) {
    auto parsed = platform::parseJson(screen_->webview()->evaluateJavaScript("bridgeLogJson()"));
    std::vector<Value> out;
    if (!parsed.ok()) return out;
    for (const auto& e : parsed.value().array()) {
      if (e["kind"].stringValue() == kind && e["name"].stringValue() == name) out.push_back(e["data"]);
    }
    return out;
  }
  bool waitLogged(const std::string& kind, const std::string& name, std::size_t count = 1, double seconds = 10) {
    return platform::VirtualTime::runUntil([&] { return logged(kind, name).size() >= count; }, seconds);
  }
  ui::ViewController* top() { return nav_->topViewController(); }

  std::vector<testpeer::SentMessage> sends() {
    std::vector<testpeer::SentMessage> out;
    for (const auto& p : im().received(testpeer::cmd::kSendMsg)) {
      std::string error;
      if (auto m = testpeer::readSendMsg(p.body, error)) out.push_back(*m);
    }
    return out;
  }
  std::size_t creations() { return im().received(testpeer::cmd::kCreateGroup).size(); }
  // createConv from the page, then the alert it ended with ("" for none).
  std::string createConv(const std::string& dataJson) {
    dismissDialogs();
    page("call('createConv', " + dataJson + ")");
    platform::VirtualTime::runUntil([] { return !apps::OpenCtxUtil::getUtil().hasPendingRequest(); }, 5);
    settle(0.5);
    return alertMessage();
  }
  // The top alert's message ("" when none shows).
  std::string alertMessage() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogMessage();
  }

  testpeer::PeerAppsHttp apps_;
  testpeer::PeerWebApps webApps_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<apps::AgentListViewController> screen_;
  std::shared_ptr<PickerStandIn> picker_;
  std::shared_ptr<ScannerStandIn> scanner_;
};

TEST_F(WebBridgeLaunchTest, TheAppsPageDrivesTheHandlersAndGetsTheirResults) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  screen_ = open(webApps_.bridgePageUrl());

  page("call('getOAToken')");
  ASSERT_TRUE(waitLogged("handler", "getOATokenHandler"));
  EXPECT_EQ(logged("handler", "getOATokenHandler")[0], Value(foundation::UserDefaults::getLoginToken()));
  EXPECT_FALSE(foundation::UserDefaults::getLoginToken().empty());
  page("call('phone_model')");
  ASSERT_TRUE(waitLogged("handler", "phone_modelHandler"));
  EXPECT_EQ(logged("handler", "phone_modelHandler")[0].stringValue().size(), 36u);
  page("call('setRealTitle', {realTitle: 'Own title'})");
  EXPECT_EQ(screen_->title(), "Own title");

  // The scanner: answered at once, the code later; the type as text counts.
  page("call('scanQRCode', {scan_type: '1'})");
  ASSERT_TRUE(waitLogged("reply", "scanQRCode"));
  EXPECT_EQ(logged("reply", "scanQRCode")[0], Value("scanQRCode"));
  ASSERT_TRUE(scanner_);
  EXPECT_EQ(scanner_->processType, 1);
  EXPECT_EQ(top(), scanner_.get());
  auto scanDelegate = scanner_->delegate.lock();
  ASSERT_TRUE(scanDelegate);
  scanDelegate->barcodeFound(*scanner_, kAwkwardText);
  nav_->popViewController(false);
  settle();
  ASSERT_TRUE(waitLogged("handler", "scanQRCodeHandler"));
  EXPECT_EQ(logged("handler", "scanQRCodeHandler")[0], Value(kAwkwardText)) << "arrives unchanged";

  // The member picker: single for 0 (as text), several otherwise; the codes
  // come back joined by ",".
  page("call('selectContacts', {select_contacts_type: '0'})");
  ASSERT_TRUE(picker_);
  EXPECT_EQ(picker_->typeTag, apps::kChooseMemberTypeWebApp);
  EXPECT_TRUE(picker_->single);
  window_->rootViewController()->dismissViewController(false);
  page("call('selectContacts', {select_contacts_type: 2})");
  EXPECT_FALSE(picker_->single);
  auto pickDelegate = picker_->delegate.lock();
  ASSERT_TRUE(pickDelegate);
  pickDelegate->didSelectContacts("bob,carol,dave");
  pickDelegate->didSelectContacts(kAwkwardText);
  window_->rootViewController()->dismissViewController(false);
  ASSERT_TRUE(waitLogged("handler", "selectContactsHandler", 2));
  EXPECT_EQ(logged("handler", "selectContactsHandler"),
            (std::vector<Value>{Value("bob,carol,dave"), Value(kAwkwardText)}));

  // A colleague's code opens the card by name; an unknown code opens nothing.
  const std::size_t depth = nav_->viewControllers().size();
  page("call('getUserInfo', {usercode: 'nobody-here'})");
  EXPECT_EQ(nav_->viewControllers().size(), depth);
  page("call('getUserInfo', {usercode: 'bob'})");
  EXPECT_EQ(nav_->viewControllers().size(), depth + 1);
}

TEST_F(WebBridgeLaunchTest, ScreensTheHandlersOpen) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  screen_ = open(webApps_.bridgePageUrl());
  struct Case {
    const char* call;
    const char* pushed;  // class name of the screen pushed, "" for none
    const char* alert;   // message of the alert shown, "" for none
  };
  const std::string picture = "'" + peer_->http().server().url("/web/shop.png") + "'";
  const std::vector<Case> cases{
      {"call('getFileAssistant')", "FileAssistantViewController", ""},
      {"call('openLocation')", "openLocationoViewController", ""},
      {"call('previewImage', {current: '', urls: []})", "", ""},
      {"call('playVideo')", "", "请先拍摄视频"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    nav_->popToRootViewController(false);
    dismissDialogs();
    settle();
    page(c.call);
    if (*c.pushed) {
      EXPECT_EQ(std::string(top()->className()), c.pushed);
    } else {
      EXPECT_EQ(top(), screen_.get());
    }
    EXPECT_EQ(alertMessage(), c.alert);
  }
  // Turning: any value but 1 (as text too) is landscape without bars; 1 is
  // portrait with them.
  page("call('changeDirection', {direction: '2'})");
  settle(1);
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  page("call('changeDirection', {direction: 1})");
  settle(1);
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  // One picture named only as "current": a gallery of that picture.
  nav_->popToRootViewController(false);
  page("call('previewImage', {current: " + picture + ", urls: []})");
  EXPECT_NE(top(), screen_.get());
  EXPECT_EQ(message::PictureUtil::getUtil()->previewImageArray.size(), 1u);
  nav_->popToRootViewController(false);
  settle();
}

TEST_F(WebBridgeLaunchTest, ASecondOriginGetsNoTokenReplyCommandOrUserInfo) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  const std::size_t creationsBefore = creations();
  // The page calls every handler, each with arguments that would make it act.
  screen_ = open(webApps_.secondOriginPageUrl() + "?run=all");
  settle(2);
  for (const auto& name : apps::JSSDKObject::handlerNames()) {
    EXPECT_TRUE(logged("reply", name).empty()) << name;
  }
  EXPECT_TRUE(logged("handler", "getOATokenHandler").empty());
  EXPECT_TRUE(logged("handler", "phone_modelHandler").empty());
  EXPECT_EQ(logged("script", "userInfo"), std::vector<Value>{Value("")});
  EXPECT_FALSE(scanner_) << "no scanner for that page";
  EXPECT_FALSE(picker_) << "no picker for that page";
  EXPECT_EQ(nav_->viewControllers().size(), 1u) << "nothing pushed";
  EXPECT_FALSE(window_->rootViewController()->presentedViewController()) << "nothing presented";
  EXPECT_EQ(alertMessage(), "") << "no alert";
  EXPECT_FALSE(nav_->isNavigationBarHidden()) << "not turned";
  EXPECT_FALSE(message::RecordUtil::getUtil()->isRecording());
  EXPECT_NE(screen_->title(), "owned");
  EXPECT_EQ(creations(), creationsBefore);
  EXPECT_EQ(apps::CurrentLocation::getUtil().pendingLookups(), 0u);

  // Trusted by its host screen alone, or by the build's hosts, the same
  // origin is served.
  const std::string second = "http://127.0.0.1:" + std::to_string(webApps_.secondPort());
  screen_->jssdk()->trustHostOrigin(second);
  page("call('phone_model')");
  ASSERT_TRUE(waitLogged("handler", "phone_modelHandler"));
  screen_->jssdk()->trustHostOrigin("");
  apps::setTrustedWebAppHosts({second});
  page("call('getOAToken')");
  ASSERT_TRUE(waitLogged("handler", "getOATokenHandler"));
}

TEST_F(WebBridgeLaunchTest, ResultsDueAfterThePageLeftForAnotherOriginAreDropped) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  screen_ = open(webApps_.bridgePageUrl());
  // Asked by the app's page: a code to scan and a position (none comes).
  page("call('scanQRCode', {scan_type: 1})");
  ASSERT_TRUE(scanner_);
  auto scanDelegate = scanner_->delegate.lock();
  ASSERT_TRUE(scanDelegate);
  nav_->popViewController(false);
  page("call('currentLocation')");
  ASSERT_EQ(apps::CurrentLocation::getUtil().pendingLookups(), 1u);

  // The page goes to the second origin in the same view before the results.
  const std::string second = webApps_.secondOriginPageUrl();
  page("go('" + second + "')");
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        return !screen_->webview()->isLoading() &&
               screen_->webview()->documentOrigin() == "http://127.0.0.1:" + std::to_string(webApps_.secondPort());
      },
      30));
  settle();
  scanDelegate->barcodeFound(*scanner_, "scanned");
  platform::VirtualTime::advance(apps::CurrentLocation::kLookupTimeoutSeconds + 1);
  settle();
  EXPECT_EQ(apps::CurrentLocation::getUtil().pendingLookups(), 0u);
  EXPECT_TRUE(logged("handler", "scanQRCodeHandler").empty());
  EXPECT_TRUE(logged("handler", "currentLocationHandler").empty());
}

TEST_F(WebBridgeLaunchTest, TheTokenBeforeAnyLoginIsEmptyText) {
  // No app is stored before a login: the build's trusted host (Info.plist,
  // read by the launch) lets the page in.
  // Bundles are cached by their root: the same bundle under a root of its own.
  const std::string shown = bundle_.substr(0, bundle_.rfind('/'));
  const std::string root = shown + "-trusted";
  ASSERT_TRUE(platform::copyItem(shown, root, platform::ExistingTarget::Replace).isOk());
  platform::AppHome::setBundleRoot(root);
  foundation::testing::writePlist(
      root + "/Info.plist",
      platform::Dictionary{{"AppBundleName", "VESKBundle"},
                           {apps::kTrustedWebAppHostsKey,
                            platform::Array{Value("http://127.0.0.1:" + std::to_string(peer_->http().port()))}}});
  launchManager();
  screen_ = open(webApps_.bridgePageUrl());
  page("call('getOAToken')");
  ASSERT_TRUE(waitLogged("handler", "getOATokenHandler"));
  EXPECT_EQ(logged("handler", "getOATokenHandler")[0], Value(""));
}

TEST_F(WebBridgeLaunchTest, CreateConvOpensTheChatAndSendsItsMessage) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  screen_ = open(webApps_.bridgePageUrl());
  auto talk = chat::talkSessionViewController::getTalkSession();

  // Self and one colleague, either order: the single chat, its message
  // stored and sent (an object as its JSON text).
  EXPECT_EQ(createConv(R"({userCodes: 'alice#bob', message: {k: "v'1"}})"), "");
  EXPECT_EQ(top(), talk.get());
  EXPECT_EQ(talk->convId, "1002");
  EXPECT_EQ(talk->talkType, chat::kTalkTypeSingle);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !sends().empty(); }, 10));
  EXPECT_EQ(sends().back().receiver, 1002u);
  EXPECT_EQ(sends().back().text, R"({"k":"v'1"})");
  const auto stored = store::uVarloDAO::getDatabase().getConvRecordBy("1002", 10, 0);
  EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](const auto& r) { return r->msg_body == R"({"k":"v'1"})"; }));
  nav_->popToRootViewController(false);
  settle();
  const std::size_t sent = sends().size();
  EXPECT_EQ(createConv("{userCodes: 'bob#alice'}"), "");
  EXPECT_EQ(talk->convId, "1002");
  EXPECT_EQ(sends().size(), sent) << "no message, nothing sent";
  nav_->popToRootViewController(false);
  settle();
  // A text that breaks script strings arrives, is stored and is sent unchanged.
  const std::string awkward =
      platform::writeJson(Value(kAwkwardText), platform::JsonWriteOptions{.allowFragments = true}).value();
  EXPECT_EQ(createConv("{userCodes: 'bob', message: " + awkward + "}"), "");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sends().size() == sent + 1; }, 10));
  EXPECT_EQ(sends().back().text, kAwkwardText);
  const auto again = store::uVarloDAO::getDatabase().getConvRecordBy("1002", 10, 0);
  EXPECT_TRUE(std::any_of(again.begin(), again.end(), [](const auto& r) { return r->msg_body == kAwkwardText; }));
  nav_->popToRootViewController(false);
  settle();

  // Two colleagues, no title: a group named by default after the answer;
  // the same set again reuses it without asking the server.
  const std::size_t before = creations();
  EXPECT_EQ(createConv("{userCodes: 'bob#dave', convTitle: ''}"), "");
  EXPECT_EQ(creations(), before + 1);
  EXPECT_EQ(talk->talkType, chat::kTalkTypeGroup);
  EXPECT_EQ(talk->titleStr, "Alice Varga,Dave Holm,Bob Lind");
  const std::string group = talk->convId;
  nav_->popToRootViewController(false);
  settle();
  EXPECT_EQ(createConv("{userCodes: 'dave#bob'}"), "");
  EXPECT_EQ(creations(), before + 1) << "the stored group is reused";
  EXPECT_EQ(talk->convId, group);
  nav_->popToRootViewController(false);
  settle();

  // Refused, unanswered, nobody: the alerts; nothing pushed.
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Refuse);
  EXPECT_EQ(createConv("{userCodes: 'bob#dave#alice#carol', convTitle: 't'}"), "创建群组失败");
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Silent);
  dismissDialogs();
  page("call('createConv', {userCodes: 'bob#carol', convTitle: 't'})");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return apps::OpenCtxUtil::getUtil().hasPendingRequest(); }, 5));
  // Another group's answer does not settle this request.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::CONVERSATION_NOTIFICATION,
      foundation::uVarloNotification::make(foundation::kGroupCreateSucceeded,
                                           platform::Dictionary{{foundation::kConvIdInfoKey, "someone-else"}}));
  settle();
  EXPECT_TRUE(apps::OpenCtxUtil::getUtil().hasPendingRequest());
  platform::VirtualTime::advance(31);
  settle();
  EXPECT_FALSE(apps::OpenCtxUtil::getUtil().hasPendingRequest());
  EXPECT_EQ(alertMessage(), "创建群组超时");
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Create);
  EXPECT_EQ(createConv("{userCodes: 'alice'}"), "没有找到用户");
  EXPECT_EQ(createConv("{userCodes: 'nobody#alice'}"), "没有找到用户");
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  dismissDialogs();
  c().userStatus = 2;
  EXPECT_EQ(createConv("{userCodes: 'bob'}"), "用户未登录");
  c().userStatus = 0;
  dismissDialogs();
}

TEST_F(WebBridgeLaunchTest, ARequestReplacedWhileWaitingAnswersItsCallerWithTheFailure) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Silent);
  std::vector<int> first, second;
  auto& util = apps::OpenCtxUtil::getUtil();
  util.createAndOpenConvWithEmpCodes({"bob", "carol"}, "t", [&](int result, auto) { first.push_back(result); });
  ASSERT_TRUE(util.hasPendingRequest());
  EXPECT_TRUE(first.empty());
  util.createAndOpenConvWithEmpCodes({"bob"}, "", [&](int result, auto) { second.push_back(result); });
  EXPECT_EQ(first, std::vector<int>{apps::kOpenCtxCreateFailed});
  EXPECT_EQ(second, std::vector<int>{apps::kOpenCtxOk});
  platform::VirtualTime::advance(31);
  settle();
  EXPECT_EQ(first.size(), 1u) << "answered once";
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Create);
}

TEST_F(WebBridgeLaunchTest, CurrentLocationAnswersOncePerCall) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  auto& script = media::LocationScript::shared();
  script.setAuthorization(media::LocationAuthorization::WhenInUse);
  script.locations.push(media::LocationAnswer{media::UserLocation{media::Coordinate{31.2, 121.5}}, {}});
  media::SearchAnswer<media::ReverseGeoCodeResult> place;
  place.result.location = {31.25, 121.45};
  place.result.address = "中山东一路";
  script.reverseGeoCodes.setDefault(place);
  screen_ = open(webApps_.bridgePageUrl());

  // Two fixes before the first result: one answer.
  page("call('currentLocation')");
  apps::CurrentLocation::getUtil().deliverFixForTesting(media::UserLocation{media::Coordinate{31.3, 121.6}});
  settle(1);
  ASSERT_TRUE(waitLogged("handler", "currentLocationHandler"));
  settle(20);
  const auto answers = logged("handler", "currentLocationHandler");
  ASSERT_EQ(answers.size(), 1u);
  auto reply = platform::parseJson(answers[0].stringValue());
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.value()["location"], Value("中山东一路"));
  EXPECT_DOUBLE_EQ(reply.value()["latitude"].doubleValue(), 31.25);

  // No fix at all: "0" at 15 s, not before.
  page("call('currentLocation')");
  platform::VirtualTime::advance(14.5);
  EXPECT_EQ(logged("handler", "currentLocationHandler").size(), 1u);
  platform::VirtualTime::advance(1);
  ASSERT_TRUE(waitLogged("handler", "currentLocationHandler", 2));
  EXPECT_EQ(logged("handler", "currentLocationHandler")[1], Value("0"));
  EXPECT_EQ(apps::CurrentLocation::getUtil().pendingLookups(), 0u);
}

TEST_F(WebBridgeLaunchTest, ThePositionGoesToThePageThatAskedForIt) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  screen_ = open(webApps_.bridgePageUrl());
  page("call('currentLocation')");
  // Another web-app screen opens over it before the answer; its handlers
  // are registered last.
  auto over = std::make_shared<apps::AgentListViewController>();
  nav_->pushViewController(over, false);
  driver_.settle();
  over->setUrlstr(webApps_.bridgePageUrl());
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return !over->webview()->isLoading() && over->webview()->pageTitle() == "Bridge test"; }, 30));
  platform::VirtualTime::advance(apps::CurrentLocation::kLookupTimeoutSeconds + 1);
  settle();
  ASSERT_TRUE(waitLogged("handler", "currentLocationHandler"));
  EXPECT_EQ(logged("handler", "currentLocationHandler"), std::vector<Value>{Value("0")});
  screen_ = over;
  EXPECT_TRUE(logged("handler", "currentLocationHandler").empty()) << "the page above did not ask";
}

TEST_F(WebBridgeLaunchTest, VoiceStatusInTheTitleAndAnUploadWithoutTokenAnswersZero) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  media::AudioInput::setSource(media::AudioSource::tone(440));
  screen_ = open(webApps_.bridgePageUrl());
  page("call('startRecord')");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return message::RecordUtil::getUtil()->isRecording(); }, 5));
  settle();
  EXPECT_EQ(screen_->title(), "开始录音...");
  settle(1);
  EXPECT_EQ(screen_->title().rfind("录音持续时间:", 0), 0u) << screen_->title();
  page("call('stopRecord')");
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        auto util = message::RecordUtil::getUtil();
        return !util->isRecording() && util->recordQueue().operationCount() == 0;
      },
      5));
  EXPECT_EQ(screen_->title(), "停止录音");

  // The file server gives no token: no address to hand over, "0".
  peer_->files().force(testpeer::PeerFileServer::Route::Token, testpeer::PeerFileServer::Answer::Status500);
  page("call('uploadVoice')");
  ASSERT_TRUE(waitLogged("handler", "uploadVoiceHandler", 1, 60));
  EXPECT_EQ(logged("handler", "uploadVoiceHandler")[0], Value("0"));
}

TEST_F(WebBridgeLaunchTest, UploadImageEmptyListBranches) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  screen_ = open(webApps_.bridgePageUrl());
  // Nothing chosen: the picture helper's own alert, nothing to the page.
  page("call('uploadImage')");
  EXPECT_EQ(alertMessage(), "请先选择图片");
  dismissDialogs();

  // A chosen picture the file server does not take: an empty list; online
  // the page gets "0".
  const std::string picture = foundation::StringUtil::newRcvFilePath() + "/chosen.jpg";
  ASSERT_TRUE(drawMark({40, 40}, ui::Color::redColor(), "").writeJpeg(picture, 0.5).isOk());
  // The page's choice makes its handlers the picture helper's delegate; the
  // picker it opens is closed and the choice put in place of a user's.
  page("call('chooseImage', {chooseImageType: 0})");
  dismissDialogs();
  if (window_->rootViewController()->presentedViewController()) {
    window_->rootViewController()->dismissViewController(false);
    settle();
  }
  message::PictureUtil::getUtil()->imageArray = {picture};
  peer_->files().force(testpeer::PeerFileServer::Route::Token, testpeer::PeerFileServer::Answer::Status500);
  peer_->files().force(testpeer::PeerFileServer::Route::Upload, testpeer::PeerFileServer::Answer::Status500);
  page("call('uploadImage')");
  ASSERT_TRUE(waitLogged("handler", "uploadImageHandler", 1, 60));
  EXPECT_EQ(logged("handler", "uploadImageHandler")[0], Value("0"));
  dismissDialogs();

  // After a refused password the alert says so and the page gets nothing.
  foundation::UserDefaults::setStringValueWithKey("errorMessage", Value("用户名或密码错误"));
  page("call('uploadImage')");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !alertMessage().empty(); }, 60));
  settle(2);
  EXPECT_EQ(alertMessage(), foundation::StringUtil::getLocalizableString("web_app_password_wrong"));
  EXPECT_EQ(logged("handler", "uploadImageHandler").size(), 1u);
}

}  // namespace
}  // namespace session::testing
