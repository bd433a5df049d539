// The peer's mail service: a mailbox per fixture account (mail account =
// the IM account, mail password = the IM password) and the unread check the
// client polls, on the peer's HTTP side:
//
//   GET <prefix>EmailService/ExchangeService?username=U&password=P&userid=I
//
// U and P are the client's AES-128-CBC cipher texts (Base64, escaped) made
// with the test key and vector below; the service deciphers them, and
// answers {"status":"success","unreadcount":N,"subject","address","name",
// "sendtime" (ms),"content"} for the newest unread mail of that mailbox, or
// {"status":"error"} when the account is unknown, the password wrong or the
// text does not decipher. A switch makes it answer "error" for everyone,
// a body that is not JSON, an empty body, or nothing at all (a stall).
//
// The web mail ("/owa") lists the same mailboxes (testpeer/peer_owa.h).
// Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "testpeer/peer_fixture.h"

namespace testpeer {

class PeerHttp;

struct PeerMailMessage {
  std::uint64_t id = 0;
  std::string subject;
  std::string fromAddress;
  std::string fromName;
  std::string content;
  std::int64_t sendTimeMs = 0;  // ms since 1970
  bool unread = true;
};

class PeerMail {
 public:
  // The test build's "MailCipherKey" secret and the cipher's vector
  // ("AESTextIV"), as resources/Secrets.plist holds them.
  static constexpr std::string_view kTestKey = "Vk3sMa1lK3y2026q";
  static constexpr std::string_view kTestIv = "P8b2I0BguM50wQtg";
  static constexpr std::string_view kPath = "EmailService/ExchangeService";

  enum class Answer { Normal, Error, NotJson, Empty, Stall };

  struct Check {
    std::string account;   // deciphered ("" when it did not decipher)
    std::string userId;
    bool accepted = false;  // a "success" answer went out
  };

  // A mailbox for each account of the fixture, empty.
  explicit PeerMail(const PeerFixture& fixture);
  PeerMail(const PeerMail&) = delete;
  PeerMail& operator=(const PeerMail&) = delete;

  // Adds the check route to `http` (under its prefix).
  void install(PeerHttp& http);
  // Also serves the check route ("/EmailService/ExchangeService") on a
  // server of its own on 127.0.0.1:`port` (0: one the system picks; the
  // client's "MailServicePort" setting names it). Fails when the port is
  // taken.
  platform::Status listen(int port = 0);
  int ownPort() const;  // 0 before listen

  // Delivers one unread mail to ACCOUNT's mailbox, stamped now, from a
  // fixed colleague; false when there is no such mailbox.
  bool deliver(std::string_view account, std::string_view subject, std::string_view content = {});
  bool hasMailbox(std::string_view account) const;
  std::vector<PeerMailMessage> mailbox(std::string_view account) const;
  std::int32_t unreadCount(std::string_view account) const;
  void markAllRead(std::string_view account);
  // Reports N unread mails for ACCOUNT whatever the mailbox holds (none:
  // count the mailbox again).
  void setUnreadOverride(std::string_view account, std::optional<std::int32_t> n);

  void setAnswer(Answer answer);
  Answer answer() const;
  static std::optional<Answer> answerNamed(std::string_view name);  // normal|error|nonjson|empty|stall

  // Every check request received, in order.
  std::vector<Check> checks() const;

  // The service's own reading of a credential (Base64 cipher text, already
  // unescaped); none when it does not decipher.
  static std::optional<std::string> decipher(std::string_view base64);
  // The client's encipherment with the test key, for tests.
  static std::string encipher(std::string_view plain);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The mail service the control lines "mail" and "mailanswer" act on (the
// program's; none answers that there is no mail service).
void setControlledMail(PeerMail* mail);
PeerMail* controlledMail();

}  // namespace testpeer
