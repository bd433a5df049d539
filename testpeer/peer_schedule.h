// Schedules at the peer, from the protocol tables (network order):
//
// Save (102): 0 u32 creator (the sender); 4 char[20] id; 24 char[61] title;
// 85 char[301] detail; 386 char[20] group id; 406 u32 start; 410 u32 end; 414
// u8 reminder; 415 u8 operation (1 create, 2 modify); 416 u16 n (<= 500); 418
// n x u32 participants. The packet holds exactly 418 + 4n bytes. Answer 103
// (u32 result), then the record as a 104 to every participant but the
// sender who is logged in.
//
// Delete (109, 44 bytes): 0 u32 user; 4 char[20] id; 24 char[20] group id.
// Answer 110 (u32 result), then the record as a 111 to the schedule's
// stored participants but the sender who are logged in.
//
// Thread-safe. Deliveries to other users leave from a queue of their own
// (the peer's request handlers may not call the server).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"
#include "testpeer/peer_bytes.h"
#include "testpeer/peer_frames.h"

namespace platform {
class DispatchQueue;
}

namespace testpeer {

class ImServer;

namespace cmd {
inline constexpr std::uint16_t kCreateSchedule = 102;
inline constexpr std::uint16_t kCreateScheduleAck = 103;
inline constexpr std::uint16_t kScheduleNotice = 104;
inline constexpr std::uint16_t kDeleteSchedule = 109;
inline constexpr std::uint16_t kDeleteScheduleAck = 110;
inline constexpr std::uint16_t kDeleteScheduleNotice = 111;
}  // namespace cmd

struct ScheduleSeen {
  std::uint32_t creator = 0;
  std::string id;
  std::string title;
  std::string detail;
  std::string groupId;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint8_t ringType = 0;
  std::uint8_t operation = 0;
  std::vector<std::uint32_t> members;
  Bytes packet;  // the body as received
};

struct ScheduleDeleteSeen {
  std::uint32_t user = 0;
  std::string id;
  std::string groupId;
};

std::optional<ScheduleSeen> readScheduleSave(std::span<const std::uint8_t> body, std::string& error);
std::optional<ScheduleDeleteSeen> readScheduleDelete(std::span<const std::uint8_t> body, std::string& error);

// A 104 record; `memberCount` overrides the count field (for broken records).
Bytes buildScheduleNotice(const ScheduleSeen& s, std::optional<std::uint16_t> memberCount = std::nullopt);
Bytes buildScheduleDelete(std::uint32_t user, const std::string& id, const std::string& groupId);

class ScheduleService {
 public:
  ScheduleService();
  ~ScheduleService();
  // Answers 102 and 109 from `im` (as request handlers) and delivers the
  // notices through `im`.
  void install(ImServer& im);
  std::vector<ScheduleSeen> saves() const;
  std::vector<ScheduleDeleteSeen> deletes() const;
  std::vector<std::string> faults() const;
  // Notices handed to `im` for delivery so far.
  std::size_t delivered() const;
  // A schedule made before the peer ran (the fixture's): each participant
  // but its creator gets it as a 104 at his first login.
  void hold(const ScheduleSeen& s);
  // Participants still waiting for held schedules.
  std::vector<std::uint32_t> holding() const;
  // The 104 bodies held for `user`.
  std::vector<Bytes> heldFor(std::uint32_t user) const;

 private:
  std::vector<Reply> save(std::span<const std::uint8_t> body);
  std::vector<Reply> remove(std::span<const std::uint8_t> body);
  void deliver(std::vector<std::uint32_t> users, std::uint32_t except, std::uint16_t command, Bytes body);

  ImServer* im_ = nullptr;
  std::shared_ptr<platform::DispatchQueue> out_;
  mutable std::mutex mu_;
  std::map<std::string, std::vector<std::uint32_t>> members_;  // schedule id → participants
  std::vector<ScheduleSeen> saves_;
  std::vector<ScheduleDeleteSeen> deletes_;
  std::vector<std::string> faults_;
  std::size_t delivered_ = 0;
  std::map<std::uint32_t, std::vector<Bytes>> held_;  // participant → 104 bodies
};

// The schedules a fixture file lists under "schedules", each {"id",
// "creator", "title", "detail", "start", "end", "ring", "members"}, held in
// `service` for their participants. A schedule that must stay ahead of the
// client's clock gives "startIn" (seconds after `now` taken down to its whole
// hour) and "length" instead of "start" and "end"; `now` is the wall clock
// unless given.
platform::Status loadScheduleFixture(const std::string& path, ScheduleService& service,
                                     std::optional<std::int64_t> now = std::nullopt);

// The service and fixture the peer's control line holds again ("schedules
// hold": each run's fresh client is handed the fixture's schedules, their
// relative times counted from then).
void setControlledSchedules(ScheduleService* service, std::string fixturePath);
platform::Status holdControlledSchedulesAgain();

}  // namespace testpeer
