// Location messages in the chat: the snapshot file named from the
// coordinates' texts, the cell the chat's slot makes and rendering fills,
// and the hidden map's snapshot 2 s after a row without one shows (only
// while the application is active and the record is still the current one).
#include <gtest/gtest.h>

#include "chat/chat_seams.h"
#include "chat/render/chat_cell_hooks.h"
#include "chat/render/irregular_view.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/folder_layout.h"
#include "message/location/location_msg_cell.h"
#include "message/location/location_msg_util.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/media/ui/map_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

namespace ui = platform::ui;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// Builds location records from raw JSON, sends them through the same hooks as the chat table
// (chatCellSlots, talkSessionUtil, chatRowWork) and checks the cell, the snapshot file and the
// hidden map that result. locationRecord feeds row, which measures and then fills a cell;
// showWithoutSnapshot adds the current record and the running spinner on which the delayed
// snapshot depends. The cases share the talk session singleton and the receive folder, so SetUp
// installs the location services before a row is made and TearDown resets the session. The
// snapshot delay runs on VirtualTime, so a case steps across the deadline without real waiting.
RecordPtr locationRecord(const std::string& latitude, const std::string& longitude, int msgFlag,
                         const std::string& address = "外滩-中山东一路") {
  auto r = std::make_shared<store::ConvRecord>();
  r->msg_type = 0;
  r->msg_flag = msgFlag;
  // The coordinates go in without quotes of their own, so the caller picks the JSON type: 31.2
  // becomes a number, while a text that brings its quotes along becomes a string. The address is
  // quoted here and must not contain a quote or a backslash.
  r->msg_body = R"({"type":"location","location":{"url":"","latitude":)" + latitude + R"(,"longitude":)" +
                longitude + R"(,"address":")" + address + R"("}})";
  // Comes last because it derives the record's properties from the type, flag and body set above.
  chat::talkSessionUtil::setPropertyOfConvRecord(*r);
  return r;
}

// 8 × 8 needs exactly 64 pixels. The unusual size lets a test recognise this picture again in a
// cell.
ui::Image redSquare() {
  return ui::Image::fromPixels(8, 8, std::vector<std::uint32_t>(64, 0xFFFF0000u));
}

class LocationMsgCellTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    folder_ = foundation::StringUtil::newRcvFilePath();
    // With an empty folder the expected paths would turn into files at the root, such as
    // /31.2-121.5.png, so the case stops here.
    ASSERT_FALSE(folder_.empty());
    installLocationServices();
    // A snapshot is taken only while the application is active, so the cases that expect a file
    // need it launched.
    platform::Application::shared().launch();
  }
  void TearDown() override {
    // The session outlives the case and still holds curLocationRecord and its view with the hidden
    // map. Without the reset the next case would start with them.
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    platform::Application::shared().resetForTesting();
    ConvStoreTest::TearDown();
  }
  // A row as the chat table makes and fills it.
  std::shared_ptr<ui::TableViewCell> row(const RecordPtr& record) {
    auto cell = chat::chatCellSlots().makeLocationCell();
    EXPECT_TRUE(cell);
    // EXPECT_TRUE records the failure but does not leave the function, so an empty cell has to be
    // turned away here.
    if (!cell) return nullptr;
    // The height is not used. The call keeps the table's order: measure the record first, fill the
    // cell second.
    chat::talkSessionUtil::getMsgBodyHeight(*record);
    chat::talkSessionUtil::configureCell(*cell, *record);
    return cell;
  }
  std::string folder_;
};

TEST_F(LocationMsgCellTest, NumbersAndStringsNameTheSameSnapshotFile) {
  const auto asStrings = locationRecord(R"("31.2")", R"("121.5")", 1);
  const auto asNumbers = locationRecord("31.2", "121.5", 1);
  const auto a = LocationMsgUtil::locationModelOf(*asStrings);
  const auto b = LocationMsgUtil::locationModelOf(*asNumbers);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->lantitude, b->lantitude);
  EXPECT_EQ(a->longtitude, b->longtitude);
  EXPECT_EQ(LocationMsgUtil::getLocationImagePath(*a), folder_ + "/31.2-121.5.png");
  EXPECT_EQ(LocationMsgUtil::getLocationImagePath(*b), folder_ + "/31.2-121.5.png");
  // No file has been written yet, so the lookup gives a null image. The same model finds the
  // picture below, which shows that an earlier miss is not remembered.
  EXPECT_TRUE(LocationMsgUtil::getLocationImage(*a).isNull());

  // One stored file serves every message about the place.
  ASSERT_TRUE(redSquare().writePng(folder_ + "/31.2-121.5.png").isOk());
  EXPECT_FALSE(LocationMsgUtil::getLocationImage(*a).isNull());
  // The file was looked up through the string record above; the number record reaches it as well,
  // because both give the same coordinate texts.
  EXPECT_FALSE(chat::chatCellSlots().locationImage(*asNumbers).isNull());
  const auto cell = row(asNumbers);
  auto* map = dynamic_cast<chat::IrregularView*>(cell->viewWithTag(chat::msgtag::kLocation));
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->image().isNull());
  // The 8 × 8 size proves that the cell shows the stored square and not some other picture.
  EXPECT_EQ(map->image().size(), (ui::Size{8, 8}));
}

