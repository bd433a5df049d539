// The history view's media against the peer's file server on loopback,
// under the test clock: a failed own picture, voice, long text and file are
// uploaded again on the signed addresses of their server kind and re-sent
// with the answer (a file's row shows it with "_", the store keeps it
// alone); an upload the server refuses is tried once more, then failed with
// its mark; and where the history view differs from the chat (no read state
// written for a replayed voice, the listen bar's 2.0 s without a fade, a
// picture without files, the cellular question only above 1 MiB from the
// menu, thumbnails kept encrypted).
#include "chat/history/chat_history_media.h"

#include <gtest/gtest.h>

#include "chat/chat_screen_state.h"
#include "chat/chat_pictures.h"
#include "chat/chat_seams.h"
#include "chat/chat_transfers.h"
#include "chat/chat_voice.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "files/file_services.h"
#include "files/file_transfer_service.h"
#include "foundation/folder_layout.h"
#include "foundation/secrets.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "message/voice/audio_play_for_ios6.h"
#include "platform/files.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "store/record_deletion.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::VirtualTime;
using testpeer::PeerFileServer;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// One moment serves as the session's server time, the connection's clock and the file server's
// clock, so both ends of a signed transfer agree on the time.
constexpr std::int32_t kHmPeerTime = 1700000000;

// The network counts as usable throughout; tests go offline through the connection's userStatus
// instead. Setting net to 1 makes it cellular, which is what brings up the download question.
class HmNetwork : public connection::SessionHooks {
 public:
  int net = 0;
  int netType() override { return net; }
  bool isNetworkUsable() override { return true; }
};

// Repeatable content that differs by seed. Since 29 is odd, i * 29 alone would repeat every 256
// bytes; the i / 7 term breaks that, so a shifted or swapped block shows up in a comparison. With
// seed 4, byte 0 is 44 and byte 256 is 44 + 36 = 80.
std::string hmBytes(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 29 + seed * 11 + i / 7) & 0xff);
  return s;
}

// One call of the collaborator's resend hook. The fields stand in the order of the hook's
// arguments, because the fixture fills them by position.
struct Resent {
  std::int32_t type;
  std::string answer;
  std::int32_t size;
  std::string fileName;
  std::string msgId;
};

