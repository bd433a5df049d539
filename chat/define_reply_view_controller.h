// defineReplyViewController: a small screen on which the user types one
// custom automatic reply and confirms it. The confirmed text is kept for the
// logged-in user in the per-install store (uVarloUser::updateAutoMsg), where
// getAutoMsg reads it back; cancel keeps nothing. An empty text is refused
// with "不能为空" and the screen stays. The hint promises at most 20
// characters, so the field takes no more. Opened by name; no screen presents
// it. Portrait only. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class AlertView;
class Button;
class Label;
class View;
}  // namespace platform::ui

namespace chat {

class defineReplyViewController : public platform::ui::ViewController,
                                  public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kClassName = "defineReplyViewController";
  // Characters (UTF-16 units, as the field counts them) the reply may hold.
  static constexpr std::size_t kMaxReplyChars = 20;

  defineReplyViewController() = default;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  // Cancel: closes without storing.
  void backButtonPressed();
  // Confirm: an empty text alerts "不能为空"; else the text is stored for
  // the user and the screen closes. False when nothing was stored.
  bool addButtonPressed();

  // TextFieldDelegate: no change that would pass kMaxReplyChars.
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;

  platform::ui::TextField* inputField() const { return inputField_.get(); }
  platform::ui::Button* cancelButton() const { return cancelButton_.get(); }
  platform::ui::Button* confirmButton() const { return confirmButton_.get(); }
  platform::ui::Label* hintLabel() const { return hintLabel_.get(); }
  // The last alert shown (tests).
  const std::shared_ptr<platform::ui::AlertView>& lastAlert() const { return lastAlert_; }

 private:
  void close();
  std::shared_ptr<defineReplyViewController> self();

  std::shared_ptr<platform::ui::View> bar_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<platform::ui::Button> confirmButton_;
  std::shared_ptr<platform::ui::Label> hintLabel_;
  std::shared_ptr<platform::ui::TextField> inputField_;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
  // The navigation bar's state before this screen hid it (its own bar
  // stands in for it).
  bool barWasHidden_ = false;
};

// Registers the quick-reply editor and the picture preview by name.
// Idempotent; the launch calls it.
void installChatPreviewScreens();

}  // namespace chat
