// The service account's own chat screen and the account list in the
// launched client against the peer: paging by 10, time lines, arrivals (only
// the shown account's; observed once however often opened; no scroll when
// far above the end), copy and delete (a picture's file goes with it), a
// pressed row released by a press on another or by the menu closing unused,
// sending to the peer and the draft, and the footer's menu (button layout,
// pop-up list, trimmed "view" address, click command not stored, three-line
// growth); the account list of active type-0 accounts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "apps/ps/ps_msg_dtl_view_controller.h"
#include "apps/ps/ps_msg_util.h"
#include "apps/ps/ps_screens.h"
#include "apps/public_service_dao.h"
#include "apps/web/open_web_view_controller.h"
#include "chat/input_text_view.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/ui/image.h"
#include "platform/ui/button.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen_by_name.h"
#include "session/tests/ps_launch_fixture.h"
#include "testpeer/peer_net.h"
#include "testpeer/peer_public_service.h"
#include "testpeer/peer_service_accounts.h"
#include "testpeer/peer_web_pictures.h"

namespace session::testing {
namespace {

using apps::PSMsgDtlViewController;

// The account these tests open. setUpWithAccounts() gets it as the shown account, so text() and
// news() called without a service build messages for it.
constexpr std::int32_t kDtlHot = 9104;
// A second account of the same type, whose messages must not enter the open chat. It is
// numerically below kDtlHot, the order in which the sorted ids of the account list test are
// compared.
constexpr std::int32_t kDtlOther = 9102;

// Runs the chat screen inside the launched client. The screen is one instance for the whole
// process, so whatever a test leaves in it (list, draft, mode) would reach the next test if
// TearDown() did not reset it.
class PSMsgDtlLaunchTest : public PSLaunchTest {
 protected:
  // Goes through setUpWithAccounts() instead of the base SetUp(), because that helper puts the
  // secrets in place first and then calls the base itself.
  void SetUp() override {
    apps::ServiceModel stopped = account(9105, apps::kServiceTypeNormal, "停用");
    stopped.serviceStatus = 1;
    // Two accounts qualify for the account list. The own-entry account 9101 and the stopped 9105
    // are stored so that the list has something to leave out.
    ASSERT_NO_FATAL_FAILURE(setUpWithAccounts(kDtlHot, {account(kDtlHot, apps::kServiceTypeNormal, "热点新闻"),
                                                        account(kDtlOther, apps::kServiceTypeNormal, "IT 服务台"),
                                                        account(9101, apps::kServiceTypeOwnEntry, "人事服务"),
                                                        stopped}));
  }
  // The order matters: the screen leaves the navigation stack and the pop settles before its state
  // is reset, and the base tears the client down last, while nothing of the chat is on show.
  void TearDown() override {
    nav_->popToRootViewController(false);
    driver_.settle();
    screen()->resetForTesting();
    SessionPeerTest::TearDown();
  }
  static std::shared_ptr<PSMsgDtlViewController> screen() { return PSMsgDtlViewController::getPSMsgDtlViewController(); }

