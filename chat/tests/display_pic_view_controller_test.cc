// The picture wall: groups by neighbouring months with the current week
// last, the flat positions of grid items, opening at a picture of a later
// group, square thumbnails kept through the file store, editing with
// selection, forwarding (from-type 101) and deleting, and the chat refreshed
// when the wall is left after a deletion; presented by the gallery, a tap
// hands the position back and closes the wall.
#include "chat/display_pic_view_controller.h"

#include <gtest/gtest.h>

#include "chat/chat_pictures.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "files/tests/peer_files_test_support.h"
#include "foundation/localized_strings.h"
#include "foundation/time_util.h"
#include "foundation/uvarlo_config.h"
#include "chat/pictures/picture_util.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// 2025-01-15 and 2025-02-15, 12:00 UTC.
constexpr std::int64_t kJan2025 = 1736942400;
constexpr std::int64_t kFeb2025 = 1739620800;

RecordPtr wallRecord(std::int64_t time) {
  auto r = std::make_shared<store::ConvRecord>();
  r->msg_time = std::to_string(time);
  return r;
}

std::vector<std::string> headersOf(const std::vector<DisplayPicGroup>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.push_back(g.header + "×" + std::to_string(g.records.size()));
  return out;
}

TEST(DisplayPicGroupingTest, NeighboursShareAMonthAndTheCurrentWeekComesLast) {
  constexpr std::int64_t now = 2000000000;
  auto isCurWeek = [](std::int64_t t) { return t > now - 3 * 86400; };
  // The month text without a year, as some formats show it.
  auto monthOf = [](std::int64_t t) { return t < 1000 ? "01" : t < 2000 ? "03" : t < 3000 ? "01" : "05"; };
  struct Case {
    const char* name;
    std::vector<std::int64_t> times;
    std::vector<std::string> groups;
  } cases[] = {
      {"empty", {}, {}},
      {"all this week", {now - 60, now - 30}, {"wk×2"}},
      {"last week, then this week", {now - 8 * 86400, now - 60}, {"05×1", "wk×1"}},
      {"a month again after another", {10, 20, 1500, 2500}, {"01×2", "03×1", "01×1"}},
      {"this week's only the tail", {now - 60, 1500, now - 30}, {"05×1", "03×1", "wk×1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RecordPtr> records;
    for (auto t : c.times) records.push_back(wallRecord(t));
    const auto groups = groupPicturesForWall(records, isCurWeek, monthOf, "wk");
    EXPECT_EQ(headersOf(groups), c.groups);
    std::size_t total = 0;
    for (const auto& g : groups) total += g.records.size();
    EXPECT_EQ(total, records.size());
  }
}

// The forwarding screen as the wall opens it: what it was handed.
class RecordingForwardPicker : public ui::ViewController, public ui::OpenArgumentsReceiver {
 public:
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    last = arguments;
    return platform::Status::ok();
  }
  static inline platform::Dictionary last;
};

class DisplayPicViewControllerTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", kTalkTypeSingle);
    window_->makeKeyAndVisible();
    entranceWas_ = foundation::uVarloConfig::getConfig().chatMessageDisplayPicMsgEntrance();
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(true);
    platform::ClassRegistry::shared().registerClass<ui::ViewController>(
        "ForwardingRecentViewController", [] { return std::make_shared<RecordingForwardPicker>(); });
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    driver_.settle();
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(entranceWas_);
    talkSessionViewController::getTalkSession()->resetForTesting();
    ui::Screen::setStatusBarHidden(false);  // the gallery hides it
    ConvStoreTest::TearDown();
  }
  // `count` pictures of conversation 2002 from `time` on, a minute apart.
  void addPictures(std::int64_t time, int count) {
    for (int i = 0; i < count; ++i) {
      const std::string t = std::to_string(time + 60 * i);
      dao().addConvRecord_temp(msg("2002", 2002, "o" + t, t, "pic" + t, store::kMsgTypePic));
    }
  }
  std::shared_ptr<DisplayPicViewController> openWall(std::int32_t selectedIndex = 0, bool presented = false) {
    auto wall = std::dynamic_pointer_cast<DisplayPicViewController>(ui::makeScreen(DisplayPicViewController::kClassName));
    if (!wall) return nullptr;
    platform::Dictionary arguments{{"convId", "2002"}, {"selectedIndex", platform::Value(selectedIndex)}};
    EXPECT_TRUE(wall->setOpenArguments(arguments).isOk());
    if (presented) {
      root_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
      window_->setRootViewController(root_);
      driver_.settle();
      root_->presentViewController(std::make_shared<ui::NavigationController>(wall), false);
    } else {
      root_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
      window_->setRootViewController(root_);
      driver_.settle();
      root_->pushViewController(wall, false);
    }
    driver_.settle();
    wall->collectionView()->layoutIfNeeded();
    return wall;
  }
  message::MyCollectionViewCell* cellAt(DisplayPicViewController& wall, ui::IndexPath path) {
    wall.collectionView()->layoutIfNeeded();
    return dynamic_cast<message::MyCollectionViewCell*>(wall.collectionView()->cellForItem(path));
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> root_;
  ui::UIDriver driver_;
  bool entranceWas_ = false;
};