// Runs the one process-wide history view and its collaborator against a store of its own and a
// loopback file server. View, collaborator, connection and config outlive each test, so SetUp sets
// what a test relies on and TearDown undoes what would point into a dead fixture.
class ChatHistoryMediaTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    files::installFileServices();
    ChatTransfers::install();
    session_ = loginAs("1001");
    session_->serverTime = kHmPeerTime;
    conn->now = kHmPeerTime;
    net_ = std::make_shared<HmNetwork>();
    connection::conn::getConn().setSessionHooks(net_);
    // Makes messages from sender 1001 the user's own and those from 2002 received ones.
    connection::conn::getConn().userId.set("1001");
    connection::conn::getConn().userStatus = 0;
    addConv("2002", kTalkTypeSingle);
    peer_.files = std::make_unique<PeerFileServer>();
    // The peer gets the signing key from the app's own secrets, so addresses signed by the app can
    // be checked on the other side.
    peer_.files->install(peer_.http, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    peer_.files->setClock([] { return static_cast<std::int64_t>(kHmPeerTime); });
    // Started before the config is written, because the port put there is read from the running
    // server.
    ASSERT_TRUE(peer_.http.start().isOk());
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(peer_.http.port()));
    c.setFileServerPath("/");
    // Both configured servers lead to the same peer, so the plain and the resumable transfers both
    // arrive there.
    c.setOtherServerUrl("127.0.0.1");
    c.setOtherServerPort(platform::Value(peer_.http.port()));
    // Any limit but exactly 20 selects the resumable transfers. Tests of the plain ones set 20
    // themselves, before they open the view.
    foundation::UserDefaults::setMaxSendFileSize(100);
    // Must come before media() is read: the view has no collaborator until one is installed, and
    // the cast below would give null.
    installChatHistoryMedia();
    view_ = ChatHistoryView::getTalkSession();
    media_ = dynamic_cast<ChatHistoryMedia*>(view_->media());
    ASSERT_NE(media_, nullptr);
    media_->resetForTesting();
    // Replaces the re-send at the end of an upload by a note in resent_, so a test sees what would
    // have been sent. The lambda holds this fixture and has to be removed before the fixture goes.
    media_->resend = [this](std::int32_t type, const std::string& answer, std::int32_t size,
                            const std::string& name, const std::string& id) {
      resent_.push_back({type, answer, size, name, id});
    };
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    // Transfers are found through the view's shown records, so they are stopped while that array
    // is still filled, ahead of the view's reset and the peer's end.
    for (const auto& r : view_->convRecordArray) {
      if (service().isDownloading(r->msgId)) service().stopDownload(r->msgId);
      if (service().isUploading(r->msgId)) service().stopUpload(r->msgId);
    }
    // The collaborator lives on after the test, while the hook captures this fixture.
    media_->resend = nullptr;
    media_->resetForTesting();
    // Button 0 is not the confirming one (that is 1), so closing a leftover question starts no
    // transfer.
    for (auto* d : ui::visibleDialogs()) {
      if (auto* alert = dynamic_cast<ui::AlertView*>(d)) alert->dismissWithClickedButtonIndex(0, false);
    }
    nav_->popToRootViewController(false);
    VirtualTime::settle();
    window_->setRootViewController(nullptr);
    view_->resetForTesting();
    // Whatever the peer objected to during the test fails it, even when the test's own checks
    // passed.
    for (const auto& v : peer_.files->violations()) ADD_FAILURE() << v;
    connection::conn::getConn().setSessionHooks(nullptr);
    connection::conn::getConn().userId.set("");
    connection::conn::getConn().userStatus = 2;
    // The deletion hook and the encrypted store are process-wide; they are taken out before the
    // base class ends the store.
    store::setRecordDeletionHook(files::kTransferRowsOwner, nullptr);
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }
  static files::FileTransferService& service() { return files::FileTransferService::shared(); }

  // Puts a message into the store and reads it back by the id the store gave it; null when the
  // insert failed. A sendFlag of 3 is a failed message. It has to run before open() for the view
  // to load the row.
  RecordPtr stored(std::int32_t type, const std::string& body, const std::string& name, int sender, int sendFlag,
                   const std::string& size) {
    // Gives each message its own origin id and a time one second after the previous one, so they
    // sort as stored. The first has origin 9001 and lies 99 s before the peer's time; the 49th
    // lies 51 s before it, and the 50th would fall back to 100 s.
    const int origin = ++origin_;
    Dictionary d = msg("2002", sender, std::to_string(origin), std::to_string(kHmPeerTime - 100 + origin % 50), body,
                       type);
    d.set("file_name", name);
    d.set("file_size", size);
    d.set("send_flag", sendFlag);
    auto row = dao().addConvRecord_temp(d);
    // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void; the null
    // check below handles the failure.
    EXPECT_TRUE(row);
    return row ? dao().getConvRecordByMsgId((*row)["msg_id"].stringValue()) : nullptr;
  }
  // Opens the history at a hit. A failed ASSERT here leaves only this helper and not the test, so
  // tests check shown() where they depend on it.
  void open(std::int32_t hit) {
    // openAtHit refuses while the one instance is on a stack, so a second opening within a test
    // needs the first popped and settled.
    nav_->popToRootViewController(false);
    VirtualTime::settle();
    ASSERT_TRUE(ChatHistoryView::openAtHit(*nav_, "2002", "Bob", kTalkTypeSingle, hit, false));
    VirtualTime::advance(0.1);
  }
  // The view's own record, null when it is not loaded. It is a different object from the one the
  // store returns: a re-sent file's body ends in "_" here and not in the store.
  RecordPtr shown(std::int32_t msgId) {
    const std::int32_t i = view_->getArrayIndexByMsgId(msgId);
    return i < 0 ? nullptr : view_->convRecordArray[static_cast<std::size_t>(i)];
  }
  // Array index and table position differ (loading row, one section per record in a mass chat),
  // hence the conversion. The row is scrolled in and laid out first so that the table has a cell
  // to return. The pointer is borrowed; fetch it again after the table changes.
  ui::TableViewCell* cellOf(std::int32_t msgId) {
    const std::int32_t i = view_->getArrayIndexByMsgId(msgId);
    if (i < 0) return nullptr;
    const auto path = view_->getIndexPathByIndex(i);
    view_->chatTableView->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
    view_->chatTableView->layoutIfNeeded();
    return view_->chatTableView->cellForRow(path);
  }
  // Reads the store and not the shown row, to prove that a state was written. The message must
  // exist.
  std::int32_t storedSendFlag(std::int32_t msgId) {
    return dao().getConvRecordByMsgId(std::to_string(msgId))->send_flag;
  }
  // The resend question of the failure mark, confirmed.
  void confirmResend(std::int32_t msgId) {
    // The question is the newest dialog and carries the message id in a hidden-purpose label,
    // which is how the answer finds its record.
    media_->reUploadOrDownload(shown(msgId));
    auto dialogs = ui::visibleDialogs();
    ASSERT_FALSE(dialogs.empty());
    auto* alert = dynamic_cast<ui::AlertView*>(dialogs.back());
    ASSERT_NE(alert, nullptr);
    auto* label = dynamic_cast<ui::Label*>(alert->viewWithTag(kAlertLabelTagResendMsgId));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), std::to_string(msgId));
    ASSERT_TRUE(alert->pressButton(1));
    VirtualTime::advance(0.5);
  }
  // Every alert shown closed.
  void closeAlerts() {
    for (auto* d : ui::visibleDialogs()) {
      if (auto* alert = dynamic_cast<ui::AlertView*>(d)) alert->dismissWithClickedButtonIndex(0, false);
    }
    VirtualTime::advance(0.5);
  }
  // True once the upload has ended, whether it succeeded or failed; false after 120 s of test
  // time. The outcome has to be checked separately.
  bool waitUpload(std::int32_t msgId) {
    return VirtualTime::runUntil([&] { return !service().isUploading(msgId); }, 120);
  }

  // Members are destroyed in reverse order, so the file server, which is installed on http, goes
  // before it.
  struct Peer {
    testpeer::PeerHttp http;
    std::unique_ptr<PeerFileServer> files;
  } peer_;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::shared_ptr<HmNetwork> net_;
  std::shared_ptr<ChatHistoryView> view_;
  ChatHistoryMedia* media_ = nullptr;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::vector<Resent> resent_;
  int origin_ = 9000;
};

