// The shortage chain's screens in a window against the peer's shortage
// model over loopback, on the test clock: the business menu's rows into the
// categories, the weeks and the approval, the permission code's layouts,
// brands and models with their paging, order and colours, the goods detail
// with its answers and pop-ups, the appeal and its approval, and the
// refresh flag counted at the peer.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/click_hide_views.h"
#include "subapps/business/storetasks/install.h"
#include "subapps/business/storetasks/manager/business_menu.h"
#include "subapps/business/storetasks/manager/shortage_categories.h"
#include "subapps/business/storetasks/manager/shortage_appeal.h"
#include "subapps/business/storetasks/manager/shortage_approval.h"
#include "subapps/business/storetasks/manager/shortage_goods.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/manager/shortage_weeks.h"
#include "subapps/business/storetasks/tests/store_tasks_peer.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Array;
using platform::Value;

// The fixture drives the real screens against a peer whose model keeps its state for the whole
// test. openRow and openGoods walk from the business menu down to the wanted screen, tests call
// the screens' own handlers or tap through the driver, and until runs the test clock until an
// answer has come. What went out is then read back with sentTo and last, and what the peer made of
// it through chain. The refresh flag is one shared instance, so it is zeroed before and after each
// test.
class ShortageChainScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installStoreTasks();
    BusinessPortalDelegate::shareInstance().setRefresh(0);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // The screens go first and pending work settles next, so nothing of this test's screens is
    // left to set the flag once it is back at 0.
    window_->setRootViewController(nullptr);
    driver_.settle();
    BusinessPortalDelegate::shareInstance().setRefresh(0);
  }
  // Gives null when the top screen is of another type, so callers test the result before use. It
  // reads nav_, which is empty until openRow has run.
  template <class Screen>
  std::shared_ptr<Screen> top() {
    auto* screen = dynamic_cast<Screen*>(nav_->topViewController());
    return screen ? screen->template sharedAs<Screen>() : nullptr;
  }

  // The business menu in the window and its row 6 or 8 tapped.
  template <class Screen>
  std::shared_ptr<Screen> openRow(std::size_t row) {
    auto menu = std::make_shared<KTWBusinessMainViewController>();
    nav_ = std::make_shared<ui::NavigationController>(menu);
    window_->setRootViewController(nav_);
    driver_.waitForAnimations();
    menu->didSelectRow(menu->businessMainTableView(), {0, row});
    driver_.waitForAnimations();
    auto screen = top<Screen>();
    EXPECT_TRUE(screen);
    return screen;
  }
  // The wait is up to 30 seconds of the test clock, and the result is false if the condition never
  // held. Tests use it wherever an answer must come back from the peer, because waiting for
  // animations alone does not promise that.
  bool until(const std::function<bool()>& done) { return platform::VirtualTime::runUntil(done, 30); }
  std::size_t sentTo(const std::string& op) const { return peer_.sent(op).size(); }
  testpeer::PeerShortageChain& chain() { return peer_.tasks().shortage(); }

  // Down the chain to 海尔冰箱BCD-216 (C01, 集采, B01): from row 6 in the
  // notice flow, from row 8 (week 3) in the assessment flow.
  std::shared_ptr<VeskBusiness_OutStoreDetailViewController> openGoods(bool assessment) {
    std::shared_ptr<ShortageCategoriesScreen> categories;
    if (assessment) {
      auto weeks = openRow<VeskShortageByWeeklyViewController>(8);
      if (!weeks) return nullptr;
      // Rows count from 0, so row 2 is week 3. The week ends up as the last number of the period
      // code.
      weeks->didSelectRow(weeks->talbeview(), {0, 2});
      driver_.waitForAnimations();
      // Both flows' category screens fit the common base type, so the rest of the walk is the same
      // for both.
      categories = top<VeskShortageNotViewController>();
    } else {
      categories = openRow<VeskBusiness_OutOfStoreViewController>(6);
    }
    if (!categories || !until([&] { return categories->outOfStoreArray().size() == 2; })) return nullptr;
    categories->openBrands(0, "集采");
    driver_.waitForAnimations();
    auto brands = top<VeskBusiness_OutOfStoreBrandViewController>();
    if (!brands || !until([&] { return brands->rows().size() == 2; })) return nullptr;
    brands->didSelectRow(brands->listTableView(), {0, 0});
    driver_.waitForAnimations();
    models_ = top<VeskBusiness_OutOfStoreModelViewController>();
    if (!models_ || !until([&] { return models_->rows().size() == 2; })) return nullptr;
    // The model is found by its code and not by its place, since the list is sorted by state: in
    // the notice flow 100236 comes first and 100235 second.
    for (std::size_t i = 0; i < 2; ++i) {
      if (models_->rows()[i]["goodsCode"] != Value("100235")) continue;
      models_->didSelectRow(models_->listTableView(), {0, i});
      driver_.waitForAnimations();
    }
    auto goods = top<VeskBusiness_OutStoreDetailViewController>();
    if (!goods || !until([&] { return goods->rows().size() == 3; })) return nullptr;
    // The rows can be there while the push is still moving, so the animation is waited out before
    // the caller taps or looks for text.
    driver_.waitForAnimations();
    return goods;
  }
  // Calls the table's selection handler directly. A second call on the same row takes the tick off
  // again.
  void tick(VeskBusiness_OutStoreDetailViewController& goods, std::size_t row) {
    goods.didSelectRow(goods.detailTableView(), {0, row});
  }
  ui::TableViewCell* cellAt(ui::TableView& table, std::size_t row) { return table.cellForRow({0, row}); }
  // The last sent call of the operation.
  platform::Dictionary last(const std::string& op) const {
    auto all = peer_.sent(op);
    return all.empty() ? platform::Dictionary() : all.back();
  }
  // Members are built from here down and destroyed in the opposite order, so the home, clock,
  // device profile and text measurer are in place before the peer and the window and outlive them.
  // Keep new screen members below these.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  testing::StoreTasksPeer peer_;
  ui::UIDriver driver_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::NavigationController> nav_;
  // Filled by openGoods only. It holds the model list under the goods screen, so a test can check
  // its rows, colours and requests after going back.
  std::shared_ptr<VeskBusiness_OutOfStoreModelViewController> models_;
};

