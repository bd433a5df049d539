// The chat's input bar: it follows the keyboard (0.2 s after it shows),
// grows with the text up to three lines, sends on the return key, opens the
// mention picker on "@" in a group, ends a quote on backspace, hands a
// pasted picture to its dialog, switches to voice, and lays out the face
// pages; the group-name bar, presence changes and late user information.
#include "chat/chat_input_bar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chat/chat_panels.h"
#include "chat/input_text_view.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/user_defaults.h"
#include "chat/reply_one_msg_util.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/popover.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/emp.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;

// Drives the shared talk screen through taps, keys and posted notifications, then compares frames,
// button tags and stored values with what the input bar should have produced. A test usually calls
// open(), which puts the singleton controller into a new navigation controller, then focus() to
// raise the keyboard. settle() alternates pending UI work with steps of virtual time, so delays
// are crossed without waiting. The controller, its bar, the slots, the edit menu and the quote
// holder outlive a test, so TearDown has to return them to a neutral state.
class ChatInputBarTest : public store::testing::ConvStoreTest {
 protected:
  // The base class opens the store first, because addConv writes to it. The tests rely on these
  // two ids: "2002" is a single chat and "g1" a group.
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", kTalkTypeSingle);
    addConv("g1", kTalkTypeGroup);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // A test's slots capture its local variables by reference, and those are gone once the body
    // has ended. The slots are emptied first so that nothing in the teardown below can call into
    // them.
    updateChatInputSlots([](ChatInputSlots& slots) { slots = ChatInputSlots(); });
    ui::EditMenu::sharedMenuController().resetForTesting();
    bar().resetForTesting();
    window_->setRootViewController(nullptr);
    // The text is emptied after the screen has left the window, because leaving stores the text as
    // a draft. The field may not exist yet when a test, such as the one on face pages, never
    // opened a chat.
    if (talk()->messageTextField) talk()->messageTextField->setText("");
    // The quoted record lives in a singleton, so a quote left here would still be pending in the
    // next test.
    message::ZRReplyOneMsgUtil::getUtil().setSendConvRecord(nullptr);
    talk()->resetForTesting();
    ConvStoreTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static ChatInputBar& bar() { return talk()->inputBar(); }
  // Dereferences the text view, so the screen's controls must have been built, which open() sees
  // to.
  static InputTextView& input() { return *bar().inputTextView(); }
  // Shows a conversation on the one shared controller. Its fields are set before it becomes part
  // of the window, since the same object serves one chat after another and takes them up as it
  // appears. The 0.01 s step lets short deferred work run but stays far below the keyboard's 0.2 s
  // delay.
  void open(const std::string& convId, std::int32_t type) {
    talk()->convId = convId;
    talk()->talkType = type;
    talk()->titleStr = "t" + convId;
    talk()->needUpdateTag = true;
    window_->setRootViewController(std::make_shared<ui::NavigationController>(talk()));
    settle(0.01);
  }
  // The first pass lets pending UI work register its timers, the clock step fires those that fall
  // due, and the second pass lays out what they changed. With zero seconds no virtual time passes,
  // so a delayed action stays pending.
  void settle(double seconds = 0) {
    driver_.settle();
    if (seconds > 0) platform::VirtualTime::advance(seconds);
    driver_.settle();
  }
  // Raises the keyboard and waits 0.3 s, past the bar's delay, so frames read afterwards are the
  // lifted ones. A failed ASSERT in here returns from this helper alone; the calling test goes on.
  void focus() {
    ASSERT_TRUE(driver_.tap(input()));
    settle(0.3);
    ASSERT_TRUE(input().isFirstResponder());
  }
  // The y axis points down, so a smaller value means a higher bar.
  static double footerY() { return talk()->footerView->frame().y(); }
  static double viewHeight() { return ChatInputBar::getSelfViewHeight(); }
  // The cast drops the fraction, so padding in the measured height adds no line as long as it is
  // less than one line high: 76 points at a line height of 20 would be 3.8 and count as 3.
  static int linesOfInput() {
    return static_cast<int>(talkSessionUtil::measureHeightOfUITextView(input()) / input().font().lineHeight());
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(ChatInputBarTest, TheBarFollowsTheKeyboardAFifthOfASecondLaterAndATouchOnTheTableClosesIt) {
  open("2002", kTalkTypeSingle);
  ASSERT_TRUE(bar().controlsBuilt());
  const double restY = footerY();
  // At rest the bar stands one input line above the bottom, and higher by whatever the text view
  // exceeds its nominal line height. The later positions in this test are measured from this
  // value.
  EXPECT_EQ(restY, viewHeight() - kInputLineHeight - (talk()->textView->frame().height() - kTextLineHeight));
  EXPECT_EQ(talk()->messageTextField->returnKeyType(), ui::ReturnKeyType::Send);
  ASSERT_TRUE(driver_.tap(input()));
  const double keyboard = ui::Keyboard::shared().height();
  // The two steps bracket the delay: at 0.1 s the bar must still be down, and at 0.25 s in total
  // it must have risen by the full keyboard height.
  settle(0.1);
  EXPECT_EQ(footerY(), restY) << "not yet";
  settle(0.15);
  EXPECT_EQ(footerY(), restY - keyboard);
  EXPECT_EQ(talk()->keyboardHeight, keyboard);
  EXPECT_FALSE(talk()->tableBackGroudButton->isHidden());
  EXPECT_EQ(talk()->chatTableView->frame().height(), std::floor(footerY() + kTableGap));

  // Calls the handler of the transparent button over the table directly. It has to take focus from
  // the input, which hides the keyboard and so brings the bar, the stored keyboard height and the
  // button back to rest.
  bar().tableBackGroudAction();
  settle(0.3);
  EXPECT_FALSE(input().isFirstResponder());
  EXPECT_EQ(footerY(), restY);
  EXPECT_EQ(talk()->keyboardHeight, 0);
  EXPECT_TRUE(talk()->tableBackGroudButton->isHidden());
}

TEST_F(ChatInputBarTest, AKeyboardGoneWithinTheFifthOfASecondLeavesTheBarDown) {
  open("2002", kTalkTypeSingle);
  const double restY = footerY();
  ASSERT_TRUE(driver_.tap(input()));
  settle(0.1);
  input().resignFirstResponder();
  // This takes the clock to 0.6 s after the tap, so the move planned for 0.2 s has had its chance
  // to run. Checking straight after the resign would pass even with that move still waiting.
  settle(0.5);
  EXPECT_EQ(footerY(), restY) << "the late move of a keyboard already hidden is dropped";
  EXPECT_EQ(talk()->keyboardHeight, 0);
}

TEST_F(ChatInputBarTest, ATallerStatusBarMovesTheBarUp) {
  open("2002", kTalkTypeSingle);
  focus();
  const double keyboard = talk()->keyboardHeight;
  auto profile = platform::deviceProfile();
  profile.statusBarHeight = 40;  // a call in progress
  // The new profile must be in place before the notification goes out, because the layout is
  // expected to use the new height at once; no settle() follows the post.
  platform::setDeviceProfile(profile);
  platform::NotificationCenter::defaultCenter().post(platform::UIApplicationDidChangeStatusBarFrameNotification);
  const double h = talk()->textView->frame().height();
  // The expected value is narrowed to float because the comparison is exact: the same sum kept in
  // double could differ from the frame in its last digits. The 40 is the status bar height set
  // above, and the last term is the text view's growth beyond its nominal height.
  EXPECT_EQ(footerY(), static_cast<float>(ui::Screen::bounds().height() - 44 - 40 - kInputLineHeight - keyboard -
                                          (h - kTextLineHeight)));
  EXPECT_EQ(talk()->chatTableView->frame().height(), std::trunc(footerY() + kTableGap));
  // The profile is global and is put back by hand. The checks above are EXPECTs, which do not
  // return; an ASSERT failing among them would skip this line.
  platform::setDeviceProfile(platform::DeviceProfile::golden());
}

TEST_F(ChatInputBarTest, AFourthLineKeepsSeventyPointsAndScrollsThreeShrinksBack) {
  open("2002", kTalkTypeSingle);
  focus();
  const double restY = footerY();
  // One screen serves every chat: an input emptied after typing keeps its
  // one-line height rather than the height it was built with.
  const double restHeight = input().frame().height();
  int lines = 1;
  // The cap of 400 characters ends the loop even if the input never wraps; the check for four
  // lines after it then fails instead of the test hanging.
  for (int i = 0; i < 400 && lines < 4; ++i) {
    ASSERT_TRUE(driver_.type("字"));
    lines = linesOfInput();
    if (lines <= 3) {
      const double c = talkSessionUtil::measureHeightOfUITextView(input());
      // ASSERT rather than EXPECT, so a wrong height stops at the first character that shows it
      // instead of being reported again for each further one.
      ASSERT_EQ(input().frame().height(), c) << lines << " line(s) grow the input to its text";
      // The bar's bottom stays put while its top rises by the growth: if the input goes from 36 to
      // 56 points, the bar must stand 20 higher.
      ASSERT_EQ(footerY(), restY - (c - restHeight))
          << "the bar moves up as the input grows";
    }
  }
  ASSERT_EQ(lines, 4);
  EXPECT_EQ(input().frame().height(), kInputMaxHeight);
  EXPECT_EQ(talk()->textView->frame().height(), kInputMaxHeight);
  const double c = talkSessionUtil::measureHeightOfUITextView(input());
  // Once the height is capped, a further line scrolls the text instead of growing the input. The
  // next check makes sure the offset is a real scroll, not a formula that happens to match at zero
  // or below.
  EXPECT_EQ(input().contentOffset().y, c - 78);
  EXPECT_GT(input().contentOffset().y, 0);
  EXPECT_EQ(talk()->subfooterView->frame().y(), 36);

  while (linesOfInput() > 3) ASSERT_TRUE(driver_.deleteBackward());
  // Back at three lines the height must leave the cap and follow the measured text again, which
  // shows that the cap does not stick.
  EXPECT_NE(input().frame().height(), kInputMaxHeight);
  EXPECT_EQ(input().frame().height(), talkSessionUtil::measureHeightOfUITextView(input()));
}

TEST_F(ChatInputBarTest, TheNextChatTakesTheHeightOfItsOwnDraft) {
  open("2002", kTalkTypeSingle);
  // Both values are taken before anything is typed and serve as the reference for g1, which has no
  // draft. They hold for another chat because the same views are used.
  const double restY = footerY();
  const double oneLine = input().frame().height();
  focus();
  while (linesOfInput() < 4) ASSERT_TRUE(driver_.type("字"));
  // The keyboard is put away before leaving, so that its height plays no part when the bar's
  // position in g1 is compared with restY.
  input().resignFirstResponder();
  settle(0.3);
  // Leaving keeps the four lines as 2002's draft; g1 has none.
  window_->setRootViewController(nullptr);
  settle(0.1);
  open("g1", kTalkTypeGroup);
  settle(0.1);
  EXPECT_EQ(input().text(), "");
  // The same input view was four lines high a moment ago, so this fails if the height is kept from
  // the previous chat instead of being taken from g1's empty text.
  EXPECT_EQ(input().frame().height(), oneLine);
  EXPECT_EQ(footerY(), restY);
  EXPECT_EQ(talk()->pressButton->frame(), talk()->textView->frame()) << "the hold-to-talk button takes the input's place";

  window_->setRootViewController(nullptr);
  settle(0.1);
  open("2002", kTalkTypeSingle);
  settle(0.1);
  // No key is pressed after coming back, so four lines and the capped height can only come from
  // measuring the restored draft while the chat opens.
  EXPECT_EQ(linesOfInput(), 4);
  EXPECT_EQ(input().frame().height(), kInputMaxHeight);
  EXPECT_EQ(talk()->pressButton->frame(), talk()->textView->frame());
}

TEST_F(ChatInputBarTest, TheReturnKeySendsAndNeverInsertsALineBreak) {
  open("2002", kTalkTypeSingle);
  focus();
  ASSERT_TRUE(driver_.type("你好"));
  ASSERT_TRUE(driver_.pressReturn());
  settle(0.5);
  // Looks for a line break and not for an empty input; that the message went out is shown by the
  // last record below. Its body must equal the typed text exactly, so a break sent along with it
  // would fail too.
  EXPECT_EQ(input().text().find('\n'), std::string::npos);
  ASSERT_FALSE(talk()->convRecordArray.empty());
  EXPECT_EQ(talk()->convRecordArray.back()->msg_body, "你好");
}

TEST_F(ChatInputBarTest, AnAtOpensTheMentionPickerUnlessItFollowsALetterOrDigit) {
  struct Case {
    std::int32_t talkType;
    const char* before;
    bool opens;
  };
  // A space or a Chinese character before the "@" still opens the picker, while an ASCII letter or
  // digit does not. The last row shows that a single chat has no picker even where the position
  // alone would allow one.
  const Case cases[] = {
      {kTalkTypeGroup, "", true},        {kTalkTypeGroup, "我 ", true},   {kTalkTypeGroup, "你", true},
      {kTalkTypeGroup, "ada", false},    {kTalkTypeGroup, "x7", false},   {kTalkTypeSingle, "", false},
  };
  for (const auto& c : cases) {
    open(c.talkType == kTalkTypeGroup ? "g1" : "2002", c.talkType);
    focus();
    int opened = 0;
    ui::TextRange at;
    // The handler writes to variables of this loop pass, so it is set anew for each case and
    // removed at the end of the pass, before they go out of scope.
    updateChatInputSlots([&](ChatInputSlots& slots) {
      slots.chooseTip = [&](talkSessionViewController&, const std::vector<std::shared_ptr<store::Emp>>&,
                            ui::TextRange range) {
        ++opened;
        at = range;
      };
    });
    // Cases share a conversation, so text left from an earlier one would change which character
    // stands before the "@".
    input().setText("");
    if (*c.before) {
      ASSERT_TRUE(driver_.type(c.before));
    }
    ASSERT_TRUE(driver_.type("@"));
    EXPECT_EQ(opened, c.opens ? 1 : 0) << "after \"" << c.before << "\"";
    EXPECT_EQ(input().text(), std::string(c.before) + "@") << "the @ is always kept";
    if (c.opens) {
      // The range counts UTF-16 units, not bytes. After "我 " the whole text is three units and the
      // "@" is at 2, whereas in UTF-8 its byte index would be 4.
      EXPECT_EQ(at.location, input().text16().size() - 1);
    }
    updateChatInputSlots([](ChatInputSlots& slots) { slots.chooseTip = nullptr; });
    input().setText("");
  }
}

TEST_F(ChatInputBarTest, BackspaceInAnEmptyInputEndsAPendingQuote) {
  open("g1", kTalkTypeGroup);
  focus();
  const double restY = footerY();
  // The input typed into and emptied keeps its one-line height, not the
  // height it was built with (see the fourth-line test).
  const double restHeight = input().frame().height();
  // An empty record is enough, because what matters is whether a quote is held, not what is in it.
  auto quoted = std::make_shared<store::ConvRecord>();
  // A pending reply has two parts, the record in the singleton and the label in the bar. Both are
  // set up here, and ending the quote has to clear both.
  message::ZRReplyOneMsgUtil::getUtil().setSendConvRecord(quoted);
  bar().showReplyMessage("Bob: 早");
  EXPECT_EQ(bar().getReplyMsgLabelHeight(), kReplyLabelHeight);
  // The label takes its room at the top: the bar grows upward by the label's height and the input
  // starts just below it.
  EXPECT_EQ(footerY(), restY - kReplyLabelHeight);
  EXPECT_EQ(input().frame().y(), kReplyLabelHeight);

  ASSERT_TRUE(driver_.type("a"));
  ASSERT_TRUE(driver_.deleteBackward());
  EXPECT_TRUE(bar().isReplyPending()) << "deleting a character is not backspace in an empty input";
  // An empty range at 0 with an empty replacement is a backspace that has nothing to delete. It is
  // handed to the bar directly, unlike the deletion above, which still had an "a" to remove.
  bar().shouldChangeText(ui::TextRange{0, 0}, "");
  EXPECT_FALSE(bar().isReplyPending());
  EXPECT_EQ(message::ZRReplyOneMsgUtil::getUtil().sendConvRecord(), nullptr);
  // The label's height is given back in full. The remaining term allows for an input whose own
  // height has changed since restHeight was read.
  EXPECT_EQ(footerY(), restY - (input().frame().height() - restHeight));
  EXPECT_EQ(bar().getReplyMsgLabelHeight(), 0);
}

TEST_F(ChatInputBarTest, APastedPictureGoesToItsDialogAndCopyTakesTheWholeText) {
  open("2002", kTalkTypeSingle);
  focus();
  std::vector<ui::Size> offered;
  updateChatInputSlots([&](ChatInputSlots& slots) {
    // Keeps the size alone, which is enough to tell that the 8 by 6 picture arrived, and arrived
    // once.
    slots.alertSendCopyPic = [&](talkSessionViewController&, const ui::Image& picture) {
      offered.push_back(picture.size());
    };
  });
  ASSERT_TRUE(driver_.type("留着"));
  ui::Pasteboard::generalPasteboard().setImage(ui::Image::blank(8, 6));
  ASSERT_TRUE(driver_.longPress(input()));
  auto& menu = ui::EditMenu::sharedMenuController();
  ASSERT_TRUE(menu.isMenuVisible());
  ASSERT_TRUE(menu.performItem(ui::kEditActionPaste));
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], ui::Size(8, 6));
  EXPECT_EQ(input().text(), "留着") << "nothing is inserted";

