/*
 * Answers three POST routes with XML built from bills, tasks and flows held in memory, and takes
 * control words that change how it answers. A request body goes through readDocument, then the
 * digest check, then listReply or flowReply, and last the mode decides whether the built text is
 * sent, held back or replaced. The setters, the route handlers and the readers share one State
 * under one mutex, so a setting made after install still applies to the next request. The reply
 * builders take no lock themselves and count on the handler holding it.
 */
#include "testpeer/peer_expense.h"
#include "testpeer/peer_xml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/thread.h"
#include "platform/utf8.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_fair.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::TestHttpRequest;
using platform::TestHttpResponse;
using platform::Value;

// Each route handler keeps a shared_ptr to this, so the data stays alive for the server even after
// the PeerExpense is gone. Every field below is read and written with mu held; the helpers that
// take a State& expect the caller to hold it.
struct PeerExpense::State {
  mutable std::mutex mu;
  std::string prefix;
  // Stays at 10 unless the fixture or a "pagesize" control word sets it.
  int pageSize = 10;
  std::map<std::string, Array> forms;
  std::map<std::string, Array> tasks;
  // Keyed by bill number, while forms and tasks are keyed by user code.
  std::map<std::string, Value> flows;
  Mode mode = Mode::Normal;
  double delay = 0;
  Value app;
  // Not owned: whoever sets it keeps it alive for as long as addAppToList may be called.
  PeerAppsHttp* apps = nullptr;
  std::vector<Request> requests;
  std::vector<std::string> violations;
};

namespace {

// Applies in both directions, so a stamp may be up to 300 seconds behind the clock or ahead of it.
constexpr double kStampWindowSeconds = 5 * 60;


// Text with the five named references and numeric ones resolved; nothing
// for an unknown or broken reference.
std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    // The reference runs to the next semicolon, wherever that is; a bare ampersand with none after
    // it makes the whole text unreadable.
    const std::size_t end = s.find(';', i);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view ref = s.substr(i + 1, end - i - 1);
    if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "amp") out += '&';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.size() > 1 && ref[0] == '#') {
      // Only a lower-case x marks hexadecimal. "#x4E2D" drops two characters and reads "4E2D" in
      // base 16, and "#20013" drops one and reads base 10; both give code point 20013.
      const bool hex = ref[1] == 'x';
      const std::string digits(ref.substr(hex ? 2 : 1));
      if (digits.empty()) return std::nullopt;
      char* stop = nullptr;
      const unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      // strtoul stops at the first character it can't use, so anything left over means a malformed
      // number. Zero and values above the last Unicode code point are refused before they reach
      // appendUtf8.
      if (*stop != '\0' || cp == 0 || cp > 0x10FFFF) return std::nullopt;
      platform::appendUtf8(out, static_cast<char32_t>(cp));
    } else {
      return std::nullopt;
    }
    // Leaves i on the semicolon; the loop's own increment then steps past it.
    i = end;
  }
  return out;
}

// Fixture values may be texts or numbers, and both compare and print as text. Anything else, a
// missing member included, becomes the empty text.
std::string textOf(const Value& v) {
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.description();
  return "";
}

// Writes the columns in the order of keys, not in the row's own order.
std::string itemsOf(const Array& rows, const std::vector<const char*>& keys) {
  std::string out = "<Items>";
  for (const Value& row : rows) {
    out += "<Item>";
    for (const char* key : keys) {
      // A key the row lacks gives no element at all, while a key holding null gives an empty one,
      // so a fixture can produce either case.
      if (row.dictionary().contains(key)) out += xmlElement(key, textOf(row[key]));
    }
    out += "</Item>";
  }
  return out + "</Items>";
}

// An empty or missing filter field lets every bill through; the filters that are given must all
// hold. withStatus is true for forms only, so a FormStatus sent with a task request has no effect.
bool matches(const Value& bill, const PeerExpense::Request& r, bool withStatus) {
  if (withStatus && !r.field("FormStatus").empty() && textOf(bill["FormStatus"]) != r.field("FormStatus")) return false;
  if (!r.field("DimId").empty() && textOf(bill["DimId"]) != r.field("DimId")) return false;
  if (!r.field("BillNumber").empty() && textOf(bill["BillNumber"]).find(r.field("BillNumber")) == std::string::npos)
    return false;
  // Days compare as plain text, which follows the calendar only for zero-padded year-first dates:
  // "2024-03-05 10:00" is cut to "2024-03-05" and passes an EndDate of the same day. A bill
  // without CreateTime has an empty day, which sorts before any BeginDate and is dropped when one
  // is given.
  const std::string day = textOf(bill["CreateTime"]).substr(0, 10);
  if (!r.field("BeginDate").empty() && day < r.field("BeginDate")) return false;
  if (!r.field("EndDate").empty() && day > r.field("EndDate")) return false;
  return true;
}

