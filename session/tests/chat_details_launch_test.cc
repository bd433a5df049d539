// The chat details screen in the launched, logged-in client against the
// local peer: its rows for each kind of conversation, the new-message
// reminder (113 -> 114, refused, unanswered for 30 s on the test clock, and
// a late answer for another conversation), quitting a group (89 -> 90 done,
// refused, timed out; a group never created on the server quits without a
// request) and the common-contact switch (177 -> 178).
#include <gtest/gtest.h>

#include "chat/chat_message_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/timer.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen_by_name.h"
#include "session/tests/session_test_env.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "testpeer/peer_conv_settings.h"

namespace session::testing {
namespace {

using chat::chatMessageViewController;
using platform::Dictionary;
using platform::VirtualTime;

// Opens the details screen as a user does, from the chat's own button, and compares what it shows
// with the local store and the peer's records. Each test goes through openDetails, which fills the
// shared talk session, puts a new navigation stack in the window and taps. Peer settings choose
// the answer before a tap; virtual time then brings the answer in or runs out the 30 s, and the
// alert and loading indicator are read back. The session, the entrance setting and the stored
// conversations outlive a test, so TearDown resets them.
const std::string kDetailsGroup = "g-team-0001";  // the peer's group of alice, bob and carol
const std::string kDetailsFixed = "fixed-0001";
const std::string kDetailsBob = "1002";

// Expected texts are looked up by key, not written out in the tests. The general and the app
// lookup are separate calls, so a key has to go with the right one.
std::string detailsText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }
std::string detailsAppText(std::string_view key) { return foundation::StringUtil::getAppLocalizableString(key); }

class ChatDetailsLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    // Read before the launch: googletest runs TearDown even when a fatal failure ends SetUp, and
    // the value to restore must be known by then.
    entranceWas_ = foundation::uVarloConfig::getConfig().chatMessageDisplayPicMsgEntrance();
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    addTeam();
    dao().addConversation({Dictionary{{"conv_id", kDetailsBob}, {"conv_type", 0}, {"conv_title", "Bob Lind"}}});
    // The group's only member row is 1001, the logged-in user, which makes it the case below three
    // people in the rows test.
    ASSERT_TRUE(store::UserDataDAO::getDatabase().addSystemGroup(
        Dictionary{{"create_emp_id", "1002"}, {"conv_id", kDetailsFixed}, {"conv_title", "All staff"}, {"create_time", "1"}},
        platform::Array{platform::Value(Dictionary{{"emp_id", 1001}, {"conv_id", kDetailsFixed}, {"is_admin", 0}})}));
  }
  void TearDown() override {
    dismissDialogs();
    // The indicator is shared by the whole process. A test that stopped in the middle of a request
    // would otherwise leave it blocking touches in the next one.
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    // The window lets go of the navigation stack before the session on that stack is reset and the
    // conversations behind it are deleted.
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(entranceWas_);
    dao().deleteAllConversation();
    SessionPeerTest::TearDown();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
  // The peer's group of alice, bob and carol, stored as a member's client has it.
  static void addTeam() {
    // A recv_flag of 0 means messages are announced, so the reminder switch starts on.
    dao().addConversation({Dictionary{{"conv_id", kDetailsGroup}, {"conv_type", 1}, {"conv_title", "Team"},
                                      {"recv_flag", 0}, {"create_emp_id", 1001}, {"create_time", "1"}}});
    // These three rows are what the expected title suffix "(3)" counts.
    dao().addConvEmp({Dictionary{{"conv_id", kDetailsGroup}, {"emp_id", 1001}},
                      Dictionary{{"conv_id", kDetailsGroup}, {"emp_id", 1002}},
                      Dictionary{{"conv_id", kDetailsGroup}, {"emp_id", 1003}}});
  }

  // The chat of `conv` open over a root screen, and its details opened by
  // the chat's details button.
  std::shared_ptr<chatMessageViewController> openDetails(const std::string& conv, int talkType,
                                                         const std::string& title, int lastMsgId = 0) {
    // The same session object serves every call, so all six fields below are set anew; one left
    // out would carry over from the case before.
    auto talk = chat::talkSessionViewController::getTalkSession();
    talk->talkType = talkType;
    talk->convId = conv;
    talk->titleStr = title;
    talk->last_msg_id = lastMsgId;
    talk->needUpdateTag = true;
    // A group's members are read from the store at this moment, so rows added earlier count. A
    // single chat's list holds just the other person, whose employee id is the conversation id.
    talk->convEmps = talkType == chat::kTalkTypeGroup ? dao().getAllConvEmpBy(conv)
                                                      : std::vector<std::shared_ptr<store::Emp>>{
                                                            dao().getEmployeeById(conv)};
    // A new root and stack for each call keep screens left open by an earlier case out of the way.
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->setRootViewController(nav_);
    nav_->pushViewController(talk, false);
    driver_.settle();
    // The chat's details button.
    EXPECT_TRUE(talk->addButton && driver_.tap(*talk->addButton));
    driver_.waitForAnimations();
    // If the tap opened nothing, the last controller is still the chat and the cast gives null.
    auto details = std::dynamic_pointer_cast<chatMessageViewController>(nav_->viewControllers().back());
    EXPECT_NE(details, nullptr);
    return details;
  }

  static std::vector<std::vector<std::string>> rowsOf(const chatMessageViewController& details) {
    std::vector<std::vector<std::string>> out;
    for (const auto& section : details.settingArray) {
      // A section gets its own list even when it has no rows, so the section count can be compared
      // as well.
      out.emplace_back();
      for (const auto& item : section) out.back().push_back(item.itemName);
    }
    return out;
  }
  // Gives null when the row does not exist for this conversation, when the table has no cell for
  // it, or when the cell's content view holds no switch directly. Callers must check before use.
  static ui::Switch* switchAt(chatMessageViewController& details, std::optional<ui::IndexPath> path) {
    if (!path) return nullptr;
    ui::TableViewCell* cell = details.actionTable->cellForRow(*path);
    if (!cell) return nullptr;
    for (const auto& v : cell->contentView().subviews()) {
      if (auto* s = dynamic_cast<ui::Switch*>(v.get())) return s;
    }
    return nullptr;
  }
  // Whether touches are blocked stands for whether the indicator is showing.
  static bool indicatorShows() { return foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }
  void setKnob(const std::string& which, const std::string& answer) {
    im().convSettings([&](testpeer::ConvSettingsService& s) {
      // A result other than nullopt fails the test, so a setting that was not taken cannot pass
      // for the peer's normal answer.
      EXPECT_EQ(testpeer::applyConvSettingsKnob(s, which, answer), std::nullopt);
    });
  }
  std::vector<testpeer::RcvFlagSeen> rcvFlagRequests() {
    std::vector<testpeer::RcvFlagSeen> out;
    // Copied out inside the callback, so callers count and index a snapshot.
    im().convSettings([&](testpeer::ConvSettingsService& s) { out = s.rcvFlags(); });
    return out;
  }

  bool entranceWas_ = true;
  // Kept as a member because the quit test compares the top screen with it once both chat screens
  // are gone.
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(ChatDetailsLaunchTest, RowsFollowTheConversationAndTheBuild) {
  const std::string top = detailsAppText("chatmessage_chat_set_top");
  const std::string clear = detailsText("chatmessage_empty_chat_record");
  struct Case {
    std::string name, conv;
    int talkType;
    bool entrance;
    std::vector<std::vector<std::string>> rows;
    bool nameInHeader, quitButton, mutedIcon;
    std::string title;
  } cases[] = {
      {"single", kDetailsBob, chat::kTalkTypeSingle, true, {{top, detailsText("chatmessage_set_common_emp")}, {clear}},
       false, false, false, detailsText("chatmessage_chat_messages")},
      {"group", kDetailsGroup, chat::kTalkTypeGroup, true,
       {{top, detailsText("chatmessage_new_message_remind"), detailsAppText("chatmessage_set_common_group")}, {clear}},
       true, true, true, detailsText("chatmessage_chat_messages") + "(3)"},
      // Below three people the grid's redraw leaves the count out.
      {"fixed group", kDetailsFixed, chat::kTalkTypeGroup, true, {{top}, {clear}}, false, false, false,
       detailsText("chatmessage_chat_messages")},
      // Without the entrance row the name and the record search are rows.
      {"group, no entrance", kDetailsGroup, chat::kTalkTypeGroup, false,
       {{detailsText("chatmessage_groupname")},
        {top, detailsText("chatmessage_new_message_remind"), detailsAppText("chatmessage_set_common_group")},
        {detailsText("chatmessage_view_chat_record"), clear}},
       false, true, true, detailsText("chatmessage_chat_messages") + "(3)"},
  };
  // This build: no background row, the flat blue quit button.
  ASSERT_TRUE(foundation::UIAdapterUtil::isVESKApp());
  // Each case opens the screen afresh, since the rows, the header and the footer all depend on the
  // conversation and the entrance setting.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be set before the screen is opened, because the rows and the header are laid out from
    // it.
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(c.entrance);
    auto details = openDetails(c.conv, c.talkType, c.name);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(rowsOf(*details), c.rows);
    EXPECT_EQ(details->actionTable->numberOfSections(), c.rows.size());
    EXPECT_EQ(details->title(), c.title);
    EXPECT_EQ(details->groupNameCell != nullptr, c.nameInHeader);
    EXPECT_EQ(details->functionEntranceParentView != nullptr, c.entrance);
    // The quit button appears as the table's footer, so comparing the footer with the button's
    // view tells whether it is offered.
    EXPECT_EQ(details->actionTable->tableFooterView() == details->exitButtonView, c.quitButton);
    // The icon counts as present only when it has been put into a view. Whether it is hidden at
    // the moment is left to the reminder test.
    EXPECT_EQ(details->rcvFlagView && details->rcvFlagView->superview(), c.mutedIcon);
    // Read in every case, so deleteButton must exist even where the footer does not show it, as in
    // a single chat.
    EXPECT_EQ(details->deleteButton->backgroundColor(), ui::Color::rgb255(2, 139, 230));
    if (c.entrance) {
      // Three entrance buttons share the row's width; the grid's place follows.
      const double e = details->functionEntranceParentView->frame().size.height;
      EXPECT_EQ(e, 80);
      // With an entrance row of 80 the member grid starts at 146 when the group name sits in the
      // header, and at 100 when it does not.
      EXPECT_EQ(details->memberParentView->frame().origin.y, c.nameInHeader ? e + 66 : e + 20);
      EXPECT_EQ(details->actionTable->tableHeaderView(), details->tableHeaderParentView);
    }
  }
}

