// The flow screen against the peer: the timeline's three shapes, the
// failure texts, one request per screen, and its golden.
#include "subapps/business/share/progress_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/bundle.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/share/tests/expense_test_support.h"

namespace business::share::testing {
namespace {

namespace ui = platform::ui;
using Mode = testpeer::PeerExpense::Mode;
using platform::Array;
using platform::Dictionary;

constexpr char kFlowGoldens[] = "subapps/business/share/tests/goldens/";
constexpr char kSupportPhone[] = "400-820-6125";

// An empty `time` leaves FinishTime out of the item altogether, the case in which the screen shows
// two spaces for the time.
Dictionary flowItem(const std::string& name, const std::string& time) {
  Dictionary d{{"ActivitiName", name}};
  if (!time.empty()) d.set("FinishTime", time);
  return d;
}

// The demo's open bill: a next step after three finished ones.
Dictionary openFlow() {
  // The items run from oldest to newest and the screen shows them the other way round. The last
  // one has no FinishTime, so the tests also meet a step without a time.
  return Dictionary{{"BillName", "日常费用报销单"},
                    {"CurrentState", "部门经理审批"},
                    {"NextStage", "财务审核"},
                    {"Items", Array{flowItem("提交申请", "2026-03-10 09:00:00"),
                                    flowItem("部门经理审批", "2026-03-11 10:00:00"), flowItem("出纳复核", "")}}};
}

class ProgressViewTest : public ExpenseScreenTest {
 protected:
  void SetUp() override {
    ExpenseScreenTest::SetUp();
    // Set before a screen is opened, because the phone number is read from the bundle's settings
    // and shown as the fourth value of the header.
    platform::Bundle::setInfoOverrides(Dictionary{{kSupportPhoneSetting, kSupportPhone}});
  }
  void TearDown() override {
    // The screen goes before the settings it reads are cleared; the base's TearDown then closes
    // again with nothing left to do.
    close();
    platform::Bundle::setInfoOverrides({});
    ExpenseScreenTest::TearDown();
  }
  // Hides the base's template of the same name, hence the qualified call. The screen comes back
  // with its request finished, whether that succeeded or failed.
  std::shared_ptr<ProgressViewController> open(const std::string& bill) {
    auto screen = ExpenseScreenTest::open(std::make_shared<ProgressViewController>(bill));
    idle(*screen);
    return screen;
  }
  void idle(const ProgressViewController& screen) {
    // Both conditions are needed: a screen that has not yet sent its request is not loading
    // either, and waiting on loading() alone could end before anything was asked.
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return screen.requested() && !screen.loading(); }, 60));
    driver_.waitForAnimations(10);
    driver_.settle();
  }
  std::vector<std::string> values(const ProgressViewController& screen) const {
    std::vector<std::string> out;
    for (const auto& l : screen.valueLabels()) out.push_back(l->text());
    return out;
  }
  // One timeline row in plain values, with the ring reduced to whether it exists, so a whole
  // timeline is compared in one check.
  struct Step {
    std::string text, time;
    bool ring;
    bool operator==(const Step&) const = default;
  };
  static std::vector<Step> steps(const ProgressViewController& screen) {
    std::vector<Step> out;
    for (const auto& s : screen.stepViews()) out.push_back({s.text->text(), s.time->text(), s.ring != nullptr});
    return out;
  }
  // Counts the requests whose root is the flow list's; the comparison adds 1 for a match and 0
  // otherwise.
  std::size_t flowRequests() const {
    std::size_t n = 0;
    for (const auto& r : peer_.requests()) n += r.root == kFlowList;
    return n;
  }
};

