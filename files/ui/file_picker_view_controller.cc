#include "files/ui/file_picker_view_controller.h"

#include <algorithm>

#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "files/ui/file_assistant_cells.h"
#include "files/ui/file_preview.h"
#include "files/ui/file_screen_support.h"
#include "foundation/build_switches.h"
#include "foundation/char_class.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "platform/value.h"
#include "store/file_list_store.h"

namespace files {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using RecordPtr = FileListViewController::RecordPtr;

constexpr const char* kListCell = "CellName";
constexpr const char* kSearchCell = "searchCellName";
constexpr double kSearchBarHeight = 44;
constexpr double kResultsBarShift = 40;

// The received size text read as the phone reads numbers (clamped, never
// overflowing); a negative one counts as nothing.
std::int64_t sizeOf(const store::ConvRecord& record) {
  return std::max<std::int64_t>(0, platform::longLongValueOf(record.file_size));
}

ui::View* tagged(ui::TableViewCell& cell, int tag) { return cell.contentView().viewWithTag(tag); }

void placeTagged(ui::TableViewCell& cell, int tag, const ui::Rect& frame) {
  if (auto* v = tagged(cell, tag)) v->setFrame(frame);
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, int tag, double size, ui::Color colour, int lines = 1) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setTag(tag);
  l->setFont(ui::Font::systemFont(size));
  l->setTextColor(colour);
  l->setNumberOfLines(lines);
  l->setBackgroundColor(ui::Color::clearColor());
  return l;
}

}  // namespace

// ---- ChooseFileListCell ----

ChooseFileListCell::ChooseFileListCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto background = std::make_shared<ui::View>(contentView().bounds());
  background->setTag(kFileCellBackgroundTag);
  contentView().addSubview(background);
  auto icon = std::make_shared<ui::ImageView>(ui::Rect{9, 9, 46, 46});
  icon->setTag(kFileCellIconTag);
  icon->setBackgroundColor(ui::Color::clearColor());
  icon->setUserInteractionEnabled(true);
  background->addSubview(icon);
  const ui::Color grey = ui::Color::grayColor();
  background->addSubview(label({64, 9, 190, 20}, kFileCellNameTag, 12, ui::Color::blackColor()));
  background->addSubview(label({64, 29, 80, 16}, kFileCellSizeTag, 10, grey));
  background->addSubview(label({154, 29, 100, 16}, kFileCellStateTag, 10, grey));
  background->addSubview(label({64, 45, 90, 20}, kFileCellTimeTag, 10, grey, 2));
  background->addSubview(label({154, 45, 100, 20}, kFileCellSourceTag, 10, grey, 2));
  auto progress = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default);
  progress->setFrame({64, 53, 186, 30});
  progress->setTag(kFileCellProgressTag);
  progress->setProgress(0);
  progress->setProgressTintColor(ui::Color::rgb255(26, 199, 6));
  progress->setTrackTintColor(ui::Color::grey(193.0 / 255));
  background->addSubview(progress);
  auto stateIcon = std::make_shared<ui::ImageView>(ui::Rect{39, 39, 16, 16});
  stateIcon->setTag(kFileCellStateIconTag);
  background->addSubview(stateIcon);
  auto iconButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, icon->frame());
  iconButton->setTag(kFileCellDownloadButtonTag);
  iconButton->setBackgroundColor(ui::Color::clearColor());
  auto row = std::make_shared<ui::Label>(ui::Rect{0, 0, 40, 20});
  row->setTag(kFileCellIndexLabelTag);
  row->setHidden(true);
  iconButton->addSubview(row);
  background->addSubview(iconButton);
  auto select = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{17, 17, 30, 30});
  select->setTag(kFileCellSelectButtonTag);
  select->setHidden(true);
  background->addSubview(select);
}

void ChooseFileListCell::configureCell(ui::TableViewCell& cell, const store::ConvRecord& record) {
  FileAssistantListCell::configureCell(cell, record);
}

