// AdvanceQueryDAO: the store behind the advanced search of the organisation:
// the reference lists the server sends (rank, profession shown as business,
// area shown as city), employees found by them, and the scratch table
// temp_department that shows the found people as a department tree with
// counts in the member pickers.
//
// Search criteria are three id lists, each a text of decimal ids joined by
// ","; an empty text means the list is not given. The condition on the
// emp_dept rows is the conjunction of the given lists (rank_id, prof_id,
// area_id each one of its list's ids), every id bound as an integer
// parameter. With no list given, or a list holding something other than
// decimal ids, there is no condition and every search finds nobody.
//
// One shared per-user connection (uVarlo); temp_department holds one result
// tree per screen (TempDeptTree), keyed by tree_id. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/org_records.h"
#include "store/row_models.h"
#include "store/uvarlo.h"

namespace store {

class TempDeptTree;

// A rank of the advanced search.
struct Rank {
  std::int32_t rankId = 0;
  std::string rankName;
  bool isChecked = false;
};

// A profession (shown as business) of the advanced search.
struct Profession {
  std::int32_t profId = 0;
  std::string profName;
  bool isChecked = false;
};

// A chooser list: its header row (a RecentMember with type_id 1, level 0,
// parent 0, expanded, not checked; absent when the list shows none) and rows.
template <typename Row>
struct HeadedList {
  std::optional<RecentMember> header;
  std::vector<Row> rows;
};

// The condition on emp_dept (aliased "d") and the values it binds.
struct QueryCondition {
  std::string sql;
  std::vector<platform::Value> values;
};

// Statement text known when the program is built: a query can never carry
// text that came from outside (values are bound instead).
class ConstSql {
 public:
  consteval ConstSql(const char* text) : text_(text) {}  // NOLINT: literals convert
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

class AdvanceQueryDAO : public virtual uVarlo {
 public:
  // Header texts of the choosers.
  static constexpr const char* kRankHeader = "级别";
  static constexpr const char* kBusinessHeader = "业务";
  static constexpr const char* kCityHeader = "全部";
  static constexpr const char* kResultHeader = "筛选结果";

  // The singleton, created on first use; it works on the shared connection.
  static AdvanceQueryDAO& getDataBase();

  AdvanceQueryDAO();
  ~AdvanceQueryDAO() override;

  // Rows of a constant statement with bound values; empty on failure.
  Rows query(ConstSql sql, const std::vector<platform::Value>& values = {});

  // ---------------- reference lists ----------------
  // Every rank in table order; empty when there is none.
  std::vector<Rank> getAllRank();
  HeadedList<Rank> getrRankArray();
  std::vector<Profession> getAllProfession();
  HeadedList<Profession> getrBusinessArray();
  // The areas under `parentArea`, each with parentArea set.
  std::vector<Area> getAllArea(std::int32_t parentArea);
  HeadedList<Area> getrCityArray(std::int32_t parentArea);
  // Insert or replace each in one transaction. False when the transaction
  // cannot begin (nothing written) or a row fails; the rows before a failed
  // one stay written, the rest are not tried. True for an empty list.
  bool saveRank(const std::vector<Rank>& ranks);
  bool saveProf(const std::vector<Profession>& profs);
  bool saveArea(const std::vector<Area>& areas);

  // ---------------- criteria search ----------------
  // The condition of the three lists; none when no list is given or a list
  // is not made of decimal ids.
  static std::optional<QueryCondition> makeSqlItemByRank(std::string_view rank, std::string_view business,
                                                         std::string_view city);
  // Employees having at least one emp_dept row meeting the condition.
  std::int32_t getAllNumFromResult(std::string_view rank, std::string_view business, std::string_view city);
  // Those employees, online first (emp_status ascending), each with
  // emp_dept 1, emp_level 1, not selected.
  std::vector<std::shared_ptr<Emp>> getResultByRank(std::string_view rank, std::string_view business,
                                                    std::string_view city);
  // The "筛选结果" header followed by getResultByRank; no header when
  // nobody is found.
  HeadedList<std::shared_ptr<Emp>> getChooseArrayByRank(std::string_view rank, std::string_view business,
                                                        std::string_view city);
  // Fills `emp` from an employee row (the store's employee row mapper).
  static void putDicData(const platform::Dictionary& row, Emp& emp);

