// The chat screen's pages and drafts: a chat opens at its newest ten
// records, pulls past the top bring older pages half a second later while
// keeping the view where it was, and the input's text is kept per
// conversation as its draft.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_events.h"
#include "chat/talk_session_view_controller.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/notification_util.h"
#include "chat/render/message_view.h"
#include "chat/render/talk_session_util.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/ui/controls.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;

class ChatPagingTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", kTalkTypeSingle);
    addConv("2003", kTalkTypeSingle);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    talk()->resetForTesting();
    ConvStoreTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  // `n` received texts "m0".."m<n-1>" of 2002, a minute apart.
  void storeTexts(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(dao().addConvRecord_temp(
          msg("2002", 2002, std::to_string(500 + i), std::to_string(10000 + 60 * i), "m" + std::to_string(i))));
    }
  }
  // The screen shows `convId` as an opener shows it; the input is there.
  void open(const std::string& convId) {
    talk()->convId = convId;
    talk()->titleStr = "Bob";
    talk()->needUpdateTag = true;
    window_->setRootViewController(std::make_shared<ui::NavigationController>(talk()));
    driver_.settle();
    if (!talk()->messageTextField) {
      talk()->messageTextField = std::make_shared<ui::TextView>(ui::Rect(0, 430, 320, 36));
      talk()->view()->addSubview(talk()->messageTextField);
    }
    VirtualTime::advance(0.01);
    driver_.settle();
  }
  void close() {
    window_->setRootViewController(nullptr);
    driver_.settle();
  }
  static ui::TableView& table() { return *talk()->chatTableView; }
  static std::string shownBodies() {
    std::string out;
    for (const auto& r : talk()->convRecordArray) out += (out.empty() ? "" : " ") + r->msg_body;
    return out;
  }
  static void pull() { table().setContentOffset(ui::Point(0, -60)); }
  // `n` received texts "m0".."m<n-1>" of `convId` (sender 2002), a minute
  // apart from `first`.
  void storeTextsOf(const std::string& convId, int n, std::int64_t first = 10000) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(dao().addConvRecord_temp(msg(convId, 2002, convId + "-" + std::to_string(i),
                                               std::to_string(first + 60 * i), "m" + std::to_string(i))));
    }
  }
  std::string idOf(const std::string& convId, const std::string& body) {
    return q("SELECT id FROM conv_records WHERE conv_id='" + convId + "' AND msg_body='" + body + "'");
  }
  // The first `n` shown records' bodies.
  static std::string firstBodies(std::size_t n) {
    std::string out;
    const auto& rows = talk()->convRecordArray;
    for (std::size_t i = 0; i < std::min(n, rows.size()); ++i) out += (out.empty() ? "" : " ") + rows[i]->msg_body;
    return out;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(ChatPagingTest, TwentyFiveRecordsOpenAtTheNewestTenAndPullsBringFiveThenNothing) {
  storeTexts(25);
  open("2002");
  ASSERT_EQ(talk()->convRecordArray.size(), 10u);
  EXPECT_EQ(talk()->convRecordArray.front()->msg_body, "m15");
  EXPECT_EQ(talk()->offset, 1) << "older records remain (paged by key, never counted)";
  EXPECT_DOUBLE_EQ(table().contentOffset().y, table().contentSize().height - table().bounds().size.height)
      << "the newest record sits at the bottom";

  // A pull waits half a second; another pull meanwhile starts nothing.
  pull();
  EXPECT_TRUE(talk()->isLoading);
  EXPECT_FALSE(talk()->loadingIndic->isHidden());
  VirtualTime::advance(0.3);
  pull();
  EXPECT_EQ(talk()->convRecordArray.size(), 10u);
  const double topBefore = table().rectForRow(talk()->getIndexPathByIndex(0)).y();
  table().layoutIfNeeded();
  const ui::TableViewCell* topCell = table().cellForRow(talk()->getIndexPathByIndex(0));
  ASSERT_NE(topCell, nullptr);
  VirtualTime::advance(0.25);
  driver_.settle();
  ASSERT_EQ(talk()->convRecordArray.size(), 20u);
  EXPECT_EQ(table().cellForRow(talk()->getIndexPathByIndex(10)), topCell) << "the rows in view keep their cells";
  EXPECT_EQ(talk()->offset, 1);
  EXPECT_FALSE(talk()->isLoading);
  EXPECT_TRUE(talk()->loadingIndic->isHidden());
  EXPECT_EQ(talk()->convRecordArray[10]->msg_body, "m15");
  // The record that was on top stays in view, 20 points lower than it was
  // in the table before the page went above it.
  const double topAfter = table().rectForRow(talk()->getIndexPathByIndex(10)).y() - table().contentOffset().y;
  EXPECT_NEAR(topAfter, topBefore + 20, 1);
  EXPECT_TRUE(talk()->convRecordArray[0]->isTimeDisplay) << "a page's first record shows its time";

  VirtualTime::advance(1);  // the second pull inside the delay left nothing behind
  EXPECT_EQ(talk()->convRecordArray.size(), 20u);
  pull();
  VirtualTime::advance(0.5);
  driver_.settle();
  EXPECT_EQ(talk()->offset, 0);
  EXPECT_EQ(shownBodies().substr(0, 15), "m0 m1 m2 m3 m4 ");
  ASSERT_EQ(talk()->convRecordArray.size(), 25u);

  pull();
  EXPECT_FALSE(talk()->isLoading) << "everything is loaded";
  VirtualTime::advance(1);
  EXPECT_EQ(talk()->convRecordArray.size(), 25u);
}

// A message the page already read before its notice came is not added
// twice, but it is marked read: the user has it in front of him.
TEST_F(ChatPagingTest, ANoticeOfARecordAlreadyShownMarksItReadWithoutASecondRow) {
  storeTexts(2);
  open("2002");
  auto late = dao().addConvRecord_temp(msg("2002", 2002, "600", "20000", "late"));
  ASSERT_TRUE(late);
  talk()->messageTable().getRecordsByConvId();
  ASSERT_EQ(shownBodies(), "m0 m1 late");
  ASSERT_EQ(dao().getNotReadMsgId("2002").size(), 1u);
  talk()->events().displayMsg(std::to_string((*late)["msg_id"].intValue()));
  EXPECT_EQ(shownBodies(), "m0 m1 late");
  EXPECT_TRUE(dao().getNotReadMsgId("2002").empty());
  EXPECT_EQ(talk()->convRecordArray.back()->read_flag, 0);
}

// Arrivals in the open chat are stored read in their own commit: shown once,
// with no second write (no 12 posted) and no unread total to recount (the
// back button is left as it is); other chats' arrivals, and those after the
// chat was left or moved on, stay unread and the back button counts them.
TEST_F(ChatPagingTest, ArrivalsInTheOpenChatAreStoredReadAndShownWithoutASecondWrite) {
  addConv("2004", kTalkTypeSingle);
  storeTexts(2);
  open("2002");
  platform::NotificationRecorder rec;
  int next = 700;
  auto arrive = [&](const std::string& convId, const std::string& body) {
    const std::string origin = std::to_string(next++);
    const auto stored = dao().saveReceivedMsgs({msg(convId, convId == "2002" ? 2002 : 3003, origin, "30000", body)});
    ASSERT_TRUE(stored.ok);
    auto notice = std::make_shared<const connection::NewMsgNotice>(
        connection::NewMsgNotice::chat(std::to_string(stored.msgIds.front()), convId));
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kNewMessage),
        platform::Dictionary{{"msg_notice", platform::Value::object(std::move(notice))}});
    driver_.settle();
  };
  auto readFlagOf = [&](const std::string& body) {
    return q("SELECT read_flag FROM conv_records WHERE msg_body='" + body + "'");
  };
  struct Case {
    const char* what;
    std::function<void()> before;
    std::string conv, body, shown, readFlag;
    int unread;
    std::string backTitle;
  };
  const std::vector<Case> cases = {
      {"the open chat's", [] {}, "2002", "new", "m0 m1 new", "0", 0, "as before"},
      {"another chat's", [] {}, "2003", "elsewhere", "m0 m1 new", "1", 1, "消息(1)"},
      {"after the chat moved on", [] { talk()->convId = "2004"; }, "2002", "moved", "m0 m1 new", "1", 2, "消息(2)"},
      {"after the chat was left", [] {
         talk()->convId = "2002";
         talk()->removeConvNotification();
       }, "2002", "left", "m0 m1 new", "1", 3, "as before"},
  };
  ASSERT_TRUE(talk()->backButton);
  for (const Case& c : cases) {
    c.before();
    talk()->backButton->setTitle("as before");
    arrive(c.conv, c.body);
    EXPECT_EQ(shownBodies(), c.shown) << c.what;
    EXPECT_EQ(readFlagOf(c.body), c.readFlag) << c.what;
    EXPECT_EQ(dao().getAllNumNotReadedMessge(), c.unread) << c.what;
    EXPECT_TRUE(VirtualTime::runUntil([&] { return talk()->backButton->currentTitle() == c.backTitle; }, 5))
        << c.what << ": " << talk()->backButton->currentTitle();
  }
  for (const auto& [cmd, info] : store::testing::cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION)) {
    EXPECT_NE(cmd, store::kNewConvRecordRead) << "a second write marked " << info["conv_id"].stringValue() << " read";
  }
}

