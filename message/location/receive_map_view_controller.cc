/*
 * Shows a received place on a map, with its name and address in a bar below, and offers ways to
 * get there or to forward the message. The place must be set, through setOpenArguments or
 * setLocationRecord, before the view loads, because the map, pin and labels copy it once while
 * being built. Location and route services are made anew at each appearance and report back
 * through delegates. Navigation either draws a driving route here or hands shifted coordinates to
 * another map application. Forwarding opens a further screen, whose dismissal notification also
 * pops this one.
 */
#include "message/location/receive_map_view_controller.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "message/location/location_msg_util.h"
#include "message/location/open_location_view_controller.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "store/conv_record.h"

namespace message {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::StringUtil::getLocalizableString;

namespace {

// Taken off the full screen height, because the frames below are measured from beneath both bars.
constexpr double kNavigationBarAndStatus = 64;
constexpr double kButtonSide = 45;
constexpr const char* kPositioningImage = "Button_positioning_icon.png";
constexpr const char* kPositioningImageHighlighted = "Button_positioning_icon_hl.png";
constexpr const char* kOwnPositionImage = "icon_center_point@2x.png";
constexpr const char* kGaodeSourceApplication = "MapNavigation";

bool receiveMapOnTablet() { return platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad; }

// snprintf never writes past the buffer and always ends the text, so an overlong result is cut at
// 127 characters. A format with a single %f simply ignores the second number.
std::string receiveMapFormat(const char* format, double a, double b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// Gives six decimals at all times, so 31.2 becomes "31.200000". The snapshot file names use
// another text form, so the two must not be mixed.
std::string receiveMapCoordinateText(double value) { return receiveMapFormat("%f", value, 0); }

std::shared_ptr<ui::Button> receiveMapLocateButton(const ui::Rect& frame) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setImage(foundation::StringUtil::getImageByResName(kPositioningImage), ui::kControlStateNormal);
  button->setImage(foundation::StringUtil::getImageByResName(kPositioningImageHighlighted),
                   ui::kControlStateHighlighted);
  return button;
}

}  // namespace

// ---- receiveMapViewController ----

receiveMapViewController::receiveMapViewController() = default;

// Drops whatever observers are still registered for this object; stopObservingDismiss removes only
// the one for the dismissal.
receiveMapViewController::~receiveMapViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Cuts at the first dash only: "Tower-12 Main-East" gives "Tower" and "12 Main-East". Without a
// dash the whole text serves as both name and address, so neither label is blank unless the text
// is.
std::pair<std::string, std::string> receiveMapViewController::splitAddress(std::string_view text) {
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return {std::string(text), std::string(text)};
  return {std::string(text.substr(0, dash)), std::string(text.substr(dash + 1))};
}

// The checks come before the first assignment, so a false result leaves the screen's place as it
// was. The record itself is kept for forwarding.
bool receiveMapViewController::setLocationRecord(std::shared_ptr<const store::ConvRecord> record) {
  if (!record) return false;
  auto model = LocationMsgUtil::locationModelOf(*record);
  if (!model) return false;
  latitude = model->lantitude;
  longitude = model->longtitude;
  std::tie(buildingName, address) = splitAddress(model->address);
  forwardRecord = std::move(record);
  return true;
}

platform::Status receiveMapViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // A record takes precedence: when the key is present, the loose coordinates are not looked at,
  // even if the record turns out to be unusable.
  if (arguments.contains("record")) {
    auto record = arguments["record"].object<store::ConvRecord>();
    if (!record) return platform::Status::invalidArgument("record: no message record");
    if (!setLocationRecord(std::move(record))) {
      return platform::Status::invalidArgument("record: not a location message");
    }
    return platform::Status::ok();
  }
  // Both keys are checked before either number is stored, so a missing longitude doesn't leave a
  // new latitude behind.
  for (const char* key : {"latitude", "longitude"}) {
    if (!arguments.contains(key)) return platform::Status::invalidArgument(std::string(key) + " is missing");
  }
  latitude = arguments.doubleForKey("latitude");
  longitude = arguments.doubleForKey("longitude");
  std::tie(buildingName, address) = splitAddress(arguments.stringForKey("address"));
  // A name given on its own replaces the one cut from the address, and the address part stays.
  // This path leaves forwardRecord untouched.
  if (arguments.contains("buildingName")) buildingName = arguments.stringForKey("buildingName");
  return platform::Status::ok();
}

