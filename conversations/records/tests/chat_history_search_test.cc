// The search within one conversation over a real store: pages of the
// history behind the search (ten, then the rest, nothing repeated while
// messages arrive), time lines, the group title, the minimum length, hits
// kept only for the current text, a group's member search, the hit row, a
// tap on a hit, clearing, cancelling and opening by name.
#include "conversations/records/chat_history_search_view.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "chat/chat_screen_state.h"
#include "chat/history/chat_history_view.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "conversations/query_result_cell.h"
#include "conversations/records/chat_record_cell.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/ui/alert.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conversation.h"
#include "store/tests/conv_records_test_support.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;

// A stand-in for the chat details screen between the chat and the search.
class HsDetailsStandIn final : public ui::ViewController {
 public:
  // Code that looks for a screen by its class name takes this empty controller for the chat
  // details, so no real details screen has to be built.
  const char* className() const override { return "chatMessageViewController"; }
};

// The store's search as the test hands it out, optionally held back.
struct HsQueryFake {
  // The search runs off the main thread while the test runs on it, so the query holds this lock
  // whenever it touches the fields below.
  std::mutex mu;
  platform::CondVar cv;
  // While this is set a query records its text and then blocks, which lets a test act in the
  // middle of a search. Set it before the search starts and end it with release().
  bool hold = false;
  std::vector<std::string> asked;
  bool askedOnMain = false;
  ChatHistorySearchView::Hits hits;

  // The returned function keeps a plain pointer to this object, so the fake must outlive every
  // search that uses it. It answers with the prepared hits whatever the text is; only the text is
  // recorded, not the conversation.
  ChatHistorySearchView::Query query() {
    return [this](const std::string&, const std::string& text, std::int32_t) {
      std::unique_lock<std::mutex> lock(mu);
      // Recorded before the wait, so askedCount() already shows the search while its answer is
      // still held back.
      asked.push_back(text);
      // Stays true once one query has run on the main thread, so a single check at the end of a
      // test covers all of its searches.
      askedOnMain = askedOnMain || platform::isMainThread();
      // The wait gives up the lock while it sleeps; otherwise release() and askedCount() could not
      // get in and a held search would never end.
      cv.wait(lock, [this] { return !hold; });
      return hits;
    };
  }
  // Clears the hold under the lock and then wakes the waiting queries. It does no harm when
  // nothing is held, so TearDown calls it after every test.
  void release() {
    std::lock_guard<std::mutex> lock(mu);
    hold = false;
    cv.notifyAll();
  }
  std::size_t askedCount() {
    std::lock_guard<std::mutex> lock(mu);
    return asked.size();
  }
};

// One hit in the form the store's search returns, keyed by column name. The time is text, not a
// number, and the same for every hit, so these hits cannot be used to check order by time.
platform::Dictionary hsHit(int id, const std::string& body, int sender = 2002, const std::string& name = "Bob") {
  return platform::Dictionary{{"last_msg_id", id},  {"msg_time", "500000"}, {"msg_body", body},
                              {"emp_id", sender},   {"emp_name", name},     {"emp_sex", 1},
                              {"emp_status", 0},    {"emp_login_type", 1},  {"msg_type", 0}};
}