// Codes starting with 11 give the national title and both purchase forms; the two starting with
// 10, and 99999999, give the plain title and the local form alone.
TEST_F(ShortageChainScreensTest, TheCodePicksLayoutTitleAndCounts) {
  struct Case {
    const char* auth;
    bool bothForms;
    const char* title;
  };
  for (const Case& c : {Case{"11111100", true, "全国各品类缺断货信息"}, Case{"11001110", true, "全国各品类缺断货信息"},
                        Case{"10110100", false, "各品类缺断货信息"}, Case{"10100001", false, "各品类缺断货信息"},
                        Case{"99999999", false, "各品类缺断货信息"}}) {
    SCOPED_TRACE(c.auth);
    // The rights are set before the screen opens, because the categories' answer carries the code
    // that the screen lays itself out by.
    peer_.tasks().shortage().setAuth(c.auth);
    auto screen = openRow<VeskBusiness_OutOfStoreViewController>(6);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(until([&] { return screen->outOfStoreArray().size() == 2; }));
    driver_.waitForAnimations();
    EXPECT_EQ(screen->auth(), c.auth);
    EXPECT_TRUE(driver_.findByText(c.title));
    EXPECT_TRUE(driver_.findByText(c.bothForms ? "集采" : "地采"));
    // This also proves the absence: with one form, 集采 must not appear anywhere, which the line
    // above would not notice.
    EXPECT_EQ(driver_.findByText("集采") != nullptr, c.bothForms);
    // 冰箱: two central brands, no local one.
    EXPECT_TRUE(driver_.findByText(c.bothForms ? "2个" : "0个"));
  }
}

// Counts requests at the peer to tell a plain way back from one after an answer. The brands are
// asked for at each opening and once more on the way back with the flag at 5, while the first way
// back adds nothing.
TEST_F(ShortageChainScreensTest, TheFlagDecidesWhoReloadsOnTheWayBack) {
  const std::string categories = "sapFeedbackApp/getByEmp";
  const std::string brands = "sapFeedbackApp/getByEmpCategoryBuytype";
  const std::string models = "sapFeedbackApp/getByEmpCategoryBuytypeBrand";
  auto screen = openRow<VeskBusiness_OutOfStoreViewController>(6);
  ASSERT_TRUE(until([&] { return screen->outOfStoreArray().size() == 2; }));
  EXPECT_EQ(sentTo(categories), 1u);
  screen->openBrands(0, "集采");
  driver_.waitForAnimations();
  auto brandList = top<VeskBusiness_OutOfStoreBrandViewController>();
  ASSERT_TRUE(brandList);
  ASSERT_TRUE(until([&] { return brandList->rows().size() == 2; }));
  EXPECT_TRUE(driver_.findByText("冰箱各品牌集采缺断货信息"));
  brandList->didSelectRow(brandList->listTableView(), {0, 0});
  driver_.waitForAnimations();
  auto modelList = top<VeskBusiness_OutOfStoreModelViewController>();
  ASSERT_TRUE(modelList);
  ASSERT_TRUE(until([&] { return modelList->rows().size() == 2; }));
  // States 2 and 1 come sorted 1, 2: red then white in the notice flow.
  EXPECT_EQ(modelList->rows()[0]["goodsCode"], Value("100236"));
  EXPECT_TRUE(driver_.findByText("1.海尔冰箱BCD-470"));
  EXPECT_TRUE(driver_.findByText("海尔各型号集采缺断货信息"));
  // Plain backs: 0, and nothing below reloads.
  modelList->goBack();
  driver_.waitForAnimations();
  EXPECT_EQ(BusinessPortalDelegate::shareInstance().refresh(), 0);
  brandList->goBack();
  driver_.waitForAnimations();
  // Still one request each after both screens were shown again, so coming back into view does not
  // reload by itself.
  EXPECT_EQ(sentTo(brands), 1u);
  EXPECT_EQ(sentTo(categories), 1u);
  // At 5 (an answer went through) every screen on the way back asks once.
  screen->openBrands(0, "集采");
  driver_.waitForAnimations();
  brandList = top<VeskBusiness_OutOfStoreBrandViewController>();
  ASSERT_TRUE(until([&] { return brandList->rows().size() == 2; }));
  brandList->didSelectRow(brandList->listTableView(), {0, 0});
  driver_.waitForAnimations();
  modelList = top<VeskBusiness_OutOfStoreModelViewController>();
  ASSERT_TRUE(until([&] { return modelList->rows().size() == 2; }));
  chainAnswered();
  modelList->goBack();
  driver_.waitForAnimations();
  // Three in all: the first opening, the second opening, and the reload on this way back.
  ASSERT_TRUE(until([&] { return sentTo(brands) == 3; }));
  brandList->goBack();
  driver_.waitForAnimations();
  ASSERT_TRUE(until([&] { return sentTo(categories) == 2; }));
  // One for each of the two openings. The model list itself was left both times, so it had no
  // reason to ask again.
  EXPECT_EQ(sentTo(models), 2u);
}

