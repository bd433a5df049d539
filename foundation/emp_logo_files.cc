/*
 * Fetches employee logos on a shared queue, stores them as JPEG files and announces the change. A
 * queued download enters the person in the fail list, fetches the bytes, has storeLogo decode and
 * write them, and then sends the notification; saveUserLogo takes the same storing path for a
 * picture already at hand. Decoding, the download permission and the recording of the user's own
 * logo change are hooks set from outside. The hooks and the set of downloads under way are
 * process-wide, each behind its own mutex.
 */
#include "foundation/emp_logo_files.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "foundation/conn_events.h"
#include "foundation/emp_logo_fail_list.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "foundation/session_facts.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/notification_center.h"
#include "platform/queue.h"

namespace foundation {
namespace {

// Decodes nothing: the UI layer installs the real codec.
class BlankLogoPictures final : public LogoPictures {
 public:
  platform::Result<platform::Data> jpeg(const platform::Data&, double) override { return noCodec(); }
  platform::Result<platform::Data> scaledJpeg(const platform::Data&, double, double, double) override {
    return noCodec();
  }
  // With this codec no cached logo counts as present, so downloadUserLogo goes on to fetch, and
  // storeLogo then writes nothing.
  bool loads(const std::string&) override { return false; }
  std::pair<double, double> defaultLogoSize() override { return {36, 48}; }

 private:
  static platform::Status noCodec() {
    return platform::Status::error(platform::Status::Code::Unsupported, "no picture codec installed");
  }
};

// mu guards all three hooks. They are copied out under it and used after it is released.
struct Hooks {
  std::mutex mu;
  std::shared_ptr<LogoPictures> pictures;
  std::function<bool()> gate;
  std::function<void()> recordCurUserLogoChange;
};

Hooks& hooks() {
  static Hooks* h = new Hooks();
  return *h;
}

// Logo downloads of other people that are queued or running, entered at the
// call so that repeated calls for one person make one download.
struct InFlight {
  std::mutex mu;
  std::set<std::string> ids;