TEST_F(ChatDetailsLaunchTest, EntriesOpenTheirScreensByName) {
  struct Case {
    int entry;  // the entrance row's button, or -1: the group-name cell
    std::string screen, arguments;  // the class name; the stand-in's arguments ("" a built screen)
  } cases[] = {
      {0, "DisplayPicViewController", "convId=g-team-0001"},
      {1, "FileAssistantViewController", ""},
      {2, "ChatHistorySearchView", "convId=g-team-0001 convName=Team talkType=1"},
      {-1, "modifyGroupNameViewController", "convId=g-team-0001 oldGroupName=Team last_msg_id=0"},
  };
  // The entrance buttons and the name cell in the header exist only with this setting on; without
  // it the group name is a plain table row.
  foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    auto details = openDetails(kDetailsGroup, chat::kTalkTypeGroup, "Team");
    ASSERT_NE(details, nullptr);
    // Entry -1 picks the name cell, and 0 to 2 index the entrance row's subviews in order. at()
    // throws on an index past the end, and a null view is caught by the assertion below.
    ui::View* target = c.entry < 0 ? details->groupNameCell.get()
                                   : details->functionEntranceParentView->subviews().at(c.entry).get();
    ASSERT_TRUE(target && driver_.tap(*target));
    driver_.waitForAnimations();
    ui::ViewController* top = nav_->topViewController();
    // The tap must have pushed something; otherwise the details screen itself would be compared
    // with the expected name.
    ASSERT_NE(top, details.get());
    if (auto* standIn = dynamic_cast<ui::NotBuiltViewController*>(top)) {
      EXPECT_EQ(standIn->screenName(), c.screen);
      std::string given;
      for (const auto& [key, value] : standIn->openArguments()) {
        if (key == "delegete") continue;  // the rename screen's delegate: this screen
        // Pairs are joined with one space and none in front, in the container's own order, giving
        // for example "convId=g-team-0001 oldGroupName=Team last_msg_id=0".
        given += (given.empty() ? "" : " ") + key + "=" + value.stringValue();
      }
      EXPECT_EQ(given, c.arguments);
    } else {
      EXPECT_EQ(std::string(top->className()), c.screen);
    }
  }
}

