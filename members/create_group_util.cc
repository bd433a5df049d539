/*
 * Turns picked people into a conversation and then finishes the job named by typeTag: opening the
 * chat, updating the details screen or forwarding records. createGroup chooses between a single
 * chat and a group, and createConv reuses a stored group or asks the server, whose answer arrives
 * in handleCreated. addConvEmp extends an existing conversation and ends in handleMembersAdded
 * when the server already knows the group. The job's inputs, the freshConv fields and
 * nowSelectedEmpArray_ are shared between request and answer, so they must stay untouched while
 * one is pending. createConv and addConvEmp cancel an earlier request before they overwrite them.
 */
#include "members/create_group_util.h"

#include <set>
#include <utility>

#include "chat/chat_message_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/group_features.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "members/choose_member_forward.h"
#include "message/forward_msg_util.h"
#include "chat/forwarding_screen.h"
#include "message/lauch_chat_util.h"
#include "chat/talk_session_util2.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"
#include "store/zr_org_util.h"

namespace members {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using foundation::LogUtil::debug;
namespace tips = foundation::UserTipsUtil;

namespace {

// Compared with fromWhere once a forward is confirmed; only a job from this screen posts the
// dismiss notification.
constexpr const char* kFromMapScreenName = "receiveMapViewController";

// Gives 0 while no user id is set, so comparisons with emp_id then match nobody whose id is not 0.
std::int32_t groupUtilUserId() {
  const std::string id = connection::conn::getConn().userId.get();
  return id.empty() ? 0 : platform::Value(id).intValue();
}

// Falls back to the stored name only when getEmpName() holds no value; a present but empty name is
// kept.
std::string groupUtilName(const store::Emp& e) { return e.getEmpName().value_or(e.storedEmpName()); }

// Non-null people, each id once, in order.
std::vector<std::shared_ptr<store::Emp>> groupUtilDistinct(const std::vector<std::shared_ptr<store::Emp>>& people) {
  std::vector<std::shared_ptr<store::Emp>> out;
  std::set<std::int32_t> seen;
  for (const auto& e : people) {
    // insert() reports true only for an id not seen before, so the first record of a person wins:
    // 12, 57, 12 gives 12, 57.
    if (e && seen.insert(e->emp_id).second) out.push_back(e);
  }
  return out;
}

// The chat screen set for a conversation opened from here.
std::shared_ptr<chat::talkSessionViewController> groupUtilTalk() {
  // The chat screen is shared, so what an earlier conversation left in these fields is cleared
  // before the caller fills in the new one.
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->fromType = 0;
  talk->fromConv = nullptr;
  talk->serviceModel.reset();
  return talk;
}

void groupUtilAlert(std::string_view titleKey, std::string_view messageKey) {
  tips::showAlertWithTitle(getLocalizableString(titleKey), getLocalizableString(messageKey));
}

}  // namespace

CreateGroupUtil::CreateGroupUtil() = default;
CreateGroupUtil::~CreateGroupUtil() = default;

CreateGroupUtil& CreateGroupUtil::getUtil() {
  // Created at the first call and then kept. It has to live in a shared_ptr because
  // showTransferAlert passes weak_from_this() to the alert.
  static std::shared_ptr<CreateGroupUtil> instance = make();
  return *instance;
}

std::shared_ptr<CreateGroupUtil> CreateGroupUtil::make() {
  return std::shared_ptr<CreateGroupUtil>(new CreateGroupUtil());
}

// The request is cancelled along with the inputs its answer would use. The freshConv fields and
// nowSelectedEmpArray_ are left as they are; the next createConv writes them anew.
void CreateGroupUtil::resetJob() {
  pending_.cancel();
  typeTag = kJobIdle;
  currentVC.reset();
  forwardingDelegate.reset();
  forwardRecordsArray.clear();
  isComeFromFileAssistant = false;
  fromWhere.clear();
  closeCaller = nullptr;
}

// ---------------- people ----------------

std::vector<CreateGroupUtil::EmpPtr> CreateGroupUtil::convertUserArray(const platform::Array& people) {
  // Takes dictionaries and Emp objects mixed in one array. An entry that yields no person is
  // dropped, so the result can be shorter than the input, and decisions by number have to be made
  // on the result.
  std::vector<EmpPtr> out;
  for (const auto& v : people) {
    if (v.isDictionary()) {
      if (auto e = store::ZROrgUtil::getEmpByBQEmpDic(v.dictionary())) out.push_back(std::move(e));
    } else if (auto e = v.object<store::Emp>()) {
      // The cast only removes const: the result shares the caller's object and is no copy.
      out.push_back(std::const_pointer_cast<store::Emp>(e));
    }
  }
  return out;
}

bool CreateGroupUtil::isIncludeCurUser(const std::vector<EmpPtr>& emps) {
  const std::int32_t me = groupUtilUserId();
  for (const auto& e : emps) {
    if (e && e->emp_id == me) return true;
  }
  return false;
}

void CreateGroupUtil::hideAndNotifyOpenTalkSession(const std::shared_ptr<chat::talkSessionViewController>& talk) {
  // Showing the chat is left to the observers of this notification, so callers fill in every field
  // of the chat screen before they come here.
  platform::NotificationCenter::defaultCenter().post(
      message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE,
      platform::Value::object(std::static_pointer_cast<ui::ViewController>(talk)));
}

void CreateGroupUtil::closeCallerIfAny(bool animated) {
  // Called through a local copy, so the callback may clear closeCaller, for instance through
  // resetJob, without destroying the function that is running.
  if (auto close = closeCaller) close(animated);
}

// ---------------- entries ----------------

void CreateGroupUtil::createGroup(const platform::Array& people) { createGroup(convertUserArray(people)); }
void CreateGroupUtil::forwardRecordsToUsers(const platform::Array& people) {
  forwardRecordsToUsers(convertUserArray(people));
}

void CreateGroupUtil::forwardRecordsToUsers(const std::vector<EmpPtr>& people) {
  // Nothing to forward: refused before a group is asked of the server.
  if (forwardRecordsArray.empty()) {
    showTransferAlert();
    return;
  }
  // typeTag still decides the ending, so it must be one of the two forward jobs here; with another
  // job the records are not offered for sending.
  createGroup(people);
}

void CreateGroupUtil::addConvEmp(const platform::Array& people) { addConvEmp(convertUserArray(people)); }

void CreateGroupUtil::createGroup(const std::vector<EmpPtr>& people) {
  // Decided on the people that remain: nobody, or the user alone, makes no
  // chat (a person who could not be read must not turn [user, ?] into a
  // chat with himself).
  const auto chosen = groupUtilDistinct(people);
  // This return and the one for the user alone only log; closeCaller is not run, so the calling
  // screen stays.
  if (chosen.empty()) {
    debug("-[CreateGroupUtil createGroup:] 用户不存在");
    return;
  }
  const std::int32_t me = groupUtilUserId();
  std::vector<EmpPtr> others;
  for (const auto& e : chosen) {
    if (e->emp_id != me) others.push_back(e);
  }
  if (others.empty()) {
    debug("-[CreateGroupUtil createGroup:] 只包含了一个用户而且是用户自己");
    return;
  }
  // The user is left out of the count but not out of the group. With user 7, {7, 12} leaves one
  // other and makes a single chat, while {7, 12, 57} leaves two and passes all three on.
  if (others.size() == 1) {
    createSingleConversation(others);
    return;
  }
  createGroupConversation(chosen);
}

void CreateGroupUtil::createSingleConversation(const std::vector<EmpPtr>& people) {
  const std::int32_t me = groupUtilUserId();
  EmpPtr other;
  for (const auto& e : people) {
    if (e && e->emp_id != me) {
      other = e;
      break;
    }
  }
  // Reached with null when the list holds nobody but the user; a single chat needs another person.
  if (!other) return;
  const std::string id = std::to_string(other->emp_id);
  const std::string name = groupUtilName(*other);
  switch (typeTag) {
    case kJobNewChat: {
      auto talk = groupUtilTalk();
      talk->titleStr = name;
      talk->talkType = chat::kTalkTypeSingle;
      talk->convEmps = {other};
      // A single chat is keyed by the other person's employee id, so no id has to be made or asked
      // for.
      talk->setConvId(id);
      talk->last_msg_id = 0;
      talk->needUpdateTag = true;
      hideAndNotifyOpenTalkSession(talk);
      closeCallerIfAny(false);
      return;
    }
    case kJobForward:
    case kJobForwardSingle:
      // Nothing is stored yet. Type 0 tells clickedButtonAtIndex to create the single
      // conversation, and that happens only after the user confirms.
      freshConvId_ = id;
      freshConvTitle_ = name;
      freshConvType_ = 0;
      nowSelectedEmpArray_ = {other};
      showTransferAlert();
      return;
    default: return;
  }
}

void CreateGroupUtil::createGroupConversation(const std::vector<EmpPtr>& people) {
  auto members = groupUtilDistinct(people);
  // The user goes last, as a copy of the connection's record, and only if not picked already.
  // Without a current user the group is asked for as it stands.
  if (!isIncludeCurUser(members)) {
    const auto me = connection::conn::getConn().curUser();
    if (me) members.push_back(std::make_shared<store::Emp>(*me));
  }
  createConv(members);
}

// Settles id and title in one of three ways: the caller's targetConvId, a stored group with the
// same people, or a new id made from the current time. A stored group the server already knows
// finishes the job at once; the other cases send a request that handleCreated completes. `members`
// must already include the user, as nobody is added here.
void CreateGroupUtil::createConv(const std::vector<EmpPtr>& members, const std::string& targetConvId,
                                 const std::string& targetTitle) {
  // Comes first because the lines below overwrite the fields that the earlier request's answer
  // would read.
  pending_.cancel();
  auto& dao = store::uVarloDAO::getDatabase();
  nowSelectedEmpArray_ = groupUtilDistinct(members);
  const std::string defaultTitle =
      message::talkSessionUtil2::getDefaultTitle(message::kConvTypeGroup, nowSelectedEmpArray_);
  freshConvTitle_ = defaultTitle;
  // Emptied so that a still empty id further down means neither a target nor a stored group was
  // found.
  freshConvId_.clear();
  freshConvType_ = message::kConvTypeGroup;
  if (!targetConvId.empty()) {
    // A group known only here gets its members: made on the server under
    // its own id.
    freshConvId_ = targetConvId;
    if (!targetTitle.empty()) freshConvTitle_ = targetTitle;
  } else if (auto stored = dao.searchConvsationByConvEmps(nowSelectedEmpArray_)) {
    freshConvId_ = stored->conv_id;
    freshConvTitle_ = stored->conv_title;
    // Any last_msg_id but kGroupNotCreated means the server has the group. These cases return
    // before the network check, so an existing group can be reopened or chosen while offline.
    if (stored->last_msg_id != chat::kGroupNotCreated) {
      switch (typeTag) {
        case kJobNewChat:
          openGroupChat(stored->conv_id, stored->conv_title, stored->last_msg_id);
          closeCallerIfAny(false);
          return;
        case kJobAddMembers:
          // The group existed before, so `false` leaves the creator shown by the details screen
          // unchanged.
          applyToDetails(nowSelectedEmpArray_, false);
          closeCallerIfAny(true);
          return;
        case kJobForward:
        case kJobForwardSingle:
          showTransferAlert();
          return;
        default: return;
      }
    }
    // Known only on this device: asked for under its stored id and title,
    // so the answer completes the same row.
  }
  // The rename flag marks a group still carrying its default title; a
  // local group renamed here keeps its name and gets no flag.
  defaultTitle_ = freshConvTitle_ == defaultTitle;
  if (!tips::checkNetworkAndUserstatus()) return;
  tips::showLoadingView(getLocalizableString("please_wait"));
  auto& c = connection::conn::getConn();
  if (freshConvId_.empty()) freshConvId_ = message::talkSessionUtil2::getNewConvIdByNowTime(c.getSCurrentTime());
  // The sending block captures these locals by reference, so it has to run inside start(), before
  // this method returns. The answer handler uses the member fields instead, since it runs later.
  const std::string id = freshConvId_;
  const std::string title = freshConvTitle_;
  const auto people = nowSelectedEmpArray_;
  const bool sent = pending_.start(
      connection::PendingKind::CreateGroup, id, [&] { return c.createConversation(id, title, people); },
      [this](const connection::PendingAnswer& answer) { handleCreated(answer); });
  // No answer follows a request that was not sent, so the loading view must be taken down here or
  // it would stay.
  if (!sent) {
    tips::hideLoadingView();
    groupUtilAlert("hint", "group_creat_group_fail");
  }
}

// The loading view goes first, whatever the outcome. A refusal or timeout then shows its alert and
// returns: nothing is stored and the calling screen is not closed, so the user can try again.
void CreateGroupUtil::handleCreated(const connection::PendingAnswer& answer) {
  tips::hideLoadingView();
  debug("-[CreateGroupUtil handleCmd:] cmd id is " + std::to_string(answer.cmdId));
  if (answer.outcome == connection::PendingOutcome::Refused) return groupUtilAlert("hint", "group_creat_group_fail");
  if (answer.outcome == connection::PendingOutcome::TimedOut) {
    return groupUtilAlert("hint", "group_creat_group_timeout");
  }
  auto& dao = store::uVarloDAO::getDatabase();
  auto& c = connection::conn::getConn();
  // The device's row is written only after the server has agreed. It can exist beforehand when
  // createConv was given a target id or found a stored group not yet created on the server.
  if (!dao.searchConversationBy(freshConvId_)) {
    message::talkSessionUtil2::createConversation(message::kConvTypeGroup, freshConvId_, freshConvTitle_,
                                                  c.getSCurrentTime(), nowSelectedEmpArray_, 0);
  } else {
    // A row known only here: its members now are the requested ones
    // (current members are skipped).
    platform::Array rows;
    for (const auto& e : nowSelectedEmpArray_) {
      rows.push_back(platform::Dictionary{{"conv_id", freshConvId_}, {"emp_id", std::to_string(e->emp_id)}});
    }
    dao.addConvEmp(rows);
  }
  // Runs after both branches, because only now is the row sure to have been handled, whether new
  // or completed.
  dao.setGroupCreateFlag(freshConvId_);
  switch (typeTag) {
    case kJobNewChat:
      if (defaultTitle_) foundation::UserDefaults::saveModifyGroupNameFlag(freshConvId_);
      // A group just created has no messages yet, hence 0; the reuse path in createConv passes the
      // stored last_msg_id instead.
      openGroupChat(freshConvId_, freshConvTitle_, 0);
      closeCallerIfAny(false);
      return;
    case kJobAddMembers:
      if (defaultTitle_) foundation::UserDefaults::saveModifyGroupNameFlag(freshConvId_);
      applyToDetails(nowSelectedEmpArray_, true);
      closeCallerIfAny(true);
      return;
    case kJobForward:
    case kJobForwardSingle:
      freshConvType_ = message::kConvTypeGroup;
      // The group already exists on the server and on the device at this point, so cancelling the
      // alert stops the forward but does not undo the group.
      showTransferAlert();
      return;
    default: return;
  }
}

// Takes the members from nowSelectedEmpArray_, not from a parameter, so createConv must have set
// it for this same conversation.
void CreateGroupUtil::openGroupChat(const std::string& convId, const std::string& title, std::int32_t lastMsgId) {
  auto talk = groupUtilTalk();
  talk->titleStr = title;
  talk->talkType = chat::kTalkTypeGroup;
  talk->setConvId(convId);
  talk->convEmps = nowSelectedEmpArray_;
  talk->needUpdateTag = true;
  talk->last_msg_id = lastMsgId;
  hideAndNotifyOpenTalkSession(talk);
}

// Moves the shared chat screen to the group first, then the details screen if currentVC still
// points to one. When that screen is gone or is of another class, the chat is switched all the
// same.
void CreateGroupUtil::applyToDetails(const std::vector<EmpPtr>& members, bool newConversation) {
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->setConvId(freshConvId_);
  talk->talkType = chat::kTalkTypeGroup;
  talk->titleStr = freshConvTitle_;
  talk->convEmps = members;
  talk->needUpdateTag = true;
  auto details = std::dynamic_pointer_cast<chat::chatMessageViewController>(currentVC.lock());
  if (!details) return;
  details->convId = freshConvId_;
  details->titleStr = freshConvTitle_;
  details->talkType = chat::kTalkTypeGroup;
  details->start_Delete = false;
  details->dataArray = members;
  // Only a group made just now has the user as its creator; a reused one may have been created by
  // someone else.
  if (newConversation) details->create_emp_id = groupUtilUserId();
  // Comes last, so that the member strip is drawn from the new dataArray.
  details->showMemberScrollow();
}

// Reads the conversation from the details screen while it is alive, else from the shared chat
// screen. There are three ways on: a single chat becomes a group, a group without a server record
// is created under its own id, and a known group gets a member request.
void CreateGroupUtil::addConvEmp(const std::vector<EmpPtr>& people) {
  pending_.cancel();
  auto talk = chat::talkSessionViewController::getTalkSession();
  auto details = std::dynamic_pointer_cast<chat::chatMessageViewController>(currentVC.lock());
  const std::string convId = details ? details->convId : talk->convId;
  const std::int32_t talkType = details ? details->talkType : talk->talkType;
  const std::string title = details ? details->titleStr : talk->titleStr;
  const auto old = details ? details->dataArray : talk->convEmps;
  nowSelectedEmpArray_ = groupUtilDistinct(people);
  if (nowSelectedEmpArray_.empty()) {
    debug("-[CreateGroupUtil addConvEmp:] 用户不存在");
    return;
  }
  // Old members come first. A person in both lists appears twice here, but both creating routes
  // pass through groupUtilDistinct, which keeps the first record.
  std::vector<EmpPtr> members = old;
  members.insert(members.end(), nowSelectedEmpArray_.begin(), nowSelectedEmpArray_.end());
  // A single chat may list only the other person, so createGroupConversation adds the user: with
  // user 7, a chat with 12 plus the chosen 57 becomes {12, 57, 7}. The old id and title are not
  // passed on, so the single chat itself is kept.
  if (talkType == chat::kTalkTypeSingle) {
    // A single chat becomes a new group of its people and the chosen.
    createGroupConversation(members);
    return;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  // An empty id also goes to createConv, which then looks for a stored group with these people
  // before it makes a new id.
  if (convId.empty() || !dao.isGroupCreate(convId)) {
    createConv(members, convId, title);
    return;
  }
  if (!tips::checkNetworkAndUserstatus()) return;
  tips::showLoadingView(getLocalizableString("please_wait"));
  // Remembered before the request starts, since the screens may show another conversation by the
  // time handleMembersAdded runs.
  addTargetConvId_ = convId;
  addOldMembers_ = old;
  auto& c = connection::conn::getConn();
  const auto added = nowSelectedEmpArray_;
  const bool sent = pending_.start(
      connection::PendingKind::GroupMembers, convId, connection::kGroupMemberAdd,
      [&] { return c.modifyGroupMember(convId, added, connection::kGroupMemberAdd); },
      [this](const connection::PendingAnswer& answer) { handleMembersAdded(answer); });
  if (!sent) {
    tips::hideLoadingView();
    tips::showAlertWithTitle(foundation::StringUtil::getAlertTitle(), getLocalizableString("specialChoose_request_failed"));
  }
}

// Changes only the device's store and the screens: no request is sent and the util's job fields
// are not used. `chosen` must hold no nulls and nobody from `old`, because the lists are joined
// and the ids read without a check. Returns the chat screen if it was updated, else null.
std::shared_ptr<chat::talkSessionViewController> CreateGroupUtil::addMembersOnDevice(
    chat::chatMessageViewController& details, const std::vector<EmpPtr>& chosen, const std::vector<EmpPtr>& old) {
  std::vector<EmpPtr> members = chosen;
  members.insert(members.end(), old.begin(), old.end());
  const std::string convId = details.convId;
  auto talk = chat::talkSessionViewController::getTalkSession();
  // The chat behind the member screen is the one chat screen; one opened
  // elsewhere on another conversation is left alone.
  const bool chatBehind = details.predelegete != nullptr || (!convId.empty() && talk->convId == convId);
  // chatBehind has to be settled before this branch, which clears the very ids it compares.
  if (details.talkType == chat::kTalkTypeSingle) {
    // A single chat grows into a group, created with its first message.
    if (chatBehind) {
      talk->setConvId("");
      talk->titleStr = getLocalizableString("specialChoose_multi_session");
      talk->talkType = chat::kTalkTypeGroup;
    }
    details.convId.clear();
    details.talkType = chat::kTalkTypeGroup;
  } else if (!convId.empty()) {
    // Only the chosen get rows, as the old members of a stored group have theirs. A group without
    // an id gets none; its members change on the screens alone.
    platform::Array rows;
    for (const auto& emp : chosen) {
      rows.push_back(platform::Dictionary{{"conv_id", convId}, {"emp_id", std::to_string(emp->emp_id)}});
    }
    store::uVarloDAO::getDatabase().addConvEmp(rows);
  }
  if (chatBehind) {
    talk->convEmps = members;
    talk->needUpdateTag = true;
    // A chat whose view is not loaded has nothing to redraw; needUpdateTag stays set for it.
    if (talk->isViewLoaded()) talk->refreshViews();
  }
  details.dataArray = members;
  if (details.isViewLoaded()) details.showMemberScrollow();
  return chatBehind ? talk : nullptr;
}

// Only a positive answer reaches the store. After a timeout or refusal the member rows, both
// screens and the calling screen stay as they were.
void CreateGroupUtil::handleMembersAdded(const connection::PendingAnswer& answer) {
  tips::hideLoadingView();
  if (answer.outcome == connection::PendingOutcome::TimedOut) {
    tips::showAlertWithTitle(foundation::StringUtil::getAlertTitle(),
                             getLocalizableString("specialChoose_Communication_timeout"));
    return;
  }
  if (answer.outcome == connection::PendingOutcome::Refused) return groupUtilAlert("hint", "specialChoose_addMember_fail");
  // Written under the id that was asked for, whatever chat is open now.
  const std::string convId = addTargetConvId_;
  platform::Array rows;
  std::string names;
  // One pass builds both the rows and the text for the notice: people named A and B give two rows
  // and the single text "A,B".
  for (const auto& e : nowSelectedEmpArray_) {
    rows.push_back(platform::Dictionary{{"conv_id", convId}, {"emp_id", std::to_string(e->emp_id)}});
    if (!names.empty()) names += ",";
    names += groupUtilName(*e);
  }
  store::uVarloDAO::getDatabase().addConvEmp(rows);
  auto& c = connection::conn::getConn();
  // With no readable name at all the members are still stored, but no notice is saved.
  if (!names.empty()) {
    const std::string tip =
        platform::format(getLocalizableString("group_notify_you_invite_x_join_group"), {platform::Value(names)});
    connection::installGroupFeatures(c).notices().saveGroupNotifyMsg(convId, tip, c.getSCurrentTime());
  }
  auto members = nowSelectedEmpArray_;
  members.insert(members.end(), addOldMembers_.begin(), addOldMembers_.end());
  auto talk = chat::talkSessionViewController::getTalkSession();
  // The user may have moved to another chat while waiting, so each screen is updated only if it
  // still shows convId.
  if (talk->convId == convId) {
    talk->convEmps = members;
    talk->needUpdateTag = true;
  }
  auto details = std::dynamic_pointer_cast<chat::chatMessageViewController>(currentVC.lock());
  if (details && details->convId == convId) {
    details->start_Delete = false;
    details->dataArray = members;
    details->showMemberScrollow();
  }
  closeCallerIfAny(true);
}

// ---------------- forward ----------------

std::shared_ptr<ui::AlertView> CreateGroupUtil::showTransferAlert() {
  if (forwardRecordsArray.empty()) {
    // Nothing to send: said before anything is asked or stored.
    tips::showAlert(getLocalizableString("forward_nothing_to_send"));
    return nullptr;
  }
  std::string label = freshConvTitle_;
  // A group is labelled by its number of members, a single chat by its name. The store's count is
  // preferred; if it has no members for the id, the people of this job are counted instead.
  if (freshConvType_ == message::kConvTypeGroup) {
    std::int32_t count = store::uVarloDAO::getDatabase().getAllConvEmpNumByConvId(freshConvId_);
    if (count <= 0) count = static_cast<std::int32_t>(nowSelectedEmpArray_.size());
    label = platform::format(getLocalizableString("group_groupChats_d"), {platform::Value(count)});
  }
  const auto text = forwardAlertText(label, forwardRecordsArray, isComeFromFileAssistant, forwardOnMobileData());
  // The alert gets only a weak reference to its delegate, so an open alert does not keep the util
  // alive.
  auto alert = std::make_shared<ui::AlertView>(text.title, text.message, weak_from_this(),
                                               getLocalizableString("cancel"),
                                               std::vector<std::string>{getLocalizableString("confirm")});
  alert->show();
  return alert;
}

void CreateGroupUtil::clickedButtonAtIndex(ui::AlertView& /*alert*/, int index) {
  // Cancel is 0 and confirm, the first further title, is 1; any other index ends here with nothing
  // stored or sent.
  if (index != 1) return;
  // The single conversation must exist before records are saved under its id. A group needs no
  // such step, because it was found or created before the alert was shown.
  if (freshConvType_ == 0) {
    message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(freshConvId_, freshConvTitle_);
  }
  // The calling screen has already been closed inside this call when the notifications below are
  // posted.
  if (!saveAndSendForwardMsg()) return;
  auto& center = platform::NotificationCenter::defaultCenter();
  if (fromWhere == kFromMapScreenName) center.post(message::kDismissNotification);
  // A job from the file assistant moves on to the target chat and asks for a refresh; other jobs
  // stay where they are and only show a tip.
  if (isComeFromFileAssistant) {
    auto talk = groupUtilTalk();
    talk->talkType = freshConvType_;
    talk->titleStr = freshConvTitle_;
    talk->setConvId(freshConvId_);
    talk->needUpdateTag = true;
    hideAndNotifyOpenTalkSession(talk);
    center.post(kFileAssistantRefresh);
    return;
  }
  // The delegate is held weakly: if it is gone the tip is dropped, while the records have already
  // been handed over.
  if (auto d = forwardingDelegate.lock()) d->showTransferTips();
}

// False means there was nothing to forward; true means the records were handed on, not that they
// arrived. closeCaller runs either way.
bool CreateGroupUtil::saveAndSendForwardMsg() {
  if (forwardRecordsArray.empty()) {
    closeCallerIfAny(true);
    return false;
  }
  // Every record, the single one too, carries its target.
  std::vector<RecordPtr> stamped;
  stamped.reserve(forwardRecordsArray.size());
  // Records are stamped in place, so the objects in forwardRecordsArray themselves now name the
  // new target. The receipt flag is cleared so that a setting from the source conversation does
  // not travel along.
  for (const auto& r : forwardRecordsArray) {
    if (!r) continue;
    r->conv_id = freshConvId_;
    r->conv_type = freshConvType_;
    r->conv_title = freshConvTitle_;
    r->receiptMsgFlag = 0;
    stamped.push_back(r);
  }
  // The shared chat screen is marked for an update only when it shows the target; another open
  // conversation gains no messages from this.
  auto talk = chat::talkSessionViewController::getTalkSession();
  if (talk->convId == freshConvId_) talk->needUpdateTag = true;
  message::ForwardMsgUtil::getUtil().saveAndSendForwardMsgArray(stamped);
  closeCallerIfAny(true);
  return true;
}

}  // namespace members