class ChatHistorySearchTest : public store::testing::ConvRecordsTest {
 protected:
  // The base class opens the store first, since the conversations are written to it. User 1001 is
  // the one signed in, so records sent by 1001 are the user's own and those of 2002 come from the
  // partner. The history view is one shared object and is reset here and in TearDown, so that no
  // test sees what another left in it.
  void SetUp() override {
    ConvRecordsTest::SetUp();
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
    addConv("2002", chat::kTalkTypeSingle);
    addConv("g1", chat::kTalkTypeGroup);
    connection::conn::getConn().userId.set("1001");
    chat::ChatHistoryView::getTalkSession()->resetForTesting();
    window_->setFrame(ui::Rect(0, 0, 320, 568));
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  // The order matters. A query still held back is let go first, as a failed assertion may have
  // left a test before its own release(). Dialogs, the loading view and the screens go next, and
  // the base class closes the store only after the search screen has been dropped.
  void TearDown() override {
    query_.release();
    // Limited to five rounds, so a dialog that does not close cannot keep the test run in this
    // loop.
    for (int i = 0; i < 5 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
    // The indicator is shared by the whole process. Left up, it would still block touches in the
    // next test, and answered() there would wait on it.
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    nav_->popToRootViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    view_.reset();
    chat::ChatHistoryView::getTalkSession()->resetForTesting();
    ConvRecordsTest::TearDown();
  }

  // The search screen pushed as the details push it; `fake` hands it the
  // test's query instead of the store's.
  void open(const std::string& conv, std::int32_t talkType, const std::string& name = "Bob", bool fake = true) {
    // A new screen for each call, so a test can open several cases in turn. The conversation, name
    // and type are set before the push because the title and the first page of history are made
    // from them as the screen comes up.
    view_ = std::make_shared<ChatHistorySearchView>();
    view_->convId = conv;
    view_->convName = name;
    view_->talkType = talkType;
    // Without the fake the screen keeps its own query, and the search goes to the records the test
    // has stored.
    if (fake) view_->setQuery(query_.query());
    nav_->pushViewController(view_, false);
    driver_.settle();
  }
  // Types and presses return as a user would, and comes back without waiting. The caller waits for
  // the outcome: answered() for a search, or the tip when the text is too short.
  void searchFor(const std::string& text) {
    view_->searchBar().becomeFirstResponder();
    view_->searchBar().setText(text);
    view_->searchBar().searchField().pressReturn();
  }
  // True once the loading view no longer blocks touches, false if that takes longer than 5 seconds
  // of virtual time. It tells only that the wait is over, not that a query ran or that its hits
  // were kept, so tests check those separately.
  bool answered() {
    return VirtualTime::runUntil(
        [] { return !foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }, 5);
  }
  // Goes to the top first, so that each pull is a move from 0 to 30 points above the first row,
  // wherever the previous page left the table.
  void pullPastTop() {
    view_->chatHistoryTable()->setContentOffset(ui::Point(0, 0));
    view_->chatHistoryTable()->setContentOffset(ui::Point(0, -30));
  }
  std::vector<std::int32_t> shownIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& r : view_->history().convRecordArray) ids.push_back(r->msgId);
    return ids;
  }

