// The conversation list against the local peer: alice logs in the way the
// application does, the peer routes messages to her, and the list follows
// the store's events one conversation at a time (rows, badge, unread total,
// the cap of 100, one-row redisplays, read elsewhere, group members and
// presence), pins and hides rows, and opens entries by kind.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>

#include "apps/app_platform_dao.h"
#include "apps/app_util.h"
#include "apps/service_account_services.h"
#include "chat/talk_session_view_controller.h"
#include "connection/tests/notice_test_support.h"
#include "conversations/contact_view_controller.h"
#include "conversations/conv_search.h"
#include "conversations/query_result_cell.h"
#include "foundation/lan_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/notification_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/thread.h"
#include "platform/files.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/image_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/touch.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_net.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
using connection::testing::kAlice;
using connection::testing::kBob;
using platform::NotificationRecorder;

constexpr std::uint32_t kCarol = 1003;
constexpr std::uint32_t kDave = 1004;

class ContactListPeerTest : public connection::testing::NoticePeerTest {
 protected:
  ContactListPeerTest() : device_(platform::DeviceProfile::golden()) {}

  void SetUp() override {
    NoticePeerTest::SetUp();
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
    foundation::LanUtil::setUserlanguage("zh-Hans");
    window_->makeKeyAndVisible();
    ASSERT_TRUE(loginAlice());
  }

  void TearDown() override {
    list_.reset();
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    NoticePeerTest::TearDown();
  }

  // The list at the root of a navigation stack in the window, its first
  // load done.
  void showList() {
    list_ = std::make_shared<contactViewController>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(list_));
    driver_.settle();
    ASSERT_TRUE(waitFor([&] { return list_->reloadCounts().badges > 0; }));
    driver_.settle();
  }

  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const auto& c : list_->itemArray()) out.push_back(c->conv_id);
    return out;
  }

  // Waits until the list shows `n` rows and the work queue is idle.
  bool settleRows(std::size_t n) {
    const bool ok = waitFor([&] { return list_->itemArray().size() == n; }) && waitIdle();
    driver_.settle();
    return ok;
  }

  // The peer routes the messages to alice; once they are stored the list
  // is shown.
  void showListAfter(const std::vector<testpeer::MessageSpec>& msgs) {
    for (const auto& m : msgs) deliver(m);
    ASSERT_TRUE(waitFor([&] { return one("SELECT count(*) FROM conv_records") == std::to_string(msgs.size()); }));
    ASSERT_TRUE(waitIdle());
    showList();
  }

  // Groups "t100", "t101", ... with one message each, the later ones newer;
  // those whose index is in `unread` keep their message unread.
  static void seedGroups(int count, const std::set<int>& unread = {}) {
    auto& dao = store::uVarloDAO::getDatabase();
    for (int i = 0; i < count; ++i) {
      const std::string id = "t" + std::to_string(100 + i);
      dao.addConversation({platform::Dictionary{{"conv_id", id}, {"conv_type", 1}, {"conv_title", id}}});
      dao.addConvRecord({platform::Dictionary{{"conv_id", id},
                                              {"emp_id", kBob},
                                              {"msg_type", 0},
                                              {"msg_body", "m"},
                                              {"msg_time", std::to_string(1700000000 + 10 * i)},
                                              {"read_flag", unread.count(i) ? 1 : 0},
                                              {"msg_flag", 1},
                                              {"send_flag", 1}}});
    }
  }

  testpeer::MessageSpec textAt(const std::string& t, std::uint32_t sender, std::uint32_t time) {
    auto m = text(t, sender);
    m.time = time;
    return m;
  }

  static std::string lastImUnread(const NotificationRecorder& rec) {
    auto posts = rec.named(foundation::IM_UNREAD_NOTIFICATION);
    return posts.empty() ? "<none>" : posts.back().object.stringValue();
  }

  platform::ScopedDeviceProfile device_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
  std::shared_ptr<contactViewController> list_;
};

