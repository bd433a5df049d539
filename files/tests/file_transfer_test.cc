// The transfer engine against the peer's strict file server on loopback,
// under the test clock: uploads from the server's offset, resumed downloads,
// expiry, the older addresses and the names files are kept under.
#include "files/file_transfer_service.h"

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "files/file_assistant_doa.h"
#include "files/file_batch.h"
#include "files/file_services.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/secrets.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/record_deletion.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace files {
namespace {

using platform::Dictionary;
using testpeer::PeerFileServer;

constexpr std::int32_t kServerTime = 1700000000;

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + i / 7) & 0xff);
  return s;
}

std::string md5Of(const std::string& s) { return platform::hexString(platform::md5(platform::ByteView(s))); }

class FileTransferTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    // The engine reads the network type from the connection layer, whose
    // first use installs its own session facts: make it before the test's.
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    installFileServices();
    session_ = loginAs("1001");
    session_->serverTime = kServerTime;
    addConv("2002", 0);
    peer_.files = std::make_unique<PeerFileServer>();
    peer_.files->install(peer_.http, signingKey());
    peer_.files->setClock([] { return static_cast<std::int64_t>(kServerTime); });
    ASSERT_TRUE(peer_.http.start().isOk());
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(peer_.http.port()));
    c.setFileServerPath("/");
    foundation::UserDefaults::setMaxSendFileSize(100);
    service_ = std::make_unique<FileTransferService>();
    service_->setSendHook([this](const store::ConvRecord& r) { sent_.push_back(r.msg_body); });
    service_->setNetworkTest([] { return true; });
    service_->addObserver([this](const TransferEvent& e) { events_.push_back(e.what); });
  }
  void TearDown() override {
    service_.reset();
    for (const auto& v : peer_.files->violations()) ADD_FAILURE() << v;
    store::setRecordDeletionHook(kTransferRowsOwner, nullptr);
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }
  static std::string signingKey() {
    return foundation::Secrets::get(foundation::secret::kFileServerSigningKey);
  }

  // A stored file message; its record as the store reads it.
  std::shared_ptr<store::ConvRecord> fileRecord(const std::string& body, const std::string& name, int sender = 1001,
                                                int type = store::kMsgTypeFile, const std::string& origin = "") {
    Dictionary d = msg("2002", sender, origin.empty() ? std::to_string(++origin_) : origin, "100", body, type);
    d.set("file_name", name);
    d.set("send_flag", 0);
    auto stored = dao().addConvRecord_temp(d);
    EXPECT_TRUE(stored);
    return stored ? dao().getConvRecordByMsgId((*stored)["msg_id"].stringValue()) : nullptr;
  }
  // The record's file, written where an upload reads it.
  void localFile(const store::ConvRecord& r, const std::string& bytes) {
    auto places = FileAssistantConn::uploadPlacesOf(r);
    ASSERT_TRUE(places.ok());
    ASSERT_TRUE(platform::atomicWrite(places->finalPath, bytes).isOk());
  }
  bool sendAndWait(const std::shared_ptr<store::ConvRecord>& r) {
    service_->sendFileRecord(r);
    return platform::VirtualTime::runUntil([&] { return !service_->isUploading(r->msgId); }, 120);
  }
  bool downloadAndWait(const std::shared_ptr<store::ConvRecord>& r) {
    if (!service_->startDownload(r)) return false;
    return platform::VirtualTime::runUntil([&] { return !service_->isDownloading(r->msgId); }, 120);
  }
  std::int32_t storedSendFlag(const store::ConvRecord& r) {
    return dao().getConvRecordByMsgId(std::to_string(r.msgId))->send_flag;
  }
  UploadFileModel uploadRow(const store::ConvRecord& r) {
    return FileAssistantDOA::getDatabase().getUploadFileWithUploadid(std::to_string(r.msgId));
  }
  std::int32_t downloadRow(const store::ConvRecord& r) {
    return FileAssistantDOA::getDatabase().getDownloadFileWithUploadid(std::to_string(r.msgId)).download_state;
  }

  struct Peer {
    testpeer::PeerHttp http;
    std::unique_ptr<PeerFileServer> files;
  } peer_;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::unique_ptr<FileTransferService> service_;
  std::vector<std::string> sent_;
  std::vector<TransferEvent::What> events_;
  int origin_ = 5000;
};

