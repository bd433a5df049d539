// The chat's face and function panels and the mention picker: face pages
// per device, the delete key, page dots and swipes; the function keys by
// chat kind, switches and right, their rows; "@" in a group choosing a
// member (UTF-16 positions) or cancelling.
#include "chat/chat_panels.h"

#include <gtest/gtest.h>

#include "chat/chat_input_bar.h"
#include "chat/choose_tip_view_controller.h"
#include "chat/input_text_view.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "foundation/lan_util.h"
#include "foundation/uvarlo_config.h"
#include "chat/reply_one_msg_util.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/emp.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;

// The fixture works on the one chat screen that getTalkSession answers, so whatever a test leaves
// in its fields, input bar or panels is still there for the next test. TearDown and open()
// therefore put shared state back by hand. A new test that changes something neither of them
// touches has to restore it itself, as the tests that turn configuration switches on do.
class ChatPanelsTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();  // made first: it installs its own session facts
    ConvStoreTest::SetUp();
    addConv("2002", kTalkTypeSingle);
    addConv("g1", kTalkTypeGroup);
    ChatPanels::install();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // All slots are replaced at once by a default-constructed set, so no slot keeps a function
    // from this test. The window lets go of the chat screen before that screen is reset, and the
    // base fixture is torn down last because SetUp built it before the screen was used.
    updateChatInputSlots([](ChatInputSlots& slots) { slots = ChatInputSlots(); });
    ui::EditMenu::sharedMenuController().resetForTesting();
    talk()->inputBar().resetForTesting();
    window_->setRootViewController(nullptr);
    if (talk()->messageTextField) talk()->messageTextField->setText("");
    message::ZRReplyOneMsgUtil::getUtil().setSendConvRecord(nullptr);
    talk()->resetForTesting();
    platform::setDeviceProfile(platform::DeviceProfile::golden());
    ConvStoreTest::TearDown();
  }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static ChatInputBar& bar() { return talk()->inputBar(); }
  static ChatPanels& panels() { return bar().panels(); }
  static InputTextView& input() { return *bar().inputTextView(); }
  // Each call wraps the shared screen in a new navigation controller, so the stack starts with the
  // chat as its one entry whatever was pushed before. The conversation fields and needUpdateTag
  // are set before the controller becomes the root, so the screen already has them when it
  // appears.
  void open(const std::string& convId, std::int32_t type) {
    talk()->convId = convId;
    talk()->talkType = type;
    talk()->titleStr = "t" + convId;
    talk()->needUpdateTag = true;
    nav_ = std::make_shared<ui::NavigationController>(talk());
    window_->setRootViewController(nav_);
    settle(0.01);
    // The one screen's face panel again for the device now shown (a pad
    // test before may have widened it).
    ui::Rect faces = bar().faceScrollview()->frame();
    // The page width has to equal the screen width, because the tests compute the start of page n
    // as n times Screen::bounds().width(). The face list is emptied before it is loaded, which
    // keeps out entries laid out for another device's column count, and updateScrollview comes
    // last, when the list is complete.
    faces.size.width = ui::Screen::bounds().width();
    bar().faceScrollview()->setFrame(faces);
    talk()->bqStrArray.clear();
    talk()->loadFaceArray();
    talk()->prepareFaceArray();
    panels().updateScrollview();
    // The shared scroll view may still rest on a later page from an earlier test or table row.
    // Starting at zero is what lets a single swipe be expected to end at exactly one page width.
    bar().faceScrollview()->setContentOffset(ui::Point(0, 0));
  }
  // Pending work is settled on both sides of the clock step. The first pass lets queued work run
  // and start its timers, the step makes those timers due, and the second pass runs what they
  // queued. With zero seconds the clock stays where it is.
  void settle(double seconds = 0) {
    driver_.settle();
    if (seconds > 0) platform::VirtualTime::advance(seconds);
    driver_.settle();
  }
  // Tag 2 on iconButton stands for a showing face panel. The icon's action is called only when the
  // tag is something else, and the tag is checked again once the 0.3 seconds have passed.
  void openFacePanel() {
    // The one screen may still show it from before.
    if (talk()->iconButton->tag() != 2) bar().moodIconAction();
    settle(0.3);
    ASSERT_EQ(talk()->iconButton->tag(), 2);
  }
  // The face panel's key of face index n.
  static ui::Button* faceKey(int n) {
    // A key's tag equals its index in bqStrArray, counted across pages, so index 32 is the first
    // key of page two when a page holds 32. The answer is null when no subview has the tag, and
    // also when the first one that has it is not a button.
    for (const auto& v : bar().faceScrollview()->subviews()) {
      if (v->tag() == n) return dynamic_cast<ui::Button*>(v.get());
    }
    return nullptr;
  }
  // Names come back in the panel's key order, so comparing the whole list checks both which keys
  // are there and their order. They are the Chinese titles, which makes the result depend on the
  // current language.
  static std::vector<std::string> functionNames() {
    std::vector<std::string> names;
    for (const auto& m : panels().functionArray()) names.push_back(m.functionName());
    return names;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

// A page holds four rows of keys and gives its last place to the delete key. Eight columns make 32
// keys with 31 faces, fourteen columns make 56 keys with 55 faces, so a wider screen needs fewer
// pages for the same faces.
TEST_F(ChatPanelsTest, FacePagesFollowTheDeviceFourRowsAPage) {
  struct Case {
    platform::DeviceProfile profile;
    bool landscape;
    int columns;
    int pages;
  };
  const Case cases[] = {
      {platform::DeviceProfile::iPhone6(), false, 8, 5},
      {platform::DeviceProfile::iPhone6Plus(), false, 9, 4},
      {platform::DeviceProfile::iPad(), false, 10, 4},
      {platform::DeviceProfile::iPad(), true, 14, 3},
  };
  for (const auto& c : cases) {
    auto profile = c.profile;
    // Orientation is changed on a copy of the table's profile and installed before
    // Screen::bounds() is read. Read earlier, the bounds would belong to the previous case, and
    // every width worked out below would be wrong.
    if (c.landscape) profile.orientation = platform::InterfaceOrientation::LandscapeRight;
    platform::setDeviceProfile(profile);
    const ui::Rect screen = ui::Screen::bounds();
    ASSERT_EQ(chatFaceColumns(profile.idiom == platform::UserInterfaceIdiom::Pad, screen.size), c.columns);
    open("2002", kTalkTypeSingle);
    const double W = screen.width();
    EXPECT_EQ(bar().pageControl()->numberOfPages(), c.pages) << c.columns;
    EXPECT_EQ(bar().pageControl()->currentPage(), 0);
    EXPECT_EQ(bar().faceScrollview()->contentSize().width, W * c.pages);
    EXPECT_EQ(bar().faceScrollview()->subviews().size(), talk()->bqStrArray.size());
    // The first face of the second page: row 4, column 0.
    const int n = 4 * c.columns;
    ASSERT_NE(faceKey(n), nullptr);
    // Ten points stay free at both sides of a page, and the columns share the rest. With W = 375
    // and 8 columns a key is 355 / 8 = 44.375 wide, so key 32 starts at x = 385 and key 33 at
    // 429.375. Rows are 40 high from y = 10, which puts the second one at 50.
    EXPECT_EQ(faceKey(n)->frame(), ui::Rect(W + 10, 10, (W - 20) / c.columns, 40)) << c.columns;
    EXPECT_EQ(faceKey(n + 1)->frame().x(), W + 10 + (W - 20) / c.columns);
    EXPECT_EQ(faceKey(c.columns)->frame().y(), 50) << "the second row";
    // A full page ends with the delete key.
    EXPECT_EQ(talk()->bqStrArray[static_cast<std::size_t>(4 * c.columns - 1)], "sc");
  }
}

TEST_F(ChatPanelsTest, TheDeleteKeyTakesAKnownFaceWholeAndElseOneCharacter) {
  // The known names are the panel's own entries for 32 keys a page, and these include the delete
  // key's "sc". That is why "[/sc]" in the table below goes whole like a face.
  const std::vector<std::string> known = chatFacePages(32);
  struct Case {
    const char16_t* before;
    const char16_t* after;
  };
  const Case cases[] = {
      {u"hi[/wx]", u"hi"},          // a known face goes whole
      {u"[/wx][/han]", u"[/wx]"},   // only the last one
      {u"hi[/zz9]", u"hi[/zz9"},    // an unknown name loses its "]"
      {u"a]", u"a"},                // a bracket without "[/"
      {u"x[/sc]", u"x"},            // the panel's own names, the delete key's too
      {u"a\U0001F600", u"a"},       // a surrogate pair goes whole
      {u"", u""},
  };
  for (const auto& c : cases) {
    // The function works on UTF-16 units. "a" with the emoji is three units, of which two must go
    // together, and "hi[/wx]" loses five units because the name between "[/" and "]" is known.
    // With "[/zz9]" the name is unknown, so a single unit goes.
    EXPECT_EQ(chatFaceDeleteBackward(c.before, known), c.after) << platform::ui::utf16ToUtf8(c.before);
  }

  // Through the panel's keys: a face appended at the end, the delete key
  // (ending the first page) taking it back whole.
  open("2002", kTalkTypeSingle);
  openFacePanel();
  input().setText("好\U0001F600");
  ASSERT_NE(faceKey(0), nullptr);
  ASSERT_TRUE(driver_.tap(*faceKey(0)));
  EXPECT_EQ(input().text(), "好\U0001F600[/wx]");
  EXPECT_EQ(talk()->phraseString, "[/wx]");
  // The text is now one unit for the Chinese character, two for the emoji and five for "[/wx]", so
  // the caret must stand at 8. A count of characters or of UTF-8 bytes would give another place.
  EXPECT_EQ(input().selectedRange().location, input().text16().size()) << "the caret at the end";
  const int del = 31;  // 32 a page on this phone
  ASSERT_EQ(talk()->bqStrArray[del], "sc");
  ASSERT_TRUE(driver_.tap(*faceKey(del)));
  EXPECT_EQ(input().text(), "好\U0001F600");
  // No bracket is left at the end, so this second tap falls to the one-character rule and takes
  // both halves of the emoji.
  ASSERT_TRUE(driver_.tap(*faceKey(del)));
  EXPECT_EQ(input().text(), "好");
  // The screen's messageString is compared as well as the field, because a deletion through the
  // panel has to reach both.
  EXPECT_EQ(talk()->messageString, "好");
}

TEST_F(ChatPanelsTest, SwipesAndDotsMoveThePageAndTheDots) {
  open("2002", kTalkTypeSingle);
  openFacePanel();
  auto& faces = *bar().faceScrollview();
  auto& dots = *bar().pageControl();
  const double W = ui::Screen::bounds().width();
  ASSERT_TRUE(driver_.swipe(faces, ui::kSwipeLeft));
  settle(1);
  EXPECT_EQ(faces.contentOffset().x, W);
  EXPECT_EQ(dots.currentPage(), 1);
  // A dot chosen: the panel scrolls to its page.
  dots.setCurrentPage(3);
  // Setting the page in code does not stand for a user's choice, so the value-changed event is
  // sent explicitly. The panel scrolls in answer to that event.
  dots.sendActionsForControlEvents(ui::kControlEventValueChanged);
  settle(1);
  EXPECT_EQ(faces.contentOffset().x, 3 * W);
  // The function panel at rest leaves the dots alone.
  panels().scrollViewDidEndDecelerating(*bar().addScrollview());
  // One callback serves both scroll views, so the handler must look at which one came to rest.
  // Taking the function panel's offset for a face page would move the dots away from page 3.
  EXPECT_EQ(dots.currentPage(), 3);
}

TEST_F(ChatPanelsTest, FunctionKeysFollowTheChatKindTheSwitchesAndTheRight) {
  using K = ChatFunctionKey;
  struct Case {
    const char* what;
    ChatFunctionFacts facts;
    std::vector<K> keys;
  };
  // Turns on every switch and the right for a given chat kind, so a key missing from an expected
  // list is missing because of the kind itself, or because of the one fact a case changes
  // afterwards.
  const auto all = [](std::int32_t type) {
    ChatFunctionFacts f;
    f.talkType = type;
    f.supportVideo = f.supportSendLocation = f.supportReceiptMsg = f.supportYHBY = f.isCanHundred = true;
    return f;
  };
  ChatFunctionFacts privateChat = all(kTalkTypeSingle);
  privateChat.privateChat = true;
  ChatFunctionFacts noVideoNoRight = all(kTalkTypeGroup);
  noVideoNoRight.supportVideo = false;
  // supportYHBY stays true here, so the missing Yhby key comes from the lost right alone: that key
  // needs both the switch and the right.
  noVideoNoRight.isCanHundred = false;
  ChatFunctionFacts bare;
  bare.talkType = kTalkTypeSingle;
  // Read together, the rows give the rules. A private chat gets three keys although everything
  // else is on. File appears for single chats, groups and type 8 without any switch, while the
  // mass and service kinds lack it even with all switches on. ReadConfirm and Yhby show up for
  // groups and type 8.
  const Case cases[] = {
      {"private", privateChat, {K::Photo, K::Camera, K::Video}},
      {"group, everything", all(kTalkTypeGroup),
       {K::Photo, K::Camera, K::Video, K::Location, K::File, K::ReadConfirm, K::Yhby}},
      {"type 8", all(kTalkTypeMassMessage),
       {K::Photo, K::Camera, K::Video, K::Location, K::File, K::ReadConfirm, K::Yhby}},
      {"group, no video, no right", noVideoNoRight, {K::Photo, K::Camera, K::Location, K::File, K::ReadConfirm}},
      {"mass", all(kTalkTypeMassChat), {K::Photo, K::Camera, K::Video, K::Location}},
      {"service", all(kTalkTypeServiceAccount), {K::Photo, K::Camera, K::Video, K::Location}},
      {"single, no switches", bare, {K::Photo, K::Camera, K::File}},
  };
  for (const auto& c : cases) EXPECT_EQ(chatFunctionKeys(c.facts), c.keys) << c.what;
}

TEST_F(ChatPanelsTest, SevenKeysTakeTwoRowsOnFourColumnsAndFiveFitTheFirstRowOnThe736Phone) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setSupportVideo(true);
  config.setSupportSendLocation(true);
  config.setSupportReceiptMsg(true);
  config.setSupportYHBY(true);
  for (const auto& profile : {platform::DeviceProfile::iPhone6(), platform::DeviceProfile::iPhone6Plus()}) {
    platform::setDeviceProfile(profile);
    open("g1", kTalkTypeGroup);
    // The right is set after open() because opening reads it again and would overwrite an earlier
    // value. refreshViews then brings the panel in line with it.
    talk()->isCanHundred = true;
    bar().refreshViews();
    EXPECT_EQ(functionNames(), (std::vector<std::string>{"图片", "拍照", "视频", "位置", "文件", "回执", "一呼百应"}));
    auto& panel = *bar().addScrollview();
    const bool plus = profile.longerSide() == 736;
    // Rows are 95 points apart, the first at 15 and the second at 110, so two rows give a content
    // height of 190.
    EXPECT_EQ(panel.contentSize().height, 190);
    // Keys and their titles alternate; the keys are the 60-point squares.
    std::vector<ui::Rect> keys;
    for (const auto& v : panel.subviews()) {
      if (v->frame().height() == 60) keys.push_back(v->frame());
    }
    ASSERT_EQ(keys.size(), 7u);
    const int perRow = plus ? 5 : 4;
    // The free width is shared equally between the keys and both edges. A panel 375 wide with four
    // keys has gaps of (375 - 240) / 5 = 27, and one 414 wide with five keys has (414 - 300) / 6 =
    // 19. The key at index perRow then starts the second row at the same x as the first key.
    const double gap = (panel.frame().width() - perRow * 60.0) / (perRow + 1);
    EXPECT_EQ(keys[0], ui::Rect(gap, 15, 60, 60));
    EXPECT_EQ(keys[static_cast<std::size_t>(perRow - 1)].y(), 15);
    EXPECT_EQ(keys[static_cast<std::size_t>(perRow)], ui::Rect(gap, 110, 60, 60));
  }
  // Without the right the YHBY key goes; in a private chat three remain.
  talk()->isCanHundred = false;
  bar().refreshViews();
  EXPECT_EQ(functionNames().size(), 6u);
  // All four switches are still on at this point, so the drop to three keys comes from the "m_"
  // conversation and not from the configuration.
  open("m_2002", kTalkTypeSingle);
  bar().refreshViews();
  EXPECT_EQ(functionNames(), (std::vector<std::string>{"图片", "拍照", "视频"}));
  config.setSupportVideo(false);
  config.setSupportSendLocation(false);
  config.setSupportReceiptMsg(false);
  config.setSupportYHBY(false);
}

