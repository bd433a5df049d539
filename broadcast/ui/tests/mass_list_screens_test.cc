// The mass-message list and the received broadcasts on a real per-user
// store: the list's empty state, previews by type, badges, a reply while
// shown, swipe delete and opening a conversation; the broadcast list's
// titles, order, unread dots, read marking (cmdId 18 once), deletion by
// message id, the events it reloads on, the content's title alignment and
// its links.
#include <gtest/gtest.h>

#include "broadcast/mass_dao.h"
#include "broadcast/ui/broadcast_list_view_controller.h"
#include "broadcast/ui/broadcast_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "chat/render/text_link_view.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "platform/device_profile.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/test_clock.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace broadcast {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;

// Runs the mass-message list and the broadcast screens in a real window and navigation controller,
// over the store that ConvStoreTest prepares. A test writes rows through massConv, sent, replies
// or broadcast, builds a screen with show, then reads it back through view tags or the array
// behind its rows. Arriving messages are imitated in two steps, a row in the store and then a
// posted notification, because a list keeps what it last loaded until an event makes it reload.
// What the screens do in return is read from a notification recorder or straight from the tables
// with q().
class MassListScreensTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // Screens opened by name come up as NotBuiltViewController from here on; the link test casts
    // the web page to that type.
    ui::installNotBuiltStandIn();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // Answers a dialog left open with its last button. For the delete alert, whose buttons are 确定
    // and 取消, that is index 1, so teardown cancels and deletes nothing.
    for (ui::Dialog* dialog : ui::visibleDialogs()) dialog->pressButton(dialog->dialogButtonTitles().size() - 1);
    driver_.waitForAnimations();
    window_->setRootViewController(nullptr);
    // The talk session is one shared object, and a test that opens a conversation fills its type,
    // id, title and recipients. Without the reset the next test would start from them.
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    driver_.settle();
    nav_.reset();
    window_.reset();
    // cells_ is static and outlives the fixture, so the cells of this test are dropped here, while
    // the store their screens used is still up.
    cells_.clear();
    // The back buttons' unread totals are counted on the store's queue:
    // they finish before the store goes.
    bool counted = false;
    // The counting function is a dummy that returns 0. Only the moment its completion runs
    // matters: it is queued after the counts the screens asked for.
    store::ConvDAO::countOffMain([] { return 0; }, [&counted](std::int32_t) { counted = true; });
    platform::VirtualTime::runUntil([&counted] { return counted; }, 5);
    ConvStoreTest::TearDown();
  }
  static MassDAO& mass() { return MassDAO::getDatabase(); }

  // A mass conversation as the chat screen creates it (its tip is the last
  // record), to `recipients` people, last active at `time`.
  void massConv(const std::string& convId, int recipients, const std::string& time) {
    // `recipients` goes into emp_count, which the list shows as the row's title: 3 becomes
    // "3位收件人". A failed ASSERT in this void helper leaves only the helper, and the test goes on
    // without the conversation.
    ASSERT_TRUE(mass().addConversation(Dictionary{{"conv_id", convId},
                                                  {"conv_title", "title " + convId},
                                                  {"create_emp_id", 1001},
                                                  {"create_time", time},
                                                  {"last_msg_id", -1},
                                                  {"emp_count", recipients}}));
    // The tip is a group-info record. A conversation with nothing after it has no preview in its
    // row, which the "tip" case of the row test relies on.
    ASSERT_TRUE(mass().addConvRecord(sentRow(convId, store::kMsgTypeGroupInfo, "tip", time)));
  }
  // A record sent by the user 1001: msg_flag 0 and read_flag 0, where a reply has 1 in both.
  // file_name repeats the body for the file type alone and stays empty for the others.
  static Dictionary sentRow(const std::string& convId, int type, const std::string& body, const std::string& time) {
    return Dictionary{{"conv_id", convId}, {"emp_id", 1001},    {"msg_type", type},  {"msg_body", body},
                      {"msg_time", time},  {"read_flag", 0},    {"msg_flag", 0},     {"send_flag", 1},
                      {"file_name", type == store::kMsgTypeFile ? body : ""}, {"file_size", "0"}};
  }
  // Stores one sent record and returns its msg_id, which replies() needs to tie answers to it. The
  // check is an EXPECT because an ASSERT cannot stand in a function that returns a value; a failed
  // insert is reported and gives 0.
  std::int64_t sent(const std::string& convId, int type, const std::string& body, const std::string& time) {
    auto stored = mass().addConvRecord(sentRow(convId, type, body, time));
    EXPECT_TRUE(stored);
    return stored ? (*stored)["msg_id"].longLongValue() : 0;
  }
  void replies(const std::string& convId, std::int64_t sentId, int count, const std::string& time) {
    // nextReply_ advances with the loop and is kept between calls, so no two replies in a test
    // share an origin_msg_id: 12 replies take 700 to 711 and the next call starts at 712.
    for (int i = 0; i < count; ++i, ++nextReply_) {
      ASSERT_TRUE(mass().addConvRecord(Dictionary{{"conv_id", convId},
                                                  {"emp_id", 2002},
                                                  {"msg_type", 0},
                                                  {"msg_body", "ok"},
                                                  {"msg_time", time},
                                                  {"read_flag", 1},
                                                  {"msg_flag", 1},
                                                  {"send_flag", 1},
                                                  {"origin_msg_id", std::to_string(nextReply_)},
                                                  {"is_set_redstate", 1},
                                                  {"send_msg_id", sentId}}));
    }
  }
  // Puts the screen at the root of a new navigation controller and lays the window out, so frames
  // can be compared as soon as this returns. nav_ is replaced by each call, and a test that looks
  // at the top controller sees the stack of the last screen shown.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    nav_ = std::make_shared<ui::NavigationController>(screen);
    window_->setRootViewController(nav_);
    window_->layoutIfNeeded();
    return screen;
  }
  // Asks the screen for the cell directly, in section 0, without scrolling the table. The cell is
  // stored in cells_ first because the caller gets a bare reference: without that owner the cell
  // could be gone at the end of the statement.
  template <class Screen>
  static ui::TableViewCell& row(Screen& screen, ui::TableView& table, std::size_t index) {
    cells_.push_back(screen.cellForRow(table, ui::IndexPath{0, index}));
    return *cells_.back();
  }
  static std::string labelText(ui::TableViewCell& cell, int tag) {
    auto* label = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(tag));
    return label ? label->text() : "<none>";
  }
  // A missing view counts as not shown, and only the view's own hidden flag is read, not that of
  // its parents.
  static bool shown(ui::TableViewCell& cell, int tag) {
    ui::View* view = cell.contentView().viewWithTag(tag);
    return view && !view->isHidden();
  }
  // Posts only the notice of a reply, as the notification's user info. The reply itself has to be
  // stored with replies() beforehand, or a list that reloads finds nothing new.
  static void postReply(const std::string& convId, std::int64_t sentId) {
    auto notice = std::make_shared<connection::NewMsgNotice>(
        connection::NewMsgNotice::massReply(std::to_string(sentId), convId));
    platform::NotificationCenter::defaultCenter().post(
        foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kNewMessage),
        Dictionary{{"msg_notice", platform::Value::object(notice)}});
  }

  // ---- broadcasts ----
  void broadcast(const std::string& msgId, int type, const std::string& sendtime, const std::string& title,
                 int readFlag = 1, const std::string& text = "text") {
    // read_flag 1 means unread here and 0 read, the value a broadcast has after it was opened. The
    // default of 1 therefore makes an unread one. The sender 2002 is the person the rows name as
    // "Bob".
    ASSERT_TRUE(dao().saveBroadcastToDB(Dictionary{{"sender_id", "2002"},
                                                   {"recver_id", "1001"},
                                                   {"msg_id", msgId},
                                                   {"sendtime", sendtime},
                                                   {"msglen", "10"},
                                                   {"asz_titile", title},
                                                   {"asz_message", text},
                                                   {"broadcast_type", type},
                                                   {"read_flag", readFlag}}));
  }
  std::shared_ptr<broadcastListViewController> broadcastList(int type) {
    auto list = std::make_shared<broadcastListViewController>();
    // The arguments go in before show(), so the type is known by the time the view loads its rows.
    // The type travels as text, and "bc" is the conversation id expected later in the read command
    // and on the content screen.
    EXPECT_TRUE(list->setOpenArguments(Dictionary{{"convId", "bc"}, {"broadcastType", std::to_string(type)}}).isOk());
    return show(list);
  }
  // Reads the array behind the rows instead of the cells, so the order can be checked right after
  // an event, before the table is laid out again.
  static std::vector<std::string> titles(broadcastListViewController& list) {
    std::vector<std::string> out;
    for (const auto& r : list.itemArray) out.push_back(r.stringForKey("asz_titile"));
    return out;
  }
  // Keeps only the read commands among those recorded, in the order they were posted. Other
  // commands on the same notification, such as the 1 that tests post to force a reload, do not
  // disturb the counts.
  static std::vector<std::pair<int, Dictionary>> broadcastReads(const platform::NotificationRecorder& rec) {
    std::vector<std::pair<int, Dictionary>> out;
    for (const auto& c : store::testing::cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION)) {
      if (c.first == store::kNewConvBroadcastRead) out.push_back(c);
    }
    return out;
  }
  // The top alert, once the one before it has gone.
  ui::Dialog* topDialog() {
    // An earlier alert may still be animating out and would be taken for the new one, so the
    // animations finish first. The wait then gives a new alert up to 3 seconds of virtual time;
    // with none the result is null, which callers assert on.
    driver_.waitForAnimations();
    platform::VirtualTime::runUntil([] { return !ui::visibleDialogs().empty(); }, 3);
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? nullptr : dialogs.back();
  }

  // The profile and the measurer are declared before the window and the navigation controller.
  // Members are destroyed in reverse order, so both stay in force for as long as the views exist.
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
  // GoogleTest builds a new fixture for each test, so the numbering restarts at 700 every time.
  std::int64_t nextReply_ = 700;
  // Static because row() is static; TearDown empties it.
  static inline std::vector<std::shared_ptr<ui::TableViewCell>> cells_;
};

