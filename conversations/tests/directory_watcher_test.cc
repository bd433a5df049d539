// The received-files folder watcher on a real folder, and the list's
// reaction: the settings tab's dot above 200 MiB of counted files, thumbnails
// and voice files left out, nothing while a new version is announced or
// before the list sits in the tabs.
#include "conversations/directory_watcher.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/tests/badge_text.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
using foundation::testing::FoundationTest;

constexpr std::size_t kSettingPosition = 2;

class DirectoryWatcherTest : public FoundationTest {
 protected:
  DirectoryWatcherTest() : device_(platform::DeviceProfile::golden()) {
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
    // The connection's first use (the tabs make it) installs its own session
    // facts: made first, so the user below stays for the whole test.
    connection::conn::getConn();
    loginAs("2001");
    folder_ = foundation::StringUtil::newRcvFilePath();
    auto& config = foundation::uVarloConfig::getConfig();
    config.setConversationIndex(0);
    config.setOrgIndex(1);
    config.setSettingIndex(static_cast<int>(kSettingPosition));
    config.setMyIndex(3);
    EXPECT_TRUE(platform::createFolder(folder_).isOk());
    window_->makeKeyAndVisible();
  }
  ~DirectoryWatcherTest() override {
    connection::conn::getConn().hasNewVersion = false;
    window_->setRootViewController(nullptr);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(window_->subviews())) v->removeFromSuperview();
    window_->setVisible(false);
  }

  // A file of `bytes` in the received-files folder, sparse so 200 MiB costs
  // no disk.
  void file(const std::string& name, off_t bytes) {
    const std::string path = folder_ + "/" + name;
    ASSERT_TRUE(platform::appendToFile(path, "").isOk());
    ASSERT_EQ(::truncate(path.c_str(), bytes), 0) << path;
  }

  // The main tabs around the registered roots; answers the chats root,
  // which stands for the list.
  ui::ViewController& showTabs() {
    main_ = std::make_shared<mainViewController>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(main_));
    driver_.settle();
    return *main_->tabBarController()->rootAt(0);
  }

  std::string settingsBadge() {
    return foundation::testing::badgeText(main_->tabBarController()->badgeCarrierAt(kSettingPosition));
  }

  // As the list reacts: the folder measured on its queue, the badge set on
  // main; answers the counted total.
  std::int64_t measure(ui::ViewController& list) {
    std::optional<std::int64_t> total;
    measureReceivedFilesLater([&list, &total](std::int64_t t) {
      applyReceivedFilesTotal(list, t);
      total = t;
    });
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return total.has_value(); }, 5));
    return total.value_or(-1);
  }
  // Lets the watcher report a change and the measurement it starts land.
  void settleMeasured(const int& measured) {
    const int before = measured;
    driver_.settle();
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return measured > before; }, 5));
  }

  platform::ScopedDeviceProfile device_;
  std::string folder_;  // the user's received files
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<mainViewController> main_;
  ui::UIDriver driver_;
};

TEST_F(DirectoryWatcherTest, ReportsEachBurstOfEntryChangesOnce) {
  int reports = 0;
  auto watcher = DirectoryWatcher::watchFolderWithPath(folder_, [&](DirectoryWatcher&) { ++reports; });
  ASSERT_NE(watcher, nullptr);
  file("a.pdf", 10);
  file("b.pdf", 10);
  driver_.settle();
  EXPECT_EQ(reports, 1);
  ASSERT_TRUE(platform::removeItem(folder_ + "/a.pdf").isOk());
  driver_.settle();
  EXPECT_EQ(reports, 2);

  // A second start is refused and the first watching goes on.
  EXPECT_FALSE(watcher->startMonitoringDirectory(folder_));
  file("c.pdf", 1);
  driver_.settle();
  EXPECT_EQ(reports, 3);
  watcher->invalidate();
  file("d.pdf", 1);
  driver_.settle();
  EXPECT_EQ(reports, 3);
}

