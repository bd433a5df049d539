// HTTP client on libcurl: synchronous and asynchronous requests, downloads to
// a file with resume, form, JSON and multipart bodies.
//
// All transfers of one HttpClient run on its single I/O thread (made on the
// first request). Request time-outs are measured on the platform clock, so a
// test on the manual clock runs a 30 s time-out in microseconds; libcurl's own
// time limits only stand behind them as a generous real-time ceiling. Under
// the manual clock the I/O thread stays busy (not parked) while libcurl has a
// real-time step due within a second or bytes it sent are still unacknowledged,
// so virtual time never jumps past work the network is about to deliver.
//
// TLS verification is always on: the system CAs plus, optionally, one extra CA
// file (the loopback peer's). There is no switch that accepts any certificate.
// A request that starts on https never follows a redirect to plain http.
// No cookie jar is kept: Set-Cookie headers are only reported.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "platform/url.h"
#include "platform/value.h"

namespace platform {

class DispatchQueue;

// Error codes as the phone's client numbered them (callers compare 2 for a
// time-out); 7-9 extend the list for failures the phone had no code for.
enum class HttpError : int {
  None = 0,
  ConnectionFailure = 1,
  Timeout = 2,
  Authentication = 3,  // credentials were refused (401/407) or could not be sent
  Cancelled = 4,
  BadUrl = 5,
  Tls = 6,             // handshake failed or the certificate was not trusted
  BadStatus = 7,       // a download answered with a status it cannot use
  FileError = 8,       // a download's temporary or destination file failed
  TooManyRedirects = 9,
  TooLarge = 10,       // the answer's body passed the request's maxBodyBytes
  InsecureRedirect = 11,  // a redirect would leave https for plain http
  NotCached = 12,         // a cache-only request found nothing in the memory cache
};
const char* httpErrorName(HttpError e);

// Header fields in arrival order; names compare case-insensitively.
class HttpHeaders {
 public:
  using Field = std::pair<std::string, std::string>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Field> fields);

  // Appends a field (repeated names such as Set-Cookie are all kept).
  void add(std::string name, std::string value);
  // Replaces every field of that name by one.
  void set(std::string name, std::string value);
  void remove(std::string_view name);
  bool contains(std::string_view name) const;
  // The first value of that name, or nullopt.
  std::optional<std::string> get(std::string_view name) const;
  // "" when missing.
  std::string value(std::string_view name) const { return get(name).value_or(std::string()); }
  // Every value of that name, in order.
  std::vector<std::string> getAll(std::string_view name) const;

  const std::vector<Field>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }
  std::size_t size() const { return fields_.size(); }
  void clear() { fields_.clear(); }

 private:
  std::vector<Field> fields_;
};

// One part of a multipart/form-data body.
struct FormPart {
  std::string name;
  std::optional<std::string> fileName;  // adds `; filename="..."` when set
  std::string contentType;              // the part's Content-Type; empty: no header
  Data data;

  // A part holding the file's bytes. Fails when the file cannot be read.
  static Result<FormPart> fromFile(std::string name, const std::string& path, std::string contentType);
};

// A request body: the bytes and the Content-Type that goes with them.
class HttpBody {
 public:
  HttpBody() = default;  // no body

  static HttpBody bytes(Data data, std::string contentType = "application/octet-stream");
  static HttpBody text(std::string_view text, std::string contentType);
  // application/x-www-form-urlencoded; charset=utf-8 (see formUrlEncode).
  static HttpBody form(const FormFields& fields);
  // application/json; the text is sent as given.
  static HttpBody json(std::string_view jsonText);
  // multipart/form-data. Each part:
  //   --<boundary>\r\n
  //   Content-Disposition: form-data; name="<name>"[; filename="<file>"]\r\n
  //   [Content-Type: <type>\r\n]
  //   \r\n
  //   <bytes>\r\n
  // then "--<boundary>--\r\n". An empty boundary picks a random one.
  static HttpBody multipart(const std::vector<FormPart>& parts, std::string boundary = {});
  // "uVarlo-" followed by 32 random hex digits.
  static std::string randomBoundary();

  bool empty() const { return data_.empty() && contentType_.empty(); }
  const Data& data() const { return data_; }
  const std::string& contentType() const { return contentType_; }

 private:
  HttpBody(Data d, std::string type) : data_(std::move(d)), contentType_(std::move(type)) {}
  Data data_;
  std::string contentType_;
};

