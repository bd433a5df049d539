// Conversation members of ConvDAO (table conv_emp). Rows are never deleted:
// members move between current (is_valid 0) and removed (is_valid 1).
#include <algorithm>
#include <array>
#include <mutex>

#include "foundation/log_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/logo_services.h"
#include "store/uvarlo_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {

// The member set: current members with an employee row and a department
// link above 0, once each, by the link's sort key (descending) and code.
constexpr std::string_view kMemberSet =
    "SELECT e.*, m.is_admin AS is_admin, m.rcv_msg_flag AS rcv_msg_flag, max(d.emp_sort) AS member_sort "
    "FROM conv_emp m JOIN employee e ON e.emp_id=m.emp_id JOIN emp_dept d ON d.emp_id=m.emp_id AND d.dept_id>0 "
    "WHERE m.conv_id=? AND m.is_valid=0 GROUP BY m.emp_id ORDER BY member_sort DESC, e.emp_code";

// Stands in until setLogoServices supplies a real service. It yields null images and fetches
// nothing, so with it getGroupLogoEmpArrayBy finds no own logos and returns the first four of the
// member set with a null logoImage.
class BlankLogoServices final : public LogoServices {
 public:
  std::shared_ptr<platform::ui::Image> getEmpLogoWithoutDownload(const Emp&) override { return nullptr; }
  std::shared_ptr<platform::ui::Image> getDefaultLogo(const Emp&) override { return nullptr; }
  void downloadUserLogo(const std::string&, const std::string&, bool) override {}
};

// mu guards services; setLogoServices and logoServices both take it before touching the pointer.
struct LogoRegistry {
  std::mutex mu;
  std::shared_ptr<LogoServices> services;
};

LogoRegistry& logoRegistry() {
  // Allocated once and not deleted, so the mutex and pointer remain usable by code that runs
  // during static destruction. Initialising a local static is thread-safe.
  static LogoRegistry* r = new LogoRegistry();
  return *r;
}

}  // namespace

// Callers that already hold the previous service keep it alive through their own shared_ptr.
// Passing null makes the next logoServices call install the blank one.
void setLogoServices(std::shared_ptr<LogoServices> services) {
  LogoRegistry& r = logoRegistry();
  std::lock_guard<std::mutex> lock(r.mu);
  r.services = std::move(services);
}

// Never returns null, which is why getGroupLogoEmpArrayBy uses the result without a check. The
// pointer is copied under the lock and used after it is released.
std::shared_ptr<LogoServices> logoServices() {
  LogoRegistry& r = logoRegistry();
  std::lock_guard<std::mutex> lock(r.mu);
  if (!r.services) r.services = std::make_shared<BlankLogoServices>();
  return r.services;
}

// Works in two passes: the first reads each pair's state and plans the writes, the second carries
// them out. The result maps the ids planned for adding to "1", so with 7 current, 8 removed and 9
// unknown it holds 8 and 9. Keys are employee ids alone, so one employee joining two conversations
// gives one entry. Without a database handle the result is empty.
Dictionary ConvDAO::addConvEmp(const platform::Array& members) {
  struct Step {
    bool insert;
    std::string convId;
    std::int32_t empId;
  };
  std::vector<Step> steps;
  Dictionary added;
  for (const Value& v : members) {
    const std::string convId = v["conv_id"].stringValue();
    const std::int32_t empId = v["emp_id"].intValue();
    Rows rows = querySql("SELECT is_valid FROM conv_emp WHERE conv_id=? AND emp_id=?", {convId, empId});
    // No row means insert, a removed row means revive, and a current row is left alone and stays
    // out of the result.
    if (!rows.empty() && rows[0]["is_valid"].intValue() == 0) continue;
    steps.push_back({rows.empty(), convId, empId});
    added.set(std::to_string(empId), "1");
  }
  // Nothing to write, so no transaction is opened.
  if (steps.empty()) return added;
  auto db = getDbHandle();
  if (!db) return {};
  // A new group's members appear together; a failed row does not hold back
  // the others.
  const bool inTx = beginTransaction();
  // A transaction that does not open is not fatal: the same statements then run one by one, and
  // the commit below is skipped because there is nothing to close.
  if (!inTx) foundation::LogUtil::debug("addConvEmp 增加群组成员时开启事务失败，单个执行");
  for (const Step& s : steps) {
    if (s.insert) {
      exec("INSERT INTO conv_emp(conv_id,emp_id) VALUES(?,?)", {s.convId, s.empId}, "addConvEmp");
    } else {
      // Only is_valid changes, so a returning member gets back the is_admin and rcv_msg_flag
      // values the row had on removal.
      exec("UPDATE conv_emp SET is_valid=0 WHERE conv_id=? AND emp_id=?", {s.convId, s.empId}, "addConvEmp");
    }
  }
  if (inTx) commitTransaction();
  return added;
}

