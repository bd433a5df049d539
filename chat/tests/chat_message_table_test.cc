// The chat message table over the platform table: rows and sections by chat
// kind, the loading row, mass headers, the work a row starts only when it is
// built (once per record) and stops when it leaves, multi-select taps, robot
// clicks, refreshing for another conversation and opening at a search hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "broadcast/mass_dao.h"
#include "chat/chat_message_table.h"
#include "chat/chat_seams.h"
#include "chat/render/parent_msg_cell.h"
#include "connection/conn.h"
#include "foundation/user_defaults.h"
#include "platform/ui/alert.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/text_input.h"
#include "platform/ui/label.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;

// Counts the cells the table builds, by position.
class CountingTable final : public ChatMessageTable {
 public:
  using ChatMessageTable::ChatMessageTable;
  // The count goes up before the base class builds the cell, and a rebuild of the same path adds
  // to its entry. A reload therefore shows as a higher number, not as a new key.
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override {
    ++built[indexPath];
    return ChatMessageTable::cellForRow(table, indexPath);
  }
  // Sums the builds rather than the paths: a row built twice counts as 2, so tests can tell a
  // rebuild from a first build.
  std::size_t builtCount() const {
    std::size_t n = 0;
    for (const auto& [path, count] : built) n += count;
    return n;
  }
  // Public so that a test can clear it and count from zero after its own setup.
  std::map<ui::IndexPath, int> built;
};

// Puts one CountingTable on a 320 x 480 screen inside a window and navigation controller, over the
// store the base fixture opens. Tests drive it by changing state_ directly and then reloading or
// calling the table's methods, so a change to state_ alone is not yet on screen.
class ChatMessageTableTest : public store::testing::ConvStoreTest {
 protected:
  // The base runs first because addConv needs its store. The process-wide hooks are saved before a
  // test can replace them.
  void SetUp() override {
    ConvStoreTest::SetUp();
    // What the launch's features installed (downloads, pictures, alert
    // answers; once per process) comes back after each test's own.
    savedRowWork_ = chatRowWork();
    savedAlertRouter_ = chatAlertRouter();
    addConv("2002", kTalkTypeSingle);
    table_ = std::make_shared<CountingTable>(state_);
    screen_->view()->setFrame(ui::Rect(0, 0, 320, 480));
    auto tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 480), ui::TableViewStyle::Plain);
    // tableView() dereferences state_.chatTableView, which the fixture never sets itself, so
    // attach has to come before any use of that helper.
    table_->attach(tableView);
    screen_->view()->addSubview(tableView);
    // Hands out a raw pointer while screen_ keeps ownership. The robot test expects this same
    // controller as the object of the posted notification.
    table_->host().screen = [this]() -> ui::ViewController* { return screen_.get(); };
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  void TearDown() override {
    // The tests install lambdas that capture their own locals by reference. Left in place, these
    // would outlive the test and refer to dead variables when a later test builds a row.
    setChatRowWork(savedRowWork_);
    setChatAlertRouter(savedAlertRouter_);
    window_->setRootViewController(nullptr);
    ConvStoreTest::TearDown();
  }
  ui::TableView& tableView() { return *state_.chatTableView; }
  ChatRowWork savedRowWork_;
  ChatAlertRouter savedAlertRouter_;
  // Received records of one type, `n` of them, a second apart.
  void show(std::size_t n, std::int32_t type, std::int32_t firstId = 1) {
    // Appends to convRecordArray without clearing it. A second call needs a firstId past the ids
    // already used, as with 31 after 30 records, and a test wanting a fresh list clears the array
    // first.
    for (std::size_t i = 0; i < n; ++i) {
      auto r = std::make_shared<store::ConvRecord>();
      r->msgId = firstId + static_cast<std::int32_t>(i);
      r->msg_type = type;
      r->msg_flag = 1;
      r->emp_id = 2002;
      // The body follows the id, so record 1 reads "b1". The row height test writes that text back
      // to return to the one-line height.
      r->msg_body = "b" + std::to_string(r->msgId);
      r->msg_time = std::to_string(1000 + i);
      // Copied from the state at this moment, so a test sets talkType before calling show.
      r->conv_type = state_.talkType;
      state_.convRecordArray.push_back(r);
    }
    tableView().reloadData();
    driver_.settle();
  }
  // Stores `n` texts of conversation 2002 at times from `time`, `step`
  // apart; their record ids in order.
  std::vector<std::int32_t> store(int n, int time, int step, int firstOrigin) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < n; ++i) {
      const std::string origin = std::to_string(firstOrigin + i);
      // The origin id also makes the body: firstOrigin 100 with i = 15 gives "m115". With step 0
      // all records of the call share one time. A refused record fails the test and adds no id, so
      // the returned list would then be shorter than n.
      auto stored = dao().addConvRecord_temp(msg("2002", 2002, origin, std::to_string(time + i * step), "m" + origin));
      EXPECT_TRUE(stored);
      if (stored) ids.push_back((*stored)["msg_id"].intValue());
    }
    return ids;
  }

  // Declared before table_, which is built over it, so the table's pointer is released before the
  // state is destroyed.
  ChatScreenState state_;
  std::shared_ptr<CountingTable> table_;
  std::shared_ptr<ui::ViewController> screen_ = std::make_shared<ui::ViewController>();
  // Its initializer uses screen_, so screen_ must stay declared above it.
  std::shared_ptr<ui::NavigationController> nav_ = std::make_shared<ui::NavigationController>(screen_);
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(ChatMessageTableTest, SectionsRowsAndTheLoadingRowFollowTheChatKind) {
  struct Case {
    std::int32_t talkType;
    std::size_t records;
    std::int32_t offset;
    // rowsInLast is read from section sections - 1, while loadingHeight is read from section 0,
    // row 0, where the loading row sits for all kinds.
    std::size_t sections, rowsInLast;
    double loadingHeight;
  };
  const Case cases[] = {
      {kTalkTypeSingle, 0, 0, 1, 1, 1},      // an empty chat: the 1-point loading row alone
      {kTalkTypeGroup, 3, 20, 1, 4, 40},     // older records still in the store
      {kTalkTypeMassMessage, 3, 0, 1, 4, 1},
      {kTalkTypeMassChat, 3, 5, 4, 1, 40},   // a section per record
      {kTalkTypeServiceAccount, 2, 0, 3, 1, 1},
  };
  for (const Case& c : cases) {
    // show appends, so without this the records of the previous case would be counted too.
    state_.convRecordArray.clear();
    state_.talkType = c.talkType;
    state_.offset = c.offset;
    show(c.records, store::kMsgTypeGroupInfo);
    SCOPED_TRACE(c.talkType);
    EXPECT_EQ(tableView().numberOfSections(), c.sections);
    EXPECT_EQ(tableView().numberOfRowsInSection(c.sections - 1), c.rowsInLast);
    // The height follows offset: 20 and 5 mean more to load and give 40 points, 0 gives 1 point.
    // The row itself stays in either case, which is why 3 group records make 4 rows and 3 mass
    // chat records make 4 sections.
    EXPECT_EQ(tableView().rectForRow(ui::IndexPath::forRow(0, 0)).size.height, c.loadingHeight);
  }
}

