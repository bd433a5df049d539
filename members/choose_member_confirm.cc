// The member picker's confirm: one branch per typeTag. New groups, adding
// members and forwarding go to CreateGroupUtil and the forward functions
// (one engine for every caller); this file opens single chats, hands the
// choice to web pages, light apps, delegates and the caller's list, and
// sends the frequent-list changes of modes 5 and 6.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chat/chat_message_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/frequent_lists.h"
#include "contacts/permission_util.h"
#include "contacts/select_cells.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_files.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/user_tips_util.h"
#include "members/create_group_util.h"
#include "members/new_choose_member_view_controller.h"
#include "members/special_choose_member_confirm.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace members {

namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using EmpList = std::vector<std::shared_ptr<store::Emp>>;

void confirmLog(const std::string& text) { foundation::LogUtil::debug("addButtonPressed " + text); }

// Alert texts of the frequent-list answers, by data type.
struct CommonListTexts {
  // Both fields hold localization keys, not finished texts; commonListAnswered looks one up only
  // when it shows the alert.
  const char* refused;
  const char* timedOut;
};
// Any data type other than kCommonDepts gets the contact texts, so a further list type needs its
// own branch here.
CommonListTexts commonListTexts(std::uint8_t dataType) {
  if (dataType == store::kCommonDepts) return {"me_common_departments_add_failure", "me_common_departments_add_timeout"};
  return {"specialChoose_addCommonContacts_fail", "specialChoose_addCommonContacts_timeout"};
}

}  // namespace

// ---- Limits ----------------------------------------------------------------------------------

bool NewChooseMemberViewController::limitExceeded() const {
  // Both counts become int before the subtraction, so the room left may go below zero instead of
  // wrapping. With a maximum of 100 and 98 people already in, the room is 2: two chosen pass,
  // three exceed. With 105 already in, the room is -5 and even an empty choice exceeds.
  return static_cast<int>(nowSelectedEmpArray_.size()) > maxGroupNum_ - static_cast<int>(oldEmpIdArray_.size());
}

// A true result means the caller has to stop. needShowAlert is asked first, and when it says yes
// the count is not looked at, so the over-limit alert is not added on top.
bool NewChooseMemberViewController::refusedByLimit() {
  if (needShowAlert()) return true;
  if (!limitExceeded()) return false;
  showGroupNumExceedAlert();
  return true;
}

std::function<void(bool)> NewChooseMemberViewController::closeAfterJob() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The engine may call this long after the confirm, when the picker can be gone. The raw pointer
  // is therefore used only after the weak one has shown that the screen still exists.
  return [this, weak](bool animated) {
    if (!weak.lock()) return;
    animated ? closeWith(CancelClose::Dismiss) : dismissSelf();
  };
}

CreateGroupUtil& NewChooseMemberViewController::engineFor(std::int32_t job,
                                                           std::weak_ptr<platform::ui::ViewController> caller) {
  auto& util = CreateGroupUtil::getUtil();
  // The engine is one object shared by its callers, so the last job is cleared before this one's
  // fields are set. Reset after the assignments, it could take the new values with it.
  util.resetJob();
  util.typeTag = job;
  util.currentVC = std::move(caller);
  util.closeCaller = closeAfterJob();
  return util;
}

// ---- Confirm -------------------------------------------------------------------------------

