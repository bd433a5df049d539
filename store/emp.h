// Emp: an employee of the company directory, a value holder built fresh by
// every query and server answer that returns people. Besides its fields it
// carries the rules every reader relies on: which name to show, how a robot
// account looks, what the logo field reads, and an order by employee id.
//
// The texts that other threads may replace while a screen reads them
// (mail, phones, department and title, search line, code, signature, phonetic
// spelling, parent department) are GuardedValue: each read and replacement is
// whole. The other fields are plain.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/dept.h"
#include "store/permission_model.h"

namespace platform::ui {
class Image;
}

namespace store {

// A value read and replaced as a whole under its own lock.
template <typename T>
class GuardedValue {
 public:
  GuardedValue() = default;
  GuardedValue(T v) : v_(std::move(v)) {}  // NOLINT: assigned like the plain value
  GuardedValue(const GuardedValue& o) : v_(o.get()) {}
  GuardedValue& operator=(const GuardedValue& o) {
    if (this != &o) set(o.get());
    return *this;
  }
  GuardedValue& operator=(T v) {
    set(std::move(v));
    return *this;
  }
  T get() const {
    std::lock_guard<std::mutex> lock(mu_);
    return v_;
  }
  void set(T v) {
    std::lock_guard<std::mutex> lock(mu_);
    v_ = std::move(v);
  }
  operator T() const { return get(); }  // NOLINT: read like the plain value

 private:
  mutable std::mutex mu_;
  T v_{};
};

// A number written by one thread while others read it (presence changes on
// the message thread and work queue, screens on the main thread); copies
// take the current value.
class SharedInt {
 public:
  SharedInt(std::int32_t v = 0) : v_(v) {}  // NOLINT: assigned like the plain value
  SharedInt(const SharedInt& o) : v_(o.get()) {}
  SharedInt& operator=(const SharedInt& o) {
    v_.store(o.get(), std::memory_order_relaxed);
    return *this;
  }
  SharedInt& operator=(std::int32_t v) {
    v_.store(v, std::memory_order_relaxed);
    return *this;
  }
  std::int32_t get() const { return v_.load(std::memory_order_relaxed); }
  operator std::int32_t() const { return get(); }  // NOLINT: read like the plain value

 private:
  std::atomic<std::int32_t> v_;
};

class Emp {
 public:
  Emp() = default;

  // Plain fields.
  std::int32_t unread = 0;  // unread items a list attaches to the person
  std::int32_t emp_id = 0;  // assigned directly like setEmpId: no robot check
  std::int32_t emp_sex = 0;  // non-zero male, 0 female
  bool isSelected = false;
  std::int32_t emp_dept = 0;
  std::int32_t emp_level = 0;  // depth in a tree or picker list
  bool info_flag = false;      // details already fetched from the server
  std::int32_t comp_id = 0;
  bool display = false;
  bool isAddToSearchResult = false;
  bool isUserLogo = false;
  bool isDefaultCommonEmp = false;
  bool isSpecial = false;
  bool isNotRcvMsg = false;  // group member who receives no group messages
  bool isAdmin = false;      // group administrator
  std::int32_t msgReadTime = 0;
  std::int32_t birthday = 0;
  std::int32_t empSort = 0;
  std::string empPinyinSimple;
  std::string birthdayStr;
  std::string empFax;
  std::string empAddress;
  std::string empPostCode;
  std::string empNameEng;
  std::shared_ptr<PermissionModel> permission = std::make_shared<PermissionModel>(0);
  std::shared_ptr<platform::ui::Image> logoImage;

  // Texts read and replaced whole.
  GuardedValue<std::string> emp_mail;
  GuardedValue<std::string> emp_tel;
  GuardedValue<std::string> deptName;
  GuardedValue<std::string> titleName;
  GuardedValue<std::string> emp_mobile;
  GuardedValue<std::string> parent_dept_list;
  GuardedValue<std::string> empCode;
  GuardedValue<std::string> signature;
  GuardedValue<std::string> emp_hometel;
  GuardedValue<std::string> emp_emergencytel;
  GuardedValue<std::string> empPinyin;
  GuardedValue<std::shared_ptr<Dept>> parentDept;

  // Stores the id and asks the installed robot check whether it is a robot
  // account (one query); bulk loaders use setEmpId instead.
  void setEmp_id(std::int32_t id);
  // Stores the id only; isRobot keeps its value.
  void setEmpId(std::int32_t id) { emp_id = id; }
  bool isRobot() const { return isRobot_; }
  void setIsRobot(bool robot) { isRobot_ = robot; }

  // The stored name, as set.
  void setEmp_name(std::string name) { empName_ = std::move(name); }
  const std::string& storedEmpName() const { return empName_; }

  // The display name, evaluated at every call: the English name when the
  // interface is not Chinese and one is set; else the name; else the code;
  // else the name the installed lookup finds for the id (logged, not kept),
  // which may be none.
  std::optional<std::string> emp_name() const;
  std::optional<std::string> getEmpName() const { return emp_name(); }

  // A robot always reads online (0); else the stored presence.
  std::int32_t emp_status() const { return isRobot_ ? 0 : emp_status_.get(); }
  void setEmp_status(std::int32_t status) { emp_status_ = status; }
  // A robot always reads as a PC login (3); else the stored terminal.
  std::int32_t loginType() const { return isRobot_ ? 3 : loginType_.get(); }
  void setLoginType(std::int32_t type) { loginType_ = type; }

  // The logo stamp always reads "0": the logo loader then looks for the
  // person's logo file whatever was stored.
  std::string emp_logo() const { return "0"; }
  void setEmp_logo(std::optional<std::string> logo) { emp_logo_ = std::move(logo); }

  // Negative, 0 or positive as this id sorts before, with or after the
  // other's, numerically.
  int compareByEmpId(const Emp& other) const;
  // The app-notice senders of the PLAHU and TORVELIN builds: code "email",
  // "todo", "Meeting" or "Attendance" in any case.
  bool isAppNoticeAccount() const;
  // No text form: always none.
  std::optional<std::string> toString() const { return std::nullopt; }
  // Size estimate in bytes: 36 plus the UTF-8 lengths of the display name,
  // the logo stamp and the other texts of the record.
  std::int64_t getLength() const;

  // The store's lookup of a person's name by id (decimal text).
  using NameLookup = std::function<std::optional<std::string>(const std::string& empId)>;
  static void setNameLookup(NameLookup lookup);
  // The robot table check behind setEmp_id.
  using RobotLookup = std::function<bool(std::int32_t empId)>;
  static void setRobotLookup(RobotLookup lookup);

 private:
  std::string empName_;
  SharedInt emp_status_ = 0;
  SharedInt loginType_ = 0;
  std::optional<std::string> emp_logo_;
  bool isRobot_ = false;
};

// People in presence order: online on a PC, away, online on a phone,
// everyone else; each block keeps the given order. Someone for whom
// `hidePresence` answers true goes to the last block.
std::vector<std::shared_ptr<Emp>> orderByPresence(const std::vector<std::shared_ptr<Emp>>& people,
                                                  const std::function<bool(const Emp&)>& hidePresence = {});

}  // namespace store
