// The special member picker's confirm with alice logged in against the peer,
// mode by mode: the chat screen (0, 4), adding to a conversation (1: on the
// device or by 57), the caller's list (2), the web page's people (3), the
// frequent contacts (5: 177), forwarding (7: 47 when needed); the limit at
// confirm; only a request's own answer acting; and the list of chosen people
// on a temporary tree of its own.
#include "members/tests/special_picker_confirm_fixture.h"

namespace members {
namespace {

using namespace special_testing;  // NOLINT: the fixture and its company

TEST_F(SpecialPickerConfirmTest, ModesZeroAndFourPushTheChatScreenOnThePickersStack) {
  const std::string multi = getLocalizableString("specialChoose_multi_session");
  // The member lists show how the modes differ: a new chat puts the user after the chosen people,
  // so {1002} becomes {1002, 1001}, while a web chat takes the chosen as they are. The convId is
  // compared for single chats alone, since a group gets an id that can't be known beforehand.
  struct Case {
    int mode;
    std::vector<int> chosen;
    std::string convId, title;
    int talkType, fromType;
    std::vector<int> members;
  } cases[] = {
      {Picker::kModeNewChat, {1002}, "1002", "Bob Lind", chat::kTalkTypeSingle, 0, {1002, 1001}},
      {Picker::kModeNewChat, {1002, 1003, 1004}, "", multi, chat::kTalkTypeGroup, 0, {1002, 1003, 1004, 1001}},
      {Picker::kModeWebChat, {1002}, "1002", "Bob Lind", chat::kTalkTypeSingle, 4, {1002}},
      {Picker::kModeWebChat, {1003, 1002}, "", multi, chat::kTalkTypeGroup, 4, {1003, 1002}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + ":" + std::to_string(k.chosen.size()));
    // The chat screen is shared between rounds. With 9 left in it, both expected values, 0 and 4,
    // must really be written by the confirm.
    talk()->fromType = 9;  // an earlier opening's origin
    auto p = open(k.mode);
    for (int id : k.chosen) p->selectByEmployee(id, true);
    confirm(*p);
    EXPECT_EQ(nav_->topViewController(), talk().get());
    if (k.talkType == chat::kTalkTypeSingle) {
      EXPECT_EQ(talk()->convId, k.convId);
      EXPECT_EQ(talk()->titleStr, k.title);
    } else {
      // Shown without an id, the chat screen made a group of its own on
      // this device (its id and default title), created with its first
      // message.
      EXPECT_NE(talk()->convId, "");
      EXPECT_EQ(talk()->last_msg_id, chat::kGroupNotCreated);
    }
    EXPECT_EQ(talk()->talkType, k.talkType);
    EXPECT_EQ(talk()->fromType, k.fromType);
    EXPECT_EQ(idsOf(talk()->convEmps), k.members);
    // Takes the shared chat screen off the stack, because the next round pushes the same object
    // again.
    nav_->popToRootViewController(false);
    driver_.settle();
  }
  EXPECT_TRUE(im().received(testpeer::cmd::kCreateGroup).empty());
}

// Three people are chosen under a limit of 3. Where the user joins the conversation that makes
// four, and confirm refuses; the web chat counts the chosen alone and goes on.
TEST_F(SpecialPickerConfirmTest, ConfirmAppliesTheGroupLimitWhateverTheTicksLetThrough) {
  c().maxGroupMember = 3;
  for (int mode : {Picker::kModeNewChat, Picker::kModeWebChoice, Picker::kModeWebChat, Picker::kModeForward}) {
    SCOPED_TRACE(mode);
    // Made anew in each round, so a notification from an earlier mode can't be counted in this
    // one.
    platform::NotificationRecorder rec;
    // The record matters to forwarding; it is set in the other modes too so that one call opens
    // all four.
    auto p = open(mode, [this](Picker& picker) { picker.forwardRecord = textRecord("hi"); });
    // A filter result department ticks without a limit.
    for (int id : {1002, 1003, 1004}) p->selectByEmployee(id, true);
    const bool userIsIn = mode != Picker::kModeWebChat;
    confirm(*p);
    if (userIsIn) {
      EXPECT_EQ(alerts(), std::vector<std::string>{limitAlert(3)});
      EXPECT_TRUE(pickerShown(*p));
      // For the web choice this shows that the limit is checked before the people are handed over,
      // not after.
      EXPECT_EQ(rec.count(apps::kJsChooseNotification), 0u);
    } else {
      EXPECT_EQ(nav_->topViewController(), talk().get()) << "three chosen alone are within 3";
    }
    EXPECT_TRUE(im().received(testpeer::cmd::kCreateGroup).empty());
    // An alert left open would show up in the next round's alerts().
    dismissDialogs();
    nav_->popToRootViewController(false);
    driver_.settle();
  }
}

// Covers three paths: a group known to the device alone and a single chat change without a
// request, while a server group changes only after the peer has agreed. A refusal or a timeout
// must leave the picker open with its alert.
TEST_F(SpecialPickerConfirmTest, ModeOneAddsOnTheDeviceOrByAMemberChange) {
  storeGroup("g-local-9", chat::kGroupNotCreated, {1001, 1002});
  storeGroup("g-team-0001", 0, {1001, 1002, 1003});  // the peer knows it
  storeGroup("g-ghost-01", 0, {1001, 1002});         // the peer does not
  enum class Peer { Answers, Silent };
  const std::string multi = getLocalizableString("specialChoose_multi_session");
  // The alert text also picks the branch below: empty means the add succeeded, so the picker is
  // gone and the new members are checked; otherwise the picker must still be shown.
  struct Case {
    const char* name;
    std::string convId;
    int talkType;
    std::vector<int> old;
    int added;
    Peer peer;
    std::size_t changesSent;
    std::string alert;  // "" none: the picker closes
    std::string talkConvAfter;
  } cases[] = {
      {"a group only on the device", "g-local-9", 1, {1001, 1002}, 1003, Peer::Answers, 0, "", "g-local-9"},
      {"a single chat grows", "1002", 0, {1002, 1001}, 1003, Peer::Answers, 0, "", ""},
      {"a server group", "g-team-0001", 1, {1001, 1002, 1003}, 1004, Peer::Answers, 1, "", "g-team-0001"},
      {"the server refuses", "g-ghost-01", 1, {1001, 1002}, 1004, Peer::Answers, 1,
       getLocalizableString("hint") + "|" + getLocalizableString("specialChoose_addMember_fail"), "g-ghost-01"},
      {"no answer", "g-team-0001", 1, {1001, 1002, 1003}, 1004, Peer::Silent, 1,
       foundation::StringUtil::getAlertTitle() + "|" + getLocalizableString("specialChoose_Communication_timeout"),
       "g-team-0001"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The empty answer list keeps the peer silent, and null brings back its normal reply. It is
    // set in each round because the handler would otherwise stay from the round before.
    im().setHandler(testpeer::cmd::kModiMember, k.peer == Peer::Silent ? testpeer::answerWith({}) : nullptr);
    // The peer keeps what it received in earlier rounds, so the requests are counted from here.
    const std::size_t sentBefore = im().received(testpeer::cmd::kModiMember).size();
    auto d = details(k.convId, k.talkType, k.old);
    auto p = open(Picker::kModeAddMembers, [&](Picker& picker) {
      picker.delegeteScreen = d;
      // Tells the picker who is already in the conversation, apart from the people ticked now.
      picker.setCallerMembers(d->dataArray);
    });
    choose(*p, {k.added});
    confirm(*p);
    if (k.changesSent) {
      ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kModiMember).size() == sentBefore + 1; }));
      std::string error;
      auto seen = testpeer::readModiMember(im().received(testpeer::cmd::kModiMember).back().body, error);
      ASSERT_TRUE(seen) << error;
      EXPECT_EQ(seen->operation, 0);
      // The silent round must run past the picker's own wait for the answer, so that the timeout
      // alert appears; an answered round needs just long enough for the reply to arrive.
      runFor(k.peer == Peer::Silent ? 31 : 1);
    }
    driver_.settle();
    driver_.waitForAnimations();
    // Counted again after the wait, so a request sent twice, or one sent for a conversation that
    // needs none, is caught.
    EXPECT_EQ(im().received(testpeer::cmd::kModiMember).size(), sentBefore + k.changesSent);
    EXPECT_EQ(alerts(), k.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.alert});
    EXPECT_EQ(pickerShown(*p), !k.alert.empty());
    if (k.alert.empty()) {
      // New people go in front of the old ones: adding 1003 to {1001, 1002} gives {1003, 1001,
      // 1002}.
      std::vector<int> members{k.added};
      members.insert(members.end(), k.old.begin(), k.old.end());
      EXPECT_EQ(idsOf(d->dataArray), members);
      EXPECT_EQ(idsOf(talk()->convEmps), members);
      EXPECT_EQ(talk()->convId, k.talkConvAfter);
      // Adding a third person turns the single chat into a new group. It has no id yet, so both
      // screens must drop "1002"; otherwise the next message would go to bob's single chat.
      if (k.talkType == chat::kTalkTypeSingle) {
        EXPECT_EQ(talk()->talkType, chat::kTalkTypeGroup);
        EXPECT_EQ(talk()->titleStr, multi);
        EXPECT_EQ(d->convId, "");
      } else {
        // The member rows are stored, on the device as after the server's yes.
        EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id=? AND emp_id=?", {k.convId, std::to_string(k.added)}),
                  "1");
      }
    }
    dismissDialogs();
    nav_->popToRootViewController(false);
    driver_.settle();
  }
  EXPECT_TRUE(im().received(testpeer::cmd::kCreateGroup).empty());
}

