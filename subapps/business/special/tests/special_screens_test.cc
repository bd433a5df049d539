// The special-task screens against the peer's staff API (the demo
// fixture's tasks, or a test's own replies) in the sub-app's container on
// the test clock: the home's counts, the state lists, the tabbed lists with
// their search, the rows' variants and heights, the detail and its panel,
// and the goldens.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/device_profile.h"
#include "platform/json.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/tests/staff_api_peer.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/special/special_screens.h"
#include "subapps/business/special/special_status.h"
#include "testpeer/peer_special.h"

namespace business::testing {
namespace {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr char kGoldens[] = "subapps/business/special/tests/goldens/";

// Builds a record the way the API sends it, with each value as text. sDate is the server's day
// that an unfinished task's due date is held against. An empty report leaves the key out
// altogether instead of storing an empty text.
Dictionary row(const std::string& name, const std::string& status, const std::string& end, const std::string& sDate,
               const std::string& report = "") {
  Dictionary d{{"taskname", Value(name)},
               {"status", Value(status)},
               {"startdate", Value("Mar 1, 2018 09:00:00 AM")},
               {"enddate", Value(end)},
               {"sDate", Value(sDate)},
               {"completeprogress", Value("60")},
               {"firstreportscore", Value("90")},
               {"taskdesc", Value("按标准检查门店")}};
  if (!report.empty()) d.set("rightReportTime", Value(report));
  return d;
}

KTWSpecialModel model(const Dictionary& d) { return KTWSpecialModel::fromJson(d); }

// Carries an evening hour on purpose of the day rule: sDate "2018/03/20" is still on time and
// "2018/03/21" is one day late, whatever the hour.
constexpr char kDue[] = "Mar 20, 2018 06:00:00 PM";

// Each test gets its own peer, clock and window, so replies and recorded requests do not carry
// over from one test to the next.
class SpecialScreensTest : public ::testing::Test {
 protected:
  SpecialScreensTest() {
    EXPECT_TRUE(testpeer::loadSpecialFixture(sourceRoot() + "/testpeer/fixtures/demo.json", special_).isOk());
    // The fixture's tasks answer by default; a test that calls reply() replaces them for that one
    // code.
    special_.install(peer_.api());
  }
  // Runs before the members are destroyed, so pending callbacks finish while the peer, the clock
  // and the text measurer still exist.
  ~SpecialScreensTest() override { close(); }

