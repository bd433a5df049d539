/*
 * Runs a TableView in a window against a scripted data source and delegate, with fake text metrics
 * and a manual clock. Tests change the model, tell the table through attach, reloadData or an
 * update call, and then compare geometry, cell identity and the model's counters and event log.
 * The model must hold its final row counts before an update call, because the table checks its own
 * sums against them. Ten default rows of 44 points fill the 440-point table exactly, which is
 * where the counts of 10 and 11 come from. Taps find their rows by the text the model puts in the
 * cells.
 */
#include "platform/ui/table_view.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/touch.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// A data source and delegate whose shape tests set directly.
class Model : public TableViewDataSource, public TableViewDelegate {
 public:
  // One entry per section, holding its row count. numberOfRows indexes it unchecked, so the table
  // must not ask for a section beyond its size.
  std::vector<std::size_t> rows{20};
  std::map<std::size_t, std::string> headerTitles;
  // A section without an entry answers nullopt, which leaves the height to the table's defaults.
  std::map<std::size_t, double> headerHeights;
  bool headerViews = false;
  // While this is unset, rows take the table's own rowHeight().
  std::function<double(IndexPath)> height;
  // Cells built, as against cellRequests, which counts every ask; the gap between the two is what
  // reuse saved.
  int cellsMade = 0;
  int cellRequests = 0;
  int heightRequests = 0;
  // Kept in call order, so tests can check that a hide precedes a show and a deselect precedes a
  // select.
  std::vector<std::string> events;
  bool editable = false;
  std::vector<std::string> indexTitles;

  std::size_t numberOfSections(TableView&) override { return rows.size(); }
  std::size_t numberOfRows(TableView&, std::size_t s) override { return rows[s]; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath p) override {
    ++cellRequests;
    // The queue comes first, and a cell is built only when it has none. The new cell carries the
    // same identifier, without which it could not be found here again.
    auto cell = t.dequeueReusableCell("cell");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
      ++cellsMade;
    }
    // Set on reused cells too, since they still carry the text of their former row. This text,
    // such as "[0, 2]", is also what tapText searches for.
    cell->textLabel().setText(toString(p));
    return cell;
  }
  std::optional<std::string> titleForHeader(TableView&, std::size_t s) override {
    auto it = headerTitles.find(s);
    return it == headerTitles.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool canEditRow(TableView&, IndexPath) override { return editable; }
  std::vector<std::string> sectionIndexTitles(TableView&) override { return indexTitles; }
  // Only notes the commit. The row stays in the model, so no update call has to follow.
  void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath p) override {
    events.push_back("commit " + toString(p));
  }
  double heightForRow(TableView& t, IndexPath p) override {
    ++heightRequests;
    return height ? height(p) : t.rowHeight();
  }
  std::optional<double> heightForHeader(TableView&, std::size_t s) override {
    auto it = headerHeights.find(s);
    return it == headerHeights.end() ? std::nullopt : std::optional<double>(it->second);
  }
  std::shared_ptr<View> viewForHeader(TableView&, std::size_t) override {
    // Applies to every section, so switching headerViews on gives section 0 a header as well as
    // the section under test.
    return headerViews ? std::make_shared<View>() : nullptr;
  }
  void didSelectRow(TableView&, IndexPath p) override { events.push_back("select " + toString(p)); }
  void didDeselectRow(TableView&, IndexPath p) override { events.push_back("deselect " + toString(p)); }
  void willDisplayCell(TableView&, TableViewCell&, IndexPath p) override { events.push_back("show " + toString(p)); }
  void didEndDisplayingCell(TableView&, TableViewCell&, IndexPath p) override {
    events.push_back("hide " + toString(p));
  }
};

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window_->makeKeyAndVisible();
    table_ = std::make_shared<TableView>(Rect(0, 0, 320, 440), TableViewStyle::Plain);
    window_->addSubview(table_);
    model_ = std::make_shared<Model>();
    attach();
  }
  // Tests call this again after changing the model's shape or replacing the table. The forced
  // layout builds the visible cells at once, so they can be inspected without running the main
  // loop.
  void attach() {
    table_->setDataSource(model_);
    table_->setDelegate(model_);
    table_->reloadData();
    table_->layoutIfNeeded();
  }
  std::vector<IndexPath> visible() { return table_->indexPathsForVisibleRows(); }

  // Members are destroyed in reverse order, so the clock and the measurer, declared first, outlast
  // the window, the table and the driver.
  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_;
  std::shared_ptr<TableView> table_;
  std::shared_ptr<Model> model_;
  UIDriver driver_;
};

