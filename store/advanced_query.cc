/*
 * Turns comma-separated id lists into bound SQL conditions on emp_dept, and answers searches with
 * counts, employee lists and a department tree kept in temp_department. Criteria searches get
 * their condition from makeSqlItemByRank; when it gives none, the lists are empty, the counts 0
 * and a rebuilt tree has no rows. For a tree, newTempTree hands out a key, one of the create
 * methods fills the rows under that key, and the readers then fetch it level by level. The tree
 * stores only departments and counts, so employees are read again from emp_dept, and callers must
 * pass the criteria the tree was built with or lists and counts will disagree.
 */
#include "store/advanced_query.h"

#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <set>

#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "store/uvarlo_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {

RecentMember headerRow(const char* name) {
  RecentMember m;
  m.type_id = 1;
  m.type_name = name;
  m.isExtended = true;
  return m;
}


// "?,?,?" for n values.
std::string placeholders(std::size_t n) {
  std::string s;
  // Zero gives an empty string and so "IN ()"; the callers rule out an empty id list before they
  // come here.
  for (std::size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
  return s;
}

// Where the listed people are shown: their department, tree level and check.
void placeAll(std::vector<std::shared_ptr<Emp>>& emps, std::int32_t dept, std::optional<std::int32_t> level,
              bool selected) {
  for (auto& emp : emps) {
    emp->emp_dept = dept;
    // Without a level the employee keeps the one the row mapper set.
    if (level) emp->emp_level = *level;
    emp->isSelected = selected;
  }
}

// The ids go after the values already there, so calls must follow the order of the question marks
// in the statement.
void appendIds(std::vector<Value>& values, const std::vector<std::int32_t>& ids) {
  for (std::int32_t id : ids) values.emplace_back(id);
}

// Ids of a department's ancestors as stored (top-level first).
std::vector<std::int32_t> ancestorsOf(const Value& stored) {
  std::vector<std::int32_t> out;
  // A path with one bad element gives no ancestors at all, not the part before it, and the
  // department then gets no rows above it from this path.
  auto parsed = AdvanceQueryDAO::parseIdList(textOf(stored));
  if (parsed) out = std::move(*parsed);
  return out;
}

// One reference list in one transaction: rows before a failure stay, the
// rest are not tried; the stamp is recorded by the caller only on true.
bool saveList(uVarlo& dao, const char* op, std::string_view sql, const std::vector<std::vector<Value>>& rows) {
  foundation::LogUtil::debug(op);
  auto db = dao.getDbHandle();
  if (!db || !db->beginTransaction()) return false;
  bool ok = true;
  for (const auto& values : rows) {
    if (!dao.operateSql(sql, db, nullptr, values)) {
      foundation::LogUtil::debug(std::string(op) + ",exe state is 0");
      ok = false;
      break;
    }
  }
  // This runs after a failed row too, which is what keeps the earlier ones: with three rows and a
  // bad second, the first is committed, the third is never tried and the result is false.
  db->commitTransaction();
  return ok;
}

}  // namespace

AdvanceQueryDAO& AdvanceQueryDAO::getDataBase() {
  // Created once under the language's guard for local statics and never deleted, so a TempDeptTree
  // released late can still reach the DAO through its reference.
  static AdvanceQueryDAO* instance = new AdvanceQueryDAO();
  return *instance;
}

AdvanceQueryDAO::AdvanceQueryDAO() = default;
AdvanceQueryDAO::~AdvanceQueryDAO() = default;

// ConstSql is built only at compile time, so statements put together at run time, such as those
// with a condition appended, call querySql directly.
Rows AdvanceQueryDAO::query(ConstSql sql, const std::vector<Value>& values) { return querySql(sql.text(), values); }

// The list is taken whole or not at all: " 3, 14 ,,15" gives 3, 14 and 15, while "3,x" gives none.
// Order and duplicates are kept, and a text with nothing but commas and spaces gives an empty
// list, which is not the same as none.
std::optional<std::vector<std::int32_t>> AdvanceQueryDAO::parseIdList(std::string_view text) {
  std::vector<std::int32_t> ids;
  for (std::string_view part : foundation::StringUtil::splitBy(text, ",")) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (part.empty()) continue;
    std::int32_t id = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    // from_chars stops at the first character it cannot use and still reports success, so "12a" is
    // caught only by the end check. A number beyond 32 bits sets ec. "-5" is accepted, "+5" is
    // not.
    if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    ids.push_back(id);
  }
  return ids;
}

