// OrgDAO: the organisation half of the per-user store, reached through the
// facade uVarloDAO. It owns the tables company, department, employee and
// emp_dept: the department tree with its derived columns (sub-department
// lists, ancestor chains, path names, member counts), employees and their
// department links, presence, the tree, picker and search reads, the
// department display flags and the organisation reset. It fills the
// in-memory tables of OrgMemory (org_memory.h) that the tree and the people
// search read without SQL.
//
// Implemented across: org_dept_store.cc (companies, departments, derived
// columns), org_emp_store.cc (employees, links, counts, presence),
// org_tree.cc (tree and picker reads, in-memory loads), org_search.cc
// (people and department search) and org_display.cc (display flags, reset,
// account lookups).
//
// Department data come from the server and need not form a tree: every walk
// over parents or children stops at a department it has already visited, so
// a parent cycle ends the walk instead of the process.
//
// Every value reaches SQLite as a bound parameter. Thread-safe: the sync
// runs on the connection layer's threads, loads on its background queues,
// reads on the main thread; each statement runs under the connection's lock
// and multi-statement changes in one transaction.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/value.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/org_records.h"
#include "store/uvarlo.h"

namespace store {

// One department's display flag as the show configuration hands it over.
struct DeptDisplayFlag {
  std::int32_t dept_id = 0;
  std::int32_t show_level = 0;
};

// Department display flags: 0 hidden, 1 shown without its people, 2 shown
// with them (the default).
enum DeptDisplay : std::int32_t { kDeptHidden = 0, kDeptShownNoPeople = 1, kDeptShown = 2 };

// The filter-results entry of the member picker with the recent contacts
// under it; the entry is present only when there are contacts.
struct ChooseList {
  std::optional<RecentMember> header;
  std::vector<std::shared_ptr<Emp>> contacts;
};

class OrgDAO : public virtual uVarlo {
 public:
  // What the organisation store asks of the connection layer; installed at
  // start, blank (doing nothing, answering false) until then.
  struct SyncHooks {
    // Old department and link stamps "0", show-configuration stamp 0, the
    // refresh marked as made by hand, connection state recomputed and the
    // department sync started.
    std::function<void()> restartOrgSyncByHand;
    // Old employee-department stamp "0"; the normal sync reloads the links.
    std::function<void()> resetEmpDeptStamp;
    // Asks the server for a person's details when online; false otherwise.
    std::function<bool(std::int32_t empId)> getUserInfoAuto;
  };
  static void setSyncHooks(SyncHooks hooks);

  OrgDAO() = default;

  // ---------------- companies and departments (org_dept_store.cc) ----------
  // Inserts one company row (no key: saving twice gives two rows).
  void addCompany(const std::string& compId, const std::string& name);
  // comp_name when exactly one row has the id; none otherwise.
  std::optional<std::string> getCompanyNameBy(const std::string& compId);

  // Saves a department sync batch: records of update_type 3 are deleted in a
  // transaction of their own, the others inserted or replaced in one
  // transaction with their pinyin and, for top-level departments, the
  // shortened name and the full path name. A replaced row's other columns
  // return to their defaults until the later steps refill them. False only
  // when the add transaction could not be opened (deletions stay committed).
  bool addDept(const std::vector<platform::Dictionary>& depts);
  // Deletes the records of update type 3 (one transaction) and answers the
  // others in order.
  std::vector<platform::Dictionary> seperateAndDeleteDepts(const std::vector<platform::Dictionary>& depts);
  // In one transaction deletes each record's department row (links stay);
  // nothing when the transaction cannot be opened.
  void delDeptsWithTransaction(const std::vector<platform::Dictionary>& depts);
  // Without a transaction: each existing department's row and its links.
  void delDepts(const std::vector<platform::Dictionary>& depts);
  // The stored name of a top-level department: "集团股份" -> "集团",
  // "商业地产" -> "商业地产", "文化产业" -> "文化集团", first match wins;
  // else unchanged.
  static std::string getDeptNameShortCut(const std::string& name);
  // The whole department row; none for an empty id or not exactly one row.
  std::optional<platform::Dictionary> searchDept(const std::string& deptId);

  // Recomputes sub_dept of every department with children: its id, then its
  // descendants depth-first (children in ascending id), comma-separated.
  // True when the switch is off or the updates ran; false when the
  // transaction could not be opened.
  bool saveDeptSubDept();
  // Appends the ids of all departments below `deptId`, depth-first.
  void getAllDeptsUnderDeptID(const std::string& deptId, std::vector<std::string>& childDepts);
  // "id,c1,c2,...".
  static std::string getSubDeptsStr(const std::string& deptId, const std::vector<std::string>& ids);

