// The location picker: the first own position saved and centred, the places
// around the map centre, the paged keyword search, a chosen result put
// first, and the body and snapshot a send writes. The map kit's answers are
// scripted and arrive on later main-loop turns.
#include "message/location/send_map_view_controller.h"

#include <gtest/gtest.h>

#include "message/location/location_msg_util.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using media::Coordinate;
using media::LocationScript;
using media::Place;

// Leaves errorCode at its default, so the answer counts as a successful look-up; an empty vector
// stands for a position with no places around it.
media::SearchAnswer<media::ReverseGeoCodeResult> nearby(std::vector<Place> places) {
  media::SearchAnswer<media::ReverseGeoCodeResult> a;
  a.result.poiList = std::move(places);
  return a;
}

// pageNum is the total number of pages the search has, not the index of this one. Requests count
// from 0, so a three-page search is scripted as three answers that each carry 3, and one page as a
// single answer with 1.
media::SearchAnswer<media::PoiResult> page(int pageNum, std::vector<Place> places, int error = 0) {
  media::SearchAnswer<media::PoiResult> a;
  a.result.pageNum = pageNum;
  a.result.poiInfoList = std::move(places);
  a.errorCode = error;
  return a;
}

// Place i lies 0.001 degrees further in both directions than place i - 1. With the default
// latitude, place 0 sits exactly on the scripted own position 30.5,114.3, and place 2 at
// 30.502,114.302. The argument shifts the latitude alone; longitudes start at 114.3 whatever it
// is.
std::vector<Place> places(const std::string& prefix, int count, double latitude = 30.5) {
  std::vector<Place> out;
  for (int i = 0; i < count; ++i)
    out.push_back(Place{prefix + std::to_string(i), prefix + " road " + std::to_string(i),
                        Coordinate{latitude + 0.001 * i, 114.3 + 0.001 * i}});
  return out;
}

class SendMapTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // The script is shared by the whole process, so answers and log entries left by an earlier
    // test would otherwise be served or counted here.
    LocationScript::shared().reset();
    auto& script = LocationScript::shared();
    script.locations.push(media::LocationAnswer{media::UserLocation{Coordinate{30.5, 114.3}}, {}});
    // A default answers every look-up that has nothing queued, while the pushed position above is
    // used up by one request. A test that needs a second position pushes it itself.
    script.reverseGeoCodes.setDefault(nearby(places("A", 3)));
    // A plain root controller lies under the picker, so the picker can be popped and a test can
    // tell whether it is still on top.
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    LocationScript::shared().reset();
    ConvStoreTest::TearDown();
  }
  // Builds a new screen on each call, so a test that opens twice must pop the first one
  // beforehand. Answers for the opening have to be scripted before this runs, because its advance
  // of the clock delivers them.
  void open() {
    screen_ = std::make_shared<sendMapViewController>();
    nav_->pushViewController(screen_, false);
    driver_.settle();
    // The first position, its centring (an animated move) and the places.
    platform::VirtualTime::advance(1);
  }
  // Types a keyword into the search bar and presses search.
  void search(const std::string& text) {
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next line.
    ASSERT_TRUE(driver_.tap(*screen_->searchBar()));
    driver_.settle();
    ASSERT_TRUE(driver_.type(text));
    ASSERT_TRUE(driver_.pressReturn());
    // Lets the scripted answer arrive, since it comes on a later main-loop turn than the key
    // press.
    platform::VirtualTime::advance(0.1);
  }
  // Gives the logged text of each nearby search in call order. The text holds page, page size,
  // radius, centre and keyword, so one string comparison checks all five.
  std::vector<std::string> searchCalls() const {
    std::vector<std::string> out;
    for (const auto& c : LocationScript::shared().log.calls())
      if (c.name == "poiSearchNearBy") out.push_back(c.detail);
    return out;
  }
  void scrollResultsToEnd() {
    ui::TableView* results = screen_->searchResultsTable();
    ASSERT_NE(results, nullptr);
    // Rows added by the last page count in contentSize only after a layout; without it the end
    // would be that of the shorter list.
    results->layoutIfNeeded();
    // The furthest offset is content height less visible height: 1000 in a 400-point table gives
    // 600. Content shorter than the table would give a negative offset, hence the floor of 0.
    const double end = std::max(0.0, results->contentSize().height - results->bounds().height());
    results->setContentOffset(ui::Point{0, end});
    platform::VirtualTime::advance(0.1);
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<sendMapViewController> screen_;
  ui::UIDriver driver_;
};

