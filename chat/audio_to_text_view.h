// AudioToTextView: the full-window view that shows the text recognised from
// a voice message. It lies on the key window (tag 5520) until its text is
// tapped or its cancel button pressed. Converting: the indicator, the
// waiting text and the cancel button; result: the text alone, which a tap
// closes. A conversion that fails shows a failure text a tap closes too,
// so the view never waits for ever. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace platform::ui

namespace chat {

class AudioToTextView : public platform::ui::View {
 public:
  static constexpr int kViewTag = 5520;
  static constexpr int kTextTag = 5521;
  // The text shown when the store says a text exists but cannot give it.
  static constexpr const char* kStoredTextMissing = "已经转换过，但从数据库中获取文本失败";
  // The key of the failure text.
  static constexpr const char* kFailureKey = "audio_to_txt_fail";

  // Every part built, all hidden; white background.
  static std::shared_ptr<AudioToTextView> make(const platform::ui::Rect& frame);
  explicit AudioToTextView(const platform::ui::Rect& frame);

  platform::ui::Label& txtLoadingLabel() { return *loadingLabel_; }
  platform::ui::ActivityIndicatorView& txtLoadingTxt() { return *indicator_; }
  platform::ui::Button& txtCancelBtn() { return *cancel_; }
  platform::ui::Label& txtLabel() { return *text_; }

  // The converting state for the voice message msgId: indicator animating,
  // waiting text and cancel.
  void showConverting(std::int32_t msgId);
  // The result state: the indicator stopped, only the text, tap to close.
  void showText(const std::string& text);
  // The conversion failed: the failure text, tap to close.
  void showFailure();

  // The view on the key window, if any.
  static AudioToTextView* inKeyWindow();
  // Removes the key window's view with tag 5520; false when none.
  static bool removeFromKeyWindow();
  // The answer for the voice message msgId arrived: the view, when up and
  // still converting that message, shows it (or the failure). An answer
  // for a conversion cancelled earlier leaves a later one alone.
  static void answerArrived(std::int32_t msgId, const std::string& text);
  static void conversionFailed(std::int32_t msgId);

 private:
  void wire();
  std::shared_ptr<platform::ui::Label> loadingLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> indicator_;
  std::shared_ptr<platform::ui::Button> cancel_;
  std::shared_ptr<platform::ui::Label> text_;
  bool wired_ = false;
  // The message being converted; none once a text shows.
  std::int32_t convertingMsgId_ = -1;
};

}  // namespace chat