// Lays out with the measurer installed before it and notes each text it
// lays out, and whether on the main thread.
class CountingMeasurer final : public ui::TextMeasurer {
 public:
  explicit CountingMeasurer(std::shared_ptr<ui::TextMeasurer> inner) : inner_(std::move(inner)) {}
  ui::FontMetrics metrics(const ui::Font& font) override { return inner_->metrics(font); }
  // Layouts of `text`: on the main thread, and on others.
  std::pair<int, int> layoutsOf(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    return {onMain_[text], elsewhere_[text]};
  }

 protected:
  ui::TextLayout doLayout(const ui::AttributedString& text, const ui::Font& font, const ui::TextLayoutOptions& options,
                          Detail /*detail*/) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++(std::this_thread::get_id() == main_ ? onMain_ : elsewhere_)[ui::utf16ToUtf8(text.string())];
    }
    return inner_->layout(text, font, options);
  }
  double measureAdvance(std::string_view grapheme, const ui::Font& font) override {
    return inner_->advance(grapheme, font);
  }

 private:
  std::shared_ptr<ui::TextMeasurer> inner_;
  std::thread::id main_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::map<std::string, int> onMain_, elsewhere_;
};

// A text arriving in the open chat is measured off the main thread while it
// is stored, with the row's own font and width: the row built on the main
// thread finds the size kept and lays nothing out again. Bodies that show as
// anything but plain text are left to the row.
TEST_F(ChatPagingTest, PlainTextsArrivingInTheOpenChatAreMeasuredOffTheMainThread) {
  storeTexts(2);
  const auto inner = ui::textMeasurer();
  auto counting = std::make_shared<CountingMeasurer>(inner);
  ui::ScopedTextMeasurer scoped(counting);
  open("2002");
  auto work = platform::makeSerialQueue("test.store");
  struct Case {
    std::string body;
    bool measuredWhereStored;
  };
  const std::vector<Case> cases = {
      {"a plain text that wraps over more than one line of the chat's bubble, 一条新消息", true},
      {"see www.example.com", false},
      {"call 13912345678", false},
      {"smile [/wx]", false},
      {R"({"type":"location","location":{"latitude":1,"longitude":2,"address":"here"}})", false},
      {"<answer>robot</answer>", false},
  };
  int next = 800;
  for (const Case& c : cases) {
    store::ReceivedBatchResult stored;
    // As the road stores: the store's own announcements wait for the main
    // thread, which runs until the store is done.
    work->async([&, origin = std::to_string(next++)] {
      stored = dao().saveReceivedMsgs({msg("2002", 2002, origin, "30000", c.body)});
      platform::RunLoop::main().post([] { platform::RunLoop::main().stop(); });
    });
    platform::RunLoop::main().run();
    ASSERT_TRUE(stored.ok) << c.body;
    talkSessionUtil::waitForPremeasures();
    const auto [mainBefore, storing] = counting->layoutsOf(c.body);
    EXPECT_EQ(mainBefore, 0) << c.body;
    EXPECT_EQ(storing, c.measuredWhereStored ? 1 : 0) << c.body;
    auto notice = std::make_shared<const connection::NewMsgNotice>(
        connection::NewMsgNotice::chat(std::to_string(stored.msgIds.front()), "2002"));
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kNewMessage),
        platform::Dictionary{{"msg_notice", platform::Value::object(std::move(notice))}});
    driver_.settle();
    ASSERT_EQ(talk()->convRecordArray.back()->msgId, stored.msgIds.front()) << c.body;
    if (!c.measuredWhereStored) continue;
    EXPECT_EQ(counting->layoutsOf(c.body), std::make_pair(0, 1)) << c.body;
    // The size the row holds is the one a measure on the main thread gives.
    const store::ConvRecord& shown = *talk()->convRecordArray.back();
    ui::ScopedTextMeasurer fresh(std::make_shared<CountingMeasurer>(inner));
    const ui::Size expected = talkSessionUtil::getSizeOfTextMsg(c.body, MessageView::chatFont(), talkSessionUtil::getTextMaxWidth(shown));
    EXPECT_EQ(shown.msgSize().width, expected.width);
    EXPECT_EQ(shown.msgSize().height, expected.height);
  }
}

