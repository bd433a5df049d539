// The location viewer and the web bridge's map: the address split, the
// place kept in the centre until the user asks for the own position, the
// route as one polyline of every step point, the exact hand-off texts for the
// map applications, and a forward that closes the screen with "sent". The map
// kit's answers are scripted and arrive on later main-loop turns.
#include "message/location/receive_map_view_controller.h"

#include <gtest/gtest.h>

#include "chat/render/talk_session_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "message/location/location_msg_util.h"
#include "message/location/open_location_view_controller.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "store/conv_record.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::StringUtil::getLocalizableString;
using media::Coordinate;
using media::LocationScript;

// Runs the location viewer and the web bridge's map against scripted answers and checks the map,
// the sheets and the texts handed to other applications. A case queues answers on
// LocationScript::shared(), which gives them out in order, then opens a screen and moves the
// virtual clock so that they arrive. at and route build the answers, open pushes a viewer, choose
// presses a sheet button, and calls reads back what the kit was asked. The script, the application
// and the map applications are shared by the process, so the fixture resets them before and after
// each case.
media::LocationAnswer at(double latitude, double longitude) {
  return media::LocationAnswer{media::UserLocation{Coordinate{latitude, longitude}}, {}};
}

// The nesting is routes, then steps, then points: {{{{1, 1}, {2, 2}}}} is one route with one step
// of two points. An empty list together with an error code stands for a search that found nothing.
media::SearchAnswer<media::DrivingRouteResult> route(std::vector<std::vector<std::vector<Coordinate>>> routes,
                                                     int error = media::kSearchNoError) {
  media::SearchAnswer<media::DrivingRouteResult> a;
  for (auto& steps : routes) {
    media::DrivingRoute r;
    for (auto& points : steps) r.steps.push_back(media::RouteStep{points});
    a.result.routes.push_back(std::move(r));
  }
  a.errorCode = error;
  return a;
}

// Stands in for the forwarding screen: keeps what it was opened with.
class ForwardingStandIn : public ui::ViewController, public ui::OpenArgumentsReceiver {
 public:
  // Static because the class registry creates the screen, and a test wants the arguments without
  // holding the instance. They stay until TearDown clears them.
  static inline platform::Dictionary lastArguments;
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    lastArguments = arguments;
    return platform::Status::ok();
  }
  // What the forwarding screen does after a successful forward from a screen
  // that named itself: "dismiss", closing itself, then the delegate's tips.
  void finishForward() {
    // The order matters: the post makes the viewer leave the navigation stack first, and only then
    // is its delegate asked for the tips. The viewer therefore has to stay alive past its own
    // removal.
    platform::NotificationCenter::defaultCenter().post(kDismissNotification);
    dismissViewController(false);
    auto ref = lastArguments[kForwardArgDelegate].object<ForwardingDelegateRef>();
    if (ref) {
      // The reference is weak, so a delegate that is already gone gets no call. The locked pointer
      // keeps a living one in place until showTransferTips returns.
      if (auto d = ref->delegate.lock()) d->showTransferTips();
    }
  }
};

