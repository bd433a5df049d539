/*
 * Lists the received-files folder, lets the user tick files and hands the ticked ones to a
 * delegate. loadFiles fills dirArray_ once, at the end of viewDidLoad; from then on a row number
 * is the key to a file, used as button tag, table row and preview index alike. Ticks live in the
 * entries, and reFreshSelectState derives delectedArr_, allFileSize_ and the send button from them
 * after each change. Sending goes through clickOnSendBtn, with a question first for large
 * selections on mobile data, to handOver, which swaps stored paths for readable ones. The
 * "UploadFilesFinished" notification then takes down the spinner and pops the screen.
 */
#include "files/ui/local_files_view_controller.h"

#include <algorithm>

#include "files/ui/file_screen_support.h"

#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"

namespace files {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

constexpr const char* kTitleKey = "chats_talksession_message_file_title";
constexpr const char* kSelectedImage = "photo_Selection_ok@2x.png";
constexpr const char* kUnselectedImage = "photo_Selection@2x.png";
constexpr double kScreenWidth = 320;

}  // namespace

// The keys are the contract with the delegate, which receives only this dictionary and not the
// Entry. The size stays a number of bytes and the date stays the formatted text.
platform::Dictionary LocaLFilesViewController::Entry::toDictionary() const {
  return platform::Dictionary{{"fileName", fileName},
                              {"fileFullPath", fileFullPath},
                              {"isSelected", isSelected},
                              {"fileSize", fileSize},
                              {"fileCreateDate", fileCreateDate}};
}

// ---- LocalFileListCell ----

LocalFileListCell::LocalFileListCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  fileIconView = std::make_shared<ui::ImageView>(ui::Rect{36, 2, 40, 40});
  fileNameLabel = std::make_shared<ui::Label>(ui::Rect{78, 1, 190, 20});
  fileNameLabel->setFont(ui::Font::systemFont(14));
  fileNameLabel->setTextColor(ui::Color::blackColor());
  fileSizeLabel = std::make_shared<ui::Label>(ui::Rect{78, 20, 180, 20});
  fileSizeLabel->setFont(ui::Font::systemFont(12));
  fileSizeLabel->setTextColor(ui::Color::grayColor());
  fileCreateDateLabel = std::make_shared<ui::Label>(ui::Rect{274, 8, 46, 30});
  fileCreateDateLabel->setFont(ui::Font::systemFont(8));
  fileCreateDateLabel->setTextColor(ui::Color::grayColor());
  // The date and time run to 19 characters, too long for one line of a 46 point wide label, so
  // they may wrap onto a second.
  fileCreateDateLabel->setNumberOfLines(2);
  // The select area is 70 points wide while the button inside it ends at 39 (-5 + 44). The tap
  // recognizer that cellForRow adds to this view covers the rest, so a tap beside the button
  // counts too.
  isSelectBtnView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 70, 44});
  // The view must accept touches itself, or neither its tap recognizer nor the button inside it
  // would get them.
  isSelectBtnView->setUserInteractionEnabled(true);
  isSelectBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{-5, 0, 44, 44});
  isSelectBtnView->addSubview(isSelectBtn);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           fileIconView, fileNameLabel, fileSizeLabel, fileCreateDateLabel, isSelectBtnView}) {
    contentView().addSubview(view);
  }
}

// ---- LocaLFilesViewController ----

LocaLFilesViewController::LocaLFilesViewController() = default;

