// Favourites records on the IM connection, read and written byte by byte.
//
// Received bodies (207, 209, 210) come from the agent with their numbers in
// host order, except the batch counters of 210 (total at 10, current at 12),
// which are little-endian in both directions, and the file record inside a
// pushed item, whose size stays big-endian. Readers never look past the
// bytes given or past a field: a count is cut to what the list and the body
// hold, a text length to its field and the body.
//
// 210 (pushed change), body offsets: 0 u32 company; 4 u32 user; 8 u8
// terminal; 9 u8 operation (1 add, 3 delete; 2 is read like 1); 10 u16le
// total; 12 u16le current; 14 either the item {0 u32 company; 4 u32 user; 8
// u32 collect time; 12 u8; 13 u32 sender; 17 u8 kind (non-zero: group); 18
// char[20] group id; 38 u64 origin id; 46 u32 message time; 50 u16 type; 52
// u16 body length; 54 the body, at most 1800} or the list {u16 n; n x u64,
// at most 100}.
// 209 (modify answer): 0 u32 result; 13 u8 operation; 14 the list as above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace favourites {

inline constexpr std::size_t kItemOffset = 14;
inline constexpr std::size_t kItemHeadSize = 54;
inline constexpr std::size_t kBodyMax = 1800;
inline constexpr std::size_t kTextLead = 10;                    // zero bytes before a text
inline constexpr std::size_t kTextMax = kBodyMax - kTextLead;  // 1790
inline constexpr std::size_t kFileNameField = 301;
inline constexpr std::size_t kFileKeyField = 41;
inline constexpr std::size_t kFileRecordSize = 4 + kFileNameField + kFileKeyField;  // 346
inline constexpr std::size_t kLongTitleField = 50;
inline constexpr std::size_t kGroupIdField = 20;
inline constexpr std::size_t kIdsPerList = 100;
inline constexpr std::size_t kModifyAckSize = 816;

struct PushedItem {
  std::uint32_t collectTime = 0;
  std::uint32_t senderId = 0;
  bool group = false;
  std::string groupId;
  std::int64_t originId = 0;
  std::uint32_t msgTime = 0;
  std::uint16_t msgType = 0;
  // The body as carried (after clamping), with its leading zero bytes.
  std::string body;
};

// The file record of a file-like body (types 1 to 4, and behind the ten
// zero bytes of a long message).
struct FileRecord {
  std::uint32_t size = 0;
  std::string name;
  std::string key;
};

struct CollectNotice {
  std::uint8_t operation = 0;
  std::uint16_t total = 0;
  std::uint16_t current = 0;
  std::optional<PushedItem> item;  // operations 1 and 2
  std::vector<std::int64_t> ids;   // operation 3
};

struct ModifyAck {
  std::uint32_t result = 0;
  std::uint8_t operation = 0;
  std::vector<std::int64_t> ids;
};

// None when the body is too short for its fixed head.
std::optional<CollectNotice> readCollectNotice(std::span<const std::uint8_t> body);
std::optional<ModifyAck> readModifyAck(std::span<const std::uint8_t> body);
// The 16-bit field of a sync answer (207), or none.
std::optional<std::uint16_t> readSyncAckField(std::span<const std::uint8_t> body);

// The file record at the start of `body` (big-endian size); none when shorter.
std::optional<FileRecord> readFileRecord(std::string_view body);
// The text of a text body: what follows the ten zero bytes ("" when the body
// is shorter than them).
std::string textOfBody(std::string_view body);

// ---- Request bodies (the item's body by message type) ----
enum class BodyRefusal { None, TextTooLong, NameTooLong, KeyTooLong };
struct ItemBody {
  std::vector<std::uint8_t> bytes;
  BodyRefusal refusal = BodyRefusal::None;
};
// 0 text: ten zero bytes and the text; 1-4: the file record (size, name,
// key); 7: ten zero bytes, the record of "<key>.txt" and the title cut to
// 50 bytes at a character boundary; other types: no body.
ItemBody buildItemBody(std::int32_t msgType, std::string_view body, std::string_view fileName,
                       std::uint32_t fileSize);

// The longest prefix of `text` of at most `limit` bytes that does not split
// a UTF-8 character.
std::string_view cutAtCharacter(std::string_view text, std::size_t limit);

// A favourite's id as stored and sent: a whole signed 64-bit decimal; none
// for anything else.
std::optional<std::int64_t> parseOriginId(std::string_view text);

}  // namespace favourites
