// Saving a colleague to the address book: access first (an undetermined one
// is only asked), the duplicate check by code, name, mobile and telephone
// (the BelSar build by mobile only), the question naming the first matching
// entry, an overwrite that never erases with blanks, a refused save that
// alerts, and no personal data in the log.
#include <gtest/gtest.h>

#include "contacts/address_book_saver.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/logo_pictures.h"
#include "platform/device_profile.h"
#include "platform/media/address_book.h"
#include "platform/media/ui/new_contact.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/emp.h"

namespace contacts {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::StringUtil::getLocalizableString;

class AddressBookSaverTest : public foundation::testing::FoundationTest {
 protected:
  AddressBookSaverTest() : device_(platform::DeviceProfile::golden()) {
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
    foundation::LanUtil::setUserlanguage("zh-Hans");
    foundation::installLogoPictures();
    media::AddressBookScript::shared().resetForTesting();
    media::NewContactScript::shared().resetForTesting();
    media::AddressBookScript::shared().setAuthorization(media::ContactsAuthorization::Authorized);
    emp_->setEmpId(2301);
    emp_->setEmp_name("Eva Berg");
    emp_->empCode = "eva";
    emp_->deptName = "Stores";
    emp_->titleName = "Clerk";
    emp_->emp_mobile = "13800138000";
    emp_->emp_tel = "010-123";
    emp_->emp_mail = "eva@example.com";
    root_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(root_));
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  ~AddressBookSaverTest() override {
    // Pressing one dialog's button may bring up another, so dialogs are closed from the top down;
    // the limit of ten keeps a dialog that reappears from hanging the run.
    for (int i = 0; i < 10 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    media::AddressBookScript::shared().resetForTesting();
    media::NewContactScript::shared().resetForTesting();
  }

  // The people already in the book, saved.
  static void book(const std::vector<media::Person>& people) {
    // A failed ASSERT leaves only this helper, not the calling test. Entries are stored in the
    // order given, which the first-match test relies on.
    auto opened = media::AddressBook::open();
    ASSERT_TRUE(opened.ok());
    for (const auto& p : people) ASSERT_TRUE((*opened)->addPerson(p).isOk());
    ASSERT_TRUE((*opened)->save().isOk());
  }
  // Opens the book anew, so it shows what was saved rather than edits pending in another handle. A
  // failed open reads as an empty list.
  static std::vector<media::Person> people() {
    auto opened = media::AddressBook::open();
    return opened.ok() ? (*opened)->allPeople() : std::vector<media::Person>{};
  }
  static media::Person person(std::string last, std::string org, std::vector<media::LabeledValue> phones = {}) {
    media::Person p;
    p.lastName = std::move(last);
    p.organization = std::move(org);
    p.phones = std::move(phones);
    return p;
  }
  // Both callbacks capture the fixture, so the saver must not be used after it. They read root_
  // and emp_ when called, so a test may still change the colleague after creating the saver.
  std::shared_ptr<AddressBookSaver> saver() {
    auto s = std::make_shared<AddressBookSaver>([this] { return root_.get(); }, [this] { return emp_; });
    return s;
  }
  // The last visible dialog is taken as the top one; an empty string means that none is showing.
  std::string topMessage() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogMessage();
  }

