// The cloud-disk bridge: signed requests (golden texts and signs for a fixed
// nonce and time), the coded state, the saves against the peer's gateway on
// loopback under the test clock (authorised, not yet authorised, refused,
// the upload of a file kept encrypted), cloud_file and where the login
// token may go.
#include "files/cloud_file_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "files/cloud_file_doa.h"
#include "files/encrypt_file_manege.h"
#include "foundation/encrypted_file_store.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/ui/alert.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "store/conv_record.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_cloud_gateway.h"

namespace files {
namespace {

using platform::Dictionary;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

constexpr char kKey[] = "7c3e9a1f5b2d8e4c6a0f3b9d1e7c5a28";
const CloudStamp kStamp{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", "20261218041500"};

TEST(CloudFileRequests, SignatureTextsAndSignsPerAction) {
  struct Case {
    const char* action;
    Dictionary own;
    const char* text;
    const char* sign;
  };
  const Case cases[] = {
      {kCloudActionGetToken, {{"custom_token", "login-tok"}},
       "action=gettoken&custom_token=login-tok&nonce_str=ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF&timestamp=20261218041500"
       "&user_id=1001&key=7c3e9a1f5b2d8e4c6a0f3b9d1e7c5a28",
       "dc27fc55af6e3878591b655c80b41a97"},
      {kCloudActionOauth,
       {{"custom_token", "login-tok"}, {"backurl", "http://gw.example.test:18080/cloud/callback"}},
       "action=oauth&backurl=http://gw.example.test:18080/cloud/callback&custom_token=login-tok"
       "&nonce_str=ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF&timestamp=20261218041500&user_id=1001"
       "&key=7c3e9a1f5b2d8e4c6a0f3b9d1e7c5a28",
       "e1c19000ac4d736586c3dc8f1c48cac2"},
      {kCloudActionSaveAs, {{"filename", "巡店路线.xlsx"}, {"token", "f0a1b2c3"}},
       "action=saveas&filename=巡店路线.xlsx&nonce_str=ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF&timestamp=20261218041500"
       "&token=f0a1b2c3&user_id=1001&key=7c3e9a1f5b2d8e4c6a0f3b9d1e7c5a28",
       "88299a9e7ce552edb402701a23e3c871"},
      {kCloudActionUploadFile, {{"method", 2}},
       "action=uploadfile&method=2&nonce_str=ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF&timestamp=20261218041500&user_id=1001"
       "&key=7c3e9a1f5b2d8e4c6a0f3b9d1e7c5a28",
       "6fa3618f4779099b1cf9f5d7acfb54e7"},
      {kCloudActionPreview, {{"file_id", "disk-7"}},
       "action=preview&file_id=disk-7&nonce_str=ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF&timestamp=20261218041500"
       "&user_id=1001&key=7c3e9a1f5b2d8e4c6a0f3b9d1e7c5a28",
       "8bde67257d2b680956cef35bd04c20de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const Dictionary fields = CloudFileUtil::signedRequest(c.action, c.own, kStamp, "1001", kKey);
    EXPECT_EQ(CloudFileUtil::signatureText(fields, kKey), c.text);
    EXPECT_EQ(fields.stringForKey("sign"), c.sign);
    // The gateway's own template for the action agrees.
    EXPECT_EQ(testpeer::PeerCloudGateway::signatureText(fields, kKey), c.text);
  }
}

TEST(CloudFileRequests, TheStateIsTheJsonInBase64PercentEncodedInTheQuery) {
  const Dictionary fields =
      CloudFileUtil::signedRequest(kCloudActionGetToken, {{"custom_token", "login-tok"}}, kStamp, "1001", kKey);
  const std::string code = CloudFileUtil::jsonTurnBase64(fields);
  auto json = platform::base64Decode(code);
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(std::string(json->begin(), json->end()),
            R"({"action":"gettoken","custom_token":"login-tok","user_id":"1001",)"
            R"("nonce_str":"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF","timestamp":"20261218041500",)"
            R"("sign":"dc27fc55af6e3878591b655c80b41a97"})");
  EXPECT_EQ(code.find('\n'), std::string::npos);
  // "+" would read as a space, "/" and "=" as delimiters.
  EXPECT_EQ(CloudFileUtil::stateAddress("http://gw.example.test:18080/cloud/oauth", "ab+/cd=="),
            "http://gw.example.test:18080/cloud/oauth?state=ab%2B%2Fcd%3D%3D");
}

TEST(CloudFileRequests, TwoRequestsInARowTakeDifferentNoncesAndSigns) {
  const CloudStamp a = CloudFileUtil::freshStamp();
  const CloudStamp b = CloudFileUtil::freshStamp();
  EXPECT_EQ(a.nonce.size(), 32u);
  EXPECT_EQ(a.nonce.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  EXPECT_NE(a.nonce, b.nonce);
  EXPECT_EQ(a.timestamp.size(), 14u);
  EXPECT_EQ(a.timestamp.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_NE(CloudFileUtil::signedRequest(kCloudActionUploadFile, {{"method", 2}}, a, "1001", kKey)["sign"],
            CloudFileUtil::signedRequest(kCloudActionUploadFile, {{"method", 2}}, b, "1001", kKey)["sign"]);
  CloudStamp later = a;
  later.timestamp = "20261218041501";
  EXPECT_NE(CloudFileUtil::signedRequest(kCloudActionUploadFile, {{"method", 2}}, a, "1001", kKey)["sign"],
            CloudFileUtil::signedRequest(kCloudActionUploadFile, {{"method", 2}}, later, "1001", kKey)["sign"]);
}

TEST(CloudFileRequests, AGatewayIsAnHttpAddressWithoutAPathAndAKey) {
  struct Case {
    const char* address;
    const char* key;
    bool configured;
  };
  const Case cases[] = {
      {"http://gw.example.test:18080", kKey, true},     {"https://gw.example.test/", kKey, true},
      {"http://gw.example.test:18080", "", false},      {"", kKey, false},
      {"ftp://gw.example.test", kKey, false},           {"http://gw.example.test/cloud", kKey, false},
      {"http://gw.example.test/?a=1", kKey, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ((CloudGateway{c.address, c.key}.configured()), c.configured);
  }
  EXPECT_EQ((CloudGateway{"http://gw.example.test:18080/", kKey}.oauthAddress()),
            "http://gw.example.test:18080/cloud/oauth");
  EXPECT_EQ((CloudGateway{"http://gw.example.test:18080", kKey}.callbackAddress()),
            "http://gw.example.test:18080/cloud/callback");
}

class CloudFileTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    connection::conn::getConn().userId.set("1001");
    foundation::UserDefaults::saveLoginToken("login-tok");
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::newRcvFilePath()).isOk());
    gateway_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
    address_ = "http://127.0.0.1:" + std::to_string(server_.port());
    CloudFileUtil::setGatewaySource([this] { return CloudGateway{address_, kKey}; });
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    for (const auto& v : gateway_.violations()) ADD_FAILURE() << v;
    CloudFileUtil::setGatewaySource(nullptr);
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    for (int i = 0; i < 5 && !driver_.visibleDialogs().empty(); ++i) {
      driver_.pressDialogButton(0);
      driver_.wait(0.5);
    }
    server_.stop();
    connection::conn::getConn().userId.set("");
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }

  static RecordPtr fileRecord(const std::string& name, const std::string& body) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msgId = 7;
    r->msg_type = store::kMsgTypeFile;
    r->file_name = name;
    r->msg_body = body;
    return r;
  }
  // Saves and lets the flow run until the gateway has seen `requests`
  // requests, and a little longer for what follows on the main thread.
  void save(const RecordPtr& record, std::size_t requests) {
    CloudFileUtil::savedTocloud(record, [this](const std::string& address) { opened_.push_back(address); });
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return gateway_.requests().size() >= requests; }, 60));
    platform::VirtualTime::runUntil([&] { return !driver_.visibleDialogs().empty() || !opened_.empty(); }, 5);
  }
  std::vector<std::string> dialogMessages() {
    std::vector<std::string> out;
    for (auto* d : driver_.visibleDialogs()) out.push_back(d->dialogMessage());
    return out;
  }
  static bool loadingShown() {
    auto indicator = foundation::KVRLoadingView::currentIndicator();
    return indicator->superview() != nullptr && indicator->alpha() > 0;
  }
  // The state's fields of an address the flow opened.
  static Dictionary stateOf(const std::string& address) {
    auto url = platform::parseUrl(address);
    EXPECT_TRUE(url.ok() && url->query);
    if (!url.ok() || !url->query) return {};
    auto decoded = platform::percentDecode(url->query->substr(std::string("state=").size()));
    auto bytes = platform::base64Decode(decoded.ok() ? *decoded : "");
    auto json = platform::parseJson(bytes.ok() ? std::string(bytes->begin(), bytes->end()) : "");
    return json.ok() && json->isDictionary() ? json->dictionary() : Dictionary{};
  }

  testpeer::PeerCloudGateway gateway_;
  platform::HttpTestServer server_;
  std::string address_;
  std::vector<std::string> opened_;
  std::shared_ptr<platform::ui::Window> window_ = std::make_shared<platform::ui::Window>();
  platform::ui::UIDriver driver_;
};

