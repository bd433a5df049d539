// The business server's staff API on the peer's HTTP side, at its root:
//
//   GET|POST /ygzz/appAction_appaction.action?jkid=CODE        (key "special")
//   POST     /ygzz/rewardPunishAppAction_queryRewardPunish      (key "per")
//   GET      /ygzz/performanceAppAcion_queryPositionScore?jkid=Per201   ("per")
//   GET      /ygzz/performanceAppAcion_positionScoreDetail?jkid=Performance2
//   POST     /vesk-qrm-open/m/commissionApp/summarizeCommByDayOrMonth  ("qvcxf")
//   POST     /vesk-qrm-open/m/commissionApp/listCommByDayOrMonth
//
// A request carries one field named by its key (in the query for GET, as a
// form body for POST; the staff forms also send "jkid" in the form, or the
// field in the query with a multipart picture): hex of AES-128-ECB (PKCS#7) over pretty JSON. The
// interface code is the query's jkid, else the parameters' "jkId". The reply
// is the fixture's for that code: on the penalty and commission addresses
// encrypted whole (hex of the cipher of the Latin-1 characters' UTF-8 of a
// zlib stream of {"result": reply}), elsewhere in the envelope
// {"result": encoded reply}; "success" goes bare in the envelope. A code
// without a reply answers {"result": "success"}.
//
// The codec is the peer's own, on OpenSSL and zlib, sharing nothing with
// the client's. Modes (the "staffapi" control line) change later answers:
// a 500, a stall, a wrong key, a truncated stream, an errorcode envelope, a
// non-object body (the reply encrypted whole where an envelope belongs), or
// the reply's JSON unencoded. Every request is recorded, decoded.
//
// Thread-safe; handlers run on the HTTP side's threads.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_http.h"

namespace testpeer {

// The business servers' codec on the peer's side, on OpenSSL and zlib,
// sharing nothing with the client's: the store API, the meeting service and
// the staff forms answer with it.
class PeerBusinessCodec {
 public:
  // The test build's "businessTransportKey" secret (resources/Secrets.plist).
  static constexpr std::string_view kTestKeyHex = "c173a2eb22d2e81fe80b8d084bace461";
  explicit PeerBusinessCodec(std::string_view keyHex = kTestKeyHex);
  // Another key than any build's.
  static PeerBusinessCodec wrongKey();

  std::string encodeText(std::string_view text) const;  // hex of the cipher
  // Strict: even length, hex digits of either case.
  std::optional<std::string> decodeText(std::string_view hex) const;
  // Hex of the cipher of the Latin-1 characters' UTF-8 of the zlib stream
  // (cut in half when truncated).
  std::string encodeReply(std::string_view json, bool truncated = false) const;
  // The text of a JSON object's deciphered parameters; none when it is not one.
  std::optional<platform::Dictionary> decodeParams(std::string_view hex) const;

 private:
  std::string key_;
};

// One part of a multipart/form-data body.
struct PeerFormPart {
  std::string name;
  std::optional<std::string> fileName;
  std::string contentType;
  std::string data;
};
// The parts of a multipart/form-data request; none when it is not one.
std::optional<std::vector<PeerFormPart>> peerMultipartParts(const platform::TestHttpRequest& request);

class PeerStaffApi {
 public:
  // The test build's "businessTransportKey" secret (resources/Secrets.plist).
  static constexpr std::string_view kTestKeyHex = "c173a2eb22d2e81fe80b8d084bace461";

  enum class Mode { Normal, ServerError, Stall, WrongKey, Truncated, ErrorCode, NonObject, Plain };
  // normal 500 stall wrongkey truncated errorcode nonobject plain
  static std::optional<Mode> modeNamed(std::string_view name);

  struct Request {
    std::string method;
    std::string path;
    std::string jkid;       // the query's, "" when none
    std::string fieldName;  // the parameters' field ("" when there was none)
    std::string contentType;
    std::vector<std::string> fileParts;  // names of multipart file fields
    bool decoded = false;   // the field deciphered to a JSON object
    std::string json;       // the deciphered text
    platform::Dictionary params;
  };

  // A model's answer to one request (the salary's, the evaluation's): its
  // reply, or an errorcode envelope with that code.
  struct Answer {
    platform::Value reply;
    std::optional<std::string> errorCode;
  };
  // Answers an interface code from a model of its own before the fixed
  // replies; none leaves the request to them. Runs on the HTTP side's
  // threads under the peer's lock: it must not call back into the peer.
  // The modes still win.
  using Handler = std::function<std::optional<Answer>(const Request& request)>;

  explicit PeerStaffApi(std::string keyHex = std::string(kTestKeyHex));
  PeerStaffApi(const PeerStaffApi&) = delete;
  PeerStaffApi& operator=(const PeerStaffApi&) = delete;

  void install(PeerHttp& http);
  // The reply for an interface code (any JSON value, or the text "success");
  // "positionScore:Per201" (action, penalty, positionScore, scoreDetail,
  // commission) for that address alone, before the code's own. A key ending
  // in "?name=value&…" answers only requests whose parameters have those
  // texts (the most named wins), before the keys without one.
  void setReply(const std::string& code, platform::Value reply);
  void setHandler(const std::string& code, Handler handler);
  void setMode(Mode mode);
  // The code an errorcode envelope carries ("6002" by default).
  void setErrorCode(std::string code);
  std::vector<Request> requests() const;
  void clearRequests();

  // The peer's codec, for the peer's own tests.
  std::string encodeText(std::string_view text) const;  // hex of the cipher
  std::optional<std::string> decodeText(std::string_view hex) const;
  // Hex of the cipher of the Latin-1 characters' UTF-8 of the zlib stream.
  std::string encodeReply(std::string_view json) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Fills the replies from the "staffApi" object of a fixture file
// ({"replies": {CODE: reply}}); none: every code answers "success".
platform::Status loadStaffApiFixture(const std::string& path, PeerStaffApi& api);

void setControlledStaffApi(PeerStaffApi* api);
// One "staffapi" control line's arguments: a mode, "errorcode CODE", or
// "reply CODE JSON". The answer to print, or none when they do not fit.
std::optional<std::string> staffApiControl(const std::string& arguments);

}  // namespace testpeer