// ---- the mass-message list ----

TEST_F(MassListScreensTest, WithoutConversationsTheExplanationShows) {
  auto list = show(std::make_shared<broadcastViewController>());
  EXPECT_EQ(list->title(), "一呼万应");
  // Both views are built even while one is hidden, so the frames below can be checked in the empty
  // state.
  ASSERT_TRUE(list->tipView() && list->broadcastListTable());
  EXPECT_FALSE(list->tipView()->isHidden());
  EXPECT_TRUE(list->broadcastListTable()->isHidden());
  EXPECT_EQ(list->tipView()->frame(), ui::Rect(0, 0, 375, 300));
  EXPECT_EQ(list->broadcastListTable()->frame(), ui::Rect(0, 0, 375, 562)) << "the screen's height − 105";
  ASSERT_TRUE(list->newBroadCastButton());
  // 30 points are left free on both sides: 375 − 60 = 315.
  EXPECT_EQ(list->newBroadCastButton()->frame(), ui::Rect(30, 5, 315, 35));
}

// The five conversations are stored with times 100 seconds apart, newest first, and the list has
// to return them in that order. Each one ends in a different type of sent message, which decides
// how many subviews its preview has.
TEST_F(MassListScreensTest, RowsShowCountTimePreviewAndBadgeByType) {
  massConv("tip", 3, "1767225600");
  massConv("video", 4, "1767225500");
  sent("video", store::kMsgTypeVideo, "tok", "1767225500");
  massConv("text", 5, "1767225400");
  const auto textId = sent("text", store::kMsgTypeText, "大家好", "1767225400");
  // The replies carry the time of the message they answer, so the conversation stays third. Their
  // number is what the badge shows.
  replies("text", textId, 12, "1767225400");
  massConv("pic", 6, "1767225300");
  sent("pic", store::kMsgTypePic, "tok", "1767225300");
  massConv("file", 7, "1767225200");
  sent("file", store::kMsgTypeFile, "report.pdf", "1767225200");

  auto list = show(std::make_shared<broadcastViewController>());
  ASSERT_EQ(list->massArray.size(), 5u);
  ui::TableView& table = *list->broadcastListTable();
  EXPECT_FALSE(table.isHidden());
  struct Expect {
    const char* conv;
    const char* title;
    int previews;      // subviews of the preview view
    const char* badge;  // "" when hidden
  } expected[] = {{"tip", "3位收件人", 0, ""},
                  {"video", "4位收件人", 0, ""},
                  {"text", "5位收件人", 1, "12"},
                  {"pic", "6位收件人", 1, ""},
                  {"file", "7位收件人", 1, ""}};
  // The conversation id is compared before the cell is read, so a wrong order shows up as such and
  // not just as a wrong title or badge.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& e = expected[i];
    EXPECT_EQ(list->massArray[i].conv_id, e.conv);
    ui::TableViewCell& cell = row(*list, table, i);
    EXPECT_EQ(labelText(cell, broadcastViewController::kRowTitle), e.title);
    // The expected text comes from the display formatter itself. The check is that the row formats
    // the conversation's last message time, whatever wording that gives.
    EXPECT_EQ(labelText(cell, broadcastViewController::kRowTime),
              foundation::StringUtil::getLastMessageDisplayTime(list->massArray[i].last_msg_time))
        << e.conv;
    EXPECT_EQ(cell.contentView().viewWithTag(broadcastViewController::kRowPreview)->subviews().size(),
              static_cast<std::size_t>(e.previews))
        << e.conv;
    const bool badge = *e.badge != '\0';
    // The badge and its number are two separate views. Both have to appear and vanish together, or
    // a bare number or an empty badge would be left in the row.
    EXPECT_EQ(shown(cell, broadcastViewController::kRowBadge), badge) << e.conv;
    EXPECT_EQ(shown(cell, broadcastViewController::kRowBadgeText), badge) << e.conv;
    if (badge) {
      EXPECT_EQ(labelText(cell, broadcastViewController::kRowBadgeText), e.badge);
    }
  }
  // Row 3 is "pic" in the table above. Its preview is a label with a fixed word, not an image, and
  // the stored body "tok" must not show up in it.
  auto* picture = dynamic_cast<ui::Label*>(
      row(*list, table, 3).contentView().viewWithTag(broadcastViewController::kRowPreview)->subviews()[0].get());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->text(), "[图片]");
  EXPECT_EQ(picture->textColor(), ui::Color::redColor());
  auto* file = dynamic_cast<ui::Label*>(
      row(*list, table, 4).contentView().viewWithTag(broadcastViewController::kRowPreview)->subviews()[0].get());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->text(), "report.pdf");
}

