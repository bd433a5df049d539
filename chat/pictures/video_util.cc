/*
 * Records a clip, hands it to the photo album, remembers its path in user defaults and plays it
 * back. startVideo presents a camera picker, whose answer arrives in didFinishPickingMedia; the
 * album's answer then reaches videoDidFinishSaving, which writes the path and posts a
 * notification. The flow screen has no clip state of its own: it reads savedVideoPath afresh at
 * load, at each such notification and when its third button is tapped. installVideoScreens
 * registers the screens under names.
 */
#include "chat/pictures/video_util.h"

#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "chat/pictures/display_video_view_controller.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"

namespace message {

namespace ui = platform::ui;
namespace media = platform::media;

namespace {

// Posted (no object) when a clip has been remembered, for the flow screen.
constexpr const char* kVideoSavedNotification = "VideoUtilVideoSaved";
constexpr const char* kVideoFlowName = "VideoUtilVideo";

// Runs VideoUtil's two functions from the shell's `open`, as a web app would,
// shows the remembered clip's file name and opens it on the video message
// player.
class VideoFlowViewController : public ui::ViewController {
 public:
  const char* className() const override { return "VideoFlowViewController"; }
  ~VideoFlowViewController() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

  // Builds the label and buttons first, then observes, and ends with showSaved so that a clip
  // remembered earlier appears without waiting for a notification.
  void viewDidLoad() override {
    foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
    setTitle("视频工具");
    const ui::Rect screen = ui::Screen::bounds();
    status_ = std::make_shared<ui::Label>(ui::Rect(20, 20, screen.width() - 40, 30));
    view()->addSubview(status_);
    addButton("录制视频", 60, [] { VideoUtil::getUtil()->startVideo(); });
    addButton("播放视频", 110, [] { VideoUtil::getUtil()->playVideo(); });
    // The closures below hold the screen weakly. The screen owns its view and so its buttons; a
    // strong pointer in a button's action would close a cycle and keep the screen alive.
    std::weak_ptr<VideoFlowViewController> weak = sharedAs<VideoFlowViewController>();
    // The remembered clip as a video message's file is shown.
    addButton("视频消息", 160, [weak] {
      auto self = weak.lock();
      // Without a navigation controller there is nothing to push onto, so the tap does nothing.
      if (!self || !self->navigationController()) return;
      auto screen = std::make_shared<DisplayVideoViewController>();
      // The path is read at tap time, not when the button is made, so the newest clip opens. With
      // no clip remembered the message is "" and the player is still pushed.
      screen->setMessage(VideoUtil::savedVideoPath());
      self->navigationController()->pushViewController(screen, true);
    });
    platform::NotificationCenter::defaultCenter().addObserver(std::weak_ptr<const void>(weak), kVideoSavedNotification,
                                                              platform::Value(), [weak](const platform::Notification&) {
                                                                if (auto self = weak.lock()) self->showSaved();
                                                              });
    showSaved();
  }

 private:
  // Buttons are 40 high and placed 50 apart: the one at 60 ends at 100 and the next starts at 110.
  // A new row should keep that step.
  void addButton(const char* title, double y, std::function<void()> action) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::System,
                                               ui::Rect(20, y, ui::Screen::bounds().width() - 40, 40));
    button->setTitle(std::string(title));
    // The action is captured by value because the parameter is gone once addButton returns, long
    // before a tap.
    button->addAction(ui::kControlEventTouchUpInside, [action](ui::Control&, ui::ControlEvent) { action(); });
    view()->addSubview(button);
  }
  void showSaved() {
    const std::string path = VideoUtil::savedVideoPath();
    // Only the part after the last slash is shown: for "/a/b/clip.mov" the slash is at 4 and the
    // text starts at 5, giving "clip.mov". A path without a slash is shown whole.
    const auto slash = path.rfind('/');
    status_->setText(path.empty() ? "没有视频" : "已保存 " + path.substr(slash == std::string::npos ? 0 : slash + 1));
  }

  std::shared_ptr<ui::Label> status_;
};

}  // namespace

