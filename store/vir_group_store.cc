/*
 * Turns rows of the local database into the structs and objects the contact screens and a
 * virtual-group chat use, and removes single members on request. Groups and frequent-group entries
 * are filled in here, while employee and message rows go through uVarloDAO's mappers, so a change
 * to those columns belongs there. The same member column serves employee ids and conversation ids,
 * and the group id passed in decides which of them a query finds.
 */
#include "store/vir_group_store.h"

#include "foundation/log_util.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace store {

using platform::Dictionary;

namespace {

constexpr std::int32_t kPageSize = 20;

// A key absent from the row gives none instead of stringForKey's answer, so a caller can tell a
// missing column from stored text.
std::optional<std::string> optionalText(const Dictionary& row, std::string_view key) {
  if (!row.contains(key)) return std::nullopt;
  return row.stringForKey(key);
}

}  // namespace

VirGroupDAO& VirGroupDAO::getVirGroupDatabase() {
  static VirGroupDAO* dao = new VirGroupDAO();  // lives for the process, like every DAO
  return *dao;
}

std::vector<VirGroupObj> VirGroupDAO::getVirGroups() {
  std::vector<VirGroupObj> out;
  for (const auto& row : querySql("SELECT * FROM vir_group ORDER BY virgroup_updatetime DESC")) {
    VirGroupObj g;
    g.virgroup_id = optionalText(row, "virgroup_id");
    g.virgroup_name = optionalText(row, "virgroup_name");
    g.virgroup_updatetime = optionalText(row, "virgroup_updatetime");
    g.virgroup_usernum = row.intForKey("virgroup_usernum");
    out.push_back(std::move(g));
  }
  return out;
}

std::vector<OffenGroup> VirGroupDAO::getOffenGroup(const std::string& virGroupId, std::int32_t level) {
  std::vector<OffenGroup> out;
  // No order is requested, so callers should not rely on the sequence. The level is not stored; it
  // is copied into each entry.
  for (const auto& row :
       querySql("SELECT virgroup_emp_id, conv_title FROM vir_group_emps WHERE virgroup_id=?", {virGroupId})) {
    out.push_back(OffenGroup{row.stringForKey("virgroup_emp_id"), row.stringForKey("conv_title"), level});
  }
  return out;
}

std::vector<std::shared_ptr<Emp>> VirGroupDAO::getEmpFromVirGroup(const std::string& virGroupId, std::int32_t level) {
  auto& dao = uVarloDAO::getDatabase();
  std::vector<std::shared_ptr<Emp>> out;
  // One query per status block puts the online and away members ahead of the offline ones, with
  // emp_code ordering only inside a block. The list is joined into the SQL as text because one
  // bound parameter cannot stand for an IN list; it comes only from these two literals.
  for (const char* statuses : {"(0,1)", "(2,3)"}) {
    const Rows rows = querySql(std::string("SELECT e.* FROM employee e JOIN vir_group_emps v ON v.virgroup_emp_id=e.emp_id "
                                           "WHERE v.virgroup_id=? AND e.emp_status IN ") +
                                   statuses + " ORDER BY e.emp_code",
                               {virGroupId});
    for (const auto& row : rows) {
      auto emp = dao.getEmpByDicData(row);
      // Set after mapping so that they replace whatever the mapper left: deptName carries the
      // group id here, not a department's name.
      emp->deptName = virGroupId;
      emp->emp_level = level;
      out.push_back(std::move(emp));
    }
  }
  return out;
}

std::vector<std::shared_ptr<Emp>> VirGroupDAO::getEmpsFromVirGroupByVirgroupid(const std::string& virGroupId) {
  auto& dao = uVarloDAO::getDatabase();
  std::vector<std::shared_ptr<Emp>> out;
  // Unlike getEmpFromVirGroup, this leaves deptName and emp_level as the mapper set them.
  for (const auto& row : querySql("SELECT e.* FROM vir_group_emps v JOIN employee e ON e.emp_id=v.virgroup_emp_id "
                                  "WHERE v.virgroup_id=? ORDER BY v.rowid",
                                  {virGroupId})) {
    out.push_back(dao.getEmpByDicData(row));
  }
  return out;
}

void VirGroupDAO::deleteContactPersonFromVirGroup(std::int32_t empId) {
  // The id is bound as text, and naming the group keeps an equal id in another group untouched.
  exec( "DELETE FROM vir_group_emps WHERE virgroup_id=? AND virgroup_emp_id=?",
      {kVirGroupCommonContacts, std::to_string(empId)}, "deleteContactPersonFromVirGroup");
}

void VirGroupDAO::deleteOffenGroupFromVirGroup(const std::string& convId) {
  exec( "DELETE FROM vir_group_emps WHERE virgroup_id=? AND virgroup_emp_id=?", {kVirGroupFrequentGroups, convId},
      "deleteOffenGroupFromVirGroup");
}

std::vector<std::shared_ptr<ConvRecord>> VirGroupDAO::getVirGroupConvRecordListBy(const std::string& convId,
                                                                                 std::int32_t page) {
  // Page 3 starts at offset 40; anything below 2, negatives included, starts at 0.
  return getConvRecordByVirGroup(convId, kPageSize, page < 2 ? 0 : (page - 1) * kPageSize);
}

std::vector<std::shared_ptr<ConvRecord>> VirGroupDAO::getConvRecordByVirGroup(const std::string& convId,
                                                                             std::int32_t limit, std::int32_t offset) {
  std::vector<std::shared_ptr<ConvRecord>> out;
  // The inner join drops records whose sender has no employee row before LIMIT and OFFSET count,
  // so such records leave no gaps in a page.
  for (const auto& row : querySql("SELECT r.*, e.emp_name, e.emp_logo, e.emp_sex FROM conv_records r JOIN employee e "
                                  "ON e.emp_id=r.emp_id WHERE r.conv_id=? ORDER BY r.msg_time ASC LIMIT ? OFFSET ?",
                                  {convId, limit, offset})) {
    out.push_back(getVirGroupConvRecordByDicData(row));
  }
  return out;
}

std::shared_ptr<ConvRecord> VirGroupDAO::getVirGroupConvRecordByDicData(const Dictionary& row) {
  // The record mapper of the message store; the row carries no conversation
  // columns, and a virtual-group chat is a group chat.
  auto r = uVarloDAO::getDatabase().getConvRecordByDicData(row);
  r->conv_type = 1;
  return r;
}

}  // namespace store
