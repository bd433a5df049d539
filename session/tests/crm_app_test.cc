// The customer book as the launch installs it: the grid's tile opens the
// customer list in the sub-app's container over the tabs, filled from the
// demo fixture's router with the build's own keys; a row opens the detail,
// the search strip the goods search; a clerk without access sees the
// no-access picture; 返回 leaves the sub-app.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "connection/conn.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/crm/crm_form_screen.h"
#include "subapps/business/crm/crm_router.h"
#include "subapps/business/crm/crm_screens.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "testpeer/peer_crm.h"

namespace session::testing {
namespace {

namespace crm = business::crm;

// Drives the customer book against a local HTTP peer. Each test needs the same order: main tabs
// shown, settings pointed at the peer, `user_code` set, then the grid tile opened, because the
// list sends its first request under whatever user and address are set by then.
class CrmAppTest : public MainTabsTest {
 protected:
  void SetUp() override {
    // The build's secrets: the router's keys are the fixture's.
    const std::string root = bundle_.substr(0, bundle_.rfind('/'));
    // `root` is the directory holding the bundle: "/a/b/App" gives "/a/b". The copy comes before
    // the base set-up so that the secrets are in place for whatever that set-up starts.
    ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/Secrets.plist", root + "/Secrets.plist",
                                   platform::ExistingTarget::Replace)
                    .isOk());
    MainTabsTest::SetUp();
    // The peer gets its data and is installed on the server before the server starts, so no
    // request can meet a half-prepared router.
    ASSERT_TRUE(testpeer::loadCrmFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", peer_).isOk());
    peer_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
  }
  // Undoes the process-wide state the tests change. Requests are cancelled while the server is
  // still up, and the settings override and `user_code` are cleared so the next test doesn't
  // inherit them.
  void TearDown() override {
    crm::CRMHTTPPyPirServer::shareServer().cancalAllRequest();
    crm::setCrmSettingsOverride(std::nullopt);
    connection::conn::getConn().user_code.set("");
    server_.stop();
    MainTabsTest::TearDown();
  }
  // The build's keys and secrets, the router on this test's port.
  void pointAtPeer() {
    // Starts from the current settings and replaces only the address, which keeps the keys. The
    // server must already be running, since its URL carries this test's port.
    crm::CrmSettings settings = crm::crmSettings();
    settings.routerUrl = server_.url(testpeer::PeerCrmRouter::kPath);
    crm::setCrmSettingsOverride(settings);
  }
  // Returns the list screen, or null if a step fails. A function that returns a value can't use
  // ASSERT, so failures are recorded with EXPECT and callers must assert on the result. Also sets
  // `container_`, which the tests use for stack depth.
  crm::KTWCRMMianViewController* openFromGrid() {
    auto* chats = tabStack(chatsTab());
    EXPECT_NE(chats, nullptr);
    if (!chats) return nullptr;
    EXPECT_TRUE(apps::openAppPage(*chats->topViewController(),
                                  gridApp(132, "客户管理", crm::KTWCRMMianViewController::kClassName)));
    driver_.waitForAnimations();
    container_ = dynamic_cast<business::KTWRootNavigationController*>(visiblePresented());
    EXPECT_NE(container_, nullptr);
    return container_ ? dynamic_cast<crm::KTWCRMMianViewController*>(container_->topViewController()) : nullptr;
  }
  // Runs virtual time until `done` holds or the limit of 40 is reached. The result is taken before
  // the UI settles and isn't checked again afterwards.
  bool wait(const std::function<bool()>& done) {
    const bool ok = platform::VirtualTime::runUntil(done, 40);
    driver_.settle();
    driver_.waitForAnimations();
    return ok;
  }

  platform::HttpTestServer server_;
  testpeer::PeerCrmRouter peer_;
  // Not owned; null until `openFromGrid` finds the presented container.
  business::KTWRootNavigationController* container_ = nullptr;
};

TEST_F(CrmAppTest, TheGridOpensTheCustomerBookOverTheTabs) {
  showMainTabs();
  pointAtPeer();
  connection::conn::getConn().user_code.set("demo");
  ASSERT_TRUE(apps::isAppPagePresent(crm::KTWCRMMianViewController::kClassName));
  auto* list = openFromGrid();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(wait([&] { return list->dataList().size() == 10; }));
  EXPECT_TRUE(peer_.violations().empty());
  // The employee number is the user code without its last two characters: "demo" gives "de".
  EXPECT_EQ(peer_.requestsOf("list").at(0).empNo, "de");
  ASSERT_TRUE(list->hasFooter());

  ASSERT_TRUE(driver_.tapText(*list->dataList()[1].name));
  ASSERT_TRUE(wait([&] { return container_->viewControllers().size() == 2; }));
  auto* detail = dynamic_cast<crm::CrmDetailViewController*>(container_->topViewController());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->nameLable()->text(), *list->dataList()[1].name);
  container_->back();
  // Waiting for depth 1 matters: the next wait for depth 2 would otherwise be met by the detail
  // still on the stack.
  ASSERT_TRUE(wait([&] { return container_->viewControllers().size() == 1; }));

