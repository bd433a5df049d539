/*
 * Tests a cache that keeps one file per URL and decides from the stored response headers whether
 * to serve it, ask the server again or fall back to it after a failure. A local test server plays
 * the remote side and records the requests it gets, so the tests can tell a copy served from disk
 * from one fetched again. The pattern is to fetch once, move the virtual clock, fetch again and
 * compare the result's flags, file and request count. Time passes only virtually, so expiry needs
 * no real waiting.
 */
#include "platform/download_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"

namespace platform {
namespace {

class DownloadCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start().isOk());
    // The client is told to accept the test server's certificate authority as well.
    client_ = std::make_unique<HttpClient>(HttpClientOptions{.extraCaFile = HttpTestServer::trustedCaFile()});
    cache_ = std::make_unique<DownloadCache>(home_.base() + "/cache", client_.get());
  }

  // Serves `body` with `headers` on the first request and `later` after it.
  void serve(const std::string& path, HttpHeaders headers, TestHttpResponse later) {
    // The handler runs long after this function has returned, so the flag lives on the heap and
    // the headers and response are captured by value. Sharing the pointer also keeps one flag for
    // all copies of the lambda.
    auto first = std::make_shared<bool>(true);
    server_.route("GET", path, [first, headers, later](const TestHttpRequest&) {
      if (!*first) return later;
      *first = false;
      TestHttpResponse r = TestHttpResponse::text(200, "cached body", "text/html");
      for (const auto& [k, v] : headers.fields()) r.headers.add(k, v);
      return r;
    });
  }

  std::string body(const DownloadCacheResult& r) { return readWholeText(r.path).value(); }

  // Members are destroyed in reverse order: the cache goes first because it holds a plain pointer
  // to the client, and the server, home folder and clock outlive both.
  ScopedManualClock clock_;
  ScopedTestHome home_;
  HttpTestServer server_;
  std::unique_ptr<HttpClient> client_;
  std::unique_ptr<DownloadCache> cache_;
};