TEST_F(SendMapTest, TheFirstOwnPositionIsSavedAsDoublesAndCentred) {
  open();
  const platform::Value saved = platform::UserDefaults::standard()->objectForKey(kLastUserLocationKey);
  ASSERT_TRUE(saved.isArray());
  ASSERT_EQ(saved.array().size(), 2u);
  // Exact equality is intended. 30.5 survives even as a float, so 114.3 on the next line is the
  // value that would reveal lost precision.
  EXPECT_EQ(saved.array()[0].doubleValue(), 30.5);
  EXPECT_EQ(saved.array()[1].doubleValue(), 114.3);
  EXPECT_EQ(LocationMsgUtil::lastUserLocation(), (Coordinate{30.5, 114.3}));
  EXPECT_EQ(screen_->mapView()->centerCoordinate(), (Coordinate{30.5, 114.3}));
  EXPECT_DOUBLE_EQ(screen_->mapView()->zoomLevel(), 17.5);
  EXPECT_FALSE(screen_->locService()->isUpdating()) << "stopped after the first position";
  EXPECT_EQ(screen_->poiByLocation().name, (std::vector<std::string>{"A0", "A1", "A2"}));
  EXPECT_EQ(screen_->tableView()->tag(), sendMapViewController::kNearbyTableTag);
  auto* first = screen_->tableView()->cellForRow(ui::IndexPath::forRow(0, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
  EXPECT_EQ(first->detailTextLabel().text(), "A road 0");

  // The layout of the screen and the own-position marker.
  const double W = ui::Screen::bounds().size.width;
  const double H = ui::Screen::bounds().size.height;
  EXPECT_EQ(screen_->mapView()->frame(), (ui::Rect{0, 44, W, 0.8 * W}));
  // On a 375 by 667 screen the map is 300 high and ends at 344, where the list starts with a
  // height of 667 - 375 + 125 - 88 = 329.
  EXPECT_EQ(screen_->tableView()->frame(), (ui::Rect{0, 0.8 * W + 44, W, H - W + W / 3 - 88}));
  // With the same width the button spans 294 to 339, so it floats over the map 5 points above the
  // list and 10 points from the right edge.
  EXPECT_EQ(screen_->locationBtn()->frame(), (ui::Rect{W - 55, 0.8 * W + 44 - 50, 45, 45}));
  EXPECT_EQ(screen_->mapView()->logoPosition(), 1);
  const auto& marker = screen_->mapView()->locationViewDisplayParam();
  EXPECT_TRUE(marker.isRotateAngleValid);
  EXPECT_FALSE(marker.isAccuracyCircleShow);
  EXPECT_EQ(marker.locationViewImgName, "icon_center_point");

  // The locate-me button asks for the position again.
  LocationScript::shared().locations.push(media::LocationAnswer{media::UserLocation{Coordinate{30.6, 114.4}}, {}});
  ASSERT_TRUE(driver_.tap(*screen_->locationBtn()));
  platform::VirtualTime::advance(1);
  EXPECT_EQ(screen_->mapView()->centerCoordinate(), (Coordinate{30.6, 114.4}));
  EXPECT_EQ(LocationMsgUtil::lastUserLocation(), (Coordinate{30.6, 114.4}));

  // A position read back where it was written, not rounded to a float.
  LocationMsgUtil::saveLastUserLocation(Coordinate{39.915123456789, 116.404987654321});
  EXPECT_EQ(LocationMsgUtil::lastUserLocation(), (Coordinate{39.915123456789, 116.404987654321}));
  // The next screen starts there when no own position comes.
  LocationScript::shared().locations.setNeverAnswers(true);
  nav_->popViewController(false);
  open();
  EXPECT_EQ(screen_->mapView()->centerCoordinate(), (Coordinate{39.915123456789, 116.404987654321}));
}

TEST_F(SendMapTest, OneCharacterSearchesNothingTwoSearchTwelveAPageAroundTheCentre) {
  open();
  // Queued before the first search on purpose: the refused one-character search must leave this
  // answer untouched for the second.
  LocationScript::shared().nearbySearches.push(page(1, places("K", 2)));
  // One character but three bytes in UTF-8, so a limit that counted bytes would let it through.
  search("天");
  EXPECT_TRUE(searchCalls().empty());
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u) << "the search tip";
  ASSERT_TRUE(driver_.pressDialogButton(0));

  // The text typed earlier is still in the field once the tip closes, so this makes the keyword
  // 天安, as the logged call shows.
  ASSERT_TRUE(driver_.type("安"));
  ASSERT_TRUE(driver_.pressReturn());
  platform::VirtualTime::advance(0.1);
  EXPECT_EQ(searchCalls(), (std::vector<std::string>{"page 0 of 12 within 35000 of 30.5,114.3 keyword 天安"}));
  EXPECT_EQ(screen_->poiByKeyword().name, (std::vector<std::string>{"K0", "K1"}));
  EXPECT_TRUE(screen_->loadingFooter()->isHidden()) << "one page: nothing more to load";
}

TEST_F(SendMapTest, ThreePagesAskPagesOneThenTwoThenHideTheFooter) {
  open();
  auto& script = LocationScript::shared();
  script.nearbySearches.push(page(3, places("P0-", 12)));
  script.nearbySearches.push(page(3, places("P1-", 12)));
  // The last page is short, which makes the running totals 12, 24 and 29.
  script.nearbySearches.push(page(3, places("P2-", 5)));
  search("故宫");
  EXPECT_FALSE(screen_->loadingFooter()->isHidden());
  EXPECT_EQ(screen_->poiByKeyword().size(), 12u);
  scrollResultsToEnd();
  EXPECT_EQ(screen_->poiByKeyword().size(), 24u);
  EXPECT_FALSE(screen_->loadingFooter()->isHidden());
  scrollResultsToEnd();
  EXPECT_EQ(screen_->poiByKeyword().size(), 29u);
  EXPECT_TRUE(screen_->loadingFooter()->isHidden());
  // Every page is loaded by now, so this scroll must ask for nothing; the count of three calls
  // below proves it.
  scrollResultsToEnd();
  const auto calls = searchCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], "page 1 of 12 within 35000 of 30.5,114.3 keyword 故宫");
  EXPECT_EQ(calls[2], "page 2 of 12 within 35000 of 30.5,114.3 keyword 故宫");
}

