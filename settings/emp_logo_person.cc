#include "settings/emp_logo_person.h"

#include "store/emp.h"

namespace settings {

foundation::LogoPerson logoPersonOf(const store::Emp& emp) {
  foundation::LogoPerson p;
  p.empId = emp.emp_id;
  p.empSex = emp.emp_sex;
  p.empStatus = emp.emp_status();
  p.loginType = emp.loginType();
  p.isRobot = emp.isRobot();
  return p;
}

}  // namespace settings