// ---- hand-off texts ----

std::string receiveMapViewController::baiduMapURL(double lat, double lon) {
  // The numbers are written as given, with any shift already added by the caller: 31.2 and 121.5
  // become "latlng:31.200000,121.500000". coord_type declares which coordinate system they are to
  // be read in.
  const std::string text =
      "baidumap://map/direction?origin={{我的位置}}&destination=latlng:" + receiveMapCoordinateText(lat) + "," +
      receiveMapCoordinateText(lon) + "|name=目的地&mode=driving&coord_type=gcj02";
  // Escaping comes last and covers the whole text, since the Chinese words, the braces and the bar
  // can't stand in a URL as they are.
  return platform::percentEscape(text, platform::PercentSet::Query);
}

// backScheme is the URL scheme by which the navigation application can return here; openGaodeMap
// fills it from ownURLScheme.
std::string receiveMapViewController::gaodeMapURL(double lat, double lon, std::string_view backScheme) {
  const std::string text = "iosamap://navi?sourceApplication=" + std::string(kGaodeSourceApplication) +
                           "&backScheme=" + std::string(backScheme) + "&lat=" + receiveMapCoordinateText(lat) +
                           "&lon=" + receiveMapCoordinateText(lon) + "&dev=0&style=2";
  return platform::percentEscape(text, platform::PercentSet::Query);
}

std::string receiveMapViewController::ownURLScheme() {
  auto bundle = platform::Bundle::main();
  if (!bundle) return "";
  // Looks only at the first scheme of each URL type and takes the first that isn't empty. With
  // types listing [] and then ["abc", "def"], the result is "abc"; with none, it is the empty
  // text.
  for (const auto& type : bundle->infoValue("CFBundleURLTypes").array()) {
    const auto& schemes = type["CFBundleURLSchemes"].array();
    if (!schemes.empty() && !schemes.front().stringValue().empty()) return schemes.front().stringValue();
  }
  return "";
}

// ---- view ----

void receiveMapViewController::viewDidLoad() {
  std::weak_ptr<receiveMapViewController> weak = sharedAs<receiveMapViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) {
      self->navigationController()->popViewController(true);
    }
  });
  setTitle(getLocalizableString("location"));
  // The map goes in before the locate button and the bar, so that both lie above it where they
  // overlap.
  buildMap();
  buildBottomBar();
  buildShareButton();
}

void receiveMapViewController::buildMap() {
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.size.width;
  const double h = screen.size.height;
  // Copied once here. The pin, the recentring and the route use this copy, while the hand-offs to
  // other applications read latitude and longitude directly.
  endCoords_ = {latitude, longitude};
  mapView_ = std::make_shared<media::MapView>(ui::Rect(0, 0, w, h - kBarHeight - kNavigationBarAndStatus));
  mapView_->setCenterCoordinate(endCoords_);
  mapView_->setZoomLevel(kZoomLevel);
  view()->addSubview(mapView_);

  auto pin = std::make_shared<media::PointAnnotation>();
  pin->coordinate = endCoords_;
  pin->title = buildingName;
  mapView_->addAnnotation(pin);

  // On a 320 × 568 screen the button starts at (265, 384), because 568 - 120 - 64 is 384.
  locationBtn_ = receiveMapLocateButton(
      ui::Rect(w - 55, h - 120 - kNavigationBarAndStatus, kButtonSide, kButtonSide));
  std::weak_ptr<receiveMapViewController> weak = sharedAs<receiveMapViewController>();
  locationBtn_->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->locateMe();
  });
  view()->addSubview(locationBtn_);
}

