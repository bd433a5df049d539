/*
 * Keeps an SQLite table of people behind an in-memory working copy, with a process-wide script
 * that decides authorization, failures and the file path. Opening a book consults the script,
 * makes the file private, creates the table and loads every row into a list of entries, each
 * carrying a change mark. Reads and edits touch only that list under the book's mutex; saving
 * turns the marks into SQL inside one transaction and clears them only after the commit. Reverting
 * reloads the list from the table and so drops the marks.
 */
#include "platform/media/address_book.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/queue.h"

namespace platform::media {
namespace {

// AUTOINCREMENT is what keeps ids from being reused: a plain INTEGER PRIMARY KEY may hand out the
// highest id again once its row is deleted. Phones and emails are JSON arrays held as text, hence
// the '[]' default. IF NOT EXISTS lets open() run this on an existing book.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS people ("
    " record_id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " first_name TEXT NOT NULL DEFAULT '', last_name TEXT NOT NULL DEFAULT '',"
    " organization TEXT NOT NULL DEFAULT '', department TEXT NOT NULL DEFAULT '',"
    " job_title TEXT NOT NULL DEFAULT '', image BLOB,"
    " phones TEXT NOT NULL DEFAULT '[]', emails TEXT NOT NULL DEFAULT '[]')";

// Messages carry SQLite's code and text only, never a value.
Status sqlError(sqlite3* db, const char* what) {
  // The text describes the connection's latest failure, so this must run before another call on
  // the same connection replaces it.
  return Status::ioError(std::string("address book ") + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// Packs a list into one column. A single entry with label "手机" and value "100" becomes a JSON
// array holding one object with the keys "label" and "value"; multiValueFrom() reads the same two
// keys, so both must change together.
std::string multiValueText(const std::vector<LabeledValue>& values) {
  Array a;
  for (const auto& v : values) a.push_back(Value(Dictionary{{"label", v.label}, {"value", v.value}}));
  auto text = writeJson(Value(std::move(a)), JsonStyle::Compact);
  return text.ok() ? text.value() : "[]";
}

std::vector<LabeledValue> multiValueFrom(std::string_view text) {
  std::vector<LabeledValue> out;
  auto v = parseJson(text);
  // A column that does not parse gives an empty list, so one bad cell does not make load() fail.
  if (!v.ok()) return out;
  for (const auto& e : v.value().array()) out.push_back({e["label"].stringValue(), e["value"].stringValue()});
  return out;
}

// The length comes from SQLite rather than from a terminator, so text with embedded zero bytes is
// read whole. The text pointer is fetched first because that call settles the encoding that the
// byte count refers to. SQL NULL reads as an empty string.
std::string columnText(sqlite3_stmt* st, int i) {
  const auto* p = sqlite3_column_text(st, i);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
           : std::string();
}

// Owns one prepared statement for a scope. If preparing fails the handle stays null, so callers
// check valid() before binding or stepping; finalizing null does nothing. Not copyable, since two
// owners would finalize the same handle.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return st_; }
  bool valid() const { return st_ != nullptr; }
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. bindFields() depends on this: it
  // passes temporary strings that are gone before the statement is stepped.
  void text(int i, const std::string& s) { sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT); }

 private:
  sqlite3_stmt* st_ = nullptr;
};

// The person's fields bound from parameter 1 on (eight of them).
void bindFields(Statement& st, const Person& p) {
  st.text(1, p.firstName);
  st.text(2, p.lastName);
  st.text(3, p.organization);
  st.text(4, p.department);
  st.text(5, p.jobTitle);
  // No image is stored as NULL, which load() reads back as empty data.
  if (p.imageData.empty()) {
    sqlite3_bind_null(st.get(), 6);
  } else {
    sqlite3_bind_blob(st.get(), 6, p.imageData.data(), static_cast<int>(p.imageData.size()), SQLITE_TRANSIENT);
  }
  st.text(7, multiValueText(p.phones));
  st.text(8, multiValueText(p.emails));
}

// Makes the folder and file private before SQLite touches them; SQLite gives
// its journal the database file's mode.
Status preparePrivateFile(const std::string& path) {
  const auto slash = path.rfind('/');
  // For "/a/b/c.sqlite" the folder is "/a/b". A bare file name or a file directly under the root
  // has no folder to prepare, so the step is skipped.
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = path.substr(0, slash);
    if (auto st = createFolder(folder, 0700); !st.isOk()) return st;
    // Creating does not tighten a folder that was already there, so the mode is set explicitly.
    if (auto st = setPermissions(folder, 0700); !st.isOk()) return st;
  }
  // Creates an empty file or opens the existing one; O_NOFOLLOW makes this fail when the last path
  // component is a symbolic link. The mode argument counts only for a new file, hence the
  // setPermissions() call at the end.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Status::ioError("address book file cannot be created");
  ::close(fd);
  return setPermissions(path, 0600);
}

}  // namespace