TEST_F(ShortageChainScreensTest, BrandsPageUntilTheEndAndSayNoMore) {
  auto screen = openRow<VeskBusiness_OutOfStoreViewController>(6);
  ASSERT_TRUE(until([&] { return screen->outOfStoreArray().size() == 2; }));
  screen->openBrands(0, "集采");
  driver_.waitForAnimations();
  auto brandList = top<VeskBusiness_OutOfStoreBrandViewController>();
  ASSERT_TRUE(until([&] { return brandList->rows().size() == 2; }));
  brandList->loadMore();
  ASSERT_TRUE(until([&] { return !brandList->isRefresh(); }));
  // The next page is asked for by the number of rows already held: two rows are loaded, so the
  // request carries 2.
  EXPECT_EQ(peer_.sent("sapFeedbackApp/getByEmpCategoryBuytype").back().stringForKey("currentItemNo"), "2");
  EXPECT_TRUE(driver_.findByText("没有更多数据了"));
  driver_.settle();
  brandList->loadMore();  // past the end: the notice again, no request
  // The count stays at two, the first page and the empty one, because the list remembers that it
  // has reached the end.
  EXPECT_EQ(sentTo("sapFeedbackApp/getByEmpCategoryBuytype"), 2u);
  EXPECT_EQ(brandList->rows().size(), 2u);
}

TEST_F(ShortageChainScreensTest, GoodsShowTheStockStatusAndTickOnlyWaitingRows) {
  auto goods = openGoods(false);
  ASSERT_TRUE(goods);
  EXPECT_TRUE(driver_.findByText("各分部集采缺断货信息"));
  // Stock 0, 1, 3: 断货 red, 断货 orange, 缺货 black.
  struct Case {
    const char* status;
    ui::Color colour;
  };
  // The first two rows share the word 断货 and differ only in colour, so text and colour are both
  // checked.
  const Case cases[] = {{"断货", ui::Color::redColor()}, {"断货", kChainOrange}, {"缺货", ui::Color::blackColor()}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* cell = dynamic_cast<VeskBusiness_OutStoreDetailCell*>(cellAt(goods->detailTableView(), i));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->statusLabel().text(), cases[i].status);
    EXPECT_EQ(cell->statusLabel().textColor(), cases[i].colour);
  }
  ui::Button* yes = goods->answerButton(VeskBusiness_OutStoreDetailViewController::kConfirmTag);
  ASSERT_NE(yes, nullptr);
  // The button follows the selection: disabled while no row is ticked, enabled by the first tick,
  // and disabled again when the last one goes.
  EXPECT_FALSE(yes->isEnabled());
  tick(*goods, 2);  // state 4: not waiting
  EXPECT_TRUE(goods->selection().empty());
  tick(*goods, 1);
  EXPECT_TRUE(yes->isEnabled());
  // The tick survives a redraw of the row.
  goods->detailTableView().reloadData();
  driver_.settle();
  EXPECT_EQ(cellAt(goods->detailTableView(), 1)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
  tick(*goods, 1);
  EXPECT_FALSE(yes->isEnabled());
  EXPECT_EQ(cellAt(goods->detailTableView(), 1)->accessoryType(), ui::TableViewCellAccessoryType::None);
}

TEST_F(ShortageChainScreensTest, NoAnswerButtonsOutsideTheRightsButAlwaysInAssessments) {
  struct Case {
    const char* auth;
    bool assessment;
    bool buttons;
  };
  // The code 11111100 appears twice on purpose: it gets no buttons in the notice flow but does get
  // them in an assessment, so there the code does not decide.
  for (const Case& c : {Case{"11111100", false, false}, Case{"11001110", false, true}, Case{"11111100", true, true}}) {
    SCOPED_TRACE(std::string(c.auth) + (c.assessment ? " assessment" : " notice"));
    chain().setAuth(c.auth);
    auto goods = openGoods(c.assessment);
    ASSERT_TRUE(goods);
    // The button is looked up by its tag, and a null result means that it was not built at all,
    // not merely disabled.
    EXPECT_EQ(goods->answerButton(VeskBusiness_OutStoreDetailViewController::kDeclineTag) != nullptr, c.buttons);
    if (c.assessment) {
      EXPECT_TRUE(driver_.findByText("确认"));
      EXPECT_TRUE(driver_.findByText("申诉"));
    }
  }
}

