// Shared set-up of the foundation tests: virtual time, a fresh app home, the
// main bundle pointed at the build's resources/ (or at a bundle a test makes),
// log capture and a fake session.
#pragma once

#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "foundation/lan_util.h"
#include "foundation/log_util.h"
#include "foundation/session_facts.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/plist.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"

namespace foundation::testing {

// The source tree's root: UVARLO_SOURCE_DIR under ctest, else the root the
// test was compiled in.
inline std::string sourceRoot() {
  const char* env = std::getenv("UVARLO_SOURCE_DIR");
  return env && *env ? env : UVARLO_TEST_SOURCE_ROOT;
}

// The main bundle of the build: resources/ of the source tree.
inline std::string resourcesRoot() { return sourceRoot() + "/resources"; }

// Collects the log's lines for the life of the object: the platform's sink,
// and the lines a logged-in client's agent log takes (which never reach that
// sink). Each line once.
class LogCapture {
 public:
  LogCapture() : tap_(std::make_shared<Tap>(*this, LogUtil::agentLogRoute())) {
    platform::setDebugLogSink([this](const std::string& line) { add(line); });
    LogUtil::setAgentLogRoute(tap_);
  }
  ~LogCapture() {
    // Put back unless a test installed a route of its own meanwhile.
    if (LogUtil::agentLogRoute() == tap_) LogUtil::setAgentLogRoute(tap_->next);
    platform::setDebugLogSink(nullptr);
  }
  std::string text() {
    std::lock_guard<std::mutex> lock(mu_);
    return text_;
  }
  bool contains(const std::string& s) { return text().find(s) != std::string::npos; }

 private:
  // Passes every line on to the route it replaced; keeps those it took.
  struct Tap final : AgentLogRoute {
    Tap(LogCapture& owner, std::shared_ptr<AgentLogRoute> route) : owner(owner), next(std::move(route)) {}
    bool debug(std::string_view line) override {
      if (!next || !next->debug(line)) return false;
      if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
      owner.add(std::string(line));
      return true;
    }
    LogCapture& owner;
    std::shared_ptr<AgentLogRoute> next;
  };
  void add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mu_);
    text_ += line + "\n";
  }

  std::mutex mu_;
  std::string text_;
  std::shared_ptr<Tap> tap_;
};

class FakeSession final : public SessionFacts {
 public:
  std::optional<std::string> user;
  std::optional<std::string> version;
  std::int32_t serverTime = 0;
  std::optional<CurrentUser> current;

  std::optional<std::string> userId() const override { return user; }
  std::optional<std::string> updateVersion() const override { return version; }
  std::int32_t currentServerTime() const override { return serverTime; }
  std::optional<CurrentUser> currentUser() const override { return current; }
};

inline void writeText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(platform::createFolder(path.substr(0, path.rfind('/'))).isOk()) << path;
  ASSERT_TRUE(platform::atomicWrite(path, text).isOk()) << path;
}

inline void writePlist(const std::string& path, const platform::Dictionary& d) {
  ASSERT_TRUE(platform::createFolder(path.substr(0, path.rfind('/'))).isOk()) << path;
  ASSERT_TRUE(platform::writePlistFile(path, platform::Value(d), platform::PlistFormat::Xml).isOk()) << path;
}

// Virtual time, a fresh home, the build's resources as the main bundle, an
// empty configuration, no session and the Chinese interface.
class FoundationTest : public ::testing::Test {
 protected:
  FoundationTest() : previousBundleRoot_(platform::AppHome::bundleRoot()) {
    platform::AppHome::setBundleRoot(resourcesRoot());
    uVarloConfig::getConfig().parseConfig({});
    setSessionFacts(nullptr);
    LanUtil::setUserlanguage("zh-Hans");
  }
  ~FoundationTest() override {
    setSessionFacts(nullptr);
    uVarloConfig::getConfig().parseConfig({});
    platform::AppHome::setBundleRoot(previousBundleRoot_);
  }

  // A main bundle of the test's own under the test folder, with Info.plist
  // {"AppBundleName": name} and an empty "<name>.bundle"; returns the build
  // bundle's folder.
  std::string useOwnMainBundle(const std::string& appBundleName) {
    // A root of its own per name: bundles are cached by their root.
    const std::string root = home_.base() + "/main-" + appBundleName;
    writePlist(root + "/Info.plist", platform::Dictionary{{"AppBundleName", appBundleName}});
    const std::string bundle = root + "/" + appBundleName + ".bundle";
    EXPECT_TRUE(platform::createFolder(bundle).isOk());
    platform::AppHome::setBundleRoot(root);
    return bundle;
  }

  // useOwnMainBundle("VESKBundle") filled with the shipped build bundle's
  // entries that `keep` takes, so screens and goldens show what a user sees;
  // returns the build bundle's folder.
  std::string useShippedVESKBundle(const std::function<bool(const std::string& name)>& keep) {
    const std::string bundle = useOwnMainBundle("VESKBundle");
    const std::string shipped = resourcesRoot() + "/VESKBundle.bundle";
    auto names = platform::listFolder(shipped);
    EXPECT_TRUE(names.ok());
    if (!names.ok()) return bundle;
    for (const auto& name : *names) {
      if (!keep(name)) continue;
      EXPECT_TRUE(
          platform::copyItem(shipped + "/" + name, bundle + "/" + name, platform::ExistingTarget::Replace).isOk())
          << name;
    }
    return bundle;
  }

  std::shared_ptr<FakeSession> loginAs(std::string userId) {
    auto session = std::make_shared<FakeSession>();
    session->user = std::move(userId);
    setSessionFacts(session);
    return session;
  }

  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;

 private:
  std::string previousBundleRoot_;
};

}  // namespace foundation::testing