  // ---------------- the result tree ----------------
  // A new result tree of its own for one screen (see TempDeptTree).
  std::shared_ptr<TempDeptTree> newTempTree();
  // Distinct employees of the department meeting the condition.
  std::int32_t getTempDeptEmpNum(const std::string& deptId, std::string_view rank, std::string_view business,
                                 std::string_view city);
  // Distinct listed employees linked to the department.
  std::int32_t getTempDeptEmpNumByEmpIdList(const std::string& deptId, std::string_view empIdList);
  // {"dept_name","dept_sort"} of the department, or none.
  std::optional<platform::Dictionary> getDeptNameByID(const std::string& deptId);

  // Decimal ids joined by ","; empty parts are skipped. None when a part is
  // not a decimal 32-bit number.
  static std::optional<std::vector<std::int32_t>> parseIdList(std::string_view text);

 private:
  friend class TempDeptTree;
  bool rebuildTree(std::int64_t tree, const std::optional<QueryCondition>& condition);
  std::vector<std::shared_ptr<Emp>> employees(std::string sql, std::vector<platform::Value> values);
};

// One screen's result tree in temp_department. Every screen that shows a
// result tree (the advanced search, the pickers' filter pages, the
// chosen-members list) holds its own, so a kept filter page and a list
// opened meanwhile never rebuild each other's tree. Its rows go when the
// last holder lets it go. Thread-safe as the DAO is.
class TempDeptTree {
 public:
  ~TempDeptTree();
  TempDeptTree(const TempDeptTree&) = delete;
  TempDeptTree& operator=(const TempDeptTree&) = delete;

  std::int64_t key() const { return key_; }

  // Rebuilds this tree: every department holding found employees
  // (sub_dept "0") under its real ancestors (sub_dept "1"), each row written
  // once, its emp_count the number of distinct found employees in it and
  // below it. The counts do not depend on the order of the rows, and a
  // person linked to two found departments counts once in their common
  // ancestors. With no condition the tree is left empty. False when the
  // tree could not be rebuilt (it is then left as it was).
  bool createTempDepts(std::string_view rank, std::string_view business, std::string_view city);
  // The same for the listed employees (decimal ids joined by ",").
  bool createTempDeptsByEmpIdList(std::string_view empIdList);
  // emp_count of that row of this tree; 0 when there is none.
  std::int32_t getEmpNumByParentDeptID(const std::string& deptId);
  // Replaces one row (keys dept_id, dept_parent, dept_name,
  // dept_parent_dept, sub_dept, dept_sort, emp_count; absent keys NULL).
  void addItemToTempDept(const platform::Dictionary& item);
  // The rows under `parentId` ("0" for the top), by dept_sort, each with
  // the given level and check flag, totalNum emp_count and subDeptsStr
  // sub_dept.
  std::vector<Dept> getTempDeptInfoWithLevel(const std::string& parentId, std::int32_t level, bool selected);
  // The department's employees meeting the condition, online first, with
  // emp_dept, emp_level and isSelected set.
  std::vector<std::shared_ptr<Emp>> getTempDeptEmpInfoWithLevel(const std::string& deptId, std::int32_t level,
                                                                bool selected, std::string_view rank,
                                                                std::string_view business, std::string_view city);
  // The department's employees that are in the list, the same way.
  std::vector<std::shared_ptr<Emp>> getTempDeptEmpInfoWithLevel(const std::string& deptId, std::int32_t level,
                                                                bool selected, std::string_view empIdList);
  // The employees meeting the condition in the department or in a
  // department of this tree below it, online first, each with emp_dept the
  // department.
  std::vector<std::shared_ptr<Emp>> getTempDeptEmpByParent(const std::string& deptId, bool selected,
                                                           std::string_view rank, std::string_view business,
                                                           std::string_view city);

 private:
  friend class AdvanceQueryDAO;
  TempDeptTree(AdvanceQueryDAO& dao, std::int64_t key) : dao_(dao), key_(key) {}

  AdvanceQueryDAO& dao_;
  std::int64_t key_;
};

}  // namespace store
