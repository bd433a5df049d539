/*
 * Checks a collection view's flow layout, the building and reuse of cells, and selection, headers
 * and scrolling. One object serves as data source and delegate: it answers counts and sizes from
 * plain fields, counts the cell requests and records selections. The fixture places a 320 by 480
 * view in a window with 70-point items, 5-point minimum spacings and 10-point insets, and the
 * expected frames follow from those numbers. After changing the counts or sizes, a test calls
 * reloadData() or sets a new layout before it reads results.
 */
#include "platform/ui/collection_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

class Items : public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  // One entry per section, holding its number of items.
  std::vector<std::size_t> counts{7};
  std::vector<Size> sizes;  // per item of section 0, when set
  int requests = 0;
  std::vector<IndexPath> selected;
  bool headers = false;

  std::size_t numberOfSections(CollectionView&) override { return counts.size(); }
  std::size_t numberOfItems(CollectionView&, std::size_t s) override { return counts[s]; }
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& cv, IndexPath p) override {
    // Counts requests for cells whether the cell is new or reused, so tests can tell how many
    // items were asked for.
    ++requests;
    return cv.dequeueReusableCell("cell", p);
  }
  std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& cv, const std::string& kind,
                                                                      IndexPath p) override {
    return cv.dequeueReusableSupplementaryView(kind, "header", p);
  }
  std::optional<Size> sizeForItem(CollectionView&, IndexPath p) override {
    if (p.section == 0 && p.row < sizes.size()) return sizes[p.row];
    // No size of its own means that the item takes the layout's itemSize.
    return std::nullopt;
  }
  void didSelectItem(CollectionView&, IndexPath p) override { selected.push_back(p); }
};

class CollectionViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    CollectionViewFlowLayout layout;
    layout.itemSize = {70, 70};
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 5;
    layout.sectionInset = {10, 10, 10, 10};
    cv_ = std::make_shared<CollectionView>(Rect(0, 0, 320, 480), layout);
    // The identifiers here must match those the data source dequeues with: "cell" for items and
    // "header" for the section header kind.
    cv_->registerClass("cell", [] { return std::make_shared<CollectionViewCell>(); });
    cv_->registerSupplementaryClass(kCollectionElementKindSectionHeader, "header",
                                    [] { return std::make_shared<CollectionReusableView>(); });
    window_->addSubview(cv_);
    cv_->setDataSource(items_);
    cv_->setDelegate(items_);
  }

  ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<CollectionView> cv_;
  std::shared_ptr<Items> items_ = std::make_shared<Items>();
  UIDriver driver_;
};

TEST_F(CollectionViewTest, FullLinesAreJustifiedAndTheRestKeepTheMinimumSpacing) {
  // 300 points between the insets: four 70-point items fit (295 with the
  // spacing), so full lines spread 20 points over three gaps.
  EXPECT_EQ(cv_->frameForItem({0, 0}), Rect(10, 10, 70, 70));
  // The gap is (300 - 4 * 70) / 3 = 6.67 points, so the second item starts at 10 + 70 + 6.67.
  EXPECT_EQ(cv_->frameForItem({0, 1}), Rect(86.666666666666671, 10, 70, 70));
  EXPECT_EQ(cv_->frameForItem({0, 3}).maxX(), 310);
  EXPECT_EQ(cv_->frameForItem({0, 4}), Rect(10, 85, 70, 70));  // the last line: left aligned
  EXPECT_EQ(cv_->frameForItem({0, 5}), Rect(85, 85, 70, 70));
  EXPECT_EQ(cv_->contentSize().height, 10 + 70 + 5 + 70 + 10);

  // A line of one item, full or not, sits at the left inset; smaller items
  // are centred in their line's height.
  items_->sizes = {{200, 40}, {200, 60}, {50, 20}};
  items_->counts = {3};
  cv_->reloadData();
  EXPECT_EQ(cv_->frameForItem({0, 0}), Rect(10, 10, 200, 40));
  EXPECT_EQ(cv_->frameForItem({0, 1}), Rect(10, 55, 200, 60));
  EXPECT_EQ(cv_->frameForItem({0, 2}), Rect(215, 75, 50, 20));
}

