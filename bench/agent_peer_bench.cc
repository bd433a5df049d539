// Messages from the IM server's socket to the host: the local peer writes
// message notices (enciphered before the clock starts) to loopback, the
// agent's receive thread decodes and queues them, and the host takes them
// with CLIENT_GetMessage. Reported: messages per second and the latency of
// one message, each beside the same measure on a bare loopback TCP
// connection of frames of the same size (the machine's reference).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "agent/client_agent.h"
#include "agent/conn_cb.h"
#include "platform/files.h"
#include "testpeer/im_server.h"

namespace {

using namespace agent;

constexpr int kBatch = 1000;
constexpr std::size_t kNoticeFrameSize = 102;  // a 4-byte text notice in its AES frame

// A logged-in handle against a peer of its own, for the whole run.
struct Session {
  std::string dir;
  std::unique_ptr<testpeer::TestPeer> peer;
  AgentHandle handle;
  bool ok = false;

  Session() {
    char templ[] = "/tmp/uvarlo-bench-XXXXXX";
    dir = ::mkdtemp(templ);
    const std::string key = dir + "/rsa_public.key";
    platform::atomicWrite(key, "      3233        17");
    CLIENT_SetKeyFilePath(key);
    testpeer::PeerFixture f;
    f.accounts.push_back({"alice", "pw", 1001, "Alice", "Alice", 2, "t", false});
    peer = std::make_unique<testpeer::TestPeer>(f);
    handle = CLIENT_Init(0, dir + "/client");
    handle->log.setEcho(false);
    if (!peer->ok() ||
        CLIENT_ConnectAccess(handle.get(), "127.0.0.1", peer->primary().port(), "alice", 0, "1.0", 2, 5, 5, "", 0) !=
            kAgentOk ||
        CLIENT_Login(handle.get(), "alice", "pw", 2, "1", nullptr, "") != kAgentOk) {
      return;
    }
    HostRecord r;
    while (!handle->loggedIn && handle->connected) std::this_thread::yield();
    while (CLIENT_GetMessage(handle.get(), &r) == kAgentOk) {
    }
    ok = handle->loggedIn;
  }
  ~Session() {
    CLIENT_UnInit(std::move(handle));
    peer.reset();
    std::filesystem::remove_all(dir);
  }
  // Takes `n` records; false when the connection ended first.
  bool take(int n) {
    HostRecord r;
    for (int got = 0; got < n;) {
      const AgentCode code = CLIENT_GetMessage(handle.get(), &r);
      if (code == kAgentOk) {
        ++got;
      } else if (code != kAgentNothingQueued) {
        return false;
      }
    }
    return true;
  }
};

testpeer::MessageSpec notice(std::uint64_t id) {
  testpeer::MessageSpec m;
  m.sender = 1002;
  m.receiver = 1001;
  m.msgId = id;
  m.body = "ping";
  return m;
}

void BM_PeerToGetMessage(benchmark::State& state) {
  Session s;
  if (!s.ok) {
    state.SkipWithError("no session with the peer");
    return;
  }
  testpeer::Bytes batch;
  for (int i = 0; i < kBatch; ++i) {
    const testpeer::Bytes frame = s.peer->im().framePacket(testpeer::cmd::kMsgNotice, buildMessageNotice(notice(i)));
    batch.insert(batch.end(), frame.begin(), frame.end());
  }
  for (auto _ : state) {
    s.peer->im().sendRaw(batch);
    if (!s.take(kBatch)) {
      state.SkipWithError("connection ended");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PeerToGetMessage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerToGetMessageLatency(benchmark::State& state) {
  Session s;
  if (!s.ok) {
    state.SkipWithError("no session with the peer");
    return;
  }
  const testpeer::Bytes frame = s.peer->im().framePacket(testpeer::cmd::kMsgNotice, buildMessageNotice(notice(1)));
  for (auto _ : state) {
    s.peer->im().sendRaw(frame);
    if (!s.take(1)) {
      state.SkipWithError("connection ended");
      return;
    }
  }
}
BENCHMARK(BM_PeerToGetMessageLatency)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- The machine's loopback, for reference ----

struct LoopbackPair {
  int server = -1, client = -1;
  LoopbackPair() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    socklen_t len = sizeof addr;
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    server = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    const int one = 1;
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~LoopbackPair() {
    ::close(server);
    ::close(client);
  }
  void readExactly(std::size_t n) {
    char buf[65536];
    while (n > 0) {
      const ssize_t got = ::recv(client, buf, std::min(n, sizeof buf), 0);
      if (got <= 0) return;
      n -= static_cast<std::size_t>(got);
    }
  }
};

void BM_LoopbackReference(benchmark::State& state) {
  LoopbackPair pair;
  const std::vector<char> frame(kNoticeFrameSize, 'x');
  for (auto _ : state) {
    std::thread writer([&] {
      for (int i = 0; i < kBatch; ++i) ::send(pair.server, frame.data(), frame.size(), MSG_NOSIGNAL);
    });
    pair.readExactly(kBatch * frame.size());
    writer.join();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_LoopbackReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoopbackReferenceLatency(benchmark::State& state) {
  LoopbackPair pair;
  const std::vector<char> frame(kNoticeFrameSize, 'x');
  for (auto _ : state) {
    ::send(pair.server, frame.data(), frame.size(), MSG_NOSIGNAL);
    pair.readExactly(frame.size());
  }
}
BENCHMARK(BM_LoopbackReferenceLatency)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
