// The record detail pager over a real store: its pages and pager, the title,
// time lines, the rows it builds and hands to the media collaborator, the
// message menu, deleting, the way back to the chat, links, the gallery's
// return and the one instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chat/chat_message_menu.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/text_link_view.h"
#include "chat/talk_session_view_controller.h"
#include "conversations/records/talk_record_detail_view_controller.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/tests/conv_records_test_support.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
namespace msgtag = chat::msgtag;
using platform::VirtualTime;
using Detail = talkRecordDetailViewController;

// Records what the pager hands to its media collaborator.
class TrdRecordingMedia final : public TalkRecordDetailMediaPort {
 public:
  // Ids are kept in call order, so a test can compare this list with the stored ids and prove that
  // each row was handed over once and in order.
  void configureRow(ui::TableViewCell&, const RecordPtr& r) override { rows.push_back(r->msgId); }
  void onClickImage(const RecordPtr& r, ui::View&) override { pictureTaps.push_back(r->msgId); }
  void startPlayAudio(const RecordPtr& r, ui::View&) override { voiceTaps.push_back(r->msgId); }
  // Notes whether a cell came along, not the pointer itself, because the table may reuse the cell
  // after the call. The flag describes the latest download.
  void downloadFile(std::int32_t msgId, ui::TableViewCell* cell) override {
    downloads.push_back(msgId);
    downloadHadCell = cell != nullptr;
  }
  // Tests compare the exact count, so an extra stop on a page turn or on leaving fails them as
  // surely as a missing one.
  bool stopPlayAudio() override {
    ++stops;
    return true;
  }
  void playbackQueueStopped(const platform::Notification&) override { ++playbackEnds; }

  std::vector<std::int32_t> rows, pictureTaps, voiceTaps, downloads;
  bool downloadHadCell = false;
  int stops = 0, playbackEnds = 0;
};

// A stand-in for the chat screen in the navigation stack.
class TrdChatStandIn final : public ui::ViewController {
 public:
  // The pager can match this screen by its class name alone, since it shares no type with the real
  // chat screen.
  const char* className() const override { return "talkSessionViewController"; }
};

// Fixture around the process-wide pager. It gives the pager a store with one single chat ("2002",
// type 0) and one group ("g1", type 1), a recording media port and a window of its own. The screen
// outlives each test, so its state is reset both before and after. Work the screen puts off runs
// when a helper advances virtual time or the driver settles.
class TalkRecordDetailTest : public store::testing::ConvRecordsTest {
 protected:
  void SetUp() override {
    ConvRecordsTest::SetUp();
    addConv("2002", 0);
    addConv("g1", 1);
    installTalkRecordDetail();
    screen_ = Detail::shared();
    // The same instance served the test before, so its fields are cleared before this test's media
    // is put in.
    screen_->resetForTesting();
    media_ = std::make_shared<TrdRecordingMedia>();
    screen_->setMedia(media_);
    window_->setFrame(ui::Rect(0, 0, 320, 568));
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  // The menu and the dialogs are global and would stay up into the next test, so they go first.
  // The pager is then popped while its window still stands, and it gives up the media and its
  // state last.
  void TearDown() override {
    ui::EditMenu::sharedMenuController().setMenuVisible(false);
    for (auto* dialog : ui::visibleDialogs()) {
      // Index -1 is none of the alert's buttons, which count from 0, so closing a leftover
      // question does not confirm it.
      if (auto* modal = dynamic_cast<ui::ModalDialogView*>(dialog)) modal->dismissWithClickedButtonIndex(-1, false);
    }
    nav_->popToRootViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    screen_->setMedia(nullptr);
    screen_->resetForTesting();
    ConvRecordsTest::TearDown();
  }

  // `n` records a minute apart.
  std::vector<std::int32_t> storeRun(const std::string& conv, int n, int sender = 2002) {
    // For n = 3 the offsets are 0, 60 and 120 seconds, so the ids come back oldest first. With n =
    // 0 the list is empty and nothing is stored.
    std::vector<int> times;
    for (int i = 0; i < n; ++i) times.push_back(500000 + i * 60 + origin_);
    return storeRecords(conv, times, sender);
  }
  // All fields are set before the push, because showing the screen is what reads the records.
  // isVirGroup is not touched here, so a test that needs it sets it before calling. The advance
  // runs the work that showing puts off.
  void open(const std::string& conv, std::int32_t type = 0, const std::string& name = "Bob") {
    screen_->convId = conv;
    screen_->convName = name;
    screen_->convType = type;
    // Looked up afresh on each opening. A virtual group has no conversation row to be found here.
    screen_->conv = dao().getConversationByConvId(conv);
    nav_->pushViewController(screen_, false);
    VirtualTime::advance(1);
  }
  // Pops everything above the root, so a chat or web page left on the stack goes together with the
  // pager.
  void leave() {
    nav_->popToRootViewController(false);
    VirtualTime::advance(1);
  }
  // Follows itemArray, which is the order of the rows on the current page, not the whole
  // conversation.
  std::vector<std::int32_t> shownIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& r : screen_->itemArray) ids.push_back(r->msgId);
    return ids;
  }
  // The ASSERT lines return from this helper and not from the test that calls it. After a failed
  // tap the caller runs on, with the failure recorded.
  void tapTag(int tag) {
    // The pager's buttons are in the screen, the bar's in the navigation bar.
    ui::View* v = window_->viewWithTag(tag);
    ASSERT_TRUE(v) << tag;
    ASSERT_TRUE(driver_.tap(*v)) << tag;
    VirtualTime::advance(1);
  }
  // Row number and itemArray index are the same thing here. Callers check the result for null
  // before they use it.
  ui::TableViewCell* cellOf(std::int32_t msgId) {
    return screen_->cellAtRow(screen_->getArrayIndexByMsgId(msgId));
  }
  // Takes the last dialog in the list. Gives null when none is up and also when that dialog is not
  // an alert.
  ui::AlertView* shownAlert() const {
    const auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? nullptr : dynamic_cast<ui::AlertView*>(dialogs.back());
  }

  std::shared_ptr<Detail> screen_;
  std::shared_ptr<TrdRecordingMedia> media_;
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  // Built from root_, so root_ has to stay declared above it: members are initialized in the order
  // of declaration.
  std::shared_ptr<ui::NavigationController> nav_ = std::make_shared<ui::NavigationController>(root_);
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

