// VirGroupDAO: the contact screens' virtual groups — vir_group rows with
// their members in vir_group_emps: the user's common contacts ("-1",
// members are employee ids) and frequent groups ("-2", members are group
// conversation ids with their titles) — and the message history of a
// virtual-group chat, whose conversation id is the group's id. Members are
// read and removed here; others add them.
//
// Every value is a bound parameter. Thread-safe (the shared connection's
// lock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/conv_record.h"
#include "store/emp.h"
#include "store/row_models.h"
#include "store/uvarlo.h"

namespace store {

inline constexpr const char* kVirGroupCommonContacts = "-1";
inline constexpr const char* kVirGroupFrequentGroups = "-2";

// A frequent group as the contact list shows it.
struct OffenGroup {
  std::string group_id;
  std::string group_title;
  std::int32_t group_level = 0;
};

class VirGroupDAO : public virtual uVarlo {
 public:
  static VirGroupDAO& getVirGroupDatabase();

  // Every vir_group row, newest update time first (as text).
  std::vector<VirGroupObj> getVirGroups();
  // One entry per member row of the group, at the given level.
  std::vector<OffenGroup> getOffenGroup(const std::string& virGroupId, std::int32_t level);
  // The members that are employees: online or away (status 0, 1) first,
  // then offline (2, 3), each by code; other statuses are left out. Each
  // gets deptName = the group id and emp_level = the level.
  std::vector<std::shared_ptr<Emp>> getEmpFromVirGroup(const std::string& virGroupId, std::int32_t level);
  // Every member with an employee row, unfiltered, in table order.
  std::vector<std::shared_ptr<Emp>> getEmpsFromVirGroupByVirgroupid(const std::string& virGroupId);
  void deleteContactPersonFromVirGroup(std::int32_t empId);
  void deleteOffenGroupFromVirGroup(const std::string& convId);

  // A virtual-group chat's records joined with their senders only (no
  // conversation row needed), oldest first: 20 a page (pages 0 and 1 are
  // the first), or by limit and offset.
  std::vector<std::shared_ptr<ConvRecord>> getVirGroupConvRecordListBy(const std::string& convId, std::int32_t page);
  std::vector<std::shared_ptr<ConvRecord>> getConvRecordByVirGroup(const std::string& convId, std::int32_t limit,
                                                                   std::int32_t offset);
  std::shared_ptr<ConvRecord> getVirGroupConvRecordByDicData(const platform::Dictionary& row);
};

}  // namespace store
