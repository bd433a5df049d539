/*
 * Shows the user's own position on a map and names the place found there. Each appearance creates
 * a new location service and geocoder; the first position reported is drawn, saved and sent off
 * for geocoding, and the service is then stopped until the button asks again. The geocoder's
 * answer arrives later through its own callback and places the marker. Leaving the screen detaches
 * the delegates, so the callbacks only matter while it is showing.
 */
#include "message/location/open_location_view_controller.h"

#include <cstdlib>

#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "message/location/location_msg_util.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace message {

namespace ui = platform::ui;
namespace media = platform::media;

namespace {

constexpr double kOpenLocationZoom = 17.5;

}  // namespace

openLocationoViewController::openLocationoViewController() = default;
openLocationoViewController::~openLocationoViewController() = default;

void openLocationoViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(foundation::StringUtil::getLocalizableString("location"));
  // The screen owns the button, and the button owns its closure; a strong pointer in there would
  // form a ring that keeps the screen alive after it is popped.
  std::weak_ptr<openLocationoViewController> weak = sharedAs<openLocationoViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) {
      self->navigationController()->popViewController(true);
    }
  });

  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.size.width;
  // The 64 points are the height of the navigation and status bars. On a 320 × 568 screen the map
  // is 504 high and the button starts at (265, 449), which leaves 10 points to the right and
  // below.
  const double mapHeight = screen.size.height - 64;
  mapView_ = std::make_shared<media::MapView>(ui::Rect(0, 0, w, mapHeight));
  // Gives the map a starting centre until a new position arrives; with nothing saved it keeps its
  // own default.
  if (auto saved = LocationMsgUtil::lastUserLocation()) mapView_->setCenterCoordinate(*saved);
  mapView_->setLogoPosition(1);
  mapView_->setZoomLevel(kOpenLocationZoom);
  view()->addSubview(mapView_);

  locationBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 55, mapHeight - 55, 45, 45));
  locationBtn_->setImage(foundation::StringUtil::getImageByResName("Button_positioning_icon.png"),
                         ui::kControlStateNormal);
  locationBtn_->setImage(foundation::StringUtil::getImageByResName("Button_positioning_icon_hl.png"),
                         ui::kControlStateHighlighted);
  locationBtn_->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->locateMe();
  });
  view()->addSubview(locationBtn_);
}

void openLocationoViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  mapView_->viewWillAppear();
  // atoi stops at the first dot, so "10.3.1" compares as 10; comparing the texts would put "10"
  // before "7".
  if (std::atoi(platform::deviceProfile().systemVersion.c_str()) >= 7) {
    if (auto* nav = navigationController()) nav->navigationBar().setTranslucent(false);
  }
  geocodesearch_ = std::make_shared<media::ReverseGeocoder>();
  geocodesearch_->setDelegate(sharedAs<media::SearchDelegate>());
  mapView_->setDelegate(sharedAs<media::MapViewDelegate>());
  locService_ = std::make_shared<media::LocationService>();
  // The delegate is set before the service starts, so that the first position has somewhere to go.
  locService_->setDelegate(sharedAs<media::LocationServiceDelegate>());
  locService_->startUserLocationService();
}

void openLocationoViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  mapView_->setZoomLevel(kOpenLocationZoom);
  if (locService_ && locService_->userLocation()) mapView_->setCenterCoordinate(locService_->userLocation()->coordinate);
  mapView_->setShowsUserLocation(true);
  mapView_->setUserTrackingMode(0);
}

void openLocationoViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  mapView_->viewWillDisappear();
  // An answer still under way is no longer delivered here; viewWillAppear sets all three delegates
  // again.
  mapView_->setDelegate({});
  if (locService_) locService_->setDelegate({});
  if (geocodesearch_) geocodesearch_->setDelegate({});
}

void openLocationoViewController::locateMe() {
  mapView_->removeAnnotations(mapView_->annotations());
  // Needed because didUpdateUserLocation stops the service after each position. The removed marker
  // comes back only with the next geocoding answer.
  if (locService_) locService_->startUserLocationService();
  mapView_->setZoomLevel(kOpenLocationZoom);
}

void openLocationoViewController::didUpdateUserLocation(media::LocationService& service,
                                                        const media::UserLocation& location) {
  if (geocodesearch_) geocodesearch_->reverseGeoCode(location.coordinate);
  mapView_->updateLocationData(location);
  mapView_->setCenterCoordinate(location.coordinate, true);
  // One position is enough for each request; left running, the service would repeat the geocoding
  // and recentre the map with every update.
  service.stopUserLocationService();
  LocationMsgUtil::saveLastUserLocation(location.coordinate);
}

void openLocationoViewController::onGetReverseGeoCodeResult(media::ReverseGeocoder&,
                                                            const media::ReverseGeoCodeResult& result, int error) {
  if (error != media::kSearchNoError) {
    auto alert = std::make_shared<ui::AlertView>("", "定位失败", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                                 std::vector<std::string>{});
    alert->show();
    // Returns before annotation_ is replaced, so a failure leaves the earlier marker object in
    // place.
    return;
  }
  annotation_ = std::make_shared<media::PointAnnotation>();
  annotation_->coordinate = result.location;
  // The list may be empty even on success; the marker is then placed without a title.
  if (!result.poiList.empty()) annotation_->title = result.poiList.front().address + result.poiList.front().name;
  mapView_->setCenterCoordinate(result.location);
  mapView_->addAnnotation(annotation_);
  mapView_->selectAnnotation(annotation_, true);
}

}  // namespace message
