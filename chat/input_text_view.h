// InputTextView: the chat's text input. It can always become first
// responder; its edit menu offers paste also when the pasteboard holds a
// picture, and pasting a picture hands the picture to the owner
// (pastedPicture) instead of inserting anything. Copy puts the whole text on
// the pasteboard, not only the selection. A long press gives it the focus
// and shows the edit menu. Main thread.
#pragma once

#include <functional>
#include <string_view>

#include "platform/ui/image.h"
#include "platform/ui/text_input.h"

namespace chat {

class InputTextView : public platform::ui::TextView {
 public:
  InputTextView();
  explicit InputTextView(const platform::ui::Rect& frame);
  const char* className() const override { return "InputTextView"; }

  // Set when the message menu copied a picture; a copy of text clears it.
  bool copypic() const { return copypic_; }
  void setCopypic(bool on) { copypic_ = on; }

  // Receives a pasted picture; unset, the paste is logged and dropped.
  void setPastedPicture(std::function<void(const platform::ui::Image&)> handler) {
    pastedPicture_ = std::move(handler);
  }

  // Gives the input the keyboard focus.
  void showMenu();
  // Takes the focus and shows the shared edit menu over the input.
  void showEditMenu();

  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(std::string_view action) const override;
  bool performAction(std::string_view action) override;
  // The edit menu's paste and copy.
  void pasteFromPasteboard();
  void copyToPasteboard();

 private:
  void addLongPress();
  bool copypic_ = false;
  std::function<void(const platform::ui::Image&)> pastedPicture_;
};

}  // namespace chat
