/*
 * Tests constraint layout from the bare solver up to table rows that size themselves. The solver
 * tests work on plain variables; a table of cases then builds views and compares their frames
 * after one pass. Later tests change a constant, a text, a font or a set of constraints and lay
 * out again, because a change reaches the frames in the next pass and not at once. The fixture
 * swaps in a fake text measurer, so expected sizes can be worked out by hand, and a manual clock.
 * Counters of solves and dropped constraints outlive a single test, so they are compared with a
 * value read beforehand.
 */
#include "platform/ui/layout_constraints.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/test_clock.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/constraint_solver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {
namespace {

using A = LayoutAttribute;

// Fake measurer widths: a letter is half the font size, a space a quarter;
// lines are 1.2 × the size high.
std::shared_ptr<Label> makeLabel(const std::string& text, double size, int lines = 1) {
  // With 0 lines a label has no limit and wraps; the default is one line. For example, "aa" at
  // size 10 measures 10 × 12.
  auto l = std::make_shared<Label>();
  l->setFont(Font::systemFont(size));
  l->setNumberOfLines(lines);
  l->setText(text);
  return l;
}

// With no second argument this makes a plain View; otherwise the type comes from the pointer
// passed in. The child comes back with its own type, so label or button methods can be called on
// it.
template <class V = View>
std::shared_ptr<V> add(View& parent, std::shared_ptr<V> v = std::make_shared<V>()) {
  parent.addSubview(v);
  return v;
}

std::string words(int n) {
  std::string s;
  // Spaces go between the words and not at the end, which matters for widths: at size 10, four
  // words take 4 × 20 + 3 × 2.5 = 87.5.
  for (int i = 0; i < n; ++i) s += i ? " aaaa" : "aaaa";
  return s;
}

// The fake measurer is installed before the root view exists and removed after it is gone, so no
// view here is measured with real fonts.
class ConstraintLayoutTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<View> root_ = std::make_shared<View>(Rect(0, 0, 375, 600));
};

TEST(ConstraintSolverTest, RequiredHoldAndWeakerGiveWayByStrength) {
  ConstraintSolver s;
  SolverVariable x = s.newVariable(), w = s.newVariable();
  LinearExpression sum(x);
  sum.add(LinearExpression(w));  // x + w
  // An expression is compared with zero, so x + w - 100 = 0 states x + w = 100. add changes sum
  // itself, and an id of 0 would mean that the constraint was refused.
  ASSERT_NE(s.add(sum.add(LinearExpression(-100)), SolverRelation::Equal, kRequiredStrength), 0u);
  s.add(LinearExpression(w).add(LinearExpression(-80)), SolverRelation::GreaterOrEqual, 10);
  const auto strong = s.add(LinearExpression(x).add(LinearExpression(-50)), SolverRelation::Equal, 1000);
  // Both wishes cannot hold with a sum of 100: x = 50 at strength 1000 beats w ≥ 80 at strength
  // 10, and so w falls to 50.
  EXPECT_DOUBLE_EQ(s.value(x), 50);
  EXPECT_DOUBLE_EQ(s.value(w), 50);
  s.remove(strong);  // the weaker wish now holds
  EXPECT_DOUBLE_EQ(s.value(w), 80);
  EXPECT_DOUBLE_EQ(s.value(x), 20);
  // x ≥ 30 and x ≤ 10, both required: the second is refused, the first kept.
  ASSERT_NE(s.add(LinearExpression(x).add(LinearExpression(-30)), SolverRelation::GreaterOrEqual, kRequiredStrength),
            0u);
  EXPECT_EQ(s.add(LinearExpression(x).add(LinearExpression(-10)), SolverRelation::LessOrEqual, kRequiredStrength), 0u);
  EXPECT_DOUBLE_EQ(s.value(x), 30);
  // With x held at 30 or more, the sum leaves 70 for w, so the weak wish for 80 gives way again.
  EXPECT_DOUBLE_EQ(s.value(w), 70);
  // The sum, the weak wish and x ≥ 30 are left. Neither the removed constraint nor the refused one
  // is counted.
  EXPECT_EQ(s.constraintCount(), 3u);
}

