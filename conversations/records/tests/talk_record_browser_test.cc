// The chat-record browser and the member list over a real store: the page
// arithmetic, the title on an empty store, pager moves that change nothing
// at the ends, the two confirmations and what they delete, the icon and
// status picture tables (all offline while the user is), what a row's icon
// opens (the member list, or the partner's card at once while offline), the
// own row's profile and the group's chat.
#include "conversations/records/talk_record_view_controller.h"

#include <gtest/gtest.h>

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/person_info_view_controller.h"
#include "conversations/records/person_group_view_controller.h"
#include "conversations/records/record_screen_parts.h"
#include "foundation/display_formats.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/notification_center.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/alert.h"
#include "platform/ui/font.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "settings/user_info_view_controller.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/tests/conv_test_support.h"

namespace conversations {
namespace {

namespace ui = platform::ui;

// A page holds 20 conversations and a started page counts, so 21 gives 2 pages and 41 gives 3. The
// current page is first raised to at least 1, then lowered to the total: 5 of 41 becomes 3, and 2
// of 20 becomes 1. The order matters for an empty store, where the result has to be 0 and not 1.
TEST(RecordBrowserPageTest, CountsPagesAndClampsTheCurrentOne) {
  struct Case {
    std::int32_t cur, count;
    std::int32_t wantCur, wantTotal;
    const char* title;
  } cases[] = {
      {0, 0, 0, 0, "聊天记录[0/0]"},  // an empty store: 1 is lowered to 0
      {0, 1, 1, 1, "聊天记录[1/1]"},   {0, 20, 1, 1, "聊天记录[1/1]"}, {0, 21, 1, 2, "聊天记录[1/2]"},
      {2, 41, 2, 3, "聊天记录[2/3]"},  {5, 41, 3, 3, "聊天记录[3/3]"}, {2, 20, 1, 1, "聊天记录[1/1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cur) + " of " + std::to_string(c.count));
    const auto page = RecordBrowserPage::recount(c.cur, c.count);
    EXPECT_EQ(page.curPage, c.wantCur);
    EXPECT_EQ(page.totalPage, c.wantTotal);
    EXPECT_EQ(page.title(), c.title);
  }
}

// Types 1 and 9 give the group picture whatever the partner's status and sex. For a single chat
// the sex counts only at status 0; statuses 1 and 2 both give the offline picture, unlike the
// member list, which has pictures of its own for status 1.
TEST(RecordBrowserIconTest, PicturesByKindStatusAndSex) {
  struct Case {
    std::int32_t type, status, sex;
    const char* icon;
  } cases[] = {
      {1, 0, 1, "Group_ios.png"},    {9, 0, 1, "Group_ios.png"},     {0, 0, 1, "Male_ios.png"},
      {0, 0, 0, "Female_ios_40.png"}, {0, 1, 1, "Offline_ios.png"}, {0, 2, 0, "Offline_ios.png"},
  };
  for (const Case& c : cases) {
    store::Conversation conv;
    conv.conv_type = c.type;
    conv.emp = std::make_shared<store::Emp>();
    conv.emp->setEmp_status(c.status);
    conv.emp->emp_sex = c.sex;
    EXPECT_EQ(talkRecordViewController::iconNameOf(conv), c.icon) << c.type << "/" << c.status << "/" << c.sex;
  }
}

// The user's own status is decided first: at 1 or 2 the member's status and sex no longer matter.
// With the user at 0, member status 0 and 1 choose a picture by sex, and other values, such as 2
// or the unlisted 7, fall to the offline picture.
TEST(MemberListStatusTest, PicturesByStatusAndSexAllOfflineWhileTheUserIs) {
  struct Case {
    std::int32_t userStatus, status, sex;
    const char* image;
  } cases[] = {
      {0, 0, 1, "Male_ios_40.png"},      {0, 0, 0, "Female_ios_40.png"}, {0, 1, 1, "Male_ios_leave.png"},
      {0, 1, 0, "Female_ios_leave.png"}, {0, 2, 1, "Offline_ios_35.png"}, {0, 7, 0, "Offline_ios_35.png"},
      {2, 0, 1, "Offline_ios_35.png"},   {2, 1, 0, "Offline_ios_35.png"}, {1, 0, 0, "Offline_ios_35.png"},
  };
  for (const Case& c : cases) {
    store::Emp emp;
    emp.setEmp_status(c.status);
    emp.emp_sex = c.sex;
    EXPECT_EQ(personGroupViewController::statusImageNameOf(emp, c.userStatus), c.image)
        << c.userStatus << "/" << c.status << "/" << c.sex;
  }
}

// Sets up a signed-in but offline user 1001, a department with three employees and an empty
// navigation stack in a window. Tests store their conversations first and then call open(),
// because the browser counts its pages when it is shown. The connection, the loading indicator and
// the chat screen are shared objects, so the tear-down puts them back.
class TalkRecordBrowserTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // The predicate turns down names that end in .plist, so only the bundle's other files are
    // taken.
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
    installTalkRecordBrowser();
    auto& c = connection::conn::getConn();
    // This id decides which member row is the user's own: 1001 opens the profile, other ids open
    // the contact card.
    c.userId.set("1001");
    c.userStatus = 2;  // offline: no details request goes out
    ASSERT_EQ(raw->exec("INSERT INTO department(dept_id,dept_name) VALUES(7,'Ops')"), "");
    for (int id : {1001, 2002, 3003}) {
      ASSERT_EQ(raw->exec("INSERT INTO emp_dept(emp_id,dept_id,emp_sort) VALUES(" + std::to_string(id) + ",7,1)"), "");
    }
    // An UPDATE that matches no row still succeeds, so this relies on the base set-up having
    // stored employee 2002. The member-list golden uses the sex and status set here.
    ASSERT_EQ(raw->exec("UPDATE employee SET emp_sex=1, emp_status=0, emp_signature='在路上' WHERE emp_id=2002"), "");
    window_->setFrame(ui::Rect(0, 0, 320, 568));
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  // A failed assertion can leave a dialog, an indicator or a pushed screen behind, so these are
  // cleared before the store goes away.
  void TearDown() override {
    // Button 1 is the cancel key of both delete dialogs, so closing a leftover one deletes
    // nothing. The limit of five ends the loop even if a dialog stays up.
    for (int i = 0; i < 5 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(1);
      driver_.waitForAnimations();
    }
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    nav_->popToRootViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    // Done after the pop and the detached window, when the shared chat screen is no longer on
    // display.
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    connection::conn::getConn().userId.set("");
    ConvStoreTest::TearDown();
  }

  // Conversations "c1".."cN", c1 the oldest; every fifth a group.
  void addConversations(int n) {
    // With i = 4 the row is single chat 4004, with i = 5 it is group g5. Creation times lie one
    // minute apart, so a higher number is newer and the tests can tell the order from the titles.
    for (int i = 1; i <= n; ++i) {
      const bool group = i % 5 == 0;
      dao().addConversation({platform::Dictionary{{"conv_id", group ? "g" + std::to_string(i) : std::to_string(4000 + i)},
                                                  {"conv_type", group ? 1 : 0},
                                                  {"conv_title", "会话" + std::to_string(i)},
                                                  {"create_emp_id", 1001},
                                                  {"create_time", std::to_string(1700000000 + i * 60)}}});
    }
  }
  // The shipped main bundle's "delete" pictures in the test's own main bundle.
  static void shipMainBundleDeletePicture() {
    for (const char* suffix : {"", "@2x", "@3x"}) {
      const std::string file = std::string("delete") + suffix + ".png";
      // A failed ASSERT returns from this helper only, not from the calling test, and it needs a
      // function that returns void.
      ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/" + file,
                                     platform::AppHome::bundleRoot() + "/" + file, platform::ExistingTarget::Replace)
                      .isOk());
    }
  }
  std::shared_ptr<talkRecordViewController> open() {
    // Made by its registered name, so the tests that use open() also check that the name leads to
    // this class.
    auto screen = std::dynamic_pointer_cast<talkRecordViewController>(ui::makeScreen("talkRecordViewController"));
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_NE(screen, nullptr);
    nav_->pushViewController(screen, false);
    driver_.settle();
    return screen;
  }
  static std::vector<std::string> titles(const talkRecordViewController& screen) {
    std::vector<std::string> out;
    // Uses the screen's own titleOf, so the comparison is with the text a row shows and not with
    // the stored title column.
    for (const auto& conv : screen.itemArray()) out.push_back(talkRecordViewController::titleOf(*conv));
    return out;
  }
  // The dialog shown last, or null when none is up; tests check for null before reading its texts.
  static ui::Dialog* topDialog() { return ui::visibleDialogs().empty() ? nullptr : ui::visibleDialogs().back(); }
  ui::ViewController* top() { return nav_->topViewController(); }

