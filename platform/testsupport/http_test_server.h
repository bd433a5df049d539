// A small HTTP/1.1 server on 127.0.0.1 for tests and the local stand-in
// servers. Routes map method + path to handlers; static byte content answers
// Range requests; TLS uses a self-signed certificate made at start.
//
// The server runs on platform threads that park in platform waits (one
// listener, one thread per connection), so under the manual clock a request
// in flight keeps the process busy: a test never sees "quiescent" between the
// client sending and the server answering. Before parking, a connection
// thread waits (in real time, briefly) until the client's kernel has
// acknowledged its answer, so a loaded machine's delivery lag cannot pass for
// quiescence either.
//
//   HttpTestServer server;
//   server.route("GET", "/hello", [](const TestHttpRequest&) {
//     return TestHttpResponse::text(200, "hi");
//   });
//   ASSERT_TRUE(server.start().isOk());
//   client.send({.url = server.url("/hello")});
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "platform/status.h"

namespace platform {

struct TestHttpRequest {
  std::string method;
  std::string target;  // as on the request line
  std::string path;    // the target before '?'
  std::string query;   // after '?', "" when none
  HttpHeaders headers;
  std::string body;    // de-chunked
  bool tls = false;
  bool clientCertificate = false;  // the TLS client presented a certificate
  // The server closed the connection after part of the body (see
  // dropRequestBody): `body` holds the bytes that arrived, no answer went out.
  bool dropped = false;
};

struct TestHttpResponse {
  int status = 200;
  HttpHeaders headers;
  std::string body;
  bool chunked = false;  // Transfer-Encoding: chunked instead of Content-Length
  bool gzip = false;     // compress the body and say Content-Encoding: gzip
  bool stall = false;    // never answer; the connection stays open
  // When above 0: a body of that many filler bytes, written piece by piece
  // (never held whole), in place of `body`; chunked or with Content-Length.
  std::int64_t streamedBytes = 0;
  // When 0 or more: the head (with the full Content-Length) and only that
  // many body bytes go out, then the connection closes, as when the network
  // drops mid-answer.
  std::int64_t dropAfterBytes = -1;
  // When 0 or more: the head and that many body bytes go out, then nothing
  // more while the connection stays open (a transfer stalled midway).
  std::int64_t stallAfterBytes = -1;

  static TestHttpResponse text(int status, std::string body,
                               std::string contentType = "text/plain; charset=utf-8");
  static TestHttpResponse stalled();
};

// A client's identity for a server that requires one: a PKCS#12 archive
// (a fresh key and self-signed certificate) and the certificate as PEM.
struct TestClientIdentity {
  std::string pkcs12;
  std::string certPem;
};

class HttpTestServer {
 public:
  enum class Tls {
    Off,
    Trusted,    // certificate in trustedCaFile()
    Untrusted,  // a second self-signed certificate no client trusts
  };
  using Handler = std::function<TestHttpResponse(const TestHttpRequest&)>;

  explicit HttpTestServer(Tls tls = Tls::Off);
  ~HttpTestServer();  // stops
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // Binds 127.0.0.1 on a free port (or on `port` when above 0) and starts
  // serving. A port in use fails; the server may be started again.
  Status start(int port = 0);
  // Closes every connection and joins the threads. Idempotent.
  void stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port><pathAndQuery>" ("https" with TLS).
  std::string url(std::string_view pathAndQuery = "/") const;
  // Same with the host name "localhost" (another host to the client).
  std::string localhostUrl(std::string_view pathAndQuery = "/") const;

  // PEM file of the certificate Tls::Trusted servers present (CN and SAN
  // 127.0.0.1 and localhost); made once per process.
  static std::string trustedCaFile();

  // Before start, on a TLS server: a handshake without a client certificate
  // signed by `caPem` fails.
  void requireClientCertificate(std::string caPem);
  // A new client identity whose archive opens with `passphrase` (empty
  // fields when OpenSSL refuses).
  static TestClientIdentity makeClientIdentity(const std::string& passphrase);

  // Routes may be added before or after start(). A later route for the same
  // method and path replaces the earlier one. Unknown routes answer 404.
  void route(std::string method, std::string path, Handler handler);
  // GET and HEAD of `path` serve `content`, honouring a single
  // "Range: bytes=a-b" / "bytes=a-" / "bytes=-n": 206 with Content-Range, or
  // 416 with "Content-Range: bytes */<size>" when the range starts past the end.
  void serveBytes(std::string path, std::string content,
                  std::string contentType = "application/octet-stream");
  // `method` `path` is received and never answered.
  void stall(std::string method, std::string path);
  // The next `method` `path` request with a Content-Length body is cut after
  // `afterBytes` body bytes: the route's handler still sees it (with
  // dropped set and the bytes that came), then the connection closes with no
  // answer. One request per call.
  void dropRequestBody(std::string method, std::string path, std::int64_t afterBytes);

  // Every complete request received, in order.
  std::vector<TestHttpRequest> requests() const;
  std::size_t requestCount() const;
  void clearRequests();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  int port_ = 0;
};

// "Range: bytes=..." applied to `content` (the logic of serveBytes, for
// handlers that add their own twist).
TestHttpResponse rangeResponse(const TestHttpRequest& request, const std::string& content,
                               const std::string& contentType);

}  // namespace platform
