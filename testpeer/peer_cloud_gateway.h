// The peer's cloud-disk gateway (the BelSar build's): on an HTTP test server
// it takes every request at "/cloud/oauth" as the query value "state" (read
// as a form value, so an unescaped "+" arrives as a space), Base64 of a JSON
// object whose "sign" must be the MD5 of its other fields "k=v" by key,
// "&"-joined, then "&key=" and the shared signing key:
//
//   gettoken    {"errcode", "token"} as scripted ("null": not authorised)
//   oauth       the disk's authorisation page, whose link goes to the
//               "backurl" with "?code=…&state=…&errcode=0"
//   saveas      GET; {"errcode":"0","file_id":…} for "filename" and "token"
//   uploadfile  POST, multipart with exactly one part "file"; answered as
//               saveas ("method" must be the number 2)
//   preview     a page naming "file_id"
//
// "/cloud/callback" authorises the user of the latest "oauth" request (its
// later token answers are a token) and answers a page saying so.
//
// Anything else (bad Base64 or JSON, a missing field, a wrong sign, an
// unknown action) is a violation and answers errcode "40001". Saves may be
// answered with another errcode. Calls may come from any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testsupport/http_test_server.h"
#include "platform/value.h"

namespace testpeer {

class PeerCloudGateway {
 public:
  // The test build's signing key (resources/Secrets.plist,
  // "CloudGatewaySigningKey").
  static constexpr std::string_view kSigningKey = "7c3e9a1f5b2d8e4c6a0f3b9d1e7c5a28";

  explicit PeerCloudGateway(std::string signingKey = std::string(kSigningKey));
  PeerCloudGateway(const PeerCloudGateway&) = delete;
  PeerCloudGateway& operator=(const PeerCloudGateway&) = delete;

  // The routes on `server` (before or after it starts).
  void install(platform::HttpTestServer& server);

  // ---- knobs ----
  // The token answer's errcode ("0") and token for every user ("null" until
  // authorised; "" gives each user "gw-" followed by the user id).
  void setTokenAnswer(std::string errcode, std::string token);
  // The errcode saves are answered with ("0").
  void setSaveErrcode(std::string errcode);

  // ---- what came ----
  struct Save {
    std::string action;
    std::string userId;
    std::string fileName;  // "filename" of a saveas, the part's file name of an uploadfile
    std::string token;     // "token" of a saveas
    std::string content;   // the uploaded part's bytes
    std::string fileId;    // answered
  };
  std::vector<Save> saves() const;
  // Every decoded request (the state's fields), in order.
  std::vector<platform::Dictionary> requests() const;
  std::vector<std::string> violations() const;

  // The text the gateway signs for a request: the action's own template
  // ("action=gettoken&custom_token=%@&nonce_str=%@&timestamp=%@&user_id=%@&key=%@"
  // and so on) filled from the fields; "" for an unknown action.
  static std::string signatureText(const platform::Dictionary& fields, std::string_view key);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The gateway that control lines change (the running peer's).
void setControlledCloudGateway(PeerCloudGateway* gateway);
PeerCloudGateway* controlledCloudGateway();

}  // namespace testpeer
