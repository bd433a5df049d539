// Disk cache of downloaded documents: one file per URL in a folder (the
// application's caches folder by default), named by the upper-case MD5 hex of
// the URL text. The validators and the freshness limit of each entry sit in a
// small JSON file beside it ("<key>.meta"), so the body file is the document's
// bytes exactly and can be handed to a web view or read as it is.
//
//   fresh (Cache-Control max-age or Expires, on the platform's wall clock)
//                                    -> the cached file, no request
//   stale with ETag / Last-Modified  -> If-None-Match / If-Modified-Since;
//                                       304 -> the cached file
//   200                              -> written atomically, then named
//   any failure (status >= 400, no connection, time-out)
//                                    -> the cached file when there is one
// Certificates are checked by the HTTP client as for every request.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/status.h"

namespace platform {

struct DownloadCacheResult {
  std::string path;         // the cached file holding the body
  bool fromNetwork = false;  // a 200 wrote it now
  bool revalidated = false;  // a 304 confirmed the cached copy
  bool stale = false;        // served from the cache after a failure
  std::string contentType;   // of the answer that wrote the body ("" unknown)
  // The address the body came from after redirects: the base a page of it
  // must load with (its origin, not the requested one's).
  std::string url;
};

class DownloadCache {
 public:
  // `folder` empty: AppHome::caches(). `client` null: HttpClient::shared().
  explicit DownloadCache(std::string folder = {}, HttpClient* client = nullptr);

  // Upper-case MD5 hex of the URL's bytes.
  static std::string keyForURL(const std::string& url);
  std::string pathForURL(const std::string& url) const;
  // The Content-Type kept with the cached body of `url` ("" when unknown).
  std::string cachedContentType(const std::string& url) const;
  // The address the cached body of `url` came from after redirects (`url`
  // itself when it was not redirected or nothing is known).
  std::string cachedSourceURL(const std::string& url) const;

  // Blocks (any thread) until the document is known; a failure with nothing
  // cached answers the HTTP error.
  Result<DownloadCacheResult> fetch(const std::string& url, double timeoutSeconds = 60);
  // The same, answering on the main loop. The returned task (null when the
  // answer is already queued, for a fresh entry) cancels it; cancel it before
  // the cache goes.
  std::shared_ptr<HttpTask> fetchAsync(const std::string& url, double timeoutSeconds,
                                       std::function<void(Result<DownloadCacheResult>)> done);

 private:
  struct Plan;
  Plan plan(const std::string& url, double timeoutSeconds) const;
  Result<DownloadCacheResult> complete(const Plan& plan, const HttpResponse& response) const;

  std::string folder_;
  HttpClient* client_;
};

}  // namespace platform