  // Declared before the screen and so destroyed after it, since the screen's query points back to
  // this object.
  HsQueryFake query_;
  std::shared_ptr<ChatHistorySearchView> view_;
  // Must stay above the navigation controller: members are initialised in the order they are
  // declared, and that one is built from this root.
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav_ = std::make_shared<ui::NavigationController>(root_);
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

// The offset is the number of older records not yet loaded. With 25 stored, the first ten shown
// leave 15; one pull shows 20 and leaves 5; the next finds only those five, shows 25 and leaves 0.
TEST_F(ChatHistorySearchTest, TheHistoryShowsTenThenPullsOlderPagesHalfASecondLater) {
  const auto ids = storeRun("2002", 25);
  open("2002", chat::kTalkTypeSingle);
  EXPECT_TRUE(view_->displayController().isActive()) << "the search is active at once";
  EXPECT_TRUE(view_->searchBar().searchField().isFirstResponder());
  EXPECT_EQ(view_->hideView()->superview(), view_->view().get()) << "the history takes no touches while searching";
  EXPECT_EQ(view_->history().totalCount, 25);
  // The newest ten of the 25 are those at index 15 to 24, in the order they were stored.
  EXPECT_EQ(shownIds(), std::vector<std::int32_t>(ids.begin() + 15, ids.end()));
  // Row 0 is the loading row, so the record at index k stands in row k + 1. This is why other
  // tests ask for row 1 to get the first record.
  EXPECT_EQ(view_->chatHistoryTable()->numberOfRowsInSection(0), 11u) << "the loading row and ten records";

  struct Step {
    std::size_t shown;
    std::int32_t offset;
  } steps[] = {{20, 5}, {25, 0}};
  for (const Step& s : steps) {
    const std::size_t before = view_->history().convRecordArray.size();
    pullPastTop();
    EXPECT_TRUE(view_->history().isLoading);
    // The clock is virtual, so the delay can be checked on both sides: nothing has changed at
    // 0.499 s, and the page is there at exactly 0.5 s.
    VirtualTime::advance(0.499);
    EXPECT_EQ(view_->history().convRecordArray.size(), before) << "not before half a second";
    VirtualTime::advance(0.001);
    EXPECT_FALSE(view_->history().isLoading);
    EXPECT_EQ(view_->history().convRecordArray.size(), s.shown);
    EXPECT_EQ(view_->history().offset, s.offset);
  }
  EXPECT_EQ(shownIds(), ids);
  // The offset is 0 by now, so a further pull must not start a load.
  pullPastTop();
  EXPECT_FALSE(view_->history().isLoading) << "everything is loaded";
}

// Three newer records are stored before each pull. Were pages counted back from the newest record,
// skipping ten of 28 would load index 8 to 17 and show 15, 16 and 17 twice. Counted from the
// oldest, the next page is still index 5 to 14. The late arrivals themselves do not join the list.
TEST_F(ChatHistorySearchTest, MessagesArrivingBetweenPagesAreNotRepeated) {
  const auto ids = storeRun("2002", 25);
  open("2002", chat::kTalkTypeSingle);
  for (int page = 0; page < 2; ++page) {
    storeRun("2002", 3, 900000 + page * 1000);
    pullPastTop();
    VirtualTime::advance(0.5);
  }
  EXPECT_EQ(shownIds(), ids) << "each stored record once, oldest first";
  const auto shown = shownIds();
  EXPECT_EQ(std::set<std::int32_t>(shown.begin(), shown.end()).size(), shown.size());
}

TEST_F(ChatHistorySearchTest, ATimeLineShowsAfterMoreThanThreeMinutes) {
  // The first record has a time line in every case, so one line means that the second record got
  // none. The limit is strict: a gap of 180 seconds adds no line, 181 does.
  struct Case {
    int gap;
    int lines;
  } cases[] = {{100, 1}, {180, 1}, {181, 2}, {200, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    // All cases use the same conversation, so records of the previous case would otherwise be
    // counted too.
    ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
    storeRecords("2002", {500000, 500000 + c.gap});
    open("2002", chat::kTalkTypeSingle);
    int lines = 0;
    for (const auto& r : view_->history().convRecordArray) lines += r->isTimeDisplay ? 1 : 0;
    EXPECT_EQ(lines, c.lines);
    nav_->popToRootViewController(false);
    driver_.settle();
  }
}

TEST_F(ChatHistorySearchTest, TheTitleOfAGroupIsCutAfterEightUnits) {
  // Members count when they belong to a department.
  for (int id : {1001, 2002, 3003}) {
    ASSERT_EQ(raw->exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(" + std::to_string(id) + ",1)"), "");
  }
  // These three members are the "(3)" at the end of each group title below.
  dao().addConvEmp({platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 1001}},
                    platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 2002}},
                    platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 3003}}});
  // A Chinese character takes two units and a Latin letter one. Nine Chinese characters are 18
  // units and are cut to four, while four are exactly 8 and stay whole; "abcdefgh" fits and a
  // ninth letter is cut. The dots and the member count come on top of the eight units. A single
  // chat keeps its full name, with no count and no label of its own.
  struct Case {
    std::string conv;
    std::int32_t talkType;
    std::string name, title;
    bool label;
  } cases[] = {
      {"g1", chat::kTalkTypeGroup, "一二三四五六七八九", "一二三四...(3)", true},
      {"g1", chat::kTalkTypeGroup, "一二三四", "一二三四(3)", true},
      {"g1", chat::kTalkTypeGroup, "abcdefgh", "abcdefgh(3)", true},
      {"g1", chat::kTalkTypeGroup, "abcdefghi", "abcdefgh...(3)", true},
      {"2002", chat::kTalkTypeSingle, "一二三四五六七八九", "一二三四五六七八九", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.conv, c.talkType, c.name);
    EXPECT_EQ(view_->title(), c.title);
    // Stops the test on a mismatch, so the label is not read below when it is missing.
    ASSERT_EQ(view_->titleLabel() != nullptr, c.label);
    if (c.label) {
      EXPECT_EQ(view_->titleLabel()->text(), c.title);
      EXPECT_EQ(view_->titleLabel()->textColor(), ui::Color::whiteColor());
    }
    nav_->popToRootViewController(false);
    driver_.settle();
  }
}

