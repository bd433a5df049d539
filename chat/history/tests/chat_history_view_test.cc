// The history view over a real store: the window opened at a hit and its
// paging, the title, receipt bar and right button, read marking, drafts and
// the head mention, and where its table and menu differ from the chat's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "broadcast/mass_dao.h"
#include "broadcast/receipt_dao.h"
#include "chat/chat_message_menu.h"
#include "chat/chat_screen_state.h"
#include "chat/chat_seams.h"
#include "chat/history/chat_history_view.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/text_link_view.h"
#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/notification_util.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conversation.h"
#include "store/tests/conv_records_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;

// Records what the view hands to its media collaborator.
class RecordingMedia final : public ChatHistoryMediaPort {
 public:
  // Empty hooks leave the cells without media callbacks, so what is recorded comes from the view's
  // own calls.
  ChatCellHooks cellHooks() override { return {}; }
  void autoDownloadSmallPic(ui::TableViewCell&, const RecordPtr& r) override { thumbnails.push_back(r->msgId); }
  void downloadFile(std::int32_t msgId, ui::TableViewCell*) override { plain.push_back(msgId); }
  void downloadResumeFile(std::int32_t msgId, ui::TableViewCell*) override { resumable.push_back(msgId); }
  void attachDownloadProgress(const RecordPtr&, ui::View*) override {}
  void attachUploadProgress(const RecordPtr&, ui::View*) override {}
  void detachDownloadProgress(const RecordPtr& r) override { detached.push_back(r->msgId); }
  void enterLargePhotoesViewWithCurrentConvRecord(const RecordPtr&) override { ++galleries; }
  void openRecentContacts() override { ++pickers; }
  bool stopPlayAudio() override {
    ++stops;
    return false;
  }
  void playbackQueueStopped(const platform::Notification&) override {}
  void empStatusChange(const platform::Notification&) override { ++presence; }
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override { answered.emplace_back(alert.tag(), index); }

  // Ids are kept in call order with repeats, which lets a test tell one request per record from
  // several.
  std::vector<std::int32_t> thumbnails, plain, resumable, detached;
  int galleries = 0, pickers = 0, stops = 0, presence = 0;
  std::vector<std::pair<int, int>> answered;
};

// Reports network type 1, under which the view asks before a large file download. TearDown removes
// the hooks so that later tests do not inherit them.
class CellularHooks final : public connection::SessionHooks {
 public:
  int netType() override { return 1; }
};

// A stand-in for the chat details screen in the navigation stack.
class DetailsStandIn final : public ui::ViewController {
 public:
  // The name is all this class shares with the real details screen, so it is what the right
  // button's search has to go by.
  const char* className() const override { return "chatMessageViewController"; }
};