// A failed digest wins over the mode, so a badly signed request gets the same refusal in each mode
// that sends the built body. Modes that don't alter the status itself, StatusUnderHeader and Delay
// among them, fall to the default and report success.
std::string statusBlock(PeerExpense::Mode mode, bool digestHolds) {
  using Mode = PeerExpense::Mode;
  if (!digestHolds) return xmlElement("IsSuccess", "F") + xmlElement("ErrMessage", "签名无效");
  switch (mode) {
    case Mode::LowerS: return xmlElement("IsSuccess", "s") + xmlElement("ErrMessage", PeerExpense::kFailureText);
    case Mode::SpacedS: return xmlElement("IsSuccess", " S") + xmlElement("ErrMessage", PeerExpense::kFailureText);
    case Mode::ErrorOnly: return xmlElement("ErrMessage", PeerExpense::kFailureText);
    case Mode::NoStatus: return "";
    default: return xmlElement("IsSuccess", "S") + xmlElement("ErrMessage", "");
  }
}

// One page of a list reply; the paging values go under `pagingUnder`.
std::string listReply(PeerExpense::State& st, const std::string& code, const PeerExpense::Request& r, bool forms) {
  // A user without bills has none (and adds no entry to the peer's state).
  static const Array kNoBills;
  // Looked up with find rather than operator[], which would insert an entry for each unknown user.
  const auto& lists = forms ? st.forms : st.tasks;
  const auto listed = lists.find(r.field("UserCode"));
  const Array& all = listed == lists.end() ? kNoBills : listed->second;
  Array kept;
  for (const Value& bill : all) {
    if (matches(bill, r, forms)) kept.push_back(bill);
  }
  // The setter takes any number and the fixture loader passes its value on unchecked, so this
  // keeps a zero or negative size out of the division below.
  const int size = std::max(1, st.pageSize);
  // Rounds up: 21 rows at 10 a page give 30 / 10 = 3 pages, and no rows give 9 / 10 = 0 pages.
  const int pages = static_cast<int>((kept.size() + size - 1) / size);
  // The page after the echoed one; an echo past the end (or no number) asks
  // past the last page.
  const long long echoed = std::strtoll(r.field("PageCurrent").c_str(), nullptr, 10);
  // With 3 pages, an echoed 1 gives page 2 and an echoed 9 is held to 3 and gives page 4, whose
  // slice is empty. Text without a leading number reads as 0 and gives page 1. Any Action other
  // than "3" starts at page 1.
  const int page = r.field("Action") == "3" ? static_cast<int>(std::clamp<long long>(echoed, 0, pages)) + 1 : 1;
  Array slice;
  // Page 2 at 10 rows takes indexes 10 to 19; the first condition ends a short last page early and
  // leaves a page past the end empty.
  for (std::size_t i = static_cast<std::size_t>(page - 1) * size; i < kept.size() && i < static_cast<std::size_t>(page) * size; ++i)
    slice.push_back(kept[i]);
  // RowCount and PageCount describe the filtered bills, and PageCurrent is the page just chosen,
  // which the client echoes back to get the next one.
  const std::string paging = xmlElement("PageCount", std::to_string(pages)) +
                             xmlElement("PageCurrent", std::to_string(page)) +
                             xmlElement("RowCount", std::to_string(kept.size()));
  const std::string status = statusBlock(st.mode, r.digestHolds);
  std::string header = "<Header>" + status;
  std::string main;
  if (forms) {
    // Counted over all of the user's bills, not the filtered ones, so the two totals stay the same
    // whichever filter or page is asked for. A bill whose status is anything but "1" counts as
    // completed.
    int unfinished = 0;
    for (const Value& bill : all) unfinished += textOf(bill["FormStatus"]) == "1";
    header += xmlElement("UnfinishedForm", std::to_string(unfinished)) +
              xmlElement("CompletedForm", std::to_string(static_cast<int>(all.size()) - unfinished)) + paging;
  } else {
    main = "<Main>" + paging + "</Main>";
  }
  header += "</Header>";
  // A refused request gets the header alone: no bill rows, and for tasks no Main block either. For
  // any other request the rows are sent whatever the status says, so a failure mode changes only
  // the status elements.
  if (!r.digestHolds) return "<" + code + ">" + header + "</" + code + ">";
  const std::vector<const char*> keys = forms ? std::vector<const char*>{"BillNumber", "RefundAmoun", "BillName", "BillTitle",
                                                                         "SubmitCompany", "CreateTime", "CurrentState", "NextStage"}
                                              : std::vector<const char*>{"BillNumber", "RefundAmoun", "BillName",
                                                                         "BillTitle", "SubmitCompany", "CreateTime",
                                                                         "ApplyUser", "CurrentStateTime", "NextStageApprover"};
  return "<" + code + ">" + header + main + itemsOf(slice, keys) + "</" + code + ">";
}