void ConvDAO::deleteConvEmp(const platform::Array& members) {
  for (const Value& v : members) deleteGroupMember(v["conv_id"].stringValue(), v["emp_id"].intValue());
}

// Marks the row as removed and leaves its flags in place, which lets addConvEmp revive it later. A
// pair without a row changes nothing.
void ConvDAO::deleteGroupMember(const std::string& convId, std::int32_t empId) {
  exec("UPDATE conv_emp SET is_valid=1 WHERE conv_id=? AND emp_id=?", {convId, empId}, "deleteGroupMember");
}

// Needs an employee row but, unlike kMemberSet, no department link, so it can return more people
// than getAllConvEmpBy. The ascending numeric order is part of the contract: getConvEmpBy keeps
// it, and searchConvsationByConvEmps compares the joined text with its own sorted list.
std::vector<std::int32_t> ConvDAO::getValidConvEmpIds(const std::string& convId) {
  std::vector<std::int32_t> out;
  for (const Dictionary& row :
       querySql("SELECT m.emp_id FROM conv_emp m JOIN employee e ON e.emp_id=m.emp_id WHERE m.conv_id=? AND "
                "m.is_valid=0 ORDER BY m.emp_id",
                {convId})) {
    out.push_back(row["emp_id"].intValue());
  }
  return out;
}

// Uses the same joins and filters as kMemberSet, so the number agrees with the rows that query
// gives. DISTINCT is needed because a member linked to three departments produces three joined
// rows.
std::int32_t ConvDAO::getAllConvEmpNumByConvId(const std::string& convId) {
  return countOf(
      "SELECT count(DISTINCT m.emp_id) FROM conv_emp m JOIN employee e ON e.emp_id=m.emp_id "
      "JOIN emp_dept d ON d.emp_id=m.emp_id AND d.dept_id>0 WHERE m.conv_id=? AND m.is_valid=0",
      {convId});
}

void ConvDAO::deleteConvEmpBy(const std::string& convId) {
  exec("UPDATE conv_emp SET is_valid=1 WHERE conv_id=?", {convId}, "deleteConvEmpBy");
}

bool ConvDAO::userExistInConvEmp(const std::string& convId) {
  const std::string user = connServices()->userId();
  if (user.empty()) return false;
  return isExistInConvWithEmpId(Value(user).intValue(), convId);
}

// Looks at conv_emp alone, so a current member without an employee row counts here though the
// joined lists leave that member out.
bool ConvDAO::isExistInConvWithEmpId(std::int32_t empId, const std::string& convId) {
  return countOf("SELECT count(*) FROM conv_emp WHERE conv_id=? AND emp_id=? AND is_valid=0", {convId, empId}) > 0;
}

std::vector<std::shared_ptr<Emp>> ConvDAO::getAllConvEmpBy(const std::string& convId) {
  std::vector<std::shared_ptr<Emp>> members;
  for (const Dictionary& row : querySql(kMemberSet, {convId})) {
    auto emp = getEmpByDicData(row);
    // The admin and receive flags belong to the membership, not the employee, so they come from
    // the aliased conv_emp columns. A rcv_msg_flag of 1 means the member does not receive
    // messages.
    emp->isAdmin = row["is_admin"].intValue() == 1;
    emp->isNotRcvMsg = row["rcv_msg_flag"].intValue() == 1;
    members.push_back(std::move(emp));
  }
  return orderByPresence(members);
}

// Joins the current ids with commas in ascending order, such as "7,12,30"; a conversation with no
// current members gives an empty string.
std::string ConvDAO::getConvEmpBy(const std::string& convId) {
  std::string out;
  for (std::int32_t id : getValidConvEmpIds(convId)) {
    if (!out.empty()) out += ",";
    out += std::to_string(id);
  }
  return out;
}