void ChooseFileListCell::configureCell(ui::TableViewCell& cell, bool editState) {
  const double x = editState ? 60 : 0;
  placeTagged(cell, kFileCellIconTag, {9 + x, 9, 46, 46});
  placeTagged(cell, kFileCellNameTag, {64 + x, 9, 190, 20});
  placeTagged(cell, kFileCellSizeTag, editState ? ui::Rect{124, 29, 60, 16} : ui::Rect{64, 29, 80, 16});
  placeTagged(cell, kFileCellStateTag, editState ? ui::Rect{184, 29, 80, 16} : ui::Rect{154, 29, 100, 16});
  placeTagged(cell, kFileCellTimeTag, {64 + x, 45, 90, 20});
  placeTagged(cell, kFileCellSourceTag, editState ? ui::Rect{214, 45, 100, 20} : ui::Rect{154, 45, 100, 20});
  const ui::Point origin{9 + x, 9};
  const double side = editState ? 18 : 16;
  placeTagged(cell, kFileCellStateIconTag, {origin.x + 30, origin.y + 30, side, side});
  placeTagged(cell, kFileCellDownloadButtonTag, {origin.x, origin.y, 46, 46});
  if (auto* select = tagged(cell, kFileCellSelectButtonTag)) select->setHidden(!editState);
}

void ChooseFileListCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect content = contentView().bounds();
  if (auto* background = tagged(*this, kFileCellBackgroundTag)) {
    background->setFrame(foundation::UIAdapterUtil::isVESKApp()
                             ? ui::Rect{content.x(), content.y() + 5, content.width(), content.height() - 10}
                             : content);
  }
  const double width = bounds().width();
  placeTagged(*this, kFileCellNameTag, {125, 9, width - 140, 20});
  if (auto* source = dynamic_cast<ui::Label*>(tagged(*this, kFileCellSourceTag))) {
    source->setFrame({215, 45, width - 240, 20});
    source->setTextAlignment(ui::TextAlignment::Right);
  }
}

// ---- FileListViewController ----

FileListViewController::FileListViewController() = default;

platform::Status FileListViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "fromCtrl") return platform::Status::invalidArgument("unknown argument " + key + " (fromCtrl)");
    fromCtrl = value.stringValue();
  }
  return platform::Status::ok();
}

FileListViewController::~FileListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (observer_) FileTransferService::shared().removeObserver(observer_);
}

void FileListViewController::viewDidLoad() {
  std::weak_ptr<FileListViewController> weak = sharedAs<FileListViewController>();
  platform::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(weak), kUploadFilesFinished, platform::Value(),
      [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->uploadFilesFinished();
      });
  observer_ = FileTransferService::shared().addObserver([weak](const TransferEvent& event) {
    if (auto self = weak.lock()) self->transferEvent(event);
  });

  // The search bar sits under the navigation bar, not behind it.
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::whiteColor());
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });

  const ui::Rect bounds = view()->bounds();
  searchBar_ = std::make_shared<ui::SearchBar>();
  searchBar_->setFrame({0, 0, bounds.width(), kSearchBarHeight});
  searchBar_->setBackgroundColor(ui::Color::rgb255(210, 215, 220));
  searchBar_->setBarTintColor(ui::Color::rgb255(210, 215, 220));
  searchBar_->setPlaceholder(getLocalizableString("file_search_tip"));
  foundation::UIAdapterUtil::removeBorderOfSearchBar(*searchBar_);
  view()->addSubview(searchBar_);
  search_ = ui::SearchDisplayController::create(searchBar_, *this);
  search_->setDelegate(sharedAs<ui::SearchDisplayDelegate>());
  search_->setSearchBarDelegate(sharedAs<ui::SearchBarDelegate>());
  search_->setSearchResultsDataSource(sharedAs<ui::TableViewDataSource>());
  search_->setSearchResultsDelegate(sharedAs<ui::TableViewDelegate>());
  search_->searchResultsTableView().setBackgroundColor(ui::Color::rgb255(210, 215, 220));

  table_ = std::make_shared<ui::TableView>(
      ui::Rect{0, kSearchBarHeight, bounds.width(), bounds.height() - kSearchBarHeight - kBarHeight},
      ui::TableViewStyle::Plain);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*table_);
  footer_ = std::make_shared<ui::LoadMoreFooter>(bounds.width());
  view()->addSubview(table_);

  bar_ = std::make_shared<ui::View>(ui::Rect{0, bounds.height() - kBarHeight, bounds.width(), kBarHeight});
  bar_->setBackgroundColor(ui::Color::grey(192.0 / 255));
  barLine_ = std::make_shared<ui::View>(ui::Rect{0, 0, bounds.width(), 1});
  barLine_->setBackgroundColor(ui::Color::grey(217.0 / 255));
  bar_->addSubview(barLine_);
  selectLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 1, 236, 42});
  selectLabel_->setFont(ui::Font::systemFont(14));
  selectLabel_->setTextColor(ui::Color::blackColor());
  selectLabel_->setNumberOfLines(2);
  bar_->addSubview(selectLabel_);
  sendBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{bounds.width() - 80, 6, 70, 30});
  sendBtn_->titleLabel().setFont(ui::Font::boldSystemFont(13));
  sendBtn_->setTitle(getLocalizableString("send"));
  if (foundation::UIAdapterUtil::isVESKApp()) {
    sendBtn_->setBackgroundColor(ui::Color::rgb255(2, 139, 230));
    sendBtn_->setCornerRadius(3);
  } else {
    sendBtn_->setBackgroundImage(foundation::StringUtil::getImageByResName(kSendButtonImage), ui::kControlStateNormal);
    sendBtn_->setBackgroundImage(foundation::StringUtil::getImageByResName(kSendButtonPressedImage),
                                 ui::kControlStateHighlighted);
  }
  sendBtn_->setEnabled(false);
  sendBtn_->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                      [weak](ui::Control&, ui::ControlEvent) {
                        if (auto self = weak.lock()) self->clickOnSendBtn();
                      });
  bar_->addSubview(sendBtn_);
  view()->addSubview(bar_);
  layoutViews();
}

void FileListViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  setTitle(getLocalizableString("me_file_assistant"));
  foundation::UIAdapterUtil::hideTabBar(*this);
  getFileConvRecords();
}

void FileListViewController::viewDidLayoutSubviews() {
  // Rotation, or the frame the navigation bar leaves the screen.
  if (table_ && view()->bounds().size != laidOutSize_) layoutViews();
}

void FileListViewController::layoutViews() {
  const ui::Rect bounds = view()->bounds();
  laidOutSize_ = bounds.size;
  const double width = bounds.width();
  searchBar_->setFrame({0, 0, width, kSearchBarHeight});
  table_->setFrame({0, kSearchBarHeight, width, bounds.height() - kSearchBarHeight - kBarHeight});
  bar_->setFrame({0, bounds.height() - kBarHeight, width, kBarHeight});
  barLine_->setFrame({0, 0, width, 1});
  sendBtn_->setFrame({width - 80, 6, 70, 30});
}

// ---- pages ----

void FileListViewController::getFileConvRecords() {
  auto& files = store::FileListDAO::getFileListDatabase();
  totalCount_ = files.getFileConvRecordsCount();
  loadCount_ = static_cast<int>(itemArray_.size());
  const int limit = loadCount_ + kPageSize < totalCount_ ? kPageSize : totalCount_ - loadCount_;
  if (limit > 0) {
    for (auto& record : files.getFileConvRecordsWithLimit(limit, loadCount_)) itemArray_.push_back(record);
    loadCount_ = static_cast<int>(itemArray_.size());
  }
  for (auto& record : itemArray_) prepare(record);
  if (footer_) footer_->endLoading();
  if (table_) table_->reloadData();
}

void FileListViewController::prepare(RecordPtr& record) {
  // Unlike the file assistant, the picker takes over the service's own record
  // of a running download: the service updates that object, so the row and
  // the choice follow its progress.
  if (auto running = FileTransferService::shared().downloadingRecord(record->msgId)) record = running;
  prepareFileRecord(*record);
  record->isChosen = std::any_of(chooseResults_.begin(), chooseResults_.end(),
                                 [&](const RecordPtr& chosen) { return chosen->msgId == record->msgId; });
}

void FileListViewController::updateFooter() {
  footer_->setTitle(getLocalizableString(loadCount_ < totalCount_ ? "file_pull_up_more_records" : "file_no_more_records"));
  if (table_->tableFooterView() != footer_) table_->setTableFooterView(footer_);
}

void FileListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != table_.get() || searching()) return;
  std::weak_ptr<FileListViewController> weak = sharedAs<FileListViewController>();
  footer_->scrollViewDidScroll(scrollView, loadCount_ < totalCount_, [weak] {
    if (auto self = weak.lock()) self->getFileConvRecords();
  });
}

// ---- rows ----

RecordPtr FileListViewController::recordAt(std::size_t row) {
  auto& list = shownList();
  return row < list.size() ? list[row] : nullptr;
}

std::size_t FileListViewController::numberOfRows(ui::TableView& table, std::size_t) {
  return &table == table_.get() ? itemArray_.size() : searchResults_.size();
}

double FileListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> FileListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  const bool list = &table == table_.get();
  const char* identifier = list ? kListCell : kSearchCell;
  auto cell = table.dequeueReusableCell(identifier);
  std::weak_ptr<FileListViewController> weak = sharedAs<FileListViewController>();
  if (!cell) {
    cell = std::make_shared<ChooseFileListCell>(identifier);
    std::weak_ptr<ui::TableViewCell> weakCell = cell;
    if (auto* select = dynamic_cast<ui::Button*>(tagged(*cell, kFileCellSelectButtonTag))) {
      select->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                        [weak, weakCell](ui::Control&, ui::ControlEvent) {
                          auto self = weak.lock();
                          auto c = weakCell.lock();
                          if (!self || !c || !c->tableView()) return;
                          if (auto path = c->tableView()->indexPathForCell(c.get())) self->clickOnSelectButton(path->row);
                        });
    }
    if (auto* icon = dynamic_cast<ui::Button*>(tagged(*cell, kFileCellDownloadButtonTag))) {
      icon->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                      [weak](ui::Control& button, ui::ControlEvent) {
                        auto self = weak.lock();
                        auto* row = dynamic_cast<ui::Label*>(button.viewWithTag(kFileCellIndexLabelTag));
                        if (!self || !row || row->text().empty()) return;
                        self->clickOnIconButton(static_cast<std::size_t>(std::stoul(row->text())));
                      });
    }
  }
  const auto& rows = list ? itemArray_ : searchResults_;
  auto record = indexPath.row < rows.size() ? rows[indexPath.row] : nullptr;
  if (!record) return cell;
  ChooseFileListCell::configureCell(*cell, *record);
  ChooseFileListCell::configureCell(*cell, true);
  FileAssistantUtil::configureChooseFileResumeDownOrUpLoadSateLabelCell(*cell, *record);
  if (auto* progress = dynamic_cast<ui::ProgressView*>(tagged(*cell, kFileCellProgressTag))) {
    auto& service = FileTransferService::shared();
    std::optional<TransferProgress> p;
    if (record->download_flag == 3) p = service.downloadProgress(record->msgId);
    if (record->send_flag == 2) p = service.uploadProgress(record->msgId);
    if (p) progress->setProgress(p->fraction());
  }
  if (auto* row = dynamic_cast<ui::Label*>(tagged(*cell, kFileCellIndexLabelTag))) {
    row->setText(std::to_string(indexPath.row));
  }
  // An expired file cannot be picked.
  if (auto* select = tagged(*cell, kFileCellSelectButtonTag)) select->setHidden(record->send_flag == 5);
  return cell;
}

void FileListViewController::willDisplayCell(ui::TableView& table, ui::TableViewCell&, ui::IndexPath indexPath) {
  if (&table == table_.get() && indexPath.row + 1 == itemArray_.size()) updateFooter();
}

void FileListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if ((&table == table_.get()) == searching()) return;  // the list under the results
  auto record = recordAt(indexPath.row);
  if (record && record->send_flag != 5) clickOnSelectButton(indexPath.row);
}

void FileListViewController::reloadTables() {
  if (table_) table_->reloadData();
  if (search_ && searching()) search_->reloadResults();
}

// ---- picking and sending ----

void FileListViewController::clickOnSelectButton(std::size_t row) {
  auto record = recordAt(row);
  if (!record) return;
  if (isAgentMode() && !chooseResults_.empty() && !record->isChosen) return;  // one file at most
  record->isChosen = !record->isChosen;
  std::erase_if(chooseResults_, [&](const RecordPtr& r) { return r->msgId == record->msgId; });
  if (record->isChosen) chooseResults_.push_back(record);
  // The same message may be listed twice (loaded list and results).
  for (auto* list : {&itemArray_, &searchResults_}) {
    for (auto& r : *list) {
      if (r->msgId == record->msgId) r->isChosen = record->isChosen;
    }
  }
  reloadTables();
  refreshBottomBar();
}

void FileListViewController::refreshBottomBar() {
  allFileSize_ = 0;
  for (const auto& r : chooseResults_) allFileSize_ += sizeOf(*r);
  if (allFileSize_ == 0) {
    sendBtn_->setTitle(getLocalizableString("send"));
    sendBtn_->setEnabled(false);
    selectLabel_->setText("");
  } else {
    sendBtn_->setEnabled(true);
    sendBtn_->setTitle(platform::format("%@(%i)", {getLocalizableString("send"), static_cast<int>(chooseResults_.size())}));
    selectLabel_->setText(getLocalizableString("chats_talksession_message_file_selected") +
                          foundation::StringUtil::getDisplayFileSize(allFileSize_));
  }
}

