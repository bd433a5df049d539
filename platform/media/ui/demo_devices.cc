#include "platform/media/ui/demo_devices.h"

#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/media/capture_devices.h"
#include "platform/media/location.h"
#include "platform/media/ui/image_picker.h"
#include "platform/media/ui/photo_library.h"

namespace platform::media {

Status installDemoDevices() {
  MapApps::installOpenableSchemes();
  auto bundle = Bundle::main()->bundleNamed("VESKBundle");
  if (!bundle.ok()) return bundle.status();
  auto demo = safeChild(bundle.value()->path(), "DemoMedia");
  if (!demo.ok()) return demo.status();
  if (!isFolder(demo.value())) return Status::notFound("no demo media in the bundle");
  const std::string roll = demo.value() + "/CameraRoll";

  PhotoLibraryScript::shared().setFolder(roll);
  MediaDevices::shared().setCameraDevices(true, true);
  auto picture = ui::Image::load(roll + "/IMG_0001.png");
  ImagePickerController::setCaptureFixtures(picture.ok() ? picture.value() : ui::Image(), roll + "/MOV_0005.mp4");

  auto places = loadPlaceFixture(demo.value() + "/places.json");
  if (!places.ok()) return places.status();
  LocationScript::shared().installFixture(places.value());
  return Status();
}

}  // namespace platform::media