// The status goes inside Main, except in StatusUnderHeader mode, where it moves to a Header placed
// before Main. An unknown bill isn't an error: it gets the status with no bill elements and no
// Items.
std::string flowReply(PeerExpense::State& st, const PeerExpense::Request& r) {
  const std::string bill = r.field("BillNumber");
  auto it = st.flows.find(bill);
  // A default Value is no dictionary, which is what the checks below use to tell that the bill is
  // unknown.
  const Value flow = it == st.flows.end() ? Value() : it->second;
  const std::string status = statusBlock(st.mode, r.digestHolds);
  std::string main = "<Main>";
  if (st.mode != PeerExpense::Mode::StatusUnderHeader) main += status;
  if (r.digestHolds && flow.isDictionary()) {
    main += xmlElement("BillNumber", bill);
    for (const char* key : {"BillName", "CurrentState", "NextStage"}) {
      if (flow.dictionary().contains(key)) main += xmlElement(key, textOf(flow[key]));
    }
  }
  main += "</Main>";
  std::string out = "<PelMor03>";
  if (st.mode == PeerExpense::Mode::StatusUnderHeader) out += "<Header>" + status + "</Header>";
  out += main;
  if (r.digestHolds && flow.isDictionary()) out += itemsOf(flow["Items"].array(), {"ActivitiName", "FinishTime"});
  return out + "</PelMor03>";
}

}  // namespace

// Returns the first field of that name. A missing field and an empty one look the same to the
// caller, which is why the filters treat both as not given.
std::string PeerExpense::Request::field(std::string_view name) const {
  for (const auto& [k, v] : fields) {
    if (k == name) return v;
  }
  return "";
}

