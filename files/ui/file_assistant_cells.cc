/*
 * Builds a file row once as a set of tagged views and afterwards restyles those views in place
 * from a record. The static operations find each view by its tag, so they work on any cell that
 * carries the tags and pass over the ones it lacks. A screen applies the record's content, then
 * the frames of the mode, then the state views. Inside the state step the send state is applied
 * before the download state, so the download state wins where both touch a view. The toast is
 * independent of the rows and takes itself away by a timer.
 */
#include "files/ui/file_assistant_cells.h"

#include "files/file_assistant_doa.h"
#include "files/file_transfer_service.h"
#include "foundation/build_switches.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/format.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace files {

namespace {

using foundation::StringUtil::getLocalizableString;
using ui::Color;
using ui::Rect;

constexpr Color kFileRowGrey = Color::rgb255(128, 128, 128);
constexpr Color kFileRowProgressTint = Color::rgb255(26, 199, 6);
constexpr Color kFileRowProgressTrack = Color::rgb255(193, 193, 193);
constexpr Color kFileToastBorder = Color::rgb255(103, 103, 103);

// Send states a row reads.
constexpr std::int32_t kRowSendSent = 1;
constexpr std::int32_t kRowSendUploading = 2;
constexpr std::int32_t kRowSendStopped = 4;
constexpr std::int32_t kRowSendExpired = 5;

// Frames of the two modes (normal, selection).
struct FileRowModeFrames {
  int tag;
  Rect normal;
  Rect selection;
};
// Selection mode moves the row right to clear the select button, which covers x 17 to 47: the icon
// goes from 9 to 69, the name from 64 to 124. The state label moves just 30 points, so the size
// label narrows to 60 and ends at 124 + 60 = 184, where the state label starts. The normal frames
// repeat those of the constructor; change both together.
constexpr FileRowModeFrames kFileRowModeFrames[] = {
    {kFileCellIconTag, {9, 9, 46, 46}, {69, 9, 46, 46}},
    {kFileCellNameTag, {64, 9, 190, 20}, {124, 9, 190, 20}},
    {kFileCellSizeTag, {64, 29, 80, 16}, {124, 29, 60, 16}},
    {kFileCellStateTag, {154, 29, 100, 16}, {184, 29, 80, 16}},
    {kFileCellTimeTag, {64, 45, 90, 20}, {124, 45, 90, 20}},
    {kFileCellSourceTag, {154, 45, 100, 20}, {214, 45, 100, 20}},
    {kFileCellProgressTag, {64, 53, 186, 30}, {124, 53, 186, 30}},
};

std::shared_ptr<ui::Label> makeFileRowGreyLabel(const Rect& frame, int tag, int lines) {
  auto label = std::make_shared<ui::Label>();
  label->setFrame(frame);
  label->setTag(tag);
  label->setFont(ui::Font::systemFont(10));
  label->setTextColor(kFileRowGrey);
  label->setBackgroundColor(Color::clearColor());
  label->setNumberOfLines(lines);
  return label;
}

// Null both when no view has the tag and when the tagged view is of another type, so callers test
// the result once and skip views their cell does not carry.
template <class T>
T* taggedInRow(ui::TableViewCell& cell, int tag) {
  return dynamic_cast<T*>(cell.contentView().viewWithTag(tag));
}

void setRowViewHidden(ui::View* view, bool hidden) {
  if (view) view->setHidden(hidden);
}

// The time and source labels against the progress view: a row shows one or
// the other.
void showRowTimeAndSource(ui::TableViewCell& cell, bool show) {
  setRowViewHidden(cell.contentView().viewWithTag(kFileCellTimeTag), !show);
  setRowViewHidden(cell.contentView().viewWithTag(kFileCellSourceTag), !show);
  auto* progress = cell.contentView().viewWithTag(kFileCellProgressTag);
  // The progress view lies across the space of the two labels (y 53 against 45 to 65), so showing
  // both would draw the bar through the text. It is switched by alpha, while the labels are
  // switched by their hidden flag.
  if (show) {
    FileAssistantUtil::hideProgressView(progress);
  } else {
    FileAssistantUtil::displayProgressView(progress);
  }
}

// Both state operations hide this label before they start, so it is visible just when a pass comes
// through here.
void showRowExpired(ui::TableViewCell& cell) {
  if (auto* state = taggedInRow<ui::Label>(cell, kFileCellStateTag)) {
    state->setText(getLocalizableString("file_has_expired"));
    state->setHidden(false);
  }
}

// The running transfer's progress so far on the row's progress view; later
// reports reach it through the screen's transfer observer.
void showRowProgress(ui::TableViewCell& cell, std::int32_t msgId, TransferKind kind) {
  auto* view = taggedInRow<ui::ProgressView>(cell, kFileCellProgressTag);
  if (!view) return;
  auto& service = FileTransferService::shared();
  const auto progress =
      kind == TransferKind::Download ? service.downloadProgress(msgId) : service.uploadProgress(msgId);
  // With no transfer known to the service the bar goes back to 0, so a reused cell does not keep
  // the fraction of the row it showed before.
  view->setProgress(progress ? progress->fraction() : 0.0);
}

void setRowDownloadTitle(ui::TableViewCell& cell, std::string_view key) {
  if (auto* button = taggedInRow<ui::Button>(cell, kFileCellDownloadButtonTag)) {
    button->setTitle(getLocalizableString(key));
  }
}

void setRowStateIcon(ui::TableViewCell& cell, const char* image) {
  if (auto* icon = taggedInRow<ui::ImageView>(cell, kFileCellStateIconTag)) {
    icon->setImage(foundation::StringUtil::getImageByResName(image));
  }
}

// Step 1 and 2 of both variants: the source text, then the sent record's
// send state. True when the record is expired (the variants differ in what
// they hide then).
bool applyRowSendState(ui::TableViewCell& cell, const store::ConvRecord& record) {
  if (auto* source = taggedInRow<ui::Label>(cell, kFileCellSourceTag))
    source->setText(FileAssistantUtil::sourceText(record));
  // A nonzero msg_flag marks a received message, which has no send state to show; its row is left
  // to the download state alone.
  if (record.msg_flag != 0) return false;
  switch (record.send_flag) {
    case kRowSendSent:
    case kRowSendStopped:
      showRowTimeAndSource(cell, true);
      return false;
    case kRowSendUploading:
      showRowTimeAndSource(cell, false);
      showRowProgress(cell, record.msgId, TransferKind::Upload);
      return false;
    case kRowSendExpired:
      showRowExpired(cell);
      showRowTimeAndSource(cell, true);
      return true;
    // An unknown send state changes nothing and does not count as expired, so the caller goes on
    // to the download state.
    default:
      return false;
  }
}

}  // namespace

