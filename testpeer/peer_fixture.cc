#include "testpeer/peer_fixture.h"

#include <utility>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/value.h"

namespace testpeer {
namespace {

using platform::Dictionary;
using platform::Status;
using platform::Value;

Status invalid(const std::string& what) { return Status::error(Status::Code::InvalidArgument, what); }

// Reads an unsigned number that must fit `max`; `ok` turns false otherwise.
template <class T>
void number(const Dictionary& d, std::string_view key, T& out, std::uint64_t max, std::string& error) {
  const Value& v = d[key];
  if (v.isAbsent()) return;
  if (v.kind() != Value::Kind::Int || v.longLongValue() < 0 || static_cast<std::uint64_t>(v.longLongValue()) > max) {
    if (error.empty()) error = "\"" + std::string(key) + "\" must be a whole number from 0 to " + std::to_string(max);
    return;
  }
  out = static_cast<T>(v.longLongValue());
}

void text(const Dictionary& d, std::string_view key, std::string& out, std::string& error) {
  const Value& v = d[key];
  if (v.isAbsent()) return;
  if (!v.isString()) {
    if (error.empty()) error = "\"" + std::string(key) + "\" must be a text";
    return;
  }
  out = v.string();
}

void flag(const Dictionary& d, std::string_view key, bool& out, std::string& error) {
  const Value& v = d[key];
  if (v.isAbsent()) return;
  if (v.kind() != Value::Kind::Bool) {
    if (error.empty()) error = "\"" + std::string(key) + "\" must be true or false";
    return;
  }
  out = v.boolValue();
}

constexpr std::uint64_t k8 = 0xFF, k16 = 0xFFFF, k32 = 0xFFFFFFFF, k64 = ~0ULL;

bool isCount(const Value& v, std::uint64_t max) {
  return v.kind() == Value::Kind::Int && v.longLongValue() >= 0 && static_cast<std::uint64_t>(v.longLongValue()) <= max;
}

// An array of whole numbers under `key`.
void numbers(const Dictionary& d, std::string_view key, std::vector<std::uint32_t>& out, std::string& error) {
  for (const Value& v : d.arrayForKey(key)) {
    if (!isCount(v, k32)) {
      if (error.empty()) error = "\"" + std::string(key) + "\" holds whole numbers";
      return;
    }
    out.push_back(static_cast<std::uint32_t>(v.longLongValue()));
  }
}

// An array of [number, small number] pairs under `key`.
template <class T>
void pairs(const Dictionary& d, std::string_view key, std::vector<std::pair<std::uint32_t, T>>& out,
           std::uint64_t secondMax, std::string& error) {
  for (const Value& v : d.arrayForKey(key)) {
    if (v.size() != 2 || !isCount(v.at(0), k32) || !isCount(v.at(1), secondMax)) {
      if (error.empty()) error = "\"" + std::string(key) + "\" holds [number, number] pairs";
      return;
    }
    out.emplace_back(static_cast<std::uint32_t>(v.at(0).longLongValue()), static_cast<T>(v.at(1).longLongValue()));
  }
}

void namedItems(const Dictionary& d, std::string_view key, std::vector<PeerNamedItem>& out, std::string& error) {
  for (const Value& v : d.arrayForKey(key)) {
    const Dictionary& e = v.dictionary();
    PeerNamedItem item;
    number(e, "id", item.id, k32, error);
    text(e, "name", item.name, error);
    number(e, "parent", item.parent, k32, error);
    number(e, "updateType", item.updateType, k8, error);
    out.push_back(std::move(item));
  }
}

void organisation(const Dictionary& org, PeerFixture& f, std::string& error) {
  for (const Value& v : org.arrayForKey("departments")) {
    const Dictionary& d = v.dictionary();
    PeerDepartment dept;
    number(d, "id", dept.id, k32, error);
    number(d, "parent", dept.parent, k32, error);
    text(d, "name", dept.name, error);
    text(d, "englishName", dept.englishName, error);
    number(d, "sort", dept.sort, k16, error);
    text(d, "telephone", dept.telephone, error);
    number(d, "updateType", dept.updateType, k8, error);
    f.departments.push_back(std::move(dept));
  }
  for (const Value& v : org.arrayForKey("employees")) {
    const Dictionary& d = v.dictionary();
    PeerEmployee e;
    number(d, "id", e.id, k32, error);
    text(d, "code", e.code, error);
    text(d, "name", e.name, error);
    text(d, "englishName", e.englishName, error);
    number(d, "sex", e.sex, k8, error);
    text(d, "signature", e.signature, error);
    text(d, "address", e.address, error);
    text(d, "title", e.title, error);
    text(d, "mail", e.mail, error);
    text(d, "mobile", e.mobile, error);
    text(d, "telephone", e.telephone, error);
    number(d, "updateType", e.updateType, k8, error);
    number(d, "logoStamp", e.logoStamp, k32, error);
    flag(d, "hidden", e.hidden, error);
    flag(d, "noMessage", e.noMessage, error);
    std::string presence;
    text(d, "presence", presence, error);
    if (presence == "online") {
      e.presence = PeerPresence::Online;
    } else if (presence == "away") {
      e.presence = PeerPresence::Away;
    } else if (!presence.empty() && presence != "offline" && error.empty()) {
      error = "\"presence\" must be online, away or offline";
    }
    for (const Value& l : d.arrayForKey("departments")) {
      const Dictionary& ld = l.dictionary();
      PeerEmployeeDept link;
      number(ld, "id", link.deptId, k32, error);
      number(ld, "sort", link.sort, k16, error);
      number(ld, "rank", link.rank, 9, error);
      number(ld, "profession", link.profession, 9, error);
      number(ld, "area", link.area, k16, error);
      number(ld, "updateType", link.updateType, 9, error);
      e.departments.push_back(link);
    }
    f.employees.push_back(std::move(e));
  }
  namedItems(org, "ranks", f.ranks, error);
  namedItems(org, "professions", f.professions, error);
  namedItems(org, "areas", f.areas, error);
  const Dictionary& show = org.dictionaryForKey("displayConfig");
  number(show, "stamp", f.displayConfig.stamp, k32, error);
  number(show, "defaultShown", f.displayConfig.defaultShown, 9, error);
  pairs(show, "levels", f.displayConfig.levels, 9, error);
  for (const Value& v : org.arrayForKey("fixedGroups")) {
    const Dictionary& d = v.dictionary();
    PeerFixedGroup g;
    text(d, "id", g.id, error);
    text(d, "name", g.name, error);
    number(d, "creator", g.creator, k32, error);
    number(d, "time", g.time, k32, error);
    pairs(d, "members", g.members, k8, error);
    f.fixedGroups.push_back(std::move(g));
  }
  for (const Value& v : org.arrayForKey("groups")) {
    const Dictionary& d = v.dictionary();
    PeerGroup g;
    text(d, "id", g.id, error);
    text(d, "name", g.name, error);
    number(d, "creator", g.creator, k32, error);
    numbers(d, "members", g.members, error);
    f.groups.push_back(std::move(g));
  }
  for (const Value& v : org.arrayForKey("robots")) {
    const Dictionary& d = v.dictionary();
    PeerRobot r;
    number(d, "id", r.id, k32, error);
    number(d, "attribute", r.attribute, k32, error);
    number(d, "type", r.type, k8, error);
    text(d, "greeting", r.greeting, error);
    f.robots.push_back(std::move(r));
  }
}

}  // namespace

const PeerAccount* PeerFixture::findAccount(std::uint32_t userId) const {
  for (const PeerAccount& a : accounts) {
    if (a.userId == userId) return &a;
  }
  return nullptr;
}

const PeerEmployee* PeerFixture::findEmployee(std::uint32_t id) const {
  for (const PeerEmployee& e : employees) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const PeerGroup* PeerFixture::findGroup(std::string_view id) const {
  for (const PeerGroup& g : groups) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

PeerGroup* PeerFixture::findGroup(std::string_view id) {
  return const_cast<PeerGroup*>(std::as_const(*this).findGroup(id));
}

std::uint32_t PeerFixture::stamp(std::size_t index) const {
  return index < session.stamps.size() ? session.stamps[index] : 0;
}

const PeerAccount* PeerFixture::findAccount(std::string_view account) const {
  for (const PeerAccount& a : accounts) {
    if (a.account == account) return &a;
  }
  return nullptr;
}

platform::Result<PeerFixture> parseFixture(std::string_view json) {
  auto parsed = platform::parseJson(json);
  if (!parsed.ok()) return parsed.status();
  if (!parsed->isDictionary()) return invalid("a fixture is a JSON object");
  const Dictionary& root = parsed->dictionary();
  PeerFixture f;
  std::string error;

  const Dictionary& key = root.dictionaryForKey("key");
  number(key, "modulus", f.key.modulus, k64, error);
  number(key, "exponent", f.key.exponent, k64, error);

  const Dictionary& servers = root.dictionaryForKey("servers");
  text(servers, "host", f.host, error);
  number(servers, "primaryPort", f.primaryPort, k16, error);
  number(servers, "secondPort", f.secondPort, k16, error);
  number(servers, "imPort", f.imPort, k16, error);

  const Dictionary& access = root.dictionaryForKey("access");
  number(access, "result", f.access.result, k8, error);
  text(access, "resultText", f.access.resultText, error);
  number(access, "overloadWait", f.access.overloadWait, k16, error);
  text(access, "imHost", f.access.imHost, error);
  number(access, "imPort", f.access.imPort, k16, error);
  number(access, "updateFlag", f.access.updateFlag, k8, error);
  text(access, "newestVersion", f.access.newestVersion, error);
  text(access, "updateUrl", f.access.updateUrl, error);
  text(access, "updateTipUrl", f.access.updateTipUrl, error);

  const Dictionary& company = root.dictionaryForKey("company");
  number(company, "id", f.companyId, k32, error);
  text(company, "name", f.companyName, error);

  const Dictionary& session = root.dictionaryForKey("session");
  text(session, "serverMessage", f.session.serverMessage, error);
  number(session, "loginValue", f.session.loginValue, k32, error);
  number(session, "aliveInterval", f.session.aliveInterval, k16, error);
  number(session, "validityHours", f.session.validityHours, k8, error);
  number(session, "field965", f.session.field965, k16, error);
  number(session, "rights", f.session.rights, k16, error);
  number(session, "statusPoll", f.session.statusPoll, k8, error);
  number(session, "maxStatusUsers", f.session.maxStatusUsers, k16, error);
  number(session, "contactStatusUsers", f.session.contactStatusUsers, k16, error);
  number(session, "robotStamp", f.session.robotStamp, k32, error);
  number(session, "passwordState", f.session.passwordState, k8, error);
  for (const Value& v : session.arrayForKey("stamps")) {
    if (v.kind() != Value::Kind::Int || v.longLongValue() < 0 || v.longLongValue() > static_cast<long long>(k32)) {
      error = error.empty() ? "\"stamps\" holds whole numbers" : error;
      break;
    }
    f.session.stamps.push_back(static_cast<std::uint32_t>(v.longLongValue()));
  }
  if (f.session.stamps.size() > 18 && error.empty()) error = "\"stamps\" holds at most 18 numbers";
  for (const Value& v : session.arrayForKey("purview")) {
    if (v.size() != 2) {
      error = error.empty() ? "\"purview\" holds [key, value] pairs" : error;
      break;
    }
    f.session.purview.emplace_back(static_cast<std::uint32_t>(v.at(0).longLongValue()),
                                   static_cast<std::uint32_t>(v.at(1).longLongValue()));
  }
  if (f.session.purview.size() > 10 && error.empty()) error = "\"purview\" holds at most 10 pairs";

  for (const Value& v : root.arrayForKey("accounts")) {
    const Dictionary& d = v.dictionary();
    PeerAccount a;
    text(d, "account", a.account, error);
    text(d, "password", a.password, error);
    number(d, "userId", a.userId, k32, error);
    text(d, "name", a.name, error);
    text(d, "englishName", a.englishName, error);
    number(d, "sex", a.sex, k8, error);
    text(d, "token", a.token, error);
    flag(d, "disabled", a.disabled, error);
    if (a.account.empty() && error.empty()) error = "every account has an \"account\"";
    f.accounts.push_back(std::move(a));
  }
  organisation(root.dictionaryForKey("organisation"), f, error);
  for (const Value& v : root.arrayForKey("userData")) {
    const Dictionary& d = v.dictionary();
    PeerUserData u;
    number(d, "userId", u.userId, k32, error);
    number(d, "dataType", u.dataType, k8, error);
    number(d, "stamp", u.stamp, k32, error);
    numbers(d, "ids", u.ids, error);
    f.userData.push_back(std::move(u));
  }

  const Dictionary& script = root.dictionaryForKey("script");
  number(script, "heartbeatResult", f.heartbeatResult, k32, error);
  number(script, "logoutStatus", f.logoutStatus, k8, error);
  number(script, "massReplier", f.massReplier, k32, error);
  text(script, "massReply", f.massReply, error);
  text(script, "robotMenu", f.robotMenu, error);
  f.fileServer = root["fileServer"];
  f.chatKinds = root["chatKinds"];

  if (!error.empty()) return invalid(error);
  return f;
}

platform::Result<PeerFixture> loadFixture(const std::string& path) {
  auto textResult = platform::readWholeText(path);
  if (!textResult.ok()) return textResult.status();
  return parseFixture(*textResult);
}

}  // namespace testpeer