  input().setCopypic(true);
  // Selects just the first character, so that copying both shows that the copy ignores the
  // selection. The copy also has to clear the flag set above.
  input().setSelectedRange(ui::TextRange{0, 1});
  ASSERT_TRUE(input().performAction(ui::kEditActionCopy));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "留着");
  EXPECT_FALSE(input().copypic());
  ASSERT_TRUE(input().performAction(ui::kEditActionPaste));
  // The selection still covers the first character, so pasting "留着" over "留" leaves the second "着"
  // behind it: "留着着". The pasteboard now offers a string, so the paste inserts text instead of
  // going to the picture's dialog.
  EXPECT_EQ(input().text(), "留着着") << "a text replaces the selection";
}

TEST_F(ChatInputBarTest, TheVoiceSwitchAndThePanelsTradePlacesWithTheKeyboard) {
  open("2002", kTalkTypeSingle);
  focus();
  bar().talkAction();
  settle(0.3);
  // The tags hold the state of the switches: 2 on the talk button means voice and 1 typing, and 2
  // on the face or picture button means that its panel is open.
  EXPECT_EQ(talk()->talkButton->tag(), 2);
  EXPECT_FALSE(talk()->pressButton->isHidden());
  EXPECT_TRUE(talk()->textView->isHidden());
  EXPECT_EQ(footerY(), viewHeight() - kFooterRestHeight);
  EXPECT_EQ(talk()->pressButton->currentTitle(), "按住 说话");

  bar().moodIconAction();  // back to typing, the face panel in place of the keyboard
  settle(0.3);
  EXPECT_EQ(talk()->talkButton->tag(), 1);
  EXPECT_FALSE(talk()->textView->isHidden());
  EXPECT_EQ(talk()->iconButton->tag(), 2);
  // The resting formula with the panel's height taken off, as the keyboard's would be. The text
  // view's growth counts again because the input is visible once more.
  const double panelY =
      viewHeight() - kPanelHeight - kInputLineHeight - (talk()->textView->frame().height() - kTextLineHeight);
  EXPECT_EQ(footerY(), panelY);
  EXPECT_TRUE(bar().addScrollview()->isHidden());
  // Going from one panel to the other swaps the contents and the tags, while the bar stays where
  // it is.
  bar().chooseItemAction();
  EXPECT_EQ(talk()->iconButton->tag(), 1);
  EXPECT_EQ(talk()->picButton->tag(), 2);
  EXPECT_FALSE(bar().addScrollview()->isHidden());
  // The keyboard is hidden here, so a layout that looked at the keyboard's height alone would drop
  // the bar onto the open panel.
  bar().reCalculateFrame();
  EXPECT_EQ(footerY(), panelY) << "a panel keeps the bar up";

  // Receipt mode 1: the switch offers the voice type instead.
  bar().tableBackGroudAction();
  talk()->receiptMsgFlag = kReceiptModeYhby;
  auto chooser = std::make_shared<ui::ViewController>();
  updateChatInputSlots([&](ChatInputSlots& slots) { slots.audioTypeChooser = [&](talkSessionViewController&) { return chooser; }; });
  bar().talkAction();
  ASSERT_NE(bar().popoverController(), nullptr);
  EXPECT_TRUE(bar().popoverController()->isPopoverVisible());
  // The switch must wait for the choice: the popover is up, but the tag still says typing and the
  // hold-to-talk button stays hidden.
  EXPECT_EQ(talk()->talkButton->tag(), 1);
  EXPECT_TRUE(talk()->pressButton->isHidden());
}

