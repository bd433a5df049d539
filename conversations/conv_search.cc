/*
 * Runs the search of the conversation list: it shows the bar, queries the store and opens the
 * result that is tapped. The search button starts searchConv, which runs a title query and a
 * record query on a worker queue and brings both lists back to the main loop for the two sections
 * of the results table. The shared searchNumber_ guards that path: a text change, a new search and
 * the end of a search each raise it, and an answer with an older number is dropped. initSearch has
 * to come first, since it makes the bar, the results table and the cover.
 */
#include "conversations/conv_search.h"

#include "chat/chat_screen_state.h"
#include "conversations/query_result_cell.h"
#include "conversations/query_result_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "store/msg_search.h"

namespace conversations {

namespace {
namespace UIAdapterUtil = foundation::UIAdapterUtil;
namespace StringUtil = foundation::StringUtil;

constexpr const char* kCellId = "cellID";
// The status bar, the search bar and the tab bar's share above the bottom.
constexpr double kResultsHeightLess = 108;

// Only chats open the chat screen here; every other entry (broadcasts, app
// pushes and notices, service accounts and their list, group lists) opens
// the list's way, as a tap on its row there does.
bool opensThroughTheList(std::int32_t convType) {
  // Written as a list of exceptions, so a conversation type not named here goes through the list
  // by default.
  return convType != store::kConvSingle && convType != store::kConvGroup && convType != store::kConvMass &&
         convType != store::kConvPeer;
}

std::shared_ptr<foundation::KVRLoadingView> loading() { return foundation::KVRLoadingView::currentIndicator(); }
}  // namespace

std::shared_ptr<ConvSearch> ConvSearch::create(ConvSearchHost host) {
  // The object must be owned by a shared_ptr, because initSearch and searchConv take shared and
  // weak pointers to it.
  return std::shared_ptr<ConvSearch>(new ConvSearch(std::move(host)));
}

ConvSearch::ConvSearch(ConvSearchHost host) : host_(std::move(host)) {
  // The database is looked up when the query is called and not here, so that happens on the worker
  // queue of searchConv.
  queries_.byTitle = [](const std::string& t) { return store::QueryDAO::getDatabase().getConversationBy(t); };
  queries_.byRecords = [](const std::string& t) {
    return store::QueryDAO::getDatabase().getConversationBySearchConvRecord(t);
  };
}

ConvSearch::~ConvSearch() {
  // The host's view also holds the cover and would keep it after this object is gone. A cover left
  // visible would go on taking the taps meant for the list.
  if (cover_) cover_->removeFromSuperview();
}

void ConvSearch::initSearch(std::weak_ptr<ui::TableViewDataSource> dataSource,
                            std::weak_ptr<ui::TableViewDelegate> delegate) {
  ui::View& hostView = *host_.controller->view();
  bar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, hostView.bounds().width(), ui::SearchBar::kHeight));
  bar_->setAutoresizingMask(ui::kFlexibleWidth);
  bar_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(shared_from_this()));
  UIAdapterUtil::removeBorderOfSearchBar(*bar_);
  hostView.addSubview(bar_);

  // Needs the finished bar, so the bar is made and added to the view before this.
  display_ = ui::SearchDisplayController::create(bar_, *host_.controller);
  display_->setDelegate(std::static_pointer_cast<ui::SearchDisplayDelegate>(shared_from_this()));
  // The caller decides who serves the results table. Where one object serves both tables,
  // isResultsTable tells it which one is asking.
  display_->setSearchResultsDataSource(std::move(dataSource));
  display_->setSearchResultsDelegate(std::move(delegate));
  ui::TableView& results = display_->searchResultsTableView();
  UIAdapterUtil::setExtraCellLineHidden(results);
  results.setSeparatorInset(ui::EdgeInsets{0, 10, 0, 0});
  UIAdapterUtil::setPropertyOfTableView(results);
  // Only one of the two tables should answer a scroll-to-top tap. The list has it outside a
  // search; the begin and end callbacks below swap it over.
  results.setScrollsToTop(false);

  // A clear cover over the list while the bar is edited; a tap closes the keyboard.
  cover_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  cover_->setBackgroundColor(ui::Color::clearColor());
  cover_->setHidden(true);
  cover_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // cover_ is held by this object and holds the action in turn, so the action captures the object
  // weakly to avoid a cycle.
  std::weak_ptr<ConvSearch> weak = weak_from_this();
  cover_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->dismissKeybordByClickBackground();
  });
  hostView.addSubview(cover_);
  clearResults();
}

