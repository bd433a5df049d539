// The chat's message menu, multi-select and location snapshots on the test
// clock: the entries each kind of message is offered, where the menu points
// and the bubble's highlight, copy, delete (its transfers cancelled), the
// forward limit, a collect that cannot go out, the pasted-picture dialog, the
// selection's bar, and the hidden map's pictures (sealed at rest).
#include <gtest/gtest.h>

#include <algorithm>

#include "chat/chat_location.h"
#include "chat/chat_message_menu.h"
#include "chat/chat_message_table.h"
#include "chat/chat_pictures.h"
#include "chat/chat_selection.h"
#include "chat/input_text_view.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/record_model.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/ui/label.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "message/location/location_msg_util.h"
#include "chat/talk_session_util2.h"
#include "connection/conn.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/media/location.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/table_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using RecordPtr = std::shared_ptr<store::ConvRecord>;
using foundation::StringUtil::getLocalizableString;

// ---------------- the offer rules ----------------

TEST(ChatMessageMenuOffers, EntriesFollowTheKindAndStateOfTheMessage) {
  // One row is one message and the facts of its chat. type, downloadFlag and fileThere are copied
  // into the record, cloud attaches a cloud file model, and offered is the full list expected, so
  // an extra entry fails the row just as a lacking one does.
  struct Case {
    const char* what;
    int type;
    int downloadFlag;
    bool fileThere;
    bool cloud;
    MessageMenuFacts facts;
    std::vector<const char*> offered;
  };
  // The plain single chat is the base, and each variant below changes one fact of it, so a
  // difference between two rows with the same message comes from that fact alone.
  MessageMenuFacts chat;
  chat.talkType = kTalkTypeSingle;
  chat.supportCollection = true;
  MessageMenuFacts privateChat = chat;
  privateChat.privateChat = true;
  MessageMenuFacts mass = chat;
  mass.talkType = kTalkTypeMassChat;
  MessageMenuFacts belSar = chat;
  belSar.belSar = true;
  MessageMenuFacts noCollect = chat;
  noCollect.supportCollection = false;
  // The loop asks for the actions in this order and collects the answers in it, so the expected
  // lists must keep the same order. Paste, Reply and Share are asked for too but stand in no
  // expected list, which means no row may offer them.
  const std::vector<const char*> all = {kMenuActionCopy,     kMenuActionDelete,  kMenuActionForward,
                                        kMenuActionPaste,    kMenuActionDownload, kMenuActionCollect,
                                        kMenuActionReply,    kMenuActionShare,   kMenuActionSaveToCloud,
                                        kMenuActionMore};
  const std::vector<Case> cases = {
      {"text", 0, 1, false, false, chat,
       {kMenuActionCopy, kMenuActionDelete, kMenuActionForward, kMenuActionCollect, kMenuActionMore}},
      {"text without the favourites switch", 0, 1, false, false, noCollect,
       {kMenuActionCopy, kMenuActionDelete, kMenuActionForward, kMenuActionMore}},
      {"private chat", 0, 1, false, false, privateChat, {}},
      {"group notice", 8, 1, false, false, chat, {}},
      {"recall notice", 50, 1, false, false, chat, {kMenuActionDelete, kMenuActionMore}},
      {"voice", 2, 1, false, false, chat, {kMenuActionDelete, kMenuActionCollect, kMenuActionMore}},
      {"absent file", 4, 4, false, false, chat,
       {kMenuActionDelete, kMenuActionForward, kMenuActionDownload, kMenuActionCollect, kMenuActionMore}},
      {"file on the device", 4, 1, true, false, chat,
       {kMenuActionDelete, kMenuActionForward, kMenuActionCollect, kMenuActionMore}},
      {"file gone from the server", 4, 6, false, false, chat,
       {kMenuActionDelete, kMenuActionCollect, kMenuActionMore}},
      {"cloud file", 0, 1, false, true, chat,
       {kMenuActionDelete, kMenuActionForward, kMenuActionCollect, kMenuActionMore}},
      {"cloud file in the BelSar build", 0, 1, false, true, belSar,
       {kMenuActionDelete, kMenuActionForward, kMenuActionCollect, kMenuActionSaveToCloud, kMenuActionMore}},
      {"file in the BelSar build", 4, 1, true, false, belSar,
       {kMenuActionDelete, kMenuActionForward, kMenuActionCollect, kMenuActionSaveToCloud, kMenuActionMore}},
      {"long message", 7, 1, false, false, chat,
       {kMenuActionCopy, kMenuActionDelete, kMenuActionForward, kMenuActionCollect, kMenuActionMore}},
      {"mass chat", 0, 1, false, false, mass, {kMenuActionCopy, kMenuActionDelete}},
  };
  for (const Case& c : cases) {
    // A fresh record for each row, so a file flag or cloud model from one row cannot reach the
    // next.
    store::ConvRecord r;
    r.msgId = 900;
    r.msg_type = c.type;
    r.download_flag = c.downloadFlag;
    r.isFileExists = c.fileThere;
    // The cloud rows keep type 0, the type of plain text. The model alone turns them into files,
    // which is why Copy is offered for "text" and not for "cloud file".
    if (c.cloud) r.cloudFileModel = platform::Value::object(std::make_shared<CloudFileModel>());
    std::vector<const char*> got;
    for (const char* action : all) {
      if (ChatMessageMenu::offers(action, r, c.facts)) got.push_back(action);
    }
    // The vectors hold char pointers, so this compares addresses and not letters. It works because
    // both sides use the same kMenuAction constants; a literal with equal text in an expected list
    // could fail.
    EXPECT_EQ(got, c.offered) << c.what;
  }
}