TEST_F(ChatInputBarTest, FacePagesEndEachFullPageWithTheDeleteKey) {
  EXPECT_EQ(chatFaceCodes().size(), 136u);
  struct Case {
    bool pad;
    ui::Size screen;
    int perPage;
    int fullPages;
    int lastPage;
  };
  // A full page gives its last place to the delete key, so 32 places hold 31 faces: 136 = 4 × 31 +
  // 12, hence four full pages and 12 on the last. With 56 places it is 2 × 55 + 26.
  const Case cases[] = {
      {false, {375, 667}, 32, 4, 12},
      {false, {414, 736}, 36, 3, 31},
      {true, {768, 1024}, 40, 3, 19},
      {true, {1024, 768}, 56, 2, 26},
  };
  for (const auto& c : cases) {
    const int perPage = chatFacePageSize(c.pad, c.screen);
    ASSERT_EQ(perPage, c.perPage);
    const auto pages = chatFacePages(perPage);
    // The list holds the faces plus one delete key per full page, 140 entries at 32 a page. ASSERT
    // guards the indexing in the next line.
    ASSERT_EQ(pages.size(), 136u + c.fullPages);
    for (int p = 1; p <= c.fullPages; ++p) EXPECT_EQ(pages[p * perPage - 1], "sc") << perPage << " page " << p;
    EXPECT_EQ(static_cast<int>(pages.size()) - c.fullPages * perPage, c.lastPage) << perPage;
    // Together with the check of the page ends, the count rules out a stray key elsewhere,
    // including the partly filled last page.
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "sc"), c.fullPages);
  }
}

