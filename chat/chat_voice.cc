/*
 * Records, encodes, sends and plays the voice messages of the one chat screen. A held press or the
 * long-voice bar starts a Take: the recorder writes a WAV while a queued operation encodes it to
 * AMR, and stopTake either marks the take for removal or passes it to recordAudioForUpload, which
 * stores the message and starts its transfer. Playback decodes an AMR into one scratch WAV and can
 * run on to the next unread voice. State is split between the singleton and the screen
 * (secondValue, curRecordPath) and changes on the main thread; serial numbers and pointer
 * comparisons drop callbacks that arrive late.
 */
#include "chat/chat_voice.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "chat/audio_type_choose_view_controller.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_message_table.h"
#include "chat/chat_seams.h"
#include "chat/chat_transfers.h"
#include "chat/render/chat_cell_hooks.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "foundation/build_switches.h"
#include "foundation/folder_size_and_list.h"
#include "foundation/log_util.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/user_tips_util.h"
#include "message/voice/amr_to_wav.h"
#include "message/voice/aq_player.h"
#include "message/voice/audio_play_for_ios6.h"
#include "message/voice/cl_audio_recorder.h"
#include "message/voice/voice_converter.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/home.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_session.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/popover.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/user_info.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace chat {

namespace ui = platform::ui;
namespace media = platform::media;
namespace StringUtil = foundation::StringUtil;

// One recording: its files, and what happens once its encoder is done.
struct ChatVoice::Take {
  // The bare file name travels in the upload dictionary, where recordAudioForUpload rebuilds both
  // paths from it; the full paths serve the encoder and the clean-up after a discarded take.
  std::string wavName;
  std::string wavPath;
  std::string amrPath;
  // Set on main: the recording is cancelled (its files go once encoded).
  bool discard = false;
  // Set on main when the encoding operation has returned.
  bool encoded = false;
  // The upload waiting for the encoder (the 0.5 s passed first).
  std::optional<platform::Dictionary> pendingUpload;
};

namespace {

std::string voiceText(const char* key) { return StringUtil::getLocalizableString(key); }

// Resolves a picture by its resource name, used for button faces and animation frames alike.
ui::Image voiceImage(const std::string& name) { return StringUtil::getImageByResName(name); }

// The file name before its first ".".
std::string voiceStemOf(const std::string& name) { return name.substr(0, name.find('.')); }

// Gives "b.amr" for "a/b.amr", and the whole text when there is no slash. Playback compares this
// part with a record's file_name, and the log shows it instead of the full path.
std::string lastComponent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty path and a file already gone are both accepted, so every clean-up road can call it
// without checking first.
void removeVoiceFile(const std::string& path) {
  if (!path.empty() && platform::pathExists(path)) platform::removeItem(path);
}

// Both ends are included: "voice_send_play_%d.png" with 1 and 3 gives the pictures 1, 2 and 3 in
// that order.
std::vector<ui::Image> voiceFrames(const char* format, int first, int last) {
  std::vector<ui::Image> frames;
  for (int i = first; i <= last; ++i) frames.push_back(voiceImage(platform::format(format, {i})));
  return frames;
}

// A bubble animation template: frames and timing the playing cell copies.
std::shared_ptr<ui::ImageView> voicePlayTemplate(const char* format) {
  // The third frame doubles as the resting picture. A repeat count of 0 means the animation runs
  // without end, so something has to stop it: that is the task of stopAudioPlayImage.
  auto view = std::make_shared<ui::ImageView>(voiceImage(platform::format(format, {3})));
  view->setAnimationImages(voiceFrames(format, 1, 3));
  view->setAnimationDuration(1.0);
  view->setAnimationRepeatCount(0);
  return view;
}

// Asks isViewLoaded first, because asking a controller for its view would otherwise load it. A
// loaded view without a window belongs to a screen that is not on display.
bool chatScreenShown(talkSessionViewController& screen) {
  return screen.isViewLoaded() && screen.view()->window() != nullptr;
}

}  // namespace

// ---- the instance and its installation ----

ChatVoice::ChatVoice() = default;

// Allocated once and not destroyed, so timers, queued blocks and observers can call shared() at
// any moment instead of keeping a pointer to the instance.
ChatVoice& ChatVoice::shared() {
  static auto* voice = new ChatVoice();
  return *voice;
}

// Fetched anew at each use rather than stored. The result is dereferenced at once, so the chat
// screen has to exist before any method that touches it runs.
talkSessionViewController& ChatVoice::screen() const { return *talkSessionViewController::getTalkSession(); }

// Made on first use; it holds the encoding operations, which run for as long as their recordings
// do.
platform::OperationQueue& ChatVoice::recordQueue() {
  if (!recordQueue_) recordQueue_ = std::make_unique<platform::OperationQueue>("recordQueue");
  return *recordQueue_;
}

void ChatVoice::install() {
  // The input bar's slots are set on every call (they are plain values);
  // the cell hook and the observers only once.
  updateChatInputSlots([](ChatInputSlots& slots) {
    slots.holdToTalk = [](talkSessionViewController&, std::uint32_t event) {
      auto& voice = ChatVoice::shared();
      switch (event) {
        case ui::kControlEventTouchDown:
          voice.recordTouchDown();
          break;
        case ui::kControlEventTouchDragOutside:
          voice.recordTouchDragOutside();
          break;
        case ui::kControlEventTouchDragInside:
          voice.recordTouchDragIn();
          break;
        case ui::kControlEventTouchUpInside:
          voice.recordTouchUpInside();
          break;
        case ui::kControlEventTouchUpOutside:
          voice.recordTouchUpOutside();
          break;
        default:
          break;
      }
    };
    // One chooser, kept with its popover.
    slots.audioTypeChooser = [](talkSessionViewController&) -> std::shared_ptr<ui::ViewController> {
      static auto* chooser = new std::shared_ptr<audioTypeChooseViewController>(
          std::make_shared<audioTypeChooseViewController>());
      return *chooser;
    };
  });
  // A second pass would wrap the cell hook around itself, and each voice bubble would then get two
  // tap recognizers; the observers would be registered twice as well.
  static bool installed = false;
  if (installed) return;
  installed = true;
  updateChatScreenCellHooks([](ChatCellHooks& hooks) {
    // The earlier hook is moved into the new one and runs before it, so whatever was attached to
    // the cell by others stays in effect.
    hooks.addPlayAudioToCell = [before = std::move(hooks.addPlayAudioToCell)](ui::TableViewCell& cell) {
      ChatCellHooks::attach(before, cell);
      ChatVoice::shared().addPlayAudioToCell(cell);
    };
  });
  auto& center = platform::NotificationCenter::defaultCenter();
  // The chooser's choice reaches the chat only while it shows.
  center.addObserver(&shared(), kShortAudioNotification, {}, [](const platform::Notification&) {
    if (chatScreenShown(ChatVoice::shared().screen())) ChatVoice::shared().shortAudioType();
  });
  center.addObserver(&shared(), kLongAudioNotification, {}, [](const platform::Notification&) {
    if (chatScreenShown(ChatVoice::shared().screen())) ChatVoice::shared().longAudioType();
  });
  center.addObserver(&shared(), message::kPlaybackQueueStoppedNotification, {},
                     [](const platform::Notification&) { ChatVoice::shared().playbackQueueStopped(); });
  // The old output went away (headphones pulled): back to the speaker.
  center.addObserver(&shared(), platform::AVAudioSessionRouteChangeNotification, {},
                     [](const platform::Notification& n) {
                       // sessionReady_ is set by the first recording, so a route change before
                       // that leaves the session's category alone.
                       if (!ChatVoice::shared().sessionReady_) return;
                       const int reason = n.userInfo[platform::AVAudioSessionRouteChangeReasonKey].intValue();
                       if (reason == media::kAudioRouteChangeReasonOldDeviceUnavailable)
                         media::AudioSession::shared().setCategory(media::AudioSessionCategory::Playback);
                     });
}

