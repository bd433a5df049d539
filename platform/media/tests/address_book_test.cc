/*
 * Tests the address book through its public calls and the shared AddressBookScript, which injects
 * failures, permissions and answers to access requests. Each test works in a temporary home with a
 * manual clock, and the fixture collects debug log lines. Persistence is checked by opening a
 * second book, so that the result comes from what was saved and not from the first book's memory.
 * The cases cover ids and order, file modes and log privacy, failed saves and opens, and the
 * threading of access requests.
 */
#include "platform/media/address_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"

namespace platform::media {
namespace {

// The other fields are fixed, so two calls with the same arguments give equal people. recordId is
// left at its default, for addPerson to assign.
Person colleague(std::string name, std::string code, std::string mobile) {
  Person p;
  p.lastName = std::move(name);
  p.organization = std::move(code);
  p.department = "研发部";
  p.jobTitle = "工程师";
  p.imageData = {0xFF, 0xD8, 0xFF, 0xD9};
  p.phones = {{"手机", std::move(mobile)}, {"办公", "010-6512 3456"}};
  p.emails = {{"邮箱", "zhang@example.com"}};
  return p;
}

// Keeps just the permission bits. If stat fails, the zeroed struct gives mode 0, which fails the
// comparisons with 0700 and 0600.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// The script is shared by the process, so it is reset both before and after a test to keep
// settings from leaking. The sink captures this and must be removed in TearDown, before logged_ is
// destroyed.
class AddressBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddressBookScript::shared().resetForTesting();
    setDebugLogSink([this](const std::string& line) { logged_.push_back(line); });
  }
  void TearDown() override {
    setDebugLogSink(nullptr);
    AddressBookScript::shared().resetForTesting();
  }
  std::shared_ptr<AddressBook> openBook() {
    auto book = AddressBook::open();
    EXPECT_TRUE(book.ok()) << book.status().toString();
    // ASSERT macros cannot be used in a function that returns a value, so a failed open yields
    // null and the tests assert on the pointer.
    return book.ok() ? book.value() : nullptr;
  }

  ScopedManualClock clock_;
  ScopedTestHome home_;
  std::vector<std::string> logged_;
};

TEST_F(AddressBookTest, PeopleSurviveReopeningWithTheirIdsAndOrder) {
  {
    auto book = openBook();
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->allPeople().empty());
    ASSERT_TRUE(book->addPerson(colleague("张三", "E001", "13800000001")).isOk());
    ASSERT_TRUE(book->addPerson(colleague("李四", "E002", "13800000002")).isOk());
    ASSERT_TRUE(book->addPerson(colleague("王五", "E003", "13800000003")).isOk());
    EXPECT_TRUE(book->hasUnsavedChanges());
    ASSERT_TRUE(book->save().isOk());
    EXPECT_FALSE(book->hasUnsavedChanges());
    // The removal follows a save, so id 1 has already been written out. The next person must get
    // 4, leaving ids 2, 3 and 4.
    ASSERT_TRUE(book->removePerson(book->allPeople()[0].recordId).isOk());
    ASSERT_TRUE(book->addPerson(colleague("赵六", "E004", "13800000004")).isOk());
    ASSERT_TRUE(book->save().isOk());
  }
  auto book = openBook();
  ASSERT_TRUE(book);
  const auto people = book->allPeople();
  ASSERT_EQ(people.size(), 3u);
  EXPECT_EQ(people[0].lastName, "李四");
  EXPECT_EQ(people[1].lastName, "王五");
  EXPECT_EQ(people[2].lastName, "赵六");
  EXPECT_EQ(people[0].recordId, 2);
  EXPECT_EQ(people[2].recordId, 4);  // the removed id 1 is never given again
  // Comparing the whole person also covers the photo, phones and emails, which the name checks
  // above would miss.
  EXPECT_EQ(people[0], [] {
    Person p = colleague("李四", "E002", "13800000002");
    p.recordId = 2;
    return p;
  }());
  EXPECT_FALSE(book->personWithRecordId(1));
  ASSERT_TRUE(book->personWithRecordId(4));

  // Overwriting replaces every multi-value.
  Person p = *book->personWithRecordId(4);
  p.phones = {};
  p.emails = {{"邮箱", "zhao@example.com"}};
  ASSERT_TRUE(book->setPerson(p).isOk());
  ASSERT_TRUE(book->save().isOk());
  EXPECT_EQ(openBook()->personWithRecordId(4)->phones.size(), 0u);
  EXPECT_EQ(openBook()->personWithRecordId(4)->emails, p.emails);
  // This person was never added and has no stored id, so setPerson must refuse it instead of
  // adding it.
  EXPECT_EQ(book->setPerson(colleague("x", "y", "z")).code(), Status::Code::NotFound);
}

