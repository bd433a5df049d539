// The conversation list's search and the message-search screen it opens:
// the minimum length, answers of a search whose text changed are dropped,
// the two result sections, and what a tap opens (one hit: the chat at it;
// several: the message-search screen).
#include "conversations/conv_search.h"

#include <gtest/gtest.h>

#include <mutex>

#include "chat/talk_session_view_controller.h"
#include "conversations/query_result_cell.h"
#include "conversations/query_result_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/uvarlo_config.h"
#include "platform/format.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"

namespace conversations {
namespace {

namespace ui = platform::ui;

// Builds one search hit. With hits at 0 the helper gives the conversation no last_record, which
// makes a title hit or a row without a message hit. Above 0 it adds a message whose body holds
// "plan", the text most tests here search for.
std::shared_ptr<store::Conversation> hitConv(const std::string& id, const std::string& title, std::int32_t hits = 0,
                                           std::int32_t type = store::kConvTypeGroup) {
  auto conv = std::make_shared<store::Conversation>();
  conv->conv_id = id;
  conv->conv_type = type;
  conv->conv_title = title;
  if (hits > 0) {
    conv->last_record = std::make_shared<store::ConvRecord>();
    conv->last_record->msgId = 7;
    conv->last_record->msg_body = "the plan is ready";
    conv->last_record->send_flag = 1;
    // The number of matching messages travels in tryCount, and a tap on the row is decided by it:
    // hitConv("2", "team", 1) opens the chat at the message, hitConv("3", "board", 3) opens the
    // message-search screen.
    conv->last_record->tryCount = hits;
  }
  return conv;
}

// The list screen as far as the search needs it: its table and the answers
// it hands to the search for the results table.
class SearchListScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::shared_ptr<ui::TableView> list = std::make_shared<ui::TableView>();
  // Null until viewDidLoad has run, and the table callbacks below dereference it unchecked for
  // both tables. It must therefore be set before a table is laid out.
  std::shared_ptr<ConvSearch> search;
  // Conversations the search passed to the host's openConversation instead of opening a chat
  // itself. They are recorded and nothing is pushed, so the navigation stack stays as it was.
  std::vector<std::shared_ptr<store::Conversation>> openedThroughList;

  void viewDidLoad() override {
    list->setFrame(view()->bounds());
    list->setDataSource(sharedAs<ui::TableViewDataSource>());
    list->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(list);
    ConvSearchHost host;
    // The host holds a plain pointer to this screen, and openConversation captures it too. The
    // screen owns the search, so neither may be used once the screen is gone.
    host.controller = this;
    host.listTable = list;
    host.openConversation = [this](std::shared_ptr<store::Conversation> c) { openedThroughList.push_back(c); };
    search = ConvSearch::create(std::move(host));
    // The screen is data source and delegate of the results table as well as of its own list. Both
    // tables thus call the same methods, and each method has to ask isResultsTable first.
    search->initSearch(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  }
  std::size_t numberOfSections(ui::TableView& t) override {
    return search->isResultsTable(t) ? search->numberOfSections(t) : 1;
  }
  std::size_t numberOfRows(ui::TableView& t, std::size_t s) override {
    // The list's own table reports one section with no rows. The fallback cell and the fallback
    // height of 74 below just complete the interface for it.
    return search->isResultsTable(t) ? search->numberOfRows(t, s) : 0;
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, ui::IndexPath p) override {
    return search->isResultsTable(t) ? search->cellForRow(t, p) : std::make_shared<ui::TableViewCell>();
  }
  double heightForRow(ui::TableView& t, ui::IndexPath p) override {
    return search->isResultsTable(t) ? search->heightForRow(t, p) : 74;
  }
  std::optional<double> heightForHeader(ui::TableView& t, std::size_t s) override {
    return search->isResultsTable(t) ? search->heightForHeader(t, s) : std::nullopt;
  }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& t, std::size_t s) override {
    return search->isResultsTable(t) ? search->viewForHeader(t, s) : nullptr;
  }
};

// Store answers the test hands out, optionally held back until released.
struct SearchStoreFake {
  // Taken by the worker inside the queries and by the main thread in release() and askedNow(). The
  // tests fill titled, records and hold without it, which works because they do so before starting
  // the search that reads them.
  std::mutex mu;
  platform::CondVar cv;  // parks the worker where the virtual clock sees it
  // Parks the title query alone; the records query does not look at it. Holding the first of the
  // two queries leaves a test time to change the text between them.
  bool hold = false;
  // The queries in call order, for example "title plan" then "records plan". It is not emptied
  // between searches, so a full search adds two entries to whatever is there.
  std::vector<std::string> asked;
  ConvList titled;
  ConvList records;

