/*
 * Keeps the recipients chosen for a mass message, as single people and as whole departments, and
 * passes them to the chat screen on confirming. A department's plain people are held as one block,
 * a count and a position among the single entries, so ticking a large department adds no entry per
 * person. A block is split into entries when one of its people leaves or the directory is
 * reloaded. Department ticks are tracked beside the people and worked out again upwards after a
 * change. Lookups find people only after startAfresh or followDirectory has sorted the directory.
 */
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

// Returned by reference, so kept() can fill the one static pointer and forgetKept() can empty it.
std::shared_ptr<chooseForSepcialViewController>& massKeptInstance() {
  static std::shared_ptr<chooseForSepcialViewController> instance;
  return instance;
}

// Blank texts are dropped rather than turned into id 0: " 12 ", "" and "7" give 12 and 7.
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

// Gives up only this reference: a screen that something else still holds lives on, while the next
// kept() makes a new one.
void chooseForSepcialViewController::forgetKept() { massKeptInstance().reset(); }

int chooseForSepcialViewController::readLimit() const {
  auto user = store::uVarloUser::getDatabase();
  user->getPurviewValue();
  return user->isCanMass_maxGroupNum();
}

// With a limit of 100 and 98 chosen, adding 2 passes and adding 3 is refused with the alert. A
// negative limit counts as 0; cast as it is, it would become a huge unsigned number and refuse
// nothing.
bool chooseForSepcialViewController::refusesAddition(std::size_t adding) {
  // Only the chosen people count; the user, already in, does not.
  if (chosenCount() + adding <= static_cast<std::size_t>(std::max(maxGroupNum(), 0))) return false;
  showGroupNumExceedAlert();
  return true;
}

// Judged by the department's totalNum as a whole, before its people are looked at; nothing is
// taken off for those already chosen.
bool chooseForSepcialViewController::refusesFilterDeptTick(const store::Dept& dept) {
  return refusesAddition(static_cast<std::size_t>(std::max(dept.totalNum, 0)));
}

std::shared_ptr<ui::AlertView> chooseForSepcialViewController::showGroupNumExceedAlert() {
  return foundation::UserTipsUtil::showAlertWithTitle(foundation::StringUtil::getAlertTitle(),
                                                       platform::format("群组的成员个数最多为%d个", {maxGroupNum()}));
}

void chooseForSepcialViewController::startAfresh() {
  specialChooseMemberViewController::startAfresh();
  // A choice confirmed on page 1 leaves its marks (only Cancel clears them
  // as the screen goes): the shared records every list shows start unmarked.
  connection::conn::getConn().setAllEmpNotSelect();
  // Blocks, their running total and the merged list's stale flag are reset together: chosenCount
  // and nowSelectedEmpArray rely on them agreeing.
  blocks_.clear();
  blockPeople_ = 0;
  listedStale_ = true;
  tickedDepts_.clear();
  deptArray_ = store::uVarloDAO::getDatabase().getDeptList();
  deptIndex_.clear();
  for (std::size_t i = 0; i < deptArray_.size(); ++i) {
    deptArray_[i]->isChecked = false;
    // Maps a department id to its place in deptArray_, so the index is valid only for this list.
    // Should an id occur twice, emplace keeps the first place.
    deptIndex_.emplace(deptArray_[i]->dept_id, i);
  }
  sortDirectory();
}

// ---- The choice ------------------------------------------------------------------------------

