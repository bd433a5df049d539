// The client firm's SOAP 1.1 services that the client build's unread
// counters ask, on an HTTP server:
//
//   POST <base>DrevoNotice         notice(usercode)            work circle
//   POST <base>DKServerWebService  getAppMessageNum(jsonInput) customer service
//   POST <base>AppCountService     AppCount(USERCODE)          approval system
//   POST <base>xmapi               getDirInfo_New(userid, domain, passwd,
//                                  crypttype, account, sign)   mail provider,
//                                                              behind NTLM
//
// Each checks what a SOAP 1.1 client must send: "Content-Type" text/xml,
// "SOAPAction" exactly the namespace and the method, "Content-Length" the
// body's bytes, a well-formed envelope whose method element carries the
// namespace; a request that breaks one is a violation, answered 500 with a
// fault. The mailbox answers only after an NTLM handshake whose Type 3
// matches the service account's password, and only for a "sign" that is the
// MD5 of userid, domain and the signing key (else an error text without the
// result tags). Answers carry their JSON in "<ns:return>" (mailbox:
// "<getDirInfo_NewReturn>N</getDirInfo_NewReturn>", N the account's unread
// mails). Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/testsupport/http_test_server.h"

namespace testpeer {

class PeerClientFirmSoap {
 public:
  // The test build's settings (resources/Info.plist, resources/Secrets.plist).
  static constexpr std::string_view kWorkCircleNamespace = "http://drevo.daskel.example/";
  static constexpr std::string_view kCustomerServiceNamespace = "http://dkserver.daskel.example/";
  static constexpr std::string_view kApprovalNamespace = "http://approval.daskel.example/";
  static constexpr std::string_view kMailProviderNamespace = "http://xmapi.mailprovider.example/";
  static constexpr std::string_view kMailDomain = "daskel.example";
  static constexpr std::string_view kMailSigningKey = "Xm9dK2pQ7v";
  static constexpr std::string_view kMailPasswdPlaceholder = "xyz";
  static constexpr std::string_view kNtlmUser = "svc-xmapi";
  static constexpr std::string_view kNtlmPassword = "Nt1m-Pa55w0rd";
  // How the services answer: as above, with an error text and no result
  // element, with a status the counters do not accept, or not at all.
  enum class Answer { Normal, ErrorText, BadStatus, Stall };

  PeerClientFirmSoap();
  PeerClientFirmSoap(const PeerClientFirmSoap&) = delete;
  PeerClientFirmSoap& operator=(const PeerClientFirmSoap&) = delete;

  // Routes under `base` ("/" by default) on `server`.
  void install(platform::HttpTestServer& server, const std::string& base = "/");
  // Also serves them on a server of its own on 127.0.0.1:`port` (0: one the
  // system picks).
  platform::Status listen(int port = 0);
  int ownPort() const;

  // What each service reports for an account.
  void setNotice(const std::string& account, std::int32_t notice, std::int32_t flag);
  // Keys as the answer names them ("appid110": 5 letters, then the app id).
  void setGuestCount(const std::string& account, const std::string& key, std::int32_t count);
  void setApprovalCount(const std::string& account, const std::string& key, std::int32_t count);
  // The mailbox's unread count for an account (e.g. the mail service's).
  void setMailboxSource(std::function<std::int32_t(const std::string& account)> source);
  void setAnswer(Answer answer);

  struct Call {
    std::string service;  // "DrevoNotice", …
    std::string method;
    std::map<std::string, std::string> parameters;  // unescaped
    std::string ntlmUser;  // the mailbox's authenticated user, "" else
    bool answered = false;  // a result went out
  };
  std::vector<Call> calls() const;
  std::vector<std::string> violations() const;
  void clear();

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<platform::HttpTestServer> own_;
};

// The running peer's services (control line "firmsoap").
void setControlledClientFirmSoap(PeerClientFirmSoap* soap);
PeerClientFirmSoap* controlledClientFirmSoap();

}  // namespace testpeer