TEST_F(TableViewTest, AHundredThousandRowsScrollBuildingAboutAScreenful) {
  model_->rows = {100000};
  // SetUp has already attached once and counted 20 rows. cellsMade is not zeroed, so its limit
  // below includes the ten cells built then.
  model_->heightRequests = 0;
  model_->cellRequests = 0;
  attach();
  // Exactly one round of questions: setting the data source and the delegate again must not
  // measure the rows in addition to reloadData.
  EXPECT_EQ(model_->heightRequests, 100000);  // every height, as the phone asks
  EXPECT_EQ(table_->contentSize().height, 100000 * 44.0);
  EXPECT_EQ(visible().size(), 10u);  // 440 / 44
  EXPECT_EQ(model_->cellRequests, 10);
  // Each step is 843 rows and 25 points, far more than a screen, so no cell can stay where it was.
  // Stops inside a row show 11 rows, the first and last of them in part.
  for (double y = 0; y < 4000000; y += 37117) {
    table_->setContentOffset({0, y});
    table_->layoutIfNeeded();
    std::vector<IndexPath> rows = visible();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().row, static_cast<std::size_t>(y / 44));
    EXPECT_LE(rows.size(), 11u);
  }
  // Reused cells: never more than a screenful plus one was made, though
  // more than a hundred screens went by.
  EXPECT_LE(model_->cellsMade, 11);
  // The 107 jumps after the first stop each fill a whole screen of at least 10 rows, so 1070
  // requests is the least to expect.
  EXPECT_GT(model_->cellRequests, 1000);
  EXPECT_EQ(model_->heightRequests, 100000);  // scrolling asks no heights
}

TEST_F(TableViewTest, RowsLeavingGoToTheQueueAndEnteringOnesAreAnnounced) {
  model_->events.clear();
  table_->setContentOffset({0, 44});
  table_->layoutIfNeeded();
  // The hide has to come first: it puts row 0's cell in the queue in time for row 10 to take it.
  EXPECT_EQ(model_->events, (std::vector<std::string>{"hide [0, 0]", "show [0, 10]"}));
  EXPECT_EQ(model_->cellsMade, 10);  // row 10 took row 0's cell
  EXPECT_EQ(table_->cellForRow({0, 0}), nullptr);
  // The point is in content coordinates: 100 / 44 falls in row 2. Adding the scroll offset of 44
  // would wrongly give row 3.
  EXPECT_EQ(table_->indexPathForRowAtPoint({10, 100}), (IndexPath{0, 2}));
  EXPECT_EQ(table_->rectForRow({0, 3}), Rect(0, 132, 320, 44));
  // A row that does not exist gives a null rectangle, while an existing one off the screen still
  // has its place.
  EXPECT_TRUE(table_->rectForRow({0, 99}).isNull());
}

