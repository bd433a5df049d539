// ChatHistorySearchView: the search within one conversation, behind the chat
// details' records entry. It opens with its search bar active over the
// conversation's history (newest at the bottom, ten records a page, older
// pages pulled down). The search key runs the store's in-conversation
// search (text messages containing the text and, in a group, the messages
// of members whose name matches) on a serial queue of its own; the hits are
// listed newest first and a tap opens the history view at the message.
//
// A search's hits are shown only while its text is still the current one:
// every change of the text, search and end of the search takes a number on
// the main thread, and an answer whose number is no longer the latest is
// dropped. Older pages are read before the oldest loaded record, so
// messages arriving meanwhile never repeat a row.
//
// Registered as "ChatHistorySearchView"; the opener sets convId, convName
// and talkType (or hands them by name) and pushes it. Main thread, except
// the search query.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/chat_screen_state.h"
#include "platform/status.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace conversations {

class ChatHistorySearchView : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public platform::ui::SearchBarDelegate,
                              public platform::ui::SearchDisplayDelegate,
                              public platform::ui::OpenArgumentsReceiver {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  using Hits = std::vector<platform::Dictionary>;
  // The store's search: conversation id, text, conversation type.
  using Query = std::function<Hits(const std::string&, const std::string&, std::int32_t)>;

  static constexpr const char* kClassName = "ChatHistorySearchView";
  static constexpr const char* kQueueName = "search chatHistory";
  static constexpr const char* kHitCellId = "searchDeptCellID";
  // The history table (the shell swipes it by "#tag").
  static constexpr int kTagHistoryTable = 3971;
  static constexpr std::int32_t kPageSize = 10;
  static constexpr double kOlderPageDelay = 0.5;
  static constexpr double kLoadingRowHeight = 40;
  static constexpr double kHitRowHeight = 64;

  ChatHistorySearchView();
  ~ChatHistorySearchView() override;
  const char* className() const override { return kClassName; }

  // ---- set by the opener before the push ----
  std::string convId;
  std::string convName;
  std::int32_t talkType = 0;  // 0 one-to-one, 1 group
  // By name: "convId" (required), "convName" (else the stored title) and
  // "talkType" (else 0).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- the history behind the search ----
  // The chat's record state: convRecordArray (oldest first), totalCount,
  // limit (size of the last page), offset (records older than the oldest
  // loaded; 0 when all are loaded), loadCount, isLoading and loadingIndic.
  const chat::ChatScreenState& history() const { return history_; }
  // The first page anew: the newest ten records.
  void loadFirstPage();
  // The delayed step of a pull: the ten records before the oldest loaded.
  void loadOlderPage();

  // ---- the search ----
  const std::string& searchStr() const { return searchStr_; }
  const Hits& searchResults() const { return searchResults_; }
  // Runs the search of the current text on a new "search chatHistory" queue.
  void searchChatHistory();
  // Replaces the store's search (tests).
  void setQuery(Query query) { query_ = std::move(query); }

  // ---- navigation ----
  // Back to the chat screen below the details (one screen when it is not
  // on the stack).
  void backButtonPress();
  // One screen back (the details).
  void rightButtonPress();

  // ---- views ----
  platform::ui::TableView* chatHistoryTable() const { return chatHistoryTable_.get(); }
  platform::ui::SearchBar& searchBar() const { return *searchBar_; }
  platform::ui::SearchDisplayController& displayController() const { return *display_; }
  platform::ui::View* hideView() const { return hideView_.get(); }
  platform::ui::ImageView* backgroundView() const { return background_.get(); }
  // The group title's label (null for other conversations).
  platform::ui::Label* titleLabel() const { return titleLabel_.get(); }
  bool isResultsTable(const platform::ui::TableView& table) const;

  // ---- lifecycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- tables ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  // ---- search bar and display ----
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  void cancelButtonClicked(platform::ui::SearchBar& bar) override;
  void searchDisplayControllerWillBeginSearch(platform::ui::SearchDisplayController& controller) override;
  void searchDisplayControllerDidBeginSearch(platform::ui::SearchDisplayController& controller) override;
  void searchDisplayControllerWillEndSearch(platform::ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                      platform::ui::TableView& table) override;
  void didHideSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                     platform::ui::TableView& table) override;

 private:
  void initTitle();
  void initButtons();
  void setChatBackground();
  void prepareRecord(store::ConvRecord& record, std::int32_t index);
  void markRow(platform::ui::TableViewCell& cell, store::ConvRecord& record);
  std::shared_ptr<platform::ui::TableViewCell> historyCell(platform::ui::TableView& table, std::int32_t index);
  std::shared_ptr<platform::ui::TableViewCell> hitCell(platform::ui::TableView& table, std::size_t row);
  void openHit(const platform::Dictionary& hit);
  void coverHistory(bool covered);

  chat::ChatScreenState history_;
  std::string searchStr_;
  Hits searchResults_;
  Query query_;
  std::shared_ptr<platform::ui::TableView> chatHistoryTable_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SearchDisplayController> display_;
  std::shared_ptr<platform::ui::View> hideView_;
  std::shared_ptr<platform::ui::ImageView> background_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  // Raised on the main thread by every text change, search and end of the
  // search; a worker's answer is kept only while its number is the latest.
  std::shared_ptr<std::atomic<std::uint64_t>> searchNumber_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::uint64_t lastStarted_ = 0;
  // The search is activated before the screen is in a window: its field
  // takes the keyboard once the screen first shows.
  bool focusOnAppear_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Registers "ChatHistorySearchView". Idempotent; the launch calls it.
void installChatHistorySearchView();

}  // namespace conversations
