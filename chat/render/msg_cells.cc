/*
 * Builds the views of the message bubbles, one cell class per kind of body, and starts the
 * download of robot files that are not on the device. A constructor first calls addCommonView,
 * then finds the body container by tag through bodyOf and hangs its own views there. It sets
 * fonts, colours and fixed icons but nothing of a record, because one cell serves many records in
 * turn. The download hooks live in one process-wide slot, which setRobotFileDownloads fills and
 * fetchMissingRobotFile reads.
 */
#include "chat/render/msg_cells.h"

#include <algorithm>

#include "chat/render/chat_cell_hooks.h"
#include "chat/render/irregular_view.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"
#include "foundation/build_switches.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/files.h"
#include "platform/installed.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace chat {

namespace {

// Built on first use, so a caller at launch does not depend on the order in which static objects
// are initialised.
platform::Installed<RobotFileDownloads>& robotDownloads() {
  static platform::Installed<RobotFileDownloads> slot;
  return slot;
}

// Null when no view carries the body tag, hence the check at the callers.
ui::View* bodyOf(ui::TableViewCell& cell) { return cell.contentView().viewWithTag(msgtag::kBody); }

// W: the widest bubble body.
double widestBody() { return ui::Screen::bounds().size.width - 111; }

// The label belongs to no view yet: the caller adds it and sets what differs, such as colour or
// line count.
std::shared_ptr<ui::Label> label(int tag, double fontSize, ui::TextAlignment alignment) {
  auto l = newTagged<ui::Label>(tag);
  l->setFont(ui::Font::systemFont(fontSize));
  l->setTextAlignment(alignment);
  return l;
}

}  // namespace

// Returns a copy, so a caller keeps one consistent pair of hooks even if the slot is refilled
// meanwhile.
RobotFileDownloads robotFileDownloads() { return robotDownloads().get(); }

// Replaces both hooks at once; an empty struct switches fetching off again.
void setRobotFileDownloads(RobotFileDownloads downloads) { robotDownloads().set(std::move(downloads)); }

// An installed slot decides alone, even when it returns an empty path; the big-picture path is
// used only when no slot is set.
std::string robotDownloadFilePath(const store::ConvRecord& record) {
  const auto slots = chatCellSlots();
  if (slots.robotDownloadFilePath) return slots.robotDownloadFilePath(record);
  return talkSessionUtil::getBigPicPath(record);
}

// Each hook is optional and tested by itself, so with neither set the call does nothing.
void fetchMissingRobotFile(store::ConvRecord& record) {
  const auto downloads = robotFileDownloads();
  if (downloads.setDownloadPropertyOfRecord) downloads.setDownloadPropertyOfRecord(record);
  // Read after the marking hook, which gets the record by reference and may change this flag. A
  // record already downloading is not started again, however often its cell is configured.
  if (!record.isDownLoading && downloads.downloadRobotFile1) downloads.downloadRobotFile1(record);
}

// ---- text ----

NormalTextMsgCell::NormalTextMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  // Has to come before bodyOf: the lookup by tag finds the container only once the common views
  // exist. The constructors below keep the same order.
  addCommonView(*this);
  auto text = label(msgtag::kText, 16, ui::TextAlignment::Natural);
  text->setNumberOfLines(0);
  text->setBackgroundColor(ui::Color::clearColor());
  text->setTextColor(ui::Color::blackColor());
  if (ui::View* body = bodyOf(*this)) body->addSubview(text);
}

FaceTextMsgCell::FaceTextMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
  auto text = newTagged<TextMessageView>(msgtag::kFaceText);
  // Taken once, when the cell is built, and kept through reuse. A screen 375 points wide gives 375
  // - 111 = 264.
  text->setMaxWidth(widestBody());
  text->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  if (ui::View* body = bodyOf(*this)) body->addSubview(text);
}

LinkTextMsgCell::LinkTextMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
  if (ui::View* body = bodyOf(*this)) body->addSubview(newTagged<TextLinkView>(msgtag::kLinkText));
}

// ---- hyperlink ----

