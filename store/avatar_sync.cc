/*
 * Keeps avatar pictures in step with the server in both directions. For other people, syncEmpLogo
 * sends the last known stamp, processEmpLogoSyncAck collects the changed ids page by page, and
 * after the last page saveEmpLogo stores the new stamp and refreshes the pictures of chat
 * partners. The user's own picture is uploaded by EmpLogoUtil, then registered as a profile
 * change, and stored locally only when a notification confirms that change. The list, page count
 * and new stamp of a sync are guarded by mu_. User status, profile changes and some lookups go
 * through the AvatarHost, which has to be set before an upload can succeed.
 */
#include "store/avatar_sync.h"

#include <algorithm>
#include <charconv>

#include "agent/client_agent.h"
#include "agent/list_records.h"
#include "agent/packet.h"
#include "agent/wire.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_fail_list.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "store/conn_services.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace store {
namespace {

// Layout of CMD_GETUSERHEADICONLISTACK (160), host order: 0 u16; 2 s32
// result; 6 u16 more pages (0 on the last); 8 u16 records on this page; 10
// char[1904] the record area.
constexpr std::size_t kResultAt = 2;
constexpr std::size_t kMorePagesAt = 6;
constexpr std::size_t kCountAt = 8;
constexpr std::size_t kAreaAt = 10;
// Caps what the parser gets to see, even when the body is longer.
constexpr std::size_t kAreaSize = 1904;
constexpr std::uint8_t kTerminalType = 2;
constexpr double kUploadTimeout = 15;
constexpr std::int64_t kUploadAnswerLimit = 64 << 10;

// Serves until a real host is set: a status other than 0 makes uploadImage refuse at once, and the
// failing lookup sends getEmpByUerAccount to the databases.
class BlankHost final : public AvatarHost {
 public:
  int userStatus() const override { return 2; }
  std::shared_ptr<Emp> getEmpByEmpCode(const std::string&) override { return nullptr; }
  void setNewCurUserLogoUpdateTime(std::int32_t) override {}
  bool modifyUserInfo(int, const std::string&) override { return false; }
};

// A local static is built on first use, so the order in which files are initialised does not
// matter.
std::mutex& hostMutex() {
  static std::mutex mu;
  return mu;
}
// Hold hostMutex while touching the slot. The pointer is never freed, so it stays usable during
// shutdown.
std::shared_ptr<AvatarHost>& hostSlot() {
  static std::shared_ptr<AvatarHost>* host = new std::shared_ptr<AvatarHost>();
  return *host;
}

void note(const std::string& line) { foundation::LogUtil::debug(line); }

std::string userId() { return connServices()->userId(); }

// A decimal id; none for text that is not one.
std::optional<std::int64_t> idNumber(const std::string& text) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text that is empty, has trailing characters or exceeds 64 bits gives none, never a partly read
  // number.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The file holds a picture (the codec the UI layer installed decides).
bool holdsPicture(const std::string& path) { return !path.empty() && foundation::logoPictures()->loads(path); }

}  // namespace

// Passing null brings the blank host back on the next avatarHost call.
void setAvatarHost(std::shared_ptr<AvatarHost> host) {
  std::lock_guard<std::mutex> lock(hostMutex());
  hostSlot() = std::move(host);
}

std::shared_ptr<AvatarHost> avatarHost() {
  std::lock_guard<std::mutex> lock(hostMutex());
  if (!hostSlot()) hostSlot() = std::make_shared<BlankHost>();
  // Returns a shared reference, so the host stays alive for the caller even if it is replaced
  // meanwhile, and calls on it run without the lock.
  return hostSlot();
}