  // Declared first so that the device profile is in force before the window is built and is
  // released only after the window is gone.
  platform::ScopedDeviceProfile device_;
  std::shared_ptr<store::Emp> emp_ = std::make_shared<store::Emp>();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_;
  ui::UIDriver driver_;
};

TEST_F(AddressBookSaverTest, UndeterminedAccessIsOnlyAskedAndTheSecondTapOpensThePrefilledContact) {
  auto& script = media::AddressBookScript::shared();
  script.setAuthorization(media::ContactsAuthorization::NotDetermined);
  auto s = saver();
  s->savePersonBtnClick();
  // The answer arrives later on the virtual clock, so the test waits for the status to change
  // before it checks that the first tap opened nothing.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return media::AddressBook::authorizationStatus() == media::ContactsAuthorization::Authorized; }, 5));
  driver_.settle();
  EXPECT_TRUE(ui::visibleDialogs().empty());
  EXPECT_EQ(root_->navigationController()->presentedViewController(), nullptr);

  s->savePersonBtnClick();
  driver_.waitForAnimations();
  driver_.settle();
  auto prefilled = media::NewContactScript::shared().prefilled();
  ASSERT_EQ(prefilled.size(), 1u);
  EXPECT_EQ(prefilled[0].screen, "CNContactViewController");
  const media::Person& p = prefilled[0].person;
  EXPECT_EQ(p.lastName, "Eva Berg");
  // The organisation field carries the employee code, which is also what the duplicate check
  // compares with it.
  EXPECT_EQ(p.organization, "eva");
  EXPECT_EQ(p.department, "Stores");
  EXPECT_EQ(p.phones, (std::vector<media::LabeledValue>{{"手机", "13800138000"}, {"电话", "010-123"}}));
  EXPECT_EQ(p.emails, (std::vector<media::LabeledValue>{{"邮箱", "eva@example.com"}}));
  EXPECT_FALSE(p.imageData.empty());
  EXPECT_TRUE(people().empty()) << "the program writes nothing itself on this road";
}

TEST_F(AddressBookSaverTest, DeniedAccessAlerts) {
  media::AddressBookScript::shared().setAuthorization(media::ContactsAuthorization::Denied);
  saver()->savePersonBtnClick();
  EXPECT_EQ(topMessage(), getLocalizableString("personinfo_contact_permission"));
  EXPECT_TRUE(media::NewContactScript::shared().prefilled().empty());
}

// Each case puts a single entry in the book, so a match can come only from the field named in that
// case.
TEST_F(AddressBookSaverTest, DuplicateCheckByCodeNameMobileAndTelephone) {
  struct Case {
    const char* what;
    const char* build;  // "" the shipped build
    media::Person entry;
    bool match;
  };
  // Mobiles are compared without separators: "138 0013-8000" becomes 13800138000 and matches.
  // Telephones are compared as written, so "010 123" does not match "010-123".
  const Case cases[] = {
      {"code in organisation, other name", "", person("Someone", "eva"), true},
      {"same name", "", person("Eva Berg", ""), true},
      {"mobile with spaces and dashes", "", person("X", "", {{"手机", "138 0013-8000"}}), true},
      {"telephone exactly", "", person("X", "", {{"办公", "010-123"}}), true},
      {"telephone written otherwise", "", person("X", "", {{"办公", "010 123"}}), false},
      {"nothing in common", "", person("X", "other", {{"手机", "139"}}), false},
      {"BelSar: code", "DasKelBundle", person("Someone", "eva"), false},
      {"BelSar: name", "DasKelBundle", person("Eva Berg", ""), false},
      {"BelSar: telephone", "DasKelBundle", person("X", "", {{"办公", "010-123"}}), false},
      {"BelSar: mobile", "DasKelBundle", person("X", "", {{"手机", "138-0013-8000"}}), true},
  };
  int n = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A book of its own per case.
    media::AddressBookScript::shared().setPath(foundation::StringUtil::getHomeDir() + "/book" + std::to_string(++n) +
                                               ".sqlite");
    // Nothing in the loop switches back to the shipped bundle, so the cases with an empty build
    // must stay ahead of the DasKelBundle ones.
    if (*k.build) useOwnMainBundle(k.build);
    book({k.entry});
    auto s = saver();
    EXPECT_EQ(s->checkIsRepeatPerson(), k.match);
    // An id of 0 stands for no match, so the id and the returned flag must agree.
    EXPECT_EQ(s->repeatPersonId() != 0, k.match);
  }
}

