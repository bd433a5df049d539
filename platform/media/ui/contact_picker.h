// The system's contact picker: a full-screen list of the address book's
// people, each by family and given name, under a bar with "取消". A tap on
// a person closes the picker and hands that person over (family name,
// given name, the numbers in the book's order); "取消" closes it and hands
// over nothing. No filter, no access prompt: the picker reads the book
// itself, as the phone's does. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/media/address_book.h"
#include "platform/ui/navigation_controller.h"

namespace platform::media {

class ContactPickerViewController;

class ContactPickerDelegate {
 public:
  virtual ~ContactPickerDelegate() = default;
  virtual void contactPickerDidSelectContact(ContactPickerViewController& picker, const Person& contact) = 0;
  virtual void contactPickerDidCancel(ContactPickerViewController& /*picker*/) {}
};

class ContactPickerViewController : public ui::NavigationController {
 public:
  static constexpr char kTitle[] = "通讯录";
  static constexpr char kCancel[] = "取消";

  // The people of `book`, or of the default book when none is given (an
  // unreadable book lists nobody).
  static std::shared_ptr<ContactPickerViewController> create(std::shared_ptr<AddressBook> book = nullptr);
  const char* className() const override { return "CNContactPickerViewController"; }

  void setDelegate(std::weak_ptr<ContactPickerDelegate> d) { delegate_ = std::move(d); }
  const std::vector<Person>& people() const { return people_; }
  // As the user's taps.
  void selectPerson(std::size_t index);
  void cancel();

 private:
  ContactPickerViewController(std::shared_ptr<ui::ViewController> list, std::vector<Person> people);
  std::vector<Person> people_;
  std::weak_ptr<ContactPickerDelegate> delegate_;
  bool ended_ = false;
};

// The line a person is listed by: family and given name, a space between
// when both are set.
std::string listedName(const Person& person);

}  // namespace platform::media
