// AddressBookSaver: the person card's "save to contacts". It makes sure the
// address book may be used, looks for an entry that already stands for the
// colleague and asks before overwriting it, or opens the system's
// new-contact screen prefilled. The first entry in the book's order that
// matches in any way is the one asked about and overwritten.
//
// An overwrite never erases with a blank: a field, the phone list and the
// mail list are replaced only by values the colleague has. A save the book
// refuses is reported, never shown as success. No name, number or address
// reaches the log. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/address_book.h"
#include "platform/media/ui/new_contact.h"

namespace platform::ui {
class ViewController;
}
namespace store {
class Emp;
}

namespace contacts {

class AddressBookSaver : public platform::media::NewPersonViewDelegate,
                         public platform::media::ContactViewDelegate,
                         public std::enable_shared_from_this<AddressBookSaver> {
 public:
  // `screen` presents the questions and the new-contact screen; `emp` gives
  // the colleague at each step (it may change between taps).
  AddressBookSaver(std::function<platform::ui::ViewController*()> screen,
                   std::function<std::shared_ptr<store::Emp>()> emp);

  // The save button: the whole flow.
  void savePersonBtnClick();
  // The duplicate check; sets repeatPersonId (0 when none matched).
  bool checkIsRepeatPerson();
  // The overwrite, after the user said yes: checks access again.
  void insertOneRecord();
  // Writes the colleague into the matched entry (a new one when it is gone)
  // and shows the success tip, or the failure alert.
  bool insertAddressBook_start();
  // The prefilled entry of the new-contact screen.
  platform::media::Person newContactPerson() const;
  // The question asked before an overwrite: the matched entry's name, then
  // the colleague's details.
  std::string repeatQuestion() const;
  static void showCanNotAccessContacts();

  platform::media::RecordId repeatPersonId() const { return repeatPersonId_; }

  void didCompleteWithNewPerson(platform::media::NewPersonViewController& controller,
                                const platform::media::Person* person) override;
  void didCompleteWithContact(platform::media::ContactViewController& controller,
                              const platform::media::Person* contact) override;

 private:
  void addNewContact();
  void askOverwrite();
  platform::Data logoJpeg() const;

  std::function<platform::ui::ViewController*()> screen_;
  std::function<std::shared_ptr<store::Emp>()> emp_;
  platform::media::RecordId repeatPersonId_ = 0;
  std::string matchedName_;
};

}  // namespace contacts