// Once a page shows, the next older page's texts are measured off the main
// thread: the page a pull then inserts lays none of them out on the main
// thread, and shows as it did.
TEST_F(ChatPagingTest, TheNextOlderPageIsMeasuredAheadOffTheMainThread) {
  storeTexts(25);
  auto counting = std::make_shared<CountingMeasurer>(ui::textMeasurer());
  ui::ScopedTextMeasurer scoped(counting);
  open("2002");
  ASSERT_EQ(shownBodies().substr(0, 4), "m15 ");
  talkSessionUtil::waitForPremeasures();
  auto layouts = [&](int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i) {
      const auto [onMain, elsewhere] = counting->layoutsOf("m" + std::to_string(i));
      out += std::to_string(onMain) + "/" + std::to_string(elsewhere) + " ";
    }
    return out;
  };
  EXPECT_EQ(layouts(5, 15), "0/1 0/1 0/1 0/1 0/1 0/1 0/1 0/1 0/1 0/1 ");
  EXPECT_EQ(layouts(0, 5), "0/0 0/0 0/0 0/0 0/0 ");
  pull();
  VirtualTime::advance(0.5);
  driver_.settle();
  EXPECT_EQ(shownBodies().substr(0, 8), "m5 m6 m7");
  talkSessionUtil::waitForPremeasures();
  EXPECT_EQ(layouts(5, 15), "0/1 0/1 0/1 0/1 0/1 0/1 0/1 0/1 0/1 0/1 ");
  EXPECT_EQ(layouts(0, 5), "0/1 0/1 0/1 0/1 0/1 ");
}