class ChatHistoryViewTest : public store::testing::ConvRecordsTest {
 protected:
  void SetUp() override {
    ConvRecordsTest::SetUp();
    addConv("2002", kTalkTypeSingle);
    addConv("g1", kTalkTypeGroup);
    // Makes 1001 the local user; records stored with sender 1001 are then own messages and those
    // from 2002 are received ones.
    connection::conn::getConn().userId.set("1001");
    view_ = ChatHistoryView::getTalkSession();
    // The view is a single shared instance, so state from an earlier test is dropped before the
    // recorder is attached.
    view_->resetForTesting();
    media_ = std::make_shared<RecordingMedia>();
    view_->setMedia(media_);
    window_->setFrame(ui::Rect(0, 0, 320, 568));
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  void TearDown() override {
    // Popping first lets the view run its leaving steps while the store, the media recorder and
    // the window are still there.
    nav_->popToRootViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    view_->resetForTesting();
    connection::conn::getConn().setSessionHooks(nullptr);
    ConvRecordsTest::TearDown();
  }

  void open(const std::string& conv, std::int32_t talkType, std::int32_t hit, const std::string& name = "Bob") {
    // A failed ASSERT here returns from this helper only; the calling test goes on, so its later
    // checks may fail as a consequence.
    ASSERT_TRUE(ChatHistoryView::openAtHit(*nav_, conv, name, talkType, hit, false));
    driver_.settle();
  }
  void leave() {
    // Leaving is more than cleanup: this is when the view stores a changed draft and stops
    // following notifications.
    nav_->popToRootViewController(false);
    driver_.settle();
  }
  ui::TableView& table() { return *view_->chatTableView; }
  // Scrolls 30 above the first row. Tests return to offset 0 between pulls so that each one is a
  // new movement past the edge.
  void pullPastTop() { table().setContentOffset(ui::Point(0, -30)); }
  void pullPastBottom() {
    ui::TableView& t = table();
    // The largest normal offset is content height minus table height, and the pull goes 30 beyond
    // it. Content shorter than the table would make that negative, so it is held at 0 and the pull
    // ends at 30.
    t.setContentOffset(ui::Point(0, std::max(0.0, t.contentSize().height - t.bounds().height()) + 30));
  }
  std::vector<std::int32_t> shownIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& r : view_->convRecordArray) ids.push_back(r->msgId);
    return ids;
  }

  std::shared_ptr<ChatHistoryView> view_;
  std::shared_ptr<RecordingMedia> media_;
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav_ = std::make_shared<ui::NavigationController>(root_);
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(ChatHistoryViewTest, TheWindowShowsTwentyAroundTheHitWithTheHitOnTop) {
  struct Case {
    const char* what;
    int before, after;
    bool idsAgainstTimes;  // the store's ids fall as the times rise
    std::size_t shown, held;
    int hitRow;
  };
  // The window takes up to 10 records before the hit, the hit, and everything after it. With 30
  // before and 25 after that is 10 + 1 + 25 = 36: 20 are shown and 16 held back. Row 0 is the
  // loading row, so the hit, at index 10, is row 11.
  const Case cases[] = {
      {"4 before, 3 after", 4, 3, false, 8, 0, 5},
      {"30 before, 25 after", 30, 25, false, 20, 16, 11},
      {"a window of exactly 20", 0, 19, false, 20, 0, 1},
      {"a window of 21", 0, 20, false, 20, 1, 1},
      {"ids against times", 3, 30, true, 20, 14, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one conversation, so records of the previous case would distort the counts.
    ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
    const int total = c.before + 1 + c.after;
    std::vector<std::int32_t> ids;
    for (int i = 0; i < total; ++i) {
      // Stored newest first when the ids run against the times.
      const int t = c.idsAgainstTimes ? 900000 - i * 60 : 500000 + i * 60;
      ids.push_back(storeRecords("2002", {t}).front());
    }
    // Puts the ids back into time order, so that ids[before] is the hit with exactly that many
    // earlier records, whichever way the ids run.
    if (c.idsAgainstTimes) std::reverse(ids.begin(), ids.end());
    const std::int32_t hit = ids[static_cast<std::size_t>(c.before)];
    open("2002", kTalkTypeSingle, hit);
    EXPECT_EQ(view_->convRecordArray.size(), c.shown);
    EXPECT_EQ(view_->unloadQueryResultArray.size(), c.held);
    EXPECT_EQ(view_->totalCount, total);
    // Opening leaves offset at 1 regardless of how much is older: the second case still has 20
    // unread-in records before its window.
    EXPECT_EQ(view_->offset, 1);
    ASSERT_EQ(view_->searchHitRow(), c.hitRow);
    // Rows count from the loading row and the array does not, hence the minus one.
    EXPECT_EQ(view_->convRecordArray[static_cast<std::size_t>(c.hitRow - 1)]->msgId, hit);
    // The hit's row at the top, unless too few rows follow it to fill the
    // table.
    ui::TableView& t = table();
    const double hitTop = t.rectForRow(ui::IndexPath::forRow(static_cast<std::size_t>(c.hitRow), 0)).y();
    // The furthest the table can scroll. A hit near the end cannot reach the top, so the expected
    // offset is the smaller of the two.
    const double lowest = std::max(-t.contentInset().top,
                                   t.contentSize().height + t.contentInset().bottom - t.bounds().height());
    EXPECT_DOUBLE_EQ(t.contentOffset().y, std::min(hitTop - t.contentInset().top, lowest));
    leave();
  }
}

TEST_F(ChatHistoryViewTest, PullsShowHeldRecordsTwentyAtATimeAndReadOlderPagesTenAtATime) {
  const auto ids = storeRun("2002", 56);
  // The window runs from ids[20] to ids[55], 36 records: ids[20] to ids[39] are shown, the other
  // 16 are held, and 20 older ones remain in the store.
  open("2002", kTalkTypeSingle, ids[30]);
  ASSERT_EQ(view_->convRecordArray.size(), 20u);
  EXPECT_EQ(view_->convRecordArray.front()->msgId, ids[20]);

  pullPastBottom();
  // Held records are already in memory, so they appear at once, without the delay an older page
  // has. Only 16 are left, fewer than a full step of 20.
  EXPECT_EQ(view_->convRecordArray.size(), 36u);
  EXPECT_TRUE(view_->unloadQueryResultArray.empty());
  EXPECT_EQ(view_->convRecordArray.back()->msgId, ids[55]);
  // With nothing held any more, a further pull at the bottom must neither add nor repeat rows.
  pullPastBottom();
  EXPECT_EQ(view_->convRecordArray.size(), 36u);

  // Two pulls within the delay start one load.
  pullPastTop();
  EXPECT_TRUE(view_->isLoading);
  VirtualTime::advance(0.2);
  table().setContentOffset(ui::Point(0, 0));
  pullPastTop();
  // The clock now stands at 0.499 s after the first pull and the next step takes it to 0.501. The
  // load is therefore due 0.5 s after the first pull; the second, at 0.2 s, does not postpone it.
  VirtualTime::advance(0.299);
  EXPECT_EQ(view_->convRecordArray.size(), 36u);
  VirtualTime::advance(0.002);
  EXPECT_EQ(view_->limit, 10);
  // After a page, offset is the position where that page began: 20 older records less 10 read
  // gives 10, which is also how many are still to come.
  EXPECT_EQ(view_->offset, 10);
  EXPECT_FALSE(view_->isLoading);
  ASSERT_EQ(view_->convRecordArray.size(), 46u);
  EXPECT_EQ(view_->convRecordArray.front()->msgId, ids[10]);
  // A load started by the second pull would have been due at 0.7 s; passing well beyond that shows
  // there was none.
  VirtualTime::advance(1);
  EXPECT_EQ(view_->convRecordArray.size(), 46u);

  table().setContentOffset(ui::Point(0, 0));
  pullPastTop();
  VirtualTime::advance(0.5);
  EXPECT_EQ(view_->offset, 0);
  ASSERT_EQ(view_->convRecordArray.size(), 56u);
  EXPECT_EQ(shownIds(), ids);

  table().setContentOffset(ui::Point(0, 0));
  pullPastTop();
  // Offset 0 means the start of the conversation is reached, so the pull does not even begin to
  // load.
  EXPECT_FALSE(view_->isLoading);
  VirtualTime::advance(1);
  EXPECT_EQ(view_->convRecordArray.size(), 56u);
}

TEST_F(ChatHistoryViewTest, OlderPagesWhileMessagesArriveShowEveryRecordOnce) {
  const auto ids = storeRun("2002", 30);
  // Shows ids[15] to ids[29] and leaves 15 older records, which take one page of 10 and a shorter
  // one of 5.
  open("2002", kTalkTypeSingle, ids[25]);
  ASSERT_EQ(view_->convRecordArray.front()->msgId, ids[15]);
  // Messages arrive while the view is open; they wait for the next opening.
  storeRun("2002", 3, 900000);
  // Page positions must not move when newer records are added. If they were counted from the
  // newest end, the three arrivals would shift each page by three and repeat rows.
  for (int page = 0; page < 2; ++page) {
    table().setContentOffset(ui::Point(0, 0));
    pullPastTop();
    VirtualTime::advance(0.5);
  }
  EXPECT_EQ(view_->offset, 0);
  std::vector<std::int32_t> shown = shownIds();
  EXPECT_EQ(shown, ids) << "each older record once, in order";
}

TEST_F(ChatHistoryViewTest, AWindowHoldingTheWholeConversationLoadsNothingOlder) {
  const auto ids = storeRun("2002", 8);
  // 4 before, the hit and 3 after make up all 8 records, so the view can tell from its total that
  // there is nothing to read.
  open("2002", kTalkTypeSingle, ids[4]);
  pullPastTop();
  EXPECT_FALSE(view_->isLoading);
  VirtualTime::advance(1);
  EXPECT_EQ(view_->convRecordArray.size(), 8u);
}

TEST_F(ChatHistoryViewTest, AMassConversationReadsItsWindowAndPagesFromTheMassStore) {
  auto& mass = broadcast::MassDAO::getDatabase();
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 15; ++i) {
    auto stored = mass.addConvRecord(platform::Dictionary{
        {"conv_id", "mass-1"}, {"emp_id", 1001}, {"msg_type", 0}, {"msg_body", "mass " + std::to_string(i)},
        {"msg_time", std::to_string(600000 + i * 60)}, {"read_flag", 0}, {"msg_flag", 0}, {"send_flag", 1}});
    ASSERT_TRUE(stored);
    ids.push_back((*stored)["msg_id"].intValue());
  }
  // A conversation record of the same id is not the mass store's.
  storeRun("mass-1", 3);
  open("mass-1", kTalkTypeMassChat, ids[12], "Mass");
  // 15 and not 18: the three ordinary records under the same conversation id are left out, because
  // the talk type decides which store is read.
  EXPECT_EQ(view_->totalCount, 15);
  ASSERT_EQ(view_->convRecordArray.size(), 13u);  // 10 before, the hit, 2 after
  EXPECT_EQ(view_->convRecordArray.front()->msgId, ids[2]);
  EXPECT_EQ(view_->searchHitRow(), 11);
  // 13 records and one more section for the loading row; a mass conversation lays its records out
  // in sections.
  EXPECT_EQ(table().numberOfSections(), 14u);
  pullPastTop();
  VirtualTime::advance(0.5);
  // Only 2 records are older than the window, so the page is cut short and starts at 0.
  EXPECT_EQ(view_->offset, 0);
  EXPECT_EQ(view_->convRecordArray.size(), 15u);
  EXPECT_EQ(view_->convRecordArray.front()->msgId, ids[0]);
}