// A new group's first row (its invitation notice) lies below the group-name
// bar, not under it; without the bar the rows start at the top again.
TEST_F(ChatInputBarTest, TheFirstRowOfANewGroupLiesBelowTheGroupNameBar) {
  foundation::UserDefaults::saveModifyGroupNameFlag("g1");
  // Stored before the chat is opened, so that it is among the rows the screen loads.
  dao().addConvRecord_temp(msg("g1", 1001, "501", "1000", "Ada 邀请 Bob 加入了群聊", store::kMsgTypeGroupInfo));
  open("g1", kTalkTypeGroup);
  ui::View* barView = bar().modifyGroupNameButton();
  ASSERT_NE(barView, nullptr);
  ASSERT_FALSE(barView->isHidden());
  ui::TableView& table = *talk()->chatTableView;
  ASSERT_GT(table.numberOfRowsInSection(0), 1u);
  // The first message is row 1, not row 0. Cell and bar sit in different parents, so both are
  // converted to the screen's coordinates before they are compared.
  auto firstRowTop = [&] {
    ui::TableViewCell* cell = table.cellForRow(ui::IndexPath::forRow(1, 0));
    return cell ? cell->convertRectToView(cell->bounds(), talk()->view().get()).y() : -1.0;
  };
  const double barBottom = barView->convertRectToView(barView->bounds(), talk()->view().get()).maxY();
  EXPECT_GE(firstRowTop(), barBottom);

  // barBottom keeps the value from when the bar was showing, so the row is now measured against
  // the place the bar used to take.
  bar().hideModifyGroupNameButton();
  settle();
  EXPECT_EQ(table.contentInset().top, 0);
  EXPECT_LT(firstRowTop(), barBottom) << "the rows take the top again";
}

