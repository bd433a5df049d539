// TestRecordViewController: the diagnostic screen over RecordUtil. A red
// status line and one button per action (start and stop recording, play,
// pause and stop the clip, upload it); the screen is RecordUtil's delegate
// while it lives and shows what it is told. Leaving it stops a running
// recording and playback. Reached by name ("open TestRecordViewController").
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "message/voice/function_button_model.h"
#include "message/voice/record_util.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class Label;
class ScrollView;
}  // namespace platform::ui

namespace message {

class TestRecordViewController : public platform::ui::ViewController, public RecordUtilDelegate {
 public:
  static constexpr const char* kClassName = "TestRecordViewController";
  static constexpr const char* kTitle = "录音测试";
  static constexpr double kLabelHeight = 30;
  static constexpr double kButtonHeight = 45;
  static constexpr double kButtonPitch = 65;
  static constexpr double kSideInset = 10;

  TestRecordViewController();
  ~TestRecordViewController() override;
  const char* className() const override { return kClassName; }

  // Lays out the screen and becomes RecordUtil's delegate; going away
  // stops a running recording and playback and clears the delegate.
  void viewDidLoad() override;

  // Shows any text on the status line.
  void dspStatus(std::string_view text);

  // RecordUtilDelegate
  void willStartRecord() override;
  void recordTime(int seconds) override;
  void willStopRecord() override;
  void willPlayVoice() override;
  void willPauseVoice() override;
  void willStopVoice() override;

  // ---- For tests ----
  platform::ui::Label* statusLabel() const { return statusLabel_.get(); }
  platform::ui::ScrollView* scrollView() const { return scrollView_.get(); }
  const std::vector<FunctionButtonModel>& functionButtons() const { return models_; }
  // The button titled `name`; null when there is none.
  platform::ui::Button* buttonNamed(std::string_view name) const;

 private:
  std::weak_ptr<RecordUtil> util_;
  std::vector<FunctionButtonModel> models_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::Label> statusLabel_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};

// Registers the voice screens for opening by name. Once at launch.
void installVoiceScreens();

}  // namespace message
