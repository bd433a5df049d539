// The special member picker's confirm, one branch per typeTag (see
// members/special_choose_member_confirm.h).
#include "members/special_choose_member_confirm.h"

#include <algorithm>
#include <utility>

#include "apps/web_app_pickers.h"
#include "chat/chat_message_view_controller.h"
#include "chat/chat_screen_state.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/user_tips_util.h"
#include "members/chosen_members_view_controller.h"
#include "members/create_group_util.h"
#include "members/special_choose_member_view_controller.h"
#include "chat/talk_session_util2.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace members {

namespace {

namespace ui = platform::ui;
namespace tips = foundation::UserTipsUtil;
using foundation::StringUtil::getLocalizableString;

void specialConfirmLog(const std::string& text) { foundation::LogUtil::debug("addButtonPressed " + text); }

// The name can be absent on a record; the stored name then stands in. A name that is present but
// blank is kept as it is. Single chats and one-person forwards take their title from here.
std::string specialConfirmName(const store::Emp& emp) { return emp.emp_name().value_or(emp.storedEmpName()); }

}  // namespace

// ---- The picker's confirm methods ------------------------------------------------------------

void specialChooseMemberViewController::addButtonPressed() {
  if (search_.bar()) search_.bar()->resignFirstResponder();
  specialConfirmLog(platform::format("typeTag %d chosen %d", {typeTag, static_cast<int>(nowSelectedEmpArray_.size())}));
  // The button is enabled only while someone is chosen.
  if (nowSelectedEmpArray_.empty()) return;
  // Each branch below relies on the choice not being empty: the one-person paths read the front of
  // the list without checking again.
  switch (typeTag) {
    case kModeForward:
      SpecialConfirm::createConvWhenTransferMsg(*this);
      return;
    case kModeCommonEmps:
      SpecialConfirm::confirmCommonEmps(*this);
      return;
    case kModeWebChoice:
      SpecialConfirm::confirmWebChoice(*this);
      return;
    case kModeWebChat:
    case kModeNewChat:
      SpecialConfirm::confirmChat(*this);
      return;
    case kModeAddMembers:
      SpecialConfirm::confirmAddMembers(*this);
      return;
    default:
      SpecialConfirm::confirmToCallerList(*this);
      return;
  }
}

void specialChooseMemberViewController::handleCmd(const platform::Notification& /*notification*/) {
  // Answers and time-outs reach only the request that waits for them
  // (SpecialConfirmState's pending requests and the group engine's): another
  // screen's answer, or a time-out of a request this picker never sent, is
  // none of its business.
}

// Arguments are applied one by one as the loop meets them, and the first bad one ends it with its
// status. What was set before that point, such as forwardRecord or delegeteScreen, stays set.
platform::Status specialChooseMemberViewController::setConfirmArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    // Accepted so that they don't fall through to the unknown-argument status; nothing is done
    // with them here.
    if (key == "typeTag" || key == "members") continue;
    if (key == "forwardMsgId" || key == "forwardLastOf") {
      auto& dao = store::uVarloDAO::getDatabase();
      std::string msgId = value.stringValue();
      // For forwardLastOf the value is a conversation id, not a message id: its one newest row is
      // fetched and that row's "id" becomes the message to look up. A conversation without
      // messages leaves msgId empty, the lookup is skipped, and the status names the value the
      // caller passed.
      if (key == "forwardLastOf") {
        const auto newest = dao.getConvMsgTime(value.stringValue(), 1);
        msgId = newest ? (*newest)["id"].stringValue() : std::string();
      }
      auto record = msgId.empty() ? nullptr : dao.getConvRecordByMsgId(msgId);
      if (!record) return platform::Status::invalidArgument("no message " + value.stringValue() + " is stored");
      forwardRecord = std::move(record);
      continue;
    }
    if (key == "delegete") {
      if (value.objectRef()) continue;  // the calling screen itself, taken by the picker
      if (value.stringValue() != "shown") {
        return platform::Status::invalidArgument("delegete is an object or \"shown\" (the screen the picker covers)");
      }
      auto shown = SpecialConfirm::shownScreen();
      if (!shown) return platform::Status::invalidArgument("delegete=shown: no screen is shown");
      // The screen is held by a shared pointer whatever its type, because modes 1 and 3 cast it to
      // types of their own. The delegete link is set only when the screen is also a
      // MemberPickerCaller, which the caller's-list branch needs.
      delegeteScreen = std::move(shown);
      if (auto caller = std::dynamic_pointer_cast<MemberPickerCaller>(delegeteScreen)) delegete = caller;
      continue;
    }
    return platform::Status::invalidArgument("unknown argument " + key +
                                             " (typeTag, members, delegete, forwardMsgId, forwardLastOf)");
  }
  return platform::Status();
}

