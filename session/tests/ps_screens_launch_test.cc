// The service-account screens in the launched client against the peer: the
// chat screen in an account's mode (rows, heights, time lines, the menu,
// deleting, sending, arrivals, picture fetches), the article cards, the
// account list and the account detail.
#include <gtest/gtest.h>

#include <atomic>

#include "apps/ps/ps_msg_dsp_util.h"
#include "apps/ps/ps_msg_util.h"
#include "apps/ps/ps_screens.h"
#include "apps/ps_back_button_util.h"
#include "apps/web/open_web_view_controller.h"
#include "apps/public_service_dao.h"
#include "chat/chat_menu_bar.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/conn_events.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/testsupport/http_test_server.h"
#include "foundation/localized_strings.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_measurer.h"
#include "session/tests/ps_launch_fixture.h"
#include "testpeer/peer_net.h"
#include "testpeer/peer_public_service.h"
#include "testpeer/peer_service_accounts.h"
#include "testpeer/peer_web_pictures.h"

namespace session::testing {
namespace {

using apps::PSMsgDspUtil;
using chat::talkSessionViewController;

// Drives the service-account screens of a launched client and checks what they show, store and
// send. Tests save messages or menus through the fixture's store, open the shared chat controller
// with openChat, then act through its utility object, its table or its buttons. Results are read
// back from the shown array, the store, the peer's recorded requests or the navigation stack. Time
// is virtual: a deferred effect shows only after the test advances the clock or runs it until a
// condition holds. Because the chat controller is one shared object, each test's teardown resets
// it.
constexpr std::int32_t kPsDesk = 9102;
// The arrivals test writes 9101 and 9102 as literals inside its JSON, so a change to either
// constant has to be made there too.
constexpr std::int32_t kPsOther = 9101;

// Fixture with two accounts, a normal one that most tests open and an own-entry one that carries
// the menu and stands in as the account not on screen. talk() and util() return process-wide
// objects, so whatever a test sets on them lasts until TearDown.
class PSScreensLaunchTest : public PSLaunchTest {
 protected:
  // Both accounts get rcvMsgFlag 1, which the detail screen's receive switch later shows as on,
  // and a short description, which keeps that screen's description row at 45.
  // ASSERT_NO_FATAL_FAILURE stops SetUp if the shared launch step fails.
  void SetUp() override {
    apps::ServiceModel desk = account(kPsDesk, apps::kServiceTypeNormal, "IT 服务台");
    apps::ServiceModel other = account(kPsOther, apps::kServiceTypeOwnEntry, "人事服务");
    for (apps::ServiceModel* s : {&desk, &other}) {
      s->serviceDesc = "desc";
      s->rcvMsgFlag = 1;
    }
    ASSERT_NO_FATAL_FAILURE(setUpWithAccounts(kPsDesk, {desk, other}));
  }
  // The chat controller is reset before the base teardown runs. The security switch is turned off
  // here for every test, because the picture test turns it on and the configuration object is
  // shared.
  void TearDown() override {
    talk()->resetForTesting();
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    SessionPeerTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static PSMsgDspUtil& util() { return *PSMsgDspUtil::getUtil(); }

  // The account's chat opened as the list opens it.
  void openChat(std::int32_t serviceId) {
    nav_->popToRootViewController(false);
    driver_.settle();
    auto t = talk();
    t->serviceModel = ps().getServiceByServiceId(serviceId);
    t->convId = std::to_string(serviceId);
    t->talkType = chat::kTalkTypeServiceAccount;
    t->needUpdateTag = true;
    nav_->pushViewController(t, false);
    settleFor(0.1);
    if (!t->messageTextField) t->messageTextField = std::make_shared<ui::TextView>();
  }
  // Indexes psMsgArray, not table sections: entry i is section i + 1. An entry that holds the
  // other alternative, such as a news message, gives null, so callers must not dereference the
  // result for those; an index past the end throws from at().
  std::shared_ptr<store::ConvRecord> shownRecord(std::size_t i) {
    auto* r = std::get_if<std::shared_ptr<store::ConvRecord>>(&talk()->psMsgArray.at(i));
    return r ? *r : nullptr;
  }
};

TEST_F(PSScreensLaunchTest, AccountChatRowsTimesMenuAndDelete) {
  platform::ScopedDeviceProfile device(platform::DeviceProfile::iPhone5());
  // The gaps are picked around the time-line limit: 1180 - 1000 = 180 gets no time line, 1361 -
  // 1180 = 181 does. The text at 1363 is only one second after the news at 1362 and still gets
  // one, because it follows a news message.
  save(text(1000, "first"));
  save(text(1180, "at 180 s"));
  save(text(1361, "at 181 s"));
  const std::int32_t newsId = save(news(1362, {"A", "B", "C"}));
  save(text(1363, "right after news"));
  openChat(kPsDesk);
  ASSERT_EQ(talk()->psMsgArray.size(), 5u);
  auto& table = *talk()->chatTableView;
  // Section 0 is the load-older row and each message has a section of its own, so 5 messages make
  // 6 sections. The news is entry 3, hence section 4, with one row per article.
  EXPECT_EQ(table.numberOfSections(), 6u);
  EXPECT_EQ(table.numberOfRowsInSection(4), 3u);
  // The 30-point header belongs to the news section. Section 1 has none although its text shows a
  // time line, so a text's time takes no header space. The three news rows are 180 + 60 + 60.
  EXPECT_DOUBLE_EQ(util().getHeaderHeightOfSection(4), 30);
  EXPECT_DOUBLE_EQ(util().getHeaderHeightOfSection(1), 0);
  EXPECT_DOUBLE_EQ(util().getHeightOfIndexPath(ui::IndexPath::forRow(0, 4)), 180);
  EXPECT_DOUBLE_EQ(util().getHeightOfIndexPath(ui::IndexPath::forRow(1, 4)), 60);
  EXPECT_DOUBLE_EQ(util().getHeightOfIndexPath(ui::IndexPath::forRow(2, 4)), 60);
  EXPECT_DOUBLE_EQ(util().getHeightOfIndexPath(ui::IndexPath::forRow(0, 0)), 1) << "nothing older to load";
  // Entry 3 is left out because it is the news, for which shownRecord gives null.
  const std::vector<bool> times{shownRecord(0)->isTimeDisplay, shownRecord(1)->isTimeDisplay,
                                shownRecord(2)->isTimeDisplay, shownRecord(4)->isTimeDisplay};
  EXPECT_EQ(times, (std::vector<bool>{true, false, true, true}));

  // Copy only for a text; delete for any row.
  talk()->editIndexPath = ui::IndexPath::forRow(0, 4);
  EXPECT_FALSE(util().canPerformAction("copyAction"));
  EXPECT_TRUE(util().canPerformAction("deleteAction"));
  talk()->editIndexPath = ui::IndexPath::forRow(0, 5);
  EXPECT_TRUE(util().canPerformAction("copyAction"));
  util().copy();
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "right after news");

