// modifyGroupNameViewController: renaming a group conversation. The chat
// screen's rename button and the chat details' name row push it by name
// ("modifyGroupNameViewController") with {"convId", "oldGroupName",
// "last_msg_id"} and, from the details, {"delegete": the details screen},
// which is told the new title.
//
// A name is at most 48 UTF-8 bytes (16 Chinese characters); typing past that
// is refused, deleting always works. A group the server knows is renamed by
// 51: the field and the save button are locked while the request waits and
// the name sent (not whatever the field holds later) is stored on success.
// Only the answer of this group's own rename acts, and the wait ends at its
// own 30 s even when another request re-armed the connection's timer. A
// group not yet on the server (last_msg_id -1) is renamed on the device:
// title, grey tip and the rename flag.
//
// Main thread; the rename's answer is taken only while the screen is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "connection/pending_request.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class AlertView;
class Button;
class Label;
}  // namespace platform::ui

namespace members {

class modifyGroupNameViewController : public platform::ui::ViewController,
                                      public platform::ui::TextFieldDelegate,
                                      public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "modifyGroupNameViewController";
  const char* className() const override { return kClassName; }

  static constexpr std::int32_t kMaxNameBytes = 48;
  static constexpr std::int32_t kNotOnServer = -1;

  modifyGroupNameViewController();
  ~modifyGroupNameViewController() override;

  // ---- Inputs ----
  std::string convId;
  std::string oldGroupName;
  std::int32_t last_msg_id = 0;
  // Told the new title (the details screen); may be empty.
  std::function<void(const std::string&)> delegete;

  // {"convId", "oldGroupName", "last_msg_id" (number or text), "delegete"
  // (a chat::chatMessageViewController object)}. Refused without a convId.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The right bar button.
  void saveButtonPressed();
  // The answer of this screen's own rename, or its time-out.
  void handleAnswer(const connection::PendingAnswer& answer);
  void textFieldDidChange();

  // "n/48", or the too-long text before it above 48 bytes.
  static std::string lengthText(std::string_view name);

  platform::ui::TextField* inputField() const { return inputField_.get(); }
  platform::ui::Label* tipLabel() const { return tipLabel_.get(); }
  platform::ui::Button* saveButton() const { return saveButton_.get(); }
  // The name a rename request carries while it waits.
  const std::optional<std::string>& sentName() const { return sentName_; }
  bool isWaiting() const { return sentName_.has_value(); }
  const std::shared_ptr<platform::ui::AlertView>& lastAlert() const { return lastAlert_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;

 private:
  void renameLocally(const std::string& name);
  void renameAccepted(const std::string& name);
  void endWaiting();
  void setLocked(bool locked);
  void close();
  void alert(std::string title, std::string message);

  std::shared_ptr<platform::ui::TextField> inputField_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  std::shared_ptr<platform::ui::Button> saveButton_;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
  std::optional<std::string> sentName_;
  std::unique_ptr<connection::PendingRequest> pending_;
  bool observingText_ = false;
};

}  // namespace members
