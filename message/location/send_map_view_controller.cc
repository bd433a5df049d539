/*
 * Shows a map with a fixed centre pin, lets the user pick a place and sends it to the chat as a
 * location message. A position fix or a map move asks for a reverse look-up of the centre; its
 * answer fills the nearby list, and the ticked row of that list names the place that is sent.
 * Keyword search fills a second table, and a place chosen there joins the same path: the map
 * moves, the centre is looked up and the choice is put at the head of the nearby list. Three
 * members tie these steps together: selectedCellIndex_ is the ticked row, isClickFlag_ holds back
 * the look-up after a tap on a nearby row, and searchCellIsSelected_ marks a search choice still
 * waiting for its answer. One object is data source and delegate of both tables, so the table
 * callbacks compare addresses to tell them apart.
 */
#include "message/location/send_map_view_controller.h"

#include <algorithm>
#include <utility>

#include "chat/chat_location.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "message/location/location_msg_util.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/runloop.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/window.h"
#include "platform/value.h"

namespace message {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::StringUtil::getLocalizableString;

constexpr double kPickerNavBarHeight = 44;
constexpr double kPickerSearchBarHeight = 45;
constexpr double kPickerLocateButtonSide = 45;
constexpr double kPickerRaiseDuration = 0.35;
// Points the nearby list must be dragged past its top before it rises, or pulled below it before
// it sinks.
constexpr double kPickerRaiseDragThreshold = 15;
// The next result page is asked for once the scroll is within this many points of the end.
constexpr double kPickerMoreResultsDistance = 35;
constexpr double kPickerLoadingFooterHeight = 50;
constexpr int kPickerKitLogoPosition = 1;
constexpr int kPickerKitFollowUser = 1;

double pickerScreenWidth() { return ui::Screen::bounds().size.width; }
double pickerScreenHeight() { return ui::Screen::bounds().size.height; }

// How far raising moves the list, the map and the locate-me button.
double pickerListRise() { return pickerScreenWidth() / 3 - 40; }
// The three distances differ, so the parts slide over each other: on a screen 360 points wide the
// list moves 80, the map 68 and the button 136.
double pickerMapRise() { return pickerScreenWidth() / 6 + 8; }
double pickerButtonRise() { return pickerScreenWidth() / 3 + 16; }

// Shifts relative to the current frame, so each raise needs exactly one matching lowering;
// setListRaised sees to that.
void pickerMoveBy(ui::View* view, double dy) {
  if (!view) return;
  ui::Rect f = view->frame();
  f.origin.y += dy;
  view->setFrame(f);
}

// Sets every property on each call, because a reused cell still carries the text and tick of the
// row it showed before.
std::shared_ptr<ui::TableViewCell> pickerPlaceCell(ui::TableView& table, const char* reuseId, const std::string& name,
                                             const std::string& address, bool checked) {
  auto cell = table.dequeueReusableCell(reuseId);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, reuseId);
  cell->textLabel().setText(name);
  cell->detailTextLabel().setText(address);
  cell->detailTextLabel().setTextColor(ui::Color::grey(0.5));
  cell->setAccessoryType(checked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
  return cell;
}

}  // namespace

// ---- place lists ----

void PlaceLists::clear() {
  // The three vectors run in parallel: index i in each belongs to the same place, so they must
  // always grow, shrink and shift together.
  name.clear();
  address.clear();
  pt.clear();
}

void PlaceLists::append(const media::Place& place) {
  name.push_back(place.name);
  address.push_back(place.address);
  pt.push_back(place.pt);
}

// Moves every existing place down one row; a row index kept from before then points at a different
// place.
void PlaceLists::insertFront(const std::string& n, const std::string& a, media::Coordinate p) {
  name.insert(name.begin(), n);
  address.insert(address.begin(), a);
  pt.insert(pt.begin(), p);
}

// ---- screen ----

sendMapViewController::sendMapViewController() = default;

// The first position update stops the service; this covers a screen that closes before one
// arrives.
sendMapViewController::~sendMapViewController() {
  if (locService_) locService_->stopUserLocationService();
}

