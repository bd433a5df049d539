// The read notices waiting for the server's answer. A shown row is rebuilt
// many times before the answer (74) arrives, and its record is read again
// from the store each time, so the record's readNoticeFlag cannot guard a
// second notice: a mark per message id does. The answer clears the mark
// (the connection posts command 39 with the message and origin ids); a lost
// connection clears every mark, so the next display sends again.
//
// Thread-safe: the chat marks on the main thread, the connection clears on
// its own.
#pragma once

#include <cstdint>
#include <functional>

namespace store {
class ConvRecord;
}

namespace chat {

class ReadNoticeMarks {
 public:
  static ReadNoticeMarks& shared();

  // Sends through `send` unless a notice of this record is pending; a send
  // that answers true leaves the record marked. True when it sent.
  bool sendOnce(const store::ConvRecord& record, const std::function<bool(const store::ConvRecord&)>& send);
  bool isPending(std::int32_t msgId) const;

  // The server answered for the message (its local id, or any record of
  // the origin id).
  void answered(std::int32_t msgId, std::int64_t originMsgId);
  // The connection went away: every mark goes.
  void clear();

  // Listens to the connection's answer and state (once; later calls do
  // nothing).
  void install();
};

}  // namespace chat