TEST_F(TableViewTest, HeaderHeightsFollowTheDefaultsUnlessTheDelegateAnswers) {
  struct Case {
    TableViewStyle style;
    std::optional<std::string> title;
    bool view;
    std::optional<double> answered;
    double height;
  } cases[] = {
      {TableViewStyle::Plain, std::nullopt, false, std::nullopt, 0},
      {TableViewStyle::Plain, "A", false, std::nullopt, 22},
      {TableViewStyle::Plain, "", false, std::nullopt, 0},
      {TableViewStyle::Plain, std::nullopt, true, std::nullopt, 22},
      {TableViewStyle::Grouped, "A", true, std::nullopt, 0},
      {TableViewStyle::Grouped, "A", false, 30.0, 30},
      {TableViewStyle::Plain, "A", false, -5.0, 0},  // nonsense answers count as 0
  };
  // The style is fixed when a table is made, so each case needs a new one; the old one leaves the
  // window first.
  for (const Case& c : cases) {
    table_->removeFromSuperview();
    table_ = std::make_shared<TableView>(Rect(0, 0, 320, 440), c.style);
    window_->addSubview(table_);
    model_->rows = {3, 3};
    model_->headerTitles.clear();
    model_->headerHeights.clear();
    // Titles and answered heights go to section 1 only; section 0 keeps the defaults.
    if (c.title) model_->headerTitles[1] = *c.title;
    if (c.answered) model_->headerHeights[1] = *c.answered;
    model_->headerViews = c.view;
    attach();
    // Header views are given for both sections, so a plain table has one of 22 points above
    // section 0 too. With a view, row 0 of section 1 starts at 22 + 132 + 22 = 176; with only a
    // title, at 0 + 132 + 22 = 154.
    const double firstHeader = c.view && c.style == TableViewStyle::Plain ? 22 : 0;
    EXPECT_EQ(table_->rectForHeaderInSection(1).height(), c.height) << (c.title ? *c.title : "-");
    EXPECT_EQ(table_->rectForRow({1, 0}).y(), firstHeader + 3 * 44 + c.height);
  }
}

TEST_F(TableViewTest, PlainHeadersFloatWhileTheirSectionShows) {
  model_->rows = {30, 30};
  model_->headerTitles = {{0, "First"}, {1, "Second"}};
  attach();
  table_->setContentOffset({0, 300});
  table_->layoutIfNeeded();
  View* header = table_->headerViewForSection(0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame().y(), 300);  // pinned to the visible top
  // The second header's own place is 22 + 30 × 44 = 1342, ten points below this offset of 1332.
  // The first header is 22 high and may not overlap it, so it stands at 1320, partly above the
  // visible top.
  table_->setContentOffset({0, 22 + 30 * 44 - 10});
  table_->layoutIfNeeded();
  EXPECT_EQ(table_->headerViewForSection(0)->frame().y(), 22 + 30 * 44 - 22);  // pushed up by the next one
}

TEST_F(TableViewTest, UpdatesKeepUnaffectedCellsAndReloadOnlyVisibleRows) {
  // Kept as a pointer to compare by identity: the same cell object has to turn up at the row's new
  // index after each update.
  TableViewCell* third = table_->cellForRow({0, 3});
  // The model changes before insertRows, which compares 20 + 1 with the new count.
  model_->rows = {21};
  model_->cellRequests = 0;
  table_->insertRows({{0, 1}});
  table_->layoutIfNeeded();
  EXPECT_EQ(table_->cellForRow({0, 4}), third);  // moved down, not rebuilt
  EXPECT_EQ(model_->cellRequests, 1);            // the inserted row only (row 10 left the screen)

  model_->cellRequests = 0;
  table_->reloadRows({{0, 15}});  // off screen: builds nothing
  table_->layoutIfNeeded();
  EXPECT_EQ(model_->cellRequests, 0);
  table_->reloadRows({{0, 2}});
  table_->layoutIfNeeded();
  EXPECT_EQ(model_->cellRequests, 1);

  model_->rows = {18};
  table_->beginUpdates();
  // Indexes in a batch count from before the batch, over both calls. Row 20 is the last of the old
  // 21; once two rows were gone it would be out of range. The kept cell moves from row 4 to row 2.
  table_->deleteRows({{0, 0}, {0, 1}});
  table_->deleteRows({{0, 20}});
  table_->endUpdates();
  EXPECT_EQ(table_->cellForRow({0, 2}), third);
  EXPECT_EQ(table_->numberOfRowsInSection(0), 18u);
}

TEST_F(TableViewTest, UpdatesThatDoNotAddUpAreLoggedAndReloadEverything) {
  std::vector<std::string> lines;
  setDebugLogSink([&](const std::string& l) { lines.push_back(l); });
  model_->rows = {25};  // claims 21 after inserting one
  table_->insertRows({{0, 0}});
  // The sink holds a reference to the local vector, so it must be taken down before the test
  // returns.
  setDebugLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("has 25 rows, expected 21"), std::string::npos) << lines[0];
  // The data source wins: the table takes its 25 rows instead of the 21 it had worked out.
  EXPECT_EQ(table_->numberOfRowsInSection(0), 25u);
  EXPECT_EQ(visible().size(), 10u);
}