  // Must stay above nav_, whose initializer uses it: members are initialized in the order of
  // declaration.
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav_ = std::make_shared<ui::NavigationController>(root_);
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

// The row travels in the button's title. A new button has no row, 7 is reported on a tap, and once
// the title is "x7", which is no number, the tap is dropped, so the list of taps still holds the
// single 7.
TEST_F(TalkRecordBrowserTest, TheRowIconButtonCarriesItsRow) {
  std::vector<std::size_t> tapped;
  auto button = records::makeRowIconButton([&](std::size_t row) { tapped.push_back(row); });
  EXPECT_EQ(records::rowOfIconButton(*button), std::nullopt);
  records::setRowOfIconButton(*button, 7);
  EXPECT_EQ(records::rowOfIconButton(*button), 7u);
  button->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  button->setTitle("x7");
  button->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_EQ(tapped, std::vector<std::size_t>{7});
}

// With 0 of 0 pages the first, previous, next and last moves all find themselves at an end, so
// neither the reload counter nor the title may change.
TEST_F(TalkRecordBrowserTest, AnEmptyStoreShowsNoPageAndThePagerChangesNothing) {
  auto screen = open();
  EXPECT_EQ(screen->title(), "聊天记录[0/0]");
  EXPECT_EQ(screen->curPage(), 0);
  EXPECT_EQ(screen->personTable()->numberOfRowsInSection(0), 0u);
  const std::size_t reloads = screen->reloadCount();
  // The four moves share one signature, so they are called in turn through member pointers.
  for (auto action : {&talkRecordViewController::fastpreAction, &talkRecordViewController::preAction,
                      &talkRecordViewController::nextAction, &talkRecordViewController::fastnextAction}) {
    ((*screen).*action)();
  }
  EXPECT_EQ(screen->reloadCount(), reloads);
  EXPECT_EQ(screen->title(), "聊天记录[0/0]");
}

// Pages are filled from the newest end, so the short page is the first. Of 45 conversations page 3
// holds 45 to 26, page 2 holds 25 to 6 and page 1 the remaining five. Within a page the newest is
// on top, which is why the pages begin with 5, 25 and 45.
TEST_F(TalkRecordBrowserTest, PagesOfTwentyWithTheNewestOnTheLastAndEndsThatChangeNothing) {
  addConversations(45);
  auto screen = open();
  // Page 1 of 3 holds the five oldest, newest first.
  EXPECT_EQ(screen->title(), "聊天记录[1/3]");
  EXPECT_EQ(titles(*screen), (std::vector<std::string>{"会话5", "会话4", "会话3", "会话2", "会话1"}));
  std::size_t reloads = screen->reloadCount();
  screen->fastpreAction();
  screen->preAction();
  EXPECT_EQ(screen->reloadCount(), reloads) << "first and previous on page 1 reload nothing";

  // The steps build on each other, each starting from the page the one before left. Those with
  // moves set to false ask for a page beyond the last while on page 3; they must keep the rows and
  // cause no reload.
  struct Step {
    void (talkRecordViewController::*action)();
    std::int32_t page;
    const char* first;
    bool moves;
  } steps[] = {
      {&talkRecordViewController::nextAction, 2, "会话25", true},
      {&talkRecordViewController::fastnextAction, 3, "会话45", true},
      {&talkRecordViewController::nextAction, 3, "会话45", false},
      {&talkRecordViewController::fastnextAction, 3, "会话45", false},
      {&talkRecordViewController::preAction, 2, "会话25", true},
      {&talkRecordViewController::fastpreAction, 1, "会话5", true},
  };
  for (const Step& s : steps) {
    // Taken anew before each step, so the check below counts that step's reload alone.
    reloads = screen->reloadCount();
    ((*screen).*s.action)();
    EXPECT_EQ(screen->curPage(), s.page);
    EXPECT_EQ(screen->title(), "聊天记录[" + std::to_string(s.page) + "/3]");
    ASSERT_FALSE(screen->itemArray().empty());
    EXPECT_EQ(talkRecordViewController::titleOf(*screen->itemArray().front()), s.first);
    EXPECT_EQ(screen->reloadCount(), reloads + (s.moves ? 1 : 0));
  }

  // The pager's buttons drive the same moves.
  driver_.tap(*screen->pagerBar()->viewWithTag(talkRecordViewController::kFastNextTag));
  // The steps ended on page 1, so a single tap on the last-page key has to jump over page 2.
  EXPECT_EQ(screen->title(), "聊天记录[3/3]");
  EXPECT_EQ(screen->itemArray().size(), 20u);

  // A row: remark before title, the last message's time, the icon by kind.
  dao().querySql("UPDATE conversation SET conv_remark='备注' WHERE conv_id='4044'");
  // Page 3 is already loaded with the old title. Leaving it and coming back reads the rows again,
  // and with them the new remark.
  screen->fastpreAction();
  screen->fastnextAction();
  // Row 1 of the last page is conversation 44, right under group g45. The cell is asked for from
  // the screen itself, so it is filled whether or not the table has laid that row out.
  auto cell = screen->cellForRow(*screen->personTable(), ui::IndexPath{0, 1});
  auto* title = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(talkRecordViewController::kTitleTag));
  auto* time = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(talkRecordViewController::kTimeTag));
  ASSERT_TRUE(title && time);
  EXPECT_EQ(title->text(), "备注");
  // No message was stored for this conversation, so the time expected is its creation time, 44
  // minutes after the base value.
  EXPECT_EQ(time->text(), foundation::StringUtil::getDisplayTime(std::to_string(1700000000 + 44 * 60)));
}

