/*
 * Shows one conversation's history in pages and searches it from a bar above, with the hits in a
 * second table. This object serves both tables, and isResultsTable tells the callbacks which one
 * is asking. history_ holds the loaded records, oldest first, and pulling the history down past
 * its top fetches the page before them. A search goes from textDidChange through
 * searchButtonClicked to searchChatHistory, which queries on a worker queue and answers on the
 * main thread. searchNumber_ ties these together: each step that makes a running search out of
 * date raises it, and an answer with an older number is dropped.
 */
#include "conversations/records/chat_history_search_view.h"

#include <algorithm>
#include <utility>

#include "chat/chat_seams.h"
#include "chat/history/chat_history_view.h"
#include "chat/render/msg_cell_factory.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "conversations/query_result_cell.h"
#include "conversations/records/chat_record_cell.h"
#include "foundation/localized_strings.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/uvarlo_config.h"
#include "chat/talk_session_util2.h"
#include "platform/application.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/user_defaults.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_utf16.h"
#include "settings/chat_background_util.h"
#include "store/conv_dao.h"
#include "store/conversation.h"
#include "store/msg_search.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
namespace StringUtil = foundation::StringUtil;

namespace {

constexpr double kHsBarHeight = 44;
// The history ends this far above the view's bottom.
constexpr double kHsHistoryHeightLess = 95;
constexpr double kHsOlderPageGap = 20;
constexpr double kHsTitleHolderWidth = 120;
// Wider than its 120 point holder: the label runs from x -13 to 147, which is 13 points past the
// holder on the left and 27 on the right.
constexpr ui::Rect kHsTitleFrame{-13, 0, 160, 44};
constexpr double kHsIndicatorSide = 30;
// The send_flag values this screen tells apart. On an own message 0 and 2 mean it is still on its
// way and 3 shows the failure mark; -1 keeps a missing file from being marked as coming.
constexpr std::int32_t kHsSendSending = 0;
constexpr std::int32_t kHsSendUploading = 2;
constexpr std::int32_t kHsSendFailed = 3;
constexpr std::int32_t kHsSendGone = -1;
// This names an entry in the stored settings, so another spelling would read a different entry.
constexpr const char* kHsBackgroundChangedKey = "is_chat_backgroud_change";
constexpr const char* kHsEmptyRowCellId = "historySearchEmptyRowCellID";

std::shared_ptr<foundation::KVRLoadingView> hsLoading() { return foundation::KVRLoadingView::currentIndicator(); }

// msg_flag 0 marks an own message; a received one is not in flight here, whatever its send_flag
// says.
bool hsOwnInFlight(const store::ConvRecord& r) {
  return r.msg_flag == 0 && (r.send_flag == kHsSendSending || r.send_flag == kHsSendUploading);
}

// Takes null because the views are looked up by tag and a cell need not have each of them.
void hsShow(ui::View* view, bool shown) {
  if (view) view->setHidden(!shown);
}

// A file that is not on the device yet: the spinner runs while it comes,
// else the record is marked as coming (a record whose download failed for
// good, send state -1, stays as it is).
void hsMissingFile(ui::View* spinner, store::ConvRecord& r) {
  if (r.send_flag == kHsSendGone) return;
  if (r.isDownLoading) {
    chat::spinRowIndicator(spinner, true);
  } else {
    r.isDownLoading = true;
  }
}

}  // namespace

ChatHistorySearchView::ChatHistorySearchView() {
  // Kept as a replaceable function; the worker gets its own copy of it, so the search itself does
  // not touch this object.
  query_ = [](const std::string& id, const std::string& text, std::int32_t type) {
    return store::QueryDAO::getDatabase().searchConvRecordsInConv(id, text, type);
  };
}

ChatHistorySearchView::~ChatHistorySearchView() {
  *alive_ = false;
  // A worker still running answers nobody.
  ++*searchNumber_;
}

