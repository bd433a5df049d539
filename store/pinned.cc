// Pinned messages of ConvDAO: from the first unread received message on,
// the messages that concern the user.
#include <algorithm>
#include <cctype>

#include "foundation/build_switches.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "platform/ascii.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/user_data_sync_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {

// Changes ASCII letters only, so the bytes of Chinese names and texts stay as they are and still
// match.
std::string lowered(std::string s) { return platform::toLowerAscii(std::move(s)); }

}  // namespace

Dictionary ConvDAO::getNewPinMsgs(const std::string& convId) {
  platform::Array pins;
  // Finds the time of the oldest received message still unread (read_flag 1). The unary plus keeps
  // SQLite from using an index on msg_time for the ordering, which leaves it to search by
  // conversation.
  Rows first = querySql(
      "SELECT r.msg_time FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c "
      "ON c.conv_id=r.conv_id WHERE r.conv_id=? AND r.read_flag=1 AND r.msg_flag=1 ORDER BY +r.msg_time LIMIT 1",
      {convId});
  if (first.empty()) return Dictionary{{"pin_msgs", pins}, {"unread_msg_count", 0}};
  // Takes every message from that time on, with no test of direction or read state; >= keeps the
  // first unread one itself in the result.
  Rows rows = querySql(
      "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, "
      "c.conv_type FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c "
      "ON c.conv_id=r.conv_id WHERE r.conv_id=? AND r.msg_time>=? ORDER BY r.msg_time",
      {convId, first[0]["msg_time"].stringValue()});
  const std::string mention = lowered("@" + connServices()->userName());
  // The airline build also pins what a fixed group's administrators say.
  Dictionary admins;
  if (foundation::UIAdapterUtil::isQemraApp() && UserDataDAO::getDatabase().isSystemGroup(convId)) {
    admins = UserDataDAO::getDatabase().getAllAdminOfSystemGroup(convId);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Dictionary& row = rows[i];
    const std::int32_t receipt = row["receipt_msg_flag"].intValue();
    const bool text = row["msg_type"].intValue() == kMsgTypeText;
    // Any one reason is enough: a receipt flag, a text that mentions the user or everyone, or an
    // administrator as sender. Both sides of the mention search are lowered, so case does not
    // matter.
    if (receipt == kReceiptMsgFlag || receipt == kDavediMsgFlag ||
        (text && (lowered(row["msg_body"].stringValue()).find(mention) != std::string::npos ||
                  foundation::StringUtil::isAtAllMsg(row["msg_body"].stringValue()))) ||
        admins.contains(row["emp_id"].stringValue())) {
      pins.push_back(Value::object(getConvRecordByDicData(row)));
    } else if (i == 0) {
      // Works on a copy: type and text are replaced, while the id and time still lead to the real
      // message.
      Dictionary jump = row;
      jump.set("msg_type", 0);
      jump.set("msg_body", "点击跳转到第一条新消息");
      pins.push_back(Value::object(getConvRecordByDicData(jump)));
    }
  }
  foundation::LogUtil::debug("getNewPinMsgs 未读消息数是:" + std::to_string(rows.size()));
  return Dictionary{{"pin_msgs", pins}, {"unread_msg_count", static_cast<std::int64_t>(rows.size())}};
}

}  // namespace store
