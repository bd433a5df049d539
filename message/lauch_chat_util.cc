/*
 * Checks a launch request, resolves its people, settles on a conversation and points the single
 * shared chat screen at it. The chosen conversation is kept in the newConv fields, from which the
 * message record and the screen are both filled. A message is stored before the screen takes the
 * new conversation id, and is then sent at once or left for the screen to send when it appears.
 * The second entry skips all of this and hands the screen over by notification.
 */
#include "message/lauch_chat_util.h"

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/text_case.h"
#include "foundation/text_util.h"
#include "chat/talk_session_util2.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"
#include "store/zr_org_util.h"

namespace message {

namespace ui = platform::ui;
using store::Emp;

namespace {

void launchLog(const std::string& line) { foundation::LogUtil::debug("LauchChatUtil " + line); }

// The employee with that code, compared in lower case: the in-memory
// directory when it is loaded, else the stored organisation.
std::shared_ptr<Emp> empByCode(const std::string& code) {
  if (code.empty()) return nullptr;
  // A loaded directory has the last word: a code missing from it is unknown, and the store is not
  // asked. Its keys must be lower case for the lookup to hit, as "AB12" is searched as "ab12".
  if (auto employees = store::OrgMemory::shared().employees()) {
    auto it = employees->byCode.find(foundation::asciiLower(code));
    return it == employees->byCode.end() ? nullptr : it->second;
  }
  return store::uVarloDAO::getDatabase().getEmpInfoByUsercode(code);
}

// The logged-in user as a member of a new group.
std::shared_ptr<Emp> currentUser() {
  const std::string userId = connection::conn::getConn().userId.get();
  if (auto stored = store::uVarloDAO::getDatabase().getEmpInfo(userId)) return stored;
  // A user with no stored row still has to count as a member, so a bare employee with only the id
  // stands in.
  auto user = std::make_shared<Emp>();
  user->setEmpId(platform::intValueOf(userId));
  return user;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : ",") + t;
  return out;
}

void push(const std::shared_ptr<ui::ViewController>& from, std::shared_ptr<ui::ViewController> screen) {
  // The screen is dropped with a log line when the caller stands on no navigation stack.
  auto* nav = from->navigationController();
  if (!nav) {
    launchLog(std::string("no navigation controller to push ") + screen->className() + " on");
    return;
  }
  nav->pushViewController(std::move(screen), true);
}

}  // namespace

LauchChatUtil& LauchChatUtil::getLauchChatUtil() {
  static auto* util = new LauchChatUtil();
  return *util;
}

bool LauchChatUtil::lauchChatWithUserAccounts(const std::vector<std::string>& accounts, const std::string& msg,
                                              std::int32_t openType, bool isSelect,
                                              std::shared_ptr<ui::ViewController> viewController) {
  if (!viewController) {
    launchLog("view controller is nil");
    return false;
  }
  LaunchChatParm parm;
  // A message of blanks alone would be refused by the store after the
  // conversation exists: it counts as none.
  if (!foundation::StringUtil::trimString(msg).empty()) {
    parm.hasMessage = true;
    parm.messageStr = msg;
    // Its length only: the text is the user's message.
    launchLog("有消息参数: length " + std::to_string(msg.size()));
  }
  // Must follow the blank test above: open type 0 with "  " is refused just like an empty text.
  // Later code relies on it, since an unseen send always has a record prepared.
  if (openType == kLaunchSendUnseen && !parm.hasMessage) {
    launchLog("消息为空，并且不打开会话，属于参数错误");
    return false;
  }
  if (!accounts.empty()) {
    parm.userAccounts = accounts;
    const std::string userId = connection::conn::getConn().userId.get();
    // One bad account refuses the whole request, so a group is never started with some of its
    // people missing. Nothing has been stored at this point.
    for (const auto& account : accounts) {
      auto emp = empByCode(account);
      if (!emp || std::to_string(emp->emp_id) == userId) {
        launchLog((emp ? "账号是当前用户自己:" : "账号不存在:") + account);
        return false;
      }
      parm.empArray.push_back(std::move(emp));
    }
    parm.hasUserAccounts = true;
    launchLog("有账号参数:" + joined(accounts));
  }
  if (!parm.hasUserAccounts && !isSelect) {
    launchLog("没有传用户，并且不需要选择，属于参数错误");
    return false;
  }
  parm.openType = openType;
  parm.isSelect = isSelect;
  parm.viewController = std::move(viewController);
  // The picker flag wins even when accounts were given and resolved.
  if (isSelect) {
    launchLog("需要打开选人界面");
    openSelectMember(parm);
    return true;
  }
  return openTalksession(parm);
}

void LauchChatUtil::openSelectMember(const LaunchChatParm& parm) {
  push(parm.viewController, ui::makeScreen(kNewChooseMemberScreen));
}

