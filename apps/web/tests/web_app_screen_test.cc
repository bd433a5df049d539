// The web-app screen on the scripted web view: the interception table by
// address and through the screen (commands from an allowed page act, from
// another origin they do nothing), the first load as given, the tip and the
// title check on the test clock, the refresh, the script calls' target and
// the orientation change.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/web/agent_list_view_controller.h"
#include "apps/web/web_app_origins.h"
#include "apps/web/web_view_orientation.h"
#include "foundation/localized_strings.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

namespace ui = platform::ui;

// Given with its scheme, so the trusted-host entry made from it allows http on the default port. A
// bare "apps.example.test" would count as https and every command test on this page would be
// refused.
constexpr char kApp[] = "http://apps.example.test";
// Not in the trusted list and not stored as an app, so its pages may load but their commands must
// not act.
constexpr char kOther[] = "http://other.example.test";

// Stands in for a screen reached by name and keeps what it was given.
class RecordingScreen : public ui::ViewController, public ui::OpenArgumentsReceiver, public ChooseMemberHost {
 public:
  explicit RecordingScreen(std::string name) : name_(std::move(name)) {}
  // The pointer refers into name_, so it stays valid only while this screen lives and name_ is
  // left unchanged.
  const char* className() const override { return name_.c_str(); }
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    arguments_ = arguments;
    return platform::Status::ok();
  }
  void setTypeTag(int typeTag) override { typeTag_ = typeTag; }
  void setIsSingleSelect(bool single) override { single_ = single; }
  void setChooseMemberDelegate(std::weak_ptr<ChooseMemberDelegate> delegate) override { delegate_ = delegate; }

  std::string name_;
  platform::Dictionary arguments_;
  // Starts at -1 so a test can tell a tag that was handed over from one that was not set.
  int typeTag_ = -1;
  bool single_ = false;
  std::weak_ptr<ChooseMemberDelegate> delegate_;
};

// SetUp registers these names and TearDown unregisters them by walking the same array, so a name
// added here is covered at both ends.
const char* const kStandIns[] = {"FileListViewController", "EmailForFileViewController", "ScannerViewController",
                                 "NewChooseMemberViewController", "NewMyViewControllerOfCustomTableview"};

