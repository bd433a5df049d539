/*
 * Keeps the user's roaming lists (common contacts, common departments, default contacts) and the
 * fixed groups in step with the server. A sync request goes out through the agent when the old
 * stamp is below the new one, so the stamps have to be set first. Answers and notices come back as
 * HostRecords; their lists and groups are written through UserDataDAO, and the stamps are kept
 * both in memory and in uVarloUser. A fixed-group sync ends when as many distinct notices have
 * been counted as the answer announced. mu_ guards stamps, counters and partly received groups,
 * and is released before the host, the agent or a database is called.
 */
#include "store/user_data_sync.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "agent/client_agent.h"
#include "agent/received_bodies.h"
#include "agent/wire.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/notification_center.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/user_data_sync_dao.h"
#include "store/user_data_sync_format.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace store {

namespace fmt = user_data_format;
using platform::Value;

namespace {

// In place until a real host is set, so callers of userDataHost() need no null check. It reports
// offline, which makes sendModiRequestWithDataType stop before it builds a request.
class BlankUserDataHost final : public UserDataHost {
 public:
  std::uint32_t companyId() const override { return 0; }
  bool isOnline() const override { return false; }
  void showNotConnectedAlert() override {}
  void saveEmpStatus(std::span<const std::uint8_t>) override {}
  void startUserDataTimer(int) override {}
  void stopUserDataTimer() override {}
  void systemGroupSyncFinished() override {}
};

// The mutex covers the pointer alone; calls on the host itself run without it.
struct HostRegistry {
  std::mutex mu;
  std::shared_ptr<UserDataHost> host = std::make_shared<BlankUserDataHost>();
};

// Allocated once and not freed, so it can still be used while static objects are being destroyed
// at exit.
HostRegistry& hostRegistry() {
  static HostRegistry* r = new HostRegistry();
  return *r;
}

void note(const std::string& line) { foundation::LogUtil::debug(line); }

// Fields of a received record's body, read only inside what arrived.
class RecordView {
 public:
  // The view borrows the record's memory and must not outlive the record.
  explicit RecordView(const agent::HostRecord& r) : body_(r.body().data(), r.bodyLength()) {}

  // The accessors below do no bounds check of their own, so callers ask here first. A check on a
  // later field also covers the fields before it.
  bool has(std::size_t at, std::size_t width) const { return agent::fits(body_.size(), at, width); }
  std::uint8_t u8(std::size_t at) const { return body_[at]; }
  // These fields are read in the machine's own byte order; a field still in network order needs
  // loadBe32 instead.
  std::uint16_t u16(std::size_t at) const { return agent::loadHost<std::uint16_t>(body_.data() + at); }
  std::uint32_t u32(std::size_t at) const { return agent::loadHost<std::uint32_t>(body_.data() + at); }
  // A char[n] field up to its first zero byte.
  std::string text(std::size_t at, std::size_t n) const {
    // A field filled to its last byte has no terminating zero, so the search also stops at n.
    const char* p = reinterpret_cast<const char*>(body_.data() + at);
    std::size_t len = 0;
    while (len < n && p[len] != '\0') ++len;
    return std::string(p, len);
  }
  std::span<const std::uint8_t> from(std::size_t at) const { return body_.subspan(at); }

 private:
  std::span<const std::uint8_t> body_;
};

// Department ids of a type-2 id block (the count clamped to what arrived).
std::vector<std::string> deptIdsOf(const RecordView& v, std::size_t block) {
  // The block opens with a 16-bit count. Reading stops at the first id that did not arrive whole:
  // a count of 5 with bytes for 3 gives 3 ids.
  std::vector<std::string> ids;
  if (!v.has(block, 2)) return ids;
  const std::size_t n = std::min<std::size_t>(v.u16(block), fmt::kRoamingIdsMax);
  for (std::size_t i = 0; i < n && v.has(block + fmt::kDeptBlockIds + 4 * i, 4); ++i) {
    ids.push_back(std::to_string(v.u32(block + fmt::kDeptBlockIds + 4 * i)));
  }
  return ids;
}

// The presence list of a type-1 id block and the ids it names.
struct ContactBlock {
  // Kept whole beside the ids, because saveEmpStatus takes the unpacked list as it is while the
  // DAO takes ids as text.
  std::array<std::uint8_t, agent::kStatusListSize> statusList{};
  std::vector<std::string> ids;
};

// No value means that the block was too short or could not be unpacked; an empty id list means a
// valid block that named nobody.
std::optional<ContactBlock> contactsOf(const RecordView& v, std::size_t block) {
  if (!v.has(block, fmt::kEmpBlockIds)) return std::nullopt;
  ContactBlock out;
  if (agent::CLIENT_UnpackUserStatusList(false, v.from(block), out.statusList) != agent::kAgentOk) {
    return std::nullopt;
  }
  // The unpacked list is a 32-bit count followed by fixed-size entries that each open with the
  // user id, hence the 4 bytes skipped below.
  const std::uint32_t n = agent::loadHost<std::uint32_t>(out.statusList.data());
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* e = out.statusList.data() + 4 + i * agent::kStatusEntrySize;
    out.ids.push_back(std::to_string(agent::loadHost<std::uint32_t>(e)));
  }
  return out;
}