TEST_F(ChatHistorySearchTest, TheMinimumLengthComesFromTheConfiguration) {
  // Blanks around the text do not count: " a " is three characters long but is refused like "a".
  // Exactly two characters are enough.
  struct Case {
    std::string text;
    bool searches;
  } cases[] = {{"a", false}, {" a ", false}, {"ab", true}, {"计划", true}};
  foundation::uVarloConfig::getConfig().setSearchTextMinLen(platform::Value(2));
  open("2002", chat::kTalkTypeSingle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One screen serves all the cases and the count keeps growing, so each case compares with the
    // count at its own start.
    const std::size_t before = query_.askedCount();
    searchFor(c.text);
    if (c.searches) {
      ASSERT_TRUE(answered());
      EXPECT_EQ(query_.askedCount(), before + 1);
      EXPECT_TRUE(ui::visibleDialogs().empty());
    } else {
      ASSERT_TRUE(VirtualTime::runUntil([] { return !ui::visibleDialogs().empty(); }, 3)) << "the search tip";
      EXPECT_EQ(ui::visibleDialogs().back()->dialogTitle(), foundation::StringUtil::getLocalizableString("search_tip"));
      EXPECT_EQ(query_.askedCount(), before) << "no query runs";
      // The tip must be gone before the next case, which expects no dialog on screen when its
      // search is accepted.
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
  }
  EXPECT_FALSE(query_.askedOnMain) << "the store is searched off the main thread";
}

// An answer is kept only if the bar still holds the text it was asked for. The search for "plan"
// is held, the text becomes "planet", and the two hits that then arrive are dropped. Searching
// again with "planet" in the bar keeps them, as the fake gives the same hits for any text.
TEST_F(ChatHistorySearchTest, HitsShowOnlyWhileTheirTextIsCurrentAndClearingEmptiesThemAtOnce) {
  query_.hits = {hsHit(1, "the plan"), hsHit(2, "plan B")};
  open("2002", chat::kTalkTypeSingle);
  query_.hold = true;
  searchFor("plan");
  // Waits until the query has really started. Changing the text earlier would not show what
  // happens to an answer already on its way.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return query_.askedCount() == 1; }, 5));
  view_->searchBar().setText("planet");  // while the store still searches
  query_.release();
  ASSERT_TRUE(answered()) << "a dropped answer still takes the loading view away";
  EXPECT_TRUE(view_->searchResults().empty());

  view_->searchBar().searchField().pressReturn();
  ASSERT_TRUE(answered());
  ASSERT_EQ(view_->searchResults().size(), 2u);
  ui::TableView& results = view_->displayController().searchResultsTableView();
  EXPECT_EQ(results.numberOfRowsInSection(0), 2u);
  EXPECT_EQ(view_->hideView()->superview(), nullptr) << "the history is uncovered while hits show";

  // Nothing is waited for here: the hits and the rows must be gone by the time the text has been
  // set.
  view_->searchBar().setText("");
  EXPECT_TRUE(view_->searchResults().empty());
  EXPECT_EQ(results.numberOfRowsInSection(0), 0u);
}

// The fake's hits are empty unless a test fills them, so this search is answered with nothing.
TEST_F(ChatHistorySearchTest, NoHitShowsTheNoResultText) {
  open("2002", chat::kTalkTypeSingle);
  searchFor("zzz");
  ASSERT_TRUE(answered());
  ui::Label* label = view_->displayController().noResultsLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), foundation::StringUtil::getLocalizableString("no_search_result"));
}

