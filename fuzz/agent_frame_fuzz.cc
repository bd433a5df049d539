// libFuzzer target over everything the agent reads from the server: frame
// decoding, the conversion of decoded packets into host records, the
// text-coded list parsers and the key-file text.
//
// The first input byte picks how the rest is used, so the fuzzer reaches
// each layer directly instead of only through the layers in front of it:
//   0: the rest is a frame as it arrived (length field as given);
//   1: the rest is a frame whose length field is set to its true size;
//   2: the rest is a packet handed straight to the conversion;
//   3: the rest is a list area (and an employee area) for every parser.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "agent/frame.h"
#include "agent/key_file.h"
#include "agent/list_records.h"
#include "agent/packet.h"
#include "agent/received_bodies.h"
#include "agent/session_cipher.h"
#include "agent/wire.h"

namespace {

using namespace agent;

// Reads every byte of each record so a record handed over with bytes past
// the written ones would show up under the sanitizers.
class TouchingSink : public HostRecordSink {
 public:
  void put(const HostRecord& r) override {
    for (std::uint8_t b : r.bytes) sum_ += b;
    if (r.length > kHostRecordSize) __builtin_trap();
  }
  unsigned sum_ = 0;
};

template <class Record, class Parse>
void parseAll(std::span<const std::uint8_t> area, Parse parse) {
  Record rec;
  std::size_t offset = 0;
  for (int guard = 0; guard < 4096; ++guard) {
    const std::size_t before = offset;
    if (parse(area, offset, rec) != kAgentOk) return;
    if (offset <= before) __builtin_trap();  // a parser that does not advance would loop the host
  }
}

void parseLists(std::span<const std::uint8_t> area) {
  parseAll<DeptRecord>(area, CLIENT_ParseDeptList);
  parseAll<UserDeptRecord>(area, CLIENT_ParseUserDept);
  parseAll<EmpFlagRecord>(area, CLIENT_ParseUserList);
  parseAll<EmpFlagRecord>(area, CLIENT_ParseEmpLogoSync);
  parseAll<DeptShowRecord>(area, CLIENT_ParseDeptShowConfig);
  parseAll<RankRecord>(area, CLIENT_ParseUserRank);
  parseAll<RankRecord>(area, CLIENT_ParseUserProf);
  parseAll<AreaRecord>(area, CLIENT_ParseUserArea);
  parseAll<EmployeeRecord>(area, CLIENT_ParseEmployeeInfo);
}

// Parses the list areas of a host record the way the host would.
void parseRecordAreas(const HostRecord& r) {
  const auto body = std::span<const std::uint8_t>(r.body());
  for (std::size_t at : {11, 10, 17}) parseLists(body.subspan(at, kListAreaSize));
  std::size_t offset = 0;
  EmployeeRecord e;
  CLIENT_ParseEmployeeInfo(body.subspan(12, kListAreaSize), offset, e);
}

class ParsingSink : public TouchingSink {
 public:
  void put(const HostRecord& r) override {
    TouchingSink::put(r);
    parseRecordAreas(r);
  }
};

AgentCipher& cipher() {
  static AgentCipher* c = [] {
    auto* made = new AgentCipher;  // no key-file path: a key update is refused, nothing is written
    made->setSessionKey(SessionKey{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', '0', '1', '2', '3', '4', '9'});
    made->setKeyNumbers({3233, 17});
    return made;
  }();
  return *c;
}

void convert(std::span<const std::uint8_t> packet) {
  static HostRecord scratch;
  ParsingSink sink;
  convertReceivedPacket(packet, 7, scratch, sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 4;
  std::vector<std::uint8_t> rest(data + 1, data + size);
  static PacketArea packet;
  switch (mode) {
    case 0:
    case 1: {
      if (mode == 1 && rest.size() >= kFrameHeaderSize) {
        storeBe32(rest.data() + kFrameLengthOffset, static_cast<std::uint32_t>(rest.size()));
      }
      const SizeResult r = AgentDecodeFrame(cipher(), rest, packet);
      if (r.ok() && r.size > kPacketArea) __builtin_trap();
      if (r.ok() && r.size > 0) convert(std::span<const std::uint8_t>(packet).first(r.size));
      break;
    }
    case 2:
      convert(rest);
      break;
    default: {
      parseLists(rest);
      parseKeyFileText(rest);
      break;
    }
  }
  return 0;
}
