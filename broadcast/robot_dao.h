// RobotDAO: the robots the server lists (table robot of the per-user
// database, made and upgraded by the schema steps): their greetings, the
// chat robot's id and its stored menu.
//
// Robots are employees of the directory. Each completed robot sync
// replaces the table whole in one transaction, together with the robots'
// presence in the employee table; the chat robot is the employee whose
// code is "iRobot" (VESK builds only), cached in the user default
// "irobot_id". Greetings are single-chat records received from the robot:
// added unread at the end of the login chain (chat robot and file-transfer
// assistant), and when a robot's chat opens (moved to now when present,
// else added as read).
//
// Thread-safe: statements take the shared connection's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/db_connection.h"
#include "store/uvarlo.h"

namespace broadcast {

struct RobotEntry {
  std::int32_t robotId = 0;
  std::int32_t robotType = 0;
  std::int32_t robotAttr = 0;
  std::string robotGreetings;  // "" when the server's bytes were not UTF-8
  friend bool operator==(const RobotEntry&, const RobotEntry&) = default;
};

class RobotDAO : public store::uVarlo {
 public:
  static RobotDAO& getDatabase();

  // Replaces every row by `robots` and marks them online in the employee
  // table, all in one transaction. False (nothing changed) on any failure.
  bool saveRobotInfo(const std::vector<RobotEntry>& robots);
  // Every stored robot online (status 0) with login type 3.
  bool updateRobotStatus();
  // Marks the robots in the in-memory directory.
  void initRobots();
  bool isRobotUser(std::int32_t empId);
  // Every stored robot, by id.
  std::vector<RobotEntry> robots();

  // VESK builds have the chat robot.
  static bool supportRobot();
  // The chat robot's employee id; 0 when there is none.
  std::int32_t getRobotId();
  // The file-transfer assistant's employee id ("Filetransfer"); 0 when none.
  std::int32_t getFileTransferId();
  // The robot's display name; none when no such employee is stored.
  std::optional<std::string> getRobotNameByRobotId(std::int32_t robotId);

  // Login greetings (unread, once per greeting text).
  void createOneNewMsgOfGreetingsOfIRobot();
  void createOneNewMsgOfGreetingsOfFileTransfer();
  void createOneNewMsgOfGreetingsWithRobotId(std::int32_t robotId);
  // A robot chat opens: its greeting moves to now, or is added as read.
  void initGreetingsWithRobotId(std::int32_t robotId, const std::string& robotName);

  // The chat robot's stored menu document; none without chat robot, row or
  // document.
  std::optional<std::string> getRobotMenu();
  // Stores the document in the chat robot's row; false without a chat robot
  // or when the statement failed.
  bool saveRobotMenu(const std::string& document);

 private:
  std::string greetingOf(std::int32_t robotId);

  // The directory's state when the chat robot was last not found in it.
  std::mutex missMu_;
  std::optional<store::DbConnection::ChangeStamp> missedUnder_;
  std::weak_ptr<store::DbConnection> missedOn_;
};

}  // namespace broadcast
