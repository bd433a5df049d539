#include "apps/web/open_ctx_util.h"

#include <algorithm>
#include <utility>

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "chat/talk_session_util2.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace {

void openCtxLog(const std::string& line) { foundation::LogUtil::debug("OpenCtxUtil " + line); }

// The user as a member: the stored row, else a bare record with the id and
// the session's name.
std::shared_ptr<store::Emp> openCtxCurrentUser(const std::string& userId) {
  if (auto stored = store::uVarloDAO::getDatabase().getEmpInfo(userId)) return stored;
  auto user = std::make_shared<store::Emp>();
  user->setEmpId(platform::intValueOf(userId));
  const std::string name = connection::conn::getConn().userName.get();
  if (!name.empty()) user->setEmp_name(name);
  return user;
}

}  // namespace

OpenCtxUtil& OpenCtxUtil::getUtil() {
  static auto* util = new OpenCtxUtil();
  return *util;
}

void OpenCtxUtil::observe(bool on) {
  auto& centre = platform::NotificationCenter::defaultCenter();
  if (on == observing_) return;
  observing_ = on;
  if (on) {
    centre.addObserver(this, foundation::CONVERSATION_NOTIFICATION, platform::Value(),
                       [this](const platform::Notification& n) { processCreateGroup(n); });
  } else {
    centre.removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
  }
}

void OpenCtxUtil::createAndOpenConvWithEmpCodes(const std::vector<std::string>& empCodes,
                                                const std::string& convTitle, Completion completion) {
  // One request at a time: a caller still waiting is answered, with the
  // failure, before this request takes its place.
  if (auto replaced = std::exchange(completion_, nullptr)) {
    openCtxLog("result " + std::to_string(kOpenCtxCreateFailed) + " (replaced by a new request)");
    replaced(kOpenCtxCreateFailed, nullptr);
  }
  completion_ = std::move(completion);
  observe(true);
  auto& c = connection::conn::getConn();
  const std::string userId = c.userId.get();
  if (userId.empty() || c.userStatus.load() == 2) {
    callCreateAndOpenConvResultBlock(kOpenCtxNotLoggedIn, nullptr);
    return;
  }
  const std::int32_t ownId = platform::intValueOf(userId);
  auto& dao = store::uVarloDAO::getDatabase();
  std::vector<std::shared_ptr<store::Emp>> members;
  bool userNamed = false;
  for (const auto& code : empCodes) {
    auto emp = dao.getEmpByUserAccount(code);
    if (!emp) {
      openCtxLog("没有找到用户 empCode is " + code);
      continue;
    }
    // A code given twice is one member.
    if (std::any_of(members.begin(), members.end(), [&](const auto& m) { return m->emp_id == emp->emp_id; })) continue;
    if (emp->emp_id == ownId) userNamed = true;
    members.push_back(std::move(emp));
  }
  if (!userNamed) members.push_back(openCtxCurrentUser(userId));
  if (members.size() <= 1) {
    callCreateAndOpenConvResultBlock(kOpenCtxNoColleague, nullptr);
    return;
  }
  auto talk = chat::talkSessionViewController::getTalkSession();
  if (members.size() == 2) {
    const auto& partner = members[0]->emp_id == ownId ? members[1] : members[0];
    const auto name = partner->emp_name();
    if (partner->emp_id <= 0 || !name || name->empty()) {
      callCreateAndOpenConvResultBlock(kOpenCtxNoColleague, nullptr);
      return;
    }
    talk->titleStr = *name;
    talk->talkType = chat::kTalkTypeSingle;
    talk->convEmps = members;
    talk->setConvId(std::to_string(partner->emp_id));
    talk->needUpdateTag = true;
    callCreateAndOpenConvResultBlock(kOpenCtxOk, talk);
    return;
  }
  if (auto found = dao.searchConvsationByConvEmps(members); found && found->last_msg_id != chat::kGroupNotCreated) {
    talk->titleStr = found->conv_title;
    talk->talkType = chat::kTalkTypeGroup;
    talk->setConvId(found->conv_id);
    talk->convEmps = members;
    talk->needUpdateTag = true;
    talk->last_msg_id = found->last_msg_id;
    callCreateAndOpenConvResultBlock(kOpenCtxOk, talk);
    return;
  }
  freshConvId = message::talkSessionUtil2::getNewConvIdByNowTime(c.getSCurrentTime());
  freshConvEmps = members;
  freshConvTitle =
      convTitle.empty() ? message::talkSessionUtil2::getDefaultTitle(message::kConvTypeGroup, members) : convTitle;
  if (!c.createConversation(freshConvId, freshConvTitle, freshConvEmps)) {
    callCreateAndOpenConvResultBlock(kOpenCtxCreateFailed, nullptr);
  }
}

