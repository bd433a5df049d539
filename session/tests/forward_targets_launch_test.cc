// The forward-target picker in the launched, logged-in client against the
// local peer: the recent targets (at most 60), a group the user left refused
// from the list and from the picker's group rows, the send alert with the
// size on mobile data, each record its own 61 one step apart, a group known
// only on this device created (47) before its records, the member picker's
// mode for "new chat", nothing to forward refused, and only the newest
// search shown.
#include <gtest/gtest.h>

#include "chat/talk_session_view_controller.h"
#include "files/cloud_file_doa.h"
#include "files/cloud_file_util.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "members/forwarding_recent_view_controller.h"
#include "members/new_choose_member_view_controller.h"
#include "message/forward_msg_util.h"
#include "chat/forwarding_screen.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/files.h"
#include "platform/reachability.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/ui/screen_by_name.h"
#include "session/tests/session_test_env.h"
#include "store/conv_record.h"
#include "testpeer/peer_cloud_gateway.h"

namespace session::testing {
namespace {

using members::ForwardingRecentViewController;
using platform::Dictionary;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// Drives the forward-target picker in a logged-in client and checks both what the user sees and
// what the peer receives. SetUp() logs in and stores one person and three groups; open() hands
// records to a new picker and presents it over an empty root; tapTarget() picks a recent row, and
// the send alert is then confirmed or dismissed. Sending is judged by the packets the peer
// recorded, with their times. The conversation store, the talk session and the network status are
// shared by the whole process, so TearDown() resets them.
const std::string kFwdTeam = "g-team-0001";   // the peer's group of alice, bob and carol
const std::string kFwdLeft = "g-left-0001";   // alice is no longer a member
const std::string kFwdLocal = "g-local-0002";  // known only on this device

std::string fwdText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

// Counts the calls instead of showing anything, so a test can tell that the picker reported a
// finished transfer exactly once.
class RecordingForwardDelegate : public message::ForwardingDelegate {
 public:
  void showTransferTips() override { ++tips; }
  int tips = 0;
};

class ForwardTargetsLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    // The conversations get distinct times, from 1700000300 for Bob down to 1700000050 for the
    // local group, so their order among the recent targets is definite.
    dao().addConversation({Dictionary{{"conv_id", "1002"}, {"conv_type", 0}, {"conv_title", "Bob Lind"},
                                      {"last_msg_time", "1700000300"}}});
    addGroup(kFwdTeam, "Team", 0, {1001, 1002, 1003}, "1700000200");
    // User 1001 is missing from the member rows; that absence is what makes this a group the user
    // has left.
    addGroup(kFwdLeft, "Old team", 0, {1002, 1003}, "1700000100");
    // The last_msg_id of -1 sets this group apart from the others, which have 0. The peer has no
    // such group until the client creates it.
    addGroup(kFwdLocal, "Local", -1, {1001, 1002, 1003}, "1700000050");
  }
  // Dialogs and the loading indicator go first, then the window's root with the picker it
  // presents, and only then the stored conversations, so no screen is left showing rows that are
  // being deleted. The base class comes last.
  void TearDown() override {
    dismissDialogs();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    platform::ReachabilityWatch::setTestStatus(std::nullopt);
    dao().deleteAllConversation();
    SessionPeerTest::TearDown();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
  // Writes the conversation row and its member rows separately. Membership is read from the
  // latter, so the `members` list decides whether the user still belongs to the group.
  static void addGroup(const std::string& id, const std::string& title, int lastMsgId,
                       const std::vector<int>& members, const std::string& time) {
    dao().addConversation({Dictionary{{"conv_id", id}, {"conv_type", 1}, {"conv_title", title}, {"recv_flag", 0},
                                      {"create_emp_id", 1001}, {"create_time", "1"}, {"last_msg_id", lastMsgId},
                                      {"last_msg_time", time}}});
    platform::Array rows;
    for (int m : members) rows.push_back(Dictionary{{"conv_id", id}, {"emp_id", m}});
    dao().addConvEmp(rows);
  }
  static RecordPtr textRecord(const std::string& body) {
    auto r = std::make_shared<store::ConvRecord>();
    // The source conversation is 1003, which no test picks as a target, so a changed conv_id on a
    // record would be noticed.
    r->conv_id = "1003";
    r->msg_type = store::kMsgTypeText;
    r->msg_body = body;
    return r;
  }
  // The size is passed as text, as the record stores it. The flag defaults to 1; the mobile data
  // test passes 5 for a file that must not be counted.
  static RecordPtr fileRecord(const std::string& size, int sendFlag = 1) {
    auto r = std::make_shared<store::ConvRecord>();
    r->conv_id = "1003";
    r->msg_type = store::kMsgTypeFile;
    r->file_name = "plan.pdf";
    r->file_size = size;
    r->send_flag = sendFlag;
    return r;
  }

  // The picker opened by name, as the forwarding screens open it, and
  // presented in its own navigation controller.
  std::shared_ptr<ForwardingRecentViewController> open(const std::vector<RecordPtr>& records,
                                                       Dictionary extra = {}) {
    auto screen = std::dynamic_pointer_cast<ForwardingRecentViewController>(
        ui::makeScreen(ForwardingRecentViewController::kClassName));
    EXPECT_NE(screen, nullptr);
    // A function that returns a value cannot use a fatal assertion, so a failure is recorded above
    // and null is returned for the caller to assert on.
    if (!screen) return nullptr;
    platform::Array list;
    for (const auto& r : records) list.push_back(platform::Value::object(r));
    extra.set("forwardRecordsArray", platform::Value(std::move(list)));
    // The fixture keeps its own pointer to the delegate, so its count can be read after the picker
    // has closed.
    extra.set(message::kForwardArgDelegate, platform::Value::object(std::make_shared<message::ForwardingDelegateRef>(
                                                message::ForwardingDelegateRef{delegate_})));
    // The arguments are set before the screen is presented, so its view already has the records
    // when it loads.
    EXPECT_TRUE(screen->setOpenArguments(extra).isOk());
    // Each call builds a new root and navigation controller, which lets one test open several
    // pickers in turn.
    root_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(root_));
    driver_.settle();
    pickerNav_ = std::make_shared<ui::NavigationController>(screen);
    root_->presentViewController(pickerNav_, false);
    driver_.settle();
    return screen;
  }
  // Taps the recent row of `convId` as the user does.
  bool tapTarget(ForwardingRecentViewController& picker, const std::string& convId) {
    const auto& items = picker.itemArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->conv_id != convId) continue;
      // Recent targets are in section 1; section 0 holds the fixed rows such as "new chat".
      const auto path = ui::IndexPath::forRow(i, 1);
      // The row may be off screen, and a table has cells only for visible rows, so it is scrolled
      // into view before its cell is fetched and tapped.
      if (!driver_.scrollToRow(*picker.personTable(), path)) return false;
      ui::TableViewCell* cell = picker.personTable()->cellForRow(path);
      return cell && driver_.tap(*cell);
    }
    return false;
  }
  // The picker was presented from root_, so once it has dismissed itself nothing is presented
  // there.
  bool pickerShown() const { return root_->presentedViewController() != nullptr; }
  // Arrival times of the message packets (61) at the peer, in the order the peer recorded them.
  std::vector<double> sendTimes() {
    std::vector<double> out;
    for (const auto& p : im().received(61)) out.push_back(p.at);
    return out;
  }

  std::shared_ptr<RecordingForwardDelegate> delegate_ = std::make_shared<RecordingForwardDelegate>();
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> pickerNav_;
};