// ---- the input bar's views ----

ui::View* ChatVoice::talkIconView() const { return screen().inputBar().recordOverlay(0); }
// Shown for one second after a press that was too short to send. Like the other two overlays it
// may be null, which the callers check.
ui::View* ChatVoice::talkIconWarningView() const { return screen().inputBar().recordOverlay(1); }
// Takes the place of overlay 0 while the finger is outside the button, to say that letting go now
// cancels.
ui::View* ChatVoice::talkIconCancelView() const { return screen().inputBar().recordOverlay(2); }

void ChatVoice::showSecondsIn(ui::Label* label, int seconds) {
  if (label) label->setText(platform::format(voiceText("second"), {seconds}));
}

// One timer serves both the held press and the long-voice bar. Setting it to null matters beyond
// the clean-up: longAudioCloseAction reads a non-null timer as "a piece is being recorded".
void ChatVoice::stopSecondTimer() {
  if (secondTimer_) secondTimer_->invalidate();
  secondTimer_ = nullptr;
}

// ---- recording ----

void ChatVoice::recordTouchDown() {
  auto& s = screen();
  if (!s.sendMsgEnable) {
    foundation::UserTipsUtil::sendMsgForbidden();
    return;
  }
  // Nothing but the bottom bar takes touches while the finger is down; the
  // cover is kept so that exactly it goes at the release.
  if (ui::Window* window = ui::Window::keyWindow()) {
    // A cover left by an earlier press goes first; otherwise replacing the pointer would leave
    // that view in the window with nothing to remove it.
    removeCover();
    const ui::Rect screenBounds = ui::Screen::bounds();
    cover_ = std::make_shared<ui::View>(ui::Rect(0, 0, screenBounds.width(), screenBounds.height() - 42));
    cover_->setBackgroundColor(ui::Color::clearColor());
    window->addSubview(cover_);
  }
  // pressing_ stays true until the release or the time limit, whichever comes first, and the new
  // serial makes answers that belong to an earlier press recognizable.
  pressing_ = true;
  ++pressSerial_;
  if (s.talkButton) s.talkButton->setUserInteractionEnabled(false);
  s.secondValue = 0;
  // Counts as undecided until the permission answer arrives. While it is true, dragging and
  // releasing leave the recording overlays alone, since startRecording has not yet shown or
  // disabled anything.
  recordPermissionUndetermined_ = true;
  isFingureUp_ = false;
  auto& session = media::AudioSession::shared();
  if (!session.offersRecordPermissionRequest()) {
    recordPermissionUndetermined_ = false;
    platform::dispatchAsyncMain([] { ChatVoice::shared().startRecording(); });
    return;
  }
  // The answer can come long after the touch, for instance when the system asks the user. If press
  // 3 asked and press 4 has begun by then, the answer to 3 is dropped and 4 waits for its own.
  const std::uint64_t press = pressSerial_;
  session.requestRecordPermission([press](bool granted) {
    platform::dispatchAsyncMain([press, granted] {
      auto& voice = ChatVoice::shared();
      if (press != voice.pressSerial_) return;
      if (granted) {
        voice.recordPermissionUndetermined_ = false;
        voice.startRecording();
      } else {
        // Staying undecided after a refusal keeps the drag and release handlers of this press from
        // showing overlays for a recording that does not exist.
        voice.recordPermissionUndetermined_ = true;
        foundation::UserTipsUtil::showAlert(voiceText("chats_talksession_record_hint"));
      }
    });
  });
}

// Runs on main after the permission step, not inside the touch event, so the release may already
// have happened when it starts.
void ChatVoice::startRecording() {
  // Playback ends before anything else because stopPlayAudio deactivates the audio session; the
  // category for recording is set after it.
  stopPlayAudio();
  // With the finger already up, no release would follow to end the recording or to enable the
  // controls switched off below.
  if (isFingureUp_) return;
  auto& s = screen();
  media::AudioSession::shared().setCategory(media::AudioSessionCategory::PlayAndRecord);
  // These stay off until endPressUi, which both the release and the time limit reach through
  // releasePress. Leaving the chat or playing a voice is thereby blocked during the recording.
  for (auto* b : {s.backButton.get(), s.picButton.get(), s.iconButton.get()})
    if (b) b->setEnabled(false);
  if (s.chatTableView) s.chatTableView->setUserInteractionEnabled(false);
  if (ui::View* icon = talkIconView()) {
    // Built at the first recording and reused afterwards; its width follows the overlay, less a
    // margin of 5 on each side.
    if (!updateTimeLabel_) {
      updateTimeLabel_ = std::make_shared<ui::Label>(ui::Rect(5, 60, icon->bounds().width() - 10, 25));
      updateTimeLabel_->setTag(kTagRecordTimeLabel);
      updateTimeLabel_->setTextColor(ui::Color::whiteColor());
      updateTimeLabel_->setTextAlignment(ui::TextAlignment::Center);
      icon->addSubview(updateTimeLabel_);
    }
    icon->setHidden(false);
  }
  if (!startToRecord()) return;
  s.secondValue = 0;
  if (updateTimeLabel_) updateTimeLabel_->setText("0秒");
  stopSecondTimer();
  // The first tick comes after half a second, so the count rounds to the nearest second: 1 at 0.5
  // s, 2 at 1.5 s, 3 at 2.5 s. A press released before 0.5 s still counts 0 and is treated as too
  // short.
  secondTimer_ = platform::Timer::schedule(0.5, false, [](platform::Timer&) { ChatVoice::shared().showSencond(); });
}

