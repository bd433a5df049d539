/*
 * Answers the goods and feedback operations from one mutex-guarded State, and holds the call
 * checks that the product models share. load fills State and the sub-models from one fixture;
 * install registers a handler for each row of the operation table and then the sub-models' own. A
 * call reaches State::answer, which picks its row, checks it through storeCallRefusal and branches
 * on the operation's name. New reports and receipts change State, so later list calls show them.
 * Separately, a control line merges the module's apps into an attached app list.
 */
#include "testpeer/peer_store_tasks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/installed.h"
#include "testpeer/peer_apps_http.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// A function-local static is built on first use, so the slot is ready however early it is called.
platform::Installed<PeerStoreTasks*>& storeTasksSlot() {
  static platform::Installed<PeerStoreTasks*> slot;
  return slot;
}

// What a call to one operation must carry: its two codes and the parameters that have to arrive as
// strings. The post key, device id, stamp and token are checked for every operation and are not
// listed.
struct Operation {
  const char* name;
  const char* jkId;
  const char* mkId;
  std::vector<const char*> fields;
};

// install captures references to these elements, so the table must stay static and unchanged. Some
// rows share a code pair, as insert and findFeedBacks do, so a row is known by its name and not by
// its codes.
const std::vector<Operation>& operations() {
  static const std::vector<Operation> ops{
      {"goodsApp/goodsInfo", "storefeedback105", "goods_005", {"goodsCode"}},
      {"feedBackApp/insert",
       "storefeedback202",
       "feedback_002",
       {"goodsCode", "lackCategory", "firstCategory", "secondCategory", "brandCode", "anticipatedDatesSoldOut",
        "saleOutDate", "quantity"}},
      {"feedBackApp/findFeedBacks", "storefeedback202", "feedback_002", {"currentItemNo", "loadCount", "hasReturn"}},
      {"feedBackApp/findListByReciever",
       "storefeedback207",
       "feedback_007",
       {"currentItemNo", "loadCount", "hasReturn"}},
      {"feedBackRecordApp/findListByPK", "storefeedback301", "record_001", {"currentItemNo", "loadCount"}},
      {"feedBackRecordApp/findFeedBackRecords", "storefeedback301", "record_001", {"feedbackId"}},
      {"feedBackRecordApp/insert", "storefeedback303", "record_003", {"feedbackContent", "feedbackId"}},
  };
  return ops;
}

// The receipts list's search: its own codes and the conditions.
const Operation kSearch{"feedBackApp/findListByReciever",
                        "storefeedback101",
                        "1001",
                        {"currentItemNo", "loadCount", "storeCode", "storeName", "goodsCode", "goodsName", "startTime",
                         "endTime", "hasReturn"}};

// Accepts the 8-4-4-4-12 layout with upper-case hex digits only. The first dash is at index 8, the
// next at 8 + 1 + 4 = 13, then 18 and 23; lower-case letters fail.
bool isDeviceId(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F')) {
      return false;
    }
  }
  return true;
}

// Checks the form only: thirteen characters, all digits, with no comparison to the clock.
bool isStamp(const std::string& text) {
  return text.size() == 13 && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c); });
}

Dictionary errorCode(int code) { return Dictionary{{"error_code", Value(code)}}; }

// Rounds down to whole milliseconds and prints an integer, so 2.5 seconds gives "2500" with no
// decimal point or exponent.
std::string millis(double seconds) { return std::to_string(static_cast<long long>(std::floor(seconds * 1000))); }

}  // namespace