HyperlinkCell::HyperlinkCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
  setBackgroundColor(ui::Color::whiteColor());
  // The three views are made whether or not a body container is found, because layoutBody, the
  // setters and the accessors dereference them without a check.
  picture_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 60, 60));
  picture_->setBackgroundColor(ui::Color::grey(0.95));
  // Title and link start with width 0; layoutBody gives them their real width.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(70, 0, 0, 30));
  titleLabel_->setFont(ui::Font::systemFont(17));
  linkLabel_ = std::make_shared<ui::Label>(ui::Rect(70, 30, 0, 40));
  linkLabel_->setTextColor(ui::Color::grey(0.7));
  linkLabel_->setFont(ui::Font::systemFont(16));
  // In the body container, not the cell: the bubble is laid out around the
  // body's stored size, and views fixed in the cell fell outside it.
  if (ui::View* body = bodyOf(*this)) {
    body->addSubview(picture_);
    body->addSubview(titleLabel_);
    body->addSubview(linkLabel_);
  }
}

// Only the origin and width of `body` are read; the height is taken to be kBodyHeight. For origin
// (10, 8) and width 200 the picture goes to (10, 13), and both texts start at x 80 and are 130
// wide, the title at y 8 and the link at y 38.
void HyperlinkCell::layoutBody(const ui::Rect& body) {
  const double x = body.x(), y = body.y();
  const double textX = x + 70;
  // A body narrower than the picture column gives width 0 instead of a negative one: 50 - 70
  // becomes 0.
  const double textWidth = std::max(0.0, body.width() - 70);
  picture_->setFrame(ui::Rect(x, y + (kBodyHeight - 60) / 2, 60, 60));
  titleLabel_->setFrame(ui::Rect(textX, y, textWidth, 30));
  linkLabel_->setFrame(ui::Rect(textX, y + 30, textWidth, 40));
  // The configuration hid every view of the cell before.
  picture_->setHidden(false);
  titleLabel_->setHidden(false);
  linkLabel_->setHidden(false);
}

// The stored string and the label change together here; writing to the label directly would leave
// title() stale. The same holds for setURL.
void HyperlinkCell::setTitle(std::string title) {
  title_ = std::move(title);
  titleLabel_->setText(title_);
}

void HyperlinkCell::setURL(std::string url) {
  url_ = std::move(url);
  linkLabel_->setText(url_);
}

// The title ends at the first separator and the link starts after the last, so middle pieces are
// dropped: "a-+-b-+-c" gives "a" and "c". A separator at either end gives an empty string on that
// side and still true. Without a separator both outputs keep their old values.
bool HyperlinkCell::splitHyperlinkBody(const std::string& body, std::string& title, std::string& url) {
  static constexpr std::string_view kSeparator = "-+-";
  const auto first = body.find(kSeparator);
  if (first == std::string::npos) return false;
  // `body` is read again after this write, so `title` must not be the same string object.
  title = body.substr(0, first);
  url = body.substr(body.rfind(kSeparator) + kSeparator.size());
  return true;
}

// ---- voice ----

AudioMsgCell::AudioMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
  // Wave icon and seconds are children of the button, so they move and hide with it.
  auto button = newTagged<ui::Button>(msgtag::kVoice);
  button->addSubview(newTagged<ui::ImageView>(msgtag::kVoiceWave));
  auto seconds = label(msgtag::kVoiceSeconds, 16, ui::TextAlignment::Natural);
  seconds->setBackgroundColor(ui::Color::clearColor());
  button->addSubview(seconds);
  if (ui::View* body = bodyOf(*this)) body->addSubview(button);
}

// ---- video ----