TEST(ConstraintSolverTest, ANewConstantInPlaceSolvesAsAddingItFresh) {
  // A row stands for x·X + w·W + constant, related to zero. The constant therefore has the
  // opposite sign of the bound: -80 states w ≥ 80.
  struct Row {
    double x, w, constant;
    SolverRelation relation;
    double strength;
  };
  // x + w = 100; w ≥ 80 (weak); x = 50 (stronger); x ≥ 5 (required).
  const std::vector<Row> system = {{1, 1, -100, SolverRelation::Equal, kRequiredStrength},
                                   {0, 1, -80, SolverRelation::GreaterOrEqual, 10},
                                   {1, 0, -50, SolverRelation::Equal, 1000},
                                   {1, 0, -5, SolverRelation::GreaterOrEqual, kRequiredStrength}};
  struct Change {
    std::size_t index;
    double constant;
  };
  // The changes cover a plain move (x = 70), wishes that run into a required bound (x = 0 against
  // x ≥ 5 gives 5), a bound that overtakes a wish (x ≥ 60), a new sum, and a bound above the sum:
  // x ≥ 120 with a sum of 100 leaves w at -20.
  for (const Change& change : std::vector<Change>{{2, -70}, {2, 0}, {1, -20}, {3, -60}, {0, -200}, {3, -120}}) {
    SCOPED_TRACE(testing::Message() << "constraint " << change.index << " to " << change.constant);
    // The first solver gets the old constants and is changed afterwards, while the second is built
    // with the new constant from the start. Variables belong to the solver that made them, hence
    // two pairs.
    ConstraintSolver moved, fresh;
    SolverVariable mx = moved.newVariable(), mw = moved.newVariable();
    SolverVariable fx = fresh.newVariable(), fw = fresh.newVariable();
    std::vector<ConstraintSolver::ConstraintId> ids;
    for (std::size_t i = 0; i < system.size(); ++i) {
      const Row& r = system[i];
      LinearExpression m(mx, r.x), f(fx, r.x);
      m.add(LinearExpression(mw, r.w));
      f.add(LinearExpression(fw, r.w));
      m.constant = r.constant;
      f.constant = i == change.index ? change.constant : r.constant;
      ids.push_back(moved.add(m, r.relation, r.strength));
      fresh.add(f, r.relation, r.strength);
    }
    // A false result means that the constant could not be changed in place. The constraint is then
    // removed and added anew, and this route must reach the same values.
    if (!moved.setConstant(ids[change.index], change.constant)) {
      moved.remove(ids[change.index]);  // as callers do
      LinearExpression m(mx, system[change.index].x);
      m.add(LinearExpression(mw, system[change.index].w));
      m.constant = change.constant;
      moved.add(m, system[change.index].relation, system[change.index].strength);
    }
    EXPECT_NEAR(moved.value(mx), fresh.value(fx), 1e-9);
    EXPECT_NEAR(moved.value(mw), fresh.value(fw), 1e-9);
  }
}

// The frame is in the coordinates of the view's own superview, so a nested view's numbers are not
// relative to the root.
struct Expect {
  std::shared_ptr<View> view;
  Rect frame;
};

// build adds the views and their constraints and returns what to expect; it does not lay out. The
// caller does that once per case.
struct FrameCase {
  const char* name;
  std::function<std::vector<Expect>(View& root)> build;
};

