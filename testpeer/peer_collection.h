// Favourites at the peer, from the protocol tables (network order unless
// said; the batch counters of 208/210 at 10-13 are little-endian):
//
// Sync (206, 13 bytes): 0 u32 company; 4 u32 user; 8 u8 terminal (2); 9 u32
// stamp. Answer 207 (15 bytes: three u32, u8, u16), then the user's changes
// after the stamp as 210 notices numbered 1..total: each favourite collected
// after it (operation 1, its item as the client sent it) and the ids deleted
// after it (operation 3, at most 100 per notice).
//
// Modify (208, 1868 bytes): 0 u32 company; 4 u32 user; 8 u8 terminal; 9 u8
// operation (1 add, 3 delete); 10 u16le total and 12 u16le current, both 0;
// 14 the item (1854 bytes: 0 u32 company; 4 u32 user; 8 u32 collect time; 12
// u8 1; 13 u32 sender; 17 u8 kind; 18 char[20] group id; 38 u64 origin id;
// 46 u32 message time; 50 u16 type; 52 u16 length; 54 the body) or the list
// (u16 n <= 100; n u64 ids), zero-padded. Answer 209 (816 bytes: 0 u32
// result; 4, 8 u32; 12 u8; 13 u8 operation; 14 the list of ids), and when
// accepted the same change as a 210 to the user's other connections. A
// refusal switch answers a non-zero result and changes nothing.
//
// Favourite files are served by PeerFileServer (its download routes).
//
// Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"
#include "testpeer/peer_bytes.h"
#include "testpeer/peer_frames.h"

