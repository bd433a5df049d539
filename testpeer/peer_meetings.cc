/*
 * Models meetings, attendance and leave so that calls change what later calls return.
 * PeerMeetingService passes its calls in through the handler set by attach; State::answer takes
 * the lock, finds the caller by token and hands the call to the method's function or to
 * PeerMeetingTasks. Those functions check the form first, then rights and existence, and write
 * last, so a refused call changes no meeting or leave. The loaders fill the same State from a
 * fixture, and the accessors read it under the same lock. Methods it does not model return
 * nothing, which lets the service use its fixed replies.
 */
#include "testpeer/peer_meetings.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/url.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_meeting_tasks.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

platform::Installed<PeerMeetings*>& meetingsSlot() {
  static platform::Installed<PeerMeetings*> slot;
  return slot;
}

Dictionary refusal(const char* code, const char* message) {
  return Dictionary{{"error_code", Value(code)}, {"error_message", Value(message)}};
}

// Turns an empty stored text into null, so leave records show unset fields as null instead of "".
Value textOrNull(const std::string& text) { return text.empty() ? Value(nullptr) : Value(text); }

// Accepts hex digits in either case, unlike the check for task names: "%e4" and "%E4" both pass. A
// raw space or a cut-off "%4" fails.
bool unreservedEncoding(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') continue;
    if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      i += 2;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace

struct PeerMeetings::State {
  // Three kinds of name must not be mixed up: the token identifies the caller of a request, the
  // codes are what calls send to name a person, and the id is the key used in admins, attendance
  // and leaves.
  struct Person {
    std::string id;
    std::string token;
    std::vector<std::string> codes;
    std::string name, dept, position;
  };
  // Both admins and attendance hold person ids, not codes. A person without an entry in attendance
  // has no code yet, which rowFor reports as null.
  struct Meeting {
    Dictionary row;  // confId, confName, startTime, endTime, createTime, showButton, confStatus
    std::set<std::string> admins;
    std::map<std::string, std::string> attendance;  // person id → code
  };
  struct Leave {
    std::string reason;
    // submitLeave writes "4" here with a substitute and "2" without one. A fixture may load other
    // values or leave it empty.
    std::string planStatus;
    std::string substitute;  // person id, or ""
    std::string reJoin;      // the substitute's answer: "1", "0", or "" before it
  };

  // State::answer and the public methods of PeerMeetings take this lock, and the helpers below
  // expect it to be held. It is not recursive, so a helper that locked it again would deadlock.
  mutable std::mutex mu;
  std::vector<Person> people;
  std::vector<Meeting> meetings;
  std::map<std::pair<std::string, std::string>, Leave> leaves;  // (confId, person id)
  std::map<std::string, Dictionary> notices;  // confId → the notice's fields
  // Malformed calls on meetings are noted here; those on tasks are kept inside tasks and joined in
  // by PeerMeetings::violations.
  std::vector<std::string> violations;
  Value app;
  Value reminder;
  Value standInReminder;
  // A borrowed pointer that nothing here deletes. It must stay valid for as long as addAppToList
  // may be called.
  PeerAppsHttp* apps = nullptr;
  // Has no lock of its own and relies on mu.
  PeerMeetingTasks tasks;

  const Person* byToken(const std::string& token) const {
    // load accepts people without a token, so without this guard a call that sends no token would
    // be taken for the first such person.
    if (token.empty()) return nullptr;
    for (const auto& p : people) {
      if (p.token == token) return &p;
    }
    return nullptr;
  }
  // Returns a pointer into people, as byToken does. The same person therefore gives the same
  // address, and callers compare with &caller to test identity; an unknown code gives null and
  // fails that test too.
  const Person* byCode(const std::string& code) const {
    if (code.empty()) return nullptr;
    for (const auto& p : people) {
      if (std::find(p.codes.begin(), p.codes.end(), code) != p.codes.end()) return &p;
    }
    return nullptr;
  }
  const Person* byId(const std::string& id) const {
    for (const auto& p : people) {
      if (p.id == id) return &p;
    }
    return nullptr;
  }
  // Not const because answerAttendance, finish and submitLeave write through the result.
  Meeting* meeting(const std::string& confId) {
    for (auto& m : meetings) {
      if (m.row.stringForKey("confId") == confId) return &m;
    }
    return nullptr;
  }

  // The keys a call must hold (besides "methodName" and "accessToken"),
  // with those it may hold.
  bool keysAre(const Dictionary& params, std::set<std::string> required, std::set<std::string> optional = {}) {
    bool ok = true;
    const std::string method = params.stringForKey("methodName");
    for (const auto& [key, value] : params) {
      if (key == "methodName" || key == "accessToken") continue;
      if (!value.isString()) {
        violations.push_back(method + ": " + key + " is no text");
        ok = false;
      }
      // Erasing returns 1 when the key was required and strikes it off at the same time. Only keys
      // that were not required are looked up among the optional ones.
      if (!required.erase(key) && !optional.count(key)) {
        violations.push_back(method + ": unexpected " + key);
        ok = false;
      }
    }
    for (const auto& missing : required) {
      violations.push_back(method + ": no " + missing);
      ok = false;
    }
    return ok;
  }

  // Records nothing itself, so the reason must be added to violations before it is returned;
  // keysAre does so for wrong keys.
  Dictionary violation() { return refusal("400", "bad call"); }

  Dictionary rowFor(const Meeting& m, const Person& caller) const {
    Dictionary row = m.row;
    const auto it = m.attendance.find(caller.id);
    row.set("myAttendance", it == m.attendance.end() ? Value(nullptr) : Value(it->second));
    return row;
  }

  // Lists the meetings in one state, newest first and a page at a time. They are selected by state
  // alone, so a meeting also appears for a caller who has no attendance code in it.
  Dictionary conferences(const Dictionary& params, const Person& caller) {
    const bool next = params.stringForKey("refreshLoad") == "1";
    // A next page needs two more keys than a first one. Any refreshLoad other than "1" is held to
    // the first page's keys and must then be exactly "0".
    if (next) {
      if (!keysAre(params, {"employeeId", "confStatus", "refreshLoad", "deptCode", "lastCreateTime"})) return violation();
      if (params.stringForKey("deptCode") != "HB00") {
        violations.push_back("getMyConferences: deptCode is not HB00");
        return violation();
      }
    } else {
      if (!keysAre(params, {"employeeId", "confStatus", "refreshLoad"})) return violation();
      if (params.stringForKey("refreshLoad") != "0") {
        violations.push_back("getMyConferences: refreshLoad is neither 0 nor 1");
        return violation();
      }
    }
    const std::string state = params.stringForKey("confStatus");
    if (state != "2" && state != "3" && state != "4") {
      violations.push_back("getMyConferences: confStatus " + state);
      return violation();
    }
    if (byCode(params.stringForKey("employeeId")) != &caller) return refusal("403", "身份不符");
    std::vector<const Meeting*> rows;
    for (const auto& m : meetings) {
      if (m.row.stringForKey("confStatus") == state) rows.push_back(&m);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Meeting* a, const Meeting* b) {
      return a->row.stringForKey("createTime") > b->row.stringForKey("createTime");
    });
    if (next) {
      const std::string last = params.stringForKey("lastCreateTime");
      // Drops the rows at or after the given time, so the next page starts with strictly older
      // ones. It has to run before the cut to kPageSize.
      std::erase_if(rows, [&](const Meeting* m) { return m->row.stringForKey("createTime") >= last; });
    }
    if (rows.size() > kPageSize) rows.resize(kPageSize);
    Array result;
    // "empRole" is "1" only when the caller administers every meeting on this page. With three
    // rows and rights on two of them it is "2", and an empty page also gives "2". As it is worked
    // out after the cut, it can differ from page to page.
    bool administersAll = !rows.empty();
    for (const Meeting* m : rows) {
      result.push_back(Value(rowFor(*m, caller)));
      administersAll = administersAll && m->admins.count(caller.id);
    }
    return Dictionary{{"result", Value(std::move(result))},
                      {"employeeId", Value(caller.id)},
                      {"empRole", Value(administersAll ? "1" : "2")}};
  }

  // Handles two cases: with plan "1" people set their own code, and with plan "0" an administrator
  // sets the code of whoever "confEmpId" names.
  Dictionary answerAttendance(const Dictionary& params, const Person& caller) {
    if (!keysAre(params, {"confEmpId", "confId", "empRole", "attenStatus", "plan"})) return violation();
    const std::string plan = params.stringForKey("plan");
    const std::string code = params.stringForKey("attenStatus");
    // The size test comes first so that code[0] is read only when there is exactly one character.
    // "1" to "5" pass; "", "0" and "12" are violations.
    if ((plan != "0" && plan != "1") || code.size() != 1 || code[0] < '1' || code[0] > '5') {
      violations.push_back("ansAttendance: plan " + plan + " attenStatus " + code);
      return violation();
    }
    Meeting* m = meeting(params.stringForKey("confId"));
    if (!m) return refusal("404", "会议不存在");
    const bool admin = m->admins.count(caller.id) > 0;
    // Claiming "empRole" "1" gives no rights: both the claim and plan "0" are checked against the
    // meeting's own admins.
    if ((params.stringForKey("empRole") == "1" || plan == "0") && !admin) return refusal("403", "无权操作该会议");
    const Person* who = byCode(params.stringForKey("confEmpId"));
    if (!who) return refusal("404", "人员不存在");
    if (plan == "1" && who != &caller) return refusal("403", "身份不符");
    // Adds the person if there was no code before and replaces the old one otherwise. A leave
    // record is left alone, so attendanceRows can still show the planned code next to the new one.
    m->attendance[who->id] = code;
    return Dictionary{{"result", Value(nullptr)}, {"employeeId", Value(caller.id)}};
  }

  // Gives null when there is no record. A substitute id that matches no loaded person leaves the
  // three substitute fields null while the reason and status are still shown.
  Value leaveValue(const std::string& confId, const std::string& personId) const {
    const auto it = leaves.find({confId, personId});
    if (it == leaves.end()) return Value(nullptr);
    const Person* sub = it->second.substitute.empty() ? nullptr : byId(it->second.substitute);
    return Value(Dictionary{{"leaveReason", textOrNull(it->second.reason)},
                            {"planStatus", textOrNull(it->second.planStatus)},
                            {"reParticipatorName", sub ? Value(sub->name) : Value(nullptr)},
                            {"reParticipatorDept", sub ? Value(sub->dept) : Value(nullptr)},
                            {"reParticipatorPosition", sub ? Value(sub->position) : Value(nullptr)}});
  }

  Dictionary leaveDetails(const Dictionary& params, const Person& caller) {
    if (!keysAre(params, {"employeeId", "confId"})) return violation();
    if (!meeting(params.stringForKey("confId"))) return refusal("404", "会议不存在");
    const Person* who = byCode(params.stringForKey("employeeId"));
    // An employeeId that matches nobody gives a null result, just as a person without a leave
    // does, and not a refusal. The outer "employeeId" is the caller's id, not that of the person
    // asked about.
    return Dictionary{{"result", who ? leaveValue(params.stringForKey("confId"), who->id) : Value(nullptr)},
                      {"employeeId", Value(caller.id)}};
  }

  // One row per person with an attendance code, in the fixture's people
  // order: the planned code is the leave record's when there is one.
  Dictionary attendanceRows(const Dictionary& params, const Person& caller) {
    if (!keysAre(params, {"confId"})) return violation();
    const std::string confId = params.stringForKey("confId");
    Meeting* m = meeting(confId);
    if (!m) return refusal("404", "会议不存在");
    Array result;
    // Walks people and not the attendance map, which is sorted by id. An attendance entry whose id
    // is not among the people therefore gets no row.
    for (const Person& p : people) {
      const auto it = m->attendance.find(p.id);
      if (it == m->attendance.end()) continue;
      const auto leave = leaves.find({confId, p.id});
      // Take a leave with a substitute, which sets both codes to "4", and an administrator who
      // then sets "1" with plan "0". The row shows planStatus "4" and confStatus "1". An empty
      // planStatus falls back to the attendance code.
      const std::string plan =
          leave != leaves.end() && !leave->second.planStatus.empty() ? leave->second.planStatus : it->second;
      result.push_back(Value(Dictionary{{"participatorNo", Value(p.id)},
                                        {"participatorDept", Value(p.dept)},
                                        {"participatorPosition", Value(p.position)},
                                        {"participatorName", Value(p.name)},
                                        {"planStatus", Value(plan)},
                                        {"confStatus", Value(it->second)},
                                        {"confId", Value(confId)}}));
    }
    return Dictionary{{"result", Value(std::move(result))}, {"employeeId", Value(caller.id)}};
  }

  // Rights come from the caller's token, never from the "empRole" sent.
  Dictionary finish(const Dictionary& params, const Person& caller) {
    if (!keysAre(params, {"confId", "endTime", "empRole"})) return violation();
    const std::string endTime = params.stringForKey("endTime");
    // The length is compared first, which keeps the three index reads in range. The text must have
    // 19 characters, with "-" at index 4, a space at 10 and ":" at 13.
    if (endTime.size() != 19 || endTime[4] != '-' || endTime[10] != ' ' || endTime[13] != ':') {
      violations.push_back("finishConf: endTime " + endTime);
      return violation();
    }
    Meeting* m = meeting(params.stringForKey("confId"));
    if (!m) return refusal("404", "会议不存在");
    if (!m->admins.count(caller.id)) return refusal("403", "无权操作该会议");
    // From here on getMyConferences lists the meeting under confStatus "4" and no longer under its
    // former state.
    m->row.set("confStatus", Value("4"));
    m->row.set("endTime", Value(endTime));
    return Dictionary{{"result", Value(nullptr)}, {"employeeId", Value(caller.id)}};
  }

  // The notice: its fields as the fixture has them (nulls and lists kept),
  // the meeting's name, times and state, and the caller's role by token.
  Dictionary details(const Dictionary& params, const Person& caller) {
    if (!keysAre(params, {"confId", "employeeId"})) return violation();
    if (byCode(params.stringForKey("employeeId")) != &caller) return refusal("403", "身份不符");
    Meeting* m = meeting(params.stringForKey("confId"));
    if (!m) return refusal("404", "会议不存在");
    Dictionary result;
    // A meeting without a notice is not an error: the result then holds the four meeting fields
    // and the role.
    if (const auto it = notices.find(params.stringForKey("confId")); it != notices.end()) result = it->second;
    // Set after the notice is copied, so the meeting's values win over notice fields of the same
    // name. An endTime changed by finish shows up here for that reason.
    for (const char* key : {"confName", "startTime", "endTime", "confStatus"}) result.set(key, m->row[key]);
    // The role for this one meeting, unlike the page-wide "empRole" of getMyConferences.
    const std::string role = m->admins.count(caller.id) ? "1" : "2";
    result.set("userRole", Value(role));
    return Dictionary{{"result", Value(std::move(result))}, {"employeeId", Value(caller.id)}, {"empRole", Value(role)}};
  }

  // The substitute's answer to standing in: only the person a leave names
  // as its substitute answers it.
  Dictionary answerReJoin(const Dictionary& params, const Person& caller) {
    if (!keysAre(params, {"reParticipatorNo", "confId", "reJoinStatus"}, {"participatorNo"})) return violation();
    const std::string status = params.stringForKey("reJoinStatus");
    if (status != "0" && status != "1") {
      violations.push_back("answerReJoin: reJoinStatus " + status);
      return violation();
    }
    if (byCode(params.stringForKey("reParticipatorNo")) != &caller) return refusal("403", "身份不符");
    const std::string confId = params.stringForKey("confId");
    if (!meeting(confId)) return refusal("404", "会议不存在");
    const Person* absent = params.contains("participatorNo") ? byCode(params.stringForKey("participatorNo")) : nullptr;
    // The map is ordered by confId and then by the absent person's id. If the caller stands in for
    // several people and participatorNo is not sent, the one with the lowest id gets the answer.
    for (auto& [key, leave] : leaves) {
      if (key.first != confId || leave.substitute != caller.id) continue;
      if (absent && key.second != absent->id) continue;
      // Overwrites an earlier answer, so a substitute can change from "1" to "0".
      leave.reJoin = status;
      return Dictionary{{"result", Value(nullptr)}, {"employeeId", Value(caller.id)}};
    }
    return refusal("404", "没有待应答的代参");
  }

  // An empty result means the method is not modelled here. That is decided before the token is
  // checked, so such a call is not refused with "401".
  std::optional<Dictionary> answer(const Dictionary& params) {
    // Must match the chain of comparisons below. "leaveSubmit" has no comparison of its own: it is
    // what remains at the end, so a name added here without a branch would be treated as a leave
    // request.
    static const std::set<std::string> kModelled{"getMyConferences", "ansAttendance", "leave", "leaveSubmit",
                                                 "getAttendanceById", "finishConf", "getConfDetailsById",
                                                 "answerReJoin"};
    const std::string method = params.stringForKey("methodName");
    const bool task = PeerMeetingTasks::handles(method);
    if (!kModelled.count(method) && !task) return std::nullopt;
    // Held until the reply is built, so calls run one after another and each sees the full effect
    // of those before it.
    std::lock_guard<std::mutex> lock(mu);
    const Person* caller = byToken(params.stringForKey("accessToken"));
    if (!caller) return refusal("401", "登录已失效");
    // Passes on the id and codes found through the token, which is how the task model knows the
    // caller without seeing the people list.
    if (task) return tasks.answer(params, {caller->id, caller->codes});
    if (method == "getMyConferences") return conferences(params, *caller);
    if (method == "ansAttendance") return answerAttendance(params, *caller);
    if (method == "leave") return leaveDetails(params, *caller);
    if (method == "getAttendanceById") return attendanceRows(params, *caller);
    if (method == "finishConf") return finish(params, *caller);
    if (method == "getConfDetailsById") return details(params, *caller);
    if (method == "answerReJoin") return answerReJoin(params, *caller);
    return submitLeave(params, *caller);
  }

  // Files or replaces the caller's own leave for one meeting, with or without a substitute.
  Dictionary submitLeave(const Dictionary& params, const Person& caller) {
    if (!keysAre(params, {"employeeId", "confId", "leaveReason"}, {"reParticipatorNo"})) return violation();
    const std::string encoded = params.stringForKey("leaveReason");
    auto reason = platform::percentDecode(encoded);
    // Both tests are needed: the first refuses characters that should have been escaped, the
    // second a text that cannot be decoded.
    if (!unreservedEncoding(encoded) || !reason.ok()) {
      violations.push_back("leaveSubmit: leaveReason is not percent-encoded");
      return violation();
    }
    // Having no substitute is expressed by leaving the key out. An empty value is a violation and
    // is not read as "none".
    if (params.contains("reParticipatorNo") && params.stringForKey("reParticipatorNo").empty()) {
      violations.push_back("leaveSubmit: an empty reParticipatorNo");
      return violation();
    }
    if (byCode(params.stringForKey("employeeId")) != &caller) return refusal("403", "身份不符");
    Meeting* m = meeting(params.stringForKey("confId"));
    if (!m) return refusal("404", "会议不存在");
    const Person* sub = nullptr;
    if (params.contains("reParticipatorNo")) {
      sub = byCode(params.stringForKey("reParticipatorNo"));
      if (!sub) return refusal("404", "代参人不存在");
      if (sub == &caller) return refusal("403", "代参人不能是本人");
    }
    const std::string code = sub ? "4" : "2";
    // Replaces an earlier leave for the same meeting completely. The empty last field also clears
    // the former substitute's answer, so reJoinAnswer returns nothing until a new one comes.
    leaves[{m->row.stringForKey("confId"), caller.id}] = Leave{*reason, code, sub ? sub->id : "", ""};
    // The attendance code is changed together with the leave, so the caller's "myAttendance" shows
    // "4" or "2" from the next list on.
    m->attendance[caller.id] = code;
    return Dictionary{{"result", Value(nullptr)}, {"employeeId", Value(caller.id)}};
  }
};

