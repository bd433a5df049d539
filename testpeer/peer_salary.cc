/*
 * Models salary passwords and monthly slips: load fills a state from the fixture, and the
 * installed handlers answer from it. An access token ties a request to an account. Setting or
 * matching a password marks that token as passed, a mismatch takes the mark away, and slips go
 * only to a marked token. One mutex guards the whole state. The handlers share its ownership, so
 * they keep working after the PeerSalary object is gone.
 */
#include "testpeer/peer_salary.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/json.h"

namespace testpeer {

using platform::Value;

namespace {

constexpr char kParamsWrong[] = "10001";
constexpr char kNotChecked[] = "10002";
constexpr char kWrongPassword[] = "6002";

std::string monthText(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d", year, month);
  return text;
}

bool isSixDigits(const std::string& text) {
  return text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos;
}

// "N" months before the newest; a six-digit month as it is.
std::optional<std::string> monthOf(const std::string& key) {
  if (isSixDigits(key)) return key;
  // At most three digits keep std::stoi in range; any other key names no month.
  if (key.empty() || key.size() > 3 || key.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::string newest = PeerSalary::newestMonth();
  // Counts months from year 0 with January as 0, so that the subtraction can cross a year: newest
  // "202401" and key "2" give 24286, which is year 2023 with remainder 10, so "202311".
  int months = std::stoi(newest.substr(0, 4)) * 12 + std::stoi(newest.substr(4)) - 1 - std::stoi(key);
  return monthText(months / 12, months % 12 + 1);
}

}  // namespace

// The helpers read the maps without locking, so their caller must hold `mu`. `passed` keeps tokens
// and not accounts: an employee with two tokens has to pass with each.
struct PeerSalary::State {
  mutable std::mutex mu;
  std::map<std::string, std::string> accountOfToken;  // VESK token → account
  std::map<std::string, std::string> userIdOf;        // account → user id
  std::map<std::string, std::string> passwords;       // account → password
  std::map<std::string, platform::Dictionary> slips;  // account → month key → slip
  std::set<std::string> passed;                       // tokens that passed a check

