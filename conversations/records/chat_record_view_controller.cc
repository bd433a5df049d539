#include "conversations/records/chat_record_view_controller.h"

#include <charconv>
#include <cmath>

#include "apps/public_service_dao.h"
#include "conversations/contact_view_controller.h"
#include "conversations/records/chat_record_search_cell.h"
#include "conversations/records/flt_group_list_view_controller.h"
#include "conversations/records/im_action_button.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace {
namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
namespace StringUtil = foundation::StringUtil;
using store::Conversation;

constexpr double kRecordListNavBarHeight = 44;
// The page table's height below the search bar at load: the view less the
// search bar, the pager bar and the rest of the bars.
constexpr double kRecordListTableHeightLess = 156;
constexpr double kRecordListKeyHeight = 30;
constexpr double kRecordListKeyTop = 10;
constexpr double kRecordListPreviousX = 60;
constexpr double kRecordListLabelWidth = 120;
constexpr ui::Color kRecordListPagerBackground = ui::Color::grey(248 / 255.0);

std::shared_ptr<foundation::KVRLoadingView> recordListLoading() {
  return foundation::KVRLoadingView::currentIndicator();
}

store::uVarloDAO& recordListDb() { return store::uVarloDAO::getDatabase(); }

// The service id of a type-2 conversation, none when the id is not a number.
std::optional<std::int32_t> recordListServiceIdOf(const std::string& convId) {
  std::int32_t id = 0;
  const auto [end, ec] = std::from_chars(convId.data(), convId.data() + convId.size(), id);
  if (ec != std::errc() || end != convId.data() + convId.size()) return std::nullopt;
  return id;
}
}  // namespace

void installChatRecordList() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(chatRecordViewController::kClassName,
                                             [] { return std::make_shared<chatRecordViewController>(); });
  registry.registerClass<ui::ViewController>(FLTGroupListViewController::kClassName,
                                             [] { return std::make_shared<FLTGroupListViewController>(); });
}

chatRecordViewController::chatRecordViewController()
    : titleSearch_([](const std::string& text) { return recordListDb().searchChatRecordByConvName(text); }) {}

chatRecordViewController::~chatRecordViewController() = default;

void chatRecordViewController::viewDidLoad() {
  UIAdapterUtil::processController(*this);
  UIAdapterUtil::setBackGroundColorOfController(*this);
  setTitle(StringUtil::getLocalizableString("conv_records"));
  std::weak_ptr<ViewController> weak = weak_from_this();
  backButton_ =
      UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), StringUtil::getLocalizableString("back"), [weak] {
        if (auto self = std::static_pointer_cast<chatRecordViewController>(weak.lock())) self->backButtonPress();
      });
  if (!unreadChanged_) {
    unreadChanged_ = [weak] {
      auto self = weak.lock();
      if (!self) return;
      if (auto* list = dynamic_cast<contactViewController*>(UIAdapterUtil::getContactViewController(*self))) {
        list->showNoReadNum();
      }
    };
  }

  ui::View& root = *view();
  const double width = root.bounds().width();
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, width, ui::SearchBar::kHeight));
  searchBar_->setAutoresizingMask(ui::kFlexibleWidth);
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  UIAdapterUtil::removeBorderOfSearchBar(*searchBar_);
  root.addSubview(searchBar_);
  searchDisplay_ = ui::SearchDisplayController::create(searchBar_, *this);
  searchDisplay_->setDelegate(sharedAs<ui::SearchDisplayDelegate>());
  searchDisplay_->setSearchResultsDataSource(sharedAs<ui::TableViewDataSource>());
  searchDisplay_->setSearchResultsDelegate(sharedAs<ui::TableViewDelegate>());

  buildPager();

  chatRecordTable_ = std::make_shared<ui::TableView>(
      ui::Rect(0, ui::SearchBar::kHeight, width, std::trunc(root.bounds().height() - kRecordListTableHeightLess)),
      ui::TableViewStyle::Plain);
  chatRecordTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  chatRecordTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  for (ui::TableView* table : {chatRecordTable_.get(), &searchDisplay_->searchResultsTableView()}) {
    table->setShowsVerticalScrollIndicator(false);
    table->setShowsHorizontalScrollIndicator(false);
    // The results cover the page table: only the page table lets the
    // screen's background through.
    table->setBackgroundColor(table == chatRecordTable_.get() ? ui::Color::clearColor() : ui::Color::whiteColor());
    UIAdapterUtil::setExtraCellLineHidden(*table);
    table->setSeparatorInset(ui::EdgeInsets{0, 10, 0, 0});
    UIAdapterUtil::setPropertyOfTableView(*table);
    table->setRowHeight(kRowHeight);
  }
  root.addSubview(chatRecordTable_);

  firstLoad_ = true;
  loadData();
}

