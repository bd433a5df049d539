// The peer's answers to the synchronisation requests after login, from the
// fixture's organisation: departments (37), changed employees (41), links
// (43), ranks, professions and areas (117, 119, 121), display configuration
// (211), fixed groups (81, then one creation notice per group page), logo
// stamps (159), company (33), employee information (45), the
// sync type (106), own profile changes (29) and the personal lists (175,
// 177). A kind is served in full when the client's stamp is below the
// server's stamp of that kind, as one empty page otherwise.
//
// Every request is checked against the session it came on (own id, company
// id, terminal type 2, exact size); what is wrong is reported as a fault.
// The decoded requests of 81, 175 and 177 are kept for tests.
//
// Not thread-safe: the IM server calls it under its own lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "testpeer/peer_answers.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_frames.h"
#include "testpeer/peer_requests.h"

namespace testpeer {

// The server's answer to a profile change: result 0, result 1, or none.
enum class ProfileChangeAnswer { Accepted, Refused, Silent };

class OrgService {
 public:
  // `fixture` must outlive the service; changes to it show in later answers.
  explicit OrgService(const PeerFixture& fixture) : fixture_(fixture) {}

  // The answers to `command` from the session of `userId`, or nothing when
  // the command is not one this service serves. Faults of the request are
  // appended to `faults`. `serverTime` stamps what changes now.
  std::optional<std::vector<Reply>> serve(std::uint16_t command, std::span<const std::uint8_t> body,
                                          std::uint32_t userId, std::uint32_t serverTime,
                                          std::vector<std::string>& faults);

  // Records per list page (0: as many as fit); fixed-group members per
  // creation notice (at most 300).
  void setPageSize(std::size_t records) { pageSize_ = records; }
  void setFixedGroupPageSize(std::size_t members) { fixedGroupPageSize_ = members; }
  // The sync-type answer; the default answers packet mode for both kinds.
  void setSyncType(std::int32_t result, SyncKindSpec depts, SyncKindSpec links);
  // The result of the next user-data changes (default 0).
  void setRoamingModiResult(std::int32_t result) { roamingModiResult_ = result; }
  // How profile changes (29) are answered from now on.
  void setProfileChangeAnswer(ProfileChangeAnswer answer) { profileChangeAnswer_ = answer; }
  // Who is online, for the presence block of common-contact answers.
  void setOnlineCheck(std::function<bool(std::uint32_t)> online) { online_ = std::move(online); }

  // A user's personal list of `dataType` as the server holds it now.
  std::vector<std::uint32_t> userData(std::uint32_t userId, std::uint8_t dataType) const;
  // Changes a personal list as a change from another device would, and
  // returns the notice (179) that tells the user's sessions.
  Bytes changeUserData(std::uint32_t userId, std::uint8_t dataType, std::uint8_t operation,
                       const std::vector<std::uint32_t>& ids, std::uint32_t serverTime);

  const std::vector<RoamingSyncSeen>& roamingSyncs() const { return roamingSyncs_; }
  const std::vector<RoamingModiSeen>& roamingModis() const { return roamingModis_; }
  const std::vector<RegularGroupSyncSeen>& regularGroupSyncs() const { return regularGroupSyncs_; }
  const std::vector<ModiInfoSeen>& profileChanges() const { return profileChanges_; }

 private:
  struct UserList {
    std::uint32_t stamp = 0;
    std::vector<std::uint32_t> ids;
  };
  UserList& list(std::uint32_t userId, std::uint8_t dataType);
  const UserList* findList(std::uint32_t userId, std::uint8_t dataType) const;
  std::vector<Reply> pages(std::uint16_t answer, bool withFlagByte, const std::vector<Bytes>& records) const;
  Bytes presenceBlock(std::uint8_t dataType, const std::vector<std::uint32_t>& ids) const;
  void applyChange(UserList& l, std::uint8_t operation, const std::vector<std::uint32_t>& ids) const;

  const PeerFixture& fixture_;
  std::size_t pageSize_ = 0;
  std::size_t fixedGroupPageSize_ = 300;
  std::int32_t syncTypeResult_ = 0;
  SyncKindSpec syncDepts_;
  SyncKindSpec syncLinks_;
  std::int32_t roamingModiResult_ = 0;
  ProfileChangeAnswer profileChangeAnswer_ = ProfileChangeAnswer::Accepted;
  std::function<bool(std::uint32_t)> online_;
  std::map<std::pair<std::uint32_t, std::uint8_t>, UserList> lists_;  // changed lists; the fixture's otherwise
  std::vector<RoamingSyncSeen> roamingSyncs_;
  std::vector<RoamingModiSeen> roamingModis_;
  std::vector<RegularGroupSyncSeen> regularGroupSyncs_;
  std::vector<ModiInfoSeen> profileChanges_;
};

}  // namespace testpeer