// ---------------- on the chat screen ----------------

class ChatMessageMenuTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();  // made first: it installs its own session facts
    ConvStoreTest::SetUp();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    // The tests save message files straight into this folder through rcv(), so it has to exist
    // before the first of them runs.
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::newRcvFilePath()).isOk());
    ChatMessageMenu::install();
    ChatPictures::install();
    // The launch's location cell and map snapshot, for this suite only: the
    // other tests of the program draw the chat's own fallback.
    const ChatCellSlots slots = chatCellSlots();
    // Must be read before installLocationServices below replaces these four hooks, or TearDown
    // would put the replacements back instead of the originals.
    savedLocation_ = {slots.makeLocationCell, slots.locationImage, chatScreenCellHooks().addMapViewGesture,
                      chatRowWork().takeLocationSnapshot};
    message::installLocationServices();
    pictures()->resetForTesting();
    // Pictures that would be uploaded are collected in the fixture, so a test can look at the
    // record and nothing is sent. The hook holds this fixture's address, so it must not outlive
    // the test.
    pictures()->upload = [this](const RecordPtr& r) { uploaded.push_back(r); };
    foundation::uVarloConfig::getConfig().setSupportCollection(true);
    addConv("2002", kTalkTypeSingle);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // A dialog left open by a failed test is closed by its first button, with half a second for it
    // to go away. The limit of five ends the loop even if pressing a button keeps bringing up
    // another dialog.
    for (int i = 0; i < 5 && !driver_.visibleDialogs().empty(); ++i) {
      driver_.pressDialogButton(0);
      driver_.wait(0.5);
    }
    ui::EditMenu::sharedMenuController().resetForTesting();
    // A test's slot refers to that test's local variables, so it is emptied before another test
    // can reach it.
    ChatMessageMenu::setCloudDiskSlot({});
    // The multi-select mode is left while the screen is still in its window, before the root
    // controller is taken away below.
    if (talk()->isEditingConvRecord) talk()->selection().cancelEditConvRecord();
    window_->setRootViewController(nullptr);
    pictures()->resetForTesting();
    talk()->resetForTesting();
    foundation::uVarloConfig::getConfig().setSupportCollection(false);
    ui::Screen::setStatusBarHidden(false);  // the gallery hides it
    updateChatCellSlots([this](ChatCellSlots& slots) {
      slots.makeLocationCell = savedLocation_.makeCell;
      slots.locationImage = savedLocation_.image;
    });
    updateChatScreenCellHooks([this](ChatCellHooks& hooks) { hooks.addMapViewGesture = savedLocation_.mapTap; });
    updateChatRowWork([this](ChatRowWork& work) { work.takeLocationSnapshot = savedLocation_.snapshot; });
    ConvStoreTest::TearDown();
  }
  // Holds the four hooks as they were before SetUp. Taking the types with decltype keeps the
  // fields in step with the hook declarations.
  struct SavedLocation {
    decltype(ChatCellSlots::makeLocationCell) makeCell;
    decltype(ChatCellSlots::locationImage) image;
    decltype(ChatCellHooks::addMapViewGesture) mapTap;
    decltype(ChatRowWork::takeLocationSnapshot) snapshot;
  } savedLocation_;
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static std::shared_ptr<ChatPictures> pictures() { return ChatPictures::shared(); }
  static std::string rcv(const std::string& name) { return foundation::StringUtil::newRcvFilePath() + "/" + name; }

  // Stores a message of the chat with Bob (from Bob unless `own`).
  void addMsg(const std::string& origin, const std::string& body, int type, bool own = false,
              const std::string& fileName = "", const std::string& fileSize = "") {
    // The stamp grows by one with each message, 1001 for the first and 1002 for the second, so the
    // order of the addMsg calls is the order in time. The location test relies on this for its
    // later row.
    auto row = msg("2002", own ? 1001 : 2002, origin, std::to_string(1000 + ++stamp_), body, type);
    if (!fileName.empty()) row.set("file_name", fileName);
    if (!fileSize.empty()) row.set("file_size", fileSize);
    ASSERT_TRUE(dao().addConvRecord_temp(row));
  }
  // Messages have to be stored before this call, since the tests then look for them in the
  // screen's array. The short step of the clock lets work put off by the opening run before the
  // second settle.
  void open() {
    talk()->convId = "2002";
    talk()->titleStr = "Bob";
    talk()->talkType = kTalkTypeSingle;
    talk()->needUpdateTag = true;
    nav_ = std::make_shared<ui::NavigationController>(talk());
    window_->setRootViewController(nav_);
    driver_.settle();
    platform::VirtualTime::advance(0.01);
    driver_.settle();
  }
  // Returns the screen's own record and not a copy, so setting isSelect on it changes what the
  // screen sees. The first match wins, so bodies must differ within a test. A null result is how
  // the tests see that a message was deleted.
  RecordPtr row(const std::string& body) const {
    for (const auto& r : talk()->convRecordArray) {
      if (r && r->msg_body == body) return r;
    }
    return nullptr;
  }
  // Goes from message id to array index to table position and scrolls there first, so the row is
  // on screen when its cell is asked for. The result is null if the row cannot be reached, and the
  // pointer remains the table's.
  ui::TableViewCell* cellOf(const RecordPtr& r) {
    const auto index = talk()->getArrayIndexByMsgId(r->msgId);
    const auto path = talk()->getIndexPathByIndex(index);
    if (!driver_.scrollToRow(*talk()->chatTableView, path)) return nullptr;
    return talk()->chatTableView->cellForRow(path);
  }
  // A long press on the row; the menu shows 0.05 s later.
  bool press(const RecordPtr& r) {
    // False can mean that the row was not reached, that the long press was not taken or that no
    // menu came up. A test that expects false therefore shows only that no menu is visible.
    auto* cell = cellOf(r);
    if (!cell || !driver_.longPress(*cell)) return false;
    platform::VirtualTime::advance(0.1);
    driver_.settle();
    return ui::EditMenu::sharedMenuController().isMenuVisible();
  }
  std::vector<std::string> shownActions() const {
    std::vector<std::string> out;
    for (const auto& item : ui::EditMenu::sharedMenuController().shownItems()) out.push_back(item.action);
    return out;
  }
  // The last dialog in the driver's list is taken as the top one; null means that none is showing.
  ui::Dialog* topDialog() const {
    auto dialogs = driver_.visibleDialogs();
    return dialogs.empty() ? nullptr : dialogs.back();
  }
  static ui::ImageView* bubbleOf(ui::TableViewCell& cell) {
    // A cell can have both bubbles with one hidden, so the sent bubble is used only when it is
    // there and visible, and otherwise the received one. The result is null when the view found is
    // not an image view.
    ui::View* bubble = cell.viewWithTag(msgtag::kSndBubble);
    if (!bubble || bubble->isHidden()) bubble = cell.viewWithTag(msgtag::kRcvBubble);
    return dynamic_cast<ui::ImageView*>(bubble);
  }

  int stamp_ = 0;
  std::vector<RecordPtr> uploaded;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(ChatMessageMenuTest, TheMenuPointsBesideTheBubbleCentreAndHighlightsItUntilItHides) {
  addMsg("801", "from Bob", 0);
  addMsg("802", "from me", 0, true);
  open();
  // One message from each side, because the menu's offset from the bubble's centre changes sign
  // with msg_flag.
  for (const char* body : {"from Bob", "from me"}) {
    RecordPtr r = row(body);
    ASSERT_TRUE(r) << body;
    ASSERT_TRUE(press(r)) << body;
    auto* cell = cellOf(r);
    ASSERT_NE(cell, nullptr);
    ui::ImageView* bubble = bubbleOf(*cell);
    ASSERT_NE(bubble, nullptr);
    const double centre = bubble->frame().x() + bubble->frame().width() / 2;
    // With a bubble at x 50 and 100 wide the centre is 100, so the menu points at 105 when
    // msg_flag is 1 and at 95 otherwise.
    const double expected = centre + (r->msg_flag == 1 ? 5 : -5);
    EXPECT_DOUBLE_EQ(ui::EditMenu::sharedMenuController().targetRect().x(), expected) << body;
    EXPECT_TRUE(bubble->isHighlighted()) << body;
    EXPECT_EQ(talk()->editRecord, r);
    ui::EditMenu::sharedMenuController().setMenuVisible(false);
    driver_.settle();
    EXPECT_FALSE(bubble->isHighlighted()) << body;
    EXPECT_EQ(talk()->editRecord, nullptr) << "hiding forgets the pressed message";
  }
  // The menu asks the screen for each entry: a received text.
  ASSERT_TRUE(press(row("from Bob")));
  EXPECT_EQ(shownActions(), (std::vector<std::string>{kMenuActionCopy, kMenuActionDelete, kMenuActionForward,
                                                      kMenuActionCollect, kMenuActionMore}));
}