TEST_F(ChatInputBarTest, TheGroupNameBarShowsForARenamableGroupAndLeavesWithTheConversation) {
  foundation::UserDefaults::saveModifyGroupNameFlag("g1");
  open("g1", kTalkTypeGroup);
  ASSERT_NE(bar().modifyGroupNameButton(), nullptr);
  EXPECT_FALSE(bar().modifyGroupNameButton()->isHidden());
  talk()->receiptMsgFlag = kReceiptModeYhby;
  // Hidden first, so that the display call has to decide afresh; in this receipt mode it must
  // leave the bar hidden.
  bar().hideModifyGroupNameButton();
  bar().displayModifyGroupNameButton();
  EXPECT_TRUE(bar().modifyGroupNameButton()->isHidden()) << "the mode banner holds the top";
  talk()->receiptMsgFlag = kReceiptModeNormal;

  bar().setConvId("g1");
  EXPECT_TRUE(foundation::UserDefaults::isGroupNameModify("g1")) << "the same id changes nothing";
  // Moving to another id ends the offer to rename the old group, so its saved flag is cleared. The
  // call above with the current id must not do that.
  bar().setConvId("g2");
  EXPECT_FALSE(foundation::UserDefaults::isGroupNameModify("g1"));
  EXPECT_EQ(talk()->convId, "g2");
}

