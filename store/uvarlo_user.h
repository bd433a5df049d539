// uVarloUser: the per-install database "uvarlo_user.sqlite" in the documents
// folder. One row of user_info per user who has logged in on the device: the
// account, a salted verifier of the password (password_verifier.h), the
// notification preferences, the rights value and the update stamps of the
// synchronisation (the server's time of the last change of each kind of data
// this device holds).
//
// "The current user" is the session's user id (foundation SessionFacts).
// Stamps and rows are only ever changed on an existing row: the row is made
// by saveCurUser at login before any stamp is saved. The connection layer
// passes the stamp values it holds and keeps its own copies ("old" stamps)
// up to date itself.
//
// Without a connection every operation answers none, false, -1 or nothing.
// Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/kvr_sqlite.h"
#include "store/user_info.h"

namespace store {

class uVarloUser : public KVRSqlite {
 public:
  // The server's initial stamp: never stored, never a reason to synchronise.
  static constexpr std::int32_t kInitialServerStamp = 1420934400;

  // The singleton, made on first use; releaseDatabase drops it (holders keep
  // theirs alive).
  static std::shared_ptr<uVarloUser> getDatabase();
  static void releaseDatabase();

  uVarloUser();

  // Closes a held connection, opens "uvarlo_user.sqlite" in the documents
  // folder (keyed as every database), creates user_info and adds the columns
  // older files lack. False when the file cannot be opened.
  bool initDatabase();
  Rows querySql(std::string_view sql, const std::vector<platform::Value>& values = {});

  // ---- current user ----
  // Stores the account and the verifier of the password in the current
  // user's row, inserting the row when missing.
  void saveCurUser(const std::string& account, const std::string& password);
  // The same with the account and password kept in the user defaults.
  void saveCurUser();
  // Sets user_wPurview of the current user's row when a row for `userId`
  // exists.
  void saveCurUserPurview(const std::string& userId, const std::string& purview);
  // Inserts a row from user_id, user_name, user_passwd (stored as its
  // verifier), user_mail, user_msg_voice_flag and user_wPurview.
  bool addCurrentUser(const platform::Dictionary& info);
  // Sets user_passwd (as its verifier), user_mail and user_wPurview of the
  // row of info's user_id.
  void updateCurrentUser(const platform::Dictionary& info);
  void updateUserPasswd(const std::string& password, std::int32_t userId);
  // The saved password record of that user as user_info keeps it (a
  // verifier, or an earlier version's plain text), for a check on the
  // device; none without a row or a password.
  std::optional<std::string> getUserPasswdRecord(std::int32_t userId);
  void updateReceiverModeState(std::int32_t flag, std::int32_t userId);
  void updateVoiceRemindState(std::int32_t flag, std::int32_t userId);
  void updateVibrateRemindState(std::int32_t flag, std::int32_t userId);
  // The user's custom automatic reply (the quick-reply editor's text), one
  // per user in its own table so it needs no user_info row; a new text
  // replaces the old. The text as stored, none when the user has none.
  bool updateAutoMsg(const std::string& text, std::int32_t userId);
  std::optional<std::string> getAutoMsg(std::int32_t userId);
  // Reads the current user's user_wPurview; with exactly one row, sets
  // purview_str to its binary digits, padded with "0" to 16.
  void getPurviewValue();
  std::string purview_str() const;
  // The last login's rights (kept by the connection layer): the right to
  // send messages answered by many (bit 7), and the most recipients of a
  // mass message (limit "8"; 0 when the answer had none).
  bool isCanHundred() const;
  // Mass messages (bit 8) and the child-travel photo service (bit 9).
  bool isCanMass() const;
  bool isCanSorbe() const;
  std::int32_t isCanMass_maxGroupNum() const;
  // True when the current user's voice flag is 1.
  bool needVoiceAlert();
  // For type 1 the application's version ("CFBundleShortVersionString");
  // none for any other type.
  static std::optional<std::string> getVersion(std::int32_t type);

  // ---- lookups (rows never carry user_passwd) ----
  std::optional<platform::Dictionary> searchUserByUserid(const std::string& userId);
  std::optional<UserInfo> searchUserObjectByUserid(const std::string& userId);
  // The single row whose user_mail (user_name) is the account and whose
  // verifier matches the password. A row of an earlier version holding the
  // password itself matches by text and gets a verifier in its place.
  std::optional<platform::Dictionary> searchUserByMail(const std::string& account, const std::string& password);
  std::optional<platform::Dictionary> searchUserByAccount(const std::string& account, const std::string& password);
  // The user_id of the single row whose user_name is the account, ignoring
  // case; -1 when none or several (several are logged).
  std::int32_t getUserIdByUserAccount(const std::string& account);

  // ---- update stamps (of the current user's row) ----
  // Text stamps.
  void saveCompUpdateTime(const std::string& stamp);
  void saveDeptUpdateTime(const std::string& stamp);
  void saveEmpDeptUpdateTime(const std::string& stamp);
  void saveEmpUpdateTime(const std::string& stamp);
  void saveVGroupUpdateTime(const std::string& stamp);
  void saveBlacklistUpdateTime(const std::string& stamp);
  // Number stamps; kInitialServerStamp is logged and not stored.
  void saveRankUpdateTime(std::int32_t stamp);
  void saveProfUpdateTime(std::int32_t stamp);
  void saveAreaUpdateTime(std::int32_t stamp);
  void saveDefaultCommomEmpUpdateTime(std::int32_t stamp);
  void saveCommomEmpUpdateTime(std::int32_t stamp);
  void saveCommomDeptUpdateTime(std::int32_t stamp);
  void saveCurUserInfoUpdateTime(std::int32_t stamp);
  void saveCurUserLogoUpdateTime(std::int32_t stamp);
  void saveEmpLogoUpdateTime(std::int32_t stamp);
  void saveRobotUpdateTime(std::int32_t stamp);
  void saveCollectUpdateTime(std::int32_t stamp);
  void saveDeptShowConfigUpdateTime(std::int32_t stamp);
  // dept_updatetime, emp_dept_updatetime and dept_show_config_updatetime
  // become 0 (a manual refresh of the organisation).
  void initOrgUpdateTime();
  void initEmpDeptUpdateTime();
  // Sets a text stamp column of the current user's row. Only the stamp
  // columns above are accepted.
  void saveTextUpdateTimeWithKey(std::string_view column, const std::string& value);
  void saveUpdateTimeWithKey(std::string_view column, std::int32_t value);

  // True when the organisation database should be downloaded: no current
  // user, no row for it, or a row with neither a department nor an
  // employee-department stamp (missing or empty; "0" counts as stored) and a
  // current-user stamp of 0.
  bool needDownloadOrgDb();

  // The stamps of a downloaded copy of this database (the per-user folder's
  // "uvarlo_user.sqlite"), opened as a file from the network. With exactly
  // one row its stamps are saved for the current user; the copy is then
  // deleted. Answers the stamps taken ("0" for a missing one) so the caller
  // can set its old stamps, or none when the copy could not be used.
  struct DownloadedStamps {
    std::string deptUpdateTime;
    std::string empDeptUpdateTime;
  };
  std::optional<DownloadedStamps> saveUpdateTimeFromDownloadUserDb();

 private:
  std::optional<std::string> currentUserId() const;
  std::optional<platform::Dictionary> searchUserByColumn(const char* column, const std::string& account,
                                                         const std::string& password);
  bool exec(std::string_view sql, const std::vector<platform::Value>& values = {});

  mutable std::mutex purviewMu_;
  std::string purview_;
};

}  // namespace store
