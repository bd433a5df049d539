/*
 * Runs a small HTTP/1.1 server on the loopback address, with optional TLS whose certificates are
 * made in memory, so that clients can be tested over real sockets. start() opens the port and a
 * listener thread, which gives each accepted connection a thread of its own; that thread reads
 * requests, logs them, calls the handler routed for method and path, and writes the rendered
 * answer. Handlers can also ask for stalls, cut answers and long streamed bodies. The threads
 * share one Impl, whose mutex guards routes, cuts, log and connections. A client CA must be set
 * before start(), and stop() wakes and joins the threads.
 */
#include "platform/testsupport/http_test_server.h"
#include "platform/ascii.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/clock.h"
#include "platform/thread.h"

namespace platform {
namespace {

// This and the next four are unique_ptr deleters, so that the early returns below release their
// OpenSSL objects.
struct SslCtxFree {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslFree {
  void operator()(SSL* s) const { SSL_free(s); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};

std::string bioText(BIO* bio) {
  char* data = nullptr;
  // The pointer leads into memory the BIO owns, so the text is copied before the caller frees the
  // BIO.
  const long n = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(n));
}

// A self-signed certificate and its key, both PEM.
struct Identity {
  std::string certPem;
  std::string keyPem;
};

bool addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is passed as both issuer and subject, as fits a self-signed one. The "hash"
  // key identifier is computed from the subject's public key, so the key must be set before this
  // is called.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  // X509_add_ext stores a copy, so ext is freed here whether or not it succeeds; -1 appends at the
  // end.
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// EC P-256 (fast to make); CN 127.0.0.1, SAN 127.0.0.1 and localhost, valid
// from yesterday for a year. An empty identity when OpenSSL refuses.
Identity makeIdentity(const char* organisation, const char* usage = "serverAuth") {
  std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, X509Free> cert(X509_new());
  if (!key || !cert) return {};
  X509* x = cert.get();
  // Versions count from zero: 2 means X.509 v3, the version that allows the extensions added
  // below.
  X509_set_version(x, 2);
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  // With the top bit clear, the serial encodes as a positive integer without an extra leading zero
  // byte.
  serial[0] &= 0x7f;
  std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(BN_bin2bn(serial, sizeof serial, nullptr), &BN_free);
  BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(x));
  X509_gmtime_adj(X509_getm_notBefore(x), -86400);
  X509_gmtime_adj(X509_getm_notAfter(x), 86400L * 365);
  X509_set_pubkey(x, key.get());
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(organisation), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // The name is copied, so its entries must be complete by now. Issuer equal to subject makes the
  // certificate self-signed.
  X509_set_issuer_name(x, name);
  // Its own CA, so the one PEM file is both the trust anchor and the leaf.
  if (!addExtension(x, NID_basic_constraints, "critical,CA:TRUE") ||
      !addExtension(x, NID_key_usage, "critical,digitalSignature,keyCertSign") ||
      !addExtension(x, NID_ext_key_usage, usage) ||
      !addExtension(x, NID_subject_key_identifier, "hash") ||
      !addExtension(x, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
      X509_sign(x, key.get(), EVP_sha256()) == 0) {
    // OpenSSL's error queue belongs to the thread; entries left behind could mislead a later
    // SSL_get_error on the same thread.
    ERR_clear_error();
    return {};
  }
  std::unique_ptr<BIO, BioFree> certBio(BIO_new(BIO_s_mem()));
  std::unique_ptr<BIO, BioFree> keyBio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(certBio.get(), x);
  PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  return {bioText(certBio.get()), bioText(keyBio.get())};
}

// Made on the first call and kept for the whole process. The server context and the CA file must
// both come from this one object, since a second makeIdentity would yield another key and clients
// would reject it.
const Identity& trustedIdentity() {
  static const Identity id = makeIdentity("uVarlo loopback (trusted)");
  return id;
}

// Carries the same address and host names as the trusted one, but is not in the CA file, so a
// client that trusts only that file fails on trust and not on the name.
const Identity& untrustedIdentity() {
  static const Identity id = makeIdentity("uVarlo loopback (untrusted)");
  return id;
}

// The trusted certificate's PEM file, removed with its folder at exit.
struct CaFile {
  std::string folder;
  std::string path;
  CaFile() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the X's in place, so the template has to be a writable string, which
    // afterwards holds the real name.
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/uvarlo-http-ca-XXXXXX";
    if (!::mkdtemp(templ.data())) return;
    folder = templ;
    const std::string file = folder + "/loopback-ca.pem";
    const std::string& pem = trustedIdentity().certPem;
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return;
    const bool ok = std::fwrite(pem.data(), 1, pem.size(), f) == pem.size();
    // Buffered bytes may reach the disk only in fclose, so path is set after both the write and
    // the close have succeeded.
    if (std::fclose(f) == 0 && ok) path = file;
  }
  ~CaFile() {
    // The file goes first because rmdir removes only empty folders.
    if (!path.empty()) ::unlink(path.c_str());
    if (!folder.empty()) ::rmdir(folder.c_str());
  }
};

// Null when the identity is empty or OpenSSL refuses it. The context takes its own references to
// certificate and key, so the local owners may release theirs on return.
std::unique_ptr<SSL_CTX, SslCtxFree> makeServerContext(const Identity& id) {
  if (id.certPem.empty()) return nullptr;
  std::unique_ptr<SSL_CTX, SslCtxFree> ctx(SSL_CTX_new(TLS_server_method()));
  if (!ctx) return nullptr;
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
  // This BIO reads the string in place without a copy, so id has to outlive it.
  std::unique_ptr<BIO, BioFree> certBio(BIO_new_mem_buf(id.certPem.data(), static_cast<int>(id.certPem.size())));
  std::unique_ptr<BIO, BioFree> keyBio(BIO_new_mem_buf(id.keyPem.data(), static_cast<int>(id.keyPem.size())));
  std::unique_ptr<X509, X509Free> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  if (!cert || !key || SSL_CTX_use_certificate(ctx.get(), cert.get()) != 1 ||
      SSL_CTX_use_PrivateKey(ctx.get(), key.get()) != 1) {
    ERR_clear_error();
    return nullptr;
  }
  return ctx;
}


// The result is a view into the caller's text, so that text must stay alive as long as the view is
// used.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

std::string gzipped(const std::string& in) {
  z_stream zs{};
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer in place of
  // its own.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return in;
  // Room for the worst case lets the single deflate call with Z_FINISH below complete the stream
  // without a loop.
  std::string out(deflateBound(&zs, in.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Takes digits only: no sign, no blanks, not empty. The limit of 15 digits keeps the value from
// overflowing, since 15 hex digits fill at most 60 bits. In base 16, "1a" gives 1 * 16 + 10 = 26.
std::optional<std::size_t> parseSize(std::string_view s, int base = 10) {
  if (s.empty() || s.size() > 15) return std::nullopt;
  std::size_t n = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    n = n * base + d;
  }
  return n;
}

}  // namespace

TestHttpResponse TestHttpResponse::text(int status, std::string body, std::string contentType) {
  TestHttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.headers.add("Content-Type", std::move(contentType));
  return r;
}

// Only the flag matters: serveOne() tests it first and then writes nothing.
TestHttpResponse TestHttpResponse::stalled() {
  TestHttpResponse r;
  r.stall = true;
  return r;
}

// Answers a single byte range of content. With 10 bytes, "bytes=2-5" gives 206 and "bytes 2-5/10"
// with 4 bytes, "bytes=-3" gives 7-9, "bytes=8-99" is clipped to 8-9, and "bytes=20-" gives 416.
// Without a range, or with several separated by commas, the whole content is sent.
TestHttpResponse rangeResponse(const TestHttpRequest& request, const std::string& content,
                               const std::string& contentType) {
  TestHttpResponse r;
  r.headers.add("Content-Type", contentType);
  r.headers.add("Accept-Ranges", "bytes");
  const std::size_t size = content.size();
  // Kept in a named string because range below is only a view into it.
  const std::string rangeHeader = request.headers.value("Range");
  std::string_view range = trim(rangeHeader);
  if (range.substr(0, 6) != "bytes=" || range.find(',') != std::string_view::npos) {
    r.body = content;
    return r;
  }
  range.remove_prefix(6);
  const std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) {
    r.body = content;
    return r;
  }
  const auto first = parseSize(range.substr(0, dash));
  const auto last = parseSize(range.substr(dash + 1));
  std::size_t from, to;
  if (!first && last) {  // "-n": the last n bytes
    from = *last >= size ? 0 : size - *last;
    // For empty content size - 1 would wrap around, hence the test for zero here and below.
    to = size == 0 ? 0 : size - 1;
  } else if (first) {
    from = *first;
    to = last ? std::min(*last, size == 0 ? 0 : size - 1) : (size == 0 ? 0 : size - 1);
  } else {
    // Neither side holds a number, as in "bytes=-", so the header is ignored and everything is
    // sent.
    r.body = content;
    return r;
  }
  // This also catches empty content, where from is at least size, and "bytes=-0", where from
  // equals size. "bytes=5-2" fails the second test.
  if (from >= size || (last && first && *last < *first)) {
    r.status = 416;
    r.headers.add("Content-Range", "bytes */" + std::to_string(size));
    return r;
  }
  r.status = 206;
  // Both ends are inclusive, which is why the length below is to - from + 1.
  r.headers.add("Content-Range",
                "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size));
  r.body = content.substr(from, to - from + 1);
  return r;
}

// ---------------------------------------------------------------------------

struct HttpTestServer::Impl : std::enable_shared_from_this<HttpTestServer::Impl> {
  // Shared by the connections list and the thread's own lambda, so it lives until both have let
  // go. serve() closes fd; stop() only shuts it down.
  struct Connection {
    int fd = -1;  // closed (and -1) under Impl::mu
    std::unique_ptr<Thread> thread;
    // Set as the last step of serve(), so that joining a thread marked this way takes hardly any
    // time.
    std::atomic<bool> ended{false};
  };

  Tls tls = Tls::Off;
  std::string clientCaPem;  // non-empty: a client certificate it signs is required
  std::unique_ptr<SSL_CTX, SslCtxFree> sslContext;
  int listenFd = -1;
  // An eventfd that stop() writes to and nobody drains, so it stays readable and keeps waking the
  // listener.
  int stopFd = -1;
  int epollFd = -1;  // listenFd + stopFd, so the listener parks on one fd
  std::unique_ptr<Thread> listener;

  // Guards the fields below and each Connection's fd. The TLS context and the descriptors are
  // prepared by start() before the listener thread exists, so the threads read them without it.
  mutable std::mutex mu;
  bool stopping = false;
  // Keyed by method and path, the path without its query string.
  std::map<std::pair<std::string, std::string>, Handler> routes;
  // Cuts waiting for each method and path, oldest first; a request with a Content-Length uses up
  // one.
  std::map<std::pair<std::string, std::string>, std::vector<std::int64_t>> bodyDrops;
  std::vector<TestHttpRequest> log;
  std::vector<std::shared_ptr<Connection>> connections;

  // Runs when the last shared owner lets go. The thread lambdas hold such a share, so no running
  // thread can lose these descriptors.
  ~Impl() {
    if (listenFd >= 0) ::close(listenFd);
    if (stopFd >= 0) ::close(stopFd);
    if (epollFd >= 0) ::close(epollFd);
  }

  void listen() {
    for (;;) {
      // A wake-up can mean a new client or stop(), so the flag is looked at before accepting.
      waitReadable(epollFd, -1);
      {
        std::lock_guard<std::mutex> lock(mu);
        if (stopping) return;
      }
      // Linux does not pass the listener's non-blocking flag on to accepted sockets, so it is
      // asked for here. If the client has already gone, accept fails and the loop simply waits
      // again.
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) continue;
      // Called before taking mu, because reapEnded() locks it too and the mutex is not recursive.
      reapEnded();
      auto conn = std::make_shared<Connection>();
      conn->fd = fd;
      // Held until the thread pointer is set, so stop() cannot pick up a connection whose thread
      // is still null.
      std::lock_guard<std::mutex> lock(mu);
      // stop() may have run since the first test. Its pass over the connections would have missed
      // this socket, and the join of its thread could then wait forever.
      if (stopping) {
        ::close(fd);
        return;
      }
      connections.push_back(conn);
      // The thread keeps Impl alive for as long as it may use it.
      auto self = shared_from_this();
      conn->thread = std::make_unique<Thread>("http-test-conn", [self, conn] { self->serve(*conn); });
    }
  }

  // Joins finished connection threads, so that a long test does not pile them up. They are taken
  // out of the list under the lock but joined outside it, so other threads are not held up.
  void reapEnded() {
    std::vector<std::shared_ptr<Connection>> ended;
    {
      std::lock_guard<std::mutex> lock(mu);
      std::erase_if(connections, [&](const std::shared_ptr<Connection>& c) {
        if (!c->ended) return false;
        ended.push_back(c);
        return true;
      });
    }
    for (auto& c : ended) c->thread->join();
  }

  // One connection: blocking-style I/O over a non-blocking socket, parking
  // in platform waits.
  class Channel {
   public:
    // Borrows both; serve() frees the SSL and closes the descriptor. A null ssl selects plain recv
    // and send.
    Channel(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
    SSL* ssl() const { return ssl_; }

    // On a non-blocking socket SSL_accept stops whenever it needs the peer, so it is repeated
    // after each wait until it succeeds or fails for another reason.
    bool handshake() {
      for (;;) {
        const int r = SSL_accept(ssl_);
        if (r == 1) return true;
        if (!waitFor(SSL_get_error(ssl_, r))) {
          ERR_clear_error();
          return false;
        }
      }
    }

    // Bytes read, or 0 at the end of the stream or on an error.
    std::size_t read(char* buffer, std::size_t size) {
      for (;;) {
        if (ssl_) {
          const int r = SSL_read(ssl_, buffer, static_cast<int>(size));
          if (r > 0) return static_cast<std::size_t>(r);
          // A close announced by the peer is no "want" code, so waitFor() returns false for it and
          // the read reports the end.
          if (!waitFor(SSL_get_error(ssl_, r))) {
            ERR_clear_error();
            return 0;
          }
          continue;
        }
        const ssize_t r = ::recv(fd_, buffer, size, 0);
        if (r > 0) return static_cast<std::size_t>(r);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          if (!parkReadable()) return 0;
          continue;
        }
        return 0;
      }
    }

    bool write(std::string_view data) {
      while (!data.empty()) {
        if (ssl_) {
          // After a wait, data is unchanged, so the retry passes the same bytes and length, as
          // OpenSSL demands of a repeated SSL_write.
          const int r = SSL_write(ssl_, data.data(), static_cast<int>(data.size()));
          if (r > 0) {
            data.remove_prefix(static_cast<std::size_t>(r));
            continue;
          }
          if (!waitFor(SSL_get_error(ssl_, r))) {
            ERR_clear_error();
            return false;
          }
          continue;
        }
        // MSG_NOSIGNAL turns a write to a closed peer into an error return. Partial sends are
        // normal here, and the loop goes on with the rest.
        const ssize_t r = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (r > 0) {
          data.remove_prefix(static_cast<std::size_t>(r));
        } else if (r < 0 && errno == EINTR) {
          continue;
        } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          if (waitWritable(fd_, -1) < 0) return false;
        } else {
          return false;
        }
      }
      return true;
    }

    // Reads until `buffer` holds at least `size` bytes.
    bool fill(std::string& buffer, std::size_t size) {
      char chunk[16384];
      while (buffer.size() < size) {
        const std::size_t n = read(chunk, sizeof chunk);
        if (n == 0) return false;
        buffer.append(chunk, n);
      }
      return true;
    }

    // Reads up to and including `delimiter`; returns the text before it.
    std::optional<std::string> until(std::string& buffer, std::string_view delimiter, std::size_t limit) {
      char chunk[16384];
      for (;;) {
        // Searches before reading, since earlier reads may have brought the delimiter already.
        // From "5\r\nhello" with "\r\n" it returns "5" and leaves "hello" in the buffer.
        const std::size_t at = buffer.find(delimiter);
        if (at != std::string::npos) {
          std::string head = buffer.substr(0, at);
          buffer.erase(0, at + delimiter.size());
          return head;
        }
        // Checked between reads, so the buffer can pass the limit by up to one chunk before the
        // search gives up.
        if (buffer.size() > limit) return std::nullopt;
        const std::size_t n = read(chunk, sizeof chunk);
        if (n == 0) return std::nullopt;
        buffer.append(chunk, n);
      }
    }

   private:
    // Virtual time treats this wait as busy while our last bytes are still
    // on their way to the client (see socketSendInFlight).
    bool parkReadable() {
      return waitReadable(fd_, -1) >= 0;
    }

    // TLS may need to write during a read, or read during a write, so the wait follows OpenSSL's
    // answer and not the caller's direction. Other codes return false and end the operation.
    bool waitFor(int sslError) {
      if (sslError == SSL_ERROR_WANT_READ) return parkReadable();
      if (sslError == SSL_ERROR_WANT_WRITE) return waitWritable(fd_, -1) >= 0;
      return false;
    }

    int fd_;
    SSL* ssl_;
  };

