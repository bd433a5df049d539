// Tree and picker reads, and the loads of the in-memory employee list.
#include <algorithm>

#include "foundation/build_switches.h"
#include "foundation/log_util.h"
#include "foundation/uvarlo_config.h"
#include "store/org_dao.h"
#include "store/org_internal.h"
#include "store/org_memory.h"
#include "store/sqlite_internal.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace org_detail;

namespace {

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column)) : std::string();
}

// Presence order of a department's people (orderByPresence); everyone in
// one block when presence is not shown, and a hidden state read from memory
// counts as no presence.
std::vector<std::shared_ptr<Emp>> groupByPresence(const std::vector<std::shared_ptr<Emp>>& people, bool fromMemory) {
  if (!foundation::uVarloConfig::getConfig().needDisplayUserStatus()) return people;
  return orderByPresence(people, [fromMemory](const Emp& emp) { return fromMemory && emp.permission->hideState(); });
}

// Marks the special people and the robots of a table being built.
void markSpecialsAndRobots(uVarlo& db, const OrgMemory::Employees& table) {
  for (const auto& row : db.querySql("SELECT emp_id, dept_id, permission FROM emp_dept WHERE is_special=1")) {
    if (auto emp = table.link(row.intForKey("emp_id"), row.intForKey("dept_id"))) {
      emp->isSpecial = true;
      // The link's rights, without showing someone whose department hides
      // its people.
      const std::int32_t hidden = emp->permission->isHidden() ? 1 : 0;
      emp->permission = std::make_shared<PermissionModel>(row.intForKey("permission") | hidden);
    }
  }
  // Robots read online on a PC (Emp::isRobot).
  for (const auto& row : db.querySql("SELECT robot_id FROM robot")) {
    auto it = table.byEmp.find(row.intForKey("robot_id"));
    if (it == table.byEmp.end()) continue;
    for (const auto& emp : it->second) emp->setIsRobot(true);
  }
}

}  // namespace

// ---------------- departments of a level ----------------

std::vector<std::shared_ptr<Dept>> OrgDAO::getLocalNextDeptInfoWithLevel(const std::string& parentId,
                                                                         std::int32_t level) {
  std::vector<std::shared_ptr<Dept>> out;
  for (const auto& row : querySql("SELECT dept_id, dept_name, dept_name_eng, emp_count FROM department "
                                  "WHERE dept_parent=? AND ifnull(dept_permission, 0) <> 1 "
                                  "AND ifnull(display_flag, 2) <> 0 ORDER BY dept_sort",
                                  {idOf(parentId)})) {
    auto dept = std::make_shared<Dept>();
    dept->dept_id = row.intForKey("dept_id");
    dept->dept_name = textOf(row["dept_name"]);
    dept->deptNameEng = textOf(row["dept_name_eng"]);
    dept->dept_parent = idOf(parentId);
    dept->dept_level = level;
    dept->totalNum = row.intForKey("emp_count");
    out.push_back(std::move(dept));
  }
  return out;
}

std::vector<std::shared_ptr<Dept>> OrgDAO::getLocalNextDeptInfoWithSelected(const std::string& parentId,
                                                                            std::int32_t level, bool selected) {
  auto depts = getLocalNextDeptInfoWithLevel(parentId, level);
  for (auto& dept : depts) dept->isChecked = selected;
  return depts;
}

// ---------------- people of a department or picker list ----------------

std::vector<std::shared_ptr<Emp>> OrgDAO::peopleOf(std::string_view sql, const std::vector<Value>& values,
                                                   std::int32_t deptId, std::int32_t level, bool selected) {
  std::vector<std::shared_ptr<Emp>> out;
  for (const auto& row : querySql(sql, values)) {
    auto emp = std::make_shared<Emp>();
    putDicData(row, *emp);
    emp->emp_dept = deptId;
    emp->emp_level = level;
    emp->isSelected = selected;
    out.push_back(std::move(emp));
  }
  return out;
}

std::vector<std::shared_ptr<Emp>> OrgDAO::getDeptEmpInfoWithLevel(const std::string& deptId, std::int32_t level) {
  return getDeptEmpInfoWithSelected(deptId, level, false);
}

