/*
 * Presents two kinds of new-contact screen with the same prefilled person and checks what reaches
 * the delegate and the address book. Answers pushed on NewContactScript end a screen without a
 * tap; with none pushed, the test taps Done itself. Card takes the outcome from either screen,
 * stores it and dismisses the screen. The scripts are shared state, so the fixture resets them
 * before and after a test.
 */
#include "platform/media/ui/new_contact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::media {
namespace {

Person prefill() {
  Person p;
  p.lastName = "张三";
  p.jobTitle = "工程师";
  p.department = "研发部";
  p.organization = "E001";
  p.phones = {{"手机", "13800000001"}, {"电话", "010-65123456"}};
  p.emails = {{"邮箱", "zhang@example.com"}};
  return p;
}

// Like the person card: dismisses the screen whatever the user did.
class Card : public NewPersonViewDelegate, public ContactViewDelegate {
 public:
  void didCompleteWithNewPerson(NewPersonViewController& c, const Person* p) override { end(c, p); }
  void didCompleteWithContact(ContactViewController& c, const Person* p) override { end(c, p); }
  // A null p means no person was saved and is kept as nullopt. Otherwise the person is copied, so
  // results stays usable after the screen has gone.
  void end(ui::ViewController& c, const Person* p) {
    results.push_back(p ? std::optional<Person>(*p) : std::nullopt);
    c.dismissViewController(true);
  }
  std::vector<std::optional<Person>> results;
};

class NewContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the window is shown, so an answer left over from an earlier test
    // cannot end a screen in this one.
    NewContactScript::shared().resetForTesting();
    AddressBookScript::shared().resetForTesting();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  void TearDown() override {
    NewContactScript::shared().resetForTesting();
    AddressBookScript::shared().resetForTesting();
  }
  void show(const std::shared_ptr<NewContactScreen>& screen) {
    root_->presentViewController(std::make_shared<ui::NavigationController>(screen), true);
  }
  std::shared_ptr<NewPersonViewController> before9() {
    auto c = std::make_shared<NewPersonViewController>(prefill());
    c->setNewPersonViewDelegate(card_);
    return c;
  }
  std::shared_ptr<ContactViewController> from9() {
    auto c = ContactViewController::forNewContact(prefill());
    c->setContactDelegate(card_);
    return c;
  }

  // Members are destroyed in reverse order, so the driver, card and window go before the measurer,
  // home and clock. Keep the scoped helpers first.
  ScopedManualClock clock_;
  ScopedTestHome home_;
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<Card> card_ = std::make_shared<Card>();
  ui::UIDriver driver_;
};

TEST_F(NewContactTest, BothScreensRecordThePrefillAndEndAsScripted) {
  auto& script = NewContactScript::shared();
  // Answers are used in the order pushed: Save ends the first screen, Cancel the second.
  script.answers.push(NewContactAnswer::Save);
  script.answers.push(NewContactAnswer::Cancel);
  show(before9());
  // The first screen must have been answered and dismissed before the root can present the second.
  ASSERT_TRUE(driver_.waitForAnimations());
  show(from9());
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(root_->presentedViewController(), nullptr);

  const auto shown = script.prefilled();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].screen, "ABNewPersonViewController");
  EXPECT_EQ(shown[1].screen, "CNContactViewController");
  EXPECT_EQ(shown[1].person, prefill());

  ASSERT_EQ(card_->results.size(), 2u);
  ASSERT_TRUE(card_->results[0]);
  // The saved person comes back with the record id it got in the book. The cancelled screen
  // reports null and adds nobody, so the book holds one person after two screens.
  EXPECT_EQ(card_->results[0]->recordId, 1);
  EXPECT_FALSE(card_->results[1]);
  auto book = AddressBook::open();
  ASSERT_TRUE(book.ok());
  ASSERT_EQ(book.value()->allPeople().size(), 1u);
  EXPECT_EQ(book.value()->allPeople()[0].phones, prefill().phones);
}

TEST_F(NewContactTest, UnscriptedScreenWaitsForATapAndAFailedSaveIsNoSave) {
  show(from9());
  ASSERT_TRUE(driver_.waitForAnimations());
  // A long stretch of virtual time brings no result, so a screen without a scripted answer stays
  // open until it is tapped.
  VirtualTime::advance(600);
  EXPECT_TRUE(card_->results.empty());
  EXPECT_TRUE(driver_.findByText("手机  13800000001"));
  // The failure is set before Done is tapped. The screen still ends, but its delegate gets null,
  // just as for Cancel, and the book stays empty.
  AddressBookScript::shared().failNextSave(Status::ioError("address book save failed"));
  EXPECT_TRUE(driver_.tapText("Done"));
  ASSERT_TRUE(driver_.waitForAnimations());
  ASSERT_EQ(card_->results.size(), 1u);
  EXPECT_FALSE(card_->results[0]);
  EXPECT_TRUE(AddressBook::open().value()->allPeople().empty());
}

}  // namespace
}  // namespace platform::media
