// The web mail ("Outlook Web App") pages on the peer's HTTP side:
//
//   GET  /owa                      the login page: form "logonForm" (POST to
//                                  /owa/auth.owa) with inputs #username and
//                                  #password
//   POST /owa/auth.owa             records the submission; an accepted one
//                                  answers the mailbox page of that name, a
//                                  refused one the login page with a warning
//   GET  /owa/attachment.ashx?id=N&fileName=NAME
//                                  attachment N's bytes
//
// The mailbox page lists the mails of the signed-in name (from the mailbox
// source, the peer's mail service) and one mail carrying every attachment:
// a UTF-8 text with an upper-case ".TXT", a GB 18030 text, a ".JPG", a
// ".bmp", an ".xls" and one named "..". Its links carry "&fileName=" with the
// name percent-escaped. Pages are stateless (the client's page keeps no
// cookies): the mailbox page is the answer to the form itself.
//
// Calls may come from any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/testsupport/http_test_server.h"

namespace testpeer {

class PeerOwa {
 public:
  static constexpr const char* kLoginPath = "/owa";
  static constexpr const char* kLogonPath = "/owa/auth.owa";
  static constexpr const char* kAttachmentPath = "/owa/attachment.ashx";

  struct Mail {
    std::string from;
    std::string subject;
    std::string body;
  };
  struct Attachment {
    std::string id;
    std::string fileName;
    std::string contentType;
    std::string bytes;
  };
  struct Logon {
    std::string username;
    std::string password;
    bool accepted = false;
  };

  PeerOwa();
  PeerOwa(const PeerOwa&) = delete;
  PeerOwa& operator=(const PeerOwa&) = delete;

  // Adds the routes to `server`; the routes hold the state, so they keep
  // working for as long as the server does.
  void install(platform::HttpTestServer& server);
  // Also serves them on a server of its own on 127.0.0.1:`port` (0: one the
  // system picks; the client's "VESKWebMailServer" setting names it). Fails
  // when the port is taken.
  platform::Status listen(int port = 0);
  int ownPort() const;  // 0 before listen

  // Names and passwords that may sign in; while none are set any non-empty
  // name with a non-empty password is accepted.
  void setAccounts(std::map<std::string, std::string> passwords);
  // The mails a signed-in name's mailbox lists above the attachment mail.
  void setMailboxSource(std::function<std::vector<Mail>(const std::string& name)> source);

  // Every form submission, in order.
  std::vector<Logon> logons() const;
  // The file names of the attachment requests, as they came (escaped).
  std::vector<std::string> attachmentRequests() const;

  // The attachments every mailbox carries.
  static const std::vector<Attachment>& attachments();
  // "/owa/attachment.ashx?id=N&fileName=<escaped name>".
  static std::string attachmentLink(const Attachment& attachment);
  // A JPEG of 160 × 120 pixels (kept as bytes: the peer links no encoder).
  static const std::string& samplePhotoJpeg();
  // An uncompressed 24-bit BMP of width × height: a gradient.
  static std::string makeBmp(int width, int height);

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<platform::HttpTestServer> own_;  // after state_: stops first
};

}  // namespace testpeer