// Has to run before the screen is opened by its class name, since the registry finds it through
// this entry.
void installChatHistorySearchView() {
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      ChatHistorySearchView::kClassName, [] { return std::make_shared<ChatHistorySearchView>(); });
}

// Unknown keys and an empty convId are refused before a field is written, so a failed call changes
// nothing.
platform::Status ChatHistorySearchView::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& key : arguments.keys()) {
    if (key != "convId" && key != "convName" && key != "talkType") {
      return platform::Status::invalidArgument("unknown argument " + key + " (convId, convName, talkType)");
    }
  }
  const std::string id = arguments.stringForKey("convId");
  if (id.empty()) return platform::Status::invalidArgument("convId is needed");
  convId = id;
  // Without a convName the stored title is used, and without a talkType the conversation counts as
  // a single chat. The type decides the form of the title and the picture on the right button.
  convName = arguments.contains("convName") ? arguments.stringForKey("convName")
                                            : store::uVarloDAO::getDatabase().getConvTitleByConvId(id);
  talkType = arguments.contains("talkType") ? arguments.intForKey("talkType") : chat::kTalkTypeSingle;
  return platform::Status::ok();
}

// ---------------- views ----------------

void ChatHistorySearchView::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  auto& root = *view();
  const double width = root.bounds().width();
  const double height = root.bounds().height();
  auto me = std::static_pointer_cast<ChatHistorySearchView>(shared_from_this());

  // The order of the addSubview calls is the stacking order: the picture lies at the back, the
  // history with its clear background over it, and the search bar on top.
  background_ = std::make_shared<ui::ImageView>(root.bounds());
  background_->setContentMode(ui::ContentMode::ScaleAspectFill);
  background_->setClipsToBounds(true);
  background_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root.addSubview(background_);

  chatHistoryTable_ = std::make_shared<ui::TableView>(ui::Rect(0, kHsBarHeight, width, height - kHsHistoryHeightLess),
                                                      ui::TableViewStyle::Grouped);
  UIAdapterUtil::setPropertyOfTableView(*chatHistoryTable_);
  chatHistoryTable_->setBackgroundView(nullptr);
  chatHistoryTable_->setBackgroundColor(ui::Color::clearColor());
  chatHistoryTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  chatHistoryTable_->setTag(kTagHistoryTable);
  chatHistoryTable_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  chatHistoryTable_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
  chatHistoryTable_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
  root.addSubview(chatHistoryTable_);
  history_.chatTableView = chatHistoryTable_;

  // Over the history while searching: it takes the touches the history
  // would get.
  hideView_ = std::make_shared<ui::View>(ui::Rect(0, kHsBarHeight, width, height));
  // Only prepared here; coverHistory puts it into the view and takes it out again.
  hideView_->setBackgroundColor(ui::Color::clearColor());
  hideView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);

  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, width, ui::SearchBar::kHeight));
  searchBar_->setAutoresizingMask(ui::kFlexibleWidth);
  searchBar_->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(me));
  UIAdapterUtil::removeBorderOfSearchBar(*searchBar_);
  root.addSubview(searchBar_);
  display_ = ui::SearchDisplayController::create(searchBar_, *this);
  display_->setDelegate(std::weak_ptr<ui::SearchDisplayDelegate>(me));
  display_->setSearchResultsDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
  display_->setSearchResultsDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
  UIAdapterUtil::setExtraCellLineHidden(display_->searchResultsTableView());
  UIAdapterUtil::setPropertyOfTableView(display_->searchResultsTableView());
  searchResults_.clear();

  history_.loadingIndic = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  // Centred across the width: at 320 points x is 160 - 15 = 145.
  history_.loadingIndic->setFrame({width / 2 - kHsIndicatorSide / 2, 5, kHsIndicatorSide, kHsIndicatorSide});
  history_.loadingIndic->setHidden(true);
  history_.isLoading = false;

  // Comes last because the callbacks of a beginning search use views built above, such as
  // hideView_ and the search bar.
  display_->setActive(true, false);
}