// With kept heights an update asks only the rows it inserts or reloads; the
// others keep what they were measured at (here a height the model has since
// changed), until reloadData or a new width asks every row again.
TEST_F(TableViewTest, KeptHeightsAskOnlyTheRowsAnUpdateTouches) {
  std::map<IndexPath, double> heights;  // 30 unless given
  model_->rows = {6, 3};
  // count() is asked first because heights[p] alone would insert a zero for each row not listed.
  model_->height = [&](IndexPath p) { return heights.count(p) ? heights[p] : 30.0; };
  table_->setKeepsRowHeightsOnUpdates(true);
  table_->reloadData();
  auto rowHeight = [&](IndexPath p) { return table_->rectForRow(p).size.height; };
  // Zeroes the counter and runs the update, so the result covers only the questions asked inside
  // that call.
  auto asked = [&](auto&& update) {
    model_->heightRequests = 0;
    update();
    return model_->heightRequests;
  };
  heights[{0, 2}] = 50;  // changed in place, not reloaded
  model_->rows = {7, 3};
  // Index 6 equals the old row count, which makes this an append.
  EXPECT_EQ(asked([&] { table_->insertRows({{0, 6}}); }), 1);
  EXPECT_EQ(rowHeight({0, 2}), 30);
  // Seven and three rows at 30 each; had the changed row been measured again, this would be 320
  // and not 300.
  EXPECT_EQ(table_->contentSize().height, 10 * 30);
  // A reloaded row is measured again, where it now stands after a delete.
  model_->rows = {6, 3};
  heights = {{{0, 1}, 50}};  // the old row 2, now row 1
  EXPECT_EQ(asked([&] {
              table_->beginUpdates();
              table_->deleteRows({{0, 0}});
              // Row 2 is the number before the delete, but the height is asked for at the new
              // index 1. Asking at 2 would give 30, since only {0, 1} is listed with 50.
              table_->reloadRows({{0, 2}});
              table_->endUpdates();
            }),
            1);
  EXPECT_EQ(rowHeight({0, 1}), 50);
  EXPECT_EQ(rowHeight({0, 0}), 30);
  // Inserted and reloaded sections ask all their rows.
  model_->rows = {6, 2, 3};
  // The former section 1 becomes section 2 and keeps its three heights; only the two new rows are
  // asked.
  EXPECT_EQ(asked([&] { table_->insertSections({1}); }), 2);
  EXPECT_EQ(asked([&] { table_->reloadSections({2}); }), 3);
  // A new width, and reloadData, ask every row.
  table_->setFrame(Rect(0, 0, 300, 440));
  model_->rows = {7, 2, 3};
  // The width changed since the last measuring, so this insert cannot use the kept heights and
  // asks all 7 + 2 + 3 rows.
  EXPECT_EQ(asked([&] { table_->insertRows({{0, 0}}); }), 12);
  EXPECT_EQ(asked([&] { table_->reloadData(); }), 12);
  // Off, every update asks every row.
  table_->setKeepsRowHeightsOnUpdates(false);
  model_->rows = {8, 2, 3};
  EXPECT_EQ(asked([&] { table_->insertRows({{0, 0}}); }), 13);
}