  // A news message's rows turn grey while its menu shows, and light grey
  // again when the menu closes without a choice.
  table.scrollToRow(ui::IndexPath::forRow(0, 4), ui::TableViewScrollPosition::Top, false);
  driver_.settle();
  auto* newsRow = table.cellForRow(ui::IndexPath::forRow(0, 4));
  ASSERT_NE(newsRow, nullptr);
  util().showMenu(*newsRow, ui::IndexPath::forRow(0, 4), newsRow->frame().y() + 10);
  EXPECT_EQ(newsRow->backgroundColor(), ui::Color::rgba(0.9137, 0.9137, 0.9137, 1));
  // Closing the menu without a choice is followed by a short advance of the clock, after which the
  // edited path must be empty again as well as the colour restored. A path left behind would point
  // later actions at the wrong row.
  foundation::UIAdapterUtil::dismissMenu();
  platform::VirtualTime::advance(0.1);
  driver_.settle();
  EXPECT_FALSE(talk()->editIndexPath);
  EXPECT_EQ(newsRow->backgroundColor(), ui::Color::rgba(0.9686, 0.9686, 0.9686, 1));

  // Deleting the newest through the long-press menu: its section goes, the
  // entry shows the news again, and the row's cell goes back for reuse
  // without the dimmed bubble.
  const std::string convId = ps().getConvIdByServiceId(kPsDesk).value();
  table.scrollToRow(ui::IndexPath::forRow(0, 5), ui::TableViewScrollPosition::Bottom, false);
  driver_.settle();
  auto* last = table.cellForRow(ui::IndexPath::forRow(0, 5));
  ASSERT_NE(last, nullptr);
  // Holds a share in the cell so that it can still be inspected after the delete has taken its row
  // out of the table.
  const auto lastCell = last->shared_from_this();
  util().showMenu(*last, ui::IndexPath::forRow(0, 5), last->frame().y() + 10);
  auto& menu = ui::EditMenu::sharedMenuController();
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_EQ(menu.shownItems().size(), 2u) << "copy and delete for a text";
  ASSERT_TRUE(menu.performItem("deleteAction"));
  // A cell need not have both views; a missing tag is skipped, and one that is present must be
  // back at full opacity.
  for (int tag : {204, 205}) {
    if (auto* bubble = lastCell->viewWithTag(tag)) {
      EXPECT_EQ(bubble->alpha(), 1) << tag;
    }
  }
  EXPECT_EQ(talk()->psMsgArray.size(), 4u);
  EXPECT_EQ(table.numberOfSections(), 5u);
  EXPECT_FALSE(talk()->editIndexPath);
  // Beyond the screen, the store must agree: 5 messages less 1 leaves 4, and the conversation
  // row's last message falls back to the news, now the newest.
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(kPsDesk), 4);
  const auto row = store::uVarloDAO::getDatabase().searchConversationBy(convId);
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)["last_msg_id"].intValue(), newsId);
}

