/*
 * Runs HTTP requests through libcurl's multi interface on one background I/O thread, with a memory
 * cache in front. A request becomes a shared task state that a queued command hands to the engine,
 * which wraps it in a transfer, drives curl by epoll and timers, and reports the outcome.
 * Synchronous callers wait on the state for the result; asynchronous ones get ordered events on
 * their dispatch queue or the main loop. Cancelling drops the callbacks first, then has the I/O
 * thread discard the transfer. Other threads reach the I/O thread only by commands and a wake-up.
 */
#include "platform/http.h"
#include "platform/ascii.h"
#include "platform/lsan_suppressions.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <set>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/thread.h"

namespace platform {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// libcurl's timers run on real time. One due within this many seconds is a
// step of real work (a connect retry, the second address family): under the
// manual clock the I/O thread waits for it in real time, staying busy, so the
// process is not quiescent and virtual time cannot jump past it. Longer ones
// (the real-time ceiling) park on the platform clock like everything else.
// The price: a connection whose answer is slow keeps the process busy for
// libcurl's happy-eyeballs delay (200 ms of real time) once.
constexpr double kShortCurlWait = 1.0;

// How long the I/O thread stays busy, under the manual clock, while bytes it
// sent are unacknowledged (see Engine::anyInFlight).
constexpr std::chrono::milliseconds kInFlightGrace(500);


std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // CR and LF are dropped at the end only, which turns a raw header line from curl into its bare
  // text. The result is a view into the caller's buffer.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool isToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    // The range test has to come first: strchr also matches the terminator of its string, so a
    // zero byte would otherwise be found in the list by accident of the search rather than by
    // rule.
    if (c <= 0x20 || c >= 0x7f || std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr) return false;
  }
  return true;
}

// A line break inside a header value would start a new header line in the request, so validate
// refuses such values.
bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

void appendText(Data& d, std::string_view s) { d.insert(d.end(), s.begin(), s.end()); }

// "bytes <first>-<last>/<total>" or "bytes */<total>"; -1 for a part not given.
struct ContentRange {
  std::int64_t first = -1;
  std::int64_t total = -1;
};

// A non-negative decimal of at most 18 digits; -1 otherwise.
std::int64_t decimalNumber(std::string_view s) {
  // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the loop cannot overflow.
  if (s.empty() || s.size() > 18) return -1;
  std::int64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<ContentRange> parseContentRange(std::string_view v) {
  v = trim(v);
  if (v.substr(0, 6) != "bytes ") return std::nullopt;
  v.remove_prefix(6);
  const std::size_t slash = v.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  ContentRange r;
  const std::string_view span = v.substr(0, slash);
  if (span != "*") {
    const std::size_t dash = span.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    r.first = decimalNumber(span.substr(0, dash));
    if (r.first < 0) return std::nullopt;
  }
  const std::string_view total = v.substr(slash + 1);
  if (total != "*") r.total = decimalNumber(total);
  return r;
}

// Gives -1 for a missing path and for anything but a regular file; beginAttempt turns that into a
// resume offset of 0.
std::int64_t fileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

// Used only for failures that curl itself reports: onDone looks first at the reason a callback
// left behind, because an abort from the write callback would arrive here as CURLE_WRITE_ERROR.
// Codes without a case of their own count as connection failures.
HttpError errorForCurl(CURLcode c) {
  switch (c) {
    case CURLE_OK: return HttpError::None;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::Timeout;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HttpError::BadUrl;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED: return HttpError::Authentication;
    case CURLE_TOO_MANY_REDIRECTS: return HttpError::TooManyRedirects;
    case CURLE_WRITE_ERROR: return HttpError::FileError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return HttpError::Tls;
    default: return HttpError::ConnectionFailure;
  }
}

void curlGlobalInit() {
  static std::once_flag once;
  // Engines may be constructed on several threads, and call_once makes the later ones wait until
  // the global setup has finished.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};

// The extra CA certificates, parsed once and added to every TLS context.
struct CaBundle {
  std::vector<std::unique_ptr<X509, X509Free>> certs;
};

Result<std::shared_ptr<const CaBundle>> loadCaBundle(const std::string& path) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(path.c_str(), "r"), &BIO_free);
  if (!bio) {
    ERR_clear_error();
    return Status::notFound("cannot open CA file " + path);
  }
  auto bundle = std::make_shared<CaBundle>();
  // Each call takes the next certificate from the file and the bundle owns it from then on. The
  // loop ends at the first read that yields none, so what was parsed before that point is kept.
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    bundle->certs.emplace_back(cert);
  }
  ERR_clear_error();  // the read that ends the loop leaves "no start line"
  if (bundle->certs.empty()) return Status::invalidArgument("no certificate in CA file " + path);
  return std::shared_ptr<const CaBundle>(std::move(bundle));
}

CURLcode addExtraCa(CURL*, void* sslContext, void* userp) {
  const auto* bundle = static_cast<const CaBundle*>(userp);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // The store takes its own reference to each certificate, so the bundle keeps its ownership and
  // can serve many contexts. The certificates join whatever the store already holds.
  for (const auto& cert : bundle->certs) X509_STORE_add_cert(store, cert.get());
  ERR_clear_error();  // a certificate already in the store is not a failure
  return CURLE_OK;
}

}  // namespace

const char* httpErrorName(HttpError e) {
  switch (e) {
    case HttpError::None: return "none";
    case HttpError::ConnectionFailure: return "connection failure";
    case HttpError::Timeout: return "timed out";
    case HttpError::Authentication: return "authentication";
    case HttpError::Cancelled: return "cancelled";
    case HttpError::BadUrl: return "bad URL";
    case HttpError::Tls: return "TLS failure";
    case HttpError::BadStatus: return "bad status";
    case HttpError::FileError: return "file error";
    case HttpError::TooManyRedirects: return "too many redirects";
    case HttpError::TooLarge: return "answer too large";
    case HttpError::InsecureRedirect: return "redirect from https to http";
    case HttpError::NotCached: return "not in the memory cache";
  }
  return "unknown";
}

// ---------------------------------------------------------------------------
// Headers and bodies

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields) : fields_(fields) {}

void HttpHeaders::add(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::set(std::string name, std::string value) {
  // Removal must come first, as add moves the name away. All fields of that name go, whatever
  // their case, and the new one stands at the end of the list.
  remove(name);
  add(std::move(name), std::move(value));
}

void HttpHeaders::remove(std::string_view name) {
  std::erase_if(fields_, [&](const Field& f) { return equalsIgnoringAsciiCase(f.first, name); });
}

bool HttpHeaders::contains(std::string_view name) const { return get(name).has_value(); }

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
  // The first match wins; getAll is the way to see a header that was sent more than once.
  for (const Field& f : fields_) {
    if (equalsIgnoringAsciiCase(f.first, name)) return f.second;
  }
  return std::nullopt;
}

std::vector<std::string> HttpHeaders::getAll(std::string_view name) const {
  std::vector<std::string> out;
  for (const Field& f : fields_) {
    if (equalsIgnoringAsciiCase(f.first, name)) out.push_back(f.second);
  }
  return out;
}

Result<FormPart> FormPart::fromFile(std::string name, const std::string& path, std::string contentType) {
  // The file is read whole at this moment, so later changes to it do not reach the request. The
  // part gets no file name; a caller that wants one sets it.
  Result<Data> bytes = readWholeFile(path);
  if (!bytes) return bytes.status();
  return FormPart{std::move(name), std::nullopt, std::move(contentType), std::move(*bytes)};
}

HttpBody HttpBody::bytes(Data data, std::string contentType) {
  return HttpBody(std::move(data), std::move(contentType));
}

HttpBody HttpBody::text(std::string_view text, std::string contentType) {
  return HttpBody(Data(text.begin(), text.end()), std::move(contentType));
}

HttpBody HttpBody::form(const FormFields& fields) {
  return text(formUrlEncode(fields), "application/x-www-form-urlencoded; charset=utf-8");
}

HttpBody HttpBody::json(std::string_view jsonText) { return text(jsonText, "application/json"); }