  ConvSearchQueries queries() {
    return {[this](const std::string& t) -> std::optional<ConvList> {
              std::unique_lock<std::mutex> lock(mu);
              // Logged before the wait, so a test can see that the worker has entered the title
              // query while it is still parked there.
              asked.push_back("title " + t);
              // Returns at once when hold is false. While parked it gives up the mutex, without
              // which askedNow() and release() would block the main thread.
              cv.wait(lock, [this] { return !hold; });
              return titled;
            },
            [this](const std::string& t) -> std::optional<ConvList> {
              std::lock_guard<std::mutex> lock(mu);
              asked.push_back("records " + t);
              return records;
            }};
  }
  // Clears the flag under the lock and then wakes the worker, whose predicate now passes. With
  // nobody waiting it has no effect, so TearDown can call it after any test.
  void release() {
    std::lock_guard<std::mutex> lock(mu);
    hold = false;
    cv.notifyAll();
  }
  std::vector<std::string> askedNow() {
    std::lock_guard<std::mutex> lock(mu);
    // Handed back as a copy made under the lock, since the worker may append while the caller is
    // still comparing.
    return asked;
  }
};

class ConvSearchTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
    nav_ = std::make_shared<ui::NavigationController>(screen_);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    // The search is created in the screen's viewDidLoad, so the window must be up and settled
    // before search() can be dereferenced on the next line.
    driver_.settle();
    search().setQueries(store_.queries());
  }
  void TearDown() override {
    // Comes first so that a test that stopped while holding the store does not leave the worker
    // parked. The loading view and the talk session are shared objects that outlive the fixture,
    // which is why they are put back by hand below.
    store_.release();
    dismissDialogs();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    driver_.waitForAnimations();
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    driver_.settle();
  }
  ConvSearch& search() { return *screen_->search; }
  ui::TableView& results() { return search().displayController().searchResultsTableView(); }

  // Types the text into the bar (which begins the search) and presses search.
  void searchFor(const std::string& text) {
    // A failed ASSERT here leaves this helper and not the calling test, which then carries on to
    // its own wait.
    ASSERT_TRUE(search().searchBar().becomeFirstResponder());
    search().searchBar().setText(text);
    search().searchBar().searchField().pressReturn();
  }
  bool waitAnswered(std::size_t asked) {
    // Waits for the queries and then for the loading view to stop blocking touches, which is when
    // the answer has reached the screen. `asked` is the total since the test began: 2 after one
    // full search, `before + 2` when earlier searches have run. Each wait gives up after 5 seconds
    // of virtual time.
    return platform::VirtualTime::runUntil([&] { return store_.askedNow().size() >= asked; }, 5) &&
           platform::VirtualTime::runUntil([] { return !foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); },
                                           5);
  }
  void dismissDialogs() {
    // Presses the first button of the topmost dialog and lets it animate away before looking
    // again. The bound of five ends the loop even if a dialog refuses to go.
    for (int i = 0; i < 5 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
  }

  // Declared first, so the fake measurer is in place before the window and the screen are
  // constructed and is removed after they are destroyed.
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<SearchListScreen> screen_ = std::make_shared<SearchListScreen>();
  std::shared_ptr<ui::NavigationController> nav_;
  SearchStoreFake store_;
  ui::UIDriver driver_;
};

TEST_F(ConvSearchTest, MinimumLengthFromTheConfiguration) {
  struct Case {
    std::optional<int> minLen;
    std::string text;
    bool searches;
  };
  // The two Chinese characters are 2 UTF-16 units but 6 bytes in UTF-8. A byte count would let
  // them pass the minimum of 3, so the last row tells the two ways of counting apart.
  const std::vector<Case> cases = {
      {std::nullopt, "a", true},  // absent: any text, one character too
      {2, "a", false},
      {2, "ab", true},
      {2, " a ", false},  // trimmed first
      {2, "计划", true},  // UTF-16 units, as the phone counts
      {3, "计划", false},
  };
  for (const auto& c : cases) {
    foundation::uVarloConfig::getConfig().setSearchTextMinLen(c.minLen ? platform::Value(*c.minLen)
                                                                       : platform::Value());
    // The cases share one store, so the log already holds the entries of earlier rows. Comparing
    // with this count isolates the current one.
    const std::size_t before = store_.askedNow().size();
    searchFor(c.text);
    if (c.searches) {
      EXPECT_TRUE(waitAnswered(before + 2)) << c.text;
      EXPECT_TRUE(ui::visibleDialogs().empty()) << c.text;
    } else {
      // An alert waits for the previous one to finish going.
      ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !ui::visibleDialogs().empty(); }, 3))
          << c.text << ": the search hint";
      // Looked at once the hint is up, when the search has already decided to refuse the text.
      EXPECT_EQ(store_.askedNow().size(), before) << c.text << ": no search";
      EXPECT_EQ(ui::visibleDialogs().back()->dialogTitle(), foundation::StringUtil::getLocalizableString("search_tip"));
    }
    dismissDialogs();
    // Ends the search, so that the next case begins a new one when the bar becomes first responder
    // again.
    search().deactivate();
  }
}

