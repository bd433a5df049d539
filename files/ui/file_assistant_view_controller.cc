/*
 * Pages file messages out of the store and shows them as one flat list or, for a single
 * conversation, as foldable runs of one month label. The loaded list, the groups and the selection
 * share the same record objects, so a flag changed through one is seen through the others; search
 * results are a list of their own and are matched by msgId. Open arguments must be set before the
 * first load. Row actions start work in the transfer service, whose events come back through an
 * observer, update the records and redraw the row. The search query alone leaves the main thread,
 * and a counter discards answers that come too late.
 */
#include "files/ui/file_assistant_view_controller.h"

#include <algorithm>
#include <numeric>

#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "files/file_assistant_doa.h"
#include "files/ui/file_assistant_cells.h"
#include "files/ui/file_preview.h"
#include "files/ui/file_screen_support.h"
#include "foundation/char_class.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/time_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_utf16.h"
#include "store/file_list_store.h"
#include "store/uvarlo_dao.h"

namespace files {

namespace {

using foundation::StringUtil::getLocalizableString;
using ui::Color;
using ui::IndexPath;
using ui::Rect;

constexpr Color kAssistantSearchBarBackground = Color::rgb255(210, 215, 220);
constexpr Color kAssistantBottomBarBackground = Color::rgb255(246, 246, 246);
constexpr Color kAssistantBottomLineColor = Color::rgb255(217, 217, 217);
constexpr Color kAssistantBottomTitleColor = Color::rgb255(19, 111, 244);

constexpr std::int32_t kAssistantSendExpired = 5;

const char* const kAssistantMainCellId = "CellName";
const char* const kAssistantSearchCellId = "searchCellName";

// Without connection hooks the network counts as usable, so the download is attempted and not
// dropped here without a word.
bool assistantNetworkUsable() {
  auto hooks = connection::conn::getConn().hooks();
  return !hooks || hooks->isNetworkUsable();
}

// Expiry may be recorded in either the send or the download state, so either one is enough.
bool isExpiredFile(const store::ConvRecord& r) {
  return r.send_flag == kAssistantSendExpired || r.download_flag == kDownloadExpired;
}

// A chosen record a bulk download takes: a file neither on the device,
// nor downloading, nor expired.
bool needsBulkDownload(const store::ConvRecord& r) {
  return r.isFileMsg() && r.download_flag != kDownloadRunning && r.download_flag != kDownloadOnDevice &&
         !isExpiredFile(r);
}

// Compares by msgId and not by pointer, because the search results may hold a different object for
// the same message. Duplicates go too.
template <class List>
void eraseRecordsOfMsgId(List& list, std::int32_t msgId) {
  std::erase_if(list, [msgId](const auto& r) { return r->msgId == msgId; });
}

std::string assistantMsgIdText(std::int32_t msgId) { return std::to_string(msgId); }

}  // namespace

FileAssistantViewController::FileAssistantViewController()
    : monthLabel_([](std::int64_t time) { return foundation::TimeUtil::getMonthOfTime(time); }) {}

FileAssistantViewController::~FileAssistantViewController() {
  // The transfers go on in the service; only this screen stops listening.
  if (transferObserver_) FileTransferService::shared().removeObserver(transferObserver_);
  // The refresh observer captured a bare this, so it has to be gone before the object is; a
  // notification after that would call into freed memory.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (menu_) menu_->setDelegate({});
}

// A convId alone selects conversation mode, and an explicit fileDisplayType then overrides that
// choice. For example convId "7" gives mode 1, convId "7" with type "0" gives the flat list, and
// type "1" with no convId is refused. Unknown keys are refused before anything is stored.
platform::Status FileAssistantViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "convId" && key != "fileDisplayType")
      return platform::Status::invalidArgument("unknown argument " + key);
  }
  if (arguments.contains("convId")) {
    convId_ = arguments.stringForKey("convId");
    fileDisplayType_ = 1;
  }
  if (arguments.contains("fileDisplayType")) {
    const std::string type = arguments.stringForKey("fileDisplayType");
    if (type != "0" && type != "1") return platform::Status::invalidArgument("fileDisplayType is 0 or 1");
    fileDisplayType_ = type == "1" ? 1 : 0;
  }
  if (fileDisplayType_ == 1 && convId_.empty()) {
    return platform::Status::invalidArgument("conversation mode needs a convId");
  }
  return platform::Status();
}

// ---- view ----

