#include "testpeer/peer_store_tasks_new.h"

#include <mutex>
#include <optional>

#include "testpeer/peer_store_tasks.h"

namespace testpeer {

using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kUploadScanInfo[] = "scanCode/uploadScanInfo";
constexpr char kPricePage01[] = "priceChangeApp/findPriceChangeByPage01";
constexpr char kPricePage02[] = "priceChangeApp/findPriceChangeByPage02";
constexpr char kVerifyPrice[] = "priceChangeApp/verifyPriceChange";
constexpr char kListCoupons[] = "jlApiApp/listPageApplyInfo";
constexpr char kSaveCoupon[] = "jlApiApp/saveApplyInfo";

}  // namespace

struct PeerStoreNew::State {
  mutable std::mutex mu;
  std::function<std::string()> token;
  std::vector<Dictionary> uploads;
  std::vector<Dictionary> prices;
  std::vector<Dictionary> coupons;
  std::vector<std::string> violations;

  // The common checks; the violation's answer, or none.
  std::optional<Value> refused(const char* op, const PeerStoreApi::Request& req, const char* jkId, const char* mkId,
                               const std::vector<const char*>& fields, const char* postKey,
                               const std::string& expected) {
    return refusedStoreCall(op, req, jkId, mkId, fields, postKey, expected, violations);
  }

  Value pricePage(const char* op, const std::string& status, const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto no = refused(op, req, "", "", {"currentItemNo", "loadCount", "status"}, "pricepush", expected)) {
      return *no;
    }
    const Dictionary& p = req.params.dictionary();
    if (p.stringForKey("status") != status) {
      violations.push_back(std::string(op) + ": status " + p.stringForKey("status"));
      return Value(Dictionary{{"flag", Value("0")}, {"message", Value("参数错误")}});
    }
    const std::size_t from = storeCallCount(p.stringForKey("currentItemNo"));
    const std::size_t size = storeCallCount(p.stringForKey("loadCount"));
    platform::Array rows;
    std::size_t seen = 0;
    for (const Dictionary& n : prices) {
      if (n.stringForKey("status") != status) continue;
      if (seen++ < from || rows.size() >= size) continue;
      Dictionary row = n;
      row.erase("status");
      rows.emplace_back(std::move(row));
    }
    return Value(Dictionary{{"flag", Value("1")}, {"dataList", Value(std::move(rows))}});
  }

  Value listCoupons(const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto no = refused(kListCoupons, req, "jl001", "1050", {"currentItemNo", "loadCount", "isChecked"},
                          "saletarget", expected)) {
      return *no;
    }
    const Dictionary& p = req.params.dictionary();
    const bool reviewed = p.stringForKey("isChecked") == "1";
    const std::size_t from = storeCallCount(p.stringForKey("currentItemNo"));
    const std::size_t size = storeCallCount(p.stringForKey("loadCount"));
    platform::Array rows;
    std::size_t seen = 0;
    for (const Dictionary& a : coupons) {
      if ((a.stringForKey("status") != "0") != reviewed) continue;
      if (seen++ < from || rows.size() >= size) continue;
      rows.emplace_back(a);
    }
    return Value(Dictionary{{"result", Value(std::move(rows))}});
  }

  Value saveCoupon(const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto no = refused(kSaveCoupon, req, "jl002", "1051", {"status", "uuid"}, "saletarget", expected)) return *no;
    const Dictionary& p = req.params.dictionary();
    const std::string status = p.stringForKey("status");
    if (status != "1" && status != "2") return Value(Dictionary{{"result", Value("审批状态有误")}});
    for (Dictionary& a : coupons) {
      if (a.stringForKey("uuid") != p.stringForKey("uuid") || a.stringForKey("status") != "0") continue;
      a.set("status", Value(status));
      return Value(Dictionary{{"result", Value("success")}});
    }
    return Value(Dictionary{{"result", Value("该申请已审批")}});
  }

  Value verifyPrice(const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto no = refused(kVerifyPrice, req, "", "", {"recordId"}, "pricepush", expected)) return *no;
    const std::string id = req.params.dictionary().stringForKey("recordId");
    for (Dictionary& n : prices) {
      if (n.stringForKey("recordId") != id || n.stringForKey("status") != "0") continue;
      n.set("status", Value("1"));
      return Value(Dictionary{{"flag", Value("1")}, {"message", Value("")}});
    }
    return Value(Dictionary{{"flag", Value("0")}, {"message", Value("该价格变动无需确认")}});
  }

  Value upload(const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto no = refused(kUploadScanInfo, req, "sm001", "1060", {"amount"}, "saletarget", expected)) return *no;
    uploads.push_back(req.params.dictionary());
    return Value(Dictionary{{"result", Value("success")}});
  }
};

PeerStoreNew::PeerStoreNew() : state_(std::make_shared<State>()) {}

void PeerStoreNew::load(const Value& fixture) {
  const Value& section = fixture["storeNew"];
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->prices.clear();
  for (const Value& n : section["priceChanges"].array()) state_->prices.push_back(n.dictionary());
  state_->coupons.clear();
  for (const Value& a : section["coupons"].array()) state_->coupons.push_back(a.dictionary());
}

void PeerStoreNew::addCoupon(Dictionary application) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->coupons.push_back(std::move(application));
}

std::vector<Dictionary> PeerStoreNew::coupons() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->coupons;
}

void PeerStoreNew::addPriceChange(Dictionary notice) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->prices.push_back(std::move(notice));
}

std::vector<Dictionary> PeerStoreNew::priceChanges() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->prices;
}

void PeerStoreNew::install(PeerStoreApi& api, std::function<std::string()> token) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->token = std::move(token);
  }
  std::shared_ptr<State> s = state_;
  api.setHandler(kUploadScanInfo, [s](const PeerStoreApi::Request& req) { return s->upload(req); });
  api.setHandler(kPricePage01, [s](const PeerStoreApi::Request& req) { return s->pricePage(kPricePage01, "0", req); });
  api.setHandler(kPricePage02, [s](const PeerStoreApi::Request& req) { return s->pricePage(kPricePage02, "1", req); });
  api.setHandler(kVerifyPrice, [s](const PeerStoreApi::Request& req) { return s->verifyPrice(req); });
  api.setHandler(kListCoupons, [s](const PeerStoreApi::Request& req) { return s->listCoupons(req); });
  api.setHandler(kSaveCoupon, [s](const PeerStoreApi::Request& req) { return s->saveCoupon(req); });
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