// ---- Script --------------------------------------------------------------------

AddressBookScript& AddressBookScript::shared() {
  static AddressBookScript* s = new AddressBookScript();  // leaked: answers in flight refer to it
  return *s;
}

ContactsAuthorization AddressBookScript::authorization() const {
  std::lock_guard<std::mutex> lock(mu_);
  return auth_;
}
void AddressBookScript::setAuthorization(ContactsAuthorization a) {
  std::lock_guard<std::mutex> lock(mu_);
  auth_ = a;
}
void AddressBookScript::setRequestAnswer(std::optional<ContactsAuthorization> answer) {
  std::lock_guard<std::mutex> lock(mu_);
  answer_ = answer;
}
std::optional<ContactsAuthorization> AddressBookScript::requestAnswer() const {
  std::lock_guard<std::mutex> lock(mu_);
  return answer_;
}
void AddressBookScript::failNextOpen(Status error) {
  std::lock_guard<std::mutex> lock(mu_);
  openFailure_ = std::move(error);
}
void AddressBookScript::failNextSave(Status error) {
  std::lock_guard<std::mutex> lock(mu_);
  saveFailure_ = std::move(error);
}
// Affects later open() calls only; a book already open keeps its connection to the old file. An
// empty path selects the default.
void AddressBookScript::setPath(std::string path) {
  std::lock_guard<std::mutex> lock(mu_);
  path_ = std::move(path);
}
std::string AddressBookScript::path() const {
  std::lock_guard<std::mutex> lock(mu_);
  if (!path_.empty()) return path_;
  return AppHome::library() + "/AddressBook/AddressBook.sqlite";
}
// The mutex is handed over together with the slot, so these two take no lock of their own.
std::optional<Status> AddressBookScript::takeOpenFailure() { return takeOnce(mu_, openFailure_); }
std::optional<Status> AddressBookScript::takeSaveFailure() { return takeOnce(mu_, saveFailure_); }
void AddressBookScript::resetForTesting() {
  log.clear();
  std::lock_guard<std::mutex> lock(mu_);
  auth_ = ContactsAuthorization::NotDetermined;
  answer_ = ContactsAuthorization::Authorized;
  openFailure_.reset();
  saveFailure_.reset();
  path_.clear();
}

// ---- AddressBook -----------------------------------------------------------------

struct AddressBook::Impl {
  // What save() still owes the table for an entry: nothing, an INSERT, an UPDATE or a DELETE.
  enum class Change { None, Added, Modified, Removed };
  struct Entry {
    Person person;
    Change change = Change::None;
  };

  sqlite3* db = nullptr;
  // Guards entries and the use of db. load(), find() and write() do not lock it, so their callers
  // must hold it; open() need not, as no one else has the book yet.
  mutable std::mutex mu;
  std::vector<Entry> entries;  // saved ones in record-id order, then additions

  // Also runs when open() gives up halfway, so a handle from a failed open is closed here too;
  // closing null does nothing.
  ~Impl() { sqlite3_close_v2(db); }