// The observer was registered under this object's address, so the same address removes it here.
LocaLFilesViewController::~LocaLFilesViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void LocaLFilesViewController::viewDidLoad() {
  // The screen must already be owned by a shared_ptr when its view loads, since sharedAs hands out
  // references to it here. The callbacks below keep only the weak one: a strong capture in a
  // button or observer that the screen outlives would keep the screen alive for good.
  std::weak_ptr<LocaLFilesViewController> weak = sharedAs<LocaLFilesViewController>();
  platform::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(weak), kUploadFilesFinished, platform::Value(),
      [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->uploadFilesFinished();
      });

  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::whiteColor());
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  setTitle(getLocalizableString(kTitleKey));

  const ui::Rect bounds = view()->bounds();
  // The table takes what the bar leaves: with a view 480 high the bar starts at 438 and fills the
  // last 42 points.
  const double barY = bounds.height() - kBarHeight;
  table_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, kScreenWidth, barY}, ui::TableViewStyle::Plain);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setRowHeight(kRowHeight);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);

  bar_ = std::make_shared<ui::View>(ui::Rect{0, barY, bounds.width(), kBarHeight});
  bar_->setBackgroundColor(ui::Color::grey(192.0 / 255, 0.6));
  totalLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, 236, kBarHeight});
  totalLabel_->setFont(ui::Font::systemFont(14));
  totalLabel_->setTextColor(ui::Color::blackColor());
  totalLabel_->setTextAlignment(ui::TextAlignment::Left);
  totalLabel_->setNumberOfLines(2);
  bar_->addSubview(totalLabel_);
  sendBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{260, 6, 50, 30});
  sendBtn_->setBackgroundImage(foundation::StringUtil::getImageByResName(kSendButtonImage), ui::kControlStateNormal);
  const auto pressed = foundation::StringUtil::getImageByResName(kSendButtonPressedImage);
  sendBtn_->setBackgroundImage(pressed, ui::kControlStateHighlighted);
  sendBtn_->setBackgroundImage(pressed, ui::kControlStateSelected);
  sendBtn_->setTitle(getLocalizableString("send"));
  sendBtn_->titleLabel().setFont(ui::Font::boldSystemFont(13));
  // Nothing is ticked yet; reFreshSelectState enables the button once the selection has a size.
  sendBtn_->setEnabled(false);
  sendBtn_->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->clickOnSendBtn();
  });
  bar_->addSubview(sendBtn_);
  view()->addSubview(bar_);
  layoutViews();

  // Comes last because loadFiles reloads the table, which must exist with its data source set by
  // then.
  loadFiles();
}

void LocaLFilesViewController::viewDidLayoutSubviews() {
  // The frame the navigation bar leaves the screen.
  if (table_ && view()->bounds().size != laidOutSize_) layoutViews();
}

void LocaLFilesViewController::layoutViews() {
  const ui::Rect bounds = view()->bounds();
  laidOutSize_ = bounds.size;
  const double barY = bounds.height() - kBarHeight;
  table_->setFrame({0, 0, kScreenWidth, barY});
  bar_->setFrame({0, barY, bounds.width(), kBarHeight});
}

// Rebuilds the list from the folder. A folder that cannot be listed gives an empty list, and an
// entry whose path or attributes cannot be had is skipped without stopping the rest. Ticks are not
// carried over, as every Entry starts unselected.
void LocaLFilesViewController::loadFiles() {
  dirArray_.clear();
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  auto names = platform::listFolder(folder);
  if (names.ok()) {
    const platform::DateFormatter format("yyyy-MM-dd HH:mm:ss");
    for (const auto& name : names.value()) {
      if (name.find('_') == std::string::npos) continue;
      auto path = platform::safeChild(folder, name);
      if (!path.ok()) continue;
      auto attrs = platform::itemAttributes(path.value());
      // Subfolders and anything else that is not a regular file are left out, even when the name
      // holds "_".
      if (!attrs.ok() || attrs.value().type != platform::FileAttributes::Type::File) continue;
      Entry entry;
      entry.fileName = name;
      entry.fileFullPath = path.value();
      // The size on disk of an encrypted file is that of its envelope, so the plain size is asked
      // for. The send limit, the mobile-data test and the shown total all build on this value.
      entry.fileSize = PlainCopies::plainSize(path.value());
      // Stored files are written once (a new file renamed into place), so
      // their modification time is when they were stored; unlike the birth
      // time it is kept by copies and restores.
      entry.fileCreateDate = format.format(attrs.value().modified.seconds);
      dirArray_.push_back(std::move(entry));
    }
  }
  // Comparing the dates as text gives time order because each field has a fixed width and the
  // largest unit comes first: "2024-10-02 08:00:00" sorts above "2024-09-30 23:59:59". Files
  // stored within the same second keep the order of the folder listing.
  std::stable_sort(dirArray_.begin(), dirArray_.end(),
                   [](const Entry& a, const Entry& b) { return a.fileCreateDate > b.fileCreateDate; });
  if (table_) table_->reloadData();
}

// All three states get the same picture, so pressing the button does not change its look. The tick
// shown comes from the Entry alone, not from the button's own state.
void LocaLFilesViewController::setSelectImages(ui::Button& button, bool selected) {
  const auto image = foundation::StringUtil::getImageByResName(selected ? kSelectedImage : kUnselectedImage);
  for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateSelected}) {
    button.setImage(image, state);
  }
}

std::size_t LocaLFilesViewController::numberOfRows(ui::TableView&, std::size_t) { return dirArray_.size(); }

double LocaLFilesViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> LocaLFilesViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Handlers are attached only when a cell is made, not when it is reused; attaching them at each
  // binding would make one tap toggle the row several times.
  auto cell = std::dynamic_pointer_cast<LocalFileListCell>(table.dequeueReusableCell("CellName"));
  if (!cell) {
    cell = std::make_shared<LocalFileListCell>("CellName");
    // A tap on the select area, once it ends, presses the row's button.
    std::weak_ptr<LocalFileListCell> weakCell = cell;
    // The recognizer belongs to the cell, so holding the cell strongly in its handler would form a
    // cycle and the cell would never be freed.
    std::weak_ptr<LocaLFilesViewController> weak = sharedAs<LocaLFilesViewController>();
    cell->isSelectBtnView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak, weakCell](ui::GestureRecognizer&) {
      auto self = weak.lock();
      auto c = weakCell.lock();
      // The row is read from the tag at the moment of the tap, because a reused cell may by then
      // show another row than the one it was made for.
      if (self && c) self->selectAction(static_cast<std::size_t>(c->isSelectBtn->tag()));
    }));
    cell->isSelectBtn->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                                 [weak](ui::Control& button, ui::ControlEvent) {
                                   if (auto self = weak.lock()) self->selectAction(static_cast<std::size_t>(button.tag()));
                                 });
  }
  // A row past the end still gets a cell, since the table needs one, but without contents.
  if (indexPath.row >= dirArray_.size()) return cell;
  const Entry& entry = dirArray_[indexPath.row];
  cell->fileIconView->setImage(foundation::StringUtil::getFileDefaultImage(entry.fileName));
  cell->fileNameLabel->setText(entry.fileName);
  cell->fileSizeLabel->setText(foundation::StringUtil::getDisplayFileSize(entry.fileSize));
  cell->fileCreateDateLabel->setText(entry.fileCreateDate);
  // Must be renewed at each binding: both select handlers find their file through this tag.
  cell->isSelectBtn->setTag(static_cast<int>(indexPath.row));
  setSelectImages(*cell->isSelectBtn, entry.isSelected);
  return cell;
}

// Toggles the tick of one row. The entry is changed first, then the visible cell, then the totals,
// which are recomputed from the entries.
void LocaLFilesViewController::selectAction(std::size_t row) {
  if (row >= dirArray_.size()) return;
  Entry& entry = dirArray_[row];
  const std::int32_t limit = foundation::UserDefaults::getMaxSendFileSize();
  // The limit counts MiB, and zero or less means no limit. With a limit of 10, a file of 10485760
  // bytes is exactly 10 and passes, while one byte more is refused. Dividing as double keeps that
  // fraction; integer division would let through files up to almost 11 MiB.
  if (limit > 0 && static_cast<double>(entry.fileSize) / kMiB > limit) {
    alert_ = std::make_shared<ui::AlertView>(foundation::StringUtil::getAlertTitle(), getLocalizableString("file_send_max_size"),
                                             std::weak_ptr<ui::AlertViewDelegate>(), getLocalizableString("confirm"),
                                             std::vector<std::string>{});
    alert_->show();
    return;
  }
  entry.isSelected = !entry.isSelected;
  if (table_) {
    // The table may have no cell for the row at hand. The tick is then kept in the entry alone and
    // drawn when cellForRow next binds the row.
    if (auto* cell = dynamic_cast<LocalFileListCell*>(table_->cellForRow(ui::IndexPath::forRow(row, 0)))) {
      setSelectImages(*cell->isSelectBtn, entry.isSelected);
    }
  }
  reFreshSelectState();
}

// Recounts from scratch instead of adding and subtracting, so the total cannot drift from the
// ticks. Walking dirArray_ also keeps the selection in list order, whatever order the files were
// ticked in. It needs the button and label made in viewDidLoad.
void LocaLFilesViewController::reFreshSelectState() {
  delectedArr_.clear();
  allFileSize_ = 0;
  for (const auto& entry : dirArray_) {
    if (!entry.isSelected) continue;
    delectedArr_.push_back(entry);
    allFileSize_ += entry.fileSize;
  }
  // The test is on total bytes, not on the number of files. Two ticked files of 3000 and 5000
  // bytes give a count of 2 in the button title and the display size of 8000 bytes in the label.
  if (allFileSize_ != 0) {
    sendBtn_->setEnabled(true);
    sendBtn_->setTitle(platform::format("%@(%i)", {getLocalizableString("send"), static_cast<int>(delectedArr_.size())}));
    totalLabel_->setText(getLocalizableString("chats_talksession_message_file_selected") +
                         foundation::StringUtil::getDisplayFileSize(allFileSize_));
  } else {
    sendBtn_->setEnabled(false);
    sendBtn_->setTitle(getLocalizableString("send"));
    totalLabel_->setText("");
  }
}