// Gives each case a navigation stack in a visible window, with a plain root controller below the
// viewer so that closing the viewer has a screen to return to.
class ReceiveMapTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    platform::Application::shared().resetForTesting();
    media::MapApps::resetForTesting();
    LocationScript::shared().reset();
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  void TearDown() override {
    // A dialog left open would show up in the next case's visibleDialogs, where the tests count
    // entries and read the last one.
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    if (nav_->presentedViewController()) nav_->dismissViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    // The forwarding case starts by checking what happens when no such class is registered, so a
    // registration must not outlive its case.
    platform::ClassRegistry::shared().unregisterClass(message::kForwardPickerClassName);
    // Drops the record and the delegate reference that the static dictionary still holds.
    ForwardingStandIn::lastArguments = {};
    LocationScript::shared().reset();
    media::MapApps::resetForTesting();
    platform::Application::shared().resetForTesting();
    // The indicator is a shared view. It is hidden and detached here so that a tip does not reach
    // into the next case.
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    foundation::KVRLoadingView::currentIndicator()->removeFromSuperview();
    // Lets pending timed work run out while the store fixture is still standing.
    platform::VirtualTime::settle();
    ConvStoreTest::TearDown();
  }

  // Pushes the viewer on the place; the first own position arrives.
  void open(double latitude, double longitude, const std::string& address = "天安门-东长安街") {
    screen_ = std::make_shared<receiveMapViewController>();
    ASSERT_TRUE(screen_
                    ->setOpenArguments(platform::Dictionary{
                        {"latitude", latitude}, {"longitude", longitude}, {"address", address}})
                    .isOk());
    nav_->pushViewController(screen_, false);
    driver_.settle();
    // The own position comes on a later turn, so the clock has to move before a test reads it.
    // When the script is set to never answer, the viewer is simply open without an own position.
    platform::VirtualTime::advance(1);
  }
  // The shown sheet's button titles.
  std::vector<std::string> sheetTitles() {
    auto dialogs = ui::visibleDialogs();
    // No dialog gives an empty list, so a caller has to check for that before it takes front().
    // With several dialogs the last one counts.
    return dialogs.empty() ? std::vector<std::string>{} : dialogs.back()->dialogButtonTitles();
  }
  void choose(const std::string& title) {
    ASSERT_TRUE(driver_.pressDialogButton(title)) << title;
    // One second lets the sheet close and a search started by the choice deliver its answer.
    platform::VirtualTime::advance(1);
  }
  // Returns the details of the logged calls with this name, in the order they were made; the size
  // of the result is the number of calls.
  std::vector<std::string> calls(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& c : LocationScript::shared().log.calls())
      if (c.name == name) out.push_back(c.detail);
    return out;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<receiveMapViewController> screen_;
  ui::UIDriver driver_;
};

TEST_F(ReceiveMapTest, TheAddressIsSplitAtTheFirstDashOnly) {
  const struct {
    const char* text;
    const char* name;
    const char* address;
  } cases[] = {
      {"国贸大厦-建国门外大街1号", "国贸大厦", "建国门外大街1号"},
      {"望京SOHO-阜通东大街-6号", "望京SOHO", "阜通东大街-6号"},
      {"没有横线的地址", "没有横线的地址", "没有横线的地址"},
      {"-只有街道", "", "只有街道"},
      {"", "", ""},
  };
  // The second dash in 望京SOHO-阜通东大街-6号 stays in the address. Without a dash the whole text serves
  // as both name and address, and a leading dash gives an empty name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [name, address] = receiveMapViewController::splitAddress(c.text);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(address, c.address);
  }

  // The chat's opening: a location message handed over as the record.
  auto record = std::make_shared<store::ConvRecord>();
  record->msg_type = store::kMsgTypeText;
  record->msg_body =
      R"({"type":"location","location":{"latitude":"39.915","longitude":116.404,"address":"望京SOHO-阜通东大街-6号"}})";
  // The body must be parsed before the record is handed over. It holds the latitude as a string
  // and the longitude as a number, and the viewer must read both as the doubles checked below.
  chat::talkSessionUtil::preProcessTextMsg(*record);
  screen_ = std::make_shared<receiveMapViewController>();
  ASSERT_TRUE(screen_->setOpenArguments(platform::Dictionary{{"record", platform::Value::object(record)}}).isOk());
  EXPECT_EQ(screen_->latitude, 39.915);
  EXPECT_EQ(screen_->longitude, 116.404);
  // The viewer keeps the very record it was opened with, since a forward later passes that one on.
  EXPECT_EQ(screen_->forwardRecord, record);
  nav_->pushViewController(screen_, false);
  driver_.settle();
  EXPECT_EQ(screen_->nameLabel()->text(), "望京SOHO");
  EXPECT_EQ(screen_->addressLabel()->text(), "阜通东大街-6号");
  EXPECT_EQ(screen_->mapView()->annotations().size(), 1u);
  EXPECT_EQ(screen_->mapView()->annotations().front()->coordinate, (Coordinate{39.915, 116.404}));

  auto text = std::make_shared<store::ConvRecord>();
  text->msg_body = "你好";
  // Refused openings: a record that is plain text, and on the next line a latitude without a
  // longitude.
  EXPECT_FALSE(receiveMapViewController().setOpenArguments(platform::Dictionary{{"record", platform::Value::object(text)}}).isOk());
  EXPECT_FALSE(receiveMapViewController().setOpenArguments(platform::Dictionary{{"latitude", 1.0}}).isOk());
}