TEST_F(FileTransferTest, NewFileIsPostedWholeCheckedByItsDigestAndSentWithItsToken) {
  const std::string bytes = pattern(100000);
  auto r = fileRecord("local", "report.pdf");
  localFile(*r, bytes);
  ASSERT_TRUE(sendAndWait(r));

  const auto posts = peer_.files->posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].offset, 0);
  EXPECT_EQ(posts[0].bytes, 100000);
  const auto held = peer_.files->held(posts[0].token);
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->bytes == bytes);
  for (const auto& v : peer_.files->refusals()) ADD_FAILURE() << v;
  EXPECT_EQ(held->name, "report_local.pdf");
  ASSERT_EQ(sent_, std::vector<std::string>{posts[0].token});
  EXPECT_EQ(storedSendFlag(*r), 0);
  EXPECT_EQ(dao().getConvRecordByMsgId(std::to_string(r->msgId))->msg_body, posts[0].token);
  // The file now lies under its token name, the old name is gone.
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  EXPECT_FALSE(platform::pathExists(folder + "/report_local.pdf"));
  EXPECT_EQ(EncryptFileManege::getDataWithPath(folder + "/report_" + posts[0].token + ".pdf"),
            platform::Data(bytes.begin(), bytes.end()));
  EXPECT_EQ(uploadRow(*r).filemd5, md5Of(bytes));
}

TEST_F(FileTransferTest, FileTheServerHoldsIsNotPostedAgain) {
  const std::string bytes = pattern(5000);
  peer_.files->putFile("held1", "x.bin", bytes);
  auto r = fileRecord("local", "x.bin");
  localFile(*r, bytes);
  ASSERT_TRUE(sendAndWait(r));
  EXPECT_TRUE(peer_.files->posts().empty());
  EXPECT_EQ(sent_, std::vector<std::string>{"held1"});
}

TEST_F(FileTransferTest, UploadDroppedAfterNBytesResumesFromTheServersOffset) {
  const std::string bytes = pattern(300000);
  auto r = fileRecord("local", "big.zip");
  localFile(*r, bytes);
  peer_.files->dropNextUploadAfter(120000);
  ASSERT_TRUE(sendAndWait(r));
  EXPECT_EQ(storedSendFlag(*r), 3);
  EXPECT_EQ(uploadRow(*r).upload_state, kUploadFailed);
  EXPECT_TRUE(sent_.empty());

  r = dao().getConvRecordByMsgId(std::to_string(r->msgId));
  ASSERT_TRUE(sendAndWait(r));
  const auto posts = peer_.files->posts();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_TRUE(posts[0].dropped);
  EXPECT_EQ(posts[1].offset, 120000);
  EXPECT_EQ(posts[1].bytes, 300000 - 120000);
  EXPECT_TRUE(peer_.files->held(posts[1].token)->bytes == bytes);
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(storedSendFlag(*r), 0);
}

TEST_F(FileTransferTest, VoiceRetryComparesTheUploadRowsSizeNotItsSeconds) {
  // 4 seconds of voice; the server keeps 4 bytes of the first attempt.
  auto r = fileRecord("local", "v1.amr", 1001, store::kMsgTypeRecord);
  r->file_size = "4";
  localFile(*r, pattern(6000));
  peer_.files->dropNextUploadAfter(4);
  ASSERT_TRUE(sendAndWait(r));
  EXPECT_TRUE(sent_.empty());
  ASSERT_TRUE(sendAndWait(r));
  const auto posts = peer_.files->posts();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].offset, 4);
  EXPECT_EQ(posts[1].bytes, 6000 - 4);
  EXPECT_EQ(sent_.size(), 1u);
}