TEST_F(ChatMessageMenuTest, DeleteRemovesTheRowAtOnceStopsItsTransfersAndLeavesNoHighlight) {
  addMsg("811", "keep", 0);
  addMsg("812", "drop", 0);
  open();
  RecordPtr gone = row("drop");
  ASSERT_TRUE(gone);
  bool cancelled = false;
  // The request on the record wraps a callback, so the flag turns true only if deleting really
  // calls the cancel and does not merely drop the record from the download list.
  gone->downloadRequest =
      platform::Value::object(std::make_shared<message::TransferCancel>([&cancelled] { cancelled = true; }));
  message::talkSessionUtil2::getTalkSessionUtil().addRecordToDownloadList(gone);
  ASSERT_TRUE(press(gone));
  ui::ImageView* bubble = bubbleOf(*cellOf(gone));
  ASSERT_TRUE(ui::EditMenu::sharedMenuController().performItem(kMenuActionDelete));
  driver_.settle();
  EXPECT_FALSE(row("drop")) << "no question asked";
  EXPECT_TRUE(row("keep"));
  // The store is counted as well as the screen's array: of the two messages one must remain, so
  // the row is gone from the database too.
  EXPECT_EQ(dao().getConvRecordCountBy("2002"), 1);
  EXPECT_TRUE(cancelled) << "its download was cancelled";
  EXPECT_FALSE(message::talkSessionUtil2::getTalkSessionUtil().isRecordInDownloadList(*gone));
  EXPECT_FALSE(bubble && bubble->isHighlighted());
  // Looks at the rows that remain, since a highlight left behind could show on a message that was
  // never pressed. Rows without a cell or a bubble are passed over.
  for (std::size_t i = 0; i < talk()->chatTableView->numberOfRowsInSection(0); ++i) {
    auto* cell = talk()->chatTableView->cellForRow(ui::IndexPath::forRow(i, 0));
    if (auto* b = cell ? bubbleOf(*cell) : nullptr) {
      EXPECT_FALSE(b->isHighlighted()) << i;
    }
  }
}