// The page count is the message count divided by twenty, rounded up: 0 gives 0, 20 gives 1, 21
// gives 2 and 45 gives 3. Opening lands on the last page, and a tap past either end leaves the
// page number as it was.
TEST_F(TalkRecordDetailTest, OpensOnTheNewestPageOfTwentyAndThePagerStopsAtItsEnds) {
  struct Step {
    int tag;
    std::int32_t page;  // after the tap
  };
  struct Case {
    const char* what;
    int messages;
    int strangers;  // records of senders missing in the employee table
    std::int32_t pages;
    // What is left for the last page: 45 messages fill two pages of twenty and leave 5, 21 leave
    // 1, and 20 fill their page exactly.
    std::size_t newestShown;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"empty", 0, 2, 0, 0,
       {{Detail::kTagFirst, 0}, {Detail::kTagPrevious, 0}, {Detail::kTagNext, 0}, {Detail::kTagLast, 0}}},
      {"exactly one page", 20, 0, 1, 20, {{Detail::kTagNext, 1}, {Detail::kTagPrevious, 1}}},
      {"one over", 21, 0, 2, 1, {{Detail::kTagNext, 2}, {Detail::kTagPrevious, 1}, {Detail::kTagPrevious, 1}}},
      {"45 and strangers", 45, 3, 3, 5,
       {{Detail::kTagFirst, 1},
        {Detail::kTagPrevious, 1},
        {Detail::kTagFirst, 1},
        {Detail::kTagNext, 2},
        {Detail::kTagLast, 3},
        {Detail::kTagNext, 3},
        {Detail::kTagLast, 3},
        {Detail::kTagPrevious, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one conversation, so records of the case before would add to this one's
    // counts.
    ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
    const auto ids = storeRun("2002", c.messages);
    // Neither counted nor shown, wherever their times fall.
    storeRun("2002", c.strangers, 9999);
    open("2002");
    EXPECT_EQ(screen_->totalCount, c.messages);
    EXPECT_EQ(screen_->totalPage, c.pages);
    EXPECT_EQ(screen_->curPage, c.pages);
    EXPECT_EQ(screen_->title(), "Bob[" + std::to_string(c.pages) + "/" + std::to_string(c.pages) + "]");
    // The tail of the ids: for 45 messages and 5 shown it is the ids at positions 40 to 44. For
    // the empty case both iterators are equal and the list is empty.
    const std::vector<std::int32_t> newest(ids.end() - static_cast<std::ptrdiff_t>(c.newestShown), ids.end());
    EXPECT_EQ(shownIds(), newest);
    if (!ids.empty()) {
      // Scrolled so that the last row sits at the bottom.
      ui::TableView& t = *screen_->talkTable;
      // The larger value wins: rows shorter than the table make the second term the smaller one,
      // and the table then rests at its top instead of being pushed past it.
      const double lowest = std::max(-t.contentInset().top,
                                     t.contentSize().height + t.contentInset().bottom - t.bounds().height());
      EXPECT_DOUBLE_EQ(t.contentOffset().y, lowest);
    }
    for (const Step& s : c.steps) {
      tapTag(s.tag);
      EXPECT_EQ(screen_->curPage, s.page) << "tag " << s.tag;
      EXPECT_EQ(screen_->title(),
                "Bob[" + std::to_string(s.page) + "/" + std::to_string(c.pages) + "]");
      // Page 0 exists only for the empty conversation and has no slice. Without this guard, page -
      // 1 would be -1 and wrap to a huge unsigned start.
      if (s.page >= 1) {
        // Page 3 of 45 messages runs from position 40 to min(45, 60) = 45, so the last page may be
        // short, while page 2 runs from 20 to 40.
        const auto from = static_cast<std::size_t>(s.page - 1) * 20;
        const std::size_t to = std::min(ids.size(), from + 20);
        EXPECT_EQ(shownIds(), std::vector<std::int32_t>(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                                        ids.begin() + static_cast<std::ptrdiff_t>(to)));
      }
    }
    // The next case pushes the same screen object again, so it has to be off the stack by then.
    leave();
  }
}

TEST_F(TalkRecordDetailTest, AVirtualGroupIsReadThroughItsOwnRecords) {
  // A virtual group's chat has records but no conversation row.
  for (int i = 0; i < 3; ++i) {
    // The times run 900000, 900001, 900002, which makes "v0" the oldest and therefore the first
    // row. Each row also gets its own origin_msg_id.
    ASSERT_EQ(raw->exec("INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,msg_flag,send_flag,"
                        "read_flag,origin_msg_id) VALUES('vg1',2002,0,'v" +
                        std::to_string(i) + "','90000" + std::to_string(i) + "',1,1,0,'vo" + std::to_string(i) + "')"),
              "");
  }
  // Must be set before the screen is pushed, since the records are read when it shows.
  screen_->isVirGroup = true;
  open("vg1", 1, "常用");
  ASSERT_EQ(screen_->itemArray.size(), 3u);
  EXPECT_EQ(screen_->itemArray.front()->msg_body, "v0");
  EXPECT_EQ(screen_->title(), "常用[1/1]");
}

// A read_flag of 1 means unread. The 25 messages make two pages and opening shows just the newest
// five, yet the flag is cleared on all 25: showing marks the conversation, not the page.
TEST_F(TalkRecordDetailTest, ShowingMarksReceivedMessagesReadAndStopsVoiceBeforeEachPage) {
  storeRun("2002", 25);
  ASSERT_EQ(q("SELECT count(*) FROM conv_records WHERE read_flag=1"), "25");
  open("2002");
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE read_flag=1"), "0");
  // The pager's 60-point bar closes the view; the table ends where it starts.
  const ui::Rect bar = screen_->view()->viewWithTag(Detail::kTagFirst)->superview()->frame();
  EXPECT_DOUBLE_EQ(bar.height(), 60);
  EXPECT_DOUBLE_EQ(bar.y() + bar.height(), screen_->view()->bounds().height());
  EXPECT_DOUBLE_EQ(screen_->talkTable->frame().y() + screen_->talkTable->frame().height(), bar.y());
  // The media is new in each test, so this one stop belongs to the opening page. Each later step
  // adds exactly one.
  EXPECT_EQ(media_->stops, 1);
  tapTag(Detail::kTagFirst);
  EXPECT_EQ(media_->stops, 2);
  // The back button stops playback before it pops.
  tapTag(Detail::kTagBack);
  EXPECT_EQ(media_->stops, 3);
  EXPECT_EQ(nav_->topViewController(), root_.get());
}

// The cut counts characters, not bytes: four Chinese characters take twelve bytes in UTF-8 and
// still stay whole. Five characters are already too many, so "Abcde" becomes "Abcd...", which is
// longer than the name it shortens.
TEST_F(TalkRecordDetailTest, NamesOfFiveCharactersOrMoreAreCutToFour) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {{"", ""},           {"Abcd", "Abcd"},         {"Abcde", "Abcd..."},
                        {"张三李四", "张三李四"}, {"张三李四王", "张三李四..."}, {"项目组a讨论群", "项目组a..."}};
  for (const Case& c : cases) EXPECT_EQ(Detail::getFormatConvName(c.name), c.shown) << c.name;
  storeRun("g1", 3);
  open("g1", 1, "张三李四王");
  // The cut applies to the name alone. The page numbers are appended afterwards and stay complete.
  EXPECT_EQ(screen_->title(), "张三李四...[1/1]");
}

// The gap is measured from the last message that got a time line, not from the one before. In {0,
// 100, 200} the message at 200 is 100 seconds after its neighbour but 200 after the shown one, so
// it gets a line. In the last case 300 - 181 = 119 gives none and 362 - 181 = 181 gives one. A gap
// of exactly 180 is not enough.
TEST_F(TalkRecordDetailTest, ATimeLineFollowsMoreThan180SecondsAfterTheLastShownOne) {
  struct Case {
    std::vector<int> offsets;
    std::vector<bool> shown;
  };
  const Case cases[] = {
      {{0, 180}, {true, false}},
      {{0, 181}, {true, true}},
      {{0, 100, 200}, {true, false, true}},
      {{0, 181, 300, 362}, {true, true, false, true}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
    std::vector<int> times;
    for (int o : c.offsets) times.push_back(600000 + o);
    storeRecords("2002", times);
    open("2002");
    std::vector<bool> shown;
    for (const auto& r : screen_->itemArray) shown.push_back(r->isTimeDisplay);
    EXPECT_EQ(shown, c.shown) << c.offsets.back();
    leave();
  }
}

// Both conditions must hold: the sender is 1001, the user's own id here, and the send state is 3.
// The same state on a message from 2002 shows nothing.
TEST_F(TalkRecordDetailTest, RowsShowTheFailureButtonOnlyForOwnFailedMessagesAndGoToTheMedia) {
  struct Case {
    int sender;
    int sendFlag;
    bool failureShown;
  };
  const Case cases[] = {{1001, 0, false}, {1001, 1, false}, {1001, 2, false},
                        {1001, 3, true},  {2002, 3, false}, {1001, -1, false}};
  std::vector<std::int32_t> ids;
  for (const Case& c : cases) {
    // Times ten seconds apart keep the rows in the order of the cases, so index i names the same
    // message in cases, ids and itemArray.
    const auto id = storeRecords("2002", {700000 + static_cast<int>(ids.size()) * 10}, c.sender).front();
    // The send state is written straight into the table, and before the screen opens, because the
    // rows are built from what is read then.
    ASSERT_EQ(raw->exec("UPDATE conv_records SET send_flag=" + std::to_string(c.sendFlag) +
                        " WHERE id=" + std::to_string(id)),
              "");
    ids.push_back(id);
  }
  open("2002");
  EXPECT_EQ(media_->rows, ids);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ui::TableViewCell* cell = cellOf(ids[i]);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "chatCell");
    auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(msgtag::kSpinner));
    ASSERT_TRUE(spinner);
    // The spinner is part of the cell but stands still in all six states, not just in the failed
    // one.
    EXPECT_FALSE(spinner->isAnimating());
    ui::View* fail = cell->viewWithTag(msgtag::kFailMark);
    ASSERT_TRUE(fail);
    EXPECT_EQ(!fail->isHidden(), cases[i].failureShown) << "sender " << cases[i].sender << " state "
                                                        << cases[i].sendFlag;
  }

  // The failure button retries only when it carries a message id (a failed
  // download); an own failed message's button fetches nothing.
  const std::int32_t own = ids[3];
  auto* fail = dynamic_cast<ui::Button*>(cellOf(own)->viewWithTag(msgtag::kFailMark));
  ASSERT_TRUE(fail);
  // The button has no title yet, so there is no id to fetch: no download starts and the button
  // stays in view.
  fail->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_TRUE(media_->downloads.empty());
  EXPECT_FALSE(fail->isHidden());
  // The title is where the button carries the message id. With it set, the tap below asks for that
  // id, passes the cell and hides the button.
  fail->setTitle(std::to_string(own));
  // A real tap: the table's double-tap recognizer must not hold it back.
  ASSERT_TRUE(driver_.tap(*fail));
  driver_.settle();
  EXPECT_EQ(media_->downloads, std::vector<std::int32_t>{own});
  EXPECT_TRUE(media_->downloadHadCell);
  EXPECT_TRUE(fail->isHidden());
  // A reloaded row does not keep the id on its reused cell.
  screen_->reloadRow(screen_->getArrayIndexByMsgId(own));
  driver_.settle();
  auto* again = dynamic_cast<ui::Button*>(cellOf(own)->viewWithTag(msgtag::kFailMark));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->titleForState(ui::kControlStateNormal).has_value());
  // The rule looks at the record alone, so it still answers true after the tap has hidden the
  // button on the cell.
  EXPECT_EQ(Detail::showsFailureButton(*screen_->itemArray[3]), true);
}

