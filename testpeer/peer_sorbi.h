// The airline's child-travel photo service on 127.0.0.1 over TLS (the
// platform test server's trusted certificate, HttpTestServer::trustedCaFile):
//
//   POST /vosp/token          {"flightdate","flightno","boardingno","filelength","filemd5","filename"}
//                             → {"result": a fresh token}; the token holds the
//                               announced length, MD5 and file name of that flight
//   POST /vosp/upload         headers Upload-Token, Content-Offset; the bytes
//                             are written at the offset (an offset past what is
//                             held is a violation) → {"result": 10000 when the
//                             token's file is complete with its MD5, 10001 when
//                             complete with another MD5, 10002 when longer than
//                             announced, 10003 when still shorter}
//   GET  /vosp/resume?token=T → {"result": bytes held} (0 for an unknown token)
//   POST /vosp/verifyimages   {"flightdate","flightno","boardingno","depairport","opid","images"}
//                             → {"result": "000" or the first rule broken:
//                               "001" the flight was verified before,
//                               "002" more than 5 images,
//                               "003" a name no token of the flight was issued for,
//                               "004" not every named photo stored complete,
//                               "005" a photo above 500 kB (512000 bytes),
//                               "006" a photo that is not JPEG}
//
// The knobs change how the next request of one exchange is answered: status
// 500 (with a success "result"), an answer without "result", a JSON array,
// a number where a text is due (the verification's 0), a stall, a connection
// dropped after part of the upload's body, or a given "result".
//
// Calls may come from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/testsupport/http_test_server.h"

namespace testpeer {

class PeerSorbi {
 public:
  enum class Exchange { Token, Upload, Resume, Verify };
  enum class Knob {
    Normal,
    Status500,   // status 500, the body a success would have
    NoResult,    // {} without "result"
    NotObject,   // a JSON array
    Number,      // "result" a number (0 for the verification, the token as a number)
    Stall,       // never answered
    Drop,        // upload only: the connection closes after the body's first KiB
    Result,      // "result" set to the knob's value (e.g. 10001, "007")
  };

  PeerSorbi();
  PeerSorbi(const PeerSorbi&) = delete;
  PeerSorbi& operator=(const PeerSorbi&) = delete;

  // Binds `port` (0: a free one) and starts serving.
  platform::Status start(int port = 0);
  int port() const { return server_.port(); }
  // "127.0.0.1:<port>": the client's host setting.
  std::string host() const;
  // "https://127.0.0.1:<port>/vosp".
  std::string base() const;
  // PEM file of the CA the service's certificate chains to.
  static std::string caFile();

  // The next request of that exchange is answered so (knobs queue up).
  void setNext(Exchange exchange, Knob knob, std::string resultValue = {});
  // Parses "token|upload|resume|verify" and "500|noresult|notobject|number|
  // stall|drop|<result>"; false when either is unknown.
  bool setNext(const std::string& exchange, const std::string& answer);

  // What was asked, for tests.
  struct TokenAsk {
    std::string flightDate, flightNo, boardingNo, fileName, fileMd5;
    std::int64_t fileLength = 0;
    std::string token;  // the token given ("" when a knob answered)
  };
  struct UploadSeen {
    std::string token;
    std::int64_t offset = 0;
    std::int64_t bodyBytes = 0;
    std::string contentLength;  // the header as sent
    std::int32_t result = 0;    // 0 when a knob answered
  };
  struct VerifySeen {
    std::string body;
    std::string result;
  };
  std::vector<TokenAsk> tokens() const;
  std::vector<UploadSeen> uploads() const;
  std::vector<VerifySeen> verifications() const;
  std::vector<std::string> resumes() const;  // the tokens asked about
  // Bytes held for a token ("" when unknown).
  std::string held(const std::string& token) const;
  std::vector<std::string> violations() const;
  std::vector<platform::TestHttpRequest> requests() const { return server_.requests(); }

  struct State;

 private:
  std::shared_ptr<State> state_;  // shared with the handlers
  platform::HttpTestServer server_;
};

// The running peer's photo service, for control lines.
void setControlledSorbi(PeerSorbi* sorbi);
PeerSorbi* controlledSorbi();

// Where a peer whose plain HTTP side listens on `httpPort` notes its photo
// service for the client's scripted runs: "<tmp>/uvarlo-peer-<port>.vosp",
// two lines: "127.0.0.1:<port>" and the CA file.
std::string sorbiNoteFile(int httpPort);

}  // namespace testpeer