void sendMapViewController::viewDidLoad() {
  std::weak_ptr<sendMapViewController> weak = sharedAs<sendMapViewController>();
  const double W = pickerScreenWidth();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(getLocalizableString("location"));
  // The handlers hold the screen weakly: the screen reaches the buttons through its navigation
  // item, and a strong capture would keep it alive in a cycle.
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), getLocalizableString("send"), [weak] {
    if (auto self = weak.lock()) self->sendLocation();
  });
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->goBack();
  });

  // With a width of 360 the map spans y 44 to 332. The pin sits at (180, 144) in the map's own
  // coordinates.
  mapView_ = std::make_shared<media::MapView>(ui::Rect(0, kPickerNavBarHeight, W, 0.8 * W));
  if (const auto saved = LocationMsgUtil::lastUserLocation()) mapView_->setCenterCoordinate(*saved);
  mapView_->setLogoPosition(kPickerKitLogoPosition);
  redPin_ = LocationMsgUtil::getRedPinImageView();
  redPin_->setCenter(ui::Point{W / 2, 0.4 * W});
  // The pin is a subview of the map view, not an annotation, so it stays in the middle while the
  // map slides beneath it. The picked point is therefore always the map's centre coordinate.
  mapView_->addSubview(redPin_);
  mapView_->setZoomLevel(kZoomLevel);
  view()->addSubview(mapView_);

  // Starts where the map ends. On a 360 by 640 screen that is y 332, with a height of 640 - 360 +
  // 120 - 88 = 312.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0.8 * W + kPickerNavBarHeight, W, pickerScreenHeight() - W + W / 3 - 2 * kPickerNavBarHeight), ui::TableViewStyle::Plain);
  tableView_->setTag(kNearbyTableTag);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);

  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, W, kPickerSearchBarHeight));
  searchBar_->setPlaceholder(getLocalizableString("search_tips"));
  view()->addSubview(searchBar_);
  displayController_ = ui::SearchDisplayController::create(searchBar_, *this);
  displayController_->setDelegate(sharedAs<ui::SearchDisplayDelegate>());
  displayController_->setSearchBarDelegate(sharedAs<ui::SearchBarDelegate>());
  displayController_->setSearchResultsDataSource(sharedAs<ui::TableViewDataSource>());
  displayController_->setSearchResultsDelegate(sharedAs<ui::TableViewDelegate>());
  // The footer must exist before showLoadingFooter can hide it, and it stays hidden until a search
  // needs it.
  loadingFooter_ = makeLoadingFooter(W);
  displayController_->searchResultsTableView().setTableFooterView(loadingFooter_);
  showLoadingFooter(false);

  // Only the fixed parts of the query are set here; searchButtonClicked fills in the keyword and
  // the centre to search around.
  poiSearch_ = std::make_shared<media::PoiSearch>();
  poiSearch_->setDelegate(sharedAs<media::SearchDelegate>());
  currentPage_ = 0;
  nearBySearchOption_.pageIndex = 0;
  nearBySearchOption_.pageCapacity = kPageCapacity;
  nearBySearchOption_.radius = kSearchRadius;

  // Lies over the lower right corner of the map: at width 360 its bottom edge is at 327, five
  // points above the map's edge. It is added to the view after the map so that it is drawn on top.
  locationBtn_ = std::make_shared<ui::Button>(
      ui::ButtonType::Custom,
      ui::Rect(W - 55, 0.8 * W + kPickerNavBarHeight - 50, kPickerLocateButtonSide, kPickerLocateButtonSide));
  locationBtn_->setImage(foundation::StringUtil::getImageByResName("Button_positioning_icon.png"));
  locationBtn_->setImage(foundation::StringUtil::getImageByResName("Button_positioning_icon_hl.png"),
                         ui::kControlStateHighlighted);
  locationBtn_->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                          [weak](ui::Control&, ui::ControlEvent) {
                            if (auto self = weak.lock()) self->startLocation();
                          });
  view()->addSubview(locationBtn_);
}

std::shared_ptr<ui::View> sendMapViewController::makeLoadingFooter(double width) {
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, kPickerLoadingFooterHeight));
  auto text = std::make_shared<ui::Label>(ui::Rect(width / 2 - 20, 5, 70, 30));
  text->setText(kLoadingText);
  footer->addSubview(text);
  auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner->setFrame(ui::Rect(width / 2 - 50, 10, 20, 20));
  spinner->startAnimating();
  footer->addSubview(spinner);
  return footer;
}

