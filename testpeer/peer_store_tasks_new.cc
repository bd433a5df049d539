#include "testpeer/peer_store_tasks_new.h"

#include <mutex>

#include "testpeer/peer_store_tasks.h"

namespace testpeer {

using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kUploadScanInfo[] = "scanCode/uploadScanInfo";

Value failureOf(int code) { return Value(Dictionary{{"error_code", Value(code)}}); }

}  // namespace

struct PeerStoreNew::State {
  mutable std::mutex mu;
  std::function<std::string()> token;
  std::vector<Dictionary> uploads;
  std::vector<std::string> violations;

  Value upload(const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (const std::string why = storeCallViolation(req, "sm001", "1060", {"amount"}, "saletarget"); !why.empty()) {
      violations.push_back(std::string(kUploadScanInfo) + ": " + why);
      return failureOf(10001);
    }
    const Dictionary& p = req.params.dictionary();
    if (p.stringForKey("accesstoken") != expected) return failureOf(6001);
    uploads.push_back(p);
    return Value(Dictionary{{"result", Value("success")}});
  }
};

PeerStoreNew::PeerStoreNew() : state_(std::make_shared<State>()) {}

void PeerStoreNew::load(const Value&) {}

void PeerStoreNew::install(PeerStoreApi& api, std::function<std::string()> token) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->token = std::move(token);
  }
  std::shared_ptr<State> s = state_;
  api.setHandler(kUploadScanInfo, [s](const PeerStoreApi::Request& req) { return s->upload(req); });
}

std::vector<Dictionary> PeerStoreNew::uploads() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->uploads;
}

std::vector<std::string> PeerStoreNew::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

}  // namespace testpeer
