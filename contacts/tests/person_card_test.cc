// The person card and the colleague gate against the local peer, with alice
// (1001) logged in the way the application logs in: rows per build and kind,
// the telephone split and dialling through the URL opener, the hidden part
// of the details, the details request and its answers, the frequent-contact
// toggle as the peer answers it, the big logo through the peer's logo
// service, and which opener may open what.
#include <gtest/gtest.h>

#include <map>

#include "broadcast/robot_dao.h"
#include "chat/talk_session_view_controller.h"
#include "connection/features.h"
#include "connection/tests/notice_test_support.h"
#include "contacts/contact_screens.h"
#include "contacts/permission_util.h"
#include "contacts/person_info_view_controller.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "foundation/crc_util.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/logo_pictures.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/format.h"
#include "message/lauch_chat_util.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "settings/my_cell.h"
#include "settings/user_info_view_controller.h"
#include "store/org_records.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_png.h"
#include "testpeer/peer_protocol.h"

namespace contacts {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

// ---- Telephone split and dialling ------------------------------------------------

TEST(PersonCardTelephone, SplitsIntoAtMostTwoNumbers) {
  struct Case {
    const char* field;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"010-123，010-456", "010-123", "010-456"},
      {"010-123", "010-123", ""},
      {"010 123", "010", "123"},
      {"  +86-10-1;020-2;030-3 ", "+86-10-1", "020-2"},  // a third number is ignored
      {"010-123；", "010-123", ""},
      {"a123", "", ""},  // a leading letter: nothing to dial
      {"", "", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.field);
    auto [first, second] = personInfoViewController::splitTelephone(k.field);
    EXPECT_EQ(first, k.first);
    EXPECT_EQ(second, k.second);
  }
}

TEST(PersonCardTelephone, DialsOnlyDialCharactersThroughTheUrlOpener) {
  auto& app = platform::Application::shared();
  app.resetForTesting();
  const std::pair<const char*, const char*> cases[] = {
      {"010-123", "tel:010-123"},
      {"+86 (10) 1234*5#,6;7", "tel:+86101234*5#,6;7"},
      {"1\"><script>\n2", "tel:12"},
  };
  for (const auto& [field, url] : cases) personInfoViewController::callNumber(field);
  personInfoViewController::callNumber("abc");  // nothing left: nothing dialled
  personInfoViewController::sendShortMessage("138 0013 8000");
  auto opened = app.openedURLs();
  ASSERT_EQ(opened.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(opened[i].url, cases[i].second);
    EXPECT_EQ(opened[i].kind, platform::OpenedURL::Kind::Dial);
  }
  EXPECT_EQ(opened[3].url, "sms://13800138000");
  EXPECT_EQ(opened[3].kind, platform::OpenedURL::Kind::Message);
  app.resetForTesting();
}

// ---- Against the peer ------------------------------------------------------------

constexpr std::int32_t kCardAlice = 1001;
constexpr std::int32_t kCardBob = 1002;
constexpr std::int32_t kCardDave = 1004;
constexpr std::int32_t kCardHidden = 2201;    // bit 1: the card is hidden
constexpr std::int32_t kCardPartly = 2202;    // bit 2: part of the details hidden
constexpr std::int32_t kCardMute = 2203;      // bit 8: may not be messaged
constexpr std::int32_t kCardRobot = 2204;
constexpr std::int32_t kCardNotice = 2205;    // code "todo": an app-notice account
constexpr std::int32_t kCardNoticeLike = personInfoViewController::kNoticeLikeEmpId;

class PersonCardPeerTest : public testing::ContactsPeerTest {
 protected:
  // The logos come from the peer's file server.
  void beforeLogin() override {
    foundation::installLogoPictures();
    ASSERT_TRUE(http_.start().isOk());
    configure(platform::Dictionary{{"FileServerUrl", "127.0.0.1"}, {"FileServerPort", http_.port()}, {"FileServerPath", "/"}});
  }

