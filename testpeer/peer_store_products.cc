/*
 * Keeps the reports that await a decision in one mutex-guarded State and answers three store-API
 * operations from it: the list, one report's pictures, and the decision that removes a report.
 * load and addReport fill the list, and install binds the handlers, which share ownership of State
 * with the model. A malformed call is recorded in violations and answered with error_code 10001, a
 * wrong token gets 6001 unrecorded, and a call whose content does not fit gets an error_msg text.
 */
#include "testpeer/peer_store_products.h"

#include <mutex>
#include <optional>

#include "testpeer/peer_store_tasks.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kProductList[] = "newCategoryHandle/initNewCategoryHandle";
constexpr char kProductPictures[] = "newCategoryHandle/initImgHandle";
constexpr char kProductHandle[] = "newCategoryHandle/subNewCategoryHandle";
constexpr const char* kProductPictureKeys[] = {"newCategoryImg1", "newCategoryImg2", "newCategoryImg3"};

Value productFailure(int code) { return Value(Dictionary{{"error_code", Value(code)}}); }
Value productMessage(const char* text) { return Value(Dictionary{{"error_msg", Value(text)}}); }

}  // namespace

struct PeerStoreProducts::State {
  mutable std::mutex mu;
  std::function<std::string()> token;
  std::vector<Dictionary> reports;
  Array reasons;
  std::vector<Dictionary> handled;
  std::vector<std::string> violations;
  // Grows with each id given out, so ids run NP2001, NP2002 and so on; load does not set it back.
  int nextId = 2001;

  // Needs mu held, since a malformed call is appended to violations. An empty result means the
  // call may go on.
  std::optional<Value> refused(const char* op, const PeerStoreApi::Request& req, const char* jkId, const char* mkId,
                               const std::vector<const char*>& fields, const std::string& expected) {
    return refusedStoreCall(op, req, jkId, mkId, fields, "storefeedback", expected, violations);
  }

  // The first match wins. The pointer leads into the vector, so it holds only under mu and until
  // reports grows or shrinks.
  Dictionary* report(const std::string& key, const std::string& value) {
    for (Dictionary& r : reports) {
      if (r.stringForKey(key) == value) return &r;
    }
    return nullptr;
  }