class WebAppScreenTest : public store::testing::ConvStoreTest {
 protected:
  // Prepares process-wide state before any screen exists: setUrlstr loads at once, so the scripted
  // backend, the trusted origin and the class names must already be in place when a test creates
  // its first screen.
  void SetUp() override {
    ConvStoreTest::SetUp();
    platform::Application::shared().resetForTesting();
    ui::WebView::setDefaultBackend(ui::WebView::Backend::Scripted);
    setTrustedWebAppHosts({kApp});
    for (const char* name : kStandIns) {
      // The lambda copies the pointer, not the loop variable, and the pointer stays good because
      // it refers to a string literal.
      platform::ClassRegistry::shared().registerClass<ui::ViewController>(
          name, [name] { return std::make_shared<RecordingScreen>(name); });
    }
    // The file list is the real class, because the chosen-file test casts the top screen to it and
    // asks for its agent mode, which a RecordingScreen could not answer.
    platform::ClassRegistry::shared().registerClass<ui::ViewController>(
        files::FileListViewController::kClassName, [] { return std::make_shared<files::FileListViewController>(); });
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  // Undoes what outlives the fixture object: the hosts, the default backend, the class names, and
  // the status bar that the orientation and headerless tests can leave changed. The window lets go
  // of its root controller first, while the rest is still set up.
  void TearDown() override {
    window_->setRootViewController(nullptr);
    for (const char* name : kStandIns) platform::ClassRegistry::shared().unregisterClass(name);
    setTrustedWebAppHosts({});
    ui::WebView::setDefaultBackend(ui::WebView::Backend::Headless);
    ui::Screen::setStatusBarHidden(false);
    platform::Application::shared().resetForTesting();
    ConvStoreTest::TearDown();
  }

  // A screen pushed on the stack showing `url` (finished, with a title).
  std::shared_ptr<AgentListViewController> open(const std::string& url, const std::string& title = "App") {
    auto screen = std::make_shared<AgentListViewController>();
    // This already starts the first load, before the screen is pushed. The title is scripted next,
    // ahead of any clock movement, so the title check run by settle() finds it and uncovers the
    // page.
    screen->setUrlstr(url);
    screen->webview()->scriptTitle(title);
    nav_->pushViewController(screen, false);
    settle();
    return screen;
  }
  // Moves the test clock on by 1 so that delayed work, such as the title check or a screen change,
  // has happened before a test looks at the result.
  static void settle() { platform::VirtualTime::advance(1); }
  // The page navigates to `url`; true when the web view loads it.
  static bool navigate(AgentListViewController& screen, const std::string& url) {
    // The verdict comes from counting loads: a refused or intercepted address leaves the count as
    // it was. A false result therefore does not tell whether a command ran, and tests must check
    // its effect separately.
    const std::size_t before = screen.webview()->loads().size();
    screen.webview()->navigate(url, ui::WebNavigationType::LinkClicked);
    return screen.webview()->loads().size() > before;
  }
  RecordingScreen* top() const { return dynamic_cast<RecordingScreen*>(nav_->topViewController()); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  // A plain controller sits at the root, so a web-app screen opened by a test has something below
  // it and can be popped.
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

// The function is called with text alone, without a screen or an origin check. Rows fix three
// points: "/failure/back/?isrefresh=1&msg=x" fits two commands and Failure wins, TARGET_NEW must
// be in capitals, while the target.QRcode host matches in any case.
TEST(WebAppInterceptionTable, AddressesMatchTheirRowFirstMatchWins) {
  struct Row {
    const char* address;
    AgentCommand command;
  } rows[] = {
      {"about:blank", AgentCommand::AboutBlank},
      {"about:blank#x", AgentCommand::None},
      {"http://a/p?TARGET_NEWhttp://a/next", AgentCommand::TargetNew},
      {"http://a/get?x=1&fileName=a.txt", AgentCommand::FileName},
      {"http://a/failure?msg=nope", AgentCommand::Failure},
      {"http://a/failure/back/?isrefresh=1&msg=x", AgentCommand::Failure},
      {"http://a/back/?isrefresh=1", AgentCommand::Back},
      {"http://target.office/do", AgentCommand::Office},
      {"http://target.select/do?type=files", AgentCommand::Select},
      {"http://target.screen/do?direction=2", AgentCommand::Screen},
      {"http://target.QRcode/do", AgentCommand::QRCode},
      {"http://TARGET.qrCODE/do", AgentCommand::QRCode},
      {"tel:10086", AgentCommand::Tel},
      {"http://target.users/do?isOne=1", AgentCommand::Users},
      {"http://a/p?target_new=1", AgentCommand::None},
      {"http://a/p?FAILURE", AgentCommand::None},
      {"http://a/index.html", AgentCommand::None},
      // Ordinary links whose words sit elsewhere than the command's part.
      {"http://a/report?result=failure&msg=x", AgentCommand::None},
      {"http://a/failures/list", AgentCommand::None},
      {"http://a/search?q=fileName=a.txt", AgentCommand::None},
      {"http://a/p?next=http://target.office/", AgentCommand::None},
      {"http://a/p?x=tel:10086", AgentCommand::None},
      {"http://a/go?to=back/?isrefresh=1", AgentCommand::None},
  };
  for (const Row& r : rows) EXPECT_EQ(AgentListViewController::interceptionFor(r.address), r.command) << r.address;
}

TEST(WebAppConversationCommand, CodesTitleAndTheWholeLinkAreRead) {
  using C = AgentListViewController;
  // "#" separates the codes, so "zhangwei#wangfang" gives two. The title piece is present but
  // empty, which must stay distinct from no title at all, hence an optional holding "".
  auto c = C::parseConvCommand("http://target.screen/?username=zhangwei#wangfang&title=");
  EXPECT_EQ(c.codes, (std::vector<std::string>{"zhangwei", "wangfang"}));
  EXPECT_EQ(c.title, std::optional<std::string>(""));
  EXPECT_FALSE(c.link);
  // The link keeps its own "&" and "=" (and an escaped "%26") whole.
  c = C::parseConvCommand("http://target.screen/?username=wangfang&title=周报&openurl=http://example.com/a?b=1&c=%26d");
  EXPECT_EQ(c.codes, (std::vector<std::string>{"wangfang"}));
  EXPECT_EQ(c.title, std::optional<std::string>("周报"));
  EXPECT_EQ(c.link, std::optional<std::string>("http://example.com/a?b=1&c=%26d"));
  // Two codes but no "title=" piece, so the optional stays unset, unlike the first case where it
  // held an empty string.
  c = C::parseConvCommand("http://target.screen/?username=a#b");
  EXPECT_FALSE(c.title) << "no title piece: nothing is requested";
}

TEST_F(WebAppScreenTest, FirstLoadIsTheAddressAsGivenEscapingOnlyInvalidCharacters) {
  auto screen = std::make_shared<AgentListViewController>();
  screen->setUrlstr(std::string(kApp) + "/go?openurl=http%3A%2F%2Fx%2Fy%3Fa%3D1%26b%3D2&t=a b&n=中");
  // One load exists without the screen being pushed or the clock moved, since setting the address
  // is what starts it.
  ASSERT_EQ(screen->webview()->loads().size(), 1u);
  // Escapes already present are kept: "%3A" must not turn into "%253A", or the nested openurl
  // would reach the server changed. Only the blank becomes "%20" and the three UTF-8 bytes of the
  // Chinese character become "%E4%B8%AD".
  EXPECT_EQ(screen->webview()->loads()[0].url,
            std::string(kApp) + "/go?openurl=http%3A%2F%2Fx%2Fy%3Fa%3D1%26b%3D2&t=a%20b&n=%E4%B8%AD");
  EXPECT_EQ(screen->webview()->loads()[0].timeout, AgentListViewController::kFirstLoadTimeout);
}

TEST_F(WebAppScreenTest, TipCoversThePageUntilItHasATitleOnTheTestClock) {
  auto screen = std::make_shared<AgentListViewController>();
  // Holds the load open, so the page can only be uncovered by the title check and not by the load
  // finishing.
  screen->webview()->setAutoFinish(false);
  screen->setUrlstr(std::string(kApp) + "/slow");
  nav_->pushViewController(screen, false);
  platform::VirtualTime::settle();
  EXPECT_TRUE(screen->webview()->isHidden());
  EXPECT_FALSE(screen->tipLabel()->isHidden());
  EXPECT_EQ(screen->tipLabel()->text(), foundation::StringUtil::getLocalizableString("loading"));
  EXPECT_TRUE(screen->isChecking());
  // The check may run during this time but finds an empty title, so it has to leave the tip up and
  // keep checking.
  platform::VirtualTime::advance(0.5);
  EXPECT_TRUE(screen->webview()->isHidden()) << "no title yet";

  screen->webview()->scriptTitle("Patrol");
  // One more interval is enough for the next check to see the title. It shows the page, hides the
  // tip, takes over the title and stops itself, all while the load is still unfinished.
  platform::VirtualTime::advance(AgentListViewController::kCheckInterval);
  EXPECT_FALSE(screen->webview()->isHidden());
  EXPECT_TRUE(screen->tipLabel()->isHidden());
  EXPECT_EQ(screen->title(), "Patrol");
  EXPECT_FALSE(screen->isChecking());
  EXPECT_EQ(screen->oldWebview(), screen->spareWebview()) << "script calls reach no page before the first finish";

  // Finishing is a separate step from being uncovered: only now does oldWebview(), the target of
  // script calls, move from the spare view to the real one.
  screen->webview()->finishLoad();
  EXPECT_EQ(screen->oldWebview(), screen->webview());
  EXPECT_FALSE(screen->isFirstLoad());
  EXPECT_FALSE(platform::Application::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(WebAppScreenTest, FailureOffersTheRefreshWhichReloadsWithFiveSeconds) {
  auto screen = std::make_shared<AgentListViewController>();
  screen->webview()->setAutoFinish(false);
  screen->setUrlstr(std::string(kApp) + "/p?x=a b");
  nav_->pushViewController(screen, false);
  platform::VirtualTime::settle();
  // A failed load must also end the title check; otherwise it would go on running for a page that
  // will not arrive, behind the refresh button.
  screen->webview()->failLoad(platform::Status::error(platform::Status::Code::TimedOut, "timed out"));
  EXPECT_FALSE(screen->isChecking());
  EXPECT_TRUE(screen->tipLabel()->isHidden());
  ASSERT_FALSE(screen->refreshButton()->isHidden());
  EXPECT_EQ(screen->refreshButton()->titleForState(ui::kControlStateNormal), AgentListViewController::kRefreshTitle);
  screen->refreshButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_TRUE(screen->refreshButton()->isHidden());
  ASSERT_EQ(screen->webview()->loads().size(), 2u);
  // The refresh escapes the address once, as the first load did. Escaping the already escaped text
  // again would give "a%2520b".
  EXPECT_EQ(screen->webview()->loads()[1].url, std::string(kApp) + "/p?x=a%20b");
  EXPECT_EQ(screen->webview()->loads()[1].timeout, AgentListViewController::kRefreshTimeout);
}

// A third-party iframe inside an allowed page tries every command: none
// runs. The same navigations from the page's own frame do.
TEST_F(WebAppScreenTest, AnIframeOfAnotherOriginRunsNoCommand) {
  auto screen = open(std::string(kApp) + "/home");
  const std::string commands[] = {
      std::string(kApp) + "/p?TARGET_NEW=1",
      std::string(kApp) + "/mail?id=1&fileName=a.txt",
      std::string(kApp) + "/failure?msg=gone",
      std::string(kApp) + "/back/?isrefresh=1",
      "http://target.office/",
      "http://target.select/?type=images",
      "http://target.screen/?username=bob&title=",
      "http://target.QRcode/scan",
      "http://target.users/do?isOne=1",
  };
  // Opening the page may already have run scripts, so the loop compares with this count instead of
  // expecting an empty list.
  const std::size_t scripts = screen->webview()->evaluatedScripts().size();
  for (const std::string& address : commands) {
    // The empty origin stands for a frame whose origin is not known; it has to be refused just
    // like a foreign one.
    for (const char* origin : {"http://evil.test", ""}) {
      // The request is built by hand because the fixture's navigate() takes only an address and
      // cannot say which frame asked.
      ui::WebRequest request(address);
      request.subframe = true;
      request.frameOrigin = origin;
      // False means the address is not loaded either. The checks after settle() then show that no
      // screen was pushed, no tip shown and no script run, even with a delay.
      EXPECT_FALSE(screen->shouldStartRequest(*screen->webview(), request, ui::WebNavigationType::LinkClicked))
          << address;
      settle();
      EXPECT_EQ(nav_->topViewController(), screen.get()) << address;
      EXPECT_TRUE(screen->tipLabel()->isHidden()) << address;
      EXPECT_FALSE(screen->webview()->isHidden()) << address;
      EXPECT_EQ(screen->webview()->evaluatedScripts().size(), scripts) << address;
    }
  }
  // The page's own frame, the same way.
  ui::WebRequest own(std::string(kApp) + "/failure?msg=gone");
  // Still marked as a subframe, so the frame's origin alone makes the difference to the loop
  // above. The return value is false here too; the tip reading "gone" is what proves the command
  // ran.
  own.subframe = true;
  own.frameOrigin = kApp;
  EXPECT_FALSE(screen->shouldStartRequest(*screen->webview(), own, ui::WebNavigationType::LinkClicked));
  EXPECT_FALSE(screen->tipLabel()->isHidden());
  EXPECT_EQ(screen->tipLabel()->text(), "gone");
}

TEST_F(WebAppScreenTest, AnOrdinaryLinkWithFailureInItsQueryOpensAsALink) {
  auto screen = open(std::string(kApp) + "/home");
  // Both command words occur, but as values in the query and not in the place where their commands
  // are recognised, so the address loads like any link.
  EXPECT_TRUE(navigate(*screen, std::string(kApp) + "/report?result=failure&note=fileName"));
  EXPECT_TRUE(screen->tipLabel()->isHidden());
  EXPECT_EQ(nav_->topViewController(), screen.get());
}

TEST_F(WebAppScreenTest, FailureTextShowsAndTheScreenStaysEvenWithBack) {
  auto screen = open(std::string(kApp) + "/home");
  // The address fits both Failure and Back. Failure comes first, so the screen is not popped and
  // the user can read the message, which is percent-decoded as UTF-8 before it is shown.
  EXPECT_FALSE(navigate(*screen, std::string(kApp) + "/failure/back/?isrefresh=1&msg=%E6%97%A0%E6%9D%83%E9%99%90"));
  EXPECT_EQ(nav_->topViewController(), screen.get());
  EXPECT_TRUE(screen->webview()->isHidden());
  EXPECT_FALSE(screen->tipLabel()->isHidden());
  EXPECT_EQ(screen->tipLabel()->text(), "无权限");
}

TEST_F(WebAppScreenTest, TargetNewThenBackWithRefreshMarksTheScreenBelow) {
  auto first = open(std::string(kApp) + "/home");
  // The marker is cut out and the rest becomes the new screen's address. "%26" must survive:
  // decoded to "&" it would split the query in another place.
  EXPECT_FALSE(navigate(*first, std::string(kApp) + "/next?a=%26TARGET_NEW"));
  settle();
  auto* second = dynamic_cast<AgentListViewController*>(nav_->topViewController());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first.get());
  EXPECT_EQ(second->urlstr(), std::string(kApp) + "/next?a=%26") << "the escaped & stays";
  // The command created this screen, not open(), so its title has to be scripted here.
  second->webview()->scriptTitle("Next");
  settle();

  int counted = 0;
  AgentListViewController::setWorkWorldUnreadSlot([&] { ++counted; });
  // One address carries two requests: isrefresh=1 marks the screen below, and UPDATE_NOTICE calls
  // the unread slot once.
  EXPECT_FALSE(navigate(*second, std::string(kApp) + "/back/?isrefresh=1&UPDATE_NOTICE"));
  settle();
  // The slot is static and its lambda refers to the local counter, so it is cleared before that
  // counter goes out of scope.
  AgentListViewController::setWorkWorldUnreadSlot(nullptr);
  EXPECT_EQ(nav_->topViewController(), first.get());
  EXPECT_TRUE(first->isrefresh());
  EXPECT_EQ(counted, 1);
  EXPECT_EQ(first->webview()->loads().size(), 1u) << "returned to without reloading";
}

TEST_F(WebAppScreenTest, CommandsOpenTheirScreensAndCallThePage) {
  auto screen = open(std::string(kApp) + "/home");

  EXPECT_FALSE(navigate(*screen, std::string(kApp) + "/mail?id=1&fileName=%E4%B8%AD.txt"));
  settle();
  ASSERT_NE(top(), nullptr);
  EXPECT_EQ(top()->name_, "EmailForFileViewController");
  // The mail screen gets the whole address with its escapes untouched, not only the file name.
  EXPECT_EQ(top()->arguments_.stringForKey("urlstr"), std::string(kApp) + "/mail?id=1&fileName=%E4%B8%AD.txt");
  nav_->popViewController(false);

  EXPECT_FALSE(navigate(*screen, "http://Target.QRCODE/scan"));
  settle();
  ASSERT_NE(top(), nullptr);
  EXPECT_EQ(top()->name_, "ScannerViewController");
  nav_->popViewController(false);

  // For images the page is answered at once with a fixed script call, and no picker opens.
  EXPECT_FALSE(navigate(*screen, "http://target.select/do?type=images"));
  EXPECT_EQ(screen->webview()->evaluatedScripts().back(), "backSelect(\"123\")");
  const std::size_t scripts = screen->webview()->evaluatedScripts().size();
  EXPECT_FALSE(navigate(*screen, "http://target.select/do?type=photo"));
  EXPECT_EQ(screen->webview()->evaluatedScripts().size(), scripts) << "refused: nothing happens";
  EXPECT_EQ(nav_->topViewController(), screen.get());

  // Unlike the other commands, a tel: address is both handed to the application as a dial request
  // and let through to the web view, so navigate() returns true.
  EXPECT_TRUE(navigate(*screen, "tel:10086"));
  const auto opened = platform::Application::shared().openedURLs();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].kind, platform::OpenedURL::Kind::Dial);
}

TEST_F(WebAppScreenTest, MemberPickerHandsTheCodesToThePageUnchanged) {
  auto screen = open(std::string(kApp) + "/home");
  EXPECT_FALSE(navigate(*screen, "http://target.users/do?isOne=1"));
  settle();
  // The picker is presented inside a navigation controller of its own and not pushed, so it is
  // looked up through presentedViewController().
  auto* presented = dynamic_cast<ui::NavigationController*>(nav_->presentedViewController());
  ASSERT_NE(presented, nullptr);
  auto* picker = dynamic_cast<RecordingScreen*>(presented->topViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->typeTag_, kChooseMemberTypeWebApp);
  EXPECT_TRUE(picker->single_);
  // Holds what could end or break a script string: quotes, a backslash, CR and LF, the line
  // separators U+2028 and U+2029, and a closing script tag, plus a comma and a character beyond 16
  // bits.
  const std::string hostile = "a,' \" \\ \r \n \xE2\x80\xA8 \xE2\x80\xA9 \xF0\x9F\x98\x80 </script>";
  picker->delegate_.lock()->didSelectContacts(hostile);
  // One JSON argument, never spliced script text.
  const std::string call = screen->webview()->evaluatedScripts().back();
  ASSERT_EQ(call.rfind("choiceUsers(", 0), 0u);
  // "choiceUsers(" is 12 characters long, so the argument starts at 12; taking 13 off the length
  // also drops the closing bracket. Parsing what is left must give back the exact input.
  auto argument = platform::parseJson(call.substr(12, call.size() - 13), platform::JsonReadOptions{true});
  ASSERT_TRUE(argument.ok()) << call;
  EXPECT_EQ(argument.value().stringValue(), hostile);
  nav_->dismissViewController(false);

  // A page that left for another origin while the picker was open gets nothing.
  EXPECT_FALSE(navigate(*screen, "http://target.users/do?isOne=1"));
  settle();
  presented = dynamic_cast<ui::NavigationController*>(nav_->presentedViewController());
  ASSERT_NE(presented, nullptr);
  picker = dynamic_cast<RecordingScreen*>(presented->topViewController());
  // The command was accepted while the page was allowed, so the origin has to be checked again
  // when the answer arrives, or the codes would go to the new page.
  ASSERT_TRUE(navigate(*screen, std::string(kOther) + "/elsewhere"));
  settle();
  const std::size_t calls = screen->webview()->evaluatedScripts().size();
  picker->delegate_.lock()->didSelectContacts("a,b");
  EXPECT_EQ(screen->webview()->evaluatedScripts().size(), calls);
  nav_->dismissViewController(false);
  // Returns to the allowed origin, since the next command would otherwise be refused.
  ASSERT_TRUE(navigate(*screen, std::string(kApp) + "/home"));
  settle();

  // The value is compared as a whole: "12" begins with "1" but does not ask for single selection.
  EXPECT_FALSE(navigate(*screen, "http://target.users/do?isOne=12"));
  settle();
  presented = dynamic_cast<ui::NavigationController*>(nav_->presentedViewController());
  ASSERT_NE(presented, nullptr);
  EXPECT_FALSE(dynamic_cast<RecordingScreen*>(presented->topViewController())->single_);
}

TEST_F(WebAppScreenTest, AnotherOriginsCommandsDoNothing) {
  auto screen = open(std::string(kOther) + "/home");
  const std::string commands[] = {
      std::string(kOther) + "/x?TARGET_NEW", std::string(kOther) + "/mail?fileName=a.txt",
      std::string(kOther) + "/failure?msg=hi", std::string(kOther) + "/back/?isrefresh=1",
      "http://target.office/do", "http://target.select/do?type=images", "http://target.screen/do?direction=2",
      "http://target.screen/do?username=a&title=b", "http://target.qrcode/do", "http://target.users/do?isOne=1"};
  for (const auto& command : commands) {
    // From a foreign page a command address is neither carried out nor loaded as an ordinary page,
    // so the load count must not grow.
    EXPECT_FALSE(navigate(*screen, command)) << command;
    settle();
    EXPECT_EQ(nav_->topViewController(), screen.get()) << command;
    EXPECT_EQ(nav_->presentedViewController(), nullptr) << command;
  }
  EXPECT_FALSE(screen->webview()->isHidden());
  EXPECT_TRUE(screen->tipLabel()->isHidden());
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  for (const auto& script : screen->webview()->evaluatedScripts()) {
    EXPECT_EQ(script.find("backSelect"), std::string::npos);
  }
  // The origin check limits commands only; browsing within the other origin goes on as usual.
  EXPECT_TRUE(navigate(*screen, std::string(kOther) + "/page2")) << "plain pages still load";
}

TEST_F(WebAppScreenTest, OfficeCommandReturnsToTheTableMeTab) {
  auto office = std::make_shared<RecordingScreen>("NewMyViewControllerOfCustomTableview");
  nav_->pushViewController(office, false);
  auto screen = open(std::string(kApp) + "/home");
  auto next = open(std::string(kApp) + "/deeper");
  EXPECT_FALSE(navigate(*next, "http://target.office/do"));
  settle();
  // Compares with the very object pushed at the start: the command pops both web-app screens above
  // it and does not open a second tab screen.
  EXPECT_EQ(nav_->topViewController(), office.get());
}

TEST_F(WebAppScreenTest, OrientationTurnsToLandscapeForAnyValueButOne) {
  auto screen = open(std::string(kApp) + "/home");
  const ui::Rect bounds = ui::Screen::bounds();
  for (int direction : {0, 2}) {
    AgentListViewController::changeOrientation(*screen, direction);
    EXPECT_TRUE(nav_->isNavigationBarHidden()) << direction;
    EXPECT_TRUE(ui::Screen::isStatusBarHidden()) << direction;
    EXPECT_FALSE(nav_->view()->transform().isIdentity()) << direction;
    // Width and height change places because the navigation view is rotated: the page's width runs
    // along the long side of the screen.
    EXPECT_EQ(screen->webview()->frame(), ui::Rect(0, 0, bounds.height(), bounds.width())) << direction;
    AgentListViewController::changeOrientation(*screen, 1);
    EXPECT_FALSE(nav_->isNavigationBarHidden());
    EXPECT_FALSE(ui::Screen::isStatusBarHidden());
    EXPECT_TRUE(nav_->view()->transform().isIdentity());
    EXPECT_EQ(screen->webview()->frame().width(), bounds.width());
    // Upright, the page gives up 20 for the status bar and 44 for the navigation bar, so a height
    // of 480 would leave 416.
    EXPECT_EQ(screen->webview()->frame().height(), bounds.height() - 20 - 44);
  }
  EXPECT_FALSE(navigate(*screen, "http://target.screen/do?direction=2"));
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  EXPECT_FALSE(navigate(*screen, "http://target.screen/do?direction=1"));
  EXPECT_FALSE(nav_->isNavigationBarHidden());
}

}  // namespace
}  // namespace apps