// Returns the first fault in a fixed order (post key, codes, device id, stamp, fields, token
// present) or "" for a well-formed call. Whether the token is the right one is left to
// storeCallRefusal.
std::string storeCallViolation(const PeerStoreApi::Request& req, const char* jkId, const char* mkId,
                               const std::vector<const char*>& fields, const char* postKey) {
  const Dictionary& p = req.params.dictionary();
  if (req.fieldName != postKey) return "post key " + req.fieldName;
  if (p.stringForKey("jkId") != jkId || p.stringForKey("mkId") != mkId) {
    return "codes " + p.stringForKey("jkId") + "/" + p.stringForKey("mkId");
  }
  if (!isDeviceId(p.stringForKey("snId"))) return "snId " + p.stringForKey("snId");
  if (!isStamp(p.stringForKey("sjId"))) return "sjId " + p.stringForKey("sjId");
  for (const char* field : fields) {
    // The type is what counts: an empty string passes, while a number such as 20 sent without
    // quotes is a fault, as is a missing field.
    if (!p[field].isString()) return std::string("field ") + field;
  }
  if (!p["accesstoken"].isString()) return "no accesstoken";
  return "";
}

// Separates two kinds of refusal. A malformed call is recorded under the operation's name and
// gives 10001; a well-formed call with another token gives 6001 and leaves violations alone, so a
// token changed by setToken does not show up as a malformed call. The caller must hold whatever
// lock guards violations.
std::optional<int> storeCallRefusal(const PeerStoreApi::Request& req, const std::string& name, const char* jkId,
                                    const char* mkId, const std::vector<const char*>& fields, const char* postKey,
                                    const std::string& expected, std::vector<std::string>& violations) {
  if (const std::string why = storeCallViolation(req, jkId, mkId, fields, postKey); !why.empty()) {
    violations.push_back(name + ": " + why);
    return 10001;
  }
  if (req.params.dictionary().stringForKey("accesstoken") != expected) return 6001;
  return std::nullopt;
}

// The same check with the code already wrapped as a reply, so a handler can return it at once; an
// empty result lets the call go on.
std::optional<Value> refusedStoreCall(const char* op, const PeerStoreApi::Request& req, const char* jkId,
                                      const char* mkId, const std::vector<const char*>& fields, const char* postKey,
                                      const std::string& expected, std::vector<std::string>& violations) {
  if (auto code = storeCallRefusal(req, op, jkId, mkId, fields, postKey, expected, violations)) {
    return Value(errorCode(*code));
  }
  return std::nullopt;
}