// Runs one refused and one accepted answer from the same goods screen. The refusal must leave the
// peer's state and the ticks alone, so the second answer can add a row and send both.
TEST_F(ShortageChainScreensTest, NoReplenishmentSendsWhatIsTickedNowAndReloadsTheWayBack) {
  const std::string insert = "sapFeedbackApp/insertResult";
  const std::string reasons = "sapFeedbackApp/getReplenishmentNOReason";
  auto goods = openGoods(false);
  ASSERT_TRUE(goods);
  const auto no = VeskBusiness_OutStoreDetailViewController::kDeclineTag;
  tick(*goods, 1);
  // The peer takes the rights away: the answer is refused with its text.
  chain().setAuth("11111100");
  goods->answerTapped(no);
  goods->answerTapped(no);  // the reasons are on their way: no second chooser
  ASSERT_TRUE(until([&] { return goods->view()->viewWithTag(666) != nullptr; }));
  // This third tap comes while the chooser is already shown. Together with the tap before the
  // reasons arrived, it must not cause a second request.
  goods->answerTapped(no);
  driver_.settle();
  EXPECT_EQ(sentTo(reasons), 1u);
  auto* chooser = dynamic_cast<XDS_View*>(goods->view()->viewWithTag(666));
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->dataArray(), (std::vector<std::string>{"厂家缺货", "型号停产", "调拨在途"}));
  chooser->pick(1);
  driver_.waitForAnimations();
  // Bar button 1 sends and button 0 cancels.
  driver_.tap(chooser->barButton(1));
  ASSERT_TRUE(until([&] { return driver_.findByText("对不起,您没有权限处理提报信息") != nullptr; }));
  // The chooser closes even though the answer was refused, so the next attempt has to open a new
  // one.
  EXPECT_EQ(goods->view()->viewWithTag(666), nullptr);
  EXPECT_EQ(last(insert).stringForKey("resultCode"), "2");
  EXPECT_EQ(chain().state("702", false), 2);
  // A second answer sends the rows ticked now, ascending, and a typed reason.
  chain().setAuth("11001110");
  // Row 1 is still ticked from before the refusal. Row 0 is added after it, yet the ids go out as
  // 701, 702: by order of rows and not of ticking.
  tick(*goods, 0);
  driver_.settle();
  goods->answerTapped(no);
  ASSERT_TRUE(until([&] { return goods->view()->viewWithTag(666) != nullptr; }));
  chooser = dynamic_cast<XDS_View*>(goods->view()->viewWithTag(666));
  chooser->textField().setText("门店自提");
  driver_.tap(chooser->barButton(1));
  // Only accepted answers are counted here, so the refused one left no trace and this is the
  // first.
  ASSERT_TRUE(until([&] { return chain().answers().size() == 1; }));
  const platform::Dictionary sent = last(insert);
  EXPECT_EQ(sent["ids"], (Value(Array{Value("701"), Value("702")})));
  // A typed reason has no entry in the list, so it goes out with code -1 and its own words as the
  // name. The picked second reason above went out with code 2.
  EXPECT_EQ(sent.stringForKey("resultCode"), "-1");
  EXPECT_EQ(sent.stringForKey("resultName"), "门店自提");
  EXPECT_EQ(sent.stringForKey("dataDate"), "2026-12-28");
  // Waits for the cleared selection and for the reloaded rows together, because the new state 3
  // shows only once the goods have been asked for again.
  ASSERT_TRUE(until([&] { return goods->selection().empty() && goods->rows().size() == 3 &&
                                 handlerState(goods->rows()[0]) == 3; }));
  EXPECT_EQ(BusinessPortalDelegate::shareInstance().refresh(), 5);
  // Both divisions answered: the model's state (its lowest) is 3, orange.
  const std::size_t modelsAsked = sentTo("sapFeedbackApp/getByEmpCategoryBuytypeBrand");
  goods->goBack();
  driver_.waitForAnimations();
  ASSERT_TRUE(until([&] { return sentTo("sapFeedbackApp/getByEmpCategoryBuytypeBrand") == modelsAsked + 1 &&
                                 models_->rows().size() == 2; }));
  driver_.settle();
  EXPECT_EQ(models_->rows()[1]["goodsCode"], Value("100235"));
  EXPECT_EQ(cellAt(models_->listTableView(), 1)->backgroundColor(), kChainOrange);
}

TEST_F(ShortageChainScreensTest, ReplenishmentNeedsAnOrderNumberAndOneList) {
  auto goods = openGoods(false);
  ASSERT_TRUE(goods);
  tick(*goods, 0);
  const auto yes = VeskBusiness_OutStoreDetailViewController::kConfirmTag;
  goods->answerTapped(yes);
  goods->answerTapped(yes);
  std::size_t lists = 0;
  // viewWithTag would return a single view even if two were there, so the subviews with the tag
  // are counted one by one.
  for (auto& v : goods->view()->subviews()) lists += v->tag() == 667;
  EXPECT_EQ(lists, 1u);
  auto* orders = dynamic_cast<YDS_View*>(goods->view()->viewWithTag(667));
  ASSERT_NE(orders, nullptr);
  // The one row is still empty, so the send button must neither send an answer nor close the list,
  // which is used again just below.
  driver_.tap(orders->barButton(1));  // no number yet: nothing
  driver_.settle();
  EXPECT_EQ(sentTo("sapFeedbackApp/insertResult"), 0u);
  orders->setEntry(0, "BH001");
  // Adds an empty second row, which is possible only because the first one has just been filled.
  orders->plus(0);
  orders->setEntry(1, "BH002");
  driver_.tap(orders->barButton(1));
  ASSERT_TRUE(until([&] { return chain().answers().size() == 1; }));
  const platform::Dictionary sent = last("sapFeedbackApp/insertResult");
  EXPECT_EQ(sent["orders"], (Value(Array{Value("BH001"), Value("BH002")})));
  EXPECT_EQ(sent.stringForKey("resultFlag"), "1");
  // An answer with order numbers carries neither the row ids nor the date, unlike the answer
  // without replenishment, which sends both.
  EXPECT_FALSE(sent.contains("ids"));
  EXPECT_FALSE(sent.contains("dataDate"));
  EXPECT_EQ(goods->view()->viewWithTag(667), nullptr);
}