TEST_F(ChatMessageTableTest, AMassChatStampsItsSectionsWithDateCells) {
  state_.talkType = kTalkTypeMassChat;
  show(3, store::kMsgTypeText);
  // show gives all records one type, so the notice is made afterwards and needs the reload below
  // to reach the table.
  state_.convRecordArray[1]->msg_type = store::kMsgTypeGroupInfo;
  state_.convRecordArray[0]->isTimeDisplay = true;
  state_.convRecordArray[0]->msgTimeDisplay = "10:05";
  state_.convRecordArray[1]->isTimeDisplay = true;  // a notice shows no date
  tableView().reloadData();
  driver_.settle();
  // Section 0 is the loading row and record i has section i + 1. Record 0, a stamped text, gives
  // 30; record 1 is a notice and gives 0 although stamped; record 2 is an unstamped text and still
  // gives 30.
  const double headers[] = {0, 30, 0, 30};
  for (std::size_t s = 0; s < 4; ++s) {
    // The height is optional. An absent one becomes -1, so it can't pass for a real height of 0.
    EXPECT_EQ(table_->heightForHeader(tableView(), s).value_or(-1), headers[s]) << s;
  }
  auto stamped = table_->viewForHeader(tableView(), 1);
  ASSERT_NE(stamped, nullptr);
  auto* date = dynamic_cast<ui::Label*>(stamped->viewWithTag(101));  // the DateCell's time text
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->text(), "10:05");
  EXPECT_EQ(table_->viewForHeader(tableView(), 2), nullptr);
  EXPECT_EQ(table_->viewForHeader(tableView(), 3), nullptr) << "not stamped: the 30-point gap stays empty";
}