  // Opened as the shell's `open PSMsgDtlViewController account=ID` does.
  void open(std::int32_t id = kDtlHot) {
    // Made by class name through the registry, so the test also covers the registration. Comparing
    // pointers proves that the registry hands out the shared instance and not a second screen.
    auto made = platform::ClassRegistry::shared().make<ui::ViewController>(PSMsgDtlViewController::kClassName);
    ASSERT_EQ(made, screen()) << "one instance";
    auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(made.get());
    // The id travels as text: 9104 is passed as "9104" and the screen has to parse it.
    ASSERT_TRUE(receiver->setOpenArguments(platform::Dictionary{{"account", std::to_string(id)}}).isOk());
    nav_->pushViewController(made, false);
    settleFor(0.1);
  }
  // Uses the screen's own back handler, not a plain pop, so that what the screen does on leaving
  // (keeping the draft, no longer taking arrivals) happens as well.
  void back() {
    screen()->backButtonPressed();
    settleFor(0.5);
  }
  // Bodies in list order. A list item is a variant and the ones that hold no ConvRecord, such as
  // news, are skipped, so this can be shorter than msgList().
  std::vector<std::string> bodies() const {
    std::vector<std::string> out;
    for (const auto& item : screen()->msgList()) {
      if (auto* r = std::get_if<std::shared_ptr<store::ConvRecord>>(&item)) out.push_back((*r)->msg_body);
    }
    return out;
  }
  // Pulls the table 60 points past its top and reports the scroll to the screen directly. The 0.6
  // s of virtual time lets the older page load before the caller looks at the list.
  void pull() {
    screen()->msgTable()->setContentOffset(ui::Point(0, -60));
    screen()->scrollViewDidScroll(*screen()->msgTable());
    platform::VirtualTime::advance(0.6);
    driver_.settle();
  }
  static std::string backTitle() {
    return screen()->backButton()->titleForState(ui::kControlStateNormal).value_or("");
  }
  // The count in "back(N)"; 0 for the bare text.
  static int unreadOnBack(const std::string& title) {
    // Searches from the right for the last bracket; atoi then stops at the closing one. For
    // "back(3)" the bracket is at 4, atoi reads "3)" and the result is 3.
    const auto open = title.rfind('(');
    return open == std::string::npos ? 0 : std::atoi(title.c_str() + open + 1);
  }
};

TEST_F(PSMsgDtlLaunchTest, PagesByTenFromTheNewest) {
  // Times run from 2000 to 26000, so body order and time order agree and the bodies alone show
  // which page was loaded.
  for (int i = 1; i <= 25; ++i) save(text(1000 + i * 1000, std::to_string(i)));
  open();
  auto range = [](int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
  };
  EXPECT_EQ(bodies(), range(16, 25));
  pull();
  EXPECT_EQ(bodies(), range(6, 25));
  pull();
  EXPECT_EQ(bodies(), range(1, 25));
  // 25 messages make pages of 10, 10 and 5. After the short third page the offset has come down to
  // 0, meaning nothing older is left.
  EXPECT_EQ(screen()->offset(), 0);
  // A pull with nothing left must add no duplicates and must still end the loading state; if that
  // stayed set, the screen would go on looking busy.
  pull();
  EXPECT_EQ(bodies().size(), 25u);
  EXPECT_FALSE(screen()->isLoading());
}

TEST_F(PSMsgDtlLaunchTest, TimesShowAfter180SecondsAndAfterNews) {
  save(text(1000, "first"));
  // Exactly 180 s after the first message, which is not yet enough for a time line. The next one
  // comes 181 s after this one and does get one.
  save(text(1180, "at 180 s"));
  save(text(1361, "at 181 s"));
  save(news(1362, {"A", "B"}));
  save(text(1363, "after news"));
  open();
  std::vector<bool> shown;
  for (const auto& item : screen()->msgList()) {
    if (auto* r = std::get_if<std::shared_ptr<store::ConvRecord>>(&item)) shown.push_back((*r)->isTimeDisplay);
  }
  // Four entries for five messages, since the news message holds no ConvRecord. The last is true
  // although only one second has passed, because the message before it is news.
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, true}));
  auto& table = *screen()->msgTable();
  // Message sections start at 1: the news message is item 3 of the list but section 4 of the
  // table. It has one row per article, the first being the tall cover row.
  EXPECT_EQ(table.numberOfRowsInSection(4), 2u);
  EXPECT_DOUBLE_EQ(screen()->heightForRow(table, ui::IndexPath::forRow(0, 4)), 180);
  EXPECT_DOUBLE_EQ(screen()->heightForRow(table, ui::IndexPath::forRow(1, 4)), 60);
  EXPECT_EQ(screen()->heightForHeader(table, 4), std::optional<double>(30));
}