// Picks up to four members for a group's merged logo, those with a logo at hand first. If only the
// second and fifth of six members have one, the result is members 2, 5, 1, 3. Each group keeps the
// member set's order.
std::vector<std::shared_ptr<Emp>> ConvDAO::getGroupLogoEmpArrayBy(const std::string& convId) {
  constexpr std::size_t kGrid = 4;
  auto logos = logoServices();
  std::vector<std::shared_ptr<Emp>> out;
  std::vector<std::shared_ptr<Emp>> without;
  for (const Dictionary& row : querySql(kMemberSet, {convId})) {
    if (out.size() >= kGrid) break;
    auto emp = std::make_shared<Emp>();
    emp->setEmpId(row["emp_id"].intValue());
    emp->setEmp_logo(row["emp_logo"].stringValue());
    emp->emp_sex = row["emp_sex"].intValue();
    if (auto image = logos->getEmpLogoWithoutDownload(*emp)) {
      emp->logoImage = std::move(image);
      emp->isUserLogo = true;
      out.push_back(std::move(emp));
    } else {
      // Held back rather than added at once, since a later member with a logo takes precedence.
      without.push_back(std::move(emp));
    }
  }
  for (auto& emp : without) {
    // Stopping here also limits downloads: only members that fill a free place are fetched.
    if (out.size() >= kGrid) break;
    emp->logoImage = logos->getDefaultLogo(*emp);
    // The stored logo key names the file to fetch (the getter always reads "0").
    Rows logo = querySql("SELECT emp_logo FROM employee WHERE emp_id=?", {emp->emp_id});
    logos->downloadUserLogo(std::to_string(emp->emp_id), logo.empty() ? "" : logo[0]["emp_logo"].stringValue(),
                            false);
    out.push_back(std::move(emp));
  }
  return out;
}

// Builds the list to choose from when mentioning someone: an entry for all members first, then the
// current members except the user. The first entry is not an employee row; its id of -1 sets it
// apart.
std::vector<std::shared_ptr<Emp>> ConvDAO::getChooseTipEmp(const std::string& convId) {
  const std::int32_t user = Value(connServices()->userId()).intValue();
  std::vector<std::shared_ptr<Emp>> out;
  auto all = std::make_shared<Emp>();
  all->setEmp_name("全体成员");
  all->empNameEng = "ALL";
  all->emp_sex = 1;
  all->setEmpId(-1);
  all->empCode = "ALL";
  all->setIsRobot(true);
  out.push_back(all);
  static constexpr std::string_view kSql =
      "SELECT e.* FROM conv_emp m JOIN employee e ON e.emp_id=m.emp_id WHERE m.conv_id=? AND m.is_valid=0 "
      "AND m.emp_id<>? AND e.emp_status IN (?,?) ORDER BY e.emp_code";
  // One query per status pair puts everyone with status 0 or 1 ahead of those with 3 or 2, each
  // part sorted by code. Order inside a pair has no effect, and other statuses are left out.
  for (auto [a, b] : {std::pair{0, 1}, std::pair{3, 2}}) {
    for (const Dictionary& row : querySql(kSql, {convId, user, a, b})) out.push_back(getEmpByDicData(row));
  }
  return out;
}

void ConvDAO::setAdminFlagOfConv(const std::string& convId, std::int32_t empId, std::int32_t flag) {
  exec("UPDATE conv_emp SET is_admin=? WHERE conv_id=? AND emp_id=?", {flag, convId, empId}, "setAdminFlagOfConv");
}

// Gives 0 both for a pair without a row and for a plain member. There is no is_valid filter, so a
// removed member's stored flag is still returned.
std::int32_t ConvDAO::getAdminFlagOfConv(const std::string& convId, std::int32_t empId) {
  Rows rows = querySql("SELECT is_admin FROM conv_emp WHERE conv_id=? AND emp_id=?", {convId, empId});
  return rows.empty() ? 0 : rows[0]["is_admin"].intValue();
}

void ConvDAO::setRcvMsgFlagOfConv(const std::string& convId, std::int32_t empId, std::int32_t flag) {
  exec("UPDATE conv_emp SET rcv_msg_flag=? WHERE conv_id=? AND emp_id=?", {flag, convId, empId},
       "setRcvMsgFlagOfConv");
}