TEST_F(ReceiveMapTest, ThePlaceStaysCentredUntilTheUserAsksForTheOwnPosition) {
  auto& script = LocationScript::shared();
  // Two positions are queued: the first is used up by opening the screen, the second by the tap on
  // the locate button.
  script.locations.push(at(39.90, 116.39));
  script.locations.push(at(39.91, 116.38));
  open(39.915, 116.404);
  const ui::Rect screen = ui::Screen::bounds();
  // Map and bar meet without a gap. On a screen 667 points high the map ends at 667 - 70 - 64 =
  // 533, which is also 667 - 134, where the bar begins.
  EXPECT_EQ(screen_->mapView()->frame(), ui::Rect(0, 0, screen.width(), screen.height() - 70 - 64));
  EXPECT_EQ(screen_->navigationView()->frame(), ui::Rect(0, screen.height() - 134, screen.width(), 70));
  // The own position has arrived by now, as the user location check below shows, yet the centre is
  // still the place.
  EXPECT_EQ(screen_->mapView()->centerCoordinate(), (Coordinate{39.915, 116.404}));
  EXPECT_TRUE(screen_->mapCenterFlag());
  EXPECT_DOUBLE_EQ(screen_->mapView()->zoomLevel(), 17.5);
  EXPECT_EQ(screen_->mapView()->userTrackingMode(), 1);
  EXPECT_TRUE(screen_->mapView()->showsUserLocation());
  ASSERT_TRUE(screen_->mapView()->userLocationData());
  EXPECT_EQ(screen_->mapView()->userLocationData()->coordinate, (Coordinate{39.90, 116.39}));
  // The service stops after one position. Left running, it would take the second queued answer
  // before the tap asks for it.
  EXPECT_FALSE(screen_->locService()->isUpdating());
  const auto& param = screen_->mapView()->locationViewDisplayParam();
  EXPECT_TRUE(param.isRotateAngleValid);
  EXPECT_FALSE(param.isAccuracyCircleShow);
  EXPECT_EQ(param.locationViewImgName, "icon_center_point@2x.png");

  // Moves the zoom away from 17.5; otherwise the check after the tap would pass even if the tap
  // left the zoom alone.
  screen_->mapView()->setZoomLevel(12);
  ASSERT_TRUE(driver_.tap(*screen_->locationBtn()));
  platform::VirtualTime::advance(1);
  // Now the centre follows the own position, because the user asked for it.
  EXPECT_EQ(screen_->mapView()->centerCoordinate(), (Coordinate{39.91, 116.38}));
  EXPECT_DOUBLE_EQ(screen_->mapView()->zoomLevel(), 17.5);
  EXPECT_FALSE(screen_->locService()->isUpdating());
  EXPECT_TRUE(platform::UserDefaults::standard()->objectForKey(kLastUserLocationKey).isAbsent())
      << "the viewer never saves the own position";
}