TEST_F(LocationMsgCellTest, TheCellHoldsMapAddressAndSpinnerInTheBody) {
  LocationMsgCell cell;
  ui::View* body = cell.viewWithTag(chat::msgtag::kBody);
  ASSERT_NE(body, nullptr);
  auto* map = dynamic_cast<chat::IrregularView*>(body->viewWithTag(chat::msgtag::kLocation));
  ASSERT_NE(map, nullptr);
  // viewWithTag also finds deeper descendants, so the parent is checked separately. The address
  // label gets the same check against the map.
  EXPECT_EQ(map->superview(), body);
  EXPECT_EQ(map->contentMode(), ui::ContentMode::ScaleAspectFit);
  auto* address = dynamic_cast<ui::Label*>(map->viewWithTag(chat::msgtag::kLocationAddress));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->superview(), map);
  EXPECT_EQ(address->font().pointSize(), 13);
  EXPECT_EQ(address->textColor(), ui::Color::whiteColor());
  EXPECT_EQ(address->backgroundColor(), ui::Color::blackColor().withAlpha(0.5));
  auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(map->viewWithTag(chat::msgtag::kLocationSpinner));
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->style(), ui::ActivityIndicatorStyle::Gray);
}

TEST_F(LocationMsgCellTest, TheRedPinComesFromTheMapKitsBundle) {
  // The bundle root is shared by the whole process, so the old value is kept and put back before
  // the checks start.
  const std::string previous = platform::AppHome::bundleRoot();
  platform::AppHome::setBundleRoot(std::string(UVARLO_TEST_SOURCE_ROOT) + "/resources");
  const auto pin = LocationMsgUtil::getRedPinImageView();
  // Without the kit's bundle the view is there, empty.
  platform::AppHome::setBundleRoot(folder_);
  const auto bare = LocationMsgUtil::getRedPinImageView();
  platform::AppHome::setBundleRoot(previous);
  EXPECT_EQ(pin->frame(), (ui::Rect{0, 0, 20, 20}));
  EXPECT_FALSE(pin->image().isNull()) << "mapapi.bundle/images/pin_red@2x.png";
  EXPECT_EQ(bare->frame(), (ui::Rect{0, 0, 20, 20}));
  EXPECT_TRUE(bare->image().isNull());
}

TEST_F(LocationMsgCellTest, ReceivedAddressesStartWithFourBlanksSentWithTwo) {
  struct Case {
    int msgFlag;
    const char* text;
  };
  // The blanks are part of the label's text, so the check compares the whole string and not just
  // the address.
  for (const Case& c : {Case{1, "    外滩-中山东一路"}, Case{0, "  外滩-中山东一路"}}) {
    const auto cell = row(locationRecord("31.2", "121.5", c.msgFlag));
    auto* address = dynamic_cast<ui::Label*>(cell->viewWithTag(chat::msgtag::kLocationAddress));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), c.text) << "msg_flag " << c.msgFlag;
    // Size 0.6 × width by 0.48 × width; the label the bottom 30 points.
    const double W = ui::Screen::bounds().size.width;
    auto* map = cell->viewWithTag(chat::msgtag::kLocation);
    EXPECT_DOUBLE_EQ(map->frame().width(), 0.6 * W);
    // On a screen 375 points wide the map is 225 wide and 180 high, so the label inside it covers
    // 150 to 180 and ends flush with the map's lower edge.
    EXPECT_DOUBLE_EQ(map->frame().height(), 0.6 * 0.8 * W);
    EXPECT_DOUBLE_EQ(address->frame().height(), 30);
    EXPECT_DOUBLE_EQ(address->frame().maxY(), 0.6 * 0.8 * W);
  }
}