TEST_F(ProgressViewTest, AnOpenFlowShowsTheNextStepThenTheFinishedStepsLastFirst) {
  peer_.setFlow("BX20260001", openFlow());
  auto screen = open("BX20260001");

  EXPECT_EQ(values(*screen), (std::vector<std::string>{"部门经理审批", "日常费用报销单", "BX20260001", kSupportPhone}));
  // Three items and the next step make four rows. The ring belongs to the newest item, not to the
  // next step above it.
  EXPECT_EQ(steps(*screen), (std::vector<Step>{{"下一环节：财务审核", "  ", false},
                                               {"出纳复核", "  ", true},
                                               {"部门经理审批", "2026-03-11 10:00:00", false},
                                               {"提交申请", "2026-03-10 09:00:00", false}}));
  const auto& views = screen->stepViews();
  const ui::Color green = *ui::Color::fromHex("3EC514"), blue = *ui::Color::fromHex("2749FE");
  EXPECT_EQ(views[0].dot->backgroundColor(), green);
  EXPECT_EQ(views[0].text->textColor(), green);
  EXPECT_EQ(views[0].time->textColor(), ui::Color::blackColor());
  EXPECT_EQ(views[1].dot->backgroundColor(), blue);
  EXPECT_EQ(views[1].ring->borderColor(), blue);
  EXPECT_EQ(views[1].ring->center(), views[1].dot->center());
  for (std::size_t j : {2u, 3u}) {
    EXPECT_EQ(views[j].text->textColor(), ui::Color::grayColor());
    EXPECT_EQ(views[j].time->textColor(), ui::Color::grey(0.5));
  }
  ASSERT_NE(screen->lineView(), nullptr);
  // The line covers x from 29 to 31, so its middle is at 30, and it runs down from y 11 to y 191.
  EXPECT_EQ(screen->lineView()->frame(), ui::Rect(29, 11, 2, 180));
  // The ring lies over the line and under its dot.
  const auto& layers = screen->contentView()->subviews();
  // Subviews are drawn in list order, so an earlier position means lying underneath. The checks
  // ask for line, then ring, then dot.
  auto at = [&](const ui::View* v) {
    return std::find_if(layers.begin(), layers.end(), [&](auto& p) { return p.get() == v; });
  };
  EXPECT_LT(at(screen->lineView()), at(views[1].ring.get()));
  EXPECT_LT(at(views[1].ring.get()), at(views[1].dot.get()));
  // The last separator closes the scrollable height.
  EXPECT_EQ(screen->scrollview().contentSize().height, views[3].separator->frame().maxY() + 20);

  // Only the bill number travels.
  ASSERT_EQ(flowRequests(), 1u);
  const auto sent = peer_.requests().back();
  std::vector<std::string> names;
  for (const auto& [name, value] : sent.fields) names.push_back(name);
  // Names are compared in the order sent, so an added, missing or moved field fails the check.
  EXPECT_EQ(names, (std::vector<std::string>{"PelmorUser", "TimeStamp", "method", "BillNumber"}));
  EXPECT_EQ(sent.field("BillNumber"), "BX20260001");
  EXPECT_TRUE(sent.digestHolds);
}

// An empty NextStage adds no row, and the single item gets the ring although it has a finish time:
// the ring marks the newest item, finished or not. The second flow has neither NextStage nor Items
// and still fills the header.
TEST_F(ProgressViewTest, OneStepDrawsNoLineAndNoStepsOnlyTheHeader) {
  peer_.setFlow("BX1", Dictionary{{"BillName", "借款单"}, {"CurrentState", "已归档"}, {"NextStage", ""},
                                  {"Items", Array{flowItem("提交申请", "2026-03-10 09:00:00")}}});
  auto one = open("BX1");
  EXPECT_EQ(steps(*one), (std::vector<Step>{{"提交申请", "2026-03-10 09:00:00", true}}));
  EXPECT_EQ(one->lineView(), nullptr);

  peer_.setFlow("BX2", Dictionary{{"BillName", "借款单"}, {"CurrentState", "已归档"}});
  auto none = open("BX2");
  EXPECT_TRUE(none->stepViews().empty());
  EXPECT_EQ(none->lineView(), nullptr);
  EXPECT_EQ(values(*none), (std::vector<std::string>{"已归档", "借款单", "BX2", kSupportPhone}));
}

