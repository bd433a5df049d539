// The business server's store API on the peer's HTTP side, one route per
// operation, and the sales-promotion forms:
//
//   POST /vesk-qrm-open/m/<application>/<operation>
//        one field (the post key) holding the encoded parameters, URL-encoded
//        or multipart with a file part; the parameters a JSON object or an
//        array of records
//   POST /salePromotion/promotionApp        the same field form
//   GET  /salePromotion/promotionApp?jkid=CODE&per=TEXT
//
// The answer is the operation's (or the code's) reply, encoded whole: hex of
// the cipher of the Latin-1 characters' UTF-8 of a zlib stream of the JSON.
// An operation without a reply answers {"error_code": 0}. Modes (the
// "storeapi" control line) change later answers: a status (401, 403, 404,
// 500), a stall, a closed connection, an undecodable 200, the reply in
// upper-case hex, or the reply held back for some seconds (platform clock).
// Every request is recorded, decoded.
//
// Thread-safe; handlers run on the HTTP side's threads.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_staff_api.h"

namespace testpeer {

inline constexpr char kStoreApiPrefix[] = "/vesk-qrm-open/m/";
inline constexpr char kSalePromotionPath[] = "/salePromotion/promotionApp";

class PeerStoreApi {
 public:
  enum class Mode { Normal, Status, Stall, Close, Garbage, UpperHex, Delay };

  struct Request {
    std::string method;
    std::string path;
    std::string operation;    // the path after the prefix; "" for the promotion forms
    std::string contentType;  // as sent
    std::string query;
    bool hasBody = false;
    std::string fieldName;    // the encoded field's name
    bool decoded = false;
    platform::Value params;   // the deciphered JSON (an object or an array)
    std::vector<PeerFormPart> files;  // multipart file parts
  };

  PeerStoreApi();
  PeerStoreApi(const PeerStoreApi&) = delete;
  PeerStoreApi& operator=(const PeerStoreApi&) = delete;

  void install(PeerHttp& http);
  // An operation's reply ("saleTaskApp/listPageSaleTask"), or a promotion
  // code's ("promotion:CODE"); adds the operation's route.
  void setReply(const std::string& operation, platform::Value reply);
  // A model's answer to an operation, in place of a fixed reply; runs on the
  // HTTP side's threads, outside the API's lock. Adds the operation's route.
  using Handler = std::function<platform::Value(const Request&)>;
  void setHandler(const std::string& operation, Handler handler);
  void setMode(Mode mode);
  // Status mode: the status answered.
  void setStatus(int status);
  // Delay mode: the seconds each answer is held back.
  void setDelay(double seconds);
  std::vector<Request> requests() const;
  void clearRequests();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The "storeApi" object of a fixture: {"replies": {OPERATION: reply}}.
platform::Status loadStoreApiFixture(const std::string& path, PeerStoreApi& api);

void setControlledStoreApi(PeerStoreApi* api);
// "normal", "401|403|404|500", "stall", "close", "garbage", "upper",
// "delay SECONDS", or "reply OPERATION JSON". The answer to print, or none
// when the arguments do not fit.
std::optional<std::string> storeApiControl(const std::string& arguments);

}  // namespace testpeer