TEST_F(ChatHistoryViewTest, GroupTitlesAreCutAfterEightWidthUnits) {
  struct Case {
    std::string name;
    int count;
    std::string title;
  };
  // A Chinese character counts as 2 units and a Latin letter as 1. Seven Chinese characters make
  // 14, so the name is cut after the fourth, at 8. A name of exactly 8 units, such as ab with
  // three Chinese characters (2 + 6), stays whole. The member count is added outside this limit.
  const Case cases[] = {
      {"一二三四五六七", 12, "一二三四...(12)"},
      {"一二三四", 12, "一二三四(12)"},
      {"abcdefghi", 3, "abcdefgh...(3)"},
      {"abcdefgh", 3, "abcdefgh(3)"},
      {"ab一二三", 5, "ab一二三(5)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChatHistoryView::groupTitle(c.name, c.count), c.title) << c.name;

  const auto ids = storeRun("2002", 2);
  open("2002", kTalkTypeSingle, ids[0], "Bob Lee");
  EXPECT_EQ(view_->title(), "Bob Lee");
  // A single chat uses the plain title and needs no title view.
  EXPECT_EQ(view_->navigationItem().titleView(), nullptr);
}

TEST_F(ChatHistoryViewTest, TheReceiptBarShowsTheStoredModeAndItsTapEndsIt) {
  auto& receipts = broadcast::ReceiptDAO::getDataBase();
  const auto ids = storeRun("2002", 3);
  // Stored before opening, since the view takes the receipt mode from the store when it opens.
  ASSERT_TRUE(receipts.setConvStatus("2002", 1));
  open("2002", kTalkTypeSingle, ids[1]);
  ASSERT_FALSE(view_->receiptMsgFlagButton->isHidden());
  EXPECT_EQ(view_->receiptMsgFlag, 1);
  view_->changeConvStatusAction();
  EXPECT_TRUE(view_->receiptMsgFlagButton->isHidden());
  EXPECT_EQ(view_->receiptMsgFlag, 0);
  // The chat screen reads the same stored mode when it opens next.
  EXPECT_EQ(receipts.getConvStatus("2002"), 0);
  // The table's height once the bar is gone: the screen less 110.
  EXPECT_DOUBLE_EQ(view_->chatTableView->frame().height(), ui::Screen::bounds().size.height - 110);
  leave();

  // A mass chat never shows it, whatever is stored.
  ASSERT_TRUE(receipts.setConvStatus("2002", 1));
  // The same conversation and stored mode as before, with only the talk type changed, so the type
  // alone must be what hides the bar.
  open("2002", kTalkTypeMassChat, ids[1]);
  EXPECT_TRUE(view_->receiptMsgFlagButton->isHidden());
}

TEST_F(ChatHistoryViewTest, TheRightButtonPopsToTheChatDetailsOrDoesNothing) {
  const auto ids = storeRun("2002", 2);
  open("2002", kTalkTypeSingle, ids[0]);
  // Only the root lies beneath the view here, so there are no chat details to go back to and the
  // view has to stay on top.
  view_->rightButtonPress();
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), view_.get());
  leave();

  auto details = std::make_shared<DetailsStandIn>();
  // The details have to be on the stack before the view opens, because the button pops back to a
  // screen already there and does not create one.
  nav_->pushViewController(details, false);
  open("2002", kTalkTypeSingle, ids[0]);
  view_->rightButtonPress();
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), details.get());
}