TEST_F(ForwardTargetsLaunchTest, RecentTargetsAreCappedAndAGroupTheUserLeftIsRefused) {
  // These 60 groups and the four conversations from SetUp() exceed the limit, so the size check
  // below tests the cap and not merely the number of rows.
  for (int i = 0; i < 60; ++i) {
    addGroup("g-many-" + std::to_string(i), "Many " + std::to_string(i), 0, {1001, 1002}, "");
  }
  // Older than the test's own targets.
  dao().querySql("UPDATE conversation SET last_msg_time='1600000000' WHERE conv_id LIKE 'g-many-%'");
  // The left group becomes the newest conversation, which keeps it inside the capped list where it
  // can be tapped.
  dao().querySql("UPDATE conversation SET last_msg_time='1800000000' WHERE conv_id=?", {kFwdLeft});
  auto picker = open({textRecord("hello")});
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->itemArray().size(), 60u);
  EXPECT_EQ(picker->personTable()->numberOfRowsInSection(0), 1u);
  EXPECT_NE(driver_.findByText(fwdText("chats_new_chat")), nullptr);

  // topAlert() gives title and message joined by a slash, so the expected text is built the same
  // way.
  const std::string refused = foundation::StringUtil::getAlertTitle() + "/" +
                              fwdText("chats_talksession_group_remove_notice");
  ASSERT_TRUE(tapTarget(*picker, kFwdLeft));
  EXPECT_EQ(topAlert(), refused);
  dismissDialogs();
  // The member picker's group rows come back through FORWARD_TO_EXIST_GROUP.
  auto left = dao().getConversationByConvId(kFwdLeft);
  // Posting the notification directly reaches the same refusal without opening the member picker.
  platform::NotificationCenter::defaultCenter().post(ForwardingRecentViewController::kForwardToExistGroup,
                                                     platform::Value::object(left));
  EXPECT_EQ(topAlert(), refused);
  dismissDialogs();
  // A refusal must stop before the send alert is created, and nothing may have gone to the peer.
  EXPECT_EQ(picker->sendAlert(), nullptr);
  EXPECT_TRUE(im().received(61).empty());
}