// Starts the recorder and its encoder for both the held press and the long-voice bar. True means a
// new take is running; on false the callers start no timer.
bool ChatVoice::startToRecord() {
  auto& session = media::AudioSession::shared();
  if (!sessionReady_) {
    sessionReady_ = true;
    if (session.setCategory(media::AudioSessionCategory::PlayAndRecord).isOk()) session.setActive(true);
  }
  session.overrideOutputAudioPort(media::AudioPortOverride::Speaker);
  if (!audioRecoder_) audioRecoder_ = message::CL_AudioRecorder::make();
  // One take at a time: the recorder object is shared, and pointing it at another file now would
  // disturb the running recording.
  if (m_isRecording_) return false;
  const std::string folder = message::CL_AudioRecorder::recordingFolder();
  auto take = std::make_shared<Take>();
  // A name no earlier recording had, so none overwrites another.
  take->wavName = message::CL_AudioRecorder::newRecordingFileName(folder);
  take->wavPath = folder + "/" + take->wavName;
  const std::string stem = take->wavName.substr(0, take->wavName.rfind('.'));
  // The AMR gets the stem of the WAV, so "a1.wav" becomes "a1.amr" in the received-files folder.
  // recordAudioForUpload derives the same path again from the WAV's name, which holds as long as
  // that name has a single dot.
  take->amrPath = StringUtil::newRcvFilePath() + "/" + stem + ".amr";
  audioRecoder_->setRecorderingPath(take->wavPath);
  // On failure neither m_isRecording_ nor take_ has been touched, so a later stopTake returns
  // without doing anything.
  if (!audioRecoder_->startRecord()) {
    foundation::LogUtil::debug("ChatVoice::startToRecord the recorder did not start");
    return false;
  }
  m_isRecording_ = true;
  screen().curAudioName = take->wavName;
  take_ = take;
  message::VoiceConverter::setRecordStatus(true);
  // The encoder follows this recording's own status while the file grows.
  auto status = audioRecoder_->recordStatus();
  // The operation owns the take through its shared pointer, so the paths and flags outlive take_,
  // which stopTake empties while the encoder may still be at work.
  recordQueue().add([take, status] {
    message::VoiceConverter::wavToAmr(take->wavPath, take->amrPath, status);
    // Back to main before the flags are read or written: discard, encoded and pendingUpload are
    // touched on that thread alone, which is why they need no lock.
    platform::dispatchAsyncMain([take] {
      take->encoded = true;
      // The files of a cancelled recording can go only now, since the encoder was reading one and
      // writing the other until this point.
      if (take->discard) {
        removeVoiceFile(take->wavPath);
        removeVoiceFile(take->amrPath);
        return;
      }
      // Taking the dictionary out while reading it makes sure the upload starts once. If it is
      // empty, either the half second in stopTake has not passed yet or the recording is still to
      // be stopped; stopTake then finds encoded set and uploads by itself.
      if (auto info = std::exchange(take->pendingUpload, std::nullopt)) ChatVoice::shared().recordAudioForUpload(*info);
    });
  });
  return true;
}

// Counts the seconds of a held press. The call at the limit ends the press, and the first call
// replaces the half-second timer by a steady one.
void ChatVoice::showSencond() {
  auto& s = screen();
  s.secondValue += 1;
  showSecondsIn(updateTimeLabel_.get(), s.secondValue);
  if (s.secondValue >= kVoiceSecondsLimit) {
    // Reaching the limit acts as if the finger had been lifted on the button, so the voice is
    // sent. The real release comes later, finds pressing_ false and does nothing more than repeat
    // the harmless first steps of releasePress.
    recordTouchUpInside();
    auto alert = std::make_shared<ui::AlertView>(voiceText("chats_talksession_message_audio_tips"),
                                                 voiceText("chats_talksession_message_audio_tips_title"),
                                                 std::weak_ptr<ui::AlertViewDelegate>(), voiceText("confirm"),
                                                 std::vector<std::string>{});
    alert->show();
    return;
  }
  // The one-shot timer has done its half second; from here a repeating timer of 1.0 s keeps the
  // count half a second ahead of the whole seconds.
  if (s.secondValue == 1) {
    stopSecondTimer();
    secondTimer_ = platform::Timer::schedule(1.0, true, [](platform::Timer&) { ChatVoice::shared().showSencond(); });
  }
}

void ChatVoice::recordTouchDragOutside() {
  // Without a granted permission, or after the limit has ended the press, there is no recording
  // whose overlay could change, even though the finger is still moving.
  if (recordPermissionUndetermined_ || !pressing_) return;
  if (ui::View* icon = talkIconView()) icon->setHidden(true);
  if (ui::View* cancel = talkIconCancelView()) {
    cancel->setHidden(false);
    if (auto* label = dynamic_cast<ui::Label*>(cancel->viewWithTag(kTagRecordHint)))
      label->setText(voiceText("chats_talksession_message_audio_cancel_tips"));
  }
  // The selected look of the button marks the cancelling state; recordTouchDragIn takes it back.
  // The recording itself goes on during both, and what counts is where the finger is lifted.
  if (screen().pressButton) screen().pressButton->setSelected(true);
}

void ChatVoice::recordTouchDragIn() {
  if (recordPermissionUndetermined_ || !pressing_) return;
  if (ui::View* icon = talkIconView()) icon->setHidden(false);
  if (ui::View* cancel = talkIconCancelView()) cancel->setHidden(true);
  if (screen().pressButton) screen().pressButton->setSelected(false);
}

void ChatVoice::removeCover() {
  if (cover_) cover_->removeFromSuperview();
  cover_ = nullptr;
}

// Undoes what startRecording disabled and hides the recording and cancel overlays. The overlay for
// a too short press is left to its own timer.
void ChatVoice::endPressUi() {
  auto& s = screen();
  if (ui::View* cancel = talkIconCancelView()) cancel->setHidden(true);
  for (auto* b : {s.backButton.get(), s.addButton.get(), s.picButton.get(), s.iconButton.get()})
    if (b) b->setEnabled(true);
  if (s.chatTableView) s.chatTableView->setUserInteractionEnabled(true);
  if (ui::View* icon = talkIconView()) icon->setHidden(true);
}

// The part common to both releases. The cover and the talk button are restored in every case; true
// is returned only if this call ended a press whose permission was settled, and just then may the
// caller stop or send the recording.
bool ChatVoice::releasePress() {
  auto& s = screen();
  removeCover();
  if (s.talkButton) s.talkButton->setUserInteractionEnabled(true);
  // Set before the early returns, because startRecording may still be waiting in the main queue
  // and has to see that the finger is gone.
  isFingureUp_ = true;
  // A release after the limit already ended this press: nothing more.
  if (!pressing_) return false;
  pressing_ = false;
  if (recordPermissionUndetermined_) return false;
  endPressUi();
  return true;
}

void ChatVoice::recordTouchUpInside() {
  if (!releasePress()) return;
  auto& s = screen();
  // A release after 0.3 s finds 0 and discards the recording; one after 0.6 s finds 1 and sends it
  // as a voice of one second.
  if (s.secondValue < 1) {
    if (ui::View* warning = talkIconWarningView()) warning->setHidden(false);
    if (s.pressButton) {
      // The button takes no touches while the warning shows; dismissTalkWarningAction gives it
      // back one second later.
      s.pressButton->setUserInteractionEnabled(false);
      s.pressButton->setSelected(true);
    }
    const std::uint64_t press = pressSerial_;
    platform::dispatchAfterMain(1.0, [press] {
      if (press == ChatVoice::shared().pressSerial_) ChatVoice::shared().dismissTalkWarningAction();
    });
    endRecord();
  } else {
    endRecordAndSend();
    if (s.pressButton) s.pressButton->setSelected(false);
  }
  stopSecondTimer();
}