TEST_F(ConvSearchTest, AnswerOfAChangedTextIsDropped) {
  store_.titled = {hitConv("1", "plan A")};
  store_.records = {hitConv("2", "team", 1)};
  store_.hold = true;
  searchFor("plan");
  // One entry in the log means the worker is parked inside the title query for "plan". Changing
  // the text before that would not test an answer already under way.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !store_.askedNow().empty(); }, 5));
  // The text changes while the worker is inside the title search.
  search().searchBar().setText("planet");
  // Lets the title query return while the bar already reads "planet". The search must notice the
  // difference before it goes on to the messages.
  store_.release();
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return !foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }, 5))
      << "a dropped answer still takes the loading view away";
  EXPECT_EQ(store_.askedNow(), (std::vector<std::string>{"title plan"})) << "the message search is skipped";
  EXPECT_TRUE(search().convSearchResults().empty());
  EXPECT_TRUE(search().searchResults().empty());

  // The next search of the current text shows its answer.
  search().searchBar().searchField().pressReturn();
  // The log is cumulative: "title plan" from the dropped search, then "title planet" and "records
  // planet" from this one, 3 in all. The fake gives the same lists for any text, so one row per
  // section is expected.
  ASSERT_TRUE(waitAnswered(3));
  EXPECT_EQ(search().convSearchResults().size(), 1u);
  EXPECT_EQ(search().searchResults().size(), 1u);
}

TEST_F(ConvSearchTest, ResultsTableHasTwoSectionsWithHeaders) {
  store_.titled = {hitConv("1", "plan A")};
  // Two message hits against one title hit give the sections different row counts, so a mix-up of
  // section 0 (conversations) and section 1 (messages) would show.
  store_.records = {hitConv("2", "team", 1), hitConv("3", "board", 3)};
  searchFor("plan");
  ASSERT_TRUE(waitAnswered(2));
  ui::TableView& t = results();
  driver_.settle();
  ASSERT_TRUE(search().displayController().isShowingResults());
  EXPECT_EQ(t.numberOfSections(), 2u);
  EXPECT_EQ(t.numberOfRowsInSection(0), 1u);
  EXPECT_EQ(t.numberOfRowsInSection(1), 2u);
  EXPECT_EQ(search().heightForHeader(t, 0), 40);
  auto h0 = std::dynamic_pointer_cast<QueryResultHeaderCell>(search().viewForHeader(t, 0));
  auto h1 = std::dynamic_pointer_cast<QueryResultHeaderCell>(search().viewForHeader(t, 1));
  ASSERT_TRUE(h0 && h1);
  EXPECT_EQ(h0->label().text(), foundation::StringUtil::getAppLocalizableString("main_chats"));
  EXPECT_EQ(h1->label().text(), foundation::StringUtil::getLocalizableString("conv_records"));
  EXPECT_FALSE(search().canEditRow(t, {0, 0}));

  auto cell = std::dynamic_pointer_cast<QueryResultCell>(search().cellForRow(t, {1, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->detailView()->specialStr, "plan") << "message hits colour the search text";
  // The message-search screen uses the same cell class but shows the time there, so the cell has
  // to be told which of the two it is serving.
  EXPECT_TRUE(cell->timeLabel()->isHidden());
  EXPECT_FALSE(search().searchResults()[0]->displayRcvMsgFlag);

  // Clearing the text empties both sections at once.
  search().searchBar().setText("");
  // Checked with no wait in between: the sections must be empty by the time setText returns. An
  // empty section then has header height 0 and no header view.
  EXPECT_TRUE(search().convSearchResults().empty());
  EXPECT_TRUE(search().searchResults().empty());
  EXPECT_EQ(search().heightForHeader(t, 1), 0);
  EXPECT_EQ(search().viewForHeader(t, 1), nullptr);
}

TEST_F(ConvSearchTest, NoMatchShowsTheNoResultsText) {
  // Both lists of the fake are still empty, so the queries succeed with nothing found, which
  // differs from answering nullopt.
  searchFor("zzz");
  ASSERT_TRUE(waitAnswered(2));
  ui::Label* label = search().displayController().noResultsLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), foundation::StringUtil::getLocalizableString("no_search_result"));
  EXPECT_EQ(label->superview(), &results());
}