HttpBody HttpBody::multipart(const std::vector<FormPart>& parts, std::string boundary) {
  if (boundary.empty()) boundary = randomBoundary();
  // A quote or line break in a name would end the header early.
  auto quoted = [](std::string_view s) {
    std::string out;
    for (char c : s) {
      if (c == '"') out += "%22";
      else if (c == '\r') out += "%0D";
      else if (c == '\n') out += "%0A";
      else out += c;
    }
    return out;
  };
  Data body;
  for (const FormPart& part : parts) {
    // A part "a" holding "1" with boundary "b" becomes the line "--b", the Content-Disposition
    // line, an empty line and "1". The line break after the data belongs to the next delimiter and
    // not to the data, so binary content stays exact. The closing line is "--b--".
    appendText(body, "--" + boundary + "\r\n");
    appendText(body, "Content-Disposition: form-data; name=\"" + quoted(part.name) + "\"");
    if (part.fileName) appendText(body, "; filename=\"" + quoted(*part.fileName) + "\"");
    appendText(body, "\r\n");
    if (!part.contentType.empty()) appendText(body, "Content-Type: " + part.contentType + "\r\n");
    appendText(body, "\r\n");
    body.insert(body.end(), part.data.begin(), part.data.end());
    appendText(body, "\r\n");
  }
  appendText(body, "--" + boundary + "--\r\n");
  return HttpBody(std::move(body), "multipart/form-data; boundary=" + boundary);
}

std::string HttpBody::randomBoundary() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    // The boundary needs to be unlikely inside the data, not secret.
    const auto seed = static_cast<std::uint64_t>(wallNow() * 1e6) ^ reinterpret_cast<std::uintptr_t>(&bytes);
    // The shift starts over after eight bytes, so the second half of the fallback repeats the
    // first.
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> ((i % 8) * 8));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "uVarlo-";
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

// ---------------------------------------------------------------------------
// Memory cache

struct HttpMemoryCache::Impl {
  // The key is stored in the entry as well as in the index, because eviction starts from the
  // list's end and needs the key to find the index slot.
  struct Entry {
    std::string key;
    HttpResponse response;
    std::size_t cost = 0;
  };
  mutable std::mutex mu;
  std::size_t capacity = kDefaultCapacity;
  // Equals the sum of the costs of the entries. Each entry has exactly one index slot pointing at
  // it, so list, index and usage must change together under mu.
  std::size_t usage = 0;
  std::list<Entry> entries;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index;

  // Only the method and the URL identify an answer; headers and body take no part. The method is
  // used as the caller wrote it, so "get" and "GET" are different keys.
  static std::string keyOf(const HttpRequest& r) { return r.method + " " + r.url; }

  static std::size_t costOf(const std::string& key, const HttpResponse& response) {
    // Counts the text and body bytes, not the containers' own overhead, so real memory use is
    // somewhat higher than the reported usage.
    std::size_t cost = key.size() + response.body.size() + response.url.size();
    for (const auto& [name, value] : response.headers.fields()) cost += name.size() + value.size();
    return cost;
  }

  void evictTo(std::size_t limit) {
    // Takes entries from the back, the least recently used end. The index slot goes first, since
    // its key is read from the entry about to be destroyed.
    while (usage > limit && !entries.empty()) {
      usage -= entries.back().cost;
      index.erase(entries.back().key);
      entries.pop_back();
    }
  }

  void eraseLocked(const std::string& key) {
    auto it = index.find(key);
    if (it == index.end()) return;
    // The cost is read through the iterator, so this comes before the list entry is erased.
    usage -= it->second->cost;
    entries.erase(it->second);
    index.erase(it);
  }
};

namespace {

bool forbidsStoring(const HttpHeaders& headers) {
  // The header may occur several times, so every occurrence is searched, in lower case because
  // directives ignore case. Only no-store matters here; ages and other directives are not looked
  // at.
  for (const std::string& value : headers.getAll("Cache-Control")) {
    std::string lower(value);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("no-store") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

HttpMemoryCache& HttpMemoryCache::shared() {
  // Leaked on purpose, like the shared client that fills it.
  static HttpMemoryCache* cache = new HttpMemoryCache();
  return *cache;
}

HttpMemoryCache::HttpMemoryCache(std::size_t capacityBytes) : impl_(std::make_unique<Impl>()) {
  impl_->capacity = capacityBytes;
}

HttpMemoryCache::~HttpMemoryCache() = default;

void HttpMemoryCache::setMemoryCapacity(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->capacity = bytes;
  // Shrinking takes effect at once instead of waiting for the next store.
  impl_->evictTo(bytes);
}

std::size_t HttpMemoryCache::memoryCapacity() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->capacity;
}

std::size_t HttpMemoryCache::currentMemoryUsage() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->usage;
}

std::size_t HttpMemoryCache::entryCount() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->entries.size();
}

std::optional<HttpResponse> HttpMemoryCache::cachedResponse(const HttpRequest& request) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  auto it = impl_->index.find(Impl::keyOf(request));
  if (it == impl_->index.end()) return std::nullopt;
  // splice relinks the node without copying it, so the iterator kept in the index stays valid
  // while the entry becomes the most recent.
  impl_->entries.splice(impl_->entries.begin(), impl_->entries, it->second);
  HttpResponse response = it->second->response;
  // The stored answer carries no userInfo, so the copy gets that of the request being answered
  // now.
  response.userInfo = request.userInfo;
  return response;
}

bool HttpMemoryCache::containsResponse(const HttpRequest& request) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->index.count(Impl::keyOf(request)) != 0;
}

bool HttpMemoryCache::storeResponse(const HttpRequest& request, const HttpResponse& response) {
  // Keeps only complete 200 answers to GET that went to memory. A download's body is in its file,
  // so there would be nothing to keep.
  if (request.method != "GET" || request.download || !response.ok() || response.status != 200 ||
      forbidsStoring(response.headers)) {
    return false;
  }
  std::string key = Impl::keyOf(request);
  const std::size_t cost = Impl::costOf(key, response);
  std::lock_guard<std::mutex> lock(impl_->mu);
  // The old answer goes before the size check, so an answer too large to keep still displaces the
  // outdated one.
  impl_->eraseLocked(key);
  if (cost > impl_->capacity) return false;
  // The check above guarantees cost <= capacity, so the subtraction cannot wrap. With capacity 100
  // and cost 30, entries go until usage is at most 70, and adding the new one stays within 100.
  impl_->evictTo(impl_->capacity - cost);
  Impl::Entry entry{key, response, cost};
  entry.response.userInfo = Value();  // the caller's bookkeeping is not the answer's
  impl_->entries.push_front(std::move(entry));
  impl_->index.emplace(std::move(key), impl_->entries.begin());
  impl_->usage += cost;
  return true;
}

void HttpMemoryCache::removeCachedResponse(const HttpRequest& request) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->eraseLocked(Impl::keyOf(request));
}

void HttpMemoryCache::removeAllCachedResponses() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->entries.clear();
  impl_->index.clear();
  impl_->usage = 0;
}

// ---------------------------------------------------------------------------
// Task state shared by the handle, the I/O thread and the delivery thread.

struct HttpTask::State : std::enable_shared_from_this<HttpTask::State> {
  HttpRequest request;
  std::shared_ptr<DispatchQueue> queue;  // null: the main loop
  bool async = true;
  // Weak, so a task handle that outlives its client does not keep the engine alive; cancel() then
  // finds no engine and has nothing to submit.
  std::weak_ptr<HttpClient::Engine> engine;

  mutable std::mutex mu;  // guards callbacks, cancelled and the delivery marks
  HttpCallbacks callbacks;
  bool cancelled = false;
  // Atomic, so isFinished() needs no lock. It follows the transfer and not the callbacks: it can
  // turn true while the last callback is still queued.
  std::atomic<bool> finished{false};

  // Set while a callback runs, so cancel() on another thread can wait it out
  // (parked on the platform clock, so a callback that waits on virtual time
  // can still end).
  bool delivering = false;
  std::thread::id deliveringThread;
  CondVar deliveryEnded;

  // Synchronous calls park here until the I/O thread hands over the result.
  std::mutex doneMu;
  CondVar doneCv;
  bool done = false;
  HttpResponse result;

  // Events from the I/O thread waiting for the delivery thread, in order. A
  // progress report that would follow another replaces it instead.
  struct Event {
    bool progress = false;
    std::function<void(State&)> run;
  };
  std::deque<Event> events;  // guarded by mu
  bool drainPosted = false;  // guarded by mu
  std::int64_t deliveredSent = 0;      // delivery thread only
  std::int64_t deliveredReceived = 0;  // delivery thread only

  // Hands out a copy, so the caller can run it without holding mu. After a cancel or the final
  // outcome the copy is empty, which is why every user tests it before calling.
  template <class F>
  F callback(F HttpCallbacks::*member) const {
    std::lock_guard<std::mutex> lock(mu);
    return callbacks.*member;
  }
  // Lets the I/O thread skip copying data for a receiver that does not exist. The answer can be
  // outdated at once, so the event itself asks callback() again when it runs.
  template <class F>
  bool has(F HttpCallbacks::*member) const {
    std::lock_guard<std::mutex> lock(mu);
    return !cancelled && static_cast<bool>(callbacks.*member);
  }

