// The news server of the news centre on the peer's HTTP side, from the
// fixture's "news" section:
//
//   GET /app/c?appKey=&params=&signature=      articles and videos by "flag", "tid",
//                                              "title" (a part of it),
//                                              "page" and "pageSize"
//   GET /app/ac?…                              activities by "title",
//                                              "page", "pageSize" (served as
//                                              text/html, as the real one)
//   GET /app/t?…                               the channel list ("params" empty)
//   GET /app/ac/likeUp|likeDown|shareUp|viewCount?…   {"id"}: counted
//   GET /news/pic/<name>                       the pictures the items name
//
// Every request must carry the fixture's "appKey" and "signature" = MD5 of
// the received "params" text (percent-decoded, never re-serialised) followed
// by the signing key; anything else answers 403 and is recorded. Lists
// answer {"data": {"list": [...], "pageSize", "totalPage", "totalRow",
// "firstPage", "lastPage"}}, the channels {"data": [...]}, counters
// {"data": 1} (0 for an unknown id). The mode (a control line) changes every
// answer: a stall, 500, a body that is not JSON, no "data", no "list",
// items full of nulls, an empty list.
//
// "{http}" in the fixture names this side's address. Thread-safe.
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
#include "platform/testsupport/http_test_server.h"
#include "platform/value.h"

namespace testpeer {

class PeerAppsHttp;

class PeerNews {
 public:
  enum class Mode { Normal, Stall, ServerError, NotJson, NoData, NoList, Nulls, Empty };
  static std::optional<Mode> modeNamed(std::string_view word);

  PeerNews();
  PeerNews(const PeerNews&) = delete;
  PeerNews& operator=(const PeerNews&) = delete;

  void setKeys(std::string appKey, std::string signKey);
  // Items in the order the pages list them; "{http}" texts are filled at
  // install.
  void setActivities(platform::Array items);
  void setArticles(platform::Array items);
  void setChannels(platform::Array channels);
  // Adds the routes to `server` (which must outlive their use); `base` is
  // the side's address for "{http}".
  void install(platform::HttpTestServer& server, const std::string& base);
  void setMode(Mode mode);
  // The news app's record for the app list, and the app service the
  // control line "news app" adds it to (so the fixture's list, which other
  // runs count, stays as it is until a run asks).
  void setApp(platform::Value app);
  void setAppService(PeerAppsHttp* apps);
  // False when there is no record or no app service; adding twice adds once.
  bool addAppToList();

  struct Request {
    std::string path;
    std::string params;  // the received text
    bool signatureHolds = false;
  };
  std::vector<Request> requests() const;
  std::vector<Request> requestsOf(std::string_view path) const;
  // How often `path` counted `id`.
  int counted(std::string_view path, std::int64_t id) const;
  std::vector<std::string> violations() const;

  // Lower-case hex MD5 of the bytes: the server's own.
  static std::string md5Hex(std::string_view text);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The "news" section of the fixture: {"appKey", "signKey", "activities",
// "articles", "videos" (served with the articles), "channels", "app"}. A fixture without one leaves the server empty.
platform::Status loadNewsFixture(const std::string& path, PeerNews& news);

// The news server control lines change (the running peer's).
void setControlledNews(PeerNews* news);
PeerNews* controlledNews();

}  // namespace testpeer