// Stamps kept as decimal text, compared as numbers ("9" is older than "10").
std::int64_t stampNumber(const std::string& text) {
  // Text that does not start with a number, empty text included, gives 0 and so counts as older
  // than any positive stamp. A number too large for 64 bits gives 0 as well.
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() ? v : 0;
}

// A group id from the wire may name files of the group's records later: only
// a plain name is accepted.
bool acceptableGroupId(const std::string& id, const char* op) {
  // On false both callers return before they have changed or counted anything.
  if (conv_dao_detail::isPlainName(id)) return true;
  note(std::string(op) + " dropped a notice whose group id is not a plain name");
  return false;
}

// The list's data type goes with the answer, so only the waiter for that
// list takes it.
void postUserDataResult(int cmdId, std::uint8_t dataType) {
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::UPDATE_USER_DATA_NOTIFICATION,
      foundation::uVarloNotification::make(cmdId,
                                           platform::Dictionary{{foundation::kUserDataTypeKey, int{dataType}}}));
}

void postSystemGroupUpdate() { platform::NotificationCenter::defaultCenter().post(SYSTEM_GROUP_UPDATE_NOTIFICATION); }

// The (old, new) stamps of a list; none for another data type.
std::optional<std::pair<std::int64_t*, std::int64_t*>> stampsOf(UserDataStamps& s, std::uint8_t dataType) {
  // The pointers lead into s. When s is stamps_, they may be used only while mu_ is held.
  switch (dataType) {
    case kCommonEmps: return std::pair{&s.oldCommonEmp, &s.newCommonEmp};
    case kCommonDepts: return std::pair{&s.oldCommonDept, &s.newCommonDept};
    case kDefaultCommonEmps: return std::pair{&s.oldDefaultCommonEmp, &s.newDefaultCommonEmp};
    default: return std::nullopt;
  }
}

const char* sentLine(std::uint8_t dataType) {
  switch (dataType) {
    case kCommonEmps: return "发出同步常用联系人指令";
    case kCommonDepts: return "发出同步常用部门指令";
    default: return "发出同步缺省联系人请求";
  }
}

}  // namespace

// A null host brings the blank one back, so the registry's pointer is not left null.
void setUserDataHost(std::shared_ptr<UserDataHost> host) {
  HostRegistry& r = hostRegistry();
  std::lock_guard<std::mutex> lock(r.mu);
  r.host = host ? std::move(host) : std::make_shared<BlankUserDataHost>();
}

// Hands out a shared copy, so a host replaced in the meantime stays alive until its caller is done
// with it.
std::shared_ptr<UserDataHost> userDataHost() {
  HostRegistry& r = hostRegistry();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.host;
}

UserDataConn& UserDataConn::getConn() {
  static UserDataConn* instance = new UserDataConn();
  return *instance;
}

// A new login also forgets a group sync in progress: counters, partly received groups and counted
// keys belong to the former session and would distort the next count.
void UserDataConn::setLoginStamps(UserDataStamps stamps) {
  std::lock_guard<std::mutex> lock(mu_);
  stamps_ = std::move(stamps);
  counting_ = false;
  expected_ = received_ = 0;
  partial_.clear();
  counted_.clear();
}

void UserDataConn::setListStamps(std::uint8_t dataType, std::int64_t oldStamp, std::int64_t newStamp) {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto pair = stampsOf(stamps_, dataType)) {
    *pair->first = oldStamp;
    *pair->second = newStamp;
  }
}

UserDataStamps UserDataConn::stamps() const {
  std::lock_guard<std::mutex> lock(mu_);
  return stamps_;
}