  void close() {
    // The window goes first because it holds the navigation controller as its root.
    window_.reset();
    nav_.reset();
    // The appearance is set on the class and not on one bar, so it would outlast this controller
    // and colour the next one.
    ui::NavigationBar::setAppearance(nullptr);
    platform::VirtualTime::settle();
  }
  template <class T>
  std::shared_ptr<T> open(std::shared_ptr<T> root) {
    // Lets one test open several screens in turn, as the case loops do, without two windows being
    // alive together.
    close();
    nav_ = KTWRootNavigationController::create(root);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    idle();
    return root;
  }
  ui::ViewController* top() const { return nav_ ? nav_->topViewController() : nullptr; }
  template <class T>
  T* topAs() const {
    // Null both when nothing is open and when the top screen has another type, so a null check on
    // the result tests which screen was reached.
    return dynamic_cast<T*>(top());
  }
  // Until no loading indicator covers the top screen, then the animations.
  void idle() {
    // A screen without an indicator counts as idle at once. The limit of 60 turns an indicator
    // that keeps loading into a failed expectation.
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] {
          // Looks up the top screen on every pass, since a push or pop may change it during the
          // wait.
          auto indicator = top() ? loadingView(*top()->view()) : nullptr;
          return !indicator || !indicator->isLoading();
        },
        60));
    driver_.waitForAnimations(10);
    driver_.settle();
  }
  // Call this before open(), since the screens send their request while loading. The value is
  // captured by copy, so repeated requests with this code get the same answer.
  void reply(const std::string& code, Value value) {
    peer_.api().setHandler(code, [value](const testpeer::PeerStaffApi::Request&) {
      return std::optional<testpeer::PeerStaffApi::Answer>(testpeer::PeerStaffApi::Answer{value, std::nullopt});
    });
  }
  // Returns copies in the order received, so a result taken earlier can be compared with a later
  // one.
  std::vector<testpeer::PeerStaffApi::Request> sent(const std::string& code) {
    std::vector<testpeer::PeerStaffApi::Request> out;
    for (auto& r : peer_.api().requests()) {
      if (r.jkid == code) out.push_back(r);
    }
    return out;
  }
  bool shows(const std::string& text) const { return driver_.findByText(text) != nullptr; }
  void tapRow(ui::TableView& table, std::size_t r) {
    // Cells come with layout; without it cellForRow may have nothing to return yet.
    table.layoutIfNeeded();
    ui::TableViewCell* cell = table.cellForRow(ui::IndexPath::forRow(r, 0));
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(driver_.tap(*cell));
    idle();
  }
  void golden(const std::string& name) {
    // Waits first so that no push or scroll animation is caught halfway in the picture.
    idle();
    const auto result = ui::checkGolden(ui::Window::renderScreen(), std::string(kGoldens) + name + ".png");
    EXPECT_TRUE(result.passed) << result.message;
  }
  std::vector<std::string> taskNames(ui::TableView& table) {
    std::vector<std::string> out;
    table.layoutIfNeeded();
    for (std::size_t r = 0; r < table.numberOfRowsInSection(0); ++r) {
      auto* cell = dynamic_cast<KTWSpecialTaskTableViewCell*>(table.cellForRow(ui::IndexPath::forRow(r, 0)));
      // A missing cell or one of another type gives "?", which keeps the result as long as the
      // table and shows the position in the failure message.
      out.push_back(cell ? cell->taskTitleLabel().text() : "?");
    }
    return out;
  }
  std::shared_ptr<KTWSpecialSelectViewController> openLists(Array rows) {
    // Wraps the records under "rows", the shape in which task001 delivers a list.
    reply("task001", Value(Dictionary{{"rows", Value(std::move(rows))}}));
    return open(std::make_shared<KTWSpecialSelectViewController>());
  }
  // Calls the delegate directly, without focus or keyboard;
  // PagerKeepsItsPageThroughSearchAndDetail takes the route through taps and typing.
  void search(KTWSpecialSelectViewController& lists, const std::string& text) {
    lists.searchBar().setText(text);
    lists.searchButtonClicked(lists.searchBar());
    idle();
  }

  // Declaration order matters from here on: home, clock, profile and measurer are set up before
  // the peer and the views, and destroyed after them.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  // Optional so that a test can end this profile and put another in its place.
  std::optional<platform::ScopedDeviceProfile> profile_{std::in_place, platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  StaffApiPeer peer_;
  testpeer::PeerSpecial special_;
  std::shared_ptr<KTWRootNavigationController> nav_;
  std::shared_ptr<ui::Window> window_;
  ui::UIDriver driver_;
};

// ---- Home ----

TEST_F(SpecialScreensTest, HomeShowsTheCountsItIsGiven) {
  // The band reads total, finished, unfinished. In the first case the states add up to 2 + 1 + 0 +
  // 4 + 3 = 10 unfinished, "ywc" adds 5, and the total is 15. In the last case "x" adds nothing,
  // the number 2 and the text "1" both count, and the total is 3.
  const struct {
    const char* json;
    std::array<const char*, 3> band;
    std::array<const char*, 5> rows;
  } cases[] = {
      {R"({"ydqwtb": "2", "jrdqwtb": "1", "jjdqwtb": "0", "qtjxz": "4", "ytbspz": "3", "ywc": "5"})",
       {"15", "5", "10"},
       {"2", "1", "0", "4", "3"}},
      {R"({"ywc": "7"})", {"7", "7", "0"}, {"0", "0", "0", "0", "0"}},
      {R"({"ydqwtb": "x", "jrdqwtb": 2, "ywc": "1"})", {"3", "1", "2"}, {"x", "2", "0", "0", "0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    reply("task010", *platform::parseJson(c.json));
    auto home = open(std::make_shared<KTWSpecialMainViewController>());
    // Must stop the test here: the labels and the table used below are dereferenced without a
    // check.
    ASSERT_NE(home->middleView(), nullptr);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(home->numberLabels()[i]->text(), c.band[i]);
    ui::TableView& table = home->ktwSpecialMainTableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 5u);
    table.layoutIfNeeded();
    for (std::size_t r = 0; r < 5; ++r) {
      auto* cell = dynamic_cast<KTWSpecialMainTableViewCell*>(table.cellForRow(ui::IndexPath::forRow(r, 0)));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->specialNameLabel().text(), KTWSpecialMainViewController::kStates[r].second);
      EXPECT_EQ(cell->specialNumLabel().text(), c.rows[r]);
    }
    // The list starts under the band.
    EXPECT_DOUBLE_EQ(table.frame().minY(), home->middleView()->frame().maxY());
  }
}

