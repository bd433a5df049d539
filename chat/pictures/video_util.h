// VideoUtil: the web apps' video helper. startVideo records a clip with the
// rear camera (movie only, medium quality, trimming allowed), saves it into
// the photo album and, once the album has taken it, remembers its path under
// "videoPath"; playVideo presents PlayVideoViewController, which plays the
// remembered clip (an empty screen when none was ever saved).
//
// "videoPath" changes only after a successful save: a clip the album refuses
// or fails to store leaves the previous one.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/media/ui/image_picker.h"
#include "platform/media/ui/photo_library.h"

namespace message {

// The user-defaults key of the last clip saved into the album.
inline constexpr const char* kVideoPathKey = "videoPath";

class VideoUtil : public platform::media::ImagePickerDelegate,
                  public std::enable_shared_from_this<VideoUtil> {
 public:
  // The shared instance, made on first use.
  static std::shared_ptr<VideoUtil> getUtil();

  // Without a camera: the "not supported" alert; else the camera picker
  // presented over the root screen.
  void startVideo();
  // PlayVideoViewController in a navigation controller over the root screen.
  void playVideo();

  // The camera's answer: a movie the album accepts is saved; the picker
  // closes in every case.
  void didFinishPickingMedia(platform::media::ImagePickerController& picker,
                             const platform::media::PickedMedia& info) override;
  // The album's answer: the path is remembered only without an error.
  void videoDidFinishSaving(const std::string& path, const std::optional<platform::media::MediaError>& error);

  // The remembered path; "" when none.
  static std::string savedVideoPath();
  // The picker of the current recording, if any.
  const std::shared_ptr<platform::media::ImagePickerController>& pickerVideo() const { return pickerVideo_; }

 private:
  std::shared_ptr<platform::media::ImagePickerController> pickerVideo_;
};

// Registers by name, so the shell's "open" reaches them:
// "DisplayVideoViewController" (argument message=PATH or file=NAME) and
// "VideoUtilVideo", a screen that runs VideoUtil's two functions as a web app
// would (record, play), shows the remembered clip and opens it on
// DisplayVideoViewController. Once at launch, main thread.
void installVideoScreens();

}  // namespace message
