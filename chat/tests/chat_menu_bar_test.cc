// The chat's menu bar in the input line: a service account with a stored
// menu gets the switch key and a bar of its first-level entries (only
// entries with a list keep the list mark), the key swaps the bar and the
// text input, a list opens over the table with the button that closes it;
// the robot's chat hands the bar to the robot display and shows no key
// when the robot has no menu; a chat without a menu takes the key away.
#include "chat/chat_menu_bar.h"

#include <gtest/gtest.h>

#include "apps/public_service_dao.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_seams.h"
#include "chat/talk_session_view_controller.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/emp.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;

// Serves as the service id, as the menu's platformid and, turned into the text "9101", as the
// conversation id, so account, menu and chat meet under one number.
constexpr std::int32_t kMenuAccount = 9101;

// The chat screen and the menu bar are shared objects, so what one test sets on them is still
// there for the next. Each test opens its own chat through the helpers below, and TearDown puts
// the screen's fields back by hand.
class ChatMenuBarTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    useShippedVESKBundle([](const std::string& name) { return name.rfind("Mode_", 0) == 0; });
    addConv("2002", kTalkTypeSingle);
    window_->makeKeyAndVisible();
    apps::ServiceModel account;
    account.serviceId = kMenuAccount;
    account.serviceName = "人事服务";
    account.serviceType = apps::kServiceTypeOwnEntry;
    ASSERT_TRUE(ps().addOneService(account));
    apps::ServiceMenuModel menu;
    menu.platformid = kMenuAccount;
    menu.createtime = "1";
    // One plain command and one entry with a list of two, so index 0 and index 1 stand for the two
    // kinds throughout the tests.
    menu.button = platform::Array{
        platform::Value(platform::Dictionary{{"type", "click"}, {"name", "我的假期"}, {"key", "LEAVE_BALANCE"}}),
        platform::Value(platform::Dictionary{
            {"name", "办事指南"},
            {"sub_button",
             platform::Array{
                 platform::Value(platform::Dictionary{{"type", "view"}, {"name", "入职手续"}, {"url", "http://x/on"}}),
                 platform::Value(platform::Dictionary{{"type", "click"}, {"name", "工资条"}, {"key", "PAYSLIP"}})}}})};
    ps().savePSMenuListInfo({menu});
  }
  void TearDown() override {
    // The robot test's hook holds a reference to a counter local to that test, which is gone by
    // now. The hook has to be cleared before showAndHideRecordBtn runs below, since that call can
    // invoke it.
    updateChatRobotHooks([](ChatRobotHooks& hooks) { hooks.fillMenuBar = nullptr; });
    // The shared screen's input line back without a menu for the next test.
    talk()->talkType = kTalkTypeSingle;
    talk()->serviceModel.reset();
    talk()->convEmps.clear();
    talk()->inputBar().showAndHideRecordBtn();
    window_->setRootViewController(nullptr);
    talk()->resetForTesting();
    ConvStoreTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static apps::PublicServiceDAO& ps() { return *apps::PublicServiceDAO::getDatabase(); }
  static IM_MenuView* bar() { return ChatMenuBar::shared()->menuView(); }
  // The first call puts the screen into the window. A later call in the same test finds it there
  // and runs viewWillAppear by hand, so the chat fields set just before are taken up without a new
  // navigation stack.
  void show() {
    talk()->needUpdateTag = true;
    if (!window_->rootViewController()) {
      window_->setRootViewController(std::make_shared<ui::NavigationController>(talk()));
    } else {
      talk()->viewWillAppear(false);
    }
    driver_.settle();
    platform::VirtualTime::advance(0.1);
    driver_.settle();
  }
  void openAccount() {
    talk()->talkType = kTalkTypeServiceAccount;
    talk()->convId = std::to_string(kMenuAccount);
    talk()->serviceModel = ps().getServiceByServiceId(kMenuAccount);
    show();
  }
  void openRobot(const std::string& code, platform::Array menu) {
    // Needs show() to have run before: this only changes the fields and refreshes the input line,
    // it does not build the screen.
    auto robot = std::make_shared<store::Emp>();
    robot->empCode = code;
    talk()->talkType = kTalkTypeSingle;
    talk()->convId = "2002";
    talk()->serviceModel.reset();
    talk()->convEmps = {robot};
    talk()->robotMenuArray = std::move(menu);
    // Opening fills robotMenuArray through the robot hooks; the test's own
    // value stands for what they gave.
    talk()->inputBar().showAndHideRecordBtn();
  }
  // A button that exists is not enough; it counts as shown only while it is a child of the input
  // line.
  static bool keyShown() { return talk()->muneButton && talk()->muneButton->superview() == talk()->subfooterView.get(); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(ChatMenuBarTest, AnAccountsStoredMenuFillsTheBarAndTheKeySwapsItWithTheTextInput) {
  openAccount();
  auto& s = *talk();
  ASSERT_TRUE(keyShown());
  EXPECT_EQ(s.muneButton->tag(), kTagMenuSwitchKey);
  EXPECT_EQ(s.muneButton->frame(), ui::Rect(0, 7, 39, 30));
  ASSERT_NE(s.subfooterView->viewWithTag(kTagMenuBarSlot), nullptr) << "the separator beside the key";
  ASSERT_NE(bar(), nullptr);
  // The bar starts at 40, one point past the key's right edge (0 + 39), and takes the rest of the
  // width: on a view 320 wide it would be 280.
  EXPECT_EQ(bar()->frame(), ui::Rect(40, 0, s.view()->bounds().width() - 40, 50));
  EXPECT_EQ(bar()->bottomItems(), (std::vector<std::string>{"我的假期", "办事指南"}));
  EXPECT_EQ(s.firstMenuArray.size(), 2u);
  // The arrays run parallel to the first-level entries, so the plain command keeps an empty list
  // at index 0 and the second entry's list stays at index 1.
  ASSERT_EQ(s.subMenuArray.size(), 2u);
  EXPECT_TRUE(s.subMenuArray[0].array().empty());
  EXPECT_EQ(s.subMenuArray[1].array().size(), 2u);
  EXPECT_EQ(s.allUpDatas[1].array().at(1).stringValue(), "工资条");
  EXPECT_TRUE(bar()->itemButton(0)->imageForState(ui::kControlStateNormal).isNull());
  EXPECT_FALSE(bar()->itemButton(1)->imageForState(ui::kControlStateNormal).isNull());
  EXPECT_EQ(s.record_x, 45);
  EXPECT_EQ(s.messageParsex, 40);

  EXPECT_TRUE(bar()->isHidden());
  EXPECT_FALSE(s.textView->isHidden());
  s.muneButton->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_FALSE(bar()->isHidden());
  EXPECT_TRUE(s.textView->isHidden());
  EXPECT_TRUE(s.muneButton->isSelected());

  // The list rises over the table; a touch on the table closes it.
  bar()->itemButton(1)->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_FALSE(s.tableBackGroudButtonForHiddenSubMenu->isHidden());
  // The list takes time to open and to close, so its hidden flag is read only after the matching
  // seconds have passed, while the button over the table is checked at once.
  platform::VirtualTime::advance(kMenuBarOpenSeconds);
  EXPECT_FALSE(bar()->itemTableViewHidden());
  s.tableBackGroudButtonForHiddenSubMenu->sendActionsForControlEvents(ui::kControlEventTouchDown);
  EXPECT_TRUE(s.tableBackGroudButtonForHiddenSubMenu->isHidden());
  platform::VirtualTime::advance(kMenuBarCloseSeconds);
  EXPECT_TRUE(bar()->itemTableViewHidden());
  EXPECT_FALSE(bar()->isHidden()) << "the menu stays up";

  s.muneButton->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_TRUE(bar()->isHidden());
  EXPECT_FALSE(s.textView->isHidden());
}

TEST_F(ChatMenuBarTest, EntriesOutOfRangeOrWithoutTheirAddressOrKeyDoNothing) {
  openAccount();
  auto menu = ChatMenuBar::shared();
  // Out of range gives no value, which is not the same as the empty list of a plain command. With
  // two entries, 2 is the first index past the end and -1 lies before the start, while 0 is valid
  // and yields a list without entries.
  EXPECT_FALSE(menu->upMenuItemsAtBottomIndex(2));
  EXPECT_FALSE(menu->upMenuItemsAtBottomIndex(-1));
  EXPECT_EQ(menu->upMenuItemsAtBottomIndex(0), std::vector<std::string>{});
  EXPECT_TRUE(talk()->tableBackGroudButtonForHiddenSubMenu->isHidden()) << "a plain command opens nothing";
  // None of these reaches the connection or a screen (nothing to push on).
  menu->clickOrKeyAction(5);
  // The menu has two first-level entries and at most two under one of them, so 3 is past the end
  // at either level.
  menu->selectedUpMenuItemAtIndex(3, 1);
  // The three entries are a click without a key, a view whose address is only blanks, and a type
  // that is neither of the two although it has a key.
  menu->menuActionBySelected(platform::Value(platform::Dictionary{{"type", "click"}}));
  menu->menuActionBySelected(platform::Value(platform::Dictionary{{"type", "view"}, {"url", "  "}}));
  menu->menuActionBySelected(platform::Value(platform::Dictionary{{"type", "other"}, {"key", "K"}}));
  EXPECT_EQ(talk()->navigationController()->viewControllers().size(), 1u);
}

TEST_F(ChatMenuBarTest, TheRobotsChatHandsTheBarToTheRobotDisplayAndShowsNoKeyWithoutAMenu) {
  talk()->convId = "2002";
  // The screen is built once here; the openRobot calls in the loop then only refresh its input
  // line.
  show();
  int fills = 0;
  updateChatRobotHooks([&](ChatRobotHooks& hooks) {
    hooks.fillMenuBar = [&fills](MenuBarItems& items) {
      ++fills;
      items.setBottomItems({"相关知识", "人工服务"});
    };
  });
  // The rows vary the code and the menu: two spellings that differ only in case both give the key,
  // the same code with an empty menu does not, and another code does not even with a menu.
  struct Case {
    std::string code;
    platform::Array menu;
    bool key;
  } cases[] = {
      {"iRobot", {platform::Value("相关知识"), platform::Value("人工服务")}, true},
      {"IROBOT", {platform::Value("相关知识")}, true},
      {"iRobot", {}, false},
      {"robot2", {platform::Value("x")}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + (c.menu.empty() ? " without menu" : ""));
    const int before = fills;
    openRobot(c.code, c.menu);
    EXPECT_EQ(keyShown(), c.key);
    // Counting from the value before the step shows that the bar is filled exactly once when the
    // key appears and not at all otherwise.
    EXPECT_EQ(fills, before + (c.key ? 1 : 0));
    if (c.key) {
      EXPECT_EQ(bar()->bottomItems(), (std::vector<std::string>{"相关知识", "人工服务"}));
      EXPECT_EQ(talk()->record_x, 45);
    } else {
      // record_x is 5 here against 45 with the key, a shift of 40 that equals the bar's left edge.
      EXPECT_EQ(talk()->record_x, 5);
      EXPECT_FALSE(talk()->textView->isHidden());
    }
  }
}

TEST_F(ChatMenuBarTest, AChatWithoutAMenuTakesTheKeyAwayAndTheNextMenuStartsOnTheTextInput) {
  openAccount();
  talk()->muneButton->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_TRUE(talk()->muneButton->isSelected());
  talk()->talkType = kTalkTypeSingle;
  talk()->convId = "2002";
  talk()->serviceModel.reset();
  show();
  EXPECT_FALSE(keyShown());
  EXPECT_EQ(talk()->subfooterView->viewWithTag(kTagMenuBarSlot), nullptr);
  EXPECT_FALSE(talk()->textView->isHidden());
  EXPECT_FALSE(talk()->talkButton->isHidden());
  // The same account brings back the same menu, so a selected key here could only be left over
  // from the tap made before the chat was switched.
  openAccount();
  ASSERT_TRUE(keyShown());
  EXPECT_FALSE(talk()->muneButton->isSelected());
  EXPECT_TRUE(bar()->isHidden());
  EXPECT_FALSE(talk()->textView->isHidden());
}

}  // namespace
}  // namespace chat