TEST_F(PSMsgDtlLaunchTest, ArrivalsOfTheShownAccountOnlyAndOneRowHoweverOftenOpened) {
  // News of three articles: ten of them pass 900 points and a screen.
  for (int i = 1; i <= 12; ++i) save(news(1000 + i, {"A", "B", "C"}));
  open();
  back();
  open();  // a second opening: still one observer
  // Another account's message changes only the back button's count.
  const std::string backBefore = backTitle();
  // Taken before the other account's message arrives, to show later that the table did not move
  // for it.
  const double offsetBefore = screen()->msgTable()->contentOffset().y;
  testpeer::sendServiceAccountMessage(im(), 1001, 0x7300000000000021,
                                      R"({"MsgType":"text","FromUserName":9102,"CreateTime":5000,"content":"desk"})");
  // Waits for the store first and for the title afterwards. The title is refreshed separately, so
  // checking it as soon as the message is stored could be too early.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return ps().getUnreadMsgCountOfPS(kDtlOther) == 1; }, 10));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        // Pending interface work has to run inside the wait, or the new title might not be set
        // while the clock moves on.
        driver_.settle();
        return backTitle() != backBefore;
      },
      10))
      << backBefore;
  // Compared as a difference because the earlier title may already carry a count. From a bare
  // title the step is 0 to 1, from "back(2)" it is 2 to 3.
  EXPECT_EQ(unreadOnBack(backTitle()), unreadOnBack(backBefore) + 1) << backBefore << " -> " << backTitle();
  EXPECT_EQ(screen()->msgList().size(), 10u) << "another account's message is not shown";
  EXPECT_EQ(screen()->msgTable()->contentOffset().y, offsetBefore);

  // Scrolled more than 900 points above the end: appended, not followed.
  auto& table = *screen()->msgTable();
  table.setContentOffset(ui::Point(0, 0));
  // A precondition of the next check: at offset 0 the distance to the end is the content height
  // less one screen, and it has to exceed 900 for the screen to stay put.
  ASSERT_GT(table.contentSize().height, 900 + table.bounds().height());
  testpeer::sendServiceAccountMessage(im(), 1001, 0x7300000000000022,
                                      R"({"MsgType":"text","FromUserName":9104,"CreateTime":5001,"content":"hot"})");
  // Exactly 11 also proves the single observer: with one registered per opening, the two openings
  // above would have appended the message twice.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return screen()->msgList().size() == 11u; }, 10));
  EXPECT_EQ(bodies().back(), "hot");
  EXPECT_EQ(table.contentOffset().y, 0);
  EXPECT_EQ(ps().getUnreadMsgCountOfPS(kDtlHot), 0) << "shown, so read";
  // Near the end it follows.
  screen()->scrollToEnd();
  testpeer::sendServiceAccountMessage(im(), 1001, 0x7300000000000023,
                                      R"({"MsgType":"text","FromUserName":9104,"CreateTime":5002,"content":"hot 2"})");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return screen()->msgList().size() == 12u; }, 10));
  EXPECT_GT(table.contentOffset().y, 0);
  // After the back button nothing more is appended.
  back();
  testpeer::sendServiceAccountMessage(im(), 1001, 0x7300000000000024,
                                      R"({"MsgType":"text","FromUserName":9104,"CreateTime":5003,"content":"late"})");
  // The unread count shows that the message has been handled, so the unchanged list size below
  // means it was left out and not merely late.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return ps().getUnreadMsgCountOfPS(kDtlHot) == 1; }, 10));
  EXPECT_EQ(screen()->msgList().size(), 12u);
}

TEST_F(PSMsgDtlLaunchTest, ArticlePicturesAreFetchedOverHttpScaledToTheirRowAndStored) {
  platform::HttpTestServer server;
  std::atomic<int> fetched{0};
  // A square source, ratio 1, so that the 280 to 160 ratio (1.75) checked below can only come from
  // scaling for the row.
  const std::string png = testpeer::PeerWebPictures::makePicture(400, 400, 3);
  server.route("GET", "/cover.png", [&](const platform::TestHttpRequest&) {
    ++fetched;
    return platform::TestHttpResponse::text(200, png, "image/png");
  });
  ASSERT_TRUE(server.start().isOk());
  apps::ServiceMessage article = news(1000, {"cover", "local"});
  article.detail[0].msgUrl = server.url("/cover.png");
  // A local file address, which must be ignored. It is the second article, so the valid cover
  // beside it shows that fetching as such works.
  article.detail[1].msgUrl = "file:///etc/hosts";
  const std::int32_t id = save(article);
  open();
  const apps::ServiceMessage stored = ps().getMessageByServiceMsgId(id);
  ASSERT_EQ(stored.detail.size(), 2u);
  const std::string cover = apps::PSMsgUtil::getDtlImgPath(stored.detail[0]).value();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return platform::pathExists(cover); }, 10))
      << cover << " fetched " << fetched.load();
  // Read back through the encrypted file store, which the screen's pictures go through, and not as
  // a plain file.
  const auto data = files::EncryptFileManege::getDataWithPath(cover);
  ASSERT_TRUE(data);
  auto image = ui::Image::decode(std::span<const std::uint8_t>(*data));
  ASSERT_TRUE(image.ok());
  // The cover row's picture fills 280 by 160 points.
  EXPECT_NEAR(image.value().size().width / image.value().size().height, 280.0 / 160.0, 0.02);
  // Gives the second article time in which a fetch would have shown. Without this wait its missing
  // file would prove nothing.
  platform::VirtualTime::advance(1);
  driver_.settle();
  EXPECT_FALSE(platform::pathExists(apps::PSMsgUtil::getDtlImgPath(stored.detail[1]).value()))
      << "only http and https addresses are fetched";
  // One request in all, so the cover was not fetched again when its row was laid out anew.
  EXPECT_EQ(fetched.load(), 1);
}

