// The phone's address book: people with record ids, their fields and
// labelled multi-values, kept in one SQLite table under Library.
//
// People hold numbers and mail addresses of real persons: the file is the
// user's only (0600 in a 0700 folder, tightened when found looser) and no
// field value ever reaches the log or a Status message.
//
// An opened book is a working copy: additions, changes and removals stay in
// memory (and in allPeople()) until save() writes them in one transaction.
// Record ids are given at save, grow and are never reused; allPeople() lists
// people in record-id order, new ones last in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/scripted.h"
#include "platform/status.h"
#include "platform/value.h"

namespace platform::media {

using RecordId = std::int32_t;
inline constexpr RecordId kInvalidRecordId = -1;

// The phone's numbers.
enum class ContactsAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

struct LabeledValue {
  std::string label;  // "手机", "办公", "电话", "邮箱", …
  std::string value;
  friend bool operator==(const LabeledValue&, const LabeledValue&) = default;
};

struct Person {
  RecordId recordId = kInvalidRecordId;
  std::string firstName;   // given name
  std::string lastName;    // family name
  std::string organization;
  std::string department;
  std::string jobTitle;
  Data imageData;
  std::vector<LabeledValue> phones;
  std::vector<LabeledValue> emails;
  friend bool operator==(const Person&, const Person&) = default;
};

// Per-test settings, process-wide.
class AddressBookScript {
 public:
  static AddressBookScript& shared();

  ContactsAuthorization authorization() const;
  void setAuthorization(ContactsAuthorization a);
  // What a request turns "not determined" into; nullopt: never answered.
  // Default: Authorized.
  void setRequestAnswer(std::optional<ContactsAuthorization> answer);
  std::optional<ContactsAuthorization> requestAnswer() const;
  // The next open() fails with this (the book cannot be opened).
  void failNextOpen(Status error);
  // The next save() fails with this and writes nothing.
  void failNextSave(Status error);
  // The file; default Library/AddressBook/AddressBook.sqlite of the home.
  void setPath(std::string path);
  std::string path() const;

  CallLog log;
  void resetForTesting();

 private:
  friend class AddressBook;
  AddressBookScript() = default;
  std::optional<Status> takeOpenFailure();
  std::optional<Status> takeSaveFailure();

  mutable std::mutex mu_;
  ContactsAuthorization auth_ = ContactsAuthorization::NotDetermined;
  std::optional<ContactsAuthorization> answer_ = ContactsAuthorization::Authorized;
  std::optional<Status> openFailure_;
  std::optional<Status> saveFailure_;
  std::string path_;
};

class AddressBook {
 public:
  static ContactsAuthorization authorizationStatus();
  // Answers on a worker thread (the platform's choice of queue) in a later
  // turn: granted or not, and an error when access is refused.
  static void requestAccess(std::function<void(bool granted, const Status& error)> completion);

  // Opens (creating when missing) the book at the script's path. Fails when
  // scripted to, when access is denied or restricted, when the file is not
  // an address book, or cannot be made.
  static Result<std::shared_ptr<AddressBook>> open();

  ~AddressBook();
  AddressBook(const AddressBook&) = delete;
  AddressBook& operator=(const AddressBook&) = delete;

  std::vector<Person> allPeople() const;
  std::optional<Person> personWithRecordId(RecordId id) const;
  // A new person (recordId must be kInvalidRecordId); it gets its id at save.
  Status addPerson(Person person);
  // Replaces the fields of the person with person.recordId.
  Status setPerson(const Person& person);
  Status removePerson(RecordId id);
  bool hasUnsavedChanges() const;
  // Writes every change in one transaction. On failure nothing is written
  // and the changes stay pending.
  Status save();
  void revert();

  struct Impl;

 private:
  explicit AddressBook(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media