  void SetUp() override {
    ContactsPeerTest::SetUp();
    if (HasFatalFailure()) return;

    std::vector<store::EmpDeptDL> links;
    const std::map<std::int32_t, std::string> people{{kCardHidden, "hid"},   {kCardPartly, "part"}, {kCardMute, "mute"},
                                                     {kCardRobot, "robot"},  {kCardNotice, "todo"}, {kCardNoticeLike, "n490"},
                                                     {kCardDave, "dave"}};
    for (const auto& [id, code] : people) {
      store::EmpDeptDL link;
      link.empId = id;
      link.deptId = 2;
      link.empCode = code;
      link.empName = "P-" + code;
      links.push_back(link);
    }
    ASSERT_TRUE(db().saveEmpDepts(links));
    db().querySql("UPDATE emp_dept SET permission=1 WHERE emp_id=?", {kCardHidden});
    db().querySql("UPDATE emp_dept SET permission=2 WHERE emp_id=?", {kCardPartly});
    db().querySql("UPDATE emp_dept SET permission=8 WHERE emp_id=?", {kCardMute});
    // Details as the server's answer leaves them, for everyone above.
    db().querySql(
        "UPDATE employee SET emp_tel='010-123，010-456', emp_mobile='13800138000', emp_mail='p@example.com', "
        "emp_hometel='1', emp_emergencytel='2', emp_title='Clerk', emp_fax='9', emp_address='Road 1', "
        "emp_info_flag='Y' WHERE emp_id IN (2201, 2202, 2203, 2204, 2205, 490000)");
    ASSERT_TRUE(broadcast::RobotDAO::getDatabase().saveRobotInfo({broadcast::RobotEntry{kCardRobot, 1, 0, "hi"}}));
  }

  static std::shared_ptr<store::Emp> stored(std::int32_t id) { return db().getEmpInfo(std::to_string(id)); }

  // The card for `id` opened through the gate from the root screen.
  std::shared_ptr<personInfoViewController> openCard(std::int32_t id) {
    auto screen = openPersonCard(std::to_string(id), showRoot());
    driver_.settle();
    return std::dynamic_pointer_cast<personInfoViewController>(screen);
  }

  std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogMessage();
  }
  std::size_t detailsRequests() { return im().received(testpeer::cmd::kGetEmployeeInfo).size(); }
  static std::vector<std::string> names(const personInfoViewController& card) {
    std::vector<std::string> out;
    for (const auto& item : card.settingItems()) out.push_back(item.itemName);
    return out;
  }

  testpeer::PeerHttp http_;
};

TEST_F(PersonCardPeerTest, RowsPerBuildAndKindOfPerson) {
  using Keys = std::vector<const char*>;
  const Keys ordinary = {"personInfo_position", "personInfo_department", "personInfo_home_tel", "personInfo_mobile",
                         "personInfo_Fax",      "personInfo_Email",      "personInfo_address"};
  const Keys plahu = {"personInfo_home_tel",  "personInfo_mobile", "personInfo_Email",
                      "personInfo_position",  "personInfo_department", "userInfo_work_duty",
                      "userInfo_address_and_zip_code"};
  auto withId = [](Keys rows) {
    rows.insert(rows.begin(), "personInfo_employee_id");
    return rows;
  };
  const Keys intro = {"personInfo_introduce"};
  struct Case {
    const char* build;  // "" the shipped (VESK) build
    std::int32_t id;
    Keys rows;
  };
  const std::vector<Case> cases = {
      {"", kCardDave, ordinary},
      {"", kCardRobot, intro},
      {"", kCardNotice, ordinary},
      {"", kCardNoticeLike, ordinary},
      {"QemraBundle", kCardDave, withId(ordinary)},
      {"QemraBundle", kCardRobot, withId(intro)},
      {"PlaHuBundle", kCardDave, plahu},
      {"PlaHuBundle", kCardNotice, intro},
      {"PlaHuBundle", kCardNoticeLike, intro},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.build) + " " + std::to_string(k.id));
    if (*k.build) useOwnMainBundle(k.build);
    auto card = std::make_shared<personInfoViewController>();
    card->emp = stored(k.id);
    ASSERT_NE(card->emp, nullptr);
    (void)card->view();
    std::vector<std::string> expected;
    for (const char* key : k.rows) expected.push_back(getLocalizableString(key));
    EXPECT_EQ(names(*card), expected);
    // The PLAHU card of an app-notice account has no bottom buttons.
    const bool noButtons = std::string(k.build) == "PlaHuBundle" && k.id == kCardNotice;
    EXPECT_EQ(card->sendMsgBtn()->isHidden(), noButtons);
    EXPECT_EQ(card->addPersonBtn()->isHidden(), noButtons);
  }
}

TEST_F(PersonCardPeerTest, GoldenOfAFilledCard) {
  // A frequent colleague with every contact row filled (links in the link colour).
  userData().addCommonEmp({std::to_string(kCardMute)}, false);
  auto card = openCard(kCardMute);
  ASSERT_NE(card, nullptr);
  driver_.settle();
  ui::Window::layoutVisibleWindows();
  ui::GoldenResult r = ui::checkGolden(ui::Window::renderScreen(), "contacts/tests/goldens/person-card.png");
  EXPECT_TRUE(r.passed) << r.message;
}

