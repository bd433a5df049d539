/*
 * Checks the helpers that style and place bars, buttons, cells, tabs and controllers. Most tests
 * call a helper on a freshly made widget and read the widget back; for bar buttons the item is
 * also laid out in a real navigation bar, because the spacer beside the button takes effect there.
 * Text widths come from a fake measurer, which makes the expected numbers exact. Several helpers
 * work on process-wide state such as bar appearance, status bar style, main tabs and windows, so
 * those tests undo their changes or let them expire.
 */
#include "foundation/ui/ui_adapter_util.h"

#include <gtest/gtest.h>

#include <numbers>

#include "foundation/localized_strings.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace foundation {
namespace {

using testing::WidgetTest;
namespace ui = platform::ui;
using namespace UIAdapterUtil;

// The scoped measurer is a member, so it is in place before a test body starts and lasts as long
// as the fixture.
class AdapterTest : public WidgetTest {
 protected:
  // Widths are exact multiples of the font size: Han 1, ASCII 0.5.
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};

  // The item's custom view as a bar of the screen's width lays it out.
  static ui::Rect placed(ui::NavigationItem& item, const ui::View& view) {
    ui::NavigationBar bar;
    bar.setFrame({0, 0, ui::Screen::bounds().width(), ui::NavigationBar::kHeight});
    bar.setItems(&item, nullptr);
    bar.layoutIfNeeded();
    return view.frame();
  }
};

TEST_F(AdapterTest, RightTitleButtonsAreTheTitlePlusTwentyAtLeastFifty) {
  struct Case {
    const char* title;
    double width;
  } cases[] = {{"", 50}, {"OK", 50}, {"确定", 54}, {"确定确定ab", 105}};
  // At 17 points, "OK" measures 17 and with 20 added is 37, so the minimum of 50 applies. "确定"
  // gives 34 + 20 = 54, and the last title 4 × 17 + 2 × 8.5 + 20 = 105.
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(getRightButtonWidth(c.title), c.width) << c.title;
    ui::NavigationItem item;
    int taps = 0;
    auto button = setRightButtonItemWithTitle(item, c.title, [&] { ++taps; });
    EXPECT_EQ(button->frame(), ui::Rect(0, 0, c.width, 44));
    ASSERT_EQ(item.rightBarButtonItems().size(), 2u);
    EXPECT_EQ(item.rightBarButtonItems()[0]->systemItem(), ui::BarButtonSystemItem::FixedSpace)
        << "the spacer is outermost";
    EXPECT_EQ(item.rightBarButtonItems()[1]->customView(), button);
    // As on the phone, whose -16 spacer cancels its 16-point bar margin: flush
    // with the screen's right edge, not past it.
    EXPECT_EQ(placed(item, *button), ui::Rect(375 - c.width, 0, c.width, 44)) << c.title;
    // Its text keeps the bar's 16-point side margin.
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel().frame().maxX(), c.width - 16) << c.title;
    button->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
  }
  // The positions below are written for a 375-point screen, so a different width stops the test
  // here.
  ASSERT_EQ(ui::Screen::bounds().width(), 375);
  ui::NavigationItem item;
  auto left = setLeftButtonItemWithImageName(item, "tick", nullptr);
  EXPECT_EQ(left->frame(), ui::Rect(0, 0, 46, 44));
  EXPECT_EQ(item.leftBarButtonItems()[0]->systemItem(), ui::BarButtonSystemItem::FixedSpace);
  // The phone's 16-point margin less the -10 and -12 spacers.
  auto right = setRightButtonItemWithImageName(item, "tick", nullptr);
  EXPECT_EQ(item.rightBarButtonItems()[0]->systemItem(), ui::BarButtonSystemItem::FixedSpace);
  EXPECT_EQ(placed(item, *left).origin.x, 6);
  EXPECT_EQ(placed(item, *right).maxX(), 375 - 4);
}

