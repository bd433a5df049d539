#include "store/zr_org_util.h"

#include "foundation/log_util.h"
#include "store/uvarlo_dao.h"

namespace store::ZROrgUtil {

std::shared_ptr<Emp> getEmpByBQEmpDic(const std::optional<platform::Dictionary>& dic) {
  if (!dic) return nullptr;
  auto emp = std::make_shared<Emp>();
  emp->setEmp_id((*dic)["EMP_ID"].intValue());
  emp->setEmp_name((*dic)["EMP_NAME"].stringValue());
  emp->emp_sex = (*dic)["EMP_SEX"].intValue() == 0 ? 1 : 0;
  emp->setEmp_status(2);
  emp->empCode = (*dic)["EMP_CODE"].stringValue();
  if (uVarloDAO::getDatabase().saveBQEmpToDB(*emp)) {
    foundation::LogUtil::debug("getEmpByBQEmpDic 用户数据取自客户目录, userid is " + std::to_string(emp->emp_id));
  }
  return emp;
}

}  // namespace store::ZROrgUtil
