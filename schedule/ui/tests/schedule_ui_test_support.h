// The schedule screens' tests: user 1001's store opened (its schema steps
// included) with three colleagues, the Shanghai zone and the Chinese
// interface pinned, a 320-point window with a navigation stack, and
// schedules put in the store as the connection side leaves them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/local_notifications.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace schedule::testing {

namespace ui = platform::ui;

// 2026-01-01 12:00 in Shanghai (04:00 UTC).
inline constexpr double kNoon = 1767240000;
inline constexpr double kDay = 86400;

class ScheduleScreenTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    clock_.clock().setWallBase(kNoon - clock_.clock().monotonicNow());
    session_ = loginAs("1001");
    connection::conn::getConn().userId.set("1001");
    connection::conn::getConn().userStatus.store(0);
    ASSERT_TRUE(store::uVarloUser::getDatabase()->initDatabase());
    ASSERT_TRUE(platform::isFolder(foundation::StringUtil::newRcvFilePath()));
    ASSERT_TRUE(dao().initDatabase("1001"));
    for (auto [id, name] : {std::pair{1001, "王小明"}, {1002, "李四"}, {1003, "赵六"}}) {
      dao().querySql("INSERT INTO employee (emp_id, emp_name, emp_code, emp_sex) VALUES (?, ?, ?, 1)",
                     {id, name, "e" + std::to_string(id)});
    }
    platform::LocalNotifications::shared().resetForTesting();
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    platform::VirtualTime::settle();
  }
  void TearDown() override {
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    window_->setRootViewController(nullptr);
    platform::VirtualTime::settle();
    platform::LocalNotifications::shared().resetForTesting();
    auto& d = dao();
    if (auto db = d.getDbHandle()) db->close();
    d.setDBHandleToNil();
    d.setLastUserId(std::nullopt);
    store::uVarloDAO::releaseDatabase();
    if (auto user = store::uVarloUser::getDatabase(); user->getDbHandle()) user->getDbHandle()->close();
    store::uVarloUser::releaseDatabase();
    connection::conn::getConn().userId.set("");
    connection::conn::getConn().userStatus.store(2);
  }

  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  // A stored schedule as the connection side leaves it.
  static void storeSchedule(const std::string& id, const std::string& title, double start, int isRead,
                            std::vector<int> members, int creator = 1002, int ring = 2,
                            const std::string& detail = "room 4") {
    platform::DateFormatter day("yyyyMMdd", "zh_CN");
    dao().addHelperSchedule(platform::Array{platform::Dictionary{
        {"helper_id", id},
        {"group_id", id},
        {"helper_title", title},
        {"helper_detail", detail},
        {"helper_create_emp_id", std::to_string(creator)},
        {"create_time", "1767200000"},
        {"start_time", std::to_string(static_cast<long long>(start))},
        {"end_time", std::to_string(static_cast<long long>(start + 3600))},
        {"start_date", day.format(start)},
        {"warnning_type", std::to_string(ring)},
        {"warnning_str", ring == 2 ? "10分钟" : "不提醒"},
        {"is_read", std::to_string(isRead)}}});
    platform::Array rows;
    for (int m : members) rows.push_back(platform::Dictionary{{"helper_id", id}, {"emp_id", std::to_string(m)}});
    if (!rows.empty()) dao().addHelperEmp(rows);
  }

  template <typename T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    nav_->pushViewController(screen, false);
    platform::VirtualTime::settle();
    return screen;
  }
  ui::ViewController* top() const { return nav_->topViewController(); }
  // The titles of the dialogs shown, earliest first.
  static std::vector<std::string> dialogTitles() {
    std::vector<std::string> out;
    for (ui::Dialog* d : ui::visibleDialogs()) out.push_back(d->dialogTitle());
    return out;
  }
  // Past the animations of pushes, pops and dialogs.
  static void afterAnimations() { platform::VirtualTime::advance(1); }
  static void dismissDialogs() {
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    afterAnimations();
  }
  // The first label under `view` showing `text`.
  static const ui::Label* findLabel(const ui::View& view, const std::string& text) {
    if (auto* l = dynamic_cast<const ui::Label*>(&view); l && l->text() == text) return l;
    for (const auto& child : view.subviews()) {
      if (auto* found = findLabel(*child, text)) return found;
    }
    return nullptr;
  }

  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::iPhone5()};
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
};

}  // namespace schedule::testing
