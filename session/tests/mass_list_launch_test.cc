// The launch installs the mass-message list and the broadcast screens: after
// the application's own start-up and login, both open by class name, the
// chat's mass rows draw the mass cells, and a plain broadcast sent by the
// peer is listed under its kind and marked read when opened.
#include <gtest/gtest.h>

#include "broadcast/mass_dao.h"
#include "broadcast/ui/broadcast_list_view_controller.h"
#include "broadcast/ui/mass_msg_cells.h"
#include "chat/chat_seams.h"
#include "platform/ui/screen_by_name.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_app_push.h"

namespace session::testing {
namespace {

// Launches the client with an empty navigation stack, handed back through nav, and follows two
// separate paths. The first asks the installed row hooks for the height and cell of a hand-made
// mass record, with no peer traffic. The second lets the peer send a reminder, waits for the
// stored conversation, opens the list with that conversation's id and taps its one row. The unread
// count is read on both sides of the tap.
class MassListLaunchTest : public SessionPeerTest {};

TEST_F(MassListLaunchTest, TheLaunchedClientShowsMassListsAndReceivedBroadcasts) {
  std::shared_ptr<ui::NavigationController> nav;
  ASSERT_NO_FATAL_FAILURE(launchUnderEmptyNavigation(nav));
  EXPECT_STREQ(ui::makeScreen("broadcastViewController")->className(), "broadcastViewController");
  const auto rows = chat::chatRowWork().massRows;
  // Both hooks must be set before either is called, since an empty std::function throws when
  // invoked.
  ASSERT_TRUE(rows.cellForRecord && rows.heightForRecord);
  store::ConvRecord record;
  record.recordType = broadcast::kMassRecordType;
  record.msg_body = "hello all";
  record.mass_total_emp_count = 3;
  EXPECT_DOUBLE_EQ(*rows.heightForRecord(record), 120);
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 600), ui::TableViewStyle::Plain);
  EXPECT_STREQ(rows.cellForRecord(*table, record)->className(), "MassTextCell");

  testpeer::AppReminderSpec notice;
  notice.appId = 1002;
  notice.receiver = 1001;
  notice.broadcastType = 0;
  notice.msgId = 0x4200000000000001ULL;
  notice.time = im().serverTime();
  notice.title = "Store inspection";
  notice.text = "Before nine on Saturday";
  testpeer::sendAppReminder(im(), 1001, notice);
  auto& dao = store::uVarloDAO::getDatabase();
  std::optional<std::string> convId;
  // The poll itself fills convId, so once this assertion passes the dereference below is valid.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return (convId = dao.getConvIdOfBroadcastConvType(store::kConvBroadcastList)).has_value(); }, 10));

  auto list = ui::makeScreen("broadcastListViewController");
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(list.get());
  ASSERT_TRUE(receiver);
  // The arguments go in before the push, so the list knows its conversation and kind when it is
  // shown.
  ASSERT_TRUE(receiver->setOpenArguments(platform::Dictionary{{"convId", *convId}, {"broadcastType", "0"}}).isOk());
  nav->pushViewController(list, false);
  driver_.settle();
  auto* broadcasts = dynamic_cast<broadcast::broadcastListViewController*>(list.get());
  ASSERT_TRUE(broadcasts);
  ASSERT_EQ(broadcasts->itemArray.size(), 1u);
  EXPECT_EQ(broadcasts->itemArray[0].stringForKey("asz_titile"), "Store inspection");
  EXPECT_EQ(broadcasts->itemArray[0].stringForKey("asz_message"), "Before nine on Saturday");
  // One unread before the tap and none after it ties the change to opening the row, not to listing
  // it.
  EXPECT_EQ(dao.getAllNoReadBroadcastNum(0), 1);
  broadcasts->didSelectRow(*broadcasts->table(), ui::IndexPath{0, 0});
  driver_.settle();
  EXPECT_STREQ(nav->topViewController()->className(), "broadcastContentViewController");
  EXPECT_EQ(dao.getAllNoReadBroadcastNum(0), 0);
}

}  // namespace
}  // namespace session::testing