// The file name is the 32 hex digits alone, so slashes and other characters of a URL never reach
// the file system. Changing the scheme would orphan files already cached.
TEST_F(DownloadCacheTest, FileIsNamedByTheUpperCaseMd5OfTheUrl) {
  EXPECT_EQ(DownloadCache::keyForURL("http://a/b"), "6D8F296997BFD407D3C82BD950585200");
  EXPECT_EQ(DownloadCache::keyForURL(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(cache_->pathForURL(""), home_.base() + "/cache/D41D8CD98F00B204E9800998ECF8427E");
}

TEST_F(DownloadCacheTest, FreshnessValidatorsAndFailuresDecideWhatIsServed) {
  struct Case {
    const char* name;
    HttpHeaders headers;       // of the first answer
    TestHttpResponse later;    // what the server answers afterwards
    double wait;               // seconds between the two fetches
    bool stopServer;           // the second fetch finds the port closed
    std::size_t requests;      // requests the second fetch makes
    const char* conditional;   // header it sends ("" none)
    const char* expectHeader;  // value expected for it
    bool revalidated;
    bool stale;
    const char* body;
  };
  // The flags tell the outcomes apart: a 304 sets revalidated, a failure covered by the old copy
  // sets stale, and a fresh copy or a new 200 sets neither. For example, max-age=10 after 30 s is
  // out of date, so the ETag is sent and the 304 keeps the old body. The closed-port row must stay
  // last, because the server is not started again.
  const Case cases[] = {
      {"fresh by max-age", {{"Cache-Control", "max-age=60"}}, TestHttpResponse::text(200, "new"), 30, false, 0, "",
       "", false, false, "cached body"},
      {"fresh by Expires", {{"Expires", "Thu, 01 Jan 2026 01:00:00 GMT"}}, TestHttpResponse::text(200, "new"), 30,
       false, 0, "", "", false, false, "cached body"},
      {"stale with ETag", {{"Cache-Control", "max-age=10"}, {"ETag", "\"v1\""}}, TestHttpResponse::text(304, ""), 30,
       false, 1, "If-None-Match", "\"v1\"", true, false, "cached body"},
      {"stale with Last-Modified", {{"Last-Modified", "Wed, 31 Dec 2025 00:00:00 GMT"}},
       TestHttpResponse::text(304, ""), 0, false, 1, "If-Modified-Since", "Wed, 31 Dec 2025 00:00:00 GMT", true,
       false, "cached body"},
      {"stale and changed", {{"ETag", "\"v1\""}}, TestHttpResponse::text(200, "new"), 0, false, 1, "If-None-Match",
       "\"v1\"", false, false, "new"},
      {"server error", {}, TestHttpResponse::text(500, "oops"), 0, false, 1, "", "", false, true, "cached body"},
      {"closed port", {}, TestHttpResponse::text(200, "new"), 0, true, 0, "", "", false, true, "cached body"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A path of its own gives each row its own route and cache file, so no row sees an earlier
    // one's copy.
    const std::string path = "/doc" + std::to_string(n++);
    serve(path, c.headers, c.later);
    auto first = cache_->fetch(server_.url(path));
    ASSERT_TRUE(first.ok()) << first.status().message();
    EXPECT_TRUE(first->fromNetwork);
    EXPECT_EQ(body(*first), "cached body");
    VirtualTime::advance(c.wait);
    // Forgets the first fetch, so that the count below covers the second one alone.
    server_.clearRequests();
    if (c.stopServer) server_.stop();
    auto second = cache_->fetch(server_.url(path));
    ASSERT_TRUE(second.ok()) << second.status().message();
    const auto requests = server_.requests();
    // Must be an assertion that stops the test: requests[0] is read below for the rows that expect
    // a conditional header.
    ASSERT_EQ(requests.size(), c.requests);
    if (*c.conditional) {
      EXPECT_EQ(requests[0].headers.value(c.conditional), c.expectHeader);
    }
    EXPECT_EQ(second->revalidated, c.revalidated);
    EXPECT_EQ(second->stale, c.stale);
    // A changed body replaces the contents under the same path, so the path alone does not tell
    // old from new.
    EXPECT_EQ(second->path, first->path);
    EXPECT_EQ(body(*second), c.body);
  }
}

TEST_F(DownloadCacheTest, NothingCachedAndAFailureIsAFailure) {
  server_.route("GET", "/broken", [](const TestHttpRequest&) { return TestHttpResponse::text(500, "oops"); });
  auto r = cache_->fetch(server_.url("/broken"));
  EXPECT_FALSE(r.ok());
  // The body of an error answer is not stored; otherwise a later failure could serve "oops" as a
  // cached copy.
  EXPECT_FALSE(pathExists(cache_->pathForURL(server_.url("/broken"))));
  server_.stop();
  EXPECT_FALSE(cache_->fetch(server_.url("/gone")).ok());
}

TEST_F(DownloadCacheTest, AsynchronousFetchAnswersOnTheMainLoopAndServesFreshCopiesWithoutARequest) {
  serve("/a", {{"Cache-Control", "max-age=60"}}, TestHttpResponse::text(200, "new"));
  std::vector<std::string> bodies;
  auto record = [&](Result<DownloadCacheResult> r) { bodies.push_back(r.ok() ? body(*r) : "failed"); };
  cache_->fetchAsync(server_.url("/a"), 30, record);
  // The callback runs only while the loop is driven, and the second fetch must wait for the first
  // to be stored before it can be served from disk. Had it gone to the server, its body would have
  // been "new".
  ASSERT_TRUE(VirtualTime::runUntil([&] { return bodies.size() == 1; }, 5));
  cache_->fetchAsync(server_.url("/a"), 30, record);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return bodies.size() == 2; }, 5));
  EXPECT_EQ(server_.requestCount(), 1u);
  EXPECT_EQ(bodies, (std::vector<std::string>{"cached body", "cached body"}));
}

}  // namespace
}  // namespace platform
