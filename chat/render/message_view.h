// MessageView: the pieces a message text is drawn from. Here the least
// form the message features need: a text with its face codes named.
#pragma once

#include <string>
#include <string_view>

namespace chat {

class MessageView {
 public:
  // Every face code (a run from "[/" to the next "]") becomes "[表情]".
  static std::string replaceFaceStrWithText(std::string_view text);
};

}  // namespace chat