TEST_F(SpecialPickerConfirmTest, ModeTwoAppendsToTheCallersListShowsItsBarAndPops) {
  auto caller = std::make_shared<SpecialRecordingCaller>();
  caller->members = {person(1002)};
  // Hidden beforehand, so the visible bar checked at the end must come from the confirm.
  nav_->setNavigationBarHidden(true, false);
  auto p = open(Picker::kModeSchedule, [&](Picker& picker) { picker.delegete = caller; });
  choose(*p, {1003});
  confirm(*p);
  // Bob was in the list before and stays first; carol is added behind him and nothing is replaced.
  EXPECT_EQ(idsOf(caller->members), (std::vector<int>{1002, 1003}));
  EXPECT_EQ(caller->redrawn, 1);
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_FALSE(pickerShown(*p));
}

TEST_F(SpecialPickerConfirmTest, ModeThreeHandsThePeopleToTheOpeningPageTheUserLast) {
  // Has to exist before the confirm, or the notification would be posted with nobody recording it.
  platform::NotificationRecorder rec;
  auto page = std::make_shared<SpecialRecordingPage>();
  auto p = open(Picker::kModeWebChoice, [&](Picker& picker) { picker.delegeteScreen = page; });
  choose(*p, {1002, 1003});
  // Bob was ticked first, so he is at index 0. With a mail for him and none for carol, the text
  // below covers both forms of the field.
  p->nowSelectedEmpArray()[0]->emp_mail = "bob@vesk.test";
  confirm(*p);
  const auto posted = rec.named(apps::kJsChooseNotification);
  // Fatal, because the lines below read posted[0].
  ASSERT_EQ(posted.size(), 1u);
  auto json = platform::writeJson(posted[0].object);
  ASSERT_TRUE(json.ok());
  // Carol has no mail: "email" is "", never missing.
  EXPECT_EQ(json.value(),
            R"([{"usercode":"bob","userid":1002,"email":"bob@vesk.test","username":"Bob Lind"},)"
            R"({"usercode":"carol","userid":1003,"email":"","username":"Carol Ek"},)"
            R"({"usercode":")" + c().user_code.get() + R"(","userid":1001,"email":"","username":")" +
                c().curUser()->emp_name().value_or("") + R"("}])");
  // The notification carries the page that opened the picker, so a receiver can tell whose choice
  // this is. The cast names the page's delegate base, whose address may differ from that of the
  // page object itself.
  const auto opener = posted[0].userInfo.get(apps::kJsChooseOpenerKey).object<apps::ChooseMemberDelegate>();
  EXPECT_EQ(opener.get(), static_cast<apps::ChooseMemberDelegate*>(page.get()));
  EXPECT_FALSE(pickerShown(*p));
}

