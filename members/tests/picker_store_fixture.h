// What the member pickers' tests share: a company in the real store with
// the directory's records in memory, the shipped pictures and texts in
// Chinese, the contact and member screens installed, and a navigation stack
// in a window. Every company holds 总部 (1) with 研发 (2) and 市场 (3), and
// 分部 (10); the user is 1001 in 市场, 孙四 (44) may not be messaged, 郑三
// (43) is in 研发 and 市场.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "connection/presence.h"
#include "contacts/contact_screens.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "members/member_screens.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/org_memory.h"
#include "store/tests/fixtures/org_test_support.h"

namespace members::picker_testing {

namespace ui = platform::ui;
using store::testing::deptRecord;
using store::testing::linkRecord;

class PickerStoreTest : public store::testing::OrgStoreTest {
 protected:
  // The departments every company has, before its own.
  static std::vector<platform::Dictionary> baseDepts(std::vector<platform::Dictionary> more) {
    std::vector<platform::Dictionary> out = {deptRecord(1, 0, "总部", "", 1), deptRecord(10, 0, "分部", "", 2),
                                             deptRecord(2, 1, "研发", "", 1), deptRecord(3, 1, "市场", "", 2)};
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }
  // The people every company has (吴二's code given), before its own.
  static std::vector<store::EmpDeptDL> baseLinks(const std::string& code42, std::vector<store::EmpDeptDL> more) {
    std::vector<store::EmpDeptDL> out = {
        linkRecord(41, 2, "e41", "吴一", 3),  linkRecord(42, 2, code42, "吴二", 2), linkRecord(43, 2, "e43", "郑三", 1),
        linkRecord(1001, 3, "ada", "Ada", 3), linkRecord(43, 3, "e43", "郑三", 2), linkRecord(44, 3, "e44", "孙四", 1),
        linkRecord(45, 10, "e45", "钱五")};
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }

  // The store with the shipped build's pictures and texts, then the company
  // as startCompany stores it.
  void setUpCompany(const std::vector<platform::Dictionary>& depts, const std::vector<store::EmpDeptDL>& links,
                    const std::function<void()>& more = {}) {
    OrgStoreTest::SetUp();
    ASSERT_TRUE(ui::loadPinnedFonts().isOk());
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
    startCompany(depts, links, more);
  }
  // Stores the company, runs `more` on the store (conversations, ranks and
  // the like), loads the directory and shows the navigation stack.
  void startCompany(const std::vector<platform::Dictionary>& depts, const std::vector<store::EmpDeptDL>& links,
                    const std::function<void()>& more = {}) {
    foundation::LanUtil::setUserlanguage("zh-Hans");
    c().userId.set("1001");
    // The user is this company's, not one a logged-in test left behind.
    c().loginConn().setCurUser(nullptr);
    c().maxGroupMember = 80;
    ASSERT_TRUE(syncDepts(depts));
    ASSERT_TRUE(syncLinks(links));
    exec("UPDATE emp_dept SET is_special=1, permission=8 WHERE emp_id IN (44)");
    if (more) more();
    org->getEmployeeList();
    org->getAllDeptId();
    static bool presenceInstalled = false;
    if (!presenceInstalled) {
      connection::installPresence(c());
      presenceInstalled = true;
    }
    contacts::installContactScreens();
    installMemberScreens();
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }

  void TearDown() override {
    closeDialogs();
    window_->setRootViewController(nullptr);
    driver_.settle();
    c().userId.set("");
    c().maxGroupMember = 80;
    OrgStoreTest::TearDown();
  }

  static connection::conn& c() { return connection::conn::getConn(); }

  void closeDialogs() {
    for (int i = 0; i < 5 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
  }
  static std::vector<std::string> alertMessages() {
    std::vector<std::string> out;
    for (auto* d : ui::visibleDialogs()) out.push_back(d->dialogMessage());
    return out;
  }
  // The people whose shared records carry the choice mark.
  static std::set<int> markedPeople() {
    std::set<int> out;
    if (auto table = store::OrgMemory::shared().employees()) {
      for (const auto& e : table->list) {
        if (e->isSelected) out.insert(e->emp_id);
      }
    }
    return out;
  }
  // A picker's chosen people by id, in their order.
  template <class Picker>
  static std::vector<int> chosen(const Picker& p) {
    std::vector<int> out;
    for (const auto& e : p.nowSelectedEmpArray()) out.push_back(e->emp_id);
    return out;
  }

  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

}  // namespace members::picker_testing