// The reply holds no counts, so the band is absent, but the way to the lists must not depend on
// it. The single task010 request shows that opening the lists does not make the home ask again.
TEST_F(SpecialScreensTest, EmptyHomeStillOpensTheLists) {
  reply("task010", Value(Dictionary{}));
  auto home = open(std::make_shared<KTWSpecialMainViewController>());
  EXPECT_EQ(home->middleView(), nullptr);
  EXPECT_FALSE(shows("未完成专项"));
  ASSERT_TRUE(driver_.tap(home->topView()));
  idle();
  EXPECT_NE(topAs<KTWSpecialSelectViewController>(), nullptr);
  EXPECT_EQ(sent("task010").size(), 1u);
}

// Runs on the fixture's tasks. Index 2 is the third entry of kStates, whose key must arrive as the
// request's type and whose text becomes the title.
TEST_F(SpecialScreensTest, StateRowOpensItsTasksAndTheirDetail) {
  auto home = open(std::make_shared<KTWSpecialMainViewController>());
  tapRow(home->ktwSpecialMainTableView(), 2);
  auto* list = topAs<KTWSpecialTaskViewController>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->navi(), "即将到期未提报");
  EXPECT_TRUE(shows("即将到期未提报"));
  const auto asked = sent("task001");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].params.stringForKey("type"), "jjdqwtb");
  EXPECT_EQ(taskNames(list->ktwSpecialTaskTableView()), std::vector<std::string>{"新品上市培训"});
  tapRow(list->ktwSpecialTaskTableView(), 0);
  auto* detail = topAs<KTWSpecialDetailViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->model().taskname, "新品上市培训");
}

TEST_F(SpecialScreensTest, EmptyStateListTipsNoData) {
  reply("task001", Value(Dictionary{}));
  // Title and type are set before open(), because loading the view sends the request.
  auto list = std::make_shared<KTWSpecialTaskViewController>();
  list->setNavi("今日到期未提报");
  list->setSpecialType("jrdqwtb");
  open(list);
  EXPECT_TRUE(shows("暂无数据"));
  EXPECT_EQ(list->ktwSpecialTaskTableView().numberOfRowsInSection(0), 0u);
}

// ---- Tabbed lists ----

TEST_F(SpecialScreensTest, ListsSplitFinishedAndUnfinished) {
  // Status "10" stands beside "3" to show that the unfinished page takes whatever is not "4" here,
  // not just tasks being executed.
  auto lists = openLists(Array{Value(row("甲", "4", kDue, "2018/03/22", "2018/03/20")),
                               Value(row("乙", "3", kDue, "2018/03/22")), Value(row("丙", "10", kDue, "2018/03/22"))});
  EXPECT_EQ(taskNames(lists->table(0)), (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_EQ(taskNames(lists->table(1)), (std::vector<std::string>{"甲"}));
  EXPECT_EQ(taskNames(lists->table(2)), (std::vector<std::string>{"乙", "丙"}));
  // The tabbed screen asks for no particular state, whereas a state list names its own.
  EXPECT_EQ(sent("task001").at(0).params.stringForKey("type"), "");
}

TEST_F(SpecialScreensTest, TabsFollowTheSwipesNotTheListScrolls) {
  auto lists = openLists(Array{Value(row("甲", "3", kDue, "2018/03/22"))});
  // The tabs start 126 apart.
  const double lefts[] = {25, 151, 277};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(lists->tabButton(i).frame().minX(), lefts[i]);
  EXPECT_TRUE(lists->tabButton(0).isSelected());
  ui::ScrollView& pager = lists->ktwSpecialSelectVCScrollView();
  const double w = pager.bounds().width();
  // One swipe turns one page, so two of them reach the third page at an offset of 2 × w.
  EXPECT_TRUE(driver_.swipe(pager, ui::kSwipeLeft));
  EXPECT_TRUE(driver_.swipe(pager, ui::kSwipeLeft));
  idle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 2 * w);
  EXPECT_TRUE(lists->tabButton(2).isSelected());
  EXPECT_FALSE(lists->tabButton(0).isSelected());
  // First tag 10 plus page index 2.
  EXPECT_EQ(lists->tableViewTag(), 12);
  // The marker is still sliding when the page has settled; the extra 0.05 s puts the check past
  // the end of that slide.
  platform::VirtualTime::advance(KTWSpecialSelectViewController::kIndicatorSeconds + 0.05);
  EXPECT_DOUBLE_EQ(lists->ktwSpecialVCDirectionView().center().x, lists->tabButton(2).center().x);
  // A list's vertical scroll leaves the tab.
  ui::TableView& table = lists->table(2);
  // The offset has x = 0, which would select the first tab if this scroll were taken for the
  // pager's.
  table.setContentOffset(ui::Point(0, 30));
  lists->scrollViewDidScroll(table);
  EXPECT_TRUE(lists->tabButton(2).isSelected());
  // A tap on a tab scrolls there and the tab follows.
  ASSERT_TRUE(driver_.tap(lists->tabButton(1)));
  idle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, w);
  EXPECT_TRUE(lists->tabButton(1).isSelected());
  EXPECT_FALSE(lists->tabButton(2).isSelected());
}