// Builds the two pop-ups outside their screens, in a plain holder, so that their heights can be
// checked exactly for list lengths the peer does not serve.
TEST_F(ShortageChainScreensTest, PopupsFollowTheirListsAndHeights) {
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 603));
  window_->addSubview(holder);
  struct Reasons {
    std::size_t n;
    double list;
  };
  // A reason takes 35 and at most five are in view: three give 3 x 35 = 105, and six give 5 x 35 =
  // 175, not 210.
  for (const Reasons& c : {Reasons{0, 0}, Reasons{3, 105}, Reasons{6, 175}}) {
    SCOPED_TRACE(c.n);
    auto reasons = XDS_View::initWithFrame(ui::Rect(20, 121, 335, 80), "不补货原因");
    holder->addSubview(reasons);
    // The height of 80 passed in is not kept: the closed pop-up is 130 high, and an open list adds
    // exactly its own height to that.
    EXPECT_EQ(reasons->frame().height(), 130);
    reasons->setDataArray(std::vector<std::string>(c.n, "原因"));
    reasons->arrowTapped();
    driver_.waitForAnimations();
    ASSERT_NE(reasons->reasonList(), nullptr);
    EXPECT_EQ(reasons->reasonList()->frame().height(), c.list);
    EXPECT_EQ(reasons->frame().height(), 130 + c.list);
    // The bar moves down with the list. With three reasons it starts at 95 + 105 = 200 in a pop-up
    // 235 high, which leaves it the last 35.
    EXPECT_EQ(reasons->buttonBar().frame().y(), 95 + c.list);
    // Typing closes the list again.
    reasons->textFieldDidBeginEditing(reasons->textField());
    driver_.waitForAnimations();
    EXPECT_EQ(reasons->frame().height(), 130);
    driver_.tap(reasons->barButton(0));  // 取消: gone
    EXPECT_EQ(reasons->superview(), nullptr);
  }
  // The number list: plus and minus, five rows at most in view.
  auto orders = YDS_View::initWithFrame(ui::Rect(20, 121, 335, 80), "补货单号");
  holder->addSubview(orders);
  orders->plus(0);  // an empty row: nothing
  EXPECT_EQ(orders->tableArray().size(), 1u);
  // A row's field writes its entry at each edit.
  driver_.settle();
  auto* first = dynamic_cast<YDS_ViewCell*>(orders->table().cellForRow({0, 0}));
  ASSERT_NE(first, nullptr);
  first->textField().setText("BH9");
  // The entry is written when the field reports an edit, so the test sends that event itself after
  // setting the text.
  first->textField().sendActionsForControlEvents(ui::kControlEventEditingChanged);
  EXPECT_EQ(orders->tableArray(), (std::vector<std::string>{"BH9"}));
  orders->minus(0);  // the last row stays
  EXPECT_EQ(orders->tableArray().size(), 1u);
  // Entry 0 overwrites BH9, and each plus makes the empty row that the next turn fills. The last
  // turn adds none, which leaves exactly seven filled rows, N0 to N6.
  for (std::size_t i = 0; i < 7; ++i) {
    orders->setEntry(i, "N" + std::to_string(i));
    if (i < 6) orders->plus(i);
  }
  orders->plus(0);  // seven filled rows: an empty eighth joins
  EXPECT_EQ(orders->tableArray().size(), 8u);
  orders->plus(3);  // an empty row already waits
  EXPECT_EQ(orders->tableArray().size(), 8u);
  // A row is 30 high and five are in view at most, so eight rows get 150 instead of 240 and the
  // table has to scroll.
  EXPECT_EQ(orders->table().frame().height(), 150);
  EXPECT_TRUE(orders->table().isScrollEnabled());
  // Each removal shifts the later rows up, so removing row 2 four times takes out N2, N3, N4 and
  // N5 in turn.
  for (int i = 0; i < 4; ++i) orders->minus(2);
  EXPECT_EQ(orders->tableArray(), (std::vector<std::string>{"N0", "N1", "N6", ""}));
  EXPECT_EQ(orders->table().frame().height(), 120);
  EXPECT_FALSE(orders->table().isScrollEnabled());
  // With four rows the table is 4 x 30 = 120 high, so the bar starts at 185 and the pop-up ends 35
  // below that, at 220.
  EXPECT_EQ(orders->buttonBar().frame().y(), 50 + 120 + 15);
  EXPECT_EQ(orders->frame().height(), 220);
  holder->removeFromSuperview();
}

