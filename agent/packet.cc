#include "agent/packet.h"

#include <atomic>

#include "agent/wire.h"

namespace agent {

void writePacketHeader(std::span<std::uint8_t> out, const PacketHeader& h) {
  if (out.size() < kPacketHeaderSize) return;
  storeBe16(out.data() + kPacketLengthOffset, h.length);
  storeBe16(out.data() + kPacketCommandOffset, h.command);
  storeBe32(out.data() + kPacketSequenceOffset, h.sequence);
}

bool readPacketHeader(std::span<const std::uint8_t> in, PacketHeader& h) {
  if (in.size() < kPacketHeaderSize) return false;
  h.length = loadBe16(in.data() + kPacketLengthOffset);
  h.command = loadBe16(in.data() + kPacketCommandOffset);
  h.sequence = loadBe32(in.data() + kPacketSequenceOffset);
  return true;
}

std::uint32_t nextPacketSequence() {
  static std::atomic<std::uint32_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed);
}

void HostRecord::reset(std::uint16_t command) {
  bytes.fill(0);
  storeHost(bytes.data(), command);
  length = kHostRecordCommandSize;
}

std::uint16_t HostRecord::command() const { return loadHost<std::uint16_t>(bytes.data()); }

}  // namespace agent
