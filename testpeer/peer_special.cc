#include "testpeer/peer_special.h"

#include <mutex>
#include <sstream>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/url.h"
#include "testpeer/peer_apps_http.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr const char* kStates[] = {"ydqwtb", "jrdqwtb", "jjdqwtb", "qtjxz", "ytbspz", "ywc"};

}  // namespace

struct PeerSpecial::State {
  std::mutex mu;
  Array tasks;
  Value app;
  PeerAppsHttp* apps = nullptr;

  Dictionary counts() const {
    Dictionary out;
    for (const char* key : kStates) {
      int n = 0;
      for (const Value& t : tasks) n += t["state"].stringValue() == key ? 1 : 0;
      out.set(key, Value(std::to_string(n)));
    }
    return out;
  }
  Dictionary rows(const Dictionary& params) const {
    std::string part;
    const std::string conditions = params.stringForKey("conditions");
    if (!conditions.empty()) {
      auto decoded = platform::percentDecode(conditions);
      part = decoded.ok() ? *decoded : conditions;
    }
    const std::string type = params.stringForKey("type");
    Array out;
    for (const Value& t : tasks) {
      if (!t.isDictionary()) continue;
      const bool fits = !part.empty() ? t["taskname"].stringValue().find(part) != std::string::npos
                                      : type.empty() || t["state"].stringValue() == type;
      if (!fits) continue;
      Dictionary row;
      for (const auto& [key, value] : t.dictionary()) {
        if (key != "state") row.set(key, value);
      }
      out.push_back(Value(std::move(row)));
    }
    return Dictionary{{"rows", Value(std::move(out))}};
  }
};

PeerSpecial::PeerSpecial() : state_(std::make_shared<State>()) {}

void PeerSpecial::load(const Dictionary& section) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->tasks = section["tasks"].isArray() ? section["tasks"].array() : Array{};
  state_->app = section["app"];
}

void PeerSpecial::setAppService(PeerAppsHttp* apps) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->apps = apps;
}

bool PeerSpecial::addAppToList() {
  Value app;
  PeerAppsHttp* apps = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    app = state_->app;
    apps = state_->apps;
  }
  if (!apps || !app.isDictionary()) return false;
  Array list = apps->apps();
  for (const Value& listed : list) {
    if (listed["appid"] == app["appid"]) return true;
  }
  list.push_back(app);
  apps->setApps(std::move(list));
  return true;
}

void PeerSpecial::install(PeerStaffApi& api) {
  using Answer = PeerStaffApi::Answer;
  std::shared_ptr<State> s = state_;
  api.setHandler("task010", [s](const PeerStaffApi::Request&) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    return Answer{Value(s->counts()), std::nullopt};
  });
  api.setHandler("task001", [s](const PeerStaffApi::Request& r) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    return Answer{Value(s->rows(r.params)), std::nullopt};
  });
}

platform::Status loadSpecialFixture(const std::string& path, PeerSpecial& special) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& section = (*doc)["specialTasks"];
  if (section.isDictionary()) special.load(section.dictionary());
  return platform::Status();
}

namespace {

platform::Installed<PeerSpecial*>& specialSlot() {
  static platform::Installed<PeerSpecial*> slot;
  return slot;
}

}  // namespace

void setControlledSpecial(PeerSpecial* special) { specialSlot().set(special); }

std::optional<std::string> specialControl(const std::string& arguments) {
  std::istringstream words(arguments);
  std::string word;
  if (!(words >> word) || word != "app") return std::nullopt;
  PeerSpecial* special = specialSlot().get();
  if (!special) return "special: there is no special-task model";
  return special->addAppToList() ? "" : "special: no app record or no app list";
}

}  // namespace testpeer
