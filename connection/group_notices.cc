/*
 * Decodes fixed-offset group records and turns them into rows, chat tips and screen events. The
 * create, rename, member-change and quit answers first stop the connection's timeout timer, then
 * post success or failure for the screen that waits. Creation notices and information answers meet
 * in createGroup, which writes the conversation row, replaces the members and may add an
 * invitation tip. The other notices look the group up first and stop when it is absent. Rows are
 * written before the refresh events that concern them, so a screen reading the store after an
 * event finds the new state.
 */
#include "connection/group_notices.h"

#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/incoming_road.h"
#include "connection/login_answer.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/text_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/format.h"
#include "platform/utf8.h"
#include "store/merged_logo_store.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;
using foundation::StringUtil::getLocalizableString;
using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// Host layouts of the group bodies (offsets in the record body).
constexpr std::size_t kIdSize = 20;
// Bytes reserved for a name. In the creation layout, for example, the name runs from 24 to 74 and
// the time follows at 24 + 51 = 75.
constexpr std::size_t kNameSize = 51;
// Upper bound that memberIds puts on the count read from a body.
constexpr std::size_t kMaxMembers = 500;

namespace create_body {  // 48 answer (result) and 49 notice (creator)
// Packed without padding: after the name the u32 time sits at 75, the u16 count at 79 and the
// first member id at 81. Such odd offsets are why fields go through readU32 and readU16 and not
// through a struct pointer. The first word has two meanings, so each handler must read it in its
// own way.
constexpr std::size_t kHead = 0, kGroupId = 4, kName = 24, kTime = 75, kCount = 79, kMembers = 81;
}
namespace info_body {  // 56
// Carries both a result and a creator, so the group id starts at 8 and not at 4 as in the creation
// layout.
constexpr std::size_t kResult = 0, kCreator = 4, kGroupId = 8, kName = 28, kTime = 130, kCount = 134, kMembers = 136;
}
namespace rename_body {  // 52
// The name starts at 25, one byte beyond the end of the id (4 + 20), and the time follows at 25 +
// 51 = 76.
constexpr std::size_t kResult = 0, kGroupId = 4, kName = 25, kTime = 76;
}
namespace change_body {  // 53
// There is no result word in front; the id fills bytes 0 to 19. The value is the new name or the
// remark, depending on the kind byte.
constexpr std::size_t kGroupId = 0, kKind = 20, kValue = 21, kChanger = 72, kTime = 76;
}
namespace member_body {  // 58 answer (result) and 59 notice (changer)
// The one-byte operation pushes the time to 25, the count to 29 and the ids to 31.
constexpr std::size_t kHead = 0, kGroupId = 4, kOperation = 24, kTime = 25, kCount = 29, kMembers = 31;
}
namespace quit_body {  // 90 answer: s16 result, id; 91 notice: quitter, time, id
// Two layouts share this block, so kAckResult and kQuitter are both 0: the first belongs to the
// answer, the other three to the notice.
constexpr std::size_t kAckResult = 0, kQuitter = 0, kTime = 4, kGroupId = 8;
}

// The trip through c_str() ends the text at its first zero byte, whatever the field's capacity.
std::string textField(std::span<const std::uint8_t> body, std::size_t at, std::size_t capacity) {
  return foundation::StringUtil::getStringByCString(readText(body, at, capacity).c_str());
}
// Names in creation and information bodies take this conversion; the rename answer and the change
// notice read theirs with textField.
std::string groupName(std::span<const std::uint8_t> body, std::size_t at) {
  return foundation::StringUtil::getGrpNameFromCGroupName(readText(body, at, kNameSize));
}
// Gives the u32 ids as decimal text, the form the store rows use for emp_id. With the list at 81,
// the third id is read at 81 + 4 * 2 = 89. A count of 0 gives an empty list, and one above 500 is
// cut to 500.
std::vector<std::string> memberIds(std::span<const std::uint8_t> body, std::size_t countAt, std::size_t listAt) {
  const std::size_t count = std::min<std::size_t>(readU16(body, countAt), kMaxMembers);
  std::vector<std::string> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(std::to_string(readU32(body, listAt + 4 * i)));
  return out;
}