TEST_F(ReceiveMapTest, TheRouteIsOnePolylineOfEveryStepPointAndTheItemHidesItAgain) {
  auto& script = LocationScript::shared();
  script.locations.push(at(39.90, 116.39));
  // Three steps with two, one and two points. The single-point step checks that a short step is
  // joined in like the others.
  const std::vector<std::vector<Coordinate>> steps{{{39.90, 116.39}, {39.905, 116.39}},
                                                   {{39.905, 116.395}},
                                                   {{39.91, 116.40}, {39.915, 116.404}}};
  // The answer carries a second route through (1, 1) and (2, 2). None of its points may appear in
  // the line, because only the first route is drawn.
  script.drivingRoutes.push(route({steps, {{{1, 1}, {2, 2}}}}));
  script.drivingRoutes.push(route({}, media::kSearchResultNotFound));
  open(39.915, 116.404);

  ASSERT_TRUE(driver_.tap(*screen_->navigationBtn()));
  driver_.settle();
  EXPECT_EQ(sheetTitles(), (std::vector<std::string>{getLocalizableString("According_to_route"),
                                                     getLocalizableString("Baidu_map"), getLocalizableString("Scott_map"),
                                                     getLocalizableString("Apple_map"), getLocalizableString("cancel")}));
  choose(getLocalizableString("According_to_route"));
  // The search starts at the own position delivered during open and ends at the place, with the
  // coordinates in their shortest texts.
  EXPECT_EQ(calls("drivingSearch"), (std::vector<std::string>{"39.9,116.39 to 39.915,116.404"}));
  EXPECT_TRUE(screen_->polylineFlag());
  ASSERT_EQ(screen_->mapView()->overlays().size(), 1u);
  const auto& line = screen_->mapView()->overlays().front();
  // The points of all steps follow one another in step order, 2 + 1 + 2 = 5, in a single line.
  EXPECT_EQ(line->points(), (std::vector<Coordinate>{{39.90, 116.39},
                                                    {39.905, 116.39},
                                                    {39.905, 116.395},
                                                    {39.91, 116.40},
                                                    {39.915, 116.404}}));
  auto view = screen_->mapView()->viewForOverlay(line);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->fillColor, ui::Color::rgba(0, 1, 1, 1));
  EXPECT_EQ(view->strokeColor, ui::Color::rgba(0.5568627, 0.4784314, 1, 0.66));
  EXPECT_EQ(view->lineWidth, 6);

  screen_->beginNavigation();
  driver_.settle();
  // front() on an empty list is undefined, so the case stops here if no sheet is shown.
  ASSERT_FALSE(sheetTitles().empty());
  // The first entry depends on polylineFlag: while it is set, the sheet offers to hide the route
  // instead of asking for one.
  EXPECT_EQ(sheetTitles().front(), getLocalizableString("hide_the_route"));
  choose(getLocalizableString("hide_the_route"));
  EXPECT_FALSE(screen_->polylineFlag());
  EXPECT_TRUE(screen_->mapView()->overlays().empty());
  EXPECT_EQ(calls("drivingSearch").size(), 1u) << "hiding asks nothing";

  // Asked again when shown again; an answer without a route only removes.
  screen_->toggleRoute();
  platform::VirtualTime::advance(1);
  EXPECT_EQ(calls("drivingSearch").size(), 2u);
  // The flag says that the route was switched on, not that a line exists. It stays set after an
  // answer without a route, while the overlays remain empty.
  EXPECT_TRUE(screen_->polylineFlag());
  EXPECT_TRUE(screen_->mapView()->overlays().empty());
}

TEST_F(ReceiveMapTest, MapApplicationsGetTheOffsetDestinationInExactTexts) {
  EXPECT_EQ(receiveMapViewController::ownURLScheme(), "uvarlo") << "the build's own scheme";
  // The destination differs from the place by a fixed-looking shift: 39.915 - 0.0062 = 39.9088 and
  // 116.404 - 0.0065 = 116.3975, written with six decimals. The other application parses this
  // text, so it is compared character by character.
  const std::string baidu =
      "baidumap://map/direction?origin=%7B%7B%E6%88%91%E7%9A%84%E4%BD%8D%E7%BD%AE%7D%7D"
      "&destination=latlng:39.908800,116.397500%7Cname=%E7%9B%AE%E7%9A%84%E5%9C%B0&mode=driving&coord_type=gcj02";
  const std::string gaode =
      "iosamap://navi?sourceApplication=MapNavigation&backScheme=uvarlo&lat=39.908800&lon=116.397500&dev=0&style=2";
  // No own position is needed for these hand-offs; the destination alone goes into the texts.
  LocationScript::shared().locations.setNeverAnswers(true);
  open(39.915, 116.404, "故宫");
  auto& app = platform::Application::shared();

  // Neither application installed: nothing is opened.
  screen_->openBaiduMap();
  screen_->openGaodeMap();
  EXPECT_TRUE(app.openedURLs().empty());

  // From here on both applications count as installed, so the same choices that opened nothing
  // above now open their addresses.
  media::MapApps::installOpenableSchemes();
  screen_->beginNavigation();
  driver_.settle();
  choose(getLocalizableString("Baidu_map"));
  screen_->beginNavigation();
  driver_.settle();
  choose(getLocalizableString("Scott_map"));
  screen_->beginNavigation();
  driver_.settle();
  choose(getLocalizableString("Apple_map"));
  const auto opened = app.openedURLs();
  // Three choices but two addresses: the third goes through MapApps and is recorded as a launch
  // instead.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].url, baidu);
  EXPECT_EQ(opened[0].kind, platform::OpenedURL::Kind::OtherApp);
  EXPECT_EQ(opened[1].url, gaode);
  const auto launches = media::MapApps::launches();
  ASSERT_EQ(launches.size(), 1u);
  // Item 0 is the current location as the start, item 1 the shifted destination. 故宫 has no dash,
  // so the whole address is the name.
  ASSERT_EQ(launches[0].items.size(), 2u);
  EXPECT_TRUE(launches[0].items[0].isCurrentLocation);
  EXPECT_EQ(launches[0].items[1].name, "故宫");
  // The shifted value comes from arithmetic on doubles, so it is compared with a tolerance and not
  // for equality.
  EXPECT_NEAR(launches[0].items[1].coordinate.latitude, 39.9088, 1e-9);
  EXPECT_NEAR(launches[0].items[1].coordinate.longitude, 116.3975, 1e-9);
  EXPECT_EQ(launches[0].directionsMode, "driving");
  EXPECT_EQ(launches[0].mapType, 0);
  EXPECT_TRUE(launches[0].showsTraffic);
}

