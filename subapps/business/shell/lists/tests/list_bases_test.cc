// The list and paging bases in a window, driven by touches on the test
// clock: the refresh table's pull, its requests stopped when the screen
// goes (against the peer's store API), and the paged container's reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/shell/lists/switch_view.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_store_api.h"

namespace business {
namespace lists_test {
namespace {

namespace ui = platform::ui;
using TS = ui::TouchSynthesizer;
using platform::Value;

std::string sourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

// A store list as the module screens make one: each pull sends a request
// it keeps in requestArray; every callback ends the pull.
class StoreList : public RefreshTableViewController, public VeskStoreRequestDelegate {
 public:
  StoreList(std::string url, bool refresh) : url_(std::move(url)), refresh_(refresh) {}
  void viewDidLoad() override {
    RefreshTableViewController::viewDidLoad();
    createRefreshTableViewWithFrame(view()->bounds(), ui::TableViewStyle::Plain, refresh_);
    setRefreshBlock([this] {
      ++pulls;
      send();
    });
  }
  void send() {
    auto r = VeskStoreRequest::create();
    r->setDelegate(sharedAs<VeskStoreRequestDelegate>());
    r->requestWithStrURL(url_, {}, {}, std::nullopt, "", "saletarget", 1);
    requestArray().push_back(r);
  }
  void VeskStoreRequestFinished(VeskStoreRequest&) override { callback(); }
  void VeskStoreRequestFailed(VeskStoreRequest&) override { callback(); }
  void VeskStoreRequestTimeOut(VeskStoreRequest&) override { callback(); }
  void callback() {
    ++callbacks;
    stopRefresh();
  }
  int pulls = 0;
  int callbacks = 0;

 private:
  std::string url_;
  bool refresh_;
};

class ListBasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");
    ASSERT_TRUE(http_.start().isOk());
    store_.install(http_);
    store_.setReply("saleTaskApp/listPageSaleTask", Value(platform::Dictionary{{"error_code", Value(0)}}));
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    platform::AppHome::setBundleRoot(previousBundle_);
  }

  std::shared_ptr<StoreList> show(bool refresh) {
    auto list = std::make_shared<StoreList>(http_.url("vesk-qrm-open/m/saleTaskApp/listPageSaleTask"), refresh);
    nav_ = std::make_shared<ui::NavigationController>(list);
    window_->setRootViewController(nav_);
    platform::VirtualTime::advance(1);
    return list;
  }
  // A drag down from the table's top area; 200 points of travel pull 100.
  int pull(double points, bool release = true) {
    const int finger = TS::down({160, 200});
    for (int i = 1; i <= 10; ++i) {
      TS::wait(0.1);
      TS::move(finger, {160, 200 + points * i / 10});
    }
    if (release) TS::up(finger);
    return finger;
  }

  std::string previousBundle_;
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  testpeer::PeerHttp http_;
  testpeer::PeerStoreApi store_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::NavigationController> nav_;
};

// Rows of store tasks, for the picture.
class TaskList : public StoreList {
 public:
  using StoreList::StoreList;
  std::size_t numberOfRows(ui::TableView&, std::size_t) override { return 12; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->textLabel().setText("门店任务 " + std::to_string(indexPath.row + 1));
    return cell;
  }
};

TEST_F(ListBasesTest, RefreshListPulledAsDrawn) {
  auto list = std::make_shared<TaskList>(http_.url("vesk-qrm-open/m/saleTaskApp/listPageSaleTask"), true);
  nav_ = std::make_shared<ui::NavigationController>(list);
  list->navigationItem().setTitle("门店任务");
  window_->setRootViewController(nav_);
  platform::VirtualTime::advance(1);
  const int finger = pull(240, false);
  ASSERT_EQ(list->refreshHeader()->state(), ui::PullRefreshHeader::State::Pulling);
  const auto result =
      ui::checkGolden(ui::Window::renderScreen(), "subapps/business/shell/lists/tests/goldens/refresh-list-pulled.png");
  EXPECT_TRUE(result.passed) << result.message;
  TS::up(finger);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return list->callbacks == 1; }, 30));
}

TEST_F(ListBasesTest, LeavingStopsTheRunningRequestsSilentlyAndTheNextPullRefreshes) {
  store_.setMode(testpeer::PeerStoreApi::Mode::Stall);
  auto list = show(true);
  ASSERT_TRUE(list->refreshHeader());
  EXPECT_EQ(list->tableView()->tableFooterView()->frame().height(), 0);
  list->send();
  pull(200);
  platform::VirtualTime::advance(1);
  EXPECT_EQ(list->pulls, 1);
  EXPECT_TRUE(list->isLoading());
  ASSERT_EQ(list->requestArray().size(), 2u);

  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  platform::VirtualTime::advance(40);  // past every watchdog
  EXPECT_EQ(list->callbacks, 0);
  EXPECT_TRUE(list->requestArray().empty());
  EXPECT_FALSE(list->isLoading());
  EXPECT_EQ(list->refreshHeader()->state(), ui::PullRefreshHeader::State::Normal);

  nav_->popViewController(false);
  platform::VirtualTime::advance(1);
  store_.setMode(testpeer::PeerStoreApi::Mode::Normal);
  pull(200);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return list->callbacks == 1; }, 30));
  EXPECT_EQ(list->pulls, 2);
  EXPECT_FALSE(list->isLoading());
}

