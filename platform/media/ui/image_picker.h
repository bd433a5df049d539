// The system's image and video picker, presented modally. Its delegate is
// also its navigation delegate, as on the phone, and hears, in order:
// willShow and didShow of the picker's screen, then one of
// didFinishPickingMedia (the picker still on screen; the delegate dismisses
// it) or didCancel (whose default dismisses the picker).
//
// What the user does is scripted per test (ImagePickerController::script()):
// a picture with its edited version, a movie file, or cancel, delivered on
// the main loop in a later turn after the picker has appeared. Without a
// script the picker waits on screen for a tap of its own buttons, which pick
// the capture fixture (setCaptureFixtures) or cancel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/capture_devices.h"
#include "platform/media/scripted.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/value.h"

namespace platform::media {

inline constexpr char kMediaTypeImage[] = "public.image";
inline constexpr char kMediaTypeMovie[] = "public.movie";

enum class VideoQuality { High = 0, Medium = 1, Low = 2, Size640x480 = 3, Size1280x720 = 5 };
enum class CaptureMode { Photo = 0, Video = 1 };

// What a pick hands to the delegate (the phone's info dictionary).
struct PickedMedia {
  std::string mediaType;  // kMediaTypeImage or kMediaTypeMovie
  ui::Image originalImage;
  ui::Image editedImage;  // only when editing is allowed
  ui::Rect cropRect;      // in the original's pixels, with the edited image
  std::string mediaURL;   // movies: a "file://" URL of a copy in tmp
  Dictionary metadata;    // camera pictures: "Orientation", "PixelWidth", "PixelHeight"
};

// One scripted user action.
struct PickerAnswer {
  enum class Kind { Picture, Movie, Cancel };
  Kind kind = Kind::Cancel;
  ui::Image picture;
  std::optional<ui::Image> edited;  // default: the centred square of the picture
  std::string moviePath;

  static PickerAnswer pickPicture(ui::Image picture, std::optional<ui::Image> edited = std::nullopt) {
    return {Kind::Picture, std::move(picture), std::move(edited), {}};
  }
  static PickerAnswer pickMovie(std::string path) { return {Kind::Movie, {}, std::nullopt, std::move(path)}; }
  static PickerAnswer cancel() { return {}; }
};

class ImagePickerController;

class ImagePickerDelegate : public ui::NavigationControllerDelegate {
 public:
  virtual void didFinishPickingMedia(ImagePickerController& /*picker*/, const PickedMedia& /*info*/) {}
  // Default: dismisses the picker, as the phone does for a delegate without it.
  virtual void didCancel(ImagePickerController& picker);
};

class ImagePickerController : public ui::NavigationController {
 public:
  ImagePickerController();
  const char* className() const override { return "UIImagePickerController"; }

  // ---- Settings ------------------------------------------------------------
  static bool isSourceTypeAvailable(PickerSourceType type) {
    return MediaDevices::shared().isSourceTypeAvailable(type);
  }
  PickerSourceType sourceType() const { return sourceType_; }
  void setSourceType(PickerSourceType t) { sourceType_ = t; }
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool on) { allowsEditing_ = on; }
  CameraDevice cameraDevice() const { return cameraDevice_; }
  void setCameraDevice(CameraDevice d) { cameraDevice_ = d; }
  CaptureMode cameraCaptureMode() const { return captureMode_; }
  void setCameraCaptureMode(CaptureMode m) { captureMode_ = m; }
  VideoQuality videoQuality() const { return videoQuality_; }
  void setVideoQuality(VideoQuality q) { videoQuality_ = q; }
  double videoMaximumDuration() const { return maximumDuration_; }  // seconds; 600 by default
  void setVideoMaximumDuration(double s) { maximumDuration_ = s; }

  // Weak; also the navigation delegate.
  void setPickerDelegate(std::weak_ptr<ImagePickerDelegate> d);
  std::shared_ptr<ImagePickerDelegate> pickerDelegate() const { return pickerDelegate_.lock(); }

  // ---- Script and user actions ----------------------------------------------
  // Per test: each appearance takes one answer; none leaves the picker waiting.
  static AnswerScript<PickerAnswer>& script();
  // What the picker's own "use" button picks (the running client sets the
  // demo media): the picture, or the movie file when the picker asks for
  // movies only. Nothing by default.
  static void setCaptureFixtures(ui::Image picture, std::string moviePath);
  // The "use" button's answer for this picker, if any.
  std::optional<PickerAnswer> captureAnswer() const;
  // Carries out `answer` now (main thread), as the user's tap would.
  void deliver(const PickerAnswer& answer);
  static CallLog& log();
  static void resetForTesting();

  // The orientations every picker supports, asked each time a picker is
  // asked (a client-wide rule the phone build makes by extending the picker
  // class; it may follow the device's orientation); portrait when unset.
  static void setSupportedOrientationsForAllPickers(std::function<unsigned()> orientations);
  unsigned supportedInterfaceOrientations() const override;

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  PickerSourceType sourceType_ = PickerSourceType::PhotoLibrary;
  std::vector<std::string> mediaTypes_{kMediaTypeImage};
  bool allowsEditing_ = false;
  CameraDevice cameraDevice_ = CameraDevice::Rear;
  CaptureMode captureMode_ = CaptureMode::Photo;
  VideoQuality videoQuality_ = VideoQuality::Medium;
  double maximumDuration_ = 600;
  std::weak_ptr<ImagePickerDelegate> pickerDelegate_;
  bool answered_ = false;
  bool shown_ = false;
};

// The photo cropper: the picker's screen on a source, then a crop of
// `cropSize` points. The user's pick is the picker's (script or the capture
// fixture); the crop is the centred region of the crop size's proportions,
// drawn at the crop size. The completion hears the cropped picture, or none
// when the user cancelled or the picture could not be cropped; it closes the
// cropper (dismissViewController).
class PhotoCropperController : public ImagePickerController {
 public:
  using Completion = std::function<void(PhotoCropperController& cropper, std::optional<ui::Image> cropped)>;

  PhotoCropperController(PickerSourceType source, ui::Size cropSize, Completion completion);
  const char* className() const override { return "PhotoCropperController"; }
  ui::Size cropSize() const { return cropSize_; }

  // The centred crop of `picture` in the proportions of `cropSize`, drawn at
  // that size (scale 1); the picture itself for an empty crop size; none for
  // a null picture.
  static std::optional<ui::Image> cropToSize(const ui::Image& picture, ui::Size cropSize);

 private:
  class Receiver;
  ui::Size cropSize_;
  std::shared_ptr<Receiver> receiver_;
};

}  // namespace platform::media
