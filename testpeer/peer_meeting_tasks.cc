/*
 * Keeps meeting tasks in memory and answers list, detail and report calls on them. The answer
 * method picks list, detail or submit by "methodName"; each first checks the keys sent, then the
 * caller or the task, and only then builds its reply. All share tasks_, which submit alone changes
 * once loading is done, and violations_, which collects malformed calls. Well-formed calls refused
 * with "403" or "404" are not recorded as violations. Callers should ask handles first, since
 * answer sends any name it does not recognize to list.
 */
#include "testpeer/peer_meeting_tasks.h"

#include <algorithm>
#include <cctype>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/url.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// Serves both as the list of optional keys and as the set that is counted in list. The count is
// compared with a literal 5 there, so a change to this array needs a change to those comparisons.
constexpr const char* kTaskFilterKeys[] = {"createTime1", "createTime2", "completeTime", "taskGiverName", "taskName"};

Dictionary taskRefusal(const char* code, const char* message) {
  return Dictionary{{"error_code", Value(code)}, {"error_message", Value(message)}};
}

// Only A-Z a-z 0-9 - _ . ~ and "%XX" with upper-case hex digits.
bool taskNameEncoded(const std::string& text) {
  // The cast matters for bytes above 127: std::isdigit has undefined behavior for negative values,
  // which a plain char can hold.
  auto upperHex = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') continue;
    // The bound keeps both digits inside the text, so a cut-off "%E" at the end is refused. "%E4"
    // passes and "%e4" does not.
    if (c == '%' && i + 2 < text.size() && upperHex(text[i + 1]) && upperHex(text[i + 2])) {
      i += 2;
      continue;
    }
    return false;
  }
  return true;
}

bool holdsTask(const Dictionary& task, const std::string& personId) {
  for (const Value& holder : task["holders"].array()) {
    if (holder.stringValue() == personId) return true;
  }
  return false;
}

// The row as the service sends it: without the model's own fields.
Dictionary publishedTask(const Dictionary& task, bool withHistory) {
  // The erasures work on this local copy; the stored task must keep "giver" and "holders", because
  // list and submit decide by them.
  Dictionary row = task;
  row.erase("giver");
  row.erase("holders");
  if (!withHistory) row.erase("reportHis");
  return row;
}

// The length limit also keeps std::stoi from overflowing, and the digit check keeps it from
// throwing. "0", "100" and "007" pass; "", "101", "+5" and "5.0" do not.
bool wholeTaskPercent(const std::string& text) {
  if (text.empty() || text.size() > 3) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return std::stoi(text) <= 100;
}

}  // namespace

bool PeerMeetingTasks::handles(const std::string& method) {
  return method == "getMyTasksByInfo" || method == "getConfTasksByInfo" || method == "getMyTransmitTasksByInfo" ||
         method == "getTaskById" || method == "submitTask";
}

// Appends to the tasks already held and stops at the first row without an id. The rows before it
// stay loaded even though an error is returned.
platform::Status PeerMeetingTasks::load(const Value& section) {
  for (const Value& t : section["tasks"].array()) {
    if (!t.isDictionary() || t["taskId"].stringValue().empty()) {
      return platform::Status::invalidArgument("meetingTasks: a task without a taskId");
    }
    tasks_.push_back(t.dictionary());
  }
  return platform::Status();
}

Value PeerMeetingTasks::task(const std::string& taskId) const {
  for (const Dictionary& t : tasks_) {
    if (t.stringForKey("taskId") == taskId) return Value(t);
  }
  return Value(nullptr);
}

// Returns the first match when ids repeat. The pointer leads into tasks_, so submit can write
// through it, but it is invalid once load appends more rows.
Dictionary* PeerMeetingTasks::find(const std::string& taskId) {
  for (Dictionary& t : tasks_) {
    if (t.stringForKey("taskId") == taskId) return &t;
  }
  return nullptr;
}

// Records the reason for violations() while the caller is told just "bad call".
Dictionary PeerMeetingTasks::violation(std::string what) {
  violations_.push_back(std::move(what));
  return taskRefusal("400", "bad call");
}

