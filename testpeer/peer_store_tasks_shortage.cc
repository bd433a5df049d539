/*
 * Answers the shortage calls of both applications from one shared in-memory State, so an answer
 * posted by one call shows in the lists the next one reads. A call runs from the handler set by
 * install into State::answer, which checks it and then branches on the operation name to build a
 * list or move rows to a new state. Changes are validated in full before the first write, so a
 * refused batch leaves rows and appeals as they were. load and install may come in either order,
 * because handlers read the data at call time.
 */
#include "testpeer/peer_store_tasks_shortage.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "testpeer/peer_store_tasks.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// Both prefixes end in the slash, since install and State::answer append the operation name
// directly to form the handler key.
constexpr char kNoticeApp[] = "sapFeedbackApp/";
constexpr char kCheckApp[] = "checkSapFeedbackApp/";

// One accepted call. The same name can occur twice, told apart by assessment, which picks the
// application prefix and the state map.
struct ChainOp {
  std::string name;  // after the application
  bool assessment;
  const char* jkId;
  const char* mkId;
  // Passed to storeCallRefusal with the ids. The "ids" and "orders" that the answering calls also
  // read are not listed; the code that uses them checks them.
  std::vector<const char*> fields;
};

// The table is static because install's handlers keep references to its rows, which must outlive
// every call. The ids follow no single pattern across rows, so copy them literally instead of
// deriving one from another.
const std::vector<ChainOp>& chainOps() {
  static const std::vector<ChainOp> ops{
      {"getByEmp", false, "storefeedback2001", "sapfeedback_2001", {}},
      {"getByEmp", true, "storefeedback5001", "sapfeedback_5001", {"dateFlag"}},
      {"getByEmpCategoryBuytype", false, "storefeedback2002", "sapfeedback_2002",
       {"currentItemNo", "loadCount", "categoryCode", "buyType"}},
      {"getByEmpCategoryBuytype", true, "storefeedback5002", "sapfeedback_5002",
       {"currentItemNo", "loadCount", "categoryCode", "buyType", "dateFlag"}},
      {"getByEmpCategoryBuytypeBrand", false, "storefeedback2003", "sapfeedback_2003",
       {"currentItemNo", "loadCount", "categoryCode", "buyType", "brandCode"}},
      {"getByEmpCategoryBuytypeBrand", true, "storefeedback5003", "storefeedback5003",
       {"currentItemNo", "loadCount", "categoryCode", "buyType", "brandCode", "dateFlag"}},
      {"getByEmpCategoryBuytypeBrandGoods", false, "storefeedback2004", "sapfeedback_2004",
       {"categoryCode", "buyType", "brandCode", "goodsCode"}},
      {"getByEmpCategoryBuytypeBrandGoods", true, "storefeedback5004", "sapfeedback_5004",
       {"categoryCode", "buyType", "brandCode", "goodsCode", "dateFlag"}},
      {"getReplenishmentNOReason", false, "storefeedback2006", "sapfeedback_2006", {}},
      {"insertResult", false, "storefeedback2005", "sapfeedback_2005", {"buyType", "goodsCode", "resultFlag"}},
      {"confirmResult", true, "storefeedback5005", "sapfeedback_5005", {"resultFlag", "buyType", "dateFlag"}},
      {"getEmpByAcccount", true, "storefeedback5009", "storefeedback5009", {"empAcccount"}},
      {"getRppealList", true, "storefeedback5006", "ssapfeedback_5006", {}},
      {"examineResult", true, "storefeedback5007", "storefeedback5007", {"resultFlag"}},
  };
  return ops;
}

// An error reply carries "error_code" and no "result"; chainResult builds the opposite shape.
Dictionary chainError(int code) { return Dictionary{{"error_code", Value(code)}}; }
Value chainResult(Value v) { return Value(Dictionary{{"result", std::move(v)}}); }

}  // namespace