// What the details screen asked of the chat, passed on to it.
class DetailsRecordingOpener final : public chat::ChatDetailsOpener {
 public:
  explicit DetailsRecordingOpener(std::shared_ptr<chat::ChatDetailsOpener> chat) : chat_(std::move(chat)) {}
  void setTitleStr(const std::string& title) override { chat_->setTitleStr(title); }
  void setConvEmps(const std::vector<std::shared_ptr<store::Emp>>& emps) override {
    // The list's size is noted before the call is handed on, so the chat still receives the
    // members as usual.
    members = emps.size();
    chat_->setConvEmps(emps);
  }
  void setNeedUpdateTag(int tag) override {
    // Only a tag of 1 counts as asking for a reload, and a later call overwrites what an earlier
    // one left.
    reloadAsked = tag == 1;
    chat_->setNeedUpdateTag(tag);
  }
  void closeFromDetails() override { chat_->closeFromDetails(); }
  // Empty until setConvEmps is called, which tells "never handed back" from "handed back an empty
  // list".
  std::optional<std::size_t> members;
  bool reloadAsked = false;

 private:
  // Shares ownership of the real delegate, which must stay alive after the screen's own pointer
  // has been moved to this recorder.
  std::shared_ptr<chat::ChatDetailsOpener> chat_;
};

