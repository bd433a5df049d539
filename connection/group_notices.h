// GroupNotices: the answers to the user's own group requests (creation 48,
// rename 52, member change 58, quit 90, information 56) and the notices the
// server sends to the other members (creation 49, change 53, member change
// 59, quit 91). Each handler applies the body to the store: the group's
// conversation row, its member rows and the grey tip records shown in the
// chat, then posts the events that refresh the screens.
//
// Bodies are host records (agent/received_bodies.cc turned them to host
// order and clamped the member counts); offsets are in group_notices.cc.
// Notices for a group the store does not know are ignored, except creation
// notices and information answers, which create it. Failed answers post
// their failure cmdId and change nothing stored.
//
// Thread: the handlers run on the message thread; every post waits for the
// main thread, so none runs while a store lock is held.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/value.h"

namespace connection {

class conn;

// cmdIds of the group answers (beside foundation::ConversationCmd).
enum GroupAnswerCmd : int {
  kGroupMembersChangeSucceeded = 9,   // MODIFYMEBER_NOTIFICATION
  kGroupMembersChangeFailed = 10,     // MODIFYMEBER_NOTIFICATION
  kGroupRenameSucceeded = 11,         // MODIFYGROUPNAME_NOTIFICATION
  kGroupRenameFailed = 12,            // MODIFYGROUPNAME_NOTIFICATION
  kQuitGroupSucceeded = 32,           // QUIT_GROUP_NOTIFICATION
  kQuitGroupFailed = 33,              // QUIT_GROUP_NOTIFICATION
};

// Operations of a member change.
enum GroupMemberOperation : std::uint8_t { kGroupMemberAdd = 0, kGroupMemberRemove = 1 };
// Kind of a group change notice (53): 0 the name, anything else the remark.
inline constexpr std::uint8_t kGroupChangeName = 0;

class GroupNotices {
 public:
  // Takes (and forgets) the receipt records held back for a group that was
  // not yet known ({"conv_id", ...} dictionaries of the incoming road).
  using ReceiptTaker = std::function<platform::Array(const std::string& groupId)>;

  explicit GroupNotices(conn& c);
  GroupNotices(const GroupNotices&) = delete;
  GroupNotices& operator=(const GroupNotices&) = delete;

  // Registers the nine handlers on the dispatcher (message thread).
  void install();
  void setReceiptTaker(ReceiptTaker taker);

  void processCreateGroup(std::span<const std::uint8_t> body);             // 48
  void processCreateGroupNotice(std::span<const std::uint8_t> body);       // 49
  void processGetGroupInfo(std::span<const std::uint8_t> body);            // 56
  void processModifyGroup(std::span<const std::uint8_t> body);             // 52
  void processModifyGroupNotice(std::span<const std::uint8_t> body);       // 53
  void processModifyGroupMember(std::span<const std::uint8_t> body);       // 58
  void processModifyGroupMemberNotice(std::span<const std::uint8_t> body); // 59
  void processQuitGroup(std::span<const std::uint8_t> body);               // 90
  void processQuitGroupNotice(std::span<const std::uint8_t> body);         // 91

  // Stores a whole group from the server's description: the row (created,
  // or completed when it was a placeholder), the members replaced, an
  // invitation tip when the group is new here or was only a placeholder,
  // then CONVERSATION_NOTIFICATION cmdId 5. Crew groups ("g…") lose the
  // spaces of their name.
  void createGroup(const std::string& groupId, const std::string& name, std::int32_t creator,
                   const std::string& createTime, const std::vector<std::string>& members);

  // A grey tip record (type 8) in the group at `time` (decimal seconds),
  // announced without an alert when stored.
  void saveGroupNotifyMsg(const std::string& groupId, const std::string& text, const std::string& time);
  // Rebuilds the merged logo and posts CONVERSATION_NOTIFICATION cmdId 35.
  static void sendGroupMemberModifyNotification(const std::string& groupId);
  // CONVERSATION_NOTIFICATION cmdId 36 {"conv_id", "group_name"}.
  static void sendGroupNameModifyNotification(const std::string& groupId, const std::string& name);

 private:
  // "group_notify_big_you" / "group_notify_you" for the user, else the
  // stored name.
  std::string nameOf(std::int64_t empId, bool asActor) const;
  bool isSelf(std::int64_t empId) const;
  // A tip at `time`, which also becomes the conversation's time.
  void tipAt(const std::string& groupId, const std::string& text, std::uint32_t time);

  conn& conn_;
  ReceiptTaker receiptTaker_;
};

}  // namespace connection
