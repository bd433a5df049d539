/*
 * Keeps the robot table and answers questions about the two special robots, the chat robot and the
 * file-transfer assistant. saveRobotInfo rewrites the table in a single transaction, while the
 * greeting methods read it and write chat records through uVarloDAO. getRobotId underlies the menu
 * and the chat robot's greeting: it looks in the user default first, then in the directory, and
 * remembers a miss until the directory changes. An id of 0 means "no such robot" throughout, and
 * the methods that build on it stop there.
 */
#include "broadcast/robot_dao.h"

#include "foundation/build_switches.h"
#include "foundation/lan_util.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "store/db_connection.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

using foundation::LogUtil::debug;
using platform::Dictionary;

namespace {

constexpr const char* kIRobotCode = "iRobot";
constexpr const char* kFileTransferCode = "Filetransfer";

// Folds zero and negative results into 0, so callers have a single value to test.
std::int32_t idOfCode(const char* code) {
  const std::int32_t id = store::uVarloDAO::getDatabase().getEmpIdByUserAccount(code);
  return id > 0 ? id : 0;
}

}  // namespace

RobotDAO& RobotDAO::getDatabase() {
  static auto* dao = new RobotDAO();
  return *dao;
}

bool RobotDAO::saveRobotInfo(const std::vector<RobotEntry>& robots) {
  auto db = getDbHandle();
  if (!db) return false;
  // All or nothing: a half-saved list must not stand for the server's, and
  // the caller moves the stamp only after this commit.
  store::Transaction tx(*db);
  // The early returns below leave tx uncommitted, which is what keeps the former rows in place.
  if (!tx.isOpen()) {
    debug("RobotDAO::saveRobotInfo,no transaction");
    return false;
  }
  // The stored menu goes with the old rows, because the insert below does not name robot_menu. The
  // document is written again by saveRobotMenu after a later fetch.
  if (!exec("delete from robot", {}, "RobotDAO::saveRobotInfo")) return false;
  for (const RobotEntry& r : robots) {
    if (!exec("insert into robot(robot_id,robot_type,robot_attr,robot_greetings) values(?,?,?,?)",
              {r.robotId, r.robotType, r.robotAttr, r.robotGreetings}, "RobotDAO::saveRobotInfo")) {
      return false;
    }
  }
  // Has to follow the inserts, since it picks the employees by the rows now in robot, and has to
  // precede the commit so that list and presence change together.
  if (!updateRobotStatus()) return false;
  if (!tx.commit()) {
    debug("RobotDAO::saveRobotInfo,commit failed");
    return false;
  }
  return true;
}

bool RobotDAO::updateRobotStatus() {
  // The loop only logs the ids; the single UPDATE below does the work.
  for (const Dictionary& row : querySql("SELECT robot_id FROM robot")) {
    debug("RobotDAO::updateRobotStatus," + row["robot_id"].description());
  }
  return exec("UPDATE employee SET emp_status=0,emp_login_type=3 WHERE emp_id IN (SELECT robot_id FROM robot)", {},
              "RobotDAO::updateRobotStatus");
}

void RobotDAO::initRobots() { store::uVarloDAO::getDatabase().getSpecialEmps(); }

bool RobotDAO::isRobotUser(std::int32_t empId) { return store::uVarloDAO::getDatabase().isRobotUser(empId); }

std::vector<RobotEntry> RobotDAO::robots() {
  std::vector<RobotEntry> out;
  for (const Dictionary& row :
       querySql("SELECT robot_id,robot_type,robot_attr,robot_greetings FROM robot ORDER BY robot_id")) {
    out.push_back({row.intForKey("robot_id"), row.intForKey("robot_type"), row.intForKey("robot_attr"),
                   row.stringForKey("robot_greetings")});
  }
  return out;
}

bool RobotDAO::supportRobot() { return foundation::UIAdapterUtil::isVESKApp(); }

