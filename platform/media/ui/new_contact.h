// The system's two new-contact screens: the address book's new-person
// screen (systems before 9) and the contacts framework's contact screen for
// a new contact (9 and later). Both show what they were prefilled with, keep
// a record of it, and end saved or cancelled: as the test scripts it (in a
// later main-loop turn after appearing), or by the user's tap on "Done" or
// "Cancel". Saving adds the person to the address book; a save that fails
// ends the screen as not saved.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/address_book.h"
#include "platform/media/scripted.h"
#include "platform/ui/view_controller.h"

namespace platform::media {

enum class NewContactAnswer { Save, Cancel };

// One screen shown, as recorded.
struct PrefilledContact {
  std::string screen;  // the screen's class name
  Person person;
};

// Shared by both screens.
class NewContactScript {
 public:
  static NewContactScript& shared();
  // Each appearance takes one; none leaves the screen waiting for a tap.
  AnswerScript<NewContactAnswer> answers;
  std::vector<PrefilledContact> prefilled() const;
  void record(PrefilledContact p);
  void resetForTesting();

 private:
  NewContactScript() = default;
  mutable std::mutex mu_;
  std::vector<PrefilledContact> prefilled_;
};

// What both screens share: the fields shown, the bar buttons, the ending.
class NewContactScreen : public ui::ViewController {
 public:
  const Person& person() const { return person_; }
  // Saves into this book instead of opening the default one.
  void setAddressBook(std::shared_ptr<AddressBook> book) { book_ = std::move(book); }

  // Ends the screen as the user's tap would (main thread).
  void finish(NewContactAnswer answer);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 protected:
  explicit NewContactScreen(Person person) : person_(std::move(person)) {}
  // The delegate's call: the saved person, or null when cancelled.
  virtual void complete(const Person* saved) = 0;

 private:
  Person person_;
  std::shared_ptr<AddressBook> book_;
  bool recorded_ = false;
  bool ended_ = false;
};

class NewPersonViewController;
class NewPersonViewDelegate {
 public:
  virtual ~NewPersonViewDelegate() = default;
  virtual void didCompleteWithNewPerson(NewPersonViewController& controller, const Person* person) = 0;
};

class NewPersonViewController : public NewContactScreen {
 public:
  NewPersonViewController() : NewContactScreen(Person{}) {}
  explicit NewPersonViewController(Person displayedPerson) : NewContactScreen(std::move(displayedPerson)) {}
  const char* className() const override { return "ABNewPersonViewController"; }
  void setNewPersonViewDelegate(std::weak_ptr<NewPersonViewDelegate> d) { delegate_ = std::move(d); }

 protected:
  void complete(const Person* saved) override;

 private:
  std::weak_ptr<NewPersonViewDelegate> delegate_;
};

class ContactViewController;
class ContactViewDelegate {
 public:
  virtual ~ContactViewDelegate() = default;
  virtual void didCompleteWithContact(ContactViewController& controller, const Person* contact) = 0;
};

class ContactViewController : public NewContactScreen {
 public:
  static std::shared_ptr<ContactViewController> forNewContact(Person contact) {
    return std::shared_ptr<ContactViewController>(new ContactViewController(std::move(contact)));
  }
  const char* className() const override { return "CNContactViewController"; }
  void setContactDelegate(std::weak_ptr<ContactViewDelegate> d) { delegate_ = std::move(d); }

 protected:
  void complete(const Person* saved) override;

 private:
  explicit ContactViewController(Person contact) : NewContactScreen(std::move(contact)) {}
  std::weak_ptr<ContactViewDelegate> delegate_;
};

}  // namespace platform::media
