// The app grid (the me tab of this build) over a real per-user store: which
// apps it lists, the edit mode and the add-app list, taps online and
// offline, the purchase fair's count on its tile and the me tab, and the
// grid's look at the three phone heights.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/app_item_cell.h"
#include "apps/app_platform_dao.h"
#include "apps/ui/app_msg_screens.h"
#include "apps/ui/vesk_app_view_controller.h"
#include "connection/conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "conversations/tests/main_tabs_fixture.h"
#include "foundation/localized_strings.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

namespace ui = platform::ui;

// A type of its own, so a dynamic_cast can tell that tapping a tile opened this module and not
// some other screen.
class GridModuleScreen : public ui::ViewController {};

// Stands in for the purchase fair. It records the calls, pushes no screen, and answers the count
// before the call returns, so tests can check the badges without advancing the time.
class FakeFair : public PurchaseFairService {
 public:
  void goShoppingDayWithUserID(ui::ViewController&, const std::string& userID) override { opened.push_back(userID); }
  void getUnReadInternalPurchaseNum(const std::string&, std::function<void(const std::string&)> complete) override {
    ++asked;
    complete(answer);
  }
  // The count travels as text: a number, or a word for a failed request.
  std::string answer = "0";
  int asked = 0;
  std::vector<std::string> opened;
};

class VESKAppGridTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    // The connection singleton installs its own services when first made.
    connection::conn::getConn();
    // The order matters: the singleton made above puts its own services in place, and the store
    // set up here has to come after that.
    ConvStoreTest::SetUp();
    // Makes "ModA" a page this build has. TearDown passes nullptr to take the entry out of the
    // shared registry again.
    registerAppModule("ModA", [](const std::string&) { return std::make_shared<GridModuleScreen>(); });
    // Online by default, since tiles open only then; the tap test goes offline itself.
    connection::conn::getConn().userStatus = 0;
    // The clock of the base fixture's store, not the connection singleton used on the line above.
    // Moving it sets the update time of what is stored next.
    conn->now = 1000;
    // Built here and not with the fixture, so that the tabs come up after the store; TearDown
    // drops them again before the store goes.
    tabs_.emplace();
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    tabs_.reset();
    registerAppModule("ModA", nullptr);
    installPurchaseFair(nullptr);
    connection::conn::getConn().userStatus = 2;
    ConvStoreTest::TearDown();
  }

  static APPPlatformDOA& db() { return APPPlatformDOA::getDatabase(); }
  // Stores one app with a chosen update time, which is what the grid sorts by. The show flag is
  // set in a second step, as that update needs the row to exist. A failed ASSERT leaves only this
  // helper, not the calling test.
  void storeApp(std::int32_t id, const std::string& page, std::int32_t time, std::int32_t showFlag = kAppShown) {
    APPListModel a;
    a.appid = id;
    a.appname = "app" + std::to_string(id);
    a.updatetype = kAppAdded;
    a.apppage1 = page;
    // Has to be set before the insert, because the model is given no time of its own and the
    // store's clock supplies it.
    conn->now = time;
    ASSERT_TRUE(db().addOneAPPInfo(a));
    db().updateHasAddedOfAPPModel(id, showFlag);
  }
  static std::vector<std::int32_t> ids(const std::vector<APPListModel>& apps) {
    std::vector<std::int32_t> out;
    for (const auto& a : apps) out.push_back(a.appid);
    return out;
  }
  // The grid is pushed above an empty root screen, so a stack of 2 means that nothing was opened
  // from it. The layout pass creates the tiles that the tests look up.
  std::shared_ptr<VESKAppViewController> showGrid() {
    auto grid = VESKAppViewController::create();
    nav_->pushViewController(grid, false);
    window_->layoutIfNeeded();
    return grid;
  }
  // The me tab's badge as shown: "(hidden)", "(dot)" or the number.
  std::string meTabBadge() { return tabs_->meTabBadge(); }
  // The badge on the tile of item `index`: "(hidden)" or its text.
  static std::string tileBadge(VESKAppViewController& grid, std::size_t index) {
    auto* cell = dynamic_cast<VESKAPPCell*>(grid.collectionView()->cellForItem({0, index}));
    // Gives a text that matches no expected badge, so a missing tile fails the comparison instead
    // of crashing the test.
    if (!cell) return "(no tile)";
    return foundation::testing::badgeText(&cell->icon());
  }

  std::optional<conversations::testing::SharedMainTabs> tabs_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST_F(VESKAppGridTest, ListsShownAppsWithACompiledPageByUpdateTime) {
  storeApp(1, "ModA", 300);
  storeApp(2, "NoSuchScreen", 100);         // the server names a page this build lacks
  storeApp(3, "ModA", 200, kAppHidden);     // hidden by the user
  storeApp(4, "ModA", 100);
  storeApp(kPurchaseFairAppId, kPurchaseFairEntryClass, 50);  // no fair installed
  // App 2 has no page here, app 3 is hidden and the fair is not installed. That leaves app 4 with
  // time 100 before app 1 with time 300, although app 1 was stored first.
  EXPECT_EQ(ids(veskGridApps()), (std::vector<std::int32_t>{4, 1}));
  // The add list also holds the hidden app 3, but still no app without a page. It does not follow
  // the update time, which would give 4, 3, 1.
  EXPECT_EQ(ids(veskAddableApps()), (std::vector<std::int32_t>{1, 3, 4}));

  // The fair's entry counts once the fair is installed.
  installPurchaseFair(std::make_shared<FakeFair>());
  // The fair's record was there all along with time 50, the earliest, so it goes first as soon as
  // the service is installed.
  EXPECT_EQ(ids(veskGridApps()), (std::vector<std::int32_t>{kPurchaseFairAppId, 4, 1}));

  // An empty grid is the add tile alone.
  installPurchaseFair(nullptr);
  for (std::int32_t id : {1, 4}) db().updateHasAddedOfAPPModel(id, kAppHidden);
  auto grid = showGrid();
  EXPECT_EQ(grid->numberOfItems(*grid->collectionView(), 0), 1u);
}