TEST_F(ChatDetailsLaunchTest, LeavingHandsTheMembersBackAndAsksAReloadWhenTheyChanged) {
  struct Case {
    std::string conv;
    int talkType;
    bool fresh;  // a member list stored anew (cmdId 5) counts in a group only
  } cases[] = {{kDetailsBob, chat::kTalkTypeSingle, false}, {kDetailsGroup, chat::kTalkTypeGroup, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conv);
    auto details = openDetails(c.conv, c.talkType, c.conv);
    ASSERT_NE(details, nullptr);
    auto talk = chat::talkSessionViewController::getTalkSession();
    auto opener = std::make_shared<DetailsRecordingOpener>(details->predelegete);
    // Swapped in after opening and before leaving, so it sees what the screen hands back on its
    // way out while the chat still gets each call.
    details->predelegete = opener;
    // The new row goes to the group in both cases. In the single chat the same notice must leave
    // isFresh false.
    dao().addConvEmp({Dictionary{{"conv_id", kDetailsGroup}, {"emp_id", 1004}}});
    foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::CONVERSATION_NOTIFICATION,
                                                                     foundation::uVarloNotification::make(5));
    EXPECT_EQ(details->isFresh, c.fresh);
    // Created after the notice with command 5 has gone out, so the list below holds only what
    // leaving the screen posts: a single event with command 35.
    platform::NotificationRecorder rec;
    ASSERT_TRUE(driver_.tapText(detailsText("back")));  // the screen's own back button
    driver_.waitForAnimations();
    EXPECT_EQ(nav_->topViewController(), talk.get());
    EXPECT_EQ(opener->reloadAsked, c.fresh);
    EXPECT_EQ(opener->members, details->dataArray.size());
    const auto posted = rec.named(foundation::CONVERSATION_NOTIFICATION);
    ASSERT_EQ(posted.size(), 1u);
    auto event = posted[0].object.object<foundation::uVarloNotification>();
    ASSERT_TRUE(event && event->info());
    EXPECT_EQ(event->cmdId(), 35);
    EXPECT_EQ(event->info()->stringForKey("conv_id"), c.conv);
  }
  // Three members from addTeam and 1004 make four.
  EXPECT_EQ(chat::talkSessionViewController::getTalkSession()->convEmps.size(), 4u);  // the group's new member
}