  list->goSearchVC();
  ASSERT_TRUE(wait([&] { return container_->viewControllers().size() == 2; }));
  auto* search = dynamic_cast<crm::CRMSearchViewController*>(container_->topViewController());
  ASSERT_NE(search, nullptr);
  // An empty range at position 0 inserts the text and replaces nothing. The results are awaited
  // with no separate submit step.
  ASSERT_TRUE(search->searchBar()->searchField().replaceCharacters({0, 0}, "空调"));
  ASSERT_TRUE(wait([&] { return !search->dataList().empty(); }));
  container_->back();
  ASSERT_TRUE(wait([&] { return container_->viewControllers().size() == 1; }));

  // The list is the container's root, so going back from here dismisses the whole container
  // instead of popping a screen.
  business::backFrom(*list);
  driver_.waitForAnimations();
  EXPECT_EQ(visiblePresented(), nullptr);
}

TEST_F(CrmAppTest, AColleagueWithoutAccessSeesOnlyTheNoAccessPicture) {
  showMainTabs();
  pointAtPeer();
  connection::conn::getConn().user_code.set("wangfang");
  auto* list = openFromGrid();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(wait([&] { return list->isNoAccess(); }));
  // The same shortening on a longer code: "wangfang" gives "wangfa", a number the peer answers
  // with no access.
  EXPECT_EQ(peer_.requestsOf("list").at(0).empNo, "wangfa");
  EXPECT_TRUE(ui::UIDriver::isShown(*list->noRightIcon()));
  EXPECT_FALSE(ui::UIDriver::isShown(*list->mainTable()));
}

// The list's add button opens the form; a saved customer joins the list, and
// the detail's "编辑" opens the form on it again.
TEST_F(CrmAppTest, TheAddButtonAndAnEditOpenTheFormFromTheGrid) {
  showMainTabs();
  pointAtPeer();
  connection::conn::getConn().user_code.set("demo");
  auto* list = openFromGrid();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(wait([&] { return list->dataList().size() == 10; }));
  ASSERT_TRUE(driver_.tap(*list->rightButton()));
  ASSERT_TRUE(wait([&] { return container_->viewControllers().size() == 2; }));
  auto* form = dynamic_cast<crm::CrmCreateUserViewController*>(container_->topViewController());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isFromUpdate());
  // An ASSERT failing in here leaves only the lambda, and the test body carries on. Focus is given
  // up after each text so the next field starts with none held.
  auto type = [&](ui::View& field, const std::string& text) {
    ASSERT_TRUE(field.becomeFirstResponder());
    ASSERT_TRUE(driver_.type(text));
    field.resignFirstResponder();
    driver_.settle();
  };
  type(*form->userNameTextFiled(), "韩梅梅");
  auto* phone = dynamic_cast<crm::UserPhoneTableViewCell*>(form->tableView()->cellForRow({1, 0}));
  ASSERT_NE(phone, nullptr);
  type(*phone->textField(), "13512345678");
  ASSERT_TRUE(driver_.tapText("提交"));
  // The emptiness check must precede `front()`, which is undefined on an empty list. Both the
  // form's closing and the new customer's place at the top are awaited.
  ASSERT_TRUE(wait([&] { return container_->viewControllers().size() == 1 && !list->dataList().empty() &&
                                list->dataList().front().name == "韩梅梅"; }));
  // Looks at the peer's own records, under the shortened number, to show the save reached the
  // server and not just the screen.
  EXPECT_EQ(peer_.customers("de").at(0)["name"].stringValue(), "韩梅梅");

  ASSERT_TRUE(driver_.tapText("韩梅梅"));
  ASSERT_TRUE(wait([&] { return container_->viewControllers().size() == 2; }));
  ASSERT_TRUE(driver_.tapText("编辑"));
  // Depth 3 is list, detail, form. The form is looked up again because the earlier pointer
  // belonged to the screen that has closed.
  ASSERT_TRUE(wait([&] { return container_->viewControllers().size() == 3; }));
  form = dynamic_cast<crm::CrmCreateUserViewController*>(container_->topViewController());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isFromUpdate());
  EXPECT_EQ(form->userNameTextFiled()->text(), "韩梅梅");
  EXPECT_TRUE(peer_.violations().empty());
}

}  // namespace
}  // namespace session::testing