// An older page decides its time lines among its own records, as at their
// indices once above the shown ones: its first record shows its time, and
// so does each record more than 180 s after the last one of the page that
// shows it. The records already shown keep theirs.
TEST_F(ChatPagingTest, AnOlderPageShowsTheTimeLinesOfItsOwnGaps) {
  std::int64_t time = 10000;
  for (int i = 0; i < 25; ++i) {
    time += (i == 3 || i == 12) ? 300 : 10;  // two gaps; otherwise 10 s apart
    ASSERT_TRUE(dao().addConvRecord_temp(
        msg("2002", 2002, std::to_string(500 + i), std::to_string(time), "m" + std::to_string(i))));
  }
  open("2002");
  auto timed = [] {
    std::string out;
    for (const auto& r : talk()->convRecordArray) {
      if (r->isTimeDisplay) out += (out.empty() ? "" : " ") + r->msg_body;
    }
    return out;
  };
  EXPECT_EQ(timed(), "m15");
  pull();
  VirtualTime::advance(0.5);
  driver_.settle();
  EXPECT_EQ(timed(), "m5 m12 m15");
  pull();
  VirtualTime::advance(0.5);
  driver_.settle();
  EXPECT_EQ(timed(), "m0 m3 m5 m12 m15");
}

// A page put above the shown rows lays the table out as a reload would
// (rows, heights, the loading row shrinking once everything is loaded),
// and the record that was on top comes 20 points lower than it was.
TEST_F(ChatPagingTest, APulledPageLaysOutAsAReloadedTableBelowTheRecordOnTop) {
  storeTexts(25);
  open("2002");
  for (int pulls = 0; pulls < 2; ++pulls) {
    const RecordPtr top = talk()->convRecordArray.front();
    table().setContentOffset(ui::Point(0, 0));
    table().layoutIfNeeded();
    const double topAtPull = table().rectForRow(talk()->getIndexPathByIndex(0)).y();
    pull();
    VirtualTime::advance(0.5);
    driver_.settle();
    const std::size_t rows = talk()->convRecordArray.size();
    ASSERT_EQ(rows, pulls == 0 ? 20u : 25u);
    const auto at = static_cast<std::int32_t>(std::find(talk()->convRecordArray.begin(), talk()->convRecordArray.end(), top) -
                                              talk()->convRecordArray.begin());
    EXPECT_NEAR(table().rectForRow(talk()->getIndexPathByIndex(at)).y() - table().contentOffset().y, topAtPull + 20, 1e-9)
        << pulls;
    std::vector<ui::Rect> spliced;
    for (std::size_t r = 0; r <= rows; ++r) spliced.push_back(table().rectForRow(ui::IndexPath::forRow(r, 0)));
    const ui::Size size = table().contentSize();
    table().reloadData();
    table().layoutIfNeeded();
    for (std::size_t r = 0; r <= rows; ++r) {
      const ui::Rect fresh = table().rectForRow(ui::IndexPath::forRow(r, 0));
      EXPECT_EQ(spliced[r].y(), fresh.y()) << pulls << " row " << r;
      EXPECT_EQ(spliced[r].height(), fresh.height()) << pulls << " row " << r;
    }
    EXPECT_EQ(size.height, table().contentSize().height) << pulls;
  }
  EXPECT_EQ(talk()->offset, 0);
  EXPECT_EQ(table().rectForRow(ui::IndexPath::forRow(0, 0)).height(), ChatMessageTable::kLoadedRowHeight);
}

