// libFuzzer target over the favourites and schedule notices the client reads
// (host-order bodies as the agent hands them over). The first input byte
// picks the reader, the rest is the body:
//   0: pushed favourite change (210), then the file record and text of its item;
//   1: favourites modify answer (209);
//   2: schedule notice (104);
//   3: schedule deletion (111).
// Every text read is touched, so a read past the body shows up under the
// sanitizers (the body is copied to an exact-size buffer first).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "favourites/collection_wire.h"
#include "schedule/schedule_wire.h"

namespace {

volatile std::size_t sink = 0;

void touch(const std::string& s) {
  for (char c : s) sink = sink + static_cast<unsigned char>(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::uint8_t> body(data + 1, data + size);
  const std::span<const std::uint8_t> b(body);
  switch (data[0] % 4) {
    case 0:
      if (auto n = favourites::readCollectNotice(b)) {
        sink = sink + n->ids.size();
        if (n->item) {
          touch(n->item->groupId);
          touch(n->item->body);
          touch(favourites::textOfBody(n->item->body));
          if (auto f = favourites::readFileRecord(n->item->body)) {
            touch(f->name);
            touch(f->key);
          }
        }
      }
      break;
    case 1:
      if (auto a = favourites::readModifyAck(b)) sink = sink + a->ids.size();
      break;
    case 2:
      if (auto s = schedule::readScheduleNotice(b)) {
        touch(s->id);
        touch(s->title);
        touch(s->detail);
        touch(s->groupId);
        sink = sink + s->members.size();
      }
      break;
    default:
      if (auto d = schedule::readDeleteNotice(b)) {
        touch(d->id);
        touch(d->groupId);
      }
      break;
  }
  return 0;
}
