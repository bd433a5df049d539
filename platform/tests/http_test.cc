/*
 * Runs HttpClient against local test servers and checks both what the caller gets back and what
 * the server received. Synchronous tests read the response from send(); asynchronous ones pass
 * callbacks to start(), often those of a Recorder, and turn the loop until a result is in. Nearly
 * all of it runs on a manual clock, so time-outs of many seconds pass without real waiting. The
 * later tests cover cancelling, the process-wide memory cache, and downloads that go through a
 * partial file before they reach their destination.
 */
#include "platform/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"

namespace platform {
namespace {

// Both helpers copy by range, so zero bytes inside the content survive.
std::string text(const Data& d) { return std::string(d.begin(), d.end()); }
Data bytes(std::string_view s) { return Data(s.begin(), s.end()); }

// Collects what an asynchronous request reports, in order.
struct Recorder {
  // note() folds a run of equal events into one entry. A body that arrives in several chunks can
  // still give several entries when "data" and "received" alternate.
  std::vector<std::string> events;
  std::optional<HttpResponse> head;
  // Set by onFinish and onFailure alike, so done() means that the request has ended, not that it
  // succeeded.
  std::optional<HttpResponse> result;
  std::string data;
  // The negative starting values tell a callback that never ran from one that reported 0 bytes.
  std::int64_t lastReceived = -1, lastExpected = -2, lastSent = -1, sendTotal = -1;
  bool allOnMain = true;

  bool done() const { return result.has_value(); }

  // The closures hold a pointer to this Recorder, so it must stay in place for as long as the
  // request can call back.
  HttpCallbacks callbacks() {
    HttpCallbacks c;
    c.onResponseHeaders = [this](const HttpResponse& h) {
      note("headers");
      head = h;
    };
    c.onData = [this](const Data& chunk) {
      note("data");
      data += text(chunk);
    };
    c.onBytesReceived = [this](std::int64_t r, std::int64_t e) {
      note("received");
      lastReceived = r;
      lastExpected = e;
    };
    c.onBytesSent = [this](std::int64_t s, std::int64_t t) {
      note("sent");
      lastSent = s;
      sendTotal = t;
    };
    c.onFinish = [this](const HttpResponse& r) {
      note("finish");
      result = r;
    };
    c.onFailure = [this](const HttpResponse& r) {
      note("failure");
      result = r;
    };
    return c;
  }

  void note(std::string e) {
    // Once false it stays false, so a single callback off the main thread is enough to fail the
    // check.
    allOnMain = allOnMain && isMainThread();
    if (events.empty() || events.back() != e) events.push_back(std::move(e));
  }
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start().isOk());
    // The test servers use their own certificate authority, which the client accepts only because
    // it is named here.
    client_ = std::make_unique<HttpClient>(HttpClientOptions{.extraCaFile = HttpTestServer::trustedCaFile()});
  }

  // Also the starting point for POST requests: it fills in the URL alone, and the tests then set
  // the method and body.
  HttpRequest get(std::string path) {
    HttpRequest r;
    r.url = server_.url(path);
    return r;
  }

  // Runs the main loop (virtual time) until the recorder has a result.
  bool await(const Recorder& rec, double virtualLimit = 5) {
    // False means that the virtual limit passed first. Callers assert on this before they read
    // rec.result, which would still be empty.
    return VirtualTime::runUntil([&] { return rec.done(); }, virtualLimit);
  }

  std::string path(const std::string& name) const { return home_.base() + "/" + name; }

  ScopedManualClock clock_;
  ScopedTestHome home_;
  HttpTestServer server_;
  // Declared last and so destroyed first, while the server, the home folder and the clock still
  // exist.
  std::unique_ptr<HttpClient> client_;
};

TEST_F(HttpTest, GetAnswersStatusHeadersAndBody) {
  server_.route("GET", "/hello", [](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(200, "hello world");
    // The same header in two spellings: lookups ignore case, so getAll() returns both values in
    // the order they were added.
    r.headers.add("Set-Cookie", "a=1; Path=/");
    r.headers.add("set-cookie", "b=2");
    return r;
  });
  HttpRequest req = get("/hello?x=1");
  req.headers.add("X-Client", "uvarlo");
  HttpResponse resp = client_->send(req);

  ASSERT_TRUE(resp.ok()) << resp.errorMessage;
  EXPECT_EQ(resp.status, 200);
  EXPECT_EQ(resp.bodyText(), "hello world");
  EXPECT_EQ(resp.headers.value("CONTENT-TYPE"), "text/plain; charset=utf-8");
  EXPECT_EQ(resp.headers.getAll("Set-Cookie"), (std::vector<std::string>{"a=1; Path=/", "b=2"}));
  EXPECT_EQ(resp.url, server_.url("/hello?x=1"));

  ASSERT_EQ(server_.requestCount(), 1u);
  const TestHttpRequest seen = server_.requests()[0];
  EXPECT_EQ(seen.query, "x=1");
  EXPECT_EQ(seen.headers.value("x-client"), "uvarlo");
  EXPECT_EQ(seen.headers.value("User-Agent"), "uVarlo");
  EXPECT_FALSE(seen.headers.contains("Cookie"));  // no cookie jar
}

TEST_F(HttpTest, NonSuccessStatusIsAnAnswerNotAFailure) {
  // No route is registered for this path, so the server gives its own 404. For a plain request
  // that counts as success, and callers have to look at the status themselves.
  HttpResponse resp = client_->send(get("/nowhere"));
  EXPECT_TRUE(resp.ok());
  EXPECT_EQ(resp.status, 404);
  EXPECT_EQ(resp.bodyText(), "no route");
}

