// Received message notices of mixed kinds, decoded and stored the way the
// work queue does it (getMsgNoticeObject, then the road's processing with
// the incoming features installed: notice kinds, store, announcement), on
// the calling thread and without a network. Reported per notice:
//   - decode only: the command-63 body in host order to a MsgNotice;
//   - decode and store: 100,000 notices (texts, split texts with a picture
//     mark, pictures, voice, files, long messages with their summary, group
//     texts, private-chat texts and recalls) into one user's database
//     (also 2,000 for a quick look).
// Between blocks of 1,000 notices the user reads everything (not timed): each
// stored unread record makes the store post the unread total, a count over
// the unread records of the 100 newest conversations, so 100,000 records
// nobody ever reads would measure that count and not the road. Log lines are
// discarded (the application writes them to the agent's file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "agent/packet.h"
#include "agent/received_bodies.h"
#include "connection/conn.h"
#include "connection/incoming_features.h"
#include "connection/incoming_road.h"
#include "connection/msg_notice.h"
#include "connection/offline_phase.h"
#include "platform/log.h"
#include "store/org_dao.h"
#include "store_bench_support.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/peer_frames.h"

namespace {

constexpr int kNotices = 100000;
constexpr int kPartners = 50;
const std::string kUser = "1001";

class Collect final : public agent::HostRecordSink {
 public:
  void put(const agent::HostRecord& r) override { bodies.emplace_back(r.body().begin(), r.body().begin() + r.bodyLength()); }
  std::vector<std::vector<std::uint8_t>> bodies;
};

std::string text(const std::string& t) { return std::string(10, '\0') + t; }

std::string bytesOf(testpeer::Out& o) { return std::string(o.bytes().begin(), o.bytes().end()); }

// A file field: size (big-endian), name, server key.
std::string fileField(std::uint32_t size, const std::string& name, const std::string& key) {
  testpeer::Out o;
  o.u32(size).field(name, 301).field(key, 41);
  return bytesOf(o);
}

// The i-th notice of the mix, as the server sends it.
testpeer::MessageSpec notice(int i) {
  testpeer::MessageSpec m;
  m.sender = 2000 + static_cast<std::uint32_t>(i % kPartners);
  m.receiver = 1001;
  m.msgId = 0x3000000000000000ull + static_cast<std::uint64_t>(i);
  m.parts = 0;
  m.time = 1700000000 + static_cast<std::uint32_t>(i);
  m.netId = static_cast<std::uint32_t>(i + 1);
  switch (i % 10) {
    case 0:
    case 1:
    case 2:
      m.body = text("message number " + std::to_string(i) + " with a few words in it");
      break;
    case 3:
      m.body = text("look [#p" + std::to_string(i) + ".png] here");
      break;
    case 4:
      m.type = 1;
      m.body = fileField(2048, "a.jpg", "PIC" + std::to_string(i));
      break;
    case 5:
      m.type = 2;
      m.body = fileField(12, "v.amr", "VOICE" + std::to_string(i));
      break;
    case 6: {
      testpeer::Out o;
      o.zeros(10).u32(4000).zeros(301).field("LONG" + std::to_string(i), 41).text("the summary of it");
      m.type = 7;
      m.body = bytesOf(o);
      break;
    }
    case 7:
      m.receiver = 0;
      m.groupFlag = 1;
      m.groupId = "g-bench-" + std::to_string(i % 5);
      m.body = text("group talk " + std::to_string(i));
      break;
    case 8:
      m.body = text(R"({"type":"razevu","contentType":0,"data":"secret )" + std::to_string(i) + R"("})");
      break;
    default:
      m.type = 50;
      m.sourceId = 0x3000000000000000ull + static_cast<std::uint64_t>(i - 9);
      m.body = text("recall msg");
      break;
  }
  return m;
}

// Host-order bodies as the agent hands them to the dispatcher.
std::vector<std::vector<std::uint8_t>> hostBodies(int count) {
  Collect sink;
  agent::HostRecord scratch;
  for (int i = 0; i < count; ++i) {
    const auto body = testpeer::buildMessageNotice(notice(i));
    const auto packet = testpeer::makePacket(63, 0, body);
    agent::convertReceivedPacket(packet, 1001, scratch, sink);
  }
  return sink.bodies;
}

struct Workspace : benchsupport::BenchHome {
  Workspace() : BenchHome("notice", kUser, std::string("d928")) {
    connection::conn& c = connection::conn::getConn();
    c.userId.set(kUser);
    c.offline().cancel();  // no offline phase: every record is stored at once
    connection::installIncomingFeatures(c);
    store::setConnServices(std::make_shared<benchsupport::BenchConn>(kUser));
    std::vector<platform::Dictionary> people;
    for (int p = 0; p < kPartners; ++p) {
      people.push_back(platform::Dictionary{{"emp_id", std::to_string(2000 + p)}, {"emp_name", "P" + std::to_string(p)}});
    }
    store::OrgDAO().addEmp(people);
  }
};

void BM_DecodeNotice(benchmark::State& state) {
  const auto bodies = hostBodies(1000);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& b = bodies[i++ % bodies.size()];
    benchmark::DoNotOptimize(connection::getMsgNoticeObject(b));
  }
  state.counters["per_notice_us"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeNotice);

void BM_DecodeAndStore(benchmark::State& state) {
  constexpr std::size_t kBlock = 1000;
  platform::setDebugLogSink([](const std::string&) {});
  const auto bodies = hostBodies(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Workspace ws;
    if (!ws.ok) {
      state.SkipWithError("no database");
      break;
    }
    connection::conn& c = connection::conn::getConn();
    double seconds = 0;
    for (std::size_t from = 0; from < bodies.size(); from += kBlock) {
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t i = from; i < std::min(from + kBlock, bodies.size()); ++i) {
        if (auto n = connection::getMsgNoticeObject(bodies[i])) c.road().processRcvMsg(n);
      }
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ws.dao().setAllUnReadToReaded();
    }
    state.SetIterationTime(seconds);
    state.counters["per_notice_us"] = seconds * 1e6 / static_cast<double>(bodies.size());
    state.counters["records"] =
        static_cast<double>(ws.dao().querySql("SELECT count(*) AS n FROM conv_records")[0]["n"].intValue());
  }
  platform::setDebugLogSink(nullptr);
}
BENCHMARK(BM_DecodeAndStore)->Arg(2000)->Arg(kNotices)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
