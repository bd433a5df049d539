#include "testpeer/peer_store_tasks_sales.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "testpeer/peer_store_tasks.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kSalePostKey[] = "saletarget";

struct SaleOp {
  const char* name;
  const char* jkId;
  const char* mkId;
  std::vector<const char*> fields;
};

const std::vector<SaleOp>& saleOps() {
  static const std::vector<SaleOp> ops{
      {"saleTaskApp/listPageSaleTask", "sale001", "1001", {"currentItemNo", "loadCount"}},
      {"saleSplitRecordApp/listPageSaleSplitRecord", "sale006", "1006", {"currentItemNo", "loadCount"}},
      {"saleSplitRecordApp/delOneRecord", "sale008", "1008", {"originalTotalAmount", "id"}},
      {"saleTaskSplitApp/queryUnabsorbedCategorys", "sale2003", "2003", {"saleTaskId"}},
      {"saleSplitRecordApp/getEmployees", "sale007", "1007", {"saleTaskId"}},
      {"saleTaskSplitApp/queryUnabsorbedYyys", "sale2004", "2004", {}},
      {"saleSplitRecordApp/listPageSaleSplitRecordZG", "sale010", "1010", {"currentItemNo", "loadCount"}},
      {"saleSplitRecordApp/getCategorys", "sale009", "1009", {}},
      {"saleSplitRecordApp/listPagePersonRecord", "sale006", "1006", {"currentItemNo", "loadCount"}},
  };
  return ops;
}

constexpr char kSaveMD[] = "saleTaskSplitApp/saveBatchSplitMD";
constexpr char kSaveZG[] = "saleTaskSplitApp/saveBatchSplitZG";

const std::set<std::string>& storeSplitKeys() {
  static const std::set<std::string> keys{"categoryName",  "categoryCode", "saleTaskId",
                                          "taskClass",     "splitTotalAmount", "splitAmount",
                                          "accesstoken",   "taskOwnerEmployeeName", "taskOwnerId",
                                          "taskOwnerEmployeeId"};
  return keys;
}

const std::set<std::string>& categorySplitKeys() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> k = storeSplitKeys();
    k.insert("parentRecordId");
    return k;
  }();
  return keys;
}

Value failure(int code) { return Value(Dictionary{{"error_code", Value(code)}}); }
Value success(Value v) { return Value(Dictionary{{"result", std::move(v)}}); }

// Whole fen of a yuan text ("6172.5"); 0 without digits.
std::int64_t fen(const std::string& text) {
  std::int64_t whole = 0, frac = 0;
  int fracDigits = 0;
  bool point = false, negative = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 0 && c == '-') {
      negative = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (!point) {
        whole = whole * 10 + (c - '0');
      } else if (fracDigits < 2) {
        frac = frac * 10 + (c - '0');
        ++fracDigits;
      }
    } else {
      break;
    }
  }
  if (fracDigits == 1) frac *= 10;
  const std::int64_t v = whole * 100 + frac;
  return negative ? -v : v;
}

// "40000.0", "6172.5", "12.34".
std::string yuan(std::int64_t f) {
  std::string text = std::to_string(f / 100);
  const std::int64_t cents = f % 100;
  if (cents == 0) return text + ".0";
  if (cents % 10 == 0) return text + "." + std::to_string(cents / 10);
  return text + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

Array slice(const Array& all, const Dictionary& p) {
  const auto from = static_cast<std::size_t>(std::max<std::int64_t>(0, p.longLongForKey("currentItemNo")));
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(0, p.longLongForKey("loadCount")));
  Array out;
  for (std::size_t i = from; i < all.size() && i < from + count; ++i) out.push_back(all[i]);
  return out;
}

}  // namespace

struct PeerSalesTasks::State {
  mutable std::mutex mu;
  std::function<std::string()> token;
  Dictionary me;
  std::vector<Dictionary> storeTasks;
  Array employees;
  Array categoryStaff;
  std::vector<Dictionary> categoryTasks;
  std::vector<Dictionary> records;  // oldest first
  std::vector<Dictionary> personTasks;
  Array categories;
  std::vector<Array> batches;
  std::vector<std::string> violations;
  int nextId = 5001;

  Dictionary* storeTask(const std::string& id) {
    for (auto& t : storeTasks) {
      if (t.stringForKey("saleTaskId") == id) return &t;
    }
    return nullptr;
  }
  Dictionary* categoryTask(const std::string& recordId) {
    for (auto& t : categoryTasks) {
      if (t.stringForKey("recordId") == recordId) return &t;
    }
    return nullptr;
  }
  std::string newId(const char* prefix) { return prefix + std::to_string(nextId++); }