  void serve(Connection& conn) {
    std::unique_ptr<SSL, SslFree> ssl;
    if (sslContext) {
      ssl.reset(SSL_new(sslContext.get()));
      if (ssl) SSL_set_fd(ssl.get(), conn.fd);
    }
    Channel channel(conn.fd, ssl.get());
    if (!sslContext || (ssl && channel.handshake())) {
      // Lives across requests, because one read may bring the start of the next request along with
      // the current one.
      std::string buffer;
      while (serveOne(channel, buffer)) {
      }
    }
    // The SSL does not own the descriptor, so it is freed while that is still open and the close
    // is left to the block below.
    ssl.reset();
    {
      // stop() reads fd under the same lock, so it cannot shut down a number the system has
      // already given to another file.
      std::lock_guard<std::mutex> lock(mu);
      ::close(conn.fd);
      conn.fd = -1;
    }
    conn.ended = true;
  }

  // Reads, logs and answers one request. False ends the connection.
  bool serveOne(Channel& channel, std::string& buffer) {
    // Bytes that cannot begin a request line (a TLS hello sent to the plain
    // port) are refused at once, as common servers do, so the client fails
    // now rather than at its timeout, waiting for a head that never ends.
    char first[4096];
    // Bytes left over from the previous request skip this wait. A return of 0 here is the ordinary
    // end of a kept-alive connection.
    while (buffer.empty()) {
      const std::size_t n = channel.read(first, sizeof first);
      if (n == 0) return false;
      buffer.append(first, n);
    }
    if (buffer.front() < 'A' || buffer.front() > 'Z') {
      channel.write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return false;
    }
    std::optional<std::string> head = channel.until(buffer, "\r\n\r\n", 1 << 20);
    if (!head) return false;
    TestHttpRequest req;
    req.tls = sslContext != nullptr;
    if (SSL* ssl = channel.ssl()) {
      // This call returns a reference of our own, which has to be freed; the handler only learns
      // that a certificate was shown.
      if (X509* peer = SSL_get1_peer_certificate(ssl)) {
        req.clientCertificate = true;
        X509_free(peer);
      }
    }
    std::string_view lines = *head;
    const std::size_t firstEnd = lines.find("\r\n");
    const std::string_view requestLine = lines.substr(0, firstEnd);
    lines = firstEnd == std::string_view::npos ? std::string_view() : lines.substr(firstEnd + 2);
    // "GET /a?x=1 HTTP/1.1" has its first space at 3 and its last at 10, which gives the method
    // "GET", the target "/a?x=1" and the version after it. With a single space or none, the
    // connection ends without an answer.
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = requestLine.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return false;
    req.method = std::string(requestLine.substr(0, sp1));
    req.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
    const std::string_view version = requestLine.substr(sp2 + 1);
    // When there is no '?', q is npos and substr takes the whole target as the path.
    const std::size_t q = req.target.find('?');
    req.path = req.target.substr(0, q);
    if (q != std::string::npos) req.query = req.target.substr(q + 1);
    while (!lines.empty()) {
      const std::size_t end = lines.find("\r\n");
      const std::string_view line = lines.substr(0, end);
      lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 2);
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      req.headers.add(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
    }

    // Tested before Content-Length, so a request carrying both is read as chunked.
    if (equalsIgnoringAsciiCase(req.headers.value("Transfer-Encoding"), "chunked")) {
      for (;;) {
        std::optional<std::string> sizeLine = channel.until(buffer, "\r\n", 1 << 10);
        if (!sizeLine) return false;
        // Chunk extensions after ';' are dropped: "1a;name=v" is read as 1a, 26 bytes.
        const std::string_view sizeText = trim(std::string_view(*sizeLine).substr(0, sizeLine->find(';')));
        const auto size = parseSize(sizeText, 16);
        if (!size) return false;
        if (*size == 0) {
          // Trailers, up to the empty line.
          for (;;) {
            std::optional<std::string> trailer = channel.until(buffer, "\r\n", 1 << 16);
            if (!trailer) return false;
            if (trailer->empty()) break;
          }
          break;
        }
        // The two extra bytes are the CRLF that ends the chunk's data; they are awaited and erased
        // but kept out of the body.
        if (!channel.fill(buffer, *size + 2)) return false;
        req.body.append(buffer, 0, *size);
        buffer.erase(0, *size + 2);
      }
    } else if (auto length = req.headers.get("Content-Length")) {
      const auto size = parseSize(trim(*length));
      if (!size) return false;
      // A cut applies only when it is below the announced length. One at or beyond it is used up,
      // and the body is then read in full.
      if (auto cut = takeBodyDrop(req); cut && static_cast<std::size_t>(*cut) < *size) {
        const auto n = static_cast<std::size_t>(*cut);
        channel.fill(buffer, n);
        // The client may have closed early, leaving fewer than n bytes. With a cut of 3 and a body
        // "abcdefghij", the handler sees "abc".
        req.body = buffer.substr(0, std::min(n, buffer.size()));
        req.dropped = true;
        Handler handler;
        {
          std::lock_guard<std::mutex> lock(mu);
          log.push_back(req);
          auto it = routes.find({req.method, req.path});
          if (it != routes.end()) handler = it->second;
        }
        // The handler runs for its side effects; its answer is discarded, and the client only sees
        // the connection close.
        if (handler) handler(req);
        return false;
      }
      if (!channel.fill(buffer, *size)) return false;
      req.body = buffer.substr(0, *size);
      buffer.erase(0, *size);
    }

    // The handler is copied under the lock and called outside it, so it may itself use route() or
    // requests(), and a slow one does not hold up other connections. Logging comes first, so a
    // test that has its answer also finds the request in the log.
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(mu);
      log.push_back(req);
      auto it = routes.find({req.method, req.path});
      if (it != routes.end()) handler = it->second;
    }
    TestHttpResponse resp = handler ? handler(req) : TestHttpResponse::text(404, "no route");
    if (resp.stall) {
      // Never answer; wait for the client (or stop()) to close.
      char sink[4096];
      // Reading and discarding is how the close is noticed: read() returns 0 once the client
      // leaves or stop() shuts the socket down.
      while (channel.read(sink, sizeof sink) > 0) {
      }
      return false;
    }
    const bool close = equalsIgnoringAsciiCase(req.headers.value("Connection"), "close") || version == "HTTP/1.0";
    if (resp.streamedBytes > 0) return stream(channel, req, std::move(resp));
    // Negative values mean unset. If both are set, stalling wins and the connection stays open
    // after the cut.
    if (resp.dropAfterBytes >= 0 || resp.stallAfterBytes >= 0) {
      const bool stall = resp.stallAfterBytes >= 0;
      const std::size_t keep =
          std::min(resp.body.size(), static_cast<std::size_t>(stall ? resp.stallAfterBytes : resp.dropAfterBytes));
      // Both are turned off so that the rendered text ends in the plain body, which lets the cut
      // be counted back from its end.
      resp.chunked = false;
      resp.gzip = false;
      const std::string full = render(req, resp, /*close=*/true);
      // With a head of 80 bytes, a body of 100 and keep 10, the first 180 - 100 + 10 = 90 bytes go
      // out, while render() announces the full body's length unless the handler set its own.
      channel.write(std::string_view(full).substr(0, full.size() - resp.body.size() + keep));
      if (stall) {
        // Wait for the client (or stop()) to close.
        char sink[4096];
        while (channel.read(sink, sizeof sink) > 0) {
        }
      }
      return false;
    }
    // True lets serve() read the next request on this connection; a failed write or a requested
    // close ends it.
    return channel.write(render(req, resp, close)) && !close;
  }