// ---------------- reference lists ----------------

std::vector<Rank> AdvanceQueryDAO::getAllRank() {
  std::vector<Rank> out;
  for (const Dictionary& row : query("SELECT rank_id,rank_name FROM rank ORDER BY rowid")) {
    out.push_back(Rank{row["rank_id"].intValue(), textOf(row["rank_name"]), false});
  }
  return out;
}

// The header is there even when the table has no ranks, unlike in getChooseArrayByRank.
HeadedList<Rank> AdvanceQueryDAO::getrRankArray() { return {headerRow(kRankHeader), getAllRank()}; }

std::vector<Profession> AdvanceQueryDAO::getAllProfession() {
  std::vector<Profession> out;
  // No order is asked for here, unlike in getAllRank, so callers must not rely on one.
  for (const Dictionary& row : query("SELECT prof_id,prof_name FROM profession")) {
    out.push_back(Profession{row["prof_id"].intValue(), textOf(row["prof_name"]), false});
  }
  return out;
}

HeadedList<Profession> AdvanceQueryDAO::getrBusinessArray() {
  return {headerRow(kBusinessHeader), getAllProfession()};
}

// Gives one level only; the areas below a returned one need another call with its areaId.
std::vector<Area> AdvanceQueryDAO::getAllArea(std::int32_t parentArea) {
  std::vector<Area> out;
  for (const Dictionary& row : query("SELECT area_id,area_name FROM area WHERE parent_area=?", {parentArea})) {
    Area a;
    a.areaId = row["area_id"].intValue();
    a.areaName = textOf(row["area_name"]);
    // The column is not selected, since the filter already fixes its value.
    a.parentArea = parentArea;
    out.push_back(std::move(a));
  }
  return out;
}

HeadedList<Area> AdvanceQueryDAO::getrCityArray(std::int32_t parentArea) {
  return {headerRow(kCityHeader), getAllArea(parentArea)};
}

bool AdvanceQueryDAO::saveRank(const std::vector<Rank>& ranks) {
  std::vector<std::vector<Value>> rows;
  // The values must stand in the order of the column list in the statement below; isChecked is
  // screen state and is not stored.
  for (const Rank& r : ranks) rows.push_back({r.rankId, r.rankName});
  // Nothing is deleted here, so ranks that are missing from the new list stay in the table.
  return saveList(*this, "saveRank", "INSERT OR REPLACE INTO rank(rank_id,rank_name) VALUES(?,?)", rows);
}

bool AdvanceQueryDAO::saveProf(const std::vector<Profession>& profs) {
  std::vector<std::vector<Value>> rows;
  for (const Profession& p : profs) rows.push_back({p.profId, p.profName});
  return saveList(*this, "saveProf", "INSERT OR REPLACE INTO profession(prof_id,prof_name) VALUES(?,?)", rows);
}

bool AdvanceQueryDAO::saveArea(const std::vector<Area>& areas) {
  std::vector<std::vector<Value>> rows;
  for (const Area& a : areas) rows.push_back({a.areaId, a.areaName, a.parentArea});
  return saveList(*this, "saveArea", "INSERT OR REPLACE INTO area(area_id,area_name,parent_area) VALUES(?,?,?)",
                  rows);
}

// ---------------- criteria search ----------------

std::optional<QueryCondition> AdvanceQueryDAO::makeSqlItemByRank(std::string_view rank, std::string_view business,
                                                                 std::string_view city) {
  // Rank "2,3", an empty business and city "7" give "d.rank_id IN (?,?) AND d.area_id IN (?)" with
  // the values 2, 3, 7. All parts test the same emp_dept row, so somebody with rank 2 in one
  // department and area 7 in another is not found.
  QueryCondition c;
  const std::pair<std::string_view, const char*> lists[] = {
      {rank, "d.rank_id"}, {business, "d.prof_id"}, {city, "d.area_id"}};
  for (const auto& [text, column] : lists) {
    if (text.empty()) continue;
    auto ids = parseIdList(text);
    if (!ids) {
      foundation::LogUtil::debug("makeSqlItemByRank refused an id list that is not decimal ids");
      // One bad list voids the whole search; leaving it out instead would widen the result beyond
      // what was asked.
      return std::nullopt;
    }
    // A list such as "," holds no ids and counts as not given.
    if (ids->empty()) continue;
    // Only the fixed column names and question marks enter the text; the ids travel in c.values,
    // appended in the same pass so that both stay in step.
    c.sql += (c.sql.empty() ? "" : " AND ") + std::string(column) + " IN (" + placeholders(ids->size()) + ")";
    appendIds(c.values, *ids);
  }
  // With no list given the search finds nobody, not everybody.
  if (c.sql.empty()) return std::nullopt;
  return c;
}