TEST_F(ChatMessageMenuTest, CopyTakesTheTextTheLongTextsFileOrThePicture) {
  addMsg("821", "plain words", 0);
  addMsg("822", "longkey", 7, false, "long.txt", "2400");
  addMsg("823", "pickey", 1, false, "pickey.png", "100");
  addMsg("824", "nopic", 1, false, "nopic.png", "100");
  // The stored file is named after the message body, "longkey", and not after its file_name
  // "long.txt". The picture below follows the same rule.
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(rcv("longkey.txt"), platform::Data{'l', 'o', 'n', 'g'}));
  auto png = ui::Image::blank(8, 6).encodePng();
  ASSERT_TRUE(png.ok());
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(rcv("pickey.png"), platform::Data(png->begin(), png->end())));
  open();
  auto& board = ui::Pasteboard::generalPasteboard();

  // copyAction works on editRecord, the message a long press would have set, so the test sets it
  // directly and needs no menu.
  talk()->editRecord = row("plain words");
  talk()->messageMenu().copyAction();
  EXPECT_EQ(board.string(), "plain words");

  talk()->editRecord = row("longkey");
  talk()->messageMenu().copyAction();
  // The clipboard must hold the file's content, "long", and not the body "longkey", which only
  // names the file.
  EXPECT_EQ(board.string(), "long");

  talk()->editRecord = row("pickey");
  talk()->messageMenu().copyAction();
  ASSERT_TRUE(board.image());
  // The width of 8 is that of the picture saved above, which shows that the clipboard got this
  // picture and not some placeholder.
  EXPECT_EQ(board.image()->size().width, 8);
  auto* input = dynamic_cast<InputTextView*>(talk()->messageTextField.get());
  ASSERT_NE(input, nullptr);
  // Copying a picture also sets a mark on the text input. The next step expects it to be off again
  // when no picture could be copied.
  EXPECT_TRUE(input->copypic());

  // No big picture: the gallery opens on it instead.
  talk()->editRecord = row("nopic");
  talk()->messageMenu().copyAction();
  driver_.settle();
  // No file was saved for "nopic", so a different screen must now be on top of the chat.
  EXPECT_NE(nav_->topViewController(), talk().get());
  EXPECT_FALSE(input->copypic());
}