TEST_F(ReceiveMapTest, OldPlatformsOfferTheChoicesOnTaggedSheets) {
  platform::DeviceProfile old = platform::DeviceProfile::golden();
  // The system version decides which kind of dialog is used: at 7.1 the choices come as an action
  // sheet that is told apart by its tag.
  old.systemVersion = "7.1";
  // The old profile holds until the end of this case, so it must be in place before the viewer
  // opens.
  platform::ScopedDeviceProfile profile(old);
  LocationScript::shared().locations.setNeverAnswers(true);
  LocationScript::shared().drivingRoutes.push(route({{{{1, 1}, {2, 2}}}}));
  open(39.915, 116.404);
  screen_->beginNavigation();
  driver_.settle();
  auto dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogTag(), receiveMapViewController::kNavigationSheetTag);
  EXPECT_EQ(dialogs[0]->dialogKind(), ui::Dialog::Kind::ActionSheet);
  EXPECT_EQ(dialogs[0]->dialogButtonTitles().back(), getLocalizableString("cancel"));
  choose(getLocalizableString("According_to_route"));
  // The route is drawn although no own position ever arrived, so choosing it does not wait for
  // one.
  EXPECT_EQ(screen_->mapView()->overlays().size(), 1u);

  screen_->ShareWithFriends();
  driver_.settle();
  dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogTag(), receiveMapViewController::kShareSheetTag);
  EXPECT_EQ(dialogs[0]->dialogButtonTitles(),
            (std::vector<std::string>{getLocalizableString("send_to_someone"), getLocalizableString("cancel")}));
  // Cancelling the share sheet must not present the forwarding screen.
  choose(getLocalizableString("cancel"));
  EXPECT_EQ(nav_->presentedViewController(), nullptr);
}

