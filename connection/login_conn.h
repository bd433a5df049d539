// LoginConn: the login answer (command 22) on the message thread. A refusal
// is reported (LOGIN cmdId 2 with the ConnResult); a success switches to the
// user's database, announces the login (LOGIN cmdId 1), saves the token,
// downloads the organisation database when the device has none, stores the
// rights, the system parameters and the stamps, and starts the
// synchronisation chain.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "connection/login_answer.h"
#include "store/emp.h"

namespace connection {

class conn;

// downloadDbFileStatus values.
enum DownloadDbStatus : int { kDownloadFailed = -1, kDownloadRunning = 0, kDownloadDone = 1, kDownloadNotNeeded = 2 };

// Server results that disable automatic login.
bool isDisabledLoginResult(int result);         // 4, 12, 36
bool isInvalidPasswordLoginResult(int result);  // 3, 35

// The rights part of the last accepted login answer, for readers above the
// connection layer (the session's rights model).
struct LoginRights {
  std::uint16_t rights = 0;
  std::array<std::pair<std::uint32_t, std::uint32_t>, login_answer::kPurviewCount> purview{};
  std::uint32_t displayFlags = 0;  // the first system parameter after the limit pairs
};

class LoginConn {
 public:
  explicit LoginConn(conn& c);

  // The answer record's body (message thread).
  void processLogin(std::span<const std::uint8_t> body);
  void processLoginAck(const LoginAnswer& answer);
  void afterDownloadDbFile(const LoginAnswer& answer);

  // Opens the user's database unless it is open already.
  bool openLoginUserDB();
  // Downloads and installs the organisation database (see org_db_download.h).
  void downloadOrgDb();

  int downloadDbFileStatus() const { return downloadStatus_.load(); }
  std::shared_ptr<const store::Emp> tempEmp() const;
  // The session's current user, refreshed by the own employee information.
  void setCurUser(std::shared_ptr<const store::Emp> emp);
  // Runs `listener` after every accepted login answer, once the session's
  // identity and stamps are stored and before the synchronisation chain
  // starts (message thread). Listeners live for the process.
  void addLoginListener(std::function<void()> listener);
  // Runs `listener` when a login answer is for another user than the last
  // one, before the previous user's database closes (message thread), so
  // what was kept in memory for that user can go. Listeners live for the
  // process.
  void addUserChangeListener(std::function<void()> listener);
  // Rights of the last accepted answer; none before the first login.
  // Thread-safe; set before the login listeners run.
  std::optional<LoginRights> lastLoginRights() const;

 private:
  void saveUserToken(const LoginAnswer& a);
  void saveCurUser(const LoginAnswer& a);
  void saveAuthority(const LoginAnswer& a);
  void saveSysParam(const LoginAnswer& a);
  void saveUpdateTime(const LoginAnswer& a);
  void getOrgInfo();

  conn& conn_;
  std::atomic<int> downloadStatus_{kDownloadNotNeeded};
  mutable std::mutex mu_;
  std::shared_ptr<const store::Emp> tempEmp_;
  std::vector<std::function<void()>> loginListeners_;  // under mu_
  std::vector<std::function<void()>> userChangeListeners_;  // under mu_
  std::optional<LoginRights> lastRights_;               // under mu_
};

}  // namespace connection
