// Companies, departments and their derived columns.
#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "foundation/log_util.h"
#include "foundation/pinyin.h"
#include "foundation/uvarlo_config.h"
#include "store/org_dao.h"
#include "store/org_internal.h"
#include "store/org_memory.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace org_detail;
using Pinyin = foundation::ChineseToPinyin::PinyinForms;

namespace {

// The mutex and the slot below are allocated once and never freed, so they stay usable even while
// other statics are being destroyed at exit.
std::mutex& hooksMu() {
  static std::mutex* mu = new std::mutex();
  return *mu;
}

OrgDAO::SyncHooks& hooksSlot() {
  static auto* hooks = new OrgDAO::SyncHooks();
  return *hooks;
}

// A value of a sync record as it is bound: texts and numbers as given,
// anything else (absent included) as NULL.
Value bindable(const Value& v) { return (v.isString() || v.isNumber()) ? v : Value::null(); }

// One department as the upward walk reads it.
struct DeptNode {
  std::int32_t parent = 0;
  std::string name;
  std::string nameEng;
};

using NodeLookup = std::function<std::optional<DeptNode>(std::int32_t)>;

// The upward walk from `start`. Each visited department adds its name and
// English name; a department with a parent adds that parent's id, the
// top-level one (parent 0) ends the walk with its English name falling back
// to its name. A missing department, or one the walk has already seen, ends
// it too: cyclic parent data cannot loop.
void walkUp(std::int32_t start, const NodeLookup& lookup, std::unordered_set<std::int32_t> visited,
            std::vector<std::string>& ids, std::vector<std::string>& names, std::vector<std::string>& namesEng) {
  // Results are appended nearest first. For 30 "C" under 20 "B" under 10 "A", a call with start
  // 20, ids {20} and names {C} leaves ids {20, 10} and names {C, B, A}. The start's own id is
  // never added here, so callers that want it put it in first.
  std::int32_t current = start;
  while (visited.insert(current).second) {
    const std::optional<DeptNode> node = lookup(current);
    // Unless it is the start, the missing department was already listed by its child one step
    // earlier, so its id stays in ids without a name.
    if (!node) return;
    if (node->parent == 0) {
      names.push_back(node->name);
      namesEng.push_back(node->nameEng.empty() ? node->name : node->nameEng);
      return;
    }
    if (!visited.count(node->parent)) ids.push_back(std::to_string(node->parent));
    names.push_back(node->name);
    namesEng.push_back(node->nameEng);
    current = node->parent;
  }
}

// parent id -> child ids in ascending order, read in one query.
std::unordered_map<std::int32_t, std::vector<std::int32_t>> childrenMap(uVarlo& db) {
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> children;
  eachRow(db.getDbHandle(), "SELECT dept_id, dept_parent FROM department ORDER BY dept_id",
          [&](const RowView& row) { children[row.intAt(1)].push_back(row.intAt(0)); });
  return children;
}

// Every department below `root`, depth-first (a child, then its own
// descendants, then the next child). Each department is listed once, so a
// cycle ends the walk.
std::vector<std::string> descendants(std::int32_t root,
                                     const std::unordered_map<std::int32_t, std::vector<std::int32_t>>& children) {
  std::vector<std::string> out;
  // The root counts as seen from the start, so it is not listed even when a cycle leads back to
  // it.
  std::unordered_set<std::int32_t> seen{root};
  std::vector<std::int32_t> stack;
  auto pushChildren = [&](std::int32_t id) {
    auto it = children.find(id);
    if (it == children.end()) return;
    // Pushed in reverse so that the smallest id is popped first. With 2 and 3 under 1, and 4 under
    // 2, the stack goes 3 2, then 3 4, then 3, and the result is 2, 4, 3.
    for (auto child = it->second.rbegin(); child != it->second.rend(); ++child) stack.push_back(*child);
  };
  pushChildren(root);
  while (!stack.empty()) {
    const std::int32_t id = stack.back();
    stack.pop_back();
    if (!seen.insert(id).second) continue;
    out.push_back(std::to_string(id));
    pushChildren(id);
  }
  return out;
}

template <typename T>
std::vector<T> reversed(std::vector<T> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// A department record of a sync batch that deletes it.
bool isDeptDeletion(const Dictionary& dept) { return dept.intForKey("update_type") == 3; }

}  // namespace

void OrgDAO::setSyncHooks(SyncHooks hooks) {
  std::lock_guard<std::mutex> lock(hooksMu());
  hooksSlot() = std::move(hooks);
}

// Returns a copy made under the lock, so a caller runs the hook with the lock released, and a hook
// may itself call setSyncHooks without a deadlock.
OrgDAO::SyncHooks OrgDAO::syncHooks() {
  std::lock_guard<std::mutex> lock(hooksMu());
  return hooksSlot();
}

bool OrgDAO::run(std::string_view sql, const std::vector<Value>& values, const char* op) {
  const bool ok = operateSql(sql, getDbHandle(), nullptr, values);
  if (!ok) log(std::string(op) + " sql 操作失败");
  return ok;
}

// False before the loop means that no statement was run. After it the result is the commit's; the
// outcome of a single statement is not looked at here.
bool OrgDAO::runAll(const Statements& statements, const char* op) {
  StatementBatch batch(getDbHandle(), op);
  if (!batch.isOpen()) return false;
  // A failing statement is logged and skipped; the rest still commit.
  for (const auto& [sql, values] : statements) batch.run(sql, values);
  return batch.commit();
}

// ---------------- companies ----------------

void OrgDAO::addCompany(const std::string& compId, const std::string& name) {
  run("INSERT INTO company(comp_id, comp_name) VALUES(?,?)", {compId, name}, "addCompany");
}

std::optional<std::string> OrgDAO::getCompanyNameBy(const std::string& compId) {
  Rows rows = querySql("SELECT comp_name FROM company WHERE comp_id=?", {compId});
  if (rows.size() != 1) return std::nullopt;
  return textOf(rows[0]["comp_name"]);
}

// ---------------- department batches ----------------

std::string OrgDAO::getDeptNameShortCut(const std::string& name) {
  static const std::pair<const char*, const char*> kRules[] = {
      {"集团股份", "集团"}, {"商业地产", "商业地产"}, {"文化产业", "文化集团"}};
  // The first rule found anywhere in the name wins, so their order matters: a name holding both
  // "集团股份" and "商业地产" becomes "集团".
  for (const auto& [contains, shortName] : kRules) {
    if (name.find(contains) != std::string::npos) return shortName;
  }
  return name;
}

std::vector<Dictionary> OrgDAO::seperateAndDeleteDepts(const std::vector<Dictionary>& depts) {
  auto split = splitBatch(depts, isDeptDeletion, "seperateAndDeleteDepts");
  if (!split.remove.empty()) delDeptsWithTransaction(split.remove);
  // The move is spelled out because a member of a local is not moved implicitly on return, and the
  // kept records would be copied.
  return std::move(split.keep);
}

// Removes department rows only; their emp_dept links stay, unlike in delDepts.
void OrgDAO::delDeptsWithTransaction(const std::vector<Dictionary>& depts) {
  Statements statements;
  for (const auto& dept : depts) {
    statements.push_back({"DELETE FROM department WHERE dept_id=?", {bindable(dept["dept_id"])}});
  }
  if (!runAll(statements, "delDeptsWithTransaction")) log("delDeptsWithTransaction 开启事务失败");
}

// Each record runs its own statements, and no transaction is opened around them. An id without a
// department row is passed over, which leaves its emp_dept links as well.
void OrgDAO::delDepts(const std::vector<Dictionary>& depts) {
  for (const auto& dept : depts) {
    const Value id = bindable(dept["dept_id"]);
    if (querySql("SELECT dept_id FROM department WHERE dept_id=?", {id}).empty()) continue;
    run("DELETE FROM department WHERE dept_id=?", {id}, "delDepts");
    run("DELETE FROM emp_dept WHERE dept_id=?", {id}, "delDepts");
  }
}

// Stores the records as delivered. saveDeptSubDept and saveDeptParentDept derive the tree columns
// from the stored rows, so they have to run after this.
bool OrgDAO::addDept(const std::vector<Dictionary>& depts) {
  const std::int64_t start = nowSeconds();
  log("addDept");
  // As seperateAndDeleteDepts, without copying the kept records: a first
  // sync hands over thousands of them.
  const std::vector<Dictionary> removed = deletionsOf(depts, isDeptDeletion, "seperateAndDeleteDepts");
  // Deletions go first, in a transaction of their own: an id that the batch both deletes and
  // supplies ends up stored. A failure there is only logged, and the insert goes on.
  if (!removed.empty()) delDeptsWithTransaction(removed);
  const bool needPinyin = foundation::uVarloConfig::getConfig().needCreateDeptPinyinByDeptName();

  StatementBatch batch(getDbHandle(), "addDept");
  if (!batch.isOpen()) return false;
  // Values are bound where they lie in the records; a failing statement is
  // logged and skipped, the rest still commit.
  for (const auto& dept : depts) {
    if (isDeptDeletion(dept)) continue;
    const Value& storedName = dept["dept_name"];
    const std::string name = textOf(storedName);
    const Pinyin pinyin = needPinyin ? foundation::ChineseToPinyin::pinyinForms(name) : Pinyin{};
    BoundValue nameBound = BoundValue::of(storedName);
    BoundValue path = std::string_view();
    BoundValue pathEng = std::string_view();
    // Declared outside the branch so that the text still exists when runBound uses the value bound
    // to it.
    std::string shortName;
    if (dept.intForKey("dept_parent") == 0) {
      // The path takes the full name before nameBound is switched to the short one. A top-level
      // "某某集团股份" is stored with dept_name "集团" and the full text as its path; a lower department
      // gets its path later from saveDeptParentDept.
      path = nameBound;
      pathEng = BoundValue::of(dept["dept_name_eng"]);
      if (storedName.isString()) {
        shortName = getDeptNameShortCut(name);
        nameBound = shortName;
      }
    }
    const Value& sub = dept["sub_dept"];
    // Without a list in the record, a department counts as the only member of its branch, which
    // suits a leaf; saveDeptSubDept overwrites this for parents.
    const BoundValue subDept = BoundValue::of(sub.isAbsent() || sub.isNull() ? dept["dept_id"] : sub);
    // REPLACE drops a stored row with the same unique key, so columns not listed here, such as
    // dept_parent_dept and display_flag, fall back to their defaults.
    batch.runBound(
        "REPLACE INTO department(dept_id, dept_name, dept_name_eng, dept_parent, dept_sort, dept_tel, sub_dept, "
        "dept_name_contain_parent, dept_name_contain_parent_eng, dept_pinyin, dept_pinyin_all, dept_pinyin_simple) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
        {BoundValue::of(dept["dept_id"]), nameBound, BoundValue::of(dept["dept_name_eng"]),
         BoundValue::of(dept["dept_parent"]), BoundValue::of(dept["dept_sort"]), BoundValue::of(dept["dept_tel"]),
         subDept, path, pathEng, pinyin.allWithSpace, pinyin.all, pinyin.simple});
  }
  const bool committed = batch.commit();
  log("保存部门耗时:" + std::to_string(nowSeconds() - start) + "s");
  return committed;
}

std::optional<Dictionary> OrgDAO::searchDept(const std::string& deptId) {
  if (deptId.empty()) return std::nullopt;
  Rows rows = querySql("SELECT * FROM department WHERE dept_id=?", {deptId});
  if (rows.size() != 1) return std::nullopt;
  return rows[0];
}

// ---------------- derived columns ----------------

void OrgDAO::getAllDeptsUnderDeptID(const std::string& deptId, std::vector<std::string>& childDepts) {
  // Appends to childDepts without clearing it and leaves out deptId itself. Every call reads the
  // whole department tree.
  for (auto& id : descendants(idOf(deptId), childrenMap(*this))) childDepts.push_back(std::move(id));
}

std::string OrgDAO::getSubDeptsStr(const std::string& deptId, const std::vector<std::string>& ids) {
  // The department's own id leads the list: "1" with {2, 4, 3} gives "1,2,4,3". Code that shows or
  // hides a branch through sub_dept relies on this to include the department itself.
  std::string text = deptId;
  for (const auto& id : ids) text += "," + id;
  return text;
}

bool OrgDAO::saveDeptSubDept() {
  // Work switched off by configuration counts as success, so a caller does not take it for a
  // failure.
  if (skipped(foundation::uVarloConfig::getConfig().needCalculateDeptSubDept(), "saveDeptSubDept 不需要计算部门的子部门")) return true;
  const std::int64_t start = nowSeconds();
  // One read of the whole tree; every list is computed before the
  // transaction opens.
  const auto children = childrenMap(*this);
  Statements statements;
  std::vector<std::int32_t> parents;
  for (const auto& [parent, kids] : children) {
    // Key 0 gathers the top-level departments and stands for no department. Leaves are not a key
    // at all, so they keep the sub_dept that addDept stored.
    if (parent != 0) parents.push_back(parent);
  }
  std::sort(parents.begin(), parents.end());
  for (std::int32_t parent : parents) {
    const std::string text = getSubDeptsStr(std::to_string(parent), descendants(parent, children));
    statements.push_back({"UPDATE department SET sub_dept=? WHERE dept_id=?", {text, parent}});
  }
  if (!runAll(statements, "saveDeptSubDept")) return false;
  log("保存部门的子部门耗时:" + std::to_string(nowSeconds() - start) + "s");
  return true;
}

// Appends to the three lists, nearest department first, with one query per level. Ids already in
// parentIds count as visited, so a caller that puts the lower department in first has a cycle
// through it cut short.
void OrgDAO::getDeptParentByDeptId(std::int32_t deptId, std::vector<std::string>& parentIds,
                                   std::vector<std::string>& names, std::vector<std::string>& namesEng) {
  NodeLookup lookup = [this](std::int32_t id) -> std::optional<DeptNode> {
    Rows rows = querySql("SELECT dept_parent, dept_name, dept_name_eng FROM department WHERE dept_id=?", {id});
    if (rows.size() != 1) return std::nullopt;
    return DeptNode{rows[0].intForKey("dept_parent"), textOf(rows[0]["dept_name"]), textOf(rows[0]["dept_name_eng"])};
  };
  std::unordered_set<std::int32_t> visited;
  for (const auto& id : parentIds) visited.insert(idOf(id));
  // The start may be in parentIds already; left in visited, it would end the walk before its first
  // step.
  visited.erase(deptId);
  walkUp(deptId, lookup, std::move(visited), parentIds, names, namesEng);
}

bool OrgDAO::saveDeptParentDept() {
  if (skipped(foundation::uVarloConfig::getConfig().needCalculateDeptParentDept(), "saveDeptParentDept 不需要计算部门的父部门")) return true;
  const std::int64_t start = nowSeconds();
  // One query loads all departments, so the walks below run in memory instead of querying level by
  // level.
  std::unordered_map<std::int32_t, DeptNode> nodes;
  std::vector<std::int32_t> lower;  // departments with a parent, table order
  eachRow(getDbHandle(), "SELECT dept_id, dept_parent, dept_name, dept_name_eng FROM department",
          [&](const RowView& row) {
            const std::int32_t id = row.intAt(0);
            nodes[id] = DeptNode{row.intAt(1), std::string(row.textAt(2)), std::string(row.textAt(3))};
            if (nodes[id].parent != 0) lower.push_back(id);
          });
  NodeLookup lookup = [&nodes](std::int32_t id) -> std::optional<DeptNode> {
    auto it = nodes.find(id);
    return it == nodes.end() ? std::nullopt : std::optional<DeptNode>(it->second);
  };
  // Every path is computed before the transaction opens.
  struct Paths {
    std::int32_t id;
    std::string ids, names, namesEng;
  };
  std::vector<Paths> paths;
  paths.reserve(lower.size());
  for (std::int32_t id : lower) {
    const DeptNode& self = nodes[id];
    // walkUp adds the parent of each department it visits but not its start, so the direct parent
    // is put in here. With 5 "E" and 6 "F" as each other's parents, 5 gets the ids "6" and the
    // path "F/E".
    std::vector<std::string> ids{std::to_string(self.parent)};
    std::vector<std::string> names{self.name};
    std::vector<std::string> namesEng{self.nameEng};
    // The department itself counts as visited: a chain that leads back to
    // it ends there.
    walkUp(self.parent, lookup, {id}, ids, names, namesEng);
    // The walk gathers from the bottom up; reversed, the lists begin at the top. Code that splits
    // dept_parent_dept depends on that: its last id is the direct parent.
    paths.push_back({id, join(reversed(ids), ","), join(reversed(names), "/"), join(reversed(namesEng), "/")});
  }
  StatementBatch batch(getDbHandle(), "saveDeptParentDept");
  if (!batch.isOpen()) return false;
  // A failing statement is logged and skipped; the rest still commit.
  for (const Paths& p : paths) {
    // Only departments with a parent are updated, so a top-level one keeps the path from addDept.
    batch.runBound("UPDATE department SET dept_parent_dept=?, dept_name_contain_parent=?, "
                   "dept_name_contain_parent_eng=? WHERE dept_id=?",
                   {p.ids, p.names, p.namesEng, p.id});
  }
  const bool committed = batch.commit();
  log("保存部门的父部门耗时:" + std::to_string(nowSeconds() - start) + "s");
  return committed;
}

// ---------------- in-memory department table ----------------

void OrgDAO::getAllDeptId() {
  const std::int64_t start = nowSeconds();
  const auto& config = foundation::uVarloConfig::getConfig();
  const bool withSub = config.needGetDeptSubDeptToMemory();
  const bool withParents = config.needGetDeptParentDeptToMemory();
  std::string sql = "SELECT dept_id, dept_name, dept_name_eng";
  if (withSub) sql += ", sub_dept";
  if (withParents) sql += ", dept_parent_dept";
  sql += " FROM department";
  // Filled completely before it is handed to OrgMemory, so readers never meet a half-built table.
  auto table = std::make_shared<OrgMemory::Departments>();
  for (const auto& row : querySql(sql)) {
    auto dept = std::make_shared<DeptInMemory>();
    dept->deptId = row.intForKey("dept_id");
    dept->deptName = textOf(row["dept_name"]);
    std::string eng = textOf(row["dept_name_eng"]);
    if (!eng.empty()) dept->deptNameEng = std::move(eng);
    // subDept and deptParentDept stay unset when the configuration leaves them out; getChildDepts
    // then answers with an empty list.
    if (withSub) dept->subDept = textOf(row["sub_dept"]);
    if (withParents) dept->deptParentDept = textOf(row["dept_parent_dept"]);
    // The map and the list share one object per department, so this copy of the pointer has to
    // precede the move.
    table->byId[dept->deptId] = dept;
    table->list.push_back(std::move(dept));
  }
  const std::size_t count = table->list.size();
  OrgMemory::shared().setDepartments(std::move(table));
  log("getAllDeptId,部门个数：" + std::to_string(count) + " 需要时间:" + std::to_string(nowSeconds() - start));
}

std::vector<std::string> OrgDAO::getChildDepts(const std::string& deptId) {
  // Answers from memory only: a table not loaded yet gives an empty list and, unlike
  // getParentDeptListName, this method does not call requestDepartments.
  auto table = OrgMemory::shared().departments();
  if (!table) return {};
  auto it = table->byId.find(idOf(deptId));
  if (it == table->byId.end() || !it->second->subDept) return {};
  return splitIds(*it->second->subDept);
}

std::vector<std::string> OrgDAO::getParentDepts(const std::string& deptId) {
  Rows rows = querySql("SELECT dept_parent_dept FROM department WHERE dept_id=?", {deptId});
  if (rows.empty()) return {};
  return splitIds(textOf(rows[0]["dept_parent_dept"]));
}

std::string OrgDAO::getParentDeptListName(std::int32_t deptId) {
  OrgMemory::shared().requestDepartments();
  auto table = OrgMemory::shared().departments();
  if (!table) return "";
  auto it = table->byId.find(deptId);
  return it == table->byId.end() ? "" : it->second->deptNameContainParent();
}

std::optional<std::string> OrgDAO::getDeptNameByID(std::int32_t deptId) {
  // The chain upward, then the path folded from its top. A missing parent
  // or a department already on the chain ends it: the path starts at the
  // highest department reached.
  std::vector<std::string> chain;
  std::unordered_set<std::int32_t> visited;
  std::int32_t current = deptId;
  while (visited.insert(current).second) {
    Rows rows = querySql("SELECT dept_parent, dept_name FROM department WHERE dept_id=?", {current});
    // Leaves the loop rather than the method, so the names found so far still make a path.
    if (rows.empty()) break;
    chain.push_back(textOf(rows[0]["dept_name"]));
    current = rows[0].intForKey("dept_parent");
    if (current == 0) break;
  }
  if (chain.empty()) return std::nullopt;
  // The chain is nearest first, {C, B, A}; starting from its last element and folding back gives
  // "A/B/C". Empty names below the top are skipped, so they leave no double slash.
  std::string path = chain.back();
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
    if (!it->empty()) path += "/" + *it;
  }
  return path;
}