void OpenCtxUtil::processCreateGroup(const platform::Notification& notification) {
  if (!completion_) {
    openCtxLog("processCreateGroup: block为空");
    return;
  }
  auto n = foundation::uVarloNotification::of(notification);
  if (!n) return;
  const int cmd = n->cmdId();
  if (cmd != foundation::kGroupCreateSucceeded && cmd != foundation::kGroupCreateFailed &&
      cmd != foundation::kGroupCreateTimedOut) {
    return;
  }
  // Answers name their group: another group's answer leaves this request
  // waiting. The time-out names none (one creation is in flight at a time).
  if (n->info() && n->info()->contains(foundation::kConvIdInfoKey) &&
      (*n->info())[foundation::kConvIdInfoKey].stringValue() != freshConvId) {
    openCtxLog("processCreateGroup: answer for another group ignored");
    return;
  }
  if (cmd == foundation::kGroupCreateTimedOut) {
    callCreateAndOpenConvResultBlock(kOpenCtxTimedOut, nullptr);
    return;
  }
  if (cmd == foundation::kGroupCreateFailed) {
    callCreateAndOpenConvResultBlock(kOpenCtxCreateFailed, nullptr);
    return;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  if (!dao.getConversationByConvId(freshConvId)) {
    message::talkSessionUtil2::createConversation(message::kConvTypeGroup, freshConvId, freshConvTitle,
                                                  connection::conn::getConn().getSCurrentTime(), freshConvEmps, 0);
    dao.setGroupCreateFlag(freshConvId);
  }
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->setConvId(freshConvId);
  foundation::UserDefaults::saveModifyGroupNameFlag(freshConvId);
  talk->titleStr = freshConvTitle;
  talk->talkType = chat::kTalkTypeGroup;
  talk->convEmps = freshConvEmps;
  talk->needUpdateTag = true;
  talk->last_msg_id = 0;
  callCreateAndOpenConvResultBlock(kOpenCtxOk, talk);
}

void OpenCtxUtil::callCreateAndOpenConvResultBlock(int result, std::shared_ptr<chat::talkSessionViewController> chat) {
  observe(false);
  auto completion = std::move(completion_);
  completion_ = nullptr;
  openCtxLog("result " + std::to_string(result));
  if (completion) completion(result, result == kOpenCtxOk ? std::move(chat) : nullptr);
}

bool OpenCtxUtil::finishOpenedConv(chat::talkSessionViewController& chat, const std::string* message) {
  foundation::UserDefaults::removeModifyGroupNameFlag(chat.convId);
  if (!message) return true;
  if (chat.talkType == chat::kTalkTypeSingle) {
    message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(chat.convId, chat.titleStr);
  }
  auto& c = connection::conn::getConn();
  const std::int32_t now = c.getCurrentTime();
  const std::string time = std::to_string(now);
  auto stored = store::uVarloDAO::getDatabase().addConvRecord(platform::Array{platform::Dictionary{
      {"conv_id", chat.convId},
      {"emp_id", c.userId.get()},
      {"msg_type", "0"},
      {"msg_body", *message},
      {"msg_time", time},
      {"msg_flag", "0"},
      {"send_flag", "0"},
      {"read_flag", "0"},
      {"receipt_msg_flag", "0"},
  }});
  if (!stored) {
    openCtxLog("the message could not be stored; nothing sent");
    return false;
  }
  const std::int64_t msgId = (*stored)["origin_msg_id"].longLongValue();
  c.sender().sendMsg(chat.convId, chat.talkType, 0, *message, msgId, now, 0);
  return true;
}

bool prepareWebPageChat(chat::talkSessionViewController& talk, std::vector<std::shared_ptr<store::Emp>> emps,
                        int maxGroupNum, const int* fromType) {
  if (emps.empty()) return false;
  if (emps.size() == 1) {
    const auto& emp = *emps.front();
    talk.titleStr = emp.emp_name().value_or("");
    talk.talkType = chat::kTalkTypeSingle;
    talk.convEmps = emps;
    talk.setConvId(std::to_string(emp.emp_id));
  } else {
    auto& c = connection::conn::getConn();
    std::shared_ptr<store::Emp> user;
    if (auto cur = c.curUser()) user = std::make_shared<store::Emp>(*cur);
    auto& dao = store::uVarloDAO::getDatabase();
    if (!user && !c.userId.get().empty()) user = dao.getEmpInfo(c.userId.get());
    if (!user && !c.user_code.get().empty()) user = dao.getEmpInfoByUsercode(c.user_code.get());
    const bool listed =
        user && std::any_of(emps.begin(), emps.end(), [&](const auto& e) { return e->emp_id == user->emp_id; });
    if (user && !listed) emps.push_back(user);
    if (static_cast<int>(emps.size()) > maxGroupNum) {
      showWebGroupLimitAlert(maxGroupNum);
      return false;
    }
    talk.titleStr = "多人会话";
    talk.talkType = chat::kTalkTypeGroup;
    talk.setConvId("");
    talk.convEmps = emps;
  }
  if (fromType) talk.fromType = *fromType;
  talk.needUpdateTag = true;
  return true;
}

void showWebGroupLimitAlert(int maxGroupNum) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      foundation::StringUtil::getAlertTitle(), platform::format("群组的成员个数最多为%d个", {maxGroupNum}),
      std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定", std::vector<std::string>{});
  alert->show();
}

}  // namespace apps
