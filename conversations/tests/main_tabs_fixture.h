// The main tabs as screens below them meet them in tests: chats, directory,
// settings and me at 0 to 3, installed as the shared tab bar while the
// object lives.
#pragma once

#include <memory>
#include <string>

#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/ui/tests/badge_text.h"
#include "foundation/uvarlo_config.h"

namespace conversations::testing {

class SharedMainTabs {
 public:
  static constexpr int kMeTab = 3;

  SharedMainTabs() {
    auto& config = foundation::uVarloConfig::getConfig();
    config.setConversationIndex(0);
    config.setOrgIndex(1);
    config.setSettingIndex(2);
    config.setMyIndex(kMeTab);
    tabs_ = std::make_shared<GXViewController>();
    tabs_->view();
    TabbarUtil::setTabbarController(tabs_);
  }
  ~SharedMainTabs() { TabbarUtil::setTabbarController({}); }
  SharedMainTabs(const SharedMainTabs&) = delete;
  SharedMainTabs& operator=(const SharedMainTabs&) = delete;

  GXViewController& tabs() { return *tabs_; }
  // The me tab's badge: "(hidden)", "(dot)" or its number.
  std::string meTabBadge() { return foundation::testing::badgeText(tabs_->buttonAt(kMeTab)); }

 private:
  std::shared_ptr<GXViewController> tabs_;
};

}  // namespace conversations::testing
