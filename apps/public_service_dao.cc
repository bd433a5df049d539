/*
 * Stores service accounts, their messages, articles and menus in the database, and keeps the
 * matching conversation-list entries up to date. A new message gets the next free id, its articles
 * are stored after it, and the list entry of its account then takes over its text and time. An
 * account has either an entry of its own or a share in one common entry; crew groups get a common
 * entry in the same way. Message saves and the creation of entries run under one recursive lock,
 * and a saved message is announced only after that lock is released.
 */
#include "apps/public_service_dao.h"

#include <algorithm>
#include <mutex>

#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/thread.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/msg_search.h"
#include "store/uvarlo_dao.h"

namespace apps {

using platform::Dictionary;
using platform::Value;
using store::Rows;

namespace {

// Guards only the installed pointer; database work has its own lock in each store.
std::mutex gStoreMu;
std::shared_ptr<PublicServiceDAO>& installed() {
  static auto* store = new std::shared_ptr<PublicServiceDAO>();  // lives for the process
  return *store;
}

// CONVERSATION_NOTIFICATION cmdId: service-account messages were read.
constexpr int kPSMsgsRead = 38;
// The crew groups' conversation ids begin with this.
constexpr char kCrewGroupPrefix = 'g';

// serviceOfRow reads these columns by name, so their order is free, but a new account field has to
// be added in both places.
const char* kAccountColumns =
    "service_id,service_code,service_name,service_pinyin,service_url,service_icon,service_desc,follow_flag,"
    "rcv_msg_flag,last_input_msg,service_type,service_status";

ServiceModel serviceOfRow(const Dictionary& row) {
  ServiceModel s;
  s.serviceId = row["service_id"].intValue();
  s.serviceCode = row["service_code"].stringValue();
  s.serviceName = row["service_name"].stringValue();
  s.servicePinyin = row["service_pinyin"].stringValue();
  s.serviceUrl = row["service_url"].stringValue();
  s.serviceIcon = row["service_icon"].stringValue();
  s.serviceDesc = row["service_desc"].stringValue();
  s.followFlag = row["follow_flag"].intValue();
  s.rcvMsgFlag = row["rcv_msg_flag"].intValue();
  s.lastInputMsg = row["last_input_msg"].stringValue();
  s.serviceType = row["service_type"].intValue();
  // Read back too, so a disabled account shows as disabled.
  s.serviceStatus = row["service_status"].intValue();
  return s;
}

// The text a conversation-list entry shows for a message: the first article's title for news, the
// localized word for a picture, the body for the rest.
std::string lastBodyOf(const ServiceMessage& m) {
  if (m.msgType == kPSMsgNews && !m.detail.empty()) return m.detail.front().msgBody;
  if (m.msgType == kPSMsgPicture) return foundation::StringUtil::getAppLocalizableString("msg_type_pic");
  return m.msgBody;
}

// Maps a stored message type to the chat record's type: a picture becomes 1, 2 stays 2, and the
// others, news included, become 0.
std::int32_t recordTypeOf(std::int32_t stored) {
  if (stored == kPSMsgPicture) return 1;
  if (stored == 2) return 2;
  return 0;
}

// Call it only once the SaveLock has gone out of scope.
void postNewConv(const std::string& convId, int cmdId) {
  store::uVarloDAO::getDatabase().sendNewConvNotification(Dictionary{{"conv_id", convId}}, cmdId);
}

// Joins "ps_" and the id to the user's folder through a checked join. When the join is refused
// callers get no path and so touch no file.
std::optional<std::string> accountFolder(const std::string& serviceId) {
  auto folder = platform::safeOutsideChild(foundation::StringUtil::getFileDir(), "ps_" + serviceId);
  if (!folder.ok()) return std::nullopt;
  return *folder;
}

}  // namespace

// The store lock: recursive, as a save resolves its conversation under it;
// marked as a store lock so nothing posts while it is held.
class PublicServiceDAO::SaveLock {
 public:
  explicit SaveLock(std::recursive_mutex& mu) : lock_(mu) {}

