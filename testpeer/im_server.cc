/*
 * Runs a scripted message server on one thread of its own: run() polls the listener and the client
 * connections, decodes frames into packets, and answers them from a fixture and from helper
 * services for groups, organisation data, mail and robots. Control calls may come from other
 * threads; they change state under mu_, signal the waker, and in some cases wait on changed_ until
 * the server thread has applied the change. Outgoing bytes take two routes: answers go straight to
 * a connection's out buffer, while scripted deliveries wait in pending_ until their due time.
 * TestPeer joins this server with two access servers and an HTTP server, started in an order that
 * lets each use the address of an earlier one.
 */
#include "testpeer/im_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/clock.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_chat_kinds.h"
#include "testpeer/peer_robot_files.h"
#include "testpeer/peer_service_accounts.h"

namespace testpeer {

struct ImServer::Connection {
  // Taken from the running count of accepted connections, so the first is 1 and no later
  // connection reuses it. Pending deliveries refer to a connection by this number, not by pointer,
  // so bytes for one that has gone find no match and are dropped.
  std::size_t id = 0;
  Fd fd;
  FrameCollector in;
  // Bytes ready to be written now. The server thread writes as much as the socket takes and keeps
  // the rest for the next round.
  Bytes out;
  // Empty until a login frame has yielded a session key. Until then nothing can be enciphered for
  // this connection, so framed() gives no frame for the AES types.
  std::optional<StreamCipher> cipher;
  // Stays 0 until a login is accepted, and forUser() treats 0 as nobody.
  std::uint32_t userId = 0;
  // Empty before the first packet, which may therefore start at whatever number it likes.
  std::optional<std::uint32_t> lastSequence;
  // A mark, not the closing itself: run() removes marked connections in its next round. Until then
  // they are still in connections_, so lookups must skip them.
  bool closed = false;
  // Closed as soon as what is queued has been written.
  bool closeWhenWritten = false;
  // Closed at this time once what is queued has been written.
  std::optional<double> closeAt;
};

// Members are initialised in the order the class declares them, so fixture_ has to be declared
// ahead of table_, heartbeatResult_, logoutStatus_ and org_, which are all built from it.
ImServer::ImServer(PeerFixture fixture)
    : fixture_(std::move(fixture)),
      table_(fixture_.key),
      heartbeatResult_(fixture_.heartbeatResult),
      logoutStatus_(fixture_.logoutStatus),
      org_(fixture_) {
  // Called by the org service under the server's lock.
  org_.setOnlineCheck([this](std::uint32_t user) { return forUser(user) != nullptr; });
  listener_ = listenOn(fixture_.host, fixture_.imPort);
  // Without a listener no thread is started, so there is nobody to apply control calls or to serve
  // clients.
  if (!listener_.valid()) return;
  port_ = localPort(listener_.get());
  // Started last, because run() uses the members set up above from its first round on.
  thread_ = std::make_unique<platform::Thread>("peer-im-" + std::to_string(port_), [this] { run(); });
}

// The server thread may be parked in a poll without a time limit, so the flag alone would go
// unnoticed; the waker ends the poll. The thread is then ended here, before the members it uses
// are destroyed.
ImServer::~ImServer() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
  }
  waker_.signal();
  thread_.reset();
}

// ---- Control ----

ImServer::Connection* ImServer::newest() {
  // Searched from the back because acceptAll() appends. A closed connection that has not yet been
  // removed is passed over.
  for (auto it = connections_.rbegin(); it != connections_.rend(); ++it) {
    if (!(*it)->closed) return it->get();
  }
  return nullptr;
}

// Gives the latest open connection when a user is logged in more than once. The caller must hold
// mu_, and the pointer is good only while it does, since run() may erase the connection
// afterwards. User 0 is refused first, or every connection still waiting for its login would
// match.
ImServer::Connection* ImServer::forUser(std::uint32_t userId) const {
  if (userId == 0) return nullptr;
  for (auto it = connections_.rbegin(); it != connections_.rend(); ++it) {
    if (!(*it)->closed && (*it)->userId == userId) return it->get();
  }
  return nullptr;
}

void ImServer::queue(Bytes bytes, const Delivery& d, std::optional<std::uint8_t> aesFrameType) {
  queueOn(newest(), std::move(bytes), d, aesFrameType);
}

// Tells post_ the message id and net id of a notice that a script built itself, because such a
// notice did not get its net id from post_.post(). It must see the packet in clear, so callers run
// it before enciphering. Other commands, and message notices shorter than their fixed head, are
// ignored.
void ImServer::noteHandMade(const Bytes& packet) {
  const auto p = readPacket(packet);
  if (p && p->command == kServiceAccountPush) {
    if (const auto ids = serviceAccountPushIds(p->body)) post_.noteHandMade(ids->first, ids->second);
    return;
  }
  if (!p || p->command != cmd::kMsgNotice || p->body.size() < msg_notice::kHeadSize) return;
  In in(std::span<const std::uint8_t>(p->body).subspan(msg_notice::kMsgIdAt));
  const std::uint64_t msgId = in.u64();
  In net(std::span<const std::uint8_t>(p->body).subspan(msg_notice::kNetIdAt));
  post_.noteHandMade(msgId, static_cast<std::uint32_t>(net.u32()));
}

// With aesFrameType set, the bytes are a clear packet to be enciphered and framed here; without it
// they go out exactly as given. The caller holds mu_. A missing connection or cipher is recorded
// as a violation, so a script that sends too early shows up in the test's result.
void ImServer::queueOn(Connection* c, Bytes bytes, const Delivery& d, std::optional<std::uint8_t> aesFrameType) {
  if (c == nullptr) {
    violations_.push_back("control: nothing to send on, no connection is open");
    return;
  }
  if (aesFrameType) noteHandMade(bytes);
  if (aesFrameType) {
    if (!c->cipher) {
      violations_.push_back("control: an enciphered frame needs a logged-in connection");
      return;
    }
    bytes = makeFrame(*aesFrameType, c->cipher->encrypt(bytes));
  }
  // The cuts count bytes of the finished frame, header included, since framing has already been
  // done. For 10 bytes cut at {3, 3, 20} with delay 1 and gap 2 at time 50, bytes 0-2 fall due at
  // 51, the second 3 is skipped, 20 is clipped to 10 so bytes 3-9 fall due at 53, and the final
  // cut at 10 adds nothing.
  const double start = platform::monotonicNow() + d.delay;
  std::vector<std::size_t> cuts = d.splitAt;
  cuts.push_back(bytes.size());
  std::size_t from = 0;
  double due = start;
  for (std::size_t cut : cuts) {
    cut = std::min(cut, bytes.size());
    if (cut <= from) continue;
    // With a gap of 0 all pieces share one due time, so pending_ has to keep entries with equal
    // keys, in the order they were added.
    pending_.emplace(due, Pending{c->id, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(cut))});
    from = cut;
    due += d.gap;
  }
  // The server thread worked out its poll timeout before these entries existed; waking it makes it
  // compute a new one.
  waker_.signal();
}

void ImServer::sendPacket(std::uint16_t command, Bytes body, Delivery delivery, std::uint8_t frameType) {
  std::lock_guard<std::mutex> l(mu_);
  Bytes packet = makePacket(command, 0, body);
  // For the two AES packet types the packet is handed on in clear, because the key belongs to the
  // connection that queue() picks. For any other type the frame can be finished here.
  if (frameType == frame::kAesPacket || frameType == frame::kAesPacketAlt) {
    queue(std::move(packet), delivery, frameType);
  } else {
    queue(makeFrame(frameType, packet), delivery, std::nullopt);
  }
}

void ImServer::sendFrame(std::uint8_t type, Bytes payload, Delivery delivery) {
  std::lock_guard<std::mutex> l(mu_);
  if (type == frame::kProtocolAes) {
    queue(std::move(payload), delivery, type);
  } else {
    queue(makeFrame(type, payload), delivery, std::nullopt);
  }
}