// Each case walks the whole path: a failed own message, its content on disk, the confirmed
// question, the upload, then the answer in the peer, the store and the shown row.
TEST_F(ChatHistoryMediaTest, AFailedOwnMessageIsUploadedOnSignedAddressesAndResentWithTheAnswer) {
  struct Case {
    std::int32_t type;
    const char* name;
    const char* size;
    int limit;  // the server's send limit: 20 selects the older service
  };
  // Two kinds go through the resumable service (100) and two through the plain one (20). The
  // voice's size is its seconds, hence 3 beside 4000 bytes of content.
  const Case cases[] = {
      {store::kMsgTypePic, "1797000000001.png", "4000", 100},
      {store::kMsgTypeFile, "report.pdf", "4000", 100},
      {store::kMsgTypeRecord, "1797000000002.amr", "3", 20},
      {store::kMsgTypeLongMsg, "a long text", "4000", 20},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    foundation::UserDefaults::setMaxSendFileSize(c.limit);
    // n is raised here and used again as the content's seed, so each case has its own body and
    // bytes: the first gets "1797000000011" and seed 1.
    const std::string body = "17970000000" + std::to_string(10 + ++n);
    auto r = stored(c.type, body, c.name, 1001, 3, c.size);
    ASSERT_TRUE(r);
    // The upload reads its content from this final path, so the bytes must lie there before the
    // question is confirmed.
    auto places = files::FileAssistantConn::uploadPlacesOf(*r);
    ASSERT_TRUE(places.ok());
    const std::string content = hmBytes(4000, n);
    ASSERT_TRUE(platform::atomicWrite(places->finalPath, content).isOk());
    open(r->msgId);
    ASSERT_TRUE(shown(r->msgId));
    // resent_ grows over the cases, so the check is for exactly one more entry, not for a total.
    const std::size_t sentBefore = resent_.size();
    confirmResend(r->msgId);
    ASSERT_TRUE(waitUpload(r->msgId));
    ASSERT_EQ(resent_.size(), sentBefore + 1);
    const Resent& sent = resent_.back();
    EXPECT_EQ(sent.type, c.type);
    EXPECT_EQ(sent.msgId, std::to_string(r->msgId));
    const std::string answer = sent.answer;
    ASSERT_FALSE(answer.empty());
    // The two services keep their files apart in the peer, so finding the content under the answer
    // also shows which service was used.
    if (c.limit == 20) {
      EXPECT_EQ(peer_.files->olderFile(answer), content);
    } else {
      ASSERT_TRUE(peer_.files->held(answer));
      EXPECT_EQ(peer_.files->held(answer)->bytes, content);
    }
    auto again = dao().getConvRecordByMsgId(std::to_string(r->msgId));
    EXPECT_EQ(again->msg_body, answer);
    EXPECT_EQ(again->send_flag, 0);
    // The row: a file's answer with "_" after it; the others the answer.
    EXPECT_EQ(shown(r->msgId)->msg_body, c.type == store::kMsgTypeFile ? answer + "_" : answer);
    // The picture takes its new name from the answer, so a later lookup by body and by name agree.
    if (c.type == store::kMsgTypePic) {
      EXPECT_EQ(again->file_name, answer + ".png");
    }
    // A long text's content lies in a file named after the body; once the body is the answer, that
    // file must exist under the new name.
    if (c.type == store::kMsgTypeLongMsg) {
      EXPECT_TRUE(platform::pathExists(foundation::StringUtil::newRcvFilePath() + "/" + answer + ".txt"));
    }
    EXPECT_FALSE(media_->isResending(r->msgId));
  }
}