// ---- FileAssistantListCell ----

FileAssistantListCell::FileAssistantListCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  // Views are stacked in the order they are added, so the white background has to come first or it
  // would cover the rest. The frames given here are those of normal mode.
  auto& content = contentView();
  auto background = std::make_shared<ui::View>(content.bounds());
  background->setTag(kFileCellBackgroundTag);
  background->setBackgroundColor(Color::whiteColor());
  content.addSubview(background);

  auto icon = std::make_shared<ui::ImageView>(Rect(9, 9, 46, 46));
  icon->setTag(kFileCellIconTag);
  icon->setBackgroundColor(Color::clearColor());
  content.addSubview(icon);

  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setFrame(Rect(64, 9, 190, 20));
  nameLabel_->setTag(kFileCellNameTag);
  nameLabel_->setFont(ui::Font::systemFont(12));
  nameLabel_->setTextColor(Color::blackColor());
  nameLabel_->setTextAlignment(ui::TextAlignment::Left);
  nameLabel_->setBackgroundColor(Color::clearColor());
  content.addSubview(nameLabel_);

  content.addSubview(makeFileRowGreyLabel(Rect(64, 29, 80, 16), kFileCellSizeTag, 1));
  auto state = makeFileRowGreyLabel(Rect(154, 29, 100, 16), kFileCellStateTag, 1);
  state->setHidden(true);
  content.addSubview(state);
  content.addSubview(makeFileRowGreyLabel(Rect(64, 45, 90, 20), kFileCellTimeTag, 2));
  content.addSubview(makeFileRowGreyLabel(Rect(154, 45, 100, 20), kFileCellSourceTag, 2));

  auto progress = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default);
  progress->setFrame(Rect(64, 53, 186, 30));
  progress->setTag(kFileCellProgressTag);
  progress->setProgress(0);
  progress->setProgressTintColor(kFileRowProgressTint);
  progress->setTrackTintColor(kFileRowProgressTrack);
  content.addSubview(progress);

  // The button is placed from the right edge of the screen and is missing from the mode table, as
  // it is hidden in selection mode and never moved. On a 320-point screen it starts at 260 and
  // ends at 308, which leaves 12 points free.
  const double screenWidth = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  auto download = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect(screenWidth - 60, 20, 48, 24));
  download->setTag(kFileCellDownloadButtonTag);
  download->setBackgroundImage(foundation::StringUtil::getImageByResName(kFileDownloadButtonImage));
  download->setTitleColor(Color::whiteColor());
  download->titleLabel().setFont(ui::Font::boldSystemFont(12));
  download->titleLabel().setAdjustsFontSizeToFitWidth(true);
  download->titleLabel().setMinimumFontSize(9);
  // This hidden label carries the row's position as text. The screen writes it whenever it fills
  // the cell and reads it back when a button is tapped, so the button's action need not be rebuilt
  // for each row.
  auto index = std::make_shared<ui::Label>();
  index->setFrame(Rect(0, 0, 40, 20));
  index->setTag(kFileCellIndexLabelTag);
  index->setHidden(true);
  download->addSubview(index);
  content.addSubview(download);

  auto select = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect(17, 17, 30, 30));
  select->setTag(kFileCellSelectButtonTag);
  select->setHidden(true);
  content.addSubview(select);

  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
}