TEST_F(ChatHistoryViewTest, OpeningMarksEverythingReadAndLaterMessagesWaitForTheNextOpening) {
  const auto ids = storeRun("2002", 30);
  // In this check read_flag 1 stands for unread. All 30 start that way, so the later count of 0
  // can only come from opening the view.
  ASSERT_EQ(q("SELECT count(*) FROM conv_records WHERE read_flag=1"), "30");
  open("2002", kTalkTypeSingle, ids[25]);
  // Covers the whole conversation, including the 15 older records that the window has not loaded.
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE read_flag=1"), "0");
  const std::size_t shown = view_->convRecordArray.size();

  const auto late = storeRecords("2002", {900000});
  // Storing a record alone tells the view nothing. The notification is sent too, so that unchanged
  // rows show the view leaves it aside.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::CONVERSATION_NOTIFICATION,
      foundation::uVarloNotification::make(19, platform::Dictionary{{foundation::kMsgIdKey, std::to_string(late[0])}}));
  driver_.settle();
  EXPECT_EQ(view_->convRecordArray.size(), shown);
  // -1 is the answer for a message that is not among the shown records.
  EXPECT_EQ(view_->getArrayIndexByMsgId(late[0]), -1);
  leave();
  open("2002", kTalkTypeSingle, late[0]);
  EXPECT_NE(view_->getArrayIndexByMsgId(late[0]), -1);
}

