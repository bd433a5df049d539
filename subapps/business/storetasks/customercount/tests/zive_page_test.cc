// The customer-count page in a window against the peer's store API over
// loopback, on the test clock: the hint over an empty list, the day's
// total, a code read through the scanner counting in the current hour, and
// an upload marking only the row it was sent for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/ui/scanner_view_controller.h"
#include "subapps/business/storetasks/customercount/zive_page.h"
#include "subapps/business/storetasks/customercount/zive_store.h"
#include "subapps/business/storetasks/tests/store_screen_test.h"

namespace business {
namespace {

namespace ui = platform::ui;

// Opens the page on the test's navigation stack and reads its cells directly. Stored rows are put
// in through seed(), which the tests call before page() so that the page finds them when it loads.
class ZivePageTest : public testing::StoreScreenTest {
 protected:
  std::shared_ptr<ZiveMainViewController> page() {
    auto page = std::make_shared<ZiveMainViewController>();
    nav_->pushViewController(page, false);
    driver_.waitForAnimations();
    return page;
  }
  static void seed(const std::string& date, const std::string& time, const std::string& count) {
    // Created here because no page has been opened yet when a test seeds its rows.
    Zive_SQLite::shareInstance().createScanTable(kZiveTable);
    Zive_SQLite::shareInstance().insertScanIntoTable(kZiveTable, date, time, count, count, "0");
  }
  ZiveTableViewCell* row(ZiveMainViewController& page, std::size_t section, std::size_t r) {
    // Null when the table has no such cell to give, so tests assert on it before reading labels.
    // Sections are days, rows the hours within one.
    return dynamic_cast<ZiveTableViewCell*>(page.ziveTableView()->cellForRow({section, r}));
  }
};

TEST_F(ZivePageTest, AnEmptyStoreShowsTheHintOverAnEmptyList) {
  auto p = page();
  EXPECT_TRUE(shows(kZiveHint));
  EXPECT_TRUE(shows("集客"));
  EXPECT_TRUE(p->sectionArray().empty());
  EXPECT_EQ(p->ziveTableView()->numberOfSections(), 0u);
}

TEST_F(ZivePageTest, TheHeaderShowsTheDaysLargestCount) {
  // The largest count stands in the middle, so neither the first (3), the last (5) nor the sum
  // (16) could pass for the expected 8.
  seed("2018-07-01", "09:00", "3");
  seed("2018-07-01", "10:00", "8");
  seed("2018-07-01", "11:00", "5");
  auto p = page();
  EXPECT_TRUE(shows("2018-07-01"));
  EXPECT_TRUE(shows("当日总数:8"));
  ASSERT_NE(row(*p, 0, 1), nullptr);
  EXPECT_EQ(row(*p, 0, 1)->countLabel->text(), "8");
  EXPECT_EQ(row(*p, 0, 1)->loadButton->currentTitle(), kZiveUpload);
}

TEST_F(ZivePageTest, ACodeReadCountsInTheCurrentHour) {
  auto p = page();
  p->scan();
  driver_.waitForAnimations();
  auto* scanner = dynamic_cast<apps::ScannerViewController*>(nav_->topViewController());
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(scanner->processType, 1);
  // Both codes are handed to the page while the scanner is still on top, as its callback would do.
  // They differ, and the two readings end up in one row with the count 2.
  p->barcodeFound(*scanner, "C-1001");
  p->barcodeFound(*scanner, "C-1002");
  nav_->popViewController(false);
  driver_.waitForAnimations();
  ASSERT_EQ(p->sectionArray(), std::vector<std::string>{ZiveMainViewController::currentDay()});
  ASSERT_NE(row(*p, 0, 0), nullptr);
  EXPECT_EQ(row(*p, 0, 0)->timeLabel->text(), ZiveMainViewController::currentSlot());
  EXPECT_EQ(row(*p, 0, 0)->countLabel->text(), "2");
  EXPECT_TRUE(shows("当日总数:2"));
}

TEST_F(ZivePageTest, AnUploadSendsZeroAndMarksOnlyItsRow) {
  // Two days with the same hour: marking by time alone would also change the second day's row.
  seed("2018-07-01", "09:00", "4");
  seed("2018-07-02", "09:00", "6");
  auto p = page();
  ASSERT_NE(row(*p, 0, 0), nullptr);
  ASSERT_TRUE(driver_.tap(*row(*p, 0, 0)->loadButton));
  // Waits in two steps, first for the upload to reach the peer, then for the answer to change the
  // button.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return peer_.tasks().newTasks().uploads().size() == 1; }, 10));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return row(*p, 0, 0) && row(*p, 0, 0)->loadButton->currentTitle() == kZiveUploaded; }, 10));
  // The amount sent is "0" even though this row's count is 4.
  EXPECT_EQ(peer_.tasks().newTasks().uploads()[0].stringForKey("amount"), "0");
  EXPECT_TRUE(peer_.tasks().newTasks().violations().empty());
  EXPECT_EQ(row(*p, 1, 0)->loadButton->currentTitle(), kZiveUpload);
  // "已上传" sends nothing.
  driver_.tap(*row(*p, 0, 0)->loadButton);
  // Runs the full span, so a second upload would have time to arrive before the count is read.
  platform::VirtualTime::runUntil([] { return false; }, 1);
  EXPECT_EQ(peer_.tasks().newTasks().uploads().size(), 1u);
}

TEST_F(ZivePageTest, AnUploadTimingOutSaysSoAndLeavesTheRowToSend) {
  seed("2018-07-01", "09:00", "4");
  auto p = page();
  peer_.api().setMode(testpeer::PeerStoreApi::Mode::Stall);
  ASSERT_TRUE(driver_.tap(*row(*p, 0, 0)->loadButton));
  // Allows 30 on the test clock, since the notice comes only once the request's own time-out has
  // passed.
  ASSERT_TRUE(until([&] { return shows(kTimedOut); }, 30));
  EXPECT_EQ(row(*p, 0, 0)->loadButton->currentTitle(), kZiveUpload);
  // The stored mark is checked as well as the button, since the store is what a newly opened page
  // reads.
  EXPECT_FALSE(Zive_SQLite::shareInstance().selectisPushFromTable(kZiveTable, "2018-07-01", "09:00"));
  // The notice gone, the same row sends again.
  peer_.api().setMode(testpeer::PeerStoreApi::Mode::Normal);
  platform::VirtualTime::advance(2);
  ASSERT_TRUE(driver_.tap(*row(*p, 0, 0)->loadButton));
  ASSERT_TRUE(until([&] { return row(*p, 0, 0)->loadButton->currentTitle() == kZiveUploaded; }));
}

}  // namespace
}  // namespace business
