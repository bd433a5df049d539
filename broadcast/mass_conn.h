// MassConn: mass messages over the IM protocol.
//
// Sending (caller's thread): a stored mass record goes out as send packets
// (69) of at most 100 recipients; every full group of 100 under a new
// message id, then one more packet with the rest (also when that is none)
// under the record's own origin id. Every packet carries the record's
// origin id as the mass message id. The packet ids are remembered with the
// record, so the answers (70, message thread, through ServiceHooks) find it:
// an accepted last packet marks it sent (1, cmdId 13), a refused packet of
// either kind marks it failed (3), as does a packet the agent refuses.
//
// Message body by type, written field by field (integers big-endian):
//   text 0       10 zero bytes, then the UTF-8 text
//   picture 1, voice 2: the file block of 346 bytes:
//                0 u32 size (voice: seconds); 4 char[301] name; 305 char[41]
//                token; name and token cut (at a UTF-8 boundary) to leave
//                their terminating zero
//   long 7       the file block (name: the token and ".txt"), then 50 bytes
//                of the text's head, cut at a UTF-8 boundary
//   other        no body
//
// Receiving (a broadcast notice 71 of type 1, decoded on the message thread,
// stored on the work queue): the message becomes a conversation of type 8
// "<mass id>|<sender>" in the ordinary store; nothing is stored for a sender
// the organisation store does not know, and a repeat is refused by the
// store. The notice's length is clamped to the 1,000-byte field and to what
// the frame holds.
//
// Replies (work queue, before the ordinary receive path): a reply that names
// one of the user's sent mass messages and comes from one of its recipients
// is stored unread under that message, copied read into the one-to-one chat
// with the replier (created first; a text split into its parts exactly as
// the receive path splits it, so that path finds its copy and stores nothing
// twice) and announced as cmdId 19 of type 3. Any other reply is left to
// the ordinary path alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "broadcast/mass_dao.h"
#include "connection/incoming_road.h"
#include "connection/msg_notice.h"

namespace connection {
class conn;
}

namespace broadcast {

// Send states written here.
inline constexpr std::int32_t kMassSendSent = 1;
inline constexpr std::int32_t kMassSendFailed = 3;

// The fixed fields of a mass body.
namespace mass_body {
inline constexpr std::size_t kTextLead = 10;
inline constexpr std::size_t kFileSize = 0;
inline constexpr std::size_t kFileName = 4;
inline constexpr std::size_t kFileNameSize = 301;
inline constexpr std::size_t kToken = 305;
inline constexpr std::size_t kTokenSize = 41;
inline constexpr std::size_t kFileBlock = 346;
inline constexpr std::size_t kLongHeadSize = 50;
inline constexpr std::size_t kLongMsg = kFileBlock + kLongHeadSize;
inline constexpr std::size_t kMax = 1000;
inline constexpr std::size_t kRecipientsPerPacket = 100;
}  // namespace mass_body

// The received broadcast notice as the agent hands it over (header in host
// order, body as sent).
namespace mass_notice {
inline constexpr std::size_t kSender = 0;
inline constexpr std::size_t kReceiver = 4;
inline constexpr std::size_t kMsgId = 8;
inline constexpr std::size_t kTime = 16;
inline constexpr std::size_t kMsgType = 20;
inline constexpr std::size_t kBroadcastType = 21;
inline constexpr std::size_t kMassMsgId = 22;
inline constexpr std::size_t kLength = 330;
inline constexpr std::size_t kBody = 332;
}  // namespace mass_notice

class MassConn {
 public:
  // The message body of a record (layouts above).
  static std::vector<std::uint8_t> massBody(const store::ConvRecord& record);
  // `text` cut to at most `maxBytes` without splitting a UTF-8 sequence.
  static std::string cutUtf8(const std::string& text, std::size_t maxBytes);

  // Sends the record to the recipients; true when the agent took every
  // packet. A refused packet ends the send and fails the record (3).
  static bool sendMassMsg(connection::conn& c, const std::vector<MassRecipient>& recipients,
                          const store::ConvRecord& record);

  // Answers to the packets (70): the record an accepted packet completes
  // (the last packet, unless a packet of the same message was refused), or
  // the record a refused packet fails; none for a packet that decides
  // nothing. A record of an earlier run is found by its origin id.
  static std::optional<std::string> recordOfAcceptedPacket(const std::string& packetMsgId);
  static std::optional<std::string> recordOfRefusedPacket(const std::string& packetMsgId);
  // Forgets every packet still awaiting its answer.
  static void forgetPackets();

  // A broadcast notice as a mass-message notice (isMassMsg when its
  // broadcast type is 1); none when its body is empty.
  static std::shared_ptr<connection::MsgNotice> getMsgNoticeObject(std::span<const std::uint8_t> notice);
  // The notice's conversation ("<mass id>|<sender>"), created when missing;
  // none when the sender is not in the organisation store.
  static std::optional<std::string> createNewConversation(const connection::MsgNotice& n);
  // The stored record's id; none when refused (a repeat).
  static std::optional<std::int64_t> saveRcvMassMsg(const connection::MsgNotice& n);

  // A reply: stored under the sent message it answers and copied into the
  // replier's chat; its notice (type 3), or none when it is not a reply of
  // a recipient to a message of the user's or it was stored before.
  static std::shared_ptr<const connection::NewMsgNotice> saveReplyMessage(connection::conn& c,
                                                                          const connection::MsgNotice& n);
  // The copy in the one-to-one chat with the replier (read).
  static void saveReplyMessage2(connection::conn& c, const connection::MsgNotice& n);
};

// Installs the mass-message operations into the session's IncomingHooks
// (read, change, write back: other features' hooks stay).
void installMassServices(connection::conn& c);

}  // namespace broadcast
