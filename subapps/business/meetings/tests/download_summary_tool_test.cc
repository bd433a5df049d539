// DownloadSummaryTool at the peer's listener that requires a client
// certificate: the shipped identity presented over TLS, "range" from the
// bytes on disk (4096 resumed), progress as (tag, total, downloaded), the
// copy equal to the source; a refused answer failing before any byte is
// written; a wrong passphrase logged and nothing sent;
// names kept to the folder with a progress file each; no identity over
// plain http.
#include <mutex>
#include <string>
#include <vector>

#include "platform/bundle.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/plist.h"
#include "platform/testsupport/http_test_server.h"
#include "subapps/business/meetings/download_summary_tool.h"
#include "subapps/business/meetings/meeting_download.h"
#include "subapps/business/meetings/meeting_files.h"
#include "subapps/business/meetings/tests/meetings_peer.h"
#include "testpeer/peer_meeting_files.h"
#include "testpeer/peer_staff_api.h"

namespace meetings {
namespace {

using platform::Dictionary;
using platform::Value;

// The identity archive is sealed with this passphrase and SetUp ships the same one in the bundle's
// secrets. The two must agree or the archive can't be opened.
constexpr char kPassphrase[] = "plovix";

// What one download reported. The callbacks hold it by shared_ptr, so one that fires late still
// writes to a live object, and they change it under mu.
struct SummaryEvents {
  std::mutex mu;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;  // (total, downloaded)
  // Stays -1 until a completion reports its tag. No download here uses -1, so a 7 can only have
  // come through the callback.
  std::int64_t tag = -1;
  int completed = 0;
  int failed = 0;
};

class DownloadSummaryToolTest : public testing::MeetingPeerTest {
 protected:
  // The order matters. The identity comes first because the listener is started with its
  // certificate, and the address is stored after that because the port is read from the running
  // listener. The bundle and the client must be in place before a test creates a tool.
  void SetUp() override {
    MeetingPeerTest::SetUp();
    identity_ = platform::HttpTestServer::makeClientIdentity(kPassphrase);
    ASSERT_FALSE(identity_.pkcs12.empty());
    ASSERT_TRUE(testpeer::loadMeetingFilesFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", files_).isOk());
    ASSERT_TRUE(files_.startClientCertListener(identity_.certPem).isOk());
    ASSERT_TRUE(platform::UserDefaults::standard()
                    ->set(business::kMeetUrlKey, Value("127.0.0.1:" + std::to_string(files_.clientCertPort())))
                    .isOk());
    shipBundle(kPassphrase);
    DownloadSummaryTool::setHttpClient(&client_);
  }
  // The tool holds the client through a static setter, while client_ is a member of this fixture.
  // It is taken back here so that no pointer to it outlives the test, and the clock then moves on
  // while the base fixture still stands.
  void TearDown() override {
    DownloadSummaryTool::setHttpClient(nullptr);
    platform::VirtualTime::advance(1);
    MeetingPeerTest::TearDown();
  }
  // A bundle of the identity archive and the secrets, as a build ships them.
  void shipBundle(const std::string& passphrase) {
    // The passphrase is part of the folder name, so a test that ships a second bundle gets a
    // folder of its own and the first stays untouched. setBundleRoot then makes the newest one
    // current.
    const std::string root = home_.base() + "/bundle-" + passphrase;
    ASSERT_TRUE(platform::createFolder(root).isOk());
    ASSERT_TRUE(platform::writePlistFile(root + "/Secrets.plist",
                                         Value(Dictionary{{"businessTransportKey",
                                                           Value(std::string(testpeer::PeerStaffApi::kTestKeyHex))},
                                                          {kSummaryPassphraseSecret, Value(passphrase)}}),
                                         platform::PlistFormat::Xml)
                    .isOk());
    // The archive is the same whatever passphrase was passed in. Shipping another passphrase
    // therefore gives a bundle whose secret doesn't open its own archive.
    ASSERT_TRUE(platform::atomicWrite(root + "/httpscer.p12", identity_.pkcs12).isOk());
    platform::AppHome::setBundleRoot(root);
  }
  // The returned status tells whether the download was accepted, and the outcome of the transfer
  // arrives later in the events. A test has to check the status first and then wait with ended.
  platform::Status download(const std::string& name, std::int64_t total, const std::shared_ptr<SummaryEvents>& e) {
    auto tool = DownloadSummaryTool::create();
    tool->tag = 7;
    // Keeps the tool alive after this function returns, while its transfer may still be running.
    tools_.push_back(tool);
    return tool->downloadWithParameters(
        {{"fileName", Value(name)}, {"totalSize", Value(static_cast<long long>(total))}, {"methodName", Value("getConfFile")}},
        [e](std::int64_t tag) {
          std::lock_guard<std::mutex> lock(e->mu);
          e->tag = tag;
          ++e->completed;
        },
        [e](std::int64_t, std::int64_t t, std::int64_t d) {
          std::lock_guard<std::mutex> lock(e->mu);
          e->progress.emplace_back(t, d);
        },
        [e](std::int64_t) {
          std::lock_guard<std::mutex> lock(e->mu);
          ++e->failed;
        });
  }
  // Waits for either outcome, so a failed transfer ends the wait at once instead of running into
  // the time limit. The test then checks which counter moved.
  bool ended(const std::shared_ptr<SummaryEvents>& e) {
    return waitFor([&] {
      std::lock_guard<std::mutex> lock(e->mu);
      return e->completed + e->failed > 0;
    });
  }
  // An unreadable or absent file gives "", which can't pass for a copy of a source that has bytes.
  std::string copyOf(const std::string& name) {
    auto text = platform::readWholeText(meetingFilesFolder() + "/" + name);
    return text.ok() ? *text : "";
  }

  platform::TestClientIdentity identity_;
  testpeer::PeerMeetingFiles files_;
  // The extra authority file makes the test server's certificate acceptable to this client, so a
  // TLS failure in these tests has to come from something else.
  platform::HttpClient client_{platform::HttpClientOptions{.extraCaFile = platform::HttpTestServer::trustedCaFile()}};
  std::vector<std::shared_ptr<DownloadSummaryTool>> tools_;
};

TEST_F(DownloadSummaryToolTest, TheIdentityFetchesTheFileAndAResumeAsksFromItsByte) {
  const std::string whole = "五月门店销售复盘纪要.pdf";
  auto e = std::make_shared<SummaryEvents>();
  ASSERT_TRUE(download(whole, 2048, e).isOk());
  ASSERT_TRUE(ended(e));
  EXPECT_EQ(e->completed, 1);
  EXPECT_EQ(e->tag, 7);
  EXPECT_EQ(copyOf(whole), files_.bytes("C401-1"));
  ASSERT_FALSE(e->progress.empty());
  EXPECT_EQ(e->progress.back(), (std::pair<std::int64_t, std::int64_t>{2048, 2048})) << "the total comes first";
  // State "0" means complete. A refused download further down leaves "2".
  EXPECT_EQ(DownloadSummaryTool::getFileState(whole).stringForKey("state"), "0");

  // 4096 bytes already on disk.
  const std::string resumed = "五月销售数据.xlsx";
  const std::string source = files_.bytes("C401-2");
  // The data file has its full length from the start: 4096 real bytes followed by zeros for the
  // rest. Bytes written at the wrong place, or not written at all, would leave zeros or damage
  // behind and change the digest compared below.
  ASSERT_TRUE(platform::atomicWrite(meetingFilesFolder() + "/" + resumed, source.substr(0, 4096) +
                                                                              std::string(source.size() - 4096, '\0'))
                  .isOk());
  // The length of the data file can't show how much has arrived, since it is already full size.
  // The resume offset comes from this progress file: 4096 of 40960.
  ASSERT_TRUE(writeDownloadProgress(meetingFilesFolder() + "/" + resumed + ".tmp", {4096, 40960}).isOk());
  auto r = std::make_shared<SummaryEvents>();
  ASSERT_TRUE(download(resumed, 40960, r).isOk());
  ASSERT_TRUE(ended(r));
  EXPECT_EQ(r->completed, 1);
  const auto calls = files_.clientCertRequests();
  ASSERT_EQ(calls.size(), 2u);
  // This service gets the bare byte offset as its "range" value, not the standard "bytes=0-" form.
  EXPECT_EQ(calls[0].headers.value("range"), "0");
  EXPECT_EQ(calls[1].headers.value("range"), "4096");
  EXPECT_TRUE(calls[1].clientCertificate);
  EXPECT_EQ(platform::md5(copyOf(resumed)), platform::md5(source));
  // A complete file sends nothing.
  auto again = std::make_shared<SummaryEvents>();
  // The call still returns ok for a finished file, and no callback is awaited because no transfer
  // starts. The wait gives a stray request time to show up before the count is checked.
  ASSERT_TRUE(download(whole, 2048, again).isOk());
  driver_.wait(1);
  EXPECT_EQ(files_.clientCertRequests().size(), 2u);
}

TEST_F(DownloadSummaryToolTest, ARefusedAnswerWritesNothingAndFails) {
  auto unknown = std::make_shared<SummaryEvents>();
  ASSERT_TRUE(download("不存在.pdf", 64, unknown).isOk());
  ASSERT_TRUE(ended(unknown));
  EXPECT_EQ(unknown->failed, 1);
  EXPECT_TRUE(unknown->progress.empty());
  // The file is laid out at its announced size before the answer is known, so 64 zero bytes are on
  // disk. Finding them unchanged proves that the body of the refusal was not taken for content.
  EXPECT_EQ(copyOf("不存在.pdf"), std::string(64, '\0'));
  // With the zero-filled file and its progress left behind, the state is "2", a started but
  // unfinished download, although no byte of content arrived.
  EXPECT_EQ(DownloadSummaryTool::getFileState("不存在.pdf").stringForKey("state"), "2");
}

TEST_F(DownloadSummaryToolTest, AWrongPassphraseSendsNothing) {
  // Replaces the bundle from SetUp with one whose passphrase doesn't fit the archive.
  shipBundle("wrong!");
  auto e = std::make_shared<SummaryEvents>();
  // The identity is opened before anything is sent, so the error comes back as the returned
  // status. Neither callback fires, and a caller that only waits for them would wait for ever.
  EXPECT_FALSE(download("五月门店销售复盘纪要.pdf", 2048, e).isOk());
  driver_.wait(1);
  EXPECT_TRUE(files_.clientCertRequests().empty());
  EXPECT_EQ(e->completed + e->failed, 0);
}

TEST_F(DownloadSummaryToolTest, NamesStayInTheFolderWithAProgressFileEach) {
  auto e = std::make_shared<SummaryEvents>();
  // A name with a path separator, or one that is itself "..", is refused by status. It is not
  // trimmed to a usable name, so the caller must pass a plain file name.
  EXPECT_FALSE(download("../x.pdf", 10, e).isOk());
  EXPECT_FALSE(download("a/b.pdf", 10, e).isOk());
  EXPECT_FALSE(download("..", 10, e).isOk());
  EXPECT_FALSE(platform::pathExists(home_.base() + "/Documents/x.pdf"));
  // Two names with one stem keep their own progress.
  ASSERT_TRUE(DownloadSummaryTool::create()->downloadWithParameters(
                  {{"fileName", Value("r.a.pdf")}, {"totalSize", Value(10LL)}, {"methodName", Value("m")}}, nullptr,
                  nullptr, nullptr).isOk());
  const auto names = platform::listFolder(meetingFilesFolder());
  ASSERT_TRUE(names.ok());
  // ".tmp" is added to the whole name and doesn't replace the extension. With "r.tmp", files such
  // as r.a.pdf and r.b.pdf could end up overwriting each other's progress.
  EXPECT_NE(std::find(names->begin(), names->end(), "r.a.pdf.tmp"), names->end());
  EXPECT_EQ(std::find(names->begin(), names->end(), "r.tmp"), names->end());
}

TEST_F(DownloadSummaryToolTest, NoIdentityTravelsOverPlainHttp) {
  platform::HttpRequest request;
  request.url = http_.url("/webService/rs/uni/");
  request.clientIdentity = platform::HttpRequest::ClientIdentity{platform::Data(identity_.pkcs12.begin(), identity_.pkcs12.end()),
                                                                 kPassphrase};
  const auto response = client_.send(request);
  // The client itself refuses to pair an identity with an http address. It reports a TLS error and
  // the server sees no request at all, so not even the headers leave.
  EXPECT_EQ(response.error, platform::HttpError::Tls);
  EXPECT_TRUE(http_.requests().empty());
  // And the listener takes nobody without one.
  platform::HttpRequest bare;
  // The same listener that served the other tests, this time asked without an identity.
  bare.method = "POST";
  bare.url = "https://127.0.0.1:" + std::to_string(files_.clientCertPort()) + "/webService/rs/uni/";
  EXPECT_FALSE(client_.send(bare).ok());
  // The same archive opens with its own passphrase and fails with another, which is the check
  // behind a download being refused before it sends.
  EXPECT_TRUE(platform::checkPkcs12Identity(platform::ByteView(identity_.pkcs12), kPassphrase).isOk());
  EXPECT_FALSE(platform::checkPkcs12Identity(platform::ByteView(identity_.pkcs12), "nope").isOk());
}

}  // namespace
}  // namespace meetings