// The period code is the picked year and month followed by the week, which is the row plus one.
// The month keeps its leading zero and the week has none, so row 4 in March 2019 gives 2019-03-5.
TEST_F(ShortageChainScreensTest, WeeksMakeThePeriodCodeFromTheMonthPicked) {
  auto weeks = openRow<VeskShortageByWeeklyViewController>(8);
  ASSERT_TRUE(weeks);
  EXPECT_EQ(BusinessPortalDelegate::shareInstance().refresh(), 1);
  EXPECT_EQ(weeks->numberOfRows(weeks->talbeview(), 0), 6u);
  weeks->chooseMonth();
  // The second call must find the picker already open, so only one may be counted below.
  weeks->chooseMonth();
  std::size_t pickers = 0;
  for (auto& v : weeks->view()->subviews()) pickers += v->tag() == VeskShortageByWeeklyViewController::kPickerTag;
  EXPECT_EQ(pickers, 1u);
  const std::string shown = weeks->titleLabel().text();
  auto* picker = weeks->view()->viewWithTag(VeskShortageByWeeklyViewController::kPickerTag);
  driver_.tap(*picker->viewWithTag(XDS_DatePickerView::kCancelTag));  // cancel keeps the month
  EXPECT_EQ(weeks->titleLabel().text(), shown);
  // The picker reports milliseconds since 1970 as text. This value is noon UTC in the middle of
  // the month, so the time zone cannot move it into another month.
  weeks->monthPicked("1552651200000");  // 2019-03-15
  EXPECT_EQ(weeks->titleLabel().text(), "2019年03月");
  weeks->didSelectRow(weeks->talbeview(), {0, 4});
  driver_.waitForAnimations();
  auto categories = top<VeskShortageNotViewController>();
  ASSERT_TRUE(categories);
  EXPECT_EQ(categories->dateFlag(), "2019-03-5");
  ASSERT_TRUE(until([&] { return sentTo("checkSapFeedbackApp/getByEmp") == 1; }));
  EXPECT_EQ(last("checkSapFeedbackApp/getByEmp").stringForKey("dateFlag"), "2019-03-5");
}

// Each screen must let go of a request once it has reported, whether it brought rows, an empty
// page or an answer. The count is checked after each kind, and after three lookups in a row, since
// one left over each time would add up.
TEST_F(ShortageChainScreensTest, ScreensKeepOnlyTheRequestsThatMayStillReport) {
  auto goods = openGoods(true);
  ASSERT_TRUE(goods);
  EXPECT_EQ(models_->runningRequests(), 0u);
  EXPECT_EQ(goods->runningRequests(), 0u);
  // A page past the end, an answer and the goods' reload after it, lookups.
  models_->loadMore();
  ASSERT_TRUE(until([&] { return !models_->isRefresh(); }));
  EXPECT_EQ(models_->runningRequests(), 0u);
  tick(*goods, 0);
  goods->answerTapped(VeskBusiness_OutStoreDetailViewController::kConfirmTag);
  ASSERT_TRUE(until([&] { return goods->selection().empty() && goods->runningRequests() == 0; }));
  tick(*goods, 1);
  goods->answerTapped(VeskBusiness_OutStoreDetailViewController::kDeclineTag);
  driver_.waitForAnimations();
  auto appeal = top<AppealApplyforViewController>();
  ASSERT_TRUE(appeal);
  appeal->personView().textField()->setText("wangfa");
  for (int i = 0; i < 3; ++i) {
    const std::size_t sent = sentTo("checkSapFeedbackApp/getEmpByAcccount");
    appeal->buttonTapped(AppealApplyforViewController::kAppellantLookupTag);
    ASSERT_TRUE(until([&] { return sentTo("checkSapFeedbackApp/getEmpByAcccount") == sent + 1; }));
    ASSERT_TRUE(until([&] { return appeal->runningRequests() == 0; }));
  }
  // Releasing the finished lookups must not lose what they brought: the person found is still
  // there.
  EXPECT_FALSE(appeal->mutableDic().entries().empty());
}

