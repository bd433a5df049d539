// The incoming message road: a message notice (63) is decoded on the message
// thread (msg_notice.h) and processed on the work queue: offline accounting,
// the conversation (found, shown again, or created), the message records,
// storing (or collecting for the offline batch), the acknowledgement to the
// server (64) and the announcement to the screens.
//
// Acknowledgement rule: a notice is acknowledged once, when every record it
// gave is stored or was stored before (a redelivery), or when its body is
// empty (nothing will ever be stored for it), so the server stops
// delivering it. A notice with a record the store failed to write is not
// acknowledged (a split text: none of its parts), so the server delivers it
// again. The last acknowledged pair is remembered only once its send went
// out. An acknowledgement belongs to the session generation its notice came
// in and is never sent on a later connection.
//
// Group commit: the work queue takes the notices already waiting behind the
// one it runs (up to kGroupCommitMax, and only while no other task was
// queued between them), stores their records in one transaction, then
// acknowledges them in arrival order, announces them and posts the unread
// total once. One notice alone is one transaction. A notice the common road
// does not store (a recall, a mass-message reply, a kind without a record
// builder) first commits what is before it, so it sees those records.
//
// A long message that arrives without its summary has the summary fetched
// beside the work queue; it joins the queue when the fetch ends, so later
// notices are not held behind the download.
//
// Records by type are built by builders registered per message type; this
// file builds text (0, 51, 52, 53, split into text runs and picture marks)
// and the file kinds (1 to 4, 7). Later features register theirs.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "connection/msg_notice.h"
#include "connection/new_msg_notice.h"
#include "platform/value.h"

namespace platform {
class DispatchQueue;
}

namespace connection {

class conn;

// Notices stored in one transaction at most.
inline constexpr std::size_t kGroupCommitMax = 1024;

class IncomingRoad {
 public:
  // Records of one notice, for conversation `convId`; `base` holds the keys
  // every record of the notice shares.
  using RecordBuilder = std::function<std::vector<platform::Dictionary>(const MsgNotice&, const platform::Dictionary& base)>;
  // Takes a notice before the common processing (recalls, mass replies …);
  // true when it handled it completely.
  using NoticeFilter = std::function<bool(const std::shared_ptr<MsgNotice>&)>;

  explicit IncomingRoad(conn& c);

  void setRecordBuilder(int msgType, RecordBuilder builder);
  void setNoticeFilter(NoticeFilter filter);
  // Whether a text mentions the logged-in user or everybody: a muted group
  // still alerts for those (none installed: nothing counts as a mention).
  void setMentionTest(std::function<bool(const std::string& text)> test);
  // Replaces the local alert of a stored received record (the notification
  // feature's texts, badges and mentions); nullptr restores the plain one.
  void setLocalNotifier(std::function<void(const platform::Dictionary& record)> notifier);
  // Presence on receipt: the sender of a received notice counts as online
  // (installed by the presence feature; none: nothing happens).
  void setReceiptPresence(std::function<void(const MsgNotice&)> presence);
  // Runs the presence hook for `notice` (also used by mass messages).
  void noteSenderOnline(const MsgNotice& notice);
  // Fetches the summary of a long message that came without one (a blocking
  // download, run beside the work queue); none installed: the notice goes
  // straight to the work queue.
  void setSummaryFetcher(std::function<void(MsgNotice&)> fetcher);

  // Message thread: decode and queue (the handler of command 63).
  void onMessageNotice(std::span<const std::uint8_t> body);
  // Work queue: the processing of one notice of the current session, in a
  // transaction of its own.
  void processRcvMsg(const std::shared_ptr<MsgNotice>& notice);

  // Acknowledges a received message (64) unless offline or the same pair as
  // the last one, on the session of the notice being processed (else the
  // current one).
  void sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId);
  // The same on the session of `generation` only. With `batchLog` the
  // "msgId,netId,nRet is N" of a sent receipt is added there (";" apart)
  // for one log line of the whole batch instead of a line of its own.
  void sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId, std::uint64_t generation,
                              std::string* batchLog = nullptr);
  // Announces one stored message (held back while the offline phase runs)
  // and, with `alert` while the application is active, plays the reminder:
  // 2 for the conversation on screen, else 1.
  void sendMsgNotice2(std::int64_t msgId, const std::string& convId, bool alert);
  // The same without the post: the announcement's hand-over
  // (NotificationUtil), none while the offline phase holds it back.
  std::optional<platform::Dictionary> msgNotice2(std::int64_t msgId, const std::string& convId, bool alert);
  // The local alert of a stored received record; the platform's local
  // notifications while the application is not active.
  void createLocalNotification(const platform::Dictionary& record);

  // Text runs and picture marks ("[#name.ext]") of a text body, in order.
  struct TextPart {
    bool picture = false;
    std::string text;  // run, or the picture's file name with extension
  };
  static std::vector<TextPart> seperateMsg(const std::string& body);
  // The records the registered builder makes of a notice (none without a
  // builder); the mass-reply copy is made by the same rules, so this road
  // finds it stored.
  std::vector<platform::Dictionary> buildRecords(const MsgNotice& n, const platform::Dictionary& base);

  std::uint64_t acksSent() const { return acksSent_.load(); }
  // Transactions the road committed for received notices.
  std::uint64_t groupCommits() const { return commits_.load(); }

 private:
  struct Waiting {
    std::shared_ptr<MsgNotice> notice;
    std::uint64_t generation = 0;
    std::uint64_t ticket = 0;
  };
  // Notices processed but not yet committed.
  struct Commit {
    struct Entry {
      std::shared_ptr<MsgNotice> notice;
      std::uint64_t generation = 0;
      std::string convId;
      bool alert = false;
      std::size_t first = 0;  // its records in `records`
      std::size_t count = 0;
    };
    platform::Array records;
    std::vector<Entry> entries;
    // Conversations found stored and listed by this batch: its later
    // messages of them need not read their rows again.
    std::set<std::string> listed;
  };

  void enqueue(std::shared_ptr<MsgNotice> notice, std::uint64_t generation);
  void drain(const std::shared_ptr<std::uint64_t>& ticket);
  void processOne(const Waiting& w, Commit& commit);
  void flush(Commit& commit);
  // The conversation of a received message, stored (and listed) first
  // when it is not; `listed` names those known listed already.
  std::string conversationOf(const MsgNotice& n, bool fromSelf, std::set<std::string>& listed);

  conn& conn_;
  std::mutex mu_;
  std::map<int, RecordBuilder> builders_;
  NoticeFilter filter_;
  std::function<bool(const std::string&)> mentionTest_;
  std::function<void(const platform::Dictionary&)> localNotifier_;
  std::function<void(const MsgNotice&)> receiptPresence_;
  std::function<void(MsgNotice&)> summaryFetcher_;
  std::shared_ptr<platform::DispatchQueue> summaryQueue_;
  std::mutex waitMu_;
  std::deque<Waiting> waiting_;
  std::atomic<std::uint64_t> commits_{0};
  std::mutex ackMu_;
  std::optional<std::pair<std::int64_t, std::int32_t>> lastAck_;
  std::atomic<std::uint64_t> acksSent_{0};
};

}  // namespace connection