TEST_F(AdapterTest, BackButtonItemsWithAndWithoutTheirPicture) {
  const std::string back = StringUtil::getLocalizableString("back");
  const double backWidth = ui::textMeasurer()->singleLineSize(back, ui::Font::systemFont(17)).width;
  struct Case {
    std::string title;
    bool picture;
    std::string shown;
    double width;
    double x;  // the phone's 16-point bar margin less the -10 or -20 spacer
  };
  const std::string longTitle = back + "通讯录";  // 3 × 17 points wider
  // An empty title falls back to the localized "back" at the base width of 70. The long title is
  // 51 points wider than that word, which gives 121. Without the picture the larger spacer
  // applies, and 16 - 20 puts the button at -4.
  const Case cases[] = {
      {"", true, back, 70, 6},
      {longTitle, true, longTitle, 70 + 51, 6},
      {"ab", false, "ab", 70, -4},
  };
  ASSERT_GT(backWidth, 0);
  // The helper looks this picture up by name, so it has to be in the bundle before the loop.
  put("left_button_bg", testing::drawTile({40, 30}, ui::Color::rgb255(20, 20, 20), ""));
  for (const Case& c : cases) {
    ui::NavigationItem item;
    int taps = 0;
    // Leaving out the last argument asks for the picture; false turns it off.
    auto button = c.picture ? setLeftButtonItemWithTitle(item, c.title, [&] { ++taps; })
                            : setLeftButtonItemWithTitle(item, c.title, [&] { ++taps; }, false);
    EXPECT_EQ(button->currentTitle(), c.shown);
    EXPECT_EQ(button->frame(), ui::Rect(0, 0, c.width, 40)) << c.title;
    EXPECT_EQ(button->currentBackgroundImage().isNull(), !c.picture) << c.title;
    ASSERT_EQ(item.leftBarButtonItems().size(), 2u);
    EXPECT_EQ(item.leftBarButtonItems()[0]->systemItem(), ui::BarButtonSystemItem::FixedSpace);
    EXPECT_EQ(placed(item, *button).origin.x, c.x) << c.title;
    button->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
  }
}

TEST_F(AdapterTest, BarsMadeAfterTheLaunchStylingTakeIt) {
  applyBarAppearance();
  ui::NavigationBar nav;
  ui::TabBar tabs;
  ui::SearchBar search;
  // A bar takes the styling when it is constructed, so the three bars above keep theirs after it
  // is withdrawn. Withdrawing it also keeps it from bars made in later tests.
  ui::NavigationBar::setAppearance(nullptr);
  ui::TabBar::setAppearance(nullptr);
  ui::SearchBar::setAppearance(nullptr);
  EXPECT_EQ(nav.titleColor(), ui::Color::whiteColor());
  EXPECT_FALSE(nav.backgroundImage().isNull());
  EXPECT_EQ(tabs.barTintColor(), getDarkNavigationBarColor());
  EXPECT_EQ(search.barTintColor(), getSearchBarColor());
  EXPECT_TRUE(ui::NavigationBar().backgroundImage().isNull()) << "no styling once taken back";

  ui::Toolbar tools;
  customToolBar(tools);
  EXPECT_EQ(tools.barTintColor(), getDarkNavigationBarColor());
  setSearchBar(search, ui::Color::redColor());
  EXPECT_EQ(search.backgroundImage().size(), ui::Size(ui::Screen::bounds().width(), 40));
  EXPECT_EQ(search.backgroundImage().pixelAt(3, 3), ui::Color::redColor());
  setStatusBar();
  EXPECT_EQ(ui::Screen::statusBarStyle(), ui::StatusBarStyle::LightContent);
  // The status bar style belongs to the screen, not to this test, so the default is put back.
  ui::Screen::setStatusBarStyle(ui::StatusBarStyle::Default);
}

TEST_F(AdapterTest, DragBackIsSwitchedOnlyInsideANavigationController) {
  auto root = std::make_shared<ui::ViewController>();
  auto nav = std::make_shared<ui::NavigationController>(root);
  // The helper gets a controller and reaches the gesture through the navigation controller around
  // it.
  disableDragBackOfNavigationController(*root);
  EXPECT_FALSE(nav->interactivePopGestureRecognizer().isEnabled());
  enableDragBackOfNavigationController(*root);
  EXPECT_TRUE(nav->interactivePopGestureRecognizer().isEnabled());
  ui::ViewController alone;
  // A controller outside any navigation controller must be accepted without effect.
  disableDragBackOfNavigationController(alone);  // nothing to switch
}