std::int32_t RobotDAO::getRobotId() {
  if (!supportRobot()) {
    // -1 reads as "not known" in the cache test below, so an id cached earlier is not used.
    foundation::UserDefaults::saveIRobotId(-1);
    return 0;
  }
  // A cached 0 is an answer too; only a negative value leads to a lookup.
  if (const std::int32_t cached = foundation::UserDefaults::getIRobotId(); cached >= 0) return cached;
  // Not found: asked again once the directory changed (it may not be loaded
  // yet), not for every message shown meanwhile.
  auto db = store::uVarloDAO::getDatabase().getDbHandle();
  std::optional<store::DbConnection::ChangeStamp> stamp;
  if (db) {
    db->watchTable("employee");
    // Taken before the lookup. If the employee table changes while the lookup runs, the next call
    // sees a different stamp and asks again.
    stamp = db->changeStamp();
  }
  {
    std::lock_guard<std::mutex> lock(missMu_);
    // The miss holds only for the same stamp on the same connection, so another opened database
    // starts afresh. The weak pointer does not keep a closed connection alive.
    if (stamp && missedUnder_ == stamp && missedOn_.lock() == db) return 0;
  }
  // missMu_ is not held here, so two threads may both look the code up and record the same miss.
  const std::int32_t id = idOfCode(kIRobotCode);
  if (id > 0) {
    // Only a found id reaches the user default; a miss stays in memory, where a directory change
    // can outdate it.
    foundation::UserDefaults::saveIRobotId(id);
  } else if (stamp) {
    std::lock_guard<std::mutex> lock(missMu_);
    missedUnder_ = stamp;
    missedOn_ = db;
  }
  return id;
}

std::int32_t RobotDAO::getFileTransferId() { return idOfCode(kFileTransferCode); }

std::optional<std::string> RobotDAO::getRobotNameByRobotId(std::int32_t robotId) {
  const store::Rows rows = querySql("SELECT emp_id,emp_name,emp_name_eng FROM employee WHERE emp_id=?", {robotId});
  if (rows.empty()) return std::nullopt;
  const std::string english = rows[0].stringForKey("emp_name_eng");
  // The English name needs both a non-Chinese interface and a non-empty value; otherwise emp_name
  // is used.
  if (!foundation::LanUtil::isChinese() && !english.empty()) return english;
  return rows[0].stringForKey("emp_name");
}

std::string RobotDAO::greetingOf(std::int32_t robotId) {
  const store::Rows rows = querySql("SELECT robot_greetings FROM robot WHERE robot_id=?", {robotId});
  // A missing row and an empty greeting look the same to callers, and both mean there is nothing
  // to add.
  return rows.empty() ? std::string() : rows[0].stringForKey("robot_greetings");
}

void RobotDAO::createOneNewMsgOfGreetingsOfIRobot() { createOneNewMsgOfGreetingsWithRobotId(getRobotId()); }

void RobotDAO::createOneNewMsgOfGreetingsOfFileTransfer() {
  createOneNewMsgOfGreetingsWithRobotId(getFileTransferId());
}

void RobotDAO::createOneNewMsgOfGreetingsWithRobotId(std::int32_t robotId) {
  if (robotId == 0) return;
  const std::string greeting = greetingOf(robotId);
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string convId = std::to_string(robotId);
  // The match is on conversation and text, so a repeated login adds nothing, while a greeting
  // changed on the server is added once more.
  if (greeting.empty() || dao.getGreetingRecordId(convId, greeting)) return;
  const auto name = getRobotNameByRobotId(robotId);
  if (!name) return;
  dao.addGreetingRecord(convId, *name, greeting, true);
}

void RobotDAO::initGreetingsWithRobotId(std::int32_t robotId, const std::string& robotName) {
  const std::string greeting = greetingOf(robotId);
  if (greeting.empty()) return;
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string convId = std::to_string(robotId);
  // Moving comes first; a record is added only when there was none to move, so reopening the chat
  // does not pile up greetings.
  if (dao.moveGreetingToNow(convId, greeting)) return;
  dao.addGreetingRecord(convId, robotName, greeting, false);
}

std::optional<std::string> RobotDAO::getRobotMenu() {
  const std::int32_t robotId = getRobotId();
  if (robotId == 0) return std::nullopt;
  const store::Rows rows = querySql("SELECT robot_menu FROM robot WHERE robot_id=?", {robotId});
  // No row and a row without a menu value give the same result, which the menu parser rejects as
  // no text.
  if (rows.empty() || !rows[0].contains("robot_menu")) return std::nullopt;
  return rows[0].stringForKey("robot_menu");
}

bool RobotDAO::saveRobotMenu(const std::string& document) {
  const std::int32_t robotId = getRobotId();
  if (robotId == 0) return false;
  return exec("UPDATE robot SET robot_menu=? WHERE robot_id=?", {document, robotId}, "RobotDAO::saveRobotMenu");
}

}  // namespace broadcast