// Fills in content that does not depend on mode or transfer state. The select button's picture is
// set even while the button is hidden, so it is already right when selection mode shows it.
void FileAssistantListCell::configureCell(ui::TableViewCell& cell, const store::ConvRecord& record) {
  if (auto* icon = taggedInRow<ui::ImageView>(cell, kFileCellIconTag)) {
    icon->setImage(foundation::StringUtil::getFileDefaultImage(record.file_name));
  }
  if (auto* name = taggedInRow<ui::Label>(cell, kFileCellNameTag)) name->setText(record.file_name);
  if (auto* size = taggedInRow<ui::Label>(cell, kFileCellSizeTag)) {
    size->setText(foundation::StringUtil::getDisplayFileSize(platform::longLongValueOf(record.file_size)));
  }
  if (auto* time = taggedInRow<ui::Label>(cell, kFileCellTimeTag)) time->setText(record.msgTimeDisplay);
  if (auto* select = taggedInRow<ui::Button>(cell, kFileCellSelectButtonTag)) {
    select->setImage(
        foundation::StringUtil::getImageByResName(record.isChosen ? kSelectionChosenImage : kSelectionImage));
  }
}

// The frames set here are a starting point: the layout requested at the end lets layoutSubviews
// change the name and source frames again. It uses their x from this table to tell where they
// belong, so this must run before the layout.
void FileAssistantListCell::configureCell(ui::TableViewCell& cell, bool editState) {
  for (const auto& f : kFileRowModeFrames) {
    if (auto* view = cell.contentView().viewWithTag(f.tag)) view->setFrame(editState ? f.selection : f.normal);
  }
  setRowViewHidden(cell.contentView().viewWithTag(kFileCellDownloadButtonTag), editState);
  setRowViewHidden(cell.contentView().viewWithTag(kFileCellSelectButtonTag), !editState);
  cell.setNeedsLayout();
}

void FileAssistantListCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const Rect content = contentView().bounds();
  if (auto* background = contentView().viewWithTag(kFileCellBackgroundTag)) {
    // The first frame leaves 5 points uncovered above and below, so a content view 74 points high
    // gets a white box 64 high, and neighbouring rows look like separate cards. The second fills
    // the row.
    background->setFrame(foundation::UIAdapterUtil::isVESKApp()
                             ? Rect(0, 5, content.size.width, content.size.height - 10)
                             : Rect(0, 0, content.size.width, content.size.height));
  }
  const Rect cellBounds = bounds();
  Rect name = nameLabel_->frame();
  // The name keeps the x of its mode but takes the full row height, shifted up by 15: in a
  // 74-point row its middle falls at -15 + 37 = 22. The width leaves 132 points for what stands
  // beside it.
  nameLabel_->setFrame(Rect(name.origin.x, -15, cellBounds.size.width - 132, cellBounds.size.height));
  if (auto* source = dynamic_cast<ui::Label*>(contentView().viewWithTag(kFileCellSourceTag))) {
    source->setTextAlignment(ui::TextAlignment::Right);
    // The x left by the mode table tells the modes apart: 154 becomes 159, while 214 becomes 159
    // plus a share of the screen width, about 201.5 on a 320-point screen. Running the layout
    // again changes nothing, since 159 is not above 159 and 201.5 still is. Keep that property if
    // the numbers change, or rows will drift with each layout.
    const double x =
        source->frame().origin.x > 159 ? 159 + 0.13285 * foundation::UIAdapterUtil::getDeviceMainScreenWidth() : 159;
    source->setFrame(Rect(x, 22, cellBounds.size.width - 231, cellBounds.size.height));
  }
}

// ---- FileAssistantUtil ----

std::string FileAssistantUtil::sourceText(const store::ConvRecord& record) {
  // Two flags pick one of four texts: conv_type 1 with msg_flag 0 gives "file_source_group_send",
  // conv_type 0 with msg_flag 1 gives "file_source_single_rec". The conversation title then fills
  // the placeholder.
  const bool group = record.conv_type != 0;
  const char* key = record.msg_flag != 0 ? (group ? "file_source_group_rec" : "file_source_single_rec")
                                         : (group ? "file_source_group_send" : "file_source_single_send");
  return platform::format(getLocalizableString(key), {record.conv_title});
}

void FileAssistantUtil::configureFileResumeDownOrUpLoadSateLabelCell(ui::TableViewCell& cell,
                                                                     const store::ConvRecord& record, bool editState) {
  setRowViewHidden(cell.contentView().viewWithTag(kFileCellStateTag), true);
  auto* download = cell.contentView().viewWithTag(kFileCellDownloadButtonTag);
  if (applyRowSendState(cell, record)) {
    setRowViewHidden(download, true);
  }
  // Runs after the send state and sets the time, source and progress views again for each state it
  // knows, so for those the download state decides what is seen. It also names the button by what
  // a tap would do: download, browse or stop.
  switch (record.download_flag) {
    case kDownloadNotOnDevice:
    case kDownloadFailed:
    case kDownloadStopped:
      showRowTimeAndSource(cell, true);
      setRowDownloadTitle(cell, "download");
      break;
    case kDownloadOnDevice:
      showRowTimeAndSource(cell, true);
      setRowDownloadTitle(cell, "file_browse");
      break;
    case kDownloadRunning:
      showRowTimeAndSource(cell, false);
      showRowProgress(cell, record.msgId, TransferKind::Download);
      setRowDownloadTitle(cell, "file_stop");
      break;
    case kDownloadExpired:
      showRowTimeAndSource(cell, true);
      showRowExpired(cell);
      setRowViewHidden(download, true);
      break;
    default:  // 2 and unknown states keep what the row showed
      break;
  }
  // Selection mode has the last word: the download button gives way to the select button, and the
  // time and source stay visible even while a transfer is running, with the progress bar faded
  // out.
  if (editState) {
    setRowViewHidden(download, true);
    showRowTimeAndSource(cell, true);
  } else {
    setRowViewHidden(download, record.download_flag == kDownloadExpired);
  }
}