TEST_F(SendMapTest, AFailedSearchShowsNoResult) {
  open();
  LocationScript::shared().nearbySearches.push(page(0, {}, media::kSearchResultNotFound));
  search("无此地");
  ASSERT_NE(screen_->searchErrorTip(), nullptr);
  EXPECT_EQ(screen_->searchErrorTip()->text(), "无结果");
  // The tip lives inside the results table, so it shows where the rows would have been.
  EXPECT_EQ(screen_->searchErrorTip()->superview(), screen_->searchResultsTable());
  EXPECT_TRUE(screen_->poiByKeyword().empty());
}

TEST_F(SendMapTest, AChosenResultGoesFirstInTheNearbyList) {
  open();
  const Place chosen{"国家大剧院", "西长安街2号", Coordinate{30.52, 114.32}};
  // The chosen place is the second result, so a screen that took the first row instead of the
  // tapped one would fail here.
  LocationScript::shared().nearbySearches.push(page(1, {Place{"X", "x", {30.51, 114.31}}, chosen}));
  search("剧院");
  ASSERT_EQ(screen_->searchResultsTable()->numberOfRowsInSection(0), 2u);
  screen_->didSelectRow(*screen_->searchResultsTable(), ui::IndexPath::forRow(1, 0));
  // Covers the end of the search, the animated move and the look-up at the new centre, whose
  // default answer supplies A0 to A2 behind the chosen place.
  platform::VirtualTime::advance(1);
  EXPECT_FALSE(screen_->displayController()->isActive()) << "the cancel button ended the search";
  EXPECT_EQ(screen_->searchBar()->frame().origin.y, 0) << "the bar is back in place";
  EXPECT_EQ(screen_->mapView()->centerCoordinate(), chosen.pt);
  EXPECT_EQ(screen_->poiByLocation().name, (std::vector<std::string>{"国家大剧院", "A0", "A1", "A2"}));
  // name and pt are parallel lists, so the chosen place has to be put at the front of both.
  EXPECT_EQ(screen_->poiByLocation().pt.front(), chosen.pt);
  EXPECT_EQ(screen_->selectedCellIndex(), 0);
}