TEST_F(ChatMessageMenuTest, AFileOverTheSendLimitIsNotForwarded) {
  // The limit of 1 is far exceeded by the size stored with the row, 2097152. No file is written
  // for this message, so the refusal has to come from the stored size.
  foundation::UserDefaults::setMaxSendFileSize(1);
  addMsg("831", "bigtoken", 4, false, "big.zip", "2097152");
  open();
  talk()->editRecord = row("bigtoken");
  talk()->messageMenu().Forwarding();
  ui::Dialog* alert = topDialog();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->dialogMessage(), getLocalizableString("file_send_max_size"));
  // The refusal must come before anything is prepared: no message is kept for forwarding and
  // neither the chat nor its navigation controller presents a chooser.
  EXPECT_EQ(talk()->forwardRecord, nullptr);
  EXPECT_FALSE(talk()->presentedViewController() || nav_->presentedViewController());
  // This setting is kept outside the fixture and TearDown does not touch it, so the test puts it
  // back itself.
  foundation::UserDefaults::setMaxSendFileSize(0);
}

TEST_F(ChatMessageMenuTest, ACollectThatCannotGoOutSaysSoInsteadOfCollected) {
  addMsg("841", "worth keeping", 0);
  open();
  talk()->editRecord = row("worth keeping");
  // No connection in this test: the favourites request is not sent.
  talk()->messageMenu().collectAction();
  auto* tip = foundation::KVRLoadingView::currentIndicator()->centerMsg();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), getLocalizableString("collect_failed"));
  // If both keys gave the same text, the check above would pass without proving anything; this one
  // makes sure that the two tips differ.
  EXPECT_NE(tip->text(), getLocalizableString("already_collected"));
}