// The ifnull in the query matters: NULL <> 1 is NULL, so without it a department that has no
// permission value would drop out of the list.
std::vector<std::shared_ptr<Dept>> OrgDAO::getDeptList() {
  std::vector<std::shared_ptr<Dept>> out;
  // Table order said outright: without it an index the planner prefers
  // would decide the order.
  for (const auto& row : querySql("SELECT dept_id, dept_name, emp_count, sub_dept FROM department "
                                  "WHERE ifnull(dept_permission, 0) <> 1 ORDER BY rowid")) {
    auto dept = std::make_shared<Dept>();
    dept->dept_id = row.intForKey("dept_id");
    dept->dept_name = textOf(row["dept_name"]);
    dept->totalNum = row.intForKey("emp_count");
    dept->subDeptsStr = textOf(row["sub_dept"]);
    out.push_back(std::move(dept));
  }
  return out;
}

std::int32_t OrgDAO::getDeptNumBy(std::int32_t deptId) {
  Rows rows = querySql("SELECT emp_count FROM department WHERE dept_id=?", {deptId});
  return rows.empty() ? 0 : rows[0].intForKey("emp_count");
}

std::int32_t OrgDAO::getDeptEmpCount() {
  // Counts memberships, not people: an employee linked to two departments adds 2, and a link whose
  // employee is missing adds nothing.
  Rows rows = querySql("SELECT count(*) AS n FROM emp_dept WHERE emp_id IN (SELECT emp_id FROM employee)");
  return rows.empty() ? 0 : rows[0].intForKey("n");
}

std::vector<RecentMember> OrgDAO::getTypeArray() {
  return {RecentMember{1, 0, 0, "最近讨论组", false, false}, RecentMember{2, 0, 0, "最近联系人", false, false}};
}

ChooseList OrgDAO::getChooseArray() {
  ChooseList list;
  list.contacts = getRecentEmpInfoWithSelected("1", 1, false);
  if (!list.contacts.empty()) list.header = RecentMember{1, 0, 0, "筛选结果", true, false};
  return list;
}

}  // namespace store
