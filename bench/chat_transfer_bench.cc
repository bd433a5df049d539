// A 20 MiB file message of the open chat uploaded resumably and downloaded
// through the chat's transfers (ChatTransfers over the one transfer service)
// against the peer's file server on loopback, beside one raw libcurl POST or
// GET of the same bytes to the same routes. Files are kept plain here (the
// encryption at rest has its own benchmark, file_transfer_bench): what is
// measured is the chat's path over the wire.
//
// Goal: the chat's transfers within 1.5x of the raw figure each way.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/raw_curl.h"
#include "chat/chat_transfers.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "files/file_assistant_conn.h"
#include "files/file_services.h"
#include "files/file_transfer_service.h"
#include "foundation/folder_layout.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/plist.h"
#include "platform/runloop.h"
#include "store_bench_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace {

// 20 × 1,048,576 = 20,971,520 bytes. The same figure fills the buffer, goes into each record as
// its file_size text and counts the throughput, so the chat and raw rates compare directly.
constexpr std::size_t kChatBytes = 20u << 20;
// The client's Secrets.plist and the peer server both get this value; the two sides must keep
// holding the same one.
constexpr const char* kChatKey = "37313931af19f29";

// The client and its peer server in one process, shared by the four benchmarks. A transfer starts
// from the main thread, which then runs its loop until the observer added here stops it.
struct ChatWorld {
  ChatWorld() {
    connection::conn::getConn();  // before the bench session: it installs its own facts
    home = std::make_unique<benchsupport::BenchHome>("chat_transfers", "1001");
    platform::writePlistFile(home->root + "/bundle/Secrets.plist",
                             platform::Value(platform::Dictionary{{"FileServerSigningKey", kChatKey}}),
                             platform::PlistFormat::Xml);
    files::installFileServices();
    chat::ChatTransfers::install();
    files.install(http, kChatKey);
    files.setClock([] { return std::int64_t{1700000000}; });
    http.start();
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    // Read after http.start(), when the server has its port.
    c.setFileServerPort(platform::Value(http.port()));
    c.setFileServerPath("/");
    foundation::UserDefaults::setMaxSendFileSize(100);
    screen = chat::talkSessionViewController::getTalkSession();
    screen->maxSendFileSize = 100;
    bytes.resize(kChatBytes);
    // A repeatable fill that needs no random source: each byte is bits 11 to 18 of the product, so
    // byte 0 is 0 and byte 1 is 239.
    for (std::size_t i = 0; i < kChatBytes; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
    auto& service = files::FileTransferService::shared();
    service.setSendHook([](const store::ConvRecord&) {});
    service.setNetworkTest([] { return true; });
    service.addObserver([](const files::TransferEvent& e) {
      using W = files::TransferEvent::What;
      // Ends the run() a benchmark is waiting in. Any event past Started and Progress does so,
      // whatever the outcome, which is why the benchmarks look at the record's flags afterwards.
      if (e.what != W::Started && e.what != W::Progress) platform::RunLoop::main().stop();
    });
  }

  // A record of the open chat, shown.
  std::shared_ptr<store::ConvRecord> shown(const std::string& body, int msgFlag) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msgId = ++next;
    r->msg_type = store::kMsgTypeFile;
    r->msg_body = body;
    r->msg_flag = msgFlag;
    r->file_name = "chat.bin";
    r->file_size = std::to_string(kChatBytes);
    r->conv_id = "2002";
    // Replaces the whole array, so the screen holds just the record of the current round.
    screen->convRecordArray = {r};
    return r;
  }

  // Held by pointer because getConn() has to come first: a plain member would be built before the
  // constructor's body runs.
  std::unique_ptr<benchsupport::BenchHome> home;
  testpeer::PeerHttp http;
  testpeer::PeerFileServer files;
  std::shared_ptr<chat::talkSessionViewController> screen;
  std::string bytes;
  // The last number handed out, shared by records and raw upload tokens, so neither repeats within
  // the process.
  int next = 0;
};

ChatWorld& chatWorld() {
  // Built on first use and never deleted, so the server and the objects the observer relies on
  // last through every benchmark.
  static auto* w = new ChatWorld();
  return *w;
}

void BM_ChatUpload(benchmark::State& state) {
  ChatWorld& w = chatWorld();
  for (auto _ : state) {
    state.PauseTiming();
    // The name is made before shown() raises the counter, so both carry the same number: with next
    // at 5, the body is "local6" and msgId is 6.
    auto r = w.shown("local" + std::to_string(w.next + 1), 0);
    std::string content = w.bytes;
    // Puts the round's number at the front, so no two rounds upload the same content.
    content.replace(0, 16, std::to_string(w.next) + "-0123456789abcdef");
    const auto places = files::FileAssistantConn::uploadPlacesOf(*r);
    platform::atomicWrite(places->finalPath, content);
    state.ResumeTiming();
    chat::ChatTransfers::shared().uploadByServerKind(r);
    platform::RunLoop::main().run();
    if (r->send_flag != 0) state.SkipWithError("upload failed");
    state.PauseTiming();
    // The path is worked out again from the record as the transfer left it. Without the removal,
    // five rounds would leave about 100 MiB behind.
    if (auto done = files::FileAssistantConn::uploadPlacesOf(*r); done.ok()) platform::removeItem(done->finalPath);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChatBytes));
}

void BM_RawChatUpload(benchmark::State& state) {
  ChatWorld& w = chatWorld();
  bench::RawCurl raw;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh token each round, registered with the peer before the clock resumes, so the timed
    // part is the POST alone.
    const std::string token = "raw" + std::to_string(++w.next);
    w.files.putPartial(token, "chat.bin", w.bytes, 0);
    const std::string url = files::FileAssistantConn::resumableUploadUrl(token, 2);
    state.ResumeTiming();
    if (!raw.upload(url, w.bytes)) state.SkipWithError("raw upload failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChatBytes));
}

void BM_ChatDownload(benchmark::State& state) {
  ChatWorld& w = chatWorld();
  w.files.putFile("chatdown", "chat.bin", w.bytes);
  for (auto _ : state) {
    state.PauseTiming();
    auto r = w.shown("chatdown", 1);
    const auto places = files::FileAssistantConn::placesOf(*r);
    // Without this, the second round would start with the first round's file already in place.
    platform::removeItem(places->finalPath);
    state.ResumeTiming();
    chat::ChatTransfers::shared().downloadResumeFile(r->msgId, nullptr);
    platform::RunLoop::main().run();
    if (r->download_flag != files::kDownloadOnDevice) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChatBytes));
}

void BM_RawChatDownload(benchmark::State& state) {
  ChatWorld& w = chatWorld();
  w.files.putFile("chatdown", "chat.bin", w.bytes);
  // Needed only for its download URL, which keeps the raw GET on the chat's route.
  auto r = w.shown("chatdown", 1);
  const auto places = files::FileAssistantConn::placesOf(*r);
  const std::string out = foundation::StringUtil::newRcvFilePath() + "/raw.bin";
  bench::RawCurl raw;
  std::string body;
  for (auto _ : state) {
    if (!raw.download(places->downloadUrl, body) || body.size() != kChatBytes) state.SkipWithError("raw download failed");
    // Timed on purpose: the chat's download also ends with a file on disk, so the raw side pays
    // for a write too.
    platform::atomicWrite(out, body);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChatBytes));
}

}  // namespace

// Wall time is what counts here, since the main thread mostly waits while the bytes move; its
// processor time would understate a transfer.
BENCHMARK(BM_RawChatUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ChatUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RawChatDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ChatDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