void chooseForSepcialViewController::sortDirectory() {
  // The pointer is kept as a snapshot: othersByDept_ stores positions in its record lists, which
  // mean nothing in another directory. The parent and subtree caches are emptied with it and
  // filled again on demand.
  directory_ = connection::conn::getConn().allEmpArray();
  othersByDept_.clear();
  parentsByDept_.clear();
  subtreeByDept_.clear();
  if (!directory_) return;
  // The rule of mayChoose for a person with one record, without a lookup
  // per person.
  std::unordered_set<std::int32_t> old;
  for (const auto& emp : oldEmpIdArray_) {
    if (emp) old.insert(emp->emp_id);
  }
  const auto own = platform::intValueOf(connection::conn::getConn().userId.get());
  // Five records for four people means that someone has two. When the sizes agree, the lookup per
  // person below is skipped.
  const bool someInTwo = directory_->byEmp.size() != directory_->list.size();
  for (const auto& [deptId, records] : directory_->byDept) {
    for (std::uint32_t i = 0; i < records.size(); ++i) {
      const store::Emp& e = *records[i];
      // Plain means that this one record settles that the person may be chosen: not the user, not
      // already a member, visible, and open to messages. People with several records are never
      // plain, since a block could not account for their other departments.
      bool plain = e.emp_id != own && !old.contains(e.emp_id) && !e.permission->isHidden() && e.permission->canSendMsg();
      if (plain && someInTwo) {
        auto it = directory_->byEmp.find(e.emp_id);
        plain = it != directory_->byEmp.end() && it->second.size() == 1;
      }
      // Only the exceptions are stored, so a department made up of plain people has no entry here.
      if (!plain) othersByDept_[deptId].push_back(i);
    }
  }
}

// The result points into directory_ and othersByDept_, so it must not be used after sortDirectory
// runs. Ten records with two others give plain 8; an unknown department gives null records.
chooseForSepcialViewController::DeptPeople chooseForSepcialViewController::peopleOf(std::int32_t deptId) const {
  DeptPeople out;
  if (!directory_) return out;
  auto it = directory_->byDept.find(deptId);
  if (it == directory_->byDept.end()) return out;
  out.records = &it->second;
  if (auto o = othersByDept_.find(deptId); o != othersByDept_.end()) out.others = &o->second;
  out.plain = it->second.size() - (out.others ? out.others->size() : 0);
  return out;
}

// Worked out at the first request and kept until sortDirectory clears it. Callers that want only
// the departments below skip deptId themselves.
const std::vector<std::int32_t>& chooseForSepcialViewController::subtreeOf(std::int32_t deptId) const {
  auto it = subtreeByDept_.find(deptId);
  if (it == subtreeByDept_.end()) it = subtreeByDept_.emplace(deptId, deptsUnder(deptId)).first;
  return it->second;
}

const std::vector<std::int32_t>& chooseForSepcialViewController::parentsOf(std::int32_t deptId) const {
  auto it = parentsByDept_.find(deptId);
  if (it == parentsByDept_.end()) {
    it = parentsByDept_
             .emplace(deptId, massIdsOf(store::uVarloDAO::getDatabase().getParentDepts(std::to_string(deptId))))
             .first;
  }
  return it->second;
}

// True when someone who is not plain may still be chosen, for example a person with records in two
// departments. A block stands for plain people only, so such a department has to be entered person
// by person. Others who may not be chosen do not matter.
bool chooseForSepcialViewController::mixedDept(const DeptPeople& people) const {
  if (!people.others) return false;
  for (std::uint32_t i : *people.others) {
    if (mayChoose(*(*people.records)[i])) return true;
  }
  return false;
}

// The pointer leads into blocks_ and goes stale once a block is added or erased.
const chooseForSepcialViewController::DeptBlock* chooseForSepcialViewController::blockOf(std::int32_t deptId) const {
  for (const auto& block : blocks_) {
    if (block.deptId == deptId) return &block;
  }
  return nullptr;
}

// Finds the block that covers a person without a list of its people: he must have exactly one
// record, its department must have a block, and the record must not be among the others. Someone
// chosen singly before the block was made is reported as well.
std::optional<std::int32_t> chooseForSepcialViewController::blockDeptOf(std::int32_t empId) const {
  if (blocks_.empty() || !directory_) return std::nullopt;
  auto it = directory_->byEmp.find(empId);
  if (it == directory_->byEmp.end() || it->second.size() != 1) return std::nullopt;
  const store::Emp* record = it->second.front().get();
  if (!blockOf(record->emp_dept)) return std::nullopt;
  const DeptPeople people = peopleOf(record->emp_dept);
  if (people.others) {
    for (std::uint32_t i : *people.others) {
      if ((*people.records)[i].get() == record) return std::nullopt;
    }
  }
  return record->emp_dept;
}

