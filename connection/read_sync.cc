#include "connection/read_sync.h"

#include "connection/conn.h"
#include "connection/login_answer.h"
#include "connection/offline_phase.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;
using platform::Dictionary;

ReadSync::ReadSync(conn& c) : conn_(c) {}

platform::Array ReadSync::parseEntries(std::span<const std::uint8_t> body) {
  using namespace read_sync;
  platform::Array out;
  const std::size_t count = readU16(body, kCount);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kEntries + i * kEntrySize;
    if (at + kEntrySize > body.size()) break;
    const auto entry = body.subspan(at, kEntrySize);
    std::string convId;
    switch (entry[kKind]) {
      case kSingle:
        convId = std::to_string(readU32(entry, kTarget));
        break;
      case kGroup:
        convId = readText(entry, kTarget, kGroupIdSize);
        break;
      default:
        continue;
    }
    if (convId.empty()) continue;
    out.push_back(Dictionary{{"conv_id", convId}, {"msg_timestamp", readU32(entry, kReadTime)}});
  }
  return out;
}

void ReadSync::processMsgReadNotify(std::span<const std::uint8_t> body) {
  platform::Array entries = parseEntries(body);
  if (entries.empty()) return;
  if (conn_.offline().isOfflineMsgFinish()) {
    apply(entries);
    return;
  }
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& e : entries) msgReadArray_.push_back(std::move(e));
}

void ReadSync::apply(const platform::Array& entries) {
  if (entries.empty()) return;
  auto& dao = store::uVarloDAO::getDatabase();
  dao.updateMsgReadFlag(entries);
  const std::int32_t total = dao.getAllNumNotReadedMessge();
  const platform::Array counts = dao.getUnreadMsgCountOfMsgReadArray(entries);
  conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kReadStateSynchronised,
             Dictionary{{"all_unread_msg_count", total}, {"unread_msg_count_array", counts}});
}

platform::Array ReadSync::takeParked() {
  platform::Array out;
  std::lock_guard<std::mutex> lock(mu_);
  out.swap(msgReadArray_);
  return out;
}

void ReadSync::initMsgReadArray() {
  std::lock_guard<std::mutex> lock(mu_);
  msgReadArray_.clear();
}

}  // namespace connection