void FileAssistantViewController::viewDidLoad() {
  auto& root = *view();
  // The search bar sits under the navigation bar, not behind it.
  foundation::UIAdapterUtil::processController(*this);
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  const double width = root.bounds().size.width;

  searchBar_ = std::make_shared<ui::SearchBar>();
  searchBar_->setFrame(Rect(0, 0, width, kSearchBarHeight));
  foundation::UIAdapterUtil::setSearchBar(*searchBar_, kAssistantSearchBarBackground);
  foundation::UIAdapterUtil::removeBorderOfSearchBar(*searchBar_);
  root.addSubview(searchBar_);

  table_ = std::make_shared<ui::TableView>(
      Rect(0, kSearchBarHeight, width, root.bounds().size.height - kSearchBarHeight), ui::TableViewStyle::Plain);
  table_->setBackgroundColor(Color::clearColor());
  table_->setRowHeight(kRowHeight);
  table_->setSeparatorInset(ui::EdgeInsets{0, 9, 0, 0});
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->registerClass(kAssistantMainCellId, [this] { return makeCell(kAssistantMainCellId); });
  footer_ = std::make_shared<ui::LoadMoreFooter>(width);
  table_->setTableFooterView(footer_);
  root.addSubview(table_);

  searchDisplay_ = ui::SearchDisplayController::create(searchBar_, *this);
  searchDisplay_->setDelegate(sharedAs<ui::SearchDisplayDelegate>());
  searchDisplay_->setSearchBarDelegate(sharedAs<ui::SearchBarDelegate>());
  // Both tables use this object as data source and delegate, so each callback has to find out
  // which table is asking before it chooses a list.
  searchDisplay_->setSearchResultsDataSource(sharedAs<ui::TableViewDataSource>());
  searchDisplay_->setSearchResultsDelegate(sharedAs<ui::TableViewDelegate>());
  auto& results = searchDisplay_->searchResultsTableView();
  results.setRowHeight(kRowHeight);
  results.registerClass(kAssistantSearchCellId, [this] { return makeCell(kAssistantSearchCellId); });
  foundation::UIAdapterUtil::setExtraCellLineHidden(results);

  // Each table gets its own recogniser, which remembers its table by plain pointer; the screen
  // owns both tables. A single press reports several states, so acting on Began alone keeps it
  // from opening the menu more than once. A press below the last row finds no index path and is
  // ignored.
  for (ui::TableView* t : {table_.get(), &results}) {
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->setMinimumPressDuration(kLongPressSeconds);
    press->addAction([this, t](ui::GestureRecognizer& g) {
      if (g.state() != ui::GestureState::Began) return;
      if (auto row = t->indexPathForRowAtPoint(g.locationInView(t))) showMenuForRow(*t, *row);
    });
    t->addGestureRecognizer(press);
  }

  // Takes the keyboard away while the search field has it.
  cover_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, table_->frame());
  cover_->setBackgroundColor(Color::clearColor());
  cover_->setHidden(true);
  cover_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) {
    searchBar_->resignFirstResponder();
    cover_->setHidden(true);
  });
  root.addSubview(cover_);

  bottomBar_ = std::make_shared<ui::View>();
  bottomBar_->setBackgroundColor(kAssistantBottomBarBackground);
  bottomBar_->setHidden(true);
  bottomLine_ = std::make_shared<ui::View>();
  bottomLine_->setBackgroundColor(kAssistantBottomLineColor);
  bottomBar_->addSubview(bottomLine_);
  // The order here is the order from left to right, as layoutViews places the buttons by index.
  // The tag is what clickOnBottomNavibarBtn switches on.
  const std::pair<int, const char*> buttons[] = {
      {kBottomDownloadTag, "download"}, {kBottomForwardTag, "forward"}, {kBottomDeleteTag, "delete"}};
  for (const auto& [tag, key] : buttons) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setTag(tag);
    button->setTitle(getLocalizableString(key));
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setTitleColor(kAssistantBottomTitleColor);
    button->setTitleColor(Color::redColor(), ui::kControlStateHighlighted);
    button->addTarget(this, ui::kControlEventTouchUpInside,
                      [this, tag = tag](ui::Control&, ui::ControlEvent) { clickOnBottomNavibarBtn(tag); });
    bottomBar_->addSubview(button);
    bottomButtons_.push_back(button);
  }
  root.addSubview(bottomBar_);
  // Must come after the views above have been made, since it uses them without null checks.
  layoutViews();

  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, FILE_ASSISTANT_REFRESH, platform::Value(),
                     [this](const platform::Notification&) { refreshFileList(); });
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The observer holds the screen weakly, so the service does not keep a closed screen alive. The
  // returned handle is what the destructor needs to unregister.
  transferObserver_ = FileTransferService::shared().addObserver([weak](const TransferEvent& event) {
    if (auto self = std::dynamic_pointer_cast<FileAssistantViewController>(weak.lock())) self->transferEvent(event);
  });
}

void FileAssistantViewController::layoutViews() {
  auto& root = *view();
  const double width = root.bounds().size.width;
  const double height = root.bounds().size.height;
  // Remembering the size lets viewDidLayoutSubviews skip passes that change nothing. A switch of
  // mode alters the table's height at the same size, which is why setEditing calls this method
  // directly.
  laidOutSize_ = root.bounds().size;
  searchBar_->setFrame(Rect(0, 0, width, kSearchBarHeight));
  // Selection mode keeps the bottom bar's height (less its line) free.
  const double tableHeight = height - kSearchBarHeight - (editing_ ? kBottomBarHeight - 2 : 0);
  table_->setFrame(Rect(0, kSearchBarHeight, width, std::max(0.0, tableHeight)));
  cover_->setFrame(table_->frame());
  footer_->setFrame(Rect(0, footer_->frame().origin.y, width, ui::LoadMoreFooter::kHeight));
  bottomBar_->setFrame(Rect(0, height - kBottomBarHeight, width, kBottomBarHeight));
  bottomLine_->setFrame(Rect(0, 0, width, 1));
  // Three buttons with gaps of 1.5 fill the width exactly: at 320 each is about 105.67 wide, the
  // third starts at 2 * 107.17 = 214.33 and ends at 320. Changing the 1 or the 1.5 alone breaks
  // that sum.
  const double buttonWidth = width / 3 - 1;
  for (std::size_t i = 0; i < bottomButtons_.size(); ++i) {
    bottomButtons_[i]->setFrame(
        Rect(static_cast<double>(i) * (buttonWidth + 1.5), 1, buttonWidth, kBottomBarHeight - 1));
  }
}

void FileAssistantViewController::viewDidLayoutSubviews() {
  // Rotation, or the frame the navigation bar leaves the screen.
  if (table_ && view()->bounds().size != laidOutSize_) layoutViews();
}

// Each appearance loads through getFileConvRecords, which prepares the loaded records again and
// also appends the next page if more remain. It is also what fills the list after refreshFileList
// has emptied it.
void FileAssistantViewController::viewWillAppear(bool /*animated*/) {
  setRightButtonTitle();
  setTitle(getLocalizableString("me_file_assistant"));
  searchBar_->setPlaceholder(getLocalizableString("file_search_tip"));
  getFileConvRecords();
  foundation::UIAdapterUtil::hideTabBar(*this);
}

void FileAssistantViewController::viewWillDisappear(bool /*animated*/) {
  // Closes the sheet with the cancel index, which clickedButtonAtIndex ignores, so leaving the
  // screen never triggers one of the menu's actions.
  if (menu_ && menu_->isVisible()) menu_->dismissWithClickedButtonIndex(menu_->cancelButtonIndex(), false);
}

void FileAssistantViewController::setRightButtonTitle() {
  // The bar item belongs to this screen, so a strong capture would form a cycle and the screen
  // would never be destroyed.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(
      navigationItem(), getLocalizableString(editing_ ? "cancel" : "edit"), [weak] {
        if (auto self = std::dynamic_pointer_cast<FileAssistantViewController>(weak.lock())) {
          self->addButtonPressed();
        }
      });
}

// ---- records ----

void FileAssistantViewController::prepare(store::ConvRecord& record) { prepareFileRecord(record); }