// ---- Helpers ---------------------------------------------------------------------------------

SpecialConfirmState& SpecialConfirm::state(Picker& p) {
  // Created on first use and kept for the picker's later confirms, so a pending request, its group
  // members and the last alert outlive the call that set them.
  if (!p.confirmState_) p.confirmState_ = std::make_shared<SpecialConfirmState>();
  return *p.confirmState_;
}

// With maxGroupNum_ 50 and 3 people already in, 47 chosen make 50 and pass, while 48 make 51 and
// are refused. Reaching the limit exactly is allowed.
bool SpecialConfirm::refusedByLimit(Picker& p) {
  // When this check refuses, the method returns before the count below, so showGroupNumExceedAlert
  // is not called on top of it.
  if (p.needShowAlert()) return true;
  const std::size_t inAll = p.oldEmpIdArray_.size() + p.nowSelectedEmpArray_.size();
  // The maximum is raised to at least 0 before the cast: a negative one would turn into a huge
  // unsigned number and let every choice through.
  if (inAll <= static_cast<std::size_t>(std::max(p.maxGroupNum_, 0))) return false;
  p.showGroupNumExceedAlert();
  return true;
}

SpecialConfirm::EmpList SpecialConfirm::chosenThenOld(const Picker& p) {
  // A fresh list each time: a refused or cancelled confirm followed by
  // another must not carry the user twice.
  EmpList list = p.nowSelectedEmpArray_;
  // The order matters to readers of the list: with 7 and 9 chosen and the user 3 already in, it is
  // 7, 9, 3.
  list.insert(list.end(), p.oldEmpIdArray_.begin(), p.oldEmpIdArray_.end());
  return list;
}

std::shared_ptr<ui::AlertView> SpecialConfirm::alert(Picker& p, const std::string& title, const std::string& message) {
  auto shown = tips::showAlertWithTitle(title, message);
  state(p).lastAlert = shown;
  return shown;
}

void SpecialConfirm::close(Picker& p, bool animated) {
  // Set before either way out, so a popped and a dismissed picker carry the same mark.
  p.needUnselectEmp_ = true;
  auto* nav = p.navigationController();
  // Pushed onto its caller's stack (the organisation screens, the schedule
  // and web screens, the shell's "open"): popped. At the root of a stack of
  // its own: that stack is dismissed.
  if (nav && nav->viewControllers().size() > 1 && nav->topViewController() == &p) {
    // A pop removes whatever is on top, hence the check that the picker itself is there; with
    // another screen above it, the dismissal below is used instead.
    nav->popViewController(animated);
    return;
  }
  p.dismissViewController(animated);
}

// ---- Modes 0 and 4: the chat screen -----------------------------------------------------------

void SpecialConfirm::confirmChat(Picker& p) {
  if (refusedByLimit(p)) return;
  // This chat screen is shared, so title, type, id, origin and people are all written again below;
  // one left out would still show the conversation opened before.
  auto talk = chat::talkSessionViewController::getTalkSession();
  p.talkSession = talk;
  const auto& chosen = p.nowSelectedEmpArray_;
  // Only the chosen people decide between single and group; those already in don't count. One
  // person with emp_id 1024 gives a single chat with conversation id "1024", even though convEmps
  // below also holds the user.
  if (chosen.size() == 1) {
    talk->titleStr = specialConfirmName(*chosen.front());
    talk->talkType = chat::kTalkTypeSingle;
    talk->setConvId(std::to_string(chosen.front()->emp_id));
  } else {
    // A group the chat screen creates with its first message.
    talk->titleStr = getLocalizableString("specialChoose_multi_session");
    talk->talkType = chat::kTalkTypeGroup;
    talk->setConvId("");
  }
  // Started from a web page (4); from anywhere else the screen carries no
  // origin of an earlier opening.
  talk->fromType = p.typeTag == Picker::kModeWebChat ? 4 : 0;
  talk->convEmps = chosenThenOld(p);
  talk->needUpdateTag = true;
  // The picker is not closed in these modes: it stays on the stack under the chat screen, so the
  // mark that close() would set is set here.
  p.needUnselectEmp_ = true;
  if (auto* nav = p.navigationController()) nav->pushViewController(talk, true);
}

