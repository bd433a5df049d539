/*
 * Shows one favourite on a scrolling screen and lets the user play, open, forward or delete it.
 * The record arrives through setOpenArguments or from the opening list; viewDidLoad then builds
 * the scroll view, and addSubView picks the layout by realType. The add methods stack views at
 * computed tops and end with addFooter. Taps come back through weak pointers to the action
 * methods, which push other screens or drive playback. Voice playback shares isPlaying_, timer_,
 * voiceFile_ and wavFile_ between playOrPause, the decode callback and playbackQueueStopped. Plain
 * copies made for playback last until the destructor releases them.
 */
#include "favourites/ui/collection_detail_controller.h"

#include <cmath>

#include "apps/web/open_web_view_controller.h"
#include "broadcast/robot_answer.h"
#include "chat/render/reply_msg_cell.h"
#include "contacts/organizational_view_controller.h"
#include "favourites/ui/look_file_view_controller.h"
#include "files/ui/file_preview.h"
#include "foundation/display_formats.h"
#include "foundation/file_query.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/resource_images.h"
#include "foundation/text_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "chat/pictures/display_video_view_controller.h"
#include "message/voice/amr_to_wav.h"
#include "message/voice/audio_play_for_ios6.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/link_detector.h"
#include "platform/media/ui/movie_player.h"
#include "platform/notification_center.h"
#include "platform/timer.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/value.h"

namespace favourites {

namespace {

namespace SU = foundation::StringUtil;
using SU::getLocalizableString;
using ui::Color;
using ui::Rect;

constexpr Color kVoiceBubbleColor = Color::rgb255(161, 230, 97);
// Must equal the name the audio player posts at the end of a clip. addVoiceBubble listens for it,
// and without a match the icon would go on animating after the sound ends.
constexpr const char* kPlaybackStopped = "playbackQueueStopped";

double detailScreenWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

// The size test comes first because back() on an empty piece is undefined. The shortest match is
// "[#]"; "[#a]" matches too, while "[#a" counts as text.
bool isDetailPictureMarkup(const std::string& piece) {
  return piece.size() >= 3 && piece.compare(0, 2, "[#") == 0 && piece.back() == ']';
}

// Takes what follows the last dot, without the dot and with its case kept: "a.tar.gz" gives "gz",
// while "readme" and "name." both give an empty string.
std::string extensionOfName(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::shared_ptr<ui::Label> detailLabel(const Rect& frame, double fontSize, Color color = Color::blackColor()) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  return label;
}

// A label grown to fit its text at its width.
void growToFit(ui::Label& label) {
  Rect f = label.frame();
  // The width is kept and 1e6 serves as an unlimited height, so the text alone decides. Font, text
  // and line settings must be in place before the call, since a later change does not resize the
  // label again.
  f.size.height = label.sizeThatFits(ui::Size{f.size.width, 1e6}).height;
  label.setFrame(f);
}

// A transparent button laid over views that are already drawn, so that the whole area takes the
// tap. It has to be added after what it covers, or hold those views as its own subviews.
std::shared_ptr<ui::Button> clearButton(const Rect& frame) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  b->setBackgroundColor(Color::clearColor());
  return b;
}

// The link kinds a text piece detects.
constexpr unsigned kDetailLinkKinds = static_cast<unsigned>(platform::LinkKind::Link) |
                                      static_cast<unsigned>(platform::LinkKind::Phone) |
                                      static_cast<unsigned>(platform::LinkKind::Email);

// The file name of a path: "/a/b.mp4" gives "b.mp4", and a name without a slash comes back
// unchanged. It names the plain copies, which thus keep their extension.
std::string lastComponentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares in lower case, so an upper-case scheme passes as well; the caller still hands on the
// url as it was written. Phone and mail links fail all three prefixes.
bool isWebLink(const std::string& url) {
  const std::string lower = platform::toLowerAscii(url);
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("www.");
}

}  // namespace

// Forwards the text pieces' link taps to the screen.
class CollectionDetailController::LinkTaps final : public chat::OHAttributedLabelDelegate {
 public:
  explicit LinkTaps(CollectionDetailController* owner) : owner_(owner) {}
  // Returning false for every url keeps the label from following the link by itself. Web links go
  // to the in-app web screen instead; taps on the detected phone numbers and mail addresses end
  // here.
  bool attributedLabelShouldFollowLink(chat::OHAttributedLabel& /*label*/, const std::string& url) override {
    if (isWebLink(url)) owner_->openLink(url);
    return false;
  }