// With old and new made equal, sendUserDataSync finds nothing to fetch until a login or
// setListStamps brings a greater new stamp. The database is written after the lock is released.
void UserDataConn::saveCommonStamp(std::uint8_t dataType, std::int64_t stamp) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto pair = stampsOf(stamps_, dataType);
    if (!pair) return;
    // Saved means known: a later sync in this session starts from it.
    *pair->first = *pair->second = stamp;
  }
  auto user = uVarloUser::getDatabase();
  const auto value = static_cast<std::int32_t>(stamp);
  switch (dataType) {
    case kCommonEmps: user->saveCommomEmpUpdateTime(value); break;
    case kCommonDepts: user->saveCommomDeptUpdateTime(value); break;
    // Reached for kDefaultCommonEmps alone, since stampsOf has already turned other types away.
    default: user->saveDefaultCommomEmpUpdateTime(value); break;
  }
}

// ---------------- roaming lists ----------------

bool UserDataConn::sendUserDataSync(std::uint8_t dataType) {
  std::int64_t oldStamp = 0;
  std::int64_t newStamp = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto pair = stampsOf(stamps_, dataType);
    if (!pair) return false;
    oldStamp = *pair->first;
    newStamp = *pair->second;
  }
  note("sendUserDataSync type " + std::to_string(dataType) + " old time is " + std::to_string(oldStamp) +
      ", new time is " + std::to_string(newStamp));
  // Equal stamps mean that the list is current: 100 against 100 sends nothing, while 100 against
  // 250 sends a request that carries 100. The 250 is saved later, once the answer has been stored.
  if (oldStamp >= newStamp) return false;
  agent::RoamingSyncRequest req;
  req.ownId = static_cast<std::uint32_t>(platform::intValueOf(connServices()->userId()));
  req.companyId = userDataHost()->companyId();
  req.dataType = dataType;
  req.stamp = static_cast<std::uint32_t>(oldStamp);
  if (connServices()->withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_SyncUserData(h, &req); }) !=
      agent::kAgentOk) {
    return false;
  }
  note(sentLine(dataType));
  return true;
}

// Replaces a whole list with the ids in the answer. The stamp saved afterwards is the new one
// already known in memory; none is read from the record.
void UserDataConn::processUserDataSyncAck(const agent::HostRecord& record) {
  RecordView v(record);
  if (!v.has(fmt::kSyncAckCount, 2)) return note("processUserDataSyncAck dropped a short answer");
  const std::uint8_t dataType = v.u8(fmt::kSyncAckDataType);
  std::vector<std::string> ids;
  const std::size_t n = std::min<std::size_t>(v.u16(fmt::kSyncAckCount), fmt::kRoamingIdsMax);
  for (std::size_t i = 0; i < n && v.has(fmt::kSyncAckIds + 4 * i, 4); ++i) {
    ids.push_back(std::to_string(v.u32(fmt::kSyncAckIds + 4 * i)));
  }
  UserDataDAO& dao = UserDataDAO::getDatabase();
  std::int64_t stamp = 0;
  bool stored = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (auto pair = stampsOf(stamps_, dataType)) stamp = *pair->second;
  }
  switch (dataType) {
    case kCommonEmps:
      note("processUserDataSyncAck 常用联系人个数 " + std::to_string(ids.size()));
      // The flag separates two lists behind one DAO call: false for common contacts, true for
      // default ones.
      stored = dao.replaceCommonEmps(ids, false);
      break;
    case kCommonDepts:
      note("processUserDataSyncAck 常用部门个数 " + std::to_string(ids.size()));
      stored = dao.replaceCommonDepts(ids);
      break;
    case kDefaultCommonEmps:
      note("processUserDataSyncAck 缺省联系人个数 " + std::to_string(ids.size()));
      stored = dao.replaceCommonEmps(ids, true);
      break;
    default: return;
  }
  // A list that could not be written keeps its old stamp: the next login
  // asks for it again.
  if (stored) saveCommonStamp(dataType, stamp);
}

