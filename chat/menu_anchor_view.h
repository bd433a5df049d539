// An invisible view that owns a message menu while it shows: the edit menu
// asks it which entries it can run and hands it the chosen one, and it asks
// its owner (the chat screen's menu, the history view).
#pragma once

#include <string_view>

#include "platform/ui/view.h"

namespace chat {

template <class Owner>
class MenuAnchorView : public platform::ui::View {
 public:
  explicit MenuAnchorView(Owner& owner) : platform::ui::View(platform::ui::Rect(0, 0, 1, 1)), owner_(owner) {
    setUserInteractionEnabled(false);
  }
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(std::string_view action) const override { return owner_.canPerformAction(action); }
  bool performAction(std::string_view action) override { return owner_.performAction(action); }

 private:
  Owner& owner_;
};

}  // namespace chat