TEST_F(ForwardTargetsLaunchTest, EachRecordGoesToOnePersonAsItsOwnMessageOneStepApart) {
  const auto first = textRecord("周会纪要");
  const auto second = textRecord("请查收");
  auto picker = open({first, second});
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(tapTarget(*picker, "1002"));
  // Here the question is the alert's title and the person's name its message; on mobile data the
  // name moves into the title to make room for the size.
  EXPECT_EQ(topAlert(), fwdText("group_sure_sendTo") + "/Bob Lind");
  ASSERT_TRUE(driver_.pressDialogButton(fwdText("confirm")));
  driver_.settle();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sendTimes().size() == 2; }, 10));
  const auto times = sendTimes();
  // The gap is measured at the peer, so it checks when the messages really went out; 0.01 allows
  // for rounding and scheduling.
  EXPECT_NEAR(times[1] - times[0], message::kForwardDelay, 0.01);
  EXPECT_FALSE(pickerShown());
  EXPECT_EQ(delegate_->tips, 1);
  // The caller's records are its own: the picker stamped copies.
  EXPECT_EQ(first->conv_id, "1003");
  ASSERT_TRUE(waitIdle());
  // Both copies must also be stored under the target conversation, not only sent.
  EXPECT_EQ(dao().querySql("SELECT count(*) AS n FROM conv_records WHERE conv_id='1002' AND msg_flag=0").at(0)["n"]
                .intValue(),
            2);
}