// The picture and the voice message are found by their tags inside the cell and tapped for real,
// so the test covers the touch handling as well as the call that follows.
TEST_F(TalkRecordDetailTest, PictureAndVoiceTapsReachTheMediaWithTheirRecord) {
  const auto pic = storeRecords("2002", {800000}, 2002, store::kMsgTypePic);
  const auto voice = storeRecords("2002", {800010}, 2002, store::kMsgTypeRecord);
  open("2002");
  for (auto [id, tag] : {std::pair{pic[0], msgtag::kPic}, std::pair{voice[0], msgtag::kVoice}}) {
    ui::TableViewCell* cell = cellOf(id);
    ASSERT_TRUE(cell);
    ui::View* target = cell->viewWithTag(tag);
    ASSERT_TRUE(target);
    // Checked before the tap so that a hidden or covered view fails with the cell's view tree in
    // the message.
    ASSERT_TRUE(ui::UIDriver::isShown(*target)) << ui::UIDriver::dumpTree(*cell);
    ASSERT_TRUE(driver_.tap(*target)) << tag;
    driver_.settle();
  }
  EXPECT_EQ(media_->pictureTaps, pic);
  EXPECT_EQ(media_->voiceTaps, voice);
}

TEST_F(TalkRecordDetailTest, TheMenuOffersCopyAndDeleteByTypeAndShowsAfterItsDelay) {
  struct Offer {
    std::int32_t type;
    bool copy, del;
  };
  const Offer offers[] = {{store::kMsgTypeText, true, true},     {store::kMsgTypePic, true, true},
                          {store::kMsgTypeRecord, false, true},  {store::kMsgTypeLongMsg, true, true},
                          {store::kMsgTypeGroupInfo, false, false}, {store::kMsgTypeFile, false, true},
                          {store::kMsgTypeVideo, false, true}};
  // canPerformAction judges by editRecord, so a bare record with a type is enough and the screen
  // need not be showing.
  for (const Offer& o : offers) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msg_type = o.type;
    screen_->editRecord = r;
    EXPECT_EQ(screen_->canPerformAction(chat::kMenuActionCopy), o.copy) << o.type;
    EXPECT_EQ(screen_->canPerformAction(chat::kMenuActionDelete), o.del) << o.type;
    EXPECT_FALSE(screen_->canPerformAction(chat::kMenuActionForward)) << o.type;
  }
  // Without a record there is no type to judge by: copy is refused, while delete is still offered.
  screen_->editRecord = nullptr;
  EXPECT_FALSE(screen_->canPerformAction(chat::kMenuActionCopy));
  EXPECT_TRUE(screen_->canPerformAction(chat::kMenuActionDelete));

  const auto ids = storeRun("2002", 3);
  open("2002");
  ui::TableView& t = *screen_->talkTable;
  const ui::Rect row = t.rectForRow(ui::IndexPath::forRow(1, 0));
  auto& menu = ui::EditMenu::sharedMenuController();
  // The point is in the table's content coordinates, as rectForRow gives them. The middle of row 1
  // picks the second message.
  ASSERT_TRUE(screen_->prepareToShowCopyMenu(ui::Point(160, row.y() + row.height() / 2)));
  EXPECT_EQ(screen_->editMsgId, std::to_string(ids[1]));
  EXPECT_EQ(screen_->editRow, 1);
  // The two steps bracket the menu's delay of 0.05 seconds: still hidden at 0.049, visible at
  // 0.051.
  VirtualTime::advance(0.049);
  EXPECT_FALSE(menu.isMenuVisible());
  VirtualTime::advance(0.002);
  ASSERT_TRUE(menu.isMenuVisible());
  ASSERT_EQ(menu.menuItems().size(), 2u);
  EXPECT_EQ(menu.menuItems()[0].action, chat::kMenuActionCopy);
  EXPECT_EQ(menu.menuItems()[1].action, chat::kMenuActionDelete);
  // Below the rows: nothing.
  EXPECT_FALSE(screen_->prepareToShowCopyMenu(ui::Point(160, t.contentSize().height + 50)));

  // Hiding keeps the pressed message for the item the menu runs after it
  // hid, and forgets it a turn later.
  menu.setMenuVisible(false);
  EXPECT_EQ(screen_->editMsgId, std::to_string(ids[1]));
  VirtualTime::advance(0.1);
  EXPECT_TRUE(screen_->editMsgId.empty());
  EXPECT_EQ(screen_->editRecord, nullptr);

  // The table's own long press acts when it ends, on the pressed row.
  ui::TableViewCell* cell = screen_->cellAtRow(2);
  ASSERT_TRUE(cell);
  ui::View* bubble = chat::messageBubbleOf(*cell);
  ASSERT_TRUE(bubble);
  // The press goes to the message bubble of row 2. The pressed message is known as soon as the
  // press ends, and the menu follows after the same delay as above.
  ASSERT_TRUE(driver_.longPress(*bubble, 0.6));
  EXPECT_EQ(screen_->editMsgId, std::to_string(ids[2]));
  VirtualTime::advance(0.05);
  EXPECT_TRUE(menu.isMenuVisible());

}

