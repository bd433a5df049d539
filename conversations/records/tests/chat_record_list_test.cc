// The paged chat-record list over a real store: page arithmetic and the
// pages kept after a deletion, the rows a page drops, removal by kind with
// its announcements and the unread recount, the title search (ASCII case,
// literal "%" and "_", its queue, stale answers) and the row reloaded on
// return from a chat.
#include "conversations/records/chat_record_view_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "apps/public_service_dao.h"
#include "chat/chat_screen_state.h"
#include "chat/talk_session_view_controller.h"
#include "conversations/records/chat_record_search_cell.h"
#include "conversations/records/im_action_button.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;

// The service-account store as far as deletion uses it.
class RecordsServiceStore final : public apps::PublicServiceDAO {
 public:
  std::vector<apps::ServiceModel> getAllService(std::int32_t mode) override {
    modes.push_back(mode);
    std::vector<apps::ServiceModel> out;
    for (std::int32_t id : {31, 32}) {
      apps::ServiceModel s;
      s.serviceId = id;
      out.push_back(s);
    }
    return out;
  }
  void removeAllRecordsOfService(std::int32_t serviceId) override { removed.push_back(serviceId); }
  std::vector<std::int32_t> modes;
  std::vector<std::int32_t> removed;
};

class ChatRecordListTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    services_ = std::make_shared<RecordsServiceStore>();
    apps::PublicServiceDAO::install(services_);
    window_->setFrame(ui::Rect(0, 0, 320, 568));
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  void TearDown() override {
    for (int i = 0; i < 5 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    nav_->popToRootViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    driver_.settle();
    apps::PublicServiceDAO::install(nullptr);
    ConvStoreTest::TearDown();
  }

  // Group conversations c1 … cn, c1 the oldest.
  void addGroups(int n) {
    for (int i = 1; i <= n; ++i) addConv("c" + std::to_string(i), store::kConvGroup);
    ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time=100000+CAST(substr(conv_id,2) AS INTEGER)"), "");
  }
  void open() {
    screen_ = std::make_shared<chatRecordViewController>();
    screen_->setUnreadChanged([this] { ++unreadRecounts_; });
    nav_->pushViewController(screen_, false);
    driver_.settle();
  }
  void close() {
    nav_->popToRootViewController(false);
    driver_.settle();
    screen_.reset();
  }
  std::string label() { return screen_->pageLabel()->text(); }
  // "first previous next last" as 0/1.
  std::string buttons() {
    std::string out;
    for (IMActionButton* b : {screen_->fastpreButton(), screen_->preButton(), screen_->nextButton(),
                              screen_->fastnextButton()}) {
      out += b->isEnabled() ? "1" : "0";
    }
    return out;
  }
  std::vector<std::string> shownIds() {
    std::vector<std::string> ids;
    for (const auto& c : screen_->itemArray()) ids.push_back(c->conv_id);
    return ids;
  }
  std::size_t tableRows() { return screen_->chatRecordTable()->numberOfRowsInSection(0); }
  void tap(IMActionButton* button) { button->sendActionsForControlEvents(ui::kControlEventTouchUpInside); }
  // The swipe's delete on that page row, answered with the alert's button.
  void swipeDelete(std::size_t row, bool confirm) {
    ASSERT_TRUE(screen_->chatRecordTable()->showSwipeActions({0, row}));
    driver_.settle();
    ASSERT_TRUE(driver_.tapText(foundation::StringUtil::getLocalizableString("delete")));
    driver_.waitForAnimations();
    ASSERT_FALSE(ui::visibleDialogs().empty());
    ui::Dialog* alert = ui::visibleDialogs().back();
    EXPECT_EQ(alert->dialogMessage(), foundation::StringUtil::getLocalizableString("usual_chat_records_delete"));
    EXPECT_EQ(alert->dialogButtonTitles(),
              (std::vector<std::string>{foundation::StringUtil::getLocalizableString("cancel"),
                                        foundation::StringUtil::getLocalizableString("confirm")}));
    alert->pressButton(confirm ? 1 : 0);
    driver_.waitForAnimations();
    driver_.settle();
  }

  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<chatRecordViewController> screen_;
  std::shared_ptr<RecordsServiceStore> services_;
  ui::UIDriver driver_;
  int unreadRecounts_ = 0;
};