TEST_F(ReceiveMapTest, AForwardClosesTheScreenAndShowsSent) {
  LocationScript::shared().locations.setNeverAnswers(true);
  // Without a forwarding screen the choice says so and nothing opens.
  auto record = std::make_shared<store::ConvRecord>();
  record->msg_body = R"({"type":"location","location":{"latitude":31.2,"longitude":121.5,"address":"外滩"}})";
  chat::talkSessionUtil::preProcessTextMsg(*record);
  screen_ = std::make_shared<receiveMapViewController>();
  ASSERT_TRUE(screen_->setLocationRecord(record));
  nav_->pushViewController(screen_, false);
  driver_.settle();
  screen_->openRecentContacts();
  driver_.settle();
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogMessage(), getLocalizableString("file_forward_unavailable"));
  ui::visibleDialogs()[0]->pressButton(0);
  // The alert has to be gone before the share button is tapped, or the tap could land on the
  // alert.
  ASSERT_TRUE(driver_.waitForAnimations());

  // Registered only now, because the first half needs the class lookup to fail. From here on the
  // same action finds a screen to present.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      message::kForwardPickerClassName, [] { return std::make_shared<ForwardingStandIn>(); });
  ASSERT_TRUE(driver_.tap(*screen_->shareButton()));
  driver_.settle();
  choose(getLocalizableString("send_to_someone"));
  auto* presented = dynamic_cast<ui::NavigationController*>(nav_->presentedViewController());
  // The forwarding screen comes inside a navigation controller of its own, so the cast is made on
  // that wrapper first and on its top screen next.
  ASSERT_NE(presented, nullptr);
  auto* forwarding = dynamic_cast<ForwardingStandIn*>(presented->topViewController());
  ASSERT_NE(forwarding, nullptr);
  EXPECT_EQ(presented->navigationBar().barTintColor(), std::optional<ui::Color>(ui::Color::blackColor()));
  const auto& args = ForwardingStandIn::lastArguments;
  // The same record object is passed on, not a rebuilt one.
  EXPECT_EQ(args[kForwardArgConvRecord].object<store::ConvRecord>(), record);
  EXPECT_EQ(args.intForKey(kForwardArgFromType), 101);
  EXPECT_EQ(args.stringForKey(kForwardArgFromWhere), "receiveMapViewController");

  // Only the navigation stack holds the viewer, as when the chat pushed it;
  // the forwarding screen calls the tips after "dismiss" popped it.
  std::weak_ptr<receiveMapViewController> viewer = screen_;
  // The test's own reference would keep the viewer alive and make the expiry check at the end
  // impossible to meet.
  screen_.reset();
  // forwarding is a plain pointer into the presented stack, and this call closes that stack, so it
  // is not used afterwards.
  forwarding->finishForward();
  driver_.settle();
  // Only the root controller is left on top, so the viewer was popped by the notification and not
  // just covered.
  EXPECT_EQ(nav_->topViewController(), nav_->viewControllers().front().get()) << "the viewer closed";
  auto tip = foundation::KVRLoadingView::currentIndicator();
  ASSERT_NE(tip->centerMsg(), nullptr);
  EXPECT_EQ(tip->centerMsg()->text(), getLocalizableString("sent"));
  EXPECT_EQ(tip->alpha(), 1);
  // 1.1 s steps past the one-second display time, after which nothing needs the viewer any longer.
  platform::VirtualTime::advance(1.1);
  EXPECT_EQ(tip->alpha(), 0) << "hidden 1 s later";
  // The static arguments still exist here, but their delegate reference is weak and does not keep
  // the viewer alive.
  EXPECT_TRUE(viewer.expired()) << "released once the forward is done";

  // The viewer no longer listens: a later "dismiss" reaches nobody here.
  platform::NotificationCenter::defaultCenter().post(kDismissNotification);
}

TEST_F(ReceiveMapTest, TurningTheScreenWidensMapAndBar) {
  LocationScript::shared().locations.setNeverAnswers(true);
  open(39.915, 116.404);
  platform::DeviceProfile turned = platform::DeviceProfile::golden();
  turned.orientation = platform::InterfaceOrientation::LandscapeLeft;
  platform::ScopedDeviceProfile profile(turned);
  const ui::Rect screen = ui::Screen::bounds();
  // Makes sure the profile really turned the screen; with portrait bounds the checks below would
  // test nothing new.
  ASSERT_GT(screen.width(), screen.height());
  // The frames are recomputed in a layout pass, so one is requested and run at once before they
  // are read.
  screen_->view()->setNeedsLayout();
  screen_->view()->layoutIfNeeded();
  // In landscape the map no longer stops at the bar but runs behind it. On a screen 375 points
  // high the map ends at 311, and the bar covers 241 to 311.
  EXPECT_EQ(screen_->mapView()->frame(), ui::Rect(0, 0, screen.width(), screen.height() - 20 - 44));
  EXPECT_EQ(screen_->navigationView()->frame(), ui::Rect(0, screen.height() - 134, screen.width(), 70));
  EXPECT_EQ(screen_->navigationBtn()->frame().origin.x, screen.width() - 55);
}

TEST_F(ReceiveMapTest, TheRouteScreenMatchesItsGolden) {
  // The picture comparison depends on the exact glyphs, so the pinned fonts have to load first.
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  platform::DeviceProfile small = platform::DeviceProfile::iPhone6();
  small.scale = 1;  // a small golden; the layout is in points
  platform::ScopedDeviceProfile device(small);
  // The fixture's window was made before the small profile took effect. This one is created under
  // it and takes over the navigation stack, so the picture has the small screen's size.
  window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  window_->setRootViewController(nav_);
  window_->makeKeyAndVisible();
  auto& script = LocationScript::shared();
  script.locations.push(at(39.9125, 116.4065));
  script.drivingRoutes.push(route({{{{39.9125, 116.4065}, {39.9125, 116.4058}}, {{39.9135, 116.4052}, {39.91392, 116.40544}}}}));
  open(39.91392, 116.40544, "人民大会堂-北京市西城区西长安街");
  // Switches the route on directly, so no sheet can be in the picture.
  screen_->toggleRoute();
  platform::VirtualTime::advance(1);
  // Stops before the comparison if the line is missing, which gives a clearer failure than a
  // difference between pictures.
  ASSERT_EQ(screen_->mapView()->overlays().size(), 1u);
  const ui::GoldenResult r =
      ui::checkGolden(window_->renderImage(), "message/location/tests/goldens/location-route.png");
  EXPECT_TRUE(r.passed) << r.message;
}

