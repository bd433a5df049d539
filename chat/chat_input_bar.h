// ChatInputBar: the bottom of the chat screen: the voice/text switch, the
// growing text input with its quoted-reply line, the face and "+" buttons
// and the panels that slide up in place of the keyboard; the frame rules
// that follow the keyboard, the status bar and the screen size. Its views
// are ChatScreenState's, built once with the shared screen. Main thread.
#pragma once

namespace chat {

class talkSessionViewController;

class ChatInputBar {
 public:
  explicit ChatInputBar(talkSessionViewController& screen);
  ChatInputBar(const ChatInputBar&) = delete;
  ChatInputBar& operator=(const ChatInputBar&) = delete;

 private:
  talkSessionViewController& screen_;
};

}  // namespace chat