TEST_F(TalkRecordDetailTest, CopyTakesTextLongTextOrThePictureAndAnUnfetchedPictureCopiesNothing) {
  const auto text = storeRecords("2002", {810000});
  const auto pic = storeRecords("2002", {810010}, 2002, store::kMsgTypePic);
  open("2002");
  auto& pasteboard = ui::Pasteboard::generalPasteboard();
  // Sets the chosen record directly, so the copy runs without a press or a menu before it.
  screen_->editRecord = screen_->itemArray[static_cast<std::size_t>(screen_->getArrayIndexByMsgId(text[0]))];
  ASSERT_TRUE(screen_->performAction(chat::kMenuActionCopy));
  EXPECT_EQ(pasteboard.string(), screen_->editRecord->msg_body);

  screen_->editRecord = screen_->itemArray[static_cast<std::size_t>(screen_->getArrayIndexByMsgId(pic[0]))];
  ASSERT_TRUE(screen_->performAction(chat::kMenuActionCopy));
  driver_.settle();
  // The refused copy leaves no string behind, so the text copied a moment ago is not pasted in the
  // picture's place.
  EXPECT_EQ(pasteboard.string(), "");
  ui::AlertView* alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "不能复制");
  EXPECT_EQ(alert->message(), "此图片未下载，请先点击下载");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
}