class LocationSnapshotTest : public LocationMsgCellTest {
 protected:
  // What the chat table does for a shown row without a snapshot.
  std::shared_ptr<ui::TableViewCell> showWithoutSnapshot(const RecordPtr& record) {
    auto cell = row(record);
    auto talk = chat::talkSessionViewController::getTalkSession();
    // Must be set before the work is started: when the delay ends, a record that is no longer the
    // current one gets no snapshot.
    talk->curLocationRecord = record;
    if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(chat::msgtag::kLocationSpinner)))
      spinner->startAnimating();
    const auto work = chat::chatRowWork();
    EXPECT_TRUE(work.takeLocationSnapshot);
    // Only starts the delay. The file appears once the caller has moved the virtual clock past 2
    // s.
    if (work.takeLocationSnapshot) work.takeLocationSnapshot(*cell, record);
    return cell;
  }
  // A cell without a spinner counts as not spinning.
  static bool spinning(ui::TableViewCell& cell) {
    auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell.viewWithTag(chat::msgtag::kLocationSpinner));
    return spinner && spinner->isAnimating();
  }
};

TEST_F(LocationSnapshotTest, TheHiddenMapIsPhotographedTwoSecondsLater) {
  const auto record = locationRecord("31.2", "121.5", 1);
  const auto cell = showWithoutSnapshot(record);
  auto talk = chat::talkSessionViewController::getTalkSession();
  // The map is a tagged subview of the chat screen's view, not of the cell, so it is looked up
  // there.
  auto* map = dynamic_cast<platform::media::MapView*>(talk->view()->viewWithTag(10000));
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->isHidden());
  EXPECT_FALSE(map->isUserInteractionEnabled());
  EXPECT_DOUBLE_EQ(map->zoomLevel(), 17.5);
  EXPECT_EQ(map->centerCoordinate(), (platform::media::Coordinate{31.2, 121.5}));
  ASSERT_EQ(map->annotations().size(), 1u);
  EXPECT_EQ(map->annotations().front()->coordinate, (platform::media::Coordinate{31.2, 121.5}));

  const std::string path = folder_ + "/31.2-121.5.png";
  // 1.9 s lies just before the deadline, and the next step of 0.2 s carries the clock to 2.1 s,
  // just past it.
  platform::VirtualTime::advance(1.9);
  EXPECT_FALSE(platform::pathExists(path));
  EXPECT_TRUE(spinning(*cell));
  platform::VirtualTime::advance(0.2);
  EXPECT_TRUE(platform::pathExists(path));
  EXPECT_FALSE(chat::talkSessionUtil::getImageDisplay(*record).isNull());
  // This is the cell made before the snapshot existed. It is not configured again, so the picture
  // must have been put into it by the delayed work.
  auto* image = dynamic_cast<ui::ImageView*>(cell->viewWithTag(chat::msgtag::kLocation));
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->image().isNull());
  EXPECT_FALSE(spinning(*cell));

  // A second showing of the place reuses the map; a second message about it
  // finds the file.
  const auto again = locationRecord(R"("31.2")", R"("121.5")", 0);
  EXPECT_FALSE(chat::chatCellSlots().locationImage(*again).isNull());
}

TEST_F(LocationSnapshotTest, NoSnapshotWhileInactiveOrAfterAnotherPlaceBecameCurrent) {
  const std::string path = folder_ + "/31.2-121.5.png";
  {
    const auto record = locationRecord("31.2", "121.5", 1);
    const auto cell = showWithoutSnapshot(record);
    // The application goes inactive after the work was started, so the state must be looked at
    // when the delay ends, not only when it begins.
    platform::Application::shared().resignActive(true);
    platform::VirtualTime::advance(2.1);
    EXPECT_FALSE(platform::pathExists(path));
    EXPECT_TRUE(spinning(*cell)) << "the row keeps its spinner until shown again";
    // The second block needs an active application again; otherwise its missing file would prove
    // nothing about the current record.
    platform::Application::shared().returnToForeground();
  }
  {
    const auto first = locationRecord("31.2", "121.5", 1);
    const auto cell = showWithoutSnapshot(first);
    platform::VirtualTime::advance(1.0);
    const auto other = locationRecord("39.9", "116.4", 1);
    const auto otherCell = showWithoutSnapshot(other);
    // The clock is now 2.1 s after the first row and 1.1 s after the second: the first deadline
    // has passed, the second is still ahead. The next step reaches 2.1 s for the second row, whose
    // file then appears.
    platform::VirtualTime::advance(1.1);
    EXPECT_FALSE(platform::pathExists(path)) << "another place became current";
    EXPECT_TRUE(spinning(*cell));
    platform::VirtualTime::advance(1.0);
    EXPECT_TRUE(platform::pathExists(folder_ + "/39.9-116.4.png"));
    EXPECT_FALSE(spinning(*otherCell));
  }
}

}  // namespace
}  // namespace message