// Counts the older pages the store's connection reads while it lives.
class OlderPageReads {
 public:
  OlderPageReads() : db_(store::uVarloDAO::getDatabase().getDbHandle()) {
    store::DbConnection::Lock lock(*db_);
    sqlite3_trace_v2(lock.db(), SQLITE_TRACE_STMT, &OlderPageReads::onStatement, this);
  }
  ~OlderPageReads() {
    store::DbConnection::Lock lock(*db_);
    sqlite3_trace_v2(lock.db(), 0, nullptr, nullptr);
  }
  int count() const { return count_.load(); }

 private:
  static int onStatement(unsigned, void* self, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql && std::string_view(sql).find("(r.msg_time, r.id) < (") != std::string_view::npos) {
      ++static_cast<OlderPageReads*>(self)->count_;
    }
    return 0;
  }
  std::shared_ptr<store::DbConnection> db_;
  std::atomic<int> count_{0};
};

// The page read ahead after the first page is the one a pull puts up while
// nothing it was read from changed: no second read. A picture's file is
// still looked for at the pull (the disk is no part of the store's stamp).
TEST_F(ChatPagingTest, APullPutsUpThePageReadAheadWhenNothingChanged) {
  for (int i = 0; i < 25; ++i) {
    const bool picture = i == 8;
    ASSERT_TRUE(dao().addConvRecord_temp(msg("2002", 2002, std::to_string(500 + i), std::to_string(10000 + 60 * i),
                                             picture ? "p8.jpg" : "m" + std::to_string(i),
                                             picture ? store::kMsgTypePic : store::kMsgTypeText)));
  }
  open("2002");
  const auto stored = dao().getConvRecordByMsgId(idOf("2002", "p8.jpg"));
  ASSERT_TRUE(stored);
  const std::string picture = talkSessionUtil::getBigPicPath(*stored);
  ASSERT_FALSE(picture.empty());
  std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
  ASSERT_TRUE(platform::atomicWrite(picture, "not shown").isOk());

  OlderPageReads reads;
  pull();
  VirtualTime::advance(0.5);
  driver_.settle();
  EXPECT_EQ(firstBodies(11), "m5 m6 m7 p8.jpg m9 m10 m11 m12 m13 m14 m15");
  EXPECT_EQ(reads.count(), 1) << "only the next page's, read ahead after the pull";
  EXPECT_TRUE(talk()->convRecordArray[3]->isBigPicExist) << "the picture saved after the read ahead";
  for (std::size_t i = 0; i < 10; ++i) {
    const store::ConvRecord& shown = *talk()->convRecordArray[i];
    EXPECT_EQ(shown.msgTimeDisplay, foundation::StringUtil::getDisplayTime_day(shown.msg_time)) << shown.msg_body;
    EXPECT_EQ(shown.conv_type, kTalkTypeSingle) << shown.msg_body;
    // Its row as tall as the record measured afresh now.
    EXPECT_EQ(table().rectForRow(talk()->getIndexPathByIndex(static_cast<std::int32_t>(i))).height(),
              talkSessionUtil::getMsgBodyHeight(*talk()->convRecordArray[i]))
        << shown.msg_body;
  }
}