// The cases run on one open screen and build on each other. The switch starts on; the first tap
// mutes, the next two try to unmute and fall back to off, and the last one succeeds. Changing
// their order changes what each tap asks for.
TEST_F(ChatDetailsLaunchTest, ReminderIsSetThroughTheServerAndTurnedBackOnFailure) {
  auto details = openDetails(kDetailsGroup, chat::kTalkTypeGroup, "Team");
  ASSERT_NE(details, nullptr);
  ui::Switch* reminder = switchAt(*details, details->setRcvMsgFlagIndexPath);
  ASSERT_NE(reminder, nullptr);
  ASSERT_EQ(reminder->tag(), chatMessageViewController::kRcvFlagSwitchTag);
  ASSERT_TRUE(reminder->isOn());  // receive flag 0
  struct Case {
    std::string knob;
    bool on;             // the switch after the answer
    bool storedMuted;    // the store's flag after it
    std::string alert;   // "" none
    double waited;       // virtual seconds until then
  } cases[] = {
      {"0", false, true, "", 0},                                  // muted: flag 1 sent and stored
      {"5", false, true, detailsText("set_conv_rcv_flag_error"), 0},    // refused: back off, flag kept
      {"none", false, true, detailsText("request_timeout"), 30},         // unanswered: 30 s, back off
      {"0", true, false, "", 0},                                  // reminded again: flag 0
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.knob + (c.on ? " on" : " off"));
    setKnob("rcvflag", c.knob);
    // Taken before the tap, which flips the switch.
    const bool wanted = !reminder->isOn();
    // The tap settles the loop, so a quick answer may already have come.
    ASSERT_TRUE(driver_.tap(*reminder));
    // The peer's list grows over the cases, so the wait is for one request more than before, not
    // for a list that is not empty.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return rcvFlagRequests().size() == sent + 1; }, 5));
    ++sent;
    const auto request = rcvFlagRequests().back();
    EXPECT_EQ(request.convId, kDetailsGroup);
    // The flag is the switch turned round: reminding is 0 and muted is 1. The first tap turns the
    // switch off, so 1 is sent.
    EXPECT_EQ(request.flag, wanted ? 0u : 1u);
    if (c.waited > 0) {
      // Stopping one second short shows that the wait is still on after 29 s with no alert; the
      // last second then ends it.
      VirtualTime::advance(c.waited - 1);
      EXPECT_TRUE(indicatorShows());
      EXPECT_EQ(topAlert(), "");
      VirtualTime::advance(1);
    } else {
      ASSERT_TRUE(VirtualTime::runUntil([] { return !indicatorShows(); }, 5));
    }
    EXPECT_FALSE(indicatorShows());
    // The timer must be gone after an answer as well as after a timeout, or it could still fire
    // into a later case.
    EXPECT_EQ(details->timeoutTimer, nullptr);
    EXPECT_EQ(reminder->isOn(), c.on);
    EXPECT_EQ(dao().getRcvMsgFlagOfConvByConvId(kDetailsGroup), c.storedMuted);
    // The muted icon is hidden exactly when reminders are on. After the first case the store says
    // muted and the switch is off, so the icon shows.
    EXPECT_EQ(details->rcvFlagView->isHidden(), !dao().getRcvMsgFlagOfConvByConvId(kDetailsGroup) || c.on);
    // topAlert joins a dialog's title and message with a slash and is empty when no dialog is up.
    EXPECT_EQ(topAlert(), c.alert.empty() ? "" : foundation::StringUtil::getAlertTitle() + "/" + c.alert);
    // Closed before the next round, whose tap has to reach the switch and whose alert check must
    // not find this dialog.
    dismissDialogs();
  }
}

