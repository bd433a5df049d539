// OrgMemory: the in-memory organisation tables that tree expansion and people
// search read on the main thread without SQL: the employee list (one Emp per
// employee-department link) with its two indexes, and the department table.
//
// The connection layer owns when they load (not during the offline phase,
// on a background queue of its own); it installs that policy as hooks. The
// store's loaders (OrgDAO::getEmployeeList, OrgDAO::getAllDeptId) build a
// whole table and swap it in at the end, so a reader that took a snapshot
// keeps enumerating the old one while a load runs.
//
// Thread-safe: snapshots and swaps are atomic. The Emp records themselves are
// shared by every snapshot; the flags screens write into them (emp_level,
// isSelected) are plain fields written on the main thread. The people search
// answers copies and writes into none of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/dept.h"
#include "store/emp.h"

namespace store {

class OrgMemory {
 public:
  struct Employees {
    // Link order: emp_sort descending, then emp_code.
    std::vector<std::shared_ptr<Emp>> list;
    // (employee id, department id) -> the Emp of that link.
    std::unordered_map<std::uint64_t, std::shared_ptr<Emp>> byLink;
    // Lower-case code -> an Emp of that person (the last link loaded).
    std::unordered_map<std::string, std::shared_ptr<Emp>> byCode;
    // Employee id -> the person's records, in link order.
    std::unordered_map<std::int32_t, std::vector<std::shared_ptr<Emp>>> byEmp;
    // Department id -> its people's records, in link order.
    std::unordered_map<std::int32_t, std::vector<std::shared_ptr<Emp>>> byDept;

    // Appends one link's record to the list and every index.
    void add(std::shared_ptr<Emp> emp);
    // Room for that many links in the list and the indexes.
    void reserve(std::size_t links);

    std::shared_ptr<Emp> link(std::int32_t empId, std::int32_t deptId) const;
    static std::uint64_t linkKey(std::int32_t empId, std::int32_t deptId);

    // The people search's index of a spelling field: keys[i] is the field
    // of list[i] (initials as stored, the full spelling with ASCII letters
    // in lower case), `sorted` the list positions in key order, so the
    // records whose field begins with a text are one range. Made once, on
    // first use, from the complete list (the loader makes both before the
    // swap); the spellings change only with a load.
    enum class SearchField { Initials = 0, Pinyin = 1 };
    struct SearchKeys {
      std::vector<std::string> keys;
      std::vector<std::uint32_t> sorted;
    };
    const SearchKeys& searchKeys(SearchField field) const;

   private:
    mutable std::once_flag keysOnce_[2];
    mutable SearchKeys keys_[2];
  };
  struct Departments {
    std::vector<std::shared_ptr<DeptInMemory>> list;  // table order
    std::unordered_map<std::int32_t, std::shared_ptr<DeptInMemory>> byId;
  };

  // The policy of the connection layer: each hook is asked to start a load
  // of a table that is neither loaded nor loading. It decides whether a load
  // may run now and, when it starts one, calls markEmployeesLoading /
  // markDepartmentsLoading first.
  struct Hooks {
    std::function<void()> loadEmployees;
    std::function<void()> loadDepartments;
  };

  // The process-wide tables.
  static OrgMemory& shared();

  OrgMemory() = default;
  OrgMemory(const OrgMemory&) = delete;
  OrgMemory& operator=(const OrgMemory&) = delete;

  void setHooks(Hooks hooks);

  // The loaded table; null while absent or loading. Cheap: a shared
  // snapshot that stays valid whatever happens to the tables.
  std::shared_ptr<const Employees> employees() const;
  std::shared_ptr<const Departments> departments() const;

  // Asks the hook to load a table that is neither loaded nor loading
  // (nothing without a hook).
  void requestEmployees();
  void requestDepartments();

  // True when the table was absent and is now marked loading; false when it
  // is loaded or already loading (no second load).
  bool markEmployeesLoading();
  bool markDepartmentsLoading();
  bool isLoadingEmployees() const;

  // Swap a finished table in (ending a loading mark).
  void setEmployees(std::shared_ptr<const Employees> table);
  void setDepartments(std::shared_ptr<const Departments> table);
  // Drop a table (after a sync changed its rows, at a change of user).
  void clearEmployees();
  void clearDepartments();

  // Every in-memory record of a person, in link order; empty when the list
  // is not loaded.
  std::vector<std::shared_ptr<Emp>> recordsOf(std::int32_t empId) const;

 private:
  // Runs the hook when the table is neither loaded nor loading; the
  // arguments are members, read under the lock.
  template <typename Table>
  void request(const std::shared_ptr<const Table>& table, const bool& loading, const std::function<void()>& hookSlot);

  mutable std::mutex mu_;
  Hooks hooks_;
  std::shared_ptr<const Employees> employees_;
  std::shared_ptr<const Departments> departments_;
  bool loadingEmployees_ = false;
  bool loadingDepartments_ = false;
};

}  // namespace store