void LocaLFilesViewController::clickOnSendBtn() {
  // Exactly 1048576 bytes still goes without a question; one byte more asks. Nothing is handed
  // over until the user confirms, so cancelling leaves the selection as it was.
  if (onMobileData() && allFileSize_ > static_cast<std::int64_t>(kMiB)) {
    alert_ = std::make_shared<ui::AlertView>(getLocalizableString("chats_talksession_message_file_gprs_tips"), "",
                                             sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
                                             std::vector<std::string>{getLocalizableString("confirm")});
    alert_->setTag(kCellularAlertTag);
    alert_->show();
    return;
  }
  handOver();
  // The spinner stays up while the chat screen sends the files; uploadFilesFinished hides it and
  // closes the screen.
  auto loading = foundation::KVRLoadingView::currentIndicator();
  loading->setCenterMessage(getLocalizableString("chats_talksession_message_file_sending"));
  loading->showSpinner();
  loading->show();
}

void LocaLFilesViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Index 0 is the cancel button and 1 the confirm button, the first of the other titles. The tag
  // ties the answer to the mobile-data question.
  if (alert.tag() != kCellularAlertTag || index != 1) return;
  handOver();
  // On this path the screen closes at once and shows no spinner, unlike a direct send, which waits
  // for the notification.
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Passes the selection to the delegate, held weakly as the screen does not own it; if it is gone,
// no plain copies are made. When every file proves unreadable the delegate is still called, with
// an empty list.
void LocaLFilesViewController::handOver() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  std::vector<platform::Dictionary> files;
  for (const auto& entry : delectedArr_) {
    // Works on a copy so that delectedArr_ keeps the stored path. Writing the plain copy's path
    // there would leave it pointing at a file that is removed after the upload.
    Entry plain = entry;
    plain.fileFullPath = PlainCopies::handOver(entry.fileFullPath, entry.fileName);
    if (plain.fileFullPath.empty()) continue;  // an unreadable file is not sent
    files.push_back(plain.toDictionary());
  }
  delegate->locaLFilesViewControllerClickOnBackBtn(*this, files);
}

void LocaLFilesViewController::uploadFilesFinished() {
  // Hides the shared indicator that clickOnSendBtn showed; it is not owned by this screen and
  // would otherwise stay up after the pop.
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void LocaLFilesViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void LocaLFilesViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= dirArray_.size()) return;
  // The screen itself is the data source, so the preview can reach every listed file and merely
  // starts at the tapped row. This works because preview indexes and table rows both count through
  // dirArray_.
  auto preview = openFilePreview(*this, sharedAs<platform::media::PreviewControllerDataSource>(),
                                 static_cast<int>(indexPath.row));
  setTitle(getLocalizableString("back"));
  std::weak_ptr<LocaLFilesViewController> weak = sharedAs<LocaLFilesViewController>();
  // Restores the title changed above once the preview closes. The callback is weak because the
  // preview may outlast this screen.
  preview->onClosed = [weak] {
    if (auto self = weak.lock()) {
      self->setTitle(getLocalizableString(kTitleKey));
      if (self->table_) self->table_->reloadData();
    }
  };
}

int LocaLFilesViewController::numberOfPreviewItems(platform::media::PreviewController&) {
  return static_cast<int>(dirArray_.size());
}

platform::media::PreviewItem LocaLFilesViewController::previewItemAtIndex(platform::media::PreviewController& controller,
                                                                          int index) {
  // An index outside the list gives an empty item instead of reading past the vector. The sign is
  // tested first, since a negative number cast to size_t would become a huge one.
  if (index < 0 || static_cast<std::size_t>(index) >= dirArray_.size()) return {};
  const Entry& entry = dirArray_[static_cast<std::size_t>(index)];
  LocalFileObject item;
  item.fileName = foundation::StringUtil::getProperFileName(entry.fileName);
  item.fileFullPath = entry.fileFullPath;
  // The title shown drops the token, but a plain copy is requested under the full stored name. Two
  // files that look alike to the user, such as two both titled "report.pdf", are thus asked for
  // under different copy names.
  return storedFilePreviewItem(controller, item.previewItemTitle(), item.fileFullPath, entry.fileName);
}

}  // namespace files