// ---- Mode 1: adding to a conversation ---------------------------------------------------------

std::shared_ptr<chat::chatMessageViewController> SpecialConfirm::memberScreen(Picker& p) {
  // Null both when no screen was given and when the screen is of another type; callers treat the
  // two alike.
  return std::dynamic_pointer_cast<chat::chatMessageViewController>(p.delegeteScreen);
}

std::shared_ptr<ui::ViewController> SpecialConfirm::shownScreen() {
  ui::Window* window = ui::Window::keyWindow();
  ui::ViewController* shown = window && window->rootViewController() ? window->rootViewController().get() : nullptr;
  // Through what is presented, the top of a stack, the selected tab and the
  // shown child of a container (the main tabs).
  for (int depth = 0; shown && depth < 16; ++depth) {
    // A presented screen covers its presenter, so it is followed before any stack, tab or child. A
    // typical walk goes from the tab bar to the selected tab's stack, to its top screen, to what
    // that presents. The depth bound of 16 ends the walk even if the links ran in a circle.
    ui::ViewController* next = shown->presentedViewController();
    if (!next) {
      if (auto* nav = dynamic_cast<ui::NavigationController*>(shown)) {
        next = nav->topViewController();
      } else if (auto* tabs = dynamic_cast<ui::TabBarController*>(shown)) {
        next = tabs->selectedViewController();
      } else {
        const auto& children = shown->childViewControllers();
        // Children are tried from the last to the first, and the first one found shown wins. A
        // child whose view isn't loaded is passed over before its view is asked for.
        for (auto it = children.rbegin(); it != children.rend() && !next; ++it) {
          if ((*it)->isViewLoaded() && ui::UIDriver::isShown(*(*it)->view())) next = it->get();
        }
      }
    }
    if (!next) break;
    shown = next;
  }
  // The walk uses raw pointers; the caller stores the result, so it gets a pointer that shares
  // ownership.
  return shown ? shown->shared_from_this() : nullptr;
}

void SpecialConfirm::confirmAddMembers(Picker& p) {
  // Without a member screen the confirm ends with a log line only: the picker stays open and the
  // choice is untouched.
  auto details = memberScreen(p);
  if (!details) {
    specialConfirmLog("no member screen to add to");
    return;
  }
  const std::string convId = details->convId;
  // The store is asked only for a non-single conversation that has an id. A single chat or a group
  // without an id is therefore false at once and takes the path on the device.
  p.isGroupCreate = details->talkType != chat::kTalkTypeSingle && !convId.empty() &&
                    store::uVarloDAO::getDatabase().isGroupCreate(convId);
  if (refusedByLimit(p)) return;
  if (!p.isGroupCreate) {
    addMemberSuccess(p, details);
    return;
  }
  // A group the server knows: 57 through the one group engine, which writes
  // the rows and the invitation tip under this id once the server agrees.
  auto& util = CreateGroupUtil::getUtil();
  // The engine is shared between jobs, so the reset comes first and this job's fields are filled
  // in after it, before addConvEmp starts the work.
  util.resetJob();
  util.typeTag = kJobAddMembers;
  util.currentVC = details;
  // The engine keeps the closure beyond this call. A weak pointer keeps it from holding the picker
  // alive, and a picker already gone makes the closing a no-op.
  std::weak_ptr<Picker> weak = p.sharedAs<Picker>();
  util.closeCaller = [weak](bool animated) {
    if (auto picker = weak.lock()) close(*picker, animated);
  };
  util.addConvEmp(p.nowSelectedEmpArray_);
}

void SpecialConfirm::addMemberSuccess(Picker& p, const std::shared_ptr<chat::chatMessageViewController>& details) {
  // No chat screen may come back, in which case talkSession keeps its earlier value; the picker
  // closes either way.
  if (auto talk = CreateGroupUtil::addMembersOnDevice(*details, p.nowSelectedEmpArray_, p.oldEmpIdArray_)) {
    p.talkSession = std::move(talk);
  }
  close(p, true);
}