TEST_F(ListBasesTest, StopRefreshWithoutAPullLeavesTheHeaderAlone) {
  auto list = show(true);
  const int finger = pull(200, false);
  ASSERT_EQ(list->refreshHeader()->state(), ui::PullRefreshHeader::State::Pulling);
  const ui::EdgeInsets inset = list->tableView()->contentInset();
  list->stopRefresh();
  EXPECT_EQ(list->refreshHeader()->state(), ui::PullRefreshHeader::State::Pulling);
  EXPECT_EQ(list->tableView()->contentInset(), inset);
  TS::up(finger);
  platform::VirtualTime::advance(1);
  EXPECT_EQ(list->pulls, 1);
}

TEST_F(ListBasesTest, ATableWithoutRefreshHasNoHeaderAndAPullDoesNothing) {
  auto list = show(false);
  EXPECT_FALSE(list->refreshHeader());
  for (const auto& subview : list->tableView()->subviews()) {
    EXPECT_EQ(dynamic_cast<ui::PullRefreshHeader*>(subview.get()), nullptr);
  }
  pull(200);
  platform::VirtualTime::advance(5);
  EXPECT_EQ(list->pulls, 0);
  EXPECT_FALSE(list->isLoading());
}

TEST_F(ListBasesTest, TheStoreCopyHasNoEmptyFooter) {
  auto a = std::make_shared<VeskStore_RefreshTableViewController>();
  auto b = std::make_shared<RefreshTableViewController>();
  a->createRefreshTableViewWithFrame(ui::Rect(0, 0, 320, 400), ui::TableViewStyle::Plain, false);
  b->createRefreshTableViewWithFrame(ui::Rect(0, 0, 320, 400), ui::TableViewStyle::Plain, false);
  EXPECT_STREQ(a->className(), "VeskStore_RefreshTableViewController");
  EXPECT_FALSE(a->tableView()->tableFooterView());
  EXPECT_TRUE(b->tableView()->tableFooterView());
}

// Three pages of plain child screens; every report kept.
class Pages : public JXSwitchViewController {
 public:
  std::vector<std::string> reports;
  std::vector<std::shared_ptr<ui::ViewController>> children{std::make_shared<ui::ViewController>(),
                                                            std::make_shared<ui::ViewController>(),
                                                            std::make_shared<ui::ViewController>()};
  std::size_t numberOfSwitchViewController() override { return children.size(); }
  std::shared_ptr<ui::ViewController> switchViewControllerDidGetViewControllerAtIndex(std::size_t i) override {
    return children[i];
  }
  void switchViewControllerDidStopAtIndex(std::int64_t i) override { reports.push_back("stop " + std::to_string(i)); }
  void switchViewControllerDidDragLeft() override { reports.push_back("left"); }
  void switchViewControllerDidDragRight() override { reports.push_back("right"); }
};

class SwitchViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->setRootViewController(pages_);
    platform::VirtualTime::advance(1);
    pages_->reports.clear();
  }
  void TearDown() override { window_->setRootViewController(nullptr); }
  void dragBy(double dx) {
    const int finger = TS::down({187, 300});
    for (int i = 1; i <= 20; ++i) {
      TS::wait(0.1);  // slow: no fling
      TS::move(finger, {187 + dx * i / 20, 300});
    }
    TS::up(finger);
    platform::VirtualTime::advance(2);
  }

  platform::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<Pages> pages_ = std::make_shared<Pages>();
};

TEST_F(SwitchViewTest, PagesHostTheirChildrenAndSetShowingIndexReportsTwiceWhenAnimated) {
  ui::CollectionView& view = pages_->switchBackgroundView();
  EXPECT_EQ(view.frame(), ui::Rect(0, 0, 375, 667 - 64));
  EXPECT_EQ(view.contentSize().width, 3 * 375);
  EXPECT_EQ(pages_->showingIndex(), 0);
  auto* cell = dynamic_cast<JXSwitchCell*>(view.cellForItem({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->thisViewController.lock(), pages_->children[0]);
  EXPECT_EQ(pages_->children[0]->parentViewController(), pages_.get());

  pages_->setShowingIndex(2, true);
  EXPECT_EQ(pages_->reports, (std::vector<std::string>{"stop 0"}));
  platform::VirtualTime::advance(1);
  EXPECT_EQ(pages_->reports, (std::vector<std::string>{"stop 0", "stop 2"}));
  EXPECT_EQ(pages_->showingIndex(), 2);
  pages_->setShowingIndex(1);
  EXPECT_EQ(pages_->reports.back(), "stop 1");
}

TEST_F(SwitchViewTest, DraggingPastEitherEndReportsThatSide) {
  dragBy(120);  // the first page pulled right: past the left edge
  EXPECT_NE(std::find(pages_->reports.begin(), pages_->reports.end(), "left"), pages_->reports.end());
  EXPECT_EQ(pages_->showingIndex(), 0);
  pages_->setShowingIndex(2);
  pages_->reports.clear();
  dragBy(-120);
  EXPECT_NE(std::find(pages_->reports.begin(), pages_->reports.end(), "right"), pages_->reports.end());
  EXPECT_EQ(std::count(pages_->reports.begin(), pages_->reports.end(), "left"), 0);
  EXPECT_EQ(pages_->showingIndex(), 2);
}

}  // namespace
}  // namespace lists_test
}  // namespace business