TEST_F(AdapterTest, UnreadBackButtonAddsTheCountAndWidens) {
  const std::string back = StringUtil::getLocalizableString("back");
  const double backWidth = ui::textMeasurer()->singleLineSize(back, ui::Font::systemFont(17)).width;
  struct Case {
    std::string title;
    std::int32_t unread;
    std::string shown;
  };
  const Case cases[] = {{"", 0, back}, {"", 3, back + "(3)"}, {"消息", 0, "消息"}, {"消息", 120, "消息(120)"}};
  for (const Case& c : cases) {
    auto button = PSBackButtonUtil::initBackButton(c.title);
    PSBackButtonUtil::showNoReadNum(*button, c.title, c.unread);
    EXPECT_EQ(button->currentTitle(), c.shown);
    // The base width of 70 covers the plain "back" text, and only text wider than that adds to it.
    // For "back" with "(3)" the extra is 3 × 8.5 = 25.5, which gives 95.5. A count of 0 adds no
    // brackets.
    const double wider = ui::textMeasurer()->singleLineSize(c.shown, ui::Font::systemFont(17)).width - backWidth;
    EXPECT_DOUBLE_EQ(button->frame().width(), 70 + std::max(0.0, wider)) << c.shown;
  }
}

// Main tabs that record what the foundation forwards to them.
class RecordingTabs : public MainTabsAccess {
 public:
  void showTabar() override { calls += "show "; }
  void hideTabar() override { calls += "hide "; }
  void showChatPage() override { calls += "chats "; }
  ui::ViewController* conversationListRoot() const override { return list; }
  // Names are appended in call order, each with a trailing space, so one comparison checks both
  // the calls and their order.
  std::string calls;
  // Not owned: the test keeps the controller alive while this points to it.
  ui::ViewController* list = nullptr;
};

TEST_F(AdapterTest, TabOperationsGoToTheMainTabsElseToTheOwnTabBar) {
  auto tabs = std::make_shared<ui::TabBarController>();
  auto root = std::make_shared<ui::ViewController>();
  tabs->setViewControllers({root});
  // With no main tabs registered, the call falls back to the tab bar controller that contains
  // root.
  hideTabBar(*root);
  EXPECT_TRUE(tabs->tabBar().isHidden());
  showTabar(*root);
  EXPECT_FALSE(tabs->tabBar().isHidden());
  showChatPage(*root);  // no main tabs: nothing
  EXPECT_EQ(getContactViewController(*root), nullptr);

  auto main = std::make_shared<RecordingTabs>();
  main->list = root.get();
  setMainTabsAccess(main);
  hideTabBar(*root);
  showTabar(*root);
  showChatPage(*root);
  // Once registered, the main tabs receive all three calls.
  EXPECT_EQ(main->calls, "hide show chats ");
  EXPECT_FALSE(tabs->tabBar().isHidden());
  EXPECT_EQ(getContactViewController(*root), root.get());
  main.reset();  // held weakly
  // The expired registration acts as none at all, so no clean-up is needed for later tests.
  EXPECT_EQ(getContactViewController(*root), nullptr);
}

TEST_F(AdapterTest, SearchResultsTitleIsOneLabelAndEmptyRemovesIt) {
  ui::ViewController screen;
  setSearchResultsTitle("无结果", screen);
  setSearchResultsTitle("没有找到", screen);
  int labels = 0;
  // Counts by tag, because viewWithTag would return one label even if the second call had added
  // another. The comparison adds 1 or 0.
  for (const auto& v : screen.view()->subviews()) labels += v->tag() == kSearchResultsTitleTag;
  EXPECT_EQ(labels, 1);
  auto* label = dynamic_cast<ui::Label*>(screen.view()->viewWithTag(kSearchResultsTitleTag));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "没有找到");
  setSearchResultsTitle("", screen);
  EXPECT_EQ(screen.view()->viewWithTag(kSearchResultsTitleTag), nullptr);
}