// Reads decimal digits from the left: "20" goes 2, then 2 * 10 + 0 = 20. Empty text gives 0, and
// one other character makes the whole result 0, so "12a" and "-5" are both 0.
std::size_t storeCallCount(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// mu guards the fields. answer takes it itself; the other non-static members expect the caller to
// hold it, and since the mutex is not recursive they must not lock it again.
struct PeerStoreTasks::State {
  mutable std::mutex mu;
  std::string token;
  Dictionary clerk;
  Dictionary manager;
  Dictionary store;
  std::vector<Dictionary> goods;
  Array apps;
  // A plain pointer that State does not own; it may be null.
  PeerAppsHttp* appList = nullptr;
  // Newest last; each with its "records".
  std::vector<Dictionary> reports;
  // The parameters of accepted feedBackApp/insert calls, as received.
  std::vector<Dictionary> inserts;
  std::vector<std::string> violations;
  // Ids run F1001, F1002 and on; load does not set the counter back, so ids stay unique when a
  // second fixture is loaded.
  int nextId = 1001;

  // The pointer leads into goods and holds until load refills it; null means an unknown code.
  const Dictionary* goodsByCode(const std::string& code) const {
    for (const auto& g : goods) {
      if (g.stringForKey("goodsCode") == code) return &g;
    }
    return nullptr;
  }
  // The pointer holds only until reports grows, so look the report up again after newReport.
  Dictionary* report(const std::string& id) {
    for (auto& r : reports) {
      if (r.stringForKey("id") == id) return &r;
    }
    return nullptr;
  }

  // A report row as the lists send it: without its receipts.
  static Dictionary row(const Dictionary& report) {
    Dictionary out = report;
    out.erase("records");
    return out;
  }

  // Builds a report from an insert call or a fixture seed. The people and the store come from
  // State, the goods texts from the goods list, so load must set those first.
  std::string newReport(Dictionary fields, bool answered) {
    const std::string id = "F" + std::to_string(nextId++);
    Dictionary r;
    r.set("id", Value(id));
    // Kept as text because the lists compare it with the call's hasReturn string.
    r.set("hasReturn", Value(answered ? "1" : "0"));
    r.set("sponsorEmployeeName", Value(clerk.stringForKey("employeeName")));
    r.set("recieverEmployeeName", Value(manager.stringForKey("employeeName")));
    r.set("storeCode", Value(store.stringForKey("storeCode")));
    r.set("storeName", Value(store.stringForKey("storeName")));
    const std::string code = fields.stringForKey("goodsCode");
    const Dictionary* g = goodsByCode(code);
    r.set("goodsCode", Value(code));
    // An unknown goods code is kept on the report, with empty texts beside it. An insert call
    // cannot get here with one, but a fixture or addReport can.
    r.set("goodsName", Value(g ? g->stringForKey("goodsName") : ""));
    r.set("className1", Value(g ? g->stringForKey("divisionName") : ""));
    r.set("cnText", Value(g ? g->stringForKey("cnText") : ""));
    r.set("categoryName", Value(g ? g->stringForKey("categoryName") : ""));
    r.set("quantity", Value(fields.stringForKey("quantity")));
    r.set("saleOutDate", Value(fields.stringForKey("saleOutDate")));
    const std::string day = fields.stringForKey("anticipatedDatesSoldOut");
    const auto stamp = dayStamp(day);
    // A valid day becomes milliseconds at noon, so "1970-01-02" is stored as "129600000"; other
    // text is stored unchanged.
    r.set("anticipatedDatesSoldOut", Value(stamp ? std::to_string(*stamp) : day));
    const std::string created = fields.stringForKey("createTime");
    // A createTime in the fields is kept, which lets a fixture place a report in the past; without
    // one the wall clock is used.
    r.set("createTime", Value(created.empty() ? millis(platform::wallNow()) : created));
    r.set("records", Value(Array{}));
    reports.push_back(std::move(r));
    return id;
  }

  void receipt(Dictionary& report, const std::string& content) {
    // arrayForKey's result is held as a separate array here, so it has to be set back below for
    // the new receipt to stay.
    Array records = report.arrayForKey("records");
    records.push_back(Value(Dictionary{{"feedbackPersonEmployeeName", Value(manager.stringForKey("employeeName"))},
                                       {"feedbackTime", Value(millis(platform::wallNow()))},
                                       {"feedbackContent", Value(content)}}));
    report.set("records", Value(std::move(records)));
    // The first receipt moves the report from the lists asked for with hasReturn "0" to those
    // asked for with "1".
    report.set("hasReturn", Value("1"));
  }

  static void appendRecords(Array& to, const Dictionary& report) {
    for (const Value& record : report.arrayForKey("records")) to.push_back(record);
  }

  // Rows [from, from + count) of the matches, newest first.
  template <class Match>
  Array page(const Dictionary& p, Match match) const {
    // Matches are collected first and cut to the page afterwards, so the offset counts matches.
    // With F1001 to F1003 all matching, offset 1 and count 1 give F1002.
    Array all;
    for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
      if (match(*it)) all.push_back(Value(row(*it)));
    }
    return slice(all, p);
  }

  static Array slice(const Array& all, const Dictionary& p) {
    // Negative numbers are raised to 0 before the cast, since -1 as a size_t would become a huge
    // value.
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(0, p.longLongForKey("currentItemNo")));
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(0, p.longLongForKey("loadCount")));
    Array out;
    // Both bounds are tested, so a page may be short or empty: 25 rows from 20 with a count of 20
    // give rows 20 to 24.
    for (std::size_t i = from; i < all.size() && i < from + count; ++i) out.push_back(all[i]);
    return out;
  }

  // Handles every operation of the table under one lock, so a check and the change that follows it
  // are not split by another thread's call.
  Value answer(const Operation& declared, const PeerStoreApi::Request& req) {
    std::lock_guard<std::mutex> lock(mu);
    const Dictionary& p = req.params.dictionary();
    // One path serves two kinds of call, told apart by jkId. With any code but the search's, the
    // declared row is used, so an unknown code ends as a violation against that row.
    const bool search = declared.name == std::string(kSearch.name) && p.stringForKey("jkId") == kSearch.jkId;
    const Operation& op = search ? kSearch : declared;
    // Reads token directly because mu is already held; going through PeerStoreTasks::token() here
    // would lock it a second time.
    if (auto code = storeCallRefusal(req, op.name, op.jkId, op.mkId, op.fields, "storefeedback", token, violations)) {
      return Value(errorCode(*code));
    }
    const std::string name = op.name;
    if (name == "goodsApp/goodsInfo") {
      const std::string code = p.stringForKey("goodsCode");
      // An empty code and an unknown one have different answers, 11012 and 11011. Neither is a
      // violation.
      if (code.empty()) return Value(errorCode(11012));
      const Dictionary* g = goodsByCode(code);
      if (!g) return Value(errorCode(11011));
      return Value(Dictionary{{"result", Value(*g)}});
    }
    if (name == "feedBackApp/insert") {
      // Tested before anything is stored, so inserts and reports gain nothing from a call with an
      // unknown goods code.
      if (!goodsByCode(p.stringForKey("goodsCode"))) return Value(errorCode(11011));
      inserts.push_back(p);
      newReport(p, false);
      return Value(Dictionary{{"result", Value("success")}});
    }
    // Both lists filter on hasReturn alone, not on who sent or received the report.
    if (name == "feedBackApp/findFeedBacks" || (name == "feedBackApp/findListByReciever" && !search)) {
      const std::string hasReturn = p.stringForKey("hasReturn");
      return Value(Dictionary{{"result", Value(page(p, [&](const Dictionary& r) {
                                 return r.stringForKey("hasReturn") == hasReturn;
                               }))}});
    }
    if (search) {
      // An empty condition matches every report; otherwise the wanted text may stand anywhere in
      // the value, so "12" finds "A123".
      auto has = [&](const Dictionary& r, const char* key) {
        const std::string want = p.stringForKey(key);
        return want.empty() || r.stringForKey(key).find(want) != std::string::npos;
      };
      // Both times are compared with createTime in milliseconds, and 0 leaves that side open. The
      // end reaches 86400000 ms, one day, past endTime, exclusive: an endTime at midnight takes in
      // that whole day. hasReturn must match exactly, so an empty one finds nothing here.
      const std::int64_t start = p.longLongForKey("startTime");
      const std::int64_t end = p.longLongForKey("endTime");
      const std::string hasReturn = p.stringForKey("hasReturn");
      return Value(Dictionary{{"result", Value(page(p, [&](const Dictionary& r) {
                                 const std::int64_t created = r.longLongForKey("createTime");
                                 return has(r, "storeCode") && has(r, "storeName") && has(r, "goodsCode") &&
                                        has(r, "goodsName") && r.stringForKey("hasReturn") == hasReturn &&
                                        (start == 0 || created >= start) &&
                                        (end == 0 || created < end + 86400000);
                               }))}});
    }
    if (name == "feedBackRecordApp/findListByPK" && !p.contains("feedbackId")) {
      // Without a report: the receipts of all of them, newest report first.
      Array all;
      // Reports go newest first, but the receipts within each keep the order they were added; the
      // page is cut from the joined list.
      for (auto it = reports.rbegin(); it != reports.rend(); ++it) appendRecords(all, *it);
      return Value(Dictionary{{"result", Value(slice(all, p))}});
    }
    // The operations from here on work on one named report. An unknown id gets 10001 as a
    // malformed call does, but is not recorded in violations. Nothing below adds a report, so the
    // pointer stays valid.
    Dictionary* r = report(p.stringForKey("feedbackId"));
    if (!r) return Value(errorCode(10001));
    // This one sends a page of the report's receipts; findFeedBackRecords below sends them all, as
    // its fields include no offset or count.
    if (name == "feedBackRecordApp/findListByPK") return Value(Dictionary{{"result", Value(slice(r->arrayForKey("records"), p))}});
    if (name == "feedBackRecordApp/findFeedBackRecords") return Value(Dictionary{{"result", Value(r->arrayForKey("records"))}});
    // Reached only by feedBackRecordApp/insert, the one name without a test of its own. A row
    // added to operations() needs a branch above, or its calls would be taken for new receipts.
    receipt(*r, p.stringForKey("feedbackContent"));
    return Value(Dictionary{{"result", Value("success")}});
  }
};

