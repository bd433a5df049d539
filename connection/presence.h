// Presence: who is online, away or offline, on a PC or a phone.
//
// The client learns it from the status list (66) the server sends after each
// login (the first complete list carries every online user), from status
// notices (25; the agent also turns the compressed full-status answer 183
// into them) and from the answers to StatusConn's requests (status_conn.h).
// Presence is written to the employee table and to the in-memory directory
// (store::OrgMemory) and announced with EMP_STATUS_CHANGE_NOTIFICATION
// {"status_change_array": entries}.
//
// The directory may be absent or loading when a change arrives (the offline
// phase holds loads back). Changes then go to the database, which the load
// reads, and are also kept in order; the first change that finds a loaded
// table (or the load's own completion) replays them onto it first. So no
// thread ever waits for the directory to load, and a load that read its rows
// before a change still ends up with that change.
//
// Status entries travel as dictionaries of three decimal texts: "emp_id",
// "emp_status" (0 online, 1 away, 2 offline) and "emp_login_type" (3 a PC).
//
// Threads: the answers run on the message thread, saveEmpStatus on the work
// queue, the catch-up on the directory's load queue. In-memory records are
// changed under one lock; nothing is posted while it is held.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "agent/packet.h"
#include "platform/value.h"
#include "store/org_memory.h"

namespace connection {

class conn;
class Directory;
class OrgSync;
struct MsgNotice;

// Status list answer (66), host order: s32 result; u16 more to come (0 on
// the last part); u16 count; from 8 up to 300 entries {u32 employee id, s8
// server status, u8 login type}.
namespace user_state_list {
inline constexpr std::size_t kResult = 0;
inline constexpr std::size_t kMore = 4;
inline constexpr std::size_t kCount = 6;
inline constexpr std::size_t kEntries = 8;
inline constexpr std::size_t kEntriesMax = 300;
}  // namespace user_state_list
// Status notice (25), host order: u32 count; from 4 up to 400 entries of the
// same form.
namespace status_notice {
inline constexpr std::size_t kCount = 0;
inline constexpr std::size_t kEntries = 4;
inline constexpr std::size_t kEntriesMax = 400;
}  // namespace status_notice
inline constexpr std::size_t kStatusEntryBytes = 6;

inline constexpr int kEmpOnline = 0;
inline constexpr int kEmpAway = 1;
inline constexpr int kEmpOffline = 2;
inline constexpr int kLoginOnPc = 3;

struct StatusEntry {
  std::int32_t empId = 0;
  std::int32_t status = kEmpOffline;  // client values
  std::int32_t loginType = kLoginOnPc;

  platform::Dictionary toDictionary() const;
  bool operator==(const StatusEntry&) const = default;
};

// Entries of a status list of `count` entries at `entries` (host order,
// server statuses mapped to the client's); reads no further than `bytes`.
std::vector<StatusEntry> readStatusEntries(std::span<const std::uint8_t> bytes, std::size_t entries,
                                           std::size_t count);

// The last steps of the post-login synchronisation, run in this order by
// executeAfterSaveUserStatus. Features that own a step install it.
enum class AfterStatusStep : int {
  CommonEmpStatus = 0,  // StatusConn's kind-1 request and poll timer
  EmployeeInfo,         // changed employees (41)
  EmpLogo,              // changed logos (159)
  PsSync,               // service accounts
  VirtualGroups,        // virtual service groups (202)
  Blacklist,            // special lists (sends nothing)
  UserData,             // roaming user data 1, 2, 6
  Collection,           // favourites
  Count
};

class Presence {
 public:
  Presence(conn& c, Directory& directory);
  ~Presence();
  Presence(const Presence&) = delete;
  Presence& operator=(const Presence&) = delete;

  // Registers the handlers of 66 and 25 and the directory's catch-up.
  void install();
  // Organisation steps this class starts (ranks after the first list,
  // changed employees after saving it); none until installed.
  void setOrgSync(OrgSync* org);
  // Installs (or, with nullptr, removes) a step of executeAfterSaveUserStatus.
  void setAfterStatusStep(AfterStatusStep step, std::function<void()> run);