 private:
  // Declared before the mark: members are destroyed in reverse order, so the mark goes while the
  // mutex is still held and never outlasts it.
  std::lock_guard<std::recursive_mutex> lock_;
  platform::ScopedStoreLockMark mark_;
};

PublicServiceDAO::PublicServiceDAO() = default;
PublicServiceDAO::~PublicServiceDAO() = default;

std::shared_ptr<PublicServiceDAO> PublicServiceDAO::getDatabase() {
  // Lives for the process, registered with the store like the other DAOs.
  static const auto* own = new std::shared_ptr<PublicServiceDAO>(std::make_shared<PublicServiceDAO>());
  std::lock_guard<std::mutex> lock(gStoreMu);
  // An installed store wins; without one, or after installing null, the default store serves. The
  // returned shared pointer keeps a store alive for its caller even if another is installed
  // meanwhile.
  return installed() ? installed() : *own;
}

void PublicServiceDAO::install(std::shared_ptr<PublicServiceDAO> store) {
  std::lock_guard<std::mutex> lock(gStoreMu);
  installed() = std::move(store);
}

// ---------------- accounts ----------------

bool PublicServiceDAO::savePublicService(const std::vector<ServiceModel>& services) {
  for (const ServiceModel& s : services) addOneService(s);
  return true;
}

bool PublicServiceDAO::addOneService(const ServiceModel& s) {
  // An upsert, not a replace: a re-synced account keeps the input text the
  // user left unsent in its chat.
  const bool ok = exec(
      "INSERT INTO public_service(service_id,service_code,service_name,service_pinyin,service_url,service_icon,"
      "service_desc,follow_flag,rcv_msg_flag,service_type,service_status) VALUES(?,?,?,?,?,?,?,?,?,?,?) "
      "ON CONFLICT(service_id) DO UPDATE SET service_code=excluded.service_code,"
      "service_name=excluded.service_name,service_pinyin=excluded.service_pinyin,"
      "service_url=excluded.service_url,service_icon=excluded.service_icon,service_desc=excluded.service_desc,"
      "follow_flag=excluded.follow_flag,rcv_msg_flag=excluded.rcv_msg_flag,service_type=excluded.service_type,"
      "service_status=excluded.service_status",
      {s.serviceId, s.serviceCode, s.serviceName, s.servicePinyin, s.serviceUrl, s.serviceIcon, s.serviceDesc,
       s.followFlag, s.rcvMsgFlag, s.serviceType, s.serviceStatus},
      "addOneService");
  // Such an account gets its list entry as soon as it is synced; the common entry of normal
  // accounts is made when convIdOfServiceLocked first needs it.
  if (ok && s.serviceType == kServiceTypeOwnEntry) createConversation(s);
  return ok;
}

// Safe to repeat. Search and insert run under one lock, so two threads cannot both find the entry
// missing and add it twice. The entry's id is the account id as text: 12 gives "12".
void PublicServiceDAO::createConversation(const ServiceModel& s) {
  SaveLock lock(saveMu_);
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string convId = std::to_string(s.serviceId);
  if (dao.searchConversationBy(convId)) return;
  dao.addConversation(platform::Array{Dictionary{{"conv_id", convId},
                                                 {"conv_type", std::to_string(store::kConvServiceAccount)},
                                                 {"conv_title", s.serviceName},
                                                 {"recv_flag", "0"}}});
}

// Matches a part of the name and returns -1 when no account has it. The ESCAPE character has to be
// the one likeContainsPattern escapes with. With several matches no order is set, so don't rely on
// which one comes back.
std::int32_t PublicServiceDAO::getServiceIdByName(const std::string& name) {
  Rows rows = querySql("SELECT service_id FROM public_service WHERE service_name LIKE ? ESCAPE '\\' LIMIT 1",
                       {store::likeContainsPattern(name)});
  return rows.empty() ? -1 : rows[0]["service_id"].intValue();
}

std::optional<ServiceModel> PublicServiceDAO::getServiceByServiceId(std::int32_t serviceId) {
  Rows rows = querySql(std::string("SELECT ") + kAccountColumns + " FROM public_service WHERE service_id=?",
                       {serviceId});
  // service_id is the conflict key of the upsert and therefore unique, so there is one row or
  // none.
  if (rows.size() != 1) return std::nullopt;
  return serviceOfRow(rows[0]);
}

// Accounts with an entry of their own are left out; the status is not looked at, so disabled ones
// count.
std::int32_t PublicServiceDAO::getServiceCount() {
  return countOf("SELECT count(*) FROM public_service WHERE service_type=?", {kServiceTypeNormal});
}

// Takes kServiceTypeNormal or kAllActiveServices, and both select only accounts with status 0. Any
// other mode gives an empty list without a query.
std::vector<ServiceModel> PublicServiceDAO::getAllService(std::int32_t mode) {
  Rows rows;
  const std::string select = std::string("SELECT ") + kAccountColumns + " FROM public_service WHERE service_status=0";
  if (mode == kServiceTypeNormal) {
    rows = querySql(select + " AND service_type=?", {kServiceTypeNormal});
  } else if (mode == kAllActiveServices) {
    rows = querySql(select);
  }
  std::vector<ServiceModel> out;
  for (const Dictionary& row : rows) out.push_back(serviceOfRow(row));
  return out;
}

// ---------------- messages ----------------

std::int32_t PublicServiceDAO::getMaxMsgId() {
  // max() over an empty table is NULL; IFNULL makes it 0, so the first message gets id 1.
  return countOf("SELECT IFNULL(max(msg_id),0) FROM public_service_message", {});
}

// Articles are numbered apart from messages, so an article id and a message id can be equal
// without belonging together.
std::int32_t PublicServiceDAO::getMaxMsgIdOfDetail() {
  return countOf("SELECT IFNULL(max(msg_id),0) FROM public_service_message_detail", {});
}

bool PublicServiceDAO::saveDetailMessage(ServiceMessageDetail& detail) {
  SaveLock lock(saveMu_);
  return saveDetailLocked(detail);
}

// The caller must hold saveMu_: the id is the highest one plus 1, and another insert between the
// read and the write would take the same number.
bool PublicServiceDAO::saveDetailLocked(ServiceMessageDetail& detail) {
  detail.msgId = getMaxMsgIdOfDetail() + 1;
  return exec(
      "INSERT INTO public_service_message_detail(msg_id,service_msg_id,msg_body,msg_url,msg_link) VALUES(?,?,?,?,?)",
      {detail.msgId, detail.serviceMsgId, detail.msgBody, detail.msgUrl, detail.msgLink}, "saveDetailMessage");
}

// False for news without articles, for a received message whose account is not stored, and when
// the insert fails. The user's own messages (msgFlag 0) skip the account check. On success `m`
// carries its new msgId and its articles their ids, which callers go on to use.
bool PublicServiceDAO::saveServiceMessage(ServiceMessage& m) {
  if (m.msgType == kPSMsgNews && m.detail.empty()) return false;
  if (m.msgFlag == 1 && !getServiceByServiceId(m.serviceId)) return false;
  // Declared outside the locked block so that the announcement can follow after the lock is
  // released.
  std::optional<std::string> convId;
  {
    SaveLock lock(saveMu_);
    // Read and used under the same lock; otherwise two threads could pick the same id. With 41 as
    // the highest, this message becomes 42.
    m.msgId = getMaxMsgId() + 1;
    if (!exec("INSERT INTO public_service_message(msg_id,service_id,msg_time,msg_body,msg_url,msg_link,msg_type,"
              "msg_flag,read_flag,send_flag,file_size,red_dot_flag) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)",
              {m.msgId, m.serviceId, m.msgTime, m.msgBody, m.msgUrl, m.msgLink, m.msgType, m.msgFlag, m.readFlag,
               m.sendFlag, m.fileSize, m.redDotFlag},
              "-[PublicServiceDAO saveServiceMessage:]")) {
      // Nothing stored: the caller must not announce it.
      return false;
    }
    // serviceMsgId ties each article to its message. The ids rise in list order, so
    // getDetailMsgByMessage can restore that order by sorting on msg_id.
    for (std::size_t i = 0; i < m.detail.size(); ++i) {
      ServiceMessageDetail& d = m.detail[i];
      d.serviceMsgId = m.msgId;
      d.serviceId = m.serviceId;
      d.row = static_cast<std::int32_t>(i);
      saveDetailLocked(d);
    }
    // May add the conversation entry when this is the first message to need it. None for an
    // account type that has no entry, and then nothing is updated or announced.
    convId = convIdOfServiceLocked(m.serviceId);
    // Besides the new text and time this sets display_flag to 0, the value of a shown
    // conversation, so a hidden entry comes back with a new message.
    if (convId &&
        !exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_msg_time=?,last_msg_type=0,display_flag=0 "
              "WHERE conv_id=? AND conv_type IN (?,?)",
              {m.msgId, lastBodyOf(m), std::to_string(m.msgTime), *convId,
               static_cast<int>(store::kConvServiceAccount), static_cast<int>(store::kConvServiceList)},
              "-[PublicServiceDAO saveServiceMessage:]")) {
      // An entry that could not be updated is not announced. The message itself is stored, so the
      // result is still true.
      convId.reset();
    }
  }
  if (convId) postNewConv(*convId, store::kNewConvRecordAdded);
  return true;
}