VideoMsgCell::VideoMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
  auto video = newTagged<IrregularView>(msgtag::kVideo);
  video->setContentMode(ui::ContentMode::ScaleAspectFit);
  auto play = newTagged<ui::ImageView>(msgtag::kVideoPlay);
  play->setContentMode(ui::ContentMode::ScaleAspectFit);
  play->setImage(foundation::StringUtil::getImageByResName("message_video_play@2x.png"));
  video->addSubview(play);
  auto duration = label(msgtag::kVideoDuration, 14, ui::TextAlignment::Center);
  duration->setTextColor(ui::Color::whiteColor());
  video->addSubview(duration);
  // Has the same tag as the bar in the file cell, so one lookup by tag serves both kinds of cell.
  auto progress = newTagged<ui::ProgressView>(msgtag::kFileProgress, ui::ProgressViewStyle::Bar);
  progress->setProgress(0);
  progress->setBackgroundColor(ui::Color::whiteColor());
  video->addSubview(progress);
  if (ui::View* body = bodyOf(*this)) body->addSubview(video);
}

// ---- picture ----

PicMsgCell::PicMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
  auto picture = newTagged<IrregularView>(msgtag::kPic);
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  auto progress = newTagged<ui::ProgressView>(msgtag::kPicProgress);
  progress->setProgress(0);
  picture->addSubview(progress);
  auto progressText = label(msgtag::kPicProgressText, 14, ui::TextAlignment::Center);
  progressText->setHidden(true);
  progressText->setBackgroundColor(ui::Color::blackColor().withAlpha(0.6));
  progressText->setTextColor(ui::Color::whiteColor());
  picture->addSubview(progressText);
  if (ui::View* body = bodyOf(*this)) body->addSubview(picture);
}

// An empty path counts as missing, just like a path where no file lies. When the file is there,
// the record is left as it is.
void PicMsgCell::configureRobotPicCell(store::ConvRecord& record) {
  const std::string path = robotDownloadFilePath(record);
  if (!path.empty() && platform::pathExists(path)) return;
  fetchMissingRobotFile(record);
}

// ---- file ----

NewFileMsgCell::NewFileMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
  const ui::Color grey = ui::Color::rgb255(135, 136, 131);
  auto card = newTagged<ui::View>(msgtag::kFile);
  card->setBackgroundColor(ui::Color::whiteColor());
  card->setCornerRadius(4);
  auto inner = newTagged<ui::View>(msgtag::kFileFrame);
  // This covers the views inside as well: a tap on the icon, name or size lands on the card, so
  // one gesture there serves them all.
  inner->setUserInteractionEnabled(false);
  auto icon = newTagged<ui::ImageView>(msgtag::kFileIcon);
  icon->setContentMode(ui::ContentMode::ScaleAspectFit);
  inner->addSubview(icon);
  auto name = label(msgtag::kFileName, 12, ui::TextAlignment::Left);
  name->setNumberOfLines(2);
  name->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  name->setTextColor(foundation::UIAdapterUtil::isVESKApp() ? ui::Color::blackColor() : ui::Color::rgb255(88, 88, 88));
  name->setBackgroundColor(ui::Color::clearColor());
  inner->addSubview(name);
  auto size = label(msgtag::kFileSize, 12, ui::TextAlignment::Left);
  // Size and state lose their middle when too long, keeping both ends readable, while the name
  // loses its end after two lines.
  size->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
  size->setTextColor(grey);
  inner->addSubview(size);
  auto state = label(msgtag::kFileState, 12, ui::TextAlignment::Center);
  state->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
  state->setTextColor(grey);
  inner->addSubview(state);
  auto progress = newTagged<ui::ProgressView>(msgtag::kFileProgress, ui::ProgressViewStyle::Default);
  progress->setProgress(0);
  progress->setProgressTintColor(ui::Color::rgb255(26, 199, 6));
  progress->setTrackTintColor(ui::Color::rgb255(193, 193, 193));
  inner->addSubview(progress);
  card->addSubview(inner);
  if (ui::View* body = bodyOf(*this)) body->addSubview(card);

  // Outside the card: its inner view takes no touches, the stop mark must.
  auto stop = newTagged<ui::ImageView>(msgtag::kFileAction);
  stop->setUserInteractionEnabled(true);
  stop->setImage(foundation::StringUtil::getImageByResName("file_stop.png"));
  contentView().addSubview(stop);
}

}  // namespace chat