TEST_F(ChatMessageTableTest, OnlyBuiltRowsStartTheirDownloadOnceAndLeavingRowsDetach) {
  std::map<std::int32_t, int> starts;
  std::vector<std::int32_t> detached;
  // Goes in before show, because building a row is what starts its download.
  updateChatRowWork([&](ChatRowWork& w) {
    w.downloadResumeFile = [&](std::int32_t id, ui::TableViewCell* cell) {
      EXPECT_NE(cell, nullptr);
      ++starts[id];
    };
    w.detachProgress = [&](const ChatRowWork::Record& r) { detached.push_back(r->msgId); };
  });
  show(200, store::kMsgTypeRecord);  // voice without its file
  const auto inView = tableView().indexPathsForVisibleRows();
  const std::size_t visible = inView.size();
  ASSERT_GT(visible, 1u);
  ASSERT_LT(visible, 50u) << "only the rows in view are built";
  EXPECT_LT(table_->builtCount(), 50u);
  std::set<std::int32_t> shownIds;
  for (const auto& path : inView) {
    // show numbers the records from 1, so index i has id i + 1. The loading row has no record and
    // yields a negative index, which is skipped.
    if (const std::int32_t i = state_.getIndexByIndexPath(path); i >= 0) shownIds.insert(i + 1);
  }
  // Equal sizes together with the per-id check below mean the two sets are the same: no visible
  // record was left out, and none outside the view was started.
  EXPECT_EQ(starts.size(), shownIds.size());  // every record row in view, once
  for (std::int32_t id : shownIds) EXPECT_EQ(starts.count(id), 1u) << id;

  // Built again while downloading: no second start.
  tableView().reloadData();
  driver_.settle();
  for (const auto& [id, n] : starts) EXPECT_EQ(n, 1) << id;
  // Proves the reload did build cells again. Without it, the single start per id could just mean
  // that nothing was rebuilt.
  EXPECT_GT(table_->builtCount(), visible);

  // Scrolled to the end: the rows that left stop reporting progress.
  table_->scrollToEnd();
  driver_.settle();
  // Id 200 is the last record, so its download can only begin once the scroll has brought its row
  // into view.
  EXPECT_EQ(starts.count(200), 1u);
  for (std::int32_t id : shownIds) {
    EXPECT_NE(std::find(detached.begin(), detached.end(), id), detached.end()) << id << " left without detaching";
  }
  // Reaching the end must not build the rows passed over on the way; with 200 records, that would
  // start far more than 100 downloads.
  EXPECT_LT(starts.size(), 100u);
}

TEST_F(ChatMessageTableTest, OnlyNewCellsGetTheirHooksAndHeadGesturesOnce) {
  // These cells are built while the video hook is not yet installed, so none of them appears in
  // hooked.
  show(30, store::kMsgTypeRecord);
  // Installed after the table built its first cells: still reaches the
  // cells it creates later, each once however often rows are rebuilt.
  std::map<ui::TableViewCell*, int> hooked;
  int hooks = 0;
  updateChatScreenCellHooks([&](ChatCellHooks& h) {
    h.addSingleTapToVideoOfCell = [&](ui::TableViewCell& cell) {
      ++hooks;
      ++hooked[&cell];
    };
  });
  // Starts at id 31 to follow the 30 records already shown. The different message type makes the
  // table create cells after the hook is in place.
  show(30, store::kMsgTypeVideo, 31);
  table_->scrollToEnd();
  driver_.settle();
  for (int i = 0; i < 3; ++i) {
    tableView().reloadData();
    driver_.settle();
  }
  // The hook captures hooks and hooked by reference and TearDown doesn't reset the cell hooks. It
  // is cleared before the first ASSERT, since a failing ASSERT leaves the test at once.
  updateChatScreenCellHooks([](ChatCellHooks& h) { h = {}; });
  ASSERT_GT(hooks, 0);
  for (const auto& [cell, n] : hooked) EXPECT_EQ(n, 1) << "a reused cell got its hook again";
  EXPECT_LT(static_cast<std::size_t>(hooks), table_->builtCount());
  for (const auto& path : tableView().indexPathsForVisibleRows()) {
    // The loading row has no record and no head view to look at.
    if (state_.getIndexByIndexPath(path) < 0) continue;
    ui::View* head = tableView().cellForRow(path)->viewWithTag(msgtag::kHead);
    ASSERT_NE(head, nullptr);
    // Recognizers stay on a reused cell, so adding them at every build would give 4 after one
    // reuse.
    EXPECT_EQ(head->gestureRecognizers().size(), 2u) << "tap and press, once";
  }
}

