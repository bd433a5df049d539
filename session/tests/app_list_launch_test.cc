// The launch installs the app-list sync: after login and after the own
// user-information answer the client fetches the app list and the banner
// from the peer's HTTP side and merges them, marks deleted only what a real
// list leaves out, fetches each logo once, and merges the IM server's app
// changes (171) with their pages pre-cached.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "apps/app_conn.h"
#include "apps/app_list_screens.h"
#include "apps/app_platform_dao.h"
#include "apps/app_util.h"
#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/ui/image.h"
#include "platform/testsupport/notification_recorder.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_apps_http.h"

namespace session::testing {
namespace {

using platform::Value;

// Logs in against a peer that serves apps, banner, logos and pages over HTTP, then compares the
// stored app list, the notifications and the peer's request counts. logIn() and syncAgain() wait
// until the count of finished syncs has risen, so a test changes the peer's answer first and reads
// the results after they return. Logo and page fetches may end later than the sync and are waited
// for separately. App changes can also arrive as a 171 packet from the IM server, which takes a
// different path from a sync.
constexpr std::uint32_t kAppsTestUser = 1001;
constexpr std::uint16_t kAppListChangeCmd = 171;

class AppListLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    // The base SetUp() has to run first because it provides peer_. The routes are installed before
    // the configuration points the client at that peer with the app list switched on.
    apps_.install(peer_->http());
    useServersOfPeer(platform::Dictionary{{"NeedApplist", true}});
  }
  void TearDown() override {
    // Checked before the base class tears down, after all requests of the test: the peer's record
    // of violations must be empty.
    EXPECT_EQ(apps_.violations(), std::vector<std::string>{});
    SessionPeerTest::TearDown();
  }

  // `logo`: an address; "{http}/…" is served by the peer.
  static Value app(int id, int updatetype, const std::string& name, const std::string& logo = "") {
    // The key in the message is spelled "updatetpe", here and in the 171 body below, while the
    // stored model's field is updatetype.
    platform::Dictionary a{{"appid", id}, {"updatetpe", updatetype}, {"appname", name}, {"sort", 1}};
    if (!logo.empty()) a.set("logopath", logo);
    return Value(std::move(a));
  }
  static apps::APPPlatformDOA& store() { return apps::APPPlatformDOA::getDatabase(); }
  // "id:name" of the apps not marked deleted.
  static std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (const auto& m : store().getAPPList()) out.push_back(std::to_string(m.appid) + ":" + m.appname);
    return out;
  }

  // Logs in; the login's own sync has ended.
  void logIn() {
    // The count is taken before launching. Taken afterwards, it could already include the login's
    // sync, and the wait would then run out.
    const auto before = apps::APPConn::finishedSyncs();
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return apps::APPConn::finishedSyncs() > before; }, 30));
  }
  // The own user information asked for again; its answer syncs the list.
  void syncAgain() {
    const auto before = apps::APPConn::finishedSyncs();
    // The request itself is not the sync: the answer to it starts one, so the wait is again for
    // the count to pass the value noted before asking.
    ASSERT_TRUE(c().getUserInfo(static_cast<std::int32_t>(kAppsTestUser)));
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return apps::APPConn::finishedSyncs() > before; }, 30));
  }
  static std::size_t merges(const platform::NotificationRecorder& rec) {
    std::size_t n = 0;
    // List merges and stored logos are posted under the same notification name, so they have to be
    // told apart by the command inside.
    for (const auto& r : rec.named(apps::APPLIST_UPDATE_NOTIFICATION)) {
      if (connection::testing::cmdOf(r) == apps::kAppListMerged) ++n;
    }
    return n;
  }

  testpeer::PeerAppsHttp apps_;
};