TEST_F(DirectoryWatcherTest, NothingIsWatchedWithoutAFolderOrADelegate) {
  EXPECT_EQ(DirectoryWatcher::watchFolderWithPath(folder_ + "/missing", [](DirectoryWatcher&) {}), nullptr);
  EXPECT_EQ(DirectoryWatcher::watchFolderWithPath("", [](DirectoryWatcher&) {}), nullptr);
  EXPECT_EQ(DirectoryWatcher::watchFolderWithPath(folder_, nullptr), nullptr);
}

TEST_F(DirectoryWatcherTest, SettingsDotAboveTwoHundredMebibytesOfCountedFiles) {
  ui::ViewController& list = showTabs();
  // As the list does: the reaction on each change of its watched folder.
  int measured = 0;
  auto watcher = DirectoryWatcher::watchFolderWithPath(folder_, [&](DirectoryWatcher&) {
    measureReceivedFilesLater([&](std::int64_t total) {
      applyReceivedFilesTotal(list, total);
      ++measured;
    });
  });
  ASSERT_NE(watcher, nullptr);

  // Exactly the limit, with far more in thumbnails and voice that do not count.
  file("report.pdf", kReceivedFilesBadgeLimit - 1000);
  file("photo.png", 1000);
  file("smallphoto.png", 300 * 1024 * 1024);
  file("voice.amr", 300 * 1024 * 1024);
  settleMeasured(measured);
  EXPECT_EQ(measure(list), kReceivedFilesBadgeLimit);
  EXPECT_EQ(settingsBadge(), "(hidden)");
  EXPECT_EQ(foundation::UserDefaults::getPicStorage().longLongValue(), 1000);
  EXPECT_EQ(foundation::UserDefaults::getFileStorage().longLongValue(), kReceivedFilesBadgeLimit - 1000);

  // One byte more, arriving as a new file: the watcher alone puts the dot up.
  file("one-byte.txt", 1);
  settleMeasured(measured);
  EXPECT_EQ(settingsBadge(), "(dot)");

  // Cleared again once files go.
  ASSERT_TRUE(platform::removeItem(folder_ + "/one-byte.txt").isOk());
  settleMeasured(measured);
  EXPECT_EQ(settingsBadge(), "(hidden)");
}

TEST_F(DirectoryWatcherTest, ANewVersionOrAListOutsideTheTabsLeavesTheBadgeAlone) {
  file("big.zip", kReceivedFilesBadgeLimit + 1);
  // Made before the list joins the tabs: only the totals are stored.
  auto loose = std::make_shared<ui::ViewController>();
  EXPECT_EQ(measure(*loose), kReceivedFilesBadgeLimit + 1);
  EXPECT_EQ(foundation::UserDefaults::getFileStorage().longLongValue(), kReceivedFilesBadgeLimit + 1);

  ui::ViewController& list = showTabs();
  TabbarUtil::setTabbarBage("new", kSettingPosition);  // the version notice
  connection::conn::getConn().hasNewVersion = true;
  measure(list);
  EXPECT_EQ(settingsBadge(), "new");
  connection::conn::getConn().hasNewVersion = false;
  measure(list);
  EXPECT_EQ(settingsBadge(), "(dot)");
}


TEST_F(DirectoryWatcherTest, MeasuringLaterWalksOffMainAndABurstMeasuresOnceForTheLatestCaller) {
  file("big.zip", kReceivedFilesBadgeLimit + 1);
  ui::ViewController& list = showTabs();
  std::vector<std::int64_t> first, latest;
  bool onMain = false;
  // Two changes before the queued walk runs: one walk, answered to the latest.
  // The queue is held meanwhile, so its worker cannot take the first alone.
  std::promise<void> release;
  receivedFilesQueue().async([held = release.get_future().share()] { held.wait(); });
  measureReceivedFilesLater([&](std::int64_t total) { first.push_back(total); });
  measureReceivedFilesLater([&](std::int64_t total) {
    onMain = platform::isMainThread();
    latest.push_back(total);
    applyReceivedFilesTotal(list, total);
  });
  release.set_value();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !latest.empty(); }, 5));
  driver_.settle();
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(latest, std::vector<std::int64_t>{kReceivedFilesBadgeLimit + 1});
  EXPECT_TRUE(onMain);
  EXPECT_EQ(settingsBadge(), "(dot)");
}
}  // namespace
}  // namespace conversations