void receiveMapViewController::buildBottomBar() {
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.size.width;
  const double h = screen.size.height;
  // Starts exactly where the map's first frame ends, since both are worked out from the same
  // height, bar and 64 points.
  navigationView_ = std::make_shared<ui::View>(ui::Rect(0, h - kBarHeight - kNavigationBarAndStatus, w, kBarHeight));
  navigationView_->setBackgroundColor(ui::Color::whiteColor());

  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 10, 0.8 * w, 35));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setText(buildingName);
  navigationView_->addSubview(nameLabel_);

  addressLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 45, 0.8 * w, 15));
  addressLabel_->setFont(ui::Font::systemFont(12));
  addressLabel_->setText(address);
  navigationView_->addSubview(addressLabel_);

  navigationBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 55, 15, kButtonSide, kButtonSide));
  navigationBtn_->setTitle(getLocalizableString("navigation"));
  navigationBtn_->setTitleColor(ui::Color::blackColor());
  std::weak_ptr<receiveMapViewController> weak = sharedAs<receiveMapViewController>();
  // The button belongs to this screen, so its closure holds the screen weakly; a strong pointer
  // would keep the two alive through each other.
  navigationBtn_->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->beginNavigation();
  });
  navigationView_->addSubview(navigationBtn_);
  view()->addSubview(navigationView_);
}

void receiveMapViewController::buildShareButton() {
  shareButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 45, 35));
  shareButton_->setTitle("º º º");
  shareButton_->titleLabel().setFont(ui::Font::systemFont(11));
  shareButton_->setTitleEdgeInsets(ui::EdgeInsets{6, 15, 0, 0});
  std::weak_ptr<receiveMapViewController> weak = sharedAs<receiveMapViewController>();
  shareButton_->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->ShareWithFriends();
  });
  // On a tablet this bar item is also the anchor of the sheet that ShareWithFriends opens.
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(shareButton_));
}

void receiveMapViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The view can appear several times, but the observer must be added once, or a single dismissal
  // would run dismissed repeatedly. It isn't removed in viewWillDisappear, because the
  // notification has to reach this screen while another one covers it.
  if (!observingDismiss_) {
    observingDismiss_ = true;
    std::weak_ptr<receiveMapViewController> weak = sharedAs<receiveMapViewController>();
    platform::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<const void>(weak), kDismissNotification, platform::Value(),
        [weak](const platform::Notification&) {
          if (auto self = weak.lock()) self->dismissed();
        });
  }
  mapView_->viewWillAppear();
  media::LocationViewDisplayParam param;
  param.isRotateAngleValid = true;
  param.isAccuracyCircleShow = false;
  param.locationViewImgName = kOwnPositionImage;
  param.locationViewOffsetX = 0;
  param.locationViewOffsetY = 0;
  mapView_->updateLocationViewWithParam(param);
  // Undoes the detaching in viewWillDisappear. The delegates are in place before the location
  // service starts, so the first position isn't lost.
  mapView_->setDelegate(sharedAs<media::MapViewDelegate>());
  routesearch_ = std::make_shared<media::RouteSearch>();
  routesearch_->setDelegate(sharedAs<media::SearchDelegate>());
  locService_ = std::make_shared<media::LocationService>();
  locService_->setDelegate(sharedAs<media::LocationServiceDelegate>());
  locService_->startUserLocationService();
}

void receiveMapViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  mapView_->setZoomLevel(kZoomLevel);
  // The own-position display is switched off while the tracking mode changes and on again
  // afterwards; keep the three calls in this order.
  mapView_->setShowsUserLocation(false);
  mapView_->setUserTrackingMode(1);
  mapView_->setShowsUserLocation(true);
}

void receiveMapViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  mapView_->viewWillDisappear();
  // From here on, late positions and routes don't reach the hidden screen. The dismissal observer
  // is deliberately not part of this clean-up.
  mapView_->setDelegate({});
  if (locService_) locService_->setDelegate({});
  if (routesearch_) routesearch_->setDelegate({});
}

void receiveMapViewController::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  // Layout can run before buildMap has made the map, and the views used below are made after it.
  if (!mapView_) return;
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.size.width;
  const double h = screen.size.height;
  // Layout passes are frequent, so the width serves as the sign of a turn; with an unchanged width
  // the frames from the first build stand.
  if (mapView_->frame().size.width == w) return;
  // The screen turned.
  mapView_->setFrame(ui::Rect(0, 0, w, h - ui::Screen::statusBarHeight() - 44));
  navigationView_->setFrame(ui::Rect(0, h - kBarHeight - kNavigationBarAndStatus, w, kBarHeight));
  ui::Rect button = navigationBtn_->frame();
  // Only the horizontal place depends on the screen: at a width of 568 the button moves to 513 and
  // keeps its height within the bar.
  button.origin.x = w - 55;
  navigationBtn_->setFrame(button);
}

// ---- own position ----

void receiveMapViewController::locateMe() {
  // The service exists only from the first viewWillAppear on. It has to be started again for each
  // request, as didUpdateUserLocation stops it; the recentring happens there too.
  if (!locService_) return;
  locService_->startUserLocationService();
  mapView_->setZoomLevel(kZoomLevel);
}

void receiveMapViewController::didUpdateUserLocation(media::LocationService& service,
                                                     const media::UserLocation& location) {
  mapView_->updateLocationData(location);
  if (!mapCenterFlag_) {
    // The place stays in view until the user asks for the own position.
    mapView_->setCenterCoordinate(endCoords_, false);
    // Only the first position ever reported centres on the place; each later one moves the map to
    // the user.
    mapCenterFlag_ = true;
  } else {
    mapView_->setCenterCoordinate(location.coordinate, true);
  }
  service.stopUserLocationService();
}

// ---- navigation choices ----

std::string receiveMapViewController::routeItemTitle() const {
  // The flag says whether a route was asked for, so the same menu entry reads as hiding it or
  // showing it.
  return getLocalizableString(polylineFlag_ ? "hide_the_route" : "According_to_route");
}

void receiveMapViewController::beginNavigation() {
  // The order is fixed by navigationChoice, which goes by index: 0 route, 1 Baidu, 2 Gaode, 3
  // Apple. A new entry must be added in both places.
  const std::vector<std::string> choices{routeItemTitle(), getLocalizableString("Baidu_map"),
                                         getLocalizableString("Scott_map"), getLocalizableString("Apple_map")};
  if (std::atoi(platform::deviceProfile().systemVersion.c_str()) >= 8) {
    auto alert = std::make_shared<ui::AlertController>("", "", ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<receiveMapViewController> weak = sharedAs<receiveMapViewController>();
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
      // i is captured by value, so each action keeps its own number after the loop has moved on.
      alert->addAction({choices[i], ui::AlertActionStyle::Default, true, [weak, i](const ui::AlertAction&) {
                          if (auto self = weak.lock()) self->navigationChoice(i);
                        }});
    }
    alert->addAction({getLocalizableString("cancel"), ui::AlertActionStyle::Cancel, true, nullptr});
    // A tablet shows an action sheet as a popover, which needs a view to point at.
    if (receiveMapOnTablet()) alert->setSourceView(navigationBtn_.get(), navigationBtn_->bounds());
    presentViewController(alert, true);
    return;
  }
  sheet_ = std::make_shared<ui::ActionSheet>("", sharedAs<ui::ActionSheetDelegate>(), getLocalizableString("cancel"),
                                             std::nullopt, choices);
  // Both older-style sheets answer through the same clickedButtonAtIndex, which tells them apart
  // by this tag.
  sheet_->setTag(kNavigationSheetTag);
  sheet_->showInView(view().get());
}