// Each round starts without dave among the frequent contacts. He may be there afterwards only if
// the peer accepted; a refusal and a silence each give their own alert and keep the picker open.
TEST_F(SpecialPickerConfirmTest, ModeFiveSendsTheFrequentContactsAndTakesOnlyItsOwnAnswer) {
  enum class Peer { Accept, Refuse, Silent };
  const struct {
    Peer peer;
    const char* alertKey;  // "" none: stored and closed
  } cases[] = {{Peer::Accept, ""},
               {Peer::Refuse, "specialChoose_addCommonContacts_fail"},
               {Peer::Silent, "specialChoose_addCommonContacts_timeout"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.alertKey);
    // The accepted round leaves dave stored, and the later rounds check that he is absent.
    userData().removeCommonEmps({"1004"});
    im().setRoamingModiResult(k.peer == Peer::Refuse ? 1 : 0);
    im().setHandler(testpeer::cmd::kRoamingDataModi, k.peer == Peer::Silent ? testpeer::answerWith({}) : nullptr);
    const std::size_t before = modis().size();
    auto p = open(Picker::kModeCommonEmps);
    choose(*p, {1004});
    confirm(*p);
    if (k.peer != Peer::Silent) {
      // Waits until the request has reached the peer, since sending goes on after confirm() has
      // returned.
      ASSERT_TRUE(waitFor([&] { return modis().size() == before + 1; }));
      EXPECT_EQ(modis().back(), "1/1:1004");
    } else {
      // Another request's answer meanwhile is not this wait's.
      connection::conn::post(foundation::UPDATE_USER_DATA_NOTIFICATION, 200);
      // Still waiting after 14, and over after 2 more: together with the next runFor this places
      // the timeout between 14 and 16.
      runFor(14);
      EXPECT_TRUE(alerts().empty());
      EXPECT_TRUE(pickerShown(*p));
    }
    runFor(k.peer == Peer::Silent ? 2 : 1);
    driver_.settle();
    driver_.waitForAnimations();
    // The loading view has to go in all three outcomes, or it would cover the alert or the screen
    // below.
    EXPECT_FALSE(loadingShown());
    const std::string alert = *k.alertKey ? foundation::StringUtil::getAlertTitle() + "|" + getLocalizableString(k.alertKey) : "";
    EXPECT_EQ(alerts(), alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{alert});
    EXPECT_EQ(pickerShown(*p), !alert.empty());
    // The local list changes only together with the peer's yes, so the two can't disagree after a
    // failure.
    EXPECT_EQ(userData().isCommonEmp("1004"), alert.empty());
    dismissDialogs();
    nav_->popToRootViewController(false);
    driver_.settle();
  }
}