// "new" at time 200 starts above "old" at 100. A reply at 300 has to bring "old" to the top, but
// only once its notice arrives and only while the list is on screen.
TEST_F(MassListScreensTest, AReplyWhileShownLiftsItsRowWithItsBadge) {
  massConv("old", 2, "100");
  const auto oldId = sent("old", store::kMsgTypeText, "first", "100");
  massConv("new", 3, "200");
  auto list = show(std::make_shared<broadcastViewController>());
  ASSERT_EQ(list->massArray.front().conv_id, "new");

  replies("old", oldId, 1, "300");
  // Another kind of new message changes nothing.
  auto chatNotice = std::make_shared<connection::NewMsgNotice>(connection::NewMsgNotice::chat("1", "2002"));
  // This notice has the same command as a mass reply and differs only in its kind. The reply to
  // "old" is already stored, so a reload caused by it would move the row and fail the next check.
  platform::NotificationCenter::defaultCenter().post(
      foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kNewMessage),
      Dictionary{{"msg_notice", platform::Value::object(chatNotice)}});
  EXPECT_EQ(list->massArray.front().conv_id, "new");

  postReply("old", oldId);
  ASSERT_EQ(list->massArray.front().conv_id, "old");
  // Fetched only now, since index 0 was "new" before the reload.
  ui::TableViewCell& top = row(*list, *list->broadcastListTable(), 0);
  EXPECT_EQ(labelText(top, broadcastViewController::kRowBadgeText), "1");
  EXPECT_TRUE(shown(top, broadcastViewController::kRowBadge));

  // Not shown: no reload.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  // At 500 this reply is newer than the 300 of "old". A list that reloaded while covered would put
  // "new" first, which makes the unchanged order below a real check.
  replies("new", sent("new", store::kMsgTypeText, "x", "400"), 1, "500");
  postReply("new", 0);
  EXPECT_EQ(list->massArray.front().conv_id, "old");
}