// The first entry matches by mobile and the second by name. Book order decides, not the kind of
// match, so "Old Eva" is the one asked about.
TEST_F(AddressBookSaverTest, FirstMatchIsAskedByNameAndOverwrittenWithoutErasingWithBlanks) {
  media::Person first = person("Old Eva", "", {{"手机", "138-0013-8000"}, {"家", "555"}});
  first.emails = {{"邮箱", "old@example.com"}};
  first.jobTitle = "Old title";
  book({first, person("Eva Berg", "")});
  // The colleague's mail and position are hidden (blank).
  emp_->emp_mail = "";
  emp_->titleName = "";

  // Capturing starts before the saver is created, so the log check at the end covers the question
  // as well as the overwrite.
  foundation::testing::LogCapture log;
  auto s = saver();
  s->savePersonBtnClick();
  driver_.settle();
  auto dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogTitle(), getLocalizableString("personinfo_contact_already_exists"));
  EXPECT_NE(dialogs[0]->dialogMessage().find("Old Eva"), std::string::npos) << "the question names the entry";
  // Taken while the question is still open, as the baseline for the entry that must stay
  // unchanged.
  const auto before = people();
  ASSERT_EQ(s->repeatPersonId(), before[0].recordId);

  ASSERT_TRUE(driver_.pressDialogButton(getLocalizableString("personinfo_yes")));
  driver_.waitForAnimations();
  driver_.settle();
  const auto after = people();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].lastName, "Eva Berg");
  EXPECT_EQ(after[0].organization, "eva");
  // Numbers are replaced as a whole list: the entry's "家" 555 is gone because the colleague has
  // numbers of their own. The telephone is labelled "办公" here, but "电话" in a prefilled new
  // contact.
  EXPECT_EQ(after[0].phones, (std::vector<media::LabeledValue>{{"手机", "13800138000"}, {"办公", "010-123"}}));
  EXPECT_EQ(after[0].emails, first.emails) << "a blank mail keeps the entry's";
  EXPECT_EQ(after[0].jobTitle, "Old title") << "a blank position keeps the entry's";
  EXPECT_EQ(after[1], before[1]) << "the second match is untouched";
  auto* tip = foundation::KVRLoadingView::currentIndicator()->centerMsg();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), getLocalizableString("personinfo_save_success"));
  for (const char* secret : {"Eva Berg", "Old Eva", "13800138000", "010-123", "eva@example.com"}) {
    EXPECT_FALSE(log.contains(secret)) << secret;
  }
}

// Only when both mobile and telephone are blank does the old list survive; the name still matches,
// so the entry is found.
TEST_F(AddressBookSaverTest, ColleagueWithoutNumbersKeepsTheEntrysNumbers) {
  book({person("Eva Berg", "", {{"手机", "111"}})});
  emp_->emp_mobile = "";
  emp_->emp_tel = "";
  auto s = saver();
  // The check comes first because it finds the entry that the insert then overwrites.
  ASSERT_TRUE(s->checkIsRepeatPerson());
  ASSERT_TRUE(s->insertAddressBook_start());
  EXPECT_EQ(people()[0].phones, (std::vector<media::LabeledValue>{{"手机", "111"}}));
}

TEST_F(AddressBookSaverTest, RefusedSaveAlertsInsteadOfShowingSuccess) {
  book({person("Eva Berg", "")});
  auto s = saver();
  ASSERT_TRUE(s->checkIsRepeatPerson());
  // Set after book(), whose own save would otherwise use up the failure.
  media::AddressBookScript::shared().failNextSave(platform::Status::ioError("disk full"));
  EXPECT_FALSE(s->insertAddressBook_start());
  EXPECT_EQ(topMessage(), getLocalizableString("personinfo_save_fail"));
  EXPECT_EQ(people()[0].organization, "") << "nothing written";

  // Access withdrawn before the overwrite: the permission alert.
  ui::visibleDialogs().back()->pressButton(0);
  // The failure alert has to be gone first, so that the next message read belongs to the
  // permission alert.
  driver_.waitForAnimations();
  media::AddressBookScript::shared().setAuthorization(media::ContactsAuthorization::Denied);
  // The match was found while access was still granted, so this passes only if the overwrite looks
  // at the authorization again itself.
  s->insertOneRecord();
  EXPECT_EQ(topMessage(), getLocalizableString("personinfo_contact_permission"));
}

}  // namespace
}  // namespace contacts