// Forwarding to one person needs no group and sends no create request, but it still asks first.
// Cancelling must leave the picker and the choice usable for a second confirm.
TEST_F(SpecialPickerConfirmTest, ModeSevenAsksBeforeForwardingToOnePerson) {
  auto record = textRecord("转发一下");
  auto p = open(Picker::kModeForward, [&](Picker& picker) { picker.forwardRecord = record; });
  choose(*p, {1002});
  confirm(*p);
  EXPECT_EQ(alerts(), std::vector<std::string>{getLocalizableString("group_sure_sendTo") + "|Bob Lind"});
  ui::visibleDialogs().back()->pressButton(0);  // cancel: the picker stays
  driver_.waitForAnimations();
  EXPECT_TRUE(pickerShown(*p));
  confirm(*p);
  // Button 1 agrees and button 0 cancels; the tests of forwarding press them by index.
  ui::visibleDialogs().back()->pressButton(1);
  driver_.settle();
  driver_.waitForAnimations();
  EXPECT_FALSE(pickerShown(*p));
  // The record that was handed in is itself readdressed, from "elsewhere" to bob's conversation.
  EXPECT_EQ(record->conv_id, "1002");
  EXPECT_TRUE(talk()->sendForwardMsgFlag);
  // The forwarded text is stored exactly once, although confirm was pressed twice.
  EXPECT_EQ(one("SELECT count(*) FROM conv_records WHERE conv_id='1002' AND msg_body=?", {"转发一下"}), "1");
  EXPECT_TRUE(im().received(testpeer::cmd::kCreateGroup).empty());
}