void chatRecordViewController::buildPager() {
  const double width = view()->bounds().width();
  bottomNavibar_ = std::make_shared<ui::View>(ui::Rect(0, pagerY(), width, kPagerHeight));
  bottomNavibar_->setBackgroundColor(kRecordListPagerBackground);
  bottomNavibar_->setAutoresizingMask(ui::kFlexibleWidth);
  fastpreButton_ = pagerButton(IMActionButton::kFirstTag, 0, &chatRecordViewController::fastpreAction);
  preButton_ = pagerButton(IMActionButton::kPreviousTag, kRecordListPreviousX, &chatRecordViewController::preAction);
  nextButton_ = pagerButton(IMActionButton::kNextTag, width - 100, &chatRecordViewController::nextAction);
  fastnextButton_ =
      pagerButton(IMActionButton::kLastTag, width - kButtonWidth, &chatRecordViewController::fastnextAction);
  pageLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, kRecordListLabelWidth, kRecordListKeyHeight));
  pageLabel_->setCenter(ui::Point(width / 2, kPagerHeight / 2));
  pageLabel_->setFont(ui::Font::systemFont(17));
  pageLabel_->setTextAlignment(ui::TextAlignment::Center);
  pageLabel_->setBackgroundColor(ui::Color::clearColor());
  bottomNavibar_->addSubview(pageLabel_);
  view()->addSubview(bottomNavibar_);
}

std::shared_ptr<IMActionButton> chatRecordViewController::pagerButton(int tag, double x,
                                                                      void (chatRecordViewController::*action)()) {
  auto button = std::make_shared<IMActionButton>();
  button->setTag(tag);
  button->setFrame(ui::Rect(x, kRecordListKeyTop, kButtonWidth, kRecordListKeyHeight));
  button->setEnabled(false);
  std::weak_ptr<ViewController> weak = weak_from_this();
  button->addAction(ui::kControlEventTouchUpInside, [weak, action](ui::Control&, ui::ControlEvent) {
    if (auto self = std::static_pointer_cast<chatRecordViewController>(weak.lock())) ((*self).*action)();
  });
  bottomNavibar_->addSubview(button);
  return button;
}

double chatRecordViewController::pagerY() const {
  const double height = bottomNavibar_ ? bottomNavibar_->frame().height() : kPagerHeight;
  return std::trunc(ui::Screen::bounds().height() - ui::Screen::statusBarHeight() - kRecordListNavBarHeight - height);
}

void chatRecordViewController::viewWillLayoutSubviews() {
  if (!bottomNavibar_) return;
  const double y = pagerY();
  if (bottomNavibar_->frame().y() == y) return;
  const double width = ui::Screen::bounds().width();
  ui::Rect bar = bottomNavibar_->frame();
  bar.origin.y = y;
  bottomNavibar_->setFrame(bar);
  ui::Rect last = fastnextButton_->frame();
  last.origin.x = width - kButtonWidth;
  fastnextButton_->setFrame(last);
  ui::Rect next = nextButton_->frame();
  next.origin.x = last.x() - 20 - kButtonWidth;
  nextButton_->setFrame(next);
  pageLabel_->setCenter(ui::Point(width / 2, kPagerHeight / 2));
  ui::Rect table = chatRecordTable_->frame();
  table.size.height = y - searchBar_->frame().height();
  chatRecordTable_->setFrame(table);
  chatRecordTable_->reloadData();
  if (searchDisplay_->isActive()) searchDisplay_->reloadResults();
}

