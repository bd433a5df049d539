// People of the organisation store that the records of this layer need:
// the name lookup behind Emp's display name, the robot check, the employee
// row mapper and the import of people from an outside directory.
#include "foundation/lan_util.h"
#include "foundation/log_util.h"
#include "store/conv_dao.h"
#include "store/org_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {


}  // namespace

std::string ConvDAO::getEmpNameByEmpId(const std::string& empId) {
  Rows rows = querySql("SELECT emp_name,emp_name_eng,emp_code FROM employee WHERE emp_id=?", {Value(empId).intValue()});
  if (rows.empty() || empId.empty()) return empId;
  std::string name = textOf(rows[0][foundation::LanUtil::isChinese() ? "emp_name" : "emp_name_eng"]);
  if (name.empty()) name = textOf(rows[0]["emp_code"]);
  return name.empty() ? empId : name;
}

bool ConvDAO::isRobotUser(std::int32_t empId) {
  return countOf("SELECT count(*) FROM robot WHERE robot_id=?", {empId}) > 0;
}

std::shared_ptr<Emp> ConvDAO::getEmpByDicData(const Dictionary& row) {
  auto emp = std::make_shared<Emp>();
  OrgDAO::putListFields(row, *emp);
  return emp;
}

bool ConvDAO::saveBQEmpToDB(const Emp& emp) {
  Rows existing = querySql("SELECT emp_name FROM employee WHERE emp_id=?", {emp.emp_id});
  if (!existing.empty()) {
    foundation::LogUtil::debug("saveBQEmpToDB " + textOf(existing[0]["emp_name"]) + "保存已经存在");
    return false;
  }
  if (!exec("INSERT INTO employee(emp_id,emp_name,emp_sex,emp_code) VALUES(?,?,?,?)",
            {emp.emp_id, emp.storedEmpName(), emp.emp_sex, emp.empCode.get()}, "saveBQEmpToDB")) {
    return false;
  }
  foundation::LogUtil::debug("saveBQEmpToDB 保存用户成功后获取到的empname is " +
                             getEmpNameByEmpId(std::to_string(emp.emp_id)));
  exec("INSERT OR REPLACE INTO emp_dept(emp_id,dept_id) VALUES(?,?)", {emp.emp_id, kBQDefaultDeptId},
       "saveBQEmpToDB");
  return true;
}

void ConvDAO::saveBQDefaultDept() {
  exec("INSERT OR REPLACE INTO department(dept_id) VALUES(?)", {kBQDefaultDeptId}, "saveBQDefaultDept");
}

}  // namespace store