PeerMeetings::PeerMeetings() : state_(std::make_shared<State>()) {}

// Adds to the people and meetings already held. An error stops it midway, and entries read before
// the faulty one stay loaded.
platform::Status PeerMeetings::load(const Value& section) {
  std::lock_guard<std::mutex> lock(state_->mu);
  for (const Value& p : section["people"].array()) {
    State::Person person{p["id"].stringValue(), p["token"].stringValue(), {}, p["name"].stringValue(),
                         p["dept"].stringValue(), p["position"].stringValue()};
    for (const Value& code : p["codes"].array()) person.codes.push_back(code.stringValue());
    if (person.id.empty()) return platform::Status::invalidArgument("meetings: a person without an id");
    state_->people.push_back(std::move(person));
  }
  for (const Value& m : section["meetings"].array()) {
    State::Meeting meeting;
    for (const char* key : {"confId", "confName", "startTime", "endTime", "createTime", "showButton", "confStatus"}) {
      meeting.row.set(key, m[key]);
    }
    // Meetings are looked up by confId, so one without it could not be reached by any call and is
    // refused here.
    if (meeting.row.stringForKey("confId").empty()) return platform::Status::invalidArgument("meetings: no confId");
    for (const Value& admin : m["admins"].array()) meeting.admins.insert(admin.stringValue());
    for (const auto& [person, code] : m["attendance"].dictionary()) meeting.attendance[person] = code.stringValue();
    state_->meetings.push_back(std::move(meeting));
  }
  for (const Value& l : section["leaves"].array()) {
    // Keyed by meeting and absent person, so the last of several records for the same pair wins.
    // The substitute's answer starts empty, as it can only come from an answerReJoin call.
    state_->leaves[{l["confId"].stringValue(), l["person"].stringValue()}] =
        State::Leave{l["leaveReason"].stringValue(), l["planStatus"].stringValue(), l["substitute"].stringValue(), ""};
  }
  state_->app = section["app"];
  state_->reminder = section["reminder"];
  state_->standInReminder = section["standInReminder"];
  return platform::Status();
}

