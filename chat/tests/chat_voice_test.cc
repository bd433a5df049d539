// The chat's voice on the audio stand-ins, real AMR encoding and the peer's
// file server on loopback, under the test clock: hold-to-talk by touches on
// the button (too short, one second, the 60-second limit and the late
// release, cancel and drag back, refused microphone), the AMR size limit,
// the upload by server kind, the voice-type chooser and the long-voice bar
// with its 60-second pieces, and playback (stop, switch, routes and hints,
// read marks, the next unplayed voice by player branch).
#include "chat/chat_voice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chat/audio_type_choose_view_controller.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_message_table.h"
#include "chat/chat_transfers.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_services.h"
#include "files/file_transfer_service.h"
#include "foundation/build_switches.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/secrets.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "message/voice/aq_player.h"
#include "message/voice/audio_play_for_ios6.h"
#include "message/voice/cl_audio_recorder.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/home.h"
#include "platform/media/audio_input.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_queue.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/audio_session.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/touch.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/emp.h"
#include "store/tests/conv_test_support.h"
#include "store/uvarlo_user.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_voice_text.h"

namespace chat {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using platform::Dictionary;
using platform::VirtualTime;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// The one instant shared by the session's server time, the connection's time and the peer file
// server's clock, so both sides agree on the time. receivedVoice() dates its rows from it too,
// between 100 and 51 seconds earlier.
constexpr std::int32_t kVoicePeerTime = 1700000000;

// Reports the network as usable whatever the host's real state is, so uploads to the loopback peer
// do not depend on the machine that runs the tests.
class VoiceNetwork : public connection::SessionHooks {
 public:
  int netType() override { return 0; }
  bool isNetworkUsable() override { return true; }
};

class ChatVoiceTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    files::installFileServices();
    ChatTransfers::install();
    ChatVoice::install();
    session_ = loginAs("1001");
    session_->serverTime = kVoicePeerTime;
    conn->now = kVoicePeerTime;
    connection::conn::getConn().setSessionHooks(net_);
    connection::conn::getConn().userId.set("1001");
    addConv("2002", 0);
    // The key is read from the app's own Secrets store instead of being written out here, so the
    // client and the peer work from one value.
    peer_.files.install(peer_.http, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    peer_.files.setClock([] { return static_cast<std::int64_t>(kVoicePeerTime); });
    peer_.voice.install(peer_.http);
    // The server must be running before the configuration below is filled in, because its port is
    // read from the started server.
    ASSERT_TRUE(peer_.http.start().isOk());
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(peer_.http.port()));
    c.setFileServerPath("/");
    c.setOtherServerUrl("127.0.0.1");
    c.setOtherServerPort(platform::Value(peer_.http.port()));
    // The limit also decides the upload route: the server-kind test gets the resumable upload at
    // 100 and the plain one at 20. Tests that don't set it use the resumable route.
    foundation::UserDefaults::setMaxSendFileSize(100);
    // Copies three fields at the moment of sending, so later changes to the record don't alter
    // what a test compares. The hook captures this fixture, which is why TearDown() clears it.
    service().setSendHook(
        [this](const store::ConvRecord& r) { sent_.push_back({r.msg_type, r.msg_body, r.file_size}); });
    // A steady tone gives the encoder real sound, so held recordings come out above the AMR size
    // limit.
    media::AudioInput::setSource(media::AudioSource::tone(440));
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    // Taken once the navigation root is in the window. Recording tests expect one more subview
    // while the finger is down and exactly this number afterwards.
    rootCount_ = window_->subviews().size();
  }
  void TearDown() override {
    ChatVoice::shared().resetForTesting();
    // The bar back in text mode for the next test of this program.
    if (screen()->talkButton && screen()->talkButton->tag() == 2) screen()->inputBar().talkAction();
    if (screen()->messageTextField) screen()->messageTextField->resignFirstResponder();
    screen()->inputBar().resetForTesting();
    // Under the test clock, delayed work runs only when time is advanced; this second lets short
    // timers left by the test fire while the screen still exists.
    VirtualTime::advance(1);
    // Uploads still running are stopped by record id, so this has to come before the transfers are
    // reset and before the screen gives up its record array.
    for (const auto& r : screen()->convRecordArray)
      if (service().isUploading(r->msgId)) service().stopUpload(r->msgId);
    ChatTransfers::shared().resetForTesting();
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    VirtualTime::settle();
    window_->setRootViewController(nullptr);
    screen()->resetForTesting();
    service().setSendHook(nullptr);
    // Turns each breach the peer file server noted into a test failure, even when the test's own
    // expectations passed.
    for (const auto& v : peer_.files.violations()) ADD_FAILURE() << v;
    connection::conn::getConn().setSessionHooks(nullptr);
    connection::conn::getConn().userId.set("");
    // A default profile undoes the system version set by the player-branch test, which would
    // otherwise choose the player for later tests.
    platform::setDeviceProfile(platform::DeviceProfile());
    media::AudioSession::shared().resetForTesting();
    media::ProximitySensor::shared().resetForTesting();
    media::AudioInput::resetForTesting();
    media::AudioRecorder::resetForTesting();
    media::AudioOutputQueue::resetForTesting();
    media::AudioPlayer::resetForTesting();
    ConvStoreTest::TearDown();
  }
  static files::FileTransferService& service() { return files::FileTransferService::shared(); }
  static std::shared_ptr<talkSessionViewController> screen() { return talkSessionViewController::getTalkSession(); }
  static ChatVoice& voice() { return ChatVoice::shared(); }

  // The chat of 2002 shown, in hold-to-talk mode when asked.
  void openChat(bool holdToTalk = true, std::int32_t talkType = kTalkTypeSingle, const std::string& convId = "2002") {
    // The screen is one shared instance, so its fields are filled in before it is pushed and a
    // second call reuses the same object. With hold-to-talk off, a call takes 0.1 s of test time,
    // plus 0.3 s if the bar was still in talk mode.
    auto s = screen();
    s->talkType = talkType;
    s->convId = convId;
    s->titleStr = "Bob";
    s->needUpdateTag = true;
    // The same controller object is pushed again below, so it must first leave the stack if an
    // earlier call put it there.
    if (nav_->viewControllers().size() > 1) nav_->popViewController(false);
    nav_->pushViewController(s, false);
    VirtualTime::advance(0.1);
    // The bar keeps its mode between chats: back to text first.
    if (s->talkButton->tag() == 2) {
      ASSERT_TRUE(driver_.tap(*s->talkButton));
      VirtualTime::advance(0.3);
    }
    if (holdToTalk) {
      // Tag 1 on this button means text mode and tag 2 hold-to-talk. The step above left the bar
      // in text mode, so one tap is enough to reach the other.
      ASSERT_TRUE(driver_.tap(*s->talkButton));
      VirtualTime::advance(0.3);
      ASSERT_FALSE(s->pressButton->isHidden());
    }
  }
  ui::Point pressPoint() { return screen()->pressButton->frameOnScreen().center(); }
  // The finger goes down on the hold-to-talk button.
  void press() {
    // The id is kept because the later move and up calls must name the same finger. A negative id
    // means the touch was not placed; the assertion then ends only this helper, not the calling
    // test.
    finger_ = ui::TouchSynthesizer::down(pressPoint());
    ASSERT_GE(finger_, 0);
  }
  // Far above the button, over the table.
  void dragOutside() { ui::TouchSynthesizer::move(finger_, ui::Point(pressPoint().x, 100)); }
  void dragInside() { ui::TouchSynthesizer::move(finger_, pressPoint()); }
  void lift() { ui::TouchSynthesizer::up(finger_); }
  // Until the encoder and every upload have finished.
  void finish() {
    // The encoder queue is checked before the uploads, since a recording still being encoded may
    // not have a record to look up yet. Only records of the chat on screen are examined, so an
    // upload belonging to another chat is not waited for. The limit of 60 is test time, not real
    // time.
    ASSERT_TRUE(VirtualTime::runUntil(
        [&] {
          if (voice().recordQueue().operationCount() != 0) return false;
          for (const auto& r : screen()->convRecordArray)
            if (service().isUploading(r->msgId)) return false;
          return true;
        },
        60));
    // Outlasts the half second that lies between releasing the button and storing the voice.
    VirtualTime::advance(0.6);
  }
  // Reads the database rather than the screen, and always chat 2002 whichever chat is open. Tests
  // take back() as the newest voice; at most 100 rows are fetched before filtering.
  std::vector<RecordPtr> voiceRecords() {
    std::vector<RecordPtr> out;
    for (const auto& r : dao().getConvRecordBy("2002", 100, 0))
      if (r->msg_type == store::kMsgTypeRecord) out.push_back(r);
    return out;
  }
  static std::vector<std::string> filesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    auto names = platform::listFolder(folder);
    // A folder that cannot be listed counts as empty, so an expectation of no files also holds
    // when the folder was never created.
    if (!names.ok()) return out;
    // The name must be longer than the extension, which also keeps the subtraction from wrapping.
    // For "v1.amr" the comparison starts at 6 - 4 = 2 and matches; a file named just ".amr" is
    // left out.
    for (const auto& n : *names)
      if (n.size() > extension.size() && n.compare(n.size() - extension.size(), extension.size(), extension) == 0)
        out.push_back(n);
    return out;
  }
  // Plain recordings and encoded voices live in different folders, so a leftover of either kind
  // can be told apart.
  static std::vector<std::string> wavs() { return filesIn(message::CL_AudioRecorder::recordingFolder(), ".wav"); }
  static std::vector<std::string> amrs() { return filesIn(foundation::StringUtil::newRcvFilePath(), ".amr"); }
  // A missing view counts as not shown. Only the view's own hidden flag is read, not its parents'
  // or its alpha.
  static bool shown(ui::View* v) { return v && !v->isHidden(); }
  static std::string text(const char* key) { return foundation::StringUtil::getLocalizableString(key); }
  // The messages of the alerts shown, each closed.
  std::vector<std::string> alerts() {
    std::vector<std::string> out;
    // Reads and closes one dialog per round, giving the next half a second to come up. The bound
    // of ten rounds keeps a dialog that reopens itself from hanging the test. Calling this
    // consumes the alerts, so a second call normally finds none.
    for (int guard = 0; guard < 10 && !ui::visibleDialogs().empty(); ++guard) {
      ui::Dialog* top = ui::visibleDialogs().front();
      out.push_back(top->dialogTitle() + "|" + top->dialogMessage());
      lastAlert_ = out.back();
      top->pressButton(0);
      VirtualTime::advance(0.5);
    }
    return out;
  }

  // The server is declared first and therefore destroyed last, after the file and voice handlers
  // that were installed on it.
  struct Peer {
    testpeer::PeerHttp http;
    testpeer::PeerFileServer files;
    testpeer::PeerVoiceText voice;
  } peer_;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::shared_ptr<VoiceNetwork> net_ = std::make_shared<VoiceNetwork>();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UIDriver driver_;
  struct Sent {
    std::int32_t msg_type;
    std::string msg_body;
    std::string file_size;
  };
  std::vector<Sent> sent_;
  std::size_t rootCount_ = 0;
  // Static, so it keeps its value from one test to the next; read it only after alerts() has
  // returned at least one entry.
  inline static std::string lastAlert_;
  int finger_ = -1;
};