TEST_F(SpecialPickerConfirmTest, ModeSevenForwardsToAServerGroupAtOnceAndCreatesANewOneFirst) {
  // Its members are exactly the user, bob and carol, so choosing those two below must find this
  // group and not create another.
  storeGroup("g-team-0001", 0, {1001, 1002, 1003});
  const std::string title = getLocalizableString("group_sure_sendTo");
  // The number shown includes the user: two chosen people make a group of 3.
  const std::string three = platform::format(getLocalizableString("group_groupChats_d"), {3});
  // Bob and carol with the user: the server's group, asked about at once.
  auto p = open(Picker::kModeForward, [&](Picker& picker) { picker.forwardRecord = textRecord("组内"); });
  choose(*p, {1002, 1003});
  confirm(*p);
  EXPECT_EQ(alerts(), std::vector<std::string>{title + "|" + three});
  EXPECT_EQ(p->newConvId, "g-team-0001");
  EXPECT_TRUE(createGroupsSeen().empty());
  dismissDialogs();
  nav_->popToRootViewController(false);
  driver_.settle();

  // Bob and dave: a new group (47); cancelled once and confirmed again, it
  // still holds the user once.
  p = open(Picker::kModeForward, [&](Picker& picker) { picker.forwardRecord = textRecord("新群"); });
  choose(*p, {1002, 1004});
  confirm(*p);
  // Waits for the request and the dialog together, because the question comes up only once the
  // peer's answer has created the group.
  ASSERT_TRUE(waitFor([&] { return createGroupsSeen().size() == 1 && !ui::visibleDialogs().empty(); }));
  // The user is put last and appears once; the second confirm below must not add them again.
  EXPECT_EQ(createGroupsSeen()[0].members, (std::vector<std::uint32_t>{1002, 1004, 1001}));
  EXPECT_EQ(alerts(), std::vector<std::string>{title + "|" + three});
  const std::string created = p->newConvId;
  EXPECT_TRUE(db().isGroupCreate(created));
  // One stored row per member: bob, dave and the user.
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id=?", {created}), "3");
  ui::visibleDialogs().back()->pressButton(0);
  driver_.waitForAnimations();
  // The cancelled question left the new group stored, so the same choice now matches it and is
  // asked about directly.
  confirm(*p);  // now a stored server group: no second 47
  EXPECT_EQ(createGroupsSeen().size(), 1u);
  EXPECT_EQ(alerts(), std::vector<std::string>{title + "|" + three});
  ui::visibleDialogs().back()->pressButton(1);
  driver_.settle();
  driver_.waitForAnimations();
  EXPECT_TRUE(talk()->sendForwardMsgFlag);
  EXPECT_EQ(one("SELECT count(*) FROM conv_records WHERE conv_id=? AND msg_body=?", {created, "新群"}), "1");
  EXPECT_FALSE(pickerShown(*p));
}

// This picker has sent nothing, so a timeout, a member change result and a user data result must
// all pass it by without an alert or a pop.
TEST_F(SpecialPickerConfirmTest, AnswersOfOtherRequestsAndTimeOutsOfNoneActOnNothing) {
  auto p = open(Picker::kModeNewChat);
  choose(*p, {1002});
  // Stands for the wait of some other screen; a picker that reacted to the notices would hide it.
  foundation::UserTipsUtil::showLoadingView("x");
  connection::conn::post(foundation::TIMEOUT_NOTIFICATION, 0);
  connection::conn::post(foundation::MODIFYMEBER_NOTIFICATION, 9);
  connection::conn::post(foundation::UPDATE_USER_DATA_NOTIFICATION, 200);
  driver_.settle();
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(pickerShown(*p));
  EXPECT_TRUE(loadingShown()) << "another screen's wait keeps its loading view";
  // Shown by hand, so it is taken away by hand and doesn't stay for the next test.
  foundation::UserTipsUtil::hideLoadingView();
}