TEST_F(SpecialScreensTest, SearchShowsItsHitsOnEveryPageUntilCancel) {
  auto lists = open(std::make_shared<KTWSpecialSelectViewController>());
  // Loading the screen has already sent a task001 request, so the searches are counted from here.
  const std::size_t before = sent("task001").size();
  search(*lists, "");
  EXPECT_EQ(sent("task001").size(), before);  // an empty search sends nothing
  lists->searchBarTextDidBeginEditing(lists->searchBar());
  ASSERT_NE(lists->searchBar().cancelButton(), nullptr);
  EXPECT_EQ(lists->searchBar().cancelButton()->titleForState(ui::kControlStateNormal).value_or(""), "取消");
  search(*lists, "门店");
  const auto asked = sent("task001");
  ASSERT_EQ(asked.size(), before + 1);
  // The UTF-8 bytes of the text, percent-encoded: 门 is E9 97 A8 and 店 is E5 BA 97.
  EXPECT_EQ(asked.back().params.stringForKey("conditions"), "%E9%97%A8%E5%BA%97");
  ASSERT_TRUE(lists->isSearch());
  const std::vector<std::string> hits{"春季门店陈列检查", "门店消防安全自查", "二月门店销售总结", "年货节门店布置"};
  // The hits mix finished and unfinished tasks, and the finished page shows all four of them
  // instead of its own two.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(taskNames(lists->table(i)), hits) << i;
  // A searched row opens the searched task whatever the page.
  lists->didSelectRow(lists->table(1), ui::IndexPath::forRow(1, 0));
  idle();
  ASSERT_NE(topAs<KTWSpecialDetailViewController>(), nullptr);
  // Index 1 of the hits. On the finished list the same index is 年货节门店布置, so reading the wrong
  // array would open another task.
  EXPECT_EQ(topAs<KTWSpecialDetailViewController>()->model().taskname, "门店消防安全自查");
  // The search is still on after the return; the cancel below is what ends it.
  nav_->popViewController(false);
  idle();
  lists->cancelButtonClicked(lists->searchBar());
  EXPECT_FALSE(lists->isSearch());
  EXPECT_EQ(lists->searchBar().text(), "");
  EXPECT_EQ(lists->searchBar().cancelButton(), nullptr);
  EXPECT_EQ(taskNames(lists->table(1)), (std::vector<std::string>{"二月门店销售总结", "年货节门店布置"}));
  // All seven loaded tasks are back: two finished and five unfinished.
  EXPECT_EQ(lists->table(0).numberOfRowsInSection(0), 7u);
}