// ---- recording ----

TEST_F(ChatVoiceTest, HoldToTalkByTable) {
  // One chat serves all rows of the table, so records and files add up: the expected count after
  // the four cases is 0, 1, 1 and 2. Each hold is split in two halves, with any drag in the
  // middle, for example at 1.1 s of 2.2 s.
  struct Case {
    const char* name;
    double hold;
    bool dragOut;
    bool dragBackIn;
    bool sent;
  };
  const Case cases[] = {
      {"0.4 s: too short", 0.4, false, false, false},
      {"0.6 s: one counted second", 0.6, false, false, true},
      {"dragged outside and released there", 2.2, true, false, false},
      {"dragged outside and back in", 2.2, true, true, true},
  };
  openChat();
  std::size_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press();
    VirtualTime::advance(c.hold / 2);
    if (c.dragOut) {
      // The overlays are told apart by index: 0 while recording, 1 for too short, 2 for release to
      // cancel.
      dragOutside();
      EXPECT_TRUE(shown(screen()->inputBar().recordOverlay(2))) << "release to cancel";
      EXPECT_TRUE(screen()->pressButton->isSelected());
    }
    if (c.dragBackIn) {
      dragInside();
      EXPECT_FALSE(shown(screen()->inputBar().recordOverlay(2)));
      EXPECT_TRUE(shown(screen()->inputBar().recordOverlay(0)));
    }
    VirtualTime::advance(c.hold / 2);
    // Leaving the button only changes the overlay. Recording goes on, and whether the voice is
    // dropped depends on where the finger is when it lifts.
    EXPECT_TRUE(voice().isRecording());
    EXPECT_EQ(window_->subviews().size(), rootCount_ + 1) << "the covering view";
    lift();
    EXPECT_EQ(window_->subviews().size(), rootCount_);
    if (c.hold < 0.5) {
      EXPECT_TRUE(shown(screen()->inputBar().recordOverlay(1))) << "too short";
      EXPECT_FALSE(screen()->pressButton->isUserInteractionEnabled());
      // The two steps bracket the one-second life of the hint: still there at 0.99 s, gone at 1.01
      // s. The button ignores touches for the same time, so the next case must not press before
      // then.
      VirtualTime::advance(0.99);
      EXPECT_TRUE(shown(screen()->inputBar().recordOverlay(1)));
      VirtualTime::advance(0.02);
      EXPECT_FALSE(shown(screen()->inputBar().recordOverlay(1)));
      EXPECT_TRUE(screen()->pressButton->isUserInteractionEnabled());
    }
    finish();
    if (c.sent) ++expected;
    const auto records = voiceRecords();
    ASSERT_EQ(records.size(), expected);
    // Cancelled and short recordings leave no file; each sent one its AMR
    // alone, never its plain recording.
    EXPECT_EQ(amrs().size(), expected);
    EXPECT_TRUE(wavs().empty());
    if (!c.sent) continue;
    const auto& r = records.back();
    // Seconds are rounded to the nearest whole: 0.6 s is stored as 1 and 2.2 s as 2.
    EXPECT_EQ(r->file_size, c.hold < 1 ? "1" : "2");
    EXPECT_EQ(r->file_name, r->msg_body + ".amr");
    ASSERT_EQ(sent_.size(), expected) << "the message goes out once its file is on the server";
    EXPECT_EQ(sent_.back().msg_type, store::kMsgTypeRecord);
    EXPECT_EQ(sent_.back().file_size, r->file_size);
    // The body of the sent message is the key under which the peer holds the file, which ties the
    // message to the uploaded bytes.
    auto held = peer_.files.held(sent_.back().msg_body);
    ASSERT_TRUE(held);
    EXPECT_GT(held->size, kVoiceAmrMinimumBytes);
    EXPECT_EQ(held->bytes.substr(0, 6), "#!AMR\n");
  }
  const auto records = voiceRecords();
  EXPECT_NE(records[0]->msg_body, records[1]->msg_body) << "two recordings within seconds keep their own names";
}

