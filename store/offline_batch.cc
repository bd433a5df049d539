// The offline batch of ConvDAO: every message of the offline phase and each
// touched conversation's last message stored in one transaction
// (received_batch.cc), then the parked read syncs.
#include <chrono>

#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace conv_dao_detail;

OfflineBatchResult ConvDAO::saveOfflineMsgs(const platform::Array& msgs, const platform::Array& msgReadArray) {
  const auto started = std::chrono::steady_clock::now();
  OfflineBatchResult result;
  const RecordBatchWrite write = writeRecordBatch(msgs, true, false);
  noteRecordWrite(write);
  result.transactional = write.result.ok;
  if (!write.result.ok) {
    // Nothing was stored: nothing may be acknowledged, the server delivers
    // the batch again.
    foundation::LogUtil::debug("saveOfflineMsgs rolled the batch back");
    return result;
  }
  result.ok = true;
  for (std::size_t i = 0; i < msgs.size(); ++i) {
    const ReceivedOutcome o = write.result.outcomes[i];
    if (o == ReceivedOutcome::Stored || o == ReceivedOutcome::AlreadyStored) result.acknowledgeable.push_back(i);
    if (o == ReceivedOutcome::Stored) {
      result.stored.push_back(
          Dictionary{{"conv_id", msgs[i]["conv_id"].stringValue()}, {"msg_id", write.result.msgIds[i]}});
    }
  }
  for (const std::string& convId : write.rebuilt) {
    sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvLastRecord);
  }
  if (!result.stored.empty()) connServices()->setOffLineMsgs(result.stored);
  if (!msgReadArray.empty()) updateMsgReadFlag(msgReadArray);

  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  foundation::LogUtil::debug("saveOfflineMsgs 保存离线消息需要时间:" + std::to_string(seconds));
  return result;
}

void ConvDAO::updateMsgReadFlag(const platform::Array& items) {
  for (const Value& v : items) {
    const bool ok = exec("UPDATE conv_records SET read_flag=0 WHERE conv_id=? AND read_flag=1 AND "
                         "CAST(msg_time AS INTEGER)<=?",
                         {v["conv_id"].stringValue(), v["msg_timestamp"].longLongValue()});
    foundation::LogUtil::debug(std::string("updateMsgReadFlag result is ") + (ok ? "0" : "1"));
  }
}

platform::Array ConvDAO::getUnreadMsgCountOfMsgReadArray(const platform::Array& items) {
  platform::Array out;
  for (const Value& v : items) {
    if (!v.dictionary().contains("conv_id")) continue;
    const std::string convId = v["conv_id"].stringValue();
    out.push_back(Dictionary{
        {"conv_id", convId},
        {"unread_msg_count", countOf("SELECT count(*) FROM conv_records WHERE conv_id=? AND read_flag=1", {convId})}});
  }
  return out;
}

}  // namespace store