TEST_F(HttpTest, BodiesArriveAsSent) {
  server_.route("POST", "/echo", [](const TestHttpRequest& r) { return TestHttpResponse::text(200, r.body); });
  struct Case {
    const char* name;
    HttpBody body;
    const char* contentType;
    std::string expected;
  };
  // The length is given because the content starts with a zero byte; built from the bare literal,
  // the string would be empty.
  const std::string binary("\x00\x01\xff\r\n", 5);
  // Form fields are percent-encoded from their UTF-8 bytes, with a space as %20 and not as +. The
  // value "a b&c=d" becomes a%20b%26c%3Dd, so its & and = cannot be taken for separators.
  const Case cases[] = {
      {"form", HttpBody::form({{"user", "张三"}, {"note", "a b&c=d"}}),
       "application/x-www-form-urlencoded; charset=utf-8", "user=%E5%BC%A0%E4%B8%89&note=a%20b%26c%3Dd"},
      {"json", HttpBody::json(R"({"a":[1,"x"]})"), "application/json", R"({"a":[1,"x"]})"},
      {"bytes", HttpBody::bytes(bytes(binary)), "application/octet-stream", binary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the log for each case lets the count of 1 and the index 0 below refer to this
    // case's request.
    server_.clearRequests();
    HttpRequest req = get("/echo");
    req.method = "POST";
    req.body = c.body;
    HttpResponse resp = client_->send(req);
    ASSERT_TRUE(resp.ok()) << resp.errorMessage;
    EXPECT_EQ(resp.bodyText(), c.expected);
    ASSERT_EQ(server_.requestCount(), 1u);
    const TestHttpRequest seen = server_.requests()[0];
    EXPECT_EQ(seen.headers.value("Content-Type"), c.contentType);
    // The length counts encoded bytes: the body "user=..." is measured after percent-encoding, not
    // in characters.
    EXPECT_EQ(seen.headers.value("Content-Length"), std::to_string(c.expected.size()));
    // An Expect header would ask the server for a go-ahead before the body is sent, which costs an
    // extra wait.
    EXPECT_FALSE(seen.headers.contains("Expect"));
  }
}

TEST_F(HttpTest, CallerContentTypeWinsOverTheBodys) {
  server_.route("POST", "/up", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "ok"); });
  HttpRequest req = get("/up");
  req.method = "POST";
  req.body = HttpBody::json("{}");
  req.headers.add("Content-Type", "application/octet-stream");
  req.headers.add("Content-Offset", "0");
  ASSERT_TRUE(client_->send(req).ok());
  const TestHttpRequest seen = server_.requests().at(0);
  // Comparing the whole list shows that the body's own type was replaced; a second header line
  // beside it would fail here.
  EXPECT_EQ(seen.headers.getAll("Content-Type"), std::vector<std::string>{"application/octet-stream"});
  EXPECT_EQ(seen.headers.value("Content-Offset"), "0");
}

TEST_F(HttpTest, MultipartLayoutIsPinned) {
  server_.route("POST", "/upload", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "key"); });
  HttpRequest req = get("/upload");
  req.method = "POST";
  // The part has no file name, and its content holds a line break followed by two dashes. That
  // looks like the start of a delimiter but lacks the boundary, so it must pass through unchanged.
  // The boundary is given to make the body predictable.
  req.body = HttpBody::multipart({FormPart{"body", std::nullopt, "multipart/form-data", bytes("AMR\r\n--x")}},
                                 "BOUNDARY42");
  ASSERT_TRUE(client_->send(req).ok());

  const TestHttpRequest seen = server_.requests().at(0);
  EXPECT_EQ(seen.headers.value("Content-Type"), "multipart/form-data; boundary=BOUNDARY42");
  EXPECT_EQ(seen.body,
            "--BOUNDARY42\r\n"
            "Content-Disposition: form-data; name=\"body\"\r\n"
            "Content-Type: multipart/form-data\r\n"
            "\r\n"
            "AMR\r\n--x\r\n"
            "--BOUNDARY42--\r\n");
}

TEST(HttpBodyTest, MultipartFieldsAndRandomBoundaries) {
  // A quote in a field name is written as %22, so it cannot end the quoted name early. The empty
  // content type of the first part leaves out its Content-Type line altogether.
  HttpBody body = HttpBody::multipart({FormPart{"q\"x", std::nullopt, "", bytes("v")},
                                       FormPart{"picStream", "a.png", "application/octet-stream", bytes("P")}},
                                      "B");
  EXPECT_EQ(text(body.data()),
            "--B\r\nContent-Disposition: form-data; name=\"q%22x\"\r\n\r\nv\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"picStream\"; filename=\"a.png\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\nP\r\n--B--\r\n");

  const std::string a = HttpBody::randomBoundary(), b = HttpBody::randomBoundary();
  EXPECT_NE(a, b);
  // A prefix of 7 characters and 32 more after it, 39 in all.
  EXPECT_EQ(a.size(), 7u + 32u);
  EXPECT_EQ(a.rfind("uVarlo-", 0), 0u);
  // Without a boundary argument a random one is used, and it appears in the data even when there
  // are no parts.
  EXPECT_NE(text(HttpBody::multipart({}).data()).find("--uVarlo-"), std::string::npos);

  EXPECT_FALSE(FormPart::fromFile("body", "/nonexistent/file", "x").ok());
}