std::vector<std::shared_ptr<Emp>> OrgDAO::getDeptEmpInfoWithSelected(const std::string& deptId, std::int32_t level,
                                                                     bool selected) {
  return peopleOf("SELECT e.emp_id, e.emp_name, e.emp_sex, e.emp_status, e.emp_logo, e.emp_info_flag, e.emp_code, "
                  "e.emp_signature, e.emp_login_type FROM emp_dept ed JOIN employee e ON e.emp_id = ed.emp_id "
                  "WHERE ed.dept_id=? AND e.emp_status IN (0, 1, 2, 3) "
                  "ORDER BY CASE WHEN e.emp_status IN (0, 1) THEN 0 ELSE 1 END, e.emp_code",
                  {idOf(deptId)}, idOf(deptId), level, selected);
}

std::vector<std::shared_ptr<Emp>> OrgDAO::getRecentEmpInfoWithSelected(const std::string& parentId,
                                                                       std::int32_t level, bool selected) {
  return peopleOf("SELECT * FROM employee WHERE emp_id IN (SELECT ce.emp_id FROM conv_emp ce JOIN conversation c "
                  "ON c.conv_id = ce.conv_id WHERE c.conv_type = 0) ORDER BY emp_status, emp_code",
                  {}, idOf(parentId), level, selected);
}

std::vector<std::shared_ptr<Emp>> OrgDAO::getRecentGroupMemberWithSelected(const std::string& parentId,
                                                                           std::int32_t level, bool selected,
                                                                           const std::string& convId) {
  return peopleOf("SELECT * FROM employee WHERE emp_id IN (SELECT emp_id FROM conv_emp WHERE conv_id=? "
                  "AND is_valid=0) ORDER BY emp_status, emp_code",
                  {convId}, idOf(parentId), level, selected);
}

std::vector<std::shared_ptr<Emp>> OrgDAO::getEmpsByDeptID(std::int32_t deptId, std::int32_t level) {
  OrgMemory::shared().requestEmployees();
  if (auto table = OrgMemory::shared().employees()) {
    std::vector<std::shared_ptr<Emp>> people;
    auto it = table->byDept.find(deptId);
    if (it != table->byDept.end()) {
      for (const auto& emp : it->second) {
        if (emp->permission->isHidden()) continue;
        emp->emp_level = level;
        people.push_back(emp);
      }
    }
    return groupByPresence(people, true);
  }
  const bool qemra = foundation::UIAdapterUtil::isQemraApp();
  const std::string sql =
      std::string("SELECT e.emp_id, e.emp_status, e.emp_name, e.emp_name_eng, e.emp_sex, ed.dept_id, e.emp_code, "
                  "e.emp_login_type FROM emp_dept ed JOIN employee e ON e.emp_id = ed.emp_id ") +
      (qemra ? "WHERE ed.dept_id=? AND ed.rank_id > 0 "
             : "JOIN department d ON d.dept_id = ed.dept_id WHERE ed.dept_id=? AND ifnull(d.display_flag, 2) = 2 ") +
      // Hidden people stay out, as they do from the in-memory list.
      "AND (ifnull(ed.permission, 0) & 1) = 0 ORDER BY ed.emp_sort DESC, e.emp_code";
  std::vector<std::shared_ptr<Emp>> people;
  for (const auto& row : querySql(sql, {deptId})) {
    auto emp = std::make_shared<Emp>();
    emp->setEmp_id(row.intForKey("emp_id"));
    emp->setEmp_name(textOf(row["emp_name"]));
    emp->empNameEng = textOf(row["emp_name_eng"]);
    emp->empCode = textOf(row["emp_code"]);
    emp->setEmp_status(row.intForKey("emp_status"));
    emp->emp_sex = row.intForKey("emp_sex");
    emp->emp_dept = row.intForKey("dept_id");
    emp->setLoginType(row.intForKey("emp_login_type"));
    people.push_back(std::move(emp));
  }
  return groupByPresence(people, false);
}

// ---------------- the in-memory employee list ----------------

