/*
 * Compares the id with the connection's current user id to choose the screen name and its
 * arguments.
 */
#include "chat/person_screen.h"

#include "connection/conn.h"

namespace chat {

PersonScreen personScreenFor(const std::string& empId) {
  if (empId == connection::conn::getConn().userId.get()) return {"userInfoViewController", {{"tagType", 1}}};
  return {"personInfoViewController", {{"empId", empId}}};
}

}  // namespace chat
