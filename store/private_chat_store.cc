#include "store/private_chat_store.h"

#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace store {

namespace {
constexpr std::int32_t kGroupTipType = kMsgTypeGroupInfo;
// substr, not LIKE: "_" would match any character.
constexpr std::string_view kPrivatePrefix = "m_";
}  // namespace

PrivateChatDAO& PrivateChatDAO::getPrivateChatDatabase() {
  static PrivateChatDAO* dao = new PrivateChatDAO();  // lives for the process, like every DAO
  return *dao;
}

bool PrivateChatDAO::isReadByEveryone(std::int32_t msgId) {
  const Rows rows = querySql(
      "SELECT count(*) AS total, ifnull(sum(read_flag=0),0) AS unread FROM msg_read_state WHERE msg_id=?", {msgId});
  return rows.size() == 1 && rows[0].intForKey("total") > 0 && rows[0].intForKey("unread") == 0;
}

std::vector<std::shared_ptr<ConvRecord>> PrivateChatDAO::getAllRaZevuMsgs() {
  auto& dao = uVarloDAO::getDatabase();
  std::vector<std::shared_ptr<ConvRecord>> out;
  const Rows rows = querySql(
      "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, "
      "c.conv_type FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c "
      "ON c.conv_id=r.conv_id WHERE substr(r.conv_id,1,2)=? AND r.msg_type<>? ORDER BY r.id",
      {std::string(kPrivatePrefix), kGroupTipType});
  for (const auto& row : rows) {
    auto record = dao.getConvRecordByDicData(row);
    if (record->msg_flag == 0) record->isDavEdiMsgRead = isReadByEveryone(record->msgId);
    const bool read = (record->msg_flag == 0 && record->isDavEdiMsgRead) ||
                      (record->msg_flag == 1 && record->readNoticeFlag == 1);
    if (read) {
      dao.deleteOneMsg(std::to_string(record->msgId));
    } else {
      out.push_back(std::move(record));
    }
  }
  return out;
}

std::int32_t PrivateChatDAO::getNewRaZevuMsgNum() {
  const Rows rows = querySql(
      "SELECT count(*) AS n FROM conv_records r JOIN conversation c ON c.conv_id=r.conv_id WHERE r.read_flag=1 "
      "AND r.msg_flag=1 AND c.conv_type=0 AND c.display_flag=0 AND substr(c.conv_id,1,2)=?",
      {std::string(kPrivatePrefix)});
  return rows.size() == 1 ? rows[0].intForKey("n") : 0;
}

}  // namespace store