TEST_F(DisplayPicViewControllerTest, TheLaunchRegistersTheWallAndItRefusesNoConversation) {
  installPictureWall();
  auto wall = std::dynamic_pointer_cast<DisplayPicViewController>(ui::makeScreen(DisplayPicViewController::kClassName));
  ASSERT_TRUE(wall);
  EXPECT_FALSE(wall->setOpenArguments({}).isOk());
  EXPECT_TRUE(wall->setOpenArguments({{"convId", "2002"}, {"selectedIndex", "7"}}).isOk());
  EXPECT_EQ(wall->selectedIndex, 7);
}

TEST_F(DisplayPicViewControllerTest, OpenedAtPositionSevenItScrollsToTheThirdPictureOfTheSecondGroup) {
  installPictureWall();
  addPictures(kJan2025, 5);
  addPictures(kFeb2025, 40);
  auto wall = openWall(7);
  ASSERT_TRUE(wall);
  ASSERT_EQ(wall->dataArray().size(), 2u);
  EXPECT_EQ(wall->dataArray()[0].records.size(), 5u);
  EXPECT_EQ(wall->dataArray()[0].header, foundation::TimeUtil::getMonthOfTime(kJan2025));
  EXPECT_EQ(wall->getIndexPathByIndex(7), ui::IndexPath::forItem(2, 1));
  EXPECT_EQ(wall->getIndexByIndexPath(ui::IndexPath::forItem(2, 1)), 7);
  EXPECT_FALSE(wall->getIndexPathByIndex(45));
  ui::CollectionView& grid = *wall->collectionView();
  const ui::Rect item = grid.frameForItem(ui::IndexPath::forItem(2, 1));
  EXPECT_GE(item.minY(), grid.contentOffset().y);
  EXPECT_LE(item.maxY(), grid.contentOffset().y + grid.bounds().height()) << "in view";
  const double side = ui::Screen::bounds().width() / 4 - 4;
  EXPECT_DOUBLE_EQ(item.width(), side);
  ASSERT_NE(cellAt(*wall, ui::IndexPath::forItem(2, 1)), nullptr);

  // Far down the grid, the picture sits at the bottom of what shows.
  auto far = openWall(44);
  ASSERT_TRUE(far);
  ui::CollectionView& farGrid = *far->collectionView();
  EXPECT_GT(farGrid.contentSize().height, farGrid.bounds().height()) << "enough pictures to scroll";
  const ui::Rect last = farGrid.frameForItem(ui::IndexPath::forItem(39, 1));
  EXPECT_NEAR(farGrid.contentOffset().y + farGrid.bounds().height(), last.maxY(), 1);
}