PeerStoreTasks::PeerStoreTasks()
    : state_(std::make_shared<State>()),
      shortage_(std::make_shared<PeerShortageChain>()),
      sales_(std::make_shared<PeerSalesTasks>()) {}

std::optional<std::int64_t> PeerStoreTasks::dayStamp(const std::string& day) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The %c catches leftover text. "2024-1-2xx" has ten characters but converts four items, not
  // three, and is refused.
  if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  // Days from 1970-01-01 of the civil date.
  y -= m <= 2;
  // Years are counted from March, which puts the leap day last, and grouped in eras of 400 years,
  // or 146097 days. The y - 399 makes the division round down for negative years.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // For 1970-01-01 the year is now 1969, so era is 4 and yoe 369; doy is 306, doe is 134685 + 92 -
  // 3 + 306 = 135080, and 584388 + 135080 - 719468 gives day 0.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  // Noon UTC keeps the same calendar date in zones less than twelve hours away, where midnight
  // would slip to the day before in the west. Day 0 gives 43200000.
  return (days * 86400 + 12 * 3600) * 1000;
}

platform::Status PeerStoreTasks::load(const Value& fixture) {
  // The sub-models load before the storeTasks test, so a fixture without that section still fills
  // them and leaves this State as it was.
  shortage_->load(fixture);
  sales_->load(fixture);
  newTasks_->load(fixture);
  productsClerk_->load(fixture);
  products_->load(fixture);
  const Value& section = fixture["storeTasks"];
  if (!section.isDictionary()) return platform::Status();
  std::lock_guard<std::mutex> lock(state_->mu);
  State& s = *state_;
  // People, store and goods have to be in place before the reports are seeded below, because
  // newReport copies their texts into each report.
  s.clerk = section["clerk"].dictionary();
  s.manager = section["manager"].dictionary();
  s.store = section["store"].dictionary();
  s.apps = section["apps"].array();
  s.goods.clear();
  for (const Value& g : section["goods"].array()) s.goods.push_back(g.dictionary());
  // The account's token "IM,SUBAPP": the sub-app's part.
  const std::string account = section["account"].stringValue();
  for (const Value& a : fixture["accounts"].array()) {
    if (a["account"].stringValue() != account) continue;
    const std::string t = a["token"].stringValue();
    const auto comma = t.find(',');
    // "abc,def" gives "def", and a token without a comma is used whole. If no account matches, the
    // earlier token stays.
    s.token = comma == std::string::npos ? t : t.substr(comma + 1);
  }
  for (const Value& seed : section["reports"].array()) {
    Dictionary fields = seed.dictionary();
    const Array receipts = fields.arrayForKey("receipts");
    // Seeds are added to the reports already there, since load does not clear them. Each starts
    // unanswered and turns answered with its first receipt.
    const std::string id = s.newReport(fields, false);
    for (const Value& content : receipts) s.receipt(*s.report(id), content.stringValue());
  }
  return platform::Status();
}