// Bob is created later than the 21 others, so there are 22 conversations: two on page 1 and twenty
// on page 2. There row 0 is Bob, row 1 is number 21 and row 2 is group g20, which gives one single
// chat and one group to ask about.
TEST_F(TalkRecordBrowserTest, DeletingOneAsksByKindAndKeepsThePageCount) {
  addConversations(21);
  dao().addConversation({platform::Dictionary{{"conv_id", "2002"}, {"conv_type", 0}, {"conv_title", "Bob"},
                                              {"create_emp_id", 1001}, {"create_time", "1800000000"}}});
  auto screen = open();
  screen->fastnextAction();
  ASSERT_EQ(screen->title(), "聊天记录[2/2]");
  ASSERT_EQ(talkRecordViewController::titleOf(*screen->itemArray()[0]), "Bob");
  ASSERT_EQ(talkRecordViewController::titleOf(*screen->itemArray()[2]), "会话20");

  // The question for a single chat names the partner, while the one for a group is a fixed text
  // without its title.
  struct Case {
    std::size_t row;
    const char* message;
  } cases[] = {{0, "确定删除和Bob的会话吗？"}, {2, "确定删除该群聊吗？"}};
  for (const Case& c : cases) {
    screen->commitEditingStyle(*screen->personTable(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, c.row});
    ui::Dialog* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dialogTitle(), "会话");
    EXPECT_EQ(dialog->dialogMessage(), c.message);
    EXPECT_EQ(dialog->dialogTag(), talkRecordViewController::kDeleteOneAlertTag);
    EXPECT_EQ(dialog->dialogButtonTitles(), (std::vector<std::string>{"确定", "取消"}));
    dialog->pressButton(1);  // 取消
    driver_.waitForAnimations();
  }
  // Both dialogs were cancelled, so the 21 and Bob are still stored.
  EXPECT_EQ(q("SELECT count(*) FROM conversation"), "22");

  const std::size_t rows = screen->itemArray().size();
  screen->askToDeleteRow(2);
  topDialog()->pressButton(0);  // 确定
  driver_.waitForAnimations();
  EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE conv_id='g20'"), "0");
  // The page shrinks from 20 rows to 19. Nothing is drawn from page 1 to fill the gap, and number
  // 19 moves up to row 2.
  EXPECT_EQ(screen->itemArray().size(), rows - 1);
  EXPECT_EQ(titles(*screen)[2], "会话19");
  EXPECT_EQ(screen->title(), "聊天记录[2/2]") << "the page count stays until the next showing";
  // The id kept while the dialog was up is cleared once the deletion is done, so a later
  // confirmation can't act on it again.
  EXPECT_EQ(screen->deleteConvId(), "");
}