TEST_F(ForwardTargetsLaunchTest, AGroupKnownOnlyHereIsCreatedBeforeItsRecords) {
  auto picker = open({textRecord("first"), textRecord("second")});
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(tapTarget(*picker, kFwdLocal));
  ASSERT_TRUE(driver_.pressDialogButton(fwdText("confirm")));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sendTimes().size() == 2; }, 10));
  // Two records lead to one creation packet (47), and its time must lie before the first message,
  // or the peer would receive a message for a group it does not know.
  const auto creations = im().received(47);
  ASSERT_EQ(creations.size(), 1u);
  EXPECT_LT(creations[0].at, sendTimes()[0]);
  const auto fixture = im().fixture();
  // The group is looked up in the peer's own data, which shows that the creation was accepted
  // there.
  ASSERT_NE(fixture.findGroup(kFwdLocal), nullptr);
  EXPECT_FALSE(pickerShown());
  // Nothing may stay queued behind the group's creation once both records have been sent.
  EXPECT_FALSE(picker->pending().waiting());
}

TEST_F(ForwardTargetsLaunchTest, OnMobileDataTheAlertNamesTheSizeSummedInSixtyFourBits) {
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWWAN);
  driver_.settle();
  // 3 GiB in two files; a record that failed to arrive (5) counts nothing.
  auto picker = open({fileRecord("1610612736"), fileRecord("1610612736"), fileRecord("999", 5)},
                     Dictionary{{"isComeFromFileAssistant", true}});
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(tapTarget(*picker, "1002"));
  // Each file is 1610612736 bytes, or 1.5 GiB, so the sum is 3221225472, shown as "3.00G". That is
  // above 2147483647, the largest signed 32-bit value, although each file alone fits.
  EXPECT_EQ(topAlert(), fwdText("group_sure_sendTo") + "Bob Lind/" +
                            platform::format(fwdText("forward_gprs_tips"), {std::string("3.00G")}));
  dismissDialogs();
  // The same picker is tapped again after the change to Wi-Fi, so the network status has to be
  // read at each tap and not kept from when the picker opened.
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWiFi);
  driver_.settle();
  ASSERT_TRUE(tapTarget(*picker, "1002"));
  EXPECT_EQ(topAlert(), fwdText("group_sure_sendTo") + "/Bob Lind");
}

TEST_F(ForwardTargetsLaunchTest, NewChatOpensThePickerForItsKindAndNothingToForwardIsRefused) {
  // The picker's own fromType decides how members are chosen: 100 opens the member picker with
  // typeTag 7 and several selections, while the one-person type gives 13 and a single selection.
  struct Case {
    int fromType, typeTag;
    bool single;
  } cases[] = {{100, 7, false}, {ForwardingRecentViewController::kFromTypeOnePerson, 13, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fromType);
    auto picker = open({textRecord("x")}, Dictionary{{"fromType", c.fromType}});
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(driver_.tapText(fwdText("chats_new_chat")));
    driver_.waitForAnimations();
    auto* members = dynamic_cast<members::NewChooseMemberViewController*>(pickerNav_->topViewController());
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->typeTag, c.typeTag);
    EXPECT_EQ(members->isSingleSelect, c.single);
    // The record has to travel on to the member picker, which takes over the forwarding from here.
    EXPECT_EQ(members->forwardInputs.forwardRecordsArray.size(), 1u);
    // Clearing the root drops this case's presented picker before the next case opens another.
    window_->setRootViewController(nullptr);
    driver_.settle();
  }
  // The screen is never presented here: an empty record list is already refused when the arguments
  // are set.
  auto empty = ui::makeScreen(ForwardingRecentViewController::kClassName);
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(empty.get());
  ASSERT_NE(receiver, nullptr);
  EXPECT_FALSE(receiver->setOpenArguments(Dictionary{{"forwardRecordsArray", platform::Array{}}}).isOk());
}

