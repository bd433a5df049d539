// Locations in the launched client against the peer: the chat's location
// function opens the picker (registered by the launch), "send" sends the
// place into the open chat as a text the peer receives, the snapshot named
// from the same coordinate texts shows in the location row, and a tap on the
// row's map opens the viewer by name (or chooses the row while messages are
// being chosen).
#include <gtest/gtest.h>

#include "chat/render/parent_msg_cell.h"
#include "chat/render/record_model.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "platform/json.h"
#include "platform/media/location.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "session/tests/session_test_env.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/peer_send_results.h"

namespace session::testing {
namespace {

using chat::talkSessionViewController;
namespace media = platform::media;

// The chat controller and the location script are shared objects that outlive a test. The script
// is reset before the launch and both are reset before the base class tears the session down, so
// neither carries over into the next test.
class LocationLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    media::LocationScript::shared().reset();
    // A fatal assertion inside a helper returns from that helper alone. The wrapper makes SetUp
    // stop as well, so no test runs on a failed launch.
    ASSERT_NO_FATAL_FAILURE(launchUnderEmptyNavigation(nav_));
  }
  void TearDown() override {
    talk()->resetForTesting();
    media::LocationScript::shared().reset();
    SessionPeerTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }

  // The chat is the shared controller, so its fields are set before the push, when the screen
  // loads the conversation they name. The short advance afterwards lets delayed work of the
  // opening run.
  void openChat() {
    auto t = talk();
    t->talkType = chat::kTalkTypeSingle;
    t->convId = "2002";
    t->titleStr = "王芳";
    t->needUpdateTag = true;
    nav_->pushViewController(t, false);
    driver_.settle();
    platform::VirtualTime::advance(0.1);
  }
  // Decodes the send requests the peer received. A body that cannot be read is left out, so a
  // malformed send appears as a missing message and the wait for one message times out.
  std::vector<testpeer::SentMessage> sends() {
    std::vector<testpeer::SentMessage> out;
    for (const auto& p : im().received(testpeer::cmd::kSendMsg)) {
      std::string error;
      if (auto m = testpeer::readSendMsg(p.body, error)) out.push_back(*m);
    }
    return out;
  }
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(LocationLaunchTest, APickedPlaceIsSentIntoTheOpenChatAndShowsItsSnapshot) {
  auto& script = media::LocationScript::shared();
  // The position is queued as one answer, while the places around it are set as the default, so a
  // repeated lookup gets the same list.
  script.locations.push(media::LocationAnswer{media::UserLocation{media::Coordinate{31.2, 121.5}}, {}});
  media::SearchAnswer<media::ReverseGeoCodeResult> around;
  // The first place has the position's own coordinate and is the one sent without a choice being
  // made. Its name and address are joined with "-" in the message.
  around.result.poiList = {media::Place{"外滩", "中山东一路", {31.2, 121.5}},
                           media::Place{"和平饭店", "南京东路20号", {31.201, 121.501}}};
  script.reverseGeoCodes.setDefault(around);
  openChat();

  talk()->getPosition();
  driver_.settle();
  platform::VirtualTime::advance(1);
  ui::ViewController* picker = nav_->topViewController();
  ASSERT_NE(picker, nullptr);
  ASSERT_STREQ(picker->className(), "sendMapViewController");
  ASSERT_NE(driver_.findByText("和平饭店"), nullptr) << "the places around the position are listed";
  expectGolden("location-picker");
  // A location leaves the receipt mode first; the right bar button sends.
  talk()->receiptMsgFlag = chat::kReceiptModeYhby;
  ASSERT_TRUE(driver_.tapText(foundation::StringUtil::getLocalizableString("send")));
  driver_.settle();
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(nav_->topViewController(), talk().get()) << "back to the chat";

  // The send reaches the peer some time after the picker closes, so the test waits for it. The
  // condition asks for exactly one message.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sends().size() == 1; }, 10));
  const auto sent = sends().front();
  EXPECT_EQ(sent.receiver, 2002u);
  // The chat was in a receipt mode just before sending. A receipt byte of 0 shows that the mode
  // was left before the message was built, not merely afterwards.
  EXPECT_EQ(sent.receiptByte, 0);
  EXPECT_EQ(talk()->receiptMsgFlag, chat::kReceiptModeNormal);
  const std::string text(sent.body.begin(), sent.body.end());
  // The body carries bytes ahead of its JSON text, so parsing starts at the first brace.
  const auto json = text.find('{');
  ASSERT_NE(json, std::string::npos) << text;
  auto parsed = platform::parseJson(text.substr(json));
  ASSERT_TRUE(parsed.ok()) << text;
  // The coordinates travel as texts, not numbers. Parsed values are compared, so spacing in the
  // sent JSON does not matter.
  const platform::Value expected = platform::Dictionary{
      {"type", "location"},
      {"location", platform::Dictionary{{"url", ""}, {"longitude", "121.5"}, {"latitude", "31.2"},
                                        {"address", "外滩-中山东一路"}}}};
  EXPECT_EQ(parsed.value(), expected);

  // The path takes the latitude first and the longitude second, as the same texts that are in the
  // message. A differently written coordinate, such as "31.20", would name another file and the
  // row would not find its picture.
  const std::string png = foundation::StringUtil::getMapPath("31.2", "121.5");
  EXPECT_TRUE(platform::pathExists(png));
  ASSERT_FALSE(talk()->convRecordArray.empty());
  const auto record = talk()->convRecordArray.back();
  EXPECT_TRUE(chat::hasRecordModel(record->locationModel));
  const auto path = talk()->getIndexPathByIndex(static_cast<std::int32_t>(talk()->convRecordArray.size() - 1));
  // The row is scrolled into view before its cell is asked for, since a table holds cells for the
  // rows on screen.
  ASSERT_TRUE(driver_.scrollToRow(*talk()->chatTableView, path));
  ui::TableViewCell* cell = talk()->chatTableView->cellForRow(path);
  ASSERT_NE(cell, nullptr);
  EXPECT_STREQ(cell->className(), "LocationMsgCell");
  auto* map = dynamic_cast<ui::ImageView*>(cell->viewWithTag(chat::msgtag::kLocation));
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->image().isNull()) << "the sender's snapshot shows";
  auto* address = dynamic_cast<ui::Label*>(cell->viewWithTag(chat::msgtag::kLocationAddress));
  ASSERT_NE(address, nullptr);
  // In a sent row the address stands after two blanks; in a received row, checked in the next
  // test, it stands after four.
  EXPECT_EQ(address->text(), "  外滩-中山东一路");
  expectGolden("location-cell");

