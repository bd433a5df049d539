#include "members/mass_choose_member_view_controller.h"

#include <algorithm>
#include <utility>

#include "chat/chat_screen_state.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/permission_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/format.h"
#include "platform/timer.h"
#include "platform/ui/navigation_controller.h"
#include "store/org_dao.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace members {

namespace {

namespace ui = platform::ui;

std::shared_ptr<chooseForSepcialViewController>& massKeptInstance() {
  static std::shared_ptr<chooseForSepcialViewController> instance;
  return instance;
}

std::vector<std::int32_t> massIdsOf(const std::vector<std::string>& texts) {
  std::vector<std::int32_t> ids;
  ids.reserve(texts.size());
  for (const auto& text : texts) {
    const std::string trimmed = foundation::StringUtil::trimString(text);
    if (!trimmed.empty()) ids.push_back(platform::intValueOf(trimmed));
  }
  return ids;
}

}  // namespace

std::shared_ptr<chooseForSepcialViewController> chooseForSepcialViewController::kept() {
  auto& instance = massKeptInstance();
  if (!instance) instance = std::make_shared<chooseForSepcialViewController>();
  return instance;
}

void chooseForSepcialViewController::forgetKept() { massKeptInstance().reset(); }

int chooseForSepcialViewController::readLimit() const {
  auto user = store::uVarloUser::getDatabase();
  user->getPurviewValue();
  return user->isCanMass_maxGroupNum();
}

bool chooseForSepcialViewController::refusesAddition(std::size_t adding) {
  // Only the chosen people count; the user, already in, does not.
  if (nowSelectedEmpArray().size() + adding <= static_cast<std::size_t>(std::max(maxGroupNum(), 0))) return false;
  showGroupNumExceedAlert();
  return true;
}

bool chooseForSepcialViewController::refusesFilterDeptTick(const store::Dept& dept) {
  return refusesAddition(static_cast<std::size_t>(std::max(dept.totalNum, 0)));
}

std::shared_ptr<ui::AlertView> chooseForSepcialViewController::showGroupNumExceedAlert() {
  return foundation::UserTipsUtil::showAlertWithTitle(foundation::StringUtil::getAlertTitle(),
                                                       platform::format("群组的成员个数最多为%d个", {maxGroupNum()}));
}

void chooseForSepcialViewController::startAfresh() {
  specialChooseMemberViewController::startAfresh();
  tickedDepts_.clear();
  deptArray_ = store::uVarloDAO::getDatabase().getDeptList();
  deptIndex_.clear();
  for (std::size_t i = 0; i < deptArray_.size(); ++i) {
    deptArray_[i]->isChecked = false;
    deptIndex_.emplace(deptArray_[i]->dept_id, i);
  }
}

// ---- Department ticks ------------------------------------------------------------------------

void chooseForSepcialViewController::setDeptTick(std::int32_t deptId, bool ticked) {
  if (ticked) {
    tickedDepts_.insert(deptId);
  } else {
    tickedDepts_.erase(deptId);
  }
  if (auto it = deptIndex_.find(deptId); it != deptIndex_.end()) deptArray_[it->second]->isChecked = ticked;
  for (const auto& row : itemArray_.rows()) {
    if (row.dept && row.dept->dept_id == deptId) row.dept->isChecked = ticked;
  }
}

void chooseForSepcialViewController::selectByDept(std::int32_t deptId, bool status) {
  const std::vector<std::int32_t> ids = deptsUnder(deptId);
  auto table = connection::conn::getConn().allEmpArray();
  // The rule of mayChoose for the directory's own records, without a lookup
  // per person: a large department is thousands of them.
  std::unordered_set<std::int32_t> old;
  for (const auto& emp : oldEmpIdArray_) {
    if (emp) old.insert(emp->emp_id);
  }
  const auto own = platform::intValueOf(connection::conn::getConn().userId.get());
  std::unordered_set<std::int32_t> removed;
  for (std::int32_t id : ids) {
    if (table) {
      if (auto it = table->byDept.find(id); it != table->byDept.end()) {
        if (status) {
          nowSelectedEmpArray_.reserve(nowSelectedEmpArray_.size() + it->second.size());
          chosenIds_.reserve(chosenIds_.size() + it->second.size());
        }
        for (const auto& record : it->second) {
          const store::Emp& e = *record;
          if (e.emp_id == own || old.contains(e.emp_id) || e.permission->isHidden() || !e.permission->canSendMsg()) {
            continue;
          }
          record->isSelected = status;
          if (!status) {
            removed.insert(e.emp_id);
          } else if (chosenIds_.insert(e.emp_id).second) {
            nowSelectedEmpArray_.push_back(record);
          }
        }
      }
    }
    if (status) {
      tickedDepts_.insert(id);
    } else {
      tickedDepts_.erase(id);
    }
    if (auto it = deptIndex_.find(id); it != deptIndex_.end()) deptArray_[it->second]->isChecked = status;
  }
  if (!removed.empty()) {
    for (std::int32_t id : removed) chosenIds_.erase(id);
    std::erase_if(nowSelectedEmpArray_, [&removed](const auto& e) { return e && removed.contains(e->emp_id); });
  }
  // The ancestors follow; the department itself is what was asked.
  std::vector<std::int32_t> parents = massIdsOf(store::uVarloDAO::getDatabase().getParentDepts(std::to_string(deptId)));
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
    if (*it == deptId) continue;
    setDeptTick(*it, status && deptFullyChosen(*it));
  }
}