TEST_F(ChatHistoryViewTest, LeavingStoresOnlyAChangedDraftAndAHeadPressMentionsTheSender) {
  const auto single = storeRun("2002", 3);
  // NULL and 42 are markers: any write to the draft on leaving would replace at least one of them.
  ASSERT_EQ(raw->exec("UPDATE conversation SET lastmsg_body=NULL, last_msg_time='42'"), "");
  open("2002", kTalkTypeSingle, single[1]);
  // In a single chat a press on the head adds no mention, so the draft stays unchanged and leaving
  // must write nothing.
  view_->iconLongPress(view_->convRecordArray[0], static_cast<int>(ui::GestureState::Began));
  leave();
  EXPECT_EQ(q("SELECT lastmsg_body IS NULL FROM conversation WHERE conv_id='2002'"), "1");
  EXPECT_EQ(q("SELECT last_msg_time FROM conversation WHERE conv_id='2002'"), "42");

  conn->now = 1700000000;
  const auto group = storeRun("g1", 3);
  open("g1", kTalkTypeGroup, group[1], "Team");
  const auto& bob = view_->convRecordArray[0];
  view_->iconLongPress(bob, static_cast<int>(ui::GestureState::Began));
  // A long press reports several states. Only its beginning may add the mention; otherwise the
  // draft would hold @Bob twice.
  view_->iconLongPress(bob, static_cast<int>(ui::GestureState::Changed));
  leave();
  // The input text is stored when the view is left, so this has to be read after leave().
  EXPECT_EQ(dao().getLastInputMsgByConvId("g1"), "@Bob ");
  // One stop for each of the two visits.
  EXPECT_EQ(media_->stops, 2);
}