TEST_F(CloudFileTest, ASaveStoresItsRowSoTheFileCountsAsOnTheDisk) {
  EXPECT_EQ(CloudFileDOA::getDatabase().isCloudFile("f0a1b2c3"), "NO");
  save(fileRecord("巡店路线.xlsx", "f0a1b2c3_1700000000"), 2);
  const auto saves = gateway_.saves();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].action, "saveas");
  EXPECT_EQ(saves[0].userId, "1001");
  EXPECT_EQ(saves[0].fileName, "巡店路线.xlsx");
  EXPECT_EQ(saves[0].token, "f0a1b2c3_1700000000");
  EXPECT_EQ(gateway_.requests()[0].stringForKey("custom_token"), "login-tok");
  EXPECT_NE(gateway_.requests()[0].stringForKey("nonce_str"), gateway_.requests()[1].stringForKey("nonce_str"));
  EXPECT_EQ(CloudFileDOA::getDatabase().isCloudFile("f0a1b2c3_1700000000"), saves[0].fileId);
  EXPECT_EQ(dialogMessages(), std::vector<std::string>{"上传成功"});
  EXPECT_FALSE(loadingShown());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(CloudFileTest, AnUnauthorisedUserIsSentToTheAuthorisationPageInstead) {
  gateway_.setTokenAnswer("0", "null");
  save(fileRecord("a.pdf", "tok1"), 1);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].rfind(address_ + "/cloud/oauth?state=", 0), 0u);
  const Dictionary oauth = stateOf(opened_[0]);
  const Dictionary asked = gateway_.requests()[0];
  EXPECT_EQ(oauth.stringForKey("action"), "oauth");
  EXPECT_EQ(oauth.stringForKey("backurl"), address_ + "/cloud/callback");
  EXPECT_EQ(oauth.stringForKey("custom_token"), "login-tok");
  EXPECT_EQ(oauth.stringForKey("nonce_str"), asked.stringForKey("nonce_str")) << "the token request's stamp";
  EXPECT_EQ(oauth.stringForKey("timestamp"), asked.stringForKey("timestamp"));
  EXPECT_EQ(oauth.stringForKey("sign"),
            platform::hexString(platform::md5(platform::ByteView(testpeer::PeerCloudGateway::signatureText(oauth, kKey)))));
  EXPECT_TRUE(gateway_.saves().empty());
  EXPECT_TRUE(dialogMessages().empty());
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(CloudFileDOA::getDatabase().isCloudFile("tok1"), "NO");
}