TEST_F(PSMsgDtlLaunchTest, CopyTextsOnlyAndDeletingAPictureRemovesItsFile) {
  save(text(1000, "copy me"));
  apps::ServiceMessage picture = text(1001, "media-1");
  picture.msgType = apps::kPSMsgPicture;
  picture.msgUrl = "media-1.png";
  const std::int32_t pictureId = save(picture);
  open();
  auto record = std::get<std::shared_ptr<store::ConvRecord>>(screen()->msgList().at(1));
  ASSERT_EQ(record->msgId, pictureId);
  const auto file = apps::PSMsgUtil::getPSPicMsgImagePath(*record);
  ASSERT_TRUE(file);
  ASSERT_TRUE(platform::createFolder(file->substr(0, file->rfind('/'))).isOk());
  // The content need not be a real picture; only the file's presence before the delete and its
  // absence afterwards count.
  ASSERT_TRUE(platform::atomicWrite(*file, std::string_view("png")).isOk());

  ui::Pasteboard::generalPasteboard().setString("before");
  // Section 2 is the second message, the picture. Once it is deleted, the text is still at section
  // 1.
  screen()->showMenu(ui::IndexPath::forRow(0, 2));
  platform::VirtualTime::advance(0.1);
  auto& menu = ui::EditMenu::sharedMenuController();
  ASSERT_TRUE(menu.isMenuVisible());
  // Copy is offered for every bubble, but a picture's leaves the pasteboard.
  EXPECT_TRUE(screen()->canPerformAction("copyAction"));
  // Called directly with the picture selected. The text "before" is there to reveal any write to
  // the pasteboard.
  screen()->copy();
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "before");
  ASSERT_TRUE(menu.performItem("deleteAction"));
  EXPECT_FALSE(platform::pathExists(*file));
  EXPECT_EQ(bodies(), std::vector<std::string>{"copy me"});
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(kDtlHot), 1);

  screen()->showMenu(ui::IndexPath::forRow(0, 1));
  platform::VirtualTime::advance(0.1);
  ASSERT_TRUE(menu.performItem("copyAction"));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "copy me");
}