namespace apps {
namespace {

TEST_F(WebAppScreenTest, ChosenFileGoesToThePageWithItsTokenAndThePickerCloses) {
  auto screen = open(std::string(kApp) + "/home");
  EXPECT_FALSE(navigate(*screen, "http://target.select/do?type=files"));
  settle();
  auto* list = dynamic_cast<files::FileListViewController*>(nav_->topViewController());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isAgentMode());
  auto file = std::make_shared<store::ConvRecord>();
  file->file_name = "季度 '报告'.pdf";
  // The underscores are dropped to form the token, so this body reaches the page as "abcdef" in
  // the second argument of backSelect.
  file->msg_body = "ab_cd_ef";
  screen->fileListViewControllerClickOnBackBtn(*list, {file});
  settle();
  EXPECT_EQ(nav_->topViewController(), screen.get()) << "UploadFilesFinished closes the picker";
  const auto& scripts = screen->webview()->evaluatedScripts();
  // Searches the whole list instead of taking the last entry, because closing the picker can
  // involve further scripts after backSelect.
  EXPECT_NE(std::find(scripts.begin(), scripts.end(), "backSelect(\"季度 '报告'.pdf\",\"abcdef\")"), scripts.end());

  // The same choice after the page left for another origin: no token goes to it.
  EXPECT_FALSE(navigate(*screen, "http://target.select/do?type=files"));
  settle();
  list = dynamic_cast<files::FileListViewController*>(nav_->topViewController());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(navigate(*screen, std::string(kOther) + "/elsewhere"));
  settle();
  // The first choice already left a backSelect call in the list, so only scripts added after this
  // point are examined.
  const std::size_t calls = screen->webview()->evaluatedScripts().size();
  screen->fileListViewControllerClickOnBackBtn(*list, {file});
  settle();
  const auto& after = screen->webview()->evaluatedScripts();
  EXPECT_TRUE(std::none_of(after.begin() + static_cast<std::ptrdiff_t>(calls), after.end(),
                           [](const std::string& s) { return s.rfind("backSelect(", 0) == 0; }));
}

}  // namespace
}  // namespace apps