TEST_F(PersonCardPeerTest, TelephoneRowOffersTwoNumbersAndMobileRowCallsOrTexts) {
  auto card = openCard(kCardDave);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(waitFor([&] { return card->emp->info_flag; }));  // the details answer replaces the record
  driver_.settle();
  card->emp->emp_tel = "010-123，010-456";
  card->emp->emp_mobile = "138-0013";
  card->emp->emp_mail = "dave@example.com";
  card->refreshData();
  driver_.settle();
  const auto rows = names(*card);
  const auto telRow = std::find(rows.begin(), rows.end(), getLocalizableString("personInfo_home_tel")) - rows.begin();
  card->didSelectRow(*card->personTable(), ui::IndexPath{1, static_cast<std::size_t>(telRow)});
  driver_.settle();
  auto dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogButtonTitles(),
            (std::vector<std::string>{"010-123", "010-456", getLocalizableString("cancel")}));
  ASSERT_TRUE(driver_.pressDialogButton("010-456"));
  driver_.waitForAnimations();
  driver_.settle();
  ASSERT_EQ(platform::Application::shared().openedURLs().size(), 1u);
  EXPECT_EQ(platform::Application::shared().openedURLs()[0].url, "tel:010-456");

  // A single number dials at once.
  card->callHomeNumber("010-123");
  EXPECT_TRUE(ui::visibleDialogs().empty());
  EXPECT_EQ(platform::Application::shared().openedURLs().back().url, "tel:010-123");

  card->didSelectRow(*card->personTable(), ui::IndexPath{1, static_cast<std::size_t>(telRow + 1)});
  driver_.settle();
  ASSERT_TRUE(driver_.pressDialogButton(getLocalizableString("personinfo_message")));
  driver_.waitForAnimations();
  driver_.settle();
  EXPECT_EQ(platform::Application::shared().openedURLs().back().url, "sms://138-0013");

  // The mail row's sheet copies the address.
  card->presentMailSheet();
  driver_.settle();
  ASSERT_TRUE(driver_.pressDialogButton(getLocalizableString("copy")));
  driver_.waitForAnimations();
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), card->emp->emp_mail.get());
}

TEST_F(PersonCardPeerTest, PartlyHiddenColleagueShowsBlankRowsAndAsksNothing) {
  const std::size_t before = detailsRequests();
  db().querySql("UPDATE employee SET emp_info_flag='N' WHERE emp_id=?", {kCardPartly});
  auto card = openCard(kCardPartly);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(loadingShown());
  runFor(1);
  EXPECT_EQ(detailsRequests(), before);
  const store::Emp& e = *card->emp;
  for (const std::string& v : {e.emp_mobile.get(), e.emp_mail.get(), e.emp_hometel.get(), e.emp_emergencytel.get(),
                               e.titleName.get(), e.emp_tel.get()}) {
    EXPECT_EQ(v, "");
  }
  // Telephone and mobile: no link colour, no tap action.
  for (const auto& item : card->settingItems()) {
    if (item.itemName == getLocalizableString("personInfo_home_tel") ||
        item.itemName == getLocalizableString("personInfo_mobile")) {
      EXPECT_FALSE(item.detailValueColor.has_value());
      EXPECT_FALSE(static_cast<bool>(item.clickSelector));
    }
  }
  EXPECT_EQ(card->emp->empAddress, "Road 1");  // outside the six fields
}

