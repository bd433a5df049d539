// The price-change notices in a window against the peer's store API over
// loopback, on the test clock: 100 a page per tab, a page of a tab left
// behind dropped, and confirming from the detail (accepted: the notice and
// the pop; refused: the server's message on the detail).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "subapps/business/storetasks/manager/price_changes.h"
#include "subapps/business/storetasks/tests/store_screen_test.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

class PriceChangesTest : public testing::StoreScreenTest {
 protected:
  std::shared_ptr<VeskBusiness_PriceChangedViewController> list() {
    auto list = std::make_shared<VeskBusiness_PriceChangedViewController>();
    nav_->pushViewController(list, false);
    driver_.waitForAnimations();
    return list;
  }
};

constexpr char kPage01[] = "priceChangeApp/findPriceChangeByPage01";

TEST_F(PriceChangesTest, PagesOfAHundredAppendFromTheRowsHeld) {
  for (int i = 0; i < 148; ++i) {
    peer_.tasks().newTasks().addPriceChange(Dictionary{{"recordId", Value("X" + std::to_string(i))},
                                                       {"status", Value("0")},
                                                       {"goodsName", Value("商品" + std::to_string(i))}});
  }
  auto l = list();
  ASSERT_TRUE(until([&] { return l->rows("0").size() == 100; }));
  EXPECT_EQ(sent(kPage01)[0].stringForKey("currentItemNo"), "0");
  EXPECT_EQ(sent(kPage01)[0].stringForKey("loadCount"), "100");
  EXPECT_EQ(sent(kPage01)[0].stringForKey("status"), "0");
  l->loadMore();
  ASSERT_TRUE(until([&] { return l->rows("0").size() == 150; }));
  EXPECT_EQ(sent(kPage01)[1].stringForKey("currentItemNo"), "100");
  EXPECT_EQ(sent(kPage01)[1].stringForKey("loadCount"), "100");
  EXPECT_TRUE(peer_.tasks().newTasks().violations().empty());
}

TEST_F(PriceChangesTest, APageForATabLeftBehindIsDropped) {
  auto l = std::make_shared<VeskBusiness_PriceChangedViewController>();
  nav_->pushViewController(l, false);
  // The unconfirmed page is on its way when the confirmed tab is chosen.
  ASSERT_EQ(l->requestArray().size(), 1u);
  l->tabClick(101);
  driver_.waitForAnimations();
  ASSERT_TRUE(until([&] { return l->rows("1").size() == 1 && sent(kPage01).size() == 1; }));
  platform::VirtualTime::runUntil([] { return false; }, 1);
  EXPECT_TRUE(l->rows("0").empty());
  EXPECT_EQ(sent("priceChangeApp/findPriceChangeByPage02")[0].stringForKey("status"), "1");
  EXPECT_TRUE(shows("小天鹅滚筒洗衣机"));
  EXPECT_FALSE(shows("海信55英寸电视"));
  // A confirmed notice has no confirm button.
  l->didSelectRow(*l->tableView(), {0, 0});
  driver_.waitForAnimations();
  auto* detail = dynamic_cast<VeskBusiness_PriceChangedDetialViewController*>(nav_->topViewController());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->confirmButton(), nullptr);
  EXPECT_TRUE(shows("现标牌价:1999.00"));
}

TEST_F(PriceChangesTest, APageStoppedOnLeavingIsForgotten) {
  auto l = std::make_shared<VeskBusiness_PriceChangedViewController>();
  nav_->pushViewController(l, false);
  ASSERT_EQ(l->pendingPages(), 1u);
  // Covered before its first page came: that page is stopped and forgotten.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  driver_.waitForAnimations();
  EXPECT_EQ(l->pendingPages(), 0u);
  nav_->popViewController(false);
  driver_.waitForAnimations();
  ASSERT_TRUE(until([&] { return l->rows("0").size() == 2; }));
  EXPECT_EQ(l->pendingPages(), 0u);
}

TEST_F(PriceChangesTest, AConfirmPopsAndARefusalKeepsTheDetail) {
  auto l = list();
  ASSERT_TRUE(until([&] { return l->rows("0").size() == 2; }));
  l->didSelectRow(*l->tableView(), {0, 0});
  driver_.waitForAnimations();
  auto* detail = dynamic_cast<VeskBusiness_PriceChangedDetialViewController*>(nav_->topViewController());
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail->confirmButton(), nullptr);
  ASSERT_TRUE(driver_.tap(*detail->confirmButton()));
  ASSERT_TRUE(until([&] { return nav_->topViewController() == l.get() && shows(kPriceConfirmed); }));
  EXPECT_EQ(sent("priceChangeApp/verifyPriceChange")[0].stringForKey("recordId"), "P3001");
  // Back on the list, the unconfirmed tab reloads from its first record.
  ASSERT_TRUE(until([&] { return sent(kPage01).size() == 2 && l->rows("0").size() == 1; }));
  EXPECT_EQ(sent(kPage01)[1].stringForKey("currentItemNo"), "0");
  // A notice confirmed meanwhile elsewhere: the server's message, no pop.
  auto again = std::make_shared<VeskBusiness_PriceChangedDetialViewController>();
  again->setDetailDicitonary(Dictionary{{"recordId", Value("P3001")}});
  again->setIsOK("0");
  nav_->pushViewController(again, false);
  driver_.waitForAnimations();
  again->confirm();
  ASSERT_TRUE(until([&] { return shows("该价格变动无需确认"); }));
  EXPECT_EQ(nav_->topViewController(), again.get());
  EXPECT_NE(again->confirmButton(), nullptr);
}

}  // namespace
}  // namespace business