// The two display times are worked out from msg_time and are not columns. Articles cost one more
// query per news message, so callers that do not need them pass false.
ServiceMessage PublicServiceDAO::messageOfRow(const Dictionary& row, bool withArticles) {
  ServiceMessage m;
  m.msgId = row["msg_id"].intValue();
  m.serviceId = row["service_id"].intValue();
  m.msgTime = row["msg_time"].intValue();
  m.msgBody = row["msg_body"].stringValue();
  m.msgUrl = row["msg_url"].stringValue();
  m.msgLink = row["msg_link"].stringValue();
  m.msgFlag = row["msg_flag"].intValue();
  m.msgType = row["msg_type"].intValue();
  m.readFlag = row["read_flag"].intValue();
  m.sendFlag = row["send_flag"].intValue();
  m.fileSize = row["file_size"].intValue();
  m.redDotFlag = row["red_dot_flag"].intValue();
  m.msgTimeDisplay = foundation::StringUtil::getDisplayTime_day(std::to_string(m.msgTime));
  m.singlePsMsgDate = foundation::StringUtil::getSinglePsMsgDate(m.msgTime);
  // Needs msgId and serviceId, which are set above, to find the articles and to label them.
  if (withArticles && m.msgType == kPSMsgNews) m.detail = getDetailMsgByMessage(m);
  return m;
}

// conv_id becomes the account's own id, even when the account shares the common list entry.
// getPSPicMsgImagePath finds the account's folder through it.
void PublicServiceDAO::convertServiceMessage(const ServiceMessage& m, store::ConvRecord& r) {
  r.msgId = m.msgId;
  r.conv_id = std::to_string(m.serviceId);
  r.msg_type = recordTypeOf(m.msgType);
  r.msg_body = m.msgBody;
  r.msg_flag = m.msgFlag;
  r.msg_time = std::to_string(m.msgTime);
  r.msgTimeDisplay = m.msgTimeDisplay;
  r.recordType = 1;
  r.send_flag = m.sendFlag;
  r.read_flag = m.readFlag;
  // Only these two types carry a file; for the others the record's file fields are left alone.
  if (m.msgType == kPSMsgPicture || m.msgType == 2) {
    r.file_size = std::to_string(m.fileSize);
    r.file_name = m.msgUrl;
  }
  // Only the user's own messages get a sender id here; a received one keeps the record's default.
  if (m.msgFlag == 0) r.emp_id = platform::intValueOf(store::connServices()->userId());
}

