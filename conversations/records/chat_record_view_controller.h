// chatRecordViewController: every conversation stored for the user, hidden
// ones included, twenty to a page (page 1 the oldest, the last page the
// newest, shown first), with a pager bar (first, previous, "p/n", next,
// last), a search bar that finds conversations by title, swipe-to-delete of
// one conversation with what the store keeps for it (by its kind), and a tap
// that opens the conversation as the conversation list does (from-type 6).
//
// The general settings' chat-records row pushes it by name. The title search
// runs on its own serial queue "search chatRecords"; an answer is shown only
// while its search is still the latest (the text unchanged, the search not
// ended). Main thread, except that query.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/alert.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "store/conversation.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace conversations {

class IMActionButton;

class chatRecordViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::SearchBarDelegate,
                                 public platform::ui::SearchDisplayDelegate,
                                 public platform::ui::AlertViewDelegate {
 public:
  static constexpr char kClassName[] = "chatRecordViewController";
  static constexpr std::int32_t kPageSize = 20;
  static constexpr double kRowHeight = 74;
  static constexpr double kPagerHeight = 50;
  static constexpr double kButtonWidth = 40;
  static constexpr char kCellId[] = "Cell";
  static constexpr char kSearchQueueName[] = "search chatRecords";

  using ConvList = std::vector<std::shared_ptr<store::Conversation>>;
  // The title search (tests replace it; the default is the store's).
  using TitleSearch = std::function<ConvList(const std::string&)>;

  chatRecordViewController();
  ~chatRecordViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // ---- Paging -----------------------------------------------------------------
  // Counts, fixes the current page (the newest on the first load; after a
  // deletion that removed a page, the page that keeps the same rows) and
  // loads it.
  void loadData();
  // Counts the store's conversations into totalCount; the page count.
  std::int32_t getNowPageCount();
  // Reads the current page again, reloads the table and, when the page has
  // rows, scrolls to the first one unanimated.
  void reloadData();
  void fastpreAction();
  void preAction();
  void nextAction();
  void fastnextAction();
  void setPageLabelText();
  void setButtonEnable();

  std::int32_t totalCount() const { return totalCount_; }
  std::int32_t totalPage() const { return totalPage_; }
  std::int32_t curPage() const { return curPage_; }
  const ConvList& itemArray() const { return itemArray_; }

  // ---- Deleting -------------------------------------------------------------------
  // The confirmed deletion of `conv` by its kind; false when its kind has no
  // removal (nothing removed, nothing reloaded).
  bool deleteConversation(const std::shared_ptr<store::Conversation>& conv);
  // Told when a deleted conversation had unread messages (the default has
  // the conversation list count its unread total again).
  void setUnreadChanged(std::function<void()> hook) { unreadChanged_ = std::move(hook); }

  // ---- Search -----------------------------------------------------------------------
  // Runs the title search of the bar's text on a new "search chatRecords"
  // queue.
  void searchChatRecords();
  // Every label that is a direct subview of the results table shows `title`.
  void setSearchResultsTitle(const std::string& title);
  void setTitleSearch(TitleSearch search) { titleSearch_ = std::move(search); }
  const ConvList& searchResults() const { return searchResults_; }
  const std::string& searchText() const { return searchText_; }
  bool isResultsTable(const platform::ui::TableView& table) const;

  void backButtonPress();

  // ---- Views (tests and the shell) --------------------------------------------------
  platform::ui::TableView* chatRecordTable() const { return chatRecordTable_.get(); }
  platform::ui::Label* pageLabel() const { return pageLabel_.get(); }
  platform::ui::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::ui::SearchDisplayController* searchDisplay() const { return searchDisplay_.get(); }
  platform::ui::View* bottomNavibar() const { return bottomNavibar_.get(); }
  IMActionButton* fastpreButton() const { return fastpreButton_.get(); }
  IMActionButton* preButton() const { return preButton_.get(); }
  IMActionButton* nextButton() const { return nextButton_.get(); }
  IMActionButton* fastnextButton() const { return fastnextButton_.get(); }
  platform::ui::Button* backButton() const { return backButton_.get(); }
  // Rows of the page table reloaded one by one (on return from a chat).
  int rowReloads() const { return rowReloads_; }

  // ---- Table data source and delegate ----------------------------------------------
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::string titleForDeleteConfirmationButton(platform::ui::TableView& table,
                                               platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  // ---- Search bar and display ---------------------------------------------------------
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchDisplayControllerWillBeginSearch(platform::ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                      platform::ui::TableView& table) override;
  void searchDisplayControllerWillEndSearch(platform::ui::SearchDisplayController& controller) override;

  // ---- The deletion alert -------------------------------------------------------------
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  void buildPager();
  std::shared_ptr<IMActionButton> pagerButton(int tag, double x, void (chatRecordViewController::*action)());
  void loadCurrentPage();
  void setAllButtons(bool back, bool forward);
  void clearSearchResults();
  double pagerY() const;

  std::shared_ptr<platform::ui::TableView> chatRecordTable_;
  std::shared_ptr<platform::ui::Label> pageLabel_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SearchDisplayController> searchDisplay_;
  std::shared_ptr<IMActionButton> fastpreButton_, preButton_, nextButton_, fastnextButton_;
  std::shared_ptr<platform::ui::View> bottomNavibar_;
  std::shared_ptr<platform::ui::Button> backButton_;
  std::shared_ptr<platform::ui::AlertView> deleteAlert_;

  bool firstLoad_ = true;
  std::int32_t totalCount_ = 0;
  std::int32_t totalPage_ = 0;
  std::int32_t curPage_ = 0;
  std::int32_t totalPageBeforeDelete_ = 0;
  ConvList itemArray_;
  ConvList searchResults_;
  std::string searchText_;
  // The row whose deletion awaits confirmation, and its conversation.
  std::optional<platform::ui::IndexPath> deleteIndexPath_;
  std::shared_ptr<store::Conversation> deleteConv_;
  // The page row opened while it had unread messages.
  std::optional<platform::ui::IndexPath> selectIndexPath_;
  int rowReloads_ = 0;

  TitleSearch titleSearch_;
  std::function<void()> unreadChanged_;
  // Raised on main by every search, text change and end of the search; a
  // worker's answer is kept only while its number is still the latest.
  std::shared_ptr<std::atomic<std::uint64_t>> searchNumber_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::uint64_t lastStarted_ = 0;
};

// Registers the chat-record list and the crew-group list under their class
// names (the launch calls it).
void installChatRecordList();

}  // namespace conversations