bool chooseForSepcialViewController::isChosen(std::int32_t empId) const {
  return chosenIds_.contains(empId) || blockDeptOf(empId).has_value();
}

// Merges blocks and single entries in the order of choosing. A block's `before` is the index of
// the single entry it precedes: entries A, B and a block with before 1 give A, the block's people,
// B. The merged list is rebuilt only when stale, so whatever changes the choice must set
// listedStale_.
const std::vector<std::shared_ptr<store::Emp>>& chooseForSepcialViewController::nowSelectedEmpArray() const {
  if (blocks_.empty()) return nowSelectedEmpArray_;
  if (!listedStale_) return listed_;
  listed_.clear();
  listed_.reserve(chosenCount());
  std::size_t b = 0;
  // Runs one step past the last entry, so that blocks standing at the very end are listed too.
  for (std::size_t i = 0; i <= nowSelectedEmpArray_.size(); ++i) {
    for (; b < blocks_.size() && blocks_[b].before == i; ++b) {
      forBlockPeople(blocks_[b], [this](const std::shared_ptr<store::Emp>& record) { listed_.push_back(record); });
    }
    if (i < nowSelectedEmpArray_.size()) listed_.push_back(nowSelectedEmpArray_[i]);
  }
  listedStale_ = false;
  return listed_;
}

// The caller sets isSelected first; this method brings the choice into line with it. Choosing
// someone twice, or someone already a member, changes nothing.
void chooseForSepcialViewController::updateNowSelectedEmp(const std::shared_ptr<store::Emp>& emp) {
  if (!emp) return;
  listedStale_ = true;
  if (emp->isSelected) {
    if (isChosen(emp->emp_id) || isEmpOld(*emp)) return;
    nowSelectedEmpArray_.push_back(emp);
    chosenIds_.insert(emp->emp_id);
    return;
  }
  // Someone of a blocked department leaves on his own: the block turns into
  // single entries at its place first, so it no longer stands for him.
  if (auto dept = blockDeptOf(emp->emp_id)) splitBlock(*dept);
  // After a split he is a single entry, so this test finds him and takes out him alone.
  if (chosenIds_.contains(emp->emp_id)) removeChosen({emp->emp_id});
}

// Turns a block into single entries without changing the visible order. With entries A, B and a
// block of three at before 1, the entries become A, p, q, r, B, and a later block at before 2
// moves to 5.
void chooseForSepcialViewController::splitBlock(std::int32_t deptId) {
  auto it = std::find_if(blocks_.begin(), blocks_.end(), [deptId](const DeptBlock& b) { return b.deptId == deptId; });
  if (it == blocks_.end()) return;
  std::vector<std::shared_ptr<store::Emp>> people;
  people.reserve(it->people);
  forBlockPeople(*it, [&people](const std::shared_ptr<store::Emp>& record) { people.push_back(record); });
  const auto at = nowSelectedEmpArray_.begin() + static_cast<std::ptrdiff_t>(it->before);
  nowSelectedEmpArray_.insert(at, people.begin(), people.end());
  for (const auto& record : people) chosenIds_.insert(record->emp_id);
  // Later blocks stand after these entries.
  for (auto later = it + 1; later != blocks_.end(); ++later) later->before += people.size();
  // The total is lowered before the erase, which would invalidate `it`.
  blockPeople_ -= it->people;
  blocks_.erase(it);
  listedStale_ = true;
}

// The block's people leave at once. Positions of other blocks stay right, because a block takes up
// no index among the single entries.
void chooseForSepcialViewController::dropBlock(std::int32_t deptId) {
  auto it = std::find_if(blocks_.begin(), blocks_.end(), [deptId](const DeptBlock& b) { return b.deptId == deptId; });
  if (it == blocks_.end()) return;
  blockPeople_ -= it->people;
  blocks_.erase(it);
  listedStale_ = true;
}

