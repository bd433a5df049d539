// A 64 MiB message file up and down through the transfer service against the
// peer's file server on loopback, with files kept encrypted at rest, beside
// the least the same work can cost: one raw libcurl POST or GET of the bytes
// to the same routes plus OpenSSL AES-256-CBC and HMAC-SHA256 over them.
//
//   Upload: the engine reads the file (the envelope is checked and opened),
//   takes its MD5, asks for a token, posts the bytes and renames the file
//   under its token through the encrypted store. Raw: AES + HMAC of the
//   bytes and a POST of them.
//   Download: the engine fetches into its temporary file, moves it and
//   encrypts it in place. Raw: a GET into memory, AES + HMAC, one write.
//
// Goal: the engine within 1.5x of the raw figure each way.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <string>

#include "bench/raw_curl.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "files/file_services.h"
#include "files/file_transfer_service.h"
#include "foundation/folder_layout.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/plist.h"
#include "platform/runloop.h"
#include "store_bench_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace {

constexpr std::size_t kSize = 64u << 20;
constexpr const char* kKey = "37313931af19f29";

struct World {
  World() {
    connection::conn::getConn();  // before the bench session: it installs its own facts
    home = std::make_unique<benchsupport::BenchHome>("files", "1001");
    platform::writePlistFile(home->root + "/bundle/Secrets.plist",
                             platform::Value(platform::Dictionary{{"FileServerSigningKey", kKey},
                                                                  {"EncryptedFilePassword", "bench-file-password"}}),
                             platform::PlistFormat::Xml);
    files::installFileServices();
    files.install(http, kKey);
    files.setClock([] { return std::int64_t{1700000000}; });
    http.start();
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(http.port()));
    c.setFileServerPath("/");
    c.setNeedFixSecurityGap(true);
    foundation::UserDefaults::setMaxSendFileSize(100);
    bytes.resize(kSize);
    for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    service.setSendHook([](const store::ConvRecord&) {});
    service.setNetworkTest([] { return true; });
    service.addObserver([](const files::TransferEvent& e) {
      using W = files::TransferEvent::What;
      if (e.what != W::Started && e.what != W::Progress) platform::RunLoop::main().stop();
    });
  }

  std::unique_ptr<benchsupport::BenchHome> home;
  testpeer::PeerHttp http;
  testpeer::PeerFileServer files;
  files::FileTransferService service;
  std::string bytes;
  int next = 0;
};

World& world() {
  static World* w = new World();
  return *w;
}

// AES-256-CBC and HMAC-SHA256 over the bytes, as the envelope needs.
void cipherAndMac(const std::string& in, std::string& out) {
  static const unsigned char key[32] = {1, 2, 3};
  static const unsigned char iv[16] = {4, 5, 6};
  out.resize(in.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  int tail = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<std::size_t>(n + tail));
  unsigned char mac[32];
  unsigned int macLen = 0;
  HMAC(EVP_sha256(), key, 32, reinterpret_cast<const unsigned char*>(out.data()), out.size(), mac, &macLen);
  benchmark::DoNotOptimize(mac);
}

std::shared_ptr<store::ConvRecord> record(const std::string& body, int type) {
  auto r = std::make_shared<store::ConvRecord>();
  r->msgId = ++world().next;
  r->msg_type = type;
  r->msg_body = body;
  r->file_name = "bench.bin";
  r->conv_id = "2002";
  return r;
}

void BM_EngineUpload(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    state.PauseTiming();
    auto r = record("local" + std::to_string(w.next + 1), store::kMsgTypeFile);
    std::string content = w.bytes;
    content.replace(0, 16, std::to_string(w.next) + "-0123456789abcdef");
    const auto places = files::FileAssistantConn::uploadPlacesOf(*r);
    files::EncryptFileManege::saveFileWithPath(places->finalPath, platform::Data(content.begin(), content.end()));
    state.ResumeTiming();
    w.service.sendFileRecord(r);
    platform::RunLoop::main().run();
    if (r->send_flag != 0) state.SkipWithError("upload failed");
    state.PauseTiming();
    platform::removeItem(foundation::StringUtil::newRcvFilePath() + "/bench_" + r->msg_body + ".bin");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_RawUpload(benchmark::State& state) {
  World& w = world();
  bench::RawCurl raw;
  std::string sealed;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string token = "raw" + std::to_string(++w.next);
    w.files.putPartial(token, "bench.bin", w.bytes, 0);
    const std::string url = files::FileAssistantConn::resumableUploadUrl(token, 2);
    state.ResumeTiming();
    cipherAndMac(w.bytes, sealed);
    if (!raw.upload(url, w.bytes)) state.SkipWithError("raw upload failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_EngineDownload(benchmark::State& state) {
  World& w = world();
  w.files.putFile("benchdown", "bench.bin", w.bytes);
  for (auto _ : state) {
    state.PauseTiming();
    auto r = record("benchdown", store::kMsgTypeFile);
    r->msg_flag = 1;
    const auto places = files::FileAssistantConn::placesOf(*r);
    platform::removeItem(places->finalPath);
    state.ResumeTiming();
    w.service.startDownload(r);
    platform::RunLoop::main().run();
    if (r->download_flag != files::kDownloadOnDevice) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_RawDownload(benchmark::State& state) {
  World& w = world();
  w.files.putFile("benchdown", "bench.bin", w.bytes);
  auto r = record("benchdown", store::kMsgTypeFile);
  const auto places = files::FileAssistantConn::placesOf(*r);
  const std::string out = foundation::StringUtil::newRcvFilePath() + "/raw.bin";
  bench::RawCurl raw;
  std::string body;
  std::string sealed;
  for (auto _ : state) {
    if (!raw.download(places->downloadUrl, body) || body.size() != kSize) state.SkipWithError("raw download failed");
    cipherAndMac(body, sealed);
    platform::atomicWrite(out, sealed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

}  // namespace

BENCHMARK(BM_RawUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EngineUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RawDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_EngineDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
