// ChatSender: the chat screen's send path: what the user typed or picked
// becomes a stored record, shows at once and goes to the connection; media
// records are stored before their upload and sent after it; a group the
// server does not know yet holds its first messages until it exists.
// Owned by the chat screen; main thread.
#pragma once

namespace chat {

class talkSessionViewController;

class ChatSender {
 public:
  explicit ChatSender(talkSessionViewController& screen);
  ChatSender(const ChatSender&) = delete;
  ChatSender& operator=(const ChatSender&) = delete;

 private:
  talkSessionViewController& screen_;
};

}  // namespace chat