// Rows inserted with kept heights, at the end, in the middle, in several
// sections at once, lay out as a table built afresh with the same rows:
// every row, section and header, the content height, and a header title
// that comes with the rows.
TEST_F(TableViewTest, KeptHeightsInsertsLayOutAsAFreshTable) {
  // Uneven heights, so that a row or an offset taken from a neighbour shows up in the comparison.
  // Section 1 starts with no rows.
  std::vector<std::vector<double>> heights = {{21, 22.3, 23.6, 24.9, 26.2}, {}, {27.5, 28.8, 30.1, 31.4}};
  // Both models read this one table by reference, so each insert below is seen by the kept table
  // and the fresh one alike.
  auto heightOf = [&heights](IndexPath p) { return heights[p.section][p.row]; };
  auto insert = [&heights](IndexPath p, double h) {
    heights[p.section].insert(heights[p.section].begin() + static_cast<std::ptrdiff_t>(p.row), h);
  };
  model_->rows = {5, 0, 4};
  model_->headerTitles = {{0, "A"}, {2, "C"}};
  model_->height = heightOf;
  table_->setKeepsRowHeightsOnUpdates(true);
  table_->reloadData();
  table_->layoutIfNeeded();
  auto fresh = std::make_shared<Model>();
  fresh->height = heightOf;
  auto freshTable = std::make_shared<TableView>(Rect(0, 0, 320, 440), TableViewStyle::Plain);
  freshTable->setDataSource(fresh);
  freshTable->setDelegate(fresh);
  // The fresh table copies the model's shape and reloads, which measures every row again.
  // Rectangles are compared with EXPECT_EQ and no tolerance is given.
  auto expectSameAsFresh = [&](const std::string& step) {
    fresh->rows = model_->rows;
    fresh->headerTitles = model_->headerTitles;
    freshTable->reloadData();
    // The loops below index sections and rows, so a wrong section count ends the comparison here.
    ASSERT_EQ(table_->numberOfSections(), freshTable->numberOfSections()) << step;
    for (std::size_t s = 0; s < fresh->rows.size(); ++s) {
      EXPECT_EQ(table_->numberOfRowsInSection(s), fresh->rows[s]) << step << " section " << s;
      EXPECT_EQ(table_->rectForHeaderInSection(s), freshTable->rectForHeaderInSection(s)) << step << " section " << s;
      EXPECT_EQ(table_->rectForSection(s), freshTable->rectForSection(s)) << step << " section " << s;
      for (std::size_t r = 0; r < fresh->rows[s]; ++r)
        EXPECT_EQ(table_->rectForRow({s, r}), freshTable->rectForRow({s, r})) << step << " row " << s << "," << r;
    }
    EXPECT_EQ(table_->contentSize(), freshTable->contentSize()) << step;
  };
  model_->rows = {6, 0, 4};
  insert({0, 5}, 32.7);
  table_->insertRows({{0, 5}});
  expectSameAsFresh("at the end");
  model_->rows = {8, 0, 4};
  // Paths name places after the update, so the vector must be filled in ascending order: index 3
  // is only right once the row at 0 is in.
  insert({0, 0}, 34.1);
  insert({0, 3}, 19.9);
  table_->insertRows({{0, 0}, {0, 3}});
  expectSameAsFresh("at the top and in the middle");
  model_->rows = {9, 2, 5};
  model_->headerTitles[1] = "B";
  insert({0, 8}, 40.3);
  insert({1, 0}, 25.5);
  insert({1, 1}, 26.6);
  insert({2, 4}, 27.7);
  table_->beginUpdates();
  // The paths come out of order and over two calls; the batch must give the same layout as if they
  // were sorted.
  table_->insertRows({{2, 4}, {1, 0}, {1, 1}});
  table_->insertRows({{0, 8}});
  table_->endUpdates();
  expectSameAsFresh("in three sections");
  // Section 0 now takes 22 + 245 points, so the new header stands at 267, inside the visible 440.
  EXPECT_NE(table_->headerViewForSection(1), nullptr);
}

TEST_F(TableViewTest, ScrollToRowClampsToTheContentAndInsets) {
  // The inset moves the top limit of the offset from 0 to −64 and takes 64 points off the area in
  // which a row is centred.
  table_->setContentInset({64, 0, 0, 0});
  struct Case {
    IndexPath row;
    TableViewScrollPosition position;
    double offset;
  } cases[] = {
      {{0, 0}, TableViewScrollPosition::Top, -64},
      {{0, 5}, TableViewScrollPosition::Top, 5 * 44 - 64},
      {{0, 19}, TableViewScrollPosition::Top, 20 * 44 - 440},  // clamped at the end
      {{0, 10}, TableViewScrollPosition::Middle, 10 * 44 + 22 - 64 - (440 - 64) / 2.0},
      {{0, 10}, TableViewScrollPosition::Bottom, 11 * 44 - 440},
      {{0, 1}, TableViewScrollPosition::Bottom, -64},
  };
  // Middle for row 10: its centre is at 462, the free area is 376 high, and 462 − 64 − 188 = 210.
  // Row 19 at the top would need 772 but stops at 880 − 440 = 440; row 1 at the bottom would need
  // −352 and stops at −64.
  for (const Case& c : cases) {
    table_->scrollToRow(c.row, c.position, false);
    EXPECT_DOUBLE_EQ(table_->contentOffset().y, c.offset) << toString(c.row);
  }
  table_->scrollToRow({3, 0}, TableViewScrollPosition::Top, false);  // no such row: nothing moves
  EXPECT_DOUBLE_EQ(table_->contentOffset().y, -64);
}