TEST_F(CloudFileTest, ATokenAnswerWithAnotherErrcodeEndsTheSaveSilently) {
  gateway_.setTokenAnswer("40029", "");
  save(fileRecord("a.pdf", "tok1"), 1);
  EXPECT_TRUE(gateway_.saves().empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(dialogMessages().empty());
  EXPECT_FALSE(loadingShown());
}

TEST_F(CloudFileTest, ARefusedSaveSaysSoAndRecordsNothing) {
  gateway_.setSaveErrcode("50001");
  save(fileRecord("a.pdf", "tok1"), 2);
  EXPECT_EQ(gateway_.saves().size(), 1u);
  EXPECT_EQ(dialogMessages(), std::vector<std::string>{"上传失败，请重试"});
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(CloudFileDOA::getDatabase().isCloudFile("tok1"), "NO");
}

TEST_F(CloudFileTest, AHandedOverFileIsUploadedAsItsContentNotItsEnvelope) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  const std::string content = "季度销售数据\n" + std::string(3000, 'x');
  // As the launch hands it over: the record named as the other application
  // named it, the copy stored under "<name>_FromOtherApp.<ext>".
  auto record = fileRecord("plan.pdf", kCloudFromOtherAppBody);
  record->send_flag = 6;
  const std::string path = foundation::StringUtil::newRcvFilePath() + "/plan_FromOtherApp.pdf";
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path, platform::Data(content.begin(), content.end())));
  auto atRest = platform::readWholeText(path);
  ASSERT_TRUE(atRest.ok());
  ASSERT_NE(*atRest, content) << "kept as an envelope";
  save(record, 2);
  const auto saves = gateway_.saves();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].action, "uploadfile");
  EXPECT_EQ(saves[0].fileName, "plan.pdf");
  EXPECT_EQ(saves[0].content, content);
  EXPECT_EQ(CloudFileDOA::getDatabase().isCloudFile(kCloudFromOtherAppBody), saves[0].fileId);
  EXPECT_EQ(dialogMessages(), std::vector<std::string>{"上传成功"});
}