// Lifting the finger outside the button cancels at any length: endRecord marks the take as
// discarded, and its files go once the encoder has returned.
void ChatVoice::recordTouchUpOutside() {
  if (!releasePress()) return;
  auto& s = screen();
  if (s.pressButton) {
    s.pressButton->setSelected(false);
    s.pressButton->setTitle(voiceText("chats_talksession_message_audio"));
  }
  endRecord();
  stopSecondTimer();
}

void ChatVoice::dismissTalkWarningAction() {
  if (ui::View* warning = talkIconWarningView()) warning->setHidden(true);
  if (auto& press = screen().pressButton) {
    press->setUserInteractionEnabled(true);
    press->setSelected(false);
  }
}

// Ends the running take in two stages: the state changes at once, while the recorder is stopped a
// little later on main. Without a running take it does nothing, so the stop roads may overlap.
void ChatVoice::stopTake(bool send) {
  if (!m_isRecording_) return;
  m_isRecording_ = false;
  auto take = std::exchange(take_, nullptr);
  if (!take) return;
  // Set before the recorder stops, so the encoder's completion, which runs on main afterwards, is
  // sure to find it.
  if (!send) take->discard = true;
  // Name, length and conversation are copied now. By the time the upload runs, a new recording may
  // have reset secondValue and the user may have opened another chat.
  const platform::Dictionary info{{"cur_audio_name", take->wavName},
                                  {"cur_audio_second", std::to_string(screen().secondValue)},
                                  {"cur_audio_conv", screen().convId}};
  auto recorder = audioRecoder_;
  auto stopQueue = platform::makeSerialQueue("stopQueue");
  stopQueue->async([take, info, recorder, send] {
    platform::dispatchAsyncMain([take, info, recorder, send] {
      if (send) {
        // If the encoder returns within this half second, the block uploads; if it takes longer,
        // the block leaves the dictionary in pendingUpload and the encoder's completion uploads.
        // Either way exactly one of the two does it.
        platform::dispatchAfterMain(0.5, [take, info] {
          if (take->discard) return;
          // The encoder ends right after the recorder: wait for it rather
          // than send a clip it is still writing.
          if (!take->encoded) {
            take->pendingUpload = info;
            return;
          }
          ChatVoice::shared().recordAudioForUpload(info);
        });
      }
      // The recorder is captured, not read from the member, so it stays alive until it has been
      // stopped. The converter's status is lowered after that, when no more sound is being
      // written.
      if (recorder) recorder->stopRecord();
      message::VoiceConverter::setRecordStatus(false);
    });
  });
}

void ChatVoice::endRecordAndSend() { stopTake(true); }

void ChatVoice::endRecord() { stopTake(false); }

// Turns a finished recording into a stored message and starts its transfer. Each check that fails
// removes the files still there and stores nothing; the order matters, since the WAV is needed for
// the first check and deleted after the third.
void ChatVoice::recordAudioForUpload(const platform::Dictionary& info) {
  auto& s = screen();
  const std::string wavName = info["cur_audio_name"].stringValue();
  const std::string base = voiceStemOf(wavName);
  const int seconds = std::atoi(info["cur_audio_second"].stringValue().c_str());
  const std::string wavPath = message::CL_AudioRecorder::recordingFolder() + "/" + wavName;
  const std::string amrName = base + ".amr";
  const std::string amrPath = StringUtil::newRcvFilePath() + "/" + amrName;
  // A missing or empty WAV means that nothing was recorded, whatever the encoder may have left in
  // the AMR.
  if (!platform::pathExists(wavPath) || foundation::folderSizeAndList().fileSizeAtPath(wavPath) == 0) {
    removeVoiceFile(amrPath);
    removeVoiceFile(wavPath);
    return;
  }
  // The one chat screen may show another conversation by now: the voice
  // must not go to that one.
  if (info.contains("cur_audio_conv") && info["cur_audio_conv"].stringValue() != s.convId) {
    foundation::LogUtil::debug("ChatVoice::recordAudioForUpload the chat changed before the voice was stored; dropped");
    removeVoiceFile(amrPath);
    removeVoiceFile(wavPath);
    return;
  }
  // A file of exactly the minimum size is refused too; the voice has to be larger than that to be
  // worth a message.
  if (foundation::folderSizeAndList().fileSizeAtPath(amrPath) <= static_cast<std::uint64_t>(kVoiceAmrMinimumBytes)) {
    removeVoiceFile(amrPath);
    removeVoiceFile(wavPath);
    return;
  }
  // The AMR is whole: the plain recording it was encoded from goes.
  removeVoiceFile(wavPath);
  if (s.talkType == kTalkTypeServiceAccount) {
    // Service accounts take no voice.
    foundation::LogUtil::debug("ChatVoice::recordAudioForUpload a service account takes no voice message");
    removeVoiceFile(amrPath);
    return;
  }
  // The record gets the stem as its body, the length in seconds and the AMR's file name. Playback
  // later finds the row again by that file name.
  auto msgId = s.addMediaRecord(store::kMsgTypeRecord, base, seconds, amrName);
  if (!msgId) return;
  foundation::LogUtil::debug("ChatVoice::recordAudioForUpload voice message " + *msgId + " of " +
                             std::to_string(seconds) + " s stored");
  // Read back by its id, so the row shown and the upload work on the same record object, and the
  // transfer's state appears in the row.
  auto record = s.messageTable().getConvRecordByMsgId(*msgId);
  if (!record) return;
  s.addOneRecord(record, true);
  if (!platform::pathExists(amrPath)) return;
  // The plain upload comes first, even in the robot's chat. Next, a voice for the robot goes to
  // the voice-to-text service, except in the app variant tested here; the rest takes the resumable
  // upload.
  if (s.usesPlainTransfers()) {
    ChatTransfers::shared().uploadFile(record);
  } else if (s.isTalkWithiRobot() && !foundation::UIAdapterUtil::isVESKApp()) {
    ChatTransfers::shared().uploadFileForAudioToTxt(record);
  } else {
    s.prepareUploadFileWithFileRecord(record);
  }
}

// ---- the voice-type chooser's modes and the long-voice bar ----