void FileAssistantUtil::configureChooseFileResumeDownOrUpLoadSateLabelCell(ui::TableViewCell& cell,
                                                                           const store::ConvRecord& record) {
  auto* download = cell.contentView().viewWithTag(kFileCellDownloadButtonTag);
  auto* icon = cell.contentView().viewWithTag(kFileCellStateIconTag);
  setRowViewHidden(cell.contentView().viewWithTag(kFileCellStateTag), true);
  // Cells are reused and the expired cases hide the button and the icon, so both are shown again
  // before the state is read. Without this a row that once held an expired file would keep them
  // hidden for the next record.
  setRowViewHidden(download, false);
  setRowViewHidden(icon, false);
  if (applyRowSendState(cell, record)) {
    setRowViewHidden(download, true);
    setRowViewHidden(icon, true);
  }
  switch (record.download_flag) {
    case kDownloadNotOnDevice:
    case kDownloadFailed:
      setRowStateIcon(cell, kStateIconDownload);
      showRowTimeAndSource(cell, true);
      break;
    case kDownloadOnDevice:
      setRowStateIcon(cell, kStateIconView);
      showRowTimeAndSource(cell, true);
      break;
    // A stopped download gets its own icon here, while a failed one shares the plain download
    // icon. The file assistant's rows give the three states one title.
    case kDownloadStopped:
      setRowStateIcon(cell, kStateIconRedownload);
      showRowTimeAndSource(cell, true);
      break;
    case kDownloadRunning:
      showRowTimeAndSource(cell, false);
      showRowProgress(cell, record.msgId, TransferKind::Download);
      setRowStateIcon(cell, kStateIconStop);
      break;
    case kDownloadExpired:
      showRowExpired(cell);
      showRowTimeAndSource(cell, true);
      setRowViewHidden(download, true);
      setRowViewHidden(icon, true);
      break;
    default:
      break;
  }
}

void FileAssistantUtil::hideProgressView(ui::View* view) {
  if (view) view->setAlpha(0);
}

void FileAssistantUtil::displayProgressView(ui::View* view) {
  if (view) view->setAlpha(1);
}

std::shared_ptr<FileAlertView> FileAssistantUtil::showFileNonexistViewInView(ui::View& view, bool inTalkSession) {
  // The default y counts from the top of a view as tall as the window. In a shorter view the
  // view's own offset is taken off so the toast keeps its height on the screen: an origin of 64
  // gives 120 - 64 = 56, and in a chat 56 - 44 = 12. Without a key window 120 stands.
  double y = 120;
  const ui::Window* key = ui::Window::keyWindow();
  if (key && view.frame().size.height < key->frame().size.height) {
    y = 120 - view.frame().origin.y;
    if (inTalkSession) y -= 44;
  }
  auto toast = std::make_shared<FileAlertView>(Rect(20, y, 280, 44), getLocalizableString("file_has_expired_tips"));
  toast->showFileAlertViewInView(view);
  return toast;
}

// ---- FileAlertView ----

FileAlertView::FileAlertView(const ui::Rect& frame, const std::string& title) : ui::View(frame) {
  setBackgroundColor(Color::blackColor().withAlpha(0.8));
  setCornerRadius(4);
  setClipsToBounds(true);
  setBorderWidth(1);
  setBorderColor(kFileToastBorder);
  label_ = std::make_shared<ui::Label>();
  // The label is sized once from the frame given to the constructor and nothing here lays it out
  // again, so the toast has to be made at its final size.
  label_->setFrame(Rect(0, 0, frame.size.width, frame.size.height));
  label_->setBackgroundColor(Color::clearColor());
  label_->setTextColor(Color::whiteColor());
  label_->setFont(ui::Font::systemFont(14));
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setNumberOfLines(2);
  label_->setText(title);
  addSubview(label_);
}

void FileAlertView::showFileAlertViewInView(ui::View& view) {
  // shared_from_this needs the toast to be owned by a shared_ptr already, so it must not be
  // created on the stack or shown from its own constructor.
  if (superview() != &view) view.addSubview(shared_from_this());
  view.bringSubviewToFront(this);
  layoutIfNeeded();
  // The timer holds the toast weakly: one that was dismissed and released earlier is not kept
  // alive for it, and the callback then does nothing.
  std::weak_ptr<ui::View> weak = weak_from_this();
  platform::dispatchAfterMain(kShowSeconds, [weak] {
    if (auto self = std::dynamic_pointer_cast<FileAlertView>(weak.lock())) self->dismiss();
  });
}

void FileAlertView::dismiss() { removeFromSuperview(); }

}  // namespace files