TEST_F(ChatHistoryMediaTest, AnUploadTheServerRefusesIsTriedOnceMoreThenFailedWithItsMark) {
  foundation::UserDefaults::setMaxSendFileSize(20);
  auto r = stored(store::kMsgTypeFile, "1797000000099", "notes.txt", 1001, 3, "300");
  auto places = files::FileAssistantConn::uploadPlacesOf(*r);
  ASSERT_TRUE(places.ok());
  ASSERT_TRUE(platform::atomicWrite(places->finalPath, hmBytes(300, 4)).isOk());
  open(r->msgId);
  peer_.files->force(PeerFileServer::Route::OlderUpload, PeerFileServer::Answer::Status500);
  confirmResend(r->msgId);
  // Waits for the whole resend and not with waitUpload, because the wait has to span both
  // attempts.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !media_->isResending(r->msgId); }, 120));
  // The first attempt and one retry, with no third.
  EXPECT_EQ(peer_.files->olderUploads(), 2u);
  EXPECT_TRUE(resent_.empty());
  // Store and shown row must both be failed again; the mark below is looked up in a cell fetched
  // only after that.
  EXPECT_EQ(storedSendFlag(r->msgId), 3);
  EXPECT_EQ(shown(r->msgId)->send_flag, 3);
  ui::TableViewCell* cell = cellOf(r->msgId);
  ASSERT_NE(cell, nullptr);
  ui::View* mark = cell->viewWithTag(msgtag::kFailMark);
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isHidden());

  // Offline, the question's confirmation starts nothing.
  connection::conn::getConn().userStatus = 2;
  const std::size_t uploads = peer_.files->olderUploads();
  // Offline the question still appears, and confirmResend insists on it; only the answer has no
  // effect. The unchanged count shows that no request reached the peer.
  confirmResend(r->msgId);
  VirtualTime::advance(1);
  EXPECT_EQ(peer_.files->olderUploads(), uploads);
  EXPECT_EQ(storedSendFlag(r->msgId), 3);
}