// Accepts one root whose children hold only text: no attributes, comments or deeper nesting. Both
// lambdas move the shared cursor at, and each step leaves it at the start of what comes next. Any
// departure from that shape returns nothing, so a request is read as a whole or not at all.
std::optional<PeerExpense::Request> PeerExpense::readDocument(std::string_view xml) {
  std::size_t at = 0;
  auto skipSpace = [&] {
    while (at < xml.size() && (xml[at] == ' ' || xml[at] == '\n' || xml[at] == '\r' || xml[at] == '\t')) ++at;
  };
  skipSpace();
  if (xml.substr(at, 5) == "<?xml") {
    const std::size_t end = xml.find("?>", at);
    if (end == std::string_view::npos) return std::nullopt;
    at = end + 2;
  }
  // <name>, <name/>, or the closing </name>.
  auto tag = [&](bool& closing, bool& empty) -> std::optional<std::string> {
    skipSpace();
    if (at >= xml.size() || xml[at] != '<') return std::nullopt;
    const std::size_t end = xml.find('>', at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view inner = xml.substr(at + 1, end - at - 1);
    at = end + 1;
    // The slashes are stripped before the name is checked: "/Name" sets closing, "Name/" sets
    // empty, and both leave "Name".
    closing = !inner.empty() && inner[0] == '/';
    if (closing) inner.remove_prefix(1);
    empty = !inner.empty() && inner.back() == '/';
    if (empty) inner.remove_suffix(1);
    // A space, quote or equals sign inside the tag means attributes or stray text, so the tag is
    // refused instead of having part of it taken as the name.
    if (inner.empty() || inner.find_first_of(" \t\r\n=\"'<&") != std::string_view::npos) return std::nullopt;
    return std::string(inner);
  };
  Request r;
  bool closing = false, empty = false;
  auto root = tag(closing, empty);
  if (!root || closing || empty) return std::nullopt;
  r.root = *root;
  for (;;) {
    auto name = tag(closing, empty);
    if (!name) return std::nullopt;
    // At this level the one closing tag that can appear is the root's, and it ends the loop.
    if (closing) {
      if (*name != r.root) return std::nullopt;
      break;
    }
    if (empty) {
      r.fields.emplace_back(*name, "");
      continue;
    }
    // The text starts right after the opening tag, with no space skipped, so leading and trailing
    // blanks in a field are kept.
    const std::size_t end = xml.find('<', at);
    if (end == std::string_view::npos) return std::nullopt;
    auto text = unescape(xml.substr(at, end - at));
    if (!text) return std::nullopt;
    at = end;
    bool close2 = false, empty2 = false;
    auto endName = tag(close2, empty2);
    // A nested element shows up here as an opening tag and is refused.
    if (!endName || !close2 || *endName != *name) return std::nullopt;
    r.fields.emplace_back(*name, *text);
  }
  skipSpace();
  // Only white space may follow the root's closing tag.
  if (at != xml.size()) return std::nullopt;
  return r;
}

std::string PeerExpense::md5Hex(std::string_view text) {
  std::string out = PeerFair::upperMd5(text);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Words match exactly, case included; an unknown one gives nothing and leaves the caller to reject
// the line.
std::optional<PeerExpense::Mode> PeerExpense::modeNamed(std::string_view word) {
  static const std::pair<const char*, Mode> names[] = {
      {"ok", Mode::Normal},      {"s", Mode::LowerS},    {"spaced", Mode::SpacedS},
      {"errorOnly", Mode::ErrorOnly}, {"none", Mode::NoStatus}, {"header", Mode::StatusUnderHeader},
      {"500", Mode::Html500},    {"empty", Mode::Empty}, {"stall", Mode::Stall}, {"delay", Mode::Delay}};
  for (const auto& [name, mode] : names) {
    if (word == name) return mode;
  }
  return std::nullopt;
}

PeerExpense::PeerExpense() : state_(std::make_shared<State>()) {}

void PeerExpense::setPrefix(std::string prefix) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->prefix = std::move(prefix);
}

void PeerExpense::setPageSize(int rows) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->pageSize = rows;
}

void PeerExpense::setForms(const std::string& userCode, Array bills) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->forms[userCode] = std::move(bills);
}

void PeerExpense::setTasks(const std::string& userCode, Array bills) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->tasks[userCode] = std::move(bills);
}

void PeerExpense::setFlow(const std::string& billNumber, Value flow) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->flows[billNumber] = std::move(flow);
}

void PeerExpense::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mode = mode;
}

void PeerExpense::setDelay(double seconds) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->delay = seconds;
}

void PeerExpense::setApp(Value app) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->app = std::move(app);
}

void PeerExpense::setAppService(PeerAppsHttp* apps) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->apps = apps;
}

// Copies the record and the pointer under the lock, then calls the app service after releasing it,
// so requests aren't held up meanwhile. False when no service is set or when addAppOnce returns
// false.
bool PeerExpense::addAppToList() {
  Value app;
  PeerAppsHttp* apps = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    app = state_->app;
    apps = state_->apps;
  }
  return apps && apps->addAppOnce(app);
}