// The list is built on the first call and then shared. The lambdas keep no views, so a case can be
// built on any root, but the expected numbers assume one of 375 × 600.
const std::vector<FrameCase>& frameCases() {
  static const std::vector<FrameCase> cases = {
      {"pins to the superview",
       [](View& root) -> std::vector<Expect> {
         auto a = add(root);
         constrain(*a).make([&](ConstraintMaker& m) {
           m.left().equalTo(root).offset(10);
           m.top().equalTo(20);  // a bare constant is an offset from the superview
           // Offsets on the right and bottom are negative to move inwards. The size follows from
           // the edges: 375 - 10 - 10 = 355 wide and 600 - 20 - 30 = 550 high.
           m.right().equalTo(root).offset(-10);
           m.bottom().equalTo(-30);
         });
         auto b = add(root);
         constrain(*b).make([&](ConstraintMaker& m) { m.edges().equalTo(root).inset(8); });
         return {{a, {10, 20, 355, 550}}, {b, {8, 8, 359, 584}}};
       }},
      {"centring and fixed sizes",
       [](View& root) -> std::vector<Expect> {
         auto a = add(root);
         constrain(*a).make([&](ConstraintMaker& m) {
           // Centring fixes the origin through the size: (375 - 100) / 2 = 137.5 and (600 - 50) /
           // 2 = 275.
           m.center().equalTo(root);
           m.width().equalTo(100);
           m.height().equalTo(50);
         });
         return {{a, {137.5, 275, 100, 50}}};
       }},
      {"width 0.3 of another view, nested in it",
       [](View& root) -> std::vector<Expect> {
         auto box = add(root);
         auto describe = add(*box);
         constrain(*box).make([&](ConstraintMaker& m) {
           // No left edge is given: it follows as 375 - 15 - 305 = 55.
           m.right().equalTo(root).offset(-15);
           m.top().equalTo(10);
           m.width().equalTo(305);
           m.height().equalTo(35);
         });
         constrain(*describe).make([&](ConstraintMaker& m) {
           m.left().equalTo(*box).offset(5);
           m.centerY().equalTo(*box);
           // The factor applies to the other view's width, 0.3 × 305 = 91.5. Vertically, centring
           // 20 in 35 leaves 7.5 above.
           m.width().equalTo(*box).multipliedBy(0.3);
           m.height().equalTo(20);
         });
         return {{box, {55, 10, 305, 35}}, {describe, {5, 7.5, 91.5, 20}}};
       }},
      {"at least and at most at lower priorities",
       [](View& root) -> std::vector<Expect> {
         auto a = add(root), b = add(root);
         constrain(*a).make([&](ConstraintMaker& m) {
           m.left().top().equalTo(root);
           m.height().equalTo(10);
           // The two widths exclude each other, and the higher priority wins: at most 150 at 750
           // beats at least 200 at 500.
           m.width().greaterThanOrEqualTo(200).priority(500);
           m.width().lessThanOrEqualTo(150).priority(750);
         });
         constrain(*b).make([&](ConstraintMaker& m) {
           m.left().equalTo(root);
           m.top().equalTo(20);
           m.height().equalTo(10);
           // The wish for 100 is weaker than the minimum, so the width stops at 120, the nearest
           // value that the minimum allows.
           m.width().equalTo(100).priority(250);
           m.width().greaterThanOrEqualTo(120).priority(500);
         });
         return {{a, {0, 0, 150, 10}}, {b, {0, 20, 120, 10}}};
       }},
      {"badge: at least 20 at 750 beats the 3-point pads at 250",
       [](View& root) -> std::vector<Expect> {
         auto control = add(root, std::make_shared<View>(Rect(100, 50, 150, 30)));  // frame-laid
         std::vector<Expect> out;
         for (const char* text : {"1", "12345"}) {
           auto badge = add(root);
           auto label = add(*badge, makeLabel(text, 12));
           constrain(*badge).make([&](ConstraintMaker& m) {
             // The centre is tied to an edge of another view: the control's trailing edge is at
             // 100 + 150 = 250 and its top at 50, so the 20 × 20 badge starts at (240, 40).
             m.centerX().equalTo(*control, A::Trailing);
             // text[1] is the terminating zero for "1" and a digit for "12345", so it tells the
             // two apart. The longer badge goes 100 lower, where the pair does not overlap.
             m.centerY().equalTo(*control, A::Top).offset(text[1] ? 100 : 0);
             m.height().equalTo(20);
             m.width().greaterThanOrEqualTo(20).priority(750);
             // These pads ask for the label's width plus 6. For "1" that is 12, which loses to the
             // minimum of 20; for "12345" it is 36, which satisfies both.
             m.left().equalTo(*label).offset(-3).priority(250);
             m.right().equalTo(*label).offset(3).priority(250);
           });
           constrain(*label).make([&](ConstraintMaker& m) {
             m.center().equalTo(*badge);
             m.height().equalTo(20);
           });
           if (text[1]) {
             out.push_back({badge, {232, 140, 36, 20}});  // "12345" is 30 wide: the pads hold
             out.push_back({label, {3, 0, 30, 20}});
           } else {
             out.push_back({badge, {240, 40, 20, 20}});  // "1" is 6 wide: the minimum holds
           }
         }
         return out;
       }},
      {"a label with no line limit wraps at its solved width",
       [](View& root) -> std::vector<Expect> {
         auto label = add(root, makeLabel(words(4), 10, 0));  // 87.5 on one line
         auto below = add(root);
         constrain(*label).make([&](ConstraintMaker& m) {
           m.left().equalTo(10);
           m.top().equalTo(5);
           // The right edge is measured from the root's left, so the label runs from 10 to 60. In
           // 50 points two words fit (42.5) and three do not (65), which gives two lines.
           m.right().equalTo(root, A::Left).offset(60);
         });
         constrain(*below).make([&](ConstraintMaker& m) {
           m.left().equalTo(10);
           m.top().equalTo(*label, A::Bottom).offset(10);
           m.width().height().equalTo(10);
         });
         return {{label, {10, 5, 50, 24}}, {below, {10, 39, 10, 10}}};  // two lines of 12
       }},
      {"labels between two views: compressed by required edges, hugging their text",
       [](View& root) -> std::vector<Expect> {
         auto a = add(root), b = add(root);
         constrain(*a).make([&](ConstraintMaker& m) {
           m.left().equalTo(root);
           m.top().equalTo(100);
           m.width().equalTo(50);
           m.height().equalTo(20);
         });
         constrain(*b).make([&](ConstraintMaker& m) {
           // This view starts at 50 + 70 = 120. With 5 points kept free on either side, a label
           // between the two has from 55 to 115, so 60 at most.
           m.left().equalTo(*a, A::Right).offset(70);
           m.top().equalTo(*a);
           m.size().equalTo(*a);
         });
         auto longLabel = add(root, makeLabel(std::string(20, 'a'), 10));  // 100 wide
         auto shortLabel = add(root, makeLabel("aa", 10));
         for (auto& l : {longLabel, shortLabel})
           constrain(*l).make([&](ConstraintMaker& m) {
             m.left().equalTo(*a, A::Right).offset(5);
             // The limit is an inequality, so the long label is cut from 100 to 60 by it, while
             // the short one keeps its own width of 10 and is not stretched.
             m.right().lessThanOrEqualTo(*b, A::Left).offset(-5);
             m.top().equalTo(*a, A::Top).offset(l == shortLabel ? 25 : 0);
           });
         return {{b, {120, 100, 50, 20}}, {longLabel, {55, 100, 60, 12}}, {shortLabel, {55, 125, 10, 12}}};
       }},
      {"buttons from title, image and insets; image views from their image",
       [](View& root) -> std::vector<Expect> {
         auto button = add(root, std::make_shared<Button>());
         button->setTitle("ab");  // 15-point title: 15 × 18
         button->setImage(Image::blank(20, 10));
         // The order is top, left, bottom, right. The width is 3 + 20 + 15 + 5 = 43, and the
         // height is the taller of title and image plus insets, 2 + 18 + 4 = 24.
         button->setContentEdgeInsets({2, 3, 4, 5});
         auto image = add(root, std::make_shared<ImageView>(Image::blank(30, 12)));
         auto empty = add(root, std::make_shared<ImageView>());  // no picture, no size of its own
         constrain(*button).make([&](ConstraintMaker& m) { m.left().top().equalTo(root); });
         constrain(*image).make([&](ConstraintMaker& m) {
           m.left().equalTo(*button, A::Right);
           m.top().equalTo(root);
         });
         constrain(*empty).make([&](ConstraintMaker& m) {
           // Both the left and the top follow the image's bottom edge, at 12, so a horizontal
           // position is taken from a vertical one. No constraint or picture gives a height, and
           // it comes out as 0.
           m.left().top().equalTo(*image, A::Bottom);
           m.width().equalTo(5);
         });
         return {{button, {0, 0, 43, 24}}, {image, {43, 0, 30, 12}}, {empty, {12, 12, 5, 0}}};
       }},
      {"frame-laid and constrained views mix",
       [](View& root) -> std::vector<Expect> {
         auto framed = add(root, std::make_shared<View>(Rect(20, 30, 40, 50)));
         auto inner = add(*framed, std::make_shared<View>(Rect(1, 2, 3, 4)));
         auto follower = add(root);
         constrain(*follower).make([&](ConstraintMaker& m) {
           m.left().equalTo(*framed, A::Right).offset(5);
           // The inner view's frame must be converted to the root: 30 + 2 + 4 = 36. The left edge
           // is 20 + 40 + 5 = 65, and the width is taken from the other view's height of 50.
           m.top().equalTo(*inner, A::Bottom);  // a frame-laid view deeper down
           m.width().equalTo(*framed, A::Height);
           m.height().equalTo(1);
         });
         return {{framed, {20, 30, 40, 50}}, {inner, {1, 2, 3, 4}}, {follower, {65, 36, 50, 1}}};
       }},
  };
  return cases;
}

