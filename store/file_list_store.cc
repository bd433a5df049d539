/*
 * Reads file messages out of conv_records as pages, counts and search results, and changes single
 * columns of them in place. Pages and counts use the same joins with employee and conversation, so
 * a record lacking either row drops out of both alike. The rows of pages and searches go through
 * mapped, which hands each to the facade's record mapper. The search calls operateSql itself, so
 * it can answer none when its statement cannot run.
 */
#include "store/file_list_store.h"

#include "foundation/log_util.h"
#include "store/conv_dao.h"
#include "store/msg_search.h"
#include "store/uvarlo_dao.h"

namespace store {

using platform::Value;

namespace {

constexpr std::int32_t kFileType = kMsgTypeFile;
constexpr std::int32_t kSendFlagExpired = 5;

// Ends inside an open WHERE clause with a trailing space, so "AND ..." or "ORDER BY ..." can
// follow directly. The message type must be the first bound value.
constexpr std::string_view kFileColumns =
    "SELECT r.*, e.emp_name, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, c.conv_type, c.conv_title "
    "FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c ON c.conv_id=r.conv_id "
    "WHERE r.msg_type=? ";
// The same rows as the pages, so a list pages exactly up to its count.
constexpr std::string_view kFileCount =
    "SELECT count(*) AS n "
    "FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c ON c.conv_id=r.conv_id "
    "WHERE r.msg_type=? ";

std::vector<std::shared_ptr<ConvRecord>> mapped(const Rows& rows) {
  std::vector<std::shared_ptr<ConvRecord>> out;
  out.reserve(rows.size());
  auto& dao = uVarloDAO::getDatabase();
  for (const auto& row : rows) out.push_back(dao.getConvRecordByDicData(row));
  return out;
}

}  // namespace

FileListDAO& FileListDAO::getFileListDatabase() {
  static FileListDAO* dao = new FileListDAO();  // lives for the process, like every DAO
  return *dao;
}

std::vector<std::shared_ptr<ConvRecord>> FileListDAO::getFileConvRecordsWithLimit(std::int32_t limit,
                                                                                 std::int32_t offset) {
  return mapped(querySql(std::string(kFileColumns) + "ORDER BY r.msg_time DESC LIMIT ? OFFSET ?",
                         {kFileType, limit, offset}));
}

std::vector<std::shared_ptr<ConvRecord>> FileListDAO::getFileConvRecordsWithConvId(const std::string& convId,
                                                                                  std::int32_t limit,
                                                                                  std::int32_t offset) {
  return mapped(querySql(std::string(kFileColumns) + "AND r.conv_id=? ORDER BY r.msg_time DESC LIMIT ? OFFSET ?",
                         {kFileType, convId, limit, offset}));
}

std::int32_t FileListDAO::getFileConvRecordsCount() {
  const Rows rows = querySql(std::string(kFileCount), {kFileType});
  // count(*) without GROUP BY gives one row even over no records, so another size means the query
  // delivered nothing.
  return rows.size() == 1 ? rows[0].intForKey("n") : 0;
}

std::int32_t FileListDAO::getFileConvRecordsCountWithConvId(const std::string& convId) {
  const Rows rows = querySql(std::string(kFileCount) + "AND r.conv_id=?", {kFileType, convId});
  return rows.size() == 1 ? rows[0].intForKey("n") : 0;
}

std::optional<std::vector<std::shared_ptr<ConvRecord>>> FileListDAO::searchConvRecordsWithStr(const std::string& text) {
  Rows rows;
  // There is no join with employee here, so a record whose sender has no employee row is still
  // found. Without ifnull, a NULL file name would make the whole joined text NULL and hide a
  // record whose title matches.
  if (!operateSql("SELECT r.*, c.conv_type, c.conv_title FROM conv_records r JOIN conversation c "
                  "ON c.conv_id=r.conv_id WHERE r.msg_type=? AND "
                  "(trim(ifnull(r.file_name,''),' ') || trim(ifnull(c.conv_title,''),' ')) LIKE ? ESCAPE '\\' "
                  "ORDER BY r.msg_time DESC",
                  getDbHandle(), &rows, {kFileType, likeContainsPattern(text)})) {
    foundation::LogUtil::debug("searchConvRecordsWithStr,prepare state is 1");
    return std::nullopt;
  }
  return mapped(rows);
}

void FileListDAO::setConvRecordsHasExpiredWithUrl(const std::string& url) {
  // The type test leaves a message of another type alone when its body is the same address.
  if (!operateSql("UPDATE conv_records SET send_flag=? WHERE msg_type=? AND msg_body=?", getDbHandle(), nullptr,
                  {kSendFlagExpired, kFileType, url})) {
    foundation::LogUtil::debug("setConvRecordsHasExpiredWithUrl,exe state is 1");
  }
}

void FileListDAO::updateConvFileRecordWithOLdMSG(const std::string& oldBody, const std::string& newBody,
                                                 const ConvRecord& record) {
  // A record whose body has changed meanwhile matches no row, which is not a failure and is not
  // logged.
  if (!operateSql("UPDATE conv_records SET msg_body=? WHERE id=? AND msg_body=?", getDbHandle(), nullptr,
                  {newBody, record.msgId, oldBody})) {
    foundation::LogUtil::debug("updateConvFileRecordWithOLdMSG,exe state is 1");
  }
}

}  // namespace store