// ---- the web bridge's map ----

TEST_F(ReceiveMapTest, TheBridgeMapMarksTheOwnPositionWithItsAddressAndSavesIt) {
  // Saved before the screen exists, because the map's first centre is read from this value when
  // the view loads.
  LocationMsgUtil::saveLastUserLocation({30.5, 114.3});
  auto& script = LocationScript::shared();
  script.locations.push(at(31.2, 121.5));
  script.locations.push(at(31.3, 121.6));
  media::SearchAnswer<media::ReverseGeoCodeResult> found;
  found.result.location = {31.2001, 121.5001};
  found.result.poiList = {media::Place{"东方明珠", "世纪大道1号", {31.2001, 121.5001}}};
  // The answers pair up in order: the first position gets this address, the second gets the
  // network error queued below.
  script.reverseGeoCodes.push(found);
  media::SearchAnswer<media::ReverseGeoCodeResult> failed;
  failed.errorCode = media::kSearchNetworkError;
  script.reverseGeoCodes.push(failed);

  auto bridge = std::make_shared<openLocationoViewController>();
  // Loads the view without showing it, so the first centre can be read before a new position
  // replaces it.
  bridge->view();
  EXPECT_EQ(bridge->mapView()->centerCoordinate(), (Coordinate{30.5, 114.3})) << "the saved position";
  EXPECT_EQ(bridge->mapView()->logoPosition(), 1);
  const ui::Rect screen = ui::Screen::bounds();
  EXPECT_EQ(bridge->mapView()->frame(), ui::Rect(0, 0, screen.width(), screen.height() - 64));
  // The button is 45 points wide and high and starts 55 from each edge, which leaves 10 points to
  // the right and lower edges of the map.
  EXPECT_EQ(bridge->locationBtn()->frame(), ui::Rect(screen.width() - 55, screen.height() - 64 - 55, 45, 45));
  nav_->pushViewController(bridge, false);
  driver_.settle();
  platform::VirtualTime::advance(1);
  // The raw position is what gets saved. The map is centred on the slightly different location
  // from the address answer, 31.2001, 121.5001.
  EXPECT_EQ(LocationMsgUtil::lastUserLocation(), (Coordinate{31.2, 121.5}));
  EXPECT_EQ(calls("reverseGeoCode"), (std::vector<std::string>{"31.2,121.5"}));
  ASSERT_NE(bridge->annotation(), nullptr);
  // The title is the address followed by the name of the place in the answer, joined without a
  // separator.
  EXPECT_EQ(bridge->annotation()->title, "世纪大道1号东方明珠");
  EXPECT_EQ(bridge->mapView()->selectedAnnotation(), bridge->annotation());
  EXPECT_EQ(bridge->mapView()->centerCoordinate(), (Coordinate{31.2001, 121.5001}));
  EXPECT_FALSE(bridge->locService()->isUpdating());

  // Locate me: the marker goes, the next position fails to geocode.
  ASSERT_TRUE(driver_.tap(*bridge->locationBtn()));
  // Checked before the clock moves, so the marker is removed by the tap itself and not by the next
  // answer.
  EXPECT_TRUE(bridge->mapView()->annotations().empty());
  platform::VirtualTime::advance(1);
  // Saving does not depend on the address search: the new position is kept although the search for
  // it fails.
  EXPECT_EQ(LocationMsgUtil::lastUserLocation(), (Coordinate{31.3, 121.6}));
  auto dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogMessage(), "定位失败");
  EXPECT_EQ(dialogs[0]->dialogButtonTitles(), (std::vector<std::string>{"确定"}));
  // A failed search only raises the alert. The old marker is not brought back and no new one is
  // set.
  EXPECT_TRUE(bridge->mapView()->annotations().empty());
}

}  // namespace
}  // namespace message
