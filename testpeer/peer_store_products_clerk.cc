/*
 * Answers the clerk's four new-product operations: the categories, the brands by page, and two
 * kinds of report that share one checking routine. A report passes the common call check, then the
 * picture check, then for a new model the category check, and is stored in the form the manager's
 * list reads. The handler then passes it to the callback given to install, after the lock is
 * released. Malformed calls go into violations; a refused picture or category only changes the
 * answer.
 */
#include "testpeer/peer_store_products_clerk.h"

#include <mutex>
#include <optional>

#include "platform/crypto.h"
#include "testpeer/peer_store_tasks.h"

namespace testpeer {

using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kInitModels[] = "newModelsReport/initModelsReport";
constexpr char kBrands[] = "goodsApp/findGoodsBrands";
constexpr char kSubModels[] = "newModelsReport/subModelsReport";
constexpr char kSubCategory[] = "newCategoryReport/subNewCategoryReport";
constexpr const char* kPictureKeys[] = {"newCategoryImg1", "newCategoryImg2", "newCategoryImg3"};

// PNG or JPEG bytes in strict Base64 (line breaks allowed).
bool isPicture(const std::string& text) {
  // Strict decoding turns text that is not Base64 into a failed result, which counts as no
  // picture.
  auto bytes = platform::base64Decode(text, platform::Base64Decoding::Strict);
  // The size test must precede the comparisons below, which read bytes 0 to 3.
  if (!bytes.ok() || bytes->size() < 4) return false;
  const auto& b = *bytes;
  // Only the leading signature is compared, 89 50 4E 47 for PNG or FF D8 for JPEG; the image
  // itself is not decoded.
  const bool png = b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
  const bool jpeg = b[0] == 0xFF && b[1] == 0xD8;
  return png || jpeg;
}

Value refusal(const char* text) { return Value(Dictionary{{"error_msg", Value(text)}}); }

}  // namespace

struct PeerStoreProductsClerk::State {
  mutable std::mutex mu;
  std::function<std::string()> token;
  Accepted accepted;
  std::string reporter;
  platform::Array categories;
  std::vector<Dictionary> brands;
  std::vector<Dictionary> reports;
  std::vector<std::string> violations;

  // Needs mu held, since it may append to violations.
  std::optional<Value> refused(const char* op, const PeerStoreApi::Request& req, const char* jkId, const char* mkId,
                               const std::vector<const char*>& fields, const std::string& expected) {
    return refusedStoreCall(op, req, jkId, mkId, fields, "storefeedback", expected, violations);
  }