TEST_F(PSScreensLaunchTest, SendingReachesThePeerAndTooLongTextsStayInTheInput) {
  testpeer::PublicServicePeer accounts;
  accounts.install(im());
  openChat(kPsDesk);
  // The surrounding spaces check trimming: the peer must receive the text without them.
  talk()->messageTextField->setText("  reset my password  ");
  ASSERT_TRUE(util().sendPSMessage());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return accounts.requests("upMessage").size() == 1; }, 10));
  const auto request = accounts.requests("upMessage")[0];
  EXPECT_EQ(request.toUser, kPsDesk);
  EXPECT_EQ(request.text.stringValue(), "reset my password");
  ASSERT_EQ(talk()->psMsgArray.size(), 1u);
  // The state is checked twice, on the record the screen shows and on the stored message, since
  // either could be updated without the other.
  EXPECT_EQ(shownRecord(0)->send_flag, 1);
  EXPECT_EQ(ps().getLastPSMsg(kPsDesk).sendFlag, 1);

  // Past one request (1,024 bytes of JSON): refused before it is stored.
  const std::string longText(1100, 'x');
  talk()->messageTextField->setText(longText);
  EXPECT_FALSE(util().sendPSMessage());
  EXPECT_EQ(talk()->messageTextField->text(), longText);
  EXPECT_EQ(ps().getServiceMsgCountByServiceId(kPsDesk), 1);
  dismissDialogs();
  // Through the send button: the refused text outlives the input's clearing,
  // a sent one does not.
  EXPECT_FALSE(talk()->sendMessage_Click());
  platform::VirtualTime::advance(0.2);
  EXPECT_EQ(talk()->messageTextField->text(), longText);
  dismissDialogs();
  talk()->messageTextField->setText("printer on floor 3");
  EXPECT_TRUE(talk()->sendMessage_Click());
  platform::VirtualTime::advance(0.2);
  EXPECT_EQ(talk()->messageTextField->text(), "");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return accounts.requests("upMessage").size() == 2; }, 10));
  EXPECT_EQ(accounts.faults(), std::vector<std::string>{});

  // Without a connection the send fails for good: state 3.
  connection::conn::getConn().shutdown();
  talk()->messageTextField->setText("offline");
  ASSERT_TRUE(util().sendPSMessage());
  EXPECT_EQ(shownRecord(2)->send_flag, 3);
  EXPECT_EQ(ps().getMessageByServiceMsgId(shownRecord(2)->msgId).sendFlag, 3);
  // Empties the handler slot for service requests before the local peer object goes out of scope.
  im().setHandler(testpeer::cmd::kPublicServiceRequest, {});
}

