/*
 * Ties location messages into the chat: installLocationServices hands the chat a cell maker, a
 * snapshot look-up and a tap handler, and registers the screen that picks a place. A tap is turned
 * back into its record through the table row under the finger, and the record is passed to a
 * viewer screen opened by name. The remaining helpers let the sending and reading sides agree on
 * one snapshot path per coordinate and on one saved own position, kept in the user defaults.
 */
#include "message/location/location_msg_util.h"

#include <utility>

#include "chat/chat_location.h"
#include "chat/chat_seams.h"
#include "chat/chat_screen_state.h"
#include "chat/render/chat_cell_hooks.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/record_model.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "message/location/location_msg_cell.h"
#include "message/location/send_map_view_controller.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/media/ui/map_view.h"
#include "platform/runloop.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "platform/value.h"
#include "store/conv_record.h"

namespace message {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;

constexpr double kRedPinSide = 20;
// Has to equal the name the viewer is registered under in installLocationViewers, as the screen is
// made by name and not by type.
constexpr const char* kLocationViewerScreen = "receiveMapViewController";

// The chat row holding `view`, as the chat screen lists it.
chat::RecordPtr tappedLocationRecord(ui::GestureRecognizer& tap, std::optional<ui::IndexPath>& row) {
  auto talk = chat::talkSessionViewController::getTalkSession();
  const auto table = talk->chatTableView;
  if (!table) return nullptr;
  // The point is taken in the table's own coordinates, which the row look-up expects. The row also
  // goes back to the caller, who needs it to select the row.
  row = table->indexPathForRowAtPoint(tap.locationInView(table.get()));
  if (!row) return nullptr;
  const std::int32_t index = talk->getIndexByIndexPath(*row);
  // Both ends are tested: with 5 records, -1 and 5 give null, while 0 to 4 give a record.
  if (index < 0 || static_cast<std::size_t>(index) >= talk->convRecordArray.size()) return nullptr;
  return talk->convRecordArray[static_cast<std::size_t>(index)];
}

// A record is returned only after row has been filled, so past the first check row holds a value
// and may be dereferenced.
void openTappedLocation(ui::GestureRecognizer& tap) {
  std::optional<ui::IndexPath> row;
  const chat::RecordPtr record = tappedLocationRecord(tap, row);
  if (!record || !LocationMsgUtil::locationModelOf(*record)) return;
  auto talk = chat::talkSessionViewController::getTalkSession();
  if (talk->isEditingConvRecord) {
    // While messages are being chosen the bubble chooses its row.
    if (auto delegate = talk->chatTableView->delegate()) delegate->didSelectRow(*talk->chatTableView, *row);
    return;
  }
  auto* nav = talk->navigationController();
  if (!nav) return;
  auto screen = ui::makeScreen(kLocationViewerScreen);
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    const platform::Status given =
        receiver->setOpenArguments(platform::Dictionary{{"record", platform::Value::object(record)}});
    if (!given.isOk()) foundation::LogUtil::debug("openTappedLocation: " + given.message());
  }
  nav->pushViewController(screen, true);
}

void attachLocationTap(ui::TableViewCell& cell) {
  ui::View* map = cell.viewWithTag(chat::msgtag::kLocation);
  if (!map) return;
  map->setUserInteractionEnabled(true);
  // Each call adds one more recognizer, so a cell should come here only once in its life.
  map->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(openTappedLocation));
}

}  // namespace

// The file name follows the exact coordinates, so rounding them on one side only would lead to a
// different file.
std::string LocationMsgUtil::getLocationImagePath(double latitude, double longitude) {
  return foundation::StringUtil::getMapPath(media::coordinateText(latitude), media::coordinateText(longitude));
}

std::string LocationMsgUtil::getLocationImagePath(const chat::LocationModel& model) {
  return getLocationImagePath(model.lantitude, model.longtitude);
}

ui::Image LocationMsgUtil::getLocationImage(const chat::LocationModel& model) {
  return chat::ChatLocation::storedSnapshot(model.lantitude, model.longtitude);
}

// A missing bundle, path or picture falls through to the same plain view, so the caller gets a
// view of the fixed size and never null.
std::shared_ptr<ui::ImageView> LocationMsgUtil::getRedPinImageView() {
  auto view = std::make_shared<ui::ImageView>(ui::Rect(0, 0, kRedPinSide, kRedPinSide));
  auto kit = platform::Bundle::main()->bundleNamed("mapapi");
  if (!kit.ok()) return view;
  if (auto path = kit.value()->pathForResource("pin_red@2x", "png", "images")) {
    if (auto image = ui::Image::load(*path); image.ok()) view->setImage(image.value());
  }
  return view;
}

std::shared_ptr<const chat::LocationModel> LocationMsgUtil::locationModelOf(const store::ConvRecord& record) {
  if (!chat::hasRecordModel(record.locationModel)) return nullptr;
  return record.locationModel.object<chat::LocationModel>();
}

std::optional<media::Coordinate> LocationMsgUtil::lastUserLocation() {
  const platform::Value saved = platform::UserDefaults::standard()->objectForKey(kLastUserLocationKey);
  // The shape is checked before the elements are read, since the key may be unset or hold another
  // kind of value.
  if (!saved.isArray() || saved.array().size() != 2) return std::nullopt;
  const platform::Value& latitude = saved.array()[0];
  const platform::Value& longitude = saved.array()[1];
  if (!latitude.isNumber() || !longitude.isNumber()) return std::nullopt;
  return media::Coordinate{latitude.doubleValue(), longitude.doubleValue()};
}

// Latitude goes first, the order lastUserLocation reads back; changing it here alone would swap
// the two numbers.
void LocationMsgUtil::saveLastUserLocation(media::Coordinate position) {
  platform::UserDefaults::standard()->set(kLastUserLocationKey,
                                          platform::Array{platform::Value(position.latitude),
                                                          platform::Value(position.longitude)});
}

void installLocationServices() {
  chat::updateChatCellSlots([](chat::ChatCellSlots& slots) {
    slots.makeLocationCell = [] { return std::make_shared<LocationMsgCell>(); };
    slots.locationImage = [](const store::ConvRecord& record) {
      const auto model = LocationMsgUtil::locationModelOf(record);
      return model ? LocationMsgUtil::getLocationImage(*model) : ui::Image();
    };
  });
  chat::updateChatScreenCellHooks([](chat::ChatCellHooks& hooks) { hooks.addMapViewGesture = attachLocationTap; });
  chat::ChatLocation::install();
  // Only the picking screen is registered here. The viewer that a tap opens is registered by
  // installLocationViewers, which must also have run before the first tap.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      sendMapViewController::kClassName, [] { return std::make_shared<sendMapViewController>(); });
}

}  // namespace message