// Undoes viewWillDisappear, which detaches the delegates: each appearance makes a new geocoder and
// location service and attaches the map again. A new fix is therefore requested every time the
// screen appears, and it recentres the map. The service's delegate is set before the start so that
// no early update is missed.
void sendMapViewController::viewWillAppear(bool) {
  mapView_->viewWillAppear();
  if (auto* nav = navigationController()) nav->navigationBar().setTranslucent(false);
  geocodesearch_ = std::make_shared<media::ReverseGeocoder>();
  geocodesearch_->setDelegate(sharedAs<media::SearchDelegate>());
  displayParam_.isRotateAngleValid = true;
  displayParam_.isAccuracyCircleShow = false;
  displayParam_.locationViewImgName = "icon_center_point";
  displayParam_.locationViewOffsetX = 0;
  displayParam_.locationViewOffsetY = 0;
  mapView_->updateLocationViewWithParam(displayParam_);
  mapView_->setDelegate(sharedAs<media::MapViewDelegate>());
  locService_ = std::make_shared<media::LocationService>();
  locService_->setDelegate(sharedAs<media::LocationServiceDelegate>());
  locService_->startUserLocationService();
}

void sendMapViewController::viewDidAppear(bool) {
  mapView_->setZoomLevel(kZoomLevel);
  // Before the first own position the map stays where it was (the saved
  // position), not at 0°, 0°.
  if (locService_ && locService_->userLocation()) mapView_->setCenterCoordinate(locService_->userLocation()->coordinate);
  mapView_->setShowsUserLocation(false);
  mapView_->setUserTrackingMode(kPickerKitFollowUser);
}

// Detaches the map, location and geocoder callbacks, so that a late answer does not change the
// lists or move the map while the screen is hidden.
void sendMapViewController::viewWillDisappear(bool) {
  mapView_->viewWillDisappear();
  mapView_->setDelegate({});
  if (locService_) locService_->setDelegate({});
  if (geocodesearch_) geocodesearch_->setDelegate({});
}

void sendMapViewController::viewWillLayoutSubviews() {
  if (!tableView_) return;
  // Every layout pass puts the list back to its top and its lowered place, before any new frames
  // are worked out.
  tableView_->setContentOffset(ui::Point{0, 0});
  setListRaised(false);
  const double W = pickerScreenWidth();
  // The map's own width records the last layout, so ordinary passes end here and leave the frames
  // alone.
  if (mapView_->frame().width() == W) return;
  // The screen turned: the map and the list follow its width.
  mapView_->setFrame(ui::Rect(0, kPickerNavBarHeight, W, 0.6 * pickerScreenHeight()));
  // Uses the bounds, not the frame, because the pin is placed in the map's coordinates.
  redPin_->setCenter(ui::Point{W / 2, mapView_->bounds().height() / 2});
  const double mapBottom = mapView_->frame().maxY();
  // On a 640 by 360 screen the map ends at 44 + 216 = 260 and the list gets the remaining 100
  // points. The lower limit of zero keeps a very low screen from giving a negative height.
  tableView_->setFrame(ui::Rect(0, mapBottom, W, std::max(0.0, pickerScreenHeight() - mapBottom)));
  tableView_->reloadData();
  locationBtn_->setFrame(ui::Rect(W - 50, mapBottom - 50, kPickerLocateButtonSide, kPickerLocateButtonSide));
}

// ---- own position, map moves, nearby places ----

void sendMapViewController::startLocation() {
  if (!locService_) {
    locService_ = std::make_shared<media::LocationService>();
    locService_->setDelegate(sharedAs<media::LocationServiceDelegate>());
  }
  // Needed on every tap, since didUpdateUserLocation stops the service after one position.
  locService_->startUserLocationService();
  mapView_->setZoomLevel(kZoomLevel);
}

// Takes one position per start: look up, recentre, stop, save. The look-up is asked for directly
// because a map already at that point may report no move, and the list would then not be filled.
void sendMapViewController::didUpdateUserLocation(media::LocationService& service, const media::UserLocation& location) {
  reverseGeocode(location.coordinate);
  mapView_->updateLocationData(location);
  mapView_->setCenterCoordinate(location.coordinate, true);
  service.stopUserLocationService();
  // viewDidLoad centres the next map on the saved position until a fresh one arrives.
  LocationMsgUtil::saveLastUserLocation(location.coordinate);
}