 private:
  // A raw pointer, because this object is made in the controller's constructor, where
  // weak_from_this has no owner to refer to yet. It must not be used once the controller is gone.
  CollectionDetailController* owner_;
};

CollectionDetailController::CollectionDetailController() : linkTaps_(std::make_shared<LinkTaps>(this)) {}

// Playback stops before the files are released, since the players may still be reading them. The
// notification observer was registered with the raw `this`, so it has to be removed here.
CollectionDetailController::~CollectionDetailController() {
  stopCountdown();
  if (moviePlayer_) moviePlayer_->stop();
  moviePlayer_.reset();
  if (isPlaying_ && audioplay_) audioplay_->stopPlayAudio();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (sheet_) sheet_->setDelegate({});
  releaseVoiceCopy();
  // pushQLPreviewCtl adds one entry for every copy it acquired, so each acquire is paired with one
  // release, even when the same video was opened twice.
  for (const std::string& copy : videoCopies_) files::PlainCopies::release(copy);
}

// voiceCopy_ tells a plain copy from the stored voice file, and only the copy may be released.
// decryptFlag_ and voiceFile_ stay as they are, so playOrPause would go on using the released path
// after this call; it belongs at teardown.
void CollectionDetailController::releaseVoiceCopy() {
  if (voiceCopy_) files::PlainCopies::release(voiceFile_);
  voiceCopy_ = false;
  if (!wavFile_.empty()) platform::removeItem(wavFile_);
  wavFile_.clear();
}

// Opens the screen from an id instead of a record passed in by a list. It must run before
// viewDidLoad, because addSubView builds nothing without collectionModel_. Any key other than
// originId is refused, and so is an id that matches no favourite.
platform::Status CollectionDetailController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "originId") return platform::Status::invalidArgument("unknown argument " + key);
  }
  const std::string id = arguments.stringForKey("originId");
  // Every stored favourite (an empty word matches every body).
  for (auto& m : CollectionDAO::shareDatabase().searchByType(kAllTypes, "")) {
    if (m.originID == id) {
      // Moving out of the element leaves it hollow, which does no harm as the loop ends with this
      // return.
      collectionModel_ = std::make_shared<MyCollectionModel>(std::move(m));
      return platform::Status();
    }
  }
  return platform::Status::invalidArgument("no favourite " + id);
}

// ---------------- records ----------------

std::shared_ptr<store::ConvRecord> CollectionDetailController::getConvRecordByCollectModel(const MyCollectionModel& model) {
  // A robot's image-text item has no message to send.
  if (model.realType == kRealImageText) return nullptr;
  auto r = std::make_shared<store::ConvRecord>();
  // The switch goes by the message type, not by realType, which decides the layout. Each case
  // fills the body and file fields from different members. With type 2 and the fileName "abc", the
  // body is "abc" and the file name "abc.amr". An unlisted type gives null, and sendThisCollect
  // then does nothing.
  r->msg_type = model.type;
  switch (model.type) {
    case 0:
    case 1:
    case kRealTextWithPictures:
      r->msg_body = model.body;
      break;
    case 2:
      r->msg_body = model.fileName;
      r->file_name = model.fileName + ".amr";
      r->file_size = model.fileSize;
      break;
    case 3:
      r->msg_body = model.fileName;
      r->file_name = SU::getVideoNameByVideoUrl(model.fileName);
      r->file_size = model.fileSize;
      break;
    case 4:
      r->msg_body = model.body;
      r->file_name = model.fileName;
      r->file_size = model.fileSize;
      break;
    case 7:
      r->msg_body = model.fileName;
      break;
    default:
      return nullptr;
  }
  return r;
}

// Pictures up to half the width keep their own width; wider ones are fitted to the width less 40,
// which can also enlarge them. At width 320, a 100x50 picture stays 100x50, while 200x100 exceeds
// 160 and becomes 280x140. The height follows the picture's ratio, rounded down.
ui::Size CollectionDetailController::pictureDisplaySize(ui::Size picture, double width) {
  // A picture that did not load has no size. Zero is returned before the ratio below would divide
  // by it, and callers then lay out a view of no height.
  if (picture.width <= 0 || picture.height <= 0) return ui::Size{0, 0};
  const double shownWidth = picture.width <= width / 2 ? picture.width : width - 40;
  return ui::Size{shownWidth, std::floor(shownWidth / (picture.width / picture.height))};
}

// ---------------- the screen ----------------