  // A successful login answer (conn's userId set): the next complete status
  // list is the first one (saved whole), no part of an older list is kept,
  // and the directory drops another user's tables.
  void sessionStarted();

  // ---- answers (message thread) ----
  void processGetUserStateList(const agent::HostRecord& record);  // 66
  void saveEmpStatusOfTulve(const agent::HostRecord& record);    // 25
  // A status list body of the 25 form (also from user-data answers).
  void saveEmpStatusOfTulve(std::span<const std::uint8_t> statusList);

  // The first complete list (work queue): everyone offline, then the list's
  // entries; the first after a login goes on with executeAfterSaveUserStatus.
  // Never waits for the directory to load.
  void saveEmpStatus(std::vector<StatusEntry> entries);

  // Applies changes: to the in-memory records when loaded (keeping the
  // entries that changed something there), else to the database only (every
  // entry kept, robots as online on a PC). The kept entries are stored and
  // announced. Returns them.
  std::vector<StatusEntry> updateEmpStatusOfStatusNotice(const std::vector<StatusEntry>& entries);
  // Applies one entry to the person's in-memory records; true when one of
  // them changed. A record whose presence is hidden by its permission (not
  // the user's own) stays as it is and the database gets offline on a PC.
  bool updateOnlineEmpCount(const StatusEntry& entry);

  // A received message shows its sender online (PC) unless already online
  // or away; offline messages, own messages and unknown senders do not.
  void setUserStatusToOnlineIfNotOnline(const MsgNotice& notice);
  void setUserStatusToOnlineIfNotOnline(std::int32_t senderId, bool isOffline);

  // The last steps of the post-login synchronisation (end of the offline
  // phase, and after the first status list is saved): the installed steps
  // in AfterStatusStep order, with contactNeedDownloadLogo read after the
  // first.
  void executeAfterSaveUserStatus();
  // Partners of recent conversations whose logos are worth fetching
  // (emp_id -> "Y"), as read by the last executeAfterSaveUserStatus.
  std::optional<platform::Dictionary> contactNeedDownloadLogo() const;

  // This client never asks for a status list: sends nothing, false.
  bool getUserStateList(int) { return false; }

  bool isFirstProcessUserStateList() const { return firstList_.load(); }

 private:
  struct PendingChange {
    bool allOffline = false;
    std::vector<StatusEntry> entries;
  };
  using Table = std::shared_ptr<const store::OrgMemory::Employees>;

  // Under memMu_: replays the held changes when `table` is new to them.
  void catchUpLocked(const Table& table);
  // Under memMu_: one entry onto `table`; hidden records add to `hidden`.
  bool applyLocked(const Table& table, const StatusEntry& entry, std::vector<StatusEntry>* hidden);
  void holdLocked(PendingChange change);
  void catchUp();

  conn& conn_;
  Directory& directory_;
  std::atomic<OrgSync*> org_{nullptr};
  std::atomic<bool> firstList_{false};

  std::mutex listMu_;
  std::vector<StatusEntry> listEntries_;  // parts of the status list so far

  std::mutex memMu_;
  std::vector<PendingChange> pending_;
  std::weak_ptr<const store::OrgMemory::Employees> caughtUp_;

  mutable std::mutex stepsMu_;
  std::optional<platform::Dictionary> contactNeedDownloadLogo_;
  std::array<std::function<void()>, static_cast<std::size_t>(AfterStatusStep::Count)> steps_;
};

// The presence features of the session: the directory's loading policy,
// presence (66, 25) and StatusConn's poll, installed on `c` once for the
// process; `org` (when given) runs the rank and employee steps. Answers the
// installed Presence. Installing again registers again.
Presence& installPresence(conn& c, OrgSync* org = nullptr);
// The installed instances; null before installPresence.
Presence* presence();
Directory* directory();

}  // namespace connection
