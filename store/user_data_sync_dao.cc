/*
 * Stores the user's common contacts, common departments and fixed groups in the open per-user
 * file. A contact row carries one marker for two lists, so additions and removals go through
 * addEmpSide and removeEmpSide, which change one side and keep the other. Replacing a list clears
 * it and refills it inside a transaction, so leaving before the commit keeps the old list. Group
 * types live on the conversation row and are reached through uVarloDAO, which works on the same
 * connection. Storing a fixed group commits the conversation and its members first and announces
 * them afterwards.
 */
#include "store/user_data_sync_dao.h"

#include "foundation/log_util.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {

// Own entries are 0, company entries 1, both 2: adding a side to the other
// one makes 2, taking a side away from 2 leaves the other.
struct Side {
  std::int32_t mine;    // a row of only this side
  std::int32_t other;   // a row of only the other side
};
// The two marker values as seen from the list being changed: for the company list mine is 1 and
// other is 0, for the user's own list mine is 0 and other is 1. The same SQL can then serve both
// lists.
constexpr Side sideOf(bool isDefault) {
  return isDefault ? Side{UserDataDAO::kCompanyEntry, UserDataDAO::kOwnEntry}
                   : Side{UserDataDAO::kOwnEntry, UserDataDAO::kCompanyEntry};
}

}  // namespace

UserDataDAO& UserDataDAO::getDatabase() {
  // Allocated once and never deleted, so code that runs during process exit can still use it.
  static UserDataDAO* instance = new UserDataDAO();
  return *instance;
}

UserDataDAO::UserDataDAO() = default;
UserDataDAO::~UserDataDAO() = default;

// ---------------- common departments ----------------

void UserDataDAO::addCommonDept(const std::vector<std::string>& deptIds) {
  // One statement per id with no transaction around them: an id that fails is logged by exec and
  // the following ids are still tried.
  for (const std::string& id : deptIds) {
    exec("INSERT OR REPLACE INTO common_dept(dept_id) VALUES(?)", {platform::intValueOf(id)}, "addCommonDept");
  }
}

void UserDataDAO::removeCommonDepts(const std::vector<std::string>& deptIds) {
  for (const std::string& id : deptIds) {
    exec("DELETE FROM common_dept WHERE dept_id=?", {platform::intValueOf(id)}, "removeCommonDepts");
  }
}

void UserDataDAO::removeAllCommonDepts() { exec("DELETE FROM common_dept", {}, "removeAllCommonDepts"); }

// An empty vector is a valid list: the delete is committed alone and the table ends up empty.
bool UserDataDAO::replaceCommonDepts(const std::vector<std::string>& deptIds) {
  auto db = getDbHandle();
  if (!db) return false;
  Transaction tx(*db);
  if (!tx.isOpen() || !exec("DELETE FROM common_dept", {}, "replaceCommonDepts")) return false;
  for (const std::string& id : deptIds) {
    // Leaving here skips the commit, so the delete above is undone with the inserts and the
    // previous list stays.
    if (!exec("INSERT OR REPLACE INTO common_dept(dept_id) VALUES(?)", {platform::intValueOf(id)},
             "replaceCommonDepts")) {
      return false;
    }
  }
  return tx.commit();
}

std::vector<std::string> UserDataDAO::getAllCommonDeptIds() {
  std::vector<std::string> out;
  for (const Dictionary& row : querySql("SELECT dept_id FROM common_dept ORDER BY rowid")) {
    out.push_back(row["dept_id"].stringValue());
  }
  return out;
}

// ---------------- common contacts ----------------

bool UserDataDAO::addEmpSide(const std::vector<std::string>& empIds, bool isDefault) {
  const Side s = sideOf(isDefault);
  auto db = getDbHandle();
  if (!db) return false;
  Transaction tx(*db);
  if (!tx.isOpen()) return false;
  for (const std::string& id : empIds) {
    // For an own entry (mine 0, other 1) a new id is inserted as 0, a row holding 1 becomes 2, and
    // a row holding 0 or 2 keeps its value. A repeated id therefore changes nothing the second
    // time.
    if (!exec("INSERT INTO common_emp(emp_id,is_default) VALUES(?,?) ON CONFLICT(emp_id) DO UPDATE SET "
             "is_default=CASE WHEN is_default=? THEN ? ELSE is_default END",
             {platform::intValueOf(id), s.mine, s.other, kBothEntry}, "addCommonEmp")) {
      return false;
    }
  }
  return tx.commit();
}