void PeerMeetings::attach(PeerMeetingService& service) {
  // The handler holds its own reference to the state, so it stays usable after this object is
  // destroyed. Setting it replaces a handler the service already had.
  std::shared_ptr<State> state = state_;
  service.setMethodHandler(
      [state](const PeerMeetingService::Call& call) -> std::optional<Dictionary> { return state->answer(call.params); });
}

std::optional<Dictionary> PeerMeetings::answer(const Dictionary& params) { return state_->answer(params); }

std::vector<std::string> PeerMeetings::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  std::vector<std::string> all = state_->violations;
  // The task violations follow all the meeting ones, so the order of the result is not the order
  // in which the calls came.
  all.insert(all.end(), state_->tasks.violations().begin(), state_->tasks.violations().end());
  return all;
}

platform::Status PeerMeetings::loadTasks(const Value& section) {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->tasks.load(section);
}

Value PeerMeetings::task(const std::string& taskId) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->tasks.task(taskId);
}

// False for an empty token, even if some person was loaded without one.
bool PeerMeetings::knowsToken(const std::string& token) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->byToken(token) != nullptr;
}

// Takes a person id, not a code. An unknown meeting and a person without a code both give nothing.
std::optional<std::string> PeerMeetings::attendance(const std::string& confId, const std::string& personId) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  for (const auto& m : state_->meetings) {
    if (m.row.stringForKey("confId") != confId) continue;
    const auto it = m.attendance.find(personId);
    if (it != m.attendance.end()) return it->second;
  }
  return std::nullopt;
}