// The answer comes later, in onGetReverseGeoCodeResult. A request that is not accepted is only
// logged, and the nearby list keeps its present rows.
void sendMapViewController::reverseGeocode(media::Coordinate point) {
  if (!geocodesearch_) return;
  if (!geocodesearch_->reverseGeoCode(point)) foundation::LogUtil::debug("sendMapViewController: reverse geocoding not asked");
}

// Handles both drags and moves made by the code. After a drag the places around the new centre are
// looked up and row 0 becomes the choice. After a tap on a nearby row isClickFlag_ is set, so the
// list and its tick stay as they are.
void sendMapViewController::regionDidChange(media::MapView& map, bool) {
  if (!isClickFlag_) {
    reverseGeocode(map.centerCoordinate());
    selectedCellIndex_ = 0;
  }
  tableView_->setContentOffset(ui::Point{0, 0});
  setListRaised(false);
  // The flag covers a single move; left set, it would also suppress the look-up of the next drag.
  isClickFlag_ = false;
}

void sendMapViewController::onGetReverseGeoCodeResult(media::ReverseGeocoder&, const media::ReverseGeoCodeResult& result,
                                                      int) {
  // A failed look-up leaves the list empty (and "send" then does nothing).
  poiByLocationDic_.clear();
  // The service's order is kept, and row 0 is what gets sent unless the user picks another.
  for (const auto& place : result.poiList) poiByLocationDic_.append(place);
  // A waiting search choice becomes row 0: choosing "Cafe" near "Bank" and "Park" gives Cafe,
  // Bank, Park. It is not added when the first name already matches. It is added even to an empty
  // answer, so the choice can still be sent when the look-up finds nothing.
  if (searchCellIsSelected_) {
    const media::Place& chosen = searchSelectedPlace_;
    if (poiByLocationDic_.empty() || poiByLocationDic_.name.front() != chosen.name)
      poiByLocationDic_.insertFront(chosen.name, chosen.address, chosen.pt);
    // Used once; otherwise the same choice would head the list after every later drag.
    searchCellIsSelected_ = false;
  }
  reloadNearbyList();
}

// The reload runs in a later turn of the main loop and reads the lists as they are then. Until it
// does, the table may still ask for rows of the old list, which cellForRow has to allow for.
void sendMapViewController::reloadNearbyList() {
  std::weak_ptr<sendMapViewController> weak = sharedAs<sendMapViewController>();
  platform::dispatchAsyncMain([weak] {
    if (auto self = weak.lock()) self->tableView_->reloadData();
  });
}

// Because the moves are relative, a repeated request must do nothing, or the parts would drift a
// step further each time. That also lets callers ask for the lowered state without checking first.
void sendMapViewController::setListRaised(bool raised) {
  if (raised == flag_) return;
  // Set before the animation, so scroll events that arrive during it do not start a second one.
  flag_ = raised;
  // y grows downwards, so raising is a negative shift.
  const double sign = raised ? -1 : 1;
  std::weak_ptr<sendMapViewController> weak = sharedAs<sendMapViewController>();
  ui::animate(kPickerRaiseDuration, [weak, sign] {
    auto self = weak.lock();
    if (!self) return;
    pickerMoveBy(self->tableView_.get(), sign * pickerListRise());
    pickerMoveBy(self->mapView_.get(), sign * pickerMapRise());
    pickerMoveBy(self->locationBtn_.get(), sign * pickerButtonRise());
  });
}

// ---- tables ----

ui::TableView* sendMapViewController::searchResultsTable() const {
  return displayController_ ? &displayController_->searchResultsTableView() : nullptr;
}

std::size_t sendMapViewController::numberOfRows(ui::TableView& table, std::size_t) {
  // Any table other than the nearby one is taken to be the search results.
  return &table == tableView_.get() ? poiByLocationDic_.size() : poiByKeywordDic_.size();
}