TEST_F(ContactListPeerTest, PostedMessagesGiveRowsInOrderAndTheUnreadTotal) {
  showList();
  EXPECT_TRUE(list_->itemArray().empty());
  NotificationRecorder rec;
  deliver(textAt("hello", kBob, 1700001000));
  deliver(textAt("hi", kCarol, 1700001100));
  deliver(textAt("again", kBob, 1700001200));
  ASSERT_TRUE(settleRows(2));
  ASSERT_TRUE(waitFor([&] { return lastImUnread(rec) == "3"; }));
  // Bob's second message is the newest: his row leads.
  EXPECT_EQ(rows(), (std::vector<std::string>{"1002", "1003"}));
  EXPECT_EQ(list_->itemArray()[0]->unread, 2);
  EXPECT_EQ(list_->itemArray()[1]->unread, 1);
  // The rows on screen show them in that order.
  auto* table = list_->personTable();
  ASSERT_NE(table, nullptr);
  auto* first = dynamic_cast<QueryResultCell*>(table->cellForRow({0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nameLabel()->text(), "Bob Lind");
  // The list posts the total after every badge update, the number as object.
  EXPECT_EQ(rec.named(foundation::IM_UNREAD_NOTIFICATION).back().object.intValue(), 3);
}

TEST_F(ContactListPeerTest, AHundredAndFirstConversationEntersAtItsPlaceAndEvictsTheLast) {
  // 100 listed groups, each with one unread message, from old to new.
  std::set<int> all;
  for (int i = 0; i < 100; ++i) all.insert(i);
  seedGroups(100, all);
  ASSERT_TRUE(waitIdle());
  showList();
  ASSERT_EQ(list_->itemArray().size(), 100u);
  ASSERT_EQ(list_->itemArray().back()->conv_id, "t100");
  NotificationRecorder rec;
  // Bob's message falls between t150 (…500) and t151 (…510).
  deliver(textAt("between", kBob, 1700000505));
  ASSERT_TRUE(waitFor([&] { return list_->model().find("1002") != nullptr; }));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(list_->itemArray().size(), 100u);
  EXPECT_EQ(list_->model().indexOf("1002"), 49);
  EXPECT_EQ(list_->model().find("t100"), nullptr);
  EXPECT_EQ(list_->itemArray().back()->conv_id, "t101");
  // The evicted conversation only left the list: its message stays unread
  // in the store and counts in the tab's badge with Bob's.
  EXPECT_EQ(one("SELECT count(*) FROM conv_records WHERE conv_id='t100' AND "
                "read_flag=1"),
            "1");
  EXPECT_EQ(one("SELECT count(*) FROM conversation WHERE conv_id='t100'"), "1");
  ASSERT_TRUE(waitFor([&] { return lastImUnread(rec) == "101"; })) << lastImUnread(rec);
}

TEST_F(ContactListPeerTest, OneRowEventsRedisplayOneVisibleRowOnly) {
  showListAfter({textAt("one", kBob, 1700001000), textAt("two", kCarol, 1700001100)});
  ASSERT_EQ(rows(), (std::vector<std::string>{"1003", "1002"}));
  const auto before = list_->reloadCounts();
  auto& dao = store::uVarloDAO::getDatabase();
  // The notification switch (0) and a title (5): the row, not the table.
  dao.updateRcvMsgFlagOfConvByConvId("1003", 1);
  dao.updateConvInfo("1002", 0, "Bob's");
  // A new message that keeps Carol's row on top: her row alone.
  deliver(textAt("three", kCarol, 1700001200));
  ASSERT_TRUE(waitFor([&] { return list_->itemArray()[0]->unread == 2; }));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  const auto after = list_->reloadCounts();
  EXPECT_EQ(after.wholeTable, before.wholeTable) << "no whole-list reload for one-row events";
  EXPECT_EQ(after.rows - before.rows, 3);
  EXPECT_EQ(list_->model().find("1003")->recv_flag, 1);
  EXPECT_EQ(list_->model().find("1002")->conv_title, "Bob's");
}

TEST_F(ContactListPeerTest, ReadElsewhereSetsCountsAndTheTotal) {
  showListAfter({textAt("a", kBob, 100), textAt("b", kBob, 200), textAt("c", kCarol, 100)});
  NotificationRecorder rec;
  // Alice read bob's first message on her desktop (187, kind 1).
  testpeer::Out o;
  o.u32(0).u8(0).u16(1).u32(150).u8(1).u32(kBob).zeros(16);
  im().sendPacketTo(kAlice, agent::CMD_MSGREADNOTIFY, o.take());
  ASSERT_TRUE(waitFor([&] { return list_->model().find("1002")->unread == 1; }));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  EXPECT_EQ(list_->model().find("1003")->unread, 1);
  EXPECT_EQ(lastImUnread(rec), "2");
}

TEST_F(ContactListPeerTest, GroupMembersChangedReloadsThatGroupsLogoRow) {
  auto& dao = store::uVarloDAO::getDatabase();
  dao.addConversation({platform::Dictionary{{"conv_id", "team"}, {"conv_type", 1}, {"conv_title", "Team"}}});
  dao.addConvRecord({platform::Dictionary{{"conv_id", "team"},
                                          {"emp_id", kBob},
                                          {"msg_type", 0},
                                          {"msg_body", "m"},
                                          {"msg_time", "1700000000"},
                                          {"read_flag", 0},
                                          {"msg_flag", 1},
                                          {"send_flag", 1}}});
  ASSERT_TRUE(waitIdle());
  showList();
  ASSERT_EQ(rows(), std::vector<std::string>{"team"});
  EXPECT_TRUE(list_->itemArray()[0]->groupLogoEmpArray.empty());
  ASSERT_TRUE(
      dao.operateSql("INSERT INTO emp_dept(emp_id,dept_id) VALUES(1002,10),(1003,10)", dao.getDbHandle(), nullptr));
  dao.addConvEmp({platform::Dictionary{{"conv_id", "team"}, {"emp_id", kBob}},
                  platform::Dictionary{{"conv_id", "team"}, {"emp_id", kCarol}}});
  const auto before = list_->reloadCounts();
  // As the connection layer announces a member change: the id in the user info.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kGroupMembersChanged),
      platform::Dictionary{{"conv_id", "team"}});
  driver_.settle();
  EXPECT_EQ(list_->itemArray()[0]->groupLogoEmpArray.size(), 2u);
  EXPECT_EQ(list_->reloadCounts().rows - before.rows, 1);
  EXPECT_EQ(list_->reloadCounts().wholeTable, before.wholeTable);
}

TEST_F(ContactListPeerTest, PresenceOfAListedPartnerRedisplaysTheList) {
  showListAfter({textAt("hello", kBob, 1700001000)});
  auto partner = list_->itemArray().at(0)->emp;
  ASSERT_NE(partner, nullptr);
  const auto before = list_->reloadCounts();
  // As the presence feature announces changes: Bob online on a phone; 4242
  // is listed nowhere.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::EMP_STATUS_CHANGE_NOTIFICATION, platform::Value(),
      platform::Dictionary{
          {foundation::kStatusChangeArrayKey,
           platform::Array{platform::Dictionary{{"emp_id", "1002"}, {"emp_status", "0"}, {"emp_login_type", "3"}},
                           platform::Dictionary{{"emp_id", "4242"}, {"emp_status", "0"}}}}});
  EXPECT_EQ(partner->emp_status(), 0);
  EXPECT_EQ(partner->loginType(), 3);
  EXPECT_EQ(list_->reloadCounts().wholeTable, before.wholeTable) << "the redisplay is queued, not run inside the post";
  driver_.settle();
  EXPECT_EQ(list_->reloadCounts().wholeTable, before.wholeTable + 1);
}

