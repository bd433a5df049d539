/*
 * Keeps virtual groups in two tables, one row per group and one per member, and replaces a group
 * as a whole whenever the synchronisation delivers it. The lookups go by a group's main user, and
 * the waiting prompt found that way becomes a greeting in the chat through uVarloDAO. createTable
 * has to run before the other methods can find their tables.
 */
#include "store/virtual_group_store.h"

#include "foundation/log_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace store {

using foundation::LogUtil::debug;
using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// An absent text is stored as SQL NULL, which keeps it distinct from an empty one.
Value textOrNull(const std::optional<std::string>& text) { return text ? Value(*text) : Value::null(); }

// The member list is not loaded. Passing such a group to saveSynVirtualGroupInfo would delete its
// stored members and insert none.
VirtualGroupInfoModel groupOf(const Dictionary& row) {
  VirtualGroupInfoModel g;
  g.main_userid = row.intForKey("main_userid");
  g.groupid = row.stringForKey("groupid");
  g.member_num = row.intForKey("member_num");
  g.single_svc_num = row.intForKey("single_svc_num");
  g.timeout_minute = row.intForKey("timeout_minute");
  g.waiting_prompt = row.stringForKey("waiting_prompt");
  g.hangup_prompt = row.stringForKey("hangup_prompt");
  g.oncall_prompt = row.stringForKey("oncall_prompt");
  g.real_code = row.intForKey("real_code");
  g.update_time = row.stringForKey("update_time");
  g.update_type = row.intForKey("update_type");
  return g;
}

}  // namespace

VirtualGroupDAO& VirtualGroupDAO::getDatabase() {
  static VirtualGroupDAO* dao = new VirtualGroupDAO();  // lives for the process, like every DAO
  return *dao;
}

void VirtualGroupDAO::createTable() {
  // The key lets a user belong to several groups but only once to each. An existing table is left
  // as it is, so a column added here does not reach older databases.
  exec("CREATE TABLE IF NOT EXISTS virtual_groupmember(groupid TEXT, userid INTEGER, svc_status INTEGER DEFAULT 1, "
      "update_time TEXT, update_type INTEGER DEFAULT 1, CONSTRAINT pk_groupmember PRIMARY KEY (groupid, userid))",
      {}, "createTable");
  exec("CREATE TABLE IF NOT EXISTS virtual_groupinfo(main_userid INTEGER, groupid TEXT PRIMARY KEY, "
      "member_num INTEGER DEFAULT 1, single_svc_num INTEGER DEFAULT 1, timeout_minute INTEGER DEFAULT 3, "
      "waiting_prompt TEXT, hangup_prompt TEXT, oncall_prompt TEXT, real_code INTEGER DEFAULT 0, update_time TEXT, "
      "update_type INTEGER DEFAULT 1)",
      {}, "createTable");
}

void VirtualGroupDAO::saveSynVirtualGroupInfo(const std::vector<VirtualGroupInfoModel>& groups) {
  for (const auto& g : groups) {
    // Deleting both parts first means members no longer in the delivered list disappear. Groups
    // not in the input stay untouched, and if a groupid occurs twice the later entry wins.
    exec( "DELETE FROM virtual_groupinfo WHERE groupid = ?", {g.groupid}, "saveSynVirtualGroupInfo");
    exec( "DELETE FROM virtual_groupmember WHERE groupid = ?", {g.groupid}, "saveSynVirtualGroupInfo");
    exec("INSERT INTO virtual_groupinfo(main_userid, groupid, member_num, single_svc_num, timeout_minute, "
        "waiting_prompt, hangup_prompt, oncall_prompt, real_code, update_time, update_type) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?)",
        {g.main_userid, g.groupid, g.member_num, g.single_svc_num, g.timeout_minute, g.waiting_prompt,
         g.hangup_prompt, g.oncall_prompt, g.real_code, g.update_time, g.update_type},
        "saveSynVirtualGroupInfo");
    for (const auto& m : g.virtualMemberArray) {
      // The row takes the member's own groupid, which must equal the group's for the delete above
      // to find it next time.
      exec("INSERT INTO virtual_groupmember(groupid, userid, svc_status, update_time, update_type) "
          "VALUES(?,?,?,?,?)",
          {textOrNull(m.groupid), m.userid, m.svc_status, textOrNull(m.update_time), m.update_type}, "saveSynVirtualGroupInfo");
    }
  }
}

bool VirtualGroupDAO::isVirtualGroupUser(std::int32_t userId) {
  // Only a group's main user counts; being listed in virtual_groupmember is not enough.
  return !querySql("SELECT 1 FROM virtual_groupinfo WHERE main_userid = ? LIMIT 1", {userId}).empty();
}

// Answers the stored text of the highest stamp, or none when there are no groups. Empty text casts
// to 0 and NULL sorts last, so neither hides a real stamp.
std::optional<std::string> VirtualGroupDAO::getUpdate_time() {
  // As numbers: "999" is older than "1000".
  const Rows rows = querySql(
      "SELECT update_time FROM virtual_groupinfo ORDER BY CAST(update_time AS INTEGER) DESC LIMIT 1");
  if (rows.empty()) return std::nullopt;
  return rows.front().stringForKey("update_time");
}

std::optional<VirtualGroupInfoModel> VirtualGroupDAO::getVirtualGroupByMainUser(std::int32_t userId) {
  const Rows rows = querySql("SELECT * FROM virtual_groupinfo WHERE main_userid = ? LIMIT 1", {userId});
  if (rows.empty()) return std::nullopt;
  return groupOf(rows.front());
}

void VirtualGroupDAO::initGreetingsWithUserId(std::int32_t userId, const std::string& title) {
  auto group = getVirtualGroupByMainUser(userId);
  // Without a group or a waiting prompt the chat is left unchanged.
  if (!group || group->waiting_prompt.empty()) return;
  auto& dao = uVarloDAO::getDatabase();
  // The conversation id is the main user's id as text, so user 57 gives "57".
  const std::string convId = std::to_string(userId);
  // The greeting moves to the end of the chat instead of repeating.
  if (dao.moveGreetingToNow(convId, group->waiting_prompt)) return;
  dao.addGreetingRecord(convId, title, group->waiting_prompt, false);
}

}  // namespace store