// Takes required by value and strikes out each key it meets, so what remains at the end is
// missing. It does not stop early: getTaskById with "taskId" and "page" records both "unexpected
// page" and "no confId".
bool PeerMeetingTasks::keysAre(const Dictionary& params, std::vector<std::string> required,
                               std::vector<std::string> optional) {
  bool ok = true;
  const std::string method = params.stringForKey("methodName");
  for (const auto& [key, value] : params) {
    if (key == "methodName" || key == "accessToken") continue;
    if (!value.isString()) {
      violations_.push_back(method + ": " + key + " is no text");
      ok = false;
    }
    // A value that is not text was reported above but still counts as present, so it is not
    // reported again as missing.
    if (auto at = std::find(required.begin(), required.end(), key); at != required.end()) {
      required.erase(at);
    } else if (std::find(optional.begin(), optional.end(), key) == optional.end()) {
      violations_.push_back(method + ": unexpected " + key);
      ok = false;
    }
  }
  for (const auto& missing : required) {
    violations_.push_back(method + ": no " + missing);
    ok = false;
  }
  return ok;
}

// Serves all three list methods. They differ in the keys they require and in which tasks belong to
// the caller; filtering, order and paging are shared.
Dictionary PeerMeetingTasks::list(const Dictionary& params, const Caller& caller) {
  const std::string method = params.stringForKey("methodName");
  const bool next = params.stringForKey("refreshLoad") == "1";
  // Checked ahead of the keys because refreshLoad decides whether "lastCreateTime" is required.
  // With "0" that key counts as unexpected.
  if (!next && params.stringForKey("refreshLoad") != "0") return violation(method + ": refreshLoad is neither 0 nor 1");
  std::vector<std::string> required{"refreshLoad"};
  std::vector<std::string> optional(std::begin(kTaskFilterKeys), std::end(kTaskFilterKeys));
  if (method != "getConfTasksByInfo") required.push_back("employeeId");
  if (method == "getConfTasksByInfo") required.push_back("confId");
  if (method == "getMyTasksByInfo") optional.push_back("confId");
  if (next) required.push_back("lastCreateTime");
  // keysAre has already recorded each bad key, so this adds a closing entry for the same call.
  if (!keysAre(params, required, optional)) return violation(method + ": keys");
  const auto filters = std::count_if(std::begin(kTaskFilterKeys), std::end(kTaskFilterKeys),
                                     [&](const char* key) { return params.contains(key); });
  if (filters != 0 && filters != 5) return violation(method + ": a filter without all five keys");
  // This only confirms that the code sent is one of the caller's. The rows are selected by
  // caller.id, so another person's code cannot bring up their tasks.
  if (params.contains("employeeId")) {
    const std::string code = params.stringForKey("employeeId");
    if (std::find(caller.codes.begin(), caller.codes.end(), code) == caller.codes.end()) {
      return taskRefusal("403", "身份不符");
    }
  }
  std::string giverName;
  std::string taskName;
  if (filters == 5) {
    for (const char* key : {"taskGiverName", "taskName"}) {
      // Must look at the raw text: once decoded, a lower-case escape or an unescaped character can
      // no longer be told from a correct one.
      if (!taskNameEncoded(params.stringForKey(key))) return violation(method + ": " + key + " is not percent-encoded");
    }
    auto giver = platform::percentDecode(params.stringForKey("taskGiverName"));
    auto name = platform::percentDecode(params.stringForKey("taskName"));
    if (!giver.ok() || !name.ok()) return violation(method + ": undecodable names");
    giverName = *giver;
    taskName = *name;
  }
  // An empty text means no limit, whether the key was left out or sent empty; each test below is
  // skipped for it.
  const std::string confId = params.stringForKey("confId");
  const std::string from = params.stringForKey("createTime1");
  const std::string to = params.stringForKey("createTime2");
  const std::string deadline = params.stringForKey("completeTime");
  std::vector<const Dictionary*> rows;
  for (const Dictionary& t : tasks_) {
    if (method == "getMyTransmitTasksByInfo") {
      if (t.stringForKey("giver") != caller.id) continue;
    } else if (method == "getMyTasksByInfo" && !holdsTask(t, caller.id)) {
      continue;
    }
    if (!confId.empty() && t.stringForKey("confId") != confId) continue;
    // Cuts the time off so that both ends of the range are inclusive. For a row made at 18:30 on
    // the last day, the uncut text would sort after the bound and the row would be lost. Comparing
    // as text works because "yyyy-MM-dd" has a fixed width.
    const std::string created = t.stringForKey("createTime").substr(0, 10);
    if (!from.empty() && created < from) continue;
    if (!to.empty() && created > to) continue;
    if (!deadline.empty() && t.stringForKey("completeTime").substr(0, 10) > deadline) continue;
    if (!giverName.empty() && t.stringForKey("taskGiverName").find(giverName) == std::string::npos) continue;
    if (!taskName.empty() && t.stringForKey("taskName").find(taskName) == std::string::npos) continue;
    rows.push_back(&t);
  }
  // Rows with the same createTime keep the order in which they were loaded.
  std::stable_sort(rows.begin(), rows.end(), [](const Dictionary* a, const Dictionary* b) {
    return a->stringForKey("createTime") > b->stringForKey("createTime");
  });
  if (next) {
    const std::string last = params.stringForKey("lastCreateTime");
    // Must come before the page is cut. With 12 rows of distinct times, the first page holds rows
    // 1 to 10, and sending row 10's createTime returns rows 11 and 12.
    std::erase_if(rows, [&](const Dictionary* t) { return t->stringForKey("createTime") >= last; });
  }
  if (rows.size() > kPageSize) rows.resize(kPageSize);
  Array result;
  // Lists leave out "reportHis"; getTaskById is the call that sends it.
  for (const Dictionary* t : rows) result.push_back(Value(publishedTask(*t, false)));
  return Dictionary{{"result", Value(std::move(result))}, {"employeeId", Value(caller.id)}};
}

