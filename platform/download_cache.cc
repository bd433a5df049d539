/*
 * Keeps downloaded bodies on disk under names hashed from their URLs, each with a JSON meta file
 * for its freshness limit, validators, content type and final address. A fetch first plans from
 * what the disk holds: a fresh entry is answered without the network, otherwise a request goes
 * out, conditional if validators were kept. Completion turns the response into a renewed entry, a
 * new body, the old body marked stale, or an error. The synchronous and asynchronous fetches share
 * both steps.
 */
#include "platform/download_cache.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/runloop.h"

namespace platform {
namespace {

// App pages and app lists; anything larger is not a document to keep.
constexpr std::int64_t kMaxCachedBodyBytes = 16 << 20;

// The freshness limit (wall seconds) the answer's headers grant from `now`;
// `now` itself when they grant none (the entry is stale at once).
double freshUntil(const HttpHeaders& headers, double now) {
  const std::string cacheControl = toLowerAscii(headers.value("Cache-Control"));
  // These directives win over max-age, which wins over Expires. With now at 1000, "max-age=600"
  // gives 1600, but "max-age=600, no-cache" gives 1000.
  if (cacheControl.find("no-cache") != std::string::npos || cacheControl.find("no-store") != std::string::npos) {
    return now;
  }
  const auto maxAge = cacheControl.find("max-age=");
  if (maxAge != std::string::npos) {
    // Skips the 8 characters of "max-age="; strtod then stops at the first character that is not
    // part of a number, so "max-age=60, public" reads 60. A value not starting with a digit leaves
    // the decision to Expires.
    const char* digits = cacheControl.c_str() + maxAge + 8;
    if (std::isdigit(static_cast<unsigned char>(*digits))) return now + std::strtod(digits, nullptr);
  }
  const auto expires = headers.get("Expires");
  if (expires) {
    const time_t t = curl_getdate(expires->c_str(), nullptr);
    // curl_getdate returns -1 for a date it cannot parse, which grants no freshness.
    if (t > 0) return static_cast<double>(t);
  }
  return now;
}

// A missing, unreadable or malformed meta file gives an empty dictionary, so callers treat all
// three alike.
Dictionary readMeta(const std::string& path) {
  auto text = readWholeText(path);
  if (!text.ok()) return {};
  auto parsed = parseJson(*text);
  return parsed.ok() ? parsed->dictionary() : Dictionary();
}

}  // namespace

// What the disk held for one URL before the request; complete() goes by this snapshot and does not
// look for the body again.
struct DownloadCache::Plan {
  std::string url;
  std::string path;
  std::string metaPath;
  bool cached = false;
  bool fresh = false;
  std::string contentType;  // the cached body's
  std::string sourceUrl;    // where the cached body came from
  HttpRequest request;
};

DownloadCache::DownloadCache(std::string folder, HttpClient* client)
    : folder_(folder.empty() ? AppHome::caches() : std::move(folder)), client_(client) {}

std::string DownloadCache::keyForURL(const std::string& url) {
  std::string hex = hexString(md5(ByteView(reinterpret_cast<const std::uint8_t*>(url.data()), url.size())));
  // The 32 hex digits are file names on disk, so changing their case would lose existing entries
  // on a case-sensitive file system.
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

std::string DownloadCache::pathForURL(const std::string& url) const { return folder_ + "/" + keyForURL(url); }

std::string DownloadCache::cachedContentType(const std::string& url) const {
  return readMeta(pathForURL(url) + ".meta").stringForKey("contentType");
}

std::string DownloadCache::cachedSourceURL(const std::string& url) const {
  const std::string source = readMeta(pathForURL(url) + ".meta").stringForKey("sourceUrl");
  return source.empty() ? url : source;
}

DownloadCache::Plan DownloadCache::plan(const std::string& url, double timeoutSeconds) const {
  Plan p;
  p.url = url;
  p.path = pathForURL(url);
  p.metaPath = p.path + ".meta";
  p.request.url = url;
  p.request.timeoutSeconds = timeoutSeconds;
  p.request.maxBodyBytes = kMaxCachedBodyBytes;
  p.sourceUrl = url;
  p.cached = pathExists(p.path);
  // Without a body the meta file is ignored: sending its validators could bring a 304 with nothing
  // to serve.
  if (!p.cached) return p;
  const Dictionary meta = readMeta(p.metaPath);
  p.fresh = meta.doubleForKey("freshUntil") > wallNow();
  p.contentType = meta.stringForKey("contentType");
  if (const std::string source = meta.stringForKey("sourceUrl"); !source.empty()) p.sourceUrl = source;
  const std::string etag = meta.stringForKey("etag");
  const std::string lastModified = meta.stringForKey("lastModified");
  if (!etag.empty()) p.request.headers.set("If-None-Match", etag);
  if (!lastModified.empty()) p.request.headers.set("If-Modified-Since", lastModified);
  return p;
}

Result<DownloadCacheResult> DownloadCache::complete(const Plan& p, const HttpResponse& r) const {
  DownloadCacheResult out;
  out.path = p.path;
  out.contentType = p.contentType;
  out.url = p.sourceUrl;
  const bool answered = r.ok() && r.status > 0 && r.status < 400;
  // A 304 with no cached body matches neither this branch nor the 2xx one and ends as notFound.
  if (answered && r.status == 304 && p.cached) {
    out.revalidated = true;
    Dictionary meta = readMeta(p.metaPath);
    // Only the limit changes; validators, type and source stay. A 304 without freshness headers
    // leaves the entry due for another check at the next fetch.
    meta.set("freshUntil", freshUntil(r.headers, wallNow()));
    if (auto json = writeJson(Value(meta)); json.ok()) (void)atomicWrite(p.metaPath, *json);
    return out;
  }
  if (answered && r.status >= 200 && r.status < 300) {
    if (Status s = createFolder(folder_); !s.isOk()) return s;
    // The meta file goes first: a crash between the two leaves a body
    // without validators (refetched), never validators for another body.
    (void)removeItem(p.metaPath);
    if (Status s = atomicWrite(p.path, r.body); !s.isOk()) return s;
    Dictionary meta{{"url", Value(p.url)}, {"freshUntil", Value(freshUntil(r.headers, wallNow()))}};
    if (auto etag = r.headers.get("ETag")) meta.set("etag", Value(*etag));
    if (auto lm = r.headers.get("Last-Modified")) meta.set("lastModified", Value(*lm));
    if (auto type = r.headers.get("Content-Type")) meta.set("contentType", Value(*type));
    out.contentType = r.headers.value("Content-Type");
    // A redirected answer is the other address's document.
    out.url = r.url.empty() ? p.url : r.url;
    if (out.url != p.url) meta.set("sourceUrl", Value(out.url));
    // A failed meta write does not fail the download, since the body is already in place.
    if (auto json = writeJson(Value(meta)); json.ok()) (void)atomicWrite(p.metaPath, *json);
    out.fromNetwork = true;
    return out;
  }
  // Reached by transport errors and by statuses such as 404 or 500: the old body is served and its
  // files stay untouched.
  if (p.cached) {
    out.stale = true;
    return out;
  }
  if (!r.ok()) return Status::ioError(std::string("download failed: ") + httpErrorName(r.error));
  return Status::notFound("download answered status " + std::to_string(r.status));
}

Result<DownloadCacheResult> DownloadCache::fetch(const std::string& url, double timeoutSeconds) {
  Plan p = plan(url, timeoutSeconds);
  if (p.fresh) return DownloadCacheResult{p.path, false, false, false, p.contentType, p.sourceUrl};
  HttpClient& client = client_ ? *client_ : HttpClient::shared();
  return complete(p, client.send(p.request));
}

std::shared_ptr<HttpTask> DownloadCache::fetchAsync(const std::string& url, double timeoutSeconds,
                                                    std::function<void(Result<DownloadCacheResult>)> done) {
  auto p = std::make_shared<Plan>(plan(url, timeoutSeconds));
  if (p->fresh) {
    // Even a disk answer is delivered through the main queue, so a caller on the main thread gets
    // its return value before done runs. The null task means no request was started.
    dispatchAsyncMain([done = std::move(done), path = p->path, type = p->contentType, source = p->sourceUrl] {
      done(DownloadCacheResult{path, false, false, false, type, source});
    });
    return nullptr;
  }
  HttpClient& client = client_ ? *client_ : HttpClient::shared();
  // Both callbacks share this handler because complete() sorts success from failure itself. The
  // plan is kept alive by the shared pointer, but the cache is held by a plain this and must
  // outlive the task.
  auto finish = [this, p, done](const HttpResponse& r) { done(complete(*p, r)); };
  HttpCallbacks callbacks;
  callbacks.onFinish = finish;
  callbacks.onFailure = finish;
  return client.start(p->request, std::move(callbacks));
}

}  // namespace platform
