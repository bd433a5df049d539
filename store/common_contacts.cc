#include "store/common_contacts.h"

#include <array>

#include "foundation/build_switches.h"
#include "foundation/log_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/merged_logo_store.h"
#include "store/uvarlo_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

CommonContactsDAO& CommonContactsDAO::getDatabase() {
  static CommonContactsDAO* instance = new CommonContactsDAO();
  return *instance;
}

CommonContactsDAO::CommonContactsDAO() = default;
CommonContactsDAO::~CommonContactsDAO() = default;

// ---------------- common contacts ----------------

std::vector<std::shared_ptr<Emp>> CommonContactsDAO::getAllCommonEmp() {
  // One row per person and link permission: someone hidden in one
  // department and shown in another appears under both rights.
  const Rows rows = querySql(
      "SELECT c.emp_id AS emp_id, max(c.is_default) AS is_default, e.emp_name AS emp_name, e.emp_sex AS emp_sex, "
      "e.emp_logo AS emp_logo, e.emp_pinyin AS emp_pinyin, e.emp_name_eng AS emp_name_eng, "
      "e.emp_status AS emp_status, e.emp_login_type AS emp_login_type, e.emp_code AS emp_code, "
      "ed.permission AS permission, max(ed.emp_sort) AS link_sort "
      "FROM common_emp c JOIN employee e ON e.emp_id=c.emp_id JOIN emp_dept ed ON ed.emp_id=c.emp_id "
      "GROUP BY c.emp_id, ed.permission ORDER BY link_sort DESC, e.emp_code ASC");
  std::vector<std::shared_ptr<Emp>> people;
  people.reserve(rows.size());
  for (const Dictionary& row : rows) {
    auto emp = std::make_shared<Emp>();
    OrgDAO::putDicData(row, *emp);
    emp->isDefaultCommonEmp = row["is_default"].intValue() > 0;
    people.push_back(std::move(emp));
  }
  return orderByPresence(people);
}

std::vector<std::shared_ptr<Emp>> CommonContactsDAO::getAllEmp() {
  auto& org = uVarloDAO::getDatabase();
  std::vector<std::shared_ptr<Emp>> out;
  for (const Dictionary& row : querySql("SELECT * FROM employee ORDER BY emp_code DESC")) {
    auto emp = std::make_shared<Emp>();
    OrgDAO::putDicData(row, *emp);
    emp->deptName = org.getEmpDeptNameByEmpId(std::to_string(emp->emp_id));
    out.push_back(std::move(emp));
  }
  return out;
}

// ---------------- common departments ----------------

bool CommonContactsDAO::isCommonDept(std::int32_t deptId) {
  return !querySql("SELECT 1 FROM common_dept WHERE dept_id=?", {deptId}).empty();
}

std::vector<std::shared_ptr<Dept>> CommonContactsDAO::getAllCommonDept() {
  std::vector<std::shared_ptr<Dept>> out;
  auto add = [&out](const Dictionary& row) {
    auto dept = std::make_shared<Dept>();
    dept->dept_id = row["dept_id"].intValue();
    dept->dept_name = row["dept_name"].stringValue();
    dept->deptNameEng = row["dept_name_eng"].stringValue();
    out.push_back(std::move(dept));
  };
  if (foundation::UIAdapterUtil::isQemraApp()) {
    if (auto own = uVarloDAO::getDatabase().getUserDeptsArray()) {
      for (std::int32_t id : *own) {
        if (isCommonDept(id)) continue;
        const Rows rows = querySql("SELECT dept_id, dept_name, dept_name_eng FROM department WHERE dept_id=?", {id});
        if (!rows.empty()) add(rows[0]);
      }
    }
  }
  for (const Dictionary& row :
       querySql("SELECT d.dept_id AS dept_id, d.dept_name AS dept_name, d.dept_name_eng AS dept_name_eng "
                "FROM common_dept c JOIN department d ON d.dept_id=c.dept_id ORDER BY d.dept_sort, d.dept_name")) {
    add(row);
  }
  return out;
}

