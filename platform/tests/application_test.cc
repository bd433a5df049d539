/*
 * Tests the shared application object by what can be seen from outside: delegate calls, posted
 * notifications, recorded requests and files in a temporary home. The fixture feeds a recording
 * delegate and a notification observer into one log, so a test can compare the order of both kinds
 * of event. The application object outlives each test, so the fixture resets it before and after.
 * Time is manual, and background allowances of minutes pass through VirtualTime::advance(). Later
 * tests cover device profiles, random sources and the class registry, which are process-wide as
 * well and have to be put back.
 */
#include "platform/application.h"
#include "platform/user_defaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/thread.h"

namespace platform {
namespace {

// Writes every delegate call, with the state seen during it, into a shared
// log that the notification observer also writes to.
class RecordingDelegate : public ApplicationDelegate {
 public:
  explicit RecordingDelegate(std::vector<std::string>& log) : log_(log) {}
  bool didFinishLaunching(Application& a, const Dictionary& o) override {
    launchOptions = o;
    // note() returns nothing; the comma runs it first and then yields true as the result.
    return note("didFinishLaunching", a), true;
  }
  void didBecomeActive(Application& a) override { note("didBecomeActive", a); }
  void willResignActive(Application& a) override { note("willResignActive", a); }
  void didEnterBackground(Application& a) override { note("didEnterBackground", a); }
  void willEnterForeground(Application& a) override { note("willEnterForeground", a); }
  void willTerminate(Application& a) override { note("willTerminate", a); }
  void didReceiveMemoryWarning(Application& a) override { note("didReceiveMemoryWarning", a); }
  // Stays out of the log, unlike the life-cycle calls: tests read the two stored strings and
  // choose the answer through acceptURLs.
  bool openURL(Application& a, const std::string& url, const std::string& source) override {
    openedURL = url;
    openedFrom = source;
    return acceptURLs;
  }

  Dictionary launchOptions;
  std::string openedURL, openedFrom;
  bool acceptURLs = true;

 private:
  // The number is the state at the moment of the call: 0 active, 1 inactive, 2 background.
  // "willResignActive(0)" therefore shows that the delegate heard of the change before it took
  // effect.
  void note(const std::string& what, Application& a) {
    log_.push_back(what + "(" + std::to_string(static_cast<int>(a.state())) + ")");
  }
  // A reference, so the log must outlive the delegate. The fixture declares log_ before delegate_,
  // and members are destroyed in reverse order.
  std::vector<std::string>& log_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  // The reset comes before the delegate and observer are attached, so anything it might report
  // stays out of the new log.
  void SetUp() override {
    app_.resetForTesting();
    delegate_ = std::make_shared<RecordingDelegate>(log_);
    app_.setDelegate(delegate_);
    // Registered under `this`, which is how TearDown() finds it again. The lambda also writes
    // through `this`, so it must be removed before the fixture is destroyed.
    NotificationCenter::defaultCenter().addObserver(this, "", Value(), [this](const Notification& n) {
      log_.push_back("post:" + n.name);
    });
  }
  // Takes the observer away first, so that the reset cannot write to the log. Dropping the random
  // source here keeps a seeded one from outlasting the test that set it.
  void TearDown() override {
    NotificationCenter::defaultCenter().removeObserver(this);
    app_.resetForTesting();
    setRandomSource(nullptr);
  }
  // Clears the log last, so that it holds just what the test does after entering the background.
  void launchIntoBackground() {
    app_.launch();
    app_.resignActive();
    log_.clear();
  }

