/*
 * Runs a modal picker whose answer comes from a script, from its own buttons or from a direct
 * call, all ending in deliver(). Appearing informs the navigation delegate and takes at most one
 * scripted answer, which is delivered in a later turn. deliver() turns the answer into media info,
 * and the first one accepted settles the picker. PhotoCropperController reuses all this by
 * installing a delegate of its own that crops the pick before calling the completion. Capture
 * fixtures, script, log and orientation rule are shared by all pickers.
 */
#include "platform/media/ui/image_picker.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <mutex>
#include <utility>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/url.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/image_view.h"

namespace platform::media {
namespace {

// Guards the picture and the movie path together, so a reader never sees one from an older setting
// than the other.
std::mutex gCaptureMu;
ui::Image gCapturePicture;
std::string gCaptureMovie;
// Numbers the movie copies, so that two picks in one process get different file names.
std::atomic<int> gCopies{0};
std::mutex gOrientationsMu;
std::function<unsigned()> gOrientations;  // unset: portrait

AnswerScript<PickerAnswer>& pickerScript() {
  static auto* s = new AnswerScript<PickerAnswer>();  // leaked: answers in flight refer to it
  return *s;
}

// The picker's own screen: the picture about to be taken (or chosen) and
// the two buttons of the phone's capture screen.
class PickerScreen : public ui::ViewController {
 public:
  explicit PickerScreen(ImagePickerController* picker) : picker_(picker) {}
  const char* className() const override { return "PUUIImagePickerScreen"; }

  void viewDidLoad() override {
    view()->setBackgroundColor(ui::Color::blackColor());
    auto preview = std::make_shared<ui::ImageView>(view()->bounds());
    preview->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Read once, for the preview and the button's enabled state. The button asks again when
    // tapped, so it picks the fixture set at that time.
    const auto capture = picker_->captureAnswer();
    if (capture && capture->kind == PickerAnswer::Kind::Picture) preview->setImage(capture->picture);
    view()->addSubview(preview);
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::Cancel, [this](ui::BarButtonItem&) { picker_->deliver(PickerAnswer::cancel()); }));
    auto use = ui::BarButtonItem::withTitle("Use", ui::BarButtonItemStyle::Done, [this](ui::BarButtonItem&) {
      if (auto c = picker_->captureAnswer()) picker_->deliver(*c);
    });
    use->setEnabled(capture.has_value());
    navigationItem().setRightBarButtonItem(use);
  }

 private:
  ImagePickerController* picker_;  // owns this screen
};

// A copy of the movie in tmp under a name of our own, as the phone hands
// out; "" when the file cannot be copied.
std::string copyMovieToTmp(const std::string& source) {
  // "MOV_0005.mp4" as the first copy becomes "capture-1.mp4"; a source without a dot gets "mov".
  const auto dot = source.rfind('.');
  const std::string ext = dot == std::string::npos ? "mov" : source.substr(dot + 1);
  auto target = safeChild(AppHome::tmp(), "capture-" + std::to_string(++gCopies) + "." + ext);
  if (!target.ok()) return "";
  if (auto st = createFolder(AppHome::tmp()); !st.isOk()) return "";
  // The counter starts again with each process, so a file of the same name may be left from an
  // earlier run; it is replaced.
  if (auto st = copyItem(source, target.value(), ExistingTarget::Replace); !st.isOk()) {
    debugLog("image picker: movie cannot be copied: " + st.toString());
    return "";
  }
  return fileUrlOfPath(target.value());
}

}  // namespace

void ImagePickerDelegate::didCancel(ImagePickerController& picker) { picker.dismissViewController(true); }

ImagePickerController::ImagePickerController() {
  pushViewController(std::make_shared<PickerScreen>(this), false);
}

void ImagePickerController::setPickerDelegate(std::weak_ptr<ImagePickerDelegate> d) {
  // The delegate is kept twice: here for picks and in the base class for the navigation calls.
  // Setting only the base's would leave picks unheard.
  pickerDelegate_ = d;
  setDelegate(std::move(d));
}

AnswerScript<PickerAnswer>& ImagePickerController::script() { return pickerScript(); }

void ImagePickerController::setCaptureFixtures(ui::Image picture, std::string moviePath) {
  std::lock_guard<std::mutex> lock(gCaptureMu);
  gCapturePicture = std::move(picture);
  gCaptureMovie = std::move(moviePath);
}

