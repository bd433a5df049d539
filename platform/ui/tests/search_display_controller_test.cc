/*
 * Exercises a SearchDisplayController that stands between a search bar and the screen owning it.
 * Text typed through the driver reaches the bar, the controller shows, reloads or hides its
 * results table, and the screen logs each message so that tests can compare the exact order. One
 * screen object is data source for both its own list and the results table. The navigation bar is
 * the other shared state: the search hides it while active and must give it back as it was found.
 */
#include "platform/ui/search_display_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using Log = std::vector<std::string>;

// A screen with its own table and a search bar over it; it answers both
// tables, telling them apart by pointer, and logs every message it gets.
class SearchScreen : public ViewController,
               public TableViewDataSource,
               public TableViewDelegate,
               public SearchBarDelegate,
               public SearchDisplayDelegate {
 public:
  std::shared_ptr<TableView> list = std::make_shared<TableView>();
  std::shared_ptr<SearchBar> bar = std::make_shared<SearchBar>();
  std::shared_ptr<SearchDisplayController> search;
  std::size_t listRows = 5;
  // Row count for the results table. The table keeps the count it loaded, so a change here shows
  // only after a reload.
  std::size_t hits = 0;
  bool reloadOnChange = true;
  Log log;

  void viewDidLoad() override {
    bar->setFrame(Rect(0, 0, view()->bounds().width(), SearchBar::kHeight));
    list->setFrame(Rect(0, SearchBar::kHeight, view()->bounds().width(), 300));
    list->setDataSource(sharedAs<TableViewDataSource>());
    view()->addSubview(list);
    view()->addSubview(bar);
    // Set before the controller is created, because the controller takes over the bar and hands it
    // back to this delegate when released. Until then the bar's messages still reach the screen
    // through it.
    bar->setDelegate(sharedAs<SearchBarDelegate>());
    search = SearchDisplayController::create(bar, *this);
    search->setDelegate(sharedAs<SearchDisplayDelegate>());
    search->setSearchResultsDataSource(sharedAs<TableViewDataSource>());
    search->setSearchResultsDelegate(sharedAs<TableViewDelegate>());
  }

  // The null test matters because the list has its data source before search is created, and may
  // ask for rows in between.
  bool isResults(const TableView& t) const { return search && &t == &search->searchResultsTableView(); }
  std::size_t numberOfRows(TableView& t, std::size_t) override { return isResults(t) ? hits : listRows; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel().setText(isResults(t) ? "hit" : "row");
    return cell;
  }

  // The comma operator logs first and then yields true, which lets editing begin.
  bool searchBarShouldBeginEditing(SearchBar&) override { return note("shouldBegin"), true; }
  void textDidChange(SearchBar&, const std::string& text) override { note("text '" + text + "'"); }
  void searchButtonClicked(SearchBar&) override { note("search"); }
  void cancelButtonClicked(SearchBar&) override { note("cancel"); }
  void searchDisplayControllerWillBeginSearch(SearchDisplayController&) override { note("willBegin"); }
  void searchDisplayControllerDidBeginSearch(SearchDisplayController&) override { note("didBegin"); }
  void searchDisplayControllerWillEndSearch(SearchDisplayController&) override { note("willEnd"); }
  void searchDisplayControllerDidEndSearch(SearchDisplayController&) override { note("didEnd"); }
  void willShowSearchResultsTableView(SearchDisplayController&, TableView&) override { note("willShow"); }
  void didHideSearchResultsTableView(SearchDisplayController&, TableView&) override { note("didHide"); }
  // Returning false keeps the rows already loaded; the question is logged either way.
  bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string& text) override {
    note("shouldReload '" + text + "'");
    return reloadOnChange;
  }

 private:
  void note(const std::string& s) { log.push_back(s); }
};

class SearchDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nav_ = std::make_shared<NavigationController>(screen_);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    // The screen's view has loaded by now, so viewDidLoad has run and the tests can use search,
    // which is null before that.
    driver_.settle();
  }
  // A failed ASSERT returns from this helper only, not from the test that called it.
  void beginEditing() {
    // As a tap on the field does.
    ASSERT_TRUE(screen_->bar->becomeFirstResponder());
    driver_.settle();
  }
  TableView& results() { return screen_->search->searchResultsTableView(); }

  // The clock and the text measurer come before the window and screens, so they are in place while
  // those are built and outlive them on teardown.
  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  std::shared_ptr<SearchScreen> screen_ = std::make_shared<SearchScreen>();
  std::shared_ptr<NavigationController> nav_;
  UIDriver driver_;
};

TEST_F(SearchDisplayTest, EditingActivatesHidesTheBarAndShowsCancel) {
  EXPECT_FALSE(screen_->search->isActive());
  beginEditing();
  EXPECT_TRUE(screen_->search->isActive());
  EXPECT_EQ(screen_->log, (Log{"shouldBegin", "willBegin", "didBegin"}));
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  EXPECT_NE(screen_->bar->cancelButton(), nullptr);
  EXPECT_FALSE(screen_->search->isShowingResults()) << "an empty text shows no results table";
  EXPECT_EQ(SearchDisplayController::forContentsController(screen_.get()), screen_->search.get());
}

TEST_F(SearchDisplayTest, ResultsTableShowsWhileTheTextIsNotEmpty) {
  beginEditing();
  screen_->log.clear();
  // Set before typing, since the table loads its rows as soon as the first letter shows it.
  screen_->hits = 2;
  ASSERT_TRUE(driver_.type("ab"));
  driver_.settle();
  // The first letter shows the table (which loads itself); the second asks.
  EXPECT_EQ(screen_->log, (Log{"text 'a'", "willShow", "text 'ab'", "shouldReload 'ab'"}));
  ASSERT_TRUE(screen_->search->isShowingResults());
  EXPECT_EQ(results().superview(), screen_->view().get());
  EXPECT_EQ(results().frame().minY(), SearchBar::kHeight) << "placed under the bar";
  EXPECT_EQ(results().numberOfRowsInSection(0), 2u) << "its own rows, from the shared data source";
  EXPECT_EQ(screen_->list->numberOfRowsInSection(0), 5u);
  ASSERT_EQ(results().visibleCells().size(), 2u);
  EXPECT_EQ(results().visibleCells()[0]->textLabel().text(), "hit");

  screen_->log.clear();
  // Going from "ab" to "a" asks about a reload, as typing did. Removing the last letter asks
  // nothing: the table is hidden and taken out of the view tree.
  ASSERT_TRUE(driver_.deleteBackward());
  ASSERT_TRUE(driver_.deleteBackward());
  EXPECT_EQ(screen_->log, (Log{"text 'a'", "shouldReload 'a'", "text ''", "didHide"}));
  EXPECT_FALSE(screen_->search->isShowingResults());
  EXPECT_EQ(results().superview(), nullptr);
}

TEST_F(SearchDisplayTest, ShouldReloadNoKeepsTheOldRows) {
  beginEditing();
  screen_->hits = 1;
  // The first letter shows the table and loads one row. The second letter is refused a reload, so
  // the table still counts 1 although the data source would now answer 3.
  driver_.type("a");
  screen_->hits = 3;
  screen_->reloadOnChange = false;
  driver_.type("b");
  EXPECT_EQ(results().numberOfRowsInSection(0), 1u);
  // An explicit reload does not depend on the delegate's answer: reloadOnChange is still false,
  // yet the count goes to 3.
  screen_->search->reloadResults();
  EXPECT_EQ(results().numberOfRowsInSection(0), 3u);
}

TEST_F(SearchDisplayTest, NoResultsLabelIsADirectSubviewScreensRetitle) {
  beginEditing();
  driver_.type("zz");
  driver_.settle();
  // hits is still 0 here, and a search without rows is what brings the label up. It is null
  // whenever there is nothing to show, so it is fetched again after each change below.
  Label* label = screen_->search->noResultsLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), SearchDisplayController::kNoResultsText);
  EXPECT_EQ(label->superview(), &results());
  EXPECT_TRUE(UIDriver::isShown(*label));

  screen_->search->setNoResultsTitle("");
  EXPECT_EQ(screen_->search->noResultsLabel(), nullptr) << "blanked by the screen";
  screen_->search->setNoResultsTitle("nothing found");
  ASSERT_NE(screen_->search->noResultsLabel(), nullptr);
  EXPECT_EQ(screen_->search->noResultsLabel()->text(), "nothing found");

  screen_->hits = 1;
  screen_->search->reloadResults();
  EXPECT_EQ(screen_->search->noResultsLabel(), nullptr) << "rows hide it";
}