TEST_F(AdapterTest, WatermarkLabelIsTurnedAndUntouchable) {
  auto label = makeWaterMarkLabel({-15, 120}, "VESK\n持有人:a");
  // The frame reads as the unrotated 200 by 100 although the label is turned by 45 degrees.
  EXPECT_EQ(label->frame().size, (ui::Size{200, 100}));
  EXPECT_EQ(label->transform(), ui::AffineTransform::rotation(-std::numbers::pi / 4));
  EXPECT_FALSE(label->isUserInteractionEnabled());
  // 0 lifts the line limit, which the line break in the text needs.
  EXPECT_EQ(label->numberOfLines(), 0);
  EXPECT_EQ(label->text(), "VESK\n持有人:a");
}

TEST_F(AdapterTest, ButtonStyleCentresImageAndTitleWithAtLeastTenPoints) {
  struct Case {
    double width;
    // The content is 34 for the title, 10 for the gap and 37 for the picture, 81 in all. At width
    // 200 each side gets 59.5; at width 40 the result would be -20.5, so the minimum of 10
    // applies.
    double inset;
  } cases[] = {{200, (200 - (34 + 10 + 37)) / 2.0}, {40, 10}};
  for (const Case& c : cases) {
    ui::Button button(ui::ButtonType::Custom, {0, 0, c.width, 40});
    button.setImage(ImageUtil::bundleImage("tick"));  // 37 wide
    button.setTitle("确定");
    button.titleLabel().setFont(ui::Font::systemFont(17));  // 34 wide
    // Called after picture, title and font are set, because the insets depend on their widths.
    customButtonStyle(button);
    // The extra 10 sits on the right for the picture and on the left for the title, which pushes
    // the two apart.
    EXPECT_EQ(button.imageEdgeInsets(), (ui::EdgeInsets{0, c.inset, 0, c.inset + 10})) << c.width;
    EXPECT_EQ(button.titleEdgeInsets(), (ui::EdgeInsets{0, c.inset + 10, 0, c.inset}));
  }
}

TEST_F(AdapterTest, GroupedCellsRoundOnlyTheirSectionsEnds) {
  struct Case {
    std::size_t row, rows;
    GroupedRowPosition position;
    // A separator belongs to a row with another row below it, so the last and the single row have
    // none.
    bool separator;
  } cases[] = {
      {0, 1, GroupedRowPosition::Only, false},
      {0, 3, GroupedRowPosition::First, true},
      {1, 3, GroupedRowPosition::Middle, true},
      {2, 3, GroupedRowPosition::Last, false},
  };
  // The height is four rows of 44 plus 30: a margin at the top, a gap after the single-row section
  // and a margin at the bottom, 10 each.
  auto board = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 4 * 44 + 30));
  board->setBackgroundColor(ui::Color::rgb255(230, 230, 236));
  double y = 10;
  for (const Case& c : cases) {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setFrame({0, y, 320, 44});
    cell->setSeparatorInset({0, 320, 0, 0});  // as in a table without separator lines
    customCellBackground(*cell, ui::IndexPath::forRow(c.row, 0), c.rows);
    auto* background = dynamic_cast<GroupedCellBackgroundView*>(cell->backgroundView().get());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->position(), c.position);
    ASSERT_EQ(background->separator() != nullptr, c.separator) << c.row << "/" << c.rows;
    // The shape has to be laid out before its bounds are read.
    cell->layoutIfNeeded();
    const ui::Rect shape = background->shape().bounds();
    EXPECT_EQ(shape.minX(), 10);
    EXPECT_EQ(shape.maxX(), 310);
    if (c.separator) {
      // The line starts 10 points inside the shape, ends with it at 310, and its lower edge meets
      // the cell's at 44.
      EXPECT_EQ(background->separator()->frame(), ui::Rect(20, 43.5, 290, 0.5));
    }
    board->addSubview(cell);
    // The single-row section adds a 10-point gap, so cells start at 10, 64, 108 and 152, and the
    // last ends at 196.
    y += c.row == 0 && c.rows == 1 ? 54 : 44;
  }
  expectGolden(board->snapshot(2), "grouped_cells");
}

