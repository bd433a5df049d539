// Rewards and penalties against the peer's staff API in May 2018 on the test
// clock: month headings, values and icons per page, one request per page
// change, results kept per period and page, the no-data view, the filter's
// ranges and checks, and the detail's titles.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/alert.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/pay/income/punishment_screens.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/net/tests/staff_api_peer.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Value;

// The texts a view and its subviews show, in order.
std::string shownText(const ui::View& view) {
  // Depth first, the view's own text before that of its subviews, joined without separators. A
  // header with two labels therefore compares as one run, such as "2018/05已执行".
  std::string text = ui::UIDriver::textOf(view);
  for (const auto& sub : view.subviews()) text += shownText(*sub);
  return text;
}

class PunishmentTest : public ::testing::Test {
 protected:
  // Fixes today at noon on 15 May 2018. "本月", the headings without a year and the filter's ready
  // ranges are all worked out from the current month, so their expected strings hold only for this
  // date.
  void SetUp() override {
    const double noon = *platform::Calendar().dateFromComponents({.year = 2018, .month = 5, .day = 15, .hour = 12});
    clock_.clock().setWallBase(noon - clock_.clock().monotonicNow());
  }
  void TearDown() override {
    window_.reset();
    ui::NavigationBar::setAppearance(nullptr);
  }
  // Keeps the controller in nav_ as well as returning it, so a test can push a further screen
  // later. A second call replaces both the controller and the window.
  std::shared_ptr<ui::NavigationController> show(std::shared_ptr<ui::ViewController> root) {
    nav_ = KTWRootNavigationController::create(std::move(root));
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.waitForAnimations();
    return nav_;
  }
  // Requests per punishtype so far.
  std::map<std::string, int> asked() const {
    // Counts requests since the test began, other paths left out. The map is a fresh copy, so
    // asked()["3"] on a type never sent gives 0 and changes nothing.
    std::map<std::string, int> out;
    for (auto& r : api_.requests()) {
      if (r.path == "/ygzz/rewardPunishAppAction_queryRewardPunish") ++out[r.params.stringForKey("punishtype")];
    }
    return out;
  }
  // The count is the running total for the test, not the number of new requests: after
  // answered(1), the next page needs answered(2). The loop sees only that requests were sent; the
  // settle after it lets the replies reach the screen. More requests than expected also end the
  // wait, so tests check the exact numbers themselves.
  void answered(std::size_t count) {
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] {
          std::size_t n = 0;
          for (auto& [type, c] : asked()) n += static_cast<std::size_t>(c);
          return n >= count;
        },
        60));
    platform::VirtualTime::settle();
    driver_.waitForAnimations();
  }
  static platform::Dictionary period(const char* from, const char* to) {
    return platform::Dictionary{{"startdate", Value(from)}, {"enddate", Value(to)}};
  }

  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  // The peer is declared before api_, which refers into it, and before the window, so the screens
  // are released while the peer still exists.
  testing::StaffApiPeer peer_;
  testpeer::PeerStaffApi& api_ = peer_.api();
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<ui::Window> window_;
  ui::UIDriver driver_;
};

TEST_F(PunishmentTest, MonthHeadingsValuesAndIcons) {
  EXPECT_EQ(getPunishmentMonth("201805"), "本月");
  EXPECT_EQ(getPunishmentMonth("201803"), "03月");
  EXPECT_EQ(getPunishmentMonth("201712"), "2017年12月");
  EXPECT_EQ(punishmentSlashMonth("201805"), "2018/05");
  EXPECT_EQ(punishmentStatus("执行"), "已执行");
  EXPECT_EQ(punishmentStatus("未执行"), "未执行");
  const struct {
    const char* famount;
    const char* fscore;
    int page;
    const char* shown;
    bool reward;
  } cases[] = {{"0", "3", 0, "0.00", false},     {"-50", "0", 4, "-50.00", false}, {"12.5", "0", 3, "12.50", true},
               {"0", "3", 1, "3.00", true},      {"0", "-2", 2, "-2.00", false},   {"300", "0", 0, "300.00", true}};
  for (const auto& c : cases) {
    KTWPunishmentModel m;
    m.famount = c.famount;
    m.fscore = c.fscore;
    EXPECT_EQ(punishmentValue(m, c.page), c.shown) << c.famount << " " << c.page;
    EXPECT_EQ(punishmentIsReward(m, c.page), c.reward) << c.famount << " " << c.page;
  }
}