void ConvSearch::viewWillAppear() {
  // Looked up at each appearance and not once in initSearch. Before initSearch there is no bar to
  // set it on.
  if (bar_) bar_->setPlaceholder(StringUtil::getLocalizableString("search_tips"));
}

void ConvSearch::deactivate() {
  if (display_) display_->setActive(false, false);
}

bool ConvSearch::isActive() const { return display_ && display_->isActive(); }

// May be called only after initSearch, which makes the bar.
ui::SearchBar& ConvSearch::searchBar() const { return *bar_; }

bool ConvSearch::isResultsTable(const ui::TableView& table) const {
  // Compares addresses, so it is true for the very table of the display controller and false
  // before initSearch.
  return display_ && &table == &display_->searchResultsTableView();
}

// ---- The results table -------------------------------------------------------

std::size_t ConvSearch::numberOfSections(ui::TableView& /*table*/) { return 2; }

std::size_t ConvSearch::numberOfRows(ui::TableView& /*table*/, std::size_t section) {
  // Section 0 holds the chats found by title, section 1 those found by their records; a higher
  // section counts as empty.
  return section == 0 ? convSearchResults_.size() : section == 1 ? searchResults_.size() : 0;
}

double ConvSearch::heightForRow(ui::TableView& /*table*/, ui::IndexPath /*indexPath*/) { return kRowHeight; }

std::optional<double> ConvSearch::heightForHeader(ui::TableView& table, std::size_t section) {
  // A section without hits gets height 0 here and no view in viewForHeader, so a heading appears
  // only above actual rows.
  return numberOfRows(table, section) != 0 ? kHeaderHeight : 0;
}

std::shared_ptr<ui::View> ConvSearch::viewForHeader(ui::TableView& table, std::size_t section) {
  if (numberOfRows(table, section) == 0) return nullptr;
  auto header = std::make_shared<QueryResultHeaderCell>();
  header->configCell(section == 0 ? StringUtil::getAppLocalizableString("main_chats")
                                  : StringUtil::getLocalizableString("conv_records"));
  return header;
}

std::shared_ptr<ui::TableViewCell> ConvSearch::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = QueryResultCell::dequeueSearchCell(table, kCellId);
  const ConvList& list = indexPath.section == 0 ? convSearchResults_ : searchResults_;
  // The lists can be emptied before the table is reloaded, so a row may be asked for that no
  // longer exists. It gets a cell without content instead of an access past the end.
  if (indexPath.row >= list.size()) return cell;
  store::Conversation& conv = *list[indexPath.row];
  // Written into the result object itself, so the flags stay set on the conversation that
  // didSelectRow later opens.
  conv.displayTime = false;
  conv.displayRcvMsgFlag = false;
  // Only a record hit carries the search text; a title hit is drawn without it.
  if (indexPath.section == 1) conv.specialStr = searchStr_;
  cell->configSearchResultCell(conv);
  return cell;
}

void ConvSearch::didSelectRow(ui::TableView& /*table*/, ui::IndexPath indexPath) {
  // A host that sets no mayOpen allows every tap.
  if (host_.mayOpen && !host_.mayOpen()) return;
  const ConvList& list = indexPath.section == 0 ? convSearchResults_ : searchResults_;
  if (indexPath.row >= list.size()) return;
  // Held: opening may end the search, which drops the lists.
  std::shared_ptr<store::Conversation> conv = list[indexPath.row];
  // The section is tested before the type: a record hit goes to openMessageHit even if its type
  // would otherwise open through the list.
  if (indexPath.section == 1) {
    openMessageHit(conv);
  } else if (opensThroughTheList(conv->conv_type)) {
    if (host_.openConversation) host_.openConversation(conv);
  } else {
    openChat(conv, false);
  }
}

