// ChatEvents: what the open chat does with what happens outside it: the
// connection's notifications (one dispatcher on cmdId), the end of the
// offline phase, connection states and web links, and one newly arrived
// record shown. Owned by the chat screen; main thread.
//
// Two sets of observers: those of every appearance (login, user
// information, offline end, connection states, web links), and the
// conversation's events, which stay while the chat is on the navigation
// stack, also under a details or picture screen pushed over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
struct Notification;
}  // namespace platform

namespace chat {

class talkSessionViewController;

class ChatEvents {
 public:
  explicit ChatEvents(talkSessionViewController& screen);
  ~ChatEvents();
  ChatEvents(const ChatEvents&) = delete;
  ChatEvents& operator=(const ChatEvents&) = delete;

  // ---- observers ----
  // "LOGIN", "GETUSERINFO_NOTIFICATION" → handleCmd; "RCV_OFFLINE_MSG_NOTIFICATION"
  // → rcvOfflineMsgFinish; "NO_CONNECT_NOTIFICATION", "USER_NOTICE_OFFLINE" →
  // noConnect; "CONNECTING_NOTIFICATION" → connecting; "OPEN_WEB_NOTIFICATION"
  // → openWebUrl. Registering again replaces the earlier registration.
  void observeWhileShown();
  void stopObservingWhileShown();
  // "CONVERSATION_NOTIFICATION" → handleCmd, until stopObservingConversation.
  void observeConversation();
  void stopObservingConversation();
  bool isObservingConversation() const { return observingConversation_; }
  // Tells the store which conversation this chat follows and marks read as
  // its messages arrive (none unless a single or group chat is followed), so
  // they are stored read. Called again whenever the chat's conversation may
  // have changed.
  void noteConvInView();

  // ---- handlers ----
  // Switches on the notification's cmdId alone, whatever its name.
  void handleCmd(const platform::Notification& n);
  // Shows one record of this conversation that just arrived or is still
  // unread: appended (own records and unread received ones only), scrolled
  // to when the user is within 300 points of the bottom (always with the
  // robot or for a location), and marked read without a read notice. True
  // when it was this chat's record stored read as it arrived: the unread
  // state is as it was.
  bool displayMsg(const std::string& msgId);
  void rcvOfflineMsgFinish();
  void connecting();
  void noConnect(const platform::Notification& n);
  // A link's address: opened in the web screen over the chat, ignored while
  // records are being selected.
  void openWebUrl(const platform::Notification& n);

  // ---- pieces of the dispatcher other parts may reuse ----
  // The offline phase ended with these {"conv_id", "msg_id"} entries: up to
  // 10 of this chat are appended one by one, more reload the first page.
  void offlineMessagesSaved(const platform::Notification& n);

  // The points above the bottom within which a new record scrolls the table.
  static constexpr double kFollowDistance = 300;
  // Of the view's height, what the input bar and its margin take.
  static constexpr double kInputBarAllowance = 110;
  // How many offline messages of the open chat are appended one by one.
  static constexpr std::size_t kOfflineAppendLimit = 10;
  // Seconds a private record has left once it has been read.
  static constexpr std::int32_t kPrivateLeftSeconds = 30;
  // After the read notice of a read-confirmation message was accepted, how
  // long its highlighted row stays before the table reloads.
  static constexpr double kReadConfirmHighlightSeconds = 0.8;

 private:
  void messageArrived(const platform::Notification& n);
  void readByOther(const std::string& msgId);
  void readNoticeAccepted(const std::string& msgId, const std::string& originMsgId);
  void readConfirmedByHand(const std::string& msgId);
  // showNoReadNum: this chat's unread records shown, the back button's total.
  void refreshBackButton();
  // The back button's title and unread total only.
  void refreshBackButtonTitle();
  bool followsNewRecords() const;

  talkSessionViewController& screen_;
  bool observingConversation_ = false;
  // Owner keys of the two sets of registrations.
  int shownKey_ = 0;
  int conversationKey_ = 0;
};

}  // namespace chat
