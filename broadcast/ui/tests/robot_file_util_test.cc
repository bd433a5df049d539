// The robot's answer files: their names and paths, the fetch with its
// result announcement, the shared transfer of one file, the schemes and
// statuses that never put a file in place, and the network rule of the
// confirmation prompt.
#include "broadcast/ui/robot_file_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "broadcast/robot_answer.h"
#include "broadcast/robot_dao.h"
#include "broadcast/ui/robot_display_util.h"
#include "broadcast/ui/robot_screens.h"
#include "chat/talk_session_view_controller.h"
#include "files/ui/tests/file_screens_test_support.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/alert.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_robot.h"
#include "testpeer/peer_robot_files.h"

namespace broadcast {
namespace {

// Gives the file name the tests expect for a picture: the MD5 of the whole text, query included,
// in upper-case hex. The lambda takes an unsigned char because std::toupper is undefined for
// negative values.
std::string upperMd5(const std::string& text) {
  std::string hex = platform::hexString(platform::md5(platform::ByteView(text)));
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
  return hex;
}

// Builds an answer by hand, without the parser. The name goes both into the model, where the
// stored file's name comes from, and into fileNameAndSize with a fixed size: "song.wav" becomes
// "song.wav(0.96M)", the text the confirmation prompt must show.
std::shared_ptr<store::ConvRecord> robotRecord(std::int32_t msgId, std::int32_t type, const std::string& url,
                                               const std::string& name = "") {
  auto model = std::make_shared<RobotResponseModel>();
  model->msgType_ = type;
  model->msgFileDownloadUrl = url;
  model->msgFileName = name;
  if (type == kRobotImgTxt) model->imgtxtArray.push_back({"T", "D", url, "http://h/page"});
  auto record = std::make_shared<store::ConvRecord>();
  record->msgId = msgId;
  record->robotModel = model;
  record->fileNameAndSize = name + "(0.96M)";
  return record;
}

class RobotFileUtilTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    loginAs("2001");
    // Each test starts on net type 0, under which music asks before it is fetched; the prompt test
    // switches to 1 for mobile data.
    files::testing::useNetType(0);
    ASSERT_TRUE(server_.start().isOk());
    // The bytes come from the peer's bytesOf(), so a test can work out the expected size of a
    // stored file from its name alone.
    for (const std::string& name : {std::string("pic/cat.jpg"), std::string("music/song.wav")}) {
      server_.serveBytes("/" + name, testpeer::RobotFileServer::bytesOf(name), "application/octet-stream");
    }
    server_.route("GET", "/broken.jpg",
                  [](const platform::TestHttpRequest&) { return platform::TestHttpResponse::text(500, "oops"); });
  }
  // The download util and the chat are shared objects that outlive the fixture, so running
  // downloads, shown records and open dialogs would otherwise leak into the next test.
  void TearDown() override {
    RobotFileUtil::getUtil()->resetForTesting();
    chat::talkSessionViewController::getTalkSession()->convRecordArray.clear();
    // Button 0 is the prompt's cancel, so closing a leftover dialog starts no download. The limit
    // of five keeps a dialog that will not close from hanging the run.
    for (int i = 0; i < 5 && !platform::ui::visibleDialogs().empty(); ++i) {
      platform::ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
    connection::conn::getConn().setSessionHooks(nullptr);
  }

  // The cmdIds of the announcements so far, with the records' ids.
  std::vector<std::pair<int, std::int32_t>> results() const {
    std::vector<std::pair<int, std::int32_t>> out;
    for (const auto& r : recorder_.named(kDownloadRobotFileResultNotification)) {
      auto event = r.object.object<foundation::uVarloNotification>();
      // An announcement without an event or a record is listed with 0 in its place, so it fails
      // the comparison with the expected pairs instead of crashing the test.
      auto record = event && event->info() ? (*event->info())[kRobotFileRecordKey].object<store::ConvRecord>() : nullptr;
      out.emplace_back(event ? event->cmdId() : 0, record ? record->msgId : 0);
    }
    return out;
  }
  // Returns as soon as n announcements are there, so it says nothing about extra ones. Tests that
  // care compare the whole list afterwards, and some let more time pass first.
  bool waitResults(std::size_t n) {
    return platform::VirtualTime::runUntil([&] { return results().size() >= n; }, 30);
  }

  platform::HttpTestServer server_;
  platform::NotificationRecorder recorder_;
  platform::ui::UIDriver driver_;
};

// A picture is named by the hash of its URL plus the extension found in the path:
// "cat.jpg?w=1&h=2" hashes with its query but still ends in ".jpg", and a trailing slash is
// dropped before hashing. Music and video keep their plain name; an empty name, "." or "..", or
// one with a slash gives no path, as it would not name a file directly inside the folder. A text
// answer has no file even when URL and name are set.
TEST_F(RobotFileUtilTest, NamesComeFromTheUrlsPathOrThePlainName) {
  const std::string folder = foundation::StringUtil::getRobotFilePath();
  struct Case {
    std::int32_t type;
    std::string url;
    std::string name;
    std::string want;  // the file's name in the folder; "" none
  } cases[] = {
      {kRobotPicture, "http://h/p/cat.jpg?w=1&h=2", "", upperMd5("http://h/p/cat.jpg?w=1&h=2") + ".jpg"},
      {kRobotPicture, "http://h/p/cat", "", upperMd5("http://h/p/cat")},
      {kRobotPicture, "http://h/p/", "", upperMd5("http://h/p")},
      {kRobotImgTxt, "http://h/a.png", "", upperMd5("http://h/a.png") + ".png"},
      {kRobotPicture, "", "", ""},
      {kRobotMusic, "http://h/s.wav", "song.wav", "song.wav"},
      {kRobotVideo, "http://h/c.mp4", "clip.mp4", "clip.mp4"},
      {kRobotMusic, "http://h/s.wav", "..", ""},
      {kRobotMusic, "http://h/s.wav", ".", ""},
      {kRobotMusic, "http://h/s.wav", "a/b", ""},
      {kRobotMusic, "http://h/s.wav", "", ""},
      {kRobotText, "http://h/s.wav", "song.wav", ""},
  };
  for (const Case& c : cases) {
    auto record = robotRecord(1, c.type, c.url, c.name);
    // A refused name must give a wholly empty path, not the bare folder, so the folder is joined
    // only when a name is expected.
    EXPECT_EQ(RobotUtil::getDownloadFilePathWithConvRecord(*record), c.want.empty() ? "" : folder + "/" + c.want)
        << c.url << " " << c.name;
  }
  // A record that carries no robot model has no file either, and asking for its path must not
  // dereference the missing model.
  store::ConvRecord plain;
  EXPECT_EQ(RobotUtil::getDownloadFilePathWithConvRecord(plain), "");
}

TEST_F(RobotFileUtilTest, APictureIsFetchedIntoPlaceAndAnnounced) {
  auto record = robotRecord(5, kRobotPicture, server_.url("/pic/cat.jpg?w=1&h=2"));
  auto& util = *RobotFileUtil::getUtil();
  util.downloadRobotFile1(*record);
  // These hold before any virtual time has passed: the call itself marks the record and lists it,
  // without waiting for the server.
  EXPECT_TRUE(record->isDownLoading);
  EXPECT_EQ(record->download_flag, kRobotFileRunning);
  EXPECT_TRUE(util.isRecordInDownloadList(*record));
  // This record shares only the msgId with the first one and has no model, so the running download
  // must be found by id, not by object.
  store::ConvRecord redrawn;
  redrawn.msgId = 5;
  util.setDownloadPropertyOfRecord(redrawn);
  EXPECT_TRUE(redrawn.isDownLoading) << "a cell made afresh shows the running download";

  ASSERT_TRUE(waitResults(1));
  EXPECT_EQ(results(), (std::vector<std::pair<int, std::int32_t>>{{kRobotFileDownloaded, 5}}));
  const std::string path = RobotUtil::getDownloadFilePathWithConvRecord(*record);
  auto bytes = platform::readWholeFile(path);
  ASSERT_TRUE(bytes.ok());
  // Only the length is compared with the served bytes, not the content.
  EXPECT_EQ(bytes->size(), testpeer::RobotFileServer::bytesOf("pic/cat.jpg").size());
  EXPECT_FALSE(util.isRecordInDownloadList(*record));
}

// Both records map to one path because the name is the hash of the same URL. The one request must
// still be announced once for each record, and asking again for the second adds neither a request
// nor an announcement.
TEST_F(RobotFileUtilTest, TwoAnswersWithOneUrlShareOneTransfer) {
  auto first = robotRecord(1, kRobotPicture, server_.url("/pic/cat.jpg"));
  auto second = robotRecord(2, kRobotPicture, server_.url("/pic/cat.jpg"));
  RobotFileUtil::getUtil()->downloadRobotFile2(*first);
  RobotFileUtil::getUtil()->downloadRobotFile2(*second);
  RobotFileUtil::getUtil()->downloadRobotFile2(*second);
  ASSERT_TRUE(waitResults(2));
  // waitResults stops at two, so a little more time passes to let a wrong third announcement show
  // up before the exact comparison.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(results(), (std::vector<std::pair<int, std::int32_t>>{{kRobotFileDownloaded, 1}, {kRobotFileDownloaded, 2}}));
  EXPECT_EQ(server_.requestCount(), 1u);
  EXPECT_EQ(RobotUtil::getDownloadFilePathWithConvRecord(*first), RobotUtil::getDownloadFilePathWithConvRecord(*second));
}

// The first target has no route on the server and the second answers 500 with a body. That body
// must not end up stored as the picture, and the record must leave the list so that it no longer
// counts as running.
TEST_F(RobotFileUtilTest, OnlyAUsableAnswerPutsAFileInPlace) {
  for (const std::string& target : {std::string("/pic/missing.jpg"), std::string("/broken.jpg")}) {
    // Without this the first target's failure would already satisfy the wait for the second.
    recorder_.clear();
    auto record = robotRecord(9, kRobotPicture, server_.url(target));
    RobotFileUtil::getUtil()->downloadRobotFile2(*record);
    ASSERT_TRUE(waitResults(1)) << target;
    EXPECT_EQ(results(), (std::vector<std::pair<int, std::int32_t>>{{kRobotFileDownloadFailed, 9}})) << target;
    EXPECT_FALSE(platform::pathExists(RobotUtil::getDownloadFilePathWithConvRecord(*record))) << target;
    EXPECT_FALSE(RobotFileUtil::getUtil()->isRecordInDownloadList(*record));
  }
}

TEST_F(RobotFileUtilTest, AFileAnnouncedPastTheMediaCapFailsAtOnce) {
  server_.route("GET", "/huge.mp4", [](const platform::TestHttpRequest&) {
    platform::TestHttpResponse r;
    // The answer is one byte over the cap and stalls before its first body byte, so the failure
    // cannot come from counting received bytes.
    r.streamedBytes = platform::kMaxMediaBodyBytes + 1;
    r.stallAfterBytes = 0;
    return r;
  });
  auto record = robotRecord(11, kRobotVideo, server_.url("/huge.mp4"), "huge.mp4");
  RobotFileUtil::getUtil()->downloadRobotFile2(*record);
  // Well inside the request's own timeout: the announced size alone ends it.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !results().empty(); }, 1));
  EXPECT_EQ(results(), (std::vector<std::pair<int, std::int32_t>>{{kRobotFileDownloadFailed, 11}}));
  EXPECT_FALSE(platform::pathExists(RobotUtil::getDownloadFilePathWithConvRecord(*record)));
}

// Unlike a failed fetch, a URL with another scheme is dropped without an announcement: the record
// is not marked, the list stays empty and no request goes out.
TEST_F(RobotFileUtilTest, OtherSchemesAreNeverFetched) {
  for (const std::string& url : {std::string("ftp://127.0.0.1/pic/cat.jpg"), std::string("file:///etc/passwd.jpg")}) {
    auto record = robotRecord(3, kRobotPicture, url);
    RobotFileUtil::getUtil()->downloadRobotFile2(*record);
    EXPECT_FALSE(record->isDownLoading) << url;
    EXPECT_TRUE(RobotFileUtil::getUtil()->downloadRecordList().empty()) << url;
  }
  platform::VirtualTime::advance(5);
  EXPECT_TRUE(results().empty());
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(RobotFileUtilTest, MusicAsksOnWifiAndStartsAtOnceOnMobileData) {
  auto record = robotRecord(4, kRobotMusic, server_.url("/music/song.wav"), "song.wav");
  auto chat = chat::talkSessionViewController::getTalkSession();
  // The confirmed download acts on the record the chat shows, so the record has to be in the
  // chat's array before the prompt is answered.
  chat->convRecordArray = {record};
  RobotFileUtil::getUtil()->downloadRobotFile1(*record);
  driver_.waitForAnimations();
  auto dialogs = platform::ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs.back()->dialogMessage(), "确定下载文件【song.wav(0.96M)】?");
  // The order matters to the presses below: index 0 cancels and index 1 confirms.
  EXPECT_EQ(dialogs.back()->dialogButtonTitles(), (std::vector<std::string>{"取消", "确定"}));
  EXPECT_FALSE(record->isDownLoading) << "nothing before the answer";
  dialogs.back()->pressButton(0);
  driver_.waitForAnimations();
  EXPECT_FALSE(record->isDownLoading) << "cancel leaves the record as it was";

  // A cancelled prompt must not block a later one, so the same record asks again.
  RobotFileUtil::getUtil()->downloadRobotFile1(*record);
  driver_.waitForAnimations();
  ASSERT_EQ(platform::ui::visibleDialogs().size(), 1u);
  platform::ui::visibleDialogs().back()->pressButton(1);
  driver_.waitForAnimations();
  EXPECT_TRUE(record->isDownLoading) << "confirmed: the chat's shown record downloads";
  ASSERT_TRUE(waitResults(1));
  EXPECT_EQ(results().back(), (std::pair<int, std::int32_t>{kRobotFileDownloaded, 4}));

  files::testing::useNetType(1);
  // The URL ends in song.wav but the record is named clip.mp4; the stored name of a video comes
  // from the record. It is also not in the chat's array, which the direct start does not need.
  auto other = robotRecord(6, kRobotVideo, server_.url("/music/song.wav"), "clip.mp4");
  RobotFileUtil::getUtil()->downloadRobotFile1(*other);
  EXPECT_TRUE(platform::ui::visibleDialogs().empty());
  EXPECT_TRUE(other->isDownLoading) << "on mobile data at once";
}

TEST_F(RobotFileUtilTest, AStoppedDownloadIsNotAnnounced) {
  auto record = robotRecord(8, kRobotMusic, server_.url("/music/song.wav"), "song.wav");
  RobotFileUtil::getUtil()->downloadRobotFile2(*record);
  // The removal comes before any virtual time passes, so the transfer has been asked for but
  // cannot have finished. Afterwards neither success nor failure may be announced, and no file may
  // appear.
  RobotFileUtil::getUtil()->removeRecordFromDownloadList(*record);
  EXPECT_FALSE(RobotFileUtil::getUtil()->isRecordInDownloadList(*record));
  platform::VirtualTime::advance(5);
  EXPECT_TRUE(results().empty());
  EXPECT_FALSE(platform::pathExists(RobotUtil::getDownloadFilePathWithConvRecord(*record)));
}

// The peer's answers with their file knobs, parsed as the chat parses them
// and fetched from the peer's own file side.
TEST_F(RobotFileUtilTest, ThePeersFileKnobsReachTheClientAsAnswers) {
  testpeer::PeerHttp peer;
  ASSERT_TRUE(peer.start().isOk());
  testpeer::RobotFileServer().install(peer);
  // The base is part of each hashed URL, so the expected picture names are computed from the
  // running peer's address and cannot be written as constants.
  const std::string base = peer.url("robotfiles/");
  const std::string folder = foundation::StringUtil::getRobotFilePath() + "/";
  struct Case {
    std::string question;
    std::string name;  // "" refused
    int result;        // 0: still running
  } cases[] = {
      {"imgmsg&", upperMd5(base + "pic/cat.jpg?w=320&h=240") + ".jpg", kRobotFileDownloaded},
      {"imgmsgnoext", upperMd5(base + "pic/cat"), kRobotFileDownloaded},
      {"musicdots", "", 0},
      {"musicdrop", "drop.wav", kRobotFileDownloadFailed},
      {"music404", "gone.wav", kRobotFileDownloadFailed},
      {"imgmsgslow", upperMd5(base + "slow/pic/cat.jpg") + ".jpg", 0},
  };
  // Each question gets its own id, 101 to 106, because downloads are tracked by msgId. The slow
  // picture comes last, so its unfinished transfer cannot announce itself during another
  // question's round.
  std::int32_t id = 100;
  for (const Case& c : cases) {
    recorder_.clear();
    RobotResponseXmlParser parser;
    ASSERT_TRUE(parser.parse(testpeer::robotAnswerFor(c.question, base), false)) << c.question;
    auto record = std::make_shared<store::ConvRecord>();
    record->msgId = ++id;
    record->robotModel = parser.robotModel;
    const std::string path = RobotUtil::getDownloadFilePathWithConvRecord(*record);
    EXPECT_EQ(path, c.name.empty() ? "" : folder + c.name) << c.question;
    RobotFileUtil::getUtil()->downloadRobotFile2(*record);
    // Zero covers two outcomes: "musicdots" has no usable name and so no path, while "imgmsgslow"
    // has a path but is not finished after the wait. In both, nothing is announced and no file
    // exists.
    if (c.result == 0) {
      platform::VirtualTime::advance(5);
      EXPECT_TRUE(results().empty()) << c.question;
      EXPECT_FALSE(platform::pathExists(path)) << c.question;
      continue;
    }
    ASSERT_TRUE(waitResults(1)) << c.question;
    EXPECT_EQ(results().front().first, c.result) << c.question;
    // The file must exist exactly when success was announced, so a transfer that breaks off, as in
    // "musicdrop", may not leave a partial file under the final name.
    EXPECT_EQ(platform::pathExists(path), c.result == kRobotFileDownloaded) << c.question;
  }
}

// The topic list behind the robot chat's right button: opened again while it
// shows, the old list's close must not turn the new list's arrow down.
class RobotTopicListTest : public store::testing::ConvStoreTest {
 protected:
  platform::ui::UIDriver driver_;
};

TEST_F(RobotTopicListTest, OpenedAgainWhileShownKeepsTheArrowUp) {
  ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name,emp_code,emp_status,emp_login_type) VALUES"
                      "(5005,'小优','iRobot',2,1)"),
            "");
  ASSERT_TRUE(RobotDAO::getDatabase().saveRobotInfo({{5005, 1, 7, "你好"}}));
  ASSERT_TRUE(RobotDAO::getDatabase().saveRobotMenu(testpeer::robotMenuDocument("T1", {{"全部", "0"}, {"薪资", "3"}})));
  installRobotScreens();
  auto talk = chat::talkSessionViewController::getTalkSession();
  auto window = std::make_shared<platform::ui::Window>();
  window->makeKeyAndVisible();
  window->setRootViewController(std::make_shared<platform::ui::NavigationController>(talk));
  driver_.settle();
  auto display = RobotDisplayUtil::getUtil();
  RobotMenu all;
  all.menuName = kAllTopics;
  display->selectMenuItem(all);
  // The pointer is borrowed from the first right bar item whose view holds the tagged image. It is
  // valid only while that item's view lives, so it is not used after the window lets go of its
  // root below.
  platform::ui::ImageView* arrow = nullptr;
  for (const auto& item : talk->navigationItem().rightBarButtonItems()) {
    if (item && item->customView() && !arrow) {
      arrow = dynamic_cast<platform::ui::ImageView*>(item->customView()->viewWithTag(kKnowledgeArrowTag));
    }
  }
  ASSERT_NE(arrow, nullptr);
  const std::string up = foundation::StringUtil::getImageByResName(kKnowledgeUpImage).name();
  const std::string down = foundation::StringUtil::getImageByResName(kKnowledgeDownImage).name();

  display->openKnowledgeBase();
  EXPECT_EQ(arrow->image().name(), up);
  // The second call comes without a dismiss in between, so the first list closes while the new one
  // opens. If that close still reached the arrow, it would point down over an open list.
  display->openKnowledgeBase();
  auto shown = platform::ui::DropDownMenu::shownIn(*talk->view());
  ASSERT_TRUE(shown);
  EXPECT_EQ(arrow->image().name(), up) << "the list shows again";
  // Closing the current list must still turn the arrow down, which shows that only the replaced
  // list's close is ignored.
  shown->dismiss();
  EXPECT_EQ(arrow->image().name(), down);

  // The window releases the chat before the shared chat and display objects are reset, so the next
  // test finds neither on screen nor holding this test's menu choice.
  window->setRootViewController(nullptr);
  talk->resetForTesting();
  display->resetForTesting();
}

}  // namespace
}  // namespace broadcast