TEST_F(ChatMessageTableTest, AMultiSelectTapRebuildsOnlyThatRow) {
  show(5, store::kMsgTypeText);
  state_.isEditingConvRecord = true;
  // Drops the builds made by show, so that the counts below belong to the tap alone.
  table_->built.clear();
  const auto row = state_.getIndexPathByIndex(2);
  table_->didSelectRow(tableView(), row);
  driver_.settle();
  EXPECT_TRUE(state_.convRecordArray[2]->isSelect);
  // A total of 1 together with 1 for this path rules out a full reload, which would have built the
  // other visible rows as well.
  EXPECT_EQ(table_->builtCount(), 1u);
  EXPECT_EQ(table_->built[row], 1);
  EXPECT_TRUE(state_.convRecordArray[2]->isEdit);
  // The loading row selects nothing.
  table_->didSelectRow(tableView(), ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(table_->builtCount(), 1u);
}

// Row heights are kept between reloads only while the chat font size stays:
// a size chosen meanwhile measures the rows again.
TEST_F(ChatMessageTableTest, AReloadAfterAFontSizeChangeMeasuresTheRowsAgain) {
  // Sets a known starting size, so that the later 30 is sure to be a change.
  foundation::UserDefaults::setIntValueWithKey("custom_font_size", 16);
  show(1, store::kMsgTypeText);
  const auto row = state_.getIndexPathByIndex(0);
  const double before = tableView().rectForRow(row).size.height;
  foundation::UserDefaults::setIntValueWithKey("custom_font_size", 30);
  tableView().reloadData();
  driver_.settle();
  EXPECT_GT(tableView().rectForRow(row).size.height, before);
  // The defaults are reached through static calls and TearDown doesn't touch them, so the test
  // puts the key back for those that run after it.
  foundation::UserDefaults::setIntValueWithKey("custom_font_size", 0);
}

// Rows keep their heights across arrivals: a record changed in place is
// measured again when its row is reloaded, not by another record's insert;
// a new width or chat font size measures every row at the next arrival.
TEST_F(ChatMessageTableTest, KeptRowHeightsFollowReloadsTheWidthAndTheFontSize) {
  show(1, store::kMsgTypeText);
  const RecordPtr shown = state_.convRecordArray[0];
  const auto row = state_.getIndexPathByIndex(0);
  // Asks the table anew at each call, so the same lambda gives the height before and after a
  // change.
  auto height = [&] { return tableView().rectForRow(row).size.height; };
  const double oneLine = height();
  std::string longBody;
  // Forty words, "word0 word1 ...", are too wide for one line at 320 points, so the row has to
  // wrap and grow.
  for (int i = 0; i < 40; ++i) longBody += "word" + std::to_string(i) + " ";
  std::int32_t next = 100;
  auto arrive = [&] {
    auto r = std::make_shared<store::ConvRecord>();
    r->msgId = next++;
    r->msg_type = store::kMsgTypeText;
    r->msg_flag = 1;
    r->emp_id = 2002;
    r->msg_body = "b";
    // next has already moved on here: the first arrival has id 100 and time 900 + 101 = 1001, one
    // second after the shown record's 1000. Later arrivals keep rising, so the shown record stays
    // at index 0 and row remains its path.
    r->msg_time = std::to_string(900 + next);
    table_->addOneRecord(r, false);
    driver_.settle();
  };
  auto reload = [&] {
    table_->reloadRowOfRecord(shown);
    driver_.settle();
  };
  shown->msg_body = longBody;
  arrive();
  EXPECT_EQ(height(), oneLine);  // as its cell still shows it
  reload();
  const double wrapped = height();
  EXPECT_GT(wrapped, oneLine);
  shown->msg_body = "b1";
  reload();
  EXPECT_EQ(height(), oneLine);
  shown->isSelect = true;  // what the kept copy holds besides the texts
  shown->msg_body = longBody;
  reload();
  EXPECT_EQ(height(), wrapped);

  // Changed without a reload, so the kept height is still the wrapped one. Falling back to oneLine
  // after the arrival proves that the new width caused the measuring.
  shown->msg_body = "b1";
  tableView().setFrame(ui::Rect(0, 0, 300, 480));
  arrive();
  EXPECT_EQ(height(), oneLine);
  // The same trick for the font: the kept height is that of "b1", and a result above wrapped needs
  // both the long text and the larger size to have been measured.
  shown->msg_body = longBody;
  foundation::UserDefaults::setIntValueWithKey("custom_font_size", 30);
  arrive();
  EXPECT_GT(height(), wrapped);
  foundation::UserDefaults::setIntValueWithKey("custom_font_size", 0);
}

TEST_F(ChatMessageTableTest, RobotClicksSendTextsAndOpenAColleaguesChat) {
  int sends = 0;
  table_->host().sendMessageClick = [&] { ++sends; };
  // Differs from the colleague's id, so the switch to 3003 further down is visible.
  state_.convId = "2101";
  table_->robotClick("年假有几天？", false);
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(state_.audioMessage, "年假有几天？");
  table_->robotClick("", true);  // an empty name is a text too
  EXPECT_EQ(sends, 2);

  platform::NotificationRecorder rec;
  // The second argument asks for a lookup by name. "Cy" is found as employee 3003, so the click
  // changes the chat in state_ and posts the notifications instead of sending a text; sends stays
  // at 2.
  table_->robotClick("Cy", true);
  EXPECT_EQ(sends, 2);
  EXPECT_EQ(state_.convId, "3003");
  EXPECT_EQ(state_.titleStr, "Cy");
  EXPECT_EQ(state_.talkType, kTalkTypeSingle);
  EXPECT_TRUE(state_.needUpdateTag);
  ASSERT_EQ(state_.convEmps.size(), 1u);
  ASSERT_EQ(rec.named("BACK_TO_CONTACTVIEW_FROM_ROBOT").size(), 1u);
  EXPECT_EQ(rec.named("BACK_TO_CONTACTVIEW_FROM_ROBOT")[0].object.object<ui::ViewController>().get(), screen_.get());
  EXPECT_EQ(rec.count("BACK_TO_CONTACTVIEW_FROM_NEWORG"), 1u);

  // Already the chat on top: nothing.
  rec.clear();
  // Reset by hand, because the first click left it true and a second one that set it again would
  // go unnoticed.
  state_.needUpdateTag = false;
  table_->robotClick("Cy", true);
  EXPECT_FALSE(state_.needUpdateTag);
  EXPECT_TRUE(rec.named("BACK_TO_CONTACTVIEW_FROM_ROBOT").empty());
}

TEST_F(ChatMessageTableTest, RefreshEmptiesAtOnceAndLoadsAMillisecondLater) {
  // Times run from 5000 to 5240 and bodies from "m100" to "m124".
  store(25, 5000, 10, 100);
  state_.convId = "2002";
  // Old rows on screen, so that the emptying by refresh can be seen.
  show(3, store::kMsgTypeText);
  state_.needUpdateTag = true;
  table_->refresh();
  EXPECT_FALSE(state_.needUpdateTag);
  EXPECT_TRUE(state_.convRecordArray.empty());
  // Just the loading row: the table has been reloaded along with the emptied array, not left
  // showing rows without records.
  EXPECT_EQ(tableView().numberOfRowsInSection(0), 1u);
  // Stops 0.1 ms short of the delay, then the next advance completes exactly 1 ms. Loading too
  // early or too late fails one of the two checks.
  VirtualTime::advance(0.0009);
  EXPECT_TRUE(state_.convRecordArray.empty());
  VirtualTime::advance(0.0001);
  ASSERT_EQ(state_.convRecordArray.size(), 10u);
  // The newest 10 of the 25 are loaded, oldest first: "m115" to "m124".
  EXPECT_EQ(state_.convRecordArray.front()->msg_body, "m115");
  EXPECT_EQ(state_.offset, 1) << "older records remain";
  EXPECT_TRUE(state_.convRecordArray.front()->isTimeDisplay);
  EXPECT_EQ(tableView().numberOfRowsInSection(0), 11u);
  // Refreshing the same conversation again without a new opener's tag keeps it.
  table_->refresh();
  // Far longer than the delay, so a load that had been scheduled by mistake would have run by now.
  VirtualTime::advance(1);
  EXPECT_EQ(state_.convRecordArray.size(), 10u);
}

TEST_F(ChatMessageTableTest, RefreshOpenedAtASearchHitLoadsAroundTheHit) {
  const auto ids = store(40, 5000, 10, 100);
  auto conv = std::make_shared<store::Conversation>();
  conv->conv_id = "2002";
  conv->conv_type = kTalkTypeSingle;
  // The hit travels as the conversation's last_record. ids[3] is the fourth oldest of 40, with 3
  // records before it and 36 after.
  conv->last_record = dao().getConvRecordByMsgId(std::to_string(ids[3]));
  state_.convId = "2002";
  state_.fromType = kFromMsgSearchHit;
  state_.fromConv = conv;
  state_.needUpdateTag = true;
  table_->refresh();
  EXPECT_TRUE(state_.convRecordArray.empty());
  VirtualTime::advance(0.001);
  // The 3 records before, the hit and the next 16 make 20. The other 36 - 16 = 20 wait in
  // unloadQueryResultArray.
  EXPECT_EQ(state_.convRecordArray.size(), 20u);
  EXPECT_EQ(state_.unloadQueryResultArray.size(), 20u);
  // The row counts the loading row: the hit has index 3, hence row 4.
  EXPECT_EQ(table_->searchHitRow(), 4);
  EXPECT_EQ(state_.offset, 1);
}

TEST_F(ChatMessageTableTest, ASearchHitOpensWithItsRowOnTop) {
  struct Case {
    const char* what;
    int before, after;
    std::size_t shown, held;
    int hitRow;
    bool reversedIds;  // the store's ids run against the times
  };
  // First case: 3 + 1 + 16 = 20 shown and 30 - 16 = 14 held. Second case: 10 of the 25 earlier
  // records plus the hit make 11, nothing is held, and the hit is in row 11, the last one.
  const Case cases[] = {
      {"3 before, 30 after", 3, 30, 20, 14, 4, false},
      {"25 before: the nearest 10", 25, 0, 11, 0, 11, false},
      {"ids against times", 3, 30, 20, 14, 4, true},
  };
  int origin = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one conversation, so records of an earlier case would otherwise be loaded
    // around the new hit. origin runs on across cases and never repeats.
    ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
    const int total = c.before + 1 + c.after;
    // Reversed: stored newest first, so ids fall as times rise.
    std::vector<std::int32_t> ids;
    for (int i = 0; i < total; ++i) {
      const int t = c.reversedIds ? 500000 - i * 60 : 500000 + i * 60;
      auto one = store(1, t, 0, origin++);
      ids.push_back(one.front());
    }
    // Puts the ids back into time order, so that ids[c.before] is the hit with c.before older
    // records in both directions of storing.
    if (c.reversedIds) std::reverse(ids.begin(), ids.end());
    const std::int32_t hitId = ids[static_cast<std::size_t>(c.before)];
    auto conv = std::make_shared<store::Conversation>();
    conv->conv_id = "2002";
    conv->conv_type = kTalkTypeSingle;
    conv->last_record = dao().getConvRecordByMsgId(std::to_string(hitId));
    state_.convId = "2002";
    // Called directly instead of through refresh, so no millisecond delay has to pass first.
    table_->loadSearchResults(*conv);
    driver_.settle();
    EXPECT_EQ(state_.convRecordArray.size(), c.shown);
    EXPECT_EQ(state_.unloadQueryResultArray.size(), c.held);
    EXPECT_EQ(table_->searchHitRow(), c.hitRow);
    EXPECT_EQ(state_.convRecordArray[static_cast<std::size_t>(c.hitRow - 1)]->msgId, hitId);
    EXPECT_EQ(state_.offset, 1);
    // The hit's row at the top of the view (below the bar's inset), unless
    // the rows after it are too few to fill the view.
    ui::TableView& t = tableView();
    const double hitTop = t.rectForRow(ui::IndexPath::forRow(static_cast<std::size_t>(c.hitRow), 0)).y();
    // The furthest the view can scroll. With zero insets, 1000 points of content in a 480-point
    // view stop at 520, so a hit at 600 ends up at offset 520 and not on top. Content shorter than
    // the view stays at minus the top inset.
    const double lowest = std::max(-t.contentInset().top,
                                   t.contentSize().height + t.contentInset().bottom - t.bounds().size.height);
    EXPECT_DOUBLE_EQ(t.contentOffset().y, std::min(hitTop - t.contentInset().top, lowest));
  }
}