std::size_t codePoints(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    // Moves i past the character it decodes, which is why the loop has no step of its own. A
    // three-byte Chinese character therefore counts as one.
    platform::decodeUtf8(s, i);
    ++n;
  }
  return n;
}
// "a,b," -> "a,b"; none when the text is shorter than 2 characters.
std::optional<std::string> finishedNames(std::string names) {
  // The callers add a comma after each name, so one member whose stored name is empty gives ",",
  // which is a single character and yields no list. "a," has two and becomes "a". The comma is one
  // byte in UTF-8, so pop_back removes it whole.
  if (codePoints(names) < 2) return std::nullopt;
  names.pop_back();
  return names;
}
// A string shorter than the prefix, the empty one included, compares unequal, so callers need no
// length check.
bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The localized text is itself the format, so the arguments must come in the order of its
// placeholders.
std::string localized(std::string_view key, std::initializer_list<Value> args) {
  return platform::format(getLocalizableString(key), args);
}

// Times are unsigned in the bodies but handed to the store as signed 32-bit values.
void setConversationTime(const std::string& groupId, std::uint32_t time) {
  store::uVarloDAO::getDatabase().updateConversationTime(groupId, static_cast<std::int32_t>(time));
}

}  // namespace

GroupNotices::GroupNotices(conn& c) : conn_(c) {}

// The information handler reads this on the message thread without a lock, so set it before
// answers can arrive. Left unset, held receipts are simply not asked for.
void GroupNotices::setReceiptTaker(ReceiptTaker taker) { receiptTaker_ = std::move(taker); }

// Binds each command to a member function through one small helper. The stored lambdas keep a
// plain pointer to this object, so it must outlive the dispatcher's use of them.
void GroupNotices::install() {
  Dispatcher& d = conn_.dispatcher();
  auto reg = [&](std::uint16_t command, void (GroupNotices::*handler)(std::span<const std::uint8_t>)) {
    // The inner lambda copies the handler pointer, since it is called long after reg has returned
    // and its parameters are gone.
    d.registerHandler(command, RunOn::MessageThread,
                      [this, handler](const agent::HostRecord& r) { (this->*handler)(r.body()); });
  };
  reg(agent::CMD_CREATEGROUPACK, &GroupNotices::processCreateGroup);
  reg(agent::CMD_CREATEGROUPNOTICE, &GroupNotices::processCreateGroupNotice);
  reg(agent::CMD_GETGROUPINFOACK, &GroupNotices::processGetGroupInfo);
  reg(agent::CMD_MODIGROUPACK, &GroupNotices::processModifyGroup);
  reg(agent::CMD_MODIGROUPNOTICE, &GroupNotices::processModifyGroupNotice);
  reg(agent::CMD_MODIMEMBERACK, &GroupNotices::processModifyGroupMember);
  reg(agent::CMD_MODIMEMBERNOTICE, &GroupNotices::processModifyGroupMemberNotice);
  reg(agent::CMD_QUITGROUPACK, &GroupNotices::processQuitGroup);
  reg(agent::CMD_QUITGROUPNOTICE, &GroupNotices::processQuitGroupNotice);
}

// Compares text with text: the id matches only if userId is written in plain decimal, without
// leading zeros or spaces.
bool GroupNotices::isSelf(std::int64_t empId) const { return std::to_string(empId) == conn_.userId.get(); }

// asActor picks the form of "you" that opens a sentence; false picks the form used inside a list
// of names.
std::string GroupNotices::nameOf(std::int64_t empId, bool asActor) const {
  if (isSelf(empId)) return getLocalizableString(asActor ? "group_notify_big_you" : "group_notify_you");
  return store::uVarloDAO::getDatabase().getEmpNameByEmpId(std::to_string(empId));
}

// ---------------- storing a group ----------------