TEST_F(PSScreensLaunchTest, TheMenuBarShowsTheAccountsButtonsAndSendsAClick) {
  testpeer::PublicServicePeer accounts;
  accounts.install(im());
  // The page opened is on a port of this test's own where nothing listens.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  const std::string page = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get())) + "/x";
  apps::ServiceMenuModel menu;
  menu.platformid = kPsOther;
  menu.createtime = "1";
  // One button of each shape: a plain click with a key, and a group whose sub_button list holds a
  // view entry. The spaces around the address are there to be trimmed when the entry is opened.
  menu.button = platform::Array{
      platform::Value(platform::Dictionary{{"type", "click"}, {"name", "我的假期"}, {"key", "LEAVE_BALANCE"}}),
      platform::Value(platform::Dictionary{
          {"name", "指南"},
          {"sub_button", platform::Array{platform::Value(platform::Dictionary{
                             {"type", "view"}, {"name", "入职"}, {"url", " " + page + " "}})}}})};
  // The menu is saved before the chat opens, so that it is there when the screen looks for the
  // account's buttons.
  ps().savePSMenuListInfo({menu});
  openChat(kPsOther);
  auto* bar = chat::ChatMenuBar::shared()->menuView();
  ASSERT_TRUE(talk()->muneButton && bar);
  EXPECT_EQ(talk()->muneButton->tag(), chat::kTagMenuSwitchKey);
  EXPECT_TRUE(bar->isHidden()) << "the text input shows first";
  talk()->muneButton->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(talk()->textView->isHidden());
  EXPECT_EQ(bar->bottomItems(), (std::vector<std::string>{"我的假期", "指南"}));
  EXPECT_TRUE(bar->itemButton(0)->imageForState(ui::kControlStateNormal).isNull()) << "no list, no list icon";
  EXPECT_FALSE(bar->itemButton(1)->imageForState(ui::kControlStateNormal).isNull());

  // A click goes to the account as its menu message; nothing is stored.
  const std::int32_t storedBefore = ps().getServiceMsgCountByServiceId(kPsOther);
  bar->itemButton(0)->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return accounts.requests("menuMessage").size() == 1; }, 10));
  EXPECT_EQ(accounts.requests("menuMessage")[0].text.stringValue(), "LEAVE_BALANCE");
  EXPECT_EQ(accounts.requests("menuMessage")[0].toUser, kPsOther);
  // Only the account's answer is stored, never the command.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return ps().getServiceMsgCountByServiceId(kPsOther) == storedBefore + 1; }, 10));
  // An item is either a plain service message or a shared conversation record, so both
  // alternatives are tried to reach the body text.
  for (const auto& item : ps().getServiceMessageByServiceId(kPsOther, 10, 0)) {
    const auto* message = std::get_if<apps::ServiceMessage>(&item);
    const auto* record = std::get_if<std::shared_ptr<store::ConvRecord>>(&item);
    EXPECT_NE(message ? message->msgBody : (*record)->msg_body, "LEAVE_BALANCE");
  }

  // The list's "view" row opens its trimmed address for the account.
  bar->itemButton(1)->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  // The list opens over kMenuBarOpenSeconds; the clock passes that time before the list is checked
  // and a row selected.
  platform::VirtualTime::advance(chat::kMenuBarOpenSeconds);
  driver_.settle();
  ASSERT_FALSE(bar->itemTableViewHidden());
  EXPECT_FALSE(talk()->tableBackGroudButtonForHiddenSubMenu->isHidden());
  bar->selectRow(0);
  driver_.settle();
  auto* web = dynamic_cast<apps::openWebViewController*>(nav_->topViewController());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->urlstr(), page);
  EXPECT_EQ(web->customTitle, "人事服务");
  EXPECT_TRUE(web->needUserInfo);
  EXPECT_EQ(web->fromtype, 1);
  // An account without a menu has no key and no bar.
  talk()->serviceModel = ps().getServiceByServiceId(kPsDesk);
  util().loadRecords();
  EXPECT_FALSE(talk()->muneButton->superview());
  EXPECT_FALSE(talk()->menuView->superview());
  EXPECT_FALSE(talk()->textView->isHidden());
  im().setHandler(testpeer::cmd::kPublicServiceRequest, {});
}