// Cancelling must keep both the screen and the records, while confirming clears them and returns
// to the root screen. The dialog is raised once by a tap on the pager's key and once by calling
// the action, so both ways are covered.
TEST_F(TalkRecordBrowserTest, DeletingAllClearsTheRecordsAndLeaves) {
  addConversations(3);
  // One stored message, so the record count can show the difference: 1 after cancelling, 0 after
  // confirming.
  ASSERT_TRUE(dao().addConvRecord_temp(msg("4001", 2002, "1", "1700000100")));
  auto screen = open();
  driver_.tap(*screen->pagerBar()->viewWithTag(talkRecordViewController::kDeleteTag));
  ui::Dialog* dialog = topDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->dialogMessage(), "确定要清除全部聊天记录吗？");
  EXPECT_EQ(dialog->dialogTag(), talkRecordViewController::kDeleteAllAlertTag);
  dialog->pressButton(1);
  driver_.waitForAnimations();
  EXPECT_EQ(top(), screen.get());
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "1");

  screen->deleteAction();
  topDialog()->pressButton(0);
  driver_.waitForAnimations();
  EXPECT_EQ(top(), root_.get());
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "0");
  // Only conversations with group_type 0 are counted here, so the check says nothing about rows
  // with another value.
  EXPECT_EQ(q("SELECT count(*) FROM conversation WHERE group_type=0"), "0");
}