TEST_F(ChatHistoryViewTest, TheTableAndMenuDifferFromTheChatsWhereTheViewerDoes) {
  // One row per difference the view owns (voice playback and the listen
  // bar are the media collaborator's).
  ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
  const auto ids = storeRun("2002", 3);
  open("2002", kTalkTypeSingle, ids[0]);
  // The loading row stays 40 high with nothing older left.
  EXPECT_EQ(view_->totalCount, 3);
  // Row 0 keeps its height even though all 3 records are already shown.
  EXPECT_DOUBLE_EQ(table().rectForRow(ui::IndexPath::forRow(0, 0)).height(), 40);

  struct MenuCase {
    const char* what;
    std::int32_t type;
    bool fileHere;
    std::vector<std::string> offered;
  };
  const MenuCase menus[] = {
      {"text", 0, false, {kMenuActionCopy, kMenuActionDelete, kMenuActionForward}},
      {"group notice", 8, false, {}},
      {"voice", 2, false, {kMenuActionDelete}},
      {"video", 3, false, {kMenuActionDelete}},
      {"image-text", 52, false, {kMenuActionDelete}},
      {"downloaded file", 4, true, {kMenuActionDelete, kMenuActionForward}},
      {"file not here", 4, false, {kMenuActionDelete, kMenuActionForward, kMenuActionDownload}},
  };
  const std::string actions[] = {kMenuActionCopy,   kMenuActionDelete, kMenuActionForward, kMenuActionPaste,
                                 kMenuActionDownload, kMenuActionCollect, kMenuActionMore};
  // The menu is decided from editRecord alone, so bare records that were never stored or shown are
  // enough here.
  for (const MenuCase& m : menus) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msg_type = m.type;
    r->isFileExists = m.fileHere;
    view_->editRecord = r;
    std::vector<std::string> offered;
    for (const auto& a : actions) {
      if (view_->canPerformAction(a)) offered.push_back(a);
    }
    // Both lists are sorted, so the check is about which actions are offered and not about their
    // order.
    std::sort(offered.begin(), offered.end());
    auto expected = m.offered;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(offered, expected) << m.what;
    // The chat's menu on the same record offers more (its "more" at least),
    // except on a group notice, where neither offers anything.
    std::vector<std::string> chatOffered;
    for (const auto& a : actions) {
      if (ChatMessageMenu::offers(a, *r, MessageMenuFacts{})) chatOffered.push_back(a);
    }
    std::sort(chatOffered.begin(), chatOffered.end());
    // One check covers both directions: the lists must differ for every type except the group
    // notice, where they must be equal.
    EXPECT_EQ(chatOffered != offered, m.type != store::kMsgTypeGroupInfo) << m.what;
  }

  // A cellular file download asks only above 1,048,576 bytes.
  connection::conn::getConn().setSessionHooks(std::make_shared<CellularHooks>());
  struct SizeCase {
    const char* size;
    bool asks;
  };
  // The two sizes sit on either side of the limit: 1048576 is 1024 * 1024 and still downloads
  // directly, one byte more brings up the question.
  for (const SizeCase& s : {SizeCase{"1048576", false}, SizeCase{"1048577", true}}) {
    auto file = std::make_shared<store::ConvRecord>();
    file->msgId = 4242;
    file->msg_type = store::kMsgTypeFile;
    file->file_size = s.size;
    view_->editRecord = file;
    // Cleared in each round so that the check below sees only this round's download.
    media_->plain.clear();
    view_->downloadAction();
    driver_.settle();
    const auto dialogs = ui::visibleDialogs();
    auto* alert = dialogs.empty() ? nullptr : dynamic_cast<ui::AlertView*>(dialogs.back());
    EXPECT_EQ(alert != nullptr, s.asks) << s.size;
    // Exactly one of the two happens: either the question is shown and nothing has started, or the
    // download starts without a question.
    EXPECT_EQ(media_->plain.empty(), s.asks) << s.size;
    if (alert) {
      EXPECT_EQ(alert->tag(), kAlertTagCellularDownload);
      // The alert carries the message id in a label, so whoever handles the answer can tell which
      // file was meant.
      auto* label = dynamic_cast<ui::Label*>(alert->viewWithTag(kAlertLabelTagDownloadMsgId));
      ASSERT_TRUE(label);
      EXPECT_EQ(label->text(), "4242");
      alert->dismissWithClickedButtonIndex(1, false);
      // The view does not decide on the answer itself but passes the alert's tag and the button on
      // to the media collaborator.
      view_->clickedButtonAtIndex(*alert, 1);
      EXPECT_EQ(media_->answered.back(), std::make_pair(kAlertTagCellularDownload, 1));
    }
  }
}