// Handlers hold this through a shared_ptr, and mu guards its data. The member functions below do
// not lock: answer takes mu once and calls them under it, and locking again there would block, as
// the mutex is not recursive.
struct PeerShortageChain::State {
  mutable std::mutex mu;
  std::string auth;
  Array categories;  // categoryCode, categoryName
  Array brands;      // brandCode, brandName, categoryCode, buyType
  Array goods;       // goodsCode, goodsName, brandCode, divisions
  Array reasons;
  // Both maps get the same division ids from load but move independently: answering a notice
  // leaves the assessment of that division untouched.
  std::map<std::string, std::int64_t> notice;  // division id → state
  std::map<std::string, std::int64_t> check;
  std::vector<Dictionary> answers;
  std::string account;  // the user's own: the approver of the appeals listed
  Array employees;      // empAcccount, empName, empNum
  std::vector<Dictionary> appeals;  // waiting, oldest first; "divisions" the ids
  // Used for appeals made by confirmResult, so the first gets "101", the next "102". load does not
  // reset it.
  int nextAppeal = 101;
  std::vector<std::string> violations;
  std::function<std::string()> token;

  std::map<std::string, std::int64_t>& states(bool assessment) { return assessment ? check : notice; }
  Value appeal(const Dictionary& p);
  Value examine(const Dictionary& p);
  // Lets an appeal id sent as the number 101 match the stored text "101".
  static std::string valueText(const Value& v) {
    return v.isString() ? v.stringValue() : std::to_string(v.longLongValue());
  }

  // Here 0 stands for "nothing seen yet", so the first division sets the value and later ones can
  // only lower it: states 4, 2, 3 give 4, then 2, then 2. Goods without divisions give 0.
  std::int64_t modelState(const Value& g, bool assessment) {
    std::int64_t lowest = 0;
    for (const Value& d : g["divisions"].array()) {
      const std::int64_t s = states(assessment)[d["id"].stringValue()];
      lowest = lowest == 0 ? s : std::min(lowest, s);
    }
    return lowest;
  }

  // The goods of a brand (in a category and purchase form).
  std::vector<Value> goodsOf(const std::string& brandCode) const {
    // Only brandCode is compared; category and purchase form are settled earlier, when brandsOf
    // picks the brand.
    std::vector<Value> out;
    for (const Value& g : goods) {
      if (g["brandCode"].stringValue() == brandCode) out.push_back(g);
    }
    return out;
  }
  std::vector<Value> brandsOf(const std::string& category, const std::string& buyType) const {
    std::vector<Value> out;
    for (const Value& b : brands) {
      if (b["categoryCode"].stringValue() == category && b["buyType"].stringValue() == buyType) out.push_back(b);
    }
    return out;
  }

  // Exact pairs: "11001110" may answer buyType "1" and "10100001" buyType "0". Any other code may
  // answer neither, though it can still read the lists.
  bool mayAnswer(const std::string& buyType) const {
    return (auth == "11001110" && buyType == "1") || (auth == "10100001" && buyType == "0");
  }