TEST_F(ChatInputBarTest, PresenceAndLateUserInformationReachTheShownRecords) {
  open("g1", kTalkTypeGroup);
  auto fromBob = std::make_shared<store::ConvRecord>();
  fromBob->emp_id = 2002;
  auto notice = std::make_shared<store::ConvRecord>();
  notice->msg_type = store::kMsgTypeGroupInfo;
  // Ids in quotes stand where names are not known yet. 2002 appears twice, so that replacing just
  // the first one would be noticed.
  notice->msg_body = "'1001'邀请'2002'加入, '2002'";
  // Replaces whatever the screen had loaded. The test shares ownership of the two records, so it
  // sees changes the screen makes to them in place.
  talk()->convRecordArray = {fromBob, notice};

  auto statusChange = [](int empId) {
    platform::Dictionary entry{{"emp_id", empId}, {"emp_status", 1}, {"emp_login_type", 3}};
    platform::NotificationCenter::defaultCenter().post(
        foundation::EMP_STATUS_CHANGE_NOTIFICATION, {},
        platform::Dictionary{{foundation::kStatusChangeArrayKey, platform::Array{platform::Value(entry)}}});
  };
  statusChange(2002);
  EXPECT_EQ(fromBob->empStatus, 1);
  EXPECT_EQ(fromBob->empLoginType, 3);
  statusChange(3003);
  EXPECT_EQ(notice->empStatus, 0);

  auto bob = std::make_shared<store::Emp>();
  bob->emp_id = 2002;
  bob->setEmp_name("鲍勃");
  bob->emp_sex = 1;
  // The argument names the conversation the answer belongs to; the person is Bob in both posts.
  // "2002" is therefore a chat other than the open one here, although it reads like his id.
  auto post = [&](const std::string& conv) {
    platform::NotificationCenter::defaultCenter().post(
        foundation::GET_USER_INFO_FROM_BQ_NOTIFICATION, {},
        platform::Dictionary{{"conv_id", conv}, {"EMP", platform::Value::object(bob)}});
  };
  post("2002");
  EXPECT_EQ(notice->msg_body, "'1001'邀请'2002'加入, '2002'") << "another conversation's information is ignored";
  post("g1");
  // The quotes go together with the id, at both places. '1001' stays as it was because the
  // information was about 2002 alone.
  EXPECT_EQ(notice->msg_body, "'1001'邀请鲍勃加入, 鲍勃");
  EXPECT_EQ(fromBob->emp_name(), "鲍勃");
  EXPECT_EQ(fromBob->emp_sex, 1);
  talk()->convRecordArray.clear();
}