// Where a download goes. Bytes are written to the temporary file and renamed
// onto the destination when the transfer succeeds; the destination is never
// touched by a failed download.
//
// With resume allowed, an existing temporary file of n bytes asks for
// "Range: bytes=n-": 206 appends; 200 starts the file again; 416 succeeds only
// when the Content-Range total equals n, otherwise the download starts over
// once without a Range. Any other status fails (BadStatus). On failure the
// temporary file is kept for a later resume, or deleted when resume is off.
// Downloads ask for identity encoding so that byte ranges stay meaningful.
struct HttpDownload {
  std::string destinationPath;
  std::string temporaryPath;  // empty: destinationPath + ".download"
  bool allowResume = true;
};

// How a request uses the process-wide memory cache (HttpMemoryCache).
enum class HttpCachePolicy {
  None,            // neither read nor filled (the default)
  UseMemoryCache,  // the memory cache answers when it holds the answer, else the
                   // network, whose whole 200 answer to a GET is kept
  CacheOnly,       // answered from the memory cache alone, else NotCached
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // A Content-Type here wins over the body's; a Content-Length here is
  // dropped (the client counts the body it sends, which differs on the legs
  // of an NTLM handshake).
  HttpHeaders headers;
  HttpBody body;
  // Seconds without any bytes sent or received before the attempt fails with
  // Timeout, measured on the platform clock.
  double timeoutSeconds = 60;
  // Further attempts after a time-out (not after other failures).
  int retriesOnTimeout = 0;
  // Carried unchanged to the response, for the caller's bookkeeping.
  Value userInfo;
  // Credentials; sent only to the request's own host. Never logged. Basic
  // goes with the first request; NTLM answers the server's challenge on the
  // same connection (libcurl's NTLM).
  std::string username;
  std::string password;
  enum class Auth { Basic, Ntlm };
  Auth auth = Auth::Basic;
  std::optional<HttpDownload> download;
  // A client identity for TLS: a PKCS#12 archive (key and certificate) and
  // its passphrase, presented when the server asks. Never sent on plain
  // http: such a request fails with Tls before connecting.
  struct ClientIdentity {
    Data pkcs12;
    std::string passphrase;
  };
  std::optional<ClientIdentity> clientIdentity;
  // For an asynchronous request with onData: the body goes to the callback
  // only and the response's body stays empty, so a large answer is never
  // held whole.
  bool streamBody = false;
  // The most body bytes taken (in memory or into a download's file); an
  // answer that announces or sends more fails with TooLarge at once. 0: no
  // limit.
  std::int64_t maxBodyBytes = 0;
  HttpCachePolicy cachePolicy = HttpCachePolicy::None;
};

// Body caps for answers that are known to be small.
inline constexpr std::int64_t kMaxLogoBodyBytes = 8 << 20;  // a portrait
inline constexpr std::int64_t kMaxJsonBodyBytes = 2 << 20;  // a JSON document
// Cap for a downloaded media file (a picture, a song, a short clip).
inline constexpr std::int64_t kMaxMediaBodyBytes = std::int64_t{256} << 20;

struct HttpResponse {
  int status = 0;  // 0 when no response arrived
  HttpHeaders headers;
  Data body;       // empty for a successful download (the bytes are in the file)
  HttpError error = HttpError::None;
  std::string errorMessage;  // for logs; names the failure, never a secret
  std::string url;           // the final URL after redirects
  Value userInfo;            // the request's

  bool ok() const { return error == HttpError::None; }
  std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

// The process-wide memory cache of whole answers, keyed by method and URL
// (only GET answers with status 200 are kept, never downloads to a file or an
// answer marked "Cache-Control: no-store"). Entries cost their body, URL and
// header bytes; the least recently used go first when the capacity would be
// passed, and an answer larger than the capacity is not kept. A request it
// answers (a download never is) reaches the callbacks as a network answer would
// (headers, the body as one chunk, progress, finish), on the next turn of the
// delivery loop. Thread-safe.
class HttpMemoryCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 1 << 20;  // 1 MiB

  // The one the HTTP clients use; made on first use, never destroyed.
  static HttpMemoryCache& shared();

  explicit HttpMemoryCache(std::size_t capacityBytes = kDefaultCapacity);
  HttpMemoryCache(const HttpMemoryCache&) = delete;
  HttpMemoryCache& operator=(const HttpMemoryCache&) = delete;
  ~HttpMemoryCache();