TEST_F(SpecialPickerConfirmTest, OpenedByNameItTakesTheCoveredScreenAndAConversationsNewestMessage) {
  auto d = details("1002", chat::kTalkTypeSingle, {1002, 1001});
  // The screen has to be on top before the arguments are read, because "shown" stands for the
  // screen the picker is about to cover.
  nav_->pushViewController(d, false);
  driver_.settle();
  message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation("1002", "Bob Lind");
  db().addConvRecord_temp(platform::Dictionary{{"conv_id", "1002"}, {"emp_id", "1002"}, {"msg_type", 0},
                                               {"msg_body", "最新一条"}, {"msg_time", "1700000100"},
                                               {"read_flag", "0"}, {"msg_flag", "1"}, {"send_flag", "1"},
                                               {"origin_msg_id", "9001"}});
  // Never pushed: reading the arguments depends just on the navigation stack and the store.
  Picker p;
  const auto opened = p.setOpenArguments({{"typeTag", "1"}, {"delegete", "shown"}, {"forwardLastOf", "1002"}});
  ASSERT_TRUE(opened.isOk()) << opened.message();
  EXPECT_EQ(p.delegeteScreen.get(), d.get());
  ASSERT_NE(p.forwardRecord, nullptr);
  EXPECT_EQ(p.forwardRecord->msg_body, "最新一条");
  // An unknown conversation, a word other than "shown" for the screen and an unknown key are each
  // reported as an error, so a mistyped argument doesn't pass unnoticed.
  EXPECT_FALSE(p.setOpenArguments({{"forwardLastOf", "no-such-chat"}}).isOk());
  EXPECT_FALSE(p.setOpenArguments({{"delegete", "below"}}).isOk());
  EXPECT_FALSE(p.setOpenArguments({{"typo", "1"}}).isOk());
}

// ---- The list of chosen people -------------------------------------------------------------

class ChosenMembersListTest : public SpecialPickerConfirmTest {
 protected:
  // Takes the people as comma-separated ids, the form in which the picker hands over its choice.
  // An empty string gives a list without rows.
  std::shared_ptr<memberDetailViewController> openList(const std::string& ids) {
    auto list = std::make_shared<memberDetailViewController>();
    list->emp_id_list = ids;
    nav_->pushViewController(list, false);
    driver_.settle();
    return list;
  }
  // "name/count/flag" of departments and "name" of people, in order.
  static std::vector<std::string> rowsOf(const memberDetailViewController& list) {
    std::vector<std::string> out;
    for (const auto& r : list.chooseArray().rows()) {
      if (r.isDept()) {
        out.push_back(r.dept->dept_name + "/" + std::to_string(r.dept->totalNum) + "/" + r.dept->subDeptsStr);
      } else if (r.isPerson()) {
        out.push_back(r.emp->emp_name().value_or(""));
      }
    }
    return out;
  }
  // A screen that isn't part of the test program is represented by a placeholder that carries its
  // name. Both forms give the plain screen name, and no screen at all gives "".
  static std::string shownScreen(ui::ViewController* vc) {
    if (auto* stand = dynamic_cast<ui::NotBuiltViewController*>(vc)) {
      return stand->screenName();
    }
    return vc ? vc->className() : "";
  }
};

TEST_F(ChosenMembersListTest, DepartmentsCountTheChosenAndOpenInPlaceOnePerLevel) {
  auto list = openList("1002,1003,1004");
  // Stores holds one of the chosen, Finance two and Head office dave himself. That adds up to
  // four, but bob is in two departments and is counted once, hence 3.
  EXPECT_EQ(rowsOf(*list), (std::vector<std::string>{"Head office/3/0"}));
  list->tapRow(0);  // people held there first, then the departments below
  EXPECT_EQ(rowsOf(*list), (std::vector<std::string>{"Head office/3/0", "Dave Holm", "Stores/1/0", "Finance/2/0"}));
  list->tapRow(2);
  EXPECT_EQ(rowsOf(*list),
            (std::vector<std::string>{"Head office/3/0", "Dave Holm", "Stores/1/0", "Bob Lind", "Finance/2/0"}));
  // Finance has moved to row 4 because bob's row was opened above it. Once Stores closes, it moves
  // up to row 3.
  list->tapRow(4);  // the second of the level closes the first
  EXPECT_EQ(rowsOf(*list), (std::vector<std::string>{"Head office/3/0", "Dave Holm", "Stores/1/0", "Finance/2/0",
                                                     "Bob Lind", "Carol Ek"}));
  list->tapRow(0);  // closing takes every deeper row
  EXPECT_EQ(rowsOf(*list), (std::vector<std::string>{"Head office/3/0"}));

  // A department that holds none of them itself lists only departments.
  nav_->popToRootViewController(false);
  list = openList("1002,1003");
  list->tapRow(0);
  // Dave is not chosen here, so Head office has nobody of its own to list: its flag turns from 0
  // to 1, and its total falls to 2.
  EXPECT_EQ(rowsOf(*list), (std::vector<std::string>{"Head office/2/1", "Stores/1/0", "Finance/2/0"}));
  EXPECT_TRUE(rowsOf(*openList("")).empty());
}