void ConvSearch::openMessageHit(const std::shared_ptr<store::Conversation>& conv) {
  // tryCount is read here as the number of matching records. Five hits open a screen that lists
  // them, one hit opens the chat right there, and 0 or a missing last_record opens nothing.
  const std::int32_t hits = conv->last_record ? conv->last_record->tryCount : 0;
  if (hits > 1) {
    auto screen = std::make_shared<QueryResultViewController>();
    // Filled in before the push, so the screen has its conversation and text when it is loaded.
    screen->conv = conv;
    screen->searchStr = searchStr_;
    push(screen);
  } else if (hits == 1) {
    openChat(conv, true);
  }
}

void ConvSearch::openChat(const std::shared_ptr<store::Conversation>& conv, bool atHit) {
  // For a record hit the conversation is passed a second time as the place to open at; a title hit
  // passes null and opens the chat normally.
  pushChatScreen(*host_.controller, *conv, atHit ? conv : nullptr,
                 atHit ? chat::kFromMsgSearchHit : chat::kFromConvSearchHit);
}

void ConvSearch::push(std::shared_ptr<ui::ViewController> screen) {
  // searchDisplayControllerDidEndSearch shows the tab bar again.
  UIAdapterUtil::hideTabBar(*host_.controller);
  if (auto* nav = host_.controller->navigationController()) nav->pushViewController(std::move(screen), true);
}

// ---- Cover -----------------------------------------------------------------------

void ConvSearch::dismissKeybordByClickBackground() {
  // Puts away the cover and the keyboard only; the search text and any results stay.
  cover_->setHidden(true);
  if (bar_) bar_->resignFirstResponder();
}

void ConvSearch::listDidEndDragging() {
  if (cover_) cover_->setHidden(true);
}

// ---- Search bar --------------------------------------------------------------

bool ConvSearch::searchBarShouldBeginEditing(ui::SearchBar& /*bar*/) {
  // The frame is taken anew each time, so the cover fits the list as it is now. If the list is
  // gone, the last frame is kept.
  if (auto list = host_.listTable.lock()) cover_->setFrame(list->frame());
  cover_->setHidden(false);
  // Views added to the host after the cover would otherwise lie above it and take the taps.
  host_.controller->view()->bringSubviewToFront(cover_.get());
  // Stays in force for the whole search; searchDisplayControllerWillEndSearch switches it back.
  loading()->setIgnoreKeyboardEvent(true);
  return true;
}

void ConvSearch::textDidChange(ui::SearchBar& /*bar*/, const std::string& text) {
  // Only the trimmed text is kept, so "  ab " searches for "ab" and a text of nothing but spaces
  // counts as empty and clears the results.
  searchStr_ = StringUtil::trimString(text);
  // A running search's answer is for the old text.
  ++*searchNumber_;
  // Typing alone starts no search. While some text is left, the earlier results stay until the
  // search button brings new ones.
  if (!searchStr_.empty()) return;
  clearResults();
  if (display_) display_->reloadResults();
}

void ConvSearch::searchButtonClicked(ui::SearchBar& bar) {
  const std::int32_t minLength = foundation::uVarloConfig::getConfig().searchTextMinLen().intValue();
  // Counts UTF-16 units and not characters: one emoji outside the basic plane counts as 2 and so
  // meets a minimum of 2. The cast keeps the comparison signed, so a negative minimum lets every
  // text through.
  if (static_cast<std::int64_t>(ui::utf16Length(searchStr_)) < minLength) {
    foundation::UserTipsUtil::showSearchTip();
    return;
  }
  bar.resignFirstResponder();
  cover_->setHidden(true);
  loading()->setCenterMessage(StringUtil::getLocalizableString("searching"));
  loading()->show();
  searchConv();
}