// Whatever changes the records of the page read ahead (or their senders'
// rows, here written by another connection) before the pull, the pull
// reads the page again and shows the change.
TEST_F(ChatPagingTest, AChangeAfterThePageWasReadAheadIsShownByThePull) {
  struct Case {
    std::string name;
    std::function<void(const std::string& convId)> change;
    std::string shown;  // the first 10 bodies
    std::function<bool()> check;
    int reads = 2;  // the pull's own and the next page's, read ahead
  };
  auto shown = [](std::size_t i) -> const store::ConvRecord& { return *talk()->convRecordArray[i]; };
  const std::vector<Case> cases = {
      {"deleted", [&](const std::string& c) { dao().deleteOneMsg(idOf(c, "m9")); },
       "m4 m5 m6 m7 m8 m10 m11 m12 m13 m14", [] { return true; }},
      {"recalled", [&](const std::string& c) { ASSERT_TRUE(dao().recallMsgWithMsgId(idOf(c, "m9"))); }, "",
       [&] { return shown(4).msg_type == store::kMsgTypeGroupInfo && shown(3).msg_body == "m8"; }},
      {"its send state updated", [&](const std::string& c) { dao().updateSendFlagByMsgId(idOf(c, "m9"), 3); },
       "m5 m6 m7 m8 m9 m10 m11 m12 m13 m14", [&] { return shown(4).send_flag == 3; }},
      {"an older one received",
       [&](const std::string& c) {
         (void)dao().getAllNumNotReadedMessge();  // the kept unread total, which received batches follow
         ASSERT_TRUE(dao().saveReceivedMsgs({msg(c, 2002, c + "-late", std::to_string(10000 + 60 * 8 + 30), "late")}).ok);
       },
       "m6 m7 m8 late m9 m10 m11 m12 m13 m14", [] { return true; }},
      {"its sender renamed elsewhere",
       [&](const std::string&) { ASSERT_EQ(raw->exec("UPDATE employee SET emp_name='Robert' WHERE emp_id=2002"), ""); },
       "m5 m6 m7 m8 m9 m10 m11 m12 m13 m14", [&] { return shown(4).emp_name() == "Robert"; }},
      {"every record deleted", [&](const std::string&) { dao().deleteAllConversation(); },
       "m15 m16 m17 m18 m19 m20 m21 m22 m23 m24", [] { return talk()->offset == 0; }, 1},
  };
  int conv = 4100;
  for (const Case& c : cases) {
    const std::string convId = std::to_string(conv++);
    addConv(convId, kTalkTypeSingle);
    storeTextsOf(convId, 25);
    open(convId);
    ASSERT_EQ(firstBodies(1), "m15") << c.name;
    c.change(convId);
    OlderPageReads reads;
    pull();
    VirtualTime::advance(0.5);
    driver_.settle();
    EXPECT_EQ(reads.count(), c.reads) << c.name;
    if (!c.shown.empty()) EXPECT_EQ(firstBodies(10), c.shown) << c.name;
    EXPECT_TRUE(c.check()) << c.name << ": " << firstBodies(10);
    close();
  }
}

// A page read ahead before midnight and pulled after it shows its times as
// of the pull ("yesterday" where it said today's time).
TEST_F(ChatPagingTest, APagePulledOnTheNextDayShowsItsTimesAsOfThePull) {
  storeTextsOf("2002", 25, static_cast<std::int64_t>(platform::wallNow()) - 7200);
  open("2002");
  const std::string today = talk()->convRecordArray.front()->msgTimeDisplay;
  clock_.clock().setWallBase(1767225600.0 + 86400);
  pull();
  VirtualTime::advance(0.5);
  driver_.settle();
  ASSERT_EQ(firstBodies(1), "m5");
  for (std::size_t i = 0; i < 10; ++i) {
    const store::ConvRecord& shown = *talk()->convRecordArray[i];
    EXPECT_EQ(shown.msgTimeDisplay, foundation::StringUtil::getDisplayTime_day(shown.msg_time)) << shown.msg_body;
    EXPECT_NE(shown.msgTimeDisplay.size(), today.size()) << shown.msgTimeDisplay << " is a form of today's";
  }
}