TEST_F(ConvSearchTest, OneHitOpensTheChatAtItThreeOpenTheMessageSearch) {
  auto one = hitConv("2", "team", 1);
  auto three = hitConv("3", "board", 3);
  auto none = hitConv("4", "quiet", 0);
  // The order here fixes the rows of section 1 used below: {1, 0} has one hit, {1, 1} has three
  // and {1, 2} has no message at all.
  store_.records = {one, three, none};
  searchFor("plan");
  ASSERT_TRUE(waitAnswered(2));

  search().didSelectRow(results(), {1, 0});
  driver_.waitForAnimations();
  auto talk = chat::talkSessionViewController::getTalkSession();
  ASSERT_EQ(nav_->topViewController(), talk.get());
  EXPECT_EQ(talk->fromType, chat::kFromMsgSearchHit);
  // Compares pointers, so the chat must receive the very object the store returned, whose
  // last_record tells it which message to show.
  EXPECT_EQ(talk->fromConv, one) << "the conversation carrying the hit";
  EXPECT_EQ(talk->convId, "2");
  EXPECT_EQ(talk->talkType, store::kConvTypeGroup);
  EXPECT_EQ(talk->titleStr, "team");
  // Going back to the list lets the next tap start from the same place. The search keeps its
  // results meanwhile, so the row numbers stay valid.
  nav_->popToRootViewController(false);
  driver_.settle();

  search().didSelectRow(results(), {1, 1});
  driver_.waitForAnimations();
  auto* screen = dynamic_cast<QueryResultViewController*>(nav_->topViewController());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->conv, three);
  EXPECT_EQ(screen->searchStr, "plan");
  nav_->popToRootViewController(false);
  driver_.settle();

  search().didSelectRow(results(), {1, 2});
  driver_.waitForAnimations();
  // The animations are waited for first, so that a screen pushed by mistake would already be on
  // top.
  EXPECT_EQ(nav_->topViewController(), screen_.get()) << "no hit opens nothing";
}

TEST_F(ConvSearchTest, ConversationHitsOpenTheChatOrTheListsWay) {
  auto chatHit = hitConv("5", "plan B");
  // A conversation of type 5, which the search does not open as a chat but leaves to the list.
  auto broadcast = hitConv("b", "broadcasts", 0, 5);
  store_.titled = {chatHit, broadcast};
  searchFor("plan");
  ASSERT_TRUE(waitAnswered(2));
  search().didSelectRow(results(), {0, 0});
  driver_.waitForAnimations();
  auto talk = chat::talkSessionViewController::getTalkSession();
  ASSERT_EQ(nav_->topViewController(), talk.get());
  EXPECT_EQ(talk->fromType, chat::kFromConvSearchHit);
  // A title hit has no message to jump to, so fromConv stays null, unlike for a message hit. The
  // talk session is shared, so a value left over from an earlier opening would show here.
  EXPECT_EQ(talk->fromConv, nullptr);
  nav_->popToRootViewController(false);
  driver_.settle();

  search().didSelectRow(results(), {0, 1});
  EXPECT_EQ(screen_->openedThroughList, (ConvList{broadcast}));
}

