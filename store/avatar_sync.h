// Avatar sync and the own portrait.
//
// EmpLogoConn asks the IM server once per login which employees changed
// their logo since the last sync (command 159, answered by pages of 160),
// and replaces the stored logos of those among them who have written to
// this user; it keeps the failed-download list of this login (held by the
// foundation's EmpLogoFailList) and answers logo requests by account for an
// embedding host application ("com_tulve_uvarlo_im_getportrait").
//
// EmpLogoUtil uploads a new logo of the logged-in user to the file server
// (a POST of the JPEG), once the server took it (logoUploadAccepted)
// registers it with the IM server as a profile change (29, field 15) and, on the answer, rewrites the own logo files and answers
// the host ("com_tulve_uvarlo_im_setportrait").
//
// Answers the connection layer's dispatcher hands over:
//   160 EmpLogoConn::processEmpLogoSyncAck   message thread
// The profile change's answer (30) stays the connection layer's
// (processModifyUserInfo); EmpLogoUtil hears its outcome as
// MODIFYUSER_NOTIFICATION cmdId 15 / 16, and the request time-out as cmdId 0
// (on MODIFYUSER_NOTIFICATION or TIMEOUT_NOTIFICATION), on the main thread;
// it takes only those naming the logo's field (kModifyUserFieldKey).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace agent {
struct HostRecord;
}
namespace platform {
class HttpTask;
struct Notification;
}  // namespace platform

namespace store {

class Emp;

// What the avatar code needs of the connection object (`conn`). Installed
// by the connection layer; until then a blank one answers offline, finds
// nobody, and sends nothing.
class AvatarHost {
 public:
  virtual ~AvatarHost() = default;
  // 0 online.
  virtual int userStatus() const = 0;
  // The in-memory directory's person with that employee code, or null.
  virtual std::shared_ptr<Emp> getEmpByEmpCode(const std::string& code) = 0;
  // conn's newCurUserLogoUpdateTime.
  virtual void setNewCurUserLogoUpdateTime(std::int32_t stamp) = 0;
  // conn's modifyUserInfo:andNewValue: (sends 29 and arms the request
  // timer); true when it was sent.
  virtual bool modifyUserInfo(int fieldType, const std::string& value) = 0;
};

// nullptr restores the blank host. Thread-safe.
void setAvatarHost(std::shared_ptr<AvatarHost> host);
std::shared_ptr<AvatarHost> avatarHost();

// Notification names for the embedding host application.
inline constexpr char com_tulve_uvarlo_im_getportrait[] = "com_tulve_uvarlo_im_getportrait";
inline constexpr char com_tulve_uvarlo_im_setportrait[] = "com_tulve_uvarlo_im_setportrait";
inline constexpr char kLogoPathKey[] = "logo_path";
inline constexpr char kNewLogoPathKey[] = "new_logo_path";
inline constexpr char kUpdateLogoErrorKey[] = "update_logo_error_msg";
// The profile field of the logo.
inline constexpr int kLogoFieldType = 15;

// The own logo once the IM server accepted its new stamp (profile change 15):
// the stamp becomes the user's emp_logo, the cached logo files give way to
// micro and small logos made from the JPEG and the JPEG itself as the big
// one, conn's and the stored logo stamps take it, and the change is
// announced (NEW_CONVERSATION_NOTIFICATION cmdId 16, {"emp_id", "emp_logo"}).
// Main thread.
void saveAcceptedOwnLogo(const std::string& userId, std::int32_t stamp, const platform::Data& jpeg);

// The file server took a portrait upload: status 200 with "success" in its
// answer. Every byte sent, or any other answer, is no upload.
bool logoUploadAccepted(int status, std::string_view answer);

class EmpLogoConn {
 public:
  static EmpLogoConn& getConn();

  EmpLogoConn(const EmpLogoConn&) = delete;
  EmpLogoConn& operator=(const EmpLogoConn&) = delete;

  // Starts a sync from the connection's old and new employee-logo stamps:
  // nothing for the server's initial stamp; the first sync of a user (old 0)
  // only stores the new stamp; otherwise, when old < new, sends 159 with the
  // old stamp. True when the request was sent.
  bool syncEmpLogo(std::int32_t oldStamp, std::int32_t newStamp);
  // One page of 160. A refused page, a page whose records do not parse or
  // do not match its count ends nothing and saves nothing; the last page
  // that agrees ends the sync (saveEmpLogo).
  void processEmpLogoSyncAck(const agent::HostRecord& record);
  // Stores the new stamp, then deletes and fetches again the logos of the
  // changed employees who have written to this user (never the own).
  void saveEmpLogo();

  // The failure list of this login.
  void saveDownloadLogoFailEmp(const std::string& empId);
  bool isDownloadLogoFailEmp(const std::string& empId) const;
  void clearAllDownloadLogoFailEmp();

  // The person with that account: the in-memory directory's, else an
  // otherwise blank Emp with the id the per-install users or the employee
  // table give; null when nobody has it.
  std::shared_ptr<Emp> getEmpByUerAccount(const std::string& account);
  // Type 0 the logo URL, 1 the big logo's; none for other types, an unknown
  // account, nobody logged in or an empty URL.
  std::optional<std::string> getPortrailtDownloadUrlWithUserAccount(const std::string& account, int type);
  // Answers exactly once with com_tulve_uvarlo_im_getportrait, user info
  // {"logo_path": "<path>|<account>"} (an empty path when no logo could be
  // had), downloading the logo first when needed. Returns at once.
  void downloadLogoByUserAccount(const std::string& account);

  // For tests and logs.
  int empLogoPage() const;
  std::vector<std::string> updateEmpLogoArray() const;

 private:
  EmpLogoConn() = default;
  void answerPortrait(const std::string& path, const std::string& account);

  mutable std::mutex mu_;  // the sync's page state
  int empLogoPage_ = 0;
  std::vector<std::string> updateEmpLogoArray_;
  std::int32_t newStamp_ = 0;
};

class EmpLogoUtil {
 public:
  static EmpLogoUtil& getUtil();

  EmpLogoUtil(const EmpLogoUtil&) = delete;
  EmpLogoUtil& operator=(const EmpLogoUtil&) = delete;

  // The picture to upload, as encoded bytes (any format the codec reads).
  void setLogoImage(platform::Data picture) { logoImage_ = std::move(picture); }
  // Uploads the picture (JPEG, quality 0.5) with a 15 s time-out; when the
  // file server took it, registers it with the IM server and waits for the
  // answer. Fails at once (the failure answer) while not online, without a
  // picture or with bytes that hold none.
  void uploadImage();
  // The profile change's outcome: 15 success, 16 refused, 0 timed out.
  void handleCmd(const platform::Notification& notification);
  // The failure answer with "userInfo_upload_fail".
  void requestCommitWrong();
  void addNotification();
  void removeNotification();
  // Posts com_tulve_uvarlo_im_setportrait with `info` as the object.
  void postNotification(const platform::Dictionary& info);

  bool isObserving() const { return observing_; }
  std::int32_t newLogoTimestamp() const { return newLogoTimestamp_; }

 private:
  EmpLogoUtil() = default;
  void fail(const char* key);
  void dropRequest();
  void registerUploadedLogo();

  std::shared_ptr<platform::HttpTask> request_;
  std::int32_t newLogoTimestamp_ = 0;
  platform::Data logoImage_;
  platform::Data newLogoData_;
  bool observing_ = false;
};

}  // namespace store