TEST_F(AppListLaunchTest, OnlyARealListMarksAppsDeleted) {
  apps_.setApps({app(5, 1, "five"), app(6, 1, "six")});
  ASSERT_NO_FATAL_FAILURE(logIn());
  EXPECT_EQ(listed(), (std::vector<std::string>{"5:five", "6:six"}));

  platform::NotificationRecorder rec;
  using Mode = testpeer::PeerAppsHttp::ListMode;
  // An empty list, an object, text that is not JSON and a server error all leave the two stored
  // apps as they were. Treating any of them as a list without apps would mark both deleted.
  for (Mode mode : {Mode::Empty, Mode::Object, Mode::NotJson, Mode::ServerError}) {
    SCOPED_TRACE(static_cast<int>(mode));
    apps_.setListMode(mode);
    ASSERT_NO_FATAL_FAILURE(syncAgain());
    EXPECT_EQ(listed(), (std::vector<std::string>{"5:five", "6:six"}));
  }
  apps_.setListMode(Mode::Array);
  // This answer is a proper array, but its records have update type 0 and are not kept. The names
  // therefore stay "five" and "six", and the deletion pass is skipped too.
  apps_.setApps({app(5, 0, "zero"), app(6, 0, "zero")});
  ASSERT_NO_FATAL_FAILURE(syncAgain());
  EXPECT_EQ(listed(), (std::vector<std::string>{"5:five", "6:six"})) << "no kept record: no deletion pass";
  EXPECT_EQ(merges(rec), 0u);

  // App 6 is missing from a list with a kept record, so it is marked deleted. Its row stays in the
  // store and can still be read by id.
  apps_.setApps({app(5, 2, "renamed")});
  ASSERT_NO_FATAL_FAILURE(syncAgain());
  EXPECT_EQ(listed(), (std::vector<std::string>{"5:renamed"}));
  EXPECT_EQ(store().getAPPModelByAppid(6).updatetype, apps::kAppDeleted);
  // The recorder has watched six syncs since the login, and just the last one merged anything.
  EXPECT_EQ(merges(rec), 1u);
}

TEST_F(AppListLaunchTest, BannerIsSavedOnceASuccessCame) {
  apps_.setBanner(testpeer::PeerAppsHttp::bannerAnswer("error", "x|y", "3"));
  ASSERT_NO_FATAL_FAILURE(logIn());
  // The failed answer also carried pages and an interval, but the result decides: nothing of it
  // may be saved.
  EXPECT_TRUE(foundation::UserDefaults::getVeskAppBanner().isAbsent());
  EXPECT_EQ(apps_.bannerRequests(), 1u);

  platform::NotificationRecorder rec;
  apps_.setBanner(testpeer::PeerAppsHttp::bannerAnswer("success", "a|b", "4"));
  ASSERT_NO_FATAL_FAILURE(syncAgain());
  EXPECT_EQ(apps_.bannerRequests(), 2u) << "a failed banner is asked again";
  // The pages arrive as one text, "a|b", and are stored as an array split at the bar. The interval
  // stays a string.
  EXPECT_EQ(foundation::UserDefaults::getVeskAppBanner(), Value(platform::Array{Value("a"), Value("b")}));
  EXPECT_EQ(foundation::UserDefaults::getVeskAppBannerInterval(), Value("4"));
  EXPECT_EQ(rec.count(apps::VESK_APP_BANNER_UPDATE_NOTIFICATION), 1u);

  ASSERT_NO_FATAL_FAILURE(syncAgain());
  EXPECT_EQ(apps_.bannerRequests(), 2u) << "once per process after a success";
}