std::int32_t AdvanceQueryDAO::getAllNumFromResult(std::string_view rank, std::string_view business,
                                                  std::string_view city) {
  auto c = makeSqlItemByRank(rank, business, city);
  if (!c) return 0;
  // DISTINCT is needed because a person with two matching links gives two joined rows; the join
  // drops links to people who have no employee row.
  Rows rows = querySql("SELECT count(DISTINCT e.emp_id) AS n FROM emp_dept d JOIN employee e ON e.emp_id=d.emp_id "
                       "WHERE " + c->sql,
                       c->values);
  // A count without GROUP BY gives exactly one row, so another size means the query failed, which
  // reads as 0.
  return rows.size() == 1 ? rows[0]["n"].intValue() : 0;
}

// Overwrites the whole of emp, so department, level and selection have to be set afterwards, as
// placeAll does.
void AdvanceQueryDAO::putDicData(const Dictionary& row, Emp& emp) {
  emp = *uVarloDAO::getDatabase().getEmpByDicData(row);
}

// The values must match the question marks in sql in number and order. Each row gets an Emp of its
// own, so the caller can place it without changing another result.
std::vector<std::shared_ptr<Emp>> AdvanceQueryDAO::employees(std::string sql, std::vector<Value> values) {
  std::vector<std::shared_ptr<Emp>> out;
  for (const Dictionary& row : querySql(sql, values)) {
    auto emp = std::make_shared<Emp>();
    putDicData(row, *emp);
    out.push_back(std::move(emp));
  }
  return out;
}

std::vector<std::shared_ptr<Emp>> AdvanceQueryDAO::getResultByRank(std::string_view rank, std::string_view business,
                                                                   std::string_view city) {
  auto c = makeSqlItemByRank(rank, business, city);
  if (!c) return {};
  // The subquery, unlike a join, returns a person once even when several of their links match.
  auto out = employees("SELECT e.* FROM employee e WHERE e.emp_id IN (SELECT d.emp_id FROM emp_dept d WHERE " +
                           c->sql + ") ORDER BY e.emp_status, e.emp_id",
                       c->values);
  // Everybody gets department 1 and level 1 here, whatever their real links are.
  placeAll(out, 1, 1, false);
  return out;
}

HeadedList<std::shared_ptr<Emp>> AdvanceQueryDAO::getChooseArrayByRank(std::string_view rank,
                                                                       std::string_view business,
                                                                       std::string_view city) {
  HeadedList<std::shared_ptr<Emp>> list;
  list.rows = getResultByRank(rank, business, city);
  if (!list.rows.empty()) list.header = headerRow(kResultHeader);
  return list;
}

// ---------------- the result tree ----------------

std::shared_ptr<TempDeptTree> AdvanceQueryDAO::newTempTree() {
  // Keys are never reused in a process; rows of a tree a former process
  // left are dropped when the tables are opened.
  static std::atomic<std::int64_t> lastKey{0};
  // The atomic increment gives concurrent callers different keys, starting at 1. The constructor
  // is private and open to this class as a friend, which is why make_shared cannot be used.
  return std::shared_ptr<TempDeptTree>(new TempDeptTree(*this, ++lastKey));
}

// Runs on whichever thread drops the last reference. A failed delete can only be logged; the rows
// left behind are not read by another tree, since its key is not given out again.
TempDeptTree::~TempDeptTree() {
  if (!dao_.operateSql("DELETE FROM temp_department WHERE tree_id=?", dao_.getDbHandle(), nullptr, {key_})) {
    foundation::LogUtil::debug("~TempDeptTree could not drop tree " + std::to_string(key_));
  }
}