TEST_F(ChatHistoryMediaTest, WhereTheHistoryViewDiffersFromTheChat) {
  // A picture without either file: a tap opens nothing.
  auto bare = stored(store::kMsgTypePic, "1797000000200", "1797000000200.png", 2002, 1, "10");
  open(bare->msgId);
  const std::size_t depth = nav_->viewControllers().size();
  // Both flags are cleared on the shown record, as that is the one handed to the tap; the stored
  // copy would not matter.
  shown(bare->msgId)->isBigPicExist = false;
  shown(bare->msgId)->isSmallPicExist = false;
  media_->onClickImage(shown(bare->msgId), nullptr);
  VirtualTime::advance(0.5);
  EXPECT_EQ(nav_->viewControllers().size(), depth);

  // A received voice played for the first time marks it read; a replay
  // writes nothing again. The listen bar (earpiece chosen or not) shows
  // without a fade and goes 2.0 s later.
  auto voice = stored(store::kMsgTypeRecord, "1797000000201", "1797000000201.amr", 2002, 1, "2");
  // The AMR header line and 32 zero bytes: enough for a file to be present, as this part checks
  // the read mark and not the sound.
  ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::newRcvFilePath() + "/1797000000201.amr",
                                    std::string("#!AMR\n") + std::string(32, '\0'))
                  .isOk());
  open(voice->msgId);
  auto shownVoice = shown(voice->msgId);
  ASSERT_TRUE(shownVoice);
  // Marks the row unread by hand; the first playback has to bring it back to 0.
  shownVoice->is_set_redstate = 1;
  media_->playAudioAtIndex(view_->getArrayIndexByMsgId(voice->msgId));
  EXPECT_EQ(shownVoice->is_set_redstate, 0);
  media_->stopPlayAudio();
  media_->sensorStateChange();
  ASSERT_TRUE(view_->listenModeView);
  EXPECT_FALSE(view_->listenModeView->isHidden());
  EXPECT_EQ(view_->listenModeView->alpha(), 1.0);
  // The two steps bracket the 2.0 s: still shown at 1.9 s, hidden at 2.1 s. An alpha of 1.0 before
  // and after tells a plain hide from a fade.
  VirtualTime::advance(1.9);
  EXPECT_FALSE(view_->listenModeView->isHidden());
  VirtualTime::advance(0.2);
  EXPECT_TRUE(view_->listenModeView->isHidden());
  EXPECT_EQ(view_->listenModeView->alpha(), 1.0);

  // The menu's download asks on a cellular network only above 1 MiB.
  net_->net = 1;
  struct Size {
    const char* bytes;
    bool asks;
  };
  // The limit itself does not ask: 1048576 bytes are exactly 1 MiB, and one byte more brings the
  // question.
  for (const Size& s : {Size{"1048576", false}, Size{"1048577", true}}) {
    SCOPED_TRACE(s.bytes);
    auto file = stored(store::kMsgTypeFile, std::string("1797000000") + s.bytes, "big.zip", 2002, 1, s.bytes);
    // The check looks at whatever dialog is visible, so one left by an earlier step would count as
    // an answer for this size.
    closeAlerts();
    media_->askOrDownloadFile(*file, kHistoryCellularAskAboveBytes);
    EXPECT_EQ(!ui::visibleDialogs().empty(), s.asks);
  }
  // A tapped file asks on a cellular network whatever its size.
  auto small = stored(store::kMsgTypeFile, "1797000000300", "small.zip", 2002, 1, "10");
  closeAlerts();
  media_->downloadByHand(*small);
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogTag(), kAlertTagCellularDownload);
}