// Token requests on a stalled file server hold only the bounded workers,
// never a thread per upload; a stopped upload's request still waiting for a
// worker never goes out.
TEST_F(FileTransferTest, TokenRequestsOnAStalledServerUseOnlyTheBoundedWorkers) {
  platform::HttpTestServer stalled;
  ASSERT_TRUE(stalled.start().isOk());
  stalled.stall("GET", "/FilesService/token/");
  foundation::uVarloConfig::getConfig().setFileServerPort(platform::Value(stalled.port()));
  const auto workers = static_cast<std::size_t>(kTransferRequestWorkers);
  std::vector<std::shared_ptr<store::ConvRecord>> records;
  for (int i = 0; i < 12; ++i) {
    records.push_back(fileRecord("local", "stall" + std::to_string(i) + ".bin"));
    localFile(*records.back(), pattern(100 + static_cast<std::size_t>(i)));
    service_->sendFileRecord(records.back());
  }
  for (int i = 0; i < 100 && stalled.requestCount() < workers; ++i) platform::VirtualTime::advance(0.05);
  platform::VirtualTime::advance(0.5);
  EXPECT_EQ(stalled.requestCount(), workers);
  EXPECT_EQ(transferRequestQueue().operationCount(), 12);

  for (std::size_t i = workers; i < records.size(); ++i) service_->stopUpload(records[i]->msgId);
  // The stalled ones end at their time-out; the workers they free run none
  // of the stopped ones.
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return transferRequestQueue().operationCount() == 0; }, 40));
  EXPECT_EQ(stalled.requestCount(), workers);
  for (std::size_t i = 0; i < workers; ++i) {
    EXPECT_FALSE(service_->isUploading(records[i]->msgId));
    EXPECT_EQ(storedSendFlag(*records[i]), 3) << i;
  }
  EXPECT_TRUE(sent_.empty());
}

TEST_F(FileTransferTest, StoppedDownloadContinuesItsTemporaryFile) {
  const std::string bytes = pattern(3 << 20);
  peer_.files->putFile("stop1", "s.bin", bytes);
  auto r = fileRecord("stop1", "s.bin", 2002);
  const auto places = FileAssistantConn::placesOf(*r);
  peer_.files->stallNextDownloadAfter(1 << 20);
  ASSERT_TRUE(service_->startDownload(r));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return service_->downloadProgress(r->msgId).value_or(TransferProgress{}).done == (1 << 20); }, 10));
  service_->stopDownload(r->msgId);
  EXPECT_EQ(r->download_flag, kDownloadStopped);
  EXPECT_EQ(downloadRow(*r), kDownloadStopped);
  const auto kept = platform::itemAttributes(places->temporaryPath);
  ASSERT_TRUE(kept.ok());
  ASSERT_EQ(kept->size, 1u << 20);
  ASSERT_TRUE(downloadAndWait(r));
  EXPECT_EQ(peer_.files->gets().back().range, "bytes=" + std::to_string(kept->size) + "-");
  EXPECT_EQ(r->download_flag, kDownloadOnDevice);
  auto plain = EncryptFileManege::getDataWithPath(places->finalPath);
  ASSERT_TRUE(plain);
  EXPECT_EQ(md5Of(std::string(plain->begin(), plain->end())), md5Of(bytes));
}

TEST_F(FileTransferTest, OddUploadSizes) {
  struct Case {
    std::int64_t uploadSize;
    bool posted;
    int sendFlag;
  };
  const std::int64_t size = 4000;
  char mark = 'a';
  for (const Case c : {Case{size + 1, false, 3}, Case{0, true, 0}, Case{-7, true, 0}}) {
    SCOPED_TRACE(c.uploadSize);
    peer_.files->setOddUploadSize(c.uploadSize);
    const std::size_t before = peer_.files->posts().size();
    auto r = fileRecord(std::string("odd") + mark, "o.txt");
    std::string content = pattern(size);
    content[0] = mark++;
    localFile(*r, content);
    ASSERT_TRUE(sendAndWait(r));
    const auto posts = peer_.files->posts();
    ASSERT_EQ(posts.size(), before + (c.posted ? 1 : 0));
    if (c.posted) {
      EXPECT_EQ(posts.back().offset, 0);
    }
    EXPECT_EQ(storedSendFlag(*r), c.sendFlag);
  }
}