// Each appearance starts again from the newest page, so after coming back from another screen the
// older pages are gone and the list is at its end. history_ is given convId first, before its
// records are loaded.
void ChatHistorySearchView::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  history_.convId = convId;
  initTitle();
  initButtons();
  setChatBackground();
  searchBar_->setPlaceholder(StringUtil::getLocalizableString("search_tips"));
  loadFirstPage();
}

void ChatHistorySearchView::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (!focusOnAppear_) return;
  // Cleared on first use, so coming back to this screen later does not raise the keyboard from
  // here.
  focusOnAppear_ = false;
  if (display_->isActive()) searchBar_->searchField().becomeFirstResponder();
}

void ChatHistorySearchView::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  searchBar_->searchField().resignFirstResponder();
}

void ChatHistorySearchView::initTitle() {
  // This runs at each appearance, so the title view of the last run is removed first. Only a group
  // gets a title view with its member count; the other types show convName as a plain title.
  navigationItem().setTitleView(nullptr);
  titleLabel_.reset();
  if (talkType != chat::kTalkTypeGroup) {
    setTitle(convName);
    return;
  }
  const std::int32_t count = store::uVarloDAO::getDatabase().getAllConvEmpNumByConvId(convId);
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, kHsTitleHolderWidth, kHsBarHeight));
  titleLabel_ = std::make_shared<ui::Label>(kHsTitleFrame);
  // The same cut as the history view's title: nine CJK characters keep four.
  titleLabel_->setText(chat::ChatHistoryView::groupTitle(convName, count));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setFont(ui::Font::boldSystemFont(20));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setBackgroundColor(ui::Color::rgb255(40, 83, 142));
  holder->addSubview(titleLabel_);
  navigationItem().setTitleView(holder);
  setTitle(titleLabel_->text());
}

void ChatHistorySearchView::initButtons() {
  std::weak_ptr<ChatHistorySearchView> weak = std::static_pointer_cast<ChatHistorySearchView>(shared_from_this());
  UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), StringUtil::getAppLocalizableString("main_chats"),
                                            [weak] {
                                              if (auto self = weak.lock()) self->backButtonPress();
                                            });
  // The picture is chosen by "not single", while initTitle asks for "group": a type that is
  // neither gets the group picture with a plain title.
  UIAdapterUtil::setRightButtonItemWithImageName(
      navigationItem(), talkType != chat::kTalkTypeSingle ? "GroupMember.png" : "SingleMember.png", [weak] {
        if (auto self = weak.lock()) self->rightButtonPress();
      });
}

void ChatHistorySearchView::setChatBackground() {
  // A background chosen in the settings applies here too (the conversation's
  // own, else the common one); without a choice the build's second picture.
  if (!platform::UserDefaults::standard()->objectForKey(kHsBackgroundChangedKey).isAbsent()) {
    background_->setImage(settings::ChatBackgroundUtil::getBackgroundOfConv(convId));
  } else {
    background_->setImage(StringUtil::getImageByResName("ChatBackground_2.png"));
  }
}

void ChatHistorySearchView::backButtonPress() {
  auto* nav = navigationController();
  if (!nav) return;
  // Popping can drop the navigation stack's reference to this screen, so one is held until the
  // method returns.
  auto keep = shared_from_this();
  const auto talk = chat::talkSessionViewController::getTalkSession();
  const auto& stack = nav->viewControllers();
  // Goes straight back to the chat screen when it is in the stack, removing the screens between;
  // otherwise one step back.
  if (std::find(stack.begin(), stack.end(), talk) != stack.end()) {
    nav->popToViewController(talk.get(), true);
  } else {
    nav->popViewController(true);
  }
}