  // What a batch fails of its form: an array of records with exactly the
  // keys, all texts, one task; "" when none.
  std::string batchViolation(const PeerStoreApi::Request& req, const std::set<std::string>& keys, const char* task) {
    if (req.fieldName != kSalePostKey) return "post key " + req.fieldName;
    if (!req.params.isArray() || req.params.array().empty()) return "not an array of records";
    const std::string first = req.params.array()[0][task].stringValue();
    for (const Value& r : req.params.array()) {
      if (!r.isDictionary() || r.dictionary().size() != keys.size()) return "keys";
      for (const auto& [key, value] : r.dictionary()) {
        if (!keys.count(key) || !value.isString()) return "field " + key;
      }
      if (r[task].stringValue() != first) return "two tasks";
    }
    return "";
  }

  // The share's effects: its split record, and the clerk's task when it
  // is the demo user's.
  void share(const Dictionary& r, const std::string& taskClass) {
    records.push_back(Dictionary{{"recordId", Value(newId("R"))},
                                 {"employeeName", r["taskOwnerEmployeeName"]},
                                 {"taskTotalAmount", r["splitAmount"]},
                                 {"taskClass", Value(taskClass)},
                                 {"originalTotalAmount", r["splitTotalAmount"]}});
    if (r["taskOwnerId"].stringValue() == me.stringForKey("id")) {
      personTasks.push_back(Dictionary{{"taskClass", Value(taskClass)},
                                       {"taskTotalAmount", r["splitAmount"]},
                                       {"actualAmount", Value("0")},
                                       {"achievementRate", Value("0%")}});
    }
  }

  std::int64_t sum(const Array& batch) const {
    std::int64_t total = 0;
    for (const Value& r : batch) total += fen(r["splitAmount"].stringValue());
    return total;
  }

  Value saveStore(const Array& batch) {
    Dictionary* task = storeTask(batch[0]["saleTaskId"].stringValue());
    if (!task) return failure(10001);
    const std::int64_t left = fen(task->stringForKey("syje"));
    if (sum(batch) > left) return failure(10011);
    task->set("syje", Value(yuan(left - sum(batch))));
    const std::string className = task->stringForKey("taskClassName");
    for (const Value& v : batch) {
      const Dictionary& r = v.dictionary();
      share(r, className);
      categoryTasks.push_back(Dictionary{{"recordId", Value(newId("C"))},
                                         {"taskClass", Value(className)},
                                         {"taskClassCode", r["taskClass"]},
                                         {"taskTotalAmount", r["splitAmount"]},
                                         {"categoryName", r["categoryName"]},
                                         {"categoryCode", r["categoryCode"]},
                                         {"forecastAmount", r["splitAmount"]},
                                         {"actualAmount", Value("0")},
                                         {"achievementRate", Value("0%")},
                                         {"originalTotalAmount", (*task)["taskBase"]},
                                         {"syje", Value(yuan(fen(r["splitAmount"].stringValue())))},
                                         {"saleTaskId", r["saleTaskId"]},
                                         {"taskOwnerId", r["taskOwnerId"]}});
    }
    batches.push_back(batch);
    return success(Value("success"));
  }

  Value saveCategory(const Array& batch) {
    Dictionary* task = categoryTask(batch[0]["parentRecordId"].stringValue());
    if (!task) return failure(10001);
    const std::int64_t left = fen(task->stringForKey("syje"));
    if (sum(batch) > left) return failure(10011);
    task->set("syje", Value(yuan(left - sum(batch))));
    const std::string className = task->stringForKey("taskClass");
    for (const Value& v : batch) share(v.dictionary(), className);
    batches.push_back(batch);
    return success(Value("success"));
  }

  Value answerBatch(const char* operation, const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    const bool store = std::string(operation) == kSaveMD;
    if (const std::string why =
            batchViolation(req, store ? storeSplitKeys() : categorySplitKeys(), store ? "saleTaskId" : "parentRecordId");
        !why.empty()) {
      violations.push_back(std::string(operation) + ": " + why);
      return failure(10001);
    }
    for (const Value& r : req.params.array()) {
      if (r["accesstoken"].stringValue() != expected) return failure(6001);
    }
    return store ? saveStore(req.params.array()) : saveCategory(req.params.array());
  }