std::shared_ptr<store::ConvRecord> PublicServiceDAO::recordOfRow(const Dictionary& row) {
  ServiceMessage m = messageOfRow(row, false);
  auto r = std::make_shared<store::ConvRecord>();
  convertServiceMessage(m, *r);
  // Rows keep their stored file fields only through the message object.
  r->file_name.clear();
  r->file_size.clear();
  return r;
}

// Oldest first. Ordering by id within the same time keeps pages from overlapping: limit 20 with
// offset 40 gives rows 41 to 60. News comes as a message with its articles, everything else as a
// chat record.
std::vector<PSMsgItem> PublicServiceDAO::getServiceMessageByServiceId(std::int32_t serviceId, std::int32_t limit,
                                                                      std::int32_t offset) {
  std::vector<PSMsgItem> out;
  for (const Dictionary& row : querySql("SELECT * FROM public_service_message WHERE service_id=? "
                                        "ORDER BY msg_time, msg_id LIMIT ? OFFSET ?",
                                        {serviceId, limit, offset})) {
    if (row["msg_type"].intValue() == kPSMsgNews) {
      out.emplace_back(messageOfRow(row, true));
    } else {
      out.emplace_back(recordOfRow(row));
    }
  }
  return out;
}

std::int32_t PublicServiceDAO::getServiceMsgCountByServiceId(std::int32_t serviceId) {
  return countOf("SELECT count(*) FROM public_service_message WHERE service_id=?", {serviceId});
}

ServiceMessage PublicServiceDAO::getMessageByServiceMsgId(std::int32_t msgId) {
  Rows rows = querySql("SELECT * FROM public_service_message WHERE msg_id=?", {msgId});
  // An unknown id gives a default-built message rather than an error.
  if (rows.size() != 1) return ServiceMessage{};
  return messageOfRow(rows[0], true);
}

std::vector<ServiceMessageDetail> PublicServiceDAO::getDetailMsgByMessage(const ServiceMessage& m) {
  std::vector<ServiceMessageDetail> out;
  for (const Dictionary& row :
       querySql("SELECT msg_id,msg_body,msg_url,msg_link FROM public_service_message_detail WHERE service_msg_id=? "
                "ORDER BY msg_id",
                {m.msgId})) {
    ServiceMessageDetail d;
    d.msgId = row["msg_id"].intValue();
    d.msgBody = row["msg_body"].stringValue();
    d.msgUrl = row["msg_url"].stringValue();
    d.msgLink = row["msg_link"].stringValue();
    // The size before the push is the article's position: 0 for the first, 1 for the second.
    d.row = static_cast<std::int32_t>(out.size());
    d.serviceMsgId = m.msgId;
    d.serviceId = m.serviceId;
    out.push_back(std::move(d));
  }
  return out;
}

// With -1 the newest message of all accounts is taken, otherwise that of one account. When there
// is none, the result has msgId -1, which callers test for. At most one article is kept, enough
// for a preview, so don't use the result where the full list is needed.
ServiceMessage PublicServiceDAO::getLastPSMsg(std::int32_t serviceId) {
  Rows rows = serviceId == -1
                  ? querySql("SELECT * FROM public_service_message ORDER BY msg_time DESC, msg_id DESC LIMIT 1")
                  : querySql("SELECT * FROM public_service_message WHERE service_id=? "
                             "ORDER BY msg_time DESC, msg_id DESC LIMIT 1",
                             {serviceId});
  if (rows.empty()) {
    ServiceMessage none;
    none.msgId = -1;
    return none;
  }
  ServiceMessage m = messageOfRow(rows[0], true);
  if (m.detail.size() > 1) m.detail.resize(1);
  return m;
}

// Works the list entry out again from the messages still stored. It returns without announcing
// when the account is unknown, has no entry, or the update fails.
void PublicServiceDAO::refreshLastMessageOfService(std::int32_t serviceId) {
  std::optional<std::string> convId;
  {
    SaveLock lock(saveMu_);
    auto service = getServiceByServiceId(serviceId);
    if (!service) return;
    convId = convIdOfServiceLocked(serviceId);
    if (!convId) return;
    // The shared entry stands for every listed account, an own entry for one.
    ServiceMessage last;
    last.msgId = -1;
    if (service->serviceType == kServiceTypeOwnEntry) {
      last = getLastPSMsg(serviceId);
    } else {
      for (const ServiceModel& s : getAllService(0)) {
        ServiceMessage m = getLastPSMsg(s.serviceId);
        // The first message found is taken as it is, later ones only when strictly newer. Times
        // 100, 250 and 180 leave the one at 250; of two equal times the first stays.
        if (m.msgId >= 0 && (last.msgId < 0 || m.msgTime > last.msgTime)) last = std::move(m);
      }
    }
    // With no message left the entry stays in the list, with message id 0 and empty text and time.
    const bool none = last.msgId < 0;
    // Unlike saveServiceMessage this leaves display_flag alone, so refreshing does not bring a
    // hidden entry back.
    if (!exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_msg_time=?,last_msg_type=0 "
              "WHERE conv_id=? AND conv_type IN (?,?)",
              {none ? 0 : last.msgId, none ? std::string() : lastBodyOf(last),
               none ? std::string() : std::to_string(last.msgTime), *convId,
               static_cast<int>(store::kConvServiceAccount), static_cast<int>(store::kConvServiceList)},
              "refreshLastMessageOfService")) {
      return;
    }
  }
  // The locked block has ended here, so the notification goes out without the store lock.
  postNewConv(*convId, store::kNewConvRecordAdded);
}