// The order matters: old files go first, then the new ones are written, then the stamps, and the
// notification comes last so that listeners find the files in place.
void saveAcceptedOwnLogo(const std::string& id, std::int32_t stamp, const platform::Data& jpeg) {
  const std::string ts = std::to_string(stamp);
  // An id that is not a number is passed as 0.
  uVarloDAO::getDatabase().updateUserAvatar(ts, static_cast<std::int32_t>(idNumber(id).value_or(0)));
  // The delete goes by id alone, so it has to come before the new files are written.
  foundation::StringUtil::deleteUserLogoIfExist(id);
  // The two small sizes are saved under "0", where downloadLogoByUserAccount looks; only the big
  // one carries the stamp in its path.
  foundation::StringUtil::createAndSaveMicroLogo(jpeg, id, "0");
  foundation::StringUtil::createAndSaveSmallLogo(jpeg, id, "0");
  const std::string big = foundation::StringUtil::getBigLogoFilePathBy(id, ts);
  // A missing big picture is only logged; the stamps are updated all the same.
  if (big.empty() || !platform::atomicWrite(big, jpeg).isOk()) note("saveAcceptedOwnLogo,big logo not written");
  avatarHost()->setNewCurUserLogoUpdateTime(stamp);
  uVarloUser::getDatabase()->saveCurUserLogoUpdateTime(stamp);
  foundation::StringUtil::sendUserlogoChangeNotification({{"emp_id", id}, {"emp_logo", ts}});
}

bool logoUploadAccepted(int status, std::string_view answer) {
  // Status 200 alone is not enough: an answer without the word in lower case counts as refused.
  return status == 200 && answer.find("success") != std::string_view::npos;
}

// ---- EmpLogoConn ----

EmpLogoConn& EmpLogoConn::getConn() {
  // Never deleted, which the jobs in the download queue rely on, since they keep a pointer to it.
  static EmpLogoConn* conn = new EmpLogoConn();
  return *conn;
}

// True means a request went out and pages are expected. With old stamp 100 and new stamp 150 the
// server is sent 100, and 150 is stored only once the last page has been read, so a sync cut short
// starts from 100 again.
bool EmpLogoConn::syncEmpLogo(std::int32_t oldStamp, std::int32_t newStamp) {
  note("EmpLogoConn::syncEmpLogo,old time is " + std::to_string(oldStamp) + ", new time is " +
       std::to_string(newStamp));
  // Checked before the first-login case, so this value is never stored as the user's stamp.
  if (newStamp == uVarloUser::kInitialServerStamp) {
    note("EmpLogoConn::syncEmpLogo 现在不更新头像");
    return false;
  }
  if (oldStamp == 0) {
    // The first login of this user: logos come on demand.
    uVarloUser::getDatabase()->saveEmpLogoUpdateTime(newStamp);
    return false;
  }
  // Equal stamps mean nothing has changed, and an older one from the server is ignored.
  if (oldStamp >= newStamp) return false;
  const agent::AgentCode code = connServices()->withAgent([&](agent::_ConnCB* handle) {
    return agent::CLIENT_SyncEmpLogo(handle, static_cast<std::uint32_t>(oldStamp), kTerminalType);
  });
  if (code != agent::kAgentOk) {
    note("EmpLogoConn::syncEmpLogo,send failed " + std::to_string(code));
    return false;
  }
  // Reset only after a successful send, so a failed one leaves the earlier list and page count
  // alone.
  std::lock_guard<std::mutex> lock(mu_);
  updateEmpLogoArray_.clear();
  empLogoPage_ = 0;
  newStamp_ = newStamp;
  return true;
}

void EmpLogoConn::processEmpLogoSyncAck(const agent::HostRecord& record) {
  const std::span<const std::uint8_t> body(record.body().data(), record.bodyLength());
  // The count is the last header field read, so room for it, 8 + 2 = 10 bytes, covers the reads at
  // 2 and 6 as well.
  if (!agent::fits(body.size(), kCountAt, 2)) {
    note("EmpLogoConn::processEmpLogoSyncAck,short answer");
    return;
  }
  const auto result = agent::loadHost<std::uint32_t>(body.data() + kResultAt);
  // Read as unsigned, but only zero means success, so negative results are failures too.
  if (result != 0) {
    note("联系人头像同步失败");
    return;
  }
  const std::uint16_t morePages = agent::loadHost<std::uint16_t>(body.data() + kMorePagesAt);
  const std::uint16_t count = agent::loadHost<std::uint16_t>(body.data() + kCountAt);
  // A body of 300 bytes gives an area of 290; one that ends with the header gives an empty area.
  const std::span<const std::uint8_t> area =
      body.size() > kAreaAt ? body.subspan(kAreaAt, std::min(kAreaSize, body.size() - kAreaAt))
                            : std::span<const std::uint8_t>();
  bool finished = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Pages are counted when they arrive, including those whose records then fail to parse.
    ++empLogoPage_;
    std::size_t offset = 0;
    std::size_t read = 0;
    // The parser moves offset on with each record, and the loop ends at the list end or at the
    // first error.
    for (;;) {
      agent::EmpFlagRecord rec;
      const agent::AgentCode code = agent::CLIENT_ParseEmpLogoSync(area, offset, rec);
      if (code == agent::kAgentOk) {
        updateEmpLogoArray_.push_back(std::to_string(rec.empId));
        ++read;
        continue;
      }
      if (code == agent::kAgentListEnd) {
        // A page whose records do not add up to the announced count cannot finish the sync; the
        // ids already read stay in the list.
        if (read != count) {
          note("解析完成，但数据不一致");
          return;
        }
        finished = morePages == 0;
        break;
      }
      if (code == agent::kAgentBadArgument) note("Parameter error");
      if (code == agent::kAgentBadListRecord) note("Package error");
      note("解析错误");
      return;
    }
  }
  // Called after the lock is released, because saveEmpLogo takes mu_ itself and a std::mutex
  // locked twice by one thread would deadlock.
  if (finished) saveEmpLogo();
}