void ImServer::sendRaw(Bytes bytes, Delivery delivery) {
  std::lock_guard<std::mutex> l(mu_);
  queue(std::move(bytes), delivery, std::nullopt);
}

// Builds a frame without sending it, so a script can alter it or join several before passing them
// to sendRaw(). An AES frame is enciphered for the newest open connection and can be read only
// there; the result is empty when that connection has no cipher yet.
Bytes ImServer::framePacket(std::uint16_t command, const Bytes& body, std::uint8_t frameType) {
  std::lock_guard<std::mutex> l(mu_);
  const Bytes packet = makePacket(command, 0, body);
  noteHandMade(packet);
  if (frameType != frame::kAesPacket && frameType != frame::kAesPacketAlt) return makeFrame(frameType, packet);
  Connection* c = newest();
  if (c == nullptr || !c->cipher) return {};
  return makeFrame(frameType, c->cipher->encrypt(packet));
}

// The notice goes to the named user's connection, or to the newest one when that user has none.
// The body names userId either way, so a script can send a client a kick that is meant for
// somebody else.
void ImServer::kick(std::uint32_t userId) {
  std::lock_guard<std::mutex> l(mu_);
  Connection* c = forUser(userId);
  queueOn(c ? c : newest(), makePacket(cmd::kKickNotice, 0, Out().u32(userId).take()), {}, frame::kAesPacket);
}

void ImServer::disable(std::uint32_t userId) {
  std::lock_guard<std::mutex> l(mu_);
  Connection* c = forUser(userId);
  queueOn(c ? c : newest(), makePacket(cmd::kForbidNotice, 0, Out().u32(userId).u8(0).u32(0).take()), {},
          frame::kAesPacket);
}

bool ImServer::online(std::uint32_t userId) const {
  std::lock_guard<std::mutex> l(mu_);
  return forUser(userId) != nullptr;
}

// Unlike kick() and disable(), this does not fall back to the newest connection: a user who is not
// logged in is recorded as a violation and nothing is sent.
void ImServer::sendPacketTo(std::uint32_t userId, std::uint16_t command, Bytes body, Delivery delivery) {
  std::lock_guard<std::mutex> l(mu_);
  Connection* c = forUser(userId);
  if (c == nullptr) {
    violations_.push_back("control: user " + std::to_string(userId) + " is not logged in");
    return;
  }
  queueOn(c, makePacket(command, 0, body), delivery, frame::kAesPacket);
}

void ImServer::cut(std::uint32_t userId) {
  std::unique_lock<std::mutex> l(mu_);
  // Marks every session of the user, not just the latest. Passing 0 picks the connections that
  // have not logged in.
  for (auto& c : connections_) {
    if (c->userId == userId) c->closed = true;
  }
  // The server thread closes them and wakes us; a connection already gone
  // needs nothing more.
  waker_.signal();
  // Waits until the connections have left the list, not merely until they are marked, so open()
  // and online() agree with the cut on return. The wait also ends on stop_, since after that no
  // thread is left to remove them. It must not be called from a handler or observer, which run on
  // the very thread it waits for.
  changed_.wait(l, [&] {
    return stop_ || std::none_of(connections_.begin(), connections_.end(),
                                 [&](const auto& c) { return c->userId == userId; });
  });
}

// The message is stored first and then sent if the user has an open connection. Otherwise it stays
// with post_ until the user's offline request is served by sendOffline(). The returned net id
// identifies this one delivery record in either case.
std::uint32_t ImServer::post(std::uint32_t userId, MessageSpec notice) {
  std::lock_guard<std::mutex> l(mu_);
  const std::uint32_t netId = post_.post(userId, std::move(notice));
  deliverNow(userId, netId);
  waker_.signal();
  return netId;
}

void ImServer::setSendResult(std::int32_t result) {
  std::lock_guard<std::mutex> l(mu_);
  sendResult_ = result;
}

void ImServer::setCheckTimeAnswered(bool answered) {
  std::lock_guard<std::mutex> l(mu_);
  checkTimeAnswered_ = answered;
}

void ImServer::setOfflineCountAnswered(bool answered) {
  std::lock_guard<std::mutex> l(mu_);
  offlineCountAnswered_ = answered;
}

void ImServer::setLoginAnswered(bool answered) {
  std::lock_guard<std::mutex> l(mu_);
  loginAnswered_ = answered;
}

void ImServer::sendReadNotice(std::uint32_t sender, std::uint32_t reader, std::uint64_t msgId, std::uint32_t time) {
  if (!online(sender)) {
    receipts_.hold(sender, buildMsgReadNotice(reader, sender, msgId, time));
    return;
  }
  sendPacketTo(sender, cmd::kMsgReadNotice, buildMsgReadNotice(reader, sender, msgId, time));
}

// The change runs with mu_ held, so it must not call a method of this server that locks, and must
// not keep the reference. The key table, heartbeat result and logout status were derived from the
// fixture at construction; altering the fixture here does not refresh them.
void ImServer::updateFixture(const std::function<void(PeerFixture&)>& change) {
  std::lock_guard<std::mutex> l(mu_);
  change(fixture_);
}

PeerFixture ImServer::fixture() const {
  return locked([&] { return fixture_; });
}

void ImServer::setPageSize(std::size_t records) {
  std::lock_guard<std::mutex> l(mu_);
  org_.setPageSize(records);
}

void ImServer::setFixedGroupPageSize(std::size_t members) {
  std::lock_guard<std::mutex> l(mu_);
  org_.setFixedGroupPageSize(members);
}

void ImServer::setSyncType(std::int32_t result, SyncKindSpec depts, SyncKindSpec links) {
  std::lock_guard<std::mutex> l(mu_);
  org_.setSyncType(result, std::move(depts), std::move(links));
}

// The callback runs under mu_, which cannot be locked twice by one thread, so it must not call
// back into the server's locking methods or keep the reference.
void ImServer::convSettings(const std::function<void(ConvSettingsService&)>& use) {
  std::lock_guard<std::mutex> l(mu_);
  use(convSettings_);
}

void ImServer::setRoamingModiResult(std::int32_t result) {
  std::lock_guard<std::mutex> l(mu_);
  org_.setRoamingModiResult(result);
}

void ImServer::cutNextDeptSync() {
  std::lock_guard<std::mutex> l(mu_);
  cutNextDeptSync_ = true;
}

void ImServer::paceNextOffline(double gap) {
  std::lock_guard<std::mutex> l(mu_);
  // The largest possible count means no message is held back; false means the connection stays
  // open after the last one. Like a cut, this applies to one offline request and is then used up.
  cutNextOffline_ = OfflinePace{std::numeric_limits<std::size_t>::max(), gap, false};
}

void ImServer::cutNextOffline(std::size_t delivered, double gap) {
  std::lock_guard<std::mutex> l(mu_);
  cutNextOffline_ = OfflinePace{delivered, gap, true};
}

void ImServer::setProfileChangeAnswer(ProfileChangeAnswer answer) {
  std::lock_guard<std::mutex> l(mu_);
  org_.setProfileChangeAnswer(answer);
}

void ImServer::sendUserDataNotice(std::uint32_t userId, std::uint8_t dataType, std::uint8_t operation,
                                  const std::vector<std::uint32_t>& ids) {
  Bytes notice;
  {
    // The lock is limited to this block because sendPacketTo() takes it again. The stored data is
    // changed even if the user is not logged in; in that case only the notice is missing, and a
    // violation is recorded.
    std::lock_guard<std::mutex> l(mu_);
    notice = org_.changeUserData(userId, dataType, operation, ids, serverTimeLocked());
  }
  sendPacketTo(userId, cmd::kRoamingDataModiNotice, std::move(notice));
}

void ImServer::sendFixedGroup(std::uint32_t userId, const PeerFixedGroup& group, std::size_t perPage) {
  for (Bytes& page : buildRegularGroupPages(group, perPage)) {
    sendPacketTo(userId, cmd::kCreateRegularGroupNotice2, std::move(page));
  }
}