// Removes all the ids in one pass and moves the blocks along. Removing B from A, B, C gives kept
// 0, 1, 1, 2: a block before C moves from 2 to 1, one at the end from 3 to 2.
void chooseForSepcialViewController::removeChosen(const std::unordered_set<std::int32_t>& ids) {
  // kept[i]: the entries kept before the old entry i, where a block that
  // stood there now stands.
  std::vector<std::size_t> kept(nowSelectedEmpArray_.size() + 1, 0);
  std::size_t n = 0;
  for (std::size_t i = 0; i < nowSelectedEmpArray_.size(); ++i) {
    kept[i] = n;
    const auto& e = nowSelectedEmpArray_[i];
    if (e && ids.contains(e->emp_id)) continue;
    nowSelectedEmpArray_[n++] = e;
  }
  kept[nowSelectedEmpArray_.size()] = n;
  nowSelectedEmpArray_.resize(n);
  for (auto& block : blocks_) block.before = kept[block.before];
  for (std::int32_t id : ids) chosenIds_.erase(id);
  listedStale_ = true;
}

// ---- Department ticks ------------------------------------------------------------------------

void chooseForSepcialViewController::setDeptTick(std::int32_t deptId, bool ticked) {
  // The set is the record that isDeptTicked and massRecipients go by, and it also holds
  // departments missing from deptArray_. The isChecked marks on the store list and the rows follow
  // it.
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

// Compares pointers, not contents. The split has to come before sortDirectory, which replaces the
// positions by which a block's people are found.
void chooseForSepcialViewController::followDirectory() {
  if (connection::conn::getConn().allEmpArray() == directory_) return;
  // The directory was loaded again: the blocks become single entries of the
  // records they were made of before its people are sorted anew.
  while (!blocks_.empty()) splitBlock(blocks_.front().deptId);
  sortDirectory();
}

// Ticks or clears a department with everything below it. Each department takes one of three ways:
// person by person when mixed, as a block when ticked, or cleared. Its ancestors are settled last.
void chooseForSepcialViewController::selectByDept(std::int32_t deptId, bool status) {
  followDirectory();
  listedStale_ = true;
  const std::vector<std::int32_t>& ids = subtreeOf(deptId);
  std::unordered_set<std::int32_t> leaving;
  for (std::int32_t id : ids) {
    const DeptPeople people = peopleOf(id);
    if (people.records && status && mixedDept(people)) {
      // Someone here is in two departments: everyone goes one by one, in
      // the department's order.
      for (const auto& record : *people.records) {
        if (!mayChoose(*record)) continue;
        record->isSelected = true;
        updateNowSelectedEmp(record);
      }
    } else if (people.records && status) {
      const bool hadBlock = blockOf(id) != nullptr;
      // The block goes behind the entries present now. Mixed departments handled earlier in this
      // loop may have added some, so the position is read afresh for each department.
      const std::size_t blockAt = nowSelectedEmpArray_.size();
      const bool someAlone = !chosenIds_.empty();
      std::size_t alone = 0;
      people.each([&](const std::shared_ptr<store::Emp>& record, bool plain) {
        if (!plain) return true;  // not to be chosen
        record->isSelected = true;
        // People already chosen singly keep their own entry and are left out of the block's count:
        // 10 plain people with 3 of them alone make a block of 7, and with all 10 alone no block
        // is made. Otherwise chosenCount would count them twice.
        if (someAlone && chosenIds_.contains(record->emp_id)) ++alone;
        return true;
      });
      if (!hadBlock && people.plain > alone) {
        blocks_.push_back(DeptBlock{id, blockAt, people.plain - alone});
        blockPeople_ += people.plain - alone;
      }
    } else if (people.records) {
      // Dropped first, which covers the people the block stood for. Those with entries of their
      // own are gathered in `leaving`, so that the list is rewritten once after the loop and not
      // for each department.
      dropBlock(id);
      const bool someAlone = !chosenIds_.empty();
      people.each([&](const std::shared_ptr<store::Emp>& record, bool plain) {
        if (plain) {
          record->isSelected = false;
          if (someAlone && chosenIds_.contains(record->emp_id)) leaving.insert(record->emp_id);
        } else if (mayChoose(*record)) {
          // The person leaves: none of his records stays ticked.
          if (isChosen(record->emp_id)) leaving.insert(record->emp_id);
          // He may be listed in departments outside this subtree, and their records would
          // otherwise still show him as selected.
          for (const auto& his : connection::conn::getConn().getEmpByEmpId(record->emp_id)) his->isSelected = false;
          record->isSelected = false;
        }
        return true;
      });
    }
    // Done for departments without people too, so that the tick covers the whole subtree and a
    // parent's check does not fail on an empty one.
    if (status) {
      tickedDepts_.insert(id);
    } else {
      tickedDepts_.erase(id);
    }
    if (auto it = deptIndex_.find(id); it != deptIndex_.end()) deptArray_[it->second]->isChecked = status;
  }
  // Has to precede the ancestors' checks, which read chosenIds_.
  if (!leaving.empty()) removeChosen(leaving);
  // The ancestors follow; the department itself is what was asked.
  const std::vector<std::int32_t>& parents = parentsOf(deptId);
  // deptFullyChosen reads the ticks of the departments below, so a nearer ancestor must be settled
  // before a farther one; hence the walk from the back. When clearing, each ancestor loses its
  // tick without being checked.
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
    if (*it == deptId) continue;
    setDeptTick(*it, status && deptFullyChosen(*it));
  }
}

