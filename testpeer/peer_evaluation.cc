/*
 * Answers the staff API's evaluation methods from fixture data, and remembers what users save and
 * commit. install registers one handler per method, and the handlers share a State guarded by its
 * mutex. A save through eval367 is kept by access token and task, and eval366 hands it back. A
 * commit also marks the task as done, which changes what eval364, eval365 and eval369 tell that
 * user. The control line can make commits fail with a chosen code.
 */
#include "testpeer/peer_evaluation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kDefaultCommitError[] = "10002";

platform::Installed<PeerEvaluation*>& evaluationSlot() {
  static platform::Installed<PeerEvaluation*> slot;
  return slot;
}

std::vector<std::string> splitEntries(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, separator)) pieces.push_back(piece);
  // getline reports no empty piece after a final separator, so it is added here. "7#4#" gives "7",
  // "4" and "", which keeps an entry with an empty comment at the three fields committedDetail
  // asks for.
  if (!text.empty() && text.back() == separator) pieces.emplace_back();
  return pieces;
}

// "pageSize" entries from "begin" (numbers or their texts).
Array pageOf(const Array& all, const Dictionary& params) {
  // A negative begin counts as 0 and a size of 0 or less as 10. With 12 entries, begin 10 yields
  // the last two, and a begin past the end yields none.
  const std::int64_t begin = std::max<std::int64_t>(0, params["begin"].longLongValue());
  std::int64_t size = params["pageSize"].longLongValue();
  if (size <= 0) size = 10;
  Array out;
  for (std::int64_t i = begin; i < begin + size && i < static_cast<std::int64_t>(all.size()); ++i) {
    out.push_back(all[static_cast<std::size_t>(i)]);
  }
  return out;
}

}  // namespace

// The helper methods do not lock, so their callers must hold mu. The answers in saved and the
// marks in committed are kept apart, because a task can be saved without being committed.
struct PeerEvaluation::State {
  mutable std::mutex mu;
  Array tasks;
  Dictionary detail;
  Dictionary commit;
  Array made;
  Dictionary madeDetail;
  Array obtained;
  Array obtainedDetail;
  std::optional<std::string> commitError;
  // By user token, then task.
  std::map<std::string, std::map<std::string, Value>> saved;
  std::map<std::string, std::set<std::string>> committed;

  // The pointer leads into tasks, so it is good only while the lock is held; load may replace the
  // array.
  const Dictionary* task(const std::string& id) const {
    for (const Value& t : tasks) {
      if (t.isDictionary() && t.dictionary().stringForKey("evaluateId") == id) return &t.dictionary();
    }
    return nullptr;
  }
  bool isCommitted(const std::string& token, const std::string& id) const {
    // find is used because indexing would add an empty set for a user who has committed nothing,
    // and is not possible in a const method.
    auto it = committed.find(token);
    return it != committed.end() && it->second.contains(id);
  }