// Runs against the real store. In the group the name finds the two messages 4004 sent and the one
// by 2002 that mentions it, but not "好的", which makes three. In the single chat the sender's name
// is not searched: 4004's "你好" does not contain the text, so there is no hit.
TEST_F(ChatHistorySearchTest, AGroupSearchFindsAMembersMessagesByName) {
  addEmp(4004, "王芳");
  dao().addConvEmp({platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 4004}},
                    platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 2002}}});
  const auto hers = storeRecords("g1", {500000, 500060}, 4004, store::kMsgTypeText, "明天开会");
  storeRecords("g1", {500120}, 2002, store::kMsgTypeText, "王芳说的对");
  storeRecords("g1", {500180}, 2002, store::kMsgTypeText, "好的");
  storeRecords("2002", {500000}, 4004, store::kMsgTypeText, "你好");
  struct Case {
    std::string conv;
    std::int32_t talkType;
    std::size_t hits;
  } cases[] = {{"g1", chat::kTalkTypeGroup, 3}, {"2002", chat::kTalkTypeSingle, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conv);
    open(c.conv, c.talkType, "team", false);
    searchFor("王芳");
    ASSERT_TRUE(answered());
    ASSERT_EQ(view_->searchResults().size(), c.hits);
    if (c.hits) {
      // By time the hits run 500120, 500060, 500000, so the first is the mention by 2002 and index
      // 2 is the older message of 4004.
      EXPECT_EQ(view_->searchResults()[0]["msg_body"].stringValue(), "王芳说的对") << "newest first";
      EXPECT_EQ(view_->searchResults()[2].intForKey("last_msg_id"), hers[0]);
      EXPECT_EQ(view_->searchResults()[2]["emp_name"].stringValue(), "王芳");
    }
    view_->displayController().setActive(false, false);
    nav_->popToRootViewController(false);
    driver_.settle();
  }
}