namespace testpeer {

class ImServer;

namespace cmd {
inline constexpr std::uint16_t kSyncCollection = 206;
inline constexpr std::uint16_t kSyncCollectionAck = 207;
inline constexpr std::uint16_t kModiCollection = 208;
inline constexpr std::uint16_t kModiCollectionAck = 209;
inline constexpr std::uint16_t kCollectionNotice = 210;
}  // namespace cmd

inline constexpr std::size_t kCollectionSyncSize = 13;
inline constexpr std::size_t kCollectionModiSize = 1868;
inline constexpr std::size_t kCollectionItemSize = 1854;
inline constexpr std::size_t kCollectionAckSize = 816;

struct CollectionSyncSeen {
  std::uint32_t company = 0;
  std::uint32_t user = 0;
  std::uint8_t terminal = 0;
  std::uint32_t stamp = 0;
};

struct CollectionItemSeen {
  std::uint32_t company = 0;
  std::uint32_t user = 0;
  std::uint32_t collectTime = 0;
  std::uint8_t one = 0;
  std::uint32_t sender = 0;
  std::uint8_t kind = 0;
  std::string groupId;   // up to its first zero byte, at most 20
  std::uint64_t originId = 0;
  std::uint32_t msgTime = 0;
  std::uint16_t type = 0;
  std::uint16_t length = 0;
  Bytes body;            // `length` bytes
  // File-like bodies (types 1-4, 7 after ten zero bytes).
  std::uint32_t fileSize = 0;
  std::string fileName;
  std::string fileKey;
  std::string title;     // type 7
  std::string text;      // type 0, after the ten zero bytes
};

struct CollectionModiSeen {
  std::uint32_t company = 0;
  std::uint32_t user = 0;
  std::uint8_t terminal = 0;
  std::uint8_t operation = 0;
  std::uint16_t total = 0;    // little-endian on the wire
  std::uint16_t current = 0;  // little-endian on the wire
  std::optional<CollectionItemSeen> item;
  std::vector<std::uint64_t> ids;
  Bytes itemBytes;  // the item's 1854 bytes as received (operation 1)
};

// The peer's readers; none (and `error`) when the layout is broken.
std::optional<CollectionSyncSeen> readCollectionSync(std::span<const std::uint8_t> body, std::string& error);
std::optional<CollectionModiSeen> readCollectionModi(std::span<const std::uint8_t> body, std::string& error);

// Builders.
Bytes buildCollectionSyncAck(std::uint16_t field);
Bytes buildCollectionModiAck(std::uint32_t result, std::uint8_t operation, const std::vector<std::uint64_t>& ids);
// A 210 with an item (its 1854 network-order bytes) or a list of ids.
Bytes buildCollectionNotice(std::uint32_t company, std::uint32_t user, std::uint8_t operation, std::uint16_t total,
                            std::uint16_t current, std::span<const std::uint8_t> item,
                            const std::vector<std::uint64_t>& ids = {});
// An item as a client would send it (for pushes a test makes).
struct CollectionItemSpec {
  std::uint32_t collectTime = 0;
  std::uint32_t sender = 0;
  std::uint8_t kind = 0;
  std::string groupId;
  std::uint64_t originId = 0;
  std::uint32_t msgTime = 0;
  std::uint16_t type = 0;
  Bytes body;
  std::optional<std::uint16_t> length;  // when it lies
};
Bytes buildCollectionItem(const CollectionItemSpec& s);
// Bodies: text (ten zero bytes and the text), file record, long message.
Bytes collectionTextBody(const std::string& text);
Bytes collectionFileBody(std::uint32_t size, const std::string& name, const std::string& key);

class CollectionService {
 public:
  struct Outcome {
    std::vector<std::string> faults;
    std::vector<Reply> answers;  // to the sender
    std::vector<Reply> others;   // to the sender's other sessions
  };
  Outcome serveSync(std::span<const std::uint8_t> body);
  Outcome serveModi(std::span<const std::uint8_t> body);
  // Non-zero: every modify is refused with this result.
  void setModifyResult(std::uint32_t result);
  // A favourite of `user` as if added elsewhere at `item.collectTime`.
  void addStored(std::uint32_t user, const CollectionItemSpec& item);
  std::vector<CollectionSyncSeen> syncs() const;
  std::vector<CollectionModiSeen> modis() const;
  std::vector<std::uint64_t> storedIds(std::uint32_t user) const;
  // A text favourite of `sender` for `user`, as if collected on another
  // device now: stored for later syncs and pushed to `user`'s connection as a
  // complete batch of one add (210). The new origin id.
  std::uint64_t pushText(ImServer& im, std::uint32_t user, std::uint32_t sender, const std::string& text);
  // The same for any item (its origin id, message time and collect time
  // set here).
  std::uint64_t push(ImServer& im, std::uint32_t user, CollectionItemSpec item);

 private:
  struct Stored {
    Bytes item;
    std::uint32_t time = 0;
  };
  struct Deleted {
    std::uint64_t id = 0;
    std::uint32_t time = 0;
  };
  mutable std::mutex mu_;
  std::uint32_t modifyResult_ = 0;
  std::uint32_t clock_ = 0;  // the newest collect time seen, for deletion times
  std::uint64_t nextPushedId_ = 7400000000000000001ULL;
  std::map<std::uint32_t, std::map<std::uint64_t, Stored>> stored_;
  std::map<std::uint32_t, std::vector<Deleted>> deleted_;
  std::vector<CollectionSyncSeen> syncs_;
  std::vector<CollectionModiSeen> modis_;
};

// Makes `im` answer 206 and 208 from `service` (as request handlers).
void installCollectionService(ImServer& im, CollectionService& service);

// The favourites a fixture file lists under "favourites", each {"user",
// "originId", "collectTime", "sender", "type" (0 text, 1-4 file-like, 7 long
// message), "text" or "key"/"name"/"size", optional "groupId"}, stored in
// `service` as if collected elsewhere. A file without the key is no fault.
platform::Status loadCollectionFixture(const std::string& path, CollectionService& service);

// The favourites the control line "favourites" acts on (the program's; none
// answers that there are no favourites).
void setControlledCollections(CollectionService* service);
CollectionService* controlledCollections();

}  // namespace testpeer