TEST_F(PSScreensLaunchTest, OnlyTheOpenAccountsArrivalsAppear) {
  openChat(kPsDesk);
  // The other account's message is sent first, so it has had its chance by the time the open
  // account's message shows. The extra second after the wait gives a stray row time to appear
  // before the size is checked.
  testpeer::sendServiceAccountMessage(im(), 1001, 0x7300000000000011,
                                      R"({"MsgType":"text","FromUserName":9101,"CreateTime":1500,"content":"hr"})");
  testpeer::sendServiceAccountMessage(im(), 1001, 0x7300000000000012,
                                      R"({"MsgType":"text","FromUserName":9102,"CreateTime":1501,"content":"desk"})");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !talk()->psMsgArray.empty(); }, 10));
  platform::VirtualTime::advance(1);
  ASSERT_EQ(talk()->psMsgArray.size(), 1u);
  EXPECT_EQ(shownRecord(0)->msg_body, "desk");
  EXPECT_EQ(ps().getUnreadMsgCountOfPS(kPsDesk), 0) << "shown, so read";
  EXPECT_EQ(ps().getUnreadMsgCountOfPS(kPsOther), 1);
}

TEST_F(PSScreensLaunchTest, PicturesComeOverHttpIntoTheEncryptedStoreAndFileAddressesAreNotFetched) {
  // With the switch on, fetched pictures must be written as envelopes; the header check further
  // down depends on it.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  platform::HttpTestServer server;
  std::atomic<int> fetched{0};
  const std::string png = testpeer::PeerWebPictures::makePicture(40, 30, 3);
  server.route("GET", "/p.png", [&](const platform::TestHttpRequest&) {
    ++fetched;
    return platform::TestHttpResponse::text(200, png, "image/png");
  });
  ASSERT_TRUE(server.start().isOk());
  // For a picture message the body holds the address to fetch, so a text message is built with
  // that address and its type changed.
  apps::ServiceMessage web = text(1000, server.url("/p.png"));
  web.msgType = apps::kPSMsgPicture;
  const std::int32_t webId = save(web);
  apps::ServiceMessage local = text(1001, "file:///etc/hosts");
  local.msgType = apps::kPSMsgPicture;
  const std::int32_t localId = save(local);
  openChat(kPsDesk);
  store::ConvRecord webRecord;
  // The id from save is copied into the local message before conversion, so that the record, and
  // the file path derived from it, match the stored message.
  web.msgId = webId;
  apps::PublicServiceDAO::convertServiceMessage(web, webRecord);
  const std::string path = apps::PSMsgUtil::getPSPicMsgImagePath(webRecord).value();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return platform::pathExists(path); }, 10))
      << path << " fetched " << fetched.load() << " downloading " << shownRecord(0)->isDownLoading;
  auto onDisk = platform::readWholeFile(path);
  ASSERT_TRUE(onDisk.ok());
  // The raw bytes on disk must carry the envelope header, while reading through the store must
  // give back the exact PNG the server sent.
  EXPECT_TRUE(files::EncryptFileManege::hasEnvelopeHeader(*onDisk));
  EXPECT_EQ(files::EncryptFileManege::getDataWithPath(path), platform::Data(png.begin(), png.end()));
  // One more second lets a wrong fetch of the file address, or a second fetch of the web picture,
  // come to light; the server's count must stay at 1.
  platform::VirtualTime::advance(1);
  store::ConvRecord localRecord;
  local.msgId = localId;
  apps::PublicServiceDAO::convertServiceMessage(local, localRecord);
  EXPECT_FALSE(platform::pathExists(apps::PSMsgUtil::getPSPicMsgImagePath(localRecord).value()));
  EXPECT_EQ(fetched.load(), 1);
  EXPECT_FALSE(shownRecord(1)->isDownLoading) << "a refused address ends its fetch";
}