void EmpLogoConn::saveEmpLogo() {
  // Copies are taken under the lock so that the database work and the downloads below run without
  // it.
  std::vector<std::string> changed;
  std::int32_t stamp = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    changed = updateEmpLogoArray_;
    stamp = newStamp_;
  }
  // Stored even when no id changed, so the next sync starts from this stamp.
  uVarloUser::getDatabase()->saveEmpLogoUpdateTime(stamp);
  if (changed.empty()) return;
  const platform::Dictionary partners = uVarloDAO::getDatabase().getAllChatEmps();
  const std::optional<std::int64_t> self = idNumber(userId());
  // Only chat partners are refreshed. If the user's own id is not a number, self is none and
  // nobody is skipped as the user.
  for (const std::string& id : changed) {
    // Ids compare as numbers, so "007" is the user 7.
    if (self && idNumber(id) == self) continue;
    if (!partners.contains(id)) continue;
    note("EmpLogoConn::saveEmpLogo," + id);
    // A picture left in place would be taken as current by downloadLogoByUserAccount, which
    // fetches only when there is none.
    foundation::StringUtil::deleteUserLogoIfExist(id);
    foundation::StringUtil::downloadUserLogo(id, "", true);
  }
}

// The failures live in the shared foundation list; this class keeps no copy, so clearing it here
// clears it for its other users too.
void EmpLogoConn::saveDownloadLogoFailEmp(const std::string& empId) {
  foundation::EmpLogoFailList::shared().saveDownloadLogoFailEmp(empId);
}

bool EmpLogoConn::isDownloadLogoFailEmp(const std::string& empId) const {
  return foundation::EmpLogoFailList::shared().isDownloadLogoFailEmp(empId);
}

void EmpLogoConn::clearAllDownloadLogoFailEmp() { foundation::EmpLogoFailList::shared().clearAllDownloadLogoFailEmp(); }

// Asks the host first, then the user database, then the employee database; an id below 1 means not
// found. After a fallback only the id is set in the Emp, so callers must not count on a name or
// other fields.
std::shared_ptr<Emp> EmpLogoConn::getEmpByUerAccount(const std::string& account) {
  if (auto emp = avatarHost()->getEmpByEmpCode(account)) return emp;
  std::int32_t id = uVarloUser::getDatabase()->getUserIdByUserAccount(account);
  if (id < 1) id = uVarloDAO::getDatabase().getEmpIdByUserAccount(account);
  if (id < 1) return nullptr;
  auto emp = std::make_shared<Emp>();
  emp->setEmpId(id);
  return emp;
}

std::optional<std::string> EmpLogoConn::getPortrailtDownloadUrlWithUserAccount(const std::string& account,
                                                                              int type) {
  auto emp = getEmpByUerAccount(account);
  if (!emp || userId().empty()) return std::nullopt;
  const std::string id = std::to_string(emp->emp_id);
  auto& servers = foundation::ServerConfig::shareServerConfig();
  std::string url;
  // Type 1 is the big picture and 0 the ordinary one; another value gives none.
  if (type == 1) {
    url = servers.getBigLogoUrlByEmpId(id);
  } else if (type == 0) {
    url = servers.getLogoUrlByEmpId(id);
  } else {
    return std::nullopt;
  }
  // An empty address becomes none, so callers have a single case to check.
  if (url.empty()) return std::nullopt;
  return url;
}