TEST_F(PSMsgDtlLaunchTest, APressOnAnotherRowOrAMenuClosedWithoutAChoiceReleasesTheRow) {
  save(text(1000, "press me"));
  save(news(1001, {"A", "B"}));
  open();
  auto& table = *screen()->msgTable();
  auto& menu = ui::EditMenu::sharedMenuController();
  // Finds the view that dims when a text row is pressed: the one tagged 204 unless it is missing
  // or hidden, otherwise the one tagged 205. Null when the row has no cell.
  auto bubbleOf = [&](ui::IndexPath path) -> ui::View* {
    ui::TableViewCell* cell = table.cellForRow(path);
    if (!cell) return nullptr;
    ui::View* bubble = cell->viewWithTag(204);
    return bubble && !bubble->isHidden() ? bubble : cell->viewWithTag(205);
  };
  // Background colours of both article rows. A row without a cell is skipped, which makes the
  // result shorter and fails the comparison instead of passing unnoticed.
  auto newsGreys = [&] {
    std::vector<std::optional<ui::Color>> out;
    for (std::size_t row = 0; row < 2; ++row) {
      if (auto* cell = table.cellForRow(ui::IndexPath::forRow(row, 2))) out.push_back(cell->backgroundColor());
    }
    return out;
  };
  // The greys are 233/255 = 0.9137 for pressed and 247/255 = 0.9686 for released.
  const std::optional<ui::Color> pressed = ui::Color::rgba(0.9137, 0.9137, 0.9137, 1);
  const std::optional<ui::Color> released = ui::Color::rgba(0.9686, 0.9686, 0.9686, 1);
  auto& centre = platform::NotificationCenter::defaultCenter();
  // Counted before the first menu opens, so that an observer left behind by either of the two
  // menus shows up as a difference at the end.
  const std::size_t observers = centre.observerCount();

  screen()->showMenu(ui::IndexPath::forRow(0, 1));
  settleFor(0.1);
  ASSERT_TRUE(menu.isMenuVisible());
  ui::View* bubble = bubbleOf(ui::IndexPath::forRow(0, 1));
  ASSERT_NE(bubble, nullptr);
  EXPECT_DOUBLE_EQ(bubble->alpha(), 0.7);

  // Pressing the news message while the text's menu shows: the text is
  // released and the menu shows again for the news message alone.
  screen()->showMenu(ui::IndexPath::forRow(0, 2));
  settleFor(0.1);
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_EQ(screen()->editIndexPath(), ui::IndexPath::forRow(0, 2));
  // The same view pointer as before the second press, so this checks that the dimmed view itself
  // was restored.
  EXPECT_DOUBLE_EQ(bubble->alpha(), 1);
  EXPECT_EQ(newsGreys(), (std::vector<std::optional<ui::Color>>{pressed, pressed}));
  EXPECT_FALSE(screen()->canPerformAction("copyAction")) << "no copy for news";

  // Closed without a choice: the news rows are light again, nothing is
  // selected, nothing was deleted and the menu is no longer watched.
  foundation::UIAdapterUtil::dismissMenu();
  settleFor(0.1);
  EXPECT_FALSE(screen()->editIndexPath());
  EXPECT_EQ(centre.observerCount(), observers);
  EXPECT_EQ(newsGreys(), (std::vector<std::optional<ui::Color>>{released, released}));
  EXPECT_EQ(screen()->msgList().size(), 2u);
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(kDtlHot), 2);
}

