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
//                  "contactStatusUsers": 100, "robotStamp": 0,
//                  "stamps": [18 numbers], "purview": [[key, value], ...]},
//     "accounts": [{"account": "alice", "password": "secret", "userId": 1001,
//                   "name": "Alice", "englishName": "Alice", "sex": 1,
//                   "token": "t", "disabled": false}],
//     "organisation": {"departments": [{"id": 1, "parent": 0, "name": "Head office"}]},
//     "script":   {"heartbeatResult": 0, "logoutStatus": 0}
//   }
//
// Ports of 0 take any free port. Missing members keep the defaults below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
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
  std::uint8_t statusPoll = 3;
  std::uint16_t maxStatusUsers = 300;
  std::uint16_t contactStatusUsers = 100;
  std::uint32_t robotStamp = 0;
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
  std::uint32_t heartbeatResult = 0;
  std::uint8_t logoutStatus = 0;

  const PeerAccount* findAccount(std::string_view account) const;
};

platform::Result<PeerFixture> parseFixture(std::string_view json);
platform::Result<PeerFixture> loadFixture(const std::string& path);

}  // namespace testpeer
