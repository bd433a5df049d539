// IMActionButton: a pager button of the chat-record list. Its tag names its
// role (first, previous, next, last page) and its picture follows its
// enabled state; a button with any other tag is a plain button.
//
// Main thread.
#pragma once

#include <string>

#include "platform/ui/button.h"

namespace conversations {

class IMActionButton : public platform::ui::Button {
 public:
  static constexpr int kFirstTag = 1001;
  static constexpr int kPreviousTag = 1002;
  static constexpr int kNextTag = 1003;
  static constexpr int kLastTag = 1004;

  IMActionButton();
  const char* className() const override { return "IMActionButton"; }

  // The base behaviour, then the normal-state picture of the role.
  void setEnabled(bool enabled);

  // The picture name for a role and state; "" for a tag without a role.
  static std::string imageNameFor(int tag, bool enabled);
};

}  // namespace conversations