TEST_F(CollectionViewTest, OnlyVisibleItemsAreBuiltAndCellsAreReused) {
  items_->counts = {4000};
  cv_->reloadData();
  const std::size_t onScreen = cv_->visibleCells().size();
  // Lines start at 10 + 75 * n: the seventh at 460 is partly in view, the eighth at 535 is not.
  EXPECT_EQ(onScreen, 7u * 4);  // 480 / 75 → seven lines of four
  EXPECT_EQ(items_->requests, 28);
  cv_->setContentOffset({0, 10 + 75 * 500});  // line 500 at the top
  EXPECT_EQ(cv_->indexPathsForVisibleItems().front(), (IndexPath{0, 2000}));
  cv_->reloadItems({{0, 2}, {0, 2001}});  // only the visible one is rebuilt
  // Read after reloadItems() and before the layout pass, because the replacement cell is requested
  // during that pass.
  const int before = items_->requests;
  cv_->layoutIfNeeded();
  EXPECT_EQ(items_->requests, before + 1);
}

TEST_F(CollectionViewTest, TapsSelectItemsAndPinnedHeadersFollowTheTop) {
  items_->counts = {40, 40};
  CollectionViewFlowLayout layout = cv_->layout();
  layout.headerReferenceSize = {0, 30};
  layout.sectionHeadersPinToVisibleBounds = true;
  cv_->setLayout(layout);
  cv_->layoutIfNeeded();
  View* cell = cv_->cellForItem({0, 5});
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(driver_.tap(*cell));
  EXPECT_EQ(items_->selected, (std::vector<IndexPath>{{0, 5}}));
  EXPECT_TRUE(cv_->cellForItem({0, 5})->isSelected());
  // The cell's frame and the point looked up share the content's coordinates, so no conversion is
  // needed.
  EXPECT_EQ(cv_->indexPathForItemAtPoint(cell->frame().center()), (IndexPath{0, 5}));

  cv_->setContentOffset({0, 200});
  cv_->layoutIfNeeded();
  EXPECT_EQ(cv_->frameForHeader(0).y(), 0);
  cv_->scrollToItem({1, 0}, kCollectionScrollTop, false);
  // The offset is the item's own y; the 30-point header height is not taken off.
  EXPECT_EQ(cv_->contentOffset().y, cv_->frameForItem({1, 0}).y());
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

TEST_F(CollectionViewTest, AHorizontalLayoutFillsColumnsAndBuildsOnlyTheColumnsInView) {
  CollectionViewFlowLayout layout = cv_->layout();
  layout.scrollDirection = CollectionScrollDirection::Horizontal;
  cv_->setLayout(layout);
  items_->counts = {40};
  cv_->reloadData();
  cv_->layoutIfNeeded();
  // Six items a column (460 points between the insets); a full column
  // spreads its spare height between them.
  EXPECT_EQ(cv_->frameForItem({0, 0}), Rect(10, 10, 70, 70));
  // Six items take 420 of the 460 points, and the 40 left over five gaps give 8 each: 10 + 70 + 8
  // = 88. A seventh item would need 520 with its spacing.
  EXPECT_EQ(cv_->frameForItem({0, 1}), Rect(10, 88, 70, 70));
  EXPECT_EQ(cv_->frameForItem({0, 6}), Rect(85, 10, 70, 70));
  // 40 items fill six columns and leave four for a seventh; the columns keep the 5-point line
  // spacing between them.
  EXPECT_EQ(cv_->contentSize().width, 10 + 7 * 70 + 6 * 5 + 10);
  EXPECT_EQ(cv_->contentSize().height, 480);
  EXPECT_EQ(cv_->visibleCells().size(), 30u);  // columns at x 10 … 310
  cv_->setContentOffset({300, 0});
  cv_->layoutIfNeeded();
  // The view now shows x 300 to 620. Column 3 ends at 305 and just counts, so three columns of six
  // and the last four items are visible.
  EXPECT_EQ(cv_->visibleCells().size(), 22u);  // columns 3 to 6, the last of four
  // x 345 lies in column 4, which spans 310 to 380, and y 50 in its first row: 4 * 6 + 0 = 24.
  EXPECT_EQ(cv_->indexPathForItemAtPoint({345, 50}), (IndexPath{0, 24}));
}

}  // namespace
}  // namespace platform::ui