// The demo's banner pages are pictures, not flat areas of a colour: the
// VESK me tab's carousel shows what the peer serves under their addresses.
TEST_F(AppListLaunchTest, TheDemoBannersPagesArePictures) {
  ASSERT_TRUE(testpeer::loadAppsFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", apps_).isOk());
  std::vector<std::string> pages;
  {
    const std::string text = platform::readWholeText(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json").value();
    const Value doc = platform::parseJson(text).value();
    std::string images = doc["apps"]["banner"]["data"]["playimage"].stringValue();
    // Splits at "|". After the last bar find() gives npos, which min() turns into the text's
    // length, so the final piece is taken and the next start lies past the end. For "a|b" the
    // starts are 0 and 2, then 4 ends the loop.
    for (std::size_t at = 0; at <= images.size();) {
      const std::size_t bar = std::min(images.find('|', at), images.size());
      std::string page = images.substr(at, bar - at);
      // Replaces the six characters of "{http}" by the peer's base address, as the fixture's
      // addresses do not know where the peer runs.
      if (page.rfind("{http}", 0) == 0) page = apps_.base() + page.substr(6);
      pages.push_back(page);
      at = bar + 1;
    }
  }
  ASSERT_EQ(pages.size(), 2u);
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    platform::HttpRequest request;
    request.url = page;
    const platform::HttpResponse answer = platform::HttpClient::shared().send(request);
    ASSERT_EQ(answer.status, 200);
    auto picture = platform::ui::Image::decode(std::span<const std::uint8_t>(answer.body.data(), answer.body.size()));
    ASSERT_TRUE(picture.ok());
    std::set<std::tuple<int, int, int>> colours;
    // Sampling each fourth pixel in both directions is enough to tell a picture from a flat area;
    // more than three distinct colours are required.
    for (int y = 0; y < picture->pixelHeight(); y += 4) {
      for (int x = 0; x < picture->pixelWidth(); x += 4) {
        const platform::ui::Color c = picture->pixelAt(x, y);
        colours.insert({static_cast<int>(c.red * 255), static_cast<int>(c.green * 255), static_cast<int>(c.blue * 255)});
      }
    }
    EXPECT_GT(colours.size(), 3u) << "a flat area of one colour";
  }
}

TEST_F(AppListLaunchTest, LogosAreFetchedOnceAndAnnouncedOnlyWhenStored) {
  platform::NotificationRecorder rec;
  // One logo uses the placeholder form and exists on the peer. The other has a full address that
  // the peer does not serve, which gives the failing case.
  apps_.setApps(
      {app(200, 1, "Mail", "{http}/appfiles/200.png"), app(6, 1, "six", apps_.base() + "/appfiles/missing.png")});
  ASSERT_NO_FATAL_FAILURE(logIn());
  const std::string logoUrl = apps_.base() + "/appfiles/200.png";
  const std::string logoFile =
      apps::APPUtil::getAPPLogoPathWithURLStr(apps::APPUtil::escapedURL(logoUrl), 200);
  // Waits for both outcomes, the stored file and the request for the missing one, before the
  // announcements are examined.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return platform::pathExists(logoFile) && apps_.requestsOf("/appfiles/missing.png") == 1; }, 30));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return rec.count(apps::APPLIST_UPDATE_NOTIFICATION) >= 2; }, 30));  // 43, then 44
  std::vector<int> logoAnnounced;
  for (const auto& r : rec.named(apps::APPLIST_UPDATE_NOTIFICATION)) {
    auto n = r.object.object<foundation::uVarloNotification>();
    // The command is checked before the model is read, because merges come under the same name and
    // need not carry an app model.
    if (n && n->cmdId() == apps::kAppLogoStored && n->info()) {
      logoAnnounced.push_back((*n->info())[apps::kAppModelKey].object<apps::APPListModel>()->appid);
    }
  }
  EXPECT_EQ(logoAnnounced, std::vector<int>{200}) << "a failed download announces nothing";
  EXPECT_TRUE(apps::APPUtil::getMyAPPLogo(store().getAPPModelByAppid(200)));

  ASSERT_NO_FATAL_FAILURE(syncAgain());
  // A logo that failed is asked for again by the next sync. Waiting for this second request also
  // shows that the sync has reached its logo fetches before the count for 200.png is compared.
  ASSERT_TRUE(
      platform::VirtualTime::runUntil([&] { return apps_.requestsOf("/appfiles/missing.png") == 2; }, 30));
  EXPECT_EQ(apps_.requestsOf("/appfiles/200.png"), 1u) << "a logo on disk is not fetched again";
}

TEST_F(AppListLaunchTest, AppChangesFromTheImServerAreMergedWithoutDeletion) {
  // App 5's page is served (with an ETag) for the pre-cache.
  platform::Dictionary five = app(5, 1, "five").dictionary();
  five.set("cacheurl", platform::Array{Value("{http}/pages/5.html")});
  apps_.setApps({Value(five), app(6, 1, "six")});
  ASSERT_NO_FATAL_FAILURE(logIn());
  platform::NotificationRecorder rec;
  // One message with three kinds of change: app 6 has type 3 and leaves the list, app 7 is new
  // with a logo the peer lacks, and app 5 names a page to be cached.
  const std::string change = std::string(R"({"upapplist":[{"appid":6,"updatetpe":3},)") +
                             R"({"appid":7,"updatetpe":1,"appname":"seven","logopath":")" + apps_.base() +
                             R"(/appfiles/none.png"},{"appid":5,"updatetpe":2,"appname":"five","cacheurl":[")" +
                             apps_.base() + R"(/pages/5.html"]}]})";
  testpeer::Bytes body(change.begin(), change.end());
  // The packet's JSON text ends with a zero byte.
  body.push_back(0);
  im().sendPacketTo(kAppsTestUser, kAppListChangeCmd, body);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return apps_.requestsOf("/pages/5.html") == 1; }, 30));
  // The same change again: the cached page is only revalidated.
  im().sendPacketTo(kAppsTestUser, kAppListChangeCmd, body);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return apps_.requestsOf("/pages/5.html") == 2; }, 30));
  std::vector<std::string> validators;
  for (const auto& req : peer_->http().requests()) {
    // The first request has no stored copy to refer to, so its If-None-Match is empty. The second
    // must send the validator kept from the first answer.
    if (req.path == "/pages/5.html") validators.push_back(req.headers.value("If-None-Match"));
  }
  ASSERT_EQ(validators.size(), 2u);
  EXPECT_TRUE(validators[0].empty());
  EXPECT_FALSE(validators[1].empty());
  // The first logo form announces its attempt even when it failed.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        for (const auto& r : rec.named(apps::APPLIST_UPDATE_NOTIFICATION)) {
          // This announcement is recognised by having no object at all, unlike the sync's logo
          // announcements, which carry a uVarloNotification.
          if (r.object.isAbsent()) return true;
        }
        return false;
      },
      30));
  EXPECT_EQ(listed(), (std::vector<std::string>{"5:five", "7:seven"}));
  EXPECT_EQ(merges(rec), 0u) << "171 posts no 43";
  EXPECT_EQ(store().getAPPModelByAppid(7).isnew, 1);
}

