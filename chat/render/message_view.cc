#include "chat/render/message_view.h"

namespace chat {

std::string MessageView::replaceFaceStrWithText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find("[/", i);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find(']', open + 2);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    out.append("[表情]");
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace chat
