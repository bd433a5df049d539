// The avatar sync and the own portrait against the local peer: requests
// leave through a real agent handle (alice, user 1001, company 7), answer
// pages come back through the agent's receive thread; the portrait goes to
// a loopback file server. Pictures pass through a marking codec (the real
// one is the UI layer's, tested there).
#include "store/avatar_sync.h"

#include <gtest/gtest.h>

#include "agent/client_agent.h"
#include "agent/conn_cb.h"
#include "agent/wire.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_fail_list.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/timer.h"
#include "store/tests/store_peer_test_support.h"
#include "store/uvarlo_user.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_bytes.h"
#include "testpeer/peer_lists.h"
#include "testpeer/peer_protocol.h"

namespace store {
namespace {

using testpeer::Bytes;
using testpeer::Out;

constexpr std::int32_t kNow = 1700000500;

// Marks what was done to a picture instead of coding it; "junk" is no
// picture.
class MarkingPictures final : public foundation::LogoPictures {
 public:
  platform::Result<platform::Data> jpeg(const platform::Data& bytes, double quality) override {
    if (std::string(bytes.begin(), bytes.end()) == "junk") return platform::Status::invalidArgument("junk");
    return mark("jpeg " + std::to_string(quality) + ":" + std::string(bytes.begin(), bytes.end()));
  }
  platform::Result<platform::Data> scaledJpeg(const platform::Data& bytes, double w, double h, double q) override {
    return mark("scaled " + std::to_string(int(w)) + "x" + std::to_string(int(h)) + " " + std::to_string(q) + ":" +
                std::string(bytes.begin(), bytes.end()));
  }
  bool loads(const std::string& path) override { return platform::pathExists(path); }
  std::pair<double, double> defaultLogoSize() override { return {36, 48}; }

 private:
  static platform::Data mark(const std::string& s) { return platform::Data(s.begin(), s.end()); }
};

// The connection layer as the avatar code sees it: user 1001 at kNow,
// requests through the test's agent handle, and conn's profile change: 29
// with the 30 s request timer whose firing posts the time-out (cmdId 0)
// naming the change's field.
class PeerConn final : public ConnServices, public AvatarHost {
 public:
  explicit PeerConn(agent::_ConnCB* handle) : handle_(handle) {}
  std::int64_t getNewMsgId() override { return 1; }
  std::string userId() const override { return "1001"; }
  std::string userName() const override { return "Alice"; }
  std::int32_t getCurrentTime() const override { return kNow; }
  void sendRcvMsgAckWithMsgId(std::int64_t, std::int32_t) override {}
  void createLocalNotification(const platform::Dictionary&) override {}
  void setOffLineMsgs(platform::Array) override {}
  agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call) override {
    return call(handle_);
  }

  int userStatus() const override { return status; }
  std::shared_ptr<Emp> getEmpByEmpCode(const std::string& code) override {
    if (code != "carol") return nullptr;
    auto emp = std::make_shared<Emp>();
    emp->setEmpId(5001);
    return emp;
  }
  void setNewCurUserLogoUpdateTime(std::int32_t stamp) override { curUserLogoStamp = stamp; }
  bool modifyUserInfo(int field, const std::string& value) override {
    if (agent::CLIENT_ModiInfo(handle_, static_cast<std::uint8_t>(field), value) != agent::kAgentOk) return false;
    timer = platform::Timer::schedule(30, false, [field](platform::Timer&) {
      foundation::NotificationUtil::getUtil().sendNotificationWithName(
          foundation::TIMEOUT_NOTIFICATION,
          foundation::uVarloNotification::make(foundation::kRequestTimedOut,
                                               platform::Dictionary{{foundation::kModifyUserFieldKey, field}}));
    });
    return true;
  }
  // conn's processModifyUserInfo: stops the timer and posts 15 or 16.
  void answer(std::int32_t result) {
    if (timer) timer->invalidate();
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::MODIFYUSER_NOTIFICATION,
        foundation::uVarloNotification::make(result == 0 ? foundation::kModifyUserSucceeded
                                                         : foundation::kModifyUserFailed));
  }

  int status = 0;
  std::int32_t curUserLogoStamp = 0;
  std::shared_ptr<platform::Timer> timer;

 private:
  agent::_ConnCB* handle_;
};

