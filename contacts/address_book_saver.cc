/*
 * Saves a colleague's card into the phone's address book. savePersonBtnClick is the entry: once
 * access is granted, checkIsRepeatPerson searches the book and leaves its result in
 * repeatPersonId_ and matchedName_, which the later steps read. Without a match addNewContact
 * opens the system's screen filled by newContactPerson. With one, askOverwrite shows
 * repeatQuestion, and a yes leads through insertOneRecord to insertAddressBook_start, which writes
 * the entry itself. The check must therefore run before the question and the write. The steps that
 * need the colleague fetch it afresh through emp_ and handle null themselves.
 */
#include "contacts/address_book_saver.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/build_switches.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/resource_images.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/queue.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "store/emp.h"

namespace contacts {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr char kMobileLabel[] = "手机";
constexpr char kOfficeLabel[] = "办公";
// Takes the place of kOfficeLabel for the telephone number in newContactPerson on system 9 and
// later; the overwrite path keeps kOfficeLabel.
constexpr char kPhoneLabel[] = "电话";
constexpr char kMailLabel[] = "邮箱";
constexpr double kSavedTipSeconds = 1.0;

void saverLog(const std::string& line) { foundation::LogUtil::debug("AddressBookSaver " + line); }

// A stored mobile number compared without its spaces and dashes.
std::string saverDigitsOnlyMobile(const std::string& number) {
  // "12-34 5" becomes "12345". Other characters stay, so "+1 23" becomes "+123". The result is
  // compared with emp_mobile exactly as the store holds it.
  std::string out;
  for (char c : number) {
    if (c != ' ' && c != '-') out.push_back(c);
  }
  return out;
}

// Falls back to the organization when both name parts are blank, so the overwrite question can
// still say which entry is meant.
std::string saverEntryName(const media::Person& person) {
  std::string name = person.lastName + person.firstName;
  if (name.empty()) name = person.organization;
  return name;
}

// atoi reads the leading integer, so "10.3.1" gives 10 and passes a test for 9, where comparing
// the strings would put "10" before "9". A version that does not start with a number gives 0 and
// counts as older.
bool saverSystemAtLeast(int major) { return std::atoi(platform::deviceProfile().systemVersion.c_str()) >= major; }

}  // namespace

// Both functions are called without a check, so neither may be empty; what they return may be
// null. The object must be owned by a shared_ptr, because the alert and the system screens are
// given weak_from_this().
AddressBookSaver::AddressBookSaver(std::function<ui::ViewController*()> screen,
                                   std::function<std::shared_ptr<store::Emp>()> emp)
    : screen_(std::move(screen)), emp_(std::move(emp)) {}

void AddressBookSaver::showCanNotAccessContacts() {
  foundation::UserTipsUtil::showAlert(getLocalizableString("personinfo_contact_permission"));
}

void AddressBookSaver::savePersonBtnClick() {
  switch (media::AddressBook::authorizationStatus()) {
    case media::ContactsAuthorization::NotDetermined:
      // Only ask: whatever the answer, the user taps again.
      if (!media::AddressBook::open().ok()) return;
      media::AddressBook::requestAccess([](bool, const platform::Status&) {});
      return;
    case media::ContactsAuthorization::Denied:
    case media::ContactsAuthorization::Restricted:
      showCanNotAccessContacts();
      return;
    case media::ContactsAuthorization::Authorized:
      break;
  }
  saverLog("checking for an existing entry");
  // A repeated tap searches again, so the decision rests on the book and the colleague as they are
  // now.
  if (!checkIsRepeatPerson()) {
    saverLog("no existing entry: new contact");
    addNewContact();
    return;
  }
  saverLog("an existing entry matches: asking");
  askOverwrite();
}

// False also stands for "no colleague" and "the book does not open", so the caller goes on to the
// new-contact screen in those cases too.
bool AddressBookSaver::checkIsRepeatPerson() {
  // Cleared before the early returns; otherwise an id found for an earlier colleague could survive
  // and be overwritten with this one's details.
  repeatPersonId_ = 0;
  matchedName_.clear();
  auto emp = emp_();
  if (!emp) return false;
  auto book = media::AddressBook::open();
  if (!book.ok()) {
    saverLog("the address book does not open");
    return false;
  }
  const std::string code = emp->empCode.get();
  const std::string name = emp->emp_name().value_or("");
  const std::string mobile = emp->emp_mobile.get();
  const std::string tel = emp->emp_tel.get();
  // For this app the mobile number is the sole criterion; code, name and telephone are all
  // skipped.
  const bool belSar = foundation::UIAdapterUtil::isBelSarApp();
  for (const media::Person& person : (*book)->allPeople()) {
    bool match = false;
    // The organization is compared with the employee code because insertAddressBook_start stores
    // the code in that field. The emptiness tests here and below keep a blank field from matching
    // a blank value.
    if (!belSar && !person.organization.empty() && person.organization == code) {
      saverLog("match by employee code");
      match = true;
    } else if (!belSar && !person.lastName.empty() && person.lastName == name) {
      saverLog("match by name");
      match = true;
    } else {
      for (const media::LabeledValue& phone : person.phones) {
        // The mobile number matches whatever spaces or dashes the entry has; the telephone number
        // below must be equal character for character.
        if (!mobile.empty() && saverDigitsOnlyMobile(phone.value) == mobile) {
          saverLog("match by mobile number");
          match = true;
          break;
        }
        if (!belSar && !tel.empty() && phone.value == tel) {
          saverLog("match by telephone number");
          match = true;
          break;
        }
      }
    }
    if (match) {
      repeatPersonId_ = person.recordId;
      matchedName_ = saverEntryName(person);
      return true;
    }
  }
  return false;
}