// The join drops messages whose account row is missing, and accounts with an entry of their own do
// not count.
bool PublicServiceDAO::hasPSMsg() {
  return countOf("SELECT count(*) FROM public_service_message m JOIN public_service s ON s.service_id=m.service_id "
                 "WHERE s.service_type=?",
                 {kServiceTypeNormal}) > 0;
}

// Oldest first, in the same order as the chat. recordOfRow clears the file fields, so a picture's
// file is found through getPSPicMsgImagePath.
std::vector<std::shared_ptr<store::ConvRecord>> PublicServiceDAO::getPicConvRecordBy(std::int32_t serviceId) {
  std::vector<std::shared_ptr<store::ConvRecord>> out;
  for (const Dictionary& row : querySql("SELECT * FROM public_service_message WHERE service_id=? AND msg_type=? "
                                        "ORDER BY msg_time, msg_id",
                                        {serviceId, kPSMsgPicture})) {
    out.push_back(recordOfRow(row));
  }
  return out;
}

// File names are built from ids, and the highest id is given out again once its row is deleted.
// The files therefore have to go with the rows, or a later message could show an old picture.
void PublicServiceDAO::deletePictureFiles(const ServiceMessage& m) {
  if (m.msgType == kPSMsgPicture) {
    store::ConvRecord r;
    convertServiceMessage(m, r);
    if (auto path = PSMsgUtil::getPSPicMsgImagePath(r)) foundation::StringUtil::deleteFile(*path);
  } else if (m.msgType == kPSMsgNews) {
    for (const ServiceMessageDetail& d : m.detail) {
      if (auto path = PSMsgUtil::getDtlImgPath(d)) foundation::StringUtil::deleteFile(*path);
    }
  }
}

// `m` must carry its full article list, as the picture files are found through it, while the
// article rows go by message id alone. A message from getLastPSMsg holds one article at most. The
// conversation entry is not touched; refreshLastMessageOfService does that.
void PublicServiceDAO::deleteServiceMessage(const ServiceMessage& m) {
  exec("DELETE FROM public_service_message WHERE msg_id=?", {m.msgId}, "deleteServiceMessage");
  if (m.msgType == kPSMsgNews) {
    exec("DELETE FROM public_service_message_detail WHERE service_msg_id=?", {m.msgId}, "deleteServiceMessage");
  }
  deletePictureFiles(m);
}

// Reads the messages before deleting anything, because article rows and file names can only be
// found through the message ids. The message rows go last.
void PublicServiceDAO::removeAllRecordsOfService(std::int32_t serviceId) {
  for (const Dictionary& row : querySql("SELECT * FROM public_service_message WHERE service_id=?", {serviceId})) {
    const ServiceMessage m = messageOfRow(row, true);
    deletePictureFiles(m);
    if (m.msgType == kPSMsgNews) {
      exec("DELETE FROM public_service_message_detail WHERE service_msg_id=?", {m.msgId}, "removeAllRecordsOfService");
    }
  }
  exec("DELETE FROM public_service_message WHERE service_id=?", {serviceId}, "removeAllRecordsOfService");
}

// ---------------- read and send state ----------------

std::int32_t PublicServiceDAO::getUnreadMsgCountOfPS(std::int32_t selector) {
  if (selector == kUnreadOfActiveServices || selector == kUnreadOfActiveNormalServices) {
    std::string sql =
        "SELECT count(*) FROM public_service_message m JOIN public_service s ON s.service_id=m.service_id "
        "WHERE m.read_flag=1 AND s.service_status=0";
    std::vector<Value> values;
    if (selector == kUnreadOfActiveNormalServices) {
      sql += " AND s.service_type=?";
      values.emplace_back(kServiceTypeNormal);
    }
    return countOf(sql, values);
  }
  return countOf("SELECT count(*) FROM public_service_message WHERE service_id=? AND read_flag=1", {selector});
}

// Sets read_flag to 0, read, only where it was 1. Both notifications go out even when nothing was
// unread.
void PublicServiceDAO::updateReadFlagOfPSMsg(std::int32_t serviceId) {
  exec("UPDATE public_service_message SET read_flag=0 WHERE service_id=? AND read_flag=1", {serviceId},
       "updateReadFlagOfPSMsg");
  if (auto convId = getConvIdByServiceId(serviceId)) postNewConv(*convId, store::kNewConvAllRead);
  foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::CONVERSATION_NOTIFICATION,
                                                                   foundation::uVarloNotification::make(kPSMsgsRead));
}

void PublicServiceDAO::updateReadFlagByServiceMsgId(std::int32_t msgId) {
  exec("UPDATE public_service_message SET read_flag=0 WHERE msg_id=?", {msgId}, "updateReadFlagByServiceMsgId");
  // The update needs only the message id, but the announcement needs the account to find its
  // conversation. An id with no row ends here quietly.
  Rows rows = querySql("SELECT service_id FROM public_service_message WHERE msg_id=?", {msgId});
  if (rows.size() != 1) return;
  if (auto convId = getConvIdByServiceId(rows[0]["service_id"].intValue())) {
    postNewConv(*convId, store::kNewConvRecordRead);
  }
}