TEST_F(ChatHistoryViewTest, FailedFilesShowTheFailureMarkAndRowsStartTheirOwnWork) {
  ASSERT_EQ(raw->exec("DELETE FROM conv_records"), "");
  const auto texts = storeRun("2002", 1);
  const auto file = storeRecords("2002", {500100}, 1001, store::kMsgTypeFile);
  const auto pic = storeRecords("2002", {500200}, 2002, store::kMsgTypePic);
  const auto longText = storeRecords("2002", {500300}, 2002, store::kMsgTypeLongMsg);
  // The failure is written to the store before opening, because the rows are built from the
  // records read at that moment.
  ASSERT_EQ(raw->exec("UPDATE conv_records SET send_flag=3 WHERE id=" + std::to_string(file[0])), "");
  // The text is the oldest record, so the file, the picture and the long text all fall into the
  // window after it.
  open("2002", kTalkTypeSingle, texts[0]);
  driver_.settle();
  const std::int32_t fileIndex = view_->getArrayIndexByMsgId(file[0]);
  ASSERT_GE(fileIndex, 0);
  // Array index and table position differ by the loading row, so the view's own conversion is
  // used.
  ui::TableViewCell* cell = table().cellForRow(view_->getIndexPathByIndex(fileIndex));
  ASSERT_TRUE(cell);
  ui::View* mark = cell->viewWithTag(msgtag::kFailMark);
  ASSERT_TRUE(mark);
  EXPECT_FALSE(mark->isHidden());
  // A missing thumbnail is fetched, a missing long text downloaded plainly,
  // once per record however often the rows are built.
  EXPECT_EQ(media_->thumbnails, std::vector<std::int32_t>{pic[0]});
  EXPECT_EQ(media_->plain, std::vector<std::int32_t>{longText[0]});
  // Builds the rows again while the picture and the long text are still missing; the unchanged
  // counts show that a record is not requested a second time.
  table().reloadData();
  driver_.settle();
  EXPECT_EQ(media_->thumbnails.size(), 1u);
  EXPECT_EQ(media_->plain.size(), 1u);
}

