/*
 * Turns a location message into a picture by photographing a hidden map that sits in the chat
 * screen's view. One map serves every location row, so a request centres it, notes its record in
 * the screen's curLocationRecord and waits kLocationSnapshotDelay before the picture is taken. A
 * request whose place is no longer the noted one gives up, so the last one wins. The picture goes
 * to a file keyed by the coordinates, then to the record, then to the row if its cell still
 * exists. install must run before rows can reach this work through ChatRowWork.
 */
#include "chat/chat_location.h"

#include <optional>
#include <string_view>

#include "chat/chat_seams.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/record_model.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "platform/application.h"
#include "platform/media/location.h"
#include "platform/media/ui/map_view.h"
#include "platform/runloop.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"

namespace chat {

namespace ui = platform::ui;
namespace media = platform::media;

namespace {

// Empty for a null record or one without a location model, so it also serves as the test for a
// location row.
std::optional<media::Coordinate> chatLocationPlace(const store::ConvRecord* record) {
  if (!record || !hasRecordModel(record->locationModel)) return std::nullopt;
  const auto model = record->locationModel.object<LocationModel>();
  if (!model) return std::nullopt;
  return media::Coordinate{model->lantitude, model->longtitude};
}

// Reading and writing both build the path here, from the same coordinate texts; formatting them
// differently in one place would make stored pictures unfindable.
std::string chatLocationPath(double latitude, double longitude) {
  return foundation::StringUtil::getMapPath(media::coordinateText(latitude), media::coordinateText(longitude));
}

// The hidden map's delegate: the red pin, reused by its identifier.
class ChatLocationPins final : public media::MapViewDelegate {
 public:
  // The pointer is never deleted, so the delegate lives as long as the process, whichever map uses
  // it.
  static std::shared_ptr<ChatLocationPins> shared() {
    static auto* pins = new std::shared_ptr<ChatLocationPins>(std::make_shared<ChatLocationPins>());
    return *pins;
  }
  std::shared_ptr<media::AnnotationView> viewForAnnotation(media::MapView& map,
                                                           const std::shared_ptr<media::PointAnnotation>& a) override {
    auto pin = map.dequeueReusableAnnotationView(kLocationPinReuseId);
    if (!pin) pin = std::make_shared<media::AnnotationView>(a, kLocationPinReuseId);
    // A dequeued pin still carries its earlier annotation, so it is set on both paths.
    pin->setAnnotation(a);
    return pin;
  }
};

}  // namespace

// The tag is what makes the map single: it is built on the first call and found afterwards. The
// screen's view owns it, so the reference is good only while that view keeps it. A screen 375 wide
// gives a map of 375 by 300.
media::MapView& ChatLocation::initMapView(ui::View& screenView) {
  auto* map = dynamic_cast<media::MapView*>(screenView.viewWithTag(kTagLocationHiddenMap));
  if (!map) {
    const double width = ui::Screen::bounds().size.width;
    auto made = std::make_shared<media::MapView>(ui::Rect(0, 0, width, 0.8 * width));
    made->setTag(kTagLocationHiddenMap);
    made->setHidden(true);
    made->setUserInteractionEnabled(false);
    made->setLogoPosition(kLocationHiddenMapLogoPosition);
    made->setZoomLevel(kLocationHiddenMapZoom);
    made->setDelegate(ChatLocationPins::shared());
    // The only pin; prepareSnapshot moves it instead of adding one per record.
    made->addAnnotation(std::make_shared<media::PointAnnotation>());
    screenView.addSubview(made);
    map = made.get();
  }
  map->viewWillAppear();
  return *map;
}

// An empty image stands for every failure: no path, no data or bytes that don't decode.
ui::Image ChatLocation::storedSnapshot(double latitude, double longitude) {
  const std::string path = chatLocationPath(latitude, longitude);
  if (path.empty()) return ui::Image();
  auto data = files::EncryptFileManege::getDataWithPath(path);
  if (!data || data->empty()) return ui::Image();
  auto image = ui::Image::decode(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  return image.ok() ? image.value() : ui::Image();
}

bool ChatLocation::storeSnapshot(const ui::Image& picture, double latitude, double longitude) {
  const std::string path = chatLocationPath(latitude, longitude);
  auto png = picture.encodePng();
  if (path.empty() || !png.ok()) return false;
  return files::EncryptFileManege::saveFileWithPath(path, platform::Data(png->begin(), png->end()));
}

void ChatLocation::prepareSnapshot(ui::TableViewCell& cell, const RecordPtr& record) {
  const auto place = chatLocationPlace(record.get());
  if (!place) return;
  auto talk = talkSessionViewController::getTalkSession();
  auto& map = initMapView(*talk->view());
  talk->curLocationRecord = record;
  map.setCenterCoordinate(*place);
  // Must follow setCenterCoordinate, because the pin takes its place from the map's centre.
  if (!map.annotations().empty()) map.annotations().front()->coordinate = map.centerCoordinate();

  // Cell and screen are held weakly as either may go during the delay; the record is held
  // strongly, so it can still receive its picture.
  std::weak_ptr<ui::View> weakCell = cell.shared_from_this();
  std::weak_ptr<talkSessionViewController> weakTalk = talk;
  platform::dispatchAfterMain(kLocationSnapshotDelay, [weakCell, weakTalk, record, at = *place] {
    auto screen = weakTalk.lock();
    if (!screen) return;
    // Never in the background: the row is tried again when it is built.
    if (platform::Application::shared().state() != platform::ApplicationState::Active) return;
    // Another location row has taken the map since.
    const auto current = chatLocationPlace(screen->curLocationRecord.get());
    // If row A asks for 10, 20 and row B for 30, 40 before A's delay ends, A finds 30, 40 here and
    // stops, while B goes on. Two rows with the same place both pass.
    if (!current || current->latitude != at.latitude || current->longitude != at.longitude) return;
    auto* map = dynamic_cast<media::MapView*>(screen->view()->viewWithTag(kTagLocationHiddenMap));
    if (!map) return;
    const ui::Image snapshot = map->takeSnapshot();
    if (!storeSnapshot(snapshot, at.latitude, at.longitude)) {
      foundation::LogUtil::debug("snapShot: the map snapshot was not written for " +
                                 chatLocationPath(at.latitude, at.longitude));
      return;
    }
    // Comes before the cell check, so the record keeps the picture even when its cell is gone.
    talkSessionUtil::setImageDisplay(*record, snapshot);
    auto cellView = weakCell.lock();
    if (!cellView) return;
    if (auto* image = dynamic_cast<ui::ImageView*>(cellView->viewWithTag(msgtag::kLocation))) image->setImage(snapshot);
    if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cellView->viewWithTag(msgtag::kLocationSpinner)))
      spinner->stopAnimating();
  });
}

void ChatLocation::install() {
  updateChatRowWork([](ChatRowWork& work) {
    work.takeLocationSnapshot = [](ui::TableViewCell& cell, const RecordPtr& record) { prepareSnapshot(cell, record); };
  });
}

}  // namespace chat
