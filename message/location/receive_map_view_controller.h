// receiveMapViewController: the place of a location message on a map, with a
// pin, its name and address in a bar at the bottom and the user's own
// position. The navigation button offers a driving route drawn as one
// polyline of every step point of the first route, and the hand-off of the
// destination to the Baidu or Gaode map application (by URL) or to the
// platform's own maps; the right bar button forwards the message through the
// forwarding screen, reached by name ("ForwardingRecentViewController"),
// which closes this screen with the "dismiss" notification after a
// successful forward.
//
// The screen never reads or writes the saved own position.
//
// Openers: the chat's tap on a location bubble makes the screen by name and
// hands it the record (open argument "record", a store::ConvRecord object);
// the shell's "open receiveMapViewController latitude=… longitude=…
// address=…" gives the place directly. The message's address is split at the
// first "-" only into building name and address (a street may hold "-").
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "chat/forwarding_screen.h"
#include "platform/media/location.h"
#include "platform/media/ui/map_view.h"
#include "platform/ui/alert.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace store {
class ConvRecord;
}

namespace message {

class receiveMapViewController : public platform::ui::ViewController,
                                 public platform::media::MapViewDelegate,
                                 public platform::media::LocationServiceDelegate,
                                 public platform::media::SearchDelegate,
                                 public platform::ui::ActionSheetDelegate,
                                 public platform::ui::OpenArgumentsReceiver,
                                 public ForwardingDelegate {
 public:
  static constexpr const char* kClassName = "receiveMapViewController";
  static constexpr double kZoomLevel = 17.5;
  static constexpr double kBarHeight = 70;
  // Tags of the two old-style sheets (before platform version 8).
  static constexpr int kNavigationSheetTag = 100;
  static constexpr int kShareSheetTag = 200;
  // The hand-off offset from the place to the map applications' datum.
  static constexpr double kHandOffLatitudeOffset = -0.0062;
  static constexpr double kHandOffLongitudeOffset = -0.0065;

  receiveMapViewController();
  ~receiveMapViewController() override;
  const char* className() const override { return kClassName; }

  // ---- set by the opener ----
  double latitude = 0;
  double longitude = 0;
  std::string buildingName;
  std::string address;
  std::shared_ptr<const store::ConvRecord> forwardRecord;

  // Building name and address of a message's address text: split at the
  // first "-"; without one both are the whole text.
  static std::pair<std::string, std::string> splitAddress(std::string_view text);
  // The chat's opening step: place, names and forwarded record from a
  // location message. False (nothing set) when the record is no location.
  bool setLocationRecord(std::shared_ptr<const store::ConvRecord> record);
  // "record" (a store::ConvRecord object), or "latitude", "longitude" and
  // "address" (split as above); "buildingName" then overrides the name.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- the hand-off texts (percent-encoded for a URL query) ----
  static std::string baiduMapURL(double latitude, double longitude);
  static std::string gaodeMapURL(double latitude, double longitude, std::string_view backScheme);
  // The client's own URL scheme: the first of Info.plist's
  // CFBundleURLTypes/CFBundleURLSchemes; "" when the build names none.
  static std::string ownURLScheme();

  // ---- actions ----
  void beginNavigation();
  // Route item: hides the shown route, else asks for one.
  void toggleRoute();
  void showNavigationOverlayView();
  void openBaiduMap();
  void openGaodeMap();
  void openAppleMap();
  void ShareWithFriends();
  void openRecentContacts();
  void locateMe();
  void showTransferTips() override;

  // ---- state, for the chat and tests ----
  bool polylineFlag() const { return polylineFlag_; }
  bool mapCenterFlag() const { return mapCenterFlag_; }
  platform::media::Coordinate endCoords() const { return endCoords_; }
  platform::media::MapView* mapView() const { return mapView_.get(); }
  platform::ui::View* navigationView() const { return navigationView_.get(); }
  platform::ui::Button* navigationBtn() const { return navigationBtn_.get(); }
  platform::ui::Button* locationBtn() const { return locationBtn_.get(); }
  platform::ui::Button* shareButton() const { return shareButton_.get(); }
  platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
  platform::ui::Label* addressLabel() const { return addressLabel_.get(); }
  const std::shared_ptr<platform::media::LocationService>& locService() const { return locService_; }
  // The title of the first navigation choice, following polylineFlag.
  std::string routeItemTitle() const;

  // ---- view controller ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // ---- map kit delegates ----
  std::shared_ptr<platform::media::PolylineView> viewForOverlay(
      platform::media::MapView& map, const std::shared_ptr<platform::media::Polyline>& overlay) override;
  void didUpdateUserLocation(platform::media::LocationService& service,
                             const platform::media::UserLocation& location) override;
  void onGetDrivingRouteResult(platform::media::RouteSearch& search, const platform::media::DrivingRouteResult& result,
                               int error) override;
  // Old-style sheets.
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;

 private:
  void buildMap();
  void buildBottomBar();
  void buildShareButton();
  void navigationChoice(int index);
  void dismissed();
  void stopObservingDismiss();

  platform::media::Coordinate endCoords_;
  bool polylineFlag_ = false;
  bool mapCenterFlag_ = false;
  std::shared_ptr<platform::media::MapView> mapView_;
  std::shared_ptr<platform::media::LocationService> locService_;
  std::shared_ptr<platform::media::RouteSearch> routesearch_;
  std::shared_ptr<platform::ui::View> navigationView_;
  std::shared_ptr<platform::ui::Button> navigationBtn_;
  std::shared_ptr<platform::ui::Button> locationBtn_;
  std::shared_ptr<platform::ui::Button> shareButton_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Label> addressLabel_;
  std::shared_ptr<platform::ui::ActionSheet> sheet_;
  bool observingDismiss_ = false;
};

// Registers this screen and openLocationoViewController by name for their
// openers (the chat's bubble tap, the web bridge, the shell). Once at launch,
// main thread.
void installLocationViewers();

}  // namespace message