TEST_F(ShortageChainScreensTest, AnAppealNamesBothPeopleAndReachesTheApprover) {
  auto goods = openGoods(true);
  ASSERT_TRUE(goods);
  const std::string dateFlag = last("checkSapFeedbackApp/getByEmpCategoryBuytypeBrandGoods").stringForKey("dateFlag");
  // Only the length is compared, because the month and the week follow the clock. It matches a
  // four-digit year, a two-digit month and a one-digit week.
  EXPECT_EQ(dateFlag.size(), std::string("2026-12-3").size());
  // 确认 for the first division.
  tick(*goods, 0);
  goods->answerTapped(VeskBusiness_OutStoreDetailViewController::kConfirmTag);
  // The cleared selection is waited for as well, so that the next tick belongs to the appeal alone
  // and 701 does not go out with it.
  ASSERT_TRUE(until([&] { return chain().state("701", true) == 4 && goods->selection().empty(); }));
  EXPECT_EQ(last("checkSapFeedbackApp/confirmResult")["ids"], (Value(Array{Value("701")})));
  // 申诉 for the second.
  tick(*goods, 1);
  goods->answerTapped(VeskBusiness_OutStoreDetailViewController::kDeclineTag);
  driver_.waitForAnimations();
  auto appeal = top<AppealApplyforViewController>();
  ASSERT_TRUE(appeal);
  // The flag is 1 while the appeal is open, so the 5 checked at the end has to come from the
  // submitted appeal.
  EXPECT_EQ(BusinessPortalDelegate::shareInstance().refresh(), 1);
  appeal->personView().textField()->setText("wangfa");
  appeal->reasonView().textView()->setText("到货延迟");
  appeal->approvalView().textField()->setText("demo");
  appeal->buttonTapped(AppealApplyforViewController::kAppellantLookupTag);
  // One person fills three entries: name, number and account. The approver's three are still
  // missing, so the submit below is stopped with a message.
  ASSERT_TRUE(until([&] { return appeal->mutableDic().entries().size() == 3; }));
  // Only one person known: the submit stops there.
  appeal->buttonTapped(AppealApplyforViewController::kSubmitTag);
  driver_.settle();
  EXPECT_TRUE(driver_.findByText("申诉人或申批人不正确"));
  // Editing the row drops its person; two lookups then answer in reverse
  // order (the appellant's held until the approver's has come).
  appeal->personView().textField()->setText("wangfa");
  appeal->personView().textField()->sendActionsForControlEvents(ui::kControlEventEditingChanged);
  EXPECT_TRUE(appeal->mutableDic().entries().empty());
  // Shared between the test and the peer's handler. The flag is read and written only under the
  // mutex, and the handler holds its own shared pointer, so the gate lives as long as the handler
  // does.
  struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    bool approverAnswered = false;
  };
  auto gate = std::make_shared<Gate>();
  auto person = [](const char* name, const char* num, const char* account) {
    return Value(platform::Dictionary{{"result", Value(platform::Dictionary{{"empName", Value(name)},
                                                                           {"empNum", Value(num)},
                                                                           {"empAcccount", Value(account)}})}});
  };
  peer_.api().setHandler("checkSapFeedbackApp/getEmpByAcccount", [gate, person](const testpeer::PeerStoreApi::Request& req) {
    std::unique_lock<std::mutex> lock(gate->mu);
    if (req.params["empAcccount"].stringValue() == "wangfa") {
      // The condition is tested before waiting, so it does not matter which request arrives first.
      // The limit of ten seconds keeps a lookup that never comes from hanging the test.
      gate->cv.wait_for(lock, std::chrono::seconds(10), [&] { return gate->approverAnswered; });
      return person("王芳", "E2002", "wangfa");
    }
    gate->approverAnswered = true;
    gate->cv.notify_all();
    return person("李明", "E2001", "demo");
  });
  // The appellant is asked for first but answered last. The names must still land in their own
  // fields, so an answer has to be matched to its lookup and not to the order of arrival.
  appeal->buttonTapped(AppealApplyforViewController::kAppellantLookupTag);
  appeal->buttonTapped(AppealApplyforViewController::kApproverLookupTag);
  ASSERT_TRUE(until([&] { return appeal->mutableDic().complete(); }));
  const platform::Dictionary& people = appeal->mutableDic().entries();
  EXPECT_EQ(people.stringForKey("appealAcccount"), "wangfa");
  EXPECT_EQ(people.stringForKey("examineAcccount"), "demo");
  EXPECT_EQ(appeal->personView().text(), "王芳");
  EXPECT_EQ(appeal->approvalView().text(), "李明");
  const std::size_t goodsAsked = sentTo("checkSapFeedbackApp/getByEmpCategoryBuytypeBrandGoods");
  appeal->buttonTapped(AppealApplyforViewController::kSubmitTag);
  // The peer starts with two appeals, the ones the approval screen lists, so the new one makes
  // three.
  ASSERT_TRUE(until([&] { return chain().appeals().size() == 3; }));
  const platform::Dictionary sent = last("checkSapFeedbackApp/confirmResult");
  EXPECT_EQ(sent.stringForKey("resultFlag"), "0");
  EXPECT_EQ(sent["ids"], (Value(Array{Value("702")})));
  EXPECT_EQ(sent.stringForKey("appealModel"), "海尔冰箱BCD-216");
  EXPECT_EQ(sent.stringForKey("dateFlag"), dateFlag);
  EXPECT_EQ(sent.stringForKey("examineName"), "李明");
  // The appeal closes by itself and the same goods object is on top again, not a new screen. It
  // then asks for its rows once more, as the flag is at 5.
  ASSERT_TRUE(until([&] { return top<VeskBusiness_OutStoreDetailViewController>() == goods; }));
  EXPECT_EQ(BusinessPortalDelegate::shareInstance().refresh(), 5);
  ASSERT_TRUE(until([&] { return sentTo("checkSapFeedbackApp/getByEmpCategoryBuytypeBrandGoods") == goodsAsked + 1; }));
  EXPECT_EQ(chain().state("702", true), 3);
}