// Appends one page, with the number of loaded records as the offset. The recount comes first
// because the limit is worked out from the total: with 40 loaded and 43 stored, a page size of 3
// or more gives a limit of 3. With 40 loaded and 38 stored it would be -2, which the check below
// stops.
void FileAssistantViewController::getFileConvRecords() {
  auto& dao = store::FileListDAO::getFileListDatabase();
  const bool oneConv = fileDisplayType_ == 1;
  recount();
  const auto offset = static_cast<std::int32_t>(itemArray_.size());
  const std::int32_t limit = offset + kPageSize < totalCount_ ? kPageSize : totalCount_ - offset;
  // A count below what is loaded (records deleted meanwhile) asks nothing: a
  // negative LIMIT would fetch every record again.
  if (limit > 0) {
    auto page = oneConv ? dao.getFileConvRecordsWithConvId(convId_, limit, offset)
                        : dao.getFileConvRecordsWithLimit(limit, offset);
    for (auto& record : page) {
      // The group has to take its reference before the move in the next statement, which leaves
      // record empty.
      if (oneConv) addToGroups(record);
      itemArray_.push_back(std::move(record));
    }
  }
  for (auto& record : itemArray_) prepare(*record);
  // Reached even when nothing was fetched; otherwise the footer would stay in its loading state.
  footer_->endLoading();
  reloadMainTable();
}

void FileAssistantViewController::addToGroups(const RecordPtr& record) {
  const std::string label = monthLabel_(platform::longLongValueOf(record->msg_time));
  // Consecutive runs of one label form a group; earlier groups are not
  // searched, so labels that come back later start a new group.
  if (!groups_.empty() && groups_.back().curTime == label) {
    groups_.back().filesArray.push_back(record);
    return;
  }
  // The new group starts unfolded. Because the last group outlives the call, a page whose first
  // record has the same label as the last loaded one continues that group and does not repeat its
  // header.
  groups_.push_back(FilesOfTime{label, {record}, true});
}

bool FileAssistantViewController::isLoading() const { return footer_ && footer_->isLoading(); }

void FileAssistantViewController::recount() {
  auto& dao = store::FileListDAO::getFileListDatabase();
  // The count must cover the same set of records as the pages do, since both the page limit and
  // the footer's text compare it with the number loaded.
  totalCount_ = fileDisplayType_ == 1 ? dao.getFileConvRecordsCountWithConvId(convId_) : dao.getFileConvRecordsCount();
}

void FileAssistantViewController::reloadMainTable() {
  // The list can be asked to reload before viewDidLoad has made the table; then there is nothing
  // to do.
  if (!table_) return;
  table_->reloadData();
  table_->layoutIfNeeded();
}

void FileAssistantViewController::updateFooterTitle() {
  footer_->setTitle(getLocalizableString(static_cast<std::int32_t>(itemArray_.size()) < totalCount_
                                             ? "file_pull_up_more_records"
                                             : "file_no_more_records"));
}

bool FileAssistantViewController::isResultsTable(const ui::TableView& table) const {
  return searchDisplay_ && &table == &searchDisplay_->searchResultsTableView();
}

FileAssistantViewController::RecordPtr FileAssistantViewController::getConvRecordByIndexPath(ui::TableView& table,
                                                                                             IndexPath indexPath) {
  // Index paths reach this method from tap labels and menus and may be older than the list, so
  // each part is checked and a path out of range gives null. Flat lists have section 0 alone.
  if (!isResultsTable(table) && groupedMainTable()) {
    if (indexPath.section >= groups_.size()) return nullptr;
    const auto& files = groups_[indexPath.section].filesArray;
    return indexPath.row < files.size() ? files[indexPath.row] : nullptr;
  }
  const auto& list = isResultsTable(table) ? searchResults_ : itemArray_;
  return indexPath.section == 0 && indexPath.row < list.size() ? list[indexPath.row] : nullptr;
}

// The answer belongs to the table now in use: the results while searching, else the groups or the
// flat list. Callers must pick the table by the same searching_ test, or the path would point at
// an unrelated row. The first match wins, and a record in a folded group still gets a path.
std::optional<IndexPath> FileAssistantViewController::getIndexPathByMsgId(std::int32_t msgId) {
  auto find = [msgId](const std::vector<RecordPtr>& list) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->msgId == msgId) return i;
    }
    return std::nullopt;
  };
  if (searching_) {
    if (auto row = find(searchResults_)) return IndexPath{0, *row};
    return std::nullopt;
  }
  if (groupedMainTable()) {
    for (std::size_t s = 0; s < groups_.size(); ++s) {
      if (auto row = find(groups_[s].filesArray)) return IndexPath{s, *row};
    }
    return std::nullopt;
  }
  if (auto row = find(itemArray_)) return IndexPath{0, *row};
  return std::nullopt;
}

std::vector<FileAssistantViewController::RecordPtr> FileAssistantViewController::recordsWithMsgId(
    std::int32_t msgId) const {
  std::vector<RecordPtr> out;
  for (const auto* list : {&itemArray_, &searchResults_}) {
    for (const auto& r : *list) {
      // The pointer check keeps a record that both lists share from being returned twice, while
      // separate objects for one message are both returned and so both updated.
      if (r->msgId == msgId && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
  }
  return out;
}

// ---- tables ----

std::shared_ptr<ui::TableViewCell> FileAssistantViewController::makeCell(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<FileAssistantListCell>(reuseIdentifier);
  auto* download = cell->contentView().viewWithTag(kFileCellDownloadButtonTag);
  auto* select = cell->contentView().viewWithTag(kFileCellSelectButtonTag);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  for (auto* view : {download, select}) {
    auto* button = dynamic_cast<ui::Button*>(view);
    if (!button) continue;
    const bool isSelect = view == select;
    // The action is attached once, when the cell is made, and not each time the cell is filled;
    // reused cells would otherwise collect actions and one tap would run several times. Which row
    // was meant is settled at the time of the tap.
    button->addTarget(this, ui::kControlEventTouchUpInside, [weak, isSelect](ui::Control& control, ui::ControlEvent) {
      if (auto self = std::dynamic_pointer_cast<FileAssistantViewController>(weak.lock())) {
        self->rowButtonTapped(control, isSelect);
      }
    });
  }
  return cell;
}

void FileAssistantViewController::rowButtonTapped(ui::View& button, bool selectButton) {
  // The row is read back from the hidden "section,row" label of the cell.
  ui::View* content = button.superview();
  // Relies on the buttons being direct children of the content view, whose parent is the cell.
  // Nesting them deeper would make the cast fail and the tap do nothing.
  auto* cell = content ? dynamic_cast<ui::TableViewCell*>(content->superview()) : nullptr;
  if (!cell || !cell->tableView()) return;
  auto* label = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kFileCellIndexLabelTag));
  if (!label) return;
  const std::string text = label->text();
  const auto comma = text.find(',');
  if (comma == std::string::npos) return;
  // The text "2,5" becomes section 2, row 5. A cell that was never filled has no comma and was
  // turned away above; a position that no longer exists is caught when the record is looked up.
  const IndexPath row{static_cast<std::size_t>(platform::intValueOf(text.substr(0, comma))),
                      static_cast<std::size_t>(platform::intValueOf(text.substr(comma + 1)))};
  if (selectButton) {
    clickOnSelectButton(*cell->tableView(), row);
  } else {
    clickOnDownLoadButton(*cell->tableView(), row);
  }
}