TEST_F(ChatDetailsLaunchTest, ALateReminderAnswerForAnotherConversationChangesNothing) {
  auto details = openDetails(kDetailsGroup, chat::kTalkTypeGroup, "Team");
  ASSERT_NE(details, nullptr);
  ui::Switch* reminder = switchAt(*details, details->setRcvMsgFlagIndexPath);
  ASSERT_NE(reminder, nullptr);
  // The peer stays silent on its own, so the only answers are the two this test sends, in the
  // order it chooses.
  setKnob("rcvflag", "none");
  ASSERT_TRUE(driver_.tap(*reminder));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return rcvFlagRequests().size() == 1; }, 5));
  // Another conversation's answer, refused, arrives first.
  im().sendPacket(testpeer::conv_settings::kSetRcvFlagAck, testpeer::buildSetRcvFlagAck("g-other", 9));
  VirtualTime::advance(1);
  // Had the foreign refusal been taken for this conversation's answer, the switch would have
  // jumped back on and an alert would be up.
  EXPECT_FALSE(reminder->isOn());
  EXPECT_TRUE(indicatorShows());
  EXPECT_EQ(topAlert(), "");
  ASSERT_NE(details->timeoutTimer, nullptr);
  // The wait for the real answer goes on, with its timeout still armed.
  EXPECT_TRUE(details->timeoutTimer->isValid());
  // Its own answer then settles it.
  im().sendPacket(testpeer::conv_settings::kSetRcvFlagAck, testpeer::buildSetRcvFlagAck(kDetailsGroup, 0));
  ASSERT_TRUE(VirtualTime::runUntil([] { return !indicatorShows(); }, 5));
  EXPECT_FALSE(reminder->isOn());
  // The mute is checked in the store only now, after the conversation's own answer has been
  // accepted.
  EXPECT_TRUE(dao().getRcvMsgFlagOfConvByConvId(kDetailsGroup));
  EXPECT_EQ(details->timeoutTimer, nullptr);
}

// The two failures come first because they must leave the group in place. The third case deletes
// it on the server's answer, and the fourth starts from a group stored anew and deletes it without
// asking the server.
TEST_F(ChatDetailsLaunchTest, QuittingAGroup) {
  struct Case {
    std::string knob;
    int lastMsgId;
    bool closed;         // both screens gone, the group deleted
    std::string alert;
    double waited;
    std::size_t requests;
  } cases[] = {
      {"7", 0, false, detailsText("chatmessage_exit_fail"), 0, 1},        // 33
      {"none", 0, false, detailsText("chatmessage_exit_timeout"), 30, 1},  // 34 after 30 s
      {"0", 0, true, "", 0, 1},                                      // 32
      {"0", chat::kGroupNotCreated, true, "", 0, 0},                // only on this device
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.knob + " " + std::to_string(c.lastMsgId));
    // Needed after a case that really quit, since the group's rows are gone from the store by
    // then.
    if (!dao().searchConversationBy(kDetailsGroup)) addTeam();
    setKnob("quit", c.knob);
    // Requests pile up at the peer over the cases, so each case counts only the difference from
    // here.
    const std::size_t before = im().received(testpeer::cmd::kQuitGroup).size();
    auto details = openDetails(kDetailsGroup, chat::kTalkTypeGroup, "Team", c.lastMsgId);
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(driver_.tap(*details->deleteButton));
    // Nothing is sent on the first tap: the quit has to be confirmed in this dialog.
    EXPECT_EQ(topAlert(), detailsText("hint") + "/" + detailsText("chatmessage_long_prompt"));
    ASSERT_TRUE(driver_.pressDialogButton(detailsText("confirm")));
    if (c.waited > 0) {
      VirtualTime::advance(c.waited - 1);
      EXPECT_TRUE(indicatorShows());
      VirtualTime::advance(1);
    }
    // Where no request is made the indicator may never be up, and the wait then ends at once.
    ASSERT_TRUE(VirtualTime::runUntil([] { return !indicatorShows(); }, 5));
    driver_.waitForAnimations();
    EXPECT_EQ(im().received(testpeer::cmd::kQuitGroup).size() - before, c.requests);
    // A finished quit takes the chat away together with the details, leaving the root on top. A
    // failed one keeps the user on the details screen.
    EXPECT_EQ(nav_->topViewController(), c.closed ? root_.get() : static_cast<ui::ViewController*>(details.get()));
    EXPECT_EQ(dao().searchConversationBy(kDetailsGroup).has_value(), !c.closed);
    EXPECT_EQ(topAlert(), c.alert.empty() ? "" : foundation::StringUtil::getAlertTitle() + "/" + c.alert);
    dismissDialogs();
  }
}