TEST_F(ChatMessageMenuTest, APastedPictureIsAskedAboutAndSentOnConfirm) {
  open();
  ASSERT_NE(talk()->messageTextField, nullptr);
  ui::Pasteboard::generalPasteboard().setImage(ui::Image::blank(40, 30));
  talk()->messageMenu().alertSendCopyPic(ui::Image::blank(40, 30));
  driver_.settle();
  ui::Dialog* dialog = topDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->dialogTitle(), "复制图片");
  EXPECT_EQ(dialog->dialogButtonTitles(), (std::vector<std::string>{"取消", "确定"}));
  // The button is pressed by its title, so the test does not depend on its position. The upload
  // hook from SetUp then receives the record that the confirmation made.
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  driver_.wait(0.5);
  ASSERT_EQ(uploaded.size(), 1u);
  EXPECT_EQ(uploaded[0]->msg_type, store::kMsgTypePic);
}

// ---------------- multi-select ----------------

TEST_F(ChatMessageMenuTest, MoreTicksThePressedMessageAndCancelReplacesTheBackKey) {
  addMsg("851", "first", 0);
  addMsg("852", "second", 0);
  open();
  ASSERT_TRUE(press(row("second")));
  ASSERT_TRUE(ui::EditMenu::sharedMenuController().performItem(kMenuActionMore));
  driver_.settle();
  EXPECT_TRUE(talk()->isEditingConvRecord);
  EXPECT_TRUE(row("second")->isSelect);
  EXPECT_FALSE(row("first")->isSelect);
  auto* bar = talk()->selection().bottomToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(ui::UIDriver::isShown(*bar));
  // The cancel key is looked up by tag from the window, since it takes the place of the back key
  // and is not part of the bar at the bottom.
  auto* cancel = dynamic_cast<ui::Button*>(window_->viewWithTag(kTagSelectionCancel));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->titleForState(ui::kControlStateNormal), getLocalizableString("cancel"));
  // A press while selecting opens no menu.
  EXPECT_FALSE(press(row("first")));
  ASSERT_TRUE(driver_.tap(*cancel));
  driver_.settle();
  EXPECT_FALSE(talk()->isEditingConvRecord);
  // The records live on after the mode ends, so the tick has to be cleared on them, or the message
  // would come up selected the next time.
  EXPECT_FALSE(row("second")->isSelect);
  EXPECT_FALSE(ui::UIDriver::isShown(*bar));
  EXPECT_NE(window_->viewWithTag(talkSessionViewController::kTagBackButton), nullptr);
}

TEST_F(ChatMessageMenuTest, DeletingASelectionAsksFirstAndCancellingLeavesTheMode) {
  addMsg("861", "a", 0);
  addMsg("862", "b", 0);
  addMsg("863", "notice", 8);
  open();
  // Only a group notice ticked counts as nothing.
  talk()->editRecord = row("notice");
  // editConvRecord ticks the message in editRecord, here the notice, so the selection is not empty
  // and yet has nothing in it that can be deleted.
  talk()->selection().editConvRecord();
  talk()->selection().clickBottomButton();
  driver_.settle();
  EXPECT_EQ(topDialog(), nullptr);
  EXPECT_TRUE(talk()->isEditingConvRecord);
  // The mode is still on after the press without effect, so the notice is unticked by hand and the
  // next question concerns only message a.
  row("notice")->isSelect = false;

  row("a")->isSelect = true;
  talk()->selection().clickBottomButton();
  driver_.settle();
  ASSERT_NE(topDialog(), nullptr);
  ASSERT_TRUE(driver_.pressDialogButton(getLocalizableString("cancel")));
  driver_.wait(0.5);
  EXPECT_FALSE(talk()->isEditingConvRecord) << "cancelling the question leaves the mode";
  EXPECT_TRUE(row("a"));

  // Deleting stops each message's transfer.
  bool cancelled = false;
  RecordPtr b = row("b");
  b->uploadRequest = platform::Value::object(std::make_shared<message::TransferCancel>([&cancelled] { cancelled = true; }));
  message::talkSessionUtil2::getTalkSessionUtil().addRecordToUploadList(b);
  // The mode was left by the cancelled question, so it is entered again: a is ticked through
  // editRecord and b by hand, while the notice stays unticked and must survive.
  talk()->editRecord = row("a");
  talk()->selection().editConvRecord();
  b->isSelect = true;
  talk()->selection().clickBottomButton();
  driver_.settle();
  ASSERT_TRUE(driver_.pressDialogButton(getLocalizableString("delete")));
  driver_.wait(0.5);
  EXPECT_FALSE(row("a"));
  EXPECT_FALSE(row("b"));
  EXPECT_TRUE(row("notice"));
  EXPECT_TRUE(cancelled) << "its upload was cancelled";
  EXPECT_FALSE(talk()->isEditingConvRecord);
}