  // Recomputes dept_parent_dept and both path names of every department
  // below the top level. True when the switch is off or the updates ran.
  bool saveDeptParentDept();
  // The upward walk from `deptId` (a department's parent): appends each
  // further ancestor's id and each visited department's name and English
  // name; the top-level one's English name falls back to its name. Stops at
  // a missing department or one already visited.
  void getDeptParentByDeptId(std::int32_t deptId, std::vector<std::string>& parentIds,
                             std::vector<std::string>& names, std::vector<std::string>& namesEng);
  // Path names are computed by saveDeptParentDept; nothing to do.
  void calculateDeptNameContainParentOfDept() {}

  // Loads the in-memory department table (OrgMemory) and swaps it in.
  void getAllDeptId();
  // The in-memory sub_dept of the department split at commas (itself
  // first); empty when not in memory or not loaded with that column.
  std::vector<std::string> getChildDepts(const std::string& deptId);
  // The stored dept_parent_dept split at commas; empty without a row.
  std::vector<std::string> getParentDepts(const std::string& deptId);
  // The in-memory department's display name (asking for the memory load
  // first); "" when it is not in memory.
  std::string getParentDeptListName(std::int32_t deptId);
  // The path name from the highest existing ancestor down; none without a
  // row; the name alone when no ancestor path can be built.
  std::optional<std::string> getDeptNameByID(std::int32_t deptId);
  // Every department not hidden by permission, in table order.
  std::vector<std::shared_ptr<Dept>> getDeptList();
  // The department's emp_count; 0 without a row.
  std::int32_t getDeptNumBy(std::int32_t deptId);
  // Links whose employee exists; 0 when the query fails.
  std::int32_t getDeptEmpCount();
  // The pickers' two fixed entries: recent groups (1), recent contacts (2).
  std::vector<RecentMember> getTypeArray();
  // The filter-results entry and the recent contacts (parent "1", level 1).
  ChooseList getChooseArray();

  // ---------------- employees and links (org_emp_store.cc) ----------------
  // Saves a link batch: deletions first (resetting the show-configuration
  // stamp when one is the user's), then each person's directory row
  // (the user's own row only gets its department) and the link row, in one
  // transaction. False when that transaction could not be opened.
  bool saveEmpDepts(const std::vector<EmpDeptDL>& links);
  std::vector<EmpDeptDL> seperateAndDeleteEmpDepts(const std::vector<EmpDeptDL>& links);
  void delEmpDeptsWithTransaction(const std::vector<EmpDeptDL>& links);
  // Without a transaction; each {"emp_id", "dept_id"}.
  void delEmpDepts(const std::vector<platform::Dictionary>& links);
  // The link row when exactly one matches; none for an empty id.
  std::optional<platform::Dictionary> searchEmpDept(const std::string& empId, const std::string& deptId);
  // Recomputes emp_count of every department: links of it and everything
  // below it, links with permission 1 left out, people in two departments
  // counted twice. True when the switch is off or the updates ran.
  bool updateDeptEmpCount();
  // The sum of `counts` over the ids of a sub_dept text.
  static std::int32_t getDeptEmpNumBy(const std::unordered_map<std::int32_t, std::int32_t>& counts,
                                      const std::string& subDept);
  // {"dept_id"} of every link of the person.
  Rows getDeptCountByEmpId(std::int32_t empId);
  // The logged-in user's department ids; none when there are none.
  std::optional<std::vector<std::int32_t>> getUserDeptsArray();

  // Details of people from the user-information answer. Several records go
  // in one transaction (nothing when it cannot be opened).
  void addEmp(const std::vector<platform::Dictionary>& emps);
  void addOneEmp(const platform::Dictionary& emp);
  void updateEmp(const std::vector<platform::Dictionary>& emps);
  // Rewrites the details; presence (status, terminal) is kept.
  void updateOneEmp(const platform::Dictionary& emp);
  // Details marked to be fetched again ("Y" -> "N", in memory too).
  void updateEmpInfoFlag(const std::string& empId);
  // Removes people; someone the user has received messages from is kept
  // with a single link to department 0.
  void delEmps(const std::vector<platform::Dictionary>& emps);
  // Each existing person's row and links, without a transaction.
  void delEmpsWithTransaction(const std::vector<platform::Dictionary>& emps);
  // The logged-in user's own row: sex, name, English name, status.
  void saveCurUserBriefInfo(const Emp& emp);

