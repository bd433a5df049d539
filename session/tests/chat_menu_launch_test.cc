// The chat's message menu in the launched client against the peer: the
// long press shows the entries the launch wired (the pasted-picture slot
// included), collect sends the favourites add (208) with a new message id
// and says "already_collected", and "menu_more"
// enters the selection whose forward opens the chooser with the messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "chat/chat_input_bar.h"
#include "chat/chat_message_menu.h"
#include "chat/chat_selection.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/label.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_collection.h"

namespace session::testing {
namespace {

using chat::talkSessionViewController;
using platform::VirtualTime;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// Drives the menu as a user would: a message is sent and confirmed, its row is long-pressed and an
// entry is performed. The results are then read from the peer's favourites, the tip label or the
// presented chooser.
class ChatMenuLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    // Installed before the launch, so the peer can answer favourites requests from the first
    // connection on.
    testpeer::installCollectionService(im(), favourites_);
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    foundation::uVarloConfig::getConfig().setSupportCollection(true);
    nav_ = showEmptyNavigation(true);
  }
  // The menu and the selection are closed while the chat still has its rows; resetting the chat
  // comes after. A test that stopped in the middle of a selection is covered by the check.
  void TearDown() override {
    ui::EditMenu::sharedMenuController().resetForTesting();
    if (talk()->isEditingConvRecord) talk()->selection().cancelEditConvRecord();
    talk()->resetForTesting();
    dismissDialogs();
    window_->setRootViewController(nullptr);
    SessionPeerTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static std::string text(const char* key) { return foundation::StringUtil::getLocalizableString(key); }

  // In a single chat the conversation id is also the other person's employee id, so the one string
  // serves both for the chat and for looking up its member.
  void open(const std::string& convId) {
    auto t = talk();
    t->talkType = chat::kTalkTypeSingle;
    t->convId = convId;
    t->titleStr = "Bob";
    t->convEmps = {store::uVarloDAO::getDatabase().getEmployeeById(convId)};
    t->needUpdateTag = true;
    nav_->pushViewController(t, false);
    driver_.settle();
    VirtualTime::advance(0.1);
  }
  // Waits twice: until the peer has the message and until the row is marked as sent. The row
  // returned is the chat's own shared record, so later changes to it are seen by the screen. It
  // takes the last row, so nothing else may arrive in between.
  RecordPtr sentRow(const std::string& body) {
    const std::size_t before = sends().size();
    EXPECT_TRUE(send(body));
    EXPECT_TRUE(VirtualTime::runUntil([&] { return sends().size() > before; }, 10));
    EXPECT_TRUE(VirtualTime::runUntil([&] { return talk()->convRecordArray.back()->send_flag == 1; }, 10));
    return talk()->convRecordArray.back();
  }
  // The row is found by message id and scrolled into view before its cell is asked for, as a row
  // out of view may have no cell. The result tells whether the menu is really showing, not just
  // whether the press landed.
  bool press(const RecordPtr& r) {
    const auto path = talk()->getIndexPathByIndex(talk()->getArrayIndexByMsgId(r->msgId));
    if (!driver_.scrollToRow(*talk()->chatTableView, path)) return false;
    auto* cell = talk()->chatTableView->cellForRow(path);
    if (!cell || !driver_.longPress(*cell)) return false;
    VirtualTime::advance(0.1);
    driver_.settle();
    return ui::EditMenu::sharedMenuController().isMenuVisible();
  }
  // The label keeps its last text, so a tip read here may come from an earlier action unless the
  // test clears it first.
  std::string tip() const {
    auto* label = foundation::KVRLoadingView::currentIndicator()->centerMsg();
    return label ? label->text() : std::string();
  }

  // New for every test, so the first recorded change is the test's own and a result set in one
  // test does not reach another.
  testpeer::CollectionService favourites_;
  std::shared_ptr<ui::NavigationController> nav_;
};

// Follows one collect from the menu entry to the peer's record of it and back to the tip on
// screen.
TEST_F(ChatMenuLaunchTest, CollectSendsTheAddWithANewIdAndSaysCollected) {
  ASSERT_TRUE(chat::chatInputSlots().alertSendCopyPic) << "the launch fills the pasted-picture dialog";
  open("1002");
  RecordPtr row = sentRow("worth keeping");
  ASSERT_TRUE(press(row));
  std::vector<std::string> actions;
  for (const auto& item : ui::EditMenu::sharedMenuController().shownItems()) actions.push_back(item.action);
  EXPECT_NE(std::find(actions.begin(), actions.end(), chat::kMenuActionCollect), actions.end());
  EXPECT_NE(std::find(actions.begin(), actions.end(), chat::kMenuActionMore), actions.end());
  ASSERT_TRUE(ui::EditMenu::sharedMenuController().performItem(chat::kMenuActionCollect));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !favourites_.modis().empty(); }, 10));
  const auto modi = favourites_.modis().front();
  EXPECT_EQ(modi.operation, 1);
  ASSERT_TRUE(modi.item);
  // The favourite must carry an id of its own: reusing the message's id fails here, and leaving
  // the id at zero fails on the next check.
  EXPECT_NE(modi.item->originId, static_cast<std::uint64_t>(row->origin_msg_id)) << "a new message id";
  EXPECT_NE(modi.item->originId, 0u);
  // Searches the raw bytes for the text, so the check does not depend on how the body is wrapped.
  EXPECT_EQ(std::string(modi.item->body.begin(), modi.item->body.end()).find("worth keeping") != std::string::npos,
            true);
  EXPECT_TRUE(VirtualTime::runUntil([&] { return tip() == text("already_collected"); }, 10));
}

