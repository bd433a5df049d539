// audioTypeChooseViewController: the small voice-type chooser the chat
// shows in its popover in the receipt (YHBY) mode: "语音片" (hold to talk)
// and "长语音" (the long-voice bar). It only announces the choice
// (SHORT_AUDIO_NOTIFICATION, LONG_AUDIO_NOTIFICATION, no object); the
// screens that observe them close the popover. Main thread.
#pragma once

#include <memory>

#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
}

namespace chat {

class audioTypeChooseViewController : public platform::ui::ViewController {
 public:
  // Tags of the two buttons (the shell taps them by "#tag" or by title).
  static constexpr int kTagShortButton = 3941;
  static constexpr int kTagLongButton = 3942;

  const char* className() const override { return "audioTypeChooseViewController"; }
  void viewDidLoad() override;

  void shortAction();
  void longAction();

  platform::ui::Button* shortButton() const { return shortButton_.get(); }
  platform::ui::Button* longButton() const { return longButton_.get(); }

 private:
  std::shared_ptr<platform::ui::Button> shortButton_;
  std::shared_ptr<platform::ui::Button> longButton_;
};

}  // namespace chat
