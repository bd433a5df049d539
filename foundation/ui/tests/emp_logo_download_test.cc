// The logo files end to end: the logo service on a loopback HTTP server that
// checks each query's "rc", the UI layer's picture codec, the failure list
// and the download gate.
#include "foundation/emp_logo_files.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "foundation/conn_events.h"
#include "foundation/emp_logo_fail_list.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/logo_pictures.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/notification_center.h"
#include "platform/testsupport/http_test_server.h"

namespace foundation {
namespace {

using testing::WidgetTest;
namespace ui = platform::ui;

std::map<std::string, std::string> queryOf(const std::string& query) {
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  while (start < query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    if (eq != std::string::npos) out[pair.substr(0, eq)] = pair.substr(eq + 1);
    start = end + 1;
  }
  return out;
}

std::string jpegOf(ui::Size size, ui::Color colour) {
  auto bytes = testing::drawTile(size, colour, "").encodeJpeg(0.9);
  EXPECT_TRUE(bytes.ok());
  return std::string(bytes->begin(), bytes->end());
}

class LogoDownloadTest : public WidgetTest {
 protected:
  LogoDownloadTest() {
    EmpLogoFailList::shared().clearAllDownloadLogoFailEmp();
    installLogoPictures();
    uVarloConfig& c = uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(server_.port()));
    c.setFileServerPath("/");
    loginAs("1");
    StatusMonitor::getStatusMonitor().setConnStatus(kConnStatusReady);
    setCurUserLogoChangeRecorder([this] { ++recorded_; });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, NEW_CONVERSATION_NOTIFICATION, platform::Value(), [this](const platform::Notification& n) {
          auto payload = uVarloNotification::of(n);
          std::lock_guard<std::mutex> lock(mu_);
          if (payload && payload->info()) announced_.push_back({payload->cmdId(), *payload->info()});
        });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, StringUtil::GET_CURUSERICON_NOTIFICATION, platform::Value(),
        [this](const platform::Notification&) { ++ownIconPosts_; });
  }
  ~LogoDownloadTest() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    setCurUserLogoChangeRecorder(nullptr);
    setLogoPictures(nullptr);
    StatusMonitor::getStatusMonitor().setConnStatus(kConnStatusNotConnected);
    EmpLogoFailList::shared().clearAllDownloadLogoFailEmp();
  }

  // The logo service: "rc" must be the CRC-8 of srcid followed by dstid
  // (values worked out by hand); type 1 is the small logo, 0 the big one.
  platform::TestHttpResponse serve(const platform::TestHttpRequest& r) {
    static const std::map<std::string, std::string> kRc = {{"142", "b9"}, {"11", "7b"}, {"143", "be"}};
    auto q = queryOf(r.query);
    auto rc = kRc.find(q["srcid"] + q["dstid"]);
    if (rc == kRc.end() || q["rc"] != rc->second) return platform::TestHttpResponse::text(403, "bad rc");
    if (q["dstid"] == "43") return platform::TestHttpResponse::text(200, "<html>not a picture</html>");
    if (q["type"] == "0") {
      if (r.headers.value("vovidezo") != "vovidezo") return platform::TestHttpResponse::text(400, "header");
      return platform::TestHttpResponse::text(200, big_, "image/jpeg");
    }
    return platform::TestHttpResponse::text(200, small_, "image/jpeg");
  }

  std::size_t announcements() {
    std::lock_guard<std::mutex> lock(mu_);
    return announced_.size();
  }

  // Waits (virtual time) until the download queue has ended.
  void waitForRequests(std::size_t n) {
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return server_.requestCount() >= n; }, 30));
    platform::VirtualTime::settle();
  }

  platform::HttpTestServer server_;
  std::string small_ = jpegOf({100, 100}, ui::Color::rgb255(30, 120, 200));
  std::string big_ = jpegOf({400, 400}, ui::Color::rgb255(200, 60, 30));
  std::mutex mu_;
  std::vector<std::pair<int, platform::Dictionary>> announced_;
  std::atomic<int> recorded_{0};
  std::atomic<int> ownIconPosts_{0};
  // Routed and started before the constructor's body reads the port.
  bool started_ = [this] {
    server_.route("GET", "/FilesService/headdown", [this](const platform::TestHttpRequest& r) { return serve(r); });
    return server_.start().isOk();
  }();
};

TEST_F(LogoDownloadTest, AnotherPersonsLogoBecomesOrdinaryAndMicroFiles) {
  ASSERT_TRUE(started_);
  ASSERT_TRUE(StringUtil::downloadUserLogo("42", "ignored", true));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return announcements() == 1; }, 30));
  platform::VirtualTime::settle();

  auto ordinary = ui::Image::load(StringUtil::getLogoFilePathBy("42", "0"));
  ASSERT_TRUE(ordinary.ok());
  EXPECT_EQ(ordinary->pixelWidth(), 100);
  auto head = platform::readWholeFile(StringUtil::getLogoFilePathBy("42", "0"));
  EXPECT_EQ(ui::Image::sniffFormat(*head), ui::ImageFormat::Jpeg) << "JPEG under a .png name";
  auto micro = ui::Image::load(StringUtil::getMicroLogoFilePathBy("42", "0"));
  ASSERT_TRUE(micro.ok());
  EXPECT_EQ(micro->pixelWidth(), 60) << "30 × 30 points at scale 2 for the shipped square default";
  EXPECT_EQ(micro->pixelHeight(), 60);
  EXPECT_FALSE(platform::pathExists(StringUtil::getBigLogoFilePathBy("42", "0"))) << "big only for oneself";
  {
    std::lock_guard<std::mutex> lock(mu_);
    EXPECT_EQ(announced_[0].first, 16);
    EXPECT_EQ(announced_[0].second, (platform::Dictionary{{"emp_id", "42"}, {"emp_logo", "0"}}));
  }
  EXPECT_EQ(server_.requestCount(), 1u);

  EXPECT_FALSE(StringUtil::downloadUserLogo("42", "", false)) << "the cached picture loads";
  EXPECT_EQ(recorded_.load(), 0);
}