// The same value that the "leave" method puts in its "result", here looked up by person id.
Value PeerMeetings::leaveRecord(const std::string& confId, const std::string& personId) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->leaveValue(confId, personId);
}

Value PeerMeetings::app() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->app;
}

Value PeerMeetings::reminder() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->reminder;
}

Value PeerMeetings::standInReminder() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->standInReminder;
}

void PeerMeetings::setAppService(PeerAppsHttp* apps) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->apps = apps;
}

// Returns true once the app is in the list, whether it was added now or was there already, so
// repeated calls do not add it twice. It returns false without an app service or when the
// fixture's "app" is not an object.
bool PeerMeetings::addAppToList() {
  Value app;
  PeerAppsHttp* apps = nullptr;
  {
    // Both values are copied out and the lock is released before the app service is called, so
    // this lock is not held while another object's code runs.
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

// Replaces the notice of a confId that was already loaded. It stops at the first entry that is not
// an object and keeps those before it.
platform::Status PeerMeetings::loadNotices(const Value& section) {
  std::lock_guard<std::mutex> lock(state_->mu);
  for (const auto& [confId, notice] : section.dictionary()) {
    if (!notice.isDictionary()) return platform::Status::invalidArgument("meetingNotices: " + confId + " is no object");
    state_->notices[confId] = notice.dictionary();
  }
  return platform::Status();
}

// personId names the absent person, not the substitute. The result is empty both without a leave
// and while the substitute has not answered.
std::optional<std::string> PeerMeetings::reJoinAnswer(const std::string& confId, const std::string& personId) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  const auto it = state_->leaves.find({confId, personId});
  if (it == state_->leaves.end() || it->second.reJoin.empty()) return std::nullopt;
  return it->second.reJoin;
}

platform::Status loadMeetingsFixture(const std::string& path, PeerMeetings& meetings) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  // Tasks are loaded before the "meetings" section is looked at, so a fixture with tasks alone
  // still works. Notices are read only after the meetings have loaded without error.
  if (auto tasks = meetings.loadTasks((*doc)["meetingTasks"]); !tasks.isOk()) return tasks;
  const Value& section = (*doc)["meetings"];
  if (!section.isDictionary()) return platform::Status();
  if (auto loaded = meetings.load(section); !loaded.isOk()) return loaded;
  return meetings.loadNotices((*doc)["meetingNotices"]);
}

void setControlledMeetings(PeerMeetings* meetings) { meetingsSlot().set(meetings); }
PeerMeetings* controlledMeetings() { return meetingsSlot().get(); }

}  // namespace testpeer
