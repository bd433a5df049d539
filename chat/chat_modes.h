// ChatModes: the message modes of the one chat screen and the actions of its
// long-press menu that belong to the screen itself.
//
// Modes (receiptMsgFlag, copied into every message the chat sends): 0
// normal, 1 the YHBY mode (stored per conversation, so it survives
// reopening), 100 the read-confirm mode (not stored; it ends after one
// message). The function panel's two keys switch them; the receipt bar
// across the top shows the mode and its tap returns to normal.
//
// Recall goes out through MsgConn::recallMsg and comes back as
// RECALL_MSG_RESULT (200 recalled, 201 refused, 202 timed out); a 200
// replaces the shown row with the stored notice.
//
// Voice to text opens AudioToTextView on the key window: a stored text at
// once, otherwise the upload to the recogniser and its answer (or a failure
// text a tap closes).
//
// The message menu (ChatMessageMenu) offers recall and voice to text under
// the rules here and hands them here to run.
//
// Main thread, except the tips, which may be asked for from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
struct Notification;
class Timer;
}  // namespace platform

namespace store {
class ConvRecord;
}

namespace chat {

class talkSessionViewController;

// The edit menu's actions this class performs.
inline constexpr char kMenuActionRecall[] = "msgRecallAction";
inline constexpr char kMenuActionAudioToTxt[] = "audioToTxtAction";
// A sent message can be recalled while it is younger than this (seconds).
inline constexpr std::int64_t kRecallWindowSeconds = 181;
// How long the receipt bar flashes when its mode is chosen again.
inline constexpr double kReceiptBarFlashSeconds = 0.8;
// How long the message long press is held before the menu opens.
inline constexpr double kMessagePressSeconds = 0.5;

class ChatModes {
 public:
  explicit ChatModes(talkSessionViewController& screen);
  ~ChatModes();
  ChatModes(const ChatModes&) = delete;
  ChatModes& operator=(const ChatModes&) = delete;

  // ---- message modes ----
  // Single, group and mass-message (8) chats keep a mode; others never do.
  static bool supportDavediMsg(std::int32_t talkType);
  bool supportDavediMsg() const;
  // The function panel's read-confirm key: mode 100, not stored. Chosen
  // again while a mode of 2 or more is on, the bar flashes for 0.8 s.
  void switchReceiptMsgMode();
  // The function panel's YHBY key: mode 1, stored as the conversation's
  // status. Chosen again while 1 is on, the bar flashes.
  void switchYHBYMsgMode();
  // Whether the bar shows its highlight now (the flash).
  bool isReceiptBarFlashing() const;
  // Opening a chat: the user's right to send YHBY messages (isCanHundred)
  // read again.
  void loadRights();

  // ---- recall ----
  // Whether the menu offers "msg_recall" for the record: the switch on, the
  // user's own sent message, not a group notice nor a private-chat message,
  // and younger than 181 s by the server's time.
  bool canRecall(const store::ConvRecord& record) const;
  // Recalls editRecord: the loading view, then MsgConn::recallMsg (the view
  // hidden again when it is not sent).
  void msgRecallAction();
  // RECALL_MSG_RESULT: 200 replaces a shown row with the stored notice,
  // 201 and 202 alert; anything else changes nothing.
  void processRecallMsgResult(const platform::Notification& n);

  // ---- voice to text ----
  // Whether the menu offers "audioToTxt": a voice message while the switch
  // is on.
  bool canConvertAudio(const store::ConvRecord& record) const;
  // Converts editRecord: the stored text at once, else the upload for
  // conversion with the converting view.
  void audioToTxtAction();
  // The view (tag 5520) removed from the key window: the text's tap, and
  // the cancel button (which also stops the indicator).
  void romoveAudioToTxtViewAction();
  void cancelAudioToTxtViewAction();

  // ---- tips after forwarding and collecting ----
  // The "sent" tip, hidden 1.0 s later.
  void showTransferTips();
  // The collect tip with `text`, hidden 1.5 s later.
  void showCollectTips(const std::string& text);
  void showForwardTips();
  void showMyCollectTips(const std::string& text);
  void dismissLoadingView();

  // ---- the message menu's two entries ----
  // Whether recall or voice to text can run on editRecord, and running it.
  bool canPerformAction(std::string_view action) const;
  bool performAction(std::string_view action);

  // ---- screen life ----
  // RECALL_MSG_RESULT observed while the chat shows.
  void observeWhileShown();
  void stopObservingWhileShown();

  // Back to the state of a new screen (tests).
  void resetForTesting();

 private:
  // The bar in its highlight colour, back to normal 0.8 s later.
  void flashReceiptBar();
  talkSessionViewController& screen_;
  std::shared_ptr<platform::Timer> flashTimer_;
  std::shared_ptr<platform::Timer> tipTimer_;
  int observerKey_ = 0;
};

}  // namespace chat
