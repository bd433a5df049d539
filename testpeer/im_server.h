// A loopback IM server for the client agent. For each connection it
// recovers the session key from the login frame's key part (table of
// m^E mod N), checks the key's form, decrypts and checks every packet
// header (length, sequence rising by one per packet), and answers login,
// heartbeat and logout from the fixture.
//
// Beyond the session it serves what a logged-in client asks for:
// - messages (61): checked (sendFaults), answered with 62 and routed to the
//   receiver or the group's members as notices (63); a notice waits in the
//   post office until its receiver acknowledges it (64), is delivered at
//   once to a logged-in receiver and otherwise at the receiver's next
//   offline request (85 -> 86 with the count, then the notices marked
//   offline); notices a cut connection left unacknowledged come again then;
// - receipts (64), recorded with their time for checkAcks;
// - checks (83 -> 84 with the server time), read notices (73 -> 74, and 75
//   to the sender when logged in), status requests (182 -> full-status
//   bitmaps, frame 110: logged-in users present on a phone, others offline);
// - groups: creation (47 -> 48, 49 to the members), information (55 ->
//   56), rename (51 -> 52, 53), member change (57 -> 58, 59) and quitting
//   (89 -> 90, 91) on the fixture's groups;
// - a conversation's receive flag (113 -> 114), with knobs for its answer
//   and the quit answer (peer_conv_settings.h);
// - the synchronisation chain and the organisation (OrgService).
// A handler a test installs for a command replaces the built-in answer; a
// session handler may also answer the user's other logged-in connections.
//
// Control calls (from any thread) make it send any packet or frame on the
// newest connection or a user's connection, late or in pieces, or kick,
// disable or cut a user, drop every connection, or refuse new ones.
// Everything it saw is kept for the tests to read; anything the client got
// wrong is a violation.
//
// One platform thread serves the listener and all connections, parked in
// platform waits, so tests drive it on the manual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/thread.h"
#include "testpeer/access_server.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/peer_conv_settings.h"
#include "testpeer/peer_receipts.h"
#include "testpeer/peer_crypto.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_frames.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_mass.h"
#include "testpeer/peer_net.h"
#include "testpeer/peer_org_service.h"
#include "testpeer/peer_post_office.h"
#include "testpeer/peer_robot.h"
#include "testpeer/peer_protocol.h"
#include "testpeer/peer_requests.h"
#include "testpeer/peer_voice_text.h"

namespace testpeer {

struct ReceivedPacket {
  std::size_t connection = 0;  // 1 for the first connection accepted
  std::uint8_t frameType = 0;
  std::uint16_t length = 0;
  std::uint16_t command = 0;
  std::uint32_t sequence = 0;
  Bytes body;
  double at = 0;  // monotonic seconds on the platform clock
};

struct LoginRecord {
  std::size_t connection = 0;
  LoginSeen request;
  std::string sessionKey;
  std::uint8_t result = 0;
};

// Answers a request; runs on the server thread and must not call the server.
using RequestHandler = std::function<std::vector<Reply>(const ReceivedPacket&)>;
// A handler that answers every request with `replies`, in order (none:
// the request goes unanswered, for the client's time-outs).
inline RequestHandler answerWith(std::vector<Reply> replies) {
  return [replies = std::move(replies)](const ReceivedPacket&) { return replies; };
}
// What a session handler answers: to the asking connection, and to the
// asking user's other logged-in connections (his other devices).
struct SessionReplies {
  std::vector<Reply> sender;
  std::vector<Reply> otherSessions;
};
using SessionHandler = std::function<SessionReplies(const ReceivedPacket&)>;

class ImServer {
 public:
  explicit ImServer(PeerFixture fixture);
  ~ImServer();
  ImServer(const ImServer&) = delete;
  ImServer& operator=(const ImServer&) = delete;

  bool ok() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }

  // ---- Control: act on the newest connection ----
  // A packet of `command` with sequence 0, AES-enciphered for frame types
  // 100 and 102, in clear for 105.
  void sendPacket(std::uint16_t command, Bytes body, Delivery delivery = {},
                  std::uint8_t frameType = frame::kAesPacket);
  // A frame of `type` around `payload` as given (99, 107, 109, 110, or any
  // type at all); type 108 gets its payload AES-enciphered.
  void sendFrame(std::uint8_t type, Bytes payload, Delivery delivery = {});
  // Bytes as they are.
  void sendRaw(Bytes bytes, Delivery delivery = {});
  // The frame sendPacket would send on the newest connection, built now
  // (empty when an enciphered type finds no logged-in connection), so a
  // caller can send many at once with sendRaw.
  Bytes framePacket(std::uint16_t command, const Bytes& body, std::uint8_t frameType = frame::kAesPacket);
  // Kick (184) and disable (185) notices, on the connection of `userId`
  // (the newest connection when that user is not logged in).
  void kick(std::uint32_t userId);
  void disable(std::uint32_t userId);
  // A message notice on the newest connection as given, outside the post
  // office (nothing waits for its receipt; a receipt of it is no fault, as
  // for any notice sent by hand through the calls above).
  void sendMessage(const MessageSpec& message, Delivery delivery = {});
  void sendStatusBitmap(std::uint32_t first, std::uint32_t last, std::span<const std::uint8_t> values);
  // Sends the key-file text of `key` (frame 99); later logins are read with it.
  void sendKeyUpdate(KeyNumbers key);
  // Closes every connection (the client sees the connection end).
  void dropConnections();
  // Stops accepting (connections are refused) or accepts again.
  void setRefusing(bool refusing);
  void setHeartbeatResult(std::uint32_t result);
  void setLogoutStatus(std::uint8_t status);
  // The logout type byte of each logout (23) received, in order.
  std::vector<std::uint8_t> logoutTypes() const;
  // Replaces the built-in answer to `command` (an empty handler restores it).
  void setHandler(std::uint16_t command, RequestHandler handler);
  // As setHandler, for a change the user's other sessions are told of.
  void setSessionHandler(std::uint16_t command, SessionHandler handler);
  // Told of each successful login, with its user, on the server thread
  // under its lock (it must not call the server).
  void setLoginObserver(std::function<void(std::uint32_t userId)> observer);

  // ---- Control: act on a user ----
  bool online(std::uint32_t userId) const;
  // A packet on the newest logged-in connection of `userId`; a violation
  // when there is none.
  void sendPacketTo(std::uint32_t userId, std::uint16_t command, Bytes body, Delivery delivery = {});
  // Closes the connections of `userId` (its client sees the connection
  // end); returns once they are closed.
  void cut(std::uint32_t userId);

  // ---- Messages ----
  // Routes a notice to `userId` as a send from another user would: its net
  // id is assigned here (and returned); delivered now when the user is
  // logged in, else held for the next offline request.
  std::uint32_t post(std::uint32_t userId, MessageSpec notice);
  // The result answered to sends (62); non-zero results route nothing.
  void setSendResult(std::int32_t result);
  // Whether checks (83) and offline requests (85) are answered (default
  // yes), for the client's time-outs.
  void setCheckTimeAnswered(bool answered);
  void setOfflineCountAnswered(bool answered);
  // Whether logins (21) are answered (default yes): an unanswered login is
  // recorded and left waiting, for the client's login time-out.
  void setLoginAnswered(bool answered);
  // A read notice (75) to `sender`'s connection: `reader` read `msgId`.
  // Held for his next offline request when he is not logged in.
  void sendReadNotice(std::uint32_t sender, std::uint32_t reader, std::uint64_t msgId, std::uint32_t time);
  ReceiptPost& receipts() { return receipts_; }

  // Mass messages (69 -> 70, 71 to the addressees; peer_mass.h).
  MassService& mass() { return mass_; }

  // ---- Robots (peer_robot.h) ----
  // The shape of robot list answers (default: pages of 6).
  void setRobotPages(RobotPages pages);
  // Where the chat robot's answers say their files lie.
  void setRobotFileBase(std::string base);
  // Texts sent to the chat robot, and the stamps of robot list requests.
  std::vector<RobotQuestionSeen> robotQuestions() const;
  std::vector<std::uint32_t> robotSyncStamps() const;

  // ---- A conversation's settings (peer_conv_settings.h) ----
  // Runs `use` on the receive-flag and quit knobs and records, under the lock.
  void convSettings(const std::function<void(ConvSettingsService&)>& use);