bool TempDeptTree::createTempDepts(std::string_view rank, std::string_view business, std::string_view city) {
  // A missing condition is passed on too, so that unusable criteria empty the tree and do not
  // leave the previous result on show.
  return dao_.rebuildTree(key_, AdvanceQueryDAO::makeSqlItemByRank(rank, business, city));
}

bool TempDeptTree::createTempDeptsByEmpIdList(std::string_view empIdList) {
  auto ids = AdvanceQueryDAO::parseIdList(empIdList);
  // Stays none for a bad or empty list, and rebuildTree then clears the tree.
  std::optional<QueryCondition> c;
  if (ids && !ids->empty()) {
    c = QueryCondition{"d.emp_id IN (" + placeholders(ids->size()) + ")", {}};
    appendIds(c->values, *ids);
  }
  return dao_.rebuildTree(key_, c);
}

// Works in three stages: collect who was found where, name the ancestors, then replace the stored
// rows. Say department 5 with path "1,2" holds people 7 and 8, and department 6 with path "1"
// holds 8. Departments 1, 2 and 5 then count 2 and department 6 counts 1; person 8 is in the set
// of department 1 only once.
bool AdvanceQueryDAO::rebuildTree(std::int64_t treeKey, const std::optional<QueryCondition>& condition) {
  struct Node {
    std::int32_t parent = 0;
    std::string name;
    std::int32_t sort = 0;
    std::optional<std::string> parentDept;  // found departments keep theirs
    bool found = false;
    std::set<std::int32_t> people;  // distinct found employees in and below it
  };
  // One node per department id, so a department that is both found and above another found one
  // ends up as a single row.
  std::map<std::int32_t, Node> tree;
  if (condition) {
    // Who was found where, gathered first: every count below is a set size,
    // so neither the row order nor a person in two departments changes it.
    std::map<std::int32_t, std::set<std::int32_t>> foundIn;
    for (const Dictionary& row : querySql("SELECT d.dept_id AS dept_id, d.emp_id AS emp_id FROM emp_dept d "
                                          "JOIN employee e ON e.emp_id=d.emp_id WHERE " + condition->sql,
                                          condition->values)) {
      foundIn[row["dept_id"].intValue()].insert(row["emp_id"].intValue());
    }
    for (const auto& [deptId, people] : foundIn) {
      Rows rows = querySql("SELECT dept_name,dept_parent,dept_sort,dept_parent_dept FROM department WHERE dept_id=?",
                           {deptId});
      if (rows.empty()) continue;  // a link to a department the directory lacks
      Node& node = tree[deptId];
      node.found = true;
      node.parent = rows[0]["dept_parent"].intValue();
      node.name = textOf(rows[0]["dept_name"]);
      node.sort = rows[0]["dept_sort"].intValue();
      node.parentDept = textOf(rows[0]["dept_parent_dept"]);
      // Added to the set, not assigned: the node may already exist as an ancestor of an earlier
      // department and hold that one's people.
      node.people.insert(people.begin(), people.end());
      std::int32_t above = 0;
      for (std::int32_t ancestor : ancestorsOf(rows[0]["dept_parent_dept"])) {
        if (ancestor == deptId) break;  // a cycle in the stored path
        Node& a = tree[ancestor];
        // An ancestor that was not found takes the element before it in the path as parent:
        // "1,2,9" gives 1 the parent 0, 2 the parent 1 and 9 the parent 2. A found one keeps its
        // stored dept_parent, whichever of the two roles is met first.
        if (!a.found) a.parent = above;
        a.people.insert(people.begin(), people.end());
        above = ancestor;
      }
    }
    for (auto& [id, node] : tree) {
      if (node.found) continue;
      // An ancestor without a department row keeps an empty name and sort 0 but is still written,
      // so that the branch below it can be reached.
      if (auto names = getDeptNameByID(std::to_string(id))) {
        node.name = textOf((*names)["dept_name"]);
        node.sort = (*names)["dept_sort"].intValue();
      }
    }
  }
  auto db = getDbHandle();
  if (!db) return false;
  // The delete and the inserts share this transaction, and commit is reached only when all of them
  // worked; an earlier return leaves the old tree in place.
  Transaction tx(*db);
  // Runs even when there is nothing to insert, which is how a search without a condition empties
  // the tree.
  if (!tx.isOpen() || !operateSql("DELETE FROM temp_department WHERE tree_id=?", db, nullptr, {treeKey})) {
    return false;
  }
  for (const auto& [id, node] : tree) {
    // Ancestors that were not found get NULL, and the path test in getTempDeptEmpByParent passes
    // over such rows.
    const Value parentDept = node.parentDept ? Value(*node.parentDept) : Value::null();
    if (!operateSql("INSERT OR REPLACE INTO temp_department(tree_id,dept_id,dept_name,dept_parent,dept_sort,"
                    "dept_parent_dept,sub_dept,emp_count) VALUES(?,?,?,?,?,?,?,?)",
                    db, nullptr,
                    {treeKey, id, node.name, node.parent, node.sort, parentDept, node.found ? "0" : "1",
                     static_cast<std::int64_t>(node.people.size())})) {
      foundation::LogUtil::debug("createTempDepts could not write department " + std::to_string(id));
      return false;
    }
  }
  return tx.commit();
}