  // Clears the callbacks; returns true when this call did the cancelling.
  // With `waitForCallback`, a callback running on another thread ends first.
  bool markCancelled(bool waitForCallback) {
    // Declared outside the locked block so that it is destroyed after the lock is released.
    HttpCallbacks old;
    {
      std::unique_lock<std::mutex> lock(mu);
      if (cancelled) return false;
      cancelled = true;
      old = std::move(callbacks);
      callbacks = HttpCallbacks();
      // A callback may cancel its own task; waiting there would mean waiting for itself to end.
      // Any other thread waits until the running callback is over, so no callback is active once
      // cancel() returns to it.
      if (waitForCallback && deliveringThread != std::this_thread::get_id()) {
        deliveryEnded.wait(lock, [this] { return !delivering; });
      }
    }
    return true;  // `old` dies outside the lock: its captures may call back in
  }

  // Queues fn for the delivery thread; it runs unless the task is cancelled
  // by then.
  void deliver(std::function<void(State&)> fn, bool progress = false) {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (cancelled) return;
      // Only the newest queued event is merged, which keeps the order against other events: two
      // reports in a row become one, while report, data, report stay three. The replaced report
      // loses nothing, since each carries full counts and not differences.
      if (progress && !events.empty() && events.back().progress) {
        events.back().run = std::move(fn);
      } else {
        events.push_back({progress, std::move(fn)});
      }
      // At most one drain is pending or running at a time. That keeps the events in order, and the
      // running drain posts a follow-up if it leaves any behind.
      if (drainPosted) return;
      drainPosted = true;
    }
    postDrain();
  }

  // Queues the last callback: finish or failure by the response's error.
  void deliverOutcome(HttpResponse response) {
    deliver([response = std::move(response)](State& s) {
      // The chosen callback is copied before the receivers are dropped, so it can still be called
      // afterwards.
      auto f = response.ok() ? s.callback(&HttpCallbacks::onFinish) : s.callback(&HttpCallbacks::onFailure);
      // The last callback: drop the receivers so their captures (often the
      // task handle itself) are released.
      {
        // Declared before the lock, so it is destroyed after the unlock and captures that reach
        // back into the task do not meet a held mutex.
        HttpCallbacks old;
        std::lock_guard<std::mutex> lock(s.mu);
        std::swap(old, s.callbacks);
      }
      if (f) f(response);
    });
  }

  void postDrain() {
    // The shared pointer keeps the state alive until the drain has run, even if the caller has let
    // go of the task handle.
    Task t = [self = shared_from_this()] { self->drain(); };
    if (queue) {
      queue->async(std::move(t));
    } else {
      dispatchAsyncMain(std::move(t));
    }
  }

  // Delivery thread: runs the events queued when it started (later ones get
  // a turn of their own, so a fast transfer cannot hog the loop).
  void drain() {
    std::size_t budget;
    {
      std::lock_guard<std::mutex> lock(mu);
      // With three events queued at the start, at most three run in this turn; a fourth added
      // meanwhile waits for the drain posted at the end.
      budget = events.size();
    }
    for (; budget > 0; --budget) {
      Event e;
      {
        std::lock_guard<std::mutex> lock(mu);
        if (cancelled || events.empty()) break;
        e = std::move(events.front());
        events.pop_front();
        // Set under the same lock as the cancelled test, so a cancel either stops this event from
        // starting or sees it running and waits for it.
        delivering = true;
        deliveringThread = std::this_thread::get_id();
      }
      e.run(*this);
      {
        std::lock_guard<std::mutex> lock(mu);
        delivering = false;
      }
      deliveryEnded.notifyAll();
    }
    {
      std::lock_guard<std::mutex> lock(mu);
      if (cancelled) events.clear();
      if (events.empty()) {
        // Cleared under the lock that found the queue empty. An event added just afterwards
        // therefore sees false and posts a new drain, instead of being left with none.
        drainPosted = false;
        return;
      }
    }
    postDrain();
  }

  void reportProgress(std::int64_t sent, std::int64_t sendTotal, std::int64_t received, std::int64_t expected) {
    // Counts are compared with those last delivered, so a report calls only the receiver whose
    // number moved. After 0 and 40 bytes sent, another report of 40 calls nobody, and a first
    // report of 0 is silent too.
    if (sent != deliveredSent) {
      deliveredSent = sent;
      if (auto f = callback(&HttpCallbacks::onBytesSent)) f(sent, sendTotal);
    }
    if (received != deliveredReceived) {
      deliveredReceived = received;
      if (auto f = callback(&HttpCallbacks::onBytesReceived)) f(received, expected);
    }
  }
};

HttpTask::HttpTask(std::shared_ptr<State> s) : state_(std::move(s)) {}
HttpTask::~HttpTask() = default;

bool HttpTask::isCancelled() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->cancelled;
}

bool HttpTask::isFinished() const { return state_->finished; }

void HttpTask::setCallbacks(HttpCallbacks callbacks) {
  std::unique_lock<std::mutex> lock(state_->mu);
  // After a cancel the task must stay silent, so new receivers are not accepted.
  if (state_->cancelled) return;
  std::swap(state_->callbacks, callbacks);
  lock.unlock();  // the old receivers die here, outside the lock
}

void HttpTask::setOnBytesSent(std::function<void(std::int64_t, std::int64_t)> f) {
  std::unique_lock<std::mutex> lock(state_->mu);
  if (state_->cancelled) return;
  std::swap(state_->callbacks.onBytesSent, f);
  lock.unlock();
}

void HttpTask::setOnBytesReceived(std::function<void(std::int64_t, std::int64_t)> f) {
  std::unique_lock<std::mutex> lock(state_->mu);
  if (state_->cancelled) return;
  std::swap(state_->callbacks.onBytesReceived, f);
  lock.unlock();
}

const Value& HttpTask::userInfo() const { return state_->request.userInfo; }

// ---------------------------------------------------------------------------
// The engine: one I/O thread driving a curl multi handle.

namespace {

// One request over one or more attempts. Curl's callbacks hold this object's address, so it must
// not move while a handle exists; the engine keeps it behind a unique_ptr and moves only that
// pointer.
struct Transfer {
  std::shared_ptr<HttpTask::State> task;
  std::shared_ptr<const CaBundle> ca;
  std::string temporaryPath;  // downloads only
  // Counts repeats, not attempts: with 2 here a request may be tried three times before it fails
  // with Timeout.
  int timeoutsLeft = 0;
  bool restartedFresh = false;  // the one restart without a Range was used

  // Per attempt.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  double lastActivity = 0;  // platform clock
  // The same moment on the real clock, which the ceiling in expireTimeouts is measured from, as
  // the platform clock may be manual.
  std::chrono::steady_clock::time_point lastRealActivity;
  HttpResponse response;
  bool headersDelivered = false;
  bool bodyStarted = false;
  enum class Sink { Memory, File, Discard } sink = Sink::Memory;
  int fd = -1;
  std::int64_t resumeOffset = 0;  // bytes on disk when the Range was sent
  // Added to curl's own count, which starts at zero even when the answer continues a partial file.
  std::int64_t progressBase = 0;
  // This flag and abortError are set by the curl callbacks just before they abort the transfer.
  // onDone reads them to learn the real reason behind curl's general write error.
  bool wantsRestart = false;
  HttpError abortError = HttpError::None;
  std::string abortMessage;
  // -1 differs from any real count, so the first progress call of an attempt is reported even at
  // zero.
  curl_off_t lastUp = -1, lastDown = -1;
  std::int64_t bodyBytes = 0;  // of the current response
  bool secure = false;         // the request started on https

  const HttpRequest& request() const { return task->request; }
  bool isDownload() const { return task->request.download.has_value(); }
  void touch() {
    lastActivity = monotonicNow();
    lastRealActivity = std::chrono::steady_clock::now();
  }
  double timeout() const {
    // Zero and negative values select 60 seconds, so a request cannot switch its timeout off this
    // way.
    const double t = task->request.timeoutSeconds;
    return t > 0 ? t : 60;
  }
  void closeFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

}  // namespace

struct HttpClient::Engine : std::enable_shared_from_this<HttpClient::Engine> {
  explicit Engine(HttpClientOptions o) : options(std::move(o)) {
    curlGlobalInit();
    // Non-blocking, so the loop that empties the counter ends with a failed read instead of
    // hanging the I/O thread.
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = wakeFd;
    ::epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev);
  }

