#include "platform/ui/load_more_footer.h"

#include <gtest/gtest.h>

#include "platform/test_clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  std::size_t count = 10;
  std::size_t numberOfRows(TableView&, std::size_t) override { return count; }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override {
    return std::make_shared<TableViewCell>();
  }
  double heightForRow(TableView&, IndexPath) override { return 74; }
};

class LoadMoreFooterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    table_->setDataSource(rows_);
    table_->setDelegate(rows_);
    table_->setTableFooterView(footer_);
    window_->addSubview(table_);
    table_->reloadData();
    table_->layoutIfNeeded();
  }
  // Scrolls so the content's end is `pull` points above the visible bottom.
  void pullTo(double pull) {
    const double end = table_->contentSize().height;
    table_->setContentOffset({0, end + pull - table_->bounds().size.height + table_->contentInset().bottom});
  }
  bool report(bool hasMore = true) {
    return footer_->scrollViewDidScroll(*table_, hasMore, [this] { ++loads_; });
  }

  ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TableView> table_ = std::make_shared<TableView>(Rect(0, 0, 320, 480), TableViewStyle::Plain);
  std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
  std::shared_ptr<LoadMoreFooter> footer_ = std::make_shared<LoadMoreFooter>(320);
  int loads_ = 0;
};

TEST_F(LoadMoreFooterTest, SitsUnderTheRowsWithItsTitleCentred) {
  footer_->setTitle("more");
  table_->layoutIfNeeded();
  footer_->layoutIfNeeded();
  EXPECT_EQ(table_->contentSize().height, 10 * 74 + LoadMoreFooter::kHeight);
  EXPECT_EQ(footer_->frame().origin.y, 740);
  EXPECT_EQ(footer_->titleLabel().frame(), Rect(60, 0, 200, 40));
  EXPECT_EQ(footer_->titleLabel().text(), "more");
  EXPECT_TRUE(footer_->spinner().isHidden());
}

TEST_F(LoadMoreFooterTest, ASelfStartingFooterLoadsOnceItsTopShows) {
  footer_->setTriggerDistance(-LoadMoreFooter::kHeight);
  pullTo(-LoadMoreFooter::kHeight);  // the footer just below the visible bottom
  EXPECT_FALSE(report());
  pullTo(-LoadMoreFooter::kHeight + 1);
  EXPECT_TRUE(report());
  VirtualTime::advance(LoadMoreFooter::kLoadDelay);
  EXPECT_EQ(loads_, 1);
}

TEST_F(LoadMoreFooterTest, APullPastFortyPointsLoadsOnceHalfASecondLater) {
  pullTo(40);  // exactly 40 is not past it
  EXPECT_FALSE(report());
  pullTo(41);
  EXPECT_FALSE(report(/*hasMore=*/false));
  EXPECT_TRUE(report());
  EXPECT_TRUE(footer_->isLoading());
  EXPECT_FALSE(footer_->spinner().isHidden());
  EXPECT_TRUE(footer_->spinner().isAnimating());
  pullTo(80);
  EXPECT_FALSE(report());  // one load at a time
  VirtualTime::advance(0.49);
  EXPECT_EQ(loads_, 0);
  VirtualTime::advance(0.01);
  EXPECT_EQ(loads_, 1);

  footer_->endLoading();
  EXPECT_TRUE(footer_->spinner().isHidden());
  EXPECT_FALSE(footer_->spinner().isAnimating());
  EXPECT_TRUE(report());
  VirtualTime::advance(LoadMoreFooter::kLoadDelay);
  EXPECT_EQ(loads_, 2);
}

TEST_F(LoadMoreFooterTest, TheBottomInsetIsNotVisibleArea) {
  table_->setContentInset(EdgeInsets{0, 0, 44, 0});
  pullTo(41);
  EXPECT_DOUBLE_EQ(LoadMoreFooter::pullDistance(*table_), 41);
  table_->setContentOffset({0, table_->contentOffset().y - 2});
  EXPECT_FALSE(report());
}

TEST_F(LoadMoreFooterTest, AReleasedFooterDropsItsPendingLoad) {
  pullTo(100);
  EXPECT_TRUE(report());
  table_->setTableFooterView(nullptr);
  footer_.reset();
  VirtualTime::advance(1);
  EXPECT_EQ(loads_, 0);
}

}  // namespace
}  // namespace platform::ui