  // Declared first and so destroyed last: the home, the profile and the delegate come and go under
  // manual time.
  ScopedManualClock clock_;
  ScopedTestHome home_;
  ScopedDeviceProfile profile_{DeviceProfile::golden()};
  Application& app_ = Application::shared();
  std::vector<std::string> log_;
  std::shared_ptr<RecordingDelegate> delegate_;
};

TEST_F(ApplicationTest, LifeCycleCallsTheDelegateThenPosts) {
  EXPECT_EQ(app_.state(), ApplicationState::Inactive);
  app_.resignActive();  // before launch: ignored
  EXPECT_TRUE(log_.empty());

  EXPECT_TRUE(app_.launch(Dictionary{{UIApplicationLaunchOptionsURLKey, "uvarlo://open"}}));
  EXPECT_EQ(delegate_->launchOptions.stringForKey(UIApplicationLaunchOptionsURLKey), "uvarlo://open");
  app_.resignActive();
  EXPECT_EQ(app_.state(), ApplicationState::Background);
  app_.returnToForeground();
  app_.resignActive(/*toBackground=*/false);  // an interruption: inactive only
  EXPECT_EQ(app_.state(), ApplicationState::Inactive);
  app_.returnToForeground();
  app_.terminate();
  app_.launch();
  app_.returnToForeground();  // both ignored after terminate

  // Each row is a delegate call and then its notification. The interruption adds willResignActive
  // without didEnterBackground, and the return from it adds didBecomeActive without
  // willEnterForeground. The calls before launch and after terminate() add no row.
  const std::vector<std::string> expected = {
      "didFinishLaunching(1)", std::string("post:") + UIApplicationDidFinishLaunchingNotification,
      "didBecomeActive(0)", std::string("post:") + UIApplicationDidBecomeActiveNotification,
      "willResignActive(0)", std::string("post:") + UIApplicationWillResignActiveNotification,
      "didEnterBackground(2)", std::string("post:") + UIApplicationDidEnterBackgroundNotification,
      "willEnterForeground(2)", std::string("post:") + UIApplicationWillEnterForegroundNotification,
      "didBecomeActive(0)", std::string("post:") + UIApplicationDidBecomeActiveNotification,
      "willResignActive(0)", std::string("post:") + UIApplicationWillResignActiveNotification,
      "didBecomeActive(0)", std::string("post:") + UIApplicationDidBecomeActiveNotification,
      "willTerminate(0)", std::string("post:") + UIApplicationWillTerminateNotification,
  };
  EXPECT_EQ(log_, expected);
  EXPECT_TRUE(app_.isTerminated());
}

TEST_F(ApplicationTest, GoingToBackgroundWritesPendingDefaults) {
  app_.launch();
  auto defaults = UserDefaults::standard();
  defaults->set("lastTab", Value(2));
  app_.resignActive();  // no time passes: only the background flush can save it
  // Reading the file again replaces the value held in memory, so the 2 checked below must have
  // been written by resignActive().
  defaults->reloadFromDisk();
  EXPECT_EQ(defaults->integerForKey("lastTab"), 2);
}

TEST_F(ApplicationTest, StateIsReadableFromAnyThread) {
  launchIntoBackground();
  // No state has the number -1, so the check also fails if the thread never stored anything.
  // join() makes the stored value visible here.
  std::atomic<int> seen{-1};
  Thread reader("reader", [&] { seen = static_cast<int>(app_.state()); });
  reader.join();
  EXPECT_EQ(seen.load(), 2);
}

// Tries the allowance from both sides. 500 s in the foreground use none of it and the remaining
// time reads as infinite. In the background 179.5 s leave 180 - 179.5 = 0.5, and the next half
// second runs the handler once.
TEST_F(ApplicationTest, BackgroundTaskExpiresOnMainAfter180sInBackground) {
  app_.launch();
  bool onMain = false;
  int expired = 0;
  const BackgroundTaskId id = app_.beginBackgroundTask([&] {
    ++expired;
    onMain = isMainThread();
  });
  EXPECT_NE(id, kInvalidBackgroundTask);
  VirtualTime::advance(500);  // foreground time does not count
  EXPECT_EQ(expired, 0);
  EXPECT_TRUE(std::isinf(app_.backgroundTimeRemaining()));

  app_.resignActive();
  VirtualTime::advance(179.5);
  EXPECT_EQ(expired, 0);
  EXPECT_DOUBLE_EQ(app_.backgroundTimeRemaining(), 0.5);
  VirtualTime::advance(0.5);
  EXPECT_EQ(expired, 1);
  EXPECT_TRUE(onMain);
  app_.endBackgroundTask(id);
  EXPECT_EQ(app_.backgroundTaskCount(), 0u);
}

TEST_F(ApplicationTest, EndedTaskNeverExpiresAndForegroundRestartsTheAllowance) {
  DeviceProfile p = DeviceProfile::golden();
  p.backgroundTimeSeconds = 30;
  // Covers the fixture's profile until this test returns. It is set before the app enters the
  // background, so the 30 s already apply to the first stay.
  ScopedDeviceProfile shortAllowance(p);
  launchIntoBackground();
  int ended = 0, kept = 0;
  const BackgroundTaskId first = app_.beginBackgroundTask([&] { ++ended; });
  app_.beginBackgroundTask([&] { ++kept; });
  // 20 of the first 30 s pass before the visit to the foreground. Had that count carried on, the
  // kept task would have expired 10 s into the second stay; after 29 s it still has not.
  VirtualTime::advance(20);
  app_.endBackgroundTask(first);
  app_.returnToForeground();
  app_.resignActive();
  VirtualTime::advance(29);
  EXPECT_EQ(kept, 0);  // a fresh 30 s started at the second entry
  VirtualTime::advance(1);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(ended, 0);

  // Begun after the allowance is spent: expires at once.
  int late = 0;
  app_.beginBackgroundTask([&] { ++late; });
  // settle() moves no time forward by itself, so the handler runs because it is due now and not at
  // some later deadline.
  VirtualTime::settle();
  EXPECT_EQ(late, 1);
}

TEST_F(ApplicationTest, KeepAliveFiresEveryTimeoutWhileInBackground) {
  int calls = 0;
  // 599 is refused and 600 accepted, which makes 600 s the shortest period allowed.
  EXPECT_FALSE(app_.setKeepAliveTimeout(599, [&] { ++calls; }));
  ASSERT_TRUE(app_.setKeepAliveTimeout(600, [&] { ++calls; }));
  app_.launch();
  VirtualTime::advance(1200);
  EXPECT_EQ(calls, 0);
  app_.resignActive();
  // The period counts from entering the background: 1800 / 600 = 3 calls, at 600, 1200 and 1800 s.
  // The third falls on the very end of the step, which advance() includes.
  VirtualTime::advance(1800);
  EXPECT_EQ(calls, 3);
  app_.returnToForeground();
  VirtualTime::advance(1800);
  EXPECT_EQ(calls, 3);
  app_.resignActive();
  // Cleared after the app is in the background again, so this covers a period already under way
  // and not just one that never began.
  app_.clearKeepAliveTimeout();
  VirtualTime::advance(1800);
  EXPECT_EQ(calls, 3);
}

TEST_F(ApplicationTest, RecordedFlagsAndInteractionCounter) {
  app_.setApplicationIconBadgeNumber(7);
  EXPECT_EQ(app_.applicationIconBadgeNumber(), 7);
  // Two begins and one end leave the indicator on: it follows a count, not the latest call.
  app_.beginNetworkActivity();
  app_.beginNetworkActivity();
  app_.endNetworkActivity();
  EXPECT_TRUE(app_.isNetworkActivityIndicatorVisible());
  app_.endNetworkActivity();
  app_.endNetworkActivity();  // never below zero
  EXPECT_EQ(app_.networkActivityCount(), 0);
  EXPECT_FALSE(app_.isNetworkActivityIndicatorVisible());
  app_.setIdleTimerDisabled(true);
  EXPECT_TRUE(app_.isIdleTimerDisabled());

  app_.beginIgnoringInteractionEvents();
  app_.beginIgnoringInteractionEvents();
  app_.endIgnoringInteractionEvents();
  EXPECT_TRUE(app_.isIgnoringInteractionEvents());
  app_.endIgnoringInteractionEvents();
  app_.endIgnoringInteractionEvents();  // unmatched: ignored
  EXPECT_FALSE(app_.isIgnoringInteractionEvents());
  // Shows that the unmatched end left no debt. A count that had slipped to -1 would only climb
  // back to 0 here, and events would not be ignored.
  app_.beginIgnoringInteractionEvents();
  EXPECT_TRUE(app_.isIgnoringInteractionEvents());
}

TEST_F(ApplicationTest, OpensUrlsBySchemeAndRefusesTheRest) {
  struct Case {
    const char* url;
    bool can;
    bool opened;
  };
  // "HTTP" passes, so the scheme is compared without regard to case. The itms-services and
  // baidumap addresses are well formed but their schemes are not accepted by default; the last two
  // rows have no scheme to look up.
  const Case cases[] = {
      {"https://example.com/a?b=c", true, true}, {"HTTP://example.com", true, true},
      {"mailto:a@example.com", true, true},      {"tel:10086", true, true},
      {"sms://12345", true, true},               {"itms-services://?action=x", false, false},
      {"baidumap://map", false, false},          {"no scheme", false, false},
      {":empty", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(app_.canOpenURL(c.url), c.can);
    EXPECT_EQ(app_.openURL(c.url), c.opened);
  }
  const auto opened = app_.openedURLs();
  // Five of the nine rows open and the refused ones leave no record, so index 3 is the tel row and
  // index 4 the sms row. The target keeps neither the scheme nor the slashes after it.
  ASSERT_EQ(opened.size(), 5u);
  EXPECT_EQ(opened[0].kind, OpenedURL::Kind::External);
  EXPECT_EQ(opened[3].kind, OpenedURL::Kind::Dial);
  EXPECT_EQ(opened[3].target, "10086");
  EXPECT_EQ(opened[4].kind, OpenedURL::Kind::Message);
  EXPECT_EQ(opened[4].target, "12345");

  // The new list replaces the default one, as http is refused afterwards. Its own entries also
  // match without regard to case.
  app_.setOpenableSchemes({"BaiduMap"});
  EXPECT_TRUE(app_.canOpenURL("baidumap://map"));
  EXPECT_FALSE(app_.canOpenURL("http://example.com"));
}

TEST_F(ApplicationTest, IncomingUrlsGoToTheDelegate) {
  EXPECT_TRUE(app_.deliverOpenURL("uvarlo://chat?id=1", "com.other.app"));
  EXPECT_EQ(delegate_->openedURL, "uvarlo://chat?id=1");
  EXPECT_EQ(delegate_->openedFrom, "com.other.app");
  delegate_->acceptURLs = false;
  EXPECT_FALSE(app_.deliverOpenURL("wx123://share", "com.share.kit"));
  // With no delegate left there is nobody to accept the URL, so the answer is false and not an
  // error.
  app_.setDelegate(std::weak_ptr<ApplicationDelegate>());
  EXPECT_FALSE(app_.deliverOpenURL("uvarlo://x", ""));
}

TEST_F(ApplicationTest, DocumentsAreCopiedIntoTheInbox) {
  const std::string source = home_.base() + "/My Report.txt";
  ASSERT_TRUE(atomicWrite(source, std::string_view("report")).isOk());
  // The URL spells the space as %20 while the file name has a real one. Delivery must decode it to
  // find the file and encode it again for the URL passed to the delegate.
  const std::string url = "file://" + home_.base() + "/My%20Report.txt";

  auto first = app_.deliverDocument(url, "com.mail");
  ASSERT_TRUE(first.ok()) << first.status().toString();
  EXPECT_EQ(*first, AppHome::documents() + "/Inbox/My Report.txt");
  EXPECT_EQ(delegate_->openedURL, "file://" + AppHome::documents() + "/Inbox/My%20Report.txt");
  // A second delivery of the same name must not overwrite the first copy, so a number goes in
  // before the extension.
  auto second = app_.deliverDocument(url, "com.mail");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, AppHome::documents() + "/Inbox/My Report-1.txt");
  EXPECT_EQ(*readWholeText(*second), "report");

  EXPECT_EQ(app_.deliverDocument("http://example.com/a.txt", "").status().code(),
            Status::Code::InvalidArgument);
  EXPECT_EQ(app_.deliverDocument("file:///no/such/file.txt", "").status().code(), Status::Code::NotFound);
  // A cut-off escape and an escaped null byte are faults of the URL itself, hence InvalidArgument;
  // the well-formed path above that leads nowhere is NotFound.
  EXPECT_EQ(app_.deliverDocument("file:///bad%2", "").status().code(), Status::Code::InvalidArgument);
  EXPECT_EQ(app_.deliverDocument("file:///a%00b", "").status().code(), Status::Code::InvalidArgument);
}

TEST_F(ApplicationTest, VendorIdentifierIsMadeOncePerInstall) {
  auto id = app_.identifierForVendor();
  ASSERT_TRUE(id.ok()) << id.status().toString();
  // 32 hex digits and four hyphens, grouped 8-4-4-4-12. The third group starts at index 8 + 1 + 4
  // + 1 = 14 with the version digit, the fourth at 14 + 4 + 1 = 19 with the variant, which is one
  // of 8, 9, A or B.
  ASSERT_EQ(id->size(), 36u);
  EXPECT_EQ((*id)[14], '4');  // version 4
  EXPECT_NE(std::string("89AB").find((*id)[19]), std::string::npos);
  EXPECT_EQ(*id, *app_.identifierForVendor());
  const std::string file = AppHome::library() + "/identifierForVendor";
  EXPECT_EQ(*readWholeText(file), *id);

  // A damaged file is kept aside and a new identifier made.
  ASSERT_TRUE(atomicWrite(file, std::string_view("garbage")).isOk());
  // An identifier was already handed out in this process, yet the damage is noticed: the call goes
  // back to the file instead of answering from memory.
  auto fresh = app_.identifierForVendor();
  ASSERT_TRUE(fresh.ok());
  EXPECT_NE(*fresh, *id);
  EXPECT_EQ(*readWholeText(file + ".corrupt"), "garbage");
}

TEST_F(ApplicationTest, DeviceFactsComeFromTheProfile) {
  DeviceProfile p = DeviceProfile::iPhone6Plus();
  p.systemVersion = "8.4";
  ScopedDeviceProfile plus(p);
  const DeviceProfile d = deviceProfile();
  EXPECT_EQ(d.machineName, "iPhone7,1");
  EXPECT_EQ(d.longerSide(), 736);
  // Pixels are points times scale: 414 * 3 = 1242 across on this model, and 568 * 2 = 1136 down on
  // the iPhone5 profile below.
  EXPECT_EQ(d.pixelWidth(), 1242);
  EXPECT_EQ(d.systemVersion, "8.4");
  EXPECT_EQ(DeviceProfile::golden().machineName, "iPhone7,2");
  EXPECT_EQ(DeviceProfile::golden().systemVersion, "9.0");
  EXPECT_EQ(DeviceProfile::iPhone5().pixelHeight(), 1136);
}

TEST_F(ApplicationTest, SeededRandomSourcesRepeatAndTheSystemOneDoesNot) {
  setRandomSource(makeSeededRandomSource(42));
  std::vector<std::uint32_t> a;
  for (int i = 0; i < 8; ++i) a.push_back(randomUniform(10));
  const Data bytesA = *randomBytes(16);
  // A new source with the same seed starts the sequence again. Numbers and bytes are drawn in the
  // same order as before, eight numbers and then 16 bytes, since each draw moves the source on.
  setRandomSource(makeSeededRandomSource(42));
  std::vector<std::uint32_t> b;
  for (int i = 0; i < 8; ++i) b.push_back(randomUniform(10));
  EXPECT_EQ(a, b);
  EXPECT_EQ(*randomBytes(16), bytesA);
  for (auto v : a) EXPECT_LT(v, 10u);

  setRandomSource(nullptr);
  // No number lies below 0, so a bound of 0 answers 0 as well, just as a bound of 1 does.
  EXPECT_EQ(randomUniform(0), 0u);
  EXPECT_EQ(randomUniform(1), 0u);
  EXPECT_LT(randomUniform(3), 3u);
  // Two honest draws of 32 bytes agree with a chance of 1 in 2^256, so this comparison does not
  // make the test flaky.
  EXPECT_NE(*randomBytes(32), *randomBytes(32));
  EXPECT_TRUE(randomBytes(0)->empty());
}

// Base type for the registry tests. name() is virtual so that a test can tell which type was made
// through a pointer to the base.
struct Page {
  virtual ~Page() = default;
  virtual std::string name() const = 0;
};
struct AppPage : Page {
  std::string name() const override { return "AppPage"; }
};

TEST_F(ApplicationTest, ClassRegistryMakesKnownNamesOnly) {
  ClassRegistry& r = ClassRegistry::shared();
  r.registerClass<Page>("AppPage", [] { return std::make_shared<AppPage>(); });
  auto page = r.make<Page>("AppPage");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->name(), "AppPage");
  EXPECT_EQ(r.make<Page>("apppage1"), nullptr);
  EXPECT_EQ(r.make<AppPage>("AppPage"), nullptr);  // registered under another base
  // The registry is shared by the whole process, so the entry is taken out again before other
  // tests use it.
  r.unregisterClass("AppPage");
  EXPECT_FALSE(r.contains("AppPage"));
}

struct StandInPage : Page {
  // Copies the name into a string, because the view need not stay valid after the factory call.
  explicit StandInPage(std::string_view n) : wanted(n) {}
  std::string name() const override { return "stand-in for " + wanted; }
  std::string wanted;
};

TEST_F(ApplicationTest, ClassRegistryStandInServesUnregisteredNamesOfItsBaseOnly) {
  ClassRegistry& r = ClassRegistry::shared();
  r.registerClass<Page>("AppPage", [] { return std::make_shared<AppPage>(); });
  r.setStandIn<Page>([](std::string_view name) { return std::make_shared<StandInPage>(name); });
  EXPECT_EQ(r.make<Page>("AppPage")->name(), "AppPage");  // a registration wins
  ASSERT_TRUE(r.make<Page>("LaterPage"));
  EXPECT_EQ(r.make<Page>("LaterPage")->name(), "stand-in for LaterPage");
  EXPECT_FALSE(r.contains("LaterPage"));                 // a stand-in is no registration
  EXPECT_EQ(r.make<AppPage>("LaterPage"), nullptr);      // another base has none
  EXPECT_EQ(r.names<Page>(), std::vector<std::string>{"AppPage"});
  EXPECT_TRUE(r.names<AppPage>().empty());
  r.setStandIn<Page>(nullptr);
  EXPECT_EQ(r.make<Page>("LaterPage"), nullptr);
  r.unregisterClass("AppPage");
}

TEST_F(ApplicationTest, ThirdPartyStartsAreOnlyRecorded) {
  app_.startPerformanceAgent("perf-key");
  app_.startMapKit("map-key");
  app_.registerShareKit("share-key");
  app_.simulateMemoryWarning();
  using Call = std::pair<std::string, std::string>;
  EXPECT_EQ(app_.recordedServiceCalls(),
            (std::vector<Call>{{"performance-agent", "perf-key"}, {"map-kit", "map-key"}, {"share-kit", "share-key"}}));
  // The three service starts reach neither the delegate nor the observer. The memory warning does,
  // with state 1 because the app was not launched.
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "didReceiveMemoryWarning(1)",
                      std::string("post:") + UIApplicationDidReceiveMemoryWarningNotification}));
}

}  // namespace
}  // namespace platform