TEST_F(SendMapTest, TappingTheChosenRowKeepsTheMapAnotherMovesIt) {
  open();
  const Coordinate before = screen_->mapView()->centerCoordinate();
  screen_->didSelectRow(*screen_->tableView(), ui::IndexPath::forRow(0, 0));
  platform::VirtualTime::advance(1);
  EXPECT_EQ(screen_->mapView()->centerCoordinate(), before);
  // Drops the look-up made while opening, so the loop at the end sees only calls caused by the
  // second tap.
  LocationScript::shared().log.clear();
  screen_->didSelectRow(*screen_->tableView(), ui::IndexPath::forRow(2, 0));
  platform::VirtualTime::advance(1);
  EXPECT_EQ(screen_->mapView()->centerCoordinate(), places("A", 3)[2].pt);
  EXPECT_EQ(screen_->selectedCellIndex(), 2) << "a row's own move keeps its choice";
  // A look-up after a row's own move would replace the list and put the choice back on row 0.
  for (const auto& c : LocationScript::shared().log.calls()) EXPECT_NE(c.name, "reverseGeoCode");
}

// A row or a result lying at the map centre moves nothing: the user's next
// drag still looks its new centre up, and the place sent is one of it.
TEST_F(SendMapTest, ChoosingAPlaceAtTheCentreLeavesTheNextDragItsLookUp) {
  const Place atCentre{"C", "c road", Coordinate{30.5, 114.3}};
  // The place at the centre comes second, so choosing it differs from the row 0 that is selected
  // when a list arrives.
  LocationScript::shared().reverseGeoCodes.setDefault(nearby({Place{"B", "b road", {30.501, 114.301}}, atCentre}));
  open();
  ASSERT_EQ(screen_->mapView()->centerCoordinate(), atCentre.pt);
  screen_->didSelectRow(*screen_->tableView(), ui::IndexPath::forRow(1, 0));
  platform::VirtualTime::advance(1);
  EXPECT_EQ(screen_->selectedCellIndex(), 1);
  // A different default makes the drag's look-up visible: if it were skipped, the list would still
  // read B, C.
  LocationScript::shared().reverseGeoCodes.setDefault(nearby(places("D", 2, 30.6)));
  screen_->mapView()->simulateUserMove(Coordinate{30.6, 114.4});
  platform::VirtualTime::advance(1);
  EXPECT_EQ(screen_->poiByLocation().name, (std::vector<std::string>{"D0", "D1"}));
  EXPECT_EQ(screen_->selectedCellIndex(), 0);

  // A keyword result at the centre goes first at once, and only there.
  const Place result{"D1", "D road 1", screen_->mapView()->centerCoordinate()};
  LocationScript::shared().nearbySearches.push(page(1, {result}));
  search("剧院");
  screen_->didSelectRow(*screen_->searchResultsTable(), ui::IndexPath::forRow(0, 0));
  platform::VirtualTime::advance(1);
  // D1 appears twice because the result is put in front without removing a nearby entry of the
  // same name. The map has not moved, so the D list is still the one from the drag.
  EXPECT_EQ(screen_->poiByLocation().name, (std::vector<std::string>{"D1", "D0", "D1"}));
  LocationScript::shared().reverseGeoCodes.setDefault(nearby(places("E", 2, 30.7)));
  screen_->mapView()->simulateUserMove(Coordinate{30.7, 114.5});
  platform::VirtualTime::advance(1);
  // The chosen result belongs to one list only; the next look-up replaces it together with the
  // rest.
  EXPECT_EQ(screen_->poiByLocation().name, (std::vector<std::string>{"E0", "E1"}));
}