// As in the chat: a voice is decoded off the main thread and plays when
// ready; one longer than its record's seconds allow, or named by a path, is
// refused with the player's failure and leaves no decoded file.
TEST_F(ChatHistoryMediaTest, AVoiceIsDecodedOffTheMainThreadAndAHostileOneNeverPlays) {
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  ASSERT_TRUE(platform::atomicWrite(folder + "/1797000000401.amr", platform::media::modeFourAmr(100)).isOk());
  // AMR frames last 20 ms: the 100 frames above fill the 2 s of their record, while these 500 make
  // 10 s against a record of 2 s.
  ASSERT_TRUE(platform::atomicWrite(folder + "/1797000000402.amr", platform::media::noDataAmr(50 * 10)).isOk());
  // A playable voice outside the receive folder. Because it exists, the refusal further down comes
  // from the "../" in the name and not from a file that cannot be found.
  ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::getFileDir() + "/outside.amr",
                                    platform::media::modeFourAmr(100))
                  .isOk());
  auto sound = stored(store::kMsgTypeRecord, "1797000000401", "1797000000401.amr", 2002, 1, "2");
  auto hostile = stored(store::kMsgTypeRecord, "1797000000402", "1797000000402.amr", 2002, 1, "2");
  auto pathNamed = stored(store::kMsgTypeRecord, "1797000000403", "../outside.amr", 2002, 1, "2");
  // Each link is tested, since there may be no player at all before the first playback or after a
  // refusal.
  auto playing = [&] {
    return media_->player() && media_->player()->player() && media_->player()->player()->isRunning() != 0;
  };
  auto waveOf = [&](const RecordPtr& r) {
    ui::TableViewCell* cell = cellOf(r->msgId);
    return cell ? dynamic_cast<ui::ImageView*>(cell->viewWithTag(msgtag::kVoiceWave)) : nullptr;
  };
  open(sound->msgId);

  media_->startPlayAudio(shown(sound->msgId), nullptr);
  // Back from the tap before any decoding: its result comes through the loop.
  EXPECT_TRUE(media_->isDecoding());
  EXPECT_FALSE(playing());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !media_->isDecoding(); }, 5));
  EXPECT_TRUE(playing());
  EXPECT_EQ(view_->curRecordPath, folder + "/1797000000401.amr");
  media_->stopPlayAudio();

  // This one is refused by way of the decoder, so the test waits for the decoding to end; the
  // voice named by a path is refused before any decoding starts.
  media_->startPlayAudio(shown(hostile->msgId), nullptr);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !media_->isDecoding(); }, 5));
  EXPECT_FALSE(playing());
  EXPECT_TRUE(view_->curRecordPath.empty());
  // The decoder's scratch file must not outlast a refusal, nor may the wave go on moving for a
  // voice that does not play.
  EXPECT_FALSE(platform::pathExists(ChatVoice::scratchWavPath()));
  ASSERT_TRUE(waveOf(hostile));
  EXPECT_FALSE(waveOf(hostile)->isAnimating());

  media_->startPlayAudio(shown(pathNamed->msgId), nullptr);
  EXPECT_FALSE(media_->isDecoding());
  VirtualTime::settle();
  EXPECT_FALSE(playing());
  EXPECT_TRUE(view_->curRecordPath.empty());

  // The view stays usable: the sound voice plays again.
  media_->startPlayAudio(shown(sound->msgId), nullptr);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !media_->isDecoding(); }, 5));
  EXPECT_TRUE(playing());
  platform::removeItem(foundation::StringUtil::getFileDir() + "/outside.amr");
}

TEST_F(ChatHistoryMediaTest, AThumbnailIsKeptThroughTheEncryptedStore) {
  // Set before the opening, because building the row is what starts the thumbnail fetch.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  const std::string token = "thumb1";
  auto png = ui::Image::imageWithColor(ui::Color::whiteColor()).encodePng();
  ASSERT_TRUE(png.ok());
  // The token is also the record's body, which is how the fetch asks the peer for this picture.
  peer_.files->putFile(token, "t.png", std::string(png->begin(), png->end()));
  auto pic = stored(store::kMsgTypePic, token, token + ".png", 2002, 1, "10");
  open(pic->msgId);
  const std::string path = talkSessionUtil::getSmallPicPath(*pic);
  // Waits for the file and for the row's download flag, so the check does not run while the fetch
  // is still being finished.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return platform::pathExists(path) && !shown(pic->msgId)->isDownLoading; }, 30));
  EXPECT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(path));
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
}