TEST_F(ContactListPeerTest, PinTakesTheServerTimeAndDeleteHidesMarksReadAndRecountsTheBadge) {
  showListAfter({textAt("old", kBob, 1700000100), textAt("new", kCarol, 1700000200)});
  ASSERT_EQ(rows(), (std::vector<std::string>{"1003", "1002"}));
  NotificationRecorder rec;
  list_->togglePin(list_->model().find("1002"));
  driver_.settle();
  EXPECT_EQ(rows(), (std::vector<std::string>{"1002", "1003"}));
  EXPECT_EQ(list_->model().find("1002")->setTopTime, c().getCurrentTime());
  EXPECT_EQ(one("SELECT is_set_top FROM conversation WHERE conv_id='1002'"), "1");

  list_->deleteConversation(list_->model().find("1002"));
  ASSERT_TRUE(waitFor([&] { return lastImUnread(rec) == "1"; }));
  driver_.settle();
  EXPECT_EQ(rows(), std::vector<std::string>{"1003"});
  EXPECT_EQ(one("SELECT display_flag FROM conversation WHERE conv_id='1002'"), "1");
  EXPECT_EQ(one("SELECT count(*) FROM conv_records WHERE conv_id='1002' AND "
                "read_flag=1"),
            "0");
  EXPECT_EQ(list_->personTable()->numberOfRowsInSection(0), 1u);
  // A later message brings the hidden conversation back.
  deliver(textAt("back", kBob, 1700000300));
  ASSERT_TRUE(waitFor([&] { return list_->model().find("1002") != nullptr; }));
}