TEST_F(ChatHistorySearchTest, AHitRowShowsTheSenderBodyAndTimeAndOpensTheHistoryViewAtIt) {
  const auto ids = storeRecords("2002", {500000, 500060}, 2002, store::kMsgTypeText, "the plan is ready");
  open("2002", chat::kTalkTypeSingle, "Bob", false);
  searchFor("plan");
  ASSERT_TRUE(answered());
  ASSERT_EQ(view_->searchResults().size(), 2u);
  ui::TableView& results = view_->displayController().searchResultsTableView();
  EXPECT_EQ(results.rectForRow(ui::IndexPath::forRow(0, 0)).height(), 64);
  // Asked for directly from the screen, so the check does not depend on which rows the table has
  // laid out.
  auto cell = std::dynamic_pointer_cast<chatRecordCell>(view_->cellForRow(results, ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "searchDeptCellID");
  auto* name = dynamic_cast<ui::Label*>(cell->viewWithTag(chatRecordCell::kNameTag));
  auto* body = dynamic_cast<LastRecordView*>(cell->viewWithTag(chatRecordCell::kBodyTag));
  auto* time = dynamic_cast<ui::Label*>(cell->viewWithTag(chatRecordCell::kTimeTag));
  ASSERT_TRUE(name && body && time && cell->viewWithTag(chatRecordCell::kLogoTag));
  EXPECT_EQ(name->text(), "Bob");
  EXPECT_EQ(body->msgBody, "the plan is ready");
  EXPECT_EQ(body->specialStr, "plan");
  EXPECT_EQ(body->specialColor, ui::Color::rgba(63.0 / 255, 0.709, 8.0 / 255));
  EXPECT_EQ(body->maxWidth, 230);
  EXPECT_FALSE(time->text().empty());

  // Hits are listed newest first, so row 1 is the message of 500000, stored first as ids[0].
  // Choosing the second row shows that the tapped hit is handed over and not simply the newest.
  view_->didSelectRow(results, ui::IndexPath::forRow(1, 0));
  driver_.waitForAnimations();
  auto history = chat::ChatHistoryView::getTalkSession();
  ASSERT_EQ(nav_->topViewController(), history.get());
  EXPECT_EQ(history->fromType, chat::kFromMsgSearchHit);
  EXPECT_EQ(history->convId, "2002");
  EXPECT_EQ(history->convName, "Bob");
  EXPECT_EQ(history->talkType, chat::kTalkTypeSingle);
  ASSERT_TRUE(history->fromConv && history->fromConv->last_record);
  EXPECT_EQ(history->fromConv->last_record->msgId, ids[0]) << "the older hit, second in the list";
  nav_->popViewController(false);
  driver_.settle();
  EXPECT_TRUE(nav_->isNavigationBarHidden()) << "back at the active search";
  // The search is still active after coming back, with the navigation bar hidden. Cancelling must
  // leave the screen and bring the bar back; with no chat screen on the stack it ends on the root.
  view_->cancelButtonClicked(view_->searchBar());
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->topViewController(), root_.get());
  EXPECT_FALSE(nav_->isNavigationBarHidden());
}

// Three ways out are compared. Back goes one screen when the chat is not on the stack. With the
// stack root, chat, details, search, the right button goes one screen to the details, while cancel
// passes over the details to the chat.
TEST_F(ChatHistorySearchTest, CancellingReturnsToTheChatNotTheDetails) {
  auto chatScreen = std::make_shared<ui::ViewController>();
  auto details = std::make_shared<HsDetailsStandIn>();
  view_ = std::make_shared<ChatHistorySearchView>();
  view_->convId = "2002";
  view_->setQuery(query_.query());
  nav_->pushViewController(details, false);
  driver_.settle();
  // Without the chat screen on the stack the back button goes one screen.
  nav_->pushViewController(view_, false);
  driver_.settle();
  view_->backButtonPress();
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->topViewController(), details.get());

  auto talk = chat::talkSessionViewController::getTalkSession();
  // Puts the shared chat screen below the details, so that one step back and a return to the chat
  // end on different screens.
  nav_->setViewControllers({root_, talk, details, view_}, false);
  driver_.settle();
  view_->rightButtonPress();
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->topViewController(), details.get()) << "the right button goes back to the details";
  // The same screen object is shown a second time, and its search must be active again before
  // cancel can be tried.
  nav_->pushViewController(view_, false);
  driver_.settle();
  ASSERT_TRUE(view_->displayController().isActive());
  view_->cancelButtonClicked(view_->searchBar());
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->topViewController(), talk.get());
  EXPECT_FALSE(view_->displayController().isActive());
  EXPECT_FALSE(nav_->isNavigationBarHidden()) << "the chat shows its bar again";
}

