// PrivateChatDAO: the records of private (read-timed) chats, whose
// conversation ids begin with "m_" (matched literally), for the private-chat
// countdown list, their unread count and the "not yet opened" marks of
// received ones (table encrypt_msg).
//
// The private-chat layer hangs two hooks on the store (PrivateRecordHooks):
// every private record the store inserts is read back by id and handed to
// `inserted`; every private record it deletes is named to `deleted` by its
// id. Both run after the transaction that made the change has committed, on
// the storing thread, with no store lock held; a change made inside a
// caller's larger transaction is not announced (it could still roll back):
// the list is rebuilt at the next opening of the database.
//
// Thread-safe (the shared connection's lock).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/conv_record.h"
#include "store/uvarlo.h"

namespace store {

inline constexpr std::string_view kPrivateConvPrefix = "m_";
inline bool isPrivateConvId(std::string_view convId) { return convId.starts_with(kPrivateConvPrefix); }

struct PrivateRecordHooks {
  std::function<void(std::shared_ptr<ConvRecord> record)> inserted;
  std::function<void(std::int32_t msgId)> deleted;
};
// Replaces both hooks (empty ones are not called).
void setPrivateRecordHooks(PrivateRecordHooks hooks);
PrivateRecordHooks privateRecordHooks();

class PrivateChatDAO : public virtual uVarlo {
 public:
  static PrivateChatDAO& getPrivateChatDatabase();

  // Every record of every private chat except group tips (type 8), in
  // query order. A record already read goes instead of being returned: one
  // the user sent whose read confirmation is complete (isDavEdiMsgRead), or
  // a received one whose read notice was sent.
  std::vector<std::shared_ptr<ConvRecord>> getAllRaZevuMsgs();
  // Received unread records in the listed private chats.
  std::int32_t getNewRaZevuMsgNum();
  // Every expected reader of a read-confirmation record has read it.
  bool isReadByEveryone(std::int32_t msgId);

  // The received private record (decimal id) is not yet opened / has been
  // opened by the user. False when the statement failed.
  bool saveRaZevuMsg(const std::string& msgId);
  bool deleteRaZevuMsg(const std::string& msgId);
  // A received private record whose id carries no "not yet opened" mark.
  bool isRaZevuMsgOpen(const ConvRecord& record);

  // ---- for the store's own insert and delete paths ----
  // Inside the deleting transaction: their marks go with the records.
  bool forgetOpenMarks(const std::vector<std::int64_t>& ids);
  // After the commit: the hooks hear of the change.
  void announceInserted(const std::vector<std::int64_t>& ids);
  void announceDeleted(const std::vector<std::int64_t>& ids);
};

}  // namespace store