void ConvSearch::searchConv() {
  // The number is taken here, on the main thread; the worker and the answer
  // compare it with the latest instead of reading the text.
  const std::uint64_t number = ++*searchNumber_;
  // Tells a dropped answer whether it may hide the loading view. If search 5 is followed by
  // typing, the number is 6 but this is still 5, so answer 5 hides the view; if search 6 has
  // started, this is 6 and the view stays for it.
  lastStarted_ = number;
  const std::string text = searchStr_;
  auto latest = searchNumber_;
  // The worker gets copies of the text and the queries, so it never touches this object, which may
  // be gone before the queries finish.
  ConvSearchQueries queries = queries_;
  std::weak_ptr<ConvSearch> weak = weak_from_this();
  // Each search has a queue of its own and does not wait for an older, slower one. Answers can
  // therefore arrive out of order, which the number check sorts out.
  auto queue = platform::makeSerialQueue("search Conv");
  queue->async([weak, latest, number, text, queries] {
    // A query that returns no value is treated as an empty list, so it looks the same as no match.
    ConvList titled = queries.byTitle(text).value_or(ConvList{});
    ConvList records;
    // Skips the second query once the search is out of date. The answer is still posted, because
    // the loading view has to be dealt with on the main thread.
    if (latest->load() == number) records = queries.byRecords(text).value_or(ConvList{});
    platform::dispatchAsyncMain([weak, number, titled = std::move(titled), records = std::move(records)]() mutable {
      auto self = weak.lock();
      if (!self) return;
      if (self->searchNumber_->load() != number) {
        // Dropped; the loading view goes unless a newer search runs.
        if (self->lastStarted_ == number) loading()->hiddenForcibly(true);
        return;
      }
      // Both lists are replaced together, on the thread that draws the table, and reloaded at
      // once, so the table never mixes two searches.
      self->convSearchResults_ = std::move(titled);
      self->searchResults_ = std::move(records);
      self->display_->reloadResults();
      if (self->convSearchResults_.empty() && self->searchResults_.empty()) {
        UIAdapterUtil::setSearchResultsTitle(StringUtil::getLocalizableString("no_search_result"),
                                             *self->host_.controller);
      }
      loading()->hiddenForcibly(true);
    });
  });
}

// Does not touch the table. Once results may be on screen the caller has to reload it right after,
// or it would go on showing rows that are gone.
void ConvSearch::clearResults() {
  convSearchResults_.clear();
  searchResults_.clear();
}

// ---- Search display ----------------------------------------------------------

void ConvSearch::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) {
  if (auto list = host_.listTable.lock()) list->setScrollsToTop(false);
  controller.searchResultsTableView().setScrollsToTop(true);
  UIAdapterUtil::customCancelButton(controller.searchBar());
}

void ConvSearch::willShowSearchResultsTableView(ui::SearchDisplayController& /*controller*/, ui::TableView& table) {
  UIAdapterUtil::setSearchResultsTitle("", *host_.controller);
  table.setContentInset(ui::EdgeInsets{});
  table.setScrollIndicatorInsets(ui::EdgeInsets{});
  ui::Rect f = table.frame();
  // Only the height changes; origin and width stay. On a screen 667 high the table becomes 667 -
  // 108 = 559.
  f.size.height = ui::Screen::bounds().height() - kResultsHeightLess;
  table.setFrame(f);
}

void ConvSearch::searchDisplayControllerWillEndSearch(ui::SearchDisplayController& controller) {
  loading()->setIgnoreKeyboardEvent(false);
  // Makes a search that is still running out of date, so its answer cannot fill the lists again
  // after they are cleared below.
  ++*searchNumber_;
  clearResults();
  controller.reloadResults();
}

void ConvSearch::searchDisplayControllerDidEndSearch(ui::SearchDisplayController& controller) {
  if (auto list = host_.listTable.lock()) list->setScrollsToTop(true);
  controller.searchResultsTableView().setScrollsToTop(false);
  UIAdapterUtil::showTabar(*host_.controller);
  // Needed here too, since a search can end without a tap on the cover, and a cover left visible
  // would block the list.
  cover_->setHidden(true);
}

}  // namespace conversations
