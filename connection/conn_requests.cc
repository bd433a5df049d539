// The request methods of `conn` that turn the application's intentions into
// agent requests: directory, group and user requests.
#include <vector>

#include "agent/client_agent.h"
#include "connection/conn.h"
#include "foundation/log_util.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;

namespace {

// Turns each application request into one agent call made through withAgent, and reports true only
// when that call returned kAgentOk. Several requests first test userStatus and return false
// without touching the handle. Ids and times are worked out before withAgent, so the handle is
// held just for the call itself. Requests that wait for an answer start the shared request timer
// only after the agent accepted them, so a refused request returns without changing the timer.
constexpr int kGroupTimeout = 30;
constexpr int kUserInfoTimeout = 15;
constexpr int kProfileTimeout = 30;
// The request carries the value with a one-byte length.
constexpr std::size_t kMaxModifyUserValueBytes = 255;
constexpr std::uint32_t kManualRequest = 1;
constexpr std::uint32_t kAutoRequest = 0;

// Null entries are skipped, so the result can be shorter than the input. Order and duplicates are
// kept: records with ids 7, null, 9, 7 give 7, 9, 7.
std::vector<std::uint32_t> idsOf(const std::vector<std::shared_ptr<store::Emp>>& emps) {
  std::vector<std::uint32_t> ids;
  ids.reserve(emps.size());
  for (const auto& e : emps) {
    if (e) ids.push_back(static_cast<std::uint32_t>(e->emp_id));
  }
  return ids;
}

}  // namespace

bool conn::getCompInfo() {
  return withAgent([](agent::_ConnCB* h) { return agent::CLIENT_GetCompInfo(h); }) == agent::kAgentOk;
}

// Touches neither isGetUserInfoCmd nor the request timer, so a background refresh does not disturb
// a timed request that a screen is waiting for.
bool conn::getUserInfoAuto(std::int32_t empId) {
  if (userStatus.load() != 0) return false;
  return withAgent([&](agent::_ConnCB* h) {
           return agent::CLIENT_GetEmployeeInfo(h, static_cast<std::uint32_t>(empId), kAutoRequest);
         }) == agent::kAgentOk;
}

bool conn::getUserInfo(std::int32_t empId) {
  if (userStatus.load() != 0) return false;
  if (withAgent([&](agent::_ConnCB* h) {
        return agent::CLIENT_GetEmployeeInfo(h, static_cast<std::uint32_t>(empId), kManualRequest);
      }) != agent::kAgentOk) {
    return false;
  }
  isGetUserInfoCmd = true;
  startTimeoutTimer(kUserInfoTimeout);
  return true;
}

// Not tested against userStatus: without a handle withAgent itself refuses, and neither the flag
// nor the timer changes. An empty member list is passed on as an empty id list.
bool conn::createConversation(const std::string& groupId, const std::string& name,
                              const std::vector<std::shared_ptr<store::Emp>>& emps) {
  const auto ids = idsOf(emps);
  const auto time = static_cast<std::uint32_t>(getCurrentTime());
  if (withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_CreateGroup(h, groupId, name, ids, time); }) !=
      agent::kAgentOk) {
    return false;
  }
  isCreateGroupCmd = true;
  startTimeoutTimer(kGroupTimeout);
  return true;
}

bool conn::getGroupInfo(const std::string& groupId) {
  return withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_GetGroupInfo(h, groupId); }) == agent::kAgentOk;
}

bool conn::quitGroup(const std::string& groupId) {
  if (userStatus.load() != 0) return false;
  if (withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_QuitGroup(h, groupId); }) != agent::kAgentOk) {
    return false;
  }
  isQuitGroupCmd = true;
  startTimeoutTimer(kGroupTimeout);
  return true;
}

bool conn::modifyGroupMember(const std::string& groupId, const std::vector<std::shared_ptr<store::Emp>>& emps,
                             int operType) {
  if (userStatus.load() != 0 || emps.empty()) return false;
  const auto ids = idsOf(emps);
  // Server-adjusted seconds, which are 0 until a login answer has set the server time.
  const auto time = static_cast<std::uint32_t>(getCurrentTime());
  if (withAgent([&](agent::_ConnCB* h) {
        return agent::CLIENT_ModiMember(h, groupId, ids, static_cast<std::uint8_t>(operType), time);
      }) != agent::kAgentOk) {
    return false;
  }
  startTimeoutTimer(kGroupTimeout);
  return true;
}

// valueType travels as one byte, so it has to lie within 0 to 255. No in-flight flag marks this
// request; only the timer shows that it is pending.
bool conn::modifyGroupInfo(const std::string& groupId, const std::string& value, int valueType) {
  if (userStatus.load() != 0) return false;
  const auto time = static_cast<std::uint32_t>(getCurrentTime());
  if (withAgent([&](agent::_ConnCB* h) {
        return agent::CLIENT_ModiGroup(h, groupId, value, static_cast<std::uint8_t>(valueType), time);
      }) != agent::kAgentOk) {
    return false;
  }
  startTimeoutTimer(kGroupTimeout);
  return true;
}

bool conn::modifyUserInfo(int fieldType, const std::string& value) {
  debug("-[conn modifyUserInfo:andNewValue:],type is " + std::to_string(fieldType));
  if (userStatus.load() != 0) return false;
  // Tested before the cast to one byte below, so the type that is sent equals the type kept in
  // modifyUserInfoField. The limit counts bytes, not characters: 85 characters of three bytes make
  // 255 and pass, 86 make 258 and are refused.
  if (fieldType < 0 || fieldType > 255 || value.size() > kMaxModifyUserValueBytes) {
    debug("-[conn modifyUserInfo:andNewValue:],value too long or bad type, not sent");
    return false;
  }
  // Set before sending: the answer can overtake the return of the send.
  modifyUserInfoField = fieldType;
  if (withAgent([&](agent::_ConnCB* h) {
        return agent::CLIENT_ModiInfo(h, static_cast<std::uint8_t>(fieldType), value);
      }) != agent::kAgentOk) {
    // No answer will come for a refused request and no timer was started for it, so the field goes
    // back to none here.
    modifyUserInfoField = -1;
    return false;
  }
  startTimeoutTimer(kProfileTimeout);
  return true;
}

bool conn::setRcvFlagOfConv(const std::string& convId, int rcvMsgFlag) {
  return withAgent([&](agent::_ConnCB* h) {
           return agent::CLIENT_SetRcvMsgFlag(h, convId, static_cast<std::uint32_t>(rcvMsgFlag));
         }) == agent::kAgentOk;
}

bool conn::putUnreadMsgCountToServer() {
  // The total is an argument, so the database is read before withAgent takes the handle and a
  // reconnect does not have to wait for the query.
  return putUnreadMsgCountToServer(store::uVarloDAO::getDatabase().getAllNumNotReadedMessge());
}

bool conn::putUnreadMsgCountToServer(std::int32_t count) {
  const bool sent = withAgent([&](agent::_ConnCB* h) {
                      return agent::CLIENT_SetUnreadMsgNum(h, static_cast<std::uint32_t>(count));
                    }) == agent::kAgentOk;
  // The count is logged only once the agent took it, so a missing line means that the request was
  // not accepted.
  if (sent) debug("-[conn putUnreadMsgCountToServer],unread msg count is " + std::to_string(count));
  return sent;
}

// Callers get the same false as for a request that the agent refused, whatever status they pass.
bool conn::changeUserStatus(int) {
  debug("-[conn changeUserStatus:]");
  return false;
}

}  // namespace connection