TEST_F(ChatRecordListTest, PagesAndThePageKeptAfterADeletion) {
  struct Case {
    int conversations;
    int backTaps;  // "previous" taps after opening
    std::string opened, openedButtons;
    std::size_t rows;
    std::string afterDelete, afterButtons;  // "" when nothing is deleted
  };
  const std::vector<Case> cases = {
      {0, 0, "0/0", "0000", 0, "", ""},
      {20, 0, "1/1", "0000", 20, "", ""},
      {21, 0, "2/2", "1100", 20, "1/1", "0000"},
      {21, 1, "1/2", "0011", 1, "1/1", "0000"},
      // 4 pages, on page 2 (offsets 40 to 59): page 1 of 3 shows those offsets.
      {61, 2, "2/4", "1111", 20, "1/3", "0011"},
      // 3 pages, on page 2: it stays, and shows the newest 20.
      {41, 1, "2/3", "1111", 20, "2/2", "1100"},
      // On the last page: it stays the last.
      {41, 0, "3/3", "1100", 20, "2/2", "1100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.conversations) + " conversations, " + std::to_string(c.backTaps) + " back");
    ASSERT_EQ(raw->exec("DELETE FROM conversation"), "");
    addGroups(c.conversations);
    open();
    EXPECT_EQ(screen_->totalCount(), c.conversations);
    for (int i = 0; i < c.backTaps; ++i) tap(screen_->preButton());
    EXPECT_EQ(label(), c.opened);
    EXPECT_EQ(buttons(), c.openedButtons);
    EXPECT_EQ(tableRows(), c.rows);
    if (c.conversations == 21 && c.backTaps == 0) {
      EXPECT_EQ(shownIds().front(), "c21");
      EXPECT_EQ(shownIds().back(), "c2");
    }
    if (c.conversations == 21 && c.backTaps == 1) EXPECT_EQ(shownIds(), std::vector<std::string>{"c1"});
    if (!c.afterDelete.empty()) {
      const std::vector<std::string> before = shownIds();
      swipeDelete(0, true);
      EXPECT_EQ(label(), c.afterDelete);
      EXPECT_EQ(buttons(), c.afterButtons);
      EXPECT_EQ(screen_->totalCount(), c.conversations - 1);
      if (c.conversations == 61) {
        // The rows that were shown stay, the oldest one moves up behind them.
        ASSERT_EQ(shownIds().size(), 20u);
        EXPECT_EQ(shownIds().front(), before[1]);
        EXPECT_EQ(shownIds().back(), "c1");
      }
      if (c.conversations == 41 && c.backTaps == 1) EXPECT_EQ(shownIds().front(), "c41");
    }
    close();
  }
}

TEST_F(ChatRecordListTest, PagerKeysMoveOnePageOrToTheEndsAndShowTheirState) {
  addGroups(61);
  open();
  EXPECT_EQ(screen_->fastnextButton()->imageForState(ui::kControlStateNormal).name(), "history_last_disable");
  EXPECT_EQ(screen_->preButton()->imageForState(ui::kControlStateNormal).name(), "history_pre");
  struct Step {
    IMActionButton* (chatRecordViewController::*key)() const;
    std::string label, buttons, firstRow;
  };
  const std::vector<Step> steps = {
      {&chatRecordViewController::fastpreButton, "1/4", "0011", "c1"},
      {&chatRecordViewController::nextButton, "2/4", "1111", "c21"},
      {&chatRecordViewController::nextButton, "3/4", "1111", "c41"},
      {&chatRecordViewController::fastnextButton, "4/4", "1100", "c61"},
      {&chatRecordViewController::preButton, "3/4", "1111", "c41"},
  };
  for (const Step& s : steps) {
    tap(((*screen_).*s.key)());
    EXPECT_EQ(label(), s.label);
    EXPECT_EQ(buttons(), s.buttons) << s.label;
    ASSERT_FALSE(screen_->itemArray().empty());
    EXPECT_EQ(screen_->itemArray().front()->conv_id, s.firstRow) << s.label;
  }
  // Disabled keys take no taps: the page never leaves 1 … 4.
  tap(screen_->fastnextButton());
  driver_.tap(*screen_->nextButton());
  driver_.tap(*screen_->fastnextButton());
  EXPECT_EQ(label(), "4/4");
  EXPECT_EQ(screen_->nextButton()->imageForState(ui::kControlStateNormal).name(), "history_next_disable");
}

TEST_F(ChatRecordListTest, AServiceRowWithoutMessagesIsLeftOffItsPageButCounted) {
  addGroups(20);
  dao().addConversation({platform::Dictionary{{"conv_id", "900"},
                                              {"conv_type", store::kConvServiceAccount},
                                              {"conv_title", "IT"},
                                              {"last_msg_id", 0}}});
  ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time=200000 WHERE conv_id='900'"), "");
  open();
  EXPECT_EQ(label(), "2/2");
  EXPECT_EQ(tableRows(), 19u);
  tap(screen_->fastpreButton());
  EXPECT_EQ(shownIds(), std::vector<std::string>{"c1"});
}

TEST_F(ChatRecordListTest, DeletionByKind) {
  // The rows' kinds, newest first.
  addConv("2002", store::kConvSingle);
  addConv("sys", store::kConvGroup);
  dao().updateGroupTypeOfConv("sys", 1);
  addConv("bc", store::kConvBroadcastList);
  addConv("bc2", store::kConvNoticeList);
  addConv("31", store::kConvServiceAccount, 5);
  addConv("psl", store::kConvServiceList, 5);
  addConv("push", store::kConvAppPush, 5);
  ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time=CASE conv_id WHEN '2002' THEN 7 WHEN 'sys' THEN 6 "
                      "WHEN 'bc' THEN 5 WHEN 'bc2' THEN 4 WHEN '31' THEN 3 WHEN 'psl' THEN 2 ELSE 1 END"),
            "");
  for (const char* conv : {"2002", "sys"}) dao().addConvRecord_temp(msg(conv, 2002, std::string("o") + conv, "50"));
  ASSERT_TRUE(dao().saveBroadcastToDB(
      platform::Dictionary{{"msg_id", "b1"}, {"sendtime", "40"}, {"asz_titile", "notice"}, {"broadcast_type", 0}}));
  ASSERT_TRUE(dao().saveBroadcastToDB(platform::Dictionary{
      {"msg_id", "b2"}, {"sendtime", "40"}, {"asz_titile", "read"}, {"broadcast_type", 2}, {"read_flag", 0}}));
  open();

  struct Case {
    std::string convId;
    bool removed;              // the row leaves the store
    std::vector<int> cmdIds;   // NEW_CONVERSATION_NOTIFICATION cmdIds, in order
    int recounts;              // unread recounts asked by the deletion
    std::string countSql;      // what must be 0 afterwards
  };
  const std::vector<Case> cases = {
      // The app push has no removal: nothing goes, nothing is announced.
      {"push", false, {}, 0, "SELECT 0"},
      {"2002", true, {store::kNewConvDeleted}, 1, "SELECT count(*) FROM conv_records WHERE conv_id='2002'"},
      // A system group keeps its row; its messages go.
      {"sys", false, {store::kNewConvLastRecord}, 1, "SELECT count(*) FROM conv_records WHERE conv_id='sys'"},
      // Unread broadcasts: announced read (unread 0) before the row goes.
      {"bc", true, {store::kNewConvBroadcastRead, store::kNewConvBroadcastRead, store::kNewConvDeleted}, 1,
       "SELECT count(*) FROM system_broadcast WHERE broadcast_type=0"},
      // None unread: nothing announced before the removal.
      {"bc2", true, {store::kNewConvDeleted}, 0, "SELECT count(*) FROM system_broadcast WHERE broadcast_type=2"},
      {"31", true, {store::kNewConvDeleted}, 0, "SELECT 0"},
      {"psl", true, {store::kNewConvDeleted}, 0, "SELECT 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convId);
    std::size_t row = 0;
    while (row < screen_->itemArray().size() && screen_->itemArray()[row]->conv_id != c.convId) ++row;
    ASSERT_LT(row, screen_->itemArray().size());
    const bool unread = screen_->itemArray()[row]->unread > 0;
    const int recountsBefore = unreadRecounts_;
    platform::NotificationRecorder rec;
    swipeDelete(row, true);
    std::vector<int> ids;
    for (const auto& [cmd, info] : store::testing::cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION)) {
      ids.push_back(cmd);
      if (cmd == store::kNewConvBroadcastRead) EXPECT_EQ(info["unread_msg_count"].intValue(), 0);
    }
    EXPECT_EQ(ids, c.cmdIds);
    EXPECT_EQ(unreadRecounts_ - recountsBefore, c.recounts);
    EXPECT_EQ(c.recounts == 1, unread) << "recounted only when it had unread messages";
    EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE conv_id='" + c.convId + "'"), c.removed ? "0" : "1");
    EXPECT_EQ(q(c.countSql), "0");
  }
  EXPECT_EQ(services_->removed, (std::vector<std::int32_t>{31, 31, 32}));
  EXPECT_EQ(services_->modes, std::vector<std::int32_t>{apps::kServiceTypeNormal});
  EXPECT_EQ(label(), "1/1");
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"sys", "push"}));

  // Cancel changes nothing.
  swipeDelete(0, false);
  EXPECT_EQ(q("SELECT count(*) FROM conversation"), "2");
  // Search results cannot be swiped.
  EXPECT_FALSE(screen_->canEditRow(screen_->searchDisplay()->searchResultsTableView(), {0, 0}));
}