  ~Engine() {
    // The I/O thread uses both descriptors, so it has to be joined before they are closed.
    shutdown();
    if (wakeFd >= 0) ::close(wakeFd);
    if (epollFd >= 0) ::close(epollFd);
  }

  struct Command {
    enum class Kind { Start, Cancel } kind;
    std::shared_ptr<HttpTask::State> task;
  };

  // Any thread.
  bool submit(Command c) {
    {
      std::lock_guard<std::mutex> lock(mu);
      // Tested under the lock that shutdown sets it under, so no command can enter the queue after
      // the thread has taken its last batch. A false result tells the caller to report the failure
      // itself.
      if (stopping) return false;
      commands.push_back(std::move(c));
      // The thread starts with the first command, so a client that is never used costs no thread.
      if (!thread) {
        thread = std::make_unique<Thread>("http-io", [this] { run(); });
      }
    }
    wake();
    return true;
  }

  void wake() {
    const std::uint64_t one = 1;
    ssize_t n = ::write(wakeFd, &one, sizeof one);
    (void)n;  // a full counter already means "wake up"
  }

  void shutdown() {
    std::unique_ptr<Thread> t;
    {
      std::lock_guard<std::mutex> lock(mu);
      stopping = true;
      // Moving the thread out makes a second shutdown return early. The join happens after the
      // unlock because run() needs mu to notice the stop.
      t = std::move(thread);
    }
    if (!t) return;
    wake();
    t->join();
  }

  std::shared_ptr<const CaBundle> currentCa() {
    std::lock_guard<std::mutex> lock(mu);
    return extraCa;
  }

  std::string currentUserAgent() {
    std::lock_guard<std::mutex> lock(mu);
    return userAgent;
  }

  // ---- I/O thread ---------------------------------------------------------

  void run() {
    multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Engine::onSocket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Engine::onTimer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);

    for (;;) {
      std::deque<Command> batch;
      bool stop;
      {
        std::lock_guard<std::mutex> lock(mu);
        // The whole queue is taken at once together with the stop flag. Commands then run without
        // the lock, and a stop seen here is known to cover everything in this batch.
        batch.swap(commands);
        stop = stopping;
      }
      for (Command& c : batch) {
        if (stop) {
          // A Start still in the queue may have a send() waiting on it, which would block forever
          // if the command were simply dropped. Queued cancels need no work, since all transfers
          // end below anyway.
          if (c.kind == Command::Kind::Start) abandon(*c.task);
        } else if (c.kind == Command::Kind::Start) {
          startTransfer(std::move(c.task));
        } else {
          cancelTransfer(c.task.get());
        }
      }
      if (stop) break;
      expireTimeouts();
      readCurlMessages();
      waitForWork();
    }