void receiveMapViewController::navigationChoice(int index) {
  switch (index) {
    case 0: toggleRoute(); break;
    case 1: openBaiduMap(); break;
    case 2: openGaodeMap(); break;
    case 3: openAppleMap(); break;
    default: break;
  }
}

void receiveMapViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // Cancel has an index of its own and is sorted out first, so that it can't be taken for a
  // choice. In the share sheet index 0 is the only entry.
  if (index == sheet.cancelButtonIndex()) return;
  if (sheet.tag() == kNavigationSheetTag) {
    navigationChoice(index);
  } else if (sheet.tag() == kShareSheetTag && index == 0) {
    openRecentContacts();
  }
}

void receiveMapViewController::toggleRoute() {
  if (polylineFlag_) {
    mapView_->removeOverlays(mapView_->overlays());
    polylineFlag_ = false;
  } else {
    showNavigationOverlayView();
    // Set when the search is requested, not when the route arrives, because the answer comes later
    // through onGetDrivingRouteResult.
    polylineFlag_ = true;
  }
}

void receiveMapViewController::showNavigationOverlayView() {
  if (!routesearch_) return;
  // Without a position yet, the route starts wherever the service last was.
  media::Coordinate from;
  // Uses the last position the service holds, even though it has been stopped since; with none,
  // the default-constructed coordinate is passed on.
  if (locService_ && locService_->userLocation()) from = locService_->userLocation()->coordinate;
  routesearch_->drivingSearch(from, endCoords_);
}

void receiveMapViewController::onGetDrivingRouteResult(media::RouteSearch&, const media::DrivingRouteResult& result,
                                                       int error) {
  // Clears before looking at the error, so a failed search also removes the earlier route and two
  // routes never lie on top of each other.
  mapView_->removeOverlays(mapView_->overlays());
  if (error != media::kSearchNoError || result.routes.empty()) return;
  std::vector<media::Coordinate> points;
  // Only the first route offered is drawn. Its steps are joined in order into one line: steps of 3
  // and 4 points give a line of 7.
  for (const auto& step : result.routes.front().steps) points.insert(points.end(), step.points.begin(), step.points.end());
  // Counted before the move below, after which points can no longer be relied on to hold them.
  const std::size_t count = points.size();
  mapView_->addOverlay(std::make_shared<media::Polyline>(std::move(points)));
  foundation::LogUtil::debug("receiveMapViewController route of " + std::to_string(count) + " points");
}

// The map asks its delegate for this once an overlay has been added. Colour parts run from 0 to 1,
// so the stroke is about (142, 122, 255) at 0.66 opacity.
std::shared_ptr<media::PolylineView> receiveMapViewController::viewForOverlay(
    media::MapView&, const std::shared_ptr<media::Polyline>& overlay) {
  if (!overlay) return nullptr;
  auto view = std::make_shared<media::PolylineView>(overlay);
  view->fillColor = ui::Color::rgba(0, 1, 1, 1);
  view->strokeColor = ui::Color::rgba(0.5568627, 0.4784314, 1, 0.66);
  view->lineWidth = 6;
  return view;
}

// ---- hand-off ----

void receiveMapViewController::openBaiduMap() {
  const std::string url =
      baiduMapURL(latitude + kHandOffLatitudeOffset, longitude + kHandOffLongitudeOffset);
  auto& app = platform::Application::shared();
  // Asks first and does nothing when no installed application takes the URL.
  if (!app.canOpenURL(url)) return;
  app.openURL(url);
}

void receiveMapViewController::openGaodeMap() {
  // Opened without asking first: a missing application fails silently.
  platform::Application::shared().openURL(
      gaodeMapURL(latitude + kHandOffLatitudeOffset, longitude + kHandOffLongitudeOffset, ownURLScheme()));
}