void ChatVoice::shortAudioType() {
  auto& s = screen();
  auto& bar = s.inputBar();
  if (s.picButton) s.picButton->setTag(1);
  // The talk button's tag is the mode: 1 while text is being written, 2 while the hold-to-talk
  // button is shown. Each call flips it, and the picture offers the mode one would change to.
  if (s.talkButton && s.talkButton->tag() == 1) {
    s.talkButton->setTag(2);
    s.talkButton->setImage(voiceImage("Writting_ico.png"));
    if (s.pressButton) s.pressButton->setHidden(false);
    bar.hideTextView();
    // Giving up the focus already takes the keyboard away. Without focus nothing would move the
    // bar, so it is sent to its lowest position directly.
    if (s.messageTextField && s.messageTextField->isFirstResponder()) {
      s.messageTextField->resignFirstResponder();
    } else {
      bar.autoMovekeyBoard(0);
    }
  } else if (s.talkButton) {
    s.talkButton->setTag(1);
    s.talkButton->setImage(voiceImage("speaking_ico.png"));
    if (s.pressButton) s.pressButton->setHidden(true);
    bar.showTextView();
    if (s.messageTextField) s.messageTextField->becomeFirstResponder();
  }
  if (auto* popover = bar.popoverController()) popover->dismissPopoverAnimated(true);
}

// Fills the long-voice bar once; the play button serves as the sign that this has been done. If
// the bar does not exist yet nothing is built, and a later call tries again.
void ChatVoice::buildLongAudioBar() {
  if (longAudioPlayButton_) return;
  ui::View* bar = screen().inputBar().longAudioView();
  if (!bar) return;
  const double W = bar->bounds().width();
  bar->setBackgroundColor(ui::Color::rgb255(242, 245, 241));
  longAudioImageView_ = std::make_shared<ui::ImageView>(voiceImage("long_audio_play_0.png"));
  longAudioImageView_->setFrame(ui::Rect(10, 9, 35, 35));
  longAudioImageView_->setTag(kTagLongAudioImageView);
  {
    auto frames = voiceFrames("long_audio_play_%d.png", 1, 3);
    // The idle picture closes the cycle, so the wave runs 1, 2, 3, 0 within one second.
    frames.push_back(voiceImage("long_audio_play_0.png"));
    longAudioImageView_->setAnimationImages(std::move(frames));
  }
  longAudioImageView_->setAnimationDuration(1.0);
  bar->addSubview(longAudioImageView_);
  updateLongTimeLabel_ = std::make_shared<ui::Label>(ui::Rect(50, 14, 70, 25));
  updateLongTimeLabel_->setTag(kTagLongAudioTimeLabel);
  updateLongTimeLabel_->setHidden(true);
  bar->addSubview(updateLongTimeLabel_);
  // Centred in the bar: at a width of 320 the button covers 138 to 183, and the close key further
  // down covers 260 to 310.
  longAudioPlayButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(W / 2 - 22, 4, 45, 45));
  longAudioPlayButton_->setImage(voiceImage("long_audio_up.png"));
  longAudioPlayButton_->setTag(1);
  longAudioPlayButton_->addAction(ui::kControlEventTouchUpInside,
                                  [](ui::Control&, ui::ControlEvent) { ChatVoice::shared().longAudioPlayAction(); });
  // The shell finds the record button by a fixed tag inside its holder.
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, W, 53));
  holder->setTag(kTagLongAudioPlayButton);
  holder->addSubview(longAudioPlayButton_);
  bar->addSubview(holder);
  longAudioCloseButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(W - 60, 11, 50, 30));
  longAudioCloseButton_->setTag(kTagLongAudioCloseButton);
  longAudioCloseButton_->setTitle(voiceText("long_audio_close"));
  longAudioCloseButton_->setTitleColor(ui::Color::blackColor());
  longAudioCloseButton_->addAction(ui::kControlEventTouchUpInside,
                                   [](ui::Control&, ui::ControlEvent) { ChatVoice::shared().longAudioCloseAction(); });
  // Added after the holder, which spans the whole bar: a view added earlier would lie beneath it
  // and the holder would take its touches.
  bar->addSubview(longAudioCloseButton_);
}

// A bar that does not exist counts as not shown.
bool ChatVoice::isLongAudioShown() const {
  ui::View* bar = screen().inputBar().longAudioView();
  return bar && !bar->isHidden();
}

// Opens the long-voice bar without recording yet; that starts with a tap on its button. The bar is
// raised above its siblings because other parts of the input bar may cover it.
void ChatVoice::longAudioType() {
  auto& s = screen();
  auto& bar = s.inputBar();
  if (auto* popover = bar.popoverController()) popover->dismissPopoverAnimated(true);
  buildLongAudioBar();
  if (ui::View* view = bar.longAudioView()) {
    view->setHidden(false);
    if (view->superview()) view->superview()->bringSubviewToFront(view);
  }
  if (s.messageTextField && s.messageTextField->isFirstResponder()) {
    s.messageTextField->resignFirstResponder();
  } else {
    bar.autoMovekeyBoard(0);
  }
}

// While a long voice is recorded, leaving the chat, the add button and the message list are all
// switched off; stopping or closing the bar turns them on again.
void ChatVoice::setLongAudioControls(bool enabled) {
  auto& s = screen();
  if (s.backButton) s.backButton->setEnabled(enabled);
  if (s.addButton) s.addButton->setEnabled(enabled);
  if (s.chatTableView) s.chatTableView->setUserInteractionEnabled(enabled);
}

void ChatVoice::longAudioPlayAction() {
  buildLongAudioBar();
  if (!longAudioPlayButton_) return;
  // Tag 1 is idle and 2 is recording. The first tap starts a piece, and pieces then follow one
  // another until the next tap or the close key.
  if (longAudioPlayButton_->tag() == 1) {
    longAudioPlayButton_->setImage(voiceImage("long_audio_down.png"));
    longAudioPlayButton_->setTag(2);
    longAudioImageView_->startAnimating();
    setLongAudioControls(false);
    beginRecordNext();
    return;
  }
  // Invalidates a next piece that sendAudioByTime may have scheduled. Without this, a stop in the
  // pause between two pieces would be followed by a new recording.
  ++longSerial_;
  setLongAudioControls(true);
  longAudioImageView_->stopAnimating();
  endLongPiece();
  setLongAudioIdle();
}

// The timer goes first so that secondValue no longer changes. In the pause between two pieces no
// take is running, and stopTake then returns at once.
void ChatVoice::endLongPiece() {
  stopSecondTimer();
  if (screen().secondValue < 1) {
    endRecord();
  } else {
    endRecordAndSend();
  }
}

void ChatVoice::setLongAudioIdle() {
  if (longAudioPlayButton_) {
    longAudioPlayButton_->setImage(voiceImage("long_audio_up.png"));
    longAudioPlayButton_->setTag(1);
  }
  if (updateLongTimeLabel_) updateLongTimeLabel_->setHidden(true);
}

// One tick per second of a long voice. At the limit the piece is sent as a message of its own and
// the next one is scheduled, so a long speech arrives as a row of voices.
void ChatVoice::sendAudioByTime() {
  auto& s = screen();
  s.secondValue += 1;
  showSecondsIn(updateLongTimeLabel_.get(), s.secondValue);
  if (s.secondValue < kVoiceSecondsLimit) return;
  stopSecondTimer();
  endRecordAndSend();
  const std::uint64_t serial = longSerial_;
  // The pause lets the recorder, which stopTake stops a moment later on main, finish before the
  // same object is started again. The serial is compared on arrival, so a stop or close in between
  // cancels the next piece.
  platform::dispatchAfterMain(1.0, [serial] {
    if (serial == ChatVoice::shared().longSerial_) ChatVoice::shared().beginRecordNext();
  });
}

