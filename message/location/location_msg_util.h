// LocationMsgUtil: what every reader of a location message shares. The map
// snapshot standing for a place is the PNG "<receiveFile>/<lat>-<lon>.png",
// named from the coordinates' shortest round-trip texts (31.2 → "31.2"), so
// the sender and every reader arrive at one file per place. Also the map
// kit's red centre pin and the last own position the map screens keep
// under "lastUserLocation".
//
// installLocationServices fills the chat's location slots at launch (the
// cell, its snapshot look-up, the tap on the map, the chat's hidden-map
// snapshot of ChatLocation) and registers the picking screen by name.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "chat/render/talk_session_util.h"
#include "platform/media/location.h"
#include "platform/ui/image.h"

namespace platform::ui {
class ImageView;
}

namespace store {
class ConvRecord;
}

namespace message {

// The user-defaults key of the last own position: a list of two numbers,
// latitude then longitude.
inline constexpr const char* kLastUserLocationKey = "lastUserLocation";

class LocationMsgUtil {
 public:
  // The snapshot path of a coordinate; empty when there is no user folder.
  static std::string getLocationImagePath(double latitude, double longitude);
  static std::string getLocationImagePath(const chat::LocationModel& model);
  // The picture stored there (read through the encrypted file store); the
  // null image when there is no such file.
  static platform::ui::Image getLocationImage(const chat::LocationModel& model);
  // A new 20 × 20 view of "images/pin_red@2x.png" in the main bundle's
  // "mapapi.bundle" (an empty image view when the bundle lacks it).
  static std::shared_ptr<platform::ui::ImageView> getRedPinImageView();

  // The record's parsed location, null when it is no location message.
  static std::shared_ptr<const chat::LocationModel> locationModelOf(const store::ConvRecord& record);

  // The last own position, read back as the doubles written; none when
  // nothing (or no list of two numbers) is stored.
  static std::optional<platform::media::Coordinate> lastUserLocation();
  static void saveLastUserLocation(platform::media::Coordinate position);
};

// Once at launch (main thread): the chat's location cell and its snapshot,
// the map tap opening "receiveMapViewController", the hidden map's delayed
// snapshot, "sendMapViewController" in the class registry.
void installLocationServices();

}  // namespace message