TEST_F(ChatHistorySearchTest, OpenedByNameTakesTheDetailsArguments) {
  // Registers the class name; makeScreen() below depends on it to create the screen.
  installChatHistorySearchView();
  // The type arrives as text, "1", and is read as a number; left out, it is 0. A missing name is
  // filled in, here as "t2002". The conversation id is required, and an unknown key such as
  // "colour" makes the whole call fail even when the id is there.
  struct Case {
    platform::Dictionary arguments;
    bool accepted;
    std::string convName;
    std::int32_t talkType;
  } cases[] = {
      {{{"convId", "g1"}, {"convName", "Team"}, {"talkType", "1"}}, true, "Team", 1},
      {{{"convId", "2002"}}, true, "t2002", 0},
      {{{"convName", "Team"}}, false, "", 0},
      {{{"convId", "g1"}, {"colour", "red"}}, false, "", 0},
  };
  for (const Case& c : cases) {
    auto screen = ui::makeScreen(ChatHistorySearchView::kClassName);
    auto* search = dynamic_cast<ChatHistorySearchView*>(screen.get());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->setOpenArguments(c.arguments).isOk(), c.accepted);
    // After a refusal only the error counts; the fields are not looked at.
    if (!c.accepted) continue;
    EXPECT_EQ(search->convId, c.arguments.stringForKey("convId"));
    EXPECT_EQ(search->convName, c.convName);
    EXPECT_EQ(search->talkType, c.talkType);
  }
}

TEST_F(ChatHistorySearchTest, RowMarksFollowTheSendState) {
  // Only the user's own messages, those of 1001, carry a mark. States 0 and 2 turn the spinner, 1
  // shows nothing and 3 shows the failure mark. The same state 3 on a message of 2002 shows
  // neither.
  struct Case {
    int sender, sendFlag;
    bool spinning, failed;
  } cases[] = {{1001, 0, true, false}, {1001, 1, false, false}, {1001, 2, true, false},
               {1001, 3, false, true},  {2002, 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sender) + "/" + std::to_string(c.sendFlag));
    ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
    const auto ids = storeRecords("2002", {500000}, c.sender, store::kMsgTypeText, "hello");
    // Changes every record in the table, which is just the one stored above, as the table was
    // emptied first.
    ASSERT_EQ(raw->exec("UPDATE conv_records SET send_flag=" + std::to_string(c.sendFlag)), "");
    open("2002", chat::kTalkTypeSingle);
    auto cell = view_->cellForRow(*view_->chatHistoryTable(), ui::IndexPath::forRow(1, 0));
    auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(chat::msgtag::kSpinner));
    ui::View* fail = cell->viewWithTag(chat::msgtag::kFailMark);
    ASSERT_TRUE(spinner && fail);
    EXPECT_EQ(spinner->isAnimating(), c.spinning);
    EXPECT_EQ(!fail->isHidden(), c.failed);
    nav_->popToRootViewController(false);
    driver_.settle();
  }
}

// A picture, voice or long message whose file is not on the device is marked
// as coming; one whose download failed for good (send state -1) is left
// alone, a picture always asks again.
TEST_F(ChatHistorySearchTest, RowsWithoutTheirFileAreMarkedAsComing) {
  // State -1 stops the fetch for a voice or long message but not for a picture, hence the two rows
  // for each of these types. Text has no file to fetch, so it is not marked.
  struct Case {
    int type, sendFlag;
    bool coming;
  } cases[] = {{store::kMsgTypeRecord, 1, true},  {store::kMsgTypeRecord, -1, false},
               {store::kMsgTypeLongMsg, 1, true}, {store::kMsgTypeLongMsg, -1, false},
               {store::kMsgTypePic, 1, true},     {store::kMsgTypePic, -1, true},
               {store::kMsgTypeText, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.sendFlag));
    ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
    // The body is made up, for example "missing" followed by the type number, so no file on the
    // device belongs to it.
    storeRecords("2002", {500000}, 2002, c.type, "missing" + std::to_string(c.type));
    ASSERT_EQ(raw->exec("UPDATE conv_records SET send_flag=" + std::to_string(c.sendFlag)), "");
    open("2002", chat::kTalkTypeSingle);
    ASSERT_EQ(view_->history().convRecordArray.size(), 1u);
    // The returned cell is not used. The call is made for what preparing the row does to the
    // record, which is checked next.
    view_->cellForRow(*view_->chatHistoryTable(), ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(view_->history().convRecordArray[0]->isDownLoading, c.coming);
    nav_->popToRootViewController(false);
    driver_.settle();
  }
}

}  // namespace
}  // namespace conversations