std::shared_ptr<ui::TableViewCell> sendMapViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (&table == tableView_.get()) {
    // The table can ask for a row the list no longer has, between a change of the list and its
    // reload. Such a row is drawn blank instead of reading past the end.
    const bool known = row < poiByLocationDic_.size();
    return pickerPlaceCell(table, kNearbyCellId, known ? poiByLocationDic_.name[row] : std::string(),
                     known ? poiByLocationDic_.address[row] : std::string(),
                     static_cast<std::int64_t>(row) == selectedCellIndex_);
  }
  const bool known = row < poiByKeywordDic_.size();
  return pickerPlaceCell(table, kSearchCellId, known ? poiByKeywordDic_.name[row] : std::string(),
                   known ? poiByKeywordDic_.address[row] : std::string(), false);
}

double sendMapViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

void sendMapViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (&table == tableView_.get()) {
    // A second tap on the ticked row changes nothing, and a row left over from an older list is
    // ignored.
    if (static_cast<std::int64_t>(row) == selectedCellIndex_ || row >= poiByLocationDic_.size()) return;
    // A place at the centre moves nothing; a flag set for it would swallow
    // the look-up of the user's next drag.
    if (poiByLocationDic_.pt[row] != mapView_->centerCoordinate()) isClickFlag_ = true;
    // sendLocation takes the coordinate from the map's centre and the text from the ticked row, so
    // a choice must both move the map and move the tick.
    mapView_->setCenterCoordinate(poiByLocationDic_.pt[row], true);
    selectedCellIndex_ = static_cast<std::int64_t>(row);
    tableView_->reloadData();
    return;
  }
  if (row >= poiByKeywordDic_.size()) return;
  // Kept by value: ending the search empties the keyword lists.
  searchSelectedPlace_ = {poiByKeywordDic_.name[row], poiByKeywordDic_.address[row], poiByKeywordDic_.pt[row]};
  // Compared before the move, since afterwards the centre may already be the chosen point.
  const bool moves = searchSelectedPlace_.pt != mapView_->centerCoordinate();
  mapView_->setCenterCoordinate(searchSelectedPlace_.pt, true);
  // Ends the search the way a user's tap on the cancel button would. Nothing is pressed if the
  // button no longer exists.
  if (auto cancel = cancelButton_.lock()) cancel->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  searchSelectedCellIndex_ = static_cast<std::int64_t>(row);
  // The next look-up answer puts the choice at the head of the list. isClickFlag_ is left alone
  // here, so the coming map move does ask for that look-up and resets the tick to row 0.
  searchCellIsSelected_ = true;
  // Already at the centre: no move will look it up, so look it up now (a
  // pending choice would otherwise head the list of the next drag).
  if (!moves) {
    reverseGeocode(searchSelectedPlace_.pt);
    selectedCellIndex_ = 0;
  }
}

void sendMapViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView == tableView_.get()) {
    const double y = scrollView.contentOffset().y;
    // Only the user's finger raises or lowers the list; the offsets set by the code also scroll it
    // and must not.
    if (!scrollView.isDragging()) return;
    // An offset of 16 raises the list and -16, a pull past the top, lowers it. Values between
    // change nothing, so small movements do not make it flip back and forth.
    if (!flag_ && y > kPickerRaiseDragThreshold) setListRaised(true);
    if (flag_ && y < -kPickerRaiseDragThreshold) setListRaised(false);
    return;
  }
  ui::TableView* results = searchResultsTable();
  if (&scrollView != results) return;
  // The largest scroll offset: content of 1000 points in a view of 400 gives 600, so the next page
  // is asked for from 565 on.
  const double end = scrollView.contentSize().height - scrollView.bounds().height();
  if (scrollView.contentOffset().y < end - kPickerMoreResultsDistance) return;
  // Scroll events come in quick succession; the flag lets one request through until its answer
  // arrives. The check for an empty list holds paging back until the first page is in.
  if (shouldLoadMoreData_ && !poiByKeywordDic_.empty()) loadNextPage();
}

// Pages count from 0, so with pageNum_ 3 the pages are 0, 1 and 2. Going from 2 to 3 fails the
// test, and only the footer and tip are removed. The next search sets the counter back to 0.
void sendMapViewController::loadNextPage() {
  ++currentPage_;
  nearBySearchOption_.pageIndex = currentPage_;
  if (currentPage_ < pageNum_) {
    nearBySearchOption_.pageCapacity = kPageCapacity;
    nearBySearchOption_.radius = kSearchRadius;
    // onGetPoiResult sets this again after a successful answer; an error leaves it off until the
    // next search.
    shouldLoadMoreData_ = false;
    searchKeyword();
  } else {
    showLoadingFooter(false);
    removeSearchErrorTip();
  }
}