  // While messages are being chosen the map chooses the row.
  talk()->isEditingConvRecord = true;
  ASSERT_TRUE(driver_.tap(*map));
  driver_.settle();
  // The tap marks the record and leaves the chat on top, so the choosing mode takes precedence
  // over opening the viewer.
  EXPECT_TRUE(record->isSelect);
  EXPECT_EQ(nav_->topViewController(), talk().get());
  // The mode must end here, or the next tap would change the choice again instead of opening the
  // place.
  talk()->isEditingConvRecord = false;

  // Otherwise it opens the place in the viewer, made by name.
  cell = talk()->chatTableView->cellForRow(path);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(driver_.tap(*cell->viewWithTag(chat::msgtag::kLocation)));
  driver_.settle();
  ui::ViewController* viewer = nav_->topViewController();
  ASSERT_NE(viewer, nullptr);
  auto* standIn = dynamic_cast<ui::NotBuiltViewController*>(viewer);
  EXPECT_EQ(standIn ? standIn->screenName() : std::string(viewer->className()), "receiveMapViewController");
}

// A location another user sent: the row shows the address after four blanks
// and a running spinner while its snapshot is missing; 2 s later the chat's
// hidden map has written the file named from the coordinate texts and the
// row shows it.
TEST_F(LocationLaunchTest, AReceivedLocationGetsItsSnapshotTwoSecondsAfterItShows) {
  testpeer::MessageSpec m;
  m.sender = 1002;
  m.receiver = 1001;
  m.msgId = 880001;
  m.time = 1700000700;
  // Ten zero bytes precede the JSON and are built by count, because a plain literal would end at
  // the first zero. The latitude is a text and the longitude a number on purpose: both forms must
  // lead to the texts "39.9" and "116.4" in the file name.
  m.body = std::string(10, '\0') +
           R"({"type":"location","location":{"url":"","latitude":"39.9","longitude":116.4,"address":"故宫-景山前街4号"}})";
  im().post(1001, m);
  auto& dao = store::uVarloDAO::getDatabase();
  // A single chat is stored under the other user's id, so a message from 1002 is counted in
  // conversation "1002".
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return dao.getConvRecordCountBy("1002") == 1; }, 10));
  ASSERT_TRUE(waitIdle());
  const std::string png = foundation::StringUtil::getMapPath("39.9", "116.4");
  // The file must not exist yet. If it did, the row would have its picture from the start and the
  // later check would prove nothing.
  ASSERT_FALSE(platform::pathExists(png));

  auto t = talk();
  t->talkType = chat::kTalkTypeSingle;
  t->convId = "1002";
  t->titleStr = "Bob";
  // The sender's employee record is given to the chat before the push, along with the title and
  // the conversation id.
  t->convEmps = {dao.getEmployeeById("1002")};
  t->needUpdateTag = true;
  nav_->pushViewController(t, false);
  driver_.settle();
  platform::VirtualTime::advance(0.1);
  ASSERT_FALSE(t->convRecordArray.empty());
  const auto path = t->getIndexPathByIndex(static_cast<std::int32_t>(t->convRecordArray.size() - 1));
  ASSERT_TRUE(driver_.scrollToRow(*t->chatTableView, path));
  ui::TableViewCell* cell = t->chatTableView->cellForRow(path);
  ASSERT_NE(cell, nullptr);
  ASSERT_STREQ(cell->className(), "LocationMsgCell");
  auto* address = dynamic_cast<ui::Label*>(cell->viewWithTag(chat::msgtag::kLocationAddress));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->text(), "    故宫-景山前街4号");
  auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(chat::msgtag::kLocationSpinner));
  ASSERT_NE(spinner, nullptr);
  // The running spinner shows that the row was drawn before its snapshot existed, which is the
  // state the next step changes.
  EXPECT_TRUE(spinner->isAnimating());

  // The snapshot is due 2 s after the row shows, and the extra 0.1 s carries the clock past that
  // moment.
  platform::VirtualTime::advance(2.1);
  EXPECT_TRUE(platform::pathExists(png));
  // The cell, its map and its spinner are looked up again, since the row may have been redrawn
  // when the snapshot arrived.
  cell = t->chatTableView->cellForRow(path);
  ASSERT_NE(cell, nullptr);
  auto* map = dynamic_cast<ui::ImageView*>(cell->viewWithTag(chat::msgtag::kLocation));
  ASSERT_NE(map, nullptr);
  EXPECT_FALSE(map->image().isNull());
  spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(chat::msgtag::kLocationSpinner));
  ASSERT_NE(spinner, nullptr);
  EXPECT_FALSE(spinner->isAnimating());
}

}  // namespace
}  // namespace session::testing