// Saves the write when active accounts have nothing unread. Otherwise the flag is cleared for
// every account, disabled ones included; no notification is posted.
void PublicServiceDAO::setAllPSMsgToRead() {
  if (getUnreadMsgCountOfPS(kUnreadOfActiveServices) > 0) {
    exec("UPDATE public_service_message SET read_flag=0 WHERE read_flag=1", {}, "setAllPSMsgToRead");
  }
}

void PublicServiceDAO::updateSendFlagOfServiceMessage(const ServiceMessage& m) {
  exec("UPDATE public_service_message SET send_flag=? WHERE msg_id=?", {m.sendFlag, m.msgId},
       "updateSendFlagOfServiceMessage");
}

// This is the column addOneService leaves out of its upsert, so the draft outlives the next sync.
void PublicServiceDAO::saveLastInputMsgOfService(std::int32_t serviceId, const std::string& text) {
  exec("UPDATE public_service SET last_input_msg=? WHERE service_id=?", {text, serviceId}, "saveLastInputMsgOfService");
}

// ---------------- conversation list and crew groups ----------------

std::optional<std::string> PublicServiceDAO::getConvIdByServiceId(std::int32_t serviceId) {
  SaveLock lock(saveMu_);
  return convIdOfServiceLocked(serviceId);
}

// Call it with saveMu_ held. An account with its own entry gives its id as text, a normal one the
// id of the common entry, and either entry is created when missing; other types give none.
std::optional<std::string> PublicServiceDAO::convIdOfServiceLocked(std::int32_t serviceId) {
  // An account that is not stored is treated as a default-built one, so its default type decides
  // what follows.
  ServiceModel s = getServiceByServiceId(serviceId).value_or(ServiceModel{});
  if (s.serviceType == kServiceTypeOwnEntry) {
    s.serviceId = serviceId;
    createConversation(s);
    return std::to_string(serviceId);
  }
  if (s.serviceType != kServiceTypeNormal) return std::nullopt;
  // Looks for the common entry by its type, because its id cannot be told from the account.
  Rows rows = querySql("SELECT conv_id FROM conversation WHERE conv_type=? LIMIT 1",
                       {static_cast<int>(store::kConvServiceList)});
  if (!rows.empty()) return rows[0]["conv_id"].stringValue();
  // The entry takes the id of the account that first needed it. If account 12 creates it, "12" is
  // also the answer for accounts 15 and 20.
  const std::string convId = std::to_string(serviceId);
  store::uVarloDAO::getDatabase().addConversation(platform::Array{
      Dictionary{{"conv_id", convId},
                 {"conv_type", std::to_string(store::kConvServiceList)},
                 {"conv_title", foundation::StringUtil::getAppLocalizableString("public_service")},
                 {"recv_flag", "0"}}});
  return convId;
}

// Builds one unsaved conversation per normal active account that has a message; accounts without
// one are left out. The rows exist only in memory, with the account id as conv_id and the unread
// count of that account alone.
std::vector<std::shared_ptr<store::Conversation>> PublicServiceDAO::getAllPSMsgList() {
  std::vector<std::shared_ptr<store::Conversation>> out;
  for (const ServiceModel& s : getAllService(kServiceTypeNormal)) {
    const ServiceMessage last = getLastPSMsg(s.serviceId);
    if (last.msgId == -1) continue;
    auto conv = std::make_shared<store::Conversation>();
    // Holds its own copy of the account, so the conversation stays valid after this loop's list is
    // gone.
    conv->serviceModel = Value::object(std::make_shared<ServiceModel>(s));
    conv->conv_id = std::to_string(s.serviceId);
    conv->unread = getUnreadMsgCountOfPS(s.serviceId);
    conv->conv_title = s.serviceName;
    foundation::LogUtil::debug("getAllPSMsgList 服务号名字是 " + s.serviceName + " 未读数是 " +
                               std::to_string(conv->unread));
    auto record = std::make_shared<store::ConvRecord>();
    record->msg_body = lastBodyOf(last);
    record->msg_time = std::to_string(last.msgTime);
    record->msg_flag = last.msgFlag;
    // Only for the user's own last message; a received one carries no sender name here.
    if (last.msgFlag == 0) record->setEmp_name(store::connServices()->userName());
    conv->last_record = record;
    out.push_back(std::move(conv));
  }
  // Newest first, the times compared as texts as the list does elsewhere.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a->last_record->msg_time > b->last_record->msg_time;
  });
  return out;
}

// SQL substr counts from 1, so this tests the first character: "g123" counts, "123" does not.
bool PublicServiceDAO::hasFLTGroup() {
  return countOf("SELECT count(*) FROM conversation WHERE substr(conv_id,1,1)=?", {std::string(1, kCrewGroupPrefix)}) >
         0;
}

// Shows at most 100 crew groups, newest first, and leaves out those with a display_flag other than
// 0. The constant column gives each row a display_merge_logo value next to its stored columns.
std::vector<std::shared_ptr<store::Conversation>> PublicServiceDAO::getFLTGroupList() {
  return store::uVarloDAO::getDatabase().getConvListByResult(
      querySql("SELECT *, 'N' AS display_merge_logo FROM conversation WHERE display_flag=0 AND conv_type=? AND "
               "substr(conv_id,1,1)=? ORDER BY last_msg_time DESC LIMIT 100",
               {static_cast<int>(store::kConvGroup), std::string(1, kCrewGroupPrefix)}));
}