TEST_F(ChatRecordListTest, TitleSearchFoldsAsciiCaseAndTakesWildcardsLiterally) {
  addGroups(3);
  ASSERT_EQ(raw->exec("UPDATE conversation SET conv_title='Team Alpha' WHERE conv_id='c1';"
                      "UPDATE conversation SET conv_title='50% off_sale' WHERE conv_id='c2';"
                      "UPDATE conversation SET conv_title='项目组' WHERE conv_id='c3';"),
            "");
  std::mutex mu;
  std::vector<std::string> threads;
  open();
  screen_->setTitleSearch([&](const std::string& text) {
    {
      std::lock_guard<std::mutex> lock(mu);
      threads.push_back(platform::Thread::currentName());
    }
    return dao().searchChatRecordByConvName(text);
  });
  struct Case {
    std::string text;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {"team", {"c1"}}, {"ALPHA", {"c1"}}, {"%", {"c2"}}, {"_", {"c2"}}, {"项目", {"c3"}}, {"zzz", {}},
  };
  ui::SearchBar& bar = *screen_->searchBar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(bar.becomeFirstResponder());
    bar.setText(c.text);
    bar.searchField().pressReturn();
    ASSERT_TRUE(VirtualTime::runUntil(
        [] { return !foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }, 5));
    driver_.settle();
    std::vector<std::string> ids;
    for (const auto& conv : screen_->searchResults()) ids.push_back(conv->conv_id);
    EXPECT_EQ(ids, c.ids);
    ui::TableView& results = screen_->searchDisplay()->searchResultsTableView();
    if (c.ids.empty()) {
      ASSERT_NE(screen_->searchDisplay()->noResultsLabel(), nullptr);
      EXPECT_EQ(screen_->searchDisplay()->noResultsLabel()->text(),
                foundation::StringUtil::getLocalizableString("no_search_result"));
    } else {
      auto* cell = dynamic_cast<chatRecordSearchCell*>(results.cellForRow({0, 0}));
      ASSERT_NE(cell, nullptr);
      ASSERT_NE(cell->convNameLalbel(), nullptr);
      EXPECT_EQ(cell->convNameLalbel()->specialStr, c.text);
      EXPECT_EQ(cell->convNameLalbel()->specialColor, kChatRecordHighlightColor);
      EXPECT_EQ(cell->nameLabel()->superview(), nullptr) << "the plain title gives way";
    }
  }
  std::lock_guard<std::mutex> lock(mu);
  EXPECT_EQ(threads, std::vector<std::string>(cases.size(), chatRecordViewController::kSearchQueueName));
}

