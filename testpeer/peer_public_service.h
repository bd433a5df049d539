// Service accounts at the peer: requests of command 97 decoded and checked,
// answered with 98 from the fixture's accounts, menus and click answers.
//
// A request (frame 103) is one JSON object of at most 1023 bytes, no white
// space outside its strings, keys in this order:
//   {"fromUser":CODE,"toUser":ID,"msgType":KIND,"content":{"text":T,"sequence":N}}
// Kinds and their answers:
//   sync        pages of `pageSize` accounts newer than N, as XML
//               <sync><total>P</total><sequence>S</sequence><accounts>
//               <account><gid/><name/><title/><img/><desc/><showType/>
//               <appstatus/><attention/><present/></account>…</accounts></sync>
//               (total only on the first page); one page of total 0 when the
//               client's stamp is current. T must be "(null)".
//   updateMenu  {"Menus":[…]} of the menus listed whose createtime differs
//               (nothing when none); T is an array of {"platformid",
//               "updatetime"} strings or "(null)". Afterwards the fixture's
//               messages go to the user once, as pushes (101).
//   upMessage   recorded; T a string.
//   menuMessage answered with the click's message (98, MsgType) from the
//               account; T a string.
// Anything else is a fault.
//
// Thread-safe. Pushes leave from a queue of their own (request handlers may
// not call the server).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_frames.h"

namespace platform {
class DispatchQueue;
}

namespace testpeer {

class ImServer;
struct ReceivedPacket;

namespace cmd {
inline constexpr std::uint16_t kPublicServiceRequest = 97;
inline constexpr std::uint16_t kPublicServiceAnswer = 98;
}  // namespace cmd

struct PSRequestSeen {
  std::string json;  // the body as received
  std::string fromUser;
  std::int64_t toUser = 0;
  std::string msgType;
  platform::Value text;
  std::int64_t sequence = 0;
  std::uint8_t frameType = 0;
};

// The request in `body`; none (and `error`) when it breaks the form above.
std::optional<PSRequestSeen> readPSRequest(std::span<const std::uint8_t> body, std::string& error);

struct PeerPSAccount {
  std::int32_t gid = 0;
  std::string name;
  std::string title;
  std::string img;
  std::string desc;
  std::int32_t showType = 0;
  std::int32_t appstatus = 1;
  std::int32_t attention = 1;
  std::int32_t present = 1;
  std::int32_t stamp = 1;  // sent to clients whose sync stamp is below
};

class PublicServicePeer {
 public:
  PublicServicePeer();
  ~PublicServicePeer();

  // Answers 97 from `im` and pushes through it.
  void install(ImServer& im);

  // ---- What it serves ----
  void addAccount(PeerPSAccount account);
  // A menu {"appid","createtime","button"}.
  void addMenu(platform::Value menu);
  // A message JSON object pushed to each user after his first menu sync.
  void addMessage(platform::Value message);
  // The message JSON answered to a click on `key` (default: a text "收到:KEY").
  void setClickAnswer(const std::string& key, platform::Value message);
  void setPageSize(std::size_t accounts);
  // "{http}" in the accounts' logo addresses and in pushed messages becomes
  // this address (the peer's HTTP side), so the demo's pictures come from it.
  void setHttpBase(std::string base);
  // The pages the menus' "view" buttons open on that side: for each
  // "{http}/web/NAME" address (blanks around it allowed), NAME and the
  // button's name.
  std::vector<std::pair<std::string, std::string>> menuPages() const;
  // Sync answers given as they are, one per page, in place of the accounts.
  void setRawSyncPages(std::vector<std::string> pages);
  // The users' employee codes, for the pushes after a menu sync.
  void setUserCode(const std::string& code, std::uint32_t userId);

  // ---- What it saw ----
  std::vector<PSRequestSeen> requests() const;
  std::vector<PSRequestSeen> requests(const std::string& msgType) const;
  std::vector<std::string> faults() const;
  // Pushes handed to the server so far.
  std::size_t pushed() const;
  // The fixture's messages pushed to the user again now (a client on a
  // fresh install after another took them); false when the user is not
  // online or there are none.
  bool pushFixtureMessagesTo(std::uint32_t userId);
  // The fixture's messages held again: each user's next menu sync gets them,
  // as the first one did (a client on a fresh install after another took
  // them, whether or not one did).
  void holdFixtureMessages();

  // The sync pages answered to a stamp (public for the peer's own tests).
  std::vector<std::string> syncPages(std::int64_t stamp) const;

 private:
  std::vector<Reply> serve(const ReceivedPacket& packet);
  void pushAfterMenuSync(const std::string& fromUser);
  // Under mu_.
  void pushMessagesLocked(std::uint32_t userId);

  ImServer* im_ = nullptr;
  std::shared_ptr<platform::DispatchQueue> out_;
  mutable std::mutex mu_;
  std::vector<PeerPSAccount> accounts_;
  std::vector<platform::Value> menus_;
  std::vector<platform::Value> messages_;
  std::map<std::string, platform::Value> clickAnswers_;
  std::size_t pageSize_ = 20;
  std::optional<std::vector<std::string>> rawPages_;
  std::map<std::string, std::uint32_t> users_;  // employee code → user id
  std::set<std::uint32_t> pushedTo_;
  std::string httpBase_;
  std::vector<PSRequestSeen> requests_;
  std::vector<std::string> faults_;
  std::size_t pushed_ = 0;
  std::uint64_t nextPushId_ = 0x5000000000000001;
};

// The "publicService" member of a fixture file: {"pageSize", "accounts":
// [{"gid","name","title","img","desc","showType","appstatus","attention",
// "present","stamp"}], "menus": [...], "messages": [...], "clicks":
// {KEY: message}}, and the employees' codes of "organisation".
// The service the peer program's control lines reach (none in tests).
void setControlledPublicService(PublicServicePeer* peer);
PublicServicePeer* controlledPublicService();

platform::Status loadPublicServiceFixture(const std::string& path, PublicServicePeer& peer);

}  // namespace testpeer
