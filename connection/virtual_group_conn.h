// VirtualGroupConn: the sync of the virtual service groups after login. It
// asks with the newest stamp held (201), reads the announced count from the
// acknowledgement (202), gathers one group per notice (203) and saves the
// gathered groups when the last notice of the sync (index == changed count)
// arrives. A sync that stops before its last notice saves nothing; the
// stamp then asks for the same groups at the next login.
//
// Thread: the request runs where the session asks (after the statuses are
// saved), the answers on the message thread; the gathered list has its own
// lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "store/virtual_group_store.h"

namespace connection {

class conn;

class VirtualGroupConn {
 public:
  explicit VirtualGroupConn(conn& c);
  VirtualGroupConn(const VirtualGroupConn&) = delete;
  VirtualGroupConn& operator=(const VirtualGroupConn&) = delete;

  // Registers 202 and 203 on the dispatcher (message thread).
  void install();

  // Sends 201 with the held stamp ("0" without groups), terminal 2. True
  // when the agent took it.
  bool syncVirtalGroupInfo();
  // conn's sendVirtualGroupReq.
  bool sendVirtualGroupReq() { return syncVirtalGroupInfo(); }

  void processVirtualGroupInfoAck(std::span<const std::uint8_t> body);     // 202
  void processVirtualGroupInfoNotice(std::span<const std::uint8_t> body);  // 203

  std::int32_t synVirtualGroupCount() const;
  // Groups gathered in the running sync.
  std::vector<store::VirtualGroupInfoModel> synVirtualGroupArray() const;

 private:
  conn& conn_;
  mutable std::mutex mu_;
  std::int32_t count_ = 0;
  std::vector<store::VirtualGroupInfoModel> gathered_;
};

}  // namespace connection