Dictionary CommonContactsDAO::getAllCommonDeptDic() {
  Dictionary out;
  for (const Dictionary& row :
       querySql("SELECT c.dept_id AS dept_id FROM common_dept c JOIN department d ON d.dept_id=c.dept_id")) {
    out.set(row["dept_id"].stringValue(), "YES");
  }
  return out;
}

// ---------------- fixed and common groups ----------------

void CommonContactsDAO::putDicData(const Dictionary& row, Conversation& conv) {
  conv.conv_id = row["conv_id"].stringValue();
  conv.conv_title = row["conv_title"].stringValue();
  // A group opened from these lists is titled by its remark when it has one.
  if (row.contains("conv_remark")) conv.conv_remark = row["conv_remark"].stringValue();
  conv.conv_type = row["conv_type"].intValue();
  conv.groupType = row["group_type"].intValue();
  conv.last_msg_id = row["last_msg_id"].intValue();
  MergedLogoDAO::getMergedLogoDatabase().processAboutGroupMergedLogoWithConversation(conv, row);
}

std::vector<std::shared_ptr<Conversation>> CommonContactsDAO::getALlGroupByType(std::int32_t groupType) {
  auto& convs = uVarloDAO::getDatabase();
  std::vector<std::shared_ptr<Conversation>> out;
  for (const Dictionary& row :
       querySql("SELECT conv_id, conv_type, group_type, conv_title, conv_remark, last_msg_id, 'Y' AS display_merge_logo "
                "FROM conversation WHERE conv_type=? AND group_type=? ORDER BY conv_title",
                {kConvTypeGroup, groupType})) {
    auto conv = std::make_shared<Conversation>();
    putDicData(row, *conv);
    conv->totalEmpCount = convs.getAllConvEmpNumByConvId(conv->conv_id);
    out.push_back(std::move(conv));
  }
  return out;
}

void CommonContactsDAO::addCommonGroups(const std::vector<std::string>& convIds) {
  auto& convs = uVarloDAO::getDatabase();
  for (const std::string& id : convIds) convs.updateGroupTypeOfConv(id, UserDataDAO::kCommonGroup);
}

bool CommonContactsDAO::isAdminOfConv(const std::string& convId) {
  auto services = connServices();
  const std::string user = services ? services->userId() : std::string();
  if (user.empty()) return false;
  return uVarloDAO::getDatabase().getAdminFlagOfConv(convId, platform::intValueOf(user)) == 1;
}

std::int32_t CommonContactsDAO::getGroupTypeValueByConvId(const std::string& convId) {
  return uVarloDAO::getDatabase().getGroupTypeOfConv(convId) == UserDataDAO::kFixedGroup ? kSendAsFixedGroup : kSendAsGroup;
}

std::vector<std::shared_ptr<Conversation>> CommonContactsDAO::getRecentNormalGroups() {
  std::vector<std::shared_ptr<Conversation>> out;
  for (const Dictionary& row :
       querySql("SELECT conv_id, conv_type, conv_title FROM conversation WHERE conv_type=? AND group_type=? AND "
                "display_flag=0 ORDER BY last_msg_time DESC LIMIT ?",
                {kConvTypeGroup, kOrdinaryGroup, kRecentGroupsMax})) {
    auto conv = std::make_shared<Conversation>();
    putDicData(row, *conv);
    out.push_back(std::move(conv));
  }
  return out;
}

void CommonContactsDAO::addSystemGroupEmp(const platform::Array& members) {
  uVarloDAO::getDatabase().addConvEmp(members);
  setAdminOfSystemGroupEmp(members);
}

void CommonContactsDAO::setAdminOfSystemGroupEmp(const platform::Array& members) {
  auto& convs = uVarloDAO::getDatabase();
  for (const Value& m : members) {
    convs.setAdminFlagOfConv(m["conv_id"].stringValue(), m["emp_id"].intValue(), m["is_admin"].intValue());
  }
}

void CommonContactsDAO::deleteSystemGroupEmp(const Dictionary& member) {
  uVarloDAO::getDatabase().deleteConvEmp({member});
}

void CommonContactsDAO::updateSystemGroup(const std::string& convId, const Dictionary& values) {
  uVarloDAO::getDatabase().updateConversation(convId, values);
}

}  // namespace store