  Value answer(const SaleOp& op, const PeerStoreApi::Request& req) {
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    if (auto code = storeCallRefusal(req, op.name, op.jkId, op.mkId, op.fields, kSalePostKey, expected, violations)) {
      return failure(*code);
    }
    const Dictionary& p = req.params.dictionary();
    const std::string name = op.name;
    if (name == "saleTaskApp/listPageSaleTask") {
      Array all;
      for (const auto& t : storeTasks) {
        Dictionary row = t;
        row.erase("categories");
        row.erase("taskClassName");
        all.emplace_back(std::move(row));
      }
      return success(Value(slice(all, p)));
    }
    if (name == "saleSplitRecordApp/listPageSaleSplitRecord") {
      Array all;
      for (auto it = records.rbegin(); it != records.rend(); ++it) {
        Dictionary row = *it;
        row.erase("locked");
        all.emplace_back(std::move(row));
      }
      return success(Value(slice(all, p)));
    }
    if (name == "saleSplitRecordApp/delOneRecord") {
      const std::string id = p.stringForKey("id");
      auto it = std::find_if(records.begin(), records.end(),
                             [&](const Dictionary& r) { return r.stringForKey("recordId") == id; });
      if (it == records.end()) return failure(10001);
      if (it->boolForKey("locked")) return failure(11044);
      records.erase(it);
      return success(Value("success"));
    }
    if (name == "saleTaskSplitApp/queryUnabsorbedCategorys" || name == "saleSplitRecordApp/getEmployees") {
      Dictionary* task = storeTask(p.stringForKey("saleTaskId"));
      if (!task) return failure(10001);
      if (name == "saleSplitRecordApp/getEmployees") return success(Value(employees));
      Dictionary open;
      for (const Value& c : (*task)["categories"].array()) open.set(c["code"].stringValue(), c["name"]);
      return success(Value(std::move(open)));
    }
    if (name == "saleTaskSplitApp/queryUnabsorbedYyys") return success(Value(categoryStaff));
    if (name == "saleSplitRecordApp/listPageSaleSplitRecordZG") {
      Array all;
      for (const auto& t : categoryTasks) {
        if (t.stringForKey("taskOwnerId") != me.stringForKey("id")) continue;
        Dictionary row = t;
        row.erase("taskOwnerId");
        all.emplace_back(std::move(row));
      }
      return success(Value(slice(all, p)));
    }
    if (name == "saleSplitRecordApp/getCategorys") return success(Value(categories));
    Array all;
    for (const auto& t : personTasks) all.emplace_back(t);
    return success(Value(slice(all, p)));
  }
};

PeerSalesTasks::PeerSalesTasks() : state_(std::make_shared<State>()) {}

void PeerSalesTasks::load(const Value& fixture) {
  const Value& section = fixture["salesTasks"];
  std::lock_guard<std::mutex> lock(state_->mu);
  State& s = *state_;
  s.me = section["me"].dictionary();
  s.employees = section["employees"].array();
  s.categoryStaff = section["categoryStaff"].array();
  s.categories = section["categories"].array();
  const auto dictionaries = [](const Value& list) {
    std::vector<Dictionary> out;
    for (const Value& v : list.array()) out.push_back(v.dictionary());
    return out;
  };
  s.storeTasks = dictionaries(section["storeTasks"]);
  s.categoryTasks = dictionaries(section["categoryTasks"]);
  s.records = dictionaries(section["records"]);
  s.personTasks = dictionaries(section["personTasks"]);
}

void PeerSalesTasks::install(PeerStoreApi& api, std::function<std::string()> token) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->token = std::move(token);
  }
  std::shared_ptr<State> s = state_;
  for (const SaleOp& op : saleOps()) {
    api.setHandler(op.name, [s, &op](const PeerStoreApi::Request& req) { return s->answer(op, req); });
  }
  for (const char* save : {kSaveMD, kSaveZG}) {
    api.setHandler(save, [s, save](const PeerStoreApi::Request& req) { return s->answerBatch(save, req); });
  }
}

std::string PeerSalesTasks::syje(const std::string& saleTaskId) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  const Dictionary* t = state_->storeTask(saleTaskId);
  return t ? t->stringForKey("syje") : "";
}

std::string PeerSalesTasks::categoryTaskSyje(const std::string& recordId) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  const Dictionary* t = state_->categoryTask(recordId);
  return t ? t->stringForKey("syje") : "";
}

std::vector<Dictionary> PeerSalesTasks::records() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->records;
}

std::vector<Dictionary> PeerSalesTasks::personTasks() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->personTasks;
}

std::vector<Array> PeerSalesTasks::batches() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->batches;
}

std::vector<std::string> PeerSalesTasks::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

}  // namespace testpeer