TEST_F(ConstraintLayoutTest, SolvesEveryCaseToItsFrames) {
  for (const FrameCase& c : frameCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a root of its own, so views and constraints from one case cannot affect the
    // next.
    auto root = std::make_shared<View>(Rect(0, 0, 375, 600));
    std::vector<Expect> expected = c.build(*root);
    root->layoutIfNeeded();
    for (const Expect& e : expected) EXPECT_EQ(toString(e.view->frame()), toString(e.frame));
  }
}

TEST_F(ConstraintLayoutTest, ConstantsChangesAndRemovalsReSolveOnTheNextPass) {
  auto a = add(*root_);
  // The constraints come back in the order they were named: left, top, width, height. The code
  // below relies on made[0] being the left one.
  auto made = constrain(*a).make([&](ConstraintMaker& m) {
    m.left().top().equalTo(*root_).offset(10);
    m.width().height().equalTo(20);
  });
  root_->layoutIfNeeded();
  EXPECT_EQ(a->frame(), Rect(10, 10, 20, 20));
  made[0]->setConstant(30);
  // Setting the constant marks the root for layout, and the frame moves in the pass that follows.
  EXPECT_TRUE(root_->needsLayout());
  root_->layoutIfNeeded();
  EXPECT_EQ(a->frame(), Rect(30, 10, 20, 20));
  // update changes the matching constraint instead of adding a rival.
  constrain(*a).update([&](ConstraintMaker& m) { m.width().equalTo(40); });
  // Still four: had the update added a second width, two required widths of 20 and 40 would now
  // conflict.
  EXPECT_EQ(constraintsOf(*a).size(), 4u);
  root_->layoutIfNeeded();
  EXPECT_EQ(a->frame(), Rect(30, 10, 40, 20));
  // A direct constraint beside the builder's; removing the builder's left
  // leaves it in charge.
  auto direct = LayoutConstraint::make(*a, A::Left, LayoutRelation::GreaterOrEqual, root_.get(), A::CenterX, 1, 0);
  direct->setActive(true);
  // Left = 30 cannot hold together with left ≥ 187.5, so the builder's constraint is switched off
  // before the next pass. The inequality then places the view right at its limit, half of 375.
  made[0]->setActive(false);
  root_->layoutIfNeeded();
  EXPECT_EQ(a->frame().x(), 187.5);
  EXPECT_EQ(direct->description(), "UIView.left >= UIView.centerX × 1 + 0 @1000");
  // The superview grows: the next pass follows.
  root_->setFrame(Rect(0, 0, 475, 600));
  root_->layoutIfNeeded();
  EXPECT_EQ(a->frame().x(), 237.5);
}

TEST_F(ConstraintLayoutTest, TextChangesMeasureAgain) {
  auto label = add(*root_, makeLabel("aa", 10));
  // Only the position is constrained. The size comes from the text, so a label that was not
  // measured again would keep its old frame.
  constrain(*label).make([&](ConstraintMaker& m) { m.left().top().equalTo(*root_); });
  root_->layoutIfNeeded();
  EXPECT_EQ(label->frame(), Rect(0, 0, 10, 12));
  label->setText("aaaa");
  root_->layoutIfNeeded();
  EXPECT_EQ(label->frame(), Rect(0, 0, 20, 12));
  label->setFont(Font::systemFont(20));
  root_->layoutIfNeeded();
  EXPECT_EQ(label->frame(), Rect(0, 0, 40, 24));
}