void NewChooseMemberViewController::addButtonPressed() {
  // Done for every mode, before the branch is chosen, as some branches close the picker or push
  // another screen.
  if (searchBar_) searchBar_->resignFirstResponder();
  confirmLog(platform::format("typeTag %d chosen %d", {typeTag, static_cast<int>(nowSelectedEmpArray_.size())}));
  switch (typeTag) {
    case kModeDelegateEmps: {
      auto delegate = chooseMemberDelegate.lock();
      // A delegate that is gone or does not answer this call leaves the picker open with its
      // choice.
      if (!delegate || !delegate->answersDidFinishSelectContacts()) return;
      // Copied before the picker closes, so what the delegate receives does not depend on what
      // closing does to the member.
      const EmpList chosen = nowSelectedEmpArray_;
      backButtonPressed();
      delegate->didFinishSelectContacts(chosen);
      return;
    }
    case kModeVeskApp: {
      if (nowSelectedEmpArray_.empty()) return;
      std::weak_ptr<ui::ViewController> weak = weak_from_this();
      // Only the person chosen last is handed over. The picker closes from the callback rather
      // than here, and the weak pointer covers a callback that comes after the screen has gone.
      veskHandOver_.returnSelectUserOfVESK1(nowSelectedEmpArray_.back(), [this, weak] {
        if (weak.lock()) backButtonPressed();
      });
      return;
    }
    case kModeLightApp:
      confirmLightApp();
      return;
    case kModeForward:
    case kModeForwardSingle:
      // Both forward modes share this call; the typeTag passed along is what tells them apart.
      // Closing is left to the forward functions through the callback.
      createConvWhenTransferMsg(typeTag, forwardInputs, nowSelectedEmpArray_, fromWhere, closeAfterJob());
      return;
    case kModeCommonDepts:
      confirmCommonList(store::kCommonDepts);
      return;
    case kModeCommonContacts:
      confirmCommonList(store::kCommonEmps);
      return;
    case kModeWebChoice:
      confirmWebChoice();
      return;
    case kModeChatOrGroup:
      confirmChatFromSingle();
      return;
    case kModeNewChat:
      confirmNewChat();
      return;
    case kModeAddToGroup:
      confirmAddMembers();
      return;
    default:
      confirmToCallerList();
      return;
  }
}

void NewChooseMemberViewController::confirmLightApp() {
  std::string codes;
  for (const auto& emp : nowSelectedEmpArray_) {
    // The comma goes in front of every code but the first, so codes 101 and 102 give "101,102"
    // with none at the end. An empty choice gives an empty string, which the delegate still
    // receives.
    if (!codes.empty()) codes += ",";
    codes += emp->empCode.get();
  }
  foundation::LogUtil::debug(platform::format("%s 需要把选择的 %d 个用户传给轻应用",
                                              {"addButtonPressed", static_cast<int>(nowSelectedEmpArray_.size())}));
  // Locked before the picker closes: the strong pointer keeps the delegate alive through the
  // closing, and it is told afterwards.
  auto delegate = chooseMemberDelegate.lock();
  backButtonPressed();
  if (delegate) delegate->didSelectContacts(codes);
}

void NewChooseMemberViewController::confirmWebChoice() {
  // The limit is tested before the lists are joined, because limitExceeded already subtracts the
  // people who were in before. The page then gets everybody, the newly chosen first.
  if (refusedByLimit()) return;
  EmpList people = nowSelectedEmpArray_;
  people.insert(people.end(), oldEmpIdArray_.begin(), oldEmpIdArray_.end());
  platform::Array rows = SpecialConfirm::webChoiceRows(people);
  // Only the page that opened the picker takes the people: several web
  // screens may be observing.
  platform::Dictionary info;
  // With the delegate gone the key is left out, and the notification is posted without an opener.
  if (auto delegate = chooseMemberDelegate.lock()) info.set(apps::kJsChooseOpenerKey, platform::Value::object(delegate));
  platform::NotificationCenter::defaultCenter().post(apps::kJsChooseNotification, platform::Value(std::move(rows)),
                                                     std::move(info));
  backButtonPressed();
}

void NewChooseMemberViewController::confirmChatFromSingle() {
  auto talk = chat::talkSessionViewController::getTalkSession();
  EmpList members = nowSelectedEmpArray_;
  // Exactly one chosen person opens a single chat, where the limit plays no part. Other counts
  // take the group branch, which can still stop at the limit before the session is touched.
  if (members.size() == 1) {
    const auto& other = members.front();
    talk->titleStr = other->emp_name().value_or("");
    talk->talkType = chat::kTalkTypeSingle;
    talk->fromType = 4;
    members.insert(members.end(), oldEmpIdArray_.begin(), oldEmpIdArray_.end());
    talk->convEmps = members;
    talk->setConvId(std::to_string(other->emp_id));
  } else {
    if (refusedByLimit()) return;
    talk->titleStr = getLocalizableString("specialChoose_multi_session");
    talk->talkType = chat::kTalkTypeGroup;
    talk->setConvId("");
    talk->fromType = 4;
    members.insert(members.end(), oldEmpIdArray_.begin(), oldEmpIdArray_.end());
    talk->convEmps = members;
  }
  talk->needUpdateTag = true;
  if (auto* nav = navigationController()) nav->pushViewController(talk, true);
}

