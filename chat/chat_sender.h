// ChatSender: the chat screen's send path: what the user typed or picked
// becomes a stored record, shows at once and goes to the connection; media
// records are stored before their upload and sent after it; a group the
// server does not know yet holds its first messages until it exists.
//
// Texts are measured in UTF-8 bytes: over 1790 (990 in a mass chat) a text
// goes out as a long message (type 7: a ".txt" file of at most its first
// 10000 UTF-16 units, named by its first 16 characters, uploaded first);
// with a quote pending it is refused ("输入超长！") and the input kept.
// Service-account chats store and send through the service-account store
// and its request (97), mass chats through the mass store and mass sending.
//
// Groups created on this device (last_msg_id -1) are asked for on their
// first send; what is sent meanwhile is held per group id, each group's
// messages going out on its own creation answer, whichever chat is open
// then. The loading indicator and the refusal and time-out alerts are only
// for the chat on screen. The sender watches the answers itself while it
// holds anything, so they are not lost while the chat is closed; the
// screen's dispatcher may hand them over too (each answer acts once).
//
// Owned by the chat screen; main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/chat_screen_state.h"
#include "platform/value.h"

namespace platform {
class Timer;
struct Notification;
}  // namespace platform

namespace chat {

class talkSessionViewController;

// UTF-8 bytes of an ordinary text, and of one in a mass chat.
inline constexpr std::size_t kMaxTextBytes = 1790;
inline constexpr std::size_t kMaxMassTextBytes = 990;
// What a long text keeps (UTF-16 units), and the characters of its name.
inline constexpr std::size_t kLongTextMaxUnits = 10000;
inline constexpr std::size_t kLongTextNameChars = 16;
// Seconds a group creation may stay unanswered.
inline constexpr double kGroupCreateWait = 30;
// The input is emptied this long after a sent text shows.
inline constexpr double kClearInputDelay = 0.1;

class ChatSender {
 public:
  explicit ChatSender(talkSessionViewController& screen);
  ~ChatSender();
  ChatSender(const ChatSender&) = delete;
  ChatSender& operator=(const ChatSender&) = delete;

  // ---- what the user sends ----
  // The send button, the return key and the robot's voice flow: sends
  // audioMessage when set (and clears it), else the input (as a reply when
  // a quote is pending); clears the conversation's draft. True when a
  // message was stored, sent or held for its group.
  bool sendMessage_Click();
  // Stores (without `oldMsgId`) and sends one message: a text (type 0, no
  // id) or a media or long message stored before its upload (`oldMsgId`,
  // `message` the uploaded file's key or address). Blank messages and chat
  // kinds without a send path do nothing. True when stored, sent or held.
  bool sendMessage(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                   const std::string& fileName, const std::optional<std::string>& oldMsgId);
  // Stores a picture, voice, video, file or long-message record in send
  // state 2 (uploading) before its upload; its local id, or none (blank
  // body, a service-account chat, refused by the store).
  std::optional<std::string> addMediaRecord(std::int32_t msgType, const std::string& body, std::int32_t fileSize,
                                            const std::string& fileName, std::int32_t receiptMsgFlag);
  std::optional<std::string> addMediaRecord(std::int32_t msgType, const std::string& body, std::int32_t fileSize,
                                            const std::string& fileName);
  // A long text: written to a ".txt" in the received-files folder, stored
  // as type 7, shown, handed to the upload, and the input emptied. False
  // when it could not be written or stored.
  bool displayAndUploadLongMsg(const std::string& text);
  // Shows the stored record and empties the input (at once to one blank,
  // fully 0.1 s later).
  void addAndDisplayTextMessage(const std::string& text, std::int32_t msgId);
  // Empties the input, brings the bar back to one line and ends a quote.
  void clearUpText();
  // In a group chat: whether the user is still a member (sendMsgEnable).
  void sendEnable();
  // The single chat's conversation row, made when missing.
  void createSingleConversation();
  // The chat is about to show (another conversation may be open now): the
  // indicator stays only while this one waits for its group.
  void chatWillAppear();

  // ---- records stored elsewhere (forwards, launches) ----
  // Stores `row` (conv_id, msg_type, msg_body, send_flag, receipt_msg_flag
  // and the type's file fields) as the user's new outgoing message, dated
  // now and unread, and reads it back carrying `convType`. Null, logged
  // under `who`, when the store refuses it or finds no conversation for it.
  static RecordPtr storeOwnRecord(platform::Dictionary row, std::int32_t convType, const std::string& who);
  // Sends a stored outgoing text as a typed text is sent. False when the
  // connection did not take it. To a group the server does not know yet
  // (stored last_msg_id -1) it is held until the group is created (asked
  // for with the group's stored title and members).
  bool sendTextMsg(const RecordPtr& record);

  // ---- group creation answers (CONVERSATION_NOTIFICATION 6, 7, 8) ----
  // 6: sends what `groupId` holds, at `createTime` (else now) + 1; the open
  // group's last_msg_id becomes 0.
  void groupCreated(const std::string& groupId, std::optional<std::int64_t> createTime);
  // 7: what the group holds stays held for the next send.
  void groupCreationRefused(const std::string& groupId);
  // 8 (names no group): every creation asked for is over.
  void groupCreationTimedOut();
  // Whether messages for `groupId` wait for its creation.
  bool isHoldingFor(const std::string& groupId) const;

  // Back to nothing held (tests).
  void resetForTesting();

 private:
  // A text typed into a group not yet created: stored once the group is.
  struct HeldText {
    std::string text;
    std::int32_t receiptMsgFlag = 0;
  };
  // A record stored before its group exists; media carry their upload.
  struct HeldRecord {
    RecordPtr record;
    std::string fileUrl;
    std::int32_t fileSize = 0;
  };
  // What waits for one group's creation.
  struct HeldGroup {
    std::optional<HeldText> typed;    // the input's text; a later one replaces it
    std::vector<HeldRecord> stored;  // in the order they were sent
    bool asked = false;               // a creation request is out
    std::shared_ptr<platform::Timer> timer;
  };

  std::string inputText() const;
  std::int32_t receiptFlagFor(std::int32_t screenFlag) const;
  bool sendOrdinary(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                    const std::optional<std::string>& oldMsgId, std::int32_t time);
  void endReadConfirmMode(std::int32_t flag);
  bool holdForGroup(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                    const std::optional<std::string>& oldMsgId);
  bool askForGroup(const std::string& groupId, const std::string& title,
                   const std::vector<std::shared_ptr<store::Emp>>& emps);
  void watchAnswers();
  void stopWatchingWhenEmpty();
  void groupAnswered(const platform::Notification& n);
  void sendHeldText(const std::string& groupId, const HeldText& held, std::int32_t time);
  void sendHeldRecord(const HeldRecord& held, std::int32_t time);
  void creationOver(const std::string& groupId, const char* alertKey);
  // The chat on screen waits for its own group's creation.
  bool openChatWaits() const;
  bool isOnScreen(const std::string& groupId) const;
  void hideIndicatorUnlessWaiting();

  talkSessionViewController& screen_;
  std::map<std::string, HeldGroup> held_;
  bool watching_ = false;
};

}  // namespace chat