TEST_F(HttpTest, GzipAndChunkedBodiesAreDecoded) {
  const std::string payload(5000, 'z');
  server_.route("GET", "/gz", [&](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(200, payload);
    // With both settings on, the client has to undo the chunking first and the compression second
    // to get the 5000 bytes back.
    r.gzip = true;
    r.chunked = true;
    return r;
  });
  HttpResponse resp = client_->send(get("/gz"));
  ASSERT_TRUE(resp.ok()) << resp.errorMessage;
  EXPECT_EQ(resp.bodyText(), payload);
  // The header is kept although the body is already decoded, so it must not be taken as a sign
  // that bodyText() still needs decompressing.
  EXPECT_EQ(resp.headers.value("Content-Encoding"), "gzip");
  EXPECT_NE(server_.requests().at(0).headers.value("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(HttpTest, RedirectsAreFollowedAndAuthorizationStaysOnItsHost) {
  // This route echoes the Authorization header it got, so the body of the final answer shows
  // whether the header travelled along.
  server_.route("GET", "/who", [](const TestHttpRequest& r) {
    return TestHttpResponse::text(200, r.headers.value("Authorization"));
  });
  server_.route("GET", "/same", [&](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(302, "moved");
    // A relative target, which the client resolves against the URL it has just requested.
    r.headers.add("Location", "/who");
    return r;
  });
  server_.route("GET", "/away", [&](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(302, "moved");
    // The same server under another host name. The changed name alone is enough to make the client
    // drop the header.
    r.headers.add("Location", server_.localhostUrl("/who"));
    return r;
  });
  server_.route("GET", "/loop", [](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(302, "");
    // The route points back to itself, so the chain ends only when the client's own limit is
    // reached.
    r.headers.add("Location", "/loop");
    return r;
  });

  HttpRequest same = get("/same");
  same.headers.add("Authorization", "Bearer secret");
  HttpResponse r1 = client_->send(same);
  ASSERT_TRUE(r1.ok()) << r1.errorMessage;
  EXPECT_EQ(r1.status, 200);
  EXPECT_EQ(r1.bodyText(), "Bearer secret");
  EXPECT_EQ(r1.url, server_.url("/who"));
  EXPECT_FALSE(r1.headers.contains("Location"));  // only the final response's headers

  HttpRequest away = get("/away");
  away.headers.add("Authorization", "Bearer secret");
  HttpResponse r2 = client_->send(away);
  ASSERT_TRUE(r2.ok()) << r2.errorMessage;
  // An empty echo means that Authorization was not sent to the second host.
  EXPECT_EQ(r2.bodyText(), "");
  EXPECT_EQ(r2.url, server_.localhostUrl("/who"));

  server_.clearRequests();
  HttpResponse r3 = client_->send(get("/loop"));
  EXPECT_EQ(r3.error, HttpError::TooManyRedirects);
  EXPECT_EQ(server_.requestCount(), 11u);  // the first and ten redirects
}

TEST_F(HttpTest, BasicCredentials) {
  server_.route("GET", "/private", [](const TestHttpRequest& r) {
    // "alice:s3cret"
    if (r.headers.value("Authorization") == "Basic YWxpY2U6czNjcmV0") return TestHttpResponse::text(200, "in");
    TestHttpResponse no = TestHttpResponse::text(401, "no");
    no.headers.add("WWW-Authenticate", "Basic realm=\"x\"");
    return no;
  });
  HttpRequest req = get("/private");
  req.username = "alice";
  req.password = "s3cret";
  HttpResponse ok = client_->send(req);
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.bodyText(), "in");

  req.password = "wrong";
  HttpResponse refused = client_->send(req);
  // With credentials set, a final 401 is an error, unlike the 404 of a plain request, but the
  // status stays readable.
  EXPECT_EQ(refused.error, HttpError::Authentication);
  EXPECT_EQ(refused.status, 401);
  // The error text must not repeat the password that was tried.
  EXPECT_EQ(refused.errorMessage.find("wrong"), std::string::npos);
}

TEST_F(HttpTest, UnusableRequestsFailWithBadUrlAndSendNothing) {
  struct Case {
    const char* url;
    const char* method;
    const char* headerValue;
  };
  // The table keeps pointers into this string, so it has to live as long as the cases do.
  const std::string good = server_.url("/x");
  // The first five rows have an unusable URL: empty, another scheme, no host, a raw space, and a
  // port above 65535. The last two have a good URL, but a space in the method or a line break in a
  // header value, which would start a header line of its own. These are reported as BadUrl as
  // well.
  const Case cases[] = {
      {"", "GET", "v"},
      {"ftp://127.0.0.1/x", "GET", "v"},
      {"http:///x", "GET", "v"},
      {"http://127.0.0.1/a b", "GET", "v"},
      {"http://127.0.0.1:99999/", "GET", "v"},
      {good.c_str(), "GE T", "v"},
      {good.c_str(), "GET", "v\r\nInjected: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest req;
    req.url = c.url;
    req.method = c.method;
    req.headers.add("X-Value", c.headerValue);
    req.userInfo = Value("tag");
    HttpResponse resp = client_->send(req);
    EXPECT_EQ(resp.error, HttpError::BadUrl);
    // userInfo comes back even when the request was turned down before sending, so a caller can
    // still tell which one it was.
    EXPECT_EQ(resp.userInfo, Value("tag"));
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(HttpTest, ClosedPortIsAConnectionFailure) {
  // A port bound but not listening refuses connections, and no other test
  // process can take it while we hold it.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Holds the buffer size on the way into getsockname() and the size of the address on the way
  // out.
  socklen_t len = sizeof addr;
  // The port in the zeroed address is 0, which lets the system choose a free one; getsockname()
  // then tells which it was.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  HttpRequest req;
  req.url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";
  EXPECT_EQ(client_->send(req).error, HttpError::ConnectionFailure);
  ::close(fd);
}

TEST_F(HttpTest, AnHttpsRequestNeverFollowsARedirectToPlainHttp) {
  HttpTestServer secure(HttpTestServer::Tls::Trusted);
  ASSERT_TRUE(secure.start().isOk());
  server_.route("GET", "/plain", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "plain"); });
  // The opposite direction, from plain HTTP up to HTTPS, is allowed and is checked last.
  server_.route("GET", "/up", [&](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(302, "");
    r.headers.add("Location", secure.url("/s"));
    return r;
  });
  secure.route("GET", "/s", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "secure"); });
  secure.route("GET", "/down", [&](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(302, "");
    r.headers.add("Location", server_.url("/plain"));
    return r;
  });

  HttpRequest down;
  down.url = secure.url("/down");
  HttpResponse refused = client_->send(down);
  EXPECT_EQ(refused.error, HttpError::InsecureRedirect) << refused.errorMessage;
  // This has to come before the upgrade request below, whose first leg goes to server_ and would
  // be counted.
  EXPECT_EQ(server_.requestCount(), 0u) << "nothing went out in the clear";

  HttpResponse upgraded = client_->send(get("/up"));
  ASSERT_TRUE(upgraded.ok()) << upgraded.errorMessage;
  EXPECT_EQ(upgraded.bodyText(), "secure");
}

// A 150 MiB answer to a capped request fails at the cap, whether announced
// by Content-Length or streamed in chunks, without the body in memory.
TEST_F(HttpTest, AnswersPastTheBodyCapFailCleanly) {
  // 150 << 20 is 157286400 bytes, far more than the cap lets through.
  constexpr std::int64_t kHuge = 150ll << 20;
  // A small cap keeps the bytes that do cross few (the sanitizer builds copy
  // every one of them slowly).
  constexpr std::int64_t kCap = 1 << 20;
  for (const bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with Content-Length");
    server_.route("GET", "/huge", [chunked](const TestHttpRequest&) {
      TestHttpResponse r;
      r.streamedBytes = kHuge;
      r.chunked = chunked;
      return r;
    });
    HttpRequest req = get("/huge");
    req.maxBodyBytes = kCap;
    Recorder rec;
    HttpCallbacks callbacks = rec.callbacks();
    // The Recorder's own handler would gather the chunks in its data string, so it is switched off
    // here.
    callbacks.onData = nullptr;
    std::int64_t mostReceived = 0;
    // Replaces the Recorder's handler in order to keep the highest count seen rather than the last
    // one.
    callbacks.onBytesReceived = [&](std::int64_t received, std::int64_t) {
      mostReceived = std::max(mostReceived, received);
    };
    client_->start(req, callbacks);
    ASSERT_TRUE(await(rec, 30));
    EXPECT_EQ(rec.events.back(), "failure");
    EXPECT_EQ(rec.result->error, HttpError::TooLarge) << rec.result->errorMessage;
    EXPECT_TRUE(rec.result->body.empty());
    // The cap is 1 MiB and the margin another 1 MiB, so at most 2 of the 150 MiB may have been
    // counted.
    EXPECT_LE(mostReceived, kCap + (1 << 20)) << "reading stopped at the cap";

    HttpResponse sync = client_->send(req);
    EXPECT_EQ(sync.error, HttpError::TooLarge);
    EXPECT_TRUE(sync.body.empty());
  }
  HttpRequest small = get("/huge");
  // Registering the path again replaces the streamed answer. The request built just before it
  // holds only the URL and so gets the new one.
  server_.route("GET", "/huge", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "tiny"); });
  small.maxBodyBytes = 4;
  EXPECT_EQ(client_->send(small).bodyText(), "tiny") << "a body of exactly the cap passes";
}

