#include "store/dept.h"

#include "store/emp.h"

namespace store {

std::string Dept::toString() const {
  if (dept_emps) {
    for (const auto& e : *dept_emps) {
      if (e) (void)e->toString();
    }
  }
  return dept_name;
}

}  // namespace store