void ChatHistorySearchView::rightButtonPress() {
  // One step back to whichever screen lies below, without the search for the chat screen that
  // backButtonPress makes.
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---------------- history pages ----------------

void ChatHistorySearchView::prepareRecord(store::ConvRecord& record, std::int32_t index) {
  // index is the record's place in history_.convRecordArray, so both loaders fill the array before
  // they call this. They also call it before reloadData, which asks for the row heights and cells
  // of these records.
  history_.setTimeDisplay(record, index);
  chat::talkSessionUtil::setPropertyOfConvRecord(record);
  message::talkSessionUtil2::getTalkSessionUtil().setDownloadPropertyOfRecord(record);
}

void ChatHistorySearchView::loadFirstPage() {
  auto& dao = store::uVarloDAO::getDatabase();
  history_.totalCount = dao.getConvRecordCountBy(convId);
  // A null boundary asks for the newest page.
  store::ConvDAO::RecordPage page = dao.getConvRecordsBefore(convId, nullptr, kPageSize);
  history_.limit = static_cast<std::int32_t>(page.records.size());
  // offset is the number of records still older than the loaded ones. With 45 stored and 20 on the
  // first page it is 25; at 0 scrollViewDidScroll stops asking for more.
  history_.offset = page.olderCount;
  history_.convRecordArray = std::move(page.records);
  for (std::size_t i = 0; i < history_.convRecordArray.size(); ++i) {
    prepareRecord(*history_.convRecordArray[i], static_cast<std::int32_t>(i));
  }
  chatHistoryTable_->reloadData();
  if (!history_.convRecordArray.empty()) {
    // Row 0 is the loading row, so record i sits in row i + 1: with 20 records the last one is in
    // row 20, which is the array's size.
    chatHistoryTable_->scrollToRow(ui::IndexPath::forRow(history_.convRecordArray.size(), 0),
                                   ui::TableViewScrollPosition::Bottom, false);
  }
}

void ChatHistorySearchView::loadOlderPage() {
  auto& dao = store::uVarloDAO::getDatabase();
  history_.totalCount = dao.getConvRecordCountBy(convId);
  history_.loadCount = static_cast<std::int32_t>(history_.convRecordArray.size());
  // Before the oldest loaded record, not at an offset from the newest: what
  // arrived since the first page would move that offset and repeat rows.
  const store::ConvRecord* oldest =
      history_.convRecordArray.empty() ? nullptr : history_.convRecordArray.front().get();
  store::ConvDAO::RecordPage page = dao.getConvRecordsBefore(convId, oldest, kPageSize);
  history_.limit = static_cast<std::int32_t>(page.records.size());
  history_.offset = page.olderCount;
  history_.convRecordArray.insert(history_.convRecordArray.begin(), page.records.begin(), page.records.end());
  // The new records now stand at the front of the array, so i is their index there too. Records
  // loaded earlier are not prepared again.
  for (std::size_t i = 0; i < page.records.size(); ++i) prepareRecord(*page.records[i], static_cast<std::int32_t>(i));

  // Has to be read before reloadData, since the difference between the two heights is what the new
  // rows added.
  const double before = chatHistoryTable_->contentSize().height;
  chatHistoryTable_->reloadData();
  history_.loadingIndic->stopAnimating();
  history_.loadingIndic->setHidden(true);
  history_.isLoading = false;
  // The row that was at the top stays in view, the new rows above it.
  const double after = chatHistoryTable_->contentSize().height;
  // If the content grows from 1000 to 1800, the offset becomes 1800 - 1000 - 20 = 780. The old
  // content now begins at 800, so 20 points of the new rows show above it as a hint that there is
  // more.
  chatHistoryTable_->setContentOffset(ui::Point(0, after - before - kHsOlderPageGap));
}

void ChatHistorySearchView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != chatHistoryTable_.get()) return;
  // A page is fetched only when older records remain, no fetch is pending, and the table is pulled
  // beyond its top, where the offset turns negative.
  if (history_.offset == 0 || history_.isLoading || scrollView.contentOffset().y >= 0) return;
  // Set before the delay, not when the load starts: scrolling goes on reporting meanwhile, and
  // each report would queue another page. loadOlderPage clears it.
  history_.isLoading = true;
  history_.loadingIndic->setHidden(false);
  history_.loadingIndic->startAnimating();
  std::weak_ptr<bool> alive = alive_;
  // The task holds a plain this, so it must check alive first; the screen may be gone when the
  // delay is over.
  platform::mainQueue().after(kOlderPageDelay, [this, alive] {
    if (alive.lock()) loadOlderPage();
  });
}