// What the function panel shows: each view's frame with its title or its
// pictures' names.
std::vector<std::string> describeFunctionPanel(const ui::ScrollView& panel) {
  std::vector<std::string> out;
  for (const auto& v : panel.subviews()) {
    std::string line = ui::toString(v->frame());
    // Buttons add their title and the names of their normal and highlighted pictures. Any other
    // view is described by its frame alone, and the content size closes the list as one more line,
    // so a change in scrolling height also counts as a difference.
    if (const auto* button = dynamic_cast<const ui::Button*>(v.get())) {
      line += " " + button->titleForState(ui::kControlStateNormal).value_or("") + " " +
              button->imageForState(ui::kControlStateNormal).name() + " " +
              button->imageForState(ui::kControlStateHighlighted).name();
    }
    out.push_back(line);
  }
  out.push_back(ui::toString(ui::Rect(ui::Point(0, 0), panel.contentSize())));
  return out;
}

TEST_F(ChatPanelsTest, FunctionKeysAreKeptWhileTheirInputsStayAndBuiltAgainWhenOneChanges) {
  auto& config = foundation::uVarloConfig::getConfig();
  // The group with every switch on (the user has no YHBY right: it is read
  // again on each opening).
  const auto openGroup = [&] {
    // The switches are set on every call because one of the cases turns one off. Opening also
    // reads the right again, which undoes the case that grants it.
    config.setSupportVideo(true);
    config.setSupportSendLocation(true);
    config.setSupportReceiptMsg(true);
    config.setSupportYHBY(true);
    open("g1", kTalkTypeGroup);
  };
  openGroup();
  const double width = bar().addScrollview()->frame().width();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool showsOther;
  };
  const Case cases[] = {
      {"the chat kind", [&] { open("m_2002", kTalkTypeSingle); }, true},
      {"a switch", [&] { config.setSupportVideo(false); }, true},
      {"the right", [&] { talk()->isCanHundred = true; }, true},
      {"the language", [] { foundation::LanUtil::setUserlanguage("en"); }, true},
      {"the device", [&] {
         platform::setDeviceProfile(platform::DeviceProfile::iPhone6Plus());
         open("g1", kTalkTypeGroup);
       }, true},
      {"the panel's width", [] {
         ui::Rect frame = bar().addScrollview()->frame();
         // Narrowing the panel changes the gaps and so moves the keys. At 375 wide the four-key
         // gap is 27, at 335 it is 19. The width saved at the start is put back after each case.
         frame.size.width -= 40;
         bar().addScrollview()->setFrame(frame);
       }, true},
      {"the keys taken out", [] { panels().removeSubviewFromScrollowView(); }, false},
  };
  for (const auto& c : cases) {
    openGroup();
    auto& panel = *bar().addScrollview();
    // This copy holds the old views themselves, so comparing it with a later list tells whether
    // the same objects are still in place, not whether they look alike. Holding them also keeps a
    // rebuilt view from turning up at a freed view's address.
    const auto before = panel.subviews();
    const auto shownBefore = describeFunctionPanel(panel);
    // Six keys with a title each make twelve views. The seventh key is absent because the user
    // lacks the right.
    ASSERT_EQ(before.size(), 12u) << c.what;
    // Opened again with nothing changed: the same keys, not new ones.
    openGroup();
    EXPECT_EQ(panel.subviews(), before) << c.what;
    c.change();
    bar().refreshViews();
    const auto shown = describeFunctionPanel(panel);
    EXPECT_EQ(shown != shownBefore, c.showsOther) << c.what;
    // New views are expected in every case, even after the keys were merely taken out, where the
    // panel must look as before. Appearance and identity are therefore checked apart.
    EXPECT_NE(panel.subviews(), before) << c.what;
    // What a panel built afresh from the same inputs shows.
    panels().removeSubviewFromScrollowView();
    bar().refreshViews();
    // A refresh that reused part of the old panel could differ from the earlier look and still be
    // wrong, so the result is also held against a build that starts from an empty panel.
    EXPECT_EQ(shown, describeFunctionPanel(panel)) << c.what;
    foundation::LanUtil::setUserlanguage("zh-Hans");
    platform::setDeviceProfile(platform::DeviceProfile::golden());
    ui::Rect frame = panel.frame();
    frame.size.width = width;
    panel.setFrame(frame);
  }
  config.setSupportVideo(false);
  config.setSupportSendLocation(false);
  config.setSupportReceiptMsg(false);
  config.setSupportYHBY(false);
}

