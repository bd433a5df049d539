// The shared-service centre as the launch installs it: the me tab's grid
// tile opens the home in the sub-app's container over the tabs, with the
// build's signing prefix against the peer's expense system; opening sends
// the four list requests at once, the counts and the badge come, the
// search button opens the bill search, a bill's 流程跟踪 its flow, and 返回
// leaves the sub-app.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "connection/conn.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/share/bill_search.h"
#include "subapps/business/share/http_request_tool.h"
#include "subapps/business/share/progress_view.h"
#include "subapps/business/share/share_home.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "testpeer/peer_expense.h"

namespace session::testing {
namespace {

namespace share = business::share;

class ShareAppTest : public MainTabsTest {
 protected:
  void SetUp() override {
    useShippedSecrets();  // the signing prefix is the fixture's
    MainTabsTest::SetUp();
    ASSERT_TRUE(testpeer::loadExpenseFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", peer_).isOk());
    peer_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
  }
  void TearDown() override {
    share::setExpenseSettingsOverride(std::nullopt);
    connection::conn::getConn().user_code.set("");
    MainTabsTest::TearDown();
    server_.stop();
  }
  // The build's prefix, the expense system on this test's port.
  void pointAtPeer() {
    share::ExpenseSettings settings = share::expenseSettings();
    settings.baseUrl = server_.url(testpeer::PeerExpense::kBasePath);
    share::setExpenseSettingsOverride(settings);
  }
  bool wait(const std::function<bool()>& done) {
    const bool ok = platform::VirtualTime::runUntil(done, 40);
    driver_.settle();
    driver_.waitForAnimations();
    return ok;
  }

  platform::HttpTestServer server_;
  testpeer::PeerExpense peer_;
};

TEST_F(ShareAppTest, TheMeTabsTileOpensTheHomeWhichAsksFourListsAtOnce) {
  showMainTabs();
  pointAtPeer();
  connection::conn::getConn().user_code.set("demo");
  ASSERT_TRUE(apps::isAppPagePresent(share::KTWShareMainViewController::kClassName));
  auto* me = tabStack(static_cast<std::size_t>(foundation::uVarloConfig::getConfig().myIndex()));
  ASSERT_NE(me, nullptr);
  ASSERT_TRUE(apps::openAppPage(*me->topViewController(),
                                gridApp(125, "共享服务", share::KTWShareMainViewController::kClassName)));
  driver_.waitForAnimations();
  auto* container = dynamic_cast<business::KTWRootNavigationController*>(visiblePresented());
  ASSERT_NE(container, nullptr);
  auto* home = dynamic_cast<share::KTWShareMainViewController*>(container->topViewController());
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(wait([&] { return home->statusButton(2).currentTitle() == "全部(15)" && !home->numberBackView().isHidden(); }));
  EXPECT_EQ(peer_.requests().size(), 4u);
  EXPECT_TRUE(peer_.violations().empty());  // the build's prefix signs what the peer checks
  EXPECT_EQ(home->myTaskNumberLabel().text(), "7");
  EXPECT_EQ(home->statusButton(0).currentTitle(), "未完成(3)");

  // The segments switch without asking again.
  const ui::Rect segment = ui::UIDriver::frameInWindow(home->segment());
  driver_.tapAt({segment.x() + segment.width() * 3 / 4, segment.midY()});
  driver_.settle();
  EXPECT_EQ(home->segment().selectedSegmentIndex(), 1);
  EXPECT_TRUE(home->formContentView().isHidden());
  EXPECT_EQ(peer_.requests().size(), 4u);
  driver_.tapAt({segment.x() + segment.width() / 4, segment.midY()});
  driver_.settle();

  ASSERT_TRUE(driver_.tap(home->searchButton()));
  ASSERT_TRUE(wait([&] { return dynamic_cast<share::SearchViewController*>(container->topViewController()); }));
  container->back();
  ASSERT_TRUE(wait([&] { return container->viewControllers().size() == 1; }));

  auto& unfinished = *home->viewControlls()[0]->tableview();
  unfinished.layoutIfNeeded();
  auto* row = dynamic_cast<share::FormCell*>(unfinished.cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(driver_.tap(row->progressBtn()));
  ASSERT_TRUE(wait([&] { return dynamic_cast<share::ProgressViewController*>(container->topViewController()); }));
  EXPECT_EQ(dynamic_cast<share::ProgressViewController*>(container->topViewController())->formCode(), "BX20260001");
  container->back();
  ASSERT_TRUE(wait([&] { return container->viewControllers().size() == 1; }));

  business::backFrom(*home);
  driver_.waitForAnimations();
  EXPECT_EQ(visiblePresented(), nullptr);
}

}  // namespace
}  // namespace session::testing