  // ---- Organisation and user data ----
  // Runs `change` on the fixture the server answers from (under the lock).
  void updateFixture(const std::function<void(PeerFixture&)>& change);
  // A copy of the fixture as the server answers from it now.
  PeerFixture fixture() const;
  // Records per list page (0: as many as fit) and members per fixed-group
  // creation notice.
  void setPageSize(std::size_t records);
  void setFixedGroupPageSize(std::size_t members);
  // The sync-type answer (107); by default packet mode for both kinds.
  void setSyncType(std::int32_t result, SyncKindSpec depts, SyncKindSpec links);
  void setRoamingModiResult(std::int32_t result);
  // How profile changes (29) are answered: accepted (default), refused or
  // not at all.
  void setProfileChangeAnswer(ProfileChangeAnswer answer);
  // The next department sync (37) is answered without its last page and
  // its connection closed: a connection lost in the middle of the sync.
  void cutNextDeptSync();
  // The next offline request (85) is answered with the whole count but only
  // the first `delivered` notices, `gap` seconds apart, and its connection
  // is closed `gap` seconds after the last (after the count when none): a
  // connection lost in the middle of the offline messages. The notices not
  // acknowledged come again at the following request.
  void cutNextOffline(std::size_t delivered, double gap = kOfflineCutGap);
  static constexpr double kOfflineCutGap = 0.2;
  // The next offline request's notices all come, `gap` seconds apart, on a
  // connection that stays: a slow offline phase that live messages overtake.
  void paceNextOffline(double gap);
  // A personal-list change made "on another device": the server's list
  // changes and the user's session gets notice 179.
  void sendUserDataNotice(std::uint32_t userId, std::uint8_t dataType, std::uint8_t operation,
                          const std::vector<std::uint32_t>& ids);
  // A fixed group created or deleted by an administrator: its creation
  // notices (188, `perPage` members each) or its deletion notice (137) to
  // the session of `userId`.
  void sendFixedGroup(std::uint32_t userId, const PeerFixedGroup& group, std::size_t perPage = 300);
  void sendFixedGroupDelete(std::uint32_t userId, const std::string& groupId, std::uint32_t stamp);
  // The server's clock: the machine's (wall) clock, one for everything the
  // server sends.
  std::uint32_t serverTime() const;

  // ---- What it saw ----
  std::vector<ReceivedPacket> received() const;
  std::vector<ReceivedPacket> received(std::uint16_t command) const;
  std::vector<LoginRecord> logins() const;
  std::vector<std::string> violations() const;
  // Sends (61) as decoded, every one in arrival order.
  std::vector<SentMessage> sent() const;
  // Read notices (73) as decoded, in arrival order, answered or not.
  std::vector<MsgReadSeen> readNotices() const;
  // Receipts (64) in arrival order, and every notice the post office handed out.
  std::vector<AckRecord> acks() const;
  std::vector<DeliveryRecord> deliveries() const;
  // Notices of `userId` not yet acknowledged.
  std::vector<MessageSpec> waiting(std::uint32_t userId) const;
  // How the receipts fall short of `expected` (checkAcks of
  // peer_post_office.h); empty when they meet it.
  std::vector<std::string> checkAcks(const AckExpectation& expected) const;
  std::vector<RoamingSyncSeen> roamingSyncs() const;
  std::vector<RoamingModiSeen> roamingModis() const;
  std::vector<RegularGroupSyncSeen> regularGroupSyncs() const;
  std::vector<ModiInfoSeen> profileChanges() const;
  std::size_t accepted() const;
  std::size_t open() const;
  // Bytes queued for the client and not yet taken by its socket.
  std::size_t unsent() const;
  KeyNumbers key() const;

 private:
  struct Connection;
  struct Pending {
    std::size_t connection = 0;
    Bytes bytes;
  };

  void run();
  void flushDue(Connection& c);
  void acceptAll();
  void readFrom(Connection& c);
  void handleFrame(Connection& c, const Frame& f);
  void handlePacket(Connection& c, std::uint8_t frameType, std::span<const std::uint8_t> clear);
  // `r` as the frame written to `c`; none for an enciphered frame before
  // the connection has its key.
  static std::optional<Bytes> framed(const Connection& c, const Reply& r);
  void answer(Connection& c, const Reply& r);
  // Runs `read` under the server's lock and returns what it gives.
  template <class F>
  auto locked(F read) const {
    std::lock_guard<std::mutex> l(mu_);
    return read();
  }
  void violation(Connection& c, const std::string& what, bool close);
  void queue(Bytes bytes, const Delivery& d, std::optional<std::uint8_t> aesFrameType);
  void queueOn(Connection* c, Bytes bytes, const Delivery& d, std::optional<std::uint8_t> aesFrameType);
  // A message notice a test sends by hand may be acknowledged without fault.
  void noteHandMade(const Bytes& packet);
  Connection* newest();
  Connection* forUser(std::uint32_t userId) const;
  double nextDue() const;
  std::uint32_t serverTimeLocked() const;
  // Built-in answers; false when the command has none.
  bool serve(Connection& c, const ReceivedPacket& r);
  void route(Connection& c, const SentMessage& m);
  // A status request (182): bitmaps (frame 110) of the people it names,
  // present on a phone when logged in here, else offline.
  void serveStatus(Connection& c, const ReceivedPacket& r);
  // Group requests: creation, information, rename, member change, quitting.
  void serveGroup(Connection& c, const ReceivedPacket& r);
  // `reply` to every logged-in member of `g` but `except`.
  void toMembers(const PeerGroup& g, std::uint32_t except, const Reply& reply);
  // `reply` to every other logged-in connection of the user of `c`.
  void toOtherSessions(const Connection& c, const Reply& reply);
  void deliverNow(std::uint32_t userId, std::uint32_t netId);
  void sendOffline(Connection& c);

