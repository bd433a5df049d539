#include "store/emp.h"

#include <mutex>

#include "foundation/lan_util.h"
#include "foundation/log_util.h"

namespace store {
namespace {

struct Lookup {
  std::mutex mu;
  Emp::NameLookup lookup;
};

Lookup& nameLookup() {
  static Lookup* l = new Lookup();
  return *l;
}

}  // namespace

void Emp::setNameLookup(NameLookup lookup) {
  Lookup& l = nameLookup();
  std::lock_guard<std::mutex> lock(l.mu);
  l.lookup = std::move(lookup);
}

std::optional<std::string> Emp::emp_name() const {
  if (!foundation::LanUtil::isChinese() && !empNameEng.empty()) return empNameEng;
  if (!empName_.empty()) return empName_;
  if (!empCode.empty()) return empCode;
  NameLookup lookup;
  {
    Lookup& l = nameLookup();
    std::lock_guard<std::mutex> lock(l.mu);
    lookup = l.lookup;
  }
  std::optional<std::string> found = lookup ? lookup(std::to_string(emp_id)) : std::nullopt;
  foundation::LogUtil::debug("emp_name 通过Emp对象没有取到名字，再次根据empId去查数据库，结果是" +
                             found.value_or("(null)"));
  return found;
}

}  // namespace store