TEST_F(ContactListPeerTest, SwipeMenuFollowsThePanThresholds) {
  showListAfter({textAt("hello", kBob, 1700001000)});
  auto* cell = dynamic_cast<QueryResultCell*>(list_->personTable()->cellForRow({0, 0}));
  ASSERT_NE(cell, nullptr);
  const double w = cell->menuWidth();
  ASSERT_GT(w, 0);
  struct Trace {
    const char* what;
    std::vector<std::pair<double, double>> moves;  // finger x, velocity
    bool open;
    double frontX;
  };
  const double start = 300;
  const Trace traces[] = {
      {"fast left opens however short", {{start - 5, -150}}, true, -w},
      {"slow left past half opens", {{start - 0.6 * w, -20}}, true, -w},
      {"slow left under half stays closed", {{start - 0.4 * w, -20}}, false, 0},
      {"dragged far: bounce stops at 20", {{start - w - 100, -50}}, true, -w},
  };
  for (const Trace& t : traces) {
    SCOPED_TRACE(t.what);
    cell->setMenuOptionsViewHidden(true, false);
    driver_.settle();
    cell->panBegan(start, -10);
    double x = 0;
    for (auto [finger, v] : t.moves) {
      cell->panChanged(finger, v);
      x = cell->cellView().frame().origin.x;
    }
    EXPECT_GE(x, -w - QueryResultCell::kBounce);
    cell->panEnded();
    driver_.waitForAnimations();
    EXPECT_EQ(!cell->isContextMenuHidden(), t.open);
    EXPECT_DOUBLE_EQ(cell->cellView().frame().origin.x, t.frontX);
    EXPECT_EQ(list_->customEditing(), t.open);
  }
  // Closing from open: a slow right drag beyond 0.3 of the width closes, a
  // fast right swipe closes at once.
  for (auto [finger, v] : std::vector<std::pair<double, double>>{{start + 0.8 * w, 20}, {start + 5, 150}}) {
    cell->setMenuOptionsViewHidden(false, false);
    driver_.settle();
    cell->panBegan(start, 10);
    cell->panChanged(finger, v);
    cell->panEnded();
    driver_.waitForAnimations();
    EXPECT_TRUE(cell->isContextMenuHidden()) << finger;
    EXPECT_FALSE(list_->customEditing());
  }
}