  // The cut waiting for this request, taken.
  std::optional<std::int64_t> takeBodyDrop(const TestHttpRequest& req) {
    std::lock_guard<std::mutex> lock(mu);
    auto it = bodyDrops.find({req.method, req.path});
    if (it == bodyDrops.end() || it->second.empty()) return std::nullopt;
    const std::int64_t cut = it->second.front();
    it->second.erase(it->second.begin());
    return cut;
  }

  // Writes a streamed body in 64 KiB pieces until done or the client leaves;
  // the connection ends afterwards.
  static bool stream(Channel& channel, const TestHttpRequest& req, TestHttpResponse resp) {
    const std::int64_t total = resp.streamedBytes;
    // With no body, render() returns little more than the head, so a length must be set here first
    // or it would announce 0.
    resp.body.clear();
    if (!resp.chunked) resp.headers.set("Content-Length", std::to_string(total));
    std::string head = render(req, resp, /*close=*/true);
    if (resp.chunked) head.resize(head.size() - 5);  // render's closing "0\r\n\r\n"
    if (!channel.write(head)) return false;
    const std::string piece(64 << 10, 'x');
    for (std::int64_t sent = 0; sent < total;) {
      // The last piece is shorter: a total of 100000 goes out as 65536 and then 34464 bytes.
      const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(total - sent, piece.size()));
      std::string out;
      if (resp.chunked) {
        char size[32];
        // The chunk size is hexadecimal, so a full piece is announced as "10000".
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out = size + piece.substr(0, n) + "\r\n";
      } else {
        out = piece.substr(0, n);
      }
      if (!channel.write(out)) return false;
      sent += static_cast<std::int64_t>(n);
    }
    if (resp.chunked) channel.write("0\r\n\r\n");
    return false;
  }

  // resp is a copy, so moving its body and changing its headers leaves the caller's response
  // intact; serveOne() still needs the body's size after a cut answer is rendered.
  static std::string render(const TestHttpRequest& req, TestHttpResponse resp, bool close) {
    std::string body = std::move(resp.body);
    if (resp.gzip) {
      // Compression comes before the length is worked out, so Content-Length counts the compressed
      // bytes.
      body = gzipped(body);
      resp.headers.set("Content-Encoding", "gzip");
    }
    const bool bodyless = req.method == "HEAD" || resp.status == 204 || resp.status == 304 ||
                          (resp.status >= 100 && resp.status < 200);
    std::string out = "HTTP/1.1 " + std::to_string(resp.status) + " " + reasonPhrase(resp.status) + "\r\n";
    if (resp.chunked) {
      resp.headers.set("Transfer-Encoding", "chunked");
      // The chunks mark the end of the body themselves, and HTTP does not allow a length next to
      // them.
      resp.headers.remove("Content-Length");
    } else if (!resp.headers.contains("Content-Length") && resp.status != 204 && resp.status != 304) {
      resp.headers.add("Content-Length", std::to_string(body.size()));
    }
    if (close) resp.headers.set("Connection", "close");
    for (const auto& [name, value] : resp.headers.fields()) out += name + ": " + value + "\r\n";
    out += "\r\n";
    // The headers are already complete, so HEAD still reports the length that a GET would have.
    if (bodyless) return out;
    if (!resp.chunked) return out + body;
    // Two chunks when there is enough body, so clients meet a real boundary.
    const std::size_t half = body.size() / 2;
    // "hello" becomes "2\r\nhe\r\n", "3\r\nllo\r\n" and the closing chunk. A one-byte body has an
    // empty first half, which is skipped because a chunk of size 0 would end the body early.
    for (std::string_view part : {std::string_view(body).substr(0, half), std::string_view(body).substr(half)}) {
      if (part.empty()) continue;
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", part.size());
      out += size;
      out.append(part);
      out += "\r\n";
    }
    return out + "0\r\n\r\n";
  }
};

