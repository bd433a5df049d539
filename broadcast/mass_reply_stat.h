// MassReplyStat: who received one message the user sent in a mass
// conversation, and how many of each one's replies are still unread.
//
// Recipient posts are the emp_dept rows of the member departments' subtrees
// (each stored sub_dept id parsed and bound on its own) and of the member
// employees; the user himself is never among them. Seniors hold a post of
// rank 1 to 5; the others one of rank 0 or above 5 (a person with both
// kinds is in both groups). The others hang in a department tree under the
// department of their employee row (the post that made them a recipient
// when that department is unknown); every department holding one of them
// keeps its own row, its ancestors complete the tree.
//
// Everything is read once, at creation, inside one transaction (the
// connection's lock, which the advanced search's rebuilds take too); the
// tree is a result tree of its own in the shared scratch table, so another
// opening or an advanced search meanwhile never mixes into it. Its rows go
// with the object. Counts are those of the creation.
//
// Main thread or any other; the object is not shared between threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/dept.h"
#include "store/emp.h"

namespace store {
class TempDeptTree;
}

namespace broadcast {

class MassReplyStat {
 public:
  // Highest rank that makes a senior; 0 counts with the others.
  static constexpr std::int32_t kSeniorRankMax = 5;

  // Reads the recipients of the sent record `msgId` of `convId`.
  static std::shared_ptr<MassReplyStat> create(const std::string& convId, std::int64_t msgId);
  ~MassReplyStat();
  MassReplyStat(const MassReplyStat&) = delete;
  MassReplyStat& operator=(const MassReplyStat&) = delete;

  // Fresh people, ordered by emp_status, then emp_pinyin, each with unread.
  std::vector<std::shared_ptr<store::Emp>> getEmpsEqAndAboveTreeRank() const;
  std::vector<std::shared_ptr<store::Emp>> getEmpsEqAndBelowTreeRank() const;
  // Number of other recipients.
  std::int32_t getBelowThreeEmpNum() const { return static_cast<std::int32_t>(others_.size()); }
  // All other recipients hang in one department.
  bool isInTheSameDept() const;
  // Unread replies from the other recipients.
  std::int32_t getUnReadNumByConvID() const;
  // The tree's departments under `parentId` ("0" for the top), by dept_sort,
  // with the level and check flag given, totalNum the unread replies from
  // others in and below each, subDeptsStr "0" (holds others) or "1".
  std::vector<store::Dept> getTempDeptInfoWithLevel(const std::string& parentId, std::int32_t level,
                                                    bool selected) const;
  // The others in that department, by emp_status, with emp_dept, emp_level,
  // isSelected and unread set; empty when it holds none.
  std::vector<std::shared_ptr<store::Emp>> getTempDeptEmpInfoWithLevel(const std::string& deptId, std::int32_t level,
                                                                       bool selected) const;
  // Unread replies from others in the department or below it.
  std::int32_t getUnReadNumByDeptId(const std::string& deptId) const;
  // Unread replies of one recipient.
  std::int32_t unreadOf(std::int32_t empId) const;
  // The stored logo id of a recipient ("" when none).
  std::string logoIdOf(std::int32_t empId) const;

 private:
  struct Person {
    std::int32_t place = 0;  // department the others' tree lists him under
    std::int32_t unread = 0;
    std::int32_t status = 0;
    std::string pinyin;
    std::string logo;
    bool senior = false;
    bool other = false;
  };
  MassReplyStat() = default;
  bool fill(const std::string& convId, std::int64_t msgId);
  std::vector<std::shared_ptr<store::Emp>> people(const std::vector<std::int32_t>& ids) const;

  std::map<std::int32_t, Person> people_;
  std::vector<std::int32_t> seniors_;
  std::vector<std::int32_t> others_;
  std::map<std::int32_t, std::vector<std::int32_t>> othersByPlace_;
  std::map<std::int32_t, std::int32_t> deptUnread_;
  std::shared_ptr<store::TempDeptTree> tree_;
};

}  // namespace broadcast
