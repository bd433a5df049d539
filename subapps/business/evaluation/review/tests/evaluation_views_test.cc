// The evaluation's small views: the star scale, a colleague's scoring row
// (shown records, ticks, taps), the comment row's hints and store writes,
// the comment page's keyboard handling, and the radar's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/layer.h"
#include "subapps/business/evaluation/review/comment_views.h"
#include "subapps/business/evaluation/review/question_views.h"
#include "subapps/business/evaluation/review/radar.h"
#include "subapps/business/evaluation/review/star_views.h"
#include "subapps/business/evaluation/review/tests/evaluation_fixture.h"

namespace business::testing {
namespace {

// Stands in for three delegate interfaces at once, so one object can be handed to a star view, a
// scoring row or a radar. Every callback appends, which lets a test check the last report, the
// number of reports, or that none came.
class StarLog : public KTWGradeStarViewDelegate, public KTWEvaluationTaskPeopleTableViewCellDelegate,
                public KTWEvaluationRadarDelegate {
 public:
  std::vector<std::pair<std::int64_t, std::int64_t>> grades;
  std::vector<std::int64_t> passed, chosen;
  void getGradeScore(std::int64_t star, std::int64_t style) override { grades.emplace_back(star, style); }
  void passStarView(KTWGradeStarView&, std::int64_t score) override { passed.push_back(score); }
  void radarButtonClick(std::int64_t index) override { chosen.push_back(index); }
};

// Counts the selected stars among the five, whatever their position; each selected star adds one.
std::size_t lit(const KTWGradeStarView& v) {
  std::size_t n = 0;
  for (int i = 0; i < 5; ++i) n += v.star(i).isSelected();
  return n;
}

class EvaluationViewsTest : public EvaluationTest {
 protected:
  // Puts the view into a visible key window, which the tests need before they tap or type. The
  // window is kept in the fixture, so it outlives this call.
  void show(const std::shared_ptr<ui::View>& v, const ui::Rect& frame) {
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    v->setFrame(frame);
    window_->addSubview(v);
    driver_.settle();
  }
  // The test and the view under test work on the same model object, which is why a score written
  // by a row can be read back through the test's own `p`.
  EvaluationPage page(std::vector<ByEmpLists> colleagues) {
    auto p = std::make_shared<KTWEvaluationTaskProcessModel>();
    p->byEmpLists = std::move(colleagues);
    return p;
  }
  // Scores and familiarity travel as strings, so a record can also hold an empty or fractional
  // score. Leaving out `text` gives a colleague without a written comment.
  static ByEmpLists colleague(const char* no, const char* score, const char* familiar, const char* text = "") {
    ByEmpLists e;
    e.byEmpNo = no;
    e.byEmpName = "王芳";
    e.score = score;
    e.isFamiliar = familiar;
    e.evaluateText = text;
    return e;
  }
  // The framework builds a new fixture for each test, so the log starts empty every time.
  std::shared_ptr<StarLog> log_ = std::make_shared<StarLog>();
};

TEST_F(EvaluationViewsTest, StarsLightWhatIsSetAndReportEveryValue) {
  auto stars = std::make_shared<KTWGradeStarView>();
  stars->setDelegate(log_);
  // Values outside 0 to 5 are limited in what is lit but not in what is reported: 7 lights five
  // stars and the delegate still hears 7, and -1 lights none and is heard as -1.
  const struct {
    std::int64_t value;
    std::size_t lit;
  } owner[] = {{0, 0}, {7, 5}, {-1, 0}, {3, 3}};
  for (const auto& c : owner) {
    stars->setStarWithValue(c.value);
    EXPECT_EQ(lit(*stars), c.lit) << c.value;
    // The second number tells the two sources apart: 0 when code sets the value, 1 when a star is
    // tapped.
    EXPECT_EQ(log_->grades.back(), std::make_pair(c.value, std::int64_t{0}));
  }
  // Star indexes start at 0, so index 2 means a grade of 3. Tapping the same star again neither
  // clears nor toggles it, yet it is reported again: four set values and two taps make the six
  // entries.
  stars->starBtnClick(2);
  stars->starBtnClick(2);
  EXPECT_EQ(lit(*stars), 3u);
  EXPECT_EQ(log_->grades.back(), std::make_pair(std::int64_t{3}, std::int64_t{1}));
  EXPECT_EQ(log_->grades.size(), 6u);
  // A lower star takes the grade down, here from 3 to 1.
  stars->starBtnClick(0);
  EXPECT_EQ(lit(*stars), 1u);

  auto shown = std::make_shared<KTWShowStar>();
  EXPECT_EQ(shown->shownStars(), 0u);
  // The second call has to replace the first one's stars: 5 followed by 3 shows three, not eight.
  shown->showWithStarNum(5);
  shown->showWithStarNum(3);
  EXPECT_EQ(shown->shownStars(), 3u);
  shown->showWithStarNum(0);
  EXPECT_EQ(shown->shownStars(), 0u);
}

TEST_F(EvaluationViewsTest, AScoringRowShowsItsRecord) {
  // Showing a record can also rewrite its score. Familiarity "0" locks the stars and turns "3"
  // into "0", while an empty familiarity leaves them open. An empty score becomes "0" and "3.5"
  // becomes "3", but "9" lights five stars and stays "9" in the model.
  const struct {
    const char* score;
    const char* familiar;
    std::size_t lit;
    bool locked;
    const char* scoreAfter;
  } cases[] = {{"4", "1", 4, false, "4"}, {"3", "0", 0, true, "0"},  {"", "", 0, false, "0"},
               {"3.5", "1", 3, false, "3"}, {"9", "1", 5, false, "9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.score) + "/" + c.familiar);
    auto row = std::make_shared<KTWEvaluationTaskPeopleTableViewCell>();
    row->setDelegate(log_);
    EvaluationPage p = page({colleague("1001", c.score, c.familiar)});
    row->setWithModel(p, 0);
    EXPECT_EQ(lit(row->gradeStarView()), c.lit);
    EXPECT_EQ(row->gradeStarView().isUserInteractionEnabled(), !c.locked);
    EXPECT_EQ(row->head().taskDetailUnknowBtn->isSelected(), c.locked);
    EXPECT_EQ(p->byEmpLists[0].score, c.scoreAfter);
    EXPECT_EQ(row->taskDetailForPersonLabel().text(), "为王芳打分");
    EXPECT_EQ(row->head().taksDetailPersonNumberLabel->text(), "(1001)");
  }
  // The delegate was set on all five rows, so this proves that filling a row from its record is
  // not passed on as a score given by the user.
  EXPECT_TRUE(log_->passed.empty());
}

TEST_F(EvaluationViewsTest, TapsScoreTheRowAndTheTickPostsFamiliarity) {
  platform::NotificationRecorder recorder;
  auto row = std::make_shared<KTWEvaluationTaskPeopleTableViewCell>();
  EvaluationPage p = page({colleague("1001", "4", "1")});
  row->setWithModel(p, 0);
  row->gradeStarView().starBtnClick(1);  // no delegate: still written
  EXPECT_EQ(p->byEmpLists[0].score, "2");
  row->setDelegate(log_);
  // The first tap had no delegate to tell, so only this second one shows up in the log: a single
  // 2.
  row->gradeStarView().starBtnClick(1);
  EXPECT_EQ(log_->passed, (std::vector<std::int64_t>{2}));
  row->setWithModel(p, 0);
  // Lights four stars first, so that the tick below has something to clear.
  row->gradeStarView().setStarWithValue(4);
  row->unKnownBtnClick();
  EXPECT_EQ(lit(row->gradeStarView()), 0u);
  EXPECT_FALSE(row->gradeStarView().isUserInteractionEnabled());
  EXPECT_EQ(p->byEmpLists[0].score, "0");
  // Taking the tick away unlocks the stars but does not bring the earlier grade back; the row
  // stays at zero until it is scored again.
  row->unKnownBtnClick();
  EXPECT_TRUE(row->gradeStarView().isUserInteractionEnabled());
  EXPECT_EQ(lit(row->gradeStarView()), 0u);
  // The posted flag is the reverse of the tick: setting the tick ("unknown") posts "0", removing
  // it posts "1". The order of the two notices therefore matters.
  const auto notices = recorder.named(kEvaluationIsFamiliarNotice);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].userInfo.stringForKey("isFamiliar"), "0");
  EXPECT_EQ(notices[0].userInfo.stringForKey("EmpNo"), "1001");
  EXPECT_EQ(notices[1].userInfo.stringForKey("isFamiliar"), "1");
  EXPECT_EQ(p->byEmpLists[0].isFamiliar, "1") << "the screen writes familiarity, not the row";
}

TEST_F(EvaluationViewsTest, CommentHintsFollowTheTextAndACompositionWaits) {
  std::vector<std::pair<std::string, std::string>> stored;
  EvaluationPage p = page({colleague("1001", "0", "1"), colleague("1002", "0", "1", "写过的评价")});
  // The callback holds `stored` by reference, so `stored` is declared before the page and outlives
  // it.
  auto pageView = EvaluationTextView::create(p, [&](const std::string& no, const std::string& text) {
    stored.emplace_back(no, text);
  });
  show(pageView, ui::Rect(0, 64, 375, 603));
  ui::TableView& table = pageView->taskTextTableView();
  // The row with an existing comment is checked before any typing. Its five characters already
  // hide both hints when the row is filled, whereas during typing the bottom hint stays until the
  // ninth unit.
  auto* filled = dynamic_cast<KTWEvaluationTextTableViewCell*>(table.cellForRow(ui::IndexPath{0, 1}));
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->describeTextView().text(), "写过的评价");
  EXPECT_TRUE(filled->placeHoldTopTextView().isHidden());
  EXPECT_TRUE(filled->placeHoldBottomView().isHidden());