// Counts straight from the message records, so unread messages of a hidden crew group are
// included.
std::int32_t PublicServiceDAO::getUnreadMsgCountOfFLT() {
  return countOf("SELECT count(*) FROM conv_records WHERE read_flag=1 AND substr(conv_id,1,1)=?",
                 {std::string(1, kCrewGroupPrefix)});
}

// Gives the newest record over all crew groups, or a default-built one, never null, when there is
// none. The LEFT JOIN keeps a record whose sender is not a stored employee. Times are stored as
// text and cast for sorting: as numbers 1000 comes after 999, as texts it would not. The record id
// settles equal times.
std::shared_ptr<store::ConvRecord> PublicServiceDAO::getLastConvRecordOfFLT() {
  auto r = std::make_shared<store::ConvRecord>();
  Rows rows = querySql(
      "SELECT r.msg_type, r.msg_body, r.msg_time, r.emp_id, r.send_flag, e.emp_name, e.emp_code, e.emp_id AS known "
      "FROM conv_records r LEFT JOIN employee e ON e.emp_id=r.emp_id WHERE substr(r.conv_id,1,1)=? "
      "ORDER BY CAST(r.msg_time AS INTEGER) DESC, r.id DESC LIMIT 1",
      {std::string(1, kCrewGroupPrefix)});
  if (rows.empty()) return r;
  const Dictionary& row = rows[0];
  r->msg_type = row["msg_type"].intValue();
  r->msg_body = row["msg_body"].stringValue();
  r->msg_time = row["msg_time"].stringValue();
  r->emp_id = row["emp_id"].intValue();
  r->send_flag = row["send_flag"].intValue();
  std::string name = row["emp_name"].stringValue();
  if (name.empty()) name = row["emp_code"].stringValue();
  // No employee row matched, so the id itself serves as the name: sender 42 shows as "42". An
  // employee with an empty name shows the code instead.
  if (row["known"].isAbsent()) name = std::to_string(r->emp_id);
  r->setEmp_name(name);
  return r;
}

// Deletes crew groups from the oldest on and stops at the first one that has to stay, so later
// ones are not looked at. An empty title also stops it.
void PublicServiceDAO::deleteNotValidFltGroup() {
  // A group aged exactly 604800 seconds is still kept; deleting starts at 604801.
  constexpr double kKeptSeconds = 604801;  // 7 days and 1 second
  // The fixed POSIX locale keeps the parsing independent of the device's language and calendar
  // settings.
  const platform::DateFormatter day("yyyy-MM-dd", "en_US_POSIX");
  auto& dao = store::uVarloDAO::getDatabase();
  // Each pass asks for the oldest group again, so the loop ends only because the group handled
  // before has been deleted. If the delete left its row in place, the same row would come back.
  for (;;) {
    Rows rows = querySql("SELECT conv_id, conv_title FROM conversation WHERE conv_type=? AND substr(conv_id,1,1)=? "
                         "ORDER BY CAST(create_time AS INTEGER) LIMIT 1",
                         {static_cast<int>(store::kConvGroup), std::string(1, kCrewGroupPrefix)});
    if (rows.empty()) return;
    const std::string title = rows[0]["conv_title"].stringValue();
    if (title.empty()) return;
    // The day stands between the first "[" and the last "]". In "CA1[", a ten-character day and
    // "]" they are at 3 and 14, so 14 - 3 - 1 = 10 characters are read from position 4.
    const auto open = title.find('[');
    const auto close = title.rfind(']');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      auto date = day.parse(std::string_view(title).substr(open + 1, close - open - 1));
      // A text that is no date counts as age 0: it stops the purge too.
      if (!date.ok() || platform::wallNow() - *date < kKeptSeconds) return;
    }
    dao.deleteConvAndConvRecordsBy(rows[0]["conv_id"].stringValue());
  }
}

// Finds the common crew-group entry or creates it, under the lock so that only one is made. An
// existing entry is returned whatever `convId` is; without one, an id that is not a crew group's
// gives none.
std::optional<std::string> PublicServiceDAO::createConvOfFltGroupType(const std::string& convId) {
  SaveLock lock(saveMu_);
  Rows rows = querySql("SELECT conv_id FROM conversation WHERE conv_type=? LIMIT 1",
                       {static_cast<int>(store::kConvCrewList)});
  if (!rows.empty()) return rows[0]["conv_id"].stringValue();
  if (convId.empty() || convId[0] != kCrewGroupPrefix) return std::nullopt;
  // Drops the leading letter: "g123" gives "123". The entry therefore does not begin with the
  // prefix and is not taken for a crew group by the queries here.
  const std::string entryId = convId.substr(1);
  store::uVarloDAO::getDatabase().addConversation(
      platform::Array{Dictionary{{"conv_id", entryId},
                                 {"conv_type", std::to_string(store::kConvCrewList)},
                                 {"conv_title", foundation::StringUtil::getAppLocalizableString("flt_group")},
                                 {"recv_flag", "0"}}});
  return entryId;
}