// A null pointer means every row, while an empty vector means no row at all; the two must not be
// confused, since null clears the whole side.
bool UserDataDAO::removeEmpSide(const std::vector<std::string>* empIds, bool isDefault) {
  const Side s = sideOf(isDefault);
  auto db = getDbHandle();
  if (!db) return false;
  Transaction tx(*db);
  if (!tx.isOpen()) return false;
  if (!empIds) {
    // Taking away the own side (mine 0, other 1) deletes the rows holding 0, turns 2 into 1 and
    // leaves 1 alone. For the company side the roles of 0 and 1 swap.
    if (!exec("DELETE FROM common_emp WHERE is_default=?", {s.mine}, "removeCommonEmps") ||
        !exec("UPDATE common_emp SET is_default=? WHERE is_default=?", {s.other, kBothEntry}, "removeCommonEmps")) {
      return false;
    }
    return tx.commit();
  }
  for (const std::string& id : *empIds) {
    const std::int32_t empId = platform::intValueOf(id);
    // An id without a row, or with a row of only the other side, matches neither statement; that
    // counts as success and the loop goes on.
    if (!exec("DELETE FROM common_emp WHERE emp_id=? AND is_default=?", {empId, s.mine}, "removeCommonEmps") ||
        !exec("UPDATE common_emp SET is_default=? WHERE emp_id=? AND is_default=?", {s.other, empId, kBothEntry},
             "removeCommonEmps")) {
      return false;
    }
  }
  return tx.commit();
}

// Callers get no result, so the log line is the only sign that the whole batch was dropped.
void UserDataDAO::addCommonEmp(const std::vector<std::string>& empIds, bool isDefault) {
  if (!addEmpSide(empIds, isDefault)) foundation::LogUtil::debug("addCommonEmp could not store the contacts");
}

void UserDataDAO::addDefalutCommonEmp(const std::vector<std::string>& empIds) { addCommonEmp(empIds, true); }

void UserDataDAO::removeAllDefaultCommonEmp() { removeEmpSide(nullptr, true); }

void UserDataDAO::removeAllOwnCommonEmps() { removeEmpSide(nullptr, false); }

// Matches the marker literally: with 0 it leaves the rows holding 2 as they are, whereas
// removeAllOwnCommonEmps turns those into 1.
void UserDataDAO::removeAllCommonEmps(std::int32_t isDefault) {
  exec("DELETE FROM common_emp WHERE is_default=?", {isDefault}, "removeAllCommonEmps");
}

void UserDataDAO::removeCommonEmp(const std::string& empId) { removeCommonEmps({empId}); }

void UserDataDAO::removeCommonEmps(const std::vector<std::string>& empIds) { removeEmpSide(&empIds, false); }

bool UserDataDAO::replaceCommonEmps(const std::vector<std::string>& empIds, bool isDefault) {
  auto db = getDbHandle();
  if (!db) return false;
  Transaction tx(*db);
  // The removal has to come first, or it would take the new entries away again. Example for the
  // company list {5,7} over rows 5=2, 6=1, 7=0: the removal gives 5=0, 7=0 and drops 6, the
  // addition then gives 5=2, 7=2. The chain stops at the first failure, before the outer commit.
  return tx.isOpen() && removeEmpSide(nullptr, isDefault) && addEmpSide(empIds, isDefault) && tx.commit();
}

// Any row counts, whichever side it came from, so a contact given only by the company is a common
// one too.
bool UserDataDAO::isCommonEmp(const std::string& empId) {
  return !querySql("SELECT 1 FROM common_emp WHERE emp_id=?", {platform::intValueOf(empId)}).empty();
}

// Above 0 covers both 1 and 2, that is, company entries the user has also added.
bool UserDataDAO::isDefaultCommonEmp(const std::string& empId) {
  return !querySql("SELECT 1 FROM common_emp WHERE emp_id=? AND is_default>0", {platform::intValueOf(empId)})
              .empty();
}

// The department values come from subqueries and not from a join, so a person linked to several
// departments still appears once. Someone without any department link has a NULL weight, which
// SQLite sorts last in descending order.
std::vector<std::shared_ptr<Emp>> UserDataDAO::getAllCommonEmp() {
  std::vector<std::shared_ptr<Emp>> out;
  // The list's order: the person's highest sort weight in any department
  // first, then the employee code. The rights are chosen as getEmpInfo
  // chooses them (a restricting link first), so the screens' gate sees them.
  for (const Dictionary& row :
       querySql("SELECT e.*, c.is_default AS is_default, "
                "(SELECT max(ed.emp_sort) FROM emp_dept ed WHERE ed.emp_id=e.emp_id) AS sort_weight, "
                "(SELECT ed.permission FROM emp_dept ed WHERE ed.emp_id=e.emp_id "
                "ORDER BY ed.permission > 0 DESC, ed.rowid LIMIT 1) AS permission "
                "FROM common_emp c JOIN employee e ON e.emp_id=c.emp_id "
                "ORDER BY sort_weight DESC, e.emp_code, c.rowid")) {
    auto emp = uVarloDAO::getDatabase().getEmpByDicData(row);
    emp->isDefaultCommonEmp = row["is_default"].intValue() > 0;
    out.push_back(std::move(emp));
  }
  return out;
}

