// The address-entry screens: blanks count as text, each tap pushes a new
// voucher page holding the text, an empty field only says so.
#include "subapps/business/web/address_entry.h"

#include <gtest/gtest.h>

#include "subapps/business/web/tests/screen_fixture.h"
#include "subapps/business/web/web_pages.h"

namespace business {
namespace {

namespace ui = platform::ui;

// Drives the two address-entry screens through their button handlers on a live navigation stack,
// then reads the outcome from the visible dialogs or from the controller on top. Dialogs and
// pushes arrive only as virtual time runs, so each check first advances the clock. Where another
// tap follows a dialog, the test presses its button and waits until none is visible, so the next
// check cannot pick up the old one.
class AddressEntryTest : public testing::WebScreenTest {};

TEST_F(AddressEntryTest, TheVoucherEntryPushesANewPageForEachFilledTap) {
  auto entry = push(std::make_shared<KTWVocherURLViewController>());
  entry->cancelBtnAction();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !ui::visibleDialogs().empty(); }, 5));
  EXPECT_EQ(ui::visibleDialogs().back()->dialogMessage(), "未输入内容");
  EXPECT_EQ(ui::visibleDialogs().back()->dialogButtonTitles(), (std::vector<std::string>{"确定"}));
  ui::visibleDialogs().back()->pressButton(0);
  platform::VirtualTime::runUntil([] { return ui::visibleDialogs().empty(); }, 5);
  // Two blanks must pass as text: the field is not trimmed, and the pushed page receives exactly
  // these two characters.
  entry->textField()->setText("  ");
  entry->cancelBtnAction();
  platform::VirtualTime::runUntil([] { return false; }, 1);
  auto first = std::dynamic_pointer_cast<KTWVocherMainViewController>(nav_->viewControllers().back());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->urlString, "  ");
  nav_->popViewController(false);
  entry->cancelBtnAction();
  platform::VirtualTime::runUntil([] { return false; }, 1);
  // `first` still owns the popped page, so its memory cannot be reused and a different pointer
  // proves that the second tap built a new page.
  EXPECT_NE(nav_->topViewController(), first.get());
  EXPECT_NE(dynamic_cast<KTWVocherMainViewController*>(nav_->topViewController()), nullptr);
}

TEST_F(AddressEntryTest, TheIssueTrackerEntryAsksToConfirmTheAddress) {
  auto entry = push(std::make_shared<KTWJiraUrlViewController>());
  entry->buttonClick();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !ui::visibleDialogs().empty(); }, 5));
  EXPECT_EQ(ui::visibleDialogs().back()->dialogMessage(), "未输入地址");
  ui::visibleDialogs().back()->pressButton(0);
  platform::VirtualTime::runUntil([] { return ui::visibleDialogs().empty(); }, 5);
  // The blanks at both ends must reach the confirmation unchanged, because the dialog shows the
  // text exactly as typed.
  entry->urlText()->setText(" http://jira.example/ ");
  entry->buttonClick();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !ui::visibleDialogs().empty(); }, 5));
  EXPECT_EQ(ui::visibleDialogs().back()->dialogTitle(), "将要链接以下地址");
  EXPECT_EQ(ui::visibleDialogs().back()->dialogMessage(), " http://jira.example/ ");
  EXPECT_EQ(ui::visibleDialogs().back()->dialogButtonTitles(), (std::vector<std::string>{"取消", "确定"}));
}

}  // namespace
}  // namespace business
