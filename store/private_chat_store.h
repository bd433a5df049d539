// PrivateChatDAO: the records of private (read-timed) chats, whose
// conversation ids begin with "m_" (matched literally), for the private-chat
// countdown list, and their unread count.
//
// Thread-safe (the shared connection's lock).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "store/conv_record.h"
#include "store/uvarlo.h"

namespace store {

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
};

}  // namespace store
