// RobotConn: the robot steps of the login chain and the chat robot's menu.
//
// The robot step asks for the robot list (190) only when the login's robot
// stamp is newer than the stored one; the answer (191) comes in pages of at
// most 6 robots, counted as they arrive. After the last page the list is
// saved in one transaction and only then the stamp stored; the chain goes
// on to the offline count either way. A page that breaks the layout (a
// count above 6, a body that is not exactly its records) is dropped and
// logged, so the sync cannot complete and the chain's time-out passes the
// step with the stamp unchanged: the next login asks again.
//
// The offline-count step starts the menu fetch on a queue of its own (the
// robot service is another server, which may be silent), adds the login
// greetings and asks for the offline count at once. A fetched menu replaces
// robotMenuArray whole; it is stored unless the stored one carries the same
// update_time (compared ignoring case); one that does not parse is neither
// kept nor stored. A change of user forgets the kept menu and the selected
// topic: they are the previous user's company's.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "broadcast/robot_dao.h"
#include "broadcast/robot_menu.h"

namespace agent {
struct HostRecord;
}
namespace connection {
class conn;
}
namespace platform {
class DispatchQueue;
class HttpClient;
}  // namespace platform

namespace broadcast {

// The 191 answer: a 20-byte head, then `count` records of 309 bytes.
namespace robot_sync {
inline constexpr std::size_t kTotalPages = 14;
inline constexpr std::size_t kCount = 18;
inline constexpr std::size_t kFirstRecord = 20;
inline constexpr std::size_t kRecordSize = 309;
inline constexpr std::size_t kGreetingAt = 9;
inline constexpr std::size_t kGreetingSize = 300;
inline constexpr std::size_t kMaxPerPage = 6;
}  // namespace robot_sync

// The robots of one answer page; none when the page breaks the layout.
std::optional<std::vector<RobotEntry>> robotPageEntries(const agent::HostRecord& record);

class RobotConn {
 public:
  static RobotConn& getConn();

  // The robot step (a chain step sender): true when 190 went out.
  bool syncRobotInfo(connection::conn& c);
  // One 191 page (message thread).
  void processSyncRobotAck(connection::conn& c, const agent::HostRecord& record);
  // The offline-count step: the menu fetch queued, the login greetings, then
  // the count request.
  bool startOfflineStep(connection::conn& c);

  // Fetches, parses, keeps and stores the menu (on the menu queue).
  void syncRobotMenu(std::uint64_t generation);
  // A step with nothing to do.
  void syncRobotTopic() {}

  // The topics of the last menu fetched for this user; null before one.
  std::shared_ptr<const std::vector<RobotMenu>> robotMenuArray() const;
  // At a change of user (message thread): the kept menu goes, and a fetch
  // of the previous session neither keeps nor stores its menu afterwards.
  void forgetMenu();
  int curPage() const;

  // The client the menu is fetched with (null: the shared one).
  void setHttpClient(std::shared_ptr<platform::HttpClient> client);
  // Menu fetches ended (for tests and logs).
  std::uint64_t menuFetchesEnded() const;
  // Forgets the menu and the sync state (tests).
  void reset();

 private:
  RobotConn();

  // Held from the session check of a fetched menu until it is kept and
  // stored, and by forgetMenu: a change of user never falls in between.
  std::mutex keepMu_;
  mutable std::mutex mu_;
  int curPage_ = 0;
  std::optional<std::vector<RobotEntry>> robotArray_;  // set while a sync runs
  std::shared_ptr<const std::vector<RobotMenu>> menu_;
  std::shared_ptr<platform::HttpClient> http_;
  std::shared_ptr<platform::DispatchQueue> menuQueue_;
  std::uint64_t menuFetchesEnded_ = 0;
};

// The topics in force: this process's fetched menu, else the stored one's,
// else none.
std::optional<std::vector<RobotMenu>> getKnowledgeArray();

// Plugs the robot into the session: the robot and offline-count chain
// steps, the 191 handler, the answer parser and the question formatter.
void installRobotServices(connection::conn& c);

}  // namespace broadcast