TEST_F(ChatPanelsTest, TheFileKeyOpensTheInstalledPickerAndTheModeKeysSwitchTheMode) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setSupportReceiptMsg(true);
  open("g1", kTalkTypeGroup);
  bar().refreshViews();
  int opened = 0;
  // The chooser is a static hook and its function refers to the local counter, so it must be
  // removed before the test returns.
  ChatPanels::setFileChooser([&](talkSessionViewController&) { ++opened; });
  const auto names = functionNames();
  const auto at = [&](const std::string& name) {
    // An absent name gives names.size(), which is why each lookup is checked with ASSERT_LT before
    // it is used as an index.
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  ASSERT_LT(at("文件"), names.size());
  // The first pair of parentheses fetches the key's action and the second runs it, without any tap
  // on the panel.
  panels().functionArray()[at("文件")].clickSelector()();
  EXPECT_EQ(opened, 1);
  ASSERT_LT(at("回执"), names.size());
  panels().functionArray()[at("回执")].clickSelector()();
  EXPECT_EQ(talk()->receiptMsgFlag, kReceiptModeReadConfirm);
  ChatPanels::setFileChooser(nullptr);
  config.setSupportReceiptMsg(false);
}

class ChatMentionTest : public ChatPanelsTest {
 protected:
  void SetUp() override {
    ChatPanelsTest::SetUp();
    for (int id : {1001, 2002, 3003}) {
      // exec answers the error text, so an empty string means the row was written. The picker
      // shows three rows for these three members: the entry for everyone and the two who are not
      // the user.
      ASSERT_EQ(raw->exec("INSERT INTO conv_emp(conv_id,emp_id,is_valid) VALUES('g1'," + std::to_string(id) + ",0)"),
                "");
    }
    ASSERT_EQ(raw->exec("UPDATE employee SET emp_status=0, emp_code=emp_id"), "");
  }
  // Null means that something other than the picker is on top, so the same call tells whether
  // typing "@" opened it.
  chooseTipViewController* picker() { return dynamic_cast<chooseTipViewController*>(nav_->topViewController()); }
  void typeAt(const std::string& before) {
    open("g1", kTalkTypeGroup);
    // The field needs the focus before a key can be typed. The leading text is set directly, but
    // the "@" goes in through the driver as a user's keystroke, because that is what should open
    // the picker.
    ASSERT_TRUE(driver_.tap(input()));
    settle(0.3);
    input().setText(before);
    ASSERT_TRUE(driver_.type("@"));
    settle(0.3);
  }
};