TEST_F(AddressBookTest, FileIsTheUsersOnlyAndNothingOfItIsLogged) {
  const std::string folder = AppHome::library() + "/AddressBook";
  // A folder and file left with loose modes are tightened on open.
  ASSERT_TRUE(createFolder(folder, 0755).isOk());
  // Sets 0755 whatever mode createFolder ended up with, so the 0700 seen below proves that the
  // folder was tightened.
  ASSERT_TRUE(setPermissions(folder, 0755).isOk());
  {
    auto book = openBook();
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->addPerson(colleague("张三", "E001", "13800000001")).isOk());
    ASSERT_TRUE(book->save().isOk());
  }
  const std::string file = AddressBookScript::shared().path();
  // Loosened after the last save, so the 0600 below can come only from opening the book again.
  ASSERT_TRUE(setPermissions(file, 0644).isOk());
  auto book = openBook();
  ASSERT_TRUE(book);
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);

  // A failing save is included because error paths tend to log details. The number added next
  // exists only in the unsaved book, and "1399" looks for it.
  AddressBookScript::shared().failNextSave(Status::ioError("disk full"));
  Person p = book->allPeople()[0];
  p.phones.push_back({"手机", "13999999999"});
  ASSERT_TRUE(book->setPerson(p).isOk());
  EXPECT_FALSE(book->save().isOk());
  for (const auto& line : logged_) {
    // Short fragments also catch a value that was logged in part.
    for (const char* secret : {"张三", "1380", "1399", "example.com", "E001"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  for (const auto& call : AddressBookScript::shared().log.calls()) {
    EXPECT_EQ(call.detail.find("1380"), std::string::npos);
  }
}

TEST_F(AddressBookTest, ScriptedSaveFailureIsReportedAndWritesNothing) {
  auto book = openBook();
  ASSERT_TRUE(book);
  ASSERT_TRUE(book->addPerson(colleague("张三", "E001", "13800000001")).isOk());
  AddressBookScript::shared().failNextSave(Status::ioError("address book save failed"));
  const Status st = book->save();
  EXPECT_EQ(st.code(), Status::Code::IoError);
  // The edit must stay pending after the failure, so that the plain retry below can store it
  // without adding the person again.
  EXPECT_TRUE(book->hasUnsavedChanges());
  EXPECT_TRUE(openBook()->allPeople().empty());

  ASSERT_TRUE(book->save().isOk());
  ASSERT_EQ(openBook()->allPeople().size(), 1u);

  AddressBookScript::shared().failNextOpen(Status::ioError("address book unavailable"));
  EXPECT_FALSE(AddressBook::open().ok());
  // The injected failure is used up by one open, so the second succeeds.
  EXPECT_TRUE(AddressBook::open().ok());
  AddressBookScript::shared().setAuthorization(ContactsAuthorization::Denied);
  EXPECT_EQ(AddressBook::open().status().code(), Status::Code::PermissionDenied);
  AddressBookScript::shared().setAuthorization(ContactsAuthorization::Authorized);

  Person stored = book->allPeople()[0];
  // A person read from the book already carries a record id; adding it again must fail and not
  // create a duplicate.
  EXPECT_EQ(book->addPerson(stored).code(), Status::Code::InvalidArgument);
}

TEST_F(AddressBookTest, AccessRequestAnswersLaterOnAnotherThread) {
  // The fields are atomic because the callback runs on another thread. Shared ownership keeps them
  // valid if it runs after the test body has returned.
  struct Answer {
    std::atomic<int> count{0};
    std::atomic<bool> granted{false};
    std::atomic<bool> onMain{true};
  };
  auto answer = std::make_shared<Answer>();
  auto ask = [answer] {
    AddressBook::requestAccess([answer](bool granted, const Status&) {
      answer->granted = granted;
      answer->onMain = isMainThread();
      // Raised last, so a test that sees the new count also sees the values stored before it.
      ++answer->count;
    });
  };
  auto& script = AddressBookScript::shared();
  // No value means the request is never answered: 600 virtual seconds pass, the count stays 0 and
  // the status stays undetermined.
  script.setRequestAnswer(std::nullopt);
  ask();
  VirtualTime::advance(600);
  EXPECT_EQ(answer->count, 0);
  EXPECT_EQ(AddressBook::authorizationStatus(), ContactsAuthorization::NotDetermined);

  script.setRequestAnswer(ContactsAuthorization::Denied);
  ask();
  EXPECT_EQ(answer->count, 0);
  // A count of exactly 1 also shows that the earlier unanswered request did not get a late reply.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return answer->count == 1; }, 1));
  EXPECT_FALSE(answer->granted);
  EXPECT_FALSE(answer->onMain);
  EXPECT_EQ(AddressBook::authorizationStatus(), ContactsAuthorization::Denied);

  // The denial above became the stored status, so it is set back before asking again.
  script.setAuthorization(ContactsAuthorization::NotDetermined);
  script.setRequestAnswer(ContactsAuthorization::Authorized);
  ask();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return answer->count == 2; }, 1));
  EXPECT_TRUE(answer->granted);
  EXPECT_EQ(AddressBook::authorizationStatus(), ContactsAuthorization::Authorized);
}

}  // namespace
}  // namespace platform::media