TEST_F(FileTransferTest, DownloadDroppedAtFortyPercentContinuesAgainst206And200) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "200" : "206");
    const std::string bytes = pattern(250000) + (whole ? "w" : "p");
    const std::string token = whole ? "tokw" : "tokp";
    peer_.files->putFile(token, "d.bin", bytes);
    peer_.files->setWholeOnRange(whole);
    auto r = fileRecord(token, "d.bin", 2002);
    auto places = FileAssistantConn::placesOf(*r);
    ASSERT_TRUE(places.ok());
    EXPECT_EQ(places->temporaryPath,
              foundation::StringUtil::newRcvFileTemPath() + "/" + std::to_string(r->msgId) + "_d_" + token + ".bin.zip");

    peer_.files->dropNextDownloadAfter(100000);
    ASSERT_TRUE(downloadAndWait(r));
    EXPECT_EQ(r->download_flag, kDownloadFailed);
    EXPECT_EQ(downloadRow(*r), kDownloadFailed);
    EXPECT_FALSE(platform::pathExists(places->finalPath));
    ASSERT_TRUE(downloadAndWait(r));

    const auto gets = peer_.files->gets();
    EXPECT_EQ(gets.back().range, "bytes=100000-");
    EXPECT_EQ(gets.back().status, whole ? 200 : 206);
    EXPECT_EQ(r->download_flag, kDownloadOnDevice);
    EXPECT_EQ(downloadRow(*r), kDownloadOnDevice);
    auto plain = EncryptFileManege::getDataWithPath(places->finalPath);
    ASSERT_TRUE(plain);
    EXPECT_EQ(md5Of(std::string(plain->begin(), plain->end())), md5Of(bytes));
    auto raw = platform::readWholeFile(places->finalPath);
    ASSERT_TRUE(raw.ok());
    EXPECT_TRUE(EncryptFileManege::hasEnvelopeHeader(*raw));  // encrypted at rest
    EXPECT_FALSE(platform::pathExists(places->temporaryPath));
  }
}

TEST_F(FileTransferTest, DownloadedFileHookSeesThePlainFileBeforeItIsEncrypted) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  peer_.files->putFile("txt1", "n.txt", "gb text");
  std::vector<std::string> seen;
  service_->setDownloadedFileHook([&](const store::ConvRecord& r) {
    auto raw = platform::readWholeFile(FileAssistantConn::placesOf(r)->finalPath);
    seen.push_back(raw.ok() ? std::string(raw->begin(), raw->end()) : "(none)");
  });
  auto r = fileRecord("txt1", "n.txt", 2002);
  ASSERT_TRUE(downloadAndWait(r));
  EXPECT_EQ(seen, std::vector<std::string>{"gb text"});
  EXPECT_EQ(r->download_flag, kDownloadOnDevice);
  auto raw = platform::readWholeFile(FileAssistantConn::placesOf(*r)->finalPath);
  ASSERT_TRUE(raw.ok());
  EXPECT_TRUE(EncryptFileManege::hasEnvelopeHeader(*raw));
}

TEST_F(FileTransferTest, NotFoundExpiresEveryFileRecordWithThatBody) {
  platform::NotificationRecorder recorder;
  auto a = fileRecord("gone1", "a.doc", 2002);
  auto b = fileRecord("gone1", "a.doc", 2002);
  auto other = fileRecord("kept1", "a.doc", 2002);
  ASSERT_TRUE(downloadAndWait(a));
  for (const auto& r : {a, b}) {
    EXPECT_EQ(storedSendFlag(*r), 5);
    EXPECT_EQ(downloadRow(*r), kDownloadExpired);
  }
  EXPECT_EQ(storedSendFlag(*other), 0);
  EXPECT_EQ(a->download_flag, kDownloadExpired);
  const auto posts = recorder.named(kFileTransferNotification);
  ASSERT_EQ(posts.size(), 1u);
  auto n = foundation::uVarloNotification::of(platform::Notification{posts[0].name, posts[0].object, {}});
  ASSERT_TRUE(n);
  EXPECT_EQ(n->cmdId(), kFileNonexistCmd);
  EXPECT_EQ((*n->info())["msg_body"].string(), "gone1");
}

