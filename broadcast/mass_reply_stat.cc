#include "broadcast/mass_reply_stat.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include "broadcast/mass_dao.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "store/advanced_query.h"
#include "store/conn_services.h"
#include "store/db_connection.h"
#include "store/org_dao.h"

namespace broadcast {

using platform::Dictionary;
using platform::Value;

namespace {

// Ids bound per statement, well below SQLite's limit on parameters.
constexpr std::size_t kStatIdsPerStatement = 5000;

std::optional<std::int32_t> statIdOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

// The ids of a stored comma list; a part that is not a decimal id is
// skipped (and never reaches a statement).
std::vector<std::int32_t> statIdsOf(std::string_view list) {
  std::vector<std::int32_t> out;
  for (std::string_view part : foundation::StringUtil::splitBy(list, ",")) {
    if (auto id = statIdOf(part)) out.push_back(*id);
  }
  return out;
}

std::string statPlaceholders(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
  return s;
}

// Rows of `head` + "(?,…)" + `tail` for the ids, a bounded number of them
// per statement; `before` is bound ahead of the ids.
store::Rows statRowsForIds(MassDAO& dao, const char* head, const char* tail, const std::set<std::int32_t>& ids,
                           const std::vector<Value>& before = {}) {
  store::Rows out;
  std::vector<std::int32_t> all(ids.begin(), ids.end());
  for (std::size_t at = 0; at < all.size(); at += kStatIdsPerStatement) {
    const std::size_t n = std::min(kStatIdsPerStatement, all.size() - at);
    std::vector<Value> values = before;
    for (std::size_t i = 0; i < n; ++i) values.emplace_back(all[at + i]);
    store::Rows rows = dao.querySql(std::string(head) + "(" + statPlaceholders(n) + ")" + tail, values);
    out.insert(out.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  return out;
}

std::int32_t statOwnId() {
  auto services = store::connServices();
  return services ? platform::intValueOf(services->userId()) : 0;
}

}  // namespace

std::shared_ptr<MassReplyStat> MassReplyStat::create(const std::string& convId, std::int64_t msgId) {
  std::shared_ptr<MassReplyStat> stat(new MassReplyStat());
  if (!stat->fill(convId, msgId)) {
    foundation::LogUtil::debug("createTempDeptAndEmpByConvID could not build the tree of " + convId);
  }
  return stat;
}

MassReplyStat::~MassReplyStat() = default;

bool MassReplyStat::fill(const std::string& convId, std::int64_t msgId) {
  MassDAO& dao = MassDAO::getDatabase();
  auto db = dao.getDbHandle();
  if (!db) return false;
  // One lock from the first read to the last row written: a rebuild of
  // another result tree waits, and no half-written tree is ever read.
  store::Transaction tx(*db);
  if (!tx.isOpen()) return false;
  const std::int32_t self = statOwnId();

  // Member departments with their stored subtrees, and member employees.
  std::set<std::int32_t> memberDepts;
  std::set<std::int32_t> memberEmps;
  for (const Dictionary& row : dao.querySql("SELECT m.member_type AS type, m.member_id AS id, d.sub_dept AS sub "
                                            "FROM mass_conv_member m LEFT JOIN department d ON d.dept_id=m.member_id "
                                            "WHERE m.conv_id=?",
                                            {convId})) {
    const std::int32_t id = row["id"].intValue();
    if (row["type"].intValue() == kMassMemberEmp) {
      memberEmps.insert(id);
      continue;
    }
    memberDepts.insert(id);
    for (std::int32_t sub : statIdsOf(store::textOf(row["sub"]))) memberDepts.insert(sub);
  }

  // Their posts, ranked.
  std::map<std::int32_t, std::int32_t> home;       // employee row's department
  std::map<std::int32_t, std::int32_t> firstPost;  // first post making him one of the others
  auto take = [&](const store::Rows& rows) {
    for (const Dictionary& row : rows) {
      const std::int32_t emp = row["emp_id"].intValue();
      if (emp == self) continue;
      const std::int32_t rank = row["rank_id"].intValue();
      const bool senior = rank >= 1 && rank <= kSeniorRankMax;
      if (!senior && rank != 0 && rank <= kSeniorRankMax) continue;
      Person& p = people_[emp];
      p.status = row["emp_status"].intValue();
      p.pinyin = store::textOf(row["emp_pinyin"]);
      p.logo = store::textOf(row["emp_logo"]);
      home[emp] = row["home"].intValue();
      if (senior) {
        p.senior = true;
      } else if (!p.other) {
        p.other = true;
        firstPost[emp] = row["dept_id"].intValue();
      }
    }
  };
  constexpr const char* kPosts =
      "SELECT d.emp_id AS emp_id, d.dept_id AS dept_id, d.rank_id AS rank_id, e.emp_dept_id AS home, "
      "e.emp_status AS emp_status, e.emp_pinyin AS emp_pinyin, e.emp_logo AS emp_logo "
      "FROM emp_dept d JOIN employee e ON e.emp_id=d.emp_id WHERE ";
  take(statRowsForIds(dao, (std::string(kPosts) + "d.dept_id IN ").c_str(), " ORDER BY d.rowid", memberDepts));
  take(statRowsForIds(dao, (std::string(kPosts) + "d.emp_id IN ").c_str(), " ORDER BY d.rowid", memberEmps));

  for (const Dictionary& row : dao.querySql("SELECT emp_id, count(*) AS n FROM mass_conv_records "
                                            "WHERE send_msg_id=? AND read_flag=1 GROUP BY emp_id",
                                            {msgId})) {
    auto it = people_.find(row["emp_id"].intValue());
    if (it != people_.end()) it->second.unread = row["n"].intValue();
  }

  // Where each of the others is listed: his own department, or the post
  // that made him a recipient when the directory lacks that one.
  std::set<std::int32_t> candidates;
  for (const auto& [emp, p] : people_) {
    if (!p.other) continue;
    candidates.insert(home[emp]);
    candidates.insert(firstPost[emp]);
  }
  struct DeptRow {
    std::int32_t parent = 0;
    std::string name;
    std::int32_t sort = 0;
    std::string parentDept;
  };
  std::map<std::int32_t, DeptRow> known;
  for (const Dictionary& row : statRowsForIds(dao,
                                              "SELECT dept_id, dept_name, dept_parent, dept_sort, dept_parent_dept "
                                              "FROM department WHERE dept_id IN ",
                                              "", candidates)) {
    known[row["dept_id"].intValue()] =
        DeptRow{row["dept_parent"].intValue(), store::textOf(row["dept_name"]), row["dept_sort"].intValue(),
                store::textOf(row["dept_parent_dept"])};
  }
  for (auto& [emp, p] : people_) {
    if (!p.other) continue;
    p.place = known.contains(home[emp]) ? home[emp] : firstPost[emp];
  }

  // The tree: every department holding others keeps its own row (an
  // ancestor row never replaces it), its ancestors as the directory stores
  // them (top-level first) above it.
  struct Node {
    std::int32_t parent = 0;
    std::string name;
    std::int32_t sort = 0;
    std::optional<std::string> parentDept;
    bool holder = false;
  };
  std::map<std::int32_t, Node> nodes;
  std::set<std::int32_t> unnamed;
  for (const auto& [emp, p] : people_) {
    if (!p.other) continue;
    auto row = known.find(p.place);
    if (row == known.end()) continue;  // a post in a department the directory lacks
    Node& holder = nodes[p.place];
    if (holder.holder) continue;
    holder = Node{row->second.parent, row->second.name, row->second.sort, row->second.parentDept, true};
    unnamed.erase(p.place);
    std::int32_t above = 0;
    for (std::int32_t ancestor : statIdsOf(row->second.parentDept)) {
      if (ancestor == p.place) break;  // a cycle in the stored path
      auto [it, added] = nodes.try_emplace(ancestor);
      if (added) {
        it->second.parent = above;
        unnamed.insert(ancestor);
      }
      above = ancestor;
    }
  }
  for (const Dictionary& row :
       statRowsForIds(dao, "SELECT dept_id, dept_name, dept_sort FROM department WHERE dept_id IN ", "", unnamed)) {
    Node& n = nodes[row["dept_id"].intValue()];
    n.name = store::textOf(row["dept_name"]);
    n.sort = row["dept_sort"].intValue();
  }
  // A holder whose parent is not in the tree hangs at the top, so every
  // holder can be reached from there.
  for (auto& [id, n] : nodes) {
    if (n.holder && n.parent != 0 && !nodes.contains(n.parent)) n.parent = 0;
  }

  // Lists in display order, and the unread of each subtree along the
  // tree's own parent links.
  for (const auto& [emp, p] : people_) {
    if (p.senior) seniors_.push_back(emp);
    if (p.other) others_.push_back(emp);
  }
  auto byStatus = [this](std::int32_t a, std::int32_t b) {
    const Person& pa = people_.at(a);
    const Person& pb = people_.at(b);
    return std::tie(pa.status, pa.pinyin, a) < std::tie(pb.status, pb.pinyin, b);
  };
  std::sort(seniors_.begin(), seniors_.end(), byStatus);
  std::sort(others_.begin(), others_.end(), byStatus);
  for (std::int32_t emp : others_) {
    const Person& p = people_.at(emp);
    othersByPlace_[p.place].push_back(emp);
    if (p.unread == 0) continue;
    std::set<std::int32_t> seen;
    for (std::int32_t d = p.place; d != 0 && nodes.contains(d) && seen.insert(d).second; d = nodes[d].parent) {
      deptUnread_[d] += p.unread;
    }
  }

  tree_ = store::AdvanceQueryDAO::getDataBase().newTempTree();
  for (const auto& [id, n] : nodes) {
    Dictionary item{{"dept_id", id},
                    {"dept_parent", n.parent},
                    {"dept_name", n.name},
                    {"sub_dept", n.holder ? "0" : "1"},
                    {"dept_sort", n.sort},
                    {"emp_count", deptUnread_.contains(id) ? deptUnread_[id] : 0}};
    if (n.parentDept) item.set("dept_parent_dept", *n.parentDept);
    tree_->addItemToTempDept(item);
  }
  return tx.commit();
}

bool MassReplyStat::isInTheSameDept() const { return othersByPlace_.size() == 1; }

std::int32_t MassReplyStat::getUnReadNumByConvID() const {
  std::int32_t n = 0;
  for (std::int32_t emp : others_) n += people_.at(emp).unread;
  return n;
}

std::int32_t MassReplyStat::getUnReadNumByDeptId(const std::string& deptId) const {
  auto it = deptUnread_.find(platform::intValueOf(deptId));
  return it == deptUnread_.end() ? 0 : it->second;
}

std::int32_t MassReplyStat::unreadOf(std::int32_t empId) const {
  auto it = people_.find(empId);
  return it == people_.end() ? 0 : it->second.unread;
}

std::string MassReplyStat::logoIdOf(std::int32_t empId) const {
  auto it = people_.find(empId);
  return it == people_.end() ? std::string() : it->second.logo;
}

std::vector<std::shared_ptr<store::Emp>> MassReplyStat::people(const std::vector<std::int32_t>& ids) const {
  std::map<std::int32_t, std::shared_ptr<store::Emp>> found;
  for (const Dictionary& row : statRowsForIds(MassDAO::getDatabase(), "SELECT * FROM employee WHERE emp_id IN ", "",
                                              std::set<std::int32_t>(ids.begin(), ids.end()))) {
    auto emp = std::make_shared<store::Emp>();
    store::OrgDAO::putListFields(row, *emp);
    found[emp->emp_id] = std::move(emp);
  }
  std::vector<std::shared_ptr<store::Emp>> out;
  for (std::int32_t id : ids) {
    auto it = found.find(id);
    if (it == found.end()) continue;
    it->second->unread = unreadOf(id);
    out.push_back(it->second);
  }
  return out;
}

std::vector<std::shared_ptr<store::Emp>> MassReplyStat::getEmpsEqAndAboveTreeRank() const { return people(seniors_); }

std::vector<std::shared_ptr<store::Emp>> MassReplyStat::getEmpsEqAndBelowTreeRank() const { return people(others_); }

std::vector<store::Dept> MassReplyStat::getTempDeptInfoWithLevel(const std::string& parentId, std::int32_t level,
                                                                 bool selected) const {
  if (!tree_) return {};
  return tree_->getTempDeptInfoWithLevel(parentId, level, selected);
}

std::vector<std::shared_ptr<store::Emp>> MassReplyStat::getTempDeptEmpInfoWithLevel(const std::string& deptId,
                                                                                    std::int32_t level,
                                                                                    bool selected) const {
  const std::int32_t dept = platform::intValueOf(deptId);
  auto it = othersByPlace_.find(dept);
  if (it == othersByPlace_.end()) return {};
  auto out = people(it->second);
  for (auto& emp : out) {
    emp->emp_dept = dept;
    emp->emp_level = level;
    emp->isSelected = selected;
  }
  return out;
}

// ---- the store's entry points ----

std::vector<std::shared_ptr<store::Emp>> MassDAO::getEmpsEqAndAboveTreeRankByConvID(const std::string& convId,
                                                                                   std::int64_t msgId) {
  return MassReplyStat::create(convId, msgId)->getEmpsEqAndAboveTreeRank();
}

std::vector<std::shared_ptr<store::Emp>> MassDAO::getEmpsEqAndBelowTreeRankByConvID(const std::string& convId,
                                                                                   std::int64_t msgId) {
  return MassReplyStat::create(convId, msgId)->getEmpsEqAndBelowTreeRank();
}

std::shared_ptr<MassReplyStat> MassDAO::createTempDeptAndEmpByConvID(const std::string& convId, std::int64_t msgId) {
  return MassReplyStat::create(convId, msgId);
}

std::int32_t MassDAO::getUnReadNumByConvID(const std::string& convId, std::int64_t msgId) {
  return MassReplyStat::create(convId, msgId)->getUnReadNumByConvID();
}

}  // namespace broadcast