// ---- Mode 3: a web page -------------------------------------------------------------------------

platform::Array SpecialConfirm::webChoiceRows(const EmpList& people) {
  platform::Array rows;
  for (const auto& emp : people) {
    // A missing name becomes an empty string here, without the stored name that the chat titles
    // fall back to.
    rows.push_back(platform::Dictionary{{"usercode", emp->empCode.get()},
                                        {"userid", static_cast<int>(emp->emp_id)},
                                        {"email", emp->emp_mail.get()},
                                        {"username", emp->emp_name().value_or("")}});
  }
  return rows;
}

void SpecialConfirm::confirmWebChoice(Picker& p) {
  if (refusedByLimit(p)) return;
  platform::Dictionary info;
  // Only the page that opened the picker takes the people.
  auto opener = std::dynamic_pointer_cast<apps::ChooseMemberDelegate>(p.delegeteScreen);
  // The opener is looked for first in the held screen, then behind the weak delegete link, since
  // either may be the page. With neither, the notification still goes out, only without the opener
  // key.
  if (!opener) opener = std::dynamic_pointer_cast<apps::ChooseMemberDelegate>(p.delegete.lock());
  if (opener) info.set(apps::kJsChooseOpenerKey, platform::Value::object(opener));
  const EmpList people = chosenThenOld(p);
  specialConfirmLog(std::string(apps::kJsChooseNotification) + " " + memberDetailViewController::joinEmpIds(people) +
                    (opener ? "" : " (no page opened the picker)"));
  platform::NotificationCenter::defaultCenter().post(apps::kJsChooseNotification,
                                                     platform::Value(webChoiceRows(people)), std::move(info));
  close(p, true);
}

// ---- Mode 5: frequent contacts --------------------------------------------------------------------

void SpecialConfirm::confirmCommonEmps(Picker& p) {
  if (refusedByLimit(p)) return;
  // Cleared because a confirm can be repeated after a refusal or time-out; the ids of the earlier
  // try would otherwise be stored along with the new ones.
  p.commonEmpIdArray_.clear();
  platform::Array data;
  for (const auto& emp : p.nowSelectedEmpArray_) {
    // The ids are kept on the picker as well as in the request, because the answer arrives after
    // this method has returned and commonEmpsAnswered stores them from there.
    p.commonEmpIdArray_.push_back(std::to_string(emp->emp_id));
    data.push_back(p.commonEmpIdArray_.back());
  }
  std::weak_ptr<Picker> weak = p.sharedAs<Picker>();
  // The sending closure refers to the local data, so it may run only inside start(). The answer
  // closure runs later and therefore captures nothing but the weak picker.
  const bool sent = state(p).userData.start(
      connection::PendingKind::UserData, std::to_string(store::kCommonEmps),
      [&data] { return store::UserDataConn::getConn().sendModiRequestWithDataType(store::kCommonEmps, store::kUserDataAdd, data); },
      [weak](const connection::PendingAnswer& answer) {
        if (auto picker = weak.lock()) commonEmpsAnswered(*picker, answer);
      });
  // Not sent: without a connection the request has said so itself.
  if (sent) tips::showLoadingView(getLocalizableString("please_wait"));
}

void SpecialConfirm::commonEmpsAnswered(Picker& p, const connection::PendingAnswer& answer) {
  // Taken down before the outcome is looked at, so no outcome leaves it up. After a refusal or
  // time-out the picker stays open with its choice, ready for another try.
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  switch (answer.outcome) {
    case connection::PendingOutcome::Accepted:
      store::UserDataDAO::getDatabase().addCommonEmp(p.commonEmpIdArray_, false);
      close(p, true);
      return;
    case connection::PendingOutcome::Refused:
      state(p).lastAlert = tips::showAlert(getLocalizableString("specialChoose_addCommonContacts_fail"));
      return;
    case connection::PendingOutcome::TimedOut:
      state(p).lastAlert = tips::showAlert(getLocalizableString("specialChoose_addCommonContacts_timeout"));
      return;
  }
}

// ---- Mode 2 and the rest: the caller's list -------------------------------------------------------

