// The chat details member grid in the launched, logged-in client against the
// local peer: removing a member (57 with operation 1: removed, refused,
// unanswered until its own 30 s on the test clock), answers that are not
// the removal's own, a member list stored anew while the removal waits, the
// add cell presenting the member picker in mode 1, and a missing logo
// fetched once.
#include <gtest/gtest.h>

#include <algorithm>

#include "chat/chat_message_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "connection/group_notices.h"
#include "foundation/emp_logo_fail_list.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/logo_pictures.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "members/new_choose_member_view_controller.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_protocol.h"

namespace session::testing {
namespace {

using chat::chatMessageViewController;
using platform::Dictionary;
using platform::VirtualTime;

const std::string kGridGroup = "g-team-0001";  // the peer's group of alice, bob and carol
constexpr std::int32_t kGridBob = 1002;
constexpr std::int32_t kGridCarol = 1003;

std::string gridText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

// Runs the member grid against a group of four, kept both by the peer and in the client's store.
// The tests steer the peer's answers to member changes, tap cells by tag, and then compare the
// grid, the store and the alerts.
class MemberGridLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    // The client is pointed at the peer's servers before it launches, because the login on the
    // next line already needs them.
    useServersOfPeer();
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    foundation::uVarloConfig::getConfig().setChatMessageDisplayPicMsgEntrance(false);
    // Dave joins the peer's group, so the chat's group information keeps
    // four people.
    const std::size_t asked = removals();
    ASSERT_TRUE(connection::conn::getConn().modifyGroupMember(kGridGroup, {dao().getEmployeeById("1004")},
                                                              connection::kGroupMemberAdd));
    // The peer's log keeps growing, so the wait is for one request more than before and not for a
    // fixed total. The tests below count in the same way.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return removals() == asked + 1; }, 5));
    // The loop above ends when the peer has the request, not when the client has the answer. This
    // second lets the answer pass before the group is written to the store by hand.
    VirtualTime::advance(1);
    // Alice's group as her client stores it.
    dao().addConversation({Dictionary{{"conv_id", kGridGroup}, {"conv_type", 1}, {"conv_title", "Team"},
                                      {"recv_flag", 0}, {"create_emp_id", 1001}, {"create_time", "1"}}});
    platform::Array rows;
    // The same four people as in the peer's group after the addition, so a list taken from either
    // side agrees.
    for (int id : {1001, 1002, 1003, 1004}) rows.push_back(Dictionary{{"conv_id", kGridGroup}, {"emp_id", id}});
    dao().addConvEmp(rows);
  }
  // Dialogs and the waiting indicator are cleared first, since a test that failed halfway can
  // leave them up. The peer's handler, the logo codec and the stored conversations follow, while
  // the session still stands.
  void TearDown() override {
    dismissDialogs();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    // An empty handler gives the member change back to the peer's own answer, so a scripted reply
    // does not reach the next test.
    im().setHandler(testpeer::cmd::kModiMember, {});
    foundation::setLogoPictures(nullptr);
    dao().deleteAllConversation();
    SessionPeerTest::TearDown();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  // The group's chat open, its details opened by the chat's details button,
  // and delete mode turned on by the remove cell.
  std::shared_ptr<chatMessageViewController> openDetails(bool deleteMode) {
    // The chat screen is a shared object that keeps its fields between openings. They are all
    // filled in before the push, so that the screen appears with this group and not with what an
    // earlier opening left.
    auto talk = chat::talkSessionViewController::getTalkSession();
    talk->talkType = chat::kTalkTypeGroup;
    talk->convId = kGridGroup;
    talk->titleStr = "Team";
    talk->last_msg_id = 0;
    talk->needUpdateTag = true;
    // Read from the store at each opening, so a member removed in between is no longer handed to
    // the chat.
    talk->convEmps = dao().getAllConvEmpBy(kGridGroup);
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav);
    nav->pushViewController(talk, false);
    driver_.settle();
    // The null check comes first: without a details button this fails as an expectation and does
    // not dereference null.
    EXPECT_TRUE(talk->addButton && driver_.tap(*talk->addButton));
    driver_.waitForAnimations();
    // The cast gives null if the tap opened no details screen, which is why callers assert on the
    // result before using it.
    auto details = std::dynamic_pointer_cast<chatMessageViewController>(nav->viewControllers().back());
    if (details && deleteMode) {
      EXPECT_TRUE(tapCell(*details, chatMessageViewController::kGridRemoveTag));
    }
    return details;
  }
  // Finds a button two levels down, inside the grid's cells, by its tag. For a person the tag is
  // the index in dataArray; the add and remove cells have tags of their own. What a tap on a
  // person does depends on delete mode. Returns false if no button has the tag.
  bool tapCell(chatMessageViewController& details, int tag) {
    for (const auto& cell : details.memberScroll->subviews()) {
      for (const auto& sub : cell->subviews()) {
        auto* button = dynamic_cast<ui::Button*>(sub.get());
        if (button && button->tag() == tag) return driver_.tap(*button);
      }
    }
    return false;
  }
  // Gives the position that tapCell takes as a person's tag, or -1 if the person is not in the
  // grid. It holds only until the list is loaded anew.
  static int indexOf(const chatMessageViewController& details, std::int32_t empId) {
    for (std::size_t i = 0; i < details.dataArray.size(); ++i) {
      if (details.dataArray[i]->emp_id == empId) return static_cast<int>(i);
    }
    return -1;
  }
  // Sorted, so the comparisons do not depend on the order in which the store returns members.
  static std::vector<std::int32_t> storedMembers() {
    std::vector<std::int32_t> ids;
    for (const auto& e : dao().getAllConvEmpBy(kGridGroup)) ids.push_back(e->emp_id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Blocking touches serves as the sign that a removal is still waiting for its answer.
  static bool indicatorShows() { return foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }
  // Member changes (57) the peer received.
  std::size_t removals() { return im().received(testpeer::cmd::kModiMember).size(); }
  // An empty list is not the same as an empty handler: with no replies the peer receives the
  // change and stays silent, while an empty handler brings back its own answer.
  void answerRemovals(std::vector<testpeer::Reply> replies) {
    im().setHandler(testpeer::cmd::kModiMember, testpeer::answerWith(std::move(replies)));
  }
  // The member named is Bob whatever the test's target is, so the group, the operation and the
  // result are what vary here. Result 0 stands for success and 1 for a refusal.
  static testpeer::Reply memberAnswer(std::uint32_t result, const std::string& group, std::uint8_t operation) {
    return testpeer::Reply{testpeer::cmd::kModiMemberAck,
                           testpeer::buildMemberChange(result, group, operation, 1700003000, {kGridBob})};
  }
  std::string removalTip() {
    return platform::format(gridText("group_notify_you_remove_x_from_group"), {"Bob Lind"});
  }
  bool tipStored() {
    for (const auto& r : dao().getConvRecordBy(kGridGroup, 50, 0)) {
      if (r->msg_body == removalTip()) return true;
    }
    return false;
  }
};

// The cases share one stored group, so their order matters: the refused and the unanswered removal
// must leave Bob in place, and the successful one, which takes him out, comes last.
TEST_F(MemberGridLaunchTest, RemovingAMemberWaitsForItsOwnAnswer) {
  struct Case {
    const char* name;
    // Three states: no value leaves the answer to the peer, an empty list means silence, and a
    // filled list is sent as it stands.
    std::optional<std::vector<testpeer::Reply>> replies;  // none: the peer's own answer
    bool removed;
    std::string alert;  // "" none
    // Seconds of silence before the removal gives up, or 0 where an answer arrives without a wait.
    double waited;
  };
  const Case cases[] = {
      {"refused", std::vector<testpeer::Reply>{memberAnswer(1, kGridGroup, connection::kGroupMemberRemove)}, false,
       gridText("hint") + "/" + gridText("chatmessage_delete_member_fail"), 0},
      {"unanswered", std::vector<testpeer::Reply>{}, false,
       foundation::StringUtil::getAlertTitle() + "/" + gridText("chatmessage_delete_member_timeout"), 30},
      {"removed", std::nullopt, true, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.replies) {
      answerRemovals(*c.replies);
    } else {
      im().setHandler(testpeer::cmd::kModiMember, {});
    }
    auto details = openDetails(true);
    ASSERT_NE(details, nullptr);
    const std::size_t before = removals();
    ASSERT_TRUE(tapCell(*details, indexOf(*details, kGridBob)));
    ASSERT_TRUE(VirtualTime::runUntil([&] { return removals() == before + 1; }, 5));
    std::string error;
    // Decodes what the client really sent, so a wrong group, operation or member fails here even
    // if the outcome on screen looks right.
    const auto seen = testpeer::readModiMember(im().received(testpeer::cmd::kModiMember).back().body, error);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->groupId, kGridGroup);
    EXPECT_EQ(seen->operation, connection::kGroupMemberRemove);
    EXPECT_EQ(seen->members, std::vector<std::uint32_t>{kGridBob});
    // For the unanswered case this checks both sides of the limit: after 29 seconds the indicator
    // still blocks and no alert shows, and one second later the wait may end.
    if (c.waited > 0) {
      VirtualTime::advance(c.waited - 1);
      EXPECT_TRUE(indicatorShows());
      EXPECT_EQ(topAlert(), "");
      VirtualTime::advance(1);
    }
    ASSERT_TRUE(VirtualTime::runUntil([] { return !indicatorShows(); }, 5));
    driver_.settle();
    EXPECT_EQ(topAlert(), c.alert);
    // The grid and the store are checked apart, since a removal could reach one and miss the
    // other.
    EXPECT_EQ(indexOf(*details, kGridBob) >= 0, !c.removed);
    EXPECT_EQ(storedMembers(), c.removed ? (std::vector<std::int32_t>{1001, 1003, 1004})
                                         : (std::vector<std::int32_t>{1001, 1002, 1003, 1004}));
    // The notice in the chat must be written on success only; a refusal or a timeout leaves no
    // trace of a removal.
    EXPECT_EQ(tipStored(), c.removed);
    if (c.removed) {
      EXPECT_TRUE(details->isFresh);
    }
    // However the removal ended, nobody may be left marked as pending, or a later answer could
    // still be taken for this one's.
    EXPECT_EQ(details->pendingRemovalEmpId(), 0);
    // Clears the alert, so the next case starts from an empty topAlert.
    dismissDialogs();
  }
}

// The peer is kept silent and the test sends each answer by hand, which fixes the order: foreign
// answers first, then a changed list, then the true answer, then a repeat of it.
TEST_F(MemberGridLaunchTest, OnlyTheRemovalsOwnAnswerActsAndTheListMayMoveMeanwhile) {
  answerRemovals({});
  auto details = openDetails(true);
  ASSERT_NE(details, nullptr);
  // The last colleague in the list: someone stands before them.
  const std::string self = connection::conn::getConn().userId.get();
  int asked = static_cast<int>(details->dataArray.size()) - 1;
  // The grid includes the logged-in user. If that is the last of four, at index 3, the target
  // becomes index 2. The user's id is text, hence the conversion.
  if (std::to_string(details->dataArray.at(asked)->emp_id) == self) --asked;
  // There must be somebody in front of the target, because at(asked - 1) is read further down.
  ASSERT_GT(asked, 0);
  const std::int32_t target = details->dataArray.at(asked)->emp_id;
  const std::size_t before = removals();
  ASSERT_TRUE(tapCell(*details, asked));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return removals() == before + 1; }, 5));
  // The index is the place at the time of the tap and goes stale once the list moves. The employee
  // id in pendingRemovalEmpId is what still names the right person.
  ASSERT_EQ(details->deleteIndex, asked);
  // Not its answers: another group's, an addition's, and a screen's user
  // information answered meanwhile (which stops conn's one timer).
  im().sendPacket(testpeer::cmd::kModiMemberAck, memberAnswer(0, "g-other", connection::kGroupMemberRemove).body);
  // Each foreign answer differs from the true one in a single field, the first in the group and
  // this one in the operation, so both fields have to be compared.
  im().sendPacket(testpeer::cmd::kModiMemberAck, memberAnswer(0, kGridGroup, connection::kGroupMemberAdd).body);
  ASSERT_TRUE(connection::conn::getConn().getUserInfo(kGridCarol));
  // Two seconds are far below the 30 second limit, so an indicator gone by now would mean that a
  // foreign answer had been accepted.
  VirtualTime::advance(2);
  EXPECT_TRUE(indicatorShows());
  EXPECT_EQ(details->pendingRemovalEmpId(), target);
  EXPECT_EQ(topAlert(), "");
  // The member list is stored anew: someone before the target left, so the
  // target's place in the list now belongs to another.
  const std::int32_t left = details->dataArray.at(asked - 1)->emp_id;
  // With the target at index 2 and the user at 3, losing the person at 1 moves the target to 1,
  // and index 2 then belongs to the user. Removing by the remembered index would take out the
  // wrong person.
  dao().deleteGroupMember(kGridGroup, left);
  // The store is changed directly, so the notification is what tells the open screen that its list
  // is out of date.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::CONVERSATION_NOTIFICATION,
                                                                   foundation::uVarloNotification::make(5));
  // Its own answer removes the target, whoever stands where they stood.
  im().sendPacket(testpeer::cmd::kModiMemberAck, memberAnswer(0, kGridGroup, connection::kGroupMemberRemove).body);
  ASSERT_TRUE(VirtualTime::runUntil([] { return !indicatorShows(); }, 5));
  std::vector<std::int32_t> rest;
  // Built in ascending order to match the sorted result of storedMembers.
  for (std::int32_t id : {1001, 1002, 1003, 1004}) {
    if (id != left && id != target) rest.push_back(id);
  }
  EXPECT_EQ(storedMembers(), rest);
  EXPECT_EQ(indexOf(*details, target), -1);
  // A late second answer changes nothing more.
  im().sendPacket(testpeer::cmd::kModiMemberAck, memberAnswer(0, kGridGroup, connection::kGroupMemberRemove).body);
  // Passes the 30 second limit counted from the tap, so a timeout left running after the answer
  // would raise its alert here.
  VirtualTime::advance(31);
  EXPECT_EQ(topAlert(), "");
  EXPECT_EQ(storedMembers(), rest);
}