TEST_F(ShortageChainScreensTest, ApprovalTicksByIdAndAnswersTogether) {
  const std::string answer = "checkSapFeedbackApp/examineResult";
  auto approval = openRow<VeskAgreeRefuseViewController>(9);
  ASSERT_TRUE(approval);
  ASSERT_TRUE(until([&] { return approval->outOfStoreArray().size() == 2; }));
  driver_.waitForAnimations();
  EXPECT_TRUE(driver_.findByText("到货延迟"));
  // With no row ticked the tap only shows the notice, and the count below proves that nothing was
  // sent.
  approval->answerTapped(VeskAgreeRefuseViewController::kApproveTag);
  driver_.settle();
  EXPECT_TRUE(driver_.findByText("请选择数据"));
  EXPECT_EQ(sentTo(answer), 0u);
  ui::TableView& table = approval->talbeview();
  approval->didSelectRow(table, {0, 1});
  approval->didSelectRow(table, {0, 1});  // twice: unticked
  EXPECT_FALSE(approval->answerButton(VeskAgreeRefuseViewController::kRefuseTag).isEnabled());
  approval->didSelectRow(table, {0, 0});
  approval->didSelectRow(table, {0, 1});
  table.reloadData();
  driver_.settle();
  EXPECT_EQ(cellAt(table, 1)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
  approval->answerTapped(VeskAgreeRefuseViewController::kRefuseTag);
  // Both appeals were answered together, so the list is asked for a second time and comes back
  // empty.
  ASSERT_TRUE(until([&] { return sentTo("checkSapFeedbackApp/getRppealList") == 2 && approval->outOfStoreArray().empty(); }));
  EXPECT_EQ(last(answer).stringForKey("resultFlag"), "0");
  // The rows ticked were 0 and 1, but the appeals' own ids 7 and 9 are sent, in one request.
  EXPECT_EQ(last(answer)["ids"], (Value(Array{Value("7"), Value("9")})));
  EXPECT_TRUE(approval->ids().empty());
}

// Compares a text dump of each view tree with a stored file, so any change of frame, text or order
// that the dump shows makes the test fail. The animations are waited out first, since a dump taken
// halfway would differ.
TEST_F(ShortageChainScreensTest, TheGoodsChooserAndApprovalKeepTheirLook) {
  const std::string folder = "subapps/business/storetasks/tests/goldens/";
  auto goods = openGoods(false);
  ASSERT_TRUE(goods);
  tick(*goods, 0);
  goods->answerTapped(VeskBusiness_OutStoreDetailViewController::kDeclineTag);
  ASSERT_TRUE(until([&] { return goods->view()->viewWithTag(666) != nullptr; }));
  dynamic_cast<XDS_View&>(*goods->view()->viewWithTag(666)).arrowTapped();
  driver_.waitForAnimations();
  auto golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*goods->view()), folder + "shortage-goods-chooser.txt");
  EXPECT_TRUE(golden.passed) << golden.message;
  // This replaces the whole stack, so the open chooser and the goods screen do not appear in the
  // second dump.
  auto approval = openRow<VeskAgreeRefuseViewController>(9);
  ASSERT_TRUE(approval);
  ASSERT_TRUE(until([&] { return approval->outOfStoreArray().size() == 2; }));
  approval->didSelectRow(approval->talbeview(), {0, 1});
  driver_.waitForAnimations();
  golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*approval->view()), folder + "appeal-approval.txt");
  EXPECT_TRUE(golden.passed) << golden.message;
}

TEST_F(ShortageChainScreensTest, AssessmentCategoriesSayWhenEmptyAndCloseOnlyOnAnExpiredLogin) {
  // The peer's answer is swapped in the middle of the test. The handler returns whatever this
  // holds at the time, and the mutex guards it because the peer may read it from another thread.
  platform::Value reply(platform::Dictionary{
      {"result", Value(platform::Dictionary{{"auth", Value("11001110")}, {"data", Value(Array{})}})}});
  std::mutex mu;
  peer_.api().setHandler("checkSapFeedbackApp/getByEmp", [&](const testpeer::PeerStoreApi::Request&) {
    std::lock_guard<std::mutex> lock(mu);
    return reply;
  });
  auto weeks = openRow<VeskShortageByWeeklyViewController>(8);
  ASSERT_TRUE(weeks);
  // Opens the first week again each time, so a new categories screen sends a new request and gets
  // the answer then in force.
  auto week = [&] {
    weeks->didSelectRow(weeks->talbeview(), {0, 0});
    driver_.waitForAnimations();
    return top<VeskShortageNotViewController>();
  };
  auto categories = week();
  ASSERT_TRUE(categories);
  EXPECT_TRUE(until([&] { return driver_.findByText("没有更多数据了") != nullptr; }));
  // Another code shows its text and leaves the screen where it is.
  nav_->popToViewController(weeks.get(), false);
  driver_.settle();
  {
    std::lock_guard<std::mutex> lock(mu);
    // An answer with an error code and no result: the screen has to show the text for the code
    // instead of the notice for an empty list.
    reply = Value(platform::Dictionary{{"error_code", Value(11044)}});
  }
  categories = week();
  ASSERT_TRUE(categories);
  EXPECT_TRUE(until([&] { return driver_.findByText("对不起,您没有权限处理提报信息") != nullptr; }));
  // The condition is never true, so this runs the full 30 seconds of the test clock, and the same
  // screen must still be on top afterwards.
  until([] { return false; });  // well past the second a dismissal would wait
  EXPECT_EQ(top<VeskShortageNotViewController>(), categories);
}

}  // namespace
}  // namespace business