void chatRecordViewController::viewWillAppear(bool /*animated*/) {
  if (!selectIndexPath_) return;
  const ui::IndexPath path = *selectIndexPath_;
  selectIndexPath_.reset();
  loadCurrentPage();
  if (path.section == 0 && path.row < itemArray_.size()) {
    chatRecordTable_->reloadRows({path}, ui::TableViewRowAnimation::None);
    ++rowReloads_;
  }
}

void chatRecordViewController::viewDidDisappear(bool /*animated*/) {
  if (chatRecordTable_) chatRecordTable_->reloadData();
}

void chatRecordViewController::backButtonPress() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- Paging -------------------------------------------------------------------------

std::int32_t chatRecordViewController::getNowPageCount() {
  totalCount_ = recordListDb().getAllConvCount();
  return totalCount_ <= 0 ? 0 : (totalCount_ + kPageSize - 1) / kPageSize;
}

void chatRecordViewController::loadCurrentPage() {
  itemArray_ = curPage_ > 0 ? recordListDb().getConvsOfPage(curPage_, totalPage_) : ConvList{};
}

void chatRecordViewController::loadData() {
  const std::int32_t pages = getNowPageCount();
  if (totalCount_ == 0) {
    curPage_ = 0;
    totalPage_ = 0;
    setPageLabelText();
    setAllButtons(false, false);
    itemArray_.clear();
    chatRecordTable_->reloadData();
    return;
  }
  if (firstLoad_) {
    curPage_ = pages;
    firstLoad_ = false;
  } else if (pages < totalPageBeforeDelete_) {
    // A deletion took a page away: keep showing the rows that were shown.
    if (curPage_ > pages) {
      curPage_ = pages;
    } else if (curPage_ > 1 && curPage_ < pages) {
      --curPage_;
    }
  }
  totalPage_ = pages;
  loadCurrentPage();
  chatRecordTable_->reloadData();
  setPageLabelText();
  setButtonEnable();
}

void chatRecordViewController::reloadData() {
  loadCurrentPage();
  chatRecordTable_->reloadData();
  if (!itemArray_.empty()) chatRecordTable_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, false);
}

void chatRecordViewController::fastpreAction() {
  curPage_ = 1;
  reloadData();
  setPageLabelText();
  setAllButtons(false, true);
}

void chatRecordViewController::preAction() {
  --curPage_;
  reloadData();
  setPageLabelText();
  setButtonEnable();
}

void chatRecordViewController::nextAction() {
  ++curPage_;
  reloadData();
  setPageLabelText();
  setButtonEnable();
}

void chatRecordViewController::fastnextAction() {
  curPage_ = totalPage_;
  reloadData();
  setPageLabelText();
  setAllButtons(true, false);
}

void chatRecordViewController::setPageLabelText() {
  pageLabel_->setText(std::to_string(curPage_) + "/" + std::to_string(totalPage_));
}

void chatRecordViewController::setAllButtons(bool back, bool forward) {
  fastpreButton_->setEnabled(back);
  preButton_->setEnabled(back);
  nextButton_->setEnabled(forward);
  fastnextButton_->setEnabled(forward);
}

void chatRecordViewController::setButtonEnable() {
  if (curPage_ == 1 && totalPage_ == 1) {
    setAllButtons(false, false);
  } else if (curPage_ == 1 && totalPage_ >= 2) {
    setAllButtons(false, true);
  } else if (curPage_ > 1 && curPage_ < totalPage_) {
    setAllButtons(true, true);
  } else if (curPage_ > 1 && curPage_ == totalPage_) {
    setAllButtons(true, false);
  } else if (totalCount_ == 0) {
    setAllButtons(false, false);
  }
}

// ---- Deleting ---------------------------------------------------------------------------