bool UserDataConn::sendModiRequestWithDataType(std::uint8_t dataType, std::uint8_t updateType,
                                               const platform::Array& ids) {
  // The same host is kept for the whole call, so the timer is stopped on the object that started
  // it even if setUserDataHost runs in between.
  auto host = userDataHost();
  if (!host->isOnline()) {
    host->showNotConnectedAlert();
    return false;
  }
  // Default contacts can be synchronised but not changed from here, so they are refused like an
  // unknown type. A list longer than kMaxChangeIds is refused whole rather than cut.
  if ((dataType != kCommonEmps && dataType != kCommonDepts) ||
      (updateType != kUserDataAdd && updateType != kUserDataDelete) || ids.size() > kMaxChangeIds) {
    note("sendModiRequestWithDataType refused: data type " + std::to_string(dataType) + ", update type " +
        std::to_string(updateType) + ", " + std::to_string(ids.size()) + " ids");
    return false;
  }
  std::vector<std::uint32_t> numbers;
  for (const Value& id : ids) numbers.push_back(static_cast<std::uint32_t>(id.longLongValue()));
  agent::RoamingModiRequest req;
  req.ownId = static_cast<std::uint32_t>(platform::intValueOf(connServices()->userId()));
  req.dataType = dataType;
  req.operation = updateType;
  req.ids = numbers;
  // The timer runs before the request leaves: an answer that comes back at
  // once then stops it instead of being followed by a false time-out.
  host->startUserDataTimer(kChangeTimeoutSeconds);
  if (connServices()->withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_ModiUserData(h, &req); }) !=
      agent::kAgentOk) {
    // No answer will come for a request that was not sent, so nothing else would stop the timer. A
    // return of true means just that the request left; its outcome arrives in
    // processUserDataModiAck.
    host->stopUserDataTimer();
    return false;
  }
  return true;
}

// Finishes a change begun by sendModiRequestWithDataType. On success it saves the stamp and, for
// added contacts, their presence, then tells the waiter; it writes no ids through UserDataDAO.
void UserDataConn::processUserDataModiAck(const agent::HostRecord& record) {
  auto host = userDataHost();
  // Stopped before the result is examined, so a refusal is not followed by a time-out as well.
  host->stopUserDataTimer();
  RecordView v(record);
  if (!v.has(fmt::kModiAckUpdateType, 1)) return note("processUserDataModiAck dropped a short answer");
  // The agent leaves the result in network order.
  const auto result = static_cast<std::int32_t>(agent::loadBe32(record.body().data() + fmt::kModiAckResult));
  const std::uint8_t dataType = v.u8(fmt::kModiAckDataType);
  // A refused change leaves the stamp as it was, because the list on the server has not moved.
  if (result != 0) {
    note("修改个人漫游数据失败");
    return postUserDataResult(kUserDataRefused, dataType);
  }
  const std::int64_t stamp = v.u32(fmt::kModiAckStamp);
  const std::uint8_t updateType = v.u8(fmt::kModiAckUpdateType);
  if (dataType == kCommonDepts) {
    note(updateType == kUserDataAdd ? "增加常用部门 " + std::to_string(deptIdsOf(v, fmt::kModiAckIds).size())
                                   : std::string("删除常用部门"));
    saveCommonStamp(kCommonDepts, stamp);
  } else if (dataType == kCommonEmps) {
    if (updateType == kUserDataAdd) {
      // A block that cannot be unpacked costs only the presence update. The server has accepted
      // the change, so its stamp is saved below all the same.
      if (auto contacts = contactsOf(v, fmt::kModiAckIds)) {
        note("增加常用联系人 " + std::to_string(contacts->ids.size()));
        host->saveEmpStatus(contacts->statusList);
      }
    }
    saveCommonStamp(kCommonEmps, stamp);
  }
  postUserDataResult(kUserDataChanged, dataType);
}

// Unlike the answer to a change of one's own, a notice brings ids that are applied to the database
// here.
void UserDataConn::processUserDataModiNotice(const agent::HostRecord& record) {
  RecordView v(record);
  if (!v.has(fmt::kModiNoticeUpdateType, 1)) return note("processUserDataModiNotice dropped a short notice");
  const std::int64_t stamp = v.u32(fmt::kModiNoticeStamp);
  const std::uint8_t dataType = v.u8(fmt::kModiNoticeDataType);
  const std::uint8_t updateType = v.u8(fmt::kModiNoticeUpdateType);
  if (updateType != kUserDataAdd && updateType != kUserDataDelete) {
    // Unknown change: the stamp stays, so the next login fetches the list.
    return note("processUserDataModiNotice ignored update type " + std::to_string(updateType));
  }
  UserDataDAO& dao = UserDataDAO::getDatabase();
  if (dataType == kCommonDepts) {
    const auto ids = deptIdsOf(v, fmt::kModiNoticeIds);
    updateType == kUserDataAdd ? dao.addCommonDept(ids) : dao.removeCommonDepts(ids);
    // Saved after the ids are applied. In the other order, a stop between the two steps would
    // leave a list that looks current but lacks the change.
    saveCommonStamp(kCommonDepts, stamp);
  } else if (dataType == kCommonEmps) {
    auto contacts = contactsOf(v, fmt::kModiNoticeIds);
    // Returning here skips the stamp, so a change that could not be read is not marked as
    // received.
    if (!contacts) return note("processUserDataModiNotice dropped a short notice");
    if (updateType == kUserDataAdd) {
      dao.addCommonEmp(contacts->ids, false);
      userDataHost()->saveEmpStatus(contacts->statusList);
    } else {
      dao.removeCommonEmps(contacts->ids);
    }
    saveCommonStamp(kCommonEmps, stamp);
  }
}

