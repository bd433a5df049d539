// CollectionDetailController: one favourite in full, in a vertical scroll
// view: the sender (tap: the person screen), the content laid out by display
// type, and the collect time with the conversation it came from. From it the
// user forwards the item (forward-target picker, origin 102), deletes it
// (through the list that opened it, then pops), plays a voice (AMR decoded to
// WAV, a 1 s countdown on a main-loop timer), plays a video (embedded
// player), opens a file (a spreadsheet in LookFileViewController, a video in
// the video screen, anything else in the document preview), a picture (the
// gallery) or a link (the web page screen).
//
// Decrypted copies (a voice with file encryption on) live in the user's
// private plain-copies folder and are removed when the screen goes.
//
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "favourites/ui/collection_cells.h"
#include "favourites/ui/collection_controller.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/ui/alert.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "store/conv_record.h"

namespace platform {
class Timer;
}
namespace platform::media {
class MoviePlayerController;
class PreviewControllerDataSource;
}  // namespace platform::media
namespace platform::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform::ui
namespace message {
class AudioPlayForIOS6;
class amrToWavMothod;
}  // namespace message

namespace favourites {

class CollectionDetailController : public ui::ViewController,
                                   public ui::OpenArgumentsReceiver,
                                   public ui::ActionSheetDelegate,
                                   public message::FGalleryViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "CollectionDetailController";
  static constexpr double kCountdownInterval = 1;

  CollectionDetailController();
  ~CollectionDetailController() override;
  const char* className() const override { return kClassName; }

  // Set before the screen loads.
  void setCollectionModel(CollectionModelPtr model) { collectionModel_ = std::move(model); }
  const CollectionModelPtr& collectionModel() const { return collectionModel_; }
  void setDelegate(std::weak_ptr<deleteDelegate> delegate) { delegate_ = std::move(delegate); }
  // "originId": the stored favourite of that id (the shell's "open").
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The record forwarded for an item; none for a type that has none.
  static std::shared_ptr<store::ConvRecord> getConvRecordByCollectModel(const MyCollectionModel& model);
  // A picture's shown size at screen width `width`: w when w is at most half
  // the width, else the width less 40, and the height by the proportions;
  // zero for a missing or zero-sized picture.
  static ui::Size pictureDisplaySize(ui::Size picture, double width);

  // ---- state, for the shell and tests ----
  ui::ScrollView& scrollView() const { return *scrollView_; }
  ui::Label* durationLabel() const { return durationLabel_.get(); }
  bool isPlaying() const { return isPlaying_; }
  // The tapped voice is being decoded (off the main thread).
  bool isDecoding() const;
  message::AudioPlayForIOS6* player() const { return audioplay_.get(); }
  // The file the voice plays from (a decrypted copy when encryption is on).
  const std::string& voiceFile() const { return voiceFile_; }
  platform::media::MoviePlayerController* moviePlayer() const { return moviePlayer_.get(); }

  // ---- actions ----
  void editTheCollection();
  void sendThisCollect();
  void deleteThisCollect();
  void playOrPause();
  void playbackQueueStopped();
  void pushQLPreviewCtl();
  void lookOverThePic();
  void openDetailWeb();
  void openLink(const std::string& url);
  void empDetails();
  void backButtonPressed();

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // ActionSheetDelegate
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  // FGalleryViewControllerDelegate
  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryFilePathForPhotoSize(message::FGalleryViewController& gallery, int size,
                                               std::size_t index) override;

 private:
  class LinkTaps;
  void addSubView();
  double addHeader();
  void addFooter(double top, bool showTime);
  double addPieces();
  void addVoiceBubble();
  void addFileBox();
  void addVideoPlayer();
  void addRobotVideo();
  void addLongMessage();
  void addImageText();
  void addPicture();
  void stopCountdown();
  void showDuration(double seconds);
  void releaseVoiceCopy();

  CollectionModelPtr collectionModel_;
  std::weak_ptr<deleteDelegate> delegate_;
  double recordFileSize_ = 0;
  std::shared_ptr<platform::Timer> timer_;
  std::unique_ptr<message::amrToWavMothod> amrtowav_;
  std::unique_ptr<message::AudioPlayForIOS6> audioplay_;
  bool decryptFlag_ = false;
  bool isPlaying_ = false;
  std::string voiceFile_;
  bool voiceCopy_ = false;  // voiceFile_ is a plain copy this screen holds
  std::string wavFile_;     // the decoded voice, in the private folder
  std::vector<std::string> videoCopies_;  // plain copies handed to the video screen
  std::shared_ptr<LinkTaps> linkTaps_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> voicePlayImg_;
  std::shared_ptr<ui::Label> durationLabel_;
  std::unique_ptr<platform::media::MoviePlayerController> moviePlayer_;
  std::shared_ptr<platform::media::PreviewControllerDataSource> previewSource_;
  std::shared_ptr<ui::ActionSheet> sheet_;
};

}  // namespace favourites