// ---- keyword search ----

void sendMapViewController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) {
  // Each search session starts empty, without rows, footer or tip from the one before.
  poiByKeywordDic_.clear();
  showLoadingFooter(false);
  removeSearchErrorTip();
  controller.searchResultsTableView().reloadData();
  // The cancel button is asked for only after it has been switched on, and the result may still be
  // null.
  controller.searchBar().setShowsCancelButton(true);
  if (ui::NavigationButton* cancel = controller.searchBar().cancelButton()) {
    cancel->setTitle(getLocalizableString("cancel"));
    // Remembered so that didSelectRow can press it; held weakly, so the screen does not keep the
    // button alive.
    cancelButton_ = std::static_pointer_cast<ui::NavigationButton>(cancel->shared_from_this());
  }
}

void sendMapViewController::willShowSearchResultsTableView(ui::SearchDisplayController&, ui::TableView& table) {
  // The platform's own "No Results" never shows.
  for (const auto& sub : table.subviews()) {
    if (auto* label = dynamic_cast<ui::Label*>(sub.get())) label->setText("");
  }
}

// Typing starts no search; only the search key does. Deleting the whole text drops the results at
// once.
void sendMapViewController::textDidChange(ui::SearchBar&, const std::string& text) {
  showLoadingFooter(false);
  if (!text.empty()) return;
  poiByKeywordDic_.clear();
  if (ui::TableView* results = searchResultsTable()) results->reloadData();
  showLoadingFooter(true);
  removeSearchErrorTip();
}

bool sendMapViewController::shouldReloadTableForSearchString(ui::SearchDisplayController&, const std::string&) {
  // The rows change only when an answer arrives or the list is cleared, and those places reload
  // the table themselves.
  return false;
}

void sendMapViewController::searchButtonClicked(ui::SearchBar& bar) {
  const std::string text = bar.text();
  // Counts UTF-16 units, not bytes: "a" or a single common Chinese character is one unit and is
  // refused, although the latter takes three bytes in UTF-8. "ab" passes, and so does one emoji
  // stored as a surrogate pair.
  if (ui::utf8ToUtf16Lenient(text).size() < 2) {
    foundation::UserTipsUtil::showSearchTip();
    return;
  }
  // Answers are appended to this list, so it must be emptied before a new keyword is asked for.
  poiByKeywordDic_.clear();
  showLoadingFooter(true);
  shouldLoadMoreData_ = true;
  currentPage_ = 0;
  bar.resignFirstResponder();
  // Searches around the point now under the pin, which need not be the user's own position.
  nearBySearchOption_.location = mapView_->centerCoordinate();
  nearBySearchOption_.pageCapacity = kPageCapacity;
  nearBySearchOption_.pageIndex = 0;
  nearBySearchOption_.keyword = text;
  searchKeyword();
  if (ui::TableView* results = searchResultsTable()) {
    results->setContentInset(ui::EdgeInsets{});
    results->setScrollIndicatorInsets(ui::EdgeInsets{});
  }
}

void sendMapViewController::searchKeyword() {
  // Serves the first page and the later ones alike; the page index in the option decides which is
  // fetched. Results come back through onGetPoiResult.
  if (!poiSearch_->poiSearchNearBy(nearBySearchOption_))
    foundation::LogUtil::debug("sendMapViewController: the place search was not asked");
}

// Adds one page to the rows already shown. An error drops all pages, not just the failed one, and
// puts the tip in their place. The old tip goes first, so there is never more than one.
void sendMapViewController::onGetPoiResult(media::PoiSearch&, const media::PoiResult& result, int error) {
  removeSearchErrorTip();
  ui::TableView* results = searchResultsTable();
  if (error != media::kSearchNoError) {
    poiByKeywordDic_.clear();
    showSearchErrorTip();
    if (results) results->reloadData();
    return;
  }
  pageNum_ = result.pageNum;
  for (const auto& place : result.poiInfoList) poiByKeywordDic_.append(place);
  shouldLoadMoreData_ = true;
  if (results) results->reloadData();
  // That was the last page: index 2 of 3 gives 2 + 1 == 3, and nothing is left to load.
  if (currentPage_ + 1 == pageNum_) showLoadingFooter(false);
}

