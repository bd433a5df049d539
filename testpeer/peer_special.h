// The staff API's special tasks as a model (the fixture's "specialTasks":
// {"tasks": [TASK…]}), answering on PeerStaffApi's action address. Each
// task is the reply row it answers with plus "state", the deadline state
// the server puts it in ("ydqwtb", "jrdqwtb", "jjdqwtb", "qtjxz",
// "ytbspz", or "ywc" for a finished one), which the rows do not carry:
//
//   task010  the count of tasks per state as decimal texts, every state
//            key present;
//   task001  {"rows": […]} in the fixture's order: with "conditions" (the
//            percent-escaped UTF-8 of a name part) the tasks whose
//            "taskname" holds it, else those of "type" ("" for all).
//
// The section's "app" is the module's tile, which joins the app list on the
// "special app" control line.
//
// Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_staff_api.h"

namespace testpeer {

class PeerAppsHttp;

class PeerSpecial {
 public:
  PeerSpecial();
  PeerSpecial(const PeerSpecial&) = delete;
  PeerSpecial& operator=(const PeerSpecial&) = delete;

  // The tasks of a "specialTasks" object (replacing the model's).
  void load(const platform::Dictionary& section);
  // Answers the two codes on `api` from now on.
  void install(PeerStaffApi& api);
  // The app list the tile joins (kept; must outlive this model's use).
  void setAppService(PeerAppsHttp* apps);
  // The tile joins the list once; false without a tile or a list.
  bool addAppToList();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Loads the fixture file's "specialTasks" (none: no tasks).
platform::Status loadSpecialFixture(const std::string& path, PeerSpecial& special);

void setControlledSpecial(PeerSpecial* special);
// One "special" control line's arguments: "app". The answer to print, or
// none when they do not fit.
std::optional<std::string> specialControl(const std::string& arguments);

}  // namespace testpeer