  // Rows [from, from + count), or a text past the end of a list that had some.
  static Value page(const Array& all, const Dictionary& p, const std::string& auth) {
    // Negative values are clamped to 0 before the cast, which would otherwise turn them into huge
    // unsigned numbers.
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(0, p.longLongForKey("currentItemNo")));
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(0, p.longLongForKey("loadCount")));
    // With 25 rows, from 20 and count 10 give the last 5, while from 25 gives the text. An empty
    // list asked from 0 still gets a dictionary with empty "data", so a first page keeps its
    // normal shape.
    if (from > 0 && from >= all.size()) return chainResult(Value("nodata"));
    Array rows;
    for (std::size_t i = from; i < all.size() && i < from + count; ++i) rows.push_back(all[i]);
    return chainResult(Value(Dictionary{{"auth", Value(auth)}, {"data", Value(std::move(rows))}}));
  }

  Value answer(const ChainOp& op, const PeerStoreApi::Request& req) {
    // The callback runs before mu is taken; under the lock, a token function that asked this
    // object for something would block on it.
    const std::string expected = token ? token() : "";
    std::lock_guard<std::mutex> lock(mu);
    const std::string full = std::string(op.assessment ? kCheckApp : kNoticeApp) + op.name;
    // A refusal ends the call here, before any list is built or state changed. violations is
    // shared, so it is passed on while mu is held.
    if (auto code = storeCallRefusal(req, full, op.jkId, op.mkId, op.fields, "storefeedback", expected, violations)) {
      return Value(chainError(*code));
    }
    const Dictionary& p = req.params.dictionary();
    const bool a = op.assessment;
    if (op.name == "getByEmp") {
      Array rows;
      for (const Value& c : categories) {
        Dictionary row = c.dictionary();
        const std::string code = c["categoryCode"].stringValue();
        // Counts brands, not goods: "jcnum" those with buyType "1", "dcnum" those with "0". Both
        // are sent as text.
        row.set("jcnum", Value(std::to_string(brandsOf(code, "1").size())));
        row.set("dcnum", Value(std::to_string(brandsOf(code, "0").size())));
        rows.emplace_back(std::move(row));
      }
      return chainResult(Value(Dictionary{{"auth", Value(auth)}, {"data", Value(std::move(rows))}}));
    }
    if (op.name == "getByEmpCategoryBuytype") {
      Array rows;
      for (const Value& b : brandsOf(p.stringForKey("categoryCode"), p.stringForKey("buyType"))) {
        Dictionary row = b.dictionary();
        // At this level "feedbackNum" is the number of goods of the brand; one level down the same
        // key carries the goods' "turnover".
        row.set("feedbackNum", Value(std::to_string(goodsOf(b["brandCode"].stringValue()).size())));
        rows.emplace_back(std::move(row));
      }
      return page(rows, p, auth);
    }
    if (op.name == "getByEmpCategoryBuytypeBrand") {
      Array rows;
      for (const Value& g : goodsOf(p.stringForKey("brandCode"))) {
        rows.emplace_back(Dictionary{{"goodsCode", g["goodsCode"]},
                                     {"goodsName", g["goodsName"]},
                                     {"feedbackNum", g["turnover"]},
                                     {"is_handler", Value(modelState(g, a))}});
      }
      return page(rows, p, auth);
    }
    if (op.name == "getByEmpCategoryBuytypeBrandGoods") {
      Array rows;
      for (const Value& g : goods) {
        if (g["goodsCode"].stringValue() != p.stringForKey("goodsCode")) continue;
        for (const Value& d : g["divisions"].array()) {
          Dictionary row = d.dictionary();
          // Overwrites the fixture's "is_handler" in the copied row with the current state of the
          // chosen flow, so rows already answered show their new state.
          row.set("is_handler", Value(states(a)[d["id"].stringValue()]));
          rows.emplace_back(std::move(row));
        }
      }
      return chainResult(Value(Dictionary{{"auth", Value(auth)}, {"data", Value(std::move(rows))}}));
    }
    if (op.name == "getReplenishmentNOReason") return chainResult(Value(reasons));
    if (op.name == "getEmpByAcccount") {
      for (const Value& e : employees) {
        if (e["empAcccount"].stringValue() == p.stringForKey("empAcccount")) return chainResult(e);
      }
      return chainResult(Value(Dictionary{}));  // no such person: no "empName"
    }
    if (op.name == "getRppealList") {
      Array rows;
      for (const Dictionary& ap : appeals) {
        if (ap.stringForKey("examineAcccount") != account) continue;
        Dictionary row = ap;
        // The division ids are internal to the model: examine needs them, but the listed row
        // leaves them out.
        row.erase("divisions");
        rows.emplace_back(std::move(row));
      }
      return chainResult(Value(Dictionary{{"data", Value(std::move(rows))}}));
    }
    if (op.name == "examineResult") return examine(p);
    // Must come before the shared code below, which would treat a "0" as a confirmation and move
    // the rows to 4.
    if (op.name == "confirmResult" && p.stringForKey("resultFlag") == "0") return appeal(p);
    // The two answers.
    if (!a && !mayAnswer(p.stringForKey("buyType"))) return Value(chainError(11044));
    std::vector<std::string> ids;
    if (!a && p.stringForKey("resultFlag") == "1") {
      // Replenishment answers the goods' waiting rows with its orders.
      if (p["orders"].array().empty()) return Value(chainError(10001));
      for (const Value& g : goods) {
        if (g["goodsCode"].stringValue() != p.stringForKey("goodsCode")) continue;
        for (const Value& d : g["divisions"].array()) {
          // The caller sends no ids here, so they are collected from the goods. Divisions in
          // another state are passed over rather than refused, unlike in the branch below.
          if (notice[d["id"].stringValue()] == 2) ids.push_back(d["id"].stringValue());
        }
      }
    } else {
      if (!p["ids"].isArray() || p["ids"].array().empty()) return Value(chainError(10001));
      // Ids are only collected in this loop. If the second of two is not in state 2, the call
      // returns before the first has moved.
      for (const Value& id : p["ids"].array()) {
        auto it = states(a).find(id.stringValue());
        if (it == states(a).end() || it->second != 2) return Value(chainError(11045));
        ids.push_back(id.stringValue());
      }
    }
    // Assessments go to 4. A notice goes to 4 with resultFlag "1" and to 3 with any other flag.
    const std::int64_t next = a ? 4 : (p.stringForKey("resultFlag") == "1" ? 4 : 3);
    for (const auto& id : ids) states(a)[id] = next;
    answers.push_back(p);
    return chainResult(Value("success"));
  }
};

