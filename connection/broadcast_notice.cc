/*
 * Takes the raw body of a notice, chooses a path by its type byte, and hands it to a hook, queues
 * a decoded mass message for saving, or builds a record and stores it unless its id is already
 * known. The text, id and record helpers are static and work from their arguments alone;
 * processBroadcastNotice is where the connection, the services and the database come in. The app
 * and mass-message paths return early, so the duplicate check here covers neither.
 */
#include "connection/broadcast_notice.h"

#include <algorithm>

#include "connection/conn.h"
#include "connection/incoming_road.h"
#include "connection/login_answer.h"
#include "connection/service_hooks.h"
#include "foundation/log_util.h"
#include "platform/user_defaults.h"
#include "platform/utf8.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;
using platform::Dictionary;

namespace {

// Text that does not decode is stored as the empty string.
std::string decodedOrEmpty(std::string text) { return platform::isValidUtf8(text) ? text : std::string(); }

}  // namespace

BroadcastNotice::BroadcastNotice(conn& c, ServiceHooks& services) : conn_(c), services_(services) {}

std::string BroadcastNotice::messageText(std::span<const std::uint8_t> body) {
  using namespace broadcast;
  const int length = readU16(body, kMsgLen);
  // The length counts 10 lead bytes and one closing byte, so 11 is the smallest accepted value and
  // gives an empty text.
  if (length < static_cast<int>(kMessageLead) + 1) return {};
  // Length 15 gives 15 - 10 - 1 = 4 bytes. Length 2000 would give 1989 and is capped at 990, so a
  // large length cannot reach beyond the message field.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length) - kMessageLead - 1,
                                              kMessageSize - kMessageLead);
  return readText(body, kMessage + kMessageLead, n);
}

std::string BroadcastNotice::legacyMsgId(std::uint64_t msgId) {
  // The first cast drops the upper half, the second brings in the sign: 4294967301 gives "5" and
  // 4294967295 gives "-1".
  return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(msgId)));
}

Dictionary BroadcastNotice::broadcastRecord(std::span<const std::uint8_t> body) {
  using namespace broadcast;
  // A body too short to hold the type byte counts as type 0, an ordinary broadcast.
  const int type = kType < body.size() ? body[kType] : 0;
  return Dictionary{{"sender_id", std::to_string(readU32(body, kSender))},
                    {"recver_id", std::to_string(readU32(body, kReceiver))},
                    {"sendtime", std::to_string(readU32(body, kSendTime))},
                    {"msglen", std::to_string(readU16(body, kMsgLen))},
                    {"msg_id", std::to_string(readU64(body, kMsgId))},
                    {"asz_titile", decodedOrEmpty(readText(body, kTitle, kTitleSize))},
                    {"asz_message", decodedOrEmpty(messageText(body))},
                    {"broadcast_type", type}};
}

void BroadcastNotice::processBroadcastNotice(std::span<const std::uint8_t> body) {
  using namespace broadcast;
  // Done before the type is looked at, so a notice that is later dropped or found to be a
  // duplicate sets it too.
  platform::UserDefaults::standard()->set(kApplicationPushKey, "NO");
  const int type = kType < body.size() ? body[kType] : 0;
  debug("processBroadcastNotice 收到的广播类型为 " + std::to_string(type));
  const IncomingHooks hooks = incomingHooks();
  if (type == kAppBroadcast) {
    if (hooks.appBroadcastNotice) hooks.appBroadcastNotice(body);
    return;
  }
  if (type == kMassMsg) {
    if (!hooks.massMsgNotice) {
      debug("processBroadcastNotice no mass-message decoder installed");
      return;
    }
    std::shared_ptr<const MsgNotice> notice = hooks.massMsgNotice(body);
    if (!notice || !notice->isMassMsg) return;
    // The sender is noted at once on this thread; only the save waits for the queue.
    conn_.road().noteSenderOnline(*notice);
    // The task holds the shared notice, not the body: the span does not own its bytes and may not
    // outlast this call.
    conn_.addTaskToQueue([this, notice] { services_.saveMassMsg(notice); });
    return;
  }
  const Dictionary record = broadcastRecord(body);
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string msgId = record["msg_id"].stringValue();
  // Id 4294967301 is looked up as "4294967301" and, if that is not found, as "5".
  if (dao.isBroadcastSaved(msgId) || dao.isBroadcastSaved(legacyMsgId(readU64(body, kMsgId)))) {
    debug("processBroadcastNotice broadcast has saved");
    return;
  }
  debug("SenderID--" + record["sender_id"].stringValue() + " SendTime--" + record["sendtime"].stringValue() +
        " MsgID--" + msgId + " MsgLen---" + record["msglen"].stringValue() + " Titile--" +
        record["asz_titile"].stringValue() + "  Message---" + record["asz_message"].stringValue());
  debug(type == kAppReminder ? "processBroadcastNotice，收到应用提醒" : "processBroadcastNotice,收到普通的广播消息");
  dao.saveBroadcast({record});
}

}  // namespace connection