void CollectionDetailController::viewDidLoad() {
  audioplay_ = std::make_unique<message::AudioPlayForIOS6>();
  setTitle(getLocalizableString("detail"));
  // The handlers are stored in views that this screen owns, so a strong pointer in them would form
  // a cycle and the screen would never be freed. Each handler locks the weak pointer and does
  // nothing if the screen has gone.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<CollectionDetailController>(weak.lock()); };
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [self] {
    if (auto s = self()) s->backButtonPressed();
  });
  foundation::UIAdapterUtil::setRightButtonItemWithImageName(navigationItem(), "more_ios", [self] {
    if (auto s = self()) s->editTheCollection();
  });
  view()->setBackgroundColor(Color::whiteColor());
  const auto b = view()->bounds();
  scrollView_ = std::make_shared<ui::ScrollView>(Rect(0, 0, detailScreenWidth(), b.size.height));
  scrollView_->setAlwaysBounceVertical(true);
  view()->addSubview(scrollView_);
  // Comes last: every add method puts its views into scrollView_, which must exist by then.
  addSubView();
}

// Stops just the countdown, as this is also called when another screen is pushed on top. The sound
// is stopped by backButtonPressed or the destructor.
void CollectionDetailController::viewWillDisappear(bool /*animated*/) { stopCountdown(); }

void CollectionDetailController::addSubView() {
  if (!collectionModel_) return;
  addHeader();
  const MyCollectionModel& m = *collectionModel_;
  switch (m.realType) {
    case kRealText:
    case kRealTextWithPictures: {
      const double y = addPieces();
      addFooter(y, true);
      // The zero width rules out sideways scrolling. The footer's time line is 20 high, so y + 35
      // leaves 15 below it.
      scrollView_->setContentSize(ui::Size{0, y + 35});
      break;
    }
    case kRealPicture:
      addPicture();
      break;
    case kRealVoice:
      // A title marks the robot's items here: a voice without one gets the play bubble, a voice
      // with one is shown as a file. Videos are split in the same way below.
      if (m.title.empty()) {
        addVoiceBubble();
      } else {
        addFileBox();
      }
      break;
    case kRealFile:
      addFileBox();
      break;
    case kRealVideo:
      if (m.title.empty()) {
        addVideoPlayer();
      } else {
        addRobotVideo();
      }
      break;
    case kRealLongMsg:
      addLongMessage();
      break;
    case kRealImageText:
      addImageText();
      break;
    default:
      break;  // an unknown kind shows the sender only
  }
}

// Returns the bottom edge of the header, 69, which is the separator at 68 plus its height of 1.
// addSubView does not use the result: the content methods start from fixed tops of 80 and more, so
// a taller header means changing those as well.
double CollectionDetailController::addHeader() {
  const MyCollectionModel& m = *collectionModel_;
  const double width = detailScreenWidth();
  foundation::LogoPerson person;
  person.empId = m.emp_id;
  person.empSex = m.emp_sex;
  auto icon = std::make_shared<ui::ImageView>(Rect(20, 9, 40, 50));
  icon->setImage(foundation::ImageUtil::getEmpLogo(person));
  icon->setUserInteractionEnabled(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([weak](ui::GestureRecognizer&) {
    if (auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock())) s->empDetails();
  });
  icon->addGestureRecognizer(tap);
  scrollView_->addSubview(icon);
  auto name = detailLabel(Rect(70, 6, 140, 30), 15);
  name->setNumberOfLines(0);
  name->setText(m.userName);
  scrollView_->addSubview(name);
  auto time = detailLabel(Rect(70, 35, 150, 25), 12, Color::lightGrayColor());
  time->setText(m.msgTime);
  scrollView_->addSubview(time);
  auto line = std::make_shared<ui::View>(Rect(20, 68, width - 40, 1));
  line->setBackgroundColor(Color::lightGrayColor());
  scrollView_->addSubview(line);
  return 69;
}

// `top` is the upper edge of the time line. The origin label starts 15 higher and is 50 high, so
// both frames are centred on top + 10. An item without a group name gets no origin label.
void CollectionDetailController::addFooter(double top, bool showTime) {
  const MyCollectionModel& m = *collectionModel_;
  if (showTime) {
    auto collected = detailLabel(Rect(20, top, 150, 20), 12, Color::lightGrayColor());
    collected->setText(getLocalizableString("collected_in") + m.timeText);
    scrollView_->addSubview(collected);
  }
  if (!m.groupName.empty()) {
    const double width = detailScreenWidth();
    auto from = detailLabel(Rect(120, top - 15, width - 120, 50), 12, Color::lightGrayColor());
    from->setNumberOfLines(0);
    from->setText(getLocalizableString("messageFrom") + ": " + m.groupName);
    scrollView_->addSubview(from);
  }
}