// Records of other conversations are ignored. For a crew group the common entry takes over the
// record's id, text, time and type, and becomes visible again.
void PublicServiceDAO::processFltGroupMsg(const Dictionary& record, std::int64_t recordId) {
  const std::string convId = record["conv_id"].stringValue();
  if (convId.empty() || convId[0] != kCrewGroupPrefix) return;
  const auto entry = createConvOfFltGroupType(convId);
  if (!entry) return;
  exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_msg_time=?,last_msg_type=?,display_flag=0 "
       "WHERE conv_id=?",
       {recordId, record["msg_body"].stringValue(), record["msg_time"].stringValue(), record["msg_type"].intValue(),
        *entry},
       "-[PublicServiceDAO processFltGroupMsg:andId:]");
  // The conversation list takes the entry in (or moves it) at once, as it
  // does for any conversation the store announces.
  store::uVarloDAO::getDatabase().sendNewConvNotification(platform::Dictionary{{"conv_id", *entry}},
                                                          store::kNewConvAnnounced);
}

// ---------------- menus ----------------

namespace {
// Falls back to an empty list when the buttons cannot be written, so the column still holds a JSON
// array that menuOfRow can read.
std::string buttonsText(const ServiceMenuModel& m) {
  auto text = platform::writeJson(Value(m.button));
  return text.ok() ? *text : "[]";
}
}  // namespace

// Updates or adds each menu by its platformid. Stored menus missing from the list are left in
// place.
void PublicServiceDAO::savePSMenuListInfo(const std::vector<ServiceMenuModel>& menus) {
  for (const ServiceMenuModel& m : menus) {
    const ServiceMenuModel stored = getPSMenuListByPlatformid(m.platformid);
    // The lookup returns platformid 0 when nothing is stored, so 0 decides between adding and
    // updating.
    if (stored.platformid != 0) {
      updateMenuInfo(stored, m);
    } else {
      addOneMenuInfo(m);
    }
  }
}

bool PublicServiceDAO::updateMenuInfo(const ServiceMenuModel&, const ServiceMenuModel& m) {
  return exec("UPDATE public_service_menu_list SET button=?,createtime=? WHERE platformid=?",
              {buttonsText(m), m.createtime, m.platformid}, "updateMenuInfo");
}

bool PublicServiceDAO::addOneMenuInfo(const ServiceMenuModel& m) {
  return exec("REPLACE INTO public_service_menu_list(platformid,button,createtime) VALUES(?,?,?)",
              {m.platformid, buttonsText(m), m.createtime}, "addOneMenuInfo");
}

namespace {
ServiceMenuModel menuOfRow(const Dictionary& row) {
  ServiceMenuModel m;
  m.platformid = row["platformid"].intValue();
  m.createtime = row["createtime"].stringValue();
  auto parsed = platform::parseJson(row["button"].stringValue());
  // Text that is no JSON array leaves the buttons empty, while id and createtime are still
  // returned.
  if (parsed.ok() && parsed->isArray()) m.button = parsed->array();
  return m;
}
}  // namespace

// Never fails: a missing menu is a default-built model. Callers, the menu sync request among them,
// recognise it by platformid 0.
ServiceMenuModel PublicServiceDAO::getPSMenuListByPlatformid(std::int32_t platformid) {
  Rows rows = querySql("SELECT * FROM public_service_menu_list WHERE platformid=?", {platformid});
  if (rows.size() != 1) return ServiceMenuModel{};
  return menuOfRow(rows[0]);
}

std::vector<ServiceMenuModel> PublicServiceDAO::getAllMenuList() {
  std::vector<ServiceMenuModel> out;
  for (const Dictionary& row : querySql("SELECT * FROM public_service_menu_list")) out.push_back(menuOfRow(row));
  return out;
}

void PublicServiceDAO::deletePSMenuListByByPlatformid(std::int32_t platformid) {
  exec("DELETE FROM public_service_menu_list WHERE platformid=?", {platformid}, "deletePSMenuListByByPlatformid");
}

// ---------------- picture names ----------------

namespace PSMsgUtil {

// Message 7 gives "ps_pic_7.png". Files already saved are found by this name alone, so changing
// the pattern loses them.
std::string getPSPicMsgName(const store::ConvRecord& record) {
  return "ps_pic_" + std::to_string(record.msgId) + ".png";
}

// The record's conv_id must be the account's own id, as convertServiceMessage sets it; the id of
// the common entry would lead to the wrong folder.
std::optional<std::string> getPSPicMsgImagePath(const store::ConvRecord& record) {
  auto folder = accountFolder(record.conv_id);
  if (!folder) return std::nullopt;
  auto path = platform::safeOutsideChild(*folder, getPSPicMsgName(record));
  if (!path.ok()) return std::nullopt;
  return *path;
}

// Article 31 of message 7 gives "7_31.png".
std::string getDtlImgName(const ServiceMessageDetail& detail) {
  return std::to_string(detail.serviceMsgId) + "_" + std::to_string(detail.msgId) + ".png";
}

// Needs serviceId, serviceMsgId and msgId to be set, as they are after saveServiceMessage or
// getDetailMsgByMessage. No path when either checked join is refused.
std::optional<std::string> getDtlImgPath(const ServiceMessageDetail& detail) {
  auto folder = accountFolder(std::to_string(detail.serviceId));
  if (!folder) return std::nullopt;
  auto path = platform::safeOutsideChild(*folder, getDtlImgName(detail));
  if (!path.ok()) return std::nullopt;
  return *path;
}

}  // namespace PSMsgUtil

}  // namespace apps