// The score row: expanded, a detail box under the title and the score under
// it; collapsed, the box has no size and the score sits under the title.
class ScoreRow : public View {
 public:
  ScoreRow() : View(Rect(0, 0, 375, 100)) {}
  // Must be called before the first layout pass, because updateConstraints dereferences the labels
  // and the box that are made here. The title's constraints are set once and stay through later
  // changes.
  void build() {
    title = add(*this, makeLabel("Score", 15));
    box = add(*this);
    score = add(*this, makeLabel("90", 15));
    constrain(*title).make([&](ConstraintMaker& m) {
      m.left().equalTo(20);
      m.top().equalTo(12.5);
    });
    setNeedsUpdateConstraints();
  }
  // Records the state and asks for an update; the constraints themselves are exchanged in the next
  // layout pass.
  void setExpanded(bool on) {
    expanded = on;
    setNeedsUpdateConstraints();
  }
  void updateConstraints() override {
    ++updates;
    // remake drops the constraints made earlier for the view before adding the new ones, so
    // neither branch has to undo the other. Adding to them instead would leave the heights 0 and
    // 35 in conflict.
    constrain(*box).remake([&](ConstraintMaker& m) {
      m.right().equalTo(*this).offset(-15);
      if (expanded) {
        m.top().equalTo(*title, A::Bottom).offset(10);
        m.width().equalTo(305);
        m.height().equalTo(35);
      } else {
        m.top().equalTo(*title, A::Bottom);
        m.size().equalTo(0);
      }
    });
    constrain(*score).remake([&](ConstraintMaker& m) {
      m.left().equalTo(*title);
      if (expanded)
        m.top().equalTo(*box, A::Bottom).offset(10);
      else
        m.top().equalTo(*title, A::Bottom).offset(12);
    });
  }
  std::shared_ptr<Label> title, score;
  std::shared_ptr<View> box;
  bool expanded = false;
  int updates = 0;
};

TEST_F(ConstraintLayoutTest, RemakeInUpdateConstraintsMovesTheViews) {
  auto row = std::make_shared<ScoreRow>();
  row->build();
  row->layoutIfNeeded();
  EXPECT_EQ(row->updates, 1);
  EXPECT_EQ(toString(row->box->frame()), toString(Rect(360, 30.5, 0, 0)));  // title: 12.5 + 18
  // The score is 12 below the title's bottom at 30.5, so at 42.5. Two digits at size 15 measure 15
  // × 18.
  EXPECT_EQ(toString(row->score->frame()), toString(Rect(20, 42.5, 15, 18)));
  row->setExpanded(true);
  row->layoutIfNeeded();
  EXPECT_EQ(row->updates, 2);
  // Expanded, the box starts 10 below the title at 40.5 and ends at 75.5; another 10 puts the
  // score at 85.5.
  EXPECT_EQ(toString(row->box->frame()), toString(Rect(55, 40.5, 305, 35)));
  EXPECT_EQ(toString(row->score->frame()), toString(Rect(20, 85.5, 15, 18)));
  EXPECT_EQ(constraintsOf(*row->box).size(), 4u);  // the collapsed ones went
  row->setExpanded(false);
  row->layoutIfNeeded();
  EXPECT_EQ(toString(row->score->frame()), toString(Rect(20, 42.5, 15, 18)));
  row->layoutIfNeeded();
  // The second of two passes in a row had no request pending, so it must not run updateConstraints
  // again.
  EXPECT_EQ(row->updates, 3);  // only when asked
}

TEST_F(ConstraintLayoutTest, CentringMovedInAnAnimatedPassAnimatesOnTheClock) {
  std::vector<std::shared_ptr<View>> buttons;
  for (int i = 0; i < 3; ++i) buttons.push_back(add(*root_, std::make_shared<View>(Rect(i * 125, 0, 125, 30))));
  auto line = add(*root_);
  std::shared_ptr<LayoutConstraint> centring;
  auto centreOn = [&](int i) {
    // The old centring goes before the new one is made: both are required, and together they would
    // conflict. The line moves in the next layout pass, not here.
    if (centring) centring->setActive(false);
    centring = constrain(*line).make([&](ConstraintMaker& m) { m.centerX().equalTo(*buttons[i]); })[0];
  };
  constrain(*line).make([&](ConstraintMaker& m) {
    m.top().equalTo(30);
    m.height().equalTo(1);
    // Two thirds of 125 has no exact value, which is why the positions below are compared with a
    // tolerance.
    m.width().equalTo(*buttons[0]).multipliedBy(2.0 / 3);
  });
  centreOn(0);
  root_->layoutIfNeeded();
  EXPECT_NEAR(line->frame().midX(), 62.5, 1e-5);
  for (int target : {2, 0}) {
    std::vector<bool> done;
    centreOn(target);
    // The layout pass runs inside the animation block, so the frame change it makes is what gets
    // animated. Centres go from 62.5 to 312.5 for target 2, then back to 62.5 for target 0.
    animate(
        0.3, [&] { root_->layoutIfNeeded(); }, [&](bool finished) { done.push_back(finished); });
    EXPECT_NEAR(line->frame().midX(), 62.5 + target * 125, 1e-5);  // the model value at once
    EXPECT_EQ(animationsInFlight(), 1u);
    // One millisecond before the end the completion must not have run; the last step brings the
    // total to 0.3 s and it runs once.
    VirtualTime::advance(0.299);
    EXPECT_TRUE(done.empty());
    VirtualTime::advance(0.001);
    EXPECT_EQ(done, std::vector<bool>{true});
  }
}