// ---------------- tables ----------------

bool ChatHistorySearchView::isResultsTable(const ui::TableView& table) const {
  // display_ is created late in viewDidLoad, after the history table has its data source, so it
  // may still be null when a table asks.
  return display_ && &table == &display_->searchResultsTableView();
}

std::size_t ChatHistorySearchView::numberOfRows(ui::TableView& table, std::size_t) {
  if (isResultsTable(table)) return searchResults_.size();
  // One row more than there are records, for the loading row at the top. An empty history still
  // has that row.
  return history_.convRecordArray.size() + 1;
}

double ChatHistorySearchView::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (isResultsTable(table)) return kHitRowHeight;
  // The loading row, and also a row past the last record, so that the index below stays inside the
  // array.
  if (indexPath.row == 0 || indexPath.row > history_.convRecordArray.size()) return kLoadingRowHeight;
  return chat::talkSessionUtil::getMsgBodyHeight(*history_.convRecordArray[indexPath.row - 1]);
}

std::shared_ptr<ui::TableViewCell> ChatHistorySearchView::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (isResultsTable(table)) return hitCell(table, indexPath.row);
  if (indexPath.row == 0 || indexPath.row > history_.convRecordArray.size()) {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // There is one indicator for the whole screen; adding it to this cell takes it out of the cell
    // that held it before.
    cell->contentView().addSubview(history_.loadingIndic);
    return cell;
  }
  return historyCell(table, static_cast<std::int32_t>(indexPath.row) - 1);
}

std::shared_ptr<ui::TableViewCell> ChatHistorySearchView::historyCell(ui::TableView& table, std::int32_t index) {
  const RecordPtr& record = history_.convRecordArray[static_cast<std::size_t>(index)];
  // The history view's cell choice; rows here take no taps.
  auto cell = chat::getHistoryMsgCell(table, *record, chat::ChatCellHooks{});
  // A record for which the factory has no cell gets a blank, reusable row, because the table needs
  // a cell for each row it counted.
  if (!cell) {
    cell = table.dequeueReusableCell(kHsEmptyRowCellId);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kHsEmptyRowCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
  }
  chat::talkSessionUtil::configureCell(*cell, *record);
  markRow(*cell, *record);
  return cell;
}

// The chat screen's marks of a row: sending, failure, transfers, the
// unplayed voice and the read notices.
void ChatHistorySearchView::markRow(ui::TableViewCell& cell, store::ConvRecord& r) {
  chat::ChatHistoryView::processSpinnerOfCell(cell, r);
  // Set both ways, so a reused cell loses the mark of the record it showed before.
  hsShow(cell.viewWithTag(chat::msgtag::kFailMark), r.msg_flag == 0 && r.send_flag == kHsSendFailed);
  ui::View* spinner = cell.viewWithTag(chat::msgtag::kSpinner);
  switch (r.msg_type) {
    case store::kMsgTypeText:
      chat::talkSessionUtil::sendReadNotice(r);
      break;
    case store::kMsgTypePic:
      // The best file on the device decides. With the full picture only an own upload shows
      // progress, with just the small one a running download shows its bar, and with neither the
      // spinner stands in.
      if (r.isBigPicExist) {
        hsShow(cell.viewWithTag(chat::msgtag::kPicProgressText), hsOwnInFlight(r));
      } else if (r.isSmallPicExist) {
        ui::View* bar = cell.viewWithTag(chat::msgtag::kPicProgress);
        if (r.isDownLoading && bar) chat::talkSessionUtil::displayProgressView(*bar);
      } else if (r.isDownLoading) {
        chat::spinRowIndicator(spinner, true);
      } else {
        r.isDownLoading = true;
      }
      break;
    case store::kMsgTypeRecord:
      if (!r.isAudioExist) {
        hsMissingFile(spinner, r);
      } else if (r.msg_flag == 1 && r.is_set_redstate == 1) {
        hsShow(cell.viewWithTag(chat::msgtag::kNewMark), true);
      }
      break;
    case store::kMsgTypeFile: {
      ui::View* bar = cell.viewWithTag(chat::msgtag::kFileProgress);
      // A file that is on the device shows the bar while it is being sent, one that is not shows
      // it while it is being fetched. An own file with send_flag 2 shows it; a received file
      // already here does not.
      const bool shows = r.isFileExists ? hsOwnInFlight(r) : r.isDownLoading;
      if (shows && bar) chat::talkSessionUtil::displayProgressView(*bar);
      chat::talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(cell, r);
      break;
    }
    case store::kMsgTypeLongMsg:
      // For a long message the read notice waits until its text is on the device; plain text gives
      // it as soon as the row is made.
      if (r.isLongMsgExist) {
        chat::talkSessionUtil::sendReadNotice(r);
      } else {
        hsMissingFile(spinner, r);
      }
      break;
    default:
      break;
  }
}