TEST_F(FileTransferTest, EmptyAnswerLeavesNoFile) {
  peer_.files->force(PeerFileServer::Route::Download, PeerFileServer::Answer::Empty200);
  auto r = fileRecord("empty1", "e.txt", 2002);
  ASSERT_TRUE(downloadAndWait(r));
  EXPECT_EQ(storedSendFlag(*r), -1);
  EXPECT_FALSE(platform::pathExists(FileAssistantConn::placesOf(*r)->finalPath));
}

TEST_F(FileTransferTest, ForwardCheckTreats400As404) {
  peer_.files->force(PeerFileServer::Route::Check, PeerFileServer::Answer::Status400);
  // Without the file on the device every record with the body expires.
  auto gone = fileRecord("fw1_", "f.txt");
  service_->forwardFileRecord(gone);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return storedSendFlag(*gone) == 5; }, 60));
  // With it, the file goes up again.
  auto local = fileRecord("fw2", "f.txt");
  localFile(*local, pattern(700));
  service_->forwardFileRecord(local);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sent_.size() == 1; }, 60));
  EXPECT_EQ(peer_.files->posts().size(), 1u);
  // A check the server answers 200 sends at once with the token.
  peer_.files->force(PeerFileServer::Route::Check, PeerFileServer::Answer::Normal);
  peer_.files->putFile("fw3", "f.txt", "abc");
  auto held = fileRecord("fw3_", "f.txt");
  service_->forwardFileRecord(held);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sent_.size() == 2; }, 60));
  EXPECT_EQ(sent_.back(), "fw3");
}

TEST_F(FileTransferTest, LimitTwentyUsesTheOlderAddresses) {
  foundation::UserDefaults::setMaxSendFileSize(20);
  const std::string bytes = pattern(3000);
  auto up = fileRecord("local", "old.txt");
  localFile(*up, bytes);
  ASSERT_TRUE(sendAndWait(up));
  ASSERT_EQ(peer_.files->olderUploads(), 1u);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(peer_.files->olderFile(sent_[0]), bytes);
  EXPECT_EQ(peer_.files->tokenRequests(), 0u);

  auto down = fileRecord(sent_[0], "old.txt", 2002);
  const std::string url = FileAssistantConn::placesOf(*down)->downloadUrl;
  EXPECT_NE(url.find("/filedown?key=" + sent_[0] + "&uid=1001&t="), std::string::npos) << url;
  platform::removeItem(FileAssistantConn::placesOf(*down)->finalPath);
  ASSERT_TRUE(downloadAndWait(down));
  EXPECT_EQ(down->download_flag, kDownloadOnDevice);
  EXPECT_TRUE(peer_.files->refusals().empty());
}

TEST_F(FileTransferTest, WrongSigningKeyEndsAsFailure) {
  peer_.files->install(peer_.http, "another-key-000");
  auto r = fileRecord("local", "k.txt");
  localFile(*r, pattern(10));
  ASSERT_TRUE(sendAndWait(r));
  EXPECT_EQ(storedSendFlag(*r), 3);
  EXPECT_EQ(peer_.files->refusals().size(), 1u);

  peer_.files->putFile("signed1", "k.txt", "abc");
  auto d = fileRecord("signed1", "k.txt", 2002);
  ASSERT_TRUE(downloadAndWait(d));
  EXPECT_EQ(d->download_flag, kDownloadFailed);
}

TEST_F(FileTransferTest, QueryValuesAreEncodedOneByOne) {
  const std::string name = "a&b=c#d+e%f 1.txt";
  auto r = fileRecord("local", name);
  localFile(*r, pattern(64));
  ASSERT_TRUE(sendAndWait(r));
  ASSERT_EQ(peer_.files->posts().size(), 1u);
  EXPECT_EQ(peer_.files->held(peer_.files->posts()[0].token)->name, "a&b=c#d+e%f 1_local.txt");
}