void GroupNotices::createGroup(const std::string& groupId, const std::string& name, std::int32_t creator,
                               const std::string& createTime, const std::vector<std::string>& members) {
  auto& dao = store::uVarloDAO::getDatabase();
  const bool crew = startsWith(groupId, "g");
  std::string title = name;
  // Done before the row is built, so the stored title, the rename event and the crew tip all show
  // the same name without spaces.
  if (crew) std::erase(title, ' ');
  const std::string creatorText = std::to_string(creator);

  bool wantTip = false;
  // Someone else's group stays out of the list until a message shows it;
  // hidden as it is added, so a message stored meanwhile keeps it shown.
  const Dictionary row{{"conv_id", groupId},          {"conv_type", "1"},
                       {"conv_title", title},          {"recv_flag", "0"},
                       {"create_emp_id", creatorText}, {"create_time", createTime},
                       {"display_flag", isSelf(creator) ? 0 : 1}};
  auto stored = dao.searchConversationBy(groupId);
  // The message road makes a placeholder for a group's first message on its
  // own thread: one made since the look-up is stored over, not hidden.
  const bool added = !stored && dao.addConversationIfMissing(row);
  // A refused insert means that another thread added the row after the first look-up. Reading it
  // again sends this call down the update path, which is also where a placeholder is recognised.
  if (!stored && !added) stored = dao.searchConversationBy(groupId);
  if (stored) {
    // Both values come from the row as it was before the update below fills them in. Once that
    // update has run, a second description of the same group finds a creator and a time and adds
    // no second tip.
    const std::string storedCreator = (*stored)["create_emp_id"].stringValue();
    const std::string storedTime = (*stored)["create_time"].stringValue();
    dao.updateConversation(groupId, Dictionary{{"conv_title", title},
                                               {"create_emp_id", creatorText},
                                               {"create_time", createTime}});
    // Only a placeholder made by an early message gets the invitation tip.
    wantTip = (storedCreator.empty() || storedCreator == "0") && storedTime.empty();
    if (wantTip && foundation::UIAdapterUtil::isQemraApp() && isSelf(creator)) {
      store::UserDataDAO::getDatabase().addOneCommonGroup(groupId);
    }
    sendGroupNameModifyNotification(groupId, title);
  } else if (added) {
    wantTip = true;
  }

  // Clearing first makes the server's list replace the old one; adding alone would keep people who
  // have since left.
  dao.deleteConvEmpBy(groupId);
  Array rows;
  for (const auto& m : members) rows.push_back(Dictionary{{"conv_id", groupId}, {"emp_id", m}});
  dao.addConvEmp(rows);
  sendGroupMemberModifyNotification(groupId);

  if (wantTip) {
    std::string names;
    for (const auto& m : members) {
      const std::int64_t id = Value(m).longLongValue();
      // The creator is named as the one who invites, and the user has a place of their own in the
      // tip texts, so neither belongs in this list. With creator 7, user 9 and members 7, 9 and
      // 12, only 12 is named. With just 7 and 9 the list stays empty and no tip is written.
      if (id == creator || isSelf(id)) continue;
      names += nameOf(id, false) + ",";
    }
    if (auto list = finishedNames(std::move(names))) {
      std::string tip;
      if (isSelf(creator)) {
        tip = localized("group_notify_x_invite_y_join_group", {nameOf(creator, true), *list});
      } else if (crew) {
        // Crew groups get a joining text without an inviter: the user's own name leads the list,
        // and the title ends the sentence.
        tip = platform::format("%@加入了%@机组群", {conn_.userName.get() + "," + *list, title});
      } else {
        tip = localized("group_notify_x_invite_y_and_z_to_group", {nameOf(creator, true), *list});
      }
      // The tip must sort before every message already stored.
      std::int64_t tipTime = Value(createTime).longLongValue();
      // Messages can reach the store before the group's description does. With a creation time of
      // 1000 and a first message at 990, the tip is dated 989. With no message, a first time of 0
      // or one later than the creation, the creation time stands.
      if (auto earliest = dao.getConvMsgTime(groupId, 0)) {
        const std::int64_t first = (*earliest)["msg_time"].longLongValue();
        if (first > 0 && first < tipTime) {
          debug("如果本地保存的群组的最早消息的时间比获取到的群组创建时间要晚，那么就重新计算邀请信息的时间");
          tipTime = first - 1;
        }
      }
      // Saved directly and not through tipAt, because the conversation's own time must not fall
      // back to this early moment.
      saveGroupNotifyMsg(groupId, tip, std::to_string(tipTime));
    }
  }
  // Posted last, tip or no tip, so that the list is refreshed once the row, the members and the
  // tip are in place.
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kLocalGroupCreated);
}