// The app list opened as an app's page shows what a sync brings while it is
// on the screen, without being left and opened again.
TEST_F(AppListLaunchTest, TheShownAppListTakesTheAppsASyncBrings) {
  apps_.setApps({app(5, 1, "five")});
  ASSERT_NO_FATAL_FAILURE(logIn());
  // Background work from the login has to be over before the list is opened, so that a later
  // change on the screen comes from the sync under test.
  ASSERT_TRUE(waitIdle());
  auto nav = showEmptyNavigation();
  apps::APPListModel page;
  page.appid = 132;
  page.appname = "应用列表";
  page.apppage1 = apps::APPListViewController::kClassName;
  ASSERT_TRUE(apps::isAppPagePresent(page.apppage1));
  ASSERT_TRUE(apps::openAppPage(*nav->topViewController(), page));
  driver_.waitForAnimations();
  auto* list = dynamic_cast<apps::APPListViewController*>(nav->topViewController());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(driver_.findByText("five"), nullptr);
  // Establishes that "six" is absent beforehand; finding it at the end then proves that the open
  // screen was updated.
  EXPECT_EQ(driver_.findByText("six"), nullptr);

  apps_.setApps({app(5, 1, "five"), app(6, 1, "six")});
  ASSERT_NO_FATAL_FAILURE(syncAgain());
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  // The screen divides its apps between two arrays, so the sum is checked and not which of them
  // received the new app.
  EXPECT_EQ(list->appsList().size() + list->appsAddList().size(), 2u);
  EXPECT_NE(driver_.findByText("six"), nullptr) << "the new app's row";
}

}  // namespace
}  // namespace session::testing