TEST_F(ChatDetailsLaunchTest, ACommonContactKeptByTheServerShowsAfterLogin) {
  // The peer lists bob among the user's common contacts, with a stamp newer
  // than a fresh device's: the login fetches the list.
  ASSERT_TRUE(VirtualTime::runUntil([] { return store::UserDataDAO::getDatabase().isCommonEmp(kDetailsBob); }, 10));
  ASSERT_FALSE(im().roamingSyncs().empty());
  // A stamp of 0 says this device holds no list yet, and the peer's newer stamp makes it send one.
  EXPECT_EQ(im().roamingSyncs().front().stamp, 0u);
  auto details = openDetails(kDetailsBob, chat::kTalkTypeSingle, "Bob Lind");
  ASSERT_NE(details, nullptr);
  ui::Switch* control = switchAt(*details, details->setCommonEmpIndexPath);
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->isOn());
}

TEST_F(ChatDetailsLaunchTest, CommonContactSwitchAsksTheServer) {
  auto& common = store::UserDataDAO::getDatabase();
  // Stored up front as an ordinary contact, not a company default, so the switch starts on whether
  // or not the login's list has come in yet.
  common.addCommonEmp({kDetailsBob}, false);
  auto details = openDetails(kDetailsBob, chat::kTalkTypeSingle, "Bob Lind");
  ASSERT_NE(details, nullptr);
  const std::string bob = "Bob Lind";
  struct Case {
    // What the peer answers: 0 accepts the change and 1 refuses it. The first tap removes the
    // contact, the second fails to add it back, and the third adds it.
    std::int32_t result;
    bool on;  // the switch after the answer
    bool common;
    std::string alert;
  } cases[] = {
      {0, false, false, detailsText("personinfo_remove_someone_from_common_emp")},
      {1, false, false, detailsText("personinfo_get_add_someone_as_common_emp_fail")},
      {0, true, true, detailsText("personinfo_get_add_someone_as_common_emp_success")},
  };
  // Counting starts from what the peer has already seen instead of assuming none.
  std::size_t sent = im().roamingModis().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    // Set before the tap, because a tap settles the loop and the answer may come within it.
    im().setRoamingModiResult(c.result);
    // Looked up again in each round, as a redraw of the table may replace the cell and leave an
    // old pointer dangling.
    ui::Switch* control = switchAt(*details, details->setCommonEmpIndexPath);
    ASSERT_NE(control, nullptr);
    const bool wanted = !control->isOn();
    ASSERT_TRUE(driver_.tap(*control));
    ASSERT_TRUE(VirtualTime::runUntil([&] { return im().roamingModis().size() == sent + 1; }, 5));
    ++sent;
    const auto request = im().roamingModis().back();
    EXPECT_EQ(request.dataType, 1);
    // Adding is operation 1 and removing is 2, so the first tap, which turns the switch off, sends
    // 2.
    EXPECT_EQ(request.operation, wanted ? 1 : 2);
    EXPECT_EQ(request.ids, std::vector<std::uint32_t>{1002});
    // Both outcomes end in an alert here, so the wait is for the indicator to go and for a text to
    // appear.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return !indicatorShows() && topAlert() != ""; }, 5));
    driver_.settle();
    EXPECT_EQ(common.isCommonEmp(kDetailsBob), c.common);
    control = switchAt(*details, details->setCommonEmpIndexPath);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->isOn(), c.on);
    // Some texts carry a "%@" placeholder, which is filled with the contact's name; one without it
    // is used unchanged. Only the first placeholder is replaced.
    const std::string alert = c.alert.find("%@") == std::string::npos ? c.alert : [&] {
      std::string s = c.alert;
      s.replace(s.find("%@"), 2, bob);
      return s;
    }();
    EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" + alert);
    dismissDialogs();
  }
  // A company's default contact is not removed, and nothing is asked.
  common.addCommonEmp({kDetailsBob}, true);
  ui::Switch* control = switchAt(*details, details->setCommonEmpIndexPath);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isOn());
  ASSERT_TRUE(driver_.tap(*control));
  EXPECT_TRUE(control->isOn());
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/缺省联系人，不允许删除");
  // Gives a wrongly sent request a second of virtual time to reach the peer before the count is
  // compared.
  VirtualTime::advance(1);
  EXPECT_EQ(im().roamingModis().size(), sent);
}

}  // namespace
}  // namespace session::testing
