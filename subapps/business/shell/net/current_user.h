// Who the business sub-app's user is, read from the messenger at every call
// and never kept: the token, employee id and name the login stored in the
// user defaults, the account, and the session's user code and record. Texts
// are "" when their source is missing or empty.
//
// BusinessPortalDelegate: the sub-app's side of a hosting portal, here the
// holder of the store-task screens' shared reload flag. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/image.h"

namespace business {

class UserinfoUtil {
 public:
  UserinfoUtil() = delete;

  static std::string getEmpID();        // "employeeId"
  static std::string getUserAccount();  // the messenger account
  static std::string getVESKToken();    // "accesstoken"
  static std::string getUserCode();     // the session's user code
  // The employee number: the user code without its last two characters.
  static std::string getUserCodeWithoutA5();
  // The stored logo of the session's user, else the default one ("female.png"
  // without a session).
  static platform::ui::Image getEmpLogo();
  static std::string getEmpName();  // "employeeName"
  static int getEmpSex();           // 0 without a session
  static std::string getEmpMail();
  static std::string getEmpMobile();
  // The department's name (what the sub-app shows as the title).
  static std::string getEmpTitle();
};

class BusinessPortalDelegate {
 public:
  static BusinessPortalDelegate& shareInstance();

  std::int64_t refresh() const { return refresh_; }
  void setRefresh(std::int64_t value) { refresh_ = value; }

  // The portal and its operations, as handed over; the main screen and the
  // library path only reach the debug log.
  void portalObject(std::shared_ptr<void> portal, const std::string& mainViewController,
                    std::function<void()> callLoginMethod, std::function<void()> queryUserInfoMethod,
                    const std::string& libraryPath);
  const std::shared_ptr<void>& portalObject() const { return portalObject_; }
  const std::function<void()>& callLoginMethod() const { return callLoginMethod_; }
  const std::function<void()>& queryUserInfoMethod() const { return queryUserInfoMethod_; }

  std::string subAppName() const { return "test"; }
  std::string subAppBundleId() const { return "testBundleId"; }
  std::string subAppIconURL() const { return ""; }  // none
  std::function<void()> subAppLoginComplete() const;
  void newMessageReceived(const std::string&) {}

 private:
  BusinessPortalDelegate() = default;
  std::shared_ptr<void> portalObject_;
  std::function<void()> callLoginMethod_;
  std::function<void()> queryUserInfoMethod_;
  std::int64_t refresh_ = 0;
};

}  // namespace business