TEST_F(ChatVoiceTest, TheLimitEndsTheRecordingOnceAndTheLateReleaseOnlyTakesTheCover) {
  openChat();
  press();
  // 59.49 s still rounds to 59; the further 0.02 s passes 59.5 s, which rounds to 60 and ends the
  // recording with the finger still down.
  VirtualTime::advance(59.49);
  EXPECT_TRUE(voice().isRecording());
  VirtualTime::advance(0.02);
  EXPECT_FALSE(voice().isRecording()) << "60 counted at 59.5 s";
  EXPECT_EQ(screen()->secondValue, 60);
  // alerts() joins title and message in that order, so the key without "_title" supplies the title
  // here and the one ending in "_title" the message.
  EXPECT_EQ(alerts(), (std::vector<std::string>{text("chats_talksession_message_audio_tips") + "|" +
                                                text("chats_talksession_message_audio_tips_title")}));
  finish();
  // The voice was already stored and sent with the finger down. The release may only remove the
  // covering view; the second finish() gives a wrongly repeated send the time to appear.
  lift();
  finish();
  ASSERT_EQ(voiceRecords().size(), 1u);
  EXPECT_EQ(voiceRecords().front()->file_size, "60");
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(window_->subviews().size(), rootCount_) << "the app's own views stay";
  EXPECT_EQ(window_->subviews().front().get(), nav_->view().get());
  EXPECT_TRUE(screen()->talkButton->isUserInteractionEnabled());
}