TEST_F(SearchDisplayTest, CancelEndsTheSearchAndRestoresTheScreen) {
  beginEditing();
  screen_->hits = 1;
  driver_.type("a");
  // Clears what activation and typing logged, leaving just the messages of the cancel itself.
  screen_->log.clear();
  ASSERT_NE(screen_->bar->cancelButton(), nullptr);
  ASSERT_TRUE(driver_.tap(*screen_->bar->cancelButton()));
  driver_.settle();
  // The screen hears of the tap before the search starts to end. The text is cleared after the
  // table has been hidden, so no shouldReload appears, and didEnd comes last.
  EXPECT_EQ(screen_->log, (Log{"cancel", "willEnd", "didHide", "text ''", "didEnd"}));
  EXPECT_FALSE(screen_->search->isActive());
  EXPECT_EQ(screen_->bar->text(), "");
  EXPECT_FALSE(screen_->bar->searchField().isFirstResponder());
  EXPECT_EQ(screen_->bar->cancelButton(), nullptr);
  EXPECT_FALSE(nav_->isNavigationBarHidden());

  screen_->log.clear();
  screen_->search->setActive(false, false);
  EXPECT_TRUE(screen_->log.empty()) << "the same state again does nothing";
}

TEST_F(SearchDisplayTest, ActivatingFromCodeKeepsAHiddenBarHidden) {
  // The bar is hidden before the search starts, so ending the search must not show it: the
  // controller restores the state it found rather than always revealing the bar.
  nav_->setNavigationBarHidden(true, false);
  screen_->search->setActive(true, false);
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  screen_->search->setActive(false, false);
  EXPECT_TRUE(nav_->isNavigationBarHidden()) << "the bar goes back to how it was";
}

TEST_F(SearchDisplayTest, AScreenPushedOverTheSearchHasItsBarAndTheSearchHidesItAgainOnReturn) {
  beginEditing();
  ASSERT_TRUE(nav_->isNavigationBarHidden());
  // The search stays active underneath while its hold on the bar is lifted for the pushed screen.
  // Popping hides the bar again, and only ending the search brings it back for good.
  nav_->pushViewController(std::make_shared<ViewController>(), false);
  driver_.settle();
  EXPECT_FALSE(nav_->isNavigationBarHidden()) << "the pushed screen's back button shows";
  nav_->popViewController(false);
  driver_.settle();
  EXPECT_TRUE(screen_->search->isActive());
  EXPECT_TRUE(nav_->isNavigationBarHidden()) << "the search holds the bar's place again";
  screen_->search->setActive(false, false);
  EXPECT_FALSE(nav_->isNavigationBarHidden());

  // A bar hidden before the search stays hidden over the pushed screen.
  nav_->setNavigationBarHidden(true, false);
  screen_->search->setActive(true, false);
  // Lifting the hold means going back to the state before the search, which is hidden this time,
  // so the pushed screen gets no bar either.
  nav_->pushViewController(std::make_shared<ViewController>(), false);
  driver_.settle();
  EXPECT_TRUE(nav_->isNavigationBarHidden());
}

TEST_F(SearchDisplayTest, ReleasingTheControllerGivesTheBarBackToTheScreen) {
  // This drops the last owner, as the null lookup below confirms: finding a controller by its
  // screen does not keep it alive.
  screen_->search.reset();
  // SearchScreen has several base classes, so the cast picks the SearchBarDelegate part, whose
  // address may differ from that of the whole object.
  EXPECT_EQ(screen_->bar->delegate().get(), static_cast<SearchBarDelegate*>(screen_.get()));
  EXPECT_EQ(SearchDisplayController::forContentsController(screen_.get()), nullptr);
}

}  // namespace
}  // namespace platform::ui