// The record carries the user's own id as its sender, whoever caused the change; who did it is
// told by the text alone.
void GroupNotices::saveGroupNotifyMsg(const std::string& groupId, const std::string& text, const std::string& time) {
  auto stored = store::uVarloDAO::getDatabase().addConvRecord(Array{Dictionary{{"conv_id", groupId},
                                                                              {"emp_id", conn_.userId.get()},
                                                                              {"msg_type", "8"},
                                                                              {"msg_body", text},
                                                                              {"msg_time", time},
                                                                              {"read_flag", "0"},
                                                                              {"msg_flag", "0"},
                                                                              {"send_flag", "1"},
                                                                              {"file_name", ""},
                                                                              {"file_size", "0"},
                                                                              {"origin_msg_id", ""}}});
  // The announcement needs the id of the new record, so a tip that was not stored is not
  // announced.
  if (stored && stored->contains("msg_id")) {
    conn_.road().sendMsgNotice2((*stored)["msg_id"].longLongValue(), groupId, false);
  }
}

// For changes happening now: the tip is the newest entry, and moving the conversation's time along
// with it keeps the two in step.
void GroupNotices::tipAt(const std::string& groupId, const std::string& text, std::uint32_t time) {
  saveGroupNotifyMsg(groupId, text, std::to_string(time));
  setConversationTime(groupId, time);
}

// Call this after the member rows have been changed. The logo job receives nothing but the group
// id and runs asynchronously, so the rows it depends on must already be there.
void GroupNotices::sendGroupMemberModifyNotification(const std::string& groupId) {
  store::MergedLogoDAO::getMergedLogoDatabase().asynCreateMergedLogoWithConvId(groupId, "xxx");
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kGroupMembersChanged, Dictionary{},
             Dictionary{{"conv_id", groupId}});
}

// Only tells the screens; it writes no title, so storing one is up to the caller.
void GroupNotices::sendGroupNameModifyNotification(const std::string& groupId, const std::string& name) {
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kGroupNameChanged, Dictionary{},
             Dictionary{{"conv_id", groupId}, {"group_name", name}});
}

// ---------------- answers and notices ----------------

void GroupNotices::processCreateGroup(std::span<const std::uint8_t> body) {
  using namespace create_body;
  // Timer and flag are cleared before any check, so a refusal or an empty id also ends the waiting
  // state.
  conn_.stopTimeoutTimer();
  conn_.isCreateGroupCmd = false;
  const std::string groupId = textField(body, kGroupId, kIdSize);
  if (groupId.empty()) return;
  if (static_cast<std::int32_t>(readU32(body, kHead)) != 0) {
    debug("create group failure");
    conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kGroupCreateFailed,
               Dictionary{{foundation::kConvIdInfoKey, groupId}});
    return;
  }
  const std::uint32_t time = readU32(body, kTime);
  auto& dao = store::uVarloDAO::getDatabase();
  // Flag and time are stored before the success event, whose receivers may read the group at once.
  // No member rows are written here.
  dao.setGroupCreateFlag(groupId);
  setConversationTime(groupId, time);
  debug("create group success ,groupid is " + groupId);
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kGroupCreateSucceeded,
             Dictionary{{foundation::kConvIdInfoKey, groupId},
                        {foundation::kGroupCreateTimeKey, static_cast<std::int64_t>(time)}});
}

void GroupNotices::processCreateGroupNotice(std::span<const std::uint8_t> body) {
  using namespace create_body;
  const std::string groupId = textField(body, kGroupId, kIdSize);
  if (groupId.empty()) return;
  // In the notice the first word is the creator, where the answer has its result. The other
  // offsets are shared.
  createGroup(groupId, groupName(body, kName), static_cast<std::int32_t>(readU32(body, kHead)),
              std::to_string(readU32(body, kTime)), memberIds(body, kCount, kMembers));
}