TEST_F(PSMsgDtlLaunchTest, SendingReachesThePeerAndTheDraftComesBack) {
  testpeer::PublicServicePeer accounts;
  accounts.install(im());
  open();
  // The outer spaces must be trimmed before sending, while the space inside the text stays.
  screen()->messageTextField()->setText("  today's headlines?  ");
  ASSERT_TRUE(screen()->sendPSMessage());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return accounts.requests("upMessage").size() == 1; }, 10));
  EXPECT_EQ(accounts.requests("upMessage")[0].text.stringValue(), "today's headlines?");
  EXPECT_EQ(accounts.requests("upMessage")[0].toUser, kDtlHot);
  EXPECT_EQ(ps().getLastPSMsg(kDtlHot).sendFlag, 1);
  EXPECT_EQ(screen()->messageTextField()->text(), "");

  // A request holds at most 1023 bytes: a text filling it exactly goes out;
  // one byte more is refused before it is stored and the input keeps it.
  const std::size_t frame =
      accounts.requests("upMessage")[0].json.size() - std::string_view("today's headlines?").size();
  // Guards the subtraction below: the sizes are unsigned, so a frame above 1023 would wrap round
  // to a huge length.
  ASSERT_LT(frame, 1023u);
  // The frame is the request without its text, measured on the first one sent. An x takes one byte
  // in JSON, so with a frame of 100 bytes, 923 of them would make exactly 1023.
  const std::string fits(1023 - frame, 'x');
  screen()->messageTextField()->setText(fits);
  ASSERT_TRUE(screen()->sendPSMessage());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return accounts.requests("upMessage").size() == 2; }, 10));
  EXPECT_EQ(accounts.requests("upMessage")[1].json.size(), 1023u);
  EXPECT_EQ(ps().getLastPSMsg(kDtlHot).sendFlag, 1);
  const std::string longText = fits + "x";
  screen()->messageTextField()->setText(longText);
  EXPECT_FALSE(screen()->sendPSMessage());
  EXPECT_EQ(screen()->messageTextField()->text(), longText);
  // Still the two messages sent before, so the refused text left no row in the store.
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(kDtlHot), 2);
  // Clears any dialog the refusal put up, so that it does not cover the screen in the steps that
  // follow.
  dismissDialogs();

  // The draft survives leaving and opening again.
  screen()->messageTextField()->setText("half a thought");
  back();
  // Another account is opened in between because both share one screen and one input field. Its
  // empty field shows that the draft is kept by account and not just left in place.
  open(kDtlOther);
  EXPECT_EQ(screen()->messageTextField()->text(), "");
  back();
  open();
  EXPECT_EQ(screen()->messageTextField()->text(), "half a thought");

  // Refused by the agent (offline): state 3.
  connection::conn::getConn().shutdown();
  screen()->messageTextField()->setText("offline");
  // Sending still returns true without a connection: the message is accepted, listed and stored,
  // and the failure shows in its send state, in the list's record as well as in the store.
  ASSERT_TRUE(screen()->sendPSMessage());
  const auto offline = std::get<std::shared_ptr<store::ConvRecord>>(screen()->msgList().back());
  EXPECT_EQ(offline->msg_body, "offline");
  EXPECT_EQ(offline->send_flag, 3);
  EXPECT_EQ(ps().getMessageByServiceMsgId(offline->msgId).sendFlag, 3);
  // The handler belongs to a peer object local to this test, while im() lives on into the
  // teardown, so it is taken off before that object goes.
  im().setHandler(testpeer::cmd::kPublicServiceRequest, {});
}