bool chatRecordViewController::deleteConversation(const std::shared_ptr<Conversation>& conv) {
  if (!conv) return false;
  totalPageBeforeDelete_ = getNowPageCount();
  const std::int32_t unread = conv->unread;
  auto& db = recordListDb();
  const std::string& id = conv->conv_id;
  switch (conv->groupType == 1 ? -1 : conv->conv_type) {
    case -1:
      // A system group stays, its messages go.
      db.deleteConvRecordBy(id);
      break;
    case store::kConvSingle:
    case store::kConvGroup:
      db.deleteConvAndConvRecordsBy(id);
      break;
    case store::kConvBroadcastList:
    case store::kConvNoticeList:
    case store::kConvAppNoticeList: {
      const std::int32_t kind = store::ConvDAO::broadcastKind(conv->conv_type);
      if (db.getAllNoReadBroadcastNum(kind) >= 1) {
        db.setAllBroadcastToRead(kind);
        db.sendNewConvNotification(platform::Dictionary{{"conv_id", id}, {"unread_msg_count", 0}},
                                   store::kNewConvBroadcastRead);
      }
      db.deleteAllBroadcast(kind);
      db.deleteConvOnly(id);
      break;
    }
    case store::kConvServiceAccount:
      if (auto service = recordListServiceIdOf(id)) {
        apps::PublicServiceDAO::getDatabase()->removeAllRecordsOfService(*service);
      }
      db.deleteConvOnly(id);
      break;
    case store::kConvServiceList: {
      auto services = apps::PublicServiceDAO::getDatabase();
      for (const apps::ServiceModel& s : services->getAllService(apps::kServiceTypeNormal)) {
        services->removeAllRecordsOfService(s.serviceId);
      }
      db.deleteConvOnly(id);
      break;
    }
    default:
      // App pushes, mass and one-peer chats and the crew-group entry have no
      // removal: nothing goes and the list stays as it is.
      return false;
  }
  if (unread > 0 && unreadChanged_) unreadChanged_();
  loadData();
  return true;
}

void chatRecordViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (&alert != deleteAlert_.get()) return;
  auto conv = std::move(deleteConv_);
  deleteConv_.reset();
  deleteIndexPath_.reset();
  deleteAlert_.reset();
  if (index != alert.cancelButtonIndex()) deleteConversation(conv);
}

// ---- Search ---------------------------------------------------------------------------------

bool chatRecordViewController::isResultsTable(const ui::TableView& table) const {
  return searchDisplay_ && &table == &searchDisplay_->searchResultsTableView();
}

void chatRecordViewController::setSearchResultsTitle(const std::string& title) {
  if (searchDisplay_) searchDisplay_->setNoResultsTitle(title);
}

void chatRecordViewController::clearSearchResults() {
  searchResults_.clear();
  if (searchDisplay_) searchDisplay_->reloadResults();
}

bool chatRecordViewController::searchBarShouldBeginEditing(ui::SearchBar& /*bar*/) {
  recordListLoading()->setIgnoreKeyboardEvent(true);
  return true;
}

void chatRecordViewController::textDidChange(ui::SearchBar& /*bar*/, const std::string& text) {
  searchText_ = text;
  // A running search answers for the old text.
  ++*searchNumber_;
  if (text.empty()) clearSearchResults();
}

void chatRecordViewController::searchButtonClicked(ui::SearchBar& bar) {
  bar.resignFirstResponder();
  recordListLoading()->setCenterMessage(StringUtil::getLocalizableString("searching"));
  recordListLoading()->show();
  searchChatRecords();
}