TEST_F(PersonCardPeerTest, DetailsAreAskedUntilStoredAndTheAnswersAreHandled) {
  // Dave has no details yet: the card asks, the peer answers, the row is re-read.
  const std::size_t first = detailsRequests();
  auto card = openCard(kCardDave);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(waitFor([&] { return card->emp->info_flag; }));
  EXPECT_EQ(detailsRequests(), first + 1);
  driver_.settle();
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(topAlert(), "");

  // Once stored, a new appearance asks nothing.
  const std::size_t asked = detailsRequests();
  EXPECT_FALSE(card->getEmpInfo());
  EXPECT_EQ(detailsRequests(), asked);

  // Answers about another employee only hide the indicator; failures alert.
  auto& center = platform::NotificationCenter::defaultCenter();
  auto before = card->emp;
  foundation::UserTipsUtil::showLoadingView("x");
  center.post(foundation::GETUSERINFO_NOTIFICATION,
              foundation::uVarloNotification::make(25, platform::Dictionary{{"EMP_ID", "1002"}}));
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(card->emp, before);
  center.post(foundation::GETUSERINFO_NOTIFICATION, foundation::uVarloNotification::make(26));
  EXPECT_EQ(topAlert(), getLocalizableString("personinfo_get_user_info_fail"));
  dismissDialogs();
  center.post(foundation::GETUSERINFO_NOTIFICATION, foundation::uVarloNotification::make(27));
  EXPECT_EQ(topAlert(), getLocalizableString("personinfo_get_user_info_timeout"));
  dismissDialogs();

  // The own card and a card without an employee ask nothing.
  auto own = std::make_shared<personInfoViewController>();
  own->emp = stored(kCardAlice);
  EXPECT_FALSE(own->getEmpInfo());
  auto blank = std::make_shared<personInfoViewController>();
  (void)blank->view();
  EXPECT_FALSE(blank->getEmpInfo());
  EXPECT_EQ(blank->settingItems().size(), 7u);
  for (const auto& item : blank->settingItems()) EXPECT_EQ(item.itemValue, "");
}

TEST_F(PersonCardPeerTest, FrequentContactToggleAsksThePeerFirstAndActsOnItsOwnAnswerOnly) {
  auto card = openCard(kCardDave);
  ASSERT_TRUE(waitFor([&] { return card->emp->info_flag; }));
  driver_.settle();
  platform::NotificationRecorder rec;
  const std::string dave = std::to_string(kCardDave);

  // Add: the id as text; on 200 the row, an alert, and the organisation told (28).
  ASSERT_TRUE(driver_.tap(*card->commonEmpButton()));
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION) == 1; }));
  driver_.settle();
  EXPECT_EQ(modis(), std::vector<std::string>{"1/1:" + dave});
  EXPECT_TRUE(userData().isCommonEmp(dave));
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(topAlert(), platform::format(getLocalizableString("personinfo_get_add_someone_as_common_emp_success"),
                                         {card->emp->emp_name().value_or("")}));
  dismissDialogs();
  ASSERT_EQ(rec.count(foundation::ORG_NOTIFICATION), 1u);
  EXPECT_EQ(connection::testing::cmdOf(rec.named(foundation::ORG_NOTIFICATION)[0]), 28);

  // Remove: the same request with update type 2.
  ASSERT_TRUE(driver_.tap(*card->commonEmpButton()));
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION) == 2; }));
  driver_.settle();
  EXPECT_EQ(modis().back(), "1/2:" + dave);
  EXPECT_FALSE(userData().isCommonEmp(dave));
  dismissDialogs();

  // Refused (201): an alert, nothing changes.
  im().setRoamingModiResult(1);
  ASSERT_TRUE(driver_.tap(*card->commonEmpButton()));
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION) == 3; }));
  driver_.settle();
  EXPECT_EQ(topAlert(), getLocalizableString("personinfo_get_add_someone_as_common_emp_fail"));
  EXPECT_FALSE(userData().isCommonEmp(dave));
  dismissDialogs();
  im().setRoamingModiResult(0);

  // Silence: 202 after 15 s of the test clock.
  im().setHandler(testpeer::cmd::kRoamingDataModi, [](const testpeer::ReceivedPacket&) { return std::vector<testpeer::Reply>{}; });
  ASSERT_TRUE(driver_.tap(*card->commonEmpButton()));
  EXPECT_TRUE(loadingShown());
  runFor(14);
  EXPECT_EQ(rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION), 3u);
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::UPDATE_USER_DATA_NOTIFICATION) == 4; }, 3));
  driver_.settle();
  EXPECT_EQ(topAlert(), getLocalizableString("personinfo_get_add_someone_as_common_emp_timeout"));
  EXPECT_FALSE(userData().isCommonEmp(dave));
  dismissDialogs();
  im().setHandler(testpeer::cmd::kRoamingDataModi, {});

  // Another screen's accepted change does not toggle this card.
  platform::NotificationCenter::defaultCenter().post(foundation::UPDATE_USER_DATA_NOTIFICATION,
                                                     foundation::uVarloNotification::make(200));
  EXPECT_FALSE(userData().isCommonEmp(dave));
  EXPECT_EQ(topAlert(), "");

  // A company's default contact cannot be removed: an alert, no request.
  userData().addDefalutCommonEmp({dave});
  card->personTable()->reloadData();
  driver_.settle();
  const std::size_t sent = modis().size();
  ASSERT_TRUE(driver_.tap(*card->commonEmpButton()));
  EXPECT_EQ(topAlert(), "缺省联系人，不允许删除");
  EXPECT_EQ(modis().size(), sent);
  EXPECT_EQ(card->pendingUserDataChange(), 0);
}