void FileListViewController::clickOnSendBtn() {
  if (onMobileData()) {
    if (isAgentMode()) {
      handOver();
      return;
    }
    alert_ = std::make_shared<ui::AlertView>(
        platform::format(getLocalizableString("download_traffic_tips"), {foundation::StringUtil::getDisplayFileSize(allFileSize_)}),
        getLocalizableString("chats_talksession_message_file_gprs_tips"), sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
        std::vector<std::string>{getLocalizableString("confirm")});
    alert_->setTag(kSendAlertTag);
    alert_->show();
    return;
  }
  handOver();
  if (!isAgentMode()) showSending();
}

void FileListViewController::handOver() {
  if (auto delegate = delegate_.lock()) delegate->fileListViewControllerClickOnBackBtn(*this, chooseResults_);
}

void FileListViewController::showSending() {
  auto loading = foundation::KVRLoadingView::currentIndicator();
  loading->setCenterMessage(getLocalizableString("chats_talksession_message_file_sending"));
  loading->showSpinner();
  loading->show();
}

void FileListViewController::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  if (index != 1) return;
  if (alert.tag() == kSendAlertTag) {
    showSending();
    handOver();
  } else if (alert.tag() == kDownloadAlertTag) {
    for (auto& record : shownList()) {
      if (record->msgId == pendingDownloadId_) {
        downloadResumeFile(record);
        break;
      }
    }
    reloadTables();
  }
}