TEST_F(VESKAppGridTest, EditModeHidesAndTheAddListShowsAgainAtTheEnd) {
  storeApp(1, "ModA", 100);
  storeApp(2, "ModA", 200);
  storeApp(201, "ModA", 300);  // a default app
  auto grid = showGrid();
  ASSERT_NE(grid->editButton(), nullptr);
  EXPECT_EQ(grid->editButton()->titleForState(ui::kControlStateNormal).value_or(""),
            foundation::StringUtil::getLocalizableString("edit"));
  // Switches the edit mode on, and the same call further down switches it off. The button title
  // changes from "edit" to "cancel" with it.
  grid->test();
  EXPECT_EQ(grid->editButton()->titleForState(ui::kControlStateNormal).value_or(""),
            foundation::StringUtil::getLocalizableString("cancel"));
  window_->layoutIfNeeded();
  // Looks the tile up anew on every call, as a reload may have put a different cell at that index.
  auto tile = [&](std::size_t i) { return dynamic_cast<VESKAPPCell*>(grid->collectionView()->cellForItem({0, i})); };
  ASSERT_NE(tile(0), nullptr);
  EXPECT_FALSE(tile(0)->deleteBtn().isHidden());
  EXPECT_TRUE(tile(2)->deleteBtn().isHidden());  // the default app
  EXPECT_TRUE(tile(3)->deleteBtn().isHidden());  // the add tile

  // The default app and the add tile do nothing; app 1 hides at once and
  // edit mode stays.
  grid->tapItem(2);
  grid->tapItem(3);
  // Still the root and the grid: in edit mode even the add tile opens nothing.
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
  EXPECT_EQ(ids(veskGridApps()), (std::vector<std::int32_t>{1, 2, 201}));
  // The same tap that opens an app outside edit mode hides it here.
  grid->tapItem(0);
  // The grid rebuilds its list a moment after the change is stored, so the time has to move before
  // the list is read.
  platform::VirtualTime::advance(0.1);
  EXPECT_TRUE(grid->isEditing());
  EXPECT_EQ(ids(grid->appDataArray()), (std::vector<std::int32_t>{2, 201}));

  // Shown again from the add-app list, stamped now: last.
  grid->test();
  // Later than the stored times 200 and 300, so app 1 will sort behind both, although it started
  // out first with time 100.
  conn->now = 900;
  // With app 1 hidden the grid has two apps left, and index 2 is now the add tile.
  grid->tapItem(2);
  auto* add = dynamic_cast<VESKAddAppViewController*>(nav_->topViewController());
  ASSERT_NE(add, nullptr);
  // The hidden app is listed along with the two shown ones, since this is where it can be brought
  // back.
  ASSERT_EQ(add->appDataArray().size(), 3u);
  EXPECT_EQ(add->appDataArray()[0]->appid, 1);
  EXPECT_EQ(add->appDataArray()[0]->appShowFlag, kAppHidden);
  window_->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<VESKAddAppCell>(add->cellForRow(*add->tableView(), {0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->addAppBtn().isSelected());
  row->addApp();
  // The row's own data changes at once, while the grid behind it follows only after the time step
  // below.
  EXPECT_EQ(add->appDataArray()[0]->appShowFlag, kAppShown);
  platform::VirtualTime::advance(0.1);
  EXPECT_EQ(ids(grid->appDataArray()), (std::vector<std::int32_t>{2, 201, 1}));
}

TEST_F(VESKAppGridTest, TapsOpenOnlyOnline) {
  storeApp(1, "ModA", 100);
  auto grid = showGrid();
  connection::conn::getConn().userStatus = 2;
  // Item 0 is the app and item 1 the add tile; both have to be refused while offline.
  for (std::size_t item : {0u, 1u}) {
    grid->tapItem(item);
    ASSERT_FALSE(ui::visibleDialogs().empty());
    EXPECT_EQ(ui::visibleDialogs().back()->dialogTitle(), foundation::StringUtil::getLocalizableString("please_login_first"));
    // Closes the dialog, so that the next round finds its own dialog at the back of the list and
    // not this one.
    ui::visibleDialogs().back()->pressButton(0);
    platform::VirtualTime::advance(0.5);
    EXPECT_EQ(nav_->viewControllers().size(), 2u);
  }
  connection::conn::getConn().userStatus = 0;
  grid->tapItem(0);
  platform::VirtualTime::advance(0.5);
  EXPECT_NE(dynamic_cast<GridModuleScreen*>(nav_->topViewController()), nullptr);
  nav_->popViewController(false);
  grid->tapItem(1);
  platform::VirtualTime::advance(0.5);
  EXPECT_NE(dynamic_cast<VESKAddAppViewController*>(nav_->topViewController()), nullptr);

  // The fair opens through its own entry with the sub-apps' employee id.
  nav_->popViewController(false);
  auto fair = std::make_shared<FakeFair>();
  installPurchaseFair(fair);
  // Time 50 sorts the fair before app 1 at 100, which makes it item 0 for the tap below.
  storeApp(kPurchaseFairAppId, kPurchaseFairEntryClass, 50);
  // The grid shows a list it read earlier, so a record stored behind its back appears only after a
  // reload.
  grid->reloadCollectionView();
  platform::VirtualTime::advance(0.1);
  grid->tapItem(0);
  EXPECT_EQ(fair->opened.size(), 1u);
  // The fake pushes nothing, so a stack of 2 shows that the grid left the opening to the fair and
  // added no screen itself.
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
}

TEST_F(VESKAppGridTest, FairCountOnItsTileAndTheMeTab) {
  storeApp(1, "ModA", 100);
  // Without a fair record the tab is cleared and the fair is not asked.
  auto fair = std::make_shared<FakeFair>();
  installPurchaseFair(fair);
  // Sets a badge beforehand, so that "(hidden)" below proves it was cleared and not just never
  // set.
  conversations::TabbarUtil::setTabbarBage("Push", 3);
  auto grid = showGrid();
  // An installed service is not enough; the fair is asked only when its record is in the store.
  EXPECT_EQ(fair->asked, 0);
  EXPECT_EQ(meTabBadge(), "(hidden)");

  storeApp(kPurchaseFairAppId, kPurchaseFairEntryClass, 50);
  grid->reloadCollectionView();
  platform::VirtualTime::advance(0.1);
  // The cases build on each other, so their order counts. "150" is above 99 and shows as "99+";
  // the two failures, in either letter case, must leave that standing; "0" clears the tile and the
  // tab; "7" then shows as it is. The tab has only a dot for a count above zero.
  struct Case {
    const char* answer;
    const char* tile;
    const char* tab;
  } cases[] = {{"150", "99+", "(dot)"}, {"fail", "99+", "(dot)"}, {"FAIL", "99+", "(dot)"}, {"0", "(hidden)", "(hidden)"},
               {"7", "7", "(dot)"}};
  for (const Case& c : cases) {
    fair->answer = c.answer;
    grid->getAppUnread();
    window_->layoutIfNeeded();
    EXPECT_EQ(tileBadge(*grid, 0), c.tile) << c.answer;
    EXPECT_EQ(meTabBadge(), c.tab) << c.answer;
  }
  // The count lives in the shown list only: a rebuild drops it.
  announceAppListMerged();
  // The merged list is announced just above; the rebuild it causes needs a moment to run. The tile
  // showed 7 until then, so a hidden badge means the count was dropped.
  platform::VirtualTime::advance(0.1);
  window_->layoutIfNeeded();
  EXPECT_EQ(tileBadge(*grid, 0), "(hidden)");

  // Without a fair the count answers "fail": nothing changes.
  installPurchaseFair(nullptr);
  std::string answer;
  // The answer is read on the next line, so the callback has to run before this call returns.
  getPurchaseFairUnread("e1", [&](const std::string& a) { answer = a; });
  EXPECT_EQ(answer, kPurchaseFairFail);
}

TEST_F(VESKAppGridTest, GeometryAndLookAtThreeHeights) {
  // The tiles and the margins on both sides fill the width exactly: 3 x 100 + 2 x 10 = 320, 4 x
  // 93.75 = 375, and 4 x 98.5 + 2 x 10 = 414. A change to one of these numbers has to be balanced
  // by the others.
  struct Case {
    platform::DeviceProfile device;
    int columns;
    double itemWidth, itemHeight, gridX;
    const char* golden;
  } cases[] = {
      {platform::DeviceProfile::iPhone5(), 3, 100, 94, 10, "app-grid-568"},
      {platform::DeviceProfile::iPhone6(), 4, 93.75, 89.75, 0, "app-grid-667"},
      {platform::DeviceProfile::iPhone6Plus(), 4, 98.5, 98.5, 10, "app-grid-736"},
  };
  // Three apps and the add tile make four tiles: one full row with 4 columns, but a second row
  // with 3 columns, so the pictures cover both layouts.
  storeApp(1, "ModA", 100);
  storeApp(2, "ModA", 200);
  storeApp(201, "ModA", 300);
  for (const Case& c : cases) {
    // In force until the end of this round. It has to come before the window and the grid are
    // made, as both are to be built for this screen size.
    platform::ScopedDeviceProfile device(c.device);
    const auto g = VESKGridGeometry::forScreen(c.device.screenWidth, c.device.screenHeight);
    EXPECT_EQ(g.columns, c.columns) << c.golden;
    EXPECT_DOUBLE_EQ(g.itemWidth, c.itemWidth) << c.golden;
    EXPECT_DOUBLE_EQ(g.itemHeight, c.itemHeight) << c.golden;
    EXPECT_DOUBLE_EQ(g.gridX, c.gridX) << c.golden;
    // Half the screen width plus 20, so 180, 207.5 and 227 for the three phones.
    EXPECT_DOUBLE_EQ(g.gridTop, c.device.screenWidth / 2 + 20) << c.golden;

    // A new window for each device, because the fixture's window was made in SetUp, before this
    // profile was set.
    auto window = std::make_shared<ui::Window>();
    auto nav = std::make_shared<ui::NavigationController>(VESKAppViewController::create());
    window->makeKeyAndVisible();
    window->setRootViewController(nav);
    ui::Window::layoutVisibleWindows();
    // Compares the rendered screen with the stored picture of that device, so an intended change
    // of look needs new pictures as well.
    const ui::GoldenResult r =
        ui::checkGolden(ui::Window::renderScreen(), std::string("apps/ui/tests/goldens/") + c.golden + ".png");
    // EXPECT and not ASSERT, so a mismatch on one phone still lets the others be checked and the
    // window be emptied below.
    EXPECT_TRUE(r.passed) << r.message;
    window->setRootViewController(nullptr);
  }
}

}  // namespace
}  // namespace apps