// The instance must be owned by a shared_ptr, since startVideo calls shared_from_this and the save
// callback relies on weak_from_this.
std::shared_ptr<VideoUtil> VideoUtil::getUtil() {
  static const std::shared_ptr<VideoUtil> util = std::make_shared<VideoUtil>();
  return util;
}

void VideoUtil::startVideo() {
  // Checked before anything is made, so on a device without a camera pickerVideo_ stays as it was.
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::Camera)) {
    foundation::UserTipsUtil::showAlertWithTitle(
        foundation::StringUtil::getLocalizableString("chats_talksession_message_camera_not_support_warning"),
        foundation::StringUtil::getLocalizableString("chats_talksession_message_camera_not_support"));
    return;
  }
  // A new picker is made for each recording and replaces the previous one held here.
  pickerVideo_ = std::make_shared<media::ImagePickerController>();
  pickerVideo_->setPickerDelegate(shared_from_this());
  pickerVideo_->setSourceType(media::PickerSourceType::Camera);
  pickerVideo_->setCameraDevice(media::CameraDevice::Rear);
  // Only movies are asked for, which matches the media type didFinishPickingMedia accepts.
  pickerVideo_->setMediaTypes({media::kMediaTypeMovie});
  pickerVideo_->setVideoQuality(media::VideoQuality::Medium);
  pickerVideo_->setCameraCaptureMode(media::CaptureMode::Video);
  pickerVideo_->setAllowsEditing(true);
  foundation::UIAdapterUtil::presentVC(pickerVideo_);
}

// Makes a new player and navigation controller at each call and hands over no path.
void VideoUtil::playVideo() {
  auto nav = std::make_shared<ui::NavigationController>(std::make_shared<PlayVideoViewController>());
  foundation::UIAdapterUtil::presentVC(nav);
}

// Starts the save and closes the picker without waiting for the album, whose answer comes through
// the callback. Media of another type goes straight to the closing step.
void VideoUtil::didFinishPickingMedia(media::ImagePickerController& picker, const media::PickedMedia& info) {
  if (info.mediaType == media::kMediaTypeMovie) {
    const std::string path = media::filePathOfURL(info.mediaURL);
    if (!path.empty() && media::videoAtPathIsCompatibleWithSavedPhotosAlbum(path)) {
      std::weak_ptr<VideoUtil> weak = weak_from_this();
      media::saveVideoAtPathToSavedPhotosAlbum(
          path, [weak](const std::string& saved, const std::optional<media::MediaError>& error) {
            if (auto self = weak.lock()) self->videoDidFinishSaving(saved, error);
          });
    } else {
      // A refused clip leaves only this log line; the remembered path is not touched.
      foundation::LogUtil::debug("VideoUtil: the album does not take " + path);
    }
  }
  picker.dismissViewController(true);
  // Dropped after the dismissal, because pickerVideo_ may be the last owner of the object `picker`
  // refers to. The comparison keeps a newer picker when an older one answers late.
  if (pickerVideo_.get() == &picker) pickerVideo_.reset();
}

void VideoUtil::videoDidFinishSaving(const std::string& path, const std::optional<media::MediaError>& error) {
  if (error) {
    foundation::LogUtil::debug("VideoUtil: saving " + path + " failed: " + error->description);
    return;
  }
  // Stored before the post, because the flow screen's observer reads the path back from user
  // defaults. The path is the one the album callback reported.
  platform::UserDefaults::standard()->set(kVideoPathKey, platform::Value(path));
  platform::NotificationCenter::defaultCenter().post(kVideoSavedNotification);
}

std::string VideoUtil::savedVideoPath() { return platform::UserDefaults::standard()->stringForKey(kVideoPathKey); }

void installVideoScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(kVideoFlowName, [] { return std::make_shared<VideoFlowViewController>(); });
  registry.registerClass<ui::ViewController>(DisplayVideoViewController::kClassName,
                                             [] { return std::make_shared<DisplayVideoViewController>(); });
}

}  // namespace message