  // Rows are gathered in a separate list that replaces entries only after the last row was read. A
  // failure midway therefore leaves the working copy and its pending changes as they were.
  Status load() {
    Statement st(db,
                 "SELECT record_id, first_name, last_name, organization, department, job_title, image, phones, emails"
                 " FROM people ORDER BY record_id");
    if (!st.valid()) return sqlError(db, "read");
    std::vector<Entry> loaded;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      Person p;
      p.recordId = static_cast<RecordId>(sqlite3_column_int64(st.get(), 0));
      p.firstName = columnText(st.get(), 1);
      p.lastName = columnText(st.get(), 2);
      p.organization = columnText(st.get(), 3);
      p.department = columnText(st.get(), 4);
      p.jobTitle = columnText(st.get(), 5);
      // SQLite returns null for NULL and for a zero-length blob alike; both leave the image empty.
      if (const void* blob = sqlite3_column_blob(st.get(), 6)) {
        const auto* b = static_cast<const std::uint8_t*>(blob);
        p.imageData.assign(b, b + sqlite3_column_bytes(st.get(), 6));
      }
      p.phones = multiValueFrom(columnText(st.get(), 7));
      p.emails = multiValueFrom(columnText(st.get(), 8));
      loaded.push_back({std::move(p), Change::None});
    }
    if (rc != SQLITE_DONE) return sqlError(db, "read");
    entries = std::move(loaded);
    return Status();
  }

  // Removed entries are skipped, so a person removed but not yet saved counts as missing. The
  // pointer is good only while the lock is held and entries is not resized.
  Entry* find(RecordId id) {
    for (auto& e : entries) {
      if (e.person.recordId == id && e.change != Change::Removed) return &e;
    }
    return nullptr;
  }

  // Inside the transaction; on success fills in the new ids.
  Status write(std::vector<RecordId>& newIds) {
    for (const auto& e : entries) {
      if (e.change == Change::Added) {
        Statement st(db,
                     "INSERT INTO people (first_name, last_name, organization, department, job_title, image,"
                     " phones, emails) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        if (!st.valid()) return sqlError(db, "insert");
        bindFields(st, e.person);
        if (sqlite3_step(st.get()) != SQLITE_DONE) return sqlError(db, "insert");
        // Must be read before the next insert on this connection overwrites it. One id is pushed
        // per Added entry, in list order, and save() relies on that pairing.
        newIds.push_back(static_cast<RecordId>(sqlite3_last_insert_rowid(db)));
      } else if (e.change == Change::Modified) {
        Statement st(db,
                     "UPDATE people SET first_name = ?, last_name = ?, organization = ?, department = ?,"
                     " job_title = ?, image = ?, phones = ?, emails = ? WHERE record_id = ?");
        if (!st.valid()) return sqlError(db, "update");
        bindFields(st, e.person);
        // The record id follows the eight fields from bindFields(), so it is parameter 9.
        sqlite3_bind_int64(st.get(), 9, e.person.recordId);
        if (sqlite3_step(st.get()) != SQLITE_DONE) return sqlError(db, "update");
      } else if (e.change == Change::Removed) {
        Statement st(db, "DELETE FROM people WHERE record_id = ?");
        if (!st.valid()) return sqlError(db, "delete");
        sqlite3_bind_int64(st.get(), 1, e.person.recordId);
        if (sqlite3_step(st.get()) != SQLITE_DONE) return sqlError(db, "delete");
      }
    }
    return Status();
  }
};

ContactsAuthorization AddressBook::authorizationStatus() { return AddressBookScript::shared().authorization(); }

void AddressBook::requestAccess(std::function<void(bool granted, const Status& error)> completion) {
  auto& script = AddressBookScript::shared();
  script.log.record("requestAccess");
  // An already decided status is answered as it stands; only NotDetermined consults the scripted
  // answer. When that is nullopt, the completion is dropped without being called.
  std::optional<ContactsAuthorization> result = script.authorization();
  if (*result == ContactsAuthorization::NotDetermined) result = script.requestAnswer();
  if (!result) return;  // the user never answers
  // Handed on from the main loop's next turn, so the answer can never race
  // the caller's return.
  answerLater([result, completion = std::move(completion)]() mutable {
    globalQueue().async([result, completion = std::move(completion)] {
      auto& script = AddressBookScript::shared();
      // The status is looked at again because it may have been set since the request; a decision
      // made meanwhile is kept. The completion still reports the result fixed at request time.
      if (script.authorization() == ContactsAuthorization::NotDetermined) script.setAuthorization(*result);
      const bool granted = *result == ContactsAuthorization::Authorized;
      if (completion) {
        completion(granted,
                   granted ? Status() : Status::error(Status::Code::PermissionDenied, "address book access denied"));
      }
    });
  });
}