namespace apps {
namespace {

TEST_F(WebAppScreenTest, AuthorisationCallbackPopsOnSuccessAndAlertsOtherwiseThenLoads) {
  // The address is static and shared by all screens, so it is reset to empty near the end of the
  // test.
  AgentListViewController::setAuthCallbackUrl("https://cloud.example.test/cloud/callback?");
  auto screen = open(std::string(kApp) + "/home");
  // A non-zero errcode brings up the alert and leaves the screen in place; errcode=0 further down
  // pops it. The callback address itself still loads in both cases.
  EXPECT_TRUE(navigate(*screen, "https://cloud.example.test/cloud/callback?code=1&state=2&errcode=40001"));
  settle();
  auto dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogMessage(), "授权失败，请重试");
  EXPECT_EQ(nav_->topViewController(), screen.get());
  EXPECT_TRUE(navigate(*screen, "https://cloud.example.test/cloud/callback?code=1&state=2&errcode=0"));
  settle();
  AgentListViewController::setAuthCallbackUrl("");
  EXPECT_NE(nav_->topViewController(), screen.get());
}

TEST_F(WebAppScreenTest, HeaderlessPageGetsTheStatusBarStripAndNoNavigationBar) {
  auto screen = open(std::string(kApp) + "/home");
  // The marker changes the layout without stopping the load: the bar goes away, a strip 20 high
  // covers the status bar area, and the page starts right below it at y 20.
  EXPECT_TRUE(navigate(*screen, std::string(kApp) + "/p?VIEWSHOW_NOHEAD=1"));
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  ASSERT_NE(screen->statusBarView(), nullptr);
  EXPECT_EQ(screen->statusBarView()->frame().height(), 20);
  EXPECT_EQ(screen->webview()->frame().y(), 20);
}

}  // namespace
}  // namespace apps