TEST_F(ChatVoiceTest, AVoiceReleasedJustBeforeAnotherChatOpensGoesToNeither) {
  addConv("2003", 0);
  openChat();
  press();
  VirtualTime::advance(1.2);
  lift();
  // Back to text and into 2003 within the half second before the store.
  openChat(false, kTalkTypeSingle, "2003");
  // openChat() has used 0.1 s for the push and 0.3 s for the tap back to text, 0.4 s in all. The
  // half-second mark is therefore crossed here, with 2003 already on the screen.
  finish();
  EXPECT_TRUE(voiceRecords().empty());
  for (const auto& r : dao().getConvRecordBy("2003", 100, 0)) EXPECT_NE(r->msg_type, store::kMsgTypeRecord);
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(wavs().empty());
  EXPECT_TRUE(amrs().empty());
}

TEST_F(ChatVoiceTest, ARecordingWithoutSoundLeavesNoFile) {
  openChat(false);
  const std::string folder = message::CL_AudioRecorder::recordingFolder();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  ASSERT_TRUE(platform::atomicWrite(folder + "/empty.wav", "").isOk());
  ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::newRcvFilePath() + "/empty.amr", "#!AMR\n").isOk());
  // Enters at the step after recording, with a file name and a length in seconds, so no touch or
  // recorder is involved. The AMR planted under the same stem holds only its 6-byte header.
  voice().recordAudioForUpload(Dictionary{{"cur_audio_name", "empty.wav"}, {"cur_audio_second", "2"}});
  finish();
  EXPECT_TRUE(voiceRecords().empty());
  EXPECT_TRUE(wavs().empty());
  EXPECT_TRUE(amrs().empty());
}

TEST_F(ChatVoiceTest, AVoiceRefusedByAServiceAccountLeavesNeitherFile) {
  openChat(false);
  // Set after the chat has opened, so the bar was built for a single chat and only the storing
  // step meets the service account.
  screen()->talkType = kTalkTypeServiceAccount;
  const std::string folder = message::CL_AudioRecorder::recordingFolder();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  ASSERT_TRUE(platform::atomicWrite(folder + "/ps.wav", std::string(4000, '\1')).isOk());
  const std::string amr = foundation::StringUtil::newRcvFilePath() + "/ps.amr";
  // 6 + 400 = 406 bytes, well above the size limit, so the files cannot be removed for being too
  // small.
  ASSERT_TRUE(platform::atomicWrite(amr, "#!AMR\n" + std::string(400, '\x24')).isOk());
  voice().recordAudioForUpload(Dictionary{{"cur_audio_name", "ps.wav"}, {"cur_audio_second", "3"}});
  finish();
  EXPECT_TRUE(voiceRecords().empty());
  EXPECT_TRUE(wavs().empty());
  EXPECT_TRUE(amrs().empty());
}

TEST_F(ChatVoiceTest, ARefusedMicrophoneShowsTheHintAndRecordsNothing) {
  // The answer has to be scripted before the press, which is when the microphone is asked for. The
  // 1.5 s hold would otherwise be long enough to send a voice.
  media::AudioSession::shared().scriptPermissionAnswer(media::AudioSession::PermissionAnswer::Deny);
  openChat();
  press();
  VirtualTime::advance(1.5);
  EXPECT_FALSE(voice().isRecording());
  dragOutside();
  EXPECT_FALSE(shown(screen()->inputBar().recordOverlay(2))) << "drags change nothing";
  lift();
  EXPECT_EQ(window_->subviews().size(), rootCount_);
  EXPECT_TRUE(screen()->talkButton->isUserInteractionEnabled());
  // This call also closes the alert and leaves its text in lastAlert_, which the next check reads.
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(lastAlert_.find(text("chats_talksession_record_hint")), std::string::npos);
  finish();
  EXPECT_TRUE(voiceRecords().empty());
  EXPECT_TRUE(wavs().empty());
}

TEST_F(ChatVoiceTest, AnAmrOf199BytesIsDroppedAnd200Sent) {
  openChat(false);
  const std::string folder = message::CL_AudioRecorder::recordingFolder();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  // The dropped size runs first, so the record count goes from 0 to 1 and the single sent message
  // must be the 200-byte one.
  for (int size : {199, 200}) {
    SCOPED_TRACE(size);
    const std::string stem = "clip" + std::to_string(size);
    ASSERT_TRUE(platform::atomicWrite(folder + "/" + stem + ".wav", std::string(4000, '\1')).isOk());
    const std::string amr = foundation::StringUtil::newRcvFilePath() + "/" + stem + ".amr";
    // The header takes 6 bytes, so the filler is 193 or 194 bytes. The peer later holds exactly
    // 200, which shows that the planted file is the one measured and uploaded.
    ASSERT_TRUE(platform::atomicWrite(amr, "#!AMR\n" + std::string(static_cast<std::size_t>(size - 6), '\x24')).isOk());
    voice().recordAudioForUpload(Dictionary{{"cur_audio_name", stem + ".wav"}, {"cur_audio_second", "3"}});
    finish();
    ASSERT_EQ(voiceRecords().size(), size == 200 ? 1u : 0u);
    if (size == 199) {
      EXPECT_FALSE(platform::pathExists(amr));
    }
  }
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_.front().file_size, "3");
  auto held = peer_.files.held(sent_.front().msg_body);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->size, 200);
}