  // Evicts down to the new capacity at once.
  void setMemoryCapacity(std::size_t bytes);
  std::size_t memoryCapacity() const;
  std::size_t currentMemoryUsage() const;
  std::size_t entryCount() const;

  // The kept answer (a use: it becomes the most recent), with the request's
  // user info; nullopt when none.
  std::optional<HttpResponse> cachedResponse(const HttpRequest& request);
  bool containsResponse(const HttpRequest& request) const;
  // Keeps the answer when the rules above allow it; true when kept.
  bool storeResponse(const HttpRequest& request, const HttpResponse& response);
  void removeCachedResponse(const HttpRequest& request);
  void removeAllCachedResponses();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Asynchronous callbacks; any may be empty. They run on the main loop, or on
// the queue passed to HttpClient::start, in this order: response headers
// (once, for the final response), then data chunks and progress as they come,
// then exactly one of finish or failure. Nothing runs after cancel().
struct HttpCallbacks {
  std::function<void(const HttpResponse& head)> onResponseHeaders;  // status, headers, url
  std::function<void(const Data& chunk)> onData;
  std::function<void(std::int64_t sent, std::int64_t total)> onBytesSent;
  // For a resumed download both counts include the bytes already on disk.
  // expected is -1 while unknown.
  std::function<void(std::int64_t received, std::int64_t expected)> onBytesReceived;
  // A response arrived (any status for a plain request; a usable one for a
  // download).
  std::function<void(const HttpResponse&)> onFinish;
  // No usable response: response.error says why.
  std::function<void(const HttpResponse&)> onFailure;
};

// The handle of an asynchronous request. Dropping it does not cancel the
// request.
class HttpTask {
 public:
  struct State;
  explicit HttpTask(std::shared_ptr<State> s);
  ~HttpTask();
  HttpTask(const HttpTask&) = delete;
  HttpTask& operator=(const HttpTask&) = delete;

  // Clears every callback and stops the transfer. When it returns, no
  // callback is running on another thread and none will run later. May be
  // called from a callback of this task. A download's temporary file is kept
  // when resume is allowed, else deleted.
  void cancel();
  bool isCancelled() const;
  // True once the transfer has ended (its last callback may still be queued).
  bool isFinished() const;

  // Swap receivers while the request runs; the next event goes to the new one.
  void setCallbacks(HttpCallbacks callbacks);
  void setOnBytesSent(std::function<void(std::int64_t, std::int64_t)> f);
  void setOnBytesReceived(std::function<void(std::int64_t, std::int64_t)> f);

  const Value& userInfo() const;

 private:
  std::shared_ptr<State> state_;
};

struct HttpClientOptions {
  std::string extraCaFile;  // PEM; trusted in addition to the system CAs
  std::string userAgent = "uVarlo";
  int maxRedirects = 10;
  // Real seconds of silence after which libcurl itself gives up (backstop
  // for the platform-clock time-out, never reached in tests).
  double realTimeCeilingSeconds = 600;
};

class HttpClient {
 public:
  // The process-wide client; made on first use and never destroyed.
  static HttpClient& shared();

  explicit HttpClient(HttpClientOptions options = {});
  // Stops the I/O thread. Pending synchronous calls return Cancelled;
  // asynchronous ones end without further callbacks.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Trusts the CA certificates of this PEM file (besides the system's) for
  // requests started afterwards; "" trusts the system CAs only. Fails, keeping
  // the previous setting, when the file holds no readable certificate.
  Status setExtraCaFile(const std::string& path);
  // The User-Agent of requests started afterwards (at first the options').
  void setUserAgent(std::string userAgent);
  std::string userAgent() const;

  // Blocks the calling thread (parked on the platform clock) until the
  // request ends. Allowed on any thread; on the main thread the time-out
  // bounds the stall.
  HttpResponse send(const HttpRequest& request);

  // Starts the request and returns at once. Callbacks run on `queue`, or on
  // the main loop when it is null.
  std::shared_ptr<HttpTask> start(HttpRequest request, HttpCallbacks callbacks,
                                  std::shared_ptr<DispatchQueue> queue = nullptr);

  struct Engine;

 private:
  std::shared_ptr<Engine> engine_;
};

}  // namespace platform