TEST_F(MassListScreensTest, SwipeDeletesWithItsRecordsAndTheEmptyStateWaitsForTheNextAppearance) {
  massConv("m1", 2, "100");
  // The inner call stores the text first and hands its id to replies(), so the conversation holds
  // a tip, a text and two replies, four records in all, when it is deleted.
  replies("m1", sent("m1", store::kMsgTypeText, "hi", "100"), 2, "150");
  auto list = show(std::make_shared<broadcastViewController>());
  ui::TableView& table = *list->broadcastListTable();
  ASSERT_TRUE(list->canEditRow(table, ui::IndexPath{0, 0}));
  // The deletion is committed directly, as the table does after a swipe. Unlike the broadcast
  // list, this one asks nothing first, so the array is already empty on the next line.
  list->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  EXPECT_TRUE(list->massArray.empty());
  // Both tables are checked, because records left without their conversation would not be visible
  // in the list.
  EXPECT_EQ(q("SELECT count(*) FROM mass_conv_records WHERE conv_id='m1'"), "0");
  EXPECT_EQ(q("SELECT count(*) FROM mass_conversation"), "0");
  EXPECT_FALSE(table.isHidden()) << "empty until shown again";
  EXPECT_TRUE(list->tipView()->isHidden());
  // The choice between the table and the explanation is made when the view appears, so calling
  // this by hand stands for returning to the screen.
  list->viewWillAppear(false);
  EXPECT_TRUE(table.isHidden());
  EXPECT_FALSE(list->tipView()->isHidden());
}