// The picker is presented over the whole window inside a navigation controller of its own, so it
// is looked for from the window's root and not on the chat's stack.
TEST_F(MemberGridLaunchTest, AddPresentsThePickerInModeOne) {
  auto details = openDetails(false);
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(tapCell(*details, chatMessageViewController::kGridAddTag));
  driver_.waitForAnimations();
  ui::ViewController* presented = window_->rootViewController()->presentedViewController();
  ASSERT_NE(presented, nullptr);
  auto* nav = dynamic_cast<ui::NavigationController*>(presented);
  ASSERT_NE(nav, nullptr);
  auto* picker = dynamic_cast<members::NewChooseMemberViewController*>(nav->viewControllers().front().get());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->typeTag, 1);
}

// The same tap that asks for a removal in delete mode opens a screen when that mode is off, and
// which screen depends on whether the cell is the logged-in user's.
TEST_F(MemberGridLaunchTest, APersonOpensTheCardAndTheUserTheOwnProfile) {
  const struct {
    std::int32_t empId;
    const char* screen;
  } cases[] = {{kGridBob, "personInfoViewController"},
               {static_cast<std::int32_t>(std::stoi(connection::conn::getConn().userId.get())), "userInfoViewController"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    // Opened afresh for each case, since the previous tap left another screen on top of the
    // details.
    auto details = openDetails(false);
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(tapCell(*details, indexOf(*details, c.empId)));
    driver_.waitForAnimations();
    EXPECT_STREQ(details->navigationController()->topViewController()->className(), c.screen);
  }
}

// Counts the requests at the peer's HTTP server, because a repeated download would look no
// different on screen.
TEST_F(MemberGridLaunchTest, AMissingLogoIsFetchedOnce) {
  // The picture codec the application delegate installs at launch.
  foundation::installLogoPictures();
  // The list of failed downloads is shared between tests, so it is emptied to give this fetch a
  // clean start.
  foundation::EmpLogoFailList::shared().clearAllDownloadLogoFailEmp();
  const auto jpeg = drawMark({120, 120}, ui::Color::rgb255(40, 160, 80), "").encodeJpeg(0.9);
  ASSERT_TRUE(jpeg.ok());
  const std::string bytes(jpeg->begin(), jpeg->end());
  peer_->http().setLogo(1004, bytes, bytes);
  // Matches on both the download path and the employee id, so logos fetched for other members do
  // not count.
  auto logoRequests = [&] {
    std::size_t n = 0;
    for (const auto& r : peer_->http().requests()) {
      if (r.path.find("headdown") != std::string::npos && r.query.find("dstid=1004") != std::string::npos) ++n;
    }
    return n;
  };
  auto details = openDetails(false);
  ASSERT_NE(details, nullptr);
  const std::string file = foundation::StringUtil::getLogoFilePathBy("1004", "0");
  ASSERT_TRUE(VirtualTime::runUntil([&] { return platform::pathExists(file); }, 10));
  // The file can exist a moment before the screen has dealt with it, so the grid gets a second
  // before isFresh is checked.
  VirtualTime::advance(1);
  EXPECT_TRUE(details->isFresh);
  // Redraws and a second opening read the file: no second fetch.
  details->showMemberScrollow();
  details = openDetails(false);
  // Gives an unwanted second request time to reach the peer's log before the count. The single
  // request then covers the first drawing, the redraw and the second opening.
  VirtualTime::advance(2);
  EXPECT_EQ(logoRequests(), 1u);
}

}  // namespace
}  // namespace session::testing