Value PeerShortageChain::State::appeal(const Dictionary& p) {
  // Each of these must be present with non-empty text, or the appeal is refused before its ids are
  // looked at.
  static constexpr const char* kPeople[] = {"appealAcccount", "appealEmp", "appealName", "appealReason",
                                            "examineEmp", "examineName", "examineAcccount", "appealModel"};
  for (const char* key : kPeople) {
    if (p.stringForKey(key).empty()) return Value(chainError(10001));
  }
  // The approver must be among the loaded employees, matched by account only; the name and number
  // sent are not compared.
  const bool approverKnown = std::any_of(employees.begin(), employees.end(), [&](const Value& e) {
    return e["empAcccount"].stringValue() == p.stringForKey("examineAcccount");
  });
  if (!approverKnown) return Value(chainError(10001));
  if (!p["ids"].isArray() || p["ids"].array().empty()) return Value(chainError(10001));
  Array ids;
  // As with the other answers, one id that is unknown or not in state 2 refuses the whole appeal.
  for (const Value& id : p["ids"].array()) {
    auto it = check.find(id.stringValue());
    if (it == check.end() || it->second != 2) return Value(chainError(11045));
    ids.emplace_back(id.stringValue());
  }
  // Has to run before the push_back below, which moves ids into the stored appeal.
  for (const Value& id : ids) check[id.stringValue()] = 3;  // appealed: waits for the approver
  appeals.push_back(Dictionary{{"id", Value(std::to_string(nextAppeal++))},
                               {"appealName", Value(p.stringForKey("appealName"))},
                               {"appealnum", Value(p.stringForKey("appealEmp"))},
                               {"appealModel", Value(p.stringForKey("appealModel"))},
                               {"appealReason", Value(p.stringForKey("appealReason"))},
                               {"examineAcccount", Value(p.stringForKey("examineAcccount"))},
                               {"divisions", Value(std::move(ids))}});
  answers.push_back(p);
  return chainResult(Value("success"));
}