TEST_F(LogoDownloadTest, RepeatedCallsForOnePersonMakeOneDownload) {
  ASSERT_TRUE(started_);
  int started = 0;
  for (int i = 0; i < 10; ++i) started += StringUtil::downloadUserLogo("42", "", false);
  EXPECT_EQ(started, 1) << "the person is in flight from the first call on";
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return announcements() == 1; }, 30));
  platform::VirtualTime::settle();
  EXPECT_EQ(server_.requestCount(), 1u);
  EXPECT_EQ(announcements(), 1u);
  EXPECT_FALSE(StringUtil::downloadUserLogo("42", "", false)) << "done: the file loads";
}

TEST_F(LogoDownloadTest, OwnLogoAlsoFetchesTheBigFileAndRecordsTheChange) {
  ASSERT_TRUE(started_);
  EmpLogoFailList::shared().saveDownloadLogoFailEmp("1");
  ASSERT_TRUE(StringUtil::downloadCurUserLogo()) << "the own download ignores the failure list";
  const std::string bigPath = StringUtil::getBigLogoFilePathBy("1", "0");
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return recorded_.load() == 1 && ownIconPosts_.load() == 1 && platform::pathExists(bigPath); }, 30));
  platform::VirtualTime::settle();
  auto big = platform::readWholeText(bigPath);
  EXPECT_EQ(*big, big_) << "the big file holds the bytes as sent";
  EXPECT_TRUE(ui::Image::load(StringUtil::getMicroLogoFilePathBy("1", "0")).ok());
  EXPECT_EQ(announcements(), 1u);
}

TEST_F(LogoDownloadTest, FailuresAreNotRetriedAndNothingStartsWhileOffline) {
  ASSERT_TRUE(started_);
  // An answer that is no picture: counted as failed, old files kept.
  const std::string old = StringUtil::getLogoFilePathBy("43", "0");
  ASSERT_TRUE(platform::atomicWrite(old, "x").isOk());
  ASSERT_TRUE(StringUtil::downloadUserLogo("43", "", false));
  waitForRequests(1);
  EXPECT_TRUE(EmpLogoFailList::shared().isDownloadLogoFailEmp("43"));
  EXPECT_EQ(*platform::readWholeText(old), "x") << "a bad answer keeps the cached file";
  EXPECT_FALSE(StringUtil::downloadUserLogo("43", "", false)) << "not again in this login";

  // A refused rc (the server knows no such pair).
  ASSERT_TRUE(StringUtil::downloadUserLogo("44", "", false));
  waitForRequests(2);
  EXPECT_TRUE(EmpLogoFailList::shared().isDownloadLogoFailEmp("44"));
  EXPECT_EQ(announcements(), 0u);

  // Offline or still loading: nothing starts and nobody is listed.
  for (int status : {kConnStatusNotConnected, kConnStatusLoading}) {
    StatusMonitor::getStatusMonitor().setConnStatus(status);
    EXPECT_FALSE(StringUtil::downloadUserLogo("42", "", false));
  }
  EXPECT_FALSE(EmpLogoFailList::shared().isDownloadLogoFailEmp("42"));
  platform::VirtualTime::settle();
  EXPECT_EQ(server_.requestCount(), 2u);

  EmpLogoFailList::shared().clearAllDownloadLogoFailEmp();
  EXPECT_FALSE(EmpLogoFailList::shared().isDownloadLogoFailEmp("43"));
}

TEST_F(LogoDownloadTest, MicroLogoOfASquareDefaultIsThirtyByThirty) {
  put("male", testing::drawTile({40, 40}, ui::Color::blackColor(), ""));
  const platform::Data picture(small_.begin(), small_.end());
  ASSERT_TRUE(StringUtil::createAndSaveMicroLogo(picture, "9", "0"));
  auto micro = ui::Image::load(StringUtil::getMicroLogoFilePathBy("9", "0"));
  ASSERT_TRUE(micro.ok());
  EXPECT_EQ(micro->pixelWidth(), 60);
  EXPECT_EQ(micro->pixelHeight(), 60);
  ASSERT_TRUE(StringUtil::createAndSaveSmallLogo(picture, "9", "0"));
  EXPECT_EQ(ui::Image::load(StringUtil::getLogoFilePathBy("9", "0"))->pixelWidth(), 180);
  EXPECT_FALSE(StringUtil::createAndSaveMicroLogo(platform::Data{1, 2, 3}, "9", "0")) << "no picture";
}

}  // namespace
}  // namespace foundation