std::size_t FileAssistantViewController::numberOfSections(ui::TableView& table) {
  if (!isResultsTable(table) && groupedMainTable()) return groups_.size();
  return 1;
}

std::size_t FileAssistantViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  if (isResultsTable(table)) return searchResults_.size();
  if (groupedMainTable()) {
    // A folded group reports no rows but keeps its files, so unfolding it needs no new query.
    if (section >= groups_.size() || !groups_[section].isExtend) return 0;
    return groups_[section].filesArray.size();
  }
  return itemArray_.size();
}

void FileAssistantViewController::configureCellOf(ui::TableViewCell& cell, const store::ConvRecord& record,
                                                  bool editState) {
  // The order matters: the mode step shows the download button outside selection mode, and the
  // state step may have to hide it again for an expired file. Run the other way round, the expired
  // row would get its button back.
  FileAssistantListCell::configureCell(cell, record);
  FileAssistantListCell::configureCell(cell, editState);
  FileAssistantUtil::configureFileResumeDownOrUpLoadSateLabelCell(cell, record, editState);
}

std::shared_ptr<ui::TableViewCell> FileAssistantViewController::cellForRow(ui::TableView& table, IndexPath indexPath) {
  const bool results = isResultsTable(table);
  auto cell = table.dequeueReusableCell(results ? kAssistantSearchCellId : kAssistantMainCellId);
  if (!cell) cell = makeCell(results ? kAssistantSearchCellId : kAssistantMainCellId);
  auto record = getConvRecordByIndexPath(table, indexPath);
  if (!record) return cell;
  // Selection mode exists in the main table alone; search results are drawn as normal rows even if
  // editing_ is still set.
  configureCellOf(*cell, *record, editing_ && !results);
  if (auto* label = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kFileCellIndexLabelTag))) {
    // Written on every fill, as a reused cell still carries the position of its former row.
    // Section 0, row 3 is stored as "0,3".
    label->setText(platform::format(
        "%i,%i", {static_cast<std::int64_t>(indexPath.section), static_cast<std::int64_t>(indexPath.row)}));
  }
  return cell;
}

double FileAssistantViewController::heightForRow(ui::TableView& /*table*/, IndexPath /*indexPath*/) {
  return kRowHeight;
}

std::optional<double> FileAssistantViewController::heightForHeader(ui::TableView& table, std::size_t /*section*/) {
  if (!isResultsTable(table) && groupedMainTable()) return kHeaderHeight;
  return 0.0;
}

std::shared_ptr<ui::View> FileAssistantViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (isResultsTable(table) || !groupedMainTable() || section >= groups_.size()) return nullptr;
  const double width = foundation::UIAdapterUtil::getTableCellContentWidth();
  auto header = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(foundation::UIAdapterUtil::getControllerBackgroundColor());
  auto label = std::make_shared<ui::Label>();
  label->setFrame(Rect(0, 0, width, kHeaderHeight));
  label->setText("  " + groups_[section].curTime);
  label->setFont(ui::Font::systemFont(16));
  label->setTextColor(foundation::UIAdapterUtil::getCustomGrayFontColor());
  label->setBackgroundColor(Color::clearColor());
  // Lets touches on the text go through to the header button, which does the folding.
  label->setUserInteractionEnabled(false);
  header->addSubview(label);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The section number is fixed when the header is made. Headers are asked for again on a reload,
  // and extendOrShrink ignores a number beyond the groups, so an old header cannot reach outside
  // the list.
  header->addTarget(this, ui::kControlEventTouchUpInside, [weak, section](ui::Control&, ui::ControlEvent) {
    if (auto self = std::dynamic_pointer_cast<FileAssistantViewController>(weak.lock())) self->extendOrShrink(section);
  });
  return header;
}

void FileAssistantViewController::extendOrShrink(std::size_t section) {
  if (section >= groups_.size()) return;
  groups_[section].isExtend = !groups_[section].isExtend;
  reloadMainTable();
}

void FileAssistantViewController::willDisplayCell(ui::TableView& table, ui::TableViewCell& /*cell*/,
                                                  IndexPath indexPath) {
  if (isResultsTable(table)) return;
  // The last row of the list (of the last group) rebuilds the footer's line.
  const std::size_t sections = numberOfSections(table);
  if (sections == 0 || indexPath.section != sections - 1) return;
  if (indexPath.row + 1 == numberOfRows(table, indexPath.section)) updateFooterTitle();
}

void FileAssistantViewController::didSelectRow(ui::TableView& table, IndexPath indexPath) {
  // In selection mode a tap anywhere on the row counts as its select button. Outside it a tap just
  // clears the highlight; files are opened through the row's button.
  if (editing_ && !isResultsTable(table)) {
    clickOnSelectButton(table, indexPath);
  }
  table.deselectRow(indexPath, true);
}

bool FileAssistantViewController::canEditRow(ui::TableView& /*table*/, IndexPath /*indexPath*/) { return !editing_; }

void FileAssistantViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                     IndexPath indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  auto record = getConvRecordByIndexPath(table, indexPath);
  if (!record) return;
  deleteRecord(record);
  // Counted after the row has left the store. The reload below then lets the footer compare the
  // loaded records with the new total.
  recount();
  // The user stays browsing: a swipe deletes one row and is done.
  reloadMainTable();
}

void FileAssistantViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The results table reports its scrolling here as well, but paging belongs to the main list, so
  // its events and those during a search are dropped.
  if (&scrollView != table_.get() || searching_) return;
  const bool hasMore = static_cast<std::int32_t>(itemArray_.size()) < totalCount_;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  footer_->scrollViewDidScroll(scrollView, hasMore, [weak] {
    if (auto self = std::dynamic_pointer_cast<FileAssistantViewController>(weak.lock())) self->getFileConvRecords();
  });
}

// ---- rows ----

void FileAssistantViewController::configureRow(const RecordPtr& record) {
  auto row = getIndexPathByMsgId(record->msgId);
  // A record that the table in use does not list needs no drawing now: its flags are already set
  // and cellForRow reads them when the row next appears.
  if (!row) return;
  ui::TableView& table = searching_ && searchDisplay_ ? searchDisplay_->searchResultsTableView() : *table_;
  auto* cell = table.cellForRow(*row);
  if (cell) configureCellOf(*cell, *record, editing_ && !searching_);
}

void FileAssistantViewController::transferEvent(const TransferEvent& event) {
  auto records = recordsWithMsgId(event.msgId);
  if (records.empty()) return;
  const bool download = event.kind == TransferKind::Download;
  // Progress reports go straight to the bar of the row, if it is on screen, without touching the
  // record or redrawing the cell. The other events change the record's state and go on below.
  if (event.what == TransferEvent::What::Progress) {
    auto row = getIndexPathByMsgId(event.msgId);
    ui::TableView& table = searching_ && searchDisplay_ ? searchDisplay_->searchResultsTableView() : *table_;
    auto* cell = row ? table.cellForRow(*row) : nullptr;
    auto* progress =
        cell ? dynamic_cast<ui::ProgressView*>(cell->contentView().viewWithTag(kFileCellProgressTag)) : nullptr;
    if (progress) progress->setProgress(event.progress.fraction());
    return;
  }
  for (const auto& r : records) {
    if (download) {
      r->download_flag = event.downloadState;
      // True for the start event alone, so any other download event that gets here, such as the
      // finish, clears the flag.
      r->isDownLoading = event.what == TransferEvent::What::Started;
      // Whether the file is present is settled by the finish event, and then just if it ended in
      // the on-device state; other events leave the earlier answer in place.
      if (event.what == TransferEvent::What::Finished) r->isFileExists = event.downloadState == kDownloadOnDevice;
    }
    r->send_flag = event.sendState;
  }
  if (download && event.what == TransferEvent::What::Expired) {
    // Every listed record of the same server file is gone with it.
    const std::string body = records.front()->msg_body;
    // Matched by message body and not by msgId, because the same server file can appear in several
    // messages. This changes rows other than the one that was asked for, so both tables are
    // reloaded as a whole.
    for (const auto* list : {&itemArray_, &searchResults_}) {
      for (const auto& r : *list) {
        if (r->isFileMsg() && r->msg_body == body) {
          r->send_flag = kAssistantSendExpired;
          r->download_flag = kDownloadExpired;
        }
      }
    }
    reloadMainTable();
    if (searching_ && searchDisplay_) searchDisplay_->reloadResults();
    // The screen may be covered or closed while a download runs; the toast is shown just when the
    // view is in a window.
    if (view()->window()) FileAssistantUtil::showFileNonexistViewInView(*view(), false);
    return;
  }
  // One record is enough for the redraw, since the loop above gave the matching records the same
  // transfer flags.
  configureRow(records.front());
}

// The common way into a download for the row button, the menu, the alerts and the bulk action. It
// looks the record up by msgId again, because an alert may be answered long after it was shown; a
// message that has left the list by then is ignored.
void FileAssistantViewController::downloadResumeFile(std::int32_t msgId) {
  if (!assistantNetworkUsable()) return;
  auto row = getIndexPathByMsgId(msgId);
  if (!row) return;
  ui::TableView& table = searching_ && searchDisplay_ ? searchDisplay_->searchResultsTableView() : *table_;
  auto record = getConvRecordByIndexPath(table, *row);
  if (!record) return;
  // The flags are set as soon as the service accepts, so the redraw below shows a running transfer
  // without waiting for its first event. If the service refuses, the record keeps its state.
  if (FileTransferService::shared().startDownload(record)) {
    record->isDownLoading = true;
    record->download_flag = kDownloadRunning;
  }
  configureRow(record);
}

void FileAssistantViewController::clickOnDownLoadButton(ui::TableView& table, IndexPath indexPath) {
  auto record = getConvRecordByIndexPath(table, indexPath);
  if (!record) return;
  switch (record->download_flag) {
    case kDownloadNotOnDevice:
    case kDownloadFailed:
    case kDownloadStopped:
      // On mobile data the download does not start here: the alert asks first, and its confirm
      // button leads to downloadResumeFile.
      if (onMobileData()) {
        askSingleDownload(record, false);
      } else {
        downloadResumeFile(record->msgId);
      }
      break;
    case kDownloadOnDevice:
      openFile(record);
      break;
    case kDownloadRunning:
      FileTransferService::shared().stopDownload(record->msgId);
      // The state is written at once so that the redraw at the end of this method shows the
      // stopped row, whatever event the service sends later.
      record->download_flag = kDownloadStopped;
      record->isDownLoading = false;
      break;
    default:  // 2 and expired: nothing
      break;
  }
  if (auto* cell = table.cellForRow(indexPath)) configureCellOf(*cell, *record, false);
}

void FileAssistantViewController::openFile(const RecordPtr& record) {
  chat::talkSessionUtil::sendReadNotice(*record);
  // Held in a member so that the source outlives this call while the preview is open. Opening
  // another file replaces it.
  previewSource_ = std::make_shared<OneFilePreviewSource>(record);
  openFilePreview(*this, previewSource_);
}