TEST_F(ChatRecordListTest, AnAnswerForAnOldTextIsDroppedAndClearingEmptiesAtOnce) {
  addGroups(2);
  std::mutex mu;
  platform::CondVar cv;
  bool hold = true;
  int asked = 0;
  open();
  screen_->setTitleSearch([&](const std::string& text) {
    std::unique_lock<std::mutex> lock(mu);
    ++asked;
    cv.wait(lock, [&] { return !hold; });
    chatRecordViewController::ConvList found;
    auto conv = std::make_shared<store::Conversation>();
    conv->conv_id = text;
    found.push_back(conv);
    return found;
  });
  ui::SearchBar& bar = *screen_->searchBar();
  ASSERT_TRUE(bar.becomeFirstResponder());
  bar.setText("old");
  bar.searchField().pressReturn();
  ASSERT_TRUE(VirtualTime::runUntil([&] {
    std::lock_guard<std::mutex> lock(mu);
    return asked == 1;
  }, 5));
  // The text changes while the store is asked.
  bar.setText("new");
  {
    std::lock_guard<std::mutex> lock(mu);
    hold = false;
    cv.notifyAll();
  }
  ASSERT_TRUE(VirtualTime::runUntil(
      [] { return !foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }, 5))
      << "a dropped answer still takes the loading view away";
  EXPECT_TRUE(screen_->searchResults().empty());

  bar.searchField().pressReturn();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !screen_->searchResults().empty(); }, 5));
  EXPECT_EQ(screen_->searchResults().front()->conv_id, "new");
  bar.setText("");
  EXPECT_TRUE(screen_->searchResults().empty());
}