  // Presence: each {"emp_id", "emp_status", "emp_login_type"}.
  void updateEmpStatus(const std::vector<platform::Dictionary>& statuses);
  // Everyone online or away becomes offline (2) on a PC (3).
  void setAllEmpsToOffline();
  void updateUserStatus(const std::string& empId, std::int32_t status);

  // The person's employee columns plus permission and is_special of a link
  // (the first link with a permission above 0, else the first); the row
  // alone when there is no link; none for an empty id.
  std::optional<platform::Dictionary> searchEmp(const std::string& empId);
  std::optional<platform::Dictionary> searchEmpByEmpName(const std::string& name);
  // The first row whose code equals ignoring case, with "emp_dept" added.
  std::optional<platform::Dictionary> searchEmpInfoByUsercode(const std::string& code);
  std::shared_ptr<Emp> getEmpInfo(const std::string& empId);
  std::shared_ptr<Emp> getEmpInfoByUsercode(const std::string& code);
  std::shared_ptr<Emp> getEmpInfoByEmpName(const std::string& name);
  std::shared_ptr<Emp> getEmployeeById(const std::string& empId);
  // Path names of the person's departments (ascending id) in the interface
  // language, trimmed, non-empty ones joined by "\n".
  std::string getEmpDeptNameByEmpId(const std::string& empId);
  // Details fetched: starts the logo download; else asks for the details.
  void getUserInfoAndDownloadLogo(const std::string& empId);
  // The first person whose details are not fetched; -1 when none.
  std::int32_t selectFirstNoDetailEmpId();
  bool isRecentContact() const { return true; }

  // The full employee row mapper: the list mapper's fields plus pinyin,
  // department, permission, special flag, birthday, English name, fax,
  // address and post code.
  static void putDicData(const platform::Dictionary& row, Emp& emp);
  // The fields the list mapper (ConvDAO::getEmpByDicData) fills: id (robot
  // check), name (the code when empty), sex, presence, terminal, company,
  // contact texts, logo, title, code, signature, details flag.
  static void putListFields(const platform::Dictionary& row, Emp& emp);

  // The user's own profile edits: one column, then every in-memory record.
  void updateUserPosition(const std::string& title, std::int32_t empId);
  void updateUserMail(const std::string& mail, std::int32_t empId);
  void updateUserAddress(const std::string& address, std::int32_t empId);
  void updateUserHomeTel(const std::string& tel, std::int32_t empId);
  void updateUserEmergencyTel(const std::string& tel, std::int32_t empId);
  void updateUserTelephone(const std::string& tel, std::int32_t empId);
  void updateUserMobile(const std::string& mobile, std::int32_t empId);
  void updateUserSignature(const std::string& signature, std::int32_t empId);
  void updateUserSex(std::int32_t sex, std::int32_t empId);
  void updateUserAvatar(const std::string& logo, std::int32_t empId);
  void updateEmpLogo(const std::string& empId, const std::string& logo);

  // ---------------- tree and picker reads, memory loads (org_tree.cc) ------
  // Departments directly below the parent ("0": the top level) hidden
  // neither by permission nor by display flag, by dept_sort.
  std::vector<std::shared_ptr<Dept>> getLocalNextDeptInfoWithLevel(const std::string& parentId, std::int32_t level);
  std::vector<std::shared_ptr<Dept>> getLocalNextDeptInfoWithSelected(const std::string& parentId, std::int32_t level,
                                                                      bool selected);
  // The department's people online or away first, then offline, each by
  // code; any other status left out.
  std::vector<std::shared_ptr<Emp>> getDeptEmpInfoWithLevel(const std::string& deptId, std::int32_t level);
  std::vector<std::shared_ptr<Emp>> getDeptEmpInfoWithSelected(const std::string& deptId, std::int32_t level,
                                                               bool selected);
  // The department's people grouped by presence: online on a PC, away,
  // online on a phone, the rest (everyone in list order when presence is
  // not shown). From memory when loaded (hidden people left out), else
  // from the table.
  std::vector<std::shared_ptr<Emp>> getEmpsByDeptID(std::int32_t deptId, std::int32_t level);
  // Partners of one-to-one conversations, by status then code.
  std::vector<std::shared_ptr<Emp>> getRecentEmpInfoWithSelected(const std::string& parentId, std::int32_t level,
                                                                 bool selected);
  // Current members of the group, by status then code.
  std::vector<std::shared_ptr<Emp>> getRecentGroupMemberWithSelected(const std::string& parentId,
                                                                     std::int32_t level, bool selected,
                                                                     const std::string& convId);
  // Loads the in-memory employee list (OrgMemory) in one query and swaps it
  // in; then marks the special people and the robots.
  void getEmployeeList();
  void getSpecialEmps();
  // Marks and answers the person's in-memory record of the last link looked
  // up; none when the list is not loaded.
  std::shared_ptr<Emp> getEmpFromMemoryByEmpCode(const std::string& code);