TEST_F(ForwardTargetsLaunchTest, OnlyTheNewestSearchIsShown) {
  auto picker = open({textRecord("x")});
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(driver_.tap(picker->searchDisplay()->searchBar()));
  // Two searches started before either answer is handled: the older one's
  // results never show, whichever finishes last.
  picker->textDidChange(picker->searchDisplay()->searchBar(), "Team");
  // Searching directly after the text changes starts the first query at once, and no virtual time
  // passes before the second replaces it.
  picker->searchConv();
  picker->textDidChange(picker->searchDisplay()->searchBar(), "Bob");
  picker->searchConv();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !picker->searchResults().empty(); }, 10));
  // Settling after the first results gives a late answer for "Team" the chance to arrive; the
  // single row for Bob must still stand.
  driver_.settle();
  ASSERT_EQ(picker->searchResults().size(), 1u);
  EXPECT_EQ(picker->searchResults()[0]->conv_id, "1002");
}

TEST_F(ForwardTargetsLaunchTest, AHandedOverDocumentIsOfferedToTheCloudDiskFirstInTheBelSarBuild) {
  // As the launch hands a document over: named as the other application
  // named it, stored under "<name>_FromOtherApp.<ext>".
  auto handedOver = fileRecord("12");
  // The body and the flag of 6 mark the record as handed over by another application; the plain
  // file record used further down has neither and gets no cloud row.
  handedOver->msg_body = files::kCloudFromOtherAppBody;
  handedOver->send_flag = 6;
  ASSERT_TRUE(platform::createFolder(foundation::StringUtil::newRcvFilePath()).isOk());
  const std::string content = "quarter plan";
  ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::newRcvFilePath() + "/plan_FromOtherApp.pdf",
                                    platform::Data(content.begin(), content.end()))
                  .isOk());
  const std::string cloudRow = fwdText("saved_to_the_cloud_disk");

  // Other builds, and other records in this one, keep "new chat" first.
  auto picker = open({handedOver});
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->numberOfRows(*picker->personTable(), 0), 1u);
  window_->setRootViewController(nullptr);
  driver_.settle();
  // The bundle is switched in the middle of the test, so the same handed-over record can be tried
  // before and after the change.
  useOwnMainBundle("DasKelBundle");
  picker = open({fileRecord("12")});
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->offersCloudDisk());
  window_->setRootViewController(nullptr);
  driver_.settle();

  platform::HttpTestServer server;
  testpeer::PeerCloudGateway gateway;
  gateway.install(server);
  ASSERT_TRUE(server.start().isOk());
  // The source captures the local server by reference, so it must not be called once the server
  // has gone; it is cleared below before the server stops.
  files::CloudFileUtil::setGatewaySource([&server] {
    return files::CloudGateway{"http://127.0.0.1:" + std::to_string(server.port()),
                               std::string(testpeer::PeerCloudGateway::kSigningKey)};
  });
  picker = open({handedOver});
  ASSERT_NE(picker, nullptr);
  // Two rows now stand in section 0, the cloud disk and "new chat", against one in the pickers
  // before.
  ASSERT_EQ(picker->numberOfRows(*picker->personTable(), 0), 2u);
  ASSERT_TRUE(driver_.tapText(cloudRow));
  // The outcome is kept and asserted only after the source is cleared and the server stopped, so a
  // timeout does not skip those two steps.
  const bool answered = platform::VirtualTime::runUntil([&] { return !driver_.visibleDialogs().empty(); }, 60);
  files::CloudFileUtil::setGatewaySource(nullptr);
  server.stop();
  ASSERT_TRUE(answered);
  for (const auto& v : gateway.violations()) ADD_FAILURE() << v;
  const auto saves = gateway.saves();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].action, "uploadfile");
  // The upload carries the record's name, plan.pdf, while its content comes from the stored
  // plan_FromOtherApp.pdf.
  EXPECT_EQ(saves[0].fileName, "plan.pdf");
  EXPECT_EQ(saves[0].content, content);
  // The id the gateway gave the file must also be found locally under the record's body, which
  // links the record to its cloud copy.
  EXPECT_EQ(files::CloudFileDOA::getDatabase().isCloudFile(files::kCloudFromOtherAppBody), saves[0].fileId);
}

}  // namespace
}  // namespace session::testing