TEST_F(ContactListPeerTest, AnOpenSwipeMenuOutlivesAWholeReloadForANewRow) {
  showListAfter({textAt("from bob", kBob, 1700001000), textAt("from carol", kCarol, 1700001100)});
  ASSERT_EQ(rows(), (std::vector<std::string>{"1003", "1002"}));
  const auto cellOf = [&](const std::string& convId) {
    const ui::IndexPath path{list_->conversationSection(), static_cast<std::size_t>(list_->model().indexOf(convId))};
    return dynamic_cast<QueryResultCell*>(list_->personTable()->cellForRow(path));
  };
  ASSERT_NE(cellOf("1002"), nullptr);
  ASSERT_TRUE(driver_.swipe(*cellOf("1002"), ui::kSwipeLeft));
  driver_.waitForAnimations();
  ASSERT_FALSE(cellOf("1002")->isContextMenuHidden());
  const std::size_t reloads = list_->reloadCounts().wholeTable;

  // A new conversation's row arrives: the whole table is made afresh, above
  // the open row.
  deliver(textAt("new row", kDave, 1700001200));
  ASSERT_TRUE(settleRows(3));
  driver_.waitForAnimations();
  ASSERT_GT(list_->reloadCounts().wholeTable, reloads);
  ASSERT_EQ(rows().front(), "1004");
  QueryResultCell* open = cellOf("1002");
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->isContextMenuHidden());
  EXPECT_TRUE(list_->customEditing());
  EXPECT_TRUE(ui::UIDriver::isShown(*open->deleteButton()));
  EXPECT_TRUE(ui::UIDriver::isShown(*open->moreOptionsButton()));
  EXPECT_TRUE(cellOf("1003")->isContextMenuHidden());

  // Its keys still act on that conversation.
  ASSERT_TRUE(driver_.tap(*open->deleteButton()));
  driver_.settle();
  ASSERT_TRUE(waitFor([&] { return list_->model().find("1002") == nullptr; }));
  EXPECT_NE(list_->model().find("1003"), nullptr);
  EXPECT_FALSE(list_->customEditing());
}

TEST_F(ContactListPeerTest, DoubleTapJumpsToTheNextUnreadRowThenFromTheTop) {
  // 30 groups; listed newest first, rows 5 and 20 have unread messages.
  seedGroups(30, {29 - 5, 29 - 20});
  ASSERT_TRUE(waitIdle());
  showList();
  auto firstVisible = [&] { return list_->personTable()->indexPathsForVisibleRows().front().row; };
  ASSERT_EQ(firstVisible(), 0u);
  const std::size_t expected[] = {5, 20, 5};
  for (std::size_t row : expected) {
    list_->scrollToNextUnreadConv();
    driver_.waitForAnimations();
    EXPECT_EQ(firstVisible(), row);
  }
}

// The store's list as read before a gate opens: the worker of the
// asynchronous load holds its rows while the test lets events happen.
class GatedListStore final : public ConvListStore {
 public:
  std::vector<std::shared_ptr<store::Conversation>> getRecentConversation() override {
    auto rows = real_.getRecentConversation();
    std::unique_lock lock(mutex_);
    read_ = true;
    changed_.notifyAll();
    changed_.wait(lock, [this] { return open_; });
    return rows;
  }
  std::shared_ptr<store::Conversation> getConversationByConvId(const std::string& id) override {
    return real_.getConversationByConvId(id);
  }
  void setAllMsgToReadOfConv(const store::Conversation& c) override { real_.setAllMsgToReadOfConv(c); }
  std::int32_t getUnreadMsgCountOfPS() override { return real_.getUnreadMsgCountOfPS(); }
  std::int32_t getAllNumNotReadedMessge() override { return real_.getAllNumNotReadedMessge(); }
  void hideConversation(const std::string& id) override { real_.hideConversation(id); }
  std::int32_t setTop(std::int32_t flag, const std::string& id) override { return real_.setTop(flag, id); }
  std::vector<std::shared_ptr<store::Emp>> getGroupLogoEmpArray(const std::string& id) override {
    return real_.getGroupLogoEmpArray(id);
  }

  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    read_ = false;
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notifyAll();
  }
  bool hasRead() {
    std::lock_guard lock(mutex_);
    return read_;
  }

 private:
  ConvListStore& real_ = ConvListStore::dao();
  std::mutex mutex_;
  platform::CondVar changed_;  // parks on the test clock
  bool open_ = true;
  bool read_ = false;
};