void FileListViewController::uploadFilesFinished() {
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- the icon: download, stop, preview ----

void FileListViewController::clickOnIconButton(std::size_t row) {
  if (isAgentMode()) return;
  auto record = recordAt(row);
  if (!record) return;
  switch (record->download_flag) {
    case 0:
    case 4:
    case 5:
      if (onMobileData()) {
        pendingDownloadId_ = record->msgId;
        alert_ = std::make_shared<ui::AlertView>(
            foundation::StringUtil::getAlertTitle(),
            platform::format("%@【%@】?", {getLocalizableString("confirm_to_download_file"), record->fileNameAndSize}),
            sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"), std::vector<std::string>{getLocalizableString("confirm")});
        alert_->setTag(kDownloadAlertTag);
        alert_->show();
      } else {
        downloadResumeFile(record);
      }
      break;
    case 1:
      chat::talkSessionUtil::sendReadNotice(*record);
      previewFileIndex_ = static_cast<int>(row);
      openFilePreview(*this, sharedAs<platform::media::PreviewControllerDataSource>());
      break;
    case 3:
      FileTransferService::shared().stopDownload(record->msgId);
      record->isDownLoading = false;
      record->download_flag = 5;
      break;
    default:  // 2 and 6: nothing
      break;
  }
  reloadTables();
}

void FileListViewController::downloadResumeFile(const RecordPtr& record) {
  FileTransferService::shared().startDownload(record);
}

void FileListViewController::transferEvent(const TransferEvent& event) {
  RecordPtr shown;
  for (auto* list : {&itemArray_, &searchResults_}) {
    for (auto& record : *list) {
      if (record->msgId != event.msgId) continue;
      if (event.kind == TransferKind::Download) {
        record->download_flag = event.downloadState;
        record->isDownLoading = event.what == TransferEvent::What::Started || event.what == TransferEvent::What::Progress;
      }
      record->send_flag = event.sendState;
      shown = record;
    }
  }
  if (!shown) return;
  if (event.what == TransferEvent::What::Expired && event.kind == TransferKind::Download) {
    fileExpired(shown);
    return;
  }
  if (event.what == TransferEvent::What::Progress) {
    // Move the row's bar without rebuilding the rows.
    for (auto* table : {table_.get(), search_ ? &search_->searchResultsTableView() : nullptr}) {
      if (!table) continue;
      for (auto* cell : table->visibleCells()) {
        auto path = table->indexPathForCell(cell);
        auto record = path ? recordAt(path->row) : nullptr;
        if (!record || record->msgId != event.msgId) continue;
        if (auto* progress = dynamic_cast<ui::ProgressView*>(tagged(*cell, kFileCellProgressTag))) {
          progress->setProgress(event.progress.fraction());
        }
      }
    }
    return;
  }
  reloadTables();
}

void FileListViewController::fileExpired(const RecordPtr& record) {
  // Every shown file message of the same server file is gone too.
  for (auto& r : shownList()) {
    if (r->msg_type == store::kMsgTypeFile && r->msg_body == record->msg_body) r->send_flag = 5;
  }
  record->download_flag = 6;
  reloadTables();
  FileAssistantUtil::showFileNonexistViewInView(*view(), false);
}

// ---- search ----

void FileListViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  // The loading view stays put while the keyboard is up for the search.
  foundation::KVRLoadingView::currentIndicator()->setIgnoreKeyboardEvent(true);
}

void FileListViewController::textDidChange(ui::SearchBar&, const std::string& typed) {
  searchStr_ = foundation::StringUtil::trimString(typed);
  if (searchStr_.empty()) {
    searchResults_.clear();
    reloadTables();
  }
}

void FileListViewController::searchButtonClicked(ui::SearchBar& bar) {
  if (foundation::StringUtil::getStringType(searchStr_) == 4) {
    alert_ = std::make_shared<ui::AlertView>(getLocalizableString("search_tip"), "", std::weak_ptr<ui::AlertViewDelegate>(),
                                             getLocalizableString("confirm"), std::vector<std::string>{});
    alert_->setTag(kSearchTipAlertTag);
    alert_->show();
    return;
  }
  bar.resignFirstResponder();
  searchOrg();
}

void FileListViewController::searchOrg() {
  auto loading = foundation::KVRLoadingView::currentIndicator();
  loading->setCenterMessage(getLocalizableString("searching"));
  loading->show();
  if (!searchQueue_) searchQueue_ = platform::makeSerialQueue("search org");
  std::weak_ptr<FileListViewController> weak = sharedAs<FileListViewController>();
  const std::string searched = searchStr_;
  searchQueue_->async([weak, searched] {
    auto found = store::FileListDAO::getFileListDatabase().searchConvRecordsWithStr(searched);
    auto records = found.value_or(std::vector<RecordPtr>{});
    platform::mainQueue().async([weak, records]() mutable {
      auto self = weak.lock();
      if (!self) return;
      for (auto& record : records) self->prepare(record);
      self->searchResults_ = std::move(records);
      self->view()->bringSubviewToFront(self->bar_.get());
      if (self->search_) {
        self->search_->reloadResults();
        self->search_->setNoResultsTitle(self->searchResults_.empty() ? getLocalizableString("no_search_result") : "");
      }
      foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    });
  });
}

void FileListViewController::willShowSearchResultsTableView(ui::SearchDisplayController&, ui::TableView& table) {
  table.setContentInset({});
  table.setScrollIndicatorInsets({});
  if (!resultsShortened_) {
    const ui::Rect f = table.frame();
    table.setFrame({f.x(), f.y(), f.width(), f.height() - kBarHeight});
    resultsShortened_ = true;
  }
  const ui::Rect b = bar_->frame();
  bar_->setFrame({b.x(), b.y() + kResultsBarShift, b.width(), b.height()});
  view()->bringSubviewToFront(bar_.get());
}

void FileListViewController::didHideSearchResultsTableView(ui::SearchDisplayController&, ui::TableView&) {
  const ui::Rect b = bar_->frame();
  bar_->setFrame({b.x(), b.y() - kResultsBarShift, b.width(), b.height()});
}

void FileListViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController&) {
  foundation::KVRLoadingView::currentIndicator()->setIgnoreKeyboardEvent(false);
  searchResults_.clear();
  for (auto& record : itemArray_) prepare(record);
  reloadTables();
}

// ---- leaving and previewing ----

void FileListViewController::backButtonPressed() {
  // Transfers go on; this screen only stops listening (when it is released).
  chat::talkSessionViewController::getTalkSession()->needUpdateTag = true;
  if (auto* nav = navigationController()) nav->popViewController(true);
}

int FileListViewController::numberOfPreviewItems(platform::media::PreviewController&) { return 1; }

platform::media::PreviewItem FileListViewController::previewItemAtIndex(platform::media::PreviewController& controller,
                                                                        int) {
  auto record = previewFileIndex_ >= 0 ? recordAt(static_cast<std::size_t>(previewFileIndex_)) : nullptr;
  return FileRecord(record).previewItem(controller);
}

}  // namespace files
