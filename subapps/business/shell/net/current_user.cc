#include "subapps/business/shell/net/current_user.h"

#include "connection/conn.h"
#include "foundation/log_util.h"
#include "foundation/ui/person_logo.h"
#include "foundation/user_defaults.h"
#include "settings/emp_logo_person.h"
#include "store/emp.h"

namespace business {

namespace UD = foundation::UserDefaults;

namespace {

std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

std::shared_ptr<const store::Emp> user() { return connection::conn::getConn().curUser(); }

}  // namespace

std::string UserinfoUtil::getEmpID() { return text(UD::getVESKEmpId()); }
std::string UserinfoUtil::getUserAccount() { return text(UD::getUserAccount()); }
std::string UserinfoUtil::getVESKToken() { return text(UD::getVESKToken()); }
std::string UserinfoUtil::getUserCode() { return connection::conn::getConn().user_code.get(); }

std::string UserinfoUtil::getUserCodeWithoutA5() {
  const std::string code = getUserCode();
  return code.size() >= 2 ? code.substr(0, code.size() - 2) : "";
}

platform::ui::Image UserinfoUtil::getEmpLogo() {
  const auto emp = user();
  if (!emp) {
    foundation::LogoPerson nobody;
    nobody.empSex = 0;
    return foundation::ImageUtil::getEmpLogo(nobody);
  }
  foundation::LogoPerson person = settings::logoPersonOf(*emp);
  person.empLogo = emp->emp_logo();
  return foundation::ImageUtil::getEmpLogo(person);
}

std::string UserinfoUtil::getEmpName() { return text(UD::getVESKEmpName()); }

int UserinfoUtil::getEmpSex() {
  const auto emp = user();
  return emp ? emp->emp_sex : 0;
}

std::string UserinfoUtil::getEmpMail() {
  const auto emp = user();
  return emp ? emp->emp_mail.get() : "";
}

std::string UserinfoUtil::getEmpMobile() {
  const auto emp = user();
  return emp ? emp->emp_mobile.get() : "";
}

std::string UserinfoUtil::getEmpTitle() {
  const auto emp = user();
  return emp ? emp->deptName.get() : "";
}

BusinessPortalDelegate& BusinessPortalDelegate::shareInstance() {
  static BusinessPortalDelegate* shared = new BusinessPortalDelegate();
  return *shared;
}

void BusinessPortalDelegate::portalObject(std::shared_ptr<void> portal, const std::string& mainViewController,
                                          std::function<void()> callLoginMethod,
                                          std::function<void()> queryUserInfoMethod, const std::string& libraryPath) {
  portalObject_ = std::move(portal);
  callLoginMethod_ = std::move(callLoginMethod);
  queryUserInfoMethod_ = std::move(queryUserInfoMethod);
  foundation::LogUtil::debug("portalObject: " + std::string(portalObject_ ? "set" : "(null)"));
  foundation::LogUtil::debug("mainViewController: " + mainViewController);
  foundation::LogUtil::debug("libraryPath: " + libraryPath);
}

std::function<void()> BusinessPortalDelegate::subAppLoginComplete() const {
  return [] { foundation::LogUtil::debug("login complete test"); };
}

}  // namespace business