TEST_F(HttpTest, TlsWithTheTrustedCaWorksAndOtherCertificatesAreRefused) {
  HttpTestServer trusted(HttpTestServer::Tls::Trusted);
  HttpTestServer untrusted(HttpTestServer::Tls::Untrusted);
  ASSERT_TRUE(trusted.start().isOk());
  ASSERT_TRUE(untrusted.start().isOk());
  for (HttpTestServer* s : {&trusted, &untrusted}) {
    s->route("GET", "/s", [](const TestHttpRequest& r) { return TestHttpResponse::text(200, r.tls ? "tls" : "plain"); });
  }
  HttpRequest req;
  req.url = trusted.url("/s");
  HttpResponse ok = client_->send(req);
  ASSERT_TRUE(ok.ok()) << ok.errorMessage;
  EXPECT_EQ(ok.bodyText(), "tls");
  req.url = trusted.localhostUrl("/s");
  EXPECT_TRUE(client_->send(req).ok());  // the certificate names localhost too

  req.url = untrusted.url("/s");
  HttpResponse bad = client_->send(req);
  EXPECT_EQ(bad.error, HttpError::Tls);
  // The handshake failed before any HTTP was exchanged, so there is no status to report.
  EXPECT_EQ(bad.status, 0);
  EXPECT_EQ(untrusted.requestCount(), 0u);

  // A client made with default options knows nothing of the test authority, so it refuses even the
  // server that client_ accepts.
  HttpClient systemCasOnly;
  req.url = trusted.url("/s");
  EXPECT_EQ(systemCasOnly.send(req).error, HttpError::Tls);
  EXPECT_FALSE(systemCasOnly.setExtraCaFile(path("missing.pem")).isOk());
}

TEST(HttpTestServerTest, RangeRequestsOnStaticBytes) {
  struct Case {
    const char* range;  // "" sends none
    int status;
    const char* contentRange;
    const char* body;
  };
  // The content has 10 bytes, at offsets 0 to 9. An end beyond the last byte is cut back, so 8-20
  // gives 8-9, and a suffix of 4 starts at 10 - 4 = 6. A start at 10 or a reversed range gives 416
  // with the size alone, while a unit other than bytes is ignored and the whole content is sent.
  const Case cases[] = {
      {"", 200, "", "0123456789"},
      {"bytes=0-3", 206, "bytes 0-3/10", "0123"},
      {"bytes=7-", 206, "bytes 7-9/10", "789"},
      {"bytes=8-20", 206, "bytes 8-9/10", "89"},
      {"bytes=-4", 206, "bytes 6-9/10", "6789"},
      {"bytes=10-", 416, "bytes */10", ""},
      {"bytes=5-2", 416, "bytes */10", ""},
      {"items=0-1", 200, "", "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    TestHttpRequest req;
    req.method = "GET";
    // An empty string stands for no Range header at all, which is not the same as a header with an
    // empty value.
    if (*c.range) req.headers.add("Range", c.range);
    TestHttpResponse r = rangeResponse(req, "0123456789", "text/plain");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.headers.value("Content-Range"), c.contentRange);
    EXPECT_EQ(r.body, c.body);
  }
}

// Outside the manual clock: requests take the real time they take.
TEST(HttpSystemClockTest, SyncAndAsyncRequests) {
  // This test has no fixture, so it names the main thread itself before the main loop is used.
  RunLoop::setMainThread();
  HttpTestServer server;
  ASSERT_TRUE(server.start().isOk());
  server.route("GET", "/a", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "a"); });
  HttpClient client;
  HttpRequest req;
  req.url = server.url("/a");
  req.timeoutSeconds = 20;
  EXPECT_EQ(client.send(req).bodyText(), "a");

  std::optional<HttpResponse> result;
  HttpCallbacks cbs;
  // One handler serves both outcomes. If only success stopped the loop, a failed request would
  // leave run() waiting.
  cbs.onFinish = cbs.onFailure = [&](const HttpResponse& r) {
    result = r;
    RunLoop::main().stop();
  };
  client.start(req, cbs);
  // The callbacks are delivered by this loop, so starting the request first cannot make stop()
  // come before run().
  RunLoop::main().run();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->ok()) << result->errorMessage;
  EXPECT_EQ(result->bodyText(), "a");
}

// ---- asynchronous ---------------------------------------------------------

TEST_F(HttpTest, AsyncCallbacksArriveOnTheMainLoopInOrder) {
  const std::string payload(300000, 'p');
  server_.route("POST", "/big", [&](const TestHttpRequest& r) {
    // The long answer is sent only if all 200000 bytes of the upload arrived, so the payload check
    // below covers both directions.
    return TestHttpResponse::text(201, r.body.size() == 200000 ? payload : "short");
  });
  HttpRequest req = get("/big");
  req.method = "POST";
  req.body = HttpBody::bytes(Data(200000, 'u'));
  req.userInfo = Value(Dictionary{{"MSG_ID", "42"}});
  Recorder rec;
  std::shared_ptr<HttpTask> task = client_->start(req, rec.callbacks());
  EXPECT_EQ(task->userInfo(), req.userInfo);
  EXPECT_TRUE(rec.events.empty());  // nothing runs inside start()
  ASSERT_TRUE(await(rec));

  EXPECT_TRUE(rec.allOnMain);
  EXPECT_TRUE(task->isFinished());
  ASSERT_TRUE(rec.result->ok()) << rec.result->errorMessage;
  EXPECT_EQ(rec.result->status, 201);
  EXPECT_EQ(rec.result->userInfo, req.userInfo);
  EXPECT_EQ(rec.data, payload);
  // The body is complete in the final response too, although onData has already handed out every
  // chunk.
  EXPECT_EQ(rec.result->bodyText(), payload);
  ASSERT_TRUE(rec.head.has_value());
  EXPECT_EQ(rec.head->status, 201);
  // Upload progress may come first; the answer's headers precede its data.
  const auto at = [&](const char* e) { return std::find(rec.events.begin(), rec.events.end(), e) - rec.events.begin(); };
  EXPECT_LT(at("headers"), at("data"));
  EXPECT_EQ(rec.events.back(), "finish");
  EXPECT_EQ(rec.lastSent, 200000);
  EXPECT_EQ(rec.sendTotal, 200000);
  EXPECT_EQ(rec.lastReceived, 300000);
  EXPECT_EQ(rec.lastExpected, 300000);
}