TEST_F(ChatMessageTableTest, AMassChatReadsAndWritesTheMassStore) {
  // The same conversation id in both stores: the chat kind picks the store.
  auto& mass = broadcast::MassDAO::getDatabase();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(mass.addConvRecord(platform::Dictionary{
        {"conv_id", "2002"}, {"emp_id", 1001}, {"msg_type", 0}, {"msg_body", "mass " + std::to_string(i)},
        {"msg_time", std::to_string(600000 + i)}, {"read_flag", 0}, {"msg_flag", 0}, {"send_flag", 1}}));
  }
  // One record with another body in the ordinary store: both the count (3 or 1) and the text tell
  // which store was read.
  store(1, 700000, 0, 800);
  state_.convId = "2002";
  state_.talkType = kTalkTypeMassChat;
  table_->getRecordsByConvId();
  ASSERT_EQ(state_.convRecordArray.size(), 3u);
  EXPECT_EQ(state_.convRecordArray.front()->msg_body, "mass 0");
  EXPECT_EQ(tableView().numberOfSections(), 4u);
  const std::int32_t id = state_.convRecordArray.back()->msgId;
  // Read back from the mass store below. The write picks its store by talkType, as the read does,
  // so the kind must be set before either call.
  table_->updateSendFlagByMsgId(std::to_string(id), 3);
  EXPECT_EQ(mass.getSendFlagByMsgId(id), 3);

  state_.talkType = kTalkTypeSingle;
  table_->getRecordsByConvId();
  ASSERT_EQ(state_.convRecordArray.size(), 1u);
  EXPECT_EQ(state_.convRecordArray.front()->msg_body, "m800");
}

