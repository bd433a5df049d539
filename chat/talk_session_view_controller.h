// talkSessionViewController: the one chat screen of the process, reused for
// every conversation. Openers set its ChatScreenState fields and push it.
// Until the chat screen is built it shows one line saying so, with the
// conversation's title. Main thread.
#pragma once

#include <memory>
#include <string>

#include "chat/chat_screen_state.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Label;
}  // namespace platform::ui

namespace chat {

class talkSessionViewController : public platform::ui::ViewController,
                                  public ChatScreenState,
                                  public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kNotBuiltLine[] = "聊天界面尚未实现";

  // The one instance, made on first call; lives for the process.
  static std::shared_ptr<talkSessionViewController> getTalkSession();

  const char* className() const override { return "talkSessionViewController"; }

  const std::string& getConvid() const { return convId; }
  // The chat stops observing its conversation's notifications.
  void removeConvNotification();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  platform::ui::Label* notBuiltLabel() const { return line_.get(); }

  // Opened by name (the shell's "open"): convId, titleStr, talkType,
  // fromType and last_msg_id set those fields; another key is refused.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // Back to a fresh state (tests).
  void resetForTesting();

 private:
  struct Tag {};

 public:
  explicit talkSessionViewController(Tag);

 private:
  std::shared_ptr<platform::ui::Label> line_;
  std::shared_ptr<platform::ui::Label> title_;
};

}  // namespace chat
