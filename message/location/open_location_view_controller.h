// openLocationoViewController: the web bridge's plain map of the user's own
// position. Each position found is reverse-geocoded and saved as the last own
// position; the answer puts a marker there titled with the nearest place's
// address and name, selected so that its title shows. A failed geocoding
// shows "定位失败". Map moves do nothing here.
//
// Main thread only.
#pragma once

#include <memory>

#include "platform/media/location.h"
#include "platform/media/ui/map_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
}

namespace message {

class openLocationoViewController : public platform::ui::ViewController,
                                    public platform::media::MapViewDelegate,
                                    public platform::media::LocationServiceDelegate,
                                    public platform::media::SearchDelegate {
 public:
  static constexpr const char* kClassName = "openLocationoViewController";

  openLocationoViewController();
  ~openLocationoViewController() override;
  const char* className() const override { return kClassName; }

  void locateMe();

  platform::media::MapView* mapView() const { return mapView_.get(); }
  platform::ui::Button* locationBtn() const { return locationBtn_.get(); }
  const std::shared_ptr<platform::media::PointAnnotation>& annotation() const { return annotation_; }
  const std::shared_ptr<platform::media::LocationService>& locService() const { return locService_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void didUpdateUserLocation(platform::media::LocationService& service,
                             const platform::media::UserLocation& location) override;
  void onGetReverseGeoCodeResult(platform::media::ReverseGeocoder& search,
                                 const platform::media::ReverseGeoCodeResult& result, int error) override;

 private:
  std::shared_ptr<platform::media::MapView> mapView_;
  std::shared_ptr<platform::media::LocationService> locService_;
  std::shared_ptr<platform::media::ReverseGeocoder> geocodesearch_;
  std::shared_ptr<platform::media::PointAnnotation> annotation_;
  std::shared_ptr<platform::ui::Button> locationBtn_;
};

}  // namespace message