    while (!transfers.empty()) {
      auto it = transfers.begin();
      // Ownership leaves the map before the handle is released, so the map holds no key for a
      // freed handle. A partial file stays on disk only when the request allows resuming.
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers.erase(it);
      detach(*t);
      if (t->isDownload() && !t->request().download->allowResume) ::unlink(t->temporaryPath.c_str());
      abandon(*t->task);
    }
    curl_multi_cleanup(multi);
    multi = nullptr;
  }

  // Parks on the epoll fd (which turns readable when a curl socket or the
  // wake fd does) until the earliest request deadline or curl timer.
  void waitForWork() {
    const double now = monotonicNow();
    double deadlineWait = kInfinity;
    for (const auto& [easy, t] : transfers) {
      // Seconds left until this request has been silent too long: last activity at 100, a timeout
      // of 60 and now 130 leave 30. The smallest value over all transfers decides.
      deadlineWait = std::min(deadlineWait, t->lastActivity + t->timeout() - now);
    }
    double curlWait = kInfinity;
    if (curlTimerSet) {
      curlWait = std::chrono::duration<double>(curlDue - std::chrono::steady_clock::now()).count();
    }
    if (curlWait <= 0) {
      fireCurlTimer();
      return;
    }
    // A request is already overdue, so return to run(), whose next pass calls expireTimeouts,
    // rather than park.
    if (deadlineWait <= 0) return;

    bool ready;
    const bool sending = clock().isManual() && stillSending();
    if (sending || (clock().isManual() && curlWait < kShortCurlWait)) {
      // Real waiting, not parked (see kShortCurlWait and inFlight).
      pollfd p{epollFd, POLLIN, 0};
      // Rounding up matters: 0.0004 s becomes 1 ms, while rounding down would give 0 and a busy
      // loop. While bytes are in flight the wait is at most 1 ms, so the sockets are looked at
      // again soon.
      const int ms = static_cast<int>(std::ceil((sending ? std::min(curlWait, 0.001) : curlWait) * 1000));
      ready = ::poll(&p, 1, ms) > 0;
    } else {
      const double w = std::min(deadlineWait, curlWait);
      // With neither a deadline nor a curl timer the wait has no limit (-1); a command still ends
      // it through the wake descriptor.
      ready = waitReadable(epollFd, std::isinf(w) ? -1.0 : w) > 0;
    }
    if (ready) dispatchEvents();
    // libcurl's timers are real time: under the manual clock a virtual wake
    // is not a reason to run them early.
    if (curlTimerSet && curlDue <= std::chrono::steady_clock::now()) fireCurlTimer();
  }

  // Whether any socket still has bytes on the way, within a grace period.
  bool stillSending() {
    bool any = false;
    for (int fd : sockets) any = any || socketSendInFlight(fd);
    const auto now = std::chrono::steady_clock::now();
    // Nothing in flight ends the current stretch, so the next send gets a full grace period of its
    // own.
    if (!any) {
      inFlightSince.reset();
      return false;
    }
    // The stretch is timed from its first check and not restarted by later ones. Bytes still
    // unacknowledged after 500 ms therefore no longer hold the clock back.
    if (!inFlightSince) inFlightSince = now;
    return now - *inFlightSince < kInFlightGrace;
  }

  void dispatchEvents() {
    epoll_event events[32];
    // A zero timeout only collects what is ready. Registrations are level-triggered, so sockets
    // beyond the 32 slots are reported again on the next pass.
    const int n = ::epoll_wait(epollFd, events, 32, 0);
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == wakeFd) {
        std::uint64_t count;
        while (::read(wakeFd, &count, sizeof count) > 0) {
        }
        continue;
      }
      int mask = 0;
      if (events[i].events & EPOLLIN) mask |= CURL_CSELECT_IN;
      if (events[i].events & EPOLLOUT) mask |= CURL_CSELECT_OUT;
      // Errors and hang-ups are passed on to curl, which finds out what happened and ends the
      // transfer with its own result code.
      if (events[i].events & (EPOLLERR | EPOLLHUP)) mask |= CURL_CSELECT_ERR;
      int running = 0;
      curl_multi_socket_action(multi, fd, mask, &running);
    }
    readCurlMessages();
  }

  void fireCurlTimer() {
    // Kept so the check after the call can tell whether onTimer set a new due time meanwhile;
    // clearing that one would leave curl without its next wake-up.
    const auto due = curlDue;
    int running = 0;
    // This is also how a new transfer gets going: adding a handle makes curl ask for an immediate
    // timer, and the timeout action then starts the connection.
    curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
    // Handled; libcurl calls onTimer again when it wants another.
    if (curlTimerSet && curlDue == due) curlTimerSet = false;
    readCurlMessages();
  }

  static int onSocket(CURL*, curl_socket_t s, int what, void* userp, void*) {
    auto* e = static_cast<Engine*>(userp);
    if (what == CURL_POLL_REMOVE) {
      ::epoll_ctl(e->epollFd, EPOLL_CTL_DEL, s, nullptr);
      e->sockets.erase(s);
      return 0;
    }
    e->sockets.insert(s);
    epoll_event ev{};
    // Curl names the full set of directions it wants each time, so the new mask replaces the old
    // one and is not merged with it.
    ev.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    ev.data.fd = s;
    // Tries to modify first and adds on ENOENT, so the code need not know whether this is a new
    // socket. A descriptor number reused after a close is handled too, since closing took the old
    // one out of epoll.
    if (::epoll_ctl(e->epollFd, EPOLL_CTL_MOD, s, &ev) != 0 && errno == ENOENT) {
      ::epoll_ctl(e->epollFd, EPOLL_CTL_ADD, s, &ev);
    }
    return 0;
  }

  static int onTimer(CURLM*, long ms, void* userp) {
    auto* e = static_cast<Engine*>(userp);
    // A negative value removes the timer. Zero makes it due now, and waitForWork then fires it
    // without parking.
    if (ms < 0) {
      e->curlTimerSet = false;
    } else {
      e->curlTimerSet = true;
      e->curlDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    return 0;
  }

  // ---- transfers ----------------------------------------------------------

  void startTransfer(std::shared_ptr<HttpTask::State> task) {
    {
      std::lock_guard<std::mutex> lock(task->mu);
      // The Start precedes its Cancel in the queue, so an early cancel shows here as a flag. The
      // task ends without a transfer, and the Cancel that follows finds nothing to remove.
      if (task->cancelled) {
        task->finished = true;
        return;
      }
    }
    auto t = std::make_unique<Transfer>();
    t->task = std::move(task);
    t->ca = currentCa();
    // A negative retry count is taken as none.
    t->timeoutsLeft = std::max(0, t->request().retriesOnTimeout);
    const HttpRequest& r = t->request();

    std::string problem = validate(r);
    if (!problem.empty()) {
      t->response.url = r.url;
      complete(*t, HttpError::BadUrl, problem);
      return;
    }
    // An identity goes only where TLS protects it.
    if (r.clientIdentity && r.url.rfind("https://", 0) != 0) {
      t->response.url = r.url;
      complete(*t, HttpError::Tls, "a client identity is sent over https only");
      return;
    }
    if (r.download) {
      // Without a path of its own the partial file sits beside the target: "a.zip" is collected in
      // "a.zip.download". The name is the same on each run, which lets a later request resume it.
      t->temporaryPath = r.download->temporaryPath.empty() ? r.download->destinationPath + ".download"
                                                           : r.download->temporaryPath;
    }
    Transfer* raw = t.get();
    if (!beginAttempt(*raw, /*fresh=*/false)) {
      complete(*raw, HttpError::ConnectionFailure, "cannot create the transfer");
      return;
    }
    // Curl names a finished transfer by its easy handle, so that is the key. The insertion comes
    // after beginAttempt because the handle does not exist earlier.
    transfers.emplace(raw->easy, std::move(t));
  }

  static std::string validate(const HttpRequest& r) {
    // Returns an empty string for a valid request and otherwise the message for the failure.
    // Checked before any curl handle exists, so a bad request touches neither the network nor the
    // partial file.
    Result<Url> url = parseUrl(r.url);
    if (!url) return "bad URL: " + url.status().message();
    if (url->scheme != "http" && url->scheme != "https") return "unsupported scheme";
    if (url->host.empty()) return "URL has no host";
    if (!isToken(r.method)) return "bad method";
    for (const auto& [name, value] : r.headers.fields()) {
      if (!isToken(name) || hasLineBreak(value)) return "bad header field";
    }
    if (r.download && r.download->destinationPath.empty()) return "download without a destination";
    return {};
  }

  // Sets up and adds one attempt. `fresh` drops any partial file first.
  bool beginAttempt(Transfer& t, bool fresh) {
    const HttpRequest& r = t.request();
    // Everything that belongs to one attempt is reset here, since a retry uses the same Transfer.
    // timeoutsLeft and restartedFresh are left alone, as they limit the number of attempts.
    t.response = HttpResponse();
    t.response.url = r.url;
    t.headersDelivered = false;
    t.bodyStarted = false;
    t.sink = Transfer::Sink::Memory;
    t.resumeOffset = 0;
    t.progressBase = 0;
    t.wantsRestart = false;
    t.abortError = HttpError::None;
    t.abortMessage.clear();
    t.lastUp = t.lastDown = -1;
    t.bodyBytes = 0;
    t.errorBuffer[0] = 0;

    if (r.download) {
      if (fresh || !r.download->allowResume) {
        ::unlink(t.temporaryPath.c_str());
      } else {
        // A missing file gives -1 and so an offset of 0, which means no Range header. A retry
        // after a timeout measures the file again and goes on from what the last attempt wrote.
        t.resumeOffset = std::max<std::int64_t>(0, fileSize(t.temporaryPath));
      }
    }

    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Curl writes into this buffer until the handle is cleaned up, so it lives in the Transfer and
    // not on the stack.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Once on https, never down to plain http (curl refuses such a hop
    // before it sends anything; the failure is reported as InsecureRedirect).
    t.secure = toLowerAscii(r.url.substr(0, 8)) == "https://";
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t.secure ? "https" : "http,https");
    // No redirects at all: a 3xx is then the answer itself, not an error.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    // libcurl keeps its own copy of the text.
    curl_easy_setopt(e, CURLOPT_USERAGENT, currentUserAgent().c_str());
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Byte ranges only make sense on identity bytes.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, r.download ? "identity" : "");
    // No low-speed limit: its once-a-second check would keep a real-time
    // timer always pending. The engine watches real silence itself.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::max(1.0, options.realTimeCeilingSeconds)));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (t.ca) {
      // Curl calls the function whenever it sets up a TLS context for this handle. The transfer's
      // own reference keeps the bundle alive until then, even if setExtraCaFile has replaced it in
      // the engine.
      curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &addExtraCa);
      curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, const_cast<CaBundle*>(t.ca.get()));
    }
    if (r.clientIdentity) {
      // The blob struct is a local, and the copy flag makes curl take the bytes over before this
      // block ends.
      curl_blob blob{const_cast<std::uint8_t*>(r.clientIdentity->pkcs12.data()), r.clientIdentity->pkcs12.size(),
                     CURL_BLOB_COPY};
      curl_easy_setopt(e, CURLOPT_SSLCERT_BLOB, &blob);
      curl_easy_setopt(e, CURLOPT_SSLCERTTYPE, "P12");
      curl_easy_setopt(e, CURLOPT_KEYPASSWD, r.clientIdentity->passphrase.c_str());
    }
    if (!r.username.empty() || !r.password.empty()) {
      curl_easy_setopt(e, CURLOPT_HTTPAUTH,
                       static_cast<long>(r.auth == HttpRequest::Auth::Ntlm ? CURLAUTH_NTLM : CURLAUTH_BASIC));
      curl_easy_setopt(e, CURLOPT_USERNAME, r.username.c_str());
      curl_easy_setopt(e, CURLOPT_PASSWORD, r.password.c_str());
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Engine::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Engine::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);

    std::string method = r.method;
    for (char& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // POST and PUT count as having a body even when it is empty, so the server is told of a length
    // of 0. Any other method has one only when there are bytes to send.
    const bool hasBody = !r.body.data().empty() || method == "POST" || method == "PUT";
    if (method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method == "GET" && !hasBody) {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
      // Setting the post fields makes curl send a POST, so any other method with a body needs its
      // name put back. A method such as DELETE without a body gets just the name.
      if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
      if (hasBody) {
        // On a reused connection that dies before any answer libcurl sends
        // the request again by itself; a body is never sent twice unasked
        // (an upload the server took part of would go out whole again).
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        static const char kEmpty[] = "";
        const Data& body = r.body.data();
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // Curl keeps this pointer and does not copy the bytes; they live in the task's request,
        // which outlasts the handle. An empty body still needs a non-null pointer, because null
        // makes curl ask a read callback for the data.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                         body.empty() ? kEmpty : reinterpret_cast<const char*>(body.data()));
      }
    }

    curl_slist* list = nullptr;
    auto append = [&list](const std::string& line) {
      // A failed append returns null and leaves the list as it was, so the old head is kept
      // instead of being overwritten and leaked.
      if (curl_slist* n = curl_slist_append(list, line.c_str())) list = n;
    };
    for (const auto& [name, value] : r.headers.fields()) {
      // Curl works out the length from the body itself; a second value from the caller could
      // contradict it.
      if (equalsIgnoringAsciiCase(name, "Content-Length")) continue;
      // "Name;" is curl's way of sending a header with an empty value.
      append(value.empty() ? name + ";" : name + ": " + value);
    }
    if (!r.headers.contains("Content-Type")) {
      // Without a type of our own curl would claim a form body.
      append(r.body.contentType().empty() ? std::string("Content-Type:")
                                          : "Content-Type: " + r.body.contentType());
    }
    if (!r.headers.contains("Expect")) append("Expect:");  // no 1 s wait for "100 Continue"
    // Asks for everything after the bytes on disk: with 500 bytes present the header says
    // "bytes=500-".
    if (t.resumeOffset > 0) append("Range: bytes=" + std::to_string(t.resumeOffset) + "-");
    t.headerList = list;
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);

    // The silence timeout counts from here, so connecting is included and a retry starts with a
    // full allowance.
    t.touch();
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      releaseEasy(t);
      return false;
    }
    return true;
  }

  void releaseEasy(Transfer& t) {
    // The handle goes before the header list, because curl only borrows the list and may use it as
    // long as the handle exists.
    if (t.easy) curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    if (t.headerList) curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
  }

  void detach(Transfer& t) {
    t.closeFile();
    // A handle has to leave the multi handle before it is cleaned up.
    if (t.easy) curl_multi_remove_handle(multi, t.easy);
    releaseEasy(t);
  }

  // Moves the transfer to a new easy handle (a retry or a restart).
  void reattempt(CURL* key, bool fresh) {
    // Taking the node out keeps the Transfer at its address while its key changes. If the new
    // attempt cannot start, the node is not put back and the transfer is destroyed on return,
    // after complete() has reported it.
    auto node = transfers.extract(key);
    Transfer& t = *node.mapped();
    detach(t);
    if (!beginAttempt(t, fresh)) {
      complete(t, HttpError::ConnectionFailure, "cannot create the transfer");
      return;
    }
    node.key() = t.easy;
    transfers.insert(std::move(node));
  }

  void expireTimeouts() {
    const double now = monotonicNow();
    const auto realNow = std::chrono::steady_clock::now();
    const auto ceiling = std::chrono::duration<double>(options.realTimeCeilingSeconds);
    // Collected first because reattempt and finish both change the map, which would break the loop
    // over it.
    std::vector<CURL*> expired;
    for (const auto& [easy, t] : transfers) {
      // Two limits apply: silence on the platform clock as the request asks, and a ceiling in real
      // time. The second ends a stalled transfer even when a manual clock does not move. With
      // activity at 100 and a timeout of 60, the first one falls at 160.
      if (now >= t->lastActivity + t->timeout() || realNow - t->lastRealActivity >= ceiling) {
        expired.push_back(easy);
      }
    }
    for (CURL* easy : expired) {
      Transfer& t = *transfers.at(easy);
      if (t.timeoutsLeft > 0) {
        --t.timeoutsLeft;
        reattempt(easy, /*fresh=*/false);
      } else {
        finish(easy, HttpError::Timeout, "no data for " + std::to_string(static_cast<long>(t.timeout())) + " s");
      }
    }
  }

  void readCurlMessages() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Handle and result are passed by value, since the message memory belongs to curl and is no
      // longer valid once onDone removes the handle.
      onDone(msg->easy_handle, msg->data.result);
    }
  }

  void onDone(CURL* easy, CURLcode code) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    Transfer& t = *it->second;
    t.closeFile();
    // The order of the checks matters. A callback that stops a transfer makes curl report a write
    // error, so the reasons left in wantsRestart and abortError are examined before the code
    // itself.
    if (t.wantsRestart) {
      // Only one restart is allowed, so a server that keeps answering with the wrong range cannot
      // cause an endless loop.
      if (!t.restartedFresh) {
        t.restartedFresh = true;
        reattempt(easy, /*fresh=*/true);
      } else {
        finish(easy, HttpError::BadStatus, "the server ignores the resume offset");
      }
      return;
    }
    if (t.abortError != HttpError::None) {
      finish(easy, t.abortError, t.abortMessage);
      return;
    }
    if (code != CURLE_OK) {
      HttpError err = errorForCurl(code);
      // Curl reports a refused redirect as an unsupported protocol. What tells it from a bad URL
      // is that the request began on https and the last answer seen was a 3xx.
      if (code == CURLE_UNSUPPORTED_PROTOCOL && t.secure && t.response.status >= 300 && t.response.status < 400) {
        err = HttpError::InsecureRedirect;
      }
      if (err == HttpError::Timeout && t.timeoutsLeft > 0) {
        --t.timeoutsLeft;
        reattempt(easy, /*fresh=*/false);
        return;
      }
      // Copied into a string before finish() destroys the Transfer that holds the buffer. Curl's
      // own detail text is preferred, and the general text for the code fills in when there is
      // none.
      const std::string message = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
      finish(easy, err, message);
      return;
    }

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    captureUrl(t);
    const HttpRequest& r = t.request();
    // Counts as a failed login only when credentials were sent. Without them a 401 is an ordinary
    // answer for a plain request and a bad status for a download.
    if ((status == 401 || status == 407) && (!r.username.empty() || !r.password.empty())) {
      finish(easy, HttpError::Authentication, "credentials refused (HTTP " + std::to_string(status) + ")");
      return;
    }
    if (!r.download) {
      // An exchange that completed is a success whatever its status: a 404 arrives with error
      // None, and the caller looks at the status.
      finish(easy, HttpError::None, {});
      return;
    }

    if (status >= 200 && status < 300) {
      // An answer without body bytes never reaches onWrite, so the file is opened here. An empty
      // 200 thus leaves an empty temporary file to move, not a missing or outdated one.
      if (!t.bodyStarted && !openDownloadFile(t, status)) {
        finish(easy, t.abortError, t.abortMessage);
        return;
      }
      t.closeFile();
      deliverFile(easy, t);
      return;
    }
    if (status == 416) {
      const auto range = parseContentRange(t.response.headers.value("Content-Range"));
      if (t.resumeOffset > 0 && range && range->total == t.resumeOffset) {
        deliverFile(easy, t);
      } else if (!t.restartedFresh) {
        t.restartedFresh = true;
        reattempt(easy, /*fresh=*/true);
      } else {
        finish(easy, HttpError::BadStatus, "HTTP 416 for a fresh download");
      }
      return;
    }
    finish(easy, HttpError::BadStatus, "HTTP " + std::to_string(status));
  }

  void deliverFile(CURL* easy, Transfer& t) {
    Status s;
    bool cancelled = false;
    {
      // Under the task's lock: once cancel() has returned the destination is
      // never written, so a caller that cancels can tell from the disk
      // whether the download ended first.
      std::lock_guard<std::mutex> lock(t.task->mu);
      cancelled = t.task->cancelled;
      if (!cancelled) s = moveItem(t.temporaryPath, t.request().download->destinationPath, ExistingTarget::Replace);
    }
    if (cancelled) {
      finish(easy, HttpError::Cancelled, {});
      return;
    }
    if (!s.isOk()) {
      finish(easy, HttpError::FileError, s.message());
      return;
    }
    finish(easy, HttpError::None, {});
  }

  void captureUrl(Transfer& t) {
    char* url = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) t.response.url = url;
  }

  // Ends the transfer keyed by `easy` and reports it.
  void finish(CURL* easy, HttpError err, std::string message) {
    // The extracted node owns the Transfer until this function returns, so t stays valid through
    // complete() although the map no longer knows it.
    auto node = transfers.extract(easy);
    Transfer& t = *node.mapped();
    // Reads its counts from the easy handle, so it has to run before detach frees that handle.
    publishFinalProgress(t);
    detach(t);
    complete(t, err, std::move(message));
  }

  // Reports the outcome of a transfer already out of the multi handle.
  void complete(Transfer& t, HttpError err, std::string message) {
    const HttpRequest& r = t.request();
    // A failed download leaves its partial file behind only when resuming is allowed. The path is
    // still empty for requests refused early, which had no file yet.
    if (r.download && err != HttpError::None && !r.download->allowResume && !t.temporaryPath.empty()) {
      ::unlink(t.temporaryPath.c_str());
    }
    if (err != HttpError::None) {
      debugLog("http: " + std::string(httpErrorName(err)) + " for " + r.method + " " + redacted(r.url) +
               (message.empty() ? "" : ": " + message));
    }
    HttpResponse response = std::move(t.response);
    response.error = err;
    response.errorMessage = std::move(message);
    response.userInfo = r.userInfo;
    // Stored before the outcome is handed over, so a receiver that repeats the request can already
    // find the answer. storeResponse itself turns away failures and downloads.
    if (r.cachePolicy != HttpCachePolicy::None) HttpMemoryCache::shared().storeResponse(r, response);
    const std::shared_ptr<HttpTask::State>& task = t.task;

    if (!task->async) {
      // Result and flag are set under doneMu, which send() holds while it tests the flag, so the
      // wake-up cannot slip in between its test and its wait.
      std::lock_guard<std::mutex> lock(task->doneMu);
      task->result = std::move(response);
      task->done = true;
      task->finished = true;
      task->doneCv.notifyAll();
      return;
    }
    // An answer without a body has not had its headers reported by onWrite, so they are sent here
    // to keep them ahead of the outcome. Status 0 means that no answer arrived.
    if (!t.headersDelivered && response.status != 0) {
      t.headersDelivered = true;
      deliverHeaders(*task, response);
    }
    task->deliverOutcome(std::move(response));
    task->finished = true;
  }

  // The URL without its user-info, for logs.
  static std::string redacted(const std::string& url) {
    Result<Url> u = parseUrl(url);
    if (!u) return "(unparsable URL)";
    u->user.clear();
    u->password.reset();
    u->query.reset();  // queries carry signatures and tokens
    return u->toString();
  }

  static void deliverHeaders(HttpTask::State& task, const HttpResponse& response) {
    // Saves copying the headers when nobody listens. The response handed on has no body, as that
    // follows in pieces or with the outcome.
    if (!task.has(&HttpCallbacks::onResponseHeaders)) return;
    HttpResponse head;
    head.status = response.status;
    head.headers = response.headers;
    head.url = response.url;
    head.userInfo = task.request.userInfo;
    task.deliver([head = std::move(head)](HttpTask::State& s) {
      if (auto f = s.callback(&HttpCallbacks::onResponseHeaders)) f(head);
    });
  }

  void cancelTransfer(HttpTask::State* task) {
    for (auto it = transfers.begin(); it != transfers.end(); ++it) {
      // Matches by task, since a retry may have changed the easy handle since the cancel was
      // submitted. No outcome is reported, because markCancelled already dropped the receivers. If
      // the transfer has ended by now, the loop finds nothing.
      if (it->second->task.get() != task) continue;
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers.erase(it);
      detach(*t);
      if (t->isDownload() && !t->request().download->allowResume) ::unlink(t->temporaryPath.c_str());
      task->finished = true;
      return;
    }
  }

  // Ends a task without a callback (shutdown): synchronous callers get
  // Cancelled, asynchronous ones nothing more.
  static void abandon(HttpTask::State& task) {
    if (!task.async) {
      std::lock_guard<std::mutex> lock(task.doneMu);
      task.result = HttpResponse();
      task.result.error = HttpError::Cancelled;
      task.result.errorMessage = "the HTTP client shut down";
      task.result.url = task.request.url;
      task.result.userInfo = task.request.userInfo;
      task.done = true;
      task.doneCv.notifyAll();
    } else {
      task.markCancelled(/*waitForCallback=*/false);
    }
    task.finished = true;
  }

  // ---- curl callbacks (I/O thread, inside curl_multi_socket_action) -----

  static std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* userp) {
    auto& t = *static_cast<Transfer*>(userp);
    const std::size_t length = size * count;
    t.touch();
    // Curl delivers one header line per call, line ending included. Any return value other than
    // the length given makes it abort the transfer.
    const std::string_view line = trim(std::string_view(buffer, length));
    if (line.substr(0, 5) == "HTTP/") {
      // A new response (after a redirect or "100 Continue") replaces the last.
      if (t.bodyStarted && t.sink == Transfer::Sink::File) {
        t.abortError = HttpError::ConnectionFailure;
        t.abortMessage = "a second response after the body began";
        return 0;
      }
      t.response.headers.clear();
      t.response.body.clear();
      t.bodyStarted = false;
      t.bodyBytes = 0;
      const std::size_t space = line.find(' ');
      // Takes the three characters after the first space: "HTTP/1.1 404 Not Found" gives 404 and
      // "HTTP/2 200" gives 200. onWrite and onDone later set the status from curl as well.
      t.response.status = space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
    } else if (!line.empty()) {
      const std::size_t colon = line.find(':');
      if (colon != std::string_view::npos) {
        t.response.headers.add(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
      }
    }
    return length;
  }

  static std::size_t onWrite(char* buffer, std::size_t size, std::size_t count, void* userp) {
    auto& t = *static_cast<Transfer*>(userp);
    const std::size_t length = size * count;
    t.touch();
    if (!t.bodyStarted) {
      // The first body bytes show that the headers are complete. Status and final URL are fixed
      // now, the headers are reported ahead of any data, and the size limit and target file are
      // settled before a byte is stored. Returning 0 makes curl abort.
      t.bodyStarted = true;
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      t.response.status = static_cast<int>(status);
      char* url = nullptr;
      if (curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) t.response.url = url;
      if (t.task->async && !t.headersDelivered) {
        t.headersDelivered = true;
        deliverHeaders(*t.task, t.response);
      }
      // A declared length over the cap is refused before anything is kept. A missing or unreadable
      // length is -1 and passes, which leaves the decision to the running count below.
      if (exceedsLimit(t, contentLength(t.response.headers))) return 0;
      if (t.isDownload() && !openDownloadFile(t, status)) return 0;
    }
    t.bodyBytes += static_cast<std::int64_t>(length);
    // The declared length may be absent, or may count compressed bytes while these are decoded, so
    // the real count is checked too. With a cap of 1000, chunks of 600 and 600 stop at the second.
    if (exceedsLimit(t, t.bodyBytes)) return 0;
    switch (t.sink) {
      case Transfer::Sink::Memory:
        // A streamed body goes to the receiver alone and is not collected as well. Without a
        // receiver for the data it is still kept, so it reaches the caller with the outcome.
        if (!(t.request().streamBody && t.task->async && t.task->has(&HttpCallbacks::onData))) {
          t.response.body.insert(t.response.body.end(), buffer, buffer + length);
        }
        break;
      case Transfer::Sink::File: {
        std::size_t done = 0;
        // write may take only part of the chunk, so the loop goes on from the bytes already
        // written, and a call interrupted by a signal is simply repeated.
        while (done < length) {
          const ssize_t n = ::write(t.fd, buffer + done, length - done);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) {
            t.abortError = HttpError::FileError;
            t.abortMessage = std::string("cannot write the temporary file: ") + std::strerror(errno);
            return 0;
          }
          done += static_cast<std::size_t>(n);
        }
        break;
      }
      case Transfer::Sink::Discard:
        return length;
    }
    if (t.task->async && t.task->has(&HttpCallbacks::onData)) {
      // Curl reuses its buffer after this call returns, so the event carries its own copy of the
      // bytes.
      t.task->deliver([chunk = Data(buffer, buffer + length)](HttpTask::State& s) {
        if (auto f = s.callback(&HttpCallbacks::onData)) f(chunk);
      });
    }
    return length;
  }

  // Whether `bytes` passes the request's body cap; then the transfer is
  // aborted with TooLarge.
  static bool exceedsLimit(Transfer& t, std::int64_t bytes) {
    const std::int64_t limit = t.request().maxBodyBytes;
    // A limit of zero or less means no cap, and exactly limit bytes are still accepted.
    if (limit <= 0 || bytes <= limit) return false;
    t.abortError = HttpError::TooLarge;
    t.abortMessage = "the answer is larger than " + std::to_string(limit) + " bytes";
    t.response.body = Data();  // nothing of a refused answer is kept
    return true;
  }

  static std::int64_t contentLength(const HttpHeaders& headers) {
    const auto v = headers.get("Content-Length");
    if (!v) return -1;
    return decimalNumber(trim(*v));
  }

  // Chooses where a download's body goes, by status. False aborts the
  // transfer (wantsRestart or abortError says why).
  static bool openDownloadFile(Transfer& t, long status) {
    if (status == 206) {
      const auto range = parseContentRange(t.response.headers.value("Content-Range"));
      // The answer has to begin exactly where the file ends. With 500 bytes on disk "bytes
      // 500-999/1000" fits, while a start of 400 would repeat 100 bytes, so the download is
      // restarted instead.
      if (!range || range->first != t.resumeOffset) {
        t.wantsRestart = true;
        return false;
      }
      // Append mode puts the new bytes after those already on disk.
      t.fd = ::open(t.temporaryPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kDefaultFileMode);
      t.progressBase = t.resumeOffset;
    } else if (status >= 200 && status < 300) {
      // Any other 2xx carries the whole content, even if a range was asked for, so the old partial
      // bytes are cut away and the count starts at zero.
      t.fd = ::open(t.temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kDefaultFileMode);
      t.progressBase = 0;
    } else {
      // 416 is judged at the end; other statuses keep their body for the failure.
      t.sink = status == 416 ? Transfer::Sink::Discard : Transfer::Sink::Memory;
      return true;
    }
    if (t.fd < 0) {
      t.abortError = HttpError::FileError;
      t.abortMessage = std::string("cannot open the temporary file: ") + std::strerror(errno);
      return false;
    }
    t.sink = Transfer::Sink::File;
    return true;
  }

  static int onProgress(void* userp, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                        curl_off_t upNow) {
    auto& t = *static_cast<Transfer*>(userp);
    // Bytes counted before the body reached us would be reported ahead of
    // the response headers; they are picked up by the next call instead.
    const bool downChanged = t.bodyStarted && downNow != t.lastDown;
    if (upNow == t.lastUp && !downChanged) return 0;
    t.touch();
    publishProgress(t, upNow, upTotal, downNow, downTotal);
    return 0;
  }

  static void publishProgress(Transfer& t, curl_off_t upNow, curl_off_t upTotal, curl_off_t downNow,
                              curl_off_t downTotal) {
    t.lastUp = upNow;
    if (t.bodyStarted) t.lastDown = downNow;
    HttpTask::State& s = *t.task;
    if (!s.async) return;
    // On a download resumed at 500 bytes, 200 new ones of 500 are reported as 700 of 1000. An
    // unknown total becomes -1, as curl gives 0 for it.
    const std::int64_t received = t.bodyStarted ? t.progressBase + downNow : 0;
    const std::int64_t expected = t.bodyStarted && downTotal > 0 ? t.progressBase + downTotal : -1;
    s.deliver([upNow, upTotal, received, expected](HttpTask::State& st) {
      st.reportProgress(upNow, upTotal, received, expected);
    }, /*progress=*/true);
  }

  // The last counts, which the final progress report carries.
  static void publishFinalProgress(Transfer& t) {
    if (!t.easy || !t.task->async) return;
    curl_off_t up = 0, upTotal = 0, down = 0, downTotal = 0;
    curl_easy_getinfo(t.easy, CURLINFO_SIZE_UPLOAD_T, &up);
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &upTotal);
    curl_easy_getinfo(t.easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &downTotal);
    // Skipped when the last report already carried these counts, so the receiver does not get the
    // same numbers queued twice.
    if (up != t.lastUp || (t.bodyStarted && down != t.lastDown)) publishProgress(t, up, upTotal, down, downTotal);
  }

  HttpClientOptions options;
  int wakeFd = -1;
  int epollFd = -1;

  std::mutex mu;  // guards the members below
  std::shared_ptr<const CaBundle> extraCa;
  std::string userAgent;  // from options, or setUserAgent
  std::deque<Command> commands;
  bool stopping = false;
  std::unique_ptr<Thread> thread;

  // I/O thread only.
  CURLM* multi = nullptr;
  // The unique_ptr keeps each Transfer at a fixed address, which curl's callbacks rely on.
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;
  std::set<int> sockets;  // registered with epoll
  std::optional<std::chrono::steady_clock::time_point> inFlightSince;
  bool curlTimerSet = false;
  std::chrono::steady_clock::time_point curlDue;
};

