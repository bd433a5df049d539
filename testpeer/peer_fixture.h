// What the test peer serves, read from a JSON fixture file: the key numbers
// the client's key file holds, the access answer, the accounts with their
// passwords, the organisation, and the login answer's session values.
//
//   {
//     "key":      {"modulus": 3233, "exponent": 17},
//     "servers":  {"host": "127.0.0.1", "primaryPort": 0, "secondPort": 0, "imPort": 0},
//     "access":   {"result": 0, "resultText": "", "overloadWait": 0, "updateFlag": 0,
//                  "newestVersion": "2.3.0", "updateUrl": "", "updateTipUrl": ""},
//     "company":  {"id": 7, "name": "VESK"},
//     "session":  {"serverMessage": "", "aliveInterval": 180, "validityHours": 24,
//                  "field965": 4660, "rights": 3, "statusPoll": 3, "maxStatusUsers": 300,
//                  "contactStatusUsers": 100, "robotStamp": 0, "passwordState": 1,
//                  "stamps": [18 numbers], "purview": [[key, value], ...]},
//     "accounts": [{"account": "alice", "password": "secret", "userId": 1001,
//                   "name": "Alice", "englishName": "Alice", "sex": 1,
//                   "token": "t", "disabled": false}],
//     "organisation": {
//       "departments": [{"id": 1, "parent": 0, "name": "Head office", "englishName": "",
//                        "sort": 0, "telephone": "", "updateType": 1}],
//       "employees":   [{"id": 1001, "code": "alice", "name": "Alice", "englishName": "",
//                        "sex": 2, "signature": "", "address": "", "updateType": 1, "logoStamp": 0,
//                        "hidden": false, "noMessage": false,
//                        "departments": [{"id": 1, "sort": 0, "rank": 0, "profession": 0,
//                                         "area": 0, "updateType": 1}]}],
//       "ranks": [{"id": 1, "name": "Staff"}], "professions": [...],
//       "areas": [{"id": 1, "name": "North", "parent": 0}],
//       "displayConfig": {"stamp": 0, "defaultShown": 2, "levels": [[dept, level], ...]},
//       "fixedGroups": [{"id": "fg1", "name": "All", "creator": 1001, "time": 0,
//                        "members": [[1001, 1], [1002, 0]]}],
//       "groups": [{"id": "g1", "name": "Team", "creator": 1001, "members": [1001, 1002]}],
//       "robots": [{"id": 9001, "attribute": 0, "type": 1, "greeting": "Hello"}]
//     },
//     "userData": [{"userId": 1001, "dataType": 1, "stamp": 0, "ids": [1002]}],
//     "script":   {"heartbeatResult": 0, "logoutStatus": 0, "robotMenu": "<robotMenu …/>"}
//   }
//
// Ports of 0 take any free port. Missing members keep the defaults below.
//
// Stamps: the login answer's 18 stamps (session.stamps) name the server's
// state of each kind: index 1 departments, 2 employees, 3 links, 9 logos,
// 11 fixed groups, 12 ranks, 13 professions, 14 areas. A kind is served in
// full when the client's stamp is below the server's and empty otherwise;
// a server stamp of 1420934400 (the initial stamp) lets the client skip the
// kind altogether.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_crypto.h"