TEST_F(ChatMessageTableTest, AHeadPressMentionsTheSenderOnceInAGroupOnly) {
  // Makes 1001 the user, so that the record called own counts as the user's message. The
  // connection is shared by the process, hence the reset at the end.
  connection::conn::getConn().userId.set("1001");
  auto input = std::make_shared<ui::TextView>();
  state_.messageTextField = input;
  auto bob = std::make_shared<store::ConvRecord>();
  bob->emp_id = 2002;
  auto own = std::make_shared<store::ConvRecord>();
  own->emp_id = 1001;
  // iconLongPress takes the gesture state as a plain int.
  const int began = static_cast<int>(ui::GestureState::Began);
  const int changed = static_cast<int>(ui::GestureState::Changed);
  const int ended = static_cast<int>(ui::GestureState::Ended);

  state_.talkType = kTalkTypeSingle;
  table_->iconLongPress(bob, began);
  EXPECT_EQ(input->text(), "") << "a single chat mentions nobody";

  state_.talkType = kTalkTypeGroup;
  input->setText("hi ");
  table_->iconLongPress(bob, began);
  table_->iconLongPress(bob, changed);  // the press goes on: still once
  table_->iconLongPress(bob, ended);
  table_->iconLongPress(own, began);
  table_->iconLongPress(nullptr, began);  // the loading row
  // One mention for five calls: Began on Bob's head appends "@Bob " after the existing text, while
  // Changed, Ended, the user's own head and a null record add nothing.
  EXPECT_EQ(input->text(), "hi @Bob ");
  connection::conn::getConn().userId.set("");
}