std::optional<PickerAnswer> ImagePickerController::captureAnswer() const {
  std::lock_guard<std::mutex> lock(gCaptureMu);
  // A list holding the image type picks the picture even if it also names movies; a list without
  // it, including an empty one, counts as movies only.
  const bool moviesOnly = std::find(mediaTypes_.begin(), mediaTypes_.end(), kMediaTypeImage) == mediaTypes_.end();
  if (moviesOnly) {
    if (gCaptureMovie.empty()) return std::nullopt;
    return PickerAnswer::pickMovie(gCaptureMovie);
  }
  if (gCapturePicture.isNull()) return std::nullopt;
  return PickerAnswer::pickPicture(gCapturePicture);
}

CallLog& ImagePickerController::log() {
  static auto* l = new CallLog();  // leaked with the script
  return *l;
}

void ImagePickerController::setSupportedOrientationsForAllPickers(std::function<unsigned()> orientations) {
  std::lock_guard<std::mutex> lock(gOrientationsMu);
  gOrientations = std::move(orientations);
}

unsigned ImagePickerController::supportedInterfaceOrientations() const {
  std::function<unsigned()> orientations;
  {
    std::lock_guard<std::mutex> lock(gOrientationsMu);
    // Copied out so the function runs with the lock released; it could otherwise deadlock by
    // setting a new rule.
    orientations = gOrientations;
  }
  return orientations ? orientations() : unsigned{ui::kOrientationMaskPortrait};
}

void ImagePickerController::resetForTesting() {
  setSupportedOrientationsForAllPickers(nullptr);
  pickerScript().reset();
  log().clear();
  setCaptureFixtures(ui::Image(), "");
}

// The phone tells the navigation delegate about the picker's own screen when
// the picker comes on screen.
void ImagePickerController::viewWillAppear(bool animated) {
  ui::NavigationController::viewWillAppear(animated);
  // shown_ is set in viewDidAppear(), so coming back after the first full appearance does not
  // announce the screen again.
  if (shown_ || !topViewController()) return;
  if (auto d = pickerDelegate()) d->willShowViewController(*this, *topViewController(), animated);
}

void ImagePickerController::viewDidAppear(bool animated) {
  ui::NavigationController::viewDidAppear(animated);
  if (shown_) return;
  // Set before the delegate is called, so a further appearance cannot take a second scripted
  // answer.
  shown_ = true;
  log().record("appeared", std::to_string(static_cast<int>(sourceType_)));
  if (auto d = pickerDelegate(); d && topViewController()) d->didShowViewController(*this, *topViewController(), animated);
  // The delegate may already have delivered an answer from didShow; the scripted one then stays
  // queued.
  if (answered_) return;
  auto answer = pickerScript().next();
  if (!answer) return;  // the user takes their time
  // Weak, so a waiting answer does not keep a closed picker alive; if the picker is gone by then,
  // the answer is dropped.
  std::weak_ptr<ViewController> self = weak_from_this();
  answerLater([self, a = std::move(*answer)] {
    if (auto s = std::static_pointer_cast<ImagePickerController>(self.lock())) s->deliver(a);
  });
}

