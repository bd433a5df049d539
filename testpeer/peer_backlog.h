// The back office's pending-count service on 127.0.0.1 over TLS (the
// platform test server's trusted certificate, HttpTestServer::trustedCaFile):
//
//   POST /moad/backlog/getEmployeeBlackLog.do   form fields "data", "sign"
//
// "sign" is Base64 of a 32-letter key k under the service's RSA public key
// (PKCS#1 v1.5); "data" is Base64 of {"employeeId": code} under AES-128-ECB
// with PKCS#7 padding, keyed by the MD5 of k. The service decrypts both with
// its own private key (made fresh per instance, 1024 bits) and answers
//   {"result": 0, "data": {"employeeId": code, "unReadCount": n}}
// with the count set for that code (0 when none). Like the real one it
// identifies nobody: whoever enciphers a code gets that employee's count.
// A request it cannot decrypt is a violation and answers result 1.
//
// Decrypts with platform crypto directly, sharing no code with the client's
// request builder. Calls may come from any thread.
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

class PeerBacklog {
 public:
  static constexpr const char* kPath = "/moad/backlog/getEmployeeBlackLog.do";

  // What the next answers say.
  enum class Answer {
    Count,       // result 0 with the count
    Refused,     // result 1
    NullResult,  // "result": null
    NoCount,     // result 0, "data" without "unReadCount"
    Broken,      // not JSON
  };

  PeerBacklog();
  PeerBacklog(const PeerBacklog&) = delete;
  PeerBacklog& operator=(const PeerBacklog&) = delete;

  // Binds a free port and starts serving.
  platform::Status start();
  // "127.0.0.1:<port>", the host setting of the client.
  std::string host() const;
  // Base64 of the public key's DER SubjectPublicKeyInfo, without marker lines.
  const std::string& publicKeyBase64() const { return publicKey_; }
  // PEM file of the CA the service's certificate chains to.
  static std::string caFile();

  void setCount(const std::string& employeeCode, std::int32_t count);
  void setAnswer(Answer answer);
  // The next `n` requests are received and never answered.
  void stallNext(int n);

  // What each decrypted request asked: the employee code and the key k.
  struct Asked {
    std::string employeeId;
    std::string key;
  };
  std::vector<Asked> asked() const;
  std::size_t requestCount() const { return server_.requestCount(); }
  std::vector<std::string> violations() const;

 private:
  struct State;
  std::string publicKey_;
  std::shared_ptr<State> state_;  // shared with the handler
  platform::HttpTestServer server_;
};

}  // namespace testpeer