TEST_F(MassListScreensTest, ARowOpensItsConversationInTheMassChat) {
  massConv("m1", 2, "100");
  auto list = show(std::make_shared<broadcastViewController>());
  auto talk = chat::talkSessionViewController::getTalkSession();
  // A leftover recipient is planted so that the empty list expected below proves that opening the
  // conversation clears it; an already empty list would pass by itself.
  talk->convEmps = {std::make_shared<store::Emp>()};
  list->openConversation(0);
  EXPECT_EQ(talk->talkType, chat::kTalkTypeMassChat);
  EXPECT_EQ(talk->convId, "m1");
  EXPECT_EQ(talk->titleStr, "title m1");
  EXPECT_TRUE(talk->convEmps.empty()) << "the chat sends to the stored recipients";
  // The shared session itself is pushed, not a new chat screen.
  EXPECT_EQ(nav_->topViewController(), talk.get());
}

// The rows are stored once and shown on three screen sizes, each with its own profile, window and
// pair of screens.
TEST_F(MassListScreensTest, LayoutsFollowTheDevice) {
  massConv("m1", 2, "100");
  broadcast("b1", 0, "100", "T");
  struct Case {
    platform::DeviceProfile device;
    double w, h;
  } cases[] = {{platform::DeviceProfile::iPhone5(), 320, 568},
               {platform::DeviceProfile::iPhone6(), 375, 667},
               {platform::DeviceProfile::iPhone6Plus(), 414, 736}};
  for (const auto& c : cases) {
    // The profile has to be in place before the window and the screens are made, as their sizes
    // come from it. It covers the fixture's golden profile until the end of this pass.
    platform::ScopedDeviceProfile device(c.device);
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    SCOPED_TRACE(c.w);
    auto list = show(std::make_shared<broadcastViewController>());
    EXPECT_EQ(list->tipView()->frame(), ui::Rect(0, 0, c.w, 300));
    EXPECT_EQ(list->broadcastListTable()->frame(), ui::Rect(0, 0, c.w, c.h - 105));
    EXPECT_EQ(list->newBroadCastButton()->frame(), ui::Rect(30, 5, c.w - 60, 35));
    // r is the width left for the title and the time. At 375 it is 297, so a = 193.05 and b =
    // 103.95: the time starts at 261.05 and ends 5 points before the right edge, and the badge
    // starts at 345.
    const double r = c.w - 20 - 48 - 10, a = r * 0.65, b = r * 0.35;
    ui::TableViewCell& cell = row(*list, *list->broadcastListTable(), 0);
    auto frame = [&cell](int tag) { return cell.contentView().viewWithTag(tag)->frame(); };
    EXPECT_EQ(frame(broadcastViewController::kRowTitle), ui::Rect(63, 5, a, 20));
    EXPECT_EQ(frame(broadcastViewController::kRowTime), ui::Rect(a + 68, 5, b + 5, 20));
    EXPECT_EQ(frame(broadcastViewController::kRowBadge), ui::Rect(a + b + 48, 30, 20, 20));

    // This replaces the first screen at the root of the same window; `cell` stays valid because
    // cells_ holds it.
    auto broadcasts = broadcastList(0);
    ui::TableViewCell& bcell = row(*broadcasts, *broadcasts->table(), 0);
    auto bframe = [&bcell](int tag) { return bcell.contentView().viewWithTag(tag)->frame(); };
    // The sender takes 80% and the time 20% of the width less 10 points on each side. At 375 that
    // is 284 and 71, with the time starting at 294.
    EXPECT_EQ(bframe(broadcastListViewController::kRowSender), ui::Rect(10, 8, 0.8 * (c.w - 20), 29));
    EXPECT_EQ(bframe(broadcastListViewController::kRowTime), ui::Rect(10 + 0.8 * (c.w - 20), 8, 0.2 * (c.w - 20), 29));
    EXPECT_EQ(bframe(broadcastListViewController::kRowUnread), ui::Rect(c.w - 30, 46.5, 10, 10));
    // The screens leave the window and pending work is finished before this pass's device profile
    // goes out of scope.
    window_->setRootViewController(nullptr);
    driver_.settle();
  }
}