TEST_F(ChatMessageMenuTest, TheCloudDiskEntryRunsWhatTheCloudDiskFilledIn) {
  useOwnMainBundle("DasKelBundle");  // the build with the cloud disk
  addMsg("861", "report", store::kMsgTypeFile, false, "report.pdf", "10");
  open();
  RecordPtr file = row("report");
  ASSERT_TRUE(file);
  talk()->editRecord = file;
  ChatMessageMenu& menu = talk()->messageMenu();
  EXPECT_TRUE(menu.performAction(kMenuActionSaveToCloud)) << "unfilled, the entry is offered and only logs";

  std::vector<decltype(file->msgId)> saved;
  bool onTheDisk = false;
  // The first callback answers whether a file is already on the disk, the second does the saving.
  // Both refer to locals of this test, so the slot is valid only while the test runs; TearDown
  // empties it.
  ChatMessageMenu::setCloudDiskSlot(
      {[&onTheDisk](const store::ConvRecord&) { return onTheDisk; },
       [&saved](talkSessionViewController&, const RecordPtr& r) { saved.push_back(r->msgId); }});
  EXPECT_TRUE(menu.performAction(kMenuActionSaveToCloud));
  EXPECT_EQ(saved, std::vector<decltype(file->msgId)>{file->msgId});
  // The flag changes after the slot was filled, so this passes only if the menu asks the callback
  // anew each time it decides on the entry.
  onTheDisk = true;
  EXPECT_FALSE(menu.canPerformAction(kMenuActionSaveToCloud)) << "a file already on the disk is not offered";
  // Running the entry applies the same rule as offering it: it reports false, and the list of
  // saved files stays at one.
  EXPECT_FALSE(menu.performAction(kMenuActionSaveToCloud));
  EXPECT_EQ(saved.size(), 1u);
  talk()->editRecord = nullptr;
}

TEST_F(ChatMessageMenuTest, VoiceOrAMissingBigPictureBlocksForwardingTextAndAPictureForward) {
  addMsg("871", "words", 0);
  addMsg("872", "voicekey", 2, false, "v.amr", "3");
  addMsg("873", "nopic2", 1, false, "nopic2.png", "100");
  addMsg("874", "pic2", 1, false, "pic2.png", "100");
  auto png = ui::Image::blank(8, 6).encodePng();
  ASSERT_TRUE(png.ok());
  // Only pic2 gets a file on the device. nopic2 is stored the same way but without one, so the big
  // picture is the only thing that separates the refused forward from the accepted one.
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(rcv("pic2.png"), platform::Data(png->begin(), png->end())));
  open();
  struct Case {
    const char* extra;
    const char* alert;
  };
  for (const Case& c : {Case{"voicekey", "selected_message_voice_message_cannot_be_forwarded"},
                        Case{"nopic2", "selected_news_not_download_figure_cannot_be_forwarded"}}) {
    // Each round selects a text that could be forwarded plus one message that could not, so a
    // single blocked message is enough to stop the whole selection.
    talk()->editRecord = row("words");
    talk()->selection().editConvRecord();
    row(c.extra)->isSelect = true;
    talk()->selection().forwardEditBtn();
    driver_.settle();
    ui::Dialog* alert = topDialog();
    ASSERT_NE(alert, nullptr) << c.extra;
    EXPECT_EQ(alert->dialogTitle(), getLocalizableString("hint"));
    EXPECT_EQ(alert->dialogMessage(), getLocalizableString(c.alert));
    EXPECT_TRUE(talk()->isEditingConvRecord) << "the mode and the selection stay";
    driver_.pressDialogButton(0);
    driver_.wait(0.5);
    // The alert leaves the mode and the ticks as they were, so they are cleared here; otherwise
    // the voice message would still be selected in the second round.
    talk()->selection().cancelEditConvRecord();
  }
  talk()->editRecord = row("words");
  talk()->selection().editConvRecord();
  row("pic2")->isSelect = true;
  talk()->selection().forwardEditBtn();
  driver_.settle();
  // Either the chat or its navigation controller may be the one that presents, so both are looked
  // at.
  EXPECT_TRUE(talk()->presentedViewController() || nav_->presentedViewController()) << "the chooser opens";
  EXPECT_FALSE(talk()->isEditingConvRecord);
  EXPECT_FALSE(row("pic2")->isSelect);
}

