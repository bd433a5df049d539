// The shared edit menu asks the first responder's chain which items it can
// perform and performs a tapped one there; the in-process pasteboard.
#include "platform/ui/edit_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// A focusable view that does the actions it was given and records them; the
// others go up its chain.
class ActingView : public View {
 public:
  ActingView(std::set<std::string> actions) : actions_(std::move(actions)) {}
  bool canBecomeFirstResponder() const override { return true; }
  // Actions outside its own set are left to View, which is how the question travels on up the
  // chain.
  bool canPerformAction(std::string_view action) const override {
    return actions_.contains(std::string(action)) || View::canPerformAction(action);
  }
  bool performAction(std::string_view action) override {
    // Uses the same test as canPerformAction, so an action is recorded by the view that claimed it
    // and by no other.
    if (!actions_.contains(std::string(action))) return View::performAction(action);
    performed.emplace_back(action);
    return true;
  }
  std::vector<std::string> performed;

 private:
  std::set<std::string> actions_;
};

class EditMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_shared<ViewController>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    // The names go into posted_ as they arrive, so tests can check the order of notifications and
    // also that none were sent.
    for (const char* name : {UIMenuControllerWillShowMenuNotification, UIMenuControllerDidShowMenuNotification,
                             UIMenuControllerWillHideMenuNotification, UIMenuControllerDidHideMenuNotification}) {
      NotificationCenter::defaultCenter().addObserver(this, name, {},
                                                      [this](const Notification& n) { posted_.push_back(n.name); });
    }
  }
  void TearDown() override {
    // The observer's callback holds this, so it has to be removed before the fixture goes away.
    // Doing it first also keeps the reset below from being recorded.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The menu controller is shared by the whole process, so items or visibility left in it would
    // leak into the next test.
    EditMenu::sharedMenuController().resetForTesting();
    window_->setRootViewController(nullptr);
  }
  // Adds a view under the root view and makes it first responder, since the menu takes its items
  // from that view's chain.
  std::shared_ptr<ActingView> focused(std::set<std::string> actions) {
    auto v = std::make_shared<ActingView>(std::move(actions));
    v->setFrame(Rect(20, 200, 200, 40));
    root_->view()->addSubview(v);
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(v->becomeFirstResponder());
    return v;
  }
  static std::vector<std::string> actionsOf(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.action);
    return out;
  }

  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  std::shared_ptr<ViewController> root_;
  std::vector<std::string> posted_;
  UIDriver driver_;
};

TEST_F(EditMenuTest, ShowsOnlyWhatTheChainCanPerformStandardItemsFirst) {
  auto view = focused({"paste", "copy", "forward"});
  auto& menu = EditMenu::sharedMenuController();
  menu.setMenuItems({{"转发", "forward"}, {"收藏", "favourite"}});
  menu.setTargetRect(view->bounds(), view.get());
  menu.setMenuVisible(true);
  ASSERT_TRUE(menu.isMenuVisible());
  // "favourite" is left out because nobody in the chain performs it. Standard items keep their own
  // order, copy before paste, whatever the view lists, and custom items follow.
  EXPECT_EQ(actionsOf(menu.shownItems()), (std::vector<std::string>{"copy", "paste", "forward"}));
  EXPECT_EQ(menu.shownItems()[0].title, "拷贝");
  EXPECT_EQ(posted_, (std::vector<std::string>{UIMenuControllerWillShowMenuNotification,
                                               UIMenuControllerDidShowMenuNotification}));
  // The bar sits over the target and its buttons are tappable.
  ASSERT_NE(menu.menuView(), nullptr);
  EXPECT_EQ(menu.menuView()->window(), window_.get());
  // The target's top is at y = 200 in the window, so the bar has to end there, with less than a
  // point of leeway.
  EXPECT_LT(menu.menuView()->frame().maxY(), 200 + 1);
  // Tapping an item both performs it on the view and hides the menu, so the notifications end with
  // the hide pair's second one.
  ASSERT_TRUE(driver_.tapText("转发"));
  EXPECT_EQ(view->performed, (std::vector<std::string>{"forward"}));
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(menu.menuView(), nullptr);
  EXPECT_EQ(posted_.back(), UIMenuControllerDidHideMenuNotification);
}

TEST_F(EditMenuTest, AnActionGoesUpTheChainToTheResponderThatDoesIt) {
  auto outer = focused({"copy"});
  auto inner = std::make_shared<ActingView>(std::set<std::string>{"paste"});
  // As a subview of outer, inner passes on to it what it can't do itself.
  outer->addSubview(inner);
  ASSERT_TRUE(inner->becomeFirstResponder());
  auto& menu = EditMenu::sharedMenuController();
  menu.setMenuVisible(true);
  // The items are gathered from the whole chain and shown in the standard order, so outer's copy
  // comes before paste of the nearer view.
  EXPECT_EQ(actionsOf(menu.shownItems()), (std::vector<std::string>{"copy", "paste"}));
  EXPECT_TRUE(menu.performItem("copy"));
  EXPECT_EQ(outer->performed, (std::vector<std::string>{"copy"}));
  EXPECT_TRUE(inner->performed.empty());
  EXPECT_FALSE(menu.performItem("paste")) << "the menu hid after the first item";
}

TEST_F(EditMenuTest, StaysHiddenWithoutAFirstResponderOrAnythingToDo) {
  auto& menu = EditMenu::sharedMenuController();
  // Nothing has been focused yet, so there is no chain to ask.
  menu.setMenuVisible(true);
  EXPECT_FALSE(menu.isMenuVisible());
  // Now there is a first responder, but one that can perform nothing, not even the custom item set
  // below.
  auto view = focused({});
  menu.setMenuItems({{"转发", "forward"}});
  menu.setMenuVisible(true);
  EXPECT_FALSE(menu.isMenuVisible());
  // Neither attempt may post even the "will show" notification, so the decision has to come before
  // any posting.
  EXPECT_TRUE(posted_.empty());
  menu.setMenuVisible(false);
  EXPECT_TRUE(posted_.empty()) << "hiding a hidden menu posts nothing";
}

TEST(PasteboardTest, HoldsTextsOrOnePictureAndCountsEveryChange) {
  Pasteboard board;
  EXPECT_FALSE(board.hasStrings());
  // Without a text the result is empty, which is distinct from holding an empty string.
  EXPECT_FALSE(board.string());
  board.setString("你好");
  EXPECT_EQ(board.string(), "你好");
  EXPECT_TRUE(board.hasStrings());
  board.setImage(Image::imageWithColor(Color::redColor()));
  EXPECT_TRUE(board.hasImages());
  EXPECT_FALSE(board.hasStrings()) << "a picture replaces the text";
  board.setStrings({"a", "b"});
  EXPECT_FALSE(board.hasImages());
  EXPECT_EQ(board.strings(), (std::vector<std::string>{"a", "b"}));
  board.setImage(Image());
  EXPECT_FALSE(board.hasImages()) << "the null picture empties it";
  // Four setter calls, four changes: a text, a picture, a list of texts and the null picture.
  // Emptying the board counts like any other change.
  EXPECT_EQ(board.changeCount(), 4);
  // The general pasteboard is one object, so every caller sees the same contents.
  EXPECT_EQ(&Pasteboard::generalPasteboard(), &Pasteboard::generalPasteboard());
}

}  // namespace
}  // namespace platform::ui