// Stacks text and picture pieces downwards and returns the top for the footer. For a first text 40
// high, y becomes 84 + 40 + 20 = 144; a 100x50 picture after it sits at 144 and moves y to 144 +
// 50 + 10 = 204.
double CollectionDetailController::addPieces() {
  const MyCollectionModel& m = *collectionModel_;
  const double width = detailScreenWidth();
  std::vector<std::string> pieces;
  // Other message types keep their body as a single piece, so picture markup in the middle of such
  // a text is shown as it stands.
  if (m.realType == kRealTextWithPictures || m.type == 0) {
    SU::seperateMsg(m.body, pieces);
  } else {
    pieces.push_back(m.body);
  }
  double y = 0;
  bool first = true;
  for (const std::string& piece : pieces) {
    if (isDetailPictureMarkup(piece)) {
      const std::string key = SU::getPicMsgUrlByMsgBody(piece);
      // Markup without a key is skipped before `first` is cleared, so the next piece still takes
      // the opening position rather than y, which is 0 at that point.
      if (key.empty()) continue;
      const ui::Image image = collectionPicture(CollectionUtil::pathOf(SU::getPicNameByPicUrl(key)));
      const ui::Size s = pictureDisplaySize(image.size(), width);
      const double top = first ? 91 : y;
      auto view = std::make_shared<ui::ImageView>(Rect(20, top, s.width, s.height));
      view->setImage(image);
      scrollView_->addSubview(view);
      y = top + s.height + 10;
    } else {
      const double top = first ? 84 : y;
      auto label = std::make_shared<chat::EmojiLabel>();
      // Height 0 is a placeholder. growToFit sets the real height once font, wrapping and text are
      // known, and y is computed from that.
      label->setFrame(Rect(20, top, width - 40, 0));
      label->setFont(ui::Font::systemFont(16));
      label->setNumberOfLines(0);
      label->setLineBreakMode(ui::LineBreakMode::CharWrap);
      label->setDetectsLinks(true);
      label->setEmojiText(piece);
      label->setAutomaticallyAddLinksForType(kDetailLinkKinds);
      label->setDelegate(linkTaps_);
      growToFit(*label);
      scrollView_->addSubview(label);
      y = top + label->frame().size.height + 20;
    }
    first = false;
  }
  return y;
}

void CollectionDetailController::addPicture() {
  const MyCollectionModel& m = *collectionModel_;
  const ui::Image image = collectionModelPicture(m);
  const ui::Size s = pictureDisplaySize(image.size(), detailScreenWidth());
  auto view = std::make_shared<ui::ImageView>(Rect(20, 91, s.width, s.height));
  view->setImage(image);
  view->setUserInteractionEnabled(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([weak](ui::GestureRecognizer&) {
    if (auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock())) s->lookOverThePic();
  });
  view->addGestureRecognizer(tap);
  scrollView_->addSubview(view);
  // The picture starts at 91, so the footer lies 15 below it. For a height of 140 the footer is at
  // 246 and the content ends at 266, right under the time line.
  addFooter(s.height + 106, true);
  scrollView_->setContentSize(ui::Size{0, s.height + 126});
}

void CollectionDetailController::addVoiceBubble() {
  const MyCollectionModel& m = *collectionModel_;
  auto bubble = std::make_shared<ui::View>(Rect(20, 93, 120, 36));
  bubble->setBackgroundColor(kVoiceBubbleColor);
  bubble->setCornerRadius(4);
  scrollView_->addSubview(bubble);
  // Has the same frame as the bubble and lies over it, so the whole bubble takes the tap. The play
  // icon is a subview of this button, so its position counts from the button's corner.
  auto button = clearButton(Rect(20, 93, 120, 36));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  button->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock())) s->playOrPause();
  });
  voicePlayImg_ = std::make_shared<ui::ImageView>(Rect(7, 10, 20, 20));
  voicePlayImg_->setImage(SU::getImageByResName("voice_rcv_default.png"));
  std::vector<ui::Image> frames;
  for (int i = 1; i <= 3; ++i) frames.push_back(SU::getImageByResName(platform::format("voice_rcv_play_%d.png", {i})));
  voicePlayImg_->setAnimationImages(std::move(frames));
  voicePlayImg_->setAnimationDuration(1.1);
  // A repeat count of 0 means endless: the icon animates until playOrPause or playbackQueueStopped
  // stops it.
  voicePlayImg_->setAnimationRepeatCount(0);
  button->addSubview(voicePlayImg_);
  scrollView_->addSubview(button);
  durationLabel_ = detailLabel(Rect(67, 89, 50, 45), 14);
  durationLabel_->setText(m.fileSize + "''");
  // fileSize holds the length in seconds for a voice. When it is empty the label is hidden, as it
  // would show the two quote marks alone.
  durationLabel_->setHidden(m.fileSize.empty());
  scrollView_->addSubview(durationLabel_);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kPlaybackStopped, platform::Value(), [weak](const platform::Notification&) {
        if (auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock())) s->playbackQueueStopped();
      });
  addFooter(150, true);
}

