// The customer-relations router of the customer book on the peer's HTTP
// side, from the fixture's "crm" section:
//
//   POST /ec-crm/router   form: method, messageFormat "json", v "1.0",
//                         appKey, paramsKey, params, empNo, sign
//
// Every request must carry the eight fields with the fixture's app key and
// key id; the server recomputes sign (SHA-1 of signing string + params +
// signing string) and deciphers params (AES-128-CBC, zero-filled key and
// vector texts) with its own OpenSSL code; anything else answers 403 and is
// recorded. Methods, each answering for the customers of the form's empNo:
//   list          {pageNo}: pages of 10 ("" or none the first), code 0;
//                 code "9909" for an empNo without access
//   query         {customerId}: {code "0", data: record}; no data for an
//                 unknown id
//   saveOrUpdate  a record: ids kept (the customer's, phones by position,
//                 purchaseInfoId), new ones given; {code "0"}; a record
//                 without name or with an id not on file: {code "1",
//                 msg}, nothing kept
//   getProducts   {} the top level of the tree; {parentProductId} its
//                 children
//   search        {productName}: customers with a goods entry whose first-
//                 or second-level product name holds the keyword
// A mode (a control line) changes every answer: a text/html or text/plain
// body, a bare 0, 404, 500, a signing string the client does not know, an
// answer held back some seconds (platform clock), a stall. Thread-safe.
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

class PeerAppsHttp;

class PeerCrmRouter {
 public:
  enum class Mode { Normal, Html, Plain, Zero, NotFound, ServerError, WrongSign, Delay, Stall };
  static std::optional<Mode> modeNamed(std::string_view word);
  static constexpr char kPath[] = "/ec-crm/router";
  static constexpr int kPageSize = 10;

  PeerCrmRouter();
  PeerCrmRouter(const PeerCrmRouter&) = delete;
  PeerCrmRouter& operator=(const PeerCrmRouter&) = delete;

  struct Keys {
    std::string aesKey;
    std::string aesIv;
    std::string signString;
    std::string appKey;
    std::string paramsKey;
  };
  void setKeys(Keys keys);
  void setCustomers(const std::string& empNo, platform::Array customers);
  void setNoAccess(const std::string& empNo);
  void setProducts(platform::Array tree);
  platform::Array customers(const std::string& empNo) const;
  void install(platform::HttpTestServer& server);
  void setMode(Mode mode);
  // Delay mode: the seconds each answer is held back.
  void setDelay(double seconds);
  // The app list's record of the customer book, added by "crm app".
  void setApp(platform::Value app);
  void setAppService(PeerAppsHttp* apps);
  bool addAppToList();

  struct Request {
    std::string method;
    std::string empNo;
    platform::Value params;  // the deciphered parameters (absent when unreadable)
    std::string paramsText;  // the deciphered JSON text
    std::vector<std::string> fieldOrder;
    bool signatureHolds = false;
  };
  std::vector<Request> requests() const;
  std::vector<Request> requestsOf(std::string_view method) const;
  std::vector<std::string> violations() const;

  // The server's own digest and cipher, which tests check the client by.
  static std::string sha1Hex(std::string_view text);
  static std::optional<std::string> decipher(std::string_view hex, std::string_view key, std::string_view iv);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The fixture's "crm": {"aesKey", "aesIv", "signString", "appKey",
// "paramsKey", "customers": {EMPNO: [records]}, "noAccess": [EMPNO],
// "products": [tree], "app"}. None leaves the router empty.
platform::Status loadCrmFixture(const std::string& path, PeerCrmRouter& router);

// The "crm" control lines change the running peer's router.
void setControlledCrmRouter(PeerCrmRouter* router);
PeerCrmRouter* controlledCrmRouter();
// "app", "ok", "html", "plain", "zero", "404", "500", "badsign", "delay
// SECONDS", "stall"; the answer to print ("" when done), or none for an
// unknown word.
std::optional<std::string> controlCrmRouter(const std::string& line);

}  // namespace testpeer