TEST_F(PSMsgDtlLaunchTest, MenuButtonsPopUpListClickAndThreeLineGrowth) {
  // The screen is 320 points wide on this device, which the button positions below depend on.
  platform::ScopedDeviceProfile device(platform::DeviceProfile::iPhone5());
  testpeer::PublicServicePeer accounts;
  accounts.install(im());
  // The pages opened are on a port of this test's own where nothing listens.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  const std::string site = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get()));
  apps::ServiceMenuModel menu;
  menu.platformid = kDtlHot;
  menu.createtime = "1";
  menu.button = platform::Array{
      platform::Value(platform::Dictionary{{"type", "click"}, {"name", "今日热点"}, {"key", "HOT_TODAY"}}),
      platform::Value(platform::Dictionary{{"type", "view"}, {"name", "往期"}, {"url", "  " + site + "/archive  "}}),
      platform::Value(platform::Dictionary{
          {"name", "更多"},
          {"type", "click"},
          {"key", "IGNORED"},
          {"sub_button", platform::Array{platform::Value(platform::Dictionary{
                             {"type", "view"}, {"name", "关于"}, {"url", " " + site + "/about "}})}}})};
  // Stored before the screen opens, so that opening already finds a menu and shows the button that
  // switches to it.
  ps().savePSMenuListInfo({menu});
  open();
  EXPECT_FALSE(screen()->hideListMenuBtn()->isHidden());
  EXPECT_FALSE(screen()->isMenuMode());
  screen()->hideListMenuBtn()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  platform::VirtualTime::advance(0.3);
  driver_.settle();
  ASSERT_TRUE(screen()->isMenuMode());
  const auto buttons = screen()->menuButtons();
  ASSERT_EQ(buttons.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Three buttons share the width after the first 49 points: they start at 49, 139 and 229. Each
    // is 91 wide on a step of 90, so neighbours overlap by one point and the last ends at 320.
    EXPECT_DOUBLE_EQ(buttons[i]->frame().x(), 49 + 90.0 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(buttons[i]->frame().width(), 91);
  }

  // A click goes to the account and is not stored: the account's answer, which
  // may arrive at any moment after it, is the one message stored.
  buttons[0]->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return accounts.requests("menuMessage").size() == 1; }, 10));
  EXPECT_EQ(accounts.requests("menuMessage")[0].text.stringValue(), "HOT_TODAY");
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return ps().getServiceMsgCountByServiceId(kDtlHot) > 0; }, 10));
  // A stored click would count as a message too, making two together with the answer.
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(kDtlHot), 1);

  // Sub-entries: the pop-up list, its own type ignored; a "view" entry opens
  // its trimmed address.
  buttons[2]->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_TRUE(screen()->popupMenu());
  // Still the one request from the first button, so the parent's key "IGNORED" was not sent.
  EXPECT_EQ(accounts.requests("menuMessage").size(), 1u);
  screen()->popupMenu()->choose(0);
  settleFor(0.5);
  auto* web = dynamic_cast<apps::openWebViewController*>(nav_->topViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->urlstr(), site + "/about");
  EXPECT_EQ(web->customTitle, "热点新闻");
  // The page is popped before the next button is pressed; otherwise the top controller checked
  // below could still be this one.
  nav_->popViewController(false);
  settleFor(0.5);
  // This entry has no sub-entries, so its page opens directly, without a pop-up list.
  buttons[1]->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  settleFor(0.5);
  web = dynamic_cast<apps::openWebViewController*>(nav_->topViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->urlstr(), site + "/archive");
  nav_->popViewController(false);
  settleFor(0.5);

  // Back to input: the field grows by whole lines up to three.
  screen()->clickOnListMenuBtn();
  platform::VirtualTime::advance(0.3);
  driver_.settle();
  ASSERT_FALSE(screen()->isMenuMode());
  auto& field = *screen()->messageTextField();
  const double line = field.font().lineHeight();
  const double one = field.frame().height();
  EXPECT_DOUBLE_EQ(one, 34);
  field.setText("1\n2\n3");
  // Reported by hand after the text is set, since this is the call in which the screen measures
  // the field.
  screen()->textViewDidChange(field);
  const double three = field.frame().height();
  EXPECT_NEAR(three, 34 + 2 * line, 0.01);
  field.setText("1\n2\n3\n4\n5");
  screen()->textViewDidChange(field);
  // Five lines get the height of three; beyond that the field stops growing.
  EXPECT_DOUBLE_EQ(field.frame().height(), three);
  // The footer grows by as much as the field. With a line height of 20 the field goes from 34 to
  // 74 and the footer from 50 to 90.
  EXPECT_DOUBLE_EQ(screen()->footerView()->frame().height(), 50 + three - 34);
  // The return key sends and inserts nothing.
  field.setText("hello");
  // An insertion at the end of the five letters of "hello". False keeps the line break out of the
  // field, and the text goes out as a message instead.
  EXPECT_FALSE(screen()->shouldChangeTextInRange(field, ui::TextRange{5, 0}, "\n"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return accounts.requests("upMessage").size() == 1; }, 10));
  EXPECT_EQ(field.text(), "");
  im().setHandler(testpeer::cmd::kPublicServiceRequest, {});
}

TEST_F(PSMsgDtlLaunchTest, AccountListShowsActiveTypeZeroAccountsAndTheirDetails) {
  auto list = std::make_shared<apps::PSListViewController>();
  nav_->pushViewController(list, false);
  driver_.settle();
  std::vector<std::int32_t> ids;
  for (const auto& s : list->psList()) ids.push_back(s.serviceId);
  // Sorted because the list's own order is not what is tested here.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{kDtlOther, kDtlHot}));
  auto* cell = list->tableView()->cellForRow(ui::IndexPath::forRow(1, 0));
  ASSERT_TRUE(cell);
  auto* detail = dynamic_cast<ui::Button*>(cell->viewWithTag(apps::PSListViewController::kTagDetail));
  ASSERT_TRUE(detail);
  detail->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  driver_.settle();
  auto* shown = dynamic_cast<apps::PSDetailViewController*>(nav_->topViewController());
  ASSERT_TRUE(shown);
  // Compared with entry 1 of the list as shown, not with a fixed id, so the check holds in
  // whichever order the accounts come and proves that the button acts for its own row.
  EXPECT_EQ(shown->serviceId, list->psList()[1].serviceId);
}

}  // namespace
}  // namespace session::testing