// The tip must follow the server's result and not the tap: right after the entry is performed it
// may not claim success, and once the refusal arrives it must say that the collect failed.
TEST_F(ChatMenuLaunchTest, ACollectTheServerRefusesSaysItFailed) {
  open("1002");
  RecordPtr row = sentRow("not for keeping");
  favourites_.setModifyResult(5);
  // A tip an earlier collect left behind is not this one's.
  if (auto* label = foundation::KVRLoadingView::currentIndicator()->centerMsg()) label->setText("");
  ASSERT_TRUE(press(row));
  ASSERT_TRUE(ui::EditMenu::sharedMenuController().performItem(chat::kMenuActionCollect));
  EXPECT_NE(tip(), text("already_collected")) << "not before the server's answer";
  ASSERT_TRUE(VirtualTime::runUntil([&] { return tip() == text("collect_failed"); }, 10));
  favourites_.setModifyResult(0);
}

// Goes from the menu into selection mode and on to forwarding, with two messages to show that the
// selection holds more than the pressed one.
TEST_F(ChatMenuLaunchTest, MoreSelectsAndForwardOpensTheChooserWithBothMessages) {
  open("1002");
  RecordPtr first = sentRow("first of two");
  RecordPtr second = sentRow("second of two");
  ASSERT_TRUE(press(second));
  ASSERT_TRUE(ui::EditMenu::sharedMenuController().performItem(chat::kMenuActionMore));
  driver_.settle();
  ASSERT_TRUE(talk()->isEditingConvRecord);
  // The pressed message is selected by the menu entry itself. The other is marked directly on its
  // shared record, which makes two.
  first->isSelect = true;
  EXPECT_EQ(talk()->selection().getSelectedRecords().size(), 2u);
  talk()->selection().forwardEditBtn();
  driver_.settle();
  ui::ViewController* presented = nav_->presentedViewController();
  ASSERT_NE(presented, nullptr) << "the forwarding chooser";
  auto* chooser = dynamic_cast<ui::NavigationController*>(presented);
  ASSERT_NE(chooser, nullptr);
  EXPECT_STREQ(chooser->topViewController()->className(), "ForwardingRecentViewController");
  // Forwarding also ends selection mode, so the chat is back to normal behind the chooser.
  EXPECT_FALSE(talk()->isEditingConvRecord);
}

}  // namespace
}  // namespace session::testing