TEST_F(TableViewTest, TapsSelectRowsButScrollsAndSwipesDoNot) {
  ASSERT_TRUE(driver_.tapText("[0, 2]"));
  EXPECT_EQ(model_->events.back(), "select [0, 2]");
  EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table_->cellForRow({0, 2})->isSelected());
  driver_.wait(1);
  ASSERT_TRUE(driver_.tapText("[0, 4]"));
  // With single selection the old row is deselected before the new one is selected.
  EXPECT_EQ(model_->events[model_->events.size() - 2], "deselect [0, 2]");
  EXPECT_EQ(model_->events.back(), "select [0, 4]");

  model_->events.clear();
  driver_.drag({100, 300}, {100, 200});
  driver_.wait(5);
  // rfind with position 0 tests the beginning only, so a "deselect" would not be taken for a
  // "select".
  for (const auto& e : model_->events) EXPECT_EQ(e.rfind("select", 0), std::string::npos) << e;
  EXPECT_GT(table_->contentOffset().y, 0);

  table_->setAllowsMultipleSelection(true);
  table_->setContentOffset({0, 0});
  driver_.wait(1);
  driver_.tapText("[0, 1]");
  driver_.wait(1);
  driver_.tapText("[0, 1]");  // a second tap on a selected row deselects it
  // Row 4 is still selected from before: neither the scroll nor the change to multiple selection
  // clears it.
  EXPECT_EQ(table_->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 4}}));
}

TEST_F(TableViewTest, ATapRecogniserOnTheTableTakesTheTapUnlessItLeavesTouches) {
  int taps = 0;
  auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
  table_->addGestureRecognizer(tap);
  ASSERT_TRUE(driver_.tapText("[0, 1]"));
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(table_->indexPathForSelectedRow());  // cancelled in the cell, as on the phone

  // With this off, one tap serves both sides: the recogniser fires and the cell still selects.
  tap->setCancelsTouchesInView(false);
  driver_.wait(1);
  ASSERT_TRUE(driver_.tapText("[0, 1]"));
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 1}));
}

TEST_F(TableViewTest, SwipingAnEditableRowRevealsDeleteWhichCommits) {
  TableViewCell* cell = table_->cellForRow({0, 3});
  ASSERT_TRUE(driver_.swipe(*cell, kSwipeLeft));
  EXPECT_FALSE(table_->rowShowingSwipeActions());  // rows are not editable by default

  // No reload follows, so the table has to ask canEditRow at the swipe itself.
  model_->editable = true;
  ASSERT_TRUE(driver_.swipe(*cell, kSwipeLeft));
  ASSERT_EQ(table_->rowShowingSwipeActions(), (IndexPath{0, 3}));
  ASSERT_EQ(cell->swipeActionButtons().size(), 1u);
  EXPECT_EQ(UIDriver::textOf(*cell->swipeActionButtons()[0]), "Delete");
  EXPECT_LT(cell->contentView().frame().x(), 0);  // the content slid left
  // Sets the offset afresh without moving the content, which must not close the open row before
  // its button is tapped.
  table_->setContentOffset({0, 0});
  ASSERT_TRUE(driver_.tap(*cell->swipeActionButtons()[0]));
  EXPECT_EQ(model_->events.back(), "commit [0, 3]");
  // The content slides back after the commit even though the model keeps the row.
  EXPECT_EQ(cell->contentView().frame().x(), 0);
}