TEST_F(SpecialScreensTest, EmptySearchResultEndsTheSearch) {
  auto lists = open(std::make_shared<KTWSpecialSelectViewController>());
  search(*lists, "盘点");
  // Shows that search mode was really entered, so the later check for false means it ended and not
  // that it never began.
  ASSERT_TRUE(lists->isSearch());
  EXPECT_EQ(taskNames(lists->table(2)), std::vector<std::string>{"季度库存盘点"});
  search(*lists, "没有这个");
  EXPECT_TRUE(shows("暂无数据"));
  EXPECT_FALSE(lists->isSearch());
  EXPECT_EQ(lists->searchBar().text(), "");
  // The unfinished page has its own five tasks again; the hit of the first search must not linger.
  EXPECT_EQ(lists->table(2).numberOfRowsInSection(0), 5u);
}

// ---- Rows ----

TEST_F(SpecialScreensTest, TaskRowVariantsAndHeights) {
  // The finished task was reported on the 25th, after the due day, yet shows its stamp and score
  // and no overdue badge. "late" is one day past due and gets both red-flag badges, "approval" is
  // two days past due but shows the approval badge instead, and "today" sits on the due day itself
  // and shows none.
  const struct {
    const char* name;
    Dictionary record;
    bool stamp, dead, criticism, approval;
    const char* other;
  } variants[] = {
      {"finished", row("完成", "4", kDue, "2018/05/01", "2018/03/25"), true, false, false, false, "质量得分：90 分"},
      {"late", row("执行", "3", kDue, "2018/03/21"), false, true, true, false, "任务进度：60 %"},
      {"approval", row("审批", "10", kDue, "2018/03/22"), false, false, false, true, "任务进度：60 %"},
      {"today", row("今日", "3", kDue, "2018/03/20"), false, false, false, false, "任务进度：60 %"},
  };
  // The three widths give the scales 320/375, 1 and 414/375.
  const struct {
    platform::DeviceProfile profile;
    const char* width;
  } profiles[] = {{platform::DeviceProfile::iPhone5(), "320"},
                  {platform::DeviceProfile::iPhone6(), "375"},
                  {platform::DeviceProfile::iPhone6Plus(), "414"}};
  for (const auto& p : profiles) {
    SCOPED_TRACE(p.width);
    // Ends the current profile before the next one starts, so the two overrides do not overlap.
    profile_.reset();
    profile_.emplace(p.profile);
    // Read after the swap, as the expected margins below depend on the new width.
    const double w = ui::Screen::bounds().width();
    std::string heights;
    // One row reused for every variant: each shows exactly its own badges.
    KTWSpecialTaskTableViewCell cell(KTWSpecialTaskViewController::kReuseIdentifier);
    for (const auto& v : variants) {
      SCOPED_TRACE(v.name);
      cell.setCellWithModel(model(v.record));
      // A provisional height; it gives the content view its width before the fitting height is
      // measured.
      cell.setFrame(ui::Rect(0, 0, w, 131));
      ui::View& content = cell.contentView();
      // Fixes the width and leaves the height to the constraints; the cell is then laid out at
      // exactly that height before its frames are read.
      const double h = content.systemLayoutSizeFittingSize({w, 0}).height;
      cell.setFrame(ui::Rect(0, 0, w, h));
      cell.layoutIfNeeded();
      EXPECT_EQ(cell.taskFinishImage().isHidden(), !v.stamp);
      EXPECT_EQ(cell.deadDateBgView().isHidden(), !v.dead);
      EXPECT_EQ(cell.criticismBgView().isHidden(), !v.criticism);
      EXPECT_EQ(cell.approvalBgView().isHidden(), !v.approval);
      EXPECT_EQ(cell.taskOtherLabel().text(), v.other);
      EXPECT_EQ(cell.taskTimeLabel().text(), "2018/03/01至2018/03/20");
      if (v.dead) {
        EXPECT_EQ(cell.deadDateLabel().text(), "已超期1天");
        EXPECT_EQ(cell.criticismLabel().text(), "通报批评1次");
        // The badges line up from the right edge with gaps of 10 scaled units, about 8.53 at width
        // 320; the criticism badge hangs on the left side of this one.
        EXPECT_NEAR(cell.deadDateBgView().frame().maxX(), w - 10 * w / 375, 0.01);
        EXPECT_NEAR(cell.criticismBgView().frame().maxX(), cell.deadDateBgView().frame().minX() - 10 * w / 375, 0.01);
      }
      // From the due day, the 20th, to the server's day, the 22nd.
      if (v.approval) EXPECT_EQ(cell.approvalLabel().text(), "提报审批2天");
      // Rounded to whole units so that tiny measuring differences do not change the golden text.
      heights += std::string(v.name) + " " + std::to_string(static_cast<int>(std::lround(h))) + "\n";
    }
    // A long description stays on one line ending 40u before the edge.
    Dictionary longer = variants[1].record;
    longer.set("taskdesc", Value(std::string(60, 'x') + "按春季陈列标准检查主通道、端架与橱窗并拍照上传"));
    cell.setCellWithModel(model(longer));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.taskContentLabel().numberOfLines(), 1);
    EXPECT_NEAR(cell.taskContentLabel().frame().maxX(), w - 40 * w / 375, 0.01);
    // One text file per width, holding a line with name and height for each variant.
    const auto result =
        ui::checkTextGolden(heights, std::string(kGoldens) + "special-row-heights-" + p.width + ".txt");
    EXPECT_TRUE(result.passed) << result.message;
  }
}

