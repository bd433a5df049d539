/*
 * Takes in the server's answers and notices about employee data and passes them on to the store,
 * the in-memory records and the screens. An answer with employee details is parsed, copied into
 * the records on the main thread, written to the store and then either announced or, when it is
 * about the user, kept as the current user. Answers to the user's own changes become a success or
 * failure notification, and a logo notice starts a download. The current user is shared between
 * threads under a mutex and dropped when a session starts.
 */
#include "connection/user_info_notice.h"

#include "connection/conn.h"
#include "connection/login_answer.h"
#include "connection/login_conn.h"
#include "connection/service_hooks.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_files.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/runloop.h"
#include "store/org_dao.h"
#include "store/org_memory.h"
#include "store/uvarlo_user.h"

namespace connection {

using foundation::LogUtil::debug;
using platform::Dictionary;

namespace {

// Returns a reference into the record, so it must not outlive r.
const std::string& textOf(const agent::EmployeeRecord& r, std::size_t field) { return r.fields[field].text; }

void postUserInfo(int cmdId, std::optional<Dictionary> info = std::nullopt) {
  conn::post(foundation::GETUSERINFO_NOTIFICATION, cmdId, std::move(info));
}

}  // namespace

UserInfoNotice::UserInfoNotice(conn& c) : conn_(c) {}

// Builds the row that is written to the store. The logo and company come from the caller, and the
// birthday is always written as "0".
Dictionary UserInfoNotice::employeeRow(const agent::EmployeeRecord& r, const std::string& logo,
                                       const std::string& compId) {
  using namespace user_info;
  using E = agent::EmployeeRecord;
  // Narrowed to a signed byte, so 255 is stored as -1. The in-memory records get the same
  // conversion, which keeps both in step.
  const auto sex = static_cast<std::int8_t>(r.fields[E::kSex].number);
  return Dictionary{{"emp_id", std::to_string(r.fields[E::kEmpId].number)},
                    {"emp_sex", std::to_string(sex)},
                    {"emp_name", textOf(r, E::kName)},
                    {"emp_code", textOf(r, E::kCode)},
                    {"emp_mail", textOf(r, kMail)},
                    {"emp_mobile", textOf(r, kMobile)},
                    {"emp_tel", textOf(r, kTel)},
                    {"emp_hometel", textOf(r, kHomeTel)},
                    {"emp_emergencytel", textOf(r, kEmergencyTel)},
                    {"emp_info_flag", "Y"},
                    {"emp_title", textOf(r, kTitle)},
                    {"emp_signature", textOf(r, kSignature)},
                    {"emp_comp_id", compId},
                    {"emp_birthday", "0"},
                    {"emp_fax", textOf(r, kFax)},
                    {"emp_address", textOf(r, kAddress)},
                    {"emp_postcode", textOf(r, kPostCode)},
                    {"emp_name_eng", textOf(r, E::kEnglishName)},
                    {"emp_logo", logo}};
}

void UserInfoNotice::processGetUserInfo(std::span<const std::uint8_t> body) {
  using namespace user_info;
  debug("processGetUserInfo 获取员工资料返回");
  const auto mode = static_cast<std::int32_t>(readU32(body, kRequestMode));
  // Done before the result is looked at, so a refusal ends the wait as well. Answers in another
  // mode leave the timer and the flag alone.
  if (mode == kModeTimed) {
    conn_.stopTimeoutTimer();
    conn_.isGetUserInfoCmd = false;
  }
  // A refusal names no employee; its mode tells a screen's request from the
  // own-information refresh.
  const Dictionary failureInfo{{foundation::kUserInfoRequestModeKey, mode}};
  if (static_cast<std::int32_t>(readU32(body, kResult)) != 0) {
    debug("processGetUserInfo get user info failure");
    postUserInfo(foundation::kUserInfoFailed, failureInfo);
    return;
  }
  agent::EmployeeRecord record;
  std::size_t offset = 0;
  // Taking a subspan that starts beyond the end is undefined, so a body that is too short is
  // parsed as an empty area.
  const auto area = body.size() > kRecord ? body.subspan(kRecord) : std::span<const std::uint8_t>();
  // A record can parse and still lack the employee id. Everything below is keyed by that id, so
  // this counts as a failure too.
  if (agent::CLIENT_ParseEmployeeInfo(area, offset, record) != agent::kAgentOk ||
      !record.fields[agent::EmployeeRecord::kEmpId].present) {
    debug("processGetUserInfo 解析用户资料失败");
    postUserInfo(foundation::kUserInfoFailed, failureInfo);
    return;
  }
  using E = agent::EmployeeRecord;
  const auto empId = static_cast<std::int32_t>(record.fields[E::kEmpId].number);
  const std::string id = std::to_string(empId);

  // The in-memory records are the screens': their plain fields change on the
  // main thread only.
  std::string logo = "0";
  // Waiting is required: the block uses local variables by reference, and the row built below
  // needs the logo it finds. An employee may have several records, in which case the last one's
  // logo is used; with none it stays "0".
  platform::runOnMainAndWait([&] {
    for (const auto& emp : store::OrgMemory::shared().recordsOf(empId)) {
      emp->emp_sex = static_cast<std::int8_t>(record.fields[E::kSex].number);
      emp->setEmp_name(textOf(record, E::kName));
      emp->empCode = textOf(record, E::kCode);
      emp->empNameEng = textOf(record, E::kEnglishName);
      logo = emp->emp_logo();
    }
  });
  // The session's company id wins; the saved one fills in while the session's is still 0.
  const std::int32_t company = conn_.compId.load() != 0 ? conn_.compId.load() : foundation::UserDefaults::getCompId();
  const Dictionary row = employeeRow(record, logo, std::to_string(company));
  store::OrgDAO org;
  if (org.searchEmp(id)) {
    org.updateEmp({row});
  } else {
    org.addEmp({row});
  }

  // For anybody else the work ends with a notification naming the employee. The steps below
  // concern the user alone.
  if (id != conn_.userId.get()) {
    postUserInfo(foundation::kUserInfoAnswered, Dictionary{{"EMP_ID", id}});
    return;
  }
  debug("processGetUserInfo 获取到当前用户资料后进行保存");
  // Read back from the store, so this has to follow the update or insert above.
  auto self = org.getEmpInfo(id);
  conn_.loginConn().setCurUser(self);
  {
    // The lock covers just the assignment; setCurUser has already run without it. The pointer is
    // moved here because this is its last use.
    std::lock_guard<std::mutex> lock(mu_);
    curUser_ = std::move(self);
  }
  // A stamp of 0 or the initial value is not saved as an update time. Otherwise the old stamp
  // catches up with the new one.
  const std::uint32_t stamp = conn_.stamps.newCurUserInfo.load();
  if (stamp != 0 && stamp != kInitialServerStamp) {
    if (auto users = store::uVarloUser::getDatabase()) users->saveCurUserInfoUpdateTime(static_cast<std::int32_t>(stamp));
    conn_.stamps.oldCurUserInfo = stamp;
  }
  conn_.user_code.set(textOf(record, E::kCode));
  if (foundation::uVarloConfig::getConfig().needApplist()) {
    // The hook queues the fetch on the app layer's one "Sync App List" queue.
    const IncomingHooks hooks = incomingHooks();
    if (hooks.syncAppList) hooks.syncAppList();
  }
}

void UserInfoNotice::processModifyUserInfo(std::span<const std::uint8_t> body) {
  debug("processModifyUserInfo 修改用户资料返回");
  conn_.stopTimeoutTimer();
  // Reads the field being changed and resets it to -1 in one step, so an answer with no change
  // pending reports -1 instead of an earlier field.
  const platform::Dictionary info{{foundation::kModifyUserFieldKey, conn_.modifyUserInfoField.exchange(-1)}};
  if (static_cast<std::int32_t>(readU32(body, 0)) == 0) {
    debug("processModifyUserInfo update user info success");
    conn::post(foundation::MODIFYUSER_NOTIFICATION, foundation::kModifyUserSucceeded, info);
  } else {
    debug("processModifyUserInfo update user info fail");
    conn::post(foundation::MODIFYUSER_NOTIFICATION, foundation::kModifyUserFailed, info);
  }
}

void UserInfoNotice::processModifyUserInfoNotice(std::span<const std::uint8_t> body) {
  using namespace user_info;
  debug("processModifyUserInfoNotice 收到用户资料修改通知");
  // A body too short to hold the kind is read as kind 0.
  const int kind = kNoticeKind < body.size() ? static_cast<std::int8_t>(body[kNoticeKind]) : 0;
  if (kind != kLogoKind) return;
  foundation::StringUtil::downloadUserLogo(std::to_string(readU32(body, kNoticeEmpId)),
                                           readText(body, kNoticeValue, kNoticeValueSize), true);
}

// Keeps the previous session's user from being returned in the new one. Callers that already hold
// the pointer keep their object.
void UserInfoNotice::sessionStarted() {
  std::lock_guard<std::mutex> lock(mu_);
  curUser_.reset();
}

// Hands out a shared pointer copied under the lock, so the object outlives a later reset. It is
// null from the start of a session until the user's own details have been answered.
std::shared_ptr<const store::Emp> UserInfoNotice::curUser() const {
  std::lock_guard<std::mutex> lock(mu_);
  return curUser_;
}

}  // namespace connection