void GroupNotices::processGetGroupInfo(std::span<const std::uint8_t> body) {
  using namespace info_body;
  // The result is checked before anything else is read, so a refusal leaves the group and its held
  // receipts untouched.
  if (static_cast<std::int32_t>(readU32(body, kResult)) != 0) {
    debug("get group info failure");
    return;
  }
  const std::string groupId = textField(body, kGroupId, kIdSize);
  if (groupId.empty()) return;
  const std::string name = groupName(body, kName);
  const auto members = memberIds(body, kCount, kMembers);
  debug("get group info success");
  debug("processGetGroupInfo,grpId is " + groupId + ",grpName is " + name +
        " empNum is " + std::to_string(members.size()));
  createGroup(groupId, name, static_cast<std::int32_t>(readU32(body, kCreator)), std::to_string(readU32(body, kTime)),
              members);
  // Must follow createGroup: the taker forgets what it hands out, and the receipts belong to a
  // group the store may not have known until that call.
  if (receiptTaker_) {
    Array held = receiptTaker_(groupId);
    if (!held.empty()) store::uVarloDAO::getDatabase().processReceiptMsgArray(held);
  }
}

void GroupNotices::processModifyGroup(std::span<const std::uint8_t> body) {
  using namespace rename_body;
  conn_.stopTimeoutTimer();
  if (static_cast<std::int32_t>(readU32(body, kResult)) != 0) {
    debug("modify group name failure");
    // The group's id lets only its own waiter take the refusal.
    conn::post(foundation::MODIFYGROUPNAME_NOTIFICATION, kGroupRenameFailed,
               Dictionary{{foundation::kGrpIdKey, textField(body, kGroupId, kIdSize)}});
    return;
  }
  const std::string groupId = textField(body, kGroupId, kIdSize);
  const std::string name = textField(body, kName, kNameSize);
  const std::uint32_t time = readU32(body, kTime);
  debug("modify group name success grpid is " + groupId);
  // Sent even when the id is empty, so the success is still reported; the id is needed only for
  // the refresh and the tip below.
  conn::post(foundation::MODIFYGROUPNAME_NOTIFICATION, kGroupRenameSucceeded,
             Dictionary{{foundation::kGrpIdKey, groupId}});
  if (groupId.empty()) return;
  sendGroupNameModifyNotification(groupId, name);
  tipAt(groupId, localized("group_notify_you_change_group_name_to_x", {name}), time);
}

void GroupNotices::processModifyGroupNotice(std::span<const std::uint8_t> body) {
  using namespace change_body;
  const std::string groupId = textField(body, kGroupId, kIdSize);
  debug("modify group notice ,grpid is " + groupId);
  auto& dao = store::uVarloDAO::getDatabase();
  if (groupId.empty() || !dao.searchConversationBy(groupId)) return;
  const std::uint8_t kind = body[kKind];
  const std::string value = textField(body, kValue, kNameSize);
  const std::uint32_t time = readU32(body, kTime);
  // Runs for a name and for a remark alike, with the kind passed on to tell them apart. The early
  // return below skips only the announcement.
  dao.updateConvInfo(groupId, kind, value);
  // Only a new name is news for the members; a remark changes quietly (it
  // used to be announced and tipped as a rename to the remark's text).
  if (kind != kGroupChangeName) return;
  sendGroupNameModifyNotification(groupId, value);
  tipAt(groupId, localized("group_notify_x_change_group_name_to_y", {nameOf(readU32(body, kChanger), true), value}),
        time);
}

void GroupNotices::processModifyGroupMember(std::span<const std::uint8_t> body) {
  using namespace member_body;
  conn_.stopTimeoutTimer();
  if (static_cast<std::int32_t>(readU32(body, kHead)) != 0) {
    debug("modify group member failure");
    // Group and operation let only their own waiter take the refusal.
    conn::post(foundation::MODIFYMEBER_NOTIFICATION, kGroupMembersChangeFailed,
               Dictionary{{foundation::kGrpIdKey, textField(body, kGroupId, kIdSize)},
                          {foundation::kOperTypeKey, static_cast<int>(body[kOperation])}});
    return;
  }
  const std::string groupId = textField(body, kGroupId, kIdSize);
  debug("modify group member success grpid is " + groupId);
  // A success only reports the group and the operation; this handler writes no member rows and no
  // tip.
  conn::post(foundation::MODIFYMEBER_NOTIFICATION, kGroupMembersChangeSucceeded,
             Dictionary{{foundation::kGrpIdKey, groupId}, {foundation::kOperTypeKey, static_cast<int>(body[kOperation])}});
}