  auto* row = dynamic_cast<KTWEvaluationTextTableViewCell*>(table.cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(row, nullptr);
  ui::TextView& text = row->describeTextView();
  ASSERT_FALSE(row->placeHoldTopTextView().isHidden());
  // The tap gives this text view the focus, so the typed keys that follow land in it.
  ASSERT_TRUE(driver_.tap(text));
  driver_.type("a");
  EXPECT_TRUE(row->placeHoldTopTextView().isHidden());
  driver_.deleteBackward();
  EXPECT_FALSE(row->placeHoldTopTextView().isHidden());
  driver_.type("12345678");
  EXPECT_FALSE(row->placeHoldBottomView().isHidden()) << "8 units";
  driver_.type("9");
  EXPECT_TRUE(row->placeHoldBottomView().isHidden()) << "the ninth";
  text.setText("1234567");
  // The caret goes to the end so that the composition is appended: 7 + 2 units while "ni" is
  // pending, 7 + 1 once the single character is committed. Eight is below the limit of nine, so
  // the bottom hint returns.
  text.setSelectedRange({7, 0});
  ui::TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
  text.setMarkedText("ni");  // nine units, pending
  EXPECT_TRUE(row->placeHoldBottomView().isHidden()) << "unchanged while composing";
  text.setMarkedText("");
  text.setMarkedText("你");
  text.unmarkText();  // eight units, committed
  EXPECT_FALSE(row->placeHoldBottomView().isHidden());
  // The input language is set through a static call, not on this text view, so it is put back for
  // whatever runs next.
  ui::TextInputMode::setCurrentPrimaryLanguage("en-US");

  // Giving up the focus is what stores the comment. The single entry shows that none of the edits
  // before it, typed or composed, were stored on their own.
  text.resignFirstResponder();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], std::make_pair(std::string("1001"), std::string("1234567你")));
  EXPECT_EQ(p->byEmpLists[0].evaluateText, "1234567你");
}

