// FixedGroupSync: the connection side of the fixed (administrator-kept)
// groups. The counting, page gathering and storing live in the store's
// UserDataConn (store/user_data_sync.h); this joins it to the session:
//   - the fixed-group step of the login chain sends 81 through UserDataConn
//     with the session's fixed-group stamps;
//   - answers 82 and notices 188 (member pages) and 137 (deletions) go to
//     UserDataConn on the message thread;
//   - the store's UserDataHost is conn: company, online state, the
//     user-data request timer, and the end of the fixed-group sync, which
//     moves the chain on to the robot step (190).
// A sync that announces more groups than arrive does not hold the chain:
// the chain's step time-out passes it, and a late end is ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace connection {

class conn;

class FixedGroupSync {
 public:
  // Saves a status list handed over by the roaming user data (presence
  // feature); {u32 count, count x {u32 id, u8 status, u8 login type}}.
  using StatusSaver = std::function<void(std::span<const std::uint8_t> statusList)>;

  explicit FixedGroupSync(conn& c);
  FixedGroupSync(const FixedGroupSync&) = delete;
  FixedGroupSync& operator=(const FixedGroupSync&) = delete;

  // Installs the store's host, the chain step and the three handlers.
  void install();
  void setStatusSaver(StatusSaver saver);
  // Shown when a user-data change is asked for offline ("未连接").
  void setNotConnectedAlert(std::function<void()> alert);

  // The chain step: true when 81 went out.
  bool sendSystemGroupSync();

 private:
  class Host;
  conn& conn_;
  std::shared_ptr<Host> host_;
};

}  // namespace connection