// ---- Detail ----

TEST_F(SpecialScreensTest, DetailRowsGrowWithTheirTextAndForgetTheFirstRowLook) {
  // The description is long enough to wrap, and the server's day lies two days past the due day
  // for the panel's text.
  Dictionary record = row("春季门店陈列检查", "3", kDue, "2018/03/22");
  record.set("taskdesc", Value("按春季陈列标准检查主通道、端架与橱窗，拍照上传整改前后对比，并在门店周会上通报检查结果，"
                               "检查结束后三日内提交整改报告"));
  auto detail = std::make_shared<KTWSpecialDetailViewController>();
  detail->setModel(model(record));
  open(detail);
  ui::TableView& table = detail->ktwSpecialDetailTableView();
  ASSERT_EQ(table.numberOfRowsInSection(0), 10u);
  // Row 1 is a single line and serves as the reference height.
  const double one = table.rectForRow(ui::IndexPath::forRow(1, 0)).height();
  // Row 7 holds the description. The margin of 10 demands a real extra line, not a difference from
  // rounding.
  EXPECT_GT(table.rectForRow(ui::IndexPath::forRow(7, 0)).height(), one + 10);
  EXPECT_TRUE(shows("已超期 2 天"));
  // One cell plays the first row and then a plain one, as happens when a table reuses cells: the
  // image and the first row's colours must be gone after the second call.
  KTWSpecialDetailTableViewCell cell;
  cell.setRow("专项名称：", "名称", true);
  EXPECT_FALSE(cell.specailDetailImage().isHidden());
  cell.setRow("任务来源：", "区域", false);
  EXPECT_TRUE(cell.specailDetailImage().isHidden());
  EXPECT_EQ(cell.specailDetailTitleLabel().textColor(), colorWithHexString("#666666"));
  EXPECT_EQ(cell.specailDetailContentLabel().textColor(), colorWithHexString("#666666"));
  EXPECT_TRUE(cell.specailCheckAttachBtn().isHidden());
}