// Counts direct links only, from emp_dept and not from the tree, so the number can be lower than
// emp_count, which includes the departments below.
std::int32_t AdvanceQueryDAO::getTempDeptEmpNum(const std::string& deptId, std::string_view rank,
                                                std::string_view business, std::string_view city) {
  auto c = makeSqlItemByRank(rank, business, city);
  if (!c) return 0;
  // The department goes first because its question mark stands before those of the condition.
  std::vector<Value> values{platform::intValueOf(deptId)};
  values.insert(values.end(), c->values.begin(), c->values.end());
  Rows rows = querySql("SELECT count(DISTINCT e.emp_id) AS n FROM emp_dept d JOIN employee e ON e.emp_id=d.emp_id "
                       "WHERE d.dept_id=? AND " + c->sql,
                       values);
  return rows.size() == 1 ? rows[0]["n"].intValue() : 0;
}

std::int32_t AdvanceQueryDAO::getTempDeptEmpNumByEmpIdList(const std::string& deptId, std::string_view empIdList) {
  auto ids = parseIdList(empIdList);
  if (!ids || ids->empty()) return 0;
  std::vector<Value> values{platform::intValueOf(deptId)};
  appendIds(values, *ids);
  // Repeated ids do no harm: "7,7,9" binds three values but person 7 counts once.
  Rows rows = querySql("SELECT count(DISTINCT e.emp_id) AS n FROM emp_dept d JOIN employee e ON e.emp_id=d.emp_id "
                       "WHERE d.dept_id=? AND d.emp_id IN (" + placeholders(ids->size()) + ")",
                       values);
  return rows.size() == 1 ? rows[0]["n"].intValue() : 0;
}

// Gives the number stored when the row was written; later changes in emp_dept show only after the
// tree is built again.
std::int32_t TempDeptTree::getEmpNumByParentDeptID(const std::string& deptId) {
  Rows rows = dao_.query("SELECT emp_count FROM temp_department WHERE tree_id=? AND dept_id=?",
                         {key_, platform::intValueOf(deptId)});
  return rows.size() == 1 ? rows[0]["emp_count"].intValue() : 0;
}

std::optional<Dictionary> AdvanceQueryDAO::getDeptNameByID(const std::string& deptId) {
  Rows rows = query("SELECT dept_name,dept_sort FROM department WHERE dept_id=?", {platform::intValueOf(deptId)});
  if (rows.empty()) return std::nullopt;
  return rows[0];
}

// Writes the row as given and leaves the emp_count of the departments above it unchanged. A
// failure is only logged, so the caller does not learn of it.
void TempDeptTree::addItemToTempDept(const Dictionary& item) {
  Dictionary keyed = item;
  // Set after the copy, so a tree_id in the item is overwritten and the row lands in this tree.
  keyed.set("tree_id", Value(key_));
  auto statement = dao_.replaceIntoTable(
      "temp_department", keyed,
      {"tree_id", "dept_id", "dept_parent", "dept_name", "dept_parent_dept", "sub_dept", "dept_sort", "emp_count"});
  if (!statement || !dao_.operateSql(statement->sql, dao_.getDbHandle(), nullptr, statement->values)) {
    foundation::LogUtil::debug("addItemToTempDept,exe state is 0");
  }
}

