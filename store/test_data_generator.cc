/*
 * Fills the local store with marked group conversations, and can count the rows it did not make
 * and delete its own again. A run checks its preconditions and the foreign count, deletes the
 * groups of an earlier run, flattens the chosen employees into Member values and then writes the
 * groups in blocks. Each block puts in the conversations through the DAO, then members and
 * messages through cached statements, under one outer transaction. Failed passes and failed
 * commits go into the Report and the run continues, while an error before the first block ends it
 * with a Status.
 */
#include "store/test_data_generator.h"

#include <algorithm>

#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "platform/format.h"
#include "store/conn_services.h"
#include "store/org_memory.h"
#include "store/sqlite_internal.h"
#include "store/uvarlo_dao.h"

namespace store {
namespace {

using platform::Dictionary;
using platform::Status;
using platform::Value;

// The six parameters are conversation id, sender id, body, time, direction (msg_flag) and
// origin_msg_id. writePass binds them by these positions, so a new bound column in the middle
// shifts the later numbers there.
constexpr char kInsertRecord[] =
    "INSERT INTO conv_records(conv_id, emp_id, msg_type, msg_body, msg_time, read_flag, msg_flag, send_flag, "
    "file_name, file_size, origin_msg_id, is_set_redstate, receipt_msg_flag, read_notice_flag) "
    "VALUES(?,?,0,?,?,0,?,1,'','0',?,0,0,0)";
// Groups written per outer transaction: commits stay rare without holding
// the connection from other threads for the whole run.
constexpr std::int32_t kGroupsPerCommit = 50;

// `sql` must have exactly one parameter, which gets the marker. A count(*) query yields one row
// even over an empty table, so anything but SQLITE_ROW is an error and not a zero; -1 keeps the
// two apart for foreignRecordCount.
std::int64_t countOf(DbConnection& db, const char* sql) {
  DbConnection::Lock lock(db);
  CachedStatement stmt(lock, sql);
  if (!stmt.get() || bindValues(stmt.get(), {Value(CreateTestDataUtil::kTestDataMarker)}) != SQLITE_OK ||
      sqlite3_step(stmt.get()) != SQLITE_ROW) {
    return -1;
  }
  return sqlite3_column_int64(stmt.get(), 0);
}

// A flat copy of what a message needs from an employee, built once per run, so that the passes
// need no Emp and the text is not joined again for each group.
struct Member {
  std::int32_t empId = 0;
  std::string body;  // name, code and English name
};

// The parts are joined without a separator: name "Li", code "7" and English name "Lee" give
// "Li7Lee".
std::string bodyOf(const Emp& emp) {
  return emp.storedEmpName() + emp.empCode.get() + emp.empNameEng;
}

// SQLITE_TRANSIENT makes SQLite take its own copy during the call. writePass hands over
// temporaries such as member.body + suffix, which are gone before sqlite3_step reads the
// parameters. `index` counts from 1.
void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// One pass: a message per member, all or nothing. Values are bound straight
// to the statement (the busy group runs hundreds of passes), and a pass that
// fails part-way deletes the rows it wrote: cheaper than a savepoint per
// pass, which copies every page it touches.
bool writePass(DbConnection& db, const std::string& convId, const std::vector<Member>& members, std::int32_t selfId,
               std::int64_t firstTime, const std::optional<std::int32_t>& passLabel) {
  // Held for the whole pass, because sqlite3_last_insert_rowid below belongs to the connection: an
  // insert by another thread in between would replace the value, and the undo would then delete
  // the wrong row.
  DbConnection::Lock lock(db);
  CachedStatement stmt(lock, kInsertRecord);
  if (!stmt.get()) {
    foundation::LogUtil::debug(platform::format("%s,prepare state is %d", {"createTestData", stmt.prepareCode()}));
    return false;
  }
  sqlite3_stmt* s = stmt.get();
  // In the busy group pass 7 appends " 7条" to each body, which tells the repeated messages apart.
  const std::string suffix = passLabel ? platform::format(" %d条", {*passLabel}) : std::string();
  std::vector<sqlite3_int64> written;
  written.reserve(members.size());
  for (std::size_t m = 0; m < members.size(); ++m) {
    const Member& member = members[m];
    // A statement that was stepped must be reset before it is bound again, or the binds fail with
    // SQLITE_MISUSE.
    sqlite3_reset(s);
    bindText(s, 1, convId);
    sqlite3_bind_int(s, 2, member.empId);
    bindText(s, 3, member.body + suffix);
    // Neighbouring passes overlap in time: pass 2 starts at now + 3, so its member at position 3
    // gets now + 6, the same time as position 2 of pass 3.
    bindText(s, 4, std::to_string(firstTime + static_cast<std::int64_t>(m)));
    sqlite3_bind_int(s, 5, member.empId == selfId ? 0 : 1);
    bindText(s, 6, std::to_string(connServices()->getNewMsgId()));
    if (sqlite3_step(s) != SQLITE_DONE) {
      // The failing insert added no row itself, so the ids in `written` are what has to go: when
      // the third member fails, the first two rows are deleted. Deleting by id leaves the rows of
      // the block's other passes alone.
      CachedStatement undo(lock, "DELETE FROM conv_records WHERE id = ?");
      for (sqlite3_int64 id : written) {
        if (!undo.get()) break;
        sqlite3_reset(undo.get());
        sqlite3_bind_int64(undo.get(), 1, id);
        sqlite3_step(undo.get());
      }
      return false;
    }
    written.push_back(sqlite3_last_insert_rowid(lock.db()));
  }
  return true;
}

// The members of new groups (the generator deleted its old ones first, so
// every row is new).
bool writeMembers(DbConnection& db, const std::vector<std::string>& convIds, const std::vector<Member>& members) {
  // A failed insert ends the work at once and the pairs before it are not taken back here; the
  // caller logs this and goes on to the messages. OR IGNORE lets a pair that breaks a uniqueness
  // rule count as done.
  DbConnection::Lock lock(db);
  CachedStatement stmt(lock, "INSERT OR IGNORE INTO conv_emp(conv_id, emp_id) VALUES(?,?)");
  if (!stmt.get()) return false;
  for (const std::string& convId : convIds) {
    for (const Member& member : members) {
      sqlite3_reset(stmt.get());
      bindText(stmt.get(), 1, convId);
      sqlite3_bind_int(stmt.get(), 2, member.empId);
      if (sqlite3_step(stmt.get()) != SQLITE_DONE) return false;
    }
  }
  return true;
}

}  // namespace

// Members and records are foreign when their conversation is not a marked one, which includes rows
// without any conversation. One ordinary conversation with 3 members and 10 records gives 14. -1
// means that the store is closed or a count failed, so a caller must take 0 alone as permission to
// run.
std::int64_t CreateTestDataUtil::foreignRecordCount() {
  auto db = uVarloDAO::getDatabase().getDbHandle();
  if (!db) return -1;
  // Without ifnull a NULL remark would make the comparison NULL, and that conversation would drop
  // out of the count.
  const std::int64_t convs = countOf(*db, "SELECT count(*) FROM conversation WHERE ifnull(conv_remark, '') <> ?");
  const std::int64_t members =
      countOf(*db, "SELECT count(*) FROM conv_emp WHERE conv_id NOT IN (SELECT conv_id FROM conversation WHERE conv_remark = ?)");
  const std::int64_t records = countOf(
      *db, "SELECT count(*) FROM conv_records WHERE conv_id NOT IN (SELECT conv_id FROM conversation WHERE conv_remark = ?)");
  if (convs < 0 || members < 0 || records < 0) return -1;
  return convs + members + records;
}

Status CreateTestDataUtil::deleteTestData() {
  auto db = uVarloDAO::getDatabase().getDbHandle();
  if (!db) return Status::error(Status::Code::IoError, "no open store");
  Transaction tx(*db);
  if (!tx.isOpen()) return Status::error(Status::Code::IoError, "cannot begin a transaction");
  // The order matters: the first two statements find their rows through the marked conversations.
  // Deleting those first would leave members and records behind, which foreignRecordCount would
  // then report as foreign.
  static constexpr const char* kDeletes[] = {
      "DELETE FROM conv_records WHERE conv_id IN (SELECT conv_id FROM conversation WHERE conv_remark = ?)",
      "DELETE FROM conv_emp WHERE conv_id IN (SELECT conv_id FROM conversation WHERE conv_remark = ?)",
      "DELETE FROM conversation WHERE conv_remark = ?",
  };
  {
    // The inner block hands the statements back and lets the lock go before tx.commit() runs.
    DbConnection::Lock lock(*db);
    for (const char* sql : kDeletes) {
      CachedStatement stmt(lock, sql);
      if (!stmt.get() || bindValues(stmt.get(), {Value(kTestDataMarker)}) != SQLITE_OK ||
          sqlite3_step(stmt.get()) != SQLITE_DONE) {
        return Status::error(Status::Code::IoError, "deleting the test data failed");
      }
    }
  }
  return tx.commit() ? Status::ok() : Status::error(Status::Code::IoError, "commit failed");
}

// The checks up to the foreign count come before the first progress call and the first delete, so
// a refused run changes neither the shown state nor the store.
platform::Result<CreateTestDataUtil::Report> CreateTestDataUtil::createTestData(
    const std::vector<std::shared_ptr<Emp>>& employees, const Options& options, const Progress& progress) {
  const std::string self = connServices()->userId();
  if (self.empty()) return Status::invalidArgument("no current user");
  std::vector<std::shared_ptr<Emp>> list;
  std::copy_if(employees.begin(), employees.end(), std::back_inserter(list), [](const auto& e) { return e != nullptr; });
  if (list.size() <= 1) return Status::invalidArgument("the employee list holds at most one employee");
  uVarloDAO& dao = uVarloDAO::getDatabase();
  auto db = dao.getDbHandle();
  if (!db) return Status::error(Status::Code::IoError, "no open store");
  const std::int64_t foreign = foreignRecordCount();
  // A failed count (-1) is refused here as well, not just a positive one.
  if (foreign != 0) {
    foundation::LogUtil::debug(platform::format("%s refused: %lld records it did not make", {"createTestData", foreign}));
    return Status::error(Status::Code::PermissionDenied, "the store holds data the generator did not make");
  }
  auto setStatus = progress.setConnStatus
                       ? progress.setConnStatus
                       : [](int s) { foundation::StatusMonitor::getStatusMonitor().setConnStatus(s); };
  auto setTips = progress.setDownloadOrgTips ? progress.setDownloadOrgTips : [](std::string tips) {
    foundation::StatusMonitor::getStatusMonitor().setDownloadOrgTips(std::move(tips));
  };

  setStatus(foundation::kConnStatusOrgSync);
  setTips("正在删除...");
  if (Status s = deleteTestData(); !s.isOk()) return s;

  const std::int32_t selfId = platform::intValueOf(self);
  std::vector<Member> members;
  for (const auto& emp : list) {
    if (members.size() >= options.maxMembers) break;
    if (emp->emp_dept == options.memberDeptId) members.push_back({emp->emp_id, bodyOf(*emp)});
  }
  // The current user is added even when the limit is reached, so with the default of 80 a group
  // can have 81 members. A user who is missing from the employee list gets just the user name as
  // body.
  if (std::none_of(members.begin(), members.end(), [&](const Member& m) { return m.empId == selfId; })) {
    auto me = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->emp_id == selfId; });
    members.push_back({selfId, me != list.end() ? bodyOf(**me) : connServices()->userName()});
  }

  Report report;
  // Read once, so that the group and message times of the whole run count from one base.
  const std::int64_t now = connServices()->getCurrentTime();
  // Blocks of groups, each in one transaction: the conversations, their
  // members, then the messages; a failed pass is undone alone.
  for (std::int32_t first = 0; first < options.groupCount; first += kGroupsPerCommit) {
    // The last block may be shorter: 120 groups give 0-49, 50-99 and 100-119. A count of 0 or less
    // skips the loop and answers an empty report.
    const std::int32_t last = std::min(options.groupCount, first + kGroupsPerCommit);
    Transaction block(*db);
    const Report before = report;
    std::vector<std::string> convIds;
    for (std::int32_t i = first; i < last; ++i) {
      const std::string convId = platform::format("test%d", {i});
      // The modulo runs over the employee list without its nulls, not over the members: with 7
      // employees, group 10 takes index 3.
      const auto& creator = list[static_cast<std::size_t>(i) % list.size()];
      dao.addConversation({Dictionary{{"conv_id", convId},
                                      {"conv_type", "1"},
                                      {"conv_title", platform::format("测试群组%d", {i})},
                                      {"conv_remark", kTestDataMarker},
                                      {"recv_flag", "0"},
                                      {"create_emp_id", std::to_string(creator->emp_id)},
                                      {"create_time", std::to_string(now + i)},
                                      {"last_msg_id", "0"}}});
      convIds.push_back(convId);
      ++report.conversations;
    }
    if (!writeMembers(*db, convIds, members)) {
      foundation::LogUtil::debug(platform::format("%s members of groups %d to %d not written",
                                                  {"createTestData", first, last - 1}));
    }
    for (std::int32_t i = first; i < last; ++i) {
      const std::string convId = platform::format("test%d", {i});
      const bool busy = i == options.groupCount - 1;
      // One pass is written even when busyGroupPasses is 0 or negative, and it still carries the
      // label 0. With the defaults and 81 members, 999 + 100 passes come to 89019 records.
      const std::int32_t passes = busy ? std::max(options.busyGroupPasses, 1) : 1;
      for (std::int32_t pass = 0; pass < passes; ++pass) {
        const std::optional<std::int32_t> label = busy ? std::optional<std::int32_t>(pass) : std::nullopt;
        if (writePass(*db, convId, members, selfId, now + 1 + pass, label)) {
          report.records += static_cast<std::int64_t>(members.size());
        } else {
          ++report.failedBatches;
          foundation::LogUtil::debug(platform::format("%s batch %d of %@ rolled back", {"createTestData", pass, convId}));
        }
      }
      setTips(platform::format("%d", {i}));
    }
    if (block.isOpen() && !block.commit()) {
      // The whole block is gone: count it as one failed batch.
      foundation::LogUtil::debug(platform::format("%s groups %d to %d not committed", {"createTestData", first, last - 1}));
      // failedBatches is not set back: passes that failed earlier in the block stay counted, and
      // the lost block adds one.
      report.conversations = before.conversations;
      report.records = before.records;
      ++report.failedBatches;
    }
  }
  return report;
}

// True means that the run reached its end, not that each batch was written: failed batches are
// counted in the Report, which is dropped here.
bool CreateTestDataUtil::createTestData() {
  auto table = OrgMemory::shared().employees();
  if (!table) return false;
  return createTestData(table->list, Options{}).ok();
}

}  // namespace store