TEST_F(ChatHistoryMediaTest, TheGalleryTakesTheResumableAddressesAndPresenceFollowsTheShownRows) {
  // A plain server (limit 20): the gallery still names the resumable
  // service's pictures, signed, and starts at the tapped one.
  foundation::UserDefaults::setMaxSendFileSize(20);
  auto first = stored(store::kMsgTypePic, "pica", "pica.png", 2002, 1, "10");
  auto second = stored(store::kMsgTypePic, "picb", "picb.png", 1001, 1, "10");
  open(second->msgId);
  // The return value is the tapped picture's place among the conversation's pictures, oldest
  // first: "pica" is 0 and "picb" 1. Without a record the gallery starts at 0.
  EXPECT_EQ(media_->prepareGalleryData(second.get()), 1);
  ASSERT_EQ(media_->networkImagesArr().size(), 2u);
  EXPECT_EQ(media_->networkImagesArr()[1], chatPictureUrl("picb", false, false));
  EXPECT_EQ(media_->networkThumbnailImagesArr()[0], chatPictureUrl("pica", false, true));
  EXPECT_NE(media_->networkImagesArr()[1].find("mdkey="), std::string::npos);
  EXPECT_EQ(media_->prepareGalleryData(nullptr), 0);

  // Presence: every shown record of the person changes in a single chat.
  platform::Notification change;
  // Handed straight to the collaborator, so this covers its handling of the change and not the
  // view's registration for it.
  change.userInfo = Dictionary{{"status_change_array",
                                platform::Array{Dictionary{{"emp_id", 2002}, {"emp_status", 1}, {"emp_login_type", 3}}}}};
  media_->empStatusChange(change);
  EXPECT_EQ(shown(first->msgId)->empStatus, 1);
  EXPECT_EQ(shown(first->msgId)->empLoginType, 3);
  // The user's own row belongs to 1001 and keeps its state when 2002 changes.
  EXPECT_EQ(shown(second->msgId)->empStatus, 0);
  // Not in a mass chat.
  view_->talkType = kTalkTypeMassChat;
  // Other values than before, so a row that still has status 1 proves that the change was passed
  // over.
  change.userInfo = Dictionary{{"status_change_array",
                                platform::Array{Dictionary{{"emp_id", 2002}, {"emp_status", 2}, {"emp_login_type", 1}}}}};
  media_->empStatusChange(change);
  EXPECT_EQ(shown(first->msgId)->empStatus, 1);
  // The table's layout follows talkType (a mass chat has one section per record), so it is put
  // back before the rows are used again.
  view_->talkType = kTalkTypeSingle;
}

TEST_F(ChatHistoryMediaTest, TapsOpenTheScreensOfTheirRows) {
  auto file = stored(store::kMsgTypeFile, "tokfile", "plan.txt", 2002, 1, "5");
  auto video = stored(store::kMsgTypeVideo, "tokvideo", "tokvideo.mp4", 2002, 1, "5");
  auto ownReceipt = stored(store::kMsgTypeText, "own", "", 1001, 1, "0");
  auto theirReceipt = stored(store::kMsgTypeText, "theirs", "", 2002, 1, "0");
  // Five bytes, matching the record's size of "5", so the tap finds the file on the device.
  ASSERT_TRUE(platform::atomicWrite(talkSessionUtil::getFilePath(*file), std::string("plan!")).isOk());
  open(file->msgId);
  // Taken after the opening, so it counts the history view itself; anything above it was opened by
  // a tap.
  const std::size_t base = nav_->viewControllers().size();
  auto top = [&] { return std::string(nav_->viewControllers().back()->className()); };
  auto back = [&] {
    while (nav_->viewControllers().size() > base) nav_->popViewController(false);
    VirtualTime::advance(0.5);
  };
  struct Case {
    const char* what;
    std::function<void()> tap;
    const char* opens;  // nullptr: nothing opens
  };
  const Case cases[] = {
      {"a file on the device", [&] { media_->onClickFile(shown(file->msgId)); }, "CustomQLPreviewController"},
      {"a video", [&] { media_->onClickVideoImage(shown(video->msgId)); }, "DisplayVideoViewController"},
      {"the user's own receipt message", [&] {
         // The flag is set on the shown row, since viewReadStat is given that record. The two
         // receipt cases differ only in the sender.
         auto r = shown(ownReceipt->msgId);
         r->receiptMsgFlag = store::kReceiptMsgFlag;
         media_->viewReadStat(r);
       }, "NotBuiltViewController"},
      {"a received receipt message", [&] {
         auto r = shown(theirReceipt->msgId);
         r->receiptMsgFlag = store::kReceiptMsgFlag;
         media_->viewReadStat(r);
       }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.tap();
    VirtualTime::advance(0.5);
    if (c.opens) {
      // Checked before the name, as otherwise top() would name the history view itself.
      ASSERT_GT(nav_->viewControllers().size(), base);
      EXPECT_EQ(top(), c.opens);
    } else {
      EXPECT_EQ(nav_->viewControllers().size(), base);
    }
    back();
  }
  // Set by the first case's tap on the file and left alone by the later ones; it is an index into
  // the shown records, not a table row.
  EXPECT_EQ(media_->previewFileIndex, view_->getArrayIndexByMsgId(file->msgId));
}

}  // namespace
}  // namespace chat