void ChatVoice::beginRecordNext() {
  auto& s = screen();
  media::AudioSession::shared().setCategory(media::AudioSessionCategory::PlayAndRecord);
  if (!startToRecord()) return;
  // The count starts at 1 here, not at 0 as for a held press: the first tick after one second
  // shows 2. A limit of N is thus reached N - 1 seconds after the start.
  s.secondValue = 1;
  showSecondsIn(updateLongTimeLabel_.get(), 1);
  if (updateLongTimeLabel_) updateLongTimeLabel_->setHidden(false);
  stopSecondTimer();
  secondTimer_ = platform::Timer::schedule(1.0, true, [](platform::Timer&) { ChatVoice::shared().sendAudioByTime(); });
}

void ChatVoice::longAudioCloseAction() {
  ++longSerial_;
  if (longAudioImageView_) longAudioImageView_->stopAnimating();
  if (ui::View* bar = screen().inputBar().longAudioView()) bar->setHidden(true);
  setLongAudioControls(true);
  // A timer exists just while a piece is being recorded, so closing an idle bar, or closing during
  // the pause between pieces, has nothing to end. A running piece is sent, not thrown away.
  if (secondTimer_) endLongPiece();
  setLongAudioIdle();
}

// ---- playback ----

std::string ChatVoice::scratchWavPath() { return platform::AppHome::tmp() + "/" + message::kAmrScratchWavName; }

// Each decoding writes to the same scratch file, so it has to go before the next voice starts;
// deleting it afterwards would remove the new voice's sound.
void ChatVoice::removeScratchWav() { removeVoiceFile(scratchWavPath()); }

void ChatVoice::addPlayAudioToCell(ui::TableViewCell& cell) {
  ui::View* target = cell.viewWithTag(msgtag::kVoice);
  if (!target) return;
  target->setUserInteractionEnabled(true);
  // The view owns the recognizer, and the recognizer owns this block; a strong pointer back to the
  // view would keep all three alive for good.
  std::weak_ptr<ui::View> weakTarget = target->weak_from_this();
  target->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakTarget](ui::GestureRecognizer& g) {
    if (g.state() != ui::kGestureRecognized) return;
    auto& s = ChatVoice::shared().screen();
    ui::TableView* table = s.chatTableView.get();
    if (!table) return;
    // The row is looked up at the moment of the tap. Cells are reused and rows move when messages
    // arrive, so an index remembered here could belong to another voice by then.
    const auto path = table->indexPathForRowAtPoint(g.locationInView(table));
    if (!path) return;
    auto view = weakTarget.lock();
    ChatVoice::shared().startPlayAudio(s.getIndexByIndexPath(*path), view.get());
  }));
}

// Handles a tap on a voice bubble: selection while the list is edited, otherwise play, or stop if
// this voice is the current one. An index outside the list, an empty row or a file not on the
// device ends it without a sound.
void ChatVoice::startPlayAudio(std::int32_t index, ui::View* tapped) {
  auto& s = screen();
  if (index < 0 || static_cast<std::size_t>(index) >= s.convRecordArray.size()) return;
  const auto& record = s.convRecordArray[static_cast<std::size_t>(index)];
  if (!record) return;
  if (s.isEditingConvRecord) {
    record->isSelect = !record->isSelect;
    if (s.chatTableView) s.chatTableView->reloadRows({s.getIndexPathByIndex(index)}, ui::TableViewRowAnimation::None);
    return;
  }
  if (tapped) {
    // Dims the bubble for 0.3 s as an answer to the touch. It is held weakly, as the row may be
    // gone by then.
    tapped->setAlpha(0.5);
    std::weak_ptr<ui::View> weak = tapped->weak_from_this();
    platform::dispatchAfterMain(0.3, [weak] {
      if (auto v = weak.lock()) v->setAlpha(1.0);
    });
  }
  const std::string path = talkSessionUtil::getAudioPath(*record);
  if (path.empty() || !platform::pathExists(path)) return;
  s.isAudioPause = false;
  if (path == s.curRecordPath) {
    s.isAudioPause = true;
    // A tap on the voice being played stops it and ends here. When stopPlayAudio answers false
    // there was no player to stop, so the path was merely left over, and the same voice is played
    // from the start.
    if (stopPlayAudio()) return;
  }
  // Has to come before playAudioAtIndexPath, which overwrites curRecordPath: the old path is what
  // finds the old row's animation.
  stopPlayAudio();
  playAudioAtIndexPath(s.getIndexPathByIndex(index));
}

// Makes the row's voice the current one, animates it, marks it as read and starts the sound. Both
// a tap and the run to the next unread voice end up here.
void ChatVoice::playAudioAtIndexPath(ui::IndexPath indexPath) {
  auto& s = screen();
  const std::int32_t index = s.getIndexByIndexPath(indexPath);
  if (index < 0 || static_cast<std::size_t>(index) >= s.convRecordArray.size()) return;
  const auto record = s.convRecordArray[static_cast<std::size_t>(index)];
  if (!record) return;
  // The received name in the one form the file roads give it.
  s.curRecordPath = talkSessionUtil::getAudioPath(*record);
  if (s.curRecordPath.empty()) return;
  // A row scrolled out of view has no cell. The voice plays all the same, just without a moving
  // wave.
  ui::TableViewCell* cell = s.chatTableView ? s.chatTableView->cellForRow(indexPath) : nullptr;
  auto* wave = cell ? dynamic_cast<ui::ImageView*>(cell->viewWithTag(msgtag::kVoiceWave)) : nullptr;
  if (wave) {
    if (!sendVoicePlayView_) sendVoicePlayView_ = voicePlayTemplate("voice_send_play_%d.png");
    if (!rcvVoicePlayView_) rcvVoicePlayView_ = voicePlayTemplate("voice_rcv_play_%d.png");
    // The pictures follow the side the bubble is drawn on; in a mass chat the received ones are
    // used for own messages too.
    const bool received = record->msg_flag == 1 || s.talkType == kTalkTypeMassChat;
    const auto& from = received ? rcvVoicePlayView_ : sendVoicePlayView_;
    wave->setImage(from->image());
    wave->setAnimationImages(from->animationImages());
    wave->setAnimationDuration(from->animationDuration());
    wave->setAnimationRepeatCount(from->animationRepeatCount());
  }
  if (record->msg_flag == 1) {
    talkSessionUtil::sendReadNotice(*record);
    // The notice above goes out each time a received voice is played, while the database and the
    // mark change just once. Clearing the flag in the record also keeps playNextAudio from
    // choosing this voice again.
    if (record->is_set_redstate == 1) {
      if (cell) {
        if (ui::View* mark = cell->viewWithTag(msgtag::kNewMark)) mark->setHidden(true);
      }
      store::uVarloDAO::getDatabase().updateMessageToReadState(std::to_string(record->msgId));
      record->is_set_redstate = 0;
    }
  }
  if (wave) wave->startAnimating();
  const std::string path = s.curRecordPath;
  if (path.find(".amr") == std::string::npos) {
    playAudio(path);
    return;
  }
  // Decoded beside nothing else of the user's: the private temporary
  // folder, removed when the playback ends. An encrypted voice file is read
  // in memory by the decoder. Off the main thread: a long file must not
  // hold the screen.
  const std::uint32_t cap = message::voiceDecodeFrameCap(platform::intValueOf(record->file_size));
  decoder_.startAMRtoWAV(path, scratchWavPath(), cap, [path](int frames) {
    auto& v = ChatVoice::shared();
    // The user may have tapped another voice or stopped this one during the decoding; a result for
    // a path that is no longer current is dropped.
    if (v.screen().curRecordPath != path) return;
    if (frames <= 0) {
      foundation::LogUtil::debug("ChatVoice::playAudioAtIndexPath not played: no voice decoded from " +
                                 lastComponent(path));
      // Called before the path is cleared, because stopping the wave needs the path to find its
      // row.
      v.audioPlayerDecodeErrorDidOccur();
      v.screen().curRecordPath.clear();
      return;
    }
    v.playAudio(scratchWavPath());
  });
}