std::shared_ptr<ui::TableViewCell> ChatHistorySearchView::hitCell(ui::TableView& table, std::size_t row) {
  // The cast gives null both for an empty queue and for a cell of another class, and either way a
  // new cell is made. The selection style and line alignment are set once and stay with the cell
  // when it is reused.
  auto cell = std::dynamic_pointer_cast<chatRecordCell>(table.dequeueReusableCell(kHitCellId));
  if (!cell) {
    cell = std::make_shared<chatRecordCell>(kHitCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    UIAdapterUtil::alignHeadIconAndCellSeperateLine(*cell);
  }
  if (row >= searchResults_.size()) return cell;
  cell->bodyView()->specialStr = searchBar_->text();
  cell->configCellWithConvRecord(searchResults_[row]);
  return cell;
}

void ChatHistorySearchView::willDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath) {
  // Message rows lie on the chat's background, as in the chat.
  if (!isResultsTable(table)) UIAdapterUtil::removeBackground(cell);
}

void ChatHistorySearchView::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // History rows do nothing when tapped.
  if (!isResultsTable(table) || indexPath.row >= searchResults_.size()) return;
  // A copy, so the hit stays valid even if searchResults_ is cleared while the chat opens.
  const platform::Dictionary hit = searchResults_[indexPath.row];
  openHit(hit);
}

void ChatHistorySearchView::openHit(const platform::Dictionary& hit) {
  auto* nav = navigationController();
  if (!nav) return;
  chat::ChatHistoryView::openAtHit(*nav, convId, convName, talkType, hit.intForKey("last_msg_id"), true);
}

// ---------------- searching ----------------

bool ChatHistorySearchView::searchBarShouldBeginEditing(ui::SearchBar&) {
  // Stays on for as long as the search lasts; searchDisplayControllerWillEndSearch turns it off
  // again.
  hsLoading()->setIgnoreKeyboardEvent(true);
  return true;
}

void ChatHistorySearchView::textDidChange(ui::SearchBar&, const std::string& text) {
  searchStr_ = StringUtil::trimString(text);
  // A running search's answer is for the old text.
  ++*searchNumber_;
  // While there is text, the earlier hits stay until the next answer replaces them; only emptied
  // text clears them at once.
  if (!searchStr_.empty()) return;
  searchResults_.clear();
  display_->reloadResults();
}