TEST_F(HttpTest, AsyncCallbacksRunOnAGivenQueue) {
  server_.route("GET", "/q", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "q"); });
  std::shared_ptr<DispatchQueue> queue = makeSerialQueue("http-callbacks");
  // Atomic because the callback writes them on the queue's thread while the test thread polls.
  // onQueue is stored before done, so it is settled once done is seen.
  std::atomic<bool> done{false}, onQueue{false};
  HttpCallbacks cbs;
  cbs.onFinish = [&](const HttpResponse& r) {
    onQueue = queue->isCurrent() && r.bodyText() == "q";
    done = true;
  };
  client_->start(get("/q"), cbs, queue);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return done.load(); }, 5));
  EXPECT_TRUE(onQueue);
}

TEST_F(HttpTest, ProgressReceiversCanBeSwappedWhileRunning) {
  server_.serveBytes("/file", std::string(400000, 'f'));
  HttpRequest req = get("/file");
  Recorder rec;
  // The -1 values can come from no callback, so the comparisons below also fail if the swap never
  // took place.
  std::int64_t firstCalls = 0, firstCallsAtSwap = -1, secondLast = -1;
  HttpCallbacks cbs = rec.callbacks();
  cbs.onBytesReceived = [&](std::int64_t, std::int64_t) { ++firstCalls; };
  std::shared_ptr<HttpTask> task;
  // The swap is made when the headers arrive, before body bytes are counted. The closure reads
  // task by reference; the assignment from start() is complete by then, because callbacks wait for
  // the loop to turn.
  cbs.onResponseHeaders = [&](const HttpResponse&) {
    firstCallsAtSwap = firstCalls;
    task->setOnBytesReceived([&](std::int64_t r, std::int64_t) { secondLast = r; });
  };
  task = client_->start(req, cbs);
  ASSERT_TRUE(await(rec));
  EXPECT_TRUE(rec.result->ok());
  // The old receiver must not be called again after the swap, while the new one sees the progress
  // through to the full 400000 bytes.
  EXPECT_EQ(firstCalls, firstCallsAtSwap);
  EXPECT_EQ(secondLast, 400000);
}

TEST_F(HttpTest, TimeoutRunsOnTheVirtualClock) {
  server_.stall("GET", "/stall");
  HttpRequest req = get("/stall");
  req.timeoutSeconds = 30;
  Recorder rec;
  auto task = client_->start(req, rec.callbacks());

  // The two steps lie on either side of the limit: 29.9 s is still inside the 30 s, and 30.1 s is
  // past it.
  VirtualTime::advance(29.9);
  EXPECT_FALSE(rec.done());
  EXPECT_EQ(server_.requestCount(), 1u);
  VirtualTime::advance(0.2);
  ASSERT_TRUE(rec.done());
  // No "headers" entry precedes the failure, since the stalled route never answered.
  EXPECT_EQ(rec.events, std::vector<std::string>{"failure"});
  EXPECT_EQ(rec.result->error, HttpError::Timeout);
  // This pins the number itself, so reordering the error values breaks the test even though the
  // names still match.
  EXPECT_EQ(static_cast<int>(rec.result->error), 2);
}

TEST_F(HttpTest, SynchronousCallOnTheMainThreadIsBoundedByItsTimeout) {
  server_.stall("GET", "/stall");
  HttpRequest req = get("/stall");
  req.timeoutSeconds = 15;
  // Read from the virtual clock, so the difference of about 15 below is virtual seconds and not
  // time spent running the test.
  const double before = monotonicNow();
  HttpResponse resp = client_->send(req);  // virtual time moves while main waits
  EXPECT_EQ(resp.error, HttpError::Timeout);
  EXPECT_NEAR(monotonicNow() - before, 15, 0.5);
}

TEST_F(HttpTest, RetriesAfterTimeoutThenFails) {
  server_.stall("GET", "/stall");
  HttpRequest req = get("/stall");
  req.timeoutSeconds = 5;
  req.retriesOnTimeout = 2;
  Recorder rec;
  auto task = client_->start(req, rec.callbacks());
  // Two retries make three attempts of 5 s each, starting at 0, 5 and 10 s. At 14.9 s all three
  // have reached the server and nothing is reported yet; at 15.1 s the last one has run out and
  // the failure is delivered.
  VirtualTime::advance(14.9);
  EXPECT_FALSE(rec.done());
  EXPECT_EQ(server_.requestCount(), 3u);
  VirtualTime::advance(0.2);
  ASSERT_TRUE(rec.done());
  EXPECT_EQ(rec.result->error, HttpError::Timeout);
}

TEST_F(HttpTest, CancelBeforeAnythingArrivesSilencesTheTask) {
  server_.route("GET", "/x", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "x"); });
  Recorder rec;
  auto task = client_->start(get("/x"), rec.callbacks());
  // The loop has not turned since start(), so no callback can have run before this cancel.
  task->cancel();
  EXPECT_TRUE(task->isCancelled());
  VirtualTime::advance(120);
  EXPECT_TRUE(rec.events.empty());
  task->cancel();  // idempotent
}

TEST_F(HttpTest, CancelFromACallbackStopsEveryLaterCallback) {
  server_.route("GET", "/x", [](const TestHttpRequest&) { return TestHttpResponse::text(200, std::string(100000, 'x')); });
  Recorder rec;
  HttpCallbacks cbs = rec.callbacks();
  std::shared_ptr<HttpTask> task;
  cbs.onResponseHeaders = [&](const HttpResponse&) {
    // This handler replaces the Recorder's, so it has to note the event itself.
    rec.note("headers");
    // Called from inside the task's own callback, cancel() must return without waiting for that
    // callback to end, or it would wait for itself.
    task->cancel();
  };
  task = client_->start(get("/x"), cbs);
  // The outcome of this wait is left unchecked; what counts is the event list after two more
  // virtual minutes.
  VirtualTime::runUntil([&] { return server_.requestCount() == 1 && task->isFinished(); }, 5);
  VirtualTime::advance(120);
  EXPECT_EQ(rec.events, std::vector<std::string>{"headers"});
}