void FileAssistantViewController::askSingleDownload(const RecordPtr& record, bool fromMenu) {
  std::string title;
  std::string message;
  // From the menu the title states the size and the message warns of mobile data; from the row
  // button the message names the file. Both alerts carry the same tag, so the answer is handled in
  // one place.
  if (fromMenu) {
    title =
        platform::format(getLocalizableString("download_traffic_tips"),
                         {foundation::StringUtil::getDisplayFileSize(platform::longLongValueOf(record->file_size))});
    message = getLocalizableString("download_gprs_tips");
  } else {
    title = foundation::StringUtil::getAlertTitle();
    message =
        platform::format("%@【%@】?", {getLocalizableString("confirm_to_download_file"), record->fileNameAndSize});
  }
  auto alert =
      std::make_shared<ui::AlertView>(title, message, sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
                                      std::vector<std::string>{getLocalizableString("confirm")});
  alert->setTag(kSingleDownloadAlertTag);
  // The answer arrives later with nothing but the alert in hand, so the msgId travels inside it as
  // a hidden label's text. The delegate finds the label by tag and parses the number back.
  auto idLabel = std::make_shared<ui::Label>();
  idLabel->setTag(kAlertMsgIdLabelTag);
  idLabel->setHidden(true);
  idLabel->setText(platform::format("%d", {record->msgId}));
  alert->addSubview(idLabel);
  alert->show();
}

// ---- selection mode and the bottom bar ----

void FileAssistantViewController::setEditing(bool editing) {
  editing_ = editing;
  if (!editing) {
    // The records are shared with the list, so their marks must be removed before the selection is
    // emptied; otherwise rows would still look chosen the next time selection mode opens.
    for (auto& r : chooseResults_) r->isChosen = false;
    chooseResults_.clear();
  }
  setRightButtonTitle();
  bottomBar_->setHidden(!editing);
  // Needs editing_ to have its new value, because the table's height depends on whether the bottom
  // bar is showing.
  layoutViews();
  reloadMainTable();
}

void FileAssistantViewController::addButtonPressed() { setEditing(!editing_); }

void FileAssistantViewController::clickOnSelectButton(ui::TableView& table, IndexPath indexPath) {
  auto record = getConvRecordByIndexPath(table, indexPath);
  if (!record) return;
  // isChosen draws the picture and chooseResults_ is what the bottom bar acts on, so the two have
  // to change together. New picks go to the end, which keeps the list in the order of picking.
  if (!record->isChosen) {
    record->isChosen = true;
    record->receiptMsgFlag = 0;
    chooseResults_.push_back(record);
  } else {
    record->isChosen = false;
    std::erase(chooseResults_, record);
  }
  // The content step is enough here: a pick changes the select button's picture but neither the
  // frames nor the transfer state.
  if (auto* cell = table.cellForRow(indexPath)) FileAssistantListCell::configureCell(*cell, *record);
}

void FileAssistantViewController::clickOnBottomNavibarBtn(int tag) {
  if (chooseResults_.empty()) return;
  switch (tag) {
    case kBottomDownloadTag: {
      if (onMobileData()) {
        std::int64_t bytes = 0;
        for (const auto& r : chooseResults_) {
          // Uses the same test as bulkDownload, so the announced size covers the files it would
          // start. With 3 MB already on the device and 2 MB not, the alert says 2 MB.
          if (needsBulkDownload(*r)) bytes += platform::longLongValueOf(r->file_size);
        }
        auto alert = std::make_shared<ui::AlertView>(
            platform::format(getLocalizableString("download_traffic_tips"),
                             {foundation::StringUtil::getDisplayFileSize(bytes)}),
            getLocalizableString("download_gprs_tips"), sharedAs<ui::AlertViewDelegate>(),
            getLocalizableString("cancel"), std::vector<std::string>{getLocalizableString("confirm")});
        alert->setTag(kBulkDownloadAlertTag);
        alert->show();
      } else {
        bulkDownload();
      }
      break;
    }
    case kBottomForwardTag: {
      std::vector<RecordPtr> records;
      for (const auto& r : chooseResults_) {
        // Expired files are left out as long as something else remains to forward; the alert below
        // appears just when nothing does.
        if (r->isFileMsg() && !isExpiredFile(*r)) records.push_back(r);
      }
      if (records.empty()) {
        // This alert is information alone: it has no delegate, so neither of its buttons leads to
        // an action.
        auto alert = std::make_shared<ui::AlertView>(
            "", getLocalizableString("file_forward_expired_tips"), std::weak_ptr<ui::AlertViewDelegate>(),
            getLocalizableString("cancel"), std::vector<std::string>{getLocalizableString("confirm")});
        alert->show();
        return;
      }
      openForwardPage(std::move(records));
      break;
    }
    case kBottomDeleteTag: {
      const std::string message =
          chooseResults_.size() == 1
              ? chooseResults_.front()->file_name
              : platform::format(getLocalizableString("confirm_delete_meaasge"),
                                 {chooseResults_.front()->file_name, static_cast<std::int64_t>(chooseResults_.size())});
      auto alert = std::make_shared<ui::AlertView>(getLocalizableString("confirm_delete"), message,
                                                   sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
                                                   std::vector<std::string>{getLocalizableString("confirm")});
      alert->setTag(kDeleteAlertTag);
      alert->show();
      break;
    }
    default:
      break;
  }
}

void FileAssistantViewController::bulkDownload() {
  // Copied first, because leaving selection mode empties chooseResults_ and the loop would find
  // nothing.
  const auto chosen = chooseResults_;
  setEditing(false);
  for (const auto& r : chosen) {
    if (needsBulkDownload(*r)) downloadResumeFile(r->msgId);
  }
}

void FileAssistantViewController::openForwardPage(std::vector<RecordPtr> records) {
  auto& registry = platform::ClassRegistry::shared();
  const auto names = registry.names<ui::ViewController>();
  std::shared_ptr<ui::ViewController> picker;
  // The picker is looked up by class name at run time, so this screen does not depend on its type.
  // The binary search needs the registry's names in sorted order.
  if (std::binary_search(names.begin(), names.end(), kForwardPickerClassName)) {
    picker = ui::makeScreen(kForwardPickerClassName);
  }
  // The cast of an empty pointer gives null, so a missing picker, one that takes no arguments and
  // one that refuses these arguments all end in the same alert below.
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get());
  platform::Dictionary arguments;
  arguments.set(kForwardArgFromFileAssistant, platform::Value(true));
  platform::Array list;
  for (auto& r : records) list.push_back(platform::Value::object(std::move(r)));
  arguments.set(kForwardArgRecords, platform::Value(std::move(list)));
  if (!receiver || !receiver->setOpenArguments(arguments).isOk()) {
    foundation::LogUtil::debug("FileAssistantViewController::openForwardPage no forward-target picker");
    foundation::UserTipsUtil::showAlert(getLocalizableString("file_forward_unavailable"));
    return;
  }
  // The picker gets a navigation controller of its own, as it is presented over the app and not
  // pushed onto this screen's stack.
  auto nav = std::make_shared<ui::NavigationController>(picker);
  nav->navigationBar().setBarTintColor(Color::blackColor());
  foundation::UIAdapterUtil::presentVC(nav);
}