TEST_F(AdapterTest, BuildColoursAndCellHelpers) {
  ui::ViewController controller;
  setBackGroundColorOfController(controller);
  EXPECT_EQ(controller.view()->backgroundColor(), ui::Color::rgb255(249, 249, 249)) << "the VESK build";
  ui::TableViewCell cell;
  customSelectBackgroundOfCell(cell);
  EXPECT_EQ(cell.selectedBackgroundView()->backgroundColor(), ui::Color::rgb255(221, 221, 221));

  // The colour depends on the main bundle in force when the helper runs, so it is called again
  // after the switch.
  useOwnMainBundle("PlaHuBundle");
  setBackGroundColorOfController(controller);
  EXPECT_EQ(controller.view()->backgroundColor(), ui::Color::rgb255(244, 246, 249));

  ui::NavigationController nav(std::make_shared<ui::ViewController>());
  customNavigationBar(nav.navigationBar());
  EXPECT_EQ(nav.navigationBar().titleFont(), ui::Font::boldSystemFont(20));
  EXPECT_EQ(nav.navigationBar().backgroundImage().pixelWidth(), 1);
  setStatusBarColor(nav);
  // The strip lies above the bar, at a negative y, and covers the 20 points of the status bar.
  EXPECT_EQ(nav.navigationBar().subviews().back()->frame(), ui::Rect(0, -20, 320, 20));
  processController(controller);
  // The top edge is the one left out, so content does not extend under the navigation bar.
  EXPECT_EQ(controller.edgesForExtendedLayout(),
            unsigned{ui::kRectEdgeLeft | ui::kRectEdgeBottom | ui::kRectEdgeRight});
  EXPECT_TRUE(isPortrait());

  cell.setFrame({0, 0, 375, 60});
  ui::Switch toggle({0, 0, 51, 31});
  positionSwitch(toggle, cell);
  // The switch ends 15 points before the cell's right edge, at x 309, and is centred in the
  // height: (60 - 31) / 2 = 14.5.
  EXPECT_EQ(toggle.frame(), ui::Rect(375 - 51 - 15, 14.5, 51, 31));
}

TEST_F(AdapterTest, SearchBarsFindTheirPartsByClass) {
  ui::SearchBar bar({0, 0, 320, 44});
  customCancelButton(bar);
  ASSERT_NE(bar.cancelButton(), nullptr);
  EXPECT_EQ(bar.cancelButton()->currentTitle(), StringUtil::getLocalizableString("cancel"));
  // The returned pointer is the bar's own field, so changes through it reach the bar.
  EXPECT_EQ(getSearchBarTextField(bar), &bar.searchField());
  customSearchBar(bar);
  EXPECT_EQ(bar.barTintColor(), ui::Color::rgb255(249, 249, 249));
  EXPECT_EQ(bar.cancelButton()->titleColorForState(ui::kControlStateNormal), ui::Color::rgb255(35, 135, 252));
}

TEST_F(AdapterTest, CurrentControllerIsTheMainWindowsEvenUnderAnAlert) {
  // With no window on screen there is no current controller. This relies on earlier tests having
  // hidden theirs.
  EXPECT_EQ(getCurrentVC(), nullptr);
  auto root = std::make_shared<ui::ViewController>();
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  EXPECT_EQ(getCurrentVC(), root.get());

  auto alertWindow = std::make_shared<ui::Window>();
  alertWindow->setWindowLevel(ui::kWindowLevelAlert);
  alertWindow->setRootViewController(std::make_shared<ui::ViewController>());
  alertWindow->makeKeyAndVisible();
  EXPECT_EQ(getCurrentVC(), root.get()) << "an alert's window is skipped";

  // The alert window took key status when it was shown, so it is handed back before presenting.
  window->makeKeyWindow();
  auto modal = std::make_shared<ui::ViewController>();
  presentVC(modal);
  // Virtual time has to move for the presentation to finish before its result is read.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(getPresentedViewController(), modal.get());
  modal->dismissViewController(false);
  platform::VirtualTime::advance(1);
  // Both windows are hidden again, so a later test does not find their controllers.
  alertWindow->setVisible(false);
  window->setVisible(false);
}

}  // namespace
}  // namespace foundation