void CollectionDetailController::addFileBox() {
  const MyCollectionModel& m = *collectionModel_;
  const double width = detailScreenWidth();
  auto frame = std::make_shared<ui::ImageView>(Rect(20, 80, width - 40, 60));
  frame->setImage(SU::getImageByResName("frameCircle.png"));
  scrollView_->addSubview(frame);
  // addSubView sends a voice here only when it has a title, so realType alone tells the robot's
  // audio from a collected file. The audio takes its name from title and shows fileSize as stored;
  // for a file, fileSize is parsed as a number and formatted for display.
  const bool robotAudio = m.realType == kRealVoice;
  auto icon = std::make_shared<ui::ImageView>(Rect(28, 87, 45, 45));
  icon->setImage(SU::getFileDefaultImage(robotAudio ? m.title : m.fileName));
  scrollView_->addSubview(icon);
  auto name = detailLabel(Rect(78, 87, width - 102, 30), 13);
  name->setText(robotAudio ? m.title : m.fileName);
  scrollView_->addSubview(name);
  auto size = detailLabel(Rect(78, 107, 100, 30), 12, Color::grayColor());
  size->setText(robotAudio ? m.fileSize
                           : SU::getDisplayFileSize(platform::longLongValueOf(m.fileSize)));
  scrollView_->addSubview(size);
  auto button = clearButton(Rect(20, 80, width - 40, 50));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  button->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock())) s->pushQLPreviewCtl();
  });
  scrollView_->addSubview(button);
  addFooter(150, true);
  scrollView_->setContentSize(ui::Size{0, 126});
}

void CollectionDetailController::addVideoPlayer() {
  const MyCollectionModel& m = *collectionModel_;
  if (m.body.empty() || !platform::pathExists(m.body)) {
    // No player and no time line; the origin still shows.
    addFooter(95, false);
    return;
  }
  const double width = detailScreenWidth();
  const ui::Size preview = collectionModelPicture(m).size();
  // Scales the preview picture's shape to the player's width: at width 320, a 560x420 preview
  // gives 280 * 420 / 560 = 210. A preview without width gives height 0 instead of a division by
  // zero.
  const double height = preview.width > 0 ? (width - 40) * preview.height / preview.width : 0;
  moviePlayer_ = std::make_unique<platform::media::MoviePlayerController>(files::fileUrlOfPath(m.body));
  moviePlayer_->setRepeatMode(platform::media::MovieRepeatMode::None);
  moviePlayer_->setScalingMode(platform::media::MovieScalingMode::AspectFit);
  moviePlayer_->setControlStyle(platform::media::MovieControlStyle::Embedded);
  moviePlayer_->setMovieSourceType(platform::media::MovieSourceType::File);
  moviePlayer_->prepareToPlay();
  moviePlayer_->view()->setFrame(Rect(20, 80, width - 40, height));
  scrollView_->addSubview(moviePlayer_->view());
  // The player starts at 80, so the footer lies 20 below it: for a height of 210, it is at 310 and
  // the content ends at 360.
  addFooter(height + 100, true);
  scrollView_->setContentSize(ui::Size{0, height + 150});
}

void CollectionDetailController::addRobotVideo() {
  const MyCollectionModel& m = *collectionModel_;
  const double width = detailScreenWidth();
  auto icon = std::make_shared<ui::ImageView>(Rect(20, 80, 45, 45));
  icon->setImage(SU::getFileDefaultImage(m.title));
  scrollView_->addSubview(icon);
  auto title = detailLabel(Rect(70, 80, width - 40, 30), 13);
  title->setText(m.title);
  scrollView_->addSubview(title);
  auto size = detailLabel(Rect(70, 100, 100, 30), 12, Color::grayColor());
  size->setText(m.fileSize);
  scrollView_->addSubview(size);
  auto button = clearButton(Rect(20, 80, width - 40, 50));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  button->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock())) s->pushQLPreviewCtl();
  });
  scrollView_->addSubview(button);
  addFooter(135, true);
}