void NewChooseMemberViewController::confirmNewChat() {
  // The user stands first: only he chosen, nothing to do.
  if (nowSelectedEmpArray_.size() < 2) return;
  // Two entries are the user and one other person, which makes a single chat and skips the limit.
  if (nowSelectedEmpArray_.size() == 2) {
    // The single chat with the other person (element 1), no request.
    engineFor(kJobNewChat, weak_from_this()).createSingleConversation(nowSelectedEmpArray_);
    return;
  }
  // From three entries up it is a group. The user is among the chosen and so takes one place: with
  // a maximum of 50 and nobody already in, he and 49 others pass, and a fiftieth other person is
  // refused.
  if (refusedByLimit()) return;
  EmpList members = nowSelectedEmpArray_;
  // The earlier people are appended at the end, so the user keeps the first place.
  members.insert(members.end(), oldEmpIdArray_.begin(), oldEmpIdArray_.end());
  engineFor(kJobNewChat, weak_from_this()).createConv(members);
}

void NewChooseMemberViewController::confirmAddMembers() {
  if (refusedByLimit()) return;
  // Only the new people are sent; those already in matter just for the limit above. The job's
  // screen is the one that opened the picker, whereas a new chat names the picker itself.
  engineFor(kJobAddMembers, delegeteScreen).addConvEmp(nowSelectedEmpArray_);
}

void NewChooseMemberViewController::confirmToCallerList() {
  // The bar is shown again and the picker popped whether or not the caller still exists.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  if (auto caller = delegete.lock()) {
    // The choice is added to the caller's list, not put in its place, and showMemberScrollow comes
    // after so that it works on the longer list.
    caller->appendToDataArray(nowSelectedEmpArray_);
    caller->showMemberScrollow();
  }
  closeWith(CancelClose::Pop);
}

// ---- Frequent contacts and departments (177) ---------------------------------------------------

void NewChooseMemberViewController::confirmCommonList(std::uint8_t dataType) {
  // Departments are already kept as ids, while people have to be turned into ids first. From there
  // both kinds take the same path: size check, request, and commonListAnswered for the result.
  std::vector<std::string> ids;
  if (dataType == store::kCommonDepts) {
    if (selectedDepts_.empty()) {
      auto alert = std::make_shared<ui::AlertView>(getLocalizableString("me_common_departments_no_selected"), "",
                                                   std::weak_ptr<ui::AlertViewDelegate>{},
                                                   getLocalizableString("confirm"), std::vector<std::string>{});
      alert->show();
      return;
    }
    ids = selectedDepts_;
  } else {
    // Emptied first, because the picker stays open after a refusal and a second press would
    // otherwise send the earlier ids again. The list is a member since commonListAnswered stores
    // from it once the server agrees.
    commonEmpIdArray_.clear();
    for (const auto& emp : nowSelectedEmpArray_) commonEmpIdArray_.push_back(std::to_string(emp->emp_id));
    ids = commonEmpIdArray_;
  }
  // One change carries at most 400 ids; the connection would refuse more
  // without a word, so the user hears it here.
  if (ids.size() > store::UserDataConn::kMaxChangeIds) {
    const char* key = dataType == store::kCommonDepts ? "me_common_departments_max" : "specialChoose_max_common_contacts";
    foundation::UserTipsUtil::showAlert(
        platform::format(getLocalizableString(key), {static_cast<int>(store::UserDataConn::kMaxChangeIds)}));
    return;
  }
  platform::Array data;
  for (const auto& id : ids) data.push_back(id);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The sending lambda borrows data from this call, so it may run only while start is running. The
  // answer comes later, so its lambda copies what it needs and holds the screen weakly.
  const bool sent = userDataRequest_.start(
      connection::PendingKind::UserData, std::to_string(dataType),
      [&data, dataType] {
        return store::UserDataConn::getConn().sendModiRequestWithDataType(dataType, store::kUserDataAdd, data);
      },
      [this, weak, dataType](const connection::PendingAnswer& answer) {
        if (weak.lock()) commonListAnswered(dataType, answer);
      });
  // commonListAnswered is what takes the loading view down, so it goes up only when a request is
  // really under way.
  if (sent) foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
}

