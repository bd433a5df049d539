// The slip screen against the peer: the months from today, one fetch per
// settled swipe, cards recycled without foreign amounts, failed and empty
// months, the overlay holding the cards, the hidden bar view and 返回.
#include "subapps/business/pay/salary/salary_slip.h"

#include "subapps/business/pay/salary/tests/salary_test_support.h"

namespace business::testing {
namespace {

class SalarySlipTest : public SalaryTest {
 protected:
  void SetUp() override {
    SalaryTest::SetUp();
    salary_.setPassword("demo", "135790");
    // The slips answer only a token that passed the check.
    bool passed = false;
    KTWNetManager::shareManager().request_Emolument_SecretRightByPassword(
        "135790", [&](auto, auto error) { passed = !error; });
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return passed; }, 10));
    api_.clearRequests();
  }
  std::shared_ptr<KTWEmolumentDetailViewController> open() {
    auto slip = std::make_shared<KTWEmolumentDetailViewController>();
    show(slip);
    return slip;
  }
  KTWEmolumentScollItemView& centre(KTWEmolumentDetailViewController& slip) {
    auto* card = dynamic_cast<KTWEmolumentScollItemView*>(
        slip.scrollw()->pageForIndex(slip.scrollw()->currentPage()));
    EXPECT_NE(card, nullptr);
    return *card;
  }
  // A flick across the cards' middle (not from the screen's edge, where
  // it would pop the screen).
  void flick(KTWEmolumentDetailViewController& slip, unsigned direction) {
    const ui::Rect frame = slip.scrollw()->convertRectToView(slip.scrollw()->bounds(), nullptr);
    const ui::Point middle{frame.midX(), frame.midY()};
    const double dx = direction == ui::kSwipeLeft ? -150 : 150;
    driver_.drag(middle, ui::Point{middle.x + dx, middle.y}, 0.15, 6);
  }
  void swipe(KTWEmolumentDetailViewController& slip, unsigned direction) {
    flick(slip, direction);
    settle();
  }
  std::vector<std::string> monthsAsked() const {
    std::vector<std::string> months;
    for (const auto& r : api_.requests()) months.push_back(r.params.stringForKey("yearMonth"));
    return months;
  }
  // Every alive card shows its own month's amounts, or none.
  void expectCardsShowTheirOwnMonths(KTWEmolumentDetailViewController& slip,
                                     const std::map<std::string, std::string>& totals) {
    for (ui::View* page : slip.scrollw()->visiblePages()) {
      auto* card = dynamic_cast<KTWEmolumentScollItemView*>(page);
      ASSERT_NE(card, nullptr);
      const auto total = totals.find(card->month());
      EXPECT_EQ(card->totalTitleLabel().text(), total == totals.end() ? "" : total->second) << card->month();
    }
  }
};