// The shared chat screen's layout as the phone has it, put back when the
// scope ends: only a pad lays the bar out again, so a pad's frames would
// stay for the tests after this one (the long-voice bar built 1024 points
// wide, its key off a phone's screen).
class PhoneLayout {
 public:
  // Create this while the phone's frames are still in place, before any pad profile is set, and
  // with the view tree already built. The width is saved separately because it is a plain field
  // that no frame carries.
  explicit PhoneLayout(talkSessionViewController& screen) : screen_(screen) {
    record(screen.view());
    fieldWidth_ = screen.messageTextField_width;
  }
  // Puts frames back first, then rebuilds the face pages. That rebuild depends on the current
  // device profile, so the phone's must be active again: a test declares this object before its
  // scoped pad profile, and C++ destroys the two in reverse order.
  ~PhoneLayout() {
    for (const auto& [view, frame] : frames_)
      if (auto v = view.lock()) v->setFrame(frame);
    screen_.messageTextField_width = fieldWidth_;
    auto& bar = screen_.inputBar();
    // The list is emptied so that loading starts afresh instead of building on the pad's pages.
    screen_.bqStrArray.clear();
    bar.loadFaceArray();
    bar.prepareFaceArray();
    bar.panels().updateScrollview();
    bar.pageControl()->setCurrentPage(0);
    bar.faceScrollview()->setContentOffset(ui::Point(0, 0));
  }
  PhoneLayout(const PhoneLayout&) = delete;
  PhoneLayout& operator=(const PhoneLayout&) = delete;