Value PeerShortageChain::State::examine(const Dictionary& p) {
  if (!p["ids"].isArray() || p["ids"].array().empty()) return Value(chainError(10001));
  // Holds positions in appeals, which stay valid because nothing is erased until every id has been
  // matched.
  std::vector<std::size_t> picked;
  for (const Value& id : p["ids"].array()) {
    auto it = std::find_if(appeals.begin(), appeals.end(), [&](const Dictionary& ap) {
      return ap.stringForKey("id") == valueText(id) && ap.stringForKey("examineAcccount") == account;
    });
    // Only the approver the appeal names may answer it.
    if (it == appeals.end()) return Value(chainError(11044));
    picked.push_back(static_cast<std::size_t>(it - appeals.begin()));
  }
  // Approved: the assessment is lifted (1); refused: it stands (4).
  const std::int64_t next = p.stringForKey("resultFlag") == "1" ? 1 : 4;
  // Highest position first, so an erase does not shift those still to come: for 0 and 2, erasing 0
  // first would move the other appeal to 1.
  std::sort(picked.rbegin(), picked.rend());
  // An appeal named twice would otherwise be erased twice, the second time taking a neighbour.
  // unique needs the equal positions side by side, hence after the sort.
  picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
  for (std::size_t i : picked) {
    for (const Value& d : appeals[i].arrayForKey("divisions")) check[d.stringValue()] = next;
    appeals.erase(appeals.begin() + static_cast<std::ptrdiff_t>(i));
  }
  answers.push_back(p);
  return chainResult(Value("success"));
}

PeerShortageChain::PeerShortageChain() : state_(std::make_shared<State>()) {}

// Replaces the fixture data, the waiting appeals and both state maps, and so undoes an earlier
// setAuth. Recorded answers, violations and the token function are kept.
void PeerShortageChain::load(const Value& fixture) {
  const Value& section = fixture["shortageChain"];
  std::lock_guard<std::mutex> lock(state_->mu);
  State& s = *state_;
  s.auth = section["auth"].stringValue();
  s.categories = section["categories"].array();
  s.brands = section["brands"].array();
  s.goods = section["goods"].array();
  s.reasons = section["reasons"].array();
  s.account = section["account"].stringValue();
  s.employees = section["employees"].array();
  s.appeals.clear();
  for (const Value& ap : section["appeals"].array()) s.appeals.push_back(ap.dictionary());
  s.notice.clear();
  s.check.clear();
  for (const Value& g : s.goods) {
    for (const Value& d : g["divisions"].array()) {
      const std::string id = d["id"].stringValue();
      s.notice[id] = d["is_handler"].longLongValue();
      // A division without "check_handler" starts as 2, so its assessment can be answered without
      // the fixture saying so.
      s.check[id] = d["check_handler"].isAbsent() ? 2 : d["check_handler"].longLongValue();
    }
  }
}

void PeerShortageChain::install(PeerStoreApi& api, std::function<std::string()> token) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->token = std::move(token);
  }
  // Each handler holds its own share of the state, so calls still work after this object is
  // destroyed.
  std::shared_ptr<State> s = state_;
  for (const ChainOp& op : chainOps()) {
    api.setHandler(std::string(op.assessment ? kCheckApp : kNoticeApp) + op.name,
                   [s, &op](const PeerStoreApi::Request& req) { return s->answer(op, req); });
  }
}

// Takes effect from the next call on, both in the "auth" the lists report and in what mayAnswer
// allows.
void PeerShortageChain::setAuth(std::string auth) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->auth = std::move(auth);
}

std::int64_t PeerShortageChain::state(const std::string& id, bool assessment) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  const auto& m = assessment ? state_->check : state_->notice;
  // Uses find rather than operator[], which would add a row for an unknown id and cannot be called
  // on a const map.
  auto it = m.find(id);
  return it == m.end() ? -1 : it->second;
}

// Returns a copy made under the lock, so later calls do not change what the caller holds. Appeals
// and their examinations are recorded here too, as the parameters received.
std::vector<Dictionary> PeerShortageChain::answers() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->answers;
}

// Covers appeals for any approver and keeps their "divisions", unlike the getRppealList reply.
std::vector<Dictionary> PeerShortageChain::appeals() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->appeals;
}

std::vector<std::string> PeerShortageChain::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

}  // namespace testpeer