class AvatarPeerTest : public testing::StorePeerTest {
 protected:
  void SetUp() override {
    StorePeerTest::SetUp();
    if (HasFatalFailure()) return;
    peerConn_ = std::make_shared<PeerConn>(h());
    setConnServices(peerConn_);
    setAvatarHost(peerConn_);
    foundation::setLogoPictures(std::make_shared<MarkingPictures>());
    foundation::EmpLogoFailList::shared().clearAllDownloadLogoFailEmp();
    auto user = uVarloUser::getDatabase();
    ASSERT_TRUE(user->initDatabase());
    user->saveCurUser("alice", "alice-pass-16byt");
    user->saveEmpLogoUpdateTime(1700000000);
    ASSERT_TRUE(files_.start().isOk());
    auto& config = foundation::uVarloConfig::getConfig();
    config.setFileServerUrl("127.0.0.1");
    config.setFileServerPort(platform::Value(files_.port()));
    config.setFileServerPath("/");
    recorder_ = std::make_unique<platform::NotificationRecorder>();
  }
  void TearDown() override {
    EmpLogoUtil::getUtil().removeNotification();
    if (peerConn_ && peerConn_->timer) peerConn_->timer->invalidate();
    recorder_.reset();
    files_.stop();
    setAvatarHost(nullptr);
    setConnServices(nullptr);
    foundation::setLogoPictures(nullptr);
    StorePeerTest::TearDown();
  }

  std::string storedStamp(const char* column) {
    auto rows = uVarloUser::getDatabase()->querySql(std::string("SELECT ") + column +
                                                    " FROM user_info WHERE user_id = ?", {platform::Value("1001")});
    return rows.empty() ? "<none>" : rows[0].get(column).description();
  }
  // A received message from `sender`: a chat partner.
  void receivedFrom(int sender) {
    ASSERT_EQ(raw->exec("INSERT INTO conv_records(conv_id,emp_id,msg_flag,msg_body) VALUES('c" +
                        std::to_string(sender) + "'," + std::to_string(sender) + ",1,'hi')"),
              "");
  }
  void cacheLogo(const std::string& id) {
    ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::getLogoFilePathBy(id, "0"), "old").isOk());
  }
  bool cached(const std::string& id) {
    return platform::pathExists(foundation::StringUtil::getLogoFilePathBy(id, "0"));
  }
  // 160 pages for `ids`, `perPage` a page, all but the last saying more
  // follow.
  std::vector<testpeer::Reply> pagesOf(const std::vector<std::uint32_t>& ids, std::size_t perPage) {
    std::vector<Bytes> records;
    for (std::uint32_t id : ids) records.push_back(testpeer::idDigitRecord(id, 1));
    auto pages = testpeer::pageRecords(records, perPage);
    std::vector<testpeer::Reply> replies;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      replies.push_back({testpeer::cmd::kGetUserHeadIconListAck,
                         testpeer::buildListAnswer(false, 0, i + 1 < pages.size() ? 1 : 0, pages[i])});
    }
    return replies;
  }
  std::vector<std::string> setportraitAnswers() {
    std::vector<std::string> out;
    for (const auto& n : recorder_->named(com_tulve_uvarlo_im_setportrait)) {
      const platform::Dictionary d = n.object.isDictionary() ? n.object.dictionary() : platform::Dictionary{};
      out.push_back(d.contains(kNewLogoPathKey) ? "ok " + d.get(kNewLogoPathKey).stringValue()
                                                : "error " + d.get(kUpdateLogoErrorKey).stringValue());
    }
    return out;
  }

  std::shared_ptr<PeerConn> peerConn_;
  platform::HttpTestServer files_;
  std::unique_ptr<platform::NotificationRecorder> recorder_;
};

