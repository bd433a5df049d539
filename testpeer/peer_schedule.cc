/*
 * Parses schedule packets, records them and passes them on to the members who are online. Saves
 * and deletions arrive through handlers set on the IM server; fixture schedules are instead held
 * for each member until that user logs in. All notices go out through one serial queue, which
 * keeps them in order and lets the code queue them while it holds the service's mutex. Install
 * must come before any notice is queued, since sending uses the server it stores.
 */
#include "testpeer/peer_schedule.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/queue.h"
#include "testpeer/im_server.h"

namespace testpeer {

std::optional<ScheduleSeen> readScheduleSave(std::span<const std::uint8_t> body, std::string& error) {
  In in(body);
  ScheduleSeen s;
  s.creator = static_cast<std::uint32_t>(in.u32());
  s.id = in.field(20);
  s.title = in.field(61);
  s.detail = in.field(301);
  s.groupId = in.field(20);
  s.start = static_cast<std::uint32_t>(in.u32());
  s.end = static_cast<std::uint32_t>(in.u32());
  s.ringType = static_cast<std::uint8_t>(in.u8());
  s.operation = static_cast<std::uint8_t>(in.u8());
  const std::size_t n = in.u16();
  // The fixed part is 4+20+61+301+20+4+4+1+1+2 = 418 bytes, followed by 4 for each member, so
  // three members make 430. The exact size match means the member loop below can't run past the
  // end.
  if (in.bad() || n > 500 || body.size() != 418 + 4 * n) {
    error = "schedule of " + std::to_string(body.size()) + " bytes for " + std::to_string(n) + " members";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < n; ++i) s.members.push_back(static_cast<std::uint32_t>(in.u32()));
  // The raw bytes are kept so that save can forward exactly what the client sent.
  s.packet.assign(body.begin(), body.end());
  return s;
}

std::optional<ScheduleDeleteSeen> readScheduleDelete(std::span<const std::uint8_t> body, std::string& error) {
  // 4 bytes of user and two 20-byte ids. With the size checked first, the reads need no check of
  // their own.
  if (body.size() != 44) {
    error = "schedule deletion of " + std::to_string(body.size()) + " bytes";
    return std::nullopt;
  }
  In in(body);
  ScheduleDeleteSeen d;
  d.user = static_cast<std::uint32_t>(in.u32());
  d.id = in.field(20);
  d.groupId = in.field(20);
  return d;
}

// Writes the layout that readScheduleSave reads. `memberCount` replaces only the number written:
// the members still follow in full, so a test can send a count that disagrees with them.
Bytes buildScheduleNotice(const ScheduleSeen& s, std::optional<std::uint16_t> memberCount) {
  Out o;
  o.u32(s.creator).field(s.id, 20).field(s.title, 61).field(s.detail, 301).field(s.groupId, 20);
  o.u32(s.start).u32(s.end).u8(s.ringType).u8(s.operation).u16(memberCount.value_or(static_cast<std::uint16_t>(s.members.size())));
  for (std::uint32_t m : s.members) o.u32(m);
  return o.take();
}

Bytes buildScheduleDelete(std::uint32_t user, const std::string& id, const std::string& groupId) {
  return Out().u32(user).field(id, 20).field(groupId, 20).take();
}

ScheduleService::ScheduleService() : out_(platform::makeSerialQueue("peer-schedule-notices")) {}
// Queued sends use `this`. On a serial queue the empty block runs after those already queued, so
// waiting for it lets them finish before the members are destroyed.
ScheduleService::~ScheduleService() { out_->sync([] {}); }

// The handlers keep a bare `this` and the server's address, so neither object may be destroyed
// while the other still uses it.
void ScheduleService::install(ImServer& im) {
  im_ = &im;
  im.setHandler(cmd::kCreateSchedule, [this](const ReceivedPacket& p) { return save(p.body); });
  im.setHandler(cmd::kDeleteSchedule, [this](const ReceivedPacket& p) { return remove(p.body); });
  im.setLoginObserver([this](std::uint32_t user) {
    std::lock_guard<std::mutex> l(mu_);
    auto it = held_.find(user);
    if (it == held_.end()) return;
    // The excluded id 0 stands for nobody here, as the only receiver is the user who logged in.
    for (Bytes& body : it->second) deliver({user}, 0, cmd::kScheduleNotice, std::move(body));
    held_.erase(it);
  });
}

// Queues nothing for sending: even a member who is online gets the notice at the next login. The
// creator is left out, and a member listed twice still has one notice waiting.
void ScheduleService::hold(const ScheduleSeen& s) {
  std::lock_guard<std::mutex> l(mu_);
  // Lets a later deletion of this schedule find whom to notify.
  members_[s.id] = s.members;
  for (std::uint32_t m : s.members) {
    if (m == s.creator) continue;
    // Held again before a login: the newer record replaces the waiting one.
    std::vector<Bytes>& bodies = held_[m];
    std::erase_if(bodies, [&](const Bytes& b) {
      std::string error;
      auto waiting = readScheduleSave(b, error);
      return waiting && waiting->id == s.id;
    });
    bodies.push_back(buildScheduleNotice(s));
  }
}

std::vector<std::uint32_t> ScheduleService::holding() const {
  std::lock_guard<std::mutex> l(mu_);
  std::vector<std::uint32_t> users;
  for (const auto& [user, bodies] : held_) users.push_back(user);
  return users;
}

std::vector<Bytes> ScheduleService::heldFor(std::uint32_t user) const {
  std::lock_guard<std::mutex> l(mu_);
  auto it = held_.find(user);
  return it == held_.end() ? std::vector<Bytes>{} : it->second;
}

// Holds each schedule of the fixture. A document without a "schedules" list is fine and holds
// nothing.
platform::Status loadScheduleFixture(const std::string& path, ScheduleService& service, std::optional<std::int64_t> now) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const platform::Value& list = (*doc)["schedules"];
  if (!list.isArray()) return platform::Status();
  for (const platform::Value& f : list.array()) {
    ScheduleSeen s;
    s.id = f["id"].stringValue();
    s.groupId = s.id;
    s.creator = static_cast<std::uint32_t>(f["creator"].longLongValue());
    s.title = f["title"].stringValue();
    s.detail = f["detail"].stringValue();
    if (f["startIn"].isNumber()) {
      const std::int64_t at = now.value_or(static_cast<std::int64_t>(platform::wallNow()));
      // Offsets count from the start of the current hour: at 7500 with "startIn" 1800 the start is
      // 7200 + 1800 = 9000, and a "length" of 3600 ends it at 12600.
      const std::int64_t start = at - at % 3600 + f["startIn"].longLongValue();
      s.start = static_cast<std::uint32_t>(start);
      s.end = static_cast<std::uint32_t>(start + f["length"].longLongValue());
    } else {
      s.start = static_cast<std::uint32_t>(f["start"].longLongValue());
      s.end = static_cast<std::uint32_t>(f["end"].longLongValue());
    }
    s.ringType = static_cast<std::uint8_t>(f["ring"].intValue());
    s.operation = 1;
    if (f["members"].isArray()) {
      for (const platform::Value& m : f["members"].array()) s.members.push_back(static_cast<std::uint32_t>(m.longLongValue()));
    }
    service.hold(s);
  }
  return platform::Status();
}

