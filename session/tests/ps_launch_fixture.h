// The set-up both service-account launch tests share: the client launched
// and logged in against the peer with the deployment's secrets (the
// encrypted file store needs them), a bare navigation stack in the window,
// the accounts a test names stored, and builders of stored messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "apps/public_service_dao.h"
#include "chat/talk_session_view_controller.h"
#include "platform/files.h"
#include "platform/ui/navigation_controller.h"
#include "session/tests/session_test_env.h"

namespace session::testing {

class PSLaunchTest : public SessionPeerTest {
 protected:
  // Launches with `accounts` stored; messages built here go to `shown`.
  void setUpWithAccounts(std::int32_t shown, std::initializer_list<apps::ServiceModel> accounts) {
    const std::string root = bundle_.substr(0, bundle_.rfind('/'));
    ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/Secrets.plist", root + "/Secrets.plist",
                                   platform::ExistingTarget::Replace)
                    .isOk());
    SessionPeerTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    driver_.settle();
    shown_ = shown;
    for (const apps::ServiceModel& account : accounts) ASSERT_TRUE(ps().addOneService(account));
    // The shared chat screen lays out its input bar once, for the screen it
    // is built on (a phone's never changes). Built here at the default size,
    // before a test narrows the screen, so the chats of later tests in this
    // process keep the default layout whichever test opened it first.
    chat::talkSessionViewController::getTalkSession()->view();
  }

  static apps::ServiceModel account(std::int32_t id, std::int32_t type, const std::string& name) {
    apps::ServiceModel s;
    s.serviceId = id;
    s.serviceName = name;
    s.serviceType = type;
    return s;
  }
  static apps::PublicServiceDAO& ps() { return *apps::PublicServiceDAO::getDatabase(); }

  // A received text of `service` (the shown account when 0), read.
  apps::ServiceMessage text(std::int32_t time, const std::string& body, std::int32_t service = 0) const {
    apps::ServiceMessage m;
    m.serviceId = service != 0 ? service : shown_;
    m.msgTime = time;
    m.msgType = apps::kPSMsgText;
    m.msgFlag = 1;
    m.readFlag = 1;
    m.msgBody = body;
    return m;
  }
  // A news message of the shown account, one article per title.
  apps::ServiceMessage news(std::int32_t time, const std::vector<std::string>& titles) const {
    apps::ServiceMessage m = text(time, titles.size() == 1 ? "summary" : "");
    m.msgType = apps::kPSMsgNews;
    for (const auto& t : titles) m.detail.push_back(apps::ServiceMessageDetail{.msgBody = t, .msgUrl = "", .msgLink = ""});
    return m;
  }
  static std::int32_t save(apps::ServiceMessage m) {
    EXPECT_TRUE(ps().saveServiceMessage(m));
    return m.msgId;
  }
  void settleFor(double seconds) {
    driver_.settle();
    platform::VirtualTime::advance(seconds);
    driver_.settle();
  }

  std::shared_ptr<ui::NavigationController> nav_;
  std::int32_t shown_ = 0;
};

}  // namespace session::testing