TEST_F(EvaluationViewsTest, TheKeyboardShortensTheTableAndBringsTheRowUp) {
  std::vector<ByEmpLists> many;
  for (int i = 0; i < 4; ++i) many.push_back(colleague(("100" + std::to_string(i)).c_str(), "0", "1"));
  auto pageView = EvaluationTextView::create(page(many), {});
  show(pageView, ui::Rect(0, 64, 375, 603));
  ui::TableView& table = pageView->taskTextTableView();
  EXPECT_DOUBLE_EQ(table.frame().height(), 603 - EvaluationTextView::kButtonArea);
  // The row is scrolled into view first, so that there is a cell to fetch and tap.
  driver_.scrollToRow(table, ui::IndexPath{0, 2});
  auto* row = dynamic_cast<KTWEvaluationTextTableViewCell*>(table.cellForRow(ui::IndexPath{0, 2}));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(driver_.tap(row->describeTextView()));
  driver_.waitForAnimations(10);
  // The keyboard's height takes the place of the button area in the sum; the two are not
  // subtracted together.
  EXPECT_DOUBLE_EQ(table.frame().height(), 603 - ui::Keyboard::shared().height());
  // The edited row's top edge ends up exactly at the top of the shortened table.
  EXPECT_DOUBLE_EQ(table.contentOffset().y, table.rectForRow(ui::IndexPath{0, 2}).y());
  row->describeTextView().resignFirstResponder();
  driver_.waitForAnimations(10);
  EXPECT_DOUBLE_EQ(table.frame().height(), 603 - EvaluationTextView::kButtonArea);
}

