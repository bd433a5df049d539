/*
 * Drives the contact picker through a real window: a saved address book feeds the list, the UI
 * driver taps a row or the cancel button, and a delegate records what comes back. Both tests
 * expect the picker to be gone from the root controller once the animations have run. The address
 * book script is shared, so it is reset around each test.
 */
#include "platform/media/ui/contact_picker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::media {
namespace {

class Chooser : public ContactPickerDelegate {
 public:
  void contactPickerDidSelectContact(ContactPickerViewController&, const Person& contact) override {
    chosen.push_back(contact);
  }
  void contactPickerDidCancel(ContactPickerViewController&) override { ++cancels; }
  std::vector<Person> chosen;
  int cancels = 0;
};

class ContactPickerTest : public ::testing::Test {
 protected:
  // The people are added and saved before a picker is created, so that the picker finds them in
  // the address book of the private home.
  void SetUp() override {
    AddressBookScript::shared().resetForTesting();
    auto book = AddressBook::open();
    ASSERT_TRUE(book.ok());
    book_ = book.value();
    Person both;
    both.lastName = "林";
    both.firstName = "美华";
    both.phones = {{"手机", "13722223333"}, {"办公", "021-6123 4567"}};
    // A person with a last name and nothing else covers the row without a first name or numbers;
    // its text is just the last name.
    Person family;
    family.lastName = "何";
    ASSERT_TRUE(book_->addPerson(both).isOk());
    ASSERT_TRUE(book_->addPerson(family).isOk());
    ASSERT_TRUE(book_->save().isOk());
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  void TearDown() override { AddressBookScript::shared().resetForTesting(); }
  // Returns once the presentation has finished, so a test can tap straight away.
  std::shared_ptr<ContactPickerViewController> present() {
    auto picker = ContactPickerViewController::create();
    picker->setDelegate(chooser_);
    root_->presentViewController(picker, true);
    driver_.waitForAnimations();
    return picker;
  }

  ScopedTestHome home_;
  ScopedManualClock clock_;
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<AddressBook> book_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<Chooser> chooser_ = std::make_shared<Chooser>();
  ui::UIDriver driver_;
};

TEST_F(ContactPickerTest, ATapClosesThePickerAndHandsThePersonOver) {
  auto picker = present();
  EXPECT_EQ(root_->presentedViewController(), picker.get());
  ASSERT_NE(driver_.findByText("何"), nullptr);
  // The row joins last and first name with a space, unlike the two separate fields checked below.
  ASSERT_TRUE(driver_.tapText("林 美华"));
  driver_.waitForAnimations();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  ASSERT_EQ(chooser_->chosen.size(), 1u);
  EXPECT_EQ(chooser_->chosen[0].lastName, "林");
  EXPECT_EQ(chooser_->chosen[0].firstName, "美华");
  // The second number is there too: the delegate gets the whole person, not one chosen number.
  EXPECT_EQ(chooser_->chosen[0].phones.at(1).value, "021-6123 4567");
  EXPECT_EQ(chooser_->cancels, 0);
}

TEST_F(ContactPickerTest, CancelClosesItWithNothing) {
  // Holding the pointer keeps the controller alive after it is dismissed, which the late
  // selectPerson call at the end relies on.
  auto picker = present();
  ASSERT_TRUE(driver_.tapText(ContactPickerViewController::kCancel));
  driver_.waitForAnimations();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_TRUE(chooser_->chosen.empty());
  EXPECT_EQ(chooser_->cancels, 1);
  // A late tap on the closed picker hands nothing over.
  picker->selectPerson(0);
  EXPECT_TRUE(chooser_->chosen.empty());
}

}  // namespace
}  // namespace platform::media
