/*
 * Carries the rules of Emp that need more than one field: display name, robot check, size estimate
 * and presence order. The name and robot lookups are process-wide functions installed from
 * outside; they are copied out under a mutex and called after it is released. Until they are
 * installed, a person without any name has none and setEmp_id marks nobody as a robot.
 */
#include "store/emp.h"

#include <array>
#include <mutex>
#include <string_view>

#include "foundation/build_switches.h"
#include "foundation/lan_util.h"
#include "foundation/log_util.h"

namespace store {
namespace {

struct Lookups {
  std::mutex mu;
  Emp::NameLookup name;
  Emp::RobotLookup robot;
};

Lookups& lookups() {
  // Never deleted, so the lookups stay usable while other static objects are destroyed at exit.
  static Lookups* l = new Lookups();
  return *l;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only; other bytes, such as those of UTF-8 text, must match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void Emp::setNameLookup(NameLookup lookup) {
  Lookups& l = lookups();
  std::lock_guard<std::mutex> lock(l.mu);
  l.name = std::move(lookup);
}

void Emp::setRobotLookup(RobotLookup lookup) {
  Lookups& l = lookups();
  std::lock_guard<std::mutex> lock(l.mu);
  l.robot = std::move(lookup);
}

void Emp::setEmp_id(std::int32_t id) {
  emp_id = id;
  RobotLookup robot;
  {
    Lookups& l = lookups();
    std::lock_guard<std::mutex> lock(l.mu);
    robot = l.robot;
  }
  // Called without the registry lock: the check queries the database.
  isRobot_ = robot ? robot(id) : false;
}

std::optional<std::string> Emp::emp_name() const {
  if (!foundation::LanUtil::isChinese() && !empNameEng.empty()) return empNameEng;
  if (!empName_.empty()) return empName_;
  // Copied once, so the test and the answer see the same code even if another thread replaces it.
  std::string code = empCode.get();
  if (!code.empty()) return code;
  NameLookup lookup;
  {
    Lookups& l = lookups();
    std::lock_guard<std::mutex> lock(l.mu);
    lookup = l.name;
  }
  std::optional<std::string> found = lookup ? lookup(std::to_string(emp_id)) : std::nullopt;
  foundation::LogUtil::debug("emp_name 通过Emp对象没有取到名字，再次根据empId去查数据库，结果是" +
                             found.value_or("(null)"));
  return found;
}

int Emp::compareByEmpId(const Emp& other) const {
  // Compared, not subtracted: 2147483647 minus -1 would overflow.
  if (emp_id < other.emp_id) return -1;
  return emp_id > other.emp_id ? 1 : 0;
}

bool Emp::isAppNoticeAccount() const {
  if (!foundation::UIAdapterUtil::isPLAHUApp() && !foundation::UIAdapterUtil::isTORVELINApp()) return false;
  const std::string code = empCode.get();
  if (code.empty()) return false;
  static constexpr std::array<std::string_view, 4> kSenders = {"email", "todo", "Meeting", "Attendance"};
  for (std::string_view s : kSenders) {
    if (equalsIgnoringCase(code, s)) return true;
  }
  return false;
}

// Evaluates the display name, so a record without name or code may run the lookup. With no text at
// all the result is 37: the base 36 plus one byte for the logo stamp "0".
std::int64_t Emp::getLength() const {
  std::int64_t n = 36;
  n += static_cast<std::int64_t>(emp_name().value_or("").size());
  n += static_cast<std::int64_t>(emp_logo().size());
  for (const GuardedValue<std::string>* t :
       {&emp_hometel, &emp_emergencytel, &deptName, &emp_mail, &emp_mobile, &emp_tel, &empCode, &signature,
        &titleName, &empPinyin}) {
    n += static_cast<std::int64_t>(t->get().size());
  }
  n += static_cast<std::int64_t>(empPinyinSimple.size());
  return n;
}

// Sorts into four blocks and joins them, which keeps the given order inside each. Status 0 with
// login type 1, status 1, status 0 with type 3, then status 2 come out as third, second, first,
// fourth. The pointers must not be null.
std::vector<std::shared_ptr<Emp>> orderByPresence(const std::vector<std::shared_ptr<Emp>>& people,
                                                  const std::function<bool(const Emp&)>& hidePresence) {
  std::array<std::vector<std::shared_ptr<Emp>>, 4> blocks;
  for (const auto& emp : people) {
    std::size_t block = 3;
    if (!hidePresence || !hidePresence(*emp)) {
      // Read once, since another thread may change it between the two tests.
      const std::int32_t status = emp->emp_status();
      if (status == 0) block = emp->loginType() == 3 ? 0 : 2;
      if (status == 1) block = 1;
    }
    blocks[block].push_back(emp);
  }
  std::vector<std::shared_ptr<Emp>> out;
  out.reserve(people.size());
  for (auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
  return out;
}

}  // namespace store