TEST_F(ProgressViewTest, AFailureToastsItsTextAndLeavesTheCaptionsEmpty) {
  peer_.setFlow("BX20260001", openFlow());
  // An empty `toast` means there is no text to look for; the header and content checks still apply
  // to that case.
  struct Case {
    Mode mode;
    std::string toast;
  };
  // The stalled request has to time out by itself within the 60 virtual seconds that open() waits.
  for (const Case& c :
       {Case{Mode::LowerS, testpeer::PeerExpense::kFailureText}, Case{Mode::StatusUnderHeader, ""},
        Case{Mode::Html500, ""}, Case{Mode::Empty, kRequestAbnormal}, Case{Mode::Stall, kRequestTimedOut}}) {
    SCOPED_TRACE(c.toast);
    peer_.setMode(c.mode);
    auto screen = open("BX20260001");
    // All four values stay empty, even the bill number and the phone, which the screen could know
    // without an answer. The captions themselves remain, as the search for one of them shows.
    EXPECT_EQ(values(*screen), (std::vector<std::string>(4, "")));
    EXPECT_EQ(screen->contentView(), nullptr);
    EXPECT_TRUE(driver_.findByText("表单单号："));
    if (!c.toast.empty()) EXPECT_TRUE(driver_.findByText(c.toast));
    platform::VirtualTime::advance(5);  // the toast goes
  }
  // Started to obtain an address with a real port, then stopped, so that nothing listens there and
  // the connection is refused. The URL is taken while the server runs, and TearDown removes the
  // override.
  platform::HttpTestServer closed;
  ASSERT_TRUE(closed.start().isOk());
  setExpenseSettingsOverride(ExpenseSettings{closed.url(testpeer::PeerExpense::kBasePath), kPrefix});
  closed.stop();
  auto refused = open("BX20260001");
  EXPECT_TRUE(driver_.findByText(kRequestFailed));
  EXPECT_EQ(refused->contentView(), nullptr);
}

// Pushing and popping a screen makes this one disappear and appear again. A request tied to each
// appearance would raise the count to 2.
TEST_F(ProgressViewTest, TheFlowLoadsOnceWhateverComesAndGoesAbove) {
  peer_.setFlow("BX20260001", openFlow());
  auto screen = open("BX20260001");
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  driver_.settle();
  nav_->popViewController(false);
  driver_.settle();
  platform::VirtualTime::advance(5);
  EXPECT_EQ(flowRequests(), 1u);
  EXPECT_EQ(screen->stepViews().size(), 4u);
}

// Registration must come first, since makeScreen finds the class by its name. Opening without a
// formCode is refused with an error, and no window is needed because nothing is loaded here.
TEST_F(ProgressViewTest, OpensByNameWithItsBillNumber) {
  registerProgressViewController();
  auto screen = std::dynamic_pointer_cast<ProgressViewController>(ui::makeScreen(ProgressViewController::kClassName));
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->setOpenArguments({}).isOk());
  EXPECT_TRUE(screen->setOpenArguments(Dictionary{{"formCode", "BX20260001"}}).isOk());
  EXPECT_EQ(screen->formCode(), "BX20260001");
}

TEST_F(ProgressViewTest, Golden) {
  peer_.setFlow("BX20260001", openFlow());
  // The returned pointer can be dropped because the navigation controller keeps its root. open()
  // has also waited for the animations, so the picture is taken of a screen at rest.
  open("BX20260001");
  const auto result = ui::checkGolden(ui::Window::renderScreen(), std::string(kFlowGoldens) + "share-flow.png");
  EXPECT_TRUE(result.passed) << result.message;
}

}  // namespace
}  // namespace business::share::testing
