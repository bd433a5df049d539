#include "platform/media/ui/demo_devices.h"

#include "platform/bundle.h"
#include "platform/json.h"
#include "platform/media/address_book.h"
#include "platform/files.h"
#include "platform/media/capture_devices.h"
#include "platform/media/location.h"
#include "platform/media/ui/image_picker.h"
#include "platform/media/ui/photo_library.h"

namespace platform::media {

namespace {

// The demo people ("contacts.json": [{lastName, firstName, phones: [{label,
// value}]}]) join an empty book, so the contact picker has someone to show.
Status seedAddressBook(const std::string& path) {
  // A missing file is not an error; there is simply nobody to add.
  if (!pathExists(path)) return Status();
  auto text = readWholeText(path);
  if (!text.ok()) return text.status();
  auto json = parseJson(*text);
  if (!json.ok()) return json.status();
  auto book = AddressBook::open();
  if (!book.ok()) return book.status();
  // One existing person is enough to skip the seeding, so a second launch adds no duplicates. The
  // file has been parsed by now, so malformed JSON is reported even for a filled book.
  if (!book.value()->allPeople().empty()) return Status();
  for (const Value& entry : json->array()) {
    Person person;
    person.lastName = entry["lastName"].stringValue();
    person.firstName = entry["firstName"].stringValue();
    for (const Value& phone : entry["phones"].array()) {
      person.phones.push_back({phone["label"].stringValue(), phone["value"].stringValue()});
    }
    // A failed add returns before save() is reached.
    if (Status added = book.value()->addPerson(std::move(person)); !added.isOk()) return added;
  }
  return book.value()->save();
}

}  // namespace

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
  // The picture is optional: if it does not load, an empty image takes its place and the set-up
  // goes on.
  auto picture = ui::Image::load(roll + "/IMG_0001.png");
  // The movie's path is not checked here; the image picker copies the file only when it is picked.
  ImagePickerController::setCaptureFixtures(picture.ok() ? picture.value() : ui::Image(), roll + "/MOV_0005.mp4");

  auto places = loadPlaceFixture(demo.value() + "/places.json");
  if (!places.ok()) return places.status();
  LocationScript::shared().installFixture(places.value());
  return seedAddressBook(demo.value() + "/contacts.json");
}

}  // namespace platform::media