void ImagePickerController::deliver(const PickerAnswer& answer) {
  // A tap and a scripted answer can both arrive; only the first is carried out.
  if (answered_) return;
  answered_ = true;
  // Held for the whole call, so the delegate cannot be destroyed in the middle of its own
  // callback.
  auto d = pickerDelegate();
  if (answer.kind == PickerAnswer::Kind::Cancel) {
    log().record("didCancel");
    // With a delegate, closing is left to it; without one the picker has to close itself.
    if (d) {
      d->didCancel(*this);
    } else {
      dismissViewController(true);
    }
    return;
  }
  PickedMedia info;
  if (answer.kind == PickerAnswer::Kind::Movie) {
    info.mediaType = kMediaTypeMovie;
    info.mediaURL = copyMovieToTmp(answer.moviePath);
    if (info.mediaURL.empty()) {
      // A movie that cannot be handed over is no pick.
      answered_ = false;
      deliver(PickerAnswer::cancel());
      return;
    }
  } else {
    info.mediaType = kMediaTypeImage;
    info.originalImage = answer.picture;
    if (sourceType_ == PickerSourceType::Camera) {
      info.metadata.set("Orientation", 1);
      info.metadata.set("PixelWidth", answer.picture.pixelWidth());
      info.metadata.set("PixelHeight", answer.picture.pixelHeight());
    }
    if (allowsEditing_) {
      const int w = answer.picture.pixelWidth();
      const int h = answer.picture.pixelHeight();
      // The largest centred square: a 1200 x 800 picture gives side 800 at x = 200, y = 0. The
      // rectangle is reported even when the answer brings its own edited image.
      const int side = std::min(w, h);
      info.cropRect = ui::Rect((w - side) / 2, (h - side) / 2, side, side);
      if (answer.edited) {
        info.editedImage = *answer.edited;
      } else if (auto square = answer.picture.cropped(info.cropRect); square.ok()) {
        // If cropping fails, editedImage stays empty and the pick is still reported.
        info.editedImage = square.value();
      }
    }
  }
  log().record("didFinishPickingMedia", info.mediaType);
  if (d) {
    d->didFinishPickingMedia(*this, info);
  } else {
    dismissViewController(true);
  }
}

// ---- PhotoCropperController ----

class PhotoCropperController::Receiver final : public ImagePickerDelegate {
 public:
  explicit Receiver(Completion completion) : completion_(std::move(completion)) {}
  void didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& info) override {
    // The cast holds because only PhotoCropperController's constructor creates and installs a
    // Receiver.
    auto& cropper = static_cast<PhotoCropperController&>(picker);
    // Works from the original picture, so an edited version in the answer has no effect here.
    finish(cropper, cropToSize(info.originalImage, cropper.cropSize()));
  }
  void didCancel(ImagePickerController& picker) override {
    finish(static_cast<PhotoCropperController&>(picker), std::nullopt);
  }

 private:
  // Cancelling and a failed crop both arrive as no image, and the completion cannot tell them
  // apart.
  void finish(PhotoCropperController& cropper, std::optional<ui::Image> image) {
    log().record("cropped", image ? "picture" : "none");
    if (completion_) {
      // Closing the cropper is the completion's task; only without one does it close itself.
      completion_(cropper, std::move(image));
    } else {
      cropper.dismissViewController(true);
    }
  }
  Completion completion_;
};

PhotoCropperController::PhotoCropperController(PickerSourceType source, ui::Size cropSize, Completion completion)
    : cropSize_(cropSize), receiver_(std::make_shared<Receiver>(std::move(completion))) {
  setSourceType(source);
  // Restricts the picker to pictures, so captureAnswer() offers the picture fixture and not the
  // movie.
  setMediaTypes({kMediaTypeImage});
  // The picker holds its delegate weakly; receiver_ is the owning reference that keeps it alive as
  // long as the cropper.
  setPickerDelegate(receiver_);
}

std::optional<ui::Image> PhotoCropperController::cropToSize(const ui::Image& picture, ui::Size cropSize) {
  // Also the path of a movie pick, whose info carries no original image.
  if (picture.isNull()) return std::nullopt;
  // Returning here also keeps a zero height out of the division below.
  if (cropSize.width <= 0 || cropSize.height <= 0) return picture;
  const double w = picture.pixelWidth();
  const double h = picture.pixelHeight();
  const double aspect = cropSize.width / cropSize.height;
  double cw = w;
  // Tries the full width first and falls back to the full height. A 400 x 300 picture cropped to
  // 200 x 100 has aspect 2, so the region is 400 x 200 at (0, 50). Cropped to 100 x 100, the
  // height of 400 does not fit, so it becomes 300 x 300 at (50, 0).
  double ch = w / aspect;
  if (ch > h) {
    ch = h;
    cw = h * aspect;
  }
  // Rounding down keeps the region inside the picture, and the minimum of 1 stops extreme
  // proportions from giving an empty one: 10 pixels of width at aspect 20 make a height of 0.5,
  // which becomes 1.
  const ui::Rect rect(std::floor((w - cw) / 2), std::floor((h - ch) / 2), std::max(1.0, std::floor(cw)),
                      std::max(1.0, std::floor(ch)));
  auto cropped = picture.cropped(rect);
  if (!cropped.ok()) return std::nullopt;
  return cropped.value().resized(cropSize, 1);
}

}  // namespace platform::media
