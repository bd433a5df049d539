// Employees, their department links, member counts and presence.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/build_switches.h"
#include "foundation/log_util.h"
#include "foundation/pinyin.h"
#include "foundation/uvarlo_config.h"
#include "store/conn_services.h"
#include "store/logo_services.h"
#include "store/org_dao.h"
#include "store/org_internal.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace org_detail;
using Pinyin = foundation::ChineseToPinyin::PinyinForms;

namespace {

// The number alone does not tell whether anyone is logged in, so saveEmpDepts and
// getUserDeptsArray test the id text for emptiness as well.
std::int32_t currentUser() { return platform::intValueOf(connServices()->userId()); }

// With nobody logged in the id text is empty and no record matches, not even one whose emp_id is
// 0.
bool isUser(std::int32_t empId) {
  const std::string user = connServices()->userId();
  return !user.empty() && platform::intValueOf(user) == empId;
}

// The detail columns of addOneEmp, in statement order; updateOneEmp writes
// all but presence.
constexpr const char* kDetailColumns[] = {
    "emp_id",        "emp_name",       "emp_sex",        "emp_mail",         "emp_mobile",       "emp_tel",
    "emp_title",     "emp_pinyin",     "emp_status",     "emp_logo",         "emp_info_flag",    "emp_signature",
    "emp_login_type", "emp_hometel",   "emp_emergencytel", "emp_code",       "emp_pinyin_all",   "emp_pinyin_simple",
    "emp_birthday",  "emp_fax",        "emp_address",    "emp_postcode",     "emp_name_eng"};

// detailValue binds these columns as integers and the others as text. An integer column added to
// kDetailColumns has to be named here too, or it is bound as text.
bool isIntegerColumn(std::string_view column) {
  return column == "emp_id" || column == "emp_sex" || column == "emp_status" || column == "emp_login_type" ||
         column == "emp_birthday";
}

// Links from which a save builds the plain indexes after the rows.
constexpr std::size_t kBulkLinks = 1000;

// A schema name as a quoted identifier.
std::string quotedName(const std::string& name) {
  // A name cannot be bound as a parameter in DROP INDEX, so it is pasted in with its inner quotes
  // doubled: a"b becomes "a""b".
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// updateOneEmp skips these two, so refreshed details do not overwrite the presence that
// updateEmpStatus and setAllEmpsToOffline write.
bool isPresenceColumn(std::string_view column) { return column == "emp_status" || column == "emp_login_type"; }

// The value bound for one detail column of a person record.
Value detailValue(const Dictionary& emp, std::string_view column, const Pinyin& pinyin) {
  // The three pinyin columns come from the forms worked out from emp_name. Values the record
  // itself carries under these names are ignored.
  if (column == "emp_pinyin") return pinyin.allWithSpace;
  if (column == "emp_pinyin_all") return pinyin.all;
  if (column == "emp_pinyin_simple") return pinyin.simple;
  const Value& v = emp[column];
  // A key the record lacks is bound as NULL just like an explicit null. Since updateOneEmp assigns
  // its columns whether or not the record has them, a partial record clears the details it leaves
  // out.
  if (v.isAbsent() || v.isNull()) return Value::null();
  if (isIntegerColumn(column)) return v.intValue();
  return v.stringValue();
}

// Worked out once per record and shared by the three pinyin columns. With pinyin creation switched
// off the forms stay empty and the name is not converted.
Pinyin pinyinOfRecord(const Dictionary& emp) {
  if (!foundation::uVarloConfig::getConfig().needCreateEmpPinyinByEmpName()) return {};
  return foundation::ChineseToPinyin::pinyinForms(textOf(emp["emp_name"]));
}

}  // namespace

// ---------------- links ----------------

namespace {

// The splitting helpers and the row loop of saveEmpDepts use this same test, so a link is either
// deleted or written, not both.
bool isDeletion(const EmpDeptDL& link) { return link.updateType == EmpDeptDL::kDelete; }

// Deletes the removed links in one transaction; a change of the user's own
// departments asks for the display configuration again at the next login.
void deleteLinks(OrgDAO& org, const std::vector<EmpDeptDL>& removed) {
  for (const auto& link : removed) {
    // Only links of the logged-in user reset the stored time; a colleague leaving a department
    // does not touch it.
    if (!isUser(link.empId)) continue;
    log("seperateAndDeleteEmpDepts 当前登录用户 部门有变化 下次登录时 重新获取部门显示配置");
    uVarloUser::getDatabase()->saveDeptShowConfigUpdateTime(0);
  }
  // With nothing removed, no transaction is opened.
  if (!removed.empty()) org.delEmpDeptsWithTransaction(removed);
}

}  // namespace

std::vector<EmpDeptDL> OrgDAO::seperateAndDeleteEmpDepts(const std::vector<EmpDeptDL>& links) {
  auto split = splitBatch(links, isDeletion, "seperateAndDeleteEmpDepts");
  deleteLinks(*this, split.remove);
  // Returning a member of a local object would copy the vector, hence the explicit move.
  return std::move(split.keep);
}

void OrgDAO::delEmpDeptsWithTransaction(const std::vector<EmpDeptDL>& links) {
  Statements statements;
  for (const auto& link : links) {
    // Both ids are in the condition, so the person's links to other departments stay.
    statements.push_back({"DELETE FROM emp_dept WHERE emp_id=? AND dept_id=?", {link.empId, link.deptId}});
  }
  if (!runAll(statements, "delEmpDeptsWithTransaction")) log("delEmpDeptsWithTransaction 开启事务失败");
}

void OrgDAO::delEmpDepts(const std::vector<Dictionary>& links) {
  for (const auto& link : links) {
    const std::vector<Value> key = {link.intForKey("emp_id"), link.intForKey("dept_id")};
    // A pair that is not stored is skipped without issuing a DELETE. This method opens no
    // transaction of its own, unlike delEmpDeptsWithTransaction.
    if (querySql("SELECT emp_id FROM emp_dept WHERE emp_id=? AND dept_id=?", key).empty()) continue;
    run("DELETE FROM emp_dept WHERE emp_id=? AND dept_id=?", key, "delEmpDepts");
  }
}

// Removed links are deleted first, apart from the batch that writes the rest, so a save that fails
// later does not undo them. A kept link normally yields two rows, the person in employee and the
// membership in emp_dept. False means the batch was not committed.
bool OrgDAO::saveEmpDepts(const std::vector<EmpDeptDL>& links) {
  // As seperateAndDeleteEmpDepts, without copying the kept links: a first
  // sync hands over 100,000 of them.
  const std::vector<EmpDeptDL> removed = deletionsOf(links, isDeletion, "seperateAndDeleteEmpDepts");
  // Deletions do not count towards the bulk limit: 1,200 links with 300 deletions leave 900, which
  // is below kBulkLinks, so the indexes are kept in place.
  const std::size_t kept = links.size() - removed.size();
  deleteLinks(*this, removed);
  // An empty list, or one made of deletions only, is a success and needs no batch.
  if (kept == 0) return true;
  log("saveEmpDepts");
  const std::int64_t start = nowSeconds();
  const auto& config = foundation::uVarloConfig::getConfig();
  const bool needPinyin = config.needCreateEmpPinyinByEmpName();
  const bool byPhone = config.supportSearchByPhone();
  const bool qemra = foundation::UIAdapterUtil::isQemraApp();
  const std::int32_t user = currentUser();
  const bool haveUser = !connServices()->userId().empty();

  // A null handle is only logged here; the batch made from it is not open, and that ends the save
  // just below.
  if (!getDbHandle()) log("saveEmpDepts _handle is null");
  // Written while the records are walked: a batch can hold 100,000 links.
  StatementBatch batch(getDbHandle(), "saveEmpDepts");
  if (!batch.isOpen()) {
    log("保存员工与部门关系耗时:" + std::to_string(nowSeconds() - start) + "s");
    return false;
  }
  // A load that brings at least as many links as the file holds (the first
  // sync) builds the plain indexes of both tables once, after the rows:
  // one sort instead of keeping them in step row by row. Unique indexes
  // stay: they decide what REPLACE replaces.
  std::vector<std::string> rebuild;
  if (kept >= kBulkLinks) {
    const Rows held = querySql("SELECT count(*) AS n FROM emp_dept");
    // The stored links are counted before any new row is written. With 6,000 links to save, a
    // table of 5,000 has its indexes rebuilt, while a table of 50,000 keeps them, as re-sorting it
    // would cost more than it saves. std::max keeps a negative number from turning into a huge
    // unsigned one.
    if (!held.empty() && static_cast<std::size_t>(std::max(0, held[0].intForKey("n"))) <= kept) {
      // Indexes that SQLite makes itself for a PRIMARY KEY or UNIQUE constraint have no sql text
      // and cannot be dropped, so the query leaves them out. The names are all read into Rows
      // before the first DROP changes the schema.
      for (const auto& index : querySql(
               "SELECT m.name, m.sql FROM sqlite_master m WHERE m.type = 'index' AND m.sql IS NOT NULL AND "
               "m.tbl_name IN ('employee', 'emp_dept') AND NOT EXISTS (SELECT 1 FROM pragma_index_list(m.tbl_name) "
               "l WHERE l.name = m.name AND l.\"unique\")")) {
        if (!exec("DROP INDEX " + quotedName(index.stringForKey("name")), {}, "saveEmpDepts")) return false;
        // sqlite_master holds the full CREATE INDEX text. Running it again after the loop brings
        // the index back under the same name and with the same columns.
        rebuild.push_back(index.stringForKey("sql"));
      }
    }
  }
  // Values are bound where they lie: no copies per row of a 100,000-link load.
  for (std::size_t i = 0; i < links.size(); ++i) {
    const EmpDeptDL& link = links[i];
    // These links were already removed by deleteLinks above.
    if (isDeletion(link)) continue;
    // The QEMra build hides people without a rank as special people.
    const bool hiddenSpecial = qemra && link.rankId == 0;
    // A person's links come one after another. The row REPLACE writes for
    // one of them is replaced whole by the next one's, so only the last of
    // a run is written.
    const bool replacedNext = i + 1 < links.size() && links[i + 1].empId == link.empId && !isDeletion(links[i + 1]);
    // The user's employee row only gets a new emp_dept_id. With several links each update
    // overwrites the one before, so the last department stays. If the user has no employee row
    // yet, the update matches nothing and none is created here.
    if (haveUser && link.empId == user) {
      // Directory data never overwrite the user's own details.
      batch.runBound("UPDATE employee SET emp_dept_id=? WHERE emp_id=?", {link.deptId, link.empId});
    } else if (!replacedNext) {
      // If person 7 is linked to departments 10, 20 and 30 in a row, this block runs once, for 30,
      // and that becomes emp_dept_id. The forms are declared at this level because the bound
      // values refer to their text until runBound returns.
      Pinyin pinyin;
      BoundValue withSpace, all, simple, mobile;
      BoundValue nameEng = link.empNameEng;
      if (needPinyin) {
        // Hidden people keep the empty forms, so no pinyin of their name is stored.
        if (!hiddenSpecial) pinyin = foundation::ChineseToPinyin::pinyinForms(link.empName);
        withSpace = pinyin.allWithSpace;
        all = pinyin.all;
        simple = pinyin.simple;
        // With search by phone on, the text in empNameEng goes to emp_mobile and emp_name_eng gets
        // no value. The test sits inside needPinyin, so without pinyin creation the text stays in
        // emp_name_eng whatever byPhone says.
        if (byPhone) {
          mobile = link.empNameEng;
          nameEng = {};
        }
      }
      // REPLACE drops the old row, so columns not listed here, such as mail or title, lose their
      // former values. The flag 'N' fits that: selectFirstNoDetailEmpId will find the person
      // again. Status 2 is the one setAllEmpsToOffline writes.
      batch.runBound(
          "REPLACE INTO employee(emp_id, emp_code, emp_dept_id, emp_status, emp_info_flag, emp_name, emp_logo, "
          "emp_sex, emp_pinyin, emp_pinyin_all, emp_pinyin_simple, emp_name_eng, emp_mobile) "
          "VALUES(?,?,?,2,'N',?,?,?,?,?,?,?,?)",
          {link.empId, link.empCode, link.deptId, link.empName, link.empLogo, link.empSex, withSpace, all, simple,
           nameEng, mobile});
    }
    // Unlike the employee row, this one is written for every kept link, the user's included. The
    // permission value set here is what updateDeptEmpCount subtracts and chooseRow prefers. The
    // result is not checked: a failing row is logged by the batch and the others go on.
    batch.runBound(
        "REPLACE INTO emp_dept(emp_id, dept_id, rank_id, prof_id, area_id, emp_sort, is_special, permission) "
        "VALUES(?,?,?,?,?,?,?,?)",
        {link.empId, link.deptId, link.rankId, link.profId, link.areaId, link.empSort, hiddenSpecial ? 1 : 0,
         hiddenSpecial ? 1 : 0});
  }
  for (const std::string& sql : rebuild) {
    // Not committed without its indexes: the sync is asked for again.
    if (!exec(sql, {}, "saveEmpDepts")) return false;
  }
  const bool committed = batch.commit();
  log("保存员工与部门关系耗时:" + std::to_string(nowSeconds() - start) + "s");
  return committed;
}

std::optional<Dictionary> OrgDAO::searchEmpDept(const std::string& empId, const std::string& deptId) {
  // An empty id gives no result without asking the database.
  if (empId.empty() || deptId.empty()) return std::nullopt;
  Rows rows = querySql("SELECT * FROM emp_dept WHERE emp_id=? AND dept_id=?", {empId, deptId});
  // Exactly one row is required, so a pair stored twice is reported as not found too.
  if (rows.size() != 1) return std::nullopt;
  return rows[0];
}

// Only the ids listed in subDept are summed; the department's own links count only if its id is in
// the list. With counts 10:3 and 11:4, the list "10,11,12" gives 7, since 12 has no links and adds
// nothing. An id listed twice is added twice.
std::int32_t OrgDAO::getDeptEmpNumBy(const std::unordered_map<std::int32_t, std::int32_t>& counts,
                                     const std::string& subDept) {
  std::int32_t sum = 0;
  for (const auto& id : splitIds(subDept)) {
    auto it = counts.find(idOf(id));
    if (it != counts.end()) sum += it->second;
  }
  return sum;
}

bool OrgDAO::updateDeptEmpCount() {
  // Counting switched off is reported as success, so the caller does not take it for a failed
  // update.
  if (skipped(foundation::uVarloConfig::getConfig().needCalculateDeptEmpCount(), "updateDeptEmpCount 不需要计算部门人数")) return true;
  const std::int64_t start = nowSeconds();
  // Links per department, then sums in memory. All links are counted from
  // the department index alone (no row is read); the hidden ones (permission
  // 1) are taken off after a scan of the rows in table order: walking the
  // index for them would look up every link's row.
  std::unordered_map<std::int32_t, std::int32_t> counts;
  eachRow(getDbHandle(), "SELECT dept_id, count(*) FROM emp_dept GROUP BY dept_id",
          [&](const RowView& row) { counts[row.intAt(0)] = row.intAt(1); });
  // This pass must come second because the first one assigns and this one subtracts. A department
  // with 5 links of which 2 are hidden goes from 5 to 3; in the other order the assignment would
  // wipe out the subtraction.
  eachRow(getDbHandle(), "SELECT dept_id, count(*) FROM emp_dept NOT INDEXED WHERE permission = 1 GROUP BY dept_id",
          [&](const RowView& row) { counts[row.intAt(0)] -= row.intAt(1); });
  std::vector<std::pair<std::int32_t, std::int32_t>> changed;  // department, count
  // Changes are only collected here and written afterwards, because eachRow holds the connection
  // lock and is still stepping through department while the callback runs.
  eachRow(getDbHandle(), "SELECT dept_id, sub_dept, emp_count FROM department", [&](const RowView& row) {
    const std::int32_t count = getDeptEmpNumBy(counts, std::string(row.textAt(1)));
    // A count that is already right is not written again (a department
    // sync recounts every department before any link has changed).
    if (row.isNumberAt(2) && row.intAt(2) == count) return;
    // A department whose emp_count is NULL also gets here, even when its count is 0: intAt reads
    // NULL as 0, and only the isNumberAt test tells the two apart.
    changed.emplace_back(row.intAt(0), count);
  });
  StatementBatch batch(getDbHandle(), "updateDeptEmpCount");
  if (!batch.isOpen()) return false;
  // A failing statement is logged and skipped; the rest still commit.
  for (const auto& [dept, count] : changed) {
    batch.runBound("UPDATE department SET emp_count=? WHERE dept_id=?", {count, dept});
  }
  const bool committed = batch.commit();
  log("计算部门人数耗时:" + std::to_string(nowSeconds() - start) + "s");
  return committed;
}

// Despite the name, the rows come back, one for each link, not their number.
Rows OrgDAO::getDeptCountByEmpId(std::int32_t empId) {
  return querySql("SELECT dept_id FROM emp_dept WHERE emp_id=?", {empId});
}

// Nobody logged in and a user without departments both give nullopt, so a list that is returned
// holds at least one id.
std::optional<std::vector<std::int32_t>> OrgDAO::getUserDeptsArray() {
  if (connServices()->userId().empty()) return std::nullopt;
  std::vector<std::int32_t> ids;
  for (const auto& row : getDeptCountByEmpId(currentUser())) ids.push_back(row.intForKey("dept_id"));
  if (ids.empty()) return std::nullopt;
  return ids;
}

// ---------------- details ----------------

void OrgDAO::addOneEmp(const Dictionary& emp) {
  log("addOneEmp");
  std::string columns;
  std::string marks;
  std::vector<Value> values;
  const Pinyin pinyin = pinyinOfRecord(emp);
  for (const char* column : kDetailColumns) {
    // Columns, marks and values grow in the same pass, which keeps the position of each value in
    // line with its column. The names come from the constant table, never from the record.
    columns += (columns.empty() ? "" : ", ") + std::string(column);
    marks += marks.empty() ? "?" : ",?";
    values.push_back(detailValue(emp, column, pinyin));
  }
  run("INSERT INTO employee(" + columns + ") VALUES(" + marks + ")", values, "addOneEmp");
}

// Of the 23 detail columns, emp_id and the two presence columns are left out, which makes 20
// assignments. A person without an employee row is not added.
void OrgDAO::updateOneEmp(const Dictionary& emp) {
  std::string assignments;
  std::vector<Value> values;
  const Pinyin pinyin = pinyinOfRecord(emp);
  for (const char* column : kDetailColumns) {
    if (std::string_view(column) == "emp_id" || isPresenceColumn(column)) continue;
    assignments += (assignments.empty() ? "" : ", ") + std::string(column) + "=?";
    values.push_back(detailValue(emp, column, pinyin));
  }
  // Has to be the last value, as it fills the mark in the WHERE clause, the 21st.
  values.push_back(emp.intForKey("emp_id"));
  run("UPDATE employee SET " + assignments + " WHERE emp_id=?", values, "updateOneEmp");
}

void OrgDAO::addEmp(const std::vector<Dictionary>& emps) {
  // A single record is written without opening a transaction here; more than one share a
  // transaction, which spares a commit per row.
  if (emps.size() == 1) return addOneEmp(emps[0]);
  auto db = getDbHandle();
  if (!db) return;
  Transaction transaction(*db);
  if (!transaction.isOpen()) return;
  // addOneEmp returns no result, so a row that could not be written does not keep the transaction
  // from being committed.
  for (const auto& emp : emps) addOneEmp(emp);
  transaction.commit();
}

void OrgDAO::updateEmp(const std::vector<Dictionary>& emps) {
  if (emps.size() == 1) return updateOneEmp(emps[0]);
  auto db = getDbHandle();
  if (!db) return;
  Transaction transaction(*db);
  // As in addEmp, nothing is written when the transaction cannot be opened.
  if (!transaction.isOpen()) return;
  for (const auto& emp : emps) updateOneEmp(emp);
  transaction.commit();
}

// Marks the details of a person as missing, so that selectFirstNoDetailEmpId and
// getUserInfoAndDownloadLogo ask for them again. Anything but a stored 'Y' is left alone. The
// records in memory are changed along with the row so both tell the same.
void OrgDAO::updateEmpInfoFlag(const std::string& empId) {
  Rows rows = querySql("SELECT emp_info_flag FROM employee WHERE emp_id=?", {empId});
  if (rows.empty() || textOf(rows[0]["emp_info_flag"]) != "Y") return;
  for (const auto& emp : OrgMemory::shared().recordsOf(idOf(empId))) emp->info_flag = false;
  run("UPDATE employee SET emp_info_flag='N' WHERE emp_id=?", {empId}, "updateEmpInfoFlag");
}

void OrgDAO::delEmps(const std::vector<Dictionary>& emps) {
  if (emps.empty()) return;
  // Read once before the loop; its keys are employee ids as text, hence idText below.
  const Dictionary chatEmps = uVarloDAO::getDatabase().getAllChatEmps();
  for (const auto& emp : emps) {
    const std::int32_t id = emp.intForKey("emp_id");
    const std::string idText = std::to_string(id);
    if (chatEmps.contains(idText)) {
      // A person with chats keeps the employee row, so their name can still be shown. All their
      // links give way to a single one to department 0.
      run("DELETE FROM emp_dept WHERE emp_id=?", {id}, "delEmps");
      run("INSERT INTO emp_dept(emp_id, dept_id, emp_sort) VALUES(?,0,0)", {id}, "delEmps");
      log("delEmps 收到过" + idText + "的消息不删除");
    } else {
      log("delEmps delete empid is " + idText);
      run("DELETE FROM employee WHERE emp_id=?", {id}, "delEmps");
    }
  }
}

void OrgDAO::delEmpsWithTransaction(const std::vector<Dictionary>& emps) {
  for (const auto& emp : emps) {
    const std::string id = textOf(emp["emp_id"]);
    // Unknown ids are skipped, and so is an empty one, for which searchEmp finds nobody. No
    // transaction is opened in this method itself.
    if (!searchEmp(id)) continue;
    run("DELETE FROM employee WHERE emp_id=?", {id}, "delEmpsWithTransaction");
    run("DELETE FROM emp_dept WHERE emp_id=?", {id}, "delEmpsWithTransaction");
  }
}

void OrgDAO::saveCurUserBriefInfo(const Emp& emp) {
  // The stored name, not the display name: an English interface must not
  // write the English name into the Chinese name column.
  const std::vector<Value> values = {emp.emp_sex, emp.storedEmpName(), emp.empNameEng, emp.emp_status(), emp.emp_id};
  // emp_id stands last in values, so the same list fits both statements: as the key of the UPDATE
  // and as the last column of the INSERT. An existing row is updated, not replaced, and keeps its
  // other details.
  if (!querySql("SELECT emp_id FROM employee WHERE emp_id=?", {emp.emp_id}).empty()) {
    run("UPDATE employee SET emp_sex=?, emp_name=?, emp_name_eng=?, emp_status=? WHERE emp_id=?", values,
        "saveCurUserBriefInfo");
  } else {
    run("INSERT INTO employee(emp_sex, emp_name, emp_name_eng, emp_status, emp_id) VALUES(?,?,?,?,?)", values,
        "saveCurUserBriefInfo");
  }
}

// ---------------- presence ----------------

void OrgDAO::updateEmpStatus(const std::vector<Dictionary>& statuses) {
  for (const auto& s : statuses) {
    // Only these two columns change, and a status for a person without an employee row matches
    // nothing. If a person appears twice in the list, the later entry stays.
    operateSql("UPDATE employee SET emp_status=?, emp_login_type=? WHERE emp_id=?", getDbHandle(), nullptr,
               {s.intForKey("emp_status"), s.intForKey("emp_login_type"), s.intForKey("emp_id")});
  }
}

void OrgDAO::setAllEmpsToOffline() {
  // Rows already at status 2, or with no status at all, are not written again and keep their login
  // type.
  run("UPDATE employee SET emp_status=2, emp_login_type=3 WHERE emp_status IN (0, 1)", {}, "setAllEmpsToOffline");
}

void OrgDAO::updateUserStatus(const std::string& empId, std::int32_t status) {
  // The login type is left as it is, unlike in updateEmpStatus.
  run("UPDATE employee SET emp_status=? WHERE emp_id=?", {status, empId}, "updateUserStatus");
}

// ---------------- one person ----------------

namespace {

// The joined rows (one per link) of a person, or the employee row alone.
std::optional<Dictionary> chooseRow(uVarlo& db, std::string_view where, const Value& key) {
  // The condition is pasted into both statements, so it must be fixed text that uses the alias e
  // and has a single mark for the key.
  Rows rows = db.querySql("SELECT e.*, ed.permission, ed.is_special FROM employee e JOIN emp_dept ed "
                          "ON e.emp_id = ed.emp_id WHERE " +
                              std::string(where) + " ORDER BY ed.rowid",
                          {key});
  if (rows.empty()) {
    // Somebody without links drops out of the join. Here the row has no permission or is_special
    // column.
    rows = db.querySql("SELECT e.* FROM employee e WHERE " + std::string(where), {key});
    if (rows.empty()) return std::nullopt;
    return rows[0];
  }
  // One restricted link decides for the person: with permissions 0, 0, 1 the third row is
  // returned, with 0, 0 the first. Rows come in the order of the links' rowid.
  for (const auto& row : rows) {
    if (row.intForKey("permission") > 0) return row;
  }
  return rows[0];
}

}  // namespace

std::optional<Dictionary> OrgDAO::searchEmp(const std::string& empId) {
  if (empId.empty()) return std::nullopt;
  return chooseRow(*this, "e.emp_id = ?", empId);
}

// People who share a name are looked at together, so a row with a permission wins over an earlier
// row of a namesake.
std::optional<Dictionary> OrgDAO::searchEmpByEmpName(const std::string& name) {
  return chooseRow(*this, "e.emp_name = ?", name);
}

std::optional<Dictionary> OrgDAO::searchEmpInfoByUsercode(const std::string& code) {
  // NOCASE folds only the letters A to Z, so "ab12" finds "AB12".
  Rows rows = querySql("SELECT * FROM employee WHERE emp_code = ? COLLATE NOCASE LIMIT 1", {code});
  if (rows.empty()) return std::nullopt;
  Dictionary row = rows[0];
  // The department names are added under a key of their own, as one text with a line per
  // department.
  row.set("emp_dept", getEmpDeptNameByEmpId(std::to_string(row.intForKey("emp_id"))));
  return row;
}

// Null in, null out, so the lookups below can pass on a search result without testing it.
std::shared_ptr<Emp> OrgDAO::empOf(std::optional<Dictionary> row) {
  if (!row) return nullptr;
  auto emp = std::make_shared<Emp>();
  putDicData(*row, *emp);
  return emp;
}

std::shared_ptr<Emp> OrgDAO::getEmpInfo(const std::string& empId) {
  auto emp = empOf(searchEmp(empId));
  // The department names take a further query; getEmployeeById gives the same person without them.
  if (emp) emp->deptName = getEmpDeptNameByEmpId(empId);
  return emp;
}

// Only the id is taken from this row. Going through getEmpInfo makes the restricted link count
// here too, which searchEmpInfoByUsercode does not do.
std::shared_ptr<Emp> OrgDAO::getEmpInfoByUsercode(const std::string& code) {
  Rows rows = querySql("SELECT emp_id FROM employee WHERE emp_code = ? COLLATE NOCASE LIMIT 1", {code});
  if (rows.empty()) return nullptr;
  return getEmpInfo(std::to_string(rows[0].intForKey("emp_id")));
}

std::shared_ptr<Emp> OrgDAO::getEmpInfoByEmpName(const std::string& name) { return empOf(searchEmpByEmpName(name)); }

std::shared_ptr<Emp> OrgDAO::getEmployeeById(const std::string& empId) { return empOf(searchEmp(empId)); }

// The join leaves out links to departments that are not stored. Sorting by dept_id keeps the order
// of the lines the same from call to call.
std::string OrgDAO::getEmpDeptNameByEmpId(const std::string& empId) {
  std::vector<std::string> names;
  for (const auto& row : querySql("SELECT d.dept_id, d.dept_parent, d.dept_name, d.dept_name_eng FROM emp_dept ed "
                                  "JOIN department d ON d.dept_id = ed.dept_id WHERE ed.emp_id=? ORDER BY d.dept_id",
                                  {empId})) {
    std::string name = getDeptNameWithParentByDeptInfo(row);
    const auto first = name.find_first_not_of(" \t\r\n");
    // A name of blanks only would give an empty line, so it is skipped; the test must also come
    // before substr, which needs a valid start.
    if (first == std::string::npos) continue;
    // For two blanks, "Sales" and one blank, first is 2 and the last letter is at 6, so 5
    // characters are kept.
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    names.push_back(std::move(name));
  }
  return join(names, "\n");
}

// With details already stored only the logo is fetched; otherwise the hook is asked for the
// details, and without a hook nothing happens.
void OrgDAO::getUserInfoAndDownloadLogo(const std::string& empId) {
  Rows rows = querySql("SELECT emp_info_flag, emp_logo FROM employee WHERE emp_id=?", {empId});
  if (!rows.empty() && textOf(rows[0]["emp_info_flag"]) == "Y") {
    logoServices()->downloadUserLogo(empId, textOf(rows[0]["emp_logo"]), false);
    return;
  }
  if (auto hook = syncHooks().getUserInfoAuto) hook(idOf(empId));
}

// Returns -1 when nobody lacks details. The order by rowid is fixed, so repeated calls give the
// same person until that flag changes.
std::int32_t OrgDAO::selectFirstNoDetailEmpId() {
  Rows rows = querySql("SELECT emp_id FROM employee WHERE emp_info_flag='N' ORDER BY rowid LIMIT 1");
  return rows.empty() ? -1 : rows[0].intForKey("emp_id");
}

void OrgDAO::putListFields(const Dictionary& row, Emp& emp) {
  emp.setEmp_id(row["emp_id"].intValue());
  emp.empCode = textOf(row["emp_code"]);
  const std::string name = textOf(row["emp_name"]);
  // A person without a name is shown by code, so empCode has to be filled in before this line.
  emp.setEmp_name(name.empty() ? emp.empCode.get() : name);
  emp.emp_sex = row["emp_sex"].intValue();
  emp.setEmp_status(row["emp_status"].intValue());
  emp.setLoginType(row["emp_login_type"].intValue());
  emp.comp_id = row["emp_comp_id"].intValue();
  emp.emp_mail = textOf(row["emp_mail"]);
  emp.emp_tel = textOf(row["emp_tel"]);
  emp.emp_mobile = textOf(row["emp_mobile"]);
  emp.setEmp_logo(textOf(row["emp_logo"]));
  emp.emp_hometel = textOf(row["emp_hometel"]);
  emp.emp_emergencytel = textOf(row["emp_emergencytel"]);
  emp.titleName = textOf(row["emp_title"]);
  emp.signature = textOf(row["emp_signature"]);
  // Only 'Y' counts as having details; NULL and any other text mean they are missing.
  emp.info_flag = textOf(row["emp_info_flag"]) == "Y";
}

// Adds what the list fields leave out. The permission and is_special columns exist only in rows
// joined with emp_dept, as chooseRow builds them.
void OrgDAO::putDicData(const Dictionary& row, Emp& emp) {
  putListFields(row, emp);
  emp.empPinyin = textOf(row["emp_pinyin"]);
  emp.emp_dept = row["emp_dept_id"].intValue();
  emp.permission = std::make_shared<PermissionModel>(row["permission"].intValue());
  emp.isSpecial = row["is_special"].intValue() != 0;
  emp.birthday = row["emp_birthday"].intValue();
  emp.empNameEng = textOf(row["emp_name_eng"]);
  emp.empFax = textOf(row["emp_fax"]);
  emp.empAddress = textOf(row["emp_address"]);
  emp.empPostCode = textOf(row["emp_postcode"]);
}

// ---------------- the user's own profile edits ----------------

void OrgDAO::updateEmpColumn(const char* column, const Value& value, std::int32_t empId,
                             const std::function<void(Emp&)>& applyInMemory) {
  // The column name is pasted into the statement, so it must be a literal as in the callers below;
  // the value and the id are bound. The column also serves as the operation name passed to run.
  run("UPDATE employee SET " + std::string(column) + "=? WHERE emp_id=?", {value, empId}, column);
  // A person can have several records in memory, and each gets the new value. This happens
  // whatever the outcome of the statement above.
  for (const auto& emp : OrgMemory::shared().recordsOf(empId)) applyInMemory(*emp);
}

void OrgDAO::updateUserPosition(const std::string& title, std::int32_t empId) {
  // The lambda refers to the argument instead of copying it. That holds because updateEmpColumn
  // calls it before returning; the same goes for the methods that follow.
  updateEmpColumn("emp_title", title, empId, [&](Emp& e) { e.titleName = title; });
}
void OrgDAO::updateUserMail(const std::string& mail, std::int32_t empId) {
  updateEmpColumn("emp_mail", mail, empId, [&](Emp& e) { e.emp_mail = mail; });
}
void OrgDAO::updateUserAddress(const std::string& address, std::int32_t empId) {
  updateEmpColumn("emp_address", address, empId, [&](Emp& e) { e.empAddress = address; });
}
void OrgDAO::updateUserHomeTel(const std::string& tel, std::int32_t empId) {
  updateEmpColumn("emp_hometel", tel, empId, [&](Emp& e) { e.emp_hometel = tel; });
}
void OrgDAO::updateUserEmergencyTel(const std::string& tel, std::int32_t empId) {
  updateEmpColumn("emp_emergencytel", tel, empId, [&](Emp& e) { e.emp_emergencytel = tel; });
}
void OrgDAO::updateUserTelephone(const std::string& tel, std::int32_t empId) {
  updateEmpColumn("emp_tel", tel, empId, [&](Emp& e) { e.emp_tel = tel; });
}
void OrgDAO::updateUserMobile(const std::string& mobile, std::int32_t empId) {
  updateEmpColumn("emp_mobile", mobile, empId, [&](Emp& e) { e.emp_mobile = mobile; });
}
void OrgDAO::updateUserSignature(const std::string& signature, std::int32_t empId) {
  updateEmpColumn("emp_signature", signature, empId, [&](Emp& e) { e.signature = signature; });
}
void OrgDAO::updateUserSex(std::int32_t sex, std::int32_t empId) {
  updateEmpColumn("emp_sex", sex, empId, [&](Emp& e) { e.emp_sex = sex; });
}
void OrgDAO::updateUserAvatar(const std::string& logo, std::int32_t empId) {
  // Uses the setter, as putListFields does, where the other edits assign the field directly.
  updateEmpColumn("emp_logo", logo, empId, [&](Emp& e) { e.setEmp_logo(logo); });
}
void OrgDAO::updateEmpLogo(const std::string& empId, const std::string& logo) {
  updateUserAvatar(logo, idOf(empId));
}

}  // namespace store
