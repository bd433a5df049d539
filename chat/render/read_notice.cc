#include "chat/render/read_notice.h"

#include <map>
#include <mutex>

#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "foundation/conn_events.h"
#include "store/conv_record.h"

namespace chat {

namespace {

struct Marks {
  mutable std::mutex mu;
  // Local message id → the origin id the answer names.
  std::map<std::int32_t, std::int64_t> pending;
  bool installed = false;
};

Marks& marks() {
  static auto* m = new Marks();
  return *m;
}

}  // namespace

ReadNoticeMarks& ReadNoticeMarks::shared() {
  static auto* shared = new ReadNoticeMarks();
  return *shared;
}

bool ReadNoticeMarks::sendOnce(const store::ConvRecord& record,
                               const std::function<bool(const store::ConvRecord&)>& send) {
  Marks& m = marks();
  {
    std::lock_guard lock(m.mu);
    // Marked before sending, so the answer cannot come before the mark.
    if (!m.pending.emplace(record.msgId, record.origin_msg_id).second) return false;
  }
  if (send(record)) return true;
  // Not sent (no session): the next display tries again.
  std::lock_guard lock(m.mu);
  m.pending.erase(record.msgId);
  return false;
}

bool ReadNoticeMarks::isPending(std::int32_t msgId) const {
  Marks& m = marks();
  std::lock_guard lock(m.mu);
  return m.pending.contains(msgId);
}

void ReadNoticeMarks::answered(std::int64_t originMsgId) {
  Marks& m = marks();
  std::lock_guard lock(m.mu);
  // Every record of the message (its split parts share the origin id).
  std::erase_if(m.pending, [&](const auto& entry) { return entry.second == originMsgId; });
}

void ReadNoticeMarks::clear() {
  Marks& m = marks();
  std::lock_guard lock(m.mu);
  m.pending.clear();
}

void ReadNoticeMarks::install() {
  connection::conn::getConn().sender().setReadNoticeAnswerListener(
      [this](std::int64_t originMsgId) { answered(originMsgId); });
  Marks& m = marks();
  {
    std::lock_guard lock(m.mu);
    if (m.installed) return;
    m.installed = true;
  }
  foundation::StatusMonitor::getStatusMonitor().connStatusProperty().observe(this, [this](const int&, const int& now) {
    if (now == foundation::kConnStatusNotConnected || now == foundation::kConnStatusConnecting) clear();
  });
}

}  // namespace chat