TEST_F(ChatVoiceTest, TheUploadFollowsTheServerKindAndARobotOfAnotherBuildHearsVoiceToText) {
  addEmp(8008, "小智");
  // Written straight into the employee row; the isTalkWithiRobot() check in the loop confirms that
  // the screen recognises it.
  raw->exec("UPDATE employee SET emp_code='iRobot' WHERE emp_id=8008");
  addConv("8008", 0);
  peer_.voice.setText("开会");
  const std::string vesk = platform::AppHome::bundleRoot();
  // Another firm's build: a main bundle of that name.
  const std::string other = platform::AppHome::tmp() + "/plahu-main";
  foundation::testing::writePlist(other + "/Info.plist", Dictionary{{"AppBundleName", "PLAHUBundle"}});
  struct Case {
    const char* name;
    int limit;
    bool robot;
    bool otherBuild;
    const char* route;  // resumable, plain, text
  };
  const Case cases[] = {{"resumable", 100, false, false, "resumable"},
                        {"plain at 20", 20, false, false, "plain"},
                        {"the robot of this build", 100, true, false, "resumable"},
                        {"the robot of another build", 100, true, true, "text"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The peer's counters run on through all the cases, so the route is judged by which of them
    // grew since this point.
    const auto tokens = peer_.files.tokenRequests();
    const auto older = peer_.files.olderUploads();
    const auto voicePosts = peer_.voice.posts().size();
    foundation::UserDefaults::setMaxSendFileSize(c.limit);
    openChat(true, kTalkTypeSingle, c.robot ? "8008" : "2002");
    // The shared screen would otherwise keep the members of the previous case, and with them its
    // answer about the robot.
    screen()->convEmps = {};
    if (c.robot) screen()->convEmps = {dao().getEmployeeById("8008")};
    ASSERT_EQ(screen()->isTalkWithiRobot(), c.robot);
    press();
    VirtualTime::advance(1.2);
    lift();
    // The bundle changes only after the release: the recording is made under this build, while
    // encoding and the choice of route run under the other. The original root is put back once the
    // queue has drained.
    if (c.otherBuild) platform::AppHome::setBundleRoot(other);
    ASSERT_EQ(foundation::UIAdapterUtil::isVESKApp(), !c.otherBuild);
    ASSERT_TRUE(VirtualTime::runUntil([&] { return voice().recordQueue().operationCount() == 0; }, 10));
    VirtualTime::advance(0.6);
    platform::AppHome::setBundleRoot(vesk);
    finish();
    // The voice-to-text post is not an upload, so finish() does not wait for it.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return !service().isPostingVoice(screen()->convRecordArray.back()->msgId); }, 30));
    // The first match wins: a voice-to-text post decides the result even if files were uploaded as
    // well, and a plain upload counts before a token request.
    const std::string route = peer_.voice.posts().size() > voicePosts ? "text"
                              : peer_.files.olderUploads() > older   ? "plain"
                              : peer_.files.tokenRequests() > tokens ? "resumable"
                                                                     : "none";
    EXPECT_EQ(route, c.route);
  }
}

// ---- the chooser and the long-voice bar ----

TEST_F(ChatVoiceTest, TheChooserSwitchesHoldToTalkAndShowsTheLongVoiceBar) {
  openChat(false);
  auto chooser = std::make_shared<audioTypeChooseViewController>();
  chooser->view();
  auto& s = *screen();
  // The short button is a toggle: the first press brings hold-to-talk and hides the text view, the
  // second returns to text and gives the field the focus. The long button then has a focus to take
  // away.
  chooser->shortButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  VirtualTime::settle();
  EXPECT_EQ(s.talkButton->tag(), 2);
  EXPECT_FALSE(s.pressButton->isHidden());
  EXPECT_TRUE(s.textView->isHidden());
  chooser->shortButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  VirtualTime::settle();
  EXPECT_EQ(s.talkButton->tag(), 1);
  EXPECT_TRUE(s.pressButton->isHidden());
  EXPECT_TRUE(s.messageTextField->isFirstResponder());
  chooser->longButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  VirtualTime::advance(0.3);
  EXPECT_TRUE(voice().isLongAudioShown());
  EXPECT_FALSE(s.messageTextField->isFirstResponder());
}

TEST_F(ChatVoiceTest, TheLongVoiceBarSendsPiecesOfSixtySecondsOneSecondApart) {
  openChat(false);
  voice().longAudioType();
  auto& s = *screen();
  // Stopped right after the start: a piece of length 1.
  ASSERT_TRUE(driver_.tap(*voice().longAudioPlayButton()));
  // The counter shows 1 as soon as recording starts, not 0. A piece's length is thus its elapsed
  // whole seconds plus one, which gives 1 for a stop after 0.5 s.
  EXPECT_EQ(ui::UIDriver::textOf(*voice().updateLongTimeLabel()), platform::format(text("second"), {1}));
  VirtualTime::advance(0.5);
  ASSERT_TRUE(driver_.tap(*voice().longAudioPlayButton()));
  finish();
  ASSERT_EQ(voiceRecords().size(), 1u);
  EXPECT_EQ(voiceRecords().back()->file_size, "1");

  // 150 s running: 60, 60, then closing sends the rest.
  ASSERT_TRUE(driver_.tap(*voice().longAudioPlayButton()));
  std::vector<double> starts{platform::clock().monotonicNow()};
  for (int second = 1; second <= 150; ++second) {
    // A new piece is recognised by the change from not recording to recording across one step.
    // Sampling once a second is enough because the gap between pieces is also one second.
    const bool wasRecording = voice().isRecording();
    VirtualTime::advance(1);
    if (!wasRecording && voice().isRecording()) starts.push_back(platform::clock().monotonicNow());
    // Checked at every step, the gaps between pieces included: the bar counts as running, with tag
    // 2, even while no recorder is active.
    ASSERT_FALSE(s.backButton->isEnabled()) << second;
    ASSERT_FALSE(s.addButton->isEnabled()) << second;
    ASSERT_EQ(voice().longAudioPlayButton()->tag(), 2) << second;
  }
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_DOUBLE_EQ(starts[1] - starts[0], 60.0) << "59 s recorded, then 1 s to the next";
  EXPECT_DOUBLE_EQ(starts[2] - starts[1], 60.0);
  // The third piece began at 120 s, so closing at 150 s leaves 30 elapsed seconds, stored as 31.
  // The full pieces record 59 s and are stored as 60 in the same way.
  voice().longAudioCloseAction();
  finish();
  std::vector<std::string> sizes;
  for (const auto& r : voiceRecords()) sizes.push_back(r->file_size);
  EXPECT_EQ(sizes, (std::vector<std::string>{"1", "60", "60", "31"}));
  EXPECT_TRUE(s.backButton->isEnabled());
  EXPECT_FALSE(voice().isLongAudioShown());
  EXPECT_EQ(voice().longAudioPlayButton()->tag(), 1);
}

// ---- playback ----

class ChatVoicePlaybackTest : public ChatVoiceTest {
 protected:
  // A received voice (unplayed when asked) with a real AMR file.
  // 50 frames of mode 4 a second.
  static std::string speechAmr(int seconds) {
    std::string bytes = "#!AMR\n";
    // A frame is one header byte, 0x24 with mode 4 in bits 3 to 6, and 19 bytes of data. One
    // second is 50 * 20 = 1000 bytes after the 6-byte file header. The data changes from frame to
    // frame.
    for (int i = 0; i < 50 * seconds; ++i) bytes += '\x24' + std::string(19, static_cast<char>(i));
    return bytes;
  }
  // Writes the file under the stem while the record may carry another name through fileName, which
  // lets a test separate the two. Empty bytes mean generated speech of the given length. The row
  // goes straight into the database, so a chat opened earlier must be opened again to show it.
  RecordPtr receivedVoice(const std::string& stem, bool unplayed, int seconds = 1, std::string bytes = "",
                          std::string fileName = "") {
    const std::string amr = foundation::StringUtil::newRcvFilePath() + "/" + stem + ".amr";
    EXPECT_TRUE(platform::atomicWrite(amr, bytes.empty() ? speechAmr(seconds) : bytes).isOk());
    // A fresh number keeps each message distinct. It also moves the time forward: 9001 gives 99
    // seconds before the peer time and 9002 gives 98, so rows sort in the order they were made.
    const int origin = ++origin_;
    Dictionary d = msg("2002", 2002, std::to_string(origin), std::to_string(kVoicePeerTime - 100 + origin % 50), stem,
                       store::kMsgTypeRecord);
    d.set("file_name", fileName.empty() ? stem + ".amr" : fileName);
    d.set("file_size", std::to_string(seconds));
    d.set("read_flag", 0);
    d.set("is_set_redstate", unplayed ? 1 : 0);
    auto row = dao().addConvRecord_temp(d);
    EXPECT_TRUE(row);
    // The record is read back from the database and is a snapshot; tests fetch it again to see
    // marks changed by playback.
    const std::string id = (*row)["msg_id"].stringValue();
    return dao().getConvRecordByMsgId(id);
  }
  std::int32_t indexOf(const RecordPtr& r) { return screen()->getArrayIndexByMsgId(r->msgId); }
  ui::TableViewCell* cellOf(const RecordPtr& r) {
    const auto path = screen()->getIndexPathByIndex(indexOf(r));
    // The table may have no cell for a row outside the visible part, so the row is scrolled in
    // first. Callers still check for null.
    driver_.scrollToRow(*screen()->chatTableView, path);
    return screen()->chatTableView->cellForRow(path);
  }
  // Taps the bubble and waits until its voice is decoded.
  void tapVoice(const RecordPtr& r) {
    ui::TableViewCell* cell = cellOf(r);
    ASSERT_TRUE(cell);
    // A cell the table made for an earlier test of this program, before the
    // voice hook was installed, gets it now (the launch installs it first).
    if (cell->viewWithTag(msgtag::kVoice)->gestureRecognizers().empty()) voice().addPlayAudioToCell(*cell);
    ASSERT_TRUE(driver_.tap(*cell->viewWithTag(msgtag::kVoice)));
    // Waits for decoding to end, not for playback to start, so a refused voice gets through here
    // as well.
    ASSERT_TRUE(VirtualTime::runUntil([] { return !voice().isDecoding(); }, 5));
  }
  static std::string hintText() {
    // The cast gives null both for a missing view and for one that isn't a label, and the text is
    // then empty.
    auto* label = dynamic_cast<ui::Label*>(screen()->inputBar().listenBanner()->viewWithTag(2));
    return label ? label->text() : "";
  }
  static double hintAlpha() { return screen()->inputBar().listenBanner()->alpha(); }
  void earpiece(bool on) {
    auto db = store::uVarloUser::getDatabase();
    // The setting is stored on the user's row, which has to exist before it can be updated; the
    // first call creates it.
    if (!db->searchUserObjectByUserid("1001")) {
      ASSERT_TRUE(db->initDatabase());
      ASSERT_TRUE(db->addCurrentUser(Dictionary{{"user_id", "1001"}, {"user_name", "alice"}}));
    }
    db->updateReceiverModeState(on ? 1 : 0, 1001);
  }
  int origin_ = 9000;
};

TEST_F(ChatVoicePlaybackTest, TappingThePlayingBubbleStopsItAnotherSwitchesAndTheScratchFileGoes) {
  auto first = receivedVoice("v1", false, 3);
  auto second = receivedVoice("v2", false, 3);
  openChat(false);
  tapVoice(first);
  EXPECT_EQ(screen()->curRecordPath, foundation::StringUtil::newRcvFilePath() + "/v1.amr");
  ASSERT_TRUE(voice().audioplayios6() && voice().audioplayios6()->player());
  EXPECT_TRUE(voice().audioplayios6()->player()->isRunning());
  EXPECT_TRUE(platform::pathExists(ChatVoice::scratchWavPath()));
  // rfind() with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(ChatVoice::scratchWavPath().rfind(platform::AppHome::tmp(), 0), 0u) << "only the private temporary folder";
  tapVoice(second);
  EXPECT_EQ(screen()->curRecordPath, foundation::StringUtil::newRcvFilePath() + "/v2.amr");
  EXPECT_TRUE(voice().audioplayios6()->player()->isRunning());
  VirtualTime::advance(0.5);
  // The same bubble a second time while it plays: this one stops, whereas the tap on the other
  // bubble above switched voices without a stop in between.
  tapVoice(second);
  VirtualTime::advance(0.5);
  EXPECT_FALSE(voice().audioplayios6()->player()->isRunning());
  EXPECT_TRUE(screen()->curRecordPath.empty());
  EXPECT_FALSE(platform::pathExists(ChatVoice::scratchWavPath()));
}

TEST_F(ChatVoicePlaybackTest, TheVoiceIsDecodedOffTheMainThreadAndPlaysWhenReady) {
  auto v = receivedVoice("v1", false, 3);
  openChat(false);
  ASSERT_TRUE(cellOf(v));
  // Called directly rather than through tapVoice(), which would wait for the decoder and hide the
  // state checked here.
  voice().startPlayAudio(indexOf(v), nullptr);
  // Back from the tap before any decoding: its result comes through the loop.
  EXPECT_TRUE(voice().isDecoding());
  EXPECT_FALSE(voice().audioplayios6() && voice().audioplayios6()->player() &&
               voice().audioplayios6()->player()->isRunning());
  ASSERT_TRUE(VirtualTime::runUntil([] { return !voice().isDecoding(); }, 5));
  ASSERT_TRUE(voice().audioplayios6() && voice().audioplayios6()->player());
  EXPECT_TRUE(voice().audioplayios6()->player()->isRunning());
}

// A received file of one-byte NO_DATA frames would decode to 320 times its
// size; one longer than its record's seconds allow is refused.
TEST_F(ChatVoicePlaybackTest, AHostileVoiceIsRefusedWithThePlayersFailureAndWritesNothing) {
  // (15 << 3) | 0x04 is 0x7C: frame type 15, NO_DATA, with the quality bit set and no data after
  // it.
  const char noData = static_cast<char>((15 << 3) | 0x04);
  struct Case {
    const char* name;
    int seconds;
    std::size_t frames;
  };
  // At 50 frames a second, 102400 frames last 2048 s against a stated 60 s and would decode to
  // 102400 * 320 bytes, about 31 MiB. The second case is small, but its 500 frames last 10 s
  // against a stated 2 s.
  for (const Case& c : {Case{"past the cap", 60, 100 * 1024}, Case{"past its own seconds", 2, 50 * 10}}) {
    SCOPED_TRACE(c.name);
    auto v = receivedVoice(std::string("h") + std::to_string(c.seconds), false, c.seconds,
                           "#!AMR\n" + std::string(c.frames, noData));
    openChat(false);
    tapVoice(v);
    EXPECT_TRUE(screen()->curRecordPath.empty());
    EXPECT_FALSE(voice().audioplayios6() && voice().audioplayios6()->player() &&
                 voice().audioplayios6()->player()->isRunning());
    EXPECT_FALSE(platform::pathExists(ChatVoice::scratchWavPath()));
    ui::TableViewCell* cell = cellOf(v);
    ASSERT_TRUE(cell);
    auto* wave = dynamic_cast<ui::ImageView*>(cell->viewWithTag(msgtag::kVoiceWave));
    ASSERT_TRUE(wave);
    EXPECT_FALSE(wave->isAnimating());
  }
  // The screen stays usable: a sound voice plays next.
  auto sound = receivedVoice("ok", false, 2);
  openChat(false);
  tapVoice(sound);
  ASSERT_TRUE(voice().audioplayios6() && voice().audioplayios6()->player());
  EXPECT_TRUE(voice().audioplayios6()->player()->isRunning());
}

TEST_F(ChatVoicePlaybackTest, AReceivedNameIsNeverJoinedAsAPath) {
  // A voice file outside the received-files folder, named by a path.
  const std::string outside = foundation::StringUtil::getFileDir() + "/outside.amr";
  // The file holds playable speech, so a refusal cannot be put down to its content. "inside.amr"
  // also exists, but the record does not name it.
  ASSERT_TRUE(platform::atomicWrite(outside, speechAmr(2)).isOk());
  auto v = receivedVoice("inside", false, 2, "", "../outside.amr");
  openChat(false);
  tapVoice(v);
  EXPECT_TRUE(screen()->curRecordPath.empty());
  EXPECT_FALSE(voice().audioplayios6() && voice().audioplayios6()->player() &&
               voice().audioplayios6()->player()->isRunning());
  platform::removeItem(outside);
}

TEST_F(ChatVoicePlaybackTest, TheRouteFollowsTheEarpieceSettingAndTheProximitySensor) {
  auto v = receivedVoice("v1", false, 5);
  openChat(false);
  // Set before the tap, since the route and its hint are checked as soon as the voice has been
  // decoded.
  earpiece(true);
  tapVoice(v);
  EXPECT_EQ(media::AudioSession::shared().category(), media::AudioSessionCategory::PlayAndRecord);
  EXPECT_EQ(hintText(), text("handset_model"));
  EXPECT_EQ(hintAlpha(), 1.0);
  // The first step stays within the hint's one second; the second reaches 2.1 s, which leaves room
  // for the fade to finish.
  VirtualTime::advance(0.9);
  EXPECT_EQ(hintAlpha(), 1.0);
  VirtualTime::advance(1.2);
  EXPECT_EQ(hintAlpha(), 0.0) << "faded after 1 s";
  media::ProximitySensor::shared().raise(false);
  VirtualTime::settle();
  EXPECT_EQ(media::AudioSession::shared().category(), media::AudioSessionCategory::PlayAndRecord)
      << "the earpiece choice ignores the sensor";

  earpiece(false);
  tapVoice(v);  // stops
  VirtualTime::advance(0.5);
  tapVoice(v);
  EXPECT_EQ(media::AudioSession::shared().category(), media::AudioSessionCategory::Playback);
  // With the earpiece setting off, true from the sensor moves the sound to the earpiece and false
  // returns it to the speaker, this time with a hint of its own.
  media::ProximitySensor::shared().raise(true);
  VirtualTime::settle();
  EXPECT_EQ(media::AudioSession::shared().category(), media::AudioSessionCategory::PlayAndRecord) << "at the ear";
  media::ProximitySensor::shared().raise(false);
  VirtualTime::settle();
  EXPECT_EQ(media::AudioSession::shared().category(), media::AudioSessionCategory::Playback);
  EXPECT_EQ(hintText(), text("handset_to_speakers"));
  EXPECT_EQ(hintAlpha(), 1.0);
}

TEST_F(ChatVoicePlaybackTest, AnUnplayedVoiceIsMarkedReadAndOnlyTheSystemPlayerGoesOnToTheNext) {
  struct Case {
    const char* version;
    bool next;
  };
  for (const Case c : {Case{"5.1", true}, Case{"9.0", false}}) {
    SCOPED_TRACE(c.version);
    platform::DeviceProfile profile;
    profile.systemVersion = c.version;
    platform::setDeviceProfile(profile);
    // The order matters: the system player has to pass over the played voice in the middle and
    // reach the third. The version in each stem gives the second round its own files.
    auto first = receivedVoice(std::string("a") + c.version, true);
    auto played = receivedVoice(std::string("b") + c.version, false);
    auto unplayed = receivedVoice(std::string("c") + c.version, true);
    openChat(false);
    ui::TableViewCell* cell = cellOf(first);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(shown(cell->viewWithTag(msgtag::kNewMark)));
    tapVoice(first);
    EXPECT_FALSE(shown(cellOf(first)->viewWithTag(msgtag::kNewMark)));
    EXPECT_EQ(dao().getConvRecordByMsgId(std::to_string(first->msgId))->is_set_redstate, 0);
    // Long enough for the first one-second voice to end, but too short for the one that follows
    // it, so curRecordPath still names the running voice when it is checked.
    VirtualTime::advance(1.5);
    EXPECT_EQ(screen()->curRecordPath.empty(), !c.next);
    if (c.next) {
      EXPECT_EQ(screen()->curRecordPath, foundation::StringUtil::newRcvFilePath() + "/" + unplayed->file_name);
    }
    // Reaching a voice automatically marks it read just as a tap does; with the other player it
    // keeps its mark.
    EXPECT_EQ(dao().getConvRecordByMsgId(std::to_string(unplayed->msgId))->is_set_redstate, c.next ? 0 : 1);
    voice().stopPlayAudio();
    VirtualTime::advance(2);
    // Emptied by hand so the next round, which expects an empty path, does not inherit one from
    // here.
    screen()->curRecordPath.clear();
  }
}

}  // namespace
}  // namespace chat