  // Test and entry are one step under the lock, so of two callers with the same id just one gets
  // true.
  bool enter(const std::string& id) {
    std::lock_guard<std::mutex> lock(mu);
    return ids.insert(id).second;
  }
  void leave(const std::string& id) {
    std::lock_guard<std::mutex> lock(mu);
    ids.erase(id);
  }
};

InFlight& inFlight() {
  static InFlight* f = new InFlight();
  return *f;
}

// The logo name is never part of a file name nor of an announcement.
constexpr std::string_view kLogoName = "0";

bool isCurrentUser(std::string_view empId) {
  // With nobody logged in the answer is false for every id.
  const auto user = sessionFacts()->userId();
  return user && *user == empId;
}

void recordCurUserLogoChange() {
  std::function<void()> record;
  {
    // The recorder is called outside the lock: if it called one of the setters while this mutex
    // was held, the thread would deadlock.
    std::lock_guard<std::mutex> lock(hooks().mu);
    record = hooks().recordCurUserLogoChange;
  }
  if (record) record();
}

// The steps after a successful fetch: the ordinary file (JPEG 1.0), the micro
// file, for the logged-in user the big file and the change time. The old
// files are deleted only once the new bytes have decoded, so an answer that
// is no picture keeps the cached logo. False when nothing was written.
bool storeLogo(const platform::Data& picture, const std::string& empId, bool deleteOld) {
  auto jpeg = logoPictures()->jpeg(picture, 1.0);
  if (!jpeg.ok()) {
    LogUtil::debug("StringUtil::storeLogo,logo of " + empId + " is no picture");
    return false;
  }
  if (deleteOld) StringUtil::deleteUserLogoIfExist(empId);
  const std::string path = StringUtil::getLogoFilePathBy(empId, kLogoName);
  if (path.empty() || !platform::atomicWrite(path, *jpeg).isOk()) return false;
  // The result is ignored: the ordinary file is already in place, so a failed micro file does not
  // fail the store.
  StringUtil::createAndSaveMicroLogo(picture, empId, kLogoName);
  return true;
}

void announce(const std::string& empId) {
  StringUtil::sendUserlogoChangeNotification(
      platform::Dictionary{{"emp_id", empId}, {"emp_logo", std::string(kLogoName)}});
}

bool writeScaled(const platform::Data& picture, double width, double height, double quality,
                 const std::string& path) {
  if (path.empty()) return false;
  auto scaled = logoPictures()->scaledJpeg(picture, width, height, quality);
  return scaled.ok() && platform::atomicWrite(path, *scaled).isOk();
}

}  // namespace

void setLogoPictures(std::shared_ptr<LogoPictures> pictures) {
  std::lock_guard<std::mutex> lock(hooks().mu);
  hooks().pictures = std::move(pictures);
}

std::shared_ptr<LogoPictures> logoPictures() {
  std::lock_guard<std::mutex> lock(hooks().mu);
  // Made on first use, and again after setLogoPictures was given null, so callers need no null
  // test. The shared pointer keeps a codec alive for a caller even when another one is installed
  // meanwhile.
  if (!hooks().pictures) hooks().pictures = std::make_shared<BlankLogoPictures>();
  return hooks().pictures;
}

void setLogoDownloadGate(std::function<bool()> allowed) {
  std::lock_guard<std::mutex> lock(hooks().mu);
  hooks().gate = std::move(allowed);
}

bool isLogoDownloadAllowed() {
  std::function<bool()> gate;
  {
    std::lock_guard<std::mutex> lock(hooks().mu);
    gate = hooks().gate;
  }
  // An installed gate replaces the connection test altogether; it is not an additional condition.
  if (gate) return gate();
  return StatusMonitor::getStatusMonitor().connStatus() == kConnStatusReady;
}

void setCurUserLogoChangeRecorder(std::function<void()> record) {
  std::lock_guard<std::mutex> lock(hooks().mu);
  hooks().recordCurUserLogoChange = std::move(record);
}

platform::OperationQueue& logoDownloadQueue() {
  static auto* queue = new platform::OperationQueue("download_emp_logo", kLogoDownloadsAtOnce);
  return *queue;
}

namespace StringUtil {

// Asks neither the fail list, the gate nor the in-flight set, so every call with a user logged in
// queues a new fetch. True means queued, not downloaded.
bool downloadCurUserLogo() {
  const auto user = sessionFacts()->userId();
  if (!user || user->empty()) return false;
  const std::string userId = *user;
  // The id is captured by value, so the block keeps to this user even when another logs in before
  // it runs.
  logoDownloadQueue().add([userId] {
    // A successful download does not take the id out again: downloadUserLogo refuses this person
    // until the list is cleared.
    EmpLogoFailList::shared().saveDownloadLogoFailEmp(userId);
    auto bytes = fetchLogo(userId);
    if (!bytes || !storeLogo(*bytes, userId, false)) return;
    announce(userId);
    platform::NotificationCenter::defaultCenter().post(GET_CURUSERICON_NOTIFICATION);
    downloadBigUserLogoByEmpId(userId, kLogoName);
    recordCurUserLogoChange();
  });
  return true;
}

bool downloadUserLogo(std::string_view empId, std::string_view /*logo*/, bool /*needSaveUrl*/) {
  if (empId.empty() || EmpLogoFailList::shared().isDownloadLogoFailEmp(empId)) return false;
  if (!isLogoDownloadAllowed()) return false;
  const std::string path = getLogoFilePathBy(empId, kLogoName);
  const std::string id(empId);
  // The path is tested before enter, so an empty one leaves no claim behind. Once enter has
  // succeeded, every way out must call leave, or this person's logo is not downloaded again while
  // the process runs.
  if (path.empty() || !inFlight().enter(id)) return false;
  // Looked up only after the claim: if another download for this person stored its file and left
  // just before, the file is found here and not fetched twice.
  if (logoPictures()->loads(path)) {
    inFlight().leave(id);
    return false;
  }
  logoDownloadQueue().add([id] {
    EmpLogoFailList::shared().saveDownloadLogoFailEmp(id);
    auto bytes = fetchLogo(id);
    const bool stored = bytes && storeLogo(*bytes, id, true);
    // Left before the announcement: a caller woken by it finds the file.
    inFlight().leave(id);
    // leave has already run, so a failed download frees the claim too; from then on the fail list
    // holds back further calls.
    if (!stored) return;
    // Asked after the fetch, so it is the user logged in by now who counts, not the one at the
    // time of the call.
    if (isCurrentUser(id)) {
      downloadBigUserLogoByEmpId(id, kLogoName);
      recordCurUserLogoChange();
    }
    announce(id);
  });
  return true;
}

// Starts its transfer directly on the HTTP client, outside logoDownloadQueue and its limit, with
// the file as destination. The callers here ignore the returned task, so a failed big logo changes
// neither their result nor their announcement. Null means that the URL or the path was empty and
// nothing was started.
std::shared_ptr<platform::HttpTask> downloadBigUserLogoByEmpId(std::string_view empId, std::string_view) {
  const std::string url = ServerConfig::shareServerConfig().getBigLogoUrlByEmpId(empId);
  const std::string path = getBigLogoFilePathBy(empId, kLogoName);
  if (url.empty() || path.empty()) return nullptr;
  platform::HttpRequest request;
  request.url = url;
  request.headers.set("vovidezo", "vovidezo");
  request.maxBodyBytes = platform::kMaxLogoBodyBytes;
  request.download = platform::HttpDownload{.destinationPath = path, .temporaryPath = {}, .allowResume = false};
  return platform::HttpClient::shared().start(std::move(request), {}, nullptr);
}

bool createAndSaveMicroLogo(const platform::Data& picture, std::string_view empId, std::string_view logo) {
  const auto [w, h] = logoPictures()->defaultLogoSize();
  // Keeps the default logo's proportions at width 30: 36 by 48 gives 30 * 48 / 36 = 40. A width of
  // 0 would divide by zero, so it yields a square instead.
  const double height = w > 0 ? 30 * h / w : 30;
  return writeScaled(picture, 30, height, 1.0, getMicroLogoFilePathBy(empId, logo));
}

// For logo name "0" this is the very path storeLogo writes, so the later write replaces the
// earlier one.
bool createAndSaveSmallLogo(const platform::Data& picture, std::string_view empId, std::string_view logo) {
  return writeScaled(picture, 90, 90, 0.5, getLogoFilePathBy(empId, logo));
}

// Runs on the calling thread and touches neither the fail list nor the in-flight set. When the
// picture does not decode or cannot be written, nothing is recorded or announced.
bool saveUserLogo(const platform::Data& picture, std::string_view empId) {
  const std::string id(empId);
  if (!storeLogo(picture, id, false)) return false;
  if (isCurrentUser(id)) {
    downloadBigUserLogoByEmpId(id, kLogoName);
    recordCurUserLogoChange();
  }
  announce(id);
  return true;
}

// Blocks until the answer is in; the downloads above call it from their queue blocks.
std::optional<platform::Data> fetchLogo(std::string_view empId) {
  const std::string url = ServerConfig::shareServerConfig().getLogoUrlByEmpId(empId);
  if (url.empty()) return std::nullopt;
  platform::HttpRequest request;
  request.url = url;
  request.maxBodyBytes = platform::kMaxLogoBodyBytes;
  const platform::HttpResponse response = platform::HttpClient::shared().send(request);
  // Other success codes such as 204, and a 200 with an empty body, count as failures too, so
  // storeLogo is not handed empty data from here.
  if (!response.ok() || response.status != 200 || response.body.empty()) {
    LogUtil::debug("StringUtil::fetchLogo,download failed, status " + std::to_string(response.status) + " " +
                   response.errorMessage);
    return std::nullopt;
  }
  return response.body;
}

// Writes this one file only: no micro logo, no announcement, no deletion of older files.
bool writeJpegLogo(const platform::Data& picture, const std::string& path) {
  auto jpeg = logoPictures()->jpeg(picture, 1.0);
  return jpeg.ok() && !path.empty() && platform::atomicWrite(path, *jpeg).isOk();
}

void sendUserlogoChangeNotification(const platform::Dictionary& info) {
  NotificationUtil::getUtil().sendNotificationWithName(NEW_CONVERSATION_NOTIFICATION,
                                                       uVarloNotification::make(kUserLogoChangedCmdId, info));
}

}  // namespace StringUtil
}  // namespace foundation