// ---- received broadcasts ----

TEST_F(MassListScreensTest, BroadcastScreensAreTitledByType) {
  struct Case {
    int type;
    const char* title;
  } cases[] = {{0, "广播消息"}, {2, "提醒"}};
  for (const auto& c : cases) {
    // The ids "t0" and "t2" differ by type, and the first broadcast is still stored in the second
    // pass. Row 0 being "t2" then also shows that the list takes only its own type.
    broadcast("t" + std::to_string(c.type), c.type, "100", "T");
    auto list = broadcastList(c.type);
    EXPECT_EQ(list->title(), c.title);
    list->didSelectRow(*list->table(), ui::IndexPath{0, 0});
    auto* content = dynamic_cast<broadcastContentViewController*>(nav_->topViewController());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->title(), c.title);
    EXPECT_EQ(content->msgId, "t" + std::to_string(c.type));
    EXPECT_EQ(content->convId, "bc");
    EXPECT_EQ(content->broadcastType, c.type);
  }
}

// The broadcasts are stored out of time order, and the newest of all is a reminder. The list for
// type 0 has to sort the rest by sendtime and leave the reminder out.
TEST_F(MassListScreensTest, RowsNewestFirstWithSenderAndUnreadDot) {
  broadcast("a", 0, "1767225000", "older", 0);
  broadcast("b", 0, "1767225600", "newest", 1);
  broadcast("c", 2, "1767225900", "a reminder");
  broadcast("d", 0, "1767225300", "middle", 1);
  auto list = broadcastList(0);
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"newest", "middle", "older"}));
  ui::TableViewCell& first = row(*list, *list->table(), 0);
  EXPECT_EQ(labelText(first, broadcastListViewController::kRowSender), "Bob");
  EXPECT_EQ(labelText(first, broadcastListViewController::kRowTitle), "newest");
  EXPECT_EQ(labelText(first, broadcastListViewController::kRowTime),
            foundation::StringUtil::getLastMessageDisplayTime("1767225600"));
  EXPECT_TRUE(shown(first, broadcastListViewController::kRowUnread));
  // Index 2 is "older", the one stored with read_flag 0.
  EXPECT_FALSE(shown(row(*list, *list->table(), 2), broadcastListViewController::kRowUnread)) << "read";
}

TEST_F(MassListScreensTest, OpeningAnUnreadBroadcastMarksItReadOnce) {
  broadcast("a", 0, "100", "one");
  broadcast("b", 0, "200", "two");
  auto list = broadcastList(0);
  // The recorder starts after the list is on screen, so it holds only what selecting a row posts.
  platform::NotificationRecorder rec;
  list->didSelectRow(*list->table(), ui::IndexPath{0, 0});  // "two"
  auto reads = broadcastReads(rec);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].second.stringForKey("conv_id"), "bc");
  // The command carries the number still unread, not the number just read: two were unread and one
  // was opened, which leaves 1.
  EXPECT_EQ(reads[0].second["unread_msg_count"].intValue(), 1);
  EXPECT_EQ(q("SELECT read_flag FROM system_broadcast WHERE msg_id='b'"), "0");

  nav_->popViewController(false);
  // Row 0 is still "two", since reading does not change the order by time. The recorder was not
  // cleared, so a total of 1 means that this second opening added nothing.
  list->didSelectRow(*list->table(), ui::IndexPath{0, 0});
  EXPECT_EQ(broadcastReads(rec).size(), 1u) << "a read one posts nothing";
}