TEST_F(AvatarPeerTest, ChangedLogosArriveInPagesAndOnlyChatPartnersAreFetchedAgain) {
  std::vector<std::uint32_t> changed;
  for (std::uint32_t id = 5001; id <= 5236; ++id) changed.push_back(id);
  changed.push_back(1001);  // the user's own
  ASSERT_EQ(changed.size(), 237u);
  im().setHandler(testpeer::cmd::kGetUserHeadIconList, testpeer::answerWith(pagesOf(changed, 100)));
  receivedFrom(5001);
  receivedFrom(5200);
  receivedFrom(1001);
  for (const char* id : {"5001", "5200", "5002", "1001"}) cacheLogo(id);

  EmpLogoConn& sync = EmpLogoConn::getConn();
  ASSERT_TRUE(sync.syncEmpLogo(1700000000, 1700000100));
  platform::VirtualTime::runUntil([&] { return !im().received(testpeer::cmd::kGetUserHeadIconList).empty(); }, 5);
  ASSERT_EQ(im().received(testpeer::cmd::kGetUserHeadIconList).size(), 1u);
  EXPECT_EQ(im().received(testpeer::cmd::kGetUserHeadIconList)[0].body,
            Out().u32(1001).u32(7).u8(2).u32(1700000000).take());

  for (std::size_t expected : {100u, 200u, 237u}) {
    auto page = nextOf(agent::CMD_GETUSERHEADICONLISTACK);
    ASSERT_TRUE(page);
    if (expected == 237u) {
      EXPECT_EQ(storedStamp("emp_logo_updatetime"), "1700000000") << "not before the last page";
    }
    sync.processEmpLogoSyncAck(*page);
    EXPECT_EQ(sync.updateEmpLogoArray().size(), expected);
  }
  EXPECT_EQ(sync.empLogoPage(), 3);
  EXPECT_EQ(storedStamp("emp_logo_updatetime"), "1700000100");
  EXPECT_FALSE(cached("5001"));
  EXPECT_FALSE(cached("5200"));
  EXPECT_TRUE(cached("5002")) << "changed, but never wrote to this user";
  EXPECT_TRUE(cached("1001")) << "the own logo is never deleted here";
}

TEST_F(AvatarPeerTest, StampRulesDecideWhetherToAsk) {
  EmpLogoConn& sync = EmpLogoConn::getConn();
  EXPECT_FALSE(sync.syncEmpLogo(1700000000, uVarloUser::kInitialServerStamp));
  EXPECT_EQ(storedStamp("emp_logo_updatetime"), "1700000000");
  EXPECT_FALSE(sync.syncEmpLogo(1700000000, 1700000000)) << "nothing new";
  EXPECT_FALSE(sync.syncEmpLogo(0, 1700000200)) << "a first login stores only the stamp";
  EXPECT_EQ(storedStamp("emp_logo_updatetime"), "1700000200");
  platform::VirtualTime::settle();
  EXPECT_TRUE(im().received(testpeer::cmd::kGetUserHeadIconList).empty());
}

TEST_F(AvatarPeerTest, InconsistentOrRefusedPagesSaveNothing) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = 6001; id <= 6199; ++id) ids.push_back(id);
  // The first page announces 100 records and carries 99.
  std::vector<Bytes> records;
  for (std::uint32_t id : ids) records.push_back(testpeer::idDigitRecord(id, 1));
  auto first = testpeer::pageRecords({records.begin(), records.begin() + 99}, 0)[0];
  first.records = 100;
  auto last = testpeer::pageRecords({records.begin() + 99, records.end()}, 0)[0];
  constexpr std::uint16_t kAck = testpeer::cmd::kGetUserHeadIconListAck;
  im().setHandler(testpeer::cmd::kGetUserHeadIconList,
                  testpeer::answerWith({{kAck, testpeer::buildListAnswer(false, 0, 1, first)},
                                        {kAck, testpeer::buildListAnswer(false, 0, 0, last)}}));
  EmpLogoConn& sync = EmpLogoConn::getConn();
  ASSERT_TRUE(sync.syncEmpLogo(1700000000, 1700000300));
  sync.processEmpLogoSyncAck(*nextOf(agent::CMD_GETUSERHEADICONLISTACK));
  EXPECT_EQ(sync.updateEmpLogoArray().size(), 99u) << "the ids read stay";
  EXPECT_EQ(storedStamp("emp_logo_updatetime"), "1700000000");
  sync.processEmpLogoSyncAck(*nextOf(agent::CMD_GETUSERHEADICONLISTACK));
  EXPECT_EQ(storedStamp("emp_logo_updatetime"), "1700000300") << "a complete last page ends the sync";

  // A refused answer leaves the stamp for the next login.
  im().setHandler(testpeer::cmd::kGetUserHeadIconList,
                  testpeer::answerWith({{testpeer::cmd::kGetUserHeadIconListAck,
                                         testpeer::buildListAnswer(false, 5, 0, testpeer::pageRecords({})[0])}}));
  ASSERT_TRUE(sync.syncEmpLogo(1700000300, 1700000400));
  sync.processEmpLogoSyncAck(*nextOf(agent::CMD_GETUSERHEADICONLISTACK));
  EXPECT_EQ(storedStamp("emp_logo_updatetime"), "1700000300");
}

