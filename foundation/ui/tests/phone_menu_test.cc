// The phone menu of a colleague on screen: an action sheet of the numbers.
#include "foundation/ui/phone_menu.h"

#include <gtest/gtest.h>

#include "foundation/localized_strings.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"

namespace foundation {
namespace {

namespace ui = platform::ui;

// Puts a key window with a button on screen and swaps the dialler for one that records numbers, so
// a test sees what would have been called.
class PhoneMenuTest : public testing::WidgetTest {
 protected:
  PhoneMenuTest() {
    window_->makeKeyAndVisible();
    window_->addSubview(button_);
    PhoneUtil::setDialer([this](const std::string& n) { dialled_.push_back(n); });
  }
  // The recording lambda captures this, so it is taken out before dialled_ is destroyed. Any sheet
  // a failed test left open is then closed by its last button, which is cancel in these sheets, so
  // that it does not stay visible for the next test.
  ~PhoneMenuTest() override {
    PhoneUtil::setDialer(nullptr);
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(d->dialogButtonTitles().size() - 1);
    platform::VirtualTime::settle();
    window_->setVisible(false);
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::Button> button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(200, 300, 40, 30));
  std::vector<std::string> dialled_;
};

TEST_F(PhoneMenuTest, SeveralNumbersShowASheetAndTheChoiceIsDialled) {
  // The two empty fields get no button, which leaves telephone, mobile and cancel at indexes 0, 1
  // and 2.
  PhoneUtil::showPopView(*window_, *button_, {.tel = "010-1234", .mobile = "13800138000", .hometel = "", .emergencytel = ""});
  platform::VirtualTime::settle();
  auto dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogKind(), ui::Dialog::Kind::ActionSheet);
  const std::vector<std::string> titles = {StringUtil::getLocalizableString("chats_talksession_tel") + ": 010-1234",
                                           StringUtil::getLocalizableString("chats_talksession_mobile") + ": 13800138000",
                                           StringUtil::getLocalizableString("cancel")};
  EXPECT_EQ(dialogs[0]->dialogButtonTitles(), titles);
  ASSERT_TRUE(dialogs[0]->pressButton(1));
  platform::VirtualTime::settle();
  // Index 1 is the mobile entry. The button shows a label and the number, but the dialler gets the
  // bare number, once.
  EXPECT_EQ(dialled_, std::vector<std::string>{"13800138000"});
  EXPECT_TRUE(ui::visibleDialogs().empty());
}

// With a single non-empty number there is nothing to choose, so showPopView dials at once and no
// dialog appears.
TEST_F(PhoneMenuTest, OneNumberIsDialledWithoutAMenu) {
  PhoneUtil::showPopView(*window_, *button_, {.tel = "", .mobile = "13800138000", .hometel = "", .emergencytel = ""});
  platform::VirtualTime::settle();
  EXPECT_TRUE(ui::visibleDialogs().empty());
  EXPECT_EQ(dialled_, std::vector<std::string>{"13800138000"});
}

}  // namespace
}  // namespace foundation
