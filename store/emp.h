// Emp: an employee of the company directory. Only what the records of this
// layer read so far: the id and the names behind the display-name rule. The
// organisation store fills in the rest of the record and installs the name
// lookup by id.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace store {

class Emp {
 public:
  std::int32_t emp_id = 0;
  std::string empNameEng;
  std::string empCode;

  // The stored name, as set.
  void setEmp_name(std::string name) { empName_ = std::move(name); }
  const std::string& storedEmpName() const { return empName_; }

  // The display name, evaluated at every call: the English name when the
  // interface is not Chinese and one is set; else the name; else the code;
  // else the name the installed lookup finds for the id (logged), which may
  // be none.
  std::optional<std::string> emp_name() const;
  std::optional<std::string> getEmpName() const { return emp_name(); }

  // The store's lookup of a person's name by id (decimal text).
  using NameLookup = std::function<std::optional<std::string>(const std::string& empId)>;
  static void setNameLookup(NameLookup lookup);

 private:
  std::string empName_;
};

}  // namespace store
