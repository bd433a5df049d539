// One employee's full information (command 46), the answer to the user's own
// profile change (30) and another user's profile change notice (95).
//
// The information refreshes the in-memory directory and the stored employee
// row; for the logged-in user it also refreshes the session's user and the
// own-information stamp (and nothing is posted); for anybody else
// GETUSERINFO_NOTIFICATION cmdId 25 names the person. A refused or
// undecodable answer posts cmdId 26 and changes nothing.
//
// Body of 46 (host order): 0 s32 result; 4 s32 request mode (1: the request
// armed the request timer); 8 u32; 12 one employee record in the
// presence-mask layout (agent/list_records.h), whose fields are read as:
//   0 id  1 name  2 English name  3 code  4 sex  5 address (1024)
//   6 title (255)  7 mail  8 mobile  9 office phone  10 home phone
//   11 emergency phone  19 signature (46)  20 fax  21 post code.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "agent/list_records.h"
#include "platform/value.h"

namespace store {
class Emp;
}

namespace connection {

class conn;

namespace user_info {
inline constexpr std::size_t kResult = 0;
inline constexpr std::size_t kRequestMode = 4;
inline constexpr std::size_t kRecord = 12;
inline constexpr std::int32_t kModeTimed = 1;
// Field kinds of the employee record.
inline constexpr std::size_t kAddress = 5;
inline constexpr std::size_t kTitle = 6;
inline constexpr std::size_t kMail = 7;
inline constexpr std::size_t kMobile = 8;
inline constexpr std::size_t kTel = 9;
inline constexpr std::size_t kHomeTel = 10;
inline constexpr std::size_t kEmergencyTel = 11;
inline constexpr std::size_t kSignature = 19;
inline constexpr std::size_t kFax = 20;
inline constexpr std::size_t kPostCode = 21;
// Profile change notice (95): 0 u32 employee id; 4 s8 kind; 6 char[50].
inline constexpr std::size_t kNoticeEmpId = 0;
inline constexpr std::size_t kNoticeKind = 4;
inline constexpr std::size_t kNoticeValue = 6;
inline constexpr std::size_t kNoticeValueSize = 50;
inline constexpr int kLogoKind = 7;
}  // namespace user_info

class UserInfoNotice {
 public:
  explicit UserInfoNotice(conn& c);
  UserInfoNotice(const UserInfoNotice&) = delete;
  UserInfoNotice& operator=(const UserInfoNotice&) = delete;

  // Message thread.
  void processGetUserInfo(std::span<const std::uint8_t> body);
  void processModifyUserInfo(std::span<const std::uint8_t> body);
  void processModifyUserInfoNotice(std::span<const std::uint8_t> body);

  // The stored employee row of a decoded record (all values text).
  static platform::Dictionary employeeRow(const agent::EmployeeRecord& record, const std::string& logo,
                                          const std::string& compId);

  // The logged-in user as last stored from their own information; none
  // from the start of a session until it arrives.
  std::shared_ptr<const store::Emp> curUser() const;
  void sessionStarted();

 private:
  conn& conn_;
  mutable std::mutex mu_;
  std::shared_ptr<const store::Emp> curUser_;
};

}  // namespace connection