// ---------------- fixed groups ----------------

bool UserDataConn::sendSystemGroupSync() {
  std::string oldStamp;
  std::string newStamp;
  {
    std::lock_guard<std::mutex> lock(mu_);
    oldStamp = stamps_.oldVgroupTime;
    newStamp = stamps_.VgroupTime;
    // Reset before the stamps are compared, so that leftovers of an earlier sync cannot complete
    // this one.
    counting_ = false;
    expected_ = received_ = 0;
    partial_.clear();
    counted_.clear();
  }
  note("sendSystemGroupSync,old time is " + oldStamp + ", new time is " + newStamp);
  const std::int64_t old = stampNumber(oldStamp);
  // With nothing to fetch no answer will follow, so the host is told at once that the sync is
  // finished. The comparison is by number because the stamps are kept as text.
  if (old >= stampNumber(newStamp)) {
    userDataHost()->systemGroupSyncFinished();
    return false;
  }
  if (connServices()->withAgent([&](agent::_ConnCB* h) {
        return agent::CLIENT_SyncSystemGroup(h, static_cast<std::uint32_t>(old));
      }) != agent::kAgentOk) {
    return false;
  }
  std::lock_guard<std::mutex> lock(mu_);
  counting_ = true;
  return true;
}

// The answer announces how many group notices belong to the sync. With a count of 3 and 3 already
// received, the sync ends here; with 1 received, countFixedGroupNotice ends it on the third. A
// count of 0 ends it at once.
void UserDataConn::processSystemGroupSyncAck(const agent::HostRecord& record) {
  RecordView v(record);
  if (!v.has(fmt::kGroupSyncAckCount, 2)) return note("processSystemGroupSyncAck dropped a short answer");
  const int count = v.u16(fmt::kGroupSyncAckCount);
  note("固定群组应答总数" + std::to_string(count));
  bool finished = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    expected_ = count;
    // Notices may have come before the answer; they are counted already.
    if (counting_ && (count == 0 || received_ >= count)) {
      counting_ = false;
      expected_ = received_ = 0;
      finished = true;
    }
  }
  // Called after the lock is released: mu_ is not recursive, so a host that calls back into this
  // object would otherwise deadlock.
  if (finished) userDataHost()->systemGroupSyncFinished();
}

// The key is "+" or "-" and the group id, so creating and deleting one group count as two notices,
// while a repeat of either counts once. Clearing counting_ under the lock lets a single caller see
// the end, so the host is told once per sync.
void UserDataConn::countFixedGroupNotice(const std::string& key, const char* what) {
  bool finished = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!counting_) {
      note(std::string(what) + ": not part of a sync (changed on the management console)");
      return;
    }
    // A repeated notice of a group already counted brings no new group.
    if (!counted_.insert(key).second) return;
    ++received_;
    note(std::string(what) + " 固定群组同步，需要同步的总包数为" + std::to_string(expected_) + " 已经同步的包数为" +
        std::to_string(received_));
    // expected_ is 0 until the answer arrives. Without the first test, a notice that came early
    // would end the sync at once, as 1 >= 0.
    if (expected_ > 0 && received_ >= expected_) {
      counting_ = false;
      expected_ = received_ = 0;
      finished = true;
    }
  }
  if (finished) userDataHost()->systemGroupSyncFinished();
}