TEST_F(DisplayPicViewControllerTest, AStoredBigPictureBecomesACentredSquareKeptThroughTheFileStore) {
  installPictureWall();
  addPictures(kJan2025, 1);
  const std::string body = "pic" + std::to_string(kJan2025);
  const ui::Image big = ui::Image::blank(40, 24);
  auto path = message::ViewPicUtil::getPicPathWithMsgBody(body, 2);
  ASSERT_TRUE(path);
  auto png = big.encodePng();
  ASSERT_TRUE(png.ok());
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(*path, *png));
  auto wall = openWall();
  ASSERT_TRUE(wall);
  auto* cell = cellAt(*wall, ui::IndexPath::forItem(0, 0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->imageView().image().pixelWidth(), 24);
  EXPECT_EQ(cell->imageView().image().pixelHeight(), 24);
  const ui::Image square = message::ViewPicUtil::getPicWithMsgBody(body, 1);
  ASSERT_FALSE(square.isNull()) << "stored as the square thumbnail";
  EXPECT_EQ(square.pixelWidth(), 24);
  EXPECT_TRUE(cell->overlayView().isHidden()) << "no marks outside editing";
}

TEST_F(DisplayPicViewControllerTest, AThumbnailThatFailedOnceIsFetchedAgainAtItsNextShowing) {
  installPictureWall();
  loginAs("1001")->serverTime = static_cast<std::int32_t>(files::testing::PeerFiles::kTime);
  files::testing::PeerFiles peer;
  peer.start();
  addPictures(kJan2025, 1);
  const std::string body = "pic" + std::to_string(kJan2025);
  // Not on the server yet: the first fetch fails.
  auto wall = openWall();
  ASSERT_TRUE(wall);
  for (int i = 0; i < 100 && peer.files.gets().empty(); ++i) driver_.wait(0.05);
  ASSERT_EQ(peer.files.gets().size(), 1u);
  driver_.wait(0.2);
  auto png = ui::Image::blank(40, 24).encodePng();
  ASSERT_TRUE(png.ok());
  peer.files.putFile(body, body + ".png", std::string(png->begin(), png->end()));
  // The cell shown again (a reload, as scrolling back does) asks again.
  wall->collectionView()->reloadData();
  auto* cell = cellAt(*wall, ui::IndexPath::forItem(0, 0));
  ASSERT_NE(cell, nullptr);
  for (int i = 0; i < 100 && peer.files.gets().size() < 2; ++i) driver_.wait(0.05);
  ASSERT_EQ(peer.files.gets().size(), 2u);
  for (int i = 0; i < 100 && message::ViewPicUtil::getPicWithMsgBody(body, 1).isNull(); ++i) driver_.wait(0.05);
  driver_.settle();
  cell = cellAt(*wall, ui::IndexPath::forItem(0, 0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->imageView().image().pixelWidth(), 24) << "the fetched picture's square";
}

TEST_F(DisplayPicViewControllerTest, EditingSelectsForwardsAndDeletesAndLeavingRefreshesTheChat) {
  installPictureWall();
  addPictures(kJan2025, 3);
  auto talk = talkSessionViewController::getTalkSession();
  talk->convId = "2002";
  ChatPictures::shared()->prepareGalleryData(nullptr);
  ASSERT_EQ(ChatPictures::shared()->networkImagesArr().size(), 3u);
  auto wall = openWall();
  ASSERT_TRUE(wall && wall->addButton());
  EXPECT_EQ(wall->addButton()->currentTitle(), foundation::StringUtil::getLocalizableString("edit"));
  EXPECT_TRUE(wall->bottomNavibar()->isHidden());
  wall->addButtonPressed();
  EXPECT_TRUE(wall->editing());
  EXPECT_FALSE(wall->bottomNavibar()->isHidden());
  EXPECT_EQ(wall->addButton()->currentTitle(), foundation::StringUtil::getLocalizableString("cancel"));
  EXPECT_EQ(wall->collectionView()->frame().height(), std::floor(wall->view()->bounds().height() - 44));

  auto* forward = dynamic_cast<ui::Button*>(wall->bottomNavibar()->viewWithTag(kTagWallForward));
  auto* remove = dynamic_cast<ui::Button*>(wall->bottomNavibar()->viewWithTag(kTagWallDelete));
  ASSERT_TRUE(forward && remove);
  RecordingForwardPicker::last = {};
  wall->clickOnBottomNavibarBtn(*forward);
  EXPECT_TRUE(RecordingForwardPicker::last.empty()) << "nothing selected, nothing forwarded";

  for (std::size_t item : {0u, 2u}) {
    auto* cell = cellAt(*wall, ui::IndexPath::forItem(item, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->overlayView().isHidden());
    cell->overlayView().sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_TRUE(cell->overlayView().isSelected());
  }
  // A second tick takes the first back.
  cellAt(*wall, ui::IndexPath::forItem(0, 0))->overlayView().sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_EQ(wall->selectArray().size(), 1u);
  const RecordPtr kept = wall->recordList()[0];
  const RecordPtr chosen = wall->recordList()[2];
  EXPECT_EQ(wall->selectArray()[0], chosen);

  wall->clickOnBottomNavibarBtn(*forward);
  driver_.settle();
  EXPECT_EQ(RecordingForwardPicker::last.intForKey("fromType"), 101);
  ASSERT_EQ(RecordingForwardPicker::last.arrayForKey("forwardRecordsArray").size(), 1u);
  if (auto* presented = root_->presentedViewController()) presented->dismissViewController(false);
  driver_.settle();

  wall->clickOnBottomNavibarBtn(*remove);
  EXPECT_EQ(wall->recordList().size(), 3u) << "deleted 0.05 s later, under the loading tip";
  platform::VirtualTime::advance(0.05);
  driver_.settle();
  EXPECT_EQ(wall->recordList().size(), 2u);
  EXPECT_TRUE(wall->selectArray().empty());
  EXPECT_TRUE(wall->hasDelete());
  EXPECT_TRUE(wall->editing()) << "the wall stays in edit mode";
  EXPECT_EQ(dao().getPicConvRecordBy("2002").size(), 2u);
  EXPECT_EQ(wall->recordList()[0], kept);

  wall->backButtonPressed();
  driver_.settle();
  EXPECT_EQ(ChatPictures::shared()->networkImagesArr().size(), 2u) << "the chat's gallery rebuilt";
  EXPECT_EQ(root_->topViewController(), root_->viewControllers().front().get()) << "popped";
}

TEST_F(DisplayPicViewControllerTest, WithTheEditSwitchOffThereIsNoEditButton) {
  installPictureWall();
  foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(false);
  addPictures(kJan2025, 1);
  auto wall = openWall();
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->addButton(), nullptr);
  EXPECT_TRUE(cellAt(*wall, ui::IndexPath::forItem(0, 0))->overlayView().isHidden());
}

TEST_F(DisplayPicViewControllerTest, PushedATapOpensTheGalleryPresentedItHandsThePositionBack) {
  installPictureWall();
  addPictures(kJan2025, 2);
  addPictures(kFeb2025, 2);
  auto wall = openWall();
  ASSERT_TRUE(wall);
  wall->didSelectItem(*wall->collectionView(), ui::IndexPath::forItem(1, 1));
  driver_.settle();
  ASSERT_TRUE(wall->networkGallery());
  EXPECT_EQ(wall->networkGallery()->currentIndex(), 3);
  EXPECT_EQ(root_->topViewController(), wall->networkGallery().get());
  EXPECT_EQ(wall->numberOfPhotosForPhotoGallery(*wall->networkGallery()), 4);

  auto shown = openWall(1, true);
  ASSERT_TRUE(shown);
  ASSERT_NE(root_->presentedViewController(), nullptr);
  shown->didSelectItem(*shown->collectionView(), ui::IndexPath::forItem(0, 1));
  platform::VirtualTime::advance(1);
  driver_.settle();
  EXPECT_EQ(shown->selectedIndex, 2);
  EXPECT_EQ(root_->presentedViewController(), nullptr) << "closed";
}

}  // namespace
}  // namespace chat