// Path and account travel as one text, split by "|": "/a/7.jpg|u1", or "|u1" when there is no
// picture.
void EmpLogoConn::answerPortrait(const std::string& path, const std::string& account) {
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      com_tulve_uvarlo_im_getportrait, platform::Value(),
      platform::Dictionary{{kLogoPathKey, path + "|" + account}});
}

// Each way out answers once through answerPortrait, either before returning or later from the
// download queue, so a listener is told about failures too.
void EmpLogoConn::downloadLogoByUserAccount(const std::string& account) {
  note("EmpLogoConn::downloadLogoByUserAccount userAccount is " + account);
  auto emp = getEmpByUerAccount(account);
  if (!emp || userId().empty()) {
    // Without an employee or a logged-in user id no file name can be formed, so the path
    // remembered for the account is the best answer left.
    const std::string saved = foundation::UserDefaults::getUserLogoPath(account);
    note("EmpLogoConn::downloadLogoByUserAccount,没有找到用户，返回之前保存的路径(" + saved + ")");
    answerPortrait(saved, account);
    return;
  }
  const std::string id = std::to_string(emp->emp_id);
  const std::string path = foundation::StringUtil::getLogoFilePathBy(id, "0");
  // The file must load as a picture, not merely exist, so a damaged one is fetched again.
  if (holdsPicture(path)) {
    note("EmpLogoConn::downloadLogoByUserAccount 用户头像已经存在 logoPath is " + path);
    answerPortrait(path, account);
    return;
  }
  if (foundation::UIAdapterUtil::isQemraApp() && foundation::UIAdapterUtil::isCombineApp()) {
    note("EmpLogoConn::downloadLogoByUserAccount 本地还没有此用户的头像，直接返回空");
    answerPortrait("", account);
    return;
  }
  // The id, path and account are captured by copy because the job outlives this call.
  foundation::logoDownloadQueue().add([this, id, path, account] {
    auto bytes = foundation::StringUtil::fetchLogo(id);
    if (!bytes) {
      note("EmpLogoConn::downloadLogoByUserAccount,头像下载失败");
      answerPortrait("", account);
      return;
    }
    // The old files go only once the new bytes are here, so a failed download does not remove
    // them.
    foundation::StringUtil::deleteUserLogoIfExist(id);
    if (!foundation::StringUtil::writeJpegLogo(*bytes, path)) {
      note("EmpLogoConn::downloadLogoByUserAccount,头像下载成功保存失败");
      answerPortrait("", account);
      return;
    }
    note("EmpLogoConn::downloadLogoByUserAccount,头像下载成功保存成功 logopath is " + path);
    answerPortrait(path, account);
  });
}

int EmpLogoConn::empLogoPage() const {
  std::lock_guard<std::mutex> lock(mu_);
  return empLogoPage_;
}

std::vector<std::string> EmpLogoConn::updateEmpLogoArray() const {
  // Returns a copy, so the caller can walk the list while new pages come in.
  std::lock_guard<std::mutex> lock(mu_);
  return updateEmpLogoArray_;
}

// ---- EmpLogoUtil ----

EmpLogoUtil& EmpLogoUtil::getUtil() {
  // Never deleted, because the HTTP callbacks and notification observers keep a pointer to it.
  static EmpLogoUtil* util = new EmpLogoUtil();
  return *util;
}

void EmpLogoUtil::postNotification(const platform::Dictionary& info) {
  platform::NotificationCenter::defaultCenter().post(com_tulve_uvarlo_im_setportrait, platform::Value(info));
}

// Takes the key of a localized string; listeners receive the finished text, not the key.
void EmpLogoUtil::fail(const char* key) {
  postNotification({{kUpdateLogoErrorKey, foundation::StringUtil::getLocalizableString(key)}});
}

void EmpLogoUtil::requestCommitWrong() { fail("userInfo_upload_fail"); }

// Does no harm when nothing is running.
void EmpLogoUtil::dropRequest() {
  if (request_) request_->cancel();
  request_.reset();
}