// Finds the user's own most recent group whose current members are exactly the given employees.
// Both sides become sorted id text, so employees 30, 7, 12 turn into "7,12,30" and match whatever
// order they were given in. Groups created by someone else are not considered, and no match gives
// null.
std::shared_ptr<Conversation> ConvDAO::searchConvsationByConvEmps(const std::vector<std::shared_ptr<Emp>>& emps) {
  if (emps.empty()) return nullptr;
  std::vector<std::int32_t> ids;
  for (const auto& e : emps) {
    if (e) ids.push_back(e->emp_id);
  }
  std::sort(ids.begin(), ids.end());
  std::string wanted;
  for (std::int32_t id : ids) wanted += (wanted.empty() ? "" : ",") + std::to_string(id);
  const std::int32_t user = Value(connServices()->userId()).intValue();
  Rows groups = querySql(
      "SELECT c.conv_id AS conv_id, (SELECT count(*) FROM conv_emp m JOIN employee e ON e.emp_id=m.emp_id "
      "WHERE m.conv_id=c.conv_id AND m.is_valid=0) AS n FROM conversation c WHERE c.conv_type=? AND "
      "c.create_emp_id=? ORDER BY c.last_msg_time DESC",
      {kConvGroup, user});
  for (const Dictionary& g : groups) {
    const std::string convId = g["conv_id"].stringValue();
    // The count is compared first because it came with the list; the member query behind
    // getConvEmpBy runs only for groups of the right size.
    if (g["n"].intValue() != static_cast<std::int32_t>(ids.size()) || getConvEmpBy(convId) != wanted) continue;
    Rows row = querySql("SELECT *, 'N' AS display_merge_logo FROM conversation WHERE conv_id=?", {convId});
    if (row.empty()) return nullptr;
    auto conv = getConversationByDicData(row[0]);
    // A hidden group is made visible again before listeners are told that it was found.
    if (row[0]["display_flag"].intValue() != 0) updateDisplayFlag(convId, 0);
    sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvFoundGroup);
    return conv;
  }
  return nullptr;
}

// Collects the employees whose logos may be needed, as keys with the value "Y": those of the ten
// latest conversations, then those named by virtual groups -2 and -1. Returns nullopt rather than
// an empty dictionary when there are none.
std::optional<Dictionary> ConvDAO::selectContactNeedDownLoadLogo() {
  Dictionary out;
  const auto add = [&out](const std::string& id) {
    if (!id.empty() && !out.contains(id)) out.set(id, "Y");
  };
  const auto addMembers = [&](const std::string& convId) {
    for (std::int32_t id : getValidConvEmpIds(convId)) add(std::to_string(id));
  };
  for (const Dictionary& c :
       querySql("SELECT conv_id, conv_type FROM conversation ORDER BY last_msg_time DESC LIMIT 10")) {
    if (c["conv_type"].intValue() == kConvSingle) {
      // In a single chat the conversation id is itself the other employee's id.
      add(c["conv_id"].stringValue());
    } else {
      addMembers(c["conv_id"].stringValue());
    }
  }
  for (const Dictionary& g : querySql("SELECT virgroup_emp_id FROM vir_group_emps WHERE virgroup_id=?", {"-2"})) {
    // Rows of group -2 hold conversation ids, which are expanded into members, while those of -1
    // below hold employee ids added directly.
    addMembers(g["virgroup_emp_id"].stringValue());
  }
  for (const Dictionary& e : querySql("SELECT virgroup_emp_id FROM vir_group_emps WHERE virgroup_id=?", {"-1"})) {
    add(e["virgroup_emp_id"].stringValue());
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::vector<RecentGroup> ConvDAO::getGroupArray() {
  std::vector<RecentGroup> out;
  for (const Dictionary& row :
       querySql("SELECT conv_id, conv_title FROM conversation WHERE conv_type=? ORDER BY last_msg_time DESC",
                {kConvGroup})) {
    RecentGroup g;
    g.type_id = RecentGroup::kGroupTypeId;
    g.type_level = 1;
    g.type_parent = 1;
    g.type_name = row["conv_title"].stringValue();
    g.conv_id = row["conv_id"].stringValue();
    out.push_back(std::move(g));
  }
  return out;
}

Dictionary ConvDAO::getAllChatEmps() {
  Dictionary out;
  std::string list;
  for (const Dictionary& r : querySql("SELECT DISTINCT emp_id FROM conv_records WHERE msg_flag=1")) {
    const std::string id = std::to_string(r["emp_id"].intValue());
    out.set(id, "1");
    list += (list.empty() ? "" : ",") + id;
  }
  foundation::LogUtil::debug("getAllChatEmps 发来过消息的有这些用户:" + list);
  return out;
}

namespace {

// The records' member source: these queries, reached through the facade at
// each call so a store re-opened for another login answers.
class StoreMemberSource : public Conversation::MemberSource {
 public:
  std::vector<std::shared_ptr<Emp>> getAllConvEmpBy(const std::string& convId) override {
    return uVarloDAO::getDatabase().getAllConvEmpBy(convId);
  }
  std::vector<std::shared_ptr<Emp>> getGroupLogoEmpArrayBy(const std::string& convId) override {
    return uVarloDAO::getDatabase().getGroupLogoEmpArrayBy(convId);
  }
};

}  // namespace

// The source keeps no state and asks the facade on each call, so it need not be installed again
// after another login.
void installConvMemberSource() { Conversation::setMemberSource(std::make_shared<StoreMemberSource>()); }

}  // namespace store