// Index 0 of the alert confirms and index 1 cancels. The deletion has to hold on to the message it
// asked about, as the rows can move while the alert is open.
TEST_F(MassListScreensTest, DeletingAskFirstMarksUnreadReadAndRemovesByMessageId) {
  broadcast("a", 0, "100", "read one", 0);
  broadcast("b", 0, "200", "unread one", 1);
  auto list = broadcastList(0);
  platform::NotificationRecorder rec;
  ui::TableView& table = *list->table();
  list->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});  // "unread one"
  ui::Dialog* alert = topDialog();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->dialogTag(), broadcastListViewController::kDeleteAlertTag);
  EXPECT_EQ(alert->dialogMessage(), "确定删除标题为'unread one'的广播消息？");
  EXPECT_EQ(alert->dialogButtonTitles(), (std::vector<std::string>{"确定", "取消"}));

  // A newer broadcast arrives before the answer and the list reloads: the
  // one asked about is deleted, not the row now at the swiped index.
  broadcast("c", 0, "300", "arrived meanwhile");
  // Command 1 reloads the list under the open alert. "unread one" moves from row 0 to row 1, so
  // deleting by the swiped index would remove "arrived meanwhile".
  platform::NotificationCenter::defaultCenter().post(foundation::NEW_CONVERSATION_NOTIFICATION,
                                                     foundation::uVarloNotification::make(1));
  ASSERT_EQ(titles(*list), (std::vector<std::string>{"arrived meanwhile", "unread one", "read one"}));
  // Drops what was recorded up to here, so the single read command below belongs to the confirmed
  // deletion.
  rec.clear();
  ASSERT_TRUE(alert->pressButton(0));
  auto reads = broadcastReads(rec);
  ASSERT_EQ(reads.size(), 1u) << "marked read first";
  // Two were unread, "unread one" and "arrived meanwhile"; marking the first one read leaves 1.
  EXPECT_EQ(reads[0].second["unread_msg_count"].intValue(), 1) << "only the new one is unread";
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"arrived meanwhile", "read one"}));
  EXPECT_EQ(q("SELECT group_concat(msg_id) FROM system_broadcast ORDER BY msg_id"), "a,c");

  // A read one is only removed; 取消 keeps the row.
  list->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 1});
  ASSERT_TRUE(topDialog());
  ASSERT_TRUE(topDialog()->pressButton(1));
  EXPECT_EQ(titles(*list).size(), 2u);
  rec.clear();
  list->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 1});
  ASSERT_TRUE(topDialog()->pressButton(0));
  EXPECT_TRUE(broadcastReads(rec).empty());
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"arrived meanwhile"}));
}