TEST_F(HttpTest, CancelOnAnotherThreadWaitsOutARunningCallback) {
  server_.route("GET", "/x", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "x"); });
  std::shared_ptr<DispatchQueue> queue = makeSerialQueue("slow-callbacks");
  std::mutex mu;
  // inCallback and finished are shared between threads and are touched only while mu is held.
  bool inCallback = false, afterCancel = false, finished = false;
  CondVar cv;
  HttpCallbacks cbs;
  cbs.onResponseHeaders = [&](const HttpResponse&) {
    std::unique_lock<std::mutex> lock(mu);
    inCallback = true;
    cv.notifyAll();
    // The condition is never true, so the wait lasts the full virtual second. It gives up mu
    // meanwhile, which lets the test thread take the lock and see inCallback.
    cv.waitFor(lock, 1.0, [&] { return false; });  // hold the callback for a virtual second
    finished = true;
  };
  cbs.onFinish = [&](const HttpResponse&) { afterCancel = true; };
  auto task = client_->start(get("/x"), cbs, queue);
  ASSERT_TRUE(VirtualTime::runUntil([&] {
    std::lock_guard<std::mutex> lock(mu);
    return inCallback;
  }, 5));
  // The queue thread parks inside the callback; advancing lets it end while
  // cancel() waits for it on a helper thread.
  std::atomic<bool> cancelled{false};
  // cancel() blocks until the callback has ended, and that needs the clock to move. The helper
  // thread takes the blocking call so that this one can go on advancing time.
  Thread canceller("canceller", [&] {
    task->cancel();
    cancelled = true;
  });
  VirtualTime::runUntil([&] { return cancelled.load(); }, 5);
  ASSERT_TRUE(cancelled);
  {
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_TRUE(finished);  // cancel() returned only after the callback ended
  }
  // Joined before the test ends, since the thread's closure refers to local variables.
  canceller.join();
  VirtualTime::advance(10);
  EXPECT_FALSE(afterCancel);
}

// ---- downloads ------------------------------------------------------------

// The process-wide memory cache, emptied around each test.
class HttpMemoryCacheTest : public HttpTest {
 protected:
  void SetUp() override {
    // The base class has to start the server and create the client first, because this override
    // replaces its SetUp().
    HttpTest::SetUp();
    HttpMemoryCache::shared().removeAllCachedResponses();
  }
  void TearDown() override {
    // The cache outlives the test, so a changed capacity would carry over into later ones.
    HttpMemoryCache::shared().setMemoryCapacity(HttpMemoryCache::kDefaultCapacity);
    HttpMemoryCache::shared().removeAllCachedResponses();
  }
  HttpRequest cached(std::string path, HttpCachePolicy policy) {
    HttpRequest r = get(std::move(path));
    r.cachePolicy = policy;
    return r;
  }
};

TEST_F(HttpMemoryCacheTest, ACacheOnlyRequestIsAnsweredWithoutTheNetworkOrFails) {
  server_.route("GET", "/pic", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "picture", "image/png"); });
  HttpMemoryCache& cache = HttpMemoryCache::shared();
  EXPECT_EQ(cache.memoryCapacity(), 1u << 20);

  HttpResponse miss = client_->send(cached("/pic", HttpCachePolicy::CacheOnly));
  EXPECT_EQ(miss.error, HttpError::NotCached);
  EXPECT_EQ(server_.requestCount(), 0u);

  ASSERT_EQ(client_->send(cached("/pic", HttpCachePolicy::UseMemoryCache)).bodyText(), "picture");
  // The lookup uses a request with the default policy, so the policy plays no part in finding an
  // entry.
  EXPECT_TRUE(cache.containsResponse(get("/pic")));
  ASSERT_EQ(server_.requestCount(), 1u);

  // Synchronous and asynchronous cache-only answers never reach the server.
  HttpResponse hit = client_->send(cached("/pic", HttpCachePolicy::CacheOnly));
  ASSERT_TRUE(hit.ok());
  EXPECT_EQ(hit.status, 200);
  EXPECT_EQ(hit.headers.value("Content-Type"), "image/png");
  HttpRequest async = cached("/pic", HttpCachePolicy::CacheOnly);
  async.userInfo = Value("mine");
  Recorder rec;
  client_->start(async, rec.callbacks());
  EXPECT_TRUE(rec.events.empty());  // nothing runs inside start()
  ASSERT_TRUE(await(rec));
  // A cached answer goes through the same steps as a transfer, with both progress counts at the 7
  // bytes of "picture".
  EXPECT_EQ(rec.events, (std::vector<std::string>{"headers", "data", "received", "finish"}));
  EXPECT_EQ(rec.data, "picture");
  EXPECT_EQ(rec.lastReceived, 7);
  EXPECT_EQ(rec.lastExpected, 7);
  EXPECT_EQ(rec.result->userInfo, Value("mine"));
  EXPECT_EQ(server_.requestCount(), 1u);

  Recorder missed;
  client_->start(cached("/other", HttpCachePolicy::CacheOnly), missed.callbacks());
  ASSERT_TRUE(await(missed));
  EXPECT_EQ(missed.events, (std::vector<std::string>{"failure"}));
  EXPECT_EQ(missed.result->error, HttpError::NotCached);
}

// A request that fills the cache is answered from it when it holds the
// answer: no check-then-ask window in which an eviction turns a fetchable
// answer into NotCached.
TEST_F(HttpMemoryCacheTest, ARequestThatFillsTheCacheIsAnsweredFromItOnceKept) {
  server_.route("GET", "/pic", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "picture", "image/png"); });
  ASSERT_EQ(client_->send(cached("/pic", HttpCachePolicy::UseMemoryCache)).bodyText(), "picture");
  // The first call fetched and stored the answer. This one and the asynchronous one below are
  // served from the cache, which is why the server's count stays at 1.
  ASSERT_EQ(client_->send(cached("/pic", HttpCachePolicy::UseMemoryCache)).bodyText(), "picture");
  Recorder rec;
  client_->start(cached("/pic", HttpCachePolicy::UseMemoryCache), rec.callbacks());
  ASSERT_TRUE(await(rec));
  EXPECT_EQ(rec.data, "picture");
  EXPECT_EQ(server_.requestCount(), 1u);

  // A download must land in its file: the network answers it.
  HttpRequest download = cached("/pic", HttpCachePolicy::UseMemoryCache);
  // The fields are the destination, the temporary file and whether to resume.
  download.download = HttpDownload{path("pic.bin"), path("pic.bin.part"), false};
  ASSERT_TRUE(client_->send(download).ok());
  EXPECT_EQ(server_.requestCount(), 2u);
  Result<std::string> landed = readWholeText(path("pic.bin"));
  ASSERT_TRUE(landed.ok());
  EXPECT_EQ(*landed, "picture");
}