void receiveMapViewController::openAppleMap() {
  media::MapItem current;
  // The starting point is marked as the current location, so it needs neither a name nor
  // coordinates. It goes first in the list, the destination second.
  current.isCurrentLocation = true;
  media::MapItem destination;
  destination.name = buildingName;
  destination.coordinate = {latitude + kHandOffLatitudeOffset, longitude + kHandOffLongitudeOffset};
  media::MapApps::openMapsWithItems({current, destination}, "driving", 0, true);
}

// ---- forwarding ----

void receiveMapViewController::ShareWithFriends() {
  // Splits by system version as beginNavigation does: newer systems answer through the action's
  // closure, older ones through the sheet's delegate and tag.
  if (std::atoi(platform::deviceProfile().systemVersion.c_str()) >= 8) {
    auto alert = std::make_shared<ui::AlertController>("", "", ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<receiveMapViewController> weak = sharedAs<receiveMapViewController>();
    alert->addAction({getLocalizableString("send_to_someone"), ui::AlertActionStyle::Default, true,
                      [weak](const ui::AlertAction&) {
                        if (auto self = weak.lock()) self->openRecentContacts();
                      }});
    alert->addAction({getLocalizableString("cancel"), ui::AlertActionStyle::Cancel, true, nullptr});
    // The popover points at the share button's bar item here, as no view inside the page was
    // tapped.
    if (receiveMapOnTablet()) alert->setBarButtonItem(navigationItem().rightBarButtonItem());
    presentViewController(alert, true);
    return;
  }
  sheet_ = std::make_shared<ui::ActionSheet>("", sharedAs<ui::ActionSheetDelegate>(), getLocalizableString("cancel"),
                                             std::nullopt, std::vector<std::string>{getLocalizableString("send_to_someone")});
  sheet_->setTag(kShareSheetTag);
  sheet_->showInView(view().get());
}

void receiveMapViewController::openRecentContacts() {
  // This screen passes itself as the delegate, which is how showTransferTips gets called once the
  // message is sent. A false result means that no screen came up, so the user is told.
  if (!presentForwardingScreen(forwardRecord, kForwardFromLocationOrGallery, kClassName,
                               sharedAs<ForwardingDelegate>())) {
    foundation::LogUtil::debug("receiveMapViewController::openRecentContacts no forwarding screen");
    foundation::UserTipsUtil::showAlert(getLocalizableString("file_forward_unavailable"));
  }
}

void receiveMapViewController::showTransferTips() { showForwardSentTips(); }

void receiveMapViewController::dismissed() {
  // Done before the pop, so that a repeated notification can't pop a second screen.
  stopObservingDismiss();
  // The forwarding screen calls showTransferTips right after "dismiss"; once
  // popped, nothing else holds this screen, so it stays for that turn.
  auto keep = sharedAs<receiveMapViewController>();
  if (auto* nav = navigationController()) nav->popViewController(false);
  // The block is empty on purpose: holding keep until the main queue runs it is its whole effect.
  // keep has to be taken before the pop, which may release the last other owner.
  platform::dispatchAsyncMain([keep] {});
}

void receiveMapViewController::stopObservingDismiss() {
  // observingDismiss_ stays true, so a later viewWillAppear doesn't add the observer again.
  platform::NotificationCenter::defaultCenter().removeObserver(this, kDismissNotification);
}

// ---- registry ----

void installLocationViewers() {
  auto& registry = platform::ClassRegistry::shared();
  // The maker runs for each opening, so every viewer starts with fresh state and gets its place
  // through setOpenArguments. The tap on a chat map finds the screen by this name.
  registry.registerClass<ui::ViewController>(receiveMapViewController::kClassName,
                                             [] { return std::make_shared<receiveMapViewController>(); });
  registry.registerClass<ui::ViewController>(openLocationoViewController::kClassName,
                                             [] { return std::make_shared<openLocationoViewController>(); });
}

}  // namespace message