// Choosing the row through the menu call matters, because the delete acts on the message
// remembered there. Five points below the top of row 1 is still inside that row.
TEST_F(TalkRecordDetailTest, DeletingOneMessageRemovesItsRowAndItsRecord) {
  const auto ids = storeRun("2002", 3);
  open("2002");
  ASSERT_TRUE(screen_->prepareToShowCopyMenu(
      ui::Point(160, screen_->talkTable->rectForRow(ui::IndexPath::forRow(1, 0)).y() + 5)));
  VirtualTime::advance(0.05);
  ASSERT_TRUE(screen_->performAction(chat::kMenuActionDelete));
  // The flag is up as soon as the action returns. The rows are looked at after the driver has
  // settled.
  EXPECT_TRUE(screen_->isDeleteAction);
  driver_.settle();
  EXPECT_EQ(shownIds(), (std::vector<std::int32_t>{ids[0], ids[2]}));
  // The array and the table have to agree on the number of rows after the removal, or the table
  // would ask for a row that has no record.
  EXPECT_EQ(screen_->talkTable->numberOfRowsInSection(0), 2u);
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE id=" + std::to_string(ids[1])), "0");
}

// The width is checked as well as the name, so a picture of another size under that name would
// fail.
TEST_F(TalkRecordDetailTest, TheDeleteAllKeyShowsTheRecordPagersTrashCan) {
  storeRun("2002", 1);
  open("2002");
  auto* key = dynamic_cast<ui::Button*>(window_->viewWithTag(Detail::kTagDeleteAll));
  ASSERT_NE(key, nullptr);
  const ui::Image image = key->imageForState(ui::kControlStateNormal);
  EXPECT_EQ(image.name(), "delete");
  EXPECT_EQ(image.size().width, 40) << "the main bundle's trash can, not the picture cells' 54-point placeholder";
}