TEST_F(ContactListPeerTest, AMessageDuringAnAsynchronousLoadIsNotUndoneByIt) {
  deliver(textAt("hello", kBob, 1700001000));
  ASSERT_TRUE(waitFor([&] { return one("SELECT count(*) FROM conv_records") == "1"; }));
  ASSERT_TRUE(waitIdle());
  GatedListStore gated;
  list_ = std::make_shared<contactViewController>(gated);
  window_->setRootViewController(std::make_shared<ui::NavigationController>(list_));
  driver_.settle();
  ASSERT_TRUE(settleRows(1));
  // The worker has read the list with one message when the second arrives.
  gated.close();
  list_->refreshDataAsync();
  ASSERT_TRUE(waitFor([&] { return gated.hasRead(); }));
  deliver(textAt("again", kBob, 1700001060));
  auto body = [&] {
    const auto& items = list_->itemArray();
    return items.size() == 1 && items[0]->last_record ? items[0]->last_record->msg_body : std::string("<none>");
  };
  ASSERT_TRUE(waitFor([&] { return body() == "again"; }));
  const int wholeBefore = list_->reloadCounts().wholeTable;
  gated.open();
  ASSERT_TRUE(waitFor([&] { return list_->reloadCounts().wholeTable > wholeBefore; }));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  EXPECT_EQ(body(), "again");
  EXPECT_EQ(list_->itemArray().at(0)->unread, 2);
}

TEST_F(ContactListPeerTest, TheEndOfADragOfTheListHidesTheSearchCover) {
  seedGroups(30);
  ASSERT_TRUE(waitIdle());
  showList();
  ConvSearch* search = list_->search();
  ASSERT_NE(search, nullptr);
  auto& table = *list_->personTable();
  const ui::Rect shown = table.bounds();
  const ui::Point middle = table.convertPointToView(
      {shown.origin.x + shown.size.width / 2, shown.origin.y + shown.size.height / 2}, nullptr);
  // The finger is on the list when the search bar starts editing and the
  // cover comes up over it.
  const int finger = ui::TouchSynthesizer::down(middle);
  ui::TouchSynthesizer::move(finger, {middle.x, middle.y - 40});
  ASSERT_TRUE(search->searchBar().becomeFirstResponder());
  ASSERT_FALSE(search->cover().isHidden());
  ui::TouchSynthesizer::move(finger, {middle.x, middle.y - 80});
  EXPECT_FALSE(search->cover().isHidden());
  ui::TouchSynthesizer::up(finger);
  EXPECT_TRUE(search->cover().isHidden());
  EXPECT_GT(table.contentOffset().y, 0);
  search->searchBar().resignFirstResponder();
}

TEST_F(ContactListPeerTest, PlusMenuOffersThreeEntriesAndOpensTheAssistantWhenItExists) {
  foundation::uVarloConfig::getConfig().setContactListRightBtnClickMode(1);
  showList();
  auto* nav = list_->navigationController();
  list_->addButtonPressed();
  auto menu = ui::DropDownMenu::shownIn(*list_->view());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items().size(), 3u);
  // Nobody has the assistant's account: the entry does nothing.
  menu->choose(1);
  driver_.waitForAnimations();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(ui::DropDownMenu::shownIn(*list_->view()), nullptr);
  store::OrgDAO().addEmp({platform::Dictionary{{"emp_id", "9001"}, {"emp_name", "Assistant"}, {"emp_code", "iRobot"}}});
  list_->addButtonPressed();
  ui::DropDownMenu::shownIn(*list_->view())->choose(1);
  driver_.waitForAnimations();
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(chat::talkSessionViewController::getTalkSession()->convId, "9001");
  foundation::uVarloConfig::getConfig().setContactListRightBtnClickMode(0);
}