void GroupNotices::processModifyGroupMemberNotice(std::span<const std::uint8_t> body) {
  using namespace member_body;
  const std::string groupId = textField(body, kGroupId, kIdSize);
  auto& dao = store::uVarloDAO::getDatabase();
  if (groupId.empty() || !dao.searchConversationBy(groupId)) {
    debug("group is not exists ,grpId is " + groupId);
    return;
  }
  const std::uint8_t operation = body[kOperation];
  const std::uint32_t time = readU32(body, kTime);
  // The same word that nameOf puts in the list for the user. The test for the user's own removal
  // searches for it, so both must keep using the same key.
  const std::string youWord = getLocalizableString("group_notify_you");
  Array rows;
  std::string names;
  for (const auto& m : memberIds(body, kCount, kMembers)) {
    rows.push_back(Dictionary{{"conv_id", groupId}, {"emp_id", m}});
    // Here the user stays in the list, unlike in createGroup: removing "A" and the user gives the
    // names "A", then the word for "you".
    names += nameOf(Value(m).longLongValue(), false) + ",";
  }
  if (!rows.empty()) {
    if (operation == kGroupMemberAdd) {
      debug("add member " + names);
      // A change notice lists only the people concerned, so rows are added or deleted one by one
      // and the rest of the group stays as it is.
      dao.addConvEmp(rows);
    } else if (operation == kGroupMemberRemove) {
      debug("delete member " + names);
      dao.deleteConvEmp(rows);
    }
  }
  if (auto list = finishedNames(names)) {
    const std::string actor = nameOf(readU32(body, kHead), true);
    if (operation != kGroupMemberAdd && foundation::uVarloConfig::getConfig().supportGuidePages() &&
        list->find(youWord) != std::string::npos) {
      // With guide pages, the user's own removal is told by this event alone. The return skips the
      // tip, the new conversation time and the logo rebuild, but the member rows are already
      // deleted.
      conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kRemovedFromGroup,
                 Dictionary{{"conv_id", groupId}});
      return;
    }
    const char* key = operation == kGroupMemberAdd ? "group_notify_x_invite_y_join_group"
                                                   : "group_notify_x_remove_y_from_group";
    tipAt(groupId, localized(key, {actor, *list}), time);
  }
  sendGroupMemberModifyNotification(groupId);
}

void GroupNotices::processQuitGroup(std::span<const std::uint8_t> body) {
  using namespace quit_body;
  conn_.stopTimeoutTimer();
  conn_.isQuitGroupCmd = false;
  // The result is a signed 16-bit value, so it is read as u16 and cast: 0xFFFF becomes -1 in the
  // log.
  const std::int16_t result = static_cast<std::int16_t>(readU16(body, kAckResult));
  if (result != 0) {
    debug("ret is " + std::to_string(result));
    conn::post(foundation::QUIT_GROUP_NOTIFICATION, kQuitGroupFailed);
    return;
  }
  // Neither quit event names the group, unlike the rename and member-change events.
  conn::post(foundation::QUIT_GROUP_NOTIFICATION, kQuitGroupSucceeded);
}

void GroupNotices::processQuitGroupNotice(std::span<const std::uint8_t> body) {
  using namespace quit_body;
  const std::string groupId = textField(body, kGroupId, kIdSize);
  auto& dao = store::uVarloDAO::getDatabase();
  if (groupId.empty() || !dao.searchConversationBy(groupId)) return;
  const std::uint32_t quitter = readU32(body, kQuitter);
  const std::uint32_t time = readU32(body, kTime);
  if (foundation::UIAdapterUtil::isQemraApp() && isSelf(quitter)) {
    // In this app the user's own quit, perhaps made on another device, removes the conversation
    // with its records. Nothing is left to hold a tip, hence the return.
    dao.deleteConvAndConvRecordsBy(groupId);
    return;
  }
  dao.deleteGroupMember(groupId, static_cast<std::int32_t>(quitter));
  // The stored name, also for the user: the tip reads the same everywhere.
  const std::string name = dao.getEmpNameByEmpId(std::to_string(quitter));
  tipAt(groupId, localized("group_notify_x_quit_group", {name}), time);
  // Comes after the member row is deleted, so the rebuilt logo can leave the quitter out.
  sendGroupMemberModifyNotification(groupId);
}

}  // namespace connection