// A single chat's question names the other person, a group's does not. Both answers are tried on
// the same four records, cancel first, so that there is still something left to delete.
TEST_F(TalkRecordDetailTest, DeleteAllAsksByKindAndOnConfirmEmptiesTheConversationAndLeaves) {
  struct Case {
    const char* conv;
    std::int32_t type;
    const char* question;
  };
  const Case cases[] = {{"2002", 0, "确定删除和Bob的聊天记录吗？"}, {"g1", 1, "确定删除该群聊的聊天记录吗？"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conv);
    storeRun(c.conv, 4);
    open(c.conv, c.type);
    tapTag(Detail::kTagDeleteAll);
    ui::AlertView* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "会话");
    EXPECT_EQ(alert->message(), c.question);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    // "取消" keeps everything.
    ASSERT_TRUE(driver_.pressDialogButton("取消"));
    VirtualTime::advance(1);
    // The first alert must be gone before the key is tapped again, so that the second press
    // answers the new question.
    ASSERT_TRUE(ui::visibleDialogs().empty());
    EXPECT_EQ(q(std::string("SELECT count(*) FROM conv_records WHERE conv_id='") + c.conv + "'"), "4");
    EXPECT_EQ(nav_->topViewController(), screen_.get());
    tapTag(Detail::kTagDeleteAll);
    ASSERT_TRUE(driver_.pressDialogButton("确定"));
    driver_.settle();
    EXPECT_EQ(q(std::string("SELECT count(*) FROM conv_records WHERE conv_id='") + c.conv + "'"), "0");
    // The conversation stays.
    EXPECT_EQ(q(std::string("SELECT count(*) FROM conversation WHERE conv_id='") + c.conv + "'"), "1");
    // Confirming pops the pager by itself, which is why this loop does not call leave().
    EXPECT_EQ(nav_->topViewController(), root_.get());
  }
}