TEST_F(ChosenMembersListTest, EveryoneIsOfflineWhileTheUserIsAndTheOwnRowOpensTheOwnProfile) {
  auto list = openList("1001,1002");
  list->tapRow(0);
  list->tapRow(1);  // Stores: alice and bob
  // Head office, Stores with alice and bob, and the closed Finance make five rows. A fatal check,
  // so the loops below can't pass by finding no people.
  ASSERT_EQ(rowsOf(*list).size(), 5u);
  // The user's own status overrules what is known about the others, so bob must get the offline
  // picture as well as alice.
  c().userStatus = 2;
  for (const auto& r : list->chooseArray().rows()) {
    if (r.isPerson()) {
      EXPECT_EQ(memberDetailViewController::personPictureName(*r.emp), "Offline_ios_35.png");
    }
  }
  // Back to the normal status before the rows are tapped, so the profiles open as they do for a
  // user who is online.
  c().userStatus = 0;
  const struct {
    int empId;
    std::string screen;
  } cases[] = {{1001, "userInfoViewController"}, {1002, "personInfoViewController"}};
  for (const auto& k : cases) {
    // Looks the row up by id, so the test doesn't depend on the order of people within Stores. If
    // nobody matches, row ends at the size and the assertion stops the test.
    std::size_t row = 0;
    for (; row < list->chooseArray().size(); ++row) {
      const auto& r = list->chooseArray()[row];
      if (r.isPerson() && r.emp->emp_id == k.empId) break;
    }
    ASSERT_LT(row, list->chooseArray().size());
    list->tapRow(row);
    driver_.waitForAnimations();
    EXPECT_EQ(shownScreen(nav_->topViewController()), k.screen);
    nav_->popViewController(false);
    driver_.settle();
  }
}

// Two temporary trees live at once, a manager filter and the chosen list. Opening the list must
// build a tree of its own and leave the numbers in the other as they were.
TEST_F(ChosenMembersListTest, AKeptFilterTreeIsNotRebuiltByTheList) {
  auto filter = store::AdvanceQueryDAO::getDataBase().newTempTree();
  ASSERT_TRUE(filter->createTempDepts("3", "", ""));  // managers: carol and dave
  auto list = openList("1002");
  list->tapRow(0);
  EXPECT_EQ(rowsOf(*list), (std::vector<std::string>{"Head office/1/1", "Stores/1/0", "Finance/1/0"}));
  const auto top = filter->getTempDeptInfoWithLevel("0", 0, false);
  ASSERT_EQ(top.size(), 1u);
  // Carol and dave are still the filter's two people, whereas the list has just counted bob alone.
  // Finance is the one department left below, as Stores has no manager.
  EXPECT_EQ(top[0].totalNum, 2);
  EXPECT_EQ(filter->getTempDeptInfoWithLevel(std::to_string(top[0].dept_id), 1, false).size(), 1u);
}

TEST_F(ChosenMembersListTest, ThePickersDetailActionListsTheChoiceAndKeepsIt) {
  auto p = open(Picker::kModeNewChat);
  // Carol is ticked before bob on purpose: the order of ticking, not of ids, must appear in the
  // list's ids and survive the return to the picker.
  choose(*p, {1003, 1002});
  SpecialConfirm::showChosenList(*p);
  driver_.waitForAnimations();
  auto* list = dynamic_cast<memberDetailViewController*>(nav_->topViewController());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->emp_id_list, "1003,1002");
  EXPECT_EQ(list->title(), platform::format(getLocalizableString("specialChoose_choosed_contacts"), {2}));
  // Going back must not clear or reorder the choice, since the user may still change it or confirm
  // it.
  nav_->popViewController(false);
  driver_.settle();
  EXPECT_EQ(idsOf(p->nowSelectedEmpArray()), (std::vector<int>{1003, 1002}));
}

}  // namespace
}  // namespace members