void ImServer::sendFixedGroupDelete(std::uint32_t userId, const std::string& groupId, std::uint32_t stamp) {
  sendPacketTo(userId, cmd::kDeleteRegularGroupNotice, buildRegularGroupDelete(stamp, groupId));
}

std::uint32_t ImServer::serverTime() const {
  std::lock_guard<std::mutex> l(mu_);
  return serverTimeLocked();
}

// The machine's clock: posted messages, the client's own sends and new
// groups all carry it, so one clock orders everything the server hands out.
// The fixture's stamps stay on what it stores.
std::uint32_t ImServer::serverTimeLocked() const { return static_cast<std::uint32_t>(platform::wallNow()); }

void ImServer::sendMessage(const MessageSpec& message, Delivery delivery) {
  sendPacket(cmd::kMsgNotice, buildMessageNotice(message), std::move(delivery));
}

void ImServer::sendStatusBitmap(std::uint32_t first, std::uint32_t last, std::span<const std::uint8_t> values) {
  sendFrame(frame::kFullStatus, buildStatusBitmap(first, last, values));
}

// The frame is queued before the table changes, and in a lock of its own, because sendFrame()
// locks mu_ itself. Sessions already logged in keep their cipher, which comes from their session
// key; the new numbers matter from the next login frame on.
void ImServer::sendKeyUpdate(KeyNumbers key) {
  const std::string text = keyFileText(key);
  sendFrame(frame::kKeyUpdate, Bytes(text.begin(), text.end()));
  std::lock_guard<std::mutex> l(mu_);
  fixture_.key = key;
  table_ = KeyTable(key);
}

void ImServer::dropConnections() {
  std::unique_lock<std::mutex> l(mu_);
  dropAll_ = true;
  waker_.signal();
  // run() clears dropAll_ and removes the connections within one hold of the lock, so when this
  // wait ends they are gone from the list.
  changed_.wait(l, [&] { return !dropAll_ || stop_; });
}

void ImServer::setRefusing(bool refusing) {
  std::unique_lock<std::mutex> l(mu_);
  wantRefusing_ = refusing;
  waker_.signal();
  changed_.wait(l, [&] { return refusing_ == wantRefusing_ || stop_; });
}

void ImServer::setHeartbeatResult(std::uint32_t result) {
  std::lock_guard<std::mutex> l(mu_);
  heartbeatResult_ = result;
}

// An accepted password change (field 6) becomes the account's password, so
// the next login must send the new one.
void ImServer::applyAcceptedPassword(const std::vector<Reply>& replies) {
  constexpr std::uint8_t kPasswordField = 6;
  const auto& seen = org_.profileChanges();
  // Looks at the latest profile change that org_ has recorded. This is the request just served
  // only because serve() calls this method directly after org_.serve(), under the same lock.
  if (seen.empty() || seen.back().field != kPasswordField) return;
  for (const Reply& reply : replies) {
    // The first four bytes of the answer hold the result. Anything but 0 is a refusal and leaves
    // the stored password as it was; an answer too short to hold a result is passed over.
    if (reply.command != cmd::kModiInfoAck || reply.body.size() < 4) continue;
    if (In(reply.body).u32() != 0) return;
    for (PeerAccount& account : fixture_.accounts) {
      if (account.userId == seen.back().userId) account.password = seen.back().value;
    }
  }
}

std::vector<std::uint8_t> ImServer::logoutTypes() const {
  return locked([&] { return logoutTypes_; });
}

void ImServer::setLogoutStatus(std::uint8_t status) {
  std::lock_guard<std::mutex> l(mu_);
  logoutStatus_ = status;
}

void ImServer::setHandler(std::uint16_t command, RequestHandler handler) {
  SessionHandler wrapped;
  // An empty handler must stay empty. Wrapped in a lambda it would look set, and the first
  // matching packet would call an empty std::function, which throws. Left empty, it gives the
  // command back to the built-in service.
  if (handler) wrapped = [h = std::move(handler)](const ReceivedPacket& p) { return SessionReplies{h(p), {}}; };
  setSessionHandler(command, std::move(wrapped));
}

void ImServer::setLoginObserver(std::function<void(std::uint32_t userId)> observer) {
  std::lock_guard<std::mutex> l(mu_);
  loginObserver_ = std::move(observer);
}

void ImServer::setSessionHandler(std::uint16_t command, SessionHandler handler) {
  std::lock_guard<std::mutex> l(mu_);
  handlers_[command] = std::move(handler);
}

// ---- Observation ----

std::vector<ReceivedPacket> ImServer::received() const {
  return locked([&] { return received_; });
}

std::vector<ReceivedPacket> ImServer::received(std::uint16_t command) const {
  std::lock_guard<std::mutex> l(mu_);
  std::vector<ReceivedPacket> out;
  for (const ReceivedPacket& p : received_) {
    if (p.command == command) out.push_back(p);
  }
  return out;
}

std::vector<MsgReadSeen> ImServer::readNotices() const {
  std::vector<MsgReadSeen> out;
  std::string error;
  // received() takes the lock itself, so none is held here. Bodies that cannot be read are left
  // out of the result.
  for (const ReceivedPacket& p : received(cmd::kMsgRead)) {
    if (auto read = readMsgRead(p.body, error)) out.push_back(*read);
  }
  return out;
}

std::vector<SentMessage> ImServer::sent() const {
  return locked([&] { return sent_; });
}

std::vector<AckRecord> ImServer::acks() const {
  return locked([&] { return post_.acks(); });
}

std::vector<DeliveryRecord> ImServer::deliveries() const {
  return locked([&] { return post_.deliveries(); });
}

std::vector<MessageSpec> ImServer::waiting(std::uint32_t userId) const {
  return locked([&] { return post_.waiting(userId); });
}

std::vector<std::string> ImServer::checkAcks(const AckExpectation& expected) const {
  return locked([&] { return testpeer::checkAcks(post_.acks(), expected); });
}

std::vector<RoamingSyncSeen> ImServer::roamingSyncs() const {
  return locked([&] { return org_.roamingSyncs(); });
}

std::vector<RoamingModiSeen> ImServer::roamingModis() const {
  return locked([&] { return org_.roamingModis(); });
}

std::vector<RegularGroupSyncSeen> ImServer::regularGroupSyncs() const {
  return locked([&] { return org_.regularGroupSyncs(); });
}

std::vector<ModiInfoSeen> ImServer::profileChanges() const {
  return locked([&] { return org_.profileChanges(); });
}

std::vector<LoginRecord> ImServer::logins() const {
  return locked([&] { return logins_; });
}

std::vector<std::string> ImServer::violations() const {
  return locked([&] { return violations_; });
}

std::size_t ImServer::accepted() const {
  return locked([&] { return accepted_; });
}

std::size_t ImServer::open() const {
  std::lock_guard<std::mutex> l(mu_);
  // Marked connections may still be in the list until the next round of run(), so they are not
  // counted.
  return static_cast<std::size_t>(
      std::count_if(connections_.begin(), connections_.end(), [](const auto& c) { return !c->closed; }));
}

std::size_t ImServer::unsent() const {
  std::lock_guard<std::mutex> l(mu_);
  std::size_t n = 0;
  // Adds both places where outgoing bytes can wait: those ready but not yet taken by the socket,
  // and those whose time has not come.
  for (const auto& c : connections_) n += c->out.size();
  for (const auto& [due, p] : pending_) n += p.bytes.size();
  return n;
}

KeyNumbers ImServer::key() const {
  std::lock_guard<std::mutex> l(mu_);
  return fixture_.key;
}

// ---- Serving ----