void CollectionDetailController::addLongMessage() {
  const double width = detailScreenWidth();
  auto label = detailLabel(Rect(20, 80, width - 40, 0), 16);
  label->setNumberOfLines(0);
  label->setText(collectionModel_->body);
  growToFit(*label);
  scrollView_->addSubview(label);
  const double h = label->frame().size.height;
  // The text starts at 80, which puts the footer 10 below its end. h is read after growToFit,
  // because the label is created with height 0.
  addFooter(h + 90, true);
  scrollView_->setContentSize(ui::Size{0, h + 125});
}

void CollectionDetailController::addImageText() {
  const MyCollectionModel& m = *collectionModel_;
  const double width = detailScreenWidth();
  auto frame = std::make_shared<ui::ImageView>(Rect(20, 80, width - 40, 82));
  frame->setImage(SU::getImageByResName("frameCircle.png"));
  scrollView_->addSubview(frame);
  auto button = clearButton(Rect(28, 82, width - 80, 70));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  button->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock())) s->openDetailWeb();
  });
  // Picture, title and description are subviews of the button, so their positions count from its
  // corner at (28, 82). The title's -5 therefore lies at 77 on the scroll view, just above the
  // frame picture.
  auto picture = std::make_shared<ui::ImageView>(Rect(2, 25, 45, 45));
  picture->setImage(collectionModelPicture(m));
  button->addSubview(picture);
  auto title = detailLabel(Rect(8, -5, width - 90, 35), 15);
  title->setText(m.title);
  button->addSubview(title);
  auto desc = detailLabel(Rect(55, 23, width - 192, 50), 13, Color::grayColor());
  desc->setNumberOfLines(0);
  desc->setText(m.fileName);
  button->addSubview(desc);
  scrollView_->addSubview(button);
  addFooter(175, true);
}

// ---------------- actions ----------------

void CollectionDetailController::empDetails() {
  if (!collectionModel_) return;
  contacts::organizationalViewController::openUserInfoById(platform::format("%d", {collectionModel_->emp_id}), *this);
}

void CollectionDetailController::editTheCollection() {
  // Kept in sheet_ so that the destructor can detach the delegate if the screen goes away while
  // the sheet is open.
  sheet_ = std::make_shared<ui::ActionSheet>(
      "", sharedAs<ui::ActionSheetDelegate>(), getLocalizableString("cancel"), std::nullopt,
      std::vector<std::string>{getLocalizableString("send_to_someone"), getLocalizableString("delete")});
  sheet_->showInView(view().get());
}

void CollectionDetailController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  // Choices are told apart by their text, not by index, so their order in the sheet is free. The
  // keys compared here must stay the same as those in editTheCollection.
  const std::string title = sheet.buttonTitleAtIndex(index);
  if (title == getLocalizableString("send_to_someone")) {
    sendThisCollect();
  } else if (title == getLocalizableString("delete")) {
    deleteThisCollect();
  }
}

void CollectionDetailController::sendThisCollect() {
  if (!collectionModel_) return;
  auto record = getConvRecordByCollectModel(*collectionModel_);
  if (!record) return;
  if (!message::presentForwardingScreen(record, kForwardFromFavourites, "", {})) {
    foundation::LogUtil::debug("CollectionDetailController::sendThisCollect no forwarding screen");
  }
}