TEST_F(TalkRecordBrowserTest, TheDeleteAllKeyShowsTheMainBundlesTrashCanNotThePicturePlaceholder) {
  // Without the main bundle's own picture the build bundle's "delete" (the
  // picture cells' 54-point placeholder) stands in.
  EXPECT_EQ(records::pagerDeleteAllImage().size().width, 54);
  // Copied after the placeholder check and before the screen is made, so the first lookup finds
  // only the 54-point picture and the pager's key gets the 40-point one.
  shipMainBundleDeletePicture();
  auto screen = open();
  auto* key = dynamic_cast<ui::Button*>(screen->pagerBar()->viewWithTag(talkRecordViewController::kDeleteTag));
  ASSERT_NE(key, nullptr);
  const ui::Image image = key->backgroundImageForState(ui::kControlStateNormal);
  EXPECT_EQ(image.name(), "delete");
  EXPECT_EQ(image.size().width, 40);
  EXPECT_EQ(image.size().height, 40);
}

// The same icon leads to two screens by the kind of row: a group opens its member list, a single
// chat the partner's card. The user is offline, so the card must come without waiting for an
// answer.
TEST_F(TalkRecordBrowserTest, AGroupIconOpensItsMembersAndASingleOneTheCardAtOnceWhileOffline) {
  addConversations(5);
  // These three rows are what the member list counts for the (3) in its title and for its three
  // table rows.
  dao().addConvEmp({platform::Dictionary{{"conv_id", "g5"}, {"emp_id", 1001}},
                    platform::Dictionary{{"conv_id", "g5"}, {"emp_id", 2002}},
                    platform::Dictionary{{"conv_id", "g5"}, {"emp_id", 3003}}});
  // Created before the five others, so Bob ends up in the last row. Six conversations fit on one
  // page, and the last index therefore reaches him.
  dao().addConversation({platform::Dictionary{{"conv_id", "2002"}, {"conv_type", 0}, {"conv_title", "Bob"},
                                              {"create_emp_id", 1001}, {"create_time", "1600000000"}}});
  auto screen = open();
  // Newest first: g5 on top, Bob at the foot.
  ASSERT_EQ(titles(*screen).front(), "会话5");
  ASSERT_EQ(titles(*screen).back(), "Bob");
  ui::TableViewCell* cell = screen->personTable()->cellForRow(ui::IndexPath{0, 0});
  ASSERT_NE(cell, nullptr);
  auto* icon = cell->contentView().viewWithTag(talkRecordViewController::kIconTag);
  ASSERT_NE(icon, nullptr);
  // A real tap on the icon inside the laid-out cell, so the button has to know its row; Bob's icon
  // further down is triggered by a direct call.
  driver_.tap(*icon);
  driver_.waitForAnimations();
  auto* members = dynamic_cast<personGroupViewController*>(top());
  ASSERT_NE(members, nullptr);
  // The browser keeps hold of the member list it opened, and it must be the very screen on top of
  // the stack.
  EXPECT_EQ(members, screen->personGroup().get());
  EXPECT_EQ(members->conv_id, "g5");
  EXPECT_EQ(members->title(), "会话5(3)");
  EXPECT_EQ(members->personGroupTable()->numberOfRowsInSection(0), 3u);
  nav_->popViewController(false);
  driver_.settle();

  // Bob's details were never fetched; offline nothing is asked and the
  // card opens at once.
  ASSERT_EQ(q("SELECT emp_info_flag FROM employee WHERE emp_id=2002"), "NULL");
  screen->iconAction(screen->itemArray().size() - 1);
  driver_.waitForAnimations();
  auto* card = dynamic_cast<contacts::personInfoViewController*>(top());
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->emp, nullptr);
  EXPECT_EQ(card->emp->emp_id, 2002);
  // Nothing was requested, so no employee may be left as awaited and no loading overlay may block
  // touches over the card.
  EXPECT_EQ(screen->awaitedEmpId(), std::nullopt);
  EXPECT_FALSE(foundation::KVRLoadingView::currentIndicator()->isBlockingTouches());
}

