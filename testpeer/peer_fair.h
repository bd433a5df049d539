// The purchase fair's server on the peer's HTTP side, from the fixture's
// "fair" section:
//
//   POST /vesk-qrm-web/iMInternalPurchase/getInternalPurchaseList   {"userId"}
//   POST …/getNotCheckNumByUserId      {"userId"}: {"count": fairs not seen}
//   POST …/setCheckFlagByUserId        {"userId", "purchaseIds": [..]}: seen
//   POST …/verifyInternalPurchaseTesserae  {"tesseraeId", "verifySource"}:
//                                      "200" once per ticket, refused after
//   GET  /vesk-qrm-web/<imageUrl>      the fairs' pictures
//
// Every POST carries the form "appKey" "0001", "paramsKey" "0002",
// "params" (hex of AES-128-CBC of the JSON under the fixture's key and
// vector) and "sign" (upper-case MD5 of params + the suffix); the server
// decrypts and checks with its own OpenSSL code. Anything else answers 403
// and is recorded. Each method's answer can be switched (a control line):
// code 500, "2003", a top-level array, a stall. Like the real one it
// authenticates nobody: the form names the user. Thread-safe.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/value.h"

namespace testpeer {

class PeerFair {
 public:
  enum class Method { List, Count, Seen, Verify };
  enum class Mode { Normal, Code500, Code2003, Array, Stall };
  static std::optional<Method> methodNamed(std::string_view word);
  static std::optional<Mode> modeNamed(std::string_view word);
  static constexpr char kBase[] = "/vesk-qrm-web";

  PeerFair();
  PeerFair(const PeerFair&) = delete;
  PeerFair& operator=(const PeerFair&) = delete;

  void setKeys(std::string aesKey, std::string aesIv, std::string signSuffix);
  // The fairs each user holds tickets of ({"id", "brandName", "imageUrl",
  // "name", "count", "description"}), all unseen.
  void setFairs(const std::string& userId, platform::Array fairs);
  // A ticket the check accepts once, with its message.
  void addTicket(const std::string& id, const std::string& msg);
  // Adds the routes and the pictures to `server` (which must outlive them).
  void install(platform::HttpTestServer& server);
  void setMode(Method method, Mode mode);
  void setAllModes(Mode mode);

  int unseenCount(const std::string& userId) const;

  struct Request {
    std::string path;  // the method path after the base
    platform::Value params;
    bool signatureHolds = false;
  };
  std::vector<Request> requests() const;
  std::vector<Request> requestsOf(std::string_view methodPath) const;
  std::vector<std::string> violations() const;

  // The server's own cipher and digest (tests check the client against them).
  static std::optional<std::string> decryptParams(std::string_view hex, std::string_view key, std::string_view iv);
  static std::string upperMd5(std::string_view text);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The fixture's "fair": {"aesKey", "aesIv", "signSuffix", "users": {ID:
// [fairs]}, "tickets": {ID: MSG}}. None leaves the server empty.
platform::Status loadFairFixture(const std::string& path, PeerFair& fair);

// The fair's control lines change the running peer's.
void setControlledFair(PeerFair* fair);
PeerFair* controlledFair();

}  // namespace testpeer
