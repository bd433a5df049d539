// The read notices waiting for the server's answer. A shown row is rebuilt
// many times before the answer (74) arrives, and its record is read again
// from the store each time, so the record's readNoticeFlag cannot guard a
// second notice: a mark per message id does. Every answer clears the mark
// (the connection's sender tells the origin id, after storing an accepted
// one; a refusal lets the next display try again); a lost connection clears
// every mark, so the next display sends again.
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

  // The server answered a notice of the origin id (every record of it).
  void answered(std::int64_t originMsgId);
  // The connection went away: every mark goes.
  void clear();

  // Listens to the connection's answers and state (the state once; the
  // answer listener again at every call, as tests replace the session's
  // hooks).
  void install();
};

}  // namespace chat
