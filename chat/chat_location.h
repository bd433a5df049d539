// ChatLocation: the map snapshot of the chat screen's location rows. The
// screen keeps one hidden map (tag 10000, zoom 17.5, logo position 5, a red
// pin); a row built without its picture centres the map on its place and,
// 2.0 s later, if the application is active and that place still holds the
// map, the map is drawn to the PNG of the coordinate (written through the
// encrypted file store) and shown in the row. Only the latest row wins: an
// earlier pending picture is dropped, and a row whose picture was not taken
// (in the background) keeps its spinner until it is built again.
//
// Main thread; the delayed picture runs on the main run loop.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/image.h"

namespace platform::ui {
class TableViewCell;
class View;
}  // namespace platform::ui

namespace platform::media {
class MapView;
}

namespace store {
class ConvRecord;
}

namespace chat {

inline constexpr int kTagLocationHiddenMap = 10000;
inline constexpr double kLocationHiddenMapZoom = 17.5;
inline constexpr int kLocationHiddenMapLogoPosition = 5;
inline constexpr double kLocationSnapshotDelay = 2.0;
// The reuse identifier of the hidden map's pin.
inline constexpr char kLocationPinReuseId[] = "RedPin";

class ChatLocation {
 public:
  // Once at launch: the rows' snapshot work.
  static void install();
  // The hidden map in the chat screen's view (made once), told of the
  // screen's appearance; every appearance calls it.
  static platform::media::MapView& initMapView(platform::ui::View& screenView);
  // Centres the hidden map on the record's place and takes its picture
  // 2.0 s later (snapShot's checks).
  static void prepareSnapshot(platform::ui::TableViewCell& cell, const std::shared_ptr<store::ConvRecord>& record);
  // The stored picture of a place, and storing one (through the encrypted
  // file store); false when it could not be written.
  static platform::ui::Image storedSnapshot(double latitude, double longitude);
  static bool storeSnapshot(const platform::ui::Image& picture, double latitude, double longitude);
};

}  // namespace chat
