// Conversation: one entry of the conversation list, of search results and of
// pickers: a single chat, a group, or a special entry of the list (service
// accounts, app messages (type 11), broadcasts). Built by the store and the
// message search; its last message is a ConvRecord and, for a single chat,
// the partner an Emp.
//
// Members are looked up through a MemberSource; installConvMemberSource
// puts in the conversation store's (the client does so at launch). Drawing the merged group logo belongs to the picture layer.
// Not thread-safe: a record belongs to the list or screen that holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/conv_record.h"
#include "store/emp.h"

namespace store {

// Conversation types used by the record's own rules.
inline constexpr std::int32_t kConvTypeSingle = 0;
inline constexpr std::int32_t kConvTypeGroup = 1;
inline constexpr std::int32_t kConvTypeAppMessages = 11;

enum class ConvOrdering { SelfFirst, Same, OtherFirst };

class Conversation {
 public:
  // What the record asks of the conversation store.
  class MemberSource {
   public:
    virtual ~MemberSource() = default;
    virtual std::vector<std::shared_ptr<Emp>> getAllConvEmpBy(const std::string& convId) = 0;
    virtual std::vector<std::shared_ptr<Emp>> getGroupLogoEmpArrayBy(const std::string& convId) = 0;
  };
  static void setMemberSource(std::shared_ptr<MemberSource> source);

  std::string conv_id;
  std::int32_t conv_type = 0;
  std::string conv_title;
  std::string conv_remark;
  std::int32_t recv_flag = 0;
  std::int32_t create_emp_id = 0;
  std::string create_time;
  std::shared_ptr<ConvRecord> last_record;
  std::shared_ptr<Emp> emp;
  std::int32_t unread = 0;
  std::string msg_time;
  std::int32_t last_msg_id = 0;
  std::string lastInput_msg;
  bool is_tip_me = false;
  bool displayRcvMsgFlag = false;
  bool displayTime = false;
  bool isSetTop = false;
  std::int32_t setTopTime = 0;
  std::int32_t groupType = 0;
  std::int32_t recordType = 0;
  std::int32_t totalEmpCount = 0;
  platform::Value serviceModel;
  platform::Value appModel;
  platform::Value specialColor;
  std::string specialStr;
  std::vector<std::shared_ptr<Emp>> groupLogoEmpArray;
  bool displayMergeLogo = false;

  // A new record with conv_id, conv_title, conv_type, emp,
  // displayMergeLogo and groupLogoEmpArray copied; the rest blank.
  static std::shared_ptr<Conversation> initWithConversation(const Conversation& other);

  // A single chat: the partner's display name; a group: conv_title; ""
  // otherwise and when the value is missing.
  std::string getConvTitle() const;
  // A single chat: the partner alone; a group: its members from the store;
  // none for other types.
  std::optional<std::vector<std::shared_ptr<Emp>>> getConvEmps() const;
  // Loads groupLogoEmpArray from the store.
  void getGroupLogoEmpArray();

  // The conversation list's order:
  //  1. an app-message entry (type 11) with unread messages first (when both
  //     are, the next rules decide);
  //  2. pinned before unpinned;
  //  3. both pinned: the larger of (last message time as a number, pin time)
  //     first;
  //  4. neither pinned: the later last-message time first, the times compared
  //     as text.
  // A missing last message has the empty time. Consistent, so it may sort.
  ConvOrdering compareByLastMsgTime(const Conversation& other) const;
  // Rule 4 alone.
  ConvOrdering compareByLastMsgTimeOnly(const Conversation& other) const;
  // For std::sort: true when a comes before b in the list.
  static bool listOrder(const std::shared_ptr<Conversation>& a, const std::shared_ptr<Conversation>& b) {
    return a->compareByLastMsgTime(*b) == ConvOrdering::SelfFirst;
  }

 private:
  std::string lastMsgTime() const;
};

// Installs the per-user store's member queries as the MemberSource.
void installConvMemberSource();

}  // namespace store