TEST_F(PunishmentTest, APeriodLoadsTheShownPageAndEachPageOnceAsItComesIntoView) {
  auto screen = std::make_shared<KTWPunishmentMainViewController>();
  show(screen);
  EXPECT_TRUE(asked().empty()) << "nothing before a period";
  screen->setPeriod(period("201712", "201805"));
  answered(1);
  // The page index goes out as punishtype, so the first page asks with "0" and the other four send
  // nothing until they come into view.
  EXPECT_EQ(asked(), (std::map<std::string, int>{{"0", 1}}));
  EXPECT_EQ(screen->months(0), (std::vector<std::string>{"201805", "201803", "201712"}));
  ASSERT_EQ(screen->table(0).numberOfSections(), 3u);
  // Sections run newest first, so the third one is December 2017, the only month of the three
  // whose heading carries its year.
  auto* header = screen->table(0).headerViewForSection(2);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(shownText(*header), "2017年12月");

  // A swipe across every page, in small steps: one request per page.
  const double w = ui::Screen::bounds().width();
  // Ten scroll steps per page, each reaching the scroll callback. Time does not move on between
  // them, so a page is still waiting for its answer while more steps arrive, and it must not ask
  // again.
  for (double x = 0; x <= 4 * w; x += w / 10) screen->pager().setContentOffset({x, 0});
  answered(5);
  EXPECT_EQ(asked(), (std::map<std::string, int>{{"0", 1}, {"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}}));
  EXPECT_EQ(screen->currentPage(), 4);
  EXPECT_TRUE(screen->pageButton(4).isSelected());
  EXPECT_FALSE(screen->pageButton(0).isSelected());
  // Back to a page with entries: from what is kept.
  screen->pager().setContentOffset({3 * w, 0});
  driver_.settle();
  EXPECT_EQ(asked()["3"], 1);

  // "奖 金" pages to its table.
  screen->pager().setContentOffset({0, 0});
  ASSERT_TRUE(driver_.tap(screen->pageButton(3)));
  driver_.waitForAnimations();
  EXPECT_EQ(screen->pager().contentOffset().x, screen->table(3).frame().x());
  // Tables are tagged 10 plus their page, and pageOf subtracts the 10 again to find which page a
  // table callback is for.
  EXPECT_EQ(screen->table(3).tag(), 13);
}

// The running totals are 1 for page 0 and 2 for page 3 in the first period, then 3 for page 0 and
// 4 for page 3 in the second.
TEST_F(PunishmentTest, ANewPeriodNeverShowsAnEarlierPeriodsResults) {
  auto screen = std::make_shared<KTWPunishmentMainViewController>();
  show(screen);
  const double w = ui::Screen::bounds().width();
  screen->setPeriod(period("201712", "201805"));
  answered(1);
  screen->pager().setContentOffset({3 * w, 0});
  answered(2);
  // Back on page 0 before the period changes, because setPeriod loads the page shown. Page 3 is
  // thus left without an answer for the new period.
  screen->pager().setContentOffset({0, 0});
  screen->setPeriod(period("201802", "201805"));
  answered(3);
  // The earlier result of page 3 is kept under its own period's key, so the lookup for the new
  // period finds nothing and the table drops to no sections instead of showing old months.
  EXPECT_EQ(screen->result(3), nullptr) << "page 3 has nothing for the new period yet";
  EXPECT_EQ(screen->table(3).numberOfSections(), 0u);
  screen->pager().setContentOffset({3 * w, 0});
  answered(4);
  EXPECT_EQ(asked()["3"], 2) << "page 3 is asked again for the new period";
  ASSERT_NE(screen->result(3), nullptr);
}

TEST_F(PunishmentTest, AnEmptyResultCoversOnlyItsOwnPage) {
  // Pages 0 and 2 get empty lists while page 3 keeps the peer's normal entries, so the test can
  // step from empty to empty to filled.
  api_.setReply("penalty:Per201?punishtype=0", Value(platform::Array{}));
  api_.setReply("penalty:Per201?punishtype=2", Value(platform::Array{}));
  auto screen = std::make_shared<KTWPunishmentMainViewController>();
  show(screen);
  screen->setPeriod(period("201712", "201805"));
  answered(1);
  // There is one no-data view for all five pages; an empty result moves it into that page's table.
  EXPECT_EQ(screen->noDataView().superview(), &screen->table(0));
  const double w = ui::Screen::bounds().width();
  screen->pager().setContentOffset({2 * w, 0});
  answered(2);
  EXPECT_EQ(screen->noDataView().superview(), &screen->table(2));
  screen->pager().setContentOffset({3 * w, 0});
  answered(3);
  // A page with entries does not take the view over. It stays with table 2, out of sight, and
  // table 3 shows its two months.
  EXPECT_EQ(screen->noDataView().superview(), &screen->table(2));
  EXPECT_EQ(screen->table(3).numberOfSections(), 2u);
}

TEST_F(PunishmentTest, TheFilterHandsBackAFullPeriodOnly) {
  std::vector<platform::Dictionary> handed;
  auto list = std::make_shared<ui::ViewController>();
  auto filter = std::make_shared<KTWPunishmentSelectViewController>();
  filter->PunishSecletBlock = [&](const platform::Dictionary& p) { handed.push_back(p); };
  show(list)->pushViewController(filter, false);
  driver_.waitForAnimations();
  const struct {
    int tag;
    // Counted back from May 2018: the one-month range starts in the current month, the three-month
    // range three months back in February, and the half year six months back in November, across
    // the turn of the year. All of them end in the current month.
    const char* start;
  } ranges[] = {{0, "201805"}, {1, "201802"}, {2, "201711"}};
  for (const auto& r : ranges) {
    ASSERT_TRUE(driver_.tap(filter->rangeButton(r.tag)));
    EXPECT_EQ(filter->startLabel().text(), r.start);
    EXPECT_EQ(filter->endLabel().text(), "201805");
    EXPECT_TRUE(filter->rangeButton(r.tag).isSelected());
  }
  // Range 2 is still selected from the last pass of the loop, so this tap deselects it.
  ASSERT_TRUE(driver_.tap(filter->rangeButton(2)));
  EXPECT_EQ(filter->startLabel().text(), "") << "the selected range tapped again empties the period";

  // The calendars: a start after the end, an end before the start.
  filter->showDatePickerWithButton(1);
  filter->fxDatePickerBtnClick("", "20180501");
  EXPECT_EQ(filter->endLabel().text(), "201805");
  filter->showDatePickerWithButton(0);
  // June 2018 lies after the end month set just before, so the check fails and both labels are
  // emptied, not only the one being set.
  filter->fxDatePickerBtnClick("", "20180601");
  EXPECT_EQ(filter->startLabel().text(), "");
  EXPECT_EQ(filter->endLabel().text(), "");
  ASSERT_NE(driver_.findByText("开始时间大于结束时间"), nullptr);
  driver_.tapText("确定");
  driver_.waitForAnimations();
  // No picker is opened here: the start is still the chosen side, so 201805 goes there. The April
  // end that follows lies before it and sets off the opposite message.
  filter->fxDatePickerBtnClick("", "20180515");
  filter->showDatePickerWithButton(1);
  filter->fxDatePickerBtnClick("", "20180420");
  ASSERT_NE(driver_.findByText("结束时间小于开始时间"), nullptr);
  driver_.tapText("确定");
  driver_.waitForAnimations();
  EXPECT_EQ(filter->startLabel().text(), "");

  // One month alone hands nothing back; both do.
  filter->showDatePickerWithButton(0);
  filter->fxDatePickerBtnClick("", "20180301");
  filter->selectFinish();
  driver_.waitForAnimations();
  EXPECT_TRUE(handed.empty());
  // A fresh filter with the same callback, so anything handed back by either of them lands in the
  // one list.
  auto again = std::make_shared<KTWPunishmentSelectViewController>();
  again->PunishSecletBlock = filter->PunishSecletBlock;
  nav_->pushViewController(again, false);
  driver_.waitForAnimations();
  ASSERT_TRUE(driver_.tap(again->rangeButton(1)));
  again->selectFinish();
  driver_.waitForAnimations();
  // Stops before the element is read if nothing was handed back; a size of 2 would mean that the
  // half-filled filter had reported as well.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], period("201802", "201805"));
  EXPECT_EQ(nav_->topViewController(), list.get());
}

TEST_F(PunishmentTest, TheDetailIsTitledByItsAmount) {
  // Zero is the boundary: only an amount above 0 is titled "奖金", so "0" reads "罚金" just as "-50"
  // does.
  for (const auto& [amount, title] : {std::pair{"0", "罚金"}, std::pair{"300", "奖金"}, std::pair{"-50", "罚金"}}) {
    auto detail = std::make_shared<KTWPunishmentDetailViewController>();
    detail->model.famount = amount;
    detail->model.fmonth = "201805";
    detail->model.status = "执行";
    detail->model.freason = "月度销售冠军，门店销售额超过目标百分之三十，连续三个月保持区域第一名，特此奖励以资鼓励";
    show(detail);
    EXPECT_EQ(ui::UIDriver::textOf(*detail->navigationItem().titleView()), std::string(title) + "详情");
    auto& table = detail->tableView();
    // Row 4 is the reason. Its label carries the same word as the title, so the row and the
    // navigation title have to change together.
    auto* reason = dynamic_cast<KTWPunishmentDetailTableViewCell*>(table.cellForRow({0, 4}));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->punishDetailTitleLabel().text(), std::string(title) + "原因");
    // Row 1 serves as the measure of a one-line row. The comparison needs a reason long enough to
    // wrap, and the text measurer in the fixture to size it.
    EXPECT_GT(table.rectForRow({0, 4}).height(), table.rectForRow({0, 1}).height()) << "a long reason wraps";
    auto* category = dynamic_cast<KTWPunishmentDetailTableViewCell*>(table.cellForRow({0, 5}));
    ASSERT_NE(category, nullptr);
    // The test sets no category on the model, yet the row shows this text.
    EXPECT_EQ(category->punishDetailContentLabel().text(), "绩效奖罚");
    auto* amountRow = dynamic_cast<KTWPunishmentDetailTableViewCell*>(table.cellForRow({0, 0}));
    ASSERT_NE(amountRow, nullptr);
    // Compares through std::string because amount is a plain character pointer here, and ==
    // between two of those would compare addresses, not text.
    EXPECT_EQ(amountRow->punishDetailAmountLabel().text(), Value(amount).doubleValue() == 300 ? "300.00"
                                                                                              : amount == std::string("0")
                                                                                                    ? "0.00"
                                                                                                    : "-50.00");
    // The month with its slash and the status run together: "201805" gives "2018/05", and "执行"
    // gives "已执行".
    EXPECT_EQ(shownText(*table.headerViewForSection(0)), "2018/05已执行");
  }
}

}  // namespace
}  // namespace business