void SpecialConfirm::confirmToCallerList(Picker& p) {
  // The schedule screens hide their bar; it comes back with them.
  if (auto* nav = p.navigationController()) nav->setNavigationBarHidden(false, false);
  if (auto caller = p.delegete.lock()) {
    // Append first, then redraw: showMemberScrollow has to find the new people already in the
    // list.
    caller->appendToDataArray(p.nowSelectedEmpArray_);
    caller->showMemberScrollow();
  } else {
    specialConfirmLog("no caller's list takes " + memberDetailViewController::joinEmpIds(p.nowSelectedEmpArray_));
  }
  close(p, true);
}

// ---- Mode 7: forwarding -----------------------------------------------------------------------------

void SpecialConfirm::createConvWhenTransferMsg(Picker& p) {
  if (p.search_.bar()) p.search_.bar()->resignFirstResponder();
  // Nothing to forward: said before anything is asked or stored.
  if (!p.forwardRecord) {
    state(p).lastAlert = tips::showAlert(getLocalizableString("forward_nothing_to_send"));
    return;
  }
  if (refusedByLimit(p)) return;
  auto& st = state(p);
  // One answer object serves all of this picker's forward alerts. It refers back weakly: the
  // picker owns the state and the state owns this object, so a shared pointer back would form a
  // cycle that never frees.
  if (!st.alertAnswer) st.alertAnswer = std::make_shared<SpecialForwardAlertAnswer>(p.sharedAs<Picker>());
  if (p.nowSelectedEmpArray_.size() == 1) {
    const auto& emp = *p.nowSelectedEmpArray_.front();
    // For one person the id is known at once: emp_id 2048 gives conversation "2048". Nothing is
    // stored yet; that waits for the confirm button.
    p.newConvId = std::to_string(emp.emp_id);
    p.newConvTitle = specialConfirmName(emp);
    p.newConvType = chat::kTalkTypeSingle;
    // Members from an earlier group attempt on the same picker are dropped.
    st.groupMembers.clear();
    st.lastAlert = std::make_shared<ui::AlertView>(
        getLocalizableString("group_sure_sendTo"), p.newConvTitle, st.alertAnswer, getLocalizableString("cancel"),
        std::vector<std::string>{getLocalizableString("confirm")});
    st.lastAlert->show();
    return;
  }
  // Set before createConv because forwardAlertAnswered later reads the type from the picker, when
  // the choice between one person and a group is long past.
  p.newConvType = message::kConvTypeGroup;
  createConv(p);
}

void SpecialConfirm::createConv(Picker& p) {
  auto& st = state(p);
  auto& dao = store::uVarloDAO::getDatabase();
  p.newConvTitle = message::talkSessionUtil2::getTalkSessionUtil().getTitleStrByConvRecord(*p.forwardRecord);
  st.groupMembers = chosenThenOld(p);
  // An id left by an earlier attempt must go, since an empty id is what makes the code below
  // create a new one.
  p.newConvId.clear();
  // Three cases follow. A stored group with the same people that the server has is reused, and the
  // question is asked at once. One marked kGroupNotCreated keeps its id but still goes through the
  // request. With no match, a new id is made from the connection's current time.
  if (auto stored = dao.searchConvsationByConvEmps(st.groupMembers)) {
    p.newConvId = stored->conv_id;
    if (stored->last_msg_id != chat::kGroupNotCreated) {
      showTransferToGroupTips(p);
      return;
    }
    // Known only on this device: created on the server under its own id.
  }
  auto& c = connection::conn::getConn();
  if (p.newConvId.empty()) p.newConvId = message::talkSessionUtil2::getNewConvIdByNowTime(c.getSCurrentTime());
  tips::showLoadingView(getLocalizableString("please_wait"));
  // Local copies feed the request, which the sending closure reads by reference during start();
  // the picker's own fields remain for groupCreated.
  const std::string id = p.newConvId;
  const std::string title = p.newConvTitle;
  const EmpList members = st.groupMembers;
  std::weak_ptr<Picker> weak = p.sharedAs<Picker>();
  const bool sent = st.createGroup.start(
      connection::PendingKind::CreateGroup, id, [&] { return c.createConversation(id, title, members); },
      [weak](const connection::PendingAnswer& answer) {
        if (auto picker = weak.lock()) groupCreated(*picker, answer);
      });
  if (!sent) {
    // The loading view went up before the request was started, so a failed start has to take it
    // down here; no answer will come to do it.
    tips::hideLoadingView();
    alert(p, getLocalizableString("hint"), getLocalizableString("group_creat_group_fail"));
  }
}