TEST_F(ChatMentionTest, ChoosingAMemberWritesTheNameAndABlankAfterTheAt) {
  // The "@" lands at UTF-16 position 0, 3 and 3. In the second text the emoji takes two units, so
  // counting characters would give 2 and counting UTF-8 bytes 7, and the name would go to the
  // wrong place.
  for (const std::string before : {"", "好\U0001F600", "hi "}) {
    typeAt(before);
    ASSERT_NE(picker(), nullptr) << before;
    EXPECT_EQ(picker()->title(), "选择提醒的人");
    // Everyone first, then the members other than the user.
    ASSERT_EQ(picker()->numberOfRows(*picker()->personGroupTable(), 0), 3u);
    auto cell = picker()->cellForRow(*picker()->personGroupTable(), ui::IndexPath::forRow(1, 0));
    ASSERT_NE(cell, nullptr);
    auto* name = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kChooseTipNameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Bob");
    EXPECT_EQ(picker()->heightForRow(*picker()->personGroupTable(), ui::IndexPath::forRow(1, 0)), 55);
    ASSERT_TRUE(driver_.tapText("Bob"));
    settle(0.5);
    EXPECT_EQ(nav_->topViewController(), talk().get());
    EXPECT_EQ(input().text(), before + "@Bob ") << before;
    EXPECT_TRUE(input().isFirstResponder());
    // The input field is shared by all rounds, so it is emptied before the next one.
    input().setText("");
  }
}

TEST_F(ChatMentionTest, CancelLeavesTheAtAndAnAtInsideTheTextTakesTheNameThere) {
  typeAt("ab ");
  ASSERT_NE(picker(), nullptr);
  picker()->backButtonPressed();
  settle(0.5);
  EXPECT_EQ(nav_->topViewController(), talk().get());
  EXPECT_EQ(input().text(), "ab @");

  // An "@" typed before other text: the name goes right after it.
  EXPECT_EQ(chooseTipInsertName(u"x\U0001F600@yz", ui::TextRange{3, 1}, "Cy"), u"x\U0001F600@Cy yz");
  // The "@" not in the text (it was cleared): the name at the range, or at
  // the end when the text is now shorter than that.
  EXPECT_EQ(chooseTipInsertName(u"", ui::TextRange{0, 1}, "Cy"), u"Cy ");
  // Position 5 lies beyond the two units of "ab", so the insertion point is held to the text's
  // end.
  EXPECT_EQ(chooseTipInsertName(u"ab", ui::TextRange{5, 1}, "Cy"), u"abCy ");
}

}  // namespace
}  // namespace chat