  Value list(const PeerStoreApi::Request& req) {
    // The token source is called before mu is taken: PeerStoreTasks passes one that locks its own
    // mutex, and this order keeps the two locks from nesting.
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto no = refused(kProductList, req, "storefeedback3003", "sapfeedback_3003", {}, expected)) return *no;
    Array rows;
    for (const Dictionary& r : reports) {
      // The pictures are erased from a copy, so the stored report still has them for the pictures
      // call.
      Dictionary row = r;
      for (const char* key : kProductPictureKeys) row.erase(key);
      rows.emplace_back(std::move(row));
    }
    return Value(Dictionary{{"newCategorys", Value(std::move(rows))}, {"reasons", Value(reasons)}});
  }

  // The pictures call carries the report's two keys and the token only.
  Value pictures(const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    const Dictionary& p = req.params.dictionary();
    std::string why;
    // why keeps the first fault found; the later checks run only while it is empty.
    if (req.fieldName != "storefeedback") why = "post key " + req.fieldName;
    for (const char* field : {"id", "categoryormodel", "accesstoken"}) {
      if (why.empty() && !p[field].isString()) why = std::string("field ") + field;
    }
    // The loop has proved the three keys present, so a size of 3 leaves room for no others. A call
    // that also sends jkId has size 4 and is recorded as a violation.
    if (why.empty() && p.size() != 3) why = "fields beyond the report's and the token";
    if (!why.empty()) {
      violations.push_back(std::string(kProductPictures) + ": " + why);
      return productFailure(10001);
    }
    if (p.stringForKey("accesstoken") != expected) return productFailure(6001);
    const Dictionary* r = report("id", p.stringForKey("id"));
    // The id finds the report and categoryormodel must then agree with it; a right id with another
    // report's categoryormodel is answered like an unknown report.
    if (!r || r->stringForKey("categoryormodel") != p.stringForKey("categoryormodel")) {
      return productMessage("该提报不存在或已处理");
    }
    Dictionary answer;
    for (const char* key : kProductPictureKeys) {
      // A picture the report lacks is left out of the answer, not sent as empty text.
      if (r->contains(key)) answer.set(key, (*r)[key]);
    }
    return Value(std::move(answer));
  }

  Value handle(const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    const Dictionary& p = req.params.dictionary();
    const bool import = p.stringForKey("isImport") == "Y";
    // Anything but "Y" is checked against the decline's fields. So "X" without notImportCode is a
    // violation, while "X" with all the fields passes here and gets the message about the handling
    // below.
    const std::vector<const char*> fields =
        import ? std::vector<const char*>{"isImport", "itemCode", "categoryormodel"}
               : std::vector<const char*>{"isImport", "notImportCode", "notImportDesc", "categoryormodel"};
    if (auto no = refused(kProductHandle, req, "storefeedback3004", "sapfeedback_3004", fields, expected)) return *no;
    if (!import && p.stringForKey("isImport") != "N") return productMessage("处理方式有误");
    if (p.contains("id")) {
      violations.push_back(std::string(kProductHandle) + ": id sent");
      return productFailure(10001);
    }
    // The field check above accepts an empty string, so an empty itemCode gets this far and is
    // answered by message, without a violation.
    if (import && p.stringForKey("itemCode").empty()) return productMessage("请输入商品编码");
    const std::string key = p.stringForKey("categoryormodel");
    for (auto it = reports.begin(); it != reports.end(); ++it) {
      if (it->stringForKey("categoryormodel") != key) continue;
      // Erasing invalidates the iterator, so the loop must not go on after it. One answer removes
      // one report: two with the same categoryormodel need two answers.
      reports.erase(it);
      handled.push_back(p);
      return Value(Dictionary{{"result", Value("success")}});
    }
    return productMessage("该提报不存在或已处理");
  }
};

PeerStoreProducts::PeerStoreProducts() : state_(std::make_shared<State>()) {}

void PeerStoreProducts::load(const Value& fixture) {
  const Value& section = fixture["storeProducts"];
  std::lock_guard<std::mutex> lock(state_->mu);
  // Reports and reasons are replaced, while handled, violations and nextId carry over. Fixture
  // reports are stored as given, without the keys that addReport fills in.
  state_->reports.clear();
  for (const Value& r : section["reports"].array()) state_->reports.push_back(r.dictionary());
  state_->reasons = section["reasons"].array();
}

Dictionary PeerStoreProducts::addReport(Dictionary report) {
  std::lock_guard<std::mutex> lock(state_->mu);
  // The id comes first because categoryormodel falls back on it: a report with neither key is
  // stored with "NP2001" in both.
  if (report.stringForKey("id").empty()) report.set("id", Value("NP" + std::to_string(state_->nextId++)));
  if (report.stringForKey("categoryormodel").empty()) report.set("categoryormodel", report["id"]);
  state_->reports.push_back(report);
  return report;
}

std::vector<Dictionary> PeerStoreProducts::reports() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->reports;
}

std::vector<Dictionary> PeerStoreProducts::handled() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->handled;
}

std::vector<std::string> PeerStoreProducts::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

void PeerStoreProducts::install(PeerStoreApi& api, std::function<std::string()> token) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->token = std::move(token);
  }
  std::shared_ptr<State> s = state_;
  api.setHandler(kProductList, [s](const PeerStoreApi::Request& req) { return s->list(req); });
  api.setHandler(kProductPictures, [s](const PeerStoreApi::Request& req) { return s->pictures(req); });
  api.setHandler(kProductHandle, [s](const PeerStoreApi::Request& req) { return s->handle(req); });
}

}  // namespace testpeer