void chatRecordViewController::searchChatRecords() {
  const std::string text = searchBar_ ? searchBar_->text() : searchText_;
  searchText_ = text;
  const std::uint64_t number = ++*searchNumber_;
  lastStarted_ = number;
  auto latest = searchNumber_;
  TitleSearch search = titleSearch_;
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto queue = platform::makeSerialQueue(kSearchQueueName);
  queue->async([weak, latest, number, text, search] {
    ConvList found = latest->load() == number ? search(text) : ConvList{};
    platform::dispatchAsyncMain([weak, number, found = std::move(found)]() mutable {
      auto self = std::static_pointer_cast<chatRecordViewController>(weak.lock());
      if (!self) return;
      if (self->searchNumber_->load() != number) {
        // Dropped; the loading view goes unless a newer search runs.
        if (self->lastStarted_ == number) recordListLoading()->hiddenForcibly(true);
        return;
      }
      self->searchResults_ = std::move(found);
      self->searchDisplay_->reloadResults();
      if (self->searchResults_.empty()) {
        self->setSearchResultsTitle(StringUtil::getLocalizableString("no_search_result"));
      }
      recordListLoading()->hiddenForcibly(true);
    });
  });
}

void chatRecordViewController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) {
  UIAdapterUtil::customCancelButton(controller.searchBar());
}

void chatRecordViewController::willShowSearchResultsTableView(ui::SearchDisplayController& /*controller*/,
                                                              ui::TableView& /*table*/) {
  setSearchResultsTitle("");
}

void chatRecordViewController::searchDisplayControllerWillEndSearch(ui::SearchDisplayController& /*controller*/) {
  recordListLoading()->setIgnoreKeyboardEvent(false);
  ++*searchNumber_;
  clearSearchResults();
}

// ---- Tables ------------------------------------------------------------------------------------

std::size_t chatRecordViewController::numberOfRows(ui::TableView& table, std::size_t /*section*/) {
  return isResultsTable(table) ? searchResults_.size() : itemArray_.size();
}

double chatRecordViewController::heightForRow(ui::TableView& /*table*/, ui::IndexPath /*indexPath*/) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> chatRecordViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<chatRecordSearchCell>(table.dequeueReusableCell(kCellId));
  if (!cell) {
    cell = std::make_shared<chatRecordSearchCell>(kCellId);
    cell->cellWidth = UIAdapterUtil::getTableCellContentWidth();
    cell->initSubView();
  }
  const bool results = isResultsTable(table);
  const ConvList& list = results ? searchResults_ : itemArray_;
  if (indexPath.row >= list.size()) return cell;
  Conversation& conv = *list[indexPath.row];
  conv.displayTime = true;
  conv.displayRcvMsgFlag = true;
  cell->cellWidth = UIAdapterUtil::getTableCellContentWidth();
  if (results) {
    conv.specialStr = searchText_;
    cell->configCell(conv, searchText_);
  } else {
    cell->configCell(conv);
  }
  return cell;
}

bool chatRecordViewController::canEditRow(ui::TableView& table, ui::IndexPath /*indexPath*/) {
  return !isResultsTable(table);
}

std::string chatRecordViewController::titleForDeleteConfirmationButton(ui::TableView& /*table*/,
                                                                        ui::IndexPath /*indexPath*/) {
  return StringUtil::getLocalizableString("delete");
}

void chatRecordViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                  ui::IndexPath indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete || isResultsTable(table) || indexPath.row >= itemArray_.size()) {
    return;
  }
  deleteIndexPath_ = indexPath;
  // The swiped conversation itself goes, whatever the page shows by then.
  deleteConv_ = itemArray_[indexPath.row];
  deleteAlert_ = std::make_shared<ui::AlertView>(
      deleteConv_->conv_title, StringUtil::getLocalizableString("usual_chat_records_delete"),
      sharedAs<ui::AlertViewDelegate>(), StringUtil::getLocalizableString("cancel"),
      std::vector<std::string>{StringUtil::getLocalizableString("confirm")});
  deleteAlert_->show();
}

void chatRecordViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  const ConvList& list = isResultsTable(table) ? searchResults_ : itemArray_;
  if (indexPath.row >= list.size()) return;
  // Held: opening may end the search, which drops the results.
  std::shared_ptr<Conversation> conv = list[indexPath.row];
  if (conv->unread > 0) selectIndexPath_ = indexPath;
  contactViewController::openConversation(conv, *this);
  table.deselectRow(indexPath, false);
}

}  // namespace conversations
