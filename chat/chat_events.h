// ChatEvents: what the open chat does with what happens outside it: the
// connection's notifications (one dispatcher on cmdId), the end of the
// offline phase, connection states and web links, and one newly arrived
// record shown. Owned by the chat screen; main thread.
#pragma once

namespace chat {

class talkSessionViewController;

class ChatEvents {
 public:
  explicit ChatEvents(talkSessionViewController& screen);
  ChatEvents(const ChatEvents&) = delete;
  ChatEvents& operator=(const ChatEvents&) = delete;

 private:
  talkSessionViewController& screen_;
};

}  // namespace chat