TEST_F(TableViewTest, TheSectionIndexJumpsToTheSectionOfTheTitleTapped) {
  model_->rows = {10, 10, 10, 10};
  model_->indexTitles = {"A", "B", "C", "D"};
  attach();
  View* strip = table_->sectionIndexView();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(UIDriver::frameInWindow(*strip), Rect(305, 0, 15, 440));
  // Four 14-point titles centred on the strip: "C" spans 220…234.
  driver_.tapAt({312, 227});
  // Section 2 starts at 20 × 44 = 880, below the largest offset of 1320, so the end of the content
  // does not limit the jump.
  EXPECT_EQ(table_->contentOffset().y, table_->rectForSection(2).y());
  EXPECT_EQ(UIDriver::frameInWindow(*table_->sectionIndexView()).y(), 0);  // the strip stays put
}

TEST_F(TableViewTest, MultiSelectEditingTogglesCheckedRows) {
  table_->setAllowsMultipleSelectionDuringEditing(true);
  table_->setEditing(true, false);
  // The model still answers that its rows are not editable; for checking rows that does not
  // matter.
  EXPECT_TRUE(table_->cellForRow({0, 1})->isEditing());
  ASSERT_TRUE(driver_.tapText("[0, 1]"));
  driver_.wait(1);
  ASSERT_TRUE(driver_.tapText("[0, 3]"));
  EXPECT_EQ(table_->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 1}, {0, 3}}));
  driver_.wait(1);
  ASSERT_TRUE(driver_.tapText("[0, 1]"));
  EXPECT_EQ(table_->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 3}}));
  table_->setEditing(false, false);
  // Leaving editing drops the checked rows along with the editing state.
  EXPECT_TRUE(table_->indexPathsForSelectedRows().empty());
  EXPECT_FALSE(table_->cellForRow({0, 1})->isEditing());
}

TEST_F(TableViewTest, AMissingCellIsLoggedAndShownEmpty) {
  class Broken : public Model {
   public:
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override { return nullptr; }
  };
  auto broken = std::make_shared<Broken>();
  std::vector<std::string> lines;
  setDebugLogSink([&](const std::string& l) { lines.push_back(l); });
  // Only the data source is replaced; heights and display events still go to model_.
  table_->setDataSource(broken);
  table_->reloadData();
  table_->layoutIfNeeded();
  setDebugLogSink(nullptr);
  EXPECT_EQ(table_->visibleCells().size(), 10u);
  // One line for each visible row, with an empty cell in its place.
  EXPECT_EQ(lines.size(), 10u);
}

TEST_F(TableViewTest, CellStylesLayOutTheirLabels) {
  struct Case {
    TableViewCellStyle style;
    bool detailShown;
    bool detailRightAligned;
  } cases[] = {
      {TableViewCellStyle::Default, false, false},
      {TableViewCellStyle::Value1, true, true},
      {TableViewCellStyle::Value2, true, false},
      {TableViewCellStyle::Subtitle, true, false},
  };
  // These cells are laid out alone, without a table, so the frame and the layout pass are up to
  // the test.
  for (const Case& c : cases) {
    auto cell = std::make_shared<TableViewCell>(c.style);
    cell->setFrame(Rect(0, 0, 320, 44));
    cell->textLabel().setText("Name");
    cell->detailTextLabel().setText("Detail");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    // The accessory takes 33 points off the content, leaving 287; a right-aligned detail ends
    // another 15 before that, at 272.
    EXPECT_EQ(cell->contentView().frame().width(), 320 - 33);
    // The detail text is set for every style, so a hidden label comes from the style and not from
    // missing text.
    EXPECT_EQ(!cell->detailTextLabel().isHidden(), c.detailShown);
    if (c.detailRightAligned) {
      EXPECT_EQ(cell->detailTextLabel().frame().maxX(), 320 - 33 - 15);
    }
    if (c.style == TableViewCellStyle::Subtitle) {
      EXPECT_GE(cell->detailTextLabel().frame().y(), cell->textLabel().frame().maxY());
    }
  }
}

}  // namespace
}  // namespace platform::ui