TEST_F(MassListScreensTest, NewMessagesRefreshOnlyTheBackButtonAndCmdOneReloads) {
  broadcast("a", 0, "100", "one");
  auto list = broadcastList(0);
  // Stored behind the list's back: it becomes visible only if the list reloads, which is how the
  // checks below tell a reload from none.
  broadcast("b", 0, "200", "two");
  // The list listens to both notification names, and on neither may a new-message command reload
  // the rows.
  for (const char* name : {foundation::CONVERSATION_NOTIFICATION, foundation::NEW_CONVERSATION_NOTIFICATION}) {
    platform::NotificationCenter::defaultCenter().post(name, foundation::uVarloNotification::make(foundation::kNewMessage));
    platform::NotificationCenter::defaultCenter().post(name);  // no object: ignored
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"one"})) << name;
  }
  platform::NotificationCenter::defaultCenter().post(foundation::CONVERSATION_NOTIFICATION,
                                                     foundation::uVarloNotification::make(1));
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"two", "one"}));

  // A chat message arriving while shown: the back button counts it, the
  // rows stay.
  ASSERT_TRUE(list->backButton());
  addConv("2002", store::kConvSingle);
  // The two messages have different origin ids, so they are stored as separate unread ones.
  for (const char* origin : {"u1", "u2"}) dao().addConvRecord_temp(msg("2002", 2002, origin, "300"));
  broadcast("c", 0, "400", "three");
  // The expected total is taken from the store, because more than the two chat messages may count.
  // The lower bound makes sure that those two do.
  const std::int32_t unread = dao().getAllNumNotReadedMessge();
  ASSERT_GE(unread, 2);
  const std::string counted =
      foundation::StringUtil::getAppLocalizableString("main_chats") + "(" + std::to_string(unread) + ")";
  platform::NotificationCenter::defaultCenter().post(foundation::CONVERSATION_NOTIFICATION,
                                                     foundation::uVarloNotification::make(foundation::kNewMessage));
  // The total is counted on the store's queue and reaches the button later, so the title is
  // awaited and not read at once. With a total of 2 it would end in "(2)".
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return list->backButton()->currentTitle() == counted; }, 5))
      << list->backButton()->currentTitle();
  // "three" is stored but missing here, so the event that updated the button did not reload the
  // rows.
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"two", "one"}));
}

TEST_F(MassListScreensTest, AOneLineTitleIsCentredAndALinkOpensTheWebPageWhileShown) {
  struct Case {
    std::string title;
    ui::TextAlignment alignment;
  } cases[] = {{"放假通知", ui::TextAlignment::Center},
               {std::string(60, 'x'), ui::TextAlignment::Left}};
  for (const auto& c : cases) {
    auto content = std::make_shared<broadcastContentViewController>();
    ASSERT_TRUE(content
                    ->setOpenArguments(Dictionary{{"titleString", c.title},
                                                  {"messageString", "详见 www.example.com"},
                                                  {"msgId", "x"},
                                                  {"convId", "bc"},
                                                  {"broadcastType", "0"}})
                    .isOk());
    show(content);
    auto cell = content->cellForRow(*content->table(), ui::IndexPath{0, 0});
    auto* title = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(broadcastContentViewController::kTitleTag));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textAlignment(), c.alignment) << c.title;
    // A lower bound only: the cell has to leave room for the message below its title.
    EXPECT_GT(content->cellHeight(), content->titleHeight() + 50);
  }
  {
    // A font whose lines are taller than the phone's 22 points: one line is
    // still one line.
    auto tall = std::make_shared<ui::FakeTextMeasurer>();
    // Lines of the 18-point font are now 26 high. The height of one line has to be measured with
    // the same font as the title; compared with a fixed 22, a one-line title of 26 would be taken
    // for two lines and lose its centring.
    tall->setLineHeight(18, 26);
    ui::ScopedTextMeasurer scoped(tall);
    EXPECT_DOUBLE_EQ(broadcastContentViewController::titleHeightOf("放假通知", 335), 26);
    EXPECT_DOUBLE_EQ(broadcastContentViewController::oneLineTitleHeight(), 26);
  }
  // The navigation controller still holds the content of the last case above, which is the screen
  // now shown and listening for links.
  auto content = dynamic_cast<broadcastContentViewController*>(nav_->topViewController());
  ASSERT_TRUE(content);
  // The address travels as the notification's object and reaches the web page screen as its
  // "urlstr" argument.
  platform::NotificationCenter::defaultCenter().post(chat::OPEN_WEB_NOTIFICATION,
                                                     platform::Value("http://www.example.com"));
  auto* page = dynamic_cast<ui::NotBuiltViewController*>(nav_->topViewController());
  ASSERT_TRUE(page) << "the web page screen by name";
  EXPECT_EQ(page->screenName(), "openWebViewController");
  EXPECT_EQ(page->openArguments().stringForKey("urlstr"), "http://www.example.com");
  // Hidden under the web page: a second link opens nothing.
  const std::size_t depth = nav_->viewControllers().size();
  // The depth of the stack is compared because a second web page would be of the same class as the
  // one already on top.
  platform::NotificationCenter::defaultCenter().post(chat::OPEN_WEB_NOTIFICATION, platform::Value("http://b.example"));
  EXPECT_EQ(nav_->viewControllers().size(), depth);
}

}  // namespace
}  // namespace broadcast
