// The shop-manager coupons in a window against the peer's store API over
// loopback, on the test clock: the choice's two lists, 100 a page with a
// load-more appending the rest, the detail's fourteen lines and its buttons
// only while awaiting review, and a decision sent with the uuid.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "subapps/business/storetasks/manager/coupons.h"
#include "subapps/business/storetasks/tests/store_screen_test.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

// Fixture that reaches a coupon list through the choice screen, as a user would. Row 0 leads to a
// request with isChecked "1" and row 1 to one with "0", so a test that needs applications awaiting
// review asks for row 1.
class CouponsTest : public testing::StoreScreenTest {
 protected:
  // The choice, and the list of its row.
  VeskBusiness_ShopManagerTableViewController* list(std::size_t row) {
    auto choice = std::make_shared<VeskBusiness_ShopManagerViewController>();
    nav_->pushViewController(choice, false);
    driver_.waitForAnimations();
    choice->didSelectRow(*choice->tableView(), {0, row});
    return top<VeskBusiness_ShopManagerTableViewController>();
  }
};

constexpr char kList[] = "jlApiApp/listPageApplyInfo";

TEST_F(CouponsTest, TheAwaitingListPagesByAHundredAndAppendsTheRest) {
  // These 148 join the two awaiting coupons the peer already holds, which makes 150: one full page
  // of 100 and a remainder of 50 for the load-more.
  for (int i = 0; i < 148; ++i) {
    peer_.tasks().newTasks().addCoupon(Dictionary{{"yhqsq01", Value("SQ" + std::to_string(i))},
                                                  {"zdmc", Value("店员")},
                                                  {"status", Value("0")},
                                                  {"uuid", Value("X" + std::to_string(i))}});
  }
  auto* l = list(1);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(until([&] { return l->dataArray().size() == 100; }));
  EXPECT_EQ(sent(kList)[0].stringForKey("isChecked"), "0");
  // currentItemNo is an offset in records, not a page number: "0" here, then "100" for the rows
  // already held.
  EXPECT_EQ(sent(kList)[0].stringForKey("currentItemNo"), "0");
  EXPECT_EQ(sent(kList)[0].stringForKey("loadCount"), "100");
  EXPECT_TRUE(shows("未审核"));
  // Not one of SQ0 to SQ147 added above, so this coupon was on the peer beforehand.
  EXPECT_TRUE(shows("SQ20261230001"));
  auto* first = dynamic_cast<VeskBusiness_ShopManagerTableViewCell*>(l->tableView()->cellForRow({0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->number->text(), "1 .");
  l->loadMore();
  ASSERT_TRUE(until([&] { return l->dataArray().size() == 150; }));
  EXPECT_EQ(sent(kList)[1].stringForKey("currentItemNo"), "100");
  // A pull down starts again from the first.
  l->reload();
  // Exactly 100 rows shows that the reload replaced the 150 held; appending would have given 250.
  ASSERT_TRUE(until([&] { return sent(kList).size() == 3 && l->dataArray().size() == 100; }));
  EXPECT_EQ(sent(kList)[2].stringForKey("currentItemNo"), "0");
  EXPECT_TRUE(peer_.tasks().newTasks().violations().empty());
}

TEST_F(CouponsTest, OnlyAnAwaitingApplicationOffersItsButtons) {
  auto* l = list(0);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(until([&] { return l->dataArray().size() == 1; }));
  EXPECT_EQ(sent(kList)[0].stringForKey("isChecked"), "1");
  l->didSelectRow(*l->tableView(), {0, 0});
  auto* detail = top<VeskBusiness_ShopManagerDetailViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(shows("单台限价:1999 元"));
  EXPECT_TRUE(shows("申请人姓名:刘洋"));
  // viewWithTag gives null for a tag no view carries, so the two decision buttons were not added
  // at all, rather than disabled.
  EXPECT_EQ(detail->view()->viewWithTag(1), nullptr);
  EXPECT_EQ(detail->view()->viewWithTag(2), nullptr);
  // A record with a single field still yields all fourteen lines. A missing value leaves its label
  // with nothing after the colon, so the other lines keep their positions.
  const auto lines = couponDetailLines(Dictionary{{"lsxj", Value("3999")}});
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[11], "单台限价:3999 元");
  EXPECT_EQ(lines[0], "申请单号:");
}

TEST_F(CouponsTest, ADecisionGoesWithTheUuidAndTheListComesAgain) {
  // The button's tag equals the status it sends. The expected uuid changes because the first
  // decision takes U-7001 off the list, which makes U-7002 the new row 0.
  const struct {
    int tag;
    const char* status;
    const char* uuid;
  } cases[] = {{1, "1", "U-7001"}, {2, "2", "U-7002"}};
  auto* l = list(1);
  ASSERT_NE(l, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    ASSERT_TRUE(until([&] { return !l->dataArray().empty() && !l->isLoading(); }));
    // Counted before the decision, so that asked + 1 below proves one further list request.
    const std::size_t asked = sent(kList).size();
    l->didSelectRow(*l->tableView(), {0, 0});
    auto* detail = top<VeskBusiness_ShopManagerDetailViewController>();
    ASSERT_NE(detail, nullptr);
    auto* button = dynamic_cast<ui::Button*>(detail->view()->viewWithTag(c.tag));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(driver_.tap(*button));
    ASSERT_TRUE(until([&] { return top<VeskBusiness_ShopManagerTableViewController>() == l; }));
    EXPECT_EQ(sent("jlApiApp/saveApplyInfo").back().stringForKey("status"), c.status);
    EXPECT_EQ(sent("jlApiApp/saveApplyInfo").back().stringForKey("uuid"), c.uuid);
    ASSERT_TRUE(until([&] { return sent(kList).size() == asked + 1; }));
    // The server's "success" shows over the list for a second.
    ASSERT_TRUE(until([&] { return !shows("success"); }));
  }
  // Both awaiting coupons are decided now, so nothing is left to list.
  ASSERT_TRUE(until([&] { return l->dataArray().empty(); }));
}

}  // namespace
}  // namespace business