void SpecialConfirm::groupCreated(Picker& p, const connection::PendingAnswer& answer) {
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  switch (answer.outcome) {
    case connection::PendingOutcome::Refused:
      alert(p, getLocalizableString("hint"), getLocalizableString("group_creat_group_fail"));
      return;
    case connection::PendingOutcome::TimedOut:
      alert(p, getLocalizableString("hint"), getLocalizableString("group_creat_group_timeout"));
      return;
    case connection::PendingOutcome::Accepted:
      break;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  auto& c = connection::conn::getConn();
  // A group that existed only on this device already has its conversation, so it is created only
  // when absent. The created flag is set after that, in both cases.
  if (!dao.searchConversationBy(p.newConvId)) {
    message::talkSessionUtil2::createConversation(message::kConvTypeGroup, p.newConvId, p.newConvTitle,
                                                  c.getSCurrentTime(), state(p).groupMembers, 0);
  }
  dao.setGroupCreateFlag(p.newConvId);
  showTransferToGroupTips(p);
}

void SpecialConfirm::showTransferToGroupTips(Picker& p) {
  auto& st = state(p);
  if (!st.alertAnswer) st.alertAnswer = std::make_shared<SpecialForwardAlertAnswer>(p.sharedAs<Picker>());
  // The count includes the people already in: three chosen plus the user show as 4.
  const int count = static_cast<int>(st.groupMembers.size());
  st.lastAlert = std::make_shared<ui::AlertView>(
      getLocalizableString("group_sure_sendTo"), platform::format(getLocalizableString("group_groupChats_d"), {count}),
      st.alertAnswer, getLocalizableString("cancel"), std::vector<std::string>{getLocalizableString("confirm")});
  st.lastAlert->show();
}

void SpecialForwardAlertAnswer::clickedButtonAtIndex(ui::AlertView& /*alert*/, int index) {
  if (auto picker = picker_.lock()) SpecialConfirm::forwardAlertAnswered(*picker, index);
}

// Index 1 is the single button beside cancel. Any other index leaves everything as it was, so the
// user can change the choice and confirm again.
void SpecialConfirm::forwardAlertAnswered(Picker& p, int index) {
  // Cancel keeps the picker and its choice (and a group created meanwhile).
  if (index != 1 || !p.forwardRecord) return;
  // Only the single conversation is made at this point; a group was either found in the store or
  // created before the question was shown.
  if (p.newConvType == chat::kTalkTypeSingle) {
    message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(p.newConvId, p.newConvTitle);
  }
  // The record is pointed at its new conversation before the chat screen gets it: both share the
  // same object, and saveForwardMsg must see the new id and type, not those of the conversation it
  // came from.
  p.forwardRecord->conv_id = p.newConvId;
  p.forwardRecord->conv_type = p.newConvType;
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->forwardRecord = p.forwardRecord;
  // If saving fails, neither flag is set, so this confirm asks for no sending; the picker closes
  // all the same.
  if (talk->saveForwardMsg()) {
    // A refresh is needed only when the shared chat screen already holds the target conversation.
    if (p.newConvId == talk->convId) talk->needUpdateTag = true;
    // Sent once, when the chat screen next shows.
    talk->sendForwardMsgFlag = true;
  }
  close(p, true);
}

// ---- The list of chosen people ----------------------------------------------------------------------

void SpecialConfirm::showChosenList(Picker& p) {
  auto* nav = p.navigationController();
  if (!nav) return;
  // Set only once a stack is known to exist, and before the push that covers the picker.
  p.isDetailAction_ = true;
  auto list = std::make_shared<memberDetailViewController>();
  list->setTitle(platform::format(getLocalizableString("specialChoose_choosed_contacts"),
                                  {static_cast<int>(p.nowSelectedEmpArray_.size())}));
  // Only the newly chosen people are listed, matching the count in the title; those already in are
  // left out.
  list->emp_id_list = memberDetailViewController::joinEmpIds(p.nowSelectedEmpArray_);
  nav->pushViewController(list, true);
}

}  // namespace members