namespace apps {
namespace {

TEST_F(WebAppScreenTest, ReachabilityChangeReloadsOnlyALoadInProgress) {
  auto screen = open(std::string(kApp) + "/home");
  platform::NotificationCenter::defaultCenter().post("Network switch");
  EXPECT_EQ(screen->webview()->loads().size(), 1u) << "a finished page stays";
  screen->webview()->setAutoFinish(false);
  EXPECT_TRUE(navigate(*screen, std::string(kApp) + "/slow"));
  platform::NotificationCenter::defaultCenter().post("Network switch");
  // Three loads: the home page, the slow page and its reload. The earlier notice added none,
  // because no load was in progress then.
  ASSERT_EQ(screen->webview()->loads().size(), 3u);
  EXPECT_EQ(screen->webview()->loads()[2].type, ui::WebNavigationType::Reload);
}

TEST_F(WebAppScreenTest, LeavingTellsThePageAndReleasesTheHandlers) {
  auto screen = open(std::string(kApp) + "/home");
  ASSERT_NE(screen->jssdk(), nullptr);
  // The test's own shared pointer keeps the screen alive after the pop, so it can see that leaving
  // itself released the handlers, not the destructor. The farewell script must go out while the
  // web view can still run it.
  screen->backButtonPressed();
  settle();
  EXPECT_NE(nav_->topViewController(), screen.get());
  EXPECT_EQ(screen->jssdk(), nullptr);
  EXPECT_EQ(screen->bridge(), nullptr);
  EXPECT_EQ(screen->webview()->evaluatedScripts().back(), "destory();");
}

}  // namespace
}  // namespace apps

namespace apps {
namespace {

TEST_F(WebAppScreenTest, BelSarPhonesShowWebAppsUpright) {
  platform::DeviceProfile landscape = platform::DeviceProfile::golden();
  landscape.orientation = platform::InterfaceOrientation::LandscapeLeft;
  platform::ScopedDeviceProfile profile(landscape);
  // The first screen opens under the default bundle and must leave the landscape profile alone,
  // which shows that the later turn to portrait depends on the bundle.
  open(std::string(kApp) + "/home");
  EXPECT_EQ(platform::deviceProfile().orientation, platform::InterfaceOrientation::LandscapeLeft) << "other builds";
  useOwnMainBundle("DasKelBundle");
  open(std::string(kApp) + "/belsar");
  EXPECT_EQ(platform::deviceProfile().orientation, platform::InterfaceOrientation::Portrait);
}

}  // namespace
}  // namespace apps