void FileAssistantViewController::deleteRecord(const RecordPtr& record) {
  // Copied before anything is erased: the lists may be the record's last owners, so the caller
  // must hold its own pointer and the code below uses the id alone.
  const std::int32_t msgId = record->msgId;
  // Stopped before the rows go, so no state is written for a deleted message.
  if (FileTransferService::shared().isDownloading(msgId)) FileTransferService::shared().stopDownload(msgId);
  store::uVarloDAO::getDatabase().deleteOneMsg(assistantMsgIdText(msgId));
  eraseRecordsOfMsgId(chooseResults_, msgId);
  if (searching_) {
    eraseRecordsOfMsgId(searchResults_, msgId);
    if (searchDisplay_) searchDisplay_->reloadResults();
  }
  if (groupedMainTable()) {
    for (auto& group : groups_) eraseRecordsOfMsgId(group.filesArray, msgId);
    // A group that lost its last file goes as well, or its header would stand over no rows. This
    // moves the later sections up by one, so index paths taken before the deletion are no longer
    // valid.
    std::erase_if(groups_, [](const FilesOfTime& g) { return g.filesArray.empty(); });
  }
  eraseRecordsOfMsgId(itemArray_, msgId);
  reloadMainTable();
}

// ---- alerts ----

void FileAssistantViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Index 1 is the confirm button in each alert that reports to this screen; any other index means
  // the user backed out.
  if (index != 1) return;
  switch (alert.tag()) {
    case kSingleDownloadAlertTag: {
      auto* label = dynamic_cast<ui::Label*>(alert.viewWithTag(kAlertMsgIdLabelTag));
      if (!label) return;
      const std::int32_t msgId = platform::intValueOf(label->text());
      downloadResumeFile(msgId);
      break;
    }
    case kBulkDownloadAlertTag:
      bulkDownload();
      break;
    case kDeleteAlertTag: {
      // The loop needs a copy, since deleteRecord erases from chooseResults_ and would invalidate
      // the iteration. The total is read once, after the last deletion.
      const auto chosen = chooseResults_;
      for (const auto& r : chosen) deleteRecord(r);
      recount();
      setEditing(false);
      break;
    }
    default:
      break;
  }
}

// ---- the long-press menu ----

std::vector<std::string> FileAssistantViewController::menuItems() const {
  std::vector<std::string> items;
  // Selection mode has its own bottom bar, so a long press offers nothing there, except in search
  // results, which do not take part in selection.
  if (!editRecord_ || (editing_ && !searching_)) return items;
  const auto& r = *editRecord_;
  if (r.msg_type != store::kMsgTypeGroupInfo) items.push_back("delete");
  if (r.isFileMsg() && r.download_flag != kDownloadExpired) items.push_back("forward");
  // Presence and running state are each checked in more than one place, as the record's flags may
  // lag behind the disk or the service. An expired file is left with "delete" alone, while a
  // failed one that is not on the device gets all three entries.
  if (r.isFileMsg() && !r.isFileExists && r.download_flag != kDownloadOnDevice &&
      !FileTransferService::shared().isDownloading(r.msgId) && r.download_flag != kDownloadRunning &&
      r.download_flag != kDownloadExpired) {
    items.push_back("download");
  }
  return items;
}

void FileAssistantViewController::showMenuForRow(ui::TableView& table, IndexPath indexPath) {
  auto record = getConvRecordByIndexPath(table, indexPath);
  if (!record) return;
  editMsgId_ = assistantMsgIdText(record->msgId);
  editRecord_ = record;
  editRow_ = indexPath;
  editTable_ = &table;
  const auto items = menuItems();
  if (items.empty()) {
    // With nothing to offer, the target is dropped so that no later action can work on a row whose
    // menu never opened.
    clearMenuTarget();
    return;
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  platform::dispatchAfterMain(kMenuDelay, [weak, items] {
    auto self = std::dynamic_pointer_cast<FileAssistantViewController>(weak.lock());
    // The target may have been cleared, or the screen closed, during the delay, so it is checked
    // again before the sheet is built.
    if (!self || !self->editRecord_ || !self->editTable_) return;
    std::vector<std::string> titles;
    for (const auto& key : items) titles.push_back(getLocalizableString(key));
    self->menu_ = std::make_shared<ui::ActionSheet>("", self->sharedAs<ui::ActionSheetDelegate>(),
                                                    getLocalizableString("cancel"), std::nullopt, titles);
    self->editTable_->selectRow(*self->editRow_, false, ui::TableViewScrollPosition::None);
    self->menu_->showInView(self->view().get());
  });
}

void FileAssistantViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (index == sheet.cancelButtonIndex() || index < 0) return;
  // Entries differ from record to record, so an index has no fixed meaning: "download" can come
  // third or be absent. The title is compared with the same localized texts that built the sheet.
  const std::string title = sheet.buttonTitleAtIndex(index);
  if (title == getLocalizableString("delete")) {
    deleteFileAction();
  } else if (title == getLocalizableString("forward")) {
    forwardFileAction();
  } else if (title == getLocalizableString("download")) {
    downloadFileAction();
  }
}

void FileAssistantViewController::didDismissWithButtonIndex(ui::ActionSheet& /*sheet*/, int /*index*/) {
  clearMenuTarget();
}

void FileAssistantViewController::clearMenuTarget() {
  // The row is checked against the present number of rows, because a deletion or refresh may have
  // shortened the section since the press. Clearing twice does no harm, as the second call finds
  // no table or row.
  if (editTable_ && editRow_ && editRow_->row < editTable_->numberOfRowsInSection(editRow_->section)) {
    editTable_->deselectRow(*editRow_, false);
  }
  editMsgId_.clear();
  editRecord_.reset();
  editRow_.reset();
  editTable_ = nullptr;
}

void FileAssistantViewController::deleteFileAction() {
  if (!editRecord_) return;
  // Keeps the record alive, since clearMenuTarget resets editRecord_. The target is cleared before
  // the deletion because its index path is still right at that point.
  auto record = editRecord_;
  clearMenuTarget();
  deleteRecord(record);
}