  // ---------------- search (org_search.cc) ----------------
  // Caps the people search at 100 hits; stays until set again.
  void setLimitWhenSearchUser(bool limit) { limitWhenSearchUser_ = limit; }
  bool limitWhenSearchUser() const { return limitWhenSearchUser_; }
  static constexpr std::size_t kSearchCap = 100;
  // The conversation search's people: none for a text of kind 4; else the
  // uncapped people search (the cap is turned off and stays off).
  std::optional<std::vector<std::shared_ptr<Emp>>> searchUserBy(const std::string& text);
  // The in-memory people search: exact hits, then hits at the start of a
  // field, then the others; passes by text kind and the build's switches;
  // hidden people left out; one hit per link.
  std::vector<std::shared_ptr<Emp>> getEmpsByNameOrPinyin(const std::string& text, std::int32_t kind);
  // Departments whose name (Chinese text) or pinyin and English name
  // (letters) contain the text literally; not those hidden by permission.
  std::vector<std::shared_ptr<Dept>> getDeptByNameOrPinyin(const std::string& text, std::int32_t kind);
  // The PLAHU build's department line of a hit: the last part of each of
  // the person's departments' names, joined by ",".
  void setPlahuEmpDept(Emp& hit);

  // ---------------- display flags, reset, lookups (org_display.cc) ---------
  bool updateAllDeptWithDisplayFlag(std::int32_t flag);
  // In one transaction when it can begin; true when every update succeeded.
  bool updatePartDeptDisplayFlags(const std::vector<DeptDisplayFlag>& flags);
  // Shows the ancestors, the department and everything below it.
  void displayParentDeptAndSubDept(std::int32_t deptId);
  // Hides the department and everything below it, then each ancestor left
  // with no shown child department.
  void hideDeptAndSubDept(std::int32_t deptId);
  // The upward step of hiding, from department `deptId`.
  void hideOrDspDept(std::int32_t deptId);
  // The default view around the logged-in user's departments.
  void dspDefaultDept();
  // The user's refresh of the whole directory: restarts the organisation
  // sync from stamp 0. The stored rows and stamps stay until each step's
  // complete answer replaces them (removeAllDepts / removeAllLinks in that
  // step's save), so a refresh cut short leaves the old directory.
  void refreshOrgByHand();
  // For a save that brings the complete list, inside its transaction:
  // every department; every link and every employee but the user.
  bool removeAllDepts();
  bool removeAllLinks();
  // Empties links and every employee but the user; resets the link stamp.
  void clearEmpDeptData();
  std::shared_ptr<Emp> getEmpByUserAccount(const std::string& code);
  std::int32_t getEmpIdByUserAccount(const std::string& code);
  // The top-level department named "我的电脑"; -1 when none.
  std::int32_t getDeptIdOfMyComputerDept();
  // rank_id of the person's first link; -1 when none.
  std::int32_t getRankIdWithUserId(std::int32_t empId);
  // The path name of a department row in the interface language.
  std::string getDeptNameWithParentByDeptInfo(const platform::Dictionary& row);

 protected:
  // Runs one statement; a failure is logged as "<op> sql 操作失败".
  bool run(std::string_view sql, const std::vector<platform::Value>& values, const char* op);
  static SyncHooks syncHooks();

 private:
  struct SearchHits;
  void searchUserFromMemory(SearchHits& hits, const std::string& text, std::int32_t conditionType);
  std::shared_ptr<Emp> empOf(std::optional<platform::Dictionary> row);
  void updateEmpColumn(const char* column, const platform::Value& value, std::int32_t empId,
                       const std::function<void(Emp&)>& applyInMemory);
  // Runs the statements in one transaction, logging and skipping failures;
  // false when the transaction could not be opened.
  // Statement texts are literals of the store (views into static text).
  using Statements = std::vector<std::pair<std::string_view, std::vector<platform::Value>>>;
  bool runAll(const Statements& statements, const char* op);
  std::vector<std::shared_ptr<Emp>> peopleOf(std::string_view sql, const std::vector<platform::Value>& values,
                                             std::int32_t deptId, std::int32_t level, bool selected);

  std::atomic<bool> limitWhenSearchUser_{false};
};

}  // namespace store