// A group can arrive in several pages, which are merged under its id until as many distinct
// members have come as the total says. With a total of 5, a page of 3 waits in partial_ and a page
// of 2 completes the group.
void UserDataConn::processSystemGroupCreatePage(const agent::HostRecord& record) {
  RecordView v(record);
  if (!v.has(fmt::kPageCount, 2)) return note("processSystemGroupCreatePage dropped a short page");
  const std::string groupId = v.text(fmt::kPageGroupId, fmt::kGroupIdSize);
  if (!acceptableGroupId(groupId, "processSystemGroupCreatePage")) return;
  const std::size_t n = std::min<std::size_t>(v.u16(fmt::kPageCount), fmt::kPageMembersMax);
  std::optional<PartialGroup> complete;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The first page creates the entry; later pages overwrite its header fields with their own and
    // add to its members.
    PartialGroup& g = partial_[groupId];
    g.creator = v.u32(fmt::kPageCreator);
    g.name = v.text(fmt::kPageName, fmt::kPageNameSize);
    g.createTime = v.u32(fmt::kPageCreateTime);
    g.total = v.u16(fmt::kPageTotal);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = fmt::kPageMembers + i * fmt::kPageMemberSize;
      if (!v.has(at, fmt::kPageMemberSize)) break;
      // Keyed by employee id, so a page received twice does not raise the size and complete the
      // group too early. The lowest bit of the byte after the id marks an administrator.
      g.members[v.u32(at)] = (v.u8(at + 4) & 1) != 0;
    }
    note("收到固定群组 " + g.name + " 创建的报文,成员总个数" + std::to_string(g.total) + ",目前已收到的成员个数" +
        std::to_string(g.members.size()));
    if (g.members.size() >= g.total) {
      // Moving the group out under the lock gives it to one caller, which can then store it
      // without holding mu_. g refers into partial_ and must not be used after the erase.
      complete = std::move(g);
      partial_.erase(groupId);
    }
  }
  if (!complete) return;
  processBigSystemGroupCreateNotice(groupId, *complete);
  // Counted after the store call, so that if this notice ends the sync, the host is told once the
  // group has been dealt with.
  countFixedGroupNotice("+" + groupId, "processSystemGroupCreatePage");
}

void UserDataConn::processBigSystemGroupCreateNotice(const std::string& groupId, const PartialGroup& group) {
  platform::Array members;
  for (const auto& [empId, admin] : group.members) {
    members.push_back(platform::Dictionary{{"emp_id", static_cast<std::int64_t>(empId)},
                                           {"conv_id", groupId},
                                           {"is_admin", admin ? 1 : 0}});
  }
  const std::string createTime = std::to_string(group.createTime);
  const platform::Dictionary values{{"create_emp_id", static_cast<std::int64_t>(group.creator)},
                                    {"conv_id", groupId},
                                    {"conv_title", group.name},
                                    {"create_time", createTime}};
  if (!UserDataDAO::getDatabase().addSystemGroup(values, members)) {
    // Not stored: the stamp stays, so the next sync brings the group again.
    return note("processBigSystemGroupCreateNotice could not store group " + groupId);
  }
  // Posted after the group is stored, so that a listener reading the database in response finds it
  // there.
  postSystemGroupUpdate();
  uVarloDAO::getDatabase().updateConversationTime(groupId, static_cast<std::int32_t>(group.createTime));
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The group's creation time becomes the fixed-group stamp, and the same text is saved for the
    // user below.
    stamps_.VgroupTime = createTime;
  }
  uVarloUser::getDatabase()->saveVGroupUpdateTime(createTime);
}

// A deletion fits in one record, so it needs no merging. The group is removed before listeners are
// told, and the stamp is saved before the notice is counted, so the end of a sync finds both done.
void UserDataConn::processSystemGroupDeleteNotice(const agent::HostRecord& record) {
  RecordView v(record);
  if (!v.has(fmt::kDeleteGroupId, 1)) return note("processSystemGroupDeleteNotice dropped a short notice");
  const std::string groupId = v.text(fmt::kDeleteGroupId, fmt::kGroupIdSize);
  if (!acceptableGroupId(groupId, "processSystemGroupDeleteNotice")) return;
  const std::uint32_t stamp = v.u32(fmt::kDeleteStamp);
  UserDataDAO::getDatabase().deleteSystemGroup(groupId);
  uVarloDAO::getDatabase().updateConversationTime(groupId, static_cast<std::int32_t>(stamp));
  postSystemGroupUpdate();
  const std::string text = std::to_string(stamp);
  {
    std::lock_guard<std::mutex> lock(mu_);
    stamps_.VgroupTime = text;
  }
  uVarloUser::getDatabase()->saveVGroupUpdateTime(text);
  countFixedGroupNotice("-" + groupId, "processSystemGroupDeleteNotice");
}

// Groups still waiting for pages. An entry leaves when its group is complete, and a new login or
// group sync clears them all.
std::size_t UserDataConn::partialGroupCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return partial_.size();
}

}  // namespace store
