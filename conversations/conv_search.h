// ConvSearch: the conversation list's search. A search bar above the list
// searches the local store for conversations whose title contains the text
// (results section 0) and conversations whose text messages contain it
// (section 1, each with its first hit and the number of hits). The search
// runs only from the search button, on its own serial queue "search Conv",
// and shows nothing of a search whose text changed meanwhile: each search
// takes a number on the main thread, and its answer is kept only while that
// number is still the latest.
//
// The list (contactViewController) owns one ConvSearch, calls initSearch
// once its view is built and viewWillAppear on every appearance, and hands
// its table data source and delegate calls to it whenever the table asked
// is the results table (isResultsTable). A tap on a section-1 entry with one
// hit opens the chat at that message (from-type 5); with more it pushes
// QueryResultViewController. Main thread, except the queries.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/queue.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "store/conversation.h"

namespace platform::ui {
class Button;
class ViewController;
}  // namespace platform::ui

namespace conversations {

namespace ui = platform::ui;

using ConvList = std::vector<std::shared_ptr<store::Conversation>>;

// What the list gives its search.
struct ConvSearchHost {
  // The list screen: its view holds the bar and the cover, pushes go on its
  // navigation controller. Not owned; it owns the search.
  ui::ViewController* controller = nullptr;
  // The list's own table (scrolls to the top on a status-bar tap while the
  // search is not active).
  std::weak_ptr<ui::TableView> listTable;
  // Opens an entry of conversation type 5, 6 or 11 the list's way.
  std::function<void(std::shared_ptr<store::Conversation>)> openConversation;
  // False while the chat screen or the agent list is on top: a tap then
  // does nothing. Unset: always true.
  std::function<bool()> mayOpen;
};

// The store's two searches (tests replace them; the default is QueryDAO).
struct ConvSearchQueries {
  std::function<std::optional<ConvList>(const std::string&)> byTitle;    // getConversationBy
  std::function<std::optional<ConvList>(const std::string&)> byRecords;  // getConversationBySearchConvRecord
};

class ConvSearch : public ui::SearchBarDelegate,
                   public ui::SearchDisplayDelegate,
                   public std::enable_shared_from_this<ConvSearch> {
 public:
  static constexpr double kRowHeight = 74;
  static constexpr double kHeaderHeight = 40;

  static std::shared_ptr<ConvSearch> create(ConvSearchHost host);
  ~ConvSearch() override;

  // Once the list's view is built: the bar (view width × 44 at the top of
  // the list's view), the cover, and the display controller whose results
  // table answers through `dataSource` and `delegate` (the list's).
  void initSearch(std::weak_ptr<ui::TableViewDataSource> dataSource, std::weak_ptr<ui::TableViewDelegate> delegate);
  // Every appearance of the list: the placeholder ("search_tips").
  void viewWillAppear();
  // Returning to the list from other screens deactivates the search.
  void deactivate();
  bool isActive() const;

  ui::SearchBar& searchBar() const;
  ui::SearchDisplayController& displayController() const { return *display_; }
  ui::Button& cover() const { return *cover_; }
  bool isResultsTable(const ui::TableView& table) const;

  // The results table's answers.
  std::size_t numberOfSections(ui::TableView& table);
  std::size_t numberOfRows(ui::TableView& table, std::size_t section);
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath);
  std::optional<double> heightForHeader(ui::TableView& table, std::size_t section);
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::size_t section);
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath);
  bool canEditRow(ui::TableView& /*table*/, ui::IndexPath /*indexPath*/) { return false; }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath);

  // The cover's tap and the end of a drag of the list.
  void dismissKeybordByClickBackground();
  void listDidEndDragging();

  // ui::SearchBarDelegate
  bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
  void textDidChange(ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(ui::SearchBar& bar) override;
  // ui::SearchDisplayDelegate
  void searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(ui::SearchDisplayController& controller, ui::TableView& table) override;
  void searchDisplayControllerWillEndSearch(ui::SearchDisplayController& controller) override;
  void searchDisplayControllerDidEndSearch(ui::SearchDisplayController& controller) override;

  // Runs the search of the current text on a new "search Conv" queue.
  void searchConv();

  const std::string& searchStr() const { return searchStr_; }
  const ConvList& convSearchResults() const { return convSearchResults_; }
  const ConvList& searchResults() const { return searchResults_; }
  // Searches started; the latest one's answer is the only one kept.
  std::uint64_t searchNumber() const { return searchNumber_->load(); }

  void setQueries(ConvSearchQueries queries) { queries_ = std::move(queries); }

 private:
  explicit ConvSearch(ConvSearchHost host);
  void clearResults();
  void openMessageHit(const std::shared_ptr<store::Conversation>& conv);
  void openChat(const std::shared_ptr<store::Conversation>& conv, bool atHit);
  void push(std::shared_ptr<ui::ViewController> screen);

  ConvSearchHost host_;
  ConvSearchQueries queries_;
  std::shared_ptr<ui::SearchBar> bar_;
  std::shared_ptr<ui::SearchDisplayController> display_;
  std::shared_ptr<ui::Button> cover_;
  std::string searchStr_;
  ConvList convSearchResults_;
  ConvList searchResults_;
  // Raised on main by every text change, search and end of the search; the
  // workers read it (shared, so a worker never holds the search itself).
  std::shared_ptr<std::atomic<std::uint64_t>> searchNumber_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::uint64_t lastStarted_ = 0;
};

}  // namespace conversations