TEST_F(SpecialScreensTest, StatusPanelStates) {
  // The six records run through the display states in the order 4, 5, 0, 1, 2, 3. Cases a and b
  // have a server's day far past the due day, so the difference between them can come from the
  // report day alone: the 20th is on time, the 21st is late. The badge belongs to late tasks that
  // are not finished, which are d and f.
  const struct {
    Dictionary record;
    const char *icon, *line, *progress;
    bool badge;
  } cases[] = {
      {row("a", "4", kDue, "2018/05/01", "2018/03/20"), "SpecialNormal", "任务流程：任务完成", "质量得分：90 分", false},
      {row("b", "4", kDue, "2018/05/01", "2018/03/21"), "SpecialOverdue", "任务流程：任务结束", "质量得分：90 分", false},
      {row("c", "3", kDue, "2018/03/20"), "SpecialNormal", "任务流程：正在执行", "任务进度：60%", false},
      {row("d", "3", kDue, "2018/03/21"), "SpecialOverdue", "任务流程：正在执行", "任务进度：60%", true},
      {row("e", "10", kDue, "2018/03/20"), "SpecialNormal", "任务流程：审批中", "任务进度：60%", false},
      {row("f", "10", kDue, "2018/03/21"), "SpecialOverdue", "任务流程：审批中", "任务进度：60%", true},
  };
  for (const auto& c : cases) {
    // The panel stands alone at the size of the detail's header for width 375; no window or
    // request is involved.
    KTWSpecialDetailStatusView panel(ui::Rect(0, 0, 375, 86), model(c.record));
    EXPECT_EQ(panel.statusImageName(), c.icon);
    EXPECT_EQ(panel.specialDetailStatusLabel().text(), c.line);
    EXPECT_EQ(panel.specialDetailProgressLabel().text(), c.progress);
    EXPECT_EQ(panel.specialDetailPunishView().isHidden(), !c.badge);
    EXPECT_EQ(panel.specialDetailDueTimeLabel().text(), "到期时间：2018/03/20");
  }
  // The due date uses dashes and does not read as a server date. The due line then ends after its
  // caption, and the task is not taken as late although its report day is in May.
  Dictionary unreadable = row("g", "4", "2018-03-20", "2018/05/01", "2018/05/01");
  // Without a score the caption and unit remain, with nothing between them.
  unreadable.erase("firstreportscore");
  KTWSpecialDetailStatusView panel(ui::Rect(0, 0, 375, 86), model(unreadable));
  EXPECT_EQ(panel.specialDetailDueTimeLabel().text(), "到期时间：");
  EXPECT_EQ(panel.specialDetailProgressLabel().text(), "质量得分： 分");
  EXPECT_EQ(panel.statusImageName(), "SpecialNormal");
  // The same unreadable due date on a running task: no overdue badge may appear.
  Dictionary running = row("h", "3", "2018-03-20", "2018/05/01");
  // This local hides the fixture's open() for the rest of the test.
  KTWSpecialDetailStatusView open(ui::Rect(0, 0, 375, 86), model(running));
  EXPECT_TRUE(open.specialDetailPunishView().isHidden());
}

// ---- Goldens ----

TEST_F(SpecialScreensTest, Goldens) {
  auto home = open(std::make_shared<KTWSpecialMainViewController>());
  golden("special-home");
  // Row 0 is 已到期未提报, so the detail opened from it shows a late task.
  tapRow(home->ktwSpecialMainTableView(), 0);
  golden("special-state-list");
  tapRow(topAs<KTWSpecialTaskViewController>()->ktwSpecialTaskTableView(), 0);
  golden("special-detail-late");
  // Closes the home's window and starts again with the tabbed lists as root.
  auto lists = open(std::make_shared<KTWSpecialSelectViewController>());
  golden("special-tabs");
  search(*lists, "门店");
  golden("special-tabs-search");
  // Index 3 of the hits is 年货节门店布置, one of the two finished tasks, so this picture covers the
  // finished panel.
  tapRow(lists->table(0), 3);
  golden("special-detail-finished");
}

}  // namespace
}  // namespace business::testing
namespace business::testing {
namespace {
TEST_F(SpecialScreensTest, PagerKeepsItsPageThroughSearchAndDetail) {
  auto lists = open(std::make_shared<KTWSpecialSelectViewController>());
  // Starts on the last page, since a pager thrown back to the start would go unnoticed on the
  // first.
  ASSERT_TRUE(driver_.tap(lists->tabButton(2)));
  idle();
  ui::ScrollView& pager = lists->ktwSpecialSelectVCScrollView();
  const double w = pager.bounds().width();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 2 * w);
  // Gives the bar real focus, which puts the screen through another layout that search() does not
  // cause.
  ASSERT_TRUE(driver_.tap(lists->searchBar()));
  idle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 2 * w) << "after focus";
  driver_.type("门店");
  driver_.pressReturn();
  idle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 2 * w) << "after search";
  // Index 1 exists among the hits on this page too, because a search fills all three pages.
  lists->didSelectRow(lists->table(2), ui::IndexPath::forRow(1, 0));
  idle();
  nav_->popViewController(true);
  idle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 2 * w) << "after pop";
  // The cancel button still being there shows that search mode outlived the trip to the detail.
  ASSERT_NE(lists->searchBar().cancelButton(), nullptr);
  ASSERT_TRUE(driver_.tap(*lists->searchBar().cancelButton()));
  idle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 2 * w) << "after cancel";
}
}  // namespace
}  // namespace business::testing