bool LauchChatUtil::openTalksession(LaunchChatParm& parm) {
  auto talk = chat::talkSessionViewController::getTalkSession();
  // Sent unseen while the chat screen is on a navigation stack: that chat
  // keeps its conversation, or the user's next text in it would go to this
  // one. The stored text carries its own conversation.
  const bool retarget = parm.openType != kLaunchSendUnseen || !talk->navigationController();
  std::vector<std::shared_ptr<Emp>> convEmps;
  std::optional<std::int32_t> lastMsgId;
  auto& c = connection::conn::getConn();
  // empArray holds at least one person here: without the picker flag the caller insists on
  // accounts, and each of them was resolved. One account makes a single chat; two make a group of
  // three, as the user is added below.
  if (parm.empArray.size() < 2) {
    const auto& emp = *parm.empArray.front();
    newConvType = chat::kTalkTypeSingle;
    newConvId = std::to_string(emp.emp_id);
    newConvTitle = emp.emp_name().value_or(newConvId);
    convEmps = parm.empArray;
    launchLog("会话为单聊类型");
    talkSessionUtil2::getTalkSessionUtil().createSingleConversation(newConvId, newConvTitle);
  } else {
    launchLog("会话为群聊类型");
    newConvType = chat::kTalkTypeGroup;
    convEmps = parm.empArray;
    // Added to the local copy, so parm keeps only the people asked for. The same list serves the
    // search and the creation, so both see the group with the user in it.
    convEmps.push_back(currentUser());
    if (auto found = store::uVarloDAO::getDatabase().searchConvsationByConvEmps(convEmps)) {
      newConvId = found->conv_id;
      newConvTitle = found->conv_title;
      lastMsgId = found->last_msg_id;
      launchLog(found->last_msg_id == chat::kGroupNotCreated ? "群聊已经存在，但还未真正创建"
                                                             : "群聊已经存在，并已经创建");
    } else {
      const std::string now = c.getSCurrentTime();
      newConvTitle = talkSessionUtil2::getDefaultTitle(kConvTypeGroup, convEmps);
      newConvId = talkSessionUtil2::getNewConvIdByNowTime(now);
      // Marks a group that exists only locally so far. For a single chat lastMsgId stays empty and
      // the screen's last_msg_id is left untouched.
      lastMsgId = chat::kGroupNotCreated;
      talkSessionUtil2::createConversation(kConvTypeGroup, newConvId, newConvTitle, now, convEmps, 0);
      launchLog("群聊不存在，先在本地创建");
    }
  }
  if (retarget) {
    talk->fromType = chat::kFromLaunchedChat;
    talk->convEmps = std::move(convEmps);
    if (lastMsgId) talk->last_msg_id = *lastMsgId;
  }
  // Only this launch's text may be sent when the chat appears: an earlier
  // one whose chat never appeared would otherwise go out again.
  talk->sendTulveMsgOnAppear = false;
  if (parm.hasMessage) {
    auto record = std::make_shared<store::ConvRecord>();
    record->conv_id = newConvId;
    record->conv_type = newConvType;
    record->msg_type = store::kMsgTypeText;
    record->msg_body = parm.messageStr;
    // The record takes its conversation from the newConv fields, not from the screen, which may be
    // staying on another chat.
    parm.convRecord = record;
    talk->tulveConvRecord = record;
    // A refused save ends the launch before the screen's title, type and conversation id change
    // and before anything is pushed.
    if (!talk->saveMsgFromTulve()) return false;
    // Other showing types, say 2, store the text and show the chat, but leave the flag false.
    if (parm.openType == kLaunchShowAndSend) {
      launchLog("需要打开会话，那么在打开会话时启用消息发送");
      talk->sendTulveMsgOnAppear = true;
    }
  }
  if (retarget) {
    talk->titleStr = newConvTitle;
    talk->talkType = newConvType;
    talk->setConvId(newConvId);
  }
  if (parm.openType != kLaunchSendUnseen) {
    talk->needUpdateTag = true;
    push(parm.viewController, talk);
  } else {
    launchLog("不需要打开会话，那么直接调用发送");
    // The record to send was set in this same call, because open type 0 never gets here without a
    // message.
    talk->sendMsgFromTulve();
  }
  return true;
}

void LauchChatUtil::openSingleConvFromBQEmpInfo(const std::optional<platform::Dictionary>& dic) {
  auto emp = store::ZROrgUtil::getEmpByBQEmpDic(dic);
  // Ids of 0 or below name nobody, and the id becomes the conversation id further down.
  if (!emp || emp->emp_id <= 0) {
    launchLog("openSingleConvFromBQEmpInfo: no person to open");
    return;
  }
  // A colleague already stored is shown as stored, not as the outside
  // directory names them.
  if (auto stored = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(emp->emp_id))) emp = stored;
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = chat::kTalkTypeSingle;
  talk->titleStr = emp->emp_name().value_or(std::to_string(emp->emp_id));
  talk->needUpdateTag = true;
  talk->setConvId(std::to_string(emp->emp_id));
  talk->convEmps = {emp};
  // No view controller is passed in to push from, so the prepared screen travels as the
  // notification's object, cast to its base type.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE, platform::Value::object(std::static_pointer_cast<ui::ViewController>(talk)));
}

}  // namespace message
