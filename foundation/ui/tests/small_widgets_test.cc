/*
 * Checks four small widgets and the progress text helper through their visible state: frames,
 * texts, alpha and drawn pixels. The check box is driven by touch events and by setChecked, with a
 * recording delegate on the other end. The refresh header is walked through its states in order,
 * since each check builds on what the previous state left behind. The label is tested both by the
 * rectangle it computes and by the ink it draws.
 */
#include <gtest/gtest.h>

#include "foundation/ui/check_box_button.h"
#include "foundation/ui/drop_up_menu.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "foundation/ui/vertically_aligned_label.h"
#include "foundation/ui/zr_refresh_header.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace foundation {
namespace {

using testing::WidgetTest;
namespace ui = platform::ui;

// Keeps the reported values in order, so a test can tell a missing call from a repeated one.
struct Recorder : CheckBoxDelegate {
  std::vector<bool> told;
  void didSelectedCheckBox(CheckBoxButton&, bool checked) override { told.push_back(checked); }
};

TEST_F(WidgetTest, CheckBoxTellsItsDelegateOfEveryChange) {
  auto delegate = std::make_shared<Recorder>();
  auto box = std::make_shared<CheckBoxButton>(delegate);
  box->setFrame({0, 0, 120, 30});
  EXPECT_TRUE(box->isExclusiveTouch());
  EXPECT_EQ(box->imageForState(ui::kControlStateSelected).name(), "checkbox_checked");

  box->setChecked(false);
  EXPECT_TRUE(delegate->told.empty()) << "the current value tells nobody";
  box->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  box->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  box->setChecked(true);
  box->setChecked(true);
  // The two taps report true and then false, the first setChecked(true) reports true, and the
  // second changes nothing and stays silent.
  EXPECT_EQ(delegate->told, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(box->checked());
  EXPECT_TRUE(box->isSelected());

  box->layoutIfNeeded();
  // The 15-point box is centred in the height of 30, at 7.5. The title starts 5 points after it,
  // at 20, and takes the remaining 100.
  EXPECT_EQ(box->imageView().frame(), ui::Rect(0, 7.5, 15, 15));
  EXPECT_EQ(box->titleLabel().frame(), ui::Rect(20, 0, 100, 30));
}

TEST_F(WidgetTest, DropUpCellAndItemPlaceThemselvesOnEachRead) {
  IM_GWDropUpCell cell;
  cell.setFrame({0, 0, 200, 40});
  EXPECT_EQ(cell.nameLabel().frame(), ui::Rect(0, 0, 200, 40));
  // No layout pass is requested after this resize: reading a part is enough to place it for the
  // new width.
  cell.setFrame({0, 0, 300, 40});
  EXPECT_EQ(cell.lineImageView().frame(), ui::Rect(10, 39, 280, 0.5));
  EXPECT_EQ(cell.nameLabel().frame().width(), 300);

  IM_MenuItem item(ui::Rect(0, 0, 100, 30));
  EXPECT_EQ(item.title(), "");
  item.setImageName("tick");
  // The picture is a square as high as the item.
  EXPECT_EQ(item.leftImageView().frame(), ui::Rect(0, 0, 30, 30));
  EXPECT_EQ(item.leftImageView().superview(), &item);
}

TEST_F(WidgetTest, RefreshHeaderStates) {
  ZRRefreshHeader header;
  header.setFrame({0, 0, 320, 50});
  header.layoutIfNeeded();
  EXPECT_EQ(header.label().text(), "下拉刷新");
  EXPECT_EQ(header.logo().center(), (ui::Point{112, 75}));

  header.setState(ZRRefreshHeader::State::Pulling);
  EXPECT_EQ(header.label().text(), "松开刷新");
  EXPECT_FALSE(header.logo().transform().isIdentity());

  header.setState(ZRRefreshHeader::State::Refreshing);
  EXPECT_EQ(header.label().text(), "     加载数据中...");
  EXPECT_EQ(header.logo().alpha(), 0);
  EXPECT_TRUE(header.loading().isAnimating());
  // Stopping the spinner by hand makes a repeat visible: if the same state were applied again, the
  // spinner would restart.
  header.loading().stopAnimating();
  header.setState(ZRRefreshHeader::State::Refreshing);
  EXPECT_FALSE(header.loading().isAnimating()) << "the same state again changes nothing";

  header.setState(ZRRefreshHeader::State::Idle);
  EXPECT_TRUE(header.logo().transform().isIdentity());
  EXPECT_EQ(header.logo().alpha(), 1);
}

TEST_F(WidgetTest, VerticalAlignmentAndProgressText) {
  VerticallyAlignedLabel label(ui::Rect(0, 0, 100, 60));
  label.setText("text");
  EXPECT_EQ(label.verticalAlignment(), VerticallyAlignedLabel::kTop);
  // The qualified call bypasses the override and gives the base label's text height, from which
  // the expected offsets are derived.
  const double h = label.ui::Label::textRectForBounds(label.bounds(), 1).height();
  struct Case {
    int alignment;
    // 0 is top, 2 bottom and 1 middle; an unknown value such as 7 is treated as middle. With a
    // text height of 20 the offsets would be 0, 40 and 20.
    double y;
  } cases[] = {{0, 0}, {2, 60 - h}, {1, (60 - h) / 2}, {7, (60 - h) / 2}};
  for (const Case& c : cases) {
    label.setVerticalAlignment(c.alignment);
    EXPECT_DOUBLE_EQ(label.textRectForBounds(label.bounds(), 1).y(), c.y) << c.alignment;
  }

  // Across, the text keeps the label's horizontal alignment.
  struct Across {
    ui::TextAlignment alignment;
    double inkFrom, inkTo;  // where the text's ink must begin and end
  } across[] = {{ui::TextAlignment::Left, 0, 50}, {ui::TextAlignment::Center, 25, 75}, {ui::TextAlignment::Right, 50, 100}};
  label.setVerticalAlignment(VerticallyAlignedLabel::kTop);
  label.setTextColor(ui::Color::blackColor());
  for (const Across& c : across) {
    label.setTextAlignment(c.alignment);
    ui::Context context({100, 60}, 1);
    label.drawTextInRect(context, label.bounds());
    const ui::Image drawn = context.makeImage();
    int first = -1, last = -1;
    // Scans column by column. One inked pixel is enough for a column, so the inner loop stops
    // there, and first and last end up as the outermost inked columns. At scale 1 a pixel equals a
    // point.
    for (int x = 0; x < drawn.pixelWidth(); ++x) {
      for (int y = 0; y < drawn.pixelHeight(); ++y) {
        if (drawn.pixelAt(x, y).alpha > 0.5) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    SCOPED_TRACE(static_cast<int>(c.alignment));
    // Without this check a blank picture would leave last at -1 and pass the upper bound.
    ASSERT_GE(first, 0) << "the text is drawn";
    EXPECT_GE(first, c.inkFrom);
    EXPECT_LE(last, c.inkTo);
  }

  ui::Label progress;
  // The fraction is cut, not rounded: 0.999 gives 99%, so 100% waits for completion.
  for (auto [fraction, text] : {std::pair{0.999f, "99%"}, {1.0f, "100%"}, {0.0f, "0%"}}) {
    setProgress(progress, fraction);
    EXPECT_EQ(progress.text(), text);
  }
}

}  // namespace
}  // namespace foundation