// First a chat screen is already below the pager, and the pager goes back to it. Then the stack
// holds none, and the shared chat screen is filled with the conversation and shown.
TEST_F(TalkRecordDetailTest, TheSessionButtonReturnsToTheChatOnTheStackElseOpensTheOneChatScreen) {
  storeRun("g1", 2);
  auto chatOnStack = std::make_shared<TrdChatStandIn>();
  nav_->pushViewController(chatOnStack, false);
  driver_.settle();
  open("g1", 1, "讨论组");
  screen_->sendTalk();
  VirtualTime::advance(1);
  EXPECT_EQ(nav_->topViewController(), chatOnStack.get());
  leave();

  auto talk = chat::talkSessionViewController::getTalkSession();
  // Set to another value beforehand, so that the 0 expected below proves the button resets it.
  talk->fromType = chat::kFromMsgSearchHit;
  open("g1", 1, "讨论组");
  screen_->sendTalk();
  VirtualTime::advance(1);
  EXPECT_EQ(nav_->topViewController(), talk.get());
  EXPECT_EQ(talk->convId, "g1");
  EXPECT_EQ(talk->talkType, 1);
  EXPECT_EQ(talk->titleStr, "讨论组");
  EXPECT_EQ(talk->fromType, 0);
  leave();
}