 private:
  // Walks the tree with a parent before its children. Restoring in the same order sets a child's
  // frame after its parent's, so it overrides whatever resizing the parent did to it.
  void record(const std::shared_ptr<ui::View>& view) {
    frames_.emplace_back(view, view->frame());
    for (const auto& sub : view->subviews()) record(sub);
  }
  talkSessionViewController& screen_;
  // Weak pointers, so that saving a frame does not keep a removed view alive; such views are
  // skipped on restore.
  std::vector<std::pair<std::weak_ptr<ui::View>, ui::Rect>> frames_;
  double fieldWidth_ = 0;
};

TEST_F(ChatInputBarTest, APadTurnedToLandscapeTakesFiftySixFacesAPageAndKeepsThePage) {
  open("2002", kTalkTypeSingle);
  PhoneLayout phone(*talk());
  auto profile = platform::DeviceProfile::iPad();
  platform::ScopedDeviceProfile pad(profile);
  bar().viewWillLayoutSubviews();
  ASSERT_EQ(bar().pageControl()->numberOfPages(), 4);  // 40 a page
  bar().pageControl()->setCurrentPage(2);
  profile.orientation = platform::InterfaceOrientation::LandscapeRight;
  platform::setDeviceProfile(profile);
  // Nothing but the profile has changed, so the layout step is called by hand, as it was for
  // portrait.
  bar().viewWillLayoutSubviews();
  EXPECT_EQ(bar().pageControl()->numberOfPages(), 3);
  EXPECT_EQ(bar().pageControl()->currentPage(), 2);
  // The offset is the page times the new width, 2048. Kept from portrait it would be 2 × 768 =
  // 1536, halfway between two landscape pages. Page 2 still exists because landscape has three
  // pages, counted from 0.
  EXPECT_EQ(bar().faceScrollview()->contentOffset().x, 1024 * 2);
  EXPECT_EQ(talk()->picButton->superview()->frame().maxX(), 1024);
}

}  // namespace
}  // namespace chat