TEST_F(PSScreensLaunchTest, CardsMeasureAndShowThePlaceholderUntilThePictureIsWritten) {
  platform::ScopedDeviceProfile device(platform::DeviceProfile::iPhone5());
  apps::ServiceMessage single = news(1000, {"A long title that does not fit on one line of the card at all"});
  single.singlePsMsgDate = "12月17日";
  single.msgBody = "summary of the article\nover two lines";
  namespace ui = platform::ui;
  ui::TextLayoutOptions wrap;
  wrap.maxWidth = 280;
  ui::TextLayoutOptions oneLine = wrap;
  oneLine.numberOfLines = 1;
  // The fixed parts add up to 250: seven gaps of 10 less one already counted in pairs would be
  // easy to misread, so follow the order: gap, title, gap, date, gap, 160, gap, summary, gap, 30,
  // gap. The title is measured as one line however long it is, the summary with wrapping at 280.
  const double expected = 10 + ui::textMeasurer()->measure(single.detail[0].msgBody, ui::Font::boldSystemFont(17), oneLine).height +
                          10 + ui::textMeasurer()->singleLineSize("12月17日", ui::Font::systemFont(12)).height + 10 +
                          160 + 10 + ui::textMeasurer()->measure(single.msgBody, ui::Font::systemFont(14), wrap).height +
                          10 + 30 + 10;
  EXPECT_DOUBLE_EQ(apps::PSMsgUtil::getSinglePsMsgHeight(single), expected);

  const std::int32_t id = save(news(1000, {"one", "two"}));
  apps::ServiceMessage stored = ps().getMessageByServiceMsgId(id);
  auto cell = apps::PSMsgUtil::multiPsMsgTableViewCellWithReuseIdentifier("MsgCell");
  // Must be a reference: configuring the cell writes isPicExists into the article, and the checks
  // below read it from there.
  apps::ServiceMessageDetail& second = stored.detail[1];
  apps::PSMsgUtil::configureMultiPsMsgCell(*cell, second);
  auto* placeholder = cell->viewWithTag(apps::PSMsgUtil::kTagPlaceholder);
  auto* picture = dynamic_cast<ui::ImageView*>(cell->viewWithTag(apps::PSMsgUtil::kTagPicture));
  EXPECT_FALSE(second.isPicExists);
  EXPECT_EQ(placeholder->frame(), picture->frame());
  EXPECT_TRUE(picture->image().isNull());
  const std::string png = testpeer::PeerWebPictures::makePicture(100, 100, 5);
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(apps::PSMsgUtil::getDtlImgPath(second).value(),
                                                         platform::Data(png.begin(), png.end())));
  // Configuring the same cell again picks up the file just written. The placeholder is then
  // collapsed to an empty frame, not left under the picture.
  apps::PSMsgUtil::configureMultiPsMsgCell(*cell, second);
  EXPECT_TRUE(second.isPicExists);
  EXPECT_FALSE(picture->image().isNull());
  EXPECT_EQ(placeholder->frame(), ui::Rect());
}