// No icon is tapped here, so the browser awaits nobody. Answers must then leave it on top, even
// one that names 2002, who has a row in the list.
TEST_F(TalkRecordBrowserTest, OnlyTheAwaitedAnswerOpensTheCard) {
  dao().addConversation({platform::Dictionary{{"conv_id", "2002"}, {"conv_type", 0}, {"conv_title", "Bob"},
                                              {"create_emp_id", 1001}, {"create_time", "1600000000"}}});
  auto screen = open();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Posts an answer the way the connection would, with the employee id in its data, and lets an
  // opening card finish its animation before the stack is checked.
  auto answer = [&](int cmd, const char* empId) {
    center.post(foundation::GETUSERINFO_NOTIFICATION,
                foundation::uVarloNotification::make(cmd, platform::Dictionary{{"EMP_ID", empId}}));
    driver_.waitForAnimations();
  };
  // Not waiting: answers open nothing.
  answer(25, "2002");
  answer(27, "");
  EXPECT_EQ(top(), screen.get());
}

// ---- Goldens ---------------------------------------------------------------------

class TalkRecordGoldenTest : public TalkRecordBrowserTest {
 protected:
  // Being a member, the profile is in place before SetUp() runs and stays until the fixture is
  // destroyed. The base class's window is built earlier still, and SetUp() gives it a fixed frame,
  // so the test sets the frame again from the screen's bounds.
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
};

TEST_F(TalkRecordGoldenTest, TheBrowserAndTheMemberListMatchTheirGoldens) {
  // Glyph shapes and widths end up in the pictures, so the fonts have to be the pinned ones and
  // not whatever the machine offers.
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  window_->setFrame(ui::Screen::bounds());
  // Together with 2002 from the set-up this gives the member list three different pictures: 2002
  // at status 0, 1001 at status 1 and 3003 at status 2.
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_sex=0, emp_status=2 WHERE emp_id=3003"), "");
  ASSERT_EQ(raw->exec("UPDATE employee SET emp_sex=1, emp_status=1 WHERE emp_id=1001"), "");
  // The minute counter goes up per entry, so g1, the last, is the newest and takes row 0. The icon
  // action further down relies on that to open the group's members.
  const std::pair<const char*, int> convs[] = {{"3003", 0}, {"2002", 0}, {"g1", 1}};
  int minute = 0;
  for (const auto& [id, type] : convs) {
    dao().addConversation({platform::Dictionary{{"conv_id", id}, {"conv_type", type},
                                                {"conv_title", type ? "门店周会" : ""}, {"create_emp_id", 1001},
                                                {"create_time", std::to_string(1767225600 - 3600 + 60 * ++minute)}}});
  }
  dao().addConvEmp({platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 1001}},
                    platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 2002}},
                    platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 3003}}});
  shipMainBundleDeletePicture();
  auto screen = open();
  driver_.waitForAnimations();
  ASSERT_EQ(screen->itemArray().size(), 3u);
  ui::GoldenResult r = ui::checkGolden(nav_->view()->snapshot(), "conversations/records/tests/goldens/record-browser.png");
  EXPECT_TRUE(r.passed) << r.message;

  // Switched only after the browser's picture is taken. With the user still at 2, the member list
  // would draw its three members with the same offline picture.
  connection::conn::getConn().userStatus = 0;
  screen->iconAction(0);
  driver_.waitForAnimations();
  ASSERT_NE(dynamic_cast<personGroupViewController*>(top()), nullptr);
  r = ui::checkGolden(nav_->view()->snapshot(), "conversations/records/tests/goldens/member-list.png");
  EXPECT_TRUE(r.passed) << r.message;
  connection::conn::getConn().userStatus = 2;
}