void HttpTask::cancel() {
  // The callbacks are gone, and a running one has ended, before the I/O thread hears of it. Only
  // the call that did the cancelling submits the command, so repeated calls do nothing more.
  if (!state_->markCancelled(/*waitForCallback=*/true)) return;
  if (auto engine = state_->engine.lock()) {
    engine->submit({HttpClient::Engine::Command::Kind::Cancel, state_});
  }
}

// ---------------------------------------------------------------------------
// Client

HttpClient& HttpClient::shared() {
  // Leaked on purpose: requests may still be running while statics die.
  static HttpClient* client = new HttpClient();
  return *client;
}

HttpClient::HttpClient(HttpClientOptions options) {
  // Copied first, because the options are moved into the engine on the next line.
  const std::string caFile = options.extraCaFile;
  engine_ = std::make_shared<Engine>(std::move(options));
  // Written without the lock: no command has been submitted yet, so no I/O thread exists.
  engine_->userAgent = engine_->options.userAgent;
  if (!caFile.empty()) {
    Status s = setExtraCaFile(caFile);
    if (!s.isOk()) debugLog("http: extra CA not used: " + s.toString());
  }
}

// Running transfers end here: a waiting send() gets Cancelled, while started tasks fall silent
// without a final callback.
HttpClient::~HttpClient() { engine_->shutdown(); }

