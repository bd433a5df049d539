// MsgConn's read sync: the read states that the user's other terminals
// report (command 187). Each entry names a conversation (kind 1: a single
// chat by the partner's id; kind 2: a group by its id) and the time up to
// which it was read. Once the offline phase is over they are applied at
// once: the messages are marked read and the screens get the new unread
// counts (CONVERSATION_NOTIFICATION cmdId 42). While the phase runs they are
// parked, and the offline batch applies them after storing its messages, so
// a state never arrives before the messages it reads.
//
// Body (host order): 0 u32; 4 u8; 5 u16 count n; 7 n entries of 25 bytes:
// 0 u32 read time, 4 u8 kind, 5 u32 user id (kind 1) or char[20] group id
// (kind 2). Entries beyond the received bytes are not read.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "platform/value.h"

namespace connection {

class conn;

namespace read_sync {
inline constexpr std::size_t kCount = 5;
inline constexpr std::size_t kEntries = 7;
inline constexpr std::size_t kEntrySize = 25;
inline constexpr std::size_t kReadTime = 0;
inline constexpr std::size_t kKind = 4;
inline constexpr std::size_t kTarget = 5;
inline constexpr std::size_t kGroupIdSize = 20;
inline constexpr std::uint8_t kSingle = 1;
inline constexpr std::uint8_t kGroup = 2;
}  // namespace read_sync

class ReadSync {
 public:
  explicit ReadSync(conn& c);
  ReadSync(const ReadSync&) = delete;
  ReadSync& operator=(const ReadSync&) = delete;

  // {"conv_id", "msg_timestamp"} of every entry of a known kind.
  static platform::Array parseEntries(std::span<const std::uint8_t> body);

  // The notice (message thread): applied now or parked.
  void processMsgReadNotify(std::span<const std::uint8_t> body);
  // Marks the conversations read up to their times and posts the counts.
  void apply(const platform::Array& entries);

  // The parked states (msgReadArray): taken by the offline batch, or
  // emptied when a new phase opens.
  platform::Array takeParked();
  void initMsgReadArray();

 private:
  conn& conn_;
  std::mutex mu_;
  platform::Array msgReadArray_;
};

}  // namespace connection