// ---------------- common and fixed groups ----------------

void UserDataDAO::addOneCommonGroup(const std::string& convId) {
  uVarloDAO::getDatabase().updateGroupTypeOfConv(convId, kCommonGroup);
}

void UserDataDAO::removeOneCommonGroup(const std::string& convId) {
  uVarloDAO::getDatabase().updateGroupTypeOfConv(convId, 0);
}

// A conversation has a single group type, so it cannot be common (2) and fixed (1) at once.
bool UserDataDAO::isCommonGroup(const std::string& convId) {
  return uVarloDAO::getDatabase().getGroupTypeOfConv(convId) == kCommonGroup;
}

bool UserDataDAO::isSystemGroup(const std::string& convId) {
  return uVarloDAO::getDatabase().getGroupTypeOfConv(convId) == kFixedGroup;
}

bool UserDataDAO::addSystemGroup(const Dictionary& values, const platform::Array& members) {
  const std::string convId = values["conv_id"].stringValue();
  if (!conv_dao_detail::isPlainName(convId)) {
    foundation::LogUtil::debug("addSystemGroup refused a group id that is not a plain name");
    return false;
  }
  ConvDAO& convs = uVarloDAO::getDatabase();
  auto db = getDbHandle();
  if (!db) return false;
  // Read before anything is written, because it chooses between update and insert and later
  // decides whether the update is announced.
  const bool existed = !querySql("SELECT 1 FROM conversation WHERE conv_id=?", {convId}).empty();
  // Serves three uses: the parameters of the update, the base of a new conversation and the
  // content of the update notice.
  Dictionary updated{{"conv_id", convId},
                     {"conv_title", values["conv_title"].stringValue()},
                     {"create_emp_id", values["create_emp_id"].intValue()},
                     {"create_time", values["create_time"].stringValue()}};
  {
    // The group and its members appear together or not at all.
    Transaction tx(*db);
    if (!tx.isOpen()) return false;
    if (existed) {
      if (!exec("UPDATE conversation SET conv_title=?,create_emp_id=?,create_time=? WHERE conv_id=?",
               {updated["conv_title"], updated["create_emp_id"], updated["create_time"], convId}, "addSystemGroup")) {
        return false;
      }
    } else {
      // Extended as a copy, so the extra columns of a new conversation stay out of the notice
      // dictionary.
      Dictionary conv = updated;
      conv.set("conv_type", kConvGroup);
      conv.set("recv_flag", 0);
      // This goes through another DAO object but still belongs to the transaction above, since the
      // DAOs share one connection.
      convs.addConversation({conv});
    }
    // In conv_emp, is_valid 0 marks a current member and 1 a former one. Everybody is first set to
    // 1 and the loop sets the listed people back to 0: with members 1, 2, 3 stored and 2, 4
    // received, 1 and 3 stay as former members, 2 is current again and 4 is inserted.
    if (!exec("UPDATE conversation SET group_type=? WHERE conv_id=?", {kFixedGroup, convId}, "addSystemGroup") ||
        !exec("UPDATE conv_emp SET is_valid=1 WHERE conv_id=?", {convId}, "addSystemGroup")) {
      return false;
    }
    for (const Value& m : members) {
      // Only bit 0 of the flag is stored, so a received value of 3 is kept as 1 and a value of 2
      // as 0.
      if (!exec("INSERT INTO conv_emp(conv_id,emp_id,is_valid,is_admin) VALUES(?,?,0,?) "
               "ON CONFLICT(conv_id,emp_id) DO UPDATE SET is_valid=0,is_admin=excluded.is_admin",
               {convId, m["emp_id"].intValue(), m["is_admin"].intValue() & 1}, "addSystemGroup")) {
        return false;
      }
    }
    if (!tx.commit()) return false;
  }
  // Sent after the transaction's block has ended, so whoever reacts to the notice reads the
  // committed group.
  if (existed) convs.sendNewConvNotification(updated, kNewConvUpdated);
  convs.sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvAnnounced);
  return true;
}

void UserDataDAO::deleteSystemGroup(const std::string& convId) {
  uVarloDAO::getDatabase().deleteConvAndConvRecordsBy(convId);
}

// An unknown group and a failed query both give an empty dictionary. The ids are keys, so a caller
// can test one person by lookup.
Dictionary UserDataDAO::getAllAdminOfSystemGroup(const std::string& convId) {
  Dictionary admins;
  for (const Dictionary& row : querySql("SELECT emp_id FROM conv_emp WHERE conv_id=? AND is_admin=1", {convId})) {
    admins.set(row["emp_id"].stringValue(), "1");
  }
  return admins;
}

}  // namespace store