void NewChooseMemberViewController::commonListAnswered(std::uint8_t dataType, const connection::PendingAnswer& answer) {
  // Taken down before the outcome is looked at, so it goes away for all three and does not stay
  // beside an alert.
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  const CommonListTexts texts = commonListTexts(dataType);
  switch (answer.outcome) {
    case connection::PendingOutcome::Accepted: {
      // The local lists change only in this branch, after the server has accepted, so a refused or
      // timed-out change leaves them as they were.
      auto& dao = store::UserDataDAO::getDatabase();
      if (dataType == store::kCommonDepts) {
        dao.addCommonDept(selectedDepts_);
      } else {
        dao.addCommonEmp(commonEmpIdArray_, false);
      }
      closeWith(CancelClose::Dismiss);
      return;
    }
    case connection::PendingOutcome::Refused:
      // The picker is not closed here or on a timeout, so the user can press again with the same
      // choice.
      foundation::UserTipsUtil::showAlert(getLocalizableString(texts.refused));
      return;
    case connection::PendingOutcome::TimedOut:
      foundation::UserTipsUtil::showAlert(getLocalizableString(texts.timedOut));
      return;
  }
}

// ---- Showing a chat ------------------------------------------------------------------------------

void NewChooseMemberViewController::hideAndNotifyOpenTalkSession(
    const std::shared_ptr<chat::talkSessionViewController>& talk) {
  // The qualified name reaches the engine's function; without it this method would call itself.
  CreateGroupUtil::hideAndNotifyOpenTalkSession(talk);
  dismissSelf();
}

void NewChooseMemberViewController::openConversation(const store::Conversation& conv) {
  // Only records of type 0 open a chat; a tap on any other does nothing.
  if (conv.recordType != 0) return;
  auto talk = chat::talkSessionViewController::getTalkSession();
  // These two kinds are pushed on top of the picker and take their one person from the record. A
  // group instead reads its members from the database and goes through
  // hideAndNotifyOpenTalkSession, which also dismisses the picker.
  if (conv.conv_type == chat::kTalkTypeSingle || conv.conv_type == chat::kTalkTypeMassMessage) {
    talk->talkType = conv.conv_type;
    // conv_title serves only when the record has no person. A person without a name gives an empty
    // title.
    talk->titleStr = conv.emp ? conv.emp->getEmpName().value_or("") : conv.conv_title;
    talk->setConvId(conv.conv_id);
    // Cleared even when there is no person to add, so members set on the session earlier do not
    // stay in this chat.
    talk->convEmps.clear();
    if (conv.emp) talk->convEmps.push_back(conv.emp);
    talk->needUpdateTag = true;
    if (auto* nav = navigationController()) nav->pushViewController(talk, true);
    return;
  }
  talk->talkType = chat::kTalkTypeGroup;
  // A remark goes before the title: a group titled "Sales" with the remark "Sales north" opens as
  // "Sales north".
  talk->titleStr = conv.conv_remark.empty() ? conv.conv_title : conv.conv_remark;
  talk->setConvId(conv.conv_id);
  talk->needUpdateTag = true;
  talk->convEmps = store::uVarloDAO::getDatabase().getAllConvEmpBy(conv.conv_id);
  talk->last_msg_id = conv.last_msg_id;
  hideAndNotifyOpenTalkSession(talk);
}

// ---- Logo changes ------------------------------------------------------------------------------

void NewChooseMemberViewController::processNewConvNotification(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  // Before the view is loaded there are no rows to refresh, so the change can be dropped.
  if (!payload || payload->cmdId() != foundation::StringUtil::kUserLogoChangedCmdId || !payload->info() || !isViewLoaded()) return;
  const std::int32_t empId = payload->info()->get("emp_id").intValue();
  // While the search is active only its table is refreshed, and the method returns even without a
  // match. The index in searchResults_ doubles as the row number, so the two must stay in step.
  if (searchDisplay_ && searchDisplay_->isActive()) {
    for (std::size_t i = 0; i < searchResults_.size(); ++i) {
      const auto& emp = searchResults_[i].emp;
      if (!emp || emp->emp_id != empId) continue;
      searchDisplay_->searchResultsTableView().reloadRows({ui::IndexPath{0, i}}, ui::TableViewRowAnimation::Automatic);
      return;
    }
    return;
  }
  // The loop below takes itemArray_ positions for table rows, so it is not run while the root
  // organisation is displayed.
  if (displayRootOrg() || !table_) return;
  for (std::size_t i = 0; i < itemArray_.size(); ++i) {
    const auto& row = itemArray_[i];
    if (row.dept) return;  // people stand before the departments
    if (!row.emp || row.emp->emp_id != empId) continue;
    // One row is reloaded rather than the table, and the search ends at the first match.
    table_->reloadRows({ui::IndexPath{0, i}}, ui::TableViewRowAnimation::Automatic);
    return;
  }
}

}  // namespace members
