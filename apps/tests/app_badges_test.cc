// The badges of tab buttons and grid icons, the "New" tag and the grid tile,
// in the VESK build and in another.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/app_item_cell.h"
#include "apps/new_app_tag_util.h"
#include "foundation/build_switches.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace apps {
namespace {

namespace ui = platform::ui;

// Gives each test a view 80 wide and 49 high that already carries a badge, plus helpers that find
// the badge and its label by tag. The expected frames below are all written from kWidth, so
// changing it moves them together.
class AppBadgesTest : public foundation::testing::FoundationTest {
 protected:
  static constexpr double kWidth = 80;

  std::shared_ptr<ui::View> host() {
    auto v = std::make_shared<ui::View>(ui::Rect(0, 0, kWidth, 49));
    NewAPPTagUtil::addAppTagView(*v);
    return v;
  }
  static ui::View* badge(ui::View& v) { return v.viewWithTag(NewAPPTagUtil::kBadgeTag); }
  // Dereferences the badge without a check, so it may be called just on a view that went through
  // addAppTagView.
  static ui::Label* label(ui::View& v) {
    return dynamic_cast<ui::Label*>(badge(v)->viewWithTag(NewAPPTagUtil::kBadgeLabelTag));
  }
  // Badges grow by how much wider their text is than a single "9" in the same bold font. Measuring
  // here with the same text measurer keeps the expected frames right whatever widths the font has.
  static double overNine(const std::string& text, double size) {
    const ui::Font font = ui::Font::boldSystemFont(size);
    return ui::textMeasurer()->singleLineSize(text, font).width - ui::textMeasurer()->singleLineSize("9", font).width;
  }
};

TEST_F(AppBadgesTest, TabButtonBadgeInBothBuilds) {
  // The VESK round has to come first: the fixture starts in that build, and the bundle switch in
  // the second round is not undone inside the loop.
  for (const bool vesk : {true, false}) {
    if (!vesk) useOwnMainBundle("PlaHuBundle");
    ASSERT_EQ(foundation::UIAdapterUtil::isVESKApp(), vesk);
    // k shifts the word badge, s is the side of the dot and m shifts the dot. The dot's left edge
    // comes out the same in both builds: 80 - 9 + 2 - 26 = 47 for VESK and 80 - 12 + 5 - 26 = 47
    // for the other. The word starts at 50 - dNew / 2 against 55 - dNew / 2.
    const double k = vesk ? -2 : 3, s = vesk ? 9 : 12, m = vesk ? 2 : 5;
    const double d42 = overNine("42", 12), dPlus = overNine("99+", 12), dNew = overNine("new", 10);
    struct Case {
      std::optional<std::string> text;
      bool shown;
      std::string label;  // "" for the dot
      ui::Rect frame;     // of the picture when shown
    };
    // The order matters, because all cases run on one view: "-3" expects the "7" of the case
    // before it to be still showing. A count of 100 or more becomes "99+", while text that is
    // neither a number nor a known word hides the badge.
    const std::vector<Case> cases = {
        {"7", true, "7", {kWidth - 35, 4, 20, 20}},
        {"-3", true, "7", {kWidth - 35, 4, 20, 20}},  // a negative count leaves the badge as it was
        {"0", false, "", {}},
        {"42", true, "42", {kWidth - 15 - d42 / 2 - 18, 4, d42 + 20, 20}},
        {std::nullopt, false, "", {}},
        {"120", true, "99+", {kWidth - 15 - dPlus / 2 - 18, 4, dPlus + 18, 20}},
        {"x", false, "", {}},
        {"new", true, "new", {kWidth - 18 + k - dNew / 2 - 10, 6, dNew + 18, 18}},
        {"Push", true, "", {kWidth - s + m - 26, 5, s, s}},
    };
    auto v = host();
    for (const Case& c : cases) {
      NewAPPTagUtil::displayaddTagViewOnTabar(*v, c.text);
      const std::string what = (vesk ? "VESK " : "other ") + c.text.value_or("nil");
      EXPECT_EQ(!badge(*v)->isHidden(), c.shown) << what;
      if (!c.shown) continue;
      EXPECT_EQ(badge(*v)->frame(), c.frame) << what;
      // A dot has its label hidden, and the label may still hold an earlier text, so a hidden
      // label is read as empty.
      EXPECT_EQ(label(*v)->isHidden() ? "" : label(*v)->text(), c.label) << what;
    }
    // From 100 the label is 2 points wider than its picture.
    NewAPPTagUtil::displayaddTagViewOnTabar(*v, "120");
    EXPECT_DOUBLE_EQ(label(*v)->frame().width(), badge(*v)->frame().width() + 2);
  }
}

TEST_F(AppBadgesTest, OneBadgePerViewAndNoneWithoutIt) {
  auto v = host();
  // host() has already added a badge, so this second call must find it and add nothing.
  NewAPPTagUtil::addAppTagView(*v);
  EXPECT_EQ(v->subviews().size(), 1u);

  auto bare = std::make_shared<ui::View>(ui::Rect(0, 0, kWidth, 49));
  // Showing a text does not create a badge: a view that was not prepared with addAppTagView stays
  // without subviews.
  NewAPPTagUtil::displayaddAppTagView(*bare, "new");
  NewAPPTagUtil::displayaddTagViewOnTabar(*bare, "7");
  EXPECT_TRUE(bare->subviews().empty());
}

TEST_F(AppBadgesTest, GridIconShowsTheWordOrADot) {
  auto v = host();
  const double d = overNine("new", 10);
  NewAPPTagUtil::displayaddAppTagView(*v, "new");
  // The word is centred on its extra width and sits 5 points above the top edge of the icon.
  EXPECT_EQ(badge(*v)->frame(), ui::Rect(kWidth - 13 - d / 2, -5, d + 18, 18));
  EXPECT_EQ(label(*v)->text(), "new");
  // On a grid icon a count is drawn as a dot too, unlike on a tab button. The dot starts at 80 - 7
  // = 73 and is 12 wide, so it reaches 5 points past the right edge.
  for (const char* text : {"Push", "3"}) {
    NewAPPTagUtil::displayaddAppTagView(*v, text);
    EXPECT_FALSE(badge(*v)->isHidden()) << text;
    EXPECT_EQ(badge(*v)->frame(), ui::Rect(kWidth - 7, -5, 12, 12)) << text;
  }
  NewAPPTagUtil::displayaddAppTagView(*v, "");
  EXPECT_TRUE(badge(*v)->isHidden());
  NewAPPTagUtil::displayaddAppTagView(*v, std::nullopt);
  EXPECT_TRUE(badge(*v)->isHidden());
}

// A dot draws the plain picture; the word or a count shown after it must get
// the stretched picture back, else the word sits on a squeezed dot.
TEST_F(AppBadgesTest, WordAndCountAfterADotGetTheStretchedPictureBack) {
  for (const char* next : {"new", "7", "42"}) {
    // A fresh view for each text, so that every one of them directly follows a dot.
    auto tab = host();
    NewAPPTagUtil::displayaddTagViewOnTabar(*tab, "Push");
    // Checked first, because without a plain picture here the later check would pass even if the
    // picture were not changed back.
    ASSERT_FALSE(dynamic_cast<ui::ImageView*>(badge(*tab))->image().isResizable());
    NewAPPTagUtil::displayaddTagViewOnTabar(*tab, next);
    EXPECT_TRUE(dynamic_cast<ui::ImageView*>(badge(*tab))->image().isResizable()) << next;
    EXPECT_FALSE(label(*tab)->isHidden()) << next;
    EXPECT_EQ(label(*tab)->text(), next);
  }
  auto icon = host();
  NewAPPTagUtil::displayaddAppTagView(*icon, "Push");
  ASSERT_FALSE(dynamic_cast<ui::ImageView*>(badge(*icon))->image().isResizable());
  NewAPPTagUtil::displayaddAppTagView(*icon, "new");
  EXPECT_TRUE(dynamic_cast<ui::ImageView*>(badge(*icon))->image().isResizable());
  EXPECT_EQ(label(*icon)->text(), "new");
}

TEST_F(AppBadgesTest, NewTagSitsOnTheMiddleOfItsRow) {
  NewAppTagView tag(ui::Rect(0, 0, 60, 55));
  const double w = overNine(NewAppTagView::kText, 12) + 20;
  // The row is 55 high, so the tag starts at 27.5 - 10 = 17.5.
  EXPECT_EQ(tag.badge().frame(), ui::Rect(2, 55.0 / 2 - 10, w, 20));
  EXPECT_EQ(tag.label().text(), "New");
}

// Records which tiles reported a tap on the icon or on the delete button, and can be told to
// decline the delete action. It keeps plain pointers, which are good just as long as the tile
// lives; the test counts them and does not follow them.
class RecordingGridOwner : public AppListImageViewOwner {
 public:
  explicit RecordingGridOwner(bool answersDelete) : answersDelete_(answersDelete) {}
  bool answersIconbuttonAction() const override { return true; }
  void iconbuttonAction(AppListImageView& cell) override { icons.push_back(&cell); }
  bool answersDeleteGroupMemberAction() const override { return answersDelete_; }
  void deleteGroupMemberAction(AppListImageView& cell) override { deletes.push_back(&cell); }
  std::vector<AppListImageView*> icons, deletes;

 private:
  bool answersDelete_;
};

TEST_F(AppBadgesTest, GridTileReportsOnlyWhatItsOwnerAnswers) {
  for (const bool answers : {true, false}) {
    auto owner = std::make_shared<RecordingGridOwner>(answers);
    AppListImageView tile(ui::Rect(0, 0, 106, 100));
    tile.setParent(owner);
    AppListBtnModel model;
    model.apptype = AppListImageView::kPlatformAppType;
    model.appname = "考勤";
    model.start_Delete = true;
    tile.setAppBtnModel(model);
    tile.configureListImageView();
    // Whether the delete button is visible follows from start_Delete in the model, not from what
    // the owner answers, so it shows in both rounds.
    EXPECT_FALSE(tile.deletebutton().isHidden());
    EXPECT_EQ(tile.nameLabel().text(), "考勤");
    tile.iconbutton().sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    tile.deletebutton().sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(owner->icons.size(), 1u);
    // With an owner that declines, the same tap on a visible button is dropped without a call.
    EXPECT_EQ(owner->deletes.size(), answers ? 1u : 0u);
  }
}

}  // namespace
}  // namespace apps