void PeerExpense::install(platform::HttpTestServer& server) {
  static const std::pair<const char*, const char*> routes[] = {{"pelmorMyForm/getFormList.do", "PelMor01"},
                                                               {"pelmorMyTask/getTaskList.do", "PelMor02"},
                                                               {"pelmorMyFlow/getFlowList.do", "PelMor03"}};
  for (const auto& [path, code] : routes) {
    std::shared_ptr<State> s = state_;
    const std::string fullPath = std::string(kBasePath) + "/" + path;
    // Captured by value as a string, because the handler runs long after this loop has ended.
    const std::string method = code;
    server.route("POST", fullPath, [s, fullPath, method](const TestHttpRequest& req) -> TestHttpResponse {
      auto read = readDocument(req.body);
      // An unreadable body becomes an empty Request, so it is still recorded with its path and
      // content type and still gets a reply.
      Request seen = read.value_or(Request());
      seen.path = fullPath;
      seen.contentType = req.headers.value("Content-Type");
      std::string body;
      // The mode and the delay are copied under the lock because the switch that uses them runs
      // after it is released.
      Mode mode;
      double hold = 0;
      {
        std::lock_guard<std::mutex> lock(s->mu);
        mode = s->mode;
        hold = s->delay;
        // The root element and the "method" field must both name this route's code, so a PelMor01
        // document posted to the task route is refused.
        if (read && seen.root == method && seen.field("method") == method) {
          const std::string stamp = seen.field("TimeStamp");
          auto when = platform::DateFormatter("yyyyMMddHHmmss", "en_US_POSIX").parse(stamp);
          // An empty prefix never passes, so a peer without one refuses every request. The parse
          // result is checked before it is used, and a stamp of 10:15:00 holds from 10:10:00 to
          // 10:20:00. The digest covers the stamp text exactly as sent.
          seen.digestHolds = !s->prefix.empty() && when.ok() &&
                             std::fabs(*when - platform::wallNow()) <= kStampWindowSeconds &&
                             seen.field("PelmorUser") == md5Hex(s->prefix + stamp);
        }
        // Recorded before the mode is applied, so a stalled or emptied answer still leaves its
        // request and any violation on record.
        if (!seen.digestHolds) s->violations.push_back(fullPath + ": unreadable, unsigned or stale request");
        s->requests.push_back(seen);
        // Built while the lock is held because the reply builders read State directly. The modes
        // that send something else simply drop it.
        body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Reply>" +
               (method == "PelMor03" ? flowReply(*s, seen) : listReply(*s, method, seen, method == "PelMor01")) +
               "</Reply>";
      }
      // Runs outside the lock, so a held-back answer doesn't block other requests or the setters.
      switch (mode) {
        case Mode::Stall: return TestHttpResponse::stalled();
        case Mode::Html500:
          return TestHttpResponse::text(500, "<html><body><h1>500 Internal Server Error</h1></body></html>",
                                        "text/html");
        case Mode::Empty: return TestHttpResponse::text(200, "", "text/xml;charset=UTF-8");
        // Waits, then sends the normal body.
        case Mode::Delay: platform::sleepFor(hold); break;
        default: break;
      }
      return TestHttpResponse::text(200, body, "text/xml;charset=UTF-8");
    });
  }
}

std::vector<PeerExpense::Request> PeerExpense::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

std::vector<std::string> PeerExpense::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

// A file without an "expense" object succeeds and leaves the peer as it was. Lists replace those
// of the same user or bill and leave the others in place, whereas the prefix and the app record
// are set on each load of a section.
platform::Status loadExpenseFixture(const std::string& path, PeerExpense& peer) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& section = (*doc)["expense"];
  if (!section.isDictionary()) return platform::Status();
  peer.setPrefix(section["prefix"].stringValue());
  if (section["pageSize"].isNumber()) peer.setPageSize(section["pageSize"].intValue());
  if (section["forms"].isDictionary()) {
    for (const auto& [user, list] : section["forms"].dictionary()) peer.setForms(user, list.array());
  }
  if (section["tasks"].isDictionary()) {
    for (const auto& [user, list] : section["tasks"].dictionary()) peer.setTasks(user, list.array());
  }
  if (section["flows"].isDictionary()) {
    for (const auto& [bill, flow] : section["flows"].dictionary()) peer.setFlow(bill, flow);
  }
  peer.setApp(section["app"]);
  return platform::Status();
}

namespace {

// Built on first use, so it doesn't depend on the order in which static objects are initialised.
platform::Installed<PeerExpense*>& expenseSlot() {
  static platform::Installed<PeerExpense*> slot;
  return slot;
}

}  // namespace

void setControlledExpense(PeerExpense* peer) { expenseSlot().set(peer); }

// Three kinds of result: an empty text for done, a message when the command is understood but
// can't be carried out, and nothing when the words don't fit.
std::optional<std::string> controlExpense(const std::string& line) {
  PeerExpense* peer = expenseSlot().get();
  if (!peer) return "expense: there is no expense server";
  std::istringstream words(line);
  std::string word;
  words >> word;
  if (word == "app") return peer->addAppToList() ? "" : "expense: no app record or no app list";
  if (word == "pagesize") {
    int rows = 0;
    if (!(words >> rows) || rows < 1) return std::nullopt;
    peer->setPageSize(rows);
    return "";
  }
  const auto mode = PeerExpense::modeNamed(word);
  if (!mode) return std::nullopt;
  if (*mode == PeerExpense::Mode::Delay) {
    double seconds = 0;
    if (!(words >> seconds) || seconds < 0) return std::nullopt;
    // Set before the mode, so that no request can meet Delay mode with the previous number of
    // seconds.
    peer->setDelay(seconds);
  }
  peer->setMode(*mode);
  return "";
}

}  // namespace testpeer
