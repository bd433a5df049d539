#include "connection/status_conn.h"

#include <algorithm>
#include <unordered_set>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "agent/request_bodies.h"
#include "connection/conn.h"
#include "connection/private_chat_text.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/value.h"
#include "store/conv_dao.h"
#include "store/presence_times.h"
#include "store/uvarlo_dao.h"

namespace connection {

namespace UD = foundation::UserDefaults;

namespace {

// A single chat's partner: its id, or for a private chat the employee after
// "m_" (the id as text asks for nobody).
std::string partnerOf(const std::string& convId) {
  return private_chat::isRaZevuConv(convId) ? private_chat::getEmpIdWithRaZevuConvId(convId) : convId;
}

}  // namespace

StatusConn& StatusConn::getConn() {
  static StatusConn* instance = new StatusConn();
  return *instance;
}

StatusConn::StatusConn() = default;
StatusConn::~StatusConn() = default;

bool StatusConn::send(std::uint8_t kind, const std::vector<std::uint32_t>& ids) {
  conn& c = conn::getConn();
  agent::UserStatusRequest request;
  request.companyId = static_cast<std::uint32_t>(UD::getCompId());
  request.terminalType = agent::kTerminalPhone;
  request.ownId = static_cast<std::uint32_t>(platform::intValueOf(c.userId.get()));
  request.kind = kind;
  request.ids = std::span<const std::uint32_t>(ids.data(), std::min(ids.size(), kStatusRequestIdsMax));
  const agent::AgentCode code =
      c.withAgent([&request](agent::_ConnCB* handle) { return agent::CLIENT_GetUserStatus(handle, &request); });
  return code == agent::kAgentOk;
}

bool StatusConn::getCommonEmpStatus() {
  if (!send(kStatusOfCommonEmps, {})) return false;
  if (platform::isMainThread()) {
    startGetStatusTimer();
  } else {
    // Asked from the work queue: the main thread starts the poll when it
    // gets to it; nobody waits for it.
    platform::mainQueue().async([this] { startGetStatusTimer(); });
  }
  return true;
}

bool StatusConn::getDeptStatus(std::int32_t deptId) {
  // Marked before sending: the answer may come before send returns.
  deptAskedAt_.store(platform::monotonicNow());
  if (send(kStatusOfOneDept, {static_cast<std::uint32_t>(deptId)})) return true;
  deptAskedAt_.store(-1);
  return false;
}

bool StatusConn::awaitsDeptAnswer() const {
  const double asked = deptAskedAt_.load();
  return asked >= 0 && platform::monotonicNow() - asked < kDeptAnswerWaitSeconds;
}

void StatusConn::presenceArrived() { deptAskedAt_.store(-1); }

bool StatusConn::getEmpStatus(const std::vector<std::string>& empIds) {
  std::vector<std::uint32_t> ids;
  ids.reserve(std::min(empIds.size(), kStatusRequestIdsMax));
  for (const std::string& id : empIds) {
    if (ids.size() == kStatusRequestIdsMax) break;
    ids.push_back(static_cast<std::uint32_t>(platform::intValueOf(id)));
  }
  return send(kStatusOfEmps, ids);
}

std::vector<std::string> StatusConn::collectStatusIds() {
  auto screen = curViewController();
  if (!screen) return {};
  auto& times = store::StatusDAO::getDatabase();
  std::vector<std::string> ids;
  switch (screen->statusScreenKind()) {
    case StatusScreenKind::ConversationList: {
      if (!times.needGetStatus("0", store::kStatusOfContactList)) break;
      const std::size_t cap = static_cast<std::size_t>(std::max(0, UD::getMaxGetStatusEmpNumberInContactList()));
      std::unordered_set<std::string> asked;  // a partner of both a chat and a private chat once
      for (const auto& [convId, convType] : screen->listedConversations()) {
        if (ids.size() >= cap) break;
        if (convType != store::kConvSingle) continue;
        std::string partner = partnerOf(convId);
        if (asked.insert(partner).second) ids.push_back(std::move(partner));
      }
      break;
    }
    case StatusScreenKind::Chat:
    case StatusScreenKind::ChatDetails: {
      const std::string convId = screen->convId();
      if (screen->talkType() == store::kConvSingle) {
        if (times.needGetStatus(convId, store::kStatusOfPerson)) ids.push_back(partnerOf(convId));
      } else if (screen->talkType() == store::kConvGroup) {
        if (!times.needGetStatus(convId, store::kStatusOfGroup)) break;
        const std::int32_t me = platform::intValueOf(conn::getConn().userId.get());
        for (std::int32_t id : store::uVarloDAO::getDatabase().getValidConvEmpIds(convId)) {
          if (id != me) ids.push_back(std::to_string(id));
        }
      }
      break;
    }
    case StatusScreenKind::OrgTree: {
      const auto open = screen->openDepts();
      if (open.size() <= 1) break;  // the root alone
      const StatusScreen::OpenDept& last = open.back();
      if (last.deptType == 0 && last.hasEmployees &&
          times.needGetStatus(std::to_string(last.deptId), store::kStatusOfDept)) {
        getDeptStatus(last.deptId);
      }
      return {};
    }
    case StatusScreenKind::None:
    case StatusScreenKind::ChatHistory:
      break;
  }
  // Common contacts come with every change already.
  const std::vector<std::string> common = commonEmpArray();
  if (!common.empty()) {
    const std::unordered_set<std::string> skip(common.begin(), common.end());
    std::erase_if(ids, [&skip](const std::string& id) { return skip.count(id) != 0; });
  }
  const std::size_t max =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(0, UD::getMaxGetStatusEmpNumber())), kStatusRequestIdsMax);
  if (ids.size() > max) {
    foundation::LogUtil::debug("需要获取状态的用户数超过了最大数");
    ids.resize(max);
  }
  return ids;
}

void StatusConn::getStatus() {
  conn& c = conn::getConn();
  auto hooks = c.hooks();
  if (c.userStatus.load() != 0 || c.connStatus() != foundation::kConnStatusReady ||
      !(hooks ? hooks->isApplicationActive() : SessionHooks().isApplicationActive())) {
    return;
  }
  const std::vector<std::string> ids = collectStatusIds();
  if (!ids.empty()) getEmpStatus(ids);
}

void StatusConn::startGetStatusTimer() {
  stopGetStatusTimer();
  const double interval = std::max(1, UD::getStatusTimeInterval());
  timer_ = platform::Timer::schedule(interval, true, [this](platform::Timer&) { getStatus(); });
  store::StatusDAO::getDatabase().deleteInvalidStatusTime();
  getStatus();
}

void StatusConn::stopGetStatusTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool StatusConn::isPolling() const { return timer_ && timer_->isValid(); }

void StatusConn::setCommonEmpArray(std::vector<std::string> ids) {
  std::lock_guard<std::mutex> lock(mu_);
  commonEmps_ = std::move(ids);
}

std::vector<std::string> StatusConn::commonEmpArray() const {
  std::lock_guard<std::mutex> lock(mu_);
  return commonEmps_;
}

void StatusConn::setCurViewController(std::weak_ptr<StatusScreen> screen) {
  std::lock_guard<std::mutex> lock(mu_);
  screen_ = std::move(screen);
}

void StatusConn::clearCurViewController(const StatusScreen* screen) {
  std::lock_guard<std::mutex> lock(mu_);
  if (screen_.lock().get() == screen) screen_.reset();
}

std::shared_ptr<StatusScreen> StatusConn::curViewController() const {
  std::lock_guard<std::mutex> lock(mu_);
  return screen_.lock();
}

}  // namespace connection