HttpTestServer::HttpTestServer(Tls tls) : impl_(std::make_shared<Impl>()) { impl_->tls = tls; }

HttpTestServer::~HttpTestServer() { stop(); }

// Must come before start(), which reads the PEM once while building the TLS context. Without TLS
// it has no effect.
void HttpTestServer::requireClientCertificate(std::string caPem) { impl_->clientCaPem = std::move(caPem); }

// Returns a PKCS#12 bundle, locked with the passphrase, and the certificate's PEM. The certificate
// is self-signed, so that PEM can be passed to requireClientCertificate() as the CA. An empty
// result means that OpenSSL refused a step.
TestClientIdentity HttpTestServer::makeClientIdentity(const std::string& passphrase) {
  const Identity id = makeIdentity("uVarlo loopback client", "clientAuth");
  if (id.certPem.empty()) return {};
  std::unique_ptr<BIO, BioFree> certBio(BIO_new_mem_buf(id.certPem.data(), static_cast<int>(id.certPem.size())));
  std::unique_ptr<BIO, BioFree> keyBio(BIO_new_mem_buf(id.keyPem.data(), static_cast<int>(id.keyPem.size())));
  std::unique_ptr<X509, X509Free> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  PKCS12* p12 = cert && key ? PKCS12_create(passphrase.c_str(), "client", key.get(), cert.get(), nullptr, 0, 0, 0, 0, 0)
                            : nullptr;
  if (!p12) {
    ERR_clear_error();
    return {};
  }
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the output itself, so it is copied into the result and
  // released with OPENSSL_free.
  const int n = i2d_PKCS12(p12, &der);
  PKCS12_free(p12);
  if (n <= 0) {
    ERR_clear_error();
    return {};
  }
  TestClientIdentity out{std::string(reinterpret_cast<char*>(der), static_cast<std::size_t>(n)), id.certPem};
  OPENSSL_free(der);
  return out;
}