TEST_F(ChatHistoryViewTest, DeletingRemovesTheRowAtOnceAndAReSendNeedsAKnownKindAndText) {
  const auto ids = storeRun("2002", 3);
  open("2002", kTalkTypeSingle, ids[0]);
  // The menu actions work on editRecord, which a long press would normally set.
  view_->editRecord = view_->convRecordArray[1];
  view_->deleteAction();
  // Checked without settling or reopening, so the row must be gone as soon as the action returns.
  EXPECT_EQ(shownIds(), (std::vector<std::int32_t>{ids[0], ids[2]}));
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE id=" + std::to_string(ids[1])), "0");

  // Spaces and a line break count as no text, so the re-send is refused.
  EXPECT_FALSE(view_->sendMessage(store::kMsgTypePic, "  \n", 10, "", std::to_string(ids[0])));
  // 10 is a talk type the view does not handle. The text is valid this time, so the refusal must
  // come from the type.
  view_->talkType = 10;
  EXPECT_FALSE(view_->sendMessage(store::kMsgTypePic, "token", 10, "", std::to_string(ids[0])));
}

TEST_F(ChatHistoryViewTest, TheShellsOpenArgumentsOpenItAtTheMessage) {
  const auto ids = storeRun("2002", 5);
  // Neither convId nor msgId is given under its expected name, so the arguments are rejected and
  // no opening follows.
  EXPECT_FALSE(view_->setOpenArguments(platform::Dictionary{{"conv", "2002"}}).isOk());
  ASSERT_TRUE(view_->setOpenArguments(
                       platform::Dictionary{{"convId", "2002"}, {"msgId", std::to_string(ids[3])}, {"talkType", "0"}})
                  .isOk());
  // No name was passed in, so it is taken from the stored conversation.
  EXPECT_EQ(view_->convName, "t2002");
  nav_->pushViewController(view_, false);
  driver_.settle();
  // ids[3] is at index 3, and the loading row above it makes that row 4.
  EXPECT_EQ(view_->searchHitRow(), 4);
  EXPECT_EQ(view_->needUpdateTag, 0);
}

}  // namespace
}  // namespace chat

namespace chat {
namespace {

TEST_F(ChatHistoryViewTest, WhileShownItFollowsPresenceAndLinksOnly) {
  const auto ids = storeRun("2002", 3);
  open("2002", kTalkTypeSingle, ids[0]);
  auto& center = platform::NotificationCenter::defaultCenter();
  // The view handles presence by handing it to the media collaborator, so the recorder's count
  // shows whether it was listening.
  center.post(foundation::EMP_STATUS_CHANGE_NOTIFICATION);
  EXPECT_EQ(media_->presence, 1);
  center.post(OPEN_WEB_NOTIFICATION, platform::Value("https://example.com/page"));
  VirtualTime::advance(1);
  driver_.settle();
  // Following the link puts another screen on top, which leaves the view in the stack but covered.
  ASSERT_NE(nav_->topViewController(), view_.get());
  const std::size_t shown = view_->convRecordArray.size();
  nav_->popViewController(false);
  VirtualTime::advance(1);
  driver_.settle();
  ASSERT_EQ(nav_->topViewController(), view_.get());
  // Coming back from a pushed screen keeps the rows.
  EXPECT_EQ(view_->convRecordArray.size(), shown);
  // The view object lives on after being popped, so it must have stopped observing by itself; a
  // forgotten observer would raise the presence count or push a page over the root.
  leave();
  // Hidden: nothing reaches it.
  center.post(foundation::EMP_STATUS_CHANGE_NOTIFICATION);
  center.post(OPEN_WEB_NOTIFICATION, platform::Value("https://example.com/other"));
  driver_.settle();
  EXPECT_EQ(media_->presence, 1);
  EXPECT_EQ(nav_->topViewController(), root_.get());
}

}  // namespace
}  // namespace chat