bool chooseForSepcialViewController::deptFullyChosen(std::int32_t deptId) const {
  // Its own people: every one that may be chosen is chosen, and there is
  // at least one person or sub-department to send to.
  bool any = false;
  const bool block = blockOf(deptId) != nullptr;
  // The callback returns false to stop at the first person who is missing. A block answers for all
  // plain people at once; those who may not be chosen are passed over and do not set `any`, so a
  // department of only such people is not full.
  const bool allChosen = peopleOf(deptId).each([&](const std::shared_ptr<store::Emp>& record, bool plain) {
    if (plain) {
      if (!block && !chosenIds_.contains(record->emp_id)) return false;
    } else if (!mayChoose(*record)) {
      return true;
    } else if (!isChosen(record->emp_id)) {
      return false;
    }
    any = true;
    return true;
  });
  if (!allChosen) return false;
  // Its listed sub-departments: each that this screen knows is ticked.
  for (std::int32_t sub : subtreeOf(deptId)) {
    // Departments not in deptArray_ are ignored, as a tick the list cannot offer would keep the
    // parent from ever being full.
    if (sub == deptId || !deptIndex_.contains(sub)) continue;
    if (!isDeptTicked(sub)) return false;
    any = true;
  }
  return any;
}

// With mayTick false the ticks are cleared straight away: one person missing is enough to make the
// department and all its ancestors incomplete.
void chooseForSepcialViewController::refreshDeptAndAncestors(std::int32_t deptId, bool mayTick) {
  setDeptTick(deptId, mayTick && deptFullyChosen(deptId));
  const std::vector<std::int32_t>& parents = parentsOf(deptId);
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
    if (*it == deptId) continue;
    setDeptTick(*it, mayTick && deptFullyChosen(*it));
  }
}

// Call it after the choice has been updated, since isChosen decides whether ticks may appear or
// must go. Someone in two departments has both chains of ancestors refreshed.
void chooseForSepcialViewController::personMarkChanged(const std::shared_ptr<store::Emp>& emp) {
  if (!emp) return;
  followDirectory();
  // Every department of the person: his records in the directory (a store
  // copy of a recent list carries the category in emp_dept).
  std::vector<std::int32_t> depts;
  for (const auto& record : connection::conn::getConn().getEmpByEmpId(emp->emp_id)) depts.push_back(record->emp_dept);
  const bool chosen = isChosen(emp->emp_id);
  for (std::int32_t dept : depts) refreshDeptAndAncestors(dept, chosen);
}