// ---------------- location snapshots ----------------

TEST_F(ChatMessageMenuTest, OnlyTheLaterOfTwoLocationRowsGetsItsPictureAndNoneInTheBackground) {
  // Builds the body of a location message. It is stored with type 0 like plain text, so the JSON
  // in the body is what makes it a location. The coordinates stay text because the map path is
  // built from the same strings.
  auto location = [](const char* lat, const char* lon) {
    return std::string(R"({"type":"location","location":{"url":"","latitude":")") + lat + R"(","longitude":")" + lon +
           R"(","address":"甲-乙"}})";
  };
  addMsg("881", location("30.1", "120.1"), 0);
  addMsg("882", location("30.2", "120.2"), 0);
  const std::string first = foundation::StringUtil::getMapPath("30.1", "120.1");
  const std::string second = foundation::StringUtil::getMapPath("30.2", "120.2");
  // A failed ASSERT returns from the test at once, so the setting is put back by a destructor and
  // not by a last line that might not be reached.
  struct Sealing {
    Sealing() { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true); }
    ~Sealing() { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false); }
  } sealing;
  // Pictures are taken only while the application is active.
  struct Running {
    Running() { platform::Application::shared().launch(); }
    ~Running() { platform::Application::shared().resetForTesting(); }
  } running;
  // Opened only after sealing is on and the application is running, because building the rows is
  // what starts the wait for the picture.
  open();
  auto* map = talk()->view()->viewWithTag(kTagLocationHiddenMap);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->isHidden());
  // The picture is taken 2 s after the row is built, so 2.1 s is just past that moment. Both rows
  // want the one hidden map, and the row built later keeps it.
  platform::VirtualTime::advance(2.1);
  driver_.settle();
  EXPECT_FALSE(platform::pathExists(first)) << "the later row took the map";
  ASSERT_TRUE(platform::pathExists(second));
  EXPECT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(second)) << "sealed like every message file";
  EXPECT_FALSE(ChatLocation::storedSnapshot(30.2, 120.2).isNull()) << "and read back through the store";

  // In the background at 2 s: nothing until the row is built again.
  ASSERT_TRUE(platform::removeItem(second).isOk());
  RecordPtr later = talk()->convRecordArray.back();
  // Removing the file is not enough: the record also keeps the picture it displays, so that is
  // cleared too and the row has to ask for a new one when it is built.
  talkSessionUtil::setImageDisplay(*later, ui::Image());
  // Leaving the active state comes before the reload, so the whole 2 s wait passes in the
  // background and no file may appear.
  platform::Application::shared().resignActive(true);
  talk()->chatTableView->reloadData();
  driver_.settle();
  platform::VirtualTime::advance(2.1);
  EXPECT_FALSE(platform::pathExists(second));
  platform::Application::shared().returnToForeground();
  // The row is built again after the return, which starts a new wait; this time it ends while the
  // application is active and the file is written.
  talk()->chatTableView->reloadData();
  driver_.settle();
  platform::VirtualTime::advance(2.1);
  EXPECT_TRUE(platform::pathExists(second));
}

}  // namespace
}  // namespace chat