// With 45 messages the newest page is 3, so being on page 1 afterwards can only mean that the page
// was kept. watchPreImageTag is 1 while the gallery is up and 0 again after the return, so the
// next ordinary opening reads page 3.
TEST_F(TalkRecordDetailTest, ComingBackFromTheGalleryKeepsThePageOtherShowingsReadTheNewest) {
  storeRun("2002", 45);
  open("2002");
  tapTag(Detail::kTagFirst);
  const auto page1 = shownIds();
  screen_->openGallery("/tmp/does-not-matter.png");
  VirtualTime::advance(1);
  auto* gallery = dynamic_cast<message::FGalleryViewController*>(nav_->topViewController());
  ASSERT_TRUE(gallery);
  EXPECT_EQ(gallery->imagePath, "/tmp/does-not-matter.png");
  EXPECT_EQ(screen_->watchPreImageTag, 1);
  // The pager serves the gallery as its source: one photo, of the local type, at the path it was
  // opened with.
  EXPECT_EQ(screen_->numberOfPhotosForPhotoGallery(*gallery), 1);
  EXPECT_EQ(screen_->photoGallerySourceTypeForPhotoAtIndex(*gallery, 0), message::FGalleryPhotoSourceTypeLocal);
  EXPECT_EQ(screen_->photoGalleryFilePathForPhotoSize(*gallery, message::FGalleryPhotoSizeFullsize, 0),
            "/tmp/does-not-matter.png");
  nav_->popViewController(false);
  VirtualTime::advance(1);
  EXPECT_EQ(screen_->watchPreImageTag, 0);
  EXPECT_EQ(screen_->curPage, 1);
  EXPECT_EQ(shownIds(), page1);
  leave();
  open("2002");
  EXPECT_EQ(screen_->curPage, 3);
}

// The pager listens to the notification center just while it is on screen. One playback end is
// passed on at the start, and the count must still be 1 at the end although two more are posted.
TEST_F(TalkRecordDetailTest, WhileShownLinksOpenTheWebPageAndPlaybackEndsReachTheMedia) {
  storeRun("2002", 2);
  open("2002");
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post("playbackQueueStopped");
  EXPECT_EQ(media_->playbackEnds, 1);
  center.post(chat::OPEN_WEB_NOTIFICATION, platform::Value("https://example.com/a"));
  VirtualTime::advance(1);
  ASSERT_NE(nav_->topViewController(), screen_.get());
  // The arguments can be read when the web page is shown by this placeholder type. With another
  // screen there, the check above still proves that a page was opened.
  if (auto* stand = dynamic_cast<ui::NotBuiltViewController*>(nav_->topViewController())) {
    EXPECT_EQ(stand->openArguments().stringForKey("urlstr"), "https://example.com/a");
    EXPECT_EQ(stand->openArguments().stringForKey("fromtype"), "1");
  }
  // Off screen (the web page on top, then gone): nothing reaches it.
  center.post("playbackQueueStopped");
  leave();
  // Had the pager still been listening, this link would put a page on top of the root.
  center.post(chat::OPEN_WEB_NOTIFICATION, platform::Value("https://example.com/b"));
  center.post("playbackQueueStopped");
  driver_.settle();
  EXPECT_EQ(media_->playbackEnds, 1);
  EXPECT_EQ(nav_->topViewController(), root_.get());
}

// Both threads are joined before a and b are compared, so the reads do not race with the writes.
TEST_F(TalkRecordDetailTest, OneInstanceForTheProcessWhoeverAsksFirst) {
  std::shared_ptr<Detail> a, b;
  std::thread one([&] { a = Detail::shared(); });
  std::thread two([&] { b = Detail::shared(); });
  one.join();
  two.join();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, screen_);
  // Building the screen by its class name yields the shared object too, not a second pager.
  EXPECT_EQ(ui::makeScreen(Detail::kClassName), screen_);

  // convId is required: a misspelt key fails, and so does a name alone on the next line.
  EXPECT_FALSE(screen_->setOpenArguments(platform::Dictionary{{"conv", "2002"}}).isOk());
  EXPECT_FALSE(screen_->setOpenArguments(platform::Dictionary{{"convName", "x"}}).isOk());
  ASSERT_TRUE(screen_->setOpenArguments(platform::Dictionary{{"convId", "g1"}}).isOk());
  // With nothing but the id given, the name, the type and the conversation come from the store,
  // where g1 was added with type 1.
  EXPECT_EQ(screen_->convName, "tg1");
  EXPECT_EQ(screen_->convType, 1);
  ASSERT_TRUE(screen_->conv);
  EXPECT_FALSE(screen_->isVirGroup);
  ASSERT_TRUE(
      screen_->setOpenArguments(platform::Dictionary{{"convId", "2002"}, {"convName", "鲍勃"}, {"isVirGroup", "1"}})
          .isOk());
  // A name that is passed in wins over the stored one, the type still comes from the store, and
  // the text "1" turns the virtual group flag on.
  EXPECT_EQ(screen_->convName, "鲍勃");
  EXPECT_EQ(screen_->convType, 0);
  EXPECT_TRUE(screen_->isVirGroup);
}

}  // namespace
}  // namespace conversations