void HttpClient::setUserAgent(std::string userAgent) {
  std::lock_guard<std::mutex> lock(engine_->mu);
  // Read at the start of each attempt, so a change reaches later requests and also retries of
  // running ones.
  engine_->userAgent = std::move(userAgent);
}

std::string HttpClient::userAgent() const { return engine_->currentUserAgent(); }

Status HttpClient::setExtraCaFile(const std::string& path) {
  std::shared_ptr<const CaBundle> bundle;
  if (!path.empty()) {
    // The file is read before the lock is taken, so the I/O thread is not held up by the disk, and
    // a file that fails to load leaves the current bundle in use. An empty path removes it.
    auto loaded = loadCaBundle(path);
    if (!loaded) return loaded.status();
    bundle = std::move(*loaded);
  }
  std::lock_guard<std::mutex> lock(engine_->mu);
  engine_->extraCa = std::move(bundle);
  return Status::ok();
}

namespace {

// The memory cache's answer to a request of a policy that reads it: the kept
// answer (looked up once, so no eviction can come between a check and the
// answer), NotCached for a cache-only request it does not hold, else none
// (the network answers). A download is never answered from memory: its body
// must land in its file.
std::optional<HttpResponse> memoryCacheAnswer(const HttpRequest& request) {
  if (request.cachePolicy == HttpCachePolicy::None) return std::nullopt;
  if (!request.download) {
    if (std::optional<HttpResponse> cached = HttpMemoryCache::shared().cachedResponse(request)) return cached;
  }
  if (request.cachePolicy != HttpCachePolicy::CacheOnly) return std::nullopt;
  HttpResponse r;
  r.error = HttpError::NotCached;
  r.errorMessage = "nothing cached for the request";
  r.url = request.url;
  r.userInfo = request.userInfo;
  return r;
}

}  // namespace