Dictionary PeerMeetingTasks::detail(const Dictionary& params) {
  if (!keysAre(params, {"confId", "taskId"}, {})) return violation("getTaskById: keys");
  const Dictionary* t = find(params.stringForKey("taskId"));
  if (!t) return taskRefusal("404", "任务不存在");
  return Dictionary{{"result", Value(publishedTask(*t, true))}};
}

// All checks come before the first write, so a refused report leaves the task as it was.
Dictionary PeerMeetingTasks::submit(const Dictionary& params, const Caller& caller) {
  if (!keysAre(params, {"confId", "taskId", "taskGiverNo", "employeeId", "progressDesc", "reportPercent"}, {})) {
    return violation("submitTask: keys");
  }
  const std::string percent = params.stringForKey("reportPercent");
  if (!wholeTaskPercent(percent)) return violation("submitTask: reportPercent " + percent);
  auto desc = platform::percentDecode(params.stringForKey("progressDesc"));
  if (!desc.ok()) return violation("submitTask: progressDesc is not percent-encoded");
  const std::string code = params.stringForKey("employeeId");
  if (std::find(caller.codes.begin(), caller.codes.end(), code) == caller.codes.end()) {
    return taskRefusal("403", "身份不符");
  }
  Dictionary* t = find(params.stringForKey("taskId"));
  if (!t) return taskRefusal("404", "任务不存在");
  // Tested against the person id behind the token, after the employeeId check has shown that the
  // caller is not using someone else's code.
  if (!holdsTask(*t, caller.id)) return taskRefusal("403", "您并不是当前任务的承接人");
  // A task loaded without a history starts an empty one here. New reports go at the end, so the
  // latest is last.
  Array history = (*t)["reportHis"].isArray() ? (*t)["reportHis"].array() : Array{};
  history.push_back(Value(Dictionary{{"reportTime", Value(platform::DateFormatter("yyyy-MM-dd HH:mm").format(platform::wallNow()))},
                                     {"reportPercent", Value(percent)},
                                     {"progressdesc", Value(*desc)}}));
  t->set("reportHis", Value(std::move(history)));
  // The percentage replaces the old one even if it is lower: reporting "40" after "60" leaves
  // "40%".
  t->set("process", Value(percent + "%"));
  return Dictionary{{"result", Value(nullptr)}, {"employeeId", Value(caller.id)}};
}

Dictionary PeerMeetingTasks::answer(const Dictionary& params, const Caller& caller) {
  const std::string method = params.stringForKey("methodName");
  if (method == "getTaskById") return detail(params);
  if (method == "submitTask") return submit(params, caller);
  // Every remaining name is treated as a list method. A method added to handles therefore needs
  // its own branch above unless it is one.
  return list(params, caller);
}

}  // namespace testpeer
