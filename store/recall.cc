// Recall of ConvDAO: a recalled record becomes, in place, a one-line
// group-information notice.
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

bool ConvDAO::recallMsgWithMsgId(const std::string& msgId) {
  foundation::LogUtil::debug("recallMsgWithMsgId msgId is " + msgId);
  const std::int32_t id = Value(msgId).intValue();
  Rows rows = querySql(
      "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id "
      "WHERE r.id=?",
      {id});
  if (rows.empty()) return false;
  Dictionary row = rows[0];
  row.set("delete_type", 0);
  deleteMsgFile(row);

  std::string notice;
  if (std::to_string(row["emp_id"].intValue()) == connServices()->userId()) {
    notice = foundation::StringUtil::getLocalizableString("you_have_recall_a_message");
  } else {
    Emp sender;
    sender.emp_id = row["emp_id"].intValue();
    sender.setEmp_name(row["emp_name"].stringValue());
    sender.empNameEng = row["emp_name_eng"].stringValue();
    const std::string format = foundation::StringUtil::getLocalizableString("xxx_has_recalled_a_message");
    const std::string name = sender.emp_name().value_or("");
    // The localised format carries one "%@" for the name.
    const auto at = format.find("%@");
    notice = at == std::string::npos ? format : format.substr(0, at) + name + format.substr(at + 2);
  }
  const bool rewritten = exec(
      "UPDATE conv_records SET msg_type=8,msg_body=?,read_flag=0,receipt_msg_flag=0 WHERE id=?", {notice, id},
      "recallMsgWithMsgId");
  if (row["read_flag"].intValue() == 1) sendNewConvNotification(row, kNewConvRecordRead);
  updateConvLastRecord(Dictionary{{"conv_id", row["conv_id"].stringValue()}, {"msg_id", id}});
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::RECALL_MSG_RESULT,
      foundation::uVarloNotification::make(kRecallDone, Dictionary{{"RECALL_MSG_ID", msgId}}));
  return rewritten;
}

}  // namespace store
