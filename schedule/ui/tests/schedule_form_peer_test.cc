// The create and modify screens against the peer: a save the agent cannot
// send (not logged in) keeps the form; one it sends reaches the peer as a
// 102 with the form's fields, is stored and pops the screen; eleven in one
// second get eleven ids; a modify keeps the stored reminder.
#include <gtest/gtest.h>

#include <set>

#include "connection/tests/conn_peer_env.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "schedule/schedule_conn.h"
#include "schedule/ui/add_schedule_view_controller.h"
#include "testpeer/peer_schedule.h"

namespace schedule {
namespace {

namespace ui = platform::ui;

// Runs the create and modify screens over a connection to a test peer, whose ScheduleService
// records the saves it receives. A test logs in, fills the employee table, opens a form on the
// navigation controller and calls saveAction(); the result is then compared in the alert, the
// local store and service_.saves(). Delivery needs virtual time to pass, so the peer's records are
// read after runUntil() has seen the expected number.
class ScheduleFormPeerTest : public connection::testing::ConnPeerTest {
 protected:
  // The base set-up comes first because im() and c() belong to it. The peer's service and the
  // client's handlers are both in place before a form can send.
  void SetUp() override {
    ConnPeerTest::SetUp();
    service_.install(im());
    installScheduleServices(c());
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    platform::VirtualTime::settle();
  }
  // Open dialogs are answered and the screens let go while the connection still exists; the base
  // tear-down comes last.
  void TearDown() override {
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    window_->setRootViewController(nullptr);
    platform::VirtualTime::settle();
    ConnPeerTest::TearDown();
  }
  // The directory rows the screens read (the login holds the organisation).
  static void addPeople() {
    for (auto [id, name] : {std::pair{1001, "alice"}, {1002, "bob"}}) {
      store::uVarloDAO::getDatabase().querySql(
          "INSERT OR REPLACE INTO employee (emp_id, emp_name, emp_code, emp_sex) VALUES (?, ?, ?, 1)", {id, name, name});
    }
  }
  // The start lies a day ahead of the current wall time, so the check against past starts cannot
  // refuse the save. The title is set after the push, once the screen has had a second to load.
  std::shared_ptr<addScheduleViewController> openCreate(const std::string& title) {
    auto add = std::make_shared<addScheduleViewController>();
    const double start = platform::wallNow() + 86400;
    add->setStartDate(start);
    add->setEndDate(start + 7200);
    nav_->pushViewController(add, false);
    platform::VirtualTime::advance(1);
    add->titleField()->setText(title);
    return add;
  }
  static std::vector<std::string> dialogTitles() {
    std::vector<std::string> out;
    for (ui::Dialog* d : ui::visibleDialogs()) out.push_back(d->dialogTitle());
    return out;
  }
  // The extra second lets the dialog close and a pop finish, so that topViewController() can be
  // checked afterwards.
  static void dismiss() {
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    platform::VirtualTime::advance(1);
  }

  testpeer::ScheduleService service_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(ScheduleFormPeerTest, NotLoggedInTheFormStaysAndNothingIsStored) {
  ASSERT_TRUE(c().initConn());
  c().userId.set("1001");
  c().userStatus.store(0);
  // Without a server time the form refuses to make an id and shows the same failure alert. Setting
  // one makes sure the failure below comes from the send.
  c().saveServerTime(1767240000);
  auto session = loginAs("1001");
  ASSERT_TRUE(platform::isFolder(foundation::StringUtil::newRcvFilePath()));
  ASSERT_TRUE(store::uVarloDAO::getDatabase().initDatabase("1001"));
  addPeople();
  auto add = openCreate("周会");
  add->saveAction();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"日程创建失败"});
  dismiss();
  EXPECT_EQ(nav_->topViewController(), add.get());
  EXPECT_TRUE(store::uVarloDAO::getDatabase().getHelperSchedule().empty());
  // A refused send leaves no trace on either side: no stored row and no message at the peer.
  EXPECT_TRUE(service_.saves().empty());
}

TEST_F(ScheduleFormPeerTest, ASaveReachesThePeerIsStoredAndElevenInASecondKeepElevenIds) {
  loginReady();
  addPeople();
  // The id counter outlives a form, so it is reset to make the last digit of the first id
  // predictable.
  addScheduleViewController::resetIdCounterForTesting();
  auto add = openCreate("周会");
  add->appendToDataArray({store::uVarloDAO::getDatabase().getEmpInfo("1002")});
  add->selectActionForSelect("30分钟");
  add->saveAction();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"日程创建成功"});
  dismiss();
  EXPECT_EQ(nav_->topViewController(), root_.get());
  // The success alert is already up before the peer has the message, so the form does not wait for
  // an answer; up to 10 virtual seconds are allowed for delivery.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return service_.saves().size() == 1; }, 10));
  const testpeer::ScheduleSeen seen = service_.saves()[0];
  EXPECT_EQ(seen.title, "周会");
  EXPECT_EQ(seen.ringType, 3);
  EXPECT_EQ(seen.operation, 1);
  EXPECT_EQ(seen.members, (std::vector<std::uint32_t>{1001, 1002}));
  // An id is 10 digits of server time, the user id padded to 8 and one counter digit: 10 + 8 + 1 =
  // 19. From position 10 on, that is "00001001" followed by "0".
  EXPECT_EQ(seen.id.size(), 19u);
  EXPECT_EQ(seen.id.substr(10), "000010010");
  const auto stored = store::uVarloDAO::getDatabase().getTheDateScheduleByID(seen.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ring_str, "30分钟");

  // Ten more: every id new, none replaced.
  for (int i = 0; i < 10; ++i) {
    auto again = openCreate("会" + std::to_string(i));
    again->saveAction();
    dismiss();
  }
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return service_.saves().size() == 11; }, 10));
  std::set<std::string> ids;
  for (const auto& s : service_.saves()) ids.insert(s.id);
  // The set drops duplicates, so 11 means that no two saves shared an id. The row count below says
  // the same of the store, where a repeated id would have replaced an earlier schedule.
  EXPECT_EQ(ids.size(), 11u);
  EXPECT_EQ(store::uVarloDAO::getDatabase().getHelperSchedule().size(), 11u);

  // A modify that leaves the reminder alone keeps type 3.
  auto edit = std::make_shared<editScheduleViewController>();
  edit->setHelper_id(seen.id);
  nav_->pushViewController(edit, false);
  platform::VirtualTime::advance(1);
  edit->titleField()->setText("周会改");
  edit->saveAction();
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"日程修改成功"});
  dismiss();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return service_.saves().size() == 12; }, 10));
  // Operation 2 marks a modify, where the create above sent 1. The id stays the same, so the peer
  // can match the change to the schedule it already has.
  EXPECT_EQ(service_.saves().back().operation, 2);
  EXPECT_EQ(service_.saves().back().ringType, 3);
  EXPECT_EQ(service_.saves().back().id, seen.id);
}

}  // namespace
}  // namespace schedule
