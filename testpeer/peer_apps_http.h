// The app platform's services on the peer's HTTP side:
//
//   GET <prefix>FilesService/appuser?userid=U&usercode=C&compid=N&logintype=2
//        the app list: a JSON array of the served app objects, or (by mode)
//        an empty array, a lone object, text that is not JSON, or a 500
//   GET <prefix>FilesService/getAppInfo?userid=U&usercode=C&compid=N&logintype=2&appid=0&action=playimg
//        the banner configuration as set
//
// and every file the served apps name under "{http}" (replaced by the HTTP
// side's "http://127.0.0.1:<port>"): "logopath" and "apppics" as small PNG
// tiles (colour "logocolor", "#rrggbb"), "cacheurl" pages with an ETag (a
// matching If-None-Match answers 304). Requests are counted per path.
// A list or banner request without userid, usercode or logintype 2 is a
// violation.
//
// Thread-safe; handlers run on the HTTP side's threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_http.h"

namespace testpeer {

class PeerAppsHttp {
 public:
  enum class ListMode { Array, Empty, Object, NotJson, ServerError };
  static std::optional<ListMode> listModeNamed(std::string_view name);  // array empty object nonjson 500

  PeerAppsHttp();
  PeerAppsHttp(const PeerAppsHttp&) = delete;
  PeerAppsHttp& operator=(const PeerAppsHttp&) = delete;

  // Adds the routes to `http` (which must outlive the routes' use).
  void install(PeerHttp& http);
  // The app objects served (and the files they name).
  void setApps(platform::Array apps);
  platform::Array apps() const;
  // Appends the record unless an app of its "appid" is listed; false for
  // no record.
  bool addAppOnce(const platform::Value& app);
  void setListMode(ListMode mode);
  // The banner answer, served as JSON.
  void setBanner(platform::Value answer);
  // {"status": "success", "data": {"playimage": images, "playinterval": interval}}.
  static platform::Value bannerAnswer(const std::string& status, const std::string& images,
                                      const std::string& interval);

  // A file of its own under `path` (counted like the others).
  void setFile(const std::string& path, std::string bytes, std::string contentType = "image/png");
  // Requests of the HTTP side for `path` (the part before '?'), answered
  // here or not.
  std::size_t requestsOf(const std::string& path) const;
  std::size_t listRequests() const;
  std::size_t bannerRequests() const;
  // "http://127.0.0.1:<port>" once installed.
  std::string base() const;
  std::vector<std::string> violations() const;

  // A square PNG tile of one colour.
  static std::string tilePng(int size, std::uint32_t rgb);

 private:
  struct State;
  void serveNamedFiles();
  std::shared_ptr<State> state_;
  PeerHttp* http_ = nullptr;
};

// Fills `apps` from the "apps" object of a fixture file: "list" (app
// objects), "banner" (the banner answer); none: nothing served but empty
// answers.
platform::Status loadAppsFixture(const std::string& path, PeerAppsHttp& apps);

// The service the peer program's control lines drive (none: "applist"
// answers that there is none).
void setControlledApps(PeerAppsHttp* apps);
// One "applist" control line's arguments: a list mode, or "banner STATUS
// IMAGES" (IMAGES joined by "|"). The answer to print, or none when the
// arguments do not fit.
std::optional<std::string> appListControl(const std::string& arguments);

}  // namespace testpeer