TEST_F(ChatRecordListTest, OpensAsTheListDoesAndReloadsOnlyTheRememberedRowOnReturn) {
  addGroups(3);
  dao().addConvRecord_temp(msg("c2", 2002, "u1", "100010"));
  ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time=100000+CAST(substr(conv_id,2) AS INTEGER)"), "");
  open();
  ASSERT_EQ(shownIds(), (std::vector<std::string>{"c3", "c2", "c1"}));
  ASSERT_EQ(screen_->itemArray()[1]->unread, 1);
  auto talk = chat::talkSessionViewController::getTalkSession();

  struct Case {
    std::size_t row;
    int rowReloads;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.row);
    const int before = screen_->rowReloads();
    screen_->didSelectRow(*screen_->chatRecordTable(), {0, c.row});
    driver_.waitForAnimations();
    driver_.settle();
    ASSERT_EQ(nav_->topViewController(), talk.get());
    EXPECT_EQ(talk->fromType, chat::kFromChatRecordList);
    EXPECT_EQ(talk->convId, shownIds()[c.row]);
    dao().updateConvInfoToIsReaded(shownIds()[c.row]);
    nav_->popViewController(false);
    driver_.waitForAnimations();
    driver_.settle();
    ASSERT_EQ(nav_->topViewController(), screen_.get());
    EXPECT_EQ(screen_->rowReloads() - before, c.rowReloads);
  }
  EXPECT_EQ(screen_->itemArray()[1]->unread, 0) << "the reloaded row is read from the store again";
}

TEST_F(ChatRecordListTest, ALayoutPassPutsThePagerBarBackAboveTheBars) {
  addGroups(3);
  open();
  const ui::Rect screen = ui::Screen::bounds();
  const double wanted = std::trunc(screen.height() - ui::Screen::statusBarHeight() - 44 - 50);
  EXPECT_EQ(screen_->bottomNavibar()->frame().y(), wanted);
  EXPECT_EQ(screen_->bottomNavibar()->frame().height(), 50);
  // Moved away (as a rotation or an in-call bar would): the next pass puts
  // the bar, its right-hand keys and the table's foot back.
  screen_->bottomNavibar()->setFrame(ui::Rect(0, 100, screen.width(), 50));
  screen_->fastnextButton()->setFrame(ui::Rect(0, 10, 40, 30));
  screen_->viewWillLayoutSubviews();
  EXPECT_EQ(screen_->bottomNavibar()->frame().y(), wanted);
  EXPECT_EQ(screen_->fastnextButton()->frame().x(), screen.width() - 40);
  EXPECT_EQ(screen_->nextButton()->frame().x(), screen.width() - 100);
  EXPECT_EQ(screen_->chatRecordTable()->frame().height(), wanted - ui::SearchBar::kHeight);
}

class IMActionButtonTest : public foundation::testing::FoundationTest {};

TEST_F(IMActionButtonTest, PictureFollowsTheEnabledStateOfItsRole) {
  struct Case {
    int tag;
    bool enabled;
    std::string image;
  };
  const std::vector<Case> cases = {
      {IMActionButton::kFirstTag, true, "history_first"},   {IMActionButton::kFirstTag, false, "history_first_disable"},
      {IMActionButton::kPreviousTag, false, "history_pre_disable"}, {IMActionButton::kNextTag, true, "history_next"},
      {IMActionButton::kLastTag, false, "history_last_disable"},
      // No role: a plain button, no picture.
      {7, false, ""},
  };
  for (const Case& c : cases) {
    IMActionButton button;
    button.setTag(c.tag);
    button.setEnabled(!c.enabled);
    button.setEnabled(c.enabled);
    EXPECT_EQ(button.isEnabled(), c.enabled) << c.tag;
    EXPECT_EQ(button.imageForState(ui::kControlStateNormal).name(), c.image) << c.tag;
  }
}

}  // namespace
}  // namespace conversations