TEST_F(ChatMessageTableTest, AHeadTapOpensTheCardAndTheUsersOwnTheOwnProfile) {
  connection::conn::getConn().userId.set("1001");
  // Screens opened by name then arrive as a NotBuiltViewController that keeps the name and
  // arguments, which is what the loop below inspects.
  ui::installNotBuiltStandIn();
  const struct {
    std::int32_t sender;
    const char* screen;
    platform::Dictionary arguments;
  } cases[] = {{2002, "personInfoViewController", {{"empId", "2002"}}},
               {1001, "userInfoViewController", {{"tagType", 1}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    auto r = std::make_shared<store::ConvRecord>();
    r->emp_id = c.sender;
    table_->viewUserInfo(r, ui::IndexPath{0, 0});
    platform::VirtualTime::advance(1);  // the push's animation
    auto* shown = dynamic_cast<ui::NotBuiltViewController*>(nav_->topViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->screenName(), c.screen);
    EXPECT_EQ(shown->openArguments(), c.arguments);
    // Back to the root, so that the next case finds its own screen on top and not the one just
    // checked.
    nav_->popToRootViewController(false);
    platform::VirtualTime::advance(1);
  }
  connection::conn::getConn().userId.set("");
}

TEST_F(ChatMessageTableTest, AlertAnswersGoToTheirSlotsAndTheResendUploadsAgain) {
  show(2, store::kMsgTypePic);
  auto failed = state_.convRecordArray[1];
  // Turns the second record into one of the user's own whose sending failed; show makes received
  // ones.
  failed->msg_flag = 0;
  failed->send_flag = 3;
  dao().addConvRecord_temp(msg("2002", 1001, "700", "7000", "p", store::kMsgTypePic));
  // The shown record takes the id of the stored one. The resend changes the record in memory and
  // the row in the database, and both must be found by the same id.
  failed->msgId = std::stoi(dao().getMsgIdArrayByOriginMsgId("700", 1001).front());
  std::vector<std::string> calls;
  // Replaced after show has built the rows, so their own downloads don't end up in calls.
  updateChatRowWork([&](ChatRowWork& w) {
    w.downloadResumeFile = [&](std::int32_t id, ui::TableViewCell* cell) {
      // A download confirmed in the alert has no cell to pass. The expected "download 42" without
      // the suffix proves that null arrives here.
      calls.push_back("download " + std::to_string(id) + (cell ? " with a cell" : ""));
    };
  });
  updateChatAlertRouter([&](ChatAlertRouter& r) {
    r.videoQuestionAnswered = [&](bool send) { calls.push_back(send ? "send video" : "drop video"); };
  });
  table_->host().prepareUploadFileWithFileRecord = [&](const RecordPtr& r) {
    calls.push_back("upload " + std::to_string(r->msgId));
  };
  // Builds the alert the table expects: its tag names the question, and a label inside, found by
  // its own tag, carries the message id as text. Button 0 is cancel and 1 is confirm.
  auto alert = [](int tag, int labelTag, const std::string& id) {
    auto a = std::make_shared<ui::AlertView>("", "", std::weak_ptr<ui::AlertViewDelegate>(), "cancel",
                                             std::vector<std::string>{"confirm"});
    a->setTag(tag);
    auto label = std::make_shared<ui::Label>();
    label->setTag(labelTag);
    label->setText(id);
    a->addSubview(label);
    return a;
  };
  // The video question reports both answers, false for button 0 and true for button 1. The
  // download question acts on button 1 alone.
  table_->clickedButtonAtIndex(*alert(kAlertTagVideoQuestion, 0, ""), 0);
  table_->clickedButtonAtIndex(*alert(kAlertTagVideoQuestion, 0, ""), 1);
  table_->clickedButtonAtIndex(*alert(kAlertTagCellularDownload, kAlertLabelTagDownloadMsgId, "42"), 0);
  table_->clickedButtonAtIndex(*alert(kAlertTagCellularDownload, kAlertLabelTagDownloadMsgId, "42"), 1);
  const std::string id = std::to_string(failed->msgId);
  auto& c = connection::conn::getConn();
  c.userStatus.store(2);  // offline: the resend waits
  table_->clickedButtonAtIndex(*alert(0, kAlertLabelTagResendMsgId, id), 1);
  EXPECT_EQ(failed->send_flag, 3);
  c.userStatus.store(4);
  table_->clickedButtonAtIndex(*alert(0, kAlertLabelTagResendMsgId, id), 0);  // cancelled
  table_->clickedButtonAtIndex(*alert(0, kAlertLabelTagResendMsgId, id), 1);
  c.userStatus.store(2);
  // The order matters too. The offline attempt and the cancelled one leave no entry, so there is
  // exactly one upload.
  EXPECT_EQ(calls, (std::vector<std::string>{"drop video", "send video", "download 42", "upload " + id}));
  // The resend moves the flag from 3 to 2 in the shown record and in the store, and the row's
  // spinner starts turning.
  EXPECT_EQ(failed->send_flag, 2);
  EXPECT_EQ(q("SELECT send_flag FROM conv_records WHERE id=" + id), "2");
  EXPECT_EQ(dynamic_cast<ui::ActivityIndicatorView*>(
                tableView().cellForRow(state_.getIndexPathByIndex(1))->viewWithTag(msgtag::kSpinner))
                ->isAnimating(),
            true);
}

TEST_F(ChatMessageTableTest, AnAcknowledgementMarksTheRowSent) {
  show(2, store::kMsgTypeText);
  auto sending = state_.convRecordArray[1];
  // A message of the user's own that is still being sent. The cell was built for a received one,
  // so it takes the reload to make the spinner run.
  sending->msg_flag = 0;
  sending->send_flag = 0;
  tableView().reloadData();
  driver_.settle();
  auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(
      tableView().cellForRow(state_.getIndexPathByIndex(1))->viewWithTag(msgtag::kSpinner));
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isAnimating());
  table_->updateStatus("999", "0");  // not shown: nothing
  // Ids arrive as strings. Here it is "2", the second record, whose flag goes from 0 to 1.
  table_->updateStatus(std::to_string(sending->msgId), "0");
  EXPECT_EQ(sending->send_flag, 1);
  // Looks at the same spinner object as before the call, so the cell already on screen has to be
  // updated.
  EXPECT_FALSE(spinner->isAnimating());
}

}  // namespace
}  // namespace chat