namespace {
// Not owned; null means there is no service to control, so it has to be reset before the service
// goes away.
ScheduleService* gControlledSchedules = nullptr;
std::string gControlledScheduleFixture;
}  // namespace

void setControlledSchedules(ScheduleService* service, std::string fixturePath) {
  gControlledSchedules = service;
  gControlledScheduleFixture = std::move(fixturePath);
}

platform::Status holdControlledSchedulesAgain() {
  if (!gControlledSchedules) return platform::Status::invalidArgument("there are no schedules");
  // Reads the file again and places relative times by the present clock. Notices still waiting are
  // replaced by id, so repeated calls don't pile them up.
  return loadScheduleFixture(gControlledScheduleFixture, *gControlledSchedules);
}

// Callers hold `mu_`, and the task locks it too, so the work has to run on the queue: done inline
// it would deadlock. Whether a user is online is decided when the task runs, not when it is
// queued.
void ScheduleService::deliver(std::vector<std::uint32_t> users, std::uint32_t except, std::uint16_t command, Bytes body) {
  out_->async([this, users = std::move(users), except, command, body = std::move(body)] {
    for (std::uint32_t u : users) {
      if (u == except || !im_->online(u)) continue;
      {
        // Counted before the send: a receiver may look at the count as soon
        // as the packet arrives.
        std::lock_guard<std::mutex> l(mu_);
        ++delivered_;
      }
      im_->sendPacketTo(u, command, body);
    }
  });
}

std::vector<Reply> ScheduleService::save(std::span<const std::uint8_t> body) {
  std::string error;
  auto s = readScheduleSave(body, error);
  std::lock_guard<std::mutex> l(mu_);
  if (!s) {
    // A malformed packet is recorded and gets no acknowledgement.
    faults_.push_back(error);
    return {};
  }
  // A bad id is noted as a fault, but the schedule is still stored, forwarded and acknowledged.
  if (s->id.empty() || s->groupId != s->id) faults_.push_back("schedule " + s->id + " with group id " + s->groupId);
  saves_.push_back(*s);
  members_[s->id] = s->members;
  deliver(s->members, s->creator, cmd::kScheduleNotice, s->packet);
  return {Reply{cmd::kCreateScheduleAck, Out().u32(0).take()}};
}

std::vector<Reply> ScheduleService::remove(std::span<const std::uint8_t> body) {
  std::string error;
  auto d = readScheduleDelete(body, error);
  std::lock_guard<std::mutex> l(mu_);
  if (!d) {
    faults_.push_back(error);
    return {};
  }
  deletes_.push_back(*d);
  // An unknown id, or one already deleted, notifies nobody but is acknowledged all the same.
  auto it = members_.find(d->id);
  if (it != members_.end()) {
    deliver(it->second, d->user, cmd::kDeleteScheduleNotice, buildScheduleDelete(d->user, d->id, d->groupId));
    members_.erase(it);
  }
  return {Reply{cmd::kDeleteScheduleAck, Out().u32(0).take()}};
}

std::vector<ScheduleSeen> ScheduleService::saves() const {
  std::lock_guard<std::mutex> l(mu_);
  return saves_;
}
std::vector<ScheduleDeleteSeen> ScheduleService::deletes() const {
  std::lock_guard<std::mutex> l(mu_);
  return deletes_;
}
std::vector<std::string> ScheduleService::faults() const {
  std::lock_guard<std::mutex> l(mu_);
  return faults_;
}
// Grows as the queue runs, so it can lag behind the acknowledgement of the save or deletion that
// caused the notices.
std::size_t ScheduleService::delivered() const {
  std::lock_guard<std::mutex> l(mu_);
  return delivered_;
}

}  // namespace testpeer
