/*
 * Turns the special-list answer and its change notice into writes on the permission store. Both
 * handlers decode a body into the same lists and meet in apply, which merges the stamp held by the
 * connection and passes the entries to saveToDB. There the order matters: white entries go in
 * before the rules, flags of stored rules are corrected next, and the stamp is persisted last.
 */
#include "connection/orgsync_blacklist.h"

#include <algorithm>
#include <memory>

#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "foundation/log_util.h"
#include "platform/value.h"
#include "store/uvarlo_user.h"

namespace connection {

using foundation::LogUtil::debug;

std::optional<std::uint32_t> getWhiteTime(const std::string& stamp) {
  const auto bar = stamp.find('|');
  // A text such as "7|1200" gives 1200; without a bar there is no white part, and apply then
  // counts from 0.
  if (stamp.empty() || bar == std::string::npos) return std::nullopt;
  return static_cast<std::uint32_t>(platform::Value(stamp.substr(bar + 1)).longLongValue());
}

std::string blacklistStamp(std::uint32_t special, std::uint32_t white) {
  return std::to_string(special) + "|" + std::to_string(white);
}

void BlackListConn::saveBlacklist(orgsync::Body body) {
  const orgsync::SpecialLists lists = orgsync::readSpecialLists(body, false);
  if (lists.result != 0) {
    debug("-[BlackListConn saveBlacklist] result " + std::to_string(lists.result));
    return;
  }
  apply(lists);
}

void BlackListConn::saveBlacklistNotice(orgsync::Body body) { apply(orgsync::readSpecialLists(body, true)); }

void BlackListConn::apply(const orgsync::SpecialLists& lists) {
  std::uint32_t white = getWhiteTime(conn_.stamps.newBlacklist.get()).value_or(0);
  // The white part can only grow: held "5|900" with entries at 850 and 950 and special stamp 6
  // becomes "6|950". The special part is taken as received.
  for (std::uint32_t t : lists.whiteTimes) white = std::max(white, t);
  // Set before saveToDB, which reads this stamp back to persist it.
  conn_.stamps.newBlacklist.set(blacklistStamp(lists.specialStamp, white));
  saveToDB(lists.specials, lists.whites);
}

void BlackListConn::saveToDB(const std::vector<store::SpecialListModel>& specials,
                             const std::vector<store::WhiteListModel>& whites) {
  store::PermissionDAO& dao = store::PermissionDAO::getDatabase();
  for (const auto& s : specials) dao.saveIfIsSpecial(s);
  for (const auto& w : whites) {
    if (w.updateType == store::kSpecialAdd) {
      dao.addWhiteUser(w);
    } else if (w.updateType == store::kSpecialDelete) {
      dao.deleteWhiteUser(w);
    }
  }
  for (const auto& s : specials) {
    store::BlackListModel rule;
    rule.userId = s.userId;
    rule.userType = s.userType;
    rule.setHideType(s.hideType);
    switch (s.updateType) {
      case store::kSpecialAdd:
        dao.addSpeicalUser(rule);
        break;
      case store::kSpecialChange:
        dao.updateSpecialUser(rule);
        break;
      case store::kSpecialDelete:
        dao.deleteSpecialUser(rule);
        break;
      default:
        break;
    }
  }
  // A white entry added or removed may change whether a stored rule applies
  // to this user; the store decides from the entries it now holds.
  for (const auto& w : whites) {
    if (w.updateType != store::kSpecialAdd && w.updateType != store::kSpecialDelete) continue;
    auto stored = dao.getSpeicialUser(w.userId, w.userType);
    if (!stored) continue;
    const std::int32_t black = dao.isBlack(*stored) ? 1 : 0;
    // An unchanged flag needs no write and no recount.
    if (black == stored->isBlack) continue;
    stored->isBlack = black;
    const bool hidden = stored->permission().isHidden();
    dao.updateSpecialUserBlackFlag(*stored);
    // Only marks the counts as stale, so that a batch touching many hidden rules recomputes them
    // once, after the loop.
    if (hidden) dao.setNeedReComputeDeptEmpCout(true);
  }
  dao.reComputeDeptEmpCountIfNeed();
  store::uVarloUser::getDatabase()->saveBlacklistUpdateTime(conn_.stamps.newBlacklist.get());
}

void installBlackListConn(conn& c) {
  // The handlers capture a raw pointer, which stays valid because the static instance lives until
  // the program ends. A repeated call registers the handlers again on the existing instance.
  static std::unique_ptr<BlackListConn> instance;
  if (!instance) instance = std::make_unique<BlackListConn>(c);
  BlackListConn* b = instance.get();
  c.dispatcher().registerHandler(agent::CMD_GETSPECIALLISTACK, RunOn::MessageThread,
                                 [b](const agent::HostRecord& r) { b->saveBlacklist(r.body()); });
  c.dispatcher().registerHandler(agent::CMD_MODISPECIALLISTNOTICE, RunOn::MessageThread,
                                 [b](const agent::HostRecord& r) { b->saveBlacklistNotice(r.body()); });
}

}  // namespace connection