TEST_F(FileTransferTest, MassRecordsAreWrittenThroughTheMassHooks) {
  std::vector<std::string> writes;
  service_->setMassRecordHooks(
      {[&](std::int64_t id, const std::string& body, const std::optional<std::string>& name, std::int32_t) {
         writes.push_back(std::to_string(id) + " " + body + " " + name.value_or("-"));
       },
       [&](std::int64_t id, std::int32_t flag) { writes.push_back(std::to_string(id) + " flag " + std::to_string(flag)); }});
  auto r = std::make_shared<store::ConvRecord>();
  r->msgId = 77;
  r->conv_type = 7;
  r->msg_type = store::kMsgTypeFile;
  r->msg_body = "local";
  r->file_name = "m.txt";
  localFile(*r, "mass file");
  ASSERT_TRUE(sendAndWait(r));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(writes, (std::vector<std::string>{"77 flag 2", "77 " + sent_[0] + " m.txt"}));

  // A forwarded copy the server still holds goes out with its token, its
  // mass record written the same way.
  auto copy = std::make_shared<store::ConvRecord>();
  copy->msgId = 78;
  copy->conv_type = 7;
  copy->msg_type = store::kMsgTypeFile;
  copy->msg_body = sent_[0] + "_";
  copy->file_name = "m.txt";
  service_->forwardFileRecord(copy);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sent_.size() == 2; }, 60));
  EXPECT_EQ(writes.back(), "78 " + sent_[0] + " m.txt");
}

struct Finished : UploadFileDelegate {
  std::vector<std::shared_ptr<UploadFileObject>> objects;
  int calls = 0;
  void uploadFinish(UploadFileUtil&, const std::vector<std::shared_ptr<UploadFileObject>>& finished) override {
    objects = finished;
    ++calls;
  }
};

TEST_F(FileTransferTest, UploadBatchReportsEveryFileOneWithoutToken) {
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  std::vector<std::shared_ptr<UploadFileObject>> objects;
  for (const char* name : {"p1.jpg", "p2.jpg", "missing.jpg"}) {
    auto o = std::make_shared<UploadFileObject>();
    o->uploadFilePath = folder + "/" + name;
    o->uploadFileType = kUploadKindPicture;
    if (std::string(name) != "missing.jpg") {
      ASSERT_TRUE(platform::atomicWrite(o->uploadFilePath, pattern(900) + name).isOk());
    }
    objects.push_back(o);
  }
  peer_.files->putFile("heldpic", "p2.jpg", pattern(900) + "p2.jpg");  // held: no POST
  auto delegate = std::make_shared<Finished>();
  auto util = UploadFileUtil::make();
  util->delegate = delegate;
  util->upload(objects);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return delegate->calls == 1; }, 60));
  ASSERT_EQ(delegate->objects.size(), 3u);
  int withToken = 0;
  for (const auto& o : delegate->objects) withToken += o->getFileToken() ? 1 : 0;
  EXPECT_EQ(withToken, 2);
  EXPECT_FALSE(objects[2]->getFileToken());
  EXPECT_EQ(objects[1]->getFileToken(), "heldpic");
  EXPECT_EQ(peer_.files->posts().size(), 1u);
}

// A web page's batch asks for its tokens on the transfers' bounded queue: a
// stalled file server holds only its workers, never a thread per file, and
// the requests of a batch gone before a worker takes them never go out.
TEST_F(FileTransferTest, AnUploadBatchOnAStalledServerUsesOnlyTheBoundedWorkers) {
  platform::HttpTestServer stalled;
  ASSERT_TRUE(stalled.start().isOk());
  stalled.stall("GET", "/FilesService/token/");
  foundation::uVarloConfig::getConfig().setFileServerPort(platform::Value(stalled.port()));
  const auto workers = static_cast<std::size_t>(kTransferRequestWorkers);
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  std::vector<std::shared_ptr<UploadFileObject>> objects;
  for (int i = 0; i < 12; ++i) {
    auto o = std::make_shared<UploadFileObject>();
    o->uploadFilePath = folder + "/batch" + std::to_string(i) + ".jpg";
    o->uploadFileType = kUploadKindPicture;
    ASSERT_TRUE(platform::atomicWrite(o->uploadFilePath, pattern(100 + static_cast<std::size_t>(i))).isOk());
    objects.push_back(o);
  }
  auto util = UploadFileUtil::make();
  util->upload(objects);
  for (int i = 0; i < 100 && stalled.requestCount() < workers; ++i) platform::VirtualTime::advance(0.05);
  platform::VirtualTime::advance(0.5);
  EXPECT_EQ(stalled.requestCount(), workers);
  EXPECT_EQ(transferRequestQueue().operationCount(), 12);

  util.reset();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return transferRequestQueue().operationCount() == 0; }, 40));
  EXPECT_EQ(stalled.requestCount(), workers);
}