  PeerFixture fixture_;
  std::uint16_t port_ = 0;
  Waker waker_;
  mutable std::mutex mu_;
  platform::CondVar changed_;
  bool stop_ = false;
  bool wantRefusing_ = false;
  bool refusing_ = false;
  bool dropAll_ = false;
  Fd listener_;
  KeyTable table_;
  std::uint32_t heartbeatResult_ = 0;
  std::uint8_t logoutStatus_ = 0;
  std::vector<std::uint8_t> logoutTypes_;
  void applyAcceptedPassword(const std::vector<Reply>& replies);
  std::int32_t sendResult_ = 0;
  bool cutNextDeptSync_ = false;
  struct OfflinePace {
    std::size_t delivered = 0;
    double gap = 0;
    bool close = false;
  };
  std::optional<OfflinePace> cutNextOffline_;
  bool checkTimeAnswered_ = true;
  bool offlineCountAnswered_ = true;
  bool loginAnswered_ = true;
  PostOffice post_;
  ReceiptPost receipts_;
  OrgService org_;
  RobotService robot_;
  MassService mass_;
  ConvSettingsService convSettings_;
  std::vector<SentMessage> sent_;
  std::set<std::pair<std::uint32_t, std::uint64_t>> routed_;  // (sender, message id): a resend is not routed again
  std::map<std::uint16_t, SessionHandler> handlers_;
  std::function<void(std::uint32_t)> loginObserver_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::size_t accepted_ = 0;
  std::multimap<double, Pending> pending_;  // by due time, then queue order
  std::vector<ReceivedPacket> received_;
  std::vector<LoginRecord> logins_;
  std::vector<std::string> violations_;
  std::unique_ptr<platform::Thread> thread_;
};

// An access server pair, an IM server and the HTTP services from one
// fixture: the access answers name the IM server unless the fixture names
// another; the HTTP side serves under the path prefix "/".
class TestPeer {
 public:
  explicit TestPeer(PeerFixture fixture);
  bool ok() const;
  const PeerFixture& fixture() const { return fixture_; }
  AccessServer& primary() { return *primary_; }
  AccessServer& second() { return *second_; }
  ImServer& im() { return *im_; }
  PeerHttp& http() { return *http_; }
  // The robot service's menu, served on the HTTP side.
  RobotMenuService& robotMenu() { return robotMenu_; }
  // The file server (token, resumable and older transfers), on the HTTP side.
  PeerFileServer& files() { return files_; }
  // The voice-to-text service ("/USCService/usc"), on the HTTP side.
  PeerVoiceText& voiceText() { return voiceText_; }
  // Every violation the servers saw: the IM server's, then the access
  // servers' and the HTTP side's, each line naming its server.
  std::vector<std::string> violations() const;
  // The access answer of the fixture, pointed at this IM server.
  AccessAnswerSpec defaultAnswer() const;
  // Offers the fixture's departments and links in file mode: both archives
  // on the HTTP side, zipped with `password` (or missing, or broken), and a
  // sync-type answer (107) naming them, with the fixture's department and
  // link stamps as file stamps.
  void serveFileMode(const std::string& password, PeerHttp::Serve how = PeerHttp::Serve::Archive);

 private:
  PeerFixture fixture_;
  std::unique_ptr<ImServer> im_;
  std::unique_ptr<AccessServer> primary_;
  std::unique_ptr<AccessServer> second_;
  std::unique_ptr<PeerHttp> http_;
  RobotMenuService robotMenu_;
  PeerFileServer files_;
  PeerVoiceText voiceText_;
  bool httpStarted_ = false;
};

}  // namespace testpeer