void PeerStoreTasks::install(PeerStoreApi& api) {
  std::shared_ptr<State> s = state_;
  for (const Operation& op : operations()) {
    // op refers to an element of the static table, so the reference outlives this loop; s keeps
    // State alive for as long as the handler exists.
    api.setHandler(op.name, [s, &op](const PeerStoreApi::Request& req) { return s->answer(op, req); });
  }
  // The sub-models call this on each request, so a new token from setToken applies from the next
  // call. It locks this State's mutex and must not be called while that is held.
  const auto token = [s] {
    std::lock_guard<std::mutex> lock(s->mu);
    return s->token;
  };
  shortage_->install(api, token);
  sales_->install(api, token);
  newTasks_->install(api, token);
  products_->install(api, token);
  // An accepted report waits for the manager with its pictures as sent.
  productsClerk_->install(api, token,
                          [products = products_](Dictionary report) { products->addReport(std::move(report)); });
}

// The list is not owned and must outlive any use by addAppsToList; null detaches it.
void PeerStoreTasks::setAppList(PeerAppsHttp* apps) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->appList = apps;
}

bool PeerStoreTasks::addAppsToList() {
  Array apps;
  PeerAppsHttp* list = nullptr;
  {
    // Both are copied out so that the app list is called without this lock held.
    std::lock_guard<std::mutex> lock(state_->mu);
    apps = state_->apps;
    list = state_->appList;
  }
  if (!list || apps.empty()) return false;
  Array listed = list->apps();
  for (const Value& app : apps) {
    // Apps are compared by appid with the list as it grows, so an app already listed keeps its
    // entry and a repeated one is added once. The result is true even when nothing was new.
    const bool present = std::any_of(listed.begin(), listed.end(), [&](const Value& l) { return l["appid"] == app["appid"]; });
    if (!present) listed.push_back(app);
  }
  list->setApps(std::move(listed));
  return true;
}