TEST_F(ConvSearchTest, AnAppsEntryAmongTheHitsShowsItsTitleAndOpensTheListsWay) {
  // hitConv adds no message to this entry, so the cell's body has to come from the title.
  auto app = hitConv("200", "store rounds", 0, store::kConvAppPush);
  store_.titled = {app};
  searchFor("store");
  ASSERT_TRUE(waitAnswered(2));
  auto cell = std::dynamic_pointer_cast<QueryResultCell>(search().cellForRow(results(), {0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->detailView()->shownBody(), "store rounds");

  search().didSelectRow(results(), {0, 0});
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->topViewController(), screen_.get()) << "not a chat of type 4";
  EXPECT_EQ(screen_->openedThroughList, (ConvList{app}));
}

TEST_F(ConvSearchTest, EndingDropsTheResultsAndGivesScrollToTopBack) {
  store_.titled = {hitConv("1", "plan A")};
  searchFor("plan");
  ASSERT_TRUE(waitAnswered(2));
  ASSERT_TRUE(search().isActive());
  // As in UIKit, a tap on the status bar scrolls to the top only while a single scroll view on
  // screen has this flag set. List and results table therefore swap it when the search begins and
  // swap it back when it ends.
  EXPECT_FALSE(screen_->list->scrollsToTop());
  EXPECT_TRUE(results().scrollsToTop());
  search().deactivate();
  EXPECT_FALSE(search().isActive());
  EXPECT_TRUE(search().convSearchResults().empty());
  EXPECT_TRUE(screen_->list->scrollsToTop());
  EXPECT_FALSE(results().scrollsToTop());
  EXPECT_TRUE(search().cover().isHidden());
}

// ---- The message-search screen ----------------------------------------------------

TEST_F(ConvSearchTest, MessageSearchScreenListsTheHitsUnderACount) {
  auto conv = hitConv("3", "board");
  // Makes another entry for the same conversation with a message of its own, so the hits differ in
  // msgId and body while convId stays "3".
  auto hit = [&](int id) {
    auto entry = store::Conversation::initWithConversation(*conv);
    entry->last_record = std::make_shared<store::ConvRecord>();
    entry->last_record->msgId = id;
    entry->last_record->msg_body = "plan " + std::to_string(id);
    entry->last_record->send_flag = 1;
    return entry;
  };
  auto screen = std::make_shared<QueryResultViewController>();
  screen->conv = conv;
  screen->searchStr = "plan";
  std::vector<std::shared_ptr<store::Conversation>> hits = {hit(9), hit(8)};
  // Reads `hits` by reference at the time of the call, so an entry added later appears in the next
  // answer. conv and searchStr are set before the push because the query is made with them.
  screen->setQuery([&](const store::Conversation& c, const std::string& text) -> std::optional<ConvList> {
    EXPECT_EQ(c.conv_id, "3");
    EXPECT_EQ(text, "plan");
    return hits;
  });
  nav_->pushViewController(screen, false);
  driver_.settle();
  EXPECT_EQ(screen->title(), "board");
  ui::TableView& t = *screen->tableView();
  ASSERT_EQ(t.numberOfRowsInSection(0), 2u);
  auto header = std::dynamic_pointer_cast<QueryResultHeaderCell>(screen->viewForHeader(t, 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->label().text(),
            platform::format(foundation::StringUtil::getLocalizableString("records_num_of_match"), {2, "plan"}));
  auto cell = std::dynamic_pointer_cast<QueryResultCell>(screen->cellForRow(t, {0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->detailView()->msgBody, "plan 9");
  EXPECT_FALSE(cell->timeLabel()->isHidden()) << "hits show their time";
  ASSERT_NE(screen->backButton(), nullptr);
  EXPECT_EQ(screen->backButton()->currentTitle(), foundation::StringUtil::getAppLocalizableString("main_chats"))
      << "no unread messages: the chats title alone";

  // The count follows the entries when the screen appears again.
  hits.push_back(hit(7));
  // Covering the screen and uncovering it makes it appear again, which must repeat the query. The
  // header then counts 3 instead of 2.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  nav_->popViewController(false);
  driver_.settle();
  EXPECT_EQ(std::dynamic_pointer_cast<QueryResultHeaderCell>(screen->viewForHeader(t, 0))->label().text(),
            platform::format(foundation::StringUtil::getLocalizableString("records_num_of_match"), {3, "plan"}));

  // The second row is the entry with msgId 8. hit(7) was appended behind it, so hits[1] is still
  // the same object.
  screen->didSelectRow(t, {0, 1});
  driver_.waitForAnimations();
  auto talk = chat::talkSessionViewController::getTalkSession();
  ASSERT_EQ(nav_->topViewController(), talk.get());
  EXPECT_EQ(talk->fromType, chat::kFromMsgSearchHit);
  EXPECT_EQ(talk->fromConv, hits[1]);
  EXPECT_EQ(talk->convId, "3");
}

TEST_F(ConvSearchTest, MessageSearchScreenOpenedByNameNeedsAStoredConversation) {
  QueryResultViewController screen;
  // Three refusals: a conversation with an unknown key in place of the search text, a search text
  // without a conversation, and an id the store does not have. After all of them conv is still
  // null, so a refused opening leaves no conversation behind.
  EXPECT_FALSE(screen.setOpenArguments(platform::Dictionary{{"convId", "3"}, {"colour", "red"}}).isOk());
  EXPECT_FALSE(screen.setOpenArguments(platform::Dictionary{{"searchStr", "plan"}}).isOk()) << "no conversation";
  EXPECT_FALSE(screen.setOpenArguments(platform::Dictionary{{"convId", "nowhere"}, {"searchStr", "plan"}}).isOk());
  EXPECT_EQ(screen.conv, nullptr);
}

}  // namespace
}  // namespace conversations
