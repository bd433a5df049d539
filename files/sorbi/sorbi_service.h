// SorbiService: the client of the child-travel photo service of the airline
// build, at "https://<host>:8443/vosp" (its own service: no signed query
// strings, no file-server token).
//
//   POST <base>/token          {"flightdate","flightno","boardingno","filelength","filemd5","filename"}
//                              → {"result": upload token}
//   POST <base>/upload         the photo's bytes from an offset, headers
//                              Upload-Token and Content-Offset
//                              → {"result": 10000 stored | 10001 MD5 | 10002 more | 10003 fewer}
//   GET  <base>/resume?token=T → {"result": bytes the service holds}
//   POST <base>/verifyimages   {"flightdate","flightno","boardingno","depairport","opid","images":[...]}
//                              → {"result": "000" verified | "001".."007" refused}
//
// Bodies are written by the JSON writer with the keys in that order, so any
// character of a prefilled value is escaped. Answers must be JSON objects
// with "result" (the resume query aside: status 200 alone is success there
// and a missing "result" reads 0). Tokens never reach the log.
//
// Settings (the user's configuration layer before Info.plist, see
// settings/build_settings.h):
//   "SorbiServiceHost"       the service's host; "host:port" names another
//                            port than 8443. Empty: no service (requests fail).
//   "SorbiServiceCaFile"     a PEM file of one more CA to trust (a local
//                            test service); empty: the system's CAs alone.
//   "SorbiFlightDesignator"  the airline's two-letter flight designator.
//
// Token and resume requests are synchronous (the caller, on the main thread,
// waits behind its loading view; the time-out bounds the wait); uploads are
// built here and sent through the caller's request queue; the verification
// is asynchronous with its answer on the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/sorbi/sorbi_records.h"
#include "platform/http.h"
#include "platform/status.h"

namespace files {

inline constexpr char kSorbiServiceHostKey[] = "SorbiServiceHost";
inline constexpr char kSorbiServiceCaFileKey[] = "SorbiServiceCaFile";
inline constexpr char kSorbiFlightDesignatorKey[] = "SorbiFlightDesignator";

struct SorbiSettings {
  std::string host;  // "host" or "host:port"
  std::string caFile;
  std::string designator;
};

// What a request sends about the flight. The date is "yyyy-MM-dd".
struct SorbiFlight {
  std::string flightDate;
  std::string flightNo;
  std::string boardingNo;
  std::string depAirport;  // verification only
  std::string empCode;     // the service file names' prefix; "opid" of the verification

  // From a stored event (its date turned into the "-" form).
  static SorbiFlight of(const sorbiUploadEventObject& event);
};

// How a verification ended.
struct SorbiVerifyAnswer {
  bool verified = false;         // status 200 and "result" "000"
  bool transportFailed = false;  // no response at all (checkFail:)
  int status = 0;
  std::string code;   // "result" when it was a text
  std::string alert;  // the message for "001".."007"; "" otherwise
};

class SorbiService {
 public:
  // The settings in force: the override when set, else the build settings.
  static SorbiSettings settings();
  // Tests: use these settings instead of the build's (none: the build's).
  static void overrideSettings(std::optional<SorbiSettings> settings);
  static std::string flightDesignator() { return settings().designator; }

  // "https://<host>:8443/vosp" (the host's own port when it names one); ""
  // when the host setting is empty or not a plain host[:port].
  static std::string baseAddress();

  // The client the module's requests go through; it trusts the CA file of
  // the settings besides the system's (applied before each request).
  static platform::HttpClient& client();

  // The request time-out: 60 s on the mobile data network, else 30 s.
  static double requestTimeout();

  // Request bodies.
  static platform::Result<std::string> tokenBody(const SorbiFlight& flight, std::int64_t fileLength,
                                                 const std::string& fileMd5, const std::string& fileName);
  // `images` holds the service file names "<empCode>_<i>.jpg" for i in 0..n-1.
  static platform::Result<std::string> verifyBody(const SorbiFlight& flight, std::size_t photoCount);

  // Asks a token for the photo file at `photoPath`, known to the service as
  // "<empCode>_<index>.jpg" (index: the photo's own, sorbiImageIndex of its
  // local name). Synchronous. Logs "<caller> <label>: <body>" first. The
  // token on status 200 with a non-empty text "result"; none otherwise.
  static std::optional<std::string> requestToken(const SorbiFlight& flight, const std::string& photoPath, int index,
                                                 double timeoutSeconds, std::string_view caller,
                                                 std::string_view label);

  // How many bytes of the token's photo the service holds. Synchronous.
  // Status 200 is success ("result" as an integer, 0 when missing or not a
  // number); none on a transport failure or another status.
  static std::optional<std::int32_t> resumeOffset(const std::string& token, double timeoutSeconds);

  // The upload of a photo from its stored offset: the file's bytes from the
  // offset to its end (the whole file for an offset below 1, or one beyond
  // the file's length, which is logged), with Upload-Token, Content-Offset,
  // Content-Type application/octet-stream, the request time-out and 3
  // retries after a time-out. userInfo carries "upload_id" and "pic_name"
  // (the photo's local file name) for the answer's handler. Fails when the
  // photo file cannot be read or the service has no address.
  static platform::Result<platform::HttpRequest> uploadRequest(const sorbiImageObject& photo,
                                                               const std::string& uploadId,
                                                               std::string_view caller);
  // The offset an upload actually starts at for a file of `fileLength`
  // bytes: 0 when the stored one is below 1 or beyond the end.
  static std::int64_t effectiveOffset(std::int64_t storedOffset, std::int64_t fileLength);

  // Reads an upload's answer: success only for status 200 with "result"
  // 10000. Logs "<handler>,<status>,<result>" and the result's own line.
  static bool readUploadAnswer(const platform::HttpResponse& response, std::string_view handler);

  // Sends the verification of the event's `photoCount` photos; `done` runs
  // on the main loop with the outcome (also for a transport failure). Logs
  // "<caller> -check-json-<body>" first. None when no request could be made
  // (then `done` has run already, as a transport failure).
  static std::shared_ptr<platform::HttpTask> verify(const SorbiFlight& flight, std::size_t photoCount,
                                                     std::function<void(const SorbiVerifyAnswer&)> done,
                                                     std::string_view caller);
  // Reads a verification's answer (logging "<handler> statusCode is S
  // response is R" and, for a code other than "000", the alert line).
  static SorbiVerifyAnswer readVerifyAnswer(const platform::HttpResponse& response, std::string_view handler);
  // The alert message of a refusal code "001".."007"; "" for any other.
  static std::string verifyAlertText(std::string_view code);

  // A token as the log may show it: "(none)" or "***".
  static std::string redactedToken(std::string_view token);
};

}  // namespace files