// Reads one level of the tree. To open a returned department, call again with its dept_id and the
// next level; the top works with "0" because rebuildTree gives top ancestors the parent 0.
std::vector<Dept> TempDeptTree::getTempDeptInfoWithLevel(const std::string& parentId, std::int32_t level,
                                                         bool selected) {
  std::vector<Dept> out;
  const std::int32_t parent = platform::intValueOf(parentId);
  for (const Dictionary& row : dao_.query("SELECT dept_id,dept_name,emp_count,sub_dept FROM temp_department "
                                          "WHERE tree_id=? AND dept_parent=? ORDER BY dept_sort",
                                          {key_, parent})) {
    Dept d;
    d.dept_id = row["dept_id"].intValue();
    d.dept_name = textOf(row["dept_name"]);
    d.dept_parent = parent;
    d.dept_level = level;
    d.isChecked = selected;
    d.totalNum = row["emp_count"].intValue();
    d.subDeptsStr = textOf(row["sub_dept"]);
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<std::shared_ptr<Emp>> TempDeptTree::getTempDeptEmpInfoWithLevel(
    const std::string& deptId, std::int32_t level, bool selected, std::string_view rank, std::string_view business,
    std::string_view city) {
  auto c = AdvanceQueryDAO::makeSqlItemByRank(rank, business, city);
  if (!c) return {};
  const std::int32_t dept = platform::intValueOf(deptId);
  std::vector<Value> values{dept};
  values.insert(values.end(), c->values.begin(), c->values.end());
  // Only people linked to this very department are listed; those in departments below come with
  // their own department or through getTempDeptEmpByParent.
  auto out = dao_.employees("SELECT e.* FROM employee e WHERE e.emp_id IN (SELECT d.emp_id FROM emp_dept d "
                       "WHERE d.dept_id=? AND " + c->sql + ") ORDER BY e.emp_status, e.emp_id",
                       std::move(values));
  placeAll(out, dept, level, selected);
  return out;
}

std::vector<std::shared_ptr<Emp>> TempDeptTree::getTempDeptEmpInfoWithLevel(const std::string& deptId,
                                                                            std::int32_t level, bool selected,
                                                                            std::string_view empIdList) {
  // This overload matches trees built by createTempDeptsByEmpIdList; a bad or empty list gives
  // nobody, as it does there.
  auto ids = AdvanceQueryDAO::parseIdList(empIdList);
  if (!ids || ids->empty()) return {};
  const std::int32_t dept = platform::intValueOf(deptId);
  std::vector<Value> values{dept};
  appendIds(values, *ids);
  auto out = dao_.employees("SELECT e.* FROM employee e WHERE e.emp_id IN (SELECT d.emp_id FROM emp_dept d "
                       "WHERE d.dept_id=? AND d.emp_id IN (" + placeholders(ids->size()) +
                           ")) ORDER BY e.emp_status, e.emp_id",
                       std::move(values));
  placeAll(out, dept, level, selected);
  return out;
}

std::vector<std::shared_ptr<Emp>> TempDeptTree::getTempDeptEmpByParent(const std::string& deptId, bool selected,
                                                                       std::string_view rank,
                                                                       std::string_view business,
                                                                       std::string_view city) {
  auto c = AdvanceQueryDAO::makeSqlItemByRank(rank, business, city);
  if (!c) return {};
  const std::int32_t dept = platform::intValueOf(deptId);
  // P as one whole element of the stored path: ",1,2," holds ",2," but
  // never matches 12 or 21.
  std::vector<Value> values{dept, key_, "," + std::to_string(dept) + ","};
  values.insert(values.end(), c->values.begin(), c->values.end());
  // The department is tested on its own because a stored path names only the ancestors. The
  // departments below come from this tree, so it must have been built first; otherwise only direct
  // links are found.
  auto out = dao_.employees(
      "SELECT e.* FROM employee e WHERE e.emp_id IN (SELECT d.emp_id FROM emp_dept d WHERE (d.dept_id=? OR "
      "d.dept_id IN (SELECT dept_id FROM temp_department WHERE tree_id=? AND "
      "instr(','||dept_parent_dept||',',?)>0)) AND " +
          c->sql + ") ORDER BY e.emp_status, e.emp_id",
      std::move(values));
  // The people come from several depths, so no single level fits and emp_level stays as mapped,
  // while emp_dept becomes the department asked for.
  placeAll(out, dept, std::nullopt, selected);
  return out;
}

}  // namespace store