double ImServer::nextDue() const {
  // Returns the earliest moment at which run() has something to do without being woken, or -1 for
  // none, which becomes a poll without a limit. With a delivery due at 12.0, a close at 11.5 and
  // the time at 11.2, it returns 11.5 and the poll waits 0.3 seconds.
  double due = pending_.empty() ? -1 : pending_.begin()->first;
  for (const auto& c : connections_) {
    if (c->closeAt && (due < 0 || *c->closeAt < due)) due = *c->closeAt;
  }
  return due;
}

void ImServer::run() {
  std::vector<pollfd> fds;
  for (;;) {
    double timeout = -1;
    {
      std::lock_guard<std::mutex> l(mu_);
      if (stop_) break;
      if (wantRefusing_ != refusing_) {
        if (wantRefusing_) {
          listener_.reset();
        } else {
          // Listens on the port obtained at the start, not on the fixture's, which may have left
          // the choice open. Clients that already know the address can then connect again.
          listener_ = listenOn(fixture_.host, port_);
        }
        refusing_ = wantRefusing_;
        changed_.notifyAll();
      }
      if (dropAll_) {
        for (auto& c : connections_) c->closed = true;
        dropAll_ = false;
        changed_.notifyAll();
      }
      // One reading of the clock serves the whole round, so what is due, what is to be closed and
      // the poll timeout all agree.
      const double now = platform::monotonicNow();
      // Due bytes are moved to the out buffers before the writing step below, so they can leave in
      // this same round. The map is ordered by due time, so the loop stops at the first entry that
      // lies in the future.
      while (!pending_.empty() && pending_.begin()->first <= now) {
        const Pending& p = pending_.begin()->second;
        for (auto& c : connections_) {
          if (c->id == p.connection && !c->closed) c->out.insert(c->out.end(), p.bytes.begin(), p.bytes.end());
        }
        pending_.erase(pending_.begin());
      }
      for (auto& c : connections_) {
        if (c->closed || c->out.empty()) continue;
        // The socket may take just a part: from 100 queued bytes with 60 written, 40 stay at the
        // front for the next round. A full socket gives 0 and changes nothing; a negative value
        // means the connection is gone.
        const long n = writeSome(c->fd.get(), c->out);
        if (n < 0) {
          c->closed = true;
        } else {
          c->out.erase(c->out.begin(), c->out.begin() + n);
        }
      }
      for (auto& c : connections_) {
        // Checked after writing, so a connection whose last bytes have just been handed over is
        // closed in the same round, while one with bytes left stays until they are out.
        if ((c->closeWhenWritten || (c->closeAt && *c->closeAt <= now)) && c->out.empty()) c->closed = true;
      }
      const std::size_t before = connections_.size();
      std::erase_if(connections_, [](const auto& c) { return c->closed; });
      // Wakes cut(), which waits for the removal of a user's connections.
      if (connections_.size() != before) changed_.notifyAll();
      if (const double due = nextDue(); due >= 0) timeout = std::max(0.0, due - now);

      fds.clear();
      fds.push_back({waker_.fd(), POLLIN, 0});
      // The listener keeps its slot even while refusing, with no events asked for. The connections
      // therefore start at index 2 in every round.
      fds.push_back({listener_.get(), static_cast<short>(listener_.valid() ? POLLIN : 0), 0});
      for (auto& c : connections_) {
        // Room to write is asked for only while bytes are waiting; an idle socket is nearly always
        // writable and would end every poll at once.
        fds.push_back({c->fd.get(), static_cast<short>(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
      }
    }
    // The poll runs without the lock, so control calls can change the state meanwhile. They signal
    // the waker, and the next round picks up what they changed.
    platform::waitPoll(fds.data(), fds.size(), timeout);
    if (fds[0].revents != 0) waker_.drain();
    std::lock_guard<std::mutex> l(mu_);
    if (fds[1].revents != 0 && listener_.valid()) acceptAll();
    // Connections are only added or removed on this thread, so the poll
    // entries still line up with them.
    for (std::size_t i = 2; i < fds.size() && i - 2 < connections_.size(); ++i) {
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) readFrom(*connections_[i - 2]);
    }
  }
  std::lock_guard<std::mutex> l(mu_);
  // For callers still waiting on changed_: no further round will come, and their conditions also
  // accept stop_.
  changed_.notifyAll();
}

void ImServer::acceptAll() {
  // Takes every connection that is waiting, not just one. New ones are appended, so the poll
  // entries of the current round keep matching the older connections, and the new ones are first
  // polled in the next round.
  for (Fd fd = acceptOne(listener_.get()); fd.valid(); fd = acceptOne(listener_.get())) {
    auto c = std::make_unique<Connection>();
    c->id = ++accepted_;
    c->fd = std::move(fd);
    connections_.push_back(std::move(c));
  }
}

void ImServer::readFrom(Connection& c) {
  std::uint8_t buf[16384];
  bool ended = false;
  // Acknowledge at once: a client without TCP_NODELAY holds its next small
  // packet until this acknowledgement, in real time, while virtual time
  // may run on. Linux drops quick-ack mode by itself, so it is renewed at
  // every read.
  const int one = 1;
  ::setsockopt(c.fd.get(), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
  for (;;) {
    const ssize_t n = ::recv(c.fd.get(), buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0) {
      ended = true;
      break;
    }
    if (n < 0) {
      // These three codes mean there is nothing to read at the moment or the call was interrupted,
      // so the connection lives on and the next poll reports it again. Any other error counts as
      // its end.
      ended = errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
      break;
    }
    c.in.add(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
  }
  // Frames that arrived before the end still count (a logout right before
  // the client closes).
  while (!c.closed) {
    // One read can hold several frames or just part of one. next() is asked until it has no whole
    // frame left, and the rest stays in the collector for the next read. The loop also ends as
    // soon as a frame has caused the connection to be closed.
    std::optional<Frame> f = c.in.next();
    if (!f) break;
    handleFrame(c, *f);
  }
  if (!c.in.error().empty()) violation(c, c.in.error(), true);
  if (ended) c.closed = true;
}

// Records a breach of the protocol under the connection's number. With close set, the connection
// is only marked here; callers must return by themselves to stop handling the input.
void ImServer::violation(Connection& c, const std::string& what, bool close) {
  violations_.push_back("connection " + std::to_string(c.id) + ": " + what);
  if (close) c.closed = true;
}

void ImServer::handleFrame(Connection& c, const Frame& f) {
  switch (f.type) {
    case frame::kLogin: {
      // The payload is a key part of fixed size followed by the enciphered login packet, so at
      // least one byte has to follow the key part. Every failure in this case closes the
      // connection, because without a session key nothing later could be read.
      if (f.payload.size() < frame::kKeyPartSize + 1) {
        violation(c, "login frame of " + std::to_string(f.payload.size()) + " payload bytes", true);
        return;
      }
      const auto key = table_.recover(std::span<const std::uint8_t>(f.payload).first(frame::kKeyPartSize));
      if (!key) {
        violation(c, "key part does not decode under the server's key numbers", true);
        return;
      }
      if (!isWellFormedSessionKey(*key)) {
        violation(c, "session key is not 10 capitals, 5 digits 0-8 and a 9", true);
        return;
      }
      // The cipher is set before the packet is handled, since the answer to the login is already
      // enciphered with it.
      c.cipher.emplace(*key);
      const auto clear = c.cipher->decrypt(std::span<const std::uint8_t>(f.payload).subspan(frame::kKeyPartSize));
      if (!clear) {
        violation(c, "login packet is not in the AES stream form", true);
        return;
      }
      // Entered before the packet is parsed, with an empty request and result 0, which
      // handlePacket() fills in. A login that is deliberately left unanswered thus still appears
      // in logins(), with its key.
      logins_.push_back(LoginRecord{c.id, {}, *key, 0});
      handlePacket(c, f.type, *clear);
      return;
    }
    case frame::kAesRequest: {
      if (!c.cipher) {
        violation(c, "AES frame before the login frame", true);
        return;
      }
      const auto clear = c.cipher->decrypt(f.payload);
      if (!clear) {
        violation(c, "frame 103 is not in the AES stream form", true);
        return;
      }
      handlePacket(c, f.type, *clear);
      return;
    }
    case frame::kClear:
      handlePacket(c, f.type, f.payload);
      return;
    default:
      // An unexpected type is noted but the connection goes on, as the frame boundaries are still
      // known.
      violation(c, "frame type " + std::to_string(f.type) + " from the client", false);
  }
}

void ImServer::handlePacket(Connection& c, std::uint8_t frameType, std::span<const std::uint8_t> clear) {
  const auto p = readPacket(clear);
  if (!p) {
    violation(c, "packet of " + std::to_string(clear.size()) + " bytes has no header", true);
    return;
  }
  // The wrong length, like the sequence and frame type checks below, is recorded without closing,
  // and the packet is still served. One test can so collect several violations.
  if (p->length != clear.size()) {
    violation(c, "command " + std::to_string(p->command) + ": header length " + std::to_string(p->length) +
                     " for a packet of " + std::to_string(clear.size()) + " bytes",
              false);
  }
  if (c.lastSequence && p->sequence != *c.lastSequence + 1) {
    violation(c, "command " + std::to_string(p->command) + ": sequence " + std::to_string(p->sequence) +
                     " after " + std::to_string(*c.lastSequence),
              false);
  }
  // The received number becomes the new base even after a gap. When 9 follows 7, one violation is
  // recorded, and 10 is then accepted as the next.
  c.lastSequence = p->sequence;
  if ((frameType == frame::kLogin) != (p->command == cmd::kLogin)) {
    violation(c, "command " + std::to_string(p->command) + " in frame type " + std::to_string(frameType), false);
  }
  ReceivedPacket r{c.id, frameType, p->length, p->command, p->sequence, p->body, platform::monotonicNow()};
  // Recorded before it is served, so received() also lists packets that are refused or never
  // answered. The time is the moment of handling on the monotonic clock.
  received_.push_back(r);

  switch (p->command) {
    case cmd::kLogin: {
      std::string error;
      const auto login = readLoginRequest(p->body, error);
      if (!login) {
        violation(c, error, true);
        return;
      }
      // The first matching reason wins: a disabled account gets the disabled result even when the
      // password is wrong as well.
      const PeerAccount* account = fixture_.findAccount(login->account);
      std::uint8_t result = login_result::kOk;
      if (account == nullptr) {
        result = login_result::kUnknownAccount;
      } else if (account->disabled) {
        result = login_result::kDisabled;
      } else if (account->password != login->password) {
        result = login_result::kWrongPassword;
      }
      LoginRecord& record = logins_.back();
      record.request = *login;
      // The user id stays 0 too, so the connection does not count as logged in and built-in
      // services refuse its later commands.
      if (!loginAnswered_) return;  // left waiting
      record.result = result;
      if (result == login_result::kOk) c.userId = account->userId;
      // Rights set for the next login are put into the fixture just for building this one answer.
      // With rights 3 and 7 set for the next login, this answer is built with 7, the fixture then
      // holds 3 again, and the login after that gets 3. A refused login does not use them up.
      const std::uint16_t keptRights = fixture_.session.rights;
      if (result == login_result::kOk && fixture_.session.nextLoginRights) {
        fixture_.session.rights = *fixture_.session.nextLoginRights;
        fixture_.session.nextLoginRights.reset();
      }
      answer(c, Reply{cmd::kLoginAck,
                      buildLoginAnswer(result, fixture_, result == login_result::kOk ? account : nullptr,
                                       serverTimeLocked())});
      fixture_.session.rights = keptRights;
      // The server sends the special list unasked after every login.
      if (result == login_result::kOk) {
        if (auto specials = buildSpecialList(fixture_)) answer(c, Reply{cmd::kSpecialListAck, std::move(*specials)});
      }
      // The observer runs on the server thread with mu_ held, after the login answer has been
      // queued. It must not call the server's locking methods.
      if (result == login_result::kOk && loginObserver_) loginObserver_(c.userId);
      return;
    }
    case cmd::kAlive: {
      In in(p->body);
      const std::uint64_t user = in.u32();
      if (p->body.size() != 4 || user != c.userId) {
        violation(c, "heartbeat for user " + std::to_string(user) + " in " + std::to_string(p->body.size()) +
                         " bytes",
                  false);
      }
      // Answered even when the check above found a wrong user or size, with whatever result the
      // test has set.
      answer(c, Reply{cmd::kAliveAck, Out().u32(heartbeatResult_).take()});
      return;
    }
    case cmd::kLogout: {
      In in(p->body);
      const std::uint64_t user = in.u32();
      if (p->body.size() != logout::kBodySize || user != c.userId) {
        violation(c, "logout for user " + std::to_string(user) + " in " + std::to_string(p->body.size()) + " bytes",
                  false);
      }
      if (p->body.size() >= logout::kBodySize) logoutTypes_.push_back(p->body[logout::kBodySize - 1]);
      answer(c, Reply{cmd::kLogoutAck, Out().u32(c.userId).u8(logoutStatus_).take()});
      return;
    }
    default: {
      // A handler set by the test goes before the built-in service and also before the login check
      // below, so it can answer clients that have not logged in. Login, heartbeat and logout are
      // dealt with above and do not reach handlers.
      const auto h = handlers_.find(p->command);
      if (h != handlers_.end() && h->second) {
        // The handler runs with mu_ held and must not call the server's locking methods. Its
        // replies go first to the asking connection, then to other open sessions of the same user.
        const SessionReplies out = h->second(r);
        for (const Reply& reply : out.sender) answer(c, reply);
        for (const Reply& reply : out.otherSessions) toOtherSessions(c, reply);
        return;
      }
      if (c.userId == 0) {
        violation(c, "command " + std::to_string(p->command) + " before a successful login", false);
        return;
      }
      serve(c, r);
    }
  }
}

bool ImServer::serve(Connection& c, const ReceivedPacket& r) {
  std::string error;
  switch (r.command) {
    case cmd::kSendMsg: {
      auto m = readSendMsg(r.body, error);
      if (!m) {
        violation(c, error, false);
        return true;
      }
      m->connection = c.id;
      m->at = r.at;
      // Faults in a readable message are recorded, but it is still acknowledged and delivered.
      // Only a body that cannot be read gets no answer.
      for (const std::string& fault : sendFaults(*m, c.userId)) violation(c, fault, false);
      sent_.push_back(*m);
      answer(c, Reply{cmd::kSendMsgAck, buildSendAck(sendResult_, m->msgId)});
      // The pair of sender and message id lets a message be delivered once: a client that repeats
      // a send is acknowledged again, but the receivers get no second copy. A refused send is not
      // entered in the set, because the result is tested first, so repeating it after
      // setSendResult(0) does deliver it.
      if (sendResult_ == 0 && routed_.insert({m->sender, m->msgId}).second) {
        route(c, *m);
        std::vector<std::string> faults;
        if (auto reply = robot_.answer(*m, fixture_, serverTimeLocked(), faults)) {
          // The robot's reply takes the same way as any other message: stored first, then sent if
          // its receiver is connected.
          deliverNow(reply->receiver, post_.post(reply->receiver, *reply));
        }
        for (const std::string& fault : faults) violation(c, fault, false);
      }
      return true;
    }
    case cmd::kMsgNoticeAck: {
      In in(r.body);
      const auto user = static_cast<std::uint32_t>(in.u32());
      const std::uint64_t msgId = in.u64();
      const auto netId = static_cast<std::uint32_t>(in.u32());
      if (r.body.size() != request_size::kMsgNoticeAck || user != c.userId) {
        violation(c, "receipt for user " + std::to_string(user) + " in " + std::to_string(r.body.size()) + " bytes",
                  false);
      }
      // The receipt is matched against the user logged in on this connection, not the one named in
      // the body. An empty text means it was accepted.
      const std::string fault = post_.acknowledge(c.userId, c.id, msgId, netId, r.at);
      if (!fault.empty()) violation(c, fault, false);
      return true;
    }
    case cmd::kGetOfflineMsgNum: {
      In in(r.body);
      const auto user = static_cast<std::uint32_t>(in.u32());
      const auto terminal = in.u8();
      if (r.body.size() != request_size::kOfflineCount || user != c.userId || terminal != kPhoneTerminal) {
        violation(c, "offline request for user " + std::to_string(user) + ", terminal " + std::to_string(terminal) +
                         " in " + std::to_string(r.body.size()) + " bytes",
                  false);
      }
      if (offlineCountAnswered_) sendOffline(c);
      return true;
    }
    case cmd::kCheckTime: {
      In in(r.body);
      const auto serial = static_cast<std::uint32_t>(in.u32());
      if (r.body.size() != request_size::kCheckTime) {
        violation(c, "check of " + std::to_string(r.body.size()) + " bytes", false);
      }
      if (checkTimeAnswered_) answer(c, Reply{cmd::kCheckTimeAck, buildCheckTimeAck(serial, serverTimeLocked())});
      return true;
    }
    case cmd::kGetUserStatus:
      serveStatus(c, r);
      return true;
    case cmd::kSendMassMsg: {
      auto out = mass_.serve(r.body, c.userId, fixture_, serverTimeLocked());
      for (const std::string& fault : out.faults) violation(c, fault, false);
      if (out.answer) answer(c, *out.answer);
      for (const auto& [user, notice] : out.notices) {
        // These notices go to connected users only and are not kept for the others.
        if (Connection* to = forUser(user)) answer(*to, notice);
      }
      if (out.reply) deliverNow(out.reply->receiver, post_.post(out.reply->receiver, *out.reply));
      return true;
    }
    case cmd::kRobotSync: {
      std::vector<std::string> faults;
      for (const Reply& reply : robot_.serveSync(r.body, c.userId, fixture_, faults)) answer(c, reply);
      for (const std::string& fault : faults) violation(c, fault, false);
      return true;
    }
    case cmd::kCreateGroup:
    case cmd::kGetGroupInfo:
    case cmd::kModiGroup:
    case cmd::kModiMember:
    case cmd::kQuitGroup:
      serveGroup(c, r);
      return true;
    case conv_settings::kSetRcvFlag: {
      std::vector<std::string> faults;
      for (const Reply& reply : convSettings_.serveRcvFlag(r.body, c.userId, faults)) answer(c, reply);
      for (const std::string& fault : faults) violation(c, fault, false);
      return true;
    }
    case cmd::kMsgRead: {
      const auto read = readMsgRead(r.body, error);
      if (!read) {
        violation(c, error, false);
        return true;
      }
      if (read->userId != c.userId) violation(c, "read notice from user " + std::to_string(read->userId), false);
      answer(c, Reply{cmd::kMsgReadAck, buildMsgReadAck(0, read->sender, read->originMsgId)});
      if (Connection* to = forUser(read->sender)) {
        // The notice names the user logged in on this connection as the reader, whatever the
        // request says. A sender without a connection gets nothing, and this path does not hold
        // the notice for later.
        answer(*to, Reply{cmd::kMsgReadNotice, buildMsgReadNotice(c.userId, read->sender, read->originMsgId, read->time)});
      }
      return true;
    }
    default: {
      std::vector<std::string> faults;
      auto replies = org_.serve(r.command, r.body, c.userId, serverTimeLocked(), faults);
      for (const std::string& fault : faults) violation(c, fault, false);
      // No value means org_ does not serve this command, which is different from an empty list of
      // replies. Faults have already been recorded by then.
      if (!replies) return false;
      if (r.command == cmd::kModiInfo) applyAcceptedPassword(*replies);
      if (r.command == cmd::kGetDeptList && cutNextDeptSync_) {
        // Every page but the last, then the connection ends.
        cutNextDeptSync_ = false;
        replies->pop_back();
        // Set before the pages are queued, which works because run() looks at this flag in its
        // next round, on this same thread, when the pages are already in the out buffer.
        c.closeWhenWritten = true;
      }
      for (const Reply& reply : *replies) answer(c, reply);
      return true;
    }
  }
}

void ImServer::serveStatus(Connection& c, const ReceivedPacket& r) {
  In in(r.body);
  const auto company = static_cast<std::uint32_t>(in.u32());
  const auto terminal = in.u8();
  const auto user = static_cast<std::uint32_t>(in.u32());
  const auto kind = static_cast<std::uint8_t>(in.u8());
  const std::size_t n = in.u16();
  // The count has to agree with the size: n ids take 4 * n bytes after the fixed part, so a count
  // of 3 needs 12 more. A request that fails any of these checks gets no answer. Past this point
  // the loop below can read n ids from the body.
  if (in.bad() || r.body.size() != status_request::kFixed + 4 * n || user != c.userId ||
      company != fixture_.companyId || terminal != kPhoneTerminal || kind < 1 || kind > 3) {
    violation(c, "status request of " + std::to_string(r.body.size()) + " bytes: user " + std::to_string(user) +
                     ", company " + std::to_string(company) + ", terminal " + std::to_string(terminal) + ", kind " +
                     std::to_string(kind),
              false);
    return;
  }
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < n; ++i) ids.push_back(static_cast<std::uint32_t>(in.u32()));
  // The meaning of the ids depends on the kind. For common contacts the sent ids are replaced by
  // the list stored for the user; for departments they are department ids and are replaced by the
  // employees in them; otherwise they are the users asked about.
  if (kind == status_request::kCommonContacts) {
    ids = org_.userData(c.userId, 1);
  } else if (kind == status_request::kDepartment) {
    const std::vector<std::uint32_t> depts = ids;
    ids.clear();
    for (const PeerEmployee& e : fixture_.employees) {
      for (const PeerEmployeeDept& l : e.departments) {
        if (std::find(depts.begin(), depts.end(), l.deptId) != depts.end()) ids.push_back(e.id);
      }
    }
  }
  // Sorting puts the ids in the rising order that the runs below depend on, as they subtract the
  // first id from each later one without a sign. Removing repeats matters for employees who belong
  // to two of the requested departments, and keeps offline ids from being named twice.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // Connected users are online on a phone; the others as the fixture says.
  std::vector<std::uint32_t> offline;
  auto value = [&](std::uint32_t id) {
    if (forUser(id)) return status_bitmap::kOnPhone;
    const auto e = std::find_if(fixture_.employees.begin(), fixture_.employees.end(),
                                [id](const PeerEmployee& x) { return x.id == id; });
    const PeerPresence p = e == fixture_.employees.end() ? PeerPresence::Offline : e->presence;
    if (p == PeerPresence::Online) return status_bitmap::kOnComputer;
    if (p == PeerPresence::Away) return status_bitmap::kAway;
    // Besides giving the value, this collects the ids to be named in the status change further
    // down, so it must be called once for each id.
    offline.push_back(id);
    return status_bitmap::kNone;
  };
  // One bitmap per run of ids that fits its span. Frames travel as bare
  // bodies, not as packets.
  for (std::size_t from = 0; from < ids.size();) {
    const std::uint32_t first = ids[from];
    std::vector<std::uint8_t> values;
    std::size_t i = from;
    for (; i < ids.size() && ids[i] - first < status_bitmap::kIds; ++i) {
      // A slot is kept for every id between the first and the current one, and the gaps are filled
      // with no status. For ids 100 and 103 the list grows to 4 values: the user's own at 0 and 3,
      // none at 1 and 2.
      values.resize(ids[i] - first + 1, status_bitmap::kNone);
      values[ids[i] - first] = value(ids[i]);
    }
    const Bytes f = makeFrame(frame::kFullStatus, buildStatusBitmap(first, ids[i - 1], values));
    // Appended directly because answer() would wrap the body in a packet header first.
    c.out.insert(c.out.end(), f.begin(), f.end());
    from = i;
  }
  // The bitmap cannot say offline: a status change names them.
  for (std::size_t from = 0; from < offline.size(); from += status_change::kIdsMax) {
    PresenceBlock block;
    const std::size_t to = std::min(offline.size(), from + status_change::kIdsMax);
    block.groups[status_change::kOfflineGroup].assign(offline.begin() + from, offline.begin() + to);
    const Bytes f = makeFrame(frame::kStatusChange, roamingIdBlock(1, block.groups[0], &block));
    c.out.insert(c.out.end(), f.begin(), f.end());
  }
}

void ImServer::toMembers(const PeerGroup& g, std::uint32_t except, const Reply& reply) {
  for (std::uint32_t member : g.members) {
    // The member who caused the change is left out, as that connection gets an answer of its own.
    // Members without an open connection are skipped; nothing is stored for them.
    Connection* to = member == except ? nullptr : forUser(member);
    if (to != nullptr) answer(*to, reply);
  }
}

void ImServer::serveGroup(Connection& c, const ReceivedPacket& r) {
  std::string error;
  In in(r.body);
  // All group commands served here begin with the user and the group id, so both are read once for
  // all. The rename case goes on reading from where this stops.
  const auto user = static_cast<std::uint32_t>(in.u32());
  const std::string id = in.field(group::kIdSize);
  if (user != c.userId) violation(c, "command " + std::to_string(r.command) + " for user " + std::to_string(user), false);
  PeerGroup* g = fixture_.findGroup(id);
  switch (r.command) {
    case cmd::kCreateGroup: {
      const auto seen = readCreateGroup(r.body, error);
      if (!seen) {
        violation(c, error, false);
        return;
      }
      PeerGroup created{seen->groupId, seen->name, c.userId, seen->members};
      // An id already in use is answered with 1, and the existing group stays as it is.
      if (g != nullptr) {
        answer(c, Reply{cmd::kCreateGroupAck, buildGroupCreation(1, created, seen->time)});
        return;
      }
      // The creator belongs to the group even when the request does not list them, and is then put
      // first. Members {5, 6} created by user 4 become {4, 5, 6}; an existing entry keeps its
      // place.
      if (std::find(created.members.begin(), created.members.end(), c.userId) == created.members.end()) {
        created.members.insert(created.members.begin(), c.userId);
      }
      fixture_.groups.push_back(created);
      answer(c, Reply{cmd::kCreateGroupAck, buildGroupCreation(0, created, seen->time)});
      toMembers(created, c.userId, Reply{cmd::kCreateGroupNotice, buildGroupCreation(c.userId, created, seen->time)});
      return;
    }
    case cmd::kGetGroupInfo:
      if (r.body.size() != group::kInfoRequest) violation(c, "group information request of " + std::to_string(r.body.size()) + " bytes", false);
      answer(c, Reply{cmd::kGetGroupInfoAck, g ? buildGroupInfo(0, *g, 0) : buildGroupInfo(1, PeerGroup{id, "", 0, {}}, 0)});
      return;
    case cmd::kModiGroup: {
      const auto what = static_cast<std::uint8_t>(in.u8());
      const std::string value = in.field(group::kNameSize);
      const auto time = static_cast<std::uint32_t>(in.u32());
      if (r.body.size() != group::kModiGroup) violation(c, "group rename of " + std::to_string(r.body.size()) + " bytes", false);
      answer(c, Reply{cmd::kModiGroupAck, buildRenameAck(g ? 0 : 1, id, what, value, time)});
      if (g == nullptr) return;
      // Only kind 0 changes the stored name. Other kinds are still acknowledged and passed on to
      // the members.
      if (what == 0) g->name = value;
      toMembers(*g, c.userId, Reply{cmd::kModiGroupNotice, buildRenameNotice(id, what, value, c.userId, time)});
      return;
    }
    case cmd::kModiMember: {
      const auto seen = readModiMember(r.body, error);
      if (!seen) {
        violation(c, error, false);
        return;
      }
      answer(c, Reply{cmd::kModiMemberAck, buildMemberChange(g ? 0 : 1, id, seen->operation, seen->time, seen->members)});
      if (g == nullptr) return;
      // Everyone who was or now is a member hears of it.
      PeerGroup told = *g;
      // The group is changed while told collects old and new members together. If user 1 removes 3
      // from {1, 2, 3}, the group becomes {1, 2}, but told keeps 3, so both 2 and 3 get the
      // notice. Adding a present member or removing an absent one changes nothing.
      for (std::uint32_t m : seen->members) {
        const auto at = std::find(g->members.begin(), g->members.end(), m);
        if (seen->operation == 0 && at == g->members.end()) g->members.push_back(m);
        if (seen->operation != 0 && at != g->members.end()) g->members.erase(at);
        if (std::find(told.members.begin(), told.members.end(), m) == told.members.end()) told.members.push_back(m);
      }
      toMembers(told, c.userId, Reply{cmd::kModiMemberNotice,
                                      buildMemberChange(c.userId, id, seen->operation, seen->time, seen->members)});
      return;
    }
    case cmd::kQuitGroup: {
      if (r.body.size() != group::kInfoRequest) violation(c, "quit request of " + std::to_string(r.body.size()) + " bytes", false);
      // A test can silence or refuse the quit. Both cases return before the group is touched, so
      // the user stays a member.
      const PeerAnswerKnob knob = convSettings_.quitKnob();
      if (!knob.answered) return;
      if (knob.result != 0) {
        answer(c, Reply{cmd::kQuitGroupAck, buildQuitAck(static_cast<std::int16_t>(knob.result), id)});
        return;
      }
      answer(c, Reply{cmd::kQuitGroupAck, buildQuitAck(g ? 0 : 1, id)});
      if (g == nullptr) return;
      std::erase(g->members, c.userId);
      toMembers(*g, c.userId, Reply{cmd::kQuitGroupNotice, buildQuitNotice(c.userId, id)});
      return;
    }
  }
}

void ImServer::route(Connection& c, const SentMessage& m) {
  MessageSpec notice;
  notice.sender = m.sender;
  notice.groupId = m.groupId;
  notice.msgId = m.msgId;
  notice.groupFlag = m.isGroup() ? 1 : 0;
  notice.type = m.type;
  notice.mass = m.privateFlag;  // the notice's read-confirmation byte
  notice.receipt = m.receiptByte;
  notice.sourceId = m.extraId;
  notice.parts = 0;
  notice.time = m.time;
  notice.body.assign(m.body.begin(), m.body.end());
  std::vector<std::uint32_t> to;
  if (!m.isGroup()) {
    to.push_back(m.receiver);
  } else if (const PeerGroup* g = fixture_.findGroup(m.groupId)) {
    for (std::uint32_t member : g->members) {
      // The sender of a group message does not get it back.
      if (member != m.sender) to.push_back(member);
    }
  } else {
    // The list of receivers stays empty here, so the message goes to nobody, although the send
    // itself has already been acknowledged.
    violation(c, "send of message " + std::to_string(m.msgId) + " to unknown group \"" + m.groupId + "\"", false);
  }
  for (std::uint32_t user : to) {
    notice.receiver = user;
    // Each receiver gets a net id of their own, while the message id stays the sender's.
    deliverNow(user, post_.post(user, notice));
  }
}

void ImServer::deliverNow(std::uint32_t userId, std::uint32_t netId) {
  Connection* c = forUser(userId);
  // Without a connection the message is not marked as delivered and stays with post_ for a later
  // offline request.
  if (c == nullptr) return;
  // The delivery is noted with the connection and the time before the notice is queued, so a
  // receipt that comes back can be matched to it.
  const MessageSpec m = post_.deliver(netId, c->id, platform::monotonicNow());
  answer(*c, Reply{cmd::kMsgNotice, buildMessageNotice(m)});
}

void ImServer::sendOffline(Connection& c) {
  const double now = platform::monotonicNow();
  // Takes the setting and clears it in one step, so it shapes this request and the next one runs
  // normally.
  const auto cut = std::exchange(cutNextOffline_, std::nullopt);
  // The count covers everything due, while a cut limits the messages that follow. With 5 due and a
  // cut after 2, the client is told 5 and gets 2.
  const std::size_t count = post_.offlineDue(c.userId, c.id);
  const std::vector<MessageSpec> notices =
      post_.deliverOffline(c.userId, c.id, now, cut ? cut->delivered : std::numeric_limits<std::size_t>::max());
  answer(c, Reply{cmd::kGetOfflineMsgNumAck, buildOfflineCount(static_cast<std::uint32_t>(count))});
  // Read notices held while the user was away go out after the count and before the messages.
  for (Bytes& notice : receipts_.take(c.userId)) answer(c, Reply{cmd::kMsgReadNotice, std::move(notice)});
  if (!cut) {
    for (const MessageSpec& m : notices) answer(c, Reply{cmd::kMsgNotice, buildMessageNotice(m)});
    return;
  }
  // One notice per gap, then (for a cut) the end of the connection.
  double due = now;
  for (const MessageSpec& m : notices) {
    due += cut->gap;
    // Framed by hand instead of through answer(), because these frames must wait in pending_ for
    // their turn. At time 100 with gap 2, three messages fall due at 102, 104 and 106.
    if (auto frame = framed(c, Reply{cmd::kMsgNotice, buildMessageNotice(m)})) {
      pending_.emplace(due, Pending{c.id, std::move(*frame)});
    }
  }
  // One more gap after the last message, which is 108 in that example, so the last message has
  // left before the end comes. With no message delivered, the connection ends one gap from now.
  if (cut->close) c.closeAt = due + cut->gap;
  waker_.signal();
}

void ImServer::toOtherSessions(const Connection& c, const Reply& reply) {
  // Connections still waiting for their login all have user 0 and must not be taken for sessions
  // of one user.
  if (c.userId == 0) return;
  for (auto& other : connections_) {
    if (other.get() != &c && !other->closed && other->userId == c.userId) answer(*other, reply);
  }
}

std::optional<Bytes> ImServer::framed(const Connection& c, const Reply& r) {
  const Bytes packet = makePacket(r.command, 0, r.body);
  if (r.frameType == frame::kAesPacket || r.frameType == frame::kAesPacketAlt) {
    // No value tells the caller that this connection cannot carry an enciphered frame yet;
    // answer() then sends nothing and records nothing.
    if (!c.cipher) return std::nullopt;
    return makeFrame(r.frameType, c.cipher->encrypt(packet));
  }
  return makeFrame(r.frameType, packet);
}

void ImServer::answer(Connection& c, const Reply& r) {
  const std::optional<Bytes> frame = framed(c, r);
  if (!frame) return;
  // Has to come before the append below: scripted bytes already due would otherwise follow an
  // answer that was made after them.
  flushDue(c);
  c.out.insert(c.out.end(), frame->begin(), frame->end());
}

void ImServer::flushDue(Connection& c) {
  // Bytes queued for the connection and already due go out before an answer
  // written now: a script's packets keep the order they were sent in even
  // when the server thread has not yet moved the queue. A delivery still
  // spread over time is left alone (the answer must not land inside it).
  const double now = platform::monotonicNow();
  // A single later piece for this connection stops the whole flush. With pieces due at 49 and 52
  // and the time at 50, neither is moved here and run() sends them in turn; with pieces at 48 and
  // 49, both go ahead of the answer.
  for (auto it = pending_.upper_bound(now); it != pending_.end(); ++it) {
    if (it->second.connection == c.id) return;
  }
  for (auto it = pending_.begin(); it != pending_.end() && it->first <= now;) {
    // Due bytes of other connections stay in the queue; run() moves them in its next round.
    if (it->second.connection != c.id) {
      ++it;
      continue;
    }
    c.out.insert(c.out.end(), it->second.bytes.begin(), it->second.bytes.end());
    it = pending_.erase(it);
  }
}

void ImServer::setRobotPages(RobotPages pages) {
  std::lock_guard<std::mutex> l(mu_);
  robot_.setPages(pages);
}

void ImServer::setRobotFileBase(std::string base) {
  std::lock_guard<std::mutex> l(mu_);
  robot_.setFileBase(std::move(base));
}

std::vector<RobotQuestionSeen> ImServer::robotQuestions() const {
  return locked([&] { return robot_.questions(); });
}

std::vector<std::uint32_t> ImServer::robotSyncStamps() const {
  return locked([&] { return robot_.syncStamps(); });
}

// ---- TestPeer ----

TestPeer::TestPeer(PeerFixture fixture) : fixture_(std::move(fixture)) {
  // Comes before the access servers because defaultAnswer() asks it for its port, which is known
  // only once it listens.
  im_ = std::make_unique<ImServer>(fixture_);
  primary_ = std::make_unique<AccessServer>(fixture_.host, fixture_.primaryPort, defaultAnswer());
  second_ = std::make_unique<AccessServer>(fixture_.host, fixture_.secondPort, defaultAnswer());
  http_ = std::make_unique<PeerHttp>();
  httpStarted_ = http_->start().isOk();
  robotMenu_.install(*http_, "");
  if (!fixture_.robotMenu.empty()) robotMenu_.setMenu(fixture_.robotMenu);
  files_.install(*http_, "");
  voiceText_.install(*http_);
  RobotFileServer().install(*http_);
  // Needs the HTTP server to be started above, since the address is made from it.
  im_->setRobotFileBase(http_->url("robotfiles/"));
  // The callback holds a plain pointer, so it may run only while im_ exists. It also locks the
  // message server's mutex and therefore must not be called from code that already holds it.
  files_.setClock([im = im_.get()] { return static_cast<std::int64_t>(im->serverTime()); });
  for (MessageSpec& m : files_.configure(fixture_.fileServer)) im_->post(m.receiver, std::move(m));
  // Stored data of the fixture: the chat of every kind keeps the fixture's
  // own time (older than everything the run sends, below it in every list).
  for (HeldMessage& held : chatKindMessages(fixture_.chatKinds, fixture_.stamp(stamp_index::kServerTime))) {
    im_->post(held.userId, std::move(held.notice));
  }
}

bool TestPeer::ok() const { return im_->ok() && primary_->ok() && second_->ok() && httpStarted_; }

std::vector<std::string> TestPeer::violations() const {
  std::vector<std::string> all = im_->violations();
  auto add = [&](const char* server, const std::vector<std::string>& lines) {
    // Each line gets the name of its server in front, so lines from the two access servers can be
    // told apart. Those of the message server stand first, without a name.
    for (const std::string& line : lines) all.push_back(std::string(server) + ": " + line);
  };
  add("primary access", primary_->violations());
  add("second access", second_->violations());
  add("http", http_->violations());
  add("robot menu", robotMenu_.violations());
  add("file server", files_.violations());
  add("voice to text", voiceText_.violations());
  return all;
}

void TestPeer::serveFileMode(const std::string& password, PeerHttp::Serve how) {
  // A single copy of the fixture supplies both archives and their stamps, so a change made
  // meanwhile cannot leave them describing different states.
  const PeerFixture now = im_->fixture();
  im_->setSyncType(0, http_->serveDeptArchive(now, password, now.stamp(stamp_index::kDepartments), how),
                   http_->serveLinkArchive(now, password, now.stamp(stamp_index::kLinks), how));
}

AccessAnswerSpec TestPeer::defaultAnswer() const {
  AccessAnswerSpec a = fixture_.access;
  // A host or port that the fixture sets itself is kept, which lets a test send clients elsewhere.
  // Otherwise the answer leads to this peer's own message server, at the port it really got.
  if (a.imHost.empty()) a.imHost = fixture_.host;
  if (a.imPort == 0) a.imPort = im_->port();
  return a;
}

}  // namespace testpeer