  // What the user gave each colleague of a committed task: the mean of the
  // stars over the questions answered, the last comment.
  Dictionary committedDetail(const std::string& token, const std::string& id) const {
    // An answer's text holds entries split by "@", each with a colleague's number, the stars and,
    // as its last field, the comment. "7#4#good@8#5#flag0*" and then "7#5#fine" give colleague 7 a
    // mean of 4.5 with "fine", and colleague 8 a mean of 5 with no comment.
    std::map<std::string, std::pair<double, int>> scores;
    std::map<std::string, std::string> comments;
    auto user = saved.find(token);
    if (user != saved.end()) {
      if (auto answers = user->second.find(id); answers != user->second.end() && answers->second.isArray()) {
        for (const Value& answer : answers->second.array()) {
          for (const std::string& entry : splitEntries(answer["byEvaluateContent"].stringValue(), '@')) {
            const auto fields = splitEntries(entry, '#');
            if (fields.size() < 3) continue;
            // A colleague met for the first time starts at sum 0 and count 0, as the map
            // value-initializes the pair.
            auto& [sum, n] = scores[fields[0]];
            sum += std::atof(fields[1].c_str());
            ++n;
            // This marker does not count as a comment, so one from an earlier answer stays.
            if (fields.back() != "flag0*") comments[fields[0]] = fields.back();
          }
        }
      }
    }
    Array marks, pictures, names, numbers, posts, contents;
    // The arrays run in parallel, so each colleague adds one element to every one of them, even an
    // empty comment. The order is that of the fixture's list, and a colleague without scores is
    // left out of all.
    for (const Value& colleague : detail.arrayForKey("byEmpLists")) {
      const std::string no = colleague["byEmpNo"].stringValue();
      auto s = scores.find(no);
      if (s == scores.end()) continue;
      char mean[32];
      // An entry in scores has a count of at least 1, so the division is defined. %g drops
      // trailing zeros: 8 / 2 is "4" and 9 / 2 is "4.5".
      std::snprintf(mean, sizeof mean, "%g", s->second.first / s->second.second);
      marks.push_back(Value(mean));
      pictures.push_back(Value("null/null"));
      names.push_back(colleague["byEmpName"]);
      numbers.push_back(Value(no));
      posts.push_back(colleague["byEmpJob"]);
      contents.push_back(comments.contains(no) ? Value(comments[no]) : Value(""));
    }
    return Dictionary{{"id", Value(id)},           {"bypingjiarens", Value(marks)}, {"empImgs", Value(pictures)},
                      {"empNames", Value(names)},  {"empNumbers", Value(numbers)},  {"empPostNumbers", Value(posts)},
                      {"evalContents", Value(contents)}};
  }
};

PeerEvaluation::PeerEvaluation() : state_(std::make_shared<State>()) {}

void PeerEvaluation::load(const Dictionary& section) {
  std::lock_guard<std::mutex> lock(state_->mu);
  State& s = *state_;
  // A key absent from the section leaves its field as it was, so a second load can replace part of
  // the data. Saved answers and commits are not touched.
  auto take = [&section](const char* key, auto& field, auto read) {
    if (section.contains(key)) field = (section.*read)(key);
  };
  take("tasks", s.tasks, &Dictionary::arrayForKey);
  take("detail", s.detail, &Dictionary::dictionaryForKey);
  take("commit", s.commit, &Dictionary::dictionaryForKey);
  take("made", s.made, &Dictionary::arrayForKey);
  take("madeDetail", s.madeDetail, &Dictionary::dictionaryForKey);
  take("obtained", s.obtained, &Dictionary::arrayForKey);
  take("obtainedDetail", s.obtainedDetail, &Dictionary::arrayForKey);
}

// The code stays in force for later commits until it is set again; nullopt lets them through.
void PeerEvaluation::setCommitErrorCode(std::optional<std::string> code) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->commitError = std::move(code);
}

Value PeerEvaluation::savedAnswers(const std::string& token, const std::string& evaluateId) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  auto user = state_->saved.find(token);
  if (user == state_->saved.end()) return Value();
  auto it = user->second.find(evaluateId);
  return it == user->second.end() ? Value() : it->second;
}