// First step of three: upload the file, register its stamp as a profile change, then wait for the
// confirmation in handleCmd. A refusal at any step is reported through fail.
void EmpLogoUtil::uploadImage() {
  if (avatarHost()->userStatus() != 0 || logoImage_.empty()) {
    requestCommitWrong();
    return;
  }
  auto jpeg = foundation::logoPictures()->jpeg(logoImage_, 0.5);
  // The same stamp goes into the upload address and later into the profile change, so it is taken
  // once and kept.
  const std::int32_t timestamp = connServices()->getCurrentTime();
  const std::string url =
      foundation::ServerConfig::shareServerConfig().getTulveLogoUploadUrlWithNewTimestamp(timestamp);
  if (!jpeg.ok() || url.empty()) {
    requestCommitWrong();
    return;
  }
  // Only now is a running upload given up, so an attempt that failed the checks above leaves it
  // alone. It must go before the two members change, or its callback could register the new stamp
  // for the old picture.
  dropRequest();
  newLogoTimestamp_ = timestamp;
  // Kept after the upload because saveAcceptedOwnLogo writes these bytes to disk once the change
  // is confirmed.
  newLogoData_ = std::move(*jpeg);
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = platform::HttpBody::bytes(newLogoData_, "image/jpeg");
  request.timeoutSeconds = kUploadTimeout;
  request.maxBodyBytes = kUploadAnswerLimit;
  platform::HttpCallbacks callbacks;
  // Only the file server's answer says the picture was taken.
  callbacks.onFinish = [this](const platform::HttpResponse& response) {
    request_.reset();
    if (logoUploadAccepted(response.status, response.bodyText())) {
      registerUploadedLogo();
    } else {
      note("EmpLogoUtil::uploadImage,upload not taken, status " + std::to_string(response.status));
      requestCommitWrong();
    }
  };
  callbacks.onFailure = [this](const platform::HttpResponse& response) {
    note("EmpLogoUtil::uploadImage,upload failed " + response.errorMessage);
    // Cleared before the error is posted, so that an upload started by a listener is not wiped by
    // this reset.
    request_.reset();
    requestCommitWrong();
  };
  request_ = platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void EmpLogoUtil::registerUploadedLogo() {
  // True only starts the wait; the outcome comes as a notification.
  if (avatarHost()->modifyUserInfo(kLogoFieldType, std::to_string(newLogoTimestamp_))) {
    addNotification();
  } else {
    requestCommitWrong();
  }
}

void EmpLogoUtil::addNotification() {
  // Without this check a second upload during the wait would register the observers again, and one
  // answer would be handled twice.
  if (observing_) return;
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {foundation::MODIFYUSER_NOTIFICATION, foundation::TIMEOUT_NOTIFICATION}) {
    center.addObserver(this, name, platform::Value(), [this](const platform::Notification& n) { handleCmd(n); });
  }
}

void EmpLogoUtil::removeNotification() {
  observing_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void EmpLogoUtil::handleCmd(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  if (!payload) return;
  // Answers and time-outs name the profile field they belong to: another
  // change's, or another request's time-out (none named), is not the logo's.
  const int field = foundation::modifyUserFieldOf(*payload);
  // A time-out must name the logo field to count, so one that names none is ignored. Other events
  // are dropped only when they name a different field: a success with field -1 passes.
  if (payload->cmdId() == foundation::kRequestTimedOut ? field != kLogoFieldType
                                                       : field >= 0 && field != kLogoFieldType) {
    return;
  }
  switch (payload->cmdId()) {
    case foundation::kModifyUserSucceeded: {
      // Observing ends before the result is posted, so a listener that starts a new upload does
      // not lose its registration.
      removeNotification();
      const std::string id = userId();
      const std::string ts = std::to_string(newLogoTimestamp_);
      // The picture is stored only here, so a refused or timed-out change leaves the old one in
      // place.
      saveAcceptedOwnLogo(id, newLogoTimestamp_, newLogoData_);
      postNotification({{kNewLogoPathKey, foundation::StringUtil::getLogoFilePathBy(id, ts)}});
      break;
    }
    case foundation::kModifyUserFailed:
      removeNotification();
      fail("userInfo_upload_fail");
      break;
    case foundation::kRequestTimedOut:
      removeNotification();
      fail("usual_communication_timeout");
      break;
    default:
      break;  // another request's event: keep waiting
  }
}

}  // namespace store