void OrgDAO::getEmployeeList() {
  const std::int64_t start = nowSeconds();
  const auto& config = foundation::uVarloConfig::getConfig();
  const bool withMobile = config.supportSearchByPhone();
  const bool withSimple = config.needGetEmpSimplePinyinToMemory();
  const bool withAll = config.needGetEmpAllPinyinToMemory();
  // Fixed columns 0..9, then the optional ones in this order.
  std::string sql =
      "SELECT e.emp_id, e.emp_status, e.emp_name, e.emp_name_eng, e.emp_sex, ed.dept_id, e.emp_code, "
      "e.emp_login_type, ed.emp_sort, d.display_flag";
  if (withMobile) sql += ", e.emp_mobile";
  if (withSimple) sql += ", e.emp_pinyin_simple";
  if (withAll) sql += ", e.emp_pinyin_all";
  sql += " FROM emp_dept ed JOIN employee e ON e.emp_id = ed.emp_id JOIN department d ON d.dept_id = ed.dept_id "
         "ORDER BY ed.emp_sort DESC, e.emp_code";

  auto table = std::make_shared<OrgMemory::Employees>();
  // The list is read on a connection of its own: stepping 100,000 links
  // takes half a second, which on the shared connection every screen's
  // store read would wait behind. The shared one serves when no second
  // connection opens.
  auto db = getDbHandle();
  if (db) {
    if (auto reader = openReaderAtPath(db->path()); reader.ok()) {
      db = std::move(reader).value();
    } else {
      log("getEmployeeList reads on the shared connection: " + reader.status().toString());
    }
  }
  // Sized once: the list and its indexes hold up to 100,000 links.
  Rows links;
  if (db) operateSql("SELECT count(*) AS n FROM emp_dept", db, &links);
  if (!links.empty()) table->reserve(static_cast<std::size_t>(std::max(0, links[0].intForKey("n"))));
  if (db) {
    // One query, stepped directly: the list can hold 100,000 links.
    DbConnection::Lock lock(*db);
    CachedStatement statement(lock, sql);
    if (sqlite3_stmt* stmt = statement.get()) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto emp = std::make_shared<Emp>();
        emp->setEmpId(sqlite3_column_int(stmt, 0));
        emp->setEmp_status(sqlite3_column_int(stmt, 1));
        emp->setEmp_name(columnText(stmt, 2));
        emp->empNameEng = columnText(stmt, 3);
        emp->emp_sex = sqlite3_column_int(stmt, 4);
        emp->emp_dept = sqlite3_column_int(stmt, 5);
        emp->empCode = columnText(stmt, 6);
        emp->setLoginType(sqlite3_column_int(stmt, 7));
        emp->empSort = sqlite3_column_int(stmt, 8);
        const int displayFlag = sqlite3_column_type(stmt, 9) == SQLITE_NULL ? 2 : sqlite3_column_int(stmt, 9);
        int column = 10;
        if (withMobile) emp->emp_mobile = columnText(stmt, column++);
        if (withSimple) emp->empPinyinSimple = columnText(stmt, column++);
        if (withAll) emp->empPinyin = columnText(stmt, column++);
        // People of a department shown without its people are hidden.
        if (displayFlag == kDeptHidden || displayFlag == kDeptShownNoPeople) {
          emp->permission = std::make_shared<PermissionModel>(1);
        }
        emp->isSpecial = false;
        table->add(std::move(emp));
      }
    }
  }
  // Marked before the swap, so no reader sees the list without them.
  markSpecialsAndRobots(*this, *table);
  // The search indexes are made here, on the loader's queue, not by the
  // first search on the main thread.
  if (withSimple) table->searchKeys(OrgMemory::Employees::SearchField::Initials);
  if (withAll) table->searchKeys(OrgMemory::Employees::SearchField::Pinyin);
  const std::size_t count = table->list.size();
  OrgMemory::shared().setEmployees(std::move(table));
  log("getEmployeeList , 职员总数为 " + std::to_string(count) + " 个 需要时间:" + std::to_string(nowSeconds() - start));
}

void OrgDAO::getSpecialEmps() {
  if (auto table = OrgMemory::shared().employees()) markSpecialsAndRobots(*this, *table);
}

std::shared_ptr<Emp> OrgDAO::getEmpFromMemoryByEmpCode(const std::string& code) {
  auto table = OrgMemory::shared().employees();
  std::shared_ptr<Emp> last;
  for (const auto& row : querySql("SELECT ed.emp_id, ed.dept_id FROM emp_dept ed JOIN employee e "
                                  "ON e.emp_id = ed.emp_id WHERE e.emp_code = ? COLLATE NOCASE",
                                  {code})) {
    last = table ? table->link(row.intForKey("emp_id"), row.intForKey("dept_id")) : nullptr;
    if (last) {
      last->isSelected = true;
    } else {
      log("getEmpFromMemoryByEmpCode,内存中还没有员工数据");
    }
  }
  return last;
}

}  // namespace store
