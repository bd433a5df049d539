// The mailbox inside the messenger: the mail account the user activated and
// the unread-mail poll.
//
// VESKUserDefaults keeps the mail settings per IM account (keys end in "_"
// and UserDefaults::getUserAccount): "emailactivate", "veskEmailAccountKey"
// (the account, enciphered, in the standard store), "veskEmailPasswordKey"
// (the password, enciphered, as a keychain item only) and
// "VESK_EMAIL_STATUS_KEY" ("success" / "error"). Neither account nor
// password, plain or enciphered, is ever logged.
//
// VESKEmailUtilArc enciphers the credentials (AESCipher with the "MailCipherKey"
// secret), builds the mail service's check address
// ("<scheme>://<file server host>:<port>/EmailService/ExchangeService?...",
// scheme and port from the build settings "MailServiceScheme" /
// "MailServicePort": the user's configuration layer, else Info.plist),
// and polls it every 300 s on the platform clock while an accepted account is
// stored. Each answer becomes app reminders of the mail pseudo app 10000:
// one unread row per unread mail, at most 99, written in one transaction.
// One fetch runs at a time, on the serial queue "get new mail count async";
// a tick that comes while one runs is skipped. A refused account ("status"
// not "success" in a parsed JSON answer) stops the poll and lays the warning
// overlay over the window once; an answer that is not JSON changes nothing.
//
// The poll stops at every logout, when the network is lost, while the
// account screen is open and when the service refuses the account; it starts
// when the account screen goes away (installMailServices wires the first
// two at launch).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace platform {
class DispatchQueue;
class Timer;
}  // namespace platform

namespace settings {

// The pseudo app whose reminders stand for unread mail.
inline constexpr char kMailAppId[] = "10000";
// Info.plist keys of the mail service's address; the host is the file
// server's.
inline constexpr char kMailServiceSchemeKey[] = "MailServiceScheme";
inline constexpr char kMailServicePortKey[] = "MailServicePort";
inline constexpr char kMailServicePath[] = "/EmailService/ExchangeService";
// Secret (Secrets.plist) keying the credentials' cipher; the cipher's vector
// is AESCipher's "AESTextIV". Shared with the mail service.
inline constexpr char kMailCipherKeySecret[] = "MailCipherKey";

class VESKUserDefaults {
 public:
  VESKUserDefaults() = delete;

  // Enciphers both and stores them for the logged-in IM account.
  static void saveVESKEmailAccount(std::string_view account, std::string_view password);
  // The stored account up to its first "@" (whole without one); "" when
  // nothing is stored or it does not decipher.
  static std::string getVESKEmailAccount();
  // The stored account as typed (with its domain); "" as above.
  static std::string getVESKEmailAddress();
  // The stored password; "" as above.
  static std::string getVESKEmailPassword();
  // "success", "error", or "" before the first check.
  static void saveVESKEmailStatus(std::string_view status);
  static std::string getVESKEmailStatus();
  static void saveVeskShowEmailActiveFlag();
  static std::string getVeskShowEmailActiveFlag();  // "1" or ""
};

class VESKEmailUtilArc {
 public:
  static constexpr double kPollInterval = 300;
  // The fetch gives up after this long without bytes (platform clock).
  static constexpr double kFetchTimeout = 60;
  // Most unread reminders one answer writes.
  static constexpr std::int32_t kMaxMailReminders = 99;

  // The one instance, made on first use; lives for the process.
  static VESKEmailUtilArc& getEmailUtil();

  // Base64 of the AES cipher text; "" when enciphering fails (no key).
  std::string encryptEmailAccount(std::string_view account);
  std::string encryptEmailPassword(std::string_view password);
  // The plain text; none when it does not decipher.
  std::optional<std::string> decryptEmailAccount(std::string_view cipher);
  std::optional<std::string> decryptEmailPassword(std::string_view cipher);

  // The check address for a plain account name and password: both
  // enciphered, their Base64 percent-escaped (":/?#[]@!$&'()*+,;=" and every
  // byte outside the unreserved set), and the IM user id. Carries
  // credentials: never log it. "" when no file server is configured.
  std::string getCheckEmailAndPasswordUrlWithEmail(std::string_view account, std::string_view password);
  std::string getNewMailCountUrlWithEmail(std::string_view account, std::string_view password);

  // True when the parsed answer is an object whose "status" is "success";
  // then also stores "success" as the mail status.
  bool isEmailAndPasswordCorrect(const platform::Value& answer);

  // Main thread. Stops any poll, loads the stored account and password and,
  // when both are there and the status is "success", polls now and every
  // kPollInterval seconds.
  void startEmailTimer();
  // Main thread. Idempotent.
  void stopEmailTimer();
  bool isPolling() const;

  // One poll on the serial queue "get new mail count async"; does nothing
  // while a fetch runs or while the stored status is not "success" (any
  // thread).
  void getNewMailCountAsync();
  // One poll on the calling thread (not the main thread: it waits for the
  // service). False when skipped because another fetch runs.
  bool getNewMailCount();
  // Handles one answer text (off the main thread; see the header).
  void saveEmailInfo(const std::string& text);
  // Stops polling, stores "error" and lays the warning overlay over the
  // window (once while one is shown).
  void showEmailWarningView();

  // True while a fetch is under way.
  bool isFetching() const { return fetching_.load(); }

  // Logout: stops the poll and forgets the loaded account and password, so
  // nothing polls for the previous user.
  void forgetAccount();
  // Logouts so far: a screen opened before one must not start the poll.
  std::uint64_t logoutCount() const { return logouts_.load(); }
  // The warning overlay went away: a later refusal shows it again.
  void warningViewClosed();

  // Tests: forget the loaded credentials, the timer and the overlay mark.
  void resetForTesting();

 private:
  VESKEmailUtilArc();
  std::string cipherKey() const;
  std::string checkUrl(std::string_view account, std::string_view password);
  // One fetch and its answer; the caller holds fetching_.
  void fetchOnce();
  void writeMailReminders(std::int32_t rows, const platform::Dictionary& answer);

  mutable std::mutex mu_;
  std::shared_ptr<platform::Timer> timer_;  // under mu_; fires on the main loop
  std::string mailAccount_;                 // under mu_
  std::string mailPassword_;                // under mu_
  // Counts stops; a fetch whose poll was stopped meanwhile drops its answer.
  std::uint64_t generation_ = 0;  // under mu_
  std::shared_ptr<platform::DispatchQueue> queue_;
  std::atomic<bool> fetching_{false};
  std::atomic<bool> warningShown_{false};
  std::atomic<std::uint64_t> logouts_{0};
};

// Launch: stops the poll at every logout and when the network is lost, and
// registers the mail screens by class name ("VESKRegisterMailViewControllerArc",
// "VESKActivateMailViewControllerArc", "VESKEmailWarningViewControllerArc").
// Main thread; idempotent for the observers (tests launch again).
void installMailServices();

}  // namespace settings