TEST_F(AvatarPeerTest, PortraitUploadRegistersTheLogoAndRewritesTheOwnFiles) {
  files_.route("POST", "/FilesService/headupload", [](const platform::TestHttpRequest& r) {
    // rc: CRC-8 of "1001" + "1700000500", worked out by hand.
    const bool ok = r.query == "userid=1001&t=1700000500&rc=b1";
    return platform::TestHttpResponse::text(ok ? 200 : 403, ok ? "success" : "bad rc");
  });
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_logo='' WHERE emp_id=1001"), "");
  cacheLogo("1001");
  EmpLogoUtil& util = EmpLogoUtil::getUtil();
  util.setLogoImage(platform::Data{'p', 'i', 'c'});
  util.uploadImage();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return util.isObserving(); }, 15));
  ASSERT_EQ(files_.requestCount(), 1u);
  EXPECT_EQ(files_.requests()[0].body, "jpeg 0.500000:pic") << "the raw JPEG as the body";

  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().profileChanges().size() == 1; }, 5));
  EXPECT_EQ(im().profileChanges()[0].field, 15);
  EXPECT_EQ(im().profileChanges()[0].value, "1700000500");
  auto ack = nextOf(agent::CMD_MODIINFOACK);
  ASSERT_TRUE(ack);
  peerConn_->answer(static_cast<std::int32_t>(agent::loadHost<std::uint32_t>(ack->body().data())));

  EXPECT_FALSE(util.isObserving());
  EXPECT_EQ(setportraitAnswers(),
            std::vector<std::string>{"ok " + foundation::StringUtil::getLogoFilePathBy("1001", "1700000500")});
  EXPECT_EQ(q("SELECT emp_logo FROM employee WHERE emp_id=1001"), "1700000500");
  EXPECT_EQ(*platform::readWholeText(foundation::StringUtil::getLogoFilePathBy("1001", "0")),
            "scaled 90x90 0.500000:jpeg 0.500000:pic");
  EXPECT_EQ(*platform::readWholeText(foundation::StringUtil::getMicroLogoFilePathBy("1001", "0")),
            "scaled 30x40 1.000000:jpeg 0.500000:pic");
  EXPECT_EQ(*platform::readWholeText(foundation::StringUtil::getBigLogoFilePathBy("1001", "0")),
            "jpeg 0.500000:pic");
  EXPECT_EQ(storedStamp("cur_user_logo_updatetime"), "1700000500");
  EXPECT_EQ(peerConn_->curUserLogoStamp, kNow);
  auto changes = testing::cmds(*recorder_, foundation::NEW_CONVERSATION_NOTIFICATION);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, 16);
  EXPECT_EQ(changes[0].second, (platform::Dictionary{{"emp_id", "1001"}, {"emp_logo", "1700000500"}}));
}

TEST_F(AvatarPeerTest, PortraitTimeoutAndRefusals) {
  files_.route("POST", "/FilesService/headupload",
               [](const platform::TestHttpRequest&) { return platform::TestHttpResponse::text(200, "success"); });
  im().setHandler(agent::CMD_MODIINFO, [](const testpeer::ReceivedPacket&) { return std::vector<testpeer::Reply>{}; });
  EmpLogoUtil& util = EmpLogoUtil::getUtil();
  util.setLogoImage(platform::Data{'p'});
  util.uploadImage();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return util.isObserving(); }, 15));
  // Another request's time-out, and another profile change's answer, are not
  // the logo's.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::TIMEOUT_NOTIFICATION, foundation::uVarloNotification::make(foundation::kRequestTimedOut));
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::MODIFYUSER_NOTIFICATION,
      foundation::uVarloNotification::make(foundation::kModifyUserFailed,
                                           platform::Dictionary{{foundation::kModifyUserFieldKey, 8}}));
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(util.isObserving());
  EXPECT_TRUE(setportraitAnswers().empty());
  platform::VirtualTime::advance(29);
  EXPECT_FALSE(util.isObserving());
  const std::string timeout = foundation::StringUtil::getLocalizableString("usual_communication_timeout");
  EXPECT_EQ(setportraitAnswers(), std::vector<std::string>{"error " + timeout});
  peerConn_->answer(0);  // too late
  EXPECT_EQ(setportraitAnswers().size(), 1u) << "a late answer changes nothing";

  // Offline, without a picture, or with bytes that hold none: at once.
  const std::string failed = "error " + foundation::StringUtil::getLocalizableString("userInfo_upload_fail");
  peerConn_->status = 2;
  util.uploadImage();
  peerConn_->status = 0;
  util.setLogoImage({});
  util.uploadImage();
  util.setLogoImage(platform::Data{'j', 'u', 'n', 'k'});
  util.uploadImage();
  EXPECT_EQ(setportraitAnswers(), (std::vector<std::string>{"error " + timeout, failed, failed, failed}));
  EXPECT_EQ(files_.requestCount(), 1u);
}