TEST_F(HttpMemoryCacheTest, ACachedAnswerCallsBackAsTheNetworkAnswerDid) {
  server_.route("GET", "/pic", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "picture", "image/png"); });
  Recorder network;
  client_->start(cached("/pic", HttpCachePolicy::UseMemoryCache), network.callbacks());
  ASSERT_TRUE(await(network));
  Recorder fromCache;
  client_->start(cached("/pic", HttpCachePolicy::CacheOnly), fromCache.callbacks());
  ASSERT_TRUE(await(fromCache));
  EXPECT_EQ(server_.requestCount(), 1u);
  // Comparing the two recorded lists, and not a written-out one, ties the cached path to whatever
  // the network path does.
  EXPECT_EQ(fromCache.events, network.events);
  EXPECT_TRUE(fromCache.allOnMain);
  ASSERT_TRUE(network.head && fromCache.head);
  EXPECT_EQ(fromCache.head->status, network.head->status);
  EXPECT_EQ(fromCache.head->headers.value("Content-Type"), network.head->headers.value("Content-Type"));
  EXPECT_EQ(fromCache.data, network.data);
  EXPECT_EQ(fromCache.lastReceived, network.lastReceived);
  EXPECT_EQ(fromCache.lastExpected, network.lastExpected);
  EXPECT_EQ(fromCache.result->bodyText(), network.result->bodyText());
}