// The phone moves the search bar while a search shows and the screen moved
// it back 20 points at each end; this platform's search display leaves the
// bar in place, so nothing moves here.
void sendMapViewController::searchDisplayControllerWillEndSearch(ui::SearchDisplayController&) {
  removeSearchErrorTip();
  tableView_->reloadData();
}

void sendMapViewController::showLoadingFooter(bool shown) {
  if (loadingFooter_) loadingFooter_->setHidden(!shown);
}

void sendMapViewController::showSearchErrorTip() {
  // The tip belongs to the results table, so without that table there is nowhere to show it.
  // Callers remove an earlier tip first, because the member keeps only the latest.
  ui::TableView* results = searchResultsTable();
  if (!results) return;
  searchErrorTip_ = std::make_shared<ui::Label>(ui::Rect(pickerScreenWidth() / 2 - 100, 65, 100, 45));
  searchErrorTip_->setFont(ui::Font::systemFont(18));
  searchErrorTip_->setTextAlignment(ui::TextAlignment::Center);
  searchErrorTip_->setBackgroundColor(ui::Color::whiteColor());
  searchErrorTip_->setTextColor(ui::Color::grey(0.6));
  searchErrorTip_->setText(kNoResultText);
  results->addSubview(searchErrorTip_);
}

void sendMapViewController::removeSearchErrorTip() {
  // Does nothing without a tip, so every step of a search may call it.
  if (!searchErrorTip_) return;
  searchErrorTip_->removeFromSuperview();
  searchErrorTip_.reset();
}

// ---- sending ----

std::string sendMapViewController::locationBody(const std::string& latitude, const std::string& longitude,
                                                const std::string& name, const std::string& address) {
  // Coordinates travel as text. Name and address share one field: "Tower A" and "Main St 5-7"
  // become "Tower A-Main St 5-7", which the receiving screen splits at the first "-" to get both
  // back.
  platform::Dictionary location{{"url", ""},
                                {"longitude", longitude},
                                {"latitude", latitude},
                                {"address", name + "-" + address}};
  platform::Dictionary body{{"type", "location"}, {"location", std::move(location)}};
  auto text = platform::writeJson(platform::Value(std::move(body)), platform::JsonStyle::Pretty);
  // An empty string stands for JSON that could not be written.
  return text.ok() ? text.value() : std::string();
}

void sendMapViewController::sendLocation() {
  // With no nearby place there is no name to send, so the button does nothing and the screen stays
  // open.
  if (poiByLocationDic_.empty()) return;
  // A negative selection counts as the first row. The range check after it covers a tick left
  // beyond the end of a shorter list.
  const auto row = static_cast<std::size_t>(std::max<std::int64_t>(selectedCellIndex_, 0));
  if (row >= poiByLocationDic_.size()) return;
  // Read once, so the message text, the marker and the stored picture all use the same point.
  const media::Coordinate centre = mapView_->centerCoordinate();
  const std::string latitude = media::coordinateText(centre.latitude);
  const std::string longitude = media::coordinateText(centre.longitude);

  auto marker = std::make_shared<media::PointAnnotation>();
  marker->coordinate = centre;
  // Added before the snapshot is taken, so that the picture can include the marker.
  mapView_->addAnnotation(marker);
  // Message files are kept through the encrypted file store.
  if (!chat::ChatLocation::storeSnapshot(mapView_->takeSnapshot(), centre.latitude, centre.longitude))
    foundation::LogUtil::debug("sendLocation: the map snapshot was not written for " +
                               LocationMsgUtil::getLocationImagePath(centre.latitude, centre.longitude));

  // A snapshot that could not be stored is only logged; the message is sent all the same.
  const std::string body =
      locationBody(latitude, longitude, poiByLocationDic_.name[row], poiByLocationDic_.address[row]);
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->setConvStatusToNormal();
  talk->sendMessage(0, body, -1, "", std::nullopt);
  // Closes the screen once the message has been handed to the chat.
  goBack();
}

void sendMapViewController::goBack() {
  // Without a navigation controller there is nothing to pop, and the call has no effect.
  if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace message