TEST_F(ContactListPeerTest, OpeningByKind) {
  showList();
  auto* nav = list_->navigationController();
  ASSERT_NE(nav, nullptr);
  struct Case {
    std::int32_t type;
    std::int32_t recordType;
    const char* screen;     // class name pushed ("" none)
    std::int32_t talkType;  // of the chat screen when it is pushed
  };
  const Case cases[] = {
      {0, 0, "talkSessionViewController", 0},      {1, 0, "talkSessionViewController", 1},
      {2, 0, "talkSessionViewController", 10},     {3, 0, "PSMsgListViewController", -1},
      {4, 0, "APPPushDetailViewController", -1},   {5, 0, "broadcastListViewController", -1},
      {6, 0, "broadcastListViewController", -1},   {7, 0, "talkSessionViewController", 7},
      {8, 0, "talkSessionViewController", 8},      {9, 0, "FLTGroupListViewController", -1},
      {11, 0, "VESKAppMsgListViewController", -1}, {0, 1, "", -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "conv_type " << k.type << " recordType " << k.recordType);
    nav->popToRootViewController(false);
    driver_.waitForAnimations();
    auto conv = std::make_shared<store::Conversation>();
    conv->conv_id = "c" + std::to_string(k.type);
    conv->conv_type = k.type;
    conv->conv_title = "T";
    conv->recordType = k.recordType;
    list_->openConversation(conv);
    auto talk = chat::talkSessionViewController::getTalkSession();
    if (k.talkType >= 0) {
      // What the opener set (the chat screen takes needUpdateTag in as it
      // appears).
      EXPECT_EQ(talk->talkType, k.talkType);
      EXPECT_EQ(talk->convId, conv->conv_id);
    }
    driver_.waitForAnimations();
    if (*k.screen == '\0') {
      EXPECT_EQ(nav->viewControllers().size(), 1u) << nav->topViewController()->className();
      continue;
    }
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto* top = nav->topViewController();
    if (k.talkType >= 0) {
      EXPECT_EQ(top, talk.get());
    } else {
      // Screens of later issues come by name; the stand-in carries the name.
      auto* standIn = dynamic_cast<ui::NotBuiltViewController*>(top);
      EXPECT_TRUE(std::string_view(top->className()) == k.screen ||
                  (standIn != nullptr && standIn->screenName() == k.screen))
          << top->className();
    }
  }
}

// Opening another chat through the list replaces the shown conversation
// through the screen's setter, so the replaced group's rename mark goes.
TEST_F(ContactListPeerTest, OpeningAnotherChatEndsTheReplacedGroupsRenameMark) {
  showList();
  auto* nav = list_->navigationController();
  ASSERT_NE(nav, nullptr);
  const auto open = [&](const char* id, std::int32_t type) {
    auto conv = std::make_shared<store::Conversation>();
    conv->conv_id = id;
    conv->conv_type = type;
    list_->openConversation(conv);
    driver_.waitForAnimations();
  };
  open("g-rename", 1);
  foundation::UserDefaults::saveModifyGroupNameFlag("g-rename");
  nav->popToRootViewController(false);
  driver_.waitForAnimations();
  open("s-next", 0);
  EXPECT_FALSE(foundation::UserDefaults::isGroupNameModify("g-rename"));
}