namespace testpeer {

struct PeerAccount {
  std::string account;
  std::string password;
  std::uint32_t userId = 0;
  std::string name;
  std::string englishName;
  std::uint8_t sex = 0;
  std::string token;
  bool disabled = false;
};

struct PeerDepartment {
  std::uint32_t id = 0;
  std::uint32_t parent = 0;
  std::string name;
  std::string englishName;
  std::uint16_t sort = 0;
  std::string telephone;
  std::uint8_t updateType = 1;  // 3 deletes
};

struct PeerEmployeeDept {
  std::uint32_t deptId = 0;
  std::uint16_t sort = 0;
  std::uint8_t rank = 0;
  std::uint8_t profession = 0;
  std::uint16_t area = 0;
  std::uint8_t updateType = 1;
};

enum class PeerPresence { Offline, Online, Away };

struct PeerEmployee {
  std::uint32_t id = 0;
  std::string code;
  std::string name;
  std::string englishName;
  std::uint8_t sex = 0;
  std::string signature;  // at most 46 bytes kept by the client
  std::string address;
  // Contact details, sent only in the details answer (empty: not sent).
  std::string title;
  std::string mail;
  std::string mobile;
  std::string telephone;
  std::uint8_t updateType = 1;  // in the changed-employee list
  std::uint32_t logoStamp = 0;  // 0: no logo; the logo list carries its flag
  std::vector<PeerEmployeeDept> departments;
  // Sent in the special list (131) after every login: hidden from everyone,
  // and/or not to be messaged.
  bool hidden = false;
  bool noMessage = false;
  // What the presence answers say while the employee is not connected
  // ("presence": "online", "away" or "offline"); connected is online.
  PeerPresence presence = PeerPresence::Offline;
};

// Ranks, professions and areas (`parent` only for areas).
struct PeerNamedItem {
  std::uint32_t id = 0;
  std::string name;
  std::uint32_t parent = 0;
  std::uint8_t updateType = 1;
};

struct PeerDisplayConfig {
  std::uint32_t stamp = 0;  // 0: the server has no configuration (answers "no update")
  std::uint8_t defaultShown = 2;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> levels;
};

struct PeerFixedGroup {
  std::string id;
  std::string name;
  std::uint32_t creator = 0;
  std::uint32_t time = 0;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> members;  // employee id, flags (bit 0 administrator)
};

// An ordinary chat group the peer routes group messages to.
struct PeerGroup {
  std::string id;
  std::string name;
  std::uint32_t creator = 0;
  std::vector<std::uint32_t> members;
};

struct PeerRobot {
  std::uint32_t id = 0;
  std::uint32_t attribute = 0;
  std::uint8_t type = 0;
  std::string greeting;
};

// A personal list of one user (data type 1 common contacts, 2 common
// departments, 6 default common contacts).
struct PeerUserData {
  std::uint32_t userId = 0;
  std::uint8_t dataType = 0;
  std::uint32_t stamp = 0;
  std::vector<std::uint32_t> ids;
};

struct AccessAnswerSpec {
  std::uint8_t result = 0;
  std::string resultText;
  std::uint16_t overloadWait = 0;
  std::string imHost;      // "" serves the IM server's own address
  std::uint16_t imPort = 0;  // 0 serves the IM server's own port
  std::uint8_t updateFlag = 0;
  std::uint16_t field327 = 0;
  std::uint8_t field329 = 0;
  std::string newestVersion;
  std::string updateUrl;
  std::string updateTipUrl;
};

struct SessionSpec {
  std::string serverMessage;
  std::uint32_t loginValue = 0;
  std::uint16_t aliveInterval = 0;
  std::uint8_t validityHours = 24;
  std::uint16_t field965 = 0;
  std::uint16_t rights = 0;
  // Rights the next successful login answers with instead, once (a run
  // that needs a right for its own login leaves the later ones as they were,
  // even when it fails before it could take the right away again).
  std::optional<std::uint16_t> nextLoginRights;
  std::uint8_t statusPoll = 3;
  std::uint16_t maxStatusUsers = 300;
  std::uint16_t contactStatusUsers = 100;
  std::uint32_t robotStamp = 0;
  // Login byte 972: 0 means the password must be changed (it is also the
  // profile-change audit period).
  std::uint8_t passwordState = 1;
  std::vector<std::uint32_t> stamps;  // up to 18
  std::vector<std::pair<std::uint32_t, std::uint32_t>> purview;  // up to 10
};

struct PeerFixture {
  KeyNumbers key{3233, 17};
  std::string host = "127.0.0.1";
  std::uint16_t primaryPort = 0;
  std::uint16_t secondPort = 0;
  std::uint16_t imPort = 0;
  AccessAnswerSpec access;
  std::uint32_t companyId = 1;
  std::string companyName;
  SessionSpec session;
  std::vector<PeerAccount> accounts;
  std::vector<PeerDepartment> departments;
  std::vector<PeerEmployee> employees;
  std::vector<PeerNamedItem> ranks;
  std::vector<PeerNamedItem> professions;
  std::vector<PeerNamedItem> areas;
  PeerDisplayConfig displayConfig;
  std::vector<PeerFixedGroup> fixedGroups;
  std::vector<PeerGroup> groups;
  std::vector<PeerRobot> robots;
  std::vector<PeerUserData> userData;
  std::uint32_t heartbeatResult = 0;
  std::uint8_t logoutStatus = 0;
  // The colleague who answers every mass message he receives, and his text
  // (0: nobody answers).
  std::uint32_t massReplier = 0;
  std::string massReply;
  // The robot service's menu document ("": none served).
  std::string robotMenu;
  // "fileServer": the file server's signing key and files, as the file
  // server reads it (PeerFileServer::configure).
  platform::Value fileServer;
  // "chatKinds": a conversation of every message kind (peer_chat_kinds.h).
  platform::Value chatKinds;

  const PeerAccount* findAccount(std::string_view account) const;
  const PeerAccount* findAccount(std::uint32_t userId) const;
  const PeerEmployee* findEmployee(std::uint32_t id) const;
  const PeerGroup* findGroup(std::string_view id) const;
  PeerGroup* findGroup(std::string_view id);
  // The server's stamp at `index` of the login answer's 18 (0 when absent).
  std::uint32_t stamp(std::size_t index) const;
};

// Indexes of session.stamps.
namespace stamp_index {
inline constexpr std::size_t kDepartments = 1;
inline constexpr std::size_t kEmployees = 2;
inline constexpr std::size_t kLinks = 3;
inline constexpr std::size_t kCommonContacts = 5;
inline constexpr std::size_t kCommonDepartments = 6;
inline constexpr std::size_t kDefaultCommonContacts = 8;
inline constexpr std::size_t kLogos = 9;
inline constexpr std::size_t kFixedGroups = 11;
inline constexpr std::size_t kRanks = 12;
inline constexpr std::size_t kProfessions = 13;
inline constexpr std::size_t kAreas = 14;
inline constexpr std::size_t kServerTime = 17;
}  // namespace stamp_index

platform::Result<PeerFixture> parseFixture(std::string_view json);
platform::Result<PeerFixture> loadFixture(const std::string& path);

}  // namespace testpeer