  Value initModels(const PeerStoreApi::Request& req) {
    // Called before mu is taken, so that a token source with a lock of its own does not run under
    // this one.
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto no = refused(kInitModels, req, "storefeedback3006", "sapfeedback_3006", {}, expected)) return *no;
    return Value(Dictionary{{"data", Value(categories)}});
  }

  Value brandPage(const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto no = refused(kBrands, req, "storefeedback102", "goods_002", {"currentItemNo", "loadCount", "cnText"},
                          expected)) {
      return *no;
    }
    const Dictionary& p = req.params.dictionary();
    const std::string text = p.stringForKey("cnText");
    // Text that is not all digits counts as 0, so a bad currentItemNo starts at the first brand
    // and a bad loadCount gives an empty page.
    const std::size_t from = storeCallCount(p.stringForKey("currentItemNo"));
    const std::size_t size = storeCallCount(p.stringForKey("loadCount"));
    platform::Array rows;
    std::size_t seen = 0;
    for (const Dictionary& b : brands) {
      // Brands that fail the filter are skipped before seen counts them, so the offset runs over
      // the matches and not over the whole list. An empty cnText matches every brand.
      if (!text.empty() && b.stringForKey("keyName").find(text) == std::string::npos) continue;
      // With from 20 and size 20, matches 0 to 19 are passed over, 20 to 39 are taken, and later
      // ones fall to the size test.
      if (seen++ < from || rows.size() >= size) continue;
      rows.emplace_back(b);
    }
    return Value(Dictionary{{"result", Value(std::move(rows))}});
  }

  // The accepted report, or the refusal to answer.
  Value report(const char* op, const PeerStoreApi::Request& req, bool newModel, std::optional<Dictionary>& accepted) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    std::vector<const char*> fields = {"categoryDesc", "modelDesc", "mainDesc", kPictureKeys[0], kPictureKeys[1],
                                       kPictureKeys[2], "dealer"};
    // The two kinds of report differ in their codes and in these fields: a new model names its
    // category and brand by code, a new category carries reportEmId instead.
    if (newModel) {
      fields.insert(fields.end(), {"categoryCode", "brandCode", "brandName"});
    } else {
      fields.push_back("reportEmId");
    }
    if (auto no = newModel ? refused(op, req, "storefeedback3005", "sapfeedback_3005", fields, expected)
                           : refused(op, req, "storefeedback3002", "sapfeedback_3002", fields, expected)) {
      return *no;
    }
    const Dictionary& p = req.params.dictionary();
    for (const char* key : kPictureKeys) {
      // Runs after the call check, so a picture field missing altogether is a violation, while one
      // that holds something else gets this message.
      if (!isPicture(p.stringForKey(key))) return refusal("图片格式有误");
    }
    if (newModel) {
      bool listed = false;
      for (const Value& c : categories) {
        // Code and description must match within the same entry; the code of one listed category
        // with the description of another is refused.
        listed = listed || (c["categoryCode"].stringValue() == p.stringForKey("categoryCode") &&
                            c["categoryDesc"].stringValue() == p.stringForKey("categoryDesc"));
      }
      if (!listed) return refusal("品类不存在");
    }
    // Built afresh, so the token, the codes and the device fields of the call do not reach the
    // manager's list. It has no id or categoryormodel; PeerStoreProducts::addReport supplies both.
    Dictionary r{{"reportEmPName", Value(reporter)},
                 {"categoryDesc", Value(p.stringForKey("categoryDesc"))},
                 {"modelDesc", Value(p.stringForKey("modelDesc"))},
                 {"dealer", Value(p.stringForKey("dealer"))},
                 {"mainDesc", Value(p.stringForKey("mainDesc"))},
                 {"showColor", Value("0")}};
    for (const char* key : kPictureKeys) r.set(key, Value(p.stringForKey(key)));
    // The copy must be stored before the next line moves r away.
    reports.push_back(r);
    accepted = std::move(r);
    return Value(Dictionary{{"result", Value("success")}});
  }
};

PeerStoreProductsClerk::PeerStoreProductsClerk() : state_(std::make_shared<State>()) {}

void PeerStoreProductsClerk::load(const Value& fixture) {
  const Value& section = fixture["storeProductsClerk"];
  std::lock_guard<std::mutex> lock(state_->mu);
  // The reporter's name comes from the storeTasks section, so a fixture needs that section too for
  // reports to carry a name.
  state_->reporter = fixture["storeTasks"]["clerk"]["employeeName"].stringValue();
  state_->categories = section["categories"].array();
  // Brands and categories are replaced, which also drops brands added by addBrand; the accepted
  // reports and violations stay.
  state_->brands.clear();
  for (const Value& b : section["brands"].array()) state_->brands.push_back(b.dictionary());
}

void PeerStoreProductsClerk::install(PeerStoreApi& api, std::function<std::string()> token, Accepted accepted) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->token = std::move(token);
    state_->accepted = std::move(accepted);
  }
  std::shared_ptr<State> s = state_;
  api.setHandler(kInitModels, [s](const PeerStoreApi::Request& req) { return s->initModels(req); });
  api.setHandler(kBrands, [s](const PeerStoreApi::Request& req) { return s->brandPage(req); });
  // One handler body serves both operations. newModel and op are captured by value, and op points
  // to a constant that lasts as long as the program.
  for (const bool newModel : {true, false}) {
    const char* op = newModel ? kSubModels : kSubCategory;
    api.setHandler(op, [s, op, newModel](const PeerStoreApi::Request& req) {
      std::optional<Dictionary> accepted;
      Value answer = s->report(op, req, newModel, accepted);
      // Set only on the path that accepts the report, so a refused one never reaches the callback.
      if (accepted) {
        Accepted hand;
        {
          std::lock_guard<std::mutex> lock(s->mu);
          // The callback is copied under the lock and run without it, so it may lock another model
          // or call back into this one without a deadlock.
          hand = s->accepted;
        }
        // Runs before the answer is returned, so the report is already with the receiver when the
        // clerk is told of success. An empty callback is skipped.
        if (hand) hand(std::move(*accepted));
      }
      return answer;
    });
  }
}

void PeerStoreProductsClerk::addBrand(Dictionary brand) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->brands.push_back(std::move(brand));
}

std::vector<Dictionary> PeerStoreProductsClerk::reports() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->reports;
}

std::vector<std::string> PeerStoreProductsClerk::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

}  // namespace testpeer