TEST_F(EvaluationViewsTest, TheRadarsAxesGridAndScores) {
  auto radar = std::make_shared<KTWEvaluationRadar>();
  radar->setDelegate(log_);
  radar->setArray({"5", "2.5", "0", ""});
  show(radar, ui::Rect(10, 100, 355, 400));
  const double r = radar->radius();
  // Half the width less 60, here 177.5 - 60 = 117.5. The centre below is in the radar's own
  // coordinates, so the frame's origin (10, 100) plays no part.
  ASSERT_DOUBLE_EQ(r, 355.0 / 2 - 60);
  const ui::Point c{355.0 / 2, 200};
  // Axes turned 7.5° from up, left, down and right.
  const double turn = std::numbers::pi / 24;
  // y grows downwards, so "up" subtracts from it. The axes run anticlockwise from the top; the
  // first one ends near (162.2, 83.5).
  const ui::Point expected[] = {{c.x - r * std::sin(turn), c.y - r * std::cos(turn)},
                                {c.x - r * std::cos(turn), c.y + r * std::sin(turn)},
                                {c.x + r * std::sin(turn), c.y + r * std::cos(turn)},
                                {c.x + r * std::cos(turn), c.y - r * std::sin(turn)}};
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_NEAR(radar->axisPoint(j, 4, r).x, expected[j].x, 1e-9) << j;
    EXPECT_NEAR(radar->axisPoint(j, 4, r).y, expected[j].y, 1e-9) << j;
  }
  auto layers = radar->sublayers();
  ASSERT_EQ(layers.size(), 4u);  // three grids, then the scores
  // Reads the first point of the layer's path element j, which relies on each path starting at
  // axis 0 and having one element per axis.
  auto corner = [&](std::size_t layer, std::size_t j) {
    return std::static_pointer_cast<ui::ShapeLayer>(layers[layer])->path().elements()[j].points[0];
  };
  EXPECT_NEAR(corner(3, 0).x, corner(2, 0).x, 1e-6);  // 5: the outer polygon
  EXPECT_NEAR(corner(3, 1).y, corner(0, 1).y, 1e-6);  // 2.5: the innermost
  EXPECT_NEAR(corner(3, 2).x, c.x, 1e-9);             // 0 and "": the centre
  EXPECT_NEAR(corner(3, 3).y, c.y, 1e-9);
  // Titles outside their axes' ends; question 1 up and left.
  std::vector<ui::Button*> titles;
  // Any subview that is not a button would be stored as null here.
  for (const auto& v : radar->subviews()) titles.push_back(dynamic_cast<ui::Button*>(v.get()));
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_LT(titles[0]->center().x, expected[0].x);
  EXPECT_LT(titles[0]->center().y, expected[0].y);
  EXPECT_TRUE(titles[0]->isSelected());

  ASSERT_TRUE(driver_.tap(*titles[2]));
  EXPECT_EQ(radar->buttonTag(), 2);
  EXPECT_EQ(log_->chosen, (std::vector<std::int64_t>{2}));
  radar->setFrame(ui::Rect(10, 100, 300, 300));
  driver_.settle();
  // The buttons are fetched again after the resize instead of using `titles`, whose raw pointers
  // would not keep replaced buttons alive. The choice of title 2 has to survive the new layout.
  for (const auto& v : radar->subviews()) {
    auto* b = dynamic_cast<ui::Button*>(v.get());
    EXPECT_EQ(b->isSelected(), b->tag() == 2) << b->tag();
  }

  // A single score has a title but no polygon, so no layer is left from the earlier four.
  radar->setArray({"4"});
  driver_.settle();
  EXPECT_EQ(radar->subviews().size(), 1u);
  EXPECT_TRUE(radar->sublayers().empty());
  radar->setArray({"4", "3", "2"});
  // With a width of 100 the radius would be 50 - 60 = -10, so nothing is drawn, though the three
  // titles stay.
  radar->setFrame(ui::Rect(0, 0, 100, 100));  // no room
  driver_.settle();
  EXPECT_EQ(radar->subviews().size(), 3u);
  EXPECT_TRUE(radar->sublayers().empty());
}

}  // namespace
}  // namespace business::testing