std::string AddressBookSaver::repeatQuestion() const {
  auto emp = emp_();
  if (!emp) return "";
  auto pair = [](const char* key, const std::string& value) { return getLocalizableString(key) + ":" + value; };
  std::vector<std::string> lines;
  lines.push_back(platform::format(getLocalizableString("personinfo_contact_matched_entry"), {matchedName_}));
  lines.push_back(pair("personInfo_name", emp->emp_name().value_or("")));
  // For this app the department and the employee id are left out. A blank value still gets its
  // line, as the label followed by ":".
  if (!foundation::UIAdapterUtil::isPLAHUApp()) lines.push_back(pair("personInfo_department", emp->deptName.get()));
  lines.push_back(pair("personInfo_position", emp->titleName.get()));
  if (!foundation::UIAdapterUtil::isPLAHUApp()) lines.push_back(pair("personInfo_employee_id", emp->empCode.get()));
  lines.push_back(pair("personInfo_mobile", emp->emp_mobile.get()));
  lines.push_back(pair("personInfo_tel", emp->emp_tel.get()));
  lines.push_back(pair("personInfo_Email", emp->emp_mail.get()));
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

void AddressBookSaver::askOverwrite() {
  ui::ViewController* screen = screen_();
  if (!screen) return;
  auto alert = std::make_shared<ui::AlertController>(getLocalizableString("personinfo_contact_already_exists"),
                                                     repeatQuestion(), ui::AlertControllerStyle::Alert);
  // A no has no handler: nothing is written, and the matched id simply stays until the next check
  // clears it.
  alert->addAction(ui::AlertAction{getLocalizableString("personinfo_no"), ui::AlertActionStyle::Default, true, nullptr});
  // The alert may outlive the saver, so its action holds a weak pointer and does nothing once the
  // saver is gone.
  std::weak_ptr<AddressBookSaver> weak = weak_from_this();
  alert->addAction(ui::AlertAction{getLocalizableString("personinfo_yes"), ui::AlertActionStyle::Default, true,
                                   [weak](const ui::AlertAction&) {
                                     if (auto self = weak.lock()) self->insertOneRecord();
                                   }});
  screen->presentViewController(alert, true);
  saverLog("question shown");
}

void AddressBookSaver::insertOneRecord() {
  // The permission can change in the system settings while the question is open, so the status
  // from the tap is not relied on.
  if (media::AddressBook::authorizationStatus() != media::ContactsAuthorization::Authorized) {
    showCanNotAccessContacts();
    return;
  }
  insertAddressBook_start();
}

bool AddressBookSaver::insertAddressBook_start() {
  auto emp = emp_();
  if (!emp) return false;
  auto book = media::AddressBook::open();
  if (!book.ok()) {
    saverLog("the address book does not open for writing");
    foundation::UserTipsUtil::showAlert(getLocalizableString("personinfo_save_fail"));
    return false;
  }
  std::optional<media::Person> existing;
  // Zero means no match and is not looked up. An entry deleted since the check comes back empty,
  // which turns the overwrite into an add.
  if (repeatPersonId_ != 0) existing = (*book)->personWithRecordId(repeatPersonId_);
  const bool isNew = !existing;
  // Starting from the stored entry keeps whatever is not set below.
  media::Person person = isNew ? media::Person{} : *existing;

  // Only values the colleague has replace what the entry holds.
  auto put = [](std::string& field, const std::string& value) {
    // With a stored title "Engineer", an empty value leaves "Engineer", while "Manager" replaces
    // it.
    if (!value.empty()) field = value;
  };
  // logoJpeg returns empty data on failure, and the entry then keeps the picture it had.
  if (auto logo = logoJpeg(); !logo.empty()) person.imageData = std::move(logo);
  put(person.jobTitle, emp->titleName.get());
  put(person.department, emp->deptName.get());
  put(person.organization, emp->empCode.get());
  put(person.lastName, emp->emp_name().value_or(""));
  std::vector<media::LabeledValue> phones;
  if (const std::string m = emp->emp_mobile.get(); !m.empty()) phones.push_back({kMobileLabel, m});
  if (const std::string t = emp->emp_tel.get(); !t.empty()) phones.push_back({kOfficeLabel, t});
  // The list is replaced as a whole: an entry with three numbers ends up with the colleague's one
  // or two. With neither number known it stays as it was.
  if (!phones.empty()) person.phones = std::move(phones);
  if (const std::string mail = emp->emp_mail.get(); !mail.empty()) person.emails = {{kMailLabel, mail}};

  platform::Status st = isNew ? (*book)->addPerson(person) : (*book)->setPerson(person);
  // Adding or setting changes the opened book; save commits it and is tried only if that step
  // succeeded. A failure of either reaches the branch below, where the pending change is reverted.
  if (st.isOk()) st = (*book)->save();
  if (!st.isOk()) {
    (*book)->revert();
    saverLog("the address book refused the entry");
    foundation::UserTipsUtil::showAlert(getLocalizableString("personinfo_save_fail"));
    return false;
  }
  foundation::UserTipsUtil::showForwardTips("personinfo_save_success");
  // The tip does not close itself here, so it is hidden after kSavedTipSeconds. The callback
  // captures nothing and runs correctly even if the saver is gone by then.
  platform::mainQueue().after(kSavedTipSeconds, [] { foundation::UserTipsUtil::hideLoadingView(); });
  return true;
}

// Tries the colleague's own picture, then the default one, and encodes the bytes again as JPEG at
// quality 1.0. A missing colleague, path, file or failed encoding gives empty data, which callers
// treat as "no picture".
platform::Data AddressBookSaver::logoJpeg() const {
  auto emp = emp_();
  if (!emp) return {};
  const std::string id = std::to_string(emp->emp_id);
  std::string path = foundation::StringUtil::getLogoFilePathBy(id, emp->emp_logo());
  if (path.empty() || !foundation::logoPictures()->loads(path)) {
    // No photo of the colleague: the default picture by sex.
    path = foundation::StringUtil::getImagePathByResName(emp->emp_sex != 0 ? "male.png" : "female.png").value_or("");
  }
  if (path.empty()) return {};
  auto bytes = platform::readWholeFile(path);
  if (!bytes.ok()) return {};
  auto jpeg = foundation::logoPictures()->jpeg(*bytes, 1.0);
  return jpeg.ok() ? *jpeg : platform::Data{};
}

// Builds a blank entry and copies the values straight in, as there is nothing stored to protect.
// Without a colleague the entry stays blank.
media::Person AddressBookSaver::newContactPerson() const {
  media::Person person;
  auto emp = emp_();
  if (!emp) return person;
  person.lastName = emp->emp_name().value_or("");
  person.imageData = logoJpeg();
  person.jobTitle = emp->titleName.get();
  if (!foundation::UIAdapterUtil::isPLAHUApp()) {
    person.department = emp->deptName.get();
    person.organization = emp->empCode.get();
  }
  // The system version decides the telephone label here and, in addNewContact, which screen shows
  // the entry.
  const bool contactsScreen = saverSystemAtLeast(9);
  if (const std::string m = emp->emp_mobile.get(); !m.empty()) person.phones.push_back({kMobileLabel, m});
  if (const std::string t = emp->emp_tel.get(); !t.empty()) {
    person.phones.push_back({contactsScreen ? kPhoneLabel : kOfficeLabel, t});
  }
  if (const std::string mail = emp->emp_mail.get(); !mail.empty()) person.emails.push_back({kMailLabel, mail});
  return person;
}

void AddressBookSaver::addNewContact() {
  ui::ViewController* screen = screen_();
  if (!screen) return;
  if (saverSystemAtLeast(9)) {
    auto contact = media::ContactViewController::forNewContact(newContactPerson());
    // The screen gets a weak reference, so whoever created the saver must keep it alive until the
    // user finishes; otherwise didCompleteWithContact, which closes the screen, cannot run.
    contact->setContactDelegate(weak_from_this());
    screen->presentViewController(std::make_shared<ui::NavigationController>(contact), true);
    return;
  }
  auto person = std::make_shared<media::NewPersonViewController>(newContactPerson());
  person->setNewPersonViewDelegate(weak_from_this());
  foundation::UIAdapterUtil::presentVC(std::make_shared<ui::NavigationController>(person));
}

// The screen was presented inside a navigation controller, so that one is dismissed, with the
// controller itself as fallback. The person is ignored, since nothing more has to be written here.
void AddressBookSaver::didCompleteWithNewPerson(media::NewPersonViewController& controller, const media::Person*) {
  ui::ViewController* presented = controller.navigationController();
  (presented ? *presented : static_cast<ui::ViewController&>(controller)).dismissViewController(true);
}

// Counterpart of didCompleteWithNewPerson for the contact screen used from system 9 on.
void AddressBookSaver::didCompleteWithContact(media::ContactViewController& controller, const media::Person*) {
  ui::ViewController* presented = controller.navigationController();
  (presented ? *presented : static_cast<ui::ViewController&>(controller)).dismissViewController(true);
}

}  // namespace contacts