bool chooseForSepcialViewController::deptFullyChosen(std::int32_t deptId) const {
  // Its own people: every one that may be chosen is chosen, and there is
  // at least one person or sub-department to send to.
  bool any = false;
  if (auto table = connection::conn::getConn().allEmpArray()) {
    if (auto it = table->byDept.find(deptId); it != table->byDept.end()) {
      for (const auto& record : it->second) {
        if (!mayChoose(*record)) continue;
        if (!isChosen(record->emp_id)) return false;
        any = true;
      }
    }
  }
  // Its listed sub-departments: each that this screen knows is ticked.
  for (std::int32_t sub : deptsUnder(deptId)) {
    if (sub == deptId || !deptIndex_.contains(sub)) continue;
    if (!isDeptTicked(sub)) return false;
    any = true;
  }
  return any;
}

void chooseForSepcialViewController::refreshDeptAndAncestors(std::int32_t deptId, bool mayTick) {
  setDeptTick(deptId, mayTick && deptFullyChosen(deptId));
  std::vector<std::int32_t> parents = massIdsOf(store::uVarloDAO::getDatabase().getParentDepts(std::to_string(deptId)));
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
    if (*it == deptId) continue;
    setDeptTick(*it, mayTick && deptFullyChosen(*it));
  }
}

void chooseForSepcialViewController::personMarkChanged(const std::shared_ptr<store::Emp>& emp) {
  if (!emp) return;
  // Every department of the person: his records in the directory (a store
  // copy of a recent list carries the category in emp_dept).
  std::vector<std::int32_t> depts;
  for (const auto& record : connection::conn::getConn().getEmpByEmpId(emp->emp_id)) depts.push_back(record->emp_dept);
  const bool chosen = isChosen(emp->emp_id);
  for (std::int32_t dept : depts) refreshDeptAndAncestors(dept, chosen);
}

// ---- Confirming ----------------------------------------------------------------------------------

chooseForSepcialViewController::MassRecipients chooseForSepcialViewController::massRecipients() const {
  MassRecipients out;
  out.total = static_cast<std::int32_t>(nowSelectedEmpArray_.size());
  // The ticked departments: the store's list order, then those it lacks.
  std::vector<std::shared_ptr<store::Dept>> depts;
  for (const auto& dept : deptArray_) {
    if (isDeptTicked(dept->dept_id)) depts.push_back(dept);
  }
  std::vector<std::int32_t> missing;
  for (std::int32_t id : tickedDepts_) {
    if (!deptIndex_.contains(id)) missing.push_back(id);
  }
  std::sort(missing.begin(), missing.end());
  auto& dao = store::uVarloDAO::getDatabase();
  for (std::int32_t id : missing) {
    auto dept = std::make_shared<store::Dept>();
    dept->dept_id = id;
    if (auto row = dao.searchDept(std::to_string(id))) dept->dept_name = row->get("dept_name").stringValue();
    depts.push_back(std::move(dept));
  }
  // A department inside another ticked one goes as part of it.
  std::unordered_set<std::int32_t> inside;
  for (const auto& dept : depts) {
    for (std::int32_t sub : deptsUnder(dept->dept_id)) {
      if (sub != dept->dept_id) inside.insert(sub);
    }
  }
  for (const auto& dept : depts) {
    if (!inside.contains(dept->dept_id)) out.members.emplace_back(dept);
  }
  out.depts = out.members.size();
  // People of a ticked department (sent or pruned) go with it.
  for (const auto& emp : nowSelectedEmpArray_) {
    if (!emp || contacts::isOwnEmpId(emp->emp_id) || isDeptTicked(emp->emp_dept)) continue;
    out.members.emplace_back(emp);
  }
  return out;
}

void chooseForSepcialViewController::addButtonPressed() {
  if (searchBar()) searchBar()->resignFirstResponder();
  if (nowSelectedEmpArray_.empty() && tickedDepts_.empty()) return;
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("please_wait"));
  hudShown_ = true;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  platform::Timer::schedule(kConfirmDelay, false, [this, weak](platform::Timer&) {
    if (weak.lock()) gotoMassTalkSession();
  });
}

void chooseForSepcialViewController::gotoMassTalkSession() {
  if (searchBar()) searchBar()->resignFirstResponder();
  MassRecipients recipients = massRecipients();
  if (recipients.depts > kMaxDepts) {
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    hudShown_ = false;
    foundation::UserTipsUtil::showAlert(platform::format(
        foundation::StringUtil::getLocalizableString("mass_max_depts"), {static_cast<int>(kMaxDepts)}));
    return;
  }
  foundation::LogUtil::debug(platform::format("gotoMassTalkSession members %d total %d",
                                              {static_cast<int>(recipients.members.size()), recipients.total}));
  auto talk = chat::talkSessionViewController::getTalkSession();
  talkSession = talk;
  talk->talkType = chat::kTalkTypeMassChat;
  // The recipients go with the conversation the chat screen creates; its
  // sends read them from the mass store.
  talk->convEmps.clear();
  talk->massMembers = std::move(recipients.members);
  talk->setConvId("");
  talk->needUpdateTag = true;
  talk->massTotalEmpCount = recipients.total;
  if (auto* nav = navigationController()) {
    nav->pushViewController(talk, true);
  } else {
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    hudShown_ = false;
  }
}

void chooseForSepcialViewController::viewDidDisappear(bool animated) {
  specialChooseMemberViewController::viewDidDisappear(animated);
  // The chat screen is in view: the HUD of the confirm blocks touches.
  if (hudShown_) {
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    hudShown_ = false;
  }
}

}  // namespace members