// ---- Confirming ----------------------------------------------------------------------------------

chooseForSepcialViewController::MassRecipients chooseForSepcialViewController::massRecipients() const {
  // Members and total count different things: one ticked department with 40 chosen people plus 2
  // people from elsewhere gives 3 members and a total of 42.
  MassRecipients out;
  out.total = static_cast<std::int32_t>(chosenCount());
  // The ticked departments: the store's list order, then those it lacks.
  std::vector<std::shared_ptr<store::Dept>> depts;
  for (const auto& dept : deptArray_) {
    if (isDeptTicked(dept->dept_id)) depts.push_back(dept);
  }
  std::vector<std::int32_t> missing;
  for (std::int32_t id : tickedDepts_) {
    if (!deptIndex_.contains(id)) missing.push_back(id);
  }
  // Sorted by id, so that the order does not depend on how the set stores them.
  std::sort(missing.begin(), missing.end());
  auto& dao = store::uVarloDAO::getDatabase();
  for (std::int32_t id : missing) {
    auto dept = std::make_shared<store::Dept>();
    dept->dept_id = id;
    // Without a store row the department still goes out, by its id and with no name set.
    if (auto row = dao.searchDept(std::to_string(id))) dept->dept_name = row->get("dept_name").stringValue();
    depts.push_back(std::move(dept));
  }
  // A department inside another ticked one goes as part of it.
  std::unordered_set<std::int32_t> inside;
  // If 10 is ticked and 11 lies below it and is ticked too, only 10 is sent. The subtree reaches
  // down all levels, so a grandchild is left out as well.
  for (const auto& dept : depts) {
    for (std::int32_t sub : subtreeOf(dept->dept_id)) {
      if (sub != dept->dept_id) inside.insert(sub);
    }
  }
  for (const auto& dept : depts) {
    if (!inside.contains(dept->dept_id)) out.members.emplace_back(dept);
  }
  // Taken before people are added, because the limit checked on confirming applies to departments
  // only.
  out.depts = out.members.size();
  // People of a ticked department (sent or pruned) go with it.
  for (const auto& emp : nowSelectedEmpArray()) {
    // A person is matched by the emp_dept of the record that was chosen. Departments left out
    // above still count as ticked here, so their people are not sent a second time.
    if (!emp || contacts::isOwnEmpId(emp->emp_id) || isDeptTicked(emp->emp_dept)) continue;
    out.members.emplace_back(emp);
  }
  return out;
}

void chooseForSepcialViewController::addButtonPressed() {
  if (searchBar()) searchBar()->resignFirstResponder();
  // Ticks alone are enough to go on, even when no person is counted.
  if (chosenCount() == 0 && tickedDepts_.empty()) return;
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("please_wait"));
  hudShown_ = true;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The work starts from the timer, after this call has returned with the loading view up. The
  // weak pointer is tested before `this` is used, as the screen may be gone by then.
  platform::Timer::schedule(kConfirmDelay, false, [this, weak](platform::Timer&) {
    if (weak.lock()) gotoMassTalkSession();
  });
}

void chooseForSepcialViewController::gotoMassTalkSession() {
  if (searchBar()) searchBar()->resignFirstResponder();
  // The directory may have been reloaded during the delay, so the blocks are brought up to date
  // before the recipients are read from them.
  followDirectory();
  MassRecipients recipients = massRecipients();
  // Counts departments after nested ones are left out. Since this way out pushes no screen,
  // viewDidDisappear will not take the HUD down, and it is done here.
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
  // The members are moved, not copied, so their number is logged beforehand; `total` is a plain
  // number and can still be read below.
  talk->massMembers = std::move(recipients.members);
  talk->setConvId("");
  talk->needUpdateTag = true;
  talk->massTotalEmpCount = recipients.total;
  // After a push the HUD stays up until viewDidDisappear removes it. With no navigation controller
  // that never comes, so the other branch clears it.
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