HttpResponse HttpClient::send(const HttpRequest& request) {
  if (std::optional<HttpResponse> answer = memoryCacheAnswer(request)) return std::move(*answer);
  auto state = std::make_shared<HttpTask::State>();
  state->request = request;
  // Selects the path in complete() that fills in the result and wakes this thread, instead of
  // queueing events.
  state->async = false;
  if (!engine_->submit({Engine::Command::Kind::Start, state})) {
    HttpResponse r;
    r.error = HttpError::Cancelled;
    r.errorMessage = "the HTTP client shut down";
    r.url = request.url;
    r.userInfo = request.userInfo;
    return r;
  }
  std::unique_lock<std::mutex> lock(state->doneMu);
  // The predicate is tested before waiting, so a result that arrived between submit and this line
  // is not missed. A shutdown also sets done, through abandon.
  state->doneCv.wait(lock, [&] { return state->done; });
  return std::move(state->result);
}

std::shared_ptr<HttpTask> HttpClient::start(HttpRequest request, HttpCallbacks callbacks,
                                            std::shared_ptr<DispatchQueue> queue) {
  auto state = std::make_shared<HttpTask::State>();
  state->request = std::move(request);
  state->callbacks = std::move(callbacks);
  state->queue = std::move(queue);
  // Needed by cancel(), and set before the request is submitted because callbacks on another queue
  // may run before start() returns.
  state->engine = engine_;
  auto task = std::make_shared<HttpTask>(state);
  if (std::optional<HttpResponse> cached = memoryCacheAnswer(state->request)) {
    // Answered as the network would answer, without the network.
    HttpResponse answer = std::move(*cached);
    // No transfer will follow, so the task counts as finished although its callbacks are still
    // queued.
    state->finished = true;
    if (answer.ok()) {
      state->deliver([head = answer](HttpTask::State& s) {
        HttpResponse h = head;
        h.body.clear();
        if (auto f = s.callback(&HttpCallbacks::onResponseHeaders)) f(h);
      });
      if (!answer.body.empty()) {
        state->deliver([chunk = answer.body](HttpTask::State& s) {
          if (auto f = s.callback(&HttpCallbacks::onData)) f(chunk);
        });
      }
      const auto size = static_cast<std::int64_t>(answer.body.size());
      // The sent count of 0 equals the initial one, so only the received receiver is called, and
      // for an empty body neither is.
      state->deliver([size](HttpTask::State& s) { s.reportProgress(0, 0, size, size); }, /*progress=*/true);
    }
    // A cache-only miss skips the steps above and comes here directly, which leaves just the
    // failure callback.
    state->deliverOutcome(std::move(answer));
    return task;
  }
  if (!engine_->submit({Engine::Command::Kind::Start, state})) {
    HttpResponse r;
    r.error = HttpError::Cancelled;
    r.errorMessage = "the HTTP client shut down";
    r.url = state->request.url;
    r.userInfo = state->request.userInfo;
    state->finished = true;
    // The refusal is queued like any other event, so the caller gets its task back by the usual
    // route and onFailure runs on the chosen queue, not inside start().
    state->deliver([r = std::move(r)](HttpTask::State& s) {
      if (auto f = s.callback(&HttpCallbacks::onFailure)) f(r);
    });
  }
  return task;
}

}  // namespace platform