  std::optional<std::string> caller(const PeerStaffApi::Request& r) const {
    const auto it = accountOfToken.find(r.params.stringForKey("accesstoken"));
    if (it == accountOfToken.end()) return std::nullopt;
    return it->second;
  }
  // An absent or empty EmpNo fits; any other must equal the user id stored for the account.
  bool empNoFits(const PeerStaffApi::Request& r, const std::string& account) const {
    if (!r.params.contains("EmpNo")) return true;
    const std::string empNo = r.params.stringForKey("EmpNo");
    const auto id = userIdOf.find(account);
    return empNo.empty() || (id != userIdOf.end() && id->second == empNo);
  }
};

PeerSalary::PeerSalary() : state_(std::make_shared<State>()) {}

std::string PeerSalary::newestMonth() {
  const auto c = platform::Calendar().components(platform::wallNow());
  // From the 18th on the previous month is the newest, before that the one before it: 18 March
  // 2024 gives 24289, "202402", and 17 March gives 24288, "202401".
  int months = c.year.value_or(2010) * 12 + c.month.value_or(1) - 1 - (c.day.value_or(1) > 17 ? 1 : 2);
  return monthText(months / 12, months % 12 + 1);
}

platform::Status PeerSalary::load(const std::string& fixturePath) {
  auto text = platform::readWholeText(fixturePath);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  // Locked only after reading and parsing, so that file work doesn't hold up the handlers.
  std::lock_guard<std::mutex> lock(state_->mu);
  for (const Value& account : (*doc)["accounts"].array()) {
    const std::string name = account["account"].stringValue();
    const std::string token = account["token"].stringValue();
    const auto comma = token.rfind(',');
    // Requests are matched by the part after the last comma: "token-a,V1" is found as "V1". An
    // account without a name or a comma is skipped.
    if (name.empty() || comma == std::string::npos) continue;
    state_->accountOfToken[token.substr(comma + 1)] = name;
    state_->userIdOf[name] = account["userId"].stringValue();
  }
  const Value& salary = (*doc)["staffSalary"];
  for (const auto& [account, password] : salary["passwords"].dictionary()) {
    // A null password is passed over, not erased, so loading again leaves a stored one in place.
    if (password.isString()) state_->passwords[account] = password.string();
  }
  for (const auto& [account, months] : salary["slips"].dictionary()) {
    if (!months.isDictionary()) return platform::Status::invalidArgument("salary slips of " + account + ": not an object");
    for (const auto& [key, slip] : months.dictionary()) {
      // This only validates the key. It is stored as written and resolved at each request, so "0"
      // moves to the next month when the clock reaches the 18th.
      if (!monthOf(key)) return platform::Status::invalidArgument("salary slip month \"" + key + "\" of " + account);
    }
    state_->slips[account] = months.dictionary();
  }
  return platform::Status();
}

void PeerSalary::install(PeerStaffApi& api) {
  std::shared_ptr<State> s = state_;
  using Answer = PeerStaffApi::Answer;
  using Request = PeerStaffApi::Request;
  api.setHandler("emp003", [s](const Request& r) -> Answer {
    std::lock_guard<std::mutex> lock(s->mu);
    const auto account = s->caller(r);
    if (!account || !s->empNoFits(r, *account)) return {Value(), kParamsWrong};
    const bool set = s->passwords.count(*account) > 0;
    return {Value(platform::Dictionary{{"salarypwd", set ? "1" : "0"}}), std::nullopt};
  });
  api.setHandler("pwd001", [s](const Request& r) -> Answer {
    std::lock_guard<std::mutex> lock(s->mu);
    const auto account = s->caller(r);
    const std::string password = r.params.stringForKey("salarypwd");
    if (!account || !isSixDigits(password)) return {Value(), kParamsWrong};
    s->passwords[*account] = password;
    // Setting a password counts as a passed check, so wage001 answers this token without a pwd002
    // in between.
    s->passed.insert(r.params.stringForKey("accesstoken"));
    return {Value("success"), std::nullopt};
  });
  api.setHandler("pwd002", [s](const Request& r) -> Answer {
    std::lock_guard<std::mutex> lock(s->mu);
    const auto account = s->caller(r);
    const std::string token = r.params.stringForKey("accesstoken");
    // An unknown token and an account without a password both give end(), so both get the
    // wrong-password code. The test for end() must stay before the use of `kept->second`.
    const auto kept = account ? s->passwords.find(*account) : s->passwords.end();
    if (kept == s->passwords.end() || kept->second != r.params.stringForKey("salarypwd")) {
      // A failed attempt also withdraws an earlier pass of this token.
      s->passed.erase(token);
      return {Value(), kWrongPassword};
    }
    s->passed.insert(token);
    return {Value("success"), std::nullopt};
  });
  api.setHandler("wage001", [s](const Request& r) -> Answer {
    std::lock_guard<std::mutex> lock(s->mu);
    const auto account = s->caller(r);
    if (!account || !s->empNoFits(r, *account)) return {Value(), kParamsWrong};
    if (!s->passed.count(r.params.stringForKey("accesstoken"))) return {Value(), kNotChecked};
    const std::string month = r.params.stringForKey("yearMonth");
    const auto slips = s->slips.find(*account);
    if (slips != s->slips.end()) {
      for (const auto& [key, slip] : slips->second) {
        // Keys can be relative, so each is resolved and compared instead of looked up. If "0" and
        // a six-digit key name the same month, the first in the dictionary's order is answered.
        if (monthOf(key) == month) return {slip, std::nullopt};
      }
    }
    return {Value(platform::Array()), std::nullopt};
  });
}

// Changes the state the handlers read, so the next request sees it. No value removes the password,
// after which emp003 answers "0".
void PeerSalary::setPassword(const std::string& account, std::optional<std::string> password) {
  std::lock_guard<std::mutex> lock(state_->mu);
  if (password) {
    state_->passwords[account] = *password;
  } else {
    state_->passwords.erase(account);
  }
}

std::optional<std::string> PeerSalary::password(const std::string& account) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  const auto it = state_->passwords.find(account);
  if (it == state_->passwords.end()) return std::nullopt;
  return it->second;
}

}  // namespace testpeer