// Run under the thread sanitizer too (scripts/tsan.sh): threads storing,
// reading and evicting at once keep the accounting whole.
TEST_F(HttpMemoryCacheTest, ThreadsShareTheCache) {
  // A cache of its own, so the shared one is not disturbed. The 24 possible answers of 300 bytes
  // make 7200, well above 4000, so storing them forces evictions.
  HttpMemoryCache cache(4000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      HttpResponse answer;
      answer.status = 200;
      answer.body = Data(300, 'x');
      for (int i = 0; i < 200; ++i) {
        HttpRequest r;
        // Threads start 7 URLs apart but share the same 24, so they meet on the same entries:
        // thread 1 at step 20 uses 27 % 24 = 3, as thread 0 does at step 3.
        r.url = "http://h/" + std::to_string((t * 7 + i) % 24);
        if (i % 3 == 0) {
          cache.storeResponse(r, answer);
        } else if (i % 3 == 1) {
          auto hit = cache.cachedResponse(r);
          // Another thread may have evicted the entry, so no hit is fine, but a hit must have its
          // whole body.
          EXPECT_TRUE(!hit || hit->body.size() == 300u);
        } else if (i % 50 == 2) {
          cache.setMemoryCapacity(i % 100 == 2 ? 1000 : 4000);
        } else {
          cache.removeCachedResponse(r);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Compared with the capacity now in force, because the order in which the threads finish decides
  // whether that is 1000 or 4000.
  EXPECT_LE(cache.currentMemoryUsage(), cache.memoryCapacity());
  std::size_t kept = 0;
  for (int i = 0; i < 24; ++i) {
    HttpRequest r;
    r.url = "http://h/" + std::to_string(i);
    kept += cache.containsResponse(r) ? 1 : 0;
  }
  // The cache's own count must match the entries that lookups can find among all 24 URLs.
  EXPECT_EQ(kept, cache.entryCount());
}

TEST_F(HttpMemoryCacheTest, OnlyWholeOkAnswersToGetsAreKept) {
  server_.route("GET", "/missing", [](const TestHttpRequest&) { return TestHttpResponse::text(404, "no"); });
  server_.route("GET", "/private", [](const TestHttpRequest&) {
    TestHttpResponse r = TestHttpResponse::text(200, "secret");
    // The directive stands second and in mixed case, so the check must go through the whole list
    // and ignore case.
    r.headers.add("Cache-Control", "private, No-Store");
    return r;
  });
  server_.route("POST", "/post", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "posted"); });
  server_.route("GET", "/plain", [](const TestHttpRequest&) { return TestHttpResponse::text(200, "plain"); });
  client_->send(cached("/missing", HttpCachePolicy::UseMemoryCache));
  client_->send(cached("/private", HttpCachePolicy::UseMemoryCache));
  HttpRequest post = cached("/post", HttpCachePolicy::UseMemoryCache);
  post.method = "POST";
  client_->send(post);
  client_->send(get("/plain"));  // the default policy leaves the cache alone
  EXPECT_EQ(HttpMemoryCache::shared().entryCount(), 0u);
}

TEST_F(HttpMemoryCacheTest, TheLeastRecentlyUsedAnswersGoFirst) {
  HttpMemoryCache cache(1000);
  const auto answer = [](std::size_t bytes) {
    HttpResponse r;
    r.status = 200;
    r.body = Data(bytes, 'x');
    return r;
  };
  HttpRequest a, b, c;
  a.url = "http://h/a";
  b.url = "http://h/b";
  c.url = "http://h/c";
  ASSERT_TRUE(cache.storeResponse(a, answer(400)));
  ASSERT_TRUE(cache.storeResponse(b, answer(400)));
  ASSERT_TRUE(cache.cachedResponse(a).has_value());  // a is now the most recent
  // Three bodies of 400 bytes make 1200, over the limit of 1000, so one entry has to go. Reading
  // "a" just before left "b" as the one unused for longest.
  ASSERT_TRUE(cache.storeResponse(c, answer(400)));
  EXPECT_TRUE(cache.containsResponse(a));
  EXPECT_FALSE(cache.containsResponse(b));
  EXPECT_TRUE(cache.containsResponse(c));
  EXPECT_LE(cache.currentMemoryUsage(), 1000u);

  EXPECT_FALSE(cache.storeResponse(b, answer(1001))) << "larger than the whole cache";
  // A refused store must not evict anything to make room, so both earlier entries remain.
  EXPECT_EQ(cache.entryCount(), 2u);
  ASSERT_TRUE(cache.storeResponse(a, answer(10)));  // replacing costs the new size
  EXPECT_EQ(cache.entryCount(), 2u);
  // "a" now has a body of 10 bytes and "c" one of 400. Together they exceed 300, so the older "c"
  // is dropped and "a" stays.
  cache.setMemoryCapacity(300);
  EXPECT_TRUE(cache.containsResponse(a));
  EXPECT_FALSE(cache.containsResponse(c));
  EXPECT_LE(cache.currentMemoryUsage(), 300u);
}

class HttpDownloadTest : public HttpTest {
 protected:
  // Bytes are collected in dest.bin.part. After a successful run dest.bin holds the whole content
  // and the partial file is gone.
  HttpRequest download(const std::string& urlPath, bool resume = true) {
    HttpRequest r = get(urlPath);
    r.download = HttpDownload{path("dest.bin"), path("dest.bin.part"), resume};
    return r;
  }
  // A file that cannot be read gives nullopt, which keeps an absent file apart from an empty one.
  std::optional<std::string> read(const std::string& name) {
    Result<std::string> t = readWholeText(path(name));
    if (!t) return std::nullopt;
    return *t;
  }
  void write(const std::string& name, const std::string& content) {
    ASSERT_TRUE(atomicWrite(path(name), content).isOk());
  }
  const std::string content_ = "0123456789abcdefghijklmnopqrstuvwxyz";
};

TEST_F(HttpDownloadTest, ResumeRulesByStatus) {
  struct Case {
    const char* name;
    std::optional<std::string> partial;  // the temporary file before the run
    bool serverIgnoresRange;             // answers 200 with the whole body
    std::vector<std::string> ranges;     // Range header of each request ("" none)
  };
  // The size of the partial file decides the range: 10 bytes on disk ask for "bytes=10-". A 200
  // answer replaces what was there. At 36 bytes the server says 416 with a size of 36, which
  // matches, so the file is complete. With "extra" added it is 41 bytes, the sizes differ, and a
  // second request without a range starts over.
  const Case cases[] = {
      {"fresh 200", std::nullopt, false, {""}},
      {"206 appends", content_.substr(0, 10), false, {"bytes=10-"}},
      {"200 restarts a partial file", std::string("XXXXXXXXXXXX"), true, {"bytes=12-"}},
      {"416 with the whole file is done", content_, false, {"bytes=36-"}},
      {"416 with a wrong size restarts", content_ + "extra", false, {"bytes=41-", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share both paths, so whatever the last one left behind is removed before the next
    // partial file is written.
    removeItem(path("dest.bin"));
    removeItem(path("dest.bin.part"));
    if (c.partial) write("dest.bin.part", *c.partial);
    server_.clearRequests();
    if (c.serverIgnoresRange) {
      server_.route("GET", "/f", [&](const TestHttpRequest&) { return TestHttpResponse::text(200, content_); });
    } else {
      server_.serveBytes("/f", content_);
    }

    HttpResponse resp = client_->send(download("/f"));
    ASSERT_TRUE(resp.ok()) << resp.errorMessage;
    // The content went to the file, so the response carries no copy of it.
    EXPECT_TRUE(resp.body.empty());
    EXPECT_EQ(read("dest.bin"), content_);
    EXPECT_FALSE(pathExists(path("dest.bin.part")));
    std::vector<std::string> ranges;
    for (const TestHttpRequest& r : server_.requests()) ranges.push_back(r.headers.value("Range"));
    EXPECT_EQ(ranges, c.ranges);
    // Resume offsets count plain bytes on disk, and a compressed transfer would not line up with
    // them.
    EXPECT_EQ(server_.requests().at(0).headers.value("Accept-Encoding"), "identity");
  }
}

TEST_F(HttpDownloadTest, FailedStatusLeavesTheDestinationAlone) {
  for (bool resume : {true, false}) {
    SCOPED_TRACE(resume ? "resumable" : "not resumable");
    write("dest.bin", "old contents");
    write("dest.bin.part", "partial");
    HttpResponse resp = client_->send(download("/missing", resume));
    // For a download a 404 is a failure, unlike for a plain request. Its text goes into the
    // response and never into a file.
    EXPECT_EQ(resp.error, HttpError::BadStatus);
    EXPECT_EQ(resp.status, 404);
    EXPECT_EQ(resp.bodyText(), "no route");
    EXPECT_EQ(read("dest.bin"), "old contents");
    // A resumable partial file waits for the next attempt; any other goes.
    EXPECT_EQ(read("dest.bin.part"), resume ? std::optional<std::string>("partial") : std::nullopt);
  }
}

TEST_F(HttpDownloadTest, TimedOutDownloadKeepsItsPartialFileForResume) {
  server_.stall("GET", "/f");
  // Four bytes left from an earlier attempt; they must still be there after the time-out.
  write("dest.bin.part", "0123");
  HttpRequest req = download("/f");
  req.timeoutSeconds = 30;
  Recorder rec;
  client_->start(req, rec.callbacks());
  VirtualTime::advance(31);
  ASSERT_TRUE(rec.done());
  EXPECT_EQ(rec.result->error, HttpError::Timeout);
  EXPECT_EQ(read("dest.bin.part"), "0123");
  EXPECT_FALSE(pathExists(path("dest.bin")));

  server_.serveBytes("/f", content_);  // the next attempt resumes
  Recorder again;
  client_->start(download("/f"), again.callbacks());
  ASSERT_TRUE(await(again));
  ASSERT_TRUE(again.result->ok()) << again.result->errorMessage;
  EXPECT_EQ(read("dest.bin"), content_);
  // Progress covers the whole file, not just this transfer: the 4 bytes already on disk and the 32
  // fetched now add up to 36.
  EXPECT_EQ(again.lastReceived, static_cast<std::int64_t>(content_.size()));
  EXPECT_EQ(again.lastExpected, static_cast<std::int64_t>(content_.size()));
}

TEST_F(HttpDownloadTest, CancelledDownloadDeletesAPartialFileWithoutResume) {
  server_.stall("GET", "/f");
  write("dest.bin.part", "0123");
  Recorder rec;
  auto task = client_->start(download("/f", /*resume=*/false), rec.callbacks());
  // Waiting for the server to see the request makes sure that the transfer is under way when it is
  // cancelled.
  VirtualTime::runUntil([&] { return server_.requestCount() == 1; }, 5);
  task->cancel();
  // A cancelled task makes no callback, so isFinished() is the sign to wait for before looking at
  // the files.
  VirtualTime::runUntil([&] { return task->isFinished(); }, 5);
  EXPECT_FALSE(pathExists(path("dest.bin.part")));
  EXPECT_TRUE(rec.events.empty());
}

}  // namespace
}  // namespace platform