TEST_F(SalarySlipTest, TheFirstCardIsTheNewestMonthThatCanHaveASlip) {
  const struct {
    int y, m, d;
    const char* heading;
  } cases[] = {{2018, 5, 17, "2018年03月工资单"}, {2018, 5, 18, "2018年04月工资单"}, {2018, 1, 10, "2017年11月工资单"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    today(c.y, c.m, c.d);
    auto slip = open();
    EXPECT_EQ(centre(*slip).titleLabel().text(), c.heading);
    EXPECT_EQ(slip->ktwEmloumentDetailMonthArray()[1], "201001");
    // The list stays the screen's even when the day changes.
    today(c.y, c.m, 28);
    EXPECT_EQ(slip->ktwEmloumentDetailMonthArray().front().substr(4), std::string(c.heading).substr(7, 2));
    nav_->back();
    settle();
  }
}

TEST_F(SalarySlipTest, EachSettledSwipeFetchesItsMonthAndTheCardsShowOnlyTheirOwnAmounts) {
  auto slip = open();  // 20 May 2018: 201804 first
  EXPECT_EQ(monthsAsked(), std::vector<std::string>{"201804"});
  EXPECT_EQ(centre(*slip).totalTitleLabel().text(), "¥ 8000元");
  EXPECT_EQ(centre(*slip).actualAmountTitleLabel().text(), "¥ 6500元");
  EXPECT_EQ(slip->ktwEmloumentDetailTabelView()->numberOfRowsInSection(0), 4u);

  // The earlier side: the month before the newest.
  swipe(*slip, ui::kSwipeRight);
  EXPECT_EQ(centre(*slip).titleLabel().text(), "2018年03月工资单");
  EXPECT_EQ(centre(*slip).totalTitleLabel().text(), "¥ 7800.00元");
  // No slip for 201802: no rows, no amounts under its card.
  swipe(*slip, ui::kSwipeRight);
  EXPECT_EQ(centre(*slip).titleLabel().text(), "2018年02月工资单");
  EXPECT_EQ(centre(*slip).totalTitleLabel().text(), "");
  EXPECT_EQ(slip->ktwEmloumentDetailTabelView()->numberOfRowsInSection(0), 0u);
  // Back round to the newest and on to January 2010.
  for (int i = 0; i < 3; ++i) swipe(*slip, ui::kSwipeLeft);
  EXPECT_EQ(centre(*slip).titleLabel().text(), "2010年01月工资单");
  EXPECT_EQ(centre(*slip).totalTitleLabel().text(), "¥ 3000元");
  // Months with no slip beyond: recycled cards carry nothing of another month.
  for (int i = 0; i < 4; ++i) swipe(*slip, ui::kSwipeLeft);
  EXPECT_EQ(centre(*slip).titleLabel().text(), "2010年05月工资单");
  EXPECT_EQ(monthsAsked(), (std::vector<std::string>{"201804", "201803", "201802", "201803", "201804", "201001",
                                                     "201002", "201003", "201004", "201005"}));
  expectCardsShowTheirOwnMonths(*slip, {{"201804", "¥ 8000元"}, {"201803", "¥ 7800.00元"}, {"201001", "¥ 3000元"}});
  EXPECT_LE(slip->scrollw()->visiblePages().size(), 5u) << "only the cards in sight exist";
}

TEST_F(SalarySlipTest, ASwipeEndingOnTheSameCardAsksTheSameMonthAgain) {
  auto slip = open();
  const ui::Rect frame = slip->scrollw()->convertRectToView(slip->scrollw()->bounds(), nullptr);
  const ui::Point middle{frame.midX(), frame.midY()};
  driver_.drag(middle, ui::Point{middle.x - 20, middle.y}, 1.0);
  settle();
  EXPECT_EQ(monthsAsked(), (std::vector<std::string>{"201804", "201804"}));
}

TEST_F(SalarySlipTest, AFailedMonthShowsNoRowsAndNoAmountsAndTheOverlayHoldsTheCards) {
  auto slip = open();
  api_.setMode(testpeer::PeerStaffApi::Mode::Stall);
  swipe(*slip, ui::kSwipeRight);
  const std::size_t shown = slip->scrollw()->currentPage();
  // While the fetch runs the overlay takes the swipe.
  flick(*slip, ui::kSwipeRight);
  platform::VirtualTime::advance(1);
  EXPECT_EQ(slip->scrollw()->currentPage(), shown);
  EXPECT_EQ(monthsAsked().size(), 2u);
  platform::VirtualTime::advance(kStaffApiTimeoutSeconds);
  settle();
  EXPECT_EQ(slip->ktwEmloumentDetailTabelView()->numberOfRowsInSection(0), 0u);
  EXPECT_EQ(centre(*slip).totalTitleLabel().text(), "");
  EXPECT_EQ(centre(*slip).actualAmountTitleLabel().text(), "");
  // An error-code reply: the same, with the tables' text shown.
  api_.setMode(testpeer::PeerStaffApi::Mode::ErrorCode);
  api_.setErrorCode("10004");
  EXPECT_EQ(driver_.findByClass("MBProgressHUD"), nullptr);
  flick(*slip, ui::kSwipeLeft);
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return driver_.findByText("查询多月工资信息失败"); }, 10));
  settle();
  EXPECT_EQ(slip->ktwEmloumentDetailTabelView()->numberOfRowsInSection(0), 0u);
  EXPECT_EQ(centre(*slip).totalTitleLabel().text(), "");
}

TEST_F(SalarySlipTest, TheBarViewHidesWhileTheSlipShowsAndBackGoesToTheRoot) {
  nav_ = nullptr;
  auto slip = std::make_shared<KTWEmolumentDetailViewController>();
  show(std::make_shared<KTWRootViewController>());
  nav_->pushViewController(std::make_shared<KTWRootViewController>(), false);
  nav_->pushViewController(slip, false);
  settle();
  EXPECT_TRUE(nav_->navigationBar().isHidden());
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  ASSERT_TRUE(driver_.tap(*slip->backButton()));
  settle();
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  EXPECT_FALSE(nav_->navigationBar().isHidden());
}

}  // namespace
}  // namespace business::testing