std::string PeerStoreTasks::token() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->token;
}

void PeerStoreTasks::setToken(std::string token) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->token = std::move(token);
}

// Returns the new report's id, which addReceipt takes.
std::string PeerStoreTasks::addReport(Dictionary fields, bool answered) {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->newReport(std::move(fields), answered);
}

void PeerStoreTasks::addReceipt(const std::string& reportId, const std::string& content) {
  std::lock_guard<std::mutex> lock(state_->mu);
  // An unknown id is ignored without any sign to the caller.
  if (Dictionary* r = state_->report(reportId)) state_->receipt(*r, content);
}

std::vector<Dictionary> PeerStoreTasks::reports() const {
  // A copy taken under the lock, oldest first and with each report's records, unlike the rows the
  // list calls send.
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->reports;
}

std::vector<Dictionary> PeerStoreTasks::inserts() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->inserts;
}

std::vector<std::string> PeerStoreTasks::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

platform::Status loadStoreTasksFixture(const std::string& path, PeerStoreTasks& tasks) {
  auto text = platform::readWholeText(path);
  // A file that cannot be read or parsed returns here or just below, before the model is touched.
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  return tasks.load(*doc);
}

void setControlledStoreTasks(PeerStoreTasks* tasks) { storeTasksSlot().set(tasks); }

std::optional<std::string> storeTasksControl(const std::string& arguments) {
  std::istringstream in(arguments);
  std::string word;
  // No result means the arguments do not fit, a text reports a failure, and "" is success. Only
  // the first word is read, so words after "apps" have no effect.
  if (!(in >> word) || word != "apps") return std::nullopt;
  PeerStoreTasks* tasks = storeTasksSlot().get();
  if (!tasks) return "storetasks: there is no store-tasks model";
  if (!tasks->addAppsToList()) return "storetasks: no module apps or no app list";
  return "";
}

}  // namespace testpeer