TEST_F(PSScreensLaunchTest, ListRefreshesOnNewMessagesOnlyAndDetailReturnsToTheChat) {
  auto& dao = store::uVarloDAO::getDatabase();
  // Starts from nothing unread, so the "(3)" further down comes only from the three messages saved
  // here.
  dao.setAllUnReadToReaded();
  // The back button: 70 and "back" with nothing unread, widened with "(3)".
  auto button = apps::PSBackButtonUtil::initBackButton();
  apps::PSBackButtonUtil::showNoReadNum(99, *button);
  platform::VirtualTime::advance(1);
  const std::string back = foundation::StringUtil::getLocalizableString("back");
  EXPECT_EQ(button->currentTitle(), back);
  EXPECT_DOUBLE_EQ(button->frame().width(), 70);
  for (int i = 0; i < 3; ++i) save(text(1000 + i, "m" + std::to_string(i)));
  apps::PSBackButtonUtil::showNoReadNum(0, *button);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return button->currentTitle() == back + "(3)"; }, 5));
  EXPECT_DOUBLE_EQ(button->frame().width(), apps::PSBackButtonUtil::getLeftButtonWidth(back + "(3)"));
  EXPECT_GT(button->frame().width(), 70);

  auto list = std::make_shared<apps::PSMsgListViewController>();
  nav_->pushViewController(list, false);
  driver_.settle();
  // Three messages from one account make a single entry: the list has one row per account.
  ASSERT_EQ(list->itemArray().size(), 1u);
  apps::ServiceModel other;
  other.serviceId = 9200;
  other.serviceName = "Canteen";
  ASSERT_TRUE(ps().addOneService(other));
  save(text(2000, "lunch", 9200));
  auto& centre = platform::NotificationCenter::defaultCenter();
  // The second account's message is already stored when this is posted, so a size still at 1 shows
  // that the notification's command, not the stored data, decides whether the list reloads.
  centre.post(foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(38));
  EXPECT_EQ(list->itemArray().size(), 1u) << "only a new message refreshes";
  centre.post(foundation::CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(foundation::kNewMessage));
  EXPECT_EQ(list->itemArray().size(), 2u);
  // The Canteen text at 2000 is newer than the desk's last one at 1002, and its entry comes first.
  EXPECT_EQ(list->itemArray()[0]->conv_title, "Canteen");

  // The chat, its account's detail, then "view messages" goes back to it.
  openChat(kPsDesk);
  talk()->chatMessageAction();
  driver_.settle();
  auto detail = dynamic_cast<apps::PSDetailViewController*>(nav_->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->serviceModel().serviceName, "IT 服务台");
  EXPECT_TRUE(detail->receiveSwitch() && detail->receiveSwitch()->isOn());
  EXPECT_DOUBLE_EQ(detail->descriptionRowHeight(), 45) << "a short description keeps the row 45 high";
  detail->viewMessages();
  platform::VirtualTime::advance(1);
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), talk().get());
  // openChat cut the stack back to the root and pushed the chat, so returning from the detail must
  // leave two controllers; a third would mean a screen was pushed instead of popped.
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
}

TEST_F(PSScreensLaunchTest, AgentPageShowsItsTipUntilTheFirstLoadFinishes) {
  auto page = std::make_shared<apps::AgentDetailViewController>();
  // A port of this test's own where nothing listens.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  page->urlstr = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get())) + "/agent page";
  nav_->pushViewController(page, false);
  driver_.settle();
  // The load callbacks are called by hand from here on, so the order of start, failure and finish
  // is set by the test, not by the network.
  auto& web = *page->webView();
  // Folds visibility and text into one value: "-" stands for a hidden label, so a single
  // comparison covers both.
  const auto tip = [&] { return page->tipLabel()->isHidden() ? std::string("-") : page->tipLabel()->text(); };
  page->didStartLoad(web);
  EXPECT_TRUE(web.isHidden());
  EXPECT_EQ(tip(), foundation::StringUtil::getLocalizableString("loading"));
  page->didFailLoad(web, platform::Status::invalidArgument("no page"));
  EXPECT_TRUE(web.isHidden()) << "a failed load leaves the tip";
  // The failure did not use up the first load: a new start followed by a finish is what reveals
  // the page and clears isFirstLoad.
  page->didStartLoad(web);
  page->didFinishLoad(web);
  EXPECT_FALSE(web.isHidden());
  EXPECT_EQ(tip(), "-");
  EXPECT_FALSE(page->isFirstLoad());
  // Later loads: "linking" unless the opener set a navigation type.
  page->didStartLoad(web);
  EXPECT_EQ(tip(), foundation::StringUtil::getLocalizableString("linking"));
  page->navigationType = 1;
  page->didStartLoad(web);
  EXPECT_EQ(tip(), "-");
  EXPECT_FALSE(web.isHidden());
  page->backButtonPressed();
  driver_.settle();
  EXPECT_NE(nav_->topViewController(), page.get());
}

}  // namespace
}  // namespace session::testing