std::string HttpTestServer::trustedCaFile() {
  // Written on the first call and shared by the servers of this process; an empty path means it
  // could not be written.
  static const CaFile file;
  return file.path;
}

Status HttpTestServer::start(int port) {
  // The listener stays set after stop(), so a stopped server cannot be started again.
  if (impl_->listener) return Status::error(Status::Code::AlreadyExists, "server already started");
  // A client closing mid-answer must not kill the test process with SIGPIPE
  // (OpenSSL writes with plain write()).
  static std::once_flag ignorePipe;
  std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });

  if (impl_->tls != Tls::Off) {
    const Identity& id = impl_->tls == Tls::Trusted ? trustedIdentity() : untrustedIdentity();
    if (impl_->tls == Tls::Trusted && trustedCaFile().empty()) {
      return Status::ioError("cannot write the loopback CA file");
    }
    impl_->sslContext = makeServerContext(id);
    if (!impl_->sslContext) return Status::error(Status::Code::Internal, "cannot make the TLS identity");
    if (!impl_->clientCaPem.empty()) {
      std::unique_ptr<BIO, BioFree> bio(
          BIO_new_mem_buf(impl_->clientCaPem.data(), static_cast<int>(impl_->clientCaPem.size())));
      std::unique_ptr<X509, X509Free> ca(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
      if (!ca || X509_STORE_add_cert(SSL_CTX_get_cert_store(impl_->sslContext.get()), ca.get()) != 1) {
        ERR_clear_error();
        return Status::invalidArgument("the client CA is no certificate");
      }
      // Without the second flag, OpenSSL would let a client that sends no certificate complete the
      // handshake.
      SSL_CTX_set_verify(impl_->sslContext.get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    }
  }
  impl_->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (impl_->listenFd < 0) return Status::ioError(std::string("socket: ") + std::strerror(errno));
  const int one = 1;
  ::setsockopt(impl_->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one, so tests can run side by side; getsockname below finds
  // out which it was.
  addr.sin_port = htons(static_cast<std::uint16_t>(port > 0 ? port : 0));
  if (::bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(impl_->listenFd, 64) != 0) {
    // Saved because close() may overwrite errno before the message is built.
    const int err = errno;
    ::close(impl_->listenFd);
    impl_->listenFd = -1;
    return Status::ioError(std::string("bind/listen: ") + std::strerror(err));
  }
  socklen_t len = sizeof addr;
  ::getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);

  impl_->stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  impl_->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
  if (impl_->stopFd < 0 || impl_->epollFd < 0) return Status::ioError("eventfd/epoll");
  // Both are watched level-triggered, so a client still waiting in the queue, or the stop signal,
  // wakes the listener again on its next wait.
  for (int fd : {impl_->listenFd, impl_->stopFd}) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    ::epoll_ctl(impl_->epollFd, EPOLL_CTL_ADD, fd, &ev);
  }
  // The thread holds the Impl and not this object, so it does not depend on the server's address.
  auto impl = impl_;
  impl_->listener = std::make_unique<Thread>("http-test-listen", [impl] { impl->listen(); });
  return Status::ok();
}

