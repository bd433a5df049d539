// The search display controller: a search bar bound to a screen (its
// contents controller) and a results table of its own that shows over the
// screen while the bar's text is not empty. The results table shares the
// screen's table data source and delegate; the screen tells its tables apart
// by pointer.
//
// The controller becomes the bar's delegate and forwards every bar message
// to the delegate the bar had (or setSearchBarDelegate's), then does its own
// part: beginning to edit activates it, typing shows, reloads or hides the
// results table, the cancel button deactivates it. While active the cancel
// button shows and the screen's navigation bar is hidden. A results table
// with no rows holds a "No Results" label as a direct subview, which screens
// retitle or blank (setNoResultsTitle).
//
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"

namespace platform::ui {

class Label;
class NavigationController;
class SearchDisplayController;
class ViewController;

class SearchDisplayDelegate {
 public:
  virtual ~SearchDisplayDelegate() = default;
  virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& /*controller*/) {}
  virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController& /*controller*/) {}
  virtual void searchDisplayControllerWillEndSearch(SearchDisplayController& /*controller*/) {}
  virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& /*controller*/) {}
  // The table is placed (under the bar, to the screen's bottom) before this
  // call, so a frame set here stays.
  virtual void willShowSearchResultsTableView(SearchDisplayController& /*controller*/, TableView& /*table*/) {}
  virtual void didHideSearchResultsTableView(SearchDisplayController& /*controller*/, TableView& /*table*/) {}
  // Whether a changed text reloads the results table.
  virtual bool shouldReloadTableForSearchString(SearchDisplayController& /*controller*/,
                                                const std::string& /*text*/) {
    return true;
  }
};

class SearchDisplayController : public std::enable_shared_from_this<SearchDisplayController> {
 public:
  static constexpr const char* kNoResultsText = "No Results";

  // `contents` is not owned; it must outlive the controller or clear it.
  static std::shared_ptr<SearchDisplayController> create(std::shared_ptr<SearchBar> bar, ViewController& contents);
  ~SearchDisplayController();
  SearchDisplayController(const SearchDisplayController&) = delete;
  SearchDisplayController& operator=(const SearchDisplayController&) = delete;

  SearchBar& searchBar() const { return *bar_; }
  const std::shared_ptr<SearchBar>& searchBarPtr() const { return bar_; }
  ViewController* searchContentsController() const { return contents_; }
  TableView& searchResultsTableView() const { return *table_; }
  const std::shared_ptr<TableView>& searchResultsTableViewPtr() const { return table_; }

  void setDelegate(std::weak_ptr<SearchDisplayDelegate> d) { delegate_ = std::move(d); }
  void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> ds);
  void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> d);
  // Who hears the bar's messages besides the controller.
  void setSearchBarDelegate(std::weak_ptr<SearchBarDelegate> d) { barDelegate_ = std::move(d); }

  bool isActive() const { return active_; }
  // Activating shows the cancel button and hides the navigation bar;
  // deactivating hides the results table, clears the text, ends editing and
  // brings both back. The same state again does nothing.
  void setActive(bool active, bool animated);
  // `nav` is about to show `shown`: over a screen pushed above an active
  // search the bar comes back as it was before the search, and it hides
  // again when the searching screen is shown (so a pushed screen has its
  // back button). Navigation controllers call it.
  static void navigationWillShow(NavigationController& nav, const ViewController& shown, bool animated);

  // The results table shows (it is in the screen's view).
  bool isShowingResults() const { return showing_; }
  // Redisplays the results table (its rows and the "No Results" label).
  void reloadResults();
  // The empty-results label's text; "" hides it.
  void setNoResultsTitle(const std::string& text);
  // The label while it shows, else null.
  Label* noResultsLabel() const;

  // The controller whose screen is `contents`, or null.
  static SearchDisplayController* forContentsController(const ViewController* contents);

 private:
  class BarDelegate;
  SearchDisplayController(std::shared_ptr<SearchBar> bar, ViewController& contents);
  void textChanged(const std::string& text);
  void showResults();
  void hideResults();
  void updateNoResults();
  std::size_t resultRows();

  std::shared_ptr<SearchBar> bar_;
  ViewController* contents_;
  std::shared_ptr<TableView> table_;
  std::shared_ptr<Label> noResults_;
  std::string noResultsTitle_ = kNoResultsText;
  std::shared_ptr<BarDelegate> proxy_;
  std::weak_ptr<SearchBarDelegate> barDelegate_;
  std::weak_ptr<SearchDisplayDelegate> delegate_;
  bool active_ = false;
  bool showing_ = false;
  bool navBarWasHidden_ = false;
};

}  // namespace platform::ui