// Every byte sent is not an upload: the file server's answer decides, and
// anything but 200 with "success" registers nothing.
TEST_F(AvatarPeerTest, PortraitNotTakenByTheFileServerIsNotRegistered) {
  const std::string failed = "error " + foundation::StringUtil::getLocalizableString("userInfo_upload_fail");
  EmpLogoUtil& util = EmpLogoUtil::getUtil();
  util.setLogoImage(platform::Data{'p'});
  const std::pair<int, const char*> answers[] = {{200, "ok"}, {500, "success"}, {200, ""}};
  std::vector<std::string> expected;
  for (const auto& [status, body] : answers) {
    files_.route("POST", "/FilesService/headupload", [status, body](const platform::TestHttpRequest&) {
      return platform::TestHttpResponse::text(status, body);
    });
    util.uploadImage();
    expected.push_back(failed);
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return setportraitAnswers().size() == expected.size(); }, 15))
        << status << " " << body;
  }
  EXPECT_EQ(setportraitAnswers(), expected);
  EXPECT_FALSE(util.isObserving());
  EXPECT_TRUE(im().profileChanges().empty()) << "no profile change for a picture the server did not take";
  EXPECT_EQ(files_.requestCount(), 3u);
}

TEST_F(AvatarPeerTest, LogosByAccountAnswerExactlyOnce) {
  EmpLogoConn& sync = EmpLogoConn::getConn();
  EXPECT_FALSE(sync.getPortrailtDownloadUrlWithUserAccount("carol", 2));
  EXPECT_FALSE(sync.getPortrailtDownloadUrlWithUserAccount("nobody", 0));
  auto url = sync.getPortrailtDownloadUrlWithUserAccount("carol", 1);
  ASSERT_TRUE(url);
  EXPECT_NE(url->find("type=0&rc=c1&dstid=5001"), std::string::npos) << *url;

  sync.downloadLogoByUserAccount("nobody");
  foundation::UserDefaults::setUserLogoPath(std::string("/saved/dave.png"), "dave");
  sync.downloadLogoByUserAccount("dave");
  files_.route("GET", "/FilesService/headdown",
               [](const platform::TestHttpRequest&) { return platform::TestHttpResponse::text(200, "face"); });
  sync.downloadLogoByUserAccount("carol");
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return recorder_->named(com_tulve_uvarlo_im_getportrait).size() == 3; }, 10));
  const std::string carol = foundation::StringUtil::getLogoFilePathBy("5001", "0");
  std::vector<std::string> paths;
  for (const auto& n : recorder_->named(com_tulve_uvarlo_im_getportrait)) {
    paths.push_back(n.userInfo.get(kLogoPathKey).stringValue());
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"|nobody", "/saved/dave.png|dave", carol + "|carol"}));
  EXPECT_EQ(*platform::readWholeText(carol), "jpeg 1.000000:face");

  sync.downloadLogoByUserAccount("carol");  // now on the device: no fetch
  EXPECT_EQ(recorder_->named(com_tulve_uvarlo_im_getportrait).back().userInfo.get(kLogoPathKey).stringValue(),
            carol + "|carol");
  EXPECT_EQ(files_.requestCount(), 1u);

  sync.saveDownloadLogoFailEmp("77");
  sync.saveDownloadLogoFailEmp("77");
  EXPECT_TRUE(sync.isDownloadLogoFailEmp("77"));
  sync.clearAllDownloadLogoFailEmp();
  EXPECT_FALSE(sync.isDownloadLogoFailEmp("77"));
}

}  // namespace
}  // namespace store