TEST_F(SendMapTest, TheBodyIsPrettyPrintedWithCoordinateTexts) {
  const std::string body = sendMapViewController::locationBody("31.2", "121.5", "外滩", "中山东一路");
  EXPECT_NE(body.find('\n'), std::string::npos);
  // Comparing parsed values keeps key order and indentation out of the check.
  auto parsed = platform::parseJson(body);
  ASSERT_TRUE(parsed.ok());
  // Coordinates are JSON strings, not numbers, and the address is the name and the street joined
  // by a hyphen.
  const platform::Value expected = platform::Dictionary{
      {"type", "location"},
      {"location", platform::Dictionary{{"url", ""}, {"longitude", "121.5"}, {"latitude", "31.2"},
                                        {"address", "外滩-中山东一路"}}}};
  EXPECT_EQ(parsed.value(), expected);
}

TEST_F(SendMapTest, NothingIsSentWithoutNearbyPlaces) {
  LocationScript::shared().reverseGeoCodes.setDefault(nearby({}));
  open();
  ASSERT_TRUE(screen_->poiByLocation().empty());
  screen_->sendLocation();
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), screen_.get()) << "the screen stays";
  // The path is built from the centre of this screen, so a snapshot written for it would be found
  // here.
  EXPECT_FALSE(platform::pathExists(LocationMsgUtil::getLocationImagePath(30.5, 114.3)));
}

TEST_F(SendMapTest, DraggingTheListRaisesAndLowersIt) {
  open();
  const double listY = screen_->tableView()->frame().origin.y;
  const double W = ui::Screen::bounds().size.width;
  screen_->setListRaised(true);
  driver_.waitForAnimations();
  EXPECT_TRUE(screen_->isListRaised());
  // The rise is a third of the width less 40 points: 85 on a 375-point screen, from 344 up to 259.
  EXPECT_DOUBLE_EQ(screen_->tableView()->frame().origin.y, listY - (W / 3 - 40));
  // A map move lowers it again.
  screen_->mapView()->simulateUserMove(Coordinate{30.6, 114.4});
  platform::VirtualTime::advance(1);
  driver_.waitForAnimations();
  EXPECT_FALSE(screen_->isListRaised());
  EXPECT_DOUBLE_EQ(screen_->tableView()->frame().origin.y, listY);
  // The move also looked up its new centre, and a fresh list starts with its first row chosen.
  EXPECT_EQ(screen_->selectedCellIndex(), 0);
}

// The list follows the finger: dragged up past 15 points it rises over the
// map, dragged down past -15 points it goes back.
TEST_F(SendMapTest, TheFingerRaisesAndLowersTheList) {
  open();
  const double listY = screen_->tableView()->frame().origin.y;
  // Drags by dy points, negative for up, with the path centred on the list. The centre is read
  // anew on each call because the list has moved since the last one.
  const auto dragList = [&](double dy) {
    const ui::Point c = screen_->tableView()->frameOnScreen().center();
    driver_.drag(ui::Point{c.x, c.y - dy / 2}, ui::Point{c.x, c.y + dy / 2});
    driver_.waitForAnimations();
  };
  dragList(-120);
  EXPECT_TRUE(screen_->isListRaised());
  EXPECT_LT(screen_->tableView()->frame().origin.y, listY);
  dragList(120);
  EXPECT_FALSE(screen_->isListRaised());
  EXPECT_DOUBLE_EQ(screen_->tableView()->frame().origin.y, listY);
}

}  // namespace
}  // namespace message