Result<std::shared_ptr<AddressBook>> AddressBook::open() {
  auto& script = AddressBookScript::shared();
  script.log.record("open");
  if (auto failure = script.takeOpenFailure()) return *failure;
  const auto auth = script.authorization();
  // NotDetermined passes, so a book can be opened before access was ever requested.
  if (auth == ContactsAuthorization::Denied || auth == ContactsAuthorization::Restricted) {
    return Status::error(Status::Code::PermissionDenied, "address book access not granted");
  }
  const std::string path = script.path();
  if (auto st = preparePrivateFile(path); !st.isOk()) return st;
  auto impl = std::make_unique<Impl>();
  // No create flag is needed, as preparePrivateFile() has already made the file and SQLite takes
  // an empty file for an empty database.
  if (sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
    return sqlError(impl->db, "open");
  }
  // Opening reads nothing from the file yet, so this first statement is where a file that is not a
  // database shows up as an error.
  if (sqlite3_exec(impl->db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlError(impl->db, "schema");
  if (auto st = impl->load(); !st.isOk()) return st;
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<AddressBook>(new AddressBook(std::move(impl)));
}

AddressBook::AddressBook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because the unique_ptr member needs that to delete it.
AddressBook::~AddressBook() = default;

// Returns copies, unsaved additions included; those still carry kInvalidRecordId.
std::vector<Person> AddressBook::allPeople() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::vector<Person> out;
  for (const auto& e : impl_->entries) {
    if (e.change != Impl::Change::Removed) out.push_back(e.person);
  }
  return out;
}

std::optional<Person> AddressBook::personWithRecordId(RecordId id) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Unsaved additions all share this id, so a search for it would return whichever was added
  // first.
  if (id == kInvalidRecordId) return std::nullopt;
  if (auto* e = impl_->find(id)) return e->person;
  return std::nullopt;
}

Status AddressBook::addPerson(Person person) {
  // Checked before the log entry, so a refused person is not recorded as added.
  if (person.recordId != kInvalidRecordId) return Status::invalidArgument("person already in an address book");
  AddressBookScript::shared().log.record("addPerson");
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->entries.push_back({std::move(person), Impl::Change::Added});
  return Status();
}

Status AddressBook::setPerson(const Person& person) {
  AddressBookScript::shared().log.record("setPerson", std::to_string(person.recordId));
  std::lock_guard<std::mutex> lock(impl_->mu);
  auto* e = impl_->find(person.recordId);
  if (!e) return Status::notFound("no person with record id " + std::to_string(person.recordId));
  e->person = person;
  // Only an unchanged entry turns Modified; another mark already tells write() which SQL is due
  // and must stay.
  if (e->change == Impl::Change::None) e->change = Impl::Change::Modified;
  return Status();
}

Status AddressBook::removePerson(RecordId id) {
  AddressBookScript::shared().log.record("removePerson", std::to_string(id));
  std::lock_guard<std::mutex> lock(impl_->mu);
  auto* e = impl_->find(id);
  if (!e) return Status::notFound("no person with record id " + std::to_string(id));
  // The entry stays in the list as a marker, since write() needs its id for the DELETE; save()
  // drops it afterwards.
  e->change = Impl::Change::Removed;
  return Status();
}

// Looks at marks, not values: setting a person to identical fields still counts as a change.
bool AddressBook::hasUnsavedChanges() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return std::any_of(impl_->entries.begin(), impl_->entries.end(),
                     [](const Impl::Entry& e) { return e.change != Impl::Change::None; });
}

Status AddressBook::save() {
  auto& script = AddressBookScript::shared();
  script.log.record("save");
  // Taken before the transaction starts, so the table and the pending changes are untouched.
  if (auto failure = script.takeSaveFailure()) return *failure;
  std::lock_guard<std::mutex> lock(impl_->mu);
  sqlite3* db = impl_->db;
  // IMMEDIATE takes the write lock up front, so another writer in the way is reported before any
  // row is changed. No rollback is due here, as no transaction was started.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlError(db, "save");
  std::vector<RecordId> newIds;
  Status st = impl_->write(newIds);
  if (st.isOk() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) st = sqlError(db, "commit");
  if (!st.isOk()) {
    // A failed commit can leave the transaction open, and the next BEGIN would then fail. The
    // error text was already captured in st, before this call could replace it.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return st;
  }
  // Marks and ids change only now that the commit succeeded. With entries 3 Removed, 5 Modified
  // and two Added that received 8 and 9, the list becomes 5, 8, 9, all unchanged. New ids are
  // higher than the old ones, so record-id order holds without a reload.
  auto next = newIds.begin();
  std::vector<Impl::Entry> kept;
  for (auto& e : impl_->entries) {
    if (e.change == Impl::Change::Removed) continue;
    if (e.change == Impl::Change::Added) e.person.recordId = *next++;
    e.change = Impl::Change::None;
    kept.push_back(std::move(e));
  }
  impl_->entries = std::move(kept);
  return Status();
}

void AddressBook::revert() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // The caller gets no status: when reading fails, the error is logged and the pending changes
  // remain.
  if (auto st = impl_->load(); !st.isOk()) debugLog(st.toString());
}

}  // namespace platform::media