TEST_F(ChatPagingTest, TenRecordsOpenWhole) {
  storeTexts(10);
  open("2002");
  EXPECT_EQ(talk()->convRecordArray.size(), 10u);
  EXPECT_EQ(talk()->offset, 0);
  pull();
  EXPECT_FALSE(talk()->isLoading);
}

// Pages follow the oldest shown record, not a count: a sender missing from
// the directory (whom a count of known senders leaves out) and messages
// arriving between pulls neither hide the newest records nor repeat one.
TEST_F(ChatPagingTest, PagesFollowTheOldestShownRecordWhateverArrivesOrWhoeverSent) {
  for (int i = 0; i < 25; ++i) {
    const int sender = i % 5 == 0 ? 4004 : 2002;  // 4004 has no employee row
    ASSERT_TRUE(dao().addConvRecord_temp(
        msg("2002", sender, std::to_string(500 + i), std::to_string(10000 + 60 * i), "m" + std::to_string(i))));
  }
  open("2002");
  ASSERT_EQ(talk()->convRecordArray.size(), 10u);
  EXPECT_EQ(talk()->convRecordArray.front()->msg_body, "m15");
  EXPECT_EQ(talk()->convRecordArray.back()->msg_body, "m24");
  for (int i = 0; i < 3; ++i) {
    auto late = dao().addConvRecord_temp(msg("2002", 2002, std::to_string(900 + i), std::to_string(20000 + i),
                                             "new" + std::to_string(i)));
    ASSERT_TRUE(late);
    talk()->events().displayMsg((*late)["msg_id"].stringValue());
  }
  for (int pulls = 0; pulls < 3; ++pulls) {
    pull();
    VirtualTime::advance(0.5);
    driver_.settle();
  }
  std::string expected;
  for (int i = 0; i < 25; ++i) expected += "m" + std::to_string(i) + " ";
  EXPECT_EQ(shownBodies(), expected + "new0 new1 new2");
  EXPECT_EQ(talk()->offset, 0);
}

TEST_F(ChatPagingTest, ADraftComesBackWithTheKeyboardAndIsWrittenOnlyWhenChanged) {
  storeTexts(1);
  const std::string timeBefore = q("SELECT last_msg_time FROM conversation WHERE conv_id='2002'");
  open("2002");
  EXPECT_EQ(talk()->messageTextField->text(), "");
  talk()->messageTextField->setText("half a thought");
  close();
  EXPECT_EQ(q("SELECT lastmsg_body FROM conversation WHERE conv_id='2002'"), "half a thought");
  const std::string draftTime = q("SELECT last_msg_time FROM conversation WHERE conv_id='2002'");
  EXPECT_NE(draftTime, timeBefore) << "a draft moves the conversation up";

  open("2003");
  EXPECT_EQ(talk()->messageTextField->text(), "") << "drafts are per conversation";
  close();
  open("2002");
  EXPECT_EQ(talk()->messageTextField->text(), "half a thought");
  EXPECT_TRUE(talk()->messageTextField->isFirstResponder());
  EXPECT_EQ(talk()->message_len, 14);

  // Unchanged: nothing is written.
  platform::NotificationRecorder rec;
  close();
  EXPECT_EQ(rec.count(foundation::NEW_CONVERSATION_NOTIFICATION), 0u);

  // Cleared: the empty draft is saved, the conversation's time stays.
  open("2002");
  talk()->messageTextField->setText("");
  q("UPDATE conversation SET last_msg_time='777' WHERE conv_id='2002'");
  close();
  EXPECT_EQ(q("SELECT lastmsg_body FROM conversation WHERE conv_id='2002'"), "");
  EXPECT_EQ(q("SELECT last_msg_time FROM conversation WHERE conv_id='2002'"), "777");
}

}  // namespace
}  // namespace chat