TEST_F(CloudFileTest, AHandedOverFileThatIsMissingFailsWithTheAlert) {
  save(fileRecord("gone.pdf", kCloudFromOtherAppBody), 1);
  EXPECT_TRUE(gateway_.saves().empty());
  EXPECT_EQ(dialogMessages(), std::vector<std::string>{"上传失败，请重试"});
  EXPECT_FALSE(loadingShown());
}

TEST_F(CloudFileTest, WithoutAGatewayNothingIsSent) {
  address_.clear();
  CloudFileUtil::savedTocloud(fileRecord("a.pdf", "tok1"), [this](const std::string& a) { opened_.push_back(a); });
  platform::VirtualTime::advance(5);
  EXPECT_EQ(server_.requestCount(), 0u);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(CloudFileTest, ThePreviewAddressNamesTheSavedFile) {
  ASSERT_TRUE(CloudFileDOA::getDatabase().addCloudFile({{"file_token", "tok1"}, {"file_id", "disk-9"}}));
  auto record = fileRecord("a.pdf", "tok1");
  const Dictionary preview = stateOf(CloudFileUtil::clounFilePreView(*record));
  EXPECT_EQ(preview.stringForKey("action"), "preview");
  EXPECT_EQ(preview.stringForKey("file_id"), "disk-9");
  EXPECT_TRUE(loadingShown()) << "\"请稍后\" until the caller has opened it";
}

TEST_F(CloudFileTest, CloudFileRowsAnswerTheNewestIdAndRefuseAnEmptyToken) {
  auto& doa = CloudFileDOA::getDatabase();
  EXPECT_EQ(doa.isCloudFile(""), "NO");
  EXPECT_FALSE(doa.addCloudFile({{"file_token", ""}, {"file_id", "disk-1"}}));
  EXPECT_TRUE(doa.addCloudFile({{"file_token", "tok1"}, {"file_id", "disk-1"}}));
  EXPECT_TRUE(doa.addCloudFile({{"file_token", "tok1"}, {"file_id", "disk-2"}}));
  EXPECT_EQ(doa.isCloudFile("tok1"), "disk-2");
  EXPECT_EQ(doa.isCloudFile("tok1' OR '1'='1"), "NO");
}

TEST_F(CloudFileTest, TheLoginTokenGoesOnlyToTheGateway) {
  address_ = "http://Gw.Example.test:18080";
  struct Case {
    const char* url;
    bool withToken;
  };
  const Case cases[] = {
      {"http://gw.example.test:18080/cloud/oauth?state=1", true},
      {"HTTP://GW.EXAMPLE.TEST:18080/f?id=1", true},
      {"https://gw.example.test:18080/f?id=1", false},
      {"http://gw.example.test/f?id=1", false},
      {"http://gw.example.test:18081/f?id=1", false},
      {"http://other.example.test:18080/f?id=1", false},
      {"http://gw.example.test.evil.test:18080/f?id=1", false},
      {"http://gw.example.test:18080@evil.test/f?id=1", false},
      {"http://user@gw.example.test:18080/f?id=1", false},
      {"not a url", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string address = CloudFileUtil::cloudFileAddress(c.url);
    EXPECT_EQ(address.find("&custom_token=login-tok") != std::string::npos, c.withToken);
    EXPECT_EQ(address.rfind(c.url, 0), 0u);
  }
  address_.clear();
  EXPECT_EQ(CloudFileUtil::cloudFileAddress("http://gw.example.test:18080/f?id=1"),
            "http://gw.example.test:18080/f?id=1");
}

}  // namespace
}  // namespace files