// Looks for the two words anywhere in the names of the current outputs. An output whose name has
// neither counts as no headset.
bool ChatVoice::hasHeadset() const {
  for (const std::string& name : media::AudioSession::shared().currentOutputs()) {
    if (name.find("Headphone") != std::string::npos || name.find("Headset") != std::string::npos) return true;
  }
  return false;
}

// Reads the leading number: "12.1.4" gives 12.1, as the parsing ends at the second point. Text
// that does not start with a number gives 0 and so leads to the older player.
float ChatVoice::deviceVersion() {
  return std::strtof(platform::deviceProfile().systemVersion.c_str(), nullptr);
}

namespace {

// The user's own setting for listening at the ear. If the user is not found, the answer is the
// loudspeaker.
bool earpieceChosen() {
  const auto user = store::uVarloUser::getDatabase()->searchUserObjectByUserid(
      connection::conn::getConn().userId.get());
  return user && user->receiver_model_Flag == 1;
}

}  // namespace

// Starts or ends listening to the proximity sensor; the flag makes repeated calls harmless.
void ChatVoice::observeProximity(bool on) {
  auto& center = platform::NotificationCenter::defaultCenter();
  if (on && !proximityObserved_) {
    proximityObserved_ = true;
    // Registered under the flag's address, not under the instance as in install, so that removing
    // it here names this observer and leaves the others in place.
    center.addObserver(&proximityObserved_, platform::UIDeviceProximityStateDidChangeNotification, {},
                       [](const platform::Notification&) { ChatVoice::shared().sensorStateChange(); });
  } else if (!on && proximityObserved_) {
    proximityObserved_ = false;
    center.removeObserver(&proximityObserved_);
  }
}

// Plays a file that needs no more decoding: sets up the sensor, chooses ear or loudspeaker through
// the session's category, then starts the player that fits the system version.
void ChatVoice::playAudio(const std::string& path) {
  foundation::LogUtil::debug("ChatVoice::playAudio " + lastComponent(screen().curRecordPath));
  auto& session = media::AudioSession::shared();
  if (!hasHeadset()) session.setCategory(media::AudioSessionCategory::Playback);
  auto& sensor = media::ProximitySensor::shared();
  sensor.setMonitoringEnabled(true);
  // Read back after being switched on, because a device without the sensor leaves it off; there is
  // nothing to observe then.
  if (sensor.isMonitoringEnabled()) observeProximity(true);
  if (earpieceChosen()) {
    if (ui::View* hint = screen().inputBar().listenBanner()) {
      hint->setAlpha(1.0);
      if (auto* label = dynamic_cast<ui::Label*>(hint->viewWithTag(2))) label->setText(voiceText("handset_model"));
    }
    // This category sends the sound to the earpiece by default, whereas Playback uses the
    // loudspeaker.
    session.setCategory(media::AudioSessionCategory::PlayAndRecord);
    // A timer from an earlier hint would hide the new one too soon.
    if (listenModeTimer_) listenModeTimer_->invalidate();
    listenModeTimer_ =
        platform::Timer::schedule(1.0, false, [](platform::Timer&) { ChatVoice::shared().dismissListenModeLater(); });
  } else {
    session.setCategory(media::AudioSessionCategory::Playback);
  }
  if (deviceVersion() >= 6) {
    if (!audioplayios6_) audioplayios6_ = std::make_unique<message::AudioPlayForIOS6>();
    audioplayios6_->playAudio(path);
    return;
  }
  auto player = media::AudioPlayer::create(path);
  if (!player.ok()) {
    stopAudioPlayImage();
    return;
  }
  audioPlayer_ = *player;
  audioPlayer_->onFinished = [](media::AudioPlayer& p, bool ok) {
    // A player that has been replaced may still report its end. Comparing it with the current one
    // keeps that report from ending the voice now playing.
    if (ChatVoice::shared().audioPlayer_.get() == &p) ChatVoice::shared().audioPlayerDidFinishPlaying(ok);
  };
  audioPlayer_->onDecodeError = [](media::AudioPlayer& p, const platform::Status&) {
    if (ChatVoice::shared().audioPlayer_.get() == &p) ChatVoice::shared().audioPlayerDecodeErrorDidOccur();
  };
  audioPlayer_->setVolume(1.0);
  audioPlayer_->prepareToPlay();
  audioPlayer_->play();
}

// Holding the device to the ear moves the sound to the earpiece, taking it away brings the
// loudspeaker back with a short hint. With the earpiece chosen as a setting, the sensor changes
// nothing.
void ChatVoice::sensorStateChange() {
  if (earpieceChosen()) return;
  auto& session = media::AudioSession::shared();
  if (media::ProximitySensor::shared().proximityState()) {
    session.setCategory(media::AudioSessionCategory::PlayAndRecord);
    return;
  }
  if (ui::View* hint = screen().inputBar().listenBanner()) {
    hint->setAlpha(1.0);
    if (auto* label = dynamic_cast<ui::Label*>(hint->viewWithTag(2))) label->setText(voiceText("handset_to_speakers"));
  }
  session.setCategory(media::AudioSessionCategory::Playback);
  if (listenModeTimer_) listenModeTimer_->invalidate();
  listenModeTimer_ =
      platform::Timer::schedule(1.0, false, [](platform::Timer&) { ChatVoice::shared().dismissListenModeLater(); });
}