void HttpTestServer::stop() {
  if (!impl_->listener) return;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (impl_->stopping) return;
    impl_->stopping = true;
    for (auto& c : impl_->connections) {
      // A shutdown wakes a thread that is waiting on the socket but leaves the descriptor number
      // in use, so serve() can still close it itself.
      if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);
    }
  }
  // An eventfd takes exactly 8 bytes, which add to its counter and make it readable.
  const std::uint64_t one = 1;
  ssize_t n = ::write(impl_->stopFd, &one, sizeof one);
  (void)n;
  // Joined before its socket is closed, as it may still be in accept. From here on nobody adds
  // connections, so the swap below catches the rest.
  impl_->listener->join();
  // Refuse new connections from now on (a test may want a dead port).
  ::close(impl_->listenFd);
  impl_->listenFd = -1;
  std::vector<std::shared_ptr<Impl::Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    connections.swap(impl_->connections);
  }
  // Joined without the lock, because serve() needs mu to close its socket and would otherwise wait
  // for us while we wait for it.
  for (auto& c : connections) c->thread->join();
}

// Meaningful only after start(), which fills in the port.
std::string HttpTestServer::url(std::string_view pathAndQuery) const {
  return std::string(impl_->tls == Tls::Off ? "http" : "https") + "://127.0.0.1:" + std::to_string(port_) +
         std::string(pathAndQuery);
}