void ChatHistorySearchView::searchButtonClicked(ui::SearchBar& bar) {
  const std::int32_t minLength = foundation::uVarloConfig::getConfig().searchTextMinLen().intValue();
  // Length is counted in UTF-16 units of the trimmed text: with a minimum of 2, one emoji outside
  // the basic plane passes and one Chinese character does not. The cast to a signed type keeps a
  // negative minimum from turning into a huge unsigned number.
  if (static_cast<std::int64_t>(ui::utf16Length(searchStr_)) < minLength) {
    foundation::UserTipsUtil::showSearchTip();
    return;
  }
  bar.resignFirstResponder();
  hsLoading()->setCenterMessage(StringUtil::getLocalizableString("searching"));
  hsLoading()->show();
  searchChatHistory();
}

void ChatHistorySearchView::searchChatHistory() {
  // The number and the text are taken here, on the main thread.
  const std::uint64_t number = ++*searchNumber_;
  lastStarted_ = number;
  // The counter is shared, so the worker can read it even after the screen is gone.
  auto latest = searchNumber_;
  std::weak_ptr<ChatHistorySearchView> weak = std::static_pointer_cast<ChatHistorySearchView>(shared_from_this());
  auto queue = platform::makeSerialQueue(kQueueName);
  // The worker gets copies of the text, id, type and query and only a weak reference to the
  // screen, so it reads no member that the main thread may be changing.
  queue->async([weak, latest, number, text = searchStr_, id = convId, type = talkType, query = query_] {
    Hits hits;
    // A search that is already out of date skips the query but still posts its empty answer,
    // because that answer may have to remove the loading view.
    if (latest->load() == number) hits = query(id, text, type);
    platform::dispatchAsyncMain([weak, number, hits = std::move(hits)]() mutable {
      auto self = weak.lock();
      if (!self) return;
      if (self->searchNumber_->load() != number) {
        // Dropped; the loading view goes unless a newer search runs.
        if (self->lastStarted_ == number) hsLoading()->hiddenForcibly(true);
        return;
      }
      // The hits are replaced before the reload, which asks numberOfRows and hitCell for them.
      self->searchResults_ = std::move(hits);
      self->display_->reloadResults();
      if (self->searchResults_.empty()) {
        UIAdapterUtil::setSearchResultsTitle(StringUtil::getLocalizableString("no_search_result"), *self);
      }
      hsLoading()->hiddenForcibly(true);
    });
  });
}

void ChatHistorySearchView::cancelButtonClicked(ui::SearchBar&) {
  // Held: going back lets go of the screen.
  auto keep = shared_from_this();
  // The search is ended before the screen is left, so that its state is reset while the screen is
  // still in place.
  display_->setActive(false, false);
  backButtonPress();
}

// The cover goes on when a search begins and when the results table hides, and comes off when that
// table is about to show. Calling it twice with the same value changes nothing, since the cover is
// added only if it is not already in the view.
void ChatHistorySearchView::coverHistory(bool covered) {
  if (!covered) {
    hideView_->removeFromSuperview();
  } else if (hideView_->superview() != view().get()) {
    view()->addSubview(hideView_);
  }
}

void ChatHistorySearchView::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) {
  UIAdapterUtil::customCancelButton(controller.searchBar());
  controller.searchBar().searchField().becomeFirstResponder();
}

void ChatHistorySearchView::searchDisplayControllerDidBeginSearch(ui::SearchDisplayController&) { coverHistory(true); }

void ChatHistorySearchView::willShowSearchResultsTableView(ui::SearchDisplayController&, ui::TableView&) {
  // Clears the "no_search_result" title that an earlier search without hits may have left.
  UIAdapterUtil::setSearchResultsTitle("", *this);
  coverHistory(false);
}

void ChatHistorySearchView::didHideSearchResultsTableView(ui::SearchDisplayController&, ui::TableView&) {
  coverHistory(true);
}

void ChatHistorySearchView::searchDisplayControllerWillEndSearch(ui::SearchDisplayController& controller) {
  hsLoading()->setIgnoreKeyboardEvent(false);
  // An answer still on its way must not fill the results of a search that has ended. The list is
  // emptied before the reload, so the table finds zero rows.
  ++*searchNumber_;
  searchResults_.clear();
  controller.reloadResults();
}

}  // namespace conversations