// Runs one second after a hint was shown and fades it out over another second; the banner stays in
// place with alpha 0 for the next hint.
void ChatVoice::dismissListenModeLater() {
  if (listenModeTimer_) listenModeTimer_->invalidate();
  listenModeTimer_ = nullptr;
  if (ui::View* hint = screen().inputBar().listenBanner()) {
    std::weak_ptr<ui::View> weak = hint->weak_from_this();
    ui::animate(1.0, [weak] {
      if (auto v = weak.lock()) v->setAlpha(0);
    });
  }
}

// Stops a decoding or playing voice and releases the session. From system version 6 on it returns
// true whether or not something was playing; below that it returns false if there was no player,
// and then leaves scratch file and session alone.
bool ChatVoice::stopPlayAudio() {
  if (decoder_.isDecoding()) {
    // The pending decoding's result plays no more.
    decoder_.cancel();
    // The wave is stopped before the path is cleared, since the row is found through the path.
    stopAudioPlayImage();
    screen().curRecordPath.clear();
  }
  auto& sensor = media::ProximitySensor::shared();
  sensor.setMonitoringEnabled(true);
  if (sensor.isMonitoringEnabled()) observeProximity(false);
  sensor.setMonitoringEnabled(false);
  stopAudioPlayImage();
  auto& s = screen();
  if (deviceVersion() >= 6) {
    s.isAudioPause = audioplayios6_ && audioplayios6_->stopPlayAudio();
  } else {
    if (!audioPlayer_) return false;
    audioPlayer_->stop();
    audioPlayer_ = nullptr;
  }
  removeScratchWav();
  media::AudioSession::shared().setActive(false);
  return true;
}

// Stops the wave of the current voice and returns its index. The search runs from the newest row
// back and compares file names. Without a current voice or a matching row it returns the last
// index, after which playNextAudio finds nothing; for an empty list that is -1, which works the
// same way.
std::int32_t ChatVoice::stopAudioPlayImage() {
  auto& s = screen();
  const auto count = static_cast<std::int32_t>(s.convRecordArray.size());
  if (s.curRecordPath.empty()) return count - 1;
  const std::string name = lastComponent(s.curRecordPath);
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const auto& r = s.convRecordArray[static_cast<std::size_t>(i)];
    if (!r || r->msg_type != store::kMsgTypeRecord || r->file_name != name) continue;
    if (s.chatTableView) {
      if (ui::TableViewCell* cell = s.chatTableView->cellForRow(s.getIndexPathByIndex(i))) {
        if (auto* wave = dynamic_cast<ui::ImageView*>(cell->viewWithTag(msgtag::kVoiceWave))) wave->stopAnimating();
      }
    }
    return i;
  }
  return count - 1;
}

// Plays the first voice after the index that still has its unread mark and whose file is on the
// device; others are skipped. With index 4 the search starts at row 5 and does not wrap around to
// older rows.
void ChatVoice::playNextAudio(std::int32_t index) {
  auto& s = screen();
  for (std::size_t i = static_cast<std::size_t>(index + 1); i < s.convRecordArray.size(); ++i) {
    const auto& r = s.convRecordArray[i];
    if (!r || r->msg_type != store::kMsgTypeRecord || r->is_set_redstate != 1) continue;
    const std::string path = talkSessionUtil::getAudioPath(*r);
    if (path.empty() || !platform::pathExists(path)) continue;
    playAudioAtIndexPath(s.getIndexPathByIndex(static_cast<std::int32_t>(i)));
    return;
  }
}

void ChatVoice::audioPlayerDidFinishPlaying(bool /*successfully*/) {
  // The index has to be taken while the path is still set, and the scratch file removed before the
  // next voice is started, as that one may be decoded into the same place.
  const std::int32_t index = stopAudioPlayImage();
  screen().curRecordPath.clear();
  audioPlayer_ = nullptr;
  removeScratchWav();
  playNextAudio(index);
  // The next voice (if any) keeps the session it just set up.
  if (screen().curRecordPath.empty()) media::AudioSession::shared().setActive(false);
}

// Unlike a normal end, a failure does not go on to the next unread voice.
void ChatVoice::audioPlayerDecodeErrorDidOccur() {
  stopAudioPlayImage();
  audioPlayer_ = nullptr;
  removeScratchWav();
  media::AudioSession::shared().setActive(false);
}

// Reacts to the queue player used from system version 6 on. An empty path means the voice has
// already been cleaned up, so a repeated notice does nothing.
void ChatVoice::playbackQueueStopped() {
  auto& s = screen();
  if (s.curRecordPath.empty()) return;
  // The end of a file the player already left for the next one (which may
  // still be decoding).
  if (decoder_.isDecoding()) return;
  if (audioplayios6_ && audioplayios6_->player() && audioplayios6_->player()->isRunning()) return;
  stopAudioPlayImage();
  s.curRecordPath.clear();
  removeScratchWav();
  media::AudioSession::shared().setActive(false);
}

// ---- tests ----

void ChatVoice::resetForTesting() {
  // Raising both serials makes delayed blocks and permission answers from before the reset drop
  // out when they arrive.
  ++pressSerial_;
  ++longSerial_;
  stopSecondTimer();
  if (listenModeTimer_) listenModeTimer_->invalidate();
  listenModeTimer_ = nullptr;
  // The encoder may still be working on this take; its completion sees the flag and deletes the
  // files then.
  if (take_) take_->discard = true;
  take_ = nullptr;
  if (audioRecoder_ && audioRecoder_->isRecording()) audioRecoder_->stopAndDeleteRecord();
  audioRecoder_ = nullptr;
  if (recordQueue_) recordQueue_->cancelAll();
  m_isRecording_ = false;
  pressing_ = false;
  isFingureUp_ = true;
  recordPermissionUndetermined_ = false;
  sessionReady_ = false;
  removeCover();
  decoder_.cancel();
  if (audioplayios6_) audioplayios6_->stopPlayAudio();
  audioplayios6_ = nullptr;
  if (audioPlayer_) audioPlayer_->stop();
  audioPlayer_ = nullptr;
  observeProximity(false);
  // The views go with the bar's own, so a rebuilt input bar gets them anew.
  if (longAudioPlayButton_ && longAudioPlayButton_->superview()) longAudioPlayButton_->superview()->removeFromSuperview();
  // The record button is missing from this list because it sits in the holder, which has just been
  // removed together with it.
  for (ui::View* v : {static_cast<ui::View*>(updateTimeLabel_.get()), static_cast<ui::View*>(longAudioImageView_.get()),
                      static_cast<ui::View*>(longAudioCloseButton_.get()),
                      static_cast<ui::View*>(updateLongTimeLabel_.get())})
    if (v) v->removeFromSuperview();
  if (ui::View* bar = screen().inputBar().longAudioView()) bar->setHidden(true);
  updateTimeLabel_ = nullptr;
  longAudioImageView_ = nullptr;
  longAudioPlayButton_ = nullptr;
  longAudioCloseButton_ = nullptr;
  updateLongTimeLabel_ = nullptr;
  screen().curRecordPath.clear();
}

}  // namespace chat