class LogCapture {
 public:
  LogCapture() {
    // The sink holds a pointer to this object, so the destructor has to take it away before the
    // lines are gone. It sets the sink to null and does not restore an earlier one.
    setDebugLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { setDebugLogSink(nullptr); }
  // Counts the lines that contain the text; a line that contains it twice counts once.
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

TEST_F(ConstraintLayoutTest, AConflictingRequiredConstraintIsDroppedAndLoggedOnce) {
  LogCapture log;
  auto label = add(*root_, makeLabel("aa", 10));
  constrain(*label).make([&](ConstraintMaker& m) {
    m.left().equalTo(*root_).offset(10);
    m.top().equalTo(0);
  });
  constrain(*label).make([&](ConstraintMaker& m) { m.left().equalTo(*root_).offset(20); });
  // The counter is not reset between tests, so the check below looks at the increase from here.
  const auto dropped = constraintLayoutStats().droppedConflicts;
  for (int pass = 0; pass < 3; ++pass) {
    root_->layoutIfNeeded();
    EXPECT_EQ(label->frame().x(), 10);  // the earlier constraint wins, every time
    // A different height on each turn makes the next pass solve again. The conflict thus comes up
    // in several passes, while it may be counted and logged a single time.
    root_->setFrame(Rect(0, 0, 375, 600 + pass + 1));
  }
  EXPECT_EQ(constraintLayoutStats().droppedConflicts, dropped + 1);
  EXPECT_EQ(log.count("dropped UILabel.left == UIView.left × 1 + 20 @1000"), 1) << testing::PrintToString(log.lines);

  // A required content size gives way to a required constraint the same way.
  auto rigid = add(*root_, makeLabel("aa", 10));  // 12 high
  // At 1000, hugging forbids the label to grow and resistance forbids it to shrink, so its height
  // of 12 is as binding as a constraint until it meets height = 30.
  rigid->setContentHuggingPriority(1000, LayoutAxis::Vertical);
  rigid->setContentCompressionResistancePriority(1000, LayoutAxis::Vertical);
  constrain(*rigid).make([&](ConstraintMaker& m) {
    m.left().top().equalTo(*root_);
    m.height().equalTo(30);
  });
  root_->layoutIfNeeded();
  EXPECT_EQ(rigid->frame(), Rect(0, 0, 10, 30));
  EXPECT_EQ(log.count("dropped the required frame or content size of a UILabel"), 1);
}

TEST_F(ConstraintLayoutTest, WrappingThatFeedsBackSettlesInTwoSolvesAndSaysSo) {
  LogCapture log;
  auto label = add(*root_, makeLabel(words(10), 10, 0));
  // Priorities of 1 keep the text's natural width from competing in earnest with the rule that
  // ties the width to the height.
  label->setContentHuggingPriority(1, LayoutAxis::Horizontal);
  label->setContentCompressionResistancePriority(1, LayoutAxis::Horizontal);
  constrain(*label).make([&](ConstraintMaker& m) {
    m.left().top().equalTo(*root_);
    m.width().equalTo(*label, A::Height).multipliedBy(2);  // narrower wraps taller, which widens it
  });
  const ConstraintLayoutStats before = constraintLayoutStats();
  root_->layoutIfNeeded();
  // There is no stable answer: at 24 wide each word takes a line, which makes 120 high and 240
  // wide; at 240 all ten words (222.5) fit on one line, 12 high, which asks for 24 again. The pass
  // therefore has to stop after a fixed number of solves.
  EXPECT_EQ(constraintLayoutStats().solves - before.solves, 2u);
  EXPECT_EQ(constraintLayoutStats().unsettledPasses - before.unsettledPasses, 1u);
  EXPECT_EQ(label->frame(), Rect(0, 0, 240, 120));  // the second solve: ten lines at 24
  EXPECT_EQ(log.count("did not settle in two solves"), 1);
}

TEST_F(ConstraintLayoutTest, AmbiguousLayoutsResolveTheSameWayEveryTime) {
  auto build = [&] {
    auto root = std::make_shared<View>(Rect(0, 0, 375, 600));
    auto a = add(*root), b = add(*root);
    constrain(*a).make([&](ConstraintMaker& m) {
      // Lower and upper limits leave many valid positions and widths. The test does not say which
      // one is right, only that building the same views again gives the same one.
      m.left().greaterThanOrEqualTo(10);
      m.width().greaterThanOrEqualTo(20);
      m.top().height().equalTo(10);
    });
    constrain(*b).make([&](ConstraintMaker& m) {
      m.left().equalTo(*a, A::Right).offset(5);
      m.right().lessThanOrEqualTo(*root).offset(-10);
      m.top().height().equalTo(*a);
    });
    root->layoutIfNeeded();
    return toString(a->frame()) + toString(b->frame());
  };
  const std::string first = build();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(build(), first);
}

// A task row in the shape of the special-task list: clock and time span
// with a badge on the right, symbol and name, a description that wraps, a
// status line, then a 10-point band closing the row.
class TaskCell : public TableViewCell {
 public:
  TaskCell() : TableViewCell(TableViewCellStyle::Default, "task") {
    // The constraints refer to the content view and not to the cell, so the height they add up to
    // is the content's height.
    View& c = contentView();
    clock = add(c);
    time = add(c, makeLabel("", 12));
    badge = add(c);
    badgeLabel = add(*badge, makeLabel("", 12));
    symbol = add(c);
    name = add(c, makeLabel("", 15));
    detail = add(c, makeLabel("", 14, 0));
    status = add(c, makeLabel("", 12));
    band = add(c);
    constrain(*clock).make([&](ConstraintMaker& m) {
      m.left().equalTo(c).offset(10);
      m.centerY().equalTo(*time);
      m.size().equalTo(9);
    });
    constrain(*time).make([&](ConstraintMaker& m) {
      m.left().equalTo(*clock, A::Right).offset(5);
      m.top().equalTo(c).offset(20);
    });
    constrain(*badge).make([&](ConstraintMaker& m) {
      m.right().equalTo(c).offset(-10);
      m.centerY().equalTo(*time);
      // The badge follows its digits with 5 points on either side but does not get narrower than
      // 20, since the minimum has the higher priority.
      m.width().greaterThanOrEqualTo(20).priority(750);
      m.left().equalTo(*badgeLabel).offset(-5).priority(250);
      m.right().equalTo(*badgeLabel).offset(5).priority(250);
      m.height().equalTo(*badgeLabel).offset(10);
    });
    constrain(*badgeLabel).make([&](ConstraintMaker& m) { m.center().equalTo(*badge); });
    constrain(*symbol).make([&](ConstraintMaker& m) {
      m.left().equalTo(c).offset(10);
      m.centerY().equalTo(*name);
      m.size().equalTo(16);
    });
    constrain(*name).make([&](ConstraintMaker& m) {
      m.left().equalTo(*symbol, A::Right).offset(5);
      m.top().equalTo(*time, A::Bottom).offset(10);
      // The name keeps its own width up to 10 points from the right edge; a longer one is cut
      // there.
      m.right().lessThanOrEqualTo(c).offset(-10);
    });
    constrain(*detail).make([&](ConstraintMaker& m) {
      m.left().equalTo(*name);
      // Both sides are fixed, so the width depends on the row alone: the left is 10 + 16 + 5 = 31,
      // and at 375 wide that leaves 304. The label wraps at this width, and the line count sets
      // the row's height.
      m.right().equalTo(c).offset(-40);
      m.top().equalTo(*name, A::Bottom).offset(10);
    });
    constrain(*status).make([&](ConstraintMaker& m) {
      m.left().equalTo(*name);
      m.top().equalTo(*detail, A::Bottom).offset(10);
    });
    constrain(*band).make([&](ConstraintMaker& m) {
      // The band joins the bottom edge to the chain that starts at the time label's top. With this
      // link the content's height is the sum of the labels and gaps; without it nothing would tie
      // the row's bottom to its text.
      m.left().right().bottom().equalTo(c);
      m.top().equalTo(*status, A::Bottom).offset(20);
      m.height().equalTo(10);
    });
  }
  std::shared_ptr<View> clock, badge, symbol, band;
  std::shared_ptr<Label> time, badgeLabel, name, detail, status;
};

struct TaskRows : TableViewDataSource, TableViewDelegate {
  std::vector<std::string> details;
  // Counts how often a cell was asked for, by row, so a test can tell which rows the table built
  // again.
  std::map<std::size_t, int> asked;
  std::size_t numberOfRows(TableView&, std::size_t) override { return details.size(); }
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath p) override {
    ++asked[p.row];
    // The result is null when there is no cell to reuse. The cast is unchecked, so cells of
    // another class must not be filed under "task".
    auto cell = std::static_pointer_cast<TaskCell>(t.dequeueReusableCell("task"));
    if (!cell) cell = std::make_shared<TaskCell>();
    cell->time->setText("2026-01-0" + std::to_string(p.row + 1) + " ~ 2026-02-01");
    // A reused cell still has the texts of its former row, so all five are set on each call. The
    // row number also sets the count of digits, which gives badges of different widths.
    cell->badgeLabel->setText(std::string(p.row + 1, '9'));
    cell->name->setText("Task " + std::to_string(p.row + 1));
    cell->detail->setText(details[p.row]);
    cell->status->setText("In progress");
    return cell;
  }
  // This value makes the table work out the height from the cell's constraints; the estimate is
  // used until it has done so.
  double heightForRow(TableView&, IndexPath) override { return kAutomaticRowHeight; }
};

// Holds the data source beside the table, so it stays alive while the table uses it, however the
// table refers to it.
struct TaskTable {
  explicit TaskTable(double width, std::vector<std::string> details) {
    rows->details = std::move(details);
    table = std::make_shared<TableView>(Rect(0, 0, width, 600), TableViewStyle::Plain);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setEstimatedRowHeight(131);
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
    // Rows are loaded and laid out before the constructor ends, so a test can read cells and
    // frames at once.
    table->layoutIfNeeded();
  }
  std::shared_ptr<TaskRows> rows = std::make_shared<TaskRows>();
  std::shared_ptr<TableView> table;
};

TEST_F(ConstraintLayoutTest, TheTaskListAtThreeWidthsMatchesItsFrameDumps) {
  for (double width : {320.0, 375.0, 414.0}) {
    TaskTable t(width, {words(3), words(20), words(60)});
    const std::string name =
        "platform/ui/tests/fixtures/goldens/constraint_task_list_" + std::to_string(static_cast<int>(width)) + ".txt";
    // The whole view tree is compared as text, so a change to the cell's constraints, its texts or
    // the fake measurer's sizes shows up in all three dumps.
    GoldenResult r = checkTextGolden(UIDriver::dumpTree(*t.table), name);
    EXPECT_TRUE(r.passed) << r.message;
  }
}

// A fitting size asked again after a change (and a pass at the host's own
// frame between) is what a host built afresh with that change answers.
TEST_F(ConstraintLayoutTest, AFittingSizeAskedAgainFollowsEveryChange) {
  struct Built {
    // The host comes first because the members after it are added to it while they are
    // initialised, in the order of declaration.
    std::shared_ptr<View> host = std::make_shared<View>(Rect(0, 0, 375, 100));
    std::shared_ptr<View> pin = add(*host, std::make_shared<View>(Rect(0, 5, 10, 10)));  // frame-laid
    std::shared_ptr<Label> label = add(*host, makeLabel(words(20), 14, 0));
    std::shared_ptr<LayoutConstraint> top, bottom;
    Built() {
      auto made = constrain(*label).make([&](ConstraintMaker& m) {
        m.top().equalTo(*pin, A::Bottom).offset(10);
        m.bottom().equalTo(*host).offset(-10);
        m.left().equalTo(10);
        m.right().equalTo(-10);
      });
      // The indexes follow the order of the calls above, top and then bottom; swapping those two
      // calls would make the changes below act on the wrong constraint.
      top = made[0];
      bottom = made[1];
    }
    // The width is set at 375, which leaves 355 for the text. The height is asked for as 0, and
    // the constraints from the pin down to the host's bottom push it up.
    Size fitting() { return host->systemLayoutSizeFittingSize({375, 0}); }
  };
  const std::vector<std::pair<const char*, std::function<void(Built&)>>> changes = {
      {"nothing", [](Built&) {}},
      {"text", [](Built& b) { b.label->setText(words(60)); }},
      {"font", [](Built& b) { b.label->setFont(Font::systemFont(20)); }},
      {"constant", [](Built& b) { b.top->setConstant(30); }},
      {"priority", [](Built& b) { b.bottom->setPriority(10); }},
      {"deactivated", [](Built& b) { b.bottom->setActive(false); }},
      {"frame-laid view moved", [](Built& b) { b.pin->setFrame(Rect(0, 25, 10, 10)); }},
      {"new constraint", [](Built& b) { constrain(*b.label).make([](ConstraintMaker& m) { m.height().equalTo(90); }); }},
  };
  for (const auto& [name, change] : changes) {
    Built kept;
    const Size before = kept.fitting();
    // This pass solves for the host's own height of 100, so what it leaves behind must not show in
    // the next fitting size.
    kept.host->layoutIfNeeded();
    change(kept);
    Built fresh;
    change(fresh);
    const Size expected = fresh.fitting();
    EXPECT_EQ(kept.fitting(), expected) << name;
    // Each real change has to alter the size. Otherwise the comparison above would pass even if
    // the change had been ignored.
    if (std::string(name) != "nothing") {
      EXPECT_NE(expected, before) << name;
    }
  }
}

TEST_F(ConstraintLayoutTest, SelfSizingRowsAreAsHighAsTheirContent) {
  // The description is 304 wide (31 to 40 from the right) in 14-point text:
  // nine words of "aaaa" a line, 16.8 high; 1, 3 and 10 lines.
  TaskTable t(375, {words(9), words(27), words(90)});
  std::vector<double> heights;
  // Nine words take 9 × 28 + 8 × 3.5 = 280, and a tenth would need 311.5, more than 304. So 9, 27
  // and 90 words fill 1, 3 and 10 lines.
  const int lines[] = {1, 3, 10};
  for (std::size_t r = 0; r < 3; ++r) {
    auto* cell = static_cast<TaskCell*>(t.table->cellForRow({0, r}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->detail->frame().width(), 304) << r;
    EXPECT_NEAR(cell->detail->frame().height(), lines[r] * 16.8, 1) << r;
    heights.push_back(t.table->rectForRow({0, r}).height());
    EXPECT_EQ(heights.back(), cell->band->frame().maxY()) << r;  // the content's bottom
    // Below the description come a gap of 10, the status line at 15 (12 × 1.2 = 14.4, taken up to
    // a whole point), a gap of 20 and the band of 10.
    EXPECT_EQ(heights.back(), cell->detail->frame().maxY() + 10 + 15 + 20 + 10) << r;
  }

  // A new text in one row measures that row only.
  t.rows->details[0] = words(27);
  // Cleared after the first layout, so that the counts below come from the reload alone.
  t.rows->asked.clear();
  t.table->reloadRows({{0, 0}});
  t.table->layoutIfNeeded();
  // Row 0 now has the same text as row 1, so it must reach the same height, while the other two
  // rows keep theirs.
  EXPECT_EQ(t.table->rectForRow({0, 0}).height(), heights[1]);
  EXPECT_EQ(t.table->rectForRow({0, 1}).height(), heights[1]);
  EXPECT_EQ(t.table->rectForRow({0, 2}).height(), heights[2]);
  // count does not add an entry, so it shows whether a row was asked for at all; reading with []
  // would insert a zero.
  EXPECT_EQ(t.rows->asked.count(1) + t.rows->asked.count(2), 0u);
  EXPECT_GT(t.rows->asked[0], 0);
  // Until a table has a width its self-sizing rows take the estimate.
  auto rows = std::make_shared<TaskRows>();
  rows->details = {words(9)};
  auto early = std::make_shared<TableView>(Rect(), TableViewStyle::Plain);
  early->setEstimatedRowHeight(131);
  early->setDataSource(rows);
  early->setDelegate(rows);
  early->reloadData();
  EXPECT_EQ(early->rectForRow({0, 0}).height(), 131);
  early->setFrame(Rect(0, 0, 375, 600));
  early->layoutIfNeeded();
  // Once the table has its width, the estimate of 131 gives way to the measured height, the same
  // as that of the first table's row with this text.
  EXPECT_EQ(early->rectForRow({0, 0}).height(), heights[0]);

  // A new width measures them all again.
  t.table->setFrame(Rect(0, 0, 320, 600));
  t.table->layoutIfNeeded();
  // At 320 the description is 249 wide and holds eight words a line instead of nine, so 90 words
  // need 12 lines rather than 10.
  EXPECT_GT(t.table->rectForRow({0, 2}).height(), heights[2]);
}

}  // namespace
}  // namespace platform::ui