TEST_F(FileTransferTest, DownloadBatchAlertCountsTheSuccesses) {
  peer_.files->putFile("v1", "v1.amr", "voice bytes");
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  std::vector<std::shared_ptr<DownloadFileObject>> objects;
  for (const char* token : {"v1", "v404"}) {
    auto o = std::make_shared<DownloadFileObject>();
    o->downloadUrl = FileAssistantConn::placesOf(*fileRecord(token, "x.amr", 2002, store::kMsgTypeRecord))->downloadUrl;
    o->downloadFilePath = folder + "/" + token + ".amr";
    objects.push_back(o);
  }
  auto outside = std::make_shared<DownloadFileObject>();
  outside->downloadUrl = objects[0]->downloadUrl;
  outside->downloadFilePath = folder + "/../../x.amr";
  std::vector<std::string> alerts;
  auto util = DownloadFileUtil::make();
  util->tips.showAlert = [&](std::string_view text) { alerts.emplace_back(text); };
  util->downloadFile(objects);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !alerts.empty(); }, 60));
  EXPECT_EQ(alerts[0], "下载2个,成功1个,保存路径为" + folder + "/v1.amr");
  EXPECT_EQ(EncryptFileManege::getDataWithPath(folder + "/v1.amr"), platform::Data({'v', 'o', 'i', 'c', 'e', ' ',
                                                                                     'b', 'y', 't', 'e', 's'}));
  util->downloadFile({outside});
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return alerts.size() == 2; }, 60));
  EXPECT_EQ(alerts[1], "下载1个,成功0个,保存路径为");
}

TEST(FileNames, StoredNamesAndRefusals) {
  struct Case {
    const char* fileName;
    const char* body;
    const char* stored;  // nullptr: refused
  };
  const Case cases[] = {
      {"report.pdf", "tok", "report_tok.pdf"},
      {"README", "tok", "README_tok"},
      {"a.tar.gz", "to.k", "a.tar_to.k"},
      {"notes.txt", "tok_", "notes_tok.txt"},
      {"x.txt", "../x", nullptr},
      {"x.txt", "a/b", nullptr},
      {"x.txt", "..", nullptr},
      {"x.txt", "", nullptr},
      {"", "tok", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fileName) + " / " + c.body);
    auto stored = FileAssistantConn::storedFileNameOf(c.fileName, c.body);
    ASSERT_EQ(stored.ok(), c.stored != nullptr);
    if (c.stored) {
      EXPECT_EQ(*stored, c.stored);
    }
  }
  for (const char* bad : {"../x", "a/b", "..", "", "a\\b"}) {
    EXPECT_FALSE(FileAssistantConn::localNameOf(bad).ok()) << bad;
  }
  EXPECT_EQ(FileAssistantConn::tokenOfBody("abc_"), "abc");
  EXPECT_EQ(FileAssistantConn::tokenOfBody("abc"), "abc");
}

TEST(FileNames, LoggedAddressesHideSignatureAndTokens) {
  EXPECT_EQ(FileAssistantConn::redacted("http://h/x/?token=T1&&userid=7&t=9&guid=123&mdkey=abc&type=2"),
            "http://h/x/?token=***&&userid=7&t=9&guid=***&mdkey=***&type=2");
  EXPECT_EQ(FileAssistantConn::redacted("http://h/filedown?key=K&uid=7"), "http://h/filedown?key=***&uid=7");
}

}  // namespace
}  // namespace files