void CollectionDetailController::deleteThisCollect() {
  // This screen deletes nothing itself: the list that opened it sends the request and drops the
  // row. If that list is gone, the screen just closes. The pop comes last because it may release
  // this screen.
  if (auto d = delegate_.lock()) d->deleteCollection(collectionModel_);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void CollectionDetailController::backButtonPressed() {
  if (audioplay_) audioplay_->stopPlayAudio();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void CollectionDetailController::openLink(const std::string& url) {
  auto web = std::make_shared<apps::openWebViewController>();
  web->setUrlstr(url);
  if (auto* nav = navigationController()) nav->pushViewController(web, true);
}

void CollectionDetailController::openDetailWeb() {
  if (!collectionModel_) return;
  auto web = std::make_shared<apps::openWebViewController>();
  web->setUrlstr(collectionModel_->imgtextURL);
  web->customTitle = collectionModel_->title;
  if (auto* nav = navigationController()) nav->pushViewController(web, true);
}

// The gallery gets no picture here; it asks this screen as its delegate. The three methods below
// answer with one photo, of local type, at the favourite's picturePath.
void CollectionDetailController::lookOverThePic() {
  auto gallery = std::make_shared<message::FGalleryViewController>(sharedAs<message::FGalleryViewControllerDelegate>());
  if (auto* nav = navigationController()) nav->pushViewController(gallery, true);
}

int CollectionDetailController::numberOfPhotosForPhotoGallery(message::FGalleryViewController& /*gallery*/) {
  return 1;
}

int CollectionDetailController::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& /*gallery*/,
                                                                      std::size_t /*index*/) {
  return message::FGalleryPhotoSourceTypeLocal;
}

std::string CollectionDetailController::photoGalleryFilePathForPhotoSize(message::FGalleryViewController& /*gallery*/,
                                                                         int /*size*/, std::size_t /*index*/) {
  // A favourite keeps one picture file; it serves both sizes.
  return collectionModel_ ? collectionModel_->picturePath : std::string();
}

// Opens the item by the extension of its name: videos in the video screen, Excel files in the file
// viewer, anything else in the preview. A robot's item has its name in title and its path in
// fileName; a collected one has them in fileName and body.
void CollectionDetailController::pushQLPreviewCtl() {
  if (!collectionModel_) return;
  const MyCollectionModel& m = *collectionModel_;
  const bool robot = m.robotModel != nullptr;
  const std::string name = robot ? m.title : m.fileName;
  const std::string stored = robot ? m.fileName : m.body;
  auto* nav = navigationController();
  if (!nav) return;
  // The extension is lowered first, so "MOV" is tested as "mov".
  if (foundation::StringUtil::isVideoFile(platform::toLowerAscii(extensionOfName(name)))) {
    // A robot video lies at its path; a collected file under its received name.
    std::string path = robot ? m.fileName : CollectionUtil::getTheFilePath(m.body, m.fileName);
    if (path.empty() || !platform::pathExists(path)) return;
    // The video screen is given a path to read, so a file encrypted at rest is first copied in
    // plain form. The copy has to outlive this call, hence the entry in videoCopies_. If no copy
    // can be made, nothing opens.
    if (files::PlainCopies::isEncryptedAtRest(path)) {
      auto copy = files::PlainCopies::acquire(path, lastComponentOf(path));
      if (!copy) return;
      videoCopies_.push_back(*copy);
      path = *copy;
    }
    auto video = std::make_shared<message::DisplayVideoViewController>();
    video->setMessage(path);
    nav->pushViewController(video, true);
    return;
  }
  if (SU::isExcelFile(name)) {
    auto record = std::make_shared<store::ConvRecord>();
    record->file_name = name;
    record->msg_body = stored;
    record->file_size = m.fileSize;
    auto viewer = std::make_shared<LookFileViewController>();
    viewer->setFileRecord(std::make_shared<files::FileRecord>(record));
    navigationItem().setBackBarButtonItem(
        ui::BarButtonItem::withTitle(getLocalizableString("back"), ui::BarButtonItemStyle::Bordered, nullptr));
    nav->pushViewController(viewer, false);
    return;
  }
  // The preview's item makes any plain copy in the user's private folder and
  // drops it when the preview closes.
  auto record = std::make_shared<store::ConvRecord>();
  // Takes the model's own fields rather than `name` and `stored`; robotModel goes along in the
  // record for robot items. msg_type is the display type here, unlike in
  // getConvRecordByCollectModel.
  record->file_name = m.fileName;
  record->msg_body = m.body;
  record->robotModel = m.robotModel;
  record->msg_type = m.realType;
  previewSource_ = std::make_shared<files::OneFilePreviewSource>(record);
  files::openFilePreview(*this, previewSource_);
}

// ---------------- voice ----------------

void CollectionDetailController::showDuration(double seconds) {
  if (durationLabel_) durationLabel_->setText(platform::format("%.f''", {seconds}));
}

// May be called with no timer running. The timer repeats, so it has to be invalidated; dropping
// the pointer alone need not end it.
void CollectionDetailController::stopCountdown() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// One tap starts, the next stops. isPlaying_ also covers the time in which an AMR voice is still
// being decoded, so a tap then cancels the decoding. A new start always plays from the beginning,
// not from where the sound was stopped.
void CollectionDetailController::playOrPause() {
  if (!collectionModel_ || !audioplay_) return;
  if (isPlaying_) {
    stopCountdown();
    if (voicePlayImg_) voicePlayImg_->stopAnimating();
    // A voice still decoding stops as one that plays: its result plays no
    // more.
    const bool decoding = isDecoding();
    // The decoding state is read before this call, because cancelling may change what isDecoding
    // reports. stopPlayAudio alone would not tell that a decoding was stopped.
    if (amrtowav_) amrtowav_->cancel();
    if (audioplay_->stopPlayAudio() || decoding) {
      isPlaying_ = false;
      return;
    }
    // Nothing was running after all: play again.
  }
  if (voicePlayImg_) voicePlayImg_->startAnimating();
  // The countdown starts one below the length: a voice of "5" shows 4'' at once, then 3'', 2'',
  // 1'' and 0''. At 0 the ticks change nothing more, and the timer runs until stopCountdown.
  recordFileSize_ = static_cast<double>(platform::longLongValueOf(collectionModel_->fileSize)) - 1;
  showDuration(recordFileSize_);
  stopCountdown();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  timer_ = platform::Timer::schedule(kCountdownInterval, true, [weak](platform::Timer&) {
    auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock());
    if (!s || s->recordFileSize_ <= 0) return;
    s->recordFileSize_ -= 1;
    s->showDuration(s->recordFileSize_);
  });

  // Runs once per screen. Later plays reuse voiceFile_, so there is at most one acquired copy for
  // releaseVoiceCopy to give back.
  if (!decryptFlag_) {
    voiceFile_ = collectionModel_->body;
    if (foundation::uVarloConfig::getConfig().needFixSecurityGap() &&
        files::PlainCopies::isEncryptedAtRest(voiceFile_)) {
      if (auto copy = files::PlainCopies::acquire(voiceFile_, lastComponentOf(voiceFile_))) {
        voiceFile_ = *copy;
        voiceCopy_ = true;
      }
    }
    decryptFlag_ = true;
  }
  if (voiceFile_.empty() || !platform::pathExists(voiceFile_)) return;
  // Looks for ".amr" anywhere in the path, not just at its end. Such a voice is decoded to WAV
  // first; other files go straight to the player.
  if (voiceFile_.find(".amr") != std::string::npos) {
    // The decoded sound is as private as the copy it came from.
    const std::string folder = files::PlainCopies::folder();
    if (folder.empty()) return;
    // The name is fixed, so replaying writes to the same file instead of leaving a new one each
    // time. releaseVoiceCopy removes it.
    wavFile_ = folder + "/amrAudio.wav";
    // Off the main thread, as in the chat; a refused file ends as a failed
    // playback.
    if (!amrtowav_) amrtowav_ = std::make_unique<message::amrToWavMothod>();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The stored length sets the cap on decoded frames, so the length of the output does not
    // depend on the file's content alone.
    amrtowav_->startAMRtoWAV(
        voiceFile_, wavFile_, message::voiceDecodeFrameCap(platform::intValueOf(collectionModel_->fileSize)),
        [weak](int frames) {
          auto s = std::dynamic_pointer_cast<CollectionDetailController>(weak.lock());
          // isPlaying_ is false here if a tap stopped the voice while it was decoding; the result
          // is then dropped rather than played late.
          if (!s || !s->isPlaying_) return;
          if (frames > 0) {
            s->audioplay_->playAudio(s->wavFile_);
            return;
          }
          foundation::LogUtil::debug("CollectionDetailController::playOrPause not played: no voice decoded");
          s->playbackQueueStopped();
        });
  } else {
    audioplay_->playAudio(voiceFile_);
  }
  isPlaying_ = true;
}

// The decoder is created at the first AMR playback, so a null pointer simply means that nothing is
// being decoded.
bool CollectionDetailController::isDecoding() const { return amrtowav_ && amrtowav_->isDecoding(); }

// Reached from the player's notification and from a decoding that gave no frames. It brings the
// bubble back to rest: the icon stands still and the label shows the full length again, such as
// 5'' after the countdown reached 0''.
void CollectionDetailController::playbackQueueStopped() {
  // The player's end of a clip left before this one decoded.
  if (isDecoding()) return;
  isPlaying_ = false;
  if (voicePlayImg_) voicePlayImg_->stopAnimating();
  stopCountdown();
  if (durationLabel_ && collectionModel_) durationLabel_->setText(collectionModel_->fileSize + "''");
}

}  // namespace favourites
