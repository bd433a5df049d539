// Frame throughput of the agent's byte layer: building and decoding a 1 KiB
// message frame, and decoding plus host conversion of a stream of mixed
// received frames. Every run also counts heap allocations inside the timed
// loop: the per-frame path must not allocate, and a run that does is
// reported as an error.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "agent/commands.h"
#include "agent/frame.h"
#include "agent/received_bodies.h"
#include "agent/request_bodies.h"
#include "agent/session_cipher.h"
#include "agent/wire.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// The replaced global operators pair malloc with free on purpose; GCC cannot
// see that the two belong together once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every form but the aligned ones is replaced: memory from a form left to the
// runtime (the nothrow one of std::stable_sort's buffer) would reach free()
// through a replaced delete, which AddressSanitizer reports as a mismatch.
namespace {
void* counted(std::size_t n) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* countedOrThrow(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return countedOrThrow(n); }
void* operator new[](std::size_t n) { return countedOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace agent;

class NullSink : public HostRecordSink {
 public:
  void put(const HostRecord& r) override { benchmark::DoNotOptimize(r.bytes[2]); }
};

AgentCipher& benchCipher() {
  static AgentCipher* c = [] {
    auto* made = new AgentCipher;
    made->setKeyNumbers({3233, 17});
    return made;
  }();
  return *c;
}

// A 1024-byte message packet: header, 56-byte head, 960-byte text.
std::vector<std::uint8_t> messagePacket() {
  RequestPacket p;
  std::vector<std::uint8_t> text(960, 'x');
  const SizeResult body = writeSendMsg({.senderId = 1, .receiverId = 2, .msgId = 3, .msgType = 1}, text, p.bodyArea());
  const auto packet = p.seal(CMD_SENDMSG, body.size, 1);
  return {packet.begin(), packet.end()};
}

void reportAllocations(benchmark::State& state, long before) {
  const long allocations = gAllocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("the per-frame path allocated");
}

void BM_MessageFrameEncodeDecode(benchmark::State& state) {
  AgentCipher& cipher = benchCipher();
  const auto packet = messagePacket();
  std::uint8_t frame[kMaxSendFrame];
  PacketArea decoded;
  const long before = gAllocations.load();
  for (auto _ : state) {
    const SizeResult built = encodeFrame(cipher, CMD_ENCRYPT_SEND_DATA_REQ, packet, frame);
    frame[kFrameTypeOffset] = kFrameEncryptedPacket;  // as the server sends it back
    const SizeResult got = AgentDecodeFrame(cipher, std::span<const std::uint8_t>(frame, built.size), decoded);
    benchmark::DoNotOptimize(got.size);
    benchmark::DoNotOptimize(decoded.data());
  }
  reportAllocations(state, before);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(packet.size()));
}
BENCHMARK(BM_MessageFrameEncodeDecode);

std::vector<std::uint8_t> wrapClear(std::uint8_t type, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> f(kFrameHeaderSize + payload.size());
  f[0] = type;
  storeBe32(f.data() + 1, static_cast<std::uint32_t>(f.size()));
  std::copy(payload.begin(), payload.end(), f.begin() + kFrameHeaderSize);
  return f;
}

std::vector<std::vector<std::uint8_t>> mixedStream() {
  AgentCipher& cipher = benchCipher();
  std::vector<std::vector<std::uint8_t>> frames;
  // A message notice (63) in AES form.
  std::vector<std::uint8_t> notice(8 + 69 + 200, 0);
  storeBe16(notice.data(), static_cast<std::uint16_t>(notice.size()));
  storeBe16(notice.data() + 2, CMD_MSGNOTICE);
  storeBe16(notice.data() + 8 + 59, 200);
  std::vector<std::uint8_t> aes(kMaxSendFrame);
  const SizeResult built = encodeFrame(cipher, CMD_ENCRYPT_SEND_DATA_REQ, notice, aes);
  aes.resize(built.size);
  aes[0] = kFrameEncryptedPacket;
  frames.push_back(aes);
  // A status change (107) of 40 ids.
  std::vector<std::uint8_t> status(8 + 160, 0);
  storeBe16(status.data(), 40);
  frames.push_back(wrapClear(kFrameStatusChange, status));
  // A full-status bitmap (110) of 1000 ids.
  std::vector<std::uint8_t> bitmap(8 + 250, 0x55);
  storeBe32(bitmap.data(), 1);
  storeBe32(bitmap.data() + 4, 1000);
  frames.push_back(wrapClear(kFrameFullStatus, bitmap));
  // A heartbeat answer (28) and a department list answer (38) in clear.
  std::vector<std::uint8_t> alive = {0, 12, 0, CMD_ALIVEACK, 0, 0, 0, 0, 0, 0, 0, 0};
  frames.push_back(wrapClear(CMD_SEND_OR_RECV_DATA, alive));
  std::vector<std::uint8_t> list(8 + 11 + 1904, '0');
  storeBe16(list.data(), static_cast<std::uint16_t>(list.size()));
  storeBe16(list.data() + 2, CMD_GETDEPTLISTACK);
  frames.push_back(wrapClear(CMD_SEND_OR_RECV_DATA, list));
  return frames;
}

void BM_MixedFrameStream(benchmark::State& state) {
  AgentCipher& cipher = benchCipher();
  const auto frames = mixedStream();
  PacketArea packet;
  HostRecord record;
  NullSink sink;
  const long before = gAllocations.load();
  for (auto _ : state) {
    for (const auto& f : frames) {
      const SizeResult got = AgentDecodeFrame(cipher, f, packet);
      const ConvertOutcome out =
          convertReceivedPacket(std::span<const std::uint8_t>(packet).first(got.size), 7, record, sink);
      benchmark::DoNotOptimize(out.records);
    }
  }
  const long allocations = gAllocations.load() - before;
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * frames.size()));
  if (allocations != 0) state.SkipWithError("the per-frame path allocated");
  state.counters["frames_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * frames.size()), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames.size()));
}
BENCHMARK(BM_MixedFrameStream);

}  // namespace