// The connection has one request timer; another request stopping it must not
// leave the card's touch-blocking loading view up for good.
TEST_F(PersonCardPeerTest, AToggleAnsweredByNothingEndsAtItsOwnDeadlineWithTheCardUsable) {
  auto card = openCard(kCardDave);
  ASSERT_TRUE(waitFor([&] { return card->emp->info_flag; }));
  driver_.settle();
  im().setHandler(testpeer::cmd::kRoamingDataModi, [](const testpeer::ReceivedPacket&) { return std::vector<testpeer::Reply>{}; });
  ASSERT_TRUE(driver_.tap(*card->commonEmpButton()));
  EXPECT_TRUE(loadingShown());
  connection::conn::getConn().stopTimeoutTimer();  // as another request's answer does
  // Nor does another list's answer end this wait.
  platform::NotificationCenter::defaultCenter().post(
      foundation::UPDATE_USER_DATA_NOTIFICATION,
      foundation::uVarloNotification::make(store::kUserDataChanged,
                                           platform::Dictionary{{foundation::kUserDataTypeKey, int{store::kCommonDepts}}}));
  runFor(14);
  EXPECT_TRUE(loadingShown());
  EXPECT_FALSE(userData().isCommonEmp(std::to_string(kCardDave)));
  runFor(1.5);
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(topAlert(), getLocalizableString("personinfo_get_add_someone_as_common_emp_timeout"));
  EXPECT_EQ(card->pendingUserDataChange(), 0);
  dismissDialogs();
  im().setHandler(testpeer::cmd::kRoamingDataModi, {});
  // Usable: the next tap asks again and takes its answer.
  ASSERT_TRUE(driver_.tap(*card->commonEmpButton()));
  ASSERT_TRUE(waitFor([&] { return userData().isCommonEmp(std::to_string(kCardDave)); }));
  driver_.settle();
  EXPECT_FALSE(loadingShown());
  dismissDialogs();
}

TEST_F(PersonCardPeerTest, BigLogoComesFromTheLogoServiceIntoTheGallery) {
  EXPECT_EQ(foundation::CRCUtil::getCrc8("123456789"), "f4");
  const std::string small = testpeer::makeRgbPng(8, 8, std::string(8 * 8 * 3, '\x40'));
  const std::string big = testpeer::makeRgbPng(64, 64, std::string(64 * 64 * 3, '\x80'));
  http_.setLogo(kCardBob, small, big);
  const std::string id = std::to_string(kCardBob);
  const std::string bigPath = foundation::StringUtil::getBigLogoFilePathBy(id, "0");
  const std::string smallPath = foundation::StringUtil::getLogoFilePathBy(id, "0");
  platform::removeItem(bigPath);
  platform::removeItem(smallPath);

  // No logo file yet: the tap does nothing; the card fetches the small logo.
  auto card = openCard(kCardBob);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(waitFor([&] { return platform::pathExists(smallPath); }));
  driver_.settle();

  card->showbigimage();
  EXPECT_TRUE(loadingShown());
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<message::FGalleryViewController*>(nav_->topViewController()) != nullptr; }));
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(card->preImageFullPath, bigPath);
  auto bytes = platform::readWholeFile(bigPath);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), big);
  // The small and micro files are rewritten from the big picture.
  auto rewritten = platform::readWholeFile(smallPath);
  ASSERT_TRUE(rewritten.ok());
  EXPECT_NE(std::string(rewritten->begin(), rewritten->end()), small);
  EXPECT_TRUE(platform::pathExists(foundation::StringUtil::getMicroLogoFilePathBy(id, "0")));
  EXPECT_TRUE(http_.violations().empty());
  bool signedRight = false;
  for (const auto& r : http_.requests()) {
    signedRight = signedRight || (r.target.find("type=0") != std::string::npos &&
                                  r.target.find("rc=" + testpeer::PeerHttp::crc8("1001" + id)) != std::string::npos);
  }
  EXPECT_TRUE(signedRight);

  // A logo the service does not have: the download-failed alert.
  nav_->popViewController(false);
  driver_.settle();
  platform::removeItem(bigPath);
  http_.setLogo(kCardBob, small, "");
  card->showbigimage();
  ASSERT_TRUE(waitFor([&] { return !loadingShown(); }));
  driver_.settle();
  EXPECT_EQ(topAlert(), getLocalizableString("userInfo_download_fail"));
}