// A service account's row opens its chat as that account (what the chat reads
// and sends by); the next chat does not keep it.
TEST_F(ContactListPeerTest, AServiceAccountsChatOpensAsItsAccount) {
  showList();
  auto* nav = list_->navigationController();
  ASSERT_NE(nav, nullptr);
  auto account = std::make_shared<store::Conversation>();
  account->conv_id = "ps-9101";
  account->conv_type = store::kConvServiceAccount;
  apps::ServiceModel model;
  model.serviceId = 9101;
  account->serviceModel = platform::Value::object(std::make_shared<apps::ServiceModel>(model));
  list_->openConversation(account);
  driver_.waitForAnimations();
  auto talk = chat::talkSessionViewController::getTalkSession();
  ASSERT_TRUE(talk->serviceModel.has_value());
  EXPECT_EQ(talk->serviceModel->serviceId, 9101);
  nav->popToRootViewController(false);
  driver_.waitForAnimations();
  auto single = std::make_shared<store::Conversation>();
  single->conv_id = "s-after-ps";
  list_->openConversation(single);
  driver_.waitForAnimations();
  EXPECT_FALSE(talk->serviceModel.has_value());
}

TEST_F(ContactListPeerTest, AnAppsRowShowsItsUnreadPushesAndItsOwnLogo) {
  // As the launch wires it; the store is left without hooks afterwards.
  apps::installServiceAccountServices();
  struct Unhook {
    ~Unhook() { store::setServiceAccountHooks({}); }
  } unhook;
  apps::APPListModel app;
  app.appid = 330;
  app.appname = "考勤";
  app.apptype = 1;
  app.updatetype = apps::kAppAdded;
  app.showflag = 1;
  // A port of this test's own where nothing listens: the logo is stored.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get()));
  app.logopath = nowhere + "/logo330.png";
  ASSERT_TRUE(apps::APPPlatformDOA::getDatabase().addOneAPPInfo(app));
  ui::Context red(ui::Size(40, 40), 1);
  red.setFillColor(ui::Color::rgb255(220, 30, 30));
  red.fillRect(ui::Rect(0, 0, 40, 40));
  const std::string logoPath = apps::APPUtil::getAPPLogoPathWithURLStr(app.logopath, app.appid);
  (void)platform::createFolder(logoPath.substr(0, logoPath.rfind('/')));
  ASSERT_TRUE(red.makeImage().writePng(logoPath).isOk());
  for (int t : {1700000100, 1700000200, 1700000300}) {
    apps::APPPushNotification push;
    push.appid = "330";
    push.title = "打卡";
    push.summary = "请打卡";
    push.notitime = t;
    ASSERT_TRUE(apps::APPPlatformDOA::getDatabase().saveAPPPushNotification(push));
  }
  // A colleague's row above it first, so the app's row may be a reused one.
  showListAfter({textAt("hi", kBob, 1700000400)});
  ASSERT_EQ(rows(), (std::vector<std::string>{std::to_string(kBob), "330"}));
  auto* table = list_->personTable();
  ASSERT_NE(table, nullptr);
  auto* cell = dynamic_cast<QueryResultCell*>(table->cellForRow({0, 1}));
  ASSERT_NE(cell, nullptr);
  // The count label (tag 101) of the row's badge, wherever the build puts it.
  std::vector<std::string> counts;
  std::function<void(ui::View&)> walk = [&](ui::View& v) {
    if (auto* label = dynamic_cast<ui::Label*>(&v); label && v.tag() == 101 && ui::UIDriver::isShown(v)) {
      counts.push_back(label->text());
    }
    for (const auto& sub : v.subviews()) walk(*sub);
  };
  walk(*cell);
  EXPECT_EQ(counts, std::vector<std::string>{"3"});
  auto* logo = foundation::UserDisplayUtil::getSubLogoFromLogoView(*cell->logoView());
  ASSERT_NE(logo, nullptr);
  ASSERT_FALSE(logo->image().isNull());
  EXPECT_TRUE(ui::compareImages(logo->image(), red.makeImage()).passed);
}

}  // namespace
}  // namespace conversations