// ---- The member list -------------------------------------------------------------

class MemberListTest : public TalkRecordBrowserTest {
 protected:
  // The fields are filled before the push, because the title and the rows are built from them when
  // the screen is shown. The group id g5 is only a label here: the members come from the argument,
  // not from the store.
  std::shared_ptr<personGroupViewController> openMembers(std::vector<std::shared_ptr<store::Emp>> members) {
    auto screen = std::make_shared<personGroupViewController>();
    screen->titleStr = "周会";
    screen->conv_id = "g5";
    screen->dataArray = std::move(members);
    nav_->pushViewController(screen, false);
    driver_.settle();
    return screen;
  }
  // An employee held in memory only. Sex and status are left as constructed, so a test that
  // depends on the picture sets them itself.
  static std::shared_ptr<store::Emp> member(int id, const std::string& name, const std::string& signature = "") {
    auto emp = std::make_shared<store::Emp>();
    emp->setEmpId(id);
    emp->setEmp_name(name);
    emp->signature = signature;
    return emp;
  }
};

// A conversation id is enough to find the stored title and members, and the member count is added
// to the title: two members give (2). A title among the arguments goes before the stored one.
// Without a conversation id the arguments are refused.
TEST_F(MemberListTest, OpenedByNameItTakesTheStoredMembersAndTitle) {
  dao().addConversation({platform::Dictionary{{"conv_id", "g1"}, {"conv_type", 1}, {"conv_title", "门店周会"},
                                              {"create_emp_id", 1001}, {"create_time", "100"}}});
  dao().addConvEmp({platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 1001}},
                    platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 2002}}});
  struct Case {
    platform::Dictionary arguments;
    bool ok;
    const char* title;
  } cases[] = {
      {platform::Dictionary{{"convId", "g1"}}, true, "门店周会(2)"},
      {platform::Dictionary{{"convId", "g1"}, {"title", "周会"}}, true, "周会(2)"},
      {platform::Dictionary{{"title", "周会"}}, false, ""},
  };
  for (const Case& c : cases) {
    auto screen = std::dynamic_pointer_cast<personGroupViewController>(ui::makeScreen("personGroupViewController"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->setOpenArguments(c.arguments).isOk(), c.ok) << c.title;
    // The title is read without pushing the screen, so it has to be ready as soon as the arguments
    // are accepted.
    if (c.ok) EXPECT_EQ(screen->screenTitle(), c.title);
  }
}

// The count is added to the title for an empty list too, and the table must cope with having no
// rows.
TEST_F(MemberListTest, AnEmptyListEndsInZero) {
  auto screen = openMembers({});
  EXPECT_EQ(screen->title(), "周会(0)");
  EXPECT_EQ(screen->personGroupTable()->numberOfRowsInSection(0), 0u);
}

// One cell is used for two members in turn. Whatever the first left behind, here a visible
// signature, has to be undone when the cell is filled for the second.
TEST_F(MemberListTest, RowsShowNameSignatureAndStatusAndTheSignatureStaysHiddenOnReuse) {
  auto screen = openMembers({member(2002, "Bob", "在路上")});
  auto& table = *screen->personGroupTable();
  ui::TableViewCell* cell = table.cellForRow(ui::IndexPath{0, 0});
  ASSERT_NE(cell, nullptr);
  auto* signature = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(personGroupViewController::kSignatureTag));
  ASSERT_NE(signature, nullptr);
  EXPECT_FALSE(signature->isHidden());
  EXPECT_EQ(signature->text(), "在路上");
  // The offline user sees every member offline.
  EXPECT_EQ(cell->imageView().image().name(), "Offline_ios_35");

  // The same cell given to a member without a signature.
  screen->dataArray = {member(3003, "Cy")};
  table.reloadData();
  driver_.settle();
  // The checks after this one read labels found in the first cell. They say something about the
  // new row only if the table really reused that cell.
  ASSERT_EQ(table.cellForRow(ui::IndexPath{0, 0}), cell);
  EXPECT_TRUE(signature->isHidden());
  auto* name = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(personGroupViewController::kNameTag));
  EXPECT_EQ(name->text(), "Cy");

  // Online, the member's own status and sex.
  connection::conn::getConn().userStatus = 0;
  // The user is now at status 0, so the member's own values count: status 1 and sex 1 give the
  // male leave picture. They are set before the reload that fills the cell.
  screen->dataArray = {member(2002, "Bob")};
  screen->dataArray[0]->emp_sex = 1;
  screen->dataArray[0]->setEmp_status(1);
  table.reloadData();
  driver_.settle();
  EXPECT_EQ(table.cellForRow(ui::IndexPath{0, 0})->imageView().image().name(), "Male_ios_leave");
  connection::conn::getConn().userStatus = 2;
}