// Reaches the same server under another host name, which the certificate covers as well.
std::string HttpTestServer::localhostUrl(std::string_view pathAndQuery) const {
  return std::string(impl_->tls == Tls::Off ? "http" : "https") + "://localhost:" + std::to_string(port_) +
         std::string(pathAndQuery);
}

void HttpTestServer::route(std::string method, std::string path, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // A second route for the same method and path replaces the first. Requests already running keep
  // the handler they copied.
  impl_->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpTestServer::serveBytes(std::string path, std::string content, std::string contentType) {
  // One copy of the content serves both handlers and any requests running at once.
  auto shared = std::make_shared<const std::string>(std::move(content));
  Handler h = [shared, contentType](const TestHttpRequest& req) { return rangeResponse(req, *shared, contentType); };
  route("GET", path, h);
  // HEAD goes through the same code, and render() leaves out the body while keeping the headers.
  route("HEAD", std::move(path), std::move(h));
}

void HttpTestServer::stall(std::string method, std::string path) {
  route(std::move(method), std::move(path), [](const TestHttpRequest&) { return TestHttpResponse::stalled(); });
}

void HttpTestServer::dropRequestBody(std::string method, std::string path, std::int64_t afterBytes) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Cuts queue up: two calls affect the next two matching requests in turn. A negative value
  // counts as 0, which drops the request before any of its body is kept.
  impl_->bodyDrops[{std::move(method), std::move(path)}].push_back(std::max<std::int64_t>(afterBytes, 0));
}

std::vector<TestHttpRequest> HttpTestServer::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Returns a copy, so the caller can walk it while connections go on logging.
  return impl_->log;
}

std::size_t HttpTestServer::requestCount() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Counts requests without a route and those with a cut body too, as both are logged.
  return impl_->log.size();
}

void HttpTestServer::clearRequests() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Routes and waiting cuts stay as they are.
  impl_->log.clear();
}

}  // namespace platform