void PeerEvaluation::install(PeerStaffApi& api) {
  // The handlers hold this reference, so the state outlives the PeerEvaluation object if the API
  // does.
  std::shared_ptr<State> s = state_;
  using Answer = PeerStaffApi::Answer;
  using Request = PeerStaffApi::Request;
  auto token = [](const Request& r) { return r.params.stringForKey("accesstoken"); };
  auto id = [](const Request& r) { return r.params.stringForKey("evaluateId"); };

  api.setHandler("eval364", [s, token](const Request& r) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    Array rows;
    for (const Value& t : s->tasks) {
      // The row is a copy, so one user's progress and the removed field do not alter the shared
      // task. successCode is left out of the list and is asked for through eval365.
      Dictionary row = t.dictionary();
      if (s->isCommitted(token(r), row.stringForKey("evaluateId"))) {
        row.set("doneEvalCount", row["totalEvalCount"]);
      }
      row.erase("successCode");
      rows.push_back(Value(std::move(row)));
    }
    return Answer{Value(std::move(rows)), std::nullopt};
  });
  api.setHandler("eval365", [s, token, id](const Request& r) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    const Dictionary* t = s->task(id(r));
    if (!t) return Answer{Value(Dictionary{{"successCode", Value(1)}}), std::nullopt};
    // A task the user has committed gets the same 1 as an unknown id above; otherwise the
    // fixture's own code is returned.
    const Value code = s->isCommitted(token(r), id(r)) ? Value(1) : (*t)["successCode"];
    return Answer{Value(Dictionary{{"successCode", code}}), std::nullopt};
  });
  api.setHandler("eval366", [s, token, id](const Request& r) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    // The user's saved answers go into a copy, which keeps them out of what other users and tasks
    // receive.
    Dictionary detail = s->detail;
    if (auto user = s->saved.find(token(r)); user != s->saved.end()) {
      if (auto it = user->second.find(id(r)); it != user->second.end()) detail.set("appBacks", it->second);
    }
    return Answer{Value(std::move(detail)), std::nullopt};
  });
  api.setHandler("eval367", [s, token, id](const Request& r) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    const bool commit = r.params.stringForKey("saveOrCommit") == "1";
    // Checked before anything is stored, so a refused commit leaves the earlier saved answers and
    // the commit marks alone. A plain save ignores the error setting.
    if (commit && s->commitError) return Answer{Value("success"), s->commitError};
    // Each save replaces the task's former answers as a whole; a commit stores them the same way
    // and then marks the task.
    s->saved[token(r)][id(r)] = r.params["appBacks"];
    if (!commit) return Answer{Value(Dictionary{{"description", Value("保存成功")}}), std::nullopt};
    s->committed[token(r)].insert(id(r));
    Dictionary reply{{"evaluateId", Value(id(r))}};
    if (s->commit.contains("description")) reply.set("description", s->commit["description"]);
    return Answer{Value(std::move(reply)), std::nullopt};
  });
  api.setHandler("eval363", [s](const Request& r) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    // The list comes from the fixture alone; committing a task adds no entry to it.
    return Answer{Value(pageOf(s->made, r.params)), std::nullopt};
  });
  api.setHandler("eval369", [s, token, id](const Request& r) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    // After a commit the detail is computed from the user's own answers. Before it, the fixture's
    // madeDetail is returned whatever the task id.
    if (s->isCommitted(token(r), id(r))) return Answer{Value(s->committedDetail(token(r), id(r))), std::nullopt};
    return Answer{Value(s->madeDetail), std::nullopt};
  });
  api.setHandler("eval360", [s](const Request& r) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    return Answer{Value(pageOf(s->obtained, r.params)), std::nullopt};
  });
  api.setHandler("eval361", [s](const Request&) -> std::optional<Answer> {
    std::lock_guard<std::mutex> lock(s->mu);
    return Answer{Value(s->obtainedDetail), std::nullopt};
  });
}

platform::Status loadEvaluationFixture(const std::string& path, PeerEvaluation& evaluation) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& section = (*doc)["evaluation"];
  // A document without the section is no error and leaves the model unchanged.
  if (section.isDictionary()) evaluation.load(section.dictionary());
  return platform::Status();
}

void setControlledEvaluation(PeerEvaluation* evaluation) { evaluationSlot().set(evaluation); }

std::optional<std::string> evaluationControl(const std::string& arguments) {
  std::istringstream in(arguments);
  std::string what, how, code;
  // Words that do not fit give nothing, and they are tested before the model is looked up, so a
  // wrong line is reported as such even when no model is set.
  if (!(in >> what >> how) || what != "commit") return std::nullopt;
  if (how != "ok" && how != "errorcode") return std::nullopt;
  in >> code;
  PeerEvaluation* evaluation = evaluationSlot().get();
  if (!evaluation) return "evaluation: there is no evaluation model";
  if (how == "ok") {
    evaluation->setCommitErrorCode(std::nullopt);
  } else {
    // The code is optional: "commit errorcode" alone uses the default, 10002.
    evaluation->setCommitErrorCode(code.empty() ? std::string(kDefaultCommitError) : code);
  }
  return "";
}

}  // namespace testpeer