TEST_F(PersonCardPeerTest, GateRefusesHiddenCardsFromEveryOpenerAndChatsWithTheMuted) {
  ui::ViewController& root = showRoot();
  auto& center = platform::NotificationCenter::defaultCenter();

  // Bit 1: no card from the gate, a list row, or by name; the alert names the colleague.
  const auto hidden = stored(kCardHidden);
  ASSERT_NE(hidden, nullptr);
  const std::string cannotSee = platform::format(getLocalizableString("can_not_see"), {hidden->emp_name().value_or("")});
  EXPECT_EQ(openPersonCard(std::to_string(kCardHidden), root), nullptr);
  EXPECT_EQ(topAlert(), cannotSee);
  dismissDialogs();
  EXPECT_EQ(openColleagueRow(hidden, root), nullptr);
  EXPECT_EQ(topAlert(), cannotSee);
  dismissDialogs();
  auto byName = ui::makeScreen(personInfoViewController::kClassName);
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(byName.get());
  ASSERT_NE(receiver, nullptr);
  EXPECT_FALSE(receiver->setOpenArguments(platform::Dictionary{{"empId", std::to_string(kCardHidden)}}).isOk());
  EXPECT_EQ(topAlert(), cannotSee);
  dismissDialogs();
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  // An id not stored yet opens with empty rows; a text that is no id is refused.
  auto unknown = std::make_shared<personInfoViewController>();
  EXPECT_TRUE(unknown->setOpenArguments(platform::Dictionary{{"empId", "7777"}}).isOk());
  ASSERT_NE(unknown->emp, nullptr);
  EXPECT_EQ(unknown->emp->emp_id, 7777);
  EXPECT_FALSE(unknown->setOpenArguments(platform::Dictionary{{"empId", "77a"}}).isOk());

  // Bit 8: a list row refuses; the card opens from elsewhere but its chat is refused.
  const auto mute = stored(kCardMute);
  EXPECT_EQ(openColleagueRow(mute, root), nullptr);
  EXPECT_EQ(topAlert(), getLocalizableString("can_not_send_msg"));
  dismissDialogs();
  platform::NotificationRecorder rec;
  auto card = openCard(kCardMute);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(driver_.tap(*card->sendMsgBtn()));
  EXPECT_EQ(topAlert(), getLocalizableString("can_not_send_msg"));
  EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 0u);
  dismissDialogs();
  EXPECT_FALSE(openChatWithColleague(mute, *card));
  EXPECT_EQ(topAlert(), getLocalizableString("can_not_send_msg"));
  dismissDialogs();

  // The own row opens the own profile even when the own record forbids messages.
  db().querySql("UPDATE emp_dept SET permission=9 WHERE emp_id=?", {kCardAlice});
  auto own = openColleagueRow(stored(kCardAlice), showRoot());
  driver_.settle();
  auto* profile = dynamic_cast<settings::userInfoViewController*>(own.get());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->tagType(), settings::userInfoViewController::kOwnProfile);
  EXPECT_EQ(topAlert(), "");

  // An ordinary colleague: the card's send button opens the shared chat screen.
  auto bobCard = openCard(kCardBob);
  ASSERT_NE(bobCard, nullptr);
  ASSERT_TRUE(driver_.tap(*bobCard->sendMsgBtn()));
  ASSERT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 1u);
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(talk->convId, std::to_string(kCardBob));
  EXPECT_EQ(talk->talkType, chat::kTalkTypeSingle);
  (void)center;
}

TEST_F(PersonCardPeerTest, DismissalClosesTheCardAndTellsTheOthers) {
  auto card = std::make_shared<personInfoViewController>();
  card->emp = stored(kCardBob);
  showRoot().presentViewController(std::make_shared<ui::NavigationController>(card), false);
  driver_.settle();
  ASSERT_NE(nav_->presentedViewController(), nullptr);
  platform::NotificationRecorder rec;
  platform::NotificationCenter::defaultCenter().post(BACK_TO_CONV_LIST_NOTIFICATION);
  driver_.settle();
  EXPECT_EQ(nav_->presentedViewController(), nullptr);
  EXPECT_EQ(rec.count(PERSON_INFO_DISMISS_NOTIFICATION), 1u);
}

}  // namespace
}  // namespace contacts