void FileAssistantViewController::forwardFileAction() {
  if (!editRecord_) return;
  forwardRecord_ = editRecord_;
  openForwardPage({forwardRecord_});
}

void FileAssistantViewController::downloadFileAction() {
  if (!editRecord_) return;
  if (onMobileData()) {
    askSingleDownload(editRecord_, true);
    return;
  }
  downloadResumeFile(editRecord_->msgId);
}

// ---- refresh ----

void FileAssistantViewController::refreshFileList() {
  // Selection mode ends first, while the chosen records are still at hand to have their marks
  // removed.
  if (editing_) setEditing(false);
  if (searchDisplay_ && searchDisplay_->isActive()) searchDisplay_->setActive(false, false);
  searching_ = false;
  // The list is left empty here. Rows return with the next getFileConvRecords call, for example
  // when the screen appears again, and that call starts at offset 0 because nothing is loaded.
  itemArray_.clear();
  // The groups hold the same records; kept they would be shown twice.
  groups_.clear();
  reloadMainTable();
}

// ---- search ----

void FileAssistantViewController::searchBarTextDidBeginEditing(ui::SearchBar& /*bar*/) {
  cover_->setHidden(false);
  // The cover was added before the bottom bar, so it is raised to the front to receive the tap
  // that puts the keyboard away.
  view()->bringSubviewToFront(cover_.get());
  searching_ = true;
  // Stays in force until the search ends, where it is switched back to false.
  foundation::KVRLoadingView::currentIndicator()->setIgnoreKeyboardEvent(true);
}

void FileAssistantViewController::textDidChange(ui::SearchBar& /*bar*/, const std::string& text) {
  // Typing just stores the trimmed text; the query waits for the search button. Text that is empty
  // after trimming also takes the old results away.
  searchStr_ = foundation::StringUtil::trimString(text);
  if (!searchStr_.empty()) return;
  ++searchNumber_;  // an answer still on its way is for the old text
  searchResults_.clear();
  if (searchDisplay_) searchDisplay_->reloadResults();
}

void FileAssistantViewController::searchButtonClicked(ui::SearchBar& bar) {
  const std::int32_t minLength = foundation::uVarloConfig::getConfig().searchTextMinLen().intValue();
  // The length is counted in UTF-16 units, so an emoji outside the basic plane counts as 2. The
  // separate test for empty text matters if the configured minimum is 0: then 0 < 0 is false and
  // the length check alone would let an empty search through.
  if (static_cast<std::int64_t>(ui::utf16Length(searchStr_)) < minLength || searchStr_.empty()) {
    foundation::UserTipsUtil::showSearchTip();
    return;
  }
  bar.resignFirstResponder();
  cover_->setHidden(true);
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("searching"));
  searchOrg();
}

void FileAssistantViewController::searchOrg() {
  // Each search takes a new number, and an answer is accepted just if its number is still the
  // latest. The text and conversation are copied too, because the members may change on the main
  // thread while the query runs.
  const std::uint64_t number = ++searchNumber_;
  const std::string text = searchStr_;
  const std::string convId = fileDisplayType_ == 1 ? convId_ : std::string();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto queue = platform::makeSerialQueue("search org");
  queue->async([weak, number, text, convId] {
    std::vector<RecordPtr> found;
    if (foundation::StringUtil::getStringType(text) != foundation::StringUtil::kSearchTooShort) {
      if (auto hits = store::FileListDAO::getFileListDatabase().searchConvRecordsWithStr(text))
        found = std::move(*hits);
    }
    // The query is not limited to a conversation, so conversation mode filters its hits here,
    // still off the main thread.
    if (!convId.empty()) std::erase_if(found, [&convId](const RecordPtr& r) { return r->conv_id != convId; });
    platform::dispatchAsyncMain([weak, number, found = std::move(found)]() mutable {
      auto self = std::dynamic_pointer_cast<FileAssistantViewController>(weak.lock());
      if (!self) return;
      // Done before the check for late answers: if the user cleared the text or left the search
      // meanwhile, the answer is dropped but the loading view must still go away.
      foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
      // For example, if search 4 answers after search 5 was started, 4 no longer equals
      // searchNumber_ and its hits are thrown away, so they cannot replace newer ones.
      if (number != self->searchNumber_ || !self->searching_) return;
      for (auto& r : found) prepare(*r);
      self->searchResults_ = std::move(found);
      if (self->searchDisplay_) {
        self->searchDisplay_->setNoResultsTitle(self->searchResults_.empty() ? getLocalizableString("no_search_result")
                                                                             : std::string());
        self->searchDisplay_->reloadResults();
      }
    });
  });
}

void FileAssistantViewController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) {
  // Scroll-to-top is handed to the results table for the time of the search, so that one table at
  // a time answers to it; the end of the search hands it back.
  table_->setScrollsToTop(false);
  controller.searchResultsTableView().setScrollsToTop(true);
  foundation::UIAdapterUtil::customCancelButton(controller.searchBar());
}

void FileAssistantViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController& controller) {
  controller.searchResultsTableView().setScrollsToTop(false);
  table_->setScrollsToTop(true);
  foundation::KVRLoadingView::currentIndicator()->setIgnoreKeyboardEvent(false);
  // Cleared before the reload, because row lookups and paging choose their table by this flag.
  searching_ = false;
  cover_->setHidden(true);
  // Makes an answer still on its way fail the number check, even if a new search begins before it
  // arrives.
  ++searchNumber_;
  // Downloads started from the results show in the loaded list.
  for (const auto& hit : searchResults_) {
    for (const auto& r : itemArray_) {
      if (r->msgId == hit->msgId) prepare(*r);
    }
  }
  reloadMainTable();
  // Emptied after the loop above, which needs the hits to know which loaded records to prepare
  // again.
  searchResults_.clear();
  controller.reloadResults();
}

void FileAssistantViewController::willShowSearchResultsTableView(ui::SearchDisplayController& controller,
                                                                 ui::TableView& table) {
  // Before anything has been typed an empty table is no failed search, so the text for no results
  // is blanked. With text present the title set by the last answer stays.
  if (searchResults_.empty() && searchStr_.empty()) controller.setNoResultsTitle("");
  table.setContentInset(ui::EdgeInsets{});
  table.setScrollIndicatorInsets(ui::EdgeInsets{});
}

}  // namespace files