// The row whose id equals the connection's user id, 1001, opens the profile screen in its
// own-profile mode, and 2002 opens the contact card. The first is opened by a direct call, the
// second by a tap on the icon, which must pass on row 1.
TEST_F(MemberListTest, TheOwnRowOpensTheOwnProfileAndAnotherTheCard) {
  auto screen = openMembers({member(1001, "Ada"), member(2002, "Bob")});
  screen->viewPersonInfo(0);
  driver_.waitForAnimations();
  auto* own = dynamic_cast<settings::userInfoViewController*>(top());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->tagType(), settings::userInfoViewController::kOwnProfile);
  nav_->popViewController(false);
  driver_.settle();

  ui::TableViewCell* cell = screen->personGroupTable()->cellForRow(ui::IndexPath{0, 1});
  ASSERT_NE(cell, nullptr);
  driver_.tap(*cell->contentView().viewWithTag(personGroupViewController::kIconTag));
  driver_.waitForAnimations();
  auto* card = dynamic_cast<contacts::personInfoViewController*>(top());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->emp->emp_id, 2002);
  EXPECT_EQ(card->emp->emp_name(), "Bob") << "re-read from the store";
}

// The chat opens on the one shared chat screen, so the list has to overwrite what an earlier use
// left there: the type, the id, the title, the members and the origin. The title is handed over
// without the member count.
TEST_F(MemberListTest, SendMessageOpensTheGroupsChatOnTheOneChatScreen) {
  auto talk = chat::talkSessionViewController::getTalkSession();
  // A value left from another way into the chat, so that the 0 expected at the end shows it was
  // reset and not merely unset.
  talk->fromType = chat::kFromChatRecordList;
  auto screen = openMembers({member(1001, "Ada"), member(2002, "Bob")});
  screen->sendButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  driver_.waitForAnimations();
  EXPECT_EQ(top(), talk.get());
  EXPECT_EQ(talk->talkType, chat::kTalkTypeGroup);
  EXPECT_EQ(talk->convId, "g5");
  EXPECT_EQ(talk->titleStr, "周会");
  EXPECT_EQ(talk->convEmps.size(), 2u);
  EXPECT_EQ(talk->fromType, 0);
}

// A list that was presented, not pushed, closes itself on either of two notices and posts its own
// dismissal notice each time. The recorder is created before the loop so that it catches both,
// which gives the count of 2.
TEST_F(MemberListTest, TheDismissalNoticesCloseAPresentedList) {
  platform::NotificationRecorder rec;
  for (const char* name : {contacts::BACK_TO_CONV_LIST_NOTIFICATION, contacts::PERSON_INFO_DISMISS_NOTIFICATION}) {
    SCOPED_TRACE(name);
    auto members = std::make_shared<personGroupViewController>();
    auto stack = std::make_shared<ui::NavigationController>(members);
    // Presented from the root screen but checked through the navigation controller around it,
    // which is where the presented stack is found. Each pass needs a new list, since the one
    // before has been closed.
    root_->presentViewController(stack, false);
    driver_.settle();
    ASSERT_EQ(nav_->presentedViewController(), stack.get());
    platform::NotificationCenter::defaultCenter().post(name);
    driver_.waitForAnimations();
    EXPECT_EQ(nav_->presentedViewController(), nullptr);
  }
  EXPECT_EQ(rec.count(PERSON_GROUP_DISMISS_NOTIFICATION), 2u);
}

}  // namespace
}  // namespace conversations
